/*
 * Shows one report page as paper on a scrollable viewport and turns mouse and key input into edits
 * of the DesignerDocument. Positions are kept in page units and mapped to and from the screen by
 * toView and toPage through the zoom, the fixed Pad and the scroll bar values. Painting draws the
 * paper, bands and objects in page units under a scaled painter, then guides and the selection in
 * screen units. A press picks one Drag mode, moves update the drag rectangles with snapping, and a
 * release commits them to the document in one call. Every document change refreshes the scroll
 * ranges, the viewport and both rulers.
 */
#include "report_designer/DesignerCanvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "report/attrcodec.h"
#include "report/layout.h"
#include "report/pagepainter.h"
#include "report_designer/model/designerbands.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/DesignerRuler.h"
#include "report_designer/model/designergeometry.h"
#include "report_designer/model/designerobjects.h"
#include "report_designer/model/designerguides.h"

namespace
{
constexpr int Pad = 24;              // screen pixels around the paper
constexpr int RulerSize = 22;        // screen pixels
constexpr double HandleSize = 7;     // screen pixels
constexpr double CaptionHeight = 15; // report units: the strip above a band with its name
const QColor SelectionColor(0, 120, 215);

bool contains(const std::vector<int> &ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

DesignerCanvas::DesignerCanvas(DesignerDocument *document, QWidget *parent)
    : QAbstractScrollArea(parent), m_document(document)
{
    setObjectName(QStringLiteral("designerCanvas"));
    // The paper keeps its sides whatever the program's direction.
    setLayoutDirection(Qt::LeftToRight);
    viewport()->setLayoutDirection(Qt::LeftToRight);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // The margins leave room at the top and left for the two rulers, which resizeEvent places in
    // that space.
    setViewportMargins(RulerSize, RulerSize, 0, 0);
    m_topRuler = new DesignerRuler(this, Qt::Horizontal);
    m_topRuler->setObjectName(QStringLiteral("topRuler"));
    m_sideRuler = new DesignerRuler(this, Qt::Vertical);
    m_sideRuler->setObjectName(QStringLiteral("sideRuler"));
    // Any document change may change the paper size, so the scroll ranges are recomputed before
    // the repaint.
    connect(m_document, &DesignerDocument::changed, this, [this] {
        updateScrollBars();
        viewport()->update();
        m_topRuler->update();
        m_sideRuler->update();
    });
    // A selection change only repaints the viewport; the scroll ranges and rulers are left alone.
    connect(m_document, &DesignerDocument::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    updateScrollBars();
}

void DesignerCanvas::setZoom(double zoom)
{
    // Zoom is held between 25% and 400% (5.0 becomes 4.0). A value fuzzily equal to the current
    // one changes nothing and emits no signal.
    zoom = std::clamp(zoom, 0.25, 4.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    updateScrollBars();
    viewport()->update();
    m_topRuler->update();
    m_sideRuler->update();
    emit zoomChanged(m_zoom);
}

void DesignerCanvas::fitWidth()
{
    const QRectF paper = paperRect();
    // Scales so the paper width plus Pad on both sides fills the viewport: a 600-pixel viewport
    // and a 552-unit paper give (600 - 48) / 552 = 1.0. setZoom still clamps the result.
    if (paper.width() > 0)
        setZoom((viewport()->width() - 2.0 * Pad) / paper.width());
}

void DesignerCanvas::setMarkedBand(int id)
{
    m_markedBand = id;
    viewport()->update();
}

void DesignerCanvas::setGridVisible(bool visible)
{
    m_gridVisible = visible;
    viewport()->update();
}

void DesignerCanvas::setGridMm(double mm)
{
    m_gridMm = mm;
    viewport()->update();
}

QRectF DesignerCanvas::paperRect() const
{
    // The paper in page units with its corner at 0,0. It is empty without a page, so fitWidth does
    // nothing and the scroll ranges fall to zero.
    const PageRef page = m_document->page();
    if (page.isNull())
        return QRectF();
    const QSizeF mm = page.paperSizeMm();
    return QRectF(0, 0, mmToPx(mm.width()), mmToPx(mm.height()));
}

QPointF DesignerCanvas::toView(const QPointF &page) const
{
    // Page to screen: scale by the zoom, then shift by Pad minus the scroll offset. At zoom 2 with
    // no scrolling, page point (10,10) lands at (44,44); toPage below is the exact inverse.
    return page * m_zoom + QPointF(Pad - horizontalScrollBar()->value(), Pad - verticalScrollBar()->value());
}

QPointF DesignerCanvas::toPage(const QPointF &view) const
{
    return (view - QPointF(Pad - horizontalScrollBar()->value(), Pad - verticalScrollBar()->value())) / m_zoom;
}

void DesignerCanvas::updateScrollBars()
{
    // The scrollable content is the zoomed paper plus Pad on each side. The ranges never go below
    // zero, so a paper smaller than the viewport does not scroll.
    const QSizeF content = paperRect().size() * m_zoom + QSizeF(2 * Pad, 2 * Pad);
    horizontalScrollBar()->setRange(0, std::max(0, int(content.width()) - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, int(content.height()) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void DesignerCanvas::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const QRect area = viewport()->geometry();
    // The rulers sit in the viewport margins: the top one just above the viewport and the side one
    // just left of it, each sized to match.
    m_topRuler->setGeometry(area.left(), area.top() - RulerSize, area.width(), RulerSize);
    m_sideRuler->setGeometry(area.left() - RulerSize, area.top(), RulerSize, area.height());
    updateScrollBars();
}

// Ignores the deltas because every paint maps through the current scroll bar values, so a repaint
// of the viewport and rulers is enough.
void DesignerCanvas::scrollContentsBy(int, int)
{
    viewport()->update();
    m_topRuler->update();
    m_sideRuler->update();
}

void DesignerCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (m_document->page().isNull())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    // Paper, bands and objects are drawn in page units under a translated and scaled painter.
    // restore returns to screen units for guides and the selection, whose pens must not grow with
    // the zoom.
    painter.translate(toView(QPointF(0, 0)));
    painter.scale(m_zoom, m_zoom);
    paintPaper(painter);
    paintBands(painter);
    paintObjects(painter);
    painter.restore();
    paintGuides(painter);
    paintSelection(painter);
}

void DesignerCanvas::paintGuides(QPainter &painter) const
{
    // Guides are drawn across the paper only, not across the whole viewport.
    const QRectF paper(toView(QPointF(0, 0)), toView(paperRect().bottomRight()));
    const auto draw = [&](Qt::Orientation orientation, double position) {
        // A guide stores one coordinate. Mapping it as (p,p) yields the screen y for a horizontal
        // guide and the screen x for a vertical one.
        const QPointF at = toView(QPointF(position, position));
        if (orientation == Qt::Horizontal)
            painter.drawLine(QLineF(paper.left(), at.y(), paper.right(), at.y()));
        else
            painter.drawLine(QLineF(at.x(), paper.top(), at.x(), paper.bottom()));
    };
    painter.setPen(QPen(UserGuideColor, 1));
    const PageGuides guides = guidesOf(m_document->page());
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const std::vector<double> &list = guides.along(orientation);
        for (size_t i = 0; i < list.size(); ++i) {
            // The guide being dragged is left out here and drawn dashed at its pending place
            // below. Without a pending place (off the paper) it is not drawn at all.
            if (m_drag != Drag::Guide || orientation != m_guideOrientation || int(i) != m_guideIndex)
                draw(orientation, list[i]);
        }
    }
    if (m_drag == Drag::Guide && m_guidePosition) {
        painter.setPen(QPen(UserGuideColor, 1, Qt::DashLine));
        draw(m_guideOrientation, *m_guidePosition);
    }
}

// Horizontal guides are tried before vertical ones, each list in stored order, and the first
// within 3 screen pixels of the point wins.
std::optional<DesignerCanvas::GuideHit> DesignerCanvas::guideAt(const QPointF &view) const
{
    const PageGuides guides = guidesOf(m_document->page());
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const std::vector<double> &list = guides.along(orientation);
        for (size_t i = 0; i < list.size(); ++i) {
            const QPointF at = toView(QPointF(list[i], list[i]));
            const double distance = orientation == Qt::Horizontal ? at.y() - view.y() : at.x() - view.x();
            if (std::fabs(distance) <= 3)
                return GuideHit{orientation, int(i)};
        }
    }
    return std::nullopt;
}

void DesignerCanvas::beginGuideDrag(Qt::Orientation orientation, int index)
{
    m_drag = Drag::Guide;
    m_guideOrientation = orientation;
    m_guideIndex = index;
    // A negative index stands for a guide not yet in the document, which finishGuideDrag adds
    // instead of moving.
    m_guidePosition.reset();
}

void DesignerCanvas::updateGuideDrag(const QPointF &view, Qt::KeyboardModifiers modifiers)
{
    if (m_drag != Drag::Guide)
        return;
    // The pending place is cleared first, so a pointer outside the viewport or beside the paper
    // leaves none.
    m_guidePosition.reset();
    if (viewport()->rect().contains(view.toPoint())) {
        const bool horizontal = m_guideOrientation == Qt::Horizontal;
        const QPointF page = toPage(view);
        double position = horizontal ? page.y() : page.x();
        if (m_gridVisible && m_snap && m_gridMm > 0 && !(modifiers & Qt::AltModifier)) {
            // Whole grid steps from the printable area's corner, as the objects' places are.
            const QMarginsF margins = m_document->page().marginsMm();
            const double origin = mmToPx(horizontal ? margins.top() : margins.left());
            const double step = mmToPx(m_gridMm);
            // Rounds to whole grid steps from the margin. Example: origin 40, step 20, position 75
            // gives 40 + round(1.75) * 20 = 80.
            position = origin + std::round((position - origin) / step) * step;
        }
        // Beside the paper a guide has nothing to guide: let go there, it goes.
        const QRectF paper = paperRect();
        if (position >= 0 && position <= (horizontal ? paper.height() : paper.width()))
            m_guidePosition = position;
    }
    viewport()->update();
    m_topRuler->update();
    m_sideRuler->update();
}

void DesignerCanvas::finishGuideDrag(const QPointF &view, Qt::KeyboardModifiers modifiers)
{
    if (m_drag != Drag::Guide)
        return;
    updateGuideDrag(view, modifiers);
    m_drag = Drag::None;
    // exchange takes the pending place and clears it, so nothing dashed is left to paint.
    const std::optional<double> position = std::exchange(m_guidePosition, std::nullopt);
    // A guide only clicked stays where it is (the grid would otherwise pull one read from a file).
    const QPointF moved = (toPage(view) - m_pressPage) * m_zoom;
    // Less than 2 screen pixels of travel along the guide's axis since the press counts as a
    // click. A new guide, with a negative index, is never taken as clicked.
    const bool clicked =
        m_guideIndex >= 0 && std::fabs(m_guideOrientation == Qt::Horizontal ? moved.y() : moved.x()) < 2;
    if (clicked) {
        viewport()->update();
        return;
    }
    // An existing guide with a place is moved. One with no place, dropped off the paper or
    // viewport, is removed. A new guide with a place is added, and without one it is simply
    // dropped.
    if (position && m_guideIndex < 0)
        addGuide(*m_document, m_guideOrientation, *position);
    else if (position)
        moveGuide(*m_document, m_guideOrientation, m_guideIndex, *position);
    else if (m_guideIndex >= 0)
        removeGuide(*m_document, m_guideOrientation, m_guideIndex);
    viewport()->update();
}

void DesignerCanvas::paintPaper(QPainter &painter) const
{
    const QRectF paper = paperRect();
    // The shadow is offset by 3 screen pixels at any zoom, because the painter is already scaled.
    painter.fillRect(paper.translated(3 / m_zoom, 3 / m_zoom), QColor(0, 0, 0, 60));
    painter.fillRect(paper, Qt::white);
    const PageRef page = m_document->page();
    const QMarginsF mm = page.marginsMm();
    const QRectF printable =
        paper.adjusted(mmToPx(mm.left()), mmToPx(mm.top()), -mmToPx(mm.right()), -mmToPx(mm.bottom()));
    // The grid is skipped when its dots would be less than 5 screen pixels apart, which also
    // bounds the number of dots drawn when zoomed out.
    if (m_gridVisible && m_gridMm > 0 && mmToPx(m_gridMm) * m_zoom >= 5) {
        // Dots at every grid step; the five-millimetre steps a little stronger.
        const double step = mmToPx(m_gridMm);
        QPen dot(QColor(190, 190, 200), 1.5 / m_zoom);
        painter.setPen(dot);
        // The 0.01 slack keeps the last dot on the printable edge despite floating-point error
        // that builds up over the steps.
        for (double x = printable.left(); x <= printable.right() + 0.01; x += step) {
            for (double y = printable.top(); y <= printable.bottom() + 0.01; y += step)
                painter.drawPoint(QPointF(x, y));
        }
    }
    QPen marginPen(QColor(150, 150, 170), 1 / m_zoom, Qt::DashLine);
    painter.setPen(marginPen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(printable);
}

void DesignerCanvas::paintBands(QPainter &painter) const
{
    const PageRef page = m_document->page();
    QFont captionFont = font();
    captionFont.setPixelSize(11);
    painter.setFont(captionFont);
    for (TemplateNode *band : page.bands()) {
        const QRectF r = bandRectOf(page, band);
        const bool marked = band->id() == m_markedBand;
        // The marked band gets a thicker outline in the selection colour. The widths are divided
        // by the zoom so they stay 2 and 1 screen pixels.
        painter.setPen(marked ? QPen(SelectionColor, 2 / m_zoom) : QPen(QColor(120, 140, 190), 1 / m_zoom));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        // The caption strip lies just above the band's rectangle, CaptionHeight units tall, with
        // the band kind and name right-aligned in it.
        const QRectF strip(r.left(), r.top() - CaptionHeight, r.width(), CaptionHeight);
        painter.fillRect(strip, QColor(225, 232, 245));
        painter.setPen(QColor(60, 70, 100));
        painter.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                         bandKindName(BandRef::kindOf(band->className())) + QStringLiteral(": ") + band->name());
    }
}

QRectF DesignerCanvas::rectDuringDrag(const TemplateNode *node) const
{
    // m_dragged and m_dragRects are parallel index for index. A node not being dragged falls back
    // to its stored rectangle.
    for (size_t i = 0; i < m_dragged.size(); ++i) {
        if (m_dragged[i] == node && i < m_dragRects.size())
            return m_dragRects[i];
    }
    return pageRectOf(m_document->page(), node);
}

void DesignerCanvas::paintObjects(QPainter &painter) const
{
    const PageRef page = m_document->page();
    LaidOutPage drawn;
    for (TemplateNode *node : shownObjects(page)) {
        const ObjectRef object(node);
        QPointF origin = originOf(page, node);
        // Moving objects are laid out at an origin shifted by their drag offset, so their content
        // follows the pointer before anything is committed.
        const bool moving =
            m_drag == Drag::Move && m_moved && std::find(m_dragged.begin(), m_dragged.end(), node) != m_dragged.end();
        if (moving)
            origin += rectDuringDrag(node).topLeft() - pageRectOf(page, node).topLeft();
        const QRectF r = object.rect().translated(origin);
        std::vector<DrawItem> items = layoutObject(node, origin);
        drawn.items.insert(drawn.items.end(), items.begin(), items.end());
        // What does not print but helps to see the object.
        if (object.kind() == ObjectKind::Other) {
            DrawItem placeholder;
            placeholder.kind = DrawItem::Fill;
            placeholder.rect = r;
            placeholder.color = QColor(200, 200, 200, 150);
            drawn.items.push_back(placeholder);
        }
    }
    // All laid-out items go to paintPage in one list, in the order shownObjects gives.
    paintPage(painter, drawn);
    // Outlines of objects without a frame, and empty pictures.
    painter.setBrush(Qt::NoBrush);
    for (TemplateNode *node : shownObjects(page)) {
        const ObjectRef object(node);
        if (object.kind() == ObjectKind::Line)
            continue;
        QRectF r = pageRectOf(page, node);
        // During a move, outlines and picture crosses follow the drag rectangles as well.
        if (m_drag == Drag::Move && m_moved)
            r = rectDuringDrag(node);
        if (object.frame().sides != 15) {
            painter.setPen(QPen(QColor(170, 170, 170), 1 / m_zoom, Qt::DotLine));
            painter.drawRect(r);
        }
        if (object.kind() == ObjectKind::Picture && PictureRef(node).embeddedImage().isNull()) {
            painter.setPen(QPen(QColor(170, 170, 170), 1 / m_zoom));
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomLeft());
            painter.drawText(r, Qt::AlignCenter, node->name());
        }
        if (object.kind() == ObjectKind::Other)
            painter.drawText(r, Qt::AlignCenter, node->className());
    }
}

std::vector<QPointF> DesignerCanvas::handlePoints(const QRectF &r) const
{
    const QPointF c = r.center();
    // Eight handles clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3 right
    // middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. handleAt, the cursor
    // table and updateDrag's edge tests all rely on this order.
    return {r.topLeft(),     QPointF(c.x(), r.top()),    r.topRight(),   QPointF(r.right(), c.y()),
            r.bottomRight(), QPointF(c.x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), c.y())};
}

void DesignerCanvas::paintSelection(QPainter &painter) const
{
    const std::vector<TemplateNode *> selected = m_document->selectedNodes();
    painter.setBrush(Qt::NoBrush);
    for (TemplateNode *node : selected) {
        const QRectF r = rectDuringDrag(node);
        painter.setPen(QPen(SelectionColor, 1, Qt::DashLine));
        // Each corner is mapped to the screen separately, so the dashed outline stays one pixel
        // wide at any zoom.
        painter.drawRect(QRectF(toView(r.topLeft()), toView(r.bottomRight())));
    }
    const auto drawHandles = [&](const TemplateNode *node, const QColor &fill) {
        painter.setPen(QPen(SelectionColor, 1));
        painter.setBrush(fill);
        for (const QPointF &point : handlePoints(rectDuringDrag(node))) {
            const QPointF v = toView(point);
            painter.drawRect(QRectF(v.x() - HandleSize / 2, v.y() - HandleSize / 2, HandleSize, HandleSize));
        }
    };
    // Size handles show only for a single selected object that can be sized, the same test
    // handleAt uses.
    if (selected.size() == 1 && canSize(selected.front()))
        drawHandles(selected.front(), Qt::white);
    // Among several, the anchor (what alignment takes as its reference) shows filled handles.
    for (const TemplateNode *node : selected) {
        if (selected.size() > 1 && node->id() == m_document->anchor())
            drawHandles(node, AnchorColor);
    }
    painter.setPen(QPen(SnapGuideColor, 1));
    // m_guides holds the snap lines of the current drag in page units, mapped here point by point.
    for (const QLineF &guide : m_guides)
        painter.drawLine(QLineF(toView(guide.p1()), toView(guide.p2())));
    if (m_drag == Drag::Rubber) {
        painter.setPen(QPen(SelectionColor, 1, Qt::DashLine));
        painter.setBrush(QColor(0, 120, 215, 30));
        painter.drawRect(QRectF(toView(m_pressPage), toView(m_currentPage)).normalized());
    }
}

TemplateNode *DesignerCanvas::objectAt(const QPointF &point) const
{
    const PageRef page = m_document->page();
    const std::vector<TemplateNode *> objects = shownObjects(page);
    const double slack = 3 / m_zoom; // lines are thin
    // Searches from the end of shownObjects, so the last object drawn under the point wins.
    // normalized covers rectangles with negative width or height, and the 3-pixel slack makes thin
    // lines hittable.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (pageRectOf(page, *it).normalized().adjusted(-slack, -slack, slack, slack).contains(point))
            return *it;
    }
    return nullptr;
}

