/*
 * Turns a stored colour visit or status record into a printed sheet. Stored*Print loads a record
 * and fills its print fields, including the date and both hour forms. The *PrintVariables
 * functions build the template's name and value list: the common variables first, then the kind's
 * own, then the padded hours. PrepareColourPrint and PrepareStatusPrint read the application title
 * from the admin table, pick a template file and lay it out through PrepareReportFromPath, which
 * reports each kind of failure as an outcome. Colour sheets then have their pen legend objects
 * replaced by drawn rows, and the remaining helpers name PDF files, remember their folder and word
 * the messages.
 */
#include "records_app/core/RecordPrinting.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/shamsi.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/ColourRecords.h"
#include "foundation/core/storeddate.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/StatusRecords.h"
#include "records_app/core/schema.h"
#include "report/attrcodec.h"
#include "report/reportviews.h"
#include "report/templatedocument.h"

namespace
{

const QString OptionsSection = QStringLiteral("Options");

bool OptionIsTrue(const QString &key)
{
    // Only the exact text "True" counts as set; any other stored text reads as false.
    return ReadAppOption(OptionsSection, key) == QLatin1String("True");
}

// The variables every kind sets first, in their order.
ReportVariables CommonVariables(const RecordPrintFields &fields, const QString &appTitle)
{
    // Every value goes through FreeTextValue, so each ends in CR LF; adatetime joins the date and
    // the unpadded hour with " - ".
    return {
        {QStringLiteral("ID"), FreeTextValue(fields.id)},
        {QStringLiteral("appTitle"), FreeTextValue(appTitle)},
        {QStringLiteral("adatetime"), FreeTextValue(fields.date + QStringLiteral(" - ") + fields.hour)},
        {QStringLiteral("adate"), FreeTextValue(fields.date)},
        {QStringLiteral("hour"), FreeTextValue(fields.hour)},
        {QStringLiteral("name"), FreeTextValue(fields.name)},
        {QStringLiteral("phonenumber"), FreeTextValue(fields.phoneNumber)},
        {QStringLiteral("color"), FreeTextValue(fields.colourInfo)},
        {QStringLiteral("chassis"), FreeTextValue(fields.chassis)},
        {QStringLiteral("plaque"), FreeTextValue(fields.plaque)},
        {QStringLiteral("desc"), FreeTextValue(fields.description)},
    };
}

// The two-digit hour forms, set after the kind's own variables.
ReportVariables PaddedHourVariables(const RecordPrintFields &fields)
{
    return {
        {QStringLiteral("hourPadded"), FreeTextValue(fields.paddedHour)},
        {QStringLiteral("adatetimePadded"), FreeTextValue(fields.date + QStringLiteral(" - ") + fields.paddedHour)},
    };
}

// The legend's rows inside rect: the square of each colour on the right, its date to the left of it.
std::vector<DrawItem> PenLegendItems(const QRectF &rect, const QList<PenLegendRow> &rows, const QString &name)
{
    std::vector<DrawItem> items;
    // No rows, or a box under 4 px high or 20 px wide, gives no items, so FillPenLegend removes
    // the legend object and draws nothing in its place.
    if (rows.isEmpty() || rect.height() < 4 || rect.width() < 20)
        return items;
    // Rows are at most 5 mm tall and shrink so that all of them fit, e.g. a box 20 mm high with 8
    // rows gives 2.5 mm rows and 1.5 mm squares.
    const double rowHeight = std::min(mmToPx(5), rect.height() / double(rows.size()));
    const double square = rowHeight * 0.6;
    TextSettings settings;
    // The size is passed negated at 60% of the row height and is never smaller than 1 in
    // magnitude.
    settings.font = reportFont(FontSpec{QStringLiteral("Tahoma"), -std::max(1, int(rowHeight * 0.6)), 0, Qt::black});
    settings.rightToLeft = true;
    settings.hAlign = HAlign::Right;
    settings.vAlign = VAlign::Center;
    settings.wordWrap = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double top = rect.top() + double(i) * rowHeight;
        DrawItem swatch;
        swatch.kind = DrawItem::Fill;
        swatch.name = name;
        // The square sits 4 px in from the box's right edge, centred vertically in its row.
        swatch.rect = QRectF(rect.right() - 4 - square, top + (rowHeight - square) / 2, square, square);
        swatch.color = QColor::fromRgb(PenColour(rows[i].colourNumber));
        // The frame is a copy of the swatch, so it outlines exactly the filled square; it is
        // pushed after the fill.
        DrawItem edge = swatch;
        edge.kind = DrawItem::Frame;
        edge.frame.sides = FrameLeft | FrameRight | FrameTop | FrameBottom;
        edge.frame.width = 0.5;
        DrawItem date;
        date.kind = DrawItem::Text;
        date.name = name;
        // The date's box runs from the legend's left edge to 4 px short of the square.
        date.rect = QRectF(rect.left(), top, swatch.rect.left() - 4 - rect.left(), rowHeight);
        date.text = rows[i].date;
        date.settings = settings;
        date.textBox = date.rect;
        // The lines are laid out here once, with the text box equal to the item's rect.
        date.lines = layoutText(date.text, settings, date.textBox);
        items.push_back(swatch);
        items.push_back(edge);
        items.push_back(date);
    }
    return items;
}

