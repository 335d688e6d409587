#pragma once

#include <QDialog>

#include "records_app/core/ReportFields.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The workshop's settings: the title, the two printing choices and the theme, saved only by
// "بروزرسانی"; and the report designer on each record kind's template.
class TOptionsFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionsFrm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *appTitleEdt = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *printPreviewCheckBox = nullptr;
    QCheckBox *printerChckBox = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *carFileTemplateBtn = nullptr; // the car's file template
    QGroupBox *GroupBox3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *themeListComBox = nullptr;
    QPushButton *closeBtn = nullptr;
    QPushButton *Button1 = nullptr;

public slots:
    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void carFileTemplateBtnClick();
    void closeBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTheme();
    // The theme index the list stands on; the default theme when no entry is selected.
    int chosenTheme() const;
    void openDesigner(ReportKind kind);
};

extern TOptionsFrm *OptionsFrm;
