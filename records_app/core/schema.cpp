#include "records_app/core/schema.h"

#include <QMap>

#include "foundation/core/dbquery.h"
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
    return description(parameterList(procedure), QStringLiteral("NO|NO SQL|DEFINER|1"), procedure.body);
}

// The database's delete procedures as described above, by name. A procedure whose body the account
// may not read, or whose definer is another account, reads as different.
QMap<QString, QString> storedDescriptions()
{
    const QString names = nameList();
    RunSql(QStringLiteral("SELECT `SPECIFIC_NAME`, `PARAMETER_MODE`, `PARAMETER_NAME`, `DATA_TYPE`, "
                          "`CHARACTER_MAXIMUM_LENGTH` FROM `information_schema`.`PARAMETERS` WHERE "
                          "`SPECIFIC_SCHEMA`=DATABASE() AND `ROUTINE_TYPE`='PROCEDURE' AND `SPECIFIC_NAME` IN (") +
               names + QStringLiteral(") ORDER BY `SPECIFIC_NAME`, `ORDINAL_POSITION`"),
           true);
    QMap<QString, QStringList> parameters;
    const DbQuery &parameterRows = SharedQuery();
    for (int i = 1; i <= parameterRows.RecordCount(); ++i) {
        const DbRow row = parameterRows.Row(i);
        const QString length = row.Text(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
        parameters[row.Text(QStringLiteral("SPECIFIC_NAME"))]
            << row.Text(QStringLiteral("PARAMETER_MODE")) + QLatin1Char(' ') +
                   QuoteName(row.Text(QStringLiteral("PARAMETER_NAME"))) + QLatin1Char(' ') +
                   row.Text(QStringLiteral("DATA_TYPE")).toUpper() +
                   (length.isEmpty() ? QString() : QLatin1Char('(') + length + QLatin1Char(')'));
    }

    RunSql(QStringLiteral("SELECT `ROUTINE_NAME`, `ROUTINE_DEFINITION`, `IS_DETERMINISTIC`, `SQL_DATA_ACCESS`, "
                          "`SECURITY_TYPE`, `DEFINER`=CURRENT_USER() AS `ownDefiner` FROM "
                          "`information_schema`.`ROUTINES` WHERE `ROUTINE_SCHEMA`=DATABASE() AND "
                          "`ROUTINE_TYPE`='PROCEDURE' AND `ROUTINE_NAME` IN (") +
               names + QLatin1Char(')'),
           true);
    QMap<QString, QString> descriptions;
    const DbQuery &routineRows = SharedQuery();
    for (int i = 1; i <= routineRows.RecordCount(); ++i) {
        const DbRow row = routineRows.Row(i);
        const QString name = row.Text(QStringLiteral("ROUTINE_NAME"));
        const QString characteristics =
            QStringList{row.Text(QStringLiteral("IS_DETERMINISTIC")), row.Text(QStringLiteral("SQL_DATA_ACCESS")),
                        row.Text(QStringLiteral("SECURITY_TYPE")), row.Text(QStringLiteral("ownDefiner"))}
                .join(QLatin1Char('|'));
        descriptions.insert(name, description(parameters.value(name).join(QStringLiteral(", ")), characteristics,
                                              row.Text(QStringLiteral("ROUTINE_DEFINITION"))));
    }
    return descriptions;
}

} // namespace

QStringList DeleteProcedureStatements()
{
    QStringList statements;
    for (const DeleteProcedure &procedure : deleteProcedures())
        statements << dropStatement(procedure) << createStatement(procedure);
    return statements;
}

QStringList OutdatedDeleteProcedures()
{
    const QMap<QString, QString> stored = storedDescriptions();
    QStringList outdated;
    for (const DeleteProcedure &procedure : deleteProcedures()) {
        if (stored.value(procedure.name) != expectedDescription(procedure))
            outdated << procedure.name;
    }
    return outdated;
}

void CreateDeleteProcedures()
{
    const QStringList outdated = OutdatedDeleteProcedures();
    for (const DeleteProcedure &procedure : deleteProcedures()) {
        if (!outdated.contains(procedure.name))
            continue;
        RunSql(dropStatement(procedure), false);
        RunSql(createStatement(procedure), false);
    }
}
