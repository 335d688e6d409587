#include "setup/core/ServerControl.h"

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

// Whether the process still exists as more than a zombie.
bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // "pid (name) state …": the name may hold blanks and parentheses, the state follows the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    return line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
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

bool folderHasEntries(const QString &path)
{
    return !QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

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
    if (!processAlive(pid) || !runsWithSettings(pid, installDir + ServerFiles::Settings))
        return 0;
    return pid;
}

bool StopInstallationServer(const QString &installDir, int timeoutMs)
{
    const qint64 pid = RunningServerPid(installDir);
    if (pid == 0)
        return true;
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return !processAlive(pid);
    const QDeadlineTimer deadline(timeoutMs);
    while (processAlive(pid)) {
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
    return QStringLiteral("[Unit]\n"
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

bool PrepareDataFolder(const QString &installDir)
{
    const QString dataFolder = installDir + ServerFiles::DataFolder;
    if (folderHasEntries(dataFolder))
        return true;

    QStringList arguments = ServerBaseArguments(installDir);
    arguments << QStringLiteral("--auth-root-authentication-method=normal") << QStringLiteral("--skip-test-db");
    const ConsoleResult result = RunConsoleCommand(installDir + ServerFiles::Initialiser, arguments, installDir);
    if (result.succeeded())
        return true;
    // A half-made data folder would keep every later start failing; this one held nothing before.
    QDir(dataFolder).removeRecursively();
    return false;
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
