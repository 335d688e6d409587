#pragma once

#include <functional>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QStringList>

#include "report/expression.h"
#include "report/reportviews.h"
#include "report/templatedocument.h"

// A report laid out into sheets of plain drawing records: no device, no widgets. Coordinates are report
// units (pixels at 96 dpi) from the paper's top-left corner; PagePainter draws them on any device.

// One line of a laid-out text: its characters and where they stand on the page.
struct DrawTextLine {
    QString text;
    QRectF rect;       // the inked part of the line, alignment applied
    int paragraph = 0; // which line break of the text it follows
};

// How a text is set: everything the line breaking depends on, so painting can repeat it exactly.
struct TextSettings {
    QFont font;
    QColor color = Qt::black;
    bool rightToLeft = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool wordBreak = false;
    double lineSpacing = 2;
};

struct DrawItem {
    enum Kind { Fill, Text, Frame, Line, Shape, Picture };
    Kind kind = Fill;
    QString name;    // the object's Name
    QRectF rect;     // the object's rectangle on the page
    QColor color;    // Fill: the colour; Shape: its fill (invalid: none)
    FrameSpec frame; // Frame, Line and Shape: the pen
    QLineF line;     // Line
    ShapeKind shape = ShapeKind::Rectangle;
    double corner = 0; // Shape: corner size of a rounded rectangle
    // Text: the expanded text, how it is set, the box inside the gaps, the lines, clipping.
    QString text;
    TextSettings settings;
    QRectF textBox;
    std::vector<DrawTextLine> lines;
    bool clipped = true;
    // Picture: the image and where it lands (clipped to rect).
    QImage image;
    QRectF imageRect;
    QString fit;
    // False for objects marked not printable: drawn on screen, left out on paper and in PDF files.
    bool printable = true;
};

struct LaidOutBand {
    QString name;
    double top = 0;
    double height = 0;
};

struct LaidOutPage {
    QSizeF paperMm;
    QMarginsF marginsMm;
    std::vector<LaidOutBand> bands;
    std::vector<DrawItem> items; // in painting order
};

struct LaidOutReport {
    std::vector<LaidOutPage> pages;
    QStringList warnings;      // Persian, one line each: what could not be printed as designed
    bool scriptNotRun = false; // the template has a script or event handlers, which were not run
    // Why the template cannot be printed at all (Persian; its variables or texts pass the evaluator's
    // limits); then there are no pages.
    QString damage;
};

// The rows a data band prints, one sheet line each: a data band whose DataSetName (or DataSet) names the
// dataset prints once per row, whatever its RowCount, and while it prints a row its texts find each field
// as [name."field"], <name."field"> or [name.field]. Names of datasets and fields are compared in any case.
struct ReportDataset {
    QString name;
    QStringList fields;
    QList<QStringList> rows; // one value per field, in the order of fields
};

// Lays a template out with the values of one print. Bands are placed one after another on each sheet by
// their kind, whatever their order in the file: the overlay (behind everything), the objects placed on
// the page outside bands, the report title on the first sheet, the page header, data bands whose RowCount
// is above zero or that print a dataset (that many times; by their place on the design) with their header bands before
// and their footer bands after them, once, the report summary, each band's child band after it, and the page footer at
// the bottom margin; a band that does not fit starts a new sheet. Texts whose StretchMode asks for it grow to their
// content; the objects below a grown text move down by their ShiftMode and the band grows to hold them (bands marked
// Stretched always fit their objects). A band that grew taller than a sheet continues on the next sheets, cut between
// text lines. Other bands (groups, columns) need data and print nothing.
//
// The document must outlive the layouter; layout() does not change it. Fonts need a QGuiApplication.
// Typical use (one print):
//   document->reportPages().front().setPaperSizeCode(256);     // keeps the stored paper size
//   ReportLayouter layouter(*document);
//   layouter.values().setVariable("name", name + "\r\n");       // free text: literal
//   layouter.values().setVariable("motor", "'سالم'");            // fixed word: quoted expression
//   layouter.setPicture("chassisPicture", diagram);
//   const LaidOutReport report = layouter.layout();
//   exportPdf(report, path, &error);   // or paintReport(printer, report), or paintPage for a preview
class ReportLayouter
{
public:
    explicit ReportLayouter(const TemplateDocument &document);

    // The variables of this print (see ExpressionEvaluator for the literal/expression rule).
    ExpressionEvaluator &values() { return m_values; }
    // A picture supplied at print time for the picture object of this name; the template is not changed.
    void setPicture(const QString &objectName, const QImage &image);
    // The rows of the data bands that name this dataset (a dataset of the same name is replaced).
    void setDataset(const ReportDataset &dataset);

    // Called with the number of sheets begun so far, so a long report can show its progress (a template
    // that prints the page count is laid out twice, and counts twice).
    void setProgress(std::function<void(int sheets)> progress) { m_progress = std::move(progress); }

    LaidOutReport layout();

private:
    const TemplateDocument &m_document;
    ExpressionEvaluator m_values;
    QHash<QString, QImage> m_pictures;        // keys in lower case
    QHash<QString, ReportDataset> m_datasets; // keys in lower case
    std::function<void(int)> m_progress;
};

// The drawing records of one object of a report page with its band's corner at origin (page coordinates),
// as it prints: the designer draws each object where it stands. Without values texts stay as written
// ("[name]"); with them expressions are expanded. Objects of classes this library cannot print give none.
std::vector<DrawItem> layoutObject(TemplateNode *object, const QPointF &origin, ExpressionEvaluator *values = nullptr);

// The Qt font for a template font: pixel size from the stored height, the family mapped to installed fonts
// that draw Persian (Windows families such as Arial, Tahoma or B Nazanin are not installed here).
QFont reportFont(const FontSpec &spec);

// Lays text out against a fixed 96-dpi reference device, so every device gets the same lines. Paragraphs
// are the text's line breaks (one trailing break ends the last line and starts no new one). Returns the
// lines positioned inside box; height gets the block's height.
std::vector<DrawTextLine> layoutText(const QString &text, const TextSettings &settings, const QRectF &box,
                                     double *height = nullptr);

// Paints a text record exactly as it was laid out (same lines), clipped to its rectangle when asked.
void paintText(QPainter &painter, const DrawItem &item);