TemplateNode *DesignerCanvas::bandAt(const QPointF &point) const
{
    return ::bandAt(m_document->page(), point);
}

int DesignerCanvas::handleAt(const QPointF &view) const
{
    const std::vector<TemplateNode *> selected = m_document->selectedNodes();
    if (selected.size() != 1 || !canSize(selected.front()))
        return -1;
    // Hits are tested against the stored rectangle, not the drag rectangle, in a box of HandleSize
    // on each side of the handle's centre, twice the drawn size.
    const std::vector<QPointF> points = handlePoints(pageRectOf(m_document->page(), selected.front()));
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF v = toView(points[i]);
        if (std::fabs(v.x() - view.x()) <= HandleSize && std::fabs(v.y() - view.y()) <= HandleSize)
            return int(i);
    }
    return -1;
}

void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF page = toPage(event->position());
    m_pressPage = page;
    m_currentPage = page;
    m_moved = false;
    m_guides.clear();
    // Shift or Ctrl toggles the selection and turns off handles, band edges and guides, so the
    // click can only reach an object or start a rubber band.
    const bool toggle = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // Hit order: a handle of the single selection, then a band's bottom edge, then an object, then
    // a guide, then empty space.
    m_handle = toggle ? -1 : handleAt(event->position());
    m_band = m_handle < 0 && !toggle ? bandEdgeAt(event->position()) : nullptr;
    if (m_band) {
        m_drag = Drag::BandHeight;
        m_dragged.clear();
    } else if (m_handle >= 0) {
        m_drag = Drag::Resize;
        m_dragged = m_document->selectedNodes();
    } else if (TemplateNode *hit = objectAt(page)) {
        std::vector<int> selection = m_document->selection();
        if (toggle) {
            if (contains(selection, hit->id()))
                selection.erase(std::find(selection.begin(), selection.end(), hit->id()));
            else
                selection.push_back(hit->id());
            m_document->setSelection(selection);
            // A toggle that leaves the object unselected ends here, with no drag started.
            if (!contains(m_document->selection(), hit->id()))
                return;
        } else if (!contains(selection, hit->id())) {
            m_document->setSelection({hit->id()});
        }
        m_document->setAnchor(hit->id());
        // A locked object stays where it is; of several, the others move.
        m_drag = canMove(hit) ? Drag::Move : Drag::None;
        // movableOf filters the selection so locked members stay in place. When the grabbed object
        // itself is locked, nothing moves.
        m_dragged = canMove(hit) ? movableOf(m_document->selectedNodes()) : std::vector<TemplateNode *>();
        // The grabbed object leads the snapping: put it first.
        auto grabbed = std::find(m_dragged.begin(), m_dragged.end(), hit);
        if (grabbed != m_dragged.end())
            std::rotate(m_dragged.begin(), grabbed, grabbed + 1);
    } else if (const std::optional<GuideHit> guide = toggle ? std::nullopt : guideAt(event->position())) {
        beginGuideDrag(guide->orientation, guide->index);
        // The pending place is set at once, so a press released without any move still has a
        // position.
        updateGuideDrag(event->position(), event->modifiers());
        return;
    } else {
        if (!toggle)
            m_document->setSelection({});
        m_drag = Drag::Rubber;
        m_dragged.clear();
    }
    // m_startRects and m_dragRects start equal and parallel to m_dragged. finishDrag commits only
    // when they differ.
    m_startRects.clear();
    for (TemplateNode *node : m_dragged)
        m_startRects.push_back(pageRectOf(m_document->page(), node));
    m_dragRects = m_startRects;
    viewport()->update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    m_cursorPage = toPage(event->position());
    // The cursor position is reported in millimetres.
    emit cursorMoved(QPointF(pxToMm(m_cursorPage.x()), pxToMm(m_cursorPage.y())));
    m_topRuler->update();
    m_sideRuler->update();
    if (m_drag == Drag::None) {
        // Indexed by handle number from handlePoints: corners get diagonal arrows and side middles
        // get straight ones.
        static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                                 Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                 Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        const int handle = handleAt(event->position());
        if (handle >= 0)
            viewport()->setCursor(shapes[handle]);
        else if (bandEdgeAt(event->position()))
            viewport()->setCursor(Qt::SplitVCursor);
        else if (TemplateNode *under = objectAt(m_cursorPage))
            viewport()->setCursor(canMove(under) ? Qt::SizeAllCursor : Qt::ForbiddenCursor);
        else if (const std::optional<GuideHit> guide = guideAt(event->position()))
            viewport()->setCursor(guide->orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
        else
            viewport()->setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_drag == Drag::Guide)
        updateGuideDrag(event->position(), event->modifiers());
    else
        updateDrag(event->position(), event->modifiers());
}

