/*
 * The administrator tool's main window, whose buttons start, stop and restart the database server,
 * back it up, repair it, recover access, restore the newest safety backup and open the
 * workstations window. Server scripts, repair and recovery run through the one BackgroundTask
 * m_task, whose finished signal reaches TaskFinished. The backup and the safety restore run their
 * own objects, whose finished handlers call TaskFinished themselves. While Busy() is true,
 * UpdateButtons disables every button and closing is refused. After the first show,
 * CheckConfiguration decides whether the database password is known and, if not, offers access
 * recovery or closes the window.
 */
#include "admin_tool/ui/MainForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include "admin_tool/core/AccessRecovery.h"
#include "admin_tool/core/BinaryLogRepair.h"
#include "admin_tool/core/SafetyRestore.h"
#include "admin_tool/core/ServerScripts.h"
#include "admin_tool/core/ToolStart.h"
#include "admin_tool/ui/WorkstationsForm.h"
#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/textnormal.h"
#include "foundation/core/clock.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/errors.h"
#include "foundation/core/processes.h"
#include "foundation/core/version.h"
#include "foundation/ui/BusyIndicator.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/windowsetup.h"

namespace
{

// The program name handed to StartInstallationProgram and shown in the message when it does not
// start.
const QString RecordsProgramFileName = QStringLiteral("Darvak");
const QString CannotRun = QStringLiteral("امکان اجرا وجود ندارد.");
const QString ContinueQuestion = QStringLiteral("آیا ادامه می دهید؟");
const QString SafetyRestoreCaption = QStringLiteral("بازگردانی نسخه پیش از بازگردانی");

QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption, QSize size)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    button->setAutoDefault(true);
    return button;
}

QPushButton *largeButton(QWidget *parent, const QString &name, const QString &caption)
{
    return newButton(parent, name, caption, QSize(239, 36));
}

QPushButton *smallButton(QWidget *parent, const QString &name, const QString &caption)
{
    return newButton(parent, name, caption, QSize(117, 28));
}

// Asks with the warning kind, Yes the default; true for Yes.
bool confirmed(const QString &text)
{
    // Answers are compared with abYes + 1, the same plus-one form that SafetyRestoreFinished uses
    // for its default button.
    return ShowAdMessage(text, amWarning, AdYesNo, 1) == abYes + 1;
}

QString recoveryQuestion()
{
    // The question is the action's name and a colon, then each step sentence after a single space,
    // then a line break and the continue question.
    const QString steps[] = {
        QStringLiteral("پایگاه داده خاموش می‌شود،"),
        QStringLiteral("یک بار بدون بررسی رمزها و بدون دسترسی شبکه راه اندازی "
                       "می‌شود،"),
        QStringLiteral("حسابهای root و client رمز تازه‌ای می‌گیرند"),
        QStringLiteral("و فایل dbconfig.ini دوباره نوشته می‌شود؛"),
        QStringLiteral("سپس پایگاه داده به روال عادی راه اندازی می‌شود."),
        QStringLiteral("اطلاعات ثبت شده دست نمی‌خورد."),
    };
    QString text = AccessRecoveryActionName() + QLatin1Char(':');
    for (const QString &step : steps)
        text += QLatin1Char(' ') + step;
    return text + QStringLiteral("\r\n") + ContinueQuestion;
}

} // namespace

TMainFrm::TMainFrm(QWidget *parent) : QWidget(parent)
{
    SetUpWindow(this, QStringLiteral("MainFrm"), QStringLiteral("فرم دسترسی به مدیریت پایگاه داده"),
                WindowFrame::Dialog);
    createControls();
    // The server scripts, repair and recovery return to the window only through this finished
    // signal; each stage text from the running task restarts the indicator with that text.
    connect(&m_task, &BackgroundTask::finished, this, &TMainFrm::TaskFinished);
    connect(&m_task, &BackgroundTask::stage, busyIndicator, &TBusyIndicator::start);
}

