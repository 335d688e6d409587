/*
 * Restores the program's database from a dump file as a chain of asynchronous stages on one
 * RestoreRun, each ending in a handler that either starts the next stage or calls fail. First the
 * dump is scanned while the row counts and checksums of the current tables are read. Then come a
 * safety backup, a load into a temporary database through a temporary account, and the table
 * script run on that copy and on an empty reference database. A column comparison follows, and one
 * RENAME TABLE swaps the loaded tables in. Blocking server work runs through runInThread with
 * connections named per thread, while RunSql and SharedQuery are used on the object's own thread.
 * m_outcome gathers the tools' output along the way and is sent once with finished, by succeed or
 * by verified after fail.
 */
#include "records_app/core/Restore.h"

#include <functional>
#include <memory>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>

#include "foundation/core/clock.h"
#include "foundation/core/connection.h"
#include "foundation/core/dumpscan.h"
#include "foundation/core/errors.h"
#include "foundation/core/randomtext.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"

// The table script is compiled into the records core, whose resource initialiser the linker would leave
// out unless something refers to it.
static void registerTableScript()
{
    // A function-local static is initialised once, so the resource is registered on the first call
    // only, however many times writeTableScript runs.
    static const bool registered = [] {
        Q_INIT_RESOURCE(tablescript);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace
{
// The status verified gives when the current tables are found as they were at the start, or when
// there was no starting state to compare.
const QString DataKeptText = QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی بدون تغییر باقی ماند.");
const QString TableScriptResource = QStringLiteral(":/source/tables.sql");
// Names handed to the dump scan in start.
const QStringList DeleteProcedures{QStringLiteral("infoDel"), QStringLiteral("techDel"), QStringLiteral("injDel")};

// The names of the base tables of `database`.
QStringList tablesOf(const QString &database)
{
    // Throughout this file, RunSql with true precedes reading rows back through SharedQuery; its
    // rows must be read before the next RunSql call.
    RunSql(QStringLiteral("SELECT `TABLE_NAME` AS `name` FROM `information_schema`.`TABLES` WHERE `TABLE_SCHEMA`='") +
               EscapeSqlText(database) + QStringLiteral("' AND `TABLE_TYPE`='BASE TABLE' ORDER BY `TABLE_NAME`"),
           true);
    QStringList names;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next())
        names << query.FieldText(QStringLiteral("name"));
    return names;
}

// Each column of every table of `database`, ordered by table and then by position. The data type
// is lowercased, and filledByServer is set when EXTRA names auto_increment or a generated column,
// e.g. EXTRA "auto_increment" gives true.
QList<ColumnInfo> columnsOf(const QString &database)
{
    RunSql(QStringLiteral("SELECT `TABLE_NAME` AS `t`, `COLUMN_NAME` AS `c`, `DATA_TYPE` AS `d`, `IS_NULLABLE` AS `n`, "
                          "`COLUMN_DEFAULT` IS NOT NULL AS `h`, `EXTRA` AS `e` FROM `information_schema`.`COLUMNS` "
                          "WHERE `TABLE_SCHEMA`='") +
               EscapeSqlText(database) + QStringLiteral("' ORDER BY `TABLE_NAME`, `ORDINAL_POSITION`"),
           true);
    QList<ColumnInfo> columns;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString extra = query.FieldText(QStringLiteral("e")).toLower();
        columns.append({query.FieldText(QStringLiteral("t")), query.FieldText(QStringLiteral("c")),
                        query.FieldText(QStringLiteral("d")).toLower(),
                        query.FieldText(QStringLiteral("n")) == QLatin1String("YES"),
                        query.FieldText(QStringLiteral("h")) == QLatin1String("1"),
                        extra.contains(QLatin1String("auto_increment")) || extra.contains(QLatin1String("generated"))});
    }
    return columns;
}

// The prefix is matched in the program with startsWith and is case-sensitive, so characters such
// as _ or % in it match only themselves.
QStringList namesStartingWith(const QString &sql, const QString &prefix)
{
    RunSql(sql, true);
    QStringList names;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString name = query.FieldText(QStringLiteral("name"));
        if (name.startsWith(prefix))
            names << name;
    }
    return names;
}

