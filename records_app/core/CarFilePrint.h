#pragma once

#include <QList>
#include <QString>

#include "records_app/core/CarFile.h"
#include "records_app/core/RecordPrinting.h"

// The car's file on paper: the car's latest details at the top of every sheet, then one line per record of
// the three kinds, newest first, over as many sheets as needed, then the body diagram with the pens of the
// colour visits. Printed on its own template beside the program, designable like the record sheets.

// The template file of the car's file, beside the program.
inline const QString CarFileTemplateFile = QStringLiteral("report3.fr3");
// The dataset whose rows the template's data band prints, and its fields in the order of a row.
inline const QString HistoryDataset = QStringLiteral("history");
[[nodiscard]] QStringList HistoryFields();

// The rows of the history: kind, number, Solar Hijri date and hour (as the file window shows them) and the
// one-line summary of each record, in the order given.
[[nodiscard]] ReportDataset CarHistoryDataset(const QList<CarRecord> &records);
// The variables of the sheet, in the order they are set: appTitle, then the latest record's owner,
// phonenumber and car (color), the chassis number as asked for, the latest plaque, the number of records
// (count) and the day of printing (printDate).
[[nodiscard]] ReportVariables CarFilePrintVariables(const QList<CarRecord> &records, const QString &chassis,
                                                    const QString &appTitle, const QString &printDate);
// The legend of the diagram: the colour visits that drew, oldest first, each with its pen and its day.
[[nodiscard]] QList<PenLegendRow> CarPenLegend(const QList<CarRecord> &records);

// The sheets' title and the name the PDF file gets: "پرونده خودرو <chassis>".
[[nodiscard]] QString CarFileSheetTitle(const QString &chassis);
// The day of printing as the sheet and the PDF file's name give it: today in Solar Hijri, "۱۴۰۵ - ۰۹ - ۲۳".
[[nodiscard]] QString CarFilePrintDate();

// The whole preparation: the car's records read again, the workshop title, the newest visit's body picture;
// the sheets laid out on the template beside the program, the pen legend drawn in. Reads only. Lets DbError
// through.
[[nodiscard]] PreparedReport PrepareCarFilePrint(const QString &chassis);
