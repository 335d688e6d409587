#include "foundation/core/connection.h"

QString ServerAddress(const QString &configuredHost)
{
    if (configuredHost.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("127.0.0.1");
    return configuredHost;
}

QSqlDatabase PrepareConnection(const QString &connectionName, const ConnectionSettings &settings)
{
    QSqlDatabase connection = QSqlDatabase::contains(connectionName)
                                  ? QSqlDatabase::database(connectionName, false)
                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    connection.setHostName(ServerAddress(settings.host));
    connection.setPort(settings.port);
    connection.setUserName(settings.user);
    connection.setPassword(settings.password);
    connection.setDatabaseName(settings.database);
    connection.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                                "MYSQL_OPT_WRITE_TIMEOUT=%2")
                                     .arg(settings.connectTimeoutSeconds)
                                     .arg(settings.readWriteTimeoutSeconds));
    return connection;
}
