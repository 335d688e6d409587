/*
 * Builds the injector insert window from the shared status insert form with the injector kind, and
 * names the injector edit window as its partner.
 */
#include "records_app/records/InjectorInsertForm.h"

#include "records_app/core/RecordKind.h"
#include "records_app/records/InjectorEditForm.h"

TInjectorInsertFrm *InjectorInsertFrm = nullptr;

TInjectorInsertFrm::TInjectorInsertFrm(QWidget *parent)
    : TStatusInsertForm(InjectorKind(), QStringLiteral("InjectorInsertFrm"), QStringLiteral("ثبت تنظیم انژکتور جدید"),
                        true, parent)
{
}

TStatusEditForm *TInjectorInsertFrm::editWindow() const
{
    return InjectorEditFrm;
}