void TMainFrm::createControls()
{
    Button2 = smallButton(this, QStringLiteral("Button2"), QStringLiteral("خروج"));
    activeBtn = largeButton(this, QStringLiteral("activeBtn"), QStringLiteral("راه اندازی پایگاه داده"));
    shdownBtn = largeButton(this, QStringLiteral("shdownBtn"), QStringLiteral("خاموش کردن پایگاه داده"));
    Button4 = smallButton(this, QStringLiteral("Button4"), QStringLiteral("اجرای نرم افزار"));
    Button1 = largeButton(this, QStringLiteral("Button1"), QStringLiteral("شروع دوباره(ریستارت)"));
    Button3 = largeButton(this, QStringLiteral("Button3"), QStringLiteral("پشتیبان گیری"));
    Button5 = largeButton(this, QStringLiteral("Button5"), QStringLiteral("ترمیم پایگاه داده"));
    recoveryBtn = largeButton(this, QStringLiteral("recoveryBtn"), AccessRecoveryActionName());
    workstationsBtn =
        largeButton(this, QStringLiteral("workstationsBtn"), QStringLiteral("ایستگاه‌های کاری"));
    safetyRestoreBtn = largeButton(this, QStringLiteral("safetyRestoreBtn"), SafetyRestoreCaption);
    safetyRestoreBtn->setToolTip(
        QStringLiteral("آخرین فایلی را بازگردانی می کند که پیش از یک بازگردانی از اطلاعات گرفته شد؛ برای وقتی که "
                       "پس از بازگردانی، ورود به نرم افزار ممکن نیست."));

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label1 = new QLabel(VersionText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The version text keeps left-to-right order inside the right-to-left window, at 80% of the
    // label's font, so 10 pt becomes 8 pt.
    Label1->setLayoutDirection(Qt::LeftToRight);
    QFont small = Label1->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    Label1->setFont(small);

    busyIndicator = new TBusyIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    // The window keeps its size whether the indicator shows or not.
    QSizePolicy keepSpace = busyIndicator->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    busyIndicator->setSizePolicy(keepSpace);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(activeBtn, 0, 0);
    grid->addWidget(shdownBtn, 0, 1);
    grid->addWidget(Button3, 1, 0);
    grid->addWidget(Button1, 1, 1);
    grid->addWidget(Button5, 2, 0);
    grid->addWidget(recoveryBtn, 2, 1);
    grid->addWidget(safetyRestoreBtn, 3, 0);
    grid->addWidget(workstationsBtn, 3, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Button2);
    bottom->addWidget(Button4);
    bottom->addStretch();
    bottom->addWidget(Label3);
    bottom->addWidget(Label1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addLayout(grid);
    layout->addWidget(busyIndicator);
    layout->addLayout(bottom);
    // The window takes exactly its layout's size and cannot be resized; with the indicator's kept
    // space, showing or hiding it never moves the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabOrder({Button2, activeBtn, shdownBtn, Button4, Button1, Button3, Button5, recoveryBtn, safetyRestoreBtn,
                 workstationsBtn});

    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    connect(activeBtn, &QPushButton::clicked, this, &TMainFrm::activeBtnClick);
    connect(shdownBtn, &QPushButton::clicked, this, &TMainFrm::shdownBtnClick);
    connect(Button1, &QPushButton::clicked, this, &TMainFrm::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TMainFrm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TMainFrm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TMainFrm::Button5Click);
    connect(recoveryBtn, &QPushButton::clicked, this, &TMainFrm::recoveryBtnClick);
    connect(workstationsBtn, &QPushButton::clicked, this, &TMainFrm::workstationsBtnClick);
    // The click is wrapped in ReportErrors here, as Button3Click wraps StartBackup.
    connect(safetyRestoreBtn, &QPushButton::clicked, this,
            [this] { ReportErrors([this] { safetyRestoreBtnClick(); }); });
    // Until CheckConfiguration runs, the password-dependent buttons follow m_passwordKnown's
    // initial value.
    UpdateButtons();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent comes again each time the window is shown after being hidden, so m_shown makes the
    // configuration check run once only.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    // A server half stopped or a dump half written must not be left behind.
    if (Busy()) {
        // The window stays open; the exit button is already disabled while busy, but the frame's
        // close button still arrives here.
        event->ignore();
        return;
    }
    event->accept();
}

void TMainFrm::FormShow()
{
    // The check runs once the window has been painted, its messages above it.
    QTimer::singleShot(0, this, &TMainFrm::CheckConfiguration);
}

