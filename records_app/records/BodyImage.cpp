/*
 * Keeps the body picture in one member and draws on its pixels with the mouse. A press stores the
 * pen position and announces a stroke, each move draws a segment from the last position to the new
 * one and shows the picture again, and a release ends the stroke.
 */
#include "records_app/records/BodyImage.h"

#include <QMouseEvent>

TBodyImage::TBodyImage(QWidget *parent) : TPictureBox(parent)
{
    setAutoSize(true);
    setCursor(Qt::PointingHandCursor);
    // The picture is never mirrored: what is drawn lands under the mouse in a right-to-left window too.
    setLayoutDirection(Qt::LeftToRight);
}

void TBodyImage::setBodyPicture(const BodyPicture &picture)
{
    m_picture = picture;
    setPicture(m_picture.image);
}

void TBodyImage::setImage(const QImage &image)
{
    // Converted to RGB32, so the pen always draws into one 32-bit pixel format whatever format the
    // snapshot came in.
    m_picture.image = image.convertToFormat(QImage::Format_RGB32);
    setPicture(m_picture.image);
}

void TBodyImage::mousePressEvent(QMouseEvent *event)
{
    m_drawing = true;
    m_penPosition = event->position().toPoint();
    emit strokeStarted();
}

void TBodyImage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    const QPoint to = event->position().toPoint();
    // Each segment joins onto the previous one, so a stroke stays unbroken.
    DrawPenLine(m_picture.image, m_penPosition, to, m_penColour);
    m_penPosition = to;
    setPicture(m_picture.image);
}

void TBodyImage::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_drawing)
        return;
    m_drawing = false;
    emit strokeFinished();
}
