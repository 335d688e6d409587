// The designer's model without a window: align, same size and distribute of rectangles, snapping, band
// heights that move the bands below, merged undo steps, a move into another band as one step, the
// clipboard's form of objects, bands added, deleted and reordered, locked and hidden objects, renames.
#include <numeric>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "report/attrcodec.h"
#include "report_designer/model/designerbands.h"
#include "report_designer/model/designerclipboard.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designeredits.h"
#include "report_designer/model/designerfiles.h"
#include "report_designer/model/designergeometry.h"
#include "report_designer/model/designerobjects.h"
#include "report_designer/model/designerguides.h"

using Rects = std::vector<QRectF>;
// Registering both types lets QTest carry them in the columns of the data tables below; QFETCH
// needs a known metatype for every column type.
Q_DECLARE_METATYPE(Rects)
Q_DECLARE_METATYPE(AlignEdge)

namespace
{

// Builds a bare band node with its attributes in this fixed order. It spans a printable width of
// 190 mm, converted to pixels, and each number is written with formatReportNumber, so it reads
// back through parseReportNumber.
std::unique_ptr<TemplateNode> bandNode(const QString &className, const QString &name, double top, double height)
{
    // The class name alone decides what kind of band this is; the remaining attributes are layout.
    auto band = std::make_unique<TemplateNode>(className);
    band->setAttribute(QStringLiteral("Name"), name);
    band->setAttribute(QStringLiteral("Left"), QStringLiteral("0"));
    band->setAttribute(QStringLiteral("Top"), formatReportNumber(top));
    band->setAttribute(QStringLiteral("Width"), formatReportNumber(mmToPx(190)));
    band->setAttribute(QStringLiteral("Height"), formatReportNumber(height));
    return band;
}

// A4 with three bands one under the other (title 18.9–396.8, header from 420, footer from 600) and
// two memos in the title.
std::unique_ptr<DesignerDocument> threeBands()
{
    // The new template holds one report title, and it is the front of the page's bands. The two
    // bands added here go after it because insertChild(-1, …) appends.
    auto designed = std::make_unique<DesignerDocument>(DesignerDocument::newTemplate());
    TemplateNode *page = designed->page().node();
    page->insertChild(-1, bandNode(QStringLiteral("TfrxPageHeader"), QStringLiteral("PageHeader1"), 420, 100));
    page->insertChild(-1, bandNode(QStringLiteral("TfrxPageFooter"), QStringLiteral("PageFooter1"), 600, 50));
    TemplateNode *title = designed->page().bands().front();
    // Memo coordinates are band-relative: Memo1 sits 10,10 inside the title and Memo2 200,50.
    // Later tests rely on these starting Left values, 10 and 200.
    title->insertChild(-1, newMemo(QStringLiteral("Memo1"), QRectF(10, 10, 100, 20), QStringLiteral("یک")));
    title->insertChild(-1, newMemo(QStringLiteral("Memo2"), QRectF(200, 50, 80, 20), QStringLiteral("دو")));
    return designed;
}

TemplateNode *named(const DesignerDocument &document, const char *name)
{
    // Returns null when no node has the name; tests use that to check a deletion.
    return document.document().findByName(QString::fromLatin1(name));
}

QStringList valuesOf(const TemplateNode *node)
{
    // Each entry is "name=value" in the node's attribute order, so comparing two lists checks the
    // values and their order together.
    QStringList values;
    for (const TemplateAttribute &attribute : node->attributes())
        values << attribute.name + QLatin1Char('=') + attribute.value;
    return values;
}

double number(const TemplateNode *node, const char *attribute)
{
    // A missing or unparsable attribute gives -1, which is no real band top or height, so a
    // comparison fails visibly instead of crashing.
    return parseReportNumber(node->attribute(QString::fromLatin1(attribute))).value_or(-1);
}

// The bands' names from the top of the design down; each band clear of the one above it by the gap.
QString designOrder(const DesignerDocument &document)
{
    QStringList names;
    // Starts below any real top, so the first band is checked only against bandGap() minus about
    // one pixel.
    double bottom = -1;
    for (TemplateNode *band : bandsInDesignOrder(document.page())) {
        const double top = number(band, "Top");
        // The 0.01 tolerance absorbs rounding in stored numbers. A band that starts inside the gap
        // or overlaps the band above is marked with "!", so an expected order string without marks
        // also asserts that nothing overlaps.
        names << (top >= bottom + bandGap() - 0.01 ? band->name() : QStringLiteral("!") + band->name());
        bottom = top + number(band, "Height");
    }
    return names.join(QLatin1Char(' '));
}

// Runs band additions "Class" or "Class@CurrentBand" on a new template (one report title); the reason of
// the last refusal.
QString addBands(DesignerDocument &document, const QStringList &steps)
{
    QString refused;
    for (const QString &step : steps) {
        // "TfrxChild@ReportTitle1" splits into the class and the name of the band in hand.
        const QStringList parts = step.split(QLatin1Char('@'));
        // An unknown name, like no "@" at all, leaves no current band and passes id 0.
        const TemplateNode *current = parts.size() > 1 ? document.document().findByName(parts[1]) : nullptr;
        QString reason;
        // A later refusal overwrites an earlier one and successes leave it as it is, so the result
        // is empty only when every step was accepted.
        if (!addBand(document, parts[0], current ? current->id() : 0, &reason))
            refused = reason;
    }
    return refused;
}

} // namespace

