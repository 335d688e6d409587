/*
 * Runs external programs either blocking (RunConsoleCommand) or in the background
 * (ConsoleCommand), both set up by prepareProcess. ConsoleCommand gathers text as it arrives,
 * reports once through a queued finished signal, and reads its input progress from the kernel's
 * file position. MariaDbOptionFile writes a client login into an owner-only folder whose name
 * carries the process id, so that RemoveLeftoverOptionFiles can drop the folders of programs that
 * no longer run.
 */
#include "foundation/core/console.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// With an output file, standard output goes to that file (truncated first) and only the error
// stream is left to collect; without one, both streams are merged so that a single read gets
// everything.
void prepareProcess(QProcess &process, const QString &program, const QStringList &arguments, const QString &folder,
                    const QString &inputFile, const QString &outputFile)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // Without an input file the program reads an empty input rather than waiting for one.
    process.setStandardInputFile(inputFile.isEmpty() ? QProcess::nullDevice() : inputFile);
    if (outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardOutputFile(outputFile, QIODevice::Truncate);
    }
}

// The position of file descriptor `fd` of process `pid`, from the kernel's view of it.
qint64 filePosition(qint64 pid, int fd)
{
    QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = info.readAll();
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("pos:")) {
            bool ok = false;
            const qint64 position = line.mid(4).trimmed().toLongLong(&ok);
            return ok ? position : -1;
        }
    }
    return -1;
}
} // namespace

// Blocks with no time limit until the program ends; a program that never starts leaves started
// false and the other fields at their defaults. It reads the error stream when standard output
// went to the file.
ConsoleResult RunConsoleCommand(const QString &program, const QStringList &arguments, const QString &folder,
                                const QString &inputFile, const QString &outputFile)
{
    ConsoleResult result;
    QProcess process;
    prepareProcess(process, program, arguments, folder, inputFile, outputFile);

    process.start();
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;

    process.waitForFinished(-1);
    const QByteArray collected =
        outputFile.isEmpty() ? process.readAllStandardOutput() : process.readAllStandardError();

    result.output = QString::fromUtf8(collected);
    result.normalExit = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.normalExit ? process.exitCode() : -1;
    return result;
}

ConsoleCommand::ConsoleCommand(const QString &program, const QStringList &arguments, const QString &folder,
                               const QString &inputFile, const QString &outputFile, QObject *parent)
    : QObject(parent), m_process(new QProcess(this)), m_inputFile(inputFile), m_outputFile(outputFile)
{
    prepareProcess(*m_process, program, arguments, folder, inputFile, outputFile);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ConsoleCommand::collect);
    connect(m_process, &QProcess::readyReadStandardError, this, &ConsoleCommand::collect);
    // Both finished and a FailedToStart error lead to finish, which m_done lets run only once.
    connect(m_process, &QProcess::finished, this, [this] { finish(true); });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
}

ConsoleCommand::~ConsoleCommand()
{
    // A run still going when its owner goes is ended rather than left behind.
    if (m_process->state() != QProcess::NotRunning) {
        // Disconnecting first keeps the kill's finished signal from reaching finish on an object
        // being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(-1);
    }
}

void ConsoleCommand::start()
{
    // Resetting the collected text and m_done lets the same command be started again.
    m_collected.clear();
    m_done = false;
    m_process->start();
}

bool ConsoleCommand::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

qint64 ConsoleCommand::inputPosition() const
{
    // Descriptor 0 is the child's standard input, which prepareProcess pointed at the input file;
    // -1 means no input file, no run, or /proc unreadable.
    if (m_inputFile.isEmpty() || !isRunning())
        return -1;
    return filePosition(m_process->processId(), 0);
}

qint64 ConsoleCommand::outputSize() const
{
    // The output file's size on disk, which grows while the program writes.
    return m_outputFile.isEmpty() ? 0 : QFileInfo(m_outputFile).size();
}

void ConsoleCommand::collect()
{
    m_collected += m_outputFile.isEmpty() ? m_process->readAllStandardOutput() : m_process->readAllStandardError();
}

void ConsoleCommand::finish(bool started)
{
    if (m_done)
        return;
    m_done = true;
    ConsoleResult result;
    result.started = started;
    if (started) {
        // Picks up any text still buffered after the last readyRead signal.
        collect();
        result.output = QString::fromUtf8(m_collected);
        result.normalExit = m_process->exitStatus() == QProcess::NormalExit;
        result.exitCode = result.normalExit ? m_process->exitCode() : -1;
    }
    // Queued, so that a failure to start is reported after start() has returned too.
    QMetaObject::invokeMethod(
        this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
}

// Wraps the value in double quotes with backslash, quote, newline, carriage return and tab
// escaped, so a password a"b becomes "a\"b" and cannot end the value or start another option line.
QString MariaDbOptionFile::quotedValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size() + 2);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '"':
            escaped += QLatin1String("\\\"");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

