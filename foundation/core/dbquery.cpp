/*
 * Runs SQL statements on a named Qt SQL connection and holds whole results in memory as a
 * cursor-based data set. DbQuery reads every row of a result at once into field names, a
 * lower-case name index and rows, then moves a one-based record number over them with bof and eof
 * flags; DbRow reads one record's values through its query. Statements go through RunStatement,
 * which may run them a second time after a lost connection is reopened. Edit or Append, then
 * SetFieldBytes, then Post write pending values with a prepared UPDATE or INSERT and mirror them
 * into the buffered rows; every change of the row set is framed by rowsAboutToBeReplaced and
 * rowsReplaced.
 */
#include "foundation/core/dbquery.h"

#include <functional>

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "foundation/core/connection.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"

void ThrowDbError(const QSqlError &error)
{
    // The server's own words when it answered; the driver's otherwise (no connection, no driver).
    QString message = error.databaseText().trimmed();
    if (message.isEmpty())
        message = error.driverText().trimmed();
    if (message.isEmpty())
        message = error.text().trimmed();
    throw DbError(message);
}

// ---- DbRow ----

QVariant DbRow::Value(const QString &field) const
{
    return ValueAt(m_query->FieldIndex(field));
}

QVariant DbRow::ValueAt(int column) const
{
    // Record numbers are one-based and 0 means no current row, so a closed or empty query yields a
    // null value; the column must be a valid index.
    if (m_recNo < 1 || m_recNo > m_query->RecordCount())
        return QVariant();
    return m_query->m_rows.at(m_recNo - 1).at(column);
}

bool DbRow::IsNull(const QString &field) const
{
    return Value(field).isNull();
}

QString DbRow::Text(const QString &field) const
{
    return TextAt(m_query->FieldIndex(field));
}

