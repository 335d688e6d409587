#include "records_app/records/RecordWindow.h"

#include <QShowEvent>
#include <QTimer>

#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/ui/errorreport.h"

void TRecordWindow::postClose()
{
    QTimer::singleShot(0, this, &QDialog::close);
}

void TRecordWindow::runStep(const std::function<void()> &step, bool closeOnError)
{
    try {
        step();
    } catch (const AppError &error) {
        ShowErrorReport(ErrorKindOf(error), error.message());
        if (closeOnError)
            postClose();
    }
}

void TRecordWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The opening steps may ask and answer with dialogs: they run once the window is on the screen (and
    // not when it was closed again meanwhile).
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            FormShow();
    });
}
