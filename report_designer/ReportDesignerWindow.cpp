/*
 * Hosts the template designer in a modal window that edits one report template through a
 * DesignerDocument, with a canvas, a property panel, a field list and an object tree around it.
 * createActions builds the commands once, createMenus places them in the menus and toolbar, and
 * setDocument swaps in a new DesignerDocument and rebuilds the canvas and property panel for it,
 * reconnecting their signals. Edits go through DesignerDocument methods (editAttributes,
 * insertNodes, removeNodes, pasteObjects, reorderNodes) with a step name, while updateActions and
 * updateTitle follow the undo stack and the selection. Saving, handing a design over for printing
 * and restoring the shipped template work on files, and both the close command and the close box
 * pass through maySaveAndLeave.
 */
#include "report_designer/ReportDesignerWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/ui/BusyCursor.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/windowsetup.h"
#include "report/attrcodec.h"
#include "report/layout.h"
#include "report_designer/DesignerCanvas.h"
#include "report_designer/DesignerObjectActions.h"
#include "report_designer/DesignerObjectTree.h"
#include "report_designer/GuidesDialog.h"
#include "report_designer/MmSpinBox.h"
#include "report_designer/PageSetupDialog.h"
#include "report_designer/PropertyPanel.h"
#include "report_designer/ReportPreviewDialog.h"
#include "report_designer/model/designerclipboard.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designerfiles.h"
#include "report_designer/model/designeredits.h"
#include "report_designer/model/designergeometry.h"
#include "report_designer/model/designerobjects.h"
#include "report_designer/model/designerguides.h"

namespace
{

// Zoom percentages offered in zoomBox; each item stores its percent as a fraction (125 gives
// 1.25). Index 2, the 100% entry, is the one selected at start, and showZoom matches a canvas zoom
// against these fractions.
const int ZoomSteps[] = {50, 75, 100, 125, 150, 200, 300};

// Creates a command owned by `parent`. A tooltip with the shortcut is added only when a key is
// given, so keyless commands keep Qt's default tooltip (their text) unless the caller sets one.
QAction *newAction(QWidget *parent, const QString &name, const QString &text, const QKeySequence &key = {})
{
    auto *action = new QAction(text, parent);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The key is shown in the platform's own notation, so the Save command reads like "ذخیره
        // (Ctrl+S)" on most desktops.
        action->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    // Registering the action on the window makes its shortcut work anywhere in the window, whether
    // or not a menu or toolbar shows it.
    parent->addAction(action);
    return action;
}

} // namespace

// The order below matters: the actions and objectActions must exist before createMenus uses them,
// and gridAct, objectActions, scriptWarningLbl and statusLbl must exist before setDocument reads
// them.
ReportDesignerWindow::ReportDesignerWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportDesignerWindow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The whole designer, menus and side panel included, is laid out right to left.
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    // Gives m_document a value from the start; the setDocument call further down replaces it
    // together with the views built for it.
    m_document = std::make_unique<DesignerDocument>(DesignerDocument::newTemplate());

    // createActions only builds and connects the commands; their lambdas reach canvas and
    // m_document at trigger time, so it is fine that neither has its final value yet.
    createActions();
    // The object tree lives inside DesignerObjectActions; the window keeps a pointer to it for the
    // side tabs.
    objectActions = new DesignerObjectActions(this);
    objectTree = objectActions->tree;
    menuBar = new QMenuBar(this);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    // Besides the menus, this builds zoomBox, which showZoom updates once the canvas reports a
    // change of zoom.
    createMenus();

    // Hidden by default; setDocument shows it only for a template whose hasScript() is true.
    scriptWarningLbl = new QLabel(
        QStringLiteral(
            "این قالب دستورهای برنامه‌نویسی (اسکریپت) دارد که این "
            "برنامه "
            "اجرا "
            "نمی‌کند؛ چاپ ممکن است "
            "با طرح یکسان نباشد."),
        this);
    scriptWarningLbl->setObjectName(QStringLiteral("scriptWarningLbl"));
    scriptWarningLbl->setWordWrap(true);
    scriptWarningLbl->setStyleSheet(QStringLiteral("background:#fff3cd; color:#664d03; padding:4px;"));
    scriptWarningLbl->hide();

    statusLbl = new QLabel(this);
    statusLbl->setObjectName(QStringLiteral("statusLbl"));
    statusLbl->setWordWrap(true); // a long line never widens the window
    // The first setDocument call creates canvas, properties and fieldList. No splitter exists yet,
    // so its findChild branch is skipped and the layout below places these widgets itself.
    setDocument(DesignerDocument::newTemplate(), QString());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(scriptWarningLbl);
    // The splitter holds the side panel at index 0 and the canvas at index 1; later setDocument
    // calls rely on this, appending each new canvas after the side panel.
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(4, 4, 4, 4);
    sideLayout->addWidget(new QLabel(QStringLiteral("ویژگی‌های شیء انتخاب شده"), side));
    // The property panel sits at index 1 of the side layout, right after the heading; setDocument
    // inserts each replacement panel at that same index.
    sideLayout->addWidget(properties);
    // The field list and the object list share the room below the panel, so the window fits a small screen.
    auto *lists = new QTabWidget(side);
    lists->setObjectName(QStringLiteral("sideTabs"));
    lists->addTab(fieldList, QStringLiteral("فیلدها"));
    // The tooltip indices follow the order in which the tabs were added: 0 is the field list, 1
    // the object tree.
    lists->setTabToolTip(0, QStringLiteral("برای افزودن یک فیلد روی آن دوبار کلیک کنید."));
    lists->addTab(objectTree, QStringLiteral("نوارها و شیءها"));
    lists->setTabToolTip(1, QStringLiteral("فهرست نوارها و شیءها (F6)"));
    sideLayout->addWidget(lists, 1);
    splitter->addWidget(side);
    splitter->addWidget(canvas);
    // Only the canvas widens as the window grows; the side panel keeps its size.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    auto *status = new QHBoxLayout;
    status->setContentsMargins(6, 2, 6, 2);
    status->addWidget(statusLbl, 1);
    layout->addLayout(status);
    resize(1200, 820);
}

// Defined here, where DesignerDocument is a complete type, as std::unique_ptr needs to delete it.
ReportDesignerWindow::~ReportDesignerWindow() = default;

