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
// report and nothing is printed), then the sheets are shown as app.ini says. title names the sheet (kind and
// number); with the record's date it names the PDF file the preview proposes.
void PrintRecord(const std::function<PreparedReport()> &prepare, const QString &title, QWidget *parent,
                 const QString &date = QString());

// Shows the prepared sheets (preview or printer), or the message of a missing or damaged template. A sheet
// printed straight away that differs from its design is followed by one message listing the differences;
// a sheet that could not be sent gives a message that the record is saved and offers the preview.
void ShowPreparedReport(const PreparedReport &prepared, const PrinterOptions &options, const QString &title,
                        QWidget *parent, const QString &date = QString());

// Saves the sheets of one print in a PDF file without the preview, through the preview's PDF dialog:
// prepare() runs as for PrintRecord, then the dialog proposes the file named by title and date in the last
// folder a sheet was saved in (else the documents folder), and a message names the file written; a second
// one lists what differs from the design, if anything. A missing or damaged template, or a file that could
// not be written, gives its message. False when nothing was written.
bool SaveReportAsPdf(const std::function<PreparedReport()> &prepare, const QString &title, QWidget *parent,
                     const QString &date = QString());
