#pragma once

#include <functional>

#include <QString>

// The platform's standard error report: a plain message box with the error's text, the program's
// name as caption and an OK button. It stands for the default report of errors that no handler of a
// window expects; the window stays as it was.
void ShowErrorReport(const QString &message);

// Runs a window's event handler; an error that it lets out (AppError, DbError, any std::exception) is
// shown with ShowErrorReport instead of leaving the event loop.
void ReportErrors(const std::function<void()> &handler);
