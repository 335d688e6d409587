#include "records_app/core/schema.h"

#include <algorithm>
#include <numeric>

#include <QMap>

#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"

namespace
{

// A delete procedure as the program makes it: its parameters (all IN) in the server's own spelling of
// the type, and its body from BEGIN to END as the server keeps it.
struct DeleteProcedure {
    QString name;
    QList<std::pair<QString, QString>> parameters; // name, type
    QString body;
};

// Every procedure rolls its deletions back and ends quietly on any error or warning.
const QString Characteristics = QStringLiteral("NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER");
const QString BodyHead = QStringLiteral("BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION, SQLWARNING BEGIN ROLLBACK; END; "
                                        "START TRANSACTION; ");
const QString BodyTail = QStringLiteral(" COMMIT; END");

QList<DeleteProcedure> deleteProcedures()
{
    const QString bigint = QStringLiteral("BIGINT");
    return {
        // The visit goes; its picture row goes too once no visit of that chassis number is left.
        {QStringLiteral("infoDel"),
         {{QStringLiteral("infoID"), bigint},
          {QStringLiteral("imageID"), bigint},
          {QStringLiteral("chassisNumber"), QStringLiteral("VARCHAR(50)")}},
         BodyHead + QStringLiteral("DELETE FROM ") + QuoteName(InformationTable) +
             QStringLiteral(" WHERE `information_id`=infoID LIMIT 1; DELETE FROM ") + QuoteName(InfoImageTable) +
             QStringLiteral(" WHERE `info-image_id`=imageID AND (SELECT COUNT(`information_id`) FROM ") +
             QuoteName(InformationTable) +
             QStringLiteral(" WHERE `information_chassisnumber`=chassisNumber)<=0 LIMIT 1;") + BodyTail},
        {QStringLiteral("techDel"),
         {{QStringLiteral("techID"), bigint}},
         BodyHead + QStringLiteral("DELETE FROM ") + QuoteName(TechnicalTable) +
             QStringLiteral(" WHERE `technical_id`=techID LIMIT 1;") + BodyTail},
        {QStringLiteral("injDel"),
         {{QStringLiteral("injID"), bigint}},
         BodyHead + QStringLiteral("DELETE FROM ") + QuoteName(InjectorTable) +
             QStringLiteral(" WHERE `injector_id`=injID LIMIT 1;") + BodyTail},
    };
}

QString parameterList(const DeleteProcedure &procedure)
{
    QStringList parameters;
    for (const auto &[name, type] : procedure.parameters)
        parameters << QStringLiteral("IN ") + QuoteName(name) + QLatin1Char(' ') + type;
    return parameters.join(QStringLiteral(", "));
}

QString createStatement(const DeleteProcedure &procedure)
{
    return QStringLiteral("CREATE PROCEDURE ") + QuoteName(procedure.name) + QLatin1Char('(') +
           parameterList(procedure) + QStringLiteral(") ") + Characteristics + QLatin1Char(' ') + procedure.body;
}

QString dropStatement(const DeleteProcedure &procedure)
{
    return QStringLiteral("DROP PROCEDURE IF EXISTS ") + QuoteName(procedure.name);
}

QString nameList()
{
    QStringList names;
    for (const DeleteProcedure &procedure : deleteProcedures())
        names << QLatin1Char('\'') + procedure.name + QLatin1Char('\'');
    return names.join(QLatin1Char(','));
}

// How a procedure stands in the server's catalogue, in the form the program's own text gives.
QString description(const QString &parameters, const QString &characteristics, const QString &body)
{
    return parameters + QLatin1Char('|') + characteristics + QLatin1Char('|') + body;
}

QString expectedDescription(const DeleteProcedure &procedure)
{
    return description(parameterList(procedure), QStringLiteral("NO|NO_SQL|DEFINER|1"), procedure.body);
}

// The database's delete procedures as described above, by name, read from the server's own table of
// routines, which keeps the parameter list and the body as they were written. A procedure made by
// another account reads as different; so does every one when that table cannot be read.
QMap<QString, QString> storedDescriptions(DbQuery &rows)
{
    try {
        RunSqlOn(rows,
                 QStringLiteral("SELECT `name`, `param_list`, `body`, `is_deterministic`, `sql_data_access`, "
                                "`security_type`, `definer`=CURRENT_USER() AS `ownDefiner` FROM `mysql`.`proc` WHERE "
                                "`db`=DATABASE() AND `type`='PROCEDURE' AND `name` IN (") +
                     nameList() + QLatin1Char(')'),
                 true);
    } catch (const DbError &) {
        return {};
    }
    QMap<QString, QString> descriptions;
    for (int i = 1; i <= rows.RecordCount(); ++i) {
        const DbRow row = rows.Row(i);
        const QString characteristics =
            QStringList{row.Text(QStringLiteral("is_deterministic")), row.Text(QStringLiteral("sql_data_access")),
                        row.Text(QStringLiteral("security_type")), row.Text(QStringLiteral("ownDefiner"))}
                .join(QLatin1Char('|'));
        descriptions.insert(
            row.Text(QStringLiteral("name")),
            description(row.Text(QStringLiteral("param_list")), characteristics, row.Text(QStringLiteral("body"))));
    }
    return descriptions;
}

// A text column in one spelling (Persian yeh and keheh whatever was stored), as an SQL expression; the
// replacements keep the number of characters.
QString OneSpellingOf(const QString &column)
{
    return QStringLiteral("REPLACE(REPLACE(REPLACE(") + column + QStringLiteral(", 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')");
}

QString ChassisColumn(const QString &table)
{
    return QuoteName(table + QStringLiteral("_chassisnumber"));
}

QString ReversedColumn(const QString &table)
{
    return QuoteName(table + QStringLiteral("_chassisreversed"));
}

// The reversed chassis number: blanks around the stored number left out, so that a number stored with a
// trailing blank is found by its ending too.
QString ReversedChassisDefinition(const QString &table, int width)
{
    return QStringLiteral("VARCHAR(") + QString::number(width) + QStringLiteral(") AS (REVERSE(TRIM(") +
           OneSpellingOf(ChassisColumn(table)) + QStringLiteral("))) VIRTUAL");
}

// The chassis number in one spelling, its characters in reverse order: an index on it finds the chassis
// numbers that end with a typed text as a range of that index.
QString ReversedChassisStatement(const QString &table, int width)
{
    const QString reversed = ReversedColumn(table);
    return QStringLiteral("ALTER TABLE ") + QuoteName(table) + QStringLiteral(" ADD COLUMN IF NOT EXISTS ") + reversed +
           QLatin1Char(' ') + ReversedChassisDefinition(table, width) + QStringLiteral(", ADD KEY IF NOT EXISTS ") +
           reversed + QStringLiteral(" (") + reversed + QStringLiteral(");");
}

// An earlier version's reversed column kept the blanks; its definition is replaced (the index follows).
QString TrimmedReversedChassisStatement(const QString &table, int width)
{
    return QStringLiteral("ALTER TABLE ") + QuoteName(table) + QStringLiteral(" MODIFY COLUMN ") +
           ReversedColumn(table) + QLatin1Char(' ') + ReversedChassisDefinition(table, width);
}

const QList<std::pair<QString, int>> &ReversedChassisWidths()
{
    static const QList<std::pair<QString, int>> widths{
        {InformationTable, 50}, {TechnicalTable, 100}, {InjectorTable, 50}};
    return widths;
}

// The record tables whose texts the grams serve, with their number in the grams' `kind` column.
const QList<std::pair<QString, int>> &GramTables()
{
    static const QList<std::pair<QString, int>> tables{{InformationTable, 1}, {TechnicalTable, 2}, {InjectorTable, 3}};
    return tables;
}

// The searched columns of a record table with their number in the grams' `field` column.
QList<std::pair<QString, int>> GramColumns(const QString &table)
{
    const auto column = [&table](const char *ending) { return table + QLatin1Char('_') + QLatin1String(ending); };
    return {{column("name"), int(GramField::Name)},
            {column("phonenumber"), int(GramField::Phone)},
            {column("plaqueinfo"), int(GramField::Plaque)},
            {column("chassisnumber"), int(GramField::Chassis)}};
}

// The rows of the grams of one text (an SQL expression) of one record: every run of GramLength characters
// of the text in one spelling, taken from the Sequence engine's numbers.
QString GramRows(int kind, int field, const QString &text, const QString &recordId)
{
    return QStringLiteral(
               "SELECT %1, %2, SUBSTRING(%3, `seq`, %4), %5 FROM `seq_1_to_%6` WHERE `seq`<=CHAR_LENGTH(%7)-%8")
        .arg(kind)
        .arg(field)
        .arg(OneSpellingOf(text))
        .arg(GramLength)
        .arg(recordId)
        .arg(LongestSearchedText)
        .arg(text)
        .arg(GramLength - 1);
}

QString GramInsertHead();

// The grams of every record of a table in one pass over it (the table first, then the four fields, then
// the places in the text): a pass per field would read a large table four times.
QString GramBuildStatement(const QString &table, int kind)
{
    QString text = QStringLiteral("CASE `f`.`seq`");
    for (const auto &[column, field] : GramColumns(table))
        text += QStringLiteral(" WHEN %1 THEN `r`.").arg(field) + QuoteName(column);
    text += QStringLiteral(" END");
    return GramInsertHead() +
           QStringLiteral("SELECT STRAIGHT_JOIN %1, `f`.`seq`, SUBSTRING(%2, `s`.`seq`, %3), `r`.%4 FROM %5 AS `r` "
                          "JOIN `seq_1_to_%6` AS `f` JOIN `seq_1_to_%7` AS `s` WHERE `s`.`seq`<=CHAR_LENGTH(%8)-%9")
               .arg(kind)
               .arg(OneSpellingOf(text))
               .arg(GramLength)
               .arg(QuoteName(table + QStringLiteral("_id")), QuoteName(table))
               .arg(GramColumns(table).size())
               .arg(LongestSearchedText)
               .arg(text)
               .arg(GramLength - 1);
}

QString GramInsertHead()
{
    return QStringLiteral("INSERT IGNORE INTO ") + QuoteName(SearchGramTable) +
           QStringLiteral(" (`kind`, `field`, `gram`, `record_id`) ");
}

// Removes the grams of one text of one record (the text as it was stored, an SQL expression).
QString GramDelete(int kind, int field, const QString &text, const QString &recordId)
{
    return QStringLiteral("DELETE `g` FROM ") + QuoteName(SearchGramTable) + QStringLiteral(" AS `g` JOIN `seq_1_to_") +
           QString::number(LongestSearchedText) + QStringLiteral("` AS `s` ON `s`.`seq`<=CHAR_LENGTH(") + text +
           QStringLiteral(")-") + QString::number(GramLength - 1) + QStringLiteral(" WHERE `g`.`kind`=") +
           QString::number(kind) + QStringLiteral(" AND `g`.`field`=") + QString::number(field) +
           QStringLiteral(" AND `g`.`gram`=SUBSTRING(") + OneSpellingOf(text) + QStringLiteral(", `s`.`seq`, ") +
           QString::number(GramLength) + QStringLiteral(") AND `g`.`record_id`=") + recordId + QLatin1Char(';');
}

struct GramTrigger {
    QString name;
    QString event; // INSERT, UPDATE, DELETE
    QString body;  // from BEGIN to END, as the server keeps it
};

QList<GramTrigger> GramTriggers(const QString &table, int kind)
{
    const QString id = table + QStringLiteral("_id");
    const QString newId = QStringLiteral("NEW.") + QuoteName(id);
    const QString oldId = QStringLiteral("OLD.") + QuoteName(id);
    QStringList inserted;
    QString updated;
    QString deleted;
    for (const auto &[column, field] : GramColumns(table)) {
        const QString newText = QStringLiteral("NEW.") + QuoteName(column);
        const QString oldText = QStringLiteral("OLD.") + QuoteName(column);
        inserted << GramRows(kind, field, newText, newId);
        // Compared as bytes: texts equal under the collation can still differ in their grams.
        updated += QStringLiteral(" IF NOT (BINARY ") + oldText + QStringLiteral(" <=> BINARY ") + newText +
                   QStringLiteral(") OR ") + oldId + QStringLiteral("<>") + newId + QStringLiteral(" THEN ") +
                   GramDelete(kind, field, oldText, oldId) + QLatin1Char(' ') + GramInsertHead() +
                   GramRows(kind, field, newText, newId) + QStringLiteral("; END IF;");
        deleted += QLatin1Char(' ') + GramDelete(kind, field, oldText, oldId);
    }
    const QString name = table + QStringLiteral("_grams_");
    return {{name + QStringLiteral("insert"), QStringLiteral("INSERT"),
             QStringLiteral("BEGIN ") + GramInsertHead() + inserted.join(QStringLiteral(" UNION ALL ")) +
                 QStringLiteral("; END")},
            {name + QStringLiteral("update"), QStringLiteral("UPDATE"),
             QStringLiteral("BEGIN") + updated + QStringLiteral(" END")},
            {name + QStringLiteral("delete"), QStringLiteral("DELETE"),
             QStringLiteral("BEGIN") + deleted + QStringLiteral(" END")}};
}

QList<std::pair<QString, GramTrigger>> AllGramTriggers()
{
    QList<std::pair<QString, GramTrigger>> triggers;
    for (const auto &[table, kind] : GramTables()) {
        for (const GramTrigger &trigger : GramTriggers(table, kind))
            triggers.append({table, trigger});
    }
    return triggers;
}

QStringList GramTableNames()
{
    QStringList names;
    for (const auto &[table, kind] : GramTables())
        names << table;
    return names;
}

// 'a', 'b', 'c': texts for an IN list.
QString QuotedTextList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted << QLatin1Char('\'') + EscapeSqlText(text) + QLatin1Char('\'');
    return quoted.join(QStringLiteral(", "));
}

