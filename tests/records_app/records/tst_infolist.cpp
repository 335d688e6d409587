// The record lists window on the real server, used the way the operator uses it: the three tabs' pages
// and counts, sort, order and row limit, the searches the search windows will set, deleting with its
// question, the current record's long texts, status texts and picture, and texts that look like SQL.
#include <memory>

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include "foundation/core/sqlfunctions.h"
#include "foundation/ui/PictureBox.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/SearchInput.h"
#include "records_app/core/schema.h"
#include "records_app/records/ReportOutput.h"
#include "foundation/core/appdir.h"
#include "foundation/core/shamsi.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InfoListForm.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/InjectorInsertForm.h"
#include "records_app/records/TechnicalEditForm.h"
#include "records_app/records/TechnicalInsertForm.h"
#include "records_app/shell/MainForm.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/taborder.h"

namespace
{
// Captions of the answer buttons that ModalAnswer clicks on the delete question: the delete tests
// click No to keep the record and Yes to remove it.
const QString Yes = QStringLiteral("بله");
const QString No = QStringLiteral("خیر");
// 2024-08-01 00:00 in the stored form: every day is 86400 of them.
constexpr qint64 Day = 1722470400;
// Seconds in one day. The searches and trims use it for boundaries: Day + DaySeconds - 1 is the
// last second of the same day, and Day + DaySeconds is the first second of the next.
constexpr qint64 DaySeconds = 86400;

// The order must match the tab widget's pages, because int(tab) is passed to setCurrentIndex,
// compared with currentIndex and used to index the screenshot names. Colour is 0, Technical 1 and
// Injector 2, as the tabText checks in tabsAndButtons confirm.
enum class Tab { Colour, Technical, Injector };

// The SQL text of `text` between single quotes.
QString quoted(const QString &text)
{
    // Used to build INSERT literals for names, chassis numbers and descriptions. The quote marks
    // sit outside EscapeSqlText, so texts that carry quotes, backslashes or SQL keywords are
    // stored as they are written, which is what hostileTextsAreShownAsEntered relies on.
    return u'\'' + EscapeSqlText(text) + u'\'';
}
} // namespace

// Needed so QTest data columns can carry a Tab or a SearchCriteria, through addColumn<Tab> and
// addColumn<SearchCriteria>, and so QFETCH can take them out again.
Q_DECLARE_METATYPE(Tab)
Q_DECLARE_METATYPE(SearchCriteria)

class TestInfoList : public QObject
{
    Q_OBJECT

private:
    // The logged-in program shared by every test function. It is created once in initTestCase and
    // reset in cleanupTestCase. Its installation runs raw SQL on the same server the window reads
    // from.
    std::unique_ptr<LoggedInProgram> m_program;

    // Returns a reference to the window's own tab, so anything done through it (combo indexes,
    // focus, clicks, MoveTo) acts on the live window rather than on a copy.
    TInfoListFrm::ListTab &tabOf(Tab tab)
    {
        return tab == Tab::Colour ? InfoListFrm->info : tab == Tab::Technical ? InfoListFrm->tech : InfoListFrm->inj;
    }
    // The table name comes from the tab model's Kind, so the helpers below always write to the
    // same table the tab reads.
    QString table(Tab tab) { return tabOf(tab).model->Kind().table; }
    // Runs a statement on the test's connection and returns its first value as text. records() and
    // the stored-date check in the print test use it to look at the server directly.
    QString value(const QString &sql) { return m_program->installation.exec(sql).toString(); }
    // Counts rows on the server itself, without going through the window's count label. The tests
    // compare the two, for example after a delete, or to show that a hostile text left the table
    // whole.
    int records(Tab tab) { return value(QStringLiteral("SELECT COUNT(*) FROM `") + table(tab) + u'`').toInt(); }

    // Adds a record with id `id`; the colour visits get picture id `pictureId`.
    void addRecord(Tab tab, qint64 id, qint64 date, const QString &name = QString(), const QString &chassis = QString(),
                   qint64 pictureId = 0)
    {
        // Every column is named after its table plus an underscore, for example technical_id, so
        // one prefix builds all the column names.
        const QString prefix = table(tab) + u'_';
        QString columns = QStringLiteral("`%1id`, `%1date`, `%1name`, `%1chassisnumber`, `%1description`").arg(prefix);
        // The description is a fixed word followed by the id. The memo checks expect that text,
        // for example for record 1 in statusTextsOfEachRow and record 2 in
        // currentRowsTextsAndPictureFollowTheCursor.
        QString values = QStringLiteral("%1, %2, %3, %4, %5")
                             .arg(id)
                             .arg(date)
                             .arg(quoted(name), quoted(chassis), quoted(QStringLiteral("شرح ") + QString::number(id)));
        // Only the colour table has a picture id and a colour-inspection text. The other tabs
        // ignore pictureId, so callers can pass the same arguments for every tab.
        if (tab == Tab::Colour) {
            columns += QStringLiteral(", `info-image_id`, `information_colorinspection`");
            values +=
                QStringLiteral(", %1, %2").arg(pictureId).arg(quoted(QStringLiteral("رنگ ") + QString::number(id)));
        }
        // A single INSERT with the id given explicitly, so tests can name records by id and
        // predict their order in the grid.
        m_program->installation.exec(
            QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)").arg(table(tab), columns, values));
    }
    // Records 1 … count; a higher id has an earlier date.
    void addRecords(Tab tab, int count)
    {
        // A bulk insert of bare rows that fill in only the id and date columns. Names and chassis
        // numbers are left to the table's defaults, so a chassis search such as "C1" never matches
        // these rows.
        const QString prefix = table(tab) + u'_';
        // The date of record n is Day - n * DaySeconds. For example, record 1 is one day before
        // Day and record 250 is 250 days before it. With the default sort (id, highest first) the
        // grid starts at 250, and row 100 is record 151.
        QStringList rows;
        for (int id = 1; id <= count; ++id)
            rows << QStringLiteral("(%1, %2)").arg(id).arg(Day - id * DaySeconds);
        m_program->installation.exec(
            QStringLiteral("INSERT INTO `%1` (`%2id`, `%2date`) VALUES %3").arg(table(tab), prefix, rows.join(u',')));
    }
    // A stored body picture; its id.
    qint64 addPicture()
    {
        // The query returns no rows ("WHERE 0") but opens the info-image table's columns, so
        // Append can start a new row on the shared query. The id is read after Post, so it is the
        // id the posted row received.
        RunSql(QStringLiteral("SELECT * FROM `info-image` WHERE 0"), true);
        SharedQuery().Append(QStringLiteral("info-image"), QStringLiteral("info-image_id"));
        SharedQuery().SetFieldBytes(QStringLiteral("info-image_picture"),
                                    ImageToStream(BodyPictureFromImage(EmptyBodyDiagram())));
        SharedQuery().Post();
        return SharedQuery().FieldInteger(QStringLiteral("info-image_id"));
    }

