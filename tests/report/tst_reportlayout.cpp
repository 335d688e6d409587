// Laying report templates out into sheets: the golden dump of the example sheet, text alignment in both
// directions, wrapping, line breaks, stretching, page breaks with repeated header and footer and page
// numbers, paper sizes, picture fitting, what cannot be printed, and damaged templates.
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScopeGuard>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include "report/attrcodec.h"
#include "report/layout.h"
#include "report/pagedump.h"
#include "report/pagepainter.h"
#include "report/templatedocument.h"
#include "tests/report/reportfixtures.h"

namespace
{

// A template of one page (A4, 10 mm margins unless the page attributes say otherwise) with these bands.
std::unique_ptr<TemplateDocument> page(const QByteArray &bands, const QByteArray &pageAttributes = QByteArray())
{
    // Given attributes replace the whole default and nothing is merged, so a caller passing its
    // own must also give any margins it wants. The default body is 210 - 20 = 190 mm wide, which
    // at 96 px per inch is the 718.1107 px the tests give their bands.
    const QByteArray paper = pageAttributes.isEmpty()
                                 ? QByteArray("PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
                                              "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
                                              "BottomMargin=\"10\"")
                                 : pageAttributes;
    // The bands go straight inside the single report page, so their order in the file is the order
    // the caller wrote them in.
    return readTemplate("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport>\r\n"
                        "<TfrxReportPage Name=\"Page1\" " +
                        paper + ">\r\n" + bands + "</TfrxReportPage>\r\n</TfrxReport>\r\n");
}

// A title band 718.1107 px wide holding one memo with these attributes.
std::unique_ptr<TemplateDocument> memo(const QByteArray &attributes)
{
    // The memo sits at (100, 10) in band coordinates, 300 x 100 px, inside a 200 px band. The
    // attributes are appended after Height, so tests that need another Width change it on the
    // parsed object with setAttribute instead of writing a second attribute.
    return page("<TfrxReportTitle Name=\"Title\" Height=\"200\" Width=\"718.1107\">"
                "<TfrxMemoView Name=\"M\" Left=\"100\" Top=\"10\" Width=\"300\" Height=\"100\" " +
                attributes + "/></TfrxReportTitle>");
}

// Linear scan that returns the first item matching both name and kind, or null. One object can
// produce several items under one name, such as a Text and a Frame, so the kind tells them apart.
// The pointer points into page.items and is valid only while that page lives.
const DrawItem *item(const LaidOutPage &page, const QString &name, DrawItem::Kind kind)
{
    for (const DrawItem &item : page.items) {
        if (item.name == name && item.kind == kind)
            return &item;
    }
    return nullptr;
}

// The golden dump of a layout compared line by line (REPORT_UPDATE_GOLDEN=1 rewrites it for review).
void compareWithGolden(const QString &dump, const QString &name)
{
    // REPORT_TEST_DATA is a string literal joined at compile time, giving one .dump file per name
    // in the test data directory.
    const QString path = QStringLiteral(REPORT_TEST_DATA "/") + name + QStringLiteral(".dump");
    // When rewriting, the file is written first and then read back below, so that run passes by
    // construction and the new golden has to be reviewed by hand.
    if (qEnvironmentVariableIsSet("REPORT_UPDATE_GOLDEN")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(dump.toUtf8());
    }
    QFile golden(path);
    // A failed QVERIFY2 or QCOMPARE returns only from this helper and the calling test keeps
    // running; goldenRules calls it as its last step, so nothing runs after a failure.
    QVERIFY2(golden.open(QIODevice::ReadOnly),
             qPrintable(path + QStringLiteral(": no golden file; run with REPORT_UPDATE_GOLDEN=1 and review it")));
    // A trailing newline in the file gives an empty last entry, which the dump has to match as
    // well.
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = dump.split(QLatin1Char('\n'));
    // Comparing line by line reports the first line that differs rather than two whole dumps. The
    // size check after the loop catches lines added or lost at the end, which a loop over the
    // shorter list cannot see.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

// Numbered lines of text: "سطر ۱", "سطر ۲", ... each ending with CR LF, as the program passes free text.
QString numberedLines(int count)
{
    QString text;
    // QString::arg writes the number in ASCII digits. continuedBand rebuilds exactly these lines,
    // without the CR LF, to check what was printed.
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("سطر %1 از شرح بلند\r\n").arg(i);
    return text;
}

const DrawItem *findItem(const LaidOutReport &report, const QString &name, DrawItem::Kind kind, size_t *sheet)
{
    // Searches the sheets in order and returns the first match. sheet is written only when
    // something is found, so on null the caller's value stays as it was.
    for (size_t p = 0; p < report.pages.size(); ++p) {
        if (const DrawItem *found = item(report.pages[p], name, kind)) {
            *sheet = p;
            return found;
        }
    }
    return nullptr;
}

double extentBottom(const DrawItem &drawn)
{
    // A line's rect need not describe its extent, so its lower endpoint is used instead; a line
    // from y 10 to y 30 gives 30 whichever end comes first.
    if (drawn.kind == DrawItem::Line)
        return std::max(drawn.line.y1(), drawn.line.y2());
    return drawn.rect.bottom();
}

// A TrueType font whose family names (name ids 1 and 16, Windows and Mac records) are replaced by a
// shorter one, written over the old names in place.
QByteArray renamedFont(QByteArray font, const QString &family)
{
    // TrueType integers are big-endian: u16 builds a value from two bytes with the high byte
    // first, and u32 builds one from two u16 values.
    auto u16 = [&](qsizetype at) { return (uchar(font.at(at)) << 8) | uchar(font.at(at + 1)); };
    auto u32 = [&](qsizetype at) { return (quint32(u16(at)) << 16) | quint32(u16(at + 2)); };
    auto put16 = [&](qsizetype at, int value) {
        font[at] = char(value >> 8);
        font[at + 1] = char(value & 0xFF);
    };
    // numTables sits at offset 4 of the offset table. The 16-byte table records start at offset
    // 12, each with its tag first and the table's file offset 8 bytes in.
    const int tables = u16(4);
    for (int t = 0; t < tables; ++t) {
        const qsizetype entry = 12 + 16 * t;
        if (font.mid(entry, 4) != "name")
            continue;
        const qsizetype table = u32(entry + 8);
        // In the name table the record count is at +2 and the offset of the string storage at +4.
        // The 12-byte records start at +6 and hold platform, encoding, language, name id, length
        // and string offset.
        const int count = u16(table + 2);
        const qsizetype strings = table + u16(table + 4);
        for (int r = 0; r < count; ++r) {
            const qsizetype record = table + 6 + 12 * r;
            const int platform = u16(record);
            const int nameId = u16(record + 6);
            // Name ids 1, 4 and 16 are rewritten: family, full name and typographic family. Every
            // other record is left as it was.
            if (nameId != 1 && nameId != 16 && nameId != 4)
                continue;
            const qsizetype length = u16(record + 8);
            const qsizetype offset = strings + u16(record + 10);
            QByteArray text;
            // Platforms 0 and 3 store UTF-16 big-endian, so each character becomes two bytes, high
            // byte first; other platforms get Latin-1 bytes. A 9-character family gives 18 bytes
            // in the first case and 9 in the second.
            if (platform == 3 || platform == 0) {
                for (QChar c : family)
                    text += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
            } else {
                text = family.toLatin1();
            }
            // The new name is written over the old one without moving any data, so a record whose
            // old string is shorter than the new name is skipped.
            if (text.size() > length)
                continue;
            // Only text.size() bytes are overwritten and the file keeps its size. The record's
            // length then shrinks to the new name, so the rest of the old string is no longer
            // referenced.
            font.replace(offset, text.size(), text);
            put16(record + 8, int(text.size()));
        }
    }
    return font;
}

QImage diagram()
{
    // A 273 x 379 white image with a red ellipse drawn with a 5 px pen. pictureFitting checks this
    // size to see that the program's picture replaced the stored one.
    QImage image(273, 379, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::red, 5));
    painter.drawEllipse(20, 20, 230, 330);
    return image;
}

} // namespace

