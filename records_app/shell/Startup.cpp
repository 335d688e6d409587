#include "records_app/shell/Startup.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <future>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QEvent>
#include <QTimer>

#include "foundation/core/backup.h"
#include "records_app/records/CarFileForm.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InfoListForm.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/InjectorInsertForm.h"
#include "records_app/records/TechnicalEditForm.h"
#include "records_app/records/TechnicalInsertForm.h"
#include "records_app/records/InfoListSearchForm.h"
#include "records_app/records/InjectorListSearchForm.h"
#include "records_app/records/TechnicalListSearchForm.h"
#include "records_app/shell/AboutForm.h"
#include "records_app/shell/BackupForm.h"
#include "records_app/shell/DateDiffForm.h"
#include "records_app/shell/LoginForm.h"
#include "records_app/core/Admin.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/shell/MainForm.h"
#include "records_app/shell/OptionsForm.h"
#include "records_app/shell/PasswordChangeForm.h"
#include "records_app/shell/PreparationForm.h"
#include "records_app/shell/RestoreForm.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/SourceForm.h"
#include "foundation/ui/Themes.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/dbconfig.h"
#include "foundation/ui/dbconfigbox.h"
#include "foundation/ui/errorreport.h"
#include "foundation/core/errors.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/persianui.h"
#include "foundation/core/processes.h"

namespace
{

// The platform's plain message box: the text and an OK button, no icon.
void showPlainMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), text,
                    QMessageBox::Ok);
    box.exec();
}

bool refuseSecondCopy(const QString &executableFileName)
{
    if (TakeSingleCopyLock(executableFileName))
        return false;
    showPlainMessage(QStringLiteral("برنامه قبلا اجرا شده است."));
    return true;
}

bool readConfiguration()
{
    try {
        // The records are there but the file with their password is gone: the administration tool can
        // give the database a new password.
        if (DatabaseWithoutDbConfig()) {
            if (ShowAdMessage(DatabaseWithoutDbConfigQuestion, amQuestion, AdYesNo, 1) == abYes + 1)
                StartInstallationProgram(AdminToolProgramName);
            return false;
        }
        return ReadDbConfigWithMessage();
    } catch (const AppError &error) {
        ShowErrorReport(error.message()); // "Invalid data" for an envelope that fails its check
        return false;
    }
}

// The theme of app.ini, theme 1 when none is chosen. False, after an error report, when the stored
// value is not a whole number.
bool applyChosenTheme()
{
    const QString stored = ReadAppOption(QStringLiteral("Options"), QStringLiteral("Theme.Selected.ID"));
    if (stored.isEmpty()) {
        ApplyTheme(DefaultThemeIndex);
        return true;
    }
    bool isNumber = false;
    const int index = stored.trimmed().toInt(&isNumber);
    if (!isNumber) {
        ShowErrorReport(QStringLiteral("'%1' is not a valid integer value").arg(stored));
        return false;
    }
    ApplyTheme(index);
    return true;
}

} // namespace

void PrepareApplication(QApplication &app)
{
    PreparePersianApplication(app);
}

