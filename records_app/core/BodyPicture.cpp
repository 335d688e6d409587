/*
 * Stores a record's body diagram as a Windows bitmap compressed with zlib and reads it back,
 * keeping the colour depth the picture came in with. A BodyPicture holds an RGB32 image with its
 * depth and colour table. fileLayoutOf decides the depth and table a save uses, and the row
 * writers pack the pixels bottom-up. Reading goes through Qt's BMP reader, then takes the depth
 * from the file's header. Drawing adds solid, unsmoothed pen lines, and SnapshotList keeps copies
 * of drawings whose strokes can be moved onto a new base picture.
 */
#include "records_app/core/BodyPicture.h"

#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QSvgRenderer>
#include <QtEndian>

#include <zlib.h>

#include "foundation/core/errors.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/schema.h"

// Indexed by a pen's colour number; PenColour gives white for numbers outside it.
const std::array<QRgb, PenColourCount> PenPalette = {
    qRgb(255, 0, 0),     // red
    qRgb(0, 128, 0),     // green
    qRgb(128, 128, 0),   // olive
    qRgb(0, 0, 255),     // blue
    qRgb(0, 255, 255),   // aqua
    qRgb(255, 0, 255),   // fuchsia
    qRgb(192, 192, 192), // silver
    qRgb(128, 0, 0),     // maroon
    qRgb(255, 255, 0),   // yellow
    qRgb(128, 0, 128),   // purple
    qRgb(0, 0, 128),     // navy
    qRgb(0, 255, 0),     // lime
    qRgb(0, 0, 0),       // black
};

// The drawing's source is compiled into the records core, whose resource initialiser the linker would leave
// out unless something refers to it.
static void registerBodyPictureResources()
{
    // A function-local static, so the resource is registered on the first call only, even with
    // calls from several threads.
    static const bool registered = [] {
        Q_INIT_RESOURCE(bodypicture);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace
{
constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;

void putUInt16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

void putUInt32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

int rowBytes(int width, int bitsPerPixel)
{
    // Bitmap rows are padded to whole 4-byte words. Width 10 at 4 bits is 40 bits, (40+31)/32 = 2
    // words or 8 bytes; at 24 bits, 240 bits give 8 words, 32 bytes for 30 bytes of pixels.
    return int(((qint64(width) * bitsPerPixel + 31) / 32) * 4);
}

// The colour table a picture is written with: its own, with the colours it lacks added while there is
// room. Empty when the pixels need more colours than the depth holds.
QList<QRgb> tableForPixels(const BodyPicture &picture)
{
    QList<QRgb> table = picture.colourTable;
    // Depth 4 gives 16 entries; a longer stored table is cut to this size.
    const int room = 1 << picture.bitsPerPixel;
    if (table.size() > room)
        table.resize(room);
    QSet<QRgb> known(table.cbegin(), table.cend());
    for (int y = 0; y < picture.image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.image.constScanLine(y));
        for (int x = 0; x < picture.image.width(); ++x) {
            // The alpha byte is forced opaque so pixels compare equal to the table's entries,
            // which BodyPictureFromImage makes opaque the same way.
            const QRgb colour = line[x] | 0xff000000u;
            if (known.contains(colour))
                continue;
            // One colour too many for the depth gives an empty table, which fileLayoutOf turns
            // into a 24-bit save.
            if (table.size() >= room)
                return {};
            table.append(colour);
            known.insert(colour);
        }
    }
    // The table is written whole, so a reader sees the same number of entries it is read back with.
    while (table.size() < room)
        table.append(qRgb(0, 0, 0));
    return table;
}

void writeIndexedRows(QByteArray &bytes, int offset, const QImage &image, int bitsPerPixel, const QList<QRgb> &table)
{
    QHash<QRgb, int> indexOf;
    for (int i = int(table.size()) - 1; i >= 0; --i)
        indexOf.insert(table[i], i); // the first entry of a colour wins
    const int stride = rowBytes(image.width(), bitsPerPixel);
    const int perByte = 8 / bitsPerPixel;
    for (int y = 0; y < image.height(); ++y) {
        // Image row y goes to file row height−1−y, since the file's rows run bottom-up.
        auto *row = reinterpret_cast<uchar *>(bytes.data() + offset + (image.height() - 1 - y) * stride);
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // tableForPixels put every pixel's colour into the table, so the lookup finds each
            // one.
            const int index = indexOf.value(line[x] | 0xff000000u);
            // Pixels fill each byte from its high bits: at 4 bits x=0 shifts by 4 and x=1 by 0; at
            // 1 bit x=0 shifts by 7. The array starts zeroed, so OR-ing places each index.
            const int shift = 8 - bitsPerPixel * (x % perByte + 1);
            row[x / perByte] |= uchar(index << shift);
        }
    }
}

void writeTrueColourRows(QByteArray &bytes, int offset, const QImage &image)
{
    const int stride = rowBytes(image.width(), 24);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<uchar *>(bytes.data() + offset + (image.height() - 1 - y) * stride);
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Each pixel is stored as blue, green, red; the padding at the row's end stays zero.
            row[3 * x] = uchar(qBlue(line[x]));
            row[3 * x + 1] = uchar(qGreen(line[x]));
            row[3 * x + 2] = uchar(qRed(line[x]));
        }
    }
}

