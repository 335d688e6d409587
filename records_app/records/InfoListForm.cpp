#include "records_app/records/InfoListForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/ui/PictureBox.h"
#include "foundation/ui/BusyCursor.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/querymodel.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/records/ColourCellDelegate.h"
#include "records_app/records/DeleteInfo.h"
#include "records_app/records/EntryWindowParts.h"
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
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

QPlainTextEdit *newMemo(QWidget *parent, const QString &name, const QString &field)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setProperty("field", field);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setTabChangesFocus(true);
    return memo;
}

QString DateText(const RecordKind &kind, const DbRow &row)
{
    return StoredToShamsiText(1, row.Integer(kind.dateColumn));
}

void showStatusEditWindow(TStatusEditForm *window, qint64 id)
{
    window->SetID(id);
    window->exec();
}

bool Confirmed(const QString &question)
{
    return ShowAdMessage(question, amWarning, AdYesNo, 1) == abYes + 1;
}

void ShowError(const AppError &error)
{
    ShowErrorReport(ErrorKindOf(error), error.message());
}
} // namespace

TInfoListFrm::TInfoListFrm(QWidget *parent)
    : QDialog(parent), listZQuery(QStringLiteral("MainZConnection")), techZQuery(QStringLiteral("MainZConnection")),
      injZQuery(QStringLiteral("MainZConnection"))
{
    SetUpWindow(this, QStringLiteral("InfoListFrm"), QStringLiteral("لیست اطلاعات"), WindowFrame::Dialog);
    resize(1155, 483);

    info.kind = &ColourKind();
    info.query = &listZQuery;
    tech.kind = &TechnicalKind();
    tech.query = &techZQuery;
    inj.kind = &InjectorKind();
    inj.query = &injZQuery;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = buildTab(info, QStringLiteral("info"),
                         {QStringLiteral("information_colorinspection"), QStringLiteral("information_description")});
    TabSheet2 = buildTab(tech, QStringLiteral("tech"), {QStringLiteral("technical_description")});
    TabSheet3 = buildTab(inj, QStringLiteral("inj"), {QStringLiteral("injector_description")});
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("تشخیص رنگ"));
    PageControl1->addTab(TabSheet2, QStringLiteral("تشخیص فنی"));
    PageControl1->addTab(TabSheet3, QStringLiteral("تنظیم انژکتور"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);

    sortTypeComBox = info.sortList;
    techSortTypeComBox = tech.sortList;
    injSortTypeComBox = inj.sortList;
    orderTypesComBox = info.orderList;
    techOrderTypesComBox = tech.orderList;
    injOrderTypesComBox = inj.orderList;
    sqlLimitSpnEdt = info.rowLimitBox;
    TechSqlLimitSpnEdt = tech.rowLimitBox;
    injSqlLimitSpnEdt = inj.rowLimitBox;
    listDBGrid = info.grid;
    techlistDBGrid = tech.grid;
    injlistDBGrid = inj.grid;
    DBGrid2 = tech.statusGrid;
    DBGrid3 = inj.statusGrid;
    numrowsLbl = info.countLabel;
    technumrowsLbl = tech.countLabel;
    injnumrowsLbl = inj.countLabel;
    colorInspectionDBMemo = info.memos.value(0);
    descDBMemo = info.memos.value(1);
    techDescDBMemo = tech.memos.value(0);
    injDescDBMemo = inj.memos.value(0);
    Button1 = info.newButton;
    Button4 = info.editButton;
    Button5 = info.deleteButton;
    Button14 = info.searchButton;
    closeBtn = info.closeButton;
    Button8 = tech.newButton;
    Button3 = tech.editButton;
    Button2 = tech.deleteButton;
    Button7 = tech.searchButton;
    Button6 = tech.closeButton;
    Button13 = inj.newButton;
    Button10 = inj.editButton;
    Button9 = inj.deleteButton;
    Button12 = inj.searchButton;
    Button11 = inj.closeButton;

    colourCells = new ColourCellDelegate(info.model, QStringLiteral("information_colornumber"), this);
    listDBGrid->setItemDelegateForColumn(info.model->ColumnOf(QStringLiteral("colorDesc")), colourCells);

    connect(Button1, &QPushButton::clicked, this, &TInfoListFrm::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TInfoListFrm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TInfoListFrm::Button5Click);
    connect(Button2, &QPushButton::clicked, this, &TInfoListFrm::Button2Click);
    connect(Button8, &QPushButton::clicked, this, &TInfoListFrm::Button8Click);
    connect(Button3, &QPushButton::clicked, this, &TInfoListFrm::Button3Click);
    connect(Button13, &QPushButton::clicked, this, &TInfoListFrm::Button13Click);
    connect(Button10, &QPushButton::clicked, this, &TInfoListFrm::Button10Click);
    connect(Button9, &QPushButton::clicked, this, &TInfoListFrm::Button9Click);
    connect(Button14, &QPushButton::clicked, this, &TInfoListFrm::Button14Click);
    connect(Button7, &QPushButton::clicked, this, &TInfoListFrm::Button7Click);
    connect(Button12, &QPushButton::clicked, this, &TInfoListFrm::Button12Click);
    for (QPushButton *button : {closeBtn, Button6, Button11})
        connect(button, &QPushButton::clicked, this, &QDialog::close);
    // Esc closes the window from whichever tab is shown.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::close);

    // The picture follows the row the cursor rests on: moving through the list never waits for it.
    m_pictureTimer.setSingleShot(true);
    m_pictureTimer.setInterval(PictureDelayMs);
    connect(&m_pictureTimer, &QTimer::timeout, this, &TInfoListFrm::loadCurrentPicture);
    connect(&listZQuery, &DbQuery::currentRowChanged, this, [this] {
        Image1->clearPicture();
        if (listZQuery.RecNo() > 0)
            m_pictureTimer.start();
        else
            m_pictureTimer.stop();
    });
}

