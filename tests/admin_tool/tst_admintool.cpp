/*
 * Drives the admin tool's window, TMainFrm, end to end against a private MariaDB server set up
 * once by ProvisionedInstallation, and also runs the installed executable as separate processes in
 * temporary folders. Before each test, init points the app directory at the installation and calls
 * ClearDbConfig. Afterwards, cleanup waits for any running action, drops the window and every tst-
 * connection, and resets the dialog watch. Tests show a window with showWindow and click buttons
 * through runAction. ModalAnswers answer the dialogs in order and record their texts, then the
 * test compares files, server pids and databaseContent snapshots. Tests that stop the server or
 * change its settings restore them with scope guards, so the next test finds the server running as
 * provisioned.
 */
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "admin_tool/core/AccessRecovery.h"
#include "admin_tool/core/BinaryLogRepair.h"
#include "admin_tool/ui/MainForm.h"
#include "admin_tool/ui/Startup.h"
#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/clock.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/processes.h"
#include "foundation/ui/BusyIndicator.h"
#include "foundation/ui/Themes.h"
#include "setup/core/Provisioning.h"
#include "setup/core/ServerControl.h"
#include "records_app/core/schema.h"
#include "tests/setup/provisionedinstallation.h"
#include "tests/support/modalanswer.h"

namespace
{

// Button captions handed to ClickButton and message texts compared as whole strings; they must
// equal the tool's Persian texts exactly.
const QString Yes = QStringLiteral("بله");
const QString No = QStringLiteral("خیر");
const QString Ok = QStringLiteral("قبول");
const QString CannotRun = QStringLiteral("امکان اجرا وجود ندارد.");
const QString Repaired = QStringLiteral("انجام شد.");
// A task on the real server (a restart, the recovery) may take a while on a busy machine.
constexpr int TaskTimeoutMs = 150000;

// The permission bits of a file.
int fileMode(const QString &path)
{
    // Zero-initialised so a failed stat leaves no garbage behind.
    struct stat status {
    };
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a private regular file compares as 0600; -1 on failure never equals a
    // mode.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A dbconfig.ini in the form Setup writes, with `password` in an envelope (or the envelope given).
QByteArray dbConfigText(int port, const QString &envelope)
{
    // The port fills %1 and the envelope fills %2; the result is UTF-8 bytes, ready for
    // WriteBytes.
    return QStringLiteral("[Config]\nhost=127.0.0.1\nport=%1\nusername=root\npassword=%2\ndbname=darvak\n"
                          "codepage=utf8mb4\n")
        .arg(port)
        .arg(envelope)
        .toUtf8();
}

// The user's view of one action: the buttons of the window while it runs and the message at its end.
struct ActionSeen {
    bool busyAtOnce = false;   // busy bar shown and action buttons disabled right after the click
    bool closeRefused = false; // the window stayed open when asked to close meanwhile
    bool idleAfter = false;    // busy bar hidden and the buttons enabled again at the end
};

} // namespace

// All slots share one installation and its running server, in the order they are declared; only
// the window is created anew by each test.
class TestAdminTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The window and its start.
    void windowAtStart();
    void startTakesThemeOne();
    void configurationThatCannotBeUsedEndsTheTool_data();
    void configurationThatCannotBeUsedEndsTheTool();
    void secondCopyIsRefused();
    void startsTheRecordsProgramAndCloses_data();
    void startsTheRecordsProgramAndCloses();

    // The server's scripts, the repair and the recovery on a real private server.
    void stopStartAndRestartTheServer();
    void missingScriptIsReported();
    void backupWritesADumpOfTheDatabase_data();
    void backupWritesADumpOfTheDatabase();
    void repairDeclinedChangesNothing();
    void repairWithoutBinaryLogging_data();
    void repairWithoutBinaryLogging();
    void repairRemovesTheBinaryLogs_data();
    void repairRemovesTheBinaryLogs();
    void unusableConfigurationOffersTheRecovery();
    void recoveryKeepsEveryRecord_data();
    void recoveryKeepsEveryRecord();
    void safetyRestoreBringsBackTheDataBeforeTheLastRestore();
    void safetyRestoreWithoutACopySaysSo();

private:
    // Paths are resolved inside the provisioned installation folder, not inside the app directory
    // a test may have redirected.
    QString inst(const QString &relative = QString()) const { return m_inst->path(relative); }
    // Shows a new window and lets its check at showing run.
    TMainFrm *showWindow();
    // Clicks `button` and follows the action to its end, answering the dialogs with `answers`.
    ActionSeen runAction(QPushButton *button, ModalAnswers &answers);
    // A connection to the installation's database with the password of dbconfig.ini.
    QSqlDatabase database(const QString &name);
    // Adds rows with these notes to the test's own table in the installation's database, made when missing.
    bool keepRows(const QStringList &notes);
    // Every table's checksum in the installation's database, and the rows of the test's own table.
    QStringList databaseContent();
    // Writes mysql/my.ini with binary logging on or off and restarts the server.
    void setBinaryLogging(bool on);

    // Created once in initTestCase; tests that need it start with REQUIRE_PROVISIONED.
    std::unique_ptr<ProvisionedInstallation> m_inst;
    // Held here rather than on the stack, so cleanup can wait for its action to finish before
    // destroying it.
    std::unique_ptr<TMainFrm> m_window;
    // The original server settings, read the first time setBinaryLogging runs; every later call
    // starts from these bytes, so switching logging off writes the file back exactly as it was.
    QByteArray m_serverSettings;
};

