#include "records_app/core/ReportFields.h"

namespace
{

std::vector<ReportField> commonFields()
{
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

std::vector<ReportField> statusFields(const std::vector<std::pair<const char *, QString>> &names, const QString &sample)
{
    std::vector<ReportField> fields;
    for (const auto &[name, caption] : names)
        fields.push_back({QLatin1String(name), caption, sample});
    return fields;
}

} // namespace

QString ReportTemplateFileName(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Colour:
        return QStringLiteral("report.fr3");
    case ReportKind::Technical:
        return QStringLiteral("report1.fr3");
    case ReportKind::Injector:
        break;
    }
    return QStringLiteral("report2.fr3");
}

std::vector<ReportField> ReportFieldsOf(ReportKind kind)
{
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
        own = statusFields({{"motortuning", QStringLiteral("تنظیم موتور")},
                            {"motor", QStringLiteral("وضعیت موتور")},
                            {"front", QStringLiteral("وضعیت جلوبندی")},
                            {"clutch", QStringLiteral("وضعیت گیربکس و صفحه کلاچ")},
                            {"wheel", QStringLiteral("وضعیت لاستیک و چرخها")},
                            {"differential", QStringLiteral("وضعیت دیفرانسیل")},
                            {"ecu", QStringLiteral("وضعیت کامپیوتر ECU")},
                            {"battery", QStringLiteral("وضعیت باتری")},
                            {"dynamo", QStringLiteral("وضعیت دینام")}},
                           QStringLiteral("سالم"));
        own.push_back(carFunction);
        break;
    case ReportKind::Injector:
        own = statusFields({{"wash", QStringLiteral("شستشوی انژکتور")},
                            {"valve", QStringLiteral("تایپ سوپاپ")},
                            {"candle", QStringLiteral("تعویض شمعها")},
                            {"timingbelt", QStringLiteral("تعویض تسمه تایم")},
                            {"candleservice", QStringLiteral("سرویس شمعها")},
                            {"gasfilter", QStringLiteral("تعویض صافی بنزین")},
                            {"stopmotor", QStringLiteral("سرویس استوپ موتور")},
                            {"wire", QStringLiteral("تعویض وایرها")},
                            {"rpm", QStringLiteral("سرویس سنسور دور موتور")},
                            {"lights", QStringLiteral("تنظیم نور چراغ خودرو")}},
                           QStringLiteral("بله"));
        own.push_back(carFunction);
        break;
    }
    fields.insert(fields.end(), own.begin(), own.end());
    return fields;
}