// Each private slot is one test. A slot ending in _data fills the rows that QFETCH reads in the
// slot of the same name without the suffix.
class TestDesignerModel : public QObject
{
    Q_OBJECT

private slots:
    // Without an anchor the rectangles take an edge or a centre line of their bounding box (0..380 ×
    // 10..240); with one (the index), that of the anchor, which stays where it is.
    void align_data()
    {
        QTest::addColumn<AlignEdge>("edge");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<Rects>("expected");
        // Bounding box of the three inputs: left 0, right 380, top 10, bottom 240. Right alignment
        // puts the 50-wide one at 380−50=330 and the 10-wide one at 370.
        QTest::newRow("left") << AlignEdge::Left << -1
                              << Rects{QRectF(0, 100, 50, 20), QRectF(0, 200, 80, 40), QRectF(0, 10, 10, 10)};
        QTest::newRow("right") << AlignEdge::Right << -1
                               << Rects{QRectF(330, 100, 50, 20), QRectF(300, 200, 80, 40), QRectF(370, 10, 10, 10)};
        QTest::newRow("top") << AlignEdge::Top << -1
                             << Rects{QRectF(100, 10, 50, 20), QRectF(300, 10, 80, 40), QRectF(0, 10, 10, 10)};
        QTest::newRow("bottom") << AlignEdge::Bottom << -1
                                << Rects{QRectF(100, 220, 50, 20), QRectF(300, 200, 80, 40), QRectF(0, 230, 10, 10)};
        // Box centre x is (0+380)/2=190; widths 50, 80 and 10 give lefts 165, 150 and 185.
        QTest::newRow("centre") << AlignEdge::HCenter << -1
                                << Rects{QRectF(165, 100, 50, 20), QRectF(150, 200, 80, 40), QRectF(185, 10, 10, 10)};
        // Box centre y is (10+240)/2=125; heights 20, 40 and 10 give tops 115, 105 and 120.
        QTest::newRow("middle") << AlignEdge::VCenter << -1
                                << Rects{QRectF(100, 115, 50, 20), QRectF(300, 105, 80, 40), QRectF(0, 120, 10, 10)};
        QTest::newRow("left of the first")
            << AlignEdge::Left << 0
            << Rects{QRectF(100, 100, 50, 20), QRectF(100, 200, 80, 40), QRectF(100, 10, 10, 10)};
        // The anchor (index 2) has its bottom at 20, so the 20-high rectangle gets top 0 and the
        // 40-high one gets top −20. Results may leave the box.
        QTest::newRow("bottom of the small one")
            << AlignEdge::Bottom << 2 << Rects{QRectF(100, 0, 50, 20), QRectF(300, -20, 80, 40), QRectF(0, 10, 10, 10)};
        // The anchor (index 1) spans 200..240, centre 220, so the others get tops 210 and 215.
        QTest::newRow("middle of the tall one")
            << AlignEdge::VCenter << 1
            << Rects{QRectF(100, 210, 50, 20), QRectF(300, 200, 80, 40), QRectF(0, 215, 10, 10)};
        // Index 3 is past the end, and the result equals the anchorless "left" row, so an invalid
        // anchor falls back to the bounding box.
        QTest::newRow("anchor out of range")
            << AlignEdge::Left << 3 << Rects{QRectF(0, 100, 50, 20), QRectF(0, 200, 80, 40), QRectF(0, 10, 10, 10)};
    }

    void align()
    {
        QFETCH(AlignEdge, edge);
        QFETCH(int, anchor);
        QFETCH(Rects, expected);
        // The same three inputs serve every row; only the edge and the anchor vary.
        const Rects rects{QRectF(100, 100, 50, 20), QRectF(300, 200, 80, 40), QRectF(0, 10, 10, 10)};
        QCOMPARE(alignRects(rects, edge, anchor), expected);
    }

    void sameSize_data()
    {
        QTest::addColumn<bool>("width");
        QTest::addColumn<bool>("height");
        QTest::addColumn<Rects>("expected");
        // Without an anchor the first rectangle (50×20) is the reference. Only sizes change and
        // both top-left corners stay.
        QTest::newRow("width") << true << false << Rects{QRectF(0, 0, 50, 20), QRectF(100, 100, 50, 40)};
        QTest::newRow("height") << false << true << Rects{QRectF(0, 0, 50, 20), QRectF(100, 100, 80, 20)};
        QTest::newRow("both") << true << true << Rects{QRectF(0, 0, 50, 20), QRectF(100, 100, 50, 20)};
    }

    void sameSize()
    {
        QFETCH(bool, width);
        QFETCH(bool, height);
        QFETCH(Rects, expected);
        // Called without an anchor, so the first rectangle's size is the reference.
        QCOMPARE(sameSizeRects({QRectF(0, 0, 50, 20), QRectF(100, 100, 80, 40)}, width, height), expected);
        // The anchor's size, when there is one.
        QCOMPARE(sameSizeRects({QRectF(100, 100, 80, 40), QRectF(0, 0, 50, 20)}, width, height, 1),
                 (Rects{expected[1], expected[0]}));
    }

    // The page's guides as the file keeps them (from the printable corner, either decimal point, CR LF
    // between lines) and on the paper; a list not edited keeps its text, an emptied one leaves the file.
    void guidesReadWriteAndUndo()
    {
        DesignerDocument designed(DesignerDocument::newTemplate());
        const PageRef page = designed.page();
        TemplateNode *pageNode = page.node();
        // Guide text is one number per line, measured from the printable corner. The first line
        // uses a decimal comma and the second has a trailing space, to test tolerant parsing.
        pageNode->setAttribute(QStringLiteral("HGuides.Text"), QStringLiteral("37,7953\r\n75.5906 "));
        // The unparsable second line is dropped from the list that guidesOf returns, as the
        // vertical expectation below shows.
        pageNode->setAttribute(QStringLiteral("VGuides.Text"), QStringLiteral("18.89765\r\nnot a number"));
        const QByteArray original = designed.document().write();
        // The printable corner lies 10 mm in on each axis; guidesOf adds this offset, and the
        // setters subtract it.
        const double margin = mmToPx(10);
        PageGuides guides = guidesOf(page);
        QCOMPARE(guides.horizontal, (std::vector<double>{margin + 37.7953, margin + 75.5906}));
        QCOMPARE(guides.vertical, (std::vector<double>{margin + 18.89765}));

        // setGuides writes only lists that differ from the stored ones, so the unusual text
        // survives byte for byte.
        setGuides(page, guides);
        QCOMPARE(designed.document().write(), original); // nothing changed, nothing rewritten

        // 50 mm is stored as 188.9765 after the margin is subtracted. The horizontal text is
        // untouched because only the vertical list was edited.
        addGuide(designed, Qt::Vertical, margin + mmToPx(50));
        QCOMPARE(pageNode->attribute(u"VGuides.Text"), QStringLiteral("18.89765\r\n188.9765"));
        QCOMPARE(pageNode->attribute(u"HGuides.Text"), QStringLiteral("37,7953\r\n75.5906 "));
        // Editing a list rewrites all of its lines in normal form, so 37,7953 becomes 37.7953 and
        // the trailing space goes. The moved guide is 30 mm, 113.3859.
        moveGuide(designed, Qt::Horizontal, 1, margin + mmToPx(30));
        QCOMPARE(pageNode->attribute(u"HGuides.Text"), QStringLiteral("37.7953\r\n113.3859"));
        removeGuide(designed, Qt::Horizontal, 0);
        removeGuide(designed, Qt::Horizontal, 0);
        QVERIFY(!pageNode->hasAttribute(u"HGuides.Text"));
        removeGuide(designed, Qt::Horizontal, 0); // none left: no step
        // Four steps: add, move and two removes. The third remove found no guide and pushed
        // nothing.
        QCOMPARE(designed.undoStack()->count(), 4);
        // undoText is the text of the latest step, the second remove.
        QCOMPARE(designed.undoStack()->undoText(), QStringLiteral("حذف خط راهنما"));
        while (designed.undoStack()->canUndo())
            designed.undoStack()->undo();
        QCOMPARE(designed.document().write(), original);
        QVERIFY(designed.selection().empty()); // guide steps select nothing
    }

