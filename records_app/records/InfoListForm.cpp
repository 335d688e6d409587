/*
 * Lists the three record kinds (colour visits, technical inspections, injector jobs) on three
 * tabs. Each tab is a ListTab from buildTab: its own RecordListModel with sort, order, row limit
 * and quick search controls, one or two grids on the same rows, memos for the long texts and a
 * line that offers a re-read. Models read off the window's thread and report back through signals.
 * A repeating timer asks each model whether its rows changed elsewhere. After short pauses the
 * current row's picture and the car's record counts are read on BackgroundReaders. Buttons open
 * the insert, edit, search and car file windows modally and read the tab again afterwards. Errors
 * of one user action are reported once through run and reportLoadFailure.
 */
#include "records_app/records/InfoListForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/ui/PictureBox.h"
#include "foundation/ui/BusyCursor.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/querymodel.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/BackgroundReader.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/records/ColourCellDelegate.h"
#include "records_app/records/DeleteInfo.h"
#include "records_app/records/EntryWindowParts.h"
#include "records_app/core/CarFile.h"
#include "records_app/records/CarFileForm.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/InjectorInsertForm.h"
#include "records_app/records/TechnicalEditForm.h"
#include "records_app/records/TechnicalInsertForm.h"
#include "records_app/records/InfoListSearchForm.h"
#include "records_app/records/InjectorListSearchForm.h"
#include "records_app/records/TechnicalListSearchForm.h"

TInfoListFrm *InfoListFrm = nullptr;

