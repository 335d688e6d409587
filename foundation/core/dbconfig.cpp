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
    DbPassword = envelope.isEmpty() ? QString() : DecryptConfigPassword(envelope, ConfigPassphrase());
    DbName = keys.name.value_or(QStringLiteral("*"));
    DbCodepage = keys.codepage.value_or(QStringLiteral("*"));
    const QString ca = keys.ca.value_or(QString());
    DbCaFile = ca.isEmpty() || QFileInfo(ca).isAbsolute() ? ca : AppDir() + ca;
    return true;
}

void ClearDbConfig()
{
    for (QString *setting : {&DbHost, &DbPort, &DbUser, &DbPassword, &DbName, &DbCodepage, &DbCaFile})
        setting->clear();
}