    // The outermost stay; the gaps (or, when the objects do not fit, the centre steps) come out equal; no
    // object passes the last one.
    void distribute_data()
    {
        QTest::addColumn<Rects>("rects");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<Rects>("expected");
        // Extent 0..100, widths 10+20+10=40, free space 60, two gaps of 30, so the middle one
        // moves to 10+30=40.
        QTest::newRow("equal gaps") << Rects{QRectF(0, 0, 10, 5), QRectF(15, 0, 20, 5), QRectF(90, 0, 10, 5)} << true
                                    << Rects{QRectF(0, 0, 10, 5), QRectF(40, 0, 20, 5), QRectF(90, 0, 10, 5)};
        // Rectangles are ranked by position, not by list index, and the result keeps the input's
        // order of entries.
        QTest::newRow("given in any order")
            << Rects{QRectF(90, 0, 10, 5), QRectF(0, 0, 10, 5), QRectF(15, 0, 20, 5)} << true
            << Rects{QRectF(90, 0, 10, 5), QRectF(0, 0, 10, 5), QRectF(40, 0, 20, 5)};
        // Extent 0..120, heights 10+10+20=40, free 80, two gaps of 40, so the middle one moves to
        // top 50.
        QTest::newRow("vertical") << Rects{QRectF(0, 0, 5, 10), QRectF(0, 70, 5, 10), QRectF(0, 100, 5, 20)} << false
                                  << Rects{QRectF(0, 0, 5, 10), QRectF(0, 50, 5, 10), QRectF(0, 100, 5, 20)};
        // A wide object spanning the others: it cannot fit between them, so the centres step evenly.
        QTest::newRow("a wide object spanning the others")
            << Rects{QRectF(0, 0, 300, 5), QRectF(10, 0, 20, 5), QRectF(100, 0, 20, 5), QRectF(250, 0, 20, 5)} << true
            << Rects{QRectF(30, 0, 300, 5), QRectF(10, 0, 20, 5), QRectF(90, 0, 20, 5), QRectF(250, 0, 20, 5)};
        // With two rectangles there is nothing between them to move.
        QTest::newRow("two stay as they are") << Rects{QRectF(0, 0, 10, 5), QRectF(50, 0, 10, 5)} << true
                                              << Rects{QRectF(0, 0, 10, 5), QRectF(50, 0, 10, 5)};
    }

    void distribute()
    {
        QFETCH(Rects, rects);
        QFETCH(bool, horizontal);
        QFETCH(Rects, expected);
        const Rects result = distributeRects(rects, horizontal);
        QCOMPARE(result, expected);
        // Whatever the case, the order of the centres is kept.
        std::vector<size_t> before(rects.size()), after(rects.size());
        // Index lists 0..n−1 are ranked by centre before and after the call.
        std::iota(before.begin(), before.end(), 0);
        std::iota(after.begin(), after.end(), 0);
        // One key, centre x plus y, serves both directions, because in every row the other axis's
        // centre is the same for all rectangles. The inner lambda captures the list by reference,
        // and both lists outlive the sorts.
        const auto byCentre = [](const Rects &list) {
            return [&list](size_t a, size_t b) {
                return list[a].center().x() + list[a].center().y() < list[b].center().x() + list[b].center().y();
            };
        };
        std::stable_sort(before.begin(), before.end(), byCentre(rects));
        std::stable_sort(after.begin(), after.end(), byCentre(result));
        // Equal rankings mean no rectangle passed another in centre order; stable_sort keeps ties
        // in index order on both sides.
        QCOMPARE(after, before);
    }

