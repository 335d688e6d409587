// Printing of records: the variables of the three kinds exactly as the templates receive them, the admin
// settings and printer switches, the template beside the program (missing, damaged, with a script, A5 and
// custom paper), and the three default templates laid out with fixed values (golden page dumps) and
// written as PDF whose text holds the record's values.
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/storeddate.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/CarFilePrint.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/RecordPrinting.h"
#include "records_app/core/ReportFields.h"
#include "report/pagedump.h"
#include "report/reportviews.h"
#include "report/templatedocument.h"
#include "report/pagepainter.h"
#include "tests/report/pdftext.h"
#include "tests/support/printrecordvalues.h"
#include "tests/support/recordsdatabase.h"

namespace
{

// Free-text variables end in this carriage return and line feed, so most expected values below are
// built by appending it.
const QString CRLF = QStringLiteral("\r\n");

QString defaultTemplate(const QString &file)
{
    // Reads the shipped templates straight from the source tree, not from a copy beside the
    // program.
    return QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/") + file;
}

QString goldenPath(const QString &name)
{
    // Golden dumps live in a folder given at build time; compareWithGolden writes there when asked
    // to refresh them.
    return QStringLiteral(PRINTING_GOLDEN_DIR "/") + name;
}

// Fixed values of one record, as a saving window composes them.
void fillFields(RecordPrintFields &fields)
{
    fields.id = QStringLiteral("1024");
    fields.date = QStringLiteral("1403 - 5 - 11");
    // hour is the unpadded form the print uses and paddedHour the two-digit form in the date's
    // digits; hourText shows how each comes from a time.
    fields.hour = QStringLiteral("8:7");
    fields.paddedHour = QStringLiteral("۰۸:۰۷");
    fields.name = QStringLiteral("علی رضایی");
    fields.phoneNumber = QStringLiteral("09121234567");
    fields.colourInfo = QStringLiteral("سفید - پژو ۲۰۶");
    fields.chassis = QStringLiteral("NAAA31FE9KJ123456");
    fields.plaque = QStringLiteral("۱۲ ب ۳۴۵ ایران ۶۷");
    // Two lines joined by CR LF, to check that the break reaches the memo as separate lines.
    fields.description = QStringLiteral("خط اول توضیح\r\nخط دوم توضیح");
}

// Legend rows of visits one day apart, each with the next pen colour.
QList<PenLegendRow> legendRows(int count)
{
    // Row i takes pen colour i modulo PenColourCount and day i + 1 written in Persian digits: row
    // 0 gets colour 0 and day 1, and the colour index wraps once it reaches PenColourCount.
    QList<PenLegendRow> rows;
    for (int i = 0; i < count; ++i)
        rows << PenLegendRow{i % PenColourCount,
                             QStringLiteral("۱۴۰۳ - ۵ - %1").arg(ToPersianDigits(QString::number(i + 1)))};
    return rows;
}

ColourVisitPrint colourVisit()
{
    ColourVisitPrint visit;
    fillFields(visit);
    // A 32-bit RGB copy of the blank diagram, with a red stroke drawn on it so the printed picture
    // differs from the empty one.
    visit.image = EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&visit.image);
    painter.setPen(QPen(Qt::red, 4));
    painter.drawLine(40, 60, 120, 60);
    // The painter is ended before visit is returned, so the image handed back holds the finished
    // stroke.
    painter.end();
    visit.colourInspection = QStringLiteral("گلگیر جلو راست رنگ شده است.\r\nدرب عقب چپ بتونه دارد.");
    return visit;
}

StatusRecordPrint technicalRecord()
{
    StatusRecordPrint record;
    fillFields(record);
    // Nine codes, one per technical part, mixing 0, 1 and -1; defaultSheetsShowTheValues expects
    // each part's memo to show the word for its code.
    record.statusCodes = {0, 1, -1, 0, 1, -1, 0, 0, 1};
    record.carFunction = QStringLiteral("خودرو در آزمون جاده سالم کار کرد.");
    return record;
}

// A car's file of five records of the three kinds, newest first, one summary long enough to wrap.
QList<CarRecord> carRecords()
{
    const qint64 day = 1722470400; // 2024-08-01
    const auto record = [](const RecordKind &kind, qint64 id, qint64 date, const QString &summary) {
        CarRecord car;
        car.kind = &kind;
        car.id = id;
        car.date = date;
        car.name = QStringLiteral("علی رضایی");
        car.phoneNumber = QStringLiteral("09121234567");
        car.carInfo = QStringLiteral("سفید - پژو ۲۰۶");
        car.plaque = QStringLiteral("۱۲ ب ۳۴۵ ایران ۶۷");
        car.chassis = QStringLiteral("NAAA31FE9KJ123456");
        car.summary = summary;
        // Only kinds with a picture get a colour number, the id modulo 3: 1024 gives 1 and 998
        // gives 2; the others get -1.
        car.colourNumber = kind.hasPicture ? int(id % 3) : -1;
        return car;
    };
    // Newest first: injector 31 on day 5, technical 207 on day 2 plus an hour, colour 1024 on day
    // 2, colour 998 on day 0, and technical 150 forty days before with an empty summary.
    return {record(InjectorKind(), 31, day + 5 * 86400, QStringLiteral("انجام شد: شستشوی انژکتور، تعویض وایرها")),
            record(TechnicalKind(), 207, day + 2 * 86400 + 3600,
                   QStringLiteral("نا سالم: وضعیت موتور، وضعیت باتری، وضعیت دینام، وضعیت گیربکس و صفحه کلاچ، "
                                  "وضعیت لاستیک و چرخها، وضعیت دیفرانسیل، کامپیوتر خودرو")),
            record(ColourKind(), 1024, day + 2 * 86400, QStringLiteral("گلگیر جلو راست رنگ شده است.")),
            record(ColourKind(), 998, day, QStringLiteral("بدون تغییر رنگ")),
            record(TechnicalKind(), 150, day - 40 * 86400, QString())};
}

ReportVariables carFileVariables(const QString &title)
{
    // The chassis is passed with a space on each side; the print date is given as fixed text.
    return CarFilePrintVariables(carRecords(), QStringLiteral(" NAAA31FE9KJ123456 "), title,
                                 QStringLiteral("۱۴۰۳ - ۰۵ - ۲۰"));
}

// Jobs 1, 3, 6 and 9 done (-1), the others not (0).
StatusRecordPrint injectorRecord()
{
    StatusRecordPrint record;
    fillFields(record);
    record.statusCodes = {-1, 0, -1, 0, 0, -1, 0, 0, -1, 0};
    record.carFunction = QStringLiteral("دور موتور پس از سرویس پایدار است.");
    return record;
}

