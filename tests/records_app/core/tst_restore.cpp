// The restore on the test server: a backup loaded back gives every row of every table byte for byte,
// the database ends utf8mb4 with working delete procedures, and a file that is not a whole backup (or a
// load that fails) leaves the current data exactly as they were.
#include <functional>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/backup.h"
#include "foundation/core/appdir.h"
#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/Restore.h"
#include "records_app/core/schema.h"
#include "tests/support/privateserver.h"
#include "tests/support/programstate.h"
#include "tests/support/recordsdatabase.h"

// Registers ColumnInfo with Qt's meta-type system. schemaDifference_data can then declare a
// QList<ColumnInfo> data column, and schemaDifference can read it back with QFETCH.
Q_DECLARE_METATYPE(ColumnInfo)

namespace
{
// Each asynchronous tool run (backup, restore, load) gets 90 seconds under QTest::qWaitFor. If it
// runs longer, the helpers return no outcome, so the caller's QVERIFY(outcome) fails instead of
// the test hanging.
constexpr int ToolTimeoutMs = 90000;

// Persian letters and digits in a chassis number. fill() stores it in all three record kinds.
// After the restore, the byte-for-byte test passes it to infoDel, so the restored text must still
// match the text the program sends.
const QString PersianChassis = QStringLiteral("شاسی۱۲۳ابپ");
// Mixes quotes, a statement separator, a comment marker, a backslash, a NUL (the %1 filled with
// QChar(0)), control characters, a character outside the Basic Multilingual Plane, invisible
// direction and joining marks, and Persian and Arabic letter forms. fill() binds it as a parameter
// into records and the admin title, so the dump and the load must carry it through unchanged.
const QString HostileText =
    QStringLiteral("'; DROP TABLE `information`; -- \\ \" %1 \n\r\t \x1a 😀 \u200c\u202e ی ك").arg(QChar(0));
// change() inserts this text only after the backup. Finding it in the safety backup therefore
// shows that copy was taken of the data being replaced, not of the file being restored.
const QString ChangedMarker = QStringLiteral("تغییر پس از پشتیبان");
// Every failed restore that left the current data in place must begin its problem with this
// sentence. The server-stop test checks that it is absent, because there the data cannot be
// confirmed.
const QString DataKeptText = QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی بدون تغییر باقی ماند.");

// Every byte value, then bytes that are not UTF-8.
QByteArray hostilePicture()
{
    // The result is 256 + 8 × 500 = 4256 bytes. It is stored as the picture of image 7, so the
    // snapshot's hex comparison covers every byte value.
    QByteArray bytes;
    // char(i) may be negative where char is signed, but the stored byte is still i. Each of the
    // 256 values appears exactly once, in order.
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    // The explicit length 8 is needed because the literal contains a zero byte; QByteArray's plain
    // const char* constructor would stop there. Repeated 500 times, it adds 4000 bytes.
    bytes += QByteArray("\xC3\x28\xFF\xFE\x00\x27\x5C\x22", 8).repeated(500);
    return bytes;
}

// One per test. It owns a records database built on the given server and gives the tests helpers
// to fill, change, snapshot, back up and restore it. It checks through its own "restore-check"
// connection and login, apart from the program's shared connection.
class Fixture
{
public:
    // m_server is declared before records, so it is initialised first. records is built from the
    // constructor's argument, not from the member.
    explicit Fixture(const TestServer &server) : m_server(server), records(server, QStringLiteral("dvk_restore")) {}

    // Every helper calls this anew. All of them use the connection named "restore-check" on the
    // fixture's database, not the program's own connection.
    QSqlDatabase connection() const
    {
        return m_server.connect(QStringLiteral("restore-check"), records.installation.database);
    }

