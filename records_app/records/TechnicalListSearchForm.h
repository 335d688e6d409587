#pragma once

#include "records_app/records/ListSearchForm.h"

// The search window of the technical inspection list: its criteria go to the lists window's TechSearch.
class TTechnicalListSearchFrm : public TListSearchForm
{
    Q_OBJECT

public:
    explicit TTechnicalListSearchFrm(QWidget *parent = nullptr);

    QLineEdit *techIDEdt = nullptr;

protected:
    void runSearch(const SearchCriteria &criteria) override;
};

extern TTechnicalListSearchFrm *TechnicalListSearchFrm;
