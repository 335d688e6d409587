#pragma once

#include "records_app/records/StatusInsertForm.h"

// Enters a new injector tuning job: which of ten service jobs were done on a car. The chassis number
// of the previous opening stays for the next prompt.
class TInjectorInsertFrm : public TStatusInsertForm
{
    Q_OBJECT

public:
    explicit TInjectorInsertFrm(QWidget *parent = nullptr);

    // The grid and its query under the design's names; the job boxes are named washCHBX … lightsCHBX
    // (jobBoxes).
    QTableView *&injlistDBGrid = listGrid;
    DbQuery &injZQuery = listZQuery;

protected:
    TStatusEditForm *editWindow() const override;
};

extern TInjectorInsertFrm *InjectorInsertFrm;
