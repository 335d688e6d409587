#pragma once

#include "records_app/records/StatusEditForm.h"

// Shows one stored technical inspection with the chassis's other inspections and saves changes to it.
class TTechnicalEditFrm : public TStatusEditForm
{
    Q_OBJECT

public:
    explicit TTechnicalEditFrm(QWidget *parent = nullptr);

    // The record's id, the grid and its query under the design's names; the radio groups are named
    // motorTuningRG … dynamoRG (statusGroups).
    qint64 &techID = recordID;
    QTableView *&techlistDBGrid = listGrid;
    DbQuery &techZQuery = listZQuery;

protected:
    TStatusInsertForm *insertWindow() const override;
};

extern TTechnicalEditFrm *TechnicalEditFrm;
