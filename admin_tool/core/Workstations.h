#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "admin_tool/core/BackgroundTask.h"
#include "setup/core/Workstation.h"

class DbQuery;
struct ServerLogin;

// The computer that holds the workshop's server serving other workstations: the server also listens on
// an address of the workshop's network, with a certificate authority and a server certificate of its
// own; every account reachable from another computer is a workstation's, with rights on the workshop's
// database only, and logs in over TLS only. Loopback use on this computer stays as it is.

namespace TlsFiles
{
inline const QString Folder = QStringLiteral("mysql/tls");
inline const QString Authority = QStringLiteral("mysql/tls/ca.pem");
inline const QString AuthorityKey = QStringLiteral("mysql/tls/ca-key.pem");
inline const QString Certificate = QStringLiteral("mysql/tls/server.pem");
inline const QString Key = QStringLiteral("mysql/tls/server-key.pem");
} // namespace TlsFiles

// Makes the certificate authority (once; an existing one is kept, so workstation files stay good) and
// a new server certificate for `names` (the addresses and host names workstations use) with the
// openssl tool, in the installation's "mysql/tls", a folder of its owner only; the keys are readable by
// their owner only and no secret goes on a command line. Throws AppError with a Persian message and
// the tool's output when it fails.
void MakeServerCertificates(const QString &installDir, const QStringList &names);

// The server settings (mysql/my.ini) with serving turned on for `address` (the server listens on the
// loopback address and on it, and has the installation's certificates), or off for an empty address
// (loopback only, no certificates). Every other line stays as it is.
[[nodiscard]] QByteArray ServingSettings(const QByteArray &settings, const QString &installDir, const QString &address);
// The network address the settings serve workstations on, or empty.
[[nodiscard]] QString ServedAddress(const QByteArray &settings);

// A workstation's name as the operator types it: Latin letters, digits and '_', at most 24.
[[nodiscard]] QString WorkstationNameProblem(const QString &name);
// The server account of a workstation.
[[nodiscard]] QString WorkstationAccount(const QString &name);

// The statements that make a workstation's account: any host, TLS required, a password, and on the
// database `database` reading, writing, deleting and running its procedures, nothing else.
[[nodiscard]] QStringList AddWorkstationStatements(const QString &name, const QString &database,
                                                   const QString &password);

// Whether the workstation's account exists, and the Persian message that says so.
[[nodiscard]] bool WorkstationExists(DbQuery &query, const QString &name);
[[nodiscard]] QString WorkstationExistsText(const QString &name);

// Makes the workstation's account with a random password and gives the file for it: the server's
// address and port, the account, the password's envelope, the database and the certificate authority.
// Throws AppError for a bad name or an account that exists, DbError for the server's refusal.
[[nodiscard]] WorkstationFile AddWorkstation(DbQuery &query, const QString &name, const QString &host, int port,
                                             const QString &database, const QByteArray &caCertificate);
// Drops the workstation's account (nothing when it does not exist).
void RemoveWorkstation(DbQuery &query, const QString &name);

struct WorkstationEntry {
    QString name;
    QStringList connectedFrom; // the addresses of its open connections; empty when none is open
};
// The workstations, by name; the server keeps no time of a last login, so each tells where it is
// connected from now.
[[nodiscard]] QList<WorkstationEntry> ListWorkstations(DbQuery &query);

// Drops every account that other computers could reach (a host other than localhost, 127.0.0.1 and
// ::1) and that is not a workstation's, such as client@'%' of an earlier set-up. Returns the accounts
// dropped (user@host).
QStringList LimitAccountsToLoopback(DbQuery &query);

// A Persian message when `address` is no IPv4 address (or 127.0.0.1, where the server listens anyway,
// or 0.x.x.x), else empty.
[[nodiscard]] QString ServeAddressProblem(const QString &address);

// Serves workstations on `address`: every account beyond loopback that is not a workstation's goes
// first, then the certificates are made, the server settings written and the server restarted. Run as
// the tool's task; `login` is the installation's administrator login.
[[nodiscard]] TaskOutcome ServeWorkstations(const QString &installDir, const QString &address,
                                            const ServerLogin &login);
// Back to loopback only: the server settings without the workshop address and the certificates, and
// the server restarted.
[[nodiscard]] TaskOutcome StopServingWorkstations(const QString &installDir);

// A connection of the administrator login for the workstation statements, open while it lives.
class AdminConnection
{
public:
    explicit AdminConnection(const ServerLogin &login);
    ~AdminConnection();
    AdminConnection(const AdminConnection &) = delete;
    AdminConnection &operator=(const AdminConnection &) = delete;
    DbQuery &query() { return *m_query; }

private:
    QString m_name;
    DbQuery *m_query = nullptr;
};
