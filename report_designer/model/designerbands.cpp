/*
 * Adds, deletes and moves the bands of the designed page by rewriting their Top and Child
 * attributes through DesignerDocument. Design order is the order of Top values. A band's zone
 * decides where a new band goes and which bands may move; the zone comes from the band's kind, or
 * from the kind at the head of its child chain. Each operation first works out the new Tops in a
 * map, then passes the touched ids and a lambda that applies them to changeTree or editAttributes.
 * Child chains are followed for at most MaxChain bands and stop at a repeat, so circular links
 * end.
 */
#include "report_designer/model/designerbands.h"

#include <algorithm>
#include <map>

#include "report/attrcodec.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designeredits.h"

namespace
{

// Longest chain of child bands followed (a damaged file may name bands in a circle).
constexpr int MaxChain = 50;

// Where a kind of band stands on the design: the background, the title, the page header, the data
// bands with their headers and footers, the summary, the page footer.
enum class Zone { Overlay, Title, PageHeader, Body, Summary, PageFooter };

// Column headers and column footers share the zones of the page header and the summary. Every kind
// not listed, including headers, footers, group bands and child bands, falls in Body.
Zone zoneOfKind(BandKind kind)
{
    switch (kind) {
    case BandKind::Overlay:
        return Zone::Overlay;
    case BandKind::ReportTitle:
        return Zone::Title;
    case BandKind::PageHeader:
    case BandKind::ColumnHeader:
        return Zone::PageHeader;
    case BandKind::ReportSummary:
    case BandKind::ColumnFooter:
        return Zone::Summary;
    case BandKind::PageFooter:
        return Zone::PageFooter;
    default:
        return Zone::Body;
    }
}

bool isDataKind(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubdetailData ||
           kind == BandKind::OtherData;
}

// A page has one of each: the report library prints only the first.
bool isSingleKind(BandKind kind)
{
    // This covers every kind outside Body, ColumnHeader and ColumnFooter included.
    return zoneOfKind(kind) != Zone::Body;
}

BandKind kindOf(const TemplateNode *band)
{
    return BandRef::kindOf(band->className());
}

double topOf(const TemplateNode *band)
{
    // A missing or unparsable Top counts as 0, so such bands sort to the top of the design.
    return parseReportNumber(band->attribute(u"Top")).value_or(0);
}

double bottomOf(const TemplateNode *band)
{
    // For example, Top 40 with height 75.6 gives a bottom of 115.6.
    return topOf(band) + BandRef(const_cast<TemplateNode *>(band)).height();
}

// The band and the child bands printed after it, in their order.
std::vector<TemplateNode *> chainOf(const PageRef &page, TemplateNode *band)
{
    std::vector<TemplateNode *> chain{band};
    // The chain stops at a band with no Child link, at a band already in the chain, or once it
    // holds MaxChain bands.
    for (TemplateNode *next = childBandOf(page, band); next && int(chain.size()) < MaxChain;
         next = childBandOf(page, next)) {
        if (std::find(chain.begin(), chain.end(), next) != chain.end())
            break;
        chain.push_back(next);
    }
    return chain;
}

// The band at the head of the chain the band is in.
TemplateNode *headOf(const PageRef &page, TemplateNode *band)
{
    // A band that is not a child band has no parent, so it is its own head. Stopping when the
    // parent is the starting band keeps a circle from being walked again.
    TemplateNode *head = band;
    for (int i = 0; i < MaxChain; ++i) {
        TemplateNode *parent = parentBandOf(page, head);
        if (!parent || parent == band)
            break;
        head = parent;
    }
    return head;
}

Zone zoneOf(const PageRef &page, TemplateNode *band)
{
    // A child band takes the zone of its head, so a child band under the page footer counts as
    // PageFooter.
    return zoneOfKind(kindOf(headOf(page, band)));
}

double topOf(const std::vector<TemplateNode *> &bands)
{
    // The vector must not be empty. The first band seeds the minimum.
    double top = topOf(bands.front());
    for (const TemplateNode *band : bands)
        top = std::min(top, topOf(band));
    return top;
}

double bottomOf(const std::vector<TemplateNode *> &bands)
{
    double bottom = bottomOf(bands.front());
    for (const TemplateNode *band : bands)
        bottom = std::max(bottom, bottomOf(band));
    return bottom;
}

bool contains(const std::vector<TemplateNode *> &nodes, const TemplateNode *node)
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// New Tops when the upper group of bands and the lower one change places: the lower one starts where
// the upper one started, the upper one ends where the lower one ended, bands between them keep their gaps.
std::map<TemplateNode *, double> swappedTops(const PageRef &page, const std::vector<TemplateNode *> &upper,
                                             const std::vector<TemplateNode *> &lower)
{
    // For example, an upper group from 10 to 30 and a lower group from 50 to 60 give: upper moves
    // by 30 to 40..60, lower moves by -40 to 10..20, and a band at 35..45 between them moves by
    // (60-50)-(30-10) = -10 to 25..35. This keeps its 5-unit gaps on both sides. Bands above a0 or
    // from b0 down do not move. The 0.01 tolerance lets a band starting exactly at a1 count as
    // between.
    const double a0 = topOf(upper), a1 = bottomOf(upper), b0 = topOf(lower), b1 = bottomOf(lower);
    std::map<TemplateNode *, double> tops;
    for (TemplateNode *band : page.bands()) {
        double shift = 0;
        if (contains(upper, band))
            shift = b1 - a1;
        else if (contains(lower, band))
            shift = a0 - b0;
        else if (topOf(band) >= a1 - 0.01 && topOf(band) < b0 - 0.01)
            shift = (b1 - b0) - (a1 - a0);
        // Bands with no real shift are left out, so the map and the ids taken from it name only
        // bands that move.
        if (std::abs(shift) > 0.001)
            tops[band] = topOf(band) + shift;
    }
    return tops;
}

std::vector<int> idsOf(const std::map<TemplateNode *, double> &tops)
{
    // Ids come out in the map's order, which is by node address, not by Top.
    std::vector<int> ids;
    for (const auto &[band, top] : tops)
        ids.push_back(band->id());
    return ids;
}

// This is called only from the lambdas passed to changeTree and editAttributes.
void setTops(const std::map<TemplateNode *, double> &tops)
{
    for (const auto &[band, top] : tops)
        band->setAttribute(QStringLiteral("Top"), formatReportNumber(top));
}

void setChild(TemplateNode *band, const QString &child)
{
    // An empty name removes the attribute instead of writing an empty Child. Deleting a child band
    // and moving the last band of a chain rely on this.
    if (child.isEmpty())
        band->removeAttribute(u"Child");
    else
        band->setAttribute(QStringLiteral("Child"), child);
}

// Where a new band of the kind goes: its Top.
double newBandTop(const PageRef &page, BandKind kind, TemplateNode *current)
{
    const std::vector<TemplateNode *> ordered = bandsInDesignOrder(page);
    const Zone zone = zoneOfKind(kind);
    // addBand refuses a child band when no band is in hand, so current is non-null on this path.
    if (kind == BandKind::Child)
        return bottomOf(current) + bandGap();
    // A body band added while a body band is in hand goes beside that band's whole unit: the head
    // of its chain plus all its child bands.
    if (zone == Zone::Body && current && zoneOf(page, current) == Zone::Body) {
        const std::vector<TemplateNode *> unit = chainOf(page, headOf(page, current));
        // A header goes above the data band in hand, the rest below it (and below its child bands).
        if (kind == BandKind::Header && isDataKind(kindOf(unit.front())))
            return topOf(unit);
        return bottomOf(unit) + bandGap();
    }
    // Otherwise the band goes under every band whose zone comes at or before its own in the enum's
    // order. A new summary therefore lands under the title, header and body bands but at the page
    // footer's place, and addBand then pushes the footer down.
    std::vector<TemplateNode *> before;
    for (TemplateNode *band : ordered) {
        if (zoneOf(page, band) <= zone)
            before.push_back(band);
    }
    if (!before.empty())
        return bottomOf(before) + bandGap();
    // When no band comes before its zone, the band takes bandGap(), or the top band's Top if that
    // is higher. Either way every existing band starts at or below it and is pushed down.
    return ordered.empty() ? bandGap() : std::min(topOf(ordered.front()), bandGap());
}

} // namespace

