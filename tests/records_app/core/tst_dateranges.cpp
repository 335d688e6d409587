// The ready Solar Hijri ranges of the date-range window for fixed days: weeks from Saturday to Friday,
// months and years with the month lengths and leap years of the official calendar.
#include <QTest>

#include "records_app/core/DateRanges.h"

// Registers ShamsiPeriod with Qt's meta-type system, which QTest::addColumn and QFETCH need to
// carry it as a data column.
Q_DECLARE_METATYPE(ShamsiPeriod)

class DateRangesTest : public QObject
{
    Q_OBJECT

private slots:
    void periodsHoldToday_data()
    {
        QTest::addColumn<ShamsiPeriod>("period");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");

        // 1403/05/10 is Wednesday 2024-07-31; 1403 is a leap year (1403/12/30 = 2025-03-20).
        QTest::newRow("week, a Wednesday")
            << ShamsiPeriod::Week << QDate(2024, 7, 31) << QDate(2024, 7, 27) << QDate(2024, 8, 2);
        // Today on a Saturday is the week's first day, so the range starts on today itself.
        QTest::newRow("week, on the Saturday")
            << ShamsiPeriod::Week << QDate(2024, 7, 27) << QDate(2024, 7, 27) << QDate(2024, 8, 2);
        // A Friday closes its own week, so the range still starts on the Saturday six days before.
        QTest::newRow("week, on the Friday")
            << ShamsiPeriod::Week << QDate(2024, 8, 2) << QDate(2024, 7, 27) << QDate(2024, 8, 2);
        // 2025-03-21 is 1 Farvardin 1404 and a Friday. Its week starts on Saturday 2025-03-15 in
        // the old year, so a week is not cut at the year's start.
        QTest::newRow("week across the new year")
            << ShamsiPeriod::Week << QDate(2025, 3, 21) << QDate(2025, 3, 15) << QDate(2025, 3, 21);
        // 2024-07-22 to 2024-08-21 is 10 + 21 = 31 days.
        QTest::newRow("month of 31 days (Mordad 1403)")
            << ShamsiPeriod::Month << QDate(2024, 7, 31) << QDate(2024, 7, 22) << QDate(2024, 8, 21);
        // 2025-02-19 to 2025-03-20 is 10 + 20 = 30 days, the leap Esfand.
        QTest::newRow("Esfand of a leap year, on its 30th")
            << ShamsiPeriod::Month << QDate(2025, 3, 20) << QDate(2025, 2, 19) << QDate(2025, 3, 20);
        // 2024-02-20 to 2024-03-19 is 10 + 19 = 29 days, counting the Gregorian 29 February.
        QTest::newRow("Esfand of a common year (1402)")
            << ShamsiPeriod::Month << QDate(2024, 3, 5) << QDate(2024, 2, 20) << QDate(2024, 3, 19);
        QTest::newRow("month on its first day (1 Farvardin 1404)")
            << ShamsiPeriod::Month << QDate(2025, 3, 21) << QDate(2025, 3, 21) << QDate(2025, 4, 20);
        // 2024-09-22 to 2024-10-21 is 9 + 21 = 30 days.
        QTest::newRow("Mehr has 30 days (1403/07)")
            << ShamsiPeriod::Month << QDate(2024, 10, 1) << QDate(2024, 9, 22) << QDate(2024, 10, 21);
        // 2024-03-20 to 2025-03-20 inclusive is 366 days.
        QTest::newRow("leap year 1403") << ShamsiPeriod::Year << QDate(2024, 7, 31) << QDate(2024, 3, 20)
                                        << QDate(2025, 3, 20);
        // 2023-03-21 to 2024-03-19 inclusive is 365 days, though it crosses 29 February 2024.
        QTest::newRow("common year 1402, in Esfand")
            << ShamsiPeriod::Year << QDate(2024, 3, 19) << QDate(2023, 3, 21) << QDate(2024, 3, 19);
        QTest::newRow("common year 1404, on 1 Farvardin")
            << ShamsiPeriod::Year << QDate(2025, 3, 21) << QDate(2025, 3, 21) << QDate(2026, 3, 20);
    }

    void periodsHoldToday()
    {
        QFETCH(ShamsiPeriod, period);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);

        const DateRange range = ShamsiPeriodRange(period, today);
        QVERIFY(range.isChosen());
        // The range starts at midnight of its first day and ends on the last millisecond of its
        // last day.
        QCOMPARE(range.start, QDateTime(first, QTime(0, 0)));
        QCOMPARE(range.end, QDateTime(last, QTime(23, 59, 59, 999)));
    }

    void dayOutsideTheCalendarGivesNoRange()
    {
        for (const ShamsiPeriod period : {ShamsiPeriod::Week, ShamsiPeriod::Month, ShamsiPeriod::Year})
            QVERIFY(!ShamsiPeriodRange(period, QDate()).isChosen());
        // Year -100 is a valid QDate, yet it still gives no range.
        QVERIFY(!ShamsiPeriodRange(ShamsiPeriod::Year, QDate(-100, 1, 1)).isChosen());
        // A default DateRange is unchosen too, so "not chosen" is the empty range's state.
        QVERIFY(!DateRange().isChosen());
    }
};

QTEST_GUILESS_MAIN(DateRangesTest)
#include "tst_dateranges.moc"
