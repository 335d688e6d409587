/*
 * Shows one laid-out sheet at a time in a scroll area, with a toolbar for paging, zoom, printing
 * and PDF, and a strip for the script notice and the warnings. setReport stores the report and
 * returns to the first page at page width. Every page change, zoom choice, or viewport resize
 * under a fitting zoom goes through applyZoom. applyZoom computes m_scale, hands the page and
 * scale to the SheetView, and refreshes the page label and buttons. Keys reach handleKey from
 * keyPressEvent and from the event filter, which catches PgUp and PgDn before the scroll area or
 * the zoom list can use them.
 */
#include "report_preview/ReportPreviewWidget.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "foundation/ui/BusyCursor.h"
#include "foundation/ui/admsgdlg.h"
#include "report/attrcodec.h"
#include "report/pagepainter.h"
#include "report_preview/ReportPrinter.h"

namespace
{

constexpr int SheetMargin = 12; // screen pixels of grey around the sheet
// The factors of zoomCmb's percent entries, in order from Percent50. The combo index minus
// Percent50 picks one, so 150 % (index 5) reads ZoomPercents[3], which is 1.5.
constexpr double ZoomPercents[] = {0.5, 0.75, 1.0, 1.5, 2.0};

// The paper's size at scale 1, converted from millimetres by mmToPx. applyZoom divides the
// available room by this size to get the fitting scales.
QSizeF PaperPx(const LaidOutPage &page)
{
    return QSizeF(mmToPx(page.paperMm.width()), mmToPx(page.paperMm.height()));
}

// One sheet drawn at the preview's scale, white on the grey of the scroll area.
class SheetView : public QWidget
{
public:
    explicit SheetView(QWidget *parent) : QWidget(parent)
    {
        // Paper is never mirrored, whatever the window's direction.
        setLayoutDirection(Qt::LeftToRight);
        // paintEvent fills the whole rect white itself, so Qt does not need to clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The view keeps only the pointer, which points into m_report.pages. applyZoom therefore
    // passes a fresh address after every setReport. A null page keeps the last size and paints
    // only white.
    void setSheet(const LaidOutPage *page, double scale)
    {
        m_page = page;
        m_scale = scale;
        if (m_page)
            setFixedSize((PaperPx(*m_page) * scale).toSize());
        update();
    }

protected:
    // Scaling the painter lets paintPage draw in the sheet's unscaled units. With no page, only
    // the white fill shows.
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
    // With autoDefault off, Enter in a dialog that hosts the preview does not press whichever
    // toolbar button has focus.
    button->setAutoDefault(false);
    return button;
}

// The Persian locale makes the page label show Persian digits.
QString PersianNumber(int number)
{
    return QLocale(QLocale::Persian, QLocale::Iran).toString(number);
}

} // namespace

// buildToolbar must create zoomCmb before the filter is installed on it. setReport with an empty
// report runs last, once every widget exists, to disable the print, PDF and paging buttons and to
// set the no-page label.
ReportPreviewWidget::ReportPreviewWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reportPreview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolbar();
    layout->addLayout(toolbar);
    buildStrip();
    layout->addWidget(warningsStrip);

    pageArea = new QScrollArea(this);
    pageArea->setObjectName(QStringLiteral("pageArea"));
    pageArea->setAlignment(Qt::AlignCenter);
    pageArea->setBackgroundRole(QPalette::Dark);
    // Like the SheetView, the scroll area stays left to right, so the sheet and its scrolling are
    // not mirrored in a right-to-left window.
    pageArea->setLayoutDirection(Qt::LeftToRight);
    auto *view = new SheetView(pageArea);
    view->setObjectName(QStringLiteral("pageView"));
    pageView = view;
    pageArea->setWidget(pageView);
    // Viewport resizes drive the fitting zooms. Key presses on the scroll area are filtered for
    // PgUp and PgDn.
    pageArea->viewport()->installEventFilter(this);
    pageArea->installEventFilter(this);
    zoomCmb->installEventFilter(this);
    layout->addWidget(pageArea, 1);
    setReport(LaidOutReport());
}

