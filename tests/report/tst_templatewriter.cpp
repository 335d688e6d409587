// Writing report templates back: unchanged files come back byte for byte, an edit changes its own line
// only, undoing it restores the bytes, new and removed elements keep the layout, old-form files keep
// their code page, and thousands of damaged files neither crash nor hang the reader and writer.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUtf8StringView>

#include "report/attrcodec.h"
#include "report/reportviews.h"
#include "report/templatedocument.h"
#include "report/templatereader.h"
#include "report/templatewriter.h"
#include "tests/report/reportfixtures.h"

namespace
{

// The fixtures every data-driven test runs over; mutatedTemplates cycles through them by round %
// 5, so each one gets 400 of the 2000 rounds.
const QStringList Fixtures = {"sheet.fr3", "unknown.fr3", "oldform.fr3", "compressed.fr3", "pictures.fr3"};

// Bytes that start with the gzip magic 0x1f 0x8b are inflated, and a failed inflate gives an empty
// array. Other bytes pass through unchanged, so uncompressed and compressed fixtures can be
// compared line by line in the same way.
QByteArray plain(const QByteArray &bytes)
{
    return bytes.startsWith("\x1f\x8b") ? gunzipBytes(bytes, 1 << 24).value_or(QByteArray()) : bytes;
}

// The tree as text: class names, attributes in order and nesting; two documents are the same tree when
// their outlines are equal.
QString outline(const TemplateNode *node, int depth = 0)
{
    // Two spaces per level, so a node at depth 2 starts with four spaces; the indentation makes a
    // child moved to another parent show up as a difference.
    QString text = QString(depth * 2, QLatin1Char(' ')) + node->className();
    // Each attribute becomes " name=[value]" in stored order. An attribute that is reordered,
    // dropped or set to empty therefore changes the outline, and the brackets keep empty values
    // and spaces visible.
    for (const TemplateAttribute &attribute : node->attributes())
        text += QStringLiteral(" %1=[%2]").arg(attribute.name, attribute.value);
    text += QLatin1Char('\n');
    // Depth-first recursion, so the outline follows document order of the children.
    for (int i = 0; i < node->childCount(); ++i)
        text += outline(node->child(i), depth + 1);
    return text;
}

// The lines of a that differ from the lines of b at the same index (both must have as many lines).
QList<QByteArray> changedLines(const QByteArray &a, const QByteArray &b)
{
    // Splits on '\n' only, so a '\r' stays at the end of each line; this is why the expected lines
    // in oneEditChangesItsLine end in "\r".
    const QList<QByteArray> left = a.split('\n');
    const QList<QByteArray> right = b.split('\n');
    // A single sentinel entry makes any QCOMPARE against a list of expected lines fail with a
    // readable message instead of misaligning the lines.
    if (left.size() != right.size())
        return {"line count differs"};
    QList<QByteArray> changed;
    for (int i = 0; i < left.size(); ++i) {
        // Only lines from a are collected, so callers pass the written bytes first and get back
        // the new text of the changed lines.
        if (left[i] != right[i])
            changed << left[i];
    }
    return changed;
}

} // namespace