namespace
{

// The names the design gives one tab's controls.
struct TabNames {
    QString sortList, orderList, rowLimitBox, grid, statusGrid, countLabel;
    QString editButton, deleteButton, newButton, searchButton, closeButton;
    QString newCaption;
};

// The line above a tab's grid that offers to read the tab again; hidden until a change is noticed.
void newChangeLine(QWidget *parent, TInfoListFrm::ListTab &tab, const QString &prefix)
{
    auto *line = new QFrame(parent);
    line->setObjectName(prefix + QStringLiteral("ChangeLine"));
    line->setFrameShape(QFrame::StyledPanel);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    palette.setColor(QPalette::WindowText, Qt::black);
    line->setPalette(palette);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(6, 2, 6, 2);
    auto *text = new QLabel(QStringLiteral("اطلاعات این فهرست در ایستگاه دیگری تغییر کرده است."), line);
    text->setMinimumWidth(text->sizeHint().width()); // whole on a 1366-wide screen, also while hidden
    text->resize(text->sizeHint());
    layout->addWidget(text);
    layout->addStretch();
    tab.changeRefreshButton = new QPushButton(QStringLiteral("بروزرسانی"), line);
    tab.changeRefreshButton->setObjectName(prefix + QStringLiteral("ChangeRefreshBtn"));
    // Enter in the dialog never presses this button.
    tab.changeRefreshButton->setAutoDefault(false);
    layout->addWidget(tab.changeRefreshButton);
    line->hide();
    tab.changeLine = line;
}

QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QComboBox *newList(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    for (int i = 0; i < items.size(); ++i)
        list->addItem(items.at(i), i);
    list->setCurrentIndex(0);
    return list;
}

QSpinBox *newRowLimitBox(QWidget *parent, const QString &name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setToolTip(QStringLiteral("محدودیت تعداد نمایش"));
    box->setRange(MinRowLimit, MaxRowLimit);
    box->setSingleStep(RowLimitStep);
    box->setValue(DefaultRowLimit);
    // A typed value outside the range is brought to its nearest end when the box loses the focus.
    box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Digits as the server reads them, so that the typed text is the number used.
    box->setLocale(QLocale::c());
    // Five characters in the box's own line edit.
    if (auto *edit = box->findChild<QLineEdit *>())
        edit->setMaxLength(5);
    return box;
}

QTableView *newGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A title keeps its width when its column's row is selected (no bold highlight).
    grid->horizontalHeader()->setHighlightSections(false);
    // Tab leaves the grid; the arrows move in it.
    grid->setTabKeyNavigation(false);
    // The row height the status grid's fixed height is built from.
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

QPlainTextEdit *newMemo(QWidget *parent, const QString &name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

void showStatusEditWindow(TStatusEditForm *window, qint64 id)
{
    // The id has to be set before exec, since the window reads it when shown.
    window->SetID(id);
    window->exec();
}

bool Confirmed(const QString &question)
{
    // Any answer but yes counts as no.
    return ShowAdMessage(question, amWarning, AdYesNo, 1) == abYes + 1;
}

void ShowError(const AppError &error)
{
    ShowErrorReport(ErrorKindOf(error), error.message());
}
} // namespace

TInfoListFrm::TInfoListFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("InfoListFrm"), QStringLiteral("لیست اطلاعات"), WindowFrame::Dialog);
    // Opens at its design size; it can be resized and maximised, the grids and the picture growing.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // A resizable, maximisable dialog with a size grip.
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setSizeGripEnabled(true);
    resize(1155, 483);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = buildTab(info, ColourKind(), QStringLiteral("info"));
    TabSheet2 = buildTab(tech, TechnicalKind(), QStringLiteral("tech"));
    TabSheet3 = buildTab(inj, InjectorKind(), QStringLiteral("inj"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    // Tabs are added as info, tech, inj; currentTab and FormShow map the tab index 0, 1 and 2 to
    // these in the same order.
    PageControl1->addTab(TabSheet1, QStringLiteral("تشخیص رنگ"));
    PageControl1->addTab(TabSheet2, QStringLiteral("تشخیص فنی"));
    PageControl1->addTab(TabSheet3, QStringLiteral("تنظیم انژکتور"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);

    colourCells = new ColourCellDelegate(this);
    // Only the colour tab's colour-change column is drawn by the delegate.
    info.grid->setItemDelegateForColumn(info.model->ColumnOf(ListColumn::ColourChange), colourCells);

    connect(info.newButton, &QPushButton::clicked, this, &TInfoListFrm::Button1Click);
    connect(info.editButton, &QPushButton::clicked, this, &TInfoListFrm::Button4Click);
    for (ListTab *tab : {&info, &tech, &inj})
        connect(tab->printButton, &QPushButton::clicked, this, [this, tab] { printRecord(*tab); });
    // The colour tab deletes through DeleteInfo, which also gets the picture row and chassis; the
    // other two go through deleteRecord.
    connect(info.deleteButton, &QPushButton::clicked, this, &TInfoListFrm::Button5Click);
    connect(info.searchButton, &QPushButton::clicked, this, &TInfoListFrm::Button14Click);
    connect(tech.newButton, &QPushButton::clicked, this, &TInfoListFrm::Button8Click);
    connect(tech.editButton, &QPushButton::clicked, this, &TInfoListFrm::Button3Click);
    connect(tech.deleteButton, &QPushButton::clicked, this, &TInfoListFrm::Button2Click);
    connect(tech.searchButton, &QPushButton::clicked, this, &TInfoListFrm::Button7Click);
    connect(inj.newButton, &QPushButton::clicked, this, &TInfoListFrm::Button13Click);
    connect(inj.editButton, &QPushButton::clicked, this, &TInfoListFrm::Button10Click);
    connect(inj.deleteButton, &QPushButton::clicked, this, &TInfoListFrm::Button9Click);
    connect(inj.searchButton, &QPushButton::clicked, this, &TInfoListFrm::Button12Click);
    for (const ListTab *tab : {&info, &tech, &inj})
        connect(tab->closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Esc closes the window from whichever tab is shown.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::close);
    connectKeys();

    // Repeats every ChangeCheckMs; it runs only while the window is shown (started in showEvent,
    // stopped in hideEvent).
    m_changeTimer.setInterval(ChangeCheckMs);
    connect(&m_changeTimer, &QTimer::timeout, this, &TInfoListFrm::checkForChanges);

    // The picture follows the row the cursor rests on: moving through the list never waits for it.
    m_pictureTimer.setSingleShot(true);
    m_pictureTimer.setInterval(PictureDelayMs);
    connect(&m_pictureTimer, &QTimer::timeout, this, &TInfoListFrm::loadCurrentPicture);
    m_carCountTimer.setSingleShot(true);
    m_carCountTimer.setInterval(CarCountDelayMs);
    connect(&m_carCountTimer, &QTimer::timeout, this, &TInfoListFrm::countCurrentCar);
    // Switching tabs restarts the count pause, so the label follows the shown tab's row.
    connect(PageControl1, &QTabWidget::currentChanged, &m_carCountTimer, qOverload<>(&QTimer::start));
    // Pictures and counts of the current row are read on threads of their own: the window never waits
    // for the server.
    m_pictureReader = new BackgroundReader(info.model->Query()->ConnectionName(), this);
    // With two readers, a row change can cancel a pending picture read without touching a count
    // read.
    m_carCountReader = new BackgroundReader(info.model->Query()->ConnectionName(), this);
    // The picture of the row left behind goes at once; a row of 0 or less (rows count from 1)
    // starts no read.
    connect(info.model->Query(), &DbQuery::currentRowChanged, this, [this](int recNo) {
        Image1->clearPicture();
        m_pictureReader->Cancel();
        if (recNo > 0)
            m_pictureTimer.start();
        else
            m_pictureTimer.stop();
    });
}

QWidget *TInfoListFrm::buildTab(ListTab &tab, const RecordKind &kind, const QString &prefix)
{
    // A kind with a picture builds the colour tab; the Condition status scale builds the technical
    // tab; any other kind builds the injector tab.
    const bool colour = kind.hasPicture;
    const bool technical = kind.statusScale == StatusScale::Condition;
    TabNames names;
    if (colour)
        names = {QStringLiteral("sortTypeComBox"),
                 QStringLiteral("orderTypesComBox"),
                 QStringLiteral("sqlLimitSpnEdt"),
                 QStringLiteral("listDBGrid"),
                 QString(),
                 QStringLiteral("numrowsLbl"),
                 QStringLiteral("Button4"),
                 QStringLiteral("Button5"),
                 QStringLiteral("Button1"),
                 QStringLiteral("Button14"),
                 QStringLiteral("closeBtn"),
                 QStringLiteral("ثبت تشخیص رنگ جدید")};
    else if (technical)
        names = {QStringLiteral("techSortTypeComBox"),
                 QStringLiteral("techOrderTypesComBox"),
                 QStringLiteral("TechSqlLimitSpnEdt"),
                 QStringLiteral("techlistDBGrid"),
                 QStringLiteral("DBGrid2"),
                 QStringLiteral("technumrowsLbl"),
                 QStringLiteral("Button3"),
                 QStringLiteral("Button2"),
                 QStringLiteral("Button8"),
                 QStringLiteral("Button7"),
                 QStringLiteral("Button6"),
                 QStringLiteral("ثبت تشخیص فنی جدید")};
    else
        names = {QStringLiteral("injSortTypeComBox"), QStringLiteral("injOrderTypesComBox"),
                 QStringLiteral("injSqlLimitSpnEdt"), QStringLiteral("injlistDBGrid"),
                 QStringLiteral("DBGrid3"),           QStringLiteral("injnumrowsLbl"),
                 QStringLiteral("Button10"),          QStringLiteral("Button9"),
                 QStringLiteral("Button13"),          QStringLiteral("Button12"),
                 QStringLiteral("Button11"),          QStringLiteral("ثبت تنظیم انژکتور جدید")};

    // The page has no parent until addTab in the constructor takes it.
    auto *page = new QWidget;
    tab.model = new RecordListModel(kind, ListLayout::Lists, this);
    tab.sortList = newList(page, names.sortList, kind.sortCaptions);
    tab.orderList = newList(page, names.orderList, SortOrderCaptions());
    tab.rowLimitBox = newRowLimitBox(page, names.rowLimitBox);
    tab.grid = newGrid(page, names.grid);
    tab.countLabel = new QLabel(QStringLiteral("0"), page);
    tab.countLabel->setObjectName(names.countLabel);
    tab.editButton = newButton(page, names.editButton, QStringLiteral("ویرایش"));
    tab.printButton = newButton(page, prefix + QStringLiteral("PrintBtn"), QStringLiteral("چاپ"));
    tab.printButton->setToolTip(QStringLiteral(
        "چاپ پرونده همان‌گونه که ذخیره شده است، بدون ذخیره دوباره"));
    tab.deleteButton = newButton(page, names.deleteButton, QStringLiteral("حذف"));
    tab.newButton = newButton(page, names.newButton, names.newCaption);
    tab.searchButton = newButton(page, names.searchButton, QStringLiteral("جستجو"));
    tab.closeButton = newButton(page, names.closeButton, QStringLiteral("بسته"));
    tab.carFileButton = newButton(page, prefix + QStringLiteral("CarFileBtn"), QStringLiteral("پرونده خودرو"));
    tab.carCountLabel = new QLabel(page);
    tab.quickSearchBox = new QLineEdit(page);
    tab.quickSearchBox->setObjectName(prefix + QStringLiteral("QuickSearchEdt"));
    tab.quickSearchBox->setPlaceholderText(QStringLiteral("نام مالک، تلفن، پلاک یا شماره شاسی"));
    tab.quickSearchBox->setToolTip(
        QStringLiteral("Esc متن را پاک می‌کند، Enter به فهرست می‌رود"));
    tab.quickSearchTimer = new QTimer(this);
    connectQuickSearch(tab);
    tab.carCountLabel->setObjectName(prefix + QStringLiteral("CarCountLbl"));
    // The lambdas capture tab by reference; tab is a member of this window, so the reference lives
    // as long as the window.
    connect(tab.carFileButton, &QPushButton::clicked, this, [this, &tab] { openCarFile(tab); });
    auto *carFileAction = new QAction(QStringLiteral("پرونده خودرو"), tab.grid);
    connect(carFileAction, &QAction::triggered, this, [this, &tab] { openCarFile(tab); });
    tab.grid->addAction(carFileAction);
    tab.grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    tab.memos << newMemo(page, colour ? QStringLiteral("descDBMemo") : prefix + QStringLiteral("DescDBMemo"));
    if (colour)
        tab.memos.prepend(newMemo(page, QStringLiteral("colorInspectionDBMemo")));
    // Only the technical and injector tabs have a status grid.
    if (!names.statusGrid.isEmpty()) {
        tab.statusGrid = newGrid(page, names.statusGrid);
        // Its titles and one row, with room for the scroll bar.
        tab.statusGrid->setFixedHeight(tab.statusGrid->horizontalHeader()->sizeHint().height() +
                                       tab.statusGrid->verticalHeader()->defaultSectionSize() +
                                       tab.statusGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                       2 * tab.statusGrid->frameWidth() + 2);
    }
    bindGrids(tab);
    connect(tab.model->Query(), &DbQuery::currentRowChanged, this, [this, &tab] { showLongTexts(tab); });
    // Every tab's row change restarts the shared count timer; countCurrentCar then counts for the
    // tab shown.
    connect(tab.model->Query(), &DbQuery::currentRowChanged, &m_carCountTimer, qOverload<>(&QTimer::start));
    connect(tab.model, &RecordListModel::countChanged, tab.countLabel,
            [&tab](qint64 count) { tab.countLabel->setText(QString::number(count)); });
    // While the count is read the page is already shown; the number follows.
    connect(tab.model, &RecordListModel::countStarted, tab.countLabel,
            [&tab] { tab.countLabel->setText(QStringLiteral("…")); });
    connect(tab.model, &RecordListModel::loadFailed, this, &TInfoListFrm::reportLoadFailure);
    newChangeLine(page, tab, prefix);
    // The tab's own read shows what is stored: the line goes until the next check finds a change.
    connect(tab.model, &RecordListModel::pageShown, tab.changeLine, &QWidget::hide);
    // A change noticed while the window is hidden, or while one of its modal windows is above it,
    // shows no line.
    connect(tab.model, &RecordListModel::changedElsewhere, this, [this, &tab] {
        if (isVisible() && !otherWindowAbove())
            tab.changeLine->show();
    });
    connect(tab.changeRefreshButton, &QPushButton::clicked, this, [this, &tab] {
        // The refresh reads the page with its count, and that read hides the line again through
        // pageShown.
        showPage(tab, true);
        tab.grid->setFocus();
    });
    connectViewControls(tab);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("مرتب سازی بر اساس:"), page));
    top->addWidget(tab.sortList);
    top->addWidget(new QLabel(QStringLiteral("ترتیب:"), page));
    top->addWidget(tab.orderList);
    top->addWidget(new QLabel(QStringLiteral("محدودیت نمایش:"), page));
    top->addWidget(tab.rowLimitBox);
    top->addStretch();
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("تعداد کل:"), page));
    count->addWidget(tab.countLabel);
    count->addStretch();
    count->addWidget(tab.carCountLabel);
    count->addWidget(tab.carFileButton);
    count->addWidget(tab.editButton);
    count->addWidget(tab.printButton);
    count->addWidget(tab.deleteButton);
    auto *memos = new QHBoxLayout;
    for (QPlainTextEdit *memo : std::as_const(tab.memos))
        memos->addWidget(memo);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(tab.closeButton);
    bottom->addWidget(tab.newButton);
    bottom->addWidget(tab.searchButton);
    bottom->addStretch();

    auto *quick = new QHBoxLayout;
    quick->addWidget(new QLabel(QStringLiteral("جستجوی سریع:"), page));
    quick->addWidget(tab.quickSearchBox, 1);
    auto *list = new QVBoxLayout;
    list->addLayout(top);
    list->addLayout(quick);
    list->addWidget(tab.changeLine);
    list->addWidget(tab.grid, 1);
    if (tab.statusGrid)
        list->addWidget(tab.statusGrid);
    list->addLayout(count);
    list->addLayout(memos);
    list->addLayout(bottom);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(list, 1);
    if (colour) {
        Image1 = new TPictureBox(page);
        Image1->setObjectName(QStringLiteral("Image1"));
        // The picture grows with the window, keeping its proportions.
        Image1->setProportional(true);
        Image1->setMinimumSize(273, 379);
        Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pageLayout->addWidget(Image1, 0);
    }
    for (QPlainTextEdit *memo : std::as_const(tab.memos))
        memo->setMaximumHeight(90);
    // Tab moves through the controls in this order; a hidden change button is skipped.
    SetTabOrder({tab.sortList, tab.orderList, tab.rowLimitBox, tab.quickSearchBox, tab.changeRefreshButton, tab.grid,
                 tab.carFileButton, tab.editButton, tab.printButton, tab.deleteButton, tab.closeButton, tab.newButton,
                 tab.searchButton});
    return page;
}

