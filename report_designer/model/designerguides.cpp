/*
 * Reads and writes the page's guide lists, converting between the file's numbers, which count from
 * the printable area's corner, and paper positions. The editing functions read the current guides,
 * change a copy and hand it to editGuides. editGuides applies setGuides inside one attribute edit
 * of the page node on the document. setGuides rewrites a list only when it differs from what is
 * read back.
 */
#include "report_designer/model/designerguides.h"

#include <QStringList>

#include "report/attrcodec.h"
#include "report_designer/model/designerdocument.h"

namespace
{

const QString HorizontalAttribute = QStringLiteral("HGuides.Text");
const QString VerticalAttribute = QStringLiteral("VGuides.Text");

const QString &attributeFor(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? HorizontalAttribute : VerticalAttribute;
}

// The paper position of the printable area's corner along the axis the guides measure.
double originAlong(const PageRef &page, Qt::Orientation orientation)
{
    // Horizontal guides are y positions, so they count from the top margin; vertical ones are x
    // positions and count from the left margin.
    const QMarginsF margins = page.marginsMm();
    return mmToPx(orientation == Qt::Horizontal ? margins.top() : margins.left());
}

std::vector<double> readList(const PageRef &page, Qt::Orientation orientation)
{
    std::vector<double> positions;
    const double origin = originAlong(page, orientation);
    const QString text = page.node()->attribute(attributeFor(orientation));
    // Empty lines are skipped and each line is trimmed, so a CR before LF does not spoil the
    // number; a line that does not parse is dropped.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const std::optional<double> value = parseReportNumber(line.trimmed()))
            positions.push_back(origin + *value);
    }
    return positions;
}

void writeList(const PageRef &page, Qt::Orientation orientation, const std::vector<double> &positions)
{
    TemplateNode *node = page.node();
    // An empty list removes the attribute instead of writing an empty string.
    if (positions.empty()) {
        node->removeAttribute(attributeFor(orientation));
        return;
    }
    const double origin = originAlong(page, orientation);
    QStringList lines;
    for (double position : positions)
        lines << formatReportNumber(position - origin);
    // The format's string lists: lines joined by CR LF, no line end after the last.
    const QString text = lines.join(QStringLiteral("\r\n"));
    // Equal text is not written again, so the attribute is left untouched.
    if (node->attribute(attributeFor(orientation)) != text)
        node->setAttribute(attributeFor(orientation), text);
}

void editGuides(DesignerDocument &document, const QString &text, const PageGuides &guides)
{
    const PageRef page = document.page();
    // Without a page nothing is edited and no step is made.
    if (page.isNull())
        return;
    document.editAttributes(text, {page.node()->id()}, [&] { setGuides(page, guides); });
}

} // namespace

PageGuides guidesOf(const PageRef &page)
{
    PageGuides guides;
    if (page.isNull())
        return guides;
    guides.horizontal = readList(page, Qt::Horizontal);
    guides.vertical = readList(page, Qt::Vertical);
    return guides;
}

void setGuides(const PageRef &page, const PageGuides &guides)
{
    // A list read back unchanged keeps its stored text (and the file its bytes).
    if (readList(page, Qt::Horizontal) != guides.horizontal)
        writeList(page, Qt::Horizontal, guides.horizontal);
    if (readList(page, Qt::Vertical) != guides.vertical)
        writeList(page, Qt::Vertical, guides.vertical);
}

void addGuide(DesignerDocument &document, Qt::Orientation orientation, double position)
{
    PageGuides guides = guidesOf(document.page());
    // The new guide is appended at the end; the list is not sorted.
    guides.along(orientation).push_back(position);
    editGuides(document, QStringLiteral("افزودن خط راهنما"), guides);
}

void moveGuide(DesignerDocument &document, Qt::Orientation orientation, int index, double position)
{
    PageGuides guides = guidesOf(document.page());
    std::vector<double> &list = guides.along(orientation);
    // An index out of range is ignored, and no step is made.
    if (index < 0 || index >= int(list.size()))
        return;
    list[size_t(index)] = position;
    editGuides(document, QStringLiteral("جابجایی خط راهنما"), guides);
}

void removeGuide(DesignerDocument &document, Qt::Orientation orientation, int index)
{
    PageGuides guides = guidesOf(document.page());
    std::vector<double> &list = guides.along(orientation);
    if (index < 0 || index >= int(list.size()))
        return;
    // Later guides shift down one index, so indexes held by a caller change after a removal.
    list.erase(list.begin() + index);
    editGuides(document, QStringLiteral("حذف خط راهنما"), guides);
}

void replaceGuides(DesignerDocument &document, const PageGuides &guides)
{
    editGuides(document, QStringLiteral("خطوط راهنما"), guides);
}
