#pragma once

#include <functional>

#include <QString>

#include "admin_tool/core/BackgroundTask.h"

// The recovery of an installation whose dbconfig.ini is lost, or whose password no longer opens its
// server: the server is stopped, started once with grant checks and networking off (reachable only
// through a socket in a folder of this user's own), root and client get a new random password together
// with a new dbconfig.ini (owner-only, written completely before the change and put in place only when
// every statement was accepted, as Setup does), and the server is started normally again. The data
// folder is never touched: every record stays. When a step fails, the server is started normally
// again and the old passwords and the old dbconfig.ini stay.

// The name of the action as the tool's button and Setup's advice give it.
QString AccessRecoveryActionName();

// `message` with a line that points to the recovery when it holds the server's refusal of the login
// (error 1045, "Access denied"): the password of dbconfig.ini no longer opens the server.
QString WithRecoveryHint(const QString &message);

// Whether the installation has a database to recover access to (its data folder holds files).
bool AccessRecoveryPossible(const QString &installDir);

// Runs the recovery (installDir with its trailing "/"); `stage` receives a Persian line for each step.
TaskOutcome RecoverDatabaseAccess(const QString &installDir, const std::function<void(const QString &)> &stage);
