#pragma once

#include <QString>
#include <QStringList>

class DbQuery;

// Saves of several workstations on one database: every edited record carries a version that each save
// of an edit checks and raises in its transaction, and the saves of one chassis's colour visits (which
// share one picture and take pen colours in turn) run one after another under a lock of the chassis.

// How the save of an edited record went: written, or not written because another workstation changed
// or deleted the record since the window read it.
enum class EditOutcome { Saved, ChangedMeanwhile, DeletedMeanwhile };

struct EditSave {
    EditOutcome outcome = EditOutcome::Saved;
    // ChangedMeanwhile: the stored modification date (stored date form) and the version stored now; a
    // save that means to keep its own values over the other change passes that version again.
    // Saved: the version written.
    qint64 changedAt = 0;
    qint64 storedVersion = 0;
};

// The version column of a record table: `information_version`, `technical_version`, `injector_version`.
[[nodiscard]] QString VersionColumn(const QString &table);
// Its modification date column: `information_modifieddate`, …
[[nodiscard]] QString ModifiedDateColumn(const QString &table);

// A cheap summary of a record table that differs whenever a record was added, edited or deleted since
// it was taken, by whichever connection: the table's tally (its number of records and of changes, see
// RecordTally.h), one small read on `connectionName` that reads no record and waits for no saved row.
// Throws AppError (ReadRecordTally).
[[nodiscard]] QString TableChangeMark(const QString &connectionName, const QString &table);

// Inside the caller's transaction: locks the row `id` (SELECT … FOR UPDATE, so no other save can change
// it before this transaction ends) and compares its version with `expectedVersion`. Saved (with the
// version to write, one above) when they agree.
[[nodiscard]] EditSave LockAndCheckVersion(const QString &table, const QString &idColumn, qint64 id,
                                           qint64 expectedVersion);

// How long a save waits for another workstation's save of the same chassis.
inline constexpr int ChassisLockWaitSeconds = 20;

// The server's named lock of one chassis number of this database, held while it lives. Taken before the
// transaction of a save and given back after it ended, so one car's saves and deletions run in turn.
// Throws AppError with a Persian message when another save keeps it longer than ChassisLockWaitSeconds.
class ChassisLock
{
public:
    explicit ChassisLock(const QString &chassis);
    ~ChassisLock();
    ChassisLock(const ChassisLock &) = delete;
    ChassisLock &operator=(const ChassisLock &) = delete;

private:
    QString m_nameSql; // the lock's name as an SQL expression
};

// Adds the version columns to a database made before they existed (a quick look at the catalogue
// when they are there). Run at every start and after a restore of an older backup. Without a query it runs
// on the shared query.
void UpgradeTables();
void UpgradeTables(DbQuery &query);

// The workstations connected to the server now (their names, each with where it is connected from), for
// a restore that replaces the data of every workstation.
[[nodiscard]] QStringList ConnectedWorkstations();

// Why this computer cannot restore a backup: a workstation's installation (its data lie on the
// server's computer, whose programs restore them); empty on the computer that holds the server.
[[nodiscard]] QString RestoreHereProblem();
