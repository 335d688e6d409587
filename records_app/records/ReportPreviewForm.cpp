#include "records_app/records/ReportPreviewForm.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/records/ReportOutput.h"
#include "report/pagepainter.h"

namespace
{

constexpr double ReportUnitsPerMm = 96.0 / 25.4;
constexpr int SheetMargin = 12; // screen pixels of grey around the sheet

// One sheet drawn at the preview's scale, white on the grey of the scroll area.
class SheetView : public QWidget
{
public:
    explicit SheetView(QWidget *parent) : QWidget(parent)
    {
        // Paper is never mirrored, whatever the window's direction.
        setLayoutDirection(Qt::LeftToRight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setSheet(const LaidOutPage *page, double scale)
    {
        m_page = page;
        m_scale = scale;
        if (m_page)
            setFixedSize(QSizeF(m_page->paperMm * ReportUnitsPerMm * scale).toSize());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_page)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(m_scale, m_scale);
        paintPage(painter, *m_page);
    }

private:
    const LaidOutPage *m_page = nullptr;
    double m_scale = 1;
};

QPushButton *ToolButton(QWidget *parent, const QString &objectName, const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

QString PersianNumber(int number)
{
    return QLocale(QLocale::Persian, QLocale::Iran).toString(number);
}

} // namespace

TReportPreviewFrm::TReportPreviewFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("ReportPreviewFrm"), QStringLiteral("پیش‌نمایش چاپ"),
                WindowFrame::Dialog);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);
    buildToolbar();
    auto *toolbar = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{firstBtn, priorBtn, pageLbl, nextBtn, lastBtn, zoomCmb})
        toolbar->addWidget(widget);
    toolbar->addStretch();
    for (QWidget *widget : std::initializer_list<QWidget *>{printBtn, pdfBtn, closeBtn})
        toolbar->addWidget(widget);
    layout->addLayout(toolbar);

    noticeLbl = new QLabel(this);
    noticeLbl->setObjectName(QStringLiteral("noticeLbl"));
    noticeLbl->setText(QStringLiteral("اسکریپت این قالب اجرا نشد؛ ممکن است برگه با طراحی قالب فرق داشته باشد."));
    noticeLbl->setStyleSheet(QStringLiteral("QLabel { background: #fff4d6; color: #6b4a00; padding: 3px; }"));
    noticeLbl->hide();
    layout->addWidget(noticeLbl);

    pageArea = new QScrollArea(this);
    pageArea->setObjectName(QStringLiteral("pageArea"));
    pageArea->setAlignment(Qt::AlignCenter);
    pageArea->setBackgroundRole(QPalette::Dark);
    pageArea->setLayoutDirection(Qt::LeftToRight);
    auto *view = new SheetView(pageArea);
    view->setObjectName(QStringLiteral("pageView"));
    pageView = view;
    pageArea->setWidget(pageView);
    pageArea->viewport()->installEventFilter(this);
    layout->addWidget(pageArea, 1);

    resize(900, 760);
    SetTabOrder({firstBtn, priorBtn, nextBtn, lastBtn, zoomCmb, printBtn, pdfBtn, closeBtn});
}

