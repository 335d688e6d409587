/*
 * Builds the technical inspection insert window on the shared status insert form and names the
 * global technical edit window as its partner.
 */
#include "records_app/records/TechnicalInsertForm.h"

#include "records_app/core/RecordKind.h"
#include "records_app/records/TechnicalEditForm.h"

TTechnicalInsertFrm *TechnicalInsertFrm = nullptr;

TTechnicalInsertFrm::TTechnicalInsertFrm(QWidget *parent)
    : TStatusInsertForm(TechnicalKind(), QStringLiteral("TechnicalInsertFrm"), QStringLiteral("ثبت معاینه فنی"), false,
                        parent)
{
}

TStatusEditForm *TTechnicalInsertFrm::editWindow() const
{
    return TechnicalEditFrm;
}
