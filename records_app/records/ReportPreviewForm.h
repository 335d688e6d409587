#pragma once

#include <QDialog>

#include "report/layout.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The preview of a printed record: one sheet at a time, with page navigation, zoom (page width, whole
// page, percentages), printing (the printer dialog first when the options ask for it) and saving as PDF.
// Esc closes it. A template whose script was not run shows a one-line notice above the sheet.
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
    void SetPdfFileName(const QString &fileName) { m_pdfFileName = fileName; }

    // The zoom choices in the order of zoomCmb.
    enum Zoom { FitWidth, FitPage, Percent50, Percent75, Percent100, Percent150, Percent200 };

    int PageIndex() const { return m_page; }
    int PageCount() const { return int(m_report.pages.size()); }
    // Screen pixels per report unit (1/96 inch) at the present zoom.
    double Scale() const { return m_scale; }
    const LaidOutReport &Report() const { return m_report; }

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

    void ShowPage(int index);
    void printBtnClick();
    void pdfBtnClick();

protected:
    // The fitting zooms follow the size of the sheet's view.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolbar();
    void applyZoom();
    void updateNavigation();

    LaidOutReport m_report;
    bool m_printDialog = false;
    QString m_title;
    QString m_pdfFileName;
    int m_page = 0;
    double m_scale = 1;
};
