/*
 * Drives the modal text input box of TMultiInputBox through ModalAnswer answers, which act on the
 * dialog while it is open, and checks what TextInputBox returns and what it leaves in the value
 * passed to it. Each answer is built before TextInputBox is called, because that call blocks until
 * the dialog closes. Afterwards, answered() and problem() report whether the answer ran. Escape
 * and the cancel button return false and keep the old value, while send or Enter return true with
 * the typed text. Other tests read layout, focus and echo mode from inside the answer into locals,
 * which are checked once the box has returned.
 */
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/ui/multiInputBox.h"
#include "tests/support/uiprogramstate.h"

namespace
{

// Finds a push button of the dialog by its exact caption. It returns the first match in
// findChildren order, or null when no button has that caption.
QPushButton *button(QWidget *dialog, const QString &caption)
{
    for (QPushButton *candidate : dialog->findChildren<QPushButton *>()) {
        if (candidate->text() == caption)
            return candidate;
    }
    return nullptr;
}

// Closes a box the answer left open, so that a wrong answer fails the test instead of hanging it.
void closeIfOpen(QWidget *dialog, bool *leftOpen)
{
    // leftOpen is only ever set, never cleared, so each caller starts it at false and checks it
    // after the box returns.
    if (dialog->isVisible()) {
        *leftOpen = true;
        dialog->close();
    }
}

// Title and prompt are shared by every test, so showsTitlePromptAndInitialValue can compare what
// the box showed against the same strings it was given.
const QString Title = QStringLiteral("شماره شاسی");
const QString Prompt = QStringLiteral("شماره شاسی را وارد کنید:");

} // namespace

class TestMultiInputBox : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts from a reset UI state. Cleanup fails the test if a dialog the answers did
    // not expect was shown, and then resets again.
    void init() { ResetUiProgramState(); }
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetUiProgramState()); }

    void escapeCancelsAndKeepsValue();
    void cancelButtonKeepsValue();
    void confirmingEmptyBoxGivesEmptyValue();
    void typedTextComesBack_data();
    void typedTextComesBack();
    void showsTitlePromptAndInitialValue();
    void passwordCharacterMasksText();
};

void TestMultiInputBox::escapeCancelsAndKeepsValue()
{
    // The value already holds text, so the test can see that cancelling leaves it as it was
    // instead of clearing it.
    QString value = QStringLiteral("قبلی");
    // The answer must exist before TextInputBox runs, since the call blocks until the dialog
    // closes. QChar(0) asks for normal echo, unlike the '*' given in passwordCharacterMasksText.
    ModalAnswer answer(PressEscape());
    QVERIFY(!TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QChar(0)));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QCOMPARE(value, QStringLiteral("قبلی"));
}

void TestMultiInputBox::cancelButtonKeepsValue()
{
    QString value = QStringLiteral("قبلی");
    // New text is typed before cancelling, so a box that copied the edit back on cancel would fail
    // the comparison below.
    ModalAnswer answer(TypeAndClick(QStringLiteral("تازه"), QStringLiteral("لغو")));
    QVERIFY(!TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QChar(0)));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QCOMPARE(value, QStringLiteral("قبلی"));
}

void TestMultiInputBox::confirmingEmptyBoxGivesEmptyValue()
{
    QString value = QStringLiteral("قبلی");
    // Confirming with nothing typed still returns true, and the empty text replaces the earlier
    // value.
    ModalAnswer answer(TypeAndClick(QString(), QStringLiteral("ارسال")));
    QVERIFY(TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QChar(0)));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY(value.isEmpty());
}

void TestMultiInputBox::typedTextComesBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");
    // The rows cover both ways of confirming (clicking send and pressing Enter), Persian text with
    // Persian digits, and Latin text with single and double quotes, all of which must come back
    // unchanged.
    QTest::newRow("Persian, clicked") << QStringLiteral("ن ۱۲۳ ایران ۴۵") << false;
    QTest::newRow("Persian, Enter") << QStringLiteral("شاسی‌۷۸۹") << true;
    QTest::newRow("Latin and quotes, Enter") << QStringLiteral("NAAN01CA9KE123456 ' \"") << true;
}

