// The grid model over a query: field and computed columns, following re-reads and posts under the
// model tester, and a grid bound to the query's current row.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "foundation/core/errors.h"
#include "foundation/ui/querymodel.h"
#include "foundation/core/sqlfunctions.h"
#include "tests/support/testserver.h"

class QueryModelTest : public QObject
{
    Q_OBJECT

private:
    // Holds the name of the test database, set only when the environment names a server; otherwise
    // it stays empty.
    QString m_database;
    // initTestCase connects the server under this connection name, and every DbQuery built with it
    // reaches the test database.
    const QString m_connection = QStringLiteral("tst_querymodel");

    void exec(const QString &sql)
    {
        // Runs the statement on a separate query object, so the query a model is watching is not
        // moved or re-read.
        DbQuery query(m_connection);
        RunSqlOn(query, sql, false);
    }

    void makeRows()
    {
        // Dropping and recreating t restarts the auto-increment, so rows 1 to 3 always hold the
        // three names, with statuses 0, 1 and -1.
        exec(QStringLiteral("DROP TABLE IF EXISTS `t`"));
        exec(QStringLiteral("CREATE TABLE `t` (`id` BIGINT AUTO_INCREMENT PRIMARY KEY, `name` VARCHAR(50), "
                            "`status` TINYINT, `picture` BLOB)"));
        exec(QStringLiteral("INSERT INTO `t` (`name`, `status`) VALUES ('علی', 0), ('b', 1), ('c', -1)"));
    }

    // Columns as a window sets them up: two fields and a text computed from a status code.
    static void addColumns(QueryModel &model)
    {
        model.AddField(QStringLiteral("id"), QStringLiteral("شناسه"), 60);
        model.AddField(QStringLiteral("name"), QStringLiteral("نام"), 150);
        // Status 0 and 1 map to texts; anything else, such as the -1 of the third row, maps to an
        // empty string.
        model.AddComputed(QStringLiteral("statusString"), QStringLiteral("وضعیت"), 80, [](const DbRow &row) {
            switch (row.Integer(QStringLiteral("status"))) {
            case 0:
                return QStringLiteral("سالم");
            case 1:
                return QStringLiteral("ناسالم");
            default:
                return QString();
            }
        });
    }

private slots:
    void initTestCase()
    {
        // When the environment names no server, nothing is created and no connection is made.
        if (const auto server = TestServer::fromEnvironment()) {
            m_database = server->createDatabase(QStringLiteral("tst_querymodel"));
            server->connect(m_connection, m_database);
        }
    }

    void cleanupTestCase()
    {
        if (const auto server = TestServer::fromEnvironment())
            server->dropDatabase(m_database);
    }

    void columnsWithoutRows()
    {
        // The query is never run here, so no server is needed and the model must answer from its
        // columns alone.
        DbQuery query(QStringLiteral("unused"));
        QueryModel model(&query);
        // From here on, the tester checks the model's consistency on every change and reports
        // problems through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        addColumns(model);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("نام"));
        // ColumnOf matches names regardless of case, and returns -1 for a name that no column has.
        QCOMPARE(model.ColumnOf(QStringLiteral("STATUSSTRING")), 2);
        QCOMPARE(model.ColumnOf(QStringLiteral("nothing")), -1);
        QCOMPARE(model.ColumnWidth(1), 150);
        // With no rows, an invalid index gives record number 0, and IndexOf gives an invalid
        // index.
        QCOMPARE(model.RecNoOf(QModelIndex()), 0);
        QVERIFY(!model.IndexOf(1).isValid());
    }

    void followsTheQuery()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeRows();
        DbQuery query(m_connection);
        QueryModel model(&query);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        addColumns(model);
        // Counting queryReread shows that one run of the query re-reads the model exactly once.
        QSignalSpy reread(&model, &QueryModel::queryReread);

        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        QCOMPARE(reread.count(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("علی"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("سالم"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("ناسالم"));
        QCOMPARE(model.index(2, 2).data().toString(), QString());
        // Record numbers count from 1: grid row 2 is record 3, and IndexOf(3, 1) maps back to row
        // 2, column 1.
        QCOMPARE(model.RecNoOf(model.index(2, 0)), 3);
        QCOMPARE(model.IndexOf(3, 1), model.index(2, 1));

        exec(QStringLiteral("DELETE FROM `t` WHERE `id`=1"));
        // After id 1 is deleted, the re-read leaves two rows, with b first.
        RefreshKeepRow(query);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("b"));

        // A posted row repaints that row only.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Posting a changed picture, which no column shows, still emits exactly one dataChanged,
        // covering columns 0 to 2 of grid row 1 (record 2).
        query.MoveTo(2);
        query.Edit(QStringLiteral("t"), QStringLiteral("id"));
        query.SetFieldBytes(QStringLiteral("picture"), QByteArray(100, 'x'));
        query.Post();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(1, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(1, 2));

        // The appended row becomes a third row, and its id reads 4 because the table's counter has
        // already passed the deleted id 1.
        query.Append(QStringLiteral("t"), QStringLiteral("id"));
        query.SetFieldBytes(QStringLiteral("name"), "new");
        query.Post();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("new"));
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("4"));

