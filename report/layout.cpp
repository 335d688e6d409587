#include "report/layout.h"

#include <memory>

#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include "report/attrcodec.h"

namespace
{

constexpr int MaxSheets = 500;
constexpr int MaxRowsPerBand = 1000;
constexpr int MaxChildChain = 8;

// Every text is laid out against this one 96-dpi device, whatever it is painted on later.
QPaintDevice *referenceDevice()
{
    static QImage device = [] {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

QStringList fontFamilies(const QString &stored)
{
    // Families of Windows templates that are not installed here: drawn with a font that has Persian
    // letters first and a Latin one after it.
    static const QStringList windowsFamilies = {"Arial",         "Tahoma",   "Times New Roman", "Microsoft Sans Serif",
                                                "MS Sans Serif", "Segoe UI", "Verdana",         "Calibri",
                                                "B Nazanin",     "B Titr",   "B Yekan",         "B Lotus",
                                                "B Mitra",       "B Zar",    "B Koodak",        "B Roya",
                                                "B Traffic"};
    static const QStringList fallback = {"Noto Sans Arabic UI", "DejaVu Sans"};
    if (!stored.isEmpty() && !windowsFamilies.contains(stored, Qt::CaseInsensitive) && QFontDatabase::hasFamily(stored))
        return QStringList{stored} + fallback;
    return fallback;
}

QTextOption textOption(const TextSettings &settings)
{
    QTextOption option;
    option.setTextDirection(settings.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The template names the physical side: haLeft is left also in right-to-left text.
    switch (settings.hAlign) {
    case HAlign::Left:
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        break;
    case HAlign::Right:
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        break;
    case HAlign::Center:
        option.setAlignment(Qt::AlignHCenter);
        break;
    case HAlign::Block:
        option.setAlignment(Qt::AlignJustify);
        break;
    }
    if (!settings.wordWrap)
        option.setWrapMode(QTextOption::NoWrap);
    else if (settings.wordBreak)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    else
        option.setWrapMode(QTextOption::WordWrap);
    return option;
}

QStringList paragraphsOf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

struct TextBlock {
    QStringList paragraphs;
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    double height = 0;
    QPointF origin;
};

// The paragraphs laid out line by line inside box, the block placed by the vertical alignment.
TextBlock buildBlock(const QString &text, const TextSettings &settings, const QRectF &box)
{
    TextBlock block;
    block.paragraphs = paragraphsOf(text);
    const QTextOption option = textOption(settings);
    const double width = std::max(box.width(), 1.0);
    double y = 0;
    bool first = true;
    for (const QString &paragraph : block.paragraphs) {
        auto layout = std::make_unique<QTextLayout>(paragraph, settings.font, referenceDevice());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            if (!first)
                y += settings.lineSpacing;
            line.setPosition(QPointF(0, y));
            y += line.height();
            first = false;
        }
        layout->endLayout();
        block.layouts.push_back(std::move(layout));
    }
    block.height = y;
    double top = box.top();
    if (settings.vAlign == VAlign::Bottom)
        top = box.bottom() - y;
    else if (settings.vAlign == VAlign::Center)
        top = box.top() + (box.height() - y) / 2;
    block.origin = QPointF(box.left(), top);
    return block;
}

QRectF fitPicture(const QSizeF &image, const QRectF &frame, const PictureRef &picture, QString *fit)
{
    const bool center = picture.centered();
    QSizeF size = image;
    if (picture.stretched() && !picture.keepAspectRatio()) {
        *fit = QStringLiteral("stretch");
        return frame;
    }
    if (picture.stretched()) {
        const double scale = std::min(frame.width() / image.width(), frame.height() / image.height());
        size = image * scale;
        *fit = QStringLiteral("keep-aspect");
    } else {
        *fit = QStringLiteral("none");
    }
    if (!center)
        return QRectF(frame.topLeft(), size);
    *fit += QStringLiteral(",center");
    return QRectF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2, size.width(),
                  size.height());
}

QString stripHtmlTags(QString text)
{
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    return text.remove(tag);
}

double clampPx(double value)
{
    return std::clamp(value, -100000.0, 100000.0);
}

// Builds the sheets of one report page.
class SheetBuilder
{
public:
    SheetBuilder(const PageRef &page, ExpressionEvaluator &values, const QHash<QString, QImage> &pictures,
                 LaidOutReport &report, int totalPages, const std::function<void(int)> &progress)
        : m_page(page), m_values(values), m_pictures(pictures), m_report(report), m_totalPages(totalPages),
          m_progress(progress)
    {
        const QSizeF paper = page.paperSizeMm();
        m_paperMm = QSizeF(std::clamp(paper.width(), 10.0, 5000.0), std::clamp(paper.height(), 10.0, 5000.0));
        const QMarginsF margins = page.marginsMm();
        const double maxX = m_paperMm.width() / 2 - 1;
        const double maxY = m_paperMm.height() / 2 - 1;
        m_marginsMm = QMarginsF(std::clamp(margins.left(), 0.0, maxX), std::clamp(margins.top(), 0.0, maxY),
                                std::clamp(margins.right(), 0.0, maxX), std::clamp(margins.bottom(), 0.0, maxY));
        m_left = mmToPx(m_marginsMm.left());
        m_bodyTop = mmToPx(m_marginsMm.top());
        m_bodyBottom = mmToPx(m_paperMm.height() - m_marginsMm.bottom());
        m_bodyWidth = mmToPx(m_paperMm.width() - m_marginsMm.left() - m_marginsMm.right());
        for (TemplateNode *band : page.bands()) {
            const BandKind kind = BandRef(band).kind();
            if (kind == BandKind::PageHeader && !m_pageHeader)
                m_pageHeader = band;
            else if (kind == BandKind::PageFooter && !m_pageFooter)
                m_pageFooter = band;
            else if (kind == BandKind::Overlay && !m_overlay)
                m_overlay = band;
        }
        if (m_pageFooter && BandRef(m_pageFooter).visible())
            m_footerHeight = std::clamp(BandRef(m_pageFooter).height(), 0.0, m_bodyBottom - m_bodyTop);
    }

    void build()
    {
        m_firstSheet = m_report.pages.size();
        startSheet(true);
        for (TemplateNode *band : m_page.bands()) {
            if (m_stopped)
                return;
            const BandRef ref(band);
            switch (ref.kind()) {
            case BandKind::ReportTitle:
            case BandKind::ReportSummary:
                placeBand(band, 0);
                break;
            case BandKind::MasterData:
            case BandKind::DetailData:
            case BandKind::SubdetailData:
            case BandKind::OtherData:
                for (int row = 0; row < std::min(ref.rowCount(), MaxRowsPerBand) && !m_stopped; ++row)
                    placeBand(band, 0);
                break;
            default:
                break;
            }
        }
        finishSheet(true);
    }

    // The designer's drawing: one object at origin; texts as written unless expand is set.
    void objectItems(TemplateNode *object, const QPointF &origin, bool expand, std::vector<DrawItem> &items)
    {
        m_expand = expand;
        layObject(object, origin, items);
    }

private:
    LaidOutPage &sheet() { return m_report.pages.back(); }

    void startSheet(bool first)
    {
        if (int(m_report.pages.size()) >= MaxSheets) {
            m_report.warnings << QStringLiteral(
                                     "گزارش بیش از %1 برگ شد و بقیهٔ آن چاپ نمی‌شود.")
                                     .arg(MaxSheets);
            m_stopped = true;
            return;
        }
        LaidOutPage page;
        page.paperMm = m_paperMm;
        page.marginsMm = m_marginsMm;
        m_report.pages.push_back(page);
        if (m_progress)
            m_progress(int(m_report.pages.size()));
        m_values.setPage(int(m_report.pages.size()), m_totalPages);
        m_y = m_bodyTop;
        m_sheetHasContent = false;
        const FrameSpec border = m_page.frame();
        if (border.sides != 0 && border.width > 0) {
            DrawItem frame;
            frame.kind = DrawItem::Frame;
            frame.name = m_page.name();
            frame.rect = QRectF(m_left, m_bodyTop, m_bodyWidth, m_bodyBottom - m_bodyTop);
            frame.frame = border;
            sheet().items.push_back(frame);
        }
        if (m_overlay && BandRef(m_overlay).visible())
            layBand(m_overlay, m_bodyTop, false);
        if (first) {
            // Objects placed on the page outside bands stand where they are, on the first sheet.
            for (TemplateNode *object : m_page.freeObjects())
                layObject(object, QPointF(m_left, m_bodyTop), sheet().items);
        }
        // The title comes before the page header on the first sheet.
        if (first) {
            for (TemplateNode *band : m_page.bands()) {
                if (BandRef(band).kind() == BandKind::ReportTitle) {
                    m_titlePlaced = band;
                    placeBand(band, 0);
                    break;
                }
            }
        }
        const BandRef header(m_pageHeader);
        if (m_pageHeader && header.visible() && (!first || header.printOnFirstPage()))
            m_y += layBand(m_pageHeader, m_y, true);
    }

    void finishSheet(bool last)
    {
        const BandRef footer(m_pageFooter);
        if (m_stopped || !m_pageFooter || !footer.visible())
            return;
        if ((m_report.pages.size() == m_firstSheet + 1 && !footer.printOnFirstPage()) ||
            (last && !footer.printOnLastPage()))
            return;
        layBand(m_pageFooter, m_bodyBottom - m_footerHeight, true);
    }

    // Places a band at the cursor, starting a new sheet when it does not fit, then its child band.
    void placeBand(TemplateNode *band, int chain)
    {
        if (band == m_titlePlaced && chain == 0 && m_titleDone)
            return;
        if (band == m_titlePlaced)
            m_titleDone = true;
        const BandRef ref(band);
        if (!m_values.damage().isEmpty())
            m_stopped = true;
        if (!ref.visible() || m_stopped)
            return;
        const double limit = m_bodyBottom - m_footerHeight;
        std::vector<DrawItem> probe;
        const double height = bandHeight(band, probe);
        if (m_y + height > limit && m_sheetHasContent) {
            finishSheet(false);
            startSheet(false);
            if (m_stopped)
                return;
        }
        if (m_y + height > limit + 0.01)
            m_report.warnings
                << QStringLiteral(
                       "نوار «%1» در برگ جا نمی‌شود و بریده چاپ می‌شود.")
                       .arg(ref.name());
        m_y += layBand(band, m_y, true);
        m_sheetHasContent = true;
        const QString childName = ref.childBandName();
        if (!childName.isEmpty() && chain < MaxChildChain) {
            for (TemplateNode *child : m_page.bands()) {
                if (BandRef(child).kind() == BandKind::Child &&
                    child->name().compare(childName, Qt::CaseInsensitive) == 0) {
                    placeBand(child, chain + 1);
                    break;
                }
            }
        }
    }

    double bandWidth(TemplateNode *band) const
    {
        const double width = ObjectRef(band).rect().width();
        return width > 0 ? clampPx(width) : m_bodyWidth;
    }

    // The objects' rectangles inside the band after docking: left, right and bottom docks take their
    // strip off the band in document order, width and client docks fill what is left.
    std::vector<QRectF> dockedRects(const std::vector<TemplateNode *> &objects, const QSizeF &band) const
    {
        std::vector<QRectF> rects;
        QRectF client(QPointF(0, 0), band);
        for (TemplateNode *node : objects) {
            const ObjectRef object(node);
            const QRectF stored = object.rect();
            QRectF r(clampPx(stored.left()), clampPx(stored.top()), clampPx(std::max(stored.width(), 0.0)),
                     clampPx(std::max(stored.height(), 0.0)));
            switch (object.kind() == ObjectKind::Line ? DockAlign::None : object.dock()) {
            case DockAlign::Left:
                r.moveLeft(client.left());
                client.setLeft(client.left() + r.width());
                break;
            case DockAlign::Right:
                r.moveLeft(client.right() - r.width());
                client.setRight(client.right() - r.width());
                break;
            case DockAlign::Center:
                r.moveLeft((band.width() - r.width()) / 2);
                break;
            case DockAlign::Width:
                r.setLeft(client.left());
                r.setWidth(client.width());
                break;
            case DockAlign::Bottom:
                r.moveTop(client.bottom() - r.height());
                client.setBottom(client.bottom() - r.height());
                break;
            case DockAlign::None:
            case DockAlign::Client:
                break;
            }
            rects.push_back(r);
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            if (ObjectRef(objects[i]).kind() != ObjectKind::Line && ObjectRef(objects[i]).dock() == DockAlign::Client)
                rects[i] = client;
        }
        return rects;
    }

    double bandHeight(TemplateNode *band, std::vector<DrawItem> &items)
    {
        const BandRef ref(band);
        double height = clampPx(std::max(ref.height(), 0.0));
        const std::vector<TemplateNode *> objects = ref.objects();
        const std::vector<QRectF> rects = dockedRects(objects, QSizeF(bandWidth(band), height));
        for (size_t i = 0; i < objects.size(); ++i) {
            const double bottom = layObject(objects[i], QPointF(m_left, 0), items, &rects[i]);
            if (ref.stretched())
                height = std::max(height, bottom);
        }
        return height;
    }

    // Lays the band's objects out at top and records the band; returns its height.
    double layBand(TemplateNode *band, double top, bool record)
    {
        std::vector<DrawItem> items;
        const double height = bandHeight(band, items);
        for (DrawItem &item : items) {
            item.rect.translate(0, top);
            item.textBox.translate(0, top);
            item.imageRect.translate(0, top);
            item.line.translate(0, top);
            for (DrawTextLine &line : item.lines)
                line.rect.translate(0, top);
        }
        // The band's own fill goes under its objects, its frame over them.
        const ObjectRef look(band);
        const double width = bandWidth(band);
        DrawItem area;
        area.name = band->name();
        area.rect = QRectF(m_left + clampPx(look.rect().left()), top, width, height);
        area.frame = look.frame();
        auto &target = sheet().items;
        if (const QColor fill = look.fillColor(); fill.isValid()) {
            DrawItem item = area;
            item.kind = DrawItem::Fill;
            item.color = fill;
            target.push_back(item);
        }
        target.insert(target.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        if (area.frame.sides != 0 && area.frame.width > 0) {
            area.kind = DrawItem::Frame;
            target.push_back(area);
        }
        if (record)
            sheet().bands.push_back(LaidOutBand{band->name(), top, height});
        return height;
    }

    void warnOnce(const QString &warning)
    {
        if (!m_report.warnings.contains(warning))
            m_report.warnings << warning;
    }

    // Adds the object's drawing records; returns the bottom of the object relative to origin.
    // Adds the object's drawing records at origin, in the docked rectangle when one is given.
    double layObject(TemplateNode *node, const QPointF &origin, std::vector<DrawItem> &items,
                     const QRectF *docked = nullptr)
    {
        const ObjectRef object(node);
        if (!object.visible())
            return 0;
        const QRectF stored = object.rect();
        QRectF rect = docked ? *docked
                             : QRectF(clampPx(stored.left()), clampPx(stored.top()),
                                      clampPx(std::max(stored.width(), 0.0)), clampPx(std::max(stored.height(), 0.0)));
        rect.translate(origin);
        DrawItem base;
        base.name = node->name();
        base.rect = rect;
        base.frame = object.frame();
        base.frame.width = std::clamp(base.frame.width, 0.0, 100.0);
        switch (object.kind()) {
        case ObjectKind::Memo:
            layMemo(MemoRef(node), base, items);
            break;
        case ObjectKind::Picture:
            layPicture(PictureRef(node), base, items);
            break;
        case ObjectKind::Line: {
            base.kind = DrawItem::Line;
            base.line = LineRef(node).line().translated(origin);
            items.push_back(base);
            return std::max(base.line.y1(), base.line.y2()) - origin.y();
        }
        case ObjectKind::Shape: {
            base.kind = DrawItem::Shape;
            const ShapeRef shape(node);
            base.shape = shape.shape();
            base.corner = std::clamp(shape.cornerSize(), 0.0, 100000.0);
            base.color = object.fillColor();
            items.push_back(base);
            break;
        }
        case ObjectKind::Other:
            warnOnce(QStringLiteral("شیء «%1» از گونهٔ %2 در این برنامه چاپ نمی‌شود.")
                         .arg(node->name(), node->className()));
            return 0;
        }
        return base.rect.bottom() - origin.y();
    }

    void addFillAndFrame(const DrawItem &base, const QColor &fill, std::vector<DrawItem> &items, DrawItem content)
    {
        if (fill.isValid()) {
            DrawItem item = base;
            item.kind = DrawItem::Fill;
            item.color = fill;
            items.push_back(item);
        }
        items.push_back(std::move(content));
        if (base.frame.sides != 0 && base.frame.width > 0) {
            DrawItem item = base;
            item.kind = DrawItem::Frame;
            items.push_back(item);
        }
    }

    void layMemo(const MemoRef &memo, DrawItem &base, std::vector<DrawItem> &items)
    {
        QString text = memo.text();
        if (memo.allowHtmlTags())
            text = stripHtmlTags(text);
        if (m_expand && memo.allowExpressions()) {
            const auto [open, close] = memo.expressionDelimiters();
            QStringList warnings;
            text = m_values.expandText(text, &warnings, open, close);
            for (const QString &warning : warnings)
                warnOnce(QStringLiteral("%1: %2").arg(base.name, warning));
        }
        DrawItem item = base;
        item.kind = DrawItem::Text;
        item.text = text;
        item.clipped = memo.clipped();
        const FontSpec font = memo.font();
        item.settings.font = reportFont(font);
        item.settings.color = font.color.isValid() ? font.color : QColor(Qt::black);
        item.settings.rightToLeft = memo.rtlReading();
        item.settings.hAlign = memo.hAlign();
        item.settings.vAlign = memo.vAlign();
        item.settings.wordWrap = memo.wordWrap();
        item.settings.wordBreak = memo.wordBreak();
        item.settings.lineSpacing = std::clamp(memo.lineSpacing(), -1000.0, 1000.0);
        const double gapX = std::clamp(memo.gapX(), 0.0, 1000.0);
        const double gapY = std::clamp(memo.gapY(), 0.0, 1000.0);
        item.textBox = item.rect.adjusted(gapX, gapY, -gapX, -gapY);
        double height = 0;
        item.lines = layoutText(text, item.settings, item.textBox, &height);
        if (memo.stretchMode() != StretchMode::DontStretch && height + 2 * gapY > item.rect.height()) {
            item.rect.setHeight(height + 2 * gapY);
            base.rect = item.rect;
            item.textBox = item.rect.adjusted(gapX, gapY, -gapX, -gapY);
            item.lines = layoutText(text, item.settings, item.textBox);
        }
        addFillAndFrame(base, memo.fillColor(), items, std::move(item));
    }

    void layPicture(const PictureRef &picture, const DrawItem &base, std::vector<DrawItem> &items)
    {
        DrawItem item = base;
        item.kind = DrawItem::Picture;
        item.image = m_pictures.value(base.name.toLower());
        if (item.image.isNull())
            item.image = picture.embeddedImage();
        if (!item.image.isNull())
            item.imageRect = fitPicture(QSizeF(item.image.size()), base.rect, picture, &item.fit);
        addFillAndFrame(base, picture.fillColor(), items, std::move(item));
    }

    PageRef m_page;
    ExpressionEvaluator &m_values;
    const QHash<QString, QImage> &m_pictures;
    LaidOutReport &m_report;
    int m_totalPages;
    const std::function<void(int)> &m_progress;
    QSizeF m_paperMm;
    QMarginsF m_marginsMm;
    double m_left = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_bodyWidth = 0;
    double m_footerHeight = 0;
    double m_y = 0;
    bool m_sheetHasContent = false; // a band other than the page's own was placed on this sheet
    TemplateNode *m_pageHeader = nullptr;
    TemplateNode *m_pageFooter = nullptr;
    TemplateNode *m_overlay = nullptr;
    TemplateNode *m_titlePlaced = nullptr;
    bool m_titleDone = false;
    bool m_stopped = false;
    bool m_expand = true;
    size_t m_firstSheet = 0; // index of this page's first sheet in the report
};

} // namespace

QFont reportFont(const FontSpec &spec)
{
    const QStringList families = fontFamilies(spec.name);
    QFont font(families.first());
    font.setFamilies(families);
    const int height = spec.height < 0 ? -spec.height : qRound(spec.height * 0.8);
    font.setPixelSize(std::clamp(height, 1, 1000));
    font.setBold(spec.style & FontBold);
    font.setItalic(spec.style & FontItalic);
    font.setUnderline(spec.style & FontUnderline);
    font.setStrikeOut(spec.style & FontStrikeOut);
    return font;
}

std::vector<DrawTextLine> layoutText(const QString &text, const TextSettings &settings, const QRectF &box,
                                     double *height)
{
    const TextBlock block = buildBlock(text, settings, box);
    std::vector<DrawTextLine> lines;
    for (size_t p = 0; p < block.layouts.size(); ++p) {
        const QTextLayout &layout = *block.layouts[p];
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            lines.push_back(DrawTextLine{block.paragraphs[qsizetype(p)].mid(line.textStart(), line.textLength()),
                                         line.naturalTextRect().translated(block.origin)});
        }
    }
    if (height)
        *height = block.height;
    return lines;
}

void paintText(QPainter &painter, const DrawItem &item)
{
    const TextBlock block = buildBlock(item.text, item.settings, item.textBox);
    painter.save();
    if (item.clipped)
        painter.setClipRect(item.rect, Qt::IntersectClip);
    painter.setPen(item.settings.color);
    for (const auto &layout : block.layouts)
        layout->draw(&painter, block.origin);
    painter.restore();
}

ReportLayouter::ReportLayouter(const TemplateDocument &document) : m_document(document), m_values(&document) {}

void ReportLayouter::setPicture(const QString &objectName, const QImage &image)
{
    m_pictures.insert(objectName.toLower(), image);
}

namespace
{

// Whether some text or variable of the template names the page count (then layout takes two passes).
bool mentionsTotalPages(const TemplateDocument &document)
{
    std::vector<const TemplateNode *> pending{document.root()};
    while (!pending.empty()) {
        const TemplateNode *node = pending.back();
        pending.pop_back();
        for (const TemplateAttribute &attribute : node->attributes()) {
            if (attribute.value.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                return true;
        }
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
    return false;
}

} // namespace

std::vector<DrawItem> layoutObject(TemplateNode *object, const QPointF &origin, ExpressionEvaluator *values)
{
    const TemplateNode *page = object;
    while (page && page->className().compare(QLatin1String("TfrxReportPage"), Qt::CaseInsensitive) != 0)
        page = page->parent();
    if (!page)
        return {};
    ExpressionEvaluator noValues;
    LaidOutReport scratch;
    const QHash<QString, QImage> noPictures;
    const std::function<void(int)> noProgress;
    SheetBuilder builder(PageRef(const_cast<TemplateNode *>(page)), values ? *values : noValues, noPictures, scratch, 1,
                         noProgress);
    std::vector<DrawItem> items;
    builder.objectItems(object, origin, values != nullptr, items);
    return items;
}

LaidOutReport ReportLayouter::layout()
{
    // A first pass counts the sheets for TotalPages; a second is needed only when the template names it
    // and there are several sheets.
    const int passes = mentionsTotalPages(m_document) ? 2 : 1;
    int totalPages = 1;
    LaidOutReport report;
    for (int pass = 0; pass < passes; ++pass) {
        report = LaidOutReport();
        report.scriptNotRun = m_document.hasScript();
        for (const PageRef &page : m_document.reportPages()) {
            if (!parseReportBool(page.node()->attribute(u"Visible", "True")).value_or(true))
                continue;
            SheetBuilder(page, m_values, m_pictures, report, totalPages, m_progress).build();
        }
        if (!m_values.damage().isEmpty()) {
            report.pages.clear();
            report.damage = m_values.damage();
            return report;
        }
        if (int(report.pages.size()) <= totalPages)
            break;
        totalPages = int(report.pages.size());
    }
    if (m_document.reportPages().empty())
        report.warnings << QStringLiteral("قالب هیچ برگه‌ای برای چاپ ندارد.");
    return report;
}
