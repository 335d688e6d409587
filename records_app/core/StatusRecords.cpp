/*
 * Reads and writes technical and injector records through the shared query. commonColumns and
 * commonValues build the column list and the value list side by side in one order, so an insert
 * and an update write the same columns. Inserts and updates run inside InTransaction, and an
 * update writes only after LockAndCheckVersion finds the version that was loaded. Deletes go
 * through the kind's stored procedure.
 */
#include "records_app/core/StatusRecords.h"

#include <QStringList>

#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/core/textnormal.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/Transaction.h"
#include "records_app/core/schema.h"

namespace
{

// The columns every kind names after its table: `technical_colorinfo`, `injector_description`, …
QString columnOf(const RecordKind &kind, const char *ending)
{
    return kind.table + QLatin1Char('_') + QLatin1String(ending);
}

// A text field as it is written: one spelling, trimmed and escaped.
QString storedText(const QString &typed)
{
    return CleanSqlText(NormalizePersianText(typed));
}

// The phone number: normalised, its digits made Latin, then cleaned as storedText cleans a text.
QString storedDigits(const QString &typed)
{
    return CleanSqlText(LatinDigits(NormalizePersianText(typed)));
}

// The columns insert and update write alike, in their order, from the date to the description.
QStringList commonColumns(const RecordKind &kind)
{
    // This order must match commonValues value for value; a column added to one list and not the
    // other shifts every later value into the wrong column.
    QStringList columns{kind.dateColumn,   kind.nameColumn,   kind.phoneColumn, columnOf(kind, "colorinfo"),
                        kind.plaqueColumn, kind.chassisColumn};
    for (const StatusColumn &status : kind.statusColumns)
        columns << status.column;
    columns << columnOf(kind, "functionstatus") << columnOf(kind, "description");
    return columns;
}

QStringList commonValues(const RecordKind &kind, const StatusRecord &record)
{
    // A count that differs, e.g. eight codes for a technical record's nine parts, would shift the
    // function status and the description. It throws AppError before any statement, so no
    // transaction is opened.
    if (record.statusCodes.size() != kind.statusColumns.size())
        throw AppError(QStringLiteral("The record has %1 status codes, its kind %2")
                           .arg(record.statusCodes.size())
                           .arg(kind.statusColumns.size()));
    QStringList values{QString::number(record.date),  storedText(record.name),   storedDigits(record.phoneNumber),
                       storedText(record.colourInfo), storedText(record.plaque), EscapeSqlText(record.chassis)};
    for (qint64 code : record.statusCodes)
        values << QString::number(code);
    // The car function's box takes digits only, but text set or pasted into it another way must not
    // reach the statement as it stands: it is escaped like every other text.
    values << EscapeSqlText(LatinDigits(record.carFunction)) << storedText(record.description);
    return values;
}

qint64 lastInsertId()
{
    // LAST_INSERT_ID belongs to the connection. It is read on the same shared query, right after
    // InsertRow and inside the transaction, so it gives the new row's id.
    RunSql(QStringLiteral("SELECT LAST_INSERT_ID()"), true);
    return SharedQuery().FieldInteger(QStringLiteral("LAST_INSERT_ID()"));
}

QString idCondition(const RecordKind &kind, qint64 id)
{
    return QuoteName(kind.idColumn) + QLatin1Char('=') + QString::number(id);
}

} // namespace

QString StatusChassisNumber(const QString &typed)
{
    // Normalised before trimming, so blanks that normalising leaves at either end are also
    // removed.
    return LatinDigits(NormalizePersianText(typed)).trimmed();
}

int LongestStatusChassisNumber(const RecordKind &kind)
{
    // Any kind other than the injector gets 100.
    return kind.table == InjectorTable ? 50 : 100;
}

QString StatusRecordProblem(qint64 date, const QString &chassis)
{
    return ColourVisitProblem(date, chassis);
}

std::optional<StatusRecord> LoadStatusRecord(const RecordKind &kind, qint64 id)
{
    RunSql(LoadRecordStatement(kind, id), true);
    const DbQuery &query = SharedQuery();
    if (query.IsEmpty())
        return std::nullopt;
    StatusRecord record;
    record.date = query.FieldInteger(kind.dateColumn);
    record.name = query.FieldText(kind.nameColumn);
    record.phoneNumber = query.FieldText(kind.phoneColumn);
    record.colourInfo = query.FieldText(columnOf(kind, "colorinfo"));
    record.plaque = query.FieldText(kind.plaqueColumn);
    record.chassis = query.FieldText(kind.chassisColumn);
    for (const StatusColumn &status : kind.statusColumns)
        record.statusCodes << query.FieldInteger(status.column);
    record.carFunction = query.FieldText(columnOf(kind, "functionstatus"));
    record.description = query.FieldText(columnOf(kind, "description"));
    // The version is kept so that UpdateStatusRecord can tell whether the row changed after this
    // read.
    record.version = query.FieldInteger(VersionColumn(kind.table));
    return record;
}

qint64 InsertStatusRecord(const RecordKind &kind, const StatusRecord &record)
{
    // The present moment goes last, matching createDateColumn, which is appended last to the
    // columns.
    const QStringList values = commonValues(kind, record) + QStringList{QString::number(NowStored())};
    return InTransaction([&] {
        InsertRow(kind.table, commonColumns(kind) + QStringList{kind.createDateColumn}, values);
        return lastInsertId();
    });
}

EditSave UpdateStatusRecord(const RecordKind &kind, qint64 id, const StatusRecord &record)
{
    // The same moment becomes the modification date; the version column then takes
    // check.storedVersion.
    const QStringList values = commonValues(kind, record) + QStringList{QString::number(NowStored())};
    return InTransaction([&] {
        // The check locks the row inside the transaction, so nothing can change it between the
        // check and the update. When the outcome is not Saved, nothing is written, the empty
        // transaction commits, and the check tells the caller why.
        const EditSave check = LockAndCheckVersion(kind.table, kind.idColumn, id, record.version);
        if (check.outcome == EditOutcome::Saved)
            UpdateRows(kind.table,
                       commonColumns(kind) + QStringList{ModifiedDateColumn(kind.table), VersionColumn(kind.table)},
                       values + QStringList{QString::number(check.storedVersion)}, idCondition(kind, id));
        return check;
    });
}

void DeleteStatusRecord(const RecordKind &kind, qint64 id)
{
    RunSql(DeleteCall(kind, id), false);
}