void TestMultiInputBox::typedTextComesBack()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    // A shown owner widget gives the box a parent; the tests that pass nullptr have none.
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QString value;
    bool leftOpen = false;
    ModalAnswer answer(Act(QStringLiteral("type, then Enter or send"), [&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        // Clearing before typing makes the edit hold exactly the typed text, whatever the box put
        // there when it opened.
        edit->clear();
        TypeText(edit, typed);
        if (pressEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            ClickButtonOf(dialog, QStringLiteral("ارسال"));
        // If neither Enter nor send closed the box, closeIfOpen closes it and sets leftOpen, and
        // the check below then fails the test.
        closeIfOpen(dialog, &leftOpen);
    }));
    QVERIFY(TMultiInputBox::TextInputBox(&owner, Title, Prompt, value, QChar(0)));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY(!leftOpen);
    QCOMPARE(value, typed);
}

void TestMultiInputBox::showsTitlePromptAndInitialValue()
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QString value = QStringLiteral("ABC۱۲۳");
    QString shown;
    // The answer runs while the dialog is modal, so it only records what it sees into these
    // locals. The checks come after TextInputBox returns, when a failing check can no longer leave
    // the dialog open.
    bool ownedByOwner = false, rightToLeft = false, editLeftToRight = false, editHasFocus = false;
    bool cancelRightOfSend = false, sendIsDefault = false, buttonsBelowEdit = false;
    int width = 0;
    bool leftOpen = false;
    ModalAnswer answer(Act(QStringLiteral("look, then cancel"), [&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        QPushButton *send = button(dialog, QStringLiteral("ارسال"));
        QPushButton *cancel = button(dialog, QStringLiteral("لغو"));
        shown = edit->text();
        ownedByOwner = dialog->parentWidget() == &owner;
        rightToLeft = dialog->layoutDirection() == Qt::RightToLeft;
        // One flag covers both conditions: the edit is laid out left to right inside the
        // right-to-left dialog, and its echo mode is normal when the password character is
        // QChar(0).
        editLeftToRight = edit->layoutDirection() == Qt::LeftToRight && edit->echoMode() == QLineEdit::Normal;
        editHasFocus = dialog->focusWidget() == edit;
        width = dialog->width();
        // For cancel to lie right of send, its left edge must be past send's right edge, and its
        // right edge must stay within the dialog's width.
        cancelRightOfSend =
            cancel->geometry().left() > send->geometry().right() && cancel->geometry().right() <= dialog->width();
        sendIsDefault = send->isDefault() && !cancel->isDefault();
        // Send's top must be below the edit's bottom, and its bottom inside the dialog's height,
        // which puts the buttons under the edit.
        buttonsBelowEdit =
            send->geometry().top() > edit->geometry().bottom() && send->geometry().bottom() < dialog->height();
        ClickButtonOf(dialog, QStringLiteral("لغو"));
        closeIfOpen(dialog, &leftOpen);
    }));
    // Cancelling returns false. The window title and message are compared against what the answer
    // captured from the dialog.
    QVERIFY(!TMultiInputBox::TextInputBox(&owner, Title, Prompt, value, QChar(0)));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QVERIFY(!leftOpen);
    QCOMPARE(answer.windowTitle(), Title);
    QCOMPARE(answer.message(), Prompt);
    QCOMPARE(shown, QStringLiteral("ABC۱۲۳"));
    QVERIFY(ownedByOwner);
    QVERIFY(rightToLeft);
    QVERIFY(editLeftToRight);
    QVERIFY(editHasFocus);
    // The width is pinned at exactly 312 pixels, so any change to the dialog's sizing fails here.
    QCOMPARE(width, 312);
    QVERIFY(cancelRightOfSend);
    QVERIFY(sendIsDefault);
    QVERIFY(buttonsBelowEdit);
}

void TestMultiInputBox::passwordCharacterMasksText()
{
    QString value;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    ModalAnswer answer(Act(QStringLiteral("note the echo mode, type, send"), [&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        // The echo mode is read before typing, while the box is open. With '*' as the password
        // character the edit must be in Password mode, yet the value still comes back exactly as
        // typed.
        mode = edit->echoMode();
        TypeText(edit, QStringLiteral("رمز"));
        ClickButtonOf(dialog, QStringLiteral("ارسال"));
    }));
    QVERIFY(TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QLatin1Char('*')));
    QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    QCOMPARE(mode, QLineEdit::Password);
    QCOMPARE(value, QStringLiteral("رمز"));
}

QTEST_MAIN(TestMultiInputBox)
#include "tst_multiinputbox.moc"
