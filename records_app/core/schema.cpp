#include "records_app/core/schema.h"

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

// The chassis number in one spelling (Persian yeh and keheh), its characters in reverse order: an index
// on it finds the chassis numbers that end with a typed text as a range of that index.
QString ReversedChassisStatement(const QString &table, int width)
{
    const QString chassis = QuoteName(table + QStringLiteral("_chassisnumber"));
    const QString reversed = QuoteName(table + QStringLiteral("_chassisreversed"));
    return QStringLiteral("ALTER TABLE ") + QuoteName(table) + QStringLiteral(" ADD COLUMN IF NOT EXISTS ") + reversed +
           QStringLiteral(" VARCHAR(") + QString::number(width) +
           QStringLiteral(") AS (REVERSE(REPLACE(REPLACE(REPLACE(") + chassis +
           QStringLiteral(", 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک'))) VIRTUAL, ADD KEY IF NOT EXISTS ") + reversed +
           QStringLiteral(" (") + reversed + QStringLiteral(");");
}

} // namespace

QStringList SearchColumnStatements()
{
    return {ReversedChassisStatement(InformationTable, 50), ReversedChassisStatement(TechnicalTable, 100),
            ReversedChassisStatement(InjectorTable, 50)};
}

void AddMissingSearchColumns()
{
    AddMissingSearchColumns(SharedQuery());
}

void AddMissingSearchColumns(DbQuery &query)
{
    RunSqlOn(query,
             QStringLiteral("SELECT COUNT(*) AS `count` FROM `information_schema`.`COLUMNS` WHERE "
                            "`TABLE_SCHEMA`=DATABASE() AND `COLUMN_NAME` IN ('information_chassisreversed', "
                            "'technical_chassisreversed', 'injector_chassisreversed')"),
             true);
    if (query.FieldInteger(QStringLiteral("count")) == 3)
        return;
    for (const QString &statement : SearchColumnStatements())
        RunSqlOn(query, statement, false);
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