void TMainFrm::CheckConfiguration()
{
    // The guard marks the check as done on every way out: each return, the close at the end, or a
    // throw.
    const auto checked = qScopeGuard([this] { m_configurationChecked = true; });
    const ConfigCheck check = CheckToolConfiguration();
    // Only Ready counts as a known password; FileMissing or any other result keeps the
    // password-dependent buttons disabled.
    m_passwordKnown = check == ConfigCheck::Ready;
    UpdateButtons();
    if (m_passwordKnown)
        return;
    // The database is still there: its password can be given anew, offered at once.
    if (AccessRecoveryPossible(AppDir())) {
        OfferRecovery(check == ConfigCheck::FileMissing
                          ? QStringLiteral("فایل dbconfig.ini که رمز پایگاه داده را نگه می‌دارد پیدا نشد، "
                                           "اما "
                                           "پایگاه "
                                           "داده این نصب سر جای خود است.")
                          : QStringLiteral("رمز پایگاه داده در فایل dbconfig.ini باز نمی‌شود، اما پایگاه "
                                           "داده "
                                           "این "
                                           "نصب سر جای خود است."));
        // If the operator accepted, recovery now runs as a task and RecoveryDone decides what
        // follows, so the window must stay open; a refusal falls through to close().
        if (Busy())
            return;
    } else {
        // With no database to recover, a missing file gets its own message before CannotRun, and
        // the window closes.
        if (check == ConfigCheck::FileMissing)
            ShowAdMessage(DbConfigMissingMessage, amError, AdOK, 0);
        ShowAdMessage(CannotRun, amError, AdOK, 1);
    }
    close();
}

void TMainFrm::UpdateButtons()
{
    const bool idle = !Busy();
    for (QPushButton *button : {activeBtn, shdownBtn, Button1, recoveryBtn, Button2})
        button->setEnabled(idle);
    // A workstation runs no server of its own: only the backup (through its connection over TLS) and the
    // records program are offered.
    const bool workstation = !DbCaFile.isEmpty();
    for (QPushButton *button : {activeBtn, shdownBtn, Button1, recoveryBtn, Button5, safetyRestoreBtn, workstationsBtn})
        button->setVisible(!workstation);
    // Managing workstations needs the administrator's password as well as an idle window.
    workstationsBtn->setEnabled(idle && m_passwordKnown);
    // The backup and the records program need the database's password; so does the repair while the
    // server runs.
    const QString needsPassword =
        QStringLiteral("رمز پایگاه داده در دست نیست؛ ابتدا «%1» را انجام دهید.").arg(AccessRecoveryActionName());
    // Backup, records program, repair and safety restore share one rule; the tooltip explains the
    // disabled state and is cleared once the password is known.
    for (QPushButton *button : {Button3, Button4, Button5, safetyRestoreBtn}) {
        button->setEnabled(idle && m_passwordKnown);
        button->setToolTip(m_passwordKnown ? QString() : needsPassword);
    }
}

void TMainFrm::RunTask(const QString &busyText, std::function<TaskOutcome()> work,
                       std::function<void(const TaskOutcome &)> after)
{
    // When m_task.start refuses the work, nothing changes: the follow-up is not stored and the
    // indicator does not start.
    if (!m_task.start(std::move(work)))
        return;
    // The follow-up is stored only after a successful start, so a refused start cannot replace the
    // follow-up of a task already running.
    m_after = std::move(after);
    BeginBusy(busyText);
}

void TMainFrm::BeginBusy(const QString &text)
{
    busyIndicator->start(text);
    UpdateButtons();
}

void TMainFrm::TaskFinished(const TaskOutcome &outcome)
{
    // The common end of every task, backup and restore: the buttons come back before the message,
    // so the window is usable once it is dismissed.
    busyIndicator->stop();
    UpdateButtons();
    if (outcome.succeeded)
        ShowAdInfo(outcome.message);
    else
        ShowAdMessage(WithRecoveryHint(outcome.message), amError, AdOK, 1);
    // The follow-up is moved out and cleared before it runs, because it may start another task
    // through RunTask (RecoveryDone, then CheckConfiguration, then OfferRecovery) and store a new
    // m_after that must not be wiped afterwards.
    if (m_after) {
        const auto after = std::move(m_after);
        m_after = nullptr;
        after(outcome);
    }
}

void TMainFrm::activeBtnClick()
{
    // AppDir is read on the interface thread when the button is pressed; the work holds its own
    // copy of the folder.
    RunTask(QStringLiteral("راه اندازی پایگاه داده..."),
            [dir = AppDir()] { return RunServerScript(dir, ServerAction::Start); });
}

