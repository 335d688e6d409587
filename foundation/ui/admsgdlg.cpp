#include "foundation/ui/admsgdlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <memory>

#include "foundation/ui/persianui.h"

// Geometry of the dialog. All sizes are client sizes: the window manager draws its frame and title bar
// outside them, so the window's "outer" width and height are taken as the client width and height.
//
// Child positions are physical (x counted from the left edge): Qt does not mirror the coordinates given
// to move() or setGeometry() in a right-to-left window, only what layouts place. The dialog therefore
// mirrors the picture and the message itself: they are laid out from the left and then mirrored, which
// puts the icon at the right edge with the text to its left. The buttons are not mirrored: they stand
// where the layout rules place them, the first of the set (for example "بله") 15 pixels from the left
// edge and each further one 2 pixels to the right of the one before, in bit order; the tab order is the
// same bit order.
namespace
{

constexpr int MessageTop = 18;
constexpr int MessageLeft = 48;
constexpr int ImageTop = 13;
constexpr int ImageLeft = 8;
constexpr int ImageSize = 32;
constexpr int HeightBelowMessage = 93;
constexpr int ButtonHeight = 23;
constexpr int ButtonsAboveBottom = 65;
constexpr int FirstButtonLeft = 15;
constexpr int ButtonGap = 2;
constexpr int ButtonPadding = 10;
constexpr int MinButtonWidth = 65;
constexpr int ButtonsExtraWidth = 45;
constexpr int MirrorAllowance = 6;
constexpr int DialogPointSize = 8;
// A message never takes more than this share of the screen's width and height.
constexpr int ScreenSharePercent = 80;
constexpr int DetailGap = 8;
constexpr int MinDetailHeight = 60;
// Room for the detail box's frame and vertical scroll bar beside the text.
constexpr int DetailChrome = 30;

constexpr QStringView ButtonCaptions[] = {
    u"بله", u"خیر", u"قبول", u"لغو", u"متوقف", u"دوباره", u"صرف نظر", u"همه", u"خیر برای هیچکدام", u"بله برای همه",
};
constexpr int ButtonCount = int(std::size(ButtonCaptions));

struct Answer {
    QString caption;
    qint8 result;
};

QFont DialogFont()
{
    return TahomaFont(DialogPointSize);
}

// The title of the application: the executable's file name without its extension.
QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString KindCaption(TAdMsgKind kind)
{
    switch (kind) {
    case amError:
        return QStringLiteral("خطا");
    case amWarning:
        return QStringLiteral("اخطار");
    case amQuestion:
        return QStringLiteral("سوال");
    case amInformation:
        break;
    }
    return ApplicationTitle();
}

QStyle::StandardPixmap KindIcon(TAdMsgKind kind)
{
    switch (kind) {
    case amError:
        return QStyle::SP_MessageBoxCritical;
    case amWarning:
        return QStyle::SP_MessageBoxWarning;
    case amQuestion:
        return QStyle::SP_MessageBoxQuestion;
    case amInformation:
        break;
    }
    return QStyle::SP_MessageBoxInformation;
}

// The desktop has no per-kind system sounds here: errors, warnings and questions get the bell,
// information stays silent.
void PlayKindSound(TAdMsgKind kind)
{
    if (kind != amInformation)
        QApplication::beep();
}

// Carriage return + line feed and a lone carriage return become the label's line feed.
QString WithLineFeeds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QList<Answer> CollectAnswers(TAdMsgBtns buttons)
{
    QList<Answer> answers;
    for (int bit = 0; bit < ButtonCount; ++bit) {
        if (buttons & (1u << bit))
            answers.append({ButtonCaptions[bit].toString(), qint8(bit + 1)});
    }
    return answers;
}

// Every button gets the width of the longest caption (by number of characters, the first of equal ones).
int ButtonWidth(const QList<Answer> &answers, const QFontMetrics &metrics)
{
    QString longest;
    for (const Answer &answer : answers) {
        if (answer.caption.size() > longest.size())
            longest = answer.caption;
    }
    return std::max(metrics.horizontalAdvance(longest) + ButtonPadding, MinButtonWidth);
}

int MirroredLeft(int windowWidth, int left, int ownWidth)
{
    return windowWidth - left - ownWidth - MirrorAllowance;
}

void MirrorHorizontally(QWidget *widget, int windowWidth)
{
    widget->move(MirroredLeft(windowWidth, widget->x(), widget->width()), widget->y());
}

void CentreOnScreen(QWidget *window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QLabel *CreateMessageLabel(TAdMsgDlgForm *dialog, const QString &text)
{
    auto *label = new QLabel(dialog);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->move(MessageLeft, MessageTop);
    label->adjustSize();
    return label;
}

// The largest size the dialog may take: its share of the screen it opens on.
QSize SizeCap()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1366, 768);
    return {area.width() * ScreenSharePercent / 100, area.height() * ScreenSharePercent / 100};
}

