/*
 * Builds the printed file of one car from the report template. PrepareCarFilePrint reads the car's
 * records once and feeds the same list to every builder: the header variables from the newest
 * record, the history dataset with one row per record, the body picture of the newest colour visit
 * and the pen legend of colour visits. The legend is filled only after the template has been
 * prepared successfully.
 */
#include "records_app/core/CarFilePrint.h"

#include "foundation/core/appdir.h"
#include "foundation/core/shamsi.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/RecordKind.h"

namespace
{

// The body picture the car's colour visits share: the newest visit's.
QImage CarBodyPicture(const QList<CarRecord> &records)
{
    // Records arrive newest first, so the first colour visit with a picture id decides the
    // picture. If that picture does not load, the function stops and returns a null image.
    for (const CarRecord &record : records) {
        if (!record.kind->hasPicture || record.pictureId <= 0)
            continue;
        BodyPicture picture;
        if (LoadInfoImage(picture, record.pictureId) == PictureLoad::Loaded)
            return picture.image;
        break;
    }
    return QImage();
}

} // namespace

QStringList HistoryFields()
{
    return {QStringLiteral("kind"), QStringLiteral("ID"), QStringLiteral("adatetime"), QStringLiteral("summary")};
}

ReportDataset CarHistoryDataset(const QList<CarRecord> &records)
{
    // Each row holds its values in HistoryFields order: kind title, number, date and summary.
    ReportDataset dataset{HistoryDataset, HistoryFields(), {}};
    for (const CarRecord &record : records)
        dataset.rows << QStringList{KindTitle(*record.kind), QString::number(record.id),
                                    StoredToShamsiText(1, record.date), record.summary};
    return dataset;
}

ReportVariables CarFilePrintVariables(const QList<CarRecord> &records, const QString &chassis, const QString &appTitle,
                                      const QString &printDate)
{
    // value(0) gives an empty CarRecord when the car has no records, so the fields print blank and
    // the count prints 0.
    const CarRecord latest = records.value(0);
    return {
        {QStringLiteral("appTitle"), FreeTextValue(appTitle)},
        {QStringLiteral("name"), FreeTextValue(latest.name)},
        {QStringLiteral("phonenumber"), FreeTextValue(latest.phoneNumber)},
        {QStringLiteral("color"), FreeTextValue(latest.carInfo)},
        {QStringLiteral("chassis"), FreeTextValue(chassis.trimmed())},
        {QStringLiteral("plaque"), FreeTextValue(latest.plaque)},
        {QStringLiteral("count"), FreeTextValue(QString::number(records.size()))},
        {QStringLiteral("printDate"), FreeTextValue(printDate)},
    };
}

QList<PenLegendRow> CarPenLegend(const QList<CarRecord> &records)
{
    QList<PenLegendRow> rows;
    // Walks the records in reverse, so the legend lists colour visits oldest first. Visits without
    // a pen colour (-1) are left out.
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        if (record->kind->hasPicture && record->colourNumber >= 0)
            rows << PenLegendRow{record->colourNumber, StoredToShamsiText(0, record->date)};
    }
    return rows;
}

QString CarFileSheetTitle(const QString &chassis)
{
    return QStringLiteral("پرونده خودرو %1").arg(chassis.trimmed());
}

QString CarFilePrintDate()
{
    return ShamsiDateString(0, 1, 0, 0, QStringLiteral(" - "));
}

PreparedReport PrepareCarFilePrint(const QString &chassis)
{
    const QList<CarRecord> records = CarRecords(chassis);
    const QString appTitle = readAdminSettings().value(QStringLiteral("appTitle"));
    const QString today = CarFilePrintDate();
    PreparedReport prepared =
        PrepareReportFromPath(AppDir() + CarFileTemplateFile, CarFilePrintVariables(records, chassis, appTitle, today),
                              CarBodyPicture(records), {CarHistoryDataset(records)});
    // FillPenLegend runs only on a report that was prepared successfully.
    if (prepared.ready())
        FillPenLegend(prepared.report, CarPenLegend(records));
    return prepared;
}
