/*
 * Builds a date picker from a read-only line edit and a drop button, plus a month grid that opens
 * as a separate popup window. Days are kept as QDate and turned into Solar Hijri parts only
 * through DateToShamsi, StartOfShamsiMonth and AddShamsiMonths. A click, F4 or Alt+Down (through
 * the event filter or InstallDatePickerKeys) calls showPopup, which loads the grid from the
 * picker's day. A day chosen in the grid returns through dayChosen, which hides the popup and
 * calls setDate. The popup keeps two values: the first day of the month shown and the marked day.
 * fillDays redraws all 42 day buttons from them.
 */
#include "foundation/ui/ShamsiDatePicker.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"

namespace
{
// A 31-day month that starts in the last column needs 6 + 31 = 37 places, which fits in the 42
// buttons.
constexpr int weeksShown = 6;
const QColor fridayColour(200, 0, 0);

// Pads to at least two digits: 5 becomes "05", while 12 stays "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QToolButton *navigationButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // The buttons never take the focus, so keys keep reaching the popup's keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Column 0 is Saturday.
int weekdayColumn(const QDate &day)
{
    // Gives Saturday-first columns: Saturday 6 gives 0, Sunday 7 gives 1, Monday 1 gives 2, and
    // Friday 5 gives 6.
    return (day.dayOfWeek() + 1) % 7; // Qt: Monday 1 … Sunday 7
}
} // namespace

TShamsiDatePicker::TShamsiDatePicker(QWidget *parent) : QWidget(parent)
{
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("dateField"));
    // The text can change only through setDate or clear. ClickFocus keeps Tab from landing on the
    // field.
    m_field->setReadOnly(true);
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->setAlignment(Qt::AlignCenter);
    // Leaves room for a full date in Persian digits, plus 16 pixels of margin.
    m_field->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("۰۰۰۰/۰۰/۰۰")) + 16);
    m_field->installEventFilter(this);

    m_dropButton = new QToolButton(this);
    m_dropButton->setObjectName(QStringLiteral("dropButton"));
    m_dropButton->setArrowType(Qt::DownArrow);
    m_dropButton->setFocusPolicy(Qt::NoFocus);
    m_dropButton->setToolTip(QStringLiteral("تقویم"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_field);
    layout->addWidget(m_dropButton);
    // Focus given to the picker goes to the field, so the event filter sees its F4 and Alt+Down.
    setFocusProxy(m_field);

    m_popup = new TShamsiMonthPopup(this);
    connect(m_dropButton, &QToolButton::clicked, this, &TShamsiDatePicker::showPopup);
    // The popup is hidden before setDate runs, so any dateChanged handler runs with the grid
    // already closed.
    connect(m_popup, &TShamsiMonthPopup::dayChosen, this, [this](const QDate &day) {
        m_popup->hide();
        setDate(day);
    });
    // A new picker starts on the current day. It is empty only after clear().
    setDate(CurrentDate());
}

QString TShamsiDatePicker::DisplayText(const QDate &day)
{
    const ShamsiYmd parts = DateToShamsi(day);
    if (!parts.isValid())
        return QString();
    return ToPersianDigits(QString::number(parts.year) + u'/' + twoDigits(parts.month) + u'/' + twoDigits(parts.day));
}

void TShamsiDatePicker::setDate(const QDate &day)
{
    // A day DateToShamsi cannot convert leaves both the field and m_date as they were.
    if (!DateToShamsi(day).isValid())
        return;
    // The comparison comes before the assignment. Setting the same day again rewrites the text but
    // emits nothing.
    const bool changed = day != m_date;
    m_date = day;
    m_field->setText(DisplayText(day));
    if (changed)
        emit dateChanged(day);
}

void TShamsiDatePicker::clear()
{
    m_date = QDate();
    m_field->clear();
}

