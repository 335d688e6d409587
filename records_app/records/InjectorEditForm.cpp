/*
 * Builds the injector edit window from the shared status edit form with the injector kind and its
 * captions, and names the injector insert window as its partner.
 */
#include "records_app/records/InjectorEditForm.h"

#include "records_app/core/RecordKind.h"
#include "records_app/records/InjectorInsertForm.h"

TInjectorEditFrm *InjectorEditFrm = nullptr;

TInjectorEditFrm::TInjectorEditFrm(QWidget *parent)
    : TStatusEditForm(InjectorKind(), QStringLiteral("InjectorEditFrm"), QStringLiteral("ویرایش تنظیم انژکتور"),
                      QStringLiteral("اطلاعات اول"), QStringLiteral("اطلاعات دوم"), parent)
{
}

TStatusInsertForm *TInjectorEditFrm::insertWindow() const
{
    return InjectorInsertFrm;
}
