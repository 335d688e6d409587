/*
 * Builds the technical inspection list's search window on the shared list search form, and sends
 * each search's criteria to the lists window's TechSearch.
 */
#include "records_app/records/TechnicalListSearchForm.h"

#include "records_app/records/InfoListForm.h"

TTechnicalListSearchFrm *TechnicalListSearchFrm = nullptr;

TTechnicalListSearchFrm::TTechnicalListSearchFrm(QWidget *parent)
    : TListSearchForm({QStringLiteral("TechnicalListSearchFrm"), QStringLiteral("فرم جستجو در لیست معاینات فنی"),
                       QStringLiteral("techIDEdt"), QStringLiteral("TechList.Search.Closed"), &TechnicalKind()},
                      parent)
{
    // Only an alias of the base's id field, taken after the base has built it.
    techIDEdt = idEdt;
}

void TTechnicalListSearchFrm::runSearch(const SearchCriteria &criteria)
{
    InfoListFrm->TechSearch(criteria);
}
