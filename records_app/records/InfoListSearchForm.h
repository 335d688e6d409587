#pragma once

#include "records_app/records/ListSearchForm.h"

// The search window of the colour inspection list: its criteria go to the lists window's Search.
class TInfoListSearchFrm : public TListSearchForm
{
    Q_OBJECT

public:
    explicit TInfoListSearchFrm(QWidget *parent = nullptr);

    QLineEdit *infoIDEdt = nullptr;

protected:
    void runSearch(const SearchCriteria &criteria) override;
};

extern TInfoListSearchFrm *InfoListSearchFrm;
