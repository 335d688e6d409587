#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "admin_tool/core/BackgroundTask.h"
#include "records_app/core/Restore.h"

class BackupRun;
class SafetyRestore;
class QLabel;
class QPushButton;
class TBusyIndicator;

// The window of the administration tool: buttons that start, stop and restart the installation's
// database server through its scripts, back up the database, repair the server's binary logs, recover
// access to a database whose password is lost, restore the newest copy that a restore made of the
// data it replaced (when the records program cannot log in after a restore), and start the records
// program. An action that takes
// time runs on its own thread: every action button is disabled and the busy bar moves until it ends,
// then a message says how it went; the window cannot be closed meanwhile. When shown, the window checks
// that dbconfig.ini's password envelope opens and ends the program when it does not (after offering
// the recovery when the installation holds a database).
class TMainFrm : public QWidget
{
    Q_OBJECT

public:
    explicit TMainFrm(QWidget *parent = nullptr);

    QPushButton *Button2 = nullptr;   // "خروج"
    QPushButton *activeBtn = nullptr; // start the server
    QPushButton *shdownBtn = nullptr; // stop the server
    QPushButton *Button4 = nullptr;   // start the records program and close
    QPushButton *Button1 = nullptr;   // restart the server
    QPushButton *Button3 = nullptr;   // backup
    QPushButton *Button5 = nullptr;   // repair
    QPushButton *recoveryBtn = nullptr;
    QPushButton *workstationsBtn = nullptr;  // the workstations of this computer's server
    QPushButton *safetyRestoreBtn = nullptr; // restore the newest copy made before a restore
    QLabel *Label3 = nullptr;                // the maker's web address
    QLabel *Label1 = nullptr;                // the version
    TBusyIndicator *busyIndicator = nullptr; // the stage and a moving bar while an action runs

    // True while an action runs.
    bool Busy() const { return m_task.isRunning() || m_backup != nullptr || m_restore != nullptr; }
    // False while the password of the installation's database is not known (dbconfig.ini missing or
    // its envelope failing): only the server's scripts and the recovery can be used then.
    bool PasswordKnown() const { return m_passwordKnown; }
    // True once the check of dbconfig.ini that follows the first showing has run (its messages answered).
    bool ConfigurationChecked() const { return m_configurationChecked; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void FormShow();
    void CheckConfiguration();

    void activeBtnClick();
    void shdownBtnClick();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void recoveryBtnClick();
    void workstationsBtnClick();
    void safetyRestoreBtnClick();
    void StartSafetyRestore(const QString &fileName, bool withoutSafetyBackup);
    void SafetyRestoreFinished(const QString &fileName, const RestoreRun::Outcome &outcome);

    // Asks for the operator's consent and runs the recovery; `lead` comes before the question.
    void OfferRecovery(const QString &lead);
    void RecoveryDone(const TaskOutcome &outcome);

    void StartBackup();

    // Runs `work` on the task's thread with the window busy, then shows its outcome and calls `after`.
    void RunTask(const QString &busyText, std::function<TaskOutcome()> work,
                 std::function<void(const TaskOutcome &)> after = nullptr);
    // Disables the actions and shows the busy bar with `text`.
    void BeginBusy(const QString &text);
    // Ends the busy state and shows how the action went.
    void TaskFinished(const TaskOutcome &outcome);
    void UpdateButtons();

    BackgroundTask m_task;
    BackupRun *m_backup = nullptr;
    SafetyRestore *m_restore = nullptr;
    std::function<void(const TaskOutcome &)> m_after;
    bool m_shown = false;
    bool m_passwordKnown = false;
    bool m_configurationChecked = false;
};
