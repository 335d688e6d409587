#include "setup/core/Provisioning.h"

#include <algorithm>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>

#include "foundation/core/connection.h"
#include "foundation/core/console.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "setup/core/ServerControl.h"

namespace
{

// The files are filled in byte for byte: every byte of a template stands for one character here, so
// the template's own encoding survives, and the values go in as UTF-8.
QString bytesAsText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QString valueAsBytesText(const QString &value)
{
    return QString::fromLatin1(value.toUtf8());
}

QByteArray readTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("فایل \"%1\" خوانده نشد: %2").arg(path, file.errorString()));
    return file.readAll();
}

AppError writeError(const QString &path, const QFileDevice &file)
{
    return AppError(QStringLiteral("فایل \"%1\" نوشته نشد: %2").arg(path, file.errorString()));
}

// Replaces the file as a whole: closing the program halfway leaves the old file or the new one.
void writeWholeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(content) != content.size() ||
        !file.commit())
        throw writeError(path, file);
}

int portNumber(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("درگاه \"%1\" در فایل پیکربندی عدد صحیح نیست.").arg(text));
    return port;
}

// A value inside single quotes of a statement.
QString sqlText(const QString &value)
{
    return QLatin1Char('\'') + EscapeSqlText(value) + QLatin1Char('\'');
}

QString databaseIdentifier(const QString &name)
{
    return QuoteName(QString(name).replace(QLatin1Char('`'), QStringLiteral("``")));
}

// The inside of a double-quoted value of the server's option files: a backslash and a double quote are
// escaped, everything else stands as it is.
QString quotedOptionInside(const QString &value)
{
    QString escaped = value;
    return escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
}

bool touchedByPasswordChange(const StoredAccount &account)
{
    return account.user == QLatin1String("root") || account.user == QLatin1String("client");
}

// The password statements: those of the account set-up, then the other root accounts of a new data
// folder (root@127.0.0.1, root@::1, root@<host name>), which would otherwise keep the empty password.
QStringList passwordStatements(const QList<StoredAccount> &accounts, const QString &password)
{
    QStringList statements = AccountPasswordStatements(password);
    for (const StoredAccount &account : accounts) {
        if (account.user == QLatin1String("root") && account.host != QLatin1String("localhost"))
            statements << ChangePasswordStatement(account, password);
    }
    return statements;
}

const QString PasswordsUnchanged = QStringLiteral("رمزهای پایگاه داده تغییری نکرد.");

// Gives every root and client account the login it had before; client accounts that did not exist
// before go. Throws the first refusal.
void restoreLogins(DbQuery &query, const QList<StoredAccount> &before)
{
    const QList<StoredAccount> now = ReadStoredAccounts(query);
    for (const StoredAccount &account : now) {
        if (!touchedByPasswordChange(account))
            continue;
        const auto earlier = std::find_if(before.begin(), before.end(), [&account](const StoredAccount &old) {
            return old.user == account.user && old.host == account.host;
        });
        if (earlier != before.end())
            RunSqlOn(query, RestoreLoginStatement(*earlier), false);
        else
            RunSqlOn(query, DropAccountStatement(account), false);
    }
    // ALTER USER and DROP USER take effect at once; no FLUSH PRIVILEGES, which needs another privilege.
}

QString errorText(const std::exception &error)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return appError->message();
    return QString::fromLocal8Bit(error.what());
}

// Throws the error again with a line added, keeping its kind (a refusal of the server stays one).
[[noreturn]] void throwWithLine(const std::exception &error, const QString &line)
{
    const QString message = errorText(error) + QLatin1Char('\n') + line;
    if (dynamic_cast<const DbError *>(&error))
        throw DbError(message);
    throw AppError(message);
}

} // namespace

QString InstallationPathProblem(const QString &installDir)
{
    if (HasControlCharacters(installDir))
        return QStringLiteral(
            "مسیر پوشه نصب نویسه کنترلی (مانند سطر جدید) دارد و برای پایگاه داده قابل "
            "استفاده نیست. برنامه را در پوشه‌ای با نام معمولی نصب "
            "کنید.");
    return QString();
}

QString UnknownPasswordMessage()
{
    return QStringLiteral(
        "پوشه نصب از قبل یک پایگاه داده دارد (پوشه mysql/data)، اما فایل dbconfig.ini که رمز آن را نگه "
        "می‌دارد پیدا نشد؛ رمز این پایگاه داده در دست نیست و Setup چیزی "
        "را "
        "تغییر "
        "نداد.\n"
        "برای بازیابی، اگر نسخه‌ای از فایل dbconfig.ini همین نصب را دارید آن "
        "را "
        "در "
        "پوشه "
        "نصب "
        "بگذارید؛ "
        "وگرنه برنامه مدیریت پایگاه داده (ZelvanMyAdminForm) را اجرا کنید که بازیابی دسترسی به پایگاه داده "
        "را پیشنهاد می‌کند.");
}