void ReportDesignerWindow::createActions()
{
    saveAct = newAction(this, QStringLiteral("saveAct"), QStringLiteral("ذخیره"), QKeySequence::Save);
    saveAsAct = newAction(this, QStringLiteral("saveAsAct"), QStringLiteral("ذخیره با نام..."));
    restoreShippedAct =
        newAction(this, QStringLiteral("restoreShippedAct"), QStringLiteral("بازگرداندن قالب اصلی برنامه..."));
    // Stays disabled until setShippedTemplate names a file that exists.
    restoreShippedAct->setEnabled(false);
    // F9 previews the template with the sample values of the program's fields.
    previewAct = newAction(this, QStringLiteral("previewAct"), QStringLiteral("پیش نمایش"), QKeySequence(Qt::Key_F9));
    pageSetupAct = newAction(this, QStringLiteral("pageSetupAct"), QStringLiteral("تنظیم صفحه..."));
    closeAct = newAction(this, QStringLiteral("closeAct"), QStringLiteral("بستن"));
    undoAct = newAction(this, QStringLiteral("undoAct"), QStringLiteral("برگرداندن"), QKeySequence::Undo);
    redoAct =
        newAction(this, QStringLiteral("redoAct"), QStringLiteral("انجام دوباره"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    cutAct = newAction(this, QStringLiteral("cutAct"), QStringLiteral("برش"), QKeySequence::Cut);
    copyAct = newAction(this, QStringLiteral("copyAct"), QStringLiteral("رونوشت"), QKeySequence::Copy);
    pasteAct = newAction(this, QStringLiteral("pasteAct"), QStringLiteral("چسباندن"), QKeySequence::Paste);
    duplicateAct =
        newAction(this, QStringLiteral("duplicateAct"), QStringLiteral("تکثیر"), QKeySequence(Qt::CTRL | Qt::Key_D));
    deleteAct = newAction(this, QStringLiteral("deleteAct"), QStringLiteral("حذف"), QKeySequence::Delete);
    selectAllAct =
        newAction(this, QStringLiteral("selectAllAct"), QStringLiteral("انتخاب همه"), QKeySequence::SelectAll);
    addTextAct = newAction(this, QStringLiteral("addTextAct"), QStringLiteral("متن"));
    addFieldAct = newAction(this, QStringLiteral("addFieldAct"), QStringLiteral("فیلد"));
    addPictureAct = newAction(this, QStringLiteral("addPictureAct"), QStringLiteral("تصویر..."));
    addLineAct = newAction(this, QStringLiteral("addLineAct"), QStringLiteral("خط"));
    addRectangleAct = newAction(this, QStringLiteral("addRectangleAct"), QStringLiteral("مستطیل"));
    addEllipseAct = newAction(this, QStringLiteral("addEllipseAct"), QStringLiteral("بیضی"));
    alignLeftAct = newAction(this, QStringLiteral("alignLeftAct"), QStringLiteral("تراز لبه چپ"));
    alignRightAct = newAction(this, QStringLiteral("alignRightAct"), QStringLiteral("تراز لبه راست"));
    alignTopAct = newAction(this, QStringLiteral("alignTopAct"), QStringLiteral("تراز لبه بالا"));
    alignBottomAct = newAction(this, QStringLiteral("alignBottomAct"), QStringLiteral("تراز لبه پایین"));
    alignHCenterAct = newAction(this, QStringLiteral("alignHCenterAct"), QStringLiteral("تراز وسط افقی"));
    alignVCenterAct = newAction(this, QStringLiteral("alignVCenterAct"), QStringLiteral("تراز وسط عمودی"));
    sameWidthAct = newAction(this, QStringLiteral("sameWidthAct"), QStringLiteral("هم‌پهنا"));
    sameHeightAct = newAction(this, QStringLiteral("sameHeightAct"), QStringLiteral("هم‌بلندی"));
    distributeHAct = newAction(this, QStringLiteral("distributeHAct"), QStringLiteral("پخش افقی"));
    distributeVAct = newAction(this, QStringLiteral("distributeVAct"), QStringLiteral("پخش عمودی"));
    bringToFrontAct = newAction(this, QStringLiteral("bringToFrontAct"), QStringLiteral("آوردن به جلو"));
    sendToBackAct = newAction(this, QStringLiteral("sendToBackAct"), QStringLiteral("بردن به پشت"));
    zoomInAct = newAction(this, QStringLiteral("zoomInAct"), QStringLiteral("بزرگنمایی"), QKeySequence::ZoomIn);
    zoomOutAct =
        newAction(this, QStringLiteral("zoomOutAct"), QStringLiteral("کوچک‌نمایی"), QKeySequence::ZoomOut);
    // One switch drives both the visible grid and snapping to it; the toggled connection further
    // down keeps the two in step.
    gridAct = newAction(this, QStringLiteral("gridAct"), QStringLiteral("شبکه و چسبیدن به آن"));
    gridAct->setCheckable(true);
    gridAct->setChecked(true);
    // Replaces the plain tooltip with one that also explains Alt.
    gridAct->setToolTip(QStringLiteral("شبکه و چسبیدن به آن (با نگه داشتن Alt هنگام کشیدن، بدون چسبیدن)"));
    guidesAct = newAction(this, QStringLiteral("guidesAct"), QStringLiteral("خطوط راهنما..."));
    connect(guidesAct, &QAction::triggered, this, &ReportDesignerWindow::editGuides);

    connect(saveAct, &QAction::triggered, this, [this] { save(); });
    connect(saveAsAct, &QAction::triggered, this, [this] { saveAs(); });
    connect(restoreShippedAct, &QAction::triggered, this, &ReportDesignerWindow::restoreShipped);
    connect(previewAct, &QAction::triggered, this, &ReportDesignerWindow::preview);
    connect(pageSetupAct, &QAction::triggered, this, &ReportDesignerWindow::pageSetup);
    connect(closeAct, &QAction::triggered, this, &ReportDesignerWindow::reject);
    // Undo and redo ask for the undo stack at trigger time, so they always act on the document
    // setDocument last installed.
    connect(undoAct, &QAction::triggered, this, [this] { m_document->undoStack()->undo(); });
    connect(redoAct, &QAction::triggered, this, [this] { m_document->undoStack()->redo(); });
    connect(cutAct, &QAction::triggered, this, &ReportDesignerWindow::cut);
    connect(copyAct, &QAction::triggered, this, &ReportDesignerWindow::copy);
    connect(pasteAct, &QAction::triggered, this, &ReportDesignerWindow::paste);
    connect(duplicateAct, &QAction::triggered, this, &ReportDesignerWindow::duplicate);
    connect(deleteAct, &QAction::triggered, this, &ReportDesignerWindow::deleteSelection);
    // Selects what shownObjects returns for the current page and replaces the previous selection
    // with it, as one setSelection call.
    connect(selectAllAct, &QAction::triggered, this, [this] {
        std::vector<int> ids;
        for (TemplateNode *node : shownObjects(m_document->page()))
            ids.push_back(node->id());
        m_document->setSelection(ids);
    });
    connect(addTextAct, &QAction::triggered, this, &ReportDesignerWindow::addText);
    // Uses the field name kept under Qt::UserRole by fillFieldList, not the visible caption; with
    // no current item in the list it only shows a hint.
    connect(addFieldAct, &QAction::triggered, this, [this] {
        if (QListWidgetItem *item = fieldList->currentItem())
            addField(item->data(Qt::UserRole).toString());
        else
            ShowAdInfo(QStringLiteral("یک فیلد را از فهرست فیلدها انتخاب کنید."));
    });
    connect(addPictureAct, &QAction::triggered, this, &ReportDesignerWindow::addPicture);
    connect(addLineAct, &QAction::triggered, this, &ReportDesignerWindow::addLine);
    connect(addRectangleAct, &QAction::triggered, this, &ReportDesignerWindow::addRectangle);
    connect(addEllipseAct, &QAction::triggered, this, &ReportDesignerWindow::addEllipse);
    // Each alignment command pairs with the edge it aligns; the loop below connects all six the
    // same way.
    const std::pair<QAction *, AlignEdge> aligns[] = {
        {alignLeftAct, AlignEdge::Left},       {alignRightAct, AlignEdge::Right},
        {alignTopAct, AlignEdge::Top},         {alignBottomAct, AlignEdge::Bottom},
        {alignHCenterAct, AlignEdge::HCenter}, {alignVCenterAct, AlignEdge::VCenter}};
    for (const auto &[action, edge] : aligns) {
        // A structured binding cannot be captured by a C++17 lambda, so the edge is copied into a
        // plain variable and the action passed through an init-capture.
        const AlignEdge e = edge;
        connect(action, &QAction::triggered, this, [this, action = action, e] {
            // The command's own text becomes the name of the undo step; alignRects gets the
            // anchor's index among the selected rectangles.
            arrange(action->text(),
                    [e](const std::vector<QRectF> &rects, int anchor) { return alignRects(rects, e, anchor); });
        });
    }
    connect(sameWidthAct, &QAction::triggered, this, [this] {
        // The two flags pick the dimensions to copy: width only here, height only for
        // sameHeightAct.
        arrange(sameWidthAct->text(),
                [](const auto &rects, int anchor) { return sameSizeRects(rects, true, false, anchor); });
    });
    connect(sameHeightAct, &QAction::triggered, this, [this] {
        arrange(sameHeightAct->text(),
                [](const auto &rects, int anchor) { return sameSizeRects(rects, false, true, anchor); });
    });
    connect(distributeHAct, &QAction::triggered, this, [this] {
        // Distribution ignores the anchor; the flag chooses horizontal (true) or vertical (false).
        arrange(distributeHAct->text(), [](const auto &rects, int) { return distributeRects(rects, true); });
    });
    connect(distributeVAct, &QAction::triggered, this, [this] {
        arrange(distributeVAct->text(), [](const auto &rects, int) { return distributeRects(rects, false); });
    });
    // true moves the selection to the front of the drawing order, false (sendToBackAct) to the
    // back, each as one undo step.
    connect(bringToFrontAct, &QAction::triggered, this,
            [this] { m_document->reorderNodes(bringToFrontAct->text(), m_document->selection(), true); });
    connect(sendToBackAct, &QAction::triggered, this,
            [this] { m_document->reorderNodes(sendToBackAct->text(), m_document->selection(), false); });
    // Each step multiplies or divides by 1.25: from 100% it reaches 125%, then 156.25%, which
    // matches no ZoomSteps entry and so shows in the box's last entry.
    connect(zoomInAct, &QAction::triggered, this, [this] { canvas->setZoom(canvas->zoom() * 1.25); });
    connect(zoomOutAct, &QAction::triggered, this, [this] { canvas->setZoom(canvas->zoom() / 1.25); });
    // Connected to toggled, not triggered, so a programmatic setChecked also updates the canvas.
    connect(gridAct, &QAction::toggled, this, [this](bool on) {
        canvas->setGridVisible(on);
        canvas->setSnapEnabled(on);
    });
}

// Places the actions from createActions in the menus and the toolbar, and builds the grid-step
// menu and the zoom box.
void ReportDesignerWindow::createMenus()
{
    QMenu *file = menuBar->addMenu(QStringLiteral("پرونده"));
    file->addActions({saveAct, saveAsAct, restoreShippedAct});
    file->addSeparator();
    file->addActions({previewAct, pageSetupAct});
    file->addSeparator();
    file->addAction(closeAct);
    QMenu *edit = menuBar->addMenu(QStringLiteral("ویرایش"));
    // The menu's entries name the step; they do what the toolbar's buttons do (which carry the keys).
    undoMenuAct = edit->addAction(QStringLiteral("برگرداندن"), undoAct, &QAction::trigger);
    undoMenuAct->setObjectName(QStringLiteral("undoMenuAct"));
    redoMenuAct = edit->addAction(QStringLiteral("انجام دوباره"), redoAct, &QAction::trigger);
    redoMenuAct->setObjectName(QStringLiteral("redoMenuAct"));
    edit->addSeparator();
    edit->addActions({cutAct, copyAct, pasteAct, duplicateAct, deleteAct, selectAllAct});
    edit->addSeparator();
    // The object commands come from DesignerObjectActions, after the clipboard commands.
    for (QAction *action : objectActions->objectActions())
        edit->addAction(action);
    QMenu *insert = menuBar->addMenu(QStringLiteral("درج"));
    insert->addActions({addTextAct, addFieldAct, addPictureAct, addLineAct, addRectangleAct, addEllipseAct});
    QMenu *arrangeMenu = menuBar->addMenu(QStringLiteral("چیدمان"));
    arrangeMenu->addActions(
        {alignLeftAct, alignRightAct, alignTopAct, alignBottomAct, alignHCenterAct, alignVCenterAct});
    arrangeMenu->addSeparator();
    arrangeMenu->addActions({sameWidthAct, sameHeightAct, distributeHAct, distributeVAct});
    arrangeMenu->addSeparator();
    arrangeMenu->addActions({bringToFrontAct, sendToBackAct});
    // The band menu is built by DesignerObjectActions.
    menuBar->addMenu(objectActions->bandMenu);
    QMenu *view = menuBar->addMenu(QStringLiteral("نما"));
    view->addActions({zoomInAct, zoomOutAct, gridAct, guidesAct});
    QMenu *gridStep = view->addMenu(QStringLiteral("گام شبکه"));
    // The group makes the grid steps exclusive, so only one can be checked at a time.
    auto *steps = new QActionGroup(gridStep);
    for (const double mm : {0.5, 1.0, 2.5, 5.0}) {
        QAction *step = gridStep->addAction(QStringLiteral("%1 میلی‌متر").arg(mm));
        // The step times ten names the action, e.g. 2.5 gives "gridStep25Act" and 0.5 gives
        // "gridStep5Act".
        step->setObjectName(QStringLiteral("gridStep%1Act").arg(mm * 10));
        step->setCheckable(true);
        // 1 mm is the step checked at start.
        step->setChecked(mm == 1.0);
        steps->addAction(step);
        connect(step, &QAction::triggered, this, [this, mm] {
            // The step is stored so that setDocument can give each new canvas the same grid.
            m_gridMm = mm;
            canvas->setGridMm(mm);
        });
    }

    toolBar->addActions({saveAct, previewAct});
    toolBar->addSeparator();
    toolBar->addActions({undoAct, redoAct});
    toolBar->addSeparator();
    toolBar->addActions({addTextAct, addFieldAct, addPictureAct, addLineAct, addRectangleAct, addEllipseAct});
    toolBar->addSeparator();
    toolBar->addActions({deleteAct});
    toolBar->addSeparator();
    zoomBox = new QComboBox(toolBar);
    zoomBox->setObjectName(QStringLiteral("zoomBox"));
    // The text shows the percent; the data holds the factor passed to the canvas, e.g. 75 becomes
    // 0.75.
    for (int percent : ZoomSteps)
        zoomBox->addItem(QStringLiteral("%1٪").arg(percent), percent / 100.0);
    // The last entry carries 0.0, meaning fit to width; showZoom may change its text but never its
    // data.
    zoomBox->addItem(QStringLiteral("کل پهنا"), 0.0);
    // Index 2 is the 100% entry of ZoomSteps.
    zoomBox->setCurrentIndex(2);
    toolBar->addWidget(zoomBox);
    toolBar->addAction(gridAct);
    // activated fires only on a user's choice, so showZoom's own setCurrentIndex calls do not come
    // back here.
    connect(zoomBox, &QComboBox::activated, this, [this](int index) {
        const double zoom = zoomBox->itemData(index).toDouble();
        // A factor of 0 marks the whole-width entry, which asks the canvas to fit instead of
        // setting a factor.
        if (zoom > 0)
            canvas->setZoom(zoom);
        else
            canvas->fitWidth();
        // Shows the zoom the canvas actually has, so after a fit to width the last entry reads the
        // computed percent.
        showZoom(canvas->zoom());
    });
}

// Replaces the edited template with `document` saved at `path` (empty for a new template), builds
// fresh views for it and brings the field list, title, status and commands up to date.
void ReportDesignerWindow::setDocument(std::unique_ptr<TemplateDocument> document, const QString &path)
{
    // The views of the old document go with it.
    delete canvas;
    // Both are null on the first call, from the constructor, where the delete does nothing.
    delete properties;
    // The new DesignerDocument takes ownership of the template; assigning it destroys the previous
    // one, and Qt drops the connections made to it.
    m_document = std::make_unique<DesignerDocument>(std::move(document), path);
    canvas = new DesignerCanvas(m_document.get(), this);
    // The new canvas inherits the grid step and the grid switch chosen for the previous one.
    canvas->setGridMm(m_gridMm);
    canvas->setGridVisible(gridAct->isChecked());
    canvas->setSnapEnabled(gridAct->isChecked());
    properties = new PropertyPanel(m_document.get(), this);
    // Unlike the canvas and the panel, the field list is created once and kept, so its
    // double-click connection is made only once.
    if (!fieldList) {
        fieldList = new QListWidget(this);
        fieldList->setObjectName(QStringLiteral("fieldList"));
        connect(fieldList, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem *item) { addField(item->data(Qt::UserRole).toString()); });
    }
    // The cursor's position is kept as text so that showStatus can add it to whatever it shows for
    // the selection.
    connect(canvas, &DesignerCanvas::cursorMoved, this, [this](const QPointF &mm) {
        m_cursorText = QStringLiteral("مکان نشانگر: %1 × %2 میلی‌متر")
                           .arg(QString::number(mm.x(), 'f', 1), QString::number(mm.y(), 'f', 1));
        showStatus();
    });
    connect(m_document.get(), &DesignerDocument::selectionChanged, this, &ReportDesignerWindow::showStatus);
    connect(m_document.get(), &DesignerDocument::changed, this, &ReportDesignerWindow::showStatus);
    connect(canvas, &DesignerCanvas::textEditRequested, this, &ReportDesignerWindow::editText);
    connect(canvas, &DesignerCanvas::zoomChanged, this, &ReportDesignerWindow::showZoom);
    // The panel's "..." button opens the text dialog only when the first selected object is a
    // Memo; otherwise it does nothing.
    connect(properties, &PropertyPanel::textEditRequested, this, [this] {
        const std::vector<TemplateNode *> nodes = m_document->selectedNodes();
        if (!nodes.empty() && ObjectRef(nodes.front()).kind() == ObjectKind::Memo)
            editText(nodes.front());
    });
    // The title changes when the document becomes clean or modified; the commands change with each
    // undo step and each change of selection.
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this, &ReportDesignerWindow::updateTitle);
    connect(m_document->undoStack(), &QUndoStack::indexChanged, this, &ReportDesignerWindow::updateActions);
    connect(m_document.get(), &DesignerDocument::selectionChanged, this, &ReportDesignerWindow::updateActions);
    // On later calls the new panel goes back to index 1 of the side layout and the new canvas
    // after the side panel, the places their predecessors had.
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"))) {
        qobject_cast<QVBoxLayout *>(splitter->widget(0)->layout())->insertWidget(1, properties);
        splitter->addWidget(canvas);
        splitter->setStretchFactor(1, 1);
    }
    objectActions->setDocument(m_document.get());
    // The script warning follows each document in turn.
    scriptWarningLbl->setVisible(m_document->document().hasScript());
    showStatus();
    // The list is rebuilt because it also shows the variables of the new template.
    fillFieldList();
    updateTitle();
    updateActions();
}