// Each private slot is run by Qt Test as a test; a slot with the _data suffix fills the rows that
// its namesake reads with QFETCH.
class TemplateWriterTest : public QObject
{
    Q_OBJECT
private slots:
    void unchangedIsByteIdentical_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : Fixtures)
            QTest::newRow(qPrintable(name)) << name;
    }
    void unchangedIsByteIdentical()
    {
        QFETCH(QString, name);
        const QByteArray original = reportFixture(name);
        auto document = readTemplate(original);
        QVERIFY(document);
        // For compressed.fr3 this requires the gzip stream itself to come back byte for byte, not
        // just its inflated content.
        QCOMPARE(document->write(), original);
        // A second read of the written bytes must give the same tree, so writing loses nothing the
        // reader keeps.
        auto again = readTemplate(document->write());
        QCOMPARE(outline(again->root()), outline(document->root()));
    }

    void oneEditChangesItsLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expectedLine");
        // The new Left value is whatever formatReportNumber makes of mmToPx(10); the expected line
        // shows it written as 37.7953, with every other attribute on the line as read.
        QTest::newRow("move a memo") << "sheet.fr3"
                                     << "memName"
                                     << "Left" << formatReportNumber(mmToPx(10))
                                     << QByteArray(
                                            "      <TfrxMemoView Name=\"memName\" Left=\"37.7953\" Top=\"56.69295\" "
                                            "Width=\"340.1577\" Height=\"30.23624\" Frame.Typ=\"8\" "
                                            "HAlign=\"haRight\" RTLReading=\"True\" VAlign=\"vaCenter\" "
                                            "Text=\"[name]\"/>\r");
        // The value holds <, &, a double quote and CR LF; the expected line shows them written as
        // numeric references (&#60; &#38; &#34; &#13;&#10;), with the non-ASCII letters left as
        // raw UTF-8 bytes.
        QTest::newRow("text with line breaks and markup")
            << "sheet.fr3"
            << "memDesc"
            << "Text"
            << "a < b & \"c\"\r\nبعدی"
            << QByteArray("      <TfrxMemoView Name=\"memDesc\" Left=\"0\" Top=\"94.48825\" Width=\"559.37044\" "
                          "Height=\"113.3859\" Frame.Typ=\"15\" HAlign=\"haRight\" RTLReading=\"True\" "
                          "Text=\"a &#60; b &#38; &#34;c&#34;&#13;&#10;\xd8\xa8\xd8\xb9\xd8\xaf\xdb\x8c\"/>\r");
        // unknown.fr3 stores decimals with a comma; editing Height must leave Top and Width with
        // their comma text instead of rewriting them in another number format.
        QTest::newRow("comma numbers of other attributes stay")
            << "unknown.fr3"
            << "PageHeader1"
            << "Height"
            << "40"
            << QByteArray("    <TfrxPageHeader Name=\"PageHeader1\" Height=\"40\" Left=\"0\" Top=\"18,89765\" "
                          "Width=\"1046,92981\" Stretched=\"1\">\r");
        // Memo1 has children, so its line ends in ">" rather than "/>"; the expected line shows
        // the added RTLReading placed before Text.
        QTest::newRow("new attribute of an element with children")
            << "unknown.fr3"
            << "Memo1"
            << "RTLReading"
            << "True"
            << QByteArray("      <TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"200\" Height=\"20\" "
                          "OnBeforePrint=\"Memo1OnBeforePrint\" HAlign=\"2\" VAlign=\"2\" WordWrap=\"0\" GapX=\"4\" "
                          "RTLReading=\"True\" Text=\"\xd8\xb5\xd9\x81\xd8\xad\xd9\x87 [Page#]\">\r");
        // The edit is checked on the inflated content, while oneEditChangesItsLine separately
        // checks that the output is still gzip-compressed.
        QTest::newRow("compressed file") << "compressed.fr3"
                                         << "memTitle"
                                         << "Font.Height"
                                         << "-16"
                                         << QByteArray(
                                                "      <TfrxMemoView Name=\"memTitle\" Left=\"0\" Top=\"0\" "
                                                "Width=\"718.1107\" Height=\"37.7953\" Font.Charset=\"1\" "
                                                "Font.Color=\"0\" Font.Height=\"-16\" Font.Name=\"Tahoma\" "
                                                "Font.Style=\"1\" HAlign=\"haCenter\" ParentFont=\"False\" "
                                                "RTLReading=\"True\" VAlign=\"vaCenter\" Text=\"[appTitle]\"/>\r");
    }
    void oneEditChangesItsLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, node);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(QByteArray, expectedLine);
        const QByteArray original = reportFixture(name);
        auto document = readTemplate(original);
        // The fixtures must hold an element of this name; findByName returning null here would
        // crash rather than fail.
        TemplateNode *edited = document->findByName(node);
        // An empty result is taken to mean the attribute was absent, and the restore step below
        // removes it instead of setting it to empty.
        const QString before = edited->attribute(attribute);
        edited->setAttribute(attribute, value);

        const QByteArray written = document->write();
        // Compression follows the input: the output starts with the gzip magic exactly when the
        // original did.
        QCOMPARE(written.startsWith("\x1f\x8b"), original.startsWith("\x1f\x8b"));
        // Exactly one line may differ from the original, and its new text must be the expected
        // line.
        QCOMPARE(changedLines(plain(written), plain(original)), QList<QByteArray>{expectedLine});
        auto reread = readTemplate(written);
        QCOMPARE(reread->findByName(node)->attribute(attribute), value);
        QCOMPARE(outline(reread->root()), outline(document->root()));

        // Set back, the element is as read and the file byte-identical again.
        if (before.isEmpty())
            edited->removeAttribute(attribute);
        else
            edited->setAttribute(attribute, before);
        // Once every edited value is back to what was read, the node no longer counts as modified,
        // and the original bytes are written.
        QVERIFY(!edited->isModified());
        QCOMPARE(document->write(), original);
    }

    void newElementsGetTheirOwnLine()
    {
        auto document = readTemplate(reportFixture("unknown.fr3"));
        // Into an element written with an end tag: after the last child, one level deeper.
        TemplateNode *header = document->findByName(u"PageHeader1");
        auto memo = std::make_unique<TemplateNode>(QStringLiteral("TfrxMemoView"));
        memo->setAttribute(QStringLiteral("Name"), QStringLiteral("Memo2"));
        memo->setAttribute(QStringLiteral("Text"), QStringLiteral("نو"));
        // An index of -1 appends after the last child, while insertChild(0, …) below puts Line1
        // first.
        header->insertChild(-1, std::move(memo));
        // Into a self-closed element: it gets an end tag.
        TemplateNode *master = document->findByName(u"MasterData1");
        auto line = std::make_unique<TemplateNode>(QStringLiteral("TfrxLineView"));
        line->setAttribute(QStringLiteral("Name"), QStringLiteral("Line1"));
        master->insertChild(0, std::move(line));

        const QByteArray written = document->write();
        // An untouched sibling line keeps its indentation and text.
        QVERIFY(written.contains("  <TfrxSysMemoView Name=\"SysMemo1\""));
        // The new memo gets six spaces, one level deeper than the four-space PageHeader1 line, and
        // uses the file's CRLF ending before the parent's end tag.
        QVERIFY(written.contains("Text=\"[Date]\"/>\r\n      <TfrxMemoView Name=\"Memo2\" "
                                 "Text=\"\xd9\x86\xd9\x88\"/>\r\n    </TfrxPageHeader>\r\n"));
        // MasterData1 was self-closed; with a child it is written with an end tag at its own
        // indentation, inside the page.
        QVERIFY(written.contains("RowCount=\"0\">\r\n      <TfrxLineView Name=\"Line1\"/>\r\n    "
                                 "</TfrxMasterData>\r\n  </TfrxReportPage>"));
        auto reread = readTemplate(written);
        QCOMPARE(outline(reread->root()), outline(document->root()));
        // The [Designer] text after the root element must survive unchanged at the end of the
        // file.
        QVERIFY(written.endsWith("</TfrxReport>\r\n[Designer]\r\nLeft=10\r\nTop=20\r\n"));
    }

    void removedElementTakesItsLine()
    {
        const QByteArray original = reportFixture("sheet.fr3");
        auto document = readTemplate(original);
        TemplateNode *band = document->findByName(u"ReportTitle1");
        // takeChild hands back ownership of the removed node, which is kept so it can be inserted
        // again.
        auto removed = band->takeChild(band->indexOf(document->findByName(u"Line1")));
        QByteArray expected = original;
        // The expected bytes are the original minus the LineView line; indexOf('\n', start) + 1 -
        // start is the length up to and including its newline.
        const qsizetype start = expected.indexOf("      <TfrxLineView");
        expected.remove(start, expected.indexOf('\n', start) + 1 - start);
        QCOMPARE(document->write(), expected);
        // Put back at its index, the bytes are those read.
        band->insertChild(1, std::move(removed));
        QCOMPARE(document->write(), original);
    }

    void createdTemplate()
    {
        // A created document already has the root and a TfrxDataPage child, as the expected text
        // shows, so the new page lands after the data page.
        auto document = TemplateDocument::create();
        auto page = std::make_unique<TemplateNode>(QStringLiteral("TfrxReportPage"));
        page->setAttribute(QStringLiteral("Name"), QStringLiteral("Page1"));
        page->setAttribute(QStringLiteral("PaperWidth"), QStringLiteral("148"));
        page->setAttribute(QStringLiteral("PaperHeight"), QStringLiteral("210"));
        page->setAttribute(QStringLiteral("PaperSize"), QStringLiteral("11"));
        document->root()->insertChild(-1, std::move(page));
        const QByteArray expected =
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
            "<TfrxReport Version=\"6.0\" DotMatrixReport=\"False\" PreviewOptions.Zoom=\"1\" "
            "PrintOptions.Printer=\"Default\" PrintOptions.PrintOnSheet=\"0\" ScriptLanguage=\"PascalScript\" "
            "ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\">\r\n"
            "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>\r\n"
            "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\"/>\r\n"
            "</TfrxReport>\r\n";
        QCOMPARE(document->write(), expected);
        auto reread = readTemplate(expected);
        // The generated default script, begin and end. with blank lines between them, is not
        // reported as a script by hasScript.
        QCOMPARE(reread->headerForm(), HeaderForm::New);
        QVERIFY(!reread->hasScript());
        // paperSizeMm is taken from PaperWidth and PaperHeight, here 148 by 210.
        QCOMPARE(reread->reportPages().at(0).paperSizeMm(), QSizeF(148, 210));
        QCOMPARE(reread->write(), expected);
    }

    // Files of older engines keep texts other than the memo text in their code page.
    void oldFormKeepsItsCodePage()
    {
        auto document = readTemplate(reportFixture("oldform.fr3"));
        document->root()->setAttribute(QStringLiteral("IniFile"), QStringLiteral("D:\\کارگاه.ini"));
        MemoRef(document->findByName(u"Memo2")).setText(QStringLiteral("سلام"));
        const QByteArray written = document->write();
        // The root attribute is written as single-byte code-page bytes, while the memo text on the
        // next check is written as UTF-8.
        QVERIFY(written.contains("IniFile=\"D:\\" + QByteArray("\x98\xc7\xd1\x90\xc7\xe5") + ".ini\""));
        QVERIFY(written.contains("Text=\"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\"/>"));
        // The old-form declaration and its bare '\n' ending are kept.
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"));
        auto reread = readTemplate(written);
        QCOMPARE(reread->root()->attribute(u"IniFile"), QStringLiteral("D:\\کارگاه.ini"));
        QCOMPARE(MemoRef(reread->findByName(u"Memo2")).text(), QStringLiteral("سلام"));
        // Variables stored in the code page must still decode to the same text after the rewrite.
        QCOMPARE(reread->variables().at(1).value, QStringLiteral("'کارگاه'"));
    }

    // Saved in the new form, every text is UTF-8 and keeps its value; lines without legacy text stay.
    void oldFormConvertedToNewForm()
    {
        const QByteArray original = reportFixture("oldform.fr3");
        auto document = readTemplate(original);
        const QString before = outline(document->root());
        // Converting switches the header to the new form; the changed-line count below shows that
        // only lines holding legacy text or the header are rewritten.
        document->convertToNewForm();
        QCOMPARE(document->headerForm(), HeaderForm::New);
        const QByteArray written = document->write();
        QVERIFY(QUtf8StringView(written).isValidUtf8());
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<TfrxReport "));
        QVERIFY(written.contains("IniFile=\"C:\\\xda\xa9\xd8\xa7\xd8\xb1\xda\xaf\xd8\xa7\xd9\x87\\set.ini\""));
        const QList<QByteArray> changed = changedLines(written, original);
        // Four lines change and every other line is byte-identical to the original.
        QCOMPARE(changed.size(), 4); // the declaration, the root, the page font, the older memo text
        auto reread = readTemplate(written);
        QCOMPARE(reread->headerForm(), HeaderForm::New);
        QCOMPARE(outline(reread->root()), before);
        QCOMPARE(reread->variables().at(1).value, QStringLiteral("'کارگاه'"));
        // Writing the converted document again must give the same bytes, so conversion is done
        // once.
        QCOMPARE(reread->write(), written);
    }

    void valueEscapes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("legacy");
        QTest::addColumn<QByteArray>("expected");
        // An empty legacy code page means UTF-8 output.
        QTest::newRow("markup") << "<a href=\"x\">&</a>" << QByteArray()
                                << QByteArray("&#60;a href=&#34;x&#34;&#62;&#38;&#60;/a&#62;");
        QTest::newRow("controls") << "a\r\n\tb" << QByteArray() << QByteArray("a&#13;&#10;&#9;b");
        // Values are written in double quotes, so an apostrophe is left as it is.
        QTest::newRow("apostrophe stays") << "'x'" << QByteArray() << QByteArray("'x'");
        QTest::newRow("persian utf-8") << "رنگ" << QByteArray() << QByteArray("\xd8\xb1\xd9\x86\xda\xaf");
        QTest::newRow("persian legacy") << "رنگ" << QByteArray("windows-1256") << QByteArray("\xd1\xe4\x90");
        // The expected bytes are the value's UTF-8 form even though a legacy code page is named.
        QTest::newRow("not in the code page")
            << "€✓" << QByteArray("windows-1256") << QByteArray("\xe2\x82\xac\xe2\x9c\x93");
    }
    void valueEscapes()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, legacy);
        QFETCH(QByteArray, expected);
        const QByteArray encoded = TemplateWriter::encodeValue(value, legacy);
        QCOMPARE(encoded, expected);
        // Rows without a code page still decode with windows-1256 named, so UTF-8 output must read
        // back as the original value even when a code page is passed.
        QCOMPARE(TemplateReader::decodeValue(encoded, legacy.isEmpty() ? "windows-1256" : legacy), value);
    }

    void savedThroughTemporaryFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.fr3"));
        auto document = readTemplate(reportFixture("sheet.fr3"));
        QString error;
        // The written file must match the fixture exactly.
        QVERIFY(document->writeFile(path, &error));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), reportFixture("sheet.fr3"));
        // A path into a folder that does not exist must fail and fill the error text.
        QVERIFY(!document->writeFile(folder.filePath(QStringLiteral("missing/report.fr3")), &error));
        QVERIFY(!error.isEmpty());
    }

    // Damaged templates (cut, flipped, repeated, nested, huge numbers) give an error or a document that
    // survives a write and a second read unchanged; never a crash or a hang.
    void mutatedTemplates()
    {
        // A fixed seed makes every run apply the same mutations, so a failing round can be
        // reproduced by its number.
        QRandomGenerator random(20261214);
        int read = 0;
        for (int round = 0; round < 2000; ++round) {
            QByteArray bytes = reportFixture(Fixtures.at(round % Fixtures.size()));
            // Only rounds with round % 7 == 3 keep a compressed fixture gzipped, testing damaged
            // gzip streams; in other rounds edits hit the inflated text.
            if (round % 7 != 3)
                bytes = plain(bytes);
            const int edits = 1 + random.bounded(4);
            // The loop stops once the bytes are empty, because bounded(0) cannot pick a position.
            for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
                const qsizetype at = random.bounded(bytes.size());
                switch (random.bounded(6)) {
                case 0:
                    bytes.truncate(at);
                    break;
                case 1:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 2:
                    // Duplicates a slice of up to 199 bytes from anywhere in the file; mid clamps
                    // a slice that runs past the end.
                    bytes.insert(at, bytes.mid(random.bounded(bytes.size()), random.bounded(200)));
                    break;
                case 3:
                    // Up to 299 unclosed open tags test deep nesting.
                    bytes.insert(at, QByteArray("<TfrxChild>").repeated(random.bounded(300)));
                    break;
                case 4:
                    // A number too large for any numeric type checks overflow in attribute
                    // parsing.
                    bytes.insert(at, QByteArray("99999999999999999999999999e999"));
                    break;
                default:
                    // remove clamps a count that runs past the end.
                    bytes.remove(at, random.bounded(50));
                    break;
                }
            }
            TemplateError error;
            auto document = TemplateDocument::read(bytes, &error);
            if (!document) {
                // A rejected file must come with a message, not fail silently.
                QVERIFY(!error.message.isEmpty());
                continue;
            }
            ++read;
            // Touch what printing reads.
            for (const PageRef &page : document->reportPages()) {
                page.paperSizeMm();
                for (TemplateNode *band : page.bands()) {
                    for (TemplateNode *object : BandRef(band).objects()) {
                        MemoRef(object).font();
                        PictureRef(object).embeddedImage();
                    }
                }
            }
            document->variables();
            const QByteArray written = document->write();
            // Whatever was accepted must write into bytes that read again, with the same tree and
            // the same bytes on a second write.
            auto again = TemplateDocument::read(written, &error);
            QVERIFY2(again, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(error.describe())));
            QCOMPARE(outline(again->root()), outline(document->root()));
            QCOMPARE(again->write(), written);
        }
        qInfo("%d of 2000 damaged templates were still readable", read);
        // At least one mutated file must be readable, or the write checks above never ran.
        QVERIFY(read > 0);
    }
};

// QTEST_MAIN provides main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TemplateWriterTest)
#include "tst_templatewriter.moc"
