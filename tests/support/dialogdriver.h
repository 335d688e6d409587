#pragma once

#include <functional>

#include <QString>

class QWidget;

// The older way of answering modal dialogs, kept while suites still use it: prefer ModalAnswer
// (tests/support/modalanswer.h), which is disarmed at the end of its scope and checked after the
// action. An assertion inside an onNextModal action leaves its dialog open.
namespace DialogDriver
{

// Runs `action` on the next modal widget that appears (one other than the modal widget active now).
// Fails the current test if none appears within `timeoutMs`.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000);

// Clicks the button of `dialog` whose text is `caption`; returns false when there is none.
bool clickButton(QWidget *dialog, const QString &caption);

// Arms a click on the button `caption` of the next modal dialog.
void clickOnNextModal(const QString &caption);

// Arms typing `text` into the first line edit of the next modal dialog, then a click on `caption`.
void typeOnNextModal(const QString &text, const QString &caption);

// Arms an Escape key press on the next modal dialog.
void escapeNextModal();

// Arms closing the next modal dialog by its window's close box.
void closeNextModal();

// Types `text` into `widget` one key event per character, so that non-Latin text works too.
void typeText(QWidget *widget, const QString &text);

// The text of the message label of a message dialog (the first non-empty label).
QString dialogMessage(QWidget *dialog);

// Arms a click on `caption` and records the dialog's caption and message into the given strings.
void recordAndClickOnNextModal(const QString &caption, QString *windowTitle, QString *message);

} // namespace DialogDriver