void DesignerCanvas::updateDrag(const QPointF &view, Qt::KeyboardModifiers modifiers)
{
    const PageRef page = m_document->page();
    m_currentPage = toPage(view);
    const QPointF proposed = m_currentPage - m_pressPage;
    // Nothing happens until the pointer has moved 2 screen pixels (Manhattan length) from the
    // press, so a plain click does not shift anything. Once moved, the drag stays moved.
    if (!m_moved && (proposed * m_zoom).manhattanLength() < 2)
        return;
    m_moved = true;
    m_guides.clear();
    if (m_drag == Drag::Rubber) {
        viewport()->update();
        return;
    }
    if (m_drag == Drag::BandHeight) {
        const QRectF band = bandRectOf(page, m_band);
        // The new bottom is only previewed as a line reaching 20 units past the band on each side.
        // finishDrag reads the height back from that line.
        double bottom = band.bottom() + proposed.y();
        if (m_gridVisible && m_snap && !(modifiers & Qt::AltModifier))
            bottom = band.top() + std::round((bottom - band.top()) / mmToPx(m_gridMm)) * mmToPx(m_gridMm);
        // The bottom never goes above the top, so the height is never negative.
        bottom = std::max(bottom, band.top());
        m_guides = {QLineF(band.left() - 20, bottom, band.right() + 20, bottom)};
        viewport()->update();
        return;
    }
    // Targets: the other objects, the bands and the printable area.
    std::vector<QRectF> others;
    for (TemplateNode *node : shownObjects(page)) {
        if (std::find(m_dragged.begin(), m_dragged.end(), node) == m_dragged.end())
            others.push_back(pageRectOf(page, node));
    }
    for (TemplateNode *band : page.bands())
        others.push_back(bandRectOf(page, band));
    SnapTargets targets = targetsFrom(others);
    const PageGuides guides = guidesOf(page);
    targets.xs.insert(targets.xs.end(), guides.vertical.begin(), guides.vertical.end());
    targets.ys.insert(targets.ys.end(), guides.horizontal.begin(), guides.horizontal.end());
    SnapSettings settings;
    settings.enabled = m_snap && !(modifiers & Qt::AltModifier);
    settings.gridPx = m_gridVisible ? mmToPx(m_gridMm) : 0;
    // The grid is aligned to the grabbed object's origin, which mousePressEvent put first in
    // m_dragged.
    settings.gridOrigin = m_dragged.empty() ? QPointF() : originOf(page, m_dragged.front());
    // The snap distance is 6 screen pixels at any zoom.
    settings.threshold = 6 / m_zoom;

    if (m_drag == Drag::Move) {
        // Only the grabbed object's start rectangle is snapped. The resulting delta moves every
        // dragged object alike, keeping their spacing.
        const SnapResult snapped = snapMove(m_startRects.front(), proposed, targets, settings);
        m_guides = snapped.guides;
        for (size_t i = 0; i < m_startRects.size(); ++i)
            m_dragRects[i] = m_startRects[i].translated(snapped.delta);
    } else if (m_drag == Drag::Resize) {
        QRectF r = m_startRects.front();
        // Each moved edge stays at least 1 mm from the opposite edge.
        const double minimum = mmToPx(1);
        // Edge flags follow the handle order: handle 7 (left middle) moves only the left edge, and
        // handle 4 moves the right and bottom edges.
        const bool left = m_handle == 0 || m_handle == 6 || m_handle == 7;
        const bool right = m_handle >= 2 && m_handle <= 4;
        const bool top = m_handle <= 2;
        const bool bottom = m_handle >= 4 && m_handle <= 6;
        if (left)
            r.setLeft(std::min(snapEdge(r.left() + proposed.x(), true, targets, settings, r, &m_guides),
                               r.right() - minimum));
        if (right)
            r.setRight(std::max(snapEdge(r.right() + proposed.x(), true, targets, settings, r, &m_guides),
                                r.left() + minimum));
        // A rectangle of zero height may keep it; any other height keeps the 1 mm minimum.
        if (top)
            r.setTop(std::min(snapEdge(r.top() + proposed.y(), false, targets, settings, r, &m_guides),
                              r.bottom() - (r.height() > 0 ? minimum : 0)));
        if (bottom)
            r.setBottom(std::max(snapEdge(r.bottom() + proposed.y(), false, targets, settings, r, &m_guides),
                                 r.top() + (m_startRects.front().height() > 0 ? minimum : 0)));
        m_dragRects.front() = r;
    }
    viewport()->update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    if (m_drag == Drag::Guide) {
        finishGuideDrag(event->position(), event->modifiers());
        return;
    }
    // One last update at the release point, so what is committed matches the final pointer
    // position.
    updateDrag(event->position(), event->modifiers());
    finishDrag();
}

