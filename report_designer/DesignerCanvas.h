#pragma once

#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QColor>
#include <QLineF>
#include <QRectF>

class DesignerDocument;
class TemplateNode;
class QWidget;

// The design surface: the paper with its margins, bands and objects drawn as they print, the grid, the
// selection with its handles, the page's guide lines, snapping lines and the rubber band; rulers in
// millimetres along the top and the side. The mouse selects, moves and resizes; guides are drawn out of
// the rulers, moved by dragging and removed by dragging them back onto a ruler; arrow keys nudge (Shift: a
// coarse step), Delete removes. Every change goes to the document as one undo step when the gesture ends.
class DesignerCanvas : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DesignerCanvas(DesignerDocument *document, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Zoom so the whole paper width fits.
    void fitWidth();

    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible);
    double gridMm() const { return m_gridMm; }
    void setGridMm(double mm);
    bool snapEnabled() const { return m_snap; }
    // The band in hand, drawn with a stronger outline (0: none).
    void setMarkedBand(int id);
    int markedBand() const { return m_markedBand; }
    void setSnapEnabled(bool snap) { m_snap = snap; }

    // Screen position (viewport) of a point of the paper in report units, and back.
    QPointF toView(const QPointF &page) const;
    QPointF toPage(const QPointF &view) const;
    // The topmost object under a paper point, or null.
    TemplateNode *objectAt(const QPointF &page) const;
    // The band under a paper point, or null.
    TemplateNode *bandAt(const QPointF &page) const;

    DesignerDocument *document() const { return m_document; }
    // The paper point the mouse last stood over.
    QPointF cursorPage() const { return m_cursorPage; }

    // The page guide (orientation and index) under a viewport point, if any.
    struct GuideHit {
        Qt::Orientation orientation;
        int index;
    };
    std::optional<GuideHit> guideAt(const QPointF &view) const;
    // A guide drag: an existing guide (index) or a new one (-1) follows the mouse (viewport points); let go
    // on the paper it is placed there (one step), let go off the paper (on a ruler) an existing guide is
    // removed and a new one is dropped. With the grid on it lands on a grid step (Alt: anywhere).
    void beginGuideDrag(Qt::Orientation orientation, int index);
    void updateGuideDrag(const QPointF &view, Qt::KeyboardModifiers modifiers);
    void finishGuideDrag(const QPointF &view, Qt::KeyboardModifiers modifiers);

    static inline const QColor SnapGuideColor{220, 0, 160};
    static inline const QColor UserGuideColor{0, 150, 200};
    static inline const QColor AnchorColor{230, 120, 0};

    // Nudge step in millimetres of an arrow key, and with Shift.
    static constexpr double NudgeMm = 0.5;
    static constexpr double CoarseNudgeMm = 5;

signals:
    void zoomChanged(double zoom);
    // The mouse stands over this paper position (millimetres).
    void cursorMoved(const QPointF &mm);
    // A text object was double-clicked.
    void textEditRequested(TemplateNode *memo);
    // A right click (or the menu key) at a point of the paper; what was under it is selected.
    void menuRequested(const QPoint &globalPos, const QPointF &pagePoint);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Drag { None, Move, Resize, Rubber, BandHeight, Guide };

    void updateScrollBars();
    QRectF paperRect() const;
    void paintPaper(QPainter &painter) const;
    void paintBands(QPainter &painter) const;
    void paintObjects(QPainter &painter) const;
    void paintSelection(QPainter &painter) const;
    void paintGuides(QPainter &painter) const;
    // Handle index 0..7 (corners and sides, clockwise from the top-left) under a viewport point, or -1.
    int handleAt(const QPointF &view) const;
    // The band whose bottom edge is under a viewport point (its height is dragged there), or null.
    TemplateNode *bandEdgeAt(const QPointF &view) const;
    // Gives the band a new height; bands stacked below it move with its bottom edge. One step.
    void commitBandHeight(TemplateNode *band, double height);
    std::vector<QPointF> handlePoints(const QRectF &page) const;
    QRectF rectDuringDrag(const TemplateNode *node) const;
    void updateDrag(const QPointF &view, Qt::KeyboardModifiers modifiers);
    void finishDrag();
    void cancelDrag();
    void nudge(const QPointF &deltaMm);
    // Commits new paper rectangles of the nodes as one step; objects moved into another band join it.
    void commitRects(const QString &text, const std::vector<TemplateNode *> &nodes, const std::vector<QRectF> &rects,
                     bool allowBandChange);

    DesignerDocument *m_document;
    QWidget *m_topRuler;
    QWidget *m_sideRuler;
    double m_zoom = 1;
    bool m_gridVisible = true;
    double m_gridMm = 1;
    bool m_snap = true;
    int m_markedBand = 0;

    Drag m_drag = Drag::None;
    QPointF m_pressPage;
    QPointF m_currentPage;
    int m_handle = -1;
    std::vector<TemplateNode *> m_dragged;
    TemplateNode *m_band = nullptr; // the band whose height is dragged
    std::vector<QRectF> m_startRects;
    std::vector<QRectF> m_dragRects;
    std::vector<QLineF> m_guides;
    bool m_moved = false;
    QPointF m_cursorPage;
    // The guide being dragged: its direction, its index (-1: new), and where it stands (none: off the paper).
    Qt::Orientation m_guideOrientation = Qt::Horizontal;
    int m_guideIndex = -1;
    std::optional<double> m_guidePosition;
};
