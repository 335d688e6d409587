#pragma once

#include <QStyledItemDelegate>

// Paints the "رنگ تغییر" cell of a grid of colour visits: the background in the visit's pen colour, or
// white for a visit that drew nothing (its text "(بدون تغییر)" drawn over it). The colour number comes
// from the model's RecordListModel::ColourNumberRole.
class ColourCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ColourCellDelegate(QObject *parent = nullptr);

    // The colour a cell of that row is painted in.
    static QColor CellColour(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
