#pragma once

#include <functional>

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include "records_app/core/RecordListModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class ColourCellDelegate;
class TPictureBox;

// The workshop's record lists: one tab per kind of record (colour visits, technical inspections, injector
// jobs), each a page of its table's records under the tab's current search, sorted and cut to a row limit,
// with the number of all matching records, the current record's long texts and the buttons that enter,
// edit, search and delete records. The colour tab also shows the current visit's body picture.
class TInfoListFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TInfoListFrm(QWidget *parent = nullptr);

    // One tab: its list model and its controls.
    struct ListTab {
        RecordListModel *model = nullptr; // the rows, the search, the view and the count
        QComboBox *sortList = nullptr;
        QComboBox *orderList = nullptr;
        QSpinBox *rowLimitBox = nullptr;
        QTableView *grid = nullptr;
        QTableView *statusGrid = nullptr; // technical, injector: the status columns of the same rows
        QLabel *countLabel = nullptr;
        QList<QPlainTextEdit *> memos; // the current record's long texts, in the model's order
        QPushButton *editButton = nullptr;
        QPushButton *printButton = nullptr; // prints the record under the cursor as stored, without saving
        QPushButton *deleteButton = nullptr;
        QPushButton *newButton = nullptr;
        QPushButton *searchButton = nullptr;
        QPushButton *closeButton = nullptr;
        QPushButton *carFileButton = nullptr;       // "پرونده خودرو" of the current record's car
        QLabel *carCountLabel = nullptr;            // how many records of each kind the current record's car has
        QLineEdit *quickSearchBox = nullptr;        // owner name, phone, plate or chassis, searched as typed
        QTimer *quickSearchTimer = nullptr;         // the pause after the last key in the quick search box
        QWidget *changeLine = nullptr;              // above the grid while the table changed elsewhere since its read
        QPushButton *changeRefreshButton = nullptr; // "بروزرسانی" on that line: reads the tab again
    };

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    ListTab info;
    ListTab tech;
    ListTab inj;
    TPictureBox *Image1 = nullptr;
    ColourCellDelegate *colourCells = nullptr;

    // Set a tab's search and show its first page; the texts as the user typed them. A failed statement
    // leaves the tab and its search as they were, with the error shown.
    void Search(const SearchCriteria &criteria);
    void TechSearch(const SearchCriteria &criteria);
    void InjSearch(const SearchCriteria &criteria);

    // Read the tab's count and page again with its current search, sort, order and row limit.
    void refreshInfoList();
    void refreshTechList();
    void refreshInjList();

    // The row limit the tab's box stands for now (its text while it is typed into).
    int RowLimitOf(const ListTab &tab) const;
    ListView ViewOf(const ListTab &tab) const;

    // A row limit typed into the box counts once the typing has paused this many milliseconds.
    static constexpr int RowLimitPauseMs = 350;
    // The picture is loaded for the row the cursor rests on, after this many milliseconds.
    static constexpr int PictureDelayMs = 40;
    // Loads the current row's picture now instead of after the delay (the delay's own step).
    void loadCurrentPicture();
    // Whether the current row's picture is still awaited (the delay or its read).
    bool picturePending() const;

    // The current record's car is counted after the cursor rests this many milliseconds.
    static constexpr int CarCountDelayMs = 60;
    // Counts the current record's car on the shown tab now (the delay's own step).
    void countCurrentCar();
    // Whether the current row's counts are still awaited (the delay or their read).
    bool carCountPending() const;
    // The quick search box is searched once the typing has paused this many milliseconds (by default).
    static constexpr int QuickSearchPauseMs = 250;
    void setQuickSearchPause(int milliseconds);
    // Lists the records of the tab that its quick search box's text finds, now (the pause's own step).
    void quickSearch(ListTab &tab);
    bool quickSearchPending(const ListTab &tab) const { return tab.quickSearchTimer->isActive(); }
    // While the window is shown, every tab's table is checked for records changed by another workstation
    // this often (and whenever the window is activated); a tab whose table changed since its last read
    // shows its refresh line.
    static constexpr int ChangeCheckMs = 12000;
    void setChangeCheckInterval(int milliseconds) { m_changeTimer.setInterval(milliseconds); }
    // Starts the tabs' checks now (the timer's own step), on their reading threads; nothing is checked
    // while a window of this program stands above this one.
    void checkForChanges();
    // Whether a check started, or a tab's summary of its table taken after a read, is still awaited.
    bool changeCheckPending() const;

    // Shows the file of the car of the tab's current record, then reads the tab again.
    void openCarFile(ListTab &tab);

public slots:
    void Button1Click();
    void Button4Click();
    void Button5Click();
    void Button2Click();
    void Button9Click();
    void Button8Click();
    void Button3Click();
    void Button13Click();
    void Button10Click();
    void Button14Click();
    void Button7Click();
    void Button12Click();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FormShow();

private:
    QWidget *buildTab(ListTab &tab, const RecordKind &kind, const QString &prefix);
    void bindGrids(ListTab &tab);
    void connectKeys();
    void connectQuickSearch(ListTab &tab);
    // Esc and Enter in a quick search box; true when the key was used.
    bool quickSearchKey(ListTab &tab, QEvent *event);
    ListTab &currentTab();
    int columnWidth(const QTableView *grid, int column) const;
    void sortByColumn(ListTab &tab, int column);
    void showSortIndicator(ListTab &tab);
    void showLongTexts(ListTab &tab);
    void connectViewControls(ListTab &tab);
    // Reads the tab's page again with the view of its boxes, and its count when `withCount`.
    void showPage(ListTab &tab, bool withCount);
    void searchTab(ListTab &tab, const SearchCriteria &criteria);
    void deleteRecord(ListTab &tab);
    // Prints the record under the tab's cursor as it is stored (its stored date and hour).
    void printRecord(ListTab &tab);
    // Shows the edit window for the record under the tab's cursor, then reads the tab again and returns
    // to that record; the grid gets the focus.
    void editRecord(ListTab &tab, const std::function<void(qint64 id)> &showEditWindow);
    // Runs a step that reads the server; an error is shown and false returned.
    bool run(const std::function<void()> &step);
    // A failed read of a tab; a lost connection is reported once per action of the user.
    void reportLoadFailure(const QString &message);
    bool m_connectionReported = false;
    void openSearchWindow(QDialog *searchWindow, ListTab &tab);

    bool otherWindowAbove() const;

    class BackgroundReader *m_pictureReader = nullptr;
    class BackgroundReader *m_carCountReader = nullptr;
    QTimer m_pictureTimer;
    QTimer m_carCountTimer;
    QTimer m_changeTimer;
};

extern TInfoListFrm *InfoListFrm;
