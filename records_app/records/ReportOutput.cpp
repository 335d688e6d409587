#include "records_app/records/ReportOutput.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include "foundation/core/errors.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "records_app/records/ReportPreviewForm.h"
#include "report/pagepainter.h"

namespace
{

QString &PrinterOutputFile()
{
    static QString path;
    return path;
}

// While it lives the mouse pointer shows that the program is busy.
class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// The sheets of the range the printer dialog chose (pages counted from 1; 0 and 0 for all).
LaidOutReport ChosenPages(const LaidOutReport &report, int from, int to)
{
    if (from <= 0)
        return report;
    LaidOutReport part;
    part.warnings = report.warnings;
    part.scriptNotRun = report.scriptNotRun;
    const int last = std::min(to > 0 ? to : from, int(report.pages.size()));
    for (int page = from; page <= last; ++page)
        part.pages.push_back(report.pages[size_t(page - 1)]);
    return part;
}

} // namespace

void SetPrinterOutputFileForTests(const QString &pdfPath)
{
    PrinterOutputFile() = pdfPath;
}

bool PrintSheets(const LaidOutReport &report, bool showDialog, QWidget *parent, QString *error, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    QPrinter printer(QPrinter::HighResolution);
    if (!PrinterOutputFile().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrinterOutputFile());
    }
    // The sheet's own corner is the origin: no margins of the printer's driver.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    printer.setFromTo(0, 0);
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("چاپ"));
        dialog.setLayoutDirection(Qt::RightToLeft);
        dialog.setMinMax(1, std::max(1, int(report.pages.size())));
        if (dialog.exec() != QDialog::Accepted) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
    }
    if (!printer.isValid()) {
        if (error)
            *error = QStringLiteral("چاپگری برای چاپ برگه پیدا نشد.");
        return false;
    }
    BusyPointer busy;
    if (!paintReport(printer, ChosenPages(report, printer.fromPage(), printer.toPage()))) {
        if (error)
            *error = QStringLiteral("برگه به چاپگر فرستاده نشد.");
        return false;
    }
    return true;
}

void ShowPreparedReport(const PreparedReport &prepared, const PrinterOptions &options, const QString &title,
                        QWidget *parent, const QString &date)
{
    if (!prepared.ready()) {
        ShowAdMessage(prepared.message, amError, AdOK, 1);
        return;
    }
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
    if (PrintSheets(prepared.report, options.showDialog, parent, &error, &cancelled)) {
        // Printed straight away: what differs from the design is said once, never left silent.
        if (const QStringList differences = SheetDifferences(prepared.report); !differences.isEmpty())
            ShowAdMessage(PrintedWithDifferencesText(differences), amWarning, AdOK, 1);
        return;
    }
    if (cancelled)
        return;
    if (ShowAdMessage(NotPrintedText(error), amQuestion, AdYesNo, 1) == abYes + 1)
        showPreview();
}

void PrintRecord(const std::function<PreparedReport()> &prepare, const QString &title, QWidget *parent,
                 const QString &date)
{
    std::optional<PreparedReport> prepared;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        prepared = prepare();
    } catch (const AppError &error) {
        QApplication::restoreOverrideCursor();
        ShowErrorReport(ErrorKindOf(error), error.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    ShowPreparedReport(*prepared, ReadPrinterOptions(), title, parent, date);
}