// Writes the status line: a usage hint when nothing is selected, the name, position and size in
// millimetres of a single selected object, or the count of several.
void ReportDesignerWindow::showStatus()
{
    const std::vector<TemplateNode *> nodes = m_document->selectedNodes();
    if (nodes.empty()) {
        // What a first-time user needs to know, while nothing is selected.
        statusLbl->setText(QStringLiteral("برای انتخاب روی شیء کلیک کنید یا دور چند شیء کادر بکشید؛ با کشیدن "
                                          "جابجا کنید (Alt: بدون چسبیدن به شبکه)، با دستگیره‌ها اندازه "
                                          "دهید، "
                                          "با "
                                          "جهت‌نماها کمی جابجا کنید (Shift: گام درشت)؛ دوبار کلیک روی "
                                          "متن "
                                          "برای "
                                          "ویرایش آن.") +
                           (m_cursorText.isEmpty() ? QString() : QStringLiteral("   ") + m_cursorText));
        return;
    }
    // The position comes from pageRectOf, measured on the page rather than within the band as the
    // property panel shows it; each value has one decimal.
    const QRectF r = pageRectOf(m_document->page(), nodes.front());
    const QString selection =
        nodes.size() == 1
            ? QStringLiteral("%1: از لبه کاغذ %2 × %3، اندازه %4 × %5 میلی‌متر")
                  .arg(nodes.front()->name(), QString::number(pxToMm(r.left()), 'f', 1),
                       QString::number(pxToMm(r.top()), 'f', 1), QString::number(pxToMm(r.width()), 'f', 1),
                       QString::number(pxToMm(r.height()), 'f', 1))
            : QStringLiteral("%1 شیء انتخاب شده").arg(nodes.size());
    // The cursor text is appended to the selection text.
    statusLbl->setText(selection + QStringLiteral("   ") + m_cursorText);
}

