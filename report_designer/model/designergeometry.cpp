/*
 * Computes where bands and objects sit on the paper in report units, and the snapping, aligning,
 * sizing and distributing of rectangles the designer moves. Stored Left/Top count from a band's
 * corner or from the printable area's corner; originOf chooses which, and pageRectOf and
 * bandRectOf turn stored rectangles into paper rectangles. snapMove and snapEdge try the targets
 * built by targetsFrom first and fall back to the grid, axis by axis. The align, size and
 * distribute functions return new rectangle lists in input order and leave the nodes untouched.
 */
#include "report_designer/model/designergeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "report/attrcodec.h"

namespace
{

// Margins are stored in millimetres and turned into report units with mmToPx.
QPointF printableCorner(const PageRef &page)
{
    const QMarginsF margins = page.marginsMm();
    return QPointF(mmToPx(margins.left()), mmToPx(margins.top()));
}

// The nearest target to any of the values within the threshold: the correction and the target.
bool nearest(const std::vector<double> &values, const std::vector<double> &targets, double threshold,
             double *correction, double *target)
{
    // best starts at the threshold and shrinks with each closer match, so the result is the
    // closest pair over all values and targets; ties keep the later pair because the test is <=.
    // E.g. values {100, 150, 200}, target {203}, threshold 6: only 200 is in reach, giving
    // correction 3 and target 203.
    bool found = false;
    double best = threshold;
    for (double value : values) {
        for (double candidate : targets) {
            const double d = candidate - value;
            if (std::fabs(d) <= best) {
                best = std::fabs(d);
                *correction = d;
                *target = candidate;
                found = true;
            }
        }
    }
    return found;
}

// Rounds to the nearest grid line counted from origin: value 23, origin 10, step 8 gives 10 +
// round(1.625) * 8 = 26.
double onGrid(double value, double origin, double step)
{
    return origin + std::round((value - origin) / step) * step;
}

} // namespace

QPointF originOf(const PageRef &page, const TemplateNode *object)
{
    const TemplateNode *parent = object->parent();
    // Only a band parent shifts the origin; a parent that is not a band, or no parent, leaves the
    // printable corner.
    if (parent && BandRef::kindOf(parent->className()) != BandKind::NotABand)
        return bandRectOf(page, parent).topLeft();
    return printableCorner(page);
}

QRectF pageRectOf(const PageRef &page, const TemplateNode *object)
{
    return ObjectRef(const_cast<TemplateNode *>(object)).rect().translated(originOf(page, object));
}

QRectF bandRectOf(const PageRef &page, const TemplateNode *band)
{
    // A stored width of zero or less means the band spans the printable width; a negative height
    // is clamped to zero.
    const QRectF stored = ObjectRef(const_cast<TemplateNode *>(band)).rect();
    const QSizeF paper = page.paperSizeMm();
    const QMarginsF margins = page.marginsMm();
    const double printableWidth = mmToPx(paper.width() - margins.left() - margins.right());
    const double width = stored.width() > 0 ? stored.width() : printableWidth;
    return QRectF(printableCorner(page) + stored.topLeft(), QSizeF(width, std::max(stored.height(), 0.0)));
}

bool onPaper(const PageRef &page, const std::vector<QRectF> &rects)
{
    const QSizeF paper = page.paperSizeMm();
    // The 0.01 slack lets a rectangle that ends exactly on the paper's right or bottom edge still
    // count as on the paper; an empty list passes.
    const QRectF sheet(0, 0, mmToPx(paper.width()) + 0.01, mmToPx(paper.height()) + 0.01);
    return std::all_of(rects.begin(), rects.end(), [&](const QRectF &r) { return sheet.contains(r); });
}

TemplateNode *bandAt(const PageRef &page, const QPointF &point)
{
    // Bands are tried in page order, so where band rectangles overlap the first one listed wins.
    for (TemplateNode *band : page.bands()) {
        if (bandRectOf(page, band).contains(point))
            return band;
    }
    return nullptr;
}

std::vector<TemplateNode *> pageObjects(const PageRef &page)
{
    // Free objects come first, then each band's objects band by band.
    std::vector<TemplateNode *> objects = page.freeObjects();
    for (TemplateNode *band : page.bands()) {
        const std::vector<TemplateNode *> inBand = BandRef(band).objects();
        objects.insert(objects.end(), inBand.begin(), inBand.end());
    }
    return objects;
}

SnapTargets targetsFrom(const std::vector<QRectF> &rects)
{
    SnapTargets targets;
    for (const QRectF &r : rects) {
        targets.xs.insert(targets.xs.end(), {r.left(), r.center().x(), r.right()});
        targets.ys.insert(targets.ys.end(), {r.top(), r.center().y(), r.bottom()});
    }
    return targets;
}

SnapResult snapMove(const QRectF &grabbed, const QPointF &proposed, const SnapTargets &targets,
                    const SnapSettings &settings)
{
    // delta starts as the proposed move; snapping only adds a correction per axis.
    SnapResult result{proposed, {}};
    if (!settings.enabled)
        return result;
    const QRectF moved = grabbed.translated(proposed);
    double correction = 0;
    double target = 0;
    // The x axis joins a target if the moved left, centre or right is within the threshold, and
    // only when none is does the left edge go to the grid. E.g. left 97 with a target at 100 and
    // threshold 6 moves 3 to the right whatever the grid.
    if (nearest({moved.left(), moved.center().x(), moved.right()}, targets.xs, settings.threshold, &correction,
                &target)) {
        result.delta.rx() += correction;
        // Guides reach 40 units past the moved rectangle at both ends.
        result.guides.emplace_back(target, moved.top() - 40, target, moved.bottom() + 40);
    } else if (settings.gridPx > 0) {
        result.delta.rx() += onGrid(moved.left(), settings.gridOrigin.x(), settings.gridPx) - moved.left();
    }
    if (nearest({moved.top(), moved.center().y(), moved.bottom()}, targets.ys, settings.threshold, &correction,
                &target)) {
        result.delta.ry() += correction;
        result.guides.emplace_back(moved.left() - 40, target, moved.right() + 40, target);
    } else if (settings.gridPx > 0) {
        result.delta.ry() += onGrid(moved.top(), settings.gridOrigin.y(), settings.gridPx) - moved.top();
    }
    return result;
}

