// The data module: its connection set from the configuration values, the shared query, the character
// set, failures, and the session's sql_mode cleared of NO_BACKSLASH_ESCAPES.
#include <QSqlQuery>
#include <QTest>

#include "records_app/core/MainDataModule.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "tests/support/testserver.h"

class MainDataModuleTest : public QObject
{
    Q_OBJECT

private:
    // Holds the database made in initTestCase. It stays empty when the environment names no test
    // server, and setConfig copies it into DbName.
    QString m_database;

    // Writes the global Db* values that SetConnectionFromConfig reads. Host and port come in as
    // text so a test can pass a host name or a malformed port.
    void setConfig(const TestServer &server, const QString &host, const QString &port)
    {
        DbHost = host;
        DbPort = port;
        DbUser = server.user;
        DbPassword = server.password;
        DbName = m_database;
        DbCodepage = QStringLiteral("latin1"); // not used: the client always speaks utf8mb4
    }

    static QString sessionMode()
    {
        // RunSql is called with true for statements that return rows; the fields are then read
        // from SharedQuery().
        RunSql(QStringLiteral("SELECT @@SESSION.sql_mode AS `mode`"), true);
        return SharedQuery().FieldText(QStringLiteral("mode"));
    }

    // A text with every character that EscapeSqlText escapes, written and read back on the shared query.
    static QString roundTrip(const QString &text)
    {
        // The table is made once and emptied on each call, so the SELECT reads back only the row
        // just written.
        RunSql(QStringLiteral("CREATE TABLE IF NOT EXISTS `r` (`v` TEXT)"), false);
        RunSql(QStringLiteral("DELETE FROM `r`"), false);
        // The text goes in through EscapeSqlText, so the round trip breaks if the session does not
        // read backslashes as escapes.
        InsertRow(QStringLiteral("r"), {QStringLiteral("v")}, {EscapeSqlText(text)});
        RunSql(QStringLiteral("SELECT `v` FROM `r`"), true);
        return SharedQuery().FieldText(QStringLiteral("v"));
    }

private slots:
    void initTestCase()
    {
        // With no server in the environment nothing is created, and each test that needs one stops
        // at REQUIRE_TEST_SERVER.
        if (const auto server = TestServer::fromEnvironment())
            m_database = server->createDatabase(QStringLiteral("tst_maindatamodule"));
    }

    void cleanupTestCase()
    {
        if (const auto server = TestServer::fromEnvironment())
            server->dropDatabase(m_database);
    }

