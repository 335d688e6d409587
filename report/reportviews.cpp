/*
 * Reads and edits the attributes of report-template nodes through typed views that apply the
 * format's defaults and value spellings. Getters parse attribute text with the shared codec and
 * fall back to a default when parsing gives nothing. Setters write text back only when a value
 * changes or was already stored, so untouched parts of a template keep their original text. Paper
 * size is recomputed on every call by replaying the page's paper attributes in order, and fonts
 * are resolved by walking up the parent chain. A binary picture blob is unwrapped to reach the
 * image file inside it.
 */
#include "report/reportviews.h"

#include <algorithm>
#include <cmath>

#include <QtEndian>

#include "report/attrcodec.h"

namespace
{

// Attribute and class names are compared without regard to case.
bool nameIs(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct PaperEntry {
    int code;
    double width;
    double height;
};

// Windows paper codes the engine snaps to, in millimetres, portrait.
constexpr PaperEntry PaperTable[] = {
    {1, 215.9, 279.4}, {5, 215.9, 355.6}, {8, 297, 420}, {9, 210, 297}, {11, 148, 210}, {13, 182, 257},
};

// A linear search of the table. Codes that are not in it, 256 among them, give null.
const PaperEntry *paperEntry(int code)
{
    for (const PaperEntry &entry : PaperTable) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

// These defaults are code 9 with its table size in portrait, which is the state before any setter
// runs.
struct PaperState {
    QSizeF size{210, 297};
    int code = 9;
    bool landscape = false;
};

// Runs the page's paper setters in document order, as the engine does while loading.
PaperState paperState(const TemplateNode *page)
{
    PaperState state;
    // The order of attributes matters. Example: Orientation poLandscape followed by PaperSize 9
    // first turns 210x297 into 297x210. PaperSize then loads 210x297 from the table and transposes
    // it again because the page is landscape, ending at 297x210 with code 9.
    for (const TemplateAttribute &attribute : page->attributes()) {
        if (nameIs(attribute.name, u"Orientation")) {
            const std::optional<int> value = parseReportEnum(attribute.value, {"poPortrait", "poLandscape"});
            // Width and height swap only on a real change of orientation, so a repeated
            // poLandscape does not swap them back.
            if (value && (*value == 1) != state.landscape) {
                state.landscape = *value == 1;
                state.size.transpose();
            }
        } else if (nameIs(attribute.name, u"PaperWidth") || nameIs(attribute.name, u"PaperHeight")) {
            const std::optional<double> mm = parseReportNumber(attribute.value);
            if (!mm)
                continue;
            if (nameIs(attribute.name, u"PaperWidth"))
                state.size.setWidth(*mm);
            else
                state.size.setHeight(*mm);
            // Any explicit width or height makes the page user-defined (code 256) until a later
            // PaperSize replaces the code.
            state.code = 256;
        } else if (nameIs(attribute.name, u"PaperSize")) {
            const std::optional<qint64> code = parseReportInteger(attribute.value);
            // Unparsable codes and codes outside 0..65535 are ignored. A code in range but not in
            // the table is stored while the size stays as it was.
            if (!code || *code < 0 || *code > 65535)
                continue;
            state.code = int(*code);
            if (const PaperEntry *entry = paperEntry(state.code)) {
                state.size = QSizeF(entry->width, entry->height);
                if (state.landscape)
                    state.size.transpose();
            }
        }
    }
    return state;
}

FrameSpec frameOf(const TemplateNode *node)
{
    // Absent attributes are read as their default text, so a node with no Frame.* attributes still
    // gets width 1 and a solid style.
    FrameSpec frame;
    // Only the low four bits are kept, one flag per side.
    if (const std::optional<qint64> sides = parseReportInteger(node->attribute(u"Frame.Typ", "0")))
        frame.sides = int(*sides & 15);
    if (const std::optional<QColor> color = parseReportColor(node->attribute(u"Frame.Color", "0")))
        frame.color = *color;
    if (const std::optional<double> width = parseReportNumber(node->attribute(u"Frame.Width", "1")))
        frame.width = *width;
    // The names follow the order of FrameLineStyle, so the index is the enum value. An unknown
    // name gives Solid.
    const QStringList styles = {"fsSolid",      "fsDash",   "fsDot",    "fsDashDot",
                                "fsDashDotDot", "fsDouble", "fsAltDot", "fsSquare"};
    frame.style = FrameLineStyle(parseReportEnum(node->attribute(u"Frame.Style", "fsSolid"), styles).value_or(0));
    return frame;
}

// A null node or a node without a parent gets the default font. This is where resolveFont's
// recursion stops, at the report root.
bool isFontHolder(const TemplateNode *node)
{
    // The report root and elements that are not pages, bands or views hold no font of their own.
    return node && node->parent() != nullptr;
}

} // namespace

double NodeRef::number(QStringView attribute, double fallback) const
{
    // The fallback applies whenever the text does not parse as a number, whether the attribute is
    // absent or malformed.
    return parseReportNumber(m_node->attribute(attribute)).value_or(fallback);
}

bool NodeRef::flag(QStringView attribute, bool fallback) const
{
    return parseReportBool(m_node->attribute(attribute)).value_or(fallback);
}

int NodeRef::enumValue(QStringView attribute, const QStringList &names, int fallback) const
{
    return parseReportEnum(m_node->attribute(attribute), names).value_or(fallback);
}

void NodeRef::setValue(const QString &attribute, const QString &value, const QString &defaultValue) const
{
    // An attribute that is already present is always rewritten, even to its default. Only an
    // absent attribute being set to its default is left out, so a fresh node stays minimal.
    if (!m_node->hasAttribute(attribute) && value == defaultValue)
        return;
    m_node->setAttribute(attribute, value);
}

FontSpec resolveFont(const TemplateNode *node)
{
    if (!isFontHolder(node))
        return FontSpec();
    // The inherited font is resolved first, from the top of the tree downward. This node's
    // attributes are then applied over it in document order.
    const FontSpec inherited = resolveFont(node->parent());
    FontSpec font = inherited;
    for (const TemplateAttribute &attribute : node->attributes()) {
        const QString &name = attribute.name;
        if (nameIs(name, u"Font.Name")) {
            font.name = attribute.value;
        } else if (nameIs(name, u"Font.Height")) {
            const std::optional<qint64> height = parseReportInteger(attribute.value);
            // A height of zero, or of 2000 or more in either sign, is ignored and the inherited
            // height stays.
            if (height && *height != 0 && *height > -2000 && *height < 2000)
                font.height = int(*height);
        } else if (nameIs(name, u"Font.Style")) {
            // Only four style bits are kept, and an unparsable style clears them to 0.
            font.style = int(parseReportInteger(attribute.value).value_or(0) & 15);
        } else if (nameIs(name, u"Font.Color")) {
            // An unparsable colour keeps the colour found so far.
            font.color = parseReportColor(attribute.value).value_or(font.color);
        } else if (nameIs(name, u"ParentFont")) {
            // ParentFont True discards every Font.* value set before it but keeps those set after
            // it. For example, Font.Name followed by ParentFont True gives the inherited name.
            if (parseReportBool(attribute.value).value_or(false))
                font = inherited;
        }
    }
    return font;
}

QSizeF PageRef::paperSizeMm() const
{
    // Each of these getters replays the page's attributes again, and none of them caches the
    // result.
    return paperState(m_node).size;
}

int PageRef::paperSizeCode() const
{
    return paperState(m_node).code;
}

bool PageRef::landscape() const
{
    return paperState(m_node).landscape;
}

QMarginsF PageRef::marginsMm() const
{
    // QMarginsF takes left, top, right, bottom in that order, and any missing margin is 0.
    return QMarginsF(number(u"LeftMargin", 0), number(u"TopMargin", 0), number(u"RightMargin", 0),
                     number(u"BottomMargin", 0));
}

FontSpec PageRef::font() const
{
    return resolveFont(m_node);
}

FrameSpec PageRef::frame() const
{
    return frameOf(m_node);
}

void PageRef::setPaperSizeCode(int code) const
{
    const PaperState state = paperState(m_node);
    // For a code outside the table, such as 256, the engine keeps the current size, so it is
    // written out as PaperWidth and PaperHeight. Example: a landscape page with code 9 set to 256
    // gets PaperWidth 297 and PaperHeight 210. Values that already match are not rewritten.
    if (!paperEntry(code)) {
        // The engine keeps the size it has: store it, so it no longer depends on the old code.
        if (number(u"PaperWidth", -1) != state.size.width())
            m_node->setAttribute(QStringLiteral("PaperWidth"), formatReportNumber(state.size.width()));
        if (number(u"PaperHeight", -1) != state.size.height())
            m_node->setAttribute(QStringLiteral("PaperHeight"), formatReportNumber(state.size.height()));
    }
    // 9 is the default code, so setting 9 on a page with no PaperSize attribute adds nothing.
    setValue(QStringLiteral("PaperSize"), QString::number(code), QStringLiteral("9"));
}

std::vector<TemplateNode *> PageRef::bands() const
{
    std::vector<TemplateNode *> result;
    for (int i = 0; i < m_node->childCount(); ++i) {
        // bands and freeObjects split the page's children by class name. Each child lands in
        // exactly one of the two lists, in child order.
        if (BandRef::kindOf(m_node->child(i)->className()) != BandKind::NotABand)
            result.push_back(m_node->child(i));
    }
    return result;
}

std::vector<TemplateNode *> PageRef::freeObjects() const
{
    std::vector<TemplateNode *> result;
    for (int i = 0; i < m_node->childCount(); ++i) {
        if (BandRef::kindOf(m_node->child(i)->className()) == BandKind::NotABand)
            result.push_back(m_node->child(i));
    }
    return result;
}

BandKind BandRef::kindOf(QStringView className)
{
    // A linear, case-insensitive search over the known band classes. Any other name, including
    // every object class, gives NotABand.
    static const std::pair<const char16_t *, BandKind> kinds[] = {
        {u"TfrxReportTitle", BandKind::ReportTitle},
        {u"TfrxReportSummary", BandKind::ReportSummary},
        {u"TfrxPageHeader", BandKind::PageHeader},
        {u"TfrxPageFooter", BandKind::PageFooter},
        {u"TfrxHeader", BandKind::Header},
        {u"TfrxFooter", BandKind::Footer},
        {u"TfrxMasterData", BandKind::MasterData},
        {u"TfrxDetailData", BandKind::DetailData},
        {u"TfrxSubdetailData", BandKind::SubdetailData},
        {u"TfrxDataBand4", BandKind::OtherData},
        {u"TfrxDataBand5", BandKind::OtherData},
        {u"TfrxDataBand6", BandKind::OtherData},
        {u"TfrxGroupHeader", BandKind::GroupHeader},
        {u"TfrxGroupFooter", BandKind::GroupFooter},
        {u"TfrxChild", BandKind::Child},
        {u"TfrxColumnHeader", BandKind::ColumnHeader},
        {u"TfrxColumnFooter", BandKind::ColumnFooter},
        {u"TfrxOverlay", BandKind::Overlay},
    };
    for (const auto &[name, kind] : kinds) {
        if (nameIs(className, QStringView(name)))
            return kind;
    }
    return BandKind::NotABand;
}

double BandRef::height() const
{
    return number(u"Height", 0);
}

bool BandRef::visible() const
{
    return flag(u"Visible", true);
}

bool BandRef::stretched() const
{
    return flag(u"Stretched", false);
}

int BandRef::rowCount() const
{
    const qint64 rows = parseReportInteger(m_node->attribute(u"RowCount", "0")).value_or(0);
    // An unparsable count gives 0, and the count is clamped to 0..1000000 before it is narrowed to
    // int.
    return int(std::clamp<qint64>(rows, 0, 1000000));
}

QString BandRef::childBandName() const
{
    return m_node->attribute(u"Child");
}

bool BandRef::printOnFirstPage() const
{
    return flag(u"PrintOnFirstPage", true);
}

bool BandRef::printOnLastPage() const
{
    return flag(u"PrintOnLastPage", true);
}

FontSpec BandRef::font() const
{
    return resolveFont(m_node);
}

std::vector<TemplateNode *> BandRef::objects() const
{
    // Every child is returned whatever its class, with no filtering.
    std::vector<TemplateNode *> result;
    for (int i = 0; i < m_node->childCount(); ++i)
        result.push_back(m_node->child(i));
    return result;
}

ObjectKind ObjectRef::kindOf(QStringView className)
{
    // Two class names map to Memo, and any class not listed here gives Other.
    if (nameIs(className, u"TfrxMemoView") || nameIs(className, u"TfrxSysMemoView"))
        return ObjectKind::Memo;
    if (nameIs(className, u"TfrxPictureView"))
        return ObjectKind::Picture;
    if (nameIs(className, u"TfrxLineView"))
        return ObjectKind::Line;
    if (nameIs(className, u"TfrxShapeView"))
        return ObjectKind::Shape;
    return ObjectKind::Other;
}

QRectF ObjectRef::rect() const
{
    return QRectF(number(u"Left", 0), number(u"Top", 0), number(u"Width", 0), number(u"Height", 0));
}

void ObjectRef::setRect(const QRectF &rect) const
{
    const std::pair<const char *, double> values[] = {
        {"Left", rect.left()}, {"Top", rect.top()}, {"Width", rect.width()}, {"Height", rect.height()}};
    // A value is written only when the stored text does not parse to it. An absent attribute never
    // matches, so it is always written.
    for (const auto &[attribute, value] : values) {
        // An unchanged number keeps its text (and its decimal separator).
        if (parseReportNumber(m_node->attribute(QString::fromLatin1(attribute))) != value)
            m_node->setAttribute(QLatin1String(attribute), formatReportNumber(value));
    }
}

bool ObjectRef::visible() const
{
    return flag(u"Visible", true);
}

bool ObjectRef::printable() const
{
    return flag(u"Printable", true);
}

ShiftMode ObjectRef::shiftMode() const
{
    return ShiftMode(enumValue(u"ShiftMode", {"smAlways", "smWhenOverlapped", "smDontShift"}, 0));
}

DockAlign ObjectRef::dock() const
{
    return DockAlign(
        enumValue(u"Align", {"baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient"}, 0));
}

FrameSpec ObjectRef::frame() const
{
    return frameOf(m_node);
}

QColor ObjectRef::fillColor() const
{
    // Fill.BackColor wins when present. Otherwise Color is read, using its default text when
    // absent, and text that does not parse gives an invalid colour.
    const QString text = m_node->hasAttribute(u"Fill.BackColor") ? m_node->attribute(u"Fill.BackColor")
                                                                 : m_node->attribute(u"Color", "536870911");
    return parseReportColor(text).value_or(QColor());
}

FontSpec ObjectRef::font() const
{
    return resolveFont(m_node);
}

QString MemoRef::text() const
{
    // Text is returned when it is present or when neither attribute exists. Memo.Text is used only
    // when it is the sole one.
    if (m_node->hasAttribute(u"Text") || !m_node->hasAttribute(u"Memo.Text"))
        return m_node->attribute(u"Text");
    return m_node->attribute(u"Memo.Text");
}

void MemoRef::setText(const QString &text) const
{
    // The text goes back into whichever attribute the node already uses, so a file in the older
    // form keeps that form. Because the default is empty, an empty text adds no attribute to a
    // node that has none.
    const bool oldForm = !m_node->hasAttribute(u"Text") && m_node->hasAttribute(u"Memo.Text");
    setValue(oldForm ? QStringLiteral("Memo.Text") : QStringLiteral("Text"), text, QString());
}

HAlign MemoRef::hAlign() const
{
    return HAlign(enumValue(u"HAlign", {"haLeft", "haRight", "haCenter", "haBlock"}, 0));
}

VAlign MemoRef::vAlign() const
{
    return VAlign(enumValue(u"VAlign", {"vaTop", "vaBottom", "vaCenter"}, 0));
}

bool MemoRef::wordWrap() const
{
    return flag(u"WordWrap", true);
}

bool MemoRef::wordBreak() const
{
    return flag(u"WordBreak", false);
}

bool MemoRef::clipped() const
{
    return flag(u"Clipped", true);
}

double MemoRef::gapX() const
{
    return number(u"GapX", 2);
}

double MemoRef::gapY() const
{
    return number(u"GapY", 1);
}

double MemoRef::lineSpacing() const
{
    return number(u"LineSpacing", 2);
}

bool MemoRef::rtlReading() const
{
    return flag(u"RTLReading", false);
}

bool MemoRef::allowExpressions() const
{
    return flag(u"AllowExpressions", true);
}

std::pair<QString, QString> MemoRef::expressionDelimiters() const
{
    // Example: "<%,%>" gives "<%" and "%>". A value with any other number of commas, or with an
    // empty side, falls back to square brackets.
    const QStringList parts = m_node->attribute(u"ExpressionDelimiters", "[,]").split(QLatin1Char(','));
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return {QStringLiteral("["), QStringLiteral("]")};
    return {parts.at(0), parts.at(1)};
}

StretchMode MemoRef::stretchMode() const
{
    return StretchMode(enumValue(u"StretchMode", {"smDontStretch", "smActualHeight", "smMaxHeight"}, 0));
}

bool MemoRef::allowHtmlTags() const
{
    return flag(u"AllowHTMLTags", false);
}

bool PictureRef::stretched() const
{
    return flag(u"Stretched", true);
}

bool PictureRef::keepAspectRatio() const
{
    return flag(u"KeepAspectRatio", true);
}

bool PictureRef::centered() const
{
    return flag(u"Center", false);
}

QImage PictureRef::embeddedImage() const
{
    return decodePictureData(m_node->attribute(u"Picture.PropData"));
}

bool LineRef::diagonal() const
{
    return flag(u"Diagonal", false);
}

QLineF LineRef::line() const
{
    const QRectF r = rect();
    // A diagonal runs from the top-left corner to the bottom-right. Otherwise the longer side sets
    // the direction, and a square or taller box gives a vertical line. Example: a box 100 wide and
    // 1 high gives a horizontal line at Top.
    if (diagonal())
        return QLineF(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    if (r.width() > r.height())
        return QLineF(r.left(), r.top(), r.left() + r.width(), r.top());
    return QLineF(r.left(), r.top(), r.left(), r.top() + r.height());
}

ShapeKind ShapeRef::shape() const
{
    return ShapeKind(enumValue(
        u"Shape",
        {"skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond", "skDiagonal1", "skDiagonal2"}, 0));
}

double ShapeRef::cornerSize() const
{
    const double curve = number(u"Curve", 0);
    // A positive Curve is multiplied by 10. Otherwise the corner is a quarter of the shorter side,
    // taken as an absolute value: an 80 by 40 box gives 10.
    if (curve > 0)
        return curve * 10;
    const QRectF r = rect();
    return std::min(std::fabs(r.width()), std::fabs(r.height())) / 4;
}

QImage decodePictureData(const QString &hexPropData)
{
    const QByteArray blob = QByteArray::fromHex(hexPropData.toLatin1());
    // "Data" (length-prefixed), the binary type byte, the payload length.
    if (blob.size() < 10 || blob.at(0) != 4 || blob.mid(1, 4) != "Data" || blob.at(5) != 0x0A)
        return QImage();
    // The four bytes at offsets 6 to 9 hold the payload length in little-endian order. The payload
    // starts at offset 10 and is cut to what the blob actually holds.
    const quint32 payloadLength = qFromLittleEndian<quint32>(blob.constData() + 6);
    const QByteArray payload = blob.mid(10, qsizetype(std::min<quint32>(payloadLength, quint32(blob.size()))));
    if (payload.isEmpty())
        return QImage();
    // The graphic class name, then (for some classes) the data size, then the picture file.
    QByteArray data = payload.mid(1 + quint8(payload.at(0)));
    // The first payload byte is the length of the class name, and the name is skipped along with
    // it: a length of 11 puts the data at offset 12. The next four bytes are dropped only when
    // they equal the size of what follows, so a picture file without a size prefix is left whole.
    if (data.size() >= 4 && qFromLittleEndian<quint32>(data.constData()) == quint32(data.size() - 4))
        data = data.mid(4);
    // fromData detects the image format from the bytes themselves. Data it cannot read gives a
    // null image.
    return QImage::fromData(data);
}
