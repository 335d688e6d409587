#pragma once

#include <QString>

#include "admin_tool/core/BackgroundTask.h"

// The three scripts of the installation that start, stop and restart its database server (they use
// the service where Setup installed one, else the server directly). Each prints one Persian line that
// says what it did, and on failure the end of the server's error log.
enum class ServerAction { Start, Stop, Restart };

// The script's file name beside the programs.
QString ServerScriptFileName(ServerAction action);

// Runs the installation's script to its end (installDir with its trailing "/"). The outcome's message
// is what the script said, or a Persian line of its own when the script is missing or said nothing.
TaskOutcome RunServerScript(const QString &installDir, ServerAction action);
