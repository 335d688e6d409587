#pragma once

#include <functional>

#include <QList>

#include "foundation/core/dbquery.h"
#include "records_app/core/RecordPrinting.h"
#include "records_app/core/StatusRecords.h"
#include "records_app/records/EntryWindowParts.h"
#include "records_app/records/RecordWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QueryModel;
struct RecordKind;
class TRadioGroup;
class TShamsiDatePicker;

// What the insert and edit windows of technical inspections and injector jobs share: the customer's
// fields, the car's part statuses (nine radio groups, or ten job boxes), the grid of the chassis's other
// records and the buttons at the bottom. Each window adds its own opening, saving and closing steps.
class TStatusRecordForm : public TRecordWindow
{
    Q_OBJECT

public:
    const RecordKind &kind;

    QLabel *Label11 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    TShamsiDatePicker *dateXCalPlannerDatePicker = nullptr;
    QLabel *hourLbl = nullptr;
    QLineEdit *nameEdt = nullptr;
    QLineEdit *phoneNumberEdt = nullptr;
    QLineEdit *colorEdt = nullptr;
    QLineEdit *plaqueEdt = nullptr;
    QLineEdit *chassisEdt = nullptr;
    QPlainTextEdit *descMemo = nullptr;
    QLineEdit *carFuncEdt = nullptr;
    // Technical: the nine radio groups in the order of the kind's statusColumns; injector: none.
    QList<TRadioGroup *> statusGroups;
    // Injector: the ten job boxes in the order of the kind's statusColumns; technical: none.
    QList<QCheckBox *> jobBoxes;
    QTableView *listGrid = nullptr;
    QLabel *idLbl = nullptr; // the edit window shows it

    DbQuery listZQuery;
    QueryModel *listModel = nullptr;

    QString chassisID;

    // The stored codes the status controls show now, in the order of the kind's statusColumns.
    QList<qint64> statusCodes() const;
    // Shows stored codes: a radio group chooses its item (none for a code outside its items), a job box
    // is ticked exactly for -1.
    void setStatusCodes(const QList<qint64> &codes);

protected:
    // `editWindow` shows the id label and hides Button4; `firstCaption` and `secondCaption` caption the
    // two upper groups.
    TStatusRecordForm(const RecordKind &kind, const QString &objectName, const QString &caption, bool editWindow,
                      const QString &firstCaption, const QString &secondCaption, QWidget *parent);

    // The window's fields as a record of `chassisID` dated `date`.
    StatusRecord recordFromFields(qint64 date) const;
    // Shows a loaded record; chassisID becomes its chassis number.
    void showRecord(const StatusRecord &record);
    // The record's values for printing, with the given id.
    StatusRecordPrint printValues(qint64 id) const;
    // The chosen day with the present time of day, in stored form.
    qint64 chosenDate() const;

    // Opens the grid's statement for chassisID and shows the row count.
    void openRecordsGrid(qint64 exceptId);
    // Asks, deletes the grid's current record and reads the grid again; the grid gets the focus.
    void deleteSelectedRecord();
    // Empties the typed fields and takes back every status.
    void clearFields();

    QStringList fieldValues() const override;

    // Runs a save with the busy pointer. A failure (the transaction is rolled back by then) is shown
    // with the server's text and gives false; the window keeps everything typed and chosen.
    bool saveRecord(const std::function<void()> &save);

private:
    void buildFields(bool editWindow);
    void buildStatuses();
    void buildGrid();
    void layOut();
    void setTabOrder();
};
