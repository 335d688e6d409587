#pragma once

#include <QStyledItemDelegate>

// Paints the cells of an item view that hold one line of text (and perhaps an icon) the way the style
// does, but lays each text out once: the style's own cell painting shapes a text two or three times (for
// its size, its place and its elided form), which makes the first paint of a grid of Persian text slow.
// A text wider than its cell is elided as the view says.
class OneLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
