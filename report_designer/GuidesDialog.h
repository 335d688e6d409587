#pragma once

#include <QDialog>

#include "report_designer/model/designerguides.h"

class MmSpinBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// The page's guide lines from the keyboard: the list of guides (in millimetres from the paper's edge, as
// the rulers count), a guide added at a typed place, the chosen guide removed. The edited set is taken
// with "تأیید".
class GuidesDialog : public QDialog
{
    Q_OBJECT

public:
    GuidesDialog(const PageGuides &guides, QWidget *parent = nullptr);

    PageGuides guides() const { return m_guides; }

    QListWidget *guideList = nullptr;
    QRadioButton *horizontalBtn = nullptr;
    QRadioButton *verticalBtn = nullptr;
    MmSpinBox *positionBox = nullptr;
    QPushButton *addBtn = nullptr;
    QPushButton *removeBtn = nullptr;

private:
    void fillList();
    void addTyped();
    void removeChosen();

    PageGuides m_guides;
};