namespace
{
// What CreateWindowSet made, each with the step that destroys it and clears its global.
std::vector<std::function<void()>> &windowSetDestroyers()
{
    static std::vector<std::function<void()>> destroyers;
    return destroyers;
}

template <class T> void createInWindowSet(T *&global)
{
    global = new T;
    windowSetDestroyers().push_back([&global] {
        delete global;
        global = nullptr;
    });
}

// Paint of `window` → `step` once, after the paint has reached the screen: what the user sees first is
// not held up by work that can wait a moment.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> step) : QObject(window), m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, m_step);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

bool windowSetComplete = false;

// The leftovers of earlier runs go once the login is painted, or when the program ends before that.
bool leftoversRemoved = true;

void removeLeftoversOnce()
{
    if (leftoversRemoved)
        return;
    leftoversRemoved = true;
    RemoveLeftoversOfEarlierRuns();
}

// The server's preparation on its own connection, started once dbconfig.ini is read, and how far it has
// come.
std::future<ServerPreparation> serverPreparation;
std::shared_ptr<PreparationProgress> preparationProgress;

void startServerPreparation()
{
    try {
        preparationProgress = std::make_shared<PreparationProgress>();
        serverPreparation = PrepareServerSessionAhead(ConfiguredConnectionSettings(), preparationProgress);
    } catch (const AppError &) {
        // A port that is not a number: the main window's connection says so.
    }
}

int preparationProgressDelayMs = PreparationProgressDelayMs;

// Waits for the preparation on its thread; when it takes longer than preparationProgressDelayMs (the
// search grams of an older database are built), its progress is shown meanwhile.
void waitForPreparation(const std::future<ServerPreparation> &ahead, const PreparationProgress &progress)
{
    if (ahead.wait_for(std::chrono::milliseconds(preparationProgressDelayMs)) == std::future_status::ready)
        return;
    TPreparationFrm window([&ahead] { return ahead.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           progress);
    window.exec();
}
} // namespace

void SetPreparationProgressDelay(int milliseconds)
{
    preparationProgressDelayMs = milliseconds;
}

QString FinishServerPreparation()
{
    std::future<ServerPreparation> ahead = std::move(serverPreparation);
    const std::shared_ptr<PreparationProgress> progress = std::move(preparationProgress);
    if (ahead.valid()) {
        waitForPreparation(ahead, *progress);
        const ServerPreparation done = ahead.get();
        if (done.prepared)
            return done.workshopTitle;
    }
    PrepareServerSession();
    return ReadWorkshopTitle();
}

void CreateStartWindows()
{
    windowSetComplete = false;
    createInWindowSet(MainFrm);      // 1
    createInWindowSet(loginFrm);     // 2
    createInWindowSet(MainDatMudle); // 4
    createInWindowSet(_SourceFrm);   // 14, the main window's pictures
    // The rest is made while the login waits for the user, and at the latest when the login ends.
    new AfterFirstPaint(loginFrm, [] {
        if (!ProgramEnded())
            CompleteWindowSet();
    });
}

void CompleteWindowSet()
{
    if (windowSetComplete || !MainFrm)
        return;
    windowSetComplete = true;
    // What the windows made before the login do not show in it.
    MainFrm->CompleteWindow();
    if (_SourceFrm)
        _SourceFrm->CompletePictures();
    createInWindowSet(DateDiffFrm);            // 3
    createInWindowSet(PasswordChangeFrm);      // 5
    createInWindowSet(OptionsFrm);             // 6
    createInWindowSet(AboutFrm);               // 7
    createInWindowSet(RestoreFrm);             // 8
    createInWindowSet(BackupFrm);              // 9
    createInWindowSet(InfoInsertFrm);          // 10
    createInWindowSet(InfoListFrm);            // 11
    createInWindowSet(InfoListSearchFrm);      // 12
    createInWindowSet(InfoEditFrm);            // 13
    createInWindowSet(TechnicalInsertFrm);     // 15
    createInWindowSet(TechnicalEditFrm);       // 16
    createInWindowSet(TechnicalListSearchFrm); // 17
    createInWindowSet(InjectorInsertFrm);      // 18
    createInWindowSet(InjectorEditFrm);        // 19
    createInWindowSet(InjectorListSearchFrm);  // 20
    createInWindowSet(CarFileFrm);             // the car's file, opened from the lists and record windows
}

void CreateWindowSet()
{
    CreateStartWindows();
    CompleteWindowSet();
}

void DestroyWindowSet()
{
    auto &destroyers = windowSetDestroyers();
    while (!destroyers.empty()) {
        const std::function<void()> destroy = std::move(destroyers.back());
        destroyers.pop_back();
        destroy();
    }
    windowSetComplete = false;
}

void ResetProgramState()
{
    LoggedIn = false;
    LoginAccepted = false;
    ResetProgramEnd();
    ReleaseSingleCopyLock();
    serverPreparation = {}; // waits for a preparation still under way
    preparationProgress.reset();
}

bool StartProgram(const QString &executableFileName)
{
    if (ProgramEnded())
        return false;
    if (refuseSecondCopy(executableFileName) || !readConfiguration() || !applyChosenTheme()) {
        EndProgram();
        return false;
    }
    startServerPreparation();
    CreateStartWindows();
    leftoversRemoved = false;
    new AfterFirstPaint(loginFrm, removeLeftoversOnce);
    return true;
}

int RunDarvak(QApplication &app)
{
    PrepareApplication(app);
    if (!StartProgram(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        return 0;

    // The program ends through EndProgram only (the main window's close included), never because a
    // message box happened to be the last window open.
    QApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, MainFrm, [] {
        if (!ProgramEnded())
            MainFrm->show();
    });
    SetEventLoopRunning(true);
    const int exitCode = QApplication::exec();
    SetEventLoopRunning(false);
    removeLeftoversOnce();
    serverPreparation = {};
    DestroyWindowSet();
    return exitCode;
}
