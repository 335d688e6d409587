/*
 * Fills the list from the backup folder, asks for confirmation, then hands the chosen file to a
 * RestoreRun whose progress and finished signals drive the window. While m_run is non-null, IsBusy
 * is true and setBusy keeps the controls disabled. A failed safety copy of the current data lets
 * the user start the same file again without one. A restore that succeeds accepts the dialog and
 * ends the program.
 */
#include "records_app/shell/RestoreForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/ui/BusyIndicator.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/ProgramEnd.h"

// Set by CompleteWindowSet at start-up and cleared again by DestroyWindowSet.
TRestoreFrm *RestoreFrm = nullptr;

// The text of the disabled, bold item that fillFileList puts above the safety copies.
const QString SafetyCopiesHeading = QStringLiteral("پیش از بازگردانی");
const QString ProgramClosesText =
    QStringLiteral("نرم افزار اکنون بسته می شود؛ برای کار با اطلاعات بازگردانی شده آن را دوباره اجرا کنید.");

TRestoreFrm::TRestoreFrm(QWidget *parent) : TBusyDialog(parent)
{
    SetUpWindow(this, QStringLiteral("RestoreFrm"), QStringLiteral("بازگردانی فایل پشتیبان"), WindowFrame::Dialog);
    setFixedSize(746, 371);

    Label1 = new QLabel(QStringLiteral("ابتدا از میان فایلهای پشتیبان ، انتخاب و سپس بر روی دکمه کلیک کنید."), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    fileListBox = new QListWidget(this);
    fileListBox->setObjectName(QStringLiteral("fileListBox"));
    // The file names are laid out left to right, unlike the rest of the window.
    fileListBox->setLayoutDirection(Qt::LeftToRight);

    Memo1 = NewConsoleMemo(this, QStringLiteral("Memo1"));

    Button2 = new QPushButton(QStringLiteral("بازگردانی فایل پشتیبان"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    // With autoDefault off, Enter pressed in the list or the output does not start a restore.
    Button2->setAutoDefault(false);
    closeBtn->setAutoDefault(false);

    busyIndicator = new TBusyIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));

    auto *lists = new QHBoxLayout;
    lists->addWidget(fileListBox, 1);
    lists->addWidget(Memo1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button2);
    buttons->addWidget(closeBtn);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(lists, 1);
    layout->addWidget(busyIndicator);
    layout->addLayout(buttons);

    SetTabOrder({fileListBox, Memo1, Button2, closeBtn});
    InstallKeyScheme(this, closeBtn, nullptr);
    connect(Button2, &QPushButton::clicked, this, [this] { ReportErrors([this] { Button2Click(); }); });
    connect(closeBtn, &QPushButton::clicked, this, &TRestoreFrm::closeBtnClick);
    // The window starts idle: controls enabled and the indicator stopped.
    setBusy(false);
}

void TRestoreFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a window restored from minimised.
    // It is skipped, so only the program's own show refills the list.
    if (!event->spontaneous())
        FormShow();
}

void TRestoreFrm::FormShow()
{
    // A folder that could not be made is reported, but the list is still filled.
    if (!MakeBackupFolder())
        ShowAdMessage(QStringLiteral("پوشه پشتیبان ساخته نشد.") + QLatin1Char('\n') + BackupFolder(), amError, AdOK, 1);
    fillFileList();
    fileListBox->setFocus();
}

// The backups first, the newest chosen; the copies that restores made of the data they replaced
// below them under their own heading, never chosen beforehand: restoring one by mistake brings back
// the data the user meant to replace.
void TRestoreFrm::fillFileList()
{
    fileListBox->clear();
    QStringList safetyCopies;
    for (const QString &name : ListBackupFiles(BackupFolder())) {
        if (IsSafetyBackupFileName(name))
            safetyCopies << name;
        else
            fileListBox->addItem(name);
    }
    // With no plain backups, nothing is current, so Button2Click asks the user to choose a file.
    if (fileListBox->count() > 0)
        fileListBox->setCurrentRow(0);
    else
        fileListBox->setCurrentItem(nullptr);
    if (safetyCopies.isEmpty())
        return;
    auto *heading = new QListWidgetItem(SafetyCopiesHeading);
    // Without flags the heading can be neither selected nor made current, so Button2Click's
    // selection check never accepts it.
    heading->setFlags(Qt::NoItemFlags);
    heading->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    fileListBox->addItem(heading);
    fileListBox->addItems(safetyCopies);
}

