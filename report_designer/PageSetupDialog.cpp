/*
 * A dialog that shows a page's paper size, orientation and margins in millimetres and returns the
 * edited values as a PageSetupChoice. The constructor builds the controls, loads the page into
 * them and then connects the paper list to followPaper. Width and height are always held in
 * portrait order, and landscape is a separate flag. The width and height boxes can be edited only
 * while the paper list's current entry carries OwnPaperSize.
 */
#include "report_designer/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/windowsetup.h"
#include "report_designer/MmSpinBox.h"
#include "report_designer/model/designeredits.h"

namespace
{

// The paper code for a size of one's own. showPage and followPaper compare the list's current data
// against it.
constexpr int OwnPaperSize = 256;

// Sets a range that replaces MmSpinBox's default of ±2000.
MmSpinBox *newMmBox(QWidget *parent, const QString &name, double lowest, double highest)
{
    auto *box = new MmSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lowest, highest);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const PageRef &page, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(QStringLiteral("تنظیم صفحه"));
    buildControls();
    showPage(page);
    connect(paperBox, &QComboBox::activated, this, &PageSetupDialog::followPaper);
}

void PageSetupDialog::buildControls()
{
    paperBox = new QComboBox(this);
    paperBox->setObjectName(QStringLiteral("paperBox"));
    // Each entry stores its paper code as item data, which findData and currentData read back.
    for (const PaperChoice &choice : paperChoices())
        paperBox->addItem(choice.name, choice.code);
    portraitBtn = new QRadioButton(QStringLiteral("عمودی"), this);
    portraitBtn->setObjectName(QStringLiteral("portraitBtn"));
    landscapeBtn = new QRadioButton(QStringLiteral("افقی"), this);
    landscapeBtn->setObjectName(QStringLiteral("landscapeBtn"));
    // Paper sides may be 10 to 2000 mm and margins 0 to 100 mm.
    paperWidthBox = newMmBox(this, QStringLiteral("paperWidthBox"), 10, 2000);
    paperHeightBox = newMmBox(this, QStringLiteral("paperHeightBox"), 10, 2000);
    leftMarginBox = newMmBox(this, QStringLiteral("leftMarginBox"), 0, 100);
    topMarginBox = newMmBox(this, QStringLiteral("topMarginBox"), 0, 100);
    rightMarginBox = newMmBox(this, QStringLiteral("rightMarginBox"), 0, 100);
    bottomMarginBox = newMmBox(this, QStringLiteral("bottomMarginBox"), 0, 100);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("اندازه کاغذ:"), paperBox);
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(portraitBtn);
    orientation->addWidget(landscapeBtn);
    form->addRow(QStringLiteral("جهت:"), orientation);
    form->addRow(QStringLiteral("پهنای کاغذ (میلی‌متر):"), paperWidthBox);
    form->addRow(QStringLiteral("بلندی کاغذ (میلی‌متر):"), paperHeightBox);
    form->addRow(QStringLiteral("حاشیه چپ (میلی‌متر):"), leftMarginBox);
    form->addRow(QStringLiteral("حاشیه بالا (میلی‌متر):"), topMarginBox);
    form->addRow(QStringLiteral("حاشیه راست (میلی‌متر):"), rightMarginBox);
    form->addRow(QStringLiteral("حاشیه پایین (میلی‌متر):"), bottomMarginBox);
    QDialogButtonBox *buttons = OkCancelButtons(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PageSetupDialog::showPage(const PageRef &page)
{
    const QSizeF size = page.paperSizeMm();
    const bool isLandscape = page.landscape();
    const int index = paperBox->findData(page.paperSizeCode());
    // A code that is not in the list selects the list's last entry.
    paperBox->setCurrentIndex(index >= 0 ? index : paperBox->count() - 1);
    (isLandscape ? landscapeBtn : portraitBtn)->setChecked(true);
    // The page gives its size in its present orientation, so a landscape size is transposed back.
    // A landscape 297 × 210 paper shows as 210 wide and 297 high.
    const QSizeF portraitSize = isLandscape ? size.transposed() : size;
    paperWidthBox->setValue(portraitSize.width());
    paperHeightBox->setValue(portraitSize.height());
    const QMarginsF margins = page.marginsMm();
    leftMarginBox->setValue(margins.left());
    topMarginBox->setValue(margins.top());
    rightMarginBox->setValue(margins.right());
    bottomMarginBox->setValue(margins.bottom());
    // Whether the boxes can be edited depends on the entry actually selected, including the
    // fallback above.
    const bool own = paperBox->currentData().toInt() == OwnPaperSize;
    paperWidthBox->setEnabled(own);
    paperHeightBox->setEnabled(own);
}

// For a named paper, the portrait size of the matching choice is written into the boxes. For a
// size of one's own, the values already in the boxes are kept as a starting point and only
// unlocked. If two choices share a code, the later one's size is the one that stays.
void PageSetupDialog::followPaper()
{
    const int code = paperBox->currentData().toInt();
    for (const PaperChoice &choice : paperChoices()) {
        if (choice.code == code && code != OwnPaperSize) {
            paperWidthBox->setValue(choice.portraitMm.width());
            paperHeightBox->setValue(choice.portraitMm.height());
        }
    }
    paperWidthBox->setEnabled(code == OwnPaperSize);
    paperHeightBox->setEnabled(code == OwnPaperSize);
}

// Reads the controls as they stand. The size is in portrait order whatever the orientation, and
// nothing checks that the margins fit inside the paper.
PageSetupChoice PageSetupDialog::choice() const
{
    return {
        paperBox->currentData().toInt(), QSizeF(paperWidthBox->value(), paperHeightBox->value()),
        landscapeBtn->isChecked(),
        QMarginsF(leftMarginBox->value(), topMarginBox->value(), rightMarginBox->value(), bottomMarginBox->value())};
}
