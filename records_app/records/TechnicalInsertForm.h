#pragma once

#include "records_app/records/StatusInsertForm.h"

// Enters a new technical inspection: the state of nine parts of a car for a chassis number.
class TTechnicalInsertFrm : public TStatusInsertForm
{
    Q_OBJECT

public:
    explicit TTechnicalInsertFrm(QWidget *parent = nullptr);

    // The grid and its query under the design's names; the radio groups are named motorTuningRG …
    // dynamoRG (statusGroups).
    QTableView *&techlistDBGrid = listGrid;
    DbQuery &techZQuery = listZQuery;

protected:
    TStatusEditForm *editWindow() const override;
};

extern TTechnicalInsertFrm *TechnicalInsertFrm;