    void connectsWithTheConfiguration_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("address") << "127.0.0.1";
        // Both rows must reach the same server and database.
        QTest::newRow("localhost means the server on this computer") << "localhost";
    }

    void connectsWithTheConfiguration()
    {
        REQUIRE_TEST_SERVER(server);
        QFETCH(QString, host);
        setConfig(server, host, QString::number(server.port));
        TMainDatMudle module;
        QVERIFY(!module.IsConnected());
        module.SetConnectionFromConfig();
        module.Connect();
        QVERIFY(module.IsConnected());
        // Connecting makes this module's MainZQuery the query that RunSql and SharedQuery use.
        QVERIFY(&SharedQuery() == &module.MainZQuery);

        RunSql(QStringLiteral("SELECT DATABASE() AS `db`, @@character_set_client AS `client`, "
                              "@@character_set_connection AS `connection`, @@character_set_results AS `results`"),
               true);
        QCOMPARE(module.MainZQuery.FieldText(QStringLiteral("db")), m_database);
        QCOMPARE(module.MainZQuery.FieldText(QStringLiteral("client")), QStringLiteral("utf8mb4"));
        QCOMPARE(module.MainZQuery.FieldText(QStringLiteral("connection")), QStringLiteral("utf8mb4"));
        QCOMPARE(module.MainZQuery.FieldText(QStringLiteral("results")), QStringLiteral("utf8mb4"));
        // The emoji needs four bytes in UTF-8, so it only comes back unchanged if the session
        // really uses utf8mb4.
        QCOMPARE(roundTrip(QStringLiteral("کارگاه 😀")), QStringLiteral("کارگاه 😀"));
    }

    void theSharedQueryGoesWithTheModule()
    {
        {
            TMainDatMudle module;
            QVERIFY(&SharedQuery() == &module.MainZQuery);
        }
        // Once the module is destroyed, SharedQuery throws AppError instead of handing out the
        // destroyed module's query.
        QVERIFY_THROWS_EXCEPTION(AppError, SharedQuery());
    }

    void portMustBeAWholeNumber()
    {
        REQUIRE_TEST_SERVER(server);
        // The port text holds a letter, so SetConnectionFromConfig must throw before any connect
        // is tried.
        setConfig(server, server.host, QStringLiteral("33o6"));
        TMainDatMudle module;
        try {
            module.SetConnectionFromConfig();
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), QStringLiteral("'33o6' is not a valid integer value"));
        }
    }

    void failedConnectionThrowsTheServersMessage()
    {
        REQUIRE_TEST_SERVER(server);
        setConfig(server, server.host, QString::number(server.port));
        // The wrong password makes the server refuse the login, and its message must come through
        // in the DbError.
        DbPassword = server.password + QStringLiteral("wrong");
        TMainDatMudle module;
        module.SetConnectionFromConfig();
        try {
            module.Connect();
            QFAIL("no error");
        } catch (const DbError &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Access denied for user")), error.what());
        }
        // A refused connect leaves the module marked as not connected.
        QVERIFY(!module.IsConnected());
    }

    void noBackslashEscapesIsClearedFromTheSession()
    {
        REQUIRE_TEST_SERVER(server);
        setConfig(server, server.host, QString::number(server.port));
        TMainDatMudle module;
        module.SetConnectionFromConfig();
        module.Connect();
        // The flag is set directly in the session, so the module's own connect step has no part in
        // it.
        RunSql(QStringLiteral("SET SESSION sql_mode='NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES,NO_ZERO_DATE'"), false);
        // Under that flag an escaped quote would end the literal: the statement would break.
        QVERIFY_THROWS_EXCEPTION(DbError, roundTrip(QStringLiteral("O'Brien\\")));

        module.ClearNoBackslashEscapes();
        // Only NO_BACKSLASH_ESCAPES is removed; the other modes stay, in their order.
        QCOMPARE(sessionMode(), QStringLiteral("STRICT_TRANS_TABLES,NO_ZERO_DATE"));
        QCOMPARE(roundTrip(QStringLiteral("O'Brien\\")), QStringLiteral("O'Brien\\"));
        // A second call on a session without the flag leaves the mode unchanged.
        module.ClearNoBackslashEscapes(); // nothing to clear
        QCOMPARE(sessionMode(), QStringLiteral("STRICT_TRANS_TABLES,NO_ZERO_DATE"));
    }

    // A server whose default mode has the flag: the connection comes up without it. The global mode is
    // the server's default for new sessions, so it is changed only around the connect and put back.
    void connectClearsAServerDefaultOfNoBackslashEscapes()
    {
        REQUIRE_TEST_SERVER(server);
        setConfig(server, server.host, QString::number(server.port));
        // A separate connection changes the global mode, so the module's own session starts out
        // untouched by it.
        QSqlDatabase admin = server.connect(QStringLiteral("tst_maindatamodule_admin"));
        QSqlQuery query(admin);
        QVERIFY(query.exec(QStringLiteral("SELECT @@GLOBAL.sql_mode")) && query.next());
        const QString globalMode = query.value(0).toString();

        TMainDatMudle module;
        module.SetConnectionFromConfig();
        // New sessions copy the global mode when they open, so the module's connect starts with
        // the flag.
        QVERIFY(query.exec(QStringLiteral("SET GLOBAL sql_mode=CONCAT(@@GLOBAL.sql_mode, ',NO_BACKSLASH_ESCAPES')")));
        try {
            module.Connect();
        } catch (...) {
            // The global mode is put back before rethrowing, so a failed connect does not leave
            // the flag on for the whole server.
            query.exec(QStringLiteral("SET GLOBAL sql_mode='%1'").arg(globalMode));
            throw;
        }
        QVERIFY(query.exec(QStringLiteral("SET GLOBAL sql_mode='%1'").arg(globalMode)));

        // Equal to the saved global mode: the connect removed the appended flag and nothing else.
        QCOMPARE(sessionMode(), globalMode);
        // Backslash, single quote, double quote and newline each go through EscapeSqlText, and all
        // must come back as written.
        QCOMPARE(roundTrip(QStringLiteral("a\\'b\"c\n")), QStringLiteral("a\\'b\"c\n"));
    }
};

QTEST_GUILESS_MAIN(MainDataModuleTest)
#include "tst_maindatamodule.moc"
