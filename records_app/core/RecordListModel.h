#pragma once

#include <memory>
#include <optional>

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "foundation/core/dbquery.h"
#include "records_app/core/RecordKind.h"

// What a column of a record list shows.
enum class ListColumn {
    Id,
    Date,
    Name,
    Phone,
    CarInfo,
    Plaque,
    Chassis,
    ColourChange, // colour visits: "(بدون تغییر)" for a visit that drew nothing, its cell painted in the pen colour
    Status,       // technical, injector: the text of one status code
    FunctionStatus, // technical: the mileage as typed
};

// Which columns a list shows, with which titles and widths.
enum class ListLayout {
    Lists,                // the lists window: the main grid's columns, then (technical, injector) the status grid's
    ChassisHistory,       // a colour entry window's earlier visits of its chassis number
    ChassisHistoryWithId, // the same in the colour edit window, the visit's number first
};

// One kind's records as a grid shows them: the rows of a DbQuery, the cells' texts worked out once per
// row when the grid first asks for them (a page of ten thousand rows shows a few dozen). For the lists
// window the model also keeps the tab's search (filter), sort, order and row limit and the number of all
// matching records, and runs the count, page and delete statements. Pages and counts are read on a
// thread of their own (BackgroundReader): the page is shown as soon as it is read, the count follows, and a
// newer read makes an older one void.
class RecordListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // A cell's value for sorting: the number of ids, dates and status codes, the text otherwise.
    static constexpr int SortValueRole = Qt::UserRole + 1;
    // The pen colour index of a colour visit's row (ColourChange column), invalid when none is stored.
    static constexpr int ColourNumberRole = Qt::UserRole + 2;

    struct Column {
        ListColumn what = ListColumn::Id;
        int status = -1; // index into the kind's statusColumns for a Status column
        QString title;
        int width = 0;
    };

    // A model on a query of its own on the program's connection.
    explicit RecordListModel(const RecordKind &kind, ListLayout layout = ListLayout::Lists, QObject *parent = nullptr);
    // A model showing the rows of `query`, which the caller owns and runs.
    RecordListModel(const RecordKind &kind, DbQuery *query, ListLayout layout, QObject *parent = nullptr);
    ~RecordListModel() override;

    const RecordKind &Kind() const { return *m_kind; }
    DbQuery *Query() const { return m_query; }

    const QList<Column> &Columns() const { return m_columns; }
    // The column showing `what` (for a Status column the status of that index), or -1.
    int ColumnOf(ListColumn what, int status = -1) const;
    // The columns of the lists' status grid (technical and injector): the status texts and the mileage.
    bool IsStatusColumn(int column) const;
    int ColumnWidth(int column) const { return m_columns.value(column).width; }
    // The sort choice of the lists window that a column stands for (its id and date columns).
    std::optional<SortBy> SortByOfColumn(int column) const;

    // The query's row number for a model index (0 for an invalid index), and back.
    int RecNoOf(const QModelIndex &index) const;
    QModelIndex IndexOf(int recNo, int column = 0) const;

    // The text a cell of row `recNo` shows.
    QString CellText(int recNo, int column) const;

    // ---- The lists window's tab ----
    ListView View() const { return m_view; }
    void SetView(const ListView &view) { m_view = view; }
    QString Filter() const { return m_filter; }
    // The number of all records that pass the filter, whatever the row limit.
    qint64 Count() const { return m_count; }
    // The row limit of the rows shown.
    int ShownLimit() const { return m_shownLimit; }

    // Sets the search and reads its first page and its count. Building the filter may throw AppError;
    // a failed read is reported by loadFailed, and the rows, the search and the count stay as they were,
    // except on a lost connection, which leaves no rows and the count 0.
    void Search(const SearchCriteria &criteria);
    // Sets the quick search of the text as typed (QuickSearchFilter; all records for a blank text) and
    // reads its first page and its count, as Search does.
    void QuickSearch(const QString &typed);
    // Reads the page again with the current search and view, and the count when `withCount`.
    void Refresh(bool withCount = true);
    // Reads the page again after an edit and returns to the record that was current.
    void RefreshAfterEdit();
    // Reads the page and the count again after the current record was deleted, keeping the row number
    // (or the last row when the deleted record was the last).
    void RefreshAfterDelete();
    // Deletes the current record of a technical or injector list (its delete procedure; throws AppError),
    // then reads the list again as RefreshAfterDelete does. Colour visits are deleted with their picture
    // (DeleteInfo).
    void DeleteCurrent();
    // Whether a page or a count is still being read.
    bool IsLoading() const { return m_pending.generation != 0 || m_countGeneration != 0; }
    bool IsCounting() const { return m_countGeneration != 0; }

    // Checks, on the reading thread, whether the tab's table changed (a record added, edited or deleted,
    // by another workstation) since the tab's last own read, by the table's tally (TableChangeMark), taken
    // with each read before its page; emits changedElsewhere when it did. The tab's own reads take the summary again,
    // so what this program changed and read back does not count. Nothing is checked while the tab is read or its
    // summary taken; a read coming meanwhile makes the check void. A check that fails shows nothing.
    void CheckForChange();
    // Whether a check, or the summary of the table after a read, is still awaited.
    bool IsCheckingChange() const { return m_checkingChange || m_markGeneration != 0; }

    // ---- The current record ----
    bool HasCurrent() const;
    qint64 CurrentId() const;
    qint64 CurrentPictureId() const; // colour visits
    QString CurrentChassis() const;
    // The long texts of the current record: colour visits their report and remarks, the others the remarks.
    QStringList CurrentLongTexts() const;
    // The question before a delete, naming the record's number, owner and chassis number.
    QString DeleteQuestion() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The count of all matching records changed (after a search, a refresh or a delete).
    void countChanged(qint64 count);
    // A count is being read: the number shown is not current.
    void countStarted();
    // A page read was shown.
    void pageShown();
    // A read failed with the server's message; what was shown stays.
    void loadFailed(const QString &message);
    // A check found the table changed since the tab's last read.
    void changedElsewhere();