// Selects the ZoomSteps entry equal to `zoom`, e.g. 1.5 selects 150% and gives the last entry back
// its fit-to-width caption; any other factor, such as 1.5625, writes its rounded percent (156)
// into the last entry and selects it.
void ReportDesignerWindow::showZoom(double zoom)
{
    // A zoom between the steps (Ctrl+wheel, whole width) shows in the last entry.
    const int last = zoomBox->count() - 1;
    for (int i = 0; i < last; ++i) {
        if (qFuzzyCompare(zoomBox->itemData(i).toDouble(), zoom)) {
            zoomBox->setItemText(last, QStringLiteral("کل پهنا"));
            zoomBox->setCurrentIndex(i);
            return;
        }
    }
    zoomBox->setItemText(last, QStringLiteral("%1٪").arg(qRound(zoom * 100)));
    zoomBox->setCurrentIndex(last);
}

// Replaces the program's fields, with their captions and sample values, and rebuilds the list.
void ReportDesignerWindow::setFields(std::vector<DesignerField> fields)
{
    m_fields = std::move(fields);
    fillFieldList();
}

// Rebuilds the field list from the program's fields and then the template's own variables.
void ReportDesignerWindow::fillFieldList()
{
    // Returns early while the list does not exist yet.
    if (!fieldList)
        return;
    fieldList->clear();
    // Works on a copy, so template variables never enter m_fields and disappear from the list when
    // another document is loaded.
    std::vector<DesignerField> fields = m_fields;
    // Variables the template defines itself come after the program's.
    for (const TemplateVariable &variable : m_document->document().variables()) {
        // Names are compared without case, so a variable "Total" is not listed again when the
        // program already offers "total"; category entries are skipped too.
        const bool known = std::any_of(fields.begin(), fields.end(), [&](const DesignerField &field) {
            return field.name.compare(variable.name, Qt::CaseInsensitive) == 0;
        });
        if (!variable.isCategory && !known)
            fields.push_back({variable.name, QString(), QString()});
    }
    for (const DesignerField &field : fields) {
        // A field with a caption shows "caption  [name]", one without shows "[name]"; Qt::UserRole
        // holds the bare name that addField uses.
        auto *item =
            new QListWidgetItem(field.caption.isEmpty() ? QStringLiteral("[%1]").arg(field.name)
                                                        : QStringLiteral("%1  [%2]").arg(field.caption, field.name),
                                fieldList);
        item->setData(Qt::UserRole, field.name);
    }
}