// The same character set and collation that swapIn gives the program's database after the swap.
QString createDatabaseStatement(const QString &name)
{
    return QStringLiteral("CREATE DATABASE ") + QuoteName(name) +
           QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
}

QString randomSuffix()
{
    // A hex number from 0 to 0xffffff without zero padding, so it has one to six digits; e.g.
    // 0x00ab12 gives "ab12".
    return QString::number(QRandomGenerator::global()->generate() % 0x1000000, 16);
}

QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + EscapeSqlText(text) + QLatin1Char('\'');
}

// The account as the server names it: 'user'@'host'.
QString accountName(const QString &user, const QString &host)
{
    return sqlText(user) + QLatin1Char('@') + sqlText(host);
}

// Runs `work` on a thread of its own and hands its result to `done` on `receiver`'s thread (nothing when
// the receiver is gone by then).
template <class Result>
void runInThread(QObject *receiver, std::function<Result()> work, std::function<void(const Result &)> done)
{
    // The result is shared by both lambdas: `work` fills it on the new thread, and `done` reads it
    // only after finished. Because finished is emitted on the worker thread, the receiver's
    // connection is queued to the receiver's thread, and Qt drops it when the receiver is
    // destroyed.
    auto result = std::make_shared<Result>();
    QThread *thread = QThread::create([work, result] { *result = work(); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, receiver, [result, done] { done(*result); });
    thread->start();
}

// The settings of a connection of its own for `login`, on `database`.
ConnectionSettings connectionSettings(const ServerLogin &login, const QString &database)
{
    ConnectionSettings settings;
    settings.host = login.host;
    settings.port = login.port;
    settings.user = login.user;
    settings.password = login.password;
    settings.database = database;
    return settings;
}

// The kind of value a column holds, for the comparison of a loaded table with the program's.
QString valueKind(const QString &dataType)
{
    // Types of one group count as equal, so int against bigint, or varchar against text, passes.
    // Any other type is returned as it stands and must match exactly, so date against datetime is
    // a difference.
    static const QStringList numbers{QStringLiteral("tinyint"), QStringLiteral("smallint"), QStringLiteral("mediumint"),
                                     QStringLiteral("int"),     QStringLiteral("bigint"),   QStringLiteral("decimal"),
                                     QStringLiteral("float"),   QStringLiteral("double"),   QStringLiteral("bit")};
    static const QStringList texts{QStringLiteral("char"), QStringLiteral("varchar"),    QStringLiteral("tinytext"),
                                   QStringLiteral("text"), QStringLiteral("mediumtext"), QStringLiteral("longtext"),
                                   QStringLiteral("enum"), QStringLiteral("set")};
    static const QStringList binaries{QStringLiteral("binary"),     QStringLiteral("varbinary"),
                                      QStringLiteral("tinyblob"),   QStringLiteral("blob"),
                                      QStringLiteral("mediumblob"), QStringLiteral("longblob")};
    if (numbers.contains(dataType))
        return QStringLiteral("number");
    if (texts.contains(dataType))
        return QStringLiteral("text");
    if (binaries.contains(dataType))
        return QStringLiteral("binary");
    return dataType;
}

// The program's table script, written to a private file for the client; empty when that fails.
std::unique_ptr<QTemporaryFile> writeTableScript()
{
    // The resource must be registered before it is opened.
    registerTableScript();
    QFile source(TableScriptResource);
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty() || !source.open(QIODevice::ReadOnly))
        return nullptr;
    // QTemporaryFile replaces the XXXXXX with random characters and removes the file when the
    // object is destroyed. The returned object must therefore live until the client has read the
    // file; closing it keeps the file on disk.
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/dvk-tables-XXXXXX.sql"));
    const QByteArray script = source.readAll();
    // A short write counts as a failure, like a failed open or flush.
    if (!file->open() || file->write(script) != script.size() || !file->flush())
        return nullptr;
    file->close();
    return file;
}
} // namespace

