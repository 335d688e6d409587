/*
 * Coordinates saves made from several workstations. Each versioned table carries a version column
 * that UpgradeTables adds when it is missing. A save calls LockAndCheckVersion inside its
 * transaction, which locks the row and returns the version to write. ChassisLock serializes saves
 * of one chassis across connections through a named server lock held for the object's lifetime.
 * The remaining functions read server state: a change mark from the record tally, the connected
 * workstations, and whether a restore may run here.
 */
#include "records_app/core/ConcurrentSave.h"

#include "foundation/core/dbconfig.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"

namespace
{
// The tables UpgradeTables makes sure carry a version column.
const QStringList versionedTables = {InformationTable, TechnicalTable, InjectorTable};
}

QString VersionColumn(const QString &table)
{
    // Example: a table named t gives t_version; ModifiedDateColumn follows the same pattern.
    return table + QStringLiteral("_version");
}

QString ModifiedDateColumn(const QString &table)
{
    return table + QStringLiteral("_modifieddate");
}

QString TableChangeMark(const QString &connectionName, const QString &table)
{
    const RecordTally tally = ReadRecordTally(connectionName, table);
    // Example: 120 rows and 7 changes give 120/7; any difference in either number gives a
    // different mark.
    return QString::number(tally.rows) + QLatin1Char('/') + QString::number(tally.changes);
}

EditSave LockAndCheckVersion(const QString &table, const QString &idColumn, qint64 id, qint64 expectedVersion)
{
    // FOR UPDATE holds the row until the caller's transaction ends, so two workstations cannot
    // both pass the check with the same version.
    RunSql(QStringLiteral("SELECT ") + QuoteName(VersionColumn(table)) + QStringLiteral(" AS `version`, ") +
               QuoteName(ModifiedDateColumn(table)) + QStringLiteral(" AS `modified` FROM ") + QuoteName(table) +
               QStringLiteral(" WHERE ") + QuoteName(idColumn) + QLatin1Char('=') + QString::number(id) +
               QStringLiteral(" LIMIT 1 FOR UPDATE"),
           true);
    const DbQuery &query = SharedQuery();
    EditSave check;
    if (query.IsEmpty()) {
        check.outcome = EditOutcome::DeletedMeanwhile;
        return check;
    }
    const qint64 stored = query.FieldInteger(QStringLiteral("version"));
    if (stored != expectedVersion) {
        check.outcome = EditOutcome::ChangedMeanwhile;
        // The caller learns when and to which version the row was changed.
        check.changedAt = query.FieldInteger(QStringLiteral("modified"));
        check.storedVersion = stored;
        return check;
    }
    // On success storedVersion is the next version, the value the caller writes; outcome is not
    // set here.
    check.storedVersion = stored + 1;
    return check;
}

// The name stays an SQL expression in m_nameSql, so the destructor releases exactly the name
// computed here.
ChassisLock::ChassisLock(const QString &chassis)
    // One name for each chassis of each database on the server, within the server's 64 characters.
    : m_nameSql(QStringLiteral("CONCAT('darvak-', MD5(CONCAT(DATABASE(), '/', '") + EscapeSqlText(chassis) +
                QStringLiteral("')))"))
{
    // GET_LOCK waits up to ChassisLockWaitSeconds; anything but 1 throws, so the guarded save
    // never runs without the lock.
    RunSql(QStringLiteral("SELECT GET_LOCK(") + m_nameSql + QStringLiteral(", ") +
               QString::number(ChassisLockWaitSeconds) + QStringLiteral(") AS `granted`"),
           true);
    if (SharedQuery().FieldInteger(QStringLiteral("granted")) != 1)
        throw AppError(QStringLiteral("ایستگاه دیگری هنوز در حال ثبت اطلاعات همین شاسی است؛ چند لحظه بعد دوباره "
                                      "ثبت کنید."));
}

ChassisLock::~ChassisLock()
{
    try {
        // A destructor must not throw, and this one also runs while an exception from the save
        // unwinds.
        RunSql(QStringLiteral("SELECT RELEASE_LOCK(") + m_nameSql + QStringLiteral(") AS `released`"), true);
    } catch (const AppError &) {
        // The connection is gone: the server gives the lock back by itself.
    }
}

void UpgradeTables()
{
    UpgradeTables(SharedQuery());
}

void UpgradeTables(DbQuery &query)
{
    // One look at the catalogue for the three columns.
    QStringList wanted;
    // Builds (table, column) pairs so all three are looked up in a single catalogue query.
    for (const QString &table : versionedTables)
        wanted << QStringLiteral("('") + EscapeSqlText(table) + QStringLiteral("','") +
                      EscapeSqlText(VersionColumn(table)) + QStringLiteral("')");
    RunSqlOn(query,
             QStringLiteral("SELECT TABLE_NAME AS `table` FROM information_schema.COLUMNS WHERE "
                            "TABLE_SCHEMA=DATABASE() AND (TABLE_NAME, COLUMN_NAME) IN (") +
                 wanted.join(QLatin1Char(',')) + QLatin1Char(')'),
             true);
    QStringList present;
    for (query.First(); !query.Eof(); query.Next())
        present << query.FieldText(QStringLiteral("table"));
    for (const QString &table : versionedTables) {
        if (present.contains(table))
            continue;
        // IF NOT EXISTS also covers a workstation that added the column between the look and the
        // ALTER; existing rows get version 0, and the table must already have its modified-date
        // column.
        RunSqlOn(query,
                 QStringLiteral("ALTER TABLE ") + QuoteName(table) + QStringLiteral(" ADD COLUMN IF NOT EXISTS ") +
                     QuoteName(VersionColumn(table)) + QStringLiteral(" INT NOT NULL DEFAULT 0 AFTER ") +
                     QuoteName(ModifiedDateColumn(table)),
                 false);
    }
}

QStringList ConnectedWorkstations()
{
    // SUBSTRING from position 11 drops the ten-character prefix the LIKE matches; each user's
    // hosts lose their port and are joined distinct.
    RunSql(QStringLiteral("SELECT SUBSTRING(`USER`, 11) AS `name`, GROUP_CONCAT(DISTINCT SUBSTRING_INDEX(`HOST`, ':', "
                          "1)) AS `hosts` FROM `information_schema`.`PROCESSLIST` WHERE `USER` LIKE 'darvak\\_ws\\_%' "
                          "GROUP BY `USER` ORDER BY `USER`"),
           true);
    QStringList stations;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next())
        stations << QStringLiteral("%1 (%2)").arg(query.FieldText(QStringLiteral("name")),
                                                  query.FieldText(QStringLiteral("hosts")));
    return stations;
}

QString RestoreHereProblem()
{
    // With no DbCaFile configured the result is empty and a restore is allowed; otherwise the
    // message is returned.
    if (DbCaFile.isEmpty())
        return QString();
    return QStringLiteral("این رایانه ایستگاه کاری است و اطلاعات روی رایانه سرور کارگاه نگه داشته "
                          "می‌شود؛ "
                          "بازگردانی پشتیبان فقط روی همان رایانه ممکن است.");
}
