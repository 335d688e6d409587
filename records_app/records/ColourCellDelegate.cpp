/*
 * Paints a grid cell in the row's pen colour with its text centred in black over it, so the colour
 * stays visible on a selected row, and adds a dotted frame when the cell has focus.
 */
#include "records_app/records/ColourCellDelegate.h"

#include <QPainter>

#include "records_app/core/BodyPicture.h"
#include "records_app/core/RecordListModel.h"

ColourCellDelegate::ColourCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QColor ColourCellDelegate::CellColour(const QModelIndex &index)
{
    // A row with no colour number (an invalid variant) gets white; any other number goes through
    // PenColour.
    const QVariant number = index.data(RecordListModel::ColourNumberRole);
    return QColor::fromRgb(number.isValid() ? PenColour(number.toInt()) : qRgb(255, 255, 255));
}

void ColourCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->fillRect(option.rect, CellColour(index));
    QStyleOptionViewItem textOnly = option;
    initStyleOption(&textOnly, index);
    // Clearing the brush keeps the style from painting a background over the swatch already
    // filled.
    textOnly.backgroundBrush = Qt::NoBrush;
    // The swatch stays visible on the selected row: only the text is drawn over it, in black.
    textOnly.state &= ~QStyle::State_Selected;
    textOnly.palette.setColor(QPalette::Text, Qt::black);
    textOnly.displayAlignment = Qt::AlignCenter;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    // With no widget there is no style, so only the swatch and the focus frame are drawn.
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &textOnly, painter, widget);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        // Shrinking by one pixel keeps the right and bottom edges of the frame inside the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}
