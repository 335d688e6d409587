/*
 * Resolves the folder that every relative file is addressed from: a folder given to SetAppDir
 * wins, otherwise the executable's folder, always ending in "/".
 */
#include "foundation/core/appdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace
{
QString &overriddenDir()
{
    // Empty means no override; SetAppDir stores the path already slash-terminated, so AppDir
    // returns it unchanged.
    static QString dir;
    return dir;
}

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString AppDir()
{
    if (!overriddenDir().isEmpty())
        return overriddenDir();
    // Before the application object exists (the start reads ahead), the system names the executable.
    if (!QCoreApplication::instance())
        return withTrailingSlash(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath());
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

void SetAppDir(const QString &path)
{
    overriddenDir() = path.isEmpty() ? QString() : withTrailingSlash(path);
}
