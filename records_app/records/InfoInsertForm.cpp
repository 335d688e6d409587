/*
 * Enters a new colour visit. FormShow asks for the chassis number and normalises it with
 * AcceptedChassisNumber. It counts the car's drawing visits to choose the pen colour and opens the
 * grid of earlier visits; the newest visit supplies the shared picture row, and the car's latest
 * record fills the particulars. insertData validates the visit and writes it with
 * InsertColourVisit, and the print button prints after that save. Button4 opens the edit window
 * for a grid row, after which storedVisitsChanged lays this window's strokes over whatever that
 * edit stored. FormClose puts every piece of state back, so each exec starts fresh.
 */
#include "records_app/records/InfoInsertForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "foundation/core/clock.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/admsgdlg.h"
#include "records_app/core/RecordKind.h"
#include "records_app/records/BodyImage.h"
#include "records_app/records/InfoEditForm.h"

TInfoInsertFrm *InfoInsertFrm = nullptr;

TInfoInsertFrm::TInfoInsertFrm(QWidget *parent)
    : TColourVisitForm(QStringLiteral("InfoInsertFrm"), QStringLiteral("فرم ثبت اطلاعات"), false, parent)
{
    insertBtn = saveBtn;
    CaptionSaveButtons(saveBtn, printBtn, false);

    connect(insertBtn, &QPushButton::clicked, this, &TInfoInsertFrm::insertBtnClick);
    connect(printBtn, &QPushButton::clicked, this, &TInfoInsertFrm::printBtnClick);
    connect(resetBtn, &QPushButton::clicked, this, &TInfoInsertFrm::resetBtnClick);
    connect(Button4, &QPushButton::clicked, this, &TInfoInsertFrm::Button4Click);
}

void TInfoInsertFrm::FormShow()
{
    dateXCalPlannerDatePicker->setDate(CurrentDate());
    QString typed = chassisID;
    // A cancelled prompt and an empty chassis number both close the window before anything is
    // read.
    if (!AskChassisNumber(this, typed) || typed.isEmpty()) {
        postClose();
        return;
    }
    // AcceptedChassisNumber gives an empty string for a number it rejects; the warning below
    // follows.
    chassisID = AcceptedChassisNumber(typed);
    if (chassisID.isEmpty()) {
        ShowAdMessage(QStringLiteral("عدد شاسی نامتعارف است."), amWarning, AdBtn(abYes), 1);
        postClose();
        return;
    }
    runStep(
        [this] {
            BusyCursor busy;
            drawingVisitsSeen = DrawingVisitCount(chassisID);
            // The pen colour cycles through the palette by the car's drawing visits: a car with 3
            // earlier drawing visits draws with colour 3 % PenColourCount.
            colorID = drawingVisitsSeen % PenColourCount;
            openVisitsGrid(0);
            // No earlier visit: the blank template with colour 0, and no picture row to share.
            if (listZQuery.IsEmpty()) {
                resetImage();
                paintShape(0);
                imageID = 0;
            } else {
                // The first row is the newest visit; its picture row is the one this visit draws
                // on.
                listZQuery.First();
                imageID = listZQuery.FieldInteger(ColourKind().pictureIdColumn);
                loadPictureOrTemplate();
                paintShape(colorID);
                // Reset is offered only for a car without earlier visits; FormClose enables it
                // again.
                resetBtn->setEnabled(false);
            }
            chassisEdt->setText(chassisID);
            // A returning car: its particulars as at its last record, counted as the window's start.
            FillFromLatestRecord(chassisID, nameEdt, phoneNumberEdt, colorEdt, plaqueEdt);
            AddImageSnapshot(StartSnapshotName);
            nameEdt->setFocus();
            markUnchanged();
        },
        true);
}

// Only the date and chassis are checked; true when ColourVisitProblem finds nothing, otherwise the
// problem is shown.
bool TInfoInsertFrm::Valid(qint64 /*infoID*/, qint64 date, const QString & /*name*/, const QString & /*phonenumber*/,
                           const QString & /*colorinfo*/, const QString & /*plaque*/, const QString &chassis)
{
    return ShownUnlessEmpty(ColourVisitProblem(date, chassis));
}

qint64 TInfoInsertFrm::insertData()
{
    // A visit that drew nothing is stored with colour -1, outside the palette. The edit window
    // treats that as a visit that never drew.
    const ColourVisit visit = visitFromFields(chosenDate(), drawed ? colorID : -1);
    if (!Valid(0, visit.date, visit.name, visit.phoneNumber, visit.colourInfo, visit.plaque, visit.chassis))
        return 0;
    if (!pictureCanBeStored())
        return 0;
    SavedColourVisit saved;
    if (!saveVisit([&] { saved = InsertColourVisit(visit, imageID, pictureEdit()); }))
        return 0;
    showSaved(saved);
    // Each failure above returns 0, so callers test for a positive id.
    return saved.infoID;
}

