/*
 * Sets up the colour inspection search window from the shared search form, with its own names,
 * option key and record kind, and sends each search to the lists window's Search.
 */
#include "records_app/records/InfoListSearchForm.h"

#include "records_app/records/InfoListForm.h"

TInfoListSearchFrm *InfoListSearchFrm = nullptr;

TInfoListSearchFrm::TInfoListSearchFrm(QWidget *parent)
    : TListSearchForm({QStringLiteral("InfoListSearchFrm"), QStringLiteral("فرم جستجو در لیست تشخیص رنگ"),
                       QStringLiteral("infoIDEdt"), QStringLiteral("List.Search.Closed"), &ColourKind()},
                      parent)
{
    infoIDEdt = idEdt;
}

void TInfoListSearchFrm::runSearch(const SearchCriteria &criteria)
{
    InfoListFrm->Search(criteria);
}
