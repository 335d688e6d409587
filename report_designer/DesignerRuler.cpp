/*
 * Draws a millimetre ruler along one edge of the canvas and turns left-button drags on it into
 * guide drags that the canvas carries out. Paper positions go through the canvas's own view
 * mapping, so the ruler follows the canvas's scroll and zoom. Each paint reads the document's
 * current page again: its paper length, its margins, its guides across this ruler and the canvas
 * cursor. Press, move and release pass the pointer, mapped into the canvas viewport, to the
 * canvas's beginGuideDrag, updateGuideDrag and finishGuideDrag; the canvas keeps the drag's state
 * between these calls.
 */
#include "report_designer/DesignerRuler.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "report/attrcodec.h"
#include "report_designer/DesignerCanvas.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designerguides.h"

DesignerRuler::DesignerRuler(DesignerCanvas *canvas, Qt::Orientation orientation)
    : QWidget(canvas), m_canvas(canvas), m_orientation(orientation)
{
    // The direction is fixed so the ruler does not take on a right-to-left application direction.
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(false);
    // The top ruler shows an up-and-down split cursor and the side ruler a left-and-right one,
    // matching the way the line drawn out of each ruler moves.
    setCursor(orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
    setToolTip(
        orientation == Qt::Horizontal
            ? QStringLiteral(
                  "برای خط راهنمای افقی، از خط‌کش به روی کاغذ بکشید.")
            : QStringLiteral(
                  "برای خط راهنمای عمودی، از خط‌کش به روی کاغذ بکشید."));
}

// Sends the same value through the canvas mapping as both x and y and keeps only the coordinate
// along this ruler, so the canvas's offset and zoom are applied and the other axis is dropped.
double DesignerRuler::toRuler(double paper) const
{
    const QPointF view = m_canvas->toView(QPointF(paper, paper));
    return m_orientation == Qt::Horizontal ? view.x() : view.y();
}

void DesignerRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole ruler is filled first, so the part beyond the paper shows the window colour, and
    // so does the whole ruler when there is no page.
    painter.fillRect(rect(), palette().window());
    const bool horizontal = m_orientation == Qt::Horizontal;
    const PageRef page = m_canvas->document()->page();
    if (page.isNull())
        return;
    const QSizeF paper = page.paperSizeMm();
    const QMarginsF margins = page.marginsMm();
    const double length = horizontal ? paper.width() : paper.height();
    const auto at = [&](double mm) { return toRuler(mmToPx(mm)); };
    const double thick = horizontal ? height() : width();
    const auto band = [&](double from, double to, const QColor &color) {
        const double a = at(from), b = at(to);
        painter.fillRect(horizontal ? QRectF(a, 0, b - a, thick) : QRectF(0, a, thick, b - a), color);
    };
    const auto across = [&](double p, double from, double to) {
        if (horizontal)
            painter.drawLine(QLineF(p, from, p, to));
        else
            painter.drawLine(QLineF(from, p, to, p));
    };
    // The paper's span gets the base colour, and its two ends are then shaded over it: left and
    // right margins on the top ruler, top and bottom margins on the side ruler. For a 210 mm paper
    // with 10 mm margins, 0–10 and 200–210 are shaded.
    band(0, length, palette().base().color());
    const QColor marginShade = palette().mid().color();
    band(0, horizontal ? margins.left() : margins.top(), marginShade);
    band(length - (horizontal ? margins.right() : margins.bottom()), length, marginShade);
    painter.setPen(palette().text().color());
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    // The tick spacing follows the zoomed screen pixels per millimetre: every millimetre from 4
    // px, every 5 mm from 1 px, otherwise every 10 mm. At 3 px per mm, for example, the step is 5.
    const double pxPerMm = mmToPx(1) * m_canvas->zoom();
    const int step = pxPerMm >= 4 ? 1 : (pxPerMm >= 1 ? 5 : 10);
    // The loop stops at the whole millimetre at or below the paper length, so with a step of 5 a
    // 297.5 mm paper gets its last tick at 295.
    for (int mm = 0; mm <= int(length); mm += step) {
        const double p = at(mm);
        // Ticks are 60% of the ruler's thickness at each 10 mm, 40% at each 5 mm and 20%
        // otherwise, and each is drawn inward from the bottom (or right) edge.
        const double tick = mm % 10 == 0 ? thick * 0.6 : (mm % 5 == 0 ? thick * 0.4 : thick * 0.2);
        across(p, thick, thick - tick);
        // Labels go every 10 mm at 2 px per mm or more and otherwise every 50 mm, and the zero
        // mark is never labelled.
        if (mm % (pxPerMm >= 2 ? 10 : 50) == 0 && mm > 0) {
            const QString label = QString::number(mm);
            if (horizontal)
                painter.drawText(QPointF(p + 2, 9), label);
            else
                painter.drawText(QRectF(0, p + 1, thick - 2, 10), Qt::AlignLeft, label);
        }
    }
    // The guides this ruler measures: the top ruler marks where the vertical ones stand, the side ruler
    // the horizontal ones.
    painter.setPen(QPen(DesignerCanvas::UserGuideColor, 2));
    const PageGuides guides = guidesOf(page);
    for (double guide : guides.along(horizontal ? Qt::Vertical : Qt::Horizontal))
        across(toRuler(guide), 0, thick);
    painter.setPen(DesignerCanvas::SnapGuideColor);
    const QPointF cursor = m_canvas->toView(m_canvas->cursorPage());
    across(horizontal ? cursor.x() : cursor.y(), 0, thick);
}

// The ruler is a separate widget, so its point goes through global coordinates into the canvas
// viewport, which is the space the guide-drag calls expect.
QPointF DesignerRuler::viewPoint(const QMouseEvent *event) const
{
    return m_canvas->viewport()->mapFromGlobal(mapToGlobal(event->position()));
}

// Only the left button starts a drag. The press point is passed on at once, so the new line
// appears before the mouse moves.
void DesignerRuler::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A drag from the ruler draws out a new line along it.
    m_canvas->beginGuideDrag(m_orientation, -1);
    m_canvas->updateGuideDrag(viewPoint(event), event->modifiers());
}

// buttons() holds every button that is down during the move, so the drag continues only while the
// left one is held.
void DesignerRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        m_canvas->updateGuideDrag(viewPoint(event), event->modifiers());
}

void DesignerRuler::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_canvas->finishGuideDrag(viewPoint(event), event->modifiers());
}
