/*
 * Writes the login into a temporary MariaDB option file and runs the installation's client on one
 * statement with it, from the install directory. The answer carries the exit status and the
 * client's output.
 */
#include "admin_tool/core/ServerClient.h"

#include "foundation/core/console.h"
#include "setup/core/ServerControl.h"

ClientAnswer RunClientStatement(const QString &installDir, const ServerLogin &login, const QString &statement)
{
    // The option file exists while this function runs, so the client reads it during its run.
    const MariaDbOptionFile options(login.user, login.password, login.host, login.port, login.caFile);
    if (!options.isValid())
        return {false, QStringLiteral("فایل موقت ورود به پایگاه داده نوشته نشد.")};
    const ConsoleResult result =
        RunConsoleCommand(installDir + ServerFiles::Client,
                          {options.argument(), QStringLiteral("--protocol=TCP"), QStringLiteral("--connect-timeout=30"),
                           ClientWithoutStatementEcho, QStringLiteral("--batch"), QStringLiteral("--skip-column-names"),
                           QStringLiteral("--execute=") + statement},
                          installDir);
    // A client that never started has no output of its own, so a Persian line naming the program
    // is returned in its place.
    if (!result.started)
        return {false, QStringLiteral("برنامه \"%1\" اجرا نشد.").arg(ServerFiles::Client)};
    return {result.succeeded(), result.output};
}