// The text shown for each stage, and an empty text for a value outside the enum.
QString RestoreStageText(RestoreRun::Stage stage)
{
    switch (stage) {
    case RestoreRun::Stage::Checking:
        return QStringLiteral("بررسی فایل پشتیبان...");
    case RestoreRun::Stage::SafetyBackup:
        return QStringLiteral("پشتیبان گیری از اطلاعات فعلی...");
    case RestoreRun::Stage::Loading:
        return QStringLiteral("بارگذاری فایل پشتیبان...");
    case RestoreRun::Stage::CheckingTables:
        return QStringLiteral("بررسی جداول فایل پشتیبان...");
    case RestoreRun::Stage::Swapping:
        return QStringLiteral("جایگزینی اطلاعات...");
    }
    return QString();
}

// The tables loadEnded requires in the loaded dump before anything else is checked.
QStringList RequiredTables()
{
    return {InformationTable, InfoImageTable, TechnicalTable, InjectorTable, AdminTable};
}

// One RENAME TABLE that first moves every current table to replacedDatabase and then every loaded
// table into `database`, each name quoted by QuoteName. For database d, current [a], replaced r,
// load l and loaded [a, b] it reads "RENAME TABLE d.a TO r.a, l.a TO d.a, l.b TO d.b". The current
// tables go out first, so a loaded table of the same name finds its place free.
QString SwapTablesStatement(const QString &database, const QStringList &current, const QString &replacedDatabase,
                            const QString &loadDatabase, const QStringList &loaded)
{
    QStringList moves;
    for (const QString &table : current)
        moves << QuoteName(database) + u'.' + QuoteName(table) + QStringLiteral(" TO ") + QuoteName(replacedDatabase) +
                     u'.' + QuoteName(table);
    for (const QString &table : loaded)
        moves << QuoteName(loadDatabase) + u'.' + QuoteName(table) + QStringLiteral(" TO ") + QuoteName(database) +
                     u'.' + QuoteName(table);
    return QStringLiteral("RENAME TABLE ") + moves.join(QStringLiteral(", "));
}

// Returns an empty text when the loaded columns fit, or else the message of the first difference
// found. In the first pass, every expected column must be in the loaded copy: tables match by
// exact name and columns case-insensitively, with the same valueKind. In the second pass, a loaded
// column the program does not have, in a table the program knows, passes only when it is nullable,
// has a default or is filled by the server. For example, an extra NOT NULL column without a
// default fails, and with DEFAULT '' it passes. Loaded tables the program does not know are
// ignored.
QString SchemaDifference(const QList<ColumnInfo> &expected, const QList<ColumnInfo> &loaded)
{
    const QString head = QStringLiteral("ساختار جداول فایل پشتیبان با این نسخه نرم افزار یکی نیست: ");
    auto find = [](const QList<ColumnInfo> &columns, const QString &table,
                   const QString &column) -> const ColumnInfo * {
        for (const ColumnInfo &info : columns) {
            if (info.table == table && info.column.compare(column, Qt::CaseInsensitive) == 0)
                return &info;
        }
        return nullptr;
    };
    auto hasTable = [](const QList<ColumnInfo> &columns, const QString &table) {
        return std::any_of(columns.begin(), columns.end(), [&](const ColumnInfo &info) { return info.table == table; });
    };
    for (const ColumnInfo &want : expected) {
        if (!hasTable(loaded, want.table))
            return head + QStringLiteral("جدول «%1» در آن نیست.").arg(want.table);
        const ColumnInfo *have = find(loaded, want.table, want.column);
        if (!have)
            return head + QStringLiteral("ستون «%1» در جدول «%2» نیست.").arg(want.column, want.table);
        if (valueKind(have->dataType) != valueKind(want.dataType))
            return head + QStringLiteral("ستون «%1» در جدول «%2» از نوع %3 است، نه %4.")
                              .arg(want.column, want.table, have->dataType, want.dataType);
    }
    for (const ColumnInfo &have : loaded) {
        if (!hasTable(expected, have.table) || find(expected, have.table, have.column))
            continue;
        if (!have.nullable && !have.hasDefault && !have.filledByServer)
            return head + QStringLiteral("ستون «%1» در جدول «%2» در این نسخه وجود ندارد و مقدار پیش فرض هم ندارد.")
                              .arg(have.column, have.table);
    }
    return QString();
}

