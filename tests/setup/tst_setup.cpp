#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "setup/ui/MainForm.h"
#include "setup/core/ServerControl.h"
#include "setup/core/SetupSettings.h"
#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/dbconfig.h"
#include "tests/support/dialogdriver.h"
#include "foundation/core/inifile.h"

namespace
{

const QString FailureMessage = QStringLiteral("پایگاه داده بدرستی اجرا نمی شود.");
const QString PollIntervalMs = QStringLiteral("300");

// The build folder: the nearest folder above the test executable that holds CMakeCache.txt.
QString buildFolder()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.absolutePath();
    } while (dir.cdUp());
    return QString();
}

// A loopback port that nothing listens on at the moment.
int freeLoopbackPort()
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

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool processAlive(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) &&
           !fileBytes(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
}

// The steps a Setup window shows: every progress value it takes and every text of its level line, in
// order. The progress bar reports each value; the level line holds each text for at least the half
// second of its pause, so sampling it often enough sees every one.
class StepRecorder : public QObject
{
public:
    explicit StepRecorder(TMainFrm *window) : m_window(window)
    {
        connect(window->ProgressBar1, &QProgressBar::valueChanged, this, [this](int value) { progress << value; });
        connect(&m_sampler, &QTimer::timeout, this, &StepRecorder::sampleLevel);
        m_sampler.start(10);
        sampleLevel();
    }

    QList<int> progress;
    QStringList levels;

private:
    void sampleLevel()
    {
        const QString text = m_window->levelLbl->text();
        if (levels.isEmpty() || levels.last() != text)
            levels << text;
    }

    TMainFrm *m_window;
    QTimer m_sampler;
};

// Closes every modal dialog that turns up while it lives and keeps its message, so that a run that
// goes wrong fails the test with that message instead of waiting for an answer that never comes.
class UnexpectedDialogs : public QObject
{
public:
    UnexpectedDialogs()
    {
        connect(&m_watch, &QTimer::timeout, this, [this] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                messages << DialogDriver::dialogMessage(dialog);
                dialog->close();
            }
        });
        m_watch.start(100);
    }

    QStringList messages;

private:
    QTimer m_watch;
};

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowAtStart();
    void installationLayout();
    void setupProvisionsTheServer();
    void closingWhileTheServerStartsChangesNothing();
    void secondRunIsRefusedAndChangesNothing();
    void runWithTheShippedPasswordGoesThroughEveryStep();
    void missingTemplateEndsTheProgram();
    void badPortStopsAtTheStep();
    void settingsFile();
    void stalePidFileNamesNoServer();
    void serviceUnitStartsTheInstallationServer();

private:
    QString inst(const QString &relative = QString()) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QSqlDatabase login(const QString &name, const QString &user, const QString &password);
    void stopServer();

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/dvk-inst-XXXXXX")};
    int m_port = 0;
    std::unique_ptr<TMainFrm> m_window;
};

void TestSetup::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_dir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        QSKIP("the MariaDB server is not installed");

    const QString build = buildFolder();
    QVERIFY2(!build.isEmpty(), "no build folder above the test executable");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), build, QStringLiteral("--prefix"), inst()});
    QVERIFY(install.waitForFinished(300000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());

    m_port = freeLoopbackPort();
    QVERIFY(m_port > 0);
    QVERIFY(WriteIniValue(inst(QStringLiteral("source/generate/dbconfig.ini")), QStringLiteral("Config"),
                          QStringLiteral("port"), QString::number(m_port)));
    const QString settings = inst(QStringLiteral("source/generate/setup.ini"));
    QVERIFY(WriteIniValue(settings, QStringLiteral("Setup"), QStringLiteral("PollIntervalMs"), PollIntervalMs));
    // Never a system service from a test.
    QVERIFY(
        WriteIniValue(settings, QStringLiteral("Setup"), QStringLiteral("InstallService"), QStringLiteral("false")));
}

