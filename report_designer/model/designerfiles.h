#pragma once

#include <QString>

class TemplateDocument;

// Files of the designed template beside the one the program prints with.

// The path of a kept copy of the template at path, beside it: "<name> <dateText>.fr3", with " (2)",
// " (3)" … added while such a file exists.
QString datedCopyPath(const QString &path, const QString &dateText);

// Puts the shipped template at shippedPath in place of the template at path, after the design as it
// stands (unsaved changes included) was written to keptPath. Nothing is replaced when the copy cannot be
// written or the shipped template cannot be read. False with a Persian reason.
bool restoreShippedTemplate(const TemplateDocument &current, const QString &path, const QString &shippedPath,
                            const QString &keptPath, QString *error);

// Makes the design the template the program prints with: the file at printingPath (when there is one) is
// first copied to keptPath, then the design is written in its place. False with a Persian reason; the
// printing template is unchanged when the copy could not be made.
bool useForPrinting(const TemplateDocument &design, const QString &printingPath, const QString &keptPath,
                    QString *error);
