#pragma once

#include <QString>
#include <QStringList>

#include "admin_tool/core/BackgroundTask.h"
#include "foundation/core/backup.h"

// The repair of the installation's server: its binary logs ("mysql-bin.*" in the data folder, the
// numbered logs and their index) are removed the way the server expects. While the server runs it
// removes them itself (RESET MASTER), since a file it holds open must never be deleted under it;
// while it is stopped the logs and their index go together, all or none, so that the index never
// names a log that is gone. A server without binary logging has nothing to repair.

// The names of the binary log files in a data folder (files only, hidden ones passed over).
QStringList BinaryLogFiles(const QString &dataFolder);

// Removes every file of `names` from `dataFolder`, all or none: they are first moved aside into a
// folder of their own beside the data folder, and put back when one cannot be moved. Throws AppError
// with a Persian message when they stay.
void RemoveFilesTogether(const QString &dataFolder, const QStringList &names);

// Runs the repair on the installation (installDir with its trailing "/"); `login` reaches its server
// when it runs.
TaskOutcome RepairBinaryLogs(const QString &installDir, const ServerLogin &login);

// True when the installation's data folder can be looked into and holds no binary log: the server
// writes none, and the repair has nothing to do (said at once, without its warnings).
bool NothingToRepair(const QString &installDir);

// The message when there is nothing to repair.
QString NothingToRepairMessage();
