#include "report/layout.h"

#include <memory>
#include <numeric>

#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include "report/attrcodec.h"

namespace
{

constexpr int MaxSheets = 500;
constexpr int MaxRowsPerBand = 1000;
// A dataset's rows are bounded by the sheets they fill (MaxSheets); this only bounds a loop of empty bands.
constexpr qsizetype MaxDatasetRows = 100000;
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
    // A family the template names is used when it is installed under that very name (hasFamily would
    // also accept a family that fontconfig only substitutes for it); otherwise, as for Windows families
    // such as Tahoma or B Nazanin on a machine without them, a font with Persian letters first and a
    // Latin one after it.
    static const QStringList fallback = {"Noto Sans Arabic UI", "DejaVu Sans"};
    if (!stored.isEmpty() && QFontDatabase::families().contains(stored, Qt::CaseInsensitive))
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

constexpr double Eps = 0.01;

void translateItem(DrawItem &item, double dy)
{
    item.rect.translate(0, dy);
    item.textBox.translate(0, dy);
    item.imageRect.translate(0, dy);
    item.line.translate(0, dy);
    for (DrawTextLine &line : item.lines)
        line.rect.translate(0, dy);
}

// The part of the sheet an item covers.
QRectF extentOf(const DrawItem &item)
{
    if (item.kind == DrawItem::Line)
        return QRectF(item.line.p1(), item.line.p2()).normalized();
    return item.rect;
}

// One object of a band while the band is laid out: its records, where the design put it, its bottom
// after growing, how it moves and how far it moved.
struct PlacedObject {
    std::vector<DrawItem> items;
    QRectF design;
    double bottom = 0;
    ShiftMode mode = ShiftMode::Always;
    double shift = 0;
};

// From the top down: an object moves down by the growth of every object that the design puts wholly above
// it (smAlways), only as far as a grown object above it in its column now reaches into it
// (smWhenOverlapped), or not at all (smDontShift). Moves carry on: an object moved down moves the ones
// below it.
void shiftObjects(std::vector<PlacedObject> &placed)
{
    std::vector<size_t> order(placed.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return placed[a].design.top() < placed[b].design.top(); });
    for (size_t a = 0; a < order.size(); ++a) {
        PlacedObject &object = placed[order[a]];
        if (object.items.empty() || object.mode == ShiftMode::DontShift)
            continue;
        for (size_t b = 0; b < a; ++b) {
            const PlacedObject &above = placed[order[b]];
            const double reach = above.bottom + above.shift;
            if (above.items.empty() || reach <= above.design.bottom() + Eps)
                continue;
            if (object.mode == ShiftMode::Always && above.design.bottom() <= object.design.top() + Eps) {
                object.shift = std::max(object.shift, reach - above.design.bottom());
            } else if (object.mode == ShiftMode::WhenOverlapped && above.design.top() < object.design.top() - Eps &&
                       above.design.left() < object.design.right() - Eps &&
                       object.design.left() < above.design.right() - Eps && reach > object.design.top() + Eps) {
                object.shift = std::max(object.shift, reach - object.design.top());
            }
        }
    }
}

// Where the band's items can be cut at or above room: between the lines of texts, and above any object
// that cannot be cut (a picture, a shape, a line) unless it begins at the top. 0 when nothing fits.
double findCut(const std::vector<DrawItem> &items, double room)
{
    double cut = room;
    for (int round = 0; round < 1000; ++round) {
        double next = cut;
        for (const DrawItem &item : items) {
            const QRectF extent = extentOf(item);
            if (extent.top() >= next - Eps || extent.bottom() <= next + Eps || item.kind == DrawItem::Fill ||
                item.kind == DrawItem::Frame)
                continue;
            if (item.kind == DrawItem::Text) {
                for (const DrawTextLine &line : item.lines) {
                    if (line.rect.top() < next - Eps && line.rect.bottom() > next + Eps) {
                        next = std::max(line.rect.top(), 0.0);
                        break;
                    }
                }
            } else if (extent.top() > Eps) {
                next = extent.top();
            }
        }
        if (next >= cut)
            break;
        cut = next;
    }
    return cut;
}

