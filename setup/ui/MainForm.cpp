/*
 * Drives Setup's window as a queue of Steps run from the event loop. StartSetup queues either a
 * join from a workstation file, done on its own thread, or local provisioning. Provisioning checks
 * the installation, reads settings and template, writes the server settings and hands off to
 * TSyncThread. The worker's signal starts the poll timer, and once TryConnect succeeds FinishSetup
 * queues the password change, database creation and table script. Callbacks from both threads, the
 * queue and closeEvent share m_closing, m_steps and m_passwordsChanged; the callbacks do nothing
 * once the window is closing.
 */
#include "setup/ui/MainForm.h"

#include <memory>

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/core/appdir.h"
#include "foundation/core/connection.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"
#include "foundation/core/randomtext.h"
#include "foundation/ui/admsgdlg.h"
#include "setup/core/Workstation.h"
#include "foundation/ui/errorreport.h"
#include "setup/core/ServerControl.h"
#include "setup/core/SyncThread.h"

namespace
{

// One name shared by PrepareConnection, OpenConnection and DbQuery; the destructor removes it.
const QString ConnectionName = QStringLiteral("MainZConnection");
// With the default 5000 ms interval, 15 attempts give the server about 75 seconds.
constexpr int MaxPolls = 15;
constexpr int StepPauseMs = 500;

} // namespace

