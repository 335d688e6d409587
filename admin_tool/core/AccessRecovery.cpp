/*
 * Recovers database access by running a second, private server and changing the passwords through
 * it. RecoverDatabaseAccess checks the installation and stops the normal server through its
 * script. It then builds a RecoveryServer: no grant checks, no networking, a socket in a temporary
 * folder of its own. Over that socket it sets a new random password and writes dbconfig.ini, stops
 * that server, starts the normal one again and proves the new password logs in. RecoveryServer's
 * destructor ends its process on every way out. Two scope guards remove the named Qt SQL
 * connections and restart the normal server if the flow leaves before its own restart.
 */
#include "admin_tool/core/AccessRecovery.h"

#include <csignal>
#include <sys/types.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include "admin_tool/core/ServerScripts.h"
#include "foundation/core/connection.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"
#include "foundation/core/processes.h"
#include "foundation/core/randomtext.h"
#include "foundation/core/sqlfunctions.h"
#include "setup/core/Provisioning.h"
#include "setup/core/ServerControl.h"

namespace
{

// The recovery server gets one minute to accept a connection; each try has its own 5-second
// connect timeout and tries are 200 ms apart.
constexpr int ServerReadyTimeoutMs = 60000;
// A SIGTERM gets two minutes for the server to shut down in order before it is killed.
constexpr int ServerStopTimeoutMs = 120000;
// Fixed Qt SQL connection names, registered and removed by RecoverDatabaseAccess's guard;
// addDatabase under a name already in use replaces that connection.
const QString RecoveryConnection = QStringLiteral("AccessRecovery");
const QString CheckConnection = QStringLiteral("AccessRecoveryCheck");

// Reads at most the last 4096 bytes of the server's error log and keeps its last 10 lines; it
// returns empty when the log cannot be opened. For a 10000-byte log it seeks to byte 5904, so the
// first line read may start mid-line.
QString errorLogTail(const QString &installDir)
{
    QFile log(installDir + QStringLiteral("mysql/mysqld.err"));
    if (!log.open(QIODevice::ReadOnly))
        return QString();
    if (log.size() > 4096)
        log.seek(log.size() - 4096);
    const QStringList lines = QString::fromUtf8(log.readAll()).trimmed().split(QLatin1Char('\n'));
    // Keeps only the last lines: 25 lines give mid(15), and 3 lines give mid(0), which keeps all
    // of them.
    return lines.mid(qMax(0, lines.size() - 10)).join(QLatin1Char('\n'));
}

// The server started for the recovery alone: no grant checks, no TCP, its socket in a private folder.
class RecoveryServer
{
public:
    // The folder is handed to the server's account before the start because the server itself
    // creates the socket in it. A throw here skips the destructor, but m_socketFolder is still
    // destroyed and its folder removed.
    explicit RecoveryServer(const QString &installDir) : m_installDir(installDir)
    {
        // The server writes its socket there, under its own account.
        if (!m_socketFolder.isValid() || !HandToServerAccount(installDir, m_socketFolder.path()))
            throw AppError(QStringLiteral("پوشه موقت برای بازیابی ساخته نشد."));
        // A local QProcess is enough: startDetached runs the server independently of this object,
        // which ends with the constructor. With all three streams on the null device, only the
        // error log tells why a start failed.
        QProcess server;
        server.setProgram(installDir + ServerFiles::Server);
        server.setArguments(ServerBaseArguments(installDir)
                            << QStringLiteral("--skip-grant-tables") << QStringLiteral("--skip-networking")
                            << QStringLiteral("--socket=") + socketPath());
        server.setWorkingDirectory(installDir);
        server.setStandardInputFile(QProcess::nullDevice());
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        // startDetached stores the server's process id in m_pid; stop and connect's liveness
        // checks depend on it.
        if (!server.startDetached(&m_pid))
            throw AppError(QStringLiteral("برنامه پایگاه داده برای بازیابی اجرا نشد."));
    }
    // Any exception after a successful construction still ends the recovery server here. Calling
    // stop again after an explicit stop returns true at once, because the process is gone.
    ~RecoveryServer() { stop(); }
    RecoveryServer(const RecoveryServer &) = delete;
    RecoveryServer &operator=(const RecoveryServer &) = delete;