// The text of some lines of a laid-out text, ending with a line break (that layoutText drops again).
QString textOfLines(std::vector<DrawTextLine>::const_iterator from, std::vector<DrawTextLine>::const_iterator to)
{
    QString text;
    for (auto line = from; line != to; ++line) {
        if (line != from && line->paragraph != (line - 1)->paragraph)
            text += QLatin1Char('\n');
        text += line->text;
    }
    return from == to ? text : text + QLatin1Char('\n');
}

// A text cut at cut: the lines above it stay where they are, the others begin the next part at 0.
void splitText(const DrawItem &item, double cut, std::vector<DrawItem> &head, std::vector<DrawItem> &tail)
{
    const auto firstBelow = std::find_if(item.lines.begin(), item.lines.end(),
                                         [&](const DrawTextLine &line) { return line.rect.bottom() > cut + Eps; });
    DrawItem above = item;
    above.settings.vAlign = VAlign::Top;
    above.lines.assign(item.lines.begin(), firstBelow);
    above.text = textOfLines(item.lines.begin(), firstBelow);
    if (!above.lines.empty())
        above.textBox.setTop(above.lines.front().rect.top());
    above.rect.setBottom(cut);
    above.textBox.setBottom(std::max(above.textBox.top(), std::min(above.textBox.bottom(), cut)));
    head.push_back(std::move(above));

    DrawItem below = item;
    below.settings.vAlign = VAlign::Top;
    below.text = textOfLines(firstBelow, item.lines.end());
    below.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - cut);
    below.textBox = below.rect.adjusted(item.textBox.left() - item.rect.left(), item.textBox.top() - item.rect.top(),
                                        item.textBox.right() - item.rect.right(), 0);
    // The same lines as before the cut, moved up to the top of the new part.
    below.lines.assign(firstBelow, item.lines.end());
    const double shift = below.lines.empty() ? 0 : below.textBox.top() - below.lines.front().rect.top();
    for (DrawTextLine &line : below.lines)
        line.rect.translate(0, shift);
    const double height = below.lines.empty() ? 0 : below.lines.back().rect.bottom() - below.textBox.top();
    // The gap above the first line is new: the part grows by it when its lines need the room.
    const double gapY = item.textBox.top() - item.rect.top();
    below.rect.setHeight(std::max(below.rect.height(), height + 2 * gapY));
    below.textBox.setBottom(below.rect.bottom() - gapY);
    tail.push_back(std::move(below));
}

// Items above cut go to head; those below it to tail, moved up by cut; fills, frames and texts across it
// are cut in two; other objects across it stay whole in head.
void splitItems(std::vector<DrawItem> &items, double cut, std::vector<DrawItem> &head, std::vector<DrawItem> &tail)
{
    QHash<QString, QRectF> cutTexts; // the continued part of each text cut in two
    for (DrawItem &item : items) {
        const QRectF extent = extentOf(item);
        if (extent.bottom() <= cut + Eps) {
            head.push_back(std::move(item));
        } else if (extent.top() >= cut - Eps) {
            translateItem(item, -cut);
            tail.push_back(std::move(item));
        } else if (item.kind == DrawItem::Text) {
            splitText(item, cut, head, tail);
            cutTexts.insert(tail.back().name, tail.back().rect);
        } else if (item.kind == DrawItem::Fill || item.kind == DrawItem::Frame) {
            DrawItem below = item;
            below.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - cut);
            item.rect.setBottom(cut);
            head.push_back(std::move(item));
            tail.push_back(std::move(below));
        } else {
            head.push_back(std::move(item));
        }
    }
    // A text's fill and frame follow its continued part.
    for (DrawItem &item : tail) {
        const auto text = cutTexts.constFind(item.name);
        if (text != cutTexts.constEnd() && (item.kind == DrawItem::Fill || item.kind == DrawItem::Frame) &&
            qAbs(item.rect.top()) < Eps)
            item.rect = *text;
    }
}

