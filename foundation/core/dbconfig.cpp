/*
 * Loads the database connection settings from dbconfig.ini in the program folder into global
 * strings, deciphering the password envelope with the configuration passphrase. ReadDbConfigKeys
 * is the single parser of the Config section. ReadDbConfig fills the globals from it, with
 * defaults for absent keys. DeriveDbConfigKeyAhead runs the same decryption earlier on a worker
 * thread, and ClearDbConfig empties the globals.
 */
#include "foundation/core/dbconfig.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/inifile.h"

QString DbHost;
QString DbPort;
QString DbUser;
QString DbPassword;
QString DbName;
QString DbCodepage;
QString DbCaFile;

DbConfigKeys ReadDbConfigKeys(const QString &path)
{
    const IniFile ini = IniFile::load(path);
    const QString section = QStringLiteral("Config");
    return {ini.value(section, QStringLiteral("host")),     ini.value(section, QStringLiteral("port")),
            ini.value(section, QStringLiteral("username")), ini.value(section, QStringLiteral("password")),
            ini.value(section, QStringLiteral("dbname")),   ini.value(section, QStringLiteral("codepage")),
            ini.value(section, QStringLiteral("ca"))};
}

bool DatabaseWithoutDbConfig()
{
    // Both must hold: no dbconfig.ini, and the data folder lists at least one entry, counting
    // hidden and system ones; a missing data folder lists nothing and gives false.
    return !QFileInfo::exists(AppDir() + QStringLiteral("dbconfig.ini")) &&
           !QDir(AppDir() + QStringLiteral("mysql/data"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

bool ReadDbConfig()
{
    const QString path = AppDir() + QStringLiteral("dbconfig.ini");
    if (!QFileInfo::exists(path))
        return false;

    // Each setting is stored in turn, so a bad envelope leaves the earlier ones set.
    const DbConfigKeys keys = ReadDbConfigKeys(path);
    DbHost = keys.host.value_or(QStringLiteral("*localhost"));
    DbPort = keys.port.value_or(QStringLiteral("3306"));
    DbUser = keys.user.value_or(QStringLiteral("*root"));
    const QString envelope = keys.password.value_or(QStringLiteral("*"));
    // An empty password key means no password and skips decryption; an absent key takes the
    // default, which goes through DecryptConfigPassword like any envelope.
    DbPassword = envelope.isEmpty() ? QString() : DecryptConfigPassword(envelope, ConfigPassphrase());
    DbName = keys.name.value_or(QStringLiteral("*"));
    DbCodepage = keys.codepage.value_or(QStringLiteral("*"));
    const QString ca = keys.ca.value_or(QString());
    // A relative CA path is taken from the program folder, so "certs/ca.pem" becomes AppDir() +
    // "certs/ca.pem"; an absolute path or an empty value stays as written.
    DbCaFile = ca.isEmpty() || QFileInfo(ca).isAbsolute() ? ca : AppDir() + ca;
    return true;
}

std::future<void> DeriveDbConfigKeyAhead()
{
    const QString path = AppDir() + QStringLiteral("dbconfig.ini");
    QString passphrase;
    // The passphrase is read on the calling thread, and a key file that cannot be read gives an
    // invalid future here instead of an exception.
    try {
        passphrase = ConfigPassphrase();
    } catch (const AppError &) {
        return {};
    }
    return std::async(std::launch::async, [path, passphrase] {
        try {
            const std::optional<QString> envelope = ReadDbConfigKeys(path).password;
            if (envelope && !envelope->isEmpty()) {
                [[maybe_unused]] const QString password = DecryptConfigPassword(*envelope, passphrase);
            }
        } catch (const AppError &) {
            // Said by ReadDbConfig, on the program's own thread.
        }
    });
}

void ClearDbConfig()
{
    for (QString *setting : {&DbHost, &DbPort, &DbUser, &DbPassword, &DbName, &DbCodepage, &DbCaFile})
        setting->clear();
}
