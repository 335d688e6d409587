/*
 * Base window shared by the insert and edit windows of each record kind. The constructor builds
 * the customer fields in GroupBox1, the statuses in GroupBox2 and the grid of the chassis's
 * records in GroupBox3, then lays them out, sets the tab order and installs keys. The kind decides
 * the field lengths, which group holds the car function, whether the statuses are radio groups or
 * check boxes, and the grid's column names and widths. recordFromFields, showRecord, printValues
 * and fieldValues map between widgets and records, with status codes in the order statusGroups
 * then jobBoxes. The saved chassis comes from chassisID, not from the chassis edit. The grid reads
 * listZQuery through listModel.
 */
#include "records_app/records/StatusRecordForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/querymodel.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/schema.h"
#include "records_app/records/EntryWindowParts.h"
#include "records_app/records/RadioGroup.h"

namespace
{
// The window is fixed at this size in the constructor.
const QSize windowSize(985, 529);

// The longest texts the kind's columns hold.
struct FieldLengths {
    int name, phone, colour, plaque, function;
};

// The injector table gets shorter name, phone and plaque limits, for example 200 for a name
// against 500 for the other kinds.
FieldLengths fieldLengthsOf(const RecordKind &kind)
{
    if (kind.table == InjectorTable)
        return {200, 50, 500, 50, 100};
    return {500, 100, 500, 500, 100};
}

// The object names of the status controls, in the order of the kinds' statusColumns.
const QStringList radioGroupNames = {
    QStringLiteral("motorTuningRG"), QStringLiteral("motorRG"),   QStringLiteral("frontRG"),
    QStringLiteral("clutchRG"),      QStringLiteral("wheelRG"),   QStringLiteral("differentialRG"),
    QStringLiteral("ecuRG"),         QStringLiteral("batteryRG"), QStringLiteral("dynamoRG")};
// Indexed by status position; value() gives a default string for an index past the end of the
// list.
const QStringList jobBoxNames = {QStringLiteral("washCHBX"),          QStringLiteral("valveCHBX"),
                                 QStringLiteral("candleCHBX"),        QStringLiteral("timingbeltCHBX"),
                                 QStringLiteral("candleserviceCHBX"), QStringLiteral("gasfilterCHBX"),
                                 QStringLiteral("stopmotorCHBX"),     QStringLiteral("wireCHBX"),
                                 QStringLiteral("rpmCHBX"),           QStringLiteral("lightsCHBX")};

} // namespace

