/*
 * Turns a laid-out report into plain text for golden tests, one line per page, band and drawing
 * record, with a text record followed by one indented line per laid-out line. dumpReport walks the
 * pages in order and hands each record to itemText, which picks a format by the record's kind and
 * builds it from the small formatters for lengths, rectangles, quoted strings, frame sides, pens
 * and fonts. Lengths stored in report pixels pass through mm, so every position reads in
 * millimetres. Warnings and the script and damage notes follow all the pages.
 */
#include "report/pagedump.h"

#include <QFontInfo>

#include "report/attrcodec.h"

namespace
{

// Fixed two decimals keep equal values byte-identical in the dump, so only real movement shows as
// a difference.
QString mm(double px)
{
    return QString::number(pxToMm(px), 'f', 2);
}

// Gives x, y, width and height, in that order, as millimetres joined by commas.
QString rectText(const QRectF &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height()));
}

// Backslashes are escaped first, so the backslashes added for quotes and line breaks are not
// doubled again. For example, a"b becomes "a\"b", and a CR LF pair becomes \r\n inside the quotes.
QString quoted(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A sides value of 15 prints as "box". Any other value names each set flag in left, right, top,
// bottom order joined by '+', so left and bottom gives "left+bottom" and no flags give an empty
// text.
QString sidesText(int sides)
{
    QStringList names;
    if (sides == 15)
        return QStringLiteral("box");
    if (sides & FrameLeft)
        names << QStringLiteral("left");
    if (sides & FrameRight)
        names << QStringLiteral("right");
    if (sides & FrameTop)
        names << QStringLiteral("top");
    if (sides & FrameBottom)
        names << QStringLiteral("bottom");
    return names.join(QLatin1Char('+'));
}

// The style names are indexed by the enum's integer value, so their order must follow the frame
// style enum.
QString penText(const FrameSpec &frame)
{
    static const char *styles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "double", "altdot", "square"};
    return QStringLiteral("width=%1 style=%2 color=%3")
        .arg(mm(frame.width), QLatin1String(styles[int(frame.style)]), frame.color.name());
}

QString fontText(const QFont &font)
{
    // The family that is really used, so a change of installed fonts shows as such.
    QString text = QStringLiteral("font=%1 %2px").arg(quoted(QFontInfo(font).family())).arg(font.pixelSize());
    if (font.bold())
        text += QStringLiteral(" bold");
    if (font.italic())
        text += QStringLiteral(" italic");
    if (font.underline())
        text += QStringLiteral(" underline");
    return text;
}

QString textItem(const DrawItem &item)
{
    // These arrays are indexed by the enum values, so their order must match HAlign and VAlign.
    static const char *hNames[] = {"left", "right", "center", "block"};
    static const char *vNames[] = {"top", "bottom", "middle"};
    QString text =
        QStringLiteral("text %1 rect=%2 dir=%3 align=%4,%5 %6 color=%7 text=%8\n")
            .arg(item.name, rectText(item.rect),
                 item.settings.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"),
                 QLatin1String(hNames[int(item.settings.hAlign)]), QLatin1String(vNames[int(item.settings.vAlign)]),
                 fontText(item.settings.font), item.settings.color.name(), quoted(item.text));
    // Lines are numbered from 1. Each gives its inked left and right edges and its top, all in
    // millimetres.
    for (size_t i = 0; i < item.lines.size(); ++i) {
        const DrawTextLine &line = item.lines[i];
        text += QStringLiteral("  line %1 x=%2..%3 y=%4 %5\n")
                    .arg(i + 1)
                    .arg(mm(line.rect.left()), mm(line.rect.right()), mm(line.rect.top()), quoted(line.text));
    }
    return text;
}

// Each kind has its own fixed set of fields. The trailing newline is part of every returned line,
// so the caller only concatenates.
QString itemText(const DrawItem &item)
{
    switch (item.kind) {
    case DrawItem::Fill:
        return QStringLiteral("fill %1 rect=%2 color=%3\n").arg(item.name, rectText(item.rect), item.color.name());
    case DrawItem::Text:
        return textItem(item);
    case DrawItem::Frame:
        return QStringLiteral("frame %1 rect=%2 sides=%3 %4\n")
            .arg(item.name, rectText(item.rect), sidesText(item.frame.sides), penText(item.frame));
    case DrawItem::Line:
        return QStringLiteral("line %1 from=%2,%3 to=%4,%5 %6\n")
            .arg(item.name, mm(item.line.x1()), mm(item.line.y1()), mm(item.line.x2()), mm(item.line.y2()),
                 penText(item.frame));
    case DrawItem::Shape: {
        static const char *shapes[] = {"rectangle", "round-rectangle", "ellipse",  "triangle",
                                       "diamond",   "diagonal1",       "diagonal2"};
        return QStringLiteral("shape %1 rect=%2 kind=%3 fill=%4 %5\n")
            .arg(item.name, rectText(item.rect), QLatin1String(shapes[int(item.shape)]),
                 item.color.isValid() ? item.color.name() : QStringLiteral("none"), penText(item.frame));
    }
    // A picture with no image still gets a line, but without a size, placement or fit.
    case DrawItem::Picture:
        if (item.image.isNull())
            return QStringLiteral("picture %1 rect=%2 image=none\n").arg(item.name, rectText(item.rect));
        return QStringLiteral("picture %1 rect=%2 image=%3x%4 at=%5 fit=%6\n")
            .arg(item.name, rectText(item.rect))
            .arg(item.image.width())
            .arg(item.image.height())
            .arg(rectText(item.imageRect), item.fit);
    }
    // A kind not handled above contributes nothing to the dump.
    return QString();
}

} // namespace

QString dumpReport(const LaidOutReport &report)
{
    QString text;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        const LaidOutPage &page = report.pages[p];
        const QMarginsF &m = page.marginsMm;
        // Paper size and margins are already stored in millimetres, so they are formatted directly
        // rather than through mm.
        text += QStringLiteral("page %1 size=%2x%3 margins=%4,%5,%6,%7\n")
                    .arg(p + 1)
                    .arg(page.paperMm.width(), 0, 'f', 2)
                    .arg(page.paperMm.height(), 0, 'f', 2)
                    .arg(m.left(), 0, 'f', 2)
                    .arg(m.top(), 0, 'f', 2)
                    .arg(m.right(), 0, 'f', 2)
                    .arg(m.bottom(), 0, 'f', 2);
        for (const LaidOutBand &band : page.bands)
            text += QStringLiteral("band %1 top=%2 height=%3\n").arg(band.name, mm(band.top), mm(band.height));
        for (const DrawItem &item : page.items) {
            // Screen-only items are marked at the head of their line.
            text += item.printable ? itemText(item) : QStringLiteral("noprint ") + itemText(item);
        }
    }
    // These come after every page, so they are not tied to a sheet.
    for (const QString &warning : report.warnings)
        text += QStringLiteral("warning %1\n").arg(warning);
    if (report.scriptNotRun)
        text += QStringLiteral("script not run\n");
    if (!report.damage.isEmpty())
        text += QStringLiteral("damaged %1\n").arg(report.damage);
    return text;
}