// The colour depth written in a bitmap file's header (OS/2 headers included), or 0.
int headerBitsPerPixel(const QByteArray &file)
{
    if (file.size() < fileHeaderSize + 16)
        return 0;
    const quint32 headerSize = qFromLittleEndian<quint32>(file.constData() + fileHeaderSize);
    // A 12-byte OS/2 header holds 16-bit width and height, which puts the depth at byte 10 of the
    // header. The 40-byte and later headers have it at byte 14. The size check above covers both
    // reads.
    const int at = headerSize == 12 ? fileHeaderSize + 10 : fileHeaderSize + 14;
    return qFromLittleEndian<quint16>(file.constData() + at);
}

// What a picture is written as: its depth, its colour table and where its pixels lie in the file.
struct FileLayout {
    int bitsPerPixel = 24;
    QList<QRgb> table;
    qint64 pixelOffset = 0;
    qint64 pixelBytes = 0;
};

FileLayout fileLayoutOf(const BodyPicture &picture)
{
    FileLayout layout;
    layout.bitsPerPixel = picture.bitsPerPixel;
    // Only 1, 4 and 8 bits are written indexed; any other depth, or a table that overflowed, is
    // written at 24 bits with no table.
    if (layout.bitsPerPixel == 1 || layout.bitsPerPixel == 4 || layout.bitsPerPixel == 8)
        layout.table = tableForPixels(picture);
    if (layout.table.isEmpty())
        layout.bitsPerPixel = 24;
    // Pixels follow the 14- and 40-byte headers and 4 bytes per table entry: at 4 bits, 54 + 16·4
    // = 118.
    layout.pixelOffset = fileHeaderSize + infoHeaderSize + qint64(layout.table.size()) * 4;
    layout.pixelBytes = qint64(rowBytes(picture.image.width(), layout.bitsPerPixel)) * picture.image.height();
    return layout;
}

void renderSideNames(QPainter &painter, int w, int h)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(9);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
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
}

} // namespace

