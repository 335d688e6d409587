#include "records_app/records/RecordWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/ui/errorreport.h"
#include "records_app/records/EntryWindowParts.h"

void TRecordWindow::buildListGroup(QGroupBox *group, QWidget *grid)
{
    numrowsLbl = new QLabel(QStringLiteral("0"), group);
    numrowsLbl->setObjectName(QStringLiteral("numrowsLbl"));
    Button4 = NewWindowButton(group, QStringLiteral("Button4"), QStringLiteral("ویرایش"));
    Button5 = NewWindowButton(group, QStringLiteral("Button5"), QStringLiteral("حذف"));
    auto *footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("تعداد:"), group));
    footer->addWidget(numrowsLbl);
    footer->addStretch();
    footer->addWidget(Button4);
    footer->addWidget(Button5);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(grid, 1);
    layout->addLayout(footer);
}

QHBoxLayout *TRecordWindow::buildBottomButtons()
{
    saveBtn = NewWindowButton(this, QString(), QString());
    printBtn = NewWindowButton(this, QStringLiteral("printBtn"), QString());
    closeBtn = NewWindowButton(this, QStringLiteral("closeBtn"), QStringLiteral("بسته"), QStringLiteral("بسته (Esc)"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(printBtn);
    buttons->addWidget(saveBtn);
    buttons->addWidget(closeBtn);
    buttons->addStretch();
    return buttons;
}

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
