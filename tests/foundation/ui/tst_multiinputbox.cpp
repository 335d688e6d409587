#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/dialogdriver.h"
#include "foundation/ui/multiInputBox.h"

namespace
{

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
    if (dialog->isVisible()) {
        *leftOpen = true;
        dialog->close();
    }
}

const QString Title = QStringLiteral("شماره شاسی");
const QString Prompt = QStringLiteral("شماره شاسی را وارد کنید:");

} // namespace

class TestMultiInputBox : public QObject
{
    Q_OBJECT

private slots:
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
    QString value = QStringLiteral("قبلی");
    DialogDriver::escapeNextModal();
    QVERIFY(!TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QChar(0)));
    QCOMPARE(value, QStringLiteral("قبلی"));
}

void TestMultiInputBox::cancelButtonKeepsValue()
{
    QString value = QStringLiteral("قبلی");
    DialogDriver::typeOnNextModal(QStringLiteral("تازه"), QStringLiteral("لغو"));
    QVERIFY(!TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QChar(0)));
    QCOMPARE(value, QStringLiteral("قبلی"));
}

void TestMultiInputBox::confirmingEmptyBoxGivesEmptyValue()
{
    QString value = QStringLiteral("قبلی");
    DialogDriver::typeOnNextModal(QString(), QStringLiteral("ارسال"));
    QVERIFY(TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QChar(0)));
    QVERIFY(value.isEmpty());
}

void TestMultiInputBox::typedTextComesBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");
    QTest::newRow("Persian, clicked") << QStringLiteral("ن ۱۲۳ ایران ۴۵") << false;
    QTest::newRow("Persian, Enter") << QStringLiteral("شاسی‌۷۸۹") << true;
    QTest::newRow("Latin and quotes, Enter") << QStringLiteral("NAAN01CA9KE123456 ' \"") << true;
}

void TestMultiInputBox::typedTextComesBack()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QString value;
    bool leftOpen = false;
    DialogDriver::onNextModal([&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        edit->clear();
        DialogDriver::typeText(edit, typed);
        if (pressEnter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            DialogDriver::clickButton(dialog, QStringLiteral("ارسال"));
        closeIfOpen(dialog, &leftOpen);
    });
    QVERIFY(TMultiInputBox::TextInputBox(&owner, Title, Prompt, value, QChar(0)));
    QVERIFY(!leftOpen);
    QCOMPARE(value, typed);
}

void TestMultiInputBox::showsTitlePromptAndInitialValue()
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    QString value = QStringLiteral("ABC۱۲۳");
    QString title, prompt, shown;
    bool ownedByOwner = false, rightToLeft = false, editLeftToRight = false, editHasFocus = false;
    bool cancelRightOfSend = false, sendIsDefault = false, buttonsBelowEdit = false;
    int width = 0;
    bool leftOpen = false;
    DialogDriver::onNextModal([&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        QPushButton *send = button(dialog, QStringLiteral("ارسال"));
        QPushButton *cancel = button(dialog, QStringLiteral("لغو"));
        title = dialog->windowTitle();
        prompt = dialog->findChild<QLabel *>()->text();
        shown = edit->text();
        ownedByOwner = dialog->parentWidget() == &owner;
        rightToLeft = dialog->layoutDirection() == Qt::RightToLeft;
        editLeftToRight = edit->layoutDirection() == Qt::LeftToRight && edit->echoMode() == QLineEdit::Normal;
        editHasFocus = dialog->focusWidget() == edit;
        width = dialog->width();
        cancelRightOfSend =
            cancel->geometry().left() > send->geometry().right() && cancel->geometry().right() <= dialog->width();
        sendIsDefault = send->isDefault() && !cancel->isDefault();
        buttonsBelowEdit =
            send->geometry().top() > edit->geometry().bottom() && send->geometry().bottom() < dialog->height();
        DialogDriver::clickButton(dialog, QStringLiteral("لغو"));
        closeIfOpen(dialog, &leftOpen);
    });
    QVERIFY(!TMultiInputBox::TextInputBox(&owner, Title, Prompt, value, QChar(0)));
    QVERIFY(!leftOpen);
    QCOMPARE(title, Title);
    QCOMPARE(prompt, Prompt);
    QCOMPARE(shown, QStringLiteral("ABC۱۲۳"));
    QVERIFY(ownedByOwner);
    QVERIFY(rightToLeft);
    QVERIFY(editLeftToRight);
    QVERIFY(editHasFocus);
    QCOMPARE(width, 312);
    QVERIFY(cancelRightOfSend);
    QVERIFY(sendIsDefault);
    QVERIFY(buttonsBelowEdit);
}

void TestMultiInputBox::passwordCharacterMasksText()
{
    QString value;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    DialogDriver::onNextModal([&](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        mode = edit->echoMode();
        DialogDriver::typeText(edit, QStringLiteral("رمز"));
        DialogDriver::clickButton(dialog, QStringLiteral("ارسال"));
    });
    QVERIFY(TMultiInputBox::TextInputBox(nullptr, Title, Prompt, value, QLatin1Char('*')));
    QCOMPARE(mode, QLineEdit::Password);
    QCOMPARE(value, QStringLiteral("رمز"));
}

QTEST_MAIN(TestMultiInputBox)
#include "tst_multiinputbox.moc"
