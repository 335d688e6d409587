#pragma once

#include <vector>

#include <QString>

// The variables a printed sheet of each record kind receives, as the report designer offers them: the
// name used in the template as [name], a Persian caption for the operator and a sample value for the
// designer's preview.

// The three record kinds' sheets and the car's file (the history of one car).
enum class ReportKind { Colour, Technical, Injector, CarFile };

struct ReportField {
    QString name;
    QString caption;
    QString sample;
};

// The template file of the kind, beside the program: "report.fr3", "report1.fr3", "report2.fr3",
// "report3.fr3".
QString ReportTemplateFileName(ReportKind kind);
// The kind's template as the installation shipped it: "source/reports/" + the file name, in the program's
// folder.
QString ShippedTemplatePath(ReportKind kind);

// The common variables first, then the kind's own, in the order the print sets them. The car's file: its
// variables, then the fields of its history's rows as history.<field>.
std::vector<ReportField> ReportFieldsOf(ReportKind kind);