const std::vector<BandChoice> &bandChoices()
{
    // Built once, on the first call. addBand only accepts classes listed here, so OtherData, the
    // group bands and the column bands cannot be added.
    static const std::vector<BandChoice> choices = {
        {BandKind::Overlay, QStringLiteral("TfrxOverlay"), QStringLiteral("Overlay"), bandKindName(BandKind::Overlay)},
        {BandKind::ReportTitle, QStringLiteral("TfrxReportTitle"), QStringLiteral("ReportTitle"),
         bandKindName(BandKind::ReportTitle)},
        {BandKind::PageHeader, QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader"),
         bandKindName(BandKind::PageHeader)},
        {BandKind::Header, QStringLiteral("TfrxHeader"), QStringLiteral("Header"), bandKindName(BandKind::Header)},
        {BandKind::MasterData, QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData"),
         bandKindName(BandKind::MasterData)},
        {BandKind::DetailData, QStringLiteral("TfrxDetailData"), QStringLiteral("DetailData"),
         bandKindName(BandKind::DetailData)},
        {BandKind::SubdetailData, QStringLiteral("TfrxSubdetailData"), QStringLiteral("SubdetailData"),
         bandKindName(BandKind::SubdetailData)},
        {BandKind::Footer, QStringLiteral("TfrxFooter"), QStringLiteral("Footer"), bandKindName(BandKind::Footer)},
        {BandKind::Child, QStringLiteral("TfrxChild"), QStringLiteral("Child"), bandKindName(BandKind::Child)},
        {BandKind::ReportSummary, QStringLiteral("TfrxReportSummary"), QStringLiteral("ReportSummary"),
         bandKindName(BandKind::ReportSummary)},
        {BandKind::PageFooter, QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter"),
         bandKindName(BandKind::PageFooter)},
    };
    return choices;
}

QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("عنوان گزارش");
    case BandKind::ReportSummary:
        return QStringLiteral("خلاصه گزارش");
    case BandKind::PageHeader:
        return QStringLiteral("سربرگ");
    case BandKind::PageFooter:
        return QStringLiteral("پابرگ");
    case BandKind::Header:
        return QStringLiteral("سرعنوان داده");
    case BandKind::Footer:
        return QStringLiteral("پانویس داده");
    case BandKind::MasterData:
        return QStringLiteral("داده اصلی");
    case BandKind::DetailData:
        return QStringLiteral("داده فرعی");
    case BandKind::SubdetailData:
        return QStringLiteral("داده زیرفرعی");
    case BandKind::OtherData:
        return QStringLiteral("داده");
    case BandKind::GroupHeader:
        return QStringLiteral("سرگروه");
    case BandKind::GroupFooter:
        return QStringLiteral("پانویس گروه");
    case BandKind::Child:
        return QStringLiteral("نوار پیرو");
    case BandKind::ColumnHeader:
        return QStringLiteral("سرستون");
    case BandKind::ColumnFooter:
        return QStringLiteral("پانویس ستون");
    case BandKind::Overlay:
        return QStringLiteral("زمینه");
    case BandKind::NotABand:
        break;
    }
    // NotABand falls through to the generic name.
    return QStringLiteral("نوار");
}

QString nodeKindName(const TemplateNode *node)
{
    // Bands are named by their band kind first. Other, and a Shape whose shape matches no case,
    // fall through to the unknown-object name with the class name.
    const BandKind band = BandRef::kindOf(node->className());
    if (band != BandKind::NotABand)
        return bandKindName(band);
    switch (ObjectRef::kindOf(node->className())) {
    case ObjectKind::Memo:
        return QStringLiteral("متن");
    case ObjectKind::Picture:
        return QStringLiteral("تصویر");
    case ObjectKind::Line:
        return QStringLiteral("خط");
    case ObjectKind::Shape:
        switch (ShapeRef(const_cast<TemplateNode *>(node)).shape()) {
        case ShapeKind::Rectangle:
            return QStringLiteral("مستطیل");
        case ShapeKind::RoundRectangle:
            return QStringLiteral("مستطیل گردگوشه");
        case ShapeKind::Ellipse:
            return QStringLiteral("بیضی");
        case ShapeKind::Triangle:
            return QStringLiteral("مثلث");
        case ShapeKind::Diamond:
            return QStringLiteral("لوزی");
        case ShapeKind::Diagonal1:
        case ShapeKind::Diagonal2:
            return QStringLiteral("خط مورب");
        }
        break;
    case ObjectKind::Other:
        break;
    }
    return QStringLiteral("شیء ناشناخته (%1)").arg(node->className());
}

