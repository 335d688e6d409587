#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "report/reportviews.h"

// The attribute edits the designer makes, in the format's terms (no widgets). Each changes attributes of
// one node in place; an absent attribute set to its format default stays absent.

// Font height in the file (negative pixels at 96 dpi) for a size in points, and back.
int fontHeightForPoints(double points);
double pointsForFontHeight(int height);

// Gives the object its own font: every Font.* attribute written, ParentFont off.
void setObjectFont(TemplateNode *node, const FontSpec &font);
void setHAlign(TemplateNode *node, HAlign align);
void setVAlign(TemplateNode *node, VAlign align);
void setFlag(TemplateNode *node, const QString &attribute, bool value, bool defaultValue);
void setFrame(TemplateNode *node, const FrameSpec &frame);
// The fill colour (invalid: none), in the form the object already uses (Fill.BackColor or Color).
void setFillColor(TemplateNode *node, const QColor &color);

// New objects with the format's usual attributes; geometry in report units relative to the parent.
std::unique_ptr<TemplateNode> newMemo(const QString &name, const QRectF &rect, const QString &text);
std::unique_ptr<TemplateNode> newPicture(const QString &name, const QRectF &rect, const QImage &image);
std::unique_ptr<TemplateNode> newLine(const QString &name, const QRectF &rect);
std::unique_ptr<TemplateNode> newShape(const QString &name, const QRectF &rect, ShapeKind shape);

// A picture as the engine embeds it (Picture.PropData): a Windows bitmap, at most maxSide pixels a side.
QString encodePictureData(const QImage &image, int maxSide = 1200);

// Paper sizes the page-setup offers (Windows codes), with Persian names; 256 is a size of one's own.
struct PaperChoice {
    int code;
    QString name;
    QSizeF portraitMm;
};
const std::vector<PaperChoice> &paperChoices();
// Sets paper code, size (in the page's orientation), orientation and margins, as the engine writes them,
// and stretches the bands to the new printable width.
void setPageSetup(const PageRef &page, int code, const QSizeF &portraitMm, bool landscape, const QMarginsF &marginsMm);

// The printable area of the page (paper less margins), in report units.
QSizeF printableSize(const PageRef &page);
// Scales the bands (top and height) and every object of the page (position and size, fonts kept) from a
// printable area of size `from` to one of size `to`, so the layout fills the new paper as it filled the old.
void scaleLayout(const PageRef &page, const QSizeF &from, const QSizeF &to);
