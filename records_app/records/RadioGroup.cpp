/*
 * Builds a group box with one radio button in a row for each item and answers with the checked
 * item's index. Each button's id in the button group is its index, so the group's checkedId gives
 * the index directly, or -1 while none is checked.
 */
#include "records_app/records/RadioGroup.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    for (int index = 0; index < items.size(); ++index) {
        auto *button = new QRadioButton(items[index], this);
        m_group->addButton(button, index);
        m_items << button;
        layout->addWidget(button);
    }
    layout->addStretch();
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    // Example: with three items, setItemIndex(3) or setItemIndex(-1) unchecks all three buttons.
    if (index >= 0 && index < m_items.size()) {
        m_items[index]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: it lets go only while it is not exclusive.
    m_group->setExclusive(false);
    for (QRadioButton *button : std::as_const(m_items))
        button->setChecked(false);
    m_group->setExclusive(true);
}
