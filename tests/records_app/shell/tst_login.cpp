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
#include "records_app/shell/Themes.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/dbconfig.h"
#include "tests/support/startuphelpers.h"
#include "tests/support/taborder.h"
#include "tests/support/testinstallation.h"

namespace
{
const QString LoginFailed = QStringLiteral("نام کاربری یا رمز عبور اشتباه است.");
const QString Ok = QStringLiteral("قبول");

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        DestroyWindowSet();
        ResetProgramState();
    }

    void windowShowsItsControls()
    {
        CreateWindowSet();
        QCOMPARE(loginFrm->windowTitle(), QStringLiteral("ورود به سیستم"));
        QCOMPARE(loginFrm->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(loginFrm->Label1->text(), QStringLiteral("نام کاربری:"));
        QCOMPARE(loginFrm->Label2->text(), QStringLiteral("رمز عبور:"));
        QCOMPARE(loginFrm->Button1->text(), QStringLiteral("ورود"));
        QCOMPARE(loginFrm->Button2->text(), QStringLiteral("خروج"));
        QVERIFY(loginFrm->Button1->isDefault());
        QCOMPARE(loginFrm->lockImg->size(), QSize(64, 64));
        QCOMPARE(loginFrm->passwordEdt->echoMode(), QLineEdit::Password);
        QCOMPARE(loginFrm->usernameEdt->echoMode(), QLineEdit::Normal);
        for (QLineEdit *edit : {loginFrm->usernameEdt, loginFrm->passwordEdt})
            QCOMPARE(edit->layoutDirection(), Qt::LeftToRight);

        const QList<QWidget *> order{loginFrm->usernameEdt, loginFrm->passwordEdt, loginFrm->Button1,
                                     loginFrm->Button2};
        QCOMPARE(TabOrderFrom(order.first(), order.size()), order);
    }

    void enterPressesTheFocusedOrTheDefaultButton()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        startConnectedRun();

        // Enter in the password box logs in.
        DialogDriver::onNextModal([](QWidget *) {
            loginFrm->usernameEdt->setText(QStringLiteral("admin"));
            loginFrm->passwordEdt->setText(InitialPassword);
            loginFrm->passwordEdt->setFocus();
            QTest::keyClick(loginFrm->passwordEdt, Qt::Key_Return);
        });
        loginFrm->exec();
        QVERIFY(LoggedIn);
        QVERIFY(!ProgramEnded());

        // Enter on the focused "خروج" presses that button.
        DestroyWindowSet();
        startConnectedRun();
        bool active = false;
        bool closedByEnter = false;
        DialogDriver::onNextModal([&](QWidget *) {
            loginFrm->activateWindow();
            active = QTest::qWaitForWindowActive(loginFrm);
            loginFrm->usernameEdt->setText(QStringLiteral("admin"));
            loginFrm->passwordEdt->setText(InitialPassword);
            loginFrm->Button2->setFocus();
            QTest::keyClick(loginFrm->Button2, Qt::Key_Return);
            closedByEnter = !loginFrm->isVisible();
            if (!closedByEnter)
                loginFrm->close();
        });
        loginFrm->exec();
        QVERIFY(active);
        QVERIFY(closedByEnter);
        QVERIFY(!LoggedIn);
        QCOMPARE(ProgramEndRequests(), 1);
    }

    void refusesWrongCredentialsAndKeepsTheFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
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
        startConnectedRun();

        QString userAfter, passwordAfter;
        bool openAfter = false;
        DialogDriver::onNextModal([&](QWidget *) {
            loginFrm->usernameEdt->setText(user);
            loginFrm->passwordEdt->setText(password);
            const auto seen = answerInTurn({ModalAnswer::press(Ok)});
            loginFrm->Button1->click();
            QCOMPARE(*seen, QStringList{LoginFailed});
            userAfter = loginFrm->usernameEdt->text();
            passwordAfter = loginFrm->passwordEdt->text();
            openAfter = loginFrm->isVisible();
            loginFrm->Button2->click();
        });
        loginFrm->exec();

        QVERIFY(openAfter);
        QCOMPARE(userAfter, user);
        QCOMPARE(passwordAfter, password);
        QVERIFY(!LoggedIn);
        QVERIFY(!LoginAccepted);
        QCOMPARE(ProgramEndRequests(), 1);
    }

    void acceptsTheRightPasswordAfterAFailure()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        startConnectedRun();

        const auto seen =
            answerInTurn({ModalAnswer::login(QStringLiteral("admin"), QStringLiteral("nope")), ModalAnswer::press(Ok),
                          ModalAnswer::login(QStringLiteral("admin"), InitialPassword)});
        loginFrm->exec();

        QCOMPARE(*seen, (QStringList{QStringLiteral("login"), LoginFailed, QStringLiteral("login")}));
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
        installation.exec(QStringLiteral("DELETE FROM `admin` WHERE `admin_key`='password'"));
        startConnectedRun();

        const auto seen = answerInTurn({ModalAnswer::login(QStringLiteral("admin"), InitialPassword),
                                        ModalAnswer::press(Ok), ModalAnswer::leave()});
        loginFrm->exec();
        QCOMPARE(*seen, (QStringList{QStringLiteral("login"), LoginFailed, QStringLiteral("login")}));
        QVERIFY(!LoggedIn);
        QCOMPARE(ProgramEndRequests(), 1);
    }

    void serverErrorIsReportedAndTheWindowStays()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        startConnectedRun();
        installation.exec(QStringLiteral("DROP TABLE `admin`"));

        const auto seen = answerInTurn({ModalAnswer::login(QStringLiteral("admin"), InitialPassword),
                                        ModalAnswer::press(platformOkCaption()), ModalAnswer::leave()});
        loginFrm->exec();
        QCOMPARE(seen->size(), 3);
        QVERIFY2(seen->at(1).contains(QStringLiteral("admin")), qPrintable(seen->at(1)));
        QCOMPARE(seen->at(2), QStringLiteral("login"));
        QVERIFY(!LoggedIn);
        QVERIFY(!LoginAccepted);
    }

    void userNameIsOfferedAgainAtTheNextStart_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("dark theme") << 1;
        QTest::newRow("light theme") << 2;
    }

    void userNameIsOfferedAgainAtTheNextStart()
    {
        QFETCH(int, theme);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_login"));
        ApplyTheme(theme);

        startConnectedRun();
        answerInTurn({ModalAnswer::leave(QStringLiteral("operator"))});
        loginFrm->exec();
        QCOMPARE(ProgramEndRequests(), 1);

        DestroyWindowSet();
        startConnectedRun();
        QString offered;
        QImage padlock;
        bool stillOpenAfterEscape = false;
        DialogDriver::onNextModal([&](QWidget *) {
            offered = loginFrm->usernameEdt->text();
            padlock = loginFrm->lockImg->picture();
            QTest::keyClick(loginFrm->usernameEdt, Qt::Key_Escape);
            stillOpenAfterEscape = loginFrm->isVisible();
            loginFrm->close();
        });
        loginFrm->exec();

        QCOMPARE(offered, QStringLiteral("operator"));
        QVERIFY(stillOpenAfterEscape);
        const TPictureBox *expected = ThemeTable()[theme].ThemeIsDark ? _SourceFrm->lock1Img : _SourceFrm->lockImg;
        QCOMPARE(padlock, expected->picture());
        // Closed by its close box without a login: the program ends.
        QCOMPARE(ProgramEndRequests(), 1);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
