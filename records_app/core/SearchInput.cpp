/*
 * Turns what a search window's boxes and pickers hold into the lists window's criteria: the id box
 * becomes a number within MinSearchId..MaxSearchId or nothing, with a Persian message for the
 * refused text, and the field search passes its texts on unchanged while each picked day becomes a
 * stored date, 0 standing for an empty picker.
 */
#include "records_app/core/SearchInput.h"

#include "foundation/core/shamsi.h"
#include "foundation/core/storeddate.h"
#include "foundation/core/textnormal.h"

namespace
{
// A picker's day at 00:00 in the stored form; 0 for an empty picker.
qint64 StoredDayOrZero(const QDate &day)
{
    const qint64 stored = DayToStored(day);
    return stored == InvalidStored ? 0 : stored;
}
} // namespace

std::optional<qint64> SearchIdFromText(const QString &typed)
{
    if (typed.isEmpty() || !IsDigitText(typed))
        return std::nullopt;
    bool isNumber = false;
    // Persian and Arabic-Indic digits are made Latin first, so "۱۲۳" reads as 123; "2147483648"
    // converts but is above MaxSearchId and gives nothing.
    const qulonglong id = LatinDigits(typed).toULongLong(&isNumber); // not a number when it overflows
    if (!isNumber || id > quint64(MaxSearchId))
        return std::nullopt;
    return qint64(id);
}

QString BadSearchIdMessage(const QString &typed)
{
    // Both bounds are shown in Persian digits and end both messages, the empty box's and the
    // refused text's.
    const QString limits =
        QStringLiteral("شناسه باید عددی از %1 تا %2 باشد.")
            .arg(ToPersianDigits(QString::number(MinSearchId)), ToPersianDigits(QString::number(MaxSearchId)));
    if (typed.isEmpty())
        return QStringLiteral("شناسه وارد نشده است؛ ") + limits;
    return QStringLiteral("«") + typed + QStringLiteral("» شناسه درستی نیست؛ ") + limits;
}

SearchCriteria IdSearchCriteria(qint64 id)
{
    SearchCriteria criteria;
    criteria.id = id;
    return criteria;
}

SearchCriteria FieldSearchCriteria(const SearchFields &fields)
{
    SearchCriteria criteria;
    criteria.name = fields.name;
    criteria.phoneNumber = fields.phoneNumber;
    criteria.plaque = fields.plaque;
    criteria.chassis = fields.chassis;
    criteria.day = StoredDayOrZero(fields.day);
    criteria.rangeStart = StoredDayOrZero(fields.rangeStart);
    criteria.rangeEnd = StoredDayOrZero(fields.rangeEnd);
    return criteria;
}

QDate ProposedRangeEnd(const QDate &rangeStart)
{
    return AddShamsiMonths(rangeStart, 1);
}