// Opens a connection of its own with no default database, named after the thread so that threads
// do not share it. A failure to connect, or a failing DROP, is ignored, and whatever is left is
// dropped by the next restore.
void DropDatabases(const ServerLogin &login, const QStringList &databases)
{
    if (databases.isEmpty())
        return;
    const QString name = QStringLiteral("restore-drop-%1").arg(quintptr(QThread::currentThreadId()));
    {
        QSqlDatabase db = PrepareConnection(name, connectionSettings(login, QString()));
        if (db.open()) {
            QSqlQuery query(db);
            for (const QString &database : databases)
                query.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteName(database));
        }
        db.close();
    }
    // The QSqlDatabase copy in the block above is gone by now, so the connection can be removed
    // while nothing uses it.
    QSqlDatabase::removeDatabase(name);
}

// Runs the statements in order and stops at the first that fails. Returns that error's text, the
// error of a failed connection, or an empty text when all of them ran.
QString RunStatements(const ServerLogin &login, const QString &database, const QStringList &statements)
{
    const QString name = QStringLiteral("restore-run-%1").arg(quintptr(QThread::currentThreadId()));
    QString problem;
    {
        QSqlDatabase db = PrepareConnection(name, connectionSettings(login, database));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    problem = query.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

// Reads each base table's row count and CHECKSUM TABLE value, with -1 rows or an empty checksum
// where a query fails. The tables are ordered by name, so two readings can be compared as whole
// lists, as verified does.
QList<TableState> ReadTableStates(const ServerLogin &login, QString &problem)
{
    QList<TableState> states;
    const QString name = QStringLiteral("restore-state-%1").arg(quintptr(QThread::currentThreadId()));
    {
        QSqlDatabase db = PrepareConnection(name, connectionSettings(login, login.database));
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            QStringList tables;
            if (query.exec(QStringLiteral("SELECT `TABLE_NAME` FROM `information_schema`.`TABLES` WHERE "
                                          "`TABLE_SCHEMA`=DATABASE() AND `TABLE_TYPE`='BASE TABLE' ORDER BY 1"))) {
                while (query.next())
                    tables << query.value(0).toString();
            }
            // The derived tables are made again after a failed swap; what they hold is not data.
            for (const QString &derived : DerivedTables)
                tables.removeAll(derived);
            for (const QString &table : tables) {
                TableState state{table, -1, QString()};
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteName(table)) && query.next())
                    state.rows = query.value(0).toLongLong();
                if (query.exec(QStringLiteral("CHECKSUM TABLE ") + QuoteName(table)) && query.next())
                    state.checksum = query.value(1).toString();
                states << state;
            }
            if (query.lastError().isValid())
                problem = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return states;
}

RestoreRun::RestoreRun(const ServerLogin &login, const QString &dumpPath, QObject *parent)
    : QObject(parent), m_login(login), m_dumpPath(dumpPath)
{
}

// 40 characters plus "-restore-" make 49. Adding "schema-", the longest stage word, and six hex
// digits gives at most 62.
QString RestoreRun::TemporaryDatabasePrefix(const QString &database)
{
    // Database names have at most 64 characters.
    return database.left(40) + QStringLiteral("-restore-");
}

// The first 8 hex digits of the MD5 of the database name tie the accounts to that database, so
// dropAccounts finds only this database's accounts. With the random suffix a name has at most 26
// characters.
QString RestoreRun::TemporaryAccountPrefix(const QString &database)
{
    const QByteArray digest = QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Md5).toHex().left(8);
    return QStringLiteral("dvkrestore_") + QString::fromLatin1(digest) + QLatin1Char('_');
}

