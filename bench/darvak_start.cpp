// The records program as it starts, in the installation folder given as the only argument. Prints
// "shown" when the login window is first painted and ends at once.
#include <cstdio>

#include <QApplication>

#include "bench/reportfirstpaint.h"
#include "foundation/core/appdir.h"
#include "records_app/shell/LoginForm.h"
#include "records_app/shell/Startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_darvak_start INSTALLATION_FOLDER\n", stderr);
        return 2;
    }
    SetAppDir(QString::fromLocal8Bit(argv[1]));
    ReportFirstPaint<TloginFrm> reporter;
    app.installEventFilter(&reporter);
    RunDarvak(app);
    std::puts("ended without the login window");
    return 1;
}