    // Pages and counts are read on the tabs' own threads: what a tab shows is looked at once its reads
    // are done.
    bool settled(Tab tab)
    {
        // Waits up to ten seconds for the tab's reads to finish and returns false on timeout.
        // Callers that ignore the result (gridRows, count, idAt) then read a tab that may still be
        // loading, and their comparisons fail.
        return QTest::qWaitFor([this, tab] { return !tabOf(tab).model->IsLoading(); }, 10000);
    }
    // Stops at the first tab that does not settle, so a false result does not say which tabs
    // finished.
    bool allSettled() { return settled(Tab::Colour) && settled(Tab::Technical) && settled(Tab::Injector); }
    // The window's check for changes made elsewhere, once every tab has taken its table's summary, and
    // its end: the checks run on the tabs' reading threads.
    [[nodiscard]] bool checkForChangesNow()
    {
        // The first wait lets any check already running finish. The check started next is then the
        // one whose end the second wait sees, and the line states the tests look at afterwards
        // come from it.
        const auto done = [] { return !InfoListFrm->changeCheckPending(); };
        if (!QTest::qWaitFor(done, 10000))
            return false;
        InfoListFrm->checkForChanges();
        return QTest::qWaitFor(done, 10000);
    }
    [[nodiscard]] bool open(Tab tab = Tab::Colour)
    {
        // The tab is chosen before show(), so the window opens on it. The call succeeds only when
        // the window is active and all three tabs, not just the shown one, have finished reading.
        InfoListFrm->PageControl1->setCurrentIndex(int(tab));
        InfoListFrm->show();
        InfoListFrm->activateWindow();
        return QTest::qWaitForWindowActive(InfoListFrm) && allSettled();
    }
    int gridRows(Tab tab)
    {
        // The grid's row count is the loaded page, capped by the row limit. It is not the total in
        // the count label.
        settled(tab);
        return tabOf(tab).grid->model()->rowCount();
    }
    QString count(Tab tab)
    {
        settled(tab);
        return tabOf(tab).countLabel->text();
    }
    qint64 idAt(Tab tab, int recNo)
    {
        settled(tab);
        // Record numbers are 1-based, as the loop in ids() shows. The id is read from the column
        // the tab's Kind names, so the same helper serves all three tables.
        return tabOf(tab).model->Query()->Row(recNo).Integer(tabOf(tab).model->Kind().idColumn);
    }
    qint64 currentId(Tab tab)
    {
        settled(tab);
        // Reads the query's current row: the cursor that MoveTo, arrow keys and a grid selection
        // move, and that edit, delete and print act on.
        return tabOf(tab).model->Query()->FieldInteger(tabOf(tab).model->Kind().idColumn);
    }
    QList<qint64> ids(Tab tab)
    {
        settled(tab);
        QList<qint64> shown;
        // Walks the loaded page from record 1 to RecordCount, in the order the grid shows. The
        // result therefore follows the sort, the order, the row limit and any search.
        for (int recNo = 1; recNo <= tabOf(tab).model->Query()->RecordCount(); ++recNo)
            shown << idAt(tab, recNo);
        return shown;
    }
    // The text a grid shows in `column` of row `recNo`.
    QString cell(QTableView *grid, int recNo, ListColumn column, int status = -1)
    {
        // The cast assumes every grid the tests pass (main or status grid) has a RecordListModel.
        // ColumnOf picks one of several status columns through `status`; -1 is the default for
        // columns that are not status columns.
        auto *model = static_cast<RecordListModel *>(grid->model());
        const int at = model->ColumnOf(column, status);
        // The cell is one the grid shows.
        if (at < 0 || grid->isColumnHidden(at))
            return QStringLiteral("<column not shown>");
        // IndexOf turns the 1-based record number and the column into a model index; the text is
        // the model's display value.
        return model->data(model->IndexOf(recNo, at)).toString();
    }
    void searchFor(Tab tab, const SearchCriteria &criteria)
    {
        // Each tab has its own search entry point on the window, which the search windows call;
        // the helper picks the one for `tab`.
        if (tab == Tab::Colour)
            InfoListFrm->Search(criteria);
        else if (tab == Tab::Technical)
            InfoListFrm->TechSearch(criteria);
        else
            InfoListFrm->InjSearch(criteria);
    }
    // A record with its owner, phone number, plate and chassis number as stored.
    void addOwner(Tab tab, qint64 id, const QString &name, const QString &phone, const QString &plate,
                  const QString &chassis)
    {
        // Unlike addRecord, every owner row gets the date Day. Under the default sort the rows are
        // then ordered by id alone: 4, 3, 2, 1.
        m_program->installation.exec(
            QStringLiteral("INSERT INTO `%1` (`%1_id`, `%1_date`, `%1_name`, `%1_phonenumber`, "
                           "`%1_plaqueinfo`, `%1_chassisnumber`) VALUES (%2, %3, %4, %5, %6, %7)")
                .arg(table(tab))
                .arg(id)
                .arg(Day)
                .arg(quoted(name), quoted(phone), quoted(plate), quoted(chassis)));
    }
    // The same owners in every tab: ids 1 … 4.
    void addOwners()
    {
        // The same four owners go into all three tables with the same ids, so each quick-search
        // data row expects the same ids whichever tab it runs on.
        for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector}) {
            addOwner(tab, 1, QStringLiteral("رضا احمدی"), QStringLiteral("09121234567"),
                     QStringLiteral("۱۲ ب ۳۴۵ ایران ۶۶"), QStringLiteral("NAAM01CE5KR123456"));
            // Stored from an Arabic keyboard layout: Arabic yeh and kaf.
            addOwner(tab, 2, QStringLiteral("علي كريمي"), QStringLiteral("02188776655"),
                     QStringLiteral("۵۵ ج ۷۷۷ ایران ۱۱"), QStringLiteral("NAS411100K1234567"));
            addOwner(tab, 3, QStringLiteral("مریم رضایی"), QStringLiteral("09359998877"),
                     QStringLiteral("۹۹ د ۱۲۳ ایران ۲۲"), QStringLiteral("IRFC93T1234XY987"));
            addOwner(tab, 4, QStringLiteral("حسن نوری"), QStringLiteral("09131112233"),
                     QStringLiteral("۱۰ ه ۲۰۰ ایران ۳۳"), QStringLiteral("ZZ9876543210ABCDE"));
        }
    }
    // Types into the shown tab's quick search box and waits for the search after the pause.
    void typeQuickSearch(Tab tab, const QString &text)
    {
        // The box gets focus first so the typed keys reach it. The helper then waits twice: for
        // the pause timer to fire and the search to start, and then for the tab's reads to end.
        QLineEdit *box = tabOf(tab).quickSearchBox;
        box->setFocus();
        TypeText(box, text);
        // A failing QVERIFY here returns only from this helper. The calling test goes on, but it
        // is already marked failed.
        QVERIFY(QTest::qWaitFor([&] { return !InfoListFrm->quickSearchPending(tabOf(tab)); }, 5000));
        QVERIFY(settled(tab));
    }
    void typeRowLimit(Tab tab, const QString &text)
    {
        // selectAll makes the typed digits replace the current value instead of being added to it.
        // A value typed below the minimum, such as "5", stays in the box as text until focus
        // leaves.
        QSpinBox *box = tabOf(tab).rowLimitBox;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

private slots:
    void initTestCase()
    {
        // The macro declares `server`, which the next line uses to log the program in.
        REQUIRE_TEST_SERVER(server);
        m_program = std::make_unique<LoggedInProgram>(server, QStringLiteral("tst_infolist"));
        QVERIFY2(m_program->ready(), qPrintable(m_program->problem()));
        QVERIFY(InfoListFrm);
        // Set up once for the whole run, before any test clicks a delete button.
        CreateDeleteProcedures();
    }
    void cleanupTestCase() { m_program.reset(); }

    void init()
    {
        // The quick-search pause is restored because some tests lengthen or shorten it. All four
        // tables are emptied, the picture table included, so ids from addPicture and records from
        // earlier tests do not leak into the counts.
        m_program->resetBetweenFunctions();
        InfoListFrm->setQuickSearchPause(TInfoListFrm::QuickSearchPauseMs);
        for (const QString &name : {QStringLiteral("information"), QStringLiteral("info-image"),
                                    QStringLiteral("technical"), QStringLiteral("injector")})
            m_program->installation.exec(QStringLiteral("DELETE FROM `") + name + u'`');
        // Sort, order and row limit are reset by hand. They survive closing and reopening the
        // window, as openingSearchesAgainAndKeepsTheViewChoices checks, so without this one test's
        // choices would change the next test's row order.
        for (auto *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj}) {
            tab->sortList->setCurrentIndex(0);
            tab->orderList->setCurrentIndex(0);
            tab->rowLimitBox->setValue(DefaultRowLimit);
        }
    }
    void cleanup()
    {
        // The window is closed inside the macro, so any dialog a test left open, or one the close
        // raises, fails the test that caused it.
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            InfoListFrm->close();
            m_program->resetBetweenFunctions();
        });
    }

    void mainButtonAndMenuOpenTheList()
    {
        // Both ways of opening the list are tried in turn: the toolbar button first, then the menu
        // action.
        for (const bool byMenu : {false, true}) {
            // The answer is set up before the click so it can act on the window the click opens,
            // close it with its "بسته" button, and record its class name and title.
            ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
            if (byMenu)
                MainFrm->N5->trigger();
            else
                MainFrm->listBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.className(), QStringLiteral("TInfoListFrm"));
            QCOMPARE(answer.windowTitle(), QStringLiteral("لیست اطلاعات"));
        }
    }

    void tabsAndButtons()
    {
        // Three tabs with fixed captions. The index of each caption must match the Tab enum.
        QCOMPARE(InfoListFrm->PageControl1->count(), 3);
        QCOMPARE(InfoListFrm->PageControl1->tabText(0), QStringLiteral("تشخیص رنگ"));
        QCOMPARE(InfoListFrm->PageControl1->tabText(1), QStringLiteral("تشخیص فنی"));
        QCOMPARE(InfoListFrm->PageControl1->tabText(2), QStringLiteral("تنظیم انژکتور"));
        QCOMPARE(InfoListFrm->layoutDirection(), Qt::RightToLeft);
        // All twelve buttons are expected to be enabled even when the tables are empty. The
        // empty-table test then relies on clicking them doing nothing.
        for (QPushButton *button :
             {InfoListFrm->info.newButton, InfoListFrm->info.editButton, InfoListFrm->info.deleteButton,
              InfoListFrm->tech.newButton, InfoListFrm->tech.editButton, InfoListFrm->tech.deleteButton,
              InfoListFrm->inj.newButton, InfoListFrm->inj.editButton, InfoListFrm->inj.deleteButton,
              InfoListFrm->info.searchButton, InfoListFrm->tech.searchButton, InfoListFrm->inj.searchButton})
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
    }

    void emptyTablesShowNothing()
    {
        // Nothing is added: init emptied every table, so each tab should show zero rows and the
        // count label "0".
        QVERIFY(open());
        for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector}) {
            QCOMPARE(gridRows(tab), 0);
            QCOMPARE(count(tab), QStringLiteral("0"));
        }
        // With no current record, the picture box holds no picture and the first memo is empty.
        QVERIFY(InfoListFrm->Image1->picture().isNull());
        QVERIFY(InfoListFrm->info.memos.at(0)->toPlainText().isEmpty());
        // Edit and delete do nothing on an empty list.
        InfoListFrm->info.editButton->click();
        InfoListFrm->tech.deleteButton->click();
        InfoListFrm->inj.deleteButton->click();
    }

    void pageIsCutCountIsNot_data()
    {
        // The three-tab data set is reused by the other data functions that need only a tab.
        QTest::addColumn<Tab>("tab");
        QTest::newRow("colour") << Tab::Colour;
        QTest::newRow("technical") << Tab::Technical;
        QTest::newRow("injector") << Tab::Injector;
    }
    void pageIsCutCountIsNot()
    {
        QFETCH(Tab, tab);
        // 250 rows exceed the default limit of 100. The grid therefore holds 100 rows while the
        // count label reports all 250. With id highest first, row 1 is record 250 and row 100 is
        // record 151.
        addRecords(tab, 250);
        QVERIFY(open(tab));
        QCOMPARE(gridRows(tab), 100);
        QCOMPARE(count(tab), QStringLiteral("250"));
        QCOMPARE(idAt(tab, 1), 250);
        QCOMPARE(idAt(tab, 100), 151);
    }

    // Same tabs as pageIsCutCountIsNot.
    void sortAndOrderChangeTheRowsAtOnce_data() { pageIsCutCountIsNot_data(); }
    void sortAndOrderChangeTheRowsAtOnce()
    {
        QFETCH(Tab, tab);
        // Records 1 to 5 have no chassis number. Records 6 (date Day) and 7 (ten days earlier)
        // share chassis "C1", so the search finds just those two.
        addRecords(tab, 5);
        addRecord(tab, 6, Day, QStringLiteral("x"), QStringLiteral("C1"));
        addRecord(tab, 7, Day - 10 * DaySeconds, QStringLiteral("x"), QStringLiteral("C1"));
        QVERIFY(open(tab));
        SearchCriteria byChassis;
        byChassis.chassis = QStringLiteral("C1");
        searchFor(tab, byChassis);
        // Default sort, id highest first: 7 then 6.
        QCOMPARE(ids(tab), (QList<qint64>{7, 6}));
        QCOMPARE(count(tab), QStringLiteral("2"));
        tabOf(tab).sortList->setCurrentIndex(1); // date, highest first
        // Sorting by date, highest first: 6 (Day) comes before 7 (Day minus ten days).
        QCOMPARE(ids(tab), (QList<qint64>{6, 7}));
        tabOf(tab).orderList->setCurrentIndex(1); // lowest first
        // Reversing the order puts the earlier date first, so 7 comes before 6.
        QCOMPARE(ids(tab), (QList<qint64>{7, 6}));
        // The order is applied by the server's ORDER BY on the date column, not by sorting the
        // page on the client.
        QVERIFY(tabOf(tab).model->Query()->Sql().contains(QStringLiteral("ORDER BY `%1_date` ASC").arg(table(tab))));
        QCOMPARE(count(tab), QStringLiteral("2"));
        // Going back to id sort keeps the ascending order chosen before and keeps the chassis
        // search, so the two rows come out 6 then 7.
        tabOf(tab).sortList->setCurrentIndex(0); // id, lowest first: the search stays
        QCOMPARE(ids(tab), (QList<qint64>{6, 7}));
    }

    void rowLimitFollowsTheTypedTextAndComesBackIntoRange()
    {
        // 150 rows, so limits of 5, 100 and 110 each cut the page, while the maximum shows every
        // row.
        addRecords(Tab::Technical, 150);
        QVERIFY(open(Tab::Technical));
        QSpinBox *box = InfoListFrm->tech.rowLimitBox;
        QCOMPARE(box->minimum(), 100);
        QCOMPARE(box->maximum(), 10000);
        QCOMPARE(box->singleStep(), 10);
        // Typing "5" takes effect on the grid while it is still only text, below the spin box's
        // minimum of 100. The grid shows 5 rows while the count stays at 150.
        typeRowLimit(Tab::Technical, QStringLiteral("5"));
        QTRY_COMPARE(gridRows(Tab::Technical), 5);
        QCOMPARE(count(Tab::Technical), QStringLiteral("150"));
        // When focus leaves, the box pulls its text back into range. The grid then follows the
        // corrected value of 100.
        InfoListFrm->tech.grid->setFocus(); // leaving the box
        QCOMPARE(box->text(), QStringLiteral("100"));
        QTRY_COMPARE(gridRows(Tab::Technical), 100);
        // One step of 10 from 100 gives 110.
        box->stepUp();
        QCOMPARE(box->value(), 110);
        QTRY_COMPARE(gridRows(Tab::Technical), 110);
        // A value above the maximum is clamped to 10000. All 150 rows then fit.
        box->setValue(20000);
        QCOMPARE(box->value(), 10000);
        QTRY_COMPARE(gridRows(Tab::Technical), 150);
        // Another tab's limit is its own.
        QCOMPARE(gridRows(Tab::Colour), 0);
        QCOMPARE(InfoListFrm->info.rowLimitBox->value(), 100);
    }

    void searchCriteria_data()
    {
        // Each row sets some criteria fields and lists the ids expected in the grid's order, id
        // highest first.
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<QList<qint64>>("expected");
        SearchCriteria byId;
        // An id search returns record 2 even though the name and day given with it match nothing.
        byId.id = 2;
        byId.name = QStringLiteral("nobody");
        byId.day = Day + 30 * DaySeconds;
        QTest::newRow("id ignores the rest") << byId << QList<qint64>{2};
        SearchCriteria oneEnd;
        // With only the start of a range set, no date filter applies, so all four records come
        // back.
        oneEnd.rangeStart = Day;
        QTest::newRow("one range end adds nothing") << oneEnd << QList<qint64>{4, 3, 2, 1};
        SearchCriteria dayWins;
        // The day filter, Day, takes precedence over the range. It keeps records 1 (Day) and 2
        // (Day + 86399), while the range would also have taken 3 (Day - 86400) and 4 (Day +
        // 86400).
        dayWins.day = Day;
        dayWins.rangeStart = Day - 5 * DaySeconds;
        dayWins.rangeEnd = Day + 5 * DaySeconds;
        QTest::newRow("a day wins over a range") << dayWins << QList<qint64>{2, 1};
        SearchCriteria range;
        // The range runs from Day - 86400 to Day and includes the whole of its last day: 3, 1 and
        // 2 (Day + 86399) are in, and 4 (Day + 86400) is out.
        range.rangeStart = Day - DaySeconds;
        range.rangeEnd = Day;
        QTest::newRow("range through its last day") << range << QList<qint64>{3, 2, 1};
        SearchCriteria byName;
        // The typed text appears inside the names of records 1 and 3, at the end of one and at the
        // start of the other, so a "contains" match finds both.
        byName.name = QStringLiteral("رضا");
        QTest::newRow("name contained") << byName << QList<qint64>{3, 1};
    }
    void searchCriteria()
    {
        QFETCH(SearchCriteria, criteria);
        QFETCH(QList<qint64>, expected);
        // The dates sit on the day boundaries around Day, so each criteria row can show which side
        // of a boundary a record falls on.
        addRecord(Tab::Technical, 1, Day, QStringLiteral("علیرضا"));
        addRecord(Tab::Technical, 2, Day + DaySeconds - 1, QStringLiteral("مریم"));
        addRecord(Tab::Technical, 3, Day - DaySeconds, QStringLiteral("رضایی"));
        addRecord(Tab::Technical, 4, Day + DaySeconds, QStringLiteral("سارا"));
        QVERIFY(open(Tab::Technical));
        InfoListFrm->TechSearch(criteria);
        QCOMPARE(ids(Tab::Technical), expected);
        // The count label must agree with the number of rows found. For these small results the
        // page is not cut.
        QCOMPARE(count(Tab::Technical), QString::number(expected.size()));
        // After a search the keyboard focus goes to the tab's grid.
        QCOMPARE(InfoListFrm->focusWidget(), InfoListFrm->tech.grid);
    }

    void hostileTextsAreShownAsEntered()
    {
        // The name holds a quote, a backslash, a double quote, LIKE wildcards and a
        // statement-ending tail. The chassis holds a quote, a backslash and both wildcards.
        const QString name = QStringLiteral("O'Brien \\\" 50% _x_ ); DROP TABLE `information`; --");
        const QString chassis = QStringLiteral("AB'1\\%_");
        addRecord(Tab::Colour, 1, Day, name, chassis);
        // Record 2 differs from record 1 only where the wildcard and backslash characters stand.
        // Matching it would show that they had been treated as patterns rather than as plain
        // characters.
        addRecord(Tab::Colour, 2, Day, QStringLiteral("O'Brien 500 axa"), QStringLiteral("AB'1\\x"));
        QVERIFY(open());
        SearchCriteria criteria;
        criteria.chassis = chassis;
        InfoListFrm->Search(criteria);
        QCOMPARE(ids(Tab::Colour), QList<qint64>{1});
        // The grid shows the texts exactly as they were stored.
        QCOMPARE(cell(InfoListFrm->info.grid, 1, ListColumn::Name), name);
        QCOMPARE(cell(InfoListFrm->info.grid, 1, ListColumn::Chassis), chassis);
        criteria = SearchCriteria();
        criteria.name = QStringLiteral("50% _x_");
        InfoListFrm->Search(criteria);
        QCOMPARE(ids(Tab::Colour), QList<qint64>{1});
        // Both rows are still on the server, so none of the entered texts ran as a statement.
        QCOMPARE(records(Tab::Colour), 2);
    }

    void deleteAsksAndKeepsTheRowNumber_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QPushButton *>("button");
        // The data row carries the button pointer. This works because data functions run after
        // initTestCase has created the window.
        QTest::newRow("colour") << Tab::Colour << InfoListFrm->info.deleteButton;
        QTest::newRow("technical") << Tab::Technical << InfoListFrm->tech.deleteButton;
        QTest::newRow("injector") << Tab::Injector << InfoListFrm->inj.deleteButton;
    }
    void deleteAsksAndKeepsTheRowNumber()
    {
        QFETCH(Tab, tab);
        QFETCH(QPushButton *, button);
        // Dates Day + 1, Day + 2 and Day + 3, so the default order is 3, 2, 1. The picture ids are
        // used only by the colour table.
        for (int id = 1; id <= 3; ++id)
            addRecord(tab, id, Day + id, QStringLiteral("مالک %1").arg(id), QStringLiteral("CH%1").arg(id), 1000 + id);
        QVERIFY(open(tab));
        // Row 2 of that order is record 2.
        tabOf(tab).model->Query()->MoveTo(2);
        {
            // Answering No must leave all three records in place; records() checks the server
            // straight afterwards.
            ModalAnswer answer(ClickButton(No));
            button->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            // The question names the record: its number, its owner and its chassis number.
            QCOMPARE(answer.message(),
                     QStringLiteral("رکورد شماره 2 به نام «مالک 2» با شماره شاسی «CH2» حذف شود؟ مطمئنید؟"));
        }
        QCOMPARE(records(tab), 3);
        {
            ModalAnswer answer(ClickButton(Yes));
            button->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QCOMPARE(records(tab), 2);
        // Record 2 is gone. The cursor stays on row number 2, which now holds record 1.
        QCOMPARE(ids(tab), (QList<qint64>{3, 1}));
        QCOMPARE(tabOf(tab).model->Query()->RecNo(), 2);
        // The label drops to 2 at once, without waiting for a change check.
        QCOMPARE(count(tab), QStringLiteral("2")); // counted again at once
        QCOMPARE(InfoListFrm->focusWidget(), tabOf(tab).grid);
        {
            ModalAnswer answer(ClickButton(Yes));
            button->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        // The second delete removes record 1, the record on row 2. Only one row is left, so the
        // cursor moves back to row 1.
        QCOMPARE(ids(tab), QList<qint64>{3});
        QCOMPARE(tabOf(tab).model->Query()->RecNo(), 1);
        QCOMPARE(count(tab), QStringLiteral("1"));
    }

    void currentRowsTextsAndPictureFollowTheCursor()
    {
        // Record 1 points at a stored picture. Record 2 points 100 ids higher, where nothing is
        // stored, so loading its picture must leave the box empty rather than fail.
        const qint64 picture = addPicture();
        addRecord(Tab::Colour, 1, Day, QString(), QStringLiteral("A"), picture);
        addRecord(Tab::Colour, 2, Day, QString(), QStringLiteral("B"), picture + 100); // its picture is missing
        // The colour number is set only on record 1. The colour-change cells below show text for
        // record 2 and nothing for record 1.
        m_program->installation.exec(QStringLiteral("UPDATE `information` SET `information_colornumber`=3 WHERE "
                                                    "`information_id`=1"));
        QVERIFY(open());
        // Both records have the date Day, so id order puts record 2 first and it is current on
        // opening.
        QCOMPARE(currentId(Tab::Colour), 2);
        // Memo 0 holds the colour-inspection text and memo 1 the description, both of the current
        // record.
        QCOMPARE(InfoListFrm->info.memos.at(0)->toPlainText(), QStringLiteral("رنگ 2"));
        QCOMPARE(InfoListFrm->info.memos.at(1)->toPlainText(), QStringLiteral("شرح 2"));
        QCOMPARE(cell(InfoListFrm->info.grid, 1, ListColumn::ColourChange), QStringLiteral("(بدون تغییر)"));
        QCOMPARE(cell(InfoListFrm->info.grid, 2, ListColumn::ColourChange), QString());
        // The load is started by hand and waited on through picturePending, because pictures are
        // read off the window thread.
        InfoListFrm->loadCurrentPicture();
        QTRY_VERIFY(!InfoListFrm->picturePending());
        QVERIFY(InfoListFrm->Image1->picture().isNull());

        // Model row 1 is the second record, id 1. Selecting it moves the query's cursor, so the
        // memos and the picture follow.
        InfoListFrm->info.grid->setCurrentIndex(InfoListFrm->info.grid->model()->index(1, 2));
        QCOMPARE(currentId(Tab::Colour), 1);
        QCOMPARE(InfoListFrm->info.memos.at(0)->toPlainText(), QStringLiteral("رنگ 1"));
        QTRY_VERIFY(!InfoListFrm->picturePending());
        // The stored picture was built from EmptyBodyDiagram, so equal sizes show that record 1's
        // picture arrived.
        QCOMPARE(InfoListFrm->Image1->picture().size(), EmptyBodyDiagram().size());

        // Going back to record 2, whose picture is missing, clears the box instead of leaving
        // record 1's picture in it.
        InfoListFrm->info.grid->setCurrentIndex(InfoListFrm->info.grid->model()->index(0, 2));
        QTRY_VERIFY(!InfoListFrm->picturePending());
        QVERIFY(InfoListFrm->Image1->picture().isNull());
    }

    // The current row's picture and its car's counts, and the checks for other workstations' changes, are
    // read on threads of their own: with the tables locked by another session the window's calls return
    // at once, still awaiting the server, and the results come once the lock goes.
    void currentRowReadsNeverWaitOnTheWindowThread()
    {
        // One colour record with a stored picture, so the picture load, the car count and the
        // change check each have real work to do.
        addRecord(Tab::Colour, 1, Day, QStringLiteral("نام"), QStringLiteral("CH1"), addPicture());
        QVERIFY(open(Tab::Colour));
        // Everything started by opening the window must finish before the picture and label are
        // cleared. Otherwise a late result could refill them and hide the result of the locked
        // calls.
        QTRY_VERIFY(!InfoListFrm->picturePending() && !InfoListFrm->carCountPending());
        QVERIFY(checkForChangesNow());
        // Clearing them means the values checked after the unlock can only come from the calls
        // made while the tables were locked.
        InfoListFrm->Image1->clearPicture();
        InfoListFrm->info.carCountLabel->clear();
        // A second connection to the same server, separate from the program's, so its table lock
        // blocks the program's reads.
        const std::optional<TestServer> server = TestServer::fromEnvironment();
        QVERIFY(server);
        {
            QSqlDatabase locker = server->connect(QStringLiteral("lists-locker"), m_program->installation.database);
            QSqlQuery lock(locker);
            QVERIFY(lock.exec(QStringLiteral("LOCK TABLES `info-image` WRITE, `information` WRITE, `technical` WRITE, "
                                             "`injector` WRITE")));
            InfoListFrm->loadCurrentPicture();
            InfoListFrm->countCurrentCar();
            InfoListFrm->checkForChanges();
            // The pending flags are read while the lock is held and checked only after UNLOCK. A
            // failing check therefore cannot return with the tables still locked.
            const bool pictureAwaited = InfoListFrm->picturePending();
            const bool countAwaited = InfoListFrm->carCountPending();
            const bool checkAwaited = InfoListFrm->changeCheckPending();
            QVERIFY(lock.exec(QStringLiteral("UNLOCK TABLES")));
            QVERIFY(pictureAwaited);
            QVERIFY(countAwaited);
            QVERIFY(checkAwaited);
        }
        // The database handle and the query were destroyed at the end of the block above. The
        // named connection can only be removed once no handle to it remains.
        QSqlDatabase::removeDatabase(QStringLiteral("lists-locker"));
        QTRY_VERIFY(!InfoListFrm->picturePending());
        QCOMPARE(InfoListFrm->Image1->picture().size(), EmptyBodyDiagram().size());
        // After the lock is gone, the car count for chassis CH1 lists one colour record and none
        // in the other two tables.
        QTRY_COMPARE(InfoListFrm->info.carCountLabel->text(),
                     QStringLiteral("این خودرو: 1 تشخیص رنگ، 0 معاینه فنی، 0 تنظیم انژکتور"));
        QTRY_VERIFY(!InfoListFrm->changeCheckPending());
        QVERIFY(InfoListFrm->info.changeLine->isHidden());
    }

    void colourButtonsOpenTheColourWindows()
    {
        // Three colour records with pictures and dates Day + 1 to Day + 3, so the order is 3, 2, 1
        // and row 2 is record 2.
        for (int id = 1; id <= 3; ++id)
            addRecord(Tab::Colour, id, Day + id, QStringLiteral("نام %1").arg(id), QStringLiteral("CH%1").arg(id),
                      addPicture());
        QVERIFY(open());
        InfoListFrm->info.model->Query()->MoveTo(2);
        {
            ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
            // The answer closes the edit window with "بسته" and reports its class, which shows the
            // edit button opens the colour edit window.
            InfoListFrm->info.editButton->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.className(), QStringLiteral("TInfoEditFrm"));
        }
        // The edit window was given the current record's id.
        QCOMPARE(InfoEditFrm->infoID, 2);
        QCOMPARE(currentId(Tab::Colour), 2); // back on the edited visit
        QCOMPARE(InfoListFrm->focusWidget(), InfoListFrm->info.grid);

        // The insert window starts with its chassis prompt; whatever it did, the whole tab is read again.
        addRecord(Tab::Colour, 4, Day + 4);
        {
            // "لغو" answers the chassis prompt that the insert window opens first.
            ModalAnswer answer(ClickButton(QStringLiteral("لغو")));
            InfoListFrm->info.newButton->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(count(Tab::Colour), QStringLiteral("4"));
        QCOMPARE(idAt(Tab::Colour, 1), 4);
    }

    // The technical and injector tabs' new and edit buttons open their windows; after an edit the tab is
    // back on the edited record, after a new record the whole tab is read again.
    void statusButtonsOpenTheirWindows_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::newRow("technical") << Tab::Technical;
        QTest::newRow("injector") << Tab::Injector;
    }
    void statusButtonsOpenTheirWindows()
    {
        QFETCH(Tab, tab);
        // Chooses between the technical and injector forms, whose buttons and windows differ by
        // tab.
        const bool technical = tab == Tab::Technical;
        for (int id = 1; id <= 3; ++id)
            addRecord(tab, id, Day + id, QStringLiteral("نام %1").arg(id), QStringLiteral("CH%1").arg(id));
        QVERIFY(open(tab));
        tabOf(tab).model->Query()->MoveTo(2);
        {
            ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
            (technical ? InfoListFrm->tech.editButton : InfoListFrm->inj.editButton)->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.className(),
                     technical ? QStringLiteral("TTechnicalEditFrm") : QStringLiteral("TInjectorEditFrm"));
        }
        // The edit window that opened holds record 2's id in its own field.
        QCOMPARE(technical ? TechnicalEditFrm->techID : InjectorEditFrm->injID, 2);
        QCOMPARE(currentId(tab), 2);
        QCOMPARE(InfoListFrm->focusWidget(), tabOf(tab).grid);

        // Record 4 is added from the test's connection, so only a full read after the insert
        // window shows count 4 with record 4 first.
        addRecord(tab, 4, Day + 4);
        {
            ModalAnswer answer(ClickButton(QStringLiteral("لغو")));
            (technical ? InfoListFrm->tech.newButton : InfoListFrm->inj.newButton)->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            // The window answered here is the chassis prompt, identified by its title.
            QCOMPARE(answer.windowTitle(), QStringLiteral("دریافت شماره شاسی"));
        }
        // After the prompt is cancelled, neither insert window stays open.
        QVERIFY(!TechnicalInsertFrm->isVisible() && !InjectorInsertFrm->isVisible());
        QCOMPARE(count(tab), QStringLiteral("4"));
        QCOMPARE(idAt(tab, 1), 4);
    }

    // "چاپ" of each tab prints the record under the cursor as it is stored, with its stored date and hour,
    // and saves nothing.
    void printButtonsPrintTheStoredRecord_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::newRow("colour") << Tab::Colour;
        QTest::newRow("technical") << Tab::Technical;
        QTest::newRow("injector") << Tab::Injector;
    }
    void printButtonsPrintTheStoredRecord()
    {
        QFETCH(Tab, tab);
        // Each tab prints from its own report template file.
        const QString file = tab == Tab::Colour      ? ColourTemplateFile
                             : tab == Tab::Technical ? TechnicalTemplateFile
                                                     : InjectorTemplateFile;
        // The template is removed first because QFile::copy does not overwrite an existing file. A
        // template left by an earlier run would make the copy fail.
        QFile::remove(AppDir() + file);
        QVERIFY(QFile::copy(QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/") + file, AppDir() + file));
        QTemporaryDir output;
        const QString pdf = output.filePath(QStringLiteral("printer.pdf"));
        // Printer output goes to a PDF in a temporary folder. Its existence after the click shows
        // a print ran.
        SetPrinterOutputFileForTests(pdf);
        // The guard resets the printer output and removes the template on every way out of the
        // test, a failed check included.
        const auto restore = qScopeGuard([file] {
            SetPrinterOutputFileForTests(QString());
            QFile::remove(AppDir() + file);
        });
        const qint64 picture = tab == Tab::Colour ? addPicture() : 0;
        // The dates are Day plus 8 hours, 7 minutes and id seconds. For record 2 that is Day +
        // 28800 + 420 + 2, which prints as hour "8:7" and, padded, as "۰۸:۰۷".
        for (int id = 1; id <= 3; ++id)
            addRecord(tab, id, Day + 8 * 3600 + 7 * 60 + id, QStringLiteral("نام %1").arg(id),
                      QStringLiteral("CH%1").arg(id), picture);
        QVERIFY(open(tab));
        tabOf(tab).model->Query()->MoveTo(2);
        const qint64 id = currentId(tab);
        tabOf(tab).printButton->click();
        QVERIFY(QFile::exists(pdf));
        // The printed fields are read from the matching insert window's lastPrint. The colour
        // window's type is cast to the shared RecordPrintFields base so both arms of the choice
        // have one type.
        const RecordPrintFields printed =
            tab == Tab::Colour ? static_cast<const RecordPrintFields &>(InfoInsertFrm->lastPrint)
                               : (tab == Tab::Technical ? TechnicalInsertFrm->lastPrint : InjectorInsertFrm->lastPrint);
        QCOMPARE(printed.id, QString::number(id));
        QCOMPARE(printed.name, QStringLiteral("نام %1").arg(id));
        // The offset stays under a day, so the printed date is the text of Day itself.
        QCOMPARE(printed.date, StoredToShamsiText(0, Day));
        QCOMPARE(printed.hour, QStringLiteral("8:7"));
        QCOMPARE(printed.paddedHour, QStringLiteral("۰۸:۰۷"));
        // Printing added no row and, by the next check, left the stored date of the printed record
        // unchanged.
        QCOMPARE(records(tab), 3);
        QCOMPARE(
            value(QStringLiteral("SELECT `%1_date` FROM `%1` WHERE `%1_id`=%2").arg(table(tab)).arg(id)).toLongLong(),
            Day + 8 * 3600 + 7 * 60 + id);
        QCOMPARE(InfoListFrm->focusWidget(), tabOf(tab).grid);
    }

    void statusTextsOfEachRow()
    {
        addRecord(Tab::Technical, 1, Day);
        // No WHERE is needed: each table holds a single row. The three motor-related statuses get
        // 1, 0 and -1, and the function status gets a free text.
        m_program->installation.exec(
            QStringLiteral("UPDATE `technical` SET `technical_motortuningstatus`=1, `technical_motorstatus`=0, "
                           "`technical_frontstatus`=-1, `technical_functionstatus`='خوب'"));
        addRecord(Tab::Injector, 1, Day);
        m_program->installation.exec(
            QStringLiteral("UPDATE `injector` SET `injector_washstatus`=-1, `injector_valvestatus`=1"));
        QVERIFY(open(Tab::Technical));
        // The three status columns of the technical status grid show the texts expected for these
        // stored values; the last one is empty.
        QCOMPARE(cell(InfoListFrm->tech.statusGrid, 1, ListColumn::Status, 0), QStringLiteral("نا سالم"));
        QCOMPARE(cell(InfoListFrm->tech.statusGrid, 1, ListColumn::Status, 1), QStringLiteral("سالم"));
        QCOMPARE(cell(InfoListFrm->tech.statusGrid, 1, ListColumn::Status, 2), QString());
        QCOMPARE(cell(InfoListFrm->tech.statusGrid, 1, ListColumn::FunctionStatus), QStringLiteral("خوب"));
        // In the injector status grid, one status shows a check mark and the other an empty cell.
        QCOMPARE(cell(InfoListFrm->inj.statusGrid, 1, ListColumn::Status, 0), QStringLiteral("√"));
        QCOMPARE(cell(InfoListFrm->inj.statusGrid, 1, ListColumn::Status, 1), QString());
        // Each tab has its own memos; both show record 1's description.
        QCOMPARE(InfoListFrm->tech.memos.at(0)->toPlainText(), QStringLiteral("شرح 1"));
        QCOMPARE(InfoListFrm->inj.memos.at(0)->toPlainText(), QStringLiteral("شرح 1"));
        QVERIFY(!cell(InfoListFrm->tech.grid, 1, ListColumn::Date).isEmpty());
    }

    void failedStatementLeavesTheTab()
    {
        // Three bare rows, highest id first, with the cursor then moved to row 2, which is record
        // 2.
        addRecords(Tab::Injector, 3);
        QVERIFY(open(Tab::Injector));
        InfoListFrm->inj.model->Query()->MoveTo(2);
        // With the table renamed, the statement the next order change sends fails on the server.
        m_program->installation.exec(QStringLiteral("RENAME TABLE `injector` TO `injector_away`"));
        {
            ModalAnswer answer(ClickButton(PlatformOk));
            // The failure raises a message box, which PlatformOk answers.
            InfoListFrm->inj.orderList->setCurrentIndex(1);
            QVERIFY(settled(Tab::Injector));
            // The table gets its name back before the answer is checked, so a failing check does
            // not leave it renamed for the tests that follow.
            m_program->installation.exec(QStringLiteral("RENAME TABLE `injector_away` TO `injector`"));
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            // The message names the table involved.
            QVERIFY2(answer.message().contains(QStringLiteral("injector")), qPrintable(answer.message()));
        }
        // The tab keeps its earlier rows, order, cursor and count instead of showing an empty or
        // half-read list.
        QCOMPARE(ids(Tab::Injector), (QList<qint64>{3, 2, 1}));
        QCOMPARE(currentId(Tab::Injector), 2);
        QCOMPARE(count(Tab::Injector), QStringLiteral("3"));
    }

    // A search that waits on the server leaves the window working (its events are handled, it paints);
    // a newer search makes the waiting one void, and the first page is shown before the count.
    void waitingSearchKeepsTheWindowWorking()
    {
        // Four technical records with distinct names and chassis numbers, so the two searches
        // below pick different rows.
        for (int id = 1; id <= 4; ++id)
            addRecord(Tab::Technical, id, Day + id, QStringLiteral("نام %1").arg(id), QStringLiteral("CH%1").arg(id));
        QVERIFY(open(Tab::Technical));
        RecordListModel *model = InfoListFrm->tech.model;
        // Counts the pages the model shows from here on. Exactly one page may appear after the two
        // searches.
        QSignalSpy pages(model, &RecordListModel::pageShown);
        // The macro declares `server` again for this function, to open a second connection.
        REQUIRE_TEST_SERVER(server);
        {
            QSqlDatabase other = server.connect(QStringLiteral("locker"), m_program->installation.database);
            QSqlQuery lock(other);
            // The write lock held by the other connection keeps the older search waiting on the
            // server.
            QVERIFY(lock.exec(QStringLiteral("LOCK TABLES `technical` WRITE")));
            SearchCriteria older;
            older.name = QStringLiteral("نام 1");
            InfoListFrm->TechSearch(older);
            QVERIFY(model->IsLoading());
            // While the count is not known, the label shows an ellipsis instead of an old number.
            QCOMPARE(InfoListFrm->tech.countLabel->text(), QStringLiteral("…"));
            bool handled = false;
            // The timer can fire only if the event loop runs, so `handled` becoming true shows the
            // window thread is not blocked by the waiting search.
            QTimer::singleShot(0, InfoListFrm, [&handled] { handled = true; });
            QTRY_VERIFY(handled);
            InfoListFrm->tech.grid->viewport()->repaint();
            SearchCriteria newer;
            newer.chassis = QStringLiteral("CH3");
            // The newer search is issued while the older one still waits; only its result may be
            // shown.
            InfoListFrm->TechSearch(newer);
            QVERIFY(lock.exec(QStringLiteral("UNLOCK TABLES")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        // Only record 3 has chassis CH3. One page, one row and a count of 1 show that the older
        // name search never reached the grid.
        QCOMPARE(ids(Tab::Technical), QList<qint64>{3});
        QCOMPARE(count(Tab::Technical), QStringLiteral("1"));
        QCOMPARE(pages.size(), 1);
    }

    void openingSearchesAgainAndKeepsTheViewChoices()
    {
        // Three colour records. The window opens on the technical tab so the test can check that
        // the shown tab is kept.
        addRecords(Tab::Colour, 3);
        QVERIFY(open(Tab::Technical));
        InfoListFrm->info.sortList->setCurrentIndex(1);
        SearchCriteria byId;
        byId.id = 2;
        // Searching for id 2 narrows the colour tab to one record.
        InfoListFrm->Search(byId);
        QCOMPARE(count(Tab::Colour), QStringLiteral("1"));
        InfoListFrm->close();
        // Showing the window again searches anew without the old criteria, so all three records
        // are counted. The sort choice and the shown tab are kept.
        InfoListFrm->show();
        QCOMPARE(count(Tab::Colour), QStringLiteral("3"));
        QCOMPARE(InfoListFrm->info.sortList->currentIndex(), 1);
        QCOMPARE(InfoListFrm->PageControl1->currentIndex(), int(Tab::Technical));
    }

    // Labels show their whole caption; a picture of each tab is saved under the build folder for a look.
    void picturesOfTheTabs()
    {
        // One picture serves every colour record. Each tab gets three records an hour apart.
        const qint64 picture = addPicture();
        for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector})
            for (int id = 1; id <= 3; ++id)
                addRecord(tab, id, Day + id * 3600, QStringLiteral("مشتری %1").arg(id), QStringLiteral("CH%1").arg(id),
                          picture);
        const QStringList names{QStringLiteral("colour"), QStringLiteral("technical"), QStringLiteral("injector")};
        // The folder is created before saving, since grab().save does not create it.
        QDir().mkpath(QStringLiteral(DARVAK_SCREENS_DIR));
        for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector}) {
            QVERIFY(open(tab));
            InfoListFrm->loadCurrentPicture();
            QTRY_VERIFY(!InfoListFrm->picturePending());
            // A label narrower than its size hint would cut its caption; the label text in the
            // failure message names it.
            for (QLabel *label : InfoListFrm->PageControl1->currentWidget()->findChildren<QLabel *>())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            // The file name comes from the names list indexed by int(tab), which relies on the
            // enum's order.
            QVERIFY(InfoListFrm->grab().save(QStringLiteral(DARVAK_SCREENS_DIR) + QStringLiteral("/lists-") +
                                             names.at(int(tab)) + QStringLiteral(".png")));
        }
    }

    // The quick search finds a part of the owner name, phone number, plate or chassis number, in either
    // spelling of yeh and kaf and with Persian or Latin digits.
    void quickSearchFindsPartsOfEachField_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("found");
        // Each row names a tab, the text typed and the ids expected highest first.
        const auto add = [](const char *name, Tab tab, const QString &typed, QList<qint64> found) {
            QTest::newRow(name) << tab << typed << found;
        };
        // The typed part appears in the stored names of owners 1 and 3.
        add("name part", Tab::Colour, QStringLiteral("رضا"), {3, 1});
        // Owner 2's name is stored with Arabic yeh and kaf. The Persian letters typed here must
        // still find it.
        add("name, Arabic letters stored, Persian typed", Tab::Colour, QStringLiteral("علی کریمی"), {2});
        // Typed with Arabic yeh, it finds owner 3, whose name is stored with Persian yeh.
        add("name, Persian stored, Arabic typed", Tab::Technical, QStringLiteral("رضايي"), {3});
        add("name with kaf only", Tab::Injector, QStringLiteral("کریم"), {2});
        // "8877" appears in the phone numbers of owners 3 and 2, so both are found, highest id
        // first.
        add("phone, Latin digits", Tab::Technical, QStringLiteral("8877"), {3, 2});
        // Persian digits for 0913 match only owner 4's phone. Owner 1's phone starts 0912.
        add("phone, Persian digits", Tab::Colour, QStringLiteral("۰۹۱۳"), {4});
        // Arabic-Indic digits for 8776 match the middle of owner 2's phone number.
        add("phone middle, Arabic-Indic digits", Tab::Injector, QStringLiteral("٨٧٧٦"), {2});
        add("plate part", Tab::Colour, QStringLiteral("ج ۷۷۷"), {2});
        add("plate city", Tab::Injector, QStringLiteral("ایران ۲۲"), {3});
        add("chassis start", Tab::Technical, QStringLiteral("NAAM"), {1});
        // Lower-case letters find the upper-case chassis of owner 3.
        add("chassis middle, other letter case", Tab::Colour, QStringLiteral("fc93t"), {3});
        add("chassis ending", Tab::Injector, QStringLiteral("ABCDE"), {4});
        // Persian digits for 98765 match owner 4's chassis, which is stored with Latin digits.
        add("chassis, Persian digits", Tab::Colour, QStringLiteral("۹۸۷۶۵"), {4});
        // Blanks around the text are ignored, so the name part is still found.
        add("blanks around", Tab::Colour, QStringLiteral("  نوری "), {4});
        add("nothing matches", Tab::Technical, QStringLiteral("بهرام"), {});
        // The quote and OR clause are matched as plain text. No field contains them, so the list
        // is empty.
        add("looks like SQL", Tab::Colour, QStringLiteral("%' OR '1'='1"), {});
        // No stored field contains an underscore. Finding nothing shows "_" is not taken as LIKE's
        // one-character wildcard.
        add("LIKE wildcard is a plain character", Tab::Colour, QStringLiteral("_"), {});
    }
    void quickSearchFindsPartsOfEachField()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, found);
        addOwners();
        QVERIFY(open(tab));
        // All four owners show before typing, so any shorter list afterwards is the search's
        // doing.
        QCOMPARE(gridRows(tab), 4);
        typeQuickSearch(tab, typed);
        QCOMPARE(ids(tab), found);
        QCOMPARE(count(tab), QString::number(found.size()));
        // The other tabs keep their lists.
        for (const Tab other : {Tab::Colour, Tab::Technical, Tab::Injector})
            if (other != tab)
                QCOMPARE(gridRows(other), 4);
    }

    // Enter in the box moves to the grid; Esc clears the box, the tab lists everything again and the
    // window stays; Esc in the empty box closes the window as before.
    void quickSearchEnterAndEsc()
    {
        addOwners();
        QVERIFY(open(Tab::Technical));
        TInfoListFrm::ListTab &shown = tabOf(Tab::Technical);
        shown.quickSearchBox->setFocus();
        // Enter before the pause is over searches at once.
        InfoListFrm->setQuickSearchPause(60000);
        QTest::keyClicks(shown.quickSearchBox, QStringLiteral("NAAM"));
        QTest::keyClick(shown.quickSearchBox, Qt::Key_Return);
        // Enter moves focus to the grid, and the search it ran leaves nothing pending.
        QVERIFY(shown.grid->hasFocus());
        QVERIFY(!InfoListFrm->quickSearchPending(shown));
        QCOMPARE(ids(Tab::Technical), QList<qint64>{1});
        QCOMPARE(currentId(Tab::Technical), qint64(1));

        shown.quickSearchBox->setFocus();
        // The first Esc clears the box. The full list of four comes back and the window stays
        // open.
        QTest::keyClick(shown.quickSearchBox, Qt::Key_Escape);
        QVERIFY(InfoListFrm->isVisible());
        QVERIFY(shown.quickSearchBox->text().isEmpty());
        QCOMPARE(ids(Tab::Technical), (QList<qint64>{4, 3, 2, 1}));
        QCOMPARE(count(Tab::Technical), QStringLiteral("4"));

        // The box is now empty, so the second Esc closes the window. QTRY allows the close to take
        // effect after the key press.
        QTest::keyClick(shown.quickSearchBox, Qt::Key_Escape);
        QTRY_VERIFY(!InfoListFrm->isVisible());
    }

    // Keys typed quickly run one search, after the last key; a search window's search replaces the
    // quick one and empties the box.
    void quickSearchRunsOnceAfterQuickKeys()
    {
        addOwners();
        QVERIFY(open(Tab::Colour));
        // A 300 ms pause is long enough for the typed keys to arrive before the timer fires, so
        // they are taken as one burst.
        InfoListFrm->setQuickSearchPause(300);
        // Every read a search asks for starts its count.
        QSignalSpy reads(InfoListFrm->info.model, &RecordListModel::countStarted);
        QSignalSpy pages(InfoListFrm->info.model, &RecordListModel::pageShown);
        // Five characters typed in one burst must give one read, counted by countStarted, and one
        // page.
        typeQuickSearch(Tab::Colour, QStringLiteral("09121"));
        QCOMPARE(reads.count(), 1);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(ids(Tab::Colour), QList<qint64>{1});

        // A search from the search windows replaces the quick search and empties its box.
        InfoListFrm->Search(IdSearchCriteria(3));
        QVERIFY(InfoListFrm->info.quickSearchBox->text().isEmpty());
        QCOMPARE(ids(Tab::Colour), QList<qint64>{3});
    }

    // Tab leaves the grid and reaches every control of the tab; Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and
    // Ctrl+PgUp switch the tabs round.
    void keyboardReachesEverything()
    {
        QVERIFY(open(Tab::Colour));
        for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector}) {
            InfoListFrm->PageControl1->setCurrentIndex(int(tab));
            TInfoListFrm::ListTab &shown = tabOf(tab);
            // Each tab is checked from its grid. Tab must move focus out of the grid instead of
            // moving between cells.
            shown.grid->setFocus();
            QTest::keyClick(shown.grid, Qt::Key_Tab);
            QVERIFY2(!shown.grid->hasFocus(), "Tab stays in the grid");
            const QList<QWidget *> order = TabOrderFrom(shown.sortList, 40);
            // Every control named here must appear in the focus chain that starts at the tab's
            // sort list.
            for (QWidget *control : std::initializer_list<QWidget *>{
                     shown.orderList, shown.rowLimitBox, shown.quickSearchBox, shown.grid, shown.editButton,
                     shown.deleteButton, shown.closeButton, shown.newButton, shown.searchButton})
                QVERIFY2(order.contains(control), qPrintable(control->objectName()));
        }
        const struct {
            QKeyCombination keys;
            Tab shown;
        } steps[] = {{Qt::CTRL | Qt::Key_Tab, Tab::Colour},
                     {Qt::CTRL | Qt::Key_Tab, Tab::Technical},
                     {Qt::CTRL | Qt::Key_PageDown, Tab::Injector},
                     {Qt::CTRL | Qt::Key_PageUp, Tab::Technical},
                     {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Tab::Colour},
                     {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Tab::Injector}};
        // Starting on the last tab, the first Ctrl+Tab wraps round to the colour tab. The last
        // Ctrl+Shift+Backtab wraps back to the injector tab.
        InfoListFrm->PageControl1->setCurrentIndex(int(Tab::Injector));
        for (const auto &step : steps) {
            // The key goes to whatever widget has focus. The previous step left focus on a grid,
            // so the shortcuts must work from there.
            QTest::keyClick(QApplication::focusWidget(), step.keys.key(), step.keys.keyboardModifiers());
            QCOMPARE(InfoListFrm->PageControl1->currentIndex(), int(step.shown));
            // After each switch, focus lands on the new tab's grid.
            QCOMPARE(InfoListFrm->focusWidget(), tabOf(step.shown).grid);
        }
    }

    // Enter or a double-click on a row opens that record's edit window.
    void enterAndDoubleClickOpenTheRecord_data() { pageIsCutCountIsNot_data(); }
    void enterAndDoubleClickOpenTheRecord()
    {
        QFETCH(Tab, tab);
        // Dates Day + 1 to Day + 3 give the order 3, 2, 1. Colour records also get pictures.
        for (int id = 1; id <= 3; ++id)
            addRecord(tab, id, Day + id, QStringLiteral("نام %1").arg(id), QStringLiteral("CH%1").arg(id),
                      tab == Tab::Colour ? addPicture() : 0);
        QVERIFY(open(tab));
        QTableView *grid = tabOf(tab).grid;
        grid->setFocus();
        // Down from the first row, record 3, moves the cursor to record 2.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(currentId(tab), 2);
        // Each tab's edit window keeps the id it opened under a different member, so the lambda
        // reads the one that matches the tab.
        const auto editedId = [tab] {
            return tab == Tab::Colour      ? InfoEditFrm->infoID
                   : tab == Tab::Technical ? TechnicalEditFrm->techID
                                           : InjectorEditFrm->injID;
        };
        {
            ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
            // Enter on the grid opens record 2's edit window, which the answer closes.
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QCOMPARE(editedId(), 2);
        // Down moves the cursor to the third row, record 1. The double-click below lands on the
        // same row.
        QTest::keyClick(grid, Qt::Key_Down);
        {
            ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
            // Model row 2 is the third row. Its centre is where both clicks land.
            const QRect row = grid->visualRect(grid->model()->index(2, 2));
            // A double-click is a click and a second press within the double-click time.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QCOMPARE(editedId(), 1);
    }

    // A click on the id or date title sorts by it, again the other way round; the sort lists follow.
    void headerClickSorts()
    {
        // The dates are out of id order (+5, +9, +1), so sorting by date gives a different order
        // from sorting by id.
        addRecord(Tab::Injector, 1, Day + 5);
        addRecord(Tab::Injector, 2, Day + 9);
        addRecord(Tab::Injector, 3, Day + 1);
        QVERIFY(open(Tab::Injector));
        QCOMPARE(ids(Tab::Injector), (QList<qint64>{3, 2, 1}));
        QHeaderView *header = InfoListFrm->inj.grid->horizontalHeader();
        // Clicks the middle of the column's title section, found through the model's column for
        // that field.
        const auto clickTitle = [header](ListColumn column) {
            const int section = InfoListFrm->inj.model->ColumnOf(column);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                     header->height() / 2));
        };
        // The list is already sorted by id, highest first, so a click on the id title turns it
        // round to lowest first and the order list follows.
        clickTitle(ListColumn::Id);
        QCOMPARE(ids(Tab::Injector), (QList<qint64>{1, 2, 3}));
        QCOMPARE(InfoListFrm->inj.orderList->currentIndex(), int(SortOrder::Ascending));
        // A click on a different title sorts by it highest first: 2 (+9), 1 (+5), 3 (+1). Both
        // lists and the header's indicator follow.
        clickTitle(ListColumn::Date);
        QCOMPARE(ids(Tab::Injector), (QList<qint64>{2, 1, 3}));
        QCOMPARE(InfoListFrm->inj.sortList->currentIndex(), int(SortBy::Date));
        QCOMPARE(InfoListFrm->inj.orderList->currentIndex(), int(SortOrder::Descending));
        QCOMPARE(header->sortIndicatorSection(), InfoListFrm->inj.model->ColumnOf(ListColumn::Date));
        // A second click on the same title turns the order round: 3, 1, 2.
        clickTitle(ListColumn::Date);
        QCOMPARE(ids(Tab::Injector), (QList<qint64>{3, 1, 2}));
        // The name is not a sort choice, so the click leaves the rows and the sort list as they
        // were.
        clickTitle(ListColumn::Name); // not a sort choice: nothing changes
        QCOMPARE(ids(Tab::Injector), (QList<qint64>{3, 1, 2}));
        QCOMPARE(InfoListFrm->inj.sortList->currentIndex(), int(SortBy::Date));
    }

    // The window opens at its design size and can be maximised; the grids and the picture grow with
    // it. The chassis and plate columns show a standard chassis number and a whole plate, and no title
    // of a grid is cut, a row selected or not.
    void windowGrowsAndColumnsFit()
    {
        // One technical row with a full-length chassis number, so the column widths are measured
        // against real data.
        addRecord(Tab::Technical, 1, Day, QStringLiteral("مشتری"), QStringLiteral("NAAM01CA9KE123456"));
        QVERIFY(open(Tab::Colour));
        QCOMPARE(InfoListFrm->size(), QSize(1155, 483));
        QVERIFY(InfoListFrm->windowFlags() & Qt::WindowMaximizeButtonHint);
        const QSize grid = InfoListFrm->info.grid->size();
        const QSize picture = InfoListFrm->Image1->size();
        // After the resize, the grid grows in both directions and the picture grows taller. The
        // window is then put back to its design size for the width checks.
        InfoListFrm->resize(1360, 720);
        QTRY_VERIFY(InfoListFrm->info.grid->width() > grid.width());
        QVERIFY(InfoListFrm->info.grid->height() > grid.height());
        QVERIFY(InfoListFrm->Image1->height() > picture.height());
        InfoListFrm->resize(1155, 483);

        InfoListFrm->PageControl1->setCurrentIndex(int(Tab::Technical));
        QTableView *main = InfoListFrm->tech.grid;
        const QFontMetrics cells(main->font());
        RecordListModel *model = InfoListFrm->tech.model;
        // The chassis and plate columns must be wider than the text of a whole chassis number and
        // a whole plate, measured in the grid's font.
        QVERIFY(main->columnWidth(model->ColumnOf(ListColumn::Chassis)) >
                cells.horizontalAdvance(QStringLiteral("NAAM01CA9KE123456")));
        QVERIFY(main->columnWidth(model->ColumnOf(ListColumn::Plaque)) >
                cells.horizontalAdvance(QStringLiteral("۱۲ ب ۳۴۵ - ایران ۶۷")));
        // A row is selected so that the title checks below cover the state with a selection.
        main->selectRow(0);
        for (QTableView *view : {InfoListFrm->tech.grid, InfoListFrm->tech.statusGrid, InfoListFrm->inj.grid,
                                 InfoListFrm->inj.statusGrid}) {
            // Titles are measured in a bold header font, the widest they are drawn when a row is
            // selected. A column wide enough for that fits both states.
            QFont bold = view->horizontalHeader()->font();
            bold.setBold(true);
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                if (view->isColumnHidden(column))
                    continue;
                const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
                QVERIFY2(view->columnWidth(column) > QFontMetrics(bold).horizontalAdvance(title), qPrintable(title));
            }
            // The header's height must not be below its size hint, or titles would be cut top or
            // bottom.
            QVERIFY(view->horizontalHeader()->height() >= view->horizontalHeader()->sizeHint().height());
        }
    }

    // A change by another workstation (the test's own connection) raises the line above its tab's grid
    // at the next check; the line's button and F5 read the tab again and take the line away. The other
    // tabs, whose tables did not change, stay without it.
    void changesElsewhereOfferARefresh_data()
    {
        QTest::addColumn<Tab>("tab");
        // %1 takes the table name and %2 its column prefix, so each row's statement fits the tab
        // it runs on.
        QTest::addColumn<QString>("change"); // %1 the table, %2 its column prefix
        QTest::addColumn<QString>("countAfter");
        // The colour change edits record 2's name and raises its version. The row count stays at
        // 3.
        QTest::newRow("colour visit edited")
            << Tab::Colour
            << QStringLiteral("UPDATE `%1` SET `%2name` = 'دیگر', `%2version` = `%2version` + 1 WHERE `%2id` = 2")
            << QStringLiteral("3");
        // Adds record 9, so the technical count goes from 3 to 4.
        QTest::newRow("technical record added")
            << Tab::Technical << QStringLiteral("INSERT INTO `%1` (`%2id`, `%2date`) VALUES (9, 0)")
            << QStringLiteral("4");
        // Deletes record 3, so the injector count goes from 3 to 2.
        QTest::newRow("injector record deleted")
            << Tab::Injector << QStringLiteral("DELETE FROM `%1` WHERE `%2id` = 3") << QStringLiteral("2");
    }
    void changesElsewhereOfferARefresh()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, change);
        QFETCH(QString, countAfter);
        // All three tables have rows, so the tabs that are not changed still have something to
        // compare against.
        for (const Tab each : {Tab::Colour, Tab::Technical, Tab::Injector})
            addRecords(each, 3);
        // A 50 ms interval lets the timer notice the change well within the 5-second waits. The
        // guard restores the normal interval even if a check fails.
        InfoListFrm->setChangeCheckInterval(50);
        const auto restore = qScopeGuard([] { InfoListFrm->setChangeCheckInterval(TInfoListFrm::ChangeCheckMs); });
        QVERIFY(open(tab));
        QWidget *line = tabOf(tab).changeLine;
        // A first check with nothing changed takes the starting state; the line stays hidden.
        QVERIFY(checkForChangesNow());
        QVERIFY(line->isHidden());

        // The first round refreshes with the line's button, the second with F5.
        for (const bool byKey : {false, true}) {
            m_program->installation.exec(change.arg(table(tab), table(tab) + u'_'));
            // The timer's own check must bring up the line; no check is started by hand here.
            QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 5000);
            QVERIFY(checkForChangesNow());
            // Only the changed table's tab shows the line.
            for (const Tab other : {Tab::Colour, Tab::Technical, Tab::Injector})
                QCOMPARE(tabOf(other).changeLine->isHidden(), other != tab);
            if (byKey)
                QTest::keyClick(tabOf(tab).grid, Qt::Key_F5);
            else
                QTest::mouseClick(tabOf(tab).changeRefreshButton, Qt::LeftButton);
            QTRY_VERIFY(line->isHidden());
            // After the refresh, the count reflects the change; a further check confirms the line
            // stays away.
            QCOMPARE(count(tab), countAfter);
            QVERIFY(checkForChangesNow());
            QVERIFY(line->isHidden());
            // The same change once more: a new name, record or number for the second round.
            change.replace(QStringLiteral("'دیگر'"), QStringLiteral("'سوم'"))
                .replace(QStringLiteral("(9, 0)"), QStringLiteral("(10, 0)"))
                .replace(QStringLiteral("= 3"), QStringLiteral("= 2"));
            // The bools count as 0 or 1. The technical count goes from 4 to 5, the injector count
            // from 2 to 1, and the colour count stays 3.
            countAfter = QString::number(countAfter.toInt() + (tab == Tab::Technical) - (tab == Tab::Injector));
        }
    }

    // A tab whose table nobody changes shows no refresh line however often it checks; the count of a tab
    // without a search, whose page is full, follows what other connections add and delete, each change
    // noticed and read again by the line's button or F5.
    void fullTabCountFollowsOtherConnections()
    {
        // 150 rows fill the 100-row page. The count label must then come from a separate count
        // rather than from the page.
        addRecords(Tab::Injector, 150);
        InfoListFrm->setChangeCheckInterval(50);
        const auto restore = qScopeGuard([] { InfoListFrm->setChangeCheckInterval(TInfoListFrm::ChangeCheckMs); });
        QVERIFY(open(Tab::Injector));
        QWidget *line = InfoListFrm->inj.changeLine;
        QCOMPARE(gridRows(Tab::Injector), 100);
        QCOMPARE(count(Tab::Injector), QStringLiteral("150"));
        // Three checks in a row with no change must never bring up the line.
        for (int check = 0; check < 3; ++check) {
            QVERIFY(checkForChangesNow());
            QVERIFY(line->isHidden());
        }

        // Deleting ids above 140 leaves 140 rows. Id highest first, the first row becomes record
        // 140.
        m_program->installation.exec(QStringLiteral("DELETE FROM `injector` WHERE `injector_id` > 140"));
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 5000);
        QTest::keyClick(InfoListFrm->inj.grid, Qt::Key_F5);
        QTRY_VERIFY(line->isHidden());
        QCOMPARE(count(Tab::Injector), QStringLiteral("140"));
        QCOMPARE(idAt(Tab::Injector, 1), 140);

        // 25 new rows, ids 200 to 224: 140 + 25 = 165.
        QStringList rows;
        for (int id = 200; id < 225; ++id)
            rows << QStringLiteral("(%1, %2)").arg(id).arg(Day);
        m_program->installation.exec(QStringLiteral("INSERT INTO `injector` (`injector_id`, `injector_date`) VALUES ") +
                                     rows.join(u','));
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 5000);
        QTest::mouseClick(InfoListFrm->inj.changeRefreshButton, Qt::LeftButton);
        QTRY_VERIFY(line->isHidden());
        // The label must match the server's own count, which is 165.
        QCOMPARE(count(Tab::Injector), QString::number(records(Tab::Injector)));
        QCOMPARE(count(Tab::Injector), QStringLiteral("165"));
        QVERIFY(checkForChangesNow());
        QVERIFY(line->isHidden());
    }

    // What this program's own windows change and read back is no change elsewhere, also when a check
    // runs while an edit window stands above the list.
    void ownChangesRaiseNoLine()
    {
        // Three technical rows, with a short interval so timer checks run throughout.
        addRecords(Tab::Technical, 3);
        InfoListFrm->setChangeCheckInterval(20);
        const auto restore = qScopeGuard([] { InfoListFrm->setChangeCheckInterval(TInfoListFrm::ChangeCheckMs); });
        QVERIFY(open(Tab::Technical));
        // Deletes row 2 through the window itself. Afterwards the check must not bring up the
        // line.
        InfoListFrm->tech.model->Query()->MoveTo(2);
        {
            ModalAnswer answer(ClickButton(Yes));
            InfoListFrm->tech.deleteButton->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(settled(Tab::Technical));
        QCOMPARE(records(Tab::Technical), 2);
        QVERIFY(checkForChangesNow());
        QVERIFY(InfoListFrm->tech.changeLine->isHidden());

        // A save of the edit window's (the version raised as its save does) while it is open.
        {
            // The close action is captured by value in the Act lambda, which runs with the edit
            // window up. After the update and the checks it closes the window through that same
            // action.
            const ModalAction close = ClickButton(QStringLiteral("بسته"));
            ModalAnswer answer(Act(QStringLiteral("save elsewhere, then close"), [this, close](QWidget *window) {
                m_program->installation.exec(
                    QStringLiteral("UPDATE `technical` SET `technical_version` = `technical_version` + 1"));
                InfoListFrm->checkForChanges();
                // With a 20 ms interval, a 60 ms wait gives the timer several chances to check
                // while the edit window is open.
                QTest::qWait(60); // timer checks while the window stands above the list
                close.act(window);
            }));
            InfoListFrm->tech.editButton->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        // Once the edit window has closed and the tab has finished its reads, a forced check must
        // still leave the line hidden.
        QVERIFY(settled(Tab::Technical));
        QVERIFY(checkForChangesNow());
        QVERIFY(InfoListFrm->tech.changeLine->isHidden());
    }

    void escapeClosesFromEveryTab()
    {
        for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector}) {
            // open() brings each tab up in turn. Esc, sent to whatever has focus, must close the
            // window whichever tab is shown.
            QVERIFY(open(tab));
            QVERIFY(QTest::qWaitForWindowActive(InfoListFrm));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!InfoListFrm->isVisible());
        }
    }
};

// QTEST_MAIN supplies main. The moc include that follows is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestInfoList)
#include "tst_infolist.moc"
