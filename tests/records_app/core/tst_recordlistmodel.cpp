// The record list model on the real server, without widgets: the texts of each kind's cells from stored
// rows, the sort values and colour numbers, the model's consistency under QAbstractItemModelTester
// while it searches, refreshes and deletes, the count that follows a delete, and the delete question.
#include <memory>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include "foundation/core/errors.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/RecordListModel.h"
#include "tests/support/recordsdatabase.h"

namespace
{
// The stored form of that day; every date in these rows is an offset from it.
constexpr qint64 Day = 1722470400; // 2024-08-01 00:00 in the stored form

// The three record kinds as a value a QTest data column can carry; kindOf turns each back into its
// RecordKind.
enum class Kind { Colour, Technical, Injector };

const RecordKind &kindOf(Kind kind)
{
    // Any value other than Colour or Technical gives InjectorKind.
    return kind == Kind::Colour ? ColourKind() : kind == Kind::Technical ? TechnicalKind() : InjectorKind();
}

// A display text expected in one column of the first row.
struct Cell {
    ListColumn column;
    // Which of the kind's status columns is meant, passed with column to ColumnOf; -1 where the
    // column is not a status one.
    int status;
    QString text;
};
} // namespace

// Both types travel through QFETCH, which needs them registered as metatypes.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(QList<Cell>)

class TestRecordListModel : public QObject
{
    Q_OBJECT

private:
    // Prepared once per run in initTestCase against the test server and released in
    // cleanupTestCase.
    std::unique_ptr<RecordsDatabase> m_database;

    // Raw statements go straight to the installation's own connection, outside any model.
    void exec(const QString &sql) { m_database->installation.exec(sql); }
    // Stores ids 1 to count in one multi-row INSERT, each with date Day + id so a larger id is a
    // later date, name N<id> and chassis CH<id>; id 17, for example, gets Day + 17, N17 and CH17.
    void addRecords(const RecordKind &kind, int count)
    {
        QStringList rows;
        for (int id = 1; id <= count; ++id)
            rows << QStringLiteral("(%1, %2, 'N%1', 'CH%1')").arg(id).arg(Day + id);
        // Only the table name is quoted; the column names use kind.table as their prefix, as in
        // technical_id for the technical table.
        exec(QStringLiteral("INSERT INTO %1 (`%2_id`, `%2_date`, `%2_name`, `%2_chassisnumber`) VALUES %3")
                 .arg(QuoteName(kind.table), kind.table, rows.join(u',')));
    }