void TestSetup::cleanupTestCase()
{
    m_window.reset();
    stopServer();
    SetAppDir(QString());
}

void TestSetup::init()
{
    SetAppDir(inst());
}

void TestSetup::cleanup()
{
    m_window.reset();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (name.startsWith(QLatin1String("tst-")))
            QSqlDatabase::removeDatabase(name);
    }
}

void TestSetup::stopServer()
{
    if (!m_dir.isValid())
        return;
    if (StopInstallationServer(inst(), 30000))
        return;
    const qint64 pid = RunningServerPid(inst());
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

QSqlDatabase TestSetup::login(const QString &name, const QString &user, const QString &password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(m_port);
    db.setUserName(user);
    db.setPassword(password);
    db.open();
    return db;
}

void TestSetup::windowAtStart()
{
    TMainFrm window;
    QCOMPARE(window.windowTitle(), QStringLiteral("پیکربندی"));
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(window.size(), QSize(337, 65));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.ProgressBar1->minimum(), 0);
    QCOMPARE(window.ProgressBar1->maximum(), 200);
    QCOMPARE(window.ProgressBar1->value(), 0);
    QCOMPARE(window.ProgressBar1->height(), 29);
    QCOMPARE(window.levelLbl->text(), QStringLiteral("..."));
    QCOMPARE(window.findRunningTimer->interval(), 5000);
    QVERIFY(!window.findRunningTimer->isActive());
    QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

void TestSetup::installationLayout()
{
    for (const QString &program : {QStringLiteral("Setup"), QStringLiteral("MySQLStart.sh"),
                                   QStringLiteral("MySQLStop.sh"), QStringLiteral("MySQLRestart.sh")})
        QVERIFY2(QFileInfo(inst(program)).isExecutable(), qPrintable(program));
    for (const QString &file : {QStringLiteral("source/tables.sql"), QStringLiteral("source/generate/my.ini"),
                                QStringLiteral("source/generate/dbconfig.ini")})
        QVERIFY2(QFileInfo(inst(file)).isFile(), qPrintable(file));
    for (const QString &tool :
         {QStringLiteral("mysqld"), QStringLiteral("mysql"), QStringLiteral("mysql_install_db")}) {
        const QFileInfo link(inst(QStringLiteral("mysql/bin/") + tool));
        QVERIFY2(link.isSymLink() && link.isExecutable(), qPrintable(tool));
    }
    // Setup makes these; an installation laid out again keeps them.
    QVERIFY(!QFile::exists(inst(QStringLiteral("dbconfig.ini"))));
    QVERIFY(!QFile::exists(inst(QStringLiteral("mysql/my.ini"))));
}

void TestSetup::setupProvisionsTheServer()
{
    // The real program, as the user starts it.
    QProcess setup;
    setup.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    setup.setProcessEnvironment(environment);
    setup.start(inst(QStringLiteral("Setup")), {});
    if (!setup.waitForFinished(120000)) {
        setup.kill();
        setup.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("Setup did not end (an error box?): ") + QString::fromUtf8(setup.readAll())));
    }
    QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
    QCOMPARE(setup.exitCode(), 0);

    // The server's settings: the template with the port and the folder filled in.
    const QString expectedIni = QString::fromUtf8(fileBytes(inst(QStringLiteral("source/generate/my.ini"))))
                                    .replace(QStringLiteral("[*PORT*]"), QString::number(m_port))
                                    .replace(QStringLiteral("[*SETUPDIR*]"), inst());
    QCOMPARE(QString::fromUtf8(fileBytes(inst(QStringLiteral("mysql/my.ini")))), expectedIni);

    // dbconfig.ini opens with the programs' reader and its password logs in as root and as client.
    QVERIFY(ReadDbConfig());
    QCOMPARE(DbHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(DbPort, QString::number(m_port));
    QCOMPARE(DbUser, QStringLiteral("root"));
    QCOMPARE(DbName, QStringLiteral("darvak"));
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-zA-Z]{16}$")).match(DbPassword).hasMatch(),
             qPrintable(DbPassword));
    QSqlDatabase root = login(QStringLiteral("tst-root"), QStringLiteral("root"), DbPassword);
    QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
    QSqlDatabase client = login(QStringLiteral("tst-client"), QStringLiteral("client"), DbPassword);
    QVERIFY2(client.isOpen(), qPrintable(client.lastError().text()));

    // The server runs from the installation, on loopback only.
    QSqlQuery query(root);
    QVERIFY(query.exec(QStringLiteral("SELECT @@bind_address, @@datadir, @@port, @@skip_networking")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(QFileInfo(query.value(1).toString()).canonicalFilePath(),
             QFileInfo(inst(QStringLiteral("mysql/data"))).canonicalFilePath());
    QCOMPARE(query.value(2).toInt(), m_port);
    QCOMPARE(query.value(3).toInt(), 0);
    const qint64 pid = RunningServerPid(inst());
    QVERIFY(processAlive(pid));

    // No account takes an empty password: every account that is not locked has a password, and the
    // root accounts all have the new one.
    QVERIFY(query.exec(
        QStringLiteral("SELECT `User`, `Host`, JSON_VALUE(`Priv`, '$.authentication_string'), "
                       "IFNULL(JSON_EXTRACT(`Priv`, '$.account_locked'), 'false') FROM `mysql`.`global_priv`")));
    QString rootHash;
    QStringList rootHashes;
    QStringList users;
    while (query.next()) {
        const QString account = query.value(0).toString() + QLatin1Char('@') + query.value(1).toString();
        if (query.value(3).toString() == QLatin1String("true"))
            continue;
        QVERIFY2(!query.value(2).toString().isEmpty(), qPrintable(account + QStringLiteral(" has no password")));
        if (query.value(0).toString() == QLatin1String("root"))
            rootHashes << query.value(2).toString();
        users << query.value(0).toString();
    }
    QVERIFY(rootHashes.size() >= 2);
    QCOMPARE(QSet<QString>(rootHashes.begin(), rootHashes.end()).size(), 1);
    QVERIFY(users.contains(QStringLiteral("client")));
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
    QCOMPARE(tables, QStringList({QStringLiteral("admin"), QStringLiteral("info-image"), QStringLiteral("information"),
                                  QStringLiteral("injector"), QStringLiteral("technical")}));
    QVERIFY(query.exec(QStringLiteral("SELECT `admin_key`, `admin_value` FROM `darvak`.`admin` ORDER BY `admin_key`")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("appTitle"));
    // The Persian text went through the client in utf8mb4.
    QVERIFY(query.value(1).toString().contains(QStringLiteral("کارگاه")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("password"));
    QVERIFY(!query.next());
}

void TestSetup::closingWhileTheServerStartsChangesNothing()
{
    const QByteArray dbconfig = fileBytes(inst(QStringLiteral("dbconfig.ini")));
    QVERIFY(!dbconfig.isEmpty());
    QVERIFY(ReadDbConfig());
    const QString password = DbPassword;
    const qint64 oldServer = RunningServerPid(inst());

    UnexpectedDialogs dialogs;
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->WorkerRunning(), 20000);
    m_window->close();
    QVERIFY(!m_window->findRunningTimer->isActive());
    // The commands already started run to their end: the server is stopped and started again.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->WorkerRunning(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(processAlive(RunningServerPid(inst())), 30000);
    QVERIFY(RunningServerPid(inst()) != oldServer);
    QTest::qWait(3 * PollIntervalMs.toInt());
    QVERIFY(!m_window->findRunningTimer->isActive());
    QCOMPARE(m_window->PollCount, 0);
    QCOMPARE(dialogs.messages, QStringList());

    QCOMPARE(fileBytes(inst(QStringLiteral("dbconfig.ini"))), dbconfig);
    QSqlDatabase root = login(QStringLiteral("tst-after-close"), QStringLiteral("root"), password);
    QTRY_VERIFY_WITH_TIMEOUT(root.isOpen() || root.open(), 20000);
}

void TestSetup::secondRunIsRefusedAndChangesNothing()
{
    const QByteArray dbconfig = fileBytes(inst(QStringLiteral("dbconfig.ini")));
    const QByteArray serverIni = fileBytes(inst(QStringLiteral("mysql/my.ini")));
    QVERIFY(ReadDbConfig());
    const QString password = DbPassword;
    const qint64 oldServer = RunningServerPid(inst());
    QVERIFY(processAlive(oldServer));

    QString message;
    DialogDriver::onNextModal(
        [&message](QWidget *dialog) {
            message = DialogDriver::dialogMessage(dialog);
            DialogDriver::clickButton(dialog, QStringLiteral("قبول"));
        },
        120000);
    m_window = std::make_unique<TMainFrm>();
    StepRecorder steps(m_window.get());
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 120000);

    // 15 refused attempts, then the message on the 16th tick; the sequence stopped at 75.
    QCOMPARE(message, FailureMessage);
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
    QVERIFY(processAlive(newServer));
    QVERIFY(newServer != oldServer);
    QCOMPARE(fileBytes(inst(QStringLiteral("mysql/my.ini"))), serverIni);
    QCOMPARE(fileBytes(inst(QStringLiteral("dbconfig.ini"))), dbconfig);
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
    const QString dbconfigTemplate = inst(QStringLiteral("source/generate/dbconfig.ini"));
    QVERIFY(
        WriteIniValue(dbconfigTemplate, QStringLiteral("Config"), QStringLiteral("host"), QStringLiteral("localhost")));
    QVERIFY(ReadDbConfig());
    const QString oldPassword = DbPassword;
    const QString settings = inst(QStringLiteral("source/generate/setup.ini"));
    QVERIFY(WriteIniValue(settings, QStringLiteral("Setup"), QStringLiteral("InitialPasswordEnvelope"),
                          EncryptConfigPassword(oldPassword, ConfigPassphrase())));
    const QString keptDigest = QStringLiteral("0123456789abcdef0123456789abcdef");
    {
        QSqlDatabase root = login(QStringLiteral("tst-before-rerun"), QStringLiteral("root"), oldPassword);
        QVERIFY2(root.isOpen(), qPrintable(root.lastError().text()));
        QSqlQuery query(root);
        QVERIFY(query.exec(QStringLiteral("UPDATE `darvak`.`admin` SET `admin_value`='%1' WHERE `admin_key`='password'")
                               .arg(keptDigest)));
    }

    UnexpectedDialogs dialogs;
    m_window = std::make_unique<TMainFrm>();
    StepRecorder steps(m_window.get());
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 120000);
    QVERIFY(WriteIniValue(settings, QStringLiteral("Setup"), QStringLiteral("InitialPasswordEnvelope"), QString()));
    QVERIFY(
        WriteIniValue(dbconfigTemplate, QStringLiteral("Config"), QStringLiteral("host"), QStringLiteral("127.0.0.1")));
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QLatin1Char('\n'))));

    QCOMPARE(steps.progress, (QList<int>{30, 50, 75, 140, 160, 180, 200}));
    QCOMPARE(steps.levels,
             (QStringList{QStringLiteral("..."), QStringLiteral("شروع نصب..."),
                          QStringLiteral("پیکربندی تنظیمات اولیه..."), QStringLiteral("راه اندازی پایگاه داده..."),
                          QStringLiteral("پیکربندی اتصال نرم افزار به پایگاه داده..."),
                          QStringLiteral("عملیات با موفقیت پایان یافت.")}));
    QVERIFY(m_window->ServerConnected);
    QVERIFY(m_window->PollCount >= 1 && m_window->PollCount <= 15);

    QVERIFY(ReadDbConfig());
    QCOMPARE(DbHost, QStringLiteral("localhost"));
    QCOMPARE(DbPassword, m_window->NewDbPassword);
    QVERIFY(DbPassword != oldPassword);
    for (const QString &user : {QStringLiteral("root"), QStringLiteral("client")}) {
        QSqlDatabase fresh = login(QStringLiteral("tst-new-") + user, user, DbPassword);
        QVERIFY2(fresh.isOpen(), qPrintable(user + QStringLiteral(": ") + fresh.lastError().text()));
        QSqlDatabase old = login(QStringLiteral("tst-old-") + user, user, oldPassword);
        QVERIFY2(!old.isOpen(), qPrintable(user + QStringLiteral(" still takes the old password")));
    }
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("tst-new-root")));
    QVERIFY(query.exec(QStringLiteral("SELECT `admin_value` FROM `darvak`.`admin` WHERE `admin_key`='password'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), keptDigest);
}

void TestSetup::missingTemplateEndsTheProgram()
{
    QTemporaryDir empty;
    SetAppDir(empty.path());
    QString message;
    DialogDriver::recordAndClickOnNextModal(QStringLiteral("قبول"), nullptr, &message);
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 10000);
    QCOMPARE(message, QStringLiteral("فایل پیکربندی پیدا نشد."));
    QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestSetup::badPortStopsAtTheStep()
{
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("source/generate"))));
    QVERIFY(QFile::copy(inst(QStringLiteral("source/generate/my.ini")),
                        folder.filePath(QStringLiteral("source/generate/my.ini"))));
    QFile config(folder.filePath(QStringLiteral("source/generate/dbconfig.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[Config]\nhost=127.0.0.1\nport=34o6\nusername=root\npassword=[*PASSWORD*]\ndbname=darvak\n");
    config.close();
    SetAppDir(folder.path());

    // The platform's error report with the error's own message.
    QString message;
    DialogDriver::recordAndClickOnNextModal(QStringLiteral("OK"), nullptr, &message);
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 10000);
    QVERIFY2(message.contains(QStringLiteral("34o6")), qPrintable(message));
    // The window stays open at the step reached; nothing was written.
    QTest::qWait(200);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->ProgressBar1->value(), 30);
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
    QVERIFY_THROWS_EXCEPTION(InvalidDataError, ReadSetupSettings(dir).initialPassword());
}

