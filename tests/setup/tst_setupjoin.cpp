// Setup's window on a workstation: an installation laid out from this build with a workstation file
// beside the programs joins the workshop's server instead of provisioning one. The server is a private
// one of the test's own with TLS, listening on 127.0.0.1 and on the test's workshop address 127.0.0.2,
// with certificates made here; a plain server and a server of another authority are refused.
#include <memory>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "admin_tool/core/Workstations.h"
#include "foundation/core/appdir.h"
#include "foundation/core/connection.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/envelope.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/MainDataModule.h"
#include "setup/core/ServerControl.h"
#include "setup/core/Workstation.h"
#include "setup/ui/MainForm.h"
#include "tests/admin_tool/workshopserver.h"
#include "tests/setup/provisionedinstallation.h"
#include "tests/support/modalanswer.h"
#include "tests/support/privateserver.h"
#include "tests/support/testinstallation.h"

namespace
{
const QString WorkshopAddress = QStringLiteral("127.0.0.2");
const QString Database = QStringLiteral("darvak");
const QString Ok = QStringLiteral("قبول");
const QString Joined = QStringLiteral("این رایانه به سرور کارگاه پیوست؛ برنامه‌ها با ارتباط رمزشده "
                                      "به "
                                      "آن "
                                      "وصل "
                                      "می‌شوند.");
const QString NotJoined = QStringLiteral("پیوستن به سرور کارگاه انجام نشد.");

int fileMode(const QString &path)
{
    struct stat status {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

} // namespace

class TestSetupJoin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void joinsTheWorkshopServer();
    void refusedServer_data();
    void refusedServer();
    void silentServerLeavesTheWindowResponsive();

private:
    QString station(const QString &relative = QString()) const { return m_station + relative; }
    // A workstation file of the server for an account made on it, with `authority` as its CA.
    WorkstationFile workstation(const QString &name, const QByteArray &authority);
    // Puts `file` beside the programs, runs Setup's window to its end and answers its one message.
    QString runSetup(const WorkstationFile &file);

    PrivateMariaDbServer m_server;
    QTemporaryDir m_folder;
    QString m_serverDir;
    QString m_station;
    std::unique_ptr<DbQuery> m_root;
};

void TestSetupJoin::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    StartDialogWatch();
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        QSKIP("the MariaDB server is not installed");
    QVERIFY(m_folder.isValid());
    m_station = m_folder.filePath(QStringLiteral("ایستگاه #2")) + u'/';
    const QString laidOut = LayOutTestInstallation(m_station, FreeLoopbackPort());
    QVERIFY2(laidOut.isEmpty(), qPrintable(laidOut));

    m_serverDir = m_folder.filePath(QStringLiteral("server")) + u'/';
    QVERIFY(QDir().mkpath(m_serverDir + QStringLiteral("mysql")));
    MakeServerCertificates(m_serverDir, {WorkshopAddress});
    m_server.bindAddress = QStringLiteral("127.0.0.1,") + WorkshopAddress;
    m_server.extraOptions = ServingOptions(ServingSettings("[mysqld]\n", m_serverDir, WorkshopAddress));
    QString problem = m_server.install();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    problem = m_server.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QSqlDatabase connection = PrepareConnection(
        QStringLiteral("root"), {QStringLiteral("127.0.0.1"), m_server.port(), QStringLiteral("root"), QString(), {}});
    QVERIFY2(connection.open(), qPrintable(connection.lastError().text()));
    m_root = std::make_unique<DbQuery>(QStringLiteral("root"));
    RunSqlOn(*m_root, QStringLiteral("CREATE DATABASE `darvak` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"),
             false);
    const QString loaded = LoadSqlScript(m_server.server(), Database, TableScriptPath());
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
}

void TestSetupJoin::cleanupTestCase()
{
    m_root.reset();
    QSqlDatabase::removeDatabase(QStringLiteral("root"));
    m_server.stop();
    SetAppDir(QString());
}

void TestSetupJoin::init()
{
    SetAppDir(m_station);
    for (const QString &file : {QStringLiteral("dbconfig.ini"), WorkstationFileName, WorkstationFiles::CaCertificate})
        QFile::remove(station(file));
}

void TestSetupJoin::cleanup()
{
    RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
        ClearDbConfig();
        RemoveWorkstation(*m_root, QStringLiteral("desk"));
        RemoveWorkstation(*m_root, QStringLiteral("wrong"));
        ResetDialogWatch();
    });
}

WorkstationFile TestSetupJoin::workstation(const QString &name, const QByteArray &authority)
{
    return AddWorkstation(*m_root, name, WorkshopAddress, m_server.port(), Database, authority);
}

QString TestSetupJoin::runSetup(const WorkstationFile &file)
{
    WriteWorkstationFile(station(WorkstationFileName), file);
    ModalAnswer answer(ClickButton(Ok));
    TMainFrm window;
    window.show();
    if (!QTest::qWaitFor([&window] { return !window.isVisible(); }, 60000))
        return QStringLiteral("Setup's window did not close");
    if (!answer.answered())
        return QStringLiteral("no message: ") + answer.problem();
    return answer.message();
}