void TestAdminTool::initTestCase()
{
    // Several tests expect the tool to close its own window, and the application must not quit
    // when that happens.
    QApplication::setQuitOnLastWindowClosed(false);
    StartDialogWatch();
    // Looks on the PATH and in /usr/sbin; without the server binary the whole case is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        QSKIP("the MariaDB server is not installed");
    m_inst = std::make_unique<ProvisionedInstallation>();
    // Fails with the installation's own explanation when it could not be laid out.
    QVERIFY2(m_inst->laidOut(), qPrintable(m_inst->problem()));
}

void TestAdminTool::cleanupTestCase()
{
    // The window goes before the installation it talks to, and the app directory is cleared last.
    m_window.reset();
    m_inst.reset();
    SetAppDir(QString());
}

void TestAdminTool::init()
{
    // Tests that work in a temporary folder call SetAppDir themselves; this resets it for the next
    // test.
    SetAppDir(inst());
    ClearDbConfig();
}

void TestAdminTool::cleanup()
{
    // Waits up to TaskTimeoutMs for a running action before the window is destroyed, then removes
    // only the connections the helpers opened under the tst- prefix.
    RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
        if (m_window)
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->Busy(), TaskTimeoutMs);
        m_window.reset();
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.startsWith(QLatin1String("tst-")))
                QSqlDatabase::removeDatabase(name);
        }
        ResetDialogWatch();
    });
}

TMainFrm *TestAdminTool::showWindow()
{
    // Assigning the new window destroys the previous test's window.
    m_window = std::make_unique<TMainFrm>();
    m_window->show();
    TMainFrm *window = m_window.get();
    // The check runs only after showing, so the wait processes events for up to ten seconds; qFail
    // records the failure, but the window is still returned.
    if (!QTest::qWaitFor([window] { return window->ConfigurationChecked(); }, 10000))
        QTest::qFail("the check of dbconfig.ini did not run after the window was shown", __FILE__, __LINE__);
    return window;
}

ActionSeen TestAdminTool::runAction(QPushButton *button, ModalAnswers &answers)
{
    ActionSeen seen;
    TMainFrm *window = m_window.get();
    button->click();
    // Read right after the click: an action that was declined or ended without a task leaves
    // busyAtOnce and closeRefused false.
    if (window->Busy()) {
        // Busy means the bar is shown with a non-empty text and all six listed action buttons are
        // disabled; Button3 and Button4 are not part of this check.
        seen.busyAtOnce = window->busyIndicator->isVisible() && !window->activeBtn->isEnabled() &&
                          !window->shdownBtn->isEnabled() && !window->Button1->isEnabled() &&
                          !window->Button5->isEnabled() && !window->recoveryBtn->isEnabled() &&
                          !window->Button2->isEnabled() && !window->busyIndicator->textLbl->text().isEmpty();
        // Closing while busy must be ignored, so the window still being visible means the close
        // was refused.
        window->close();
        seen.closeRefused = window->isVisible();
    }
    // The result is unused because a timeout already shows up as a false idleAfter or in the
    // caller's answeredAll check.
    [[maybe_unused]] const bool ended =
        QTest::qWaitFor([&] { return !window->Busy() && answers.pending() == 0; }, TaskTimeoutMs);
    // Idle checks only three buttons, because the others may stay disabled by the outcome, for
    // example when the password is unknown.
    seen.idleAfter = !window->Busy() && !window->busyIndicator->isVisible() && window->activeBtn->isEnabled() &&
                     window->Button1->isEnabled() && window->Button2->isEnabled();
    return seen;
}

QSqlDatabase TestAdminTool::database(const QString &name)
{
    // Logs in as root with the password the installation reads from dbconfig.ini, under a named
    // connection so cleanup can remove it.
    QSqlDatabase db = m_inst->login(name, QStringLiteral("root"), m_inst->password());
    if (db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("USE `darvak`"));
    return db;
}

bool TestAdminTool::keepRows(const QStringList &notes)
{
    QSqlDatabase db = database(QStringLiteral("tst-keep"));
    QSqlQuery query(db);
    // The table is created on first use and kept, so rows from earlier tests accumulate in it.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS `tst_kept` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                                   "`note` VARCHAR(100)) DEFAULT CHARSET=utf8mb4")))
        return false;
    for (const QString &note : notes) {
        // Bound values store quotes and backslashes literally, which the recovery test relies on;
        // the first failure returns false, and rows already inserted stay.
        query.prepare(QStringLiteral("INSERT INTO `tst_kept` (`note`) VALUES (?)"));
        query.addBindValue(note);
        if (!query.exec())
            return false;
    }
    return true;
}

