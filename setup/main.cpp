#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QLocale>

#include "MainForm.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(8);
    QApplication::setFont(font);

    TMainFrm window;
    window.show();
    const int code = app.exec();
    // Closing the window ends the program at once; commands the worker started run to their end alone.
    if (window.WorkerRunning())
        ::_exit(code);
    return code;
}