void TInfoListFrm::connectKeys()
{
    // Ctrl+Tab and Ctrl+PgDn show the next tab, Ctrl+Shift+Tab and Ctrl+PgUp the one before, round.
    const auto step = [this](int by) {
        const int count = PageControl1->count();
        // Wraps round: with 3 tabs, one step back from index 0 gives (0 - 1 + 3) % 3 = 2.
        PageControl1->setCurrentIndex((PageControl1->currentIndex() + by + count) % count);
        currentTab().grid->setFocus();
    };
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(1); });
    // Ctrl+Shift+Tab can arrive as Backtab or as Tab with Shift, so both are bound.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [step] { step(-1); });
    // F5 reads the shown tab again.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, [this] {
        showPage(currentTab(), true);
        currentTab().grid->setFocus();
    });
    // Enter or a double-click on a row opens its edit window.
    for (ListTab *tab : {&info, &tech, &inj}) {
        QPushButton *edit = tab->editButton;
        for (QTableView *grid : {tab->grid, tab->statusGrid}) {
            // The colour tab has no status grid.
            if (!grid)
                continue;
            connect(grid, &QAbstractItemView::doubleClicked, edit, [edit] { edit->click(); });
            // The filter turns Enter in a grid into the edit button and Shift+Enter into the car
            // file button.
            grid->installEventFilter(this);
        }
    }
}

