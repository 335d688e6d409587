#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class DbQuery;

// The work of a Setup run without its window: the files it reads and writes, the statements it sends,
// and the steps that change the installation. Paths are relative to the installation folder, which is
// passed with its trailing "/". Every step throws AppError (DbError for the server's refusals) with a
// message for the user.
namespace SetupFiles
{
inline const QString DbConfigTemplate = QStringLiteral("source/generate/dbconfig.ini");
inline const QString ServerIniTemplate = QStringLiteral("source/generate/my.ini");
inline const QString TableScript = QStringLiteral("source/tables.sql");
inline const QString DbConfig = QStringLiteral("dbconfig.ini");
} // namespace SetupFiles

// A Persian message when the installation folder cannot be used, else empty: a path with control
// characters (a line break would add lines to the settings and the service unit written from it).
QString InstallationPathProblem(const QString &installDir);

// The message for an installation whose data folder holds a database while dbconfig.ini, and with it
// the database's password, is missing.
QString UnknownPasswordMessage();

// The connection settings of the template dbconfig.ini that Setup logs in with (absent keys read as
// empty text).
struct SetupTemplate {
    QString host;
    int port = 0;
    QString user;
    QString databaseName;
};

// Reads the template; throws AppError for a port that is not a whole number.
SetupTemplate ReadSetupTemplate(const QString &installDir);

// The size of the server's buffer pool for a machine with `memoryBytes` of memory (0: unknown), as an
// option value in megabytes ("512M"): an eighth of the memory, in steps of 32 MB, at least 64 MB and at
// most 1 GB, so that the tables of a busy workshop stay in memory without crowding out the programs.
QString BufferPoolSize(qint64 memoryBytes);

// The server's settings: the template with every "[*PORT*]" replaced by the port, every
// "[*BUFFERPOOL*]" by the buffer pool's size and then every "[*SETUPDIR*]" by the installation folder.
// The template quotes the paths (a '#' would start a comment), so the folder goes in as the inside of a
// quoted option value. Every byte of the template is kept; the values go in as UTF-8.
QByteArray FillServerSettings(const QByteArray &templateText, const QString &portText, const QString &installDir,
                              const QString &bufferPool = BufferPoolSize(0));

// The machine's memory in bytes, 0 when it cannot be read.
qint64 PhysicalMemoryBytes();

// Writes mysql/my.ini from the template, with the buffer pool sized from this machine's memory, when
// the installation has none; an existing file (written by an earlier run, perhaps changed by hand) is
// kept as it is.
void WriteServerSettings(const QString &installDir, const QString &portText);

// dbconfig.ini: the template with every "[*PASSWORD*]" replaced by the password's envelope.
QByteArray FillDbConfig(const QByteArray &templateText, const QString &envelope);

// The account statements that give root and client the new password (digits and Latin letters only,
// so it goes in unaltered) and client every privilege, on this computer only (client@'%' of an earlier
// set-up goes).
QStringList AccountPasswordStatements(const QString &password);

// An account as the server stores its login: the authentication plugin and its stored string.
struct StoredAccount {
    QString user;
    QString host;
    QString plugin;
    QString authentication;
};

// The accounts the password change touches or removes: every root, client and anonymous account.
QString StoredAccountsQuery();
QString AccountName(const QString &user, const QString &host);
QString ChangePasswordStatement(const StoredAccount &account, const QString &password);
// Gives the account back the stored login it had (an empty plugin is the native password plugin).
QString RestoreLoginStatement(const StoredAccount &account);
QString DropAccountStatement(const StoredAccount &account);

QString CreateDatabaseStatement(const QString &name);
QString UseDatabaseStatement(const QString &name);

// Reads the accounts of StoredAccountsQuery.
QList<StoredAccount> ReadStoredAccounts(DbQuery &query);

// Gives the accounts the new password and writes dbconfig.ini with its envelope, both or neither: the
// new file is written completely beside the old one before the first statement, and takes the old
// one's place once every statement has been accepted. When a statement is refused or the file cannot
// take its place, the accounts get back the logins they had and the old file stays; should even that
// fail, the new file is kept, since it holds the password the server has by then. Anonymous accounts
// are removed afterwards. The file is readable by its owner only.
void ChangePasswordsAndWriteDbConfig(DbQuery &query, const QString &installDir, const QString &newPassword);

// Creates the database with utf8mb4 when it is missing and makes it the query connection's database.
void CreateDatabase(DbQuery &query, const QString &name);

// Loads the table script into the database with the installation's command-line client. The password
// travels in a private option file, never in the argument list.
void LoadTableScript(const QString &installDir, const SetupTemplate &settings, const QString &password);

// How the server answered one attempt to open the set-up connection.
enum class ServerAnswer { Connected, PasswordRefused, NoAnswer };
ServerAnswer OpenConnection(const QString &connectionName);
