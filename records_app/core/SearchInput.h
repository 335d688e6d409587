#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "records_app/core/RecordKind.h"

// What the search windows of the three lists read from their boxes and pickers, turned into the criteria
// of the lists window's search. The texts stay as typed: the lists' filter normalises, trims and escapes
// them (SearchFilter).

// Every box of a search window takes at most this many characters.
inline constexpr int SearchBoxMaxLength = 16;

// The id box is read as a signed 32-bit number; it holds digits only, so 0 is the smallest id it gives.
inline constexpr qint64 MinSearchId = 0;
inline constexpr qint64 MaxSearchId = 2147483647;

// The number in the id box (Latin, Persian or Arabic-Indic digits); nothing when the box is empty, holds
// anything but digits or a number above MaxSearchId.
[[nodiscard]] std::optional<qint64> SearchIdFromText(const QString &typed);

// The Persian message for an id box that SearchIdFromText cannot read, with the numbers it can.
[[nodiscard]] QString BadSearchIdMessage(const QString &typed);

// The search for one record: every other criterion empty. Id 0 lists all records.
[[nodiscard]] SearchCriteria IdSearchCriteria(qint64 id);

// The field search's boxes as typed and its pickers' days; an invalid day for an empty picker.
struct SearchFields {
    QString name;
    QString phoneNumber;
    QString plaque;
    QString chassis;
    QDate day;
    QDate rangeStart;
    QDate rangeEnd;
};

// The field search: id 0, the texts as typed, each chosen day at 00:00 as a stored date (0 when empty).
[[nodiscard]] SearchCriteria FieldSearchCriteria(const SearchFields &fields);

// The range end proposed when a range start is chosen while the end is empty: the same day one Solar
// Hijri month later (the month's last day when the next month is shorter); invalid past the supported years.
[[nodiscard]] QDate ProposedRangeEnd(const QDate &rangeStart);
