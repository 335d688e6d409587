// The table script and the three delete procedures on the real server: the script loaded twice through
// the command-line client, and what infoDel, techDel and injDel delete.
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QFile>
#include <QTest>

#include "records_app/core/Admin.h"
#include "records_app/core/MainDataModule.h"
#include "foundation/core/errors.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"
#include "foundation/core/sqlfunctions.h"
#include "tests/support/recordsdatabase.h"

namespace
{

// Every column of the seven tables with its kind as the server reports it
// (information_schema.COLUMNS.COLUMN_TYPE), in the tables' column order.
const QList<QPair<QString, QString>> kColumnTypes = {
    {"record_tally.kind", "tinyint(4)"},
    {"record_tally.slot", "tinyint(4)"},
    {"record_tally.row_count", "bigint(20)"},
    {"record_tally.change_count", "bigint(20)"},
    {"search_gram.kind", "tinyint(4)"},
    {"search_gram.field", "tinyint(4)"},
    {"search_gram.gram", "varchar(3)"},
    {"search_gram.record_id", "bigint(20)"},
    {"information.information_id", "bigint(20)"},
    {"information.info-image_id", "bigint(20)"},
    {"information.information_colornumber", "int(11)"},
    {"information.information_date", "bigint(20)"},
    {"information.information_name", "varchar(200)"},
    {"information.information_phonenumber", "varchar(100)"},
    {"information.information_colorinfo", "varchar(500)"},
    {"information.information_plaqueinfo", "varchar(200)"},
    {"information.information_chassisnumber", "varchar(50)"},
    {"information.information_colorinspection", "text"},
    {"information.information_chassisinspection", "text"},
    {"information.information_description", "text"},
    {"information.information_createdate", "bigint(20)"},
    {"information.information_modifieddate", "bigint(20)"},
    {"information.information_version", "int(11)"},
    {"information.information_chassisreversed", "varchar(50)"},
    {"info-image.info-image_id", "bigint(20)"},
    {"info-image.info-image_picture", "mediumblob"},
    {"technical.technical_id", "bigint(20)"},
    {"technical.technical_date", "bigint(20)"},
    {"technical.technical_name", "varchar(500)"},
    {"technical.technical_phonenumber", "varchar(100)"},
    {"technical.technical_colorinfo", "varchar(500)"},
    {"technical.technical_plaqueinfo", "varchar(500)"},
    {"technical.technical_chassisnumber", "varchar(100)"},
    {"technical.technical_motortuningstatus", "tinyint(4)"},
    {"technical.technical_motorstatus", "tinyint(4)"},
    {"technical.technical_frontstatus", "tinyint(4)"},
    {"technical.technical_clutchstatus", "tinyint(4)"},
    {"technical.technical_wheelstatus", "tinyint(4)"},
    {"technical.technical_differentialstatus", "tinyint(4)"},
    {"technical.technical_ecustatus", "tinyint(4)"},
    {"technical.technical_batterystatus", "tinyint(4)"},
    {"technical.technical_dynamostatus", "tinyint(4)"},
    {"technical.technical_functionstatus", "varchar(100)"},
    {"technical.technical_description", "text"},
    {"technical.technical_createdate", "bigint(20)"},
    {"technical.technical_modifieddate", "bigint(20)"},
    {"technical.technical_version", "int(11)"},
    {"technical.technical_chassisreversed", "varchar(100)"},
    {"injector.injector_id", "bigint(20)"},
    {"injector.injector_date", "bigint(20)"},
    {"injector.injector_name", "varchar(200)"},
    {"injector.injector_phonenumber", "varchar(50)"},
    {"injector.injector_colorinfo", "varchar(500)"},
    {"injector.injector_plaqueinfo", "varchar(50)"},
    {"injector.injector_chassisnumber", "varchar(50)"},
    {"injector.injector_washstatus", "tinyint(4)"},
    {"injector.injector_valvestatus", "tinyint(4)"},
    {"injector.injector_candlestatus", "tinyint(4)"},
    {"injector.injector_timingbeltstatus", "tinyint(4)"},
    {"injector.injector_candleservicestatus", "tinyint(4)"},
    {"injector.injector_gasfilterstatus", "tinyint(4)"},
    {"injector.injector_stopmotorstatus", "tinyint(4)"},
    {"injector.injector_wirestatus", "tinyint(4)"},
    {"injector.injector_rpmstatus", "tinyint(4)"},
    {"injector.injector_lightsstatus", "tinyint(4)"},
    {"injector.injector_functionstatus", "varchar(100)"},
    {"injector.injector_description", "text"},
    {"injector.injector_createdate", "bigint(20)"},
    {"injector.injector_modifieddate", "bigint(20)"},
    {"injector.injector_version", "int(11)"},
    {"injector.injector_chassisreversed", "varchar(50)"},
    {"admin.admin_key", "varchar(100)"},
    {"admin.admin_value", "text"},
};

// The start-up's statements for the three delete procedures, word for word.
const QStringList kDeleteProcedureStatements = {
    QStringLiteral("DROP PROCEDURE IF EXISTS `infoDel`"),
    QStringLiteral("CREATE PROCEDURE `infoDel`(IN `infoID` BIGINT, IN `imageID` BIGINT, IN `chassisNumber` "
                   "VARCHAR(50)) NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER BEGIN DECLARE EXIT HANDLER FOR "
                   "SQLEXCEPTION, SQLWARNING BEGIN ROLLBACK; END; START TRANSACTION; DELETE FROM `information` WHERE "
                   "`information_id`=infoID LIMIT 1; DELETE FROM `info-image` WHERE `info-image_id`=imageID AND "
                   "(SELECT COUNT(`information_id`) FROM `information` WHERE `information_chassisnumber`=chassisNumber)"
                   "<=0 LIMIT 1; COMMIT; END"),
    QStringLiteral("DROP PROCEDURE IF EXISTS `techDel`"),
    QStringLiteral("CREATE PROCEDURE `techDel`(IN `techID` BIGINT) NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER "
                   "BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION, SQLWARNING BEGIN ROLLBACK; END; START TRANSACTION; "
                   "DELETE FROM `technical` WHERE `technical_id`=techID LIMIT 1; COMMIT; END"),
    QStringLiteral("DROP PROCEDURE IF EXISTS `injDel`"),
    QStringLiteral("CREATE PROCEDURE `injDel`(IN `injID` BIGINT) NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER "
                   "BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION, SQLWARNING BEGIN ROLLBACK; END; START TRANSACTION; "
                   "DELETE FROM `injector` WHERE `injector_id`=injID LIMIT 1; COMMIT; END"),
};

} // namespace

