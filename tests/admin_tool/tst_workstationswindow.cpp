// The workstations window driven as the operator drives it, on the private server of an installation
// provisioned by the real Setup: serving turned on (the consent answered by its caption) and off on the
// test's workshop address 127.0.0.2, a workstation added (its file chosen in the file dialog), listed
// with where it is connected from, and removed; the errors the operator meets. Then the administration
// tool of a workstation joined to that server makes its backup over TLS.
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "admin_tool/core/Workstations.h"
#include "admin_tool/ui/MainForm.h"
#include "admin_tool/ui/WorkstationsForm.h"
#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/clock.h"
#include "foundation/core/connection.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/envelope.h"
#include "foundation/ui/BusyIndicator.h"
#include "setup/core/ServerControl.h"
#include "setup/core/Workstation.h"
#include "tests/setup/provisionedinstallation.h"
#include "tests/support/modalanswer.h"

namespace
{
const QString WorkshopAddress = QStringLiteral("127.0.0.2");
const QString Yes = QStringLiteral("بله");
const QString No = QStringLiteral("خیر");
const QString Ok = QStringLiteral("قبول");
// A restart of the real server may take a while on a busy machine.
constexpr int TaskTimeoutMs = 150000;

int fileMode(const QString &path)
{
    struct stat status {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A TCP socket of `address`:`port`: listening, as another program that holds the port there, or
// connected, to see whether the server listens there.
class Socket
{
public:
    Socket(const QString &address, int port, bool listen)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(QHostAddressValue(address));
        where.sin_port = htons(quint16(port));
        const auto *any = reinterpret_cast<sockaddr *>(&where);
        m_ok = m_fd >= 0 && (listen ? ::bind(m_fd, any, sizeof(where)) == 0 && ::listen(m_fd, 1) == 0
                                    : ::connect(m_fd, any, sizeof(where)) == 0);
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    bool ok() const { return m_ok; }

private:
    static quint32 QHostAddressValue(const QString &address)
    {
        quint32 value = 0;
        for (const QString &part : address.split(u'.'))
            value = value << 8 | part.toUInt();
        return value;
    }
    int m_fd = -1;
    bool m_ok = false;
};

bool listensOn(const QString &address, int port)
{
    return Socket(address, port, false).ok();
}
} // namespace

class TestWorkstationsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void badAddressIsRefused_data();
    void badAddressIsRefused();
    void servingOnAndOff();
    void takenPortKeepsTheServerAsItWas();
    void addListAndRemoveAWorkstation();
    void badWorkstationName_data();
    void badWorkstationName();
    void workstationToolMakesItsBackupOverTls();

private:
    QString inst(const QString &relative = QString()) const { return m_inst->path(relative); }
    QByteArray serverSettings() const { return FileBytes(inst(QStringLiteral("mysql/my.ini"))); }
    // Shows a new window and lets its list be read.
    TWorkstationsFrm *showWindow();
    // Clicks `button` of the window and waits until its task, if any, has ended and every answer is used.
    void runAction(QPushButton *button, ModalAnswers &answers);
    // Serving on the workshop address (through the core, for the functions that need it), or off.
    void setServing(bool on);
    // A workstation's connection over TLS to the workshop address, opened.
    QSqlDatabase workstationConnection(const QString &name, const WorkstationFile &file);

    std::unique_ptr<ProvisionedInstallation> m_inst;
    std::unique_ptr<TWorkstationsFrm> m_window;
};

void TestWorkstationsWindow::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    StartDialogWatch();
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        QSKIP("the MariaDB server is not installed");
    m_inst = std::make_unique<ProvisionedInstallation>();
    QVERIFY2(m_inst->laidOut(), qPrintable(m_inst->problem()));
}

void TestWorkstationsWindow::cleanupTestCase()
{
    m_window.reset();
    m_inst.reset();
    SetAppDir(QString());
}

void TestWorkstationsWindow::init()
{
    REQUIRE_PROVISIONED(*m_inst);
    SetAppDir(inst());
    QVERIFY(ReadDbConfig());
}