    // Waits until the model's reads are done.
    [[nodiscard]] static bool settled(const RecordListModel &model)
    {
        // Polls IsLoading while events are processed, for up to 10 seconds; nodiscard makes each
        // caller check the result with QVERIFY instead of going on with half-loaded rows.
        return QTest::qWaitFor([&model] { return !model.IsLoading(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        // Gives the test server as server; the database below is made on it under this test's own
        // name.
        REQUIRE_TEST_SERVER(server);
        m_database = std::make_unique<RecordsDatabase>(server, QStringLiteral("tst_recordlistmodel"));
        // Stops the whole run with the database's own problem text when it could not be prepared.
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }
    void cleanupTestCase() { m_database.reset(); }
    // Each test starts from empty record tables, so the ids and counts it expects come only from
    // its own rows.
    void init() { m_database->emptyRecordTables(); }

    // A stored row → the texts its cells show.
    void cellTexts_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("values"); // the stored row's columns after the key, as SQL assignments
        QTest::addColumn<QList<Cell>>("cells");
        // The expected date cell is computed from the same stored value the row is given, so the
        // case does not depend on working out the calendar by hand.
        const QString day = StoredToShamsiText(1, Day + 3600);
        // Every list column of the colour kind; colour number -1 shows the fixed no-change text.
        QTest::newRow("colour, drew nothing")
            << Kind::Colour
            << QStringLiteral("`information_date`=%1, `information_name`='رضا', `information_phonenumber`='0912', "
                              "`information_colorinfo`='سفید', `information_plaqueinfo`='12ب345', "
                              "`information_chassisnumber`='NAAM01CA9KE123456', `information_colornumber`=-1")
                   .arg(Day + 3600)
            << QList<Cell>{{ListColumn::Id, -1, QStringLiteral("7")},
                           {ListColumn::Date, -1, day},
                           {ListColumn::Name, -1, QStringLiteral("رضا")},
                           {ListColumn::Phone, -1, QStringLiteral("0912")},
                           {ListColumn::CarInfo, -1, QStringLiteral("سفید")},
                           {ListColumn::Plaque, -1, QStringLiteral("12ب345")},
                           {ListColumn::Chassis, -1, QStringLiteral("NAAM01CA9KE123456")},
                           {ListColumn::ColourChange, -1, QStringLiteral("(بدون تغییر)")}};
        // Columns not assigned keep their table defaults; a real colour number leaves the change
        // cell empty.
        QTest::newRow("colour, drew in colour 3") << Kind::Colour << QStringLiteral("`information_colornumber`=3")
                                                  << QList<Cell>{{ListColumn::ColourChange, -1, QString()}};
        // Codes 1 and 0 show two different words, -1 shows nothing and 5 shows the same word as 0;
        // the function status is shown as stored.
        QTest::newRow("technical statuses")
            << Kind::Technical
            << QStringLiteral("`technical_motortuningstatus`=1, `technical_motorstatus`=0, "
                              "`technical_frontstatus`=-1, `technical_clutchstatus`=5, "
                              "`technical_functionstatus`='120000'")
            << QList<Cell>{{ListColumn::Status, 0, QStringLiteral("نا سالم")},
                           {ListColumn::Status, 1, QStringLiteral("سالم")},
                           {ListColumn::Status, 2, QString()},
                           {ListColumn::Status, 3, QStringLiteral("سالم")},
                           {ListColumn::FunctionStatus, -1, QStringLiteral("120000")}};
        // -1 marks a job done, 1 shows nothing, and status column 9, not set in the row, is empty
        // as well.
        QTest::newRow("injector jobs") << Kind::Injector
                                       << QStringLiteral("`injector_washstatus`=-1, `injector_valvestatus`=1")
                                       << QList<Cell>{{ListColumn::Status, 0, QStringLiteral("√")},
                                                      {ListColumn::Status, 1, QString()},
                                                      {ListColumn::Status, 9, QString()}};
    }
    void cellTexts()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, values);
        QFETCH(QList<Cell>, cells);
        const RecordKind &recordKind = kindOf(kind);
        // The row gets id 7 plus the case's assignments; other columns keep their table defaults.
        exec(QStringLiteral("INSERT INTO %1 SET `%2_id`=7, %3")
                 .arg(QuoteName(recordKind.table), recordKind.table, values));
        RecordListModel model(recordKind);
        // Attached before the search so every insert and reset that loading causes is checked as
        // it happens.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An empty SearchCriteria lists every row of the kind.
        model.Search(SearchCriteria());
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 1);
        for (const Cell &cell : cells) {
            // ColumnOf maps a logical column, and for statuses its index, to a model column,
            // negative when the layout lacks it; the failure message gives the enum's number.
            const int column = model.ColumnOf(cell.column, cell.status);
            QVERIFY2(column >= 0, qPrintable(QString::number(int(cell.column))));
            QCOMPARE(model.data(model.index(0, column)).toString(), cell.text);
        }
        // The Id column sorts by the number itself as a qint64, not by its text.
        QCOMPARE(model.data(model.index(0, model.ColumnOf(ListColumn::Id)), RecordListModel::SortValueRole),
                 QVariant(qint64(7)));
    }

    void columnsOfEachLayout_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("statusColumns");
        QTest::newRow("colour lists") << Kind::Colour << int(ListLayout::Lists)
                                      << QStringList{"شناسه",           "تاریخ",      "آقای/خانم",  "شماره تلفن",
                                                     "نوع رنگ و خودرو", "پلاک خودرو", "شماره شاسی", "رنگ تغییر"}
                                      << 0;
        // Technical and injector lists have ten status columns each beside the same seven main
        // titles.
        QTest::newRow("technical lists") << Kind::Technical << int(ListLayout::Lists)
                                         << QStringList{"شناسه",           "تاریخ",      "نام",       "شماره تلفن",
                                                        "نوع رنگ و خودرو", "پلاک خودرو", "شماره شاسی"}
                                         << 10;
        QTest::newRow("injector lists") << Kind::Injector << int(ListLayout::Lists)
                                        << QStringList{"شناسه",           "تاریخ",      "نام",       "شماره تلفن",
                                                       "نوع رنگ و خودرو", "پلاک خودرو", "شماره شاسی"}
                                        << 10;
        // The chassis history layout drops the Id column and keeps the other colour list titles.
        QTest::newRow("colour history") << Kind::Colour << int(ListLayout::ChassisHistory)
                                        << QStringList{"تاریخ",      "آقای/خانم",  "شماره تلفن", "نوع رنگ و خودرو",
                                                       "پلاک خودرو", "شماره شاسی", "رنگ تغییر"}
                                        << 0;
    }
    void columnsOfEachLayout()
    {
        QFETCH(Kind, kind);
        QFETCH(int, layout);
        QFETCH(QStringList, titles);
        QFETCH(int, statusColumns);
        // The layout travels through the data table as an int and is cast back here.
        RecordListModel model(kindOf(kind), ListLayout(layout));
        QStringList main;
        int statuses = 0;
        for (int column = 0; column < model.columnCount(); ++column) {
            // Status columns are only counted; every other header is collected in order for the
            // comparison.
            if (model.IsStatusColumn(column))
                ++statuses;
            else
                main << model.headerData(column, Qt::Horizontal).toString();
            // Each column, status or not, needs a positive default width.
            QVERIFY(model.ColumnWidth(column) > 0);
        }
        QCOMPARE(main, titles);
        QCOMPARE(statuses, statusColumns);
    }

    // The page is cut to the row limit, the count is not; sort and order follow the view.
    void pageCountAndView()
    {
        // 250 rows exceed the default page of 100, so the page size and the count differ.
        addRecords(TechnicalKind(), 250);
        RecordListModel model(TechnicalKind());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // countChanged carries the total as its first argument; the spy records every emission.
        QSignalSpy counts(&model, &RecordListModel::countChanged);
        model.Search(SearchCriteria());
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 100);
        QCOMPARE(model.Count(), 250);
        QCOMPARE(counts.last().at(0).toLongLong(), 250);
        // The record read with CellText(1, ...) is id 250, the one with the latest date, so the
        // default order is newest first.
        QCOMPARE(model.CellText(1, model.ColumnOf(ListColumn::Id)), QStringLiteral("250"));
        ListView view;
        view.order = SortOrder::Ascending;
        view.rowLimit = 5;
        model.SetView(view);
        // Reruns the same criteria with the new view: the order turns oldest first and the page
        // holds 5 rows.
        model.Refresh(false);
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(counts.size(), 1); // the same search: not counted again
        QCOMPARE(model.CellText(1, model.ColumnOf(ListColumn::Id)), QStringLiteral("1"));
        // ShownLimit reports the row limit now in use.
        QCOMPARE(model.ShownLimit(), 5);
        SearchCriteria one;
        // The test expects one match although CH170 to CH179 begin with the same text, so the
        // chassis criterion is not a contains match.
        one.chassis = QStringLiteral("CH17");
        model.Search(one);
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.Count(), 1);
        // CurrentChassis follows the current row after the new search.
        QCOMPARE(model.CurrentChassis(), QStringLiteral("CH17"));
    }

    // A contains-search of a common text (its page full) and of a rare one (its page shorter than the
    // limit, which is then its count), through the search window's filter and the quick search; a
    // refresh counts the same search again.
    void containsSearchCounts_data()
    {
        QTest::addColumn<bool>("quick");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("count");
        for (const bool quick : {false, true}) {
            const char *box = quick ? "quick search" : "name box";
            // Counts over names N1 to N1000: N1 matches N1, N10–N19, N100–N199 and N1000, 112 in
            // all; N10 matches N10, N100–N109 and N1000, 12; N24 matches N24 and N240–N249, 11.
            QTest::addRow("%s: two characters", box) << quick << "N1" << 100 << 100 << qint64(112);
            // A limit of 5 cuts the 12 matches to a full page while Count still reports 12.
            QTest::addRow("%s: three characters, a full page", box) << quick << "N10" << 5 << 5 << qint64(12);
            QTest::addRow("%s: three characters, a short page", box) << quick << "N10" << 100 << 12 << qint64(12);
            QTest::addRow("%s: rare", box) << quick << "N24" << 100 << 11 << qint64(11);
            QTest::addRow("%s: one record", box) << quick << "N249" << 100 << 1 << qint64(1);
            QTest::addRow("%s: none", box) << quick << "N2500" << 100 << 0 << qint64(0);
        }
    }
    void containsSearchCounts()
    {
        QFETCH(bool, quick);
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QFETCH(int, rows);
        QFETCH(qint64, count);
        // Every case starts again from empty tables through init, so these 1000 rows are the only
        // ones searched.
        addRecords(TechnicalKind(), 1000);
        RecordListModel model(TechnicalKind());
        ListView view;
        view.rowLimit = limit;
        model.SetView(view);
        SearchCriteria criteria;
        criteria.name = typed;
        // QuickSearch takes the typed text itself; criteria is used only for the window's search.
        if (quick)
            model.QuickSearch(typed);
        else
            model.Search(criteria);
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.Count(), count);
        // Deleting outside the model changes its count only once Refresh reads again.
        exec(QStringLiteral("DELETE FROM `technical` WHERE `technical_id` IN (1, 10, 249)"));
        model.Refresh();
        QVERIFY(settled(model));
        // Deleted ids 1, 10 and 249 that the text still matched: N1 loses N1 and N10 (2), N10
        // loses N10 (1), N24 and N249 lose N249 (1), N2500 loses none.
        const qint64 gone = (typed == QLatin1String("N1") ? 2 : 0) + (typed.startsWith(QLatin1String("N10")) ? 1 : 0) +
                            (QStringLiteral("N249").startsWith(typed) ? 1 : 0);
        QCOMPARE(model.Count(), count - gone);
    }

    // A failed statement is reported and leaves the rows, the search and the count as they were.
    void failedRefreshKeepsTheRows()
    {
        // Three injector rows, ids 1 to 3.
        addRecords(InjectorKind(), 3);
        RecordListModel model(InjectorKind());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Search(SearchCriteria());
        QVERIFY(settled(model));
        // Position 2 of the newest-first page is id 2, which must still be current after the
        // failure.
        model.Query()->MoveTo(2);
        QSignalSpy failures(&model, &RecordListModel::loadFailed);
        // With the table renamed away the refresh statement fails on the server.
        exec(QStringLiteral("RENAME TABLE `injector` TO `injector_away`"));
        model.Refresh();
        QVERIFY(settled(model));
        // The table is renamed back before any comparison, so a failing check does not leave it
        // missing for the tests that follow.
        exec(QStringLiteral("RENAME TABLE `injector_away` TO `injector`"));
        QCOMPARE(failures.size(), 1);
        // The reported message must mention the table the statement used.
        QVERIFY2(failures.first().at(0).toString().contains(QStringLiteral("injector")),
                 qPrintable(failures.first().at(0).toString()));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.Count(), 3);
        QCOMPARE(model.CurrentId(), 2);
    }

    // A delete keeps the row number and counts again at once; the question names the record.
    void deleteKeepsTheRowAndCountsAgain()
    {
        addRecords(TechnicalKind(), 3);
        RecordListModel model(TechnicalKind());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Search(SearchCriteria());
        QVERIFY(settled(model));
        // Rows are 3, 2 and 1 newest first, so position 2 is id 2, whose number, name and chassis
        // the question must name.
        model.Query()->MoveTo(2);
        const QString question = model.DeleteQuestion();
        for (const QString &part : {QStringLiteral("2"), QStringLiteral("N2"), QStringLiteral("CH2")})
            QVERIFY2(question.contains(part), qPrintable(question));
        // After id 2 goes the rows are 3 and 1; the position stays 2 and lands on id 1.
        model.DeleteCurrent();
        QVERIFY(settled(model));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.Count(), 2);
        QCOMPARE(model.Query()->RecNo(), 2);
        QCOMPARE(model.CurrentId(), 1);
        // With only id 3 left the position falls back to 1, the last row there is.
        model.DeleteCurrent();
        QVERIFY(settled(model));
        QCOMPARE(model.Query()->RecNo(), 1);
        QCOMPARE(model.CurrentId(), 3);
        QCOMPARE(model.Count(), 1);
    }

    // A search that waits on the server does not hold up the caller; a newer search makes it void: its
    // rows are never shown, the newer ones are, with their count.
    void newerSearchMakesTheOlderVoid()
    {
        addRecords(TechnicalKind(), 5);
        RecordListModel model(TechnicalKind());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A first settled search, so the spies below see only the two searches made under the
        // lock.
        model.Search(SearchCriteria());
        QVERIFY(settled(model));
        QSignalSpy pages(&model, &RecordListModel::pageShown);
        QSignalSpy failures(&model, &RecordListModel::loadFailed);
        REQUIRE_TEST_SERVER(server);
        {
            // Another session holds the table: the reads wait for it.
            QSqlDatabase other = server.connect(QStringLiteral("locker"), m_database->installation.database);
            QSqlQuery lock(other);
            // A write lock held by another session blocks the model's reads until UNLOCK TABLES.
            QVERIFY(lock.exec(QStringLiteral("LOCK TABLES `technical` WRITE")));
            SearchCriteria older;
            older.chassis = QStringLiteral("CH1");
            model.Search(older);
            // Search returns at once with its read still pending.
            QVERIFY(model.IsLoading());
            QVERIFY(QTest::qWaitFor([] { return true; }, 50)); // the caller's events go on
            SearchCriteria newer;
            newer.chassis = QStringLiteral("CH3");
            // Replaces the waiting search; the older one's result must never be shown.
            model.Search(newer);
            QVERIFY(lock.exec(QStringLiteral("UNLOCK TABLES")));
            // other and lock end with this block, before removeDatabase, since Qt warns when a
            // connection is removed while a QSqlDatabase still refers to it.
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QVERIFY(settled(model));
        QCOMPARE(failures.size(), 0);
        // One page only, the newer search's, with CH3 current and a count of 1.
        QCOMPARE(pages.size(), 1);
        QCOMPARE(model.CurrentChassis(), QStringLiteral("CH3"));
        QCOMPARE(model.Count(), 1);
    }

    // The long texts of the current record, colour visits with their report first.
    void longTextsFollowTheCurrentRow()
    {
        // Only the id and the two long texts are given; the other columns keep their table
        // defaults.
        exec(QStringLiteral("INSERT INTO `information` (`information_id`, `information_colorinspection`, "
                            "`information_description`) VALUES (1, 'گزارش', 'توضیح')"));
        RecordListModel model(ColourKind());
        // Without a current row both texts are empty strings, report first and description second.
        QCOMPARE(model.CurrentLongTexts(), (QStringList{QString(), QString()}));
        model.Search(SearchCriteria());
        QVERIFY(settled(model));
        QCOMPARE(model.CurrentLongTexts(), (QStringList{QStringLiteral("گزارش"), QStringLiteral("توضیح")}));
        // The row was stored without a colour number, and this role is expected to give -1 for it.
        QCOMPARE(
            model.data(model.index(0, model.ColumnOf(ListColumn::ColourChange)), RecordListModel::ColourNumberRole),
            QVariant(-1));
    }
};

// No widgets or GUI objects are needed, so a core application runs the test.
QTEST_GUILESS_MAIN(TestRecordListModel)
#include "tst_recordlistmodel.moc"
