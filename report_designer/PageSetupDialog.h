#pragma once

#include <QDialog>
#include <QMarginsF>
#include <QSizeF>

#include "report/reportviews.h"

class MmSpinBox;
class QComboBox;
class QRadioButton;

// What the page-setup dialog chose: the paper's code and its portrait size, the orientation, the margins.
struct PageSetupChoice {
    int code = 0;
    QSizeF portraitMm;
    bool landscape = false;
    QMarginsF marginsMm;
};

// The page setup of the designed template: paper size (a named size, or one's own), orientation and the
// four margins, in millimetres, shown with the page's present values.
class PageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PageSetupDialog(const PageRef &page, QWidget *parent = nullptr);

    PageSetupChoice choice() const;

    QComboBox *paperBox = nullptr;
    QRadioButton *portraitBtn = nullptr;
    QRadioButton *landscapeBtn = nullptr;
    MmSpinBox *paperWidthBox = nullptr;
    MmSpinBox *paperHeightBox = nullptr;
    MmSpinBox *leftMarginBox = nullptr;
    MmSpinBox *topMarginBox = nullptr;
    MmSpinBox *rightMarginBox = nullptr;
    MmSpinBox *bottomMarginBox = nullptr;

private:
    void buildControls();
    void showPage(const PageRef &page);
    // A named paper fills in its size; only a size of one's own can be typed.
    void followPaper();
};