// Joined: no server of its own (no server settings, no data folder, no server running), dbconfig.ini
// for the workshop's server with the workstation's account and the authority beside it, both their
// owner's only; the records program's connection takes them and runs over TLS.
void TestSetupJoin::joinsTheWorkshopServer()
{
    const WorkstationFile file = workstation(QStringLiteral("desk"), FileBytes(m_serverDir + TlsFiles::Authority));
    QCOMPARE(runSetup(file), Joined);

    QVERIFY(!QFile::exists(station(ServerFiles::Settings)));
    QVERIFY(!QFileInfo::exists(station(ServerFiles::DataFolder)));
    QCOMPARE(RunningServerPid(m_station), 0);
    QCOMPARE(fileMode(station(QStringLiteral("dbconfig.ini"))), 0600);
    QCOMPARE(fileMode(station(WorkstationFiles::CaCertificate)), 0600);
    QCOMPARE(FileBytes(station(WorkstationFiles::CaCertificate)), file.caCertificate);

    QVERIFY(ReadDbConfig());
    QCOMPARE(DbHost, WorkshopAddress);
    QCOMPARE(DbPort, QString::number(m_server.port()));
    QCOMPARE(DbUser, QStringLiteral("darvak_ws_desk"));
    QCOMPARE(DbName, Database);
    QCOMPARE(DbCaFile, station(WorkstationFiles::CaCertificate));
    TMainDatMudle module(QStringLiteral("tst-records"));
    module.SetConnectionFromConfig();
    module.Connect();
    QVERIFY(ConnectionUsesTls(module.MainZConnection));
    RunSqlOn(module.MainZQuery, QStringLiteral("SELECT COUNT(*) AS `n` FROM `admin`"), true);
    QVERIFY(module.MainZQuery.FieldInteger(QStringLiteral("n")) > 0);
}

void TestSetupJoin::refusedServer_data()
{
    QTest::addColumn<bool>("plainServer");
    QTest::addColumn<QString>("cause");
    QTest::newRow("server without TLS") << true << ServerWithoutTlsText;
    QTest::newRow("server of another authority") << false << ServerCertificateRefusedText;
}

// Refused with the cause named under the Persian line, and nothing written: no dbconfig.ini, no
// authority, no server settings.
void TestSetupJoin::refusedServer()
{
    QFETCH(bool, plainServer);
    QFETCH(QString, cause);
    WorkstationFile file;
    if (plainServer) {
        REQUIRE_TEST_SERVER(plain);
        file = {plain.host,
                plain.port,
                plain.user,
                EncryptConfigPassword(plain.password, ConfigPassphrase()),
                QStringLiteral("mysql"),
                FileBytes(m_serverDir + TlsFiles::Authority)};
    } else {
        file = workstation(QStringLiteral("wrong"), OtherAuthority(m_folder.filePath(QStringLiteral("other"))));
    }
    const QString message = runSetup(file);
    QVERIFY2(message.startsWith(NotJoined + u'\n' + cause), qPrintable(message));
    for (const QString &written : {QStringLiteral("dbconfig.ini"), WorkstationFiles::CaCertificate,
                                   WorkstationFiles::CaCertificate + QStringLiteral(".new"), ServerFiles::Settings})
        QVERIFY2(!QFile::exists(station(written)), qPrintable(written));
    QCOMPARE(RunningServerPid(m_station), 0);
}

// A server that takes the connection but never answers (stopped): the join waits on its own thread
// until the connect time-out while the window goes on handling events and shows that it works, then
// names the failure, and nothing is written.
void TestSetupJoin::silentServerLeavesTheWindowResponsive()
{
    const WorkstationFile file = workstation(QStringLiteral("desk"), FileBytes(m_serverDir + TlsFiles::Authority));
    WriteWorkstationFile(station(WorkstationFileName), file);
    m_server.freeze();
    const auto thaw = qScopeGuard([this] { m_server.thaw(); });

    ModalAnswer answer(ClickButton(Ok));
    TMainFrm window;
    window.show();
    // A timer of the window's thread fires while the join waits, and sees the bar busy and no message.
    bool busyMeanwhile = false;
    QTimer::singleShot(3000, &window, [&] {
        busyMeanwhile = window.isVisible() && window.ProgressBar1->maximum() == 0 && !answer.seenDialog();
    });
    QVERIFY(QTest::qWaitFor([&window] { return !window.isVisible(); }, 60000));
    QVERIFY2(busyMeanwhile, qPrintable(answer.message()));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY2(answer.message().startsWith(
                 NotJoined + u'\n' +
                 QStringLiteral("اتصال به سرور %1 (درگاه %2) برقرار نشد.").arg(WorkshopAddress).arg(file.port)),
             qPrintable(answer.message()));
    for (const QString &written : {QStringLiteral("dbconfig.ini"), WorkstationFiles::CaCertificate})
        QVERIFY2(!QFile::exists(station(written)), qPrintable(written));
}

QTEST_MAIN(TestSetupJoin)
#include "tst_setupjoin.moc"