// Failures found here go through failLater, so finished is emitted from the event loop after start
// has returned to its caller.
void RestoreRun::start()
{
    m_running = true;
    m_outcome = Outcome();
    emit progress(Stage::Checking, 0, 0);
    const DumpFileState state = CheckDumpFile(m_dumpPath);
    if (state != DumpFileState::Complete)
        return failLater(DumpFileProblem(state));
    if (!MakeBackupFolder())
        return failLater(QStringLiteral("پوشه پشتیبان ساخته نشد."));

    // The scan reads the whole file: on a thread of its own, beside the state of the current tables.
    struct Checks {
        QString scanProblem;
        QList<TableState> state;
        QString stateProblem;
    };
    const QString path = m_dumpPath;
    const ServerLogin login = m_login;
    // The scan of the dump runs on a second thread while this worker reads the table states. The
    // worker waits for the scan before returning, so `checks` outlives the scan's writes into it.
    runInThread<Checks>(
        this,
        [path, login] {
            Checks checks;
            QThread *scan = QThread::create(
                [&checks, path] { checks.scanProblem = DumpScanProblem(ScanDumpFile(path, DeleteProcedures)); });
            scan->start();
            checks.state = ReadTableStates(login, checks.stateProblem);
            scan->wait();
            delete scan;
            return checks;
        },
        [this](const Checks &checks) { checked(checks.scanProblem, checks.state, checks.stateProblem); });
}

// The starting state is kept before any check fails, so that fail can compare the tables with it.
void RestoreRun::checked(const QString &scanProblem, const QList<TableState> &state, const QString &stateProblem)
{
    m_stateBefore = state;
    if (!scanProblem.isEmpty())
        return fail(scanProblem);
    if (!stateProblem.isEmpty())
        return fail(QStringLiteral("اطلاعات فعلی خوانده نشد.") + QLatin1Char('\n') + stateProblem);
    startSafetyBackup();
}

// The safety backup is written to the backup folder under a name taken from the current time. The
// BackupRun is deleted from its own finished handler.
void RestoreRun::startSafetyBackup()
{
    m_outcome.safetyBackupPath = BackupFolder() + SafetyBackupFileName(CurrentDateTime());
    auto *backup = new BackupRun(m_login, m_outcome.safetyBackupPath, this);
    connect(backup, &BackupRun::progress, this,
            [this](qint64 written) { emit progress(Stage::SafetyBackup, written, 0); });
    connect(backup, &BackupRun::finished, this, [this, backup](const ToolOutcome &outcome) {
        backup->deleteLater();
        safetyBackupEnded(outcome);
    });
    emit progress(Stage::SafetyBackup, 0, 0);
    backup->start();
}

// When the backup fails and m_withoutSafetyBackup is set, the restore goes on with an empty backup
// path, and verified then uses the messages that name no file.
void RestoreRun::safetyBackupEnded(const ToolOutcome &outcome)
{
    m_outcome.output += outcome.output;
    if (!outcome.succeeded) {
        m_outcome.safetyBackupPath.clear();
        m_outcome.safetyBackupProblem = outcome.problem;
        if (!m_withoutSafetyBackup) {
            m_outcome.safetyBackupFailed = true;
            return fail(QStringLiteral("از اطلاعات فعلی پشتیبان گرفته نشد: %1").arg(m_outcome.safetyBackupProblem));
        }
    }
    startLoad();
}

void RestoreRun::makeTemporaryAccount()
{
    RunSql(QStringLiteral("SELECT SUBSTRING_INDEX(USER(), '@', -1) AS `host`"), true);
    m_accountHost = SharedQuery().FieldText(QStringLiteral("host"));
    m_account = TemporaryAccountPrefix(m_login.database) + randomSuffix();
    m_accountPassword = RandomText(32);
    const QString account = accountName(m_account, m_accountHost);
    RunSql(QStringLiteral("CREATE USER ") + account + QStringLiteral(" IDENTIFIED BY ") + sqlText(m_accountPassword),
           false);
    RunSql(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, LOCK TABLES, "
                          "CREATE TEMPORARY TABLES, REFERENCES, CREATE ROUTINE, ALTER ROUTINE ON ") +
               QuoteName(m_loadDatabase) + QStringLiteral(".* TO ") + account,
           false);
}

