/*
 * Writes report-object attributes onto TemplateNode in the engine's text forms: fonts, alignment,
 * flags, frames and fill, new memo, picture, line and shape nodes, encoded picture data, page
 * setup and layout scaling. Most setters go through setText, which leaves an absent attribute
 * absent when the new value is its default, so a node gains only attributes that differ from the
 * defaults; an attribute already present is overwritten even with the default. Object geometry is
 * in pixels, while page sizes and margins are in millimetres and are converted with mmToPx.
 * Nothing here pushes undo steps; it only edits the nodes it is given.
 */
#include "report_designer/model/designeredits.h"

#include <cmath>

#include <QBuffer>
#include <QtEndian>

#include "report/attrcodec.h"

namespace
{

// A present attribute is always overwritten, even with the default value; it is never removed.
void setText(TemplateNode *node, const QString &attribute, const QString &value, const QString &defaultValue)
{
    if (!node->hasAttribute(attribute) && value == defaultValue)
        return;
    node->setAttribute(attribute, value);
}

// Four bytes, least significant first.
void appendLe32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

} // namespace

// Points to pixels at 96 per 72, stored negative. For example, 14 pt gives 18.67, rounded to 19,
// hence -19.
int fontHeightForPoints(double points)
{
    return -int(std::lround(points * 96.0 / 72.0));
}

double pointsForFontHeight(int height)
{
    // Whole points, as the size box shows them: -19 (14.25 pt) is 14, and 14 pt gives -19 again.
    return double(std::lround(std::abs(height) * 72.0 / 96.0));
}

void setObjectFont(TemplateNode *node, const FontSpec &font)
{
    // An existing charset is kept; one is written only when the node has none.
    if (!node->hasAttribute(u"Font.Charset"))
        node->setAttribute(QStringLiteral("Font.Charset"), QStringLiteral("1"));
    // An invalid color is written as black.
    node->setAttribute(QStringLiteral("Font.Color"), formatReportColor(font.color.isValid() ? font.color : Qt::black));
    node->setAttribute(QStringLiteral("Font.Height"), QString::number(font.height));
    node->setAttribute(QStringLiteral("Font.Name"), font.name);
    node->setAttribute(QStringLiteral("Font.Style"), QString::number(font.style));
    node->setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
}

void setHAlign(TemplateNode *node, HAlign align)
{
    // Indexed by the enum's value, so the order must match HAlign's enumerators; the first entry
    // is the default that setText omits.
    static const QString names[] = {"haLeft", "haRight", "haCenter", "haBlock"};
    setText(node, QStringLiteral("HAlign"), names[int(align)], names[0]);
}

void setVAlign(TemplateNode *node, VAlign align)
{
    // Same layout as setHAlign: the order follows VAlign, and the first entry is the omitted
    // default.
    static const QString names[] = {"vaTop", "vaBottom", "vaCenter"};
    setText(node, QStringLiteral("VAlign"), names[int(align)], names[0]);
}

void setFlag(TemplateNode *node, const QString &attribute, bool value, bool defaultValue)
{
    // defaultValue only decides whether an absent attribute may stay absent.
    setText(node, attribute, formatReportBool(value), formatReportBool(defaultValue));
}

void setFrame(TemplateNode *node, const FrameSpec &frame)
{
    // Each frame attribute is omitted only while absent and equal to its own default text; colors
    // are compared as formatted text.
    setText(node, QStringLiteral("Frame.Typ"), QString::number(frame.sides), QStringLiteral("0"));
    setText(node, QStringLiteral("Frame.Color"), formatReportColor(frame.color), QStringLiteral("0"));
    setText(node, QStringLiteral("Frame.Width"), formatReportNumber(frame.width), QStringLiteral("1"));
}

void setFillColor(TemplateNode *node, const QColor &color)
{
    // An invalid color writes this value.
    const QString none = QStringLiteral("536870911");
    const QString value = color.isValid() ? formatReportColor(color) : none;
    // A node that carries Color but not Fill.BackColor keeps using Color, so the fill stays in a
    // single attribute.
    if (node->hasAttribute(u"Color") && !node->hasAttribute(u"Fill.BackColor"))
        setText(node, QStringLiteral("Color"), value, none);
    else
        setText(node, QStringLiteral("Fill.BackColor"), value, none);
}

