#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the cells of an item view that hold one line of text (and perhaps an icon) the way the style
// does, but lays each text out once and keeps the layout: the style's own cell painting shapes a text two
// or three times at every paint (for its size, its place and its elided form), which makes painting a
// grid of Persian text slow. A text wider than its cell is elided as the view says.
class OneLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets the kept layouts (they are also forgotten when the font or direction changes and when many
    // have been kept).
    void clearLayouts() const;

private:
    // A text as laid out, whole and elided to the width it was last elided to.
    struct Layout {
        QStaticText whole;
        int elidedWidth = -1;
        QStaticText elided;
    };
    const QStaticText &laidOut(const QString &text, const QStyleOptionViewItem &option, int width) const;

    mutable QHash<QString, Layout> m_layouts;
    mutable QString m_layoutKey; // the font and direction of the kept layouts
};