QWidget *TInfoListFrm::buildTab(ListTab &tab, const QString &prefix, const QStringList &memoFields)
{
    const bool colour = tab.kind->hasPicture;
    const bool technical = tab.kind->statusScale == StatusScale::Condition;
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

    auto *page = new QWidget;
    tab.sortList = newList(page, names.sortList, tab.kind->sortCaptions);
    tab.orderList = newList(page, names.orderList, SortOrderCaptions());
    tab.rowLimitBox = newRowLimitBox(page, names.rowLimitBox);
    tab.grid = newGrid(page, names.grid);
    tab.countLabel = new QLabel(QStringLiteral("0"), page);
    tab.countLabel->setObjectName(names.countLabel);
    tab.editButton = newButton(page, names.editButton, QStringLiteral("ویرایش"));
    tab.deleteButton = newButton(page, names.deleteButton, QStringLiteral("حذف"));
    tab.newButton = newButton(page, names.newButton, names.newCaption);
    tab.searchButton = newButton(page, names.searchButton, QStringLiteral("جستجو"));
    tab.closeButton = newButton(page, names.closeButton, QStringLiteral("بسته"));
    for (const QString &field : memoFields) {
        const QString memoName = field.endsWith(QStringLiteral("colorinspection"))
                                     ? QStringLiteral("colorInspectionDBMemo")
                                     : (colour ? QStringLiteral("descDBMemo") : prefix + QStringLiteral("DescDBMemo"));
        tab.memos << newMemo(page, memoName, field);
    }

    // Cache first, model second: the cache is emptied before the grid asks for the new rows' texts.
    connect(tab.query, &DbQuery::rowsReplaced, this, [this, &tab] { clearComputedTexts(tab); });
    addColumns(tab);
    BindGridToQuery(tab.grid, tab.model);
    if (!names.statusGrid.isEmpty()) {
        tab.statusGrid = newGrid(page, names.statusGrid);
        tab.statusGrid->setFixedHeight(64);
        BindGridToQuery(tab.statusGrid, tab.statusModel);
    }
    connect(tab.query, &DbQuery::currentRowChanged, this, [this, &tab] { showLongTexts(tab); });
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
    count->addWidget(tab.editButton);
    count->addWidget(tab.deleteButton);
    auto *memos = new QHBoxLayout;
    for (QPlainTextEdit *memo : std::as_const(tab.memos))
        memos->addWidget(memo);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(tab.closeButton);
    bottom->addWidget(tab.newButton);
    bottom->addWidget(tab.searchButton);
    bottom->addStretch();

    auto *list = new QVBoxLayout;
    list->addLayout(top);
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
        Image1->setAutoSize(true);
        Image1->setFixedSize(273, 379);
        pageLayout->addWidget(Image1, 0, Qt::AlignTop);
    }
    for (QPlainTextEdit *memo : std::as_const(tab.memos))
        memo->setMaximumHeight(90);
    SetTabOrder({tab.sortList, tab.orderList, tab.rowLimitBox, tab.grid, tab.editButton, tab.deleteButton,
                 tab.closeButton, tab.newButton, tab.searchButton});
    return page;
}

