#include "foundation/ui/errorreport.h"

#include <exception>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "foundation/core/errors.h"

void ShowErrorReport(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
                    message, QMessageBox::Ok, QApplication::activeWindow());
    // Server messages may quote user text with "<" in it: shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ReportErrors(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const AppError &error) {
        ShowErrorReport(error.message());
    } catch (const std::exception &error) {
        ShowErrorReport(QString::fromLocal8Bit(error.what()));
    }
}
