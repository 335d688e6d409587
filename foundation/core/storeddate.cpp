#include "foundation/core/storeddate.h"

#include <cmath>
#include <optional>

#include "foundation/core/clock.h"

namespace
{
constexpr qint64 MsecsPerDay = SecondsPerDay * 1000;

const QDate &dateTimeValueZeroDay()
{
    static const QDate day(1899, 12, 30);
    return day;
}

// The supported moments as date-time values: 0001-01-01 00:00 (inclusive) to 10000-01-01 00:00
// (exclusive), and the same in stored seconds.
constexpr qint64 FirstSupportedDay = -693593;
constexpr qint64 EndOfSupportedDays = 2958466;
constexpr qint64 UnixEpochDay = 25569;
constexpr qint64 FirstSupportedStored = (FirstSupportedDay - UnixEpochDay) * SecondsPerDay;
constexpr qint64 EndOfSupportedStored = (EndOfSupportedDays - UnixEpochDay) * SecondsPerDay;

bool isSupportedDay(const QDate &day)
{
    if (!day.isValid())
        return false;
    const qint64 days = dateTimeValueZeroDay().daysTo(day);
    return days >= FirstSupportedDay && days < EndOfSupportedDays;
}

bool isSupportedStored(qint64 s)
{
    return s >= FirstSupportedStored && s < EndOfSupportedStored;
}

// Rounds to the nearest whole number with ties to even, independent of the floating-point
// rounding mode in force.
double roundHalfToEven(double x)
{
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// The date-time value as whole milliseconds, so that the day and the time of day are cut apart
// without a 23:59:59.9999 creeping in from the binary fraction. Nothing outside the supported moments
// (which also keeps the rounding and the arithmetic below far from the limits of 64 bits).
std::optional<qint64> wholeMsecs(double dt)
{
    if (!(dt >= double(FirstSupportedDay) && dt < double(EndOfSupportedDays)))
        return std::nullopt; // NaN fails both comparisons
    const qint64 msecs = std::llround(dt * static_cast<double>(MsecsPerDay));
    if (msecs < FirstSupportedDay * MsecsPerDay || msecs >= EndOfSupportedDays * MsecsPerDay)
        return std::nullopt;
    return msecs;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

qint64 DateTimeToStored(double dt)
{
    const double seconds = roundHalfToEven((dt - UnixEpochDateTimeValue) * static_cast<double>(SecondsPerDay));
    // Beyond ±2^63 the cast would be undefined; such values are no dates at all.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.2e18)
        return 0;
    return static_cast<qint64>(seconds);
}

double StoredToDateTime(qint64 s)
{
    return static_cast<double>(s) / static_cast<double>(SecondsPerDay) + UnixEpochDateTimeValue;
}

qint64 NowStored()
{
    return DateTimeToStored(DateTimeValue(CurrentDateTime()));
}

double DateTimeValue(const QDate &day, const QTime &time)
{
    if (!day.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    const double days = static_cast<double>(dateTimeValueZeroDay().daysTo(day));
    const int msecs = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    return days + static_cast<double>(msecs) / static_cast<double>(MsecsPerDay);
}

double DateTimeValue(const QDateTime &moment)
{
    return DateTimeValue(moment.date(), moment.time());
}

QDate DateOfDateTimeValue(double dt)
{
    const std::optional<qint64> msecs = wholeMsecs(dt);
    if (!msecs)
        return QDate();
    return dateTimeValueZeroDay().addDays(floorDiv(*msecs, MsecsPerDay));
}

QTime TimeOfDateTimeValue(double dt)
{
    const std::optional<qint64> msecs = wholeMsecs(dt);
    if (!msecs)
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(*msecs - floorDiv(*msecs, MsecsPerDay) * MsecsPerDay));
}

QDateTime DateTimeValueToQDateTime(double dt)
{
    const QDate day = DateOfDateTimeValue(dt);
    if (!day.isValid())
        return QDateTime();
    return QDateTime(day, TimeOfDateTimeValue(dt));
}

qint64 DayToStored(const QDate &day)
{
    if (!isSupportedDay(day))
        return InvalidStored;
    return (dateTimeValueZeroDay().daysTo(day) - UnixEpochDay) * SecondsPerDay;
}

qint64 DayWithCurrentTimeToStored(const QDate &day)
{
    const qint64 stored = DayToStored(day);
    if (stored == InvalidStored)
        return InvalidStored;
    const QTime now = CurrentDateTime().time();
    return stored + 3600 * now.hour() + 60 * now.minute() + now.second();
}

// Whole seconds convert exactly in integers; the route through the double would round.
QDate StoredToDay(qint64 s)
{
    if (!isSupportedStored(s))
        return QDate();
    return QDate(1970, 1, 1).addDays(floorDiv(s, SecondsPerDay));
}

QDateTime StoredToQDateTime(qint64 s)
{
    if (!isSupportedStored(s))
        return QDateTime();
    const qint64 secondOfDay = s - floorDiv(s, SecondsPerDay) * SecondsPerDay;
    return QDateTime(StoredToDay(s), QTime::fromMSecsSinceStartOfDay(static_cast<int>(secondOfDay * 1000)));
}
