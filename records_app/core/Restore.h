#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "foundation/core/backup.h"

// The state of one table of the current database: its rows and its checksum.
struct TableState {
    QString table;
    qint64 rows = 0;
    QString checksum;
    bool operator==(const TableState &other) const = default;
};

// One column as the server describes it (information_schema.COLUMNS).
struct ColumnInfo {
    QString table;
    QString column;
    QString dataType; // DATA_TYPE: "bigint", "varchar", "mediumblob", ...
    bool nullable = false;
    bool hasDefault = false;
    bool filledByServer = false; // auto-increment or generated
};

// A restore that never loses the database that is there. In turn, without blocking the caller:
//  1. the file is checked: readable, a whole dump of the dump tool, and (on a thread of its own) every
//     statement is held against what a dump of one database may do (ScanDumpFile): a file that would
//     act outside the database it is loaded into, or on the server, is refused before anything runs;
//     at the same time the row counts and checksums of the current tables are taken;
//  2. the current database is dumped into the backup folder (the safety backup) and that file is
//     checked as a whole dump; without it nothing is loaded, unless the caller allowed a restore
//     without a way back (setWithoutSafetyBackup) after the outcome said why it failed;
//  3. the file is loaded into a fresh temporary database by a temporary account that has rights on
//     that database only, in the client's sandbox mode;
//  4. the temporary database must hold the program's five tables; the program's table script is run on
//     it (as on an installation of an earlier version), and its columns are compared with those the
//     script makes in an empty database: a column missing or of another kind refuses the file;
//  5. one RENAME TABLE statement swaps the loaded tables in and the current ones out (all or nothing),
//     the database's defaults become utf8mb4 / utf8mb4_unicode_ci, the delete procedures are made
//     again and the replaced tables are dropped.
// Until step 5 the current database is not touched. After any failure the temporary databases and the
// temporary account go, and the current tables are compared with their state of step 1 before the
// outcome says that they were kept; when they differ it says so and names the safety backup.
// Statements run on the shared query (RunSql) of the connection to the current database; the login
// given must be allowed to make accounts and grant rights.
class RestoreRun : public QObject
{
    Q_OBJECT

public:
    enum class Stage { Checking, SafetyBackup, Loading, CheckingTables, Swapping };

    struct Outcome {
        bool restored = false;
        QString problem;          // Persian, empty when restored; says what became of the current data
        QString output;           // what the tools wrote
        QString safetyBackupPath; // the copy of the replaced data (empty when none was made)
        // The safety backup could not be made (full disk, damaged table): the caller may ask the user
        // and run the restore again with setWithoutSafetyBackup.
        bool safetyBackupFailed = false;
        QString safetyBackupProblem; // why, in Persian
    };

    RestoreRun(const ServerLogin &login, const QString &dumpPath, QObject *parent = nullptr);

    // Loads the file even when the safety backup fails: the user was told there is no way back.
    void setWithoutSafetyBackup(bool without) { m_withoutSafetyBackup = without; }

    void start();
    bool isRunning() const { return m_running; }

    // The names of the temporary databases of a restore of `database` (also those an interrupted
    // restore left behind, which the next restore drops).
    static QString TemporaryDatabasePrefix(const QString &database);
    // The names of the temporary accounts of a restore of `database`.
    static QString TemporaryAccountPrefix(const QString &database);

signals:
    // The stage and its progress in bytes (total 0 when not known).
    void progress(RestoreRun::Stage stage, qint64 done, qint64 total);
    void finished(const RestoreRun::Outcome &outcome);

private:
    void checked(const QString &scanProblem, const QList<TableState> &state, const QString &stateProblem);
    void startSafetyBackup();
    void safetyBackupEnded(const ToolOutcome &outcome);
    void startLoad();
    void loadEnded(const ToolOutcome &outcome);
    void scriptsEnded();
    void swapIn();
    void fail(const QString &problem);
    void failLater(const QString &problem);
    void verified(const QString &problem, const QList<TableState> &state, const QString &stateProblem);
    void succeed();
    void dropTemporaries();
    void dropAccounts();
    // Makes the grams, the tallies and their triggers again after a swap that failed (the triggers were
    // dropped).
    void keepDerivedTables();
    // Drops the temporary accounts and returns the names of the temporary databases.
    QStringList dropTemporaryAccounts();
    void makeTemporaryAccount();

    ServerLogin m_login;
    QString m_dumpPath;
    QString m_loadDatabase;
    QString m_schemaDatabase;
    QString m_replacedDatabase;
    QString m_account;
    QString m_accountHost;
    QString m_accountPassword;
    QList<TableState> m_stateBefore;
    Outcome m_outcome;
    bool m_running = false;
    bool m_withoutSafetyBackup = false;
    int m_scriptsRunning = 0;
    QString m_scriptProblem;    // the table script on the loaded tables
    QString m_referenceProblem; // the table script on an empty database
};

// The Persian line for a stage of a restore.
QString RestoreStageText(RestoreRun::Stage stage);

// The tables a backup of the records database must hold.
QStringList RequiredTables();

// The statement that moves the tables `current` of `database` into `replacedDatabase` and the tables
// `loaded` of `loadDatabase` into `database`, in one step.
QString SwapTablesStatement(const QString &database, const QStringList &current, const QString &replacedDatabase,
                            const QString &loadDatabase, const QStringList &loaded);

// What keeps the loaded tables from working with the program, in Persian; empty when nothing does. Every
// table and column of `expected` must be there with a value of the same kind (number, text, binary
// data, ...). Columns that `expected` lacks (a later version's) are accepted when the program's rows
// can be written without them: they may be empty, have a default or are filled by the server. Tables
// that `expected` lacks are accepted and kept.
QString SchemaDifference(const QList<ColumnInfo> &expected, const QList<ColumnInfo> &loaded);

// Drops `databases` over a connection of its own (call it from any thread); failures are passed over.
void DropDatabases(const ServerLogin &login, const QStringList &databases);

// Runs `statements` in order on a connection of its own for `login` on `database`, up to the first that
// fails; the server's text of that failure, empty when all ran. Callable on any thread.
QString RunStatements(const ServerLogin &login, const QString &database, const QStringList &statements);

// The row counts and checksums of the base tables of `login.database` but the derived ones
// (DerivedTables), read over a connection of its own (call it from any thread); `problem` receives the
// server's text when they cannot be read.
QList<TableState> ReadTableStates(const ServerLogin &login, QString &problem);