void TInfoListFrm::connectQuickSearch(ListTab &tab)
{
    tab.quickSearchTimer->setSingleShot(true);
    tab.quickSearchTimer->setInterval(QuickSearchPauseMs);
    // Every key starts the pause again: quick typing runs one search, after the last key.
    connect(tab.quickSearchBox, &QLineEdit::textEdited, tab.quickSearchTimer, qOverload<>(&QTimer::start));
    connect(tab.quickSearchTimer, &QTimer::timeout, this, [this, &tab] { quickSearch(tab); });
    // The filter handles Esc and Enter in the box (quickSearchKey).
    tab.quickSearchBox->installEventFilter(this);
}

void TInfoListFrm::setQuickSearchPause(int milliseconds)
{
    // The same pause for the quick search box of each tab.
    for (const ListTab *tab : {&info, &tech, &inj})
        tab->quickSearchTimer->setInterval(milliseconds);
}

// The read goes through the tab's loader, off this thread; a newer search stops an older one still read.
void TInfoListFrm::quickSearch(ListTab &tab)
{
    // Stops the pause so that a search started by Enter does not run a second time when the timer
    // fires.
    tab.quickSearchTimer->stop();
    showSortIndicator(tab);
    tab.model->SetView(ViewOf(tab));
    const QString typed = tab.quickSearchBox->text();
    // run waits for the call, so the references to tab and typed stay valid.
    run([&tab, &typed] { tab.model->QuickSearch(typed); });
}