std::vector<TemplateNode *> bandsInDesignOrder(const PageRef &page)
{
    std::vector<TemplateNode *> bands = page.bands();
    // stable_sort keeps bands with equal Tops in the page's own order, so repeated calls agree.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const TemplateNode *a, const TemplateNode *b) { return topOf(a) < topOf(b); });
    return bands;
}

TemplateNode *childBandOf(const PageRef &page, const TemplateNode *band)
{
    // Only Child-kind bands other than the band itself can match, compared case-insensitively. The
    // first match in page order wins, and a name that matches a band of another kind gives null.
    const QString name = band->attribute(u"Child");
    if (name.isEmpty())
        return nullptr;
    for (TemplateNode *other : page.bands()) {
        if (other != band && kindOf(other) == BandKind::Child && other->name().compare(name, Qt::CaseInsensitive) == 0)
            return other;
    }
    return nullptr;
}

TemplateNode *parentBandOf(const PageRef &page, const TemplateNode *band)
{
    // Only child bands have a parent. Each band is tested with childBandOf, which scans the page
    // again, so the cost grows with the square of the band count.
    if (kindOf(band) != BandKind::Child)
        return nullptr;
    for (TemplateNode *other : page.bands()) {
        if (childBandOf(page, other) == band)
            return other;
    }
    return nullptr;
}

double bandGap()
{
    return mmToPx(5);
}

int addBand(DesignerDocument &document, const QString &className, int currentBandId, QString *reason)
{
    const PageRef page = document.page();
    // The class must be one of bandChoices(). An unknown class or a null page returns 0 without
    // setting a reason.
    const auto choice = std::find_if(bandChoices().begin(), bandChoices().end(),
                                     [&](const BandChoice &c) { return c.className == className; });
    if (page.isNull() || choice == bandChoices().end())
        return 0;
    const BandKind kind = choice->kind;
    TemplateNode *current = document.node(currentBandId);
    // An id that names an object rather than a band counts as no band in hand.
    if (current && BandRef::kindOf(current->className()) == BandKind::NotABand)
        current = nullptr;
    // Stores the reason only when the caller passed a place for it, and yields the 0 that signals
    // failure.
    const auto say = [&](const QString &text) {
        if (reason)
            *reason = text;
        return 0;
    };
    // For single kinds, any band of that kind already on the page refuses the add, and the reason
    // names that band.
    if (isSingleKind(kind)) {
        for (TemplateNode *band : page.bands()) {
            if (kindOf(band) == kind)
                return say(QStringLiteral("این برگه نوار «%1» را دارد (%2)؛ از این نوع تنها یکی چاپ "
                                          "می‌شود.")
                               .arg(choice->caption, band->name()));
        }
    }
    if (kind == BandKind::Child && !current)
        return say(QStringLiteral("نخست نواری را در فهرست شیءها انتخاب کنید که نوار پیرو پس از آن چاپ شود."));

    const double top = newBandTop(page, kind, current);
    const double height = mmToPx(20);
    auto band = std::make_unique<TemplateNode>(className);
    const QString name = document.freeName(choice->nameBase);
    band->setAttribute(QStringLiteral("Name"), name);
    band->setAttribute(QStringLiteral("Height"), formatReportNumber(height));
    band->setAttribute(QStringLiteral("Left"), QStringLiteral("0"));
    band->setAttribute(QStringLiteral("Top"), formatReportNumber(top));
    // The band spans the whole printable width from Left 0.
    band->setAttribute(QStringLiteral("Width"), formatReportNumber(printableSize(page).width()));
    // A data band without a data set prints as many times as its RowCount says.
    if (isDataKind(kind))
        band->setAttribute(QStringLiteral("RowCount"), QStringLiteral("1"));
    // The new child takes over the link of the band in hand, and the lambda then points that band
    // at the new one. A→B becomes A→new→B.
    if (kind == BandKind::Child)
        setChild(band.get(), current->attribute(u"Child"));

    // The bands from that place down make room; in the file the band stands after the last band above it.
    std::map<TemplateNode *, double> tops;
    int index = -1;
    TemplateNode *above = nullptr;
    for (TemplateNode *other : page.bands()) {
        // Each band at the new Top or below moves down by the new height plus a gap. Among the
        // bands above, the one with the highest Top is kept to decide the file position.
        if (topOf(other) >= top - 0.01)
            tops[other] = topOf(other) + height + bandGap();
        else if (!above || topOf(other) > topOf(above))
            above = other;
    }
    // The node goes right after that band among the page's children, or before the first band when
    // none is above. With no bands at all, the index stays -1.
    if (above)
        index = page.node()->indexOf(above) + 1;
    else if (!page.bands().empty())
        index = page.node()->indexOf(page.bands().front());
    std::vector<int> ids = idsOf(tops);
    // The band in hand is touched because the lambda rewrites its Child attribute.
    if (kind == BandKind::Child)
        ids.push_back(current->id());
    // The id is read here because the node is moved into the change on the next lines.
    const int id = band->id();
    std::vector<TreeChange> changes;
    changes.push_back(TreeChange{page.node()->id(), index, std::move(band), 0});
    document.changeTree(QStringLiteral("افزودن نوار"), std::move(changes), ids,
                        [&] {
                            setTops(tops);
                            if (kind == BandKind::Child)
                                setChild(current, name);
                        },
                        {});
    return id;
}

