#pragma once

// How QCOMPARE prints the foundation's own values when they differ (found by argument-dependent
// lookup; the caller frees the text, as with QTest::toString). Header only.

#include <QString>
#include <QTest>

#include "foundation/core/shamsi.h"

// "1403/05/10"
inline char *toString(const ShamsiYmd &date)
{
    return qstrdup(qPrintable(QStringLiteral("%1/%2/%3")
                                  .arg(date.year)
                                  .arg(date.month, 2, 10, QLatin1Char('0'))
                                  .arg(date.day, 2, 10, QLatin1Char('0'))));
}
