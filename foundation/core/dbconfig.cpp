#include "foundation/core/dbconfig.h"

#include <QFileInfo>

#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "foundation/core/inifile.h"

QString DbHost;
QString DbPort;
QString DbUser;
QString DbPassword;
QString DbName;
QString DbCodepage;

bool ReadDbConfig()
{
    const QString path = AppDir() + QStringLiteral("dbconfig.ini");
    if (!QFileInfo::exists(path))
        return false;

    // Each setting is stored right after it is read, so a bad envelope leaves the earlier ones set.
    const IniFile ini = IniFile::load(path);
    const QString section = QStringLiteral("Config");
    DbHost = ini.value(section, QStringLiteral("host"), QStringLiteral("*localhost"));
    DbPort = ini.value(section, QStringLiteral("port"), QStringLiteral("3306"));
    DbUser = ini.value(section, QStringLiteral("username"), QStringLiteral("*root"));
    const QString envelope = ini.value(section, QStringLiteral("password"), QStringLiteral("*"));
    DbPassword = envelope.isEmpty() ? QString() : DecryptConfigPassword(envelope, ConfigPassphrase());
    DbName = ini.value(section, QStringLiteral("dbname"), QStringLiteral("*"));
    DbCodepage = ini.value(section, QStringLiteral("codepage"), QStringLiteral("*"));
    return true;
}

void ClearDbConfig()
{
    for (QString *setting : {&DbHost, &DbPort, &DbUser, &DbPassword, &DbName, &DbCodepage})
        setting->clear();
}
