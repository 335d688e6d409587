#pragma once

#include <QString>
#include <QStringList>

// The names of the database's tables; statements put them in through QuoteName.
inline const QString InformationTable = QStringLiteral("information");
inline const QString InfoImageTable = QStringLiteral("info-image");
inline const QString TechnicalTable = QStringLiteral("technical");
inline const QString InjectorTable = QStringLiteral("injector");
inline const QString AdminTable = QStringLiteral("admin");

// The statements that add the columns the searches need to a database made before them (the table script
// ends with the same statements): a virtual column per record table that holds the chassis number
// reversed, with its index. Each statement does nothing where its column and index exist.
QStringList SearchColumnStatements();
// Runs SearchColumnStatements when one of their columns is missing (a database made or restored from a
// backup of an earlier version). The start-up and the restore call it.
void AddMissingSearchColumns();

// The statements that drop and create the three delete procedures infoDel, techDel and injDel, in the
// order they are run.
QStringList DeleteProcedureStatements();

// Runs DeleteProcedureStatements one by one on the shared query (RunSql, execute mode). The start-up
// calls it every time, so the procedures exist again even when they were dropped by hand.
void CreateDeleteProcedures();
