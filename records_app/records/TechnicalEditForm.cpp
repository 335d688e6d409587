/*
 * Builds the technical inspection edit window on the shared status edit form, with the technical
 * kind, its caption and the two stage captions, and names its insert partner.
 */
#include "records_app/records/TechnicalEditForm.h"

#include "records_app/core/RecordKind.h"
#include "records_app/records/TechnicalInsertForm.h"

TTechnicalEditFrm *TechnicalEditFrm = nullptr;

TTechnicalEditFrm::TTechnicalEditFrm(QWidget *parent)
    : TStatusEditForm(TechnicalKind(), QStringLiteral("TechnicalEditFrm"), QStringLiteral("فرم ویرایش معاینه فنی"),
                      QStringLiteral("مرحله اول"), QStringLiteral("مرحله دوم"), parent)
{
}

TStatusInsertForm *TTechnicalEditFrm::insertWindow() const
{
    // Returns the global as it is when called, so the answer follows whatever window that global
    // points to then.
    return TechnicalInsertFrm;
}