QStringList TestAdminTool::databaseContent()
{
    QSqlDatabase db = database(QStringLiteral("tst-content"));
    if (!db.isOpen())
        return {db.lastError().text()};
    QSqlQuery tables(db);
    tables.exec(QStringLiteral("SHOW TABLES"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    // The search grams and the tallies are derived from the records: a restore makes them anew.
    for (const QString &derived : DerivedTables)
        names.removeAll(derived);
    QStringList content;
    for (const QString &table : names) {
        QSqlQuery checksum(db);
        // CHECKSUM TABLE returns the table name and then the checksum, so value(1) is the
        // checksum; if the query fails, the bare table name still keeps the list's shape.
        checksum.exec(QStringLiteral("CHECKSUM TABLE `%1`").arg(table));
        content << (checksum.next() ? table + QLatin1Char(' ') + checksum.value(1).toString() : table);
    }
    QSqlQuery rows(db);
    // The notes follow in insertion order, so a snapshot compares both the table data and the
    // order of the kept rows.
    rows.exec(QStringLiteral("SELECT `note` FROM `tst_kept` ORDER BY `id`"));
    while (rows.next())
        content << rows.value(0).toString();
    return content;
}

void TestAdminTool::setBinaryLogging(bool on)
{
    const QString path = inst(ServerFiles::Settings);
    // Captured once, so a second call never starts from an already edited file.
    if (m_serverSettings.isEmpty())
        m_serverSettings = FileBytes(path);
    QByteArray settings = m_serverSettings;
    if (on)
        settings.replace("[mysqld]\n", "[mysqld]\nlog-bin=mysql-bin\nserver-id=1\n");
    QVERIFY(WriteBytes(path, settings));
    // The server reads its settings only when it starts, so the change takes effect only after a
    // restart.
    const ProgramRun restart = m_inst->runScript(QStringLiteral("MySQLRestart.sh"));
    QVERIFY2(restart.succeeded(), qPrintable(restart.output));
}

void TestAdminTool::windowAtStart()
{
    // Built without being shown, so the check at showing has not run yet.
    TMainFrm window;
    QCOMPARE(window.windowTitle(), QStringLiteral("فرم دسترسی به مدیریت پایگاه داده"));
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    QVERIFY(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QList<QPair<QPushButton *, QString>> captions = {
        {window.Button2, QStringLiteral("خروج")},
        {window.activeBtn, QStringLiteral("راه اندازی پایگاه داده")},
        {window.shdownBtn, QStringLiteral("خاموش کردن پایگاه داده")},
        {window.Button4, QStringLiteral("اجرای نرم افزار")},
        {window.Button1, QStringLiteral("شروع دوباره(ریستارت)")},
        {window.Button3, QStringLiteral("پشتیبان گیری")},
        {window.Button5, QStringLiteral("ترمیم پایگاه داده")},
        {window.recoveryBtn, QStringLiteral("بازیابی دسترسی به پایگاه داده")},
    };
    for (const auto &[button, caption] : captions)
        QCOMPARE(button->text(), caption);
    // The five server action buttons share one fixed size of 239 by 36.
    for (QPushButton *button : {window.activeBtn, window.shdownBtn, window.Button1, window.Button3, window.Button5})
        QCOMPARE(button->size(), QSize(239, 36));
    // Tab order as the buttons are listed.
    for (qsizetype i = 0; i + 1 < captions.size(); ++i)
        QCOMPARE(captions[i].first->nextInFocusChain(), captions[i + 1].first);
    // isVisibleTo tests the bar against the window itself, which works even though the window is
    // never shown.
    QVERIFY(!window.busyIndicator->isVisibleTo(&window));
    // The label stays left-to-right inside the right-to-left window.
    QCOMPARE(window.Label1->layoutDirection(), Qt::LeftToRight);
    // Until the check at showing, the password counts as unknown: nothing that needs it is offered.
    QVERIFY(!window.Button3->isEnabled());
    QVERIFY(!window.Button4->isEnabled());
}

void TestAdminTool::startTakesThemeOne()
{
    // A different theme is set first, so the test proves PrepareAdminTool switches to theme 1
    // rather than keeping the current one.
    ApplyTheme(5);
    QVERIFY(PrepareAdminTool(*qApp));
    QCOMPARE(int(CurrentThemeIndex), 1);
    QCOMPARE(QApplication::palette(), ThemePalette(1));
    QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
}

void TestAdminTool::configurationThatCannotBeUsedEndsTheTool_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("messages");
    // Each fault is a different way of spoiling the password; each row lists the message boxes in
    // the order they appear, and a missing file adds its own message before CannotRun.
    QTest::newRow("damaged envelope") << "damaged" << QStringList{CannotRun};
    QTest::newRow("envelope of another passphrase") << "passphrase" << QStringList{CannotRun};
    QTest::newRow("empty password") << "empty" << QStringList{CannotRun};
    QTest::newRow("dbconfig.ini missing") << "missing" << QStringList{DbConfigMissingMessage, CannotRun};
}

void TestAdminTool::configurationThatCannotBeUsedEndsTheTool()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, messages);
    // An installation folder without a database: nothing to recover either.
    QTemporaryDir folder;
    SetAppDir(folder.path());
    // A valid envelope of "secret" under the configuration passphrase, which the faults below then
    // spoil.
    QString envelope = EncryptConfigPassword(QStringLiteral("secret"), ConfigPassphrase());
    if (fault == QLatin1String("damaged"))
        envelope[10] = envelope[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    else if (fault == QLatin1String("passphrase"))
        envelope = EncryptConfigPassword(QStringLiteral("secret"), QStringLiteral("another passphrase"));
    else if (fault == QLatin1String("empty"))
        envelope.clear();
    // In the missing case no file is written at all.
    if (fault != QLatin1String("missing"))
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("dbconfig.ini")), dbConfigText(3306, envelope)));

    QList<ModalAction> clicks;
    // One Ok click for each expected message.
    for (qsizetype i = 0; i < messages.size(); ++i)
        clicks << ClickButton(Ok);
    ModalAnswers answers(clicks);
    TMainFrm *window = showWindow();
    // The tool closes its window by itself once the messages have been answered.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    QCOMPARE(answers.messages(), messages);
}