void TInfoListFrm::addColumns(ListTab &tab)
{
    const RecordKind &kind = *tab.kind;
    tab.model = new QueryModel(tab.query, this);
    const auto addComputed = [this, &tab](QueryModel *model, const QString &name, const QString &title, int width,
                                          std::function<QString(const DbRow &)> compute) {
        const int at = int(tab.computers.size());
        tab.computers << std::move(compute);
        model->AddComputed(name, title, width,
                           [this, &tab, at](const DbRow &row) { return computedTexts(tab, row).value(at); });
    };
    const auto field = [&kind](const char *ending) { return kind.table + u'_' + QLatin1String(ending); };
    const auto dateText = [&kind](const DbRow &row) { return DateText(kind, row); };

    QList<int> widths; // id, date, name, phone, colour, plate, chassis
    QString nameTitle = QStringLiteral("نام");
    if (kind.hasPicture) {
        widths = {63, 143, 117, 110, 110, 88, 95};
        nameTitle = QStringLiteral("آقای/خانم");
    } else if (kind.statusScale == StatusScale::Condition) {
        widths = {66, 156, 150, 147, 175, 123, 145};
    } else {
        widths = {66, 156, 150, 125, 150, 127, 119};
    }
    tab.model->AddField(kind.idColumn, QStringLiteral("شناسه"), widths[0]);
    addComputed(tab.model, DateTextField, QStringLiteral("تاریخ"), widths[1], dateText);
    tab.model->AddField(kind.nameColumn, nameTitle, widths[2]);
    tab.model->AddField(kind.phoneColumn, QStringLiteral("شماره تلفن"), widths[3]);
    tab.model->AddField(field("colorinfo"), QStringLiteral("نوع رنگ و خودرو"), widths[4]);
    tab.model->AddField(kind.plaqueColumn, QStringLiteral("پلاک خودرو"), widths[5]);
    tab.model->AddField(kind.chassisColumn, QStringLiteral("شماره شاسی"), widths[6]);
    if (kind.hasPicture) {
        addComputed(tab.model, QStringLiteral("colorDesc"), QStringLiteral("رنگ تغییر"), 58, [](const DbRow &row) {
            const QString number = row.Text(QStringLiteral("information_colornumber"));
            return number.isEmpty() ? QString() : ColourChangeText(number.toInt());
        });
        return;
    }

    tab.statusModel = new QueryModel(tab.query, this);
    for (const StatusColumn &status : kind.statusColumns) {
        const StatusScale scale = kind.statusScale;
        const QString column = status.column;
        addComputed(tab.statusModel, status.textField, status.listCaption, status.listWidth,
                    [scale, column](const DbRow &row) { return StatusListText(scale, row.Integer(column)); });
    }
    if (kind.statusScale == StatusScale::Condition)
        tab.statusModel->AddField(field("functionstatus"), QStringLiteral("وضعیت عملکرد خودرو"), 116);
}

void TInfoListFrm::clearComputedTexts(ListTab &tab)
{
    // The texts of a row are worked out when the grid first asks for it: a page of ten thousand rows
    // shows a few dozen, and scrolling fills in the rest once each.
    tab.computed = QList<QStringList>(tab.query->RecordCount());
}

const QStringList &TInfoListFrm::computedTexts(ListTab &tab, const DbRow &row)
{
    static const QStringList none;
    const qsizetype at = row.RecNo() - 1;
    if (at < 0 || at >= tab.computed.size())
        return none;
    QStringList &texts = tab.computed[at];
    if (!texts.isEmpty() || tab.computers.isEmpty())
        return texts;
    texts.reserve(tab.computers.size());
    for (const auto &compute : std::as_const(tab.computers)) {
        try {
            texts << compute(row);
        } catch (const AppError &) {
            texts << QString(); // a value that is not a number shows as an empty cell
        }
    }
    return texts;
}

void TInfoListFrm::showLongTexts(ListTab &tab)
{
    for (QPlainTextEdit *memo : std::as_const(tab.memos)) {
        const QString field = memo->property("field").toString();
        memo->setPlainText(tab.query->HasField(field) ? tab.query->FieldText(field) : QString());
    }
}

void TInfoListFrm::connectViewControls(ListTab &tab)
{
    const auto refresh = [this, &tab] {
        if (isVisible())
            showPage(tab, tab.filter);
    };
    connect(tab.sortList, &QComboBox::currentIndexChanged, this, refresh);
    connect(tab.orderList, &QComboBox::currentIndexChanged, this, refresh);
    // The limit counts as typed, at every change of the text (the box's own signal skips numbers out of
    // its range); stepping and leaving the box, which brings the text into range, change it too.
    const auto limitChanged = [this, &tab, refresh] {
        if (RowLimitOf(tab) != tab.shownLimit)
            refresh();
    };
    connect(tab.rowLimitBox->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, limitChanged);
    connect(tab.rowLimitBox, &QSpinBox::textChanged, this, limitChanged);
    connect(tab.rowLimitBox, &QSpinBox::editingFinished, this, limitChanged);
}

