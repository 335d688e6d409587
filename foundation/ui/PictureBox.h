#pragma once

#include <QImage>
#include <QWidget>

// A picture control: shows one picture, either at its natural size from the top-left corner, stretched
// over the whole control, or centred. Its background is left unpainted, so that a picture with
// transparent parts shows the window behind it.
class TPictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit TPictureBox(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    void clearPicture();

    // Loads a picture file; false (and the picture unchanged) when it cannot be read.
    bool loadPicture(const QString &fileName);

    void setStretch(bool stretch);
    void setCenter(bool center);
    // Draws the picture as large as the box allows without changing its proportions, centred.
    void setProportional(bool proportional);
    // The control takes the size of each picture it is given.
    void setAutoSize(bool autoSize);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    bool m_stretch = false;
    bool m_center = false;
    bool m_proportional = false;
    bool m_autoSize = false;
};
