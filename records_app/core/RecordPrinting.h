#pragma once

#include <optional>

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

#include "report/layout.h"

struct RecordKind;

// Printing of a record on the workshop's report template: the template files beside the program, the
// printer switches of app.ini, the admin settings, the template variables of each kind of record and the
// preparation of the sheets. No widgets here: the windows show the preview, the printer dialog and the
// messages.

// The record's values as the saving window composes them (texts as they stand in its boxes).
struct RecordPrintFields {
    QString id;         // the record's id in decimal
    QString date;       // the chosen day as Solar Hijri text
    QString hour;       // the time of saving as hour:minute without leading zeros, 9:5
    QString paddedHour; // the same time with two digits each, in the date's digits: ۰۹:۰۵
    QString name;
    QString phoneNumber;
    QString colourInfo; // colour and car type
    QString chassis;
    QString plaque;
    QString description;
};

// One row of the diagram's legend: a visit's pen colour and its date as the sheet shows it.
struct PenLegendRow {
    int colourNumber = 0;
    QString date;
    bool operator==(const PenLegendRow &other) const = default;
};

// A colour visit: the common values, the inspection text and the body diagram.
struct ColourVisitPrint : RecordPrintFields {
    QImage image;
    QList<PenLegendRow> penLegend; // filled from the chassis's visits by PrepareColourPrint
    QString colourInspection;
    QString chassisInspection; // the colour windows never fill it
};

// A technical inspection or an injector job: the common values, one stored code for each of the kind's
// statusColumns in their order (technical -1 none chosen, 0 sound, 1 faulty; injector -1 done, 0 not
// done), and the car function text.
struct StatusRecordPrint : RecordPrintFields {
    QList<qint64> statusCodes;
    QString carFunction;
};

// The template files of the three kinds, beside the program.
inline const QString ColourTemplateFile = QStringLiteral("report.fr3");
inline const QString TechnicalTemplateFile = QStringLiteral("report1.fr3");
inline const QString InjectorTemplateFile = QStringLiteral("report2.fr3");
// The picture object that receives the colour visit's body diagram.
inline const QString ChassisPictureObject = QStringLiteral("chassisPicture");
// The picture object that receives the legend of the diagram's pens: each drawing visit's pen colour with
// its date.
inline const QString PenLegendObject = QStringLiteral("penLegend");

// The message when the kind's template file is not there.
inline const QString MissingTemplateText = QStringLiteral("فایل اطلاعات چاپ پیدا نشد.");

// Every row of the `admin` table as key → value, read on a query of its own on the shared connection.
[[nodiscard]] QMap<QString, QString> readAdminSettings();

// The printer switches of app.ini ("Options"): exactly "True" turns one on; absent reads as off.
struct PrinterOptions {
    bool showDialog = false; // the printer dialog before printing
    bool preview = false;    // the preview window instead of the printer
};
[[nodiscard]] PrinterOptions ReadPrinterOptions();

// One variable of a print, in the order it is set. The value follows the report engine's rule: literal
// when it holds CR LF, otherwise an expression.
struct ReportVariable {
    QString name;
    QString value;
    bool operator==(const ReportVariable &other) const = default;
};
using ReportVariables = QList<ReportVariable>;

// A free text as a literal value: the text with its line breaks as CR LF, followed by CR LF.
[[nodiscard]] QString FreeTextValue(const QString &text);
// A fixed word as a quoted expression: 'word' (a quote doubled), '' for none.
[[nodiscard]] QString FixedWordValue(const QString &word);
// The time of printing as the sheets show it: hour and minute without leading zeros, 8:7.
[[nodiscard]] QString PrintHourText(const QTime &time);
// The same with two digits each and in the digits of the printed date: ۰۸:۰۷.
[[nodiscard]] QString PaddedHourText(const QTime &time);
// Both hour forms of a print from one reading of the clock.
void SetPrintHour(RecordPrintFields &fields, const QTime &time);

// The rows drawn into the picture object PenLegendObject of every sheet, in place of a picture: one per
// row, the colour's square on the right and the date to its left, as many as fit (smaller when many).
void FillPenLegend(LaidOutReport &report, const QList<PenLegendRow> &rows);

