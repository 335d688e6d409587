/*
 * Answers modal dialogs in tests from one shared watch. StartDialogWatch starts a chain of 10 ms
 * single-shot timers owned by a context object under the application, and each poll looks at the
 * active modal widget. If an armed ModalAnswers still has a pending action, the earliest armed one
 * takes the dialog: it records the dialog with LookAt, runs the action, and closes the dialog if
 * the action reports a problem. A modal dialog that no answer takes is closed after
 * UnexpectedDialogDelayMs and listed for TakeUnexpectedDialogs. ResetDialogWatch clears all of
 * this between tests.
 */
#include "tests/support/modalanswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace
{

// The delay for an unexpected dialog counts from the first poll that sees it, so the dialog is
// closed within one interval after UnexpectedDialogDelayMs.
constexpr int PollIntervalMs = 10;

// The watch over modal dialogs: one chain of single-shot timers, so that it keeps polling inside the
// nested event loop of every dialog (a repeating timer is not delivered again while its handler runs).
struct DialogWatch {
    QPointer<QObject> context;    // owns the pending poll; a child of the application
    QList<ModalAnswers *> armed;  // in the order they were armed
    // Polls skip these dialogs, so a dialog whose action is still running is not answered again by
    // the next ModalAnswers.
    QList<QWidget *> busy;        // dialogs an answer is acting on now
    // Lets a poll tell a dialog seen for the first time from one that is still waiting; it is
    // reset to null whenever no such dialog is up.
    QPointer<QWidget> unanswered; // a modal dialog that no answer took
    QElapsedTimer unansweredSince;
    QStringList unexpected;
};

DialogWatch &watch()
{
    // All polls and every ModalAnswers share this single instance, which is built on first use.
    static DialogWatch instance;
    return instance;
}

QString withoutAccelerator(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

QList<QAbstractButton *> visibleButtons(QWidget *dialog)
{
    QList<QAbstractButton *> visible;
    const auto buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->isVisible())
            visible.append(button);
    }
    return visible;
}

// Closes a dialog the way its close box would, but without asking: a dialog is rejected.
void closeDialog(QWidget *dialog)
{
    // reject() ends the dialog's exec() with Rejected and sends no close event, so the dialog
    // cannot refuse; any other widget gets close().
    if (auto *box = qobject_cast<QDialog *>(dialog))
        box->reject();
    else
        dialog->close();
}

QString describe(const SeenDialog &seen)
{
    return QStringLiteral("%1 \"%2\": %3 [%4]")
        .arg(seen.className, seen.windowTitle, seen.message, seen.buttons.join(QStringLiteral(", ")));
}

ModalAnswers *firstArmedWithAnswers()
{
    // The earliest armed answer wins: a later ModalAnswers answers only after every earlier one
    // has run out of pending actions.
    for (ModalAnswers *answers : std::as_const(watch().armed)) {
        if (answers->pending() > 0)
            return answers;
    }
    return nullptr;
}

void closeUnexpected(QWidget *dialog)
{
    watch().unexpected << QStringLiteral("a dialog appeared that no answer was armed for, closed after %1 ms: %2")
                              .arg(UnexpectedDialogDelayMs)
                              .arg(describe(LookAt(dialog)));
    closeDialog(dialog);
}

void poll()
{
    DialogWatch &w = watch();
    // The next poll is scheduled before any answer runs, so the chain keeps firing inside the
    // nested event loop that the answer's dialog or action runs.
    QTimer::singleShot(PollIntervalMs, w.context, &poll);

    QWidget *modal = QApplication::activeModalWidget();
    // With no dialog, a hidden dialog or a busy one there is nothing to do, and the unanswered
    // timing starts over.
    if (!modal || !modal->isVisible() || w.busy.contains(modal)) {
        w.unanswered = nullptr;
        return;
    }
    // An armed answer takes the dialog on the first poll that sees it, with no delay.
    if (ModalAnswers *answers = firstArmedWithAnswers()) {
        w.unanswered = nullptr;
        answers->answerNext(modal);
        return;
    }
    // The first sighting only starts the clock, which gives an answer armed in the meantime the
    // chance to take the dialog.
    if (w.unanswered != modal) {
        w.unanswered = modal;
        w.unansweredSince.start();
        return;
    }
    // The dialog is recorded and closed rather than asserted on here; the test reads the record
    // later.
    if (w.unansweredSince.elapsed() >= UnexpectedDialogDelayMs) {
        w.unanswered = nullptr;
        closeUnexpected(modal);
    }
}

