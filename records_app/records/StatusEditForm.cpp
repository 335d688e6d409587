/*
 * Edits one stored status record of a kind. FormShow checks recordID, loadRecord fills the fields
 * and the grid of the chassis's other records, and updateData writes the changes with the version
 * read at load time. The save button saves and closes. The print button saves, then prints through
 * the kind's insert window with the field values and closes. Reprint prints the stored version
 * without saving. Validation and printing are borrowed from the insert window that insertWindow
 * returns. Closing runs FormClose through done, which clears the fields and the list query.
 */
#include "records_app/records/StatusEditForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/ui/admsgdlg.h"
#include "records_app/records/StatusInsertForm.h"

TStatusEditForm::TStatusEditForm(const RecordKind &kind, const QString &objectName, const QString &caption,
                                 const QString &firstCaption, const QString &secondCaption, QWidget *parent)
    : TStatusRecordForm(kind, objectName, caption, true, firstCaption, secondCaption, parent)
{
    // updateBtn and the base class's saveBtn are the same button.
    updateBtn = saveBtn;
    CaptionSaveButtons(saveBtn, printBtn, true);

    connect(updateBtn, &QPushButton::clicked, this, &TStatusEditForm::updateBtnClick);
    connect(printBtn, &QPushButton::clicked, this, &TStatusEditForm::printBtnClick);
    addReprintButton();
    connect(reprintBtn, &QPushButton::clicked, this, &TStatusEditForm::reprintBtnClick);
}

void TStatusEditForm::FormShow()
{
    // An id of zero or below means no stored record was set by SetID; the window shows a message
    // and closes once it has opened.
    if (recordID <= 0) {
        ShowAdInfo(NoRecordIdText);
        postClose();
        return;
    }
    idLbl->setText(QStringLiteral("شناسه: ") + QString::number(recordID));
    runStep(
        [this] {
            if (!loadRecord()) {
                ShowAdInfo(RecordNotFoundText);
                postClose();
                return;
            }
            nameEdt->setFocus();
            markUnchanged();
        },
        true);
}

bool TStatusEditForm::loadRecord()
{
    std::optional<StatusRecord> record;
    {
        // The busy pointer is scoped so that it is released before the not-found path returns and
        // its message appears.
        BusyCursor busy;
        record = LoadStatusRecord(kind, recordID);
    }
    if (!record)
        return false;
    BusyCursor busy;
    version = record->version;
    showRecord(*record);
    // Lists the chassis's other records, leaving this record's own id out of the grid.
    openRecordsGrid(recordID);
    return true;
}

bool TStatusEditForm::updateData()
{
    const StatusRecord record = recordFromFields(chosenDate());
    // The insert window's Valid checks only the date and the chassis; the other arguments are
    // ignored.
    if (!insertWindow()->Valid(recordID, record.date, record.name, record.phoneNumber, record.colourInfo, record.plaque,
                               record.chassis))
        return false;
    // The record without a version is kept apart for the save-as-new path; only the copy carries
    // the version check.
    StatusRecord saving = record;
    saving.version = version;
    // The loop repeats only after KeepMine. For example, a record loaded at version 3 that someone
    // else saved as 4 is retried with 4, so the next update overwrites their change.
    for (;;) {
        EditSave result;
        // When saveRecord fails, its message has already been shown and the typed fields stay in
        // the form.
        if (!saveRecord([&] { result = UpdateStatusRecord(kind, recordID, saving); }))
            return false;
        switch (result.outcome) {
        case EditOutcome::Saved:
            // Keeps the new version, so a later save from this same window passes the check.
            version = result.storedVersion;
            return true;
        case EditOutcome::DeletedMeanwhile:
            // A record deleted by someone else is saved as a new one only if the user agrees;
            // recordID then takes the new id.
            return AskSaveDeletedAsNew(this) && saveAsNewRecord(record);
        case EditOutcome::ChangedMeanwhile:
            switch (AskChangedMeanwhile(this, result.changedAt)) {
            case ChangedMeanwhileChoice::KeepMine:
                saving.version = result.storedVersion;
                continue;
            case ChangedMeanwhileChoice::Reload:
                // Reload refreshes the fields and returns false, so the window stays open over the
                // reloaded record.
                runStep([this] {
                    if (!loadRecord())
                        ShowAdInfo(RecordNotFoundText);
                });
                return false;
            case ChangedMeanwhileChoice::Back:
                return false;
            }
        }
        return false;
    }
}

bool TStatusEditForm::saveAsNewRecord(const StatusRecord &record)
{
    qint64 id = 0;
    if (!saveRecord([&] { id = InsertStatusRecord(kind, record); }))
        return false;
    recordID = id;
    // The new id and a version of 0 are set together after the insert.
    version = 0;
    idLbl->setText(QStringLiteral("شناسه: ") + QString::number(recordID));
    return true;
}

void TStatusEditForm::updateBtnClick()
{
    if (updateData())
        closeWithoutAsking();
}

void TStatusEditForm::printBtnClick()
{
    printBtn->setFocus();
    if (!updateData())
        return;
    // Prints the field values under recordID, which is the new id when the record was saved as
    // new.
    insertWindow()->printData(printValues(recordID));
    closeWithoutAsking();
}

void TStatusEditForm::reprintBtnClick()
{
    std::optional<StatusRecordPrint> stored;
    bool read = false;
    // read stays false when runStep did not run the lambda to its end; that case ends quietly
    // here.
    runStep([&] {
        stored = StoredStatusRecordPrint(kind, recordID);
        read = true;
    });
    if (!read)
        return;
    // A completed read with no result means the record is no longer stored.
    if (!stored) {
        ShowAdMessage(RecordGoneText, amError, AdOK, 1);
        return;
    }
    insertWindow()->printData(*stored);
}

void TStatusEditForm::FormClose()
{
    clearFields();
    listZQuery.Close();
    numrowsLbl->setText(QStringLiteral("0"));
}

// Both accept and reject pass through done, so each close clears the window before the next
// opening.
void TStatusEditForm::done(int result)
{
    FormClose();
    TStatusRecordForm::done(result);
}