void TShamsiDatePicker::showPopup()
{
    // After clear(), m_date is invalid: the grid shows the current month with no day marked.
    m_popup->showMonthOf(m_date);
    // The popup is sized first, so the position below uses its real width and height.
    m_popup->adjustSize();
    // Below the field, lined up with the picker's right edge (the reading side), kept on the screen.
    QPoint at = mapToGlobal(QPoint(width() - m_popup->width(), height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The popup is kept inside the screen horizontally. For example, with the picker's right
        // edge at x 50 and a 220-pixel popup, x would be -170, which is raised to the screen's
        // left edge.
        at.setX(qBound(area.left(), at.x(), area.right() - m_popup->width()));
        // When the popup would run past the bottom, it moves above the picker: its top becomes the
        // picker's top minus the popup's height.
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
    }
    m_popup->move(at);
    m_popup->show();
}

bool TShamsiDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::MouseButtonRelease) {
            showPopup();
            // The release is consumed, so the line edit itself does not also handle the click.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A plain Down arrow passes on; only F4, or Down with Alt held, opens the grid.
            if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
                showPopup();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

TShamsiMonthPopup::TShamsiMonthPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("monthPopup"));
    setFrameShape(QFrame::StyledPanel);
    // Right-to-left mirrors the grid, so column 0 (Saturday) lies at the right edge.
    setLayoutDirection(Qt::RightToLeft);

    // Right to left: "previous" sits on the right, where reading starts.
    prevYearBtn = navigationButton(this, QStringLiteral("prevYearBtn"), QStringLiteral("»"), QStringLiteral("سال قبل"));
    prevMonthBtn =
        navigationButton(this, QStringLiteral("prevMonthBtn"), QStringLiteral("›"), QStringLiteral("ماه قبل"));
    nextMonthBtn =
        navigationButton(this, QStringLiteral("nextMonthBtn"), QStringLiteral("‹"), QStringLiteral("ماه بعد"));
    nextYearBtn = navigationButton(this, QStringLiteral("nextYearBtn"), QStringLiteral("«"), QStringLiteral("سال بعد"));
    monthLbl = new QLabel(this);
    monthLbl->setObjectName(QStringLiteral("monthLbl"));
    monthLbl->setAlignment(Qt::AlignCenter);
    QFont bold = monthLbl->font();
    bold.setBold(true);
    monthLbl->setFont(bold);

    auto *header = new QHBoxLayout;
    header->addWidget(prevYearBtn);
    header->addWidget(prevMonthBtn);
    header->addWidget(monthLbl, 1);
    header->addWidget(nextMonthBtn);
    header->addWidget(nextYearBtn);

    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    const QStringList weekdayLetters = {QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"),
                                        QStringLiteral("س"), QStringLiteral("چ"), QStringLiteral("پ"),
                                        QStringLiteral("ج")};
    for (int column = 0; column < 7; ++column) {
        auto *label = new QLabel(weekdayLetters[column], this);
        label->setAlignment(Qt::AlignCenter);
        if (column == 6) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, fridayColour);
            label->setPalette(palette);
        }
        m_weekdays << label;
        grid->addWidget(label, 0, column);
    }
    for (int row = 0; row < weeksShown; ++row) {
        for (int column = 0; column < 7; ++column) {
            auto *day = new QToolButton(this);
            day->setObjectName(QStringLiteral("day_%1_%2").arg(row).arg(column));
            day->setAutoRaise(true);
            day->setCheckable(true);
            day->setFocusPolicy(Qt::NoFocus);
            day->setFixedSize(30, 24);
            QSizePolicy keepPlace = day->sizePolicy();
            keepPlace.setRetainSizeWhenHidden(true); // the grid keeps its size from month to month
            day->setSizePolicy(keepPlace);
            if (column == 6) {
                QPalette palette = day->palette();
                palette.setColor(QPalette::ButtonText, fridayColour);
                day->setPalette(palette);
            }
            // Only the flat index is captured. The day is worked out again at each click from the
            // month then shown, so the same button gives a different day after paging.
            const int place = row * 7 + column;
            connect(day, &QToolButton::clicked, this, [this, place] {
                const QDate chosen = dayAt(place / 7, place % 7);
                if (chosen.isValid())
                    emit dayChosen(chosen);
            });
            m_days << day;
            grid->addWidget(day, row + 1, column);
        }
    }

    todayBtn = new QToolButton(this);
    todayBtn->setObjectName(QStringLiteral("todayBtn"));
    todayBtn->setText(QStringLiteral("امروز"));
    todayBtn->setFocusPolicy(Qt::NoFocus);
    auto *footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(todayBtn);
    footer->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(header);
    layout->addLayout(grid);
    layout->addLayout(footer);

    connect(prevYearBtn, &QToolButton::clicked, this, [this] { stepMonths(-12); });
    connect(prevMonthBtn, &QToolButton::clicked, this, [this] { stepMonths(-1); });
    connect(nextMonthBtn, &QToolButton::clicked, this, [this] { stepMonths(1); });
    connect(nextYearBtn, &QToolButton::clicked, this, [this] { stepMonths(12); });
    // Today is emitted directly, even when it lies outside the month shown.
    connect(todayBtn, &QToolButton::clicked, this, [this] { emit dayChosen(CurrentDate()); });
}

