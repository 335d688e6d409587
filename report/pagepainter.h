#pragma once

#include <functional>

#include <QPagedPaintDevice>
#include <QPainter>

#include "report/layout.h"

// Drawing laid-out sheets. The painter passed to paintPage must measure in report units (1/96 inch) with
// its origin at the paper's top-left corner; paintReport sets that up for a paged device (a PDF writer,
// or a printer in full-page mode), page by page with each sheet's paper size.

// On screen (the preview, the designer) every object is drawn; on paper and in PDF files those that are
// not printable are left out.
enum class PaintPurpose { Screen, Paper };
void paintPage(QPainter &painter, const LaidOutPage &page, PaintPurpose purpose = PaintPurpose::Screen);

// Paints every sheet on the device: page size from the sheet, no device margins, one device page per
// sheet. A printer must be in full-page mode so its origin is the paper's corner. False when the device
// cannot be painted on.
// progress, when given, is called after each sheet with the sheets done and their count.
using PaintProgress = std::function<void(int done, int total)>;
bool paintReport(QPagedPaintDevice &device, const LaidOutReport &report, const PaintProgress &progress = {});

// Writes the sheets as a PDF file with vector text (searchable, fonts embedded) at 1200 dpi, through a
// temporary file (no half-written PDF). error gets a Persian reason on failure.
bool exportPdf(const LaidOutReport &report, const QString &path, QString *error, const QString &title = QString(),
               const PaintProgress &progress = {});
