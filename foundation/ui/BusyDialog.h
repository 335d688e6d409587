#pragma once

#include <QCloseEvent>
#include <QDialog>

// A window that runs a task which must not be cut off halfway (a dump, a load): while IsBusy() it
// cannot be closed by its close box, Esc or done(). ClearForNextOpening() runs when it does close.
class TBusyDialog : public QDialog
{
public:
    using QDialog::QDialog;

    virtual bool IsBusy() const = 0;

protected:
    virtual void ClearForNextOpening() {}

    void closeEvent(QCloseEvent *event) override
    {
        if (IsBusy()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
    void reject() override
    {
        if (!IsBusy())
            QDialog::reject();
    }
    void done(int result) override
    {
        if (IsBusy())
            return;
        ClearForNextOpening();
        QDialog::done(result);
    }
};
