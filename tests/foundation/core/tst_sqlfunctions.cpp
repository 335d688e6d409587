// The SQL operations: escaping, statement building, hashing and the refresh helpers, the last ones and
// the statement runners against the real server.
#include <QSignalSpy>
#include <QTest>

#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "tests/support/testserver.h"

namespace
{

// Expected texts are assembled from this constant so that each escaping backslash stays countable.
const QString kBackslash = QStringLiteral("\\");

// Runs a statement on a query of its own, so the shared query keeps what a test looks at.
void exec(const QString &connection, const QString &sql)
{
    DbQuery query(connection);
    // The last argument is true only where rows are read afterward; these setup statements return
    // none.
    RunSqlOn(query, sql, false);
}

} // namespace

class SqlFunctionsTest : public QObject
{
    Q_OBJECT

private:
    // Name of the database created for this run; stays empty when no test server is configured.
    QString m_database;
    // Every exec call and every DbQuery in this class uses this connection.
    const QString m_connection = QStringLiteral("tst_sqlfunctions");

    // A table `t` with rows whose `id` are 1..count and `name` "row<id>", ordered by id.
    void makeRows(int count)
    {
        // Dropping and recreating the table lets each data row start from ids 1 through count,
        // whatever an earlier row left.
        exec(m_connection, QStringLiteral("DROP TABLE IF EXISTS `t`"));
        exec(m_connection, QStringLiteral("CREATE TABLE `t` (`id` BIGINT PRIMARY KEY, `name` VARCHAR(50))"));
        for (int id = 1; id <= count; ++id)
            exec(m_connection, QStringLiteral("INSERT INTO `t` VALUES (%1, 'row%1')").arg(id));
    }

private slots:
    void initTestCase()
    {
        // Without a configured server no database or connection is made; the text-only tests still
        // run.
        if (const auto server = TestServer::fromEnvironment()) {
            m_database = server->createDatabase(QStringLiteral("tst_sqlfunctions"));
            server->connect(m_connection, m_database);
        }
    }

    void cleanupTestCase()
    {
        // Clears the shared query pointer, which may still point at a DbQuery from a test that has
        // ended.
        SetSharedQuery(nullptr);
        if (const auto server = TestServer::fromEnvironment())
            server->dropDatabase(m_database);
    }

    void escapeSqlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        const QString bs = kBackslash;