namespace
{
const QString OptionFolderPrefix = QStringLiteral("dvk-opt-");

// A folder that belongs to this user and that nobody else may enter.
bool privateFolder(const QString &path)
{
    struct stat info {
    };
    // lstat does not follow links, so a symbolic link is refused; the folder must be owned by this
    // user and have no group or other permission bits.
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Removes the option-file folders in `folder` whose program has ended.
void removeLeftoversIn(const QString &folder)
{
    const QStringList entries =
        QDir(folder).entryList({OptionFolderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        const QString path = folder + QLatin1Char('/') + name;
        // Folders of other users or open to others are skipped, so they are never removed.
        if (!privateFolder(path))
            continue;
        bool ok = false;
        // Names are the prefix, a process id, a dash and random characters: the part before the
        // first dash is the id. With an id, the folder goes once that process is gone; without
        // one, only when it has been quiet long enough.
        const qint64 pid = name.mid(OptionFolderPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (ok ? !ProcessRuns(pid) : LeftOverByAge(path))
            QDir(path).removeRecursively();
    }
}
} // namespace

QString PrivateRuntimeFolder()
{
    // Prefers XDG_RUNTIME_DIR when it passes privateFolder; otherwise uses a folder named after
    // the user id in the temporary folder, created owner-only if missing and returned only if it
    // then passes the same check, since it may already exist with other owners or permissions.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (privateFolder(runtime))
        return QDir(runtime).absolutePath();
    const QString own = QDir::tempPath() + QStringLiteral("/darvak-") + QString::number(getuid());
    if (!QFileInfo::exists(own))
        mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    return privateFolder(own) ? own : QString();
}

void RemoveLeftoverOptionFiles()
{
    const QString folder = PrivateRuntimeFolder();
    if (!folder.isEmpty())
        removeLeftoversIn(folder);
    // Where earlier versions put them.
    removeLeftoversIn(QDir::tempPath());
}

bool LeftOverByAge(const QString &path)
{
    // A tool reads its option file when it starts, and a dump grows while it runs: nothing that still
    // runs needs a file that has not changed for this long.
    constexpr qint64 QuietSeconds = 15 * 60;
    // Older than 15 minutes by modification time: a path changed at 10:00 counts from 10:15:01 on,
    // as secsTo must exceed 900. An invalid time, as for a missing path, never counts.
    const QDateTime changed = QFileInfo(path).lastModified();
    return changed.isValid() && changed.secsTo(QDateTime::currentDateTime()) > QuietSeconds;
}

bool ProcessRuns(qint64 pid)
{
    // Linux keeps a /proc entry for each live process id; ids of 0 or below never count.
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

MariaDbOptionFile::MariaDbOptionFile(const QString &user, const QString &password, const QString &host, int port,
                                     const QString &caFile)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty())
        return;
    // The process id in the folder name lets removeLeftoversIn tell whether the program that made
    // it still runs.
    m_folder = std::make_unique<QTemporaryDir>(folder + QLatin1Char('/') + OptionFolderPrefix +
                                               QString::number(QCoreApplication::applicationPid()) +
                                               QStringLiteral("-XXXXXX"));
    // QTemporaryDir makes its folder accessible to the owner only.
    if (!m_folder->isValid())
        return;

    // Host, port and CA file are written only when given; with a CA file, ssl-verify-server-cert
    // makes the client check the server's certificate against it.
    QString text = QStringLiteral("[client]\nuser=") + quotedValue(user) + QStringLiteral("\npassword=") +
                   quotedValue(password) + QLatin1Char('\n');
    if (!host.isEmpty())
        text += QStringLiteral("host=") + quotedValue(host) + QLatin1Char('\n');
    if (port > 0)
        text += QStringLiteral("port=") + QString::number(port) + QLatin1Char('\n');
    if (!caFile.isEmpty())
        text += QStringLiteral("ssl-ca=") + quotedValue(caFile) + QStringLiteral("\nssl-verify-server-cert\n");

    const QString path = m_folder->filePath(QStringLiteral("client.cnf"));
    QFile file(path);
    // The file itself is created readable and writable by its owner only.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner))
        return;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return;
    file.close();
    // m_path is set only after a complete, flushed write, so an empty path means no usable option
    // file.
    m_path = path;
}

MariaDbOptionFile::~MariaDbOptionFile() = default;

QString MariaDbOptionFile::argument() const
{
    return QStringLiteral("--defaults-extra-file=") + m_path;
}
