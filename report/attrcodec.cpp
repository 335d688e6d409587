/*
 * Converts template attribute texts to numbers, booleans, enumeration indices and colours, and
 * back, using only Qt's C-locale number conversions. Integers and colours first try a plain whole
 * number and then fall back to the decimal parser, so "255.0" or "2.55e2" still reads as 255.
 * Colours decode the 0x00BBGGRR layout, turn the none value into an invalid QColor and resolve
 * system colour indices through a fixed palette.
 */
#include "report/attrcodec.h"

#include <cmath>

namespace
{

constexpr qint64 NoColour = 0x1FFFFFFF;

// Windows' default system colours by index (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30).
QColor systemColour(int index)
{
    static const QRgb palette[] = {
        0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
        0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969,
        0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
    };
    // An unknown index gives black rather than failing, so any system colour number still yields a
    // usable colour.
    if (index < 0 || index >= int(std::size(palette)))
        return QColor(Qt::black);
    return QColor(palette[index]);
}

} // namespace

std::optional<double> parseReportNumber(QStringView text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    // Commas become points and every blank is dropped, so "1 234,5" reads as 1234.5, while
    // "1,234.5" becomes "1.234.5" and is rejected.
    for (QChar c : text) {
        if (c == QLatin1Char(','))
            cleaned.append(QLatin1Char('.'));
        else if (!c.isSpace())
            cleaned.append(c);
    }
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseReportInteger(QStringView text)
{
    bool ok = false;
    // The plain integer path comes first, so large values keep all their digits instead of passing
    // through a double.
    const qint64 whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const std::optional<double> number = parseReportNumber(text);
    // "12.0" or "1e3" give 12 and 1000; 12.5 is refused, and the 9e15 bound keeps the value where
    // a double is exact before the cast.
    if (!number || std::floor(*number) != *number || std::fabs(*number) > 9.0e15)
        return std::nullopt;
    return qint64(*number);
}

QString formatReportNumber(double value)
{
    // Five decimals are printed, then trailing zeros and a bare point are removed: 37.795300 gives
    // "37.7953" and 10.00000 gives "10"; -0.000001 prints "-0.00000", which ends as "-0" and
    // becomes "0".
    QString text = QString::number(value, 'f', 5);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

std::optional<bool> parseReportBool(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0 || trimmed == u"1")
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0 || trimmed == u"0")
        return false;
    return std::nullopt;
}

std::optional<int> parseReportEnum(QStringView text, const QStringList &names)
{
    const QStringView trimmed = text.trimmed();
    for (int i = 0; i < names.size(); ++i) {
        if (trimmed.compare(names.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    bool ok = false;
    const int ordinal = trimmed.toInt(&ok);
    if (ok && ordinal >= 0 && ordinal < names.size())
        return ordinal;
    return std::nullopt;
}

std::optional<QColor> parseReportColor(QStringView text)
{
    const std::optional<qint64> number = parseReportInteger(text);
    // Both the signed and the unsigned 32-bit ranges are accepted, so -16777201 and 4278190095
    // give the same bits, 0xFF00000F, through the cast.
    if (!number || *number < INT32_MIN || *number > UINT32_MAX)
        return std::nullopt;
    const quint32 bits = quint32(*number);
    if (bits == NoColour)
        return QColor();
    if ((bits & 0xFF000000u) == 0xFF000000u)
        return systemColour(int(bits & 0xFFu));
    // 0x00BBGGRR
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

QString formatReportColor(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return QString::number(NoColour);
    // An invalid or fully transparent colour is written as the none value, so it parses back as an
    // invalid QColor; any other alpha is dropped.
    return QString::number(color.red() | (color.green() << 8) | (color.blue() << 16));
}