// A failed preparation carries only its outcome, the template path and the message, with no
// laid-out report.
PreparedReport Failed(PreparedReport::Outcome outcome, const QString &path, const QString &message)
{
    PreparedReport prepared;
    prepared.outcome = outcome;
    prepared.templatePath = path;
    prepared.message = message;
    return prepared;
}

// A template that cannot be used: the file's name and what is wrong, the reason on a line of its own.
QString DamagedTemplateText(const QString &path, const QString &reason)
{
    return QStringLiteral("فایل قالب چاپ «%1» خراب است و برگه‌ای چاپ نشد.\n%2")
        .arg(QFileInfo(path).fileName(), reason);
}

} // namespace

QMap<QString, QString> readAdminSettings()
{
    // A query of its own on the shared connection, so the shared query's rows stay as they were.
    DbQuery query(SharedQuery().ConnectionName());
    RunSqlOn(query, QStringLiteral("SELECT * FROM ") + QuoteName(AdminTable), true);
    QMap<QString, QString> settings;
    // A key that appears in more than one row keeps the value of the last row read, since
    // QMap::insert replaces.
    for (query.First(); !query.Eof(); query.Next())
        settings.insert(query.FieldText(QStringLiteral("admin_key")), query.FieldText(QStringLiteral("admin_value")));
    return settings;
}

PrinterOptions ReadPrinterOptions()
{
    PrinterOptions options;
    options.showDialog = OptionIsTrue(QStringLiteral("Printer.Options.ShowDialog"));
    options.preview = OptionIsTrue(QStringLiteral("Printer.Options.Preview"));
    return options;
}

QString FreeTextValue(const QString &text)
{
    // Line breaks as the engine's memos hold them, CR LF, whatever the text box gave.
    QString value = text;
    // CR LF is first folded to LF so existing pairs are not doubled, then every LF becomes CR LF
    // and one CR LF is always appended, e.g. "a\r\nb" gives "a\r\nb\r\n".
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return value + QStringLiteral("\r\n");
}

