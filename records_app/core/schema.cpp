#include "records_app/core/schema.h"

#include "foundation/core/sqlfunctions.h"

namespace
{

// Every procedure rolls its deletions back and ends quietly on any error or warning.
const QString ProcedureHead =
    QStringLiteral(" NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION, "
                   "SQLWARNING BEGIN ROLLBACK; END; START TRANSACTION; ");
const QString ProcedureTail = QStringLiteral(" COMMIT; END");

// The visit goes; its picture row goes too once no visit of that chassis number is left.
QString CreateInfoDel()
{
    return QStringLiteral("CREATE PROCEDURE `infoDel`(IN `infoID` BIGINT, IN `imageID` BIGINT, IN `chassisNumber` "
                          "VARCHAR(50))") +
           ProcedureHead + QStringLiteral("DELETE FROM ") + QuoteName(InformationTable) +
           QStringLiteral(" WHERE `information_id`=infoID LIMIT 1; DELETE FROM ") + QuoteName(InfoImageTable) +
           QStringLiteral(" WHERE `info-image_id`=imageID AND (SELECT COUNT(`information_id`) FROM ") +
           QuoteName(InformationTable) +
           QStringLiteral(" WHERE `information_chassisnumber`=chassisNumber)<=0 LIMIT 1;") + ProcedureTail;
}

QString CreateTechDel()
{
    return QStringLiteral("CREATE PROCEDURE `techDel`(IN `techID` BIGINT)") + ProcedureHead +
           QStringLiteral("DELETE FROM ") + QuoteName(TechnicalTable) +
           QStringLiteral(" WHERE `technical_id`=techID LIMIT 1;") + ProcedureTail;
}

QString CreateInjDel()
{
    return QStringLiteral("CREATE PROCEDURE `injDel`(IN `injID` BIGINT)") + ProcedureHead +
           QStringLiteral("DELETE FROM ") + QuoteName(InjectorTable) +
           QStringLiteral(" WHERE `injector_id`=injID LIMIT 1;") + ProcedureTail;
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
    RunSql(QStringLiteral("SELECT COUNT(*) AS `count` FROM `information_schema`.`COLUMNS` WHERE "
                          "`TABLE_SCHEMA`=DATABASE() AND `COLUMN_NAME` IN ('information_chassisreversed', "
                          "'technical_chassisreversed', 'injector_chassisreversed')"),
           true);
    if (SharedQuery().FieldInteger(QStringLiteral("count")) == 3)
        return;
    for (const QString &statement : SearchColumnStatements())
        RunSql(statement, false);
}

QStringList DeleteProcedureStatements()
{
    return {
        QStringLiteral("DROP PROCEDURE IF EXISTS `infoDel`"), CreateInfoDel(),
        QStringLiteral("DROP PROCEDURE IF EXISTS `techDel`"), CreateTechDel(),
        QStringLiteral("DROP PROCEDURE IF EXISTS `injDel`"),  CreateInjDel(),
    };
}

void CreateDeleteProcedures()
{
    for (const QString &statement : DeleteProcedureStatements())
        RunSql(statement, false);
}
