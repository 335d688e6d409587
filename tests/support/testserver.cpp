/*
 * Reads the test server's address and account from environment variables and opens named
 * connections to it, aborting the test process when a connection fails. createDatabase and
 * dropDatabase both open the connection name "testserver-admin" with no database selected. Test
 * data paths come from the compile-time DARVAK_TEST_DATA_DIR.
 */
#include "tests/support/testserver.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "foundation/core/connection.h"

std::optional<TestServer> TestServer::fromEnvironment()
{
    const QString host = qEnvironmentVariable("DARVAK_TEST_DB_HOST");
    const QString port = qEnvironmentVariable("DARVAK_TEST_DB_PORT");
    // Host and port are required; the user falls back to root, and the password and socket may be
    // empty.
    if (host.isEmpty() || port.isEmpty())
        return std::nullopt;
    TestServer server;
    server.host = host;
    // A port that is not a number becomes 0.
    server.port = port.toInt();
    server.user = qEnvironmentVariable("DARVAK_TEST_DB_USER", QStringLiteral("root"));
    server.password = qEnvironmentVariable("DARVAK_TEST_DB_PASSWORD");
    server.socket = qEnvironmentVariable("DARVAK_TEST_DB_SOCKET");
    return server;
}

QSqlDatabase TestServer::connect(const QString &connectionName, const QString &database) const
{
    QSqlDatabase db = PrepareConnection(connectionName, {host, port, user, password, database});
    // qFatal ends the whole run, so callers never receive a closed connection.
    if (!db.open())
        qFatal("cannot connect to the test server: %s", qPrintable(db.lastError().text()));
    return db;
}

QString TestServer::createDatabase(const QString &prefix) const
{
    // A name is the prefix, an underscore and the first 12 hex digits of a random UUID, as in
    // "records_3f9a1c0b7d2e".
    const QString name = prefix + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128).left(12);
    {
        QSqlDatabase db = connect(QStringLiteral("testserver-admin"));
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                            .arg(name)))
            qFatal("cannot create the test database: %s", qPrintable(query.lastError().text()));
    }
    return name;
}

void TestServer::dropDatabase(const QString &name) const
{
    QSqlDatabase db = connect(QStringLiteral("testserver-admin"));
    QSqlQuery query(db);
    // The result is ignored, and IF EXISTS makes dropping an absent name harmless.
    query.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

QString testDataPath(const QString &fileName)
{
    return QStringLiteral(DARVAK_TEST_DATA_DIR "/") + fileName;
}
