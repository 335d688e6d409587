// The query object against the real server: buffered rows and the cursor, fields by name, the edit and
// append of a single-table row with a bound blob, and errors.
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "tests/support/testserver.h"

class DbQueryTest : public QObject
{
    Q_OBJECT

private:
    // Name returned by createDatabase. It stays empty when the environment names no server, and
    // cleanupTestCase drops it.
    QString m_database;
    // Every DbQuery here, including those made by exec, uses this connection name.
    // appendAndPostInsertsARow reads LAST_INSERT_ID through a second query on it.
    const QString m_connection = QStringLiteral("tst_dbquery");

    // Runs a statement without opening a result (false as the last argument). A fresh DbQuery is
    // used, so the query under test keeps its rows and position.
    void exec(const QString &sql)
    {
        DbQuery query(m_connection);
        RunSqlOn(query, sql, false);
    }

    // `t` with three rows: ids 1..3, names "a", "b", "c"; id 2 has a NULL number.
    void makeThreeRows()
    {
        // Dropping first makes every test that calls this start from the same three rows, whatever
        // an earlier test changed.
        exec(QStringLiteral("DROP TABLE IF EXISTS `t`"));
        exec(QStringLiteral("CREATE TABLE `t` (`id` BIGINT PRIMARY KEY, `name` VARCHAR(50), `number` BIGINT)"));
        // -9000000000 lies outside the 32-bit range, so the reads below show that integers come
        // back as 64-bit values.
        exec(QStringLiteral("INSERT INTO `t` VALUES (1, 'a', -9000000000), (2, 'b', NULL), (3, 'c', 0)"));
    }

private slots:
    void initTestCase()
    {
        // Without a server in the environment no database is created. Each test then begins with
        // REQUIRE_TEST_SERVER.
        if (const auto server = TestServer::fromEnvironment()) {
            m_database = server->createDatabase(QStringLiteral("tst_dbquery"));
            server->connect(m_connection, m_database);
        }
    }

    void cleanupTestCase()
    {
        if (const auto server = TestServer::fromEnvironment())
            server->dropDatabase(m_database);
    }

    void cursorWalksTheBufferedRows()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        query.SetSql(QStringLiteral("SELECT * FROM `t` ORDER BY `id`"));
        QVERIFY(!query.IsOpen());
        // RecNo counts from 1. After Open the cursor is on row 1 with Bof set.
        query.Open();
        QVERIFY(query.IsOpen());
        QCOMPARE(query.RecordCount(), 3);
        QCOMPARE(query.RecNo(), 1);
        QVERIFY(query.Bof());
        QVERIFY(!query.Eof());

        QStringList seen;
        // Eof is still false after Next moves from row 2 to row 3, so "c" is read. Next on row 3
        // sets Eof and keeps RecNo at 3, which ends the loop.
        for (query.First(); !query.Eof(); query.Next())
            seen << query.FieldText(QStringLiteral("name"));
        QCOMPARE(seen, (QStringList{"a", "b", "c"}));
        QCOMPARE(query.RecNo(), 3); // Next on the last row stays there

        // Prior from the last row clears Eof. Prior on row 1 stays there and sets Bof.
        query.Prior();
        QCOMPARE(query.RecNo(), 2);
        QVERIFY(!query.Bof() && !query.Eof());
        query.First();
        query.Prior();
        QCOMPARE(query.RecNo(), 1);
        QVERIFY(query.Bof());
        // Last also sets Eof, even though the cursor stands on a real row.
        query.Last();
        QCOMPARE(query.RecNo(), 3);
        QVERIFY(query.Eof());

