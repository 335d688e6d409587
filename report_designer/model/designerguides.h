#pragma once

#include <vector>

#include <Qt>

#include "report/reportviews.h"

class DesignerDocument;

// The guide lines of the designed page. The file keeps them as the page's HGuides.Text (horizontal lines:
// their heights) and VGuides.Text (vertical lines: their distances from the left), one number a line, in
// report units from the printable area's corner like the objects' own places. Here they are positions on
// the paper, as the canvas and the snapping use them.
struct PageGuides {
    std::vector<double> horizontal; // y of each horizontal line
    std::vector<double> vertical;   // x of each vertical line

    std::vector<double> &along(Qt::Orientation orientation)
    {
        return orientation == Qt::Horizontal ? horizontal : vertical;
    }
    const std::vector<double> &along(Qt::Orientation orientation) const
    {
        return orientation == Qt::Horizontal ? horizontal : vertical;
    }
    bool operator==(const PageGuides &other) const = default;
};

// The page's guides; a line that is no number is left out.
PageGuides guidesOf(const PageRef &page);
// Writes the guides to the page's attributes; an empty list leaves its attribute out.
void setGuides(const PageRef &page, const PageGuides &guides);

// Guide edits as undo steps of the document; nothing is pushed when nothing changes.
void addGuide(DesignerDocument &document, Qt::Orientation orientation, double position);
void moveGuide(DesignerDocument &document, Qt::Orientation orientation, int index, double position);
void removeGuide(DesignerDocument &document, Qt::Orientation orientation, int index);
// Puts a whole set of guides in place of the page's (the guides dialog), one step.
void replaceGuides(DesignerDocument &document, const PageGuides &guides);
