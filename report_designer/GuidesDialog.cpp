/*
 * A dialog that edits its own copy of the page's guides. It shows every guide in a list and lets
 * the user add one at a typed millimetre position or remove the selected one. addTyped and
 * removeChosen change m_guides and then rebuild the whole list with fillList. Each list line
 * stores its guide's orientation and index in item data, and that is how the buttons find the
 * guide in m_guides. Guides are stored in report pixels and shown in millimetres, converted with
 * pxToMm and mmToPx.
 */
#include "report_designer/GuidesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/windowsetup.h"
#include "report/attrcodec.h"
#include "report_designer/MmSpinBox.h"

GuidesDialog::GuidesDialog(const PageGuides &guides, QWidget *parent) : QDialog(parent), m_guides(guides)
{
    setObjectName(QStringLiteral("guidesDialog"));
    setWindowTitle(QStringLiteral("خطوط راهنما"));
    guideList = new QListWidget(this);
    guideList->setObjectName(QStringLiteral("guideList"));
    horizontalBtn = new QRadioButton(QStringLiteral("افقی (فاصله از لبه بالای کاغذ)"), this);
    horizontalBtn->setObjectName(QStringLiteral("horizontalBtn"));
    // One direction is checked from the start, so addTyped always has an orientation to read.
    horizontalBtn->setChecked(true);
    verticalBtn = new QRadioButton(QStringLiteral("عمودی (فاصله از لبه چپ کاغذ)"), this);
    verticalBtn->setObjectName(QStringLiteral("verticalBtn"));
    positionBox = new MmSpinBox(this);
    positionBox->setObjectName(QStringLiteral("positionBox"));
    // Positions are measured from the paper's edge, so the box allows no negative values, unlike
    // MmSpinBox's default range.
    positionBox->setRange(0, 2000);
    addBtn = new QPushButton(QStringLiteral("افزودن"), this);
    addBtn->setObjectName(QStringLiteral("addBtn"));
    // With auto-default off, Enter in the position box does not press the add or remove button.
    addBtn->setAutoDefault(false);
    removeBtn = new QPushButton(QStringLiteral("حذف خط انتخاب شده"), this);
    removeBtn->setObjectName(QStringLiteral("removeBtn"));
    removeBtn->setAutoDefault(false);
    connect(addBtn, &QPushButton::clicked, this, &GuidesDialog::addTyped);
    connect(removeBtn, &QPushButton::clicked, this, &GuidesDialog::removeChosen);

    auto *form = new QFormLayout;
    auto *direction = new QVBoxLayout;
    direction->addWidget(horizontalBtn);
    direction->addWidget(verticalBtn);
    form->addRow(QStringLiteral("جهت:"), direction);
    form->addRow(QStringLiteral("جای خط (میلی‌متر):"), positionBox);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(addBtn);
    rowButtons->addWidget(removeBtn);
    rowButtons->addStretch(1);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("خطوط راهنمای برگه:"), this));
    layout->addWidget(guideList, 1);
    layout->addLayout(form);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);
    fillList();
    positionBox->setFocus();
}

// Horizontal guides are listed first and then vertical ones, each in stored order. The stored
// indexes hold only until m_guides changes again, which is why every change refills the list.
void GuidesDialog::fillList()
{
    guideList->clear();
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const std::vector<double> &list = m_guides.along(orientation);
        for (size_t i = 0; i < list.size(); ++i) {
            // Each position is shown in millimetres with one decimal, so two guides closer than
            // 0.05 mm apart can show the same text.
            const QString mm = QString::number(pxToMm(list[i]), 'f', 1);
            auto *item =
                new QListWidgetItem(orientation == Qt::Horizontal
                                        ? QStringLiteral("افقی، %1 میلی‌متر از لبه بالا").arg(mm)
                                        : QStringLiteral("عمودی، %1 میلی‌متر از لبه چپ").arg(mm),
                                    guideList);
            item->setData(Qt::UserRole, int(orientation));
            item->setData(Qt::UserRole + 1, int(i));
        }
    }
    // With no lines there is nothing to remove.
    removeBtn->setEnabled(guideList->count() > 0);
}

// Appends the guide without checking for duplicates: adding the same position twice gives two
// guides. The new guide is last in its list, so after the refill the loop finds the line with that
// orientation and index size−1 and makes it current.
void GuidesDialog::addTyped()
{
    // The typed text counts even when the button is pressed without leaving the box first.
    positionBox->interpretText();
    const Qt::Orientation orientation = horizontalBtn->isChecked() ? Qt::Horizontal : Qt::Vertical;
    std::vector<double> &list = m_guides.along(orientation);
    list.push_back(mmToPx(positionBox->value()));
    fillList();
    for (int row = 0; row < guideList->count(); ++row) {
        const QListWidgetItem *item = guideList->item(row);
        if (item->data(Qt::UserRole).toInt() == int(orientation) &&
            item->data(Qt::UserRole + 1).toInt() == int(list.size()) - 1)
            guideList->setCurrentRow(row);
    }
}

// Removes the guide that the current line points to, after checking its index against the list.
// The same row is then made current again, or the last row when the last one was removed. For
// example, removing row 2 of 3 leaves 2 lines, and min(2, 1) selects row 1. An emptied list gives
// −1, which leaves no current row.
void GuidesDialog::removeChosen()
{
    const QListWidgetItem *item = guideList->currentItem();
    if (!item)
        return;
    std::vector<double> &list = m_guides.along(Qt::Orientation(item->data(Qt::UserRole).toInt()));
    const int index = item->data(Qt::UserRole + 1).toInt();
    if (index >= 0 && index < int(list.size()))
        list.erase(list.begin() + index);
    const int row = guideList->currentRow();
    fillList();
    guideList->setCurrentRow(std::min(row, guideList->count() - 1));
}