        // MoveTo accepts 1..RecordCount. Here 0 and 4 return false and leave the cursor on row 2.
        QVERIFY(query.MoveTo(2));
        QCOMPARE(query.FieldText(QStringLiteral("name")), QStringLiteral("b"));
        QVERIFY(!query.MoveTo(0));
        QVERIFY(!query.MoveTo(4));
        QCOMPARE(query.RecNo(), 2);
    }

    void fieldsByName()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        QCOMPARE(query.FieldNames(), (QStringList{"id", "name", "number"}));
        // Lookup ignores case ("NUMBER", "Number"), while FieldNames keeps the names as the server
        // sent them.
        QCOMPARE(query.FieldInteger(QStringLiteral("NUMBER")), Q_INT64_C(-9000000000));
        QCOMPARE(query.FieldText(QStringLiteral("Number")), QStringLiteral("-9000000000"));
        // A NULL reads as 0 through Integer and as an empty string through Text, so IsNull is the
        // only way to tell it from row 3's 0, which reads as "0".
        QCOMPARE(query.Row(2).Integer(QStringLiteral("number")), 0);
        QCOMPARE(query.Row(2).Text(QStringLiteral("number")), QString());
        QVERIFY(query.Row(2).IsNull(QStringLiteral("number")));
        QCOMPARE(query.Row(3).Text(QStringLiteral("number")), QStringLiteral("0"));
        // Unknown names throw AppError instead of reading empty. So does Integer on the name
        // column, whose row 1 holds "a".
        QVERIFY_THROWS_EXCEPTION(AppError, query.FieldText(QStringLiteral("no_such_field")));
        QVERIFY_THROWS_EXCEPTION(AppError, query.Row(1).Integer(QStringLiteral("name")));

        // The field names are the alias or, without one, the expression text exactly, as with
        // "LAST_INSERT_ID()". The colon inside ':x' reaches the server unchanged.
        RunSqlOn(query, QStringLiteral("SELECT COUNT(`id`) AS `count`, LAST_INSERT_ID(), ':x' AS `colon` FROM `t`"),
                 true);
        QCOMPARE(query.FieldInteger(QStringLiteral("count")), 3);
        QVERIFY(query.HasField(QStringLiteral("LAST_INSERT_ID()")));
        QCOMPARE(query.FieldText(QStringLiteral("colon")), QStringLiteral(":x"));
    }

    // Reading by a field's number gives what reading by its name gives, for every row and field, NULLs and
    // the "no row" row included.
    void fieldsByNumber()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        // The columns are chosen in reverse table order, so a field's number differs from its
        // position in `t`: "NAME" is 1.
        RunSqlOn(query, QStringLiteral("SELECT `number`, `name`, `id` FROM `t` ORDER BY `id`"), true);
        QCOMPARE(query.FieldIndex(QStringLiteral("NAME")), 1);
        QVERIFY_THROWS_EXCEPTION(AppError, query.FieldIndex(QStringLiteral("no_such_field")));
        // recNo starts at 0 so the "no row" row is compared too. name is left out of the Integer
        // check because Integer throws on it.
        for (int recNo = 0; recNo <= query.RecordCount(); ++recNo) {
            const DbRow row = query.Row(recNo);
            for (const QString &field : query.FieldNames()) {
                const int column = query.FieldIndex(field);
                QCOMPARE(row.ValueAt(column), row.Value(field));
                QCOMPARE(row.TextAt(column), row.Text(field));
                if (field != QStringLiteral("name"))
                    QCOMPARE(row.IntegerAt(column), row.Integer(field));
            }
        }
        // Column 0 is `number`. Row 2's NULL reads as 0, and column 1 (name) throws just as it
        // does by name.
        QCOMPARE(query.Row(1).IntegerAt(0), Q_INT64_C(-9000000000));
        QCOMPARE(query.Row(2).IntegerAt(0), 0); // NULL
        QVERIFY_THROWS_EXCEPTION(AppError, query.Row(1).IntegerAt(1));
    }

    void emptyResult()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` WHERE `id`=99"), true);
        QVERIFY(query.IsOpen());
        QVERIFY(query.IsEmpty());
        QCOMPARE(query.RecordCount(), 0);
        // With no rows RecNo is 0 and Bof and Eof are both set. The moves below keep it at 0, and
        // Edit is refused because there is no row to edit.
        QCOMPARE(query.RecNo(), 0);
        QVERIFY(query.Bof() && query.Eof());
        // With no row the fields read empty, as the title read at start-up expects.
        QCOMPARE(query.FieldText(QStringLiteral("name")), QString());
        QCOMPARE(query.FieldInteger(QStringLiteral("id")), 0);
        QVERIFY(query.FieldBytes(QStringLiteral("name")).isEmpty());
        query.First();
        query.Next();
        query.Last();
        QCOMPARE(query.RecNo(), 0);
        QVERIFY_THROWS_EXCEPTION(AppError, query.Edit(QStringLiteral("t"), QStringLiteral("id")));
    }

    void statementsWithoutRows()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t`"), true);
        // A statement without rows closes the earlier result. Because the last statement was a
        // write, Refresh throws rather than running it again.
        RunSqlOn(query, QStringLiteral("UPDATE `t` SET `name`='x' WHERE `id`=1"), false);
        QVERIFY(!query.IsOpen());
        QCOMPARE(query.RecordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(AppError, query.Refresh()); // a refresh never repeats a write

        // Opening a statement without rows is refused, after it ran.
        QVERIFY_THROWS_EXCEPTION(AppError, RunSqlOn(query, QStringLiteral("DELETE FROM `t` WHERE `id`=1"), true));
        QVERIFY(!query.IsOpen());
        RunSqlOn(query, QStringLiteral("SELECT COUNT(*) AS `n` FROM `t`"), true);
        QCOMPARE(query.FieldInteger(QStringLiteral("n")), 2);
    }

    void refreshReadsAgain()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        // The cursor is moved to row 3 first so the return to row 1 after Refresh can be seen.
        query.Last();
        QSignalSpy replaced(&query, &DbQuery::rowsReplaced);
        QSignalSpy moved(&query, &DbQuery::currentRowChanged);
        exec(QStringLiteral("INSERT INTO `t` VALUES (4, 'd', 4)"));
        // Refresh runs the last SELECT again and picks up row 4. It emits rowsReplaced once and
        // currentRowChanged once, with 1, the row it returns to.
        query.Refresh();
        QCOMPARE(query.RecordCount(), 4);
        QCOMPARE(query.RecNo(), 1);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().first().toInt(), 1);
    }

    void locate()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        // Matching is exact and case-sensitive by default. A failed Locate leaves the cursor where
        // it was (row 3).
        QVERIFY(query.Locate(QStringLiteral("name"), QStringLiteral("c")));
        QCOMPARE(query.RecNo(), 3);
        QVERIFY(!query.Locate(QStringLiteral("name"), QStringLiteral("B")));
        QCOMPARE(query.RecNo(), 3);
        QVERIFY(query.Locate(QStringLiteral("name"), QStringLiteral("B"), LocateOption::CaseInsensitive));
        QCOMPARE(query.RecNo(), 2);
        // PartialKey matches prefixes, and every field has to match. "1" fits id 1 and "-9" fits
        // -9000000000, so row 1 is found although the cursor was on row 2; the search is not
        // limited to rows after the cursor.
        QVERIFY(query.Locate({QStringLiteral("id"), QStringLiteral("number")},
                             {QStringLiteral("1"), QStringLiteral("-9")}, LocateOption::PartialKey));
        QCOMPARE(query.RecNo(), 1);
        QVERIFY(query.Locate(QStringLiteral("number"), QString())); // NULL reads as ""
        QCOMPARE(query.RecNo(), 2);
    }

    void persianTextRoundTrip()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        exec(QStringLiteral("DROP TABLE IF EXISTS `p`"));
        exec(QStringLiteral("CREATE TABLE `p` (`id` BIGINT AUTO_INCREMENT PRIMARY KEY, `text` VARCHAR(200)) "
                            "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci"));
        const QString text = QStringLiteral("آقای محمّد‌رضا — ۰۹۱۲ ١٢٣ 😀");
        DbQuery query(m_connection);
        // EscapeSqlText prepares the text for use inside the single-quoted literal.
        RunSqlOn(query, QStringLiteral("INSERT INTO `p` (`text`) VALUES ('") + EscapeSqlText(text) + "')", false);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `p`"), true);
        QCOMPARE(query.FieldText(QStringLiteral("text")), text);
        RunSqlOn(query, QStringLiteral("SELECT CHAR_LENGTH(`text`) AS `n` FROM `p`"), true);
        // CHAR_LENGTH counts code points, so it is compared with toUcs4().size(). QString's length
        // would count the emoji as two UTF-16 units.
        QCOMPARE(query.FieldInteger(QStringLiteral("n")), text.toUcs4().size());
    }

    void blobEditAndPostRoundTrip()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        // The hyphen in the table and column names means they work only backquoted, which Edit and
        // Post have to do for themselves.
        exec(QStringLiteral("DROP TABLE IF EXISTS `info-image`"));
        exec(QStringLiteral("CREATE TABLE `info-image` (`info-image_id` BIGINT AUTO_INCREMENT PRIMARY KEY, "
                            "`info-image_picture` MEDIUMBLOB)"));
        exec(QStringLiteral("INSERT INTO `info-image` (`info-image_picture`) VALUES ('old'), ('other')"));

        // 60 KB with every byte value, quotes, backslashes and NULs among them.
        QByteArray blob(60 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (char &byte : blob)
            byte = char(random.bounded(256));
        // The first six bytes become a quote, a backslash, a NUL, a double quote, 0x1A and a
        // colon, so these bytes are certain to be among the data.
        blob.replace(0, 6, QByteArray("'\\\0\"\x1a:", 6));

        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `info-image` WHERE `info-image_id`=1 LIMIT 1"), true);
        QSignalSpy updated(&query, &DbQuery::rowUpdated);
        // Edit names the table and key field the update goes to. Post writes the row with that
        // key, emits rowUpdated once, and the buffered row already holds the new bytes without a
        // re-read.
        query.Edit(QStringLiteral("info-image"), QStringLiteral("info-image_id"));
        QVERIFY(query.IsEditing());
        query.SetFieldBytes(QStringLiteral("info-image_picture"), blob);
        query.Post();
        QVERIFY(!query.IsEditing());
        QCOMPARE(updated.count(), 1);
        QCOMPARE(query.FieldBytes(QStringLiteral("info-image_picture")), blob);

        DbQuery reader(m_connection);
        RunSqlOn(reader, QStringLiteral("SELECT * FROM `info-image` ORDER BY `info-image_id`"), true);
        // The second query reads from the server. Row 1 carries the blob, and row 2's "other"
        // shows that only the row with the key was changed.
        QCOMPARE(reader.RecordCount(), 2);
        QCOMPARE(reader.FieldBytes(QStringLiteral("info-image_picture")), blob);
        QCOMPARE(reader.Row(2).Bytes(QStringLiteral("info-image_picture")), QByteArray("other"));
    }

    void appendAndPostInsertsARow()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        exec(QStringLiteral("DROP TABLE IF EXISTS `info-image`"));
        exec(QStringLiteral("CREATE TABLE `info-image` (`info-image_id` BIGINT AUTO_INCREMENT PRIMARY KEY, "
                            "`info-image_picture` MEDIUMBLOB) AUTO_INCREMENT=41"));
        const QByteArray blob(70000, '\\');

        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `info-image` LIMIT 1"), true);
        QVERIFY(query.IsEmpty());
        // Append works on an empty result. After Post the query holds one row, is on it, and has
        // the key the server assigned (41) in the key field.
        query.Append(QStringLiteral("info-image"), QStringLiteral("info-image_id"));
        query.SetFieldBytes(QStringLiteral("info-image_picture"), QByteArray("first"));
        query.SetFieldBytes(QStringLiteral("info-image_picture"), blob); // the last value set counts
        query.Post();
        QCOMPARE(query.RecordCount(), 1);
        QCOMPARE(query.RecNo(), 1);
        QCOMPARE(query.FieldInteger(QStringLiteral("info-image_id")), 41);

        DbQuery shared(m_connection);
        // Reading 41 through a second query on the same connection shows the insert ran on that
        // connection.
        RunSqlOn(shared, QStringLiteral("SELECT LAST_INSERT_ID()"), true);
        QCOMPARE(shared.FieldInteger(QStringLiteral("LAST_INSERT_ID()")), 41);
        RunSqlOn(shared, QStringLiteral("SELECT * FROM `info-image`"), true);
        QCOMPARE(shared.FieldBytes(QStringLiteral("info-image_picture")), blob);
    }

    void editMisuseIsRefused()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeThreeRows();
        DbQuery query(m_connection);
        // Post with no open result, Edit on a result without the key field, and SetFieldBytes
        // outside an edit all throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, query.Post());
        RunSqlOn(query, QStringLiteral("SELECT `name` FROM `t` ORDER BY `id`"), true);
        QVERIFY_THROWS_EXCEPTION(AppError, query.Edit(QStringLiteral("t"), QStringLiteral("id"))); // no key field
        QVERIFY_THROWS_EXCEPTION(AppError, query.SetFieldBytes(QStringLiteral("name"), "x"));

        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        query.Edit(QStringLiteral("t"), QStringLiteral("id"));
        QVERIFY_THROWS_EXCEPTION(AppError, query.SetFieldBytes(QStringLiteral("no_such_field"), "x"));
        query.SetFieldBytes(QStringLiteral("name"), "x");
        // Moving drops the pending change without writing it, so Post then throws and Refresh
        // still reads "a".
        query.Next(); // moving drops the edit
        QVERIFY(!query.IsEditing());
        QVERIFY_THROWS_EXCEPTION(AppError, query.Post());
        query.Refresh();
        QCOMPARE(query.FieldText(QStringLiteral("name")), QStringLiteral("a"));

        // A refused post keeps the edit and the buffered row as they were.
        query.Edit(QStringLiteral("no_such_table"), QStringLiteral("id"));
        query.SetFieldBytes(QStringLiteral("name"), "x");
        QVERIFY_THROWS_EXCEPTION(DbError, query.Post());
        QVERIFY(query.IsEditing());
        QCOMPARE(query.FieldText(QStringLiteral("name")), QStringLiteral("a"));
        query.Cancel();
        QVERIFY(!query.IsEditing());
    }

    void errorsCarryTheServersMessage()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        DbQuery query(m_connection);
        query.SetSql(QStringLiteral("SELECT * FROM `no_such_table`"));
        try {
            query.Open();
            QFAIL("no error");
        } catch (const DbError &error) {
            // The DbError message is the server's text, which includes the test database's name.
            // The failed Open leaves the query closed.
            QCOMPARE(error.message(), QStringLiteral("Table '%1.no_such_table' doesn't exist").arg(m_database));
        }
        QVERIFY(!query.IsOpen());

        DbQuery unknownConnection(QStringLiteral("no such connection"));
        unknownConnection.SetSql(QStringLiteral("SELECT 1"));
        // An unknown connection name is accepted when the query is made and fails only at Open,
        // with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, unknownConnection.Open());
    }
};

QTEST_GUILESS_MAIN(DbQueryTest)
#include "tst_dbquery.moc"