bool TInfoListFrm::quickSearchKey(ListTab &tab, QEvent *event)
{
    // Only key presses and shortcut overrides get here (see eventFilter), both of them key events.
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    // Esc in a box holding text clears it instead of closing the window.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override keeps the window's Esc shortcut from firing, so the key press
        // reaches the box and clears it.
        if (escape && !tab.quickSearchBox->text().isEmpty())
            event->accept();
        return false;
    }
    if (escape && !tab.quickSearchBox->text().isEmpty()) {
        tab.quickSearchBox->clear();
        quickSearch(tab);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter runs a search still waiting on its pause at once, then moves to the grid.
        if (tab.quickSearchTimer->isActive())
            quickSearch(tab);
        tab.grid->setFocus();
        return true;
    }
    return false;
}

bool TInfoListFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        for (ListTab *tab : {&info, &tech, &inj})
            if (watched == tab->quickSearchBox)
                return quickSearchKey(*tab, event) || QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad flag is dropped, so the keypad's Enter counts like Return.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Enter opens the record, Shift+Enter its car's file.
        if (enter && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            for (const ListTab *tab : {&info, &tech, &inj}) {
                if (watched == tab->grid || (tab->statusGrid && watched == tab->statusGrid)) {
                    (modifiers == Qt::ShiftModifier ? tab->carFileButton : tab->editButton)->click();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

TInfoListFrm::ListTab &TInfoListFrm::currentTab()
{
    ListTab *tabs[] = {&info, &tech, &inj};
    // qBound keeps an index of -1 (no tab) in range.
    return *tabs[qBound(0, PageControl1->currentIndex(), 2)];
}

// A column's width: the model's, and at least what its title needs (and, for the chassis number and the
// plate, a standard 17-character chassis number and a whole plate).
int TInfoListFrm::columnWidth(const QTableView *grid, int column) const
{
    const RecordListModel *model = static_cast<const RecordListModel *>(grid->model());
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    // The title's width in bold with 20 pixels of room.
    int width = QFontMetrics(bold).horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()) + 20;
    const QFontMetrics cells(grid->font());
    switch (model->Columns().at(column).what) {
    case ListColumn::Chassis:
        width = std::max(width, cells.horizontalAdvance(QStringLiteral("NAAM01CA9KE123456")) + 16);
        break;
    case ListColumn::Plaque:
        width = std::max(width, cells.horizontalAdvance(QStringLiteral("۱۲ ب ۳۴۵ - ایران ۶۷")) + 16);
        break;
    default:
        break;
    }
    // The model's own width is a lower bound as well.
    return std::max(width, model->ColumnWidth(column));
}

void TInfoListFrm::bindGrids(ListTab &tab)
{
    RecordListModel *model = tab.model;
    tab.grid->setModel(model);
    for (int column = 0; column < model->columnCount(); ++column) {
        tab.grid->setColumnWidth(column, columnWidth(tab.grid, column));
        // The main grid hides the status columns; the status grid below shows only those.
        tab.grid->setColumnHidden(column, model->IsStatusColumn(column));
    }
    // A click on the id or date title sorts by it (again: the other way round); the sort lists follow.
    QHeaderView *header = tab.grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    connect(header, &QHeaderView::sectionClicked, this, [this, &tab](int column) { sortByColumn(tab, column); });
    FollowQueryRow(tab.grid, model->Query());
    if (!tab.statusGrid)
        return;
    // The status grid shows the other columns of the same rows, on the same current row.
    tab.statusGrid->setModel(model);
    // Sharing the selection model keeps the same row current in both grids.
    tab.statusGrid->setSelectionModel(tab.grid->selectionModel());
    for (int column = 0; column < model->columnCount(); ++column) {
        tab.statusGrid->setColumnWidth(column, columnWidth(tab.statusGrid, column));
        tab.statusGrid->setColumnHidden(column, !model->IsStatusColumn(column));
    }
}

void TInfoListFrm::sortByColumn(ListTab &tab, int column)
{
    const std::optional<SortBy> sortBy = tab.model->SortByOfColumn(column);
    // A column that cannot sort puts the indicator back where the view says.
    if (!sortBy) {
        showSortIndicator(tab);
        return;
    }
    const ListView view = ViewOf(tab);
    SortOrder order = SortOrder::Descending;
    // A click on the column already sorted turns the order round. For example: date descending,
    // then a click on date gives ascending, and a click on id gives id descending.
    if (view.sortBy == *sortBy)
        order = view.order == SortOrder::Descending ? SortOrder::Ascending : SortOrder::Descending;
    {
        // Quiet, so that changing the sort list alone does not refresh; the order list's change
        // does.
        const QSignalBlocker quiet(tab.sortList);
        tab.sortList->setCurrentIndex(tab.sortList->findData(int(*sortBy)));
    }
    tab.orderList->setCurrentIndex(tab.orderList->findData(int(order)));
    // An unchanged order list emits nothing, so the page is read here.
    if (view.sortBy != *sortBy && view.order == order)
        showPage(tab, false); // the order list did not change, so it did not refresh
}

void TInfoListFrm::showSortIndicator(ListTab &tab)
{
    const ListView view = ViewOf(tab);
    // Only the date and id columns sort; any other sortBy shows on the id column.
    const int column = tab.model->ColumnOf(view.sortBy == SortBy::Date ? ListColumn::Date : ListColumn::Id);
    tab.grid->horizontalHeader()->setSortIndicator(column, view.order == SortOrder::Ascending ? Qt::AscendingOrder
                                                                                              : Qt::DescendingOrder);
}

void TInfoListFrm::showLongTexts(ListTab &tab)
{
    const QStringList texts = tab.model->CurrentLongTexts();
    // value(i) gives an empty text when the model returns fewer texts than there are memos.
    for (int i = 0; i < tab.memos.size(); ++i)
        tab.memos.at(i)->setPlainText(texts.value(i));
}

void TInfoListFrm::connectViewControls(ListTab &tab)
{
    const auto refresh = [this, &tab] {
        // While hidden, a control change reads nothing; FormShow reads all tabs when the window
        // opens.
        if (isVisible())
            showPage(tab, false); // the same search: the count stays
    };
    connect(tab.sortList, &QComboBox::currentIndexChanged, this, refresh);
    connect(tab.orderList, &QComboBox::currentIndexChanged, this, refresh);
    // The limit counts as typed, once the typing pauses (the box's own signal skips numbers out of its
    // range); leaving the box, which brings the text into range, refreshes at once.
    auto *pause = new QTimer(this);
    pause->setSingleShot(true);
    pause->setInterval(RowLimitPauseMs);
    const auto limitChanged = [this, &tab, refresh, pause] {
        pause->stop();
        // A limit equal to the one shown reads nothing again.
        if (RowLimitOf(tab) != tab.model->ShownLimit())
            refresh();
    };
    connect(pause, &QTimer::timeout, this, limitChanged);
    const auto typed = [pause] { pause->start(); };
    connect(tab.rowLimitBox->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, typed);
    connect(tab.rowLimitBox, &QSpinBox::textChanged, this, typed);
    connect(tab.rowLimitBox, &QSpinBox::editingFinished, this, limitChanged);
}

int TInfoListFrm::RowLimitOf(const ListTab &tab) const
{
    // Read from the text rather than the box's value, so a number typed out of range counts before
    // the box corrects it.
    return RowLimitFromText(tab.rowLimitBox->text());
}

ListView TInfoListFrm::ViewOf(const ListTab &tab) const
{
    ListView view;
    view.sortBy = SortBy(tab.sortList->currentData().toInt());
    view.order = SortOrder(tab.orderList->currentData().toInt());
    view.rowLimit = RowLimitOf(tab);
    return view;
}

bool TInfoListFrm::run(const std::function<void()> &step)
{
    BusyCursor busy;
    // Each user action starts with no connection error reported.
    m_connectionReported = false;
    try {
        step();
        return true;
    } catch (const AppError &error) {
        // A lost connection is marked, so failures of the tabs' own reads for the same action are
        // not reported again.
        if (ErrorKindOf(error) == ErrorKind::DatabaseConnection)
            m_connectionReported = true;
        ShowError(error);
        return false;
    }
}

// The tabs read on threads of their own: a server that is gone fails each of them. One report of the lost
// connection per action of the user is enough.
void TInfoListFrm::reportLoadFailure(const QString &message)
{
    // Other errors are shown each time; a lost connection only once until the next run or
    // FormShow.
    if (ErrorKindOfMessage(message) == ErrorKind::DatabaseConnection) {
        if (m_connectionReported)
            return;
        m_connectionReported = true;
    }
    ShowError(DbError(message));
}

void TInfoListFrm::showPage(ListTab &tab, bool withCount)
{
    showSortIndicator(tab);
    tab.model->SetView(ViewOf(tab));
    // withCount false reads the page but keeps the count shown.
    tab.model->Refresh(withCount);
}

void TInfoListFrm::searchTab(ListTab &tab, const SearchCriteria &criteria)
{
    // The search window's search replaces the quick one.
    tab.quickSearchTimer->stop();
    // clear() does not emit textEdited, so no quick search starts here.
    tab.quickSearchBox->clear();
    showSortIndicator(tab);
    tab.model->SetView(ViewOf(tab));
    run([&tab, &criteria] { tab.model->Search(criteria); });
    tab.grid->setFocus();
}

void TInfoListFrm::Search(const SearchCriteria &criteria)
{
    // FormShow calls these three with empty criteria to read each tab when the window opens.
    searchTab(info, criteria);
}

void TInfoListFrm::TechSearch(const SearchCriteria &criteria)
{
    searchTab(tech, criteria);
}

void TInfoListFrm::InjSearch(const SearchCriteria &criteria)
{
    searchTab(inj, criteria);
}

void TInfoListFrm::refreshInfoList()
{
    showPage(info, true);
}

void TInfoListFrm::refreshTechList()
{
    showPage(tech, true);
}

void TInfoListFrm::refreshInjList()
{
    showPage(inj, true);
}

bool TInfoListFrm::picturePending() const
{
    // True while a picture waits for its pause or is being read.
    return m_pictureTimer.isActive() || m_pictureReader->IsReading();
}

bool TInfoListFrm::carCountPending() const
{
    return m_carCountTimer.isActive() || m_carCountReader->IsReading();
}

bool TInfoListFrm::changeCheckPending() const
{
    // True while any tab's model is checking for a change elsewhere.
    return info.model->IsCheckingChange() || tech.model->IsCheckingChange() || inj.model->IsCheckingChange();
}

// A picture that cannot be read shows as none: moving through the list never stops at a box.
void TInfoListFrm::loadCurrentPicture()
{
    // Stopped here as well, since the method also runs directly.
    m_pictureTimer.stop();
    if (!info.model->HasCurrent()) {
        m_pictureReader->Cancel();
        Image1->clearPicture();
        return;
    }
    // The id is taken here and copied into the read, so the reader never touches the model.
    const qint64 pictureId = info.model->CurrentPictureId();
    TPictureBox *box = Image1;
    m_pictureReader->Read(
        [box, pictureId](BackgroundReader::Session &session) {
            auto picture = std::make_shared<BodyPicture>();
            if (ReadInfoImage(session.ConnectionName(), *picture, pictureId) != PictureLoad::Loaded)
                picture.reset();
            // A picture that did not load clears the box rather than keeping the previous row's
            // picture.
            session.Report([box, picture] { picture ? box->setPicture(picture->image) : box->clearPicture(); });
        },
        [box](const QString &message) {
            // A failed read is only logged, and the box is cleared.
            qWarning("list picture: %s", qPrintable(message));
            box->clearPicture();
        });
}

// A count that fails leaves the label empty: moving through the list never stops at a box.
void TInfoListFrm::countCurrentCar()
{
    m_carCountTimer.stop();
    ListTab &tab = currentTab();
    // Cleared first, so the count of the previous row's car never stands beside a new row.
    tab.carCountLabel->clear();
    if (!tab.model->HasCurrent()) {
        m_carCountReader->Cancel();
        return;
    }
    const QString chassis = tab.model->CurrentChassis();
    QLabel *label = tab.carCountLabel;
    m_carCountReader->Read(
        [label, chassis](BackgroundReader::Session &session) {
            // Counts for all three kinds come from one call on the reader's own connection.
            const CarRecordCounts counts = CountCarRecords(chassis, session.ConnectionName());
            session.Report([label, counts] {
                label->setText(QStringLiteral("این خودرو: %1 تشخیص رنگ، %2 معاینه فنی، %3 تنظیم انژکتور")
                                   .arg(counts.colour)
                                   .arg(counts.technical)
                                   .arg(counts.injector));
            });
        },
        [](const QString &message) { qWarning("car count: %s", qPrintable(message)); });
}

void TInfoListFrm::openCarFile(ListTab &tab)
{
    if (tab.model->HasCurrent()) {
        CarFileFrm->SetChassis(tab.model->CurrentChassis());
        CarFileFrm->exec();
        // The tab is read again once the car file window closes.
        run([&tab] { tab.model->RefreshAfterEdit(); });
    }
    tab.grid->setFocus();
}

void TInfoListFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring a minimised window, does not read the tabs again; the
    // change timer restarts after each show.
    if (!event->spontaneous())
        FormShow();
    m_changeTimer.start();
}

void TInfoListFrm::hideEvent(QHideEvent *event)
{
    m_changeTimer.stop();
    QDialog::hideEvent(event);
}

void TInfoListFrm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Coming back to the window checks for changes at once instead of waiting for the timer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        checkForChanges();
}

