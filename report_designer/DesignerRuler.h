#pragma once

#include <QWidget>

class DesignerCanvas;

// A ruler in millimetres beside the canvas: the paper's millimetres from its corner, the margins shaded,
// the cursor and the page's guide lines marked. Dragging from it onto the paper draws out a new guide
// (from the top ruler a horizontal one, from the side ruler a vertical one); a guide dragged back onto a
// ruler is removed.
class DesignerRuler : public QWidget
{
    Q_OBJECT

public:
    DesignerRuler(DesignerCanvas *canvas, Qt::Orientation orientation);

    Qt::Orientation orientation() const { return m_orientation; }
    // Where a paper position (report units, along the ruler) stands on the ruler, in its own pixels.
    double toRuler(double paper) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The event's point in the canvas's viewport.
    QPointF viewPoint(const QMouseEvent *event) const;

    DesignerCanvas *m_canvas;
    Qt::Orientation m_orientation;
};