SetupTemplate ReadSetupTemplate(const QString &installDir)
{
    const DbConfigKeys keys = ReadDbConfigKeys(installDir + SetupFiles::DbConfigTemplate);
    SetupTemplate settings;
    settings.host = ServerAddress(keys.host.value_or(QString()));
    settings.port = portNumber(keys.port.value_or(QString()));
    settings.user = keys.user.value_or(QString());
    // The Qt driver negotiates utf8mb4 by itself; the template's "codepage" names that same set.
    settings.databaseName = keys.name.value_or(QString());
    return settings;
}

QByteArray FillServerSettings(const QByteArray &templateText, const QString &portText, const QString &installDir,
                              const QString &bufferPool)
{
    const QString filled = ReplaceMany(
        bytesAsText(templateText),
        {QStringLiteral("[*PORT*]"), QStringLiteral("[*BUFFERPOOL*]"), QStringLiteral("[*SETUPDIR*]")},
        {valueAsBytesText(portText), valueAsBytesText(bufferPool), valueAsBytesText(quotedOptionInside(installDir))});
    return filled.toLatin1();
}

QString BufferPoolSize(qint64 memoryBytes)
{
    constexpr qint64 Step = 32;
    constexpr qint64 Floor = 64;
    constexpr qint64 Cap = 1024;
    const qint64 megabytes = memoryBytes / 8 / (1024 * 1024) / Step * Step;
    return QString::number(std::clamp(megabytes, Floor, Cap)) + QLatin1Char('M');
}

qint64 PhysicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
}

void WriteServerSettings(const QString &installDir, const QString &portText)
{
    if (QFileInfo::exists(installDir + ServerFiles::Settings))
        return;
    const QByteArray filled = FillServerSettings(readTemplate(installDir + SetupFiles::ServerIniTemplate), portText,
                                                 installDir, BufferPoolSize(PhysicalMemoryBytes()));
    QDir().mkpath(installDir + QStringLiteral("mysql"));
    writeWholeFile(installDir + ServerFiles::Settings, filled);
}

QByteArray FillDbConfig(const QByteArray &templateText, const QString &envelope)
{
    return ReplaceMany(bytesAsText(templateText), {QStringLiteral("[*PASSWORD*]")}, {valueAsBytesText(envelope)})
        .toLatin1();
}

QStringList AccountPasswordStatements(const QString &password)
{
    return {
        QStringLiteral("SET PASSWORD FOR 'root'@'localhost' = PASSWORD('%1')").arg(password),
        QStringLiteral("GRANT USAGE ON *.* TO 'client'@'localhost' IDENTIFIED BY '%1'").arg(password),
        QStringLiteral("GRANT USAGE ON *.* TO 'client'@'127.0.0.1' IDENTIFIED BY '%1'").arg(password),
        QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO 'client'@'localhost'"),
        QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO 'client'@'127.0.0.1'"),
        // An account of every privilege must not be reachable from other computers once the server
        // serves workstations: client is of this computer only.
        QStringLiteral("DROP USER IF EXISTS 'client'@'%'"),
        QStringLiteral("FLUSH PRIVILEGES"),
    };
}

QString StoredAccountsQuery()
{
    return QStringLiteral("SELECT `User`, `Host`, `plugin`, `authentication_string` FROM `mysql`.`user` "
                          "WHERE `User` IN ('root', 'client', '') ORDER BY `User`, `Host`");
}

QString AccountName(const QString &user, const QString &host)
{
    return sqlText(user) + QLatin1Char('@') + sqlText(host);
}

QString ChangePasswordStatement(const StoredAccount &account, const QString &password)
{
    return QStringLiteral("ALTER USER %1 IDENTIFIED BY %2")
        .arg(AccountName(account.user, account.host), sqlText(password));
}

QString RestoreLoginStatement(const StoredAccount &account)
{
    const QString plugin = account.plugin.isEmpty() ? QStringLiteral("mysql_native_password") : account.plugin;
    return QStringLiteral("ALTER USER %1 IDENTIFIED VIA %2 USING %3")
        .arg(AccountName(account.user, account.host), QuoteName(plugin), sqlText(account.authentication));
}

QString DropAccountStatement(const StoredAccount &account)
{
    return QStringLiteral("DROP USER IF EXISTS ") + AccountName(account.user, account.host);
}

