#pragma once

#include <functional>

#include <QString>

#include "foundation/core/errorkind.h"

// The platform's standard error report: a message box with the program's name as caption, a Persian
// line that says what kind of error it is, the error's own text below it, and the OK button ("تأیید"
// with the programs' Persian texts), as wide as its caption needs. It
// stands for the default report of errors that no handler of a window expects; the window stays as it
// was.
void ShowErrorReport(ErrorKind kind, const QString &message);
// The same with the kind told from the text (ErrorKindOfMessage).
void ShowErrorReport(const QString &message);

// The text of the report: the kind's Persian line, a line break, the error's own text.
QString ErrorReportText(ErrorKind kind, const QString &message);

// Runs a window's event handler; an error that it lets out (AppError, DbError, any std::exception) is
// shown with ShowErrorReport instead of leaving the event loop.
void ReportErrors(const std::function<void()> &handler);