    // Per axis the nearest edge within reach joins a target (a guide shows); otherwise the grid.
    void snapping_data()
    {
        QTest::addColumn<QPointF>("proposed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPointF>("expected");
        QTest::addColumn<int>("guides");
        // The left edge proposed at 198 is 2 px from the target's right edge at 200, within the
        // threshold of 4, so x becomes 200 with one guide. y 33 reaches no target and rounds to
        // the 6 px grid, 36.
        QTest::newRow("left edge to a target's right edge") << QPointF(198, 33) << true << QPointF(200, 36) << 1;
        // The right edge 98+50=148 is 2 px from the target's left edge at 150, so the move becomes
        // 100 and y 0 is already on the grid.
        QTest::newRow("right edge to a target's left edge") << QPointF(98, 0) << true << QPointF(100, 0) << 1;
        QTest::newRow("centre to a target's centre") << QPointF(172, 0) << true << QPointF(175, 0) << 1;
        // Left 199 snaps to 200 and top 151 to the target's top at 150; one guide per axis gives
        // two.
        QTest::newRow("both axes") << QPointF(199, 151) << true << QPointF(200, 150) << 2;
        // x 52 (edges 52..102, centre 77) and y 20 are far from every target edge. The grid takes
        // over: 52 rounds to 54 and 20 to 18.
        QTest::newRow("out of reach: the grid") << QPointF(52, 20) << true << QPointF(54, 18) << 0;
        // Disabled snapping returns the proposed delta unchanged and shows no guide.
        QTest::newRow("snapping off (Alt)") << QPointF(198, 33) << false << QPointF(198, 33) << 0;
    }

    void snapping()
    {
        QFETCH(QPointF, proposed);
        QFETCH(bool, enabled);
        QFETCH(QPointF, expected);
        QFETCH(int, guides);
        SnapSettings settings;
        // The settings are fixed for all rows: a 6 px grid and a reach of 4 px.
        settings.enabled = enabled;
        settings.gridPx = 6;
        settings.threshold = 4;
        // The moved object: 0,0 50×20; a target at 200..250 × 150..170 (centre 225, 160).
        const SnapTargets targets = targetsFrom({QRectF(150, 150, 50, 20)});
        // The result is a delta from the object's current place; at 0,0 the delta equals the new
        // top-left corner.
        const SnapResult result = snapMove(QRectF(0, 0, 50, 20), proposed, targets, settings);
        QCOMPARE(result.delta, expected);
        QCOMPARE(int(result.guides.size()), guides);
    }

    // A band's new height moves the bands below it by the change, the ones above stay; one undo step.
    void bandHeightMovesTheBandsBelow_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("headerTop");
        QTest::addColumn<double>("footerTop");
        const double titleHeight = mmToPx(100);
        // The title grows by 30, so the header's 420 becomes 450 and the footer's 600 becomes 630.
        QTest::newRow("title taller") << QStringLiteral("ReportTitle1") << titleHeight + 30 << 450.0 << 630.0;
        // The title shrinks by 40, so the bands below move up to 380 and 560.
        QTest::newRow("title shorter") << QStringLiteral("ReportTitle1") << titleHeight - 40 << 380.0 << 560.0;
        // The header grows from 100 to 150; the footer below moves by 50 and the title above
        // stays.
        QTest::newRow("header taller") << QStringLiteral("PageHeader1") << 150.0 << 420.0 << 650.0;
        // Nothing is below the footer, so only its own height changes.
        QTest::newRow("the last band") << QStringLiteral("PageFooter1") << 80.0 << 420.0 << 600.0;
    }

    void bandHeightMovesTheBandsBelow()
    {
        QFETCH(QString, band);
        QFETCH(double, height);
        QFETCH(double, headerTop);
        QFETCH(double, footerTop);
        auto document = threeBands();
        const QByteArray before = document->document().write();
        TemplateNode *changed = document->document().findByName(band);
        document->setBandHeight(changed->id(), height);
        QCOMPARE(number(changed, "Height"), height);
        // The title's top, 5 mm, is the same in every row; a height change never moves its own
        // band.
        QCOMPARE(number(named(*document, "ReportTitle1"), "Top"), mmToPx(5));
        QCOMPARE(number(named(*document, "PageHeader1"), "Top"), headerTop);
        QCOMPARE(number(named(*document, "PageFooter1"), "Top"), footerTop);
        QCOMPARE(document->undoStack()->count(), 1);
        document->undoStack()->undo();
        // One undo restores the file's bytes exactly, including number formatting.
        QCOMPARE(document->document().write(), before);
    }

