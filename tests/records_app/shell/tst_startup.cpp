/*
 * Drives the program's start-up from end to end with Qt Test: the single-copy lock, the
 * configuration checks, the theme, the connection to a test server, the login and the windows made
 * while it waits. Each dialog is answered by a ModalAnswer or ModalAnswers that is set up before
 * the step that shows it. Each test then checks what was seen, how many end requests were made and
 * which globals, such as MainFrm, loginFrm and LoggedIn, exist. Steps before the connection run in
 * a ConfigOnlyFolder; the other tests get a server through REQUIRE_TEST_SERVER and a
 * TestInstallation. init and cleanup reset the program state around every test.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InfoListForm.h"
#include "records_app/shell/AboutForm.h"
#include "records_app/shell/DateDiffForm.h"
#include "records_app/shell/LoginForm.h"
#include "records_app/shell/MainForm.h"
#include "records_app/shell/PasswordChangeForm.h"
#include "records_app/shell/PreparationForm.h"
#include "records_app/shell/Pictures.h"
#include "foundation/ui/BusyIndicator.h"
#include "foundation/ui/PictureBox.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/SourceForm.h"
#include "records_app/shell/Startup.h"
#include "foundation/ui/Themes.h"
#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/processes.h"
#include "tests/support/recordsprogram.h"

namespace
{
// These captions and messages are compared with the exact text of the dialogs, so they must match
// the program's strings character for character.
const QString Ok = QStringLiteral("قبول");
const QString Yes = QStringLiteral("بله");
const QString No = QStringLiteral("خیر");
const QString UnknownError = QStringLiteral("خطای نامشخص. احتمالا تنظیمات دستکاری شده است.");
const QString CompanyLine = QStringLiteral("شرکت نرم افزاری زلوان");

// Another process that holds the single-copy lock of a program in an installation folder, as a copy
// of that program running there: a child that locks the file and waits to be killed.
class LockHolder
{
public:
    // The constructor forks a child that opens the lock file, creating it if needed, and takes a
    // blocking exclusive flock. The parent polls for up to 10 s until SingleCopyLock can no longer
    // take the lock, which means the child now holds it. If fork fails, the wait is skipped and
    // holding() is false.
    LockHolder(const QString &programName, const QString &folder)
    {
        const QByteArray path = QFile::encodeName(SingleCopyLockPath(programName, folder));
        m_child = ::fork();
        if (m_child == 0) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
            // If the child cannot open or lock the file, it leaves with _exit rather than
            // returning into the test's code. The parent's wait then times out and holding()
            // reports false.
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            // The child stays alive, and keeps its lock, until the SIGKILL sent by the destructor.
            for (;;)
                ::pause();
        }
        // The child waits for the lock, so a look that takes it for a moment only delays it.
        m_holding = m_child > 0 && QTest::qWaitFor([&] { return !SingleCopyLock(programName, folder).taken(); }, 10000);
    }
    // Kills the child and then reaps it, so no zombie is left and the system drops the flock.
    // Nothing is done when fork failed and m_child is still -1.
    ~LockHolder()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    bool holding() const { return m_holding; }

private:
    pid_t m_child = -1;
    bool m_holding = false;
};

// A folder with a dbconfig.ini that reads without a server (empty password), for the steps before
// the connection.
class ConfigOnlyFolder
{
public:
    // AppDir is pointed at the temporary folder before the file is written. The config names port
    // 1 and an empty password, so it reads without a server and any real connection attempt cannot
    // succeed.
    ConfigOnlyFolder()
    {
        SetAppDir(m_dir.path());
        write(QStringLiteral("dbconfig.ini"), "[Config]\nhost=127.0.0.1\nport=1\nusername=nobody\npassword=\n");
    }
    // The destructor body runs before m_dir is destroyed, so AppDir is cleared before the folder
    // is deleted.
    ~ConfigOnlyFolder() { SetAppDir(QString()); }
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(QDir(m_dir.path()).filePath(name));
        // If the open fails, QVERIFY records a failure and returns from write only; the calling
        // test carries on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void remove(const QString &name) { QFile::remove(QDir(m_dir.path()).filePath(name)); }

private:
    QTemporaryDir m_dir;
};

// Builds a solid-colour RGB32 picture, used to check that a picture on disk replaces a built-in
// one.
QImage sampleImage(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ResetRecordsProgramState();
        // A slow test server's preparation does not show its progress to the functions that do not look
        // at it.
        SetPreparationProgressDelay(60000);
    }
    // The reset runs inside RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG, so a dialog that no test
    // answered makes the test fail.
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState()); }

    // One copy per user and installation folder: a copy elsewhere, or another program, lets a start
    // go on.
    void secondCopyInTheSameFolderIsRefusedBeforeAnyWindow_data()
    {
        QTest::addColumn<QString>("runningIn");
        QTest::addColumn<bool>("sameProgram");
        QTest::addColumn<bool>("refused");
        // Only the row with the same program in the same folder is refused. The lock path is built
        // from both the name and the folder, so changing either one gives a lock the start does
        // not look at.
        QTest::newRow("same program, same folder") << "here" << true << true;
        QTest::newRow("same program, another installation folder") << "elsewhere" << true << false;
        QTest::newRow("another program, same folder") << "here" << false << false;
    }

    void secondCopyInTheSameFolderIsRefusedBeforeAnyWindow()
    {
        QFETCH(QString, runningIn);
        QFETCH(bool, sameProgram);
        QFETCH(bool, refused);
        ConfigOnlyFolder folder;
        QTemporaryDir elsewhere;
        const QString name = UnusedProgramName();
        const QString runningFolder = runningIn == QLatin1String("here") ? AppDir() : elsewhere.path();
        // In the other-program row the holder locks name + "-other". That is a different path from
        // the one StartProgram(name) checks.
        LockHolder running(sameProgram ? name : name + QStringLiteral("-other"), runningFolder);
        // Without a confirmed holder, the refused case would prove nothing, so the test stops here
        // if the child never got the lock.
        QVERIFY(running.holding());

        // The answer must be set up before StartProgram, because the refusal message is modal and
        // appears inside that call.
        ModalAnswer answer(ClickButton(PlatformOk));
        // StartProgram returns false exactly in the refused case, and only then is the message
        // answered.
        QCOMPARE(StartProgram(name), !refused);
        QCOMPARE(answer.answered(), refused);
        if (refused) {
            QCOMPARE(answer.message(), QStringLiteral("برنامه قبلا اجرا شده است."));
            QCOMPARE(ProgramEndRequests(), 1);
            QVERIFY(!MainFrm);
            QVERIFY(!loginFrm);
        } else {
            QCOMPARE(ProgramEndRequests(), 0);
            QVERIFY(MainFrm && loginFrm);
            // This copy holds the lock now: a copy started after it in the same folder is refused.
            QCOMPARE(SingleCopyLockHolder(name, AppDir()), QCoreApplication::applicationPid());
            QVERIFY(!SingleCopyLock(name, AppDir()).taken());
        }
    }

    void anEndedCopyDoesNotBlockAStart()
    {
        // A copy that has ended but was not yet collected by its parent (a zombie) holds nothing: the
        // system dropped its lock when it ended.
        ConfigOnlyFolder folder;
        const QString name = UnusedProgramName();
        const QByteArray lockPath = QFile::encodeName(SingleCopyLockPath(name, AppDir()));
        // The child takes a non-blocking lock and exits with 0 only if it got the lock. It never
        // unlocks, so the only thing that drops the lock is the process ending.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Locks, and ends without giving the lock up itself.
            const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
            ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        // The test waits up to 20 s for the child's state letter to become 'Z', meaning it has
        // ended but nobody has called waitpid yet.
        QTRY_COMPARE_WITH_TIMEOUT(int(ProcessState(child)), int('Z'), 20000);
        // The start runs while the zombie still exists, before waitpid collects it.
        const bool started = StartProgram(name);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(started);
        QVERIFY(MainFrm);
        // The child really took the lock before it ended.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // What ends the start before any window: the answer's caption, and a text the message holds.
    void refusedStartEndsBeforeAnyWindow_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // Each row gives the fault to set up, the caption of the button the answer clicks, and a
        // text that the refusal message must contain.
        QTest::newRow("no dbconfig.ini")
            << "missing configuration" << Ok
            << QStringLiteral("فایل پیکربندی پیدا نشد. احتمالا نصب نرم افزار بصورت کامل صورت نگرفته است.");
        QTest::newRow("tampered envelope") << "tampered envelope" << PlatformOk << QStringLiteral("Invalid data");
        QTest::newRow("theme that is not a number") << "theme" << PlatformOk << QStringLiteral("dark");
    }

    void refusedStartEndsBeforeAnyWindow()
    {
        QFETCH(QString, fault);
        QFETCH(QString, button);
        QFETCH(QString, message);
        ConfigOnlyFolder folder;
        if (fault == QLatin1String("missing configuration")) {
            folder.remove(QStringLiteral("dbconfig.ini"));
        } else if (fault == QLatin1String("tampered envelope")) {
            // The test encrypts a real password and then flips the character at index 20 between A
            // and B, so it changes whichever letter was there. The damaged envelope goes into
            // dbconfig.ini, where decryption must refuse it.
            QString envelope = EncryptConfigPassword(QStringLiteral("secret"), ConfigPassphrase());
            envelope[20] = envelope[20] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
            folder.write(QStringLiteral("dbconfig.ini"), "[Config]\nport=1\npassword=" + envelope.toLatin1() + "\n");
        } else {
            // A Theme.Selected.ID that is not a number refuses the start, and the message must
            // name the bad value.
            folder.write(QStringLiteral("app.ini"), "[Options]\nTheme.Selected.ID=dark\n");
        }

        ModalAnswer answer(ClickButton(button));
        QVERIFY(!StartProgram(UnusedProgramName()));
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY2(answer.message().contains(message), qPrintable(answer.message()));
        // A refusal makes exactly one end request and creates neither the main window nor the
        // login.
        QCOMPARE(ProgramEndRequests(), 1);
        QVERIFY(!MainFrm);
        QVERIFY(!loginFrm);
    }

    // A database beside a missing dbconfig.ini: the records are there, so the program says so and
    // offers the administration tool's recovery instead of an incomplete installation.
    void missingConfigurationBesideADatabaseOffersTheRecovery_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("toolStarted");
        QTest::newRow("yes") << Yes << true;
        QTest::newRow("no") << No << false;
    }
    void missingConfigurationBesideADatabaseOffersTheRecovery()
    {
        QFETCH(QString, answer);
        QFETCH(bool, toolStarted);
        ConfigOnlyFolder folder;
        folder.remove(QStringLiteral("dbconfig.ini"));
        // The data folder with an ibdata1 file makes the installation look as if it holds a
        // database.
        QVERIFY(QDir().mkpath(AppDir() + QStringLiteral("mysql/data")));
        folder.write(QStringLiteral("mysql/data/ibdata1"), "data");
        // The script for the administration tool writes admin-tool-started next to itself when it
        // runs, so the test can tell whether the program launched it.
        folder.write(QStringLiteral("ZelvanMyAdminForm"),
                     "#!/bin/sh\necho started > \"$(dirname \"$0\")/admin-tool-started\"\n");
        // The owner needs the execute bit before the program can run the script.
        QFile::setPermissions(AppDir() + QStringLiteral("ZelvanMyAdminForm"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        ModalAnswer modal(ClickButton(answer));
        QVERIFY(!StartProgram(UnusedProgramName()));
        QVERIFY2(modal.answered(), qPrintable(modal.problem()));
        // The seen message has plain line feeds where DatabaseWithoutDbConfigQuestion has CR LF,
        // so the constant is normalised before the comparison.
        QCOMPARE(modal.message(),
                 QString(DatabaseWithoutDbConfigQuestion).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // The incomplete-installation message must not be shown in this case, so part of its text
        // must be absent.
        QVERIFY(!modal.message().contains(QStringLiteral("بصورت کامل صورت نگرفته")));
        QCOMPARE(ProgramEndRequests(), 1);
        QVERIFY(!MainFrm);
        const QString mark = AppDir() + QStringLiteral("admin-tool-started");
        // The tool runs as a separate process, so after Yes its mark is awaited for up to 20 s.
        // After No the mark must never appear.
        if (toolStarted)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
        else
            QVERIFY(!QFile::exists(mark));
    }

    void appliesTheThemeOfAppIni_data()
    {
        QTest::addColumn<QByteArray>("appIni");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("style");
        // A missing file, an empty value and the out-of-table id 45 all fall back to theme 1 with
        // the fusion style. Id 0 gives the system look with the windows style, and 22 is kept.
        QTest::newRow("no app.ini") << QByteArray() << 1 << "fusion";
        QTest::newRow("empty value") << QByteArray("[Options]\nTheme.Selected.ID=\n") << 1 << "fusion";
        QTest::newRow("system look") << QByteArray("[Options]\nTheme.Selected.ID=0\n") << 0 << "windows";
        QTest::newRow("theme 22") << QByteArray("[Options]\nTheme.Selected.ID=22\n") << 22 << "fusion";
        QTest::newRow("outside the table") << QByteArray("[Options]\nTheme.Selected.ID=45\n") << 1 << "fusion";
    }

    void appliesTheThemeOfAppIni()
    {
        QFETCH(QByteArray, appIni);
        QFETCH(int, theme);
        QFETCH(QString, style);
        ConfigOnlyFolder folder;
        if (!appIni.isEmpty())
            folder.write(QStringLiteral("app.ini"), appIni);
        // A theme different from the expected one is applied first, so the test cannot pass on
        // state left behind: 5 when theme 0 is expected, otherwise 0.
        ApplyTheme(theme == 0 ? 5 : 0); // something else before the start

        QVERIFY(StartProgram(UnusedProgramName()));
        QCOMPARE(int(CurrentThemeIndex), theme);
        QCOMPARE(QApplication::style()->name(), style);
        QVERIFY(MainFrm && loginFrm && _SourceFrm);
        // StartProgram leaves the main window hidden; the tests show it themselves.
        QVERIFY(!MainFrm->isVisible());
    }

    void startUpConnectsAndAsksForTheLogin_data()
    {
        QTest::addColumn<QByteArray>("appIni");
        QTest::addColumn<bool>("darkLogo");
        QTest::newRow("default theme") << QByteArray() << true;
        // The default theme gives the dark-theme logo and the system look gives the light one, as
        // compared at expectedLogo below.
        QTest::newRow("system look") << QByteArray("[Options]\nTheme.Selected.ID=0\n") << false;
    }

    void startUpConnectsAndAsksForTheLogin()
    {
        QFETCH(QByteArray, appIni);
        QFETCH(bool, darkLogo);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_start"));
        QVERIFY2(installation.loadError.isEmpty(), qPrintable(installation.loadError));
        if (!appIni.isEmpty())
            installation.writeFile(QStringLiteral("app.ini"), appIni);
        // The title contains an apostrophe, which is escaped in the UPDATE. This checks that the
        // value read from the admin table reaches the caption unchanged.
        const QString title = QStringLiteral("کارگاه O'Brien");
        installation.exec(
            QStringLiteral("UPDATE `admin` SET `admin_value`='کارگاه O\\'Brien' WHERE `admin_key`='appTitle'"));

        QVERIFY(StartProgram(UnusedProgramName()));
        // The main window comes on the screen after the login, not under it.
        bool mainWindowUnderTheLogin = true;
        // The LogIn action is kept so that the custom action can first record whether the main
        // window is already visible, and only then log in.
        const ModalAction logIn = LogIn();
        ModalAnswer answer(Act(QStringLiteral("log in"), [&](QWidget *dialog) {
            mainWindowUnderTheLogin = MainFrm->isVisible();
            logIn.act(dialog);
        }));
        // Showing the main window brings up the login. The armed action answers it, and at that
        // moment MainFrm must still be hidden.
        MainFrm->show();

        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(WhatWasSeen(answer), QStringList{QStringLiteral("login")});
        QVERIFY(LoggedIn);
        QVERIFY(!ProgramEnded());
        QVERIFY(!mainWindowUnderTheLogin);
        QVERIFY(MainFrm->isVisible());
        // It appears at its fixed size, its menu included.
        QCOMPARE(MainFrm->minimumSize(), MainFrm->maximumSize());
        QCOMPARE(MainFrm->centralWidget()->size(), QSize(866, 538));
        QVERIFY(MainFrm->height() > 538);
        QCOMPARE(AppDir(), installation.dir());
        QCOMPARE(MainFrm->windowTitle(),
                 title + QStringLiteral(" - ") + QStringLiteral("داروک") + QStringLiteral(" - ") + CompanyLine);
        const TPictureBox *expectedLogo = darkLogo ? _SourceFrm->zelvanLogo1Img : _SourceFrm->zelvanLogoImg;
        QCOMPARE(MainFrm->mainLogoImg->picture(), expectedLogo->picture());
        QVERIFY(MainFrm->dateLbl->text().startsWith(QStringLiteral("خوش آمدید ، امروز ")));
        QCOMPARE(MainFrm->focusWidget(), MainFrm->listBtn);
        // The start sets each of these three global server timeouts to 864000 seconds, which is
        // ten days.
        QCOMPARE(installation.exec(QStringLiteral("SELECT @@GLOBAL.wait_timeout")).toInt(), 864000);
        QCOMPARE(installation.exec(QStringLiteral("SELECT @@GLOBAL.connect_timeout")).toInt(), 864000);
        QCOMPARE(installation.exec(QStringLiteral("SELECT @@GLOBAL.interactive_timeout")).toInt(), 864000);
    }

    // The login appears before the windows opened later exist; they are made while the login waits for
    // the user, and a login quicker than that finds them made when it ends.
    void restOfTheWindowSetIsMadeWhileTheLoginWaits_data()
    {
        QTest::addColumn<bool>("userWaits");
        QTest::newRow("user waits at the login") << true;
        QTest::newRow("login at once") << false;
    }

    void restOfTheWindowSetIsMadeWhileTheLoginWaits()
    {
        QFETCH(bool, userWaits);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_set"));
        QVERIFY2(installation.loadError.isEmpty(), qPrintable(installation.loadError));
        // The lambda re-reads the global window pointers on every call, so the same check gives
        // different answers before and after the windows are made.
        const auto restOfTheSet = [] {
            return QList<QObject *>{DateDiffFrm, PasswordChangeFrm, AboutFrm, InfoInsertFrm, InfoListFrm, InfoEditFrm};
        };

        // What the login does not show: the main window's controls with its banner, its menu, the empty
        // body diagram.
        const auto unshownParts = [] {
            // Three flags: no banner yet, no menu yet, no body diagram yet. They must all be true
            // before the login and all false after it.
            return QList<bool>{MainFrm->Image1 == nullptr || MainFrm->Image1->picture().isNull(),
                               MainFrm->MainMenu == nullptr, _SourceFrm->infoMainImage->picture().isNull()};
        };

        QVERIFY(StartProgram(UnusedProgramName()));
        QVERIFY(MainFrm && loginFrm && MainDatMudle && _SourceFrm);
        const QList<QObject *> beforeTheLogin = restOfTheSet();
        QCOMPARE(unshownParts(), QList<bool>(3, true));
        int madeWhileWaiting = -1;
        const ModalAction logIn = LogIn();
        ModalAnswer answer(Act(QStringLiteral("wait, then log in"), [&](QWidget *dialog) {
            // The user looks at the login until the rest of the set is there.
            if (userWaits)
                madeWhileWaiting = QTest::qWaitFor([&] { return restOfTheSet().count(nullptr) == 0; }, 10000) ? 0 : 1;
            else
                madeWhileWaiting = int(restOfTheSet().count(nullptr));
            logIn.act(dialog);
        }));
        MainFrm->show();

        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(LoggedIn);
        // All six windows were still null when the login first appeared.
        QCOMPARE(beforeTheLogin.count(nullptr), beforeTheLogin.size());
        if (userWaits)
            QCOMPARE(madeWhileWaiting, 0);
        QCOMPARE(restOfTheSet().count(nullptr), 0);
        QCOMPARE(unshownParts(), QList<bool>(3, false));
        QCOMPARE(MainFrm->Image1->picture(), MainBannerPicture());
        // After the login the main menu holds four top-level actions.
        QCOMPARE(MainFrm->MainMenu->actions().size(), 4);
    }

    void titleWithoutValueKeepsTheProgramTitle_data()
    {
        QTest::addColumn<QString>("statement");
        // Both an empty value and a missing appTitle row must keep the program's own title.
        QTest::newRow("empty value") << "UPDATE `admin` SET `admin_value`='' WHERE `admin_key`='appTitle'";
        QTest::newRow("no row") << "DELETE FROM `admin` WHERE `admin_key`='appTitle'";
    }

    void titleWithoutValueKeepsTheProgramTitle()
    {
        QFETCH(QString, statement);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_title"));
        installation.exec(statement);

        QVERIFY(StartProgram(UnusedProgramName()));
        // The caption set when the window is made is kept, and compared again after the login to
        // show that nothing replaced it.
        const QString creationCaption = MainFrm->windowTitle();
        QCOMPARE(creationCaption,
                 QStringLiteral("نرم افزار مدیریت اطلاعات تشخیص رنگ، تشخیص فنی و تنظیم انژکتور داروک") +
                     QStringLiteral(" - ") + CompanyLine);
        ModalAnswer answer(LogIn());
        MainFrm->show();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(LoggedIn);
        QCOMPARE(MainFrm->windowTitle(), creationCaption);
    }

    void deleteProceduresAreCreatedAgainAtEveryStart()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_proc"));
        // techDel is removed and injDel is replaced by a body that deletes nothing. The start must
        // create both again with their real bodies.
        installation.exec(QStringLiteral("DROP PROCEDURE IF EXISTS `techDel`"));
        installation.exec(QStringLiteral("DROP PROCEDURE IF EXISTS `injDel`"));
        installation.exec(QStringLiteral("CREATE PROCEDURE `injDel`(IN `injID` BIGINT) BEGIN SELECT 1; END"));

        QVERIFY(StartProgram(UnusedProgramName()));
        ModalAnswer answer(LogIn());
        MainFrm->show();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(LoggedIn);

        const QString routines = QStringLiteral("SELECT GROUP_CONCAT(ROUTINE_NAME ORDER BY ROUTINE_NAME) FROM "
                                                "information_schema.ROUTINES WHERE ROUTINE_SCHEMA='%1'")
                                     .arg(installation.database);
        // The names are ordered and joined, so the result must list all three procedures: infoDel
        // kept, and injDel and techDel made again.
        QCOMPARE(installation.exec(routines).toString(), QStringLiteral("infoDel,injDel,techDel"));
        const QString body = installation
                                 .exec(QStringLiteral("SELECT ROUTINE_DEFINITION FROM information_schema.ROUTINES "
                                                      "WHERE ROUTINE_SCHEMA='%1' AND ROUTINE_NAME='injDel'")
                                           .arg(installation.database))
                                 .toString();
        // The replaced injDel body must be gone, and the start's own DELETE from the injector
        // table must be back.
        QVERIFY2(body.contains(QStringLiteral("DELETE FROM `injector`")), qPrintable(body));
    }

    void failedConnectionOffersTheAdministrationTool_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("toolStarted");
        QTest::newRow("yes") << Yes << true;
        QTest::newRow("no") << No << false;
    }

    void failedConnectionOffersTheAdministrationTool()
    {
        QFETCH(QString, answer);
        QFETCH(bool, toolStarted);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_conn"));
        // A wrong password makes the connection fail after the program has read its configuration.
        installation.writeDbConfig(server.user, QStringLiteral("not the password"));
        // A stand-in for the administration tool that leaves a mark when it runs.
        installation.writeFile(QStringLiteral("ZelvanMyAdminForm"),
                               "#!/bin/sh\necho started > \"$(dirname \"$0\")/admin-tool-started\"\n");
        QFile::setPermissions(installation.path(QStringLiteral("ZelvanMyAdminForm")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(StartProgram(UnusedProgramName()));
        // The two dialogs come in this order: OK on the connection error, then the row's answer to
        // the question about the administration tool.
        ModalAnswers answers({ClickButton(Ok), ClickButton(answer)});
        MainFrm->show();

        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.messages(), (QStringList{QStringLiteral("اتصال به پایگاه داده ممکن نیست."),
                                                  QStringLiteral("آیا مدیریت پایگاه داده فراخوانی شود؟")}));
        QCOMPARE(ProgramEndRequests(), 1);
        QVERIFY(!LoggedIn);
        const QString mark = installation.path(QStringLiteral("admin-tool-started"));
        if (toolStarted)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20000);
        else
            QVERIFY(!QFile::exists(mark));
    }

    void failureAfterConnectingEndsBeforeTheLogin_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no right to set global variables") << "limited account";
        QTest::newRow("port not a number") << "port";
        QTest::newRow("unreadable cover picture") << "cover";
    }

    void failureAfterConnectingEndsBeforeTheLogin()
    {
        QFETCH(QString, fault);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_fault"));
        // The pid in the user name keeps this account apart from any left by other runs. The
        // account is created for both host names a local connection may come from.
        const QString user = QStringLiteral("dvk_limited_%1").arg(QCoreApplication::applicationPid());
        const QString password = QStringLiteral("Limited-Pass-1");
        if (fault == QLatin1String("limited account")) {
            for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
                // The account gets rights on the installation's database only, with no global
                // privileges. Connecting works, but setting the global timeouts afterwards fails.
                installation.exec(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'").arg(user, host, password));
                installation.exec(
                    QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%3'").arg(installation.database, user, host));
            }
            installation.writeDbConfig(user, password);
        } else if (fault == QLatin1String("port")) {
            // This port contains the letter o where a digit is expected, so it is not a number.
            installation.writeDbConfig(server.user, server.password, QStringLiteral("33o6"));
        } else {
            installation.writeFile(QStringLiteral("images/cover.jpg"), "this is no picture");
        }

        QVERIFY(StartProgram(UnusedProgramName()));
        ModalAnswer answer(ClickButton(Ok));
        MainFrm->show();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        // All three faults end with the same unknown-error message and one end request, before any
        // login.
        QCOMPARE(answer.message(), UnknownError);
        QCOMPARE(ProgramEndRequests(), 1);
        QVERIFY(!LoggedIn);

        if (fault == QLatin1String("limited account")) {
            for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")})
                installation.exec(QStringLiteral("DROP USER '%1'@'%2'").arg(user, host));
        }
    }

    // An older database (the search grams' table and triggers missing) gets them at start: while they are
    // built the start-up shows their progress, then the login follows and the search reads the grams; a
    // statement of the build that fails ends the program with the message before the login. A table
    // locked by another session holds the build up until the user has looked at the window.
    void olderDatabaseGetsItsSearchGramsWithProgress_data()
    {
        QTest::addColumn<bool>("buildFails");
        QTest::newRow("built") << false;
        QTest::newRow("a statement of the build fails") << true;
    }

    void olderDatabaseGetsItsSearchGramsWithProgress()
    {
        QFETCH(bool, buildFails);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_grams"));
        QVERIFY2(installation.loadError.isEmpty(), qPrintable(installation.loadError));
        // This is a precondition: the installation starts without the search_gram table, so the
        // start has to build it.
        QCOMPARE(installation
                     .exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                          "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='search_gram'"))
                     .toInt(),
                 0);
        // The two names are inserted before the start so the build has records to index, and the
        // search later has a record to find.
        installation.exec(QStringLiteral("INSERT INTO `information` (`information_name`) VALUES ('رضا كاظمي'), "
                                         "('مریم احمدی')"));
        // A second session holds a WRITE lock on the information table. The build then waits on
        // that lock, which keeps the preparation window on screen until lookThenGoOn releases it.
        QSqlDatabase otherSession = server.connect(QStringLiteral("grams-lock"), installation.database);
        QVERIFY(QSqlQuery(otherSession).exec(QStringLiteral("LOCK TABLES `information` WRITE")));
        // The normal delay is restored so that the progress window actually appears, unlike in the
        // other tests.
        SetPreparationProgressDelay(PreparationProgressDelayMs);

        QVERIFY(StartProgram(UnusedProgramName()));
        QString text;
        QString step;
        bool buildShown = false;
        bool closedItself = false;
        bool determinate = false;
        const auto lookThenGoOn = [&](QWidget *dialog) {
            // Only the preparation window is handled here; any other dialog is left alone.
            const auto *window = qobject_cast<TPreparationFrm *>(dialog);
            if (!window)
                return;
            // The build has begun once the window names it.
            buildShown =
                QTest::qWaitFor([&] { return window->textLbl->text().contains(QStringLiteral("جستجو")); }, 10000);
            text = window->textLbl->text();
            step = window->busyIndicator->textLbl->text();
            // A progress-bar maximum above 0 means determinate progress; a maximum of 0 is Qt's
            // busy, indeterminate mode.
            determinate = window->busyIndicator->progressBar->maximum() > 0;
            if (buildFails) {
                // For the failing row, the CREATE TRIGGER statement that is waiting on the lock is
                // found in the process list and its query is killed. The build then gets an error
                // from the server.
                QSqlQuery kill(otherSession);
                kill.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE "
                                         "'CREATE TRIGGER%'"));
                if (kill.next())
                    QSqlQuery(otherSession).exec(QStringLiteral("KILL QUERY ") + kill.value(0).toString());
            }
            // Releasing the lock lets the build go on, or report its failure.
            QSqlQuery(otherSession).exec(QStringLiteral("UNLOCK TABLES"));
            // The window closes itself once the preparation is over.
            closedItself = QTest::qWaitFor([window] { return !window->isVisible(); }, 20000);
        };
        ModalAnswers answers({Act(QStringLiteral("look, then let the build go on"), lookThenGoOn),
                              buildFails ? ClickButton(Ok) : LogIn()});
        MainFrm->show();
        // The table is unlocked again after the dialogs, in case lookThenGoOn never ran, and only
        // then is the session closed.
        QSqlQuery(otherSession).exec(QStringLiteral("UNLOCK TABLES"));
        otherSession.close();

        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.seen().first().objectName, QStringLiteral("PreparationFrm"));
        QVERIFY(buildShown);
        QVERIFY(closedItself);
        QCOMPARE(text, QStringLiteral("فهرست جستجوی اطلاعات ساخته می شود. این کار فقط یک بار انجام می شود و در "
                                      "پایگاه داده های بزرگ ممکن است چند دقیقه طول بکشد؛ لطفا صبر کنید..."));
        // The step text must end with the percent phrase, which shows that progress is reported as
        // a share of the work.
        QVERIFY2(step.endsWith(QStringLiteral(" درصد انجام شده است")), qPrintable(step));
        QVERIFY(determinate);
        if (buildFails) {
            QCOMPARE(answers.seen().at(1).message, UnknownError);
            QCOMPARE(ProgramEndRequests(), 1);
            QVERIFY(!LoggedIn);
            return;
        }
        QCOMPARE(answers.seen().at(1).objectName, QStringLiteral("loginFrm"));
        QVERIFY(LoggedIn);
        // The search of either spelling finds the record through the new grams.
        for (const QString &typed : {QStringLiteral("کاظمی"), QStringLiteral("كاظمي")}) {
            SearchCriteria criteria;
            criteria.name = typed;
            const QString filter = SearchFilter(ColourKind(), criteria);
            // The filter must go through the new search_gram table, not through a plain match on
            // the name.
            QVERIFY2(filter.contains(QStringLiteral("search_gram")), qPrintable(filter));
            QCOMPARE(installation.exec(QStringLiteral("SELECT GROUP_CONCAT(`information_name`) FROM `information` ") +
                                       filter),
                     QVariant(QStringLiteral("رضا كاظمي")));
        }
    }

    void picturesBesideTheProgramReplaceTheBuiltInOnes()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_pict"));
        QDir().mkpath(installation.path(QStringLiteral("images")));
        // The cover picture (red, 40x30) and the chassis picture (blue, 20x10) are saved in the
        // images folder beside the program, so the start loads them instead of the built-in
        // pictures.
        QVERIFY(sampleImage(QSize(40, 30), Qt::red).save(installation.path(QStringLiteral("images/cover.jpg"))));
        const QImage chassis = sampleImage(QSize(20, 10), Qt::blue);
        QVERIFY(chassis.save(installation.path(QStringLiteral("images/chassis.bmp"))));

        QVERIFY(StartProgram(UnusedProgramName()));
        const QImage builtInBanner = MainBannerPicture();
        ModalAnswer answer(LogIn());
        MainFrm->show();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(LoggedIn);

        QCOMPARE(MainFrm->Image1->picture().size(), QSize(40, 30));
        QVERIFY(MainFrm->Image1->picture() != builtInBanner);
        // The loaded bmp is converted to RGB32 before the comparison, since it may load in another
        // format.
        QCOMPARE(_SourceFrm->infoMainImage->picture().convertToFormat(QImage::Format_RGB32), chassis);
    }

    // A partial dump of a run that was killed goes once the login window is painted: while the user
    // logs in, not before the login appears.
    void leftoverOfAKilledRunGoesOnceTheLoginIsPainted()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_left"));
        QVERIFY(MakeBackupFolder());
        // A partial dump file that a killed backup run left behind in the backup folder. The start
        // must delete it.
        const QString leftover = BackupFolder() + QStringLiteral(".1402-5-3, 9-7-5.sql.2147483646.partial");
        installation.writeFile(QStringLiteral("backup/.1402-5-3, 9-7-5.sql.2147483646.partial"), "cut off");

        QVERIFY(StartProgram(UnusedProgramName()));
        // Right after StartProgram the file is still there, so it is not removed before the login
        // appears.
        QVERIFY(QFile::exists(leftover));
        bool goneWhileTheLoginWaits = false;
        const ModalAction logIn = LogIn();
        ModalAnswer answer(Act(QStringLiteral("wait, then log in"), [&](QWidget *dialog) {
            // The file must disappear within 10 s while the login dialog is still open.
            goneWhileTheLoginWaits = QTest::qWaitFor([&] { return !QFile::exists(leftover); }, 10000);
            logIn.act(dialog);
        }));
        MainFrm->show();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(LoggedIn);
        QVERIFY(goneWhileTheLoginWaits);
    }

    void leavingTheLoginEndsTheProgram()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_leave"));
        QVERIFY(StartProgram(UnusedProgramName()));
        // LeaveLogin closes the login without logging in, which must make exactly one end request.
        ModalAnswer answer(LeaveLogin());
        MainFrm->show();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(WhatWasSeen(answer), QStringList{QStringLiteral("login")});
        QCOMPARE(ProgramEndRequests(), 1);
        QVERIFY(!LoggedIn);
        // Nothing of the start-up ran after the end: no greeting yet (the window's controls, made while
        // the login waited, hold their first text), and no main window on the screen.
        if (MainFrm->dateLbl)
            QCOMPARE(MainFrm->dateLbl->text(), QStringLiteral("امروز..."));
        QVERIFY(!MainFrm->isVisible());
    }

    void activationWithoutLoginEndsTheProgram()
    {
        ConfigOnlyFolder folder;
        QVERIFY(StartProgram(UnusedProgramName()));
        ModalAnswer answer(ClickButton(Ok));
        // Calling FormActivate directly, without a login, shows the refusal message and requests
        // the end of the program.
        MainFrm->FormActivate();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), QStringLiteral("ورود شما غیر مجاز تشخیص داده شده است."));
        QCOMPARE(ProgramEndRequests(), 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
