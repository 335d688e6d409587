// The records program as it starts, in the installation folder given as the first argument. Prints
// "shown" when the login window is first painted; with "--complete" as the second argument it then
// waits until the window set is complete (made while the login waits) and prints "complete". Ends at
// once after its last line.
#include <cstdio>
#include <cstdlib>
#include <future>

#include <QApplication>
#include <QTimer>

#include "bench/reportfirstpaint.h"
#include "foundation/core/appdir.h"
#include "foundation/core/dbconfig.h"
#include "records_app/records/InjectorListSearchForm.h"
#include "records_app/shell/LoginForm.h"
#include "records_app/shell/Startup.h"

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: bench_darvak_start INSTALLATION_FOLDER [--complete]\n", stderr);
        return 2;
    }
    SetAppDir(QString::fromLocal8Bit(argv[1]));
    // As the program's own start does.
    const std::future<void> configKey = DeriveDbConfigKeyAhead();
    QApplication app(argc, argv);
    const bool waitForTheSet = argc > 2 && QByteArray(argv[2]) == "--complete";

    // The last window of the set is made last: once it is there, the set is complete.
    QTimer setComplete;
    setComplete.setInterval(1);
    QObject::connect(&setComplete, &QTimer::timeout, [] {
        if (InjectorListSearchFrm) {
            std::puts("complete");
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    ReportFirstPaint<TloginFrm> reporter(waitForTheSet ? [&setComplete] { setComplete.start(); }
                                                       : std::function<void()>());
    app.installEventFilter(&reporter);
    RunDarvak(app);
    std::puts("ended without the login window");
    return 1;
}
