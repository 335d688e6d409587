#pragma once

#include <initializer_list>

#include <QString>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QWidget;

// The frames the program's windows come in.
enum class WindowFrame {
    Dialog,     // a modal window: caption and close box
    MainWindow, // caption, system menu, minimise and close box, no maximise
};

// The common set-up of every window: its object name, caption, right-to-left layout, the program's
// font and its frame.
// Every window set up here also gets Enter on a focused push button pressing it (see below).
void SetUpWindow(QWidget *window, const QString &objectName, const QString &caption, WindowFrame frame);

// Enter (or the keypad's Enter) on a focused push button presses that button, in every window of the
// program: buttons that are not their dialog's default would otherwise let the key pass. Installed once on
// the application; later calls do nothing.
void InstallEnterPressesFocusedButton();

// Makes Tab visit `widgets` in the order given.
void SetTabOrder(std::initializer_list<QWidget *> widgets);

// Makes a field for Latin text (user names, passwords, numbers) read left to right inside a
// right-to-left window.
void MakeLeftToRight(QLineEdit *edit);

// Makes `edit` a password field that shows "*" for every character typed.
void MakePasswordField(QLineEdit *edit);

// "تأیید" and "انصراف" in a button box of `dialog` that accept and reject it; the caller lays it out.
QDialogButtonBox *OkCancelButtons(QDialog *dialog);