namespace
{
std::unique_ptr<TemplateNode> objectNode(const QString &className, const QString &name, const QRectF &rect)
{
    // Attributes are written in the order Name, Left, Top, Width, Height, with pixel values
    // formatted by formatReportNumber.
    auto node = std::make_unique<TemplateNode>(className);
    node->setAttribute(QStringLiteral("Name"), name);
    node->setAttribute(QStringLiteral("Left"), formatReportNumber(rect.left()));
    node->setAttribute(QStringLiteral("Top"), formatReportNumber(rect.top()));
    node->setAttribute(QStringLiteral("Width"), formatReportNumber(rect.width()));
    node->setAttribute(QStringLiteral("Height"), formatReportNumber(rect.height()));
    return node;
}
} // namespace

std::unique_ptr<TemplateNode> newMemo(const QString &name, const QRectF &rect, const QString &text)
{
    // Every new memo is right-aligned, reads right to left and is centred vertically.
    auto node = objectNode(QStringLiteral("TfrxMemoView"), name, rect);
    // The program's texts are Persian: right to left, set on the right.
    node->setAttribute(QStringLiteral("HAlign"), QStringLiteral("haRight"));
    node->setAttribute(QStringLiteral("RTLReading"), QStringLiteral("True"));
    node->setAttribute(QStringLiteral("VAlign"), QStringLiteral("vaCenter"));
    node->setAttribute(QStringLiteral("Text"), text);
    return node;
}

std::unique_ptr<TemplateNode> newPicture(const QString &name, const QRectF &rect, const QImage &image)
{
    auto node = objectNode(QStringLiteral("TfrxPictureView"), name, rect);
    node->setAttribute(QStringLiteral("Center"), QStringLiteral("True"));
    node->setAttribute(QStringLiteral("HightQuality"), QStringLiteral("True"));
    node->setAttribute(QStringLiteral("Transparent"), QStringLiteral("False"));
    node->setAttribute(QStringLiteral("TransparentColor"), QStringLiteral("16777215"));
    // A null image leaves the picture without data.
    if (!image.isNull())
        node->setAttribute(QStringLiteral("Picture.PropData"), encodePictureData(image));
    return node;
}

std::unique_ptr<TemplateNode> newLine(const QString &name, const QRectF &rect)
{
    // The height is forced to 0, giving a horizontal line as wide as the rectangle.
    auto node = objectNode(QStringLiteral("TfrxLineView"), name, QRectF(rect.topLeft(), QSizeF(rect.width(), 0)));
    node->setAttribute(QStringLiteral("Frame.Typ"), QStringLiteral("4"));
    return node;
}

std::unique_ptr<TemplateNode> newShape(const QString &name, const QRectF &rect, ShapeKind shape)
{
    auto node = objectNode(QStringLiteral("TfrxShapeView"), name, rect);
    // Only Ellipse writes Shape; any other kind leaves the attribute absent.
    if (shape == ShapeKind::Ellipse)
        node->setAttribute(QStringLiteral("Shape"), QStringLiteral("skEllipse"));
    return node;
}

QString encodePictureData(const QImage &image, int maxSide)
{
    // RGB888 drops any alpha channel. An image with a side over maxSide shrinks with its aspect
    // ratio kept; for example, 4000×2000 with maxSide 1000 becomes 1000×500.
    QImage picture = image.convertToFormat(QImage::Format_RGB888);
    if (picture.width() > maxSide || picture.height() > maxSide)
        picture = picture.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    // Class name, the bitmap's size, the bitmap file; all behind the "Data" property header.
    QByteArray payload;
    // Each name is preceded by a length byte matching its text, and each block by its size as a
    // little-endian 32-bit value.
    payload.append(char(7)).append("TBitmap");
    appendLe32(payload, quint32(bmp.size()));
    payload.append(bmp);
    QByteArray blob;
    blob.append(char(4)).append("Data").append(char(0x0A));
    appendLe32(blob, quint32(payload.size()));
    blob.append(payload);
    // The whole blob is written as upper-case hex text.
    return QString::fromLatin1(blob.toHex().toUpper());
}

