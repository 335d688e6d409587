#pragma once

#include <QSqlDatabase>
#include <QString>

#include "foundation/core/connection.h"
#include "foundation/core/dbquery.h"

// The data module: the program's one database connection and the shared query on it. It registers
// MainZQuery as the query of RunSql for as long as it lives.
class TMainDatMudle
{
public:
    explicit TMainDatMudle(const QString &connectionName = QStringLiteral("MainZConnection"));
    ~TMainDatMudle();
    TMainDatMudle(const TMainDatMudle &) = delete;
    TMainDatMudle &operator=(const TMainDatMudle &) = delete;

    // Sets host, port, user, password, database and CA file from DbHost, DbPort, DbUser, DbPassword,
    // DbName and DbCaFile.
    // Throws AppError when DbPort is not a whole number. The client character set is always utf8mb4,
    // which the driver negotiates itself, whatever DbCodepage says.
    void SetConnectionFromConfig();
    // Sets the connection's parameters; host "localhost" means the server on this computer over TCP
    // (127.0.0.1 and the port), as it does for the Windows client library.
    // A CA file makes the connection a workstation's: over TLS with the server's certificate checked.
    void SetConnection(const QString &host, int port, const QString &user, const QString &password,
                       const QString &database, const QString &caFile = QString());

    // Opens the connection (nothing when it is open) and prepares the session; throws DbError with the
    // server's or the driver's message when that fails (OpenPreparedConnection), and leaves the
    // connection closed then.
    void Connect();
    bool IsConnected() const { return MainZConnection.isOpen(); }

    // Removes NO_BACKSLASH_ESCAPES from the session's sql_mode: EscapeSqlText writes backslash escapes,
    // which under that flag would be taken literally and leave a quote unescaped. Connect calls it.
    void ClearNoBackslashEscapes();

    QSqlDatabase MainZConnection;
    DbQuery MainZQuery;

private:
    QString m_caFile;
};

extern TMainDatMudle *MainDatMudle;

// The connection settings of dbconfig.ini as read (DbHost, DbPort, DbUser, DbPassword, DbName, DbCaFile).
// Throws AppError when DbPort is not a whole number.
[[nodiscard]] ConnectionSettings ConfiguredConnectionSettings();

// TMainDatMudle::ClearNoBackslashEscapes on the open connection registered as `connectionName` (a
// connection of another thread made with the same settings).
void ClearNoBackslashEscapesOn(const QString &connectionName);
