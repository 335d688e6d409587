/*
 * Checks the password change window. The tests cover its labels, masked 16-character boxes and tab
 * order, the focus it opens with, and the order in which its checks reject input. They also cover
 * a successful change that the next login must use, and its F5 and Escape keys. Tests that only
 * inspect widgets build the window set themselves. Tests that save need a test server, a
 * TestInstallation and a ProgramRun, and compare the password row in the admin table before and
 * after. The window runs under exec() while queued answers fill its boxes, click its buttons and
 * dismiss its messages.
 */
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "records_app/shell/LoginForm.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/shell/PasswordChangeForm.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/Startup.h"
#include "foundation/core/dbconfig.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/taborder.h"

namespace
{
// Caption of the button that dismisses the window's messages and the login error.
const QString Ok = QStringLiteral("قبول");

// The lowercase hex MD5 of the given bytes, which is the form expected in the admin table after a
// change.
QString md5Of(const QByteArray &ascii)
{
    return QString::fromLatin1(QCryptographicHash::hash(ascii, QCryptographicHash::Md5).toHex());
}

// Returns the current, new and repeated password, in that order, which is the order fillFields
// takes.
QStringList fieldTexts()
{
    return {PasswordChangeFrm->currPassEdt->text(), PasswordChangeFrm->newPassEdt->text(),
            PasswordChangeFrm->confPassEdt->text()};
}

// The list must hold at least three texts, in the order fieldTexts returns them.
void fillFields(const QStringList &texts)
{
    PasswordChangeFrm->currPassEdt->setText(texts.at(0));
    PasswordChangeFrm->newPassEdt->setText(texts.at(1));
    PasswordChangeFrm->confPassEdt->setText(texts.at(2));
}
} // namespace

