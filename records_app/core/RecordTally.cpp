#include "records_app/core/RecordTally.h"

#include <QMap>

#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/schema.h"

namespace
{

const QStringList &TalliedTables()
{
    static const QStringList tables{InformationTable, TechnicalTable, InjectorTable};
    return tables;
}

struct TallyTrigger {
    QString table;
    QString name;
    QString event; // INSERT, UPDATE, DELETE
    QString body;  // as the server keeps it
};

// One write of `table` adds `rows` (1, 0 or -1) to the records and one to the changes of its kind, in the
// row of the writing connection's slot (made when missing).
QString TallyWrite(const QString &table, int rows)
{
    return QStringLiteral("INSERT INTO ") + QuoteName(RecordTallyTable) +
           QStringLiteral(" (`kind`, `slot`, `row_count`, `change_count`) VALUES (%1, MOD(CONNECTION_ID(), %2), %3, 1) "
                          "ON DUPLICATE KEY UPDATE `row_count`=`row_count`+VALUES(`row_count`), "
                          "`change_count`=`change_count`+1")
               .arg(SearchGramKind(table))
               .arg(TallySlots)
               .arg(rows);
}

QList<TallyTrigger> TallyTriggers()
{
    QList<TallyTrigger> triggers;
    for (const QString &table : TalliedTables()) {
        const QString name = table + QStringLiteral("_tally_");
        triggers << TallyTrigger{table, name + QStringLiteral("insert"), QStringLiteral("INSERT"), TallyWrite(table, 1)}
                 << TallyTrigger{table, name + QStringLiteral("update"), QStringLiteral("UPDATE"), TallyWrite(table, 0)}
                 << TallyTrigger{table, name + QStringLiteral("delete"), QStringLiteral("DELETE"),
                                 TallyWrite(table, -1)};
    }
    return triggers;
}

QString KindCondition(const QString &table)
{
    return QStringLiteral(" WHERE `kind`=") + QString::number(SearchGramKind(table));
}

// The kind's rows made again from one count of its table: the change count goes on above the sum kept
// and above the fill's moment in microseconds (a window that saw the tally before a restore sees another
// one after it, also when a row of the tally was lost and took its changes with it: no earlier count
// can have grown past the clock by more than one write a microsecond). The kind's rows are
// locked before the count, so a write of another connection either ended before it (and is counted) or
// waits with its trigger until the fill has ended (and adds itself then).
QStringList FillStatements(const QString &table)
{
    const QString tally = QuoteName(RecordTallyTable);
    const QString kind = QString::number(SearchGramKind(table));
    return {
        QStringLiteral("START TRANSACTION"),
        QStringLiteral("SELECT GREATEST(COALESCE(SUM(`change_count`), 0) + 1, CAST(UNIX_TIMESTAMP(NOW(6)) * 1000000 AS "
                       "SIGNED)) INTO @darvak_tally_changes FROM ") +
            tally + KindCondition(table) + QStringLiteral(" FOR UPDATE"),
        QStringLiteral("DELETE FROM ") + tally + KindCondition(table),
        QStringLiteral("SELECT COUNT(*) INTO @darvak_tally_rows FROM ") + QuoteName(table),
        QStringLiteral("INSERT INTO ") + tally +
            QStringLiteral(" (`kind`, `slot`, `row_count`, `change_count`) SELECT %1, `seq`, IF(`seq`=0, "
                           "@darvak_tally_rows, 0), IF(`seq`=0, @darvak_tally_changes, 0) FROM `seq_0_to_%2`")
                .arg(kind)
                .arg(TallySlots - 1),
        QStringLiteral("COMMIT")};
}

} // namespace

QStringList RecordTallyStatements()
{
    QStringList statements{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QuoteName(RecordTallyTable) +
                           QStringLiteral(" (`kind` TINYINT NOT NULL, `slot` TINYINT NOT NULL, `row_count` BIGINT NOT "
                                          "NULL, `change_count` BIGINT NOT NULL, PRIMARY KEY (`kind`, `slot`)) "
                                          "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci")};
    for (const TallyTrigger &trigger : TallyTriggers())
        statements << QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(trigger.name)
                   << AfterTriggerStatement(trigger.table, trigger.name, trigger.event, trigger.body);
    for (const QString &table : TalliedTables())
        statements << FillStatements(table);
    return statements;
}

QStringList DropRecordTallyTriggerStatements()
{
    QStringList statements;
    for (const TallyTrigger &trigger : TallyTriggers())
        statements << QStringLiteral("DROP TRIGGER IF EXISTS ") + QuoteName(trigger.name);
    return statements;
}

bool RecordTalliesComplete(DbQuery &query)
{
    return RecordTalliesComplete(query, ReadStoredSchema(query, {RecordTallyTable}));
}

bool RecordTalliesComplete(DbQuery &query, const StoredSchema &stored)
{
    if (!stored.tables.contains(RecordTallyTable))
        return false;
    RunSqlOn(query, QStringLiteral("SELECT COUNT(*) AS `count` FROM ") + QuoteName(RecordTallyTable), true);
    if (query.FieldInteger(QStringLiteral("count")) != TalliedTables().size() * TallySlots)
        return false;
    for (const TallyTrigger &trigger : TallyTriggers()) {
        if (stored.triggers.value(trigger.name) != TriggerDescription(trigger.table, trigger.event, trigger.body))
            return false;
    }
    return true;
}

void AddMissingRecordTallies()
{
    AddMissingRecordTallies(SharedQuery());
}

void AddMissingRecordTallies(DbQuery &query)
{
    AddMissingRecordTallies(query, ReadStoredSchema(query, {RecordTallyTable}));
}

void AddMissingRecordTallies(DbQuery &query, const StoredSchema &stored)
{
    if (RecordTalliesComplete(query, stored))
        return;
    try {
        for (const QString &statement : RecordTallyStatements())
            RunSqlOn(query, statement, false);
    } catch (const AppError &) {
        try {
            RunSqlOn(query, QStringLiteral("ROLLBACK"), false);
        } catch (const AppError &) {
            // The connection is gone, and its transaction with it.
        }
        throw;
    }
}

RecordTally ReadRecordTally(const QString &connectionName, const QString &table)
{
    const DbQuery::Rows read = DbQuery::Fetch(
        connectionName, QStringLiteral("SET STATEMENT lock_wait_timeout = 1 FOR SELECT COUNT(*), "
                                       "COALESCE(SUM(`row_count`), 0), COALESCE(SUM(`change_count`), 0) FROM ") +
                            QuoteName(RecordTallyTable) + KindCondition(table));
    const QVariantList values = read.rows.value(0);
    if (values.size() != 3 || values.at(0).toLongLong() == 0)
        throw AppError(QStringLiteral("شمارش اطلاعات این فهرست در پایگاه داده نیست."));
    return {values.at(1).toLongLong(), values.at(2).toLongLong()};
}
