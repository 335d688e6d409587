/*
 * Prints a laid-out report through a high-resolution QPrinter with no driver margins, optionally
 * after the printer dialog. The dialog's page range becomes a smaller report through ChosenPages
 * before paintReport draws it. A path stored in a function-local static, set by
 * SetPrinterOutputFileForTests, redirects the output into a PDF file.
 */
#include "report_preview/ReportPrinter.h"

#include <algorithm>

#include <QPrintDialog>
#include <QPrinter>

#include "foundation/ui/BusyCursor.h"
#include "report/pagepainter.h"

namespace
{

QString &PrinterOutputFile()
{
    // Every PrintSheets call reads this path; an empty path selects the real printer.
    static QString path;
    return path;
}

// The sheets of the range the printer dialog chose (pages counted from 1; 0 and 0 for all).
LaidOutReport ChosenPages(const LaidOutReport &report, int from, int to)
{
    if (from <= 0)
        return report;
    LaidOutReport part;
    part.warnings = report.warnings;
    part.scriptNotRun = report.scriptNotRun;
    // For example, 2 to 4 of 3 pages copies pages 2 and 3, while from 2 with to 0 copies page 2
    // only.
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
    // 0 and 0 mean no range, so without the dialog ChosenPages returns the whole report.
    printer.setFromTo(0, 0);
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("چاپ"));
        dialog.setLayoutDirection(Qt::RightToLeft);
        // A maximum of at least 1 keeps the dialog's range valid even for an empty report.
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
    BusyCursor busy;
    if (!paintReport(printer, ChosenPages(report, printer.fromPage(), printer.toPage()))) {
        if (error)
            *error = QStringLiteral("برگه به چاپگر فرستاده نشد.");
        return false;
    }
    return true;
}
