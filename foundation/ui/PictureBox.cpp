/*
 * Shows one QImage, drawn by paintEvent in one of four modes: stretched over the widget, scaled to
 * fit with its proportions kept and centred, centred at natural size, or at natural size from the
 * top-left corner. setPicture is the one place a picture is stored, and clearPicture and
 * loadPicture both go through it. The other setters store a flag and repaint, except setAutoSize,
 * which only resizes.
 */
#include "foundation/ui/PictureBox.h"

#include <QImageReader>
#include <QPainter>

TPictureBox::TPictureBox(QWidget *parent) : QWidget(parent) {}

void TPictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    // A null picture leaves whatever fixed size an earlier picture set.
    if (m_autoSize && !m_picture.isNull())
        setFixedSize(m_picture.size());
    updateGeometry();
    update();
}

void TPictureBox::clearPicture()
{
    setPicture(QImage());
}

bool TPictureBox::loadPicture(const QString &fileName)
{
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    setPicture(picture);
    return true;
}

void TPictureBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TPictureBox::setCenter(bool center)
{
    m_center = center;
    update();
}

void TPictureBox::setProportional(bool proportional)
{
    m_proportional = proportional;
    update();
}

void TPictureBox::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (m_autoSize && !m_picture.isNull())
        setFixedSize(m_picture.size());
}

QSize TPictureBox::sizeHint() const
{
    return m_picture.isNull() ? QWidget::sizeHint() : m_picture.size();
}

void TPictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch);
    // Stretch is tested first, so it wins over proportional, and proportional wins over centre.
    if (m_stretch) {
        painter.drawImage(rect(), m_picture);
        return;
    }
    if (m_proportional) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        QRect target(QPoint(0, 0), m_picture.size().scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(rect().center());
        painter.drawImage(target, m_picture);
        return;
    }
    QPoint origin(0, 0);
    // A picture larger than the widget gives a negative origin, so it is cut off equally on both
    // sides.
    if (m_center)
        origin = QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
    painter.drawImage(origin, m_picture);
}