QLineEdit *lineEditOf(QWidget *dialog)
{
    // The focused line edit is used first; otherwise the first visible one in findChildren order.
    if (auto *focused = qobject_cast<QLineEdit *>(dialog->focusWidget()))
        return focused;
    const auto edits = dialog->findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

// Clicks `caption`; returns why it could not.
QString clickCaption(QWidget *dialog, const QString &caption)
{
    const auto buttons = visibleButtons(dialog);
    for (QAbstractButton *button : buttons) {
        // The first visible button with a matching caption decides, so a disabled match is
        // reported even if a later button with the same text is enabled.
        if (withoutAccelerator(button->text()) != caption)
            continue;
        if (!button->isEnabled())
            return QStringLiteral("the button \"%1\" is disabled").arg(caption);
        button->click();
        // An empty string means success; callers test isEmpty().
        return QString();
    }
    return QStringLiteral("no button \"%1\" (buttons: %2)").arg(caption, LookAt(dialog).buttons.join(u", "));
}

} // namespace

ModalAction ClickButton(const QString &caption)
{
    // problems() shows this description when no dialog comes for the answer or the answer fails.
    return {QStringLiteral("click \"%1\"").arg(caption),
            [caption](QWidget *dialog) { return clickCaption(dialog, caption); }};
}

ModalAction TypeAndClick(const QString &text, const QString &caption)
{
    return {QStringLiteral("type \"%1\" and click \"%2\"").arg(text, caption), [text, caption](QWidget *dialog) {
                QLineEdit *edit = lineEditOf(dialog);
                if (!edit)
                    return QStringLiteral("no line edit to type into");
                edit->clear();
                TypeText(edit, text);
                return clickCaption(dialog, caption);
            }};
}

ModalAction PressEscape()
{
    return {QStringLiteral("press Escape"), [](QWidget *dialog) {
                QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QTest::keyClick(target, Qt::Key_Escape);
                return QString();
            }};
}

ModalAction CloseWindow()
{
    return {QStringLiteral("close the window"), [](QWidget *dialog) {
                dialog->close();
                return QString();
            }};
}

ModalAction Act(const QString &description, std::function<void(QWidget *dialog)> action)
{
    return {description, [action](QWidget *dialog) {
                // The failure flag is compared before and after the action, so only a failure
                // raised by this action counts. A QTest macro returns from the lambda, not from
                // the test, and answerNext then closes the dialog.
                const bool failedBefore = QTest::currentTestFailed();
                action(dialog);
                if (!failedBefore && QTest::currentTestFailed())
                    return QStringLiteral("an assertion failed inside the answer (assert after the action instead)");
                return QString();
            }};
}

ModalAnswers::ModalAnswers(QList<ModalAction> answers) : m_pending(std::move(answers))
{
    StartDialogWatch();
    watch().armed.append(this);
}

ModalAnswers::~ModalAnswers()
{
    // The watch holds raw pointers, so this object must leave the list before it is destroyed.
    watch().armed.removeAll(this);
}

bool ModalAnswers::answeredAll() const
{
    // An object that had no actions and met no dialogs counts as having answered all.
    if (!m_pending.isEmpty())
        return false;
    for (const SeenDialog &dialog : m_seen) {
        if (!dialog.answered)
            return false;
    }
    return true;
}

QStringList ModalAnswers::messages() const
{
    QStringList list;
    for (const SeenDialog &dialog : m_seen)
        list << dialog.message;
    return list;
}

