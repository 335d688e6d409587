// Reading report templates: value encodings, both header forms and the legacy code page, compressed
// files, character references, what the reader keeps that it does not know, broken files, variables in
// both storage forms, and the typed views with the format's defaults.
#include <QFile>
#include <QTest>

#include "report/attrcodec.h"
#include "report/reportviews.h"
#include "report/templatedocument.h"
#include "report/templatereader.h"
#include "tests/report/reportfixtures.h"

namespace
{

// Parses a fixture through readTemplate, the same entry point the PDF tests use.
std::unique_ptr<TemplateDocument> load(const QString &name)
{
    return readTemplate(reportFixture(name));
}

// Attribute names in stored order, so comparisons check order as well as presence.
QStringList attributeNames(const TemplateNode *node)
{
    QStringList names;
    for (const TemplateAttribute &attribute : node->attributes())
        names << attribute.name;
    return names;
}

// A whole document whose root is a self-closed TfrxReport carrying the given attributes, with a
// UTF-8 declaration and CR LF breaks.
QByteArray minimal(const QByteArray &attributes)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport " + attributes + "/>\r\n";
}

} // namespace

class TemplateReaderTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the text, whether it parses and the value; a comma counts as the decimal
    // point, and blanks inside and around the number are dropped, so " 1 046,92981 " reads as
    // 1046.92981.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        QTest::newRow("point") << "18.89765" << true << 18.89765;
        QTest::newRow("comma") << "18,89765" << true << 18.89765;
        QTest::newRow("comma exponent") << "-2,685E-5" << true << -2.685e-5;
        QTest::newRow("blanks") << " 1 046,92981 " << true << 1046.92981;
        QTest::newRow("whole") << "210" << true << 210.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        // 1e400 overflows double and is refused rather than read as infinity.
        QTest::newRow("overflow") << "1e400" << false << 0.0;
        // Persian digits are refused, so only ASCII digits make a number.
        QTest::newRow("persian digits") << "۱۰" << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        const std::optional<double> value = parseReportNumber(text);
        QCOMPARE(value.has_value(), valid);
        if (valid)
            QCOMPARE(*value, expected);
    }

    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // mmToPx(10) formats as 37.7953, the pixel value the templates use for 10 mm; trailing
        // zeros are dropped, as 210.0 giving "210" shows.
        QTest::newRow("ten mm") << mmToPx(10) << "37.7953";
        QTest::newRow("whole") << 210.0 << "210";
        QTest::newRow("rounded to 5 decimals") << 1.0 / 3 << "0.33333";
        // -0.000001 rounds to -0 at five decimals, and the sign is not written.
        QTest::newRow("negative zero") << -0.000001 << "0";
        QTest::newRow("negative") << -2.5 << "-2.5";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatReportNumber(value), expected);
    }

    void enumsAndBooleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: not understood
        // Names are matched without regard to case, and a plain number is taken as an index into
        // the list, so with four names only 0 to 3 are accepted.
        QTest::newRow("name") << "haCenter" << 2;
        QTest::newRow("name any case") << "HACENTER" << 2;
        QTest::newRow("ordinal") << "3" << 3;
        QTest::newRow("ordinal out of range") << "4" << -1;
        QTest::newRow("negative ordinal") << "-1" << -1;
        QTest::newRow("unknown name") << "haMiddle" << -1;
    }
    void enumsAndBooleans()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const QStringList names = {"haLeft", "haRight", "haCenter", "haBlock"};
        QCOMPARE(parseReportEnum(text, names).value_or(-1), expected);
    }

    void booleans()
    {
        // Besides the two words in any case, 1 and 0 are read; "yes" gives no value.
        QCOMPARE(parseReportBool(u"True"), std::optional<bool>(true));
        QCOMPARE(parseReportBool(u"false"), std::optional<bool>(false));
        QCOMPARE(parseReportBool(u"1"), std::optional<bool>(true));
        QCOMPARE(parseReportBool(u"0"), std::optional<bool>(false));
        QCOMPARE(parseReportBool(u"yes"), std::nullopt);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // name of the colour; "none"; "" when not understood
        // Colours are integers with red in the low byte: 255 is 0x0000FF and reads as #ff0000,
        // 16711680 is 0xFF0000 and reads as #0000ff; the negative rows name system colours, read
        // here as fixed colours.
        QTest::newRow("black") << "0"
                               << "#000000";
        QTest::newRow("white") << "16777215"
                               << "#ffffff";
        QTest::newRow("red is the low byte") << "255"
                                             << "#ff0000";
        QTest::newRow("blue is the high byte") << "16711680"
                                               << "#0000ff";
        // "none" is an optional holding an invalid QColor, apart from the empty optional given for
        // text that is no number.
        QTest::newRow("none") << "536870911"
                              << "none";
        QTest::newRow("window text") << "-16777208"
                                     << "#000000";
        QTest::newRow("window") << "-16777211"
                                << "#ffffff";
        QTest::newRow("button face") << "-16777201"
                                     << "#f0f0f0";
        QTest::newRow("not a number") << "clRed"
                                      << "";
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QColor> color = parseReportColor(text);
        if (expected.isEmpty())
            QVERIFY(!color);
        else if (expected == QLatin1String("none"))
            QVERIFY(color && !color->isValid());
        else
            QCOMPARE(color->name(), expected);
        // Every valid colour must survive formatting and parsing back, so writer and reader use
        // the same byte order.
        if (color && color->isValid())
            QCOMPARE(parseReportColor(formatReportColor(*color))->name(), color->name());
    }

    void characterReferences_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");
        // decodeValue resolves decimal, hex and the five named references, leaves unknown
        // entities, bare ampersands and references beyond Unicode as written, and turns &#0; into
        // U+FFFD.
        QTest::newRow("line break") << QByteArray("a&#13;&#10;b") << "a\r\nb";
        QTest::newRow("named") << QByteArray("&quot;&amp;&lt;&gt;&apos;") << "\"&<>'";
        QTest::newRow("hex") << QByteArray("&#x41;&#X62;") << "Ab";
        QTest::newRow("unknown entity stays") << QByteArray("a &nbsp; b") << "a &nbsp; b";
        QTest::newRow("bare ampersand stays") << QByteArray("a & b") << "a & b";
        QTest::newRow("null becomes replacement") << QByteArray("&#0;") << QString(QChar(0xFFFD));
        QTest::newRow("beyond unicode") << QByteArray("&#99999999999;") << "&#99999999999;";
        // The same call reads UTF-8 bytes as UTF-8 and the legacy rows in the code page passed,
        // windows-1256 here; the last row shows a reference between two legacy bytes does not stop
        // either from decoding.
        QTest::newRow("persian utf-8") << QByteArray("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85") << "سلام";
        QTest::newRow("legacy code page") << QByteArray("\xd3\xe1\xc7\xe3") << "سلام";
        QTest::newRow("reference next to legacy") << QByteArray("\xd3&#10;\xe1") << "س\nل";
    }
    void characterReferences()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        QCOMPARE(TemplateReader::decodeValue(raw, "windows-1256"), expected);
    }

    void headerForms()
    {
        // Each fixture is expected in one of the two header forms, sheet.fr3 in the new one and
        // oldform.fr3 in the old.
        QCOMPARE(load("sheet.fr3")->headerForm(), HeaderForm::New);
        QCOMPARE(load("oldform.fr3")->headerForm(), HeaderForm::Old);
    }

    // Old-form files mix UTF-8 memo texts with other texts in the saving machine's code page.
    void legacyCodePage()
    {
        // With the default options the IniFile path, both memo texts and the page's font name all
        // decode to Persian.
        auto document = load("oldform.fr3");
        QCOMPARE(document->root()->attribute(u"IniFile"), QStringLiteral("C:\\کارگاه\\set.ini"));
        QCOMPARE(MemoRef(document->findByName(u"Memo1")).text(), QStringLiteral("کارگاه"));
        QCOMPARE(MemoRef(document->findByName(u"Memo2")).text(), QStringLiteral("درود"));
        QCOMPARE(document->reportPages().at(0).font().name, QStringLiteral("تاهوما"));

        // Reading the same file as windows-1252 changes Memo1 but not Memo2, which shows Memo2 is
        // stored as UTF-8 and only Memo1 depends on the code page.
        TemplateReadOptions western;
        western.legacyCodePage = "windows-1252";
        TemplateError error;
        auto asWestern = TemplateDocument::read(reportFixture("oldform.fr3"), &error, western);
        QVERIFY(asWestern);
        QCOMPARE(MemoRef(asWestern->findByName(u"Memo2")).text(), QStringLiteral("درود"));
        QVERIFY(MemoRef(asWestern->findByName(u"Memo1")).text() != QStringLiteral("کارگاه"));
    }

    void compressed()
    {
        auto packed = load("compressed.fr3");
        auto plain = load("sheet.fr3");
        QVERIFY(packed->isCompressed());
        QVERIFY(!plain->isCompressed());
        // The compressed fixture yields the same attribute names in the same order as the plain
        // one, so inflated content goes through the same reader.
        QCOMPARE(attributeNames(packed->findByName(u"memTitle")), attributeNames(plain->findByName(u"memTitle")));
        QCOMPARE(MemoRef(packed->findByName(u"lblName")).text(), QStringLiteral("نام مالک:"));
    }

    // What the library does not understand stays in the tree, in its order.
    void unknownContentKept()
    {
        auto document = load("unknown.fr3");
        TemplateNode *root = document->root();
        // Root attributes keep their file order, the unknown Zeta included, and unknown elements
        // such as Datasets and the query stay in place as children.
        QCOMPARE(attributeNames(root),
                 QStringList({"Version", "IniFile", "PreviewOptions.Buttons", "ReportOptions.CreateDate",
                              "ScriptLanguage", "ScriptText.Text", "Zeta"}));
        QCOMPARE(root->child(0)->className(), QStringLiteral("Datasets"));
        QCOMPARE(root->child(1)->child(0)->className(), QStringLiteral("TfrxADOQuery"));
        // The query's SQL text keeps its "<" as read.
        QCOMPARE(root->child(1)->child(0)->attribute(u"SQL.Text"), QStringLiteral("SELECT * FROM cars WHERE a < 3"));
        TemplateNode *page = root->child(2);
        QCOMPARE(page->attribute(u"Mystery"), QStringLiteral("1"));
        TemplateNode *memo = document->findByName(u"Memo1");
        QCOMPARE(memo->childCount(), 1);
        QCOMPARE(memo->child(0)->className(), QStringLiteral("Formats"));
        TemplateNode *barcode = document->findByName(u"BarCode1");
        // A barcode has no typed view and reads as ObjectKind::Other, yet its attributes stay
        // readable.
        QCOMPARE(ObjectRef::kindOf(barcode->className()), ObjectKind::Other);
        QCOMPARE(barcode->attribute(u"Expression"), QStringLiteral("<Cars.\"chassis\">"));
        // The unknown fixture carries a script and the sheet fixture does not.
        QVERIFY(document->hasScript());
        QVERIFY(!load("sheet.fr3")->hasScript());
    }

    void brokenFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line"); // 0: no line
        const QByteArray header = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n";
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("designer settings only") << QByteArray("[Designer]\r\nLeft=1\r\n") << 0;
        QTest::newRow("no declaration") << QByteArray("<TfrxReport/>") << 0;
        QTest::newRow("unfinished declaration") << QByteArray("<?xml version=\"1.0\"") << 0;
        QTest::newRow("no root") << header << 2;
        QTest::newRow("truncated tag") << header + "<TfrxReport Version=\"6" << 2;
        QTest::newRow("unclosed quote") << header + "<TfrxReport\n Version=\"6>\n</TfrxReport>" << 3;
        QTest::newRow("attribute without value") << header + "<TfrxReport Version>" << 2;
        QTest::newRow("unquoted value") << header + "<TfrxReport Version=6/>" << 2;
        // Input that ends with the root still open is reported on the last line, 3 here.
        QTest::newRow("root not closed") << header + "<TfrxReport>\n  <TfrxDataPage/>" << 3;
        QTest::newRow("wrong end tag") << header + "<TfrxReport>\n<A>\n</B>\n</TfrxReport>" << 4;
        QTest::newRow("stray end tag") << header + "<TfrxReport/>" + "</TfrxReport>" << 0;
        QTest::newRow("binary junk") << header + QByteArray("<\x01\x02\xff>", 5) << 2;
        // Bytes starting with the gzip magic but failing to inflate are refused without a line
        // number.
        QTest::newRow("corrupt gzip") << QByteArray("\x1f\x8b\x08\x00garbage", 12) << 0;
        QTest::newRow("unclosed comment") << header + "<!-- <TfrxReport/>" << 2;
        QByteArray deep = header;
        for (int i = 0; i < 500; ++i)
            deep += "<a>";
        QTest::newRow("deep nesting") << deep << 2;
    }
    void brokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        TemplateError error;
        auto document = TemplateDocument::read(bytes, &error);
        // This row is the one case where reading must succeed, so it returns before the failure
        // checks.
        if (QByteArray(QTest::currentDataTag()) == "stray end tag") {
            // Anything after the root is ignored, as the engine's loader does.
            QVERIFY(document);
            return;
        }
        QVERIFY(!document);
        QVERIFY(!error.message.isEmpty());
        QCOMPARE(error.line, line);
    }

    void largeFileRefused()
    {
        TemplateReadOptions options;
        // maxBytes limits both the raw input and the inflated content: the first file is over 2000
        // bytes raw, the second is small packed but over 5000 once inflated; error is reused
        // between the two reads.
        options.maxBytes = 1000;
        TemplateError error;
        QVERIFY(!TemplateDocument::read(minimal("Zeta=\"" + QByteArray(2000, 'x') + "\""), &error, options));
        QVERIFY(!error.message.isEmpty());
        // A small gzip file that inflates beyond the limit.
        QVERIFY(!TemplateDocument::read(gzipBytes(minimal("Zeta=\"" + QByteArray(5000, 'x') + "\"")), &error, options));
    }

    // Values full of '&' that start no reference read in linear time (a reference is never longer than
    // thirteen bytes), plain and compressed.
    void manyAmpersands_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a million bare") << QByteArray(1000000, '&') << QString(1000000, QLatin1Char('&'));
        QTest::newRow("far semicolon") << QByteArray(500000, '&') + ";" << QString(500000, QLatin1Char('&')) + ";";
        QTest::newRow("references between")
            << QByteArray("&#38;&").repeated(200000) << QString(QStringLiteral("&&")).repeated(200000);
        // "&#0000001234;" is thirteen bytes and decodes to U+04D2 (decimal 1234), while
        // "&#00000001234;" is fourteen and is kept as written.
        QTest::newRow("longest reference")
            << QByteArray("&#0000001234;&#00000001234;") << QString(QChar(0x4D2)) + QStringLiteral("&#00000001234;");
    }
    void manyAmpersands()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        const QByteArray bytes = minimal("Zeta=\"" + value + "\"");
        // Each value is read plain and gzip-packed, so both paths must decode references the same
        // way.
        for (const QByteArray &file : {bytes, gzipBytes(bytes)}) {
            TemplateError error;
            auto document = TemplateDocument::read(file, &error);
            QVERIFY2(document, qPrintable(error.describe()));
            QCOMPARE(document->root()->attribute(u"Zeta"), expected);
        }
    }

    void tolerantSyntax()
    {
        TemplateError error;
        // Accepted here: a UTF-8 byte order mark, a declaration without encoding, a tab and blanks
        // around '=', a single-quoted value holding a double quote, blanks before '>' and '/>',
        // and text and a processing instruction between elements.
        auto document = TemplateDocument::read("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<TfrxReport\tA = 'x\"y'\n"
                                               "B=\"2\" ><TfrxDataPage Name=\"Data\" />text<?pi?></TfrxReport >",
                                               &error);
        QVERIFY2(document, qPrintable(error.describe()));
        QCOMPARE(document->root()->attribute(u"A"), QStringLiteral("x\"y"));
        // Attribute lookup ignores case: "b" finds the attribute written as B.
        QCOMPARE(document->root()->attribute(u"b"), QStringLiteral("2"));
        // Only TfrxDataPage counts as a child; the text and the processing instruction add none.
        QCOMPARE(document->root()->childCount(), 1);
    }

    void variablesOfNewForm()
    {
        // The sheet fixture stores four variables: a category first, then appTitle with its value
        // kept as expression text in quotes, then one with a value and one without.
        const std::vector<TemplateVariable> variables = load("sheet.fr3")->variables();
        QCOMPARE(variables.size(), size_t(4));
        QVERIFY(variables[0].isCategory);
        QCOMPARE(variables[0].name, QStringLiteral("بازرسی"));
        QCOMPARE(variables[1].name, QStringLiteral("appTitle"));
        QCOMPARE(variables[1].value, QStringLiteral("'کارگاه آزمون'"));
        QVERIFY(variables[2].hasValue);
        QVERIFY(!variables[3].hasValue);
    }

    void variablesOfOldForm()
    {
        // Old-form files store variables differently yet give the same list shape: a category,
        // then named entries whose values are expression text.
        const std::vector<TemplateVariable> variables = load("oldform.fr3")->variables();
        QCOMPARE(variables.size(), size_t(3));
        QVERIFY(variables[0].isCategory);
        QCOMPARE(variables[0].name, QStringLiteral("سفارش"));
        QCOMPARE(variables[1].name, QStringLiteral("workshop"));
        QCOMPARE(variables[1].value, QStringLiteral("'کارگاه'"));
        QCOMPARE(variables[2].value, QStringLiteral("12"));
    }

    void damagedPropertyData_data()
    {
        // Each row is a PropData hex value that is empty, not hex or damaged; reading the document
        // must still succeed and yield no variables rather than fail.
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not hex") << QByteArray("zz");
        QTest::newRow("length beyond the end") << QByteArray("095661726961626C6573010C0FFFFFFF41");
        QTest::newRow("unknown type") << QByteArray("095661726961626C657363");
        // The deep-lists row repeats one byte a hundred times after the shared prefix.
        QByteArray nested = "095661726961626C6573";
        for (int i = 0; i < 100; ++i)
            nested += "01";
        QTest::newRow("deep lists") << nested;
    }
    void damagedPropertyData()
    {
        QFETCH(QByteArray, hex);
        TemplateError error;
        auto document = TemplateDocument::read(minimal("PropData=\"" + hex + "\""), &error);
        QVERIFY(document);
        QVERIFY(document->variables().empty());
    }

    void paperSizes_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("code");
        // With no paper attributes the page reads as A4 portrait, 210 x 297 mm with code 9.
        QTest::newRow("defaults are A4") << QByteArray() << QSizeF(210, 297) << 9;
        // A page with code 9 whose stored millimetres are slightly off reads as the table's exact
        // 210 x 297.
        QTest::newRow("A4 snaps to the table") << QByteArray("PaperWidth=\"209,973333\" PaperHeight=\"297,010666\" "
                                                             "PaperSize=\"9\"")
                                               << QSizeF(210, 297) << 9;
        QTest::newRow("A5") << QByteArray("PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\"") << QSizeF(148, 210)
                            << 11;
        // Landscape keeps the stored width and height as given, 297 by 210.
        QTest::newRow("landscape A4") << QByteArray(
                                             "Orientation=\"poLandscape\" PaperWidth=\"297\" PaperHeight=\"210\" "
                                             "PaperSize=\"9\"")
                                      << QSizeF(297, 210) << 9;
        QTest::newRow("user size") << QByteArray("PaperWidth=\"100\" PaperHeight=\"150\" PaperSize=\"256\"")
                                   << QSizeF(100, 150) << 256;
        // Without a size code the page reads as code 256 with its own width and height; a code
        // absent from the table keeps the stored size and its number.
        QTest::newRow("width without code")
            << QByteArray("PaperWidth=\"100\" PaperHeight=\"150\"") << QSizeF(100, 150) << 256;
        QTest::newRow("code missing from the table") << QByteArray("PaperWidth=\"100\" PaperHeight=\"150\" "
                                                                   "PaperSize=\"70\"")
                                                     << QSizeF(100, 150) << 70;
    }
    void paperSizes()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(QSizeF, size);
        QFETCH(int, code);
        TemplateError error;
        auto document = TemplateDocument::read("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"Page1\" " +
                                                   attributes + "/></TfrxReport>",
                                               &error);
        QVERIFY(document);
        const PageRef page = document->reportPages().at(0);
        QCOMPARE(page.paperSizeMm(), size);
        QCOMPARE(page.paperSizeCode(), code);

        // The user-defined code keeps the page as it is.
        page.setPaperSizeCode(256);
        QCOMPARE(page.paperSizeMm(), size);
        QCOMPARE(page.paperSizeCode(), 256);
    }

    void pageAndBands()
    {
        auto document = load("unknown.fr3");
        const PageRef page = document->reportPages().at(0);
        QVERIFY(page.landscape());
        // The unknown fixture's page is landscape with 10 mm margins on each side.
        QCOMPARE(page.marginsMm(), QMarginsF(10, 10, 10, 10));
        QCOMPARE(page.bands().size(), size_t(2));
        const BandRef header(page.bands()[0]);
        QCOMPARE(header.kind(), BandKind::PageHeader);
        // 30.23624 px is 8 mm at 37.7953 px per 10 mm.
        QCOMPARE(header.height(), 30.23624);
        QVERIFY(header.stretched());
        QCOMPARE(BandRef(page.bands()[1]).kind(), BandKind::MasterData);
        // The master-data band reports 0 rows.
        QCOMPARE(BandRef(page.bands()[1]).rowCount(), 0);
        QCOMPARE(header.objects().size(), size_t(3));
    }

    void memoDefaultsAndValues()
    {
        auto document = load("unknown.fr3");
        const MemoRef plain(document->findByName(u"SysMemo1"));
        QCOMPARE(plain.kind(), ObjectKind::Memo);
        QCOMPARE(plain.hAlign(), HAlign::Left);
        QCOMPARE(plain.vAlign(), VAlign::Top);
        QVERIFY(plain.wordWrap());
        QVERIFY(plain.clipped());
        QCOMPARE(plain.gapX(), 2.0);
        QCOMPARE(plain.gapY(), 1.0);
        QCOMPARE(plain.lineSpacing(), 2.0);
        QVERIFY(!plain.rtlReading());
        QCOMPARE(plain.expressionDelimiters(), std::make_pair(QStringLiteral("["), QStringLiteral("]")));
        QCOMPARE(plain.stretchMode(), StretchMode::DontStretch);

        // Memo1's values differ from SysMemo1's in alignment, wrapping and gap, which shows these
        // getters read the stored attributes.
        const MemoRef set(document->findByName(u"Memo1"));
        QCOMPARE(set.hAlign(), HAlign::Center);
        QCOMPARE(set.vAlign(), VAlign::Center);
        QVERIFY(!set.wordWrap());
        QCOMPARE(set.gapX(), 4.0);
        QCOMPARE(set.rect(), QRectF(0, 0, 200, 20));
        QCOMPARE(set.text(), QStringLiteral("صفحه [Page#]"));
    }

    void fonts()
    {
        auto document = load("sheet.fr3");
        const FontSpec title = MemoRef(document->findByName(u"memTitle")).font();
        QCOMPARE(title.name, QStringLiteral("Tahoma"));
        // Font heights are negative numbers, kept as stored; Tahoma bold comes from the title
        // memo's own attributes.
        QCOMPARE(title.height, -21);
        QCOMPARE(title.style, int(FontBold));
        // A memo without font attributes takes its band's, which takes the page's: the default.
        const FontSpec value = MemoRef(document->findByName(u"memName")).font();
        QCOMPARE(value.name, QStringLiteral("Arial"));
        QCOMPARE(value.height, -13);

        // The object's font starts from the inherited one; ParentFont="True" after Font.* restores it.
        TemplateError error;
        // The band sets style 2 with ParentFont False; memo a adds Font.Color 255 with ParentFont
        // False, takes Tahoma and height -16 from the page, italic from the band, and red since
        // 255 is the low byte.
        auto inherited = TemplateDocument::read(
            "<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Font.Name=\"Tahoma\" Font.Height=\"-16\">"
            "<TfrxReportTitle Font.Style=\"2\" ParentFont=\"False\"><TfrxMemoView Name=\"a\" Font.Color=\"255\" "
            "ParentFont=\"False\"/><TfrxMemoView Name=\"b\" Font.Height=\"-30\" ParentFont=\"True\"/>"
            "</TfrxReportTitle></TfrxReportPage></TfrxReport>",
            &error);
        QVERIFY(inherited);
        const FontSpec a = MemoRef(inherited->findByName(u"a")).font();
        QCOMPARE(a.name, QStringLiteral("Tahoma"));
        QCOMPARE(a.height, -16);
        QCOMPARE(a.style, int(FontItalic));
        QCOMPARE(a.color, QColor(Qt::red));
        // b's Font.Height of -30 comes before ParentFont True, so it reads as the inherited -16.
        QCOMPARE(MemoRef(inherited->findByName(u"b")).font().height, -16);
    }

    void framesFillsLinesShapes()
    {
        auto document = load("sheet.fr3");
        // memName's frame has only the bottom side, width 1 and a solid line.
        const FrameSpec bottom = MemoRef(document->findByName(u"memName")).frame();
        QCOMPARE(bottom.sides, int(FrameBottom));
        QCOMPARE(bottom.width, 1.0);
        QCOMPARE(bottom.style, FrameLineStyle::Solid);
        const LineRef line(document->findByName(u"Line1"));
        QCOMPARE(line.kind(), ObjectKind::Line);
        // Line1 reads as a horizontal QLineF from its left and top across its width.
        QCOMPARE(line.line(), QLineF(0, 45.35436, 718.1107, 45.35436));
        QCOMPARE(line.frame().width, 1.5);
        const ShapeRef shape(document->findByName(u"Shape1"));
        QCOMPARE(shape.shape(), ShapeKind::RoundRectangle);
        // The expected corner size is a quarter of 94.48825 px, which is 25 mm.
        QCOMPARE(shape.cornerSize(), 94.48825 / 4);
        QCOMPARE(shape.fillColor(), QColor(0xf0, 0xf0, 0xf0));
        // A memo without a fill reads as an invalid QColor.
        QVERIFY(!MemoRef(document->findByName(u"memName")).fillColor().isValid());
        // Files of older engines give the fill as Color.
        QCOMPARE(MemoRef(load("oldform.fr3")->findByName(u"Memo1")).fillColor(), QColor(Qt::white));
    }

    void embeddedPictures()
    {
        auto document = load("pictures.fr3");
        const PictureRef bitmap(document->findByName(u"Bitmap1"));
        // Bitmap and PNG data embedded in the template decode to images of 4 x 2 and 3 x 6 pixels.
        QCOMPARE(bitmap.embeddedImage().size(), QSize(4, 2));
        QCOMPARE(bitmap.embeddedImage().pixelColor(0, 0), QColor(Qt::red));
        const PictureRef png(document->findByName(u"Png1"));
        QCOMPARE(png.embeddedImage().size(), QSize(3, 6));
        QVERIFY(!png.keepAspectRatio());
        QVERIFY(png.stretched());
        const PictureRef plain(document->findByName(u"Plain1"));
        QVERIFY(!plain.stretched());
        QVERIFY(plain.centered());
        // The sheet's picture slot holds no embedded image; the PDF test fills it with setPicture
        // before layout. A short hex value with no decodable picture also gives a null image.
        QVERIFY(PictureRef(load("sheet.fr3")->findByName(u"chassisPicture")).embeddedImage().isNull());
        QVERIFY(decodePictureData(QStringLiteral("0444617461")).isNull());
    }

    // New attributes go where the engine would write them.
    void attributePlacement()
    {
        auto document = load("sheet.fr3");
        TemplateNode *memo = document->findByName(u"memName");
        // Each new attribute is inserted where the expected order places it, before Text rather
        // than appended: Font.Name and ParentFont land after VAlign, WordBreak after them.
        memo->setAttribute(QStringLiteral("Font.Name"), QStringLiteral("Tahoma"));
        memo->setAttribute(QStringLiteral("ParentFont"), QStringLiteral("False"));
        memo->setAttribute(QStringLiteral("WordBreak"), QStringLiteral("True"));
        QCOMPARE(attributeNames(memo),
                 QStringList({"Name", "Left", "Top", "Width", "Height", "Frame.Typ", "HAlign", "RTLReading", "VAlign",
                              "Font.Name", "ParentFont", "WordBreak", "Text"}));
        TemplateNode *title = document->findByName(u"memTitle");
        // Removing Font.Height and setting it again puts it back immediately before ParentFont.
        title->removeAttribute(u"Font.Height");
        title->setAttribute(QStringLiteral("Font.Height"), QStringLiteral("-16"));
        QCOMPARE(attributeNames(title).indexOf("Font.Height") + 1, attributeNames(title).indexOf("ParentFont"));

        TemplateNode *page = document->findByName(u"Page1");
        // Orientation, new on this page, goes straight after Name, and the re-added PaperHeight
        // returns between PaperWidth and PaperSize.
        page->removeAttribute(u"PaperHeight");
        page->setAttribute(QStringLiteral("PaperHeight"), QStringLiteral("200"));
        page->setAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
        QCOMPARE(attributeNames(page).mid(0, 5),
                 QStringList({"Name", "Orientation", "PaperWidth", "PaperHeight", "PaperSize"}));
        // Only the nodes changed here are modified; memDesc, untouched, is not.
        QVERIFY(page->isModified());
        QVERIFY(!document->findByName(u"memDesc")->isModified());
    }

    void setterKeepsDefaultsAbsent()
    {
        auto document = load("sheet.fr3");
        const MemoRef memo(document->findByName(u"memDesc"));
        // Setting an unchanged rectangle writes nothing, so the node stays unmodified.
        memo.setRect(memo.rect());
        QVERIFY(!memo.node()->isModified());
        // Moving right by 10 mm writes Left as 37.7953, so memDesc started at a Left of 0; Top
        // stays 94.48825, which is 25 mm.
        memo.setRect(memo.rect().translated(mmToPx(10), 0));
        QCOMPARE(memo.node()->attribute(u"Left"), QStringLiteral("37.7953"));
        QCOMPARE(memo.node()->attribute(u"Top"), QStringLiteral("94.48825"));
        const PageRef page = document->reportPages().at(0);
        TemplateError error;
        auto bare = TemplateDocument::read("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage/></TfrxReport>", &error);
        // Code 9 is the default the bare page already reads as, so setting it adds no PaperSize
        // attribute.
        bare->reportPages().at(0).setPaperSizeCode(9);
        QVERIFY(!bare->reportPages().at(0).node()->hasAttribute(u"PaperSize"));
        Q_UNUSED(page);
    }
};

QTEST_MAIN(TemplateReaderTest)
#include "tst_templatereader.moc"
