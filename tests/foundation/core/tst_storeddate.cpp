// The stored date form: whole seconds of the local wall clock since 1970-01-01, and the date-time
// value (days since 1899-12-30) it is computed from.
#include <cmath>
#include <limits>

#include <QTest>

#include "foundation/core/clock.h"
#include "foundation/core/storeddate.h"

// Runs in a zone with summer time, so every check also shows that the stored form ignores the
// zone; a clock faked by some tests is undone after each test function.
class StoredDateTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A zone with summer time: a stored date must not move on the days the clocks change.
        m_oldTz = qgetenv("TZ");
        // Set once before the first test function, so every case below runs in the same zone
        // whatever the machine's own setting is.
        qputenv("TZ", "Europe/Berlin");
    }

    void cleanupTestCase()
    {
        // qgetenv gives a null array when TZ was unset, so the variable is removed again rather
        // than left set to an empty value.
        if (m_oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz);
    }

    // A clock faked by SetClockForTests must not carry into the next test function, which may read
    // the real time.
    void cleanup() { ResetClockForTests(); }

    // Each row pairs a wall-clock day and time with its stored seconds: 1970-01-02 12:00 is 86400
    // + 43200 = 129600, and 1899-12-30, the day the date-time value counts from, is −25569 ×
    // 86400.
    void wallClockToStored_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("epoch") << QDate(1970, 1, 1) << QTime(0, 0) << qint64(0);
        QTest::newRow("a day and a half") << QDate(1970, 1, 2) << QTime(12, 0) << qint64(129600);
        QTest::newRow("second before epoch") << QDate(1969, 12, 31) << QTime(23, 59, 59) << qint64(-1);
        QTest::newRow("1 Farvardin 1300") << QDate(1921, 3, 21) << QTime(0, 0) << qint64(-1539475200);
        QTest::newRow("zero of the date-time value") << QDate(1899, 12, 30) << QTime(0, 0) << qint64(-2209161600);
        QTest::newRow("afternoon") << QDate(2024, 7, 31) << QTime(14, 5, 9) << qint64(1722434709);
        // 02:30 does not exist on this day in Berlin, yet it is stored as 2024-03-31 00:00 UTC
        // (1711843200) plus 9000 s: no zone is applied, so the gap changes nothing.
        QTest::newRow("inside the spring-forward gap") << QDate(2024, 3, 31) << QTime(2, 30) << qint64(1711852200);
        QTest::newRow("far future") << QDate(3000, 1, 1) << QTime(0, 0) << qint64(32503680000);
    }

    // Goes both ways for every row: a local and a UTC QDateTime with the same fields must give the
    // same number, and the number must read back to those fields.
    void wallClockToStored()
    {
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(qint64, stored);
        QCOMPARE(DateTimeToStored(DateTimeValue(day, time)), stored);
        QCOMPARE(DateTimeToStored(DateTimeValue(QDateTime(day, time, Qt::UTC))), stored);
        QCOMPARE(StoredToDay(stored), day);
        QCOMPARE(StoredToQDateTime(stored).date(), day);
        QCOMPARE(StoredToQDateTime(stored).time(), time);
        // The double route gives the same fields, even where a local QDateTime could not hold them.
        QCOMPARE(DateOfDateTimeValue(StoredToDateTime(stored)), day);
        QCOMPARE(TimeOfDateTimeValue(StoredToDateTime(stored)), time);
    }

    // Both 2024 clock-change days in the test zone; with a zone applied the difference would be
    // 82800 or 90000 seconds instead of 86400.
    void daysAcrossClockChangesHave86400Seconds()
    {
        for (const QDate day : {QDate(2024, 3, 31), QDate(2024, 10, 27)})
            QCOMPARE(DayToStored(day.addDays(1)) - DayToStored(day), SecondsPerDay);
    }

    // Values chosen so that (dt − 25569) × 86400 is exactly a half: k/256 of a day is k × 337.5 s.
    void halfSecondsRoundToEven_data()
    {
        QTest::addColumn<double>("dt");
        QTest::addColumn<qint64>("stored");
        // Ties go to the even second: 337.5 → 338 and 1012.5 → 1012, likewise below zero; 43200 +
        // 337.5 = 43537.5 → 43538. The last two rows, a hair off the tie, round the ordinary way.
        QTest::newRow("337.5 s") << UnixEpochDateTimeValue + 1.0 / 256 << qint64(338);
        QTest::newRow("1012.5 s") << UnixEpochDateTimeValue + 3.0 / 256 << qint64(1012);
        QTest::newRow("-337.5 s") << UnixEpochDateTimeValue - 1.0 / 256 << qint64(-338);
        QTest::newRow("-1012.5 s") << UnixEpochDateTimeValue - 3.0 / 256 << qint64(-1012);
        QTest::newRow("0.5 day + 337.5 s") << UnixEpochDateTimeValue + 0.5 + 1.0 / 256 << qint64(43538);
        QTest::newRow("just under a half") << UnixEpochDateTimeValue + 1.0 / 256 - 1e-9 << qint64(337);
        QTest::newRow("just over a half") << UnixEpochDateTimeValue + 3.0 / 256 + 1e-9 << qint64(1013);
    }

    void halfSecondsRoundToEven()
    {
        QFETCH(double, dt);
        QFETCH(qint64, stored);
        QCOMPARE(DateTimeToStored(dt), stored);
    }

    // NaN, infinity and 1e300 days, far beyond any qint64 count of seconds, all give 0 rather than
    // a wrapped or undefined value.
    void notFiniteValuesGiveZero()
    {
        QCOMPARE(DateTimeToStored(std::numeric_limits<double>::quiet_NaN()), qint64(0));
        QCOMPARE(DateTimeToStored(std::numeric_limits<double>::infinity()), qint64(0));
        QCOMPARE(DateTimeToStored(1e300), qint64(0));
    }

    // The step 7919 × 3607 = 28563833 s, about 331 days, walks roughly 1200 points from 1899-12-30
    // to 3000-01-01; the second list adds the edges around zero and a whole day on either side.
    void roundTripKeepsTheSecond()
    {
        // Stored → value → stored is exact, before and after 1970.
        for (qint64 s = -2209161600; s < 32503680000; s += 7919 * 3607)
            QCOMPARE(DateTimeToStored(StoredToDateTime(s)), s);
        for (qint64 s : {qint64(-1), qint64(0), qint64(1), qint64(86399), qint64(-86401)})
            QCOMPARE(DateTimeToStored(StoredToDateTime(s)), s);

        // Value with milliseconds → stored → value: the same moment to the second.
        const QDateTime start(QDate(1950, 2, 3), QTime(0, 0, 0, 1), Qt::UTC);
        // The moment starts one millisecond after midnight and moves 1234567891 ms, about 14.3
        // days, per step, some 78 years in all, so the milliseconds vary; dropping them may move
        // the value by at most half a second, plus 1e-6 s for double error.
        for (qint64 step = 0; step < 2000; ++step) {
            const QDateTime moment = start.addMSecs(step * 1234567891);
            const double dt = DateTimeValue(moment);
            const double back = StoredToDateTime(DateTimeToStored(dt));
            QVERIFY2(std::fabs(back - dt) * SecondsPerDay <= 0.5 + 1e-6,
                     qPrintable(moment.toString(Qt::ISODateWithMs)));
            // Rebuilt as a UTC QDateTime so that msecsTo measures without any zone or summer-time
            // shift.
            const QDateTime shown(DateOfDateTimeValue(back), TimeOfDateTimeValue(back), Qt::UTC);
            QVERIFY(std::llabs(shown.msecsTo(moment)) <= 500);
        }
    }

    // The integer part of the value is the day after 1899-12-30 and the fraction is the time:
    // −0.25 is the day before at 18:00, so the day is the floor and the fraction counts forward
    // from it.
    void dateTimeValueCutsDayAndTime_data()
    {
        QTest::addColumn<double>("dt");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::newRow("zero") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
        QTest::newRow("noon after epoch") << 25569.5 << QDate(1970, 1, 1) << QTime(12, 0);
        // 86399999/86400000 of a day must stay 23:59:59.999 of the same day rather than rounding
        // up to the next midnight.
        QTest::newRow("last millisecond of a day")
            << 25569.0 + 86399999.0 / 86400000 << QDate(1970, 1, 1) << QTime(23, 59, 59, 999);
        QTest::newRow("before the zero day") << -0.25 << QDate(1899, 12, 29) << QTime(18, 0);
    }

    void dateTimeValueCutsDayAndTime()
    {
        QFETCH(double, dt);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QCOMPARE(DateOfDateTimeValue(dt), day);
        QCOMPARE(TimeOfDateTimeValue(dt), time);
        QCOMPARE(DateTimeValueToQDateTime(dt), QDateTime(day, time));
        QVERIFY(std::fabs(DateTimeValue(day, time) - dt) < 1e-9);
    }

    // Values outside 0001-01-01 … 9999-12-31, and values that are no numbers, give invalid days and
    // times, never a made-up date (and no undefined arithmetic on the way).
    void unsupportedDateTimeValues_data()
    {
        QTest::addColumn<double>("dt");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
        QTest::newRow("largest double") << 1.79e308;
        QTest::newRow("smallest double") << -1.79e308;
        // 1.1e11 days × 86400000 ms is about 9.5e18, past the largest qint64 (about 9.22e18).
        QTest::newRow("beyond 64-bit milliseconds") << 1.1e8 * 1e3;
        QTest::newRow("the day after 9999-12-31") << DateTimeValue(QDate(9999, 12, 31)) + 1;
        // 1e-10 of a day is about 8.6 µs, so rounding to the millisecond lands on 10000-01-01,
        // outside the range.
        QTest::newRow("last millisecond rounds up") << DateTimeValue(QDate(9999, 12, 31)) + 1 - 1e-10;
        QTest::newRow("the day before 0001-01-01") << DateTimeValue(QDate(1, 1, 1)) - 0.5;
    }

    void unsupportedDateTimeValues()
    {
        QFETCH(double, dt);
        QVERIFY(!DateOfDateTimeValue(dt).isValid());
        QVERIFY(!TimeOfDateTimeValue(dt).isValid());
        QVERIFY(!DateTimeValueToQDateTime(dt).isValid());
    }

    // Both ends of the range survive each conversion: 0001-01-01 and the last millisecond of
    // 9999-12-31 as values, the first and last second of the range as stored numbers.
    void supportedLimits()
    {
        QCOMPARE(DateOfDateTimeValue(DateTimeValue(QDate(1, 1, 1))), QDate(1, 1, 1));
        QCOMPARE(DateOfDateTimeValue(DateTimeValue(QDate(9999, 12, 31), QTime(23, 59, 59, 999))), QDate(9999, 12, 31));
        QCOMPARE(StoredToDay(DayToStored(QDate(1, 1, 1))), QDate(1, 1, 1));
        QCOMPARE(StoredToQDateTime(DayToStored(QDate(9999, 12, 31)) + SecondsPerDay - 1),
                 QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    }

    // The qint64 extremes, and one second outside either end of the range, must read as an invalid
    // day and date-time.
    void unsupportedStoredValues_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
        QTest::newRow("the second before 0001-01-01") << DayToStored(QDate(1, 1, 1)) - 1;
        QTest::newRow("10000-01-01") << DayToStored(QDate(9999, 12, 31)) + SecondsPerDay;
    }

    void unsupportedStoredValues()
    {
        QFETCH(qint64, stored);
        QVERIFY(!StoredToDay(stored).isValid());
        QVERIFY(!StoredToQDateTime(stored).isValid());
    }

    // An invalid day is stored as InvalidStored, which reads back as an invalid day.
    void invalidDaysAreSignalled_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("null day") << QDate();
        QTest::newRow("impossible day") << QDate(2024, 2, 30);
        // QDate(-5, 1, 1) and QDate(10000, 1, 1) are valid QDates but lie outside 0001 … 9999, so
        // they are signalled like the null day and the impossible day.
        QTest::newRow("before year 1") << QDate(-5, 1, 1);
        QTest::newRow("after year 9999") << QDate(10000, 1, 1);
    }

    void invalidDaysAreSignalled()
    {
        QFETCH(QDate, day);
        // A fixed clock gives DayWithCurrentTimeToStored a known time of day to add; the invalid
        // day must still win.
        SetClockForTests(QDateTime(QDate(2024, 7, 31), QTime(14, 5, 9)));
        QCOMPARE(DayToStored(day), InvalidStored);
        QCOMPARE(DayWithCurrentTimeToStored(day), InvalidStored);
        QVERIFY(!StoredToDay(InvalidStored).isValid());
        QVERIFY(std::isnan(DateTimeValue(QDate())));
    }

    void nowAndRecordDatesComeFromTheClock()
    {
        SetClockForTests(QDateTime(QDate(2024, 7, 31), QTime(14, 5, 9, 400)));
        QCOMPARE(CurrentDate(), QDate(2024, 7, 31));
        // The same moment as the afternoon row (1722434709); the 400 ms are dropped.
        QCOMPARE(NowStored(), qint64(1722434709));

        // A record's date: the chosen day plus the present time of day, milliseconds dropped.
        SetClockForTests(QDateTime(QDate(2024, 7, 31), QTime(14, 5, 9, 900)));
        // The 900 ms are dropped too, not rounded: 1704844800 is 2024-01-10 00:00, plus 14:05:09 =
        // 50709 s.
        QCOMPARE(DayWithCurrentTimeToStored(QDate(2024, 1, 10)), qint64(1704844800 + 14 * 3600 + 5 * 60 + 9));
        QCOMPARE(DayToStored(QDate(2024, 1, 10)), qint64(1704844800));

        // With the fake clock reset, CurrentDateTime must follow the real clock: read after
        // `before`, it lies 0 to under 60 s later.
        ResetClockForTests();
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = CurrentDateTime();
        QVERIFY(before.msecsTo(now) >= 0 && before.msecsTo(now) < 60000);
    }

private:
    // TZ as it was before the suite; null when it was unset.
    QByteArray m_oldTz;
};

QTEST_GUILESS_MAIN(StoredDateTest)
#include "tst_storeddate.moc"
