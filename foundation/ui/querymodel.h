#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include "foundation/core/dbquery.h"

class QTableView;

// A grid's view of a DbQuery: one table row per buffered row (row r is RecNo r + 1), columns that show
// a field's text or a text computed by the window from the row. The model follows the query: a re-read
// resets it, a posted row repaints that row.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using ComputeText = std::function<QString(const DbRow &row)>;

    explicit QueryModel(DbQuery *query, QObject *parent = nullptr);

    DbQuery *Query() const { return m_query; }

    // A column that shows the text of `field` (empty while the query does not hold that field).
    void AddField(const QString &field, const QString &title, int width);
    // A column named `name` that shows compute(row) for each row.
    void AddComputed(const QString &name, const QString &title, int width, ComputeText compute);

    // The column named `name` (a field or a computed column), or -1.
    int ColumnOf(const QString &name) const;
    QString ColumnName(int column) const { return m_columns.value(column).name; }
    int ColumnWidth(int column) const { return m_columns.value(column).width; }

    // The query's row number for a model index (0 for an invalid index), and back.
    int RecNoOf(const QModelIndex &index) const;
    QModelIndex IndexOf(int recNo, int column = 0) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The query was opened or read again (after the model reset).
    void queryReread();

private:
    struct Column {
        QString name;
        QString title;
        int width = 0;
        ComputeText compute; // empty for a field column
    };

    void AddColumn(Column column);
    QString CellText(int recNo, const Column &column) const;

    QPointer<DbQuery> m_query;
    QList<Column> m_columns;
};

// Shows `model` in `grid` with the columns' widths and keeps the grid's current row and the query's
// current row together in both directions.
void BindGridToQuery(QTableView *grid, QueryModel *model);

// Keeps the grid's current row and the query's current row together in both directions, for a model
// whose row r shows the query's row r + 1.
void FollowQueryRow(QTableView *grid, DbQuery *query);
