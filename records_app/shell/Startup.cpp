#include "records_app/shell/Startup.h"

#include <exception>
#include <functional>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InfoListForm.h"
#include "records_app/shell/AboutForm.h"
#include "records_app/shell/DateDiffForm.h"
#include "records_app/shell/LoginForm.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/shell/MainForm.h"
#include "records_app/shell/OptionsForm.h"
#include "records_app/shell/PasswordChangeForm.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/SourceForm.h"
#include "records_app/shell/Themes.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/dbconfig.h"
#include "foundation/ui/dbconfigbox.h"
#include "foundation/ui/errorreport.h"
#include "foundation/core/errors.h"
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
    if (CountRunningInstances(executableFileName) <= 1)
        return false;
    showPlainMessage(QStringLiteral("برنامه قبلا اجرا شده است."));
    return true;
}

bool readConfiguration()
{
    try {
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
} // namespace

void CreateWindowSet()
{
    createInWindowSet(MainFrm);           // 1
    createInWindowSet(loginFrm);          // 2
    createInWindowSet(DateDiffFrm);       // 3
    createInWindowSet(MainDatMudle);      // 4
    createInWindowSet(PasswordChangeFrm); // 5
    createInWindowSet(OptionsFrm);        // 6
    createInWindowSet(AboutFrm);          // 7
                                          // 8 RestoreFrm
                                          // 9 BackupFrm
    createInWindowSet(InfoInsertFrm);     // 10
    createInWindowSet(InfoListFrm);       // 11
                                          // 12 InfoListSearchFrm
    createInWindowSet(InfoEditFrm);       // 13
    createInWindowSet(_SourceFrm);        // 14
                                          // 15 TechnicalInsertFrm
                                          // 16 TechnicalEditFrm
                                          // 17 TechnicalListSearchFrm
                                          // 18 InjectorInsertFrm
                                          // 19 InjectorEditFrm
                                          // 20 InjectorListSearchFrm
}

void DestroyWindowSet()
{
    auto &destroyers = windowSetDestroyers();
    while (!destroyers.empty()) {
        const std::function<void()> destroy = std::move(destroyers.back());
        destroyers.pop_back();
        destroy();
    }
}

void ResetProgramState()
{
    LoggedIn = false;
    LoginAccepted = false;
    ResetProgramEnd();
}

bool StartProgram(const QString &executableFileName)
{
    if (ProgramEnded())
        return false;
    if (refuseSecondCopy(executableFileName) || !readConfiguration() || !applyChosenTheme()) {
        EndProgram();
        return false;
    }
    CreateWindowSet();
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
    DestroyWindowSet();
    return exitCode;
}
