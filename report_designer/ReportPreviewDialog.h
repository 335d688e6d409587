#pragma once

#include <QDialog>

#include "report_preview/ReportPreviewWidget.h"

class QLabel;
class QPushButton;

// The laid-out sheets of a template with sample values, as they will print: the shared preview (pages,
// zoom, printing after the printer dialog, saving as PDF, the warnings of the layout) and a close button.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    // title: the template's name, for the window and the proposed PDF file.
    explicit ReportPreviewDialog(const LaidOutReport &report, const QString &title = QString(),
                                 QWidget *parent = nullptr);

    int pageCount() const { return preview->pageCount(); }
    int currentPage() const { return preview->pageIndex(); }
    void showPage(int page) { preview->showPage(page); }

    ReportPreviewWidget *preview = nullptr;
    QPushButton *previousBtn = nullptr;
    QPushButton *nextBtn = nullptr;
    QLabel *pageLbl = nullptr;
    QLabel *warningsLbl = nullptr;
    QPushButton *closeBtn = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
