/*
 * Sorts errors into report kinds. Typed errors go by their class first; plain text goes through
 * keyword tests in a fixed order: the exact envelope message, then connection words, then
 * number-conversion words, then file words. The first test that matches wins. All keyword matches
 * are case-insensitive substring tests, so a long driver message is classed by any phrase inside
 * it.
 */
#include "foundation/core/errorkind.h"

#include <QStringList>

#include "foundation/core/errors.h"

namespace
{

// An empty list gives false.
bool containsAny(const QString &text, const QStringList &parts)
{
    for (const QString &part : parts) {
        if (text.contains(part, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The client library's words for a connection that could not be made, was lost or timed out.
bool isConnectionText(const QString &message)
{
    return containsAny(message, {QStringLiteral("Lost connection"), QStringLiteral("has gone away"),
                                 QStringLiteral("Can't connect"), QStringLiteral("Unknown MySQL server host"),
                                 QStringLiteral("Unknown server host"), QStringLiteral("Connection refused"),
                                 QStringLiteral("Connection timed out"), QStringLiteral("Read timeout"),
                                 QStringLiteral("Write timeout")});
}

bool isNumberConversionText(const QString &message)
{
    return containsAny(message, {QStringLiteral("is not a valid integer value"),
                                 QStringLiteral("is not a valid floating point value"),
                                 QStringLiteral("is not a valid number")});
}

// "file" alone matches widely, but this test runs last, so a text that also holds connection or
// number words keeps that kind.
bool isFileText(const QString &message)
{
    return containsAny(message, {QStringLiteral("file"), QStringLiteral("فایل"), QStringLiteral("Cannot read"),
                                 QStringLiteral("Cannot write"), QStringLiteral("Cannot open"),
                                 QStringLiteral("Permission denied")});
}

} // namespace

ErrorKind ErrorKindOfMessage(const QString &message)
{
    // Trimmed and matched exactly, so InvalidDataError's message is recognised even when it
    // arrives only as text.
    if (message.trimmed() == QLatin1String("Invalid data"))
        return ErrorKind::Data;
    if (isConnectionText(message))
        return ErrorKind::DatabaseConnection;
    if (isNumberConversionText(message))
        return ErrorKind::NumberConversion;
    if (isFileText(message))
        return ErrorKind::File;
    return ErrorKind::Other;
}

ErrorKind ErrorKindOf(const std::exception &error)
{
    // DbError derives from AppError, so it is tested first; a DbError is only ever a database or a
    // connection error, never File or NumberConversion.
    if (const auto *dbError = dynamic_cast<const DbError *>(&error))
        return isConnectionText(dbError->message()) ? ErrorKind::DatabaseConnection : ErrorKind::Database;
    // InvalidDataError also derives from AppError and is tested before it.
    if (dynamic_cast<const InvalidDataError *>(&error))
        return ErrorKind::Data;
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return ErrorKindOfMessage(appError->message());
    // Other exceptions are judged by what(), decoded as local 8-bit text.
    return ErrorKindOfMessage(QString::fromLocal8Bit(error.what()));
}

// Other, and any value outside the listed kinds, falls through to the general line after the
// switch.
QString ErrorKindLine(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Data:
        return QStringLiteral("خطای داده: داده ها معتبر نیستند یا دستکاری شده اند.");
    case ErrorKind::DatabaseConnection:
        return QStringLiteral("خطای اتصال به پایگاه داده: ارتباط با سرور پایگاه داده برقرار نشد یا قطع شد.");
    case ErrorKind::Database:
        return QStringLiteral("خطای پایگاه داده: سرور پایگاه داده دستور را اجرا نکرد.");
    case ErrorKind::NumberConversion:
        return QStringLiteral("خطای تبدیل عدد: مقدار داده شده عدد صحیح معتبری نیست.");
    case ErrorKind::File:
        return QStringLiteral("خطای فایل: خواندن یا نوشتن فایل ممکن نشد.");
    case ErrorKind::Other:
        break;
    }
    return QStringLiteral("خطای پیش بینی نشده در برنامه رخ داد.");
}
