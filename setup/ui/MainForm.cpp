#include "setup/ui/MainForm.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QTimer>
#include <QVBoxLayout>

#include "setup/core/ServerControl.h"
#include "setup/core/SyncThread.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/core/appdir.h"
#include "foundation/core/connection.h"
#include "foundation/core/console.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/envelope.h"
#include "foundation/ui/errorreport.h"
#include "foundation/core/errors.h"
#include "foundation/core/inifile.h"
#include "foundation/core/randomtext.h"
#include "foundation/core/sqlfunctions.h"

namespace
{

const QString ConnectionName = QStringLiteral("MainZConnection");
const QString DbConfigTemplate = QStringLiteral("source/generate/dbconfig.ini");
const QString ServerIniTemplate = QStringLiteral("source/generate/my.ini");
const QString TableScript = QStringLiteral("source/tables.sql");
const QString DbConfigFile = QStringLiteral("dbconfig.ini");
constexpr int MaxPolls = 15;
constexpr int StepPauseMs = 500;

// The files are filled in byte for byte: every byte of a template stands for one character here, so
// the template's own encoding survives, and the values go in as UTF-8.
QString bytesAsText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

QString valueAsBytesText(const QString &value)
{
    return QString::fromLatin1(value.toUtf8());
}

QByteArray readTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("فایل \"%1\" خوانده نشد: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Replaces the file as a whole: closing the program halfway leaves the old file or the new one.
void writeWholeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw AppError(QStringLiteral("فایل \"%1\" نوشته نشد: %2").arg(path, file.errorString()));
}

int portNumber(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("درگاه \"%1\" در فایل پیکربندی عدد صحیح نیست.").arg(text));
    return port;
}

// A value inside single quotes of a statement.
QString sqlText(const QString &value)
{
    return QLatin1Char('\'') + EscapeSqlText(value) + QLatin1Char('\'');
}

QString databaseIdentifier(const QString &name)
{
    return QuoteName(QString(name).replace(QLatin1Char('`'), QStringLiteral("``")));
}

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
    findRunningTimer->setInterval(m_settings.pollIntervalMs);
    connect(findRunningTimer, &QTimer::timeout, this, &TMainFrm::findRunningTimerTimer);
}

TMainFrm::~TMainFrm()
{
    // A worker that still runs is left to finish on its own; it deletes itself when it ends.
    if (m_worker)
        disconnect(m_worker, nullptr, this, nullptr);
    delete ZQuery;
    ZQuery = nullptr;
    if (QSqlDatabase::contains(ConnectionName))
        QSqlDatabase::removeDatabase(ConnectionName);
}

bool TMainFrm::WorkerRunning() const
{
    return m_worker && m_worker->isRunning();
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    findRunningTimer->stop();
    if (m_pause)
        m_pause->quit();
    event->accept();
}

void TMainFrm::FormShow()
{
    // The work starts once the window has been painted. An error stops the sequence at its step with
    // the platform's error report; the window stays open at the progress reached.
    QMetaObject::invokeMethod(
        this, [this] { ReportErrors([this] { StartSetup(); }); }, Qt::QueuedConnection);
}

void TMainFrm::EndProgram()
{
    close();
}

void TMainFrm::StartSetup()
{
    SetLevel(QStringLiteral("شروع نصب..."));
    InstallDir = AppDir();

    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"))) {
        ShowAdMessage(QStringLiteral("فایل \"libqsqlmysql.so\" پیدا نشد."), amError, AdOK, 1);
        EndProgram();
        return;
    }
    if (!QFile::exists(InstallDir + DbConfigTemplate)) {
        ShowAdMessage(QStringLiteral("فایل پیکربندی پیدا نشد."), amError, AdOK, 1);
        EndProgram();
        return;
    }

    SetProgress(30);
    SetLevel(QStringLiteral("پیکربندی تنظیمات اولیه..."));

    m_settings = ReadSetupSettings(InstallDir);
    findRunningTimer->setInterval(m_settings.pollIntervalMs);

    const IniFile config = IniFile::load(InstallDir + DbConfigTemplate);
    const QString section = QStringLiteral("Config");
    m_host = ServerAddress(config.value(section, QStringLiteral("host"), QString()));
    const int port = portNumber(config.value(section, QStringLiteral("port"), QString()));
    const QString user = config.value(section, QStringLiteral("username"), QString());
    // The Qt driver negotiates utf8mb4 by itself; the template's "codepage" names that same set.
    const QString password = m_settings.initialPassword();

    PrepareConnection(ConnectionName, {m_host, port, user, password, QString()});
    if (!ZQuery)
        ZQuery = new DbQuery(ConnectionName, this);

    SetProgress(50);

    m_databaseName = config.value(section, QStringLiteral("dbname"), QString());
    m_portText = QString::number(port);
    WriteServerIni();
}

void TMainFrm::WriteServerIni()
{
    NewDbPassword = RandomText(16);
    const QString text = bytesAsText(readTemplate(InstallDir + ServerIniTemplate));
    const QString filled = ReplaceMany(text, {QStringLiteral("[*PORT*]"), QStringLiteral("[*SETUPDIR*]")},
                                       {valueAsBytesText(m_portText), valueAsBytesText(InstallDir)});
    if (m_closing)
        return;
    QDir().mkpath(InstallDir + QStringLiteral("mysql"));
    writeWholeFile(InstallDir + ServerFiles::Settings, filled.toLatin1());

    SetProgress(75);
    SetLevel(QStringLiteral("راه اندازی پایگاه داده..."));
    if (m_closing)
        return;

    m_worker = new TSyncThread(InstallDir, m_settings.installService);
    connect(m_worker, &TSyncThread::serviceCommandsDone, this, [this] {
        if (!m_closing)
            findRunningTimer->start();
    });
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start();
}