TStatusRecordForm::TStatusRecordForm(const RecordKind &recordKind, const QString &objectName, const QString &caption,
                                     bool editWindow, const QString &firstCaption, const QString &secondCaption,
                                     QWidget *parent)
    : TRecordWindow(parent), kind(recordKind), listZQuery(QStringLiteral("MainZConnection"))
{
    SetUpWindow(this, objectName, caption, WindowFrame::Dialog);
    setFixedSize(windowSize);

    Label11 = new QLabel(QStringLiteral("در صورت ثبت چندین بازید ، بازدیدهای قبل در لیست آخر نمایش داده میشود."), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    GroupBox1 = new QGroupBox(firstCaption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox2 = new QGroupBox(secondCaption, this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));

    // buildFields must come before buildStatuses, which lays out carFuncEdt for the job kinds.
    // setTabOrder runs after all the builders because it chains controls from each of them.
    buildFields(editWindow);
    buildStatuses();
    buildGrid();
    layOut();
    setTabOrder();
    InstallKeyScheme(this, closeBtn, saveBtn, printBtn);
    InstallDatePickerKeys(this, dateXCalPlannerDatePicker);
    // Opening a listed record for editing is offered only in insert windows.
    Button4->setVisible(!editWindow);
    connect(Button5, &QPushButton::clicked, this, [this] { runStep([this] { deleteSelectedRecord(); }); });
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
}

void TStatusRecordForm::buildFields(bool editWindow)
{
    const FieldLengths lengths = fieldLengthsOf(kind);
    dateXCalPlannerDatePicker = new TShamsiDatePicker(GroupBox1);
    dateXCalPlannerDatePicker->setObjectName(QStringLiteral("dateXCalPlannerDatePicker"));
    hourLbl = new QLabel(QStringLiteral("در ساعت فعلی"), GroupBox1);
    nameEdt = NewFieldEdit(GroupBox1, QStringLiteral("nameEdt"), lengths.name);
    phoneNumberEdt = NewDigitsEdit(GroupBox1, QStringLiteral("phoneNumberEdt"), lengths.phone);
    colorEdt = NewFieldEdit(GroupBox1, QStringLiteral("colorEdt"), lengths.colour);
    plaqueEdt = NewFieldEdit(GroupBox1, QStringLiteral("plaqueEdt"), lengths.plaque);
    plaqueEdt->setToolTip(QStringLiteral("از راست به چپ بنویسید"));
    // The chassis edit has the same length limit for every kind.
    chassisEdt = NewFieldEdit(GroupBox1, QStringLiteral("chassisEdt"), 100);
    MakeChassisField(chassisEdt);
    descMemo = NewFieldMemo(GroupBox1, QStringLiteral("descMemo"));
    // The technical windows keep the car function with the customer's fields, the injector windows
    // with the jobs.
    carFuncEdt = NewDigitsEdit(kind.statusScale == StatusScale::Condition ? GroupBox1 : GroupBox2,
                               QStringLiteral("carFuncEdt"), lengths.function);

    idLbl = new QLabel(GroupBox1);
    idLbl->setObjectName(QStringLiteral("idLbl"));
    QFont bold = idLbl->font();
    bold.setBold(true);
    idLbl->setFont(bold);
    // The id label shows only in edit windows, where FormShow fills it.
    idLbl->setVisible(editWindow);

    auto *date = new QHBoxLayout;
    date->addWidget(dateXCalPlannerDatePicker);
    date->addWidget(hourLbl);
    date->addStretch();
    date->addWidget(idLbl);

    QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("آقای/خانم:"), nameEdt},
                                             {QStringLiteral("تلفن:"), phoneNumberEdt},
                                             {QStringLiteral("نوع رنگ و نوع خودرو:"), colorEdt},
                                             {QStringLiteral("پلاک:"), plaqueEdt},
                                             {QStringLiteral("شماره شاسی:"), chassisEdt},
                                             {QStringLiteral("توضیحات:"), descMemo}};
    // Only Condition kinds put the car function row with the customer fields.
    if (kind.statusScale == StatusScale::Condition)
        rows.append({QStringLiteral("وضعیت کارکرد ماشین:"), carFuncEdt});

    auto *grid = new QGridLayout(GroupBox1);
    grid->setVerticalSpacing(4);
    auto *dateLabel = new QLabel(QStringLiteral("تاریخ:"), GroupBox1);
    dateLabel->setBuddy(dateXCalPlannerDatePicker);
    grid->addWidget(dateLabel, 0, 0);
    grid->addLayout(date, 0, 1);
    // The labelled rows start at row 1, below the date row.
    AddLabelledRows(grid, 1, rows);
}

void TStatusRecordForm::buildStatuses()
{
    auto *grid = new QGridLayout(GroupBox2);
    grid->setVerticalSpacing(4);
    if (kind.statusScale == StatusScale::Condition) {
        // Three columns of three.
        for (int index = 0; index < kind.statusColumns.size(); ++index) {
            auto *group = new TRadioGroup(kind.statusColumns[index].entryCaption, ConditionAnswers(), GroupBox2);
            group->setObjectName(radioGroupNames.value(index));
            statusGroups << group;
            // Fills column by column. For example, index 4 goes to row 1, column 1, and index 8 to
            // row 2, column 2.
            grid->addWidget(group, index % 3, index / 3);
        }
        return;
    }
    // The car function on top, then one column of nine jobs and the tenth at the top of a second one.
    AddLabelledRows(grid, 0, {{QStringLiteral("کارکرد ماشین:"), carFuncEdt}});
    for (int index = 0; index < kind.statusColumns.size(); ++index) {
        auto *box = new QCheckBox(kind.statusColumns[index].entryCaption, GroupBox2);
        box->setObjectName(jobBoxNames.value(index));
        jobBoxes << box;
        // Index 0 to 8 go to rows 1 to 9, spanning two columns. Index 9 goes to row 1, column 2,
        // beside the first box.
        if (index < 9)
            grid->addWidget(box, index + 1, 0, 1, 2);
        else
            grid->addWidget(box, 1, 2);
    }
    grid->setColumnStretch(1, 1);
    // The stretch on the row below the last box keeps the boxes packed at the top.
    grid->setRowStretch(10, 1);
}

