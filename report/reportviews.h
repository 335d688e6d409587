#pragma once

#include <vector>

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QString>

#include "report/templatenode.h"

// Typed views over template nodes. A view holds a node pointer only; getters read the attributes with the
// format's defaults for what is absent, setters change attributes in place. Geometry is in report units
// (pixels at 96 dpi) relative to the parent band, page sizes and margins in millimetres.

enum class HAlign { Left, Right, Center, Block };
enum class VAlign { Top, Bottom, Center };
enum class StretchMode { DontStretch, ActualHeight, MaxHeight };
// How an object moves when an object above it in its band grows.
enum class ShiftMode { Always, WhenOverlapped, DontShift };
enum class FrameLineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Double, AltDot, Square };
enum class ShapeKind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
enum class ObjectKind { Memo, Picture, Line, Shape, Other };
enum class DockAlign { None, Left, Right, Center, Width, Bottom, Client };
enum class BandKind {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    Header,
    Footer,
    MasterData,
    DetailData,
    SubdetailData,
    OtherData,
    GroupHeader,
    GroupFooter,
    Child,
    ColumnHeader,
    ColumnFooter,
    Overlay,
    NotABand
};

// Font attributes as stored: Height is the Windows font height in pixels at 96 dpi, negative for the
// character height; Style is the bit mask of FontStyleBit.
struct FontSpec {
    QString name = QStringLiteral("Arial");
    int height = -13;
    int style = 0;
    QColor color = Qt::black;
};

struct FrameSpec {
    int sides = 0; // FrameSide bits
    QColor color = Qt::black;
    double width = 1;
    FrameLineStyle style = FrameLineStyle::Solid;
};

class NodeRef
{
public:
    explicit NodeRef(TemplateNode *node = nullptr) : m_node(node) {}
    TemplateNode *node() const { return m_node; }
    bool isNull() const { return m_node == nullptr; }
    QString name() const { return m_node->name(); }

protected:
    double number(QStringView attribute, double fallback) const;
    bool flag(QStringView attribute, bool fallback) const;
    int enumValue(QStringView attribute, const QStringList &names, int fallback) const;
    // Sets the attribute; an absent attribute set to its default stays absent.
    void setValue(const QString &attribute, const QString &value, const QString &defaultValue) const;

    TemplateNode *m_node;
};

class ObjectRef;

// A report page: paper and margins, its bands and the objects placed on it outside any band.
class PageRef : public NodeRef
{
public:
    using NodeRef::NodeRef;

    // Paper size after the engine's setters ran in document order: a known code below 256 gives the
    // table's size in the page's orientation; 256 (user-defined) keeps the stored width and height.
    QSizeF paperSizeMm() const;
    int paperSizeCode() const;
    bool landscape() const;
    QMarginsF marginsMm() const;
    FontSpec font() const;
    FrameSpec frame() const;
    // Sets the paper-size code; 256 keeps the page at its current width and height.
    void setPaperSizeCode(int code) const;

    std::vector<TemplateNode *> bands() const;
    std::vector<TemplateNode *> freeObjects() const;
};

class BandRef : public NodeRef
{
public:
    using NodeRef::NodeRef;

    static BandKind kindOf(QStringView className);
    BandKind kind() const { return kindOf(m_node->className()); }
    double height() const;
    bool visible() const;
    bool stretched() const;
    int rowCount() const;
    QString childBandName() const;
    // Page headers and footers: whether they print on the first and on the last sheet.
    bool printOnFirstPage() const;
    bool printOnLastPage() const;
    FontSpec font() const;
    std::vector<TemplateNode *> objects() const;
};

class ObjectRef : public NodeRef
{
public:
    using NodeRef::NodeRef;

    static ObjectKind kindOf(QStringView className);
    ObjectKind kind() const { return kindOf(m_node->className()); }
    QRectF rect() const;
    void setRect(const QRectF &rect) const;
    bool visible() const;
    // False: shown on screen (preview, designer) but not printed nor exported.
    bool printable() const;
    ShiftMode shiftMode() const;
    // Docking inside the band (Align); the stored geometry applies when it is None.
    DockAlign dock() const;
    FrameSpec frame() const;
    // The fill colour (Fill.BackColor, else Color); invalid for none.
    QColor fillColor() const;
    // The object's own font, or the band's or page's font when it inherits it (ParentFont).
    FontSpec font() const;
};

// The font a node sets by its Font.* attributes over the inherited one, and whether it inherits.
FontSpec resolveFont(const TemplateNode *node);

class MemoRef : public ObjectRef
{
public:
    using ObjectRef::ObjectRef;

    // The text (Text, or Memo.Text in files of older engines).
    QString text() const;
    void setText(const QString &text) const;
    HAlign hAlign() const;
    VAlign vAlign() const;
    bool wordWrap() const;
    bool wordBreak() const;
    bool clipped() const;
    double gapX() const;
    double gapY() const;
    double lineSpacing() const;
    bool rtlReading() const;
    bool allowExpressions() const;
    // The opening and closing expression delimiters, "[" and "]" unless the memo names others.
    std::pair<QString, QString> expressionDelimiters() const;
    StretchMode stretchMode() const;
    bool allowHtmlTags() const;
};

class PictureRef : public ObjectRef
{
public:
    using ObjectRef::ObjectRef;

    bool stretched() const;
    bool keepAspectRatio() const;
    bool centered() const;
    // The picture embedded in the template (Picture.PropData), or a null image.
    QImage embeddedImage() const;
};

class LineRef : public ObjectRef
{
public:
    using ObjectRef::ObjectRef;

    bool diagonal() const;
    // The line in band coordinates: diagonal corner to corner, else horizontal or vertical from Left/Top.
    QLineF line() const;
};

class ShapeRef : public ObjectRef
{
public:
    using ObjectRef::ObjectRef;

    ShapeKind shape() const;
    // The corner size of a rounded rectangle in report units.
    double cornerSize() const;
};

// The picture inside an embedded picture blob (the hex of the engine's binary property data).
QImage decodePictureData(const QString &hexPropData);
