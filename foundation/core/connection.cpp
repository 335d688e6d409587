#include "foundation/core/connection.h"

#include <QSqlError>
#include <QSqlQuery>

#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"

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
    QString options = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                     "MYSQL_OPT_WRITE_TIMEOUT=%2")
                          .arg(settings.connectTimeoutSeconds)
                          .arg(settings.readWriteTimeoutSeconds);
    if (!settings.caFile.isEmpty()) {
        if (settings.caFile.contains(QLatin1Char(';')))
            throw AppError(QStringLiteral("مسیر گواهی سرور نویسه ';' دارد و قابل استفاده نیست: ") + settings.caFile);
        options += QStringLiteral(";SSL_CA=") + settings.caFile;
    }
    connection.setConnectOptions(options);
    return connection;
}

bool ConnectionUsesTls(const QSqlDatabase &connection)
{
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) || !query.next())
        return false;
    return !query.value(1).toString().isEmpty();
}

void OpenPreparedConnection(QSqlDatabase &connection, const QString &caFile)
{
    if (!connection.open()) {
        const QSqlError error = connection.lastError();
        if (!caFile.isEmpty() && error.text().contains(QLatin1String("SSL"), Qt::CaseInsensitive))
            throw DbError(ServerCertificateRefusedText + u'\n' + error.text().trimmed());
        ThrowDbError(error);
    }
    if (!caFile.isEmpty() && !ConnectionUsesTls(connection)) {
        connection.close();
        throw DbError(ServerWithoutTlsText);
    }
}