void TestSetup::stalePidFileNamesNoServer()
{
    // A pid file left behind may name an unrelated process by now: it must never be stopped.
    QTemporaryDir folder;
    const QString dir = folder.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(dir + QStringLiteral("mysql")));
    QFile pidFile(dir + ServerFiles::PidFile);
    QVERIFY(pidFile.open(QIODevice::WriteOnly));
    pidFile.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    pidFile.close();
    QCOMPARE(RunningServerPid(dir), 0);
    QVERIFY(StopInstallationServer(dir, 1000));
}

void TestSetup::serviceUnitStartsTheInstallationServer()
{
    const QString dir = QStringLiteral("/opt/Dar vak 100%$x/");
    const QString unit = ServiceUnitText(dir);
    QStringList expected{QStringLiteral("\"/opt/Dar vak 100%%$$x/mysql/bin/mysqld\""),
                         QStringLiteral("\"--defaults-file=/opt/Dar vak 100%%$$x/mysql/my.ini\"")};
    if (::geteuid() == 0)
        expected << QStringLiteral("\"--user=root\"");
    QVERIFY2(unit.contains(QStringLiteral("\nExecStart=") + expected.join(QLatin1Char(' ')) + QLatin1Char('\n')),
             qPrintable(unit));
    QVERIFY(unit.contains(QStringLiteral("\nWantedBy=multi-user.target\n")));
}

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