// The three databases share one prefix and one random suffix, and dropAccounts and
// dropTemporaryAccounts find them all by that prefix. Leftovers are dropped before the new
// database is made, so the new one is not among them.
void RestoreRun::startLoad()
{
    const QString prefix = TemporaryDatabasePrefix(m_login.database);
    const QString suffix = randomSuffix();
    m_loadDatabase = prefix + QStringLiteral("load-") + suffix;
    m_schemaDatabase = prefix + QStringLiteral("schema-") + suffix;
    m_replacedDatabase = prefix + QStringLiteral("old-") + suffix;
    try {
        dropTemporaries(); // those an interrupted restore left behind
        RunSql(createDatabaseStatement(m_loadDatabase), false);
        makeTemporaryAccount();
    } catch (const AppError &error) {
        return fail(error.message());
    }

    // The loader logs in with the temporary account on the load database; the fields follow
    // ServerLogin's order: host, port, user, password, database.
    const ServerLogin loader{m_login.host, m_login.port, m_account, m_accountPassword, m_loadDatabase};
    auto *load = new LoadRun(loader, m_loadDatabase, m_dumpPath, this);
    connect(load, &LoadRun::progress, this,
            [this](qint64 read, qint64 total) { emit progress(Stage::Loading, read, total); });
    connect(load, &LoadRun::finished, this, [this, load](const ToolOutcome &outcome) {
        load->deleteLater();
        loadEnded(outcome);
    });
    // The loading stage's total is the dump file's size in bytes.
    emit progress(Stage::Loading, 0, QFileInfo(m_dumpPath).size());
    load->start();
}

// After the table check, the table script runs twice at once. It runs with the temporary account
// on the loaded copy and with the program's login on the empty schema database, which becomes the
// reference for the comparison.
void RestoreRun::loadEnded(const ToolOutcome &outcome)
{
    m_outcome.output += outcome.output;
    if (!outcome.succeeded)
        return fail(outcome.problem);
    emit progress(Stage::CheckingTables, 0, 0);

    QStringList loaded;
    try {
        loaded = tablesOf(m_loadDatabase);
    } catch (const AppError &error) {
        return fail(error.message());
    }
    for (const QString &table : RequiredTables()) {
        if (!loaded.contains(table))
            return fail(QStringLiteral("فایل پشتیبان جداول نرم افزار را ندارد (جدول «%1» در آن نیست).").arg(table));
    }

    // The program's table script brings the loaded tables up to this version, as it does an installation
    // of an earlier one, and makes the tables to compare them with in an empty database.
    auto script = writeTableScript();
    if (!script)
        return fail(QStringLiteral("فایل موقت ساختار جداول نوشته نشد."));
    try {
        RunSql(createDatabaseStatement(m_schemaDatabase), false);
    } catch (const AppError &error) {
        return fail(error.message());
    }
    const QString scriptPath = script->fileName();
    // The file now belongs to this object, so it stays on disk until both runs end. The last
    // handler deletes it, and it is also deleted if this object goes first.
    QTemporaryFile *scriptFile = script.release();
    scriptFile->setParent(this);
    // Counts down the two script runs; the last to finish calls scriptsEnded. Each run writes its
    // error into its own member, chosen by the database it runs on.
    m_scriptsRunning = 2;
    m_scriptProblem.clear();
    m_referenceProblem.clear();
    const ServerLogin loader{m_login.host, m_login.port, m_account, m_accountPassword, m_loadDatabase};
    for (const auto &[login, database] : {std::pair{loader, m_loadDatabase}, std::pair{m_login, m_schemaDatabase}}) {
        auto *run = new LoadRun(login, database, scriptPath, this);
        QString *problem = database == m_loadDatabase ? &m_scriptProblem : &m_referenceProblem;
        connect(run, &LoadRun::finished, this, [this, run, scriptFile, problem](const ToolOutcome &result) {
            run->deleteLater();
            if (!result.succeeded)
                *problem = result.problem + QLatin1Char('\n') + result.output;
            if (--m_scriptsRunning == 0) {
                scriptFile->deleteLater();
                scriptsEnded();
            }
        });
        run->start();
    }
}

