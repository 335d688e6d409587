#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>

#include "records_app/core/CarFile.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class CarTimelineModel;
class TPictureBox;

// The car's file ("پرونده خودرو"): for one chassis number, the car's latest owner, phone, car and plate,
// every record of the three kinds on one timeline, newest first, the body diagram with a legend of the
// colour visits' pens, each record opened in its edit window, and the whole file printed as one sheet set
// or saved as a PDF file.
class TCarFileFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TCarFileFrm(QWidget *parent = nullptr);

    // The car shown at the next opening. `canOpenRecords` is false when the file is opened from a record
    // window, whose own grid opens and refreshes the car's records.
    void SetChassis(const QString &chassis, bool canOpenRecords = true);

    QLabel *chassisLbl = nullptr;
    QLabel *nameLbl = nullptr;
    QLabel *phoneLbl = nullptr;
    QLabel *carLbl = nullptr;
    QLabel *plaqueLbl = nullptr;
    QLabel *countLbl = nullptr;
    QTableView *timelineGrid = nullptr; // on the model of the records shown
    TPictureBox *Image1 = nullptr;
    QListWidget *legendList = nullptr;
    QPushButton *openBtn = nullptr;
    QPushButton *printBtn = nullptr;
    QPushButton *pdfBtn = nullptr;
    QPushButton *closeBtn = nullptr;

    // The records shown, in the timeline's order.
    const QList<CarRecord> &Records() const;

public slots:
    // Opens the timeline's current record in its edit window, then reads the file again.
    void openBtnClick();
    // The car's whole history on its template, printed as app.ini says (preview or printer); nothing stored
    // changes.
    void printBtnClick();
    // The same sheets saved as a PDF file: "پرونده خودرو <chassis> <date>.pdf" proposed.
    void pdfBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void FormShow();
    // Enter on the timeline opens its record.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Ctrl+P prints the file, Ctrl+S saves it as PDF.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Reads the car's records and shows them; false (the error shown) when the server failed.
    bool loadFile();
    void showOwner();
    void showTimeline();
    void showPictureAndLegend();

    // The row of the timeline's current record, -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);
    // The legend's swatch of a pen colour, made once per colour.
    QIcon penIcon(int colourNumber);

    QString m_chassis;
    bool m_canOpenRecords = true;
    CarTimelineModel *m_timeline = nullptr;
    QHash<int, QIcon> m_penIcons;
};

extern TCarFileFrm *CarFileFrm;
