/*
 * Runs SQL text on one registered, non-owned shared query, or on a query the caller passes in, and
 * builds and escapes that text. InsertRow and UpdateRows build their statements with the *Sql
 * functions and pass them to RunSql, which goes through SharedQuery and RunSqlOn. CleanSqlText
 * trims the text and then escapes it through ReplaceMany. The Refresh functions re-read a query
 * and restore its cursor by key or by row number.
 */
#include "foundation/core/sqlfunctions.h"

#include <QCryptographicHash>

#include "foundation/core/errors.h"

namespace
{
// A pointer that is not owned. The registering data module must release it before the query it
// points to goes away.
DbQuery *sharedQuery = nullptr;
}

void SetSharedQuery(DbQuery *query)
{
    sharedQuery = query;
}

void ReleaseSharedQuery(DbQuery *query)
{
    // A release by a query that was replaced in the meantime leaves the newer registration in
    // place.
    if (sharedQuery == query)
        sharedQuery = nullptr;
}

DbQuery &SharedQuery()
{
    if (!sharedQuery)
        throw AppError(QStringLiteral("No shared query is registered"));
    return *sharedQuery;
}

void RunSql(const QString &sql, bool open)
{
    RunSqlOn(SharedQuery(), sql, open);
}

void RunSqlOn(DbQuery &query, const QString &sql, bool open)
{
    query.SetSql(sql);
    if (open)
        query.Open();
    else
        query.ExecSql();
}

QString QuoteName(const QString &name, QChar quote)
{
    return quote + name + quote;
}

QString InsertRowSql(const QString &table, const QStringList &columns, const QStringList &values)
{
    QStringList quotedColumns;
    for (const QString &column : columns)
        quotedColumns << QuoteName(column);
    QStringList quotedValues;
    for (const QString &value : values)
        quotedValues << QuoteName(value, QLatin1Char('\''));
    return QStringLiteral("INSERT INTO ") + QuoteName(table) + QStringLiteral(" (") + quotedColumns.join(u',') +
           QStringLiteral(") VALUES (") + quotedValues.join(u',') + QStringLiteral(")");
}

void InsertRow(const QString &table, const QStringList &columns, const QStringList &values)
{
    RunSql(InsertRowSql(table, columns, values), false);
}

QString UpdateRowsSql(const QString &table, const QStringList &columns, const QStringList &values,
                      const QString &condition)
{
    // Only columns.size() values are read, so extra values are ignored and fewer would read past
    // the list.
    if (values.size() < columns.size())
        throw AppError(QStringLiteral("UpdateRows needs a value for every column"));
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i)
        assignments << QuoteName(columns.at(i)) + QLatin1Char('=') + QuoteName(values.at(i), QLatin1Char('\''));
    return QStringLiteral("UPDATE ") + QuoteName(table) + QStringLiteral(" SET ") + assignments.join(u',') +
           QStringLiteral(" WHERE ") + condition;
}

void UpdateRows(const QString &table, const QStringList &columns, const QStringList &values, const QString &condition)
{
    RunSql(UpdateRowsSql(table, columns, values, condition), false);
}

QString ReplaceMany(const QString &text, const QStringList &oldPatterns, const QStringList &newPatterns,
                    Qt::CaseSensitivity cs)
{
    if (oldPatterns.size() != newPatterns.size())
        throw AppError(QStringLiteral("Pattern array lengths differ"));
    QString result = text;
    // The pairs apply in order, so each later pair sees the output of the earlier ones.
    // EscapeSqlText depends on this.
    for (qsizetype i = 0; i < oldPatterns.size(); ++i) {
        if (!oldPatterns.at(i).isEmpty())
            result.replace(oldPatterns.at(i), newPatterns.at(i), cs);
    }
    return result;
}

QString EscapeSqlText(const QString &text, const QString &mode)
{
    const bool like = mode.toUpper() == QLatin1String("LIKE");
    // The backslash must come first, so that the backslashes added by the later steps stay single. In a
    // LIKE pattern the backslash is escaped twice: once for the string literal and once more for LIKE,
    // whose escape character it is; with only one escape a backslash would find nothing.
    QStringList oldPatterns{QStringLiteral("\\"), QStringLiteral("'"),  QStringLiteral("\""), QString(QChar(0)),
                            QStringLiteral("\n"), QStringLiteral("\r"), QString(QChar(0x1A))};
    // In LIKE mode, a\b becomes a\\\\b; otherwise it becomes a\\b. A quote becomes \', as in
    // it\'s.
    QStringList newPatterns{like ? QStringLiteral("\\\\\\\\") : QStringLiteral("\\\\"),
                            QStringLiteral("\\'"),
                            QStringLiteral("\\\""),
                            QStringLiteral("\\0"),
                            QStringLiteral("\\n"),
                            QStringLiteral("\\r"),
                            QStringLiteral("\\Z")};
    if (like) {
        // These pairs come after the backslash step, so their added backslashes are not doubled:
        // 50% becomes 50\%.
        oldPatterns << QStringLiteral("%") << QStringLiteral("_");
        newPatterns << QStringLiteral("\\%") << QStringLiteral("\\_");
    }
    return ReplaceMany(text, oldPatterns, newPatterns, Qt::CaseSensitive);
}

QString TrimControlCharacters(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Space, tab, CR, LF and NUL all have codes of 32 or lower. Text made only of such characters
    // comes back empty.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString CleanSqlText(const QString &text, const QString &mode)
{
    return EscapeSqlText(TrimControlCharacters(text), mode);
}

QString Md5Hex(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // One byte per code unit, so the reserve is exact. é becomes '?' and gives the same digest as
    // "?".
    for (const QChar unit : text)
        bytes.append(unit.unicode() < 128 ? char(unit.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool RefreshLocate(DbQuery &query, const QStringList &keyFields, const QStringList &keyValues, LocateOptions options)
{
    query.Refresh();
    return query.Locate(keyFields, keyValues, options);
}

bool RefreshLocateByKey(DbQuery &query, const QString &keyField)
{
    // The key is read before Refresh, which moves the cursor.
    const QString key = query.FieldText(keyField);
    return RefreshLocate(query, QStringList{keyField}, QStringList{key});
}

void RefreshKeepRow(DbQuery &query)
{
    // The row number is taken before Refresh, which moves the cursor. It is compared to the new
    // row count: when fewer rows remain, Last() is used instead.
    const int recNo = query.RecNo();
    query.Refresh();
    if (query.IsEmpty())
        return;
    if (query.RecordCount() < recNo)
        query.Last();
    else
        query.MoveTo(recNo);
}
