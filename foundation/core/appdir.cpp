#include "foundation/core/appdir.h"

#include <QCoreApplication>

namespace {
QString &overriddenDir()
{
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
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

void SetAppDir(const QString &path)
{
    overriddenDir() = path.isEmpty() ? QString() : withTrailingSlash(path);
}
