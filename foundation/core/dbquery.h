#pragma once

#include <QByteArray>
#include <QFlags>
#include <functional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class DbQuery;
class QSqlError;
class QSqlQuery;
enum class StatementEffect;

// The client library's text for a connection lost under a statement.
inline const QString LostConnectionText = QStringLiteral("Lost connection to server during query");

// Throws DbError with the server's message (the driver's when the server did not answer).
[[noreturn]] void ThrowDbError(const QSqlError &error);

// How DbQuery::Locate compares: by default exact, case-sensitive and on the whole value.
enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// One buffered row of a DbQuery, read by field name (case-insensitive). Row number 0 stands for "no
// row": its fields read as empty text, 0 and no bytes. A name that is not a field of the result
// throws AppError. A DbRow is valid until its query's rows change.
class DbRow
{
public:
    DbRow(const DbQuery &query, int recNo) : m_query(&query), m_recNo(recNo) {}

    int RecNo() const { return m_recNo; }
    QVariant Value(const QString &field) const;
    bool IsNull(const QString &field) const;
    QString Text(const QString &field) const;     // NULL reads as ""
    qint64 Integer(const QString &field) const;   // NULL and "" read as 0; other non-numbers throw AppError
    QByteArray Bytes(const QString &field) const; // NULL reads as no bytes

    // The same by the field's number in the query's FieldNames() (its FieldIndex), for a reader of many
    // rows that looks each name up once.
    QVariant ValueAt(int column) const;
    QString TextAt(int column) const;
    qint64 IntegerAt(int column) const;

private:
    const DbQuery *m_query;
    int m_recNo;
};

// A query on one connection of QSqlDatabase, used the way the record windows use theirs:
//
//   query.SetSql("SELECT ...");  query.Open();        // rows: all fetched and buffered at once
//   query.SetSql("UPDATE ...");  query.ExecSql();     // no rows
//   query.RecordCount(), query.RecNo() (1-based, 0 when empty), First/Next/Prior/Last/MoveTo,
//   Bof/Eof/IsEmpty, FieldText/FieldInteger/FieldBytes of the current row, Refresh() to re-read,
//   Locate() to find a row by field values.
//
// The SQL text goes to the server as it is (QSqlQuery::exec, no prepare): a colon is an ordinary
// character. Errors of the driver or the server throw DbError with the server's message; misuse
// (opening a statement without rows, an unknown field, a post without an edit) throws AppError.
//
// The one way a value travels as a bound parameter is the edit of a single-table result, used for
// the picture blob:
//
//   query.Edit("info-image", "info-image_id");  // the current row, identified by its key field
//   query.SetFieldBytes("info-image_picture", stream);
//   query.Post();  // UPDATE `info-image` SET `info-image_picture`=? WHERE `info-image_id`=?
//
//   query.Append("info-image");  // a new row of that table
//   query.SetFieldBytes("info-image_picture", stream);
//   query.Post();  // INSERT INTO `info-image` (`info-image_picture`) VALUES (?)
//
// Setting new SQL, opening, closing, refreshing or moving the cursor drops an edit that was not posted.
class DbQuery : public QObject
{
    Q_OBJECT

public:
    // The query works on the connection of QSqlDatabase registered as `connectionName`.
    explicit DbQuery(const QString &connectionName, QObject *parent = nullptr);

    QString ConnectionName() const { return m_connectionName; }

    // Replaces the SQL text; the rows of the previous text are dropped and the query is closed.
    void SetSql(const QString &sql);
    QString Sql() const { return m_sql; }

    // Runs the SQL text and buffers all rows of its result; the cursor stands on the first row.
    // A statement that yields no result set (UPDATE, CALL …) throws AppError after it ran; a result cut
    // off by a lost connection throws DbError(LostConnectionText).
    void Open();
    // Runs the SQL text as a statement without rows; the query stays closed.
    void ExecSql();
    void Close();
    bool IsOpen() const { return m_open; }
    // Runs the same SQL text again and buffers the new rows; the cursor stands on the first row.
    // Only an open query can be refreshed (a refresh never repeats a write). When the statement fails,
    // the error is thrown and the rows, the cursor and the signals stay as they were.
    void Refresh();

    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    int RecNo() const { return m_recNo; }

