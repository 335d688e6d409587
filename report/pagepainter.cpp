/*
 * Turns laid-out sheets into painting calls on a QPainter and, through a paged device, into
 * printed pages or a PDF file. paintPage walks a sheet's draw items in order and hands each kind
 * to a helper that sets its own pen and brush. paintReport gives each sheet one device page,
 * scales report units to the device's resolution and calls paintPage for paper. exportPdf runs
 * paintReport on a PDF writer over a save file, and that file replaces the target only when
 * everything was written.
 */
#include "report/pagepainter.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>

#include "report/attrcodec.h"

namespace
{

// Maps the frame styles onto Qt's smaller set of pen styles: Dot, AltDot and Square all become a
// dotted line, and Double, like Solid, is drawn as one solid line.
Qt::PenStyle penStyle(FrameLineStyle style)
{
    switch (style) {
    case FrameLineStyle::Dash:
        return Qt::DashLine;
    case FrameLineStyle::Dot:
    case FrameLineStyle::AltDot:
    case FrameLineStyle::Square:
        return Qt::DotLine;
    case FrameLineStyle::DashDot:
        return Qt::DashDotLine;
    case FrameLineStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case FrameLineStyle::Solid:
    case FrameLineStyle::Double:
        break;
    }
    return Qt::SolidLine;
}

// Every pen of a sheet: explicit width, flat ends and mitred corners (a 1-unit pen with the default bevel
// join came out as a hairline in PDF output).
QPen framePen(const FrameSpec &frame)
{
    // An invalid frame colour falls back to black, so a frame always gets a colour.
    QPen pen(frame.color.isValid() ? frame.color : QColor(Qt::black));
    pen.setWidthF(frame.width);
    pen.setStyle(penStyle(frame.style));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintFrame(QPainter &painter, const DrawItem &item)
{
    painter.setPen(framePen(item.frame));
    const QRectF r = item.rect;
    // Each side alone, extended by half the pen at both ends so the corners close.
    const double half = item.frame.width / 2;
    // Example: with a pen 2 units wide, half is 1, so the top line of a rect from x 10 to x 50
    // runs from 9 to 51 and covers the corner squares of the vertical sides.
    if (item.frame.sides & FrameTop)
        painter.drawLine(QLineF(r.left() - half, r.top(), r.right() + half, r.top()));
    if (item.frame.sides & FrameBottom)
        painter.drawLine(QLineF(r.left() - half, r.bottom(), r.right() + half, r.bottom()));
    if (item.frame.sides & FrameLeft)
        painter.drawLine(QLineF(r.left(), r.top() - half, r.left(), r.bottom() + half));
    if (item.frame.sides & FrameRight)
        painter.drawLine(QLineF(r.right(), r.top() - half, r.right(), r.bottom() + half));
}

void paintShape(QPainter &painter, const DrawItem &item)
{
    // A shape with no frame width gets no pen, and one with no valid colour gets no brush, so a
    // zero-width, colourless shape draws nothing.
    painter.setPen(item.frame.width > 0 ? framePen(item.frame) : QPen(Qt::NoPen));
    painter.setBrush(item.color.isValid() ? QBrush(item.color) : QBrush(Qt::NoBrush));
    const QRectF r = item.rect;
    switch (item.shape) {
    case ShapeKind::Rectangle:
        painter.drawRect(r);
        break;
    case ShapeKind::RoundRectangle:
        // The corner value is halved to give each radius: a corner of 20 rounds with 10-unit
        // radii.
        painter.drawRoundedRect(r, item.corner / 2, item.corner / 2);
        break;
    case ShapeKind::Ellipse:
        painter.drawEllipse(r);
        break;
    case ShapeKind::Triangle:
        // The apex sits at the middle of the top edge and the base runs along the bottom edge.
        painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        break;
    case ShapeKind::Diamond:
        painter.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                       QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case ShapeKind::Diagonal1:
        painter.drawLine(r.bottomLeft(), r.topRight());
        break;
    case ShapeKind::Diagonal2:
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    // Resets the brush so this shape's fill does not carry over to items painted after it.
    painter.setBrush(Qt::NoBrush);
}

void paintPicture(QPainter &painter, const DrawItem &item)
{
    if (item.image.isNull())
        return;
    painter.save();
    // The image is drawn into imageRect, which may reach past the object's rect. The clip cuts it
    // to the object, and restore undoes both the clip and the smoothing hint.
    painter.setClipRect(item.rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(item.imageRect, item.image);
    painter.restore();
}

} // namespace

void paintPage(QPainter &painter, const LaidOutPage &page, PaintPurpose purpose)
{
    // save/restore keeps the antialiasing hint and the pens the helpers set from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DrawItem &item : page.items) {
        // Paper output skips items marked not printable, while screen output draws every item.
        if (purpose == PaintPurpose::Paper && !item.printable)
            continue;
        switch (item.kind) {
        case DrawItem::Fill:
            painter.fillRect(item.rect, item.color);
            break;
        case DrawItem::Text:
            paintText(painter, item);
            break;
        case DrawItem::Frame:
            paintFrame(painter, item);
            break;
        case DrawItem::Line:
            // A line whose width is zero or less is not drawn at all.
            if (item.frame.width > 0) {
                painter.setPen(framePen(item.frame));
                painter.drawLine(item.line);
            }
            break;
        case DrawItem::Shape:
            paintShape(painter, item);
            break;
        case DrawItem::Picture:
            paintPicture(painter, item);
            break;
        }
    }
    painter.restore();
}

bool paintReport(QPagedPaintDevice &device, const LaidOutReport &report, const PaintProgress &progress)
{
    auto layoutOf = [](const LaidOutPage &page) {
        return QPageLayout(QPageSize(page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                           QPageLayout::Millimeter);
    };
    // An empty report fails before painter.begin, so no blank device page is started.
    if (report.pages.empty())
        return false;
    // The first sheet's layout must be on the device before begin, because begin opens the first
    // page. Later sheets set their layout just before newPage opens the next page.
    device.setPageLayout(layoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutOf(report.pages[i]));
            device.newPage();
        }
        painter.save();
        // Report units are 1/96 inch, so the scale is the device dpi over 96. The PDF writer at
        // 1200 dpi gives 12.5 device units per report unit. restore drops the scale before the
        // next page.
        const double scale = device.logicalDpiX() / 96.0;
        painter.scale(scale, scale);
        paintPage(painter, report.pages[i], PaintPurpose::Paper);
        painter.restore();
        if (progress)
            progress(int(i + 1), int(report.pages.size()));
    }
    // The result of end reports whether the device finished the output.
    return painter.end();
}

bool exportPdf(const LaidOutReport &report, const QString &path, QString *error, const QString &title,
               const PaintProgress &progress)
{
    // QSaveFile writes to a temporary file and moves it onto path only at commit. Returning
    // without a commit leaves any existing file at path as it was.
    QSaveFile file(path);
    // Unbuffered: a write that fails (a full disk) makes the commit fail; with a buffer, a write failing
    // only when the buffer is flushed at the commit went unnoticed and a cut-off file took the name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("فایل PDF ساخته نشد: %1").arg(file.errorString());
        return false;
    }
    {
        // The writer lives in its own block so it is destroyed, and no longer uses the file,
        // before commit.
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Darvak"));
        writer.setTitle(title);
        if (!paintReport(writer, report, progress)) {
            if (error)
                *error = QStringLiteral("گزارش برگه‌ای برای نوشتن در PDF ندارد.");
            // cancelWriting discards the temporary file, so the failed export never takes the
            // target name.
            file.cancelWriting();
            return false;
        }
    }
    // commit fails when an earlier write failed or the final rename did not succeed. In either
    // case the error text carries the file's reason.
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("فایل PDF نوشته نشد: %1").arg(file.errorString());
        return false;
    }
    return true;
}
