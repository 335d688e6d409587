/*
 * Sets up the injector tuning search window from the shared search form with its own names, option
 * key and injector kind, and passes each search to the lists window's InjSearch.
 */
#include "records_app/records/InjectorListSearchForm.h"

#include "records_app/records/InfoListForm.h"

TInjectorListSearchFrm *InjectorListSearchFrm = nullptr;

TInjectorListSearchFrm::TInjectorListSearchFrm(QWidget *parent)
    : TListSearchForm({QStringLiteral("InjectorListSearchFrm"), QStringLiteral("فرم جستجو در لیست تنظیم انژکتور"),
                       QStringLiteral("injIDEdt"), QStringLiteral("InjList.Search.Closed"), &InjectorKind()},
                      parent)
{
    // The base form already made this box under the name given in the design; this gives it the
    // field name too.
    injIDEdt = idEdt;
}

void TInjectorListSearchFrm::runSearch(const SearchCriteria &criteria)
{
    InfoListFrm->InjSearch(criteria);
}
