/*
 * Opens the database server to workstations on the network. It makes TLS certificates with
 * openssl, rewrites the [mysqld] section of my.ini, and manages per-workstation accounts that
 * require SSL. ServeWorkstations runs in a fixed order: check the address, drop other non-loopback
 * accounts, make the certificates, then write the settings and restart. applyServing writes the
 * old settings back and starts the server when the restart fails. AdminConnection owns a uniquely
 * named Qt SQL connection and its DbQuery, and removes both when destroyed.
 */
#include "admin_tool/core/Workstations.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <QSysInfo>
#include <QSqlDatabase>
#include <QUuid>

#include "admin_tool/core/ServerScripts.h"
#include "foundation/core/backup.h"
#include "foundation/core/connection.h"
#include "foundation/core/console.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/randomtext.h"
#include "foundation/core/sqlfunctions.h"
#include "setup/core/ServerControl.h"

namespace
{
// Every workstation account starts with this prefix; the LIKE filters find accounts by it and
// ListWorkstations strips it from the names it shows.
const QString AccountPrefix = QStringLiteral("darvak_ws_");
const QString ServerSection = QStringLiteral("[mysqld]");
// Inside [mysqld], lines with these keys are dropped; a bind-address line is rewritten in place
// and the TLS lines are added after the section header.
const QStringList ServingKeys = {QStringLiteral("bind-address"), QStringLiteral("ssl-ca"), QStringLiteral("ssl-cert"),
                                 QStringLiteral("ssl-key")};
// The authority and server certificates are valid for 3650 days, about ten years.
constexpr int CertificateDays = 3650;

// Runs openssl in the certificate folder, so the relative file names in the arguments resolve
// there.
void runOpenssl(const QString &folder, const QStringList &arguments)
{
    const ConsoleResult result = RunConsoleCommand(QStringLiteral("openssl"), arguments, folder);
    if (!result.succeeded())
        throw AppError(QStringLiteral("گواهی‌های سرور ساخته نشد.") + u'\n' +
                       result.output.trimmed());
}

// Leaves only owner read and write (0600).
void ownerOnly(const QString &path)
{
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        throw AppError(QStringLiteral("دسترسی فایل %1 محدود نشد.").arg(QDir::toNativeSeparators(path)));
}

// The subjectAltName line of the server certificate: IP: for addresses, DNS: for names.
QString alternativeNames(const QStringList &names)
{
    static const QRegularExpression address(QStringLiteral("^[0-9.]+$|:"));
    QStringList entries;
    for (const QString &name : names)
        entries << (address.match(name).hasMatch() ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + name;
    return QStringLiteral("subjectAltName=") + entries.join(u',');
}

// Normalizes an option name the way option files compare them. For example, " Bind_Address = x"
// gives "bind-address"; a line without '=' gives the whole line, trimmed and lowercased.
QString key(const QString &line)
{
    const qsizetype equals = line.indexOf(u'=');
    return (equals < 0 ? line : line.left(equals)).trimmed().replace(u'_', u'-').toLower();
}

// Backslashes are doubled before quotes are escaped, so the backslashes added for the quotes are
// not doubled again.
QString quoted(const QString &path)
{
    return u'"' + QString(path).replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

// Builds 'user'@'host' with both parts escaped, for CREATE, DROP and GRANT statements.
QString accountName(const QString &user, const QString &host)
{
    return u'\'' + EscapeSqlText(user) + QStringLiteral("'@'") + EscapeSqlText(host) + u'\'';
}
} // namespace

void MakeServerCertificates(const QString &installDir, const QStringList &names)
{
    // The folder gets owner read, write and search (0700).
    const QString folder = installDir + TlsFiles::Folder;
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw AppError(QStringLiteral("پوشه گواهی‌ها ساخته نشد: ") + folder);
    // The keys have no pass phrase: they never leave this folder, which only its owner can open.
    if (!QFile::exists(installDir + TlsFiles::Authority) || !QFile::exists(installDir + TlsFiles::AuthorityKey)) {
        runOpenssl(folder, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                            QStringLiteral("ca-key.pem"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                            QStringLiteral("-days"), QString::number(CertificateDays), QStringLiteral("-subj"),
                            QStringLiteral("/CN=Darvak workshop authority")});
    }
    // The subject alternative names go into a file that openssl reads through -extfile when it
    // signs.
    const QString extensions = folder + QStringLiteral("/server.ext");
    {
        QFile file(extensions);
        if (!file.open(QIODevice::WriteOnly) || file.write(alternativeNames(names).toUtf8() + '\n') < 0)
            throw AppError(QStringLiteral("گواهی‌های سرور ساخته نشد: ") + file.errorString());
    }
    runOpenssl(folder, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                        QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("server-key.pem"),
                        QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=") + names.value(0, QStringLiteral("darvak"))});
    runOpenssl(folder, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                        QStringLiteral("-CAkey"), QStringLiteral("ca-key.pem"), QStringLiteral("-CAcreateserial"),
                        QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                        QString::number(CertificateDays), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    // The request and the extension file are only needed for signing.
    QFile::remove(folder + QStringLiteral("/server.csr"));
    QFile::remove(extensions);
    for (const QString &path : {TlsFiles::AuthorityKey, TlsFiles::Key, TlsFiles::Authority, TlsFiles::Certificate})
        ownerOnly(installDir + path);
    // A server that root starts runs as its own account, which must read its key and certificates; the
    // authority's key stays root's.
    for (const QString &path : {TlsFiles::Folder, TlsFiles::Key, TlsFiles::Authority, TlsFiles::Certificate}) {
        if (!HandToServerAccount(installDir, installDir + path))
            throw AppError(
                QStringLiteral(
                    "گواهی‌های سرور به حساب سرور پایگاه داده سپرده نشد: ") +
                QDir::toNativeSeparators(installDir + path));
    }
}

QByteArray ServingSettings(const QByteArray &settings, const QString &installDir, const QString &address)
{
    const QStringList lines = QString::fromUtf8(settings).split(u'\n');
    QStringList result;
    bool inServer = false;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            inServer = trimmed.compare(ServerSection, Qt::CaseInsensitive) == 0;
        } else if (inServer && ServingKeys.contains(key(trimmed))) {
            if (key(trimmed) == QLatin1String("bind-address"))
                result << (address.isEmpty() ? QStringLiteral("bind-address=127.0.0.1")
                                             : QStringLiteral("bind-address=127.0.0.1,") + address);
            continue;
        }
        result << line;
        if (inServer && trimmed.compare(ServerSection, Qt::CaseInsensitive) == 0 && !address.isEmpty()) {
            result << QStringLiteral("ssl-ca=") + quoted(installDir + TlsFiles::Authority)
                   << QStringLiteral("ssl-cert=") + quoted(installDir + TlsFiles::Certificate)
                   << QStringLiteral("ssl-key=") + quoted(installDir + TlsFiles::Key);
        }
    }
    return result.join(u'\n').toUtf8();
}

QString ServedAddress(const QByteArray &settings)
{
    bool inServer = false;
    for (const QString &line : QString::fromUtf8(settings).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            inServer = trimmed.compare(ServerSection, Qt::CaseInsensitive) == 0;
        else if (inServer && key(trimmed) == QLatin1String("bind-address")) {
            QStringList addresses = trimmed.mid(trimmed.indexOf(u'=') + 1).split(u',', Qt::SkipEmptyParts);
            for (QString &address : addresses)
                address = address.trimmed();
            addresses.removeAll(QStringLiteral("127.0.0.1"));
            return addresses.value(0);
        }
    }
    return QString();
}

QString WorkstationNameProblem(const QString &name)
{
    // From 1 to 24 Latin letters, digits or underscores, with nothing else; "" and "pc-1" fail.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_]{1,24}$"));
    if (!form.match(name).hasMatch())
        return QStringLiteral("نام ایستگاه باید از حروف لاتین، رقم و _ باشد و حداکثر ۲۴ نویسه.");
    return QString();
}

QString WorkstationAccount(const QString &name)
{
    return AccountPrefix + name;
}

// The account may connect from any host ('%') but only over TLS. It may read, write and execute
// only within the named database.
QStringList AddWorkstationStatements(const QString &name, const QString &database, const QString &password)
{
    const QString account = accountName(WorkstationAccount(name), QStringLiteral("%"));
    return {QStringLiteral("CREATE USER ") + account + QStringLiteral(" IDENTIFIED BY '") + EscapeSqlText(password) +
                QStringLiteral("' REQUIRE SSL"),
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON ") + QuoteName(database) +
                QStringLiteral(".* TO ") + account};
}

// Counts the name on every host, so an account of that name with another host also counts as
// existing.
bool WorkstationExists(DbQuery &query, const QString &name)
{
    RunSqlOn(query,
             QStringLiteral("SELECT COUNT(*) AS `present` FROM `mysql`.`user` WHERE `User`='") +
                 EscapeSqlText(WorkstationAccount(name)) + u'\'',
             true);
    return query.FieldInteger(QStringLiteral("present")) > 0;
}

QString WorkstationExistsText(const QString &name)
{
    return QStringLiteral("ایستگاهی با نام %1 از پیش هست.").arg(name);
}

// Checks the name and that it is new, then creates the account with a random 24-character
// password. The returned file holds the password only inside the envelope made with the config
// passphrase, next to the authority certificate the workstation needs to check the server.
WorkstationFile AddWorkstation(DbQuery &query, const QString &name, const QString &host, int port,
                               const QString &database, const QByteArray &caCertificate)
{
    const QString problem = WorkstationNameProblem(name);
    if (!problem.isEmpty())
        throw AppError(problem);
    if (WorkstationExists(query, name))
        throw AppError(WorkstationExistsText(name));
    const QString password = RandomText(24);
    for (const QString &statement : AddWorkstationStatements(name, database, password))
        RunSqlOn(query, statement, false);
    WorkstationFile file;
    file.host = host;
    file.port = port;
    file.user = WorkstationAccount(name);
    file.passwordEnvelope = EncryptConfigPassword(password, ConfigPassphrase());
    file.database = database;
    file.caCertificate = caCertificate;
    return file;
}

void RemoveWorkstation(DbQuery &query, const QString &name)
{
    const QString problem = WorkstationNameProblem(name);
    if (!problem.isEmpty())
        throw AppError(problem);
    // IF EXISTS makes removing an absent workstation succeed quietly.
    RunSqlOn(query, QStringLiteral("DROP USER IF EXISTS ") + accountName(WorkstationAccount(name), QStringLiteral("%")),
             false);
}

QList<WorkstationEntry> ListWorkstations(DbQuery &query)
{
    RunSqlOn(
        query,
        QStringLiteral("SELECT `u`.`User` AS `account`, GROUP_CONCAT(DISTINCT SUBSTRING_INDEX(`p`.`HOST`, ':', 1)) "
                       "AS `hosts` FROM `mysql`.`user` AS `u` LEFT JOIN `information_schema`.`PROCESSLIST` AS "
                       "`p` ON `p`.`USER`=`u`.`User` WHERE `u`.`User` LIKE '") +
            EscapeSqlText(AccountPrefix, QStringLiteral("LIKE")) +
            QStringLiteral("%' GROUP BY `u`.`User` ORDER BY `u`.`User`"),
        true);
    QList<WorkstationEntry> entries;
    for (query.First(); !query.Eof(); query.Next()) {
        WorkstationEntry entry;
        // Removes the account prefix, which the LIKE filter guarantees is there.
        entry.name = query.FieldText(QStringLiteral("account")).mid(AccountPrefix.size());
        entry.connectedFrom = query.FieldText(QStringLiteral("hosts")).split(u',', Qt::SkipEmptyParts);
        entries << entry;
    }
    return entries;
}

// The names are all collected first because each DROP USER runs on the same query object and
// replaces its result set. Workstation accounts and accounts on the loopback hosts are kept; the
// dropped ones are returned as 'user'@'host'.
QStringList LimitAccountsToLoopback(DbQuery &query)
{
    RunSqlOn(query,
             QStringLiteral("SELECT `User`, `Host` FROM `mysql`.`user` WHERE `Host` NOT IN ('localhost', '127.0.0.1', "
                            "'::1') AND `User` NOT LIKE '") +
                 EscapeSqlText(AccountPrefix, QStringLiteral("LIKE")) + QStringLiteral("%'"),
             true);
    QStringList dropped;
    for (query.First(); !query.Eof(); query.Next())
        dropped << accountName(query.FieldText(QStringLiteral("User")), query.FieldText(QStringLiteral("Host")));
    for (const QString &account : dropped)
        RunSqlOn(query, QStringLiteral("DROP USER ") + account, false);
    return dropped;
}

QString ServeAddressProblem(const QString &address)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = form.match(address);
    bool valid = match.hasMatch();
    for (int part = 1; valid && part <= 4; ++part)
        valid = match.captured(part).toInt() <= 255;
    // Not the loopback address the server listens on anyway, and not "every address".
    if (!valid || address == QLatin1String("127.0.0.1") || match.captured(1).toInt() == 0)
        return QStringLiteral("نشانی شبکه باید نشانی IPv4 همین رایانه در شبکه کارگاه باشد، مانند 192.168.1.10.");
    return QString();
}

// A UUID in the name lets several admin connections exist at the same time without replacing one
// another.
AdminConnection::AdminConnection(const ServerLogin &login)
    : m_name(QStringLiteral("admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase connection =
        PrepareConnection(m_name, {login.host, login.port, login.user, login.password, login.database});
    OpenPreparedConnection(connection, QString());
    m_query = new DbQuery(m_name);
}

// The query is deleted before the connection is closed and removed, so no query still uses it.
AdminConnection::~AdminConnection()
{
    delete m_query;
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

namespace
{
QByteArray readServerSettings(const QString &installDir)
{
    QFile file(installDir + QStringLiteral("mysql/my.ini"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("تنظیمات سرور خوانده نشد: ") + file.errorString());
    return file.readAll();
}

void writeServerSettings(const QString &installDir, const QByteArray &settings)
{
    // QSaveFile writes to a temporary file and replaces my.ini only on commit, so a failed write
    // leaves the old settings in place.
    QSaveFile out(installDir + QStringLiteral("mysql/my.ini"));
    if (!out.open(QIODevice::WriteOnly) || out.write(settings) != settings.size() || !out.commit())
        throw AppError(QStringLiteral("تنظیمات سرور نوشته نشد: ") + out.errorString());
}

// Writes the server settings for `address` (empty: loopback only) and restarts the server. When the
// server does not start with them (the port taken on that address, an address this computer does not
// have), the settings as they were are written back and the server started again, so that this
// computer keeps its database; the outcome then says `failed`, what became of the server and the
// server's own words.
TaskOutcome applyServing(const QString &installDir, const QString &address, const QString &failed)
{
    // The unchanged settings are kept in memory so the rollback can write them back byte for byte.
    const QByteArray before = readServerSettings(installDir);
    writeServerSettings(installDir, ServingSettings(before, installDir, address));
    const TaskOutcome restart = RunServerScript(installDir, ServerAction::Restart);
    if (restart.succeeded)
        return restart;
    writeServerSettings(installDir, before);
    // The failed restart has left the server down, so it is started with the old settings.
    const TaskOutcome again = RunServerScript(installDir, ServerAction::Start);
    const QString after = again.succeeded
                              ? QStringLiteral("تنظیمات پیشین سرور برگردانده شد و پایگاه داده با آنها کار "
                                               "می‌کند.")
                              : QStringLiteral("تنظیمات پیشین سرور برگردانده شد، اما پایگاه داده راه اندازی نشد:") +
                                    u'\n' + again.message;
    // The message gives the failure first, then what became of the server, then the failed
    // restart's own output.
    return {false, failed + u'\n' + after + u'\n' + restart.message};
}
} // namespace

TaskOutcome ServeWorkstations(const QString &installDir, const QString &address, const ServerLogin &login)
{
    const QString problem = ServeAddressProblem(address);
    if (!problem.isEmpty())
        return {false, problem};
    {
        // The admin connection is closed at the end of this scope, before the certificates are
        // made and the server restarts.
        AdminConnection admin(login);
        LimitAccountsToLoopback(admin.query());
    }
    // The certificate covers the network address and this computer's host name, so workstations
    // can connect by either one.
    MakeServerCertificates(installDir, {address, QSysInfo::machineHostName()});
    const TaskOutcome restart =
        applyServing(installDir, address,
                     QStringLiteral("پایگاه داده روی نشانی %1 راه اندازی نشد؛ شاید این نشانی از آن این رایانه نیست "
                                    "یا برنامه دیگری درگاه %2 را روی آن گرفته است.")
                         .arg(address)
                         .arg(login.port));
    if (!restart.succeeded)
        return restart;
    return {true,
            QStringLiteral(
                "سرور از این پس روی نشانی %1 به ایستگاه‌های کاری هم پاسخ "
                "می‌دهد.")
                    .arg(address) +
                u'\n' + restart.message};
}

TaskOutcome StopServingWorkstations(const QString &installDir)
{
    // An empty address brings back loopback-only settings without the TLS lines; the certificates
    // and workstation accounts stay as they are.
    const TaskOutcome restart =
        applyServing(installDir, QString(), QStringLiteral("پایگاه داده با تنظیمات «فقط همین رایانه» راه اندازی نشد."));
    if (!restart.succeeded)
        return restart;
    return {true,
            QStringLiteral("سرور از این پس فقط به همین رایانه پاسخ می‌دهد.") +
                u'\n' + restart.message};
}
