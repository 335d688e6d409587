#pragma once

// An installation-like folder for tests of the records program: a temporary folder that AppDir()
// points at, a fresh database on the test server with the table script loaded, and a dbconfig.ini that
// points at it, its password in an envelope as the set-up program writes it. Header only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include "foundation/core/appdir.h"
#include "foundation/core/console.h"
#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "tests/support/testserver.h"

// The table script of the installation.
inline QString TableScriptPath()
{
    return QDir::cleanPath(testDataPath(QStringLiteral("../../resources/source/tables.sql")));
}

// Runs an SQL script through the server's command-line client, as the set-up program loads the table
// script. The password travels in a private option file, never on the command line. Returns the
// client's output when it fails, empty on success.
inline QString LoadSqlScript(const TestServer &server, const QString &database, const QString &scriptPath)
{
    const MariaDbOptionFile options(server.user, server.password, server.host, server.port);
    if (!options.isValid())
        return QStringLiteral("cannot write the client's option file");
    const ConsoleResult result =
        RunConsoleCommand(QStringLiteral("mariadb"),
                          {options.argument(), QStringLiteral("--default-character-set=utf8mb4"),
                           QStringLiteral("--database=") + database},
                          QDir::tempPath(), scriptPath);
    if (!result.succeeded())
        return QStringLiteral("the client failed: ") + result.output;
    return QString();
}

class TestInstallation
{
public:
    TestInstallation(const TestServer &server, const QString &databasePrefix) : m_server(server)
    {
        SetAppDir(m_dir.path());
        database = server.createDatabase(databasePrefix);
        loadError = LoadSqlScript(server, database, TableScriptPath());
        writeDbConfig(server.user, server.password);
    }
    ~TestInstallation()
    {
        SetAppDir(QString());
        m_server.dropDatabase(database);
    }
    TestInstallation(const TestInstallation &) = delete;
    TestInstallation &operator=(const TestInstallation &) = delete;

    QString dir() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return dir() + relative; }

    // dbconfig.ini for the test server's database with another account or port where given.
    void writeDbConfig(const QString &user, const QString &password, const QString &port = QString()) const
    {
        writeFile(QStringLiteral("dbconfig.ini"),
                  QStringLiteral("[Config]\nhost=%1\nport=%2\nusername=%3\npassword=%4\ndbname=%5\ncodepage=utf8mb4\n")
                      .arg(m_server.host, port.isEmpty() ? QString::number(m_server.port) : port, user,
                           EncryptConfigPassword(password, ConfigPassphrase()), database)
                      .toUtf8());
    }

    // The server's dump tool and client under the names the programs run them by (mysql/bin/…), as
    // the install step links them; false when a tool is not found.
    bool linkServerTools() const
    {
        QDir().mkpath(path(QStringLiteral("mysql/bin")));
        const QList<QPair<QString, QString>> tools{{QStringLiteral("mysqldump"), QStringLiteral("mariadb-dump")},
                                                   {QStringLiteral("mysql"), QStringLiteral("mariadb")}};
        for (const auto &[link, program] : tools) {
            const QString target = QStandardPaths::findExecutable(program);
            if (target.isEmpty() || !QFile::link(target, path(QStringLiteral("mysql/bin/") + link)))
                return false;
        }
        return true;
    }

    void writeFile(const QString &relative, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    // Runs a statement on the installation's database over a connection of the test's own; throws
    // nothing, returns the first column of the first row (or an invalid value).
    QVariant exec(const QString &sql) const
    {
        QSqlDatabase db = m_server.connect(QStringLiteral("installation-check"), database);
        QSqlQuery query(db);
        if (!query.exec(sql))
            qWarning("statement failed: %s", qPrintable(query.lastError().text()));
        return query.next() ? query.value(0) : QVariant();
    }

    QString database;
    QString loadError;

private:
    TestServer m_server;
    QTemporaryDir m_dir;
};
