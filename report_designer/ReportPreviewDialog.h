#pragma once

#include <QDialog>

#include "report/layout.h"

class QLabel;
class QPushButton;
class QScrollArea;

// The laid-out sheets of a template, one at a time, as they will print; page buttons and zoom.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    ReportPreviewDialog(LaidOutReport report, QWidget *parent = nullptr);

    int pageCount() const { return int(m_report.pages.size()); }
    int currentPage() const { return m_page; }
    void showPage(int page);

    QPushButton *previousBtn = nullptr;
    QPushButton *nextBtn = nullptr;
    QLabel *pageLbl = nullptr;
    QLabel *sheetLbl = nullptr;
    QLabel *warningsLbl = nullptr;

private:
    LaidOutReport m_report;
    int m_page = 0;
    double m_zoom = 1;
};
