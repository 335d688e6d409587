#include "setup/core/ServerControl.h"

#include <algorithm>
#include <csignal>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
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

struct Account {
    uid_t uid;
    gid_t gid;
};

// The dedicated account, when root runs this program and the system has the account.
std::optional<Account> dedicatedAccount()
{
    if (::geteuid() != 0)
        return std::nullopt;
    const QByteArray name = DedicatedServerAccount.toLocal8Bit();
    const passwd *entry = ::getpwnam(name.constData());
    if (!entry || entry->pw_uid == 0)
        return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid};
}

std::optional<struct stat> statOf(const QString &path)
{
    struct stat info {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

// Whether the account may pass through the folder (search right as owner, group or other).
bool searchable(const struct stat &info, const Account &account)
{
    if (info.st_uid == account.uid)
        return info.st_mode & S_IXUSR;
    if (info.st_gid == account.gid)
        return info.st_mode & S_IXGRP;
    return info.st_mode & S_IXOTH;
}

// Every folder from the root down to `path`, `path` last.
QStringList foldersDownTo(const QString &path)
{
    QStringList folders;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (true) {
        folders.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return folders;
}

bool changeOwner(const QString &path, uid_t uid, gid_t gid)
{
    // lchown: a link is never followed to a file outside the installation.
    return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

// Hands the folder and everything in it to the account.
bool changeOwnerRecursively(const QString &folder, const Account &account)
{
    bool done = changeOwner(folder, account.uid, account.gid);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        done = changeOwner(entries.next(), account.uid, account.gid) && done;
    return done;
}

bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

QString ServerAccountFor(const QString &installDir)
{
    if (::geteuid() != 0)
        return QString();
    const std::optional<Account> account = dedicatedAccount();
    if (!account)
        return QStringLiteral("root");
    const std::optional<struct stat> data = statOf(installDir + ServerFiles::DataFolder);
    if (data && data->st_uid != account->uid)
        return QStringLiteral("root");
    return DedicatedServerAccount;
}

QStringList ServerBaseArguments(const QString &installDir)
{
    QStringList arguments{QStringLiteral("--defaults-file=") + installDir + ServerFiles::Settings};
    const QString account = ServerAccountFor(installDir);
    if (!account.isEmpty())
        arguments << QStringLiteral("--user=") + account;
    return arguments;
}

QString PrepareServerAccess(const QString &installDir)
{
    const QString serverFolder = installDir + QStringLiteral("mysql");
    const QString filesFolder = installDir + ServerFiles::FilesFolder;
    if (!QDir().mkpath(serverFolder) || !makePrivateFolder(filesFolder))
        return QStringLiteral("پوشه فایل‌های پایگاه داده (%1) ساخته نشد.")
            .arg(filesFolder);
    const std::optional<Account> account = dedicatedAccount();
    if (!account)
        return QString();

    const QString failed = QStringLiteral("دسترسی حساب %1 به پوشه \"%2\" فراهم نشد.");
    for (const QString &folder : foldersDownTo(installDir)) {
        const std::optional<struct stat> info = statOf(folder);
        if (!info || !searchable(*info, *account)) {
            if (!info || ::chmod(QFile::encodeName(folder).constData(), (info->st_mode & 07777) | S_IXOTH) != 0)
                return failed.arg(DedicatedServerAccount, folder);
        }
    }
    // Root's own files stay root's: the sticky bit keeps the account from removing or renaming them.
    if (!changeOwner(serverFolder, 0, account->gid) ||
        ::chmod(QFile::encodeName(serverFolder).constData(), S_ISVTX | 0775) != 0)
        return failed.arg(DedicatedServerAccount, serverFolder);
    const QString dataFolder = installDir + ServerFiles::DataFolder;
    if (QFileInfo::exists(dataFolder) && !changeOwnerRecursively(dataFolder, *account))
        return failed.arg(DedicatedServerAccount, dataFolder);
    if (!changeOwner(filesFolder, account->uid, account->gid))
        return failed.arg(DedicatedServerAccount, filesFolder);
    // An error log of a server that root ran before; a link there is removed, never followed.
    const QString errorLog = installDir + ServerFiles::ErrorLog;
    if (QFileInfo(errorLog).isSymLink())
        QFile::remove(errorLog);
    else if (QFileInfo::exists(errorLog))
        changeOwner(errorLog, account->uid, account->gid);
    return QString();
}

bool HandToServerAccount(const QString &installDir, const QString &path)
{
    if (ServerAccountFor(installDir) != DedicatedServerAccount)
        return true;
    const std::optional<Account> account = dedicatedAccount();
    return account && changeOwner(path, account->uid, account->gid);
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
    if (!unit.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray text = ServiceUnitText(installDir).toUtf8();
    if (unit.write(text) != text.size() || !unit.commit())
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
    const QString account = ServerAccountFor(installDir);
    if (!account.isEmpty())
        arguments << QStringLiteral("--user=") + account;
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
