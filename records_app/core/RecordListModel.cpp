/*
 * Presents the rows of a DbQuery as a Qt table model, for the lists window's tabs and for the
 * colour entry windows' chassis history. The columns come from the layout and the kind, each
 * mapped to one stored column. Cell texts are worked out on first display and cached per row; a
 * re-read of the query clears the cache. For a lists tab, Load builds the page and count
 * statements and runs them on a BackgroundReader, which reports back the page, the count and the
 * table's change mark. Each report carries the generation of its load, so results of an older load
 * are dropped. CheckForChange later compares the change mark with the one taken when the page was
 * read.
 */
#include "records_app/core/RecordListModel.h"

#include <algorithm>

#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/BackgroundReader.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/StatusRecords.h"

namespace
{

using Column = RecordListModel::Column;

// The main columns of the lists window, with the widths of each kind's grid.
QList<Column> ListsColumns(const RecordKind &kind)
{
    // Widths per grid: kinds with a picture, kinds on the Condition scale, then every other kind.
    QList<int> widths; // id, date, name, phone, colour and car, plate, chassis
    QString nameTitle = QStringLiteral("نام");
    if (kind.hasPicture) {
        widths = {63, 143, 117, 110, 110, 88, 95};
        // Only the picture kind titles its name column with the form of address.
        nameTitle = QStringLiteral("آقای/خانم");
    } else if (kind.statusScale == StatusScale::Condition) {
        widths = {66, 156, 150, 147, 175, 123, 145};
    } else {
        widths = {66, 156, 150, 125, 150, 127, 119};
    }
    // Each Column is its ListColumn, its index into statusColumns (-1 for a non-status column),
    // its title and its width.
    QList<Column> columns{
        {ListColumn::Id, -1, QStringLiteral("شناسه"), widths[0]},
        {ListColumn::Date, -1, QStringLiteral("تاریخ"), widths[1]},
        {ListColumn::Name, -1, nameTitle, widths[2]},
        {ListColumn::Phone, -1, QStringLiteral("شماره تلفن"), widths[3]},
        {ListColumn::CarInfo, -1, QStringLiteral("نوع رنگ و خودرو"), widths[4]},
        {ListColumn::Plaque, -1, QStringLiteral("پلاک خودرو"), widths[5]},
        {ListColumn::Chassis, -1, QStringLiteral("شماره شاسی"), widths[6]},
    };
    // The colour change column follows the chassis column only in kinds with a picture.
    if (kind.hasPicture)
        columns << Column{ListColumn::ColourChange, -1, QStringLiteral("رنگ تغییر"), 58};
    // One column per status column of the kind, keeping its index i, which FieldOf and ColumnOf
    // use to tell apart columns that share ListColumn::Status.
    for (int i = 0; i < kind.statusColumns.size(); ++i) {
        const StatusColumn &status = kind.statusColumns.at(i);
        columns << Column{ListColumn::Status, i, status.listCaption, status.listWidth};
    }
    // This column shows functionColumn's text as stored (ComputeText's default branch), not
    // through StatusListText.
    if (kind.statusScale == StatusScale::Condition)
        columns << Column{ListColumn::FunctionStatus, -1, QStringLiteral("وضعیت عملکرد خودرو"), 116};
    return columns;
}

// The earlier visits of a chassis number in the colour entry and edit windows.
QList<Column> HistoryColumns(bool withId)
{
    QList<Column> columns;
    // With the id column, the phone, plate, chassis and colour change columns are narrowed: for
    // example, phone goes from 120 to 108.
    if (withId)
        columns << Column{ListColumn::Id, -1, QStringLiteral("شناسه"), 65};
    columns << Column{ListColumn::Date, -1, QStringLiteral("تاریخ"), 116}
            << Column{ListColumn::Name, -1, QStringLiteral("آقای/خانم"), 120}
            << Column{ListColumn::Phone, -1, QStringLiteral("شماره تلفن"), withId ? 108 : 120}
            << Column{ListColumn::CarInfo, -1, QStringLiteral("نوع رنگ و خودرو"), 150}
            << Column{ListColumn::Plaque, -1, QStringLiteral("پلاک خودرو"), withId ? 109 : 120}
            << Column{ListColumn::Chassis, -1, QStringLiteral("شماره شاسی"), withId ? 97 : 100}
            << Column{ListColumn::ColourChange, -1, QStringLiteral("رنگ تغییر"), withId ? 80 : 100};
    return columns;
}

// The history layouts ignore the kind: their columns are fixed.
QList<Column> ColumnsOf(const RecordKind &kind, ListLayout layout)
{
    switch (layout) {
    case ListLayout::ChassisHistory:
        return HistoryColumns(false);
    case ListLayout::ChassisHistoryWithId:
        return HistoryColumns(true);
    case ListLayout::Lists:
        break;
    }
    return ListsColumns(kind);
}

// The column of the stored row a list column reads.
QString FieldOf(const RecordKind &kind, const Column &column)
{
    // For a status column the field comes from statusColumns.value(), so an index out of range
    // gives an empty column name rather than failing.
    switch (column.what) {
    case ListColumn::Id:
        return kind.idColumn;
    case ListColumn::Date:
        return kind.dateColumn;
    case ListColumn::Name:
        return kind.nameColumn;
    case ListColumn::Phone:
        return kind.phoneColumn;
    case ListColumn::CarInfo:
        return kind.carInfoColumn;
    case ListColumn::Plaque:
        return kind.plaqueColumn;
    case ListColumn::Chassis:
        return kind.chassisColumn;
    case ListColumn::ColourChange:
        return kind.colourNumberColumn;
    case ListColumn::Status:
        return kind.statusColumns.value(column.status).column;
    case ListColumn::FunctionStatus:
        return kind.functionColumn;
    }
    // Reached only for a value outside the enum.
    return QString();
}

// The lists show a record's day and hour, the entry windows' history the day only.
int DateFlagOf(ListLayout layout)
{
    return layout == ListLayout::Lists ? 1 : 0;
}

// Columns whose SortValueRole is the stored integer rather than the shown text, so that 9 sorts
// before 10 and dates sort by their stored seconds.
bool IsNumeric(ListColumn what)
{
    return what == ListColumn::Id || what == ListColumn::Date || what == ListColumn::Status ||
           what == ListColumn::ColourChange;
}

// A result with no row counts as 0.
qint64 CountOf(BackgroundReader::Session &session, const QString &countSql)
{
    const DbQuery::Rows count = session.Fetch(countSql);
    return count.rows.isEmpty() ? 0 : count.rows.first().value(count.index.value(CountField)).toLongLong();
}

// All records of the kind: its tally, without reading the table. A database without the tally (one the
// server's computer has not prepared yet) is counted.
qint64 CountAll(BackgroundReader::Session &session, const RecordKind &kind, const QString &countSql)
{
    // The tally avoids a count over the table. Any other error falls through to counting, but a
    // void session or a lost connection is rethrown so the read's failure path reports it.
    try {
        return ReadRecordTally(session.ConnectionName(), kind.table).rows;
    } catch (const AppError &error) {
        if (session.IsVoid() || ErrorKindOfMessage(error.message()) == ErrorKind::DatabaseConnection)
            throw;
    }
    return CountOf(session, countSql);
}

} // namespace

