#pragma once

#include <QString>

// Why a file could not be written, in Persian, for the messages of the programs: the system's error
// number (errno) or the words of a tool or a library that carry it ("errno 28", "No space left on
// device", "Errcode: 28"). The disk being full is said as such, with what to do about it.

// The Persian reason for the system's error number `errorNumber`; empty for a number it has no reason
// for (the caller keeps the system's own words then).
QString DiskErrorReason(int errorNumber);

// The Persian reason for the first error number that `text` names (a tool's output, Qt's or the
// server's error text); empty when it names none that DiskErrorReason knows.
QString DiskErrorReasonInText(const QString &text);

// The system's error number that `text` names, or 0.
int ErrorNumberInText(const QString &text);
