#include "foundation/ui/OneLineDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace
{

// The pen colour the style gives a cell's text.
QColor TextColour(const QStyleOptionViewItem &option)
{
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group,
                                option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

// `text` laid out on one line of `width` in the option's font, direction and alignment.
void LayOut(QTextLayout &layout, const QString &text, const QStyleOptionViewItem &option, int width)
{
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    layout.setText(text);
    layout.setFont(option.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(width);
    layout.endLayout();
}

} // namespace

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
    QTextLayout layout;
    LayOut(layout, text, cell, textRect.width());
    if (layout.lineCount() == 0)
        return;
    if (layout.lineAt(0).naturalTextWidth() > textRect.width())
        LayOut(layout, cell.fontMetrics.elidedText(text, cell.textElideMode, textRect.width()), cell, textRect.width());
    const QTextLine line = layout.lineAt(0);
    qreal top = textRect.top();
    if (cell.displayAlignment & Qt::AlignVCenter)
        top += (textRect.height() - line.height()) / 2;
    else if (cell.displayAlignment & Qt::AlignBottom)
        top += textRect.height() - line.height();
    painter->save();
    painter->setPen(TextColour(cell));
    painter->setClipRect(textRect);
    layout.draw(painter, QPointF(textRect.left(), top));
    painter->restore();
}