// A window of this program above this one (an edit window opened from a tab) may have saved a record
// that its tab has not read back yet: its own change is no news.
bool TInfoListFrm::otherWindowAbove() const
{
    QWidget *modal = QApplication::activeModalWidget();
    // The active modal widget is one of this program's windows; anything but this window counts as
    // above it.
    return modal && modal != this;
}

void TInfoListFrm::checkForChanges()
{
    if (!isVisible() || otherWindowAbove())
        return;
    for (ListTab *tab : {&info, &tech, &inj})
        if (tab->changeLine->isHidden())
            tab->model->CheckForChange();
}

void TInfoListFrm::FormShow()
{
    // A fresh start for reporting: each tab is read with empty criteria, and the shown tab's grid
    // takes the focus.
    m_connectionReported = false;
    Search(SearchCriteria());
    TechSearch(SearchCriteria());
    InjSearch(SearchCriteria());
    const ListTab *shown[] = {&info, &tech, &inj};
    shown[qBound(0, PageControl1->currentIndex(), 2)]->grid->setFocus();
}

void TInfoListFrm::Button1Click()
{
    InfoInsertFrm->exec();
    // Read with the count after the insert window closes, whether or not a record was saved.
    refreshInfoList();
}

void TInfoListFrm::Button4Click()
{
    editRecord(info, [](qint64 id) {
        InfoEditFrm->SetInfoID(id);
        InfoEditFrm->exec();
    });
}

