#pragma once

#include <QString>
#include <QStringList>

class DbQuery;
struct StoredSchema;

// The tallies of the record tables: for each kind of record the number of its records and a count of
// its changes (every record added, edited or deleted raises it), kept by the server itself with AFTER
// triggers on the three record tables, in the transaction of every write whoever writes (the program,
// the delete procedures, another workstation, a hand edit). The lists read them instead of counting
// or summing a whole table: a tab's count of all records and the summary by which it notices the
// changes of other workstations are one small read each.
//
// Each kind's tally is spread over TallySlots rows, a write changing the row of its connection's slot,
// so that the saves of several workstations do not wait for one another on one row; a read sums a
// kind's rows. Derived from the records: backups leave the table out, the start-up makes it again where
// it is missing or its triggers differ from the program's text, and a restore fills it anew with a change
// count above every count before. A TRUNCATE TABLE passes no trigger: after one by hand the tally is wrong
// until the table is dropped (the next start makes it again).
// Its `kind` numbers the record tables as the search grams do (SearchGramKind).
inline const QString RecordTallyTable = QStringLiteral("record_tally");
inline constexpr int TallySlots = 16;

struct RecordTally {
    qint64 rows = 0;
    qint64 changes = 0;
};

// The statements that make the tally table and its triggers, then fill it from one count of each record
// table, in the order they are run on one connection. The fill of each kind runs in a transaction that
// first locks the kind's rows, so a write of another connection meanwhile is counted exactly once.
[[nodiscard]] QStringList RecordTallyStatements();
// The statements that drop the tally's triggers (a table with triggers cannot move to another database).
[[nodiscard]] QStringList DropRecordTallyTriggerStatements();
// Whether the table, its TallySlots rows per kind and every trigger in the program's text exist.
[[nodiscard]] bool RecordTalliesComplete(DbQuery &query);
[[nodiscard]] bool RecordTalliesComplete(DbQuery &query, const StoredSchema &stored);
// Runs RecordTallyStatements unless RecordTalliesComplete. The start-up and the restore call it. Without
// a query it runs on the shared query. Throws AppError (an open transaction is rolled back first).
void AddMissingRecordTallies();
void AddMissingRecordTallies(DbQuery &query);
// The same with the catalogue already read (`stored` holds the tally table's name if it exists).
void AddMissingRecordTallies(DbQuery &query, const StoredSchema &stored);

// The tally of the records of `table` (information, technical, injector), read on `connectionName`.
// A table locked as a whole makes it fail after a second instead of waiting. Throws AppError, also when
// the database has no tally of that kind.
[[nodiscard]] RecordTally ReadRecordTally(const QString &connectionName, const QString &table);