// Texts laid out during one print, by everything their lines depend on: a template that names the page
// count is laid out twice, and the second pass finds its long texts here.
class TextLayoutCache
{
public:
    std::vector<DrawTextLine> lines(const QString &text, const TextSettings &settings, const QRectF &box,
                                    double *height)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(settings.font.key())
                                .arg(int(settings.rightToLeft))
                                .arg(int(settings.hAlign))
                                .arg(int(settings.vAlign))
                                .arg(int(settings.wordWrap) * 2 + int(settings.wordBreak))
                                .arg(settings.lineSpacing)
                                .arg(box.width())
                                .arg(box.height())
                                .arg(text);
        auto found = m_entries.constFind(key);
        if (found == m_entries.constEnd()) {
            if (m_characters > MaxCharacters) {
                m_entries.clear();
                m_characters = 0;
            }
            Entry entry;
            entry.lines = layoutText(text, settings, QRectF(QPointF(0, 0), box.size()), &entry.height);
            m_characters += key.size();
            found = m_entries.insert(key, std::move(entry));
        }
        if (height)
            *height = found->height;
        std::vector<DrawTextLine> lines = found->lines;
        for (DrawTextLine &line : lines)
            line.rect.translate(box.topLeft());
        return lines;
    }

private:
    static constexpr qsizetype MaxCharacters = 8 * 1024 * 1024;
    struct Entry {
        std::vector<DrawTextLine> lines;
        double height = 0;
    };
    QHash<QString, Entry> m_entries;
    qsizetype m_characters = 0;
};

// Builds the sheets of one report page.
class SheetBuilder
{
public:
    SheetBuilder(const PageRef &page, ExpressionEvaluator &values, const QHash<QString, QImage> &pictures,
                 LaidOutReport &report, int totalPages, const std::function<void(int)> &progress,
                 TextLayoutCache *texts = nullptr)
        : m_page(page), m_values(values), m_pictures(pictures), m_report(report), m_totalPages(totalPages),
          m_progress(progress), m_texts(texts)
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
        // Data bands in their order on the design, each with its header bands before it and its footer
        // bands after it, once; then the summary.
        for (const DataGroup &group : dataGroups()) {
            const ReportDataset *dataset = datasetOf(group.data);
            const qsizetype rows = dataset ? std::min(dataset->rows.size(), MaxDatasetRows)
                                           : std::min(BandRef(group.data).rowCount(), MaxRowsPerBand);
            if (rows <= 0)
                continue;
            for (TemplateNode *header : group.headers)
                placeBand(header, 0);
            for (qsizetype row = 0; row < rows && !m_stopped; ++row) {
                if (dataset)
                    setRowValues(*dataset, row);
                placeBand(group.data, 0);
            }
            for (TemplateNode *footer : group.footers)
                placeBand(footer, 0);
        }
        for (TemplateNode *band : m_page.bands()) {
            if (BandRef(band).kind() == BandKind::ReportSummary)
                placeBand(band, 0);
        }
        finishSheet(true);
    }

    void setDatasets(const QHash<QString, ReportDataset> *datasets) { m_datasets = datasets; }

    // The designer's drawing: one object at origin; texts as written unless expand is set.
    void objectItems(TemplateNode *object, const QPointF &origin, bool expand, std::vector<DrawItem> &items)
    {
        m_expand = expand;
        layObject(object, origin, items);
    }