// This model owns its query on the named connection. The other constructor shares a query it does
// not own.
RecordListModel::RecordListModel(const RecordKind &kind, ListLayout layout, QObject *parent)
    : QAbstractTableModel(parent), m_kind(&kind),
      m_ownQuery(std::make_unique<DbQuery>(QStringLiteral("MainZConnection"))), m_query(m_ownQuery.get()),
      m_columns(ColumnsOf(kind, layout)), m_dateFlag(DateFlagOf(layout))
{
    Follow();
}

RecordListModel::RecordListModel(const RecordKind &kind, DbQuery *query, ListLayout layout, QObject *parent)
    : QAbstractTableModel(parent), m_kind(&kind), m_query(query), m_columns(ColumnsOf(kind, layout)),
      m_dateFlag(DateFlagOf(layout))
{
    Follow();
}

RecordListModel::~RecordListModel()
{
    // Drops this model's connections first, so nothing the query emits reaches the model while its
    // members are being destroyed.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
}

void RecordListModel::Follow()
{
    // A re-read resets the model and forgets the texts worked out for the old rows; a posted row repaints.
    connect(m_query, &DbQuery::rowsAboutToBeReplaced, this, [this] { beginResetModel(); });
    // The reset begins before the rows are replaced, and the cache is resized to the new row count
    // before the reset ends, so views never index a stale cache.
    connect(m_query, &DbQuery::rowsReplaced, this, [this] {
        ClearTexts();
        endResetModel();
    });
    // recNo is 1-based. Clearing only that row's cache entry makes Texts recompute it on the next
    // paint.
    connect(m_query, &DbQuery::rowUpdated, this, [this](int recNo) {
        if (recNo >= 1 && recNo <= m_texts.size())
            m_texts[recNo - 1].clear();
        emit dataChanged(IndexOf(recNo, 0), IndexOf(recNo, columnCount() - 1));
    });
    // Sizes the cache to the rows a shared query may already hold.
    ClearTexts();
}

