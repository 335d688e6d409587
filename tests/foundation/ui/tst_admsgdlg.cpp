/*
 * Checks the message dialog that CreateAdMsgDlg builds and that ShowAdMessage and ShowAdInfo run:
 * title and icon per kind, caption and result per button bit, which button is default and focused,
 * pixel layout, and how long text is split between a label and a scrolling detail box. Tests that
 * only measure create the dialog directly and own it through DialogPtr. Tests that need an answer
 * install a ModalAnswer whose action, made by lookAndAnswer, records what was on screen in a Seen
 * and then clicks, presses a key or closes the window. Captions are compared in bit order through
 * captionsInBitOrder and in screen order through buttonsLeftToRight. main sets up a single 1366 x
 * 768 screen for the offscreen platform before the application starts, because the layout checks
 * depend on it.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <functional>

#include "foundation/ui/admsgdlg.h"
#include "tests/support/modalanswer.h"

namespace
{

// What the user saw of a message dialog while it was open.
struct Seen {
    // Set only by look, so it stays false when the modal action never reached the dialog.
    bool shown = false;
    QString title;
    QString message;
    QStringList buttonsLeftToRight;
    // Caption of the focused push button; empty when the focus is elsewhere or on nothing.
    QString focused;
    // Every default button, so a second default would show up rather than hide behind a single
    // flag.
    QStringList defaults;
    // The picture as an image, compared pixel for pixel with the style's 32 x 32 icon.
    QImage icon;
};

// The buttons as they stand on the screen, from the left edge.
QList<QPushButton *> buttonsLeftToRight(QWidget *dialog)
{
    // findChildren order is no guide to placement, and the dialog is laid out right to left, so
    // only the x coordinate gives the order the user sees.
    QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    return buttons;
}

// The captions of a button set in bit order, as the layout rules list them.
QStringList captionsInBitOrder(TAdMsgBtns buttons)
{
    // Bit i picks all[i]; AllButtons (0x3ff) sets the ten low bits and yields all ten in list
    // order, the same pairing as the rows of everyButtonHasItsCaptionAndResult.
    const QStringList all = {
        QStringLiteral("بله"),          QStringLiteral("خیر"),   QStringLiteral("قبول"),
        QStringLiteral("لغو"),          QStringLiteral("متوقف"), QStringLiteral("دوباره"),
        QStringLiteral("صرف نظر"),      QStringLiteral("همه"),   QStringLiteral("خیر برای هیچکدام"),
        QStringLiteral("بله برای همه"),
    };
    QStringList captions;
    for (int bit = 0; bit < all.size(); ++bit) {
        if (buttons & (1u << bit))
            captions << all.at(bit);
    }
    return captions;
}

// The dialog's button with this caption.
QPushButton *buttonCaptioned(QWidget *dialog, const QString &caption)
{
    // The first button with exactly that caption, or nullptr when none has it.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

// Read while the modal dialog is open, before any answer moves the focus or closes it.
Seen look(TAdMsgDlgForm *dialog)
{
    Seen seen;
    seen.shown = true;
    seen.title = dialog->windowTitle();
    seen.message = dialog->Message->text();
    seen.icon = dialog->Image->pixmap().toImage();
    for (QPushButton *button : buttonsLeftToRight(dialog)) {
        seen.buttonsLeftToRight << button->text();
        if (button->isDefault())
            seen.defaults << button->text();
    }
    // Left empty when nothing has the focus or the focus is not on a push button.
    if (auto *focused = qobject_cast<QPushButton *>(dialog->focusWidget()))
        seen.focused = focused->text();
    return seen;
}

enum class Answer { Click, Enter, Escape, CloseBox };

// Keys go to the focused widget, as a real key press would, and to the dialog itself only when
// nothing has the focus; Enter thus reaches the focused or default button.
std::function<void(QWidget *)> answerWith(Answer answer, const QString &caption = {})
{
    switch (answer) {
    case Answer::Click:
        return [caption](QWidget *dialog) { ClickButtonOf(dialog, caption); };
    case Answer::Enter:
        return [](QWidget *dialog) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        };
    case Answer::Escape:
        return [](QWidget *dialog) {
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
        };
    case Answer::CloseBox:
        // The close box, and any value not listed, closes the window as the title-bar button
        // would, with no button pressed.
        break;
    }
    return [](QWidget *dialog) { dialog->close(); };
}

// Records what the message dialog showed, then answers it the way a user would. An answer that leaves
// the dialog open is a problem of the answer (the dialog is closed then and the test fails afterwards).
ModalAction lookAndAnswer(Seen *seen, Answer answer, const QString &caption = {})
{
    const std::function<void(QWidget *)> act = answerWith(answer, caption);
    // The callback reports a problem as text and success as an empty string; a modal that is not a
    // TAdMsgDlgForm is left untouched.
    return {QStringLiteral("look at the message dialog and answer it"), [seen, act](QWidget *modal) -> QString {
                auto *dialog = qobject_cast<TAdMsgDlgForm *>(modal);
                if (!dialog)
                    return QStringLiteral("not the message dialog");
                *seen = look(dialog);
                // A QPointer turns null if the answer destroys the dialog, so the check below
                // never reads a deleted widget.
                const QPointer<QWidget> alive(dialog);
                act(dialog);
                if (alive && alive->isVisible())
                    return QStringLiteral("the answer left the dialog open");
                return QString();
            }};
}

// The same size as the dialog's 32 x 32 picture, so the two images can be compared directly.
QImage standardIcon(QStyle::StandardPixmap icon)
{
    return QApplication::style()->standardIcon(icon).pixmap(32, 32).toImage();
}

using DialogPtr = std::unique_ptr<TAdMsgDlgForm>;

// These dialogs are only built and measured, not run; the unique_ptr deletes each one at the end
// of its test.
DialogPtr create(const QString &text, TAdMsgKind kind, TAdMsgBtns buttons, quint8 defaultButton)
{
    return DialogPtr(CreateAdMsgDlg(text, kind, buttons, defaultButton));
}

// The ten low bits: every button at once.
constexpr TAdMsgBtns AllButtons = 0x3ff;

} // namespace

// Needed so that these types can serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(TAdMsgKind)
Q_DECLARE_METATYPE(QStyle::StandardPixmap)

class TestAdMsgDlg : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void infoBoxShowsProgramNameIconAndOneButton_data();
    void infoBoxShowsProgramNameIconAndOneButton();
    void confirmationAnswers_data();
    void confirmationAnswers();
    void kindGivesCaptionAndIcon_data();
    void kindGivesCaptionAndIcon();
    void everyButtonHasItsCaptionAndResult_data();
    void everyButtonHasItsCaptionAndResult();
    void buttonsStandInBitOrderFromTheLeft();
    void defaultButtonCountsShownButtons_data();
    void defaultButtonCountsShownButtons();
    void longCaptionWidensEveryButtonEqually();
    void lineBreakGivesTallerDialog_data();
    void lineBreakGivesTallerDialog();
    void iconRightOfTextAndButtonsInsideWindow_data();
    void iconRightOfTextAndButtonsInsideWindow();
    void sizesAndPositionsFollowTheLayoutRules_data();
    void sizesAndPositionsFollowTheLayoutRules();
    void messageIsShownAsPlainText();
    void longTextStaysInsideTheScreen_data();
    void longTextStaysInsideTheScreen();
    void longDetailIsAnsweredByItsButton();
};

void TestAdMsgDlg::cleanup()
{
    RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetDialogWatch());
}

void TestAdMsgDlg::infoBoxShowsProgramNameIconAndOneButton_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("click") << Answer::Click;
    QTest::newRow("enter") << Answer::Enter;
}

// ShowAdInfo gives an information dialog titled tst_admsgdlg, the name this program runs under,
// with only the OK caption; a click and Enter must answer it alike.
void TestAdMsgDlg::infoBoxShowsProgramNameIconAndOneButton()
{
    QFETCH(Answer, answer);
    Seen seen;
    const ModalAnswer modal(lookAndAnswer(&seen, answer, QStringLiteral("قبول")));
    ShowAdInfo(QStringLiteral("رکورد ثبت شد"));

    QVERIFY2(modal.answered(), qPrintable(modal.problem()));
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("tst_admsgdlg"));
    QCOMPARE(seen.message, QStringLiteral("رکورد ثبت شد"));
    QCOMPARE(seen.icon, standardIcon(QStyle::SP_MessageBoxInformation));
    QCOMPARE(seen.buttonsLeftToRight, QStringList{QStringLiteral("قبول")});
}

// Yes/no with the first button as default: بله answers 1, خیر 2, Enter the default (1); the close
// box and Escape answer 0, meaning no button.
void TestAdMsgDlg::confirmationAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");
    QTest::newRow("yes") << Answer::Click << QStringLiteral("بله") << 1;
    QTest::newRow("no") << Answer::Click << QStringLiteral("خیر") << 2;
    QTest::newRow("enter answers the default") << Answer::Enter << QString() << 1;
    QTest::newRow("close box") << Answer::CloseBox << QString() << 0;
    QTest::newRow("escape closes without a button") << Answer::Escape << QString() << 0;
}

void TestAdMsgDlg::confirmationAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(QString, caption);
    QFETCH(int, result);
    Seen seen;
    const ModalAnswer modal(lookAndAnswer(&seen, answer, caption));
    const int answered = ShowAdMessage(QStringLiteral("مطمئنید؟"), amWarning, AdYesNo, 1);

    QVERIFY2(modal.answered(), qPrintable(modal.problem()));
    QVERIFY(seen.shown);
    QCOMPARE(answered, result);
    QCOMPARE(seen.title, QStringLiteral("اخطار"));
    QCOMPARE(seen.icon, standardIcon(QStyle::SP_MessageBoxWarning));
    QCOMPARE(seen.focused, QStringLiteral("بله"));
    QCOMPARE(seen.defaults, QStringList{QStringLiteral("بله")});
}

void TestAdMsgDlg::kindGivesCaptionAndIcon_data()
{
    QTest::addColumn<TAdMsgKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStyle::StandardPixmap>("icon");
    QTest::newRow("error") << amError << QStringLiteral("خطا") << QStyle::SP_MessageBoxCritical;
    QTest::newRow("warning") << amWarning << QStringLiteral("اخطار") << QStyle::SP_MessageBoxWarning;
    QTest::newRow("question") << amQuestion << QStringLiteral("سوال") << QStyle::SP_MessageBoxQuestion;
    QTest::newRow("information") << amInformation << QStringLiteral("tst_admsgdlg") << QStyle::SP_MessageBoxInformation;
}

// Built but never shown, so AModalResult must still be 0.
void TestAdMsgDlg::kindGivesCaptionAndIcon()
{
    QFETCH(TAdMsgKind, kind);
    QFETCH(QString, caption);
    QFETCH(QStyle::StandardPixmap, icon);
    const DialogPtr dialog = create(QStringLiteral("پیام"), kind, AdOK, 1);

    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->Image->size(), QSize(32, 32));
    // Guards the comparison below: two null images would compare equal and prove nothing.
    QVERIFY(!standardIcon(icon).isNull());
    QCOMPARE(dialog->Image->pixmap().toImage(), standardIcon(icon));
    // The whole dialog is laid out right to left.
    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(dialog->AModalResult, qint8(0));
}

void TestAdMsgDlg::everyButtonHasItsCaptionAndResult_data()
{
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");
    QTest::newRow("abYes") << int(abYes) << QStringLiteral("بله") << 1;
    QTest::newRow("abNo") << int(abNo) << QStringLiteral("خیر") << 2;
    QTest::newRow("abOK") << int(abOK) << QStringLiteral("قبول") << 3;
    QTest::newRow("abCancel") << int(abCancel) << QStringLiteral("لغو") << 4;
    QTest::newRow("abAbort") << int(abAbort) << QStringLiteral("متوقف") << 5;
    QTest::newRow("abRetry") << int(abRetry) << QStringLiteral("دوباره") << 6;
    QTest::newRow("abIgnore") << int(abIgnore) << QStringLiteral("صرف نظر") << 7;
    QTest::newRow("abAll") << int(abAll) << QStringLiteral("همه") << 8;
    QTest::newRow("abNoToAll") << int(abNoToAll) << QStringLiteral("خیر برای هیچکدام") << 9;
    QTest::newRow("abYesToAll") << int(abYesToAll) << QStringLiteral("بله برای همه") << 10;
}

// Each button alone, and the same button among all ten: the caption answers with its own result.
void TestAdMsgDlg::everyButtonHasItsCaptionAndResult()
{
    QFETCH(int, bit);
    QFETCH(QString, caption);
    QFETCH(int, result);

    Seen alone;
    {
        // Inner scope: this ModalAnswer ends before the second one is set up, so each
        // ShowAdMessage call is answered by its own.
        const ModalAnswer modal(lookAndAnswer(&alone, Answer::Click, caption));
        // Default button 0, so no button is default and only the click decides the result.
        QCOMPARE(ShowAdMessage(QStringLiteral("پیام"), amQuestion, AdBtn(TAdMsgBtn(bit)), 0), result);
        QVERIFY2(modal.answered(), qPrintable(modal.problem()));
    }
    QCOMPARE(alone.buttonsLeftToRight, QStringList{caption});

    Seen amongAll;
    const ModalAnswer modal(lookAndAnswer(&amongAll, Answer::Click, caption));
    // Among all ten, the same caption must still give its own result, so a result follows the
    // button and not its position.
    QCOMPARE(ShowAdMessage(QStringLiteral("پیام"), amQuestion, AllButtons, 0), result);
    QVERIFY2(modal.answered(), qPrintable(modal.problem()));
}

// The first button of the set stands leftmost, the others follow to its right in bit order: "بله" left of
// "خیر". The tab order is the bit order too.
void TestAdMsgDlg::buttonsStandInBitOrderFromTheLeft()
{
    const DialogPtr yesNo = create(QStringLiteral("مطمئنید؟"), amWarning, AdYesNo, 1);
    // The right edge of بله lies left of the left edge of خیر: the set starts at the left despite
    // the right-to-left layout.
    QVERIFY(buttonCaptioned(yesNo.get(), QStringLiteral("بله"))->geometry().right() <
            buttonCaptioned(yesNo.get(), QStringLiteral("خیر"))->geometry().left());

    const DialogPtr dialog = create(QStringLiteral("پیام"), amQuestion, AllButtons, 0);
    QStringList captions;
    for (QPushButton *button : buttonsLeftToRight(dialog.get()))
        captions << button->text();
    const QStringList bitOrder = captionsInBitOrder(AllButtons);
    QCOMPARE(captions, bitOrder);
    // The dialog's Btns member must carry the caption of the highest set bit.
    QCOMPARE(dialog->Btns->text(), bitOrder.last());

    // Starting from the first caption, each step along the focus chain must reach the next caption
    // in bit order.
    QWidget *next = buttonCaptioned(dialog.get(), bitOrder.first());
    for (int i = 1; i < bitOrder.size(); ++i) {
        next = next->nextInFocusChain();
        QCOMPARE(qobject_cast<QPushButton *>(next)->text(), bitOrder.at(i));
    }
}

// defaultButton counts the shown buttons from 1: the second of OK/cancel is لغو, wherever cancel
// sits in the full bit set; 0 and any number past the shown buttons mark no button as default.
void TestAdMsgDlg::defaultButtonCountsShownButtons_data()
{
    QTest::addColumn<TAdMsgBtns>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("expected");
    const TAdMsgBtns okCancel = AdBtn(abOK) | AdBtn(abCancel);
    QTest::newRow("second of yes/no") << AdYesNo << 2 << QStringLiteral("خیر");
    QTest::newRow("second of ok/cancel") << okCancel << 2 << QStringLiteral("لغو");
    QTest::newRow("first of ok/cancel") << okCancel << 1 << QStringLiteral("قبول");
    QTest::newRow("none") << AdYesNo << 0 << QString();
    QTest::newRow("beyond the buttons") << AdYesNo << 3 << QString();
}

void TestAdMsgDlg::defaultButtonCountsShownButtons()
{
    QFETCH(TAdMsgBtns, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QString, expected);
    const DialogPtr dialog = create(QStringLiteral("پیام"), amQuestion, buttons, quint8(defaultButton));
    QStringList defaults;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isDefault())
            defaults << button->text();
    }
    QCOMPARE(defaults, expected.isEmpty() ? QStringList() : QStringList{expected});
    // A button that is default also holds the focus.
    if (!expected.isEmpty())
        QCOMPARE(qobject_cast<QPushButton *>(dialog->focusWidget())->text(), expected);
}

// Short captions keep the least width of 65; once 'خیر برای هیچکدام' needs more, every button
// takes its width + 10, not just the long one, and all stay 23 high.
void TestAdMsgDlg::longCaptionWidensEveryButtonEqually()
{
    const DialogPtr shortCaptions = create(QStringLiteral("پیام"), amQuestion, AdYesNo, 1);
    for (QPushButton *button : shortCaptions->findChildren<QPushButton *>())
        QCOMPARE(button->width(), 65);

    const TAdMsgBtns withLongCaption = AdBtn(abYes) | AdBtn(abNoToAll) | AdBtn(abOK);
    const DialogPtr dialog = create(QStringLiteral("پیام"), amQuestion, withLongCaption, 1);
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 3);
    const int longest = QFontMetrics(dialog->font()).horizontalAdvance(QStringLiteral("خیر برای هیچکدام"));
    // Guards the check: if the font let the long caption fit in 65, equal widths would prove
    // nothing.
    QVERIFY(longest + 10 > 65);
    for (QPushButton *button : buttons) {
        QCOMPARE(button->width(), longest + 10);
        QCOMPARE(button->height(), 23);
    }
}

void TestAdMsgDlg::lineBreakGivesTallerDialog_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("LF") << QStringLiteral("\n");
}

// CR LF and LF both become a single LF in the label; the dialog grows by exactly the label's extra
// height, keeping 18 above the label and 93 below it.
void TestAdMsgDlg::lineBreakGivesTallerDialog()
{
    QFETCH(QString, lineBreak);
    const DialogPtr oneLine = create(QStringLiteral("خط اول"), amError, AdOK, 1);
    const DialogPtr twoLines =
        create(QStringLiteral("خط اول") + lineBreak + QStringLiteral("خط دوم"), amError, AdOK, 1);

    QCOMPARE(twoLines->Message->text(), QStringLiteral("خط اول\nخط دوم"));
    const int lineHeight = oneLine->Message->height();
    QVERIFY2(twoLines->Message->height() >= 2 * lineHeight - 2, "the label has two lines");
    QCOMPARE(twoLines->height() - oneLine->height(), twoLines->Message->height() - lineHeight);
    QCOMPARE(twoLines->height(), 18 + twoLines->Message->height() + 93);
}

void TestAdMsgDlg::iconRightOfTextAndButtonsInsideWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TAdMsgBtns>("buttons");
    QTest::newRow("short text, ten buttons") << QStringLiteral("؟") << AllButtons;
    QTest::newRow("long text, one button")
        << QStringLiteral("اتصال به پایگاه داده برقرار نشد. آیا برنامه مدیریت پایگاه داده اجرا شود؟") << AdOK;
    QTest::newRow("two lines, yes/no") << QStringLiteral("رکورد حذف شود؟\nاین کار برگشت پذیر نیست.") << AdYesNo;
    QTest::newRow("empty text") << QString() << AdOK;
}

// Holds for short and long text, one to ten buttons and empty text: everything inside the window,
// the icon at the right edge and right of the text, the buttons in one row below both, starting at
// the left.
void TestAdMsgDlg::iconRightOfTextAndButtonsInsideWindow()
{
    QFETCH(QString, text);
    QFETCH(TAdMsgBtns, buttons);
    const DialogPtr dialog = create(text, amQuestion, buttons, 1);
    const QRect window = dialog->rect();
    const QRect icon = dialog->Image->geometry();
    const QRect label = dialog->Message->geometry();

    QVERIFY(window.contains(icon));
    QVERIFY(window.contains(label));
    QVERIFY2(icon.left() > label.right(), "the icon stands right of the text");
    // The gap from the icon to the right edge is smaller than the gap from the left edge to the
    // label.
    QVERIFY2(window.right() - icon.right() < label.left(), "the icon sits at the right edge");

    const QList<QPushButton *> shown = buttonsLeftToRight(dialog.get());
    for (int i = 0; i < shown.size(); ++i) {
        const QRect button = shown[i]->geometry();
        QVERIFY(window.contains(button));
        QVERIFY2(button.top() > label.bottom() && button.top() > icon.bottom(), "buttons stand below the text");
        if (i > 0)
            QVERIFY2(shown[i - 1]->geometry().right() < button.left(), "buttons do not overlap");
    }
    // The row's left margin is smaller than its right margin.
    QVERIFY2(shown.first()->geometry().left() < window.right() - shown.last()->geometry().right(),
             "the buttons start at the left");
}

// Each row lets a different term set the width: a long label, ten buttons, or two short lines.
void TestAdMsgDlg::sizesAndPositionsFollowTheLayoutRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TAdMsgBtns>("buttons");
    QTest::addColumn<QString>("longestCaption");
    QTest::newRow("width from the label")
        << QStringLiteral("اتصال به پایگاه داده برقرار نشد. آیا برنامه مدیریت پایگاه داده اجرا شود؟") << AdOK
        << QStringLiteral("قبول");
    QTest::newRow("width from the buttons") << QStringLiteral("؟") << AllButtons << QStringLiteral("خیر برای هیچکدام");
    QTest::newRow("two lines, yes/no") << QStringLiteral("رکورد حذف شود؟\nاین کار برگشت پذیر نیست.") << AdYesNo
                                       << QStringLiteral("بله");
}

// Label at 18 and 48, picture 32 x 32 at 13 and 8, window = label + 93 high and label + 2 x 48 wide (or
// as wide as the buttons need: n x d + 2n + 45); the label and the picture mirrored: new left = width -
// left - own width - 6. Every button as wide as the longest caption + 10 (at least 65), 23 high, 65 above
// the bottom; in bit order, the first one's left edge at 15, each further one 2 to the right of the one
// before (not mirrored).
void TestAdMsgDlg::sizesAndPositionsFollowTheLayoutRules()
{
    QFETCH(QString, text);
    QFETCH(TAdMsgBtns, buttons);
    QFETCH(QString, longestCaption);
    const DialogPtr dialog = create(text, amQuestion, buttons, 1);
    const QSize label = dialog->Message->size();
    const QStringList captions = captionsInBitOrder(buttons);
    const int n = int(captions.size());
    QCOMPARE(dialog->findChildren<QPushButton *>().size(), n);
    // d is the longest caption's advance + 10, never under 65.
    const int d = std::max(QFontMetrics(dialog->font()).horizontalAdvance(longestCaption) + 10, 65);
    // Ten buttons at d = 65 need 10 × 65 + 2 × 10 + 45 = 715, so the window is 715 wide unless the
    // label + 96 is wider.
    const int width = std::max(label.width() + 2 * 48, n * d + 2 * n + 45);
    const int height = 18 + label.height() + 93;

    QCOMPARE(dialog->size(), QSize(width, height));
    // The mirrored position: with width 715 and a label 100 wide, the label's left edge is 715 −
    // 48 − 100 − 6 = 561.
    QCOMPARE(dialog->Message->pos(), QPoint(width - 48 - label.width() - 6, 18));
    QCOMPARE(dialog->Image->geometry(), QRect(width - 8 - 32 - 6, 13, 32, 32));
    // Buttons are not mirrored: the first at 15, each next one d + 2 further right, so with d = 65
    // the second starts at 82, all 65 above the bottom.
    int left = 15;
    for (const QString &caption : captions) {
        QPushButton *button = buttonCaptioned(dialog.get(), caption);
        QVERIFY2(button, qPrintable(caption));
        QCOMPARE(button->geometry(), QRect(left, height - 65, d, 23));
        left += d + 2;
    }
}

// Texts from the database may hold angle brackets; they are shown as they are, not as markup.
void TestAdMsgDlg::messageIsShownAsPlainText()
{
    // Tags and the ampersand must reach the label unchanged, and the text format is checked as
    // well, because a rich-text label would render them as markup.
    const QString text = QStringLiteral("<b>ERROR 1045</b> & <i>denied</i>");
    const DialogPtr dialog = create(text, amError, AdOK, 1);
    QCOMPARE(dialog->Message->text(), text);
    QCOMPARE(dialog->Message->textFormat(), Qt::PlainText);
}

namespace
{

// A server's refusal with the statement it refused: about 20 000 characters, blanks and long runs
// without blanks (a picture's hexadecimal text).
QString longServerError()
{
    // An INSERT whose value is a hexadecimal chunk repeated until the statement reaches 12000
    // characters, one run with no blank, then UPDATE lines until 20000, all behind a one-line
    // error.
    QString statement = QStringLiteral("INSERT INTO `information` (`info_name`,`info_image`) VALUES ('");
    while (statement.size() < 12000)
        statement += QStringLiteral("89504e470d0a1a0a0000000d49484452");
    statement += QStringLiteral("'); ");
    while (statement.size() < 20000)
        statement += QStringLiteral("UPDATE `technical` SET `technical_name`='x' WHERE `technical_key`='7';\n");
    return QStringLiteral("Data too long for column 'info_image' at row 1\n") + statement;
}

// Persian words enough for one line of at least `pixels` in the dialog's font.
QString questionOfWidth(int pixels)
{
    // A default-built dialog supplies the font, so the width is measured as the dialog will draw
    // it; the phrase repeats until the line reaches the requested pixels.
    const QFontMetrics metrics(TAdMsgDlgForm().font());
    QString text;
    while (metrics.horizontalAdvance(text) < pixels)
        text += QStringLiteral("آیا مایل به ادامه هستید ");
    return text + QStringLiteral("؟");
}

// A Persian first line followed by count numbered lines: count + 1 lines joined with LF.
QString manyLines(int count)
{
    QStringList lines{QStringLiteral("پشتیبان گیری انجام نشد.")};
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("mariadb-dump: Got error: 2013: Lost connection at line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void TestAdMsgDlg::longTextStaysInsideTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // what the label shows
    QTest::addColumn<QString>("detail");  // what scrolls under it (none: no box)
    // The first line goes to the label and the rest to the box; a 1400-px single line stays in the
    // label and wraps; simplified() turns the error into one line with no break, which goes whole
    // into the box and leaves the label empty.
    const QString persian = QStringLiteral("خطای پایگاه داده:");
    const QString error = longServerError();
    QTest::newRow("20 000-character server error under a Persian line")
        << persian + QLatin1Char('\n') + error << persian << error;
    const QString question = questionOfWidth(1400);
    QTest::newRow("one-line question of 1400 px") << question << question << QString();
    const QString lines = manyLines(80);
    QTest::newRow("80 lines of a tool's output")
        << lines << lines.section(QLatin1Char('\n'), 0, 0) << lines.section(QLatin1Char('\n'), 1);
    QTest::newRow("one line of 20 000 characters goes whole into the box")
        << error.simplified() << QString() << error.simplified();
}

// On a 1366 x 768 screen the dialog stays within 80 % of its width and height, every part of it inside
// the window, the whole text readable: the label is tall enough for its wrapped lines, the detail scrolls.
void TestAdMsgDlg::longTextStaysInsideTheScreen()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    // Needs the screen set up in main; on any other screen this fails at once rather than
    // measuring against the wrong size.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    // QSize × qreal rounds each side: a full 1366 x 768 area gives 1093 x 614.
    const QSize cap = QGuiApplication::primaryScreen()->availableGeometry().size() * 0.8;

    const DialogPtr dialog = create(text, amError, AdYesNo, 1);
    // Shown and exposed, so the checks read the geometry of a window that is really on the screen.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QVERIFY2(dialog->width() <= cap.width() && dialog->height() <= cap.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(dialog->width()).arg(dialog->height())));
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog->geometry()));
    // Only visible direct children count, and each must lie wholly within the dialog.
    for (QWidget *child : dialog->findChildren<QWidget *>()) {
        if (child->isVisible() && child->parentWidget() == dialog.get())
            QVERIFY2(dialog->rect().contains(child->geometry()), child->metaObject()->className());
    }

    QCOMPARE(dialog->Message->text(), message);
    if (!message.isEmpty())
        QVERIFY(dialog->Message->height() >= dialog->Message->heightForWidth(dialog->Message->width()));
    // A detail box exists exactly when the row expects detail text.
    QCOMPARE(dialog->Detail != nullptr, !detail.isEmpty());
    if (dialog->Detail) {
        QCOMPARE(dialog->Detail->toPlainText(), detail);
        QVERIFY(dialog->Detail->isReadOnly());
        QVERIFY(dialog->Detail->geometry().top() >= dialog->Message->geometry().bottom());
        // The detail overflows and scrolls vertically; a horizontal range of 0 shows that even the
        // long run without blanks wraps instead of scrolling sideways.
        QVERIFY(dialog->Detail->verticalScrollBar()->maximum() > 0);
        QCOMPARE(dialog->Detail->horizontalScrollBar()->maximum(), 0);
    }
    const QList<QPushButton *> buttons = buttonsLeftToRight(dialog.get());
    QCOMPARE(buttons.size(), 2);
    // Default button 1 makes بله the focused button even with the detail box present.
    QCOMPARE(dialog->focusWidget(), buttonCaptioned(dialog.get(), QStringLiteral("بله")));
}

// A long detail changes nothing in how the dialog is answered: without a default button the first
// button has the focus, Enter and a click answer it.
void TestAdMsgDlg::longDetailIsAnsweredByItsButton()
{
    Seen seen;
    const QString text = QStringLiteral("پشتیبان گیری انجام نشد.\n") + longServerError();
    int result = -1;
    {
        // Default 0 on an information dialog: Enter answers the focused first button, OK, whose
        // result is 3.
        const ModalAnswer modal(lookAndAnswer(&seen, Answer::Enter));
        result = ShowAdMessage(text, amInformation, AdOK, 0);
        QVERIFY2(modal.answered(), qPrintable(modal.problem()));
        // The server error sits in the detail box, not in the label, yet ModalAnswer's message()
        // must still contain it.
        QVERIFY(modal.message().contains(QStringLiteral("Data too long for column")));
    }
    QVERIFY(seen.shown);
    QCOMPARE(seen.message, QStringLiteral("پشتیبان گیری انجام نشد."));
    QCOMPARE(result, 3);
    {
        // Reuses seen; a click on خیر gives 2 even though بله is the default.
        const ModalAnswer modal(lookAndAnswer(&seen, Answer::Click, QStringLiteral("خیر")));
        result = ShowAdMessage(text, amWarning, AdYesNo, 1);
        QVERIFY2(modal.answered(), qPrintable(modal.problem()));
    }
    QCOMPARE(result, 2);
}

// The suite runs on a screen of the smallest size the programs are made for.
int main(int argc, char **argv)
{
    // The temporary directory lives for the whole of main, so the config file still exists when
    // QApplication reads it.
    QTemporaryDir screenDir;
    const QString config = screenDir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    // One 1366 x 768 screen at 96 dpi with device pixel ratio 1, the size the dialog tests measure
    // against.
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "1366x768", "x": 0, "y": 0, "width": 1366, "height": 768,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // Only an offscreen run takes the file; other platforms keep their real screens, and the
    // screen-size check fails there unless the sizes match.
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    // Created after QT_QPA_PLATFORM is set, because the platform is chosen when the application
    // starts.
    QApplication app(argc, argv);
    TestAdMsgDlg test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_admsgdlg.moc"
