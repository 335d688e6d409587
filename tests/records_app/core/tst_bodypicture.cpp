// The body diagram without windows: the pen palette, the stored bitmap form at every depth, zlib, pen
// strokes, snapshots, and loading stored pictures from the real server (sound, broken and missing).
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/schema.h"
#include "tests/support/testinstallation.h"

namespace
{

// Converting to RGB32 first lets indexed and one-bit pictures be compared by their actual colours.
// The result holds each colour once.
QSet<QRgb> coloursOf(const QImage &image)
{
    QSet<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return colours;
}

// The bit depth is a little-endian 16-bit field at byte 28. That is the 14-byte file header plus
// width, height and planes in the info header.
int headerBits(const QByteArray &file)
{
    return qFromLittleEndian<quint16>(file.constData() + 28);
}

// A true-colour picture with colours no palette has.
QImage noisyPicture()
{
    // An odd width of 37 pixels at 3 bytes each gives 111-byte rows. Each row then needs one
    // padding byte to reach 112.
    QImage image(37, 23, QImage::Format_RGB32);
    // A fixed seed makes every run draw the same noise, so the data rows are repeatable.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    return image;
}

// A picture as Qt's own bitmap writer writes it, in the given format.
QByteArray qtBitmapFile(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image);
    return bytes;
}

