#pragma once

#include "records_app/records/ListSearchForm.h"

// The search window of the injector tuning list: its criteria go to the lists window's InjSearch.
class TInjectorListSearchFrm : public TListSearchForm
{
    Q_OBJECT

public:
    explicit TInjectorListSearchFrm(QWidget *parent = nullptr);

    QLineEdit *injIDEdt = nullptr;

protected:
    void runSearch(const SearchCriteria &criteria) override;
};

extern TInjectorListSearchFrm *InjectorListSearchFrm;