// A failure on the reference database stops the restore, because there is nothing to compare the
// loaded copy with.
void RestoreRun::scriptsEnded()
{
    const QString unchecked = QStringLiteral("ساختار جداول فایل پشتیبان بررسی نشد.") + QLatin1Char('\n');
    if (!m_referenceProblem.isEmpty())
        return fail(unchecked + m_referenceProblem);
    try {
        // Tables of another schema usually make the script fail too: the difference says more.
        const QString difference = SchemaDifference(columnsOf(m_schemaDatabase), columnsOf(m_loadDatabase));
        if (!difference.isEmpty())
            return fail(difference);
    } catch (const AppError &error) {
        return fail(error.message());
    }
    if (!m_scriptProblem.isEmpty())
        return fail(unchecked + m_scriptProblem);
    swapIn();
}

// Any error before or during the rename leaves the current tables in place. Because the triggers
// may already be dropped by then, keepDerivedTables makes the grams and the tallies again before
// failing.
void RestoreRun::swapIn()
{
    emit progress(Stage::Swapping, 0, 0);
    try {
        // The tallies stay where they are, so that their change counts go on above every count before
        // (an open list of another workstation notices the restore); one in the loaded data is left out.
        QStringList loaded = tablesOf(m_loadDatabase);
        QStringList current = tablesOf(m_login.database);
        loaded.removeAll(RecordTallyTable);
        current.removeAll(RecordTallyTable);
        RunSql(createDatabaseStatement(m_replacedDatabase), false);
        // Tables with triggers cannot move to another database; the grams and the tallies are made again
        // below.
        for (const QString &statement : DropSearchGramTriggerStatements() + DropRecordTallyTriggerStatements())
            RunSql(statement, false);
        // The whole swap is this one statement, so the current and loaded tables are moved
        // together.
        RunSql(SwapTablesStatement(m_login.database, current, m_replacedDatabase, m_loadDatabase, loaded), false);
    } catch (const AppError &error) {
        keepDerivedTables();
        return fail(error.message());
    }

    // The loaded data are in place from here on; what follows cannot take them back.
    try {
        RunSql(QStringLiteral("ALTER DATABASE ") + QuoteName(m_login.database) +
                   QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"),
               false);
        CreateDeleteProcedures();
        AddMissingSearchColumns();
        UpgradeTables();
    } catch (const AppError &error) {
        // The next start of the program makes the procedures again; the restore itself is done.
        m_outcome.output += QLatin1Char('\n') + error.message();
    }
    // The loaded records' tallies and search grams are made, and the replaced tables (they can be large)
    // dropped, on a thread of their own while the window goes on showing the stage.
    const QStringList databases = dropTemporaryAccounts();
    const ServerLogin login = m_login;
    runInThread<QString>(
        this,
        [login, databases] {
            const QString problem =
                RunStatements(login, login.database, RecordTallyStatements() + SearchGramStatements());
            DropDatabases(login, databases);
            return problem;
        },
        [this](const QString &problem) {
            if (!problem.isEmpty())
                m_outcome.output += QLatin1Char('\n') + problem; // the next start makes them again
            succeed();
        });
}

// Runs both makers separately, so that a failure of one does not skip the other; their errors only
// go into the output.
void RestoreRun::keepDerivedTables()
{
    // The unary + turns each captureless lambda into a plain function pointer, so that the list
    // has one element type.
    for (void (*make)() : {+[] { AddMissingSearchGrams(); }, +[] { AddMissingRecordTallies(); }}) {
        try {
            make();
        } catch (const AppError &error) {
            // The next start of the program makes them again.
            m_outcome.output += QLatin1Char('\n') + error.message();
        }
    }
}

// Errors are swallowed: when the names cannot be read the list is empty, and DropDatabases then
// drops nothing.
QStringList RestoreRun::dropTemporaryAccounts()
{
    QStringList databases;
    try {
        databases =
            namesStartingWith(QStringLiteral("SELECT `SCHEMA_NAME` AS `name` FROM `information_schema`.`SCHEMATA`"),
                              TemporaryDatabasePrefix(m_login.database));
        dropAccounts();
    } catch (const AppError &) {
        // The next restore drops what is left.
    }
    return databases;
}

// Unlike dropTemporaryAccounts, errors here propagate, and startLoad turns them into a failure.
void RestoreRun::dropTemporaries()
{
    const QString prefix = TemporaryDatabasePrefix(m_login.database);
    for (const QString &name : namesStartingWith(
             QStringLiteral("SELECT `SCHEMA_NAME` AS `name` FROM `information_schema`.`SCHEMATA`"), prefix))
        RunSql(QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteName(name), false);
    dropAccounts();
}

