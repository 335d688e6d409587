#pragma once

#include <QString>

// One spelling for what the operator types, so that a record written from an Arabic keyboard layout is
// found by a search typed on a Persian one, and the other way round.

// The Arabic letters that Persian writes differently, in their Persian form: Arabic yeh (ي) and alef
// maksura (ى) become Persian yeh (ی), Arabic kaf (ك) becomes Persian keheh (ک). Everything else stays.
QString NormalizePersianText(const QString &text);

// Persian (۰–۹) and Arabic-Indic (٠–٩) digits as the Latin digits 0–9; everything else stays. For
// fields that hold digits only, such as telephone numbers and mileages.
QString LatinDigits(const QString &text);

// Whether every character of `text` is a digit 0–9 in Latin, Persian or Arabic-Indic form (the empty
// text included).
bool IsDigitText(const QString &text);

// `text` as one left-to-right unit inside right-to-left text (between the Unicode isolates LRI and PDI):
// a file name such as "1405-9-23, 15-30-5.sql" keeps its order in a Persian sentence.
QString LeftToRightUnit(const QString &text);