void TestAdminTool::secondCopyIsRefused()
{
    // Real copies of the installed tool in two installation folders: the first copy of a folder shows its
    // window and stays, a second copy in the same folder ends at once, a copy in the other folder runs.
    QTemporaryDir folder;
    QTemporaryDir otherFolder;
    // Each folder gets its own copy of the installed executable and a usable dbconfig.ini.
    for (const QTemporaryDir *dir : {&folder, &otherFolder}) {
        QVERIFY(
            QFile::copy(inst(QStringLiteral("ZelvanMyAdminForm")), dir->filePath(QStringLiteral("ZelvanMyAdminForm"))));
        QVERIFY(WriteBytes(dir->filePath(QStringLiteral("dbconfig.ini")),
                           dbConfigText(3306, EncryptConfigPassword(QStringLiteral("secret"), ConfigPassphrase()))));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the copies create their windows without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    QProcess inOtherFolder;
    // Kills both copies on every way out of the test, including an early return from a failed
    // check.
    const auto endCopies = qScopeGuard([&] {
        for (QProcess *copy : {&first, &inOtherFolder}) {
            copy->kill();
            copy->waitForFinished();
        }
    });
    const auto start = [&environment](QProcess &copy, const QTemporaryDir &dir) {
        copy.setProcessEnvironment(environment);
        copy.start(dir.filePath(QStringLiteral("ZelvanMyAdminForm")), {});
        return copy.waitForStarted();
    };
    // A copy is past its own check once it holds the lock of its folder.
    const auto holder = [](const QTemporaryDir &dir) {
        // Returns the pid that holds the lock for this program name and folder, which is compared
        // with the process ids below.
        return SingleCopyLockHolder(QStringLiteral("ZelvanMyAdminForm"), dir.path());
    };

    QVERIFY(start(first, folder));
    QTRY_COMPARE_WITH_TIMEOUT(holder(folder), first.processId(), 10000);
    QVERIFY2(first.state() == QProcess::Running, first.readAll().constData());

    // The second copy runs in the same folder as the first, with a 15-second limit.
    const ProgramRun second = RunProgram(folder.filePath(QStringLiteral("ZelvanMyAdminForm")), {}, 15000);
    QVERIFY2(second.finished, "the second copy did not end by itself");
    QCOMPARE(second.exitCode, 0);
    // It must end on its own within ten seconds with exit code 0: a quiet refusal, not a crash or
    // a hang.
    QVERIFY2(second.elapsedMs < 10000, qPrintable(QString::number(second.elapsedMs)));
    QCOMPARE(first.state(), QProcess::Running);
    // The refused copy must not have taken the lock from the first one.
    QCOMPARE(holder(folder), first.processId());

    // The lock belongs to one folder, so a copy in the other folder gets its own.
    QVERIFY(start(inOtherFolder, otherFolder));
    QTRY_COMPARE_WITH_TIMEOUT(holder(otherFolder), inOtherFolder.processId(), 10000);
    QVERIFY2(inOtherFolder.state() == QProcess::Running, inOtherFolder.readAll().constData());
    QCOMPARE(first.state(), QProcess::Running);
}

void TestAdminTool::startsTheRecordsProgramAndCloses_data()
{
    QTest::addColumn<bool>("programThere");
    QTest::newRow("records program there") << true;
    QTest::newRow("records program missing") << false;
}

void TestAdminTool::startsTheRecordsProgramAndCloses()
{
    QFETCH(bool, programThere);
    QTemporaryDir folder;
    SetAppDir(folder.path());
    QVERIFY(WriteBytes(folder.filePath(QStringLiteral("dbconfig.ini")),
                       dbConfigText(3306, EncryptConfigPassword(QStringLiteral("secret"), ConfigPassphrase()))));
    // A stand-in for the records program that leaves a mark, with its arguments, where it runs.
    const QString program = folder.filePath(QStringLiteral("Darvak"));
    if (programThere) {
        // The script writes its argument count and its working directory into "started", inside
        // the directory it runs in.
        QVERIFY(WriteBytes(program, "#!/bin/sh\necho \"$# $(pwd)\" > started\n"));
        // Owner-only permissions, including execute, so the tool can launch it.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    TMainFrm *window = showWindow();
    // The configuration here can be read, so the program can be offered even though this folder
    // has no server.
    QVERIFY(window->Button4->isEnabled());
    // Without the program, one error box has to be answered.
    ModalAnswers answers(programThere ? QList<ModalAction>{} : QList<ModalAction>{ClickButton(Ok)});
    window->Button4->click();
    // The window hides right after the click, whether or not the program could be started.
    QVERIFY(!window->isVisible());
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    const QString mark = folder.filePath(QStringLiteral("started"));
    if (programThere) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark) && !FileBytes(mark).isEmpty(), 10000);
        // The expected "0 <folder>" means the program got no arguments and ran in the app folder;
        // the canonical path is used so both sides are written the same way.
        QCOMPARE(QString::fromUtf8(FileBytes(mark)).trimmed(),
                 QStringLiteral("0 ") + QFileInfo(folder.path()).canonicalFilePath());
    } else {
        QCOMPARE(answers.messages(), QStringList{QStringLiteral("برنامه \"Darvak\" اجرا نشد.")});
    }
}

