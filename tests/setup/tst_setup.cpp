/*
 * Tests the Setup window (TMainFrm), the settings and service-unit helpers and the installation's
 * server scripts against a private MariaDB server in a temporary installation. initTestCase lays
 * that installation out once. The first function that needs a server has the real Setup program
 * provision it, and later functions share its server and files, so a function that changes a
 * settings file, an account or dbconfig.ini restores it with a scope guard. init points the app
 * folder at the installation before each function, though some functions use folders of their own.
 * Modal boxes are answered by ModalAnswer objects armed before the window is shown.
 */
#include <csignal>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/inifile.h"
#include "foundation/core/processes.h"
#include "setup/core/Provisioning.h"
#include "setup/core/ServerControl.h"
#include "setup/core/SetupSettings.h"
#include "setup/ui/MainForm.h"
#include "tests/setup/provisionedinstallation.h"
#include "tests/support/modalanswer.h"

namespace
{

// The whole text Setup shows when its polls end without reaching the server; the second-run test
// compares it in full.
const QString FailureMessage = QStringLiteral("پایگاه داده بدرستی اجرا نمی شود.");
// The caption of the button that ClickButton presses in Setup's message boxes.
const QString MessageOk = QStringLiteral("قبول");

// The real user id of a running process, -1 when it cannot be read.
qint64 processUid(qint64 pid)
{
    // Reads Linux's /proc, so the value exists only there; a process that has ended has no status
    // file and gives -1.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Uid:"))
            return line.mid(4).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Clicks the one button of the platform's error report, whatever its caption's language.
ModalAction ClickTheReportButton()
{
    // The action returns an empty text after the click, or a text naming what it found instead; a
    // report with any other number of buttons is not clicked at all.
    return {QStringLiteral("click the error report's button"), [](QWidget *dialog) -> QString {
                const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
                // Choosing the button by count rather than by caption keeps the action independent
                // of the language of the platform's box.
                if (buttons.size() != 1)
                    return QStringLiteral("the error report has %1 buttons").arg(buttons.size());
                buttons.first()->click();
                return QString();
            }};
}

// The steps a Setup window shows: every progress value it takes and every text of its level line, in
// order. The progress bar reports each value; the level line holds each text for at least the half
// second of its pause, so sampling it often enough sees every one.
class StepRecorder : public QObject
{
public:
    // Must be made before the window is shown, or the first progress values and level texts are
    // missed.
    explicit StepRecorder(TMainFrm *window) : m_window(window)
    {
        // valueChanged fires only on a change, so a value set twice in a row is listed once.
        connect(window->ProgressBar1, &QProgressBar::valueChanged, this, [this](int value) { progress << value; });
        connect(&m_sampler, &QTimer::timeout, this, &StepRecorder::sampleLevel);
        // 10 ms is far below the half second a level text stays; like any QTimer it fires only
        // while the event loop runs, which the QTRY and qWaitFor waits provide.
        m_sampler.start(10);
        // The first sample records the level text the window starts with, before any timer tick.
        sampleLevel();
    }

    QList<int> progress;
    QStringList levels;

private:
    void sampleLevel()
    {
        const QString text = m_window->levelLbl->text();
        // Only a change is recorded, so each text appears once for each stretch in which it was
        // shown.
        if (levels.isEmpty() || levels.last() != text)
            levels << text;
    }

    TMainFrm *m_window;
    QTimer m_sampler;
};

// Waits until the window has closed, or until the dialog watch closed a dialog that no answer was
// armed for (a run that went wrong then fails at once with that dialog's text). Returns that text.
QString waitUntilClosed(const TMainFrm &window, int timeoutMs)
{
    QString unexpected;
    // qWaitFor runs the event loop between checks; its result is not needed because the caller
    // checks the window's visibility itself.
    [[maybe_unused]] const bool ended = QTest::qWaitFor(
        [&] {
            // Checked on every poll, so a run that went wrong ends the wait at its first
            // unexpected dialog instead of after the full timeout.
            unexpected = TakeUnexpectedDialogs();
            return !window.isVisible() || !unexpected.isEmpty();
        },
        timeoutMs);
    return unexpected;
}

// A listening socket on a loopback port, as another program that holds the port.
class PortHolder
{
public:
    explicit PortHolder(int port)
    {
        // If the socket cannot be made, m_fd is negative, bind and listen are skipped and
        // listening() reports false.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(quint16(port));
        const int yes = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // A backlog of one is enough: nothing connects, the port only has to be held.
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
                      ::listen(m_fd, 1) == 0;
    }
    ~PortHolder() { release(); }
    PortHolder(const PortHolder &) = delete;
    PortHolder &operator=(const PortHolder &) = delete;

    bool listening() const { return m_listening; }
    // Closes the socket so the port is free for the next start; m_fd becomes -1 so the
    // destructor's later call closes nothing a second time.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    bool m_listening = false;
};

// The permission bits of a file.
int fileMode(const QString &path)
{
    struct stat status {
    };
    // The mask 07777 keeps the permission bits with setuid, setgid and sticky, so a file only its
    // owner may read and write compares equal to 0600; a file that cannot be stat'ed gives -1.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// The accounts of the server as "user@host" with their stored login, to show that nothing changed.
QStringList storedLogins(QSqlDatabase db)
{
    QSqlQuery query(db);
    QStringList logins;
    // Each row joins user, host, authentication plugin and stored hash; ORDER BY 1 sorts by that
    // text, so two lists taken before and after a run compare element by element.
    if (!query.exec(QStringLiteral("SELECT CONCAT(`User`, '@', `Host`, ' ', `plugin`, ' ', `authentication_string`) "
                                   "FROM `mysql`.`user` ORDER BY 1")))
        return {query.lastError().text()};
    while (query.next())
        logins << query.value(0).toString();
    return logins;
}

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once, then each slot below in declaration order with init before
    // and cleanup after it, and cleanupTestCase at the end.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The window and the installation.
    void windowAtStart();
    void installationLayout();
    void controlCharactersInThePathAreRefused();
    void missingTemplateEndsTheProgram();
    void badPortStopsAtTheStep();
    void settingsFile();

    // Provisioning on a real private server.
    void setupProvisionsTheServer();
    void serverSettingsQuoteTheFolder_data();
    void serverSettingsQuoteTheFolder();
    void dataFolderFailureIsReportedAtOnce_data();
    void dataFolderFailureIsReportedAtOnce();
    void closingWhileTheServerStartsChangesNothing();
    void secondRunIsRefusedAndChangesNothing();
    void runWithTheShippedPasswordGoesThroughEveryStep();
    void closingAfterThePasswordsChangedCompletesTheDatabase();
    void failedPasswordChangeKeepsTheOldPassword_data();
    void failedPasswordChangeKeepsTheOldPassword();
    void missingDbConfigBesideADatabaseSaysHowToRecover();

    // The server scripts and the service.
    void serverScriptsStartAndStop();
    void startReportsATakenPortAtOnce();
    void scriptsPassOverAStalePidFile_data();
    void scriptsPassOverAStalePidFile();
    void stalePidFileNamesNoServer();
    void serviceUnitStartsTheInstallationServer();
    void serviceCheckMatchesTheWholeFolder_data();
    void serviceCheckMatchesTheWholeFolder();
    void serverRunsConfined();
    void bufferPoolFollowsTheMemory_data();
    void bufferPoolFollowsTheMemory();
    void existingServerSettingsAreKept();

private:
    // With an empty relative path this is the installation folder with its trailing '/'.
    QString inst(const QString &relative = QString()) const { return m_inst->path(relative); }
    QSqlDatabase login(const QString &name, const QString &user, const QString &password)
    {
        return m_inst->login(name, user, password);
    }

    // The installation lives across all test functions; a window is made by a function and
    // destroyed in cleanup.
    std::unique_ptr<ProvisionedInstallation> m_inst;
    std::unique_ptr<TMainFrm> m_window;
};

void TestSetup::initTestCase()
{
    // Setup windows close themselves; without this, the last one closing would quit the
    // application in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // Started before any window is made, so that every dialog appearing during the tests is seen
    // by the watch.
    StartDialogWatch();
    // With a list of paths given, findExecutable searches only /usr/sbin; a QSKIP in initTestCase
    // skips every test function.
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        QSKIP("the MariaDB server is not installed");
    // Constructing it lays the installation out with cmake --install; Setup itself runs only when
    // a function first calls ensureProvisioned.
    m_inst = std::make_unique<ProvisionedInstallation>();
    QVERIFY2(m_inst->laidOut(), qPrintable(m_inst->problem()));
}

void TestSetup::cleanupTestCase()
{
    // The window goes before the installation, whose destructor stops the server, and the app
    // folder is cleared last.
    m_window.reset();
    m_inst.reset();
    SetAppDir(QString());
}

void TestSetup::init()
{
    // Setup and the dbconfig reader look in the app folder; functions that need another folder set
    // it again after this.
    SetAppDir(inst());
}

void TestSetup::cleanup()
{
    // The window is destroyed before the connections are removed; every connection the functions
    // open has a name starting with "tst-", and removing them lets the next function use the same
    // names again.
    RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
        m_window.reset();
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.startsWith(QLatin1String("tst-")))
                QSqlDatabase::removeDatabase(name);
        }
        ResetDialogWatch();
    });
}