// The texts a laid-out object shows, its lines joined with "|".
QString shownText(const LaidOutReport &report, const QString &object)
{
    // Pages are searched in order and the first text item with that name wins.
    for (const LaidOutPage &page : report.pages) {
        for (const DrawItem &item : page.items) {
            if (item.kind == DrawItem::Text && item.name == object) {
                QStringList lines;
                for (const DrawTextLine &line : item.lines)
                    lines << line.text;
                // Lines are joined with "|" so an empty line shows as "||", as
                // multiLineDescription expects.
                return lines.join(u'|');
            }
        }
    }
    // A missing object yields a marker instead of an empty text, so it never matches an expected
    // empty memo.
    return QStringLiteral("<no %1>").arg(object);
}

// The pointer points into report's pages and holds only while that report lives unchanged.
const DrawItem *pictureOf(const LaidOutReport &report, const QString &object)
{
    for (const LaidOutPage &page : report.pages) {
        for (const DrawItem &item : page.items) {
            if (item.kind == DrawItem::Picture && item.name == object)
                return &item;
        }
    }
    return nullptr;
}

// A template of one A5 or custom page with a memo showing the description and a picture object.
QByteArray smallTemplate(const QByteArray &paper, const QByteArray &extraRootAttributes = QByteArray())
{
    // Root and page take the extra and paper attributes as given, and lines end in CR LF like the
    // engine's files; the title band holds only memDesc, showing [desc], and no picture object,
    // which chassisPicture relies on.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"6.0\"" +
           extraRootAttributes + ">\r\n<TfrxReportPage Name=\"Page1\" " + paper +
           " LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n"
           "<TfrxReportTitle Name=\"Title\" Height=\"300\" Width=\"400\">\r\n"
           "<TfrxMemoView Name=\"memDesc\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"100\" Text=\"[desc]\"/>\r\n"
           "</TfrxReportTitle>\r\n</TfrxReportPage>\r\n</TfrxReport>\r\n";
}

} // namespace

class TestRecordPrinting : public QObject
{
    Q_OBJECT

private:
    // Prepared once per run in initTestCase and released in cleanupTestCase.
    std::unique_ptr<RecordsDatabase> m_database;

    QString writeTemplate(const QString &file, const QByteArray &bytes)
    {
        // Writes beside the program, where PrepareRecordReport looks for a template by its file
        // name.
        QFile out(AppDir() + file);
        // An empty result tells the caller the file could not be opened; every caller checks it.
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        out.write(bytes);
        // The QFile closes as it leaves scope, before the caller prepares a report from it.
        return out.fileName();
    }

    // A default template filled with the example values of its kind (the car's file: carRecords()).
    static PreparedReport prepareDefaultSheet(const QString &file, const QString &title)
    {
        ReportVariables variables;
        QImage picture;
        QList<ReportDataset> datasets;
        // The car's file gets its variables, a picture and the history dataset; the colour sheet
        // gets its variables and the diagram; the two status sheets get no picture.
        if (file == CarFileTemplateFile) {
            variables = carFileVariables(title);
            picture = colourVisit().image;
            datasets << CarHistoryDataset(carRecords());
        } else if (file == ColourTemplateFile) {
            variables = ColourPrintVariables(colourVisit(), title);
            picture = colourVisit().image;
        } else if (file == TechnicalTemplateFile) {
            variables = StatusPrintVariables(TechnicalKind(), technicalRecord(), title);
        } else {
            variables = StatusPrintVariables(InjectorKind(), injectorRecord(), title);
        }
        // Reads from the source tree, so the result does not depend on what init left beside the
        // program.
        return PrepareReportFromPath(defaultTemplate(file), variables, picture, datasets);
    }

    void compareWithGolden(const QString &dump, const QString &name)
    {
        const QString path = goldenPath(name);
        // With REPORT_UPDATE_GOLDEN set the dump is written first, so the comparison below passes
        // against the new file, which must be reviewed before it is kept.
        if (qEnvironmentVariableIsSet("REPORT_UPDATE_GOLDEN")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(dump.toUtf8());
        }
        QFile golden(path);
        QVERIFY2(golden.open(QIODevice::ReadOnly),
                 qPrintable(path + QStringLiteral(": no golden file; run with REPORT_UPDATE_GOLDEN=1 and review it")));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
        const QStringList actual = dump.split(u'\n');
        // Comparing line by line reports the first differing line; the sizes are compared
        // afterwards so extra or missing lines at the end still fail.
        for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
            QCOMPARE(actual[i], expected[i]);
        QCOMPARE(actual.size(), expected.size());
    }

private slots:
    void initTestCase()
    {
        // Gives the test server as server for the database below.
        REQUIRE_TEST_SERVER(server);
        m_database = std::make_unique<RecordsDatabase>(server, QStringLiteral("tst_recordprinting"));
        // The database's own problem text explains a failed setup.
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }

    void cleanupTestCase() { m_database.reset(); }

    void init()
    {
        // Each test starts with no options file and no template beside the program, so absent keys
        // and missing templates are only what the test itself made.
        QFile::remove(AppDir() + QStringLiteral("app.ini"));
        for (const QString &file :
             {ColourTemplateFile, TechnicalTemplateFile, InjectorTemplateFile, CarFileTemplateFile})
            QFile::remove(AppDir() + file);
    }

    // Free texts are literal (followed by CR LF, line breaks kept), fixed words quoted expressions.
    void colourVariables()
    {
        ColourVisitPrint visit = colourVisit();
        // The name keeps its apostrophe and surrounding spaces, since free texts pass through
        // literally.
        visit.name = QStringLiteral("  O'Brien ");
        const ReportVariables variables = ColourPrintVariables(visit, QStringLiteral("کارگاه نمونه"));
        // Fifteen variables in this order; chassisInspection, left unset by colourVisit, is CR LF
        // alone; adatetime joins date and hour with " - ", and adatetimePadded does the same with
        // the padded hour.
        const ReportVariables expected = {
            {"ID", "1024" + CRLF},
            {"appTitle", QStringLiteral("کارگاه نمونه") + CRLF},
            {"adatetime", "1403 - 5 - 11 - 8:7" + CRLF},
            {"adate", "1403 - 5 - 11" + CRLF},
            {"hour", "8:7" + CRLF},
            {"name", "  O'Brien " + CRLF},
            {"phonenumber", "09121234567" + CRLF},
            {"color", QStringLiteral("سفید - پژو ۲۰۶") + CRLF},
            {"chassis", "NAAA31FE9KJ123456" + CRLF},
            {"plaque", QStringLiteral("۱۲ ب ۳۴۵ ایران ۶۷") + CRLF},
            {"desc", QStringLiteral("خط اول توضیح\r\nخط دوم توضیح") + CRLF},
            {"colorInspection", visit.colourInspection + CRLF},
            {"chassisInspection", CRLF},
            {"hourPadded", QStringLiteral("۰۸:۰۷") + CRLF},
            {"adatetimePadded", QStringLiteral("1403 - 5 - 11 - ۰۸:۰۷") + CRLF},
        };
        QCOMPARE(variables, expected);
    }

