#pragma once

#include <QString>
#include <QStringList>

// The names of the database's tables; statements put them in through QuoteName.
inline const QString InformationTable = QStringLiteral("information");
inline const QString InfoImageTable = QStringLiteral("info-image");
inline const QString TechnicalTable = QStringLiteral("technical");
inline const QString InjectorTable = QStringLiteral("injector");
inline const QString AdminTable = QStringLiteral("admin");

// The statements that drop and create the three delete procedures infoDel, techDel and injDel, in the
// order they are run.
QStringList DeleteProcedureStatements();

// Runs DeleteProcedureStatements one by one on the shared query (RunSql, execute mode). The start-up
// calls it every time, so the procedures exist again even when they were dropped by hand.
void CreateDeleteProcedures();
