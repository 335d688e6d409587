#pragma once

#include <memory>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include "foundation/core/console.h"

class QTimer;

// Backups of the records database: files of SQL statements written by the installation's dump tool
// into AppDir() + "backup/", named after the Solar Hijri date and the time they were made. The records
// program and the administration tool make them the same way; the records program loads them back.

// AppDir() + "backup/".
QString BackupFolder();

// True when a tool's output says that it could not reach the server (the server is not running).
bool ServerUnreachableInText(const QString &output);
// The Persian message for that, with how to start the server.
QString ServerNotRunningText();
// The Persian message for a workshop's server that a workstation does not reach.
QString WorkshopServerUnreachableText();
// `problem` of a tool that failed, told better from its output: the server not running replaces it
// (for a workstation's login, the workshop's server not reached), a refused TLS login (the server
// without TLS, its certificate not of the workshop's authority) or the reason of a failed write (a
// full disk) is added as a second line.
QString ExplainedToolProblem(const QString &problem, const QString &output, bool workstation = false);

// Creates the backup folder with any missing parents; a folder made here is open to its owner only.
// False when it does not exist afterwards.
[[nodiscard]] bool MakeBackupFolder();

// "Y-M-D, h-i-s.sql": the Solar Hijri date and the time of day of `moment`, every number without
// leading zeros ("1402-5-3, 9-7-5.sql" for 3 Mordad 1402 at 09:07:05). Empty for a moment outside the
// calendar's years.
QString BackupFileName(const QDateTime &moment);

// The name of the copy a restore makes of the data it replaces: "Y-M-D, h-i-s, before restore.sql".
QString SafetyBackupFileName(const QDateTime &moment);

// Whether `name` is the name of a copy that a restore made of the data it replaced.
bool IsSafetyBackupFileName(const QString &name);

// The name of the newest safety backup in `folder` (empty when there is none).
QString NewestSafetyBackup(const QString &folder);

// The order of file names that people expect: runs of digits compare by their value, letters without
// regard to case. Negative, zero or positive as for a comparison a − b.
int CompareFileNamesLogically(const QString &a, const QString &b);

// The names of the backup files in `folder` (entries ending in ".sql" in any case that are neither
// folders nor hidden), newest first: the reverse of the logical order.
QStringList ListBackupFiles(const QString &folder);

// Removes what runs of the programs that were killed meanwhile left behind: the hidden partial dumps in
// the backup folder and the option files with a password (RemoveLeftoverOptionFiles). Those of runs
// still going stay. Each program calls it at its start.
void RemoveLeftoversOfEarlierRuns();

// The installation's dump tool and command-line client.
QString DumpToolPath();
QString ClientToolPath();

// Where and as whom the tools log in, and the database they work on.
struct ServerLogin {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
    QString caFile = QString(); // a workstation's: the workshop's certificate authority, TLS required
};

// The login of the connection settings (DbHost, DbPort, DbUser, DbPassword, DbName, DbCaFile). Throws AppError
// when DbPort is not a whole number.
ServerLogin ConfiguredServerLogin();

// What a file offered for a restore looks like.
enum class DumpFileState {
    Complete,   // starts like a dump of the server's dump tool and ends with its closing line
    Unreadable, // missing or not readable
    Empty,
    NotADump,  // does not start like a dump (a file of something else)
    Truncated, // starts like a dump but its end is missing
};
DumpFileState CheckDumpFile(const QString &path);

// The Persian sentence for a state other than Complete (empty for Complete).
QString DumpFileProblem(DumpFileState state);

// How a run of one of the tools ended.
struct ToolOutcome {
    bool succeeded = false;
    QString output;  // the tool's own messages (for the window's console box)
    QString problem; // why it failed, in Persian; empty on success
};

// One run of the dump tool for `login.database` into `targetPath`, without blocking: the dump goes to a
// hidden file beside the target that is open to its owner only (its name carries the program's process
// id, see RemoveLeftoversOfEarlierRuns), and becomes the target (replacing a
// file of that name) only when the tool ended well and wrote a complete dump; otherwise the hidden file
// is removed and nothing is left behind. The password travels in an option file, never in the
// arguments.
// The tables of the records database that the server derives from the others (the search grams, the
// records' tallies): dumps leave them out.
inline const QStringList DerivedTables{QStringLiteral("search_gram"), QStringLiteral("record_tally")};

class BackupRun : public QObject
{
    Q_OBJECT

public:
    BackupRun(const ServerLogin &login, const QString &targetPath, QObject *parent = nullptr);
    ~BackupRun() override;

    // Starts the tool; `finished` follows later, once.
    void start();
    bool isRunning() const;
    QString targetPath() const { return m_targetPath; }
    // Bytes of the dump written so far.
    qint64 bytesWritten() const;

    // The arguments of the dump tool after the option file's.
    static QStringList DumpArguments(const QString &database);

signals:
    void progress(qint64 bytesWritten);
    void finished(const ToolOutcome &outcome);

private:
    void toolEnded(const ConsoleResult &result);

    ServerLogin m_login;
    QString m_targetPath;
    QString m_partialPath;
    std::unique_ptr<MariaDbOptionFile> m_options;
    ConsoleCommand *m_command = nullptr;
    QTimer *m_progressTimer = nullptr;
};

// One run of the command-line client that feeds `dumpPath` into `database`, without blocking, in the
// client's sandbox mode; only statements for that database run. Progress counts the bytes of the file read so far.
class LoadRun : public QObject
{
    Q_OBJECT

public:
    LoadRun(const ServerLogin &login, const QString &database, const QString &dumpPath, QObject *parent = nullptr);
    ~LoadRun() override;

    void start();
    bool isRunning() const;
    qint64 bytesRead() const;
    qint64 totalBytes() const { return m_totalBytes; }

    static QStringList LoadArguments(const QString &database);

signals:
    void progress(qint64 bytesRead, qint64 totalBytes);
    void finished(const ToolOutcome &outcome);

private:
    void toolEnded(const ConsoleResult &result);

    ServerLogin m_login;
    QString m_database;
    QString m_dumpPath;
    qint64 m_totalBytes = 0;
    std::unique_ptr<MariaDbOptionFile> m_options;
    ConsoleCommand *m_command = nullptr;
    QTimer *m_progressTimer = nullptr;
};

// A size for the progress of a run, in megabytes with Persian digits: "۱۲٫۳ مگابایت".
QString ByteCountText(qint64 bytes);

// How often a run reports its progress.
constexpr int ToolProgressIntervalMs = 200;