void TStatusRecordForm::buildGrid()
{
    GroupBox3 = new QGroupBox(QStringLiteral("مشاهدات قبل مرتبط با این شاسی"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    const bool injector = kind.statusScale == StatusScale::JobFlag;
    listGrid = new QTableView(GroupBox3);
    // The grid's object name depends on the kind.
    listGrid->setObjectName(injector ? QStringLiteral("injlistDBGrid") : QStringLiteral("techlistDBGrid"));
    listGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    listGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    listGrid->verticalHeader()->setDefaultSectionSize(22);

    // The model reads its columns from the current rows of listZQuery.
    listModel = new QueryModel(&listZQuery, this);
    listModel->AddField(kind.idColumn, QStringLiteral("شناسه"), injector ? 66 : 82);
    const QString dateColumn = kind.dateColumn;
    // The date is shown as Shamsi text computed from the stored integer. The column name is copied
    // into the lambda so it does not depend on this.
    listModel->AddComputed(DateTextField, QStringLiteral("تاریخ"), injector ? 156 : 133,
                           [dateColumn](const DbRow &row) { return StoredToShamsiText(1, row.Integer(dateColumn)); });
    listModel->AddField(kind.nameColumn, QStringLiteral("نام"), 150);
    listModel->AddField(kind.phoneColumn, QStringLiteral("شماره تلفن"), 100);
    // The colour column's name is built from the kind's table name.
    listModel->AddField(kind.table + QStringLiteral("_colorinfo"), QStringLiteral("نوع رنگ و خودرو"), 150);
    listModel->AddField(kind.plaqueColumn, QStringLiteral("پلاک خودرو"), 100);
    listModel->AddField(kind.chassisColumn, QStringLiteral("شماره شاسی"), injector ? 100 : 122);
    BindGridToQuery(listGrid, listModel);

    buildListGroup(GroupBox3, listGrid);
}

void TStatusRecordForm::layOut()
{
    auto *middle = new QHBoxLayout;
    // GroupBox1 and GroupBox2 share the width equally; vertically, the fields take three parts and
    // the grid two.
    middle->addWidget(GroupBox1, 1);
    middle->addWidget(GroupBox2, 1);
    QHBoxLayout *buttons = buildBottomButtons();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(Label11);
    layout->addLayout(middle, 3);
    layout->addWidget(GroupBox3, 2);
    layout->addLayout(buttons);
}

void TStatusRecordForm::setTabOrder()
{
    // The chain runs through the fields, then each radio item, then the check boxes, then the grid
    // and the buttons.
    QList<QWidget *> order{nameEdt, phoneNumberEdt, colorEdt, plaqueEdt, descMemo, carFuncEdt};
    for (TRadioGroup *group : std::as_const(statusGroups))
        for (int item = 0; item < group->itemCount(); ++item)
            order << group->item(item);
    for (QCheckBox *box : std::as_const(jobBoxes))
        order << box;
    order << listGrid << Button4 << Button5 << printBtn << saveBtn << closeBtn;
    // Each widget is linked to the next one in the list.
    for (int index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order[index - 1], order[index]);
}

QList<qint64> TStatusRecordForm::statusCodes() const
{
    QList<qint64> codes;
    // Since buildStatuses fills either statusGroups or jobBoxes, one of the two loops adds
    // nothing, and the code list matches the kind's statusColumns.
    for (const TRadioGroup *group : statusGroups)
        codes << ConditionCode(group->itemIndex()).toLongLong();
    for (const QCheckBox *box : jobBoxes)
        codes << JobFlagCode(box->isChecked()).toLongLong();
    return codes;
}

void TStatusRecordForm::setStatusCodes(const QList<qint64> &codes)
{
    for (int index = 0; index < statusGroups.size(); ++index) {
        // A missing code counts as -1, and so does a code at or above the number of answers, so
        // the group shows no choice. A missing job code counts as 0.
        const qint64 code = codes.value(index, -1);
        statusGroups[index]->setItemIndex(code >= 0 && code < ConditionAnswers().size() ? int(code) : -1);
    }
    for (int index = 0; index < jobBoxes.size(); ++index)
        jobBoxes[index]->setChecked(JobDone(codes.value(index, 0)));
}

StatusRecord TStatusRecordForm::recordFromFields(qint64 date) const
{
    StatusRecord record;
    record.date = date;
    record.name = nameEdt->text();
    record.phoneNumber = phoneNumberEdt->text();
    record.colourInfo = colorEdt->text();
    record.plaque = plaqueEdt->text();
    // The chassis comes from chassisID, as normalized at opening or loaded, not from the edit's
    // text.
    record.chassis = chassisID;
    record.statusCodes = statusCodes();
    record.carFunction = carFuncEdt->text();
    record.description = descMemo->toPlainText();
    return record;
}

void TStatusRecordForm::showRecord(const StatusRecord &record)
{
    dateXCalPlannerDatePicker->setDate(StoredToDay(record.date));
    nameEdt->setText(record.name);
    phoneNumberEdt->setText(record.phoneNumber);
    colorEdt->setText(record.colourInfo);
    plaqueEdt->setText(record.plaque);
    descMemo->setPlainText(record.description);
    carFuncEdt->setText(record.carFunction);
    // chassisID and the edit are set together, so a later save keeps the loaded chassis.
    chassisID = record.chassis;
    chassisEdt->setText(chassisID);
    setStatusCodes(record.statusCodes);
}

StatusRecordPrint TStatusRecordForm::printValues(qint64 id) const
{
    StatusRecordPrint print;
    print.id = QString::number(id);
    // The printed date is the picked day, and the hour is the time of printing, not a stored hour.
    print.date = StoredToShamsiText(0, DayToStored(dateXCalPlannerDatePicker->date()));
    SetPrintHourNow(print);
    print.name = nameEdt->text();
    print.phoneNumber = phoneNumberEdt->text();
    print.colourInfo = colorEdt->text();
    print.chassis = chassisEdt->text();
    print.plaque = plaqueEdt->text();
    print.description = descMemo->toPlainText();
    print.statusCodes = statusCodes();
    print.carFunction = carFuncEdt->text();
    return print;
}

qint64 TStatusRecordForm::chosenDate() const
{
    // The stored date is the picked day combined with the current time.
    return DayWithCurrentTimeToStored(dateXCalPlannerDatePicker->date());
}

void TStatusRecordForm::openRecordsGrid(qint64 exceptId)
{
    // exceptId leaves one record out; the edit window passes its own id, and the insert window
    // passes 0.
    RunSqlOn(listZQuery, ChassisRecordsStatement(kind, chassisID, exceptId), true);
    numrowsLbl->setText(QString::number(listZQuery.RecordCount()));
}

void TStatusRecordForm::deleteSelectedRecord()
{
    // Deletes only with a current row and the Yes answer.
    if (listZQuery.IsOpen() && !listZQuery.IsEmpty() &&
        ShowAdMessage(QStringLiteral("مطمئنید؟"), amWarning, AdYesNo, 1) == abYes + 1) {
        BusyCursor busy;
        DeleteStatusRecord(kind, listZQuery.FieldInteger(kind.idColumn));
        // The list is reread while staying on the same row position, and the count label is
        // updated after it.
        RefreshKeepRow(listZQuery);
        numrowsLbl->setText(QString::number(listZQuery.RecordCount()));
    }
    listGrid->setFocus();
}

void TStatusRecordForm::clearFields()
{
    // The date, the chassis edit and chassisID are not cleared here. An empty code list sets every
    // group to no choice and every box to JobDone(0).
    for (QLineEdit *edit : {nameEdt, phoneNumberEdt, colorEdt, plaqueEdt, carFuncEdt})
        edit->clear();
    descMemo->clear();
    setStatusCodes({});
}

bool TStatusRecordForm::saveRecord(const std::function<void()> &save)
{
    // On failure, RunSave shows this message, and the typed values stay in the form.
    return RunSave(save, QStringLiteral("اطلاعات ذخیره نشد؛ آنچه نوشته شده در فرم باقی است."));
}

QStringList TStatusRecordForm::fieldValues() const
{
    // A flat list in a fixed order: the date as ISO text, the text fields, then each status code.
    // Equal lists mean these fields hold equal contents.
    QStringList values{dateXCalPlannerDatePicker->date().toString(Qt::ISODate),
                       nameEdt->text(),
                       phoneNumberEdt->text(),
                       colorEdt->text(),
                       plaqueEdt->text(),
                       descMemo->toPlainText(),
                       carFuncEdt->text()};
    for (const qint64 code : statusCodes())
        values << QString::number(code);
    return values;
}
