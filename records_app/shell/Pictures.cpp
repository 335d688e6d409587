#include "records_app/shell/Pictures.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QSvgRenderer>

namespace
{
const QSize bodyDiagramSize(273, 379);
} // namespace

// The pictures are compiled into the program's static library, whose resource initialiser the linker
// would leave out unless something refers to it.
static void registerPictureResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(darvak);
        return true;
    }();
    Q_UNUSED(registered);
}

QImage RenderSvgPicture(const QString &resourcePath, const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    registerPictureResources();
    QSvgRenderer renderer(resourcePath);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

QList<QRgb> StandardSixteenColours()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage EmptyBodyDiagram()
{
    // Every pixel ends up black or white: the strokes drawn on it later are told apart by their palette
    // colours, and grey edges would read as the silver pen.
    QImage picture(bodyDiagramSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    registerPictureResources();
    QSvgRenderer(QStringLiteral(":/pictures/car-body.svg")).render(&painter, QRectF(picture.rect()));

    QFont font = QApplication::font();
    font.setPointSize(9);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int w = picture.width(), h = picture.height();
    painter.drawText(QRect(0, 0, w, 22), Qt::AlignCenter, QStringLiteral("جلو"));
    painter.drawText(QRect(0, h - 24, w, 24), Qt::AlignCenter, QStringLiteral("عقب"));
    // The side names run along their edges, read from the front.
    const QRect along(-h / 2, -11, h, 22);
    painter.save();
    painter.translate(w - 11, h / 2);
    painter.rotate(90);
    painter.drawText(along, Qt::AlignCenter, QStringLiteral("راست"));
    painter.restore();
    painter.save();
    painter.translate(11, h / 2);
    painter.rotate(-90);
    painter.drawText(along, Qt::AlignCenter, QStringLiteral("چپ"));
    painter.restore();
    painter.end();

    // The SVG renderer smooths its lines whatever the painter's hints: cut them to black and white.
    const QImage blackAndWhite = picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
    return blackAndWhite.convertToFormat(QImage::Format_Indexed8, StandardSixteenColours(),
                                         Qt::ThresholdDither | Qt::AvoidDither);
}

QImage MainBannerPicture()
{
    return RenderSvgPicture(QStringLiteral(":/pictures/banner.svg"), QSize(866, 356));
}

QImage LogoPicture(bool forDarkTheme)
{
    return RenderSvgPicture(forDarkTheme ? QStringLiteral(":/pictures/logo-for-dark-themes.svg")
                                         : QStringLiteral(":/pictures/logo-for-light-themes.svg"),
                            QSize(150, 62));
}

QImage PadlockPicture(bool forDarkTheme)
{
    return RenderSvgPicture(forDarkTheme ? QStringLiteral(":/pictures/padlock-for-dark-themes.svg")
                                         : QStringLiteral(":/pictures/padlock-for-light-themes.svg"),
                            QSize(64, 64));
}

QImage UserPicture()
{
    return RenderSvgPicture(QStringLiteral(":/pictures/user.svg"), QSize(24, 24));
}
