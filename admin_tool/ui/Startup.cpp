#include "admin_tool/ui/Startup.h"

#include <QApplication>
#include <QFileInfo>

#include "admin_tool/core/ToolStart.h"
#include "foundation/core/backup.h"
#include "foundation/core/processes.h"
#include "foundation/ui/Themes.h"
#include "foundation/ui/persianui.h"

bool PrepareAdminTool(QApplication &app)
{
    // One copy per user and installation folder; the lock is kept until the process ends.
    if (!TakeSingleCopyLock(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        return false;
    RemoveLeftoversOfEarlierRuns();
    PreparePersianApplication(app);
    ApplyTheme(DefaultThemeIndex);
    return true;
}
