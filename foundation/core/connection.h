#pragma once

#include <functional>

#include <QSqlDatabase>
#include <QString>

class QSqlError;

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
// For the text of the server's tools that failed to log in over TLS (a workstation's backup):
// ServerWithoutTlsText or ServerCertificateRefusedText for what it names, else empty.
[[nodiscard]] QString TlsRefusalInText(const QString &toolText);

// ---- A connection lost while the program runs (the server restarted) ----
//
// A statement that fails because the connection is gone is run once more on the connection opened
// again, where repeating it cannot write anything twice: never inside an open transaction (the server
// dropped the transaction with the connection: the work is reported as not written, and the connection
// is open again for the retry of the whole save) and never after a write that may have reached the
// server. A statement that waited for the whole read time-out is not repeated either: that server is
// frozen, not restarted.

// What a failed statement may have done on the server.
enum class StatementEffect { ReadOnly, MayWrite };

// True for the client library's errors of a connection that is gone.
bool IsLostConnection(const QSqlError &error);

// What a newly opened connection needs before its first statement (the session's settings); run after
// every reopening. An empty function removes it.
void SetSessionSetUp(const QString &connectionName, std::function<void()> setUp);

// Where the connection's transaction stands: none, open (its writes go when the connection does), or
// committing (its COMMIT was sent: lost under it, the work may or may not have been written).
enum class TransactionState { None, Open, Committing };
void SetTransactionState(const QString &connectionName, TransactionState state);
TransactionState CurrentTransactionState(const QString &connectionName);

// Closes the connection, opens it again and runs its session set-up; true when it is usable.
bool Reopen(const QString &connectionName);

// True while a lost connection could not be opened again: its next statement tries once more.
bool ClosedByLoss(const QString &connectionName);

// Called after a statement failed with `error` having waited `elapsedMs`: false when the connection was
// not lost (the caller reports the error itself) or the server is not back (the connection stays
// closed). Otherwise the connection is open again; true when the statement may be run once more. When
// it may not, throws DbError with a Persian line that says what became of the work, then the driver's
// text.
bool ReopenAfterLoss(const QString &connectionName, const QSqlError &error, StatementEffect effect, qint64 elapsedMs);

// The Persian lines of those errors.
QString TransactionLostText();
QString WriteUncertainText();
