#pragma once

#include <initializer_list>

#include <QString>

class QLineEdit;
class QWidget;

// The frames the program's windows come in.
enum class WindowFrame {
    Dialog,     // a modal window: caption and close box
    MainWindow, // caption, system menu, minimise and close box, no maximise
};

// The common set-up of every window: its object name, caption, right-to-left layout, the program's
// font and its frame.
void SetUpWindow(QWidget *window, const QString &objectName, const QString &caption, WindowFrame frame);

// Makes Tab visit `widgets` in the order given.
void SetTabOrder(std::initializer_list<QWidget *> widgets);

// Makes a field for Latin text (user names, passwords, numbers) read left to right inside a
// right-to-left window.
void MakeLeftToRight(QLineEdit *edit);

// Makes `edit` a password field that shows "*" for every character typed.
void MakePasswordField(QLineEdit *edit);
