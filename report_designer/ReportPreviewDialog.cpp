#include "report_designer/ReportPreviewDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "report/attrcodec.h"
#include "report/pagepainter.h"

ReportPreviewDialog::ReportPreviewDialog(LaidOutReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(QStringLiteral("پیش نمایش با مقادیر نمونه"));
    previousBtn = new QPushButton(QStringLiteral("برگ قبل"), this);
    nextBtn = new QPushButton(QStringLiteral("برگ بعد"), this);
    pageLbl = new QLabel(this);
    auto *closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(previousBtn);
    bar->addWidget(pageLbl);
    bar->addWidget(nextBtn);
    bar->addStretch();
    bar->addWidget(closeBtn);

    sheetLbl = new QLabel;
    sheetLbl->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(sheetLbl);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);
    warningsLbl = new QLabel(m_report.warnings.join(QLatin1Char('\n')), this);
    warningsLbl->setWordWrap(true);
    warningsLbl->setVisible(!m_report.warnings.isEmpty());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(warningsLbl);
    layout->addWidget(scroll, 1);
    resize(900, 900);

    connect(previousBtn, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(nextBtn, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
    showPage(0);
}

void ReportPreviewDialog::showPage(int page)
{
    if (m_report.pages.empty()) {
        pageLbl->setText(QStringLiteral("برگی برای نمایش نیست"));
        previousBtn->setEnabled(false);
        nextBtn->setEnabled(false);
        return;
    }
    m_page = std::clamp(page, 0, pageCount() - 1);
    const LaidOutPage &sheet = m_report.pages[size_t(m_page)];
    const QSize size(int(mmToPx(sheet.paperMm.width()) * m_zoom), int(mmToPx(sheet.paperMm.height()) * m_zoom));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(m_zoom, m_zoom);
        paintPage(painter, sheet);
    }
    sheetLbl->setPixmap(QPixmap::fromImage(image));
    pageLbl->setText(QStringLiteral("برگ %1 از %2").arg(m_page + 1).arg(pageCount()));
    previousBtn->setEnabled(m_page > 0);
    nextBtn->setEnabled(m_page + 1 < pageCount());
}
