#pragma once

#include <QString>

#include "report/layout.h"

class QWidget;

// Sends the sheets to the printer, after the printer dialog when showDialog is set. Returns false with a
// Persian reason when nothing could be printed; a dialog the user cancelled is no error (cancelled set).
bool PrintSheets(const LaidOutReport &report, bool showDialog, QWidget *parent, QString *error,
                 bool *cancelled = nullptr);

// Tests: the printer writes PDF into this file instead of printing (empty: the real printer).
void SetPrinterOutputFileForTests(const QString &pdfPath);