    // Steps with a merge id join while they touch the same nodes; others stay steps of their own.
    void undoStepsMerge_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("sameNodes");
        QTest::addColumn<int>("steps");
        const int nudge = int(MergeId::Nudge), none = int(MergeId::None);
        // Two nudges of the same memo merge into one step.
        QTest::newRow("two nudges") << nudge << nudge << true << 1;
        // Same merge id but different nodes: the steps stay apart.
        QTest::newRow("nudges of other objects") << nudge << nudge << false << 2;
        QTest::newRow("plain edits") << none << none << true << 2;
        // The first step has no merge id, so a nudge cannot join it.
        QTest::newRow("a nudge after an edit") << none << nudge << true << 2;
    }

    void undoStepsMerge()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, sameNodes);
        QFETCH(int, steps);
        auto document = threeBands();
        TemplateNode *one = named(*document, "Memo1");
        TemplateNode *two = named(*document, "Memo2");
        // The edit runs inside editAttributes, which records the listed node ids for undo and for
        // the node-based merge check.
        const auto shift = [&](TemplateNode *node, MergeId merge) {
            document->editAttributes(
                QStringLiteral("جابجایی"), {node->id()},
                [&] { node->setAttribute(QStringLiteral("Left"), formatReportNumber(number(node, "Left") + 5)); },
                merge);
        };
        shift(one, MergeId(first));
        shift(sameNodes ? one : two, MergeId(second));
        QCOMPARE(document->undoStack()->count(), steps);
        while (document->undoStack()->canUndo())
            document->undoStack()->undo();
        // After undoing everything, both memos are back at their starting Left values whether the
        // steps merged or not.
        QCOMPARE(number(one, "Left"), 10.0);
        QCOMPARE(number(two, "Left"), 200.0);
    }

    // An object dropped with its corner in another band joins it: one step, undone in one.
    void moveIntoAnotherBandIsOneStep()
    {
        auto document = threeBands();
        const QByteArray before = document->document().write();
        TemplateNode *memo = named(*document, "Memo1");
        TemplateNode *header = named(*document, "PageHeader1");
        // The band's rectangle on the page, so the target below is in page coordinates.
        const QPointF headerCorner = bandRectOf(document->page(), header).topLeft();
        // The target's corner lies 30,12 inside the header, so the drop joins the header.
        const QRectF target(headerCorner + QPointF(30, 12), QSizeF(100, 20));
        document->placeObjects(QStringLiteral("جابجایی"), {memo->id()}, {target}, true);
        // The joined object gets the header as its parent, and its stored Left and Top become
        // header-relative, 30 and 12, while its page rectangle equals the target.
        QCOMPARE(memo->parent(), header);
        QCOMPARE(pageRectOf(document->page(), memo), target);
        QCOMPARE(number(memo, "Left"), 30.0);
        QCOMPARE(number(memo, "Top"), 12.0);
        // The reparent and the new coordinates form a single undo step.
        QCOMPARE(document->undoStack()->count(), 1);
        document->undoStack()->undo();
        QCOMPARE(memo->parent(), named(*document, "ReportTitle1"));
        QCOMPARE(document->document().write(), before);
        // Redo must repeat the reparent as well as the move.
        document->undoStack()->redo();
        QCOMPARE(memo->parent(), header);
        QCOMPARE(number(memo, "Top"), 12.0);

        // Without joining, the object stays in its band wherever it lands.
        document->placeObjects(QStringLiteral("جابجایی"), {memo->id()}, {target.translated(0, -200)}, false);
        // Moving 200 px up would put the corner above the header, but joining is off (last
        // argument), so the parent stays.
        QCOMPARE(memo->parent(), header);
    }

    // A kept copy is named with the date beside the template, numbered while the name is taken.
    void datedCopyName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("expected");
        // A free name gets the date string after a space and before the suffix, with no number.
        QTest::newRow("free") << QStringLiteral("report.fr3") << 0 << QStringLiteral("report 1405-09-23.fr3");
        // Numbering starts at (2) for the first copy that finds its name taken.
        QTest::newRow("taken") << QStringLiteral("report.fr3") << 1 << QStringLiteral("report 1405-09-23 (2).fr3");
        QTest::newRow("taken twice") << QStringLiteral("report1.fr3") << 2
                                     << QStringLiteral("report1 1405-09-23 (3).fr3");
        // A name without a suffix gets nothing after the date string.
        QTest::newRow("no suffix") << QStringLiteral("sheet") << 0 << QStringLiteral("sheet 1405-09-23");
    }

    void datedCopyName()
    {
        QFETCH(QString, file);
        QFETCH(int, taken);
        QFETCH(QString, expected);
        // The folder and everything made in it are removed when the test ends.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(file);
        // Each pass creates the file at the path that datedCopyPath returns at that moment; after
        // k files the next free name carries (k+1).
        for (int i = 0; i < taken; ++i) {
            QFile made(datedCopyPath(path, QStringLiteral("1405-09-23")));
            // Opening for writing creates the empty file; it closes when made leaves scope at the
            // end of the pass.
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        QCOMPARE(datedCopyPath(path, QStringLiteral("1405-09-23")), folder.filePath(expected));
    }

    // The design is kept first; a shipped template that cannot be read replaces nothing and keeps nothing.
    void restoreKeepsTheDesign()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        auto designed = threeBands();
        const QString live = folder.filePath(QStringLiteral("report.fr3"));
        const QString kept = folder.filePath(QStringLiteral("kept.fr3"));
        QString error;
        QVERIFY(designed->document().writeFile(live, &error));
        const QByteArray before = designed->document().write();
        // The shipped path does not exist, so the call fails.
        QVERIFY(!restoreShippedTemplate(designed->document(), live, folder.filePath(QStringLiteral("absent.fr3")), kept,
                                        &error));
        // The error text names the shipped template, in the application's language.
        QVERIFY2(error.contains(QStringLiteral("قالب اصلی")), qPrintable(error));
        // No kept copy exists after the failure, so the shipped file is checked before anything is
        // written.
        QVERIFY(!QFile::exists(kept));

        const QString shipped = folder.filePath(QStringLiteral("shipped.fr3"));
        QFile shippedFile(shipped);
        QVERIFY(shippedFile.open(QIODevice::WriteOnly));
        // The shipped file is not a valid report; restore copies its bytes as they are.
        shippedFile.write("shipped bytes");
        shippedFile.close();
        QVERIFY2(restoreShippedTemplate(designed->document(), live, shipped, kept, &error), qPrintable(error));
        QFile keptFile(kept), liveFile(live);
        QVERIFY(keptFile.open(QIODevice::ReadOnly) && liveFile.open(QIODevice::ReadOnly));
        // The kept copy holds the design as it stood, and the live path now holds the shipped
        // bytes unchanged.
        QCOMPARE(keptFile.readAll(), before);
        QCOMPARE(liveFile.readAll(), QByteArray("shipped bytes"));
    }

    // Copies carry their objects whole; pasting names them anew and puts them in the band they land in.
    void clipboardRoundTrip()
    {
        auto document = threeBands();
        TemplateNode *memo = named(*document, "Memo1");
        // The clipboard form carries each node with its rectangle on the page.
        const QByteArray data = clipboardData(document->page(), {memo});
        const std::vector<ClipboardObject> read = readClipboardData(data);
        QCOMPARE(read.size(), size_t(1));
        // The page rectangle travels along, so a paste can place objects without the source band.
        QCOMPARE(read.front().pageRect, pageRectOf(document->page(), memo));
        QCOMPARE(valuesOf(read.front().node.get()), valuesOf(memo));
        // Truncated data and arbitrary bytes both read as no objects rather than partial ones.
        QVERIFY(readClipboardData(data.left(data.size() / 2)).empty());
        QVERIFY(readClipboardData(QByteArray("\xff\xff\xff\xff", 4)).empty());

        const TemplateNode *title = named(*document, "ReportTitle1");
        // Offset that puts Memo1's top 5 px below the header's top. Memo2 lies 40 px lower in the
        // title, so it lands 45 px into the 100 px header.
        const double intoHeader = bandRectOf(document->page(), named(*document, "PageHeader1")).top() -
                                  pageRectOf(document->page(), memo).top() + 5;
        const QByteArray both = clipboardData(document->page(), {memo, named(*document, "Memo2")});
        // The title is passed as the band in hand, but each object goes to the band its new place
        // falls in.
        document->pasteObjects(QStringLiteral("چسباندن"), both, QPointF(0, intoHeader), title->id());
        // The pasted nodes become the selection, in clipboard order.
        const std::vector<TemplateNode *> pasted = document->selectedNodes();
        QCOMPARE(pasted.size(), size_t(2));
        // Memo1 and Memo2 are taken, so the copies get the next free numbers.
        QCOMPARE(pasted[0]->name(), QStringLiteral("Memo3"));
        QCOMPARE(pasted[1]->name(), QStringLiteral("Memo4"));
        QCOMPARE(pasted[0]->parent(), named(*document, "PageHeader1"));
        QCOMPARE(pasted[1]->parent(), named(*document, "PageHeader1"));
        QCOMPARE(MemoRef(pasted[0]).text(), QStringLiteral("یک"));
        // Both objects are pasted in one undo step.
        QCOMPARE(document->undoStack()->count(), 1);
    }

    // A new band goes where the sheet's order puts it, with a name of its own, the bands below making room;
    // a second band of a kind the page prints once, or a child band without a band in hand, is refused.
    void addBand_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("order");
        // Each refusal cell is a fragment of the reason text that the refused step must contain.
        QTest::addColumn<QString>("refusal"); // a part of the last refusal's reason
        // Steps run on a fresh template that holds only ReportTitle1.
        QTest::newRow("page header under the title")
            << QStringList{"TfrxPageHeader"} << "ReportTitle1 PageHeader1" << QString();
        // The final order follows the sheet's rules, not the order of addition.
        QTest::newRow("page footer and summary after the data")
            << QStringList{"TfrxPageFooter", "TfrxReportSummary", "TfrxMasterData"}
            << "ReportTitle1 MasterData1 ReportSummary1 PageFooter1" << QString();
        // The overlay goes above the title.
        QTest::newRow("title and overlay above the rest")
            << QStringList{"TfrxMasterData", "TfrxOverlay", "TfrxPageHeader"}
            << "Overlay1 ReportTitle1 PageHeader1 MasterData1" << QString();
        // The detail band goes right after MasterData1, the band in hand, ahead of MasterData2.
        QTest::newRow("second data band after the one in hand")
            << QStringList{"TfrxMasterData", "TfrxMasterData", "TfrxDetailData@MasterData1"}
            << "ReportTitle1 MasterData1 DetailData1 MasterData2" << QString();
        // The header attaches above MasterData2 and the footer below MasterData1.
        QTest::newRow("header above, footer below the data band in hand")
            << QStringList{"TfrxMasterData", "TfrxMasterData", "TfrxHeader@MasterData2", "TfrxFooter@MasterData1"}
            << "ReportTitle1 MasterData1 Footer1 Header1 MasterData2" << QString();
        // The newer child goes straight under its band, above the older Child1.
        QTest::newRow("child band right under its band")
            << QStringList{"TfrxPageHeader", "TfrxChild@ReportTitle1", "TfrxChild@ReportTitle1"}
            << "ReportTitle1 Child2 Child1 PageHeader1" << QString();
        // The second page header is refused and the first stays alone.
        QTest::newRow("second page header")
            << QStringList{"TfrxPageHeader", "TfrxPageHeader"} << "ReportTitle1 PageHeader1"
            << "سربرگ";
        // The reason for a second title names the band already there.
        QTest::newRow("second title") << QStringList{"TfrxReportTitle"} << "ReportTitle1"
                                      << "ReportTitle1";
        // A child band needs a band in hand; with none, nothing is added.
        QTest::newRow("child band without a band") << QStringList{"TfrxChild"} << "ReportTitle1"
                                                   << "نخست نواری را";
    }

    void addBand()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, order);
        QFETCH(QString, refusal);
        // Each row starts from its own fresh template.
        DesignerDocument again(DesignerDocument::newTemplate());
        const QString reason = addBands(again, steps);
        // The reason is printed on failure so a mismatch shows the whole text.
        QVERIFY2(refusal.isEmpty() ? reason.isEmpty() : reason.contains(refusal), qPrintable(reason));
        QCOMPARE(designOrder(again), order);
        // Every band spans the printable width; a new data band prints once.
        for (TemplateNode *band : again.page().bands())
            QCOMPARE(number(band, "Width"), mmToPx(190));
        if (TemplateNode *data = named(again, "MasterData1"))
            QCOMPARE(BandRef(data).rowCount(), 1);
    }

    // A child band added to a band in hand joins its chain right after it: the band names the new child,
    // the new child names the one that followed. Undone, the chain and the file are as before.
    void childBandJoinsTheChain()
    {
        DesignerDocument document(DesignerDocument::newTemplate());
        // The first child gets the name Child1.
        QCOMPARE(addBands(document, {"TfrxChild@ReportTitle1"}), QString());
        // Bytes after the first child serve as the target for the undo below.
        const QByteArray oneChild = document.document().write();
        QCOMPARE(addBands(document, {"TfrxChild@ReportTitle1"}), QString());
        QCOMPARE(named(document, "ReportTitle1")->attribute(u"Child"), QStringLiteral("Child2"));
        // The second child takes the title's link and points on to Child1, so the chain runs
        // title, Child2, Child1.
        QCOMPARE(named(document, "Child2")->attribute(u"Child"), QStringLiteral("Child1"));
        // Two steps, one for each addition.
        QCOMPARE(document.undoStack()->count(), 2);
        document.undoStack()->undo();
        QCOMPARE(document.document().write(), oneChild);
    }

    // A band goes with its objects and its child bands as one step; the bands below move up into its place;
    // undone, the file is byte for byte as before.
    void deleteBandWithItsObjects()
    {
        std::unique_ptr<DesignerDocument> document = threeBands();
        TemplateNode *header = named(*document, "PageHeader1");
        // Inserted directly, with no undo step, so Memo3 is part of the baseline.
        header->insertChild(-1, newMemo(QStringLiteral("Memo3"), QRectF(0, 0, 50, 20), QStringLiteral("سه")));
        QCOMPARE(addBands(*document, {"TfrxChild@PageHeader1"}), QString());
        // Marks the current state as clean, so an undo back to it must leave the document
        // unmodified.
        document->undoStack()->setClean();
        const QByteArray before = document->document().write();
        // The footer must reach this top after the header and its child go.
        const double headerTop = number(header, "Top");
        QVERIFY(deleteBand(*document, header->id(), nullptr));
        QVERIFY(!named(*document, "PageHeader1"));
        QVERIFY(!named(*document, "Memo3"));
        // Child1 is the header's child band added above, and it goes with the header.
        QVERIFY(!named(*document, "Child1"));
        QCOMPARE(number(named(*document, "PageFooter1"), "Top"), headerTop);
        // One step for the child added above and one for the whole deletion.
        QCOMPARE(document->undoStack()->count(), 2);
        document->undoStack()->undo();
        QCOMPARE(document->document().write(), before);
        QVERIFY(!document->isModified());
        document->undoStack()->redo();
        // Redo deletes the band and its objects again.
        QVERIFY(!named(*document, "Memo3"));

        // A child band in the middle of a chain: the band above it no longer names it.
        QCOMPARE(addBands(*document, {"TfrxChild@ReportTitle1", "TfrxChild@Child1"}), QString());
        // Deleting Child1 also removes Child2, its own child band.
        QVERIFY(deleteBand(*document, named(*document, "Child1")->id(), nullptr));
        QVERIFY(!named(*document, "Child2"));
        QVERIFY(!named(*document, "ReportTitle1")->hasAttribute(u"Child"));
    }

    // Data bands (with their header and footer bands and child bands) change places with their neighbours;
    // child bands move along their chain; bands whose place the sheet fixes, and the first or last, say why.
    void moveBand_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("titleChain");
        // The start order once the renames below are done: the title's chain is Child1, Child2,
        // and MasterData1's chain is Child3.
        const QString start = "ReportTitle1 Child1 Child2 MasterData1 Child3 MasterData2 PageFooter1";
        // MasterData2 moves up past MasterData1, and Child3 travels with MasterData1 to stay under
        // it.
        QTest::newRow("data band up, with its child") << "MasterData2" << true
                                                      << "ReportTitle1 Child1 Child2 MasterData2 MasterData1 Child3 "
                                                         "PageFooter1"
                                                      << QString() << "Child1 Child2";
        QTest::newRow("data band down, with its child")
            << "MasterData1" << false << "ReportTitle1 Child1 Child2 MasterData2 MasterData1 Child3 PageFooter1"
            << QString() << "Child1 Child2";
        // The first data band cannot move up; the reason contains the fragment given here.
        QTest::newRow("first data band up") << "MasterData1" << true << start << "نخستین"
                                            << "Child1 Child2";
        QTest::newRow("last data band down") << "MasterData2" << false << start << "آخرین"
                                             << "Child1 Child2";
        // The title and the page footer have fixed places and refuse both directions.
        QTest::newRow("title") << "ReportTitle1" << false << start << "جای ثابتی"
                               << "Child1 Child2";
        QTest::newRow("page footer") << "PageFooter1" << true << start << "جای ثابتی"
                                     << "Child1 Child2";
        // Moving a child down its chain swaps it with the next child; the design order and the
        // title's chain both change.
        QTest::newRow("child down its chain")
            << "Child1" << false << "ReportTitle1 Child2 Child1 MasterData1 Child3 MasterData2 PageFooter1" << QString()
            << "Child2 Child1";
        QTest::newRow("child up its chain")
            << "Child2" << true << "ReportTitle1 Child2 Child1 MasterData1 Child3 MasterData2 PageFooter1" << QString()
            << "Child2 Child1";
        // The first child cannot move above its band.
        QTest::newRow("first child up") << "Child1" << true << start << "درست پس از"
                                        << "Child1 Child2";
        // Child3 is the only and last child in MasterData1's chain.
        QTest::newRow("last child down") << "Child3" << false << start << "آخرین نوار پیرو"
                                         << "Child1 Child2";
    }

    void moveBand()
    {
        QFETCH(QString, band);
        QFETCH(bool, up);
        QFETCH(QString, order);
        QFETCH(QString, refusal);
        QFETCH(QString, titleChain);
        DesignerDocument document(DesignerDocument::newTemplate());
        // Creation order: MasterData2 after MasterData1, Child1 under MasterData1, Child2 under
        // the title, Child3 after Child2.
        QCOMPARE(addBands(document, {"TfrxPageFooter", "TfrxMasterData", "TfrxMasterData@MasterData1",
                                     "TfrxChild@MasterData1", "TfrxChild@ReportTitle1", "TfrxChild@Child2"}),
                 QString());
        // The title's chain was built as Child2, Child3; named in design order they read Child1, Child2 below.
        QVERIFY(renameNode(document, named(document, "Child1")->id(), QStringLiteral("Tmp"), nullptr));
        QVERIFY(renameNode(document, named(document, "Child2")->id(), QStringLiteral("Child1"), nullptr));
        QVERIFY(renameNode(document, named(document, "Child3")->id(), QStringLiteral("Child2"), nullptr));
        QVERIFY(renameNode(document, named(document, "Tmp")->id(), QStringLiteral("Child3"), nullptr));
        QCOMPARE(designOrder(document), QStringLiteral("ReportTitle1 Child1 Child2 MasterData1 Child3 MasterData2 "
                                                       "PageFooter1"));
        const QByteArray before = document.document().write();
        const int steps = document.undoStack()->count();
        QString reason;
        // The global moveBand is named with :: because this slot has the same name.
        const bool moved = ::moveBand(document, named(document, qPrintable(band))->id(), up, &reason);
        QCOMPARE(moved, refusal.isEmpty());
        QVERIFY2(refusal.isEmpty() ? reason.isEmpty() : reason.contains(refusal), qPrintable(reason));
        QCOMPARE(designOrder(document), order);
        QStringList chain;
        // Walks the title's chain through each band's child link until there is none.
        for (TemplateNode *next = childBandOf(document.page(), named(document, "ReportTitle1")); next;
             next = childBandOf(document.page(), next))
            chain << next->name();
        QCOMPARE(chain.join(QLatin1Char(' ')), titleChain);
        // A refusal pushes no step; a move pushes exactly one.
        QCOMPARE(document.undoStack()->count(), steps + (moved ? 1 : 0));
        if (moved) {
            document.undoStack()->undo();
            QCOMPARE(document.document().write(), before);
        }
    }

    // Lock sets the move, size and delete restrictions and keeps the others; unlock clears them, and with
    // nothing left the attribute goes.
    void lockAndUnlock_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no attribute
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QString>("unlocked");
        // The rows show lock adding 14 and unlock removing it: 0 becomes 14, 16 becomes 30, and 31
        // stays 31.
        QTest::newRow("none") << QString() << "14" << QString();
        QTest::newRow("don't edit kept") << "16"
                                         << "30"
                                         << "16";
        QTest::newRow("move only") << "4"
                                   << "14" << QString();
        // Unlocking 31 leaves 31 minus 14, that is 17, so bits set before locking that are not
        // lock bits survive.
        QTest::newRow("all") << "31"
                             << "31"
                             << "17";
    }

    void lockAndUnlock()
    {
        QFETCH(QString, stored);
        QFETCH(QString, locked);
        QFETCH(QString, unlocked);
        TemplateNode memo(QStringLiteral("TfrxMemoView"));
        memo.setAttribute(QStringLiteral("Name"), QStringLiteral("Memo1"));
        memo.setAttribute(QStringLiteral("Text"), QStringLiteral("x"));
        if (!stored.isEmpty())
            memo.setAttribute(QStringLiteral("Restrictions"), stored);
        // A stored value counts as locked when any LockFlags bit is set, so "4" starts locked and
        // "16" does not.
        QCOMPARE(isLocked(&memo), !stored.isEmpty() && (stored.toInt() & LockFlags));
        setLocked(&memo, true);
        QCOMPARE(memo.attribute(u"Restrictions"), locked);
        QVERIFY(isLocked(&memo) && !canMove(&memo) && !canSize(&memo) && !canDelete(&memo));
        // Restrictions is placed before Text rather than appended, so Text remains the final
        // attribute.
        QCOMPARE(memo.attributes().back().name, QStringLiteral("Text")); // the text stays last
        setLocked(&memo, false);
        // With no bit left, the attribute is removed rather than stored as zero.
        QCOMPARE(memo.hasAttribute(u"Restrictions"), !unlocked.isEmpty());
        QCOMPARE(memo.attribute(u"Restrictions"), unlocked);
        QVERIFY(canMove(&memo) && canSize(&memo) && canDelete(&memo));
    }

    // Locked and hidden marks are stored in the file and read back; hidden objects are left out of what the
    // canvas shows; locked objects are not among the deletable ones.
    void lockedAndHiddenSurviveTheFile()
    {
        std::unique_ptr<DesignerDocument> document = threeBands();
        // Lock and hide are separate undo steps, two in all.
        lockNodes(*document, {named(*document, "Memo1")->id()}, true);
        hideNodes(*document, {named(*document, "Memo2")->id()}, true);
        QCOMPARE(document->undoStack()->count(), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.fr3"));
        QString error;
        QVERIFY2(document->save(path, &error), qPrintable(error));
        TemplateError problem;
        std::unique_ptr<TemplateDocument> read = TemplateDocument::readFile(path, &problem);
        QVERIFY(read);
        // The reopened document is built only from the file, so the marks come from what save
        // wrote.
        DesignerDocument reopened(std::move(read), path);
        TemplateNode *memo1 = named(reopened, "Memo1");
        TemplateNode *memo2 = named(reopened, "Memo2");
        QVERIFY(isLocked(memo1) && !isHiddenInDesign(memo1));
        QVERIFY(isHiddenInDesign(memo2) && !isLocked(memo2));
        const std::vector<TemplateNode *> shown = shownObjects(reopened.page());
        // The hidden Memo2 is left out of the shown objects while the locked Memo1 stays in.
        QVERIFY(std::find(shown.begin(), shown.end(), memo2) == shown.end());
        QVERIFY(std::find(shown.begin(), shown.end(), memo1) != shown.end());
        // Only the hidden Memo2 is deletable; the locked Memo1 is filtered out.
        QCOMPARE(deletableOf(reopened, {memo1->id(), memo2->id()}), std::vector<int>{memo2->id()});
    }

    // A name is a Latin identifier no other element of the report has (letter case aside); a rename is one
    // step, and a child band renamed stays its band's child.
    void rename_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("free") << "memOwner" << QString();
        // A name differing from the current one only in case is accepted.
        QTest::newRow("own name in other case") << "MEMO1" << QString();
        // Uniqueness ignores case, so "memo2" clashes with Memo2, and the reason names the clash.
        QTest::newRow("another object's") << "memo2"
                                          << "Memo2";
        // Band names count as taken too.
        QTest::newRow("a band's") << "PageHeader1"
                                  << "PageHeader1";
        QTest::newRow("empty") << ""
                               << "خالی";
        // Digit first, an inner blank and non-Latin letters are refused with the same reason
        // fragment.
        QTest::newRow("digit first") << "1memo"
                                     << "پذیرفته نیست";
        QTest::newRow("blank inside") << "my memo"
                                      << "پذیرفته نیست";
        QTest::newRow("Persian") << "متن"
                                 << "پذیرفته نیست";
    }

    void rename()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        std::unique_ptr<DesignerDocument> document = threeBands();
        const QByteArray before = document->document().write();
        TemplateNode *memo = named(*document, "Memo1");
        QString reason;
        // Success and refusal are reported both by the return value and by the reason being empty.
        QCOMPARE(renameNode(*document, memo->id(), name, &reason), refusal.isEmpty());
        QVERIFY2(refusal.isEmpty() ? reason.isEmpty() : reason.contains(refusal), qPrintable(reason));
        // A refused rename leaves the name unchanged.
        QCOMPARE(memo->name(), refusal.isEmpty() ? name : QStringLiteral("Memo1"));
        // A refused rename pushes no step.
        QCOMPARE(document->undoStack()->count(), refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty()) {
            document->undoStack()->undo();
            QCOMPARE(document->document().write(), before);
        }
    }

    void renamedChildBandStaysAChild()
    {
        DesignerDocument document(DesignerDocument::newTemplate());
        QCOMPARE(addBands(document, {"TfrxChild@ReportTitle1"}), QString());
        QVERIFY(renameNode(document, named(document, "Child1")->id(), QStringLiteral("Extra"), nullptr));
        // The title's Child link follows the rename, so the chain still resolves.
        QCOMPARE(named(document, "ReportTitle1")->attribute(u"Child"), QStringLiteral("Extra"));
        QCOMPARE(childBandOf(document.page(), named(document, "ReportTitle1")), named(document, "Extra"));
    }
};

// Builds main with a non-GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestDesignerModel)
#include "tst_designermodel.moc"
