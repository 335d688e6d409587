/*
 * A failed preparation ends the tool with exit code 0; otherwise the main window runs until
 * closed.
 */
#include <QApplication>

#include "admin_tool/ui/MainForm.h"
#include "admin_tool/ui/Startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!PrepareAdminTool(app))
        return 0;
    TMainFrm window;
    window.show();
    return app.exec();
}
