#pragma once

#include <QSqlDatabase>
#include <QString>

// How long the client waits for the server, in seconds. A server that is frozen (stopped, not dead)
// would otherwise block the program for ever; the limits are far above what the programs' own
// statements take (single rows, pages of a list, a delete procedure), even on a busy server that
// waits for a lock before it answers.
constexpr int DefaultConnectTimeoutSeconds = 30;
constexpr int DefaultReadWriteTimeoutSeconds = 600;

// Where and as whom a MariaDB connection logs in, and how long the client waits for the server.
struct ConnectionSettings {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
    int connectTimeoutSeconds = DefaultConnectTimeoutSeconds;
    // For each read and each write of the client; a statement whose answer does not come in time fails
    // with the lost connection (and the connection stays lost).
    int readWriteTimeoutSeconds = DefaultReadWriteTimeoutSeconds;
    // A workstation's: the certificate authority of the workshop's server. Not empty: the connection
    // uses TLS and the client library checks the server's certificate against it.
    QString caFile = QString();
};

// The address the client library is given for a configured host. The installation's server listens on
// the loopback address only and has no Unix socket, and for "localhost" the client library would look
// for the system's default socket, which may belong to another server: "localhost" becomes 127.0.0.1.
QString ServerAddress(const QString &configuredHost);

// The MariaDB connection named `connectionName` (added when it does not exist yet; an open one is left
// open) with the settings and the time-outs applied. Nothing is opened here. Throws AppError for a CA
// file whose path the driver's option list cannot carry (a ';').
QSqlDatabase PrepareConnection(const QString &connectionName, const ConnectionSettings &settings);

// Opens a prepared connection. With a CA file the server must have answered over TLS with a
// certificate of that authority: a server without TLS (the connection is closed again) or with another
// certificate is refused with a Persian line naming the cause over the client's own text. Other
// failures throw DbError with the server's or the driver's message.
void OpenPreparedConnection(QSqlDatabase &connection, const QString &caFile);

// Whether the open connection runs over TLS.
[[nodiscard]] bool ConnectionUsesTls(const QSqlDatabase &connection);

inline const QString ServerWithoutTlsText =
    QStringLiteral("سرور بدون ارتباط رمزشده (TLS) پاسخ داد و این ایستگاه به آن وصل نمی‌شود. شاید نشانی "
                   "سرور "
                   "نادرست است یا سرور برای ایستگاه‌ها آماده نشده است.");
inline const QString ServerCertificateRefusedText =
    QStringLiteral("گواهی سرور با گواهی مرکز صدور این ایستگاه تأیید نشد و این ایستگاه به آن وصل نمی‌شود. "
                   "شاید "
                   "فایل ایستگاه از سرور دیگری است.");
