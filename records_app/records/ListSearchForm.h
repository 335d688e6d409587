#pragma once

#include <QDialog>

#include "records_app/core/RecordKind.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TShamsiDatePicker;

// What tells the three search windows of the lists apart.
struct ListSearchDesign {
    QString objectName; // InfoListSearchFrm
    QString caption;
    QString idBoxName;                // infoIDEdt
    QString closedOptionKey;          // its key in section "Info" of app.ini: whether it closes after a search
    const RecordKind *kind = nullptr; // the boxes take texts as long as its columns
};

// The search window of one of the lists: the id search, or the search by name, telephone, plate,
// chassis number and a day or a range of days. It reads its boxes and pickers, builds the criteria in the
// core and hands them to the lists window's search for its kind (runSearch); the lists window shows the
// result behind it. The boxes keep what was typed from one opening to the next.
class TListSearchForm : public QDialog
{
    Q_OBJECT

public:
    explicit TListSearchForm(const ListSearchDesign &design, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *idEdt = nullptr; // the id box, named after the kind (infoIDEdt, techIDEdt, injIDEdt)
    QPushButton *Button1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *nameEdt = nullptr;
    QLineEdit *phoneNumberEdt = nullptr;
    QLineEdit *plaqueEdt = nullptr;
    QLineEdit *chassisEdt = nullptr;
    TShamsiDatePicker *dateXCalPlnrDBMaskDtePkr = nullptr;
    TShamsiDatePicker *diff1DateXCalPlannerDBMaskDatePicker = nullptr;
    TShamsiDatePicker *diff2DateXCalPlannerDBMaskDatePicker = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button8 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *closeBtn = nullptr;
    QCheckBox *closeCheckBox = nullptr;

    // The criteria the field search would pass now.
    SearchCriteria FieldCriteria() const;

public slots:
    void FormShow();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button8Click();

protected:
    // Hands the criteria to the lists window's search of this window's kind.
    virtual void runSearch(const SearchCriteria &criteria) = 0;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildIdGroup(const QString &idBoxName);
    void buildFieldGroup();
    void connectPickerRules();
    void setBoxLengths();
    void searchWith(const SearchCriteria &criteria);
    void FormClose();

    ListSearchDesign m_design;
};
