// PDF export of laid-out sheets: the text stays text (extracted again with pdftotext when it is
// installed, else the fonts and their Unicode maps are looked for in the file), the picture is embedded,
// the page has the template's size, and 10 mm on the template are 10 mm on paper.
#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "report/layout.h"
#include "report/pagepainter.h"
#include "report/templatedocument.h"
#include "tests/report/reportfixtures.h"
#include "tests/report/pdftext.h"

namespace
{

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing export fails
// the "%PDF-" check that follows.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The characters the PDF's fonts map their glyphs to (their ToUnicode maps), folded to base letters: a
// character drawn as text is among them. Qt compresses every stream with zlib and maps Arabic glyphs to
// their presentation forms.
QString mappedCharacters(const QByteArray &pdf)
{
    // Captures the digits between angle brackets, the form in which CMap source codes and UTF-16
    // targets are written.
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QString characters;
    // Walks each "stream" keyword in turn, and pos is moved past the matching "endstream" below
    // before the next search.
    for (qsizetype pos = pdf.indexOf("stream"); pos >= 0; pos = pdf.indexOf("stream", pos)) {
        // The data starts after the line break that ends the keyword line; a missing break makes
        // start 0, which the check below treats as the end of the file.
        const qsizetype start = pdf.indexOf('\n', pos) + 1;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (start <= 0 || end < 0)
            break;
        // Nine is the length of "endstream", so the next search starts after it and does not match
        // the "stream" inside that word.
        pos = end + 9;
        // Only the streams the dictionary before them leaves plain or marks as zlib data.
        const QByteArray dictionary = pdf.mid(pdf.lastIndexOf(" obj", start), start - pdf.lastIndexOf(" obj", start));
        QByteArray data = pdf.mid(start, end - start);
        if (dictionary.contains("/FlateDecode")) {
            // qUncompress expects a four-byte big-endian length before the zlib data, and PDF
            // streams carry none, so a guess is written there: eight times the compressed size
            // plus 1024, e.g. a 100-byte stream gets a prefix of 1824.
            const quint32 guess = quint32(data.size()) * 8 + 1024;
            data.prepend(QByteArray(1, char(guess >> 24)) + char(guess >> 16) + char(guess >> 8) + char(guess));
            data = qUncompress(data);
        } else if (dictionary.contains("/Filter")) {
            // Streams with any other filter are skipped, as their content cannot be read here.
            continue;
        }
        // Latin-1 keeps every byte as one character, so the CMap's hex digits and keywords survive
        // whatever else the stream holds.
        const QString text = QString::fromLatin1(data);
        bool inMap = false;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            // "beginbf" matches both beginbfchar and beginbfrange, and "endbf" both end keywords,
            // so one flag covers either kind of block.
            if (line.contains(QLatin1String("beginbf"))) {
                inMap = true;
                continue;
            }
            // The end line itself is skipped too, because the flag is cleared before the check
            // below.
            if (line.contains(QLatin1String("endbf")))
                inMap = false;
            if (!inMap)
                continue;
            QStringList tokens;
            for (const QRegularExpressionMatch &match : hex.globalMatch(line))
                tokens << match.captured(1);
            // bfchar: source, target; bfrange: first, last, then one target (counting up) or a list.
            const bool range = tokens.size() >= 3;
            // Two tokens are read as a bfchar pair; three or more as a bfrange, whose target list
            // starts at the third token.
            QStringList targets = tokens.mid(range ? 2 : 1);
            if (range && !line.contains(QLatin1Char('['))) {
                // A range without a bracketed list counts up from its first target: for <0003>
                // <0005> <0627> the count is 5 - 3 = 2, so two more targets after 0627 are added,
                // and no range adds more than 256.
                const int count = tokens[1].toInt(nullptr, 16) - tokens[0].toInt(nullptr, 16);
                for (int i = 1; i <= std::min(count, 256); ++i)
                    targets << QString::number(tokens[2].toInt(nullptr, 16) + i, 16);
            }
            for (const QString &target : targets) {
                // Each target is split into four-digit groups, one UTF-16 code unit each; a
                // trailing group shorter than four digits is dropped.
                for (qsizetype i = 0; i + 4 <= target.size(); i += 4)
                    characters += QChar(char16_t(target.mid(i, 4).toUShort(nullptr, 16)));
            }
        }
    }
    return normalisedPdfText(characters);
}

} // namespace

class ReportPdfTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function, so every test writes into a temporary folder that exists;
    // the folder is shared by all tests of the object.
    void init() { QVERIFY(m_folder.isValid()); }

    // Lays out the fixture sheet with two Persian values and a solid blue picture, exports it with
    // a document title, and checks the file first at byte level and then, when poppler's tools
    // exist, through extracted text.
    void textStaysText()
    {
        auto document = readTemplate(reportFixture("sheet.fr3"));
        ReportLayouter layouter(*document);
        layouter.values().setVariable(QStringLiteral("name"), QStringLiteral("علی رضایی\r\n"));
        layouter.values().setVariable(QStringLiteral("desc"), QStringLiteral("گلگیر عقب بتونه دارد\r\n"));
        QImage picture(120, 160, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        layouter.setPicture(QStringLiteral("chassisPicture"), picture);
        const QString path = m_folder.filePath(QStringLiteral("sheet.pdf"));
        QString error;
        // exportPdf reports failure through its return value and fills error, which is printed
        // when the check fails.
        QVERIFY2(exportPdf(layouter.layout(), path, &error, QStringLiteral("برگه")), qPrintable(error));

        const QByteArray pdf = readAll(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        // An embedded TrueType font program and a ToUnicode map are both needed for the drawn
        // glyphs to be read back as text.
        QVERIFY(pdf.contains("/FontFile2"));
        QVERIFY(pdf.contains("/ToUnicode"));
        // The diagram is the only picture: no text was drawn as an image.
        QCOMPARE(pdf.count("/Subtype /Image"), 1);

        // The last four words are the ones set as values above; the others must come from the
        // template sheet itself.
        const QStringList words = {"کارگاه", "آزمون", "نام", "مالک", "علی", "رضایی", "گلگیر", "عقب", "بتونه", "دارد"};
        const QString mapped = mappedCharacters(pdf);
        for (const QString &word : words) {
            // Each character is folded the same way as the map, so a presentation form in the PDF
            // matches the base letter in the word.
            for (QChar c : normalisedPdfText(word))
                QVERIFY2(mapped.contains(c), qPrintable(word + QStringLiteral(": not drawn as text: ") + c));
        }
        // ژ is in none of the listed words or the values set, so its absence shows the maps hold
        // the glyphs in use rather than a whole alphabet, which keeps the containment checks above
        // meaningful.
        QVERIFY(!mapped.contains(QChar(u'ژ')));

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the words were not extracted in order");
        // With "-" as the output file pdftotext writes to standard output; the text is folded the
        // same way before each word is searched.
        const QString text = normalisedPdfText(runForOutput(pdftotext, {path, QStringLiteral("-")}));
        for (const QString &word : words)
            QVERIFY2(text.contains(normalisedPdfText(word)), qPrintable(word + QStringLiteral(" not in: ") + text));
        const QString info = runForOutput(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {path});
        // 595 x 842 points is the size pdfinfo reports for an A4 page.
        QVERIFY2(info.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(info));
    }

    // Objects marked not printable are drawn on screen but left out on paper and in PDF files.
    void notPrintableLeftOut()
    {
        // Two memos on a 100 x 50 mm page: Guide, not printable, with a fill of 65535, which with
        // red in the low byte is yellow (red ff, green ff, blue 0), and Shown below it; the band's
        // width of 377 px is about 100 mm.
        auto document = readTemplate(
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport>\r\n<TfrxReportPage "
            "Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"50\" PaperSize=\"256\"><TfrxReportTitle Name=\"T\" "
            "Height=\"100\" Width=\"377\"><TfrxMemoView Name=\"Guide\" Left=\"0\" Top=\"0\" Width=\"200\" "
            "Height=\"40\" Printable=\"False\" Fill.BackColor=\"65535\" Text=\"GUIDEWORD\"/><TfrxMemoView "
            "Name=\"Shown\" Left=\"0\" Top=\"50\" Width=\"200\" Height=\"20\" Text=\"SHOWNWORD\"/>"
            "</TfrxReportTitle></TfrxReportPage>\r\n</TfrxReport>\r\n");
        const LaidOutReport report = ReportLayouter(*document).layout();
        QImage screen(400, 200, QImage::Format_RGB32);
        // The same page is painted twice into one image, refilled white each time; only the screen
        // purpose may leave Guide's yellow fill at pixel (190, 5).
        for (const PaintPurpose purpose : {PaintPurpose::Screen, PaintPurpose::Paper}) {
            screen.fill(Qt::white);
            QPainter painter(&screen);
            paintPage(painter, report.pages.at(0), purpose);
            painter.end();
            QCOMPARE(screen.pixelColor(190, 5),
                     purpose == PaintPurpose::Screen ? QColor(Qt::yellow) : QColor(Qt::white));
        }
        const QString path = m_folder.filePath(QStringLiteral("printable.pdf"));
        QString error;
        // The PDF export must follow the paper rule: Shown's text is extracted and Guide's is not.
        QVERIFY2(exportPdf(report, path, &error), qPrintable(error));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = runForOutput(pdftotext, {path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("SHOWNWORD")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("GUIDEWORD")), qPrintable(text));
    }

    // One sheet per page of the report, each with its own paper size.
    void pagesAndSizes()
    {
        // A portrait A5 page followed by a landscape A4 page, each with a short title band, so the
        // layout makes one sheet of each.
        auto document =
            readTemplate("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport>"
                         "<TfrxReportPage Name=\"A5\" PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\">"
                         "<TfrxReportTitle Name=\"T1\" Height=\"20\" Width=\"100\"/></TfrxReportPage>"
                         "<TfrxReportPage Name=\"Wide\" Orientation=\"poLandscape\" PaperWidth=\"297\" "
                         "PaperHeight=\"210\" PaperSize=\"9\"><TfrxReportTitle Name=\"T2\" Height=\"20\" "
                         "Width=\"100\"/></TfrxReportPage></TfrxReport>");
        const QString path = m_folder.filePath(QStringLiteral("pages.pdf"));
        QString error;
        ReportLayouter layouter(*document);
        QList<int> begun;
        // The layouter's progress callback receives the number of sheets begun so far; exportPdf's
        // receives (done, total) once per sheet painted.
        layouter.setProgress([&](int sheets) { begun << sheets; });
        QList<QPair<int, int>> painted;
        QVERIFY(exportPdf(layouter.layout(), path, &error, QString(),
                          [&](int done, int total) { painted << qMakePair(done, total); }));
        QCOMPARE(begun, QList<int>({1, 2}));
        QCOMPARE(painted, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
        const QByteArray pdf = readAll(path);
        // A page object is matched only with a break or a space after "/Type /Page", which keeps
        // the "/Type /Pages" tree node out of the count.
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        const QString info = runForOutput(
            pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), path});
        // 148 x 210 mm comes to 420 x 595 points, and the landscape A4 page to 842 x 595.
        QVERIFY2(info.contains(QStringLiteral("Page    1 size:  420 x 595 pts (A5)")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Page    2 size:  842 x 595 pts (A4)")), qPrintable(info));
    }

    // A 100 x 20 mm box with a 1 px frame at (40, 10) mm, rasterised at 254 dpi (10 pixels per mm).
    void tenMillimetresAreTenMillimetres()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        // The box is given in pixels at 37.7953 per 10 mm: Left 113.3859 is 30 mm, Top 18.89765 is
        // 5 mm, Width 377.953 is 100 mm and Height 75.5906 is 20 mm, inside margins of 10 and 5
        // mm.
        auto document =
            readTemplate("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport>"
                         "<TfrxReportPage Name=\"P\" PaperWidth=\"150\" PaperHeight=\"50\" PaperSize=\"256\" "
                         "LeftMargin=\"10\" TopMargin=\"5\"><TfrxReportTitle Name=\"T\" Height=\"100\" "
                         "Width=\"500\"><TfrxMemoView Name=\"Box\" Left=\"113.3859\" Top=\"18.89765\" "
                         "Width=\"377.953\" Height=\"75.5906\" Frame.Typ=\"15\"/></TfrxReportTitle>"
                         "</TfrxReportPage></TfrxReport>");
        const QString path = m_folder.filePath(QStringLiteral("box.pdf"));
        QString error;
        QVERIFY(exportPdf(ReportLayouter(*document).layout(), path, &error));
        const QString prefix = m_folder.filePath(QStringLiteral("box"));
        // 254 dpi is 10 pixels per millimetre (254 / 25.4); -singlefile writes one image named
        // prefix plus ".pgm", which is read below.
        runForOutput(pdftoppm, {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                                QStringLiteral("-singlefile"), path, prefix});
        QImage raster(prefix + QStringLiteral(".pgm"));
        QVERIFY(!raster.isNull());
        // The page size is stored in whole points: 150 x 50 mm within a pixel.
        QVERIFY(qAbs(raster.width() - 1500) <= 1 && qAbs(raster.height() - 500) <= 1);
        // The bounding box of every pixel darker than mid-grey; uniting a null QRect with a 1 x 1
        // rectangle gives that rectangle, so the first dark pixel starts the box.
        QRect dark;
        for (int y = 0; y < raster.height(); ++y) {
            for (int x = 0; x < raster.width(); ++x) {
                if (qGray(raster.pixel(x, y)) < 128)
                    dark |= QRect(x, y, 1, 1);
            }
        }
        // Box edges at 10 + 30 mm across and 5 + 5 mm down; the frame line is 1/96 inch, 2.6 pixels.
        QVERIFY2(qAbs(dark.left() - 400) <= 2 && qAbs(dark.top() - 100) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(dark.left()).arg(dark.top())));
        // Size gets a looser tolerance than the corner, since the frame line's thickness can widen
        // the box at both ends.
        QVERIFY2(qAbs(dark.width() - 1000) <= 4 && qAbs(dark.height() - 200) <= 4,
                 qPrintable(QStringLiteral("%1x%2").arg(dark.width()).arg(dark.height())));
        int thickness = 0;
        // Counts dark pixels down the box's middle column through its first ten rows, which cross
        // the top edge of the frame.
        for (int y = dark.top(); y < dark.top() + 10; ++y)
            thickness += qGray(raster.pixel(dark.center().x(), y)) < 128 ? 1 : 0;
        QVERIFY2(thickness >= 2, qPrintable(QString::number(thickness)));
    }

    // A file inside a subfolder that the temporary folder lacks cannot be created; the export must
    // fail and fill error.
    void unwritablePath()
    {
        auto document = readTemplate(reportFixture("sheet.fr3"));
        QString error;
        QVERIFY(
            !exportPdf(ReportLayouter(*document).layout(), m_folder.filePath(QStringLiteral("no/such.pdf")), &error));
        QVERIFY(!error.isEmpty());
    }

private:
    // Created with the test object and removed with it; each test writes its files here under
    // distinct names.
    QTemporaryDir m_folder;
};

QTEST_MAIN(ReportPdfTest)
#include "tst_reportpdf.moc"
