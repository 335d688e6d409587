/*
 * Shows whether the database server answers other computers and lists the workstation accounts,
 * letting the operator switch that serving on or off and add or remove accounts. The served
 * address is never stored in the dialog: it is read from my.ini each time it is needed, so refresh
 * and updateButtons always reflect the file. Switching serving runs on m_task's thread with the
 * busy bar moving, and taskFinished reports the outcome and refreshes. Account changes run on the
 * window's thread through a short-lived AdminConnection built from ConfiguredServerLogin. Every
 * button handler runs inside ReportErrors, so an AppError thrown midway ends that handler and goes
 * there.
 */
#include "admin_tool/ui/WorkstationsForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin_tool/core/Workstations.h"
#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/errors.h"
#include "foundation/ui/BusyIndicator.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/windowsetup.h"

namespace
{
// A missing or unreadable my.ini gives an empty address, which the dialog treats as answering this
// computer only.
QString servedAddress()
{
    QFile settings(AppDir() + QStringLiteral("mysql/my.ini"));
    return settings.open(QIODevice::ReadOnly) ? ServedAddress(settings.readAll()) : QString();
}

// Counts as yes only when ShowAdMessage's result equals abYes + 1; any other result counts as no.
bool confirmed(const QString &text)
{
    return ShowAdMessage(text, amWarning, AdYesNo, 1) == abYes + 1;
}
} // namespace

TWorkstationsFrm::TWorkstationsFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("WorkstationsFrm"), QStringLiteral("ایستگاه‌های کاری"),
                WindowFrame::Dialog);
    stateLbl = new QLabel(this);
    stateLbl->setWordWrap(true);
    addressEdt = new QLineEdit(this);
    addressEdt->setObjectName(QStringLiteral("addressEdt"));
    addressEdt->setLayoutDirection(Qt::LeftToRight);
    addressEdt->setMaxLength(15);
    serveBtn = new QPushButton(QStringLiteral("پاسخ به ایستگاه‌ها روی این نشانی"), this);
    serveBtn->setObjectName(QStringLiteral("serveBtn"));
    loopbackBtn = new QPushButton(QStringLiteral("فقط همین رایانه"), this);
    loopbackBtn->setObjectName(QStringLiteral("loopbackBtn"));
    stationsList = new QListWidget(this);
    stationsList->setObjectName(QStringLiteral("stationsList"));
    nameEdt = new QLineEdit(this);
    nameEdt->setObjectName(QStringLiteral("nameEdt"));
    nameEdt->setLayoutDirection(Qt::LeftToRight);
    nameEdt->setMaxLength(24);
    addBtn = new QPushButton(QStringLiteral("افزودن ایستگاه"), this);
    addBtn->setObjectName(QStringLiteral("addBtn"));
    removeBtn = new QPushButton(QStringLiteral("حذف ایستگاه"), this);
    removeBtn->setObjectName(QStringLiteral("removeBtn"));
    closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    busyIndicator = new TBusyIndicator(this);
    // Keeping the hidden busy bar's space stops the layout from shifting each time a task starts
    // or ends.
    QSizePolicy keepSpace = busyIndicator->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    busyIndicator->setSizePolicy(keepSpace);

    auto *address = new QHBoxLayout;
    address->addWidget(new QLabel(QStringLiteral("نشانی این رایانه در شبکه:"), this));
    address->addWidget(addressEdt);
    address->addWidget(serveBtn);
    address->addWidget(loopbackBtn);
    auto *name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("نام ایستگاه (لاتین):"), this));
    name->addWidget(nameEdt);
    name->addWidget(addBtn);
    name->addWidget(removeBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stateLbl);
    layout->addLayout(address);
    layout->addWidget(
        new QLabel(QStringLiteral("ایستگاه‌ها (و نشانی اتصال کنونی هر کدام):"), this));
    // The stretch of 1 gives the list all the height the window gains.
    layout->addWidget(stationsList, 1);
    layout->addLayout(name);
    layout->addWidget(busyIndicator);
    layout->addWidget(closeBtn, 0, Qt::AlignLeft);
    resize(640, 420);
    SetTabOrder({addressEdt, serveBtn, loopbackBtn, stationsList, nameEdt, addBtn, removeBtn, closeBtn});

    connect(serveBtn, &QPushButton::clicked, this, [this] { ReportErrors([this] { serveBtnClick(); }); });
    connect(loopbackBtn, &QPushButton::clicked, this, [this] { ReportErrors([this] { loopbackBtnClick(); }); });
    connect(addBtn, &QPushButton::clicked, this, [this] { ReportErrors([this] { addBtnClick(); }); });
    connect(removeBtn, &QPushButton::clicked, this, [this] { ReportErrors([this] { removeBtnClick(); }); });
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
    // This signal is the only way back from a serving change to the window's thread.
    connect(&m_task, &BackgroundTask::finished, this, &TWorkstationsFrm::taskFinished);
}

void TWorkstationsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refreshing on every showing rereads my.ini and the accounts, so a reopened dialog never
    // shows stale state.
    ReportErrors([this] { refresh(); });
}

void TWorkstationsFrm::closeEvent(QCloseEvent *event)
{
    // A server half restarted must not be left behind.
    if (m_task.isRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TWorkstationsFrm::refresh()
{
    // DbPort is a string here; addBtnClick converts it with toInt when the file needs a number.
    const QString address = servedAddress();
    stateLbl->setText(
        address.isEmpty()
            ? QStringLiteral("پایگاه داده فقط به همین رایانه پاسخ می‌دهد.")
            : QStringLiteral("پایگاه داده به همین رایانه و روی نشانی %1 (درگاه %2) به "
                             "ایستگاه‌های "
                             "کاری پاسخ می‌دهد؛ ایستگاه‌ها فقط با ارتباط رمزشده (TLS) وصل "
                             "می‌شوند.")
                  .arg(address, DbPort));
    // With an empty address the edit keeps whatever the operator typed last.
    if (!address.isEmpty())
        addressEdt->setText(address);
    stationsList->clear();
    AdminConnection admin(ConfiguredServerLogin());
    for (const WorkstationEntry &station : ListWorkstations(admin.query())) {
        const QString where =
            station.connectedFrom.isEmpty()
                ? QStringLiteral("اکنون وصل نیست")
                : QStringLiteral("اکنون وصل از %1").arg(station.connectedFrom.join(QStringLiteral("، ")));
        stationsList->addItem(QStringLiteral("%1 — %2").arg(station.name, where));
        // The shown text also holds the connections, so the bare account name is kept under
        // UserRole for removeBtnClick.
        stationsList->item(stationsList->count() - 1)->setData(Qt::UserRole, station.name);
    }
    updateButtons();
}

void TWorkstationsFrm::updateButtons()
{
    const bool idle = !m_task.isRunning();
    // The address is read from my.ini again rather than taken from refresh's reading.
    const bool serving = !servedAddress().isEmpty();
    for (QWidget *widget : {static_cast<QWidget *>(serveBtn), static_cast<QWidget *>(addressEdt)})
        widget->setEnabled(idle);
    // Stopping and adding depend on a served address, since AddWorkstation writes that address
    // into the station's file; removing needs only an idle window, so accounts stay deletable when
    // nothing is served.
    loopbackBtn->setEnabled(idle && serving);
    addBtn->setEnabled(idle && serving);
    removeBtn->setEnabled(idle);
    closeBtn->setEnabled(idle);
}

void TWorkstationsFrm::serveBtnClick()
{
    const QString address = addressEdt->text().trimmed();
    const QString problem = ServeAddressProblem(address);
    // A non-empty problem text means the address is refused; nothing is asked or changed.
    if (!problem.isEmpty()) {
        ShowAdInfo(problem);
        return;
    }
    if (!confirmed(QStringLiteral("پایگاه داده از این پس روی نشانی %1 به رایانه‌های دیگر شبکه هم پاسخ "
                                  "می‌دهد "
                                  "(فقط با ارتباط رمزشده و فقط به حساب ایستگاه‌ها). برای این کار دوباره "
                                  "راه "
                                  "اندازی می‌شود.\nآیا ادامه می دهید؟")
                       .arg(address)))
        return;
    // The folder, address and login are captured by value on the window's thread, so the task body
    // uses no widget or shared setting. When start returns false the busy bar is left stopped, and
    // updateButtons runs either way.
    if (m_task.start([dir = AppDir(), address, login = ConfiguredServerLogin()] {
            return ServeWorkstations(dir, address, login);
        }))
        busyIndicator->start(
            QStringLiteral("آماده کردن پایگاه داده برای ایستگاه‌ها..."));
    updateButtons();
}

void TWorkstationsFrm::loopbackBtnClick()
{
    if (!confirmed(QStringLiteral("پایگاه داده از این پس فقط به همین رایانه پاسخ می‌دهد و ایستگاه‌ها دیگر "
                                  "وصل "
                                  "نمی‌شوند. برای این کار دوباره راه اندازی می‌شود.\nآیا ادامه می "
                                  "دهید؟")))
        return;
    // Stopping needs only the installation folder, so no login is captured.
    if (m_task.start([dir = AppDir()] { return StopServingWorkstations(dir); }))
        busyIndicator->start(QStringLiteral("محدود کردن پایگاه داده به همین رایانه..."));
    updateButtons();
}

void TWorkstationsFrm::taskFinished(const TaskOutcome &outcome)
{
    busyIndicator->stop();
    // A success is shown as information, a failure as an error; refresh then rereads the state and
    // ends with updateButtons.
    if (outcome.succeeded)
        ShowAdInfo(outcome.message);
    else
        ShowAdMessage(outcome.message, amError, AdOK, 1);
    ReportErrors([this] { refresh(); });
}

void TWorkstationsFrm::addBtnClick()
{
    const QString name = nameEdt->text().trimmed();
    const QString problem = WorkstationNameProblem(name);
    if (!problem.isEmpty()) {
        ShowAdInfo(problem);
        return;
    }
    {
        AdminConnection admin(ConfiguredServerLogin());
        if (WorkstationExists(admin.query(), name)) {
            ShowAdInfo(WorkstationExistsText(name));
            return;
        }
    }
    // While fileForNextStation is set, it is used for every add and no dialog is shown.
    QString path = fileForNextStation;
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, QStringLiteral("فایل ایستگاه %1").arg(name),
                                            QDir::homePath() + QStringLiteral("/%1.darvak").arg(name),
                                            QStringLiteral("فایل ایستگاه (*.darvak)"));
    // A cancelled dialog returns here, before anything on the server has changed.
    if (path.isEmpty())
        return;
    // The certificate is read before the account is made, so its absence stops the add with no
    // account created.
    QFile authority(AppDir() + TlsFiles::Authority);
    if (!authority.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("گواهی مرکز صدور پیدا نشد؛ ابتدا پایگاه داده را برای ایستگاه‌ها آماده "
                                      "کنید."));
    AdminConnection admin(ConfiguredServerLogin());
    const WorkstationFile file =
        AddWorkstation(admin.query(), name, servedAddress(), DbPort.toInt(), DbName, authority.readAll());
    // If writing the file fails, the account just made is removed and the error rethrown, so no
    // account is left behind without its file.
    try {
        WriteWorkstationFile(path, file);
    } catch (const AppError &) {
        RemoveWorkstation(admin.query(), name);
        throw;
    }
    nameEdt->clear();
    ShowAdInfo(QStringLiteral("ایستگاه %1 افزوده شد. فایل آن را (فقط به همان رایانه) ببرید و Setup آن رایانه را "
                              "با آن اجرا کنید:\n%2")
                   .arg(name, QDir::toNativeSeparators(path)));
    refresh();
}

void TWorkstationsFrm::removeBtnClick()
{
    QListWidgetItem *item = stationsList->currentItem();
    // Nothing is selected: nothing is asked or removed.
    if (!item)
        return;
    const QString name = item->data(Qt::UserRole).toString();
    if (!confirmed(QStringLiteral("حساب ایستگاه %1 حذف می‌شود و آن ایستگاه دیگر وصل نمی‌شود.\nآیا ادامه می "
                                  "دهید؟")
                       .arg(name)))
        return;
    AdminConnection admin(ConfiguredServerLogin());
    RemoveWorkstation(admin.query(), name);
    refresh();
}
