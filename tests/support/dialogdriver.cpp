/*
 * Arms a one-time answer to the next modal dialog. onNextModal notes the modal widget active when
 * it is armed, then polls every 5 ms through chained single-shot timers until a different, visible
 * modal widget appears, and runs the action once on it. The other functions wrap clicking, typing,
 * Escape and closing in such an action, reusing the button, typing and message helpers of
 * modalanswer.cpp.
 */
#include "tests/support/dialogdriver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "tests/support/modalanswer.h"

namespace DialogDriver
{

namespace
{

void poll(QPointer<QWidget> before, std::function<void(QWidget *)> action, QDeadlineTimer deadline)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != before && modal->isVisible()) {
        action(modal);
        return;
    }
    // Once the deadline has passed it only warns, and the action never runs.
    if (deadline.hasExpired()) {
        qWarning("DialogDriver: no modal dialog appeared");
        return;
    }
    QTimer::singleShot(5, [before, action, deadline] { poll(before, action, deadline); });
}

} // namespace

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    QDeadlineTimer deadline(timeoutMs);
    // With zero delay the first check runs in the event loop, so this must be armed before the
    // call that opens the dialog.
    QTimer::singleShot(0, [before, action, deadline] { poll(before, action, deadline); });
}

bool clickButton(QWidget *dialog, const QString &caption)
{
    if (ClickButtonOf(dialog, caption))
        return true;
    qWarning("DialogDriver: no button '%s'", qPrintable(caption));
    return false;
}

void clickOnNextModal(const QString &caption)
{
    onNextModal([caption](QWidget *dialog) { clickButton(dialog, caption); });
}

void typeOnNextModal(const QString &text, const QString &caption)
{
    onNextModal([text, caption](QWidget *dialog) {
        // If there is no line edit, the text is skipped but the button is still clicked.
        if (auto *edit = dialog->findChild<QLineEdit *>()) {
            edit->clear();
            typeText(edit, text);
        }
        clickButton(dialog, caption);
    });
}

void escapeNextModal()
{
    onNextModal([](QWidget *dialog) {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key_Escape);
    });
}

void closeNextModal()
{
    onNextModal([](QWidget *dialog) { dialog->close(); });
}

void typeText(QWidget *widget, const QString &text)
{
    TypeText(widget, text);
}

QString dialogMessage(QWidget *dialog)
{
    return LookAt(dialog).message;
}

void recordAndClickOnNextModal(const QString &caption, QString *windowTitle, QString *message)
{
    // Either pointer may be null, and the strings must outlive the dialog's arrival.
    onNextModal([caption, windowTitle, message](QWidget *dialog) {
        if (windowTitle)
            *windowTitle = dialog->windowTitle();
        if (message)
            *message = dialogMessage(dialog);
        clickButton(dialog, caption);
    });
}

} // namespace DialogDriver