QRgb PenColour(int colourNumber)
{
    if (colourNumber < 0 || colourNumber >= PenColourCount)
        return qRgb(255, 255, 255);
    return PenPalette[colourNumber];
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
    QImage picture(BodyDiagramSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    registerBodyPictureResources();
    // Registered just before the renderer opens the resource path, which it could not find
    // otherwise.
    QSvgRenderer(QStringLiteral(":/body/car-body.svg")).render(&painter, QRectF(picture.rect()));
    renderSideNames(painter, picture.width(), picture.height());
    painter.end();

    // Every pixel ends up black or white: the SVG renderer smooths its lines whatever the painter's
    // hints, and grey edges would read as the silver pen.
    const QImage blackAndWhite = picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither);
    // Converting the two-colour image to Indexed8 with the sixteen standard colours leaves a
    // 16-entry table, so BodyPictureFromImage gives the empty diagram a depth of 4 bits.
    return blackAndWhite.convertToFormat(QImage::Format_Indexed8, StandardSixteenColours(),
                                         Qt::ThresholdDither | Qt::AvoidDither);
}

BodyPicture BodyPictureFromImage(const QImage &image)
{
    BodyPicture picture;
    picture.image = image.convertToFormat(QImage::Format_RGB32);
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        picture.bitsPerPixel = 1;
        picture.colourTable = image.colorTable();
        break;
    case QImage::Format_Indexed8:
        // Qt's BMP reader gives 4- and 8-bit files alike as Indexed8, so the depth is guessed from
        // the colour count here and corrected from the header in BodyPictureFromBitmapFile.
        picture.bitsPerPixel = image.colorCount() <= 16 ? 4 : 8;
        picture.colourTable = image.colorTable();
        break;
    default:
        // Every other format, RGB32 included, is kept as true colour.
        picture.bitsPerPixel = 24;
        break;
    }
    for (QRgb &colour : picture.colourTable)
        colour |= 0xff000000u;
    return picture;
}

qint64 BitmapFileSize(const BodyPicture &picture)
{
    const FileLayout layout = fileLayoutOf(picture);
    return layout.pixelOffset + layout.pixelBytes;
}

QString PictureStorageProblem(const BodyPicture &picture)
{
    if (BitmapFileSize(picture) <= LargestBitmapFile)
        return QString();
    // Sizes are rounded up to whole megabytes: 3,200,000 bytes shows as 4.
    constexpr qint64 megabyte = 1024 * 1024;
    return QStringLiteral("تصویر بزرگ‌تر از اندازهٔ مجاز است و ذخیره نمی‌شود (پرونده‌ای به حجم "
                          "%1 "
                          "مگابایت؛ "
                          "حداکثر %2 مگابایت). اطلاعات و تصویر در فرم باقی مانده است.")
        .arg(ToPersianDigits(QString::number((BitmapFileSize(picture) + megabyte - 1) / megabyte)),
             ToPersianDigits(QString::number(LargestBitmapFile / megabyte)));
}

QByteArray BodyPictureToBitmapFile(const BodyPicture &picture)
{
    const FileLayout layout = fileLayoutOf(picture);
    // Checked before the buffer is allocated, so an oversized picture throws without building the
    // file.
    if (layout.pixelOffset + layout.pixelBytes > LargestBitmapFile)
        throw PictureTooLargeError(QStringLiteral("The bitmap file would take %1 bytes, more than %2")
                                       .arg(layout.pixelOffset + layout.pixelBytes)
                                       .arg(LargestBitmapFile));
    const QImage image = picture.image.convertToFormat(QImage::Format_RGB32);
    const int bitsPerPixel = layout.bitsPerPixel;
    const QList<QRgb> &table = layout.table;
    const int pixelOffset = int(layout.pixelOffset);
    const int pixelBytes = int(layout.pixelBytes);
    QByteArray bytes(pixelOffset + pixelBytes, '\0');

    bytes[0] = 'B';
    bytes[1] = 'M';
    // File size at offset 2 and pixel offset at 10 complete the 14-byte file header; the 40-byte
    // info header starts at 14.
    putUInt32(bytes, 2, quint32(bytes.size()));
    putUInt32(bytes, 10, quint32(pixelOffset));

    putUInt32(bytes, 14, infoHeaderSize);
    putUInt32(bytes, 18, quint32(image.width()));
    putUInt32(bytes, 22, quint32(image.height())); // positive: the rows run bottom-up
    putUInt16(bytes, 26, 1);                       // planes
    putUInt16(bytes, 28, quint16(bitsPerPixel));
    putUInt32(bytes, 30, 0); // uncompressed
    putUInt32(bytes, 34, quint32(pixelBytes));
    putUInt32(bytes, 38, 0); // no resolution given
    putUInt32(bytes, 42, 0);
    // The table's entry count is written as the colours used; it is 0 for a 24-bit file.
    putUInt32(bytes, 46, quint32(table.size()));
    putUInt32(bytes, 50, 0);

    for (int i = 0; i < table.size(); ++i) {
        const int at = fileHeaderSize + infoHeaderSize + 4 * i;
        // Entries are blue, green, red and a fourth byte left zero.
        bytes[at] = char(qBlue(table[i]));
        bytes[at + 1] = char(qGreen(table[i]));
        bytes[at + 2] = char(qRed(table[i]));
    }

    if (table.isEmpty())
        writeTrueColourRows(bytes, pixelOffset, image);
    else
        writeIndexedRows(bytes, pixelOffset, image, bitsPerPixel, table);
    return bytes;
}

