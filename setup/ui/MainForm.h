#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "setup/core/SetupSettings.h"

class DbQuery;
class QEventLoop;
class QLabel;
class QProgressBar;
class QTimer;
class TSyncThread;

// The window of Setup. When first shown it works, without asking anything, through the provisioning
// of the installation's database server: it writes the server's settings, has the worker start the
// server, polls until the server answers, gives the accounts a new random password, writes
// dbconfig.ini, creates the database and loads the table script; then it closes itself. Closing it
// ends the program at any moment.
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

    // The values of one run, readable by tests.
    QString InstallDir;
    QString NewDbPassword;
    int PollCount = 0;
    bool ServerConnected = false;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void StartSetup();
    void WriteServerIni();
    void findRunningTimerTimer();
    bool TryConnect();
    void FinishSetup();
    void SetServerPasswords();
    void LoadTableScript();
    void SetProgress(int value);
    void SetLevel(const QString &text);
    void PauseWithMessages(int milliseconds);

    // The end of the program: the window closes, which ends the event loop of Setup.
    void EndProgram();

    QString m_connectionName;
    DbQuery *ZQuery = nullptr;
    QPointer<TSyncThread> m_worker;
    SetupSettings m_settings;
    QString m_databaseName;
    QString m_portText;
    QString m_host;

    bool m_shown = false;
    // Set when the window closes. Before the passwords change, the sequence stops at the next step;
    // once they change it runs to its end without pauses, so that the new password is never lost.
    bool m_closing = false;
    QEventLoop *m_pause = nullptr;
};