void TInfoListFrm::Button5Click()
{
    RecordListModel *model = info.model;
    if (model->HasCurrent())
        run([model] {
            // DeleteInfo is given the delete question and the row's picture and chassis; the tab
            // is read again only when it reports a deletion.
            if (DeleteInfo(model->CurrentId(), model->CurrentPictureId(), model->CurrentChassis(),
                           model->DeleteQuestion()))
                model->RefreshAfterDelete();
        });
    info.grid->setFocus();
}

void TInfoListFrm::deleteRecord(ListTab &tab)
{
    // Nothing is deleted without the row and a yes.
    if (tab.model->HasCurrent() && Confirmed(tab.model->DeleteQuestion()))
        run([&tab] { tab.model->DeleteCurrent(); });
    tab.grid->setFocus();
}

void TInfoListFrm::printRecord(ListTab &tab)
{
    if (tab.model->HasCurrent()) {
        const qint64 id = tab.model->CurrentId();
        std::function<void()> print;
        // Only the stored values are read inside run; printing happens after it, outside the error
        // handling and busy pointer.
        bool read = run([&] {
            if (&tab == &info) {
                if (const std::optional<ColourVisitPrint> stored = StoredColourVisitPrint(id))
                    print = [stored] { InfoInsertFrm->printData(*stored); };
            } else {
                const bool technical = &tab == &tech;
                TStatusInsertForm *window =
                    technical ? static_cast<TStatusInsertForm *>(TechnicalInsertFrm) : InjectorInsertFrm;
                if (const std::optional<StatusRecordPrint> stored =
                        StoredStatusRecordPrint(technical ? TechnicalKind() : InjectorKind(), id))
                    print = [window, stored] { window->printData(*stored); };
            }
        });
        // The read finished but found no row: the record was deleted since the list was read.
        if (read && print)
            print();
        else if (read)
            ShowAdMessage(RecordGoneText, amError, AdOK, 1);
    }
    tab.grid->setFocus();
}

void TInfoListFrm::editRecord(ListTab &tab, const std::function<void(qint64 id)> &showEditWindow)
{
    if (tab.model->HasCurrent()) {
        // The window is modal, so the refresh below runs after it closes.
        showEditWindow(tab.model->CurrentId());
        run([&tab] { tab.model->RefreshAfterEdit(); });
    }
    tab.grid->setFocus();
}

void TInfoListFrm::Button8Click()
{
    TechnicalInsertFrm->exec();
    refreshTechList();
}

void TInfoListFrm::Button3Click()
{
    editRecord(tech, [](qint64 id) { showStatusEditWindow(TechnicalEditFrm, id); });
}

void TInfoListFrm::Button13Click()
{
    InjectorInsertFrm->exec();
    refreshInjList();
}

void TInfoListFrm::Button10Click()
{
    editRecord(inj, [](qint64 id) { showStatusEditWindow(InjectorEditFrm, id); });
}

void TInfoListFrm::Button2Click()
{
    deleteRecord(tech);
}

void TInfoListFrm::Button9Click()
{
    deleteRecord(inj);
}

void TInfoListFrm::openSearchWindow(QDialog *searchWindow, ListTab &tab)
{
    // The search window is modal; the focus returns to the tab's grid afterwards.
    searchWindow->exec();
    tab.grid->setFocus();
}

void TInfoListFrm::Button14Click()
{
    openSearchWindow(InfoListSearchFrm, info);
}

void TInfoListFrm::Button7Click()
{
    openSearchWindow(TechnicalListSearchFrm, tech);
}

void TInfoListFrm::Button12Click()
{
    openSearchWindow(InjectorListSearchFrm, inj);
}