// True when the grams table and every trigger exist, the triggers in the program's own text.
bool SearchGramsComplete(const StoredSchema &stored)
{
    if (!stored.tables.contains(SearchGramTable))
        return false;
    for (const auto &[table, trigger] : AllGramTriggers()) {
        if (stored.triggers.value(trigger.name) != TriggerDescription(table, trigger.event, trigger.body))
            return false;
    }
    return true;
}

} // namespace

QStringList SearchColumnStatements()
{
    QStringList statements;
    for (const auto &[table, width] : ReversedChassisWidths())
        statements << ReversedChassisStatement(table, width);
    return statements;
}

void AddMissingSearchColumns()
{
    AddMissingSearchColumns(SharedQuery());
}

void AddMissingSearchColumns(DbQuery &query)
{
    RunSqlOn(query,
             QStringLiteral("SELECT `TABLE_NAME` AS `tableName`, `GENERATION_EXPRESSION` AS `expression` FROM "
                            "`information_schema`.`COLUMNS` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME` IN (") +
                 QuotedTextList(GramTableNames()) +
                 QStringLiteral(") AND `COLUMN_NAME` IN ('information_chassisreversed', 'technical_chassisreversed', "
                                "'injector_chassisreversed')"),
             true);
    QStringList trimmed;
    QStringList present;
    const DbQuery &rows = query;
    for (int i = 1; i <= rows.RecordCount(); ++i) {
        const DbRow row = rows.Row(i);
        present << row.Text(QStringLiteral("tableName"));
        if (row.Text(QStringLiteral("expression")).startsWith(QLatin1String("reverse(trim("), Qt::CaseInsensitive))
            trimmed << row.Text(QStringLiteral("tableName"));
    }
    for (const auto &[table, width] : ReversedChassisWidths()) {
        if (!present.contains(table))
            RunSqlOn(query, ReversedChassisStatement(table, width), false);
        else if (!trimmed.contains(table))
            RunSqlOn(query, TrimmedReversedChassisStatement(table, width), false);
    }
}

