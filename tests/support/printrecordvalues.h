/*
 * Turns the records program's report variables, search criteria and status records into the text
 * QCOMPARE prints when two values differ. Each toString builds one name=value piece per field with
 * the field overloads and joins them with fields into a braced line. It hands back a qstrdup copy
 * that the test framework frees. Text fields are quoted and numbers are not; a list of codes
 * prints as numbers in brackets.
 */
#pragma once

// How QCOMPARE prints the records program's own values when they differ: every field with its name, so
// that a failure shows which one (found by argument-dependent lookup; the caller frees the text, as
// with QTest::toString). Header only.

#include <QString>
#include <QStringList>
#include <QTest>

#include "records_app/core/RecordKind.h"
#include "records_app/core/RecordPrinting.h"
#include "records_app/core/StatusRecords.h"
#include "tests/support/printcorevalues.h"

namespace PrintValues
{
// `name`="value" pairs joined, the whole in braces.
inline char *fields(const QStringList &pairs)
{
    // UTF-8 keeps non-Latin field text readable; the pieces {a="x"} and {n=3} come out as {a="x",
    // n=3}.
    return qstrdup(("{" + pairs.join(QStringLiteral(", ")) + "}").toUtf8().constData());
}

inline QString field(const char *name, const QString &value)
{
    // Quoting keeps an empty value visible as name="" instead of a bare name=.
    return QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
}

inline QString field(const char *name, qint64 value)
{
    // Numbers stay unquoted, as day=5, so they read apart from text fields.
    return QLatin1String(name) + QLatin1Char('=') + QString::number(value);
}

inline QString codes(const QList<qint64> &values)
{
    // The values {3, 17} print as [3 17]; an empty list prints as [].
    QStringList texts;
    for (const qint64 value : values)
        texts << QString::number(value);
    return QLatin1Char('[') + texts.join(QLatin1Char(' ')) + QLatin1Char(']');
}
} // namespace PrintValues

inline char *toString(const ReportVariable &variable)
{
    // Each CRLF pair prints as the four characters \r\n, so a multi-line value stays on one line
    // of the failure message; the replace works on a copy and leaves the variable as it is.
    return PrintValues::fields(
        {PrintValues::field("name", variable.name),
         PrintValues::field("value",
                            QString(variable.value).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")))});
}

inline char *toString(const SearchCriteria &criteria)
{
    using PrintValues::field;
    // The using-declaration lets each call pick the QString or qint64 overload by the member's
    // type.
    return PrintValues::fields({field("id", criteria.id), field("name", criteria.name),
                                field("phoneNumber", criteria.phoneNumber), field("plaque", criteria.plaque),
                                field("chassis", criteria.chassis), field("day", criteria.day),
                                field("rangeStart", criteria.rangeStart), field("rangeEnd", criteria.rangeEnd)});
}

inline char *toString(const StatusRecord &record)
{
    using PrintValues::field;
    // The status codes are a list, so they go through codes rather than a field overload.
    return PrintValues::fields({field("date", record.date), field("name", record.name),
                                field("phoneNumber", record.phoneNumber), field("colourInfo", record.colourInfo),
                                field("plaque", record.plaque), field("chassis", record.chassis),
                                QStringLiteral("statusCodes=") + PrintValues::codes(record.statusCodes),
                                field("carFunction", record.carFunction), field("description", record.description)});
}