void TRestoreFrm::Button2Click()
{
    if (IsBusy() || fileListBox->count() == 0)
        return;
    const QString notHere = RestoreHereProblem();
    if (!notHere.isEmpty()) {
        ShowAdInfo(notHere);
        return;
    }
    QListWidgetItem *chosen = fileListBox->currentItem();
    // Both checks are needed: an item can be current without being selected, for example after the
    // user deselects it.
    if (!chosen || !chosen->isSelected()) {
        ShowAdInfo(QStringLiteral("فایل مورد نظر را انتخاب کنید."));
        return;
    }
    const QString fileName = chosen->text();
    const int answer =
        ShowAdMessage(QStringLiteral("توجه(مهم): در صورت بازگردانی فایل پشتیبان کلیه اطلاعات فعلی حذف خواهد شد.") +
                          QStringLiteral("\r\n") + QStringLiteral("فایل انتخاب شده: «%1»").arg(fileName) +
                          QStringLiteral("\r\n") + QStringLiteral("آیا مایل به ادامه هستید؟"),
                      amWarning, AdYesNo, 1);
    // Only Yes goes on; a confirmation closed by its close box is taken as No.
    if (answer != abYes + 1)
        return;
    // The data of every workstation are replaced: the operator names them knowingly.
    const QStringList stations = ConnectedWorkstations();
    // This second question is asked only when other workstations are connected; any answer but Yes
    // stops the restore.
    if (!stations.isEmpty() &&
        ShowAdMessage(
            QStringLiteral("این ایستگاه‌ها اکنون به پایگاه داده وصل هستند و اطلاعاتشان هم "
                           "جایگزین "
                           "می‌شود: %1\r\nآیا با این حال بازگردانی انجام شود؟")
                .arg(stations.join(QStringLiteral("، "))),
            amWarning, AdYesNo, 2) != abYes + 1)
        return;
    if (fileName.isEmpty()) {
        ShowAdInfo(QStringLiteral("فایل مورد نظر بدون نام است."));
        return;
    }
    // The first attempt always makes the safety copy of the current data.
    startRestore(fileName, false);
}

void TRestoreFrm::startRestore(const QString &fileName, bool withoutSafetyBackup)
{
    // The name is kept so that the retry and its confirmation text use the same file after this
    // run has ended.
    m_fileName = fileName;
    // The path is a plain concatenation, so BackupFolder() has to end with its own separator. The
    // run is parented to the window.
    m_run = new RestoreRun(ConfiguredServerLogin(), BackupFolder() + fileName, this);
    m_run->setWithoutSafetyBackup(withoutSafetyBackup);
    connect(m_run, &RestoreRun::progress, this, &TRestoreFrm::showProgress);
    connect(m_run, &RestoreRun::finished, this, &TRestoreFrm::restoreFinished);
    Memo1->clear();
    // m_run is already set, so IsBusy is true from here on; setBusy disables the controls before
    // the run's first signal.
    setBusy(true);
    m_run->start();
}

void TRestoreFrm::showProgress(RestoreRun::Stage stage, qint64 done, qint64 total)
{
    QString text = RestoreStageText(stage);
    // A zero count shows the stage text alone; a positive count adds its byte count after the
    // stage.
    if (done > 0)
        text += QLatin1Char(' ') + ByteCountText(done);
    busyIndicator->showProgress(text, done, total);
}

void TRestoreFrm::restoreFinished(const RestoreRun::Outcome &outcome)
{
    // This slot runs from m_run's own finished signal, so the object is deleted later, from the
    // event loop. Clearing the pointer makes IsBusy false again.
    m_run->deleteLater();
    m_run = nullptr;
    setBusy(false);
    Memo1->setPlainText(outcome.output);
    // The safety copy failed and nothing was restored: the list is refreshed and the user may
    // retry the same file without a copy.
    if (!outcome.restored && outcome.safetyBackupFailed) {
        fillFileList();
        if (confirmWithoutSafetyBackup(outcome.safetyBackupProblem))
            startRestore(m_fileName, true);
        return;
    }
    if (!outcome.restored) {
        ShowAdMessage(outcome.problem + QStringLiteral("\n\n") + outcome.output.trimmed(), amError, AdOK, 1);
        fillFileList(); // the copy of the current data made before the failure is listed too
        return;
    }
    ShowAdInfo(QStringLiteral("عملیات با موفقیت انجام شد.") + QLatin1Char('\n') + ProgramClosesText);
    // The program's windows hold the replaced data: the user starts it again on the restored ones.
    accept();
    EndProgram();
}

bool TRestoreFrm::confirmWithoutSafetyBackup(const QString &reason)
{
    const QString text = QStringLiteral("از اطلاعات فعلی پشتیبان گرفته نشد: %1").arg(reason) + QStringLiteral("\r\n") +
                         QStringLiteral("اگر ادامه دهید، راهی برای بازگشت به اطلاعات فعلی نخواهد بود.") +
                         QStringLiteral("\r\n") +
                         QStringLiteral("آیا با این حال فایل «%1» بازگردانی شود؟").arg(m_fileName);
    // No is the default: a restore without a way back is never one key press away.
    return ShowAdMessage(text, amWarning, AdYesNo, abNo + 1) == abYes + 1;
}

void TRestoreFrm::setBusy(bool busy)
{
    Button2->setEnabled(!busy);
    closeBtn->setEnabled(!busy);
    fileListBox->setEnabled(!busy);
    if (busy)
        busyIndicator->start(RestoreStageText(RestoreRun::Stage::Checking));
    else
        busyIndicator->stop();
    // The busy cursor covers the whole window for as long as the run lasts.
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
}

void TRestoreFrm::closeBtnClick()
{
    close();
}

void TRestoreFrm::ClearForNextOpening()
{
    // Only the output is cleared here; FormShow refills the list at the next opening.
    Memo1->clear();
}
