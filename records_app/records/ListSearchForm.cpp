/*
 * Builds the search dialog shared by the list windows and runs its searches. The constructor
 * creates the id group and the field group, sets the tab order and Esc handling, and wires the
 * buttons, Enter keys and the rules between the three date pickers. A search reads the boxes,
 * turns them into criteria and passes them to runSearch, which each subclass sends to the lists
 * window. It then closes the window if the close box is ticked. Showing and hiding the window read
 * and write that box's state under the design's option key, so each kind of window keeps its own
 * setting.
 */
#include "records_app/records/ListSearchForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/core/appoptions.h"
#include "foundation/core/clock.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/SearchInput.h"
#include "records_app/shell/DateDiffForm.h"

namespace
{
const QString OptionsSection = QStringLiteral("Info");
const QColor changedPickerColour(200, 0, 0);

QLineEdit *newEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // This is only the default limit; setBoxLengths later replaces it with the column widths of
    // the window's kind.
    edit->setMaxLength(SearchBoxMaxLength);
    // The width is fixed in pixels, so a long text scrolls inside the box and the layout does not
    // change.
    edit->setFixedWidth(230);
    return edit;
}

// Latin, Persian or Arabic-Indic digits only, read left to right.
QLineEdit *newDigitsEdit(QWidget *parent, const QString &name)
{
    QLineEdit *edit = newEdit(parent, name);
    MakeLeftToRight(edit);
    // The validator is parented to the edit, so it is deleted with it. Its star also accepts an
    // empty box.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]*")), edit));
    return edit;
}

QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter belongs to the focused control; Esc acts on the whole window.
    button->setAutoDefault(false);
    return button;
}

TShamsiDatePicker *newPicker(QWidget *parent, const QString &name)
{
    auto *picker = new TShamsiDatePicker(parent);
    // Reached with Tab like the boxes; F4 or Alt+Down opens its calendar.
    if (QWidget *field = picker->focusProxy())
        field->setFocusPolicy(Qt::StrongFocus);
    picker->setObjectName(name);
    picker->clear(); // no day until one is chosen
    return picker;
}

// A picker that holds a chosen day shows it in red; an emptied one in the colours of the theme.
void markPicker(TShamsiDatePicker *picker)
{
    // The day rules empty the other pickers through emptyPicker, so their red colour goes at the
    // same moment.
    if (picker->isEmpty()) {
        picker->field()->setPalette(QPalette()); // nothing of its own: all from the window
        return;
    }
    // The picker's own palette is copied and only the Text role is changed, so the rest of its
    // colours stay as they were.
    QPalette palette = picker->field()->palette();
    palette.setColor(QPalette::Text, changedPickerColour);
    picker->field()->setPalette(palette);
}

void emptyPicker(TShamsiDatePicker *picker)
{
    picker->clear();
    markPicker(picker);
}

