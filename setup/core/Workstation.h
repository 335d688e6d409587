#pragma once

#include <QByteArray>
#include <QString>

// A workstation of a workshop whose server runs on another computer: the workstation file that the
// administration tool of the server's computer writes for it, and the joining of an installation to
// that server (no private server; dbconfig.ini names the server, the workstation's account and the
// server's certificate authority, and every connection runs over TLS with the certificate checked).

// The workstation file as Setup finds it beside the programs: with it, Setup joins that server.
inline const QString WorkstationFileName = QStringLiteral("workstation.darvak");

namespace WorkstationFiles
{
// The server's certificate authority in a joined installation, named by dbconfig.ini's key "ca".
inline const QString CaCertificate = QStringLiteral("tls/server-ca.pem");
} // namespace WorkstationFiles

// What a workstation file holds: the server's address and port, the workstation's account with its
// password in the envelope of dbconfig.ini, the workshop's database and the server's certificate
// authority (PEM).
struct WorkstationFile {
    QString host;
    int port = 0;
    QString user;
    QString passwordEnvelope;
    QString database;
    QByteArray caCertificate;
};

// The file's text: section "Workstation" with host, port, username, password, dbname and ca (the PEM
// in Base64 on one line).
[[nodiscard]] QByteArray WorkstationFileText(const WorkstationFile &file);

// Writes the file, readable by its owner only; throws AppError with a Persian message when it cannot.
void WriteWorkstationFile(const QString &path, const WorkstationFile &file);

// Reads a workstation file; throws AppError with a Persian message when it cannot be read or a value
// is missing or not of its form (a host of letters, digits, '.', ':' and '-'; a port of 1 … 65535;
// account and database names of Latin letters, digits and '_').
[[nodiscard]] WorkstationFile ReadWorkstationFile(const QString &path);

// The dbconfig.ini of a joined installation.
[[nodiscard]] QByteArray JoinedDbConfigText(const WorkstationFile &file);

// Logs in as the file's workstation over TLS with the server's certificate checked against
// `caFile`, and reads the workshop's database. Throws AppError (DbError for the server's and the
// client's refusals) with a Persian line naming the cause: no TLS, another certificate, the account
// refused, no answer.
void CheckWorkstationConnection(const WorkstationFile &file, const QString &caFile);

// Joins the installation `installDir` (with its trailing "/") to the server of the workstation file:
// checks the connection first, then writes the certificate authority and dbconfig.ini, both readable by
// their owner only. Nothing is written when the check fails.
void JoinServer(const QString &installDir, const QString &workstationFilePath);
