/*
 * Lets the style paint each cell without its text, then draws the text from a cache of prepared
 * one-line QStaticText layouts keyed by the text. The cache holds layouts for one font and
 * direction at a time. It is emptied when these change or when it reaches MostLayouts entries.
 * Each entry keeps the whole layout and one elided form.
 */
#include "foundation/ui/OneLineDelegate.h"

#include <QApplication>
#include <QPainter>

namespace
{

// Beyond this many texts the kept layouts are forgotten and kept anew.
constexpr int MostLayouts = 4096;

// The pen colour the style gives a cell's text.
QColor TextColour(const QStyleOptionViewItem &option)
{
    // A disabled item takes the Disabled group, and an enabled item in an inactive window takes
    // Inactive.
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group,
                                option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

// `text` laid out on one line in the option's font and direction.
QStaticText OneLine(const QString &text, const QStyleOptionViewItem &option)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);
    line.setTextOption(textOption);
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    line.prepare(QTransform(), option.font);
    return line;
}

} // namespace

void OneLineDelegate::clearLayouts() const
{
    m_layouts.clear();
}

const QStaticText &OneLineDelegate::laidOut(const QString &text, const QStyleOptionViewItem &option, int width) const
{
    // Example: when a view turns right-to-left, the trailing 'l' becomes 'r', so every kept layout
    // is dropped and laid out again.
    const QString key = option.font.key() + QLatin1Char(option.direction == Qt::RightToLeft ? 'r' : 'l');
    // The returned reference is used at once by paint: a later call may clear the hash or insert
    // into it, and either can leave the reference dangling.
    if (key != m_layoutKey || m_layouts.size() >= MostLayouts) {
        m_layouts.clear();
        m_layoutKey = key;
    }
    auto found = m_layouts.find(text);
    if (found == m_layouts.end())
        found = m_layouts.insert(text, Layout{OneLine(text, option), -1, QStaticText()});
    Layout &layout = found.value();
    if (layout.whole.size().width() <= width)
        return layout.whole;
    // Only one elided form is kept per text: narrowing a column from 100 to 80 pixels elides the
    // text again and overwrites the 100-pixel form.
    if (layout.elidedWidth != width) {
        layout.elided = OneLine(option.fontMetrics.elidedText(text, option.textElideMode, width), option);
        layout.elidedWidth = width;
    }
    return layout.elided;
}

void OneLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear(); // the style paints the background, selection, icon and focus frame only
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (text.isEmpty())
        return;

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(margin, 0, -margin, 0);
    const QStaticText &line = laidOut(text, cell, textRect.width());
    const QSizeF size = line.size();
    // visualAlignment mirrors left and right for a right-to-left cell unless AlignAbsolute is set,
    // so the tests below work in screen terms.
    const Qt::Alignment alignment = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    qreal left = textRect.left();
    // Example: a 60-pixel line in a 100-pixel rectangle that starts at x = 10 begins at 10 + 100 −
    // 60 = 50.
    if (alignment & Qt::AlignRight)
        left = textRect.left() + textRect.width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        left = textRect.left() + (textRect.width() - size.width()) / 2;
    qreal top = textRect.top();
    if (alignment & Qt::AlignVCenter)
        top += (textRect.height() - size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        top += textRect.height() - size.height();
    // Saving and restoring the painter keeps this pen and clip out of the painting of the next
    // cell.
    painter->save();
    painter->setPen(TextColour(cell));
    painter->setClipRect(textRect);
    painter->drawStaticText(QPointF(left, top), line);
    painter->restore();
}
