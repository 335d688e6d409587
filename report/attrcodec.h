#pragma once

#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>

// Text <-> value of template attributes. Files carry numbers with the saving machine's decimal
// separator ("18.89765" or "18,89765"), booleans and enumerations by name or ordinal, colours as signed
// Windows colour numbers (0x00BBGGRR). Only C-locale conversions are used: the program runs under a
// Persian locale, whose digits and separator the files never hold.

// One millimetre in report units (pixels at 96 dpi), the engine's own constant.
inline constexpr double ReportPxPerMm = 3.77953;
inline double mmToPx(double mm)
{
    return mm * ReportPxPerMm;
}
inline double pxToMm(double px)
{
    return px / ReportPxPerMm;
}

// A number with "." or "," as the decimal point, blanks ignored, exponent allowed; nothing when the text
// is not a finite number.
std::optional<double> parseReportNumber(QStringView text);
// A whole number (a decimal or exponent form that is whole is accepted too).
std::optional<qint64> parseReportInteger(QStringView text);
// With "." and at most 5 decimals, no trailing zeros: 37.7953, 10, -2.5.
QString formatReportNumber(double value);

// True/False by name (any case) or 1/0.
std::optional<bool> parseReportBool(QStringView text);
inline QString formatReportBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The index of an enumeration value given by name (any case) or by ordinal within the names' range.
std::optional<int> parseReportEnum(QStringView text, const QStringList &names);

// A colour: nothing when the text is no number; an invalid QColor for "none" (0x1FFFFFFF);
// system colours (0xFF0000nn) through a palette of Windows defaults.
std::optional<QColor> parseReportColor(QStringView text);
QString formatReportColor(const QColor &color);

// Bit masks of the format's sets.
enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8 };
enum FontStyleBit { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };
