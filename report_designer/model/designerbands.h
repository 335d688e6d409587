#pragma once

#include <vector>

#include <QString>

#include "report/reportviews.h"

class DesignerDocument;

// Bands of the designed page: the kinds that print, their places in the design (their Top, which decides
// the order of data bands and of the header and footer bands that go with them) and the chains of child
// bands (a band's Child attribute names the child band printed after it). Each operation is one undo step.

// A kind of band a page can be given: its element class, the base of its names and its Persian name.
struct BandChoice {
    BandKind kind;
    QString className;
    QString nameBase;
    QString caption;
};
// The kinds the report library prints, in the order they stand on the design.
const std::vector<BandChoice> &bandChoices();
// The Persian name of a kind of band.
QString bandKindName(BandKind kind);
// The Persian name of an object's or band's kind ("متن", "تصویر", "سربرگ", ...).
QString nodeKindName(const TemplateNode *node);

// The page's bands from the top of the design down.
std::vector<TemplateNode *> bandsInDesignOrder(const PageRef &page);
// The child band the band names (its Child attribute), or null.
TemplateNode *childBandOf(const PageRef &page, const TemplateNode *band);
// The band whose child this band is, or null.
TemplateNode *parentBandOf(const PageRef &page, const TemplateNode *band);

// The gap between bands on the design (room for a band's caption).
double bandGap();

// Adds a band of the class where the sheet's order puts it: a data band, or its header or footer band,
// next to the band in hand (currentBandId, else the last of them); a child band right under the band in
// hand, which prints it next. Returns the new band's id, or 0 with the reason (a second page header, a
// child band without a band in hand, ...).
int addBand(DesignerDocument &document, const QString &className, int currentBandId, QString *reason);
// Removes the band with its objects and its child bands; the bands below move up into its place.
bool deleteBand(DesignerDocument &document, int bandId, QString *reason);
// Moves a data band (or a header or footer band; with its child bands) above the one before it or below
// the one after it, or a child band up or down in its chain. False with the reason when the band cannot
// go that way (its kind has a fixed place, or it is the first or the last).
bool moveBand(DesignerDocument &document, int bandId, bool up, QString *reason);