QStringList SearchGramStatements()
{
    // The key leads with the gram and the record, the field last: a search reads one gram's records
    // whichever field it looks in (the quick search looks in four), and tests one record for a gram
    // with one lookup.
    QStringList statements{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteName(SearchGramTable) +
                           QStringLiteral(" (`kind` TINYINT NOT NULL, `field` TINYINT NOT NULL, `gram` VARCHAR(") +
                           QString::number(GramLength) +
                           QStringLiteral(") NOT NULL, `record_id` BIGINT NOT NULL, PRIMARY KEY (`kind`, `gram`, "
                                          "`record_id`, `field`)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 "
                                          "COLLATE=utf8mb4_unicode_ci")};
    for (const auto &[table, trigger] : AllGramTriggers()) {
        statements << QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(trigger.name)
                   << AfterTriggerStatement(table, trigger.name, trigger.event, trigger.body);
    }
    // Made again from the records: the triggers keep every change from here on; a gram written twice
    // (by a trigger and by this) is kept once. The fills of the tables come last, in GramTables' order.
    statements << QStringLiteral("DELETE FROM ") + QuoteName(SearchGramTable);
    for (const auto &[table, kind] : GramTables())
        statements << GramBuildStatement(table, kind);
    return statements;
}

namespace
{
// What each of SearchGramStatements weighs in a progress that moves with the work: the fill of a table's
// grams as much as the table's records (the server's estimate), every other statement one record.
QList<qint64> SearchGramStatementWeights(DbQuery &query, qsizetype statementCount)
{
    RunSqlOn(query,
             QStringLiteral("SELECT `TABLE_NAME` AS `tableName`, `TABLE_ROWS` AS `records` FROM "
                            "`information_schema`.`TABLES` WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME` IN (") +
                 QuotedTextList(GramTableNames()) + QLatin1Char(')'),
             true);
    QMap<QString, qint64> records;
    const DbQuery &rows = query;
    for (int i = 1; i <= rows.RecordCount(); ++i)
        records.insert(rows.Row(i).Text(QStringLiteral("tableName")), rows.Row(i).Integer(QStringLiteral("records")));
    QList<qint64> weights(statementCount - GramTables().size(), 1);
    for (const auto &[table, kind] : GramTables())
        weights << std::max<qint64>(1, records.value(table));
    return weights;
}
} // namespace

