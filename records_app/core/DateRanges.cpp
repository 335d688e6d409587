/*
 * Builds the DateRange of the Solar Hijri week, month or year that holds a given day. It takes the
 * period's first and last days from the calendar helpers and stretches them to whole local days.
 */
#include "records_app/core/DateRanges.h"

#include <QTime>

#include "foundation/core/shamsi.h"

namespace
{
DateRange WholeDays(const QDate &first, const QDate &last)
{
    // An invalid bound gives the unchosen range, whose start is invalid.
    if (!first.isValid() || !last.isValid())
        return {};
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59, 999))};
}
} // namespace

DateRange ShamsiPeriodRange(ShamsiPeriod period, const QDate &today)
{
    switch (period) {
    case ShamsiPeriod::Week:
        return WholeDays(StartOfShamsiWeek(today), EndOfShamsiWeek(today));
    case ShamsiPeriod::Month:
        return WholeDays(StartOfShamsiMonth(today), EndOfShamsiMonth(today));
    case ShamsiPeriod::Year:
        return WholeDays(StartOfShamsiYear(today), EndOfShamsiYear(today));
    }
    return {};
}