BodyPicture BodyPictureFromBitmapFile(const QByteArray &file)
{
    if (!file.startsWith("BM"))
        throw AppError(QStringLiteral("The picture is no Windows bitmap"));
    // QBuffer takes a non-const array, hence the copy.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(QStringLiteral("The bitmap cannot be read: ") + reader.errorString());

    BodyPicture picture = BodyPictureFromImage(image);
    // The header's depth replaces the guess from the colour count, so an 8-bit file with 12
    // colours is not saved back at 4 bits; other depths keep what BodyPictureFromImage chose.
    const int bits = headerBitsPerPixel(file);
    if (bits == 4 || bits == 8)
        picture.bitsPerPixel = bits;
    return picture;
}

QByteArray CompressStream(const QByteArray &source)
{
    // compressBound is the largest output compress2 can make, so one call fits; the array is cut
    // to the real size afterwards.
    uLongf size = compressBound(uLong(source.size()));
    QByteArray target(qsizetype(size), '\0');
    const int result =
        compress2(reinterpret_cast<Bytef *>(target.data()), &size, reinterpret_cast<const Bytef *>(source.constData()),
                  uLong(source.size()), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK)
        throw AppError(QStringLiteral("The picture cannot be compressed (zlib %1)").arg(result));
    target.resize(qsizetype(size));
    return target;
}

QByteArray DecompressStream(const QByteArray &source)
{
    // An empty stream gives an empty array, which BodyPictureFromBitmapFile refuses as no bitmap,
    // so StreamToImage throws AppError for it.
    if (source.isEmpty())
        return {};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw AppError(QStringLiteral("The picture cannot be inflated"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(source.constData()));
    stream.avail_in = uInt(source.size());

    QByteArray target;
    int result = Z_OK;
    char chunk[65536];
    // Inflates 64 KiB at a time and checks the size after each piece, so a stream that expands
    // past LargestBitmapFile stops within one piece of the limit.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        target.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (target.size() > LargestBitmapFile) {
            inflateEnd(&stream);
            throw PictureTooLargeError(
                QStringLiteral("The picture inflates to more than %1 bytes").arg(LargestBitmapFile));
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the input ended before the stream did
    }
    inflateEnd(&stream);
    // Any ending other than the stream's own, a truncated input included, throws after inflateEnd
    // has freed zlib's state.
    if (result != Z_STREAM_END)
        throw AppError(QStringLiteral("The picture cannot be inflated (zlib %1)").arg(result));
    return target;
}

QByteArray ImageToStream(const BodyPicture &picture)
{
    return CompressStream(BodyPictureToBitmapFile(picture));
}

BodyPicture StreamToImage(const QByteArray &stream)
{
    return BodyPictureFromBitmapFile(DecompressStream(stream));
}

