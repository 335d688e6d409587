/*
 * Draws the program's built-in SVG pictures into images of fixed sizes. Every picture function
 * passes a resource path and a size to RenderSvgPicture, which registers the compiled-in resources
 * before it reads the SVG, so any of them can be the first one called.
 */
#include "records_app/shell/Pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures are compiled into the program's static library, whose resource initialiser the linker
// would leave out unless something refers to it.
static void registerPictureResources()
{
    // A function-local static is initialised only once, so the lambda registers the resources on
    // the first call and every later call only reads the flag.
    static const bool registered = [] {
        Q_INIT_RESOURCE(darvak);
        return true;
    }();
    Q_UNUSED(registered);
}

QImage RenderSvgPicture(const QString &resourcePath, const QSize &size)
{
    // Premultiplied ARGB filled with transparent: whatever the SVG leaves undrawn stays
    // see-through in the returned image.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Registration has to come before the renderer is built, or the ":/pictures/" path would not
    // be found.
    registerPictureResources();
    QSvgRenderer renderer(resourcePath);
    QPainter painter(&picture);
    // The whole SVG is drawn into the full image rectangle, so the caller's size decides the
    // picture's size.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

QImage MainBannerPicture()
{
    return RenderSvgPicture(QStringLiteral(":/pictures/banner.svg"), QSize(866, 356));
}

QImage LogoPicture(bool forDarkTheme)
{
    // The theme flag only chooses between two files; both variants are rendered at the same size.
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
