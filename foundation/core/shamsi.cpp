/*
 * Converts between QDate and Solar Hijri parts with one table: nowruzDays holds the Julian day of
 * each 1 Farvardin, built once from the anchor by adding or subtracting year lengths from
 * IsShamsiLeapYear. ShamsiToDate adds the day offset within the year to its entry, and
 * DateToShamsi searches the table for the year. The month, week and year bounds, AddShamsiMonths
 * and the text functions go through these two conversions. Invalid or out-of-range input yields
 * invalid parts or an invalid QDate rather than an error.
 */
#include "foundation/core/shamsi.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include <QTime>

#include "foundation/core/clock.h"
#include "foundation/core/storeddate.h"

namespace
{
// Years where the 33-year leap pattern starts again; each interval [b, b′) follows one pattern.
constexpr std::array<int, 20> BreakYears = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                            1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

constexpr int AnchorYear = 1300;
constexpr int DaysInFirstSixMonths = 6 * 31;

int floorMod(int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

int yearLength(int year)
{
    return IsShamsiLeapYear(year) ? 366 : 365;
}

// Julian day of 1 Farvardin of every supported year, and of the year after the last one, so that
// the table also holds where the last year ends.
const std::vector<qint64> &nowruzDays()
{
    static const std::vector<qint64> days = [] {
        // There are 3178 entries, one per year from 1 to 3177 and one for 3178, with index year −
        // 1. Filling starts at the anchor and runs forward, then backward, because each entry is
        // derived from its neighbour.
        std::vector<qint64> table(LastShamsiYear - FirstShamsiYear + 2);
        const auto index = [](int year) { return static_cast<size_t>(year - FirstShamsiYear); };
        table[index(AnchorYear)] = QDate(1921, 3, 21).toJulianDay();
        for (int year = AnchorYear; year <= LastShamsiYear; ++year)
            table[index(year + 1)] = table[index(year)] + yearLength(year);
        for (int year = AnchorYear - 1; year >= FirstShamsiYear; --year)
            table[index(year)] = table[index(year + 1)] - yearLength(year);
        return table;
    }();
    return days;
}

qint64 nowruzDay(int year)
{
    return nowruzDays()[static_cast<size_t>(year - FirstShamsiYear)];
}

bool isSupportedYear64(qint64 year)
{
    return year >= FirstShamsiYear && year <= LastShamsiYear;
}

bool isSupportedYear(int year)
{
    return isSupportedYear64(year);
}

int dayOfYearBeforeMonth(int month)
{
    // Months 1–7 are preceded by 31-day months only, later ones by six of 31 and the rest of 30.
    // Month 7 starts at day 186, month 8 at 216, both counted from 0.
    return month <= 7 ? (month - 1) * 31 : DaysInFirstSixMonths + (month - 7) * 30;
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString numericText(const ShamsiYmd &parts, const QString &separator)
{
    return QString::number(parts.year) + separator + twoDigits(parts.month) + separator + twoDigits(parts.day);
}

QString longText(const QDate &date, const ShamsiYmd &parts)
{
    return ShamsiWeekdayName(date) + QLatin1Char(' ') + QString::number(parts.day) + QLatin1Char(' ') +
           ShamsiMonthName(parts.month) + QLatin1Char(' ') + QString::number(parts.year);
}
} // namespace

bool IsShamsiLeapYear(int year)
{
    if (year < BreakYears.front() || year >= BreakYears.back())
        return false;
    // The interval holding the year is the last break year that is not above it. For 1403 that is
    // [1210, 1635): length 425, n 193, r 193 mod 33 = 28, so the year is a leap year.
    const auto next = std::upper_bound(BreakYears.begin(), BreakYears.end(), year);
    const int start = *std::prev(next);
    const int length = *next - start;
    int n = year - start;
    // The last five years of an interval continue the pattern of the next full cycle.
    if (length - n < 6)
        n = n - length + 33 * ((length + 4) / 33);
    const int r = floorMod(n, 33);
    return r % 4 == 0 && r != 32;
}

int ShamsiMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return IsShamsiLeapYear(year) ? 30 : 29;
}

bool IsValidShamsiDate(int year, int month, int day)
{
    return isSupportedYear(year) && day >= 1 && day <= ShamsiMonthDays(year, month);
}

QDate ShamsiToDate(int year, int month, int day)
{
    if (!IsValidShamsiDate(year, month, day))
        return QDate();
    // The offset is counted from 0 within the year, so 1 Farvardin maps to the table entry itself.
    return QDate::fromJulianDay(nowruzDay(year) + dayOfYearBeforeMonth(month) + day - 1);
}

QDate ShamsiToDate(const ShamsiYmd &parts)
{
    return ShamsiToDate(parts.year, parts.month, parts.day);
}

ShamsiYmd DateToShamsi(const QDate &date)
{
    if (!date.isValid())
        return {};
    const qint64 julianDay = date.toJulianDay();
    const std::vector<qint64> &table = nowruzDays();
    // The table ends one entry past the last supported year, so any day before the first entry or
    // on or after the last falls outside the calendar.
    if (julianDay < table.front() || julianDay >= table.back())
        return {};
    // The first 1 Farvardin later than the day closes the year that holds the day; the entry
    // before it opens that year.
    const auto next = std::upper_bound(table.begin(), table.end(), julianDay);
    const int year = FirstShamsiYear + static_cast<int>(std::distance(table.begin(), next) - 1);
    const int dayOfYear = static_cast<int>(julianDay - *std::prev(next));
    if (dayOfYear < DaysInFirstSixMonths)
        return {year, dayOfYear / 31 + 1, dayOfYear % 31 + 1};
    const int rest = dayOfYear - DaysInFirstSixMonths;
    return {year, rest / 30 + 7, rest % 30 + 1};
}

bool ShamsiDate(quint16 gy, quint16 gm, quint16 gd, quint16 *sy, quint16 *sm, quint16 *sd)
{
    // The three pointers are written even for an invalid date, where they receive 0, so they must
    // not be null.
    const ShamsiYmd parts = DateToShamsi(QDate(gy, gm, gd));
    *sy = static_cast<quint16>(parts.year);
    *sm = static_cast<quint16>(parts.month);
    *sd = static_cast<quint16>(parts.day);
    return parts.isValid();
}

QDate AddShamsiMonths(const QDate &date, int months)
{
    const ShamsiYmd parts = DateToShamsi(date);
    if (!parts.isValid())
        return QDate();
    // In 64 bits: any int count of months is added without overflow, and a target year outside the
    // calendar is refused before it is narrowed back to int.
    const qint64 monthIndex = qint64(parts.year) * 12 + (parts.month - 1) + months;
    // Floor division, so negative indices land in the year below. Index −1 gives remainder 11 and
    // year −1, which the range check then refuses. For 1403/06/31 + 1 the index is 16842, the year
    // 1403 and the month 7, and the day is cut to 30.
    const qint64 targetYear = (monthIndex - ((monthIndex % 12) + 12) % 12) / 12;
    if (!isSupportedYear64(targetYear))
        return QDate();
    const int year = static_cast<int>(targetYear);
    const int month = static_cast<int>(monthIndex - targetYear * 12) + 1;
    return ShamsiToDate(year, month, std::min(parts.day, ShamsiMonthDays(year, month)));
}

QDate StartOfShamsiWeek(const QDate &date)
{
    // dayOfWeek counts Monday as 1 … Sunday as 7; this makes Saturday 0 … Friday 6.
    return date.addDays(-((date.dayOfWeek() + 1) % 7));
}

QDate EndOfShamsiWeek(const QDate &date)
{
    return StartOfShamsiWeek(date).addDays(6);
}

QDate StartOfShamsiMonth(const QDate &date)
{
    const ShamsiYmd parts = DateToShamsi(date);
    // An unsupported date gives parts of 0, and ShamsiToDate(0, 0, 1) is then an invalid QDate.
    // The other bound functions fall back in the same way.
    return ShamsiToDate(parts.year, parts.month, 1);
}

QDate EndOfShamsiMonth(const QDate &date)
{
    const ShamsiYmd parts = DateToShamsi(date);
    return ShamsiToDate(parts.year, parts.month, ShamsiMonthDays(parts.year, parts.month));
}

QDate StartOfShamsiYear(const QDate &date)
{
    return ShamsiToDate(DateToShamsi(date).year, 1, 1);
}

QDate EndOfShamsiYear(const QDate &date)
{
    const int year = DateToShamsi(date).year;
    return ShamsiToDate(year, 12, ShamsiMonthDays(year, 12));
}

QString ShamsiMonthName(int month)
{
    static const std::array<QString, 12> names = {
        QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"), QStringLiteral("تیر"),
        QStringLiteral("مرداد"),   QStringLiteral("شهریور"),   QStringLiteral("مهر"),   QStringLiteral("آبان"),
        QStringLiteral("آذر"),     QStringLiteral("دی"),       QStringLiteral("بهمن"),  QStringLiteral("اسفند")};
    if (month < 1 || month > 12)
        return QString();
    return names[static_cast<size_t>(month - 1)];
}

QString ShamsiWeekdayName(const QDate &date)
{
    static const std::array<QString, 7> names = {
        QStringLiteral("شنبه"),     QStringLiteral("یکشنبه"),  QStringLiteral("دوشنبه"), QStringLiteral("سه\u200Cشنبه"),
        QStringLiteral("چهارشنبه"), QStringLiteral("پنجشنبه"), QStringLiteral("جمعه")};
    if (!date.isValid())
        return QString();
    // Uses the same Saturday-is-0 shift as StartOfShamsiWeek, so names[0] is Saturday.
    return names[static_cast<size_t>((date.dayOfWeek() + 1) % 7)];
}

QString ToPersianDigits(const QString &text)
{
    QString result = text;
    for (QChar &ch : result) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            ch = QChar(0x06F0 + (ch.unicode() - '0'));
    }
    return result;
}

QString ShamsiDateString(double dt, int a, int b, int c, const QString &separator)
{
    Q_UNUSED(a);
    // The clock is read only for dt 0: reading the local time costs a system call, and the lists call
    // this for every row they fetch.
    const QDateTime now = dt == 0.0 ? CurrentDateTime() : QDateTime();
    // For any other dt, date and time come from the value itself and now stays an invalid, unused
    // QDateTime.
    const QDate date = dt == 0.0 ? now.date() : DateOfDateTimeValue(dt);
    const QTime time = dt == 0.0 ? now.time() : TimeOfDateTimeValue(dt);
    const ShamsiYmd parts = DateToShamsi(date);
    if (!parts.isValid())
        return QString();
    QString text = b != 0 ? longText(date, parts) : numericText(parts, separator);
    if (c != 0)
        text += QStringLiteral("  ") + twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
    return ToPersianDigits(text);
}

QString StoredToShamsiText(int flag, qint64 s)
{
    // Passes b = 0, so the result is always the numeric form joined by " - ", with the time
    // appended when flag is non-zero.
    return ShamsiDateString(StoredToDateTime(s), 1, 0, flag, QStringLiteral(" - "));
}
