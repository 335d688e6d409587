#include "foundation/ui/windowsetup.h"

#include <QLineEdit>
#include <QWidget>

#include "foundation/ui/persianui.h"

namespace
{
Qt::WindowFlags FrameFlags(WindowFrame frame)
{
    switch (frame) {
    case WindowFrame::MainWindow:
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    case WindowFrame::Dialog:
        break;
    }
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}
} // namespace

void SetUpWindow(QWidget *window, const QString &objectName, const QString &caption, WindowFrame frame)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setLayoutDirection(Qt::RightToLeft);
    window->setFont(TahomaFont());
    window->setWindowFlags(FrameFlags(frame));
}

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
