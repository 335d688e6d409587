#include "foundation/ui/KeyScheme.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace
{

void bindKey(QWidget *window, const QKeySequence &key, QAbstractButton *button)
{
    if (!button)
        return;
    // A window shortcut is seen before the focused control gets the key, as the window's own key
    // handling sees it first.
    auto *shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
}

} // namespace

void InstallKeyScheme(QWidget *window, QAbstractButton *closeButton, QAbstractButton *saveButton,
                      QAbstractButton *savePrintButton)
{
    bindKey(window, QKeySequence(Qt::Key_Escape), closeButton);
    bindKey(window, QKeySequence(Qt::Key_F5), saveButton);
    bindKey(window, QKeySequence(Qt::CTRL | Qt::Key_F5), savePrintButton);
}