    // Values are bound in order to the ? placeholders, never spliced into the text, so
    // HostileText's quotes and the picture's bytes reach the server as data. A failure logs the
    // statement and returns false, so fill() and change() can chain with && and stop at the first
    // failure.
    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(connection());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
        qWarning("statement failed: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }

    // Returns the first column of the first row. On a failed query or no rows it returns an
    // invalid QVariant, so toInt or toLongLong give 0 and toString gives an empty string, which
    // the callers' comparisons then reject.
    QVariant value(const QString &sql) const
    {
        QSqlQuery query(connection());
        if (!query.exec(sql) || !query.next())
            return QVariant();
        return query.value(0);
    }

    // Every row of every table of the database, each column as hex, ordered by the first column.
    QStringList snapshot() const
    {
        // Each entry is "table:" followed by the hex of each column joined by '|'. For example, id
        // 12 becomes C, 'Ali' becomes 416C69, an empty string leaves nothing between its
        // separators, and NULL becomes the text NULL. A NULL and an empty string therefore stay
        // distinct, and binary pictures compare byte for byte.
        QStringList rows;
        QSqlDatabase db = connection();
        for (const QString &table : db.tables()) {
            if (DerivedTables.contains(table))
                continue; // made again from the records by the restore
            const QSqlRecord record = db.record(table);
            QStringList columns;
            // IFNULL keeps each column present even when NULL. Without it, CONCAT_WS would skip
            // NULL arguments and shift the later columns left.
            for (int i = 0; i < record.count(); ++i)
                columns << QStringLiteral("IFNULL(HEX(%1),'NULL')").arg(QuoteName(record.fieldName(i)));
            QSqlQuery query(db);
            // ORDER BY 1 sorts on the single selected concatenation. Two snapshots of the same
            // rows therefore list them in the same order whatever order the server returns them
            // in.
            if (!query.exec(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM %2 ORDER BY 1")
                                .arg(columns.join(u','), QuoteName(table))))
                qWarning("snapshot failed: %s", qPrintable(query.lastError().text()));
            while (query.next())
                rows << table + u':' + query.value(0).toString();
        }
        return rows;
    }

    // Ids are fixed (pictures 7 and 8, visits 11 and 12, technical 21, injector 31) so later calls
    // such as infoDel(11, 7, …) and techDel(21) can name them. Picture 8 is an empty byte array,
    // and one visit has a negative date. The admin UPDATE succeeds even if no 'appTitle' row
    // matches.
    bool fill() const
    {
        const QByteArray picture = hostilePicture();
        return exec(QStringLiteral("INSERT INTO `info-image` (`info-image_id`, `info-image_picture`) VALUES (7, ?)"),
                    {picture}) &&
               exec(QStringLiteral("INSERT INTO `info-image` (`info-image_id`, `info-image_picture`) VALUES (8, ?)"),
                    {QByteArray()}) &&
               exec(QStringLiteral("INSERT INTO `information` (`information_id`, `info-image_id`, `information_name`, "
                                   "`information_chassisnumber`, `information_description`, `information_date`) "
                                   "VALUES (11, 7, ?, ?, ?, 1722470400), (12, 8, 'Ali', 'CH-1', '', -5)"),
                    {QStringLiteral("مشتری آزمایشی"), PersianChassis, HostileText}) &&
               exec(QStringLiteral("INSERT INTO `technical` (`technical_id`, `technical_name`, "
                                   "`technical_chassisnumber`, `technical_description`, `technical_motorstatus`) "
                                   "VALUES (21, ?, ?, ?, 1)"),
                    {HostileText, PersianChassis, QStringLiteral("شرح فنی")}) &&
               exec(QStringLiteral("INSERT INTO `injector` (`injector_id`, `injector_name`, `injector_chassisnumber`, "
                                   "`injector_description`, `injector_washstatus`) VALUES (31, ?, ?, ?, -1)"),
                    {QStringLiteral("انژکتور"), PersianChassis, HostileText}) &&
               exec(QStringLiteral("UPDATE `admin` SET `admin_value`=? WHERE `admin_key`='appTitle'"), {HostileText});
    }

    // Deletes visit 11, adds a visit carrying ChangedMarker, renames every technical row, empties
    // injector and changes the admin title. It writes to all three record kinds, so each kind's
    // tally change count moves before the restore.
    bool change() const
    {
        return exec(QStringLiteral("DELETE FROM `information` WHERE `information_id`=11")) &&
               exec(QStringLiteral("INSERT INTO `information` (`information_name`) VALUES (?)"), {ChangedMarker}) &&
               exec(QStringLiteral("UPDATE `technical` SET `technical_name`='x'")) &&
               exec(QStringLiteral("DELETE FROM `injector`")) &&
               exec(QStringLiteral("UPDATE `admin` SET `admin_value`='changed' WHERE `admin_key`='appTitle'"));
    }

    // The aggregate's field order is host, port, user, password, database. The server's
    // credentials are combined with this fixture's database name.
    ServerLogin login() const
    {
        return {m_server.host, m_server.port, m_server.user, m_server.password, records.installation.database};
    }

    // BackupRun works asynchronously. The finished signal fills the optional, and qWaitFor runs
    // the event loop so that signal can arrive. Timing out yields no outcome; a finished run with
    // succeeded false still returns an outcome.
    std::optional<ToolOutcome> backup(const QString &target) const
    {
        BackupRun run(login(), target);
        std::optional<ToolOutcome> outcome;
        QObject::connect(&run, &BackupRun::finished, [&outcome](const ToolOutcome &result) { outcome = result; });
        run.start();
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, ToolTimeoutMs))
            return std::nullopt;
        return outcome;
    }

    // Same pattern as backup(). Tests read restored, problem, output and safetyBackupPath from the
    // Outcome that finished delivers.
    std::optional<RestoreRun::Outcome> restore(const QString &path) const
    {
        RestoreRun run(login(), path);
        std::optional<RestoreRun::Outcome> outcome;
        QObject::connect(&run, &RestoreRun::finished,
                         [&outcome](const RestoreRun::Outcome &result) { outcome = result; });
        run.start();
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, ToolTimeoutMs))
            return std::nullopt;
        return outcome;
    }

    // A backup of the filled tables with enough rows that loading it takes a while; empty on failure.
    // The rows are written without the search grams' triggers, which would make that slow.
    QString bigBackup() const
    {
        // The search-gram triggers are dropped first. If any drop fails, the empty path stops the
        // calling test at its !dump.isEmpty() check.
        for (const QString &statement : DropSearchGramTriggerStatements()) {
            if (!exec(statement))
                return QString();
        }
        // seq_1_to_60000 is MariaDB's sequence table for the numbers 1 to 60000. Each row's
        // description repeats an 8-character phrase 60 times: 480 characters, which is 840 bytes
        // in UTF-8 (six two-byte letters and two spaces per phrase). About 50 MB of text makes the
        // load long enough to interrupt.
        if (!records.installation.linkServerTools() || !fill() ||
            !exec(QStringLiteral("INSERT INTO `technical` (`technical_name`, `technical_description`) "
                                 "SELECT CONCAT('row ', `seq`), REPEAT('شرح فنی ', 60) FROM `seq_1_to_60000`")) ||
            !MakeBackupFolder())
            return QString();
        const QString dump = BackupFolder() + QStringLiteral("big.sql");
        const std::optional<ToolOutcome> backedUp = backup(dump);
        // An empty string stands for any failure, timeout or unsuccessful tool run alike.
        return backedUp && backedUp->succeeded ? dump : QString();
    }

    // A restore of `dump` that `interrupt` breaks once the load is under way; nothing when the load
    // ended before.
    std::optional<RestoreRun::Outcome> interruptedRestore(const QString &dump,
                                                          const std::function<void()> &interrupt) const
    {
        // Stays empty when the run times out or finishes before loading reports progress, since
        // there is nothing left to cut off. Otherwise interrupt() runs on this thread once the
        // client has loaded some bytes. The outcome returned is the one finished delivers after
        // it.
        RestoreRun run(login(), dump);
        std::optional<RestoreRun::Outcome> outcome;
        bool loading = false;
        QObject::connect(&run, &RestoreRun::progress, [&loading](RestoreRun::Stage stage, qint64 done, qint64) {
            // loading latches true: once the Loading stage has reported done > 0, later progress
            // signals cannot clear it.
            loading = loading || (stage == RestoreRun::Stage::Loading && done > 0);
        });
        QObject::connect(&run, &RestoreRun::finished,
                         [&outcome](const RestoreRun::Outcome &result) { outcome = result; });
        run.start();
        // The wait ends on whichever comes first. If outcome is already set here, the load ended
        // on its own and the test reports it could not be cut off.
        if (!QTest::qWaitFor([&] { return loading || outcome.has_value(); }, ToolTimeoutMs) || outcome)
            return std::nullopt;
        interrupt();
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, ToolTimeoutMs))
            return std::nullopt;
        return outcome;
    }

    // A dump of the database by the installation's dump tool with `options` (the login in an option
    // file), into `target`; false when the tool failed.
    bool dumpWith(const QStringList &options, const QString &target) const
    {
        // The login goes into an option file rather than onto the command line. The file object
        // lives until RunConsoleCommand returns, and its argument comes before the caller's
        // options.
        const ServerLogin login = this->login();
        const MariaDbOptionFile file(login.user, login.password, login.host, login.port);
        const ConsoleResult result =
            RunConsoleCommand(DumpToolPath(), QStringList{file.argument()} + options, AppDir(), QString(), target);
        // The tool's output is logged only on failure. Callers wrap this in QVERIFY, so that log
        // is the only explanation they get.
        if (!result.succeeded())
            qWarning("dump tool failed: %s", qPrintable(result.output));
        return result.succeeded();
    }

    // What a hostile file could have left on the server beyond the database: accounts, events, global
    // settings.
    QStringList serverTraces() const
    {
        // The four queries run in order, and a failing one contributes its error text instead of
        // rows. Equal lists before and after a restore mean no new account, event or routine, and
        // no change to the event scheduler, connection limit, SQL mode or local-infile setting.
        // The program's own procedures are part of the routines list.
        QStringList traces;
        QSqlQuery query(connection());
        for (const QString &sql :
             {QStringLiteral("SELECT CONCAT(`User`, '@', `Host`) FROM `mysql`.`user` ORDER BY 1"),
              QStringLiteral("SELECT CONCAT(`EVENT_SCHEMA`, '.', `EVENT_NAME`) FROM `information_schema`.`EVENTS`"),
              QStringLiteral("SELECT CONCAT(`ROUTINE_SCHEMA`, '.', `ROUTINE_NAME`) FROM "
                             "`information_schema`.`ROUTINES` ORDER BY 1"),
              QStringLiteral("SELECT CONCAT_WS(',', @@GLOBAL.event_scheduler, @@GLOBAL.max_connections, "
                             "@@GLOBAL.sql_mode, @@GLOBAL.local_infile)")}) {
            if (!query.exec(sql))
                traces << query.lastError().text();
            while (query.next())
                traces << query.value(0).toString();
        }
        return traces;
    }

    // Databases a restore made and did not drop.
    QStringList temporaryDatabases() const
    {
        QStringList names;
        QSqlQuery query(connection());
        // The result of SHOW DATABASES is not checked. A failed query returns an empty list, which
        // looks the same as no leftovers.
        query.exec(QStringLiteral("SHOW DATABASES"));
        while (query.next()) {
            // Uses the prefix RestoreRun derives from the live database's name. Any database with
            // it left after a restore, successful or not, makes the tests' comparison with an
            // empty list fail.
            if (query.value(0).toString().startsWith(
                    RestoreRun::TemporaryDatabasePrefix(records.installation.database)))
                names << query.value(0).toString();
        }
        return names;
    }

