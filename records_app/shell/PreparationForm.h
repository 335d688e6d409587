#pragma once

#include <functional>

#include "foundation/ui/BusyDialog.h"

class QLabel;
class QTimer;
class TBusyIndicator;
struct PreparationProgress;

// What the start-up shows while the server's preparation on its second thread goes on longer than a
// moment (FinishServerPreparation): a line that says what is done (the search grams of an older
// database built, otherwise the database prepared) and the busy indicator, which fills with the grams'
// work done (the fill of a table as much as its records). It cannot be closed by the user; it closes itself once
// `finished` says so.
class TPreparationFrm : public TBusyDialog
{
    Q_OBJECT

public:
    TPreparationFrm(std::function<bool()> finished, const PreparationProgress &progress, QWidget *parent = nullptr);

    QLabel *textLbl = nullptr;
    TBusyIndicator *busyIndicator = nullptr;

    bool IsBusy() const override;

    // How often the window looks at the preparation.
    static constexpr int LookIntervalMs = 50;

private:
    // Shows how far the preparation has come, or closes the window once it is done.
    void look();

    std::function<bool()> m_finished;
    const PreparationProgress &m_progress;
    QTimer *m_lookTimer = nullptr;
};
