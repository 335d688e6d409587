#include <QApplication>
#include <QFileInfo>

#include "admin_tool/core/ToolStart.h"
#include "admin_tool/ui/MainForm.h"
#include "foundation/ui/Themes.h"
#include "foundation/ui/persianui.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // A second copy ends at once, without a word: the first one's window is there.
    if (AnotherCopyRuns(QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        return 0;
    PreparePersianApplication(app);
    ApplyTheme(DefaultThemeIndex);

    TMainFrm window;
    window.show();
    return app.exec();
}
