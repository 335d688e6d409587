#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Kinds of message; the value orders the captions, icons and sounds.
enum TAdMsgKind : quint8 { amError = 0, amWarning = 1, amQuestion = 2, amInformation = 3 };

// Answer buttons: bit numbers of a button set; each button's result is its bit number + 1.
enum TAdMsgBtn : quint8 {
    abYes = 0,
    abNo,
    abOK,
    abCancel,
    abAbort,
    abRetry,
    abIgnore,
    abAll,
    abNoToAll,
    abYesToAll,
};
using TAdMsgBtns = quint16;
constexpr TAdMsgBtns AdBtn(TAdMsgBtn button)
{
    return TAdMsgBtns(1u << button);
}

constexpr TAdMsgBtns AdOK = AdBtn(abOK);
constexpr TAdMsgBtns AdYesNo = AdBtn(abYes) | AdBtn(abNo);

// Shows the right-to-left message dialog modally; returns the result of the pressed button (1 to 10),
// or 0 when the dialog was closed without a button. `defaultButton` counts the shown buttons from 1.
int ShowAdMessage(const QString &text, TAdMsgKind kind, TAdMsgBtns buttons, quint8 defaultButton);

// An information message with one OK button and no default button.
void ShowAdInfo(const QString &text);

// The right-to-left message dialog, built at run time by CreateAdMsgDlg.
class TAdMsgDlgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAdMsgDlgForm(QWidget *parent = nullptr);

    QLabel *Message = nullptr;   // the message text
    QLabel *Image = nullptr;     // the kind's icon, 32 x 32
    QPushButton *Btns = nullptr; // the answer button created last
    // A text too large for the screen: its first line stays in `Message`, the rest (a tool's output, a
    // server error with its statement) scrolls in this read-only box under it; null otherwise.
    QPlainTextEdit *Detail = nullptr;
    qint8 AModalResult = 0; // result of the pressed button; 0 until one is pressed
};

// Builds the dialog without showing it. A text that fits into 80 % of the screen's width and height is
// laid out as one label sized to it; a longer one wraps, and what still does not fit goes into `Detail`,
// so that the dialog never grows beyond that share of the screen.
TAdMsgDlgForm *CreateAdMsgDlg(const QString &text, TAdMsgKind kind, TAdMsgBtns buttons, quint8 defaultButton);