void TestSetup::windowAtStart()
{
    TMainFrm window;
    QCOMPARE(window.windowTitle(), QStringLiteral("پیکربندی"));
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(window.size(), QSize(337, 65));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.ProgressBar1->minimum(), 0);
    // 200 is the last value of the full run's step sequence.
    QCOMPARE(window.ProgressBar1->maximum(), 200);
    QCOMPARE(window.ProgressBar1->value(), 0);
    QCOMPARE(window.ProgressBar1->height(), 29);
    QCOMPARE(window.levelLbl->text(), QStringLiteral("..."));
    // The poll timer exists from the start but is not active until the run reaches the poll.
    QCOMPARE(window.findRunningTimer->interval(), 5000);
    QVERIFY(!window.findRunningTimer->isActive());
    QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void TestSetup::installationLayout()
{
    QTemporaryDir folder;
    // A layout of its own, with its own free port, leaves the shared installation untouched.
    const QString problem = LayOutTestInstallation(folder.path(), FreeLoopbackPort());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QDir dir(folder.path());
    for (const QString &program : {QStringLiteral("Setup"), QStringLiteral("MySQLStart.sh"),
                                   QStringLiteral("MySQLStop.sh"), QStringLiteral("MySQLRestart.sh")})
        QVERIFY2(QFileInfo(dir.filePath(program)).isExecutable(), qPrintable(program));
    for (const QString &file :
         {QStringLiteral("server-common.sh"), QStringLiteral("source/tables.sql"),
          QStringLiteral("source/generate/my.ini"), QStringLiteral("source/generate/dbconfig.ini")})
        QVERIFY2(QFileInfo(dir.filePath(file)).isFile(), qPrintable(file));
    // The server tools are links; each must resolve to an executable.
    for (const QString &tool :
         {QStringLiteral("mysqld"), QStringLiteral("mysql"), QStringLiteral("mysql_install_db")}) {
        const QFileInfo link(dir.filePath(QStringLiteral("mysql/bin/") + tool));
        QVERIFY2(link.isSymLink() && link.isExecutable(), qPrintable(tool));
    }
    // Setup makes these; an installation laid out again keeps them.
    QVERIFY(!dir.exists(QStringLiteral("dbconfig.ini")));
    QVERIFY(!dir.exists(QStringLiteral("mysql/my.ini")));
    QVERIFY(!dir.exists(QStringLiteral("mysql/data")));
}

void TestSetup::controlCharactersInThePathAreRefused()
{
    // A line break in the folder's name would write lines of its own into the service unit
    // ("ExecStartPre=…") and the server's settings.
    QTemporaryDir parent;
    // The folder's name holds a line break followed by a line that would run a command if it
    // reached a service unit.
    const QString folder = parent.filePath(QStringLiteral("inst\nExecStartPre=/bin/touch /tmp/dvk-injected"));
    QVERIFY(QDir().mkpath(folder));
    SetAppDir(folder);

    // The answer is armed before the window is made, because the path check runs as soon as the
    // window starts.
    ModalAnswer answer(ClickButton(MessageOk));
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 10000);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QCOMPARE(answer.message(), InstallationPathProblem(folder));
    QVERIFY(answer.message().startsWith(QStringLiteral("مسیر پوشه نصب نویسه کنترلی")));
    // Nothing, not even a settings file, was written into the refused folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!m_window->WorkerRunning());
    // A blank, a '#' and Persian letters are accepted; a tab is refused just like the line break.
    QVERIFY(InstallationPathProblem(QStringLiteral("/tmp/my inst#1/داروک/")).isEmpty());
    QVERIFY(!InstallationPathProblem(QStringLiteral("/tmp/a\tb/")).isEmpty());
}

void TestSetup::missingTemplateEndsTheProgram()
{
    QTemporaryDir empty;
    // The empty folder has no dbconfig.ini template, so Setup stops with a message and closes.
    SetAppDir(empty.path());
    ModalAnswer answer(ClickButton(MessageOk));
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 10000);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QCOMPARE(answer.message(), QStringLiteral("فایل پیکربندی پیدا نشد."));
    QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestSetup::badPortStopsAtTheStep()
{
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("source/generate"))));
    QVERIFY(QFile::copy(inst(QStringLiteral("source/generate/my.ini")),
                        folder.filePath(QStringLiteral("source/generate/my.ini"))));
    // The port holds the letter o in place of a digit, so it cannot be read as a number; the rest
    // of the template is valid.
    QVERIFY(WriteBytes(folder.filePath(QStringLiteral("source/generate/dbconfig.ini")),
                       "[Config]\nhost=127.0.0.1\nport=34o6\nusername=root\npassword=[*PASSWORD*]\ndbname=darvak\n"));
    SetAppDir(folder.path());

    // The platform's error report with the error's own message.
    ModalAnswer answer(ClickTheReportButton());
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    // seenDialog() waits for the box to appear; answered() then confirms its single button was
    // clicked.
    QTRY_VERIFY_WITH_TIMEOUT(answer.seenDialog(), 10000);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY2(answer.message().contains(QStringLiteral("34o6")), qPrintable(answer.message()));
    // The window stays open at the step reached, with no step left to run; nothing was written.
    QTRY_VERIFY(!m_window->StepsLeft());
    QVERIFY(m_window->isVisible());
    // 30 is the first value of the step sequence, so the run stopped at its first step.
    QCOMPARE(m_window->ProgressBar1->value(), 30);
    // The server's settings are written only after the port has been read, so nothing reached
    // mysql/my.ini.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("mysql/my.ini"))));
    QVERIFY(!m_window->WorkerRunning());
}

void TestSetup::settingsFile()
{
    QTemporaryDir folder;
    SetAppDir(folder.path());
    const QString dir = folder.path() + QLatin1Char('/');

    // Without the file: the built-in values; the built-in envelope holds the empty password.
    SetupSettings defaults = ReadSetupSettings(dir);
    QCOMPARE(defaults.pollIntervalMs, 5000);
    QVERIFY(defaults.installService);
    QCOMPARE(BuiltInInitialPasswordEnvelope.size(), 44);
    QCOMPARE(defaults.initialPassword(), QString());

    const QString path = dir + SetupSettingsFile;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The envelope is made with the same passphrase the reader uses; its leading characters hold a
    // seed the test does not know.
    const QString envelope = EncryptConfigPassword(QStringLiteral("shipped-secret"), ConfigPassphrase());
    QVERIFY(WriteIniValue(path, QStringLiteral("Setup"), QStringLiteral("InitialPasswordEnvelope"), envelope));
    QVERIFY(WriteIniValue(path, QStringLiteral("Setup"), QStringLiteral("PollIntervalMs"), QStringLiteral("250")));
    const SetupSettings settings = ReadSetupSettings(dir);
    QCOMPARE(settings.pollIntervalMs, 250);
    QCOMPARE(settings.initialPassword(), QStringLiteral("shipped-secret"));

    // A changed envelope fails its check rather than giving a wrong password. The first character
    // (part of the seed) is replaced by another one, whatever the random seed made it.
    const QChar other = envelope.at(0) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QVERIFY(WriteIniValue(path, QStringLiteral("Setup"), QStringLiteral("InitialPasswordEnvelope"),
                          other + envelope.mid(1)));
    // Changing that single character must make the check fail with InvalidDataError rather than
    // return another password.
    QVERIFY_THROWS_EXCEPTION(InvalidDataError, ReadSetupSettings(dir).initialPassword());
}