QLabel *newLabel(QWidget *parent, const QString &caption, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

// The design is copied and kept, because FormShow, FormClose and setBoxLengths read its option key
// and kind long after the caller's value is gone.
TListSearchForm::TListSearchForm(const ListSearchDesign &design, QWidget *parent) : QDialog(parent), m_design(design)
{
    SetUpWindow(this, design.objectName, design.caption, WindowFrame::Dialog);
    // The window has one size, 806 by 450, and cannot be resized.
    setFixedSize(806, 450);

    // Both groups and the close controls must exist before the layout, tab order, key scheme and
    // connections below use their widgets.
    buildIdGroup(design.idBoxName);
    buildFieldGroup();
    closeBtn = newButton(this, QStringLiteral("closeBtn"), QStringLiteral("بسته"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    closeCheckBox = new QCheckBox(QStringLiteral("بعد از جستجو پنجره بسته شود"), this);
    closeCheckBox->setObjectName(QStringLiteral("closeCheckBox"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(closeCheckBox);
    bottom->addStretch();
    bottom->addWidget(closeBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    // Stretch factor 1 gives the field group all spare height, so the id group and the bottom row
    // keep their natural height.
    layout->addWidget(GroupBox2, 1);
    layout->addLayout(bottom);

    SetTabOrder({idEdt, Button1, nameEdt, phoneNumberEdt, plaqueEdt, chassisEdt, Button3, Button4, Button8, Button5,
                 dateXCalPlnrDBMaskDtePkr, diff1DateXCalPlannerDBMaskDatePicker, diff2DateXCalPlannerDBMaskDatePicker,
                 closeCheckBox, closeBtn});
    // Esc closes the window wherever the focus is, in all three windows alike.
    InstallKeyScheme(this, closeBtn, nullptr);
    connectPickerRules();
    connect(Button1, &QPushButton::clicked, this, &TListSearchForm::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TListSearchForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TListSearchForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TListSearchForm::Button5Click);
    connect(Button8, &QPushButton::clicked, this, &TListSearchForm::Button8Click);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
    // Enter in a box runs its group's search.
    connect(idEdt, &QLineEdit::returnPressed, this, &TListSearchForm::Button1Click);
    for (QLineEdit *box : {nameEdt, phoneNumberEdt, plaqueEdt, chassisEdt})
        connect(box, &QLineEdit::returnPressed, this, &TListSearchForm::Button3Click);
    // This runs last, after buildFieldGroup has created the four boxes it sets.
    setBoxLengths();
}

void TListSearchForm::setBoxLengths()
{
    // Without a kind, every box keeps the SearchBoxMaxLength that newEdit gave it.
    if (!m_design.kind)
        return;
    nameEdt->setMaxLength(m_design.kind->nameWidth);
    phoneNumberEdt->setMaxLength(m_design.kind->phoneWidth);
    plaqueEdt->setMaxLength(m_design.kind->plaqueWidth);
    // A chassis number found in one list is typed whole into the others' search too.
    chassisEdt->setMaxLength(LongestChassis());
}

void TListSearchForm::buildIdGroup(const QString &idBoxName)
{
    GroupBox1 = new QGroupBox(QStringLiteral("جستجو بر اساس شناسه"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The id box is named from the design, for example infoIDEdt or injIDEdt, so each window's box
    // has its own object name.
    idEdt = newDigitsEdit(GroupBox1, idBoxName);
    Button1 = newButton(GroupBox1, QStringLiteral("Button1"), QStringLiteral("جستجو"));

    auto *row = new QHBoxLayout(GroupBox1);
    row->addWidget(newLabel(GroupBox1, QStringLiteral("شناسه یا کد:"), idEdt));
    row->addWidget(idEdt);
    row->addWidget(Button1);
    row->addStretch();
}

void TListSearchForm::buildFieldGroup()
{
    GroupBox2 = new QGroupBox(QStringLiteral("جستجو بر اساس مشخصات"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    QWidget *group = GroupBox2;
    nameEdt = newEdit(group, QStringLiteral("nameEdt"));
    phoneNumberEdt = newDigitsEdit(group, QStringLiteral("phoneNumberEdt"));
    plaqueEdt = newEdit(group, QStringLiteral("plaqueEdt"));
    // The plate box keeps the window's own direction, unlike the phone and chassis boxes, which
    // are made left to right.
    plaqueEdt->setToolTip(QStringLiteral("از راست به چپ بنویسید"));
    chassisEdt = newEdit(group, QStringLiteral("chassisEdt"));
    MakeLeftToRight(chassisEdt);
    dateXCalPlnrDBMaskDtePkr = newPicker(group, QStringLiteral("dateXCalPlnrDBMaskDtePkr"));
    diff1DateXCalPlannerDBMaskDatePicker = newPicker(group, QStringLiteral("diff1DateXCalPlannerDBMaskDatePicker"));
    diff2DateXCalPlannerDBMaskDatePicker = newPicker(group, QStringLiteral("diff2DateXCalPlannerDBMaskDatePicker"));
    Button5 = newButton(group, QStringLiteral("Button5"), QStringLiteral("امروز"));
    Button8 = newButton(group, QStringLiteral("Button8"), QStringLiteral("امکانات سریع"));
    Button3 = newButton(group, QStringLiteral("Button3"), QStringLiteral("جستجو"));
    Button4 = newButton(group, QStringLiteral("Button4"), QStringLiteral("بازنشانی"));

    auto *day = new QHBoxLayout;
    day->addWidget(dateXCalPlnrDBMaskDtePkr);
    day->addWidget(Button5);
    day->addStretch();
    auto *range = new QHBoxLayout;
    range->addWidget(diff1DateXCalPlannerDBMaskDatePicker);
    range->addWidget(newLabel(group, QStringLiteral("تا:"), diff2DateXCalPlannerDBMaskDatePicker));
    range->addWidget(diff2DateXCalPlannerDBMaskDatePicker);
    range->addWidget(Button8);
    range->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch();

    auto *grid = new QGridLayout(group);
    const QList<QPair<QString, QWidget *>> boxes = {{QStringLiteral("نام:"), nameEdt},
                                                    {QStringLiteral("شماره تلفن:"), phoneNumberEdt},
                                                    {QStringLiteral("پلاک:"), plaqueEdt},
                                                    {QStringLiteral("شاسی:"), chassisEdt}};
    int row = 0;
    for (const auto &[caption, box] : boxes) {
        grid->addWidget(newLabel(group, caption, box), row, 0);
        // At the reading side of the column, whichever way the box itself reads.
        grid->addWidget(box, row, 1, Qt::AlignRight | Qt::AlignAbsolute);
        ++row;
    }
    grid->addWidget(newLabel(group, QStringLiteral("تاریخ:"), dateXCalPlnrDBMaskDtePkr), row, 0);
    // Each row after the boxes uses row++ after use, so the day, range and button rows take the
    // next free rows in turn. The stretch row then follows the last one.
    grid->addLayout(day, row++, 1);
    grid->addWidget(newLabel(group, QStringLiteral("بازه تاریخ:"), diff1DateXCalPlannerDBMaskDatePicker), row, 0);
    grid->addLayout(range, row++, 1);
    grid->addLayout(buttons, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1); // the boxes keep their width, the room is left empty
}

// The single day and the range exclude each other: choosing one empties the other. A range start chosen
// while the end is empty proposes an end one month later. Emptying a picker raises no change, so the
// rules never run on in a circle.
void TListSearchForm::connectPickerRules()
{
    // A chosen single day clears the whole range, start and end.
    connect(dateXCalPlnrDBMaskDtePkr, &TShamsiDatePicker::dateChanged, this, [this] {
        emptyPicker(diff1DateXCalPlannerDBMaskDatePicker);
        emptyPicker(diff2DateXCalPlannerDBMaskDatePicker);
    });
    // Example: a start is chosen while the end is empty. The day picker is emptied and the end
    // gets ProposedRangeEnd(start). That setDate raises the end's own change, which only empties
    // the already empty day again.
    connect(diff1DateXCalPlannerDBMaskDatePicker, &TShamsiDatePicker::dateChanged, this, [this](const QDate &start) {
        emptyPicker(dateXCalPlnrDBMaskDtePkr);
        // An end that was already chosen is kept as it is.
        if (diff2DateXCalPlannerDBMaskDatePicker->isEmpty())
            diff2DateXCalPlannerDBMaskDatePicker->setDate(ProposedRangeEnd(start));
    });
    connect(diff2DateXCalPlannerDBMaskDatePicker, &TShamsiDatePicker::dateChanged, this,
            [this] { emptyPicker(dateXCalPlnrDBMaskDtePkr); });
    // These connections are made after the rules above, and Qt calls slots in connection order, so
    // each picker is coloured after its rule has emptied the others.
    for (TShamsiDatePicker *picker :
         {dateXCalPlnrDBMaskDtePkr, diff1DateXCalPlannerDBMaskDatePicker, diff2DateXCalPlannerDBMaskDatePicker})
        connect(picker, &TShamsiDatePicker::dateChanged, this, [picker] { markPicker(picker); });
}

void TListSearchForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored. They leave the check box and focus as they are.
    if (!event->spontaneous())
        FormShow();
}

// Every way of closing passes here: the close button, Esc, the close box and a search that closes.
void TListSearchForm::hideEvent(QHideEvent *event)
{
    // Minimising raises a spontaneous hide, which does not write the option; only a real close
    // does. The option is written before the base class handles the hide.
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

void TListSearchForm::FormShow()
{
    // Only the exact text "True" ticks the box. A missing or other value leaves it unticked.
    closeCheckBox->setChecked(ReadAppOption(OptionsSection, m_design.closedOptionKey) == QLatin1String("True"));
    // Each opening starts in the id box, even though the field boxes keep their text from last
    // time.
    idEdt->setFocus();
}

void TListSearchForm::FormClose()
{
    // A failed write only logs a warning; the window still closes, and the setting is lost for the
    // next opening.
    if (!WriteAppOption(OptionsSection, m_design.closedOptionKey,
                        closeCheckBox->isChecked() ? QStringLiteral("True") : QStringLiteral("False")))
        qWarning("search window: app.ini could not be written");
}

SearchCriteria TListSearchForm::FieldCriteria() const
{
    // The texts are passed exactly as typed, without trimming. FieldSearchCriteria decides how
    // empty boxes and invalid days count.
    SearchFields fields;
    fields.name = nameEdt->text();
    fields.phoneNumber = phoneNumberEdt->text();
    fields.plaque = plaqueEdt->text();
    fields.chassis = chassisEdt->text();
    // An empty picker gives an invalid day, whatever its calendar showed last.
    fields.day = dateXCalPlnrDBMaskDtePkr->date();
    fields.rangeStart = diff1DateXCalPlannerDBMaskDatePicker->date();
    fields.rangeEnd = diff2DateXCalPlannerDBMaskDatePicker->date();
    return FieldSearchCriteria(fields);
}

void TListSearchForm::searchWith(const SearchCriteria &criteria)
{
    // The search runs before the window closes, so the lists window already shows the result.
    // Closing here goes through hideEvent, which saves the check box.
    runSearch(criteria);
    if (closeCheckBox->isChecked())
        close();
}

void TListSearchForm::Button1Click()
{
    const QString typed = idEdt->text();
    // Text that SearchIdFromText cannot turn into an id gives no value. The error then names the
    // typed text, no search runs and the window stays open.
    const std::optional<qint64> id = SearchIdFromText(typed);
    if (!id) {
        ShowErrorReport(ErrorKind::NumberConversion, BadSearchIdMessage(typed));
        return;
    }
    searchWith(IdSearchCriteria(*id));
}

void TListSearchForm::Button3Click()
{
    searchWith(FieldCriteria());
}

// Reset empties the four field boxes and the three pickers, but leaves the id box. It does not run
// a search.
void TListSearchForm::Button4Click()
{
    for (QLineEdit *box : {nameEdt, phoneNumberEdt, plaqueEdt, chassisEdt})
        box->clear();
    for (TShamsiDatePicker *picker :
         {dateXCalPlnrDBMaskDtePkr, diff1DateXCalPlannerDBMaskDatePicker, diff2DateXCalPlannerDBMaskDatePicker})
        emptyPicker(picker);
}

void TListSearchForm::Button5Click()
{
    // Through the day rule, setting today also empties the range pickers and shows the day in red.
    dateXCalPlnrDBMaskDtePkr->setDate(CurrentDate());
}

void TListSearchForm::Button8Click()
{
    // The dialog is modal, so the pickers change only after it is closed.
    DateDiffFrm->exec();
    const DateRange range = DateDiffFrm->getDates();
    // If no range was chosen in the dialog, the pickers keep what they held.
    if (!range.isChosen())
        return;
    // The start is set first. Its rule empties the day and may propose an end, and the next line
    // then replaces that end with the chosen one. The start and end seem to carry a time, and
    // date() drops it.
    diff1DateXCalPlannerDBMaskDatePicker->setDate(range.start.date());
    diff2DateXCalPlannerDBMaskDatePicker->setDate(range.end.date());
}
