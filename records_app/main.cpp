#include <QApplication>

#include "records_app/shell/Startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return RunDarvak(app);
}
