/*
 * Reads and writes single keys of app.ini in whatever folder AppDir() names at the moment of each
 * call, so a later SetAppDir changes which file is used.
 */
#include "foundation/core/appoptions.h"

#include "foundation/core/appdir.h"
#include "foundation/core/inifile.h"

namespace
{
QString appIniPath()
{
    return AppDir() + QStringLiteral("app.ini");
}
} // namespace

QString ReadAppOption(const QString &section, const QString &key)
{
    return IniFile::load(appIniPath()).value(section, key, QString());
}

bool WriteAppOption(const QString &section, const QString &key, const QString &value)
{
    return WriteIniValue(appIniPath(), section, key, value);
}