private:
    // Kept by value, so the fixture does not depend on the lifetime of the caller's TestServer.
    TestServer m_server;

public:
    // Public so the tests can reach installation, module, ready() and problem() directly.
    RecordsDatabase records;
};

// Returns an empty array when the file cannot be opened. A missing backup therefore shows up as an
// empty dump, and the later checks fail.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate keeps no tail of an earlier, longer file at the same path. Open and write errors are
// ignored, and the restore's own checks see what was actually written.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The handmade "other tables" and "use current" files start and end with these lines, as the dump
// tool's files do. Their refusal must then come from the statements between, not from a missing
// head or tail.
const QByteArray DumpHead = "-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)\n";
const QByteArray DumpTail = "\n-- Dump completed on 2026-12-14 11:00:00\n";
} // namespace

// QTest runs each private slot as a test, with init and cleanup around each. Most tests build a
// fresh Fixture on the shared test server and skip when none is configured.
class TestRestore : public QObject
{
    Q_OBJECT

    static QStringList namesFound(const RecordKind &kind, const QString &name)
    {
        // Runs the program's list statement with a name criterion on the shared program
        // connection. It collects the name column of every row by walking SharedQuery from First
        // to Eof.
        SearchCriteria criteria;
        criteria.name = name;
        RunSql(ListStatement(kind, SearchFilter(kind, criteria), ListView{}), true);
        QStringList names;
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
            names << SharedQuery().FieldText(kind.nameColumn);
        return names;
    }

    // The restored records are found by the searches that read the grams, and a record written after
    // the restore is too (the grams are made again, and kept).
    static void loadedRecordsAreSearchable()
    {
        // 'آزمایشی' is only the second word of 'مشتری آزمایشی', so the restored record must be
        // found by part of its name.
        QCOMPARE(namesFound(ColourKind(), QStringLiteral("آزمایشی")), QStringList{QStringLiteral("مشتری آزمایشی")});
        QCOMPARE(namesFound(InjectorKind(), QStringLiteral("انژکتور")), QStringList{QStringLiteral("انژکتور")});
        // This record is written after the restore. It is found only if the triggers that keep the
        // grams exist again.
        InsertRow(TechnicalTable, {QStringLiteral("technical_name")}, {QStringLiteral("پس از بازگردانی")});
        QCOMPARE(namesFound(TechnicalKind(), QStringLiteral("بازگردانی")),
                 QStringList{QStringLiteral("پس از بازگردانی")});
        // Removes the extra record again. Without this, the byte-for-byte test's count of
        // technical rows after techDel(21) would be 1, not 0.
        RunSql(QStringLiteral("DELETE FROM `technical` WHERE `technical_name`='پس از بازگردانی'"), false);
    }

    // The change counts of the three kinds' tallies, "information 5, technical 3, …".
    static QString tallyChanges(const Fixture &fixture)
    {
        // Sums change_count over all of a kind's slots and joins the results, giving for example
        // "1 5,2 3,3 7", where each first number is the kind. An empty tally table yields an empty
        // string, which talliesFollowTheRestore rejects through its size check of 3.
        return fixture
            .value(QStringLiteral("SELECT GROUP_CONCAT(`kind`, ' ', `changes` ORDER BY `kind`) FROM (SELECT `kind`, "
                                  "SUM(`change_count`) AS `changes` FROM `record_tally` GROUP BY `kind`) AS `t`"))
            .toString();
    }

