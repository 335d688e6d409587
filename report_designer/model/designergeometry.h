#pragma once

#include <vector>

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include "report/reportviews.h"

// Where things stand on the designed page, in report units (pixels at 96 dpi) from the paper's corner,
// and the snapping of moved edges to the grid and to other objects. Pure functions, no widgets.

// The corner that an object's stored Left/Top count from: its band's corner, or the printable area's
// corner for an object placed on the page.
QPointF originOf(const PageRef &page, const TemplateNode *object);
// The object's rectangle on the paper.
QRectF pageRectOf(const PageRef &page, const TemplateNode *object);
// A band's rectangle on the paper (Top is where the designer shows it).
QRectF bandRectOf(const PageRef &page, const TemplateNode *band);
// The band under a point of the paper, or none.
TemplateNode *bandAt(const PageRef &page, const QPointF &point);
// Every object of the page (on the page and in its bands), in painting order.
std::vector<TemplateNode *> pageObjects(const PageRef &page);

struct SnapTargets {
    std::vector<double> xs; // vertical edges and centres of other objects, margins
    std::vector<double> ys;
};

struct SnapSettings {
    bool enabled = true;  // off while Alt is held
    double gridPx = 0;    // 0: no grid
    QPointF gridOrigin;   // the grid counts from the moved object's band corner
    double threshold = 6; // report units within which an edge joins a target
};

struct SnapResult {
    QPointF delta;
    std::vector<QLineF> guides; // lines to show at the targets an edge joined
};

// The edges and centres of the rectangles, to snap to.
SnapTargets targetsFrom(const std::vector<QRectF> &rects);

// The delta for moving `grabbed` by `proposed`: per axis the edge (left/centre/right, top/middle/bottom)
// nearest to a target within the threshold joins it and a guide is shown; otherwise the grabbed object's
// left and top edges land on the grid.
SnapResult snapMove(const QRectF &grabbed, const QPointF &proposed, const SnapTargets &targets,
                    const SnapSettings &settings);

// One moving edge at `value` on an axis (true: x), snapped the same way; guide as above.
double snapEdge(double value, bool horizontal, const SnapTargets &targets, const SnapSettings &settings,
                const QRectF &span, std::vector<QLineF> *guides);

enum class AlignEdge { Left, Right, Top, Bottom, HCenter, VCenter };
// The rectangles aligned to an edge or a centre line of the anchor's rectangle (an index into rects), or
// of their bounding box when there is no anchor (-1).
std::vector<QRectF> alignRects(const std::vector<QRectF> &rects, AlignEdge edge, int anchor = -1);
// The rectangles given the anchor's width and/or height (no anchor: the first one's).
std::vector<QRectF> sameSizeRects(const std::vector<QRectF> &rects, bool width, bool height, int anchor = -1);
// True when every rectangle lies on the paper.
bool onPaper(const PageRef &page, const std::vector<QRectF> &rects);
// The rectangles spread evenly along an axis (horizontal: by x), in the order of their centres, the first
// and the last staying: equal gaps between them when the others fit between those two, otherwise equal
// steps between centres (so an object wider than the rest never passes the last one).
std::vector<QRectF> distributeRects(const std::vector<QRectF> &rects, bool horizontal);
