/*
 * Shows a laid-out report in a dialog by hosting the shared preview widget and adding a close
 * button to that widget's toolbar. The dialog's navigation fields point at the preview's own
 * buttons and labels rather than at new widgets. Key presses go to the preview first, and only the
 * keys it does not handle reach QDialog.
 */
#include "report_designer/ReportPreviewDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReportPreviewDialog::ReportPreviewDialog(const LaidOutReport &report, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("پیش نمایش با مقادیر نمونه")
                                   : QStringLiteral("پیش نمایش با مقادیر نمونه - %1").arg(title));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    preview = new ReportPreviewWidget(this);
    preview->setDocumentTitle(title);
    preview->setPrinterDialogFirst(true);
    preview->setReport(report);
    closeBtn = new QPushButton(QStringLiteral("بسته"), preview);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    // Not auto-default, so the close button does not become the dialog's default button when it
    // has focus.
    closeBtn->setAutoDefault(false);
    preview->toolbar->addWidget(closeBtn);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(preview);

    previousBtn = preview->priorBtn;
    nextBtn = preview->nextBtn;
    pageLbl = preview->pageLbl;
    warningsLbl = preview->warningsLbl;
    resize(900, 900);
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent *event)
{
    if (!preview->handleKey(event))
        QDialog::keyPressEvent(event);
}
