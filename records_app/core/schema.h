#pragma once

#include <functional>

#include <QMap>
#include <QString>
#include <QtGlobal>
#include <QStringList>

class DbQuery;

// The names of the database's tables; statements put them in through QuoteName.
inline const QString InformationTable = QStringLiteral("information");
inline const QString InfoImageTable = QStringLiteral("info-image");
inline const QString TechnicalTable = QStringLiteral("technical");
inline const QString InjectorTable = QStringLiteral("injector");
inline const QString AdminTable = QStringLiteral("admin");

// The grams of the searched texts: every run of GramLength characters of a record's owner name, phone
// number, plate and chassis number, in one spelling of yeh and kaf, with the record's id. The server keeps
// them itself (triggers on the three record tables, in the transaction of every write, whoever writes),
// so that a search for a text contained anywhere in a column reads the records of one gram of the text
// from an index instead of every record. Derived from the records: backups leave the table out, and it is
// made again where it is missing.
inline const QString SearchGramTable = QStringLiteral("search_gram");
inline constexpr int GramLength = 3;
// The longest searched column: the grams of a text are numbered from the Sequence engine's table up to it.
inline constexpr int LongestSearchedText = 500;
// The `field` of a gram.
enum class GramField { Name = 1, Phone = 2, Plaque = 3, Chassis = 4 };
// The `kind` of a record table's grams: information 1, technical 2, injector 3; 0 for another table.
[[nodiscard]] int SearchGramKind(const QString &table);

// The statement that makes an AFTER trigger `name` of `table` on `event` (INSERT, UPDATE, DELETE) with `body`.
[[nodiscard]] QString AfterTriggerStatement(const QString &table, const QString &name, const QString &event,
                                            const QString &body);
// An AFTER trigger of `table` on `event` (INSERT, UPDATE, DELETE) with `body`, in one text for comparing.
[[nodiscard]] QString TriggerDescription(const QString &table, const QString &event, const QString &body);
// What the checks of the derived tables compare with the program's text: the AFTER triggers of the
// record tables as the server keeps them (by name, each described by TriggerDescription) and which of
// the tables asked for exist. Read in one statement, so that the start-up's checks of the grams and the
// tallies wait for one catalogue read.
struct StoredSchema {
    QMap<QString, QString> triggers;
    QStringList tables;
};
[[nodiscard]] StoredSchema ReadStoredSchema(DbQuery &query, const QStringList &tables);

// The statements that make the grams table and the triggers that keep it, and then fill it from the
// records, in the order they are run.
QStringList SearchGramStatements();
// Runs SearchGramStatements unless the table and every trigger exist in the program's text (a database
// made before them, a restored backup, a trigger dropped or changed by hand). The start-up and the
// restore call it. Without a query it runs on the shared query. `workDone`, where given, hears of the
// build as it goes: the work done of the whole, before the first statement and after each (the fill of a
// table's grams counts as many as its records, every other statement as one).
void AddMissingSearchGrams();
void AddMissingSearchGrams(DbQuery &query, const std::function<void(qint64 done, qint64 total)> &workDone = {});
// The same with the catalogue already read (`stored` holds the grams table's name if it exists).
void AddMissingSearchGrams(DbQuery &query, const StoredSchema &stored,
                           const std::function<void(qint64 done, qint64 total)> &workDone = {});
// The statements that drop the triggers (a table with triggers cannot move to another database).
QStringList DropSearchGramTriggerStatements();

// The statements that add the columns the searches need to a database made before them (the table script
// ends with the same statements): a virtual column per record table that holds the chassis number
// reversed, with its index. Each statement does nothing where its column and index exist.
QStringList SearchColumnStatements();
// Runs SearchColumnStatements when one of their columns is missing (a database made or restored from a
// backup of an earlier version). The start-up and the restore call it. Without a query it runs on the
// shared query.
void AddMissingSearchColumns();
void AddMissingSearchColumns(DbQuery &query);

// The statements that drop and create the three delete procedures infoDel, techDel and injDel, in the
// order they are run.
QStringList DeleteProcedureStatements();

// The names of the delete procedures that are missing from the database or differ from the program's
// own text (parameters, characteristics, body, or made by another account), read from the server's
// table of routines on the shared query (or on `query`); all three when that table cannot be read.
[[nodiscard]] QStringList OutdatedDeleteProcedures();
[[nodiscard]] QStringList OutdatedDeleteProcedures(DbQuery &query);

// Drops and creates, with their statements of DeleteProcedureStatements, the procedures that
// OutdatedDeleteProcedures names; the others stay as they are, which spares the server the writes of
// its catalogue at every start. The start-up calls it every time, so the procedures exist again in the
// program's text even when they were dropped or changed by hand. Without a query it runs on the shared
// query.
void CreateDeleteProcedures();
void CreateDeleteProcedures(DbQuery &query);
