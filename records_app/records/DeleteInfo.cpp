/*
 * Deletes a colour visit only after the user confirms. When the visit's picture is shared with
 * another visit, a second confirmation is needed. Declining either question returns false with
 * nothing deleted.
 */
#include "records_app/records/DeleteInfo.h"

#include "foundation/ui/admsgdlg.h"
#include "records_app/core/ColourRecords.h"

namespace
{
bool confirmed(const QString &question)
{
    // True only when the dialog's result equals abYes + 1.
    return ShowAdMessage(question, amWarning, AdYesNo, 1) == abYes + 1;
}
} // namespace

bool DeleteInfo(qint64 infoID, qint64 imageID, const QString &chassis, const QString &question)
{
    if (!confirmed(question))
        return false;
    if (PictureSharedWithOtherVisit(infoID, imageID) &&
        !confirmed(QStringLiteral("رسمهای این فرم ممکن است بر روی تصویر قرار گرفته باشد و بعد از حذف همچنان برای "
                                  "بازدیدهای قبل و بعد باقی بماند(با توجه به شاسی).") +
                   u'\n' + QStringLiteral("آیا ادامه می دهید؟")))
        return false;
    DeleteColourVisit(infoID, imageID, chassis);
    return true;
}
