// The statements of technical inspections and injector jobs on the real server: every column written
// in its place and read back, one spelling of typed text, texts that look like SQL, the dates of insert
// and update, saves that are all or nothing, and deletion through the kinds' procedures.
#include <QTest>

#include "foundation/core/clock.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/StatusRecords.h"
#include "tests/support/printrecordvalues.h"
#include "tests/support/recordsdatabase.h"

namespace
{
// Selects which of the two record kinds a data row runs against; `Q_DECLARE_METATYPE` below lets
// it travel through `QTest::addColumn` and `QFETCH`.
enum class Kind { Technical, Injector };

// Maps the enum to the kind's `RecordKind`, which every statement helper below takes to find its
// table and columns.
const RecordKind &recordKind(Kind kind)
{
    return kind == Kind::Technical ? TechnicalKind() : InjectorKind();
}

// A record whose every field differs from the others, with the kind's codes.
StatusRecord recordOf(Kind kind)
{
    StatusRecord record;
    record.date = 1722500000;
    record.name = QStringLiteral("نام");
    record.phoneNumber = QStringLiteral("0912");
    record.colourInfo = QStringLiteral("سفید، پراید");
    record.plaque = QStringLiteral("۱۲ ب ۳۴۵");
    record.chassis = QStringLiteral("CH1");
    // The technical kind takes nine codes and the injector kind ten, each -1, 0 or 1;
    // `wrongNumberOfCodes` relies on these counts matching the kinds' columns.
    record.statusCodes = kind == Kind::Technical ? QList<qint64>{-1, 0, 1, 1, 0, -1, 0, 1, -1}
                                                 : QList<qint64>{-1, 0, 0, -1, -1, 0, 0, 0, -1, 0};
    record.carFunction = QStringLiteral("125000");
    // The inner line break must survive the round trip, since texts are trimmed only at their
    // ends.
    record.description = QStringLiteral("یک\nدو");
    return record;
}
} // namespace

// Without this declaration `QTest::addColumn<Kind>` and `QFETCH(Kind, kind)` would not compile.
Q_DECLARE_METATYPE(Kind)

class TestStatusRecords : public QObject
{
    Q_OBJECT

private:
    // Created once in `initTestCase` and destroyed in `cleanupTestCase`, so every test function
    // shares one database.
    std::unique_ptr<RecordsDatabase> m_database;

    // Runs a query that yields a single value and returns it as text; callers convert it to
    // numbers where needed.
    QString value(const QString &sql) { return m_database->installation.exec(sql).toString(); }
    // Reads one column of one row; the column name is the table name, an underscore and `ending`,
    // so the ending "createdate" on table T reads `T_createdate`.
    QString column(Kind kind, qint64 id, const QString &ending)
    {
        const RecordKind &k = recordKind(kind);
        return value(QStringLiteral("SELECT ") + QuoteName(k.table + u'_' + ending) + QStringLiteral(" FROM ") +
                     QuoteName(k.table) + QStringLiteral(" WHERE ") + QuoteName(k.idColumn) + u'=' +
                     QString::number(id));
    }
    // Counts the kind's rows; `init` empties the tables, so counts here are exact.
    int records(Kind kind)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteName(recordKind(kind).table)).toInt();
    }
    // On a mismatch `QCOMPARE` returns only from this helper, so the calling test records the
    // failure and still runs its next line.
    void compareRecords(const StatusRecord &actual, const StatusRecord &expected) { QCOMPARE(actual, expected); }
    // Gives a data function one `kind` column and one row per kind, so each test that uses it runs
    // twice.
    void addBothKinds()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("technical") << Kind::Technical;
        QTest::newRow("injector") << Kind::Injector;
    }

