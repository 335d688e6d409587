#pragma once

#include "records_app/records/StatusRecordForm.h"

class TStatusEditForm;

// Enters a new technical inspection or injector job: asks for the chassis number, lists the chassis's
// earlier records and saves the new one. The technical and injector insert windows are this window with
// their kind and captions.
class TStatusInsertForm : public TStatusRecordForm
{
    Q_OBJECT

public:
    QPushButton *insertBtn = nullptr; // the save button

    // Checks a record before it is written; shows why not in an information box. The edit window of the
    // kind uses it too. The id plays no part.
    bool Valid(qint64 techID, qint64 date, const QString &name, const QString &phonenumber, const QString &colorinfo,
               const QString &plaque, const QString &chassis);

    // Saves the new record; its id, or 0 when nothing was written.
    qint64 insertData();

    // The last record handed to printing. Prints it on the kind's template (the preview or the printer as
    // app.ini says, or the reason there is no sheet); the edit window of the kind prints through here too.
    StatusRecordPrint lastPrint;
    void printData(const StatusRecordPrint &record);

public slots:
    void insertBtnClick();
    void printBtnClick();
    void Button4Click();
    void FormClose();
    void done(int result) override;

protected:
    // With `keepChassis` the chassis number of the previous opening stays for the next prompt (the
    // injector window), otherwise closing forgets it.
    TStatusInsertForm(const RecordKind &kind, const QString &objectName, const QString &caption, bool keepChassis,
                      QWidget *parent);

    // The kind's edit window, which Button4 opens for a listed record.
    virtual TStatusEditForm *editWindow() const = 0;

    void FormShow() override;

private:
    bool m_keepChassis = false;
};
