#pragma once

// The installation of the set-up tests: laid out from this build into a temporary folder whose path
// holds a blank, a '#' and Persian letters, with a free loopback port, a short poll interval and no
// system service; provisioned by the real Setup program the first time a test needs it, so that every
// test function also runs alone. Header only.

#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/envelope.h"
#include "foundation/core/inifile.h"
#include "setup/core/ServerControl.h"

// What became of a program run to its end.
struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QString output; // standard output and error, merged
    qint64 elapsedMs = 0;

    bool succeeded() const { return finished && exitCode == 0; }
};

// Runs `program` and waits at most `timeoutMs` for it (it is killed then).
inline ProgramRun RunProgram(const QString &program, const QStringList &arguments, int timeoutMs)
{
    ProgramRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    run.elapsedMs = clock.elapsed();
    run.exitCode = run.finished ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The build folder: the nearest folder above the test executable that holds CMakeCache.txt.
inline QString BuildFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.absolutePath();
    } while (dir.cdUp());
    return QString();
}

// A loopback port that nothing listens on at the moment.
inline int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The time between two attempts of Setup to reach its server in these tests: its 15 attempts wait for
// a new server for 15 seconds, enough on a busy machine too.
inline constexpr int TestPollIntervalMs = 1000;

// Lays out an installation from this build into `folder` (created when missing): its template
// dbconfig.ini names `port`, Setup polls every TestPollIntervalMs and never installs a system service.
// Returns what went wrong, or an empty text.
inline QString LayOutTestInstallation(const QString &folder, int port)
{
    const QString build = BuildFolder();
    if (build.isEmpty())
        return QStringLiteral("no build folder above the test executable");
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make ") + folder;
    const ProgramRun install = RunProgram(
        QStringLiteral("cmake"), {QStringLiteral("--install"), build, QStringLiteral("--prefix"), folder}, 300000);
    if (!install.succeeded())
        return QStringLiteral("cmake --install failed: ") + install.output;

    const QString dir = folder + QLatin1Char('/');
    const QString settings = dir + QStringLiteral("source/generate/setup.ini");
    const QString section = QStringLiteral("Setup");
    if (!WriteIniValue(dir + QStringLiteral("source/generate/dbconfig.ini"), QStringLiteral("Config"),
                       QStringLiteral("port"), QString::number(port)) ||
        !WriteIniValue(settings, section, QStringLiteral("PollIntervalMs"), QString::number(TestPollIntervalMs)) ||
        !WriteIniValue(settings, section, QStringLiteral("InstallService"), QStringLiteral("false")))
        return QStringLiteral("cannot write the installation's settings");
    return QString();
}

class ProvisionedInstallation
{
public:
    ProvisionedInstallation()
    {
        m_port = FreeLoopbackPort();
        if (!m_root.isValid() || m_port == 0)
            m_problem = QStringLiteral("no temporary folder or no free port");
        else
            m_problem = LayOutTestInstallation(folder(), m_port);
        m_laidOut = m_problem.isEmpty();
    }

    ~ProvisionedInstallation() { stopServer(); }

    ProvisionedInstallation(const ProvisionedInstallation &) = delete;
    ProvisionedInstallation &operator=(const ProvisionedInstallation &) = delete;

    // The folder with its trailing "/".
    QString dir() const { return folder() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return dir() + relative; }
    int port() const { return m_port; }
    QString problem() const { return m_problem; }
    bool laidOut() const { return m_laidOut; }
    // The run of Setup that provisioned the installation.
    const ProgramRun &setupRun() const { return m_setupRun; }

    // Provisions the installation with the real Setup program the first time; afterwards makes sure
    // that its server runs. False (see problem()) when that fails.
    bool ensureProvisioned()
    {
        if (!m_laidOut)
            return false;
        if (!m_provisioned) {
            m_setupRun = RunProgram(path(QStringLiteral("Setup")), {}, 110000);
            if (!m_setupRun.succeeded()) {
                m_problem = QStringLiteral("Setup failed (an error box?): ") + m_setupRun.output;
                return false;
            }
            m_provisioned = true;
        }
        if (RunningServerPid(dir()) == 0) {
            const ProgramRun start = runScript(QStringLiteral("MySQLStart.sh"));
            if (!start.succeeded()) {
                m_problem = QStringLiteral("the server did not start again: ") + start.output;
                return false;
            }
        }
        return true;
    }

    // The database password that dbconfig.ini holds.
    QString password() const
    {
        return DecryptConfigPassword(
            ReadDbConfigKeys(path(QStringLiteral("dbconfig.ini"))).password.value_or(QString()), ConfigPassphrase());
    }

    // A connection to the installation's server (opened; see isOpen()).
    QSqlDatabase login(const QString &connectionName, const QString &user, const QString &password) const
    {
        QSqlDatabase db = QSqlDatabase::contains(connectionName)
                              ? QSqlDatabase::database(connectionName, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
        db.close();
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(user);
        db.setPassword(password);
        db.open();
        return db;
    }

    // Runs one of the installation's server scripts to its end.
    ProgramRun runScript(const QString &name) const { return RunProgram(path(name), {}, 150000); }

    void stopServer() const
    {
        if (!m_laidOut || StopInstallationServer(dir(), 30000))
            return;
        const qint64 pid = RunningServerPid(dir());
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
    }

private:
    QString folder() const { return m_root.path() + QStringLiteral("/my inst#1/داروک"); }

    QTemporaryDir m_root{QDir::tempPath() + QStringLiteral("/dvk-inst-XXXXXX")};
    int m_port = 0;
    bool m_laidOut = false;
    bool m_provisioned = false;
    QString m_problem;
    ProgramRun m_setupRun;
};

// Ends the test function unless the installation is provisioned and its server runs.
#define REQUIRE_PROVISIONED(installation)                                                                              \
    QVERIFY2((installation).ensureProvisioned(), qPrintable((installation).problem()))
