#pragma once

#include <array>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include "foundation/core/errors.h"

// The body diagram of a car: the picture on which every colour visit of one chassis number draws its
// marks in a pen colour of its own. Everything here works without widgets.

// The 13 pen colours; a visit's colour number is an index into this table. All of them are colours of
// the standard 16-colour table, so strokes keep their exact colour on a 16-colour picture.
constexpr int PenColourCount = 13;
extern const std::array<QRgb, PenColourCount> PenPalette;

// The pen colour of a colour number; white for -1 and every other number outside 0 … 12.
QRgb PenColour(int colourNumber);

// The 16 colours of the standard Windows palette, in their usual order (black, maroon, green, olive,
// navy, purple, teal, silver, grey, red, lime, yellow, blue, fuchsia, aqua, white).
QList<QRgb> StandardSixteenColours();

// The size of the empty body diagram.
inline constexpr QSize BodyDiagramSize(273, 379);

// The empty body diagram: an exploded top view of a car body, BodyDiagramSize, black lines on white
// with the four side names (front at the top, rear at the bottom, right and left along their edges), as
// an indexed picture with the 16-colour table above. Drawn from the SVG source compiled into the program.
QImage EmptyBodyDiagram();

// The largest bitmap file a stored picture may hold, for the writer and the reader alike: a picture
// whose bitmap file would be larger is refused before it is written, and a stored one that inflates to
// more is refused when it is read.
constexpr qsizetype LargestBitmapFile = 64 * 1024 * 1024;

// A picture as the colour windows hold it: the pixels to show and draw on, and the form it is stored
// in (its colour depth and, for 1, 4 and 8 bits, its colour table).
struct BodyPicture {
    QImage image; // Format_RGB32
    int bitsPerPixel = 24;
    QList<QRgb> colourTable;

    bool isNull() const { return image.isNull(); }
};

// The picture of a QImage: 1-bit pictures keep 1 bit, indexed ones 4 bits (up to 16 colours) or 8,
// every other kind 24 bits.
BodyPicture BodyPictureFromImage(const QImage &image);

// The size in bytes of the bitmap file BodyPictureToBitmapFile writes for `picture`.
qint64 BitmapFileSize(const BodyPicture &picture);

// Why `picture` cannot be stored (its bitmap file is larger than LargestBitmapFile), as a message for the
// user; empty when it can.
QString PictureStorageProblem(const BodyPicture &picture);

// The picture written as a complete Windows bitmap file: file header, information header (40 bytes,
// uncompressed), colour table and bottom-up rows, each padded to 4 bytes, at the picture's own depth.
// A colour that the picture's colour table lacks is added to it while there is room; when there is
// none, the picture is written at 24 bits, so no colour ever changes. Throws PictureTooLargeError when the
// file would be larger than LargestBitmapFile.
QByteArray BodyPictureToBitmapFile(const BodyPicture &picture);

// A Windows bitmap file of any depth and compression that Qt reads (1, 4, 8, 16, 24, 32 bits;
// RLE, OS/2 headers). 16- and 32-bit pictures are kept at 24 bits. Throws AppError when the bytes are
// no readable bitmap.
BodyPicture BodyPictureFromBitmapFile(const QByteArray &file);

// zlib (RFC 1950) deflate of the whole source at the default level.
QByteArray CompressStream(const QByteArray &source);
// zlib inflate of the whole source; no bytes give no bytes. Throws AppError when the source is no
// complete zlib stream, PictureTooLargeError when it inflates to more than LargestBitmapFile.
QByteArray DecompressStream(const QByteArray &source);

// A picture larger than LargestBitmapFile, to be written or read.
class PictureTooLargeError : public AppError
{
public:
    using AppError::AppError;
};

// The stored picture form: the bitmap file compressed as one zlib stream.
QByteArray ImageToStream(const BodyPicture &picture);
// Reads the stored picture form; throws AppError when it cannot be inflated or decoded.
BodyPicture StreamToImage(const QByteArray &stream);

// Draws one straight piece of a stroke: a solid pen 8 pixels wide with round ends and joins, without
// antialiasing, so every pixel it touches becomes exactly `colour`. Nothing is drawn when the two
// points are the same.
void DrawPenLine(QImage &image, QPoint from, QPoint to, QRgb colour);

// The strokes of `drawn` (its pixels that differ from `start`) laid over `base`: a picture drawn on
// since `start` carried over to a newer stored picture. With `recolour`, the strokes take that colour
// (the visit's pen colour changed meanwhile). `drawn` itself when the sizes differ.
QImage RebaseStrokes(const QImage &start, const QImage &drawn, const QImage &base,
                     std::optional<QRgb> recolour = std::nullopt);

// The steps a visit can go back to: each a caption and a full copy of the picture.
class SnapshotList
{
public:
    // Appends a copy of `image`, captioned "تصویر #" followed by `name`, or by the number of snapshots
    // before it when `name` is empty. Returns the caption.
    QString Add(const QImage &image, const QString &name = QString());
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    QString Caption(int index) const { return m_items.value(index).caption; }
    QImage Image(int index) const { return m_items.value(index).image; }
    // Carries every snapshot over to `base`, the first one becoming `base` itself (RebaseStrokes), their
    // strokes recoloured with `recolour`.
    void RebaseOnto(const QImage &base, std::optional<QRgb> recolour = std::nullopt);

private:
    struct Item {
        QString caption;
        QImage image;
    };
    QList<Item> m_items;
};

// The caption of the first snapshot, taken when a window opens and after a reset.
inline const QString StartSnapshotName = QStringLiteral("ابتدا");

// How loading a stored picture went.
enum class PictureLoad { Loaded, NoRow, Unreadable, TooLarge };

// Loads the picture of row `imageID` of the picture table through the shared query. NoRow when no
// such row exists, Unreadable when its picture cannot be inflated or decoded, TooLarge when it inflates
// to more than LargestBitmapFile; `picture` is left as it was in these cases. Server errors pass through as DbError.
PictureLoad LoadInfoImage(BodyPicture &picture, qint64 imageID);
// The same over the connection `connectionName` (a reading thread's own).
PictureLoad ReadInfoImage(const QString &connectionName, BodyPicture &picture, qint64 imageID);