void TestSetup::setupProvisionsTheServer()
{
    // The real program, as the user starts it, in a folder whose path holds a blank, a '#' and
    // Persian letters.
    const bool wasRunAlready = m_inst->setupRun().finished;
    // /var/lib/mysql is checked only when it did not exist before, so a machine with a server of
    // its own does not fail the test.
    const bool varLibMysqlExisted = QFileInfo::exists(QStringLiteral("/var/lib/mysql"));
    REQUIRE_PROVISIONED(*m_inst);
    QVERIFY2(m_inst->setupRun().succeeded(), qPrintable(m_inst->setupRun().output));
    if (!wasRunAlready && !varLibMysqlExisted)
        QVERIFY2(!QFileInfo::exists(QStringLiteral("/var/lib/mysql")), "the system's data folder was made");

    // The server's settings: the template with the port and the folder filled in.
    const QString expectedIni = QString::fromUtf8(FileBytes(inst(QStringLiteral("source/generate/my.ini"))))
                                    .replace(QStringLiteral("[*PORT*]"), QString::number(m_inst->port()))
                                    .replace(QStringLiteral("[*BUFFERPOOL*]"), BufferPoolSize(PhysicalMemoryBytes()))
                                    .replace(QStringLiteral("[*SETUPDIR*]"), inst());
    QCOMPARE(QString::fromUtf8(FileBytes(inst(QStringLiteral("mysql/my.ini")))), expectedIni);

    // dbconfig.ini opens with the programs' reader, only its owner may read it, and its password logs
    // in as root and as client.
    QVERIFY(ReadDbConfig());
    QCOMPARE(fileMode(inst(QStringLiteral("dbconfig.ini"))), 0600);
    QCOMPARE(DbHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(DbPort, QString::number(m_inst->port()));
    QCOMPARE(DbUser, QStringLiteral("root"));
    QCOMPARE(DbName, QStringLiteral("darvak"));
    // The generated password is exactly 16 ASCII letters and digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-zA-Z]{16}$")).match(DbPassword).hasMatch(),
             qPrintable(DbPassword));
    QSqlDatabase root = login(QStringLiteral("tst-root"), QStringLiteral("root"), DbPassword);
    QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
    // client takes the same password as root.
    QSqlDatabase client = login(QStringLiteral("tst-client"), QStringLiteral("client"), DbPassword);
    QVERIFY2(client.isOpen(), qPrintable(client.lastError().text()));

    // The server runs from the installation, on loopback only, with its files in the installation.
    QSqlQuery query(root);
    QVERIFY(query.exec(
        QStringLiteral("SELECT @@bind_address, @@datadir, @@port, @@skip_networking, @@log_error, @@pid_file")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("127.0.0.1"));
    // Both sides are made canonical because the server may report its data folder in another
    // spelling, such as with a trailing '/'.
    QCOMPARE(QFileInfo(query.value(1).toString()).canonicalFilePath(),
             QFileInfo(inst(QStringLiteral("mysql/data"))).canonicalFilePath());
    QCOMPARE(query.value(2).toInt(), m_inst->port());
    QCOMPARE(query.value(3).toInt(), 0);
    QCOMPARE(query.value(4).toString(), inst(QStringLiteral("mysql/mysqld.err")));
    QCOMPARE(query.value(5).toString(), inst(QStringLiteral("mysql/mysqld.pid")));
    QVERIFY(ProcessRunning(RunningServerPid(inst())));

    // No account takes an empty password: every account that is not locked has a password, and the
    // root accounts all have the new one.
    QVERIFY(query.exec(
        QStringLiteral("SELECT `User`, `Host`, JSON_VALUE(`Priv`, '$.authentication_string'), "
                       "IFNULL(JSON_EXTRACT(`Priv`, '$.account_locked'), 'false') FROM `mysql`.`global_priv`")));
    QStringList rootHashes;
    QStringList users;
    while (query.next()) {
        const QString account = query.value(0).toString() + QLatin1Char('@') + query.value(1).toString();
        // A locked account is skipped, since it cannot log in with any password.
        if (query.value(3).toString() == QLatin1String("true"))
            continue;
        QVERIFY2(!query.value(2).toString().isEmpty(), qPrintable(account + QStringLiteral(" has no password")));
        if (query.value(0).toString() == QLatin1String("root"))
            rootHashes << query.value(2).toString();
        users << query.value(0).toString();
    }
    // root has at least two accounts, one per host, and every one of them holds the same hash,
    // that of the new password.
    QVERIFY(rootHashes.size() >= 2);
    QCOMPARE(QSet<QString>(rootHashes.begin(), rootHashes.end()).size(), 1);
    QVERIFY(users.contains(QStringLiteral("client")));
    // client, which has every privilege, is of this computer only.
    QVERIFY(query.exec(QStringLiteral("SELECT GROUP_CONCAT(`Host` ORDER BY `Host`) FROM `mysql`.`user` WHERE "
                                      "`User`='client'")));
    QVERIFY(query.next());
    // GROUP_CONCAT over the sorted hosts gives exactly these two, so client has no account for any
    // other host.
    QCOMPARE(query.value(0).toString(), QStringLiteral("127.0.0.1,localhost"));
    // Duplicates are removed so each user is tried once, each attempt under a connection name of
    // its own.
    users.removeDuplicates();
    for (const QString &user : users) {
        QSqlDatabase empty = login(QStringLiteral("tst-empty-") + user, user, QString());
        QVERIFY2(!empty.isOpen(), qPrintable(user + QStringLiteral(" logs in without a password")));
    }

    // The database with its character set, the five tables and both admin rows.
    QVERIFY(query.exec(QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM "
                                      "information_schema.SCHEMATA WHERE SCHEMA_NAME = 'darvak'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("utf8mb4"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("utf8mb4_unicode_ci"));
    QVERIFY(query.exec(QStringLiteral(
        "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'darvak' ORDER BY TABLE_NAME")));
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    // Sorted by name, info-image comes before information because '-' sorts before 'r'.
    QCOMPARE(tables, QStringList({QStringLiteral("admin"), QStringLiteral("info-image"), QStringLiteral("information"),
                                  QStringLiteral("injector"), QStringLiteral("technical")}));
    // Ordered by key, the table must hold exactly two rows: appTitle, then password.
    QVERIFY(query.exec(QStringLiteral("SELECT `admin_key`, `admin_value` FROM `darvak`.`admin` ORDER BY `admin_key`")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("appTitle"));
    // The Persian text went through the client in utf8mb4.
    QVERIFY(query.value(1).toString().contains(QStringLiteral("کارگاه")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("password"));
    QVERIFY(!query.next());
}

void TestSetup::serverSettingsQuoteTheFolder_data()
{
    QTest::addColumn<QString>("folder");
    // Every folder ends with '/', because Setup appends names such as mysql/data to it directly.
    QTest::newRow("blank, '#' and Persian letters") << QStringLiteral("/srv/my inst#1/داروک/");
    QTest::newRow("backslash") << QStringLiteral("/srv/back\\slash\\/");
    QTest::newRow("double quote") << QStringLiteral("/srv/say \"hi\"/");
    QTest::newRow("single quote and semicolon") << QStringLiteral("/srv/it's;here/");
}

void TestSetup::serverSettingsQuoteTheFolder()
{
    // The server's own option reader gives back every path exactly.
    QFETCH(QString, folder);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("my.ini"));
    // The template is read from the source tree, so this runs without any installation.
    const QByteArray templateText = FileBytes(QStringLiteral(DARVAK_SOURCE_DIR "/resources/source/generate/my.ini"));
    QVERIFY(!templateText.isEmpty());
    QVERIFY(WriteBytes(settings, FillServerSettings(templateText, QStringLiteral("3406"), folder)));

    // my_print_defaults prints the [mysqld] group as one --option=value per line, after the
    // server's own reading of quotes and escapes, so matching the raw folder shows that the
    // quoting comes back exactly.
    const ProgramRun read =
        RunProgram(QStringLiteral("my_print_defaults"),
                   {QStringLiteral("--defaults-file=") + settings, QStringLiteral("mysqld")}, 10000);
    QVERIFY2(read.succeeded(), qPrintable(read.output));
    const QStringList options = read.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(options.contains(QStringLiteral("--datadir=") + folder + QStringLiteral("mysql/data")),
             qPrintable(read.output));
    QVERIFY(options.contains(QStringLiteral("--pid-file=") + folder + QStringLiteral("mysql/mysqld.pid")));
    QVERIFY(options.contains(QStringLiteral("--log-error=") + folder + QStringLiteral("mysql/mysqld.err")));
    QVERIFY(options.contains(QStringLiteral("--port=3406")));
}

void TestSetup::dataFolderFailureIsReportedAtOnce_data()
{
    QTest::addColumn<QByteArray>("initialiser");
    QTest::addColumn<QString>("shownOutput");
    // This initialiser writes to standard error and fails; Setup must show that output in its
    // report.
    QTest::newRow("the initialiser fails") << QByteArray("#!/bin/sh\necho 'cannot initialise here' >&2\nexit 1\n")
                                           << QStringLiteral("cannot initialise here");
    // This one succeeds yet makes no data folder; its empty expected output is contained in any
    // message.
    QTest::newRow("the initialiser makes nothing") << QByteArray("#!/bin/sh\nexit 0\n") << QString();
}

void TestSetup::dataFolderFailureIsReportedAtOnce()
{
    // A data folder that could not be made is said at once, instead of a poll of 80 seconds, and no
    // server and no other data folder is started or made.
    QFETCH(QByteArray, initialiser);
    QFETCH(QString, shownOutput);
    QTemporaryDir folder;
    const QString problem = LayOutTestInstallation(folder.path(), FreeLoopbackPort());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QString dir = folder.path() + QLatin1Char('/');
    // The installed file is removed before writing, so the new script is a file of its own rather
    // than a write through whatever stood at that path.
    QVERIFY(QFile::remove(dir + ServerFiles::Initialiser));
    QVERIFY(WriteBytes(dir + ServerFiles::Initialiser, initialiser));
    // Only the owner may read, write and run it, which is enough for Setup running as the same
    // user.
    QVERIFY(
        QFile::setPermissions(dir + ServerFiles::Initialiser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Recorded before Setup runs, so the last check shows the system's data folder was neither
    // made nor removed.
    const bool varLibMysqlExisted = QFileInfo::exists(QStringLiteral("/var/lib/mysql"));
    SetAppDir(dir);

    ModalAnswer answer(ClickTheReportButton());
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    // 20 seconds is far below the poll that would follow a server start, so a report that came
    // only after the poll fails here.
    QTRY_VERIFY_WITH_TIMEOUT(answer.seenDialog(), 20000);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY2(answer.message().contains(QStringLiteral("پوشه داده پایگاه داده (mysql/data) ساخته نشد.")),
             qPrintable(answer.message()));
    QVERIFY2(answer.message().contains(shownOutput), qPrintable(answer.message()));

    QVERIFY(m_window->isVisible());
    // 75 is the third value of the step sequence, the same value the refused second run stops at.
    QCOMPARE(m_window->ProgressBar1->value(), 75);
    // Once the worker has ended and what it handed to the window has been delivered, nothing is left
    // that could start the poll.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->WorkerRunning(), 20000);
    // The worker's last results reach the window as posted events; delivering them before the
    // checks makes sure none of them starts the poll afterwards.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_window->StepsLeft());
    QVERIFY(!m_window->findRunningTimer->isActive());
    // PollCount counts the poll's ticks; 0 means it never ran.
    QCOMPARE(m_window->PollCount, 0);
    QCOMPARE(RunningServerPid(dir), 0);
    QVERIFY(!QFileInfo::exists(dir + ServerFiles::DataFolder));
    QCOMPARE(QFileInfo::exists(QStringLiteral("/var/lib/mysql")), varLibMysqlExisted);
}

void TestSetup::closingWhileTheServerStartsChangesNothing()
{
    REQUIRE_PROVISIONED(*m_inst);
    const QByteArray dbconfig = FileBytes(inst(QStringLiteral("dbconfig.ini")));
    const QString password = m_inst->password();
    // The server's pid before the run, to compare with the server running afterwards.
    const qint64 oldServer = RunningServerPid(inst());

    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    // Close is tried only once the worker has started its commands.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->WorkerRunning(), 20000);
    m_window->close();
    // Closing stops the poll timer at once, with the worker still running.
    QVERIFY(!m_window->findRunningTimer->isActive());
    // The commands already started run to their end: the server is stopped and started again.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->WorkerRunning(), 60000);
    // The restarted server may take a while to appear, so its pid is awaited.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessRunning(RunningServerPid(inst())), 30000);
    QVERIFY(RunningServerPid(inst()) != oldServer);
    // The worker's report of its end has been delivered to the closed window: it starts no poll.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_window->findRunningTimer->isActive());
    QCOMPARE(m_window->PollCount, 0);

    QCOMPARE(FileBytes(inst(QStringLiteral("dbconfig.ini"))), dbconfig);
    QSqlDatabase root = login(QStringLiteral("tst-after-close"), QStringLiteral("root"), password);
    // The restarted server may still be starting, so the login is retried until it opens; the old
    // password must work because dbconfig.ini did not change.
    QTRY_VERIFY_WITH_TIMEOUT(root.isOpen() || root.open(), 20000);
}

void TestSetup::secondRunIsRefusedAndChangesNothing()
{
    REQUIRE_PROVISIONED(*m_inst);
    const QByteArray dbconfig = FileBytes(inst(QStringLiteral("dbconfig.ini")));
    const QByteArray serverIni = FileBytes(inst(QStringLiteral("mysql/my.ini")));
    const QString password = m_inst->password();
    const qint64 oldServer = RunningServerPid(inst());

    ModalAnswer answer(ClickButton(MessageOk));
    m_window = std::make_unique<TMainFrm>();
    // Attached before show() so it sees every step from the first.
    StepRecorder steps(m_window.get());
    m_window->show();
    // Setup closes its window itself once the failure message is answered; 60 seconds cover the
    // whole poll at the test interval of one second.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 60000);

    // 15 refused attempts, then the message on the 16th tick; the sequence stopped at 75.
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QCOMPARE(answer.message(), FailureMessage);
    // Only the first three progress values appear: the run never got past the server step.
    QCOMPARE(steps.progress, (QList<int>{30, 50, 75}));
    QCOMPARE(steps.levels,
             (QStringList{QStringLiteral("..."), QStringLiteral("شروع نصب..."),
                          QStringLiteral("پیکربندی تنظیمات اولیه..."), QStringLiteral("راه اندازی پایگاه داده...")}));
    QCOMPARE(m_window->PollCount, 16);
    QVERIFY(!m_window->ServerConnected);
    QCOMPARE(m_window->ProgressBar1->value(), 75);

    // The old server was stopped and a new one started with the same settings; the first run's
    // password still holds.
    const qint64 newServer = RunningServerPid(inst());
    QVERIFY(ProcessRunning(newServer));
    QVERIFY(newServer != oldServer);
    // The server's settings file is byte for byte the same.
    QCOMPARE(FileBytes(inst(QStringLiteral("mysql/my.ini"))), serverIni);
    QCOMPARE(FileBytes(inst(QStringLiteral("dbconfig.ini"))), dbconfig);
    QSqlDatabase root = login(QStringLiteral("tst-second"), QStringLiteral("root"), password);
    QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
    QSqlDatabase client = login(QStringLiteral("tst-second-client"), QStringLiteral("client"), password);
    QVERIFY2(client.isOpen(), qPrintable(client.lastError().text()));
}

void TestSetup::runWithTheShippedPasswordGoesThroughEveryStep()
{
    // The installation's settings name the present administrator password as the shipped one: Setup
    // then connects, gives the accounts a new password, writes dbconfig.ini again and runs the table
    // script over the existing database, which keeps its rows. The template names the host
    // "localhost", which here too means the installation's server on the loopback address.
    REQUIRE_PROVISIONED(*m_inst);
    const QString dbconfigTemplate = inst(QStringLiteral("source/generate/dbconfig.ini"));
    const QString settings = inst(QStringLiteral("source/generate/setup.ini"));
    const QByteArray templateBefore = FileBytes(dbconfigTemplate);
    const QByteArray settingsBefore = FileBytes(settings);
    // The guard restores both files whenever the function returns, also after a failed check, so
    // later functions see the installation's own settings.
    const auto restore = qScopeGuard([&] {
        WriteBytes(dbconfigTemplate, templateBefore);
        WriteBytes(settings, settingsBefore);
    });
    QVERIFY(
        WriteIniValue(dbconfigTemplate, QStringLiteral("Config"), QStringLiteral("host"), QStringLiteral("localhost")));
    const QString oldPassword = m_inst->password();
    // Setup takes the envelope's password as the shipped one, so it now logs in with the current
    // password.
    QVERIFY(WriteIniValue(settings, QStringLiteral("Setup"), QStringLiteral("InitialPasswordEnvelope"),
                          EncryptConfigPassword(oldPassword, ConfigPassphrase())));
    // A value the table script would not write; finding it afterwards shows the existing row was
    // kept.
    const QString keptDigest = QStringLiteral("0123456789abcdef0123456789abcdef");
    {
        // Opened in a block of its own, so the query and this handle are gone before Setup runs.
        QSqlDatabase root = login(QStringLiteral("tst-before-rerun"), QStringLiteral("root"), oldPassword);
        QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
        QSqlQuery query(root);
        QVERIFY(query.exec(QStringLiteral("UPDATE `darvak`.`admin` SET `admin_value`='%1' WHERE `admin_key`='password'")
                               .arg(keptDigest)));
    }

    m_window = std::make_unique<TMainFrm>();
    StepRecorder steps(m_window.get());
    m_window->show();
    // Waits for Setup to close its window on success, or stops at the first dialog nobody
    // answered.
    const QString unexpected = waitUntilClosed(*m_window, 60000);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    QVERIFY(!m_window->isVisible());

    // The full run goes through all seven progress values; some steps share one level text, so
    // there are fewer texts than values.
    QCOMPARE(steps.progress, (QList<int>{30, 50, 75, 140, 160, 180, 200}));
    QCOMPARE(steps.levels,
             (QStringList{QStringLiteral("..."), QStringLiteral("شروع نصب..."),
                          QStringLiteral("پیکربندی تنظیمات اولیه..."), QStringLiteral("راه اندازی پایگاه داده..."),
                          QStringLiteral("پیکربندی اتصال نرم افزار به پایگاه داده..."),
                          QStringLiteral("عملیات با موفقیت پایان یافت.")}));
    QVERIFY(m_window->ServerConnected);
    // Setup reached the server within its 15 attempts.
    QVERIFY(m_window->PollCount >= 1 && m_window->PollCount <= 15);

    QVERIFY(ReadDbConfig());
    QCOMPARE(DbHost, QStringLiteral("localhost"));
    // NewDbPassword holds the password Setup generated, and dbconfig.ini now holds the same.
    QCOMPARE(DbPassword, m_window->NewDbPassword);
    QVERIFY(DbPassword != oldPassword);
    QCOMPARE(fileMode(inst(QStringLiteral("dbconfig.ini"))), 0600);
    for (const QString &user : {QStringLiteral("root"), QStringLiteral("client")}) {
        QSqlDatabase fresh = login(QStringLiteral("tst-new-") + user, user, DbPassword);
        QVERIFY2(fresh.isOpen(), qPrintable(user + QStringLiteral(": ") + fresh.lastError().text()));
        QSqlDatabase old = login(QStringLiteral("tst-old-") + user, user, oldPassword);
        QVERIFY2(!old.isOpen(), qPrintable(user + QStringLiteral(" still takes the old password")));
    }
    // Reuses the root connection the loop opened with the new password.
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("tst-new-root")));
    QVERIFY(query.exec(QStringLiteral("SELECT `admin_value` FROM `darvak`.`admin` WHERE `admin_key`='password'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), keptDigest);
}

void TestSetup::closingAfterThePasswordsChangedCompletesTheDatabase()
{
    // Once the new password is in place, closing the window no longer stops the sequence halfway: the
    // database and its tables are made at once, so that no second run is needed (it would be refused).
    REQUIRE_PROVISIONED(*m_inst);
    const QString settings = inst(QStringLiteral("source/generate/setup.ini"));
    const QByteArray settingsBefore = FileBytes(settings);
    const auto restore = qScopeGuard([&] { WriteBytes(settings, settingsBefore); });
    const QString oldPassword = m_inst->password();
    QVERIFY(WriteIniValue(settings, QStringLiteral("Setup"), QStringLiteral("InitialPasswordEnvelope"),
                          EncryptConfigPassword(oldPassword, ConfigPassphrase())));
    {
        QSqlDatabase root = login(QStringLiteral("tst-drop"), QStringLiteral("root"), oldPassword);
        QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
        QSqlQuery query(root);
        // Without the database, Setup has to make it and its tables again.
        QVERIFY(query.exec(QStringLiteral("DROP DATABASE `darvak`")));
    }

    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    // Close is sent once the progress bar shows 160.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->ProgressBar1->value() == 160, 60000);
    m_window->close();
    // Right after close() returns the bar reads 200: the remaining steps ran during the close
    // itself.
    QCOMPARE(m_window->ProgressBar1->value(), 200);

    // password() reads dbconfig.ini again, so this shows the new password was written there.
    const QString password = m_inst->password();
    QCOMPARE(password, m_window->NewDbPassword);
    QSqlDatabase root = login(QStringLiteral("tst-after"), QStringLiteral("root"), password);
    QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
    QSqlQuery query(root);
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'darvak'")));
    QVERIFY(query.next());
    // The five tables were made again in the dropped database.
    QCOMPARE(query.value(0).toInt(), 5);
}

void TestSetup::failedPasswordChangeKeepsTheOldPassword_data()
{
    QTest::addColumn<bool>("statementRefused");
    QTest::addColumn<QString>("shownError");
    // Setup logs in as an account that may change root's password but grant nothing: the first
    // statement goes through, the second is refused.
    QTest::newRow("a statement is refused") << true << QStringLiteral("Access denied");
    // A folder stands where dbconfig.ini is to be written.
    QTest::newRow("dbconfig.ini cannot be written") << false << QStringLiteral("dbconfig.ini");
}

void TestSetup::failedPasswordChangeKeepsTheOldPassword()
{
    // A failure while the passwords change never leaves a server whose password nobody knows: the
    // accounts keep their logins and dbconfig.ini stays as it was.
    QFETCH(bool, statementRefused);
    QFETCH(QString, shownError);
    REQUIRE_PROVISIONED(*m_inst);
    const QString password = m_inst->password();
    const QString dbconfig = inst(QStringLiteral("dbconfig.ini"));
    const QString dbconfigTemplate = inst(QStringLiteral("source/generate/dbconfig.ini"));
    const QString settings = inst(QStringLiteral("source/generate/setup.ini"));
    const QByteArray dbconfigBefore = FileBytes(dbconfig);
    const QByteArray templateBefore = FileBytes(dbconfigTemplate);
    const QByteArray settingsBefore = FileBytes(settings);
    // The password of the account made in the refused-statement row only.
    const QString limitedPassword = QStringLiteral("limited-Pw-1");

    QSqlDatabase root = login(QStringLiteral("tst-root-before"), QStringLiteral("root"), password);
    QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
    QSqlQuery admin(root);
    // Declared after admin, so it runs first when the function ends, while root's connection still
    // exists to drop the limited account; it undoes the changes of both rows whether or not they
    // were made.
    const auto restore = qScopeGuard([&] {
        if (QFileInfo(dbconfig).isDir())
            QDir(dbconfig).removeRecursively();
        WriteBytes(dbconfig, dbconfigBefore);
        // Written back with owner-only permissions, like Setup's own file.
        QFile::setPermissions(dbconfig, QFile::ReadOwner | QFile::WriteOwner);
        WriteBytes(dbconfigTemplate, templateBefore);
        WriteBytes(settings, settingsBefore);
        admin.exec(QStringLiteral("DROP USER IF EXISTS 'limited'@'%'"));
    });

    QString setupUser = QStringLiteral("root");
    QString setupPassword = password;
    if (statementRefused) {
        // The limited account may change the tables of mysql and create users, but holds no GRANT
        // OPTION.
        for (const QString &statement :
             {QStringLiteral("CREATE USER 'limited'@'%' IDENTIFIED BY '%1'").arg(limitedPassword),
              QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON `mysql`.* TO 'limited'@'%'"),
              QStringLiteral("GRANT CREATE USER ON *.* TO 'limited'@'%'")})
            QVERIFY2(admin.exec(statement), qPrintable(admin.lastError().text()));
        setupUser = QStringLiteral("limited");
        setupPassword = limitedPassword;
    } else {
        // A folder at the path of dbconfig.ini makes Setup's write of that file fail.
        QVERIFY(QFile::remove(dbconfig));
        QVERIFY(QDir().mkpath(dbconfig));
    }
    // Taken after the limited account was made, so both snapshots contain it.
    const QStringList loginsAtStart = storedLogins(root);
    // The template names the account Setup logs in as; the envelope supplies that account's
    // password.
    QVERIFY(WriteIniValue(dbconfigTemplate, QStringLiteral("Config"), QStringLiteral("username"), setupUser));
    QVERIFY(WriteIniValue(settings, QStringLiteral("Setup"), QStringLiteral("InitialPasswordEnvelope"),
                          EncryptConfigPassword(setupPassword, ConfigPassphrase())));

    ModalAnswer answer(ClickTheReportButton());
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(answer.seenDialog(), 60000);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY2(answer.message().contains(shownError), qPrintable(answer.message()));
    QVERIFY2(answer.message().contains(QStringLiteral("رمزهای پایگاه داده تغییری نکرد.")),
             qPrintable(answer.message()));
    QVERIFY(m_window->ServerConnected);
    QVERIFY(m_window->isVisible());
    // 140 is the step the run stopped at, after it had connected to the server.
    QCOMPARE(m_window->ProgressBar1->value(), 140);

    // Every account logs in as before, the new password nowhere, and the old dbconfig.ini stays.
    QSqlDatabase check = login(QStringLiteral("tst-root-after"), QStringLiteral("root"), password);
    QVERIFY2(check.isOpen(), qPrintable(check.lastError().text()));
    QCOMPARE(storedLogins(check), loginsAtStart);
    QSqlDatabase client = login(QStringLiteral("tst-client-after"), QStringLiteral("client"), password);
    QVERIFY2(client.isOpen(), qPrintable(client.lastError().text()));
    // NewDbPassword was generated but must not have reached any account.
    QSqlDatabase fresh = login(QStringLiteral("tst-root-new"), QStringLiteral("root"), m_window->NewDbPassword);
    QVERIFY(!fresh.isOpen());
    if (statementRefused)
        QCOMPARE(FileBytes(dbconfig), dbconfigBefore);
    else
        QVERIFY(QFileInfo(dbconfig).isDir());
    // '?*' needs at least one character after "dbconfig.ini", so the file itself is not matched
    // but any sibling such as "dbconfig.ini.tmp" is, hidden ones included.
    const QStringList leftovers =
        QDir(inst()).entryList({QStringLiteral("dbconfig.ini?*")}, QDir::AllEntries | QDir::Hidden);
    QCOMPARE(leftovers, QStringList());
}

void TestSetup::missingDbConfigBesideADatabaseSaysHowToRecover()
{
    // Without dbconfig.ini the database's password is lost to Setup: it says so as soon as the server
    // refuses the shipped password, and how to recover, instead of polling for 80 seconds.
    REQUIRE_PROVISIONED(*m_inst);
    const QString password = m_inst->password();
    const QString dbconfig = inst(QStringLiteral("dbconfig.ini"));
    const QByteArray dbconfigBefore = FileBytes(dbconfig);
    // Without the file Setup cannot know the provisioned server's password; the guard puts the
    // file back with owner-only permissions.
    QVERIFY(QFile::remove(dbconfig));
    const auto restore = qScopeGuard([&] {
        WriteBytes(dbconfig, dbconfigBefore);
        QFile::setPermissions(dbconfig, QFile::ReadOwner | QFile::WriteOwner);
    });

    ModalAnswer answer(ClickButton(MessageOk));
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 60000);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    // UnknownPasswordMessage() gives the full expected text.
    QCOMPARE(answer.message(), UnknownPasswordMessage());
    QVERIFY(answer.message().contains(QStringLiteral("ZelvanMyAdminForm")));
    // At most 10 ticks, below the 15 attempts of a full poll, shows the refusal was reported
    // early.
    QVERIFY2(m_window->PollCount <= 10, qPrintable(QString::number(m_window->PollCount)));
    QVERIFY(!m_window->ServerConnected);

    // Setup did not write a new dbconfig.ini.
    QVERIFY(!QFile::exists(dbconfig));
    QSqlDatabase root = login(QStringLiteral("tst-root-kept"), QStringLiteral("root"), password);
    // The server still takes the password it had.
    QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
}

void TestSetup::serverScriptsStartAndStop()
{
    REQUIRE_PROVISIONED(*m_inst);
    const QString password = m_inst->password();
    const qint64 first = RunningServerPid(inst());

    // Stop: the script returns once the process itself has ended, not only its pid file.
    ProgramRun run = m_inst->runScript(QStringLiteral("MySQLStop.sh"));
    QVERIFY2(run.succeeded(), qPrintable(run.output));
    QVERIFY(run.output.contains(QStringLiteral("پایگاه داده خاموش شد.")));
    // The old process is gone, not only its pid file.
    QVERIFY(!ProcessRunning(first));
    QCOMPARE(RunningServerPid(inst()), 0);

    // A second stop with nothing running still succeeds, with a message saying so.
    run = m_inst->runScript(QStringLiteral("MySQLStop.sh"));
    QVERIFY2(run.succeeded(), qPrintable(run.output));
    QVERIFY(run.output.contains(QStringLiteral("پایگاه داده در حال اجرا نیست.")));

    // Start: the server answers when the script returns.
    run = m_inst->runScript(QStringLiteral("MySQLStart.sh"));
    QVERIFY2(run.succeeded(), qPrintable(run.output));
    QVERIFY(run.output.contains(QStringLiteral("پایگاه داده راه اندازی شد.")));
    const qint64 second = RunningServerPid(inst());
    QVERIFY(ProcessRunning(second));
    // The login works as soon as the script has returned.
    QVERIFY(login(QStringLiteral("tst-started"), QStringLiteral("root"), password).isOpen());

    // Starting a running server succeeds and leaves the same process running.
    run = m_inst->runScript(QStringLiteral("MySQLStart.sh"));
    QVERIFY2(run.succeeded(), qPrintable(run.output));
    QVERIFY(run.output.contains(QStringLiteral("پایگاه داده از قبل در حال اجراست.")));
    QCOMPARE(RunningServerPid(inst()), second);

    // Restart: the old server has ended before the new one starts.
    run = m_inst->runScript(QStringLiteral("MySQLRestart.sh"));
    QVERIFY2(run.succeeded(), qPrintable(run.output));
    const qint64 third = RunningServerPid(inst());
    QVERIFY(ProcessRunning(third));
    QVERIFY(third != second);
    // The old pid is gone and the new one differs, so the restart stopped the first server
    // completely.
    QVERIFY(!ProcessRunning(second));
    QVERIFY(login(QStringLiteral("tst-restarted"), QStringLiteral("root"), password).isOpen());
}

void TestSetup::startReportsATakenPortAtOnce()
{
    REQUIRE_PROVISIONED(*m_inst);
    // The server is stopped so that PortHolder can take its port.
    QVERIFY(m_inst->runScript(QStringLiteral("MySQLStop.sh")).succeeded());
    // The server is started again however the function ends; after the successful start below,
    // this start finds it already running.
    const auto restart = qScopeGuard([this] { m_inst->runScript(QStringLiteral("MySQLStart.sh")); });

    PortHolder other(m_inst->port());
    QVERIFY(other.listening());
    const ProgramRun run = m_inst->runScript(QStringLiteral("MySQLStart.sh"));
    QVERIFY(run.finished);
    QVERIFY(run.exitCode != 0);
    // The failure is reported within 15 seconds.
    QVERIFY2(run.elapsedMs < 15000, qPrintable(QString::number(run.elapsedMs)));
    QVERIFY2(run.output.contains(QStringLiteral("راه اندازی پایگاه داده انجام نشد")), qPrintable(run.output));
    // The end of the server's error log says why.
    QVERIFY2(run.output.contains(QStringLiteral("Address already in use")), qPrintable(run.output));
    // No server was left running, and no pid file names one.
    QCOMPARE(RunningServerPid(inst()), 0);

    // With the port freed, a start succeeds again.
    other.release();
    const ProgramRun again = m_inst->runScript(QStringLiteral("MySQLStart.sh"));
    QVERIFY2(again.succeeded(), qPrintable(again.output));
}

void TestSetup::scriptsPassOverAStalePidFile_data()
{
    QTest::addColumn<bool>("killServer");
    // The pid file names a process that is not the server (here the test itself).
    QTest::newRow("pid of another process") << false;
    // The server was killed and left its pid file behind.
    QTest::newRow("killed server") << true;
}

void TestSetup::scriptsPassOverAStalePidFile()
{
    QFETCH(bool, killServer);
    REQUIRE_PROVISIONED(*m_inst);
    const QString pidFile = inst(ServerFiles::PidFile);
    if (killServer) {
        const qint64 pid = RunningServerPid(inst());
        // SIGKILL gives the server no chance to remove its pid file, which the next check
        // confirms.
        QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessRunning(pid), 10000);
        QVERIFY(QFile::exists(pidFile));
    } else {
        QVERIFY(m_inst->runScript(QStringLiteral("MySQLStop.sh")).succeeded());
        // The test's own pid is written into the stopped server's pid file, so the file names a
        // live process that is not the server.
        QVERIFY(WriteBytes(pidFile, QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    }

    // Stopping passes over the named process; starting replaces the pid file.
    ProgramRun run = m_inst->runScript(QStringLiteral("MySQLStop.sh"));
    QVERIFY2(run.succeeded(), qPrintable(run.output));
    // The stop script reports no server and leaves the named process, here the test itself,
    // running.
    QVERIFY(run.output.contains(QStringLiteral("پایگاه داده در حال اجرا نیست.")));
    run = m_inst->runScript(QStringLiteral("MySQLStart.sh"));
    QVERIFY2(run.succeeded(), qPrintable(run.output));
    const qint64 server = RunningServerPid(inst());
    QVERIFY(ProcessRunning(server));
    // The new pid file names the new server, not the test.
    QVERIFY(server != QCoreApplication::applicationPid());
}

void TestSetup::stalePidFileNamesNoServer()
{
    // A pid file left behind may name an unrelated process by now: it must never be stopped.
    QTemporaryDir folder;
    const QString dir = folder.path() + QLatin1Char('/');
    // Only the mysql folder is made, to hold the pid file; there is no server at all.
    QVERIFY(QDir().mkpath(dir + QStringLiteral("mysql")));
    QVERIFY(WriteBytes(dir + ServerFiles::PidFile, QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    // The pid file names a live process, the test itself, yet it does not count as the server.
    QCOMPARE(RunningServerPid(dir), 0);
    // Stopping succeeds with nothing to stop, and the test process lives on to finish.
    QVERIFY(StopInstallationServer(dir, 1000));
}

void TestSetup::serviceUnitStartsTheInstallationServer()
{
    // A folder with a blank, a '%' and a '$', characters systemd treats specially in unit files.
    const QString dir = QStringLiteral("/opt/Dar vak 100%$x/");
    const QString unit = ServiceUnitText(dir);
    // In ExecStart systemd reads '%' as a specifier and '$' as a variable, so both are doubled;
    // each argument is quoted because of the blanks.
    QStringList expected{QStringLiteral("\"/opt/Dar vak 100%%$$x/mysql/bin/mysqld\""),
                         QStringLiteral("\"--defaults-file=/opt/Dar vak 100%%$$x/mysql/my.ini\"")};
    // Only when the test runs as root does the unit name the account the server runs as.
    if (::geteuid() == 0)
        expected << QStringLiteral("\"--user=%1\"").arg(ServerAccountFor(dir));
    QVERIFY2(unit.contains(QStringLiteral("\nExecStart=") + expected.join(QLatin1Char(' ')) + QLatin1Char('\n')),
             qPrintable(unit));
    QVERIFY(unit.contains(QStringLiteral("\nWantedBy=multi-user.target\n")));
    // The unit's first line is a comment with the folder as given, nothing doubled.
    QVERIFY(unit.startsWith(QStringLiteral("# Installation: /opt/Dar vak 100%$x/\n")));
}

void TestSetup::serviceCheckMatchesTheWholeFolder_data()
{
    QTest::addColumn<QString>("unitFolder");
    QTest::addColumn<QString>("scriptFolder");
    QTest::addColumn<bool>("matches");
    // The unit's folder ends with '/' and the scripts' folder does not; both spellings must match.
    QTest::newRow("same folder") << QStringLiteral("/srv/darvak/") << QStringLiteral("/srv/darvak") << true;
    // The check compares whole paths, so a folder that is only the tail or the head of the other's
    // path does not match.
    QTest::newRow("folder ends another one's path")
        << QStringLiteral("/x/darvak/") << QStringLiteral("/darvak") << false;
    QTest::newRow("folder begins another one's path")
        << QStringLiteral("/darvak2/") << QStringLiteral("/darvak") << false;
    QTest::newRow("blank and '#'") << QStringLiteral("/srv/my inst#1/") << QStringLiteral("/srv/my inst#1") << true;
}

void TestSetup::serviceCheckMatchesTheWholeFolder()
{
    // The scripts use the service only when its unit was written for their own folder.
    QFETCH(QString, unitFolder);
    QFETCH(QString, scriptFolder);
    QFETCH(bool, matches);
    QTemporaryDir dir;
    const QString unit = dir.filePath(QStringLiteral("darvak2db.service"));
    QVERIFY(WriteBytes(unit, ServiceUnitText(unitFolder).toUtf8()));
    // sh -c runs the text with $0 set to "sh", $1 the folder, $2 the shared script and $3 the unit
    // file; the script is sourced and its function's exit status becomes the result.
    const ProgramRun check =
        RunProgram(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("dir=\"$1\"; . \"$2\"; unit_names_this_installation \"$3\""),
                    QStringLiteral("sh"), scriptFolder,
                    QStringLiteral(DARVAK_SOURCE_DIR "/resources/server/server-common.sh"), unit},
                   10000);
    QVERIFY(check.finished);
    // Exit status 0 means the unit names this installation.
    QCOMPARE(check.exitCode == 0, matches);
}

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"

// The installation's server reads and writes files in its own files folder only, loads no file of the
// client, has the buffer pool sized from the machine's memory, and, installed by root where Debian's
// unprivileged account exists, runs as that account with the data folder its own, however it is
// started (by Setup or by the start script). The installation lies below a folder that only root may
// enter, in a path with a blank, a '#' and Persian letters.
void TestSetup::serverRunsConfined()
{
    REQUIRE_PROVISIONED(*m_inst);
    // Fills DbPassword from the installation's dbconfig.ini for the root login.
    QVERIFY(ReadDbConfig());
    QSqlDatabase root = login(QStringLiteral("tst-confined"), QStringLiteral("root"), DbPassword);
    QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
    QSqlQuery query(root);
    QVERIFY(query.exec(QStringLiteral("SELECT @@secure_file_priv, @@local_infile, @@innodb_buffer_pool_size")));
    QVERIFY(query.next());
    // secure_file_priv, the one folder the server reads and writes files in, is the installation's
    // files folder.
    QCOMPARE(QFileInfo(query.value(0).toString()).canonicalFilePath(),
             QFileInfo(inst(ServerFiles::FilesFolder)).canonicalFilePath());
    // local_infile 0: the server loads no file from the client.
    QCOMPARE(query.value(1).toInt(), 0);
    // BufferPoolSize gives megabytes with an 'M' suffix; chopped(1) drops the suffix and << 20
    // turns the number into bytes, so "256M" becomes 268435456.
    QCOMPARE(query.value(2).toLongLong(), BufferPoolSize(PhysicalMemoryBytes()).chopped(1).toLongLong() << 20);

    // The pid in the name keeps the path unique to this run.
    const QString outside =
        QDir::tempPath() + QStringLiteral("/dvk-outfile-%1").arg(QCoreApplication::applicationPid());
    // Writing outside the files folder is refused, and the file does not appear.
    QVERIFY(!query.exec(QStringLiteral("SELECT 1 INTO OUTFILE '%1'").arg(outside)));
    QVERIFY(!QFile::exists(outside));
    // LOAD_FILE gives NULL rather than failing when it may not read the file.
    QVERIFY(query.exec(QStringLiteral("SELECT LOAD_FILE('/etc/passwd')")));
    QVERIFY(query.next());
    QVERIFY(query.value(0).isNull());
    // Closed before the server is stopped and started again below.
    root.close();

    const passwd *account = ::getpwnam("mysql");
    // The dedicated account applies only when the test runs as root and a "mysql" account exists;
    // otherwise the server runs as the test's own user.
    const bool dedicated = ::geteuid() == 0 && account;
    const qint64 expectedUid = dedicated ? qint64(account->pw_uid) : qint64(::geteuid());
    // The first pass checks the server Setup started; the second stops it and starts it with the
    // script.
    for (const QString &startedBy : {QStringLiteral("Setup"), QStringLiteral("MySQLStart.sh")}) {
        if (startedBy == QLatin1String("MySQLStart.sh")) {
            const ProgramRun stop = m_inst->runScript(QStringLiteral("MySQLStop.sh"));
            QVERIFY2(stop.succeeded(), qPrintable(stop.output));
            const ProgramRun start = m_inst->runScript(QStringLiteral("MySQLStart.sh"));
            QVERIFY2(start.succeeded(), qPrintable(start.output));
        }
        const qint64 pid = RunningServerPid(inst());
        QVERIFY2(pid > 0, qPrintable(startedBy));
        QCOMPARE(processUid(pid), expectedUid);
    }
    if (dedicated) {
        // The data folder belongs to the server's account, while the settings file stays root's.
        QCOMPARE(QFileInfo(inst(ServerFiles::DataFolder)).ownerId(), uint(account->pw_uid));
        QCOMPARE(QFileInfo(inst(ServerFiles::Settings)).ownerId(), 0u);
        struct stat serverFolder {
        };
        QCOMPARE(::stat(QFile::encodeName(inst(QStringLiteral("mysql"))).constData(), &serverFolder), 0);
        // With no write permission for others, no other user can add files to the mysql folder,
        // and the sticky bit lets only a file's owner remove or rename it.
        QVERIFY(serverFolder.st_mode & S_ISVTX);
        QVERIFY(!(serverFolder.st_mode & S_IWOTH));
    }
}

void TestSetup::bufferPoolFollowsTheMemory_data()
{
    QTest::addColumn<qint64>("memory");
    QTest::addColumn<QString>("size");
    constexpr qint64 MB = 1024 * 1024;
    // Unknown memory (0) gets the 64M floor, as does 256 MB, whose eighth, 32 MB, lies below it.
    QTest::newRow("unknown: the floor") << qint64(0) << QStringLiteral("64M");
    QTest::newRow("256 MB: the floor") << 256 * MB << QStringLiteral("64M");
    QTest::newRow("2 GB: an eighth") << 2048 * MB << QStringLiteral("256M");
    // An eighth of 3000 MB is 375 MB, rounded down to a multiple of 32 MB: 352 MB, eleven steps.
    QTest::newRow("3 GB less a little: down to a step of 32 MB") << 3000 * MB << QStringLiteral("352M");
    // 8192 MB / 8 = 1024 MB, the cap; 65536 MB / 8 = 8192 MB is cut back to the same cap.
    QTest::newRow("8 GB: the cap") << 8192 * MB << QStringLiteral("1024M");
    QTest::newRow("64 GB: the cap") << 65536 * MB << QStringLiteral("1024M");
}

void TestSetup::bufferPoolFollowsTheMemory()
{
    QFETCH(qint64, memory);
    QFETCH(QString, size);
    QCOMPARE(BufferPoolSize(memory), size);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("my.ini"));
    const QByteArray templateText = FileBytes(QStringLiteral(DARVAK_SOURCE_DIR "/resources/source/generate/my.ini"));
    // The size given here is placed in the settings too; my_print_defaults below shows how the
    // server reads it.
    QVERIFY(WriteBytes(settings, FillServerSettings(templateText, QStringLiteral("3406"), QStringLiteral("/srv/d/"),
                                                    BufferPoolSize(memory))));
    const ProgramRun read =
        RunProgram(QStringLiteral("my_print_defaults"),
                   {QStringLiteral("--defaults-file=") + settings, QStringLiteral("mysqld")}, 10000);
    QVERIFY2(read.succeeded(), qPrintable(read.output));
    const QStringList options = read.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(options.contains(QStringLiteral("--innodb_buffer_pool_size=") + size), qPrintable(read.output));
}

// Setup writes the server's settings where there are none and keeps a file that is there.
void TestSetup::existingServerSettingsAreKept()
{
    QTemporaryDir dir;
    const QString installDir = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(installDir + QStringLiteral("source/generate")));
    // Only the template is copied, so the first call finds no settings file to keep.
    QVERIFY(QFile::copy(QStringLiteral(DARVAK_SOURCE_DIR "/resources/source/generate/my.ini"),
                        installDir + SetupFiles::ServerIniTemplate));
    WriteServerSettings(installDir, QStringLiteral("3406"));
    const QByteArray written = FileBytes(installDir + ServerFiles::Settings);
    QVERIFY(written.contains("innodb_buffer_pool_size=" + BufferPoolSize(PhysicalMemoryBytes()).toLatin1() + '\n'));
    QVERIFY(written.contains("port=3406\n"));

    // A line added by hand marks the file as edited since Setup wrote it.
    const QByteArray byHand = written + "max_connections=20\n";
    QVERIFY(WriteBytes(installDir + ServerFiles::Settings, byHand));
    // A second call with another port leaves the file byte for byte as it was, its port included.
    WriteServerSettings(installDir, QStringLiteral("3407"));
    QCOMPARE(FileBytes(installDir + ServerFiles::Settings), byHand);
}
