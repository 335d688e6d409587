#pragma once

#include <QString>
#include <QStringList>

#include "foundation/core/dbquery.h"

// The SQL operations through which the windows talk to the server. Statements are SQL text built by
// concatenation; values go in exactly as passed, so callers escape user text first (CleanSqlText).
// Errors of the driver and the server pass through as DbError.

// The shared query that RunSql uses. The data module registers its query at creation and releases it
// when it goes (ReleaseSharedQuery does nothing when another query is registered by then).
// SharedQuery() throws AppError while none is registered.
void SetSharedQuery(DbQuery *query);
void ReleaseSharedQuery(DbQuery *query);
DbQuery &SharedQuery();

// Replaces the query's SQL text by `sql`, then opens it (open = true, a statement with rows) or
// executes it (open = false). RunSql works on the shared query; its rows are valid until the next
// RunSql.
void RunSql(const QString &sql, bool open);
void RunSqlOn(DbQuery &query, const QString &sql, bool open);

// The name between two quote characters.
QString QuoteName(const QString &name, QChar quote = QLatin1Char('`'));

// INSERT INTO `table` (`c1`,`c2`) VALUES ('v1','v2'); values are not escaped here.
QString InsertRowSql(const QString &table, const QStringList &columns, const QStringList &values);
// Executes InsertRowSql on the shared query; a refusal arrives as DbError.
void InsertRow(const QString &table, const QStringList &columns, const QStringList &values);

// UPDATE `table` SET `c1`='v1',`c2`='v2' WHERE condition; the condition goes in verbatim, values beyond
// the number of columns are ignored, and fewer values than columns throw AppError.
QString UpdateRowsSql(const QString &table, const QStringList &columns, const QStringList &values,
                      const QString &condition);
// Executes UpdateRowsSql on the shared query; a refusal arrives as DbError.
void UpdateRows(const QString &table, const QStringList &columns, const QStringList &values, const QString &condition);

// Replaces, one pair after another, every occurrence of oldPatterns[i] by newPatterns[i] (left to right,
// non-overlapping, the replaced text not scanned again in the same step). Throws AppError
// "Pattern array lengths differ" when the lists differ in length. An empty old pattern changes nothing.
QString ReplaceMany(const QString &text, const QStringList &oldPatterns, const QStringList &newPatterns,
                    Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The text made safe inside a single-quoted SQL literal (\ ' " NUL LF CR Ctrl-Z); with mode "LIKE" (any
// letter case) made to match itself inside a LIKE pattern: % and _ escaped too, and a backslash written
// as four. Sound only while the session's sql_mode lacks NO_BACKSLASH_ESCAPES (the data module sees to
// that).
QString EscapeSqlText(const QString &text, const QString &mode = QString());
// Characters with a code of 32 or lower removed from both ends.
QString TrimControlCharacters(const QString &text);
// TrimControlCharacters, then EscapeSqlText.
QString CleanSqlText(const QString &text, const QString &mode = QString());

// MD5 as 32 lower-case hex digits of the text taken one byte per UTF-16 code unit, where every code
// unit of 128 or more becomes '?'. Stored password digests depend on this rule.
QString Md5Hex(const QString &text);

// Re-reads the query, then moves to the first row whose fields equal the values; when none matches the
// cursor stays where the re-read put it (the first row). Returns whether a row was found.
bool RefreshLocate(DbQuery &query, const QStringList &keyFields, const QStringList &keyValues,
                   LocateOptions options = {});
// Re-reads the query and returns to the row with the current row's value of `keyField`.
bool RefreshLocateByKey(DbQuery &query, const QString &keyField);
// Re-reads the query and returns to the same row number, or to the last row when fewer remain.
void RefreshKeepRow(DbQuery &query);