class TestPasswordChange : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetRecordsProgramState(); }
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState()); }

    void windowShowsItsControls()
    {
        CreateWindowSet();
        QCOMPARE(PasswordChangeFrm->windowTitle(), QStringLiteral("تغییر رمز عبور"));
        QCOMPARE(PasswordChangeFrm->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(PasswordChangeFrm->Label8->text(), QStringLiteral("رمز عبور فعلی:"));
        QCOMPARE(PasswordChangeFrm->Label2->text(), QStringLiteral("رمز عبور جدید:"));
        QCOMPARE(PasswordChangeFrm->Label1->text(), QStringLiteral("(حداقل 6)"));
        QVERIFY(PasswordChangeFrm->Label1->font().pointSizeF() < PasswordChangeFrm->Label2->font().pointSizeF());
        QCOMPARE(PasswordChangeFrm->Label4->text(), QStringLiteral("تکرار رمز جدید:"));
        QCOMPARE(PasswordChangeFrm->actionBtn->text(), QStringLiteral("تغییر رمز عبور"));
        QCOMPARE(PasswordChangeFrm->actionBtn->toolTip(), QStringLiteral("تغییر رمز عبور (F5)"));
        QCOMPARE(PasswordChangeFrm->closeBtn->text(), QStringLiteral("بسته"));
        QCOMPARE(PasswordChangeFrm->closeBtn->toolTip(), QStringLiteral("بسته (Esc)"));

        const QList<QWidget *> order{PasswordChangeFrm->currPassEdt, PasswordChangeFrm->newPassEdt,
                                     PasswordChangeFrm->confPassEdt, PasswordChangeFrm->actionBtn,
                                     PasswordChangeFrm->closeBtn};
        // Only the line edits in the chain get the per-box checks; qobject_cast skips the two
        // buttons.
        for (int i = 0; i < order.size(); ++i) {
            if (auto *edit = qobject_cast<QLineEdit *>(order[i])) {
                // The password boxes stay left to right inside a right-to-left window.
                QCOMPARE(edit->layoutDirection(), Qt::LeftToRight);
                QCOMPARE(edit->echoMode(), QLineEdit::Password);
                // 16 is the longest text a box accepts, as editBoxesRefuseASeventeenthCharacter
                // shows by typing.
                QCOMPARE(edit->maxLength(), 16);
            }
        }
        QCOMPARE(TabOrderFrom(order.first(), order.size()), order);
    }

    // Every password box shows "*" for a typed character, in this window and in the login window.
    void passwordBoxesMaskWithStars()
    {
        CreateWindowSet();
        for (QLineEdit *edit : {PasswordChangeFrm->currPassEdt, PasswordChangeFrm->newPassEdt,
                                PasswordChangeFrm->confPassEdt, loginFrm->passwordEdt}) {
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
            // The style hint gives the mask character as an int, so '*' is compared by its code.
            // The login window's password box must use the same mask.
            QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
        }
    }

    // However the window was left, it opens again with the cursor in the first box.
    void reopenedWindowStartsInTheFirstBox()
    {
        CreateWindowSet();
        QWidget *focusAtFirst = nullptr;
        QWidget *focusAgain = nullptr;
        {
            // Each answer lives in its own block, so it is done before the next opening arms
            // another.
            ModalAnswer answer(ActOn<TPasswordChangeFrm>(QStringLiteral("move to the third box, close"),
                                                         [&](TPasswordChangeFrm *window) {
                                                             focusAtFirst = window->focusWidget();
                                                             // Focus is moved to the last box on purpose, so the
                                                             // second opening shows that the window resets focus
                                                             // rather than keeping it.
                                                             window->confPassEdt->setFocus();
                                                             window->closeBtn->click();
                                                         }));
            PasswordChangeFrm->exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        {
            ModalAnswer answer(
                ActOn<TPasswordChangeFrm>(QStringLiteral("look, close"), [&](TPasswordChangeFrm *window) {
                    focusAgain = window->focusWidget();
                    window->closeBtn->click();
                }));
            PasswordChangeFrm->exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QCOMPARE(focusAtFirst, PasswordChangeFrm->currPassEdt);
        QCOMPARE(focusAgain, PasswordChangeFrm->currPassEdt);
    }

    void checksRunInOrderAndKeepTheWindow_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        const QString current = InitialPassword;
        // Each row names the first check that fails. For example, a wrong current password is
        // reported before an empty new one, so the current password is checked first.
        QTest::newRow("all empty") << QStringList{"", "", ""} << "رمز عبور خالیست.";
        QTest::newRow("wrong current before empty new")
            << QStringList{"wrong-one", "", ""} << "رمز عبور فعلی صحیح نیست.";
        // A trailing blank is not trimmed away, so the current password no longer matches.
        QTest::newRow("current with a trailing blank")
            << QStringList{current + " ", "abcdef", "abcdef"} << "رمز عبور فعلی صحیح نیست.";
        QTest::newRow("empty new") << QStringList{current, "", "abcdef"} << "رمز عبور جدید خالیست.";
        // "abcde" has 5 characters, one under the minimum of 6. Length is checked before the
        // repetition is looked at.
        QTest::newRow("short new before empty repetition")
            << QStringList{current, "abcde", ""} << "رمز عبور جدید کمتر از 6 کاراکتر است.";
        QTest::newRow("empty repetition") << QStringList{current, "abcdef", ""} << "تکرار رمز عبور جدید خالیست.";
        // The comparison of the new password and its repetition is case-sensitive.
        QTest::newRow("repetition differs in case")
            << QStringList{current, "abcdef", "ABCDEF"} << "رمز عبور جدید و تکرار آن باید یکسان باشند.";
    }

    void checksRunInOrderAndKeepTheWindow()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_pass"));
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));
        // Stored before the run, so the check at the end can prove that a refused change wrote
        // nothing.
        const QString storedBefore =
            installation.exec(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='password'"))
                .toString();

        QStringList fieldsAfter;
        bool openAfter = false;
        // Three answers in turn: fill the boxes and press the button, dismiss the single message,
        // then look at the window that stayed open and close it.
        ModalAnswers answers(
            {ActOn<TPasswordChangeFrm>(QStringLiteral("fill and change"),
                                       [&](TPasswordChangeFrm *window) {
                                           fillFields(fields);
                                           window->actionBtn->click();
                                       }),
             ClickButton(Ok),
             ActOn<TPasswordChangeFrm>(QStringLiteral("look and close"), [&](TPasswordChangeFrm *window) {
                 fieldsAfter = fieldTexts();
                 openAfter = window->isVisible();
                 window->closeBtn->click();
             })});
        PasswordChangeFrm->exec();

        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // Exactly three windows were seen, so no second message followed the first.
        QCOMPARE(answers.seen().size(), 3);
        QCOMPARE(answers.messages().at(1), message);
        QVERIFY(openAfter);
        // While the window stays open after a failed check, the boxes keep what was typed.
        QCOMPARE(fieldsAfter, fields);
        // Once the window closes, all three boxes are emptied.
        QCOMPARE(fieldTexts(), (QStringList{"", "", ""}));
        QCOMPARE(installation.exec(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='password'"))
                     .toString(),
                 storedBefore);
    }

    void successfulChangeIsNeededByTheNextLogin()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_pass"));
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));
        const QString newPassword = QStringLiteral("new6ch"); // exactly the shortest allowed

        ModalAnswers answers({ActOn<TPasswordChangeFrm>(QStringLiteral("fill and change"),
                                                        [&](TPasswordChangeFrm *window) {
                                                            fillFields({InitialPassword, newPassword, newPassword});
                                                            window->actionBtn->click();
                                                        }),
                              ClickButton(Ok)});
        PasswordChangeFrm->exec();

        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // Every seen entry after the window itself is exactly one success message.
        QCOMPARE(answers.messages().mid(1), QStringList{QStringLiteral("رمز عبور با موفقیت تغییر یافت.")});
        // A successful change closes the window.
        QVERIFY(!PasswordChangeFrm->isVisible());
        QCOMPARE(fieldTexts(), (QStringList{"", "", ""}));
        // The new password is stored as the MD5 hex of its Latin-1 bytes.
        QCOMPARE(installation.exec(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='password'"))
                     .toString(),
                 md5Of(newPassword.toLatin1()));

        // The same run: the old password no longer opens the program, the new one does.
        ModalAnswers logins({LogIn(AdminUser, InitialPassword), ClickButton(Ok), LogIn(AdminUser, newPassword)});
        // The first login, with the old password, must fail and have its error dismissed. The
        // second, with the new password, must succeed in the same program run.
        loginFrm->exec();
        QVERIFY2(logins.answeredAll(), qPrintable(logins.problems()));
        QCOMPARE(WhatWasSeen(logins),
                 (QStringList{QStringLiteral("login"), QStringLiteral("نام کاربری یا رمز عبور اشتباه است."),
                              QStringLiteral("login")}));
        QVERIFY(LoggedIn);
    }

    void functionKeysActOnTheWholeWindow()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_pass"));
        ProgramRun run;
        QVERIFY2(run.ready(), qPrintable(run.problem()));

        bool closedByEscape = false;
        bool active = false;
        ModalAnswers answers(
            {ActOn<TPasswordChangeFrm>(QStringLiteral("F5 in the new password box"),
                                       [&](TPasswordChangeFrm *window) {
                                           // The window is activated and waited for, so the F5 key
                                           // press reaches it as real keyboard input would.
                                           window->activateWindow();
                                           active = QTest::qWaitForWindowActive(window);
                                           window->newPassEdt->setFocus();
                                           // F5 is sent to a box, not to the button, to show that
                                           // the key works from anywhere in the window. With all
                                           // boxes empty, it gives the empty-password message.
                                           QTest::keyClick(window->newPassEdt, Qt::Key_F5);
                                       }),
             ClickButton(Ok),
             ActOn<TPasswordChangeFrm>(QStringLiteral("type, then Escape"), [&](TPasswordChangeFrm *window) {
                 // Text is typed before Escape so the final check can show that closing this way
                 // also empties the boxes.
                 window->currPassEdt->setText(QStringLiteral("typed"));
                 QTest::keyClick(window->currPassEdt, Qt::Key_Escape);
                 closedByEscape = !window->isVisible();
                 // The window is closed by hand if Escape failed, so exec returns and the check
                 // below reports the failure instead of hanging.
                 if (!closedByEscape)
                     window->close();
             })});
        PasswordChangeFrm->exec();

        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY(active);
        QCOMPARE(answers.seen().size(), 3);
        QCOMPARE(answers.messages().at(1), QStringLiteral("رمز عبور خالیست."));
        QVERIFY(closedByEscape);
        QCOMPARE(fieldTexts(), (QStringList{"", "", ""}));
    }

    void editBoxesRefuseASeventeenthCharacter()
    {
        CreateWindowSet();
        for (QLineEdit *edit :
             {PasswordChangeFrm->currPassEdt, PasswordChangeFrm->newPassEdt, PasswordChangeFrm->confPassEdt}) {
            // Seventeen characters are typed. The sixteenth is the last one accepted, and the box
            // stays masked.
            TypeText(edit, QStringLiteral("abcdefghijklmnopq"));
            QCOMPARE(edit->text(), QStringLiteral("abcdefghijklmnop"));
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
        }
    }
};

QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
