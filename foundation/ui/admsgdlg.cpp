#include "foundation/ui/admsgdlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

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
    label->setText(WithLineFeeds(text));
    label->move(MessageLeft, MessageTop);
    label->adjustSize();
    return label;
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

    dialog->Message = CreateMessageLabel(dialog, text);
    dialog->Image = CreateImage(dialog, kind);
    PlayKindSound(kind);

    const int height = MessageTop + dialog->Message->height() + HeightBelowMessage;
    int width = dialog->Message->width() + 2 * MessageLeft;

    const QList<Answer> answers = CollectAnswers(buttons);
    const int buttonWidth = ButtonWidth(answers, QFontMetrics(dialog->font()));
    const int n = int(answers.size());
    width = std::max(width, n * buttonWidth + 2 * n + ButtonsExtraWidth);
    dialog->setFixedSize(width, height);

    MirrorHorizontally(dialog->Image, width);
    MirrorHorizontally(dialog->Message, width);
    CreateButtons(dialog, answers, buttonWidth, defaultButton);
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
