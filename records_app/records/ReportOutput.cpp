/*
 * Sends a record's prepared report sheets to a preview dialog or straight to the printer, and can
 * save them as a PDF file without showing the preview. PrintRecord and SaveReportAsPdf both run
 * the caller's prepare function through Prepare. Prepare holds the wait cursor while it runs and
 * turns an AppError into an error report and an empty result. ShowPreparedReport then picks
 * preview or printer from the printer options. SaveReportAsPdf drives a hidden preview widget's
 * PDF export instead. In both paths, a report that is not ready shows its own message, and
 * differences from the sheet's design are reported once after printing or saving directly.
 */
#include "records_app/records/ReportOutput.h"

#include <optional>

#include <QApplication>

#include "foundation/core/errors.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "records_app/records/ReportPreviewForm.h"

void ShowPreparedReport(const PreparedReport &prepared, const PrinterOptions &options, const QString &title,
                        QWidget *parent, const QString &date)
{
    // A report that is not ready carries the message to show in place of any sheet; nothing is
    // previewed or printed.
    if (!prepared.ready()) {
        ShowAdMessage(prepared.message, amError, AdOK, 1);
        return;
    }
    // Shared by the preview option and by the offer made after a failed print. SetReport proposes
    // a PDF name built from the title alone, then SetPdfFileName replaces it with the name built
    // from title and date, so these two calls must stay in this order.
    const auto showPreview = [&] {
        TReportPreviewFrm preview(parent);
        preview.SetReport(prepared.report, options.showDialog, title);
        preview.SetPdfFileName(PdfFileName(title, date));
        preview.exec();
    };
    if (options.preview) {
        showPreview();
        return;
    }
    QString error;
    bool cancelled = false;
    // PrintSheets reports success through its return value; on failure it fills the error text and
    // sets cancelled when the user backed out.
    if (PrintSheets(prepared.report, options.showDialog, parent, &error, &cancelled)) {
        // Printed straight away: what differs from the design is said once, never left silent.
        if (const QStringList differences = SheetDifferences(prepared.report); !differences.isEmpty())
            ShowAdMessage(PrintedWithDifferencesText(differences), amWarning, AdOK, 1);
        return;
    }
    // A cancel by the user is not treated as a failure, so it gets no message and no preview.
    if (cancelled)
        return;
    // Any other failure asks whether to open the preview instead; only the Yes answer opens it.
    if (ShowAdMessage(NotPrintedText(error), amQuestion, AdYesNo, 1) == abYes + 1)
        showPreview();
}

namespace
{

// The prepared sheets, with the busy pointer; nothing when a server error (shown) stopped the preparation.
std::optional<PreparedReport> Prepare(const std::function<PreparedReport()> &prepare)
{
    // The cursor is restored on both paths before any message appears, so the error report is not
    // shown under the busy pointer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        PreparedReport prepared = prepare();
        QApplication::restoreOverrideCursor();
        return prepared;
    } catch (const AppError &error) {
        QApplication::restoreOverrideCursor();
        // Only AppError is caught here; its kind and message go to the error report.
        ShowErrorReport(ErrorKindOf(error), error.message());
        return std::nullopt;
    }
}

} // namespace

void PrintRecord(const std::function<PreparedReport()> &prepare, const QString &title, QWidget *parent,
                 const QString &date)
{
    // An empty result means the server error was already reported, so nothing more is shown.
    if (const std::optional<PreparedReport> prepared = Prepare(prepare))
        ShowPreparedReport(*prepared, ReadPrinterOptions(), title, parent, date);
}

bool SaveReportAsPdf(const std::function<PreparedReport()> &prepare, const QString &title, QWidget *parent,
                     const QString &date)
{
    const std::optional<PreparedReport> prepared = Prepare(prepare);
    if (!prepared)
        return false;
    // The same not-ready check as in ShowPreparedReport, repeated because this path does not go
    // through it.
    if (!prepared->ready()) {
        ShowAdMessage(prepared->message, amError, AdOK, 1);
        return false;
    }
    // The preview's own PDF dialog and writer, without showing its page.
    ReportPreviewWidget exporter(parent);
    // The widget is never shown; it is used only for its PDF dialog and writer.
    exporter.hide();
    exporter.setDocumentTitle(title);
    exporter.setPdfSuggestion(PdfFolder(), PdfFileName(title, date));
    exporter.setReport(prepared->report);
    // When the file is written, its folder is remembered and a message names it.
    QObject::connect(&exporter, &ReportPreviewWidget::pdfWritten, &ShowPdfWritten);
    // When the export writes nothing, the differences message is skipped and the caller gets
    // false.
    if (!exporter.exportToPdf())
        return false;
    // Without the preview's strip, what differs from the design is said once, never left silent.
    if (const QStringList differences = SheetDifferences(prepared->report); !differences.isEmpty())
        ShowAdMessage(SavedWithDifferencesText(differences), amWarning, AdOK, 1);
    return true;
}
