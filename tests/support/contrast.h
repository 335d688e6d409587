#pragma once

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

// Readability measured on the screen: the contrast ratio of text to its background as the WCAG
// defines it (1 for equal colours, 21 for black on white; 4.5 is the least for ordinary text).

inline double RelativeLuminance(const QColor &colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

inline double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text painted inside `area` of `image`: the area's most frequent colour is the
// background, the pixel farthest from it in contrast is the text. 1 when the area holds one colour only.
inline double RenderedTextContrast(const QImage &image, const QRect &area)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(pixels.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[pixels.pixel(x, y)];
    if (counts.isEmpty())
        return 1;
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, ContrastRatio(QColor::fromRgb(background), QColor::fromRgb(it.key())));
    return best;
}

// The contrast of the text of `widget` as it paints itself, its frame (`margin` pixels) left out.
inline double WidgetTextContrast(QWidget *widget, int margin = 3)
{
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect area(QPoint(0, 0), widget->size());
    const QRect inner = area.adjusted(margin, margin, -margin, -margin);
    return RenderedTextContrast(image, QRect(inner.topLeft() * ratio, inner.size() * ratio));
}