double snapEdge(double value, bool horizontal, const SnapTargets &targets, const SnapSettings &settings,
                const QRectF &span, std::vector<QLineF> *guides)
{
    if (!settings.enabled)
        return value;
    double correction = 0;
    double target = 0;
    // Unlike snapMove, this returns the target itself rather than a correction.
    if (nearest({value}, horizontal ? targets.xs : targets.ys, settings.threshold, &correction, &target)) {
        if (guides) {
            guides->push_back(horizontal ? QLineF(target, span.top() - 40, target, span.bottom() + 40)
                                         : QLineF(span.left() - 40, target, span.right() + 40, target));
        }
        return target;
    }
    if (settings.gridPx > 0)
        return onGrid(value, horizontal ? settings.gridOrigin.x() : settings.gridOrigin.y(), settings.gridPx);
    return value;
}

std::vector<QRectF> alignRects(const std::vector<QRectF> &rects, AlignEdge edge, int anchor)
{
    std::vector<QRectF> result = rects;
    if (rects.empty())
        return result;
    // Without an anchor the selection's bounding box is the reference: nothing goes beyond what the objects
    // already cover.
    QRectF first = rects.front();
    // The bounding box is computed first and replaced only when the anchor index is in range, so
    // an out-of-range anchor also falls back to the bounding box.
    for (const QRectF &r : rects)
        first = first.united(r);
    if (anchor >= 0 && anchor < int(rects.size()))
        first = rects[size_t(anchor)];
    for (QRectF &r : result) {
        switch (edge) {
        case AlignEdge::Left:
            r.moveLeft(first.left());
            break;
        case AlignEdge::Right:
            r.moveRight(first.right());
            break;
        case AlignEdge::Top:
            r.moveTop(first.top());
            break;
        case AlignEdge::Bottom:
            r.moveBottom(first.bottom());
            break;
        case AlignEdge::HCenter:
            // Centring uses each rectangle's own width and height, so sizes are kept and only
            // positions change.
            r.moveLeft(first.center().x() - r.width() / 2);
            break;
        case AlignEdge::VCenter:
            r.moveTop(first.center().y() - r.height() / 2);
            break;
        }
    }
    return result;
}

std::vector<QRectF> sameSizeRects(const std::vector<QRectF> &rects, bool width, bool height, int anchor)
{
    std::vector<QRectF> result = rects;
    if (rects.empty())
        return result;
    // An out-of-range anchor falls back to the first rectangle. setWidth and setHeight keep the
    // top-left corner, so rectangles grow or shrink to the right and downward.
    const QRectF &reference = anchor >= 0 && anchor < int(rects.size()) ? rects[size_t(anchor)] : rects.front();
    for (QRectF &r : result) {
        if (width)
            r.setWidth(reference.width());
        if (height)
            r.setHeight(reference.height());
    }
    return result;
}

std::vector<QRectF> distributeRects(const std::vector<QRectF> &rects, bool horizontal)
{
    std::vector<QRectF> result = rects;
    // With fewer than three rectangles there are no middle ones to move, so the list comes back
    // unchanged.
    if (rects.size() < 3)
        return result;
    const auto start = [&](size_t i) { return horizontal ? rects[i].left() : rects[i].top(); };
    const auto length = [&](size_t i) { return horizontal ? rects[i].width() : rects[i].height(); };
    const auto centre = [&](size_t i) { return start(i) + length(i) / 2; };
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps input order among equal centres; result stays in input order, and only the
    // middle rectangles' positions change.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return centre(a) < centre(b); });
    const size_t first = order.front();
    const size_t last = order.back();
    const auto place = [&](size_t i, double at) {
        if (horizontal)
            result[i].moveLeft(at);
        else
            result[i].moveTop(at);
    };
    double inner = 0;
    for (size_t k = 1; k + 1 < order.size(); ++k)
        inner += length(order[k]);
    // room is the free space between the first rectangle's far edge and the last rectangle's
    // start.
    const double room = start(last) - (start(first) + length(first));
    const double steps = double(order.size() - 1);
    // E.g. starts 0, 50 and 300 with lengths 100, 40 and 100: inner is 40 and room is 300 - 100 =
    // 200, so the gap is (200 - 40) / 2 = 80 and the middle one starts at 180.
    if (room >= inner) {
        const double gap = (room - inner) / steps;
        double position = start(first) + length(first) + gap;
        for (size_t k = 1; k + 1 < order.size(); ++k) {
            place(order[k], position);
            position += length(order[k]) + gap;
        }
    } else {
        // When the middle ones do not fit, centres are spaced equally from the first centre to the
        // last and each middle rectangle is centred on its point, so they may overlap.
        const double step = (centre(last) - centre(first)) / steps;
        for (size_t k = 1; k + 1 < order.size(); ++k)
            place(order[k], centre(first) + step * double(k) - length(order[k]) / 2);
    }
    return result;
}