void ReportPreviewWidget::buildToolbar()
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

    toolbar = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{firstBtn, priorBtn, pageLbl, nextBtn, lastBtn, zoomCmb})
        toolbar->addWidget(widget);
    toolbar->addStretch();
    toolbar->addWidget(printBtn);
    toolbar->addWidget(pdfBtn);

    connect(firstBtn, &QPushButton::clicked, this, [this] { showPage(0); });
    // showPage clamps the index, so these buttons need no range check of their own.
    connect(priorBtn, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(nextBtn, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(lastBtn, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // setZoom only changes the index; this connection is what runs applyZoom.
    connect(zoomCmb, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    connect(printBtn, &QPushButton::clicked, this, [this] { print(); });
    connect(pdfBtn, &QPushButton::clicked, this, [this] { exportToPdf(); });
}

void ReportPreviewWidget::buildStrip()
{
    warningsStrip = new QFrame(this);
    warningsStrip->setObjectName(QStringLiteral("warningsStrip"));
    warningsStrip->setStyleSheet(
        QStringLiteral("#warningsStrip { background: #fff4d6; } QLabel { color: #6b4a00; padding: 2px; }"));
    noticeLbl = new QLabel(QStringLiteral("اسکریپت این قالب اجرا نشد؛ ممکن است برگه با طراحی قالب فرق داشته باشد."),
                           warningsStrip);
    noticeLbl->setObjectName(QStringLiteral("noticeLbl"));
    warningsLbl = new QLabel(warningsStrip);
    warningsLbl->setObjectName(QStringLiteral("warningsLbl"));
    warningsLbl->setWordWrap(true);
    // The warnings can be selected with the mouse, so their text can be copied.
    warningsLbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *lines = new QVBoxLayout(warningsStrip);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setSpacing(0);
    lines->addWidget(noticeLbl);
    lines->addWidget(warningsLbl);
}

// This replaces any lines from setWarnings with the report's own warnings.
void ReportPreviewWidget::setReport(const LaidOutReport &report)
{
    m_report = report;
    m_warnings = report.warnings;
    updateStrip();
    printBtn->setEnabled(!report.pages.empty());
    pdfBtn->setEnabled(!report.pages.empty());
    m_page = 0;
    // The blocker keeps setCurrentIndex from running applyZoom. The explicit call below then runs
    // it exactly once, including when the index was already FitWidth and no signal would fire.
    const QSignalBlocker quiet(zoomCmb);
    zoomCmb->setCurrentIndex(FitWidth);
    applyZoom();
}

void ReportPreviewWidget::setWarnings(const QStringList &lines)
{
    m_warnings = lines;
    updateStrip();
}

void ReportPreviewWidget::updateStrip()
{
    // isHidden, not isVisible: the strip's state is set before the window shows.
    noticeLbl->setHidden(!m_report.scriptNotRun);
    warningsLbl->setText(m_warnings.join(QLatin1Char('\n')));
    warningsLbl->setHidden(m_warnings.isEmpty());
    // The strip hides only when both the notice and the warnings are absent.
    warningsStrip->setHidden(!m_report.scriptNotRun && m_warnings.isEmpty());
}

void ReportPreviewWidget::setDocumentTitle(const QString &title)
{
    m_title = title;
}

void ReportPreviewWidget::setPdfSuggestion(const QString &folder, const QString &fileName)
{
    m_pdfFolder = folder;
    m_pdfName = fileName;
}

// With no name and a title T, the name is T.pdf. With folder F, QDir::filePath gives F/T.pdf; an
// empty folder returns the bare name.
QString ReportPreviewWidget::suggestedPdfPath() const
{
    QString name = m_pdfName;
    if (name.isEmpty())
        name = (m_title.isEmpty() ? QStringLiteral("برگه") : m_title) + QStringLiteral(".pdf");
    return m_pdfFolder.isEmpty() ? name : QDir(m_pdfFolder).filePath(name);
}

void ReportPreviewWidget::showPage(int index)
{
    // On an empty report, pageCount() - 1 is -1 and the clamp below would get an inverted range.
    if (m_report.pages.empty())
        return;
    // For example, index 7 of 5 pages shows index 4. The zoom is reapplied because the fitting
    // scales depend on each page's paper, and pageShown fires even when the index stays the same.
    m_page = std::clamp(index, 0, pageCount() - 1);
    applyZoom();
    pageArea->verticalScrollBar()->setValue(0);
    emit pageShown(m_page);
}

void ReportPreviewWidget::setZoom(Zoom zoom)
{
    zoomCmb->setCurrentIndex(zoom);
}

void ReportPreviewWidget::applyZoom()
{
    auto *view = static_cast<SheetView *>(pageView);
    if (m_report.pages.empty()) {
        view->setSheet(nullptr, 1);
        updateNavigation();
        return;
    }
    const LaidOutPage &page = m_report.pages[size_t(m_page)];
    const QSizeF paper = PaperPx(page);
    // The room is the viewport minus the grey margin on each side, so a viewport 800 wide leaves
    // 776.
    const QSize room = pageArea->viewport()->size() - QSize(2 * SheetMargin, 2 * SheetMargin);
    switch (zoomCmb->currentIndex()) {
    case FitWidth:
        // Leave room for the vertical scroll bar the sheet will need.
        m_scale = (room.width() - pageArea->verticalScrollBar()->sizeHint().width()) / paper.width();
        break;
    case FitPage:
        // The smaller of the two ratios lets both dimensions of the sheet fit.
        m_scale = std::min(room.width() / paper.width(), room.height() / paper.height());
        break;
    default:
        // 100 % is the sheet's nominal size on this screen.
        m_scale = logicalDpiX() / 96.0 * ZoomPercents[std::clamp(zoomCmb->currentIndex() - Percent50, 0, 4)];
        break;
    }
    // The floor keeps a tiny or not-yet-sized viewport from producing a zero or negative scale.
    m_scale = std::max(m_scale, 0.05);
    view->setSheet(&page, m_scale);
    updateNavigation();
}

void ReportPreviewWidget::updateNavigation()
{
    const int count = pageCount();
    pageLbl->setText(count == 0 ? QStringLiteral("بدون صفحه")
                                : QStringLiteral("صفحه %1 از %2").arg(PersianNumber(m_page + 1), PersianNumber(count)));
    // With no pages, m_page is 0 and the count is 0, so all four buttons disable.
    firstBtn->setEnabled(m_page > 0);
    priorBtn->setEnabled(m_page > 0);
    nextBtn->setEnabled(m_page + 1 < count);
    lastBtn->setEnabled(m_page + 1 < count);
}

bool ReportPreviewWidget::print()
{
    if (m_report.pages.empty())
        return false;
    QString error;
    // The whole report is passed, because the printer dialog chooses the range. A cancelled dialog
    // leaves the error empty, so no message is shown.
    if (!PrintSheets(m_report, m_printerDialog, window(), &error)) {
        if (!error.isEmpty())
            ShowAdMessage(error, amError, AdOK, 1);
        return false;
    }
    emit printed();
    return true;
}

// defaultSuffix adds .pdf only to a name with no suffix at all, so a typed name like "sheet.v2" is
// turned into "sheet.v2.pdf" below.
bool ReportPreviewWidget::exportToPdf()
{
    if (m_report.pages.empty())
        return false;
    QFileDialog dialog(window(), QStringLiteral("ذخیره برگه در فایل PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!m_pdfFolder.isEmpty())
        dialog.setDirectory(m_pdfFolder);
    dialog.selectFile(suggestedPdfPath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().first();
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    bool written = false;
    {
        // The busy cursor ends with this block, before any error message box appears.
        BusyCursor busy;
        written = exportPdf(m_report, path, &error, m_title);
    }
    if (!written) {
        ShowAdMessage(error, amError, AdOK, 1);
        return false;
    }
    emit pdfWritten(path);
    return true;
}

// PgUp and PgDn need no Control. Ctrl+P and Ctrl+S act only while their button is enabled;
// otherwise the key falls through and the method returns false. Paging keys return true even on an
// empty report, where showPage does nothing.
bool ReportPreviewWidget::handleKey(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_PageDown)
        showPage(m_page + 1);
    else if (event->key() == Qt::Key_PageUp)
        showPage(m_page - 1);
    else if (control && event->key() == Qt::Key_Home)
        showPage(0);
    else if (control && event->key() == Qt::Key_End)
        showPage(pageCount() - 1);
    else if (control && event->key() == Qt::Key_P && printBtn->isEnabled())
        print();
    else if (control && event->key() == Qt::Key_S && pdfBtn->isEnabled())
        exportToPdf();
    else
        return false;
    return true;
}

bool ReportPreviewWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The sheet's scroll area and the zoom list would take PgUp and PgDn for themselves.
    if ((watched == pageArea || watched == zoomCmb) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) && handleKey(key))
            return true;
    }
    // Only the fitting zooms re-fit on a resize, because percent scales do not depend on the room.
    if (watched == pageArea->viewport() && event->type() == QEvent::Resize &&
        (zoomCmb->currentIndex() == FitWidth || zoomCmb->currentIndex() == FitPage))
        applyZoom();
    return QWidget::eventFilter(watched, event);
}

void ReportPreviewWidget::keyPressEvent(QKeyEvent *event)
{
    // Keys that handleKey does not use go to QWidget's handler.
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}