        // Closing the query leaves the model with no rows.
        query.Close();
        QCOMPARE(model.rowCount(), 0);
    }

    // A re-read that fails leaves the grid showing the rows it showed, on the same row.
    void failedReReadKeepsTheGrid()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeRows();
        DbQuery query(m_connection);
        QueryModel model(&query);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        addColumns(model);
        QTableView grid;
        BindGridToQuery(&grid, &model);
        grid.show();
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        query.MoveTo(2);
        QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);

        // t_gone is dropped first so the rename cannot collide with a leftover table, and renaming
        // t away makes the re-read throw DbError.
        exec(QStringLiteral("DROP TABLE IF EXISTS `t_gone`"));
        exec(QStringLiteral("RENAME TABLE `t` TO `t_gone`"));
        QVERIFY_THROWS_EXCEPTION(DbError, RefreshKeepRow(query));
        exec(QStringLiteral("RENAME TABLE `t_gone` TO `t`"));

        // No reset was announced, so the model kept its three rows, the grid stayed on row 1 and
        // the query on record 2.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("علی"));
        QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("ناسالم"));
        QCOMPARE(grid.currentIndex().row(), 1);
        QCOMPARE(query.RecNo(), 2);
    }

    void aFaultyColumnShowsEmpty()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeRows();
        DbQuery query(m_connection);
        QueryModel model(&query);
        // not_selected is missing from the SELECT, and broken reads a field that does not exist.
        // Both cells must read empty, and the computed column's failure is logged as a warning
        // naming that column.
        model.AddField(QStringLiteral("not_selected"), QStringLiteral("x"), 10);
        model.AddComputed(QStringLiteral("broken"), QStringLiteral("y"), 10,
                          [](const DbRow &row) { return row.Text(QStringLiteral("no_such_field")); });
        RunSqlOn(query, QStringLiteral("SELECT `id` FROM `t`"), true);
        QCOMPARE(model.index(0, 0).data().toString(), QString());
        // ignoreMessage has to be registered before the data call that logs the warning.
        QTest::ignoreMessage(QtWarningMsg, "grid column broken: Field 'no_such_field' not found");
        QCOMPARE(model.index(0, 1).data().toString(), QString());
    }

    void gridAndQueryShareTheCurrentRow()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeRows();
        DbQuery query(m_connection);
        QueryModel model(&query);
        addColumns(model);
        QTableView grid;
        BindGridToQuery(&grid, &model);
        // BindGridToQuery takes the grid's column widths from the model, which gives the name
        // column 150.
        QCOMPARE(grid.columnWidth(1), 150);
        grid.show();

        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        // Running the query puts the grid on its first row.
        QCOMPARE(grid.currentIndex().row(), 0);

        query.Last();
        QCOMPARE(grid.currentIndex().row(), 2);

        // Moving either side moves the other: the query's Last puts the grid on row 2, and setting
        // the grid to row 1 puts the query on record 2 with name b.
        grid.setCurrentIndex(model.index(1, 1));
        QCOMPARE(query.RecNo(), 2);
        QCOMPARE(query.FieldText(QStringLiteral("name")), QStringLiteral("b"));

        // The Up arrow in the grid moves the query back to record 1.
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(query.RecNo(), 1);

        // After a re-read that keeps the row, the grid stands on it again.
        query.MoveTo(3);
        exec(QStringLiteral("DELETE FROM `t` WHERE `id`=3"));
        // Record 3 is deleted while it is current; after the re-read, the query stands on record 2
        // and the grid on row 1.
        RefreshKeepRow(query);
        QCOMPARE(query.RecNo(), 2);
        QCOMPARE(grid.currentIndex().row(), 1);

        // A query that returns no rows leaves the grid with no current index and the query at
        // record 0.
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` WHERE `id`=0"), true);
        QVERIFY(!grid.currentIndex().isValid());
        QCOMPARE(query.RecNo(), 0);
    }
};

QTEST_MAIN(QueryModelTest)
#include "tst_querymodel.moc"
