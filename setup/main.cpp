#include <unistd.h>

#include <QApplication>

#include "setup/ui/MainForm.h"
#include "foundation/ui/persianui.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PreparePersianApplication(app, 8);

    TMainFrm window;
    window.show();
    const int code = app.exec();
    // Closing the window ends the program at once; commands the worker started run to their end alone.
    if (window.WorkerRunning())
        ::_exit(code);
    return code;
}