void DrawPenLine(QImage &image, QPoint from, QPoint to, QRgb colour)
{
    if (from == to)
        return;
    QPainter painter(&image);
    // Without smoothing, the 8-pixel line adds only `colour` and no blended edge colours, so an
    // indexed depth is more likely to still hold the picture.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(colour), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from, to);
}

QImage RebaseStrokes(const QImage &start, const QImage &drawn, const QImage &base, std::optional<QRgb> recolour)
{
    // Pictures of different sizes cannot be compared pixel by pixel, so the drawing is returned
    // unchanged.
    if (start.size() != drawn.size() || base.size() != drawn.size())
        return drawn;
    const QImage from = start.convertToFormat(QImage::Format_RGB32);
    const QImage strokes = drawn.convertToFormat(QImage::Format_RGB32);
    QImage result = base.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        const auto *before = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        const auto *after = reinterpret_cast<const QRgb *>(strokes.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // A pixel counts as a stroke where the drawing differs from the start, and it is
            // copied onto `base`, in `recolour` when given. A pixel white in start and red in
            // drawn becomes red (or `recolour`), while untouched pixels show `base`.
            if (after[x] != before[x])
                line[x] = recolour ? *recolour : after[x];
        }
    }
    return result;
}

void SnapshotList::RebaseOnto(const QImage &base, std::optional<QRgb> recolour)
{
    if (m_items.isEmpty())
        return;
    // A copy is taken before the loop because the loop replaces the first item's image. Each item
    // is compared with the first, which has no strokes of its own and so becomes `base`.
    const QImage start = m_items.first().image;
    for (Item &item : m_items)
        item.image = RebaseStrokes(start, item.image, base, recolour);
}

QString SnapshotList::Add(const QImage &image, const QString &name)
{
    // Without a name the number is the count before appending, so the first snapshot is #0.
    const QString caption = QStringLiteral("تصویر #") + (name.isEmpty() ? QString::number(m_items.size()) : name);
    // copy() detaches, so later drawing on the caller's image leaves the snapshot as it was.
    m_items.append({caption, image.copy()});
    return caption;
}

namespace
{
QString InfoImageStatement(qint64 imageID)
{
    // The id is written with QString::number, so only a number enters the statement.
    return QStringLiteral("SELECT * FROM ") + QuoteName(InfoImageTable) + QStringLiteral(" WHERE `info-image_id`=") +
           QString::number(imageID) + QStringLiteral(" LIMIT 1");
}

PictureLoad DecodeInfoImage(BodyPicture &picture, const QByteArray &stream)
{
    // `picture` is assigned only when decoding succeeds, so after a failure the caller's picture
    // is as it was. The handlers are tried in order, so a PictureTooLargeError gives TooLarge.
    try {
        picture = StreamToImage(stream);
    } catch (const PictureTooLargeError &) {
        return PictureLoad::TooLarge;
    } catch (const AppError &) {
        return PictureLoad::Unreadable;
    }
    return PictureLoad::Loaded;
}
} // namespace

PictureLoad LoadInfoImage(BodyPicture &picture, qint64 imageID)
{
    // Uses the shared query; ReadInfoImage does the same read on a named connection with the same
    // results.
    RunSql(InfoImageStatement(imageID), true);
    if (SharedQuery().IsEmpty())
        return PictureLoad::NoRow;
    return DecodeInfoImage(picture, SharedQuery().FieldBytes(QStringLiteral("info-image_picture")));
}

PictureLoad ReadInfoImage(const QString &connectionName, BodyPicture &picture, qint64 imageID)
{
    const DbQuery::Rows read = DbQuery::Fetch(connectionName, InfoImageStatement(imageID));
    if (read.rows.isEmpty())
        return PictureLoad::NoRow;
    // The picture's column is found by name through the result's index.
    return DecodeInfoImage(
        picture, read.rows.first().value(read.index.value(QStringLiteral("info-image_picture"))).toByteArray());
}
