#pragma once

#include <functional>

#include <QDialog>

// What every entry and edit window of records shares in how it runs: its opening steps (FormShow) run
// once the window is on the screen, a step's error is reported without leaving the window half done,
// and the window can close itself once the event that runs now has ended.
class TRecordWindow : public QDialog
{
    Q_OBJECT

protected:
    using QDialog::QDialog;

    // Closes the window once the event that runs now has ended.
    void postClose();
    // Runs a window step; a server error is reported and, with `closeOnError`, the window closes.
    void runStep(const std::function<void()> &step, bool closeOnError = false);

    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;
};