void TMainFrm::shdownBtnClick()
{
    RunTask(QStringLiteral("خاموش کردن پایگاه داده..."),
            [dir = AppDir()] { return RunServerScript(dir, ServerAction::Stop); });
}

void TMainFrm::Button1Click()
{
    RunTask(QStringLiteral("راه اندازی دوباره پایگاه داده..."),
            [dir = AppDir()] { return RunServerScript(dir, ServerAction::Restart); });
}

void TMainFrm::Button3Click()
{
    ReportErrors([this] { StartBackup(); });
}

void TMainFrm::StartBackup()
{
    // Starting a second backup here would overwrite m_backup while the first run still reports to
    // this window.
    if (Busy())
        return;
    // Each AppError thrown here reaches ReportErrors in Button3Click, and no busy state has begun
    // yet.
    if (!MakeBackupFolder())
        throw AppError(QStringLiteral("پوشه پشتیبان \"%1\" ساخته نشد.").arg(BackupFolder()));
    // The name comes from the current date and time, and is empty when the date cannot form a file
    // name.
    const QString name = BackupFileName(CurrentDateTime());
    if (name.isEmpty())
        throw AppError(QStringLiteral("تاریخ امروز برای نام فایل پشتیبان قابل استفاده نیست."));

    m_backup = new BackupRun(ConfiguredServerLogin(), BackupFolder() + name, this);
    // Each report rewrites the indicator's text with the bytes written so far.
    connect(m_backup, &BackupRun::progress, this, [this](qint64 written) {
        busyIndicator->showProgress(QStringLiteral("حجم نوشته شده: ") + ByteCountText(written), 0, 0);
    });
    connect(m_backup, &BackupRun::finished, this, [this, name](const ToolOutcome &outcome) {
        // deleteLater, because this handler runs inside the run's own signal; clearing m_backup
        // lets the next backup start.
        m_backup->deleteLater();
        m_backup = nullptr;
        const QString output = outcome.output.trimmed();
        // The tool's output is added on its own line only when it has any text.
        const QString said = output.isEmpty() ? QString() : QLatin1Char('\n') + output;
        if (outcome.succeeded)
            // The file name reads left to right as one unit inside the Persian line.
            TaskFinished({true, QStringLiteral("پشتیبان گیری انجام شد:\n") + LeftToRightUnit(name) + said});
        else
            TaskFinished({false, outcome.problem + said});
    });
    m_backup->start();
    BeginBusy(QStringLiteral("پشتیبان گیری..."));
}

void TMainFrm::Button5Click()
{
    // With nothing to repair, the operator is told so before either confirmation is asked.
    if (NothingToRepair(AppDir())) {
        ShowAdInfo(NothingToRepairMessage());
        return;
    }
    // Two confirmations come first: a manual copy of the installation folder, then a system
    // restart; refusing either stops the repair.
    if (!confirmed(QStringLiteral("این عمل ممکن است به اطلاعات شما آسیب برساند لطفا ابتدا از محل نصب نرم افزار بصورت "
                                  "دستی کپی برداری نمایید.\r\n") +
                   ContinueQuestion))
        return;
    if (!confirmed(QStringLiteral("آیا سیستم را مجددا راه اندازی نموده اید(ریستارت)؟.")))
        return;
    RunTask(QStringLiteral("ترمیم پایگاه داده..."),
            [dir = AppDir()] { return RepairBinaryLogs(dir, ConfiguredServerLogin()); });
}

void TMainFrm::Button4Click()
{
    // The window closes whether or not the records program started.
    if (!StartInstallationProgram(RecordsProgramFileName))
        ShowAdMessage(QStringLiteral("برنامه \"%1\" اجرا نشد.").arg(RecordsProgramFileName), amError, AdOK, 1);
    close();
}

void TMainFrm::recoveryBtnClick()
{
    OfferRecovery(QString());
}

void TMainFrm::workstationsBtnClick()
{
    // Modal: this handler returns only when the workstations window is closed.
    TWorkstationsFrm window(this);
    window.exec();
}

