#pragma once

#include "records_app/records/ColourVisitForm.h"

// Enters a new colour visit: asks for the chassis number, shows the car's picture and its earlier
// visits, and saves the new visit with the picture.
class TInfoInsertFrm : public TColourVisitForm
{
    Q_OBJECT

public:
    explicit TInfoInsertFrm(QWidget *parent = nullptr);

    QPushButton *insertBtn = nullptr; // the save button

    // Checks a visit before it is written; shows why not in an information box. Both colour windows use
    // it.
    bool Valid(qint64 infoID, qint64 date, const QString &name, const QString &phonenumber, const QString &colorinfo,
               const QString &plaque, const QString &chassis);

    // Saves the new visit; its id, or 0 when nothing was written.
    qint64 insertData();

    // Empties the picture to the template with a new start snapshot; this visit has drawn nothing then.
    void resetImage();

public slots:
    void insertBtnClick();
    void printBtnClick();
    void resetBtnClick();
    void Button4Click();
    void FormClose();
    void done(int result) override;

protected:
    void FormShow() override;

    // An edit or a delete from the grid may have used this visit's pen colour, written strokes or a new
    // picture row: the colour is counted again (this visit's strokes take the new colour), the picture
    // row is the one the chassis's visits share now, and this visit's strokes (and snapshots) are laid
    // over the stored picture, so that this visit's save keeps both.
    void storedVisitsChanged() override;

private:
    // The picture row the chassis's newest visit points to, when it differs from imageID (an edit window
    // wrote a new one in place of a missing row).
    void followSharedPictureRow();
};

extern TInfoInsertFrm *InfoInsertFrm;
