/*
 * Checks the main window of the records program. The tests cover its fixed size and right-to-left
 * layout, its buttons, captions and tab order, and its menu tree. They also cover the windows its
 * buttons and menu items open, the exit path, and the dated greeting label. Each test starts from
 * a reset program state with the window set built afresh by init. Modal windows are handled by a
 * ModalAnswer set up before the click, trigger or key press that opens them. Once that call
 * returns, the test checks that the answer ran and which window class it met.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "records_app/shell/LoginForm.h"
#include "records_app/shell/MainForm.h"
#include "records_app/shell/PasswordChangeForm.h"
#include "foundation/ui/PictureBox.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/Startup.h"
#include "foundation/core/clock.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/taborder.h"

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The reset comes before the windows are created, so MainFrm and the windows it opens
        // start from a clean state in every test function.
        ResetRecordsProgramState();
        CreateWindowSet();
    }
    // Cleanup resets the state again through RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG, so a window or
    // flag left by one test cannot reach the next.
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState()); }

    void isAFixedRightToLeftWindowOfTheDesignedSize()
    {
        QCOMPARE(MainFrm->centralWidget()->size(), QSize(866, 538));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(MainFrm->minimumSize(), MainFrm->maximumSize());
        QCOMPARE(MainFrm->layoutDirection(), Qt::RightToLeft);
        const Qt::WindowFlags flags = MainFrm->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        // Minimize is offered but maximize is not, in keeping with the fixed size.
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(MainFrm->Image1->size(), QSize(866, 356));
        QCOMPARE(MainFrm->mainLogoImg->size(), QSize(150, 62));
        QCOMPARE(MainFrm->Image2->size(), QSize(24, 24));
        QCOMPARE(MainFrm->Image2->toolTip(), QStringLiteral("کاربری"));
        QCOMPARE(MainFrm->dateLbl->text(), QStringLiteral("امروز..."));
        // Only a relative check: the date label's font must be smaller than the window's font,
        // whatever base size the platform uses.
        QVERIFY(MainFrm->dateLbl->font().pointSizeF() < MainFrm->font().pointSizeF());
    }

    void buttonsFollowTheirTabOrder()
    {
        // The same list fixes both the caption order and the expected tab chain, so a button added
        // or moved must be placed in both lists at the same index.
        const QList<QPushButton *> expected{MainFrm->listBtn, MainFrm->optionBtn,  MainFrm->changePasswordBtn,
                                            MainFrm->buBtn,   MainFrm->restoreBtn, MainFrm->Button2,
                                            MainFrm->btnClose};
        const QStringList captions{QStringLiteral("ثبت/ویرایش/نمایش اطلاعات"),
                                   QStringLiteral("گزینه ها"),
                                   QStringLiteral("تغییر رمز عبور"),
                                   QStringLiteral("پشتیبان گیری"),
                                   QStringLiteral("برگردان پشتیبان"),
                                   QStringLiteral("?"),
                                   QStringLiteral("خروج")};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(expected[i]->text(), captions[i]);
            QVERIFY(expected[i]->isEnabled());
        }
        const QList<QWidget *> tabOrder(expected.cbegin(), expected.cend());
        // The focus chain starting at listBtn, taken for as many steps as there are buttons, must
        // equal the button list exactly, in membership and in order.
        QCOMPARE(TabOrderFrom(MainFrm->listBtn, tabOrder.size()), tabOrder);
        // listBtn is the default button, yet enterPressesTheFocusedButton shows that Enter goes to
        // whichever button has focus.
        QVERIFY(MainFrm->listBtn->isDefault());
    }

    void menuHoldsItsItemsInOrder()
    {
        // Only the top-level captions are compared here; the submenus are checked below through
        // their own action lists.
        const QList<QAction *> top = MainFrm->MainMenu->actions();
        QStringList captions;
        for (QAction *action : top)
            captions << action->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("اطلاعات"), QStringLiteral("مدیریت"),
                                        QStringLiteral("درباره ما"), QStringLiteral("خروج")}));
        // QList comparison of QAction pointers is by identity, so the submenu must hold these
        // exact action objects, not others with the same text.
        QCOMPARE(MainFrm->N1->actions(), QList<QAction *>{MainFrm->N5});
        QCOMPARE(MainFrm->N5->text(), QStringLiteral("ثبت/ویرایش/نمایش"));
        QCOMPARE(MainFrm->N3->actions(),
                 (QList<QAction *>{MainFrm->N4, MainFrm->OptionsMM, MainFrm->backUpMM, MainFrm->restoreMM}));
        QCOMPARE(MainFrm->restoreMM->text(), QStringLiteral("بازگردانی پشتیبان"));
    }

    void passwordChangeOpensFromButtonAndMenu()
    {
        // Both ways in share one body. Each pass arms a fresh answer, opens the window and checks
        // which dialog object came up.
        for (const std::function<void()> &open : {std::function<void()>([] { MainFrm->changePasswordBtn->click(); }),
                                                  std::function<void()>([] { MainFrm->N4->trigger(); })}) {
            QWidget *opened = nullptr;
            // The lambda records the widget it was given and closes it, so the blocking open call
            // can return.
            ModalAnswer answer(Act(QStringLiteral("note and close"), [&opened](QWidget *dialog) {
                opened = dialog;
                dialog->close();
            }));
            open();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            // A pointer comparison: the opened window must be the shared PasswordChangeFrm
            // instance, not a new window.
            QCOMPARE(opened, static_cast<QWidget *>(PasswordChangeFrm));
        }
        // Opening and closing the password window, by either route, must not end the program.
        QVERIFY(!ProgramEnded());
    }

    // Enter presses the focused button, whichever it is, not only the default one.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("password change") << QStringLiteral("changePasswordBtn") << QStringLiteral("TPasswordChangeFrm");
        QTest::newRow("about") << QStringLiteral("Button2") << QStringLiteral("TAboutFrm");
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        // The key goes straight to the button; the window is not shown, so no start-up runs.
        auto *focused = MainFrm->findChild<QPushButton *>(button);
        // Each row names its button by object name, so a renamed button fails here instead of
        // crashing on a null pointer.
        QVERIFY(focused);
        focused->setFocus();
        // The answer is armed before the key press because the key press is what opens the modal
        // window.
        ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        // Each row expects a different window class, so the check proves that Enter reached the
        // focused button and not the default listBtn.
        QCOMPARE(answer.className(), window);
    }

    void aboutButtonAndMenuOpenTheAboutWindow()
    {
        // The first pass uses the button and the second the menu item. Each pass arms its own
        // answer and expects the same window class and title.
        for (const bool byMenu : {false, true}) {
            ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
            if (byMenu)
                MainFrm->N24->trigger();
            else
                MainFrm->Button2->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.className(), QStringLiteral("TAboutFrm"));
            QCOMPARE(answer.windowTitle(), QStringLiteral("درباره ما"));
        }
        QVERIFY(!ProgramEnded());
    }

    void exitEndsTheProgramOnce_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu") << true;
    }

    void exitEndsTheProgramOnce()
    {
        QFETCH(bool, byMenu);
        // The logged-in flag is set before exiting so that the exit runs from the logged-in state,
        // not the reset one.
        LoggedIn = true;
        if (byMenu)
            MainFrm->N26->trigger();
        else
            MainFrm->btnClose->click();
        // Exactly one end request: a second request from the same click or trigger would fail the
        // count.
        QCOMPARE(ProgramEndRequests(), 1);
        // The exit must leave no modal window, such as a question, open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void greetingShowsTodayAndFollowsTheClock()
    {
        // The greeting is refreshed every 5000 ms by a timer that is already running once the
        // window set exists.
        QCOMPARE(MainFrm->dateTimer->interval(), 5000);
        QVERIFY(MainFrm->dateTimer->isActive());

        // The two clock settings lie a few seconds either side of midnight. Calling dateTimerTimer
        // directly, instead of waiting for the timer, shows that the label is rebuilt from the
        // clock on each tick.
        SetClockForTests(QDateTime(QDate(2024, 3, 20), QTime(23, 59, 58)));
        MainFrm->dateTimerTimer();
        QCOMPARE(MainFrm->dateLbl->text(), QStringLiteral("خوش آمدید ، امروز چهارشنبه ۱ فروردین ۱۴۰۳"));

        SetClockForTests(QDateTime(QDate(2024, 3, 21), QTime(0, 0, 3)));
        MainFrm->dateTimerTimer();
        // Past midnight, both the weekday and the day number in the expected text move on by one.
        QCOMPARE(MainFrm->dateLbl->text(), QStringLiteral("خوش آمدید ، امروز پنجشنبه ۲ فروردین ۱۴۰۳"));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
