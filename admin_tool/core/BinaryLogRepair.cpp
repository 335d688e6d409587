/*
 * Removes the installation's binary logs in one of two ways, chosen by whether a server process
 * runs. A running server is first asked through the command-line client whether it logs at all,
 * then told to reset its logs. For a stopped server the log files and their index are moved out
 * together through RemoveFilesTogether. Nothing is deleted there until every file has been moved.
 */
#include "admin_tool/core/BinaryLogRepair.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "admin_tool/core/ServerClient.h"
#include "foundation/core/errors.h"
#include "setup/core/ServerControl.h"

namespace
{

const QString Done = QStringLiteral("انجام شد.");

// Moves the files back where they were; the ones that cannot be moved are named.
QStringList moveBack(const QString &aside, const QString &dataFolder, const QStringList &names)
{
    // Collects the names whose rename failed so the caller can report them; the rest are back in
    // place.
    QStringList stuck;
    for (const QString &name : names) {
        if (!QFile::rename(aside + QLatin1Char('/') + name, dataFolder + QLatin1Char('/') + name))
            stuck << name;
    }
    return stuck;
}

TaskOutcome repairRunningServer(const QString &installDir, const ServerLogin &login)
{
    // With --batch and --skip-column-names the answer is the bare value, "1" when binary logging
    // is on.
    const ClientAnswer answer = RunClientStatement(installDir, login, QStringLiteral("SELECT @@log_bin"));
    if (!answer.succeeded)
        throw AppError(QStringLiteral("پایگاه داده در حال اجراست،") + QLatin1Char(' ') +
                       QStringLiteral("اما وضعیت گزارش‌های آن خوانده نشد.") +
                       QLatin1Char('\n') + answer.output);
    // Any other answer, such as "0", means the server writes no logs.
    if (answer.output.trimmed() != QLatin1String("1"))
        return {true, NothingToRepairMessage()};

    // The server deletes its own log files and index and starts numbering again, so no file it
    // holds open is removed under it.
    const ClientAnswer reset = RunClientStatement(installDir, login, QStringLiteral("RESET MASTER"));
    if (!reset.succeeded)
        throw AppError(QStringLiteral("گزارش‌های باینری پایگاه داده حذف نشد.") +
                       QLatin1Char('\n') + reset.output);
    return {true, Done};
}

TaskOutcome repairStoppedServer(const QString &dataFolder)
{
    // Sorted names; an empty list means the stopped server left no logs behind.
    const QStringList logs = BinaryLogFiles(dataFolder);
    if (logs.isEmpty())
        return {true, NothingToRepairMessage()};
    RemoveFilesTogether(dataFolder, logs);
    return {true, Done};
}

} // namespace

QString NothingToRepairMessage()
{
    return QStringLiteral("گزارش باینری پایگاه داده فعال نیست؛ چیزی برای ترمیم وجود ندارد.");
}

// False when the folder cannot be listed, so the caller does not claim there is nothing to repair
// without having looked.
bool NothingToRepair(const QString &installDir)
{
    const QFileInfo dataFolder(installDir + ServerFiles::DataFolder);
    // A folder this user may not list (the server's account owns it) tells nothing.
    if (!dataFolder.isDir() || !dataFolder.isReadable() || !dataFolder.isExecutable())
        return false;
    return BinaryLogFiles(dataFolder.filePath()).isEmpty();
}

QStringList BinaryLogFiles(const QString &dataFolder)
{
    // The pattern also matches the index file, so the logs and their index are handled as one set.
    return QDir(dataFolder).entryList({QStringLiteral("mysql-bin.*")}, QDir::Files, QDir::Name);
}

void RemoveFilesTogether(const QString &dataFolder, const QStringList &names)
{
    // Beside the data folder, so that moving is a rename on the same file system.
    QTemporaryDir aside(QFileInfo(dataFolder).absolutePath() + QStringLiteral("/removed-logs-XXXXXX"));
    if (!aside.isValid())
        throw AppError(QStringLiteral("پوشه موقت برای حذف گزارش‌ها ساخته نشد: ") +
                       aside.errorString());

    QStringList moved;
    for (const QString &name : names) {
        // On the first failed rename, every file moved so far is moved back. For example, with
        // names a, b and c where b fails, a is moved back; if a cannot be moved back, the folder
        // is kept with a in it.
        if (QFile::rename(dataFolder + QLatin1Char('/') + name, aside.path() + QLatin1Char('/') + name)) {
            moved << name;
            continue;
        }
        const QStringList stuck = moveBack(aside.path(), dataFolder, moved);
        if (!stuck.isEmpty()) {
            // Nothing is deleted: the files stay in the folder aside for the operator to put back.
            aside.setAutoRemove(false);
            throw AppError(QStringLiteral("فایل \"%1\" جابجا نشد و فایلهای زیر به پوشه داده بازگردانده نشد؛ آنها "
                                          "در پوشه \"%2\" مانده‌اند:\n%3")
                               .arg(name, aside.path(), stuck.join(QLatin1Char('\n'))));
        }
        // Every moved file is back in the data folder here, so the set is unchanged.
        throw AppError(QStringLiteral("فایل \"%1\" جابجا نشد؛ هیچ فایلی حذف نشد.").arg(name));
    }
    // QTemporaryDir removes the folder with the moved files.
}

TaskOutcome RepairBinaryLogs(const QString &installDir, const ServerLogin &login)
{
    const QString dataFolder = installDir + ServerFiles::DataFolder;
    if (!QFileInfo(dataFolder).isDir())
        return {false, QStringLiteral("مسیر پایگاه داده پیدا نشد.")};
    // Whether a server process runs decides the path: while it runs, its files must not be touched
    // directly.
    if (RunningServerPid(installDir) != 0)
        return repairRunningServer(installDir, login);
    return repairStoppedServer(dataFolder);
}
