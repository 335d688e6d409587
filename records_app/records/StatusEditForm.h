#pragma once

#include "records_app/records/StatusRecordForm.h"

class TStatusInsertForm;

// Shows one stored technical inspection or injector job with the chassis's other records and saves
// changes to it. The technical and injector edit windows are this window with their kind and captions.
class TStatusEditForm : public TStatusRecordForm
{
    Q_OBJECT

public:
    QPushButton *updateBtn = nullptr; // the save button

    // The record the window shows next; kept between openings until the next SetID.
    qint64 recordID = 0;
    void SetID(qint64 ID) { recordID = ID; }
    // The record's version as loaded; a save checks it.
    qint64 version = 0;

    // Saves the record; true when it was written.
    bool updateData();

public slots:
    void updateBtnClick();
    void printBtnClick();
    // Prints the record as it is stored (its stored date and hour), without saving; the window stays.
    void reprintBtnClick();
    void FormClose();
    void done(int result) override;

protected:
    TStatusEditForm(const RecordKind &kind, const QString &objectName, const QString &caption,
                    const QString &firstCaption, const QString &secondCaption, QWidget *parent);

    // The kind's insert window, whose Valid checks and whose printData prints this window's record.
    virtual TStatusInsertForm *insertWindow() const = 0;

    void FormShow() override;

private:
    // Loads the record into the fields and the grid; false when it is not there.
    bool loadRecord();
    // Saves the window's record as a new one (its own was deleted meanwhile); true when written.
    bool saveAsNewRecord(const StatusRecord &record);
};
