#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "setup/core/Provisioning.h"
#include "setup/core/SetupSettings.h"

class DbQuery;
class QLabel;
class QProgressBar;
class QThread;
class QTimer;
class TSyncThread;

// The window of Setup. When first shown it works, without asking anything, through the provisioning
// of the installation's database server: it writes the server's settings, has the worker start the
// server, polls until the server answers, gives the accounts a new random password together with
// dbconfig.ini, creates the database and loads the table script; then it closes itself. Each visible
// step stays half a second so that it can be read; the steps follow one another from the event loop.
// Closing the window ends the program at any moment.
class TMainFrm : public QWidget
{
    Q_OBJECT

public:
    explicit TMainFrm(QWidget *parent = nullptr);
    ~TMainFrm() override;

    QProgressBar *ProgressBar1 = nullptr;
    QLabel *levelLbl = nullptr;
    QTimer *findRunningTimer = nullptr;

    // True while the worker still runs its commands (the program then ends without waiting for it).
    bool WorkerRunning() const;
    // True while steps of the sequence wait for their turn; false once it has ended or stopped at an error.
    bool StepsLeft() const { return !m_steps.isEmpty(); }

    // The values of one run, readable by tests.
    QString InstallDir;
    QString NewDbPassword;
    int PollCount = 0;
    bool ServerConnected = false;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One step of the sequence and the pause that follows it.
    struct Step {
        std::function<void()> action;
        int pauseAfterMs = 0;
    };

    void FormShow();
    void StartSetup();
    // Joins the server of the workstation file beside the programs (WorkstationFileName) and ends.
    void JoinWorkshopServer();
    // The end of the join: its message (`problem` empty when it succeeded), then the program ends.
    void JoinDone(const QString &problem);
    bool CheckInstallation();
    void ReadTemplate();
    void WriteServerIni();
    void StartWorker();
    void WorkerDone(const QString &problem);
    void findRunningTimerTimer();
    bool TryConnect();
    void FinishSetup();
    Step SetProgress(int value);
    Step SetLevel(const QString &text);

    // Runs the steps one after another from the event loop, each after the pause of the one before.
    // An error stops the sequence at its step with the platform's error report.
    void RunSteps(const QList<Step> &steps);
    void RunNextStep();
    bool RunStep(const Step &step);

    // The end of the program: the window closes, which ends the event loop of Setup.
    void EndProgram();

    DbQuery *ZQuery = nullptr;
    QPointer<TSyncThread> m_worker;
    QPointer<QThread> m_joining;
    SetupSettings m_settings;
    SetupTemplate m_template;
    // Whether dbconfig.ini was missing beside a data folder that holds a database when the run started.
    bool m_passwordUnknown = false;
    ServerAnswer m_lastAnswer = ServerAnswer::NoAnswer;

    QList<Step> m_steps;
    bool m_shown = false;
    // Set when the window closes: the sequence stops before its next step. Once the passwords have
    // changed, the steps left run at once instead, so that the database is complete.
    bool m_closing = false;
    bool m_passwordsChanged = false;
};