void DesignerCanvas::finishDrag()
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    // The snap lines are taken out before they are cleared, because a band-height commit reads its
    // preview line from them.
    const std::vector<QLineF> guides = std::move(m_guides);
    m_guides.clear();
    // A rubber band adds every shown object it touches to the existing selection and never removes
    // any.
    if (drag == Drag::Rubber && m_moved) {
        const QRectF area = QRectF(m_pressPage, m_currentPage).normalized();
        std::vector<int> selection = m_document->selection();
        for (TemplateNode *node : shownObjects(m_document->page())) {
            if (area.intersects(pageRectOf(m_document->page(), node).normalized()) && !contains(selection, node->id()))
                selection.push_back(node->id());
        }
        m_document->setSelection(selection);
    } else if (drag == Drag::Move && m_moved && m_dragRects != m_startRects) {
        commitRects(QStringLiteral("جابجایی"), m_dragged, m_dragRects, true);
    } else if (drag == Drag::Resize && m_moved && m_dragRects != m_startRects) {
        commitRects(QStringLiteral("تغییر اندازه"), m_dragged, m_dragRects, false);
    } else if (drag == Drag::BandHeight && m_moved && !guides.empty()) {
        // The new height is the preview line's y minus the band's top.
        commitBandHeight(m_band, guides.front().y1() - bandRectOf(m_document->page(), m_band).top());
    }
    m_band = nullptr;
    m_dragged.clear();
    m_moved = false;
    viewport()->update();
}