void RecordListModel::ClearTexts()
{
    // One empty list per row; an empty list means that row's texts are not yet worked out.
    m_texts = QList<QStringList>(m_query->RecordCount());
}

// For Status columns the status index must match as well. The first match wins, and -1 means the
// layout has no such column.
int RecordListModel::ColumnOf(ListColumn what, int status) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).what == what && (what != ListColumn::Status || m_columns.at(i).status == status))
            return i;
    }
    return -1;
}

bool RecordListModel::IsStatusColumn(int column) const
{
    const ListColumn what = m_columns.value(column).what;
    return what == ListColumn::Status || what == ListColumn::FunctionStatus;
}

// Only the id and date columns have a server-side sort; every other column gives nullopt.
std::optional<SortBy> RecordListModel::SortByOfColumn(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return std::nullopt;
    switch (m_columns.at(column).what) {
    case ListColumn::Id:
        return SortBy::Id;
    case ListColumn::Date:
        return SortBy::Date;
    default:
        return std::nullopt;
    }
}

// Model row r is record number r+1. An invalid index, or one from another model, gives 0, which is
// never a record number.
int RecordListModel::RecNoOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return 0;
    return index.row() + 1;
}

// The inverse of RecNoOf: a record number out of range gives an invalid index.
QModelIndex RecordListModel::IndexOf(int recNo, int column) const
{
    if (recNo < 1 || recNo > rowCount())
        return QModelIndex();
    return index(recNo - 1, column);
}

// Dates pass through StoredToShamsiText with m_dateFlag. An empty colour number shows as an empty
// cell, status codes go through the kind's scale, and everything else is the stored text.
QString RecordListModel::ComputeText(const DbRow &row, const Column &column) const
{
    const QString field = FieldOf(*m_kind, column);
    switch (column.what) {
    case ListColumn::Date:
        return StoredToShamsiText(m_dateFlag, row.Integer(field));
    case ListColumn::ColourChange: {
        const QString number = row.Text(field);
        return number.isEmpty() ? QString() : ColourChangeText(number.toInt());
    }
    case ListColumn::Status:
        return StatusListText(m_kind->statusScale, row.Integer(field));
    default:
        return row.Text(field);
    }
}

// Out of range gives the shared empty list, so CellText yields empty strings.
const QStringList &RecordListModel::Texts(int recNo) const
{
    static const QStringList none;
    if (recNo < 1 || recNo > m_texts.size())
        return none;
    // The cache is written from a const method: a row's texts are filled on its first display and
    // kept until a re-read or rowUpdated clears them.
    QStringList &texts = m_texts[recNo - 1];
    if (!texts.isEmpty())
        return texts;
    // The row is read once for all of its columns.
    const DbRow row = m_query->Row(recNo);
    texts.reserve(m_columns.size());
    for (const Column &column : m_columns) {
        // A failing column adds an empty entry instead of stopping, so the list keeps one entry
        // per column and CellText's indexes stay aligned.
        try {
            texts << ComputeText(row, column);
        } catch (const AppError &) {
            texts << QString(); // a value that is not a number shows as an empty cell
        }
    }
    return texts;
}

