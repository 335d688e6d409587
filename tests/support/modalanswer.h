#pragma once

// Answers to modal dialogs, given the way a user gives them, and checked after the action that opened
// the dialog:
//
//     ModalAnswer answer(ClickButton(u"قبول"_s));   // armed here, disarmed when it goes out of scope
//     loginFrm->Button1->click();
//     QVERIFY2(answer.answered(), qPrintable(answer.problem()));
//     QCOMPARE(answer.message(), LoginFailedText);
//
// An answer acts on the modal window that is active and that no running answer is busy with: a
// QMessageBox, the message dialog, an input box or any modal window of the programs. A flow that opens
// several dialogs in turn gets ModalAnswers, one answer per dialog in order. Nothing is asserted inside
// an answer; an answer that cannot be given (a caption that is not there, a disabled button, an
// assertion that failed inside a custom action) is recorded as a problem and the dialog is closed, so
// that the action returns and the test fails on its own assertion.
//
// A modal dialog that appears while no answer is armed is closed after UnexpectedDialogDelayMs and
// recorded; the suite's cleanup() fails the test function then (RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG).

#include <functional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

// What an answer does with the dialog. Returns an empty text when it answered, otherwise the reason why
// it could not (the dialog is closed then).
struct ModalAction {
    QString description;
    std::function<QString(QWidget *dialog)> act;
};

// Clicks the visible, enabled button whose caption (without its "&") is `caption`.
ModalAction ClickButton(const QString &caption);
// Types `text` into the dialog's line edit, one key event per character, then clicks `caption`.
ModalAction TypeAndClick(const QString &text, const QString &caption);
// Presses Escape on the dialog's focused widget.
ModalAction PressEscape();
// Closes the dialog by its window's close box.
ModalAction CloseWindow();
// Names `path` in a file dialog (its folder, and its name in the name box) and accepts it; the name
// offered before, when given, receives the dialog's proposal. Any other dialog is a problem.
ModalAction ChooseFile(const QString &path, QString *offered = nullptr);
// Runs `action` on the dialog. It must not assert: a failed assertion inside it is recorded as the
// answer's problem and the dialog is closed. Its result counts as answered.
ModalAction Act(const QString &description, std::function<void(QWidget *dialog)> action);

// Runs `action` on the dialog when it is a `Window`; any other dialog is a problem.
template <class Window> ModalAction ActOn(const QString &description, std::function<void(Window *window)> action)
{
    ModalAction inner = Act(description, [action](QWidget *dialog) { action(static_cast<Window *>(dialog)); });
    return {description, [inner](QWidget *dialog) -> QString {
                if (!qobject_cast<Window *>(dialog))
                    return QStringLiteral("expected a %1").arg(QLatin1String(Window::staticMetaObject.className()));
                return inner.act(dialog);
            }};
}

// What one dialog showed when its answer came, and how the answer went.
struct SeenDialog {
    QString windowTitle;
    QString message; // QMessageBox::text(), otherwise the first label with text
    QStringList buttons;
    QString className;
    QString objectName;
    bool answered = false;
    QString problem; // why it was not answered; empty when it was
};

// Answers for the dialogs of one flow, in the order they open. Armed in its constructor, disarmed in its
// destructor: a pending answer never reaches a dialog of the next test.
class ModalAnswers : public QObject
{
    Q_OBJECT

public:
    explicit ModalAnswers(QList<ModalAction> answers);
    ~ModalAnswers() override;
    ModalAnswers(const ModalAnswers &) = delete;
    ModalAnswers &operator=(const ModalAnswers &) = delete;

    // Every answer was given without a problem.
    bool answeredAll() const;
    qsizetype pending() const { return m_pending.size(); }
    const QList<SeenDialog> &seen() const { return m_seen; }
    QStringList messages() const;
    QStringList windowTitles() const;
    QStringList classNames() const;
    // What went wrong, for QVERIFY2: unanswered dialogs, answers never used.
    QString problems() const;

    // Used by the dialog watch: takes the next answer for `dialog`, runs it and records it.
    void answerNext(QWidget *dialog);

private:
    QList<ModalAction> m_pending;
    QList<SeenDialog> m_seen;
};

// One answer for one dialog.
class ModalAnswer : public ModalAnswers
{
    Q_OBJECT

public:
    explicit ModalAnswer(ModalAction answer) : ModalAnswers({std::move(answer)}) {}

    bool answered() const { return answeredAll(); }
    bool seenDialog() const { return !seen().isEmpty(); }
    QString windowTitle() const { return field(&SeenDialog::windowTitle); }
    QString message() const { return field(&SeenDialog::message); }
    QStringList buttons() const { return seen().isEmpty() ? QStringList() : seen().first().buttons; }
    QString className() const { return field(&SeenDialog::className); }
    QString objectName() const { return field(&SeenDialog::objectName); }
    QString problem() const { return problems(); }

private:
    QString field(QString SeenDialog::*member) const { return seen().isEmpty() ? QString() : seen().first().*member; }
};

// How long a modal dialog may stay open with no answer armed before it is closed.
inline constexpr int UnexpectedDialogDelayMs = 2000;

// Starts the watch over modal dialogs (ModalAnswers and ResetUiState start it too).
void StartDialogWatch();

// The dialogs closed since the last call because nothing answered them, one line each; empties the list.
QString TakeUnexpectedDialogs();

// Forgets recorded unexpected dialogs and closes modal windows left open (between test functions).
void ResetDialogWatch();

// What a dialog shows: its title, message, buttons and class.
SeenDialog LookAt(QWidget *dialog);

// Clicks the button of `dialog` whose caption is `caption`; returns false when there is none.
bool ClickButtonOf(QWidget *dialog, const QString &caption);

// Types `text` into `widget` one key event per character, so that non-Latin text works too.
void TypeText(QWidget *widget, const QString &text);

// Ends a test function's cleanup: runs `reset`, then fails the function when a dialog had to be closed
// because nothing answered it.
#define RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(reset)                                                                   \
    do {                                                                                                               \
        const QString unexpectedDialogs_ = TakeUnexpectedDialogs();                                                    \
        reset;                                                                                                         \
        QVERIFY2(unexpectedDialogs_.isEmpty(), qPrintable(unexpectedDialogs_));                                        \
    } while (false)
