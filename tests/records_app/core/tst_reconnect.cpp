// The server restarts while the records program runs: the program's one connection is opened again by
// itself, so that the next save works, with the session the program set up at the start. A save that
// was under way when the connection went is reported as not written and leaves nothing behind. Each
// case runs a private MariaDB server of its own, which it stops and starts again.
#include <QStandardPaths>
#include <QTest>

#include "foundation/core/connection.h"
#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/StatusRecords.h"
#include "records_app/core/Transaction.h"
#include "tests/support/privateserver.h"
#include "tests/support/recordsdatabase.h"

namespace
{

StatusRecord recordNamed(const QString &name)
{
    StatusRecord record;
    record.date = 1722500000;
    record.name = name;
    record.chassis = QStringLiteral("CH1");
    record.statusCodes = QList<qint64>(TechnicalKind().statusColumns.size(), -1);
    record.carFunction = QStringLiteral("125000");
    return record;
}

qint64 technicalRows()
{
    RunSql(QStringLiteral("SELECT COUNT(*) AS `n` FROM ") + QuoteName(TechnicalKind().table), true);
    return SharedQuery().FieldInteger(QStringLiteral("n"));
}

// What happens to the server between two statements of the program.
enum class Outage { Restart, RestartWithBackslashMode };

} // namespace

Q_DECLARE_METATYPE(Outage)

class ReconnectTest : public QObject
{
    Q_OBJECT

private:
    PrivateMariaDbServer m_server;
    QString m_installProblem;

    bool startServer()
    {
        if (!m_installProblem.isEmpty()) {
            QTest::qSkip(qPrintable(m_installProblem), __FILE__, __LINE__);
            return false;
        }
        const QString problem = m_server.start();
        return QTest::qVerify(problem.isEmpty(), "m_server.start()", qPrintable(problem), __FILE__, __LINE__);
    }

    // Stops the server and starts it again on the same port; with `backslashMode` every new session
    // starts in NO_BACKSLASH_ESCAPES, which the program's session set-up must take away again.
    bool restartServer(bool backslashMode = false)
    {
        m_server.stop();
        if (!startServer())
            return false;
        if (backslashMode) {
            TestServer admin = m_server.server();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("admin"));
            db.setHostName(admin.host);
            db.setPort(admin.port);
            db.setUserName(admin.user);
            const bool done = db.open() && db.exec(QStringLiteral("SET GLOBAL sql_mode=CONCAT(@@GLOBAL.sql_mode, "
                                                                  "',NO_BACKSLASH_ESCAPES')"))
                                                   .lastError()
                                                   .type() == QSqlError::NoError;
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("admin"));
            return QTest::qVerify(done, "SET GLOBAL sql_mode", "", __FILE__, __LINE__);
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mariadbd")).isEmpty())
            m_installProblem = QStringLiteral("mariadbd is not installed");
        else
            m_installProblem = m_server.install();
    }

    void cleanup() { m_server.stop(); }

    // After a restart the next save and the next read work without a restart of the program; a text
    // with a quote and a backslash is stored as typed (the session set-up ran on the new connection).
    void saveAfterRestartWorks_data()
    {
        QTest::addColumn<Outage>("outage");
        QTest::newRow("restart") << Outage::Restart;
        QTest::newRow("restart, new sessions escape nothing") << Outage::RestartWithBackslashMode;
    }
    void saveAfterRestartWorks()
    {
        QFETCH(Outage, outage);
        if (!startServer())
            return;
        RecordsDatabase database(m_server.server(), QStringLiteral("dvk_reconnect"));
        QVERIFY2(database.ready(), qPrintable(database.problem()));
        InsertStatusRecord(TechnicalKind(), recordNamed(QStringLiteral("پیش از راه اندازی دوباره")));

        if (!restartServer(outage == Outage::RestartWithBackslashMode))
            return;
        const QString name = QStringLiteral("O'Brien \\ پس از آن");
        qint64 id = 0;
        try {
            id = InsertStatusRecord(TechnicalKind(), recordNamed(name));
        } catch (const AppError &error) {
            QFAIL(qPrintable(QStringLiteral("the save after the restart failed: ") + error.message()));
        }
        QCOMPARE(technicalRows(), 2);
        const std::optional<StatusRecord> stored = LoadStatusRecord(TechnicalKind(), id);
        QVERIFY(stored);
        QCOMPARE(stored->name, name);
    }

    // The connection goes in the middle of a save: the save fails with a message that says nothing of it
    // was written, no row of it is there, and the user's retry of the same save works.
    void lossInsideASaveRollsBackAndTheRetryWorks()
    {
        if (!startServer())
            return;
        RecordsDatabase database(m_server.server(), QStringLiteral("dvk_reconnect"));
        QVERIFY2(database.ready(), qPrintable(database.problem()));
        const RecordKind &kind = TechnicalKind();
        const auto twoRows = [&] {
            InsertRow(kind.table, {kind.nameColumn, kind.chassisColumn}, {QStringLiteral("a"), QStringLiteral("CH1")});
            static int calls = 0;
            if (++calls == 1 && !restartServer())
                throw AppError(QStringLiteral("the server did not start again"));
            InsertRow(kind.table, {kind.nameColumn, kind.chassisColumn}, {QStringLiteral("b"), QStringLiteral("CH1")});
            return true;
        };
        try {
            InTransaction(twoRows);
            QFAIL("the save succeeded although the connection went in its middle");
        } catch (const DbError &error) {
            QVERIFY2(error.message().startsWith(TransactionLostText()), qPrintable(error.message()));
            QCOMPARE(ErrorKindOf(error), ErrorKind::DatabaseConnection);
        }
        QCOMPARE(technicalRows(), 0);
        QVERIFY(InTransaction(twoRows));
        QCOMPARE(technicalRows(), 2);
    }

    // While the server is down every statement fails as a lost connection (one error each, never a
    // statement repeated without end); once it runs again the program goes on.
    void stoppedServerFailsUntilItRunsAgain()
    {
        if (!startServer())
            return;
        RecordsDatabase database(m_server.server(), QStringLiteral("dvk_reconnect"));
        QVERIFY2(database.ready(), qPrintable(database.problem()));
        m_server.stop();
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                technicalRows();
                QFAIL("a statement succeeded with the server stopped");
            } catch (const DbError &error) {
                QCOMPARE(ErrorKindOf(error), ErrorKind::DatabaseConnection);
            }
        }
        QVERIFY(startServer());
        QCOMPARE(technicalRows(), 0);
    }
};

QTEST_GUILESS_MAIN(ReconnectTest)
#include "tst_reconnect.moc"