bool deleteBand(DesignerDocument &document, int bandId, QString *)
{
    const PageRef page = document.page();
    TemplateNode *band = document.node(bandId);
    if (!band || kindOf(band) == BandKind::NotABand)
        return false;
    // The band goes together with every child band printed after it. A child band's parent stays
    // and only loses its link.
    const std::vector<TemplateNode *> chain = chainOf(page, band);
    const double top = topOf(chain), bottom = bottomOf(chain);
    // The bands below move up to where the removed ones began.
    std::vector<TemplateNode *> below;
    // next ends as the smallest Top among the bands below the chain. All of them move up by next -
    // top: a chain from 100 to 180 with the next band at 185 moves everything below up by 85, so
    // that band starts at 100.
    double next = 0;
    for (TemplateNode *other : page.bands()) {
        if (!contains(chain, other) && topOf(other) >= bottom - 0.01) {
            next = below.empty() ? topOf(other) : std::min(next, topOf(other));
            below.push_back(other);
        }
    }
    std::map<TemplateNode *, double> tops;
    for (TemplateNode *other : below)
        tops[other] = topOf(other) - (next - top);
    // If the deleted band is a child band, its parent's Child is cleared. The rest of that chain
    // goes with it.
    TemplateNode *parent = parentBandOf(page, band);
    std::vector<int> ids = idsOf(tops);
    if (parent)
        ids.push_back(parent->id());
    std::vector<TreeChange> changes;
    // Each removal is a TreeChange with no node and the id of the node to remove.
    for (TemplateNode *removed : chain)
        changes.push_back(TreeChange{0, -1, nullptr, removed->id()});
    document.changeTree(QStringLiteral("حذف نوار"), std::move(changes), ids,
                        [&] {
                            setTops(tops);
                            if (parent)
                                setChild(parent, QString());
                        },
                        {});
    return true;
}