        // The quote and the trailing backslash are each preceded by one backslash.
        QTest::newRow("quote and trailing backslash") << "O'Brien" + bs << ""
                                                      << "O" + bs + "'Brien" + bs + bs;
        // Wildcards are escaped only when the mode is "like" in any letter case; "likely" and an
        // empty mode leave them alone.
        QTest::newRow("wildcards, like in small letters") << "50%_off"
                                                          << "like"
                                                          << "50" + bs + "%" + bs + "_off";
        QTest::newRow("wildcards, plain mode") << "50%_off"
                                               << ""
                                               << "50%_off";
        QTest::newRow("wildcards, another mode text") << "50%_off"
                                                      << "likely"
                                                      << "50%_off";
        QTest::newRow("wildcards, LIKE") << "50%_off"
                                         << "LIKE"
                                         << "50" + bs + "%" + bs + "_off";
        QTest::newRow("wildcards, Like") << "%"
                                         << "Like" << bs + "%";
        QTest::newRow("backslash") << bs << "" << bs + bs;
        QTest::newRow("single quote") << "'"
                                      << "" << bs + "'";
        QTest::newRow("double quote") << "\""
                                      << "" << bs + "\"";
        // NUL becomes backslash-0 and Ctrl-Z (0x1A) becomes backslash-Z.
        QTest::newRow("NUL") << QString(QChar(0)) << "" << bs + "0";
        QTest::newRow("line feed") << "\n"
                                   << "" << bs + "n";
        QTest::newRow("carriage return") << "\r"
                                         << "" << bs + "r";
        QTest::newRow("Ctrl-Z") << QString(QChar(0x1A)) << "" << bs + "Z";
        QTest::newRow("underscore, like") << "_"
                                          << "like" << bs + "_";
        // The backslashes that later steps add are not doubled again.
        QTest::newRow("every step in order")
            << "\\'\"" + QString(QChar(0)) + "\n\r" + QString(QChar(0x1A)) + "%_"
            << "" << bs + bs + bs + "'" + bs + "\"" + bs + "0" + bs + "n" + bs + "r" + bs + "Z" + "%_";
        // In a LIKE pattern the backslash is LIKE's escape character too, so it is escaped twice.
        QTest::newRow("backslash, like") << "O'Brien" + bs << "LIKE"
                                         << "O" + bs + "'Brien" + bs + bs + bs + bs;
        // Here the leading backslash becomes four, so five precede the quote, and % and _ are
        // escaped as well.
        QTest::newRow("every step in order, like") << "\\'\"" + QString(QChar(0)) + "\n\r" + QString(QChar(0x1A)) + "%_"
                                                   << "like"
                                                   << bs + bs + bs + bs + bs + "'" + bs + "\"" + bs + "0" + bs + "n" +
                                                          bs + "r" + bs + "Z" + bs + "%" + bs + "_";
        // Non-ASCII letters, tabs and blanks pass through unchanged.
        QTest::newRow("Persian text unchanged") << "شاسی ۱۲۳"
                                                << "like"
                                                << "شاسی ۱۲۳";
        QTest::newRow("tab and blanks unchanged") << " a\tb "
                                                  << ""
                                                  << " a\tb ";
    }

    void escapeSqlText()
    {
        QFETCH(QString, text);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        QCOMPARE(EscapeSqlText(text, mode), expected);
    }

    void cleanSqlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        // CleanSqlText trims blanks and control characters at both ends, then escapes the rest
        // with the given mode.
        QTest::newRow("blanks only") << "     "
                                     << ""
                                     << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("control characters at both ends")
            << QString(QChar(1)) + "\t\r\n x y \n" + QString(QChar(0x1F)) << ""
            << "x y";
        // The inner line break survives trimming and is then escaped to backslash-n.
        QTest::newRow("line break inside kept and escaped") << " a\nb "
                                                            << ""
                                                            << "a\\nb";
        QTest::newRow("NUL at the end removed") << QStringLiteral("ab") + QChar(0) << ""
                                                << "ab";
        // U+00A0 is not trimmed; both control characters 0x01 and 0x1F are.
        QTest::newRow("no-break space is not trimmed") << QString(QChar(0xA0)) + "x"
                                                       << "" << QString(QChar(0xA0)) + "x";
        // Trimming "  50%'  " leaves "50%'"; the LIKE mode then escapes both % and the quote.
        QTest::newRow("then escaped with the mode") << "  50%'  "
                                                    << "LIKE"
                                                    << "50\\%\\'";
        QTest::newRow("Persian") << "  علی  "
                                 << ""
                                 << "علی";
    }

    void cleanSqlText()
    {
        QFETCH(QString, text);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        QCOMPARE(CleanSqlText(text, mode), expected);
    }

    void replaceMany_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("oldPatterns");
        QTest::addColumn<QStringList>("newPatterns");
        QTest::addColumn<QString>("expected");
        // Each pair runs over the whole text in turn and sees the earlier output: "ab" becomes
        // "bb" after a→b, then "cc" after b→c.
        QTest::newRow("a later step sees the earlier output")
            << "ab" << QStringList{"a", "b"} << QStringList{"b", "c"} << "cc";
        // Within one pair, matches are taken left to right without overlap and replacements are
        // not rescanned: "aaa" with aa→b gives "ba".
        QTest::newRow("non-overlapping from the left") << "aaa" << QStringList{"aa"} << QStringList{"b"} << "ba";
        QTest::newRow("replacement not scanned again") << "aXa" << QStringList{"a"} << QStringList{"aa"} << "aaXaa";
        QTest::newRow("case matters") << "Aa" << QStringList{"a"} << QStringList{"x"} << "Ax";
        QTest::newRow("no patterns") << "text" << QStringList{} << QStringList{} << "text";
        // An empty pattern is skipped instead of matching between every character.
        QTest::newRow("empty pattern changes nothing") << "ab" << QStringList{""} << QStringList{"x"} << "ab";
    }

    void replaceMany()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, oldPatterns);
        QFETCH(QStringList, newPatterns);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceMany(text, oldPatterns, newPatterns), expected);
    }

    void replaceManyRefusesListsOfDifferentLengths()
    {
        try {
            // Two old patterns and one new pattern make the call throw AppError.
            ReplaceMany(QStringLiteral("x"), {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")});
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), QStringLiteral("Pattern array lengths differ"));
        }
    }

    void md5Hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Digests are 32 lowercase hex digits.
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc"
                             << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("initial password") << "darvak123"
                                          << "588e73f9c76abdc9090d4bb964285d78";
        // Non-ASCII characters are hashed as '?', one per UTF-16 code unit.
        QTest::newRow("Persian letters count as '?'") << "رمز"
                                                      << "0d1b08c34858921bc7c662b228acb7ba";
        QTest::newRow("a surrogate pair is two code units") << "\U0001F600"
                                                            << "ea03fcb8c47822bce772cf6c07d0ebbb";
    }

    void md5Hex()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Md5Hex(text), expected);
    }

    void md5HexOfNonAsciiEqualsQuestionMarks()
    {
        QCOMPARE(Md5Hex(QStringLiteral("رمز")), Md5Hex(QStringLiteral("???")));
        QCOMPARE(Md5Hex(QStringLiteral("\U0001F600")), Md5Hex(QStringLiteral("??")));
        QCOMPARE(Md5Hex(QStringLiteral("pass\u00e9")), Md5Hex(QStringLiteral("pass?")));
        // Only the count of mapped characters matters, so texts of different lengths still differ.
        QVERIFY(Md5Hex(QStringLiteral("رمز")) != Md5Hex(QStringLiteral("رمزی")));
    }

    void statementTexts()
    {
        // QuoteName wraps a name in backticks by default, or in the quote character given.
        QCOMPARE(QuoteName(QStringLiteral("info-image")), QStringLiteral("`info-image`"));
        QCOMPARE(QuoteName(QStringLiteral("x"), QLatin1Char('"')), QStringLiteral("\"x\""));
        // Values are placed between single quotes as given; InsertRowSql does not escape them, as
        // insertAndUpdateRunOnTheSharedQuery shows.
        QCOMPARE(InsertRowSql(QStringLiteral("technical"),
                              {QStringLiteral("technical_name"), QStringLiteral("technical_date")},
                              {QStringLiteral("x"), QStringLiteral("7")}),
                 QStringLiteral("INSERT INTO `technical` (`technical_name`,`technical_date`) VALUES ('x','7')"));
        QCOMPARE(UpdateRowsSql(QStringLiteral("admin"), {QStringLiteral("admin_value")}, {QStringLiteral("x")},
                               QStringLiteral("`admin_key`='appTitle'")),
                 QStringLiteral("UPDATE `admin` SET `admin_value`='x' WHERE `admin_key`='appTitle'"));
        // Values beyond the columns are ignored; an empty value is an empty literal.
        QCOMPARE(UpdateRowsSql(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")},
                               {QStringLiteral("1"), QString(), QStringLiteral("ignored")}, QStringLiteral("`id`=3")),
                 QStringLiteral("UPDATE `t` SET `a`='1',`b`='' WHERE `id`=3"));
        // Fewer values than columns throws AppError.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 UpdateRowsSql(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")},
                                               {QStringLiteral("1")}, QStringLiteral("1")));
    }

    void runSqlNeedsASharedQuery()
    {
        SetSharedQuery(nullptr);
        // RunSql runs on the shared query, so with none set it throws AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, RunSql(QStringLiteral("SELECT 1"), true));
    }

    void insertAndUpdateRunOnTheSharedQuery()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        exec(m_connection, QStringLiteral("CREATE TABLE `admin` (`admin_key` VARCHAR(100) PRIMARY KEY, "
                                          "`admin_value` TEXT)"));
        DbQuery shared(m_connection);
        // From here InsertRow, UpdateRows and RunSql run on `shared`, whose Sql() reports the last
        // statement sent.
        SetSharedQuery(&shared);

        const QStringList columns{QStringLiteral("admin_key"), QStringLiteral("admin_value")};
        InsertRow(QStringLiteral("admin"), columns, {QStringLiteral("appTitle"), QStringLiteral("old")});
        QCOMPARE(shared.Sql(),
                 InsertRowSql(QStringLiteral("admin"), columns, {QStringLiteral("appTitle"), QStringLiteral("old")}));
        // An insert returns no rows, so the query is left closed.
        QVERIFY(!shared.IsOpen());

        // A value that was not escaped breaks the statement: the server's error reaches the caller and
        // nothing is written.
        try {
            InsertRow(QStringLiteral("admin"), columns, {QStringLiteral("O'Brien"), QStringLiteral("x")});
            QFAIL("the broken statement ran");
        } catch (const DbError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("SQL syntax")), error.what());
        }
        RunSql(QStringLiteral("SELECT COUNT(*) AS `n` FROM `admin`"), true);
        // Only the first insert landed.
        QCOMPARE(shared.FieldInteger(QStringLiteral("n")), 1);

        // The title is trimmed and escaped here; the server removes the escapes, so the stored
        // value is the trimmed original.
        const QString title = CleanSqlText(QStringLiteral("  کارگاه O'Brien \\ \"x\"\n  "));
        UpdateRows(QStringLiteral("admin"), {QStringLiteral("admin_value")}, {title},
                   QStringLiteral("`admin_key`='appTitle'"));
        QCOMPARE(shared.Sql(), QStringLiteral("UPDATE `admin` SET `admin_value`='") + title +
                                   QStringLiteral("' WHERE `admin_key`='appTitle'"));

        RunSql(QStringLiteral("SELECT * FROM `admin` WHERE `admin_key`='appTitle' LIMIT 1"), true);
        QCOMPARE(shared.RecordCount(), 1);
        QCOMPARE(shared.FieldText(QStringLiteral("admin_value")), QStringLiteral("کارگاه O'Brien \\ \"x\""));
        // Cleared before `shared` leaves scope.
        SetSharedQuery(nullptr);
    }

    void escapedTextIsStoredAndFoundUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote and backslash") << "O'Brien\\";
        // The escape keeps the quote inside the literal, so the rest stays text and `v` is not
        // dropped.
        QTest::newRow("backslash before quote") << "\\'; DROP TABLE `v`; --";
        QTest::newRow("every escaped character") << "a\\b'c\"d" + QString(QChar(0)) + "e\nf\rg" + QChar(0x1A) + "h";
        QTest::newRow("wildcards") << "50%_off";
        QTest::newRow("Persian with ZWNJ") << "مهر‌آیین ۱۲۳ ي ی";
        QTest::newRow("colon is plain text") << ":name ?";
    }

    void escapedTextIsStoredAndFoundUnchanged()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, text);
        // `v` persists across data rows, so it is emptied each time; the two extra rows test that
        // the LIKE below singles out the inserted text, since for the wildcards row an unescaped
        // pattern would also match '50x_off'.
        exec(m_connection, QStringLiteral("CREATE TABLE IF NOT EXISTS `v` (`id` BIGINT AUTO_INCREMENT PRIMARY KEY, "
                                          "`value` TEXT)"));
        exec(m_connection, QStringLiteral("DELETE FROM `v`"));
        exec(m_connection, QStringLiteral("INSERT INTO `v` (`value`) VALUES ('50x_off'), ('5%0_off')"));
        DbQuery query(m_connection);
        RunSqlOn(query, InsertRowSql(QStringLiteral("v"), {QStringLiteral("value")}, {EscapeSqlText(text)}), false);

        // An equality lookup with the same escaping finds exactly the one inserted row.
        RunSqlOn(query, QStringLiteral("SELECT `value` FROM `v` WHERE `value`='") + EscapeSqlText(text) + "'", true);
        QCOMPARE(query.RecordCount(), 1);
        QCOMPARE(query.FieldText(QStringLiteral("value")), text);

        // A LIKE pattern of the escaped text matches that text and nothing that only fits its wildcards.
        RunSqlOn(query,
                 QStringLiteral("SELECT `value` FROM `v` WHERE `value` LIKE '%") +
                     EscapeSqlText(text, QStringLiteral("like")) + "%'",
                 true);
        QCOMPARE(query.RecordCount(), 1);
        QCOMPARE(query.FieldText(QStringLiteral("value")), text);
    }

    void serverErrorsArriveAsDbError()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        DbQuery query(m_connection);
        try {
            RunSqlOn(query, QStringLiteral("SELECT * FROM `no_such_table`"), true);
            QFAIL("no error");
        } catch (const DbError &error) {
            // The server's message reaches DbError, and the failed SELECT leaves the query closed.
            QVERIFY2(error.message().contains(QStringLiteral("no_such_table' doesn't exist")), error.what());
        }
        QVERIFY(!query.IsOpen());
        try {
            RunSqlOn(query, QStringLiteral("UPDATE SET nothing"), false);
            QFAIL("no error");
        } catch (const DbError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("SQL syntax")), error.what());
        }
    }

    void refreshKeepRow_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("expectedRecNo");
        QTest::addColumn<QString>("expectedName");
        // RefreshKeepRow keeps the 1-based row number and clamps it to the new last row, or 0 when
        // no rows remain; after deleting row 3 of 3 it shows row 2.
        QTest::newRow("last row deleted: the new last row") << 3 << 3 << "DELETE FROM `t` WHERE `id`=3" << 2 << "row2";
        // Deleting the middle row leaves row number 2, which now holds row3.
        QTest::newRow("middle row deleted: same row number") << 3 << 2 << "DELETE FROM `t` WHERE `id`=2" << 2 << "row3";
        QTest::newRow("only row deleted: nothing") << 1 << 1 << "DELETE FROM `t`" << 0 << "";
        // DO 0 is a statement that changes nothing.
        QTest::newRow("unchanged rows: same row") << 3 << 3 << "DO 0" << 3 << "row3";
        QTest::newRow("two of the last rows deleted") << 4 << 4 << "DELETE FROM `t` WHERE `id`>2" << 2 << "row2";
    }

    void refreshKeepRow()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(int, rows);
        QFETCH(int, currentRow);
        QFETCH(QString, change);
        QFETCH(int, expectedRecNo);
        QFETCH(QString, expectedName);
        makeRows(rows);
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        // Row numbers are 1-based, so 3 is the last of three rows.
        QVERIFY(query.MoveTo(currentRow));
        exec(m_connection, change);

        RefreshKeepRow(query);
        QCOMPARE(query.RecNo(), expectedRecNo);
        QCOMPARE(query.FieldText(QStringLiteral("name")), expectedName);
        QCOMPARE(query.IsEmpty(), expectedRecNo == 0);
    }

    void refreshLocateByKey()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeRows(3);
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `name`"), true);
        QVERIFY(query.MoveTo(2)); // row2
        // An edit renames row2 so that it sorts last, and a new row sorts first.
        exec(m_connection, QStringLiteral("UPDATE `t` SET `name`='zzz' WHERE `id`=2"));
        exec(m_connection, QStringLiteral("INSERT INTO `t` VALUES (4, 'a new row')"));

        // RefreshLocateByKey re-reads and moves to the row whose key equals the one it stood on:
        // id 2, now named zzz, sorts after 'a new row', row1 and row3, so it is row 4.
        QVERIFY(RefreshLocateByKey(query, QStringLiteral("id")));
        QCOMPARE(query.RecordCount(), 4);
        QCOMPARE(query.RecNo(), 4);
        QCOMPARE(query.FieldText(QStringLiteral("name")), QStringLiteral("zzz"));

        // When the row is gone the cursor stays where the re-read put it.
        exec(m_connection, QStringLiteral("DELETE FROM `t` WHERE `id`=2"));
        // With the key gone it returns false, and the cursor stays on row 1.
        QVERIFY(!RefreshLocateByKey(query, QStringLiteral("id")));
        QCOMPARE(query.RecordCount(), 3);
        QCOMPARE(query.RecNo(), 1);
    }

    void refreshLocateWithOptions()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        makeRows(3);
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        // Matching is exact by default, so ROW3 is not found and the cursor stays on row 1 after
        // the re-read.
        QVERIFY(!RefreshLocate(query, {QStringLiteral("name")}, {QStringLiteral("ROW3")}));
        QCOMPARE(query.RecNo(), 1);
        QVERIFY(
            RefreshLocate(query, {QStringLiteral("name")}, {QStringLiteral("ROW3")}, LocateOption::CaseInsensitive));
        QCOMPARE(query.RecNo(), 3);
        // With PartialKey, id 2 matches exactly and 'ro' only needs to be the start of the name,
        // so row2 is found.
        QVERIFY(RefreshLocate(query, {QStringLiteral("id"), QStringLiteral("name")},
                              {QStringLiteral("2"), QStringLiteral("ro")}, LocateOption::PartialKey));
        QCOMPARE(query.RecNo(), 2);
    }

    // A re-read whose statement now fails (the table was renamed away) reports the server's error and
    // leaves the rows and the current row as they were, whichever of the three re-reads it was.
    void failedReReadKeepsTheRows_data()
    {
        QTest::addColumn<QString>("reread");
        QTest::newRow("RefreshKeepRow") << QStringLiteral("keep row");
        QTest::newRow("RefreshLocateByKey") << QStringLiteral("by key");
        QTest::newRow("RefreshLocate") << QStringLiteral("locate");
        QTest::newRow("Refresh") << QStringLiteral("plain");
    }

    void failedReReadKeepsTheRows()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, reread);
        makeRows(3);
        DbQuery query(m_connection);
        RunSqlOn(query, QStringLiteral("SELECT * FROM `t` ORDER BY `id`"), true);
        QVERIFY(query.MoveTo(2));
        // The spy shows rowsAboutToBeReplaced is never emitted when the re-read fails.
        QSignalSpy replaced(&query, &DbQuery::rowsAboutToBeReplaced);
        // Removes any `t_gone` left by an aborted run so the rename cannot fail.
        exec(m_connection, QStringLiteral("DROP TABLE IF EXISTS `t_gone`"));
        exec(m_connection, QStringLiteral("RENAME TABLE `t` TO `t_gone`"));

        try {
            if (reread == QLatin1String("keep row"))
                RefreshKeepRow(query);
            else if (reread == QLatin1String("by key"))
                RefreshLocateByKey(query, QStringLiteral("id"));
            else if (reread == QLatin1String("locate"))
                RefreshLocate(query, {QStringLiteral("id")}, {QStringLiteral("3")});
            else
                query.Refresh();
            QFAIL("the re-read of a missing table did not fail");
        } catch (const DbError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("doesn't exist")), error.what());
        }
        // Restores the table before the checks so the final re-read can succeed.
        exec(m_connection, QStringLiteral("RENAME TABLE `t_gone` TO `t`"));

        QVERIFY(query.IsOpen());
        QCOMPARE(query.RecordCount(), 3);
        QCOMPARE(query.RecNo(), 2);
        QCOMPARE(query.FieldText(QStringLiteral("name")), QStringLiteral("row2"));
        QCOMPARE(replaced.count(), 0);

        // The query still works: the next re-read succeeds.
        exec(m_connection, QStringLiteral("DELETE FROM `t` WHERE `id`=3"));
        // Row 2 still exists after id 3 is deleted, so the row number stays 2.
        RefreshKeepRow(query);
        QCOMPARE(query.RecordCount(), 2);
        QCOMPARE(query.RecNo(), 2);
    }
};

QTEST_GUILESS_MAIN(SqlFunctionsTest)
#include "tst_sqlfunctions.moc"
