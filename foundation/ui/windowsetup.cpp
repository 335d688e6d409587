/*
 * Shared setup for the programs' windows: frame flags, right-to-left direction and font, tab
 * order, left-to-right and password edits, a Persian OK/cancel button box, and an application-wide
 * filter that lets Enter press a focused push button. SetUpWindow installs that filter, and it is
 * found again by its object name, so repeated calls install it only once.
 */
#include "foundation/ui/windowsetup.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "foundation/ui/persianui.h"

namespace
{
Qt::WindowFlags FrameFlags(WindowFrame frame)
{
    switch (frame) {
    case WindowFrame::MainWindow:
        // Main windows get a customised frame with title, system menu, minimise and close buttons
        // but no maximise button.
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    case WindowFrame::Dialog:
        break;
    }
    // Dialog frames, and any other value, get title, system menu and close button.
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}
} // namespace

namespace
{
// Enter (or the keypad's Enter) on a focused push button presses that button, in every window: buttons
// that are not their dialog's default would otherwise let the key pass.
class EnterPressesFocusedButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets every other event pass unchanged.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only plain Enter counts: the keypad modifier is masked out so keypad Enter passes, while
        // Enter with Ctrl, Shift or Alt, and held-down repeats, go to other handlers.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        // The filter sees every object's events; only a focused, enabled push button is handled,
        // and returning true stops the key from going further.
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};
} // namespace

void InstallEnterPressesFocusedButton()
{
    auto *app = QCoreApplication::instance();
    const QString filterName = QStringLiteral("enterPressesFocusedButton");
    // Without an application object nothing is installed; a direct child with this name means an
    // earlier call already installed the filter.
    if (!app || app->findChild<QObject *>(filterName, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new EnterPressesFocusedButton(app);
    filter->setObjectName(filterName);
    app->installEventFilter(filter);
}

void SetUpWindow(QWidget *window, const QString &objectName, const QString &caption, WindowFrame frame)
{
    InstallEnterPressesFocusedButton();
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setLayoutDirection(Qt::RightToLeft);
    window->setFont(TahomaFont());
    // setWindowFlags hides a window that is already visible, so such a window must be shown again
    // afterwards.
    window->setWindowFlags(FrameFlags(frame));
}

// Chains each widget to the next in list order; a list of zero or one widget changes nothing.
void SetTabOrder(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void MakeLeftToRight(QLineEdit *edit)
{
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
}

void MakePasswordField(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // The style's own mask character is a dot; the program's fields show "*" (code 42).
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

QDialogButtonBox *OkCancelButtons(QDialog *dialog)
{
    // The box is parented to dialog and freed with it, but the caller still places it in a layout;
    // its buttons accept or reject the dialog.
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("تأیید"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("انصراف"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
