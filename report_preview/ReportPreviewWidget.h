#pragma once

#include <QWidget>

#include "report/layout.h"

class QComboBox;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;

// The laid-out sheets of a report as they will print, one at a time: page navigation (buttons, PgUp/PgDn,
// Ctrl+Home/End), zoom (page width, whole page, 50 % to 200 %), printing, saving as PDF, and a strip above
// the sheet that lists what could not be printed as designed. Both programs' preview windows are built on
// it; a window adds its own buttons to `toolbar` and passes the keys it does not use to handleKey().
//
//     preview->setReport(report);                  // page 1, page width, the report's warnings
//     preview->setDocumentTitle(title);            // the PDF's title and its proposed file name
//     preview->setPdfSuggestion(folder, fileName); // or propose a folder and a name of one's own
//     connect(preview, &ReportPreviewWidget::pdfWritten, ...);
class ReportPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    // The zoom choices in the order of zoomCmb.
    enum Zoom { FitWidth, FitPage, Percent50, Percent75, Percent100, Percent150, Percent200 };

    explicit ReportPreviewWidget(QWidget *parent = nullptr);

    // The sheets to show, from the first at page width; the strip shows the report's warnings and, for a
    // template whose script was not run, a notice of one line.
    void setReport(const LaidOutReport &report);
    const LaidOutReport &report() const { return m_report; }
    // Replaces the lines of the warnings strip (the script notice stays as setReport set it).
    void setWarnings(const QStringList &lines);
    QStringList warnings() const { return m_warnings; }

    // The title written into the PDF; the proposed file name is this title + ".pdf" ("برگه.pdf" without
    // one) unless setPdfSuggestion names another.
    void setDocumentTitle(const QString &title);
    // The folder and file name the PDF dialog proposes (an empty folder: the dialog's own; an empty name:
    // the one from the title).
    void setPdfSuggestion(const QString &folder, const QString &fileName);
    QString suggestedPdfPath() const;
    // The print button shows the printer dialog first.
    void setPrinterDialogFirst(bool show) { m_printerDialog = show; }

    int pageIndex() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    // Screen pixels per report unit (1/96 inch) at the present zoom.
    double scale() const { return m_scale; }
    void showPage(int index);
    void setZoom(Zoom zoom);

    // The print and PDF buttons. False when nothing was written (cancelled, or the reason was shown).
    bool print();
    bool exportToPdf();

    // Page, print and PDF keys; true when the key was one of them.
    bool handleKey(QKeyEvent *event);

    QHBoxLayout *toolbar = nullptr;
    QPushButton *firstBtn = nullptr;
    QPushButton *priorBtn = nullptr;
    QLabel *pageLbl = nullptr;
    QPushButton *nextBtn = nullptr;
    QPushButton *lastBtn = nullptr;
    QComboBox *zoomCmb = nullptr;
    QPushButton *printBtn = nullptr;
    QPushButton *pdfBtn = nullptr;
    QFrame *warningsStrip = nullptr;
    QLabel *noticeLbl = nullptr;   // the script notice, one line
    QLabel *warningsLbl = nullptr; // the warnings, one line each
    QScrollArea *pageArea = nullptr;
    QWidget *pageView = nullptr;

signals:
    void pageShown(int index);
    void printed();
    void pdfWritten(const QString &path);

protected:
    // The fitting zooms follow the size of the sheet's view.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolbar();
    void buildStrip();
    void updateStrip();
    void applyZoom();
    void updateNavigation();

    LaidOutReport m_report;
    QStringList m_warnings;
    QString m_title;
    QString m_pdfFolder;
    QString m_pdfName;
    bool m_printerDialog = false;
    int m_page = 0;
    double m_scale = 1;
};
