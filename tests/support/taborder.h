#pragma once

#include <QList>
#include <QWidget>

// The widgets that the Tab key visits, in order, starting with `first`: `count` of them.
inline QList<QWidget *> TabOrderFrom(QWidget *first, qsizetype count)
{
    QList<QWidget *> order{first};
    QWidget *widget = first;
    while (order.size() < count) {
        widget = widget->nextInFocusChain();
        if (widget == first)
            break;
        if (widget->focusPolicy() & Qt::TabFocus)
            order.append(widget);
    }
    return order;
}
