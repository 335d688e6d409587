/*
 * Edits one stored colour visit. SetInfoID must come before exec: FormShow then loads the visit
 * with LoadColourVisit into the fields and keeps its version and picture row, then builds the
 * grid, picture, pen colour and start snapshot. updateData validates through the insert window's
 * Valid and writes with UpdateColourVisit against the kept version. When another workstation
 * changed or deleted the row, a prompt chooses between reload, overwrite and save as new. The
 * print buttons hand their values to the insert window's printData, so both windows print alike.
 */
#include "records_app/records/InfoEditForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "foundation/core/storeddate.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/admsgdlg.h"
#include "records_app/records/BodyImage.h"
#include "records_app/records/InfoInsertForm.h"

TInfoEditFrm *InfoEditFrm = nullptr;

TInfoEditFrm::TInfoEditFrm(QWidget *parent)
    : TColourVisitForm(QStringLiteral("InfoEditFrm"), QStringLiteral("فرم ویرایش اطلاعات"), true, parent)
{
    setFixedWidth(967);
    // updateBtn is the base's saveBtn under another name, so its click handler below is the save
    // button's.
    updateBtn = saveBtn;
    CaptionSaveButtons(saveBtn, printBtn, true);
    resetBtn->hide();
    Button4->hide();
    idLbl->show();

    connect(updateBtn, &QPushButton::clicked, this, &TInfoEditFrm::updateBtnClick);
    connect(printBtn, &QPushButton::clicked, this, &TInfoEditFrm::printBtnClick);
    // addReprintButton creates reprintBtn, so it has to run before the connect on the next line.
    addReprintButton();
    connect(reprintBtn, &QPushButton::clicked, this, &TInfoEditFrm::reprintBtnClick);
}

void TInfoEditFrm::FormShow()
{
    // An id of 0 or less means SetInfoID was not called; the window closes instead of showing
    // empty fields.
    if (infoID <= 0) {
        ShowAdInfo(NoRecordIdText);
        postClose();
        return;
    }
    idLbl->setText(QStringLiteral("شناسه: ") + QString::number(infoID));
    runStep(
        [this] {
            if (!loadVisit()) {
                ShowAdInfo(RecordNotFoundText);
                postClose();
                return;
            }
            showLoadedVisit();
            nameEdt->setFocus();
            // Runs after the fields and picture are filled, so that the loaded visit is the state
            // the window counts as unchanged.
            markUnchanged();
        },
        true);
}

bool TInfoEditFrm::loadVisit()
{
    const std::optional<StoredColourVisit> stored = LoadColourVisit(infoID);
    if (!stored)
        return false;
    const ColourVisit &visit = stored->visit;
    // imageID and version come from the stored row: the picture save needs the row, and the next
    // update is checked against the version.
    imageID = stored->imageID;
    version = stored->version;
    dateXCalPlannerDatePicker->setDate(StoredToDay(visit.date));
    nameEdt->setText(visit.name);
    phoneNumberEdt->setText(visit.phoneNumber);
    colorEdt->setText(visit.colourInfo);
    plaqueEdt->setText(visit.plaque);
    colorInspectionMemo->setPlainText(visit.colourInspection);
    descMemo->setPlainText(visit.description);
    chassisID = visit.chassis;
    chassisEdt->setText(chassisID);
    // A freshly loaded visit has drawn nothing yet; only later snapshots (see showSnapshot) set
    // drawed.
    drawed = false;
    DBLastColorNumber = visit.colourNumber;
    // A colour number outside the palette (a hand-edited row) draws like a visit that never drew; it is
    // stored again as it was unless this visit draws.
    const bool ownColour = DBLastColorNumber >= 0 && DBLastColorNumber < PenColourCount;
    drawingVisitsSeen = ownColour ? -1 : DrawingVisitCount(chassisID, infoID);
    // A visit with its own colour keeps it. Otherwise the pen colour continues the car's cycle:
    // with, say, 7 drawing visits and 5 pen colours, colorID is 7 % 5 = 2.
    colorID = ownColour ? DBLastColorNumber : drawingVisitsSeen % PenColourCount;
    return true;
}

