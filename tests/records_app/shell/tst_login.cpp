/*
 * Drives the login window as a user would, each time over an installation with its own database on
 * the test server. The tests cover its controls and tab order, which button Enter presses, where
 * the cursor starts, the refusal of wrong names and passwords with the fields kept, success after
 * a failure, server errors, and the user name offered at the next start. Most functions start a
 * ProgramRun and arm scripted answers in ModalAnswer or ModalAnswers before loginFrm->exec(),
 * which returns only once the window is gone. ProgramEndRequests then counts how many times the
 * program was asked to end.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "records_app/shell/LoginForm.h"
#include "records_app/core/MainDataModule.h"
#include "foundation/ui/PictureBox.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/SourceForm.h"
#include "records_app/shell/Startup.h"
#include "foundation/ui/Themes.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/appdir.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/sqlfunctions.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/taborder.h"

namespace
{
// The message expected after a refused login; WhatWasSeen lists it between two showings of the
// login window.
const QString LoginFailed = QStringLiteral("نام کاربری یا رمز عبور اشتباه است.");
const QString Ok = QStringLiteral("قبول");

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetRecordsProgramState(); }
    // The macro fails the function if a dialog nobody expected is still open after the reset.
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState()); }

    // Needs no server: the window set alone is enough to check the controls.
    void windowShowsItsControls()
    {
        CreateWindowSet();
        QCOMPARE(loginFrm->windowTitle(), QStringLiteral("ورود به سیستم"));
        QCOMPARE(loginFrm->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(loginFrm->Label1->text(), QStringLiteral("نام کاربری:"));
        QCOMPARE(loginFrm->Label2->text(), QStringLiteral("رمز عبور:"));
        QCOMPARE(loginFrm->Button1->text(), QStringLiteral("ورود"));
        QCOMPARE(loginFrm->Button2->text(), QStringLiteral("خروج"));
        // Button1 is the default button, so Return in a text box presses it.
        QVERIFY(loginFrm->Button1->isDefault());
        QCOMPARE(loginFrm->lockImg->size(), QSize(64, 64));
        QCOMPARE(loginFrm->passwordEdt->echoMode(), QLineEdit::Password);
        QCOMPARE(loginFrm->usernameEdt->echoMode(), QLineEdit::Normal);
        for (QLineEdit *edit : {loginFrm->usernameEdt, loginFrm->passwordEdt})
            QCOMPARE(edit->layoutDirection(), Qt::LeftToRight);

        const QList<QWidget *> order{loginFrm->usernameEdt, loginFrm->passwordEdt, loginFrm->Button1,
                                     loginFrm->Button2};
        // Tab from the user name box must pass through the four controls in exactly this order.
        QCOMPARE(TabOrderFrom(order.first(), order.size()), order);
    }

    void enterPressesTheFocusedOrTheDefaultButton()
    {
        REQUIRE_TEST_SERVER(server);
        // One installation serves both runs below; the first run sits in its own block so that its
        // ProgramRun ends before the second starts.
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        {
            // Enter in the password box logs in.
            ProgramRun run;
            QVERIFY2(run.ready(), qPrintable(run.problem()));
            // The action runs while exec() shows the window. Return in the password box must press
            // the default button and log in.
            ModalAnswer answer(ActOn<TloginFrm>(QStringLiteral("Enter in the password box"), [](TloginFrm *login) {
                login->usernameEdt->setText(AdminUser);
                login->passwordEdt->setText(InitialPassword);
                login->passwordEdt->setFocus();
                QTest::keyClick(login->passwordEdt, Qt::Key_Return);
            }));
            loginFrm->exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QVERIFY(LoggedIn);
            QVERIFY(!ProgramEnded());
        }

        // Enter on the focused "خروج" presses that button.
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));
        bool active = false;
        bool closedByEnter = false;
        ModalAnswer answer(ActOn<TloginFrm>(QStringLiteral("Enter on the exit button"), [&](TloginFrm *login) {
            // Keys reach the window only when it is active, so active records whether it became
            // so.
            login->activateWindow();
            active = QTest::qWaitForWindowActive(login);
            login->usernameEdt->setText(AdminUser);
            login->passwordEdt->setText(InitialPassword);
            login->Button2->setFocus();
            QTest::keyClick(login->Button2, Qt::Key_Return);
            // If Return did not close the window, it is closed here so that exec() returns and the
            // test fails on closedByEnter instead of hanging.
            closedByEnter = !login->isVisible();
            if (!closedByEnter)
                login->close();
        }));
        loginFrm->exec();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(active);
        QVERIFY(closedByEnter);
        // Button2 leaves without logging in, even with the right name and password typed, and asks
        // once for the program end.
        QVERIFY(!LoggedIn);
        QCOMPARE(ProgramEndRequests(), 1);
    }

    // The cursor starts where typing goes on: in the password box when the user name of the last time
    // is there, else in the user name box. The user types from there with keys only.
    void cursorStartsWhereTypingGoesOn_data()
    {
        QTest::addColumn<QString>("storedUser");
        QTest::addColumn<QString>("typed");
        // With a stored name only the password is typed; without one, the name is typed first and
        // Tab moves on to the password.
        QTest::newRow("user name of the last time") << AdminUser << QString();
        QTest::newRow("no user name yet") << QString() << AdminUser;
    }

    void cursorStartsWhereTypingGoesOn()
    {
        QFETCH(QString, storedUser);
        QFETCH(QString, typed);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        // The name is stored before ProgramRun so the login window finds it when it opens.
        if (!storedUser.isEmpty())
            WriteAppOption(QStringLiteral("Login"), QStringLiteral("defaultUsername"), storedUser);
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));

        bool active = false;
        QWidget *focusAtStart = nullptr;
        ModalAnswer answer(ActOn<TloginFrm>(QStringLiteral("type with keys"), [&](TloginFrm *login) {
            login->activateWindow();
            active = QTest::qWaitForWindowActive(login);
            focusAtStart = QApplication::focusWidget();
            if (!typed.isEmpty()) {
                // Keys go to whichever widget has focus, so a wrong starting focus puts the text
                // in the wrong box and the login fails.
                QTest::keyClicks(QApplication::focusWidget(), typed);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClicks(QApplication::focusWidget(), InitialPassword);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // A failed login leaves the window open; Button2 then closes it so exec() returns and
            // LoggedIn shows the failure.
            if (login->isVisible())
                login->Button2->click();
        }));
        loginFrm->exec();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(active);
        QCOMPARE(focusAtStart, storedUser.isEmpty() ? static_cast<QWidget *>(loginFrm->usernameEdt)
                                                    : static_cast<QWidget *>(loginFrm->passwordEdt));
        QVERIFY(LoggedIn);
        // A successful login stores the name that was used.
        QCOMPARE(ReadAppOption(QStringLiteral("Login"), QStringLiteral("defaultUsername")), AdminUser);
    }

    void refusesWrongCredentialsAndKeepsTheFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Names are compared exactly: a capital letter or a trailing blank is refused like a wrong
        // or empty password.
        QTest::newRow("capital A") << "Admin" << InitialPassword;
        QTest::newRow("trailing blank") << "admin " << InitialPassword;
        QTest::newRow("wrong password") << "admin"
                                        << "darvak124";
        QTest::newRow("empty password") << "admin"
                                        << "";
        QTest::newRow("empty user name") << "" << InitialPassword;
    }

    void refusesWrongCredentialsAndKeepsTheFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));

        QString userAfter, passwordAfter;
        bool openAfter = false;
        // Three steps in order: log in, accept the failure message, then read the fields and leave
        // with Button2.
        ModalAnswers answers({LogIn(user, password), ClickButton(Ok),
                              ActOn<TloginFrm>(QStringLiteral("look and leave"), [&](TloginFrm *login) {
                                  userAfter = login->usernameEdt->text();
                                  passwordAfter = login->passwordEdt->text();
                                  openAfter = login->isVisible();
                                  login->Button2->click();
                              })});
        loginFrm->exec();

        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(WhatWasSeen(answers), (QStringList{QStringLiteral("login"), LoginFailed, QStringLiteral("login")}));
        QVERIFY(openAfter);
        QCOMPARE(userAfter, user);
        QCOMPARE(passwordAfter, password);
        QVERIFY(!LoggedIn);
        QVERIFY(!LoginAccepted);
        // Leaving after the failure asks once for the program end.
        QCOMPARE(ProgramEndRequests(), 1);
    }

    void acceptsTheRightPasswordAfterAFailure()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));

        // A wrong password, the failure message, then LogIn() without arguments, which must
        // succeed here.
        ModalAnswers answers({LogIn(AdminUser, QStringLiteral("nope")), ClickButton(Ok), LogIn()});
        loginFrm->exec();

        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(WhatWasSeen(answers), (QStringList{QStringLiteral("login"), LoginFailed, QStringLiteral("login")}));
        QVERIFY(LoggedIn);
        QVERIFY(LoginAccepted);
        QVERIFY(!loginFrm->isVisible());
        QVERIFY(!ProgramEnded());
        QCOMPARE(ReadAppOption(QStringLiteral("Login"), QStringLiteral("defaultUsername")), QStringLiteral("admin"));
    }

    void withoutAPasswordRowEveryLoginFails()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        // Without the password row even the login that succeeds elsewhere must fail, and leaving
        // then asks once for the end.
        installation.exec(QStringLiteral("DELETE FROM `admin` WHERE `admin_key`='password'"));
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));

        ModalAnswers answers({LogIn(), ClickButton(Ok), LeaveLogin()});
        loginFrm->exec();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(WhatWasSeen(answers), (QStringList{QStringLiteral("login"), LoginFailed, QStringLiteral("login")}));
        QVERIFY(!LoggedIn);
        QCOMPARE(ProgramEndRequests(), 1);
    }

    void serverErrorIsReportedAndTheWindowStays()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));
        // The table is dropped after the run has started, so the login query fails on the server;
        // its message uses the platform's Ok button and must name the table.
        installation.exec(QStringLiteral("DROP TABLE `admin`"));

        ModalAnswers answers({LogIn(), ClickButton(PlatformOk), LeaveLogin()});
        loginFrm->exec();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        const QStringList seen = WhatWasSeen(answers);
        QCOMPARE(seen.size(), 3);
        QVERIFY2(seen.at(1).contains(QStringLiteral("admin")), qPrintable(seen.at(1)));
        QCOMPARE(seen.at(2), QStringLiteral("login"));
        QVERIFY(!LoggedIn);
        QVERIFY(!LoginAccepted);
    }

    // The fixture of the records suites: logged in through the window, and what a function may change
    // of the program-wide state is set back by resetBetweenFunctions.
    void loggedInProgramFixtureSurvivesItsReset()
    {
        REQUIRE_TEST_SERVER(server);
        LoggedInProgram program(server, QStringLiteral("dvk_login"));
        QVERIFY2(program.ready(), qPrintable(program.problem()));
        QVERIFY(LoggedIn);
        QVERIFY(!loginFrm->isVisible());
        QCOMPARE(AppDir(), program.installation.dir());

        // Breaks each piece of state that resetBetweenFunctions must restore: the application
        // folder, the database settings, the shared query and the program end.
        SetAppDir(QString());
        ClearDbConfig();
        SetSharedQuery(nullptr);
        EndProgram();
        program.resetBetweenFunctions();

        QCOMPARE(AppDir(), program.installation.dir());
        QCOMPARE(DbName, program.installation.database);
        QVERIFY(LoggedIn);
        QVERIFY(!ProgramEnded());
        // The shared query works again after the reset and reads a non-empty password row.
        RunSql(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='password'"), true);
        QVERIFY(!SharedQuery().FieldText(QStringLiteral("admin_value")).isEmpty());
    }

    void userNameIsOfferedAgainAtTheNextStart_data()
    {
        QTest::addColumn<int>("theme");
        // Each row indexes ThemeTable, named for a dark theme and a light one.
        QTest::newRow("dark theme") << 1;
        QTest::newRow("light theme") << 2;
    }

    void userNameIsOfferedAgainAtTheNextStart()
    {
        QFETCH(int, theme);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        // The theme is applied before both runs, so the second run's padlock follows it.
        ApplyTheme(theme);
        {
            ProgramRun run;
            QVERIFY2(run.ready(), qPrintable(run.problem()));
            // The first run leaves the login with "operator" typed, and the next start must offer
            // that name.
            ModalAnswer answer(LeaveLogin(QStringLiteral("operator")));
            loginFrm->exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(ProgramEndRequests(), 1);
        }

        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));
        QString offered;
        QImage padlock;
        bool stillOpenAfterEscape = false;
        ModalAnswer answer(ActOn<TloginFrm>(QStringLiteral("look, Escape, close box"), [&](TloginFrm *login) {
            offered = login->usernameEdt->text();
            padlock = login->lockImg->picture();
            // Escape must not close the login window; close() afterwards stands for the close box.
            QTest::keyClick(login->usernameEdt, Qt::Key_Escape);
            stillOpenAfterEscape = login->isVisible();
            login->close();
        }));
        loginFrm->exec();

        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(offered, QStringLiteral("operator"));
        QVERIFY(stillOpenAfterEscape);
        // The expected padlock depends on the theme: a dark theme uses lock1Img from _SourceFrm,
        // any other uses lockImg.
        const TPictureBox *expected = ThemeTable()[theme].ThemeIsDark ? _SourceFrm->lock1Img : _SourceFrm->lockImg;
        QCOMPARE(padlock, expected->picture());
        // Closed by its close box without a login: the program ends.
        QCOMPARE(ProgramEndRequests(), 1);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
