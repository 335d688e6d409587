#pragma once

#include <functional>

#include <QImage>

#include "foundation/core/dbquery.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/RecordPrinting.h"
#include "records_app/records/EntryWindowParts.h"
#include "records_app/records/RecordWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class RecordListModel;
class ColourCellDelegate;
class TBodyImage;
class TShamsiDatePicker;

// The parts the insert and edit windows of colour visits share: the fields, the body picture with its
// snapshots and pen colour, the grid of the chassis's other visits and the buttons at the bottom. Each
// window adds its own opening, saving and closing steps.
class TColourVisitForm : public TRecordWindow
{
    Q_OBJECT

public:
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
    QPlainTextEdit *colorInspectionMemo = nullptr;
    QPlainTextEdit *descMemo = nullptr;
    TBodyImage *Image1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *Shape1 = nullptr;
    QPushButton *resetBtn = nullptr; // the insert window shows it
    QTableView *listDBGrid = nullptr;
    QLabel *idLbl = nullptr; // the edit window shows it

    DbQuery listZQuery;
    RecordListModel *listModel = nullptr;
    ColourCellDelegate *colourCells = nullptr;

    qint64 imageID = 0;
    QString chassisID;
    int colorID = 0;
    int drawingVisitsSeen = -1; // the chassis's drawing visits when colorID was chosen
    bool drawed = false;
    SnapshotList snapshots;

    // The colour Shape1 shows, which is the pen's colour.
    QRgb shapeColour() const { return m_shapeColour; }

    // Copies the empty body diagram into Image1.
    void copyTemplate();
    // The empty body diagram of the program (images/chassis.bmp when it replaced the built-in one).
    BodyPicture templatePicture() const;
    // Copies the snapshot at `index` back over the picture; nothing for a negative index.
    virtual void showSnapshot(int index);
    // Appends a snapshot of Image1 to the list and selects it (the start snapshot with StartSnapshotName,
    // a stroke's with an empty name).
    void AddImageSnapshot(const QString &name);
    void clearSnapshots();

    // The last visit handed to printing.
    ColourVisitPrint lastPrint;
    // Prints the visit on the colour template: the preview or the printer as app.ini says, or the reason
    // there is no sheet.
    void printData(const ColourVisitPrint &visit);

protected:
    // `editWindow` sets the differences of the edit window (the id column, cell selection).
    TColourVisitForm(const QString &objectName, const QString &caption, bool editWindow, QWidget *parent);

    // The window's fields as a visit of `chassisID` dated `date`.
    ColourVisit visitFromFields(qint64 date, int colourNumber) const;
    // The visit's values for printing, with the given id.
    ColourVisitPrint printValues(qint64 id) const;
    // The chosen day with the present time of day, in stored form.
    qint64 chosenDate() const;

    QStringList fieldValues() const override;
    const RecordKind &recordKind() const override;
    QString carChassis() const override { return chassisID; }
    // This visit drew, or the picture differs from its start snapshot.
    bool drawingChanged() const override;

    // Whether the picture can be stored; says why not in an information box.
    bool pictureCanBeStored() const;
    // The picture is shown and drawn on again (it may be stored).
    void forgetKeptPicture();

    void paintShape(int colourNumber);
    // Opens the grid's statement and shows the row count.
    void openVisitsGrid(qint64 exceptInfoID);
    // Loads the picture of `imageID`, or the template with "تصویر پیدا نشد." when it cannot. A stored
    // picture too large to be read is kept: the template is shown, cannot be drawn on, and the saves
    // leave the stored picture alone.
    void loadPictureOrTemplate();
    // The platform's plain message box.
    void showPlainMessage(const QString &text);

    // What this visit drew since the window opened: the start snapshot, the picture now and the blank
    // diagram, for a save that lays the strokes onto the picture as stored then.
    PictureEdit pictureEdit() const;
    // Shows what a save wrote: the chassis's picture with every workstation's strokes, and the pen
    // colour the visit got.
    void showSaved(const SavedColourVisit &saved);

    // Runs a save with the busy pointer. A failure (the transaction is rolled back by then) is shown
    // with the server's text and gives false; the window keeps everything typed and drawn.
    bool saveVisit(const std::function<void()> &save);

    void deleteSelectedVisit();
    // The chassis's stored visits changed under the window (an edit or a delete from its grid).
    virtual void storedVisitsChanged() {}
    void clearFields();

private:
    void buildFields();
    void buildPicture();
    void buildGrid(bool editWindow);

    QRgb m_shapeColour = PenPalette[0];
    bool m_keepStoredPicture = false;
};
