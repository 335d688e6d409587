/*
 * Checks, with Qt Test, that each built-in picture is really drawn and that the source window
 * holds these pictures. inkOf measures a picture by counting its pixels that are not fully
 * transparent and the distinct colours among them, so a picture whose source could not be read
 * shows up as zero ink. The body diagram test walks every pixel of the indexed image. The window
 * tests build a T_SourceFrm, call CompletePictures after it is made, and check that a picture
 * loaded before that call is kept.
 */
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/ui/PictureBox.h"
#include "records_app/shell/Pictures.h"
#include "records_app/shell/SourceForm.h"

namespace
{
// How many pixels of the picture are drawn (not fully transparent), and how many colours they have.
struct Ink {
    int drawn = 0;
    int colours = 0;
};

// Converting to ARGB32 first lets the alpha test work the same whatever format the picture came
// in. For example, a 2x2 picture with one transparent pixel and three opaque pixels in two colours
// gives drawn 3 and colours 2.
Ink inkOf(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    QSet<QRgb> colours;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Only alpha 0 is skipped, so partly transparent pixels count as drawn. Their colour
            // includes alpha, so one RGB value at two alpha levels counts as two colours.
            if (qAlpha(pixel) == 0)
                continue;
            ++ink.drawn;
            colours.insert(pixel);
        }
    }
    ink.colours = int(colours.size());
    return ink;
}
} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    // A picture source that cannot be read gives an empty, fully transparent picture without any error:
    // each built-in picture must really be drawn.
    void builtInPicturesAreDrawn_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("transparentParts");
        // Only the banner has false in the third column, so it must cover every pixel; each of the
        // other pictures must leave some pixels undrawn.
        QTest::newRow("banner") << MainBannerPicture() << QSize(866, 356) << false;
        QTest::newRow("logo for dark themes") << LogoPicture(true) << QSize(150, 62) << true;
        QTest::newRow("logo for light themes") << LogoPicture(false) << QSize(150, 62) << true;
        QTest::newRow("padlock for dark themes") << PadlockPicture(true) << QSize(64, 64) << true;
        QTest::newRow("padlock for light themes") << PadlockPicture(false) << QSize(64, 64) << true;
        QTest::newRow("user") << UserPicture() << QSize(24, 24) << true;
    }

    void builtInPicturesAreDrawn()
    {
        QFETCH(QImage, picture);
        QFETCH(QSize, size);
        QFETCH(bool, transparentParts);
        QCOMPARE(picture.size(), size);
        const Ink ink = inkOf(picture);
        // More than one pixel in fifty must be drawn, using integer division. For the 24x24 user
        // picture that means more than 576/50 = 11 pixels; for the 866x356 banner, more than
        // 308296/50 = 6165.
        QVERIFY2(ink.drawn > size.width() * size.height() / 50, qPrintable(QString::number(ink.drawn)));
        // Requiring two colours rules out a picture drawn as one flat fill.
        QVERIFY(ink.colours >= 2);
        const int area = size.width() * size.height();
        // For the banner the count must equal the whole area, 866*356 = 308296 pixels. For every
        // other row at least one pixel must stay fully transparent.
        if (transparentParts)
            QVERIFY(ink.drawn < area);
        else
            QCOMPARE(ink.drawn, area);
    }

    void variantsForDarkAndLightThemesDiffer()
    {
        // QImage comparison looks at the pixel data, so each dark and light variant must differ in
        // at least one pixel, not just be a separate object.
        QVERIFY(LogoPicture(true) != LogoPicture(false));
        QVERIFY(PadlockPicture(true) != PadlockPicture(false));
    }

    void emptyBodyDiagramIsBlackOnWhite()
    {
        const QImage diagram = EmptyBodyDiagram();
        QCOMPARE(diagram.size(), QSize(273, 379));
        // Because the image is indexed, pixel() returns the colour-table entry, so the loop below
        // compares RGB values rather than indices.
        QCOMPARE(diagram.format(), QImage::Format_Indexed8);
        QCOMPARE(diagram.colorTable(), StandardSixteenColours());
        int black = 0;
        for (int y = 0; y < diagram.height(); ++y) {
            for (int x = 0; x < diagram.width(); ++x) {
                const QRgb pixel = diagram.pixel(x, y);
                QVERIFY2(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(pixel, 8, 16)));
                // The bool comparison adds 1 for each black pixel and 0 for each white one.
                black += pixel == qRgb(0, 0, 0);
            }
        }
        // Lines and the four side names, on a white ground.
        QVERIFY2(black > 2000 && black < diagram.width() * diagram.height() / 4, qPrintable(QString::number(black)));
    }

    void sourceWindowHoldsEachPicture()
    {
        // A window just made already holds both padlocks, and its body diagram box already has the
        // diagram's size. Its picture is only compared after CompletePictures.
        T_SourceFrm source;
        // Made with what the login shows; the rest once the window set is completed.
        QCOMPARE(source.lock1Img->picture(), PadlockPicture(true));
        QCOMPARE(source.lockImg->picture(), PadlockPicture(false));
        QCOMPARE(source.infoMainImage->size(), EmptyBodyDiagram().size());
        // CompletePictures fills in the body diagram and both logos, and leaves the padlocks as
        // they were, as the last two checks show.
        source.CompletePictures();
        QCOMPARE(source.infoMainImage->picture(), EmptyBodyDiagram());
        // The body diagram box gets a pointing-hand cursor, so it reads as clickable.
        QCOMPARE(source.infoMainImage->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(source.zelvanLogo1Img->picture(), LogoPicture(true));
        QCOMPARE(source.zelvanLogoImg->picture(), LogoPicture(false));
        QCOMPARE(source.lock1Img->picture(), PadlockPicture(true));
        QCOMPARE(source.lockImg->picture(), PadlockPicture(false));
    }

    // A body diagram loaded before the pictures are completed (images/chassis.bmp at start) stays.
    void completingKeepsALoadedBodyDiagram()
    {
        QTemporaryDir dir;
        // A plain blue 20x10 picture, saved as a bmp in a temporary folder, plays the part of a
        // body diagram loaded from disk.
        QImage chassis(20, 10, QImage::Format_RGB32);
        chassis.fill(Qt::blue);
        const QString file = dir.filePath(QStringLiteral("chassis.bmp"));
        QVERIFY(chassis.save(file));
        T_SourceFrm source;
        QVERIFY(source.infoMainImage->loadPicture(file));
        source.CompletePictures();
        // The loaded bmp is converted back to RGB32 before the comparison, since it may come back
        // in another format. Equality shows that CompletePictures did not replace it with
        // EmptyBodyDiagram.
        QCOMPARE(source.infoMainImage->picture().convertToFormat(QImage::Format_RGB32), chassis);
        // Even when the body diagram is kept, completing still sets the logos.
        QCOMPARE(source.zelvanLogoImg->picture(), LogoPicture(false));
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
