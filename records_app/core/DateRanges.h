#pragma once

#include <QDate>
#include <QDateTime>

// A range of moments chosen in the date-range window; not chosen while `start` is invalid.
struct DateRange {
    QDateTime start;
    QDateTime end;

    bool isChosen() const { return start.isValid(); }
};

// The ready ranges of the Solar Hijri calendar.
enum class ShamsiPeriod {
    Week,  // Saturday to Friday
    Month, // day 1 to the month's last day
    Year,  // 1 Farvardin to the last day of Esfand
};

// The period that holds `today`: its first day at 00:00:00.000 to its last day at 23:59:59.999 (local
// time). Not chosen when `today` lies outside the supported years.
[[nodiscard]] DateRange ShamsiPeriodRange(ShamsiPeriod period, const QDate &today);