bool FitsUnchanged(const QLabel *label, const QSize &cap)
{
    return label->width() + 2 * MessageLeft <= cap.width() &&
           MessageTop + label->height() + HeightBelowMessage <= cap.height();
}

// The first line of a long text stays the message (the Persian sentence that says what happened); the
// rest is its detail.
struct MessageParts {
    QString head;
    QString detail;
};

MessageParts SplitAtFirstLine(const QString &text)
{
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return {text, QString()};
    return {text.left(lineEnd), text.mid(lineEnd + 1)};
}

int WidestLine(const QString &text, const QFontMetrics &metrics, int limit)
{
    int widest = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        if (widest >= limit)
            return limit;
    }
    return widest;
}

QTextOption DetailTextOption()
{
    QTextOption option;
    // Each paragraph takes the direction of its own first letter: a server's English line reads left to
    // right, a Persian one right to left. Long statements without blanks break anywhere.
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

int DetailTextHeight(const QString &text, const QFont &font, int width)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDefaultTextOption(DetailTextOption());
    document.setPlainText(text);
    document.setTextWidth(width - DetailChrome);
    return int(document.size().height()) + DetailChrome / 2;
}

QPlainTextEdit *CreateDetailBox(TAdMsgDlgForm *dialog, const QString &text)
{
    auto *box = new QPlainTextEdit(dialog);
    box->setObjectName(QStringLiteral("Detail"));
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->document()->setDefaultTextOption(DetailTextOption());
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setPlainText(text);
    return box;
}

// Lays out a text that does not fit the screen as it stands: the first line wraps in the label, the rest
// scrolls in the detail box below it. Returns the client width the content needs (without the buttons)
// and the dialog's height.
QSize LayOutLongText(TAdMsgDlgForm *dialog, const QString &text, const QSize &cap)
{
    const int maxContentWidth = cap.width() - 2 * MessageLeft;
    MessageParts parts = SplitAtFirstLine(text);
    QLabel *label = dialog->Message;
    label->setText(parts.head);
    label->adjustSize();
    const int labelWidth = std::min(label->width(), maxContentWidth);
    label->setWordWrap(true);
    int labelHeight = label->heightForWidth(labelWidth);
    // A first line that alone would fill the screen goes into the box with the rest.
    if (labelHeight > cap.height() / 3) {
        parts = {QString(), text};
        label->clear();
        labelHeight = 0;
    }
    label->setGeometry(MessageLeft, MessageTop, labelWidth, labelHeight);

    int contentWidth = labelWidth;
    int height = MessageTop + labelHeight + HeightBelowMessage;
    if (!parts.detail.isEmpty()) {
        const QFontMetrics metrics(dialog->font());
        contentWidth = std::max(contentWidth, WidestLine(parts.detail, metrics, maxContentWidth) + DetailChrome);
        contentWidth = std::min(contentWidth, maxContentWidth);
        const int room = cap.height() - height - DetailGap;
        const int detailHeight = std::clamp(DetailTextHeight(parts.detail, dialog->font(), contentWidth),
                                            MinDetailHeight, std::max(room, MinDetailHeight));
        dialog->Detail = CreateDetailBox(dialog, parts.detail);
        dialog->Detail->setGeometry(MessageLeft, MessageTop + labelHeight + DetailGap, contentWidth, detailHeight);
        height += DetailGap + detailHeight;
    }
    return {contentWidth, height};
}