void TestAdminTool::stopStartAndRestartTheServer()
{
    REQUIRE_PROVISIONED(*m_inst);
    TMainFrm *window = showWindow();
    QVERIFY(window->PasswordKnown());
    // A nonzero pid shows the provisioned server runs before it is stopped.
    const qint64 before = RunningServerPid(inst());
    QVERIFY(before != 0);

    {
        ModalAnswer answer(ClickButton(Ok));
        const ActionSeen seen = runAction(window->shdownBtn, answer);
        QVERIFY(seen.busyAtOnce);
        QVERIFY(seen.closeRefused);
        QVERIFY(seen.idleAfter);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), QStringLiteral("پایگاه داده خاموش شد."));
        // Stopping leaves no recorded server pid, and the old process is gone.
        QCOMPARE(RunningServerPid(inst()), 0);
        QVERIFY(!ProcessRunning(before));
    }
    {
        ModalAnswer answer(ClickButton(Ok));
        const ActionSeen seen = runAction(window->activeBtn, answer);
        QVERIFY(seen.busyAtOnce);
        QVERIFY(seen.idleAfter);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), QStringLiteral("پایگاه داده راه اندازی شد."));
    }
    const qint64 started = RunningServerPid(inst());
    QVERIFY(started != 0);
    // Opening a connection shows the started server accepts logins, not just that a process
    // exists.
    QVERIFY(database(QStringLiteral("tst-started")).isOpen());
    {
        ModalAnswer answer(ClickButton(Ok));
        const ActionSeen seen = runAction(window->Button1, answer);
        QVERIFY(seen.busyAtOnce);
        QVERIFY(seen.idleAfter);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        // Only contains is checked, because the restart message may carry more than the start
        // text.
        QVERIFY2(answer.message().contains(QStringLiteral("پایگاه داده راه اندازی شد.")), qPrintable(answer.message()));
    }
    const qint64 restarted = RunningServerPid(inst());
    QVERIFY(restarted != 0);
    // A different pid and the old process gone show a real restart, not a server left running.
    QVERIFY(restarted != started);
    QVERIFY(!ProcessRunning(started));
    QVERIFY(database(QStringLiteral("tst-restarted")).isOpen());
}

void TestAdminTool::missingScriptIsReported()
{
    REQUIRE_PROVISIONED(*m_inst);
    const QString script = inst(QStringLiteral("MySQLStop.sh"));
    // Renamed rather than deleted; the guard puts it back even when a check fails.
    QVERIFY(QFile::rename(script, script + QStringLiteral(".aside")));
    const auto putBack = qScopeGuard([&script] { QFile::rename(script + QStringLiteral(".aside"), script); });

    TMainFrm *window = showWindow();
    ModalAnswer answer(ClickButton(Ok));
    const ActionSeen seen = runAction(window->shdownBtn, answer);
    QVERIFY(seen.idleAfter);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    // The failed action and the missing file are named on two lines of one message.
    QCOMPARE(answer.message(), QStringLiteral("خاموش کردن پایگاه داده انجام نشد.\nفایل \"MySQLStop.sh\" پیدا نشد."));
    // No script ran, so the server must still be up.
    QVERIFY(RunningServerPid(inst()) != 0);
}

void TestAdminTool::backupWritesADumpOfTheDatabase_data()
{
    QTest::addColumn<bool>("serverRuns");
    QTest::newRow("server running") << true;
    QTest::newRow("server stopped: a failure, no file") << false;
}