    void technicalVariables()
    {
        StatusRecordPrint record = technicalRecord();
        // Codes -1, 0, 1 and 2 for the first four parts and -1 for the rest: -1 gives the empty
        // expression, 1 one word, and 0 and 2 the same other word.
        record.statusCodes = {-1, 0, 1, 2, -1, -1, -1, -1, -1};
        const ReportVariables variables = StatusPrintVariables(TechnicalKind(), record, QString());
        // 11 shared fields, 9 statuses, func, then the two padded fields; index 21 = 11 + 9 + 1 is
        // the first padded one.
        QCOMPARE(variables.size(), 11 + 9 + 1 + 2);
        QCOMPARE(variables[1], (ReportVariable{"appTitle", CRLF}));
        QCOMPARE(variables[21], (ReportVariable{"hourPadded", QStringLiteral("۰۸:۰۷") + CRLF}));
        // mid(11, 10) takes the nine statuses and func.
        const ReportVariables own = variables.mid(11, 10);
        const ReportVariables expected = {
            {"motortuning", "''"},
            {"motor", QStringLiteral("'سالم'")},
            {"front", QStringLiteral("'نا سالم'")},
            {"clutch", QStringLiteral("'سالم'")},
            {"wheel", "''"},
            {"differential", "''"},
            {"ecu", "''"},
            {"battery", "''"},
            {"dynamo", "''"},
            {"func", record.carFunction + CRLF},
        };
        QCOMPARE(own, expected);
    }

