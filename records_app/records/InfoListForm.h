#pragma once

#include <functional>

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include "foundation/core/dbquery.h"
#include "records_app/core/RecordKind.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QueryModel;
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

    // One tab: its kind, its query, its controls and what it holds between refreshes.
    struct ListTab {
        const RecordKind *kind = nullptr;
        DbQuery *query = nullptr;
        QueryModel *model = nullptr;       // the main grid's columns
        QueryModel *statusModel = nullptr; // the status grid's columns (technical, injector)
        QComboBox *sortList = nullptr;
        QComboBox *orderList = nullptr;
        QSpinBox *rowLimitBox = nullptr;
        QTableView *grid = nullptr;
        QTableView *statusGrid = nullptr;
        QLabel *countLabel = nullptr;
        QList<QPlainTextEdit *> memos; // each shows the field named by its object's "field" property
        QPushButton *editButton = nullptr;
        QPushButton *deleteButton = nullptr;
        QPushButton *newButton = nullptr;
        QPushButton *searchButton = nullptr;
        QPushButton *closeButton = nullptr;

        QString filter;                   // the current search: empty, or "WHERE " and its conditions
        int shownLimit = DefaultRowLimit; // the row limit of the rows shown

        // The computed texts of the columns, worked out once per fetched row: computed[row][column].
        QList<std::function<QString(const DbRow &)>> computers;
        QList<QStringList> computed;
    };

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;

    DbQuery listZQuery;
    DbQuery techZQuery;
    DbQuery injZQuery;
    ListTab info;
    ListTab tech;
    ListTab inj;

    // The controls under the names the design gives them.
    QComboBox *sortTypeComBox = nullptr, *techSortTypeComBox = nullptr, *injSortTypeComBox = nullptr;
    QComboBox *orderTypesComBox = nullptr, *techOrderTypesComBox = nullptr, *injOrderTypesComBox = nullptr;
    QSpinBox *sqlLimitSpnEdt = nullptr, *TechSqlLimitSpnEdt = nullptr, *injSqlLimitSpnEdt = nullptr;
    QTableView *listDBGrid = nullptr, *techlistDBGrid = nullptr, *injlistDBGrid = nullptr;
    QTableView *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    QLabel *numrowsLbl = nullptr, *technumrowsLbl = nullptr, *injnumrowsLbl = nullptr;
    QPlainTextEdit *colorInspectionDBMemo = nullptr, *descDBMemo = nullptr;
    QPlainTextEdit *techDescDBMemo = nullptr, *injDescDBMemo = nullptr;
    TPictureBox *Image1 = nullptr;
    ColourCellDelegate *colourCells = nullptr;
    QPushButton *Button1 = nullptr, *Button4 = nullptr, *Button5 = nullptr, *Button14 = nullptr, *closeBtn = nullptr;
    QPushButton *Button8 = nullptr, *Button3 = nullptr, *Button2 = nullptr, *Button7 = nullptr, *Button6 = nullptr;
    QPushButton *Button13 = nullptr, *Button10 = nullptr, *Button9 = nullptr, *Button12 = nullptr, *Button11 = nullptr;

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

    // The picture is loaded for the row the cursor rests on, after this many milliseconds.
    static constexpr int PictureDelayMs = 40;
    // Loads the current row's picture now instead of after the delay (the delay's own step).
    void loadCurrentPicture();
    bool picturePending() const { return m_pictureTimer.isActive(); }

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

protected:
    void showEvent(QShowEvent *event) override;
    void FormShow();

private:
    QWidget *buildTab(ListTab &tab, const QString &prefix, const QStringList &memoFields);
    void addColumns(ListTab &tab);
    void computeTexts(ListTab &tab);
    void showLongTexts(ListTab &tab);
    void connectViewControls(ListTab &tab);
    // Runs the count and list statements of `filter`; on success the tab keeps `filter` as its search.
    bool showPage(ListTab &tab, const QString &filter);
    void searchTab(ListTab &tab, const SearchCriteria &criteria);
    void deleteRecord(ListTab &tab);
    // Shows the edit window for the record under the tab's cursor, then reads the tab again and returns
    // to that record; the grid gets the focus.
    void editRecord(ListTab &tab, const std::function<void(qint64 id)> &showEditWindow);
    void markNotYetAvailable(QPushButton *button);

    QTimer m_pictureTimer;
};

extern TInfoListFrm *InfoListFrm;
