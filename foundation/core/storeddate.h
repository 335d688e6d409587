#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

#include <limits>

// Two forms of a moment, both on the local wall clock with no time-zone shift (every day has
// exactly 86400 seconds, so a change to or from summer time never moves a stored date):
//  - the stored form: signed whole seconds since 1970-01-01 00:00, as the database keeps dates;
//  - the date-time value: days since 1899-12-30 00:00 as a double, the time of day as the fraction
//    (counted upwards from the day's start for negative values too).
// QDate/QDateTime are converted at the edges through their date and time fields only, never through
// UTC offsets.
//
// Supported moments: 0001-01-01 00:00 up to the end of 9999-12-31. Outside them (and for a value that
// is not finite) the conversions to days and times give an invalid QDate, QTime or QDateTime, and a
// day that is invalid or outside them is stored as InvalidStored.

// The date-time value of 1970-01-01 00:00.
constexpr double UnixEpochDateTimeValue = 25569.0;
constexpr qint64 SecondsPerDay = 86400;

// The stored form of an invalid day; StoredToDay and StoredToQDateTime give an invalid result for it.
constexpr qint64 InvalidStored = std::numeric_limits<qint64>::min();

// (dt − 25569) × 86400 rounded to the nearest whole second, a tie going to the even number.
// A value that is not finite gives 0.
qint64 DateTimeToStored(double dt);

// s / 86400 + 25569.
double StoredToDateTime(qint64 s);

// The present moment (from the clock) in stored form.
qint64 NowStored();

// The date-time value of a day at a time of day (00:00 by default); NaN for an invalid day.
double DateTimeValue(const QDate &day, const QTime &time = QTime(0, 0));

// The date-time value of a moment's date and time fields, whatever its time spec.
double DateTimeValue(const QDateTime &moment);

// The day and the time of day (to the millisecond) of a date-time value; invalid outside the
// supported moments. Use these rather than a
// QDateTime where only the fields are needed: a local QDateTime cannot hold a time inside a
// summer-time gap.
QDate DateOfDateTimeValue(double dt);
QTime TimeOfDateTimeValue(double dt);

// A local QDateTime made of DateOfDateTimeValue and TimeOfDateTimeValue.
QDateTime DateTimeValueToQDateTime(double dt);

// The stored form of a day at 00:00; InvalidStored for an invalid or unsupported day.
qint64 DayToStored(const QDate &day);

// The stored form of a record's date: the chosen day at 00:00 plus the hours, minutes and seconds of
// the present time of day (from the clock); InvalidStored for an invalid or unsupported day.
qint64 DayWithCurrentTimeToStored(const QDate &day);

// The day, and the local date and time, of a stored date; invalid outside the supported moments.
QDate StoredToDay(qint64 s);
QDateTime StoredToQDateTime(qint64 s);
