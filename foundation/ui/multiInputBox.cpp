/*
 * Builds and runs a fixed-size right-to-left modal dialog that asks for one line of text.
 * TextInputBox places a prompt label, a left-to-right edit box and two buttons at absolute pixel
 * positions. Each row's top is taken from the bottom of the row above, and the dialog's size and
 * centring follow from those positions. The dialog is held by a unique_ptr, and its children are
 * parented to it, so all of them are freed when the function returns.
 */
#include "foundation/ui/multiInputBox.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

// Positions are physical client coordinates (Qt does not mirror move() in a right-to-left window): the
// cancel button stands at the right edge, where a Persian reader starts, and the send button to its left.
namespace
{

// Every widget's width and the cancel button's left edge derive from this client width in pixels.
constexpr int ClientWidth = 312;
constexpr int Margin = 8;
constexpr int EditGap = 8;
constexpr int ButtonsGap = 16;
constexpr int ButtonSpacing = 4;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;

// Centres on the owner's top-level frame, or on the primary screen's available area without an
// owner; with neither, the position is left alone.
void CentreOver(QWidget *window, QWidget *owner)
{
    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

QLineEdit *CreateEdit(QDialog *dialog, int top, const QString &value, QChar passwordChar)
{
    auto *edit = new QLineEdit(dialog);
    // The edit box always runs left to right, with absolute left alignment so the right-to-left
    // dialog does not flip it; the selected start text is replaced by typing.
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    edit->setGeometry(Margin, top, ClientWidth - 2 * Margin, edit->sizeHint().height());
    edit->setText(value);
    edit->selectAll();
    if (passwordChar != QChar(0)) {
        edit->setEchoMode(QLineEdit::Password);
        // The style sheet takes the mask character as its code number, not as the character
        // itself.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(passwordChar.unicode()));
    }
    return edit;
}

QPushButton *CreateButton(QDialog *dialog, const QString &caption, int left, int top)
{
    auto *button = new QPushButton(caption, dialog);
    button->setGeometry(left, top, ButtonWidth, ButtonHeight);
    return button;
}

} // namespace

bool TMultiInputBox::TextInputBox(QWidget *AOwner, const QString &ATitle, const QString &AText, QString &Value,
                                  QChar passwordChar)
{
    auto dialog = std::make_unique<QDialog>(AOwner);
    dialog->setWindowTitle(ATitle);
    dialog->setLayoutDirection(Qt::RightToLeft);

    auto *prompt = new QLabel(dialog.get());
    prompt->setTextFormat(Qt::PlainText);
    prompt->setText(AText);
    prompt->setGeometry(Margin, Margin, ClientWidth - 2 * Margin, prompt->sizeHint().height());

    // QRect::bottom() is the last pixel row, so one is added before the gap.
    QLineEdit *edit = CreateEdit(dialog.get(), prompt->geometry().bottom() + 1 + EditGap, Value, passwordChar);

    // Tab order follows creation: the edit box, then "ارسال", then "لغو".
    const int buttonsTop = edit->geometry().bottom() + 1 + ButtonsGap;
    // With the constants, cancel's left edge is 312 - 8 - 75 = 229 and send's is 229 - 4 - 75 =
    // 150.
    const int cancelLeft = ClientWidth - Margin - ButtonWidth;
    QPushButton *send =
        CreateButton(dialog.get(), QStringLiteral("ارسال"), cancelLeft - ButtonSpacing - ButtonWidth, buttonsTop);
    QPushButton *cancel = CreateButton(dialog.get(), QStringLiteral("لغو"), cancelLeft, buttonsTop);
    send->setDefault(true);
    QObject::connect(send, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    // Escape rejects the dialog as well, which is what the cancel button does.
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);

    // The fixed size keeps the absolute positions valid: the height is the buttons' bottom plus
    // the margin.
    dialog->setFixedSize(ClientWidth, buttonsTop + ButtonHeight + Margin);
    CentreOver(dialog.get(), AOwner);
    edit->setFocus();

    if (dialog->exec() != QDialog::Accepted)
        return false;
    // The text is read here, while the unique_ptr still keeps the dialog and its edit box alive.
    Value = edit->text();
    return true;
}
