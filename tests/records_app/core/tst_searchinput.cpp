// What the search windows read from their boxes and pickers: the id box's number and its limits, the
// days of the pickers as stored dates, and the range end proposed one Solar Hijri month after a start.
#include <optional>

#include <QTest>

#include "foundation/core/shamsi.h"
#include "foundation/core/storeddate.h"
#include "records_app/core/SearchInput.h"
#include "tests/support/printrecordvalues.h"

// Checks how the search windows' box and picker values become search criteria; needs no server,
// since every check runs on plain values.
class SearchInputTest : public QObject
{
    Q_OBJECT

private slots:
    void idBoxText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("id");
        // Each row pairs a typed text with whether it reads as an id and the id it gives. Accepted
        // ids run from 0 up to 2147483647, the largest signed 32-bit value, so 2147483648 and
        // longer numbers are refused even though they fit in qint64.
        QTest::newRow("a number") << QStringLiteral("42") << true << 42LL;
        QTest::newRow("0 lists all") << QStringLiteral("0") << true << 0LL;
        QTest::newRow("leading zeros, 16 digits") << QStringLiteral("0000000000000042") << true << 42LL;
        QTest::newRow("largest signed 32-bit") << QStringLiteral("2147483647") << true << 2147483647LL;
        // Persian and Arabic-Indic digits read like Latin ones, while a blank, a sign or a letter
        // makes the whole text unreadable rather than being skipped.
        QTest::newRow("Persian digits") << QStringLiteral("۱۲۳") << true << 123LL;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٤٥") << true << 45LL;
        QTest::newRow("empty") << QString() << false << 0LL;
        QTest::newRow("one above the 32-bit range") << QStringLiteral("2147483648") << false << 0LL;
        QTest::newRow("16 nines") << QStringLiteral("9999999999999999") << false << 0LL;
        QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999999") << false << 0LL;
        QTest::newRow("a letter") << QStringLiteral("12a") << false << 0LL;
        QTest::newRow("a sign") << QStringLiteral("-5") << false << 0LL;
        QTest::newRow("a blank") << QStringLiteral(" 5") << false << 0LL;
    }
    void idBoxText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        QFETCH(qint64, id);
        const std::optional<qint64> read = SearchIdFromText(typed);
        QCOMPARE(read.has_value(), readable);
        if (readable) {
            QCOMPARE(*read, id);
            // A read id is also passed through IdSearchCriteria, so the number reaches the
            // criteria unchanged.
            QCOMPARE(IdSearchCriteria(*read).id, id);
        }
    }

    void badIdMessageNamesTheLimits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("too large") << QStringLiteral("9999999999999999");
    }
    void badIdMessageNamesTheLimits()
    {
        QFETCH(QString, typed);
        const QString message = BadSearchIdMessage(typed);
        // Whether the text is empty or too large, the message must show the accepted range in
        // Persian digits and quote the typed text back.
        QVERIFY2(message.contains(QStringLiteral("از ۰ تا ۲۱۴۷۴۸۳۶۴۷")), qPrintable(message));
        QVERIFY2(message.contains(typed), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("شناسه")));
    }

    void idSearchCarriesNothingElse()
    {
        SearchCriteria expected;
        expected.id = 7;
        // IdSearchCriteria sets only the id; comparing with default criteria whose id alone is 7
        // shows every other field stays at its default.
        QCOMPARE(IdSearchCriteria(7), expected);
    }

    // Texts go on as typed (the filter normalises and escapes them); each day counts from its 00:00.
    void fieldSearchTakesTextsAsTypedAndDaysAtMidnight()
    {
        SearchFields fields;
        fields.name = QStringLiteral(" علي 50% ");
        fields.phoneNumber = QStringLiteral("۰۹۱۲");
        fields.plaque = QStringLiteral("12\\'ب");
        fields.chassis = QStringLiteral("AB_12");
        fields.rangeStart = ShamsiToDate(1403, 5, 10);
        fields.rangeEnd = ShamsiToDate(1403, 6, 10);
        SearchCriteria expected;
        expected.name = fields.name;
        expected.phoneNumber = fields.phoneNumber;
        expected.plaque = fields.plaque;
        expected.chassis = fields.chassis;
        expected.rangeStart = 1722384000LL; // 2024-07-31 00:00
        expected.rangeEnd = 1725062400LL;   // 2024-08-31 00:00
        // Both range ends become midnight seconds; 1403/06/10 gives 1725062400, exactly 31 days of
        // 86400 seconds after the start.
        QCOMPARE(FieldSearchCriteria(fields), expected);
        // 1403/12/30 is the last day of a leap Esfand and is expected as the stored form of
        // 2025-03-20.
        fields.day = ShamsiToDate(1403, 12, 30);
        expected.day = DayToStored(QDate(2025, 3, 20));
        QCOMPARE(FieldSearchCriteria(fields), expected);
        // A stored day that divides evenly by SecondsPerDay lies on a midnight.
        QCOMPARE(expected.day % SecondsPerDay, 0);
    }

    void proposedRangeEnd_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // The proposed end keeps the day of the month but is clamped to the next month's length.
        // For example, 1403/06/31 gives 1403/07/30, and 1402/11/30 gives 1402/12/29 because Esfand
        // of a common year has 29 days. A null start gives a null end.
        QTest::newRow("1403/05/10 → 1403/06/10") << ShamsiToDate(1403, 5, 10) << ShamsiToDate(1403, 6, 10);
        QTest::newRow("31st into a month of 30") << ShamsiToDate(1403, 6, 31) << ShamsiToDate(1403, 7, 30);
        QTest::newRow("into Esfand of a leap year") << ShamsiToDate(1403, 11, 30) << ShamsiToDate(1403, 12, 30);
        QTest::newRow("into Esfand of a common year") << ShamsiToDate(1402, 11, 30) << ShamsiToDate(1402, 12, 29);
        QTest::newRow("Esfand 30 into the next year") << ShamsiToDate(1403, 12, 30) << ShamsiToDate(1404, 1, 30);
        QTest::newRow("Esfand 29 of a common year") << ShamsiToDate(1402, 12, 29) << ShamsiToDate(1403, 1, 29);
        QTest::newRow("no start") << QDate() << QDate();
    }
    void proposedRangeEnd()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QCOMPARE(ProposedRangeEnd(start), end);
    }
};

QTEST_GUILESS_MAIN(SearchInputTest)
#include "tst_searchinput.moc"