void TMainFrm::findRunningTimerTimer()
{
    ++PollCount;
    if (PollCount > MaxPolls) {
        findRunningTimer->stop();
        ShowAdInfo(QStringLiteral("پایگاه داده بدرستی اجرا نمی شود."));
        EndProgram();
        return;
    }
    if (TryConnect()) {
        findRunningTimer->stop();
        ReportErrors([this] { FinishSetup(); });
    }
}

bool TMainFrm::TryConnect()
{
    if (ServerConnected)
        return true;
    QSqlDatabase connection = QSqlDatabase::database(ConnectionName, false);
    ServerConnected = connection.open();
    return ServerConnected;
}

void TMainFrm::FinishSetup()
{
    SetProgress(140);
    SetLevel(QStringLiteral("پیکربندی اتصال نرم افزار به پایگاه داده..."));
    if (m_closing)
        return;

    SetServerPasswords();
    SetProgress(160);

    const QString text = bytesAsText(readTemplate(InstallDir + DbConfigTemplate));
    const QString envelope = EncryptConfigPassword(NewDbPassword, ConfigPassphrase());
    const QString filled = ReplaceMany(text, {QStringLiteral("[*PASSWORD*]")}, {valueAsBytesText(envelope)});
    writeWholeFile(InstallDir + DbConfigFile, filled.toLatin1());
    SetProgress(180);

    RunSqlOn(*ZQuery,
             QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + databaseIdentifier(m_databaseName) +
                 QStringLiteral(" DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"),
             false);
    RunSqlOn(*ZQuery, QStringLiteral("USE ") + databaseIdentifier(m_databaseName), false);
    QSqlDatabase::database(ConnectionName, false).setDatabaseName(m_databaseName);
    LoadTableScript();

    SetProgress(200);
    SetLevel(QStringLiteral("عملیات با موفقیت پایان یافت."));
    EndProgram();
}

void TMainFrm::SetServerPasswords()
{
    const QString pw = NewDbPassword; // digits and Latin letters only
    const QStringList statements = {
        QStringLiteral("SET PASSWORD FOR 'root'@'localhost' = PASSWORD('%1')").arg(pw),
        QStringLiteral("GRANT USAGE ON *.* TO 'client'@'%' IDENTIFIED BY '%1'").arg(pw),
        QStringLiteral("GRANT USAGE ON *.* TO 'client'@'localhost' IDENTIFIED BY '%1'").arg(pw),
        QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO 'client'@'%'"),
        QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO 'client'@'localhost'"),
        QStringLiteral("FLUSH PRIVILEGES"),
    };
    for (const QString &statement : statements)
        RunSqlOn(*ZQuery, statement, false);

    // A new data folder also holds root@127.0.0.1, root@::1 and root@<host name> without a password,
    // and may hold anonymous accounts: the other root accounts get the new password, anonymous ones go.
    RunSqlOn(*ZQuery, QStringLiteral("SELECT `User`, `Host` FROM `mysql`.`user` WHERE `User` IN ('root', '')"), true);
    QList<QPair<QString, QString>> accounts;
    for (ZQuery->First(); !ZQuery->Eof(); ZQuery->Next())
        accounts.append({ZQuery->FieldText(QStringLiteral("User")), ZQuery->FieldText(QStringLiteral("Host"))});
    ZQuery->Close();
    for (const auto &[user, host] : accounts) {
        const QString account = sqlText(user) + QLatin1Char('@') + sqlText(host);
        if (user.isEmpty())
            RunSqlOn(*ZQuery, QStringLiteral("DROP USER ") + account, false);
        else if (host != QLatin1String("localhost"))
            RunSqlOn(*ZQuery, QStringLiteral("ALTER USER %1 IDENTIFIED BY '%2'").arg(account, pw), false);
    }
}

void TMainFrm::LoadTableScript()
{
    // The password travels in a private option file, never in the argument list; the port is passed
    // too, or the client would try its default port.
    const MariaDbOptionFile options(QStringLiteral("root"), NewDbPassword);
    const QString failed = QStringLiteral("بارگذاری جداول در پایگاه داده انجام نشد.");
    if (!options.isValid())
        throw AppError(failed);
    const QStringList arguments = {options.argument(),
                                   QStringLiteral("-h"),
                                   m_host,
                                   QStringLiteral("-P"),
                                   m_portText,
                                   QStringLiteral("--protocol=TCP"),
                                   QStringLiteral("--default-character-set=utf8mb4"),
                                   QStringLiteral("--database=") + m_databaseName};
    const ConsoleResult result =
        RunConsoleCommand(InstallDir + ServerFiles::Client, arguments, InstallDir, InstallDir + TableScript);
    if (!result.succeeded()) {
        const QString output = result.output.trimmed();
        throw AppError(output.isEmpty() ? failed : failed + QLatin1Char('\n') + output);
    }
}

void TMainFrm::SetProgress(int value)
{
    ProgressBar1->setValue(value);
    PauseWithMessages(StepPauseMs);
}

void TMainFrm::SetLevel(const QString &text)
{
    levelLbl->setText(text);
    PauseWithMessages(StepPauseMs);
}

void TMainFrm::PauseWithMessages(int milliseconds)
{
    if (m_closing)
        return;
    QEventLoop loop;
    m_pause = &loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    m_pause = nullptr;
}