const std::vector<PaperChoice> &paperChoices()
{
    // Built once on first call; the last entry has a zero size.
    static const std::vector<PaperChoice> choices = {
        {9, QStringLiteral("A4"), {210, 297}},          {11, QStringLiteral("A5"), {148, 210}},
        {8, QStringLiteral("A3"), {297, 420}},          {13, QStringLiteral("B5"), {182, 257}},
        {1, QStringLiteral("Letter"), {215.9, 279.4}},  {5, QStringLiteral("Legal"), {215.9, 355.6}},
        {256, QStringLiteral("اندازه دلخواه"), {0, 0}},
    };
    return choices;
}

void setPageSetup(const PageRef &page, int code, const QSizeF &portraitMm, bool landscape, const QMarginsF &marginsMm)
{
    TemplateNode *node = page.node();
    // Sizes are given for portrait and swapped for landscape; for example, 210×297 becomes 297
    // wide.
    const QSizeF size = landscape ? portraitMm.transposed() : portraitMm;
    setText(node, QStringLiteral("Orientation"),
            landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"), QStringLiteral("poPortrait"));
    const auto setNumber = [&](const QString &name, double value) {
        // A value is rewritten only when it parses to a different number, so unchanged values keep
        // their text as written.
        if (parseReportNumber(node->attribute(name)) != value)
            node->setAttribute(name, formatReportNumber(value));
    };
    setNumber(QStringLiteral("PaperWidth"), size.width());
    setNumber(QStringLiteral("PaperHeight"), size.height());
    setText(node, QStringLiteral("PaperSize"), QString::number(code), QStringLiteral("9"));
    setNumber(QStringLiteral("LeftMargin"), marginsMm.left());
    setNumber(QStringLiteral("RightMargin"), marginsMm.right());
    setNumber(QStringLiteral("TopMargin"), marginsMm.top());
    setNumber(QStringLiteral("BottomMargin"), marginsMm.bottom());
    // In pixels; for landscape A4 with 10 mm margins, 297 − 10 − 10 = 277 mm.
    const double printable = mmToPx(size.width() - marginsMm.left() - marginsMm.right());
    for (TemplateNode *band : page.bands()) {
        // Every band's width follows the new printable width, in pixels.
        if (parseReportNumber(band->attribute(u"Width")) != printable)
            band->setAttribute(QStringLiteral("Width"), formatReportNumber(printable));
    }
}

QSizeF printableSize(const PageRef &page)
{
    const QSizeF paper = page.paperSizeMm();
    const QMarginsF margins = page.marginsMm();
    return QSizeF(mmToPx(paper.width() - margins.left() - margins.right()),
                  mmToPx(paper.height() - margins.top() - margins.bottom()));
}

void scaleLayout(const PageRef &page, const QSizeF &from, const QSizeF &to)
{
    // A from size that is zero or negative leaves the layout unchanged.
    if (from.width() <= 0 || from.height() <= 0)
        return;
    // For example, going from 700 to 1050 wide gives sx = 1.5, so an object at Left 100 and Width
    // 200 becomes Left 150 and Width 300.
    const double sx = to.width() / from.width();
    const double sy = to.height() / from.height();
    const auto scale = [&](TemplateNode *node, bool keepWidth) {
        const ObjectRef object(node);
        const QRectF r = object.rect();
        object.setRect(QRectF(r.left() * sx, r.top() * sy, keepWidth ? r.width() : r.width() * sx, r.height() * sy));
    };
    for (TemplateNode *band : page.bands()) {
        scale(band, true); // a band's width is the printable width, set with the page
        for (int i = 0; i < band->childCount(); ++i)
            scale(band->child(i), false);
    }
    // Objects on the page itself are scaled like those in bands.
    for (TemplateNode *object : page.freeObjects())
        scale(object, false);
}
