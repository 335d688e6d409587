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
    if (!AskChassisNumber(this, typed) || typed.isEmpty()) {
        postClose();
        return;
    }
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
            colorID = drawingVisitsSeen % PenColourCount;
            openVisitsGrid(0);
            if (listZQuery.IsEmpty()) {
                resetImage();
                paintShape(0);
                imageID = 0;
            } else {
                listZQuery.First();
                imageID = listZQuery.FieldInteger(QStringLiteral("info-image_id"));
                loadPictureOrTemplate();
                paintShape(colorID);
                resetBtn->setEnabled(false);
            }
            chassisEdt->setText(chassisID);
            AddImageSnapshot(StartSnapshotName);
            nameEdt->setFocus();
        },
        true);
}

bool TInfoInsertFrm::Valid(qint64 /*infoID*/, qint64 date, const QString & /*name*/, const QString & /*phonenumber*/,
                           const QString & /*colorinfo*/, const QString & /*plaque*/, const QString &chassis)
{
    return ShownUnlessEmpty(ColourVisitProblem(date, chassis));
}

qint64 TInfoInsertFrm::insertData()
{
    const ColourVisit visit = visitFromFields(chosenDate(), drawed ? colorID : -1);
    if (!Valid(0, visit.date, visit.name, visit.phoneNumber, visit.colourInfo, visit.plaque, visit.chassis))
        return 0;
    SavedColourVisit saved;
    if (!saveVisit([&] { saved = InsertColourVisit(visit, imageID, pictureEdit()); }))
        return 0;
    showSaved(saved);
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
        close();
}

void TInfoInsertFrm::printBtnClick()
{
    const qint64 id = insertData();
    if (id <= 0)
        return;
    printData(printValues(id));
    close();
}

void TInfoInsertFrm::resetBtnClick()
{
    resetImage();
    drawed = false;
    AddImageSnapshot(StartSnapshotName);
}

void TInfoInsertFrm::Button4Click()
{
    if (!listZQuery.IsOpen() || listZQuery.IsEmpty())
        return;
    InfoEditFrm->SetInfoID(listZQuery.FieldInteger(QStringLiteral("information_id")));
    InfoEditFrm->exec();
    runStep([this] {
        takeOverStoredPicture();
        RefreshLocateByKey(listZQuery, QStringLiteral("information_id"));
        numrowsLbl->setText(QString::number(listZQuery.RecordCount()));
    });
    listDBGrid->setFocus();
}

void TInfoInsertFrm::takeOverStoredPicture()
{
    BodyPicture stored;
    if (imageID <= 0 || snapshots.Count() == 0 || LoadInfoImage(stored, imageID) != PictureLoad::Loaded)
        return;
    const QImage start = snapshots.Image(0);
    if (stored.image == start)
        return;
    const QImage newer = stored.image;
    stored.image = RebaseStrokes(start, Image1->bodyPicture().image, newer);
    snapshots.RebaseOnto(newer);
    Image1->setBodyPicture(stored);
}

void TInfoInsertFrm::FormClose()
{
    drawed = false;
    drawingVisitsSeen = -1;
    imageID = 0;
    chassisID.clear();
    chassisEdt->clear();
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