void TMainFrm::OfferRecovery(const QString &lead)
{
    // A lead from CheckConfiguration goes on its own line before the question; the recovery button
    // passes none.
    const QString question = lead.isEmpty() ? recoveryQuestion() : lead + QStringLiteral("\r\n") + recoveryQuestion();
    if (ShowAdMessage(question, amWarning, AdYesNo, 1) != abYes + 1)
        return;
    RunTask(
        AccessRecoveryActionName() + QStringLiteral("..."),
        [this, dir = AppDir()] {
            // Each progress text from the recovery goes through m_task.report.
            return RecoverDatabaseAccess(dir, [this](const QString &text) { m_task.report(text); });
        },
        [this](const TaskOutcome &outcome) { RecoveryDone(outcome); });
}

void TMainFrm::RecoveryDone(const TaskOutcome &outcome)
{
    // A failed recovery with the password still unknown leaves nothing to do; a success, or a
    // failure while the password was known, checks the configuration again, which re-enables the
    // buttons or offers recovery once more.
    if (!outcome.succeeded && !m_passwordKnown) {
        // Without a password nothing else can be done here.
        close();
        return;
    }
    CheckConfiguration();
}

void TMainFrm::safetyRestoreBtnClick()
{
    if (Busy())
        return;
    // The name is relative to the backup folder and empty when no backup taken before a restore is
    // found.
    const QString fileName = NewestSafetyBackup(BackupFolder());
    if (fileName.isEmpty()) {
        ShowAdInfo(QStringLiteral("در پوشه پشتیبان فایلی که پیش از بازگردانی گرفته شده باشد نیست."));
        return;
    }
    const QString question =
        QStringLiteral("آخرین فایلی که پیش از یک بازگردانی از اطلاعات گرفته شد بازگردانی می شود:") +
        QStringLiteral("\r\n«%1»\r\n").arg(fileName) +
        QStringLiteral("اطلاعات فعلی پیش از آن در فایل پشتیبان تازه ای نگه داشته می شود.") + QStringLiteral("\r\n") +
        ContinueQuestion;
    if (!confirmed(question))
        return;
    // false: the normal path first saves the current data in a new backup.
    StartSafetyRestore(fileName, false);
}

void TMainFrm::StartSafetyRestore(const QString &fileName, bool withoutSafetyBackup)
{
    // The full path is the backup folder plus the file name; the object has this window as its
    // parent until the finished handler deletes it.
    m_restore = new SafetyRestore(ConfiguredServerLogin(), BackupFolder() + fileName, this);
    m_restore->setWithoutSafetyBackup(withoutSafetyBackup);
    connect(m_restore, &SafetyRestore::progress, busyIndicator, &TBusyIndicator::start);
    connect(m_restore, &SafetyRestore::finished, this,
            [this, fileName](const RestoreRun::Outcome &outcome) { SafetyRestoreFinished(fileName, outcome); });
    // The indicator shows the checking stage before the run starts; later stage texts replace it.
    BeginBusy(RestoreStageText(RestoreRun::Stage::Checking));
    m_restore->start();
}

void TMainFrm::SafetyRestoreFinished(const QString &fileName, const RestoreRun::Outcome &outcome)
{
    m_restore->deleteLater();
    m_restore = nullptr;
    // The only case that skips TaskFinished: the backup of current data failed and nothing was
    // restored, so the buttons come back before the operator is asked whether to restore without a
    // way back; No ends here with no further message.
    if (!outcome.restored && outcome.safetyBackupFailed) {
        busyIndicator->stop();
        UpdateButtons();
        const QString question =
            QStringLiteral("از اطلاعات فعلی پشتیبان گرفته نشد: %1").arg(outcome.safetyBackupProblem) +
            QStringLiteral("\r\n") + QStringLiteral("اگر ادامه دهید، راهی برای بازگشت به اطلاعات فعلی نخواهد بود.") +
            QStringLiteral("\r\n") + QStringLiteral("آیا با این حال فایل «%1» بازگردانی شود؟").arg(fileName);
        // No is the default: a restore without a way back is never one key press away.
        if (ShowAdMessage(question, amWarning, AdYesNo, abNo + 1) == abYes + 1)
            StartSafetyRestore(fileName, true);
        return;
    }
    // As with the backup, the tool's output joins a failure message on its own line only when it
    // has any text.
    const QString output = outcome.output.trimmed();
    if (outcome.restored)
        TaskFinished(
            {true, QStringLiteral("بازگردانی انجام شد:\n«%1»\nاکنون می توانید نرم افزار را اجرا کنید.").arg(fileName)});
    else
        TaskFinished({false, outcome.problem + (output.isEmpty() ? QString() : QLatin1Char('\n') + output)});
}
