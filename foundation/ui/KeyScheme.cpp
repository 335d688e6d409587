#include "foundation/ui/KeyScheme.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace
{

// Whether the key takes the focus to its button before it presses it.
enum class Focus { Stays, MovesToButton };

void bindKey(QWidget *window, const QKeySequence &key, QAbstractButton *button, Focus focus)
{
    if (!button)
        return;
    // A window shortcut is seen before the focused control gets the key, as the window's own key
    // handling sees it first.
    auto *shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button, focus] {
        if (!button->isEnabled() || !button->isVisible())
            return;
        // The control left behind finishes its edit (a box that takes its typed value when it loses
        // the focus) before the button reads the fields, as a click with the mouse would have it.
        if (focus == Focus::MovesToButton)
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    });
}

} // namespace

void InstallKeyScheme(QWidget *window, QAbstractButton *closeButton, QAbstractButton *saveButton,
                      QAbstractButton *savePrintButton)
{
    bindKey(window, QKeySequence(Qt::Key_Escape), closeButton, Focus::Stays);
    bindKey(window, QKeySequence(Qt::Key_F5), saveButton, Focus::MovesToButton);
    bindKey(window, QKeySequence(Qt::CTRL | Qt::Key_F5), savePrintButton, Focus::MovesToButton);
}