void TestWorkstationsWindow::cleanup()
{
    RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
        if (m_window)
            QTRY_VERIFY_WITH_TIMEOUT(m_window->closeBtn->isEnabled(), TaskTimeoutMs);
        m_window.reset();
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.startsWith(QLatin1String("tst-")))
                QSqlDatabase::removeDatabase(name);
        }
        ResetDialogWatch();
        ClearDbConfig();
    });
}

TWorkstationsFrm *TestWorkstationsWindow::showWindow()
{
    m_window = std::make_unique<TWorkstationsFrm>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        QTest::qFail("the window was not shown", __FILE__, __LINE__);
    return m_window.get();
}

void TestWorkstationsWindow::runAction(QPushButton *button, ModalAnswers &answers)
{
    TWorkstationsFrm *window = m_window.get();
    button->click();
    [[maybe_unused]] const bool ended =
        QTest::qWaitFor([&] { return window->closeBtn->isEnabled() && answers.pending() == 0; }, TaskTimeoutMs);
}

void TestWorkstationsWindow::setServing(bool on)
{
    if (ServedAddress(serverSettings()).isEmpty() != on)
        return;
    const TaskOutcome outcome =
        on ? ServeWorkstations(inst(), WorkshopAddress, ConfiguredServerLogin()) : StopServingWorkstations(inst());
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
}

QSqlDatabase TestWorkstationsWindow::workstationConnection(const QString &name, const WorkstationFile &file)
{
    ConnectionSettings settings{file.host, file.port, file.user,
                                DecryptConfigPassword(file.passwordEnvelope, ConfigPassphrase()), file.database};
    settings.caFile = inst(TlsFiles::Authority);
    settings.connectTimeoutSeconds = 10;
    QSqlDatabase connection = PrepareConnection(name, settings);
    OpenPreparedConnection(connection, settings.caFile);
    return connection;
}

void TestWorkstationsWindow::badAddressIsRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("three parts") << "192.168.1";
    QTest::newRow("loopback") << "127.0.0.1";
    QTest::newRow("every address") << "0.0.0.0";
    QTest::newRow("a name") << "server";
    QTest::newRow("empty") << "";
}

// Said at once, before any question, and nothing changes.
void TestWorkstationsWindow::badAddressIsRefused()
{
    QFETCH(QString, address);
    setServing(false);
    const QByteArray settings = serverSettings();
    TWorkstationsFrm *window = showWindow();
    window->addressEdt->clear();
    QTest::keyClicks(window->addressEdt, address);
    ModalAnswers answers({ClickButton(Ok)});
    runAction(window->serveBtn, answers);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    QCOMPARE(answers.messages(), QStringList{ServeAddressProblem(address)});
    QVERIFY(answers.messages().first().startsWith(QStringLiteral("نشانی شبکه باید")));
    QCOMPARE(serverSettings(), settings);
}