QString CreateDatabaseStatement(const QString &name)
{
    return QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + databaseIdentifier(name) +
           QStringLiteral(" DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
}

QString UseDatabaseStatement(const QString &name)
{
    return QStringLiteral("USE ") + databaseIdentifier(name);
}

QList<StoredAccount> ReadStoredAccounts(DbQuery &query)
{
    RunSqlOn(query, StoredAccountsQuery(), true);
    QList<StoredAccount> accounts;
    for (query.First(); !query.Eof(); query.Next()) {
        accounts.append({query.FieldText(QStringLiteral("User")), query.FieldText(QStringLiteral("Host")),
                         query.FieldText(QStringLiteral("plugin")),
                         query.FieldText(QStringLiteral("authentication_string"))});
    }
    query.Close();
    return accounts;
}

void ChangePasswordsAndWriteDbConfig(DbQuery &query, const QString &installDir, const QString &newPassword)
{
    const QString path = installDir + SetupFiles::DbConfig;
    const QByteArray content = FillDbConfig(readTemplate(installDir + SetupFiles::DbConfigTemplate),
                                            EncryptConfigPassword(newPassword, ConfigPassphrase()));
    // The whole new file stands beside the old one before anything changes on the server: written
    // unbuffered, so that a full disk fails here, not in the commit after the passwords changed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || file.write(content) != content.size())
        throw AppError(writeError(path, file).message() + QLatin1Char('\n') + PasswordsUnchanged);

    const QList<StoredAccount> before = ReadStoredAccounts(query);
    int accepted = 0;
    try {
        for (const QString &statement : passwordStatements(before, newPassword)) {
            RunSqlOn(query, statement, false);
            ++accepted;
        }
        if (!file.commit())
            throw writeError(path, file);
    } catch (const std::exception &error) {
        if (accepted == 0) {
            file.cancelWriting();
            throwWithLine(error, PasswordsUnchanged);
        }
        try {
            restoreLogins(query, before);
        } catch (const std::exception &restoreError) {
            // The server keeps (some of) the new password: the new file is the one that opens it.
            const bool kept = file.commit();
            throwWithLine(error,
                          (kept ? QStringLiteral("رمزهای قبلی بازگردانده نشد؛ رمز جدید در dbconfig.ini نوشته شد.")
                                : QStringLiteral("رمزهای قبلی بازگردانده نشد و dbconfig.ini نیز نوشته نشد.")) +
                              QLatin1Char('\n') + errorText(restoreError));
        }
        file.cancelWriting();
        throwWithLine(error, PasswordsUnchanged);
    }

    // Anonymous accounts would let anyone in without a password.
    for (const StoredAccount &account : before) {
        if (account.user.isEmpty())
            RunSqlOn(query, DropAccountStatement(account), false);
    }
}

void CreateDatabase(DbQuery &query, const QString &name)
{
    RunSqlOn(query, CreateDatabaseStatement(name), false);
    RunSqlOn(query, UseDatabaseStatement(name), false);
    QSqlDatabase::database(query.ConnectionName(), false).setDatabaseName(name);
}

void LoadTableScript(const QString &installDir, const SetupTemplate &settings, const QString &password)
{
    // The port is passed too, or the client would try its default port.
    const MariaDbOptionFile options(QStringLiteral("root"), password);
    const QString failed = QStringLiteral("بارگذاری جداول در پایگاه داده انجام نشد.");
    if (!options.isValid())
        throw AppError(failed);
    const QStringList arguments = {options.argument(),
                                   QStringLiteral("-h"),
                                   settings.host,
                                   QStringLiteral("-P"),
                                   QString::number(settings.port),
                                   QStringLiteral("--protocol=TCP"),
                                   QStringLiteral("--default-character-set=utf8mb4"),
                                   ClientWithoutStatementEcho,
                                   QStringLiteral("--database=") + settings.databaseName};
    const ConsoleResult result = RunConsoleCommand(installDir + ServerFiles::Client, arguments, installDir,
                                                   installDir + SetupFiles::TableScript);
    if (!result.succeeded()) {
        const QString output = result.output.trimmed();
        throw AppError(output.isEmpty() ? failed : failed + QLatin1Char('\n') + output);
    }
}

ServerAnswer OpenConnection(const QString &connectionName)
{
    QSqlDatabase connection = QSqlDatabase::database(connectionName, false);
    if (connection.open())
        return ServerAnswer::Connected;
    // 1045: access denied; 1698: access denied without a password.
    const QString code = connection.lastError().nativeErrorCode();
    if (code == QLatin1String("1045") || code == QLatin1String("1698"))
        return ServerAnswer::PasswordRefused;
    return ServerAnswer::NoAnswer;
}