void AddMissingSearchGrams()
{
    AddMissingSearchGrams(SharedQuery());
}

void AddMissingSearchGrams(DbQuery &query, const std::function<void(qint64 done, qint64 total)> &workDone)
{
    AddMissingSearchGrams(query, ReadStoredSchema(query, {SearchGramTable}), workDone);
}

void AddMissingSearchGrams(DbQuery &query, const StoredSchema &stored,
                           const std::function<void(qint64 done, qint64 total)> &workDone)
{
    if (SearchGramsComplete(stored))
        return;
    const QStringList statements = SearchGramStatements();
    QList<qint64> weights(statements.size(), 1);
    if (workDone)
        weights = SearchGramStatementWeights(query, statements.size());
    const qint64 total = std::accumulate(weights.cbegin(), weights.cend(), qint64(0));
    qint64 done = 0;
    if (workDone)
        workDone(done, total);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        RunSqlOn(query, statements.at(i), false);
        done += weights.at(i);
        if (workDone)
            workDone(done, total);
    }
}

QStringList DropSearchGramTriggerStatements()
{
    QStringList statements;
    for (const auto &[table, trigger] : AllGramTriggers())
        statements << QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(trigger.name);
    return statements;
}

QStringList DeleteProcedureStatements()
{
    QStringList statements;
    for (const DeleteProcedure &procedure : deleteProcedures())
        statements << dropStatement(procedure) << createStatement(procedure);
    return statements;
}

