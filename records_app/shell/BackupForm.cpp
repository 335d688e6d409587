/*
 * Runs a database backup from a dialog. Button1 asks for confirmation; buAction then makes the
 * backup folder and starts a BackupRun into a file named from the current date and time;
 * buFinished shows the tool's output and its result. m_run is the only busy state: it is set
 * before the run starts and cleared in buFinished, and IsBusy reads it, so a second run is refused
 * while one is going. setBusy disables both buttons and runs the indicator for the length of the
 * run.
 */
#include "records_app/shell/BackupForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/core/clock.h"
#include "foundation/ui/BusyIndicator.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/windowsetup.h"

TBackupFrm *BackupFrm = nullptr;

namespace
{
const QString ContinueQuestion = QStringLiteral("آیا مایل به ادامه هستید؟");
} // namespace

TBackupFrm::TBackupFrm(QWidget *parent) : TBusyDialog(parent)
{
    SetUpWindow(this, QStringLiteral("BackupFrm"), QStringLiteral("عملیات پشتیبان گیری"), WindowFrame::Dialog);
    setFixedSize(643, 244);

    Label1 = new QLabel(
        QStringLiteral("کلیه ی فایلهای پشتیبان در پوشه Backup در شاخه اصلی محل نصب نرم افزار ذخیره می گردد."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("پشتیبان گیری"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(180, 48);
    QFont large = Button1->font();
    large.setPointSizeF(large.pointSizeF() + 2);
    large.setBold(true);
    Button1->setFont(large);
    closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    // Neither button is auto-default, so focus alone does not make either of them the button that
    // Enter presses.
    Button1->setAutoDefault(false);
    closeBtn->setAutoDefault(false);

    Memo1 = NewConsoleMemo(this, QStringLiteral("Memo1"));
    busyIndicator = new TBusyIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(closeBtn);
    buttons->addStretch();

    auto *upper = new QHBoxLayout;
    upper->addLayout(buttons);
    upper->addWidget(Memo1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(upper, 1);
    layout->addWidget(busyIndicator);

    SetTabOrder({Button1, closeBtn});
    InstallKeyScheme(this, closeBtn, nullptr);
    // The click runs inside ReportErrors rather than being connected directly.
    connect(Button1, &QPushButton::clicked, this, [this] { ReportErrors([this] { Button1Click(); }); });
    connect(closeBtn, &QPushButton::clicked, this, &TBackupFrm::closeBtnClick);
    // The window starts idle: both buttons enabled, the indicator stopped and the normal cursor.
    setBusy(false);
}

void TBackupFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TBackupFrm::FormShow()
{
    // The folder is made as soon as the window shows, so a problem is reported before any backup
    // is tried. The window stays open either way.
    if (!MakeBackupFolder())
        ShowAdMessage(QStringLiteral("پوشه پشتیبان ساخته نشد.") + QLatin1Char('\n') + BackupFolder(), amError, AdOK, 1);
    Button1->setFocus();
}

void TBackupFrm::Button1Click()
{
    const int answer = ShowAdMessage(
        QStringLiteral("توجه: فایلهای پشتیبان به هیچ عنوان نباید در دسترس دیگران قرار گیرد. این فایلها در پوشه "
                       "backup نرم افزار ایجاد می شوند.") +
            QStringLiteral("\r\n") + ContinueQuestion,
        amWarning, AdYesNo, 1);
    // Only Yes goes on; a confirmation closed by its close box is taken as No.
    if (answer != abYes + 1)
        return;
    buAction();
}

void TBackupFrm::buAction()
{
    // Refuses a second run while m_run is set. The button is disabled then, but buAction is also a
    // public slot.
    if (IsBusy())
        return;
    // The server login is read at every run, so each run uses the configured login as it is then.
    const ServerLogin login = ConfiguredServerLogin();
    // The folder is checked again here, since it may have gone after the window was shown.
    if (!MakeBackupFolder()) {
        ShowAdMessage(QStringLiteral("پوشه پشتیبان ساخته نشد.") + QLatin1Char('\n') + BackupFolder(), amError, AdOK, 1);
        return;
    }
    // The window is the run's parent. The file path joins the backup folder with a name built from
    // the current moment.
    m_run = new BackupRun(login, BackupFolder() + BackupFileName(CurrentDateTime()), this);
    // The size of a dump is not known before it ends: the bar moves on its own.
    connect(m_run, &BackupRun::progress, this, [this](qint64 written) {
        // Each progress report replaces the indicator's text with the number of bytes written so
        // far.
        busyIndicator->showProgress(QStringLiteral("حجم نوشته شده: ") + ByteCountText(written), 0, 0);
    });
    connect(m_run, &BackupRun::finished, this, &TBackupFrm::buFinished);
    // Busy is set before the run starts, so the setBusy(false) in buFinished always comes after
    // it.
    setBusy(true);
    m_run->start();
}

void TBackupFrm::buFinished(const ToolOutcome &outcome)
{
    // Uses deleteLater because this slot is called from the run's own finished signal. Clearing
    // m_run is what ends IsBusy.
    m_run->deleteLater();
    m_run = nullptr;
    setBusy(false);
    // The tool's output is shown for both outcomes. On a failure its trimmed text also follows the
    // problem in the error message.
    Memo1->setPlainText(outcome.output);
    if (outcome.succeeded)
        ShowAdInfo(QStringLiteral("عملیات با موفقیت انجام شد."));
    else
        ShowAdMessage(outcome.problem + QStringLiteral("\n\n") + outcome.output.trimmed(), amError, AdOK, 1);
}

void TBackupFrm::setBusy(bool busy)
{
    Button1->setEnabled(!busy);
    closeBtn->setEnabled(!busy);
    if (busy)
        busyIndicator->start(QStringLiteral("در حال پشتیبان گیری..."));
    else
        busyIndicator->stop();
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void TBackupFrm::closeBtnClick()
{
    close();
}

void TBackupFrm::ClearForNextOpening()
{
    // Empties the log so that a later opening does not show the last run's output.
    Memo1->clear();
}
