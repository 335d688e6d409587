/*
 * Holds the controls and the run-time behaviour shared by the record entry and edit windows. The
 * list group, the bottom button row and the optional reprint button are built from here for the
 * subclasses. Opening steps are posted to run once the window is visible. After they finish,
 * markUnchanged snapshots the field values, and isChanged compares against that snapshot. reject
 * asks before discarding changes, while done and closeWithoutAsking drop the snapshot so nothing
 * is asked.
 */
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
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "records_app/records/EntryWindowParts.h"

void TRecordWindow::buildListGroup(QGroupBox *group, QWidget *grid)
{
    // The count starts at "0" until the window fills its list.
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
    // The row is kept so addReprintButton can insert into it. That call therefore needs
    // buildBottomButtons to have run first.
    m_bottomButtons = buttons;
    return buttons;
}

void TRecordWindow::addReprintButton()
{
    reprintBtn = NewWindowButton(this, QStringLiteral("reprintBtn"), QStringLiteral("چاپ دوباره"),
                                 QStringLiteral("چاپ پرونده همان‌گونه که ذخیره شده است، بدون ذخیره "
                                                "دوباره"));
    // Example: print at index 0 puts reprint at index 1, between print and save.
    m_bottomButtons->insertWidget(m_bottomButtons->indexOf(printBtn) + 1, reprintBtn);
    QWidget::setTabOrder(printBtn, reprintBtn);
}

void TRecordWindow::postClose()
{
    // A timer of zero posts the close to the event loop, so the handler that runs now finishes
    // before the window closes.
    QTimer::singleShot(0, this, &QDialog::close);
}

void TRecordWindow::runStep(const std::function<void()> &step, bool closeOnError)
{
    // Only AppError is caught here; any other exception leaves the step to its caller.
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
    // Until markUnchanged runs again, isChanged is false, so an early Esc closes without asking.
    m_openedValues.reset(); // a new showing has changed nothing until its opening steps are done
    // The opening steps may ask and answer with dialogs: they run once the window is on the screen (and
    // not when it was closed again meanwhile).
    QTimer::singleShot(0, this, [this] {
        // If the window was closed before the posted call ran, the opening steps are skipped.
        if (isVisible())
            FormShow();
    });
}

const QString TRecordWindow::DiscardQuestion =
    QStringLiteral("تغییرات این فرم ذخیره نشده است. فرم بدون ذخیره بسته شود؟");

bool TRecordWindow::isChanged() const
{
    // Without a snapshot the window counts as unchanged, whatever its fields hold.
    return m_openedValues && (*m_openedValues != fieldValues() || drawingChanged());
}

void TRecordWindow::closeWithoutAsking()
{
    // With the snapshot dropped, the close that follows reaches reject with isChanged false, so no
    // question is asked.
    m_openedValues.reset();
    close();
}

void TRecordWindow::markUnchanged()
{
    m_openedValues = fieldValues();
}

void TRecordWindow::reject()
{
    // Any answer but Yes keeps the window open with its changes.
    if (isChanged() && ShowAdMessage(DiscardQuestion, amWarning, AdYesNo, 2) != abYes + 1)
        return;
    m_openedValues.reset();
    QDialog::reject();
}

void TRecordWindow::done(int result)
{
    // Accept and any other done path end the window's record, so the snapshot goes without a
    // question.
    m_openedValues.reset();
    QDialog::done(result);
}
