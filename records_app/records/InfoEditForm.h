#pragma once

#include "records_app/records/ColourVisitForm.h"

// Shows one stored colour visit with the car's picture and the car's other visits, and saves changes
// to it.
class TInfoEditFrm : public TColourVisitForm
{
    Q_OBJECT

public:
    explicit TInfoEditFrm(QWidget *parent = nullptr);

    QPushButton *updateBtn = nullptr; // the save button

    qint64 infoID = 0;
    int DBLastColorNumber = 0; // the visit's colour number as loaded
    qint64 version = 0;        // the visit's version as loaded; a save checks it

    // The visit the window shows next; set right before the window is shown.
    void SetInfoID(qint64 ID) { infoID = ID; }

    // Saves the visit; true when it was written.
    bool updateData();

    // Going back to the start snapshot also takes back that this visit drew.
    void showSnapshot(int index) override;

public slots:
    void updateBtnClick();
    void printBtnClick();
    // Prints the visit as it is stored (its stored date and hour), without saving; the window stays.
    void reprintBtnClick();
    void FormClose();
    void done(int result) override;

protected:
    void FormShow() override;

private:
    bool loadVisit();
    // The grid, picture, pen and start snapshot of the visit just loaded.
    void showLoadedVisit();
    // Shows the visit as stored now, dropping the window's changes.
    void reloadVisit();
    // Saves the window's visit as a new one (its own was deleted meanwhile); true when written.
    bool saveAsNewVisit(const ColourVisit &visit);
};

extern TInfoEditFrm *InfoEditFrm;