QString FixedWordValue(const QString &word)
{
    QString quoted = word;
    // Quotes are doubled and the word wrapped in single quotes, e.g. it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString PrintHourText(const QTime &time)
{
    // Neither part is padded: 9:05 gives "9:5". PaddedHourText gives "09:05" in Persian digits.
    return QString::number(time.hour()) + QLatin1Char(':') + QString::number(time.minute());
}

QString PaddedHourText(const QTime &time)
{
    return ToPersianDigits(time.toString(QStringLiteral("HH:mm")));
}

void SetPrintHour(RecordPrintFields &fields, const QTime &time)
{
    fields.hour = PrintHourText(time);
    fields.paddedHour = PaddedHourText(time);
}

ReportVariables ColourPrintVariables(const ColourVisitPrint &visit, const QString &appTitle)
{
    ReportVariables variables = CommonVariables(visit, appTitle);
    variables << ReportVariable{QStringLiteral("colorInspection"), FreeTextValue(visit.colourInspection)}
              << ReportVariable{QStringLiteral("chassisInspection"), FreeTextValue(visit.chassisInspection)};
    return variables + PaddedHourVariables(visit);
}

ReportVariables StatusPrintVariables(const RecordKind &kind, const StatusRecordPrint &record, const QString &appTitle)
{
    ReportVariables variables = CommonVariables(record, appTitle);
    for (qsizetype i = 0; i < kind.statusColumns.size(); ++i) {
        // A code the window did not hand over prints as no answer.
        const qint64 code =
            i < record.statusCodes.size() ? record.statusCodes[i] : (kind.statusScale == StatusScale::JobFlag ? 0 : -1);
        variables << ReportVariable{kind.statusColumns[i].printVariable,
                                    FixedWordValue(StatusPrintText(kind.statusScale, code))};
    }
    variables << ReportVariable{QStringLiteral("func"), FreeTextValue(record.carFunction)};
    return variables + PaddedHourVariables(record);
}

QString StatusTemplateFile(const RecordKind &kind)
{
    // The JobFlag scale selects the injector template, and every other scale selects the technical
    // one.
    return kind.statusScale == StatusScale::JobFlag ? InjectorTemplateFile : TechnicalTemplateFile;
}

namespace
{

// The date and both hour forms of a stored date.
void SetStoredDate(RecordPrintFields &fields, qint64 stored)
{
    // The date text uses option 0, and the hour is taken from the same stored value.
    fields.date = StoredToShamsiText(0, stored);
    SetPrintHour(fields, DateTimeValueToQDateTime(StoredToDateTime(stored)).time());
}

QString &LastPdfFolder()
{
    // Kept for the life of the process; it stays empty until a PDF is saved.
    static QString folder;
    return folder;
}

} // namespace

std::optional<ColourVisitPrint> StoredColourVisitPrint(qint64 infoID)
{
    const std::optional<StoredColourVisit> stored = LoadColourVisit(infoID);
    if (!stored)
        return std::nullopt;
    const ColourVisit &visit = stored->visit;
    ColourVisitPrint print;
    print.id = QString::number(stored->infoID);
    SetStoredDate(print, visit.date);
    print.name = visit.name;
    print.phoneNumber = visit.phoneNumber;
    print.colourInfo = visit.colourInfo;
    print.chassis = visit.chassis;
    print.plaque = visit.plaque;
    print.description = visit.description;
    print.colourInspection = visit.colourInspection;
    BodyPicture picture;
    // A picture that does not load leaves the image null, and PrepareReportFromPath then leaves
    // the template's picture object as it is.
    if (LoadInfoImage(picture, stored->imageID) == PictureLoad::Loaded)
        print.image = picture.image;
    return print;
}

std::optional<StatusRecordPrint> StoredStatusRecordPrint(const RecordKind &kind, qint64 id)
{
    const std::optional<StatusRecord> record = LoadStatusRecord(kind, id);
    if (!record)
        return std::nullopt;
    StatusRecordPrint print;
    print.id = QString::number(id);
    SetStoredDate(print, record->date);
    print.name = record->name;
    print.phoneNumber = record->phoneNumber;
    print.colourInfo = record->colourInfo;
    print.chassis = record->chassis;
    print.plaque = record->plaque;
    print.description = record->description;
    print.statusCodes = record->statusCodes;
    print.carFunction = record->carFunction;
    return print;
}

QString PdfFileName(const QString &sheetTitle, const QString &date)
{
    // A blank title falls back to a default word. The date's " - " becomes "-", and path-forbidden
    // and control characters become '-', e.g. title "a/b" with date "x - y" gives "a-b x-y.pdf".
    QString name = (sheetTitle.isEmpty() ? QStringLiteral("برگه") : sheetTitle.simplified());
    if (!date.isEmpty())
        name += QLatin1Char(' ') + QString(date).replace(QStringLiteral(" - "), QStringLiteral("-")).simplified();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    }
    return name + QStringLiteral(".pdf");
}

