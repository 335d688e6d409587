/*
 * Builds the date range window: a month grid shown for looking only, three buttons for this week,
 * this month and this year, and a close button. Each showing clears SelectedRange and points the
 * grid at today. A range button stores that period's range around the current date and closes the
 * window, so getDates gives either that range or the empty value after a plain close.
 */
#include "records_app/shell/DateDiffForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/core/clock.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/windowsetup.h"

TDateDiffFrm *DateDiffFrm = nullptr;

namespace
{
// All range buttons share a minimum width and are not auto-default, so Enter does not press
// whichever one has the focus.
QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(110);
    return button;
}
} // namespace

TDateDiffFrm::TDateDiffFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("DateDiffFrm"), QStringLiteral("بازه تاریخ شمسی"), WindowFrame::Dialog);

    Label1 = new QLabel(QStringLiteral("نمای تاریخ:"), this);
    // The month grid of the date picker, shown in place for looking only.
    XCalDBPlannerCalendar1 = new TShamsiMonthPopup(this);
    // Plain widget flags make the popup an ordinary child laid out inside the window instead of a
    // separate top-level window.
    XCalDBPlannerCalendar1->setWindowFlags(Qt::Widget);
    XCalDBPlannerCalendar1->setObjectName(QStringLiteral("XCalDBPlannerCalendar1"));
    XCalDBPlannerCalendar1->setMinimumSize(250, 155);

    Label2 = new QLabel(QStringLiteral("بازه تاریخ:"), this);
    Button2 = newButton(this, QStringLiteral("Button2"), QStringLiteral("این هفته"));
    Button3 = newButton(this, QStringLiteral("Button3"), QStringLiteral("این ماه"));
    Button4 = newButton(this, QStringLiteral("Button4"), QStringLiteral("این سال"));
    closeBtn = newButton(this, QStringLiteral("closeBtn"), QStringLiteral("بسته"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));

    auto *ranges = new QVBoxLayout;
    ranges->addWidget(Label2);
    ranges->addWidget(Button2);
    ranges->addWidget(Button3);
    ranges->addWidget(Button4);
    ranges->addStretch();
    ranges->addWidget(closeBtn);

    auto *calendar = new QVBoxLayout;
    calendar->addWidget(Label1);
    calendar->addWidget(XCalDBPlannerCalendar1, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(calendar, 1);
    layout->addSpacing(12);
    layout->addLayout(ranges);
    setMinimumSize(437, 254);

    SetTabOrder({Button2, Button3, Button4, closeBtn});
    InstallKeyScheme(this, closeBtn, nullptr);
    connect(Button2, &QPushButton::clicked, this, &TDateDiffFrm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TDateDiffFrm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TDateDiffFrm::Button4Click);
    connect(closeBtn, &QPushButton::clicked, this, &TDateDiffFrm::closeBtnClick);
}

void TDateDiffFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDateDiffFrm::FormShow()
{
    XCalDBPlannerCalendar1->showMonthOf(CurrentDate());
    // Cleared at every showing, so a close without a choice gives no range instead of the previous
    // one.
    SelectedRange = {};
    Button2->setFocus();
}

void TDateDiffFrm::choose(ShamsiPeriod period)
{
    // The range follows the clock at the press, not the month shown.
    SelectedRange = ShamsiPeriodRange(period, CurrentDate());
    // Closes only after the range is stored, so a caller that reads getDates once the window has
    // closed sees the new range.
    close();
}

void TDateDiffFrm::Button2Click()
{
    choose(ShamsiPeriod::Week);
}

void TDateDiffFrm::Button3Click()
{
    choose(ShamsiPeriod::Month);
}

void TDateDiffFrm::Button4Click()
{
    choose(ShamsiPeriod::Year);
}

void TDateDiffFrm::closeBtnClick()
{
    close();
}