    // Opens the connection named RecoveryConnection once the server answers on its socket.
    void connect()
    {
        // "localhost" together with the UNIX_SOCKET option makes the MySQL driver use the private
        // socket; there is no TCP listener to reach anyway.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), RecoveryConnection);
        db.setHostName(QStringLiteral("localhost"));
        db.setUserName(QStringLiteral("root"));
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=%1;MYSQL_OPT_CONNECT_TIMEOUT=5").arg(socketPath()));
        const QDeadlineTimer deadline(ServerReadyTimeoutMs);
        while (!db.open()) {
            // A process that has exited will never answer, so failing right away avoids waiting
            // out the whole minute. The error log's tail is attached when there is one.
            if (!ProcessRunning(m_pid) || deadline.hasExpired()) {
                const QString log = errorLogTail(m_installDir);
                throw AppError(QStringLiteral("پایگاه داده برای بازیابی راه اندازی نشد.") +
                               (log.isEmpty() ? QString() : QLatin1Char('\n') + log));
            }
            QThread::msleep(200);
        }
    }

    // Ends the server and waits for its process; true when it has ended. A server without grant checks
    // must not outlive the recovery: one that does not end in time is killed (its tables recover at the
    // next start).
    bool stop()
    {
        // m_pid is 0 when no start happened, and the process is already gone on a second call.
        if (m_pid <= 0 || !ProcessRunning(m_pid))
            return true;
        ::kill(pid_t(m_pid), SIGTERM);
        if (waitForEnd(ServerStopTimeoutMs))
            return true;
        ::kill(pid_t(m_pid), SIGKILL);
        // After SIGKILL the process gets up to 10 seconds to disappear. The result is false either
        // way, because the orderly stop failed.
        waitForEnd(10000);
        return false;
    }

private:
    // Polls the process every 100 ms until it is gone or timeoutMs has passed.
    bool waitForEnd(int timeoutMs) const
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (ProcessRunning(m_pid)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    // A one-letter name keeps the full path short, since Unix socket paths have a small length
    // limit.
    QString socketPath() const { return m_socketFolder.filePath(QStringLiteral("s")); }

    QString m_installDir;
    // QTemporaryDir makes the folder accessible to its owner only: nobody else reaches the socket.
    QTemporaryDir m_socketFolder{QStringLiteral("/tmp/dvk-rec-XXXXXX")};
    qint64 m_pid = 0;
};

// Every check here runs before anything is stopped, so a failure leaves the installation
// untouched.
void requireInstallation(const QString &installDir)
{
    if (!AccessRecoveryPossible(installDir))
        throw AppError(QStringLiteral("پوشه داده پایگاه داده (mysql/data) در این نصب وجود ندارد؛ چیزی برای "
                                      "بازیابی نیست. برای نصب تازه Setup را اجرا کنید."));
    // The server's settings file and the setup template must both exist as regular files; the
    // template is read again after the restart for host, port and user.
    for (const QString &file : {ServerFiles::Settings, SetupFiles::DbConfigTemplate}) {
        if (!QFileInfo(installDir + file).isFile())
            throw AppError(QStringLiteral("فایل \"%1\" پیدا نشد.").arg(file));
    }
    if (!QFileInfo(installDir).isWritable())
        throw AppError(QStringLiteral(
            "در پوشه نصب نمی‌توان نوشت؛ فایل dbconfig.ini نوشته نمی‌شود."));
}

// Gives the accounts the new password and writes dbconfig.ini, on the recovery server.
void changePasswords(const QString &installDir, const QString &password)
{
    // The server lives only in this scope, so a throw from connect or from the password change
    // ends it through the destructor.
    RecoveryServer server(installDir);
    server.connect();
    {
        // The query is scoped so it is destroyed before its connection is closed.
        DbQuery query(RecoveryConnection);
        // With grant checks off, account statements work once the grant tables are loaded.
        RunSqlOn(query, QStringLiteral("FLUSH PRIVILEGES"), false);
        ChangePasswordsAndWriteDbConfig(query, installDir, password);
    }
    // Passing false returns the existing connection without opening it again, just to close it.
    QSqlDatabase::database(RecoveryConnection, false).close();
    // A recovery server still running leaves the data folder busy, so this counts as failure even
    // though the password was changed; the caller's guard still starts the normal server.
    if (!server.stop())
        throw AppError(QStringLiteral("رمز تازه نوشته شد، اما پایگاه داده بازیابی خاموش نشد."));
}

// Whether the new dbconfig.ini's password opens the normally started server.
bool newPasswordOpensTheServer(const QString &installDir, const QString &password)
{
    // Uses the template's host, port and user with the new password and no database name, exactly
    // what the restarted server should accept.
    const SetupTemplate settings = ReadSetupTemplate(installDir);
    PrepareConnection(CheckConnection, {settings.host, settings.port, settings.user, password, QString()});
    const bool opened = OpenConnection(CheckConnection) == ServerAnswer::Connected;
    QSqlDatabase::database(CheckConnection, false).close();
    return opened;
}

} // namespace

QString AccessRecoveryActionName()
{
    return QStringLiteral("بازیابی دسترسی به پایگاه داده");
}

// Appends the hint only when the message holds one of three refusal markers. For example, "ERROR
// 1045 (28000): Access denied for user 'x'" gets the extra line, while "ERROR 2002" is returned
// unchanged.
QString WithRecoveryHint(const QString &message)
{
    if (!message.contains(QLatin1String("ERROR 1045")) && !message.contains(QLatin1String("Got error: 1045")) &&
        !message.contains(QLatin1String("Access denied for user")))
        return message;
    return message + QLatin1Char('\n') +
           QStringLiteral("پایگاه داده رمز فایل dbconfig.ini را نپذیرفت؛ اگر رمز آن در دست نیست، «%1» را انجام دهید.")
               .arg(AccessRecoveryActionName());
}

bool AccessRecoveryPossible(const QString &installDir)
{
    return DataFolderHasFiles(installDir);
}

TaskOutcome RecoverDatabaseAccess(const QString &installDir, const std::function<void(const QString &)> &stage)
{
    requireInstallation(installDir);
    // The password is made before anything changes; 16 random characters are used for root and
    // client alike.
    const QString password = RandomText(16);
    // The connections of this thread go with it.
    const auto removeConnections = qScopeGuard([] {
        for (const QString &name : {RecoveryConnection, CheckConnection}) {
            if (QSqlDatabase::contains(name))
                QSqlDatabase::removeDatabase(name);
        }
    });

    stage(QStringLiteral("خاموش کردن پایگاه داده..."));
    const TaskOutcome stopped = RunServerScript(installDir, ServerAction::Stop);
    // A script that reports success while a server process remains still stops the recovery here,
    // before a second server would start on the same installation.
    if (!stopped.succeeded || RunningServerPid(installDir) != 0)
        throw AppError(QStringLiteral("پایگاه داده خاموش نشد؛ چیزی تغییر نکرد.") + QLatin1Char('\n') + stopped.message);

    // Whatever happens next, the server runs normally again at the end.
    bool restarted = false;
    // Runs on every exit before the restart step: a throw from changePasswords or from the server
    // stop. Its result is ignored, since the exception already carries the failure.
    auto startAgain = qScopeGuard([&] {
        if (!restarted)
            RunServerScript(installDir, ServerAction::Start);
    });

    stage(QStringLiteral("دادن رمز تازه به پایگاه داده..."));
    changePasswords(installDir, password);

    stage(QStringLiteral("راه اندازی دوباره پایگاه داده..."));
    // Set before the start so that a failed start is reported in the outcome instead of being
    // retried by the guard.
    restarted = true;
    const TaskOutcome started = RunServerScript(installDir, ServerAction::Start);
    if (!started.succeeded)
        return {false, QStringLiteral("رمز تازه در dbconfig.ini نوشته شد، اما پایگاه داده دوباره راه اندازی نشد.") +
                           QLatin1Char('\n') + started.message};
    // A restart alone does not prove the new dbconfig.ini works, so a real login with the new
    // password is tried.
    if (!newPasswordOpensTheServer(installDir, password))
        return {false, QStringLiteral("رمز تازه در dbconfig.ini نوشته شد، اما پایگاه داده آن را نپذیرفت.")};
    return {true, QStringLiteral("دسترسی به پایگاه داده بازیابی شد.") + QLatin1Char('\n') +
                      QStringLiteral("رمز تازه در فایل dbconfig.ini نوشته شد.") + QLatin1Char('\n') +
                      QStringLiteral("همه اطلاعات ثبت شده سر جای خود است.")};
}
