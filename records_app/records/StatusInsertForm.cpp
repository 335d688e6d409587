/*
 * Enters a new status record of a kind. FormShow prompts for the chassis number, normalizes it and
 * opens the grid of that chassis's records. insertData validates the fields and inserts them, and
 * printData prepares and prints the sheet through PrintRecord. The edit window calls Valid and
 * printData too, through its insertWindow. Button4 opens the kind's edit window for the selected
 * listed record and refreshes the list afterwards. chassisID outlives a closing only when
 * m_keepChassis is set.
 */
#include "records_app/records/StatusInsertForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "foundation/core/clock.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/admsgdlg.h"
#include "records_app/core/RecordKind.h"
#include "records_app/records/ReportOutput.h"
#include "records_app/records/StatusEditForm.h"

TStatusInsertForm::TStatusInsertForm(const RecordKind &kind, const QString &objectName, const QString &caption,
                                     bool keepChassis, QWidget *parent)
    : TStatusRecordForm(kind, objectName, caption, false, QStringLiteral("اطلاعات"), QStringLiteral("اطلاعات"), parent),
      m_keepChassis(keepChassis)
{
    // insertBtn and the base class's saveBtn are the same button.
    insertBtn = saveBtn;
    CaptionSaveButtons(saveBtn, printBtn, false);

    connect(insertBtn, &QPushButton::clicked, this, &TStatusInsertForm::insertBtnClick);
    connect(printBtn, &QPushButton::clicked, this, &TStatusInsertForm::printBtnClick);
    connect(Button4, &QPushButton::clicked, this, &TStatusInsertForm::Button4Click);
}

void TStatusInsertForm::FormShow()
{
    // The date resets to today at every opening.
    dateXCalPlannerDatePicker->setDate(CurrentDate());
    // A cancelled prompt leaves the number it started with: the injector window then opens for the
    // chassis of its previous opening.
    QString typed = chassisID;
    if (AskChassisNumber(this, typed)) {
        // The length check uses the normalized number; a number that is too long gives a warning
        // and closes the window, with chassisID left unchanged.
        if (StatusChassisNumber(typed).size() > LongestStatusChassisNumber(kind)) {
            ShowAdMessage(QStringLiteral("عدد شاسی نامتعارف است."), amWarning, AdBtn(abYes), 1);
            postClose();
            return;
        }
        chassisID = typed;
    }
    // Closes when neither the prompt nor an earlier opening left a chassis number.
    if (chassisID.isEmpty()) {
        postClose();
        return;
    }
    // Blanks only are a chassis number, which trims to empty: the list shows the records without one,
    // and a save is refused.
    chassisID = StatusChassisNumber(chassisID);
    runStep(
        [this] {
            BusyCursor busy;
            // Lists every record of the chassis. 0 is the id to leave out, and insertData treats 0
            // as nothing written.
            openRecordsGrid(0);
            chassisEdt->setText(chassisID);
            nameEdt->setFocus();
            markUnchanged();
        },
        true);
}

bool TStatusInsertForm::Valid(qint64 /*techID*/, qint64 date, const QString & /*name*/, const QString & /*phonenumber*/,
                              const QString & /*colorinfo*/, const QString & /*plaque*/, const QString &chassis)
{
    // Only the date and the chassis are checked; an empty problem text means valid, and any other
    // text is shown.
    return ShownUnlessEmpty(StatusRecordProblem(date, chassis));
}

qint64 TStatusInsertForm::insertData()
{
    const StatusRecord record = recordFromFields(chosenDate());
    // 0 is returned both for invalid fields and for a failed save.
    if (!Valid(0, record.date, record.name, record.phoneNumber, record.colourInfo, record.plaque, record.chassis))
        return 0;
    qint64 id = 0;
    if (!saveRecord([&] { id = InsertStatusRecord(kind, record); }))
        return 0;
    return id;
}

void TStatusInsertForm::printData(const StatusRecordPrint &record)
{
    lastPrint = record;
    // The sheet title is the kind's prefix followed by the record id; the record's date then goes
    // into the proposed PDF file name.
    const QString sheet =
        kind.statusScale == StatusScale::JobFlag ? QStringLiteral("انژکتور ") : QStringLiteral("معاینه فنی ");
    // record is captured by reference; PrintRecord runs prepare before it returns.
    PrintRecord([this, &record] { return PrepareStatusPrint(kind, record); }, sheet + record.id, this, record.date);
}

void TStatusInsertForm::insertBtnClick()
{
    if (insertData() > 0)
        closeWithoutAsking();
}

void TStatusInsertForm::printBtnClick()
{
    printBtn->setFocus();
    // Prints only after the insert succeeded, using the new id in the printed values.
    const qint64 id = insertData();
    if (id <= 0)
        return;
    printData(printValues(id));
    closeWithoutAsking();
}

void TStatusInsertForm::Button4Click()
{
    // Does nothing when the list is closed or has no rows.
    if (!listZQuery.IsOpen() || listZQuery.IsEmpty())
        return;
    TStatusEditForm *edit = editWindow();
    edit->SetID(listZQuery.FieldInteger(kind.idColumn));
    edit->exec();
    // After the edit window closes, the list is reread and placed back on the same key. The count
    // is updated because the edit may have deleted a record or saved one as new.
    runStep([this] {
        RefreshLocateByKey(listZQuery, kind.idColumn);
        numrowsLbl->setText(QString::number(listZQuery.RecordCount()));
    });
    listGrid->setFocus();
}

void TStatusInsertForm::FormClose()
{
    // Without m_keepChassis, the next opening starts the prompt empty.
    if (!m_keepChassis)
        chassisID.clear();
    chassisEdt->clear();
    clearFields();
    listZQuery.Close();
    numrowsLbl->setText(QStringLiteral("0"));
}

void TStatusInsertForm::done(int result)
{
    FormClose();
    TStatusRecordForm::done(result);
}