bool moveBand(DesignerDocument &document, int bandId, bool up, QString *reason)
{
    const PageRef page = document.page();
    TemplateNode *band = document.node(bandId);
    if (!band || kindOf(band) == BandKind::NotABand)
        return false;
    const auto say = [&](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    const BandKind kind = kindOf(band);
    if (kind == BandKind::Child) {
        // Two neighbours of the chain change places: the upper one's parent takes the lower one as its
        // child, which takes the upper one, which takes what followed the lower one.
        TemplateNode *parent = parentBandOf(page, band);
        // Moving up swaps the band with its parent; moving down swaps it with its own child.
        TemplateNode *upper = up ? parent : band;
        TemplateNode *lower = up ? band : childBandOf(page, band);
        if (!parent)
            return say(
                QStringLiteral("«%1» نوار پیرو هیچ نواری نیست و جابجا نمی‌شود.")
                    .arg(band->name()));
        // A child band cannot pass a parent that is not itself a child band, so the band that
        // heads the chain stays first.
        if (up && kindOf(parent) != BandKind::Child)
            return say(QStringLiteral("نوار پیرو «%1» درست پس از نوار «%2» چاپ می‌شود و بالاتر از آن "
                                      "نمی‌رود.")
                           .arg(band->name(), parent->name()));
        if (!lower)
            return say(
                QStringLiteral("«%1» آخرین نوار پیرو است و پایین‌تر نمی‌رود.")
                    .arg(band->name()));
        // head and after are read before the lambda changes the links. For example, in A→B→C→D,
        // moving C up gives upper B, lower C, head A and after D, and the result is A→C→B→D.
        TemplateNode *head = parentBandOf(page, upper);
        const QString after = lower->attribute(u"Child");
        // swappedTops expects the group with the smaller Top first, and Top order can differ from
        // chain order, so the pair is ordered by Top.
        std::map<TemplateNode *, double> tops =
            topOf(upper) <= topOf(lower) ? swappedTops(page, {upper}, {lower}) : swappedTops(page, {lower}, {upper});
        std::vector<int> ids = idsOf(tops);
        // head, upper and lower are touched even when their Tops do not change, because their
        // Child attributes do.
        for (TemplateNode *linked : {head, upper, lower}) {
            if (linked && std::find(ids.begin(), ids.end(), linked->id()) == ids.end())
                ids.push_back(linked->id());
        }
        document.editAttributes(QStringLiteral("جابجایی نوار"), ids, [&] {
            setTops(tops);
            if (head)
                setChild(head, lower->name());
            setChild(lower, upper->name());
            setChild(upper, after);
        });
        return true;
    }
    // Apart from child bands, only Body kinds move. Title, page, column, summary and overlay bands
    // keep their zone.
    if (zoneOfKind(kind) != Zone::Body)
        return say(
            QStringLiteral("نوار «%1» (%2) جای ثابتی در برگ دارد و جابجا نمی‌شود.")
                .arg(band->name(), bandKindName(kind)));
    // Data bands and their header and footer bands, each with its child bands, in the design's order.
    std::vector<TemplateNode *> heads;
    // The list holds the non-child Body bands in Top order. The band is always in it, since it
    // passed the checks above.
    for (TemplateNode *other : bandsInDesignOrder(page)) {
        if (kindOf(other) != BandKind::Child && zoneOfKind(kindOf(other)) == Zone::Body)
            heads.push_back(other);
    }
    const auto at = std::find(heads.begin(), heads.end(), band);
    if (up && at == heads.begin())
        return say(
            QStringLiteral("نوار «%1» نخستین نوار داده است و بالاتر نمی‌رود.")
                .arg(band->name()));
    if (!up && at + 1 == heads.end())
        return say(
            QStringLiteral("نوار «%1» آخرین نوار داده است و پایین‌تر نمی‌رود.")
                .arg(band->name()));
    TemplateNode *other = up ? *(at - 1) : *(at + 1);
    // Only Tops change here; the file order and the Child links stay. The upper chain goes first,
    // so moving up passes the neighbour's chain as upper.
    const std::map<TemplateNode *, double> tops = up ? swappedTops(page, chainOf(page, other), chainOf(page, band))
                                                     : swappedTops(page, chainOf(page, band), chainOf(page, other));
    document.editAttributes(QStringLiteral("جابجایی نوار"), idsOf(tops), [&] { setTops(tops); });
    return true;
}
