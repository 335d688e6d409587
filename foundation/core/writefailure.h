#pragma once

#include <QString>

// Why a write failed, in Persian, from the system's own text of the failure (a tool's message such as
// "Got errno 28 on write", or strerror's "No space left on device"). One place for every window that
// writes files or runs a tool that does.

// The sentence for a full disk.
QString DiskFullText();

// True when the text tells that the disk (or the user's quota) is full.
bool IsDiskFull(const QString &systemText);

// DiskFullText() for a full disk, otherwise empty: the caller keeps its own sentence then.
QString WriteFailureReason(const QString &systemText);