// Each case runs on one database made once in initTestCase, and init empties the record tables
// before every case. The helpers above the slots read and write through the shared query, so their
// LAST_INSERT_ID reads see that connection's own inserts. Only
// deletesInADatabaseMadeWithAnotherCollation and preparationAheadOnItsOwnConnection open
// connections of their own.
class SchemaTest : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and reset in cleanupTestCase. Its installation.database names the
    // schema that the table script is loaded into again.
    std::unique_ptr<RecordsDatabase> m_database;

    // The first column of the first row of a statement on the shared query.
    QString value(const QString &sql)
    {
        // Every row-returning statement in this file passes true here, and every other statement
        // passes false.
        RunSql(sql, true);
        // A statement that returns no row gives a null QString, which count() turns into 0 through
        // toInt. The value is read by the first field's name, whatever the statement calls it.
        return SharedQuery().IsEmpty() ? QString()
                                       : SharedQuery().CurrentRow().Text(SharedQuery().FieldNames().first());
    }

    // The condition is spliced in as raw SQL. Its default of "1" makes WHERE 1, which counts every
    // row.
    int count(const QString &table, const QString &condition = QStringLiteral("1"))
    {
        // QuoteName is needed because a table such as `info-image` has a hyphen in its name.
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteName(table) + QStringLiteral(" WHERE ") + condition)
            .toInt();
    }

    // Adds an image row with a one-character picture and returns its new auto-increment id as
    // text.
    QString newPicture()
    {
        // The picture column is given a value, so this insert does not depend on the column's
        // default.
        RunSql(QStringLiteral("INSERT INTO `info-image` (`info-image_picture`) VALUES ('x')"), false);
        // LAST_INSERT_ID is kept per connection, so it reads the id of the insert just made
        // through the shared query.
        return value(QStringLiteral("SELECT LAST_INSERT_ID()"));
    }

    // A visit as the entry window writes it; returns its id.
    QString newVisit(const QString &imageId, const QString &chassis)
    {
        // Only these four columns are written. Every other column takes its default, so the
        // chassis is the only value that varies between visits. The chassis goes through
        // CleanSqlText as the entry window's text would.
        InsertRow(InformationTable,
                  {QStringLiteral("info-image_id"), QStringLiteral("information_colornumber"),
                   QStringLiteral("information_chassisnumber"), QStringLiteral("information_createdate")},
                  {imageId, QStringLiteral("0"), CleanSqlText(chassis), QStringLiteral("1700000000")});
        // The visit id returned here is passed later as infoDel's infoID.
        return value(QStringLiteral("SELECT LAST_INSERT_ID()"));
    }

    // The ids and the chassis are passed as quoted string literals, and the server converts the
    // ids to the procedure's BIGINT parameters.
    void deleteVisit(const QString &infoId, const QString &imageId, const QString &chassis)
    {
        // EscapeSqlText lets a chassis with a quote or a backslash, as in the "quote and
        // backslash" row, reach the procedure as written.
        RunSql(QStringLiteral("CALL `infoDel`('") + infoId + QStringLiteral("', '") + imageId + QStringLiteral("', '") +
                   EscapeSqlText(chassis) + QStringLiteral("')"),
               false);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_SERVER(server);
        m_database = std::make_unique<RecordsDatabase>(server, QStringLiteral("tst_schema"));
        // problem() supplies the message when ready() is false, so the run stops with the reason
        // the database could not be set up.
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }

    // Resetting here releases the database before the test object itself is destroyed.
    void cleanupTestCase() { m_database.reset(); }

    // Counts in each case start from zero because each case begins with empty record tables.
    void init() { m_database->emptyRecordTables(); }

    // The script is loaded a second time on top of the database initTestCase made. LoadSqlScript
    // returns an empty string on success and the client's message otherwise. The second load must
    // fail on nothing and add no second copy of any table or admin row.
    void scriptLoadsTwiceWithoutDuplicates()
    {
        REQUIRE_TEST_SERVER(server);
        const QString again = LoadSqlScript(server, m_database->installation.database, TableScriptPath());
        QVERIFY2(again.isEmpty(), qPrintable(again));

        // DATABASE() limits each information_schema query to the connection's current schema, so
        // other databases on the server are not counted.
        const QString inDatabase = QStringLiteral(" WHERE TABLE_SCHEMA=DATABASE()");
        RunSql(QStringLiteral("SELECT TABLE_NAME, TABLE_COLLATION, ENGINE FROM information_schema.TABLES") +
                   inDatabase + QStringLiteral(" ORDER BY TABLE_NAME"),
               true);
        QStringList tables;
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next()) {
            tables << SharedQuery().FieldText(QStringLiteral("TABLE_NAME"));
            QCOMPARE(SharedQuery().FieldText(QStringLiteral("TABLE_COLLATION")), QStringLiteral("utf8mb4_unicode_ci"));
            QCOMPARE(SharedQuery().FieldText(QStringLiteral("ENGINE")), QStringLiteral("InnoDB"));
        }
        // The list is sorted by TABLE_NAME, so "info-image" comes before "information" because '-'
        // sorts before 'r'.
        QCOMPARE(tables, (QStringList{"admin", "info-image", "information", "injector", "record_tally", "search_gram",
                                      "technical"}));
        // Numeric and blob columns have a NULL COLLATION_NAME and are left out. Any text column
        // with another collation makes this count non-zero.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS") + inDatabase +
                       QStringLiteral(" AND COLLATION_NAME IS NOT NULL AND COLLATION_NAME<>'utf8mb4_unicode_ci'")),
                 QStringLiteral("0"));

        // Exactly two admin rows after two loads shows that the seed rows are not inserted again.
        QCOMPARE(count(AdminTable), 2);
        // The password is stored as the Md5Hex of its text, not as the text itself.
        QCOMPARE(value(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='password'")),
                 Md5Hex(QStringLiteral("darvak123")));
        QCOMPARE(value(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='appTitle'")),
                 QStringLiteral("کارگاه تشخیص رنگ و فنی داروک"));
    }

    // Also called at the end of two other cases to check a repaired schema. It therefore both
    // compares every column's kind and position and checks two defaults through a fresh technical
    // row.
    void columnKinds()
    {
        QStringList expected;
        // Each expected entry has the same "table.column type" form as the CONCAT below. For
        // example, the first one is "record_tally.kind tinyint(4)".
        for (const auto &[column, type] : kColumnTypes)
            expected << column + u' ' + type;
        // FIELD() puts the tables in the order of kColumnTypes, and ORDINAL_POSITION orders the
        // columns within each table. A column that is present but added in the wrong place
        // therefore fails the comparison.
        RunSql(
            QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME, ' ', COLUMN_TYPE) AS `c` FROM "
                           "information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() ORDER BY "
                           "FIELD(TABLE_NAME, 'record_tally', 'search_gram', 'information', 'info-image', 'technical', "
                           "'injector', 'admin'), "
                           "ORDINAL_POSITION"),
            true);
        QStringList actual;
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
            actual << SharedQuery().FieldText(QStringLiteral("c"));
        QCOMPARE(actual, expected);

        // A record written by the entry windows' INSERT gets a modified date of 0 until its first edit.
        InsertRow(TechnicalTable, {QStringLiteral("technical_name"), QStringLiteral("technical_createdate")},
                  {QStringLiteral("x"), QStringLiteral("1700000000")});
        // Only the name and the create date are given. The modified date therefore falls to its
        // default of 0.
        QCOMPARE(value(QStringLiteral("SELECT `technical_modifieddate` FROM `technical`")), QStringLiteral("0"));
        // A status column left out of the insert defaults to -1, so a status that was never set
        // can be told apart from a set status of 0.
        QCOMPARE(value(QStringLiteral("SELECT `technical_motorstatus` FROM `technical`")), QStringLiteral("-1"));
    }

    // A database made before records carried a version gets the column, in its place and with the
    // records' version 0, from the table script loaded again and from the start-up alike; a second run
    // changes nothing.
    void versionColumnsAddedToAnOlderDatabase_data()
    {
        // True repairs the database through the table script and the command-line client; false
        // repairs it through UpgradeTables.
        QTest::addColumn<bool>("byScript");
        QTest::newRow("table script") << true;
        QTest::newRow("start-up") << false;
    }
    void versionColumnsAddedToAnOlderDatabase()
    {
        REQUIRE_TEST_SERVER(server);
        QFETCH(bool, byScript);
        // This row exists before the column is dropped. Reading its version afterwards shows that
        // the added column fills existing rows with 0.
        InsertRow(TechnicalTable, {QStringLiteral("technical_name")}, {QStringLiteral("old")});
        // The column name is built from the table name. For example, `technical` loses
        // `technical_version`.
        for (const QString &table : {InformationTable, TechnicalTable, InjectorTable})
            RunSql(QStringLiteral("ALTER TABLE `%1` DROP COLUMN `%1_version`").arg(table), false);
        // Two passes check that a run over a database that already has the columns succeeds and
        // changes nothing.
        for (int run = 0; run < 2; ++run) {
            if (byScript) {
                const QString problem = LoadSqlScript(server, m_database->installation.database, TableScriptPath());
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            } else {
                UpgradeTables();
            }
        }
        // columnKinds checks that each version column is back in its ordinal place, between the
        // modified date and the reversed chassis, and not merely present.
        columnKinds();
        QCOMPARE(value(QStringLiteral("SELECT `technical_version` FROM `technical` WHERE `technical_name`='old'")),
                 QStringLiteral("0"));
    }

    // The table script ends with the statements that the start-up runs on a database made before the
    // search columns; such a database gets them (with their index) and its rows stay as they were.
    void searchColumnsAreAddedToAnOlderDatabase()
    {
        // The script is read as UTF-8, and each start-up statement must appear in it verbatim.
        // This keeps the script and SearchColumnStatements in step.
        QFile script(TableScriptPath());
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(script.readAll());
        for (const QString &statement : SearchColumnStatements())
            QVERIFY2(text.contains(statement), qPrintable(statement));

        // An explicit id and a chassis that mixes letters with digits give the filled search
        // column a known input.
        RunSql(QStringLiteral("INSERT INTO `technical` (`technical_id`, `technical_chassisnumber`) VALUES (1, 'يك12')"),
               false);
        // Each table loses its `_chassisreversed` column, which is how a database made before the
        // search columns looks.
        for (const QString &table : {InformationTable, TechnicalTable, InjectorTable})
            RunSql(QStringLiteral("ALTER TABLE ") + QuoteName(table) + QStringLiteral(" DROP COLUMN ") +
                       QuoteName(table + QStringLiteral("_chassisreversed")),
                   false);
        AddMissingSearchColumns();
        AddMissingSearchColumns(); // nothing to do the second time
        // The chassis column itself is left exactly as it was written.
        QCOMPARE(value(QStringLiteral("SELECT `technical_chassisnumber` FROM `technical`")), QStringLiteral("يك12"));
        // The filled column holds the chassis read backwards, digits first. Its letters have
        // different code points from the stored chassis's letters, so the fill does more than
        // reverse the text.
        QCOMPARE(value(QStringLiteral("SELECT `technical_chassisreversed` FROM `technical`")), QStringLiteral("21کی"));
        // A count of 3 means each of the three tables has one index entry on its reversed column,
        // and the second call did not add another.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE "
                                      "TABLE_SCHEMA=DATABASE() AND COLUMN_NAME LIKE '%chassisreversed'")),
                 QStringLiteral("3"));
        RunSql(QStringLiteral("DELETE FROM `technical`"), false);
    }

    // The procedure text lives both here and in the start-up. A change to either must be made to
    // both, or this comparison fails.
    void deleteProcedureStatementsAreTheStartUpsOwn()
    {
        QCOMPARE(DeleteProcedureStatements(), kDeleteProcedureStatements);
    }

    // The chassis values cover plain Latin text, Persian letters and digits, and a quote and
    // backslash that must survive escaping.
    void pictureGoesWithTheLastVisitOfTheChassis_data()
    {
        QTest::addColumn<QString>("chassis");
        QTest::newRow("Latin") << "NAAM01CE9KK123456";
        QTest::newRow("Persian") << "ایران۱۲ب۳۴۵";
        QTest::newRow("quote and backslash") << "A'B\\C";
    }

    // Two visits share one picture and one chassis, and a third visit has its own picture and a
    // chassis that only extends the first by "9". infoDel removes the picture only when no visit
    // of the exact chassis remains after the row delete.
    void pictureGoesWithTheLastVisitOfTheChassis()
    {
        QFETCH(QString, chassis);
        const QString picture = newPicture();
        const QString first = newVisit(picture, chassis);
        const QString second = newVisit(picture, chassis);
        const QString otherPicture = newPicture();
        const QString otherCar = newVisit(otherPicture, chassis + QStringLiteral("9"));

        // After this delete the chassis still has the second visit, so the COUNT subquery gives 1
        // and the picture stays.
        deleteVisit(first, picture, chassis);
        // The two rows left are the second visit and the other car's visit.
        QCOMPARE(count(InformationTable), 2);
        QCOMPARE(count(InfoImageTable, QStringLiteral("`info-image_id`=") + picture), 1);

        // Now the chassis has no visit left, so the COUNT is 0 and the picture row goes with the
        // visit.
        deleteVisit(second, picture, chassis);
        QCOMPARE(count(InformationTable), 1);
        QCOMPARE(count(InfoImageTable, QStringLiteral("`info-image_id`=") + picture), 0);
        // The other chassis differs by its trailing "9". Equality leaves its picture and its visit
        // untouched.
        QCOMPARE(count(InfoImageTable, QStringLiteral("`info-image_id`=") + otherPicture), 1);
        QCOMPARE(count(InformationTable, QStringLiteral("`information_id`=") + otherCar), 1);
    }

    // A database made earlier with another default collation: the table script makes the default
    // utf8mb4_unicode_ci, so the procedures' chassis parameter compares with the column and a Persian and
    // a Latin chassis are both deleted.
    void deletesInADatabaseMadeWithAnotherCollation_data()
    {
        // Each row gives the database a default character set and collation before the table
        // script is loaded.
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("collation");
        QTest::newRow("utf8mb4_general_ci") << "utf8mb4"
                                            << "utf8mb4_general_ci";
        QTest::newRow("latin1_swedish_ci") << "latin1"
                                           << "latin1_swedish_ci";
    }

    // A separate database is needed because the collation under test is the database default,
    // which the shared database already has.
    void deletesInADatabaseMadeWithAnotherCollation()
    {
        REQUIRE_TEST_SERVER(server);
        QFETCH(QString, charset);
        QFETCH(QString, collation);
        const QString database = server.createDatabase(QStringLiteral("tst_schema_coll"));
        // The guard runs even when a QVERIFY or QCOMPARE returns early. It removes the named
        // connection before dropping the database it points at.
        const auto dropDatabase = qScopeGuard([&] {
            QSqlDatabase::removeDatabase(QStringLiteral("tst_schema_coll"));
            server.dropDatabase(database);
        });
        {
            // The handle lives only inside this block. removeDatabase below must be called with no
            // QSqlDatabase for that name still in scope.
            QSqlDatabase admin = server.connect(QStringLiteral("tst_schema_coll_admin"));
            // The statement sets the default that the table script is then expected to replace.
            QVERIFY(QSqlQuery(admin).exec(
                QStringLiteral("ALTER DATABASE `%1` CHARACTER SET %2 COLLATE %3").arg(database, charset, collation)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst_schema_coll_admin"));
        // The script is loaded through the command-line client into the freshly altered database.
        const QString loadError = LoadSqlScript(server, database, TableScriptPath());
        QVERIFY2(loadError.isEmpty(), qPrintable(loadError));

        // The connection is opened under the name used by DbQuery and by the scope guard's
        // removeDatabase.
        server.connect(QStringLiteral("tst_schema_coll"), database);
        DbQuery query(QStringLiteral("tst_schema_coll"));
        // Unlike value(), this helper does not check for an empty result. Each statement used with
        // it here returns one row.
        const auto first = [&](const QString &sql) {
            RunSqlOn(query, sql, true);
            return query.CurrentRow().Text(query.FieldNames().first());
        };
        // Whatever collation the database was made with, the script leaves utf8mb4_unicode_ci as
        // its default.
        QCOMPARE(first(QStringLiteral("SELECT @@collation_database")), QStringLiteral("utf8mb4_unicode_ci"));
        // The procedures are made after the script has changed the default, so their chassis
        // parameter takes that collation and compares with the column without a collation
        // mismatch.
        for (const QString &statement : DeleteProcedureStatements())
            RunSqlOn(query, statement, false);

        // Each chassis gets its own picture and its only visit. Deleting that visit must therefore
        // empty both tables, for Persian and for Latin text.
        for (const QString &chassis : {QStringLiteral("ایران۱۲ب۳۴۵"), QStringLiteral("NAAM01CE9KK123456")}) {
            RunSqlOn(query, QStringLiteral("INSERT INTO `info-image` (`info-image_picture`) VALUES ('x')"), false);
            const QString picture = first(QStringLiteral("SELECT LAST_INSERT_ID()"));
            RunSqlOn(query,
                     QStringLiteral("INSERT INTO `information` (`info-image_id`, `information_chassisnumber`) "
                                    "VALUES ('%1', '%2')")
                         .arg(picture, chassis),
                     false);
            const QString visit = first(QStringLiteral("SELECT LAST_INSERT_ID()"));
            // These values are spliced in without EscapeSqlText because neither chassis has a
            // quote or a backslash.
            RunSqlOn(query, QStringLiteral("CALL `infoDel`('%1', '%2', '%3')").arg(visit, picture, chassis), false);
            QCOMPARE(first(QStringLiteral("SELECT COUNT(*) FROM `information`")), QStringLiteral("0"));
            QCOMPARE(first(QStringLiteral("SELECT COUNT(*) FROM `info-image`")), QStringLiteral("0"));
        }
    }

    // The visit being deleted has its own picture, while another visit of the same chassis uses a
    // different one. infoDel tests the chassis, not the picture's references, so `own` stays even
    // though nothing points to it.
    void handEditedVisitKeepsItsPictureWhileTheChassisHasVisits()
    {
        const QString chassis = QStringLiteral("شاسی۷");
        const QString shared = newPicture();
        const QString own = newPicture();
        newVisit(shared, chassis);
        const QString edited = newVisit(own, chassis);

        deleteVisit(edited, own, chassis);
        QCOMPARE(count(InformationTable), 1);
        QCOMPARE(count(InfoImageTable), 2); // no visit points to `own` any more, and it stays
    }

    // A picture shared across two chassis goes as soon as one chassis has no visit left. The BBB
    // visit keeps its picture id but loses the row it points to.
    void lastVisitTakesThePictureWhateverElsePointsToIt()
    {
        const QString picture = newPicture();
        const QString visit = newVisit(picture, QStringLiteral("AAA"));
        newVisit(picture, QStringLiteral("BBB"));
        deleteVisit(visit, picture, QStringLiteral("AAA"));
        QCOMPARE(count(InformationTable), 1);
        QCOMPARE(count(InfoImageTable), 0);
    }

    // A wrong id deletes nothing and raises no error, so the procedure's handler never rolls
    // anything back.
    void unknownIdsDeleteNothingQuietly()
    {
        const QString picture = newPicture();
        const QString visit = newVisit(picture, QStringLiteral("ایران"));
        InsertRow(TechnicalTable, {QStringLiteral("technical_name")}, {QStringLiteral("t")});
        InsertRow(InjectorTable, {QStringLiteral("injector_name")}, {QStringLiteral("i")});

        // Adding 1000 to each real id gives ids that match no row. The real visit is also kept, so
        // the chassis still has a visit and the picture test would keep the picture in any case.
        deleteVisit(QString::number(visit.toLongLong() + 1000), QString::number(picture.toLongLong() + 1000),
                    QStringLiteral("ایران"));
        // The id is passed quoted, as deleteVisit does, and is converted to the BIGINT parameter.
        RunSql(QStringLiteral("CALL `techDel`('987654')"), false);
        RunSql(QStringLiteral("CALL `injDel`('987654')"), false);
        QCOMPARE(count(InformationTable), 1);
        QCOMPARE(count(InfoImageTable), 1);
        QCOMPARE(count(TechnicalTable), 1);
        QCOMPARE(count(InjectorTable), 1);
    }

    // The same check runs on both tables. The procedure is chosen from the table, and only the row
    // with the latest id may go.
    void techDelAndInjDelDeleteOneRecord()
    {
        for (const QString &table : {TechnicalTable, InjectorTable}) {
            // The name column is built from the table name, for example `technical_name`.
            const QString name = table + QStringLiteral("_name");
            InsertRow(table, {name}, {QStringLiteral("keep")});
            InsertRow(table, {name}, {QStringLiteral("delete")});
            // This id belongs to the "delete" row, because it was the last insert on the shared
            // query.
            const QString id = value(QStringLiteral("SELECT LAST_INSERT_ID()"));
            const QString procedure = table == TechnicalTable ? QStringLiteral("techDel") : QStringLiteral("injDel");
            RunSql(QStringLiteral("CALL ") + QuoteName(procedure) + QStringLiteral("('") + id + QStringLiteral("')"),
                   false);
            QCOMPARE(count(table), 1);
            // With one row left, value() reads that row's name, which must be the one that was
            // kept.
            QCOMPARE(value(QStringLiteral("SELECT ") + QuoteName(name) + QStringLiteral(" FROM ") + QuoteName(table)),
                     QStringLiteral("keep"));
        }
    }

    void proceduresComeBackAfterBeingDroppedByHand()
    {
        // GROUP_CONCAT with ORDER BY gives one comma-separated, sorted string. Comparing it
        // against a fixed string checks both which procedures exist and how many.
        const QString routines = QStringLiteral("SELECT GROUP_CONCAT(ROUTINE_NAME ORDER BY ROUTINE_NAME) FROM "
                                                "information_schema.ROUTINES WHERE ROUTINE_SCHEMA=DATABASE()");
        RunSql(QStringLiteral("DROP PROCEDURE `infoDel`"), false);
        RunSql(QStringLiteral("DROP PROCEDURE `injDel`"), false);
        QCOMPARE(value(routines), QStringLiteral("techDel"));
        // CreateDeleteProcedures makes the two missing procedures again and leaves techDel in
        // place.
        CreateDeleteProcedures();
        QCOMPARE(value(routines), QStringLiteral("infoDel,injDel,techDel"));
        // A call when all three already exist must succeed and leave the same three.
        CreateDeleteProcedures(); // and again over existing ones
        QCOMPARE(value(routines), QStringLiteral("infoDel,injDel,techDel"));

        const QString picture = newPicture();
        // The remade infoDel must work: the chassis's only visit goes, and its picture goes with
        // it.
        deleteVisit(newVisit(picture, QStringLiteral("X")), picture, QStringLiteral("X"));
        QCOMPARE(count(InfoImageTable), 0);
    }

    // A procedure is made again only when it is missing or differs from the program's text; the others
    // are left as they are (their creation time, set back here by hand, stays).
    void onlyMissingOrChangedProceduresAreMadeAgain_data()
    {
        // damage holds the statements that break or replace procedures after they are made
        // correctly. outdated holds the names that OutdatedDeleteProcedures should then report,
        // sorted.
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QStringList>("outdated");
        // techHead and techBody rebuild techDel so that each row differs from the start-up's text
        // in exactly one characteristic.
        const QString techHead = QStringLiteral("CREATE PROCEDURE `techDel`(IN `techID` BIGINT) ");
        const QString techBody =
            QStringLiteral("BEGIN DECLARE EXIT HANDLER FOR SQLEXCEPTION, SQLWARNING BEGIN ROLLBACK; END; START "
                           "TRANSACTION; DELETE FROM `technical` WHERE `technical_id`=techID LIMIT 1; COMMIT; END");
        const QString dropTech = QStringLiteral("DROP PROCEDURE `techDel`");
        QTest::newRow("as the program made them") << QStringList() << QStringList();
        QTest::newRow("one dropped") << QStringList{QStringLiteral("DROP PROCEDURE `injDel`")}
                                     << QStringList{QStringLiteral("injDel")};
        QTest::newRow("another body")
            << QStringList{dropTech,
                           techHead +
                               QStringLiteral("NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER BEGIN SELECT 1; END")}
            << QStringList{QStringLiteral("techDel")};
        QTest::newRow("another parameter type")
            << QStringList{QStringLiteral("DROP PROCEDURE `infoDel`"),
                           QString(kDeleteProcedureStatements.at(1))
                               .replace(QStringLiteral("VARCHAR(50)"), QStringLiteral("VARCHAR(40)"))}
            << QStringList{QStringLiteral("infoDel")};
        QTest::newRow("deterministic")
            << QStringList{dropTech, techHead + QStringLiteral("DETERMINISTIC NO SQL SQL SECURITY DEFINER ") + techBody}
            << QStringList{QStringLiteral("techDel")};
        QTest::newRow("security of the caller")
            << QStringList{dropTech,
                           techHead + QStringLiteral("NOT DETERMINISTIC NO SQL SQL SECURITY INVOKER ") + techBody}
            << QStringList{QStringLiteral("techDel")};
        // The body and characteristics match, so only the definer differs from the one the
        // program's statement gets.
        QTest::newRow("made by another account")
            << QStringList{dropTech, QStringLiteral("CREATE DEFINER=`nobody`@`localhost` PROCEDURE `techDel`(IN "
                                                    "`techID` BIGINT) NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER ") +
                                         techBody}
            << QStringList{QStringLiteral("techDel")};
    }

    void onlyMissingOrChangedProceduresAreMadeAgain()
    {
        QFETCH(QStringList, damage);
        QFETCH(QStringList, outdated);
        // All three procedures start from the program's own text, which the empty list that
        // follows confirms.
        CreateDeleteProcedures();
        QCOMPARE(OutdatedDeleteProcedures(), QStringList());
        for (const QString &statement : damage)
            RunSql(statement, false);
        const QString marked = QStringLiteral("2001-02-03 04:05:06");
        // Every procedure in this database, damaged or not, gets the same fixed creation time. A
        // procedure made again later then shows a different CREATED value.
        RunSql(QStringLiteral("UPDATE mysql.proc SET `created`='%1' WHERE `db`=DATABASE()").arg(marked), false);

        // The damage alone must be detected, before anything is made again.
        QCOMPARE(OutdatedDeleteProcedures(), outdated);
        CreateDeleteProcedures();
        QCOMPARE(OutdatedDeleteProcedures(), QStringList());
        // Only procedures whose CREATED differs from the mark were dropped and made again. The
        // list of them must equal the outdated names, so untouched ones are shown to stay.
        RunSql(QStringLiteral("SELECT `ROUTINE_NAME` FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA=DATABASE() "
                              "AND `CREATED`<>'%1' ORDER BY `ROUTINE_NAME`")
                   .arg(marked),
               true);
        QStringList madeAgain;
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
            madeAgain << SharedQuery().FieldText(QStringLiteral("ROUTINE_NAME"));
        QCOMPARE(madeAgain, outdated);
    }

    // The start-up's preparation on a second thread with a connection of its own: an older database is
    // brought up to date there; a connection that does not open prepares nothing and says so; a
    // refused statement arrives from the future; a workstation gets no preparation at all.
    void preparationAheadOnItsOwnConnection_data()
    {
        // account picks how the connection settings are changed; outcome is what
        // PrepareServerSessionAhead is expected to end in.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the installation's account") << "installation"
                                                    << "prepared";
        QTest::newRow("a password that does not open") << "wrong password"
                                                       << "not opened";
        QTest::newRow("an account without the right to set the time-outs") << "limited"
                                                                           << "refused";
        QTest::newRow("a workstation") << "workstation"
                                       << "none";
    }

    // The database is first made to look older. If the preparation runs, it must repair the
    // database; if not, it must leave the database unchanged, which the checks after the future
    // confirm.
    void preparationAheadOnItsOwnConnection()
    {
        QFETCH(QString, account);
        QFETCH(QString, outcome);
        REQUIRE_TEST_SERVER(server);
        const QString routines = QStringLiteral("SELECT GROUP_CONCAT(ROUTINE_NAME ORDER BY ROUTINE_NAME) FROM "
                                                "information_schema.ROUTINES WHERE ROUTINE_SCHEMA=DATABASE()");
        const QString presentColumns =
            QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                           "COLUMN_NAME IN ('technical_version', 'injector_chassisreversed')");
        // An older database: a procedure, a version column, a search column and the tallies missing, short
        // time-outs; two injector records written meanwhile.
        for (const QString &statement : DropRecordTallyTriggerStatements())
            RunSql(statement, false);
        // The tally triggers are dropped before their table. The two injector rows inserted next
        // then have no tally counting them.
        RunSql(QStringLiteral("DROP TABLE `record_tally`"), false);
        RunSql(QStringLiteral("INSERT INTO `injector` (`injector_name`) VALUES ('یک'), ('دو')"), false);
        RunSql(QStringLiteral("DROP PROCEDURE `injDel`"), false);
        RunSql(QStringLiteral("ALTER TABLE `technical` DROP COLUMN `technical_version`"), false);
        RunSql(QStringLiteral("ALTER TABLE `injector` DROP COLUMN `injector_chassisreversed`"), false);
        // 28800 is the value a prepared session must replace with 864000. Any other outcome must
        // leave it unchanged.
        RunSql(QStringLiteral("SET GLOBAL wait_timeout=28800"), false);

        // Starts from the test server's own credentials and the test database, and each row then
        // changes one thing.
        ConnectionSettings settings{server.host, server.port, server.user, server.password,
                                    m_database->installation.database};
        // The process id keeps the account name from clashing with that of another run on the same
        // server.
        const QString limitedUser = QStringLiteral("dvk_prep_%1").arg(QCoreApplication::applicationPid());
        // The guard drops the account after the case for the "limited" row, even when a check
        // fails first.
        const auto dropLimitedUser = qScopeGuard([&] {
            if (account == QLatin1String("limited"))
                RunSql(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost', '%1'@'127.0.0.1'").arg(limitedUser),
                       false);
        });
        // A password that does not open makes done.prepared false and leaves the workshop title
        // empty.
        if (account == QLatin1String("wrong password")) {
            settings.password = QStringLiteral("not the password");
        } else if (account == QLatin1String("limited")) {
            // The account is made for both host names so it matches whether the client connects by
            // name or by address.
            for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
                RunSql(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY 'Limited-Pass-1'").arg(limitedUser, host),
                       false);
                // The rights cover only this database. Setting the global time-outs is therefore
                // refused, and that refusal reaches get() as a DbError.
                RunSql(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%3'")
                           .arg(m_database->installation.database, limitedUser, host),
                       false);
            }
            settings.user = limitedUser;
            settings.password = QStringLiteral("Limited-Pass-1");
        } else if (account == QLatin1String("workstation")) {
            // Setting a CA file makes these settings a workstation's. The test expects
            // PrepareServerSessionAhead to return a future with no shared state for it.
            settings.caFile = QStringLiteral("/nonexistent/ca.pem");
        }

        // The title is changed first, so a prepared result can only show it by reading the admin
        // table during preparation.
        RunSql(QStringLiteral("UPDATE `admin` SET `admin_value`='کارگاه نمونه' WHERE `admin_key`='appTitle'"), false);
        std::future<ServerPreparation> ahead = PrepareServerSessionAhead(settings);
        QString result;
        // valid() is false only when no preparation was started. Calling get() on such a future is
        // not allowed, which is why it is checked first.
        if (!ahead.valid()) {
            result = QStringLiteral("none");
        } else {
            try {
                // get() blocks until the second thread finishes and rethrows any exception it
                // stored, which is how the refused statement's DbError arrives here.
                const ServerPreparation done = ahead.get();
                result = done.prepared ? QStringLiteral("prepared") : QStringLiteral("not opened");
                QCOMPARE(done.workshopTitle, done.prepared ? QStringLiteral("کارگاه نمونه") : QString());
            } catch (const DbError &) {
                result = QStringLiteral("refused");
            }
        }
        QCOMPARE(result, outcome);

        // Only a prepared run may have repaired the database. Every other outcome must leave the
        // older state as it was set up above.
        const bool prepared = outcome == QLatin1String("prepared");
        QCOMPARE(value(routines),
                 prepared ? QStringLiteral("infoDel,injDel,techDel") : QStringLiteral("infoDel,techDel"));
        // Each of the two columns counts once, so 2 means both were added back and 0 means neither
        // was.
        QCOMPARE(value(presentColumns), prepared ? QStringLiteral("2") : QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT @@GLOBAL.wait_timeout")),
                 prepared ? QStringLiteral("864000") : QStringLiteral("28800"));
        // Without a preparation ahead, the same work is done on the shared connection. Afterwards
        // all three procedures exist on every path.
        if (!prepared) {
            // The start-up prepares on its own connection then, as this one.
            PrepareServerSessionOn(SharedQuery());
            QCOMPARE(value(routines), QStringLiteral("infoDel,injDel,techDel"));
        }
        // On every path the rebuilt tallies count the rows already present: the two injector rows
        // inserted above sum to 2 under kind 3.
        QCOMPARE(value(QStringLiteral("SELECT SUM(`row_count`) FROM `record_tally` WHERE `kind`=3")),
                 QStringLiteral("2"));
        // The injector rows are cleared before columnKinds, which then checks the whole repaired
        // schema, including the recreated record_tally.
        RunSql(QStringLiteral("DELETE FROM `injector`"), false);
        columnKinds();
    }
};

// The tests run with a QCoreApplication only, so no GUI is needed.
QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