// Loads the template at `path` and makes it the edited one; on failure the current document stays
// and `error`, when given, says why. It does not call maySaveAndLeave itself.
bool ReportDesignerWindow::openFile(const QString &path, QString *error)
{
    TemplateError problem;
    std::unique_ptr<TemplateDocument> document = TemplateDocument::readFile(path, &problem);
    if (!document) {
        if (error)
            *error = problem.describe();
        return false;
    }
    // A template with no report page is refused.
    if (document->reportPages().empty()) {
        if (error)
            *error = QStringLiteral("قالب هیچ برگه‌ای برای طراحی ندارد.");
        return false;
    }
    setDocument(std::move(document), path);
    return true;
}

// The restore command is enabled only when `path` is non-empty and the file exists at the time of
// this call.
void ReportDesignerWindow::setShippedTemplate(const QString &path)
{
    m_shippedPath = path;
    restoreShippedAct->setEnabled(!path.isEmpty() && QFileInfo::exists(path));
}

// Today's Shamsi date as year-month-day, with month and day padded to two digits (month 3 gives
// "03"); datedCopyPath uses it to name kept copies.
QString ReportDesignerWindow::copyDateText()
{
    const ShamsiYmd today = DateToShamsi(CurrentDate());
    return QStringLiteral("%1-%2-%3")
        .arg(today.year)
        .arg(today.month, 2, 10, QLatin1Char('0'))
        .arg(today.day, 2, 10, QLatin1Char('0'));
}

// The file the program prints the sheet with, and the sheet's name for the question in
// offerForPrinting.
void ReportDesignerWindow::setPrintingTemplate(const QString &path, const QString &sheet)
{
    m_printingPath = path;
    m_printingSheet = sheet;
}

// After a save to another file than the printing template, asks whether that sheet should print
// with the saved design from now on. Nothing happens when no printing template is set or the saved
// file is that same file, compared by absolute path.
void ReportDesignerWindow::offerForPrinting(const QString &savedPath)
{
    if (m_printingPath.isEmpty() ||
        QFileInfo(savedPath).absoluteFilePath() == QFileInfo(m_printingPath).absoluteFilePath())
        return;
    // The name under which the current printing template is kept, built from its path and today's
    // date.
    const QString kept = datedCopyPath(m_printingPath, copyDateText());
    // The dialog's default button is the second one, No, so Enter alone changes nothing.
    constexpr quint8 NoIsDefault = 2;
    const QString question = QStringLiteral("قالب در «%1» ذخیره شد، اما برنامه برگه‌های %2 را با «%3» چاپ "
                                            "می‌کند، "
                                            "نه با این فایل. از "
                                            "این پس برگه‌های %2 با همین طرح چاپ شوند؟ (قالب کنونی چاپ با نام "
                                            "«%4» "
                                            "نگه داشته می‌شود.)")
                                 .arg(QFileInfo(savedPath).fileName(), m_printingSheet,
                                      QFileInfo(m_printingPath).fileName(), QFileInfo(kept).fileName());
    // The result is compared with abYes + 1; anything else, closing the box included, leaves
    // things as they are.
    if (ShowAdMessage(question, amQuestion, AdYesNo, NoIsDefault) != abYes + 1)
        return;
    QString error;
    // useForPrinting writes the edited design at the printing path and keeps the previous file
    // under `kept`; on failure only the error is shown.
    if (!useForPrinting(m_document->document(), m_printingPath, kept, &error)) {
        ShowAdMessage(error, amError, AdOK, 1);
        return;
    }
    // From here on the document's path is the printing template, so a later save goes there.
    m_document->setPath(m_printingPath);
    updateTitle();
}