bool TInfoEditFrm::updateData()
{
    // The stored colour number is written back unchanged unless this window drew. For example, a
    // row loaded with colour 3 stays 3 if nothing was drawn, even when colorID is now 1.
    const ColourVisit visit = visitFromFields(chosenDate(), drawed ? colorID : DBLastColorNumber);
    if (!InfoInsertFrm->Valid(infoID, visit.date, visit.name, visit.phoneNumber, visit.colourInfo, visit.plaque,
                              visit.chassis))
        return false;
    if (!pictureCanBeStored())
        return false;
    // Loops only for KeepMine: the write is retried against the version the server reported.
    for (;;) {
        ColourEditSave result;
        if (!saveVisit([&] { result = UpdateColourVisit(infoID, version, visit, pictureEdit()); }))
            return false;
        switch (result.check.outcome) {
        case EditOutcome::Saved:
            // The new stored version is kept, so a later save from the same window passes the
            // check.
            version = result.check.storedVersion;
            showSaved(result.saved);
            return true;
        case EditOutcome::DeletedMeanwhile:
            return AskSaveDeletedAsNew(this) && saveAsNewVisit(visit);
        case EditOutcome::ChangedMeanwhile:
            switch (AskChangedMeanwhile(this, result.check.changedAt)) {
            case ChangedMeanwhileChoice::KeepMine:
                // Overwrite: if the window read version 3 and another station stored 4, version
                // becomes 4 and the next UpdateColourVisit writes over it.
                version = result.check.storedVersion;
                continue;
            case ChangedMeanwhileChoice::Reload:
                // The reload runs as a step of its own; this save still counts as not written.
                runStep([this] { reloadVisit(); });
                return false;
            case ChangedMeanwhileChoice::Back:
                return false;
            }
        }
        // Any outcome not handled above counts as not written.
        return false;
    }
}

bool TInfoEditFrm::saveAsNewVisit(const ColourVisit &visit)
{
    SavedColourVisit saved;
    // The old picture row imageID goes with the new record.
    if (!saveVisit([&] { saved = InsertColourVisit(visit, imageID, pictureEdit()); }))
        return false;
    // From here on the window edits the new record. A print after this save uses the new id, and
    // its version starts at 0.
    infoID = saved.infoID;
    version = 0;
    idLbl->setText(QStringLiteral("شناسه: ") + QString::number(infoID));
    showSaved(saved);
    return true;
}

void TInfoEditFrm::showLoadedVisit()
{
    // The whole rebuild runs under the busy pointer.
    BusyCursor busy;
    // Snapshots of the earlier state are dropped before the start snapshot of the newly loaded
    // visit is added.
    clearSnapshots();
    openVisitsGrid(infoID);
    loadPictureOrTemplate();
    paintShape(colorID);
    AddImageSnapshot(StartSnapshotName);
}

void TInfoEditFrm::reloadVisit()
{
    // A row that is gone leaves the window as it was, with its changes.
    if (!loadVisit()) {
        ShowAdInfo(RecordNotFoundText);
        return;
    }
    showLoadedVisit();
    markUnchanged();
}

void TInfoEditFrm::showSnapshot(int index)
{
    // An index out of range changes nothing, drawed included.
    if (index < 0 || index >= snapshots.Count())
        return;
    TColourVisitForm::showSnapshot(index);
    // The start snapshot is the visit as it was stored; every later one holds a stroke of this visit.
    drawed = index > 0;
}

void TInfoEditFrm::updateBtnClick()
{
    if (updateData())
        closeWithoutAsking();
}

void TInfoEditFrm::printBtnClick()
{
    if (!updateData())
        return;
    // Prints the values just saved under infoID, which saveAsNewVisit may have replaced with the
    // new record's id.
    InfoInsertFrm->printData(printValues(infoID));
    closeWithoutAsking();
}

void TInfoEditFrm::reprintBtnClick()
{
    std::optional<ColourVisitPrint> stored;
    bool read = false;
    // read is set only when the step finishes; a step that failed leaves it false, and nothing is
    // printed.
    runStep([&] {
        stored = StoredColourVisitPrint(infoID);
        read = true;
    });
    if (!read)
        return;
    // The read finished but found no row: the record was deleted.
    if (!stored) {
        ShowAdMessage(RecordGoneText, amError, AdOK, 1);
        return;
    }
    InfoInsertFrm->printData(*stored);
}

void TInfoEditFrm::FormClose()
{
    forgetKeptPicture();
    clearSnapshots();
    listZQuery.Close();
}

void TInfoEditFrm::done(int result)
{
    // Accept, reject and a closed window all end in QDialog::done, so the kept picture, the
    // snapshots and the grid's query are released however the window ends.
    FormClose();
    TColourVisitForm::done(result);
}