QString RecordListModel::CellText(int recNo, int column) const
{
    // value() gives an empty text for a column out of range.
    return Texts(recNo).value(column);
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root has rows.
    return parent.isValid() ? 0 : m_query->RecordCount();
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of other models and indexes out of range before m_columns.at is used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const Column &column = m_columns.at(index.column());
    const int recNo = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return CellText(recNo, index.column());
    // Numeric columns give their stored integer for sorting, and a value that is not a number
    // gives a null variant. Other columns sort by their shown text.
    case SortValueRole:
        if (!IsNumeric(column.what))
            return CellText(recNo, index.column());
        try {
            return m_query->Row(recNo).Integer(FieldOf(*m_kind, column));
        } catch (const AppError &) {
            return QVariant();
        }
    // Only the colour change column gives the pen colour number; an empty or non-numeric value
    // gives a null variant.
    case ColourNumberRole: {
        if (column.what != ListColumn::ColourChange)
            return QVariant();
        bool isNumber = false;
        const int number = m_query->Row(recNo).Text(m_kind->colourNumberColumn).toInt(&isNumber);
        return isNumber ? QVariant(number) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display titles come from the columns; every other request goes to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- The lists window's tab ----

void RecordListModel::SetCount(qint64 count)
{
    // Also emitted by ReadFailed when the connection is lost, with 0.
    m_count = count;
    emit countChanged(count);
}

BackgroundReader &RecordListModel::Reader()
{
    // Created on the first load or check, on the same connection as the query.
    if (!m_reader)
        m_reader = std::make_unique<BackgroundReader>(m_query->ConnectionName());
    return *m_reader;
}

namespace
{
// The page's statement: for a contains-search listed in the grams' order, after the server's estimate of
// its grams' records on the reader's connection, the page read from the rarest gram's postings.
QString PageStatement(BackgroundReader::Session &session, const RecordKind &kind, const QString &pageFilter,
                      const QString &plainFilter, const QList<GramLookup> &grams, const ListView &view)
{
    // Only a lookup with a single choice can drive the read, and only in id order. Otherwise the
    // page is the plain list of the page filter.
    const bool drivable = std::any_of(grams.cbegin(), grams.cend(), [](const GramLookup &l) { return l.size() == 1; });
    if (!drivable || !GramDrivenOrder(view))
        return ListStatement(kind, pageFilter, view);
    // One row per lookup, in the lookups' order. A result without the estimate column gives 0 for
    // every lookup.
    const DbQuery::Rows estimated = session.Fetch(GramEstimateStatement(kind, grams));
    const int column = estimated.index.value(GramEstimateField, -1);
    QList<qint64> estimates;
    for (const QVariantList &row : estimated.rows)
        estimates << (column < 0 ? 0 : row.value(column).toLongLong());
    const QString driven = GramPageStatement(kind, plainFilter, view, grams, estimates);
    // GramPageStatement returns empty when it cannot drive the page, and the plain list is used
    // then.
    return driven.isEmpty() ? ListStatement(kind, pageFilter, view) : driven;
}
} // namespace

// The table's summary that later checks compare with, then the page, then the count. The summary comes
// first: a change made after it is noticed by the next check, also one that the page already shows.
void RecordListModel::Load(const Filters &filters, bool withCount, Landing landing)
{
    // A count still awaited is read with the newer page, whose read makes the older one void.
    withCount = withCount || m_countGeneration != 0;
    // Keeps what the page needs when it arrives: the filters and view to adopt, the landing, and
    // the current record number and id to land on again.
    m_pending =
        Pending{++m_generation, filters,          m_view,
                landing,        m_query->RecNo(), HasCurrent() ? m_query->FieldText(m_kind->idColumn) : QString()};
    // 0 means no count is awaited, so CountRead drops every count.
    m_countGeneration = withCount ? m_generation : 0;
    m_markGeneration = m_generation;
    // A change check still out is dropped: its generation no longer matches, and ChangeChecked
    // also requires this flag.
    m_checkingChange = false;
    if (withCount)
        emit countStarted();
    const quint64 generation = m_generation;
    // The count uses the plain filter.
    const QString countSql = withCount ? CountStatement(*m_kind, filters.count) : QString();
    // No filter means every record, which CountAll can take from the tally.
    const bool countsAll = filters.count.isEmpty();
    // The same rule as ListStatement's, so the count shortcut compares with the limit the page
    // really used.
    const qint64 pageLimit = m_view.rowLimit < 0 ? DefaultRowLimit : m_view.rowLimit;
    // The work reads these copies rather than the model's members, which a later Load may change
    // meanwhile.
    const RecordKind *kind = m_kind;
    const ListView view = m_view;
    Reader().Read(
        [this, generation, filters, view, countSql, countsAll, pageLimit, kind](BackgroundReader::Session &session) {
            // The mark is taken before the page, as the comment above Load requires.
            const QString mark = ChangeMarkOf(session.ConnectionName(), *kind);
            const QString pageSql = PageStatement(session, *kind, filters.page, filters.count, filters.grams, view);
            auto page = std::make_shared<DbQuery::Rows>(session.Fetch(pageSql));
            const qint64 rowCount = page->rows.size();
            // The page is reported before the count is read, so it can show without waiting for
            // the count.
            session.Report([this, generation, pageSql, page] { PageRead(generation, pageSql, std::move(*page)); });
            if (!countSql.isEmpty()) {
                // A page shorter than its limit holds every record that passes: that is the count.
                qint64 number = rowCount;
                // For example, with a limit of 100: 37 rows give 37 with no statement, while 100
                // rows need the real count.
                if (rowCount >= pageLimit)
                    number = countsAll ? CountAll(session, *kind, countSql) : CountOf(session, countSql);
                session.Report([this, generation, number] { CountRead(generation, number); });
            }
            session.Report([this, generation, mark] { MarkRead(generation, mark); });
        },
        [this, generation](const QString &message) { ReadFailed(generation, message); });
}

// A summary that cannot be taken is left empty: the read itself reports what is wrong.
QString RecordListModel::ChangeMarkOf(const QString &connectionName, const RecordKind &kind)
{
    try {
        return TableChangeMark(connectionName, kind.table);
    } catch (const AppError &) {
        return QString();
    }
}

void RecordListModel::MarkRead(quint64 generation, const QString &mark)
{
    // Only the latest load's mark becomes the baseline, and clearing m_markGeneration lets
    // CheckForChange run again.
    if (generation != m_markGeneration)
        return;
    m_markGeneration = 0;
    m_changeMark = mark;
}

void RecordListModel::PageRead(quint64 generation, const QString &sql, DbQuery::Rows rows)
{
    // A page from an older load is dropped.
    if (generation != m_pending.generation)
        return;
    // A copy, since m_pending's generation is cleared before its fields are used.
    const Pending read = m_pending;
    m_pending.generation = 0;
    m_query->Adopt(sql, std::move(rows));
    switch (read.landing) {
    case Landing::SameRow:
        // Clamped to the new last row: deleting record 5 of 5 lands on record 4.
        m_query->MoveTo(std::min(read.recNo, m_query->RecordCount()));
        break;
    case Landing::SameRecord:
        m_query->Locate(m_kind->idColumn, read.id);
        break;
    case Landing::First:
        break;
    }
    // The filters and limit are recorded only once their page is shown, so RequestedFilters and a
    // later Refresh reuse what is on screen.
    m_filter = read.filters.page;
    m_countFilter = read.filters.count;
    m_grams = read.filters.grams;
    m_shownLimit = read.view.rowLimit;
    emit pageShown();
}

void RecordListModel::CountRead(quint64 generation, qint64 count)
{
    // A count from an older load, or one no longer awaited, is dropped.
    if (generation != m_countGeneration)
        return;
    m_countGeneration = 0;
    SetCount(count);
}

void RecordListModel::ReadFailed(quint64 generation, const QString &message)
{
    // Failures of older loads are ignored.
    if (generation != m_generation)
        return;
    // Checked before the generations are cleared below.
    const bool counting = m_countGeneration == generation;
    m_pending.generation = 0;
    m_markGeneration = 0;
    m_countGeneration = 0;
    if (ErrorKindOfMessage(message) == ErrorKind::DatabaseConnection) {
        // Without the server the rows shown are no longer known to be current: none are shown.
        m_query->Close();
        SetCount(0);
    } else if (counting) {
        emit countChanged(m_count); // the number shown before stands again
    }
    emit loadFailed(message);
}

void RecordListModel::CheckForChange()
{
    // Skipped while a page is awaited, while its mark is awaited, or while another check is out.
    if (IsLoading() || m_markGeneration != 0 || m_checkingChange)
        return;
    m_checkingChange = true;
    const quint64 generation = m_generation;
    const RecordKind *kind = m_kind;
    Reader().Read(
        [this, generation, kind](BackgroundReader::Session &session) {
            const QString now = TableChangeMark(session.ConnectionName(), kind->table);
            session.Report([this, generation, now] { ChangeChecked(generation, now); });
        },
        [this](const QString &message) {
            m_checkingChange = false;
            qWarning("list change check: %s", qPrintable(message)); // the next read reports what is wrong
        });
}

void RecordListModel::ChangeChecked(quint64 generation, const QString &now)
{
    // Dropped when a load has started since: its generation changed and Load cleared the flag.
    if (!m_checkingChange || generation != m_generation)
        return;
    m_checkingChange = false;
    // An empty mark (ChangeMarkOf failed) takes this one as the baseline without signalling a
    // change.
    if (m_changeMark.isEmpty())
        m_changeMark = now;
    else if (now != m_changeMark)
        emit changedElsewhere();
}

void RecordListModel::Search(const SearchCriteria &criteria)
{
    // The page filter, the plain filter for the count and the gram-driven page, and the gram
    // lookups; a new search counts and lands on the first row.
    Load({SearchFilter(*m_kind, criteria), SearchFilter(*m_kind, criteria, GramUse::Plain),
          SearchGramLookups(*m_kind, criteria)},
         true, Landing::First);
}

void RecordListModel::QuickSearch(const QString &typed)
{
    Load({QuickSearchFilter(*m_kind, typed), QuickSearchFilter(*m_kind, typed, GramUse::Plain),
          QuickSearchGramLookups(*m_kind, typed)},
         true, Landing::First);
}

// A refresh while a search is read refreshes that search.
void RecordListModel::Refresh(bool withCount)
{
    Load(RequestedFilters(), withCount, Landing::First);
}

void RecordListModel::RefreshAfterEdit()
{
    // Lands on the edited record again and reads no new count.
    Load(RequestedFilters(), false, Landing::SameRecord);
}

void RecordListModel::RefreshAfterDelete()
{
    // Lands on the same row number, and the count is read again.
    Load(RequestedFilters(), true, Landing::SameRow);
}

RecordListModel::Filters RecordListModel::RequestedFilters() const
{
    // While a load is awaited its filters count, so a refresh in the meantime repeats that load
    // rather than the older page.
    return m_pending.generation != 0 ? m_pending.filters : Filters{m_filter, m_countFilter, m_grams};
}

void RecordListModel::DeleteCurrent()
{
    if (!HasCurrent())
        return;
    // Deletes first, then re-reads; a deletion that throws skips the refresh.
    DeleteStatusRecord(*m_kind, CurrentId());
    RefreshAfterDelete();
}

// ---- The current record ----

bool RecordListModel::HasCurrent() const
{
    // RecNo must be above 0: an open query with rows may still have no current record.
    return m_query->IsOpen() && !m_query->IsEmpty() && m_query->RecNo() > 0;
}

qint64 RecordListModel::CurrentId() const
{
    return HasCurrent() ? m_query->FieldInteger(m_kind->idColumn) : 0;
}

qint64 RecordListModel::CurrentPictureId() const
{
    // 0 for kinds without a picture.
    return HasCurrent() && m_kind->hasPicture ? m_query->FieldInteger(m_kind->pictureIdColumn) : 0;
}

QString RecordListModel::CurrentChassis() const
{
    return HasCurrent() ? m_query->FieldText(m_kind->chassisColumn) : QString();
}

// The colour kind's inspection report comes first, then the remarks. A field the query lacks gives
// an empty text.
QStringList RecordListModel::CurrentLongTexts() const
{
    QStringList fields;
    if (m_kind->hasPicture)
        fields << m_kind->inspectionColumn;
    fields << m_kind->descriptionColumn;
    QStringList texts;
    for (const QString &field : std::as_const(fields))
        texts << (HasCurrent() && m_query->HasField(field) ? m_query->FieldText(field) : QString());
    return texts;
}

QString RecordListModel::DeleteQuestion() const
{
    // Without a current record, only the bare confirmation is asked. Otherwise an empty name or
    // chassis shows as "-".
    if (!HasCurrent())
        return QStringLiteral("مطمئنید؟");
    const QString name = m_query->FieldText(m_kind->nameColumn).trimmed();
    const QString chassis = CurrentChassis().trimmed();
    return QStringLiteral("رکورد شماره %1 به نام «%2» با شماره شاسی «%3» حذف شود؟ مطمئنید؟")
        .arg(QString::number(CurrentId()), name.isEmpty() ? QStringLiteral("-") : name,
             chassis.isEmpty() ? QStringLiteral("-") : chassis);
}
