/*
 * Rewrites a copy of the text one character at a time, so its length and the position of every
 * character never change. The digit functions share digitValue, which checks three runs of ten
 * consecutive code points.
 */
#include "foundation/core/textnormal.h"

namespace
{
constexpr char16_t arabicYeh = u'\u064A';
constexpr char16_t alefMaksura = u'\u0649';
constexpr char16_t arabicKaf = u'\u0643';
constexpr char16_t persianYeh = u'\u06CC';
constexpr char16_t persianKeheh = u'\u06A9';
constexpr char16_t persianZero = u'\u06F0';
constexpr char16_t arabicIndicZero = u'\u0660';

// The value 0–9 of a digit in any of the three forms, or -1.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // The codes run in order from zero, so the code of persianZero + 5 gives 5.
    if (u >= persianZero && u <= persianZero + 9)
        return u - persianZero;
    if (u >= arabicIndicZero && u <= arabicIndicZero + 9)
        return u - arabicIndicZero;
    return -1;
}
} // namespace

QString NormalizePersianText(const QString &text)
{
    QString result = text;
    // Both Arabic yeh and alef maksura become Persian yeh, so the result cannot be turned back
    // into the original text.
    for (QChar &c : result) {
        if (c == QChar(arabicYeh) || c == QChar(alefMaksura))
            c = QChar(persianYeh);
        else if (c == QChar(arabicKaf))
            c = QChar(persianKeheh);
    }
    return result;
}

QString LatinDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const int value = digitValue(c);
        if (value >= 0)
            c = QChar(u'0' + value);
    }
    return result;
}

bool IsDigitText(const QString &text)
{
    for (const QChar c : text)
        if (digitValue(c) < 0)
            return false;
    return true;
}

QString LeftToRightUnit(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}