void TInfoInsertFrm::resetImage()
{
    copyTemplate();
    clearSnapshots();
}

void TInfoInsertFrm::insertBtnClick()
{
    if (insertData() > 0)
        closeWithoutAsking();
}

void TInfoInsertFrm::printBtnClick()
{
    const qint64 id = insertData();
    if (id <= 0)
        return;
    printData(printValues(id));
    closeWithoutAsking();
}

void TInfoInsertFrm::resetBtnClick()
{
    // After the reset a new start snapshot is added, so going back never goes past the empty
    // template.
    resetImage();
    drawed = false;
    AddImageSnapshot(StartSnapshotName);
}

void TInfoInsertFrm::Button4Click()
{
    if (!listZQuery.IsOpen() || listZQuery.IsEmpty())
        return;
    // Edits the grid's current row in the edit window; afterwards the grid is read again on the
    // same key and the count is updated.
    InfoEditFrm->SetInfoID(listZQuery.FieldInteger(ColourKind().idColumn));
    InfoEditFrm->exec();
    runStep([this] {
        RefreshLocateByKey(listZQuery, ColourKind().idColumn);
        numrowsLbl->setText(QString::number(listZQuery.RecordCount()));
        storedVisitsChanged();
    });
    listDBGrid->setFocus();
}

void TInfoInsertFrm::storedVisitsChanged()
{
    // No snapshots means the window holds no picture state, so there is nothing to rebase.
    if (snapshots.Count() == 0)
        return;
    BusyCursor busy;
    // The colour before the recount; it decides below whether this visit's strokes have to be
    // recoloured.
    const QRgb drawnColour = shapeColour();
    drawingVisitsSeen = DrawingVisitCount(chassisID);
    colorID = drawingVisitsSeen % PenColourCount;
    paintShape(colorID);
    // Recolours only when the count moved the pen. For example, an edit that made another visit
    // draw raises the count from 2 to 3, and the strokes take colour 3.
    const std::optional<QRgb> recolour =
        shapeColour() == drawnColour ? std::nullopt : std::optional<QRgb>(shapeColour());

    // Must come before the load: it may switch imageID to the row the chassis's visits share now.
    followSharedPictureRow();
    const QImage start = snapshots.Image(0);
    BodyPicture picture = Image1->bodyPicture();
    BodyPicture stored;
    // The stored picture counts as newer only when it loads and differs from this window's start
    // snapshot.
    const bool newer = imageID > 0 && LoadInfoImage(stored, imageID) == PictureLoad::Loaded && stored.image != start;
    // Same picture and same colour: the picture is left as it is.
    if (!newer && !recolour)
        return;
    const QImage base = newer ? stored.image : start;
    if (newer)
        picture = stored;
    // The strokes between the start snapshot and the shown image are laid over the new base, so
    // the save keeps the stored picture and this visit's drawing.
    picture.image = RebaseStrokes(start, Image1->bodyPicture().image, base, recolour);
    // The snapshots are rebased the same way, so going back to an earlier one does not bring back
    // the old base.
    snapshots.RebaseOnto(base, recolour);
    Image1->setBodyPicture(picture);
}

void TInfoInsertFrm::followSharedPictureRow()
{
    if (!listZQuery.IsOpen() || listZQuery.IsEmpty())
        return;
    // Rows count from 1: the first is the newest visit.
    const qint64 shared = listZQuery.Row(1).Integer(ColourKind().pictureIdColumn);
    // A row id of 0 or less, or the same row, changes nothing.
    if (shared > 0 && shared != imageID) {
        imageID = shared;
        // The picture kept for the old row no longer matches imageID, so it is dropped.
        forgetKeptPicture();
    }
}

void TInfoInsertFrm::FormClose()
{
    forgetKeptPicture();
    // drawed false, drawingVisitsSeen -1 and imageID 0 are the state FormShow expects on the next
    // exec.
    drawed = false;
    drawingVisitsSeen = -1;
    imageID = 0;
    chassisID.clear();
    chassisEdt->clear();
    // Re-enables the button that FormShow disables for a car with earlier visits.
    resetBtn->setEnabled(true);
    clearSnapshots();
    clearFields();
    listZQuery.Close();
    numrowsLbl->setText(QStringLiteral("0"));
}

void TInfoInsertFrm::done(int result)
{
    FormClose();
    TColourVisitForm::done(result);
}