void TReportPreviewFrm::buildToolbar()
{
    firstBtn =
        ToolButton(this, QStringLiteral("firstBtn"), QStringLiteral("اولین"), QStringLiteral("اولین صفحه (Ctrl+Home)"));
    priorBtn = ToolButton(this, QStringLiteral("priorBtn"), QStringLiteral("قبلی"), QStringLiteral("صفحه قبل (PgUp)"));
    nextBtn = ToolButton(this, QStringLiteral("nextBtn"), QStringLiteral("بعدی"), QStringLiteral("صفحه بعد (PgDn)"));
    lastBtn =
        ToolButton(this, QStringLiteral("lastBtn"), QStringLiteral("آخرین"), QStringLiteral("آخرین صفحه (Ctrl+End)"));
    pageLbl = new QLabel(this);
    pageLbl->setObjectName(QStringLiteral("pageLbl"));
    zoomCmb = new QComboBox(this);
    zoomCmb->setObjectName(QStringLiteral("zoomCmb"));
    zoomCmb->addItems({QStringLiteral("عرض صفحه"), QStringLiteral("کل صفحه"), QStringLiteral("۵۰٪"),
                       QStringLiteral("۷۵٪"), QStringLiteral("۱۰۰٪"), QStringLiteral("۱۵۰٪"), QStringLiteral("۲۰۰٪")});
    zoomCmb->setToolTip(QStringLiteral("بزرگنمایی"));
    printBtn = ToolButton(this, QStringLiteral("printBtn"), QStringLiteral("چاپ"), QStringLiteral("چاپ (Ctrl+P)"));
    pdfBtn = ToolButton(this, QStringLiteral("pdfBtn"), QStringLiteral("ذخیره PDF"),
                        QStringLiteral("ذخیره برگه‌ها در فایل PDF (Ctrl+S)"));
    closeBtn = ToolButton(this, QStringLiteral("closeBtn"), QStringLiteral("بسته"), QStringLiteral("بسته (Esc)"));

    connect(firstBtn, &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(priorBtn, &QPushButton::clicked, this, [this] { ShowPage(m_page - 1); });
    connect(nextBtn, &QPushButton::clicked, this, [this] { ShowPage(m_page + 1); });
    connect(lastBtn, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
    connect(zoomCmb, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    connect(printBtn, &QPushButton::clicked, this, &TReportPreviewFrm::printBtnClick);
    connect(pdfBtn, &QPushButton::clicked, this, &TReportPreviewFrm::pdfBtnClick);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TReportPreviewFrm::SetReport(const LaidOutReport &report, bool printDialog, const QString &title)
{
    m_report = report;
    m_printDialog = printDialog;
    m_title = title;
    if (!title.isEmpty())
        setWindowTitle(QStringLiteral("پیش‌نمایش چاپ - ") + title);
    noticeLbl->setVisible(report.scriptNotRun);
    noticeLbl->setToolTip(report.warnings.join(QLatin1Char('\n')));
    printBtn->setEnabled(!report.pages.empty());
    pdfBtn->setEnabled(!report.pages.empty());
    m_page = 0;
    zoomCmb->setCurrentIndex(FitWidth);
    applyZoom();
}

void TReportPreviewFrm::ShowPage(int index)
{
    if (m_report.pages.empty())
        return;
    m_page = std::clamp(index, 0, PageCount() - 1);
    applyZoom();
    pageArea->verticalScrollBar()->setValue(0);
}

void TReportPreviewFrm::applyZoom()
{
    auto *view = static_cast<SheetView *>(pageView);
    if (m_report.pages.empty()) {
        view->setSheet(nullptr, 1);
        updateNavigation();
        return;
    }
    const LaidOutPage &page = m_report.pages[size_t(m_page)];
    const QSizeF paper = page.paperMm * ReportUnitsPerMm;
    const double nominal = logicalDpiX() / 96.0;
    const QSize room = pageArea->viewport()->size() - QSize(2 * SheetMargin, 2 * SheetMargin);
    static const double Percents[] = {0.5, 0.75, 1.0, 1.5, 2.0};
    switch (zoomCmb->currentIndex()) {
    case FitWidth:
        // Leave room for the vertical scroll bar the sheet will need.
        m_scale = (room.width() - pageArea->verticalScrollBar()->sizeHint().width()) / paper.width();
        break;
    case FitPage:
        m_scale = std::min(room.width() / paper.width(), room.height() / paper.height());
        break;
    default:
        m_scale = nominal * Percents[std::clamp(zoomCmb->currentIndex() - Percent50, 0, 4)];
        break;
    }
    m_scale = std::max(m_scale, 0.05);
    view->setSheet(&page, m_scale);
    updateNavigation();
}

void TReportPreviewFrm::updateNavigation()
{
    const int count = PageCount();
    pageLbl->setText(count == 0 ? QStringLiteral("بدون صفحه")
                                : QStringLiteral("صفحه %1 از %2").arg(PersianNumber(m_page + 1), PersianNumber(count)));
    firstBtn->setEnabled(m_page > 0);
    priorBtn->setEnabled(m_page > 0);
    nextBtn->setEnabled(m_page + 1 < count);
    lastBtn->setEnabled(m_page + 1 < count);
}

void TReportPreviewFrm::printBtnClick()
{
    QString error;
    if (!PrintSheets(m_report, m_printDialog, this, &error) && !error.isEmpty())
        ShowAdMessage(error, amError, AdOK, 1);
}

void TReportPreviewFrm::pdfBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("ذخیره برگه در فایل PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(PdfFolder());
    dialog.selectFile(m_pdfFileName.isEmpty() ? PdfFileName(m_title, QString()) : m_pdfFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().first();
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = exportPdf(m_report, path, &error, m_title);
    QApplication::restoreOverrideCursor();
    if (!written) {
        ShowAdMessage(error, amError, AdOK, 1);
        return;
    }
    RememberPdfFolder(path);
    // The path reads left to right as one unit inside the right-to-left message.
    ShowAdInfo(QStringLiteral("برگه در این فایل ذخیره شد:\n\u2066%1\u2069").arg(QDir::toNativeSeparators(path)));
}

bool TReportPreviewFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pageArea->viewport() && event->type() == QEvent::Resize &&
        (zoomCmb->currentIndex() == FitWidth || zoomCmb->currentIndex() == FitPage))
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

void TReportPreviewFrm::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_PageDown)
        ShowPage(m_page + 1);
    else if (event->key() == Qt::Key_PageUp)
        ShowPage(m_page - 1);
    else if (control && event->key() == Qt::Key_Home)
        ShowPage(0);
    else if (control && event->key() == Qt::Key_End)
        ShowPage(PageCount() - 1);
    else if (control && event->key() == Qt::Key_P && printBtn->isEnabled())
        printBtnClick();
    else if (control && event->key() == Qt::Key_S && pdfBtn->isEnabled())
        pdfBtnClick();
    else
        QDialog::keyPressEvent(event);
}