// Puts the shipped template back in place of the file being edited, keeping the current design
// under a dated name, then reopens the file. It needs both a document path and a shipped path.
void ReportDesignerWindow::restoreShipped()
{
    const QString path = m_document->path();
    if (path.isEmpty() || m_shippedPath.isEmpty())
        return;
    const QString kept = datedCopyPath(path, copyDateText());
    constexpr quint8 NoIsDefault = 2;
    if (ShowAdMessage(QStringLiteral("قالب اصلی برنامه جای این قالب را می‌گیرد و برگه‌ها از این پس "
                                     "با "
                                     "آن "
                                     "چاپ "
                                     "می‌شوند. طرح کنونی (با تغییرات ذخیره نشده) با نام «%1» کنار "
                                     "آن "
                                     "نگه "
                                     "داشته "
                                     "می‌شود. ادامه می‌دهید؟")
                          .arg(QFileInfo(kept).fileName()),
                      amQuestion, AdYesNo, NoIsDefault) != abYes + 1)
        return;
    QString error;
    // The design passed is the one in memory, so unsaved edits are part of the kept copy, as the
    // question says.
    if (!restoreShippedTemplate(m_document->document(), path, m_shippedPath, kept, &error)) {
        ShowAdMessage(error, amError, AdOK, 1);
        return;
    }
    // The window reloads the file to show the restored template; if that fails, the error names
    // the reason.
    if (!openFile(path, &error))
        ShowAdMessage(QStringLiteral("قالب اصلی برنامه خوانده نشد.") + QLatin1Char('\n') + error, amError, AdOK, 1);
}

// Starts a fresh template; with an empty `path` the first save asks for a file name.
void ReportDesignerWindow::newTemplate(const QString &path)
{
    setDocument(DesignerDocument::newTemplate(), path);
}

// The title names the file, or a new template when there is no path, and ends with " *" while
// there are unsaved changes.
void ReportDesignerWindow::updateTitle()
{
    const QString file =
        m_document->path().isEmpty() ? QStringLiteral("قالب تازه") : QFileInfo(m_document->path()).fileName();
    setWindowTitle(QStringLiteral("طراحی قالب چاپ - ") + file +
                   (m_document->isModified() ? QStringLiteral(" *") : QString()));
}

// Updates undo and redo with the current step's name, and enables commands by selection size: one
// or more objects for clipboard, delete and ordering, two or more for aligning and same size,
// three or more for distributing. Paste and select all are not touched.
void ReportDesignerWindow::updateActions()
{
    const size_t selected = m_document->selection().size();
    QUndoStack *undo = m_document->undoStack();
    undoAct->setEnabled(undo->canUndo());
    redoAct->setEnabled(undo->canRedo());
    // The step's name goes into the hint and the menu, never into the toolbar's buttons, so that they keep
    // their places as the name changes.
    undoAct->setToolTip(undo->canUndo() ? QStringLiteral("برگرداندن «%1» (Ctrl+Z)").arg(undo->undoText())
                                        : QStringLiteral("برگرداندن (Ctrl+Z)"));
    redoAct->setToolTip(undo->canRedo() ? QStringLiteral("انجام دوباره «%1» (Ctrl+Y)").arg(undo->redoText())
                                        : QStringLiteral("انجام دوباره (Ctrl+Y)"));
    undoMenuAct->setText(undo->canUndo() ? QStringLiteral("برگرداندن «%1»").arg(undo->undoText())
                                         : QStringLiteral("برگرداندن"));
    redoMenuAct->setText(undo->canRedo() ? QStringLiteral("انجام دوباره «%1»").arg(undo->redoText())
                                         : QStringLiteral("انجام دوباره"));
    undoMenuAct->setEnabled(undo->canUndo());
    redoMenuAct->setEnabled(undo->canRedo());
    for (QAction *action : {cutAct, copyAct, duplicateAct, deleteAct, bringToFrontAct, sendToBackAct})
        action->setEnabled(selected > 0);
    for (QAction *action : {alignLeftAct, alignRightAct, alignTopAct, alignBottomAct, alignHCenterAct, alignVCenterAct,
                            sameWidthAct, sameHeightAct})
        action->setEnabled(selected > 1);
    distributeHAct->setEnabled(selected > 2);
    distributeVAct->setEnabled(selected > 2);
    // Called here as well because every undo step can change the modified mark.
    updateTitle();
}

// Saves to the current path, or asks for one through saveAs when there is none; returns whether
// the template was written.
bool ReportDesignerWindow::save()
{
    if (m_document->path().isEmpty())
        return saveAs();
    QString error;
    bool saved = false;
    {
        // The busy cursor lasts only for the write, so it is gone before any error box appears.
        BusyCursor busy;
        saved = m_document->save(m_document->path(), &error);
    }
    if (!saved) {
        ShowAdMessage(error, amError, AdOK, 1);
        return false;
    }
    updateTitle();
    return true;
}

// Asks for a file, appending ".fr3" when the name has no suffix ("invoice" becomes "invoice.fr3",
// "a.txt" stays as is), saves there and then offers the file for printing. Returns false when the
// dialog is cancelled or the write fails.
bool ReportDesignerWindow::saveAs()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("ذخیره قالب با نام"), m_document->path(),
                                                QStringLiteral("قالب گزارش (*.fr3)"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    QString error;
    if (!m_document->save(path, &error)) {
        ShowAdMessage(error, amError, AdOK, 1);
        return false;
    }
    updateTitle();
    offerForPrinting(path);
    return true;
}

// Lays the template out with each program field's sample value as a literal and shows the result;
// template variables missing from m_fields get no value here.
void ReportDesignerWindow::preview()
{
    LaidOutReport report;
    {
        BusyCursor busy;
        ReportLayouter layouter(m_document->document());
        for (const DesignerField &field : m_fields)
            layouter.values().setLiteral(field.name, field.sample);
        // The busy cursor covers only the layout, not the preview dialog.
        report = layouter.layout();
    }
    // The dialog gets the file name without its last suffix, e.g. "sales.v2.fr3" gives "sales.v2",
    // and an empty name for a template never saved.
    ReportPreviewDialog dialog(report, QFileInfo(m_document->path()).completeBaseName(), this);
    dialog.exec();
}

