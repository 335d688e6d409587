#pragma once

#include <QString>
#include <QStringList>

// The private database server of an installation on Linux: the installation's tools under "mysql/bin/"
// (links to the system's MariaDB programs), its settings "mysql/my.ini", its data folder and its pid
// file. Where systemd runs and the program has the rights, the server runs as the service unit
// "darvak2db"; elsewhere it is started directly. Every path below is relative to the installation
// folder, which is passed with its trailing "/".
namespace ServerFiles
{
inline const QString Server = QStringLiteral("mysql/bin/mysqld");
inline const QString Client = QStringLiteral("mysql/bin/mysql");
inline const QString Initialiser = QStringLiteral("mysql/bin/mysql_install_db");
inline const QString Settings = QStringLiteral("mysql/my.ini");
inline const QString PidFile = QStringLiteral("mysql/mysqld.pid");
inline const QString DataFolder = QStringLiteral("mysql/data");
inline const QString ErrorLog = QStringLiteral("mysql/mysqld.err");
// The one folder the server may read and write files in for statements (secure_file_priv).
inline const QString FilesFolder = QStringLiteral("mysql/files");
} // namespace ServerFiles

// The operating-system account the server runs as when root runs it: Debian's unprivileged account of
// the database server.
inline const QString DedicatedServerAccount = QStringLiteral("mysql");

inline const QString ServiceName = QStringLiteral("darvak2db");

// True when the path holds a control character (a line break, a tab …).
bool HasControlCharacters(const QString &path);

// True when the installation's data folder already holds files.
bool DataFolderHasFiles(const QString &installDir);

// The account the installation's server runs as when this program starts it: empty for a program that
// does not run as root (the server runs as the same user); for root, the dedicated account when it
// exists and the data folder is its own (or not made yet), else "root" (a data folder that an earlier
// version made for root and Setup has not handed over yet).
QString ServerAccountFor(const QString &installDir);

// The options that every start of the installation's server or initialiser takes: the settings file
// first (so that no other option file is read), then "--user=" with ServerAccountFor when running as
// root, without which the server refuses to start.
QStringList ServerBaseArguments(const QString &installDir);

// Makes the installation ready for its server's account. When root installs and the dedicated account
// exists: every folder above mysql/ that the account cannot pass through gets the search right for
// others (only that: nothing can be listed or read through it), mysql/ belongs to the account's group
// with the sticky bit (the server writes its pid file and error log there but cannot remove or replace
// the programs and settings of root), and the data folder, the files folder and the error log are handed
// to the account. Always makes the files folder, readable by the server's account only. Returns an empty
// text, or a Persian line naming what could not be done.
QString PrepareServerAccess(const QString &installDir);

// Hands a folder made for the server (a socket folder) to the server's account; true when nothing
// needed doing or it was done.
bool HandToServerAccount(const QString &installDir, const QString &path);

// True where systemd runs and this program may install a unit (it runs as root).
bool ServiceManagerAvailable();

// The process id of the server started from this installation (by its pid file, checked against the
// process's own command line), or 0 when none runs.
qint64 RunningServerPid(const QString &installDir);

// Sends the installation's running server the stop signal and waits until it has ended (at most
// `timeoutMs`). True when no server of the installation runs afterwards.
bool StopInstallationServer(const QString &installDir, int timeoutMs = 60000);

// The five service operations through systemctl (only where ServiceManagerAvailable()); each returns
// whether it succeeded.
bool StopService();
bool RemoveService();
bool InstallService(const QString &installDir);
bool EnableService();
bool StartService();

// The text of the unit file for the installation's server; its first line names the installation
// folder. InstallService refuses a path with control characters.
QString ServiceUnitText(const QString &installDir);

// Creates the data folder with the initialiser when the installation has none (the administrator
// root without a password, no test database); an existing data folder is left as it is. Works for any
// installation path and never touches a data folder outside the installation. Returns an empty text
// when the data folder exists afterwards, else a Persian line with the end of the initialiser's output.
QString PrepareDataFolder(const QString &installDir);

// Starts the installation's server directly, detached in a session of its own so that it outlives
// the caller. True when the program could be started.
bool LaunchServer(const QString &installDir);
