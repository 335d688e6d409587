#include "foundation/core/connection.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"

namespace
{

// The client library's numbers: the server has gone away (the statement never reached it), the
// connection was lost during the statement (it may have run), and the same with the system's error.
const QStringList LostConnectionCodes = {QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055")};
const QString MayHaveRunCode = QStringLiteral("2013");

struct ConnectionState {
    std::function<void()> sessionSetUp;
    TransactionState transaction = TransactionState::None;
    bool closedByLoss = false; // lost, and opening it again failed so far
};

// A connection is used by one thread at a time, but the administration tool's tasks open theirs on
// worker threads: the table of states is guarded.
QMutex &statesLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, ConnectionState> &states()
{
    static QHash<QString, ConnectionState> all;
    return all;
}

ConnectionState stateOf(const QString &connectionName)
{
    const QMutexLocker locker(&statesLock());
    return states().value(connectionName);
}

template <class Change> void changeState(const QString &connectionName, Change change)
{
    const QMutexLocker locker(&statesLock());
    change(states()[connectionName]);
}

int readTimeoutSeconds(const QSqlDatabase &connection)
{
    static const QRegularExpression option(QStringLiteral("MYSQL_OPT_READ_TIMEOUT=(\\d+)"));
    const QRegularExpressionMatch match = option.match(connection.connectOptions());
    return match.hasMatch() ? match.captured(1).toInt() : DefaultReadWriteTimeoutSeconds;
}

QString driverText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

} // namespace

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

QString TlsRefusalInText(const QString &toolText)
{
    // The client library's words: "TLS/SSL error: SSL is required, but the server does not support
    // it", or the certificate's fault ("self-signed certificate in certificate chain", "certificate
    // verify failed", a host name that does not match).
    if (toolText.contains(QLatin1String("server does not support"), Qt::CaseInsensitive))
        return ServerWithoutTlsText;
    if (toolText.contains(QLatin1String("TLS/SSL error"), Qt::CaseInsensitive) ||
        toolText.contains(QLatin1String("SSL connection error"), Qt::CaseInsensitive))
        return ServerCertificateRefusedText;
    return QString();
}

bool IsLostConnection(const QSqlError &error)
{
    return error.isValid() && LostConnectionCodes.contains(error.nativeErrorCode());
}

void SetSessionSetUp(const QString &connectionName, std::function<void()> setUp)
{
    changeState(connectionName, [&setUp](ConnectionState &state) { state.sessionSetUp = std::move(setUp); });
}

void SetTransactionState(const QString &connectionName, TransactionState state)
{
    changeState(connectionName, [state](ConnectionState &current) { current.transaction = state; });
}

TransactionState CurrentTransactionState(const QString &connectionName)
{
    return stateOf(connectionName).transaction;
}

bool Reopen(const QString &connectionName)
{
    QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    connection.close();
    const auto markClosed = [&connectionName](bool closed) {
        changeState(connectionName, [closed](ConnectionState &state) { state.closedByLoss = closed; });
    };
    markClosed(true);
    if (!connection.open())
        return false;
    // A workstation's connection opened again on a server that answers without TLS is not used.
    if (connection.connectOptions().contains(QLatin1String("SSL_CA=")) && !ConnectionUsesTls(connection)) {
        connection.close();
        return false;
    }
    markClosed(false);
    const std::function<void()> setUp = stateOf(connectionName).sessionSetUp;
    if (!setUp)
        return true;
    try {
        setUp();
        return true;
    } catch (const std::exception &) {
        connection.close();
        markClosed(true);
        return false;
    }
}

bool ClosedByLoss(const QString &connectionName)
{
    return stateOf(connectionName).closedByLoss;
}

QString TransactionLostText()
{
    return QStringLiteral("ارتباط با پایگاه داده در میانه ذخیره قطع شد و هیچ چیز از این ذخیره نوشته نشد؛ "
                          "ارتباط دوباره برقرار است، دوباره ذخیره کنید.");
}

QString WriteUncertainText()
{
    return QStringLiteral("ارتباط با پایگاه داده هنگام نوشتن قطع شد و معلوم نیست این تغییر نوشته شده یا نه؛ "
                          "ارتباط دوباره برقرار است، پیش از تکرار، اطلاعات را دوباره ببینید.");
}

bool ReopenAfterLoss(const QString &connectionName, const QSqlError &error, StatementEffect effect, qint64 elapsedMs)
{
    if (!IsLostConnection(error))
        return false;
    // A server that let the whole read time-out pass is frozen or overloaded: opening a connection to it
    // would only wait once more.
    const QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    if (elapsedMs >= qint64(readTimeoutSeconds(connection)) * 1000)
        return false;
    const TransactionState transaction = CurrentTransactionState(connectionName);
    SetTransactionState(connectionName, TransactionState::None);
    if (!Reopen(connectionName))
        return false;
    const bool mayHaveRun = error.nativeErrorCode() == MayHaveRunCode;
    // A transaction's writes went with the connection, unless its COMMIT reached the server.
    if (transaction == TransactionState::Committing && mayHaveRun)
        throw DbError(WriteUncertainText() + QLatin1Char('\n') + driverText(error));
    if (transaction != TransactionState::None)
        throw DbError(TransactionLostText() + QLatin1Char('\n') + driverText(error));
    if (effect == StatementEffect::MayWrite && mayHaveRun)
        throw DbError(WriteUncertainText() + QLatin1Char('\n') + driverText(error));
    return true;
}