// Each private slot is one QTest case. A slot with the _data suffix supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class ReportLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    // The goldens name the fonts; a different font set must fail here and not as a wall of differences.
    void fontsArePinned()
    {
        // QFontInfo reports the family actually matched rather than the one requested, so this
        // checks that a missing family resolves to the pinned fallback.
        QCOMPARE(QFontInfo(reportFont(FontSpec{QStringLiteral("Tahoma"), -13, 0, Qt::black})).family(),
                 QStringLiteral("Noto Sans Arabic UI"));
        const QFont font = reportFont(FontSpec{QStringLiteral("B Nazanin"), -21, FontBold | FontItalic, Qt::black});
        // FontSpec sizes are negative, as the templates store them: -21 gives a 21 px font. The
        // flags are combined with a bitwise or.
        QCOMPARE(font.pixelSize(), 21);
        QVERIFY(font.bold());
        QVERIFY(font.italic());
        // A missing family is replaced by the two-entry fallback list and is not kept at its head,
        // while an installed family, checked next, stays first.
        QCOMPARE(font.families(), QStringList({"Noto Sans Arabic UI", "DejaVu Sans"}));
        QCOMPARE(reportFont(FontSpec{QStringLiteral("DejaVu Serif"), -13, 0, Qt::black}).families().first(),
                 QStringLiteral("DejaVu Serif"));
    }

    // Lays out the sheet fixture with two program values and the diagram, then compares the whole
    // dump with sheet.dump, so any change in placing, wrapping or fonts shows up here.
    void goldenSheet()
    {
        auto document = readTemplate(reportFixture("sheet.fr3"));
        ReportLayouter layouter(*document);
        // The values end with CR LF, as the program passes them, and the golden records how that
        // trailing break is laid out.
        layouter.values().setVariable(QStringLiteral("name"), QStringLiteral("علی رضایی\r\n"));
        layouter.values().setVariable(QStringLiteral("desc"),
                                      QStringLiteral("رنگ درِ جلو تعویض شده است.\r\nگلگیر عقب بتونه دارد و "
                                                     "سپر جلو رنگ شده است؛ باقی بدنه سالم است.\r\n"));
        // The diagram is given under the name chassisPicture, the same name mutatedTemplatesLayOut
        // gives for the same fixture.
        layouter.setPicture(QStringLiteral("chassisPicture"), diagram());
        const QString dump = dumpReport(layouter.layout());

        // Same rewrite-then-compare steps as compareWithGolden, against sheet.dump.
        const QString path = QStringLiteral(REPORT_TEST_DATA "/sheet.dump");
        if (qEnvironmentVariableIsSet("REPORT_UPDATE_GOLDEN")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(dump.toUtf8());
        }
        QFile golden(path);
        QVERIFY2(golden.open(QIODevice::ReadOnly), "no golden file: run with REPORT_UPDATE_GOLDEN=1 and review it");
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'));
        const QStringList actual = dump.split(QLatin1Char('\n'));
        for (int i = 0; i < std::min(expected.size(), actual.size()); ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(actual.size(), expected.size());
    }

    void horizontalAlignment_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QString>("side"); // where the line stands in the text box
        // Each row's attributes come before the Text attribute in the memo. The side names where
        // the single line must stand, within 1.5 px.
        QTest::newRow("left") << QByteArray("HAlign=\"haLeft\"") << "left";
        QTest::newRow("right") << QByteArray("HAlign=\"haRight\"") << "right";
        QTest::newRow("center") << QByteArray("HAlign=\"haCenter\"") << "center";
        // Right-to-left reading does not mirror the alignment: the template names the physical side.
        QTest::newRow("rtl left") << QByteArray("HAlign=\"haLeft\" RTLReading=\"True\"") << "left";
        QTest::newRow("rtl right") << QByteArray("HAlign=\"haRight\" RTLReading=\"True\"") << "right";
        QTest::newRow("rtl center") << QByteArray("HAlign=\"haCenter\" RTLReading=\"True\"") << "center";
        // Without HAlign the line is expected at the left, even when reading right to left.
        QTest::newRow("rtl default") << QByteArray("RTLReading=\"True\"") << "left";
        // A justified last line goes to the reading side.
        QTest::newRow("rtl block") << QByteArray("HAlign=\"haBlock\" RTLReading=\"True\"") << "right";
        // Without right-to-left reading, a justified single line sits at the left.
        QTest::newRow("block") << QByteArray("HAlign=\"haBlock\"") << "left";
    }
    // Lays out one short line in the 300 px memo and checks where that line stands in the text
    // box.
    void horizontalAlignment()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QString, side);
        auto document = memo(attributes + " Text=\"نام مالک\"");
        const LaidOutReport report = ReportLayouter(*document).layout();
        const DrawItem *text = item(report.pages.at(0), "M", DrawItem::Text);
        QVERIFY(text);
        QCOMPARE(text->lines.size(), size_t(1));
        const QRectF line = text->lines[0].rect;
        const QRectF box = text->textBox;
        // The text box is the object's rect inset 2 px at each side and 1 px at top and bottom, so
        // the 300 x 100 memo leaves a 296 x 98 box.
        QCOMPARE(box, text->rect.adjusted(2, 1, -2, -1));
        if (side == QLatin1String("left"))
            QVERIFY2(qAbs(line.left() - box.left()) < 1.5, qPrintable(QString::number(line.left() - box.left())));
        else if (side == QLatin1String("right"))
            QVERIFY2(qAbs(line.right() - box.right()) < 1.5, qPrintable(QString::number(line.right() - box.right())));
        else
            QVERIFY(qAbs(line.center().x() - box.center().x()) < 1.5);
        // A width above 20 px shows the line was measured with real glyphs. A zero-width line
        // would stand at both sides at once and pass every side check above.
        QVERIFY(line.width() > 20);
    }

    void verticalAlignment_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QString>("side");
        QTest::newRow("top") << QByteArray() << "top";
        QTest::newRow("bottom") << QByteArray("VAlign=\"vaBottom\"") << "bottom";
        QTest::newRow("center") << QByteArray("VAlign=\"vaCenter\"") << "center";
    }
    // Two lines in a memo with GapY 5, placed by VAlign, and checked for line pitch and position.
    void verticalAlignment()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QString, side);
        // &#13;&#10; are the XML escapes of CR and LF, so the memo holds two lines.
        auto document = memo(attributes + " GapY=\"5\" Text=\"یک&#13;&#10;دو\"");
        const LaidOutReport report = ReportLayouter(*document).layout();
        const DrawItem *text = item(report.pages.at(0), "M", DrawItem::Text);
        QCOMPARE(text->lines.size(), size_t(2));
        const QRectF first = text->lines.front().rect;
        const QRectF last = text->lines.back().rect;
        // Two lines: a line pitch of the line height plus the default 2 px spacing.
        const double pitch = last.top() - first.top();
        // For a 16 px line height, for example, the second line must start 18 to 19 px below the
        // first.
        QVERIFY2(pitch >= first.height() + 2 && pitch < first.height() + 3, qPrintable(QString::number(pitch)));
        const QRectF box = text->textBox;
        if (side == QLatin1String("top"))
            QCOMPARE(first.top(), box.top());
        else if (side == QLatin1String("bottom"))
            QVERIFY(qAbs(last.bottom() - box.bottom()) < 1);
        else
            QVERIFY(qAbs((first.top() + last.bottom()) / 2 - box.center().y()) < 1);
    }

    // Checks that a long text wraps at words in a narrow memo and that WordWrap False keeps it on
    // one line.
    void wrapping()
    {
        // The adjacent string literals join into one attribute value, far too long for a 120 px
        // line.
        const QByteArray text =
            "Text=\"این یک متن بلند است که در این جعبهٔ باریک جا نمی‌شود و "
            "باید "
            "شکسته "
            "شود\"";
        auto wrapped = memo(text);
        // memo() already writes Width 300, so the width is changed on the parsed object instead of
        // by a second attribute.
        wrapped->findByName(u"M")->setAttribute(QStringLiteral("Width"), QStringLiteral("120"));
        const LaidOutReport report = ReportLayouter(*wrapped).layout();
        const DrawItem *lines = item(report.pages.at(0), "M", DrawItem::Text);
        QVERIFY(lines->lines.size() > 2);
        QString joined;
        for (const DrawTextLine &line : lines->lines) {
            // Each line may pass the box width by at most half a pixel.
            QVERIFY(line.rect.width() <= lines->textBox.width() + 0.5);
            // Joining the lines with no separator must give back the text, so the spaces where a
            // line broke stay inside the lines.
            joined += line.text;
        }
        // Lines break between words and lose nothing.
        QCOMPARE(joined, lines->text);

        auto single = memo("WordWrap=\"False\" " + text);
        single->findByName(u"M")->setAttribute(QStringLiteral("Width"), QStringLiteral("120"));
        // With WordWrap off, the same text in the same 120 px width lays out as a single line.
        QCOMPARE(item(ReportLayouter(*single).layout().pages.at(0), "M", DrawItem::Text)->lines.size(), size_t(1));
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("lines");
        // A single trailing CR LF ends the last line without opening an empty one. Two trailing
        // breaks leave one empty line after the first. A lone LF still breaks, and an empty value
        // still lays out one line.
        QTest::newRow("one trailing break ends the last line") << "یک\r\nدو\r\n" << 2;
        QTest::newRow("empty line kept") << "یک\r\n\r\nدو" << 3;
        QTest::newRow("two trailing breaks") << "یک\r\n\r\n" << 2;
        QTest::newRow("lone line feed") << "یک\nدو" << 2;
        QTest::newRow("empty") << "" << 1;
    }
    // Passes each value through [desc] and counts the laid-out lines.
    void lineBreaks()
    {
        QFETCH(QString, value);
        QFETCH(int, lines);
        auto document = memo("Text=\"[desc]\"");
        ReportLayouter layouter(*document);
        // setLiteral passes the value as given, and the memo's text must equal it exactly, breaks
        // included.
        layouter.values().setLiteral(QStringLiteral("desc"), value);
        const LaidOutReport report = layouter.layout();
        const DrawItem *text = item(report.pages.at(0), "M", DrawItem::Text);
        QCOMPARE(text->text, value);
        QCOMPARE(int(text->lines.size()), lines);
    }

    // A memo with StretchMode smActualHeight in a Stretched 40 px band must grow to its five lines
    // and push the band and the summary down.
    void stretching()
    {
        auto document = page("<TfrxReportTitle Name=\"Title\" Height=\"40\" Width=\"718.1107\" Stretched=\"True\">"
                             "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"10\" Width=\"300\" Height=\"20\" "
                             "StretchMode=\"smActualHeight\" Frame.Typ=\"15\" Text=\"[desc]\"/></TfrxReportTitle>"
                             "<TfrxReportSummary Name=\"Summary\" Height=\"30\" Width=\"718.1107\"/>");
        ReportLayouter layouter(*document);
        // Five values, each ending in CR LF; the trailing break adds no line, so five lines are
        // expected.
        layouter.values().setVariable(QStringLiteral("desc"), QStringLiteral("۱\r\n۲\r\n۳\r\n۴\r\n۵\r\n"));
        const LaidOutPage sheet = layouter.layout().pages.at(0);
        const DrawItem *text = item(sheet, "M", DrawItem::Text);
        QCOMPARE(text->lines.size(), size_t(5));
        // Five lines cannot fit in the memo's 20 px, and more than 80 px shows it grew for all of
        // them.
        QVERIFY(text->rect.height() > 80);
        // The grown rect ends 1 px below the last line, the bottom inset of the text box.
        QVERIFY(qAbs(text->rect.bottom() - (text->lines.back().rect.bottom() + 1)) < 1);
        // The frame is a separate item under the same name and follows the grown rect.
        QCOMPARE(item(sheet, "M", DrawItem::Frame)->rect, text->rect);
        QCOMPARE(sheet.bands.size(), size_t(2));
        // The band grew to hold the memo, and the summary follows it.
        QCOMPARE(sheet.bands[0].height, text->rect.bottom() - sheet.bands[0].top);
        QCOMPARE(sheet.bands[1].top, sheet.bands[0].top + sheet.bands[0].height);
    }

    // Forty rows on A5 paper that must break over sheets with the header, footer and page numbers
    // repeated on each sheet.
    void pageBreaksRepeatHeaderAndFooter()
    {
        // The page footer comes first in the file, before the title and the page header, yet it
        // must still be placed at the bottom of each sheet.
        auto document =
            page("<TfrxPageFooter Name=\"Footer\" Height=\"20\" Width=\"483.77984\">"
                 "<TfrxMemoView Name=\"PageNo\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" "
                 "Text=\"برگ [Page#] از [TotalPages#]\"/></TfrxPageFooter>"
                 "<TfrxReportTitle Name=\"Title\" Height=\"50\" Width=\"483.77984\"/>"
                 "<TfrxPageHeader Name=\"Header\" Height=\"30\" Width=\"483.77984\"/>"
                 "<TfrxMasterData Name=\"Rows\" Height=\"37.7953\" Width=\"483.77984\" RowCount=\"40\"/>"
                 "<TfrxReportSummary Name=\"Summary\" Height=\"30\" Width=\"483.77984\"/>",
                 "PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\" LeftMargin=\"10\" RightMargin=\"10\" "
                 "TopMargin=\"10\" BottomMargin=\"10\"");
        const LaidOutReport report = ReportLayouter(*document).layout();
        // 190 mm of body: title 50 px + header 30 px, footer 20 px; rows of 10 mm.
        QCOMPARE(report.pages.size(), size_t(3));
        // The body ends 200 mm from the paper top, 210 less the 10 mm margin, and the 20 px footer
        // sits just above that end. The 190 mm body is 718.11 px, so sheet one has 718.11 - 50 -
        // 30 - 20 = 618.11 px for 37.7953 px rows, which is 16 rows. Sheet two has 668.11 px, 17
        // rows, and the last 7 rows and the summary make a third sheet.
        const double footerTop = mmToPx(200) - 20;
        int rows = 0;
        for (size_t p = 0; p < report.pages.size(); ++p) {
            const LaidOutPage &sheet = report.pages[p];
            QCOMPARE(sheet.paperMm, QSizeF(148, 210));
            QStringList names;
            for (const LaidOutBand &band : sheet.bands) {
                names << band.name;
                if (band.name == QLatin1String("Rows")) {
                    ++rows;
                    // Each row must end above the footer; 0.001 px allows for the floating-point
                    // sums of 37.7953 px rows.
                    QVERIFY(band.top + band.height <= footerTop + 0.001);
                }
                if (band.name == QLatin1String("Footer"))
                    QCOMPARE(band.top, footerTop);
            }
            QCOMPARE(names.count("Header"), 1);
            QCOMPARE(names.count("Footer"), 1);
            // The title prints only on the first sheet, while header and footer print once on
            // every sheet.
            QCOMPARE(names.count("Title"), p == 0 ? 1 : 0);
            // [Page#] and [TotalPages#] are filled per sheet, and the total must already read 3 on
            // the first sheet.
            QCOMPARE(item(sheet, "PageNo", DrawItem::Text)->text, QStringLiteral("برگ %1 از 3").arg(p + 1));
        }
        QCOMPARE(rows, 40);
        // On the last sheet the summary is the band before last, with the page footer after it.
        QCOMPARE(report.pages.back().bands[report.pages.back().bands.size() - 2].name, QStringLiteral("Summary"));
    }

    // A data band that names a dataset prints once per row with that row's fields (in each written form,
    // names in any case), whatever its RowCount, and carries on over the sheets below the repeated page
    // header; a data band naming a dataset the print does not have prints its RowCount.
    void datasetRowsFillTheDataBand()
    {
        // The Rows band names the dataset History with RowCount 1. Plain names Other through the
        // DataSet attribute with RowCount 2. Both sit on A5 under a page header showing [car].
        auto document =
            page("<TfrxPageHeader Name=\"Header\" Height=\"30\" Width=\"483.77984\">"
                 "<TfrxMemoView Name=\"Head\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
                 "Text=\"[car]\"/></TfrxPageHeader>"
                 "<TfrxMasterData Name=\"Rows\" Top=\"50\" Height=\"37.7953\" Width=\"483.77984\" "
                 "RowCount=\"1\" DataSetName=\"History\">"
                 "<TfrxMemoView Name=\"Number\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
                 "Text=\"[history.&#34;ID&#34;]\"/>"
                 "<TfrxMemoView Name=\"Kind\" Left=\"100\" Top=\"0\" Width=\"300\" Height=\"20\" "
                 "Text=\"[&#60;History.&#34;kind&#34;&#62;] [history.date]\"/></TfrxMasterData>"
                 "<TfrxMasterData Name=\"Plain\" Top=\"150\" Height=\"20\" Width=\"483.77984\" RowCount=\"2\" "
                 "DataSet=\"Other\"/>",
                 "PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\" LeftMargin=\"10\" RightMargin=\"10\" "
                 "TopMargin=\"10\" BottomMargin=\"10\"");
        ReportLayouter layouter(*document);
        // The value is written as an expression: the quotes make it a string, and the header
        // prints ABC without them.
        layouter.values().setVariable(QStringLiteral("car"), QStringLiteral("'ABC'"));
        // The dataset's name and columns are spelled HISTORY, id and Kind, unlike the template, so
        // the matching must ignore case. The rows start empty and are filled below.
        ReportDataset history{
            QStringLiteral("HISTORY"), {QStringLiteral("id"), QStringLiteral("Kind"), QStringLiteral("date")}, {}};
        for (int row = 1; row <= 30; ++row)
            history.rows << QStringList{QString::number(row), QStringLiteral("نوع %1").arg(row),
                                        QStringLiteral("1403/5/%1").arg(row)};
        // With the dataset set, the Rows band prints its 30 rows instead of its RowCount of 1.
        layouter.setDataset(history);
        const LaidOutReport report = layouter.layout();
        QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join(u'\n')));
        // Thirty 10 mm rows cannot fit in one A5 body of 190 mm less the header, so they must
        // carry on over more sheets.
        QVERIFY(report.pages.size() > 1);
        QStringList numbers, kinds;
        int plain = 0;
        for (const LaidOutPage &sheet : report.pages) {
            // The page header is the first band on every sheet, including the sheets where the
            // rows carry on.
            QCOMPARE(sheet.bands.front().name, QStringLiteral("Header"));
            QCOMPARE(item(sheet, "Head", DrawItem::Text)->text, QStringLiteral("ABC"));
            for (const DrawItem &drawn : sheet.items) {
                if (drawn.kind == DrawItem::Text && drawn.name == QLatin1String("Number"))
                    numbers << drawn.text;
                if (drawn.kind == DrawItem::Text && drawn.name == QLatin1String("Kind"))
                    kinds << drawn.text;
            }
            for (const LaidOutBand &band : sheet.bands)
                plain += band.name == QLatin1String("Plain") ? 1 : 0;
        }
        QCOMPARE(numbers.size(), 30);
        for (int row = 1; row <= 30; ++row) {
            QCOMPARE(numbers.at(row - 1), QString::number(row));
            // The Kind memo joins two fields of the same row in one text, separated by a space.
            QCOMPARE(kinds.at(row - 1), QStringLiteral("نوع %1 1403/5/%1").arg(row));
        }
        // Other is not a dataset given to this layouter, so Plain prints its RowCount of 2 in all.
        QCOMPARE(plain, 2);

        // Without the dataset the band prints its RowCount, the fields unknown.
        ReportLayouter bare(*document);
        const LaidOutReport sample = bare.layout();
        QCOMPARE(sample.pages.size(), size_t(1));
        // The unknown field stays as written, with the quotes that the XML escapes stood for.
        QCOMPARE(item(sample.pages.front(), "Number", DrawItem::Text)->text, QStringLiteral("[history.\"ID\"]"));
    }

    // Checks that a header can be left off the first sheet and a footer off the last one.
    void headerAndFooterOnFirstAndLastSheet()
    {
        // The rows are 300 px high. The header is not printed on the first sheet and the footer is
        // not printed on the last.
        auto document = page("<TfrxPageHeader Name=\"Header\" Height=\"30\" Width=\"100\" "
                             "PrintOnFirstPage=\"False\"/><TfrxPageFooter Name=\"Footer\" Height=\"20\" "
                             "Width=\"100\" PrintOnLastPage=\"False\"/><TfrxMasterData Name=\"Rows\" "
                             "Height=\"300\" Width=\"100\" RowCount=\"5\"/>");
        // 277 mm is 1046.93 px. Sheet one has 1046.93 - 20 = 1026.93 px, room for three 300 px
        // rows. Sheet two has 1046.93 - 30 px, room for three, of which only two remain.
        const LaidOutReport report = ReportLayouter(*document).layout();
        // 277 mm of body hold three rows of 300 px below no header, and the other two after the header.
        QCOMPARE(report.pages.size(), size_t(2));
        auto names = [](const LaidOutPage &sheet) {
            QStringList names;
            for (const LaidOutBand &band : sheet.bands)
                names << band.name;
            return names;
        };
        // The first sheet's footer comes after its three rows, and the last sheet ends with rows
        // and no footer.
        QCOMPARE(names(report.pages[0]), QStringList({"Rows", "Rows", "Rows", "Footer"}));
        QCOMPARE(names(report.pages[1]), QStringList({"Header", "Rows", "Rows"}));
    }

    void paperSizeCodeKeepsTheSize_data()
    {
        QTest::addColumn<QByteArray>("paper");
        QTest::addColumn<QSizeF>("size");
        // Each row gives the size stored in the template. The code is then overwritten, so the
        // expected size can only come from PaperWidth and PaperHeight.
        QTest::newRow("A5") << QByteArray("PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\"")
                            << QSizeF(148, 210);
        QTest::newRow("A4 landscape") << QByteArray("Orientation=\"poLandscape\" PaperWidth=\"297\" "
                                                    "PaperHeight=\"210\" PaperSize=\"9\"")
                                      << QSizeF(297, 210);
        QTest::newRow("user size") << QByteArray("PaperWidth=\"100\" PaperHeight=\"80\" PaperSize=\"256\"")
                                   << QSizeF(100, 80);
    }
    // Changes the paper size code on a parsed page and checks that the laid-out paper keeps the
    // stored width and height.
    void paperSizeCodeKeepsTheSize()
    {
        QFETCH(QByteArray, paper);
        QFETCH(QSizeF, size);
        // Only paper attributes are given, so the margins are left to the reader's handling of
        // absent margins.
        auto document = page("<TfrxReportTitle Name=\"Title\" Height=\"20\" Width=\"100\"/>", paper);
        // Every row's code is replaced with 256 on the parsed page before layout.
        document->reportPages().at(0).setPaperSizeCode(256);
        const LaidOutReport report = ReportLayouter(*document).layout();
        QCOMPARE(report.pages.size(), size_t(1));
        QCOMPARE(report.pages[0].paperMm, size);
    }

    // Checks how pictures fit their frames, that a picture from the program replaces the stored
    // one, and centring in a wider frame.
    void pictureFitting()
    {
        auto document = readTemplate(reportFixture("pictures.fr3"));
        // The serialized template is kept so that, after layout and setPicture, the test can show
        // neither changed the document.
        const QByteArray before = document->write();
        ReportLayouter layouter(*document);
        const LaidOutPage sheet = layouter.layout().pages.at(0);
        // 4 x 2 in 100 x 50, keeping the aspect: the whole frame.
        QCOMPARE(item(sheet, "Bitmap1", DrawItem::Picture)->imageRect, QRectF(0, 0, 100, 50));
        // 3 x 6 stretched without keeping the aspect: the whole frame.
        QCOMPARE(item(sheet, "Png1", DrawItem::Picture)->imageRect, QRectF(0, 60, 100, 100));
        // 10 x 20 at its own size, centred in 100 x 100 at (150, 0).
        QCOMPARE(item(sheet, "Plain1", DrawItem::Picture)->imageRect, QRectF(195, 40, 10, 20));

        // A picture supplied by the program replaces the stored one; the template stays as it was.
        layouter.setPicture(QStringLiteral("png1"), diagram());
        // Laying out again with the same layouter picks up the picture set since the first layout.
        const LaidOutReport withPicture = layouter.layout();
        // The lower-case name png1 still reaches the object Png1, so picture names match without
        // regard to case.
        const DrawItem *replaced = item(withPicture.pages.at(0), "Png1", DrawItem::Picture);
        QCOMPARE(replaced->image.size(), QSize(273, 379));
        QCOMPARE(document->write(), before);

        // A 200 x 100 picture object with Center set, at the band origin; the band starts at the
        // 10 mm margins.
        auto framed = page("<TfrxReportTitle Name=\"T\" Height=\"300\" Width=\"700\"><TfrxPictureView "
                           "Name=\"P\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"100\" Center=\"True\"/>"
                           "</TfrxReportTitle>");
        ReportLayouter centred(*framed);
        // The 50 x 50 image is expected at 100 x 100, the frame's height, placed (200 - 100) / 2 =
        // 50 px right of the frame's left edge and at its top.
        centred.setPicture(QStringLiteral("P"), QImage(50, 50, QImage::Format_RGB32));
        QCOMPARE(item(centred.layout().pages.at(0), "P", DrawItem::Picture)->imageRect,
                 QRectF(mmToPx(10) + 50, mmToPx(10), 100, 100).translated(0, 0));
    }

    // Checks what the layout leaves out: a script, an unsupported object, hidden objects and an
    // unknown variable. Each such case is reported as a flag or a warning instead of failing the
    // layout.
    void whatIsNotPrinted()
    {
        auto document = readTemplate(reportFixture("unknown.fr3"));
        const LaidOutReport report = ReportLayouter(*document).layout();
        // The layout flags that the script was not run and still produces the page.
        QVERIFY(report.scriptNotRun);
        QCOMPARE(report.pages.size(), size_t(1));
        // The landscape page, its header, and no data band (RowCount 0).
        QCOMPARE(report.pages[0].paperMm, QSizeF(297, 210));
        QCOMPARE(report.pages[0].bands.size(), size_t(1));
        QVERIFY(!item(report.pages[0], "BarCode1", DrawItem::Text));
        // The barcode leaves no text item and exactly one warning that names it.
        QCOMPARE(report.warnings.filter(QStringLiteral("BarCode1")).size(), 1);
        QCOMPARE(item(report.pages[0], "Memo1", DrawItem::Text)->text, QStringLiteral("صفحه 1"));

        // A memo with Visible False produces no text item at all.
        auto hidden = memo("Visible=\"False\" Text=\"x\"");
        QVERIFY(!item(ReportLayouter(*hidden).layout().pages.at(0), "M", DrawItem::Text));
        auto unknownVariable = memo("Text=\"[nothing]\"");
        const LaidOutReport left = ReportLayouter(*unknownVariable).layout();
        // A variable nobody set keeps its brackets in the printed text. The single warning starts
        // with the object's name and a colon.
        QCOMPARE(item(left.pages.at(0), "M", DrawItem::Text)->text, QStringLiteral("[nothing]"));
        QCOMPARE(left.warnings.size(), 1);
        QVERIFY(left.warnings[0].startsWith(QStringLiteral("M: ")));
    }

    // A band's fill lies under its objects and its frame over them; the page frame surrounds the margins.
    void bandAndPageLook()
    {
        // A 100 x 100 mm page with 10 mm margins and a page frame. The title band has a frame and
        // a fill and holds one memo.
        auto document = page("<TfrxReportTitle Name=\"Title\" Height=\"50\" Width=\"300\" Frame.Typ=\"15\" "
                             "Fill.BackColor=\"255\"><TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"100\" "
                             "Height=\"20\" Text=\"x\"/></TfrxReportTitle>",
                             "PaperWidth=\"100\" PaperHeight=\"100\" PaperSize=\"256\" LeftMargin=\"10\" "
                             "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" Frame.Typ=\"15\"");
        const LaidOutReport report = ReportLayouter(*document).layout();
        const std::vector<DrawItem> &items = report.pages.at(0).items;
        // Exactly four items come in paint order: page frame, band fill, memo text, band frame.
        // The memo has no frame or fill, so it adds only its text.
        QCOMPARE(items.size(), size_t(4));
        QCOMPARE(items[0].kind, DrawItem::Frame);
        QCOMPARE(items[0].name, QStringLiteral("Page1"));
        // The page frame encloses the 80 x 80 mm body inside the margins, not the paper edge.
        QCOMPARE(items[0].rect, QRectF(mmToPx(10), mmToPx(10), mmToPx(80), mmToPx(80)));
        QCOMPARE(items[1].kind, DrawItem::Fill);
        // Fill.BackColor 255 is expected to come out red.
        QCOMPARE(items[1].color, QColor(Qt::red));
        QCOMPARE(items[1].rect, QRectF(mmToPx(10), mmToPx(10), 300, 50));
        QCOMPARE(items[2].kind, DrawItem::Text);
        QCOMPARE(items[3].kind, DrawItem::Frame);
        QCOMPARE(items[3].rect, items[1].rect);
    }

    // Checks how each Align value places an object within a 300 x 100 band.
    void docking()
    {
        auto document =
            page("<TfrxReportTitle Name=\"Title\" Height=\"100\" Width=\"300\">"
                 "<TfrxMemoView Name=\"A\" Left=\"70\" Top=\"5\" Width=\"50\" Height=\"10\" Align=\"baLeft\"/>"
                 "<TfrxMemoView Name=\"B\" Left=\"0\" Top=\"5\" Width=\"60\" Height=\"10\" Align=\"2\"/>"
                 "<TfrxMemoView Name=\"C\" Left=\"7\" Top=\"0\" Width=\"40\" Height=\"20\" Align=\"baBottom\"/>"
                 "<TfrxMemoView Name=\"D\" Left=\"1\" Top=\"1\" Width=\"1\" Height=\"1\" Align=\"baClient\"/>"
                 "<TfrxMemoView Name=\"E\" Left=\"0\" Top=\"30\" Width=\"5\" Height=\"10\" Align=\"baWidth\"/>"
                 "<TfrxMemoView Name=\"F\" Left=\"0\" Top=\"50\" Width=\"100\" Height=\"10\" Align=\"baCenter\"/>"
                 "<TfrxMemoView Name=\"G\" Left=\"9\" Top=\"9\" Width=\"9\" Height=\"9\"/>"
                 "</TfrxReportTitle>");
        const LaidOutReport report = ReportLayouter(*document).layout();
        // Rects are made relative to the band origin at the 10 mm margins.
        const QPointF origin(mmToPx(10), mmToPx(10));
        auto rectOf = [&](const char *name) {
            return item(report.pages.at(0), QString::fromLatin1(name), DrawItem::Text)->rect.translated(-origin);
        };
        // A docks left: x becomes 0, and its width and top are kept.
        QCOMPARE(rectOf("A"), QRectF(0, 5, 50, 10));
        // Numeric Align 2 is expected to dock to the right edge: x = 300 - 60 = 240.
        QCOMPARE(rectOf("B"), QRectF(240, 5, 60, 10));
        // C docks to the bottom: y = 100 - 20 = 80.
        QCOMPARE(rectOf("C"), QRectF(7, 80, 40, 20));
        // D fills what A, B and C leave: x from 50 to 240, width 190, and y from 0 to 80. Its own
        // 1 x 1 size is ignored.
        QCOMPARE(rectOf("D"), QRectF(50, 0, 190, 80));
        // E spans the same 50 to 240 width but keeps its top of 30 and its height of 10.
        QCOMPARE(rectOf("E"), QRectF(50, 30, 190, 10));
        // F is centred: (300 - 100) / 2 = 100, with its top kept.
        QCOMPARE(rectOf("F"), QRectF(100, 50, 100, 10));
        // G has no Align and keeps its stored rect.
        QCOMPARE(rectOf("G"), QRectF(9, 9, 9, 9));
    }

    // Small templates for each rule of placing, as golden dumps: objects below a growing text move by their
    // ShiftMode and the band grows; bands print by kind whatever the file order, a data band's header and
    // footer once around its rows; objects not printable are marked; a template variable holding CR LF
    // is two lines of text; a band grown past the sheet continues below the page header of the next.
    void goldenRules_data()
    {
        QTest::addColumn<QByteArray>("bands");
        QTest::addColumn<QByteArray>("variables"); // <item .../> of the template's list
        QTest::addColumn<QString>("desc");         // the program's value of [desc]
        // The golden counterpart of shiftModes, with texts, a framed growing memo, a line object,
        // and a summary after the band.
        QTest::newRow("shift-modes")
            << QByteArray("<TfrxReportTitle Name=\"Title\" Height=\"120\" Width=\"718.1107\">"
                          "<TfrxMemoView Name=\"Desc\" Left=\"0\" Top=\"10\" Width=\"300\" Height=\"20\" "
                          "StretchMode=\"smActualHeight\" Frame.Typ=\"15\" Text=\"[desc]\"/>"
                          "<TfrxMemoView Name=\"Beside\" Left=\"400\" Top=\"10\" Width=\"200\" Height=\"20\" "
                          "Text=\"کنار\"/>"
                          "<TfrxMemoView Name=\"Always\" Left=\"400\" Top=\"40\" Width=\"200\" Height=\"20\" "
                          "Text=\"همیشه\"/>"
                          "<TfrxMemoView Name=\"Overlapped\" Left=\"100\" Top=\"60\" Width=\"200\" "
                          "Height=\"20\" ShiftMode=\"smWhenOverlapped\" Text=\"زیر شرح\"/>"
                          "<TfrxMemoView Name=\"Clear\" Left=\"620\" Top=\"60\" Width=\"90\" Height=\"20\" "
                          "ShiftMode=\"smWhenOverlapped\" Text=\"دور\"/>"
                          "<TfrxMemoView Name=\"Stays\" Left=\"0\" Top=\"90\" Width=\"200\" Height=\"20\" "
                          "ShiftMode=\"smDontShift\" Text=\"ثابت\"/>"
                          "<TfrxLineView Name=\"Rule\" Left=\"0\" Top=\"115\" Width=\"700\" Height=\"0\" "
                          "Frame.Typ=\"4\"/></TfrxReportTitle>"
                          "<TfrxReportSummary Name=\"Summary\" Height=\"20\" Width=\"718.1107\"/>")
            << QByteArray() << numberedLines(6);
        // Bands are listed in neither kind order nor Top order. TitleMore follows Title through
        // its Child attribute, and LonelyHeader has no data band after it.
        QTest::newRow("band-order")
            << QByteArray("<TfrxReportSummary Name=\"Summary\" Top=\"400\" Height=\"20\" Width=\"718.1107\"/>"
                          "<TfrxFooter Name=\"RowsFooter\" Top=\"300\" Height=\"15\" Width=\"718.1107\"/>"
                          "<TfrxMasterData Name=\"Rows\" Top=\"250\" Height=\"25\" Width=\"718.1107\" "
                          "RowCount=\"2\"/>"
                          "<TfrxPageFooter Name=\"PageFooter\" Top=\"500\" Height=\"20\" Width=\"718.1107\"/>"
                          "<TfrxChild Name=\"TitleMore\" Top=\"100\" Height=\"10\" Width=\"718.1107\"/>"
                          "<TfrxHeader Name=\"RowsHeader\" Top=\"200\" Height=\"12\" Width=\"718.1107\"/>"
                          "<TfrxReportTitle Name=\"Title\" Top=\"20\" Height=\"30\" Width=\"718.1107\" "
                          "Child=\"TitleMore\"/>"
                          "<TfrxPageHeader Name=\"PageHeader\" Top=\"60\" Height=\"18\" Width=\"718.1107\"/>"
                          "<TfrxHeader Name=\"LonelyHeader\" Top=\"450\" Height=\"12\" Width=\"718.1107\"/>")
            << QByteArray() << QString();
        // A memo and a summary band, both with Printable False and with a frame or fill, show how
        // non-printable things are marked in the dump.
        QTest::newRow("printable")
            << QByteArray("<TfrxReportTitle Name=\"Title\" Height=\"60\" Width=\"718.1107\">"
                          "<TfrxMemoView Name=\"Guide\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
                          "Printable=\"False\" Frame.Typ=\"15\" Fill.BackColor=\"65535\" Text=\"راهنما\"/>"
                          "<TfrxMemoView Name=\"Shown\" Left=\"0\" Top=\"30\" Width=\"300\" Height=\"20\" "
                          "Text=\"چاپی\"/></TfrxReportTitle>"
                          "<TfrxReportSummary Name=\"Hidden\" Height=\"20\" Width=\"718.1107\" "
                          "Printable=\"False\" Fill.BackColor=\"255\"/>")
            << QByteArray() << QString();
        // The value comes from the template's own variable list, with CR LF as XML escapes and a
        // plus joining a quoted string.
        QTest::newRow("template-line-break")
            << QByteArray("<TfrxReportTitle Name=\"Title\" Height=\"60\" Width=\"718.1107\">"
                          "<TfrxMemoView Name=\"Two\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"50\" "
                          "Text=\"[address]\"/></TfrxReportTitle>")
            << QByteArray("<item Name=\"address\" Value=\"خیابان یکم&#13;&#10;کوچهٔ دوم + 'سه'\"/>") << QString();
        // Same A5 layout as continuedBand, with a label beside a right-aligned, right-to-left
        // description of 70 lines and page numbers in the header.
        QTest::newRow("continued-band")
            << QByteArray("<TfrxPageHeader Name=\"Head\" Height=\"30\" Width=\"483.77984\">"
                          "<TfrxMemoView Name=\"PageNo\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" "
                          "Text=\"برگ [Page#] از [TotalPages#]\"/></TfrxPageHeader>"
                          "<TfrxPageFooter Name=\"Foot\" Height=\"20\" Width=\"483.77984\"/>"
                          "<TfrxReportTitle Name=\"Title\" Height=\"200\" Width=\"483.77984\">"
                          "<TfrxMemoView Name=\"Label\" Left=\"380\" Top=\"10\" Width=\"100\" Height=\"20\" "
                          "Text=\"شرح:\"/>"
                          "<TfrxMemoView Name=\"Desc\" Left=\"0\" Top=\"10\" Width=\"370\" Height=\"40\" "
                          "StretchMode=\"smActualHeight\" Frame.Typ=\"15\" RTLReading=\"True\" "
                          "HAlign=\"haRight\" Text=\"[desc]\"/>"
                          "<TfrxShapeView Name=\"Stamp\" Left=\"0\" Top=\"60\" Width=\"100\" Height=\"100\"/>"
                          "<TfrxMemoView Name=\"Sign\" Left=\"200\" Top=\"170\" Width=\"200\" Height=\"20\" "
                          "Text=\"امضا\"/></TfrxReportTitle>"
                          "<TfrxReportSummary Name=\"Summary\" Height=\"20\" Width=\"483.77984\"/>")
            << QByteArray() << numberedLines(70);
    }
    // Builds each row's template, lays it out with [desc], and compares the dump with its rule
    // golden.
    void goldenRules()
    {
        QFETCH(QByteArray, bands);
        QFETCH(QByteArray, variables);
        QFETCH(QString, desc);
        // Only the continued-band row uses A5 paper, to match continuedBand; the other rows use
        // the A4 default of page().
        const QByteArray paper = QTest::currentDataTag() == QLatin1String("continued-band")
                                     ? QByteArray("PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\" "
                                                  "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" "
                                                  "BottomMargin=\"10\"")
                                     : QByteArray();
        // The variable list goes before the page, inside the report root; rows without variables
        // leave it out.
        const QByteArray list = variables.isEmpty() ? QByteArray() : "<Variables>" + variables + "</Variables>";
        // The same wrapper as page(), built here because page() has no place for the variable
        // list.
        auto document =
            readTemplate("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport>\r\n" + list +
                         "<TfrxReportPage Name=\"Page1\" " +
                         (paper.isEmpty() ? QByteArray("PaperWidth=\"210\" PaperHeight=\"297\" "
                                                       "PaperSize=\"9\" LeftMargin=\"10\" "
                                                       "RightMargin=\"10\" TopMargin=\"10\" "
                                                       "BottomMargin=\"10\"")
                                          : paper) +
                         ">\r\n" + bands + "</TfrxReportPage>\r\n</TfrxReport>\r\n");
        ReportLayouter layouter(*document);
        // desc is set for every row and is empty where the row gives no value.
        layouter.values().setVariable(QStringLiteral("desc"), desc);
        const LaidOutReport report = layouter.layout();
        // The golden is named rule- plus the data tag, for example rule-shift-modes.dump.
        compareWithGolden(dumpReport(report), QStringLiteral("rule-") + QString::fromLatin1(QTest::currentDataTag()));
    }

    // What the goldens show, checked as rules, so a golden rewritten by mistake still fails.
    void shiftModes()
    {
        // The shift-modes band without texts or frames, with Stays written as ShiftMode 2 and an
        // extra memo, Below, starting at 95.
        auto document = page("<TfrxReportTitle Name=\"Title\" Height=\"120\" Width=\"718.1107\">"
                             "<TfrxMemoView Name=\"Desc\" Left=\"0\" Top=\"10\" Width=\"300\" Height=\"20\" "
                             "StretchMode=\"smActualHeight\" Text=\"[desc]\"/>"
                             "<TfrxMemoView Name=\"Beside\" Left=\"400\" Top=\"10\" Width=\"200\" Height=\"20\"/>"
                             "<TfrxMemoView Name=\"Always\" Left=\"400\" Top=\"40\" Width=\"200\" Height=\"20\"/>"
                             "<TfrxMemoView Name=\"Overlapped\" Left=\"100\" Top=\"60\" Width=\"200\" "
                             "Height=\"20\" ShiftMode=\"smWhenOverlapped\"/>"
                             "<TfrxMemoView Name=\"Clear\" Left=\"620\" Top=\"60\" Width=\"90\" Height=\"20\" "
                             "ShiftMode=\"smWhenOverlapped\"/>"
                             "<TfrxMemoView Name=\"Stays\" Left=\"0\" Top=\"90\" Width=\"200\" Height=\"20\" "
                             "ShiftMode=\"2\"/>"
                             "<TfrxMemoView Name=\"Below\" Left=\"0\" Top=\"95\" Width=\"200\" "
                             "Height=\"20\"/></TfrxReportTitle>"
                             "<TfrxReportSummary Name=\"Summary\" Height=\"20\" Width=\"718.1107\"/>");
        ReportLayouter layouter(*document);
        layouter.values().setVariable(QStringLiteral("desc"), numberedLines(6));
        const LaidOutPage sheet = layouter.layout().pages.at(0);
        // Tops are measured from the 10 mm top margin, where the title band starts.
        const double top = mmToPx(10);
        auto topOf = [&](const char *name) { return item(sheet, name, DrawItem::Text)->rect.top() - top; };
        const QRectF desc = item(sheet, "Desc", DrawItem::Text)->rect.translated(0, -top);
        // growth is how far Desc outgrew its 20 px; six lines need well over 60 px more.
        const double growth = desc.height() - 20;
        QVERIFY(growth > 60);
        // Beside starts level with Desc, not below it, so it does not move.
        QCOMPARE(topOf("Beside"), 10.0);
        // Always keeps the default ShiftMode, lies below Desc, and moves down by the growth.
        QCOMPARE(topOf("Always"), 40 + growth);
        // Overlapped lies under Desc's columns, 100 to 300 within 0 to 300, so it moves to just
        // below Desc's new bottom rather than by the growth.
        QCOMPARE(topOf("Overlapped"), desc.bottom());
        // Clear starts at x 620, right of Desc's 0 to 300, so it stays where it was.
        QCOMPARE(topOf("Clear"), 60.0);
        // ShiftMode 2 is expected to keep Stays at 90.
        QCOMPARE(topOf("Stays"), 90.0);
        // Below still moves by the growth, though Stays just above it did not move.
        QCOMPARE(topOf("Below"), 95 + growth);
        // The band holds what moved; the summary follows it.
        QCOMPARE(sheet.bands[0].height, 115 + growth);
        QCOMPARE(sheet.bands[1].top, sheet.bands[0].top + sheet.bands[0].height);
    }

    // A 70-line memo in the title must run on over A5 sheets below the repeated header without
    // losing or cutting a line. The shape under it must land whole on the last sheet.
    void continuedBand()
    {
        auto document = page("<TfrxPageHeader Name=\"Head\" Height=\"30\" Width=\"483.77984\"/>"
                             "<TfrxPageFooter Name=\"Foot\" Height=\"20\" Width=\"483.77984\"/>"
                             "<TfrxReportTitle Name=\"Title\" Height=\"200\" Width=\"483.77984\">"
                             "<TfrxMemoView Name=\"Desc\" Left=\"0\" Top=\"10\" Width=\"370\" Height=\"40\" "
                             "StretchMode=\"smActualHeight\" Frame.Typ=\"15\" Text=\"[desc]\"/>"
                             "<TfrxShapeView Name=\"Stamp\" Left=\"0\" Top=\"60\" Width=\"100\" Height=\"100\"/>"
                             "</TfrxReportTitle>",
                             "PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\" LeftMargin=\"10\" "
                             "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\"");
        ReportLayouter layouter(*document);
        layouter.values().setVariable(QStringLiteral("desc"), numberedLines(70));
        const LaidOutReport report = layouter.layout();
        // 70 lines in a 370 px memo cannot fit in two A5 bodies less header and footer, so at
        // least three sheets are expected.
        QVERIFY(report.pages.size() >= 3);
        QVERIFY2(report.warnings.isEmpty(), qPrintable(report.warnings.join(u'\n')));
        // The footer's top is 200 mm less 20 px, and no item may reach below it.
        const double footerTop = mmToPx(200) - 20;
        QStringList printed;
        for (size_t p = 0; p < report.pages.size(); ++p) {
            const LaidOutPage &sheet = report.pages[p];
            QStringList names;
            for (const LaidOutBand &band : sheet.bands)
                names << band.name;
            QCOMPARE(names.count("Head"), 1);
            QCOMPARE(names.count("Foot"), 1);
            for (const DrawItem &drawn : sheet.items) {
                // extentBottom is used so that a line item is judged by its lower endpoint.
                QVERIFY2(extentBottom(drawn) <= footerTop + 0.01, qPrintable(drawn.name));
                if (drawn.kind == DrawItem::Text && drawn.name == QLatin1String("Desc")) {
                    // Each sheet's piece of Desc holds only whole lines inside its own rect;
                    // together the pieces must give all 70 lines in order.
                    for (const DrawTextLine &line : drawn.lines) {
                        QVERIFY(line.rect.bottom() <= drawn.rect.bottom() + 0.01);
                        printed << line.text;
                    }
                }
            }
        }
        // Every line once, in order, none lost at a cut.
        QStringList expected;
        for (int i = 1; i <= 70; ++i)
            expected << QStringLiteral("سطر %1 از شرح بلند").arg(i);
        QCOMPARE(printed, expected);
        // The shape below the text moved with it, whole, onto the last sheet.
        size_t sheet = 0;
        const DrawItem *stamp = findItem(report, "Stamp", DrawItem::Shape, &sheet);
        QVERIFY(stamp);
        // The stamp is found once, on the last sheet, and keeps its full 100 px height.
        QCOMPARE(sheet, report.pages.size() - 1);
        QCOMPARE(stamp->rect.height(), 100.0);
    }

    // A family the template names that is installed is used; only a missing one falls back.
    void installedTemplateFontIsUsed()
    {
        // DejaVu Sans under the name of a Persian Windows font, as a user would install it.
        QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // Reads a system font file at a fixed path; the test fails if the file is not there.
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The new name is written in place, so it only lands in records whose old strings are long
        // enough: 18 bytes in UTF-16 and 9 in Latin-1.
        const QByteArray renamed = renamedFont(file.readAll(), QStringLiteral("B Nazanin"));
        // Registers the font from memory; a negative id means the data was rejected.
        const int id = QFontDatabase::addApplicationFontFromData(renamed);
        QVERIFY(id >= 0);
        // The guard removes the font when the function exits, also on an early return from a
        // failed check, so later tests do not see it.
        const auto removeFont = qScopeGuard([id] { QFontDatabase::removeApplicationFont(id); });
        // The database reports the new family name, which shows the rewrite reached the name
        // table.
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"B Nazanin"});
        const QFont font = reportFont(FontSpec{QStringLiteral("B Nazanin"), -16, 0, Qt::black});
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("B Nazanin"));
        // The lower-case spelling still matches the installed family.
        QCOMPARE(QFontInfo(reportFont(FontSpec{QStringLiteral("b nazanin"), -16, 0, Qt::black})).family(),
                 QStringLiteral("B Nazanin"));
        // Families that are not installed fall back to the Persian font, also those fontconfig would
        // replace by another.
        for (const char *missing : {"B Titr", "Tahoma", "Arial", "Times New Roman"})
            QCOMPARE(reportFont(FontSpec{QString::fromLatin1(missing), -16, 0, Qt::black}).families().first(),
                     QStringLiteral("Noto Sans Arabic UI"));
    }

    void bandTallerThanThePage()
    {
        // A 5000 px title is far taller than the A4 body of 277 mm, about 1047 px.
        auto document = page("<TfrxReportTitle Name=\"Title\" Height=\"5000\" Width=\"100\"/>"
                             "<TfrxReportSummary Name=\"Summary\" Height=\"10\" Width=\"100\"/>");
        const LaidOutReport report = ReportLayouter(*document).layout();
        // The layout ends instead of looping: two sheets, and a single warning.
        QCOMPARE(report.pages.size(), size_t(2));
        QCOMPARE(report.warnings.size(), 1);
    }

    void endlessRowsStop()
    {
        // 99999999 rows of 1000 px, each fitting the 1047 px body only once, would make about that
        // many sheets; the layout must stop at 500 or fewer and warn.
        auto document = page("<TfrxMasterData Name=\"Rows\" Height=\"1000\" Width=\"100\" RowCount=\"99999999\"/>");
        const LaidOutReport report = ReportLayouter(*document).layout();
        QVERIFY(report.pages.size() <= 500);
        QVERIFY(!report.warnings.isEmpty());
    }

    // Damaged templates that still read are laid out and painted without a crash.
    void mutatedTemplatesLayOut()
    {
        // A fixed seed gives the same mutations on every run, so the counts checked at the end
        // repeat.
        QRandomGenerator random(1405);
        const QStringList fixtures = {"sheet.fr3", "unknown.fr3", "oldform.fr3", "pictures.fr3"};
        QImage canvas(200, 280, QImage::Format_RGB32);
        int read = 0;
        int painted = 0;
        for (int round = 0; round < 1000; ++round) {
            // The fixtures are taken in turn, 250 rounds each.
            QByteArray bytes = reportFixture(fixtures.at(round % fixtures.size()));
            for (int e = 0; e < 3; ++e) {
                // Three edits per round, each at a random offset within the current bytes.
                const qsizetype at = random.bounded(bytes.size());
                switch (random.bounded(4)) {
                case 0:
                    // Replaces one byte with printable ASCII, 32 to 126.
                    bytes[at] = char(random.bounded(32, 127));
                    break;
                case 1:
                    // Inserts a very large number written with an exponent.
                    bytes.insert(at, QByteArray("1e12"));
                    break;
                case 2:
                    // Inserts 0 to 2 minus signs and then 99999, for example --99999.
                    bytes.insert(at, QByteArray("-").repeated(random.bounded(3)) + "99999");
                    break;
                default:
                    // Inserts 0 to 199 opening brackets, the marker that opens a variable such as
                    // [desc].
                    bytes.insert(at, QByteArray("[").repeated(random.bounded(200)));
                    break;
                }
            }
            TemplateError error;
            // Bytes the reader rejects are skipped, and only templates that read are counted.
            auto document = TemplateDocument::read(bytes, &error);
            if (!document)
                continue;
            ++read;
            ReportLayouter layouter(*document);
            layouter.setPicture(QStringLiteral("chassisPicture"), diagram());
            const LaidOutReport report = layouter.layout();
            // The dump is built and thrown away, only to run the dumper on broken layouts.
            dumpReport(report);
            if (!report.pages.empty()) {
                QPainter painter(&canvas);
                // The first sheet is drawn at a fifth of its size on the small canvas.
                painter.scale(0.2, 0.2);
                paintPage(painter, report.pages.front());
                ++painted;
            }
        }
        // The seeded mutations leave most templates readable (582 of 1000), and each of those lays out at
        // least one page: the rounds did reach the layout and the painting.
        QVERIFY2(read >= 500 && painted == read,
                 qPrintable(QStringLiteral("%1 read, %2 painted").arg(read).arg(painted)));
    }
};

// QTEST_MAIN supplies main, which runs every slot. The .moc include provides the meta-object code
// for the class declared in this .cpp.
QTEST_MAIN(ReportLayoutTest)
#include "tst_reportlayout.moc"