QString PdfFolder()
{
    // The remembered folder is used only while it still exists as a directory; otherwise Documents
    // is used, or home when Documents is unknown.
    if (!LastPdfFolder().isEmpty() && QFileInfo(LastPdfFolder()).isDir())
        return LastPdfFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void RememberPdfFolder(const QString &savedFile)
{
    LastPdfFolder() = QFileInfo(savedFile).absolutePath();
}

QStringList SheetDifferences(const LaidOutReport &report)
{
    QStringList differences = report.warnings;
    // The layout's warnings come first, with a note added when the template's script was not run.
    if (report.scriptNotRun)
        differences << QStringLiteral("اسکریپت قالب اجرا نشد؛ ممکن است برگه با طراحی قالب فرق داشته باشد.");
    return differences;
}

QString PrintedWithDifferencesText(const QStringList &differences)
{
    // The list starts on a new line, one difference per line.
    return QStringLiteral("برگه چاپ شد، با این تفاوت‌ها: %1")
        .arg(QStringLiteral("\n") + differences.join(u'\n'));
}

QString SavedWithDifferencesText(const QStringList &differences)
{
    return QStringLiteral("برگه در فایل PDF ذخیره شد، با این تفاوت‌ها: %1")
        .arg(QStringLiteral("\n") + differences.join(u'\n'));
}

QString NotPrintedText(const QString &reason)
{
    return QStringLiteral("%1\nپرونده ذخیره شده است. برگه در پیش‌نمایش باز شود تا بتوانید آن "
                          "را "
                          "چاپ "
                          "کنید "
                          "یا "
                          "در فایل PDF ذخیره کنید؟")
        .arg(reason);
}

PreparedReport PrepareRecordReport(const QString &templateFile, const ReportVariables &variables,
                                   const QImage &chassisPicture)
{
    return PrepareReportFromPath(AppDir() + templateFile, variables, chassisPicture);
}

PreparedReport PrepareReportFromPath(const QString &templatePath, const ReportVariables &variables,
                                     const QImage &chassisPicture, const QList<ReportDataset> &datasets)
{
    // The checks run in order: the file is missing, it cannot be read, it has no pages, then
    // layout damage; each ends the preparation with no report.
    if (!QFileInfo(templatePath).isFile())
        return Failed(PreparedReport::MissingTemplate, templatePath, MissingTemplateText);

    TemplateError error;
    const std::unique_ptr<TemplateDocument> document = TemplateDocument::readFile(templatePath, &error);
    if (!document)
        return Failed(PreparedReport::DamagedTemplate, templatePath,
                      DamagedTemplateText(templatePath, error.describe()));
    const std::vector<PageRef> pages = document->reportPages();
    if (pages.empty())
        return Failed(PreparedReport::DamagedTemplate, templatePath,
                      DamagedTemplateText(templatePath, QStringLiteral("قالب هیچ صفحه‌ای ندارد.")));

    // The user-defined paper code: the first page keeps the width and height stored in the template.
    pages.front().setPaperSizeCode(256);

    ReportLayouter layouter(*document);
    for (const ReportVariable &variable : variables)
        layouter.values().setVariable(variable.name, variable.value);
    TemplateNode *picture = document->findByName(ChassisPictureObject);
    // The picture is set only when the named object exists, is of picture kind and the image is
    // not null.
    if (picture && ObjectRef::kindOf(picture->className()) == ObjectKind::Picture && !chassisPicture.isNull())
        layouter.setPicture(ChassisPictureObject, chassisPicture);
    for (const ReportDataset &dataset : datasets)
        layouter.setDataset(dataset);

    PreparedReport prepared;
    prepared.templatePath = templatePath;
    prepared.report = layouter.layout();
    if (!prepared.report.damage.isEmpty())
        return Failed(PreparedReport::DamagedTemplate, templatePath,
                      DamagedTemplateText(templatePath, prepared.report.damage));
    return prepared;
}

void FillPenLegend(LaidOutReport &report, const QList<PenLegendRow> &rows)
{
    for (LaidOutPage &page : report.pages) {
        for (size_t i = 0; i < page.items.size(); ++i) {
            const DrawItem &item = page.items[i];
            // Matches Picture items whose name is the legend object's, ignoring case.
            if (item.kind != DrawItem::Picture || item.name.compare(PenLegendObject, Qt::CaseInsensitive) != 0)
                continue;
            const std::vector<DrawItem> legend = PenLegendItems(item.rect, rows, item.name);
            // The legend item is replaced in place by the drawn rows, e.g. two rows put six items
            // at i.
            page.items.erase(page.items.begin() + qsizetype(i));
            page.items.insert(page.items.begin() + qsizetype(i), legend.begin(), legend.end());
            // i moves past the inserted items, with one taken off because the loop adds one back,
            // so the next item examined is the first after the legend; with no rows, the item that
            // moved into i is examined next.
            i += legend.size();
            --i;
        }
    }
}

QList<PenLegendRow> ChassisPenLegend(const QString &chassis)
{
    QList<PenLegendRow> rows;
    for (const PenVisit &visit : ChassisPenVisits(chassis))
        rows << PenLegendRow{visit.colourNumber, StoredToShamsiText(0, visit.date)};
    return rows;
}

PreparedReport PrepareColourPrint(const ColourVisitPrint &visit)
{
    // The admin table is read again for every print; a missing appTitle prints as empty.
    const QString appTitle = readAdminSettings().value(QStringLiteral("appTitle"));
    PreparedReport prepared =
        PrepareRecordReport(ColourTemplateFile, ColourPrintVariables(visit, appTitle), visit.image);
    // The legend the visit carries is used when it has rows, otherwise the chassis's stored pen
    // visits are used; nothing is drawn on a report that is not ready.
    if (prepared.ready())
        FillPenLegend(prepared.report, visit.penLegend.isEmpty() ? ChassisPenLegend(visit.chassis) : visit.penLegend);
    return prepared;
}

PreparedReport PrepareStatusPrint(const RecordKind &kind, const StatusRecordPrint &record)
{
    const QString appTitle = readAdminSettings().value(QStringLiteral("appTitle"));
    // Status sheets pass no chassis picture and get no pen legend.
    return PrepareRecordReport(StatusTemplateFile(kind), StatusPrintVariables(kind, record, appTitle));
}
