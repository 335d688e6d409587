#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include "records_app/core/BodyPicture.h" // the empty body diagram and its colours

// The program's built-in pictures, drawn from the SVG sources compiled into it.

// Renders the SVG resource `resourcePath` at `size` on a transparent background.
QImage RenderSvgPicture(const QString &resourcePath, const QSize &size);

QImage MainBannerPicture();               // 866 x 356
QImage LogoPicture(bool forDarkTheme);    // 150 x 62, transparent
QImage PadlockPicture(bool forDarkTheme); // 64 x 64, transparent
QImage UserPicture();                     // 24 x 24, transparent