// The accounts are collected before any is dropped, because each RunSql replaces the shared
// query's rows. The prefix is escaped by EscapeSqlText in its LIKE mode and followed by %.
void RestoreRun::dropAccounts()
{
    const QString accountPrefix = TemporaryAccountPrefix(m_login.database);
    RunSql(QStringLiteral("SELECT `User` AS `name`, `Host` AS `host` FROM `mysql`.`user` WHERE `User` LIKE '") +
               EscapeSqlText(accountPrefix, QStringLiteral("LIKE")) + QStringLiteral("%'"),
           true);
    QStringList accounts;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next())
        accounts << accountName(query.FieldText(QStringLiteral("name")), query.FieldText(QStringLiteral("host")));
    for (const QString &account : accounts)
        RunSql(QStringLiteral("DROP USER IF EXISTS ") + account, false);
}

void RestoreRun::failLater(const QString &problem)
{
    QMetaObject::invokeMethod(
        this, [this, problem] { fail(problem); }, Qt::QueuedConnection);
}

// The starting state is empty when the failure came before checked, or when the database had no
// tables. In that case nothing is compared and the thread only drops the temporary databases.
void RestoreRun::fail(const QString &problem)
{
    // The loaded copy, the databases made for the check and the swap, and the account go (the
    // databases on a thread of their own); when the server cannot be reached the next restore drops
    // them. Then the current tables are compared with their state at the start.
    const QStringList databases = dropTemporaryAccounts();
    const ServerLogin login = m_login;
    const bool compare = !m_stateBefore.isEmpty();
    runInThread<std::pair<QList<TableState>, QString>>(
        this,
        [login, databases, compare] {
            DropDatabases(login, databases);
            if (!compare)
                return std::pair{QList<TableState>(), QString()};
            QString stateProblem;
            QList<TableState> state = ReadTableStates(login, stateProblem);
            return std::pair{state, stateProblem};
        },
        [this, problem](const std::pair<QList<TableState>, QString> &result) {
            verified(problem, result.first, result.second);
        });
}

// The status follows from the comparison. Equal states, or none to compare, give DataKeptText. An
// unreadable state says the tables could not be checked. A changed state says the data changed.
// The last two name the safety backup file when one was taken, and the problem itself follows on a
// new line.
void RestoreRun::verified(const QString &problem, const QList<TableState> &state, const QString &stateProblem)
{
    m_running = false;
    m_outcome.restored = false;
    const QString safety = QFileInfo(m_outcome.safetyBackupPath).fileName();
    QString status;
    if (m_stateBefore.isEmpty() || (stateProblem.isEmpty() && state == m_stateBefore))
        status = DataKeptText;
    else if (!stateProblem.isEmpty())
        status = safety.isEmpty()
                     ? QStringLiteral("بازگردانی انجام نشد. این بازگردانی جداول فعلی را تغییر نداد، ولی بررسی آنها "
                                      "ممکن نشد چون سرور پاسخ نمی دهد.")
                     : QStringLiteral("بازگردانی انجام نشد. این بازگردانی جداول فعلی را تغییر نداد، ولی بررسی آنها "
                                      "ممکن نشد چون سرور پاسخ نمی دهد. اگر اطلاعات کامل نیست، فایل «%1» را "
                                      "بازگردانی کنید.")
                           .arg(safety);
    else
        status = safety.isEmpty()
                     ? QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی تغییر کرده است؛ پشتیبانی از آنها گرفته "
                                      "نشده بود.")
                     : QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی تغییر کرده است. فایل «%1» را که پیش از "
                                      "بازگردانی گرفته شد بازگردانی کنید.")
                           .arg(safety);
    m_outcome.problem = status + QLatin1Char('\n') + problem;
    emit finished(m_outcome);
}

// The only path that sets restored, after swapIn's thread has run.
void RestoreRun::succeed()
{
    m_running = false;
    m_outcome.restored = true;
    emit finished(m_outcome);
}
