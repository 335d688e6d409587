#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class TShamsiMonthPopup;

// A Solar Hijri date picker on the program's own calendar: a read-only field that shows the chosen
// day in Persian digits (۱۴۰۳/۰۵/۱۱) and a button that drops down a month grid. The picker holds a day
// only, or none once emptied (the field is empty then). The field is skipped by Tab; a click on it or on the button, or
// F4 / Alt+Down while it has the focus (or anywhere in a window that InstallDatePickerKeys set up), opens
// the month grid, where the arrow keys move the day, Page Up / Page Down the month, Enter chooses and
// Esc closes the grid.
class TShamsiDatePicker : public QWidget
{
    Q_OBJECT

public:
    explicit TShamsiDatePicker(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    // Shows `day` (an invalid or unsupported day is ignored).
    void setDate(const QDate &day);
    // Empties the field: the picker holds no day until one is chosen or set. Raises no dateChanged, so
    // that emptying one picker never sets off the handling of a change.
    void clear();
    bool isEmpty() const { return !m_date.isValid(); }

    // "yyyy/mm/dd" of the Solar Hijri date in Persian digits; empty for an invalid day.
    static QString DisplayText(const QDate &day);

    QLineEdit *field() const { return m_field; }
    QToolButton *dropButton() const { return m_dropButton; }
    TShamsiMonthPopup *popup() const { return m_popup; }

    void showPopup();

signals:
    void dateChanged(const QDate &day);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    QToolButton *m_dropButton = nullptr;
    TShamsiMonthPopup *m_popup = nullptr;
    QDate m_date;
};

// The drop-down month grid: a line to step months and years with the month's name, the weekday names
// from Saturday (Friday marked in red), six weeks of days, and a button for today.
class TShamsiMonthPopup : public QFrame
{
    Q_OBJECT

public:
    explicit TShamsiMonthPopup(QWidget *parent = nullptr);

    // Shows the month that holds `day`, with `day` marked as chosen.
    void showMonthOf(const QDate &day);
    // The first day of the month shown.
    QDate shownMonth() const { return m_month; }

    // The day shown at week `row` (0–5), weekday `column` (0 Saturday … 6 Friday); invalid for a place
    // outside the month.
    QDate dayAt(int row, int column) const;
    QToolButton *dayButton(int row, int column) const { return m_days.value(row * 7 + column); }
    QLabel *weekdayLabel(int column) const { return m_weekdays.value(column); }

    QLabel *monthLbl = nullptr;
    QToolButton *prevYearBtn = nullptr;
    QToolButton *prevMonthBtn = nullptr;
    QToolButton *nextMonthBtn = nullptr;
    QToolButton *nextYearBtn = nullptr;
    QToolButton *todayBtn = nullptr;

    // The day the grid marks as chosen; Enter chooses it.
    QDate markedDay() const { return m_chosen; }

signals:
    void dayChosen(const QDate &day);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Marks `day` and shows its month.
    void markDay(const QDate &day);
    void stepMonths(int months);
    void fillDays();

    QList<QLabel *> m_weekdays;
    QList<QToolButton *> m_days;
    QDate m_month;
    QDate m_chosen;
};

// F4 and Alt+Down anywhere in `window` open the month grid of `picker`, so that the day can be changed
// from the keyboard while the focus stays in the window's fields.
void InstallDatePickerKeys(QWidget *window, TShamsiDatePicker *picker);
