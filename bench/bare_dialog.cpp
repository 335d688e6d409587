// The yardstick of the start-up figure: a bare Qt dialog in the programs' font and direction. Prints
// "shown" when the dialog is first painted and ends at once.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "bench/reportfirstpaint.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(9);
    QApplication::setFont(font);

    ReportFirstPaint<QDialog> reporter;
    app.installEventFilter(&reporter);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("ورود به برنامه")));
    dialog.show();
    return QApplication::exec();
}
