#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// What every entry and edit window of records shares: the list of the chassis's other records with its
// row count, edit and delete buttons, and the save, save-and-print and close buttons; and how it runs:
// its opening steps (FormShow) run once the window is on the screen, a step's error is reported without
// leaving the window half done, and the window can close itself once the event that runs now has ended.
//
// A window whose fields or drawing were changed since it opened asks before Esc, the close box or "بسته"
// discard them ("No" the default); an unchanged one closes at once.
class TRecordWindow : public QDialog
{
    Q_OBJECT

public:
    // The question asked before a changed window is closed without saving.
    static const QString DiscardQuestion;

    // Whether the fields or the drawing differ from what the window showed once it had opened.
    bool isChanged() const;
    // Closes without asking: after a save, or when the caller means to throw the changes away.
    void closeWithoutAsking();

    QLabel *numrowsLbl = nullptr;
    QPushButton *Button4 = nullptr; // the insert windows show it
    QPushButton *Button5 = nullptr;
    QPushButton *saveBtn = nullptr; // insertBtn or updateBtn
    QPushButton *printBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    QPushButton *reprintBtn = nullptr; // the edit windows: prints the stored record without saving

protected:
    using QDialog::QDialog;

    // Puts `grid` into `group` over a row with "تعداد:", numrowsLbl, Button4 "ویرایش" and Button5 "حذف".
    void buildListGroup(QGroupBox *group, QWidget *grid);
    // Creates the print, save and close buttons; the row they stand in, from the right.
    QHBoxLayout *buildBottomButtons();
    // Adds reprintBtn "چاپ دوباره" beside the save-and-print button (the edit windows).
    void addReprintButton();

    // Closes the window once the event that runs now has ended.
    void postClose();
    // Runs a window step; a server error is reported and, with `closeOnError`, the window closes.
    void runStep(const std::function<void()> &step, bool closeOnError = false);

    void showEvent(QShowEvent *event) override;
    virtual void FormShow() = 0;

    // What the window's fields hold, compared with what they held at opening.
    virtual QStringList fieldValues() const = 0;
    // Whether the picture was drawn on; windows without a picture have none.
    virtual bool drawingChanged() const { return false; }
    // Takes what the window shows now as its state at opening; called once the opening steps are done.
    void markUnchanged();

    // Every close by the user comes here (Esc presses "بسته", which closes, and a close asks reject).
    void reject() override;
    void done(int result) override;

private:
    QHBoxLayout *m_bottomButtons = nullptr;
    // The field values at opening; none while the window is not open on a record.
    std::optional<QStringList> m_openedValues;
};