void TShamsiMonthPopup::showMonthOf(const QDate &day)
{
    // For an invalid day the current month is shown. m_chosen still takes the invalid day, so no
    // button is checked.
    const QDate shown = DateToShamsi(day).isValid() ? day : CurrentDate();
    m_chosen = day;
    m_month = StartOfShamsiMonth(shown);
    fillDays();
}

QDate TShamsiMonthPopup::dayAt(int row, int column) const
{
    if (!m_month.isValid())
        return QDate();
    // The offset is counted from the column of the month's first day. If the month begins on a
    // Monday (column 2), place 2 gives m_month itself and place 0 gives two days earlier.
    const QDate day = m_month.addDays(row * 7 + column - weekdayColumn(m_month));
    // A place belongs to the month only when its own month start equals m_month; leading and
    // trailing places come back invalid.
    return StartOfShamsiMonth(day) == m_month ? day : QDate();
}

void TShamsiMonthPopup::markDay(const QDate &day)
{
    if (!DateToShamsi(day).isValid())
        return;
    m_chosen = day;
    m_month = StartOfShamsiMonth(day);
    fillDays();
}

void TShamsiMonthPopup::keyPressEvent(QKeyEvent *event)
{
    // With no day marked, every movement key starts from the current day.
    const QDate from = m_chosen.isValid() ? m_chosen : CurrentDate();
    // The grid runs right to left: the day on the right of the marked one is the day before it.
    const int dayOnTheLeft = layoutDirection() == Qt::RightToLeft ? 1 : -1;
    // Up and Down move a week within the same column. Page Up and Page Down go through
    // AddShamsiMonths, and markDay then shows the month it lands in.
    switch (event->key()) {
    case Qt::Key_Left:
        markDay(from.addDays(dayOnTheLeft));
        break;
    case Qt::Key_Right:
        markDay(from.addDays(-dayOnTheLeft));
        break;
    case Qt::Key_Up:
        markDay(from.addDays(-7));
        break;
    case Qt::Key_Down:
        markDay(from.addDays(7));
        break;
    case Qt::Key_PageUp:
        markDay(AddShamsiMonths(from, -1));
        break;
    case Qt::Key_PageDown:
        markDay(AddShamsiMonths(from, 1));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit dayChosen(from);
        break;
    case Qt::Key_Escape:
        hide();
        break;
    default:
        // The early return leaves keys not handled here unaccepted, so they can propagate.
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TShamsiMonthPopup::stepMonths(int months)
{
    // Stepping from the first day of the month keeps m_month on a month start. A result that is
    // not valid leaves the grid as it is.
    const QDate moved = AddShamsiMonths(m_month, months);
    if (!moved.isValid())
        return;
    m_month = moved;
    fillDays();
}

void TShamsiMonthPopup::fillDays()
{
    const ShamsiYmd month = DateToShamsi(m_month);
    monthLbl->setText(ShamsiMonthName(month.month) + u' ' + ToPersianDigits(QString::number(month.year)));
    const QDate today = CurrentDate();
    for (int place = 0; place < m_days.size(); ++place) {
        QToolButton *button = m_days[place];
        const QDate day = dayAt(place / 7, place % 7);
        // Places outside the month are hidden but keep their room, so the grid does not shrink for
        // shorter months.
        button->setVisible(day.isValid());
        // Every button's check state is reset, so a check left by an earlier click or month never
        // lingers.
        button->setChecked(day.isValid() && day == m_chosen);
        if (!day.isValid())
            continue;
        button->setText(ToPersianDigits(QString::number(DateToShamsi(day).day)));
        QFont font = button->font();
        // The current day is shown bold and underlined in whatever month holds it.
        font.setBold(day == today);
        font.setUnderline(day == today);
        button->setFont(font);
        button->setToolTip(ShamsiWeekdayName(day));
    }
}

void InstallDatePickerKeys(QWidget *window, TShamsiDatePicker *picker)
{
    // One window-wide shortcut is made for each key. Each shortcut is parented to the window, so
    // it lives as long as the window does.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_F4), QKeySequence(Qt::ALT | Qt::Key_Down)}) {
        auto *shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, picker, [picker] {
            // A hidden or disabled picker ignores the keys, so the window can keep them while that
            // picker is not in use.
            if (picker->isEnabled() && picker->isVisible())
                picker->showPopup();
        });
    }
}