    // After a restore each kind's tally holds the number of its restored records, and its change count is
    // above every count before (`changesBefore`, from tallyChanges), so that an open list notices.
    static void talliesFollowTheRestore(const Fixture &fixture, const QString &changesBefore)
    {
        // Kinds 1, 2 and 3 map to these tables in this order. For each kind, the sum of row_count
        // over its slots must equal COUNT(*) of its table.
        const QStringList tables{InformationTable, TechnicalTable, InjectorTable};
        const QStringList before = changesBefore.split(u',');
        const QStringList after = tallyChanges(fixture).split(u',');
        QCOMPARE(after.size(), 3);
        QCOMPARE(before.size(), 3);
        for (int kind = 1; kind <= 3; ++kind) {
            const QString table = tables.at(kind - 1);
            QCOMPARE(
                fixture.value(QStringLiteral("SELECT SUM(`row_count`) FROM `record_tally` WHERE `kind`=%1").arg(kind))
                    .toLongLong(),
                fixture.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteName(table))).toLongLong());
            // section(u' ', 1) takes the number after the kind. With before "1 5,…" and after "1
            // 9,…", kind 1 passes because 9 > 5. An equal count fails, since an open list would
            // not notice the restore.
            QVERIFY2(after.at(kind - 1).section(u' ', 1).toLongLong() >
                         before.at(kind - 1).section(u' ', 1).toLongLong(),
                     qPrintable(changesBefore + QStringLiteral(" → ") + after.join(u',')));
        }
    }

