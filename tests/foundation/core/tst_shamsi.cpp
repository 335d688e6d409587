// The Solar Hijri calendar: conversions against the table of every Nowruz from 1300 to 1500, month
// arithmetic, week/month/year bounds, the date texts, and where Qt's own Jalali calendar may be used.
#include <limits>

#include <QCalendar>
#include <QFile>
#include <QLocale>
#include <QTest>

#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/storeddate.h"
#include "tests/support/printcorevalues.h"

// Registers ShamsiYmd with Qt's metatype system so it can serve as a QTest data column type in
// addColumn<ShamsiYmd> and be read back with QFETCH.
Q_DECLARE_METATYPE(ShamsiYmd)

namespace
{
// Most texts rows use this separator; the numeric form puts it between year, month and day, as in
// "۱۴۰۳ - ۰۵ - ۱۰".
const QString DashSeparator = QStringLiteral(" - ");

// Formats the parts without zero padding, so {1403, 5, 10} gives "1403/5/10"; QTest::toString
// returns a heap copy that QTest frees after printing it.
char *describe(const ShamsiYmd &parts)
{
    return QTest::toString(QStringLiteral("%1/%2/%3").arg(parts.year).arg(parts.month).arg(parts.day));
}
} // namespace

namespace QTest
{
// Lets QCOMPARE on two ShamsiYmd values print both sides, through describe, when a comparison
// fails.
template <> inline char *toString(const ShamsiYmd &parts)
{
    return describe(parts);
}
} // namespace QTest

class ShamsiTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function and data row; texts() sets both a fixed clock and a default
    // locale, and they must not leak into later tests.
    void cleanup()
    {
        ResetClockForTests();
        QLocale::setDefault(QLocale::system());
    }

    // Each TSV line holds a year, the Gregorian date of its Nowruz in ISO form, and "1" for a leap
    // year; the first line holds the column names.
    void nowruzTable_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("nowruz");
        QTest::addColumn<bool>("leap");
        QFile file(QStringLiteral(DARVAK_TEST_DATA_DIR "/nowruz-1300-1500.tsv"));
        // A QVERIFY failure in a data function aborts the test, so a missing table file fails
        // loudly instead of yielding zero rows.
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        file.readLine(); // column names
        int rows = 0;
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().trimmed().split('\t');
            // Lines without exactly three tab-separated fields, such as a trailing empty line, are
            // skipped and not counted.
            if (fields.size() != 3)
                continue;
            const int year = fields[0].toInt();
            // Only the exact text "1" marks a leap year; a malformed date becomes an invalid
            // QDate, which nowruzTable rejects before any conversion.
            QTest::addRow("%d", year) << year << QDate::fromString(QString::fromLatin1(fields[1]), Qt::ISODate)
                                      << (fields[2] == "1");
            ++rows;
        }
        // 1300 through 1500 inclusive is 201 years, so a truncated or padded file fails here.
        QCOMPARE(rows, 201);
    }

    void nowruzTable()
    {
        QFETCH(int, year);
        QFETCH(QDate, nowruz);
        QFETCH(bool, leap);
        QVERIFY(nowruz.isValid());

        QCOMPARE(IsShamsiLeapYear(year), leap);
        // Esfand, month 12, has 30 days in a leap year and 29 otherwise.
        QCOMPARE(ShamsiMonthDays(year, 12), leap ? 30 : 29);

        QCOMPARE(ShamsiToDate(year, 1, 1), nowruz);
        QCOMPARE(DateToShamsi(nowruz), (ShamsiYmd{year, 1, 1}));

        // The eve of Nowruz is the last day of the previous year's Esfand, whose length depends on
        // that year's leap status, so row 1300 also exercises year 1299.
        const QDate eve = nowruz.addDays(-1);
        const int lastDay = ShamsiMonthDays(year - 1, 12);
        QCOMPARE(ShamsiToDate(year - 1, 12, lastDay), eve);
        QCOMPARE(DateToShamsi(eve), (ShamsiYmd{year - 1, 12, lastDay}));

        // ShamsiDate is the out-parameter form that takes Gregorian year, month and day; it must
        // agree with DateToShamsi on both sides of the year boundary.
        quint16 sy = 0, sm = 0, sd = 0;
        QVERIFY(ShamsiDate(nowruz.year(), nowruz.month(), nowruz.day(), &sy, &sm, &sd));
        QCOMPARE(sy, quint16(year));
        QCOMPARE(sm, quint16(1));
        QCOMPARE(sd, quint16(1));
        QVERIFY(ShamsiDate(eve.year(), eve.month(), eve.day(), &sy, &sm, &sd));
        QCOMPARE(sy, quint16(year - 1));
        QCOMPARE(sm, quint16(12));
        QCOMPARE(sd, quint16(lastDay));
    }

    void knownDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<ShamsiYmd>("parts");
        // Fixed rows independent of the TSV file; 1437 lies past the range compared with Qt's
        // Jalali calendar at the end of this class.
        QTest::newRow("Nowruz 1399") << QDate(2020, 3, 20) << ShamsiYmd{1399, 1, 1};
        QTest::newRow("Nowruz 1400") << QDate(2021, 3, 21) << ShamsiYmd{1400, 1, 1};
        QTest::newRow("Nowruz 1402") << QDate(2023, 3, 21) << ShamsiYmd{1402, 1, 1};
        QTest::newRow("Nowruz 1403") << QDate(2024, 3, 20) << ShamsiYmd{1403, 1, 1};
        QTest::newRow("Nowruz 1404") << QDate(2025, 3, 21) << ShamsiYmd{1404, 1, 1};
        QTest::newRow("Nowruz 1437") << QDate(2058, 3, 21) << ShamsiYmd{1437, 1, 1};
        QTest::newRow("1403/05/10") << QDate(2024, 7, 31) << ShamsiYmd{1403, 5, 10};
        QTest::newRow("last of month 6") << QDate(2024, 9, 21) << ShamsiYmd{1403, 6, 31};
        QTest::newRow("first of month 7") << QDate(2024, 9, 22) << ShamsiYmd{1403, 7, 1};
        // The Unix epoch; storedTexts expects the same Solar Hijri day for stored value 0.
        QTest::newRow("1970-01-01") << QDate(1970, 1, 1) << ShamsiYmd{1348, 10, 11};
        // Gregorian 622-03-22 is 1/1/1; outsideTheCalendar checks that 622-03-21 is rejected.
        QTest::newRow("first supported day") << QDate(622, 3, 22) << ShamsiYmd{1, 1, 1};
    }

    void knownDates()
    {
        QFETCH(QDate, date);
        QFETCH(ShamsiYmd, parts);
        QCOMPARE(DateToShamsi(date), parts);
        // Checks the reverse direction through the ShamsiToDate overload that takes a ShamsiYmd.
        QCOMPARE(ShamsiToDate(parts), date);
    }

    // Every day of the supported years, one after another: each Solar Hijri date is the day after the
    // previous one and converts back to its own day.
    void everyDayFollowsThePreviousOne()
    {
        // The walk starts at 1/1 of FirstShamsiYear and stops at the last day of Esfand in
        // LastShamsiYear.
        QDate day = ShamsiToDate(FirstShamsiYear, 1, 1);
        ShamsiYmd previous = DateToShamsi(day);
        QCOMPARE(previous, (ShamsiYmd{FirstShamsiYear, 1, 1}));
        const QDate end = ShamsiToDate(LastShamsiYear, 12, ShamsiMonthDays(LastShamsiYear, 12));
        while (day < end) {
            day = day.addDays(1);
            const ShamsiYmd parts = DateToShamsi(day);
            const bool lastOfMonth = previous.day == ShamsiMonthDays(previous.year, previous.month);
            // The expected successor is derived from the previous parts alone: 1403/6/30 gives
            // 1403/6/31, 1403/6/31 gives 1403/7/1, and 1403/12/30 gives 1404/1/1.
            const ShamsiYmd expected = !lastOfMonth ? ShamsiYmd{previous.year, previous.month, previous.day + 1}
                                       : previous.month < 12 ? ShamsiYmd{previous.year, previous.month + 1, 1}
                                                             : ShamsiYmd{previous.year + 1, 1, 1};
            // A single check with QFAIL instead of one QCOMPARE per day names the first Gregorian
            // day that breaks, in ISO form.
            if (parts != expected || ShamsiToDate(parts) != day)
                QFAIL(qPrintable(day.toString(Qt::ISODate)));
            previous = parts;
        }
    }

    void outsideTheCalendar()
    {
        // The day before 1/1/1.
        QVERIFY(!DateToShamsi(QDate(622, 3, 21)).isValid());
        // The day after the last supported day.
        QVERIFY(
            !DateToShamsi(ShamsiToDate(LastShamsiYear, 12, ShamsiMonthDays(LastShamsiYear, 12)).addDays(1)).isValid());
        QVERIFY(!DateToShamsi(QDate()).isValid());
        QVERIFY(!ShamsiToDate(1402, 12, 30).isValid()); // 1402 is a common year
        QVERIFY(ShamsiToDate(1403, 12, 30).isValid());
        // Mehr, month 7, has only 30 days.
        QVERIFY(!ShamsiToDate(1403, 7, 31).isValid());
        QVERIFY(!ShamsiToDate(1403, 13, 1).isValid());
        QVERIFY(!ShamsiToDate(1403, 1, 0).isValid());
        // Year numbering starts at 1.
        QVERIFY(!ShamsiToDate(0, 1, 1).isValid());
        QVERIFY(!ShamsiToDate(LastShamsiYear + 1, 1, 1).isValid());
        // An invalid month yields a length of 0 instead of an error.
        QCOMPARE(ShamsiMonthDays(1403, 0), 0);

        // The outputs start at 1 so that the zero sum below proves a failed call clears all three.
        quint16 sy = 1, sm = 1, sd = 1;
        // February 30 is no Gregorian date, so the call returns false.
        QVERIFY(!ShamsiDate(2024, 2, 30, &sy, &sm, &sd));
        QCOMPARE(sy + sm + sd, 0);
        QVERIFY(!ShamsiDate(0, 1, 1, &sy, &sm, &sd));
    }

    void addMonths_data()
    {
        QTest::addColumn<ShamsiYmd>("from");
        QTest::addColumn<int>("months");
        QTest::addColumn<ShamsiYmd>("to");
        // The day is clamped to the target month's length: 6/31 plus one month lands in Mehr,
        // which has 30 days, so 7/30.
        QTest::newRow("6/31 → 7/30") << ShamsiYmd{1403, 6, 31} << 1 << ShamsiYmd{1403, 7, 30};
        QTest::newRow("11/30 leap → 12/30") << ShamsiYmd{1403, 11, 30} << 1 << ShamsiYmd{1403, 12, 30};
        QTest::newRow("11/30 common → 12/29") << ShamsiYmd{1402, 11, 30} << 1 << ShamsiYmd{1402, 12, 29};
        QTest::newRow("12/30 leap → 1/30") << ShamsiYmd{1403, 12, 30} << 1 << ShamsiYmd{1404, 1, 30};
        QTest::newRow("12/30 leap 1399 → 1/30") << ShamsiYmd{1399, 12, 30} << 1 << ShamsiYmd{1400, 1, 30};
        QTest::newRow("12/29 common → 1/29") << ShamsiYmd{1402, 12, 29} << 1 << ShamsiYmd{1403, 1, 29};
        QTest::newRow("ordinary day") << ShamsiYmd{1403, 5, 10} << 1 << ShamsiYmd{1403, 6, 10};
        // Going back also clamps: 1404/1/31 minus one month reaches Esfand 1403, a leap year with
        // 30 days, so 1403/12/30.
        QTest::newRow("back into a leap Esfand") << ShamsiYmd{1404, 1, 31} << -1 << ShamsiYmd{1403, 12, 30};
        QTest::newRow("back into a common Esfand") << ShamsiYmd{1405, 1, 31} << -1 << ShamsiYmd{1404, 12, 29};
        // Twelve months from 1403/12/30 reach Esfand of the common year 1404, clamped to 29.
        QTest::newRow("a year on") << ShamsiYmd{1403, 12, 30} << 12 << ShamsiYmd{1404, 12, 29};
    }

    void addMonths()
    {
        QFETCH(ShamsiYmd, from);
        QFETCH(int, months);
        QFETCH(ShamsiYmd, to);
        // The arithmetic runs on Gregorian dates: the source parts are converted, shifted, and
        // converted back for comparison.
        QCOMPARE(DateToShamsi(AddShamsiMonths(ShamsiToDate(from), months)), to);
    }

    void addMonthsLeavingTheCalendarIsInvalid_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("months");
        // 1 Esfand of the last supported year, so even one month forward leaves the calendar.
        const QDate lastEsfand = ShamsiToDate(LastShamsiYear, 12, 1);
        const QDate today = ShamsiToDate(1403, 5, 10);
        QTest::newRow("past the last year") << lastEsfand << 1;
        QTest::newRow("before the first year") << ShamsiToDate(1, 1, 1) << -1;
        QTest::newRow("invalid day") << QDate() << 1;
        // Counts whose month number does not fit an int.
        QTest::newRow("largest count") << today << std::numeric_limits<int>::max();
        QTest::newRow("smallest count") << today << std::numeric_limits<int>::min();
        QTest::newRow("largest count from the last year") << lastEsfand << std::numeric_limits<int>::max();
    }

    void addMonthsLeavingTheCalendarIsInvalid()
    {
        QFETCH(QDate, from);
        QFETCH(int, months);
        QVERIFY(!AddShamsiMonths(from, months).isValid());
    }

    void bounds_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("weekStart");
        QTest::addColumn<QDate>("weekEnd");
        QTest::addColumn<ShamsiYmd>("monthEnd");
        QTest::addColumn<ShamsiYmd>("yearEnd");
        // Weeks run Saturday to Friday: Friday 2024-08-02 closes the week that began Saturday
        // 2024-07-27. Only month and year ends are listed; the starts are derived from them with
        // day 1 and month 1.
        QTest::newRow("Friday") << QDate(2024, 8, 2) << QDate(2024, 7, 27) << QDate(2024, 8, 2)
                                << ShamsiYmd{1403, 5, 31} << ShamsiYmd{1403, 12, 30};
        QTest::newRow("Saturday") << QDate(2024, 7, 27) << QDate(2024, 7, 27) << QDate(2024, 8, 2)
                                  << ShamsiYmd{1403, 5, 31} << ShamsiYmd{1403, 12, 30};
        // Nowruz 1403 is a Wednesday, so its week starts on 2024-03-16, still in year 1402: week
        // bounds cross year boundaries while month and year bounds stay in 1403.
        QTest::newRow("Nowruz 1403, a Wednesday") << QDate(2024, 3, 20) << QDate(2024, 3, 16) << QDate(2024, 3, 22)
                                                  << ShamsiYmd{1403, 1, 31} << ShamsiYmd{1403, 12, 30};
        QTest::newRow("Esfand of a leap year") << QDate(2025, 3, 10) << QDate(2025, 3, 8) << QDate(2025, 3, 14)
                                               << ShamsiYmd{1403, 12, 30} << ShamsiYmd{1403, 12, 30};
        QTest::newRow("Esfand of a common year") << QDate(2024, 3, 1) << QDate(2024, 2, 24) << QDate(2024, 3, 1)
                                                 << ShamsiYmd{1402, 12, 29} << ShamsiYmd{1402, 12, 29};
        QTest::newRow("Mehr") << QDate(2024, 10, 1) << QDate(2024, 9, 28) << QDate(2024, 10, 4)
                              << ShamsiYmd{1403, 7, 30} << ShamsiYmd{1403, 12, 30};
    }

    void bounds()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, weekStart);
        QFETCH(QDate, weekEnd);
        QFETCH(ShamsiYmd, monthEnd);
        QFETCH(ShamsiYmd, yearEnd);
        QCOMPARE(StartOfShamsiWeek(day), weekStart);
        // Checks that the expected data itself names a Saturday.
        QCOMPARE(weekStart.dayOfWeek(), int(Qt::Saturday));
        QCOMPARE(EndOfShamsiWeek(day), weekEnd);
        QCOMPARE(DateToShamsi(StartOfShamsiMonth(day)), (ShamsiYmd{monthEnd.year, monthEnd.month, 1}));
        QCOMPARE(DateToShamsi(EndOfShamsiMonth(day)), monthEnd);
        QCOMPARE(DateToShamsi(StartOfShamsiYear(day)), (ShamsiYmd{yearEnd.year, 1, 1}));
        QCOMPARE(DateToShamsi(EndOfShamsiYear(day)), yearEnd);
    }

    void weekdayNames()
    {
        // The names start at Saturday; Tuesday's name contains a zero-width non-joiner (U+200C),
        // which the comparison requires exactly.
        const QStringList names = {QStringLiteral("شنبه"),     QStringLiteral("یکشنبه"),
                                   QStringLiteral("دوشنبه"),   QStringLiteral("سه\u200Cشنبه"),
                                   QStringLiteral("چهارشنبه"), QStringLiteral("پنجشنبه"),
                                   QStringLiteral("جمعه")};
        // 2024-07-27 is a Saturday, so index i matches weekday names[i].
        const QDate saturday(2024, 7, 27);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(ShamsiWeekdayName(saturday.addDays(i)), names[i]);
        QCOMPARE(ShamsiMonthName(5), QStringLiteral("مرداد"));
        QCOMPARE(ShamsiMonthName(12), QStringLiteral("اسفند"));
        // A month number past 12 gives an empty name.
        QVERIFY(ShamsiMonthName(13).isEmpty());
    }

    void texts_data()
    {
        QTest::addColumn<double>("dt");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        // DateTimeValue turns a date and time into the double that ShamsiDateString takes. The
        // seconds are dropped in the texts: 14:05:59 prints as ۱۴:۰۵.
        const double afternoon = DateTimeValue(QDate(2024, 7, 31), QTime(14, 5, 59));
        // Persian digits throughout; the numeric form pads month and day to two digits, while the
        // long form does not, as the ۹ in the Tuesday row shows.
        QTest::newRow("day") << afternoon << 1 << 0 << 0 << DashSeparator << QStringLiteral("۱۴۰۳ - ۰۵ - ۱۰");
        QTest::newRow("day and time") << afternoon << 0 << 0 << 1 << DashSeparator
                                      << QStringLiteral("۱۴۰۳ - ۰۵ - ۱۰  ۱۴:۰۵");
        QTest::newRow("long form") << afternoon << 1 << 1 << 0 << DashSeparator
                                   << QStringLiteral("چهارشنبه ۱۰ مرداد ۱۴۰۳");
        QTest::newRow("long form and time")
            << afternoon << 1 << 1 << 1 << DashSeparator << QStringLiteral("چهارشنبه ۱۰ مرداد ۱۴۰۳  ۱۴:۰۵");
        // With all three flags zero the numeric form uses the given separator verbatim, with no
        // spaces added.
        QTest::newRow("other separator") << afternoon << 0 << 0 << 0 << QStringLiteral("/")
                                         << QStringLiteral("۱۴۰۳/۰۵/۱۰");
        QTest::newRow("Tuesday, early") << DateTimeValue(QDate(2024, 7, 30), QTime(0, 0)) << 1 << 1 << 0
                                        << DashSeparator << QStringLiteral("سه\u200Cشنبه ۹ مرداد ۱۴۰۳");
        // A value of 0.0 takes the moment from the clock that texts() fixes at 2025-03-21
        // 08:07:30, which is Friday 1404/1/1.
        QTest::newRow("today, long form")
            << 0.0 << 1 << 1 << 0 << DashSeparator << QStringLiteral("جمعه ۱ فروردین ۱۴۰۴");
        QTest::newRow("now, day and time")
            << 0.0 << 0 << 0 << 1 << DashSeparator << QStringLiteral("۱۴۰۴ - ۰۱ - ۰۱  ۰۸:۰۷");
        // 600-01-01 lies before 1/1/1, so the text is empty.
        QTest::newRow("before the calendar")
            << DateTimeValue(QDate(600, 1, 1)) << 1 << 0 << 0 << DashSeparator << QString();
        // Values that are no moments at all print nothing.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1 << 0 << 1 << DashSeparator << QString();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1 << 0 << 1 << DashSeparator
                                  << QString();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 1 << 1 << 1 << DashSeparator
                                        << QString();
        QTest::newRow("largest double") << 1.79e308 << 1 << 0 << 1 << DashSeparator << QString();
        QTest::newRow("smallest double") << -1.79e308 << 1 << 1 << 0 << DashSeparator << QString();
    }

    void texts()
    {
        QFETCH(double, dt);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        // Fixes the clock for the rows whose value is 0.0.
        SetClockForTests(QDateTime(QDate(2025, 3, 21), QTime(8, 7, 30)));
        // The texts are made without the locale: the same under any default locale.
        for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::Persian, QLocale::Iran)}) {
            QLocale::setDefault(locale);
            // The same expected text under the C locale and under Persian, Iran.
            QCOMPARE(ShamsiDateString(dt, a, b, c, separator), text);
        }
    }

    void storedTexts_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("text");
        // The expected texts read the stored number as seconds from 1970-01-01 00:00 with no
        // offset: 1722434709 is 2024-07-31 14:05:09, which is 1403/05/10.
        QTest::newRow("day") << qint64(1722434709) << 0 << QStringLiteral("۱۴۰۳ - ۰۵ - ۱۰");
        // Flag 1 appends the hour and minute after two spaces; flag 0 prints only the day.
        QTest::newRow("day and time") << qint64(1722434709) << 1 << QStringLiteral("۱۴۰۳ - ۰۵ - ۱۰  ۱۴:۰۵");
        QTest::newRow("epoch") << qint64(0) << 0 << QStringLiteral("۱۳۴۸ - ۱۰ - ۱۱");
        // One second before the epoch is 1969-12-31 23:59:59, the previous Solar Hijri day.
        QTest::newRow("second before epoch") << qint64(-1) << 1 << QStringLiteral("۱۳۴۸ - ۱۰ - ۱۰  ۲۳:۵۹");
        // 1722470400 is 2024-08-01 00:00, so one second less is still 1403/05/10.
        QTest::newRow("last second of a day") << qint64(1722470399) << 1 << QStringLiteral("۱۴۰۳ - ۰۵ - ۱۰  ۲۳:۵۹");
        // The extreme stored values fall outside the calendar and print nothing.
        QTest::newRow("smallest stored value") << std::numeric_limits<qint64>::min() << 1 << QString();
        QTest::newRow("largest stored value") << std::numeric_limits<qint64>::max() << 1 << QString();
    }

    void storedTexts()
    {
        QFETCH(qint64, stored);
        QFETCH(int, flag);
        QFETCH(QString, text);
        QCOMPARE(StoredToShamsiText(flag, stored), text);
    }

    // Date widgets may show Qt's Jalali calendar for the years where it agrees with ours (its
    // arithmetic rule goes wrong from 1436 on).
    void qtJalaliAgreesFrom1300To1435()
    {
        // Walks every day of 1300 through 1435 in both directions; QFAIL names the Solar Hijri
        // date where Qt's calendar differs.
        const QCalendar jalali(QCalendar::System::Jalali);
        for (int year = 1300; year <= 1435; ++year) {
            QCOMPARE(jalali.isLeapYear(year), IsShamsiLeapYear(year));
            for (int month = 1; month <= 12; ++month) {
                QCOMPARE(jalali.daysInMonth(month, year), ShamsiMonthDays(year, month));
                for (int day = 1; day <= ShamsiMonthDays(year, month); ++day) {
                    const QDate ours = ShamsiToDate(year, month, day);
                    if (jalali.dateFromParts(year, month, day) != ours)
                        QFAIL(qPrintable(QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day)));
                    const QCalendar::YearMonthDay parts = jalali.partsFromDate(ours);
                    // Qt's YearMonthDay parts are repacked as ShamsiYmd so QCOMPARE can print them
                    // through the toString specialization.
                    QCOMPARE(ShamsiYmd({parts.year, parts.month, parts.day}), (ShamsiYmd{year, month, day}));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(ShamsiTest)
#include "tst_shamsi.moc"