QLabel *CreateImage(TAdMsgDlgForm *dialog, TAdMsgKind kind)
{
    auto *image = new QLabel(dialog);
    image->setGeometry(ImageLeft, ImageTop, ImageSize, ImageSize);
    image->setScaledContents(true);
    image->setPixmap(dialog->style()->standardIcon(KindIcon(kind)).pixmap(ImageSize, ImageSize));
    return image;
}

void CreateButtons(TAdMsgDlgForm *dialog, const QList<Answer> &answers, int buttonWidth, quint8 defaultButton)
{
    const int top = dialog->height() - ButtonsAboveBottom;
    for (int i = 0; i < answers.size(); ++i) {
        auto *button = new QPushButton(answers[i].caption, dialog);
        const int left = FirstButtonLeft + i * (buttonWidth + ButtonGap);
        button->setGeometry(left, top, buttonWidth, ButtonHeight);
        const qint8 result = answers[i].result;
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] {
            dialog->AModalResult = result;
            dialog->done(result);
        });
        if (i + 1 == defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
        dialog->Btns = button;
    }
}

} // namespace

TAdMsgDlgForm::TAdMsgDlgForm(QWidget *parent) : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setFont(DialogFont());
}

TAdMsgDlgForm *CreateAdMsgDlg(const QString &text, TAdMsgKind kind, TAdMsgBtns buttons, quint8 defaultButton)
{
    auto *dialog = new TAdMsgDlgForm;
    dialog->setWindowTitle(KindCaption(kind));

    const QString lines = WithLineFeeds(text);
    dialog->Message = CreateMessageLabel(dialog, lines);
    dialog->Image = CreateImage(dialog, kind);
    PlayKindSound(kind);

    const QSize cap = SizeCap();
    int height = MessageTop + dialog->Message->height() + HeightBelowMessage;
    int width = dialog->Message->width() + 2 * MessageLeft;
    if (!FitsUnchanged(dialog->Message, cap)) {
        const QSize content = LayOutLongText(dialog, lines, cap);
        width = content.width() + 2 * MessageLeft;
        height = content.height();
    }

    const QList<Answer> answers = CollectAnswers(buttons);
    const int buttonWidth = ButtonWidth(answers, QFontMetrics(dialog->font()));
    const int n = int(answers.size());
    width = std::max(width, n * buttonWidth + 2 * n + ButtonsExtraWidth);
    dialog->setFixedSize(width, height);

    MirrorHorizontally(dialog->Image, width);
    MirrorHorizontally(dialog->Message, width);
    if (dialog->Detail)
        MirrorHorizontally(dialog->Detail, width);
    CreateButtons(dialog, answers, buttonWidth, defaultButton);
    // The buttons come first in the tab order: without a default button the first of them has the focus,
    // so Enter still answers the dialog.
    if (dialog->Detail && dialog->Btns)
        QWidget::setTabOrder(dialog->Btns, dialog->Detail);
    CentreOnScreen(dialog);
    return dialog;
}

// Escape, like the close box, closes the dialog without a button: the result is then 0, which no caller
// takes for Yes.
int ShowAdMessage(const QString &text, TAdMsgKind kind, TAdMsgBtns buttons, quint8 defaultButton)
{
    std::unique_ptr<TAdMsgDlgForm> dialog(CreateAdMsgDlg(text, kind, buttons, defaultButton));
    dialog->exec();
    return dialog->AModalResult > 0 ? dialog->AModalResult : 0;
}

void ShowAdInfo(const QString &text)
{
    ShowAdMessage(text, amInformation, AdOK, 0);
}
