#pragma once

#include <QDialog>

#include "report_preview/ReportPreviewWidget.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// After sheets were saved in a PDF file: its folder is proposed next time, and a message names the file.
void ShowPdfWritten(const QString &path);

// The preview of a printed record: the shared preview (pages, zoom, printing with the printer dialog first
// when the options ask for it, saving as PDF, the sheet's warnings) and a close button. Esc closes it.
class TReportPreviewFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TReportPreviewFrm(QWidget *parent = nullptr);

    // The sheets to show; printDialog: the print button shows the printer dialog first. title names the
    // window and the suggested PDF file.
    void SetReport(const LaidOutReport &report, bool printDialog, const QString &title);
    // The file name the PDF dialog proposes (in the last folder a sheet was saved in, else the documents
    // folder); the title's name when none is set.
    void SetPdfFileName(const QString &fileName);

    using Zoom = ReportPreviewWidget::Zoom;
    static constexpr Zoom FitWidth = ReportPreviewWidget::FitWidth;
    static constexpr Zoom FitPage = ReportPreviewWidget::FitPage;
    static constexpr Zoom Percent50 = ReportPreviewWidget::Percent50;
    static constexpr Zoom Percent75 = ReportPreviewWidget::Percent75;
    static constexpr Zoom Percent100 = ReportPreviewWidget::Percent100;
    static constexpr Zoom Percent150 = ReportPreviewWidget::Percent150;
    static constexpr Zoom Percent200 = ReportPreviewWidget::Percent200;

    int PageIndex() const { return preview->pageIndex(); }
    int PageCount() const { return preview->pageCount(); }
    // Screen pixels per report unit (1/96 inch) at the present zoom.
    double Scale() const { return preview->scale(); }
    const LaidOutReport &Report() const { return preview->report(); }

    ReportPreviewWidget *preview = nullptr;
    // The preview's controls under the window's names.
    QPushButton *firstBtn = nullptr;
    QPushButton *priorBtn = nullptr;
    QLabel *pageLbl = nullptr;
    QPushButton *nextBtn = nullptr;
    QPushButton *lastBtn = nullptr;
    QComboBox *zoomCmb = nullptr;
    QPushButton *printBtn = nullptr;
    QPushButton *pdfBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    QLabel *noticeLbl = nullptr;
    QScrollArea *pageArea = nullptr;
    QWidget *pageView = nullptr;

    void ShowPage(int index) { preview->showPage(index); }
    void printBtnClick() { preview->print(); }
    void pdfBtnClick() { preview->exportToPdf(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
