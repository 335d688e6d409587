/*
 * Builds the start-up waiting window and polls the preparation every LookIntervalMs. Each look
 * asks the `finished` callback; while it is false, the look shows the gram-building percentage
 * read from the shared progress, and once it is true, the look stops the timer and accepts the
 * dialog. The progress is held by reference, so its owner must keep it alive for as long as the
 * window exists.
 */
#include "records_app/shell/PreparationForm.h"

#include <algorithm>

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/ui/BusyIndicator.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/Admin.h"

namespace
{
const QString PreparingText = QStringLiteral("پایگاه داده برای اجرای برنامه آماده می شود؛ لطفا صبر کنید...");
const QString BuildingGramsText =
    QStringLiteral("فهرست جستجوی اطلاعات ساخته می شود. این کار فقط یک بار انجام می شود و در پایگاه داده های "
                   "بزرگ ممکن است چند دقیقه طول بکشد؛ لطفا صبر کنید...");
const QString DoneText = QStringLiteral("%1 درصد انجام شده است");
// With word wrap and a fixed width, a longer text adds lines rather than widening the window.
constexpr int TextWidth = 420;
} // namespace

TPreparationFrm::TPreparationFrm(std::function<bool()> finished, const PreparationProgress &progress, QWidget *parent)
    : TBusyDialog(parent), m_finished(std::move(finished)), m_progress(progress)
{
    SetUpWindow(this, QStringLiteral("PreparationFrm"), QStringLiteral("آماده سازی پایگاه داده"), WindowFrame::Dialog);
    textLbl = new QLabel(PreparingText, this);
    textLbl->setObjectName(QStringLiteral("textLbl"));
    textLbl->setWordWrap(true);
    textLbl->setFixedWidth(TextWidth);
    busyIndicator = new TBusyIndicator(this);
    busyIndicator->setObjectName(QStringLiteral("busyIndicator"));
    // Started with an empty caption: the indicator runs without a fill until look finds gram work.
    busyIndicator->start(QString());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textLbl);
    layout->addWidget(busyIndicator);
    // SetFixedSize makes the dialog follow the layout's size hint, so it grows by itself when the
    // longer gram text replaces PreparingText.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_lookTimer = new QTimer(this);
    m_lookTimer->setInterval(LookIntervalMs);
    connect(m_lookTimer, &QTimer::timeout, this, &TPreparationFrm::look);
    m_lookTimer->start();
    // A first look right away means progress shows at once, without waiting for the timer's first
    // 50 ms tick.
    look();
}

bool TPreparationFrm::IsBusy() const
{
    return !m_finished();
}

void TPreparationFrm::look()
{
    if (!IsBusy()) {
        // The timer is stopped first so that no later tick queues a second accept.
        m_lookTimer->stop();
        // Closed once the event loop of exec() runs, should the preparation end before it.
        QTimer::singleShot(0, this, &QDialog::accept);
        return;
    }
    const qint64 work = m_progress.gramWork;
    // No gram work means a plain preparation: PreparingText stays and the indicator gets no fill.
    if (work <= 0)
        return;
    // The done count is clamped into 0..work so the percentage stays within 0..100. For example,
    // work 400 and done 150 gives 150 * 100 / 400 = 37, because integer division drops the
    // fraction, and a done of 500 counts as 400, which gives 100.
    const qint64 done = std::clamp<qint64>(m_progress.gramWorkDone, 0, work);
    textLbl->setText(BuildingGramsText);
    busyIndicator->showProgress(DoneText.arg(done * 100 / work), done, work);
}
