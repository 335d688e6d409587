/*
 * Builds the print preview dialog around a ReportPreviewWidget, adds a close button to the
 * widget's toolbar, and exposes the widget's controls under the window's own member names.
 * SetReport and SetPdfFileName forward the title, the printer-dialog choice, the PDF suggestion
 * and the report to the widget. Key presses go to the widget first, and only the ones it does not
 * handle reach the dialog. ShowPdfWritten is connected to the widget's pdfWritten signal; it
 * remembers the folder and shows the written file's path.
 */
#include "records_app/records/ReportPreviewForm.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/RecordPrinting.h"

TReportPreviewFrm::TReportPreviewFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("ReportPreviewFrm"), QStringLiteral("پیش‌نمایش چاپ"),
                WindowFrame::Dialog);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    preview = new ReportPreviewWidget(this);
    // The button's parent is the preview widget, and it sits at the end of the preview's toolbar.
    // With autoDefault off, it does not become the dialog's default button, so Enter does not
    // close the window.
    closeBtn = new QPushButton(QStringLiteral("بسته"), preview);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    closeBtn->setAutoDefault(false);
    preview->toolbar->addWidget(closeBtn);
    // Closing through the button rejects the dialog, the same result exec gives for Esc.
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(preview, &ReportPreviewWidget::pdfWritten, this, &ShowPdfWritten);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(preview);

    // These pointers alias widgets owned by the preview widget; the dialog does not own them.
    firstBtn = preview->firstBtn;
    priorBtn = preview->priorBtn;
    pageLbl = preview->pageLbl;
    nextBtn = preview->nextBtn;
    lastBtn = preview->lastBtn;
    zoomCmb = preview->zoomCmb;
    printBtn = preview->printBtn;
    pdfBtn = preview->pdfBtn;
    noticeLbl = preview->noticeLbl;
    pageArea = preview->pageArea;
    pageView = preview->pageView;

    // With its title bar the window fits a 1366 x 768 screen above the task bar.
    resize(900, 690);
    // The tab order runs through navigation, zoom, print, PDF and then close.
    SetTabOrder({firstBtn, priorBtn, nextBtn, lastBtn, zoomCmb, printBtn, pdfBtn, closeBtn});
}

void TReportPreviewFrm::SetReport(const LaidOutReport &report, bool printDialog, const QString &title)
{
    // An empty title keeps the window title set in the constructor.
    if (!title.isEmpty())
        setWindowTitle(QStringLiteral("پیش‌نمایش چاپ - ") + title);
    preview->setDocumentTitle(title);
    preview->setPrinterDialogFirst(printDialog);
    // Proposes a name without a date; a later SetPdfFileName call can replace it.
    preview->setPdfSuggestion(PdfFolder(), PdfFileName(title, QString()));
    preview->setReport(report);
}

void ShowPdfWritten(const QString &path)
{
    RememberPdfFolder(path);
    // The path reads left to right as one unit inside the right-to-left message.
    ShowAdInfo(QStringLiteral("برگه در این فایل ذخیره شد:\n\u2066%1\u2069").arg(QDir::toNativeSeparators(path)));
}

void TReportPreviewFrm::SetPdfFileName(const QString &fileName)
{
    preview->setPdfSuggestion(PdfFolder(), fileName);
}

void TReportPreviewFrm::keyPressEvent(QKeyEvent *event)
{
    // handleKey returns true for keys the preview consumed. Other keys get the dialog's default
    // handling, which is how Esc reaches reject.
    if (!preview->handleKey(event))
        QDialog::keyPressEvent(event);
}
