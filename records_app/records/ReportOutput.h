#pragma once

#include <functional>

#include <QString>

#include "records_app/core/RecordPrinting.h"
#include "report_preview/ReportPrinter.h"

class QWidget;

// The window side of printing a record: the prepared sheets go to the preview window or straight to the
// printer as app.ini says, or the reason there is no sheet is shown. The calling window closes afterwards
// whatever happened (its record is saved by then).

// One print of a record: prepare() runs with the busy pointer (a server error it lets out goes to the error
// report and nothing is printed), then the sheets are shown as app.ini says. title names the sheet.
void PrintRecord(const std::function<PreparedReport()> &prepare, const QString &title, QWidget *parent);

// Shows the prepared sheets (preview or printer), or the message of a missing or damaged template.
void ShowPreparedReport(const PreparedReport &prepared, const PrinterOptions &options, const QString &title,
                        QWidget *parent);
