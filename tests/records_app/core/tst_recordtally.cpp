// The records' tallies on the real server: after every kind of write (the program's statements, the
// delete procedures, another connection's hand edits, several connections at once, writes while the
// tally is made again) each kind's tally holds the number of its records and its change count has
// moved; a database without the tally, or with a trigger or a slot lost, gets it at start; the change
// mark moves on every change and stays when nothing changed.
#include <atomic>
#include <thread>

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "foundation/core/backup.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"
#include "tests/support/recordsdatabase.h"

namespace
{

const QString ProgramConnection = QStringLiteral("MainZConnection");

const RecordKind &KindNamed(const QString &name)
{
    if (name == QLatin1String("colour"))
        return ColourKind();
    if (name == QLatin1String("technical"))
        return TechnicalKind();
    return InjectorKind();
}

qint64 Count(const RecordKind &kind)
{
    RunSql(QStringLiteral("SELECT COUNT(*) AS `n` FROM ") + QuoteName(kind.table), true);
    return SharedQuery().FieldInteger(QStringLiteral("n"));
}

RecordTally Tally(const RecordKind &kind)
{
    return ReadRecordTally(ProgramConnection, kind.table);
}

qint64 InsertRecord(const RecordKind &kind, const QString &name)
{
    InsertRow(kind.table, {kind.nameColumn, kind.chassisColumn}, {EscapeSqlText(name), QStringLiteral("TALLY1")});
    RunSql(QStringLiteral("SELECT LAST_INSERT_ID() AS `id`"), true);
    return SharedQuery().FieldInteger(QStringLiteral("id"));
}

} // namespace

class RecordTallyTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RecordsDatabase> m_database;

    QString database() const { return m_database->installation.database; }

    // Runs `statements` on a connection of its own, as another workstation or a hand edit would.
    bool runElsewhere(const TestServer &server, const QStringList &statements)
    {
        bool ran = true;
        {
            QSqlDatabase other = server.connect(QStringLiteral("elsewhere"), database());
            QSqlQuery query(other);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
                    ran = false;
                }
            }
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("elsewhere"));
        return ran;
    }

    // The tallies of the three kinds equal their counts; the text names the first that does not.
    static QString tallyMismatch()
    {
        for (const RecordKind *kind : {&ColourKind(), &TechnicalKind(), &InjectorKind()}) {
            const qint64 rows = Tally(*kind).rows;
            const qint64 count = Count(*kind);
            if (rows != count)
                return QStringLiteral("%1: tally %2, count %3").arg(kind->table).arg(rows).arg(count);
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        const auto server = TestServer::fromEnvironment();
        if (!server)
            return;
        m_database = std::make_unique<RecordsDatabase>(*server, QStringLiteral("tst_recordtally"));
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }

    void cleanupTestCase() { m_database.reset(); }

    void init()
    {
        if (!m_database)
            return;
        m_database->emptyRecordTables();
        AddMissingRecordTallies();
    }

    void tallyFollowsEveryWrite_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"colour", "technical", "injector"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Each write moves the change count and leaves the tally equal to the count: the program's insert and
    // edit, the delete procedure, another connection's insert of several rows, edit, edit that changes
    // nothing, delete and a delete that finds nothing (which is no change).
    void tallyFollowsEveryWrite()
    {
        REQUIRE_TEST_SERVER(server);
        QFETCH(QString, kind);
        const RecordKind &recordKind = KindNamed(kind);
        const QString table = QuoteName(recordKind.table);
        const QString name = QuoteName(recordKind.nameColumn);
        const QString id = QuoteName(recordKind.idColumn);
        qint64 changes = Tally(recordKind).changes;
        const auto step = [&](const char *what, bool changed) {
            const QString mismatch = tallyMismatch();
            if (!mismatch.isEmpty())
                return QStringLiteral("after %1: %2").arg(QLatin1String(what), mismatch);
            const qint64 now = Tally(recordKind).changes;
            if ((now != changes) != changed)
                return QStringLiteral("after %1: changes %2, before %3").arg(QLatin1String(what)).arg(now).arg(changes);
            changes = now;
            return QString();
        };

        const qint64 first = InsertRecord(recordKind, QStringLiteral("یکم"));
        const qint64 second = InsertRecord(recordKind, QStringLiteral("دوم"));
        QString problem = step("the program's inserts", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        UpdateRows(recordKind.table, {recordKind.nameColumn}, {QStringLiteral("ویرایش")},
                   id + u'=' + QString::number(first));
        problem = step("the program's edit", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        RunSql(DeleteCall(recordKind, second, 0, QStringLiteral("TALLY1")), false);
        QCOMPARE(Count(recordKind), qint64(1));
        problem = step("the delete procedure", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        QVERIFY(runElsewhere(server,
                             {QStringLiteral("INSERT INTO %1 (%2) VALUES ('الف'), ('ب'), ('پ')").arg(table, name)}));
        QCOMPARE(Count(recordKind), qint64(4));
        problem = step("another connection's insert", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(runElsewhere(server, {QStringLiteral("UPDATE %1 SET %2='دیگر' WHERE %2='ب'").arg(table, name)}));
        problem = step("another connection's edit", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(runElsewhere(server, {QStringLiteral("DELETE FROM %1 WHERE %2 IN ('الف', 'پ')").arg(table, name)}));
        QCOMPARE(Count(recordKind), qint64(2));
        problem = step("another connection's delete", true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(runElsewhere(server, {QStringLiteral("DELETE FROM %1 WHERE %2='نیست'").arg(table, name)}));
        problem = step("a delete of nothing", false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // A transaction rolled back leaves the tally as it was.
        QVERIFY(runElsewhere(server, {QStringLiteral("START TRANSACTION"),
                                      QStringLiteral("INSERT INTO %1 (%2) VALUES ('برگشتی')").arg(table, name),
                                      QStringLiteral("ROLLBACK")}));
        problem = step("a rolled back insert", false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Several connections inserting, editing and deleting at once, while another one makes the tally
    // again from scratch: afterwards the tally equals the count.
    void concurrentWritesAndARebuildKeepTheTallyExact()
    {
        REQUIRE_TEST_SERVER(server);
        constexpr int Writers = 4;
        constexpr int Rounds = 60;
        std::atomic<int> failures{0};
        std::atomic<int> started{0};
        std::vector<std::thread> writers;
        const auto joinAll = [&writers] {
            for (std::thread &writer : writers)
                if (writer.joinable())
                    writer.join();
        };
        const auto joined = qScopeGuard(joinAll); // also when a check below fails
        for (int w = 0; w < Writers; ++w) {
            writers.emplace_back([&, w] {
                const QString connection = QStringLiteral("writer-%1").arg(w);
                {
                    QSqlDatabase db = server.connect(connection, database());
                    QSqlQuery query(db);
                    // A statement chosen as a deadlock's victim (by the rebuild's locks) is run again, as a
                    // client does; each runs in a transaction of its own.
                    const auto exec = [&query](const QString &statement) {
                        for (int attempt = 0; attempt < 5; ++attempt) {
                            if (query.exec(statement))
                                return true;
                            if (query.lastError().nativeErrorCode() != QLatin1String("1213"))
                                return false;
                        }
                        return false;
                    };
                    ++started;
                    for (int i = 0; i < Rounds; ++i) {
                        const QString name = QStringLiteral("'w%1-%2'").arg(w).arg(i);
                        bool ok = exec(QStringLiteral("INSERT INTO `technical` (`technical_name`) VALUES (%1), (%1)")
                                           .arg(name)) &&
                                  exec(QStringLiteral("UPDATE `technical` SET `technical_phonenumber`='1' WHERE "
                                                      "`technical_name`=%1")
                                           .arg(name));
                        if (i % 3 == 0)
                            ok = ok && exec(QStringLiteral("DELETE FROM `technical` WHERE `technical_name`=%1 LIMIT 1")
                                                .arg(name));
                        if (!ok) {
                            qWarning("writer %d: %s", w, qPrintable(query.lastError().text()));
                            ++failures;
                        }
                    }
                    db.close();
                }
                QSqlDatabase::removeDatabase(connection);
            });
        }
        QVERIFY(QTest::qWaitFor([&started] { return started == Writers; }, 10000));
        // Lost and made again while the writers write.
        QString rebuilt;
        try {
            RunSql(QStringLiteral("DELETE FROM ") + QuoteName(RecordTallyTable), false);
            AddMissingRecordTallies();
        } catch (const AppError &error) {
            rebuilt = error.message();
        }
        joinAll();
        QVERIFY2(rebuilt.isEmpty(), qPrintable(rebuilt));
        QCOMPARE(failures.load(), 0);
        QCOMPARE(Count(TechnicalKind()), qint64(Writers * (2 * Rounds - Rounds / 3)));
        const QString mismatch = tallyMismatch();
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void databaseWithoutTallyGetsIt_data()
    {
        QTest::addColumn<QStringList>("breakage");
        QTest::addColumn<bool>("tableKept");
        QStringList noTable = DropRecordTallyTriggerStatements();
        noTable << QStringLiteral("DROP TABLE `record_tally`");
        QTest::newRow("an older database") << noTable << false;
        QTest::newRow("a trigger dropped by hand")
            << QStringList{QStringLiteral("DROP TRIGGER `technical_tally_delete`")} << true;
        QTest::newRow("a trigger of other text")
            << QStringList{QStringLiteral("CREATE OR REPLACE TRIGGER `technical_tally_insert` AFTER INSERT ON "
                                          "`technical` FOR EACH ROW BEGIN END")}
            << true;
        QTest::newRow("a slot deleted by hand")
            << QStringList{QStringLiteral(
                   "DELETE FROM `record_tally` WHERE `kind`=2 AND `slot`=MOD(CONNECTION_ID() + 1, "
                   "16)")}
            << true;
    }

    // Records written while the tally was not kept are counted after the start-up's preparation, the
    // change count goes on above the one before; a second preparation leaves a complete tally as it is.
    void databaseWithoutTallyGetsIt()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QStringList, breakage);
        QFETCH(bool, tableKept);
        for (const RecordKind *kind : {&ColourKind(), &TechnicalKind(), &InjectorKind()})
            InsertRecord(*kind, QStringLiteral("پیش از خرابی"));
        const qint64 changesBefore = Tally(TechnicalKind()).changes;
        for (const QString &statement : breakage)
            RunSql(statement, false);
        for (const RecordKind *kind : {&ColourKind(), &TechnicalKind(), &InjectorKind()}) {
            InsertRecord(*kind, QStringLiteral("در میان"));
            RunSql(QStringLiteral("DELETE FROM %1 WHERE %2='پیش از خرابی'")
                       .arg(QuoteName(kind->table), QuoteName(kind->nameColumn)),
                   false);
            InsertRecord(*kind, QStringLiteral("در میان"));
        }

        {
            DbQuery query(ProgramConnection);
            QVERIFY(!RecordTalliesComplete(query));
        }
        AddMissingRecordTallies();
        const QString mismatch = tallyMismatch();
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(Tally(TechnicalKind()).rows, qint64(2));
        if (tableKept)
            QVERIFY(Tally(TechnicalKind()).changes > changesBefore);

        const RecordTally complete = Tally(InjectorKind());
        AddMissingRecordTallies();
        QCOMPARE(Tally(InjectorKind()).changes, complete.changes);
        InsertRecord(InjectorKind(), QStringLiteral("پس از آن"));
        QCOMPARE(Tally(InjectorKind()).rows, complete.rows + 1);
    }

    // The lists' change mark: the same while nothing is written, another after another connection's edit
    // that changes neither the number of records nor any version or date.
    void changeMarkMovesOnEveryChangeOnly()
    {
        REQUIRE_TEST_SERVER(server);
        const qint64 id = InsertRecord(TechnicalKind(), QStringLiteral("نشان"));
        const QString mark = TableChangeMark(ProgramConnection, TechnicalTable);
        QCOMPARE(TableChangeMark(ProgramConnection, TechnicalTable), mark);
        InsertRecord(InjectorKind(), QStringLiteral("جدول دیگر"));
        QCOMPARE(TableChangeMark(ProgramConnection, TechnicalTable), mark);
        QVERIFY(runElsewhere(server, {QStringLiteral("UPDATE `technical` SET `technical_plaqueinfo`='تغییر' WHERE "
                                                     "`technical_id`=%1")
                                          .arg(id)}));
        QVERIFY(TableChangeMark(ProgramConnection, TechnicalTable) != mark);
    }

    // Without a kind's tally, reading it fails with a Persian message instead of giving a wrong number.
    void missingTallyIsNoNumber()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        for (const QString &statement : DropRecordTallyTriggerStatements())
            RunSql(statement, false);
        RunSql(QStringLiteral("DELETE FROM `record_tally` WHERE `kind`=3"), false);
        QVERIFY_THROWS_EXCEPTION(AppError, (void)ReadRecordTally(ProgramConnection, InjectorTable));
        AddMissingRecordTallies();
        QCOMPARE(Tally(InjectorKind()).rows, Count(InjectorKind()));
    }

    // Backups leave the tally out, as the grams.
    void dumpsLeaveTheTallyOut() { QVERIFY(DerivedTables.contains(RecordTallyTable)); }
};

QTEST_GUILESS_MAIN(RecordTallyTest)
#include "tst_recordtally.moc"
