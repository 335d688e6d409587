#pragma once

#include "records_app/records/StatusEditForm.h"

// Shows one stored injector tuning job with the chassis's other jobs and saves changes to it.
class TInjectorEditFrm : public TStatusEditForm
{
    Q_OBJECT

public:
    explicit TInjectorEditFrm(QWidget *parent = nullptr);

    // The record's id, the grid and its query under the design's names; the job boxes are named
    // washCHBX … lightsCHBX (jobBoxes).
    qint64 &injID = recordID;
    QTableView *&injlistDBGrid = listGrid;
    DbQuery &injZQuery = listZQuery;

protected:
    TStatusInsertForm *insertWindow() const override;
};

extern TInjectorEditFrm *InjectorEditFrm;