void DesignerCanvas::cancelDrag()
{
    // Drops the drag without touching the document. The next press resets m_band and the drag
    // rectangles.
    m_drag = Drag::None;
    m_guidePosition.reset();
    m_dragged.clear();
    m_guides.clear();
    m_moved = false;
    viewport()->update();
}

void DesignerCanvas::commitRects(const QString &text, const std::vector<TemplateNode *> &nodes,
                                 const std::vector<QRectF> &rects, bool allowBandChange)
{
    // The document receives ids, not node pointers, in the same order as rects.
    std::vector<int> ids;
    for (TemplateNode *node : nodes)
        ids.push_back(node->id());
    m_document->placeObjects(text, ids, rects, allowBandChange);
}

TemplateNode *DesignerCanvas::bandEdgeAt(const QPointF &view) const
{
    const PageRef page = m_document->page();
    // Matches within 3 screen pixels of a band's bottom edge and within its width. The first band
    // in page order wins.
    for (TemplateNode *band : page.bands()) {
        const QRectF r = bandRectOf(page, band);
        const QPointF edge = toView(r.bottomLeft());
        if (std::fabs(view.y() - edge.y()) <= 3 && view.x() >= edge.x() && view.x() <= toView(r.bottomRight()).x())
            return band;
    }
    return nullptr;
}