// The variables of each kind, in the order they are set: the common ones (ID, appTitle, adatetime, adate,
// hour, name, phonenumber, color, chassis, plaque, desc), then the kind's own, then the two-digit hour
// forms hourPadded and adatetimePadded (date + " - " + hour).
[[nodiscard]] ReportVariables ColourPrintVariables(const ColourVisitPrint &visit, const QString &appTitle);
// Technical: the nine parts' words ('', 'نا سالم', 'سالم'), then func; injector: the ten jobs ('بله' or
// ''), then func. The variable names are the kind's printVariable names.
[[nodiscard]] ReportVariables StatusPrintVariables(const RecordKind &kind, const StatusRecordPrint &record,
                                                   const QString &appTitle);
// The kind's template file: report1.fr3 for technical inspections, report2.fr3 for injector jobs.
[[nodiscard]] QString StatusTemplateFile(const RecordKind &kind);

// The print of a stored record as it is, without saving it again: its stored texts, the date and the hour
// of its stored date and, for a colour visit, its stored diagram. Nothing when the record is gone. Lets
// DbError through.
[[nodiscard]] std::optional<ColourVisitPrint> StoredColourVisitPrint(qint64 infoID);
[[nodiscard]] std::optional<StatusRecordPrint> StoredStatusRecordPrint(const RecordKind &kind, qint64 id);
// The message when the record to print again is no longer stored.
inline const QString RecordGoneText = QStringLiteral("این پرونده دیگر در پایگاه داده نیست و چاپ نشد.");

// The PDF file a sheet is saved in: "<kind> <number> <date>.pdf" from the sheet's title (kind and number)
// and the record's date, with the characters a file name cannot hold replaced. In folder when given.
[[nodiscard]] QString PdfFileName(const QString &sheetTitle, const QString &date);
// The folder the PDF save dialog opens in: the last one a sheet was saved in during this run, else the
// user's documents folder.
[[nodiscard]] QString PdfFolder();
void RememberPdfFolder(const QString &savedFile);

// The sheets of one print, or why there are none.
struct PreparedReport {
    enum Outcome { Ready, MissingTemplate, DamagedTemplate };
    Outcome outcome = Ready;
    QString templatePath;
    QString message; // Persian; for a damaged template it names the file and what is wrong
    LaidOutReport report;
    bool ready() const { return outcome == Ready; }
};

// How a sheet differs from its design, one line each: what could not be printed as designed, and a
// script that was not run. Empty when it prints as designed.
[[nodiscard]] QStringList SheetDifferences(const LaidOutReport &report);
// The one message after a sheet went straight to the printer with differences.
[[nodiscard]] QString PrintedWithDifferencesText(const QStringList &differences);
// The same after sheets were saved straight in a PDF file.
[[nodiscard]] QString SavedWithDifferencesText(const QStringList &differences);
// The question when a sheet could not be sent to the printer: the record is saved, the preview (where
// the sheet can be saved as PDF) is offered. reason is the printing's own.
[[nodiscard]] QString NotPrintedText(const QString &reason);

// A kind's template file (its name beside the program) filled with the variables: the first report page
// gets the paper-size code 256 (it keeps its stored size) and, when the template has the picture object
// ChassisPictureObject and a picture is given, that object shows it. Scripts of the template are not run
// (report.scriptNotRun tells).
[[nodiscard]] PreparedReport PrepareRecordReport(const QString &templateFile, const ReportVariables &variables,
                                                 const QImage &chassisPicture = QImage());

// The same from a template path anywhere (the options window's test print, the car's file, tests), with the
// rows of the data bands that name one of the datasets.
[[nodiscard]] PreparedReport PrepareReportFromPath(const QString &templatePath, const ReportVariables &variables,
                                                   const QImage &chassisPicture = QImage(),
                                                   const QList<ReportDataset> &datasets = {});

// The whole preparation of one print: the admin settings read (the workshop title), the kind's variables
// and its template beside the program. Lets DbError through.
[[nodiscard]] PreparedReport PrepareColourPrint(const ColourVisitPrint &visit);
[[nodiscard]] PreparedReport PrepareStatusPrint(const RecordKind &kind, const StatusRecordPrint &record);