private slots:
    void initTestCase()
    {
        // The macro supplies the `server` used on the next line.
        REQUIRE_TEST_SERVER(server);
        m_database = std::make_unique<RecordsDatabase>(server, QStringLiteral("tst_statusrecords"));
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }
    void cleanupTestCase()
    {
        // Puts the real clock back after the fixed times that `init` and the tests set.
        ResetClockForTests();
        m_database.reset();
    }
    void init()
    {
        // Drops the `refuse_` triggers that `refusedWritesLeaveNothing` creates, so one left
        // behind by a failed check cannot refuse writes in later functions.
        for (const QString &table : {QStringLiteral("technical"), QStringLiteral("injector")})
            RunSql(QStringLiteral("DROP TRIGGER IF EXISTS `refuse_") + table + u'`', false);
        // Starts each function with empty tables, which the row counts and the `id + 1` lookup
        // depend on.
        m_database->emptyRecordTables();
        // A fixed clock makes `NowStored()` equal the moment the insert stamped.
        SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(10, 0)));
    }

    // Cases for the prompt's chassis rule: trimming, digits turned Latin, Arabic letter forms
    // turned Persian, quotes kept, and a null string for blanks only.
    void chassisNumberAtThePrompt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("as typed") << QStringLiteral("NAAA31FE9KJ123456") << QStringLiteral("NAAA31FE9KJ123456");
        QTest::newRow("trimmed") << QStringLiteral("  AB 12 \t") << QStringLiteral("AB 12");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
        QTest::newRow("Persian digits") << QStringLiteral("۱۲۳٤٥") << QStringLiteral("12345");
        QTest::newRow("Arabic letters") << QStringLiteral("\u0643\u064A") << QStringLiteral("کی");
        QTest::newRow("quote and backslash") << QStringLiteral("A'1\\") << QStringLiteral("A'1\\");
    }
    void chassisNumberAtThePrompt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, accepted);
        QCOMPARE(StatusChassisNumber(typed), accepted);
    }

    // When both values are bad, the date message wins, so the date is checked first; a date of 0
    // fails just as a negative one does.
    void problemsBeforeWriting_data()
    {
        QTest::addColumn<qint64>("date");
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<QString>("problem");
        QTest::newRow("sound") << qint64(1) << QStringLiteral("C") << QString();
        QTest::newRow("date 0") << qint64(0) << QStringLiteral("C") << QStringLiteral("تاریخ معتبر نیست.");
        QTest::newRow("date before 1970") << qint64(-5) << QStringLiteral("C") << QStringLiteral("تاریخ معتبر نیست.");
        QTest::newRow("no chassis") << qint64(1) << QString() << QStringLiteral("شاسی معتبر نیست.");
        QTest::newRow("date first") << qint64(0) << QString() << QStringLiteral("تاریخ معتبر نیست.");
    }
    void problemsBeforeWriting()
    {
        QFETCH(qint64, date);
        QFETCH(QString, chassis);
        QFETCH(QString, problem);
        QCOMPARE(StatusRecordProblem(date, chassis), problem);
    }

    // Every field lands in its own column and reads back as written; the creation date is the moment
    // of the insert.
    void insertAndLoad_data() { addBothKinds(); }
    void insertAndLoad()
    {
        QFETCH(Kind, kind);
        const StatusRecord record = recordOf(kind);
        const qint64 id = InsertStatusRecord(recordKind(kind), record);
        // A failed insert would give no positive id, so this also guards the loads below.
        QVERIFY(id > 0);
        const std::optional<StatusRecord> loaded = LoadStatusRecord(recordKind(kind), id);
        QVERIFY(loaded);
        compareRecords(*loaded, record);
        QCOMPARE(column(kind, id, QStringLiteral("createdate")).toLongLong(), NowStored());
        // A fresh insert stores "0" as its modification date.
        QCOMPARE(column(kind, id, QStringLiteral("modifieddate")), QStringLiteral("0"));
        // Only one row exists, so the next id must load nothing.
        QVERIFY(!LoadStatusRecord(recordKind(kind), id + 1));
    }

    // Update rewrites every field, keeps the creation date and stamps the modification date.
    void updateRewritesEveryField_data() { addBothKinds(); }
    void updateRewritesEveryField()
    {
        QFETCH(Kind, kind);
        const qint64 id = InsertStatusRecord(recordKind(kind), recordOf(kind));
        // Under the fixed clock, this equals the creation date just stamped.
        const qint64 created = NowStored();
        // A second row shows that the update touches only the row with `id`.
        const qint64 other = InsertStatusRecord(recordKind(kind), recordOf(kind));
        // Moves the clock so the modification date is told apart from the creation date.
        SetClockForTests(QDateTime(QDate(2024, 9, 1), QTime(8, 30)));
        StatusRecord changed;
        changed.date = 1730000000;
        changed.name = QStringLiteral("دیگر");
        changed.phoneNumber = QStringLiteral("021");
        changed.colourInfo = QStringLiteral("مشکی");
        changed.plaque = QStringLiteral("۹۹");
        changed.chassis = QStringLiteral("CH2");
        for (qint64 code : recordOf(kind).statusCodes)
            changed.statusCodes << (kind == Kind::Technical ? (code + 2) % 3 - 1 : (code == -1 ? 0 : -1));
        changed.carFunction = QStringLiteral("7");
        changed.description = QStringLiteral("سه");
        UpdateStatusRecord(recordKind(kind), id, changed);
        compareRecords(*LoadStatusRecord(recordKind(kind), id), changed);
        QCOMPARE(column(kind, id, QStringLiteral("createdate")).toLongLong(), created);
        QCOMPARE(column(kind, id, QStringLiteral("modifieddate")).toLongLong(), NowStored());
        // The other record stays as it was.
        compareRecords(*LoadStatusRecord(recordKind(kind), other), recordOf(kind));
    }

    // Arabic letter forms are written in their Persian forms, Persian digits of the telephone number and
    // the car function in Latin; texts are trimmed, the car function is not.
    void oneSpelling_data() { addBothKinds(); }
    void oneSpelling()
    {
        QFETCH(Kind, kind);
        StatusRecord record = recordOf(kind);
        record.name = QStringLiteral("  \u0639\u0644\u064A\t");
        // Blanks are trimmed and both digit sets become Latin, so this reads back as "091234".
        record.phoneNumber = QStringLiteral(" ۰۹۱۲٣٤ ");
        record.colourInfo = QStringLiteral("\u0645\u062A\u0627\u0644\u064A\u0643");
        record.plaque = QStringLiteral("۱۲ \u0643 ۳۴۵");
        record.carFunction = QStringLiteral("۱۲٣");
        // The leading newline and trailing blanks go and the inner newline stays, giving "ی\nدوم".
        record.description = QStringLiteral("\n\u064A\nدوم  ");
        const qint64 id = InsertStatusRecord(recordKind(kind), record);
        const StatusRecord loaded = *LoadStatusRecord(recordKind(kind), id);
        QCOMPARE(loaded.name, QStringLiteral("علی"));
        QCOMPARE(loaded.phoneNumber, QStringLiteral("091234"));
        QCOMPARE(loaded.colourInfo, QStringLiteral("متالیک"));
        QCOMPARE(loaded.plaque, QStringLiteral("۱۲ ک ۳۴۵"));
        QCOMPARE(loaded.carFunction, QStringLiteral("123"));
        QCOMPARE(loaded.description, QStringLiteral("ی\nدوم"));
    }

    // Text that would end or change a statement, in any field (the car function and the chassis number
    // included), is written as it is; the tables stay.
    void textThatLooksLikeSql_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        // Six texts for each kind; `addRow` puts the kind's name into each row title.
        for (const Kind kind : {Kind::Technical, Kind::Injector}) {
            const char *name = kind == Kind::Technical ? "technical" : "injector";
            QTest::addRow("%s quote", name) << kind << QStringLiteral("0'); DROP TABLE `admin`; --");
            QTest::addRow("%s backslash quote", name) << kind << QStringLiteral("\\'),('1");
            QTest::addRow("%s trailing backslash", name) << kind << QStringLiteral("12\\");
            QTest::addRow("%s double quote and back-quote", name) << kind << QStringLiteral("\"`x`\"");
            // Carries NUL and Ctrl-Z (26) between two letters.
            QTest::addRow("%s NUL and Ctrl-Z", name) << kind << QStringLiteral("a") + QChar(0) + QChar(26) + u'b';
            QTest::addRow("%s emoji and Persian", name) << kind << QStringLiteral("🚗 خودرو %_");
        }
    }
    void textThatLooksLikeSql()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        StatusRecord record;
        record.date = 1;
        // The same text goes into every text field, chassis and car function included.
        record.name = record.phoneNumber = record.colourInfo = record.plaque = record.chassis = text;
        record.carFunction = record.description = text;
        // The codes come from the kind's own record, so only the texts are under test.
        record.statusCodes = recordOf(kind).statusCodes;
        const qint64 id = InsertStatusRecord(recordKind(kind), record);
        compareRecords(*LoadStatusRecord(recordKind(kind), id), record);
        // Updating with the same record sends the same texts through the update statement too.
        UpdateStatusRecord(recordKind(kind), id, record);
        compareRecords(*LoadStatusRecord(recordKind(kind), id), record);
        // A single row shows that text such as "'),('1" added no rows.
        QCOMPARE(records(kind), 1);
        // The first text names `admin`; its count must still come back.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM `admin`")).isEmpty(), false);
    }

    // A refused write leaves nothing behind and no transaction open; the server's own text goes on.
    void refusedWritesLeaveNothing_data() { addBothKinds(); }
    void refusedWritesLeaveNothing()
    {
        QFETCH(Kind, kind);
        const RecordKind &k = recordKind(kind);
        // The one row that the refused update targets and that must stay unchanged.
        const qint64 id = InsertStatusRecord(k, recordOf(kind));
        // One pass for each event; the trigger's fixed name lets each pass drop the previous
        // pass's trigger and `init` drop a leftover.
        for (const QString &event : {QStringLiteral("INSERT"), QStringLiteral("UPDATE")}) {
            RunSql(QStringLiteral("DROP TRIGGER IF EXISTS `refuse_%1`").arg(k.table), false);
            // `SIGNAL SQLSTATE '45000'` makes the server fail the write with this message text.
            RunSql(QStringLiteral("CREATE TRIGGER `refuse_%1` BEFORE %2 ON `%1` FOR EACH ROW "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused for the test'")
                       .arg(k.table, event),
                   false);
            StatusRecord changed = recordOf(kind);
            changed.name = QStringLiteral("نباید");
            try {
                if (event == QStringLiteral("INSERT"))
                    InsertStatusRecord(k, changed);
                else
                    UpdateStatusRecord(k, id, changed);
                // Reached only if the write threw nothing.
                QFAIL("the write was not refused");
            } catch (const DbError &error) {
                // The server's own message must reach the caller inside the `DbError`.
                QVERIFY2(error.message().contains(QStringLiteral("refused for the test")), qPrintable(error.message()));
            }
            // `@@in_transaction` is 0 when no transaction is open; the result is read from the
            // shared query on the next line.
            RunSql(QStringLiteral("SELECT @@in_transaction AS `open`"), true);
            QCOMPARE(SharedQuery().FieldInteger(QStringLiteral("open")), 0);
            // No row was added by the refused insert, and the refused update changed nothing.
            QCOMPARE(records(kind), 1);
            compareRecords(*LoadStatusRecord(k, id), recordOf(kind));
        }
    }

    // A record with another number of codes than its kind has columns is refused before any statement.
    void wrongNumberOfCodes_data() { addBothKinds(); }
    void wrongNumberOfCodes()
    {
        QFETCH(Kind, kind);
        StatusRecord record = recordOf(kind);
        // Leaves eight codes for technical and nine for injector, one short of the kind's columns.
        record.statusCodes.removeLast();
        QVERIFY_THROWS_EXCEPTION(AppError, InsertStatusRecord(recordKind(kind), record));
        // No row may exist, since the record is refused before any statement runs.
        QCOMPARE(records(kind), 0);
    }

    void deleteThroughTheProcedure_data() { addBothKinds(); }
    void deleteThroughTheProcedure()
    {
        QFETCH(Kind, kind);
        const qint64 first = InsertStatusRecord(recordKind(kind), recordOf(kind));
        const qint64 second = InsertStatusRecord(recordKind(kind), recordOf(kind));
        // Only the given id may go; the second row must still load.
        DeleteStatusRecord(recordKind(kind), first);
        QVERIFY(!LoadStatusRecord(recordKind(kind), first));
        QVERIFY(LoadStatusRecord(recordKind(kind), second));
    }
};

// `QTEST_MAIN` supplies `main`, and the `.moc` include is needed because `Q_OBJECT` is declared in
// this `.cpp` file.
QTEST_MAIN(TestStatusRecords)
#include "tst_statusrecords.moc"
