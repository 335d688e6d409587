// The Solar Hijri date picker: the read-only field in Persian digits, the month grid from Saturday with
// Friday marked, stepping months and years (also in years where Qt's own Jalali calendar is wrong),
// choosing a day with the mouse and the today button.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/persianui.h"

namespace
{
// The days the grid shows, row by row, as "d" texts in Latin digits; empty places as ".".
QStringList gridRows(const TShamsiMonthPopup &popup)
{
    // Six rows of seven columns hold every month: a 31-day month that starts in the last column
    // fills one place in row 0, 28 places in rows 1 to 4, and its 30th and 31st days in row 5.
    QStringList rows;
    for (int row = 0; row < 6; ++row) {
        QStringList days;
        for (int column = 0; column < 7; ++column) {
            const QDate day = popup.dayAt(row, column);
            // Each place shows its Solar Hijri day of month; places where dayAt gives an invalid
            // date show ".".
            days << (day.isValid() ? QString::number(DateToShamsi(day).day) : QStringLiteral("."));
        }
        rows << days.join(u' ');
    }
    return rows;
}
} // namespace

class TestShamsiDatePicker : public QObject
{
    Q_OBJECT

private slots:
    // The clock is pinned to 2024-08-01 09:30, which is 1403/05/11, so that is today in every
    // test; cleanup restores the clock.
    void init() { SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(9, 30))); }
    void cleanup() { ResetClockForTests(); }

    void fieldShowsTheDayInPersianDigits_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        // The rows cover an ordinary day and both sides of the year change in 1403/1404 and in
        // 1436/1437, where Esfand ends on its 30th day.
        QTest::newRow("1403/05/11") << QDate(2024, 8, 1) << QStringLiteral("۱۴۰۳/۰۵/۱۱");
        QTest::newRow("Nowruz 1404") << QDate(2025, 3, 21) << QStringLiteral("۱۴۰۴/۰۱/۰۱");
        QTest::newRow("30 Esfand 1403") << QDate(2025, 3, 20) << QStringLiteral("۱۴۰۳/۱۲/۳۰");
        QTest::newRow("Nowruz 1437") << QDate(2058, 3, 21) << QStringLiteral("۱۴۳۷/۰۱/۰۱");
        QTest::newRow("30 Esfand 1436") << QDate(2058, 3, 20) << QStringLiteral("۱۴۳۶/۱۲/۳۰");
    }

    void fieldShowsTheDayInPersianDigits()
    {
        QFETCH(QDate, day);
        QFETCH(QString, text);
        TShamsiDatePicker picker;
        QSignalSpy changed(&picker, &TShamsiDatePicker::dateChanged);
        picker.setDate(day);
        QCOMPARE(picker.field()->text(), text);
        QCOMPARE(picker.date(), day);
        // setDate signals only on a change. The first row is already today, the picker's starting
        // day, so it emits nothing.
        QCOMPARE(changed.size(), day == CurrentDate() ? 0 : 1); // a change only
        QVERIFY(picker.field()->isReadOnly());
        // The field is read only and is left out of tab focus.
        QVERIFY(!(picker.field()->focusPolicy() & Qt::TabFocus));
    }

    void startsOnTodayAndIgnoresInvalidDays()
    {
        TShamsiDatePicker picker;
        QCOMPARE(picker.date(), QDate(2024, 8, 1));
        // An invalid date is ignored, and both the date and the text keep today.
        picker.setDate(QDate());
        QCOMPARE(picker.date(), QDate(2024, 8, 1));
        QCOMPARE(picker.field()->text(), QStringLiteral("۱۴۰۳/۰۵/۱۱"));
    }

    // Farvardin 1403 began on a Wednesday (2024-03-20), Esfand 1436 (a Tuesday) has 30 days and Farvardin
    // 1437 begins on 2058-03-21, a Thursday: Qt's Jalali calendar has both wrong.
    void monthGridStartsOnSaturday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        // Farvardin 1403 starts on Wednesday, the fifth column counting from Saturday, so row 0
        // begins with four empty places.
        QTest::newRow("Farvardin 1403") << QDate(2024, 4, 1) << QStringLiteral("فروردین ۱۴۰۳")
                                        << QStringList{". . . . 1 2 3",        "4 5 6 7 8 9 10",
                                                       "11 12 13 14 15 16 17", "18 19 20 21 22 23 24",
                                                       "25 26 27 28 29 30 31", ". . . . . . ."};
        // Esfand 1436 starts on Tuesday, column 3, and its 30 days end in row 4, column 4.
        QTest::newRow("Esfand 1436") << QDate(2058, 3, 1) << QStringLiteral("اسفند ۱۴۳۶")
                                     << QStringList{". . . 1 2 3 4",        "5 6 7 8 9 10 11",
                                                    "12 13 14 15 16 17 18", "19 20 21 22 23 24 25",
                                                    "26 27 28 29 30 . .",   ". . . . . . ."};
        // Farvardin 1437 starts on Thursday, column 5, so its 31st day spills into row 5.
        QTest::newRow("Farvardin 1437") << QDate(2058, 3, 21) << QStringLiteral("فروردین ۱۴۳۷")
                                        << QStringList{". . . . . 1 2",        "3 4 5 6 7 8 9",
                                                       "10 11 12 13 14 15 16", "17 18 19 20 21 22 23",
                                                       "24 25 26 27 28 29 30", "31 . . . . . ."};
    }

    void monthGridStartsOnSaturday()
    {
        QFETCH(QDate, day);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        TShamsiMonthPopup popup;
        // The day passed can fall anywhere in the month; 2024-04-01 is the 13th of Farvardin, yet
        // the grid shows the whole month.
        popup.showMonthOf(day);
        QCOMPARE(popup.monthLbl->text(), title);
        QCOMPARE(gridRows(popup), rows);
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 7; ++column) {
                const QDate shown = popup.dayAt(row, column);
                // Places outside the month hide their buttons, and every day of the month has a
                // visible button.
                QCOMPARE(popup.dayButton(row, column)->isVisibleTo(&popup), shown.isValid());
                if (shown.isValid()) {
                    // 2024-08-03 is a Saturday, so adding the column gives that column's weekday;
                    // for example, column 6 gives Friday 2024-08-09.
                    QCOMPARE(ShamsiWeekdayName(shown), ShamsiWeekdayName(QDate(2024, 8, 3).addDays(column)));
                    QCOMPARE(popup.dayButton(row, column)->text(),
                             ToPersianDigits(QString::number(DateToShamsi(shown).day)));
                }
            }
        }
    }

    void weekdayNamesFromSaturdayWithFridayMarked()
    {
        TShamsiMonthPopup popup;
        QStringList names;
        for (int column = 0; column < 7; ++column)
            names << popup.weekdayLabel(column)->text();
        QCOMPARE(names, (QStringList{"ش", "ی", "د", "س", "چ", "پ", "ج"}));
        // Friday's header colour differs from Saturday's. Friday day buttons (column 6) share it,
        // while Thursday's (column 5) do not.
        const QColor friday = popup.weekdayLabel(6)->palette().color(QPalette::WindowText);
        QVERIFY(friday != popup.weekdayLabel(0)->palette().color(QPalette::WindowText));
        QCOMPARE(popup.dayButton(2, 6)->palette().color(QPalette::ButtonText), friday);
        QVERIFY(popup.dayButton(2, 5)->palette().color(QPalette::ButtonText) != friday);
    }

    void navigationStepsMonthsAndYears()
    {
        TShamsiMonthPopup popup;
        popup.showMonthOf(QDate(2025, 3, 10)); // 1403/12/20
        QCOMPARE(popup.monthLbl->text(), QStringLiteral("اسفند ۱۴۰۳"));
        // Stepping past Esfand 1403 rolls into Farvardin 1404, whose first day is 2025-03-21.
        popup.nextMonthBtn->click();
        QCOMPARE(popup.monthLbl->text(), QStringLiteral("فروردین ۱۴۰۴"));
        QCOMPARE(popup.shownMonth(), QDate(2025, 3, 21));
        popup.prevMonthBtn->click();
        popup.prevMonthBtn->click();
        QCOMPARE(popup.monthLbl->text(), QStringLiteral("بهمن ۱۴۰۳"));
        // Year steps keep the month, moving Bahman between 1402, 1403 and 1404. shownMonth gives
        // the first day of the shown month.
        popup.nextYearBtn->click();
        QCOMPARE(popup.monthLbl->text(), QStringLiteral("بهمن ۱۴۰۴"));
        popup.prevYearBtn->click();
        popup.prevYearBtn->click();
        QCOMPARE(popup.monthLbl->text(), QStringLiteral("بهمن ۱۴۰۲"));
        QCOMPARE(popup.shownMonth(), ShamsiToDate(1402, 11, 1));
    }

    void choosingADayClosesThePopup()
    {
        PreparePersianApplication(*qApp);
        TShamsiDatePicker picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // QTRY_VERIFY waits for the popup to show instead of assuming it is visible as soon as the
        // click returns.
        picker.dropButton()->click();
        TShamsiMonthPopup *popup = picker.popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->monthLbl->text(), QStringLiteral("مرداد ۱۴۰۳"));
        // Today is marked as chosen; the next month's 10th is chosen with the mouse.
        QVERIFY(popup->dayButton(1, 5)->isChecked());
        QCOMPARE(popup->dayAt(1, 5), QDate(2024, 8, 1));
        popup->nextMonthBtn->click();
        QToolButton *tenth = nullptr;
        // The 10th of Shahrivar is searched for rather than placed, so the test does not depend on
        // where the month starts in the grid.
        for (int row = 0; row < 6 && !tenth; ++row)
            for (int column = 0; column < 7; ++column)
                if (popup->dayAt(row, column) == ShamsiToDate(1403, 6, 10))
                    tenth = popup->dayButton(row, column);
        QVERIFY(tenth);
        QTest::mouseClick(tenth, Qt::LeftButton);
        // Clicking a day closes the popup and sets both the picker's date and its text.
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(picker.date(), ShamsiToDate(1403, 6, 10));
        QCOMPARE(picker.field()->text(), QStringLiteral("۱۴۰۳/۰۶/۱۰"));

        // The field opens the grid too, and "امروز" goes back to today.
        QTest::mouseClick(picker.field(), Qt::LeftButton);
        QTRY_VERIFY(popup->isVisible());
        // The popup reopens on the chosen day's month, Shahrivar, not on today's month.
        QCOMPARE(popup->monthLbl->text(), QStringLiteral("شهریور ۱۴۰۳"));
        QCOMPARE(popup->todayBtn->text(), QStringLiteral("امروز"));
        popup->todayBtn->click();
        QTRY_VERIFY(!popup->isVisible());
        // The today button sets today's date and closes the popup.
        QCOMPARE(picker.date(), QDate(2024, 8, 1));
    }

    // An emptied picker holds no day and says nothing of it; its grid opens on today's month with no
    // day chosen, and the next day chosen, today included, is a change again.
    // The month grid from the keyboard: the arrows move the marked day the way the right-to-left grid
    // reads (Left is the next day), across the end of a month; Page Up / Down step a month; Enter chooses
    // the marked day, Esc closes without choosing.
    void keysMoveAndChooseTheDay_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QDate>("chosen");
        // Today is Thursday 2024-08-01, so Left gives 2024-08-02 and Right gives 2024-07-31;
        // Return and Enter both choose.
        QTest::newRow("Left is the next day") << QList<int>{Qt::Key_Left, Qt::Key_Return} << QDate(2024, 8, 2);
        QTest::newRow("Right is the day before") << QList<int>{Qt::Key_Right, Qt::Key_Enter} << QDate(2024, 7, 31);
        // Three Downs move three weeks, 21 days, from 2024-08-01 to 2024-08-22.
        QTest::newRow("Down a week into the next month")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QDate(2024, 8, 22);
        // Page Down steps one month, turning 1403/05/11 into 1403/06/11, which is 2024-09-01.
        QTest::newRow("Page Down, Shahrivar 11") << QList<int>{Qt::Key_PageDown, Qt::Key_Return} << QDate(2024, 9, 1);
        QTest::newRow("Esc keeps the day") << QList<int>{Qt::Key_Left, Qt::Key_Escape} << QDate(2024, 8, 1);
    }

    void keysMoveAndChooseTheDay()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QDate, chosen);
        TShamsiDatePicker picker;
        // The picker is set right to left explicitly, so the meaning of Left and Right does not
        // depend on the application's direction.
        picker.setLayoutDirection(Qt::RightToLeft);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.field()->setFocus();
        // F4 on the focused field opens the popup, and the keys are then sent to the popup.
        QTest::keyClick(picker.field(), Qt::Key_F4);
        QTRY_VERIFY(picker.popup()->isVisible());
        for (const int key : keys)
            QTest::keyClick(picker.popup(), Qt::Key(key));
        // Every row ends with Return, Enter or Escape, each of which must close the popup.
        QTRY_VERIFY(!picker.popup()->isVisible());
        QCOMPARE(picker.date(), chosen);
    }

    void emptiedPickerHoldsNoDay()
    {
        TShamsiDatePicker picker;
        picker.setDate(ShamsiToDate(1403, 6, 10));
        // The spy starts after setDate, so only later changes are counted.
        QSignalSpy changed(&picker, &TShamsiDatePicker::dateChanged);
        QVERIFY(!picker.isEmpty());
        // clear empties both the date and the field without emitting dateChanged.
        picker.clear();
        QVERIFY(picker.isEmpty());
        QVERIFY(!picker.date().isValid());
        QVERIFY(picker.field()->text().isEmpty());
        QCOMPARE(changed.size(), 0);
        // An emptied picker's popup opens on today's month. All 42 places, reached as place / 7
        // and place % 7, must have no checked button.
        picker.showPopup();
        TShamsiMonthPopup *popup = picker.popup();
        QCOMPARE(popup->monthLbl->text(), QStringLiteral("مرداد ۱۴۰۳"));
        for (int place = 0; place < 42; ++place)
            QVERIFY(!popup->dayButton(place / 7, place % 7)->isChecked());
        // Choosing today from an empty picker counts as a change and emits dateChanged once, even
        // though today was the picker's starting day.
        popup->todayBtn->click();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(picker.date(), QDate(2024, 8, 1));
        QCOMPARE(picker.field()->text(), QStringLiteral("۱۴۰۳/۰۵/۱۱"));
    }
};

QTEST_MAIN(TestShamsiDatePicker)
#include "tst_shamsidatepicker.moc"
