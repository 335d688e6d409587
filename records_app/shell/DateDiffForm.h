#pragma once

#include <QDialog>

#include "records_app/core/DateRanges.h"

class QLabel;
class QPushButton;
class TShamsiMonthPopup;

// Offers the ready Solar Hijri ranges this week, this month and this year; the search windows read
// the chosen range with getDates after the window has closed.
class TDateDiffFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TDateDiffFrm(QWidget *parent = nullptr);

    // The range chosen at the last showing; not chosen when the window was closed without one.
    DateRange getDates() const { return SelectedRange; }

    QLabel *Label1 = nullptr;
    TShamsiMonthPopup *XCalDBPlannerCalendar1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *closeBtn = nullptr;

public slots:
    void FormShow();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void closeBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose(ShamsiPeriod period);

    DateRange SelectedRange;
};

extern TDateDiffFrm *DateDiffFrm;
