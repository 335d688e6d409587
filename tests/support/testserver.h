#pragma once

#include <optional>

#include <QSqlDatabase>
#include <QString>

// The throwaway MariaDB server that the test command starts, as handed over in the environment:
// DARVAK_TEST_DB_HOST, DARVAK_TEST_DB_PORT, DARVAK_TEST_DB_USER, DARVAK_TEST_DB_PASSWORD and
// DARVAK_TEST_DB_SOCKET.
struct TestServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString socket;

    // The server from the environment, or nothing when the variables are missing.
    static std::optional<TestServer> fromEnvironment();

    // A new database with a unique name starting with `prefix`, utf8mb4 / utf8mb4_unicode_ci.
    QString createDatabase(const QString &prefix) const;
    void dropDatabase(const QString &name) const;

    // An administrative connection named `connectionName` on `database` (may be empty).
    QSqlDatabase connect(const QString &connectionName, const QString &database = QString()) const;
};

// Reads the test server or ends the test: a failure under CI (CI=true), a skip elsewhere.
#define REQUIRE_TEST_SERVER(var)                                                                                     \
    const std::optional<TestServer> var##_opt = TestServer::fromEnvironment();                                       \
    if (!var##_opt) {                                                                                                \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                                     \
            QFAIL("the test server's variables are missing (run the tests through ./test.sh)");                      \
        QSKIP("no test server (run the tests through ./test.sh)");                                                   \
    }                                                                                                                \
    const TestServer &var = *var##_opt

// The folder of the reference data files.
QString testDataPath(const QString &fileName);
