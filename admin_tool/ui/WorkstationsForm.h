#pragma once

#include <QDialog>

#include "admin_tool/core/BackgroundTask.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TBusyIndicator;

// The workstations of the workshop on this computer's server: whether the server serves other computers
// (and on which address), and the workstations' accounts with their files.
class TWorkstationsFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TWorkstationsFrm(QWidget *parent = nullptr);

    QLabel *stateLbl = nullptr;
    QLineEdit *addressEdt = nullptr;
    QPushButton *serveBtn = nullptr;    // serve workstations on the address
    QPushButton *loopbackBtn = nullptr; // this computer only
    QListWidget *stationsList = nullptr;
    QLineEdit *nameEdt = nullptr;
    QPushButton *addBtn = nullptr;
    QPushButton *removeBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    TBusyIndicator *busyIndicator = nullptr;

    // Where the next workstation file is written; asked with a file dialog when empty.
    QString fileForNextStation;

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void serveBtnClick();
    void loopbackBtnClick();
    void addBtnClick();
    void removeBtnClick();
    void taskFinished(const TaskOutcome &outcome);
    void updateButtons();

    BackgroundTask m_task;
};
