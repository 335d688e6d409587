/*
 * Joins the version and build number with a dot; a missing one becomes 0.0.0 or 0.
 */
#include "foundation/core/version.h"

#ifndef DARVAK_VERSION
#define DARVAK_VERSION "0.0.0"
#endif
#ifndef DARVAK_BUILD_NUMBER
#define DARVAK_BUILD_NUMBER "0"
#endif

QString VersionText()
{
    return QStringLiteral(DARVAK_VERSION) + QLatin1Char('.') + QStringLiteral(DARVAK_BUILD_NUMBER);
}