// A missing or unreadable fixture comes back empty, and the caller checks for that before
// decoding.
QByteArray fixture(const QString &name)
{
    QFile file(testDataPath(QStringLiteral("body-picture/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBodyPicture : public QObject
{
    Q_OBJECT

private slots:
    void paletteHoldsThirteenStandardColours()
    {
        // The order matters because PenColour(i) and PenPalette[i] are looked up by a visit's
        // stored colour number.
        const QList<QRgb> expected = {qRgb(255, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),   qRgb(0, 0, 255),
                                      qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(192, 192, 192), qRgb(128, 0, 0),
                                      qRgb(255, 255, 0), qRgb(128, 0, 128), qRgb(0, 0, 128),     qRgb(0, 255, 0),
                                      qRgb(0, 0, 0)};
        QCOMPARE(QList<QRgb>(PenPalette.cbegin(), PenPalette.cend()), expected);
        const QList<QRgb> sixteen = StandardSixteenColours();
        // Every pen colour is one of the standard sixteen, so a stroke fits a 4-bit picture's
        // table without changing its depth.
        for (int i = 0; i < PenColourCount; ++i) {
            QVERIFY(sixteen.contains(PenPalette[i]));
            QCOMPARE(PenColour(i), PenPalette[i]);
        }
        // Numbers outside 0..12, below or above the range, give white instead of indexing past the
        // palette.
        QCOMPARE(PenColour(-1), qRgb(255, 255, 255));
        QCOMPARE(PenColour(13), qRgb(255, 255, 255));
    }

    void templateIsASixteenColourBitmapOfItsSize()
    {
        const BodyPicture picture = BodyPictureFromImage(EmptyBodyDiagram());
        QCOMPARE(picture.image.size(), QSize(273, 379));
        QCOMPARE(picture.bitsPerPixel, 4);
        QCOMPARE(picture.colourTable, StandardSixteenColours());
        // The table holds sixteen entries, but the blank diagram uses only black and white.
        QCOMPARE(coloursOf(picture.image), (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
        const QByteArray file = BodyPictureToBitmapFile(picture);
        // The size works out as follows. A 4-bit row of 273 pixels is 137 bytes, padded to 140.
        // 379 rows make 53060 bytes. The 14- and 40-byte headers plus 16 four-byte table entries
        // add 118, for 53178.
        QCOMPARE(file.size(), 53178);
        QCOMPARE(headerBits(file), 4);
    }

    // Written, read back and written again: the same bytes, and Qt's own reader sees the same pixels.
    void storedFormRoundTripIsBitExact_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("bits");
        QImage drawn = EmptyBodyDiagram();
        QImage rgb = drawn.convertToFormat(QImage::Format_RGB32);
        DrawPenLine(rgb, QPoint(20, 30), QPoint(200, 300), PenPalette[3]);
        QTest::newRow("4 bits, template") << drawn << 4;
        // The drawn-on copy goes back to indexed form with the standard sixteen colours as its
        // table. Because the red stroke is in that table, the picture can stay at 4 bits.
        QTest::newRow("4 bits, drawn on")
            << rgb.convertToFormat(QImage::Format_Indexed8, StandardSixteenColours()) << 4;
        QTest::newRow("24 bits") << noisyPicture() << 24;
        // Qt's conversion to Indexed8 builds its own palette from the noise, which needs the 8-bit
        // form.
        QTest::newRow("8 bits") << noisyPicture().convertToFormat(QImage::Format_Indexed8) << 8;
        QTest::newRow("1 bit") << drawn.convertToFormat(QImage::Format_Mono) << 1;
    }

    void storedFormRoundTripIsBitExact()
    {
        QFETCH(QImage, image);
        QFETCH(int, bits);
        const BodyPicture picture = BodyPictureFromImage(image);
        const QByteArray file = BodyPictureToBitmapFile(picture);
        QCOMPARE(headerBits(file), bits);
        // Qt's own BMP reader must decode the written file to the same pixels the picture holds.
        QCOMPARE(QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32), picture.image);

        const BodyPicture back = BodyPictureFromBitmapFile(file);
        QCOMPARE(back.bitsPerPixel, bits);
        QCOMPARE(back.image, picture.image);
        // Writing the read-back picture again reproduces the file byte for byte. Depth, table and
        // padding all survive the round trip.
        QCOMPARE(BodyPictureToBitmapFile(back), file);

        // This is the compressed form a picture row stores, and it must give back the same file.
        const BodyPicture stored = StreamToImage(ImageToStream(picture));
        QCOMPARE(BodyPictureToBitmapFile(stored), file);
    }

    void strokePixelsAreExactlyThePenColour_data()
    {
        QTest::addColumn<int>("colourNumber");
        for (int i = 0; i < PenColourCount; ++i)
            QTest::addRow("colour %d", i) << i;
    }

    void strokePixelsAreExactlyThePenColour()
    {
        QFETCH(int, colourNumber);
        const QImage before = EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32);
        // The copy is drawn on while before stays as the reference for which pixels changed.
        QImage image = before;
        const QRgb pen = PenPalette[colourNumber];
        DrawPenLine(image, QPoint(40, 100), QPoint(230, 130), pen);
        DrawPenLine(image, QPoint(230, 130), QPoint(120, 330), pen);

        int changed = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == before.pixel(x, y))
                    continue;
                ++changed;
                // Any changed pixel that is not exactly the pen colour would show a blended or
                // anti-aliased edge.
                QCOMPARE(image.pixel(x, y), pen);
            }
        }
        // The two strokes run about 192 and 228 pixels, roughly 420 in all. At 8 pixels wide that
        // is about 3360 changed pixels, so 2400 is a safe lower bound.
        QVERIFY2(changed > 8 * 300, qPrintable(QString::number(changed)));
        // 8 pixels wide, round at the free end.
        QCOMPARE(image.pixel(30, 100), before.pixel(30, 100));
        QCOMPARE(image.pixel(37, 100), pen);
        QCOMPARE(image.pixel(40, 100 + 3), pen);
        QCOMPARE(image.pixel(40, 100 - 3), pen);
        // Six pixels below the line is outside the 4-pixel half-width, so that pixel is unchanged.
        QCOMPARE(image.pixel(40, 100 + 6), before.pixel(40, 106));

        // Stored at 4 bits and read back, every stroke keeps its colour.
        const BodyPicture back = StreamToImage(ImageToStream(BodyPictureFromImage(EmptyBodyDiagram())));
        BodyPicture drawn = back;
        drawn.image = image;
        const BodyPicture stored = StreamToImage(ImageToStream(drawn));
        QCOMPARE(stored.bitsPerPixel, 4);
        QCOMPARE(stored.image, image);
    }

    void pressWithoutMovementDrawsNothing()
    {
        QImage image = EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32);
        const QImage before = image;
        // Equal start and end points leave the picture untouched, with no dot drawn.
        DrawPenLine(image, QPoint(50, 50), QPoint(50, 50), PenPalette[0]);
        QCOMPARE(image, before);
    }

    // A colour missing from a full colour table: the picture goes to 24 bits rather than change a colour.
    void colourOutsideAFullTableKeepsItsColour()
    {
        QImage indexed(20, 10, QImage::Format_Indexed8);
        QList<QRgb> greys;
        // Sixteen greys fill a 4-bit table, leaving no free entry for a new colour.
        for (int i = 0; i < 16; ++i)
            greys << qRgb(i * 16, i * 16, i * 16);
        indexed.setColorTable(greys);
        // Every pixel takes table entry 3, one grey.
        indexed.fill(3);
        BodyPicture picture = BodyPictureFromImage(indexed);
        QCOMPARE(picture.bitsPerPixel, 4);
        DrawPenLine(picture.image, QPoint(2, 5), QPoint(18, 5), PenPalette[0]);
        const QByteArray file = BodyPictureToBitmapFile(picture);
        // The red stroke has no table entry and no room to get one, so the writer steps up to 24
        // bits.
        QCOMPARE(headerBits(file), 24);
        QCOMPARE(BodyPictureFromBitmapFile(file).image, picture.image);

        // With room left in the table the colour joins it and the depth stays.
        indexed.setColorTable(greys.mid(0, 4));
        BodyPicture roomy = BodyPictureFromImage(indexed);
        DrawPenLine(roomy.image, QPoint(2, 5), QPoint(18, 5), PenPalette[0]);
        const QByteArray roomyFile = BodyPictureToBitmapFile(roomy);
        QCOMPARE(headerBits(roomyFile), 4);
        QCOMPARE(BodyPictureFromBitmapFile(roomyFile).image, roomy.image);
    }

    // Pictures written by Qt's own writer (a chassis.bmp made with any editor): read at their depths.
    void loaderReadsOtherWritersDepths_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("bits");
        const QImage diagram = EmptyBodyDiagram();
        QTest::newRow("1 bit") << diagram.convertToFormat(QImage::Format_Mono) << 1;
        QTest::newRow("8 bits") << noisyPicture().convertToFormat(QImage::Format_Indexed8) << 8;
        QTest::newRow("24 bits") << noisyPicture() << 24;
        // An image with an alpha channel, written by Qt's writer, is expected to read back as 24
        // bits.
        QTest::newRow("32 bits with alpha") << noisyPicture().convertToFormat(QImage::Format_ARGB32) << 24;
    }

    void loaderReadsOtherWritersDepths()
    {
        QFETCH(QImage, image);
        QFETCH(int, bits);
        const BodyPicture picture = BodyPictureFromBitmapFile(qtBitmapFile(image));
        QCOMPARE(picture.bitsPerPixel, bits);
        // The loader always hands back RGB32 pixels, whatever depth the file had.
        QCOMPARE(picture.image, image.convertToFormat(QImage::Format_RGB32));
    }

    // A 4-bit bitmap made by another program (tests/data/body-picture/make-fixture.py), zlib'd as a
    // picture row holds it: read, drawn on and stored again at 4 bits.
    void foreignFourBitPictureIsLoadedAndDrawnOn()
    {
        const QByteArray stream = fixture(QStringLiteral("foreign-4bit.bmp.z"));
        // An empty stream here means the fixture file could not be read. Decoding is not
        // attempted.
        QVERIFY(!stream.isEmpty());
        BodyPicture picture = StreamToImage(stream);
        QCOMPARE(picture.bitsPerPixel, 4);
        QCOMPARE(picture.image.size(), QSize(61, 40));
        QCOMPARE(picture.image.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(picture.image.pixel(60, 39), qRgb(0, 0, 0));
        QCOMPARE(picture.image.pixel(5, 5), qRgb(0, 0, 255));
        QCOMPARE(picture.image.pixel(45, 15), qRgb(0, 255, 255));
        QCOMPARE(picture.image.pixel(30, 5), qRgb(255, 255, 255));

        DrawPenLine(picture.image, QPoint(10, 30), QPoint(50, 30), PenPalette[0]);
        // The stroke's midpoint takes the pen's red exactly, and the stored copy keeps 4 bits
        // below.
        QCOMPARE(picture.image.pixel(30, 30), qRgb(255, 0, 0));
        const BodyPicture stored = StreamToImage(ImageToStream(picture));
        QCOMPARE(stored.bitsPerPixel, 4);
        QCOMPARE(stored.image, picture.image);
    }

    void compressionIsOneZlibStream()
    {
        const QByteArray file = BodyPictureToBitmapFile(BodyPictureFromImage(EmptyBodyDiagram()));
        const QByteArray stream = CompressStream(file);
        QCOMPARE(quint8(stream[0]), quint8(0x78)); // RFC 1950, deflate with a 32 KiB window
        QCOMPARE(quint8(stream[1]), quint8(0x9c)); // the default level
        // The blank diagram is mostly white, so it compresses to less than a quarter of its 53178
        // bytes.
        QVERIFY(stream.size() < file.size() / 4);
        QCOMPARE(DecompressStream(stream), file);
        // Empty input inflates to empty output rather than raising an error.
        QCOMPARE(DecompressStream(QByteArray()), QByteArray());
        QCOMPARE(DecompressStream(CompressStream(QByteArray())), QByteArray());
    }

    void brokenStoredPicturesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        // The damaged variants are built from one known-good stored stream.
        const QByteArray good = ImageToStream(BodyPictureFromImage(EmptyBodyDiagram()));
        QTest::newRow("no bytes") << QByteArray();
        QTest::newRow("not zlib") << QByteArray("this is no picture");
        QTest::newRow("cut short") << good.left(good.size() / 2);
        QByteArray flipped = good;
        // XOR with 0x55 flips four bits of the middle byte, which inflation or its checksum has to
        // reject.
        flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
        QTest::newRow("damaged") << flipped;
        // The data is valid zlib, but what it inflates to is not a bitmap.
        QTest::newRow("zlib, but no bitmap") << CompressStream("GIF89a......");
        QTest::newRow("bitmap header only")
            << CompressStream(BodyPictureToBitmapFile(BodyPictureFromImage(EmptyBodyDiagram())).left(60));
    }

    void brokenStoredPicturesAreRefused()
    {
        QFETCH(QByteArray, stream);
        // Every broken stream raises AppError rather than returning a half-read picture.
        QVERIFY_THROWS_EXCEPTION(AppError, StreamToImage(stream));
    }

    // One size limit for the writer and the reader: the largest bitmap file that fits is written and read
    // back whole, a picture one row larger is refused before anything is written (with a Persian
    // message for the window), and a stored stream that inflates past the limit is refused on reading.
    void writerAndReaderShareOneSizeLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fits");
        // A 24-bit row of 3 pixels is 9 bytes, padded to 12. One more row adds 12 bytes to the
        // file, which carries it past the limit.
        QTest::newRow("3 x 5592400 at 24 bits, the largest that fits") << QSize(3, 5592400) << true;
        QTest::newRow("3 x 5592401 at 24 bits, one row more") << QSize(3, 5592401) << false;
        // Each row of 4800 pixels is 14400 bytes, so 4800 rows come to about 69 million bytes,
        // more than the 3 x 5592401 picture that is already refused.
        QTest::newRow("4800 x 4800 workshop picture at 24 bits") << QSize(4800, 4800) << false;
    }

    void writerAndReaderShareOneSizeLimit()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        // A red pixel on the last row lets the read-back show that the final row arrived whole.
        image.setPixel(1, size.height() - 1, PenPalette[0]);
        const BodyPicture picture = BodyPictureFromImage(image);
        // Releasing the test's own handle on the large image leaves only the picture's copy in
        // memory.
        image = QImage();
        QCOMPARE(BitmapFileSize(picture) <= LargestBitmapFile, fits);
        // PictureStorageProblem must report no problem exactly when BitmapFileSize is within
        // LargestBitmapFile.
        QCOMPARE(PictureStorageProblem(picture).isEmpty(), fits);
        if (!fits) {
            QVERIFY(PictureStorageProblem(picture).contains(
                QStringLiteral("بزرگ‌تر از اندازهٔ مجاز")));
            // The writer refuses the oversized picture by throwing instead of producing a stream.
            QVERIFY_THROWS_EXCEPTION(PictureTooLargeError, ImageToStream(picture));
            return;
        }
        const QByteArray stream = ImageToStream(picture);
        const BodyPicture back = StreamToImage(stream);
        QCOMPARE(back.image.size(), size);
        QCOMPARE(back.image.pixel(1, size.height() - 1), PenPalette[0]);
        // The inflated stream's length equals BitmapFileSize, so the size check predicts exactly
        // what the writer produces.
        QCOMPARE(DecompressStream(stream).size(), BitmapFileSize(picture));
    }

    void readerRefusesAStreamPastTheLimit()
    {
        QCOMPARE(BitmapFileSize(BodyPictureFromImage(EmptyBodyDiagram())), 53178);
        // The limit is checked on the inflated size itself, with no bitmap parsing: exactly
        // LargestBitmapFile bytes pass, and one more throws.
        QCOMPARE(DecompressStream(CompressStream(QByteArray(LargestBitmapFile, 'B'))).size(), LargestBitmapFile);
        QVERIFY_THROWS_EXCEPTION(PictureTooLargeError,
                                 DecompressStream(CompressStream(QByteArray(LargestBitmapFile + 1, 'B'))));
    }

    void snapshotsAreCaptionedAndKeptApart()
    {
        SnapshotList list;
        QImage image = EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32);
        // A snapshot added with StartSnapshotName gets a fixed caption. Later snapshots are
        // numbered from 1.
        QCOMPARE(list.Add(image, StartSnapshotName), QStringLiteral("تصویر #ابتدا"));
        DrawPenLine(image, QPoint(10, 10), QPoint(100, 100), PenPalette[0]);
        QCOMPARE(list.Add(image), QStringLiteral("تصویر #1"));
        QCOMPARE(list.Add(image), QStringLiteral("تصویر #2"));
        QCOMPARE(list.Count(), 3);
        // The first snapshot was taken before the stroke, so it differs from the drawn image.
        QVERIFY(list.Image(0) != image);
        QCOMPARE(list.Image(1), image);
        image.fill(Qt::black);
        // Blackening the image after Add leaves the list's snapshot as it was, so the list keeps
        // its own copy.
        QVERIFY(list.Image(2) != image);
        list.Clear();
        QCOMPARE(list.Count(), 0);
        // After Clear the numbering restarts, and with no start snapshot the first caption is
        // numbered 0.
        QCOMPARE(list.Add(image), QStringLiteral("تصویر #0"));
    }

    // Strokes drawn since a start carried over to a newer picture: the newer picture's own marks stay
    // where this drawing did not touch.
    void strokesAreCarriedOverToANewerPicture()
    {
        const QImage start = EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32);
        QImage mine = start;
        DrawPenLine(mine, QPoint(20, 50), QPoint(200, 50), PenPalette[1]);
        QImage newer = start;
        DrawPenLine(newer, QPoint(20, 150), QPoint(200, 150), PenPalette[0]);
        DrawPenLine(newer, QPoint(100, 20), QPoint(100, 300), PenPalette[0]);

        // Pixels that differ between start and mine are laid over newer. Every other pixel comes
        // from newer.
        const QImage both = RebaseStrokes(start, mine, newer);
        QCOMPARE(both.pixel(50, 50), PenPalette[1]);
        QCOMPARE(both.pixel(50, 150), PenPalette[0]);
        QCOMPARE(both.pixel(100, 50), PenPalette[1]); // where both drew, this drawing is on top
        QCOMPARE(both.pixel(100, 250), PenPalette[0]);
        // When nothing was drawn since start, the newer picture comes back unchanged.
        QCOMPARE(RebaseStrokes(start, start, newer), newer);
        // A newer picture of another size cannot take the strokes, so the own drawing is kept as
        // it is.
        QCOMPARE(RebaseStrokes(start, mine, newer.copy(0, 0, 10, 10)), mine);

        SnapshotList list;
        list.Add(start, StartSnapshotName);
        list.Add(mine);
        // The start snapshot becomes the newer picture and each later snapshot is rebased onto it.
        // Captions stay.
        list.RebaseOnto(newer);
        QCOMPARE(list.Image(0), newer);
        QCOMPARE(list.Image(1), both);
        QCOMPARE(list.Caption(1), QStringLiteral("تصویر #1"));
    }

    void storedPicturesLoadFromTheServer()
    {
        // This test needs a reachable test server. The macro supplies the server's connection
        // details as server.
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("tst_bodypicture"));
        QVERIFY2(installation.loadError.isEmpty(), qPrintable(installation.loadError));
        TMainDatMudle module;
        module.SetConnection(server.host, server.port, server.user, server.password, installation.database);
        // Connecting the module opens the connection that RunSql and SharedQuery use below.
        module.Connect();

        BodyPicture drawn = BodyPictureFromImage(EmptyBodyDiagram());
        DrawPenLine(drawn.image, QPoint(30, 30), QPoint(90, 60), PenPalette[1]);
        auto store = [](const QByteArray &stream) {
            // Opening one row of the table gives the shared query the table's fields before a row
            // is appended to it.
            RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(InfoImageTable) + QStringLiteral(" LIMIT 1"), true);
            SharedQuery().Append(InfoImageTable, QStringLiteral("info-image_id"));
            SharedQuery().SetFieldBytes(QStringLiteral("info-image_picture"), stream);
            SharedQuery().Post();
            // Reading LAST_INSERT_ID right after Post on the same connection gives the id of the
            // row just written.
            RunSql(QStringLiteral("SELECT LAST_INSERT_ID()"), true);
            return SharedQuery().FieldInteger(QStringLiteral("LAST_INSERT_ID()"));
        };
        const qint64 sound = store(ImageToStream(drawn));
        // The stream starts with a zlib header but continues with bytes that do not inflate.
        const qint64 broken = store(QByteArray("\x78\x9c broken"));

        BodyPicture picture;
        QCOMPARE(LoadInfoImage(picture, sound), PictureLoad::Loaded);
        QCOMPARE(picture.image, drawn.image);
        QCOMPARE(picture.bitsPerPixel, 4);

        const BodyPicture before = picture;
        QCOMPARE(LoadInfoImage(picture, broken), PictureLoad::Unreadable);
        // A failed load leaves the caller's picture exactly as it was.
        QCOMPARE(picture.image, before.image);
        QCOMPARE(LoadInfoImage(picture, broken + 100), PictureLoad::NoRow);
        QCOMPARE(picture.image, before.image);
    }
};

QTEST_MAIN(TestBodyPicture)
#include "tst_bodypicture.moc"