QString DbRow::TextAt(int column) const
{
    const QVariant value = ValueAt(column);
    if (value.isNull())
        return QString();
    // Byte arrays from the driver are decoded as UTF-8; other types use QVariant's own text
    // conversion.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

qint64 DbRow::Integer(const QString &field) const
{
    return IntegerAt(m_query->FieldIndex(field));
}

qint64 DbRow::IntegerAt(int column) const
{
    const QVariant value = ValueAt(column);
    switch (value.typeId()) {
    // Whole-number columns need no detour through text (the lists read thousands of status codes).
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    default:
        break;
    }
    // Any other type goes through its text: surrounding blanks are dropped, an empty or null value
    // counts as 0, " 42 " gives 42, and text such as "12a" throws.
    const QString text = TextAt(column).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

QByteArray DbRow::Bytes(const QString &field) const
{
    const QVariant value = Value(field);
    if (value.isNull())
        return QByteArray();
    // Text values come back as their UTF-8 bytes; anything else goes through QVariant's byte
    // conversion.
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return value.toByteArray();
}

// ---- DbQuery ----

namespace
{

// Emits the pair of signals around a change of the whole row set, also when the change throws.
class RowsReplacement
{
public:
    explicit RowsReplacement(std::function<void()> after) : m_after(std::move(after)) {}
    // The destructor emits the closing signal, so the pair stays balanced even when the code
    // between them throws, as reading a result can.
    ~RowsReplacement() { m_after(); }
    RowsReplacement(const RowsReplacement &) = delete;
    RowsReplacement &operator=(const RowsReplacement &) = delete;

private:
    std::function<void()> m_after;
};

// When the server goes away while the rows of a result come in, the client library reports the
// statement as one without a result and no error. A statement of no effect tells the two apart: on a
// lost connection it fails too.
void ThrowIfConnectionLost(const QSqlDatabase &connection)
{
    QSqlQuery probe(connection);
    if (!probe.exec(QStringLiteral("DO 0")))
        throw DbError(LostConnectionText);
}

// Reads the whole result of a statement that has run on `connection`.
DbQuery::Rows ReadRows(QSqlQuery &query, const QSqlDatabase &connection)
{
    // A statement without a result set is either one that returns no rows or a connection lost
    // mid-result; the probe throws for the second, otherwise the caller gets a plain error.
    if (!query.isSelect()) {
        ThrowIfConnectionLost(connection);
        throw AppError(QStringLiteral("The statement returned no rows to open"));
    }

    DbQuery::Rows result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        result.names << record.fieldName(i);
        if (!result.index.contains(result.names.last().toLower())) // of equal names (a join) the first one counts
            result.index.insert(result.names.last().toLower(), i);
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        result.rows << row;
    }
    // next() also returns false when reading fails, so the error is checked after the loop instead
    // of taking the end of rows as success.
    if (query.lastError().isValid())
        ThrowDbError(query.lastError());
    return result;
}

} // namespace

DbQuery::DbQuery(const QString &connectionName, QObject *parent) : QObject(parent), m_connectionName(connectionName) {}

QSqlDatabase DbQuery::Connection() const
{
    // Passing false keeps the connection from being opened here; a connection closed by loss gets
    // one reopen attempt, and its failure throws with the connection's last error.
    QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    // A connection lost earlier, whose server was not back then: one more try before this statement.
    if (ClosedByLoss(m_connectionName) && !Reopen(m_connectionName))
        ThrowDbError(connection.lastError());
    return connection;
}

void DbQuery::RunStatement(QSqlQuery &query, const std::function<bool(QSqlQuery &)> &run, StatementEffect effect) const
{
    // A write outside a transaction is preceded by a statement of no effect: a connection that went while
    // it was idle (the server restarted) fails there, where it can be opened again and the write then
    // runs once, instead of failing under the write with no way to tell whether it reached the server.
    // (The client library reports both as the same lost connection.)
    if (effect == StatementEffect::MayWrite && CurrentTransactionState(m_connectionName) == TransactionState::None) {
        // The probe itself runs as read-only, so it takes no probe of its own; a reopen it needs
        // happens inside this inner call.
        RunStatement(
            query, [](QSqlQuery &attempt) { return attempt.exec(QStringLiteral("DO 0")); }, StatementEffect::ReadOnly);
    }
    // The elapsed time is handed to ReopenAfterLoss with the error and the effect; only when that
    // returns true does the statement run again, and a second failure throws.
    QElapsedTimer clock;
    clock.start();
    // Each attempt gets a fresh QSqlQuery, so a retry starts from no state of the failed one; the
    // caller's query ends up holding the last attempt.
    query = QSqlQuery(Connection());
    if (run(query))
        return;
    const QSqlError error = query.lastError();
    if (!ReopenAfterLoss(m_connectionName, error, effect, clock.elapsed()))
        ThrowDbError(error);
    query = QSqlQuery(Connection());
    if (!run(query))
        ThrowDbError(query.lastError());
}

void DbQuery::SetSql(const QString &sql)
{
    // Changing the statement closes the result, so buffered rows never stand beside different SQL
    // text.
    Close();
    m_sql = sql;
}

void DbQuery::Close()
{
    Cancel();
    // Closing a closed query emits nothing; an open one emits the replacement pair, then a move to
    // record 0.
    if (!m_open)
        return;
    emit rowsAboutToBeReplaced();
    DropRows();
    emit rowsReplaced();
    emit currentRowChanged(0);
}

void DbQuery::DropRows()
{
    m_open = false;
    m_fieldNames.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    m_recNo = 0;
    m_bof = true;
    m_eof = true;
}

void DbQuery::Open()
{
    Cancel();
    {
        // The old rows go before the statement runs, so a failing Open leaves the query closed,
        // the guard still emits rowsReplaced, and currentRowChanged is skipped.
        emit rowsAboutToBeReplaced();
        RowsReplacement done([this] { emit rowsReplaced(); });
        DropRows();
        Buffer(RunForRows());
    }
    emit currentRowChanged(m_recNo);
}

void DbQuery::Refresh()
{
    if (!m_open)
        throw AppError(QStringLiteral("Cannot refresh a query that is not open"));
    // The new rows are read in full before the old ones go: a statement that fails now leaves the rows
    // and the cursor as they were.
    ResultRows result = RunForRows();
    // Pending edits are dropped only once the new rows are in hand.
    Cancel();
    {
        emit rowsAboutToBeReplaced();
        RowsReplacement done([this] { emit rowsReplaced(); });
        Buffer(std::move(result));
    }
    emit currentRowChanged(m_recNo);
}

DbQuery::ResultRows DbQuery::RunForRows() const
{
    QSqlQuery query;
    RunStatement(
        query,
        [this](QSqlQuery &attempt) {
            attempt.setForwardOnly(true);
            return attempt.exec(m_sql);
        },
        StatementEffect::ReadOnly);
    return ReadRows(query, Connection());
}

// Takes the connection by name and uses no member, with none of RunStatement's reconnecting; the
// rows it returns are what Adopt takes.
DbQuery::Rows DbQuery::Fetch(const QString &connectionName, const QString &sql)
{
    const QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        ThrowDbError(query.lastError());
    return ReadRows(query, connection);
}

// Installs rows read elsewhere as if Open had produced them for `sql`, without running anything.
void DbQuery::Adopt(const QString &sql, Rows rows)
{
    Cancel();
    m_sql = sql;
    {
        emit rowsAboutToBeReplaced();
        RowsReplacement done([this] { emit rowsReplaced(); });
        Buffer(std::move(rows));
    }
    emit currentRowChanged(m_recNo);
}

void DbQuery::Buffer(ResultRows result)
{
    m_fieldNames = std::move(result.names);
    m_fieldIndex = std::move(result.index);
    m_rows = std::move(result.rows);
    m_open = true;
    // The cursor starts on record 1 with bof set, or on 0 with both bof and eof set when the
    // result is empty.
    m_recNo = m_rows.isEmpty() ? 0 : 1;
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void DbQuery::ExecSql()
{
    // Closes the rows first and keeps no result; the statement counts as a possible write, so
    // outside a transaction it is preceded by the probe.
    Close();
    QSqlQuery query;
    RunStatement(
        query,
        [this](QSqlQuery &attempt) {
            attempt.setForwardOnly(true);
            return attempt.exec(m_sql);
        },
        StatementEffect::MayWrite);
}

void DbQuery::SetCursor(int recNo, bool bof, bool eof)
{
    Cancel();
    // Only a change of record number is signalled; flag-only changes, such as Next on the last row
    // setting eof, emit nothing.
    const bool moved = recNo != m_recNo;
    m_recNo = recNo;
    m_bof = bof;
    m_eof = eof;
    if (moved)
        emit currentRowChanged(m_recNo);
}

bool DbQuery::MoveTo(int recNo)
{
    if (recNo < 1 || recNo > RecordCount())
        return false;
    SetCursor(recNo, false, false);
    return true;
}

void DbQuery::First()
{
    // On three rows First gives record 1 with bof true and eof false; on none it gives 0 with both
    // true.
    SetCursor(IsEmpty() ? 0 : 1, true, IsEmpty());
}

void DbQuery::Last()
{
    // Last always sets eof, and sets bof only when empty, where RecordCount puts the cursor on 0.
    SetCursor(RecordCount(), IsEmpty(), true);
}

void DbQuery::Next()
{
    // Past the last row the record stays and only eof is set, so a loop until eof visits each row
    // once; at 3 of 3, Next keeps 3 and sets eof.
    if (m_recNo < RecordCount())
        SetCursor(m_recNo + 1, false, false);
    else
        SetCursor(m_recNo, m_bof, true);
}

void DbQuery::Prior()
{
    // At record 1 or 0, Prior keeps the record and only sets bof.
    if (m_recNo > 1)
        SetCursor(m_recNo - 1, false, false);
    else
        SetCursor(m_recNo, true, m_eof);
}

bool DbQuery::Locate(const QStringList &fields, const QStringList &values, LocateOptions options)
{
    // Fields and values pair by position; every field name is resolved first, so an unknown name
    // throws before any row is compared.
    if (fields.size() != values.size() || fields.isEmpty())
        throw AppError(QStringLiteral("Locate needs one value per field"));
    QList<int> columns;
    for (const QString &field : fields)
        columns << FieldIndex(field);
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    for (int recNo = 1; recNo <= RecordCount(); ++recNo) {
        const DbRow row = Row(recNo);
        bool match = true;
        // Values are compared as text; with PartialKey a field matches when its text starts with
        // the value, so "Ab" finds "Abc" but not "xAb". The first matching row in record order
        // becomes current, and no match leaves the cursor where it was.
        for (int i = 0; i < fields.size() && match; ++i) {
            const QString text = row.Text(m_fieldNames.at(columns.at(i)));
            match = partial ? text.startsWith(values.at(i), cs) : text.compare(values.at(i), cs) == 0;
        }
        if (match)
            return MoveTo(recNo);
    }
    return false;
}

bool DbQuery::Locate(const QString &field, const QString &value, LocateOptions options)
{
    return Locate(QStringList{field}, QStringList{value}, options);
}

bool DbQuery::HasField(const QString &field) const
{
    return m_fieldIndex.contains(field.toLower());
}

int DbQuery::FieldIndex(const QString &field) const
{
    // Field names are mostly written as the server returns them (lower case): look them up as they are
    // first, and lower-case only a name that is not found so.
    auto found = m_fieldIndex.constFind(field);
    if (found == m_fieldIndex.constEnd())
        found = m_fieldIndex.constFind(field.toLower());
    if (found == m_fieldIndex.constEnd())
        throw AppError(QStringLiteral("Field '%1' not found").arg(field));
    return found.value();
}

void DbQuery::Edit(const QString &table, const QString &keyField)
{
    if (!m_open || m_recNo < 1)
        throw AppError(QStringLiteral("There is no current row to edit"));
    // The key field is looked up only so that an unknown name throws now, before edit mode is set.
    FieldIndex(keyField);
    Cancel();
    m_editMode = EditMode::Edit;
    m_editTable = table;
    m_editKeyField = keyField;
}

void DbQuery::Append(const QString &table, const QString &keyField)
{
    if (!m_open)
        throw AppError(QStringLiteral("Cannot append a row to a query that is not open"));
    Cancel();
    m_editMode = EditMode::Append;
    m_editTable = table;
    m_editKeyField = keyField;
}

void DbQuery::SetFieldBytes(const QString &field, const QByteArray &bytes)
{
    if (!IsEditing())
        throw AppError(QStringLiteral("The query is not in edit or append mode"));
    const int column = FieldIndex(field);
    // Setting a field twice replaces its pending value, so each column appears once in the
    // statement, in the order of its first assignment.
    for (auto &pending : m_editValues) {
        if (pending.first == column) {
            pending.second = bytes;
            return;
        }
    }
    m_editValues.append({column, QVariant(bytes)});
}

void DbQuery::Cancel()
{
    m_editMode = EditMode::None;
    m_editTable.clear();
    m_editKeyField.clear();
    m_editValues.clear();
}

void DbQuery::Post()
{
    if (m_editMode == EditMode::Edit)
        PostEdit();
    else if (m_editMode == EditMode::Append)
        PostAppend();
    else
        throw AppError(QStringLiteral("The query is not in edit or append mode"));
}

void DbQuery::PostEdit()
{
    const int keyColumn = FieldIndex(m_editKeyField);
    // The key is taken from the buffered row as it was read, so an edit that changes the key field
    // still updates the row found under its old key; it is bound last, after the new values,
    // matching the placeholders.
    const QVariant key = m_rows.at(m_recNo - 1).at(keyColumn);
    if (key.isNull())
        throw AppError(QStringLiteral("The row to update has no key value"));
    // With nothing pending, Post only leaves edit mode; no statement runs and no signal is
    // emitted.
    if (m_editValues.isEmpty()) {
        Cancel();
        return;
    }

    QStringList assignments;
    for (const auto &pending : m_editValues)
        assignments << QuoteName(m_fieldNames.at(pending.first)) + QStringLiteral("=?");
    const QString statement = QStringLiteral("UPDATE ") + QuoteName(m_editTable) + QStringLiteral(" SET ") +
                              assignments.join(u',') + QStringLiteral(" WHERE ") + QuoteName(m_editKeyField) +
                              QStringLiteral("=?");
    QSqlQuery query;
    RunStatement(
        query,
        [this, &statement, &key](QSqlQuery &attempt) {
            if (!attempt.prepare(statement))
                return false;
            for (const auto &pending : m_editValues)
                attempt.addBindValue(pending.second);
            attempt.addBindValue(key);
            return attempt.exec();
        },
        StatementEffect::MayWrite);

    // The buffered row changes only after the statement succeeded, since RunStatement throws
    // otherwise; edit mode then stays set, so a failed Post can be tried again.
    QVariantList &row = m_rows[m_recNo - 1];
    for (const auto &pending : m_editValues)
        row[pending.first] = pending.second;
    const int recNo = m_recNo;
    Cancel();
    emit rowUpdated(recNo);
}

void DbQuery::PostAppend()
{
    QStringList columns;
    QStringList marks;
    for (const auto &pending : m_editValues) {
        columns << QuoteName(m_fieldNames.at(pending.first));
        marks << QStringLiteral("?");
    }
    const QString statement = QStringLiteral("INSERT INTO ") + QuoteName(m_editTable) + QStringLiteral(" (") +
                              columns.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') +
                              QStringLiteral(")");
    QSqlQuery query;
    RunStatement(
        query,
        [this, &statement](QSqlQuery &attempt) {
            if (!attempt.prepare(statement))
                return false;
            for (const auto &pending : m_editValues)
                attempt.addBindValue(pending.second);
            return attempt.exec();
        },
        StatementEffect::MayWrite);

    // Columns without a pending value start as null QVariants in the buffered copy, whatever the
    // server stored for them.
    QVariantList row(m_fieldNames.size());
    for (const auto &pending : m_editValues)
        row[pending.first] = pending.second;
    if (!m_editKeyField.isEmpty() && HasField(m_editKeyField))
        row[FieldIndex(m_editKeyField)] = query.lastInsertId();
    Cancel();
    {
        emit rowsAboutToBeReplaced();
        RowsReplacement done([this] { emit rowsReplaced(); });
        // The new row goes at the end, whatever order the statement gave the others, and becomes
        // current.
        m_rows.append(row);
        m_recNo = RecordCount();
        m_bof = false;
        m_eof = false;
    }
    emit currentRowChanged(m_recNo);
}