QStringList OutdatedDeleteProcedures()
{
    return OutdatedDeleteProcedures(SharedQuery());
}

QStringList OutdatedDeleteProcedures(DbQuery &query)
{
    const QMap<QString, QString> stored = storedDescriptions(query);
    QStringList outdated;
    for (const DeleteProcedure &procedure : deleteProcedures()) {
        if (stored.value(procedure.name) != expectedDescription(procedure))
            outdated << procedure.name;
    }
    return outdated;
}

void CreateDeleteProcedures()
{
    CreateDeleteProcedures(SharedQuery());
}

void CreateDeleteProcedures(DbQuery &query)
{
    const QStringList outdated = OutdatedDeleteProcedures(query);
    for (const DeleteProcedure &procedure : deleteProcedures()) {
        if (!outdated.contains(procedure.name))
            continue;
        RunSqlOn(query, dropStatement(procedure), false);
        RunSqlOn(query, createStatement(procedure), false);
    }
}

StoredSchema ReadStoredSchema(DbQuery &query, const QStringList &tables)
{
    // The triggers are looked up by their tables' schema and names: by the triggers' own schema the server
    // reads the triggers of every table of every database. A table asked for comes as a row without a
    // trigger name.
    QString statement =
        QStringLiteral("SELECT `TRIGGER_NAME` AS `name`, `EVENT_OBJECT_TABLE` AS `tableName`, "
                       "`EVENT_MANIPULATION` AS `event`, `ACTION_TIMING` AS `timing`, `ACTION_STATEMENT` AS `body` "
                       "FROM `information_schema`.`TRIGGERS` WHERE `EVENT_OBJECT_SCHEMA`=DATABASE() AND "
                       "`EVENT_OBJECT_TABLE` IN (") +
        QuotedTextList(GramTableNames()) + QLatin1Char(')');
    if (!tables.isEmpty())
        statement += QStringLiteral(" UNION ALL SELECT '', `TABLE_NAME`, '', '', '' FROM `information_schema`.`TABLES` "
                                    "WHERE `TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME` IN (") +
                     QuotedTextList(tables) + QLatin1Char(')');
    RunSqlOn(query, statement, true);
    StoredSchema stored;
    const DbQuery &rows = query;
    for (int i = 1; i <= rows.RecordCount(); ++i) {
        const DbRow row = rows.Row(i);
        if (row.Text(QStringLiteral("name")).isEmpty())
            stored.tables << row.Text(QStringLiteral("tableName"));
        else if (row.Text(QStringLiteral("timing")) == QLatin1String("AFTER"))
            stored.triggers.insert(row.Text(QStringLiteral("name")),
                                   TriggerDescription(row.Text(QStringLiteral("tableName")),
                                                      row.Text(QStringLiteral("event")),
                                                      row.Text(QStringLiteral("body"))));
    }
    return stored;
}

QString AfterTriggerStatement(const QString &table, const QString &name, const QString &event, const QString &body)
{
    return QStringLiteral("CREATE TRIGGER ") + QuoteName(name) + QStringLiteral(" AFTER ") + event +
           QStringLiteral(" ON ") + QuoteName(table) + QStringLiteral(" FOR EACH ROW ") + body;
}

QString TriggerDescription(const QString &table, const QString &event, const QString &body)
{
    return QStringList{table, event, body}.join(QLatin1Char('|'));
}

int SearchGramKind(const QString &table)
{
    for (const auto &[name, kind] : GramTables()) {
        if (name == table)
            return kind;
    }
    return 0;
}
