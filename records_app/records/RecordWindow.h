#pragma once

#include <functional>

#include <QDialog>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// What every entry and edit window of records shares: the list of the chassis's other records with its
// row count, edit and delete buttons, and the save, save-and-print and close buttons; and how it runs:
// its opening steps (FormShow) run once the window is on the screen, a step's error is reported without
// leaving the window half done, and the window can close itself once the event that runs now has ended.
class TRecordWindow : public QDialog
{
    Q_OBJECT

public:
    QLabel *numrowsLbl = nullptr;
    QPushButton *Button4 = nullptr; // the insert windows show it
    QPushButton *Button5 = nullptr;
    QPushButton *saveBtn = nullptr; // insertBtn or updateBtn
    QPushButton *printBtn = nullptr;
    QPushButton *closeBtn = nullptr;

protected:
    using QDialog::QDialog;

    // Puts `grid` into `group` over a row with "تعداد:", numrowsLbl, Button4 "ویرایش" and Button5 "حذف".
    void buildListGroup(QGroupBox *group, QWidget *grid);
    // Creates the print, save and close buttons; the row they stand in, from the right.
    QHBoxLayout *buildBottomButtons();

    // Closes the window once the event that runs now has ended.
    void postClose();
    // Runs a window step; a server error is reported and, with `closeOnError`, the window closes.
    void runStep(const std::function<void()> &step, bool closeOnError = false);

    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;
};
