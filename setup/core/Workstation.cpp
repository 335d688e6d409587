/*
 * Reads, writes and applies workstation files. Reading parses the text with IniFile, checks each
 * key against a pattern and test-opens the password envelope. JoinServer writes the certificate
 * authority to a ".new" candidate and proves the connection with it. Only then does it move the
 * candidate into place and write dbconfig.ini. Every write goes through writeOwnerOnly, so a
 * failed write leaves any earlier file as it was.
 */
#include "setup/core/Workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "foundation/core/connection.h"
#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/inifile.h"

namespace
{
const QString Section = QStringLiteral("Workstation");
const QString InvalidFileText = QStringLiteral("فایل ایستگاه معتبر نیست: %1");

bool matches(const QString &pattern, const QString &value)
{
    // Anchored at both ends, so the whole value must fit: "a b" fails the host pattern because the
    // space is outside its class.
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(value).hasMatch();
}

// Writes `bytes` to `path` as a whole, readable by its owner only.
void writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    // QSaveFile replaces `path` only on commit, and permissions are set before any byte is
    // written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("فایل %1 نوشته نشد: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

QString required(const IniFile &ini, const QString &key, const QString &pattern)
{
    // A missing key becomes empty, which fails every pattern used here, since each demands at
    // least one character.
    const QString value = ini.value(Section, key).value_or(QString()).trimmed();
    if (!matches(pattern, value))
        throw AppError(InvalidFileText.arg(key));
    return value;
}
} // namespace

QByteArray WorkstationFileText(const WorkstationFile &file)
{
    // The int port takes its own arg; the string form then fills %3 … %6 in order. The certificate
    // authority is Base64, so the PEM's line breaks stay off the ini line.
    return QStringLiteral("[Workstation]\nhost=%1\nport=%2\nusername=%3\npassword=%4\ndbname=%5\nca=%6\n")
        .arg(file.host)
        .arg(file.port)
        .arg(file.user, file.passwordEnvelope, file.database, QString::fromLatin1(file.caCertificate.toBase64()))
        .toUtf8();
}

void WriteWorkstationFile(const QString &path, const WorkstationFile &file)
{
    writeOwnerOnly(path, WorkstationFileText(file));
}

WorkstationFile ReadWorkstationFile(const QString &path)
{
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("فایل ایستگاه خوانده نشد: ") + raw.errorString());
    const IniFile ini = IniFile::fromText(raw.readAll());
    WorkstationFile file;
    file.host = required(ini, QStringLiteral("host"), QStringLiteral("[A-Za-z0-9.:-]{1,255}"));
    // Five digits allow up to 99999: "70000" passes the pattern but fails the range check below.
    file.port = required(ini, QStringLiteral("port"), QStringLiteral("[0-9]{1,5}")).toInt();
    if (file.port < 1 || file.port > 65535)
        throw AppError(InvalidFileText.arg(QStringLiteral("port")));
    file.user = required(ini, QStringLiteral("username"), QStringLiteral("[A-Za-z0-9_]{1,80}"));
    file.passwordEnvelope = required(ini, QStringLiteral("password"), QStringLiteral("[A-Za-z0-9+/=]{1,400}"));
    file.database = required(ini, QStringLiteral("dbname"), QStringLiteral("[A-Za-z0-9_]{1,64}"));
    file.caCertificate = QByteArray::fromBase64(
        required(ini, QStringLiteral("ca"), QStringLiteral("[A-Za-z0-9+/=]{1,20000}")).toLatin1());
    // Checked after decoding, so Base64 that does not decode to a PEM certificate is refused.
    if (!file.caCertificate.contains("-----BEGIN CERTIFICATE-----"))
        throw AppError(InvalidFileText.arg(QStringLiteral("ca")));
    try {
        // Only proves that the envelope opens with this installation's passphrase; the plain
        // password is discarded, and any failure is reported against the key "password".
        DecryptConfigPassword(file.passwordEnvelope, ConfigPassphrase());
    } catch (const AppError &) {
        throw AppError(InvalidFileText.arg(QStringLiteral("password")));
    }
    return file;
}

QByteArray JoinedDbConfigText(const WorkstationFile &file)
{
    // Here "ca" names the relative path of the certificate file; in the workstation file the same
    // key holds the certificate itself.
    return QStringLiteral("[Config]\nhost=%1\nport=%2\nusername=%3\npassword=%4\ndbname=%5\ncodepage=utf8mb4\nca=%6\n")
        .arg(file.host)
        .arg(file.port)
        .arg(file.user, file.passwordEnvelope, file.database, WorkstationFiles::CaCertificate)
        .toUtf8();
}

void CheckWorkstationConnection(const WorkstationFile &file, const QString &caFile)
{
    // A fresh name per call keeps the check from colliding with any other registered connection;
    // every path removes it before leaving.
    const QString name = QStringLiteral("workstation-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        ConnectionSettings settings{file.host, file.port, file.user,
                                    DecryptConfigPassword(file.passwordEnvelope, ConfigPassphrase()), file.database};
        settings.caFile = caFile;
        settings.connectTimeoutSeconds = 10;
        QSqlDatabase connection = PrepareConnection(name, settings);
        try {
            OpenPreparedConnection(connection, caFile);
        } catch (const AppError &error) {
            // The handle is dropped before removeDatabase, because Qt keeps a connection that is
            // still referenced and warns about it.
            connection = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            // Refusals over TLS or the certificate already name their cause and pass unchanged;
            // anything else is wrapped with host and port.
            if (error.message().startsWith(ServerWithoutTlsText) ||
                error.message().startsWith(ServerCertificateRefusedText))
                throw;
            throw DbError(QStringLiteral("اتصال به سرور %1 (درگاه %2) برقرار نشد.").arg(file.host).arg(file.port) +
                          u'\n' + error.message());
        }
        QSqlQuery query(connection);
        // Reading a table proves the account can use the workshop's database, not just log in.
        const bool read = query.exec(QStringLiteral("SELECT COUNT(*) FROM `admin`"));
        const QString problem = query.lastError().text();
        // The query and the handle are released before removeDatabase, for the same reason as in
        // the error path.
        query = QSqlQuery();
        connection.close();
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        if (!read)
            throw DbError(QStringLiteral("پایگاه داده کارگاه از این ایستگاه خوانده نشد.") + u'\n' + problem);
    }
}

void JoinServer(const QString &installDir, const QString &workstationFilePath)
{
    const WorkstationFile file = ReadWorkstationFile(workstationFilePath);
    const QString caPath = installDir + WorkstationFiles::CaCertificate;
    const QString candidate = caPath + QStringLiteral(".new");
    // Creates the "tls" folder when the installation has none.
    if (!QDir().mkpath(QFileInfo(caPath).path()))
        throw AppError(QStringLiteral("پوشه گواهی ساخته نشد: ") + QFileInfo(caPath).path());
    // The candidate keeps any certificate authority already in place untouched until the check
    // succeeds.
    writeOwnerOnly(candidate, file.caCertificate);
    try {
        CheckWorkstationConnection(file, candidate);
    } catch (...) {
        // Any failure, of whatever type, removes the candidate before the error goes on.
        QFile::remove(candidate);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old one is removed first.
    QFile::remove(caPath);
    if (!QFile::rename(candidate, caPath))
        throw AppError(QStringLiteral("فایل گواهی در جای خود قرار نگرفت: ") + caPath);
    // Written last, so dbconfig.ini never names a certificate file that is not yet in place.
    writeOwnerOnly(installDir + QStringLiteral("dbconfig.ini"), JoinedDbConfigText(file));
}