    // Moves to row `recNo` (1 … RecordCount) and returns true; any other number leaves the cursor
    // and returns false.
    bool MoveTo(int recNo);
    // The cursor moves of a data set: First and Prior-at-the-first-row set Bof, Last and
    // Next-at-the-last-row set Eof; an empty result has both. So `First(); while (!Eof()) {…; Next();}`
    // visits every row.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }

    // Moves to the first row whose fields equal the values (compared as text) and returns true; when
    // no row matches the cursor stays and the result is false.
    bool Locate(const QStringList &fields, const QStringList &values, LocateOptions options = {});
    bool Locate(const QString &field, const QString &value, LocateOptions options = {});

    QStringList FieldNames() const { return m_fieldNames; }
    bool HasField(const QString &field) const;
    // The number of a field in FieldNames(); throws AppError for a name that is not a field.
    int FieldIndex(const QString &field) const;
    DbRow Row(int recNo) const { return DbRow(*this, recNo); }
    DbRow CurrentRow() const { return DbRow(*this, m_recNo); }
    QString FieldText(const QString &field) const { return CurrentRow().Text(field); }
    qint64 FieldInteger(const QString &field) const { return CurrentRow().Integer(field); }
    QByteArray FieldBytes(const QString &field) const { return CurrentRow().Bytes(field); }

    // Starts editing the current row of an open result that comes from `table` alone; the row is
    // identified on the server by the value of `keyField`, which must be a field of the result.
    void Edit(const QString &table, const QString &keyField);
    // Starts a new row of `table`. After the post it is the last row of the result; when `keyField`
    // is a field of the result, it holds the server's new auto-increment key.
    void Append(const QString &table, const QString &keyField = QString());
    // Gives a field of the edited row a new value, sent as a bound parameter by Post.
    void SetFieldBytes(const QString &field, const QByteArray &bytes);
    // Writes the edited row (UPDATE … WHERE key = the row's key, or INSERT) and keeps the new
    // values in the buffered row.
    void Post();
    void Cancel();
    bool IsEditing() const { return m_editMode != EditMode::None; }

    // The whole result of a statement, read apart from any query: what Fetch returns and Adopt shows.
    struct Rows {
        QStringList names;
        QHash<QString, int> index; // lower-cased name → column
        QList<QVariantList> rows;
    };
    // Runs `sql` on the connection registered as `connectionName` and reads its whole result; throws as
    // Open does. Usable on a connection of another thread (the one thread that uses that connection).
    static Rows Fetch(const QString &connectionName, const QString &sql);
    // Shows `rows`, read by Fetch for `sql`, as if `sql` had been opened: the query is open on `sql`
    // with these rows, the cursor on the first one.
    void Adopt(const QString &sql, Rows rows);

signals:
    // Around every change of the whole row set: open, refresh, close, new SQL, an appended row.
    void rowsAboutToBeReplaced();
    void rowsReplaced();
    // The cursor moved (also after every replacement of the rows); 0 when there is no row.
    void currentRowChanged(int recNo);
    // Row `recNo` got new values by a post.
    void rowUpdated(int recNo);

private:
    friend class DbRow;
    enum class EditMode { None, Edit, Append };

    // The connection; one that was lost and could not be opened again is tried once more (throws
    // DbError when the server is still not there).
    QSqlDatabase Connection() const;
    // Runs one statement through `run` on a new QSqlQuery left in `query` (`run` returns whether it
    // succeeded). A lost connection is opened again and the statement run once more where that cannot
    // write twice (see ReopenAfterLoss); every other failure throws DbError.
    void RunStatement(QSqlQuery &query, const std::function<bool(QSqlQuery &)> &run, StatementEffect effect) const;
    using ResultRows = Rows;
    // Runs the SQL text and reads its whole result; throws without touching the buffered rows.
    ResultRows RunForRows() const;
    void Buffer(ResultRows result);
    void DropRows();
    void SetCursor(int recNo, bool bof, bool eof);
    void PostEdit();
    void PostAppend();

    QString m_connectionName;
    QString m_sql;
    bool m_open = false;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // lower-cased name → column
    QList<QVariantList> m_rows;
    int m_recNo = 0;
    bool m_bof = true;
    bool m_eof = true;

    EditMode m_editMode = EditMode::None;
    QString m_editTable;
    QString m_editKeyField;
    QList<QPair<int, QVariant>> m_editValues; // field column → new value, in the order set
};
