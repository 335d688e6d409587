/*
 * Lists the variables each kind's report template can use, each as a name, a Persian title and a
 * sample value, and gives each kind's template file name and the path of its shipped copy.
 * ReportFieldsOf builds a kind's list from the common fields, then the kind's own, then the two
 * padded-hour fields: the same order in which the print variables of RecordPrinting.h are set. The
 * car's file is built apart: it keeps the common car fields and adds its count, its print date and
 * the fields of the history dataset.
 */
#include "records_app/core/ReportFields.h"

#include "foundation/core/appdir.h"
#include "records_app/core/CarFilePrint.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/RecordPrinting.h"

namespace
{

std::vector<ReportField> commonFields()
{
    // Each entry is name, title, sample; the names and their order match the common variables ID
    // through desc that every record print sets first.
    return {
        {QStringLiteral("ID"), QStringLiteral("شماره پرونده"), QStringLiteral("1024")},
        {QStringLiteral("appTitle"), QStringLiteral("عنوان کارگاه"), QStringLiteral("مرکز تشخیص رنگ و فنی خودرو")},
        {QStringLiteral("adatetime"), QStringLiteral("تاریخ و ساعت"), QStringLiteral("1405 - 9 - 23 - 10:5")},
        {QStringLiteral("adate"), QStringLiteral("تاریخ"), QStringLiteral("1405 - 9 - 23")},
        {QStringLiteral("hour"), QStringLiteral("ساعت"), QStringLiteral("10:5")},
        {QStringLiteral("name"), QStringLiteral("نام مالک"), QStringLiteral("علی رضایی")},
        {QStringLiteral("phonenumber"), QStringLiteral("شماره تلفن"), QStringLiteral("09121234567")},
        {QStringLiteral("color"), QStringLiteral("رنگ و نوع خودرو"), QStringLiteral("سفید - پژو 206")},
        {QStringLiteral("chassis"), QStringLiteral("شماره شاسی"), QStringLiteral("NAAP13FE9JJ123456")},
        {QStringLiteral("plaque"), QStringLiteral("پلاک"), QStringLiteral("12 ب 345 - 67")},
        {QStringLiteral("desc"), QStringLiteral("توضیحات"), QStringLiteral("بدون توضیح")},
    };
}

// The kind's status parts as its print names them, titled as the lists title them.
std::vector<ReportField> statusFields(const RecordKind &kind, const QString &sample)
{
    std::vector<ReportField> fields;
    // One field per status column, in the kind's column order, each titled with the list caption
    // and all sharing the one sample word passed in.
    for (const StatusColumn &status : kind.statusColumns)
        fields.push_back({status.printVariable, status.listCaption, sample});
    return fields;
}

} // namespace

QString ReportTemplateFileName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Colour:
        return ColourTemplateFile;
    case ReportKind::Technical:
        return TechnicalTemplateFile;
    case ReportKind::Injector:
        // Injector leaves the switch and takes the final return, which also serves any value
        // outside the enum.
        break;
    case ReportKind::CarFile:
        return CarFileTemplateFile;
    }
    return InjectorTemplateFile;
}

QString ShippedTemplatePath(ReportKind kind)
{
    // The shipped copy lies under source/reports/, appended directly to AppDir() with no separator
    // added here.
    return AppDir() + QStringLiteral("source/reports/") + ReportTemplateFileName(kind);
}

namespace
{

// The car's file: the car as its latest record gives it, then the fields of one line of its history.
std::vector<ReportField> carFileFields()
{
    std::vector<ReportField> fields;
    for (const ReportField &field : commonFields()) {
        // The record's own id, date, hour and description are left out; the other common fields
        // keep their order.
        if (!QStringList{QStringLiteral("ID"), QStringLiteral("adatetime"), QStringLiteral("adate"),
                         QStringLiteral("hour"), QStringLiteral("desc")}
                 .contains(field.name))
            fields.push_back(field);
    }
    // History fields are named with the dataset's name and a dot, e.g. HistoryDataset + ".kind",
    // unlike the plain names of the sheet's own variables.
    const QString history = HistoryDataset + QLatin1Char('.');
    const std::vector<ReportField> own = {
        {QStringLiteral("count"), QStringLiteral("تعداد رکوردهای خودرو"), QStringLiteral("3")},
        {QStringLiteral("printDate"), QStringLiteral("تاریخ چاپ"), QStringLiteral("۱۴۰۵ - ۰۹ - ۲۳")},
        {history + QStringLiteral("kind"), QStringLiteral("سابقه: نوع رکورد"), QStringLiteral("معاینه فنی")},
        {history + QStringLiteral("ID"), QStringLiteral("سابقه: شماره رکورد"), QStringLiteral("1024")},
        {history + QStringLiteral("adatetime"), QStringLiteral("سابقه: تاریخ و ساعت"),
         QStringLiteral("۱۴۰۵ - ۰۹ - ۲۳  ۱۰:۰۵")},
        {history + QStringLiteral("summary"), QStringLiteral("سابقه: خلاصه"),
         QStringLiteral("نا سالم: وضعیت موتور، وضعیت باتری")},
    };
    fields.insert(fields.end(), own.begin(), own.end());
    return fields;
}

} // namespace

std::vector<ReportField> ReportFieldsOf(ReportKind kind)
{
    // The car's file returns here, so it never gets hourPadded or adatetimePadded.
    if (kind == ReportKind::CarFile)
        return carFileFields();
    std::vector<ReportField> fields = commonFields();
    std::vector<ReportField> own;
    const ReportField carFunction{QStringLiteral("func"), QStringLiteral("وضعیت عملکرد خودرو"),
                                  QStringLiteral("120000 کیلومتر")};
    switch (kind) {
    case ReportKind::Colour:
        own = {{QStringLiteral("colorInspection"), QStringLiteral("نتیجه تشخیص رنگ"),
                QStringLiteral("درب جلو راست رنگ شده")},
               {QStringLiteral("chassisInspection"), QStringLiteral("تشخیص شاسی"), QString()}};
        break;
    case ReportKind::Technical:
        own = statusFields(TechnicalKind(), QStringLiteral("سالم"));
        own.push_back(carFunction);
        break;
    case ReportKind::Injector:
        own = statusFields(InjectorKind(), QStringLiteral("بله"));
        own.push_back(carFunction);
        break;
    // Never reached, as CarFile returned above; the case keeps every enum value handled in the
    // switch.
    case ReportKind::CarFile:
        break;
    }
    fields.insert(fields.end(), own.begin(), own.end());
    // Appended for each of the three record kinds, after its own fields, matching the hour forms
    // set last on a print.
    fields.push_back({QStringLiteral("hourPadded"), QStringLiteral("ساعت (دو رقمی)"), QStringLiteral("۱۰:۰۵")});
    fields.push_back({QStringLiteral("adatetimePadded"), QStringLiteral("تاریخ و ساعت (دو رقمی)"),
                      QStringLiteral("۱۴۰۵ - ۹ - ۲۳ - ۱۰:۰۵")});
    return fields;
}
