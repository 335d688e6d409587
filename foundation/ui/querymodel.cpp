/*
 * A table model over a DbQuery, plus helpers that bind it to a QTableView. The model copies no
 * data: the row count and each cell's text are asked of the query every time. The query's signals
 * drive the model's resets and row repaints. Columns are appended one at a time, each either a
 * field name or a compute function. BindGridToQuery sets the model and the column widths, then
 * FollowQueryRow links the grid's current index and the query's current record in both directions.
 */
#include "foundation/ui/querymodel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "foundation/core/errors.h"

QueryModel::QueryModel(DbQuery *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    // The reset brackets the query's row replacement so that views never read rows mid-change;
    // queryReread fires only if the query still exists and is open afterwards.
    connect(query, &DbQuery::rowsAboutToBeReplaced, this, [this] { beginResetModel(); });
    connect(query, &DbQuery::rowsReplaced, this, [this] {
        endResetModel();
        if (m_query && m_query->IsOpen())
            emit queryReread();
    });
    connect(query, &DbQuery::rowUpdated, this, [this](int recNo) {
        // With no columns, columnCount() - 1 would be -1 and give an invalid index, so nothing is
        // emitted.
        if (!m_columns.isEmpty())
            emit dataChanged(IndexOf(recNo, 0), IndexOf(recNo, columnCount() - 1));
    });
    // After deletion m_query, a QPointer, reads null and rowCount drops to 0; the empty reset
    // tells views so.
    connect(query, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void QueryModel::AddColumn(Column column)
{
    const int at = columnCount();
    // Appending inside begin/endInsertColumns keeps attached views in step with the new last
    // column.
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append(std::move(column));
    endInsertColumns();
}

void QueryModel::AddField(const QString &field, const QString &title, int width)
{
    AddColumn({field, title, width, {}});
}

void QueryModel::AddComputed(const QString &name, const QString &title, int width, ComputeText compute)
{
    AddColumn({name, title, width, std::move(compute)});
}

int QueryModel::ColumnOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Names match case-insensitively; with repeated names the first column wins.
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int QueryModel::RecNoOf(const QModelIndex &index) const
{
    // An index from another model gives 0 rather than a wrong record.
    if (!index.isValid() || index.model() != this)
        return 0;
    return index.row() + 1;
}

QModelIndex QueryModel::IndexOf(int recNo, int column) const
{
    // Out-of-range values, including 0, give an invalid index; with 5 rows, recNo 5 maps to row 4.
    if (recNo < 1 || recNo > rowCount())
        return QModelIndex();
    return index(recNo - 1, column);
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query)
        return 0;
    return m_query->RecordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString QueryModel::CellText(int recNo, const Column &column) const
{
    const DbRow row = m_query->Row(recNo);
    // A computed column runs even when the query has no field by its name; a field column shows
    // empty text in that case.
    if (column.compute)
        return column.compute(row);
    if (!m_query->HasField(column.name))
        return QString();
    return row.Text(column.name);
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    // Only display text is served, and checkIndex rejects indexes outside the current rows and
    // columns.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || !m_query)
        return QVariant();
    try {
        // Row r holds record r + 1.
        return CellText(index.row() + 1, m_columns.at(index.column()));
    } catch (const AppError &error) {
        // An exception must not cross the view's painting; a faulty computed column shows as empty.
        qWarning("grid column %s: %s", qPrintable(m_columns.at(index.column()).name), error.what());
        return QVariant();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void BindGridToQuery(QTableView *grid, QueryModel *model)
{
    grid->setModel(model);
    for (int i = 0; i < model->columnCount(); ++i)
        grid->setColumnWidth(i, model->ColumnWidth(i));
    FollowQueryRow(grid, model->Query());
}

void FollowQueryRow(QTableView *grid, DbQuery *query)
{
    QAbstractItemModel *model = grid->model();
    // Skips when the grid already stands on that record, which stops it from looping with the
    // selection handler below. Otherwise it keeps the current column (0 if there is none) and
    // clears the current index for an out-of-range record.
    const auto showQueryRow = [grid, model](int recNo) {
        if (grid->currentIndex().isValid() && grid->currentIndex().row() + 1 == recNo)
            return;
        const int column = qMax(0, grid->currentIndex().column());
        grid->setCurrentIndex(recNo >= 1 && recNo <= model->rowCount() ? model->index(recNo - 1, column)
                                                                       : QModelIndex());
    };
    QObject::connect(query, &DbQuery::currentRowChanged, grid, showQueryRow);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, query,
                     [query](const QModelIndex &current) {
                         const int recNo = current.isValid() ? current.row() + 1 : 0;
                         // Only a valid, different record moves the query; together with the check
                         // in showQueryRow, this keeps the two connections from triggering each
                         // other endlessly.
                         if (recNo > 0 && recNo != query->RecNo())
                             query->MoveTo(recNo);
                     });
    // Puts the grid on the query's current record once, at binding time.
    showQueryRow(query->RecNo());
}
