#include "records_app/core/Restore.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include "foundation/core/clock.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/schema.h"

namespace
{
const QString DataKeptText = QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی بدون تغییر باقی ماند.");

// The names of the base tables of `database`.
QStringList tablesOf(const QString &database)
{
    RunSql(QStringLiteral("SELECT `TABLE_NAME` AS `name` FROM `information_schema`.`TABLES` WHERE `TABLE_SCHEMA`='") +
               EscapeSqlText(database) + QStringLiteral("' AND `TABLE_TYPE`='BASE TABLE' ORDER BY `TABLE_NAME`"),
           true);
    QStringList names;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next())
        names << query.FieldText(QStringLiteral("name"));
    return names;
}

QStringList databasesStartingWith(const QString &prefix)
{
    RunSql(QStringLiteral("SELECT `SCHEMA_NAME` AS `name` FROM `information_schema`.`SCHEMATA`"), true);
    QStringList names;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next()) {
        const QString name = query.FieldText(QStringLiteral("name"));
        if (name.startsWith(prefix))
            names << name;
    }
    return names;
}

QString createDatabaseStatement(const QString &name)
{
    return QStringLiteral("CREATE DATABASE ") + QuoteName(name) +
           QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
}

QString randomSuffix()
{
    return QString::number(QRandomGenerator::global()->generate() % 0x1000000, 16);
}
} // namespace

QStringList RequiredTables()
{
    return {InformationTable, InfoImageTable, TechnicalTable, InjectorTable, AdminTable};
}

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

RestoreRun::RestoreRun(const ServerLogin &login, const QString &dumpPath, QObject *parent)
    : QObject(parent), m_login(login), m_dumpPath(dumpPath)
{
}

QString RestoreRun::TemporaryDatabasePrefix(const QString &database)
{
    // Database names have at most 64 characters.
    return database.left(40) + QStringLiteral("-restore-");
}

void RestoreRun::start()
{
    m_running = true;
    m_outcome = Outcome();
    m_safetyBackupDone = false;
    m_loadDone = false;
    emit progress(Stage::Checking, 0, 0);
    const DumpFileState state = CheckDumpFile(m_dumpPath);
    if (state != DumpFileState::Complete)
        return failLater(DumpFileProblem(state));
    if (!MakeBackupFolder())
        return failLater(QStringLiteral("پوشه پشتیبان ساخته نشد."));

    const QString prefix = TemporaryDatabasePrefix(m_login.database);
    const QString suffix = randomSuffix();
    m_loadDatabase = prefix + QStringLiteral("load-") + suffix;
    m_replacedDatabase = prefix + QStringLiteral("old-") + suffix;
    try {
        dropTemporaryDatabases(); // those an interrupted restore left behind
        RunSql(createDatabaseStatement(m_loadDatabase), false);
    } catch (const AppError &error) {
        return failLater(error.message());
    }

    // The safety backup and the load run side by side: neither touches the current tables, and the
    // swap waits for both.
    m_outcome.safetyBackupPath = BackupFolder() + SafetyBackupFileName(CurrentDateTime());
    m_safetyBackup = new BackupRun(m_login, m_outcome.safetyBackupPath, this);
    connect(m_safetyBackup, &BackupRun::progress, this, [this](qint64 written) {
        if (m_loadDone)
            emit progress(Stage::SafetyBackup, written, 0);
    });
    connect(m_safetyBackup, &BackupRun::finished, this, &RestoreRun::safetyBackupEnded);

    m_load = new LoadRun(m_login, m_loadDatabase, m_dumpPath, this);
    connect(m_load, &LoadRun::progress, this,
            [this](qint64 read, qint64 total) { emit progress(Stage::Loading, read, total); });
    connect(m_load, &LoadRun::finished, this, &RestoreRun::loadEnded);

    m_safetyBackup->start();
    m_load->start();
    emit progress(Stage::Loading, 0, QFileInfo(m_dumpPath).size());
}

void RestoreRun::failLater(const QString &problem)
{
    QMetaObject::invokeMethod(
        this, [this, problem] { fail(problem); }, Qt::QueuedConnection);
}

void RestoreRun::safetyBackupEnded(const ToolOutcome &outcome)
{
    m_safetyBackupDone = true;
    m_outcome.output += outcome.output;
    if (!outcome.succeeded) {
        m_outcome.safetyBackupPath.clear();
        stopRuns();
        fail(QStringLiteral("از اطلاعات فعلی پشتیبان گرفته نشد.") + QLatin1Char('\n') + outcome.problem);
        return;
    }
    if (m_loadDone)
        swapIn();
}

void RestoreRun::loadEnded(const ToolOutcome &outcome)
{
    m_loadDone = true;
    m_outcome.output += outcome.output;
    if (!outcome.succeeded) {
        stopRuns();
        fail(outcome.problem);
        return;
    }
    if (m_safetyBackupDone)
        swapIn();
    else
        emit progress(Stage::SafetyBackup, m_safetyBackup->bytesWritten(), 0);
}

void RestoreRun::stopRuns()
{
    // A run still going is ended; a safety backup cut off leaves no file.
    if (m_load && !m_loadDone) {
        delete m_load;
        m_load = nullptr;
    }
    if (m_safetyBackup && !m_safetyBackupDone) {
        delete m_safetyBackup;
        m_safetyBackup = nullptr;
        m_outcome.safetyBackupPath.clear();
    }
}

void RestoreRun::swapIn()
{
    emit progress(Stage::Swapping, 0, 0);
    QStringList loaded;
    try {
        loaded = tablesOf(m_loadDatabase);
    } catch (const AppError &error) {
        fail(error.message());
        return;
    }
    for (const QString &table : RequiredTables()) {
        if (!loaded.contains(table)) {
            fail(QStringLiteral("فایل پشتیبان جداول نرم افزار را ندارد."));
            return;
        }
    }

    try {
        const QStringList current = tablesOf(m_login.database);
        RunSql(createDatabaseStatement(m_replacedDatabase), false);
        RunSql(SwapTablesStatement(m_login.database, current, m_replacedDatabase, m_loadDatabase, loaded), false);
    } catch (const AppError &error) {
        fail(error.message());
        return;
    }

    // The loaded data are in place from here on; what follows cannot take them back.
    try {
        RunSql(QStringLiteral("ALTER DATABASE ") + QuoteName(m_login.database) +
                   QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"),
               false);
        CreateDeleteProcedures();
        UpgradeTables();
        dropTemporaryDatabases();
    } catch (const AppError &error) {
        // The next start of the program makes the procedures again and the next restore drops what
        // is left; the restore itself is done.
        m_outcome.output += QLatin1Char('\n') + error.message();
    }
    succeed();
}

void RestoreRun::dropTemporaryDatabases()
{
    for (const QString &name : databasesStartingWith(TemporaryDatabasePrefix(m_login.database)))
        RunSql(QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteName(name), false);
}

void RestoreRun::fail(const QString &problem)
{
    // The loaded copy goes (and the empty database made for the swap); when the server cannot be
    // reached the next restore drops them.
    for (const QString &name : {m_loadDatabase, m_replacedDatabase}) {
        if (name.isEmpty())
            continue;
        try {
            RunSql(QStringLiteral("DROP DATABASE IF EXISTS ") + QuoteName(name), false);
        } catch (const AppError &) {
        }
    }
    m_running = false;
    m_outcome.restored = false;
    m_outcome.problem = DataKeptText + QLatin1Char('\n') + problem;
    emit finished(m_outcome);
}

void RestoreRun::succeed()
{
    m_running = false;
    m_outcome.restored = true;
    emit finished(m_outcome);
}
