#include <future>

#include <QApplication>

#include "foundation/core/dbconfig.h"
#include "records_app/shell/Startup.h"

int main(int argc, char *argv[])
{
    // The key of dbconfig.ini's envelope is derived while the application object is made.
    const std::future<void> configKey = DeriveDbConfigKeyAhead();
    QApplication app(argc, argv);
    return RunDarvak(app);
}