    void injectorVariables()
    {
        StatusRecordPrint record = injectorRecord();
        // Only the first and the last job are done.
        record.statusCodes = {-1, 0, 0, 0, 0, 0, 0, 0, 0, -1};
        const ReportVariables all = StatusPrintVariables(InjectorKind(), record, QString());
        // 11 shared fields, 10 jobs, func and two padded fields: 24.
        QCOMPARE(all.size(), 11 + 10 + 1 + 2);
        QCOMPARE(all.back(), (ReportVariable{"adatetimePadded", QStringLiteral("1403 - 5 - 11 - ۰۸:۰۷") + CRLF}));
        // From index 11 to the end: ten jobs and func.
        const ReportVariables own = all.mid(11, 11);
        const QStringList names = {"wash",      "valve",     "candle", "timingbelt", "candleservice",
                                   "gasfilter", "stopmotor", "wire",   "rpm",        "lights"};
        QCOMPARE(own.size(), 11);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(own[i].name, names[i]);
            // A done job (-1) gives the quoted word, any other code the empty expression.
            QCOMPARE(own[i].value, (i == 0 || i == 9) ? QStringLiteral("'بله'") : QStringLiteral("''"));
        }
        QCOMPARE(own[10], (ReportVariable{"func", record.carFunction + CRLF}));
    }

    // Line breaks of a text box (LF) reach the template as the engine's memos hold them (CR LF).
    void freeTextLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        // Every value ends in one CR LF, even an empty one.
        QTest::newRow("empty") << QString() << CRLF;
        // A bare LF becomes CR LF, and one more CR LF is appended.
        QTest::newRow("LF") << "a\nb"
                            << "a\r\nb\r\n";
        // An existing CR LF is kept as it is, not doubled.
        QTest::newRow("CR LF") << "a\r\nb"
                               << "a\r\nb\r\n";
        // Each LF, including the final one, becomes CR LF, followed by the appended CR LF: four in
        // all.
        QTest::newRow("blank line") << "a\n\nb\n"
                                    << "a\r\n\r\nb\r\n\r\n";
    }

    void freeTextLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(FreeTextValue(text), value);
    }

    // The hour as the design fixes it, and padded in the digits of the date (ShamsiDateString's).
    void hourText_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("padded");
        // Seconds are dropped and neither part is padded in the plain text, so 8:07:59 prints 8:7;
        // the padded text has two digits each, in Persian digits.
        QTest::newRow("08:07") << QTime(8, 7, 59) << "8:7"
                               << "۰۸:۰۷";
        QTest::newRow("09:05") << QTime(9, 5) << "9:5"
                               << "۰۹:۰۵";
        QTest::newRow("14:30") << QTime(14, 30) << "14:30"
                               << "۱۴:۳۰";
        QTest::newRow("15:02") << QTime(15, 2) << "15:2"
                               << "۱۵:۰۲";
        // Midnight: 0:0 plain, and each part padded to two zeros.
        QTest::newRow("00:00") << QTime(0, 0) << "0:0"
                               << "۰۰:۰۰";
    }

    void hourText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QFETCH(QString, padded);
        QCOMPARE(PrintHourText(time), text);
        QCOMPARE(PaddedHourText(time), padded);
        // The padded hour uses the digits the printed date uses.
        const QString date = StoredToShamsiText(0, DayToStored(QDate(2024, 8, 1)));
        QVERIFY2(date.contains(QChar(u'۱')) && !date.contains(QLatin1Char('1')), qPrintable(date));
        RecordPrintFields fields;
        // SetPrintHour fills both hour fields of the record from one time.
        SetPrintHour(fields, time);
        QCOMPARE(fields.hour, text);
        QCOMPARE(fields.paddedHour, padded);
    }

    // A record handed over with fewer codes than the kind has parts prints no answer for the rest.
    void missingCodesPrintNothing()
    {
        StatusRecordPrint record = technicalRecord();
        // One code for nine technical parts: index 11, the first part, gets the word for code 1,
        // and index 19, the last part, gets the empty expression.
        record.statusCodes = {1};
        const ReportVariables technical = StatusPrintVariables(TechnicalKind(), record, QString());
        QCOMPARE(technical[11].value, QStringLiteral("'نا سالم'"));
        QCOMPARE(technical[19].value, QStringLiteral("''"));
        record.statusCodes.clear();
        const ReportVariables injector = StatusPrintVariables(InjectorKind(), record, QString());
        // With no codes the injector still gets all 24 variables, with each job empty.
        QCOMPARE(injector.size(), 24);
        QCOMPARE(injector[11].value, QStringLiteral("''"));
    }

    // The PDF a sheet is saved in: "<kind> <number> <date>.pdf", no character a file name cannot hold.
    void pdfFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("name");
        // The spaced dashes of the date become plain dashes, and the title is kept with its spaces
        // and digits.
        QTest::newRow("colour") << "تشخیص رنگ 12"
                                << "۱۴۰۳ - ۵ - ۱۱"
                                << "تشخیص رنگ 12 ۱۴۰۳-۵-۱۱.pdf";
        QTest::newRow("technical") << "معاینه فنی 7"
                                   << "۱۴۰۵ - ۱۲ - ۲۹"
                                   << "معاینه فنی 7 ۱۴۰۵-۱۲-۲۹.pdf";
        // Without a date only the title is used; without either, a fixed name is used.
        QTest::newRow("no date") << "انژکتور 3" << QString() << "انژکتور 3.pdf";
        QTest::newRow("no title") << QString() << QString() << "برگه.pdf";
        // Slashes, backslashes and colons in title and date each become a dash.
        QTest::newRow("slashes and colons") << "a/b\\c:d"
                                            << "1403/5/11"
                                            << "a-b-c-d 1403-5-11.pdf";
    }
    void pdfFileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, date);
        QFETCH(QString, name);
        QCOMPARE(PdfFileName(title, date), name);
    }

    // The PDF dialog opens in the documents folder until a sheet is saved elsewhere, then there.
    void pdfFolderIsTheLastOne()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The fallback is the user's documents folder, or the home folder when the system reports
        // none.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // An empty path forgets any folder remembered before.
        RememberPdfFolder(QString());
        QCOMPARE(PdfFolder(), documents.isEmpty() ? QDir::homePath() : documents);
        // The folder of the saved file is remembered, not the file.
        RememberPdfFolder(folder.filePath(QStringLiteral("برگه.pdf")));
        QCOMPARE(PdfFolder(), folder.path());
        // A folder that went away is not offered.
        const QString gone = folder.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkdir(gone));
        RememberPdfFolder(gone + QStringLiteral("/x.pdf"));
        QVERIFY(QDir(gone).removeRecursively());
        QCOMPARE(PdfFolder(), documents.isEmpty() ? QDir::homePath() : documents);
    }

    // The texts around a straight print: the differences listed after the fixed sentence; an unsent
    // sheet says the record is saved and offers the preview.
    void printMessages()
    {
        LaidOutReport report;
        // An empty laid-out report has nothing to list.
        QVERIFY(SheetDifferences(report).isEmpty());
        report.warnings << QStringLiteral("شیء «Code1» چاپ نمی‌شود.");
        // A warning plus a script that was not run make two differences, each named in the message
        // text.
        report.scriptNotRun = true;
        const QStringList differences = SheetDifferences(report);
        QCOMPARE(differences.size(), 2);
        const QString text = PrintedWithDifferencesText(differences);
        QVERIFY(text.startsWith(QStringLiteral("برگه چاپ شد، با این تفاوت‌ها: ")));
        QVERIFY(text.contains(QStringLiteral("Code1")) && text.contains(QStringLiteral("اسکریپت")));
        // The reason passed in opens the message; the text must also say the record is saved and
        // mention the preview.
        const QString unsent = NotPrintedText(QStringLiteral("چاپگری برای چاپ برگه پیدا نشد."));
        QVERIFY(unsent.startsWith(QStringLiteral("چاپگری برای چاپ برگه پیدا نشد.")));
        QVERIFY(unsent.contains(QStringLiteral("ذخیره شده")) && unsent.contains(QStringLiteral("پیش‌نمایش")));
    }

    void templateFiles()
    {
        // Technical and injector records print from different template files.
        QCOMPARE(StatusTemplateFile(TechnicalKind()), QStringLiteral("report1.fr3"));
        QCOMPARE(StatusTemplateFile(InjectorKind()), QStringLiteral("report2.fr3"));
    }

    // The designer offers exactly the variables a print of the kind sets, in the same order, and opens
    // the template file the print reads.
    void designerFieldsAreThePrintVariables()
    {
        // Names of print variables, in their order.
        const auto names = [](const ReportVariables &variables) {
            QStringList list;
            for (const ReportVariable &variable : variables)
                list << variable.name;
            return list;
        };
        const auto fieldNames = [](ReportKind kind) {
            QStringList list;
            // Each field's name, plus a marker entry when its caption is empty, so a captionless
            // field breaks the comparison and names itself.
            for (const ReportField &field : ReportFieldsOf(kind)) {
                list << field.name;
                if (field.caption.isEmpty())
                    list << QStringLiteral("(no caption for %1)").arg(field.name);
            }
            return list;
        };
        QCOMPARE(fieldNames(ReportKind::Colour), names(ColourPrintVariables(colourVisit(), QString())));
        QCOMPARE(fieldNames(ReportKind::Technical),
                 names(StatusPrintVariables(TechnicalKind(), technicalRecord(), QString())));
        QCOMPARE(fieldNames(ReportKind::Injector),
                 names(StatusPrintVariables(InjectorKind(), injectorRecord(), QString())));
        // The car's file: its variables, then its history's fields as the template names them.
        QStringList carFile = names(carFileVariables(QString()));
        // History fields follow the car's variables, each written as dataset name, dot, field
        // name.
        for (const QString &field : HistoryFields())
            carFile << HistoryDataset + u'.' + field;
        QCOMPARE(fieldNames(ReportKind::CarFile), carFile);
        QCOMPARE(ReportTemplateFileName(ReportKind::CarFile), CarFileTemplateFile);
        // The car's legend: its colour visits, oldest first; its history: every record in the order given.
        QCOMPARE(CarPenLegend(carRecords()),
                 (QList<PenLegendRow>{{998 % 3, StoredToShamsiText(0, 1722470400)},
                                      {1024 % 3, StoredToShamsiText(0, 1722470400 + 2 * 86400)}}));
        // Row 1 of the history is record 207: its kind's name, its id as text, its date with hour,
        // and its summary, in the order carRecords gives.
        const ReportDataset history = CarHistoryDataset(carRecords());
        QCOMPARE(history.rows.size(), carRecords().size());
        QCOMPARE(history.rows.value(1),
                 (QStringList{QStringLiteral("معاینه فنی"), QStringLiteral("207"),
                              StoredToShamsiText(1, 1722470400 + 2 * 86400 + 3600), carRecords().value(1).summary}));
        // Each kind opens in the designer the same file its print reads.
        QCOMPARE(ReportTemplateFileName(ReportKind::Colour), ColourTemplateFile);
        QCOMPARE(ReportTemplateFileName(ReportKind::Technical), StatusTemplateFile(TechnicalKind()));
        QCOMPARE(ReportTemplateFileName(ReportKind::Injector), StatusTemplateFile(InjectorKind()));
    }

    void fixedWordQuoting_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expression");
        // An absent word gives the empty quoted expression.
        QTest::newRow("none") << QString() << "''";
        QTest::newRow("word") << QStringLiteral("سالم") << QStringLiteral("'سالم'");
        // An apostrophe is doubled inside the single quotes.
        QTest::newRow("quote") << "it's"
                               << "'it''s'";
    }

    void fixedWordQuoting()
    {
        QFETCH(QString, word);
        QFETCH(QString, expression);
        QCOMPARE(FixedWordValue(word), expression);
    }

    void adminSettings()
    {
        // Removes leftovers of an earlier run before checking that the key is absent.
        RunSql(QStringLiteral("DELETE FROM `admin` WHERE `admin_key` IN ('appTitle', 'extra')"), false);
        QCOMPARE(readAdminSettings().value(QStringLiteral("appTitle"), QStringLiteral("<absent>")),
                 QStringLiteral("<absent>"));
        // In SQL a doubled quote stores one, so the title read back holds single quotes.
        RunSql(QStringLiteral("INSERT INTO `admin` VALUES ('appTitle', 'کارگاه ''آزمون'''), ('extra', 'x')"), false);
        const QMap<QString, QString> settings = readAdminSettings();
        QCOMPARE(settings.value(QStringLiteral("appTitle")), QStringLiteral("کارگاه 'آزمون'"));
        QCOMPARE(settings.value(QStringLiteral("extra")), QStringLiteral("x"));
        // readAdminSettings also holds a password key, which this test did not insert.
        QVERIFY(settings.contains(QStringLiteral("password")));
        // Removes the two rows again so later runs start without them.
        RunSql(QStringLiteral("DELETE FROM `admin` WHERE `admin_key` IN ('appTitle', 'extra')"), false);
    }

    // Only the exact text "True" turns a switch on; an absent key is off (straight to the printer).
    void printerOptions_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<bool>("showDialog");
        QTest::addColumn<bool>("showPreview");
        // An empty cell means the key is not written; init removed the options file, so such a key
        // is absent.
        QTest::newRow("absent") << QString() << QString() << false << false;
        QTest::newRow("both") << "True"
                              << "True" << true << true;
        QTest::newRow("preview only") << "False"
                                      << "True" << false << true;
        // Lowercase true and 1 both leave the switches off.
        QTest::newRow("other spellings") << "true"
                                         << "1" << false << false;
    }

    void printerOptions()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, preview);
        QFETCH(bool, showDialog);
        QFETCH(bool, showPreview);
        if (!dialog.isEmpty())
            QVERIFY(WriteAppOption(QStringLiteral("Options"), QStringLiteral("Printer.Options.ShowDialog"), dialog));
        if (!preview.isEmpty())
            QVERIFY(WriteAppOption(QStringLiteral("Options"), QStringLiteral("Printer.Options.Preview"), preview));
        const PrinterOptions options = ReadPrinterOptions();
        QCOMPARE(options.showDialog, showDialog);
        QCOMPARE(options.preview, showPreview);
    }

    void missingTemplate()
    {
        // init removed the template beside the program, so the colour template is missing.
        const PreparedReport prepared = PrepareRecordReport(ColourTemplateFile, {});
        QCOMPARE(prepared.outcome, PreparedReport::MissingTemplate);
        QCOMPARE(prepared.message, QStringLiteral("فایل اطلاعات چاپ پیدا نشد."));
        // No pages are laid out when the template is missing.
        QVERIFY(prepared.report.pages.empty());
    }

    // A template that cannot be read or has no page: the message names the file and what is wrong.
    void damagedTemplate_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Bytes that are not XML at all.
        QTest::newRow("not a template") << QByteArray("MZ\x90\x00 not xml");
        // The first 150 bytes of an otherwise valid template, cut inside the markup.
        QTest::newRow("cut short") << smallTemplate("PaperWidth=\"148\" PaperHeight=\"210\"").left(150);
        QTest::newRow("no page") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
                                               "<TfrxReport Version=\"6.0\">\r\n</TfrxReport>\r\n");
        // Variables that refer to each other, each three times the next: the value would pass a gigabyte.
        QByteArray chained = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport>\r\n"
                             "<Variables>\r\n";
        // v0 to v15 each expand to three copies of the next variable and v16 is ten characters, so
        // v0 would be 3^16 = 43,046,721 copies of those ten, 430,467,210 characters.
        for (int i = 0; i < 16; ++i)
            chained += QByteArray("<item Name=\"v%1\" Value=\"v%2+v%2+v%2\"/>\r\n")
                           .replace("%1", QByteArray::number(i))
                           .replace("%2", QByteArray::number(i + 1));
        chained += "<item Name=\"v16\" Value=\"'0123456789'\"/>\r\n</Variables>\r\n"
                   "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
                   "<TfrxReportTitle Name=\"T\" Height=\"100\" Width=\"700\"><TfrxMemoView Name=\"M\" "
                   "Width=\"700\" Height=\"100\" StretchMode=\"smActualHeight\" Text=\"[v0]\"/>"
                   "</TfrxReportTitle></TfrxReportPage>\r\n</TfrxReport>\r\n";
        QTest::newRow("variables referring to each other") << chained;
    }

    void damagedTemplate()
    {
        QFETCH(QByteArray, bytes);
        // The damaged bytes replace the technical template beside the program.
        QVERIFY(!writeTemplate(TechnicalTemplateFile, bytes).isEmpty());
        const PreparedReport prepared = PrepareRecordReport(TechnicalTemplateFile, {});
        QCOMPARE(prepared.outcome, PreparedReport::DamagedTemplate);
        // The message names the file inside the program's quotation marks and runs to at least two
        // lines.
        QVERIFY2(prepared.message.contains(QStringLiteral("«report1.fr3»")), qPrintable(prepared.message));
        QVERIFY(prepared.message.count(u'\n') >= 1);
        QVERIFY(prepared.report.pages.empty());
        if (QTest::currentDataTag() == QLatin1String("variables referring to each other"))
            QVERIFY2(prepared.message.contains(QStringLiteral("«v5»")), qPrintable(prepared.message));
    }

    // Setting the user-defined paper code keeps the page's stored width and height.
    void paperCodeKeepsTheStoredSize_data()
    {
        QTest::addColumn<QByteArray>("paper");
        QTest::addColumn<QSizeF>("size");
        // A5 in portrait with a paper code; the stored millimetres, 148 by 210, must come back as
        // the page size.
        QTest::newRow("A5") << QByteArray("PaperWidth=\"148\" PaperHeight=\"210\" PaperSize=\"11\"")
                            << QSizeF(148, 210);
        // In landscape the stored width and height are already swapped, and they are kept as
        // stored.
        QTest::newRow("A5 landscape") << QByteArray("Orientation=\"poLandscape\" PaperWidth=\"210\" "
                                                    "PaperHeight=\"148\" PaperSize=\"11\"")
                                      << QSizeF(210, 148);
        // Custom paper of 100 by 150 millimetres.
        QTest::newRow("custom") << QByteArray("PaperWidth=\"100\" PaperHeight=\"150\" PaperSize=\"256\"")
                                << QSizeF(100, 150);
    }

    void paperCodeKeepsTheStoredSize()
    {
        QFETCH(QByteArray, paper);
        QFETCH(QSizeF, size);
        QVERIFY(!writeTemplate(InjectorTemplateFile, smallTemplate(paper)).isEmpty());
        const PreparedReport prepared = PrepareRecordReport(InjectorTemplateFile, {});
        QVERIFY2(prepared.ready(), qPrintable(prepared.message));
        // size_t because pages is a standard container and QCOMPARE needs both sides of one type.
        QCOMPARE(prepared.report.pages.size(), size_t(1));
        QCOMPARE(prepared.report.pages.front().paperMm, size);
    }

    // A description of several lines prints with its breaks; the CR LF that makes it literal adds no line.
    void multiLineDescription()
    {
        QVERIFY(!writeTemplate(ColourTemplateFile, smallTemplate("PaperWidth=\"148\" PaperHeight=\"210\"")).isEmpty());
        ColourVisitPrint visit = colourVisit();
        // Four lines, the third empty.
        visit.description = QStringLiteral("یک\r\nدو\r\n\r\nچهار");
        const PreparedReport prepared = PrepareRecordReport(ColourTemplateFile, ColourPrintVariables(visit, QString()));
        QVERIFY2(prepared.ready(), qPrintable(prepared.message));
        // Three breaks give four lines; the CR LF FreeTextValue appends does not add a fifth.
        QCOMPARE(shownText(prepared.report, QStringLiteral("memDesc")), QStringLiteral("یک|دو||چهار"));
    }

    // Scripts and event handlers are not run; the sheet is printed and the report says so.
    void templateWithScript()
    {
        // The script sits in the root's ScriptText.Text attribute, its line breaks written as
        // character references for CR and LF.
        QVERIFY(!writeTemplate(ColourTemplateFile,
                               smallTemplate("PaperWidth=\"148\" PaperHeight=\"210\"",
                                             " ScriptText.Text=\"begin&#13;&#10;  ShowMessage('x');&#13;&#10;end.\""))
                     .isEmpty());
        const PreparedReport prepared =
            PrepareRecordReport(ColourTemplateFile, ColourPrintVariables(colourVisit(), QString()));
        QVERIFY2(prepared.ready(), qPrintable(prepared.message));
        // The sheet is still laid out with one page, and scriptNotRun records that the script was
        // skipped.
        QVERIFY(prepared.report.scriptNotRun);
        QCOMPARE(prepared.report.pages.size(), size_t(1));

        // The same template without a script leaves the flag clear.
        QVERIFY(!writeTemplate(ColourTemplateFile, smallTemplate("PaperWidth=\"148\" PaperHeight=\"210\"")).isEmpty());
        QVERIFY(!PrepareRecordReport(ColourTemplateFile, {}).report.scriptNotRun);
    }

    // The diagram goes into the picture object "chassisPicture" only; a template without it prints as well.
    void chassisPicture()
    {
        // The default colour template is copied beside the program; init removed any earlier copy,
        // which QFile::copy would not overwrite.
        QVERIFY(QFile::copy(defaultTemplate(ColourTemplateFile), AppDir() + ColourTemplateFile));
        const ColourVisitPrint visit = colourVisit();
        PreparedReport prepared =
            PrepareRecordReport(ColourTemplateFile, ColourPrintVariables(visit, QString()), visit.image);
        QVERIFY2(prepared.ready(), qPrintable(prepared.message));
        const DrawItem *picture = pictureOf(prepared.report, ChassisPictureObject);
        QVERIFY(picture);
        // The drawn picture keeps the size of the diagram handed in.
        QCOMPARE(picture->image.size(), visit.image.size());

        // smallTemplate has no picture object, so the diagram is dropped and the sheet still
        // prepares.
        QVERIFY(!writeTemplate(ColourTemplateFile, smallTemplate("PaperWidth=\"148\" PaperHeight=\"210\"")).isEmpty());
        prepared = PrepareRecordReport(ColourTemplateFile, ColourPrintVariables(visit, QString()), visit.image);
        QVERIFY(prepared.ready());
        QVERIFY(!pictureOf(prepared.report, ChassisPictureObject));
    }

    // The three default templates: what each text object shows, on the default sheets.
    void defaultSheetsShowTheValues()
    {
        // Prepares from the source tree with no dataset; an image is given only for the colour
        // sheet.
        const auto prepare = [](const QString &file, const ReportVariables &variables, const QImage &image = {}) {
            return PrepareReportFromPath(defaultTemplate(file), variables, image);
        };
        const QString title = QStringLiteral("تعمیرگاه نمونه");
        const PreparedReport colour =
            prepare(ColourTemplateFile, ColourPrintVariables(colourVisit(), title), colourVisit().image);
        QVERIFY2(colour.ready(), qPrintable(colour.message));
        QCOMPARE(colour.report.pages.size(), size_t(1));
        // The colour sheet is one A4 page in millimetres, with no warnings and no skipped script.
        QCOMPARE(colour.report.pages.front().paperMm, QSizeF(210, 297));
        QVERIFY(colour.report.warnings.isEmpty());
        QVERIFY(!colour.report.scriptNotRun);
        QCOMPARE(shownText(colour.report, QStringLiteral("memAppTitle")), title);
        // The date and time memo shows the padded form.
        QCOMPARE(shownText(colour.report, QStringLiteral("memDateTime")),
                 QStringLiteral("تاریخ و ساعت: 1403 - 5 - 11 - ۰۸:۰۷"));
        QCOMPARE(shownText(colour.report, QStringLiteral("memNumber")), QStringLiteral("شماره پذیرش: 1024"));
        // The description's two lines come back as two lines.
        QCOMPARE(shownText(colour.report, QStringLiteral("memDesc")), QStringLiteral("خط اول توضیح|خط دوم توضیح"));
        QCOMPARE(shownText(colour.report, QStringLiteral("memColorInspection")),
                 QStringLiteral("گلگیر جلو راست رنگ شده است.|درب عقب چپ بتونه دارد."));
        QVERIFY(pictureOf(colour.report, ChassisPictureObject));

        const PreparedReport technical =
            prepare(TechnicalTemplateFile, StatusPrintVariables(TechnicalKind(), technicalRecord(), title));
        QVERIFY2(technical.ready(), qPrintable(technical.message));
        QVERIFY(technical.report.warnings.isEmpty());
        const QStringList parts = {"Motortuning",  "Motor", "Front",   "Clutch", "Wheel",
                                   "Differential", "Ecu",   "Battery", "Dynamo"};
        // The expected words follow technicalRecord's codes 0, 1, -1, 0, 1, -1, 0, 0, 1: 0 shows
        // one word, 1 the other, -1 nothing.
        const QStringList words = {"سالم", "نا سالم", "", "سالم", "نا سالم", "", "سالم", "سالم", "نا سالم"};
        for (int i = 0; i < parts.size(); ++i)
            QCOMPARE(shownText(technical.report, "mem" + parts[i]), words[i]);
        QCOMPARE(shownText(technical.report, QStringLiteral("memFunc")), technicalRecord().carFunction);

        const PreparedReport injector =
            prepare(InjectorTemplateFile, StatusPrintVariables(InjectorKind(), injectorRecord(), title));
        QVERIFY2(injector.ready(), qPrintable(injector.message));
        QVERIFY(injector.report.warnings.isEmpty());
        // The injector sheet is an A5 page.
        QCOMPARE(injector.report.pages.front().paperMm, QSizeF(148, 210));
        const QStringList jobs = {"Wash",      "Valve",     "Candle", "Timingbelt", "Candleservice",
                                  "Gasfilter", "Stopmotor", "Wire",   "Rpm",        "Lights"};
        for (int i = 0; i < jobs.size(); ++i)
            QCOMPARE(shownText(injector.report, "mem" + jobs[i]),
                     injectorRecord().statusCodes[i] == -1 ? QStringLiteral("بله") : QString());
    }

    // The colour sheet's legend: a square of each visit's pen colour with its date beside it, inside the
    // legend's picture box, rows made smaller when many visits drew; templates without the box are as
    // they were.
    void penLegend_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one visit") << 1;
        QTest::newRow("three visits") << 3;
        QTest::newRow("thirteen visits") << 13;
        QTest::newRow("no visit") << 0;
    }
    void penLegend()
    {
        QFETCH(int, rows);
        // The default colour template is laid out before the legend is filled, so its box can be
        // found first.
        PreparedReport prepared =
            PrepareReportFromPath(defaultTemplate(ColourTemplateFile), ColourPrintVariables(colourVisit(), QString()));
        QVERIFY2(prepared.ready(), qPrintable(prepared.message));
        const auto legendItems = [](const LaidOutReport &report) {
            std::vector<DrawItem> items;
            for (const DrawItem &item : report.pages.front().items)
                if (item.name == PenLegendObject)
                    items.push_back(item);
            return items;
        };
        const std::vector<DrawItem> before = legendItems(prepared.report);
        // The legend's box is the picture item carrying the legend's name; its rectangle must
        // bound everything drawn afterwards.
        const auto box = std::find_if(before.begin(), before.end(),
                                      [](const DrawItem &item) { return item.kind == DrawItem::Picture; });
        QVERIFY(box != before.end());
        const QRectF area = box->rect;
        // After filling, no picture item of the legend may remain, only a text and a filled square
        // per row.
        FillPenLegend(prepared.report, legendRows(rows));
        std::vector<DrawItem> texts;
        std::vector<DrawItem> squares;
        for (const DrawItem &item : legendItems(prepared.report)) {
            QVERIFY(item.kind != DrawItem::Picture);
            // The small margin allows for rounding in the computed rectangles.
            QVERIFY2(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(item.rect), qPrintable(item.text));
            if (item.kind == DrawItem::Text)
                texts.push_back(item);
            else if (item.kind == DrawItem::Fill)
                squares.push_back(item);
        }
        QCOMPARE(int(texts.size()), rows);
        QCOMPARE(int(squares.size()), rows);
        for (int i = 0; i < rows; ++i) {
            // Row i's square has pen colour i modulo PenColourCount, and its text is that row's
            // date on a single line.
            QCOMPARE(squares[i].color, QColor::fromRgb(PenColour(i % PenColourCount)));
            QCOMPARE(texts[i].text, legendRows(rows)[i].date);
            QCOMPARE(texts[i].lines.size(), size_t(1));
            // The square stands right of its date, on the same row.
            QVERIFY(squares[i].rect.left() > texts[i].lines.front().rect.right());
            // Same row: the square's centre height either falls inside the text's box, tested at a
            // point far to its left, or lies within half a unit of the text's centre.
            QVERIFY(texts[i].rect.contains(squares[i].rect.center().x() - 1000, squares[i].rect.center().y()) ||
                    qAbs(texts[i].rect.center().y() - squares[i].rect.center().y()) < 0.5);
        }
        // A template without the legend's box: nothing changes.
        PreparedReport technical = PrepareReportFromPath(defaultTemplate(TechnicalTemplateFile),
                                                         StatusPrintVariables(TechnicalKind(), technicalRecord(), {}));
        const QString dump = dumpReport(technical.report);
        FillPenLegend(technical.report, legendRows(3));
        // The dump after filling must equal the one before.
        QCOMPARE(dumpReport(technical.report), dump);
    }

    // Golden page dumps of the default templates: every text's lines and box, every picture's box.
    void defaultSheetsGolden_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("golden");
        QTest::newRow("colour") << ColourTemplateFile << "colour.dump";
        QTest::newRow("technical") << TechnicalTemplateFile << "technical.dump";
        QTest::newRow("injector") << InjectorTemplateFile << "injector.dump";
        QTest::newRow("car file") << CarFileTemplateFile << "carfile.dump";
    }

    void defaultSheetsGolden()
    {
        QFETCH(QString, file);
        QFETCH(QString, golden);
        // The layout depends on this font; when it is not installed the family differs and the
        // case stops before any dump is compared.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Noto Sans Arabic UI"))).family(),
                 QStringLiteral("Noto Sans Arabic UI"));
        const QString title = QStringLiteral("تعمیرگاه نمونه");
        PreparedReport prepared = prepareDefaultSheet(file, title);
        QVERIFY2(prepared.ready(), qPrintable(prepared.message));
        QVERIFY2(prepared.report.warnings.isEmpty(), qPrintable(prepared.report.warnings.join(u'\n')));
        // Three legend rows, so the colour sheet's dump covers the filled legend; on sheets
        // without the box this changes nothing.
        FillPenLegend(prepared.report, legendRows(3));
        compareWithGolden(dumpReport(prepared.report), golden);
    }

    // The default templates are files of the engine's format: written back unchanged they are the same
    // bytes, an edit changes its one line, they hold no script, and their variable list names every
    // variable the kind's print sets (so the designer offers them).
    void defaultTemplatesAsFiles_data() { defaultSheetsGolden_data(); }

    void defaultTemplatesAsFiles()
    {
        QFETCH(QString, file);
        QFile in(defaultTemplate(file));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        TemplateError error;
        // A failed read fills error, whose description becomes the failure message.
        const std::unique_ptr<TemplateDocument> document = TemplateDocument::read(bytes, &error);
        QVERIFY2(document, qPrintable(error.describe()));
        // Writing the document back gives the file's bytes unchanged.
        QCOMPARE(document->write(), bytes);
        QVERIFY(!document->hasScript());

        // Changing one memo's text must change exactly its own line.
        MemoRef(document->findByName(QStringLiteral("memName"))).setText(QStringLiteral("[name] *"));
        const QList<QByteArray> before = bytes.split('\n');
        const QList<QByteArray> after = document->write().split('\n');
        QCOMPARE(after.size(), before.size());
        int changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i] != after[i]) {
                ++changed;
                // Lines split at LF still end in CR, because the files use CR LF.
                QVERIFY(after[i].contains("Name=\"memName\"") && after[i].endsWith("Text=\"[name] *\"/>\r"));
            }
        }
        QCOMPARE(changed, 1);

        QStringList stored;
        // Category entries head groups in the list and are not variables.
        for (const TemplateVariable &variable : document->variables())
            if (!variable.isCategory)
                stored << variable.name;
        ReportVariables printed;
        if (file == CarFileTemplateFile)
            printed = carFileVariables(QString());
        else if (file == ColourTemplateFile)
            printed = ColourPrintVariables(colourVisit(), QString());
        else
            printed =
                StatusPrintVariables(file == TechnicalTemplateFile ? TechnicalKind() : InjectorKind(),
                                     file == TechnicalTemplateFile ? technicalRecord() : injectorRecord(), QString());
        for (const ReportVariable &variable : printed)
            QVERIFY2(stored.contains(variable.name), qPrintable(variable.name));
        // Every printed variable is stored, and the counts must match.
        QCOMPARE(stored.size(), printed.size());
    }

    // Damaged copies of the default templates (cut, bytes changed, tags repeated, huge numbers) give a sheet
    // or the message naming the file; never a crash, a hang or an empty success.
    void damagedDefaultTemplates()
    {
        // A fixed seed makes the 300 damaged copies the same on every run.
        QRandomGenerator random(1307);
        const QStringList files = {ColourTemplateFile, TechnicalTemplateFile, InjectorTemplateFile,
                                   CarFileTemplateFile};
        int sheets = 0;
        for (int round = 0; round < 300; ++round) {
            // Rounds cycle through the four templates, 75 rounds each.
            const QString file = files[round % files.size()];
            QFile in(defaultTemplate(file));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            for (int edit = 0; edit < 3; ++edit) {
                // Each edit picks a position below the current size.
                const qsizetype at = random.bounded(bytes.size());
                switch (random.bounded(4)) {
                // Case 0 cuts the file there; 1 overwrites a byte; 2 inserts up to 49 child tags
                // of huge height; the last inserts a twenty-digit number.
                case 0:
                    bytes.truncate(at);
                    break;
                case 1:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 2:
                    bytes.insert(at, QByteArray("<TfrxChild Name=\"c\" Height=\"9e9\">").repeated(random.bounded(50)));
                    break;
                default:
                    bytes.insert(at, QByteArray("99999999999999999999"));
                    break;
                }
                // An emptied file ends the edits, since bounded needs a size above zero.
                if (bytes.isEmpty())
                    break;
            }
            QVERIFY(!writeTemplate(file, bytes).isEmpty());
            // Every file gets the colour variables; only the outcome matters here.
            const PreparedReport prepared = PrepareRecordReport(file, ColourPrintVariables(colourVisit(), QString()));
            // A ready result must have pages; any other must be the damaged outcome naming the
            // file.
            if (prepared.ready()) {
                QVERIFY(!prepared.report.pages.empty());
                ++sheets;
            } else {
                QCOMPARE(prepared.outcome, PreparedReport::DamagedTemplate);
                QVERIFY2(prepared.message.contains(file), qPrintable(prepared.message));
            }
        }
        // The number of sheets is only reported, not checked.
        qInfo("%d of 300 damaged templates still gave a sheet", sheets);
    }

    // Each kind as PDF: the record's values come back as text, and the colour sheet holds the diagram.
    void defaultSheetsAsPdf_data() { defaultSheetsGolden_data(); }

    void defaultSheetsAsPdf()
    {
        QFETCH(QString, file);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without pdftotext the text cannot be read back, so the case is skipped.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString title = QStringLiteral("تعمیرگاه نمونه");
        // Words from the title and the record's fields that every sheet prints.
        QStringList words = {"تعمیرگاه", "نمونه", "1024", "علی", "رضایی", "09121234567", "NAAA31FE9KJ123456"};
        // The car's file adds other records' ids and summary words; the single-record sheets add
        // the padded hour and words of the description.
        if (file == CarFileTemplateFile)
            words << "207"
                  << "998"
                  << "150"
                  << "گلگیر"
                  << "وایرها"
                  << "کلاچ";
        else
            words << "۰۸:۰۷"
                  << "اول"
                  << "توضیح";
        if (file == ColourTemplateFile) {
            words << "گلگیر"
                  << "بتونه";
        } else if (file == TechnicalTemplateFile) {
            words << "سالم"
                  << "جاده";
        } else if (file == InjectorTemplateFile) {
            words << "بله"
                  << "پایدار";
        }
        const PreparedReport prepared = prepareDefaultSheet(file, title);
        QVERIFY2(prepared.ready(), qPrintable(prepared.message));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sheet.pdf"));
        QString error;
        QVERIFY2(exportPdf(prepared.report, path, &error), qPrintable(error));
        // The extracted text and each word are normalised the same way before comparing.
        const QString text = normalisedPdfText(runForOutput(pdftotext, {path, QStringLiteral("-")}));
        for (const QString &word : words)
            QVERIFY2(text.contains(normalisedPdfText(word)), qPrintable(word + QStringLiteral(" not in: ") + text));
        // PRINTING_KEEP_PDF names a folder that receives a copy of each PDF for inspection.
        if (qEnvironmentVariableIsSet("PRINTING_KEEP_PDF"))
            QFile::copy(path, QDir(qEnvironmentVariable("PRINTING_KEEP_PDF")).filePath(file + QStringLiteral(".pdf")));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The colour sheet and the car's file each hold one image, the diagram; the status sheets
        // hold none.
        QCOMPARE(pdf.readAll().count("/Subtype /Image"),
                 file == ColourTemplateFile || file == CarFileTemplateFile ? 1 : 0);
    }
};

// QTEST_MAIN starts a GUI application, which the painting, fonts and PDF export here use.
QTEST_MAIN(TestRecordPrinting)
#include "tst_recordprinting.moc"