TMainFrm::TMainFrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("پیکربندی"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(337, 65);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range ends at 200, the value set by FinishSetup's last progress step; JoinWorkshopServer
    // switches the bar to busy with 0…0, and JoinDone restores this range.
    ProgressBar1->setRange(0, 200);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(29);

    levelLbl = new QLabel(QStringLiteral("..."), this);
    levelLbl->setObjectName(QStringLiteral("levelLbl"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(ProgressBar1);
    layout->addWidget(levelLbl);

    findRunningTimer = new QTimer(this);
    findRunningTimer->setObjectName(QStringLiteral("findRunningTimer"));
    // The built-in interval; ReadTemplate replaces it with the settings file's value before the
    // timer is first started.
    findRunningTimer->setInterval(m_settings.pollIntervalMs);
    connect(findRunningTimer, &QTimer::timeout, this, &TMainFrm::findRunningTimerTimer);
}

TMainFrm::~TMainFrm()
{
    // A worker that still runs is left to finish on its own; it deletes itself when it ends.
    if (m_worker)
        disconnect(m_worker, nullptr, this, nullptr);
    // A join under way writes dbconfig.ini last: it is waited for (at most its connect time-out) rather
    // than cut off with the program.
    if (m_joining) {
        disconnect(m_joining, nullptr, this, nullptr);
        m_joining->wait();
    }
    // Deleted before removeDatabase, so no query still holds the connection.
    delete ZQuery;
    ZQuery = nullptr;
    if (QSqlDatabase::contains(ConnectionName))
        QSqlDatabase::removeDatabase(ConnectionName);
}

bool TMainFrm::WorkerRunning() const
{
    // The QPointer becomes null once the finished worker deletes itself, so a finished worker
    // reads as not running.
    return m_worker && m_worker->isRunning();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent comes on every show; the flag limits setup to the first one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    // Set first, so a pending RunNextStep and the worker and join callbacks return without acting.
    m_closing = true;
    findRunningTimer->stop();
    // Once the passwords have changed, the database is completed at once rather than left half made.
    if (m_passwordsChanged) {
        // Runs the remaining steps at once, without pauses, and stops at the first one that fails.
        while (!m_steps.isEmpty() && RunStep(m_steps.takeFirst())) {
        }
    }
    m_steps.clear();
    event->accept();
}

void TMainFrm::FormShow()
{
    // The work starts once the window has been painted.
    QMetaObject::invokeMethod(this, &TMainFrm::StartSetup, Qt::QueuedConnection);
}

void TMainFrm::EndProgram()
{
    // Cleared before close(), so closeEvent finds no steps left even when the passwords have
    // changed.
    m_steps.clear();
    close();
}

TMainFrm::Step TMainFrm::SetProgress(int value)
{
    // Display steps carry StepPauseMs; action steps built with a bare lambda keep a pause of 0.
    return {[this, value] { ProgressBar1->setValue(value); }, StepPauseMs};
}

TMainFrm::Step TMainFrm::SetLevel(const QString &text)
{
    return {[this, text] { levelLbl->setText(text); }, StepPauseMs};
}

void TMainFrm::RunSteps(const QList<Step> &steps)
{
    m_steps = steps;
    RunNextStep();
}

void TMainFrm::RunNextStep()
{
    if (m_closing || m_steps.isEmpty())
        return;
    const Step step = m_steps.takeFirst();
    // A failed step clears the queue, so the sequence halts at that step.
    if (!RunStep(step)) {
        m_steps.clear();
        return;
    }
    // Scheduled rather than called, so the window repaints between steps; even a zero pause passes
    // through the event loop.
    if (!m_steps.isEmpty())
        QTimer::singleShot(step.pauseAfterMs, this, &TMainFrm::RunNextStep);
}

bool TMainFrm::RunStep(const Step &step)
{
    bool done = false;
    // `done` is set only after the action returns, so a thrown error leaves it false.
    ReportErrors([&] {
        step.action();
        done = true;
    });
    return done;
}

void TMainFrm::StartSetup()
{
    // A workstation file beside the programs: this computer joins the workshop's server and runs no
    // server of its own.
    if (QFile::exists(AppDir() + WorkstationFileName)) {
        RunSteps({SetLevel(QStringLiteral("پیوستن به سرور کارگاه...")), {[this] { JoinWorkshopServer(); }}});
        return;
    }
    RunSteps({SetLevel(QStringLiteral("شروع نصب...")),
              {[this] {
                  // EndProgram empties the queue, so RunNextStep schedules nothing further
                  // although this step itself counts as done.
                  if (!CheckInstallation())
                      EndProgram();
              }},
              SetProgress(30),
              SetLevel(QStringLiteral("پیکربندی تنظیمات اولیه...")),
              {[this] { ReadTemplate(); }},
              SetProgress(50),
              {[this] { WriteServerIni(); }},
              SetProgress(75),
              SetLevel(QStringLiteral("راه اندازی پایگاه داده...")),
              {[this] { StartWorker(); }}});
}

void TMainFrm::JoinWorkshopServer()
{
    InstallDir = AppDir();
    // The check may wait for a server that does not answer (up to its connect time-out): it runs on a
    // thread of its own while the bar shows that the window works.
    ProgressBar1->setRange(0, 0);
    // Shared by the thread's lambda and the finished handler: it is written before the thread ends
    // and read only on finished.
    auto problem = std::make_shared<QString>();
    // Errors are caught inside the thread and passed back as text, so no exception leaves it.
    m_joining = QThread::create([dir = InstallDir, problem] {
        try {
            JoinServer(dir, dir + WorkstationFileName);
        } catch (const AppError &error) {
            *problem = error.message();
        } catch (const std::exception &error) {
            *problem = QString::fromLocal8Bit(error.what());
        }
    });
    // The thread frees itself after finishing, and m_joining then turns null, so the destructor
    // waits only for a join that is still alive.
    connect(m_joining, &QThread::finished, m_joining, &QObject::deleteLater);
    connect(m_joining, &QThread::finished, this, [this, problem] { JoinDone(*problem); });
    m_joining->start();
}

void TMainFrm::JoinDone(const QString &problem)
{
    // The range is restored even when closing, which ends the busy display.
    ProgressBar1->setRange(0, 200);
    if (m_closing)
        return;
    if (problem.isEmpty()) {
        ProgressBar1->setValue(ProgressBar1->maximum());
        ShowAdInfo(QStringLiteral("این رایانه به سرور کارگاه پیوست؛ برنامه‌ها با ارتباط رمزشده به آن وصل "
                                  "می‌شوند."));
    } else {
        ShowAdMessage(QStringLiteral("پیوستن به سرور کارگاه انجام نشد.") + u'\n' + problem, amError, AdOK, 1);
    }
    EndProgram();
}

bool TMainFrm::CheckInstallation()
{
    InstallDir = AppDir();
    const QString pathProblem = InstallationPathProblem(InstallDir);
    if (!pathProblem.isEmpty()) {
        ShowAdMessage(pathProblem, amError, AdOK, 1);
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"))) {
        ShowAdMessage(QStringLiteral("فایل \"libqsqlmysql.so\" پیدا نشد."), amError, AdOK, 1);
        return false;
    }
    if (!QFile::exists(InstallDir + SetupFiles::DbConfigTemplate)) {
        ShowAdMessage(QStringLiteral("فایل پیکربندی پیدا نشد."), amError, AdOK, 1);
        return false;
    }
    // A data folder with files but no dbconfig.ini means the server's password may not be the
    // shipped one; the poll uses this to stop early.
    m_passwordUnknown = !QFile::exists(InstallDir + SetupFiles::DbConfig) && DataFolderHasFiles(InstallDir);
    return true;
}

void TMainFrm::ReadTemplate()
{
    m_settings = ReadSetupSettings(InstallDir);
    findRunningTimer->setInterval(m_settings.pollIntervalMs);
    m_template = ReadSetupTemplate(InstallDir);
    PrepareConnection(ConnectionName,
                      {m_template.host, m_template.port, m_template.user, m_settings.initialPassword(), QString()});
    if (!ZQuery)
        ZQuery = new DbQuery(ConnectionName, this);
}

void TMainFrm::WriteServerIni()
{
    // Chosen here and kept for FinishSetup, which sets it on the accounts and passes it to the
    // table script.
    NewDbPassword = RandomText(16);
    WriteServerSettings(InstallDir, QString::number(m_template.port));
}

void TMainFrm::StartWorker()
{
    // No parent: the worker deletes itself when it finishes and may outlive the window.
    m_worker = new TSyncThread(InstallDir, m_settings.installService);
    connect(m_worker, &TSyncThread::serviceCommandsDone, this, &TMainFrm::WorkerDone);
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start();
}

void TMainFrm::WorkerDone(const QString &problem)
{
    if (m_closing)
        return;
    if (!problem.isEmpty()) {
        // No server was started: the window stays at the step reached.
        ShowErrorReport(problem);
        return;
    }
    findRunningTimer->start();
}

void TMainFrm::findRunningTimerTimer()
{
    // Counted before the check, so the 16th tick gives up after 15 attempts.
    ++PollCount;
    if (PollCount > MaxPolls) {
        findRunningTimer->stop();
        ShowAdInfo(QStringLiteral("پایگاه داده بدرستی اجرا نمی شود."));
        EndProgram();
        return;
    }
    if (TryConnect()) {
        findRunningTimer->stop();
        FinishSetup();
        return;
    }
    // The server answers but refuses the shipped password, and the file with its password is gone:
    // waiting cannot help.
    if (m_passwordUnknown && m_lastAnswer == ServerAnswer::PasswordRefused) {
        findRunningTimer->stop();
        ShowAdMessage(UnknownPasswordMessage(), amError, AdOK, 1);
        EndProgram();
    }
}

bool TMainFrm::TryConnect()
{
    if (!ServerConnected) {
        // Kept for the password-refused test in findRunningTimerTimer; once connected, later calls
        // do not reopen.
        m_lastAnswer = OpenConnection(ConnectionName);
        ServerConnected = m_lastAnswer == ServerAnswer::Connected;
    }
    return ServerConnected;
}

void TMainFrm::FinishSetup()
{
    // Progress 160 and 180 only hold the bar for half a second each.
    RunSteps({SetProgress(140),
              SetLevel(QStringLiteral("پیکربندی اتصال نرم افزار به پایگاه داده...")),
              {[this] {
                  ChangePasswordsAndWriteDbConfig(*ZQuery, InstallDir, NewDbPassword);
                  // Set only after the change returned, so closeEvent forces completion only once
                  // the password has really changed.
                  m_passwordsChanged = true;
              }},
              SetProgress(160),
              SetProgress(180),
              {[this] {
                  CreateDatabase(*ZQuery, m_template.databaseName);
                  LoadTableScript(InstallDir, m_template, NewDbPassword);
              }},
              SetProgress(200),
              SetLevel(QStringLiteral("عملیات با موفقیت پایان یافت.")),
              {[this] { EndProgram(); }}});
}
