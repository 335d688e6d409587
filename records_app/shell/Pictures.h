#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// The program's built-in pictures, drawn from the SVG sources compiled into it.

// Renders the SVG resource `resourcePath` at `size` on a transparent background.
QImage RenderSvgPicture(const QString &resourcePath, const QSize &size);

// The 16 colours of the standard Windows palette, in their usual order (black, maroon, green, olive,
// navy, purple, teal, silver, grey, red, lime, yellow, blue, fuchsia, aqua, white).
QList<QRgb> StandardSixteenColours();

// The empty body diagram: 273 x 379, black lines on white, the four side names written in, held as an
// indexed picture with the 16-colour table above.
QImage EmptyBodyDiagram();

QImage MainBannerPicture();               // 866 x 356
QImage LogoPicture(bool forDarkTheme);    // 150 x 62, transparent
QImage PadlockPicture(bool forDarkTheme); // 64 x 64, transparent
QImage UserPicture();                     // 24 x 24, transparent