int TInfoListFrm::RowLimitOf(const ListTab &tab) const
{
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

bool TInfoListFrm::showPage(ListTab &tab, const QString &filter)
{
    BusyCursor busy;
    const ListView view = ViewOf(tab);
    QString count;
    try {
        RunSql(CountStatement(*tab.kind, filter), true);
        count = SharedQuery().FieldText(CountField);
    } catch (const AppError &error) {
        ShowError(error);
        return false;
    }
    const QString shownSql = tab.query->Sql();
    const bool wasOpen = tab.query->IsOpen();
    const QString shownId = wasOpen ? tab.query->FieldText(tab.kind->idColumn) : QString();
    try {
        RunSqlOn(*tab.query, ListStatement(*tab.kind, filter, view), true);
    } catch (const AppError &error) {
        ShowError(error);
        // Back to the rows shown before, on the same record.
        try {
            tab.query->SetSql(shownSql);
            if (wasOpen) {
                tab.query->Open();
                tab.query->Locate(tab.kind->idColumn, shownId);
            }
        } catch (const AppError &) {
            // The server is gone: the tab stays empty until the next refresh.
        }
        return false;
    }
    tab.filter = filter;
    tab.shownLimit = view.rowLimit;
    tab.countLabel->setText(count);
    return true;
}

void TInfoListFrm::searchTab(ListTab &tab, const SearchCriteria &criteria)
{
    QString filter;
    try {
        filter = SearchFilter(*tab.kind, criteria);
    } catch (const AppError &error) {
        ShowError(error);
        return;
    }
    showPage(tab, filter);
    tab.grid->setFocus();
}

void TInfoListFrm::Search(const SearchCriteria &criteria)
{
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
    showPage(info, info.filter);
}

void TInfoListFrm::refreshTechList()
{
    showPage(tech, tech.filter);
}

void TInfoListFrm::refreshInjList()
{
    showPage(inj, inj.filter);
}

void TInfoListFrm::loadCurrentPicture()
{
    m_pictureTimer.stop();
    if (listZQuery.RecNo() <= 0) {
        Image1->clearPicture();
        return;
    }
    // A picture that cannot be read shows as none: moving through the list never stops at a box.
    try {
        BodyPicture picture;
        if (LoadInfoImage(picture, listZQuery.FieldInteger(QStringLiteral("info-image_id"))) == PictureLoad::Loaded) {
            Image1->setPicture(picture.image);
            return;
        }
    } catch (const AppError &error) {
        qWarning("list picture: %s", qPrintable(error.message()));
    }
    Image1->clearPicture();
}

void TInfoListFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TInfoListFrm::FormShow()
{
    Search(SearchCriteria());
    TechSearch(SearchCriteria());
    InjSearch(SearchCriteria());
    const ListTab *shown[] = {&info, &tech, &inj};
    shown[qBound(0, PageControl1->currentIndex(), 2)]->grid->setFocus();
}

void TInfoListFrm::Button1Click()
{
    InfoInsertFrm->exec();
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
    if (listZQuery.IsOpen() && !listZQuery.IsEmpty()) {
        try {
            if (DeleteInfo(listZQuery.FieldInteger(info.kind->idColumn),
                           listZQuery.FieldInteger(QStringLiteral("info-image_id")),
                           listZQuery.FieldText(info.kind->chassisColumn)))
                RefreshKeepRow(listZQuery);
        } catch (const AppError &error) {
            ShowError(error);
        }
    }
    listDBGrid->setFocus();
}

void TInfoListFrm::deleteRecord(ListTab &tab)
{
    if (tab.query->IsOpen() && !tab.query->IsEmpty() && Confirmed(QStringLiteral("مطمئنید؟"))) {
        try {
            RunSql(DeleteCall(*tab.kind, tab.query->FieldInteger(tab.kind->idColumn)), false);
            RefreshKeepRow(*tab.query);
        } catch (const AppError &error) {
            ShowError(error);
        }
    }
    tab.grid->setFocus();
}

void TInfoListFrm::editRecord(ListTab &tab, const std::function<void(qint64 id)> &showEditWindow)
{
    if (tab.query->IsOpen() && !tab.query->IsEmpty()) {
        showEditWindow(tab.query->FieldInteger(tab.kind->idColumn));
        try {
            RefreshLocateByKey(*tab.query, tab.kind->idColumn);
        } catch (const AppError &error) {
            ShowError(error);
        }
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
