#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// The Solar Hijri (official Iranian) calendar, computed here: leap years follow the break-year model
// of the 33-year cycles, anchored at 1 Farvardin 1300 = 1921-03-21. Years 1 to 3177 are supported;
// outside them conversions give an invalid result. A QDate is a day independent of any calendar, so
// days are handed around as QDate and converted to Solar Hijri parts where they are shown or counted.
//
// Qt's own Jalali QCalendar agrees with this calendar for 1300–1435 only; it may be used for display
// in widgets, never for arithmetic.

constexpr int FirstShamsiYear = 1;
constexpr int LastShamsiYear = 3177;

struct ShamsiYmd {
    int year = 0;
    int month = 0;
    int day = 0;

    bool isValid() const { return year != 0; }
    friend bool operator==(const ShamsiYmd &, const ShamsiYmd &) = default;
};

// Whether month 12 of `year` has 30 days (defined for the model's years −61 … 3177, otherwise false).
bool IsShamsiLeapYear(int year);

// 31 in months 1–6, 30 in months 7–11, 29 or (leap year) 30 in month 12; 0 for a month outside 1–12.
int ShamsiMonthDays(int year, int month);

// Whether (year, month, day) names a day of the supported years.
bool IsValidShamsiDate(int year, int month, int day);

// The day of a Solar Hijri date; an invalid QDate when the parts name no supported day.
QDate ShamsiToDate(int year, int month, int day);
QDate ShamsiToDate(const ShamsiYmd &parts);

// The Solar Hijri parts of a day; invalid parts (all 0) for an invalid day or one outside the
// supported years.
ShamsiYmd DateToShamsi(const QDate &date);

// Gregorian year, month, day in; Solar Hijri year, month, day out. Returns false, and sets the three
// results to 0, when the Gregorian date is not a supported day.
bool ShamsiDate(quint16 gy, quint16 gm, quint16 gd, quint16 *sy, quint16 *sm, quint16 *sd);

// Adds `months` Solar Hijri months (negative goes back). The day is kept, or cut to the length of the
// target month: 1403/06/31 + 1 → 1403/07/30, 1402/11/30 + 1 → 1402/12/29. The 30th of month 12 of a
// leap year plus one month is the 30th of month 1 of the next year. An invalid QDate when the result
// leaves the supported years.
QDate AddShamsiMonths(const QDate &date, int months);

// Bounds of the week (Saturday to Friday), the Solar Hijri month and the Solar Hijri year that hold
// `date`.
QDate StartOfShamsiWeek(const QDate &date);
QDate EndOfShamsiWeek(const QDate &date);
QDate StartOfShamsiMonth(const QDate &date);
QDate EndOfShamsiMonth(const QDate &date);
QDate StartOfShamsiYear(const QDate &date);
QDate EndOfShamsiYear(const QDate &date);

// "فروردین" … "اسفند" for 1–12, empty otherwise.
QString ShamsiMonthName(int month);

// "شنبه" … "جمعه": the weekday of `date`, the week starting on Saturday.
QString ShamsiWeekdayName(const QDate &date);

// The text with its ASCII digits 0–9 replaced by the Persian digits ۰–۹.
QString ToPersianDigits(const QString &text);

// The Solar Hijri text of the date-time value `dt` (days since 1899-12-30), in Persian digits. A dt
// of exactly 0 stands for the present moment (from the clock). The options:
//  - b = 0: year, month and day with two-digit month and day joined by `separator`
//           ("۱۴۰۳ - ۰۵ - ۱۰" with " - ");
//  - b ≠ 0: the long form "weekday day month-name year" ("چهارشنبه ۱۰ مرداد ۱۴۰۳"), no separator;
//  - c ≠ 0: followed by two blanks and the time of day as two-digit hours:minutes ("  ۱۴:۰۵");
//  - a changes nothing in the text.
// Empty when the moment lies outside the supported years.
QString ShamsiDateString(double dt, int a, int b, int c, const QString &separator);

// ShamsiDateString(StoredToDateTime(s), 1, 0, flag, " - "): the stored date's day, and with a
// non-zero flag its time of day as well.
QString StoredToShamsiText(int flag, qint64 s);