QStringList ModalAnswers::windowTitles() const
{
    QStringList list;
    for (const SeenDialog &dialog : m_seen)
        list << dialog.windowTitle;
    return list;
}

QStringList ModalAnswers::classNames() const
{
    QStringList list;
    for (const SeenDialog &dialog : m_seen)
        list << dialog.className;
    return list;
}

QString ModalAnswers::problems() const
{
    QStringList lines;
    for (const SeenDialog &dialog : m_seen) {
        if (!dialog.answered)
            lines << QStringLiteral("%1 on %2").arg(dialog.problem, describe(dialog));
    }
    for (const ModalAction &action : m_pending)
        lines << QStringLiteral("no dialog came for the answer \"%1\"").arg(action.description);
    return lines.join(QLatin1Char('\n'));
}

void ModalAnswers::answerNext(QWidget *dialog)
{
    // Actions are used in the order given, one for each dialog.
    const ModalAction action = m_pending.takeFirst();
    // Recorded before acting: an answer given inside this one (a dialog the action opens) comes after it.
    const qsizetype index = m_seen.size();
    m_seen.append(LookAt(dialog));

    // The action may delete the dialog; the QPointer then turns null and the closing below is
    // skipped.
    QPointer<QWidget> alive(dialog);
    // While the action runs, this keeps polls inside any nested loop it starts from answering the
    // same dialog again.
    watch().busy.append(dialog);
    const QString problem = action.act(dialog);
    watch().busy.removeOne(dialog);

    // The entry is reached by index because answers given inside the action may have appended to
    // m_seen.
    m_seen[index].answered = problem.isEmpty();
    if (problem.isEmpty())
        return;
    m_seen[index].problem = action.description + QStringLiteral(": ") + problem;
    // A failed action leaves no dialog standing, so the test can go on.
    if (alive && alive->isVisible())
        closeDialog(alive);
}

void StartDialogWatch()
{
    DialogWatch &w = watch();
    // It starts only once, and only under a QApplication; a core application has no widgets to
    // watch.
    if (w.context || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    w.context = new QObject(QCoreApplication::instance());
    QTimer::singleShot(PollIntervalMs, w.context, &poll);
}

QString TakeUnexpectedDialogs()
{
    const QString lines = watch().unexpected.join(QLatin1Char('\n'));
    watch().unexpected.clear();
    return lines;
}

void ResetDialogWatch()
{
    StartDialogWatch();
    // Closes modal dialogs from the top down; a dialog that is still the active modal after
    // closing is hidden, so the loop can move on.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (!modal->isVisible())
            break;
        closeDialog(modal);
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
    // Keeps this test's dialogs from being reported in the next one.
    watch().unanswered = nullptr;
    watch().unexpected.clear();
}

SeenDialog LookAt(QWidget *dialog)
{
    SeenDialog seen;
    seen.windowTitle = dialog->windowTitle();
    seen.className = QString::fromLatin1(dialog->metaObject()->className());
    seen.objectName = dialog->objectName();
    // A QMessageBox gives its text directly; other dialogs use their first non-empty QLabel in
    // findChildren order.
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        seen.message = box->text();
    } else {
        const auto labels = dialog->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (!label->text().isEmpty()) {
                seen.message = label->text();
                break;
            }
        }
        // A long message keeps its detail in a scrolling box under the first line.
        if (auto *detail = dialog->findChild<QPlainTextEdit *>(QStringLiteral("Detail")))
            seen.message += (seen.message.isEmpty() ? QString() : QStringLiteral("\n")) + detail->toPlainText();
    }
    const auto buttons = visibleButtons(dialog);
    for (QAbstractButton *button : buttons)
        seen.buttons << withoutAccelerator(button->text());
    return seen;
}

bool ClickButtonOf(QWidget *dialog, const QString &caption)
{
    return clickCaption(dialog, caption).isEmpty();
}

void TypeText(QWidget *widget, const QString &text)
{
    // The key code is Key_unknown and the character is sent as text, so any script can be typed;
    // each Click sends a press and a release.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
