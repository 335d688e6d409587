#include "records_app/core/RecordPrinting.h"

#include <QFileInfo>

#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/schema.h"
#include "report/reportviews.h"
#include "report/templatedocument.h"

namespace
{

const QString OptionsSection = QStringLiteral("Options");

bool OptionIsTrue(const QString &key)
{
    return ReadAppOption(OptionsSection, key) == QLatin1String("True");
}

// The variables every kind sets first, in their order.
ReportVariables CommonVariables(const RecordPrintFields &fields, const QString &appTitle)
{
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
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return value + QStringLiteral("\r\n");
}

QString FixedWordValue(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString PrintHourText(const QTime &time)
{
    return QString::number(time.hour()) + QLatin1Char(':') + QString::number(time.minute());
}

ReportVariables ColourPrintVariables(const ColourVisitPrint &visit, const QString &appTitle)
{
    ReportVariables variables = CommonVariables(visit, appTitle);
    variables << ReportVariable{QStringLiteral("colorInspection"), FreeTextValue(visit.colourInspection)}
              << ReportVariable{QStringLiteral("chassisInspection"), FreeTextValue(visit.chassisInspection)};
    return variables;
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
    return variables;
}

QString StatusTemplateFile(const RecordKind &kind)
{
    return kind.statusScale == StatusScale::JobFlag ? InjectorTemplateFile : TechnicalTemplateFile;
}

PreparedReport PrepareRecordReport(const QString &templateFile, const ReportVariables &variables,
                                   const QImage &chassisPicture)
{
    return PrepareReportFromPath(AppDir() + templateFile, variables, chassisPicture);
}

PreparedReport PrepareReportFromPath(const QString &templatePath, const ReportVariables &variables,
                                     const QImage &chassisPicture)
{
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
    if (picture && ObjectRef::kindOf(picture->className()) == ObjectKind::Picture && !chassisPicture.isNull())
        layouter.setPicture(ChassisPictureObject, chassisPicture);

    PreparedReport prepared;
    prepared.templatePath = templatePath;
    prepared.report = layouter.layout();
    if (!prepared.report.damage.isEmpty())
        return Failed(PreparedReport::DamagedTemplate, templatePath,
                      DamagedTemplateText(templatePath, prepared.report.damage));
    return prepared;
}

PreparedReport PrepareColourPrint(const ColourVisitPrint &visit)
{
    const QString appTitle = readAdminSettings().value(QStringLiteral("appTitle"));
    return PrepareRecordReport(ColourTemplateFile, ColourPrintVariables(visit, appTitle), visit.image);
}

PreparedReport PrepareStatusPrint(const RecordKind &kind, const StatusRecordPrint &record)
{
    const QString appTitle = readAdminSettings().value(QStringLiteral("appTitle"));
    return PrepareRecordReport(StatusTemplateFile(kind), StatusPrintVariables(kind, record, appTitle));
}