// Applies the chosen paper, orientation and margins as one undo step, optionally scaling bands and
// objects to the new printable area.
void ReportDesignerWindow::pageSetup()
{
    const PageRef page = m_document->page();
    PageSetupDialog dialog(page, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PageSetupChoice chosen = dialog.choice();
    const QSizeF before = printableSize(page);
    // Landscape swaps the portrait size: 210 × 297 mm becomes 297 × 210.
    const QSizeF paper = chosen.landscape ? chosen.portraitMm.transposed() : chosen.portraitMm;
    // The new printable area in pixels; e.g. 297 × 210 mm with 10 mm on each side leaves 277 × 190
    // mm.
    const QSizeF after(mmToPx(paper.width() - chosen.marginsMm.left() - chosen.marginsMm.right()),
                       mmToPx(paper.height() - chosen.marginsMm.top() - chosen.marginsMm.bottom()));
    bool scale = false;
    // The question is asked only when the page has objects and a side changes by more than half a
    // pixel; a change of paper code alone never asks.
    if (!pageObjects(page).empty() &&
        (std::abs(after.width() - before.width()) > 0.5 || std::abs(after.height() - before.height()) > 0.5)) {
        const int answer =
            ShowAdMessage(QStringLiteral("جای چاپ برگه تغییر می‌کند. نوارها و شیءها به اندازه جای تازه بزرگ یا "
                                         "کوچک "
                                         "و جابجا "
                                         "شوند؟ (اندازه قلم‌ها تغییر نمی‌کند.)"),
                          amQuestion, AdYesNo | AdBtn(abCancel), 1);
        // Cancel, or closing the box, drops the whole change; Yes scales, No keeps positions and
        // sizes.
        if (answer != abYes + 1 && answer != abNo + 1)
            return;
        scale = answer == abYes + 1;
    }
    // The page and each band always go into the step; objects are added only when scaleLayout will
    // move and resize them.
    std::vector<int> ids{page.node()->id()};
    for (TemplateNode *band : page.bands())
        ids.push_back(band->id());
    if (scale) {
        for (TemplateNode *object : pageObjects(page))
            ids.push_back(object->id());
    }
    m_document->editAttributes(QStringLiteral("تنظیم صفحه"), ids, [&] {
        setPageSetup(page, chosen.code, chosen.portraitMm, chosen.landscape, chosen.marginsMm);
        if (scale)
            scaleLayout(page, before, after);
    });
}

// Where a new or pasted object goes: the parent of the first selected node, else the band
// DesignerObjectActions holds, else the page's first band, else the page itself.
TemplateNode *ReportDesignerWindow::insertionParent() const
{
    const std::vector<TemplateNode *> selected = m_document->selectedNodes();
    if (!selected.empty() && selected.front()->parent())
        return selected.front()->parent();
    if (TemplateNode *band = objectActions->bandInHand())
        return band;
    const std::vector<TemplateNode *> bands = m_document->page().bands();
    return bands.empty() ? m_document->page().node() : bands.front();
}

// Returns a rectangle of `sizeMm`, in pixels relative to the parent chosen by insertionParent.
QRectF ReportDesignerWindow::insertionRect(const QSizeF &sizeMm)
{
    // New objects come in at the reading side of the band (the right, on these right-to-left sheets), each
    // a little lower and further in, so none hides another.
    const double step = 3.0 * (m_insertCount++ % 8);
    const PageRef page = m_document->page();
    TemplateNode *parent = insertionParent();
    const QSizeF paper = page.paperSizeMm();
    const QMarginsF margins = page.marginsMm();
    // The room is the band's width when the parent is a band, otherwise the paper's width less
    // both margins.
    const double room = BandRef::kindOf(parent->className()) != BandKind::NotABand
                            ? bandRectOf(page, parent).width()
                            : mmToPx(paper.width() - margins.left() - margins.right());
    const double width = mmToPx(sizeMm.width());
    // x is kept at 0 or more; e.g. the first 40 mm memo in a 190 mm band lands at x = 190 − 40 − 5
    // = 145 mm, y = 2 mm.
    return QRectF(std::max(0.0, room - width - mmToPx(5 + step)), mmToPx(2 + step), width, mmToPx(sizeMm.height()));
}

// Inserts `node` under insertionParent as one undo step named `text`, then gives the canvas the
// keyboard focus.
void ReportDesignerWindow::insertObject(const QString &text, std::unique_ptr<TemplateNode> node)
{
    std::vector<std::pair<int, std::unique_ptr<TemplateNode>>> nodes;
    nodes.emplace_back(insertionParent()->id(), std::move(node));
    m_document->insertNodes(text, std::move(nodes));
    canvas->setFocus();
}

void ReportDesignerWindow::addText()
{
    // A 40 × 8 mm memo with the next free "Memo" name.
    insertObject(QStringLiteral("افزودن متن"), newMemo(m_document->freeName(QStringLiteral("Memo")),
                                                       insertionRect(QSizeF(40, 8)), QStringLiteral("متن")));
}

void ReportDesignerWindow::addField(const QString &name)
{
    // A 50 × 8 mm memo whose text is the field in brackets, e.g. "[Total]" for the field Total.
    insertObject(QStringLiteral("افزودن فیلد"),
                 newMemo(m_document->freeName(QStringLiteral("Memo")), insertionRect(QSizeF(50, 8)),
                         QStringLiteral("[%1]").arg(name)));
}

// Lets the user pick an image file and inserts it; a cancelled dialog does nothing, an unreadable
// file shows the reader's error.
void ReportDesignerWindow::addPicture()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("انتخاب تصویر"), QString(),
                                                      QStringLiteral("تصویر (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Applies the orientation the file records, so the image is placed upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowAdMessage(QStringLiteral("تصویر خوانده نشد.") + QLatin1Char('\n') + reader.errorString(), amError, AdOK, 1);
        return;
    }
    addPictureImage(image);
}

// Inserts `image` scaled so its longer side is 40 mm.
void ReportDesignerWindow::addPictureImage(const QImage &image)
{
    // 40 mm on its longer side, in the picture's proportions.
    const double longer = std::max(image.width(), image.height());
    // e.g. 800 × 600 pixels gives 40 × 30 mm, 300 × 600 gives 20 × 40 mm.
    const QSizeF size(40 * image.width() / longer, 40 * image.height() / longer);
    insertObject(QStringLiteral("افزودن تصویر"),
                 newPicture(m_document->freeName(QStringLiteral("Picture")), insertionRect(size), image));
}

void ReportDesignerWindow::addLine()
{
    insertObject(QStringLiteral("افزودن خط"),
                 newLine(m_document->freeName(QStringLiteral("Line")), insertionRect(QSizeF(50, 0))));
}

void ReportDesignerWindow::addRectangle()
{
    // Rectangles and ellipses share the "Shape" name series and the 30 × 20 mm size, differing
    // only in ShapeKind.
    insertObject(QStringLiteral("افزودن مستطیل"), newShape(m_document->freeName(QStringLiteral("Shape")),
                                                           insertionRect(QSizeF(30, 20)), ShapeKind::Rectangle));
}

void ReportDesignerWindow::addEllipse()
{
    insertObject(QStringLiteral("افزودن بیضی"), newShape(m_document->freeName(QStringLiteral("Shape")),
                                                         insertionRect(QSizeF(30, 20)), ShapeKind::Ellipse));
}

