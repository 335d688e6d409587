#pragma once

#include "foundation/ui/PictureBox.h"
#include "records_app/core/BodyPicture.h"

// The drawing surface of the colour windows: shows a body picture at its own size and draws on it
// with the mouse. A press starts a stroke, every move draws a straight piece in the pen colour, the
// release ends the stroke.
class TBodyImage : public TPictureBox
{
    Q_OBJECT

public:
    explicit TBodyImage(QWidget *parent = nullptr);

    const BodyPicture &bodyPicture() const { return m_picture; }
    // Takes the picture (pixels and stored form); the control takes its size.
    void setBodyPicture(const BodyPicture &picture);
    // Replaces the pixels only (a snapshot shown again); the stored form stays.
    void setImage(const QImage &image);

    void setPenColour(QRgb colour) { m_penColour = colour; }
    QRgb penColour() const { return m_penColour; }
    // The mouse button is held down on the picture.
    bool isDrawing() const { return m_drawing; }

signals:
    void strokeStarted();
    void strokeFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    BodyPicture m_picture;
    QRgb m_penColour = PenPalette[0];
    QPoint m_penPosition;
    bool m_drawing = false;
};