// Declined, nothing changes; consented, the server listens on the workshop address too with its
// certificates, and the window says so; "this computer only" takes it back.
void TestWorkstationsWindow::servingOnAndOff()
{
    setServing(false);
    const QByteArray loopbackSettings = serverSettings();
    TWorkstationsFrm *window = showWindow();
    QCOMPARE(window->stateLbl->text(),
             QStringLiteral("پایگاه داده فقط به همین رایانه پاسخ می‌دهد."));
    QVERIFY(!window->addBtn->isEnabled());
    QVERIFY(!window->loopbackBtn->isEnabled());
    QTest::keyClicks(window->addressEdt, WorkshopAddress);
    {
        ModalAnswers declined({ClickButton(No)});
        runAction(window->serveBtn, declined);
        QVERIFY2(declined.answeredAll(), qPrintable(declined.problems()));
        QCOMPARE(serverSettings(), loopbackSettings);
    }
    const qint64 before = RunningServerPid(inst());
    ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
    window->serveBtn->click();
    // Busy meanwhile: nothing else can be started and the window stays open.
    QVERIFY(window->busyIndicator->isVisible());
    for (QWidget *widget : {static_cast<QWidget *>(window->serveBtn), static_cast<QWidget *>(window->loopbackBtn),
                            static_cast<QWidget *>(window->addBtn), static_cast<QWidget *>(window->closeBtn)})
        QVERIFY(!widget->isEnabled());
    window->close();
    QVERIFY(window->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return window->closeBtn->isEnabled() && answers.pending() == 0; }, TaskTimeoutMs));
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    QVERIFY2(answers.messages().at(0).contains(WorkshopAddress), qPrintable(answers.messages().at(0)));
    QVERIFY2(answers.messages().at(1).startsWith(QStringLiteral("سرور از این پس روی نشانی %1 به ایستگاه‌های کاری هم "
                                                                "پاسخ می‌دهد.")
                                                     .arg(WorkshopAddress)),
             qPrintable(answers.messages().at(1)));
    QVERIFY(!window->busyIndicator->isVisible());
    QCOMPARE(ServedAddress(serverSettings()), WorkshopAddress);
    const qint64 serving = RunningServerPid(inst());
    QVERIFY(serving != 0 && serving != before);
    QVERIFY(listensOn(WorkshopAddress, m_inst->port()));
    QVERIFY(window->stateLbl->text().contains(WorkshopAddress));
    QVERIFY(window->addBtn->isEnabled());
    QVERIFY(window->loopbackBtn->isEnabled());
    for (const QString &file : {TlsFiles::Key, TlsFiles::AuthorityKey})
        QCOMPARE(fileMode(inst(file)), 0600);
    // This computer's programs go on as before.
    QVERIFY(m_inst->login(QStringLiteral("tst-serving"), QStringLiteral("root"), m_inst->password()).isOpen());

    ModalAnswers off({ClickButton(Yes), ClickButton(Ok)});
    runAction(window->loopbackBtn, off);
    QVERIFY2(off.answeredAll(), qPrintable(off.problems()));
    QVERIFY2(off.messages().at(1).startsWith(
                 QStringLiteral("سرور از این پس فقط به همین رایانه پاسخ می‌دهد.")),
             qPrintable(off.messages().at(1)));
    QCOMPARE(serverSettings(), loopbackSettings);
    QVERIFY(!listensOn(WorkshopAddress, m_inst->port()));
    QCOMPARE(window->stateLbl->text(),
             QStringLiteral("پایگاه داده فقط به همین رایانه پاسخ می‌دهد."));
    QVERIFY(!window->addBtn->isEnabled());
    QVERIFY(m_inst->login(QStringLiteral("tst-loopback"), QStringLiteral("root"), m_inst->password()).isOpen());
}

// Another program holds the port on the workshop address: the operator is told why, and the server
// runs on with its settings as they were, for this computer.
void TestWorkstationsWindow::takenPortKeepsTheServerAsItWas()
{
    setServing(false);
    const QByteArray settings = serverSettings();
    Socket other(WorkshopAddress, m_inst->port(), true);
    QVERIFY(other.ok());
    TWorkstationsFrm *window = showWindow();
    QTest::keyClicks(window->addressEdt, WorkshopAddress);
    ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
    runAction(window->serveBtn, answers);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    const QString said = answers.messages().value(1);
    QVERIFY2(said.startsWith(QStringLiteral("پایگاه داده روی نشانی %1 راه اندازی نشد").arg(WorkshopAddress)),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("تنظیمات پیشین سرور برگردانده شد و پایگاه داده با آنها کار "
                                          "می‌کند.")),
             qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("Address already in use")), qPrintable(said));
    QCOMPARE(serverSettings(), settings);
    QVERIFY(RunningServerPid(inst()) != 0);
    QVERIFY(m_inst->login(QStringLiteral("tst-kept"), QStringLiteral("root"), m_inst->password()).isOpen());
    QCOMPARE(window->stateLbl->text(),
             QStringLiteral("پایگاه داده فقط به همین رایانه پاسخ می‌دهد."));
}

