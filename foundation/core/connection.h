#pragma once

#include <QSqlDatabase>
#include <QString>

// Where and as whom a MariaDB connection logs in.
struct ConnectionSettings {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

// The address the client library is given for a configured host. The installation's server listens on
// the loopback address only and has no Unix socket, and for "localhost" the client library would look
// for the system's default socket, which may belong to another server: "localhost" becomes 127.0.0.1.
QString ServerAddress(const QString &configuredHost);

// The MariaDB connection named `connectionName` (added when it does not exist yet; an open one is left
// open) with the settings applied. Nothing is opened here.
QSqlDatabase PrepareConnection(const QString &connectionName, const ConnectionSettings &settings);