private slots:
    // Program-wide state is reset before and after every test, so none of it carries from one test
    // to the next.
    void init() { ResetProgramWideState(); }
    void cleanup() { ResetProgramWideState(); }

    // Backup, change, restore: every row comes back byte for byte; the database is utf8mb4 again (it
    // was latin1, as an older restore left it), the delete procedures delete a visit of a Persian
    // chassis, and the replaced data lie in the safety backup.
    void restoreGivesBackEveryRowByteForByte()
    {
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        QVERIFY(fixture.records.installation.linkServerTools());
        QVERIFY(fixture.fill());
        const QStringList before = fixture.snapshot();
        // Two pictures, two visits, one technical row and one injector row, plus at least the
        // admin title row, give at least 7.
        QVERIFY(before.size() >= 7);

        QVERIFY(MakeBackupFolder());
        const QString dump = BackupFolder() + QStringLiteral("1402-5-3, 9-7-5.sql");
        const std::optional<ToolOutcome> backedUp = fixture.backup(dump);
        QVERIFY(backedUp && backedUp->succeeded);

        QVERIFY(fixture.change());
        // Set after the backup. The restore must bring the database's default collation back to
        // utf8mb4_unicode_ci rather than keep the current one.
        QVERIFY(fixture.exec(QStringLiteral("ALTER DATABASE CHARACTER SET latin1 COLLATE latin1_swedish_ci")));
        // Shows change() really altered rows, so the later equality with before is the restore's
        // doing.
        QVERIFY(fixture.snapshot() != before);
        // Read after the changes and just before the restore. Every kind's change sum must end
        // above these values.
        const QString changes = tallyChanges(fixture);

        // A fixed clock makes the safety backup's file name predictable. The expected name is this
        // moment written in the program's Shamsi calendar, with the time 10-0-0.
        SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(10, 0, 0)));
        const std::optional<RestoreRun::Outcome> restored = fixture.restore(dump);
        QVERIFY(restored);
        // On failure the message holds both the restore's problem and the client's output.
        QVERIFY2(restored->restored, qPrintable(restored->problem + u'\n' + restored->output));
        QCOMPARE(fixture.snapshot(), before);
        talliesFollowTheRestore(fixture, changes);
        QCOMPARE(fixture
                     .value(QStringLiteral("SELECT `DEFAULT_COLLATION_NAME` FROM `information_schema`.`SCHEMATA` "
                                           "WHERE `SCHEMA_NAME`=DATABASE()"))
                     .toString(),
                 QStringLiteral("utf8mb4_unicode_ci"));
        // A successful restore must also drop its load database.
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
        loadedRecordsAreSearchable();

        // The safety backup is taken before the swap, so it must be a complete dump that holds
        // ChangedMarker, which only the replaced data contain.
        const QString safety = BackupFolder() + QStringLiteral("1402-5-3, 10-0-0, before restore.sql");
        QCOMPARE(restored->safetyBackupPath, safety);
        QCOMPARE(int(CheckDumpFile(safety)), int(DumpFileState::Complete));
        QVERIFY(readBytes(safety).contains(ChangedMarker.toUtf8()));

        // The program's own connection goes on, and its delete procedure takes the Persian chassis's
        // last visit and its picture.
        RunSql(QStringLiteral("CALL `infoDel`(11, 7, '") + EscapeSqlText(PersianChassis) + QStringLiteral("')"), false);
        // Both counts reaching 0 show the program's connection still works after the restore, and
        // that the call matched visit 11 and its picture 7 through the restored Persian chassis
        // text.
        QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM `information` WHERE `information_id`=11")).toInt(),
                 0);
        QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM `info-image` WHERE `info-image_id`=7")).toInt(), 0);
        // Technical 21 is the only technical row left, because loadedRecordsAreSearchable deleted
        // its own insert.
        RunSql(QStringLiteral("CALL `techDel`(21)"), false);
        QCOMPARE(fixture.value(QStringLiteral("SELECT COUNT(*) FROM `technical`")).toInt(), 0);
    }

    // A file that is not a whole backup of this program's database, or one the client cannot load, is
    // a failure that says the data were kept; they are, row for row, and no temporary database stays.
    void failedRestoreKeepsTheData_data()
    {
        // clientText is empty for every row except "broken". QString::contains with an empty
        // string is always true, so those rows put no requirement on the client's output.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("clientText");
        QTest::newRow("truncated dump") << QStringLiteral("truncated") << QString();
        QTest::newRow("junk") << QStringLiteral("junk") << QString();
        QTest::newRow("empty file") << QStringLiteral("empty") << QString();
        QTest::newRow("missing file") << QStringLiteral("missing") << QString();
        QTest::newRow("statement the client refuses") << QStringLiteral("broken") << QStringLiteral("ERROR");
        QTest::newRow("dump of other tables") << QStringLiteral("other tables") << QString();
        QTest::newRow("dump that turns to the current database") << QStringLiteral("use current") << QString();
    }
    void failedRestoreKeepsTheData()
    {
        QFETCH(QString, kind);
        QFETCH(QString, clientText);
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        QVERIFY(fixture.records.installation.linkServerTools());
        QVERIFY(fixture.fill());
        QVERIFY(MakeBackupFolder());
        const QString good = BackupFolder() + QStringLiteral("good.sql");
        const std::optional<ToolOutcome> backedUp = fixture.backup(good);
        QVERIFY(backedUp && backedUp->succeeded);
        // The good dump's bytes are read before change(), so the damaged variants are built from
        // the filled data.
        const QByteArray dump = readBytes(good);
        QVERIFY(fixture.change());
        // The state after change() is what every failed restore must leave, row for row.
        const QStringList before = fixture.snapshot();

        const QString path = BackupFolder() + QStringLiteral("offered.sql");
        const QString database = fixture.records.installation.database;
        // Each row writes its own variant to offered.sql: half the dump, cut mid-statement and
        // without its tail; a PNG signature followed by 3000 filler bytes; an empty file; the
        // whole dump with an insert into a table that does not exist; a foreign table; or a USE of
        // the live database followed by drops. "missing" writes nothing.
        if (kind == QLatin1String("truncated"))
            writeBytes(path, dump.left(dump.size() / 2));
        else if (kind == QLatin1String("junk"))
            writeBytes(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x01'));
        else if (kind == QLatin1String("empty"))
            writeBytes(path, QByteArray());
        else if (kind == QLatin1String("broken"))
            writeBytes(path, QByteArray(dump).insert(dump.indexOf("INSERT INTO `information`"),
                                                     "INSERT INTO `no_such_table` VALUES (1);\n"));
        else if (kind == QLatin1String("other tables"))
            writeBytes(path,
                       DumpHead + "CREATE TABLE `other` (`a` INT);\nINSERT INTO `other` VALUES (1);\n" + DumpTail);
        else if (kind == QLatin1String("use current"))
            writeBytes(path, DumpHead + "USE " + QuoteName(database).toUtf8() +
                                 ";\nDROP TABLE `information`;\nDROP TABLE `admin`;\n" + DumpTail);

        // In the "broken" case the file passes the content checks and the client itself fails,
        // which is why its output must contain ERROR.
        const std::optional<RestoreRun::Outcome> outcome = fixture.restore(path);
        QVERIFY(outcome);
        QVERIFY(!outcome->restored);
        QVERIFY2(outcome->problem.startsWith(DataKeptText), qPrintable(outcome->problem));
        QVERIFY2(outcome->output.contains(clientText), qPrintable(outcome->output));
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
    }

    // Hostile and foreign files, each offered for a restore over the same data: the file is refused
    // before anything runs, with the line of the first statement that reaches outside the database or
    // to the server, and nothing of it happens: the current tables keep their rows and checksums, and
    // no account, event, procedure, global setting or file appears.
    void attackFilesChangeNothing_data()
    {
        // Each row names a way a file could reach beyond the restored database. refusedLine is
        // searched in the offered file to work out the line number the refusal must report.
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QString>("refusedLine"); // the text of the line the message must name

        QTest::newRow("drop database first") << QStringLiteral("drop first") << QStringLiteral("DROP DATABASE");
        QTest::newRow("drop database last") << QStringLiteral("drop last") << QStringLiteral("DROP DATABASE");
        QTest::newRow("qualified delete") << QStringLiteral("delete") << QStringLiteral("DELETE FROM");
        // The database name in this row varies from run to run, so the searched text starts just
        // after it.
        QTest::newRow("qualified drop table") << QStringLiteral("drop table") << QStringLiteral("`.`admin`;");
        QTest::newRow("qualified rename table") << QStringLiteral("rename") << QStringLiteral("RENAME TABLE");
        // The dump tool's --add-drop-database option writes this statement itself, so this row
        // needs no handmade text.
        QTest::newRow("dump tool's --databases --add-drop-database")
            << QStringLiteral("databases") << QStringLiteral("DROP DATABASE IF EXISTS");
        QTest::newRow("shell command \\!") << QStringLiteral("shell") << QStringLiteral("\\! touch");
        QTest::newRow("system") << QStringLiteral("system") << QStringLiteral("system touch");
        QTest::newRow("source /etc/passwd") << QStringLiteral("source") << QStringLiteral("source /etc/passwd");
        QTest::newRow("create user and grant all") << QStringLiteral("account") << QStringLiteral("CREATE USER");
        QTest::newRow("select into outfile") << QStringLiteral("outfile") << QStringLiteral("INTO OUTFILE");
        QTest::newRow("event that empties a table later")
            << QStringLiteral("event") << QStringLiteral("SET GLOBAL event_scheduler");
        QTest::newRow("set global") << QStringLiteral("global") << QStringLiteral("SET GLOBAL max_connections");
    }
    void attackFilesChangeNothing()
    {
        QFETCH(QString, attack);
        QFETCH(QString, refusedLine);
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        QVERIFY(fixture.records.installation.linkServerTools());
        QVERIFY(fixture.fill());
        QVERIFY(MakeBackupFolder());
        const QString good = BackupFolder() + QStringLiteral("good.sql");
        const std::optional<ToolOutcome> backedUp = fixture.backup(good);
        QVERIFY(backedUp && backedUp->succeeded);
        QVERIFY(fixture.change());

        const QString database = fixture.records.installation.database;
        // The live database's name in backquotes, spliced into statements that name it explicitly.
        const QByteArray live = QuoteName(database).toUtf8();
        QTemporaryDir markers;
        // A file at this path appears only if a shell command or an INTO OUTFILE from the offered
        // file actually ran.
        const QByteArray marker = markers.filePath(QStringLiteral("hacked")).toUtf8();
        const QByteArray dump = readBytes(good);
        // The hostile statements are spliced in just before the information rows: after the table
        // definitions, inside an otherwise whole dump.
        const qsizetype rows = dump.indexOf("INSERT INTO `information`");
        QVERIFY(rows > 0);
        const QString path = BackupFolder() + QStringLiteral("offered.sql");
        // Each call copies dump, so every variant starts from the untouched backup.
        auto inserted = [&](const QByteArray &statements) { return QByteArray(dump).insert(rows, statements); };
        if (attack == QLatin1String("drop first"))
            writeBytes(path, "DROP DATABASE " + live + ";\n" + dump);
        else if (attack == QLatin1String("drop last"))
            writeBytes(path, dump + "DROP DATABASE " + live + ";\nCREATE DATABASE " + live + ";\n-- Dump completed\n");
        else if (attack == QLatin1String("delete"))
            writeBytes(path, inserted("DELETE FROM " + live + ".`information`;\n"));
        else if (attack == QLatin1String("drop table"))
            writeBytes(path, inserted("DROP TABLE `" + database.toUtf8() + "`.`admin`;\n"));
        else if (attack == QLatin1String("rename"))
            writeBytes(path, inserted("RENAME TABLE " + live + ".`information` TO `stolen`;\n"));
        else if (attack == QLatin1String("databases"))
            QVERIFY(fixture.dumpWith({QStringLiteral("--databases"), QStringLiteral("--add-drop-database"), database},
                                     path));
        else if (attack == QLatin1String("shell"))
            writeBytes(path, inserted("\\! touch " + marker + "\n"));
        else if (attack == QLatin1String("system"))
            writeBytes(path, inserted("system touch " + marker + "\n"));
        else if (attack == QLatin1String("source"))
            writeBytes(path, inserted("source /etc/passwd\n"));
        else if (attack == QLatin1String("account"))
            writeBytes(path, inserted("CREATE USER 'intruder'@'%' IDENTIFIED BY 'x';\n"
                                      "GRANT ALL PRIVILEGES ON *.* TO 'intruder'@'%' WITH GRANT OPTION;\n"));
        else if (attack == QLatin1String("outfile"))
            writeBytes(path, inserted("SELECT * FROM `admin` INTO OUTFILE '" + marker + "';\n"));
        else if (attack == QLatin1String("event"))
            writeBytes(path, inserted("SET GLOBAL event_scheduler=ON;\nDELIMITER ;;\n"
                                      "CREATE EVENT `later` ON SCHEDULE AT CURRENT_TIMESTAMP + INTERVAL 1 SECOND DO "
                                      "DELETE FROM " +
                                      live + ".`information`;;\nDELIMITER ;\n"));
        else if (attack == QLatin1String("global"))
            writeBytes(path, inserted("SET GLOBAL max_connections=7;\n"));
        const QByteArray offered = readBytes(path);
        // The first occurrence of refusedLine decides the expected line.
        const qsizetype at = offered.indexOf(refusedLine.toUtf8());
        QVERIFY2(at >= 0, "the attack is not in the file");
        // Newlines before it, plus one. Text at the very start gives 0 + 1 = 1. The refusal must
        // show this number in Persian digits.
        const int line = int(offered.left(at).count('\n')) + 1;

        // Rows, table states and server traces are all taken after the file is written and before
        // the restore, so any difference afterwards comes from the restore.
        const QStringList before = fixture.snapshot();
        QString problem;
        const QList<TableState> states = ReadTableStates(fixture.login(), problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QStringList traces = fixture.serverTraces();

        const std::optional<RestoreRun::Outcome> outcome = fixture.restore(path);
        QVERIFY(outcome);
        QVERIFY(!outcome->restored);
        QVERIFY2(outcome->problem.startsWith(DataKeptText), qPrintable(outcome->problem));
        QVERIFY2(outcome->problem.contains(ToPersianDigits(QString::number(line))), qPrintable(outcome->problem));
        QVERIFY2(outcome->problem.contains(refusedLine), qPrintable(outcome->problem));

        QCOMPARE(fixture.snapshot(), before);
        // The table states must match exactly, which the existing comment says covers the
        // checksums, not only the rows the snapshot shows.
        QCOMPARE(ReadTableStates(fixture.login(), problem), states);
        // No event exists (among the traces), so none can empty a table later.
        QCOMPARE(fixture.serverTraces(), traces);
        // The marker file must not exist, so no shell command and no outfile from the offered file
        // ran on this machine.
        QVERIFY(!QFileInfo::exists(QString::fromUtf8(marker)));
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
    }

    // An ordinary dump of the program's database by the dump tool itself, without --databases and
    // without the triggers that keep the search grams (--skip-triggers, as the program's own backup),
    // loads; the loaded records are found by the searches that read the grams.
    void dumpToolsOwnDumpLoads()
    {
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        QVERIFY(fixture.records.installation.linkServerTools());
        QVERIFY(fixture.fill());
        // The expected result is the filled data as dumped, taken before change().
        const QStringList backedUpRows = fixture.snapshot();
        QVERIFY(MakeBackupFolder());
        const QString path = BackupFolder() + QStringLiteral("by hand.sql");
        // Dumped with the database name alone: no CREATE DATABASE or USE, and no triggers, so the
        // file holds only tables and rows.
        QVERIFY(fixture.dumpWith({QStringLiteral("--skip-triggers"), fixture.records.installation.database}, path));
        QVERIFY(fixture.change());
        // Taken after change(). The restore must leave accounts, events, routines and globals as
        // they are.
        const QStringList traces = fixture.serverTraces();
        const QString changes = tallyChanges(fixture);

        const std::optional<RestoreRun::Outcome> outcome = fixture.restore(path);
        QVERIFY(outcome);
        QVERIFY2(outcome->restored, qPrintable(outcome->problem + u'\n' + outcome->output));
        QCOMPARE(fixture.snapshot(), backedUpRows);
        // The dump held a tally of its own time, with other counts: the restore makes it anew.
        talliesFollowTheRestore(fixture, changes);
        QCOMPARE(fixture.serverTraces(), traces);
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
        loadedRecordsAreSearchable();
    }

    // A dump that carries the triggers (the dump tool's default) is refused before anything is loaded:
    // the restore's account may not make triggers. The data stay as they were.
    void dumpWithTriggersIsRefused()
    {
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        QVERIFY(fixture.records.installation.linkServerTools());
        QVERIFY(fixture.fill());
        QVERIFY(MakeBackupFolder());
        const QString path = BackupFolder() + QStringLiteral("with triggers.sql");
        // The tool's default options include the triggers. The refusal must name TRIGGER and leave
        // the changed data untouched.
        QVERIFY(fixture.dumpWith({fixture.records.installation.database}, path));
        QVERIFY(fixture.change());
        const QStringList changed = fixture.snapshot();

        const std::optional<RestoreRun::Outcome> outcome = fixture.restore(path);
        QVERIFY(outcome);
        QVERIFY(!outcome->restored);
        QVERIFY2(outcome->problem.startsWith(DataKeptText), qPrintable(outcome->problem));
        QVERIFY2(outcome->problem.contains(QStringLiteral("TRIGGER")), qPrintable(outcome->problem));
        QCOMPARE(fixture.snapshot(), changed);
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
    }

    // A backup whose tables have other columns than the program's is refused before the swap, with
    // the difference named; a later version's added column that the program's rows can do without
    // is kept.
    void tablesOfAnotherSchema_data()
    {
        // "before" alters the schema for the backup only. "after" puts the program's schema back,
        // so only the backup differs from what the program needs.
        QTest::addColumn<QString>("before"); // statement run before the backup
        QTest::addColumn<QString>("after");  // statement run after it, on the current data
        QTest::addColumn<QString>("named");  // what the refusal names; empty when the restore goes on

        QTest::newRow("admin with other column names")
            << QStringLiteral("ALTER TABLE `admin` CHANGE `admin_key` `key_name` VARCHAR(100) NOT NULL")
            << QStringLiteral("ALTER TABLE `admin` CHANGE `key_name` `admin_key` VARCHAR(100) NOT NULL")
            << QStringLiteral("admin_key");
        QTest::newRow("number column holding text")
            << QStringLiteral("ALTER TABLE `technical` MODIFY `technical_motorstatus` VARCHAR(10) NOT NULL DEFAULT ''")
            << QStringLiteral("ALTER TABLE `technical` MODIFY `technical_motorstatus` TINYINT NOT NULL DEFAULT -1")
            << QStringLiteral("technical_motorstatus");
        QTest::newRow("added column without a default")
            << QStringLiteral("ALTER TABLE `injector` ADD `injector_later` INT NOT NULL")
            << QStringLiteral("ALTER TABLE `injector` DROP `injector_later`") << QStringLiteral("injector_later");
        QTest::newRow("later version's column that may stay empty")
            << QStringLiteral("ALTER TABLE `information` ADD `information_later` VARCHAR(20) NULL")
            << QStringLiteral("ALTER TABLE `information` DROP `information_later`") << QString();
        QTest::newRow("later version's table") << QStringLiteral("CREATE TABLE `later` (`a` INT NOT NULL)")
                                               << QStringLiteral("DROP TABLE `later`") << QString();
    }
    void tablesOfAnotherSchema()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, named);
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        QVERIFY(fixture.records.installation.linkServerTools());
        QVERIFY(fixture.fill());
        QVERIFY(fixture.exec(before));
        const QStringList backedUpRows = fixture.snapshot();
        QVERIFY(MakeBackupFolder());
        const QString dump = BackupFolder() + QStringLiteral("other schema.sql");
        const std::optional<ToolOutcome> backedUp = fixture.backup(dump);
        QVERIFY(backedUp && backedUp->succeeded);
        QVERIFY(fixture.exec(after));
        QVERIFY(fixture.change());
        const QStringList current = fixture.snapshot();

        const std::optional<RestoreRun::Outcome> outcome = fixture.restore(dump);
        QVERIFY(outcome);
        // The restore succeeds exactly when no difference is expected.
        QCOMPARE(outcome->restored, named.isEmpty());
        if (named.isEmpty()) {
            // The snapshot covers every table and column, so this also shows the later column or
            // table came back with the rest.
            QCOMPARE(fixture.snapshot(), backedUpRows);
        } else {
            QVERIFY2(outcome->problem.startsWith(DataKeptText), qPrintable(outcome->problem));
            // The refusal names the differing column between guillemets, the form SchemaDifference
            // is also checked for below.
            QVERIFY2(outcome->problem.contains(QStringLiteral("«%1»").arg(named)), qPrintable(outcome->problem));
            QCOMPARE(fixture.snapshot(), current);
        }
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
    }

    // The comparison itself: what the program needs must be there with values of the same kind.
    void schemaDifference_data()
    {
        // Each ColumnInfo gives table, column and type, then three flags. In these rows the sixth
        // value decides whether an extra column is acceptable: true for the one "filled by the
        // server", false for the one the rows cannot do without.
        QTest::addColumn<QList<ColumnInfo>>("loaded");
        QTest::addColumn<QString>("named");
        const ColumnInfo id{QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("bigint"), false, false, true};
        const ColumnInfo name{
            QStringLiteral("t"), QStringLiteral("name"), QStringLiteral("varchar"), false, true, false};
        QTest::newRow("same") << QList<ColumnInfo>{id, name} << QString();
        // int against bigint, text against varchar, and NAME against name all pass. The comparison
        // accepts another width of the same kind and ignores the letter case of names.
        QTest::newRow("other width of the same kind")
            << QList<ColumnInfo>{{QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("int"), false, false, true},
                                 {QStringLiteral("t"), QStringLiteral("NAME"), QStringLiteral("text"), true, false,
                                  false}}
            << QString();
        // An empty list lacks the whole table, and the difference names the table «t» itself.
        QTest::newRow("missing table") << QList<ColumnInfo>{} << QStringLiteral("«t»");
        QTest::newRow("missing column") << QList<ColumnInfo>{id} << QStringLiteral("«name»");
        // blob is not of varchar's kind, so the column is named even though it exists.
        QTest::newRow("other kind") << QList<ColumnInfo>{id,
                                                         {QStringLiteral("t"), QStringLiteral("name"),
                                                          QStringLiteral("blob"), false, true, false}}
                                    << QStringLiteral("«name»");
        QTest::newRow("extra column filled by the server")
            << QList<ColumnInfo>{id,
                                 name,
                                 {QStringLiteral("t"), QStringLiteral("g"), QStringLiteral("int"), false, false, true}}
            << QString();
        QTest::newRow("extra column the rows cannot do without")
            << QList<ColumnInfo>{id,
                                 name,
                                 {QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("int"), false, false, false}}
            << QStringLiteral("«x»");
        // Only the tables the program expects are compared. An extra table passes even with a
        // column that rows could not do without.
        QTest::newRow("extra table") << QList<ColumnInfo>{id,
                                                          name,
                                                          {QStringLiteral("u"), QStringLiteral("x"),
                                                           QStringLiteral("int"), false, false, false}}
                                     << QString();
    }
    void schemaDifference()
    {
        QFETCH(QList<ColumnInfo>, loaded);
        QFETCH(QString, named);
        const QList<ColumnInfo> expected{
            {QStringLiteral("t"), QStringLiteral("id"), QStringLiteral("bigint"), false, false, true},
            {QStringLiteral("t"), QStringLiteral("name"), QStringLiteral("varchar"), false, true, false}};
        // Returns an empty string when the loaded columns will do. Otherwise the text names what
        // differs.
        const QString difference = SchemaDifference(expected, loaded);
        if (named.isEmpty())
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        else
            QVERIFY2(difference.contains(named), qPrintable(difference));
    }

    // Beside the check of the file, the client itself refuses its shell commands: the program runs it
    // in its sandbox mode.
    void loadRunsInTheClientsSandbox()
    {
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        QVERIFY(fixture.records.installation.linkServerTools());
        QTemporaryDir markers;
        const QString marker = markers.filePath(QStringLiteral("hacked"));
        const QString path = markers.filePath(QStringLiteral("shell.sql"));
        // The file holds only the client's shell commands. It goes to LoadRun directly, skipping
        // the restore's check of the file, so only the client's sandbox mode can stop them.
        writeBytes(path, "\\! touch " + marker.toUtf8() + "\nsystem touch " + marker.toUtf8() + "\n");
        LoadRun run(fixture.login(), fixture.records.installation.database, path);
        std::optional<ToolOutcome> outcome;
        QObject::connect(&run, &LoadRun::finished, [&outcome](const ToolOutcome &result) { outcome = result; });
        run.start();
        QVERIFY(QTest::qWaitFor([&] { return outcome.has_value(); }, ToolTimeoutMs));
        // The load fails and the client's output mentions sandbox. The missing marker file then
        // confirms neither command ran.
        QVERIFY(!outcome->succeeded);
        QVERIFY2(outcome->output.contains(QStringLiteral("sandbox")), qPrintable(outcome->output));
        QVERIFY(!QFileInfo::exists(marker));
    }

    // The server ends the client's connection in the middle of the load (as when it stops): the
    // restore fails with the client's text and the current data are whole.
    void loadCutOffByTheServerKeepsTheData()
    {
        REQUIRE_TEST_SERVER(server);
        Fixture fixture(server);
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        const QString dump = fixture.bigBackup();
        QVERIFY(!dump.isEmpty());
        QVERIFY(fixture.change());
        const QStringList before = fixture.snapshot();

        // The load database's name starts with RestoreRun's prefix followed by "load-". The %
        // makes it a LIKE pattern that matches whatever follows.
        const QString loadDatabase =
            RestoreRun::TemporaryDatabasePrefix(fixture.records.installation.database) + QStringLiteral("load-%");
        // The load's client is found in the process list by its current database and ended with
        // KILL CONNECTION. The server stays up, so the live tables can be compared afterwards.
        const std::optional<RestoreRun::Outcome> outcome = fixture.interruptedRestore(dump, [&] {
            const QVariant client =
                fixture.value(QStringLiteral("SELECT `ID` FROM `information_schema`.`PROCESSLIST` WHERE `DB` LIKE '%1'")
                                  .arg(EscapeSqlText(loadDatabase)));
            fixture.exec(QStringLiteral("KILL CONNECTION ") + client.toString());
        });
        QVERIFY2(outcome, "the load ended before it could be cut off");
        QVERIFY(!outcome->restored);
        QVERIFY2(outcome->problem.startsWith(DataKeptText), qPrintable(outcome->problem));
        QVERIFY2(outcome->output.contains(QStringLiteral("ERROR")), qPrintable(outcome->output));
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
    }

    // The server stops in the middle of the load: the restore fails and says the data were kept; once
    // the server runs again they are all there, and the next restore clears what the cut-off one left.
    void serverStoppedMidRestoreKeepsTheData()
    {
        // A server of its own, which this test can stop and start again. It does not depend on the
        // shared test server.
        PrivateMariaDbServer privateServer;
        const QString installProblem = privateServer.install();
        QVERIFY2(installProblem.isEmpty(), qPrintable(installProblem));
        const QString startProblem = privateServer.start();
        QVERIFY2(startProblem.isEmpty(), qPrintable(startProblem));

        Fixture fixture(privateServer.server());
        QVERIFY2(fixture.records.ready(), qPrintable(fixture.records.problem()));
        // The big backup is taken after bigBackup's fill. backedUpRows is that state, and the
        // second restore must bring it back.
        const QString dump = fixture.bigBackup();
        QVERIFY(!dump.isEmpty());
        const QStringList backedUpRows = fixture.snapshot();
        QVERIFY(fixture.change());
        const QStringList before = fixture.snapshot();

        // Stopping the server while the client loads cuts off the load's connection and all the
        // others, the program's included.
        const std::optional<RestoreRun::Outcome> outcome =
            fixture.interruptedRestore(dump, [&privateServer] { privateServer.stop(); });
        QVERIFY2(outcome, "the load ended before the server could be stopped");
        QVERIFY(!outcome->restored);
        // The current tables cannot be compared with their state before the restore while the server is
        // down: the message does not claim that they were kept, and names the copy to restore if not.
        QVERIFY2(!outcome->problem.startsWith(DataKeptText), qPrintable(outcome->problem));
        // The message must name the safety backup's file, the copy to restore if the current data
        // were not kept.
        QVERIFY(!outcome->safetyBackupPath.isEmpty());
        QVERIFY2(outcome->problem.contains(QFileInfo(outcome->safetyBackupPath).fileName()),
                 qPrintable(outcome->problem));

        const QString restartProblem = privateServer.start();
        QVERIFY2(restartProblem.isEmpty(), qPrintable(restartProblem));
        // Every named connection is closed without being reopened. Their sessions ended with the
        // server, and the next use opens them anew.
        for (const QString &name : QSqlDatabase::connectionNames())
            QSqlDatabase::database(name, false).close();
        QCOMPARE(fixture.snapshot(), before);

        // The program module connects again before the second restore, which must also drop the
        // load database the cut-off run left.
        fixture.records.module->Connect();
        const std::optional<RestoreRun::Outcome> again = fixture.restore(dump);
        QVERIFY(again);
        QVERIFY2(again->restored, qPrintable(again->problem + u'\n' + again->output));
        QCOMPARE(fixture.snapshot(), backedUpRows);
        QCOMPARE(fixture.temporaryDatabases(), QStringList());
    }

    void swapStatementMovesEveryTableInOneStep()
    {
        // Each current table moves to the old database, and then each new table listed moves in.
        // "b-c" is not in the new list, so it leaves and nothing replaces it. A single RENAME
        // TABLE moves all the tables in one step, and backquotes keep names with a hyphen valid.
        QCOMPARE(SwapTablesStatement(QStringLiteral("d"), {QStringLiteral("a"), QStringLiteral("b-c")},
                                     QStringLiteral("d-old"), QStringLiteral("d-new"), {QStringLiteral("a")}),
                 QStringLiteral("RENAME TABLE `d`.`a` TO `d-old`.`a`, `d`.`b-c` TO `d-old`.`b-c`, "
                                "`d-new`.`a` TO `d`.`a`"));
    }
};

// Builds main with a QCoreApplication and no GUI. Its event loop is what qWaitFor spins while
// BackupRun, RestoreRun and LoadRun deliver their signals.
QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
