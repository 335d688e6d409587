#pragma once

#include <QStyledItemDelegate>

class QueryModel;

// Paints the "رنگ تغییر" cell of a grid of colour visits: the background in the visit's pen colour, or
// white for a visit that drew nothing (its text "(بدون تغییر)" drawn over it).
class ColourCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // `model` shows rows of the visits table; their colour numbers are read from `colourField`.
    ColourCellDelegate(QueryModel *model, const QString &colourField, QObject *parent = nullptr);

    // The colour a cell of that row is painted in.
    QColor CellColour(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QueryModel *m_model;
    QString m_colourField;
};
