/*
 * Builds the about window: the product's name and description, the version, two pictures, the
 * contact lines and three link labels, with only the close button able to take the focus. Each
 * showing that the program asks for reads the maker's contacts again and hides every caption,
 * value or link whose text is empty. The link labels each get a click filter that opens the
 * matching entry of m_links, which FormShow fills, so a click opens the address from the last
 * showing. The window closes through closeBtnClick.
 */
#include "records_app/shell/AboutForm.h"

#include <QDesktopServices>
#include <QEvent>
#include <functional>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/core/version.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/PictureBox.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/MakerContacts.h"
#include "records_app/shell/Pictures.h"

TAboutFrm *AboutFrm = nullptr;

namespace
{
// Creates a label owned by `parent` under the given object name; the text defaults to empty for
// the labels that FormShow fills later.
QLabel *newLabel(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Makes a label bold by changing a copy of its own font, for the captions in the details grid.
QLabel *newCaption(QWidget *parent, const QString &name, const QString &text)
{
    QLabel *label = newLabel(parent, name, text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// Styles a label as a link with a pointing hand cursor. The click itself comes from the
// ClickFilter that the constructor installs, because QLabel has no clicked signal.
QLabel *newLink(QWidget *parent, const QString &name, const QString &text)
{
    QLabel *label = newLabel(parent, name, text);
    label->setStyleSheet(QStringLiteral("color: #1a4fd6; text-decoration: underline"));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Shows a caption and its value only when the value is known.
void showDetail(QLabel *caption, QLabel *value, const QString &text)
{
    value->setText(text);
    // The caption and its value hide together on an empty text, so no caption is left standing
    // without a value.
    caption->setVisible(!text.isEmpty());
    value->setVisible(!text.isEmpty());
}

// A label that acts on a click.
class ClickFilter : public QObject
{
public:
    // The filter is a child of `parent`, so it is destroyed with the label it watches. The action
    // is moved in.
    ClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A release of any mouse button runs the action and is consumed. Every other event goes on
        // to the default handling.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};
} // namespace

TAboutFrm::TAboutFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("AboutFrm"), QStringLiteral("درباره ما"), WindowFrame::Dialog);

    Label8 = newLabel(this, QStringLiteral("Label8"), QStringLiteral("داروک"));
    // TahomaFont sets the size first. Bold is then added to a copy of that font, because setFont
    // replaces the whole font.
    Label8->setFont(TahomaFont(20));
    QFont title = Label8->font();
    title.setBold(true);
    Label8->setFont(title);
    Label11 = newLabel(this, QStringLiteral("Label11"),
                       QStringLiteral("نرم افزار مدیریت اطلاعات تشخیص رنگ، تشخیص فنی و تنظیم انژکتور داروک"));
    Label11->setFont(TahomaFont(12));
    Label3 = newLabel(this, QStringLiteral("Label3"));
    Label2 = newCaption(this, QStringLiteral("Label2"), QStringLiteral("وب سایت پشتیبانی:"));
    Label4 = newLabel(this, QStringLiteral("Label4"));
    Label10 = newCaption(this, QStringLiteral("Label10"), QStringLiteral("تنها وب سایت فروش:"));
    Label9 = newLabel(this, QStringLiteral("Label9"));
    Label12 = newCaption(this, QStringLiteral("Label12"), QStringLiteral("پشتیبانی در تلگرام:"));
    Label5 = newLabel(this, QStringLiteral("Label5"));
    Label13 = newCaption(this, QStringLiteral("Label13"), QStringLiteral("شماره تلفنهای تماس جهت پشتیبانی:"));
    Label6 = newLabel(this, QStringLiteral("Label6"));
    // Phone numbers run left to right whatever the direction of the window.
    Label6->setLayoutDirection(Qt::LeftToRight);
    Label14 = newLink(this, QStringLiteral("Label14"), QStringLiteral("پشتیبانی در تلگرام"));
    Label15 = newLink(this, QStringLiteral("Label15"), QStringLiteral("وب سایت فروش"));
    Label16 = newLink(this, QStringLiteral("Label16"), QStringLiteral("نمایندگان فروش"));
    Label1 = newLabel(this, QStringLiteral("Label1"), QStringLiteral("نسخه:"));
    // The version text is followed by a fixed year, e.g. "v1.2 - 2020" when VersionText gives
    // "1.2".
    versionLbl = newLabel(this, QStringLiteral("versionLbl"), QStringLiteral("v%1 - 2020").arg(VersionText()));
    versionLbl->setLayoutDirection(Qt::LeftToRight);

    Image2 = new TPictureBox(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(357, 437);
    Image2->setCenter(true);
    Image2->setPicture(EmptyBodyDiagram());
    Image1 = new TPictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(183, 64);
    Image1->setCenter(true);
    Image1->setPicture(LogoPicture(false));

    closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));

    auto *details = new QGridLayout;
    int row = 0;
    // Each pair is a bold caption in column 0 and its value in column 1, on rows 0 to 3; row is 4
    // after the loop, and the version line takes that row.
    for (const auto &[caption, value] :
         {std::pair{Label2, Label4}, {Label10, Label9}, {Label12, Label5}, {Label13, Label6}}) {
        details->addWidget(caption, row, 0);
        details->addWidget(value, row++, 1);
    }
    details->addWidget(Label1, row, 0);
    // With AlignAbsolute, AlignRight means the physical right even when the layout runs right to
    // left.
    details->addWidget(versionLbl, row, 1, Qt::AlignRight | Qt::AlignAbsolute);

    auto *links = new QHBoxLayout;
    links->addWidget(Label14);
    links->addWidget(Label15);
    links->addWidget(Label16);
    links->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Image1);
    buttons->addStretch();
    buttons->addWidget(closeBtn);

    auto *text = new QVBoxLayout;
    text->addWidget(Label8);
    text->addWidget(Label11);
    text->addSpacing(8);
    text->addWidget(Label3);
    text->addLayout(details);
    text->addLayout(links);
    text->addStretch();
    text->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(text, 1);
    layout->addWidget(Image2);
    setMinimumSize(786, 431);

    // Only the close button takes the focus.
    for (QWidget *child : findChildren<QWidget *>())
        if (child != closeBtn)
            child->setFocusPolicy(Qt::NoFocus);
    InstallKeyScheme(this, closeBtn, nullptr);
    // This order must match m_links as FormShow fills it: 0 is the Telegram link, 1 the sales link
    // and 2 the representatives link.
    QLabel *const linkLabels[] = {Label14, Label15, Label16};
    // The lambda captures `i` by value, so each filter reads its own slot of m_links at click time
    // rather than at install time.
    for (int i = 0; i < 3; ++i) {
        // The desktop's default handler opens the address; the window does not wait.
        linkLabels[i]->installEventFilter(
            new ClickFilter(linkLabels[i], [this, i] { QDesktopServices::openUrl(m_links[i]); }));
    }
    connect(closeBtn, &QPushButton::clicked, this, &TAboutFrm::closeBtnClick);
}

void TAboutFrm::showEvent(QShowEvent *event)
{
    // The base handles the show first. Only showings the program asks for, not spontaneous ones
    // from the window system such as a restore, reload the contacts.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAboutFrm::FormShow()
{
    // The contacts are read at every showing, so changes to them appear the next time the window
    // opens.
    const MakerContacts contacts = ReadMakerContacts();
    // Label3 has no caption of its own, so it is hidden by itself when the maker line is empty.
    Label3->setText(contacts.makerLine);
    Label3->setVisible(!contacts.makerLine.isEmpty());
    showDetail(Label2, Label4, contacts.supportSite);
    showDetail(Label10, Label9, contacts.salesSite);
    showDetail(Label12, Label5, contacts.telegramAccount);
    showDetail(Label13, Label6, contacts.phoneNumbers);

    // The addresses are stored before the labels are shown, so a click always opens an address
    // from this showing.
    m_links[0] = contacts.telegramLink;
    m_links[1] = contacts.salesLink;
    m_links[2] = contacts.representativesLink;
    // A link whose address is empty is hidden, so its filter is never clicked with an empty URL.
    Label14->setVisible(!m_links[0].isEmpty());
    Label15->setVisible(!m_links[1].isEmpty());
    Label16->setVisible(!m_links[2].isEmpty());
    closeBtn->setFocus();
}

void TAboutFrm::closeBtnClick()
{
    close();
}
