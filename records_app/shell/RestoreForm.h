#pragma once

#include "foundation/ui/BusyDialog.h"
#include "records_app/core/Restore.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TBusyIndicator;

// Lists the backup files newest first and loads the chosen one back in place of the database; the
// current data are kept when anything fails. A restore that succeeds ends the program, so that the
// user starts it again on the restored data. While it runs the window shows its stage and progress and
// cannot be closed.
class TRestoreFrm : public TBusyDialog
{
    Q_OBJECT

public:
    explicit TRestoreFrm(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *fileListBox = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *closeBtn = nullptr;
    TBusyIndicator *busyIndicator = nullptr;

    bool IsBusy() const override { return m_run != nullptr; }

public slots:
    void FormShow();
    void Button2Click();
    void closeBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void ClearForNextOpening() override;

private:
    void fillFileList();
    void showProgress(RestoreRun::Stage stage, qint64 done, qint64 total);
    void restoreFinished(const RestoreRun::Outcome &outcome);
    void setBusy(bool busy);
    void startRestore(const QString &fileName, bool withoutSafetyBackup);
    bool confirmWithoutSafetyBackup(const QString &reason);

    RestoreRun *m_run = nullptr;
    QString m_fileName;
};

extern TRestoreFrm *RestoreFrm;

// The heading above the copies that restores made of the data they replaced.
extern const QString SafetyCopiesHeading;
// The line of the success message that says the program ends now.
extern const QString ProgramClosesText;