private:
    void Follow();
    void ClearTexts();
    const QStringList &Texts(int recNo) const;
    QString ComputeText(const DbRow &row, const Column &column) const;
    // Where the cursor lands on the page read.
    enum class Landing { First, SameRow, SameRecord };
    // The filter of the page and that of the count: a contains-search reads its page through the search
    // grams; a full page's count (the text is common) costs least with the plain filter. The page of a
    // list in the grams' order is read from the postings of its rarest gram (GramPageStatement).
    struct Filters {
        QString page;
        QString count;
        QList<GramLookup> grams;
    };
    struct Pending {
        quint64 generation = 0; // 0: no page is being read
        Filters filters;
        ListView view;
        Landing landing = Landing::First;
        int recNo = 0;
        QString id;
    };
    void Load(const Filters &filters, bool withCount, Landing landing);
    Filters RequestedFilters() const;
    void PageRead(quint64 generation, const QString &sql, DbQuery::Rows rows);
    void CountRead(quint64 generation, qint64 count);
    void ReadFailed(quint64 generation, const QString &message);
    void SetCount(qint64 count);
    class BackgroundReader &Reader();
    static QString ChangeMarkOf(const QString &connectionName, const RecordKind &kind);
    void MarkRead(quint64 generation, const QString &mark);
    void ChangeChecked(quint64 generation, const QString &now);

    const RecordKind *m_kind;
    std::unique_ptr<DbQuery> m_ownQuery;
    DbQuery *m_query;
    QList<Column> m_columns;
    int m_dateFlag = 1;                 // the option of StoredToShamsiText for the date column
    mutable QList<QStringList> m_texts; // [row][column], empty for a row not shown yet

    std::unique_ptr<class BackgroundReader> m_reader;
    quint64 m_generation = 0;
    Pending m_pending;
    quint64 m_countGeneration = 0; // the read whose count is awaited, 0 for none
    quint64 m_markGeneration = 0;  // the read whose table summary is awaited, 0 for none
    bool m_checkingChange = false;

    QString m_filter;
    QString m_countFilter;
    QList<GramLookup> m_grams;
    ListView m_view;
    int m_shownLimit = DefaultRowLimit;
    qint64 m_count = 0;
    QString m_changeMark; // the table's summary at the last read, empty when it could not be taken
};
