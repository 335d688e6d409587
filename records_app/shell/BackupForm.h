#pragma once

#include "foundation/core/backup.h"
#include "foundation/ui/BusyDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TBusyIndicator;

// Makes a backup file of the whole database in the backup folder with the installation's dump tool and
// shows the tool's messages. While the tool runs the window shows how much it has written, keeps
// painting, and cannot be closed.
class TBackupFrm : public TBusyDialog
{
    Q_OBJECT

public:
    explicit TBackupFrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *closeBtn = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TBusyIndicator *busyIndicator = nullptr;

    // True while the dump tool runs.
    bool IsBusy() const override { return m_run != nullptr; }

public slots:
    void FormShow();
    void Button1Click();
    void closeBtnClick();
    // Starts one backup into a file named after the present moment.
    void buAction();

protected:
    void showEvent(QShowEvent *event) override;
    void ClearForNextOpening() override;

private:
    void buFinished(const ToolOutcome &outcome);
    void setBusy(bool busy);

    BackupRun *m_run = nullptr;
};

extern TBackupFrm *BackupFrm;
