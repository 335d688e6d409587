#include "setup/core/ServerControl.h"

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include "foundation/core/console.h"
#include "foundation/core/processes.h"

namespace
{

const QString UnitFile = QStringLiteral("/etc/systemd/system/darvak2db.service");

QString systemctl()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    return found.isEmpty() ? QStringLiteral("/bin/systemctl") : found;
}

bool runSystemctl(const QStringList &arguments)
{
    // The commands run without a terminal: never wait for a password prompt.
    return RunConsoleCommand(systemctl(), QStringList{QStringLiteral("--no-ask-password")} + arguments,
                             QDir::rootPath())
        .succeeded();
}

QString canonical(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
}

// Whether the process was started with this installation's settings file.
bool runsWithSettings(qint64 pid, const QString &settingsFile)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return false;
    const QByteArray prefix("--defaults-file=");
    const QString wanted = canonical(settingsFile);
    for (const QByteArray &argument : cmdline.readAll().split('\0')) {
        if (argument.startsWith(prefix) && canonical(QString::fromLocal8Bit(argument.mid(prefix.size()))) == wanted)
            return true;
    }
    return false;
}

// An ExecStart= word: quoted, with the characters systemd would otherwise interpret escaped.
QString unitWord(const QString &word)
{
    QString escaped = word;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('%'), QStringLiteral("%%"))
        .replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The tail of a program's output, enough to show what went wrong.
QString lastLines(const QString &output, int count = 15)
{
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'));
    return lines.mid(qMax(0, lines.size() - count)).join(QLatin1Char('\n'));
}

} // namespace

bool HasControlCharacters(const QString &path)
{
    return std::any_of(path.begin(), path.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool DataFolderHasFiles(const QString &installDir)
{
    return !QDir(installDir + ServerFiles::DataFolder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty();
}

QStringList ServerBaseArguments(const QString &installDir)
{
    QStringList arguments{QStringLiteral("--defaults-file=") + installDir + ServerFiles::Settings};
    if (::geteuid() == 0)
        arguments << QStringLiteral("--user=root");
    return arguments;
}

bool ServiceManagerAvailable()
{
    return QFileInfo(QStringLiteral("/run/systemd/system")).isDir() && ::geteuid() == 0;
}

qint64 RunningServerPid(const QString &installDir)
{
    QFile pidFile(installDir + ServerFiles::PidFile);
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 pid = pidFile.readAll().trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return 0;
    // A pid file left by a server that ended abnormally may name an unrelated process by now.
    if (!ProcessRunning(pid) || !runsWithSettings(pid, installDir + ServerFiles::Settings))
        return 0;
    return pid;
}

bool StopInstallationServer(const QString &installDir, int timeoutMs)
{
    const qint64 pid = RunningServerPid(installDir);
    if (pid == 0)
        return true;
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return !ProcessRunning(pid);
    const QDeadlineTimer deadline(timeoutMs);
    while (ProcessRunning(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool StopService()
{
    return runSystemctl({QStringLiteral("stop"), ServiceName});
}

bool RemoveService()
{
    const bool disabled = runSystemctl({QStringLiteral("disable"), ServiceName});
    const bool removed = !QFile::exists(UnitFile) || QFile::remove(UnitFile);
    const bool reloaded = runSystemctl({QStringLiteral("daemon-reload")});
    return disabled && removed && reloaded;
}

QString ServiceUnitText(const QString &installDir)
{
    QStringList command{unitWord(installDir + ServerFiles::Server)};
    for (const QString &argument : ServerBaseArguments(installDir))
        command << unitWord(argument);
    // The comment line names the installation as a whole line: the server scripts look for it to know
    // that the unit is theirs.
    return QStringLiteral("# Installation: ") + installDir +
           QStringLiteral("\n"
                          "[Unit]\n"
                          "Description=Darvak database server\n"
                          "After=network.target\n"
                          "\n"
                          "[Service]\n"
                          "Type=simple\n"
                          "ExecStart=") +
           command.join(QLatin1Char(' ')) +
           QStringLiteral("\n"
                          "Restart=on-abort\n"
                          "TimeoutStopSec=120\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=multi-user.target\n");
}

bool InstallService(const QString &installDir)
{
    // A line break in the path would add lines of its own to the unit.
    if (HasControlCharacters(installDir))
        return false;
    QSaveFile unit(UnitFile);
    if (!unit.open(QIODevice::WriteOnly))
        return false;
    unit.write(ServiceUnitText(installDir).toUtf8());
    if (!unit.commit())
        return false;
    return runSystemctl({QStringLiteral("daemon-reload")});
}

bool EnableService()
{
    return runSystemctl({QStringLiteral("enable"), ServiceName});
}

bool StartService()
{
    return runSystemctl({QStringLiteral("start"), ServiceName});
}

QString PrepareDataFolder(const QString &installDir)
{
    if (DataFolderHasFiles(installDir))
        return QString();

    // The server the installation runs is the one that makes its data folder; the initialiser finds its
    // support files in the folder above that server's own folder.
    const QString server = canonical(installDir + ServerFiles::Server);
    const QString baseDir = QFileInfo(QFileInfo(server).absolutePath()).absolutePath();
    const QString failed = QStringLiteral("پوشه داده پایگاه داده (mysql/data) ساخته نشد.");
    if (!QFileInfo(server).isExecutable())
        return failed + QLatin1Char('\n') + installDir + ServerFiles::Server;

    // The initialiser is a shell script that splits option values at blanks and, without a data folder
    // it can use, falls back to the system's. So it reads no option file, runs inside the installation's
    // mysql/ folder and is given the data folder as the relative "./data", which it cannot split and the
    // server takes relative to that folder; and the result is checked. It is started by its real path
    // (the installation's link resolved), so that no blank of the installation path is in its own name.
    const QString serverFolder = installDir + QStringLiteral("mysql");
    QDir().mkpath(serverFolder);
    QStringList arguments{QStringLiteral("--no-defaults"), QStringLiteral("--basedir=") + baseDir,
                          QStringLiteral("--datadir=./data")};
    if (::geteuid() == 0)
        arguments << QStringLiteral("--user=root");
    arguments << QStringLiteral("--auth-root-authentication-method=normal") << QStringLiteral("--skip-test-db")
              << QStringLiteral("--force") << QStringLiteral("--innodb-log-file-size=16M");
    const ConsoleResult result =
        RunConsoleCommand(canonical(installDir + ServerFiles::Initialiser), arguments, serverFolder);
    if (result.succeeded() && QFileInfo(installDir + ServerFiles::DataFolder + QStringLiteral("/mysql")).isDir())
        return QString();

    // A half-made data folder would keep every later start failing; this one held nothing before.
    QDir(installDir + ServerFiles::DataFolder).removeRecursively();
    const QString output = lastLines(result.output);
    return output.isEmpty() ? failed : failed + QLatin1Char('\n') + output;
}

bool LaunchServer(const QString &installDir)
{
    QProcess server;
    server.setProgram(installDir + ServerFiles::Server);
    server.setArguments(ServerBaseArguments(installDir));
    server.setWorkingDirectory(installDir);
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    // startDetached gives the server a session of its own: it lives on when the caller ends.
    return server.startDetached();
}