void TestAdminTool::backupWritesADumpOfTheDatabase()
{
    QFETCH(bool, serverRuns);
    REQUIRE_PROVISIONED(*m_inst);
    // A Persian note that the dump must contain as UTF-8.
    QVERIFY(keepRows({QStringLiteral("پشتیبان ۱۴۰۲")}));
    if (!serverRuns)
        QVERIFY(m_inst->runScript(QStringLiteral("MySQLStop.sh")).succeeded());
    // Runs the start script on leaving, so the stopped variant does not leave the server down for
    // later tests.
    const auto restart = qScopeGuard([this] { m_inst->runScript(QStringLiteral("MySQLStart.sh")); });
    const QString folder = inst(QStringLiteral("backup"));
    // Starts from a fresh folder, so the file name is predictable and the stopped case can check
    // for emptiness.
    QDir(folder).removeRecursively();
    // 3 Mordad 1402, 09:07:05.
    SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(9, 7, 5)));
    const auto clock = qScopeGuard([] { ResetClockForTests(); });

    TMainFrm *window = showWindow();
    ModalAnswer answer(ClickButton(Ok));
    const ActionSeen seen = runAction(window->Button3, answer);
    QVERIFY2(seen.busyAtOnce, qPrintable(answer.message() + answer.problem()));
    QVERIFY(seen.closeRefused);
    QVERIFY(seen.idleAfter);
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));

    // The expected name follows from the fixed clock above.
    const QString file = folder + QStringLiteral("/1402-5-3, 9-7-5.sql");
    if (serverRuns) {
        // The file name is one left-to-right unit (between the isolates LRI and PDI).
        QVERIFY2(answer.message().startsWith(QStringLiteral("پشتیبان گیری انجام شد:\n\u20661402-5-3, 9-7-5.sql\u2069")),
                 qPrintable(answer.message()));
        QCOMPARE(CheckDumpFile(file), DumpFileState::Complete);
        // The dump is written readable and writable by its owner only.
        QCOMPARE(fileMode(file), 0600);
        QVERIFY(FileBytes(file).contains(QStringLiteral("پشتیبان ۱۴۰۲").toUtf8()));
    } else {
        // The server is stopped: said in Persian, with how to start it.
        QVERIFY2(answer.message().startsWith(ServerNotRunningText()), qPrintable(answer.message()));
        // Hidden entries are listed too, so not even a partial file may be left behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

void TestAdminTool::repairDeclinedChangesNothing()
{
    REQUIRE_PROVISIONED(*m_inst);
    // With the server stopped, the repair would act on files in the data folder.
    QVERIFY(m_inst->runScript(QStringLiteral("MySQLStop.sh")).succeeded());
    const auto restart = qScopeGuard([this] { m_inst->runScript(QStringLiteral("MySQLStart.sh")); });
    // A made-up log file gives the repair something to remove; the guard deletes it afterwards.
    const QString log = inst(ServerFiles::DataFolder + QStringLiteral("/mysql-bin.000001"));
    QVERIFY(WriteBytes(log, "log"));
    const auto remove = qScopeGuard([&log] { QFile::remove(log); });

    TMainFrm *window = showWindow();
    // The first pass declines at the first warning; the second accepts the first and declines the
    // second, which also shows the same window can be used again.
    for (const QString &second : {QString(), No}) {
        ModalAnswers answers(second.isEmpty() ? QList<ModalAction>{ClickButton(No)}
                                              : QList<ModalAction>{ClickButton(Yes), ClickButton(second)});
        window->Button5->click();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY(!window->Busy());
        // Declined at either step, no task ran and the file stays.
        QVERIFY(QFile::exists(log));
    }
}

void TestAdminTool::repairWithoutBinaryLogging_data()
{
    QTest::addColumn<bool>("serverRuns");
    QTest::newRow("server running") << true;
    QTest::newRow("server stopped") << false;
}

void TestAdminTool::repairWithoutBinaryLogging()
{
    QFETCH(bool, serverRuns);
    REQUIRE_PROVISIONED(*m_inst);
    if (!serverRuns)
        QVERIFY(m_inst->runScript(QStringLiteral("MySQLStop.sh")).succeeded());
    const auto restart = qScopeGuard([this] { m_inst->runScript(QStringLiteral("MySQLStart.sh")); });
    // As provisioned, binary logging is off, so the folder listing, hidden files included, must
    // stay exactly the same.
    const QStringList before = QDir(inst(ServerFiles::DataFolder)).entryList(QDir::AllEntries | QDir::Hidden);

    // Said at once, without the two warnings of a repair.
    TMainFrm *window = showWindow();
    ModalAnswers answers({ClickButton(Ok)});
    window->Button5->click();
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    // Exactly one box: neither warning is shown before the nothing-to-do message.
    QCOMPARE(answers.messages(), QStringList{NothingToRepairMessage()});
    QVERIFY(!window->Busy());
    QCOMPARE(QDir(inst(ServerFiles::DataFolder)).entryList(QDir::AllEntries | QDir::Hidden), before);
}

void TestAdminTool::repairRemovesTheBinaryLogs_data()
{
    QTest::addColumn<bool>("serverRuns");
    QTest::newRow("server running: the server removes them") << true;
    QTest::newRow("server stopped: logs and index go together") << false;
}

void TestAdminTool::repairRemovesTheBinaryLogs()
{
    QFETCH(bool, serverRuns);
    REQUIRE_PROVISIONED(*m_inst);
    // Turns logging on with a restart; the guard turns it off and restarts again, even when a
    // check fails.
    setBinaryLogging(true);
    const auto loggingOff = qScopeGuard([this] { setBinaryLogging(false); });
    QVERIFY(keepRows({QStringLiteral("پیش از ترمیم")}));
    {
        QSqlQuery query(database(QStringLiteral("tst-logs")));
        // Each flush starts a new log file, so the first log, two more and the index give at least
        // four names, e.g. 000001, 000002, 000003 and the index.
        QVERIFY(query.exec(QStringLiteral("FLUSH BINARY LOGS")));
        QVERIFY(query.exec(QStringLiteral("FLUSH BINARY LOGS")));
    }
    const QString data = inst(ServerFiles::DataFolder);
    QVERIFY2(BinaryLogFiles(data).size() >= 4, qPrintable(BinaryLogFiles(data).join(QLatin1Char(' '))));
    // Snapshot taken before the repair, compared at the end.
    const QStringList content = databaseContent();
    if (!serverRuns)
        QVERIFY(m_inst->runScript(QStringLiteral("MySQLStop.sh")).succeeded());

    TMainFrm *window = showWindow();
    // Yes to both warnings, then Ok for the result box.
    ModalAnswers answers({ClickButton(Yes), ClickButton(Yes), ClickButton(Ok)});
    QVERIFY(runAction(window->Button5, answers).idleAfter);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    QCOMPARE(answers.messages(),
             (QStringList{QStringLiteral("این عمل ممکن است به اطلاعات شما آسیب برساند لطفا ابتدا از "
                                         "محل نصب نرم افزار بصورت دستی کپی برداری نمایید.\nآیا "
                                         "ادامه می دهید؟"),
                          QStringLiteral("آیا سیستم را مجددا راه اندازی نموده اید(ریستارت)؟."), Repaired}));

    if (serverRuns) {
        // The server started a new first log and runs on.
        QVERIFY(RunningServerPid(inst()) != 0);
        // The running server removes its logs itself and begins again with a first log and a new
        // index.
        QCOMPARE(BinaryLogFiles(data),
                 (QStringList{QStringLiteral("mysql-bin.000001"), QStringLiteral("mysql-bin.index")}));
    } else {
        QCOMPARE(BinaryLogFiles(data), QStringList());
        // Without a server, the files are moved aside as a set; no removed-logs-* folder may
        // remain in the mysql folder.
        QVERIFY(QDir(inst(QStringLiteral("mysql")))
                    .entryList({QStringLiteral("removed-logs-*")}, QDir::AllEntries)
                    .isEmpty());
        // Without logs and index the server starts and begins new ones.
        const ProgramRun start = m_inst->runScript(QStringLiteral("MySQLStart.sh"));
        QVERIFY2(start.succeeded(), qPrintable(start.output));
    }
    // Removing the logs must leave every table and every kept row as they were.
    QCOMPARE(databaseContent(), content);
}

void TestAdminTool::unusableConfigurationOffersTheRecovery()
{
    // Declined: the tool ends and nothing changes.
    REQUIRE_PROVISIONED(*m_inst);
    const QString path = inst(QStringLiteral("dbconfig.ini"));
    // The file's bytes are kept so the guard can write it back after the test.
    const QByteArray kept = FileBytes(path);
    QVERIFY(QFile::remove(path));
    const auto putBack = qScopeGuard([&path, &kept] { WriteBytes(path, kept); });

    // Offered at once, with what is missing, without the two error boxes of an installation that cannot
    // be used.
    ModalAnswers answers({ClickButton(No)});
    TMainFrm *window = showWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    // Exactly one box, which both names the recovery action and says what is missing.
    QCOMPARE(answers.messages().size(), 1);
    QVERIFY2(answers.messages().at(0).contains(AccessRecoveryActionName()), qPrintable(answers.messages().at(0)));
    QVERIFY2(answers.messages().at(0).startsWith(QStringLiteral("فایل dbconfig.ini")),
             qPrintable(answers.messages().at(0)));
    // Declining changes nothing: the file stays missing.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!window->Busy());
}

void TestAdminTool::recoveryKeepsEveryRecord_data()
{
    QTest::addColumn<QString>("loss");
    QTest::newRow("dbconfig.ini lost") << "lost";
    QTest::newRow("password no longer opens the server") << "wrong password";
}

void TestAdminTool::recoveryKeepsEveryRecord()
{
    QFETCH(QString, loss);
    REQUIRE_PROVISIONED(*m_inst);
    const QString oldPassword = m_inst->password();
    // The second note holds a single quote, a backslash and a double quote, so any loss of
    // escaping during the recovery shows up in the snapshot.
    QVERIFY(keepRows({QStringLiteral("رکورد ") + loss, QStringLiteral("x'\\y\"")}));
    const QStringList content = databaseContent();
    // More than two entries means at least one table checksum besides the two notes.
    QVERIFY(content.size() > 2);
    const QString path = inst(QStringLiteral("dbconfig.ini"));

    TMainFrm *window = nullptr;
    if (loss == QLatin1String("lost")) {
        QVERIFY(QFile::remove(path));
        // When the file is lost, the window offers the recovery as it shows: Yes starts it, Ok
        // closes the result box.
        ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
        window = showWindow();
        // Fails on timeout instead of going on with a half-finished recovery.
        QVERIFY(QTest::qWaitFor([&] { return !window->Busy() && answers.pending() == 0; }, TaskTimeoutMs));
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY2(answers.messages().last().startsWith(QStringLiteral("دسترسی به پایگاه داده بازیابی شد")),
                 qPrintable(answers.messages().last()));
    } else {
        // The envelope decrypts to a well-formed password that the server rejects, so the window
        // counts the password as known while its actions fail.
        QVERIFY(WriteBytes(path, dbConfigText(m_inst->port(), EncryptConfigPassword(QStringLiteral("notThePassword1"),
                                                                                    ConfigPassphrase()))));
        window = showWindow();
        QVERIFY(window->PasswordKnown());
        // A backup and a repair fail then, and say where the way out is (a log file in the data folder
        // gives the repair something to do).
        const QString log = inst(ServerFiles::DataFolder + QStringLiteral("/mysql-bin.000009"));
        QVERIFY(WriteBytes(log, "log"));
        const auto removeLog = qScopeGuard([&log] { QFile::remove(log); });
        for (QPushButton *action : {window->Button3, window->Button5}) {
            // The backup ends in one box; the repair asks two warnings first and then reports.
            ModalAnswers failure(action == window->Button3
                                     ? QList<ModalAction>{ClickButton(Ok)}
                                     : QList<ModalAction>{ClickButton(Yes), ClickButton(Yes), ClickButton(Ok)});
            QVERIFY(runAction(action, failure).idleAfter);
            QVERIFY2(failure.answeredAll(), qPrintable(failure.problems()));
            // The last box of each failure must name the recovery action in guillemets.
            QVERIFY2(failure.messages().last().contains(QStringLiteral("«%1»").arg(AccessRecoveryActionName())),
                     qPrintable(failure.messages().last()));
        }
        ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
        const ActionSeen seen = runAction(window->recoveryBtn, answers);
        QVERIFY(seen.busyAtOnce);
        QVERIFY(seen.closeRefused);
        QVERIFY(seen.idleAfter);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY2(answers.messages().last().startsWith(QStringLiteral("دسترسی به پایگاه داده بازیابی شد")),
                 qPrintable(answers.messages().last()));
    }

    // The window goes on with the new dbconfig.ini, readable by its owner only.
    QVERIFY(window->isVisible());
    QVERIFY(window->PasswordKnown());
    QVERIFY(window->Button5->isEnabled());
    QVERIFY(window->Button4->isEnabled());
    QCOMPARE(fileMode(path), 0600);
    const QString newPassword = m_inst->password();
    // The recovery sets a fresh 16-character password that differs from the old one, and the value
    // held in memory matches the one the installation reads back.
    QCOMPARE(newPassword.size(), 16);
    QVERIFY(newPassword != oldPassword);
    QCOMPARE(DbPassword, newPassword);

    // The server runs normally again: over TCP, with grant checks; root and client open with the new
    // password only; every record is there.
    QVERIFY(RunningServerPid(inst()) != 0);
    // Both accounts must open with the new password and be refused with the old one.
    for (const QString &user : {QStringLiteral("root"), QStringLiteral("client")}) {
        QVERIFY2(m_inst->login(QStringLiteral("tst-new-") + user, user, newPassword).isOpen(), qPrintable(user));
        QVERIFY(!m_inst->login(QStringLiteral("tst-old-") + user, user, oldPassword).isOpen());
    }
    // The snapshot from before the loss must come back unchanged.
    QCOMPARE(databaseContent(), content);
}

// A restore loaded tables the records program cannot log in with (the admin table's key column renamed):
// the tool brings back the newest copy made before a restore, not a newer ordinary backup, and names it
// before it starts; every table is as it was in that copy.
void TestAdminTool::safetyRestoreBringsBackTheDataBeforeTheLastRestore()
{
    REQUIRE_PROVISIONED(*m_inst);
    // This row goes into both copies.
    QVERIFY(keepRows({QStringLiteral("پیش از بازگردانی")}));
    const QString folder = inst(QStringLiteral("backup"));
    QDir(folder).removeRecursively();
    TMainFrm *window = showWindow();
    QVERIFY(window->PasswordKnown());
    QVERIFY(MakeBackupFolder());
    // Two names carry the before-restore suffix, and the tool must pick safety over older;
    // ordinary has no suffix and must be passed over.
    const QString safety = QStringLiteral("1402-5-3, 9-7-5, before restore.sql");
    const QString older = QStringLiteral("1402-5-2, 9-7-5, before restore.sql");
    const QString ordinary = QStringLiteral("1402-6-1, 8-0-0.sql");
    // safety is dumped first, then a row is added, then older is dumped, so only older holds that
    // row; bringing back the wrong copy would show it.
    for (const QString &name : {safety, older}) {
        BackupRun run(ConfiguredServerLogin(), BackupFolder() + name);
        std::optional<ToolOutcome> outcome;
        // BackupRun reports its result through a signal, so the outcome is captured and the wait
        // processes events.
        connect(&run, &BackupRun::finished, this, [&outcome](const ToolOutcome &result) { outcome = result; });
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), TaskTimeoutMs);
        QVERIFY2(outcome->succeeded, qPrintable(outcome->problem + outcome->output));
        if (name == safety)
            QVERIFY(keepRows({QStringLiteral("بعد از نسخه")}));
    }
    // The ordinary file holds only a dump header and a completion line.
    QVERIFY(WriteBytes(BackupFolder() + ordinary, "-- MariaDB dump\n-- Dump completed\n"));
    // The content of the newest safety copy: the rows before "بعد از نسخه".
    QSqlQuery(database(QStringLiteral("tst-undo")))
        .exec(QStringLiteral("DELETE FROM `tst_kept` WHERE `note`='بعد از نسخه'"));
    const QStringList content = databaseContent();
    QVERIFY(keepRows({QStringLiteral("بعد از نسخه")}));
    // Renaming the key column breaks the records program's login, as a bad restore would.
    QVERIFY(QSqlQuery(database(QStringLiteral("tst-break")))
                .exec(QStringLiteral("ALTER TABLE `admin` CHANGE `admin_key` `key_name` VARCHAR(100) NOT NULL")));

    ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
    const ActionSeen seen = runAction(window->safetyRestoreBtn, answers);
    QVERIFY(seen.busyAtOnce);
    QVERIFY(seen.closeRefused);
    QVERIFY(seen.idleAfter);
    QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
    // The first box names the copy it is about to load, in guillemets.
    QVERIFY2(answers.messages().first().contains(QStringLiteral("«%1»").arg(safety)),
             qPrintable(answers.messages().first()));
    QVERIFY2(answers.messages().last().startsWith(QStringLiteral("بازگردانی انجام شد")),
             qPrintable(answers.messages().last()));
    QCOMPARE(databaseContent(), content);
    QSqlQuery key(database(QStringLiteral("tst-key")));
    // The restored admin table has its admin_key column back, with one 'password' row.
    QVERIFY(key.exec(QStringLiteral("SELECT COUNT(*) FROM `admin` WHERE `admin_key`='password'")) && key.next());
    QCOMPARE(key.value(0).toInt(), 1);
}

void TestAdminTool::safetyRestoreWithoutACopySaysSo()
{
    REQUIRE_PROVISIONED(*m_inst);
    const QString folder = inst(QStringLiteral("backup"));
    QDir(folder).removeRecursively();
    QVERIFY(MakeBackupFolder());
    // The only file lacks the before-restore suffix, so there is no safety copy to use.
    QVERIFY(WriteBytes(BackupFolder() + QStringLiteral("1402-6-1, 8-0-0.sql"), "-- MariaDB dump\n"));
    const QStringList content = databaseContent();
    TMainFrm *window = showWindow();
    ModalAnswer answer(ClickButton(Ok));
    // Clicked directly, since no task is expected to start.
    window->safetyRestoreBtn->click();
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QCOMPARE(answer.message(), QStringLiteral("در پوشه پشتیبان فایلی که پیش از بازگردانی گرفته شده باشد نیست."));
    QVERIFY(!window->Busy());
    // Nothing was loaded, so the content is unchanged.
    QCOMPARE(databaseContent(), content);
}

// A QApplication-based main, because these tests create widgets.
QTEST_MAIN(TestAdminTool)
#include "tst_admintool.moc"
