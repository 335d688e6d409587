/*
 * Tells a full disk or quota from other write failures by one case-insensitive pattern over the
 * system's text, and gives the fixed sentence only for that case.
 */
#include "foundation/core/writefailure.h"

#include <QRegularExpression>

QString DiskFullText()
{
    return QStringLiteral("دیسک پر است و جایی برای نوشتن فایل نمانده است.");
}

bool IsDiskFull(const QString &systemText)
{
    // errno 28 is ENOSPC, 122 EDQUOT; the server's tools say "errno 28", "Errcode: 28" or "error 28".
    static const QRegularExpression pattern(
        QStringLiteral("(errno|errcode|error)\\s*:?\\s*(28|122)\\b|no space left on device|disk quota exceeded|"
                       "\\benospc\\b|\\bdisk (is )?full\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // A match anywhere in the text is enough: "Got errno 28 on write" matches, while "errno 280"
    // fails the word boundary after the number.
    return pattern.match(systemText).hasMatch();
}

QString WriteFailureReason(const QString &systemText)
{
    return IsDiskFull(systemText) ? DiskFullText() : QString();
}
