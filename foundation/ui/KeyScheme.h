#pragma once

class QAbstractButton;
class QWidget;

// The keyboard scheme of the program's windows: Esc presses the close button, F5 the save button and
// Ctrl+F5 the save-and-print button, wherever the focus is inside `window`. F5 and Ctrl+F5 move the
// focus to their button before they press it. A null button leaves its key alone.
void InstallKeyScheme(QWidget *window, QAbstractButton *closeButton, QAbstractButton *saveButton,
                      QAbstractButton *savePrintButton = nullptr);