void DesignerCanvas::commitBandHeight(TemplateNode *band, double height)
{
    m_document->setBandHeight(band->id(), height);
}

void DesignerCanvas::nudge(const QPointF &deltaMm)
{
    // Moves every movable selected object by a millimetre offset in one attribute edit tagged
    // MergeId::Nudge. The lambda runs inside editAttributes.
    const std::vector<TemplateNode *> nodes = movableOf(m_document->selectedNodes());
    if (nodes.empty())
        return;
    std::vector<int> ids;
    for (TemplateNode *node : nodes)
        ids.push_back(node->id());
    const QPointF delta(mmToPx(deltaMm.x()), mmToPx(deltaMm.y()));
    m_document->editAttributes(
        QStringLiteral("جابجایی"), ids,
        [&] {
            for (TemplateNode *node : nodes) {
                const ObjectRef object(node);
                object.setRect(object.rect().translated(delta));
            }
        },
        MergeId::Nudge);
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    TemplateNode *hit = objectAt(toPage(event->position()));
    // Only memo objects ask for text editing; double-clicks anywhere else are ignored.
    if (hit && ObjectRef(hit).kind() == ObjectKind::Memo)
        emit textEditRequested(hit);
}

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    // Shift picks the coarse step for all four arrow keys.
    const double step = event->modifiers() & Qt::ShiftModifier ? CoarseNudgeMm : NudgeMm;
    switch (event->key()) {
    case Qt::Key_Left:
        nudge(QPointF(-step, 0));
        break;
    case Qt::Key_Right:
        nudge(QPointF(step, 0));
        break;
    case Qt::Key_Up:
        nudge(QPointF(0, -step));
        break;
    case Qt::Key_Down:
        nudge(QPointF(0, step));
        break;
    case Qt::Key_Escape:
        // Escape cancels a drag in progress and is consumed. With no drag it goes to the base
        // class like any other key.
        if (m_drag != Drag::None) {
            cancelDrag();
            break;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DesignerCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    QPointF page = toPage(event->pos());
    const std::vector<TemplateNode *> selected = m_document->selectedNodes();
    // Opened from the keyboard with a selection, the menu appears at the first selected object's
    // centre. A mouse click first selects the clicked object, or clears the selection on empty
    // space, unless that object is already selected.
    if (event->reason() != QContextMenuEvent::Mouse && !selected.empty()) {
        page = pageRectOf(m_document->page(), selected.front()).center();
    } else if (event->reason() == QContextMenuEvent::Mouse) {
        TemplateNode *hit = objectAt(page);
        if (!hit)
            m_document->setSelection({});
        else if (!contains(m_document->selection(), hit->id()))
            m_document->setSelection({hit->id()});
    }
    // Emits both the global screen point and the page point.
    emit menuRequested(viewport()->mapToGlobal(toView(page).toPoint()), page);
}

void DesignerCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel zooms by 1.25 in or 0.8 out, so one step each way returns to the same zoom
        // (1.25 * 0.8 = 1), within the clamp. Without Ctrl the wheel scrolls.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
