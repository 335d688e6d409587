/*
 * Lays out a label beside a progress bar that takes the spare width. The indicator stays hidden
 * until start, and the bar is either busy or a fraction scaled to a fixed number of steps. The
 * console box is forced to black on white.
 */
#include "foundation/ui/BusyIndicator.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "foundation/ui/persianui.h"

namespace
{
// The resolution of the bar when the total is known; qint64 amounts are scaled into it so that the
// value fits an int.
constexpr int ProgressSteps = 1000;
}

TBusyIndicator::TBusyIndicator(QWidget *parent) : QWidget(parent)
{
    textLbl = new QLabel(this);
    textLbl->setObjectName(QStringLiteral("textLbl"));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setTextVisible(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textLbl);
    layout->addWidget(progressBar, 1);
    // Starts hidden, so a window shows no indicator until start is called.
    hide();
}

void TBusyIndicator::start(const QString &text)
{
    showProgress(text, 0, 0);
    show();
}

void TBusyIndicator::showProgress(const QString &text, qint64 done, qint64 total)
{
    textLbl->setText(text);
    if (total > 0) {
        progressBar->setRange(0, ProgressSteps);
        // Example: 3 of 8 gives 3 × 1000 / 8 = 375. The clamp shows a negative count as empty and
        // a count above the total as full.
        progressBar->setValue(int(std::clamp<qint64>(done, 0, total) * ProgressSteps / total));
    } else {
        // A range of 0 to 0 makes the bar move on its own.
        progressBar->setRange(0, 0);
    }
}

void TBusyIndicator::stop()
{
    hide();
}

QPlainTextEdit *NewConsoleMemo(QWidget *parent, const QString &objectName)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(objectName);
    memo->setReadOnly(true);
    memo->setLayoutDirection(Qt::LeftToRight);
    memo->setFont(TahomaFont());
    // Black text on white in every theme (a dark theme's box would otherwise be black on dark).
    QPalette blackOnWhite = memo->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        blackOnWhite.setColor(group, QPalette::Base, Qt::white);
        blackOnWhite.setColor(group, QPalette::Text, Qt::black);
    }
    memo->setPalette(blackOnWhite);
    return memo;
}
