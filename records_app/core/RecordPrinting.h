#pragma once

#include <array>

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include "report/layout.h"

// Printing of a record on the workshop's report template: the template files beside the program, the
// printer switches of app.ini, the admin settings, the template variables of each kind of record and the
// preparation of the sheets. No widgets here: the windows show the preview, the printer dialog and the
// messages.

// The record's values as the saving window composes them (texts as they stand in its boxes).
struct RecordPrintFields {
    QString id;   // the record's id in decimal
    QString date; // the chosen day as Solar Hijri text
    QString hour; // the time of saving as hour:minute without leading zeros, 9:5
    QString name;
    QString phoneNumber;
    QString colourInfo; // colour and car type
    QString chassis;
    QString plaque;
    QString description;
};

// A colour visit: the common values, the inspection text and the body diagram.
struct ColourVisitPrint : RecordPrintFields {
    QImage image;
    QString colourInspection;
    QString chassisInspection; // the colour windows never fill it
};

// A technical inspection: the nine status codes (-1 none chosen, 0 sound, 1 faulty) in the order of
// TechnicalKind().statusColumns, and the car function text.
struct TechnicalPrint : RecordPrintFields {
    std::array<int, 9> statuses{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    QString carFunction;
};

// An injector job: the ten jobs (ticked or not) in the order of InjectorKind().statusColumns, and the car
// function text.
struct InjectorPrint : RecordPrintFields {
    std::array<bool, 10> jobs{};
    QString carFunction;
};

// The template files of the three kinds, beside the program.
inline const QString ColourTemplateFile = QStringLiteral("report.fr3");
inline const QString TechnicalTemplateFile = QStringLiteral("report1.fr3");
inline const QString InjectorTemplateFile = QStringLiteral("report2.fr3");
// The picture object that receives the colour visit's body diagram.
inline const QString ChassisPictureObject = QStringLiteral("chassisPicture");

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

// A free text as a literal value: the text followed by CR LF.
[[nodiscard]] QString FreeTextValue(const QString &text);
// A fixed word as a quoted expression: 'word' (a quote doubled), '' for none.
[[nodiscard]] QString FixedWordValue(const QString &word);
// The printed word of a technical status code: none for a negative code, "نا سالم" for 1, else "سالم".
[[nodiscard]] QString ConditionPrintWord(int code);

// The variables of each kind, in the order they are set: the common ones (ID, appTitle, adatetime, adate,
// hour, name, phonenumber, color, chassis, plaque, desc), then the kind's own.
[[nodiscard]] ReportVariables ColourPrintVariables(const ColourVisitPrint &visit, const QString &appTitle);
[[nodiscard]] ReportVariables TechnicalPrintVariables(const TechnicalPrint &record, const QString &appTitle);
[[nodiscard]] ReportVariables InjectorPrintVariables(const InjectorPrint &record, const QString &appTitle);

// The sheets of one print, or why there are none.
struct PreparedReport {
    enum Outcome { Ready, MissingTemplate, DamagedTemplate };
    Outcome outcome = Ready;
    QString templatePath;
    QString message; // Persian; for a damaged template it names the file and what is wrong
    LaidOutReport report;
    bool ready() const { return outcome == Ready; }
};

// A kind's template file (its name beside the program) filled with the variables: the first report page
// gets the paper-size code 256 (it keeps its stored size) and, when the template has the picture object
// ChassisPictureObject and a picture is given, that object shows it. Scripts of the template are not run
// (report.scriptNotRun tells).
[[nodiscard]] PreparedReport PrepareRecordReport(const QString &templateFile, const ReportVariables &variables,
                                                 const QImage &chassisPicture = QImage());

// The same from a template path anywhere (the options window's test print, tests).
[[nodiscard]] PreparedReport PrepareReportFromPath(const QString &templatePath, const ReportVariables &variables,
                                                   const QImage &chassisPicture = QImage());
