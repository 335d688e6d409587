#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The check of a dump file before the command-line client loads it into a temporary database. The file
// is read the way the client reads it (its delimiter, strings, comments, the server's versioned
// comments and the client's own commands), and every statement is held against what a dump of one
// database holds: session settings, tables and their rows, and the procedures named by the caller.
// The first statement that would act outside the database being loaded or on the server itself
// refuses the whole file, before anything runs.

// What a refused statement does.
enum class DumpRefusal {
    None,
    OtherDatabase, // names another database (db.table, USE)
    Database,      // drops, creates or alters a database
    Account,       // accounts, roles, grants, passwords
    Event,         // scheduled events
    Routine,       // procedures other than the allowed ones, functions, triggers, views
    File,          // reads or writes files of the server (INTO OUTFILE, LOAD DATA, LOAD_FILE, DIRECTORY)
    GlobalSetting, // SET GLOBAL and the like
    Server,        // SHUTDOWN, INSTALL, KILL, FLUSH, other tables' engines and the like
    ClientCommand, // the client's own commands (\!, system, source, connect, quit, ...)
    Other,         // a statement that has no place in a dump
};

struct DumpScanResult {
    DumpRefusal refusal = DumpRefusal::None;
    qint64 line = 0; // 1-based line of the refused statement or command
    QString excerpt; // the start of that line, shortened

    bool accepted() const { return refusal == DumpRefusal::None; }
};

// Scans dump text. `allowedProcedures` are the procedure names that may be dropped and created
// (compared without regard to case).
DumpScanResult ScanDumpText(const QByteArray &text, const QStringList &allowedProcedures);

// Scans a file (mapped, not read into memory). A file that cannot be read gives refusal Other at line 0.
DumpScanResult ScanDumpFile(const QString &path, const QStringList &allowedProcedures);

// The Persian sentence for a refusal: what the statement does, the line number and the line itself.
QString DumpScanProblem(const DumpScanResult &result);
