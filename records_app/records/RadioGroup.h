#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons that answers with the index of the chosen item, -1 while none is
// chosen; setItemIndex(-1) takes the choice back.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int itemIndex() const;
    // Chooses the item `index`; an index outside the items chooses none.
    void setItemIndex(int index);

    QRadioButton *item(int index) const { return m_items.value(index); }
    int itemCount() const { return int(m_items.size()); }

private:
    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_items;
};