// Added: the file chosen in the file dialog is its owner's only and names the server, the account and
// the authority; the account has the workshop database's rights and nothing else and logs in over TLS
// only. Listed: not connected, then connected from its address. Removed after the question: the account
// is gone and the workstation cannot log in again.
void TestWorkstationsWindow::addListAndRemoveAWorkstation()
{
    setServing(true);
    QTemporaryDir media;
    const QString path = media.filePath(QStringLiteral("bay1.darvak"));
    TWorkstationsFrm *window = showWindow();
    QTest::keyClicks(window->nameEdt, QStringLiteral("bay1"));
    {
        QString offered;
        ModalAnswers answers({ChooseFile(path, &offered), ClickButton(Ok)});
        runAction(window->addBtn, answers);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY2(offered.endsWith(QStringLiteral("/bay1.darvak")), qPrintable(offered));
        QVERIFY2(answers.messages().at(1).startsWith(QStringLiteral("ایستگاه bay1 افزوده شد.")),
                 qPrintable(answers.messages().at(1)));
    }
    QCOMPARE(fileMode(path), 0600);
    const WorkstationFile file = ReadWorkstationFile(path);
    QCOMPARE(file.host, WorkshopAddress);
    QCOMPARE(file.port, m_inst->port());
    QCOMPARE(file.user, QStringLiteral("darvak_ws_bay1"));
    QCOMPARE(file.database, DbName);
    QCOMPARE(file.caCertificate, FileBytes(inst(TlsFiles::Authority)));
    QVERIFY(window->nameEdt->text().isEmpty());

    QSqlDatabase root = m_inst->login(QStringLiteral("tst-root"), QStringLiteral("root"), m_inst->password());
    QSqlQuery grants(root);
    QVERIFY2(grants.exec(QStringLiteral("SHOW GRANTS FOR 'darvak_ws_bay1'@'%'")),
             qPrintable(grants.lastError().text()));
    QStringList rights;
    while (grants.next())
        rights << grants.value(0).toString().replace(QRegularExpression(QStringLiteral(" IDENTIFIED BY .*")),
                                                     QString());
    QCOMPARE(rights, (QStringList{QStringLiteral("GRANT USAGE ON *.* TO `darvak_ws_bay1`@`%`"),
                                  QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `%1`.* TO "
                                                 "`darvak_ws_bay1`@`%`")
                                      .arg(DbName)}));
    QSqlQuery ssl(root);
    QVERIFY(ssl.exec(QStringLiteral("SELECT `ssl_type` FROM `mysql`.`user` WHERE `User`='darvak_ws_bay1'")) &&
            ssl.next());
    QCOMPARE(ssl.value(0).toString(), QStringLiteral("ANY"));

    QCOMPARE(window->stationsList->count(), 1);
    QCOMPARE(window->stationsList->item(0)->text(), QStringLiteral("bay1 — اکنون وصل نیست"));
    QSqlDatabase station = workstationConnection(QStringLiteral("tst-bay1"), file);
    QVERIFY(ConnectionUsesTls(station));
    // Opened again, the window shows where the workstation is connected from.
    window->close();
    window->show();
    QTRY_VERIFY(window->stationsList->count() == 1 &&
                window->stationsList->item(0)->text().startsWith(QStringLiteral("bay1 — اکنون وصل از ")));

    // A second workstation of the same name is refused before a file is asked for; the first one stays
    // as it is.
    QTest::keyClicks(window->nameEdt, QStringLiteral("bay1"));
    {
        ModalAnswers answers({ClickButton(Ok)});
        runAction(window->addBtn, answers);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.messages(), QStringList{QStringLiteral("ایستگاهی با نام bay1 از پیش هست.")});
        QVERIFY(ConnectionUsesTls(station));
    }

    station.close();
    window->stationsList->setFocus();
    window->stationsList->setCurrentRow(0);
    {
        ModalAnswers declined({ClickButton(No)});
        runAction(window->removeBtn, declined);
        QVERIFY2(declined.answeredAll(), qPrintable(declined.problems()));
        QCOMPARE(window->stationsList->count(), 1);
    }
    ModalAnswers answers({ClickButton(Yes)});
    runAction(window->removeBtn, answers);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    QVERIFY2(answers.messages().at(0).contains(QStringLiteral("bay1")), qPrintable(answers.messages().at(0)));
    QCOMPARE(window->stationsList->count(), 0);
    QSqlQuery gone(root);
    QVERIFY(gone.exec(QStringLiteral("SELECT COUNT(*) FROM `mysql`.`user` WHERE `User`='darvak_ws_bay1'")) &&
            gone.next());
    QCOMPARE(gone.value(0).toInt(), 0);
    QVERIFY(!station.open());
}

