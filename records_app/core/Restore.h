#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "foundation/core/backup.h"

// A restore that never loses the database that is there. In turn, without blocking the caller:
//  1. the file is checked: readable, not empty, a dump of the dump tool with its closing line;
//  2. the current database is dumped into the backup folder (the safety backup), and at the same time
//     the file is loaded into a fresh temporary database (utf8mb4 / utf8mb4_unicode_ci);
//  3. both must succeed;
//  4. the temporary database must hold the program's five tables;
//  5. one RENAME TABLE statement swaps the loaded tables in and the current ones out (all or nothing),
//     the database's defaults become utf8mb4 / utf8mb4_unicode_ci, the delete procedures are made
//     again and the replaced tables are dropped.
// Until step 5 the current database is not touched: every failure before it leaves the data as they
// were. Statements run on the shared query (RunSql) of the connection to the current database.
class RestoreRun : public QObject
{
    Q_OBJECT

public:
    enum class Stage { Checking, SafetyBackup, Loading, Swapping };

    struct Outcome {
        bool restored = false;
        QString problem;          // Persian, empty when restored; says that the data were kept
        QString output;           // what the tools wrote
        QString safetyBackupPath; // the copy of the replaced data (empty when none was made)
    };

    RestoreRun(const ServerLogin &login, const QString &dumpPath, QObject *parent = nullptr);

    void start();
    bool isRunning() const { return m_running; }

    // The names of the temporary databases of a restore of `database` (also those an interrupted
    // restore left behind, which the next restore drops).
    static QString TemporaryDatabasePrefix(const QString &database);

signals:
    // The stage and its progress in bytes (total 0 when not known).
    void progress(RestoreRun::Stage stage, qint64 done, qint64 total);
    void finished(const RestoreRun::Outcome &outcome);

private:
    void safetyBackupEnded(const ToolOutcome &outcome);
    void loadEnded(const ToolOutcome &outcome);
    void stopRuns();
    void swapIn();
    void fail(const QString &problem);
    void failLater(const QString &problem);
    void succeed();
    void dropTemporaryDatabases();

    ServerLogin m_login;
    QString m_dumpPath;
    QString m_loadDatabase;
    QString m_replacedDatabase;
    Outcome m_outcome;
    bool m_running = false;
    bool m_safetyBackupDone = false;
    bool m_loadDone = false;
    BackupRun *m_safetyBackup = nullptr;
    LoadRun *m_load = nullptr;
};

// The tables a backup of the records database must hold.
QStringList RequiredTables();

// The statement that moves the tables `current` of `database` into `replacedDatabase` and the tables
// `loaded` of `loadDatabase` into `database`, in one step.
QString SwapTablesStatement(const QString &database, const QStringList &current, const QString &replacedDatabase,
                            const QString &loadDatabase, const QStringList &loaded);
