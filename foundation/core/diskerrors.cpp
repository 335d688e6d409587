/*
 * Turns a system error number, or the words of a tool, of Qt or of the server that carry one, into
 * a Persian reason that a message can show. ErrorNumberInText finds the number in three tries: an
 * "errno"/"Errcode" pattern, then the system's own strerror words, then "Disk full".
 * DiskErrorReasonInText chains the two.
 */
#include "foundation/core/diskerrors.h"

#include <cerrno>
#include <cstring>

#include <QRegularExpression>

namespace
{

// These are the numbers whose strerror words are searched for, tried in this order, where the
// first whose words appear wins. They are exactly the numbers DiskErrorReason has a reason for.
const int KnownNumbers[] = {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EIO, EFBIG};

} // namespace

QString DiskErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("دیسک پر است و جای خالی ندارد؛ چند فایل کهنه (مثلا پشتیبان‌های قدیمی) را پاک یا به "
                              "جای "
                              "دیگری منتقل کنید و دوباره امتحان کنید.");
    case EDQUOT:
        return QStringLiteral("سهمیه فضای دیسک این کاربر پر شده است؛ چند فایل را پاک کنید و دوباره امتحان کنید.");
    case EROFS:
        return QStringLiteral(
            "دیسک فقط خواندنی است و روی آن چیزی نوشته نمی‌شود.");
    case EACCES:
    case EPERM:
        return QStringLiteral("اجازه نوشتن در این پوشه وجود ندارد.");
    case EIO:
        return QStringLiteral(
            "دیسک هنگام نوشتن خطا داد (خطای سخت‌افزاری دیسک).");
    case EFBIG:
        return QStringLiteral("فایل از بزرگترین اندازه‌ای که این دیسک می‌پذیرد بزرگتر "
                              "شد.");
    default:
        break;
    }
    // An unknown number gives empty text, and so does 0, which ErrorNumberInText returns when it
    // finds nothing.
    return QString();
}

int ErrorNumberInText(const QString &text)
{
    // The server's tools write "errno 28" or "Errcode: 28"; the server "(Errcode: 28 "No space left…")".
    static const QRegularExpression number(QStringLiteral("\\b(?:errno|Errcode:?)\\s*:?\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The pattern comes first, so a number written out wins over words. Example: "(Errcode: 28 "No
    // space left…")" captures 28.
    const QRegularExpressionMatch match = number.match(text);
    if (match.hasMatch())
        return match.captured(1).toInt();
    // Otherwise the system's own words for a number (strerror, as Qt and the tools quote them).
    for (const int known : KnownNumbers) {
        if (text.contains(QString::fromLocal8Bit(std::strerror(known)), Qt::CaseInsensitive))
            return known;
    }
    // This is the last fallback, for text that names a full disk with neither a number nor the
    // system's words.
    if (text.contains(QLatin1String("Disk full"), Qt::CaseInsensitive))
        return ENOSPC;
    return 0;
}

QString DiskErrorReasonInText(const QString &text)
{
    return DiskErrorReason(ErrorNumberInText(text));
}