void TestWorkstationsWindow::badWorkstationName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("blank inside") << "bay 1";
    QTest::newRow("quote") << "bay'1";
    QTest::newRow("Persian letters") << "پذیرش";
}

// Said at once, before the file dialog; no account is made.
void TestWorkstationsWindow::badWorkstationName()
{
    QFETCH(QString, name);
    setServing(true);
    TWorkstationsFrm *window = showWindow();
    const int listed = window->stationsList->count();
    window->nameEdt->setText(name);
    ModalAnswers answers({ClickButton(Ok)});
    runAction(window->addBtn, answers);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    QCOMPARE(answers.messages(), QStringList{WorkstationNameProblem(name)});
    QCOMPARE(window->stationsList->count(), listed);
}

// A workstation joined to the server: its administration tool offers the backup and the records
// program only, and the backup, made through the workstation's connection over TLS, holds the
// workshop's records.
void TestWorkstationsWindow::workstationToolMakesItsBackupOverTls()
{
    setServing(true);
    QSqlQuery mark(m_inst->login(QStringLiteral("tst-mark"), QStringLiteral("root"), m_inst->password()));
    QVERIFY(mark.exec(
        QStringLiteral("INSERT INTO `%1`.`information` (`information_name`) VALUES ('پشتیبان ایستگاه')").arg(DbName)));
    const QString database = DbName;
    QTemporaryDir station;
    const QString stationDir = station.path() + u'/';
    const ServerLogin server = ConfiguredServerLogin();
    {
        AdminConnection admin(server);
        const WorkstationFile added = AddWorkstation(admin.query(), QStringLiteral("desk"), WorkshopAddress,
                                                     m_inst->port(), database, FileBytes(inst(TlsFiles::Authority)));
        WriteWorkstationFile(stationDir + WorkstationFileName, added);
    }
    const auto dropStation = qScopeGuard([&server] {
        AdminConnection admin(server);
        RemoveWorkstation(admin.query(), QStringLiteral("desk"));
    });
    JoinServer(stationDir, stationDir + WorkstationFileName);
    QVERIFY(QDir().mkpath(stationDir + QStringLiteral("mysql/bin")));
    QVERIFY(QFile::link(QFileInfo(inst(QStringLiteral("mysql/bin/mysqldump"))).symLinkTarget(),
                        stationDir + QStringLiteral("mysql/bin/mysqldump")));
    SetAppDir(stationDir);
    ClearDbConfig();
    // 3 Mordad 1402, 09:07:05.
    SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(9, 7, 5)));
    const auto clock = qScopeGuard([] { ResetClockForTests(); });

    TMainFrm tool;
    tool.show();
    QVERIFY(QTest::qWaitFor([&tool] { return tool.ConfigurationChecked(); }, 10000));
    QVERIFY(!DbCaFile.isEmpty());
    for (QPushButton *offered : {tool.Button3, tool.Button4, tool.Button2})
        QVERIFY2(offered->isVisible() && offered->isEnabled(), qPrintable(offered->text()));
    for (QPushButton *hidden : {tool.activeBtn, tool.shdownBtn, tool.Button1, tool.Button5, tool.recoveryBtn,
                                tool.safetyRestoreBtn, tool.workstationsBtn})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->text()));

    ModalAnswer answer(ClickButton(Ok));
    tool.Button3->click();
    QVERIFY(tool.Busy());
    QVERIFY(QTest::qWaitFor([&] { return !tool.Busy() && answer.seenDialog(); }, TaskTimeoutMs));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY2(answer.message().startsWith(QStringLiteral("پشتیبان گیری انجام شد:")), qPrintable(answer.message()));
    const QString dump = stationDir + QStringLiteral("backup/1402-5-3, 9-7-5.sql");
    QCOMPARE(CheckDumpFile(dump), DumpFileState::Complete);
    QCOMPARE(fileMode(dump), 0600);
    QVERIFY(FileBytes(dump).contains(QStringLiteral("پشتیبان ایستگاه").toUtf8()));
    SetAppDir(inst());
    QVERIFY(ReadDbConfig());
}

QTEST_MAIN(TestWorkstationsWindow)
#include "tst_workstationswindow.moc"