private:
    struct BandContent {
        std::vector<DrawItem> items; // band coordinates: the band's top is 0
        double height = 0;
        bool grown = false; // some object grew or moved down
    };

    struct DataGroup {
        TemplateNode *data = nullptr;
        std::vector<TemplateNode *> headers;
        std::vector<TemplateNode *> footers;
    };

    static double designTop(TemplateNode *band) { return ObjectRef(band).rect().top(); }

    // The data bands by their place on the design; a header band belongs to the first data band below
    // it, a footer band to the last one above it.
    std::vector<DataGroup> dataGroups() const
    {
        std::vector<TemplateNode *> bands = m_page.bands();
        std::stable_sort(bands.begin(), bands.end(),
                         [](TemplateNode *a, TemplateNode *b) { return designTop(a) < designTop(b); });
        std::vector<DataGroup> groups;
        for (TemplateNode *band : bands) {
            const BandKind kind = BandRef(band).kind();
            if (kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubdetailData ||
                kind == BandKind::OtherData)
                groups.push_back(DataGroup{band, {}, {}});
        }
        for (TemplateNode *band : bands) {
            const BandKind kind = BandRef(band).kind();
            if (kind == BandKind::Header) {
                const auto below = std::find_if(groups.begin(), groups.end(), [&](const DataGroup &group) {
                    return designTop(group.data) >= designTop(band);
                });
                if (below != groups.end())
                    below->headers.push_back(band);
            } else if (kind == BandKind::Footer) {
                const auto above = std::find_if(groups.rbegin(), groups.rend(), [&](const DataGroup &group) {
                    return designTop(group.data) <= designTop(band);
                });
                if (above != groups.rend())
                    above->footers.push_back(band);
            }
        }
        return groups;
    }

    // The dataset a data band names, if the print has it.
    const ReportDataset *datasetOf(TemplateNode *band) const
    {
        if (!m_datasets)
            return nullptr;
        for (const char16_t *attribute : {u"DataSetName", u"DataSet"}) {
            const QString name = band->attribute(attribute).trimmed().toLower();
            if (const auto found = m_datasets->constFind(name); !name.isEmpty() && found != m_datasets->constEnd())
                return &*found;
        }
        return nullptr;
    }

    // The fields of one row as the values name.field, literal.
    void setRowValues(const ReportDataset &dataset, qsizetype row)
    {
        const QStringList &values = dataset.rows.at(row);
        for (qsizetype field = 0; field < dataset.fields.size(); ++field)
            m_values.setLiteral(dataset.name + QLatin1Char('.') + dataset.fields.at(field), values.value(field));
    }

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
        const size_t sheetCount = m_report.pages.size();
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
        // The title comes before the page header on the first sheet, unless it continues on the next
        // sheets: then the header heads every sheet, the first one too.
        const BandRef header(m_pageHeader);
        const bool headed = m_pageHeader && header.visible() && (!first || header.printOnFirstPage());
        bool headerPlaced = false;
        if (first) {
            for (TemplateNode *band : m_page.bands()) {
                if (BandRef(band).kind() != BandKind::ReportTitle)
                    continue;
                m_titlePlaced = band;
                if (!BandRef(band).visible())
                    break;
                BandContent content = bandContent(band);
                if (headed && content.grown && content.height > freshRoom(m_bodyBottom - m_footerHeight) + 0.01) {
                    m_y += layBand(m_pageHeader, m_y);
                    headerPlaced = true;
                }
                placeBand(band, 0, &content);
                break;
            }
        }
        if (headed && !headerPlaced && !m_stopped && m_report.pages.size() == sheetCount)
            m_y += layBand(m_pageHeader, m_y);
    }

    void finishSheet(bool last)
    {
        const BandRef footer(m_pageFooter);
        if (m_stopped || !m_pageFooter || !footer.visible())
            return;
        if ((m_report.pages.size() == m_firstSheet + 1 && !footer.printOnFirstPage()) ||
            (last && !footer.printOnLastPage()))
            return;
        layBand(m_pageFooter, m_bodyBottom - m_footerHeight);
    }

    // Places a band at the cursor, starting a new sheet when it does not fit, then its child band. A band
    // that grew taller than a sheet holds begins where the cursor is and continues on the next sheets,
    // below their page header.
    void placeBand(TemplateNode *band, int chain, BandContent *laidOut = nullptr)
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
        BandContent content = laidOut ? std::move(*laidOut) : bandContent(band);
        const bool continues = content.grown && content.height > freshRoom(limit) + 0.01;
        if (!continues && m_y + content.height > limit && m_sheetHasContent) {
            finishSheet(false);
            startSheet(false);
            if (m_stopped)
                return;
        }
        if (continues) {
            placeAcrossSheets(band, std::move(content), limit);
        } else {
            if (m_y + content.height > limit + 0.01)
                m_report.warnings
                    << QStringLiteral(
                           "نوار «%1» در برگ جا نمی‌شود و بریده چاپ می‌شود.")
                           .arg(ref.name());
            emitBand(band, std::move(content.items), m_y, content.height);
            m_y += content.height;
        }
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

    // The room a sheet after this one offers below its page header.
    double freshRoom(double limit) const
    {
        const BandRef header(m_pageHeader);
        const double headerHeight = m_pageHeader && header.visible() ? std::max(header.height(), 0.0) : 0;
        return limit - m_bodyTop - headerHeight;
    }

    // The band's parts sheet by sheet: as much as fits, cut between text lines and above objects that
    // cannot be cut, then a new sheet for the rest.
    void placeAcrossSheets(TemplateNode *band, BandContent content, double limit)
    {
        std::vector<DrawItem> rest = std::move(content.items);
        double height = content.height;
        while (!m_stopped) {
            const double room = limit - m_y;
            if (height <= room + 0.01) {
                emitBand(band, std::move(rest), m_y, height);
                m_y += height;
                return;
            }
            double cut = findCut(rest, room);
            if (cut < 1 && m_sheetHasContent) {
                finishSheet(false);
                startSheet(false);
                continue;
            }
            if (cut < 1) // not even a line fits on an empty sheet: cut through
                cut = std::max(room, 1.0);
            std::vector<DrawItem> head;
            std::vector<DrawItem> tail;
            splitItems(rest, cut, head, tail);
            emitBand(band, std::move(head), m_y, cut);
            m_sheetHasContent = true;
            finishSheet(false);
            startSheet(false);
            height -= cut;
            for (const DrawItem &item : tail)
                height = std::max(height, extentOf(item).bottom());
            rest = std::move(tail);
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

    // The band's objects laid out at top 0: texts that stretch grow, the objects below them move down by
    // their ShiftMode, and the band grows to hold them.
    BandContent bandContent(TemplateNode *band)
    {
        const BandRef ref(band);
        BandContent content;
        content.height = clampPx(std::max(ref.height(), 0.0));
        const std::vector<TemplateNode *> objects = ref.objects();
        const std::vector<QRectF> rects = dockedRects(objects, QSizeF(bandWidth(band), content.height));
        std::vector<PlacedObject> placed(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            PlacedObject &object = placed[i];
            object.mode = ObjectRef(objects[i]).shiftMode();
            object.bottom = layObject(objects[i], QPointF(m_left, 0), object.items, &rects[i]);
            object.design = rects[i];
            if (!object.items.empty() && object.items.front().kind == DrawItem::Line) {
                const QLineF &line = object.items.front().line;
                object.design = QRectF(QPointF(line.x1(), line.y1()), QPointF(line.x2(), line.y2())).normalized();
            }
        }
        shiftObjects(placed);
        for (PlacedObject &object : placed) {
            if (object.items.empty())
                continue;
            const double bottom = object.bottom + object.shift;
            const bool moved = bottom > object.design.bottom() + Eps;
            content.grown = content.grown || moved;
            if (ref.stretched() || moved)
                content.height = std::max(content.height, bottom);
            for (DrawItem &item : object.items)
                translateItem(item, object.shift);
            content.items.insert(content.items.end(), std::make_move_iterator(object.items.begin()),
                                 std::make_move_iterator(object.items.end()));
        }
        return content;
    }

    // Lays the band's objects out at top and records the band; returns its height.
    double layBand(TemplateNode *band, double top, bool record = true)
    {
        BandContent content = bandContent(band);
        emitBand(band, std::move(content.items), top, content.height, record);
        return content.height;
    }

    // Puts a band's items (band coordinates) on the sheet at top, over the band's fill and under its
    // frame, and records the band.
    void emitBand(TemplateNode *band, std::vector<DrawItem> items, double top, double height, bool record = true)
    {
        for (DrawItem &item : items)
            translateItem(item, top);
        const ObjectRef look(band);
        const double width = bandWidth(band);
        DrawItem area;
        area.name = band->name();
        area.rect = QRectF(m_left + clampPx(look.rect().left()), top, width, height);
        area.frame = look.frame();
        std::vector<DrawItem> drawn;
        if (const QColor fill = look.fillColor(); fill.isValid()) {
            DrawItem item = area;
            item.kind = DrawItem::Fill;
            item.color = fill;
            drawn.push_back(item);
        }
        drawn.insert(drawn.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        if (area.frame.sides != 0 && area.frame.width > 0) {
            area.kind = DrawItem::Frame;
            drawn.push_back(area);
        }
        if (!look.printable()) {
            for (DrawItem &item : drawn)
                item.printable = false;
        }
        auto &target = sheet().items;
        target.insert(target.end(), std::make_move_iterator(drawn.begin()), std::make_move_iterator(drawn.end()));
        if (record)
            sheet().bands.push_back(LaidOutBand{band->name(), top, height});
    }

    void warnOnce(const QString &warning)
    {
        if (!m_report.warnings.contains(warning))
            m_report.warnings << warning;
    }

    // Adds the object's drawing records at origin, in the docked rectangle when one is given; returns the
    // bottom of the object relative to origin. Objects that are not printable are marked so.
    double layObject(TemplateNode *node, const QPointF &origin, std::vector<DrawItem> &items,
                     const QRectF *docked = nullptr)
    {
        const size_t first = items.size();
        const double bottom = layObjectItems(node, origin, items, docked);
        if (!ObjectRef(node).printable()) {
            for (size_t i = first; i < items.size(); ++i)
                items[i].printable = false;
        }
        return bottom;
    }

    double layObjectItems(TemplateNode *node, const QPointF &origin, std::vector<DrawItem> &items, const QRectF *docked)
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
        item.lines = m_texts ? m_texts->lines(text, item.settings, item.textBox, &height)
                             : layoutText(text, item.settings, item.textBox, &height);
        if (memo.stretchMode() != StretchMode::DontStretch && height + 2 * gapY > item.rect.height()) {
            item.rect.setHeight(height + 2 * gapY);
            base.rect = item.rect;
            item.textBox = item.rect.adjusted(gapX, gapY, -gapX, -gapY);
            // The block fills the grown box, whatever the vertical alignment: the same lines, from its top.
            const double shift = item.lines.empty() ? 0 : item.textBox.top() - item.lines.front().rect.top();
            for (DrawTextLine &line : item.lines)
                line.rect.translate(0, shift);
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
    TextLayoutCache *m_texts = nullptr;
    const QHash<QString, ReportDataset> *m_datasets = nullptr;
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
                                         line.naturalTextRect().translated(block.origin), int(p)});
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

void ReportLayouter::setDataset(const ReportDataset &dataset)
{
    m_datasets.insert(dataset.name.trimmed().toLower(), dataset);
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
    TextLayoutCache texts;
    for (int pass = 0; pass < passes; ++pass) {
        report = LaidOutReport();
        report.scriptNotRun = m_document.hasScript();
        for (const PageRef &page : m_document.reportPages()) {
            if (!parseReportBool(page.node()->attribute(u"Visible", "True")).value_or(true))
                continue;
            SheetBuilder builder(page, m_values, m_pictures, report, totalPages, m_progress, &texts);
            builder.setDatasets(&m_datasets);
            builder.build();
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