// Edits the text of `memo` in a dialog of several lines; OK stores it as one undo step, Cancel
// changes nothing.
void ReportDesignerWindow::editText(TemplateNode *memo)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("textDialog"));
    dialog.setWindowTitle(QStringLiteral("ویرایش متن"));
    auto *edit = new QPlainTextEdit(&dialog);
    edit->setObjectName(QStringLiteral("textBox"));
    // The stored CR LF pairs become plain line breaks for the editor.
    edit->setPlainText(MemoRef(memo).text().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QDialogButtonBox *buttons = OkCancelButtons(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("فیلدها را به شکل [name] بنویسید."), &dialog));
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The format separates lines with CR LF.
    const QString text = edit->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    m_document->editAttributes(QStringLiteral("تغییر متن"), {memo->id()}, [&] { MemoRef(memo).setText(text); });
}

void ReportDesignerWindow::editGuides()
{
    // The dialog starts from the page's guides; on OK replaceGuides writes the whole new list into
    // the document.
    GuidesDialog dialog(guidesOf(m_document->page()), this);
    if (dialog.exec() == QDialog::Accepted)
        replaceGuides(*m_document, dialog.guides());
}

// Runs `how` on the page rectangles of the selected objects and writes the results back as one
// undo step named `text`.
void ReportDesignerWindow::arrange(const QString &text, const ArrangeFunction &how)
{
    const PageRef page = m_document->page();
    const std::vector<TemplateNode *> nodes = m_document->selectedNodes();
    std::vector<QRectF> rects;
    // Stays -1 when the document's anchor is not among the selected nodes.
    int anchor = -1;
    for (TemplateNode *node : nodes) {
        if (node->id() == m_document->anchor())
            anchor = int(rects.size());
        rects.push_back(pageRectOf(page, node));
    }
    // `how` returns one rectangle per input, in the same order, so arranged[i] belongs to
    // nodes[i].
    const std::vector<QRectF> arranged = how(rects, anchor);
    constexpr quint8 NoIsDefault = 2;
    // The warning comes only when the objects were all on the paper before and some would not be
    // after; No is the default answer.
    if (onPaper(page, rects) && !onPaper(page, arranged) &&
        ShowAdMessage(QStringLiteral("با این کار بخشی از شیءها بیرون از کاغذ می‌رود و چاپ نمی‌شود. "
                                     "ادامه "
                                     "می‌دهید؟"),
                      amWarning, AdYesNo, NoIsDefault) != abYes + 1)
        return;
    // The step covers the whole selection, locked objects included.
    m_document->editAttributes(text, m_document->selection(), [&] {
        for (size_t i = 0; i < nodes.size(); ++i) {
            // A locked object keeps its place and size; the others align to it as well.
            if (!isLocked(nodes[i]))
                ObjectRef(nodes[i]).setRect(arranged[i].translated(-originOf(page, nodes[i])));
        }
    });
}

// The selected nodes in the designer's clipboard format, with positions taken from the current
// page.
QByteArray ReportDesignerWindow::selectionData() const
{
    return clipboardData(m_document->page(), m_document->selectedNodes());
}

// Puts the selection on the clipboard twice: in the designer's own format for paste, and as the
// texts of its memos, one per line, for other programs. An empty selection leaves the clipboard as
// it was.
void ReportDesignerWindow::copy()
{
    const std::vector<TemplateNode *> nodes = m_document->selectedNodes();
    if (nodes.empty())
        return;
    QStringList texts;
    for (TemplateNode *node : nodes) {
        if (ObjectRef(node).kind() == ObjectKind::Memo)
            texts << MemoRef(node).text();
    }
    auto *mime = new QMimeData;
    mime->setData(DesignerClipboardMime, selectionData());
    mime->setText(texts.join(QStringLiteral("\n")));
    // The clipboard takes ownership of the QMimeData.
    QApplication::clipboard()->setMimeData(mime);
}

void ReportDesignerWindow::cut()
{
    // Copying first puts every selected object on the clipboard; removeSelection then deletes only
    // those not locked.
    copy();
    removeSelection(QStringLiteral("برش"));
}

// Pastes the designer's format only, e.g. plain text on the clipboard does nothing; objects come
// in 5 mm right and down, under insertionParent.
void ReportDesignerWindow::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(DesignerClipboardMime))
        return;
    pasteNodes(mime->data(DesignerClipboardMime), QPointF(mmToPx(5), mmToPx(5)));
}

// Duplicates through the same paste path without touching the clipboard.
void ReportDesignerWindow::duplicate()
{
    if (!m_document->selection().empty())
        pasteNodes(selectionData(), QPointF(mmToPx(5), mmToPx(5)));
}

void ReportDesignerWindow::pasteNodes(const QByteArray &data, const QPointF &offset)
{
    // One undo step; the data carries the objects, the offset moves them and the id names the new
    // parent.
    m_document->pasteObjects(QStringLiteral("چسباندن"), data, offset, insertionParent()->id());
}

void ReportDesignerWindow::deleteSelection()
{
    removeSelection(QStringLiteral("حذف"));
}

// Removes the selected objects that deletableOf allows, as one undo step named `text`; when some
// are locked, the user is told and the rest are still removed.
void ReportDesignerWindow::removeSelection(const QString &text)
{
    const std::vector<int> ids = deletableOf(*m_document, m_document->selection());
    if (ids.size() < m_document->selection().size())
        ShowAdInfo(QStringLiteral(
            "شیءهای قفل شده حذف نمی‌شوند؛ نخست قفل آن‌ها را باز کنید "
            "(Ctrl+L)."));
    m_document->removeNodes(text, ids);
}

// Returns whether the window may close: true with no unsaved changes or on No, the result of
// save() on Yes (false when the save fails or its dialog is cancelled), false on Cancel or when
// the box is closed.
bool ReportDesignerWindow::maySaveAndLeave()
{
    if (!m_document->isModified())
        return true;
    // Cancel is the default: an Enter pressed without reading neither writes over the template nor
    // throws the changes away.
    constexpr quint8 CancelIsDefault = 3;
    const int answer = ShowAdMessage(QStringLiteral("تغییرات قالب ذخیره نشده است. ذخیره شود؟"), amQuestion,
                                     AdYesNo | AdBtn(abCancel), CancelIsDefault);
    if (answer == abYes + 1)
        return save();
    return answer == abNo + 1;
}

void ReportDesignerWindow::reject()
{
    // The window stays open unless maySaveAndLeave agrees.
    if (maySaveAndLeave())
        QDialog::reject();
}

void ReportDesignerWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc ends a drag (the canvas takes it then) or clears the selection; it never closes the designer.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Clears the selection; Esc with Shift, Ctrl or another modifier still goes to QDialog.
        m_document->setSelection({});
        event->accept();
        return;
    }
    // Other keys keep QDialog's handling.
    QDialog::keyPressEvent(event);
}

void ReportDesignerWindow::closeEvent(QCloseEvent *event)
{
    // The close box leaves the way the close command does (QDialog's own closeEvent would reject again
    // and ask a second time).
    event->ignore();
    // reject() asks about unsaved changes and closes the window only when allowed.
    reject();
}
