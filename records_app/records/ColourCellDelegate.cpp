#include "records_app/records/ColourCellDelegate.h"

#include <QPainter>

#include "foundation/ui/querymodel.h"
#include "records_app/core/BodyPicture.h"

ColourCellDelegate::ColourCellDelegate(QueryModel *model, const QString &colourField, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_colourField(colourField)
{
}

QColor ColourCellDelegate::CellColour(const QModelIndex &index) const
{
    const int recNo = m_model->RecNoOf(index);
    if (recNo <= 0 || !m_model->Query())
        return Qt::white;
    const QString number = m_model->Query()->Row(recNo).Text(m_colourField);
    bool isNumber = false;
    const int colourNumber = number.toInt(&isNumber);
    return QColor::fromRgb(isNumber ? PenColour(colourNumber) : qRgb(255, 255, 255));
}

void ColourCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->fillRect(option.rect, CellColour(index));
    QStyleOptionViewItem textOnly = option;
    initStyleOption(&textOnly, index);
    textOnly.backgroundBrush = Qt::NoBrush;
    // The swatch stays visible on the selected row: only the text is drawn over it, in black.
    textOnly.state &= ~QStyle::State_Selected;
    textOnly.palette.setColor(QPalette::Text, Qt::black);
    textOnly.displayAlignment = Qt::AlignCenter;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &textOnly, painter, widget);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}
