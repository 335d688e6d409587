#include "records_app/records/ReportOutput.h"

#include <optional>

#include <QApplication>

#include "foundation/core/errors.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "records_app/records/ReportPreviewForm.h"

void ShowPreparedReport(const PreparedReport &prepared, const PrinterOptions &options, const QString &title,
                        QWidget *parent)
{
    if (!prepared.ready()) {
        ShowAdMessage(prepared.message, amError, AdOK, 1);
        return;
    }
    if (options.preview) {
        TReportPreviewFrm preview(parent);
        preview.SetReport(prepared.report, options.showDialog, title);
        preview.exec();
        return;
    }
    QString error;
    if (!PrintSheets(prepared.report, options.showDialog, parent, &error) && !error.isEmpty())
        ShowAdMessage(error, amError, AdOK, 1);
}

void PrintRecord(const std::function<PreparedReport()> &prepare, const QString &title, QWidget *parent)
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
    ShowPreparedReport(*prepared, ReadPrinterOptions(), title, parent);
}
