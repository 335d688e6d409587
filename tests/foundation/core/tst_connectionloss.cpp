// A server that dies or freezes under a running statement: the statement fails with the lost
// connection (never "no rows", never a hang). Each case starts a private MariaDB server of its own in a
// temporary folder, reachable only through a socket in that folder, and kills or stops that one.
#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include "foundation/core/connection.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "tests/support/privateserver.h"

namespace
{

const QString ConnectionName = QStringLiteral("tst_connectionloss");

// A throwaway server: data folder made once per suite, a fresh server process per test.
class PrivateServer : public PrivateMariaDbServer
{
public:
    // The connection as the programs prepare it, with the given time-outs, over the socket; `db.isOpen()`
    // tells whether it connected.
    QSqlDatabase connect(int readWriteTimeoutSeconds = DefaultReadWriteTimeoutSeconds,
                         int connectTimeoutSeconds = 5) const
    {
        // No host: the client library then takes the socket of UNIX_SOCKET.
        ConnectionSettings settings{QString(), 0, QStringLiteral("root"), QString(), QStringLiteral("mysql")};
        settings.readWriteTimeoutSeconds = readWriteTimeoutSeconds;
        settings.connectTimeoutSeconds = connectTimeoutSeconds;
        QSqlDatabase db = PrepareConnection(ConnectionName, settings);
        db.setConnectOptions(db.connectOptions() + QStringLiteral(";UNIX_SOCKET=") + socket());
        db.open();
        return db;
    }
};

// Sends `signal` to the process `pid` after `delayMs`, from another thread (the test's own thread is
// blocked in the statement then).
std::thread signalLater(qint64 pid, int signal, int delayMs)
{
    return std::thread([pid, signal, delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(pid_t(pid), signal);
    });
}

// A result that streams slowly: 100 KB rows, one every 20 ms, for 20 seconds.
const QString SlowRows = QStringLiteral("SELECT `seq`, REPEAT('x', 100000) AS `filler`, SLEEP(0.02) AS `pause` "
                                        "FROM `seq_1_to_1000`");

} // namespace

class ConnectionLossTest : public QObject
{
    Q_OBJECT

private:
    PrivateServer m_server;
    QString m_installProblem;

    // Starts the server; false (the test failed or was skipped) when it does not run.
    bool startServer()
    {
        if (!m_installProblem.isEmpty()) {
            QTest::qSkip(qPrintable(m_installProblem), __FILE__, __LINE__);
            return false;
        }
        const QString problem = m_server.start();
        return QTest::qVerify(problem.isEmpty(), "m_server.start()", qPrintable(problem), __FILE__, __LINE__);
    }

    void stopServer()
    {
        if (QSqlDatabase::contains(ConnectionName)) {
            QSqlDatabase::database(ConnectionName, false).close();
            QSqlDatabase::removeDatabase(ConnectionName);
        }
        m_server.stop();
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mariadbd")).isEmpty())
            m_installProblem = QStringLiteral("mariadbd is not installed");
        else
            m_installProblem = m_server.install();
    }

    void cleanup() { stopServer(); }

    void connectionsCarryTheTimeouts()
    {
        const QSqlDatabase db =
            PrepareConnection(ConnectionName, {QStringLiteral("localhost"), 3306, QStringLiteral("u"), {}, {}});
        QCOMPARE(db.connectOptions(), QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=30;MYSQL_OPT_READ_TIMEOUT=600;"
                                                     "MYSQL_OPT_WRITE_TIMEOUT=600"));
    }

    // The server is killed while the rows of a result come in: the open fails with the lost
    // connection, never as a statement that returned no rows.
    void serverKilledDuringTheRows()
    {
        if (!startServer())
            return;
        QSqlDatabase db = m_server.connect();
        QVERIFY(db.isOpen());
        DbQuery query(ConnectionName);
        std::thread killer = signalLater(m_server.pid(), SIGKILL, 1500);
        QElapsedTimer timer;
        timer.start();
        try {
            RunSqlOn(query, SlowRows, true);
            killer.join();
            QFAIL("the open succeeded although the server died");
        } catch (const DbError &error) {
            killer.join();
            QVERIFY2(error.message().contains(QStringLiteral("connection"), Qt::CaseInsensitive) ||
                         error.message().contains(QStringLiteral("gone away"), Qt::CaseInsensitive),
                     error.what());
        } catch (const AppError &error) {
            killer.join();
            QFAIL(qPrintable(QStringLiteral("not reported as a lost connection: ") + error.message()));
        }
        QVERIFY(timer.elapsed() < 15000);
        QVERIFY(!query.IsOpen());
    }

    // The server is stopped (frozen, not dead) under a statement: the read time-out ends the wait
    // with the lost connection.
    void frozenServerTimesOut()
    {
        if (!startServer())
            return;
        QSqlDatabase db = m_server.connect(2);
        QVERIFY(db.isOpen());
        DbQuery query(ConnectionName);
        RunSqlOn(query, QStringLiteral("SELECT 1 AS `one`"), true);
        QCOMPARE(query.FieldInteger(QStringLiteral("one")), 1);

        m_server.freeze();
        QElapsedTimer timer;
        timer.start();
        try {
            RunSqlOn(query, QStringLiteral("SELECT 2 AS `two`"), true);
            QFAIL("the statement succeeded on a frozen server");
        } catch (const DbError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("connection"), Qt::CaseInsensitive) ||
                         error.message().contains(QStringLiteral("gone away"), Qt::CaseInsensitive),
                     error.what());
        }
        // Two seconds per read; the client library may try a read up to three times.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        m_server.thaw();
    }

    // A frozen server under a write (an UPDATE without rows) ends the same way.
    void frozenServerTimesOutOnAStatementWithoutRows()
    {
        if (!startServer())
            return;
        QSqlDatabase db = m_server.connect(2);
        QVERIFY(db.isOpen());
        DbQuery query(ConnectionName);
        m_server.freeze();
        QElapsedTimer timer;
        timer.start();
        QVERIFY_THROWS_EXCEPTION(DbError, RunSqlOn(query, QStringLiteral("DO SLEEP(0)"), false));
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        m_server.thaw();
    }

    // Connecting to a frozen server (the program's start) ends with an error after the connect
    // time-out.
    void frozenServerRefusesANewConnectionInTime()
    {
        if (!startServer())
            return;
        m_server.freeze();
        QElapsedTimer timer;
        timer.start();
        const QSqlDatabase db = m_server.connect(2, 2);
        QVERIFY(!db.isOpen());
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        m_server.thaw();
    }
};

QTEST_GUILESS_MAIN(ConnectionLossTest)
#include "tst_connectionloss.moc"
