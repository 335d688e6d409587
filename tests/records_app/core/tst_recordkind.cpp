// The record-kind descriptions and the statements built from them: golden texts of the filters, list,
// count, delete and chassis statements of the three kinds, the status texts, and the statements run on
// the real server over records with hostile texts (quotes, backslashes, Persian, % and _).
#include <algorithm>
#include <numeric>

#include <QTest>

#include "foundation/core/sqlfunctions.h"
#include "foundation/core/textnormal.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/schema.h"
#include "tests/support/recordsdatabase.h"

// Registers these types with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// a data column can hold them.
Q_DECLARE_METATYPE(SortBy)
Q_DECLARE_METATYPE(SortOrder)
Q_DECLARE_METATYPE(StatusScale)
Q_DECLARE_METATYPE(SearchCriteria)

namespace
{

// Turns a data row's kind text into its description. Any text other than "colour" or "technical"
// yields the injector kind, so a misspelt kind name still runs, but against injector.
const RecordKind &KindNamed(const QString &name)
{
    if (name == QLatin1String("colour"))
        return ColourKind();
    if (name == QLatin1String("technical"))
        return TechnicalKind();
    return InjectorKind();
}

// Every per-kind data function loops over these three names, so their order is the order of the
// generated rows.
const QStringList KindNames = {QStringLiteral("colour"), QStringLiteral("technical"), QStringLiteral("injector")};

// The golden text of a record holding a gram in one field: "`technical_id` IN (SELECT … )".
QString Holds(const char *table, int kind, int field, const QString &gram)
{
    // The successive arg calls fill the table, kind number, field number and gram in turn. The
    // gram goes in as given, so callers pass it already escaped. For example, Holds("information",
    // 1, 2, "091") gives the subquery with `kind`=1 AND `field`=2 AND `gram`='091'. The trailing "
    // AND " lets the calls be chained straight into the next condition.
    return QStringLiteral("`%1_id` IN (SELECT `record_id` FROM `search_gram` WHERE `kind`=%2 AND `field`=%3 AND "
                          "`gram`='%4') AND ")
        .arg(QLatin1String(table))
        .arg(kind)
        .arg(field)
        .arg(gram);
}

// A day at 00:00 in stored form, and the day before and after it.
constexpr qint64 Day = 1720000000;
// A day is 86400 seconds. The single-day filter ends before Day + OneDay = 1720086400, and a range
// ending on Day + 2 * OneDay ends before Day + 3 * OneDay = 1720259200.
constexpr qint64 OneDay = 86400;

// The records every kind gets in the server tests: what a customer typed, kept apart per column so
// that each search box is tried on its own column.
struct Customer {
    QString name;
    QString phone;
    QString plaque;
    QString chassis;
    // The date in stored form. The value 1000 used by several customers lies far before Day, so
    // those rows never match a date search near Day.
    qint64 date;
};

// Several entries come in lookalike pairs: "50%" and "500", "a_b" and "axb", "AB_12" and "AB012",
// "A'B\C" and "a'b\c". An unescaped % or _ would match both members of a pair. The dates Day and
// Day + OneDay - 1 fall inside the day, while Day + OneDay and Day - 1 lie just outside it.
const QList<Customer> Customers = {
    {"O'Brien", "09121234567", "12ب345", "AB_12", Day},
    {"back\\slash", "0935%", "ایران ۱۲", "AB012", Day + OneDay - 1},
    {"50%", "021_55", "", "A'B\\C", Day + OneDay},
    {"500", "02105", "", "a'b\\c", Day - 1},
    {"a_b", "", "12\\34", "", 1000},
    {"axb", "", "12'34", "", 1000},
    {"علی رضایی", "", "۱۲ایران۳۴", "ایران۱۲", Day + 2 * OneDay + 5},
    {"{/*LIMIT*/} {/*ORDERBY*/}", "", "", "", 1000},
    {"quote\"d", "", "", "", 1000},
};

// Criteria of a field search on the texts only, or on the dates only.
SearchCriteria Texts(const QString &name, const QString &phone = {}, const QString &plaque = {},
                     const QString &chassis = {})
{
    // The fields follow the order searchFilter builds its criteria in: id, name, phone, plaque,
    // chassis, day, rangeStart, rangeEnd. Zero id and zero dates add no condition.
    return {0, name, phone, plaque, chassis, 0, 0, 0};
}

SearchCriteria Days(qint64 day, qint64 rangeStart = 0, qint64 rangeEnd = 0)
{
    // The text fields stay empty, so only the date conditions can narrow the search. A nonzero day
    // overrides the range.
    return {0, {}, {}, {}, {}, day, rangeStart, rangeEnd};
}

} // namespace

// The text tests need no server. The server tests use the database made in initTestCase, which
// does not exist when the environment names no test server.
class RecordKindTest : public QObject
{
    Q_OBJECT

private:
    // Stays null when no test server is configured. init checks it before emptying tables, and
    // cleanupTestCase releases it.
    std::unique_ptr<RecordsDatabase> m_database;

    // Every value of `field` in the rows of a statement, in row order.
    static QStringList column(const QString &sql, const QString &field)
    {
        // The true flag is passed for every statement whose rows are read afterwards; inserts and
        // procedure calls in this file pass false.
        RunSql(sql, true);
        QStringList values;
        // Walks every row of the shared query from First to Eof and copies the field text out
        // before the next RunSql can run another statement on it.
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
            values << SharedQuery().FieldText(field);
        return values;
    }

    static qint64 countOf(const RecordKind &kind, const QString &filter)
    {
        RunSql(CountStatement(kind, filter), true);
        // CountField is the alias the count statement gives its result; the golden texts show it
        // as `count`.
        return SharedQuery().FieldInteger(CountField);
    }

    // Pads to three digits, for example 7 gives "p007" and 249 gives "p249", so the names sort in
    // the same order as their numbers.
    static QString pageName(int i) { return QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0')); }

    static qint64 lastId()
    {
        RunSql(QStringLiteral("SELECT LAST_INSERT_ID()"), true);
        // The field is named after the expression text itself because the statement gives it no
        // alias.
        return SharedQuery().FieldInteger(QStringLiteral("LAST_INSERT_ID()"));
    }

    static qint64 newPicture()
    {
        // Adds a picture row with a placeholder value and returns its id, which colour records can
        // then point to.
        RunSql(QStringLiteral("INSERT INTO `info-image` (`info-image_picture`) VALUES ('x')"), false);
        return lastId();
    }

    // A record as the entry windows write it (texts in one spelling, trimmed and escaped); returns its id.
    static qint64 insert(const RecordKind &kind, const Customer &customer, qint64 createDate = 1000,
                         qint64 pictureId = 0)
    {
        QStringList columns{kind.nameColumn,    kind.phoneColumn, kind.plaqueColumn,
                            kind.chassisColumn, kind.dateColumn,  kind.createDateColumn};
        // The texts are turned into one Persian spelling, and the phone and chassis also into
        // Latin digits, before CleanSqlText escapes them. The "Persian digits in a phone number"
        // search relies on this: "۰۹۱۲" finds the stored "09121234567".
        QStringList values{CleanSqlText(NormalizePersianText(customer.name)),
                           CleanSqlText(LatinDigits(NormalizePersianText(customer.phone))),
                           CleanSqlText(NormalizePersianText(customer.plaque)),
                           CleanSqlText(LatinDigits(NormalizePersianText(customer.chassis))),
                           QString::number(customer.date),
                           QString::number(createDate)};
        // Only the colour kind has a picture, as kindsDescribeTheirLists checks. The other kinds
        // get no info-image_id column, and the pictureId argument is ignored for them.
        if (kind.hasPicture) {
            columns << QStringLiteral("info-image_id");
            values << QString::number(pictureId);
        }
        InsertRow(kind.table, columns, values);
        // LAST_INSERT_ID read right after InsertRow yields the id of the row just inserted.
        return lastId();
    }

private slots:
    void initTestCase()
    {
        // Without a configured server the function returns here, leaving m_database null. The
        // statement-text tests still run.
        const auto server = TestServer::fromEnvironment();
        if (!server)
            return;
        m_database = std::make_unique<RecordsDatabase>(*server, QStringLiteral("tst_recordkind"));
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }

    void cleanupTestCase() { m_database.reset(); }

    void init()
    {
        if (!m_database)
            return;
        // Emptying every record table before each test lets the counts and lists start from zero.
        // Each server test then inserts only its own rows.
        m_database->emptyRecordTables();
    }

    // ---- Statement texts, no server needed ----

    void searchFilter_data()
    {
        // The columns follow the field order of SearchCriteria. The expected "filter" column is
        // the whole WHERE clause, or empty when no condition applies.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("plaque");
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<qint64>("day");
        QTest::addColumn<qint64>("rangeStart");
        QTest::addColumn<qint64>("rangeEnd");
        QTest::addColumn<QString>("filter");

        // For each kind, all-empty criteria must give an empty filter, not a bare "WHERE".
        for (const QString &kind : KindNames)
            QTest::addRow("%s: nothing asked", qPrintable(kind)) << kind << 0LL << ""
                                                                 << ""
                                                                 << ""
                                                                 << "" << 0LL << 0LL << 0LL << "";
        // The colour kind's table is `information`, and a positive id is the only condition.
        QTest::newRow("colour: id") << "colour" << 42LL << ""
                                    << ""
                                    << ""
                                    << "" << 0LL << 0LL << 0LL << "WHERE `information_id`=42";
        // A positive id makes the filter the id alone. The texts, the day and the range are all
        // ignored.
        QTest::newRow("technical: id ignores the rest") << "technical" << 7LL << "x"
                                                        << "1"
                                                        << "p"
                                                        << "c" << Day << Day << Day << "WHERE `technical_id`=7";
        // A negative id is treated like zero, so the name text becomes the only condition.
        QTest::newRow("injector: negative id is no id")
            << "injector" << -3LL << "x"
            << ""
            << ""
            << "" << 0LL << 0LL << 0LL << "WHERE `injector_name` LIKE '%x%'";
        // Each text field adds search_gram subqueries for some of its three-character pieces,
        // followed by a LIKE. Here the name is compared through REPLACE calls, while the phone and
        // plaque are not. The chassis is matched against its reversed column with a trailing %, so
        // "NAAM01" becomes '10MAAN%' and the match means "ends with". The single day becomes >=
        // Day AND < Day + 86400.
        QTest::newRow("colour: every field, a single day")
            << "colour" << 0LL << "علی"
            << "0912"
            << "12ب345"
            << "NAAM01" << Day << 0LL << 0LL
            << "WHERE " + Holds("information", 1, 1, "علی") +
                   "REPLACE(REPLACE(REPLACE(`information_name`, 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک') LIKE '%علی%' AND " +
                   Holds("information", 1, 2, "091") + Holds("information", 1, 2, "912") +
                   "`information_phonenumber` LIKE '%0912%' AND " + Holds("information", 1, 3, "12ب") +
                   Holds("information", 1, 3, "2ب3") + Holds("information", 1, 3, "345") +
                   "`information_plaqueinfo` LIKE '%12ب345%' AND `information_chassisreversed` LIKE '10MAAN%' AND "
                   "`information_date`>=1720000000 AND `information_date`<1720086400";
        // A nonzero day overrides the range; the range from Day - 10 days to Day + 10 days leaves
        // no trace in the filter.
        QTest::newRow("technical: the day wins over a range")
            << "technical" << 0LL << ""
            << ""
            << ""
            << "" << Day << Day - 10 * OneDay << Day + 10 * OneDay
            << "WHERE `technical_date`>=1720000000 AND `technical_date`<1720086400";
        // The range end Day + 2 * OneDay is turned into < 1720259200, the start of the following
        // day, so the whole last day is included.
        QTest::newRow("injector: a range includes its last day")
            << "injector" << 0LL << ""
            << ""
            << ""
            << "" << 0LL << Day << Day + 2 * OneDay
            << "WHERE `injector_date`>=1720000000 AND `injector_date`<1720259200";
        // A range with only one end adds nothing. The next row also shows that a negative day is
        // treated as no day.
        QTest::newRow("technical: a range without its end adds nothing") << "technical" << 0LL << ""
                                                                         << ""
                                                                         << ""
                                                                         << "" << 0LL << Day << 0LL << "";
        QTest::newRow("colour: a range without its start adds nothing") << "colour" << 0LL << ""
                                                                        << ""
                                                                        << ""
                                                                        << "" << -1LL << 0LL << Day << "";
        // The texts are trimmed first, so tabs, newlines and spaces alone add no condition.
        QTest::newRow("injector: blanks only are nothing") << "injector" << 0LL << " \t "
                                                           << "\n"
                                                           << "  "
                                                           << "   " << 0LL << 0LL << 0LL << "";
        // After trimming, the name is "رضا" and the chassis is "AB12", which reversed is '21BA%'.
        // The technical kind's gram rows use kind number 2, and this name gets no REPLACE wrapper.
        QTest::newRow("technical: texts are trimmed")
            << "technical" << 0LL << "  رضا "
            << ""
            << ""
            << " AB12\t" << 0LL << 0LL << 0LL
            << "WHERE " + Holds("technical", 2, 1, "رضا") +
                   "`technical_name` LIKE '%رضا%' AND `technical_chassisreversed` LIKE '21BA%'";
        // The gram subqueries compare with =, so they escape only the quote and double the
        // backslash once, leaving % and _ as they are. The LIKE pattern escapes % and _ with a
        // backslash and doubles the backslash again. The one typed backslash therefore becomes two
        // characters in the gram literal and four in the LIKE literal.
        QTest::newRow("colour: LIKE texts escape % and _ and double the backslash again")
            << "colour" << 0LL << "O'Brien\\ 50%_off"
            << "09%"
            << "1_2"
            << "" << 0LL << 0LL << 0LL
            << "WHERE " + Holds("information", 1, 1, "O\\'B") + Holds("information", 1, 1, "n\\\\ ") +
                   Holds("information", 1, 1, "off") +
                   "`information_name` LIKE '%O\\'Brien\\\\\\\\ 50\\%\\_off%' AND " +
                   Holds("information", 1, 2, "09%") + "`information_phonenumber` LIKE '%09\\%%' AND " +
                   Holds("information", 1, 3, "1_2") + "`information_plaqueinfo` LIKE '%1\\_2%'";
        // "A'B\C_%"" reversed is "\"%_C\B'A". Escaping then gives \" \% \_, four backslashes for
        // the one backslash, and \' before the trailing %.
        QTest::newRow("injector: the chassis ends with the text, % and _ escaped")
            << "injector" << 0LL << ""
            << ""
            << ""
            << "A'B\\C_%\"" << 0LL << 0LL << 0LL << "WHERE `injector_chassisreversed` LIKE '\\\"\\%\\_C\\\\\\\\B\\'A%'";
        // With fewer than four characters the reversed chassis is compared whole with =, so "X1%"
        // becomes ='%1X' and its % is left unescaped.
        QTest::newRow("technical: a chassis below four characters is compared whole")
            << "technical" << 0LL << ""
            << ""
            << ""
            << "X1%" << 0LL << 0LL << 0LL << "WHERE `technical_chassisreversed`='%1X'";
        // The Arabic-keyboard letter variants become the stored Persian letters in every field.
        // The phone's mixed digits become Latin "09123". The chassis also gets Latin digits,
        // becoming "ک12", which reversed is the three-character whole compare '21ک'. The plaque
        // keeps its Persian digits and is compared through REPLACE.
        QTest::newRow("colour: texts in the stored spelling")
            << "colour" << 0LL << "علي كاظمى"
            << "۰۹۱۲٣"
            << "۱۲ي"
            << "ك۱۲" << 0LL << 0LL << 0LL
            << "WHERE " + Holds("information", 1, 1, "علی") + Holds("information", 1, 1, " کا") +
                   Holds("information", 1, 1, "ظمی") +
                   "REPLACE(REPLACE(REPLACE(`information_name`, 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک') LIKE '%علی کاظمی%' "
                   "AND " +
                   Holds("information", 1, 2, "091") + Holds("information", 1, 2, "912") +
                   Holds("information", 1, 2, "123") + "`information_phonenumber` LIKE '%09123%' AND " +
                   Holds("information", 1, 3, "۱۲ی") +
                   "REPLACE(REPLACE(REPLACE(`information_plaqueinfo`, 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک') LIKE '%۱۲ی%' AND "
                   "`information_chassisreversed`='21ک'";
        // The placeholder-looking text is treated as ordinary text, giving grams and an unescaped
        // LIKE. listStatement then checks that such text inside a filter is left untouched.
        QTest::newRow("technical: placeholders are plain text")
            << "technical" << 0LL << "{/*LIMIT*/}"
            << ""
            << ""
            << "" << 0LL << 0LL << 0LL
            << "WHERE " + Holds("technical", 2, 1, "{/*") + Holds("technical", 2, 1, "IMI") +
                   Holds("technical", 2, 1, "*/}") + "`technical_name` LIKE '%{/*LIMIT*/}%'";
    }

    void searchFilter()
    {
        QFETCH(QString, kind);
        SearchCriteria criteria;
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, plaque);
        QFETCH(QString, chassis);
        QFETCH(qint64, day);
        QFETCH(qint64, rangeStart);
        QFETCH(qint64, rangeEnd);
        // The criteria are built from the fetched values in field order, and QTEST compares the
        // result with the row's "filter" column.
        criteria = {id, name, phone, plaque, chassis, day, rangeStart, rangeEnd};
        QTEST(SearchFilter(KindNamed(kind), criteria), "filter");
    }

    void listStatement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<SortBy>("sortBy");
        QTest::addColumn<SortOrder>("order");
        QTest::addColumn<int>("rowLimit");
        QTest::addColumn<QString>("statement");

        // Only the colour kind joins the picture table. With an empty filter the head's trailing
        // space and the " ORDER BY" leave two spaces, which the golden texts keep.
        const QString colourHead =
            QStringLiteral("SELECT `infoTable`.* FROM `information` AS `infoTable` LEFT JOIN `info-image` AS "
                           "`infoImageTable` ON `infoImageTable`.`info-image_id`=`infoTable`.`info-image_id` ");
        QTest::newRow("colour: first opening") << "colour"
                                               << "" << SortBy::Id << SortOrder::Descending << 100
                                               << colourHead + " ORDER BY `information_id` DESC LIMIT 100";
        QTest::newRow("colour: by date, lowest first")
            << "colour"
            << "WHERE `information_id`=3" << SortBy::Date << SortOrder::Ascending << 250
            << colourHead + "WHERE `information_id`=3 ORDER BY `information_date` ASC LIMIT 250";
        // The other kinds select straight from their table. An empty filter again leaves two
        // spaces before ORDER BY.
        QTest::newRow("technical: first opening")
            << "technical"
            << "" << SortBy::Id << SortOrder::Descending << 100
            << "SELECT * FROM `technical`  ORDER BY `technical_id` DESC LIMIT 100";
        QTest::newRow("technical: a typed limit")
            << "technical"
            << "WHERE `technical_name` LIKE '%x%'" << SortBy::Date << SortOrder::Descending << 5
            << "SELECT * FROM `technical` WHERE `technical_name` LIKE '%x%' ORDER BY `technical_date` DESC LIMIT 5";
        QTest::newRow("injector: by id, lowest first")
            << "injector"
            << "" << SortBy::Id << SortOrder::Ascending << 10000
            << "SELECT * FROM `injector`  ORDER BY `injector_id` ASC LIMIT 10000";
        // A negative limit is replaced with 100 in the LIMIT clause.
        QTest::newRow("injector: a negative limit lists the default")
            << "injector"
            << "" << SortBy::Date << SortOrder::Ascending << -5
            << "SELECT * FROM `injector`  ORDER BY `injector_date` ASC LIMIT 100";
        // The filter is copied into the statement as it is; the placeholders inside it are not
        // replaced by the ORDER BY and LIMIT parts.
        QTest::newRow("technical: placeholders in the filter stay")
            << "technical"
            << "WHERE `technical_name` LIKE '%{/*ORDERBY*/}{/*LIMIT*/}%'" << SortBy::Id << SortOrder::Descending << 100
            << "SELECT * FROM `technical` WHERE `technical_name` LIKE '%{/*ORDERBY*/}{/*LIMIT*/}%' ORDER BY "
               "`technical_id` DESC LIMIT 100";
    }

    void listStatement()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QFETCH(SortBy, sortBy);
        QFETCH(SortOrder, order);
        QFETCH(int, rowLimit);
        // The ListView is built from the sort column, the order and the row limit, in that order.
        QTEST(ListStatement(KindNamed(kind), filter, ListView{sortBy, order, rowLimit}), "statement");
    }

    void countStatement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("statement");
        // The count uses the id column, the alias `count` and LIMIT 1. An empty filter leaves two
        // spaces before LIMIT.
        QTest::newRow("colour") << "colour"
                                << ""
                                << "SELECT COUNT(`information_id`) AS `count` FROM `information`  LIMIT 1";
        QTest::newRow("technical") << "technical"
                                   << "WHERE `technical_id`=4"
                                   << "SELECT COUNT(`technical_id`) AS `count` FROM `technical` WHERE "
                                      "`technical_id`=4 LIMIT 1";
        QTest::newRow("injector") << "injector"
                                  << ""
                                  << "SELECT COUNT(`injector_id`) AS `count` FROM `injector`  LIMIT 1";
    }

    void countStatement()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QTEST(CountStatement(KindNamed(kind), filter), "statement");
    }

    void deleteCall_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("pictureId");
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<QString>("statement");
        // The colour procedure gets the record id, the picture id and the chassis, each as a
        // quoted text.
        QTest::newRow("colour") << "colour" << 12LL << 5LL << "NAAM01"
                                << "CALL `infoDel`('12', '5', 'NAAM01')";
        // The chassis is escaped (\' and \\) but not trimmed; its trailing space is kept.
        QTest::newRow("colour: chassis escaped, not trimmed") << "colour" << 12LL << 5LL << "A'B\\C "
                                                              << "CALL `infoDel`('12', '5', 'A\\'B\\\\C ')";
        // The technical procedure gets only the id; 9000000000 checks that an id beyond 32 bits is
        // written whole.
        QTest::newRow("technical") << "technical" << 9000000000LL << 0LL << ""
                                   << "CALL `techDel`('9000000000')";
        // The injector procedure also takes only the id, whatever picture and chassis are passed.
        QTest::newRow("injector ignores picture and chassis") << "injector" << 3LL << 5LL << "x"
                                                              << "CALL `injDel`('3')";
    }

    void deleteCall()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, id);
        QFETCH(qint64, pictureId);
        QFETCH(QString, chassis);
        QTEST(DeleteCall(KindNamed(kind), id, pictureId, chassis), "statement");
    }

    void chassisStatements_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<qint64>("exceptId");
        QTest::addColumn<QString>("statement");
        // Unlike the list head, this one has no trailing space; the statement itself adds "
        // WHERE".
        const QString colourHead =
            QStringLiteral("SELECT `infoTable`.* FROM `information` AS `infoTable` LEFT JOIN `info-image` AS "
                           "`infoImageTable` ON `infoImageTable`.`info-image_id`=`infoTable`.`info-image_id`");
        // An exceptId of 0 adds no exclusion, while the quote in the chassis is escaped.
        QTest::newRow("colour: insert window")
            << "colour"
            << "A'B" << 0LL
            << colourHead + " WHERE `information_chassisnumber`='A\\'B' ORDER BY `information_createdate` DESC";
        // A nonzero exceptId adds `information_id`<>8, so the record being edited is left out of
        // its own list.
        QTest::newRow("colour: edit window")
            << "colour"
            << "NAAM01" << 8LL
            << colourHead + " WHERE `information_chassisnumber`='NAAM01' AND `information_id`<>8 ORDER BY "
                            "`information_createdate` DESC";
        // The backslash in "C\1" is doubled, and the non-colour head leaves two spaces before
        // WHERE.
        QTest::newRow("technical: insert window")
            << "technical"
            << "C\\1" << 0LL
            << "SELECT * FROM `technical`  WHERE `technical_chassisnumber`='C\\\\1' ORDER BY `technical_createdate` "
               "DESC";
        QTest::newRow("injector: edit window")
            << "injector"
            << "ایران۱۲" << 31LL
            << "SELECT * FROM `injector`  WHERE `injector_chassisnumber`='ایران۱۲' AND `injector_id`<>31 ORDER BY "
               "`injector_createdate` DESC";
    }

    void chassisStatements()
    {
        QFETCH(QString, kind);
        QFETCH(QString, chassis);
        QFETCH(qint64, exceptId);
        QTEST(ChassisRecordsStatement(KindNamed(kind), chassis, exceptId), "statement");
    }

    void loadRecordStatement()
    {
        // Loading one record selects by id with LIMIT 1 for each kind.
        QCOMPARE(LoadRecordStatement(ColourKind(), 5), "SELECT * FROM `information` WHERE `information_id`=5 LIMIT 1");
        QCOMPARE(LoadRecordStatement(TechnicalKind(), 6), "SELECT * FROM `technical` WHERE `technical_id`=6 LIMIT 1");
        QCOMPARE(LoadRecordStatement(InjectorKind(), 7), "SELECT * FROM `injector` WHERE `injector_id`=7 LIMIT 1");
    }

    void statusTexts_data()
    {
        QTest::addColumn<StatusScale>("scale");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QString>("printText");
        // On the condition scale every negative code reads as empty, 1 as faulty (written with a
        // space), and 0 or any other code, such as 2, as sound.
        QTest::newRow("technical: no answer") << StatusScale::Condition << -1LL << ""
                                              << "";
        QTest::newRow("technical: any negative") << StatusScale::Condition << -7LL << ""
                                                 << "";
        QTest::newRow("technical: sound") << StatusScale::Condition << 0LL << "سالم"
                                          << "سالم";
        QTest::newRow("technical: faulty, with a space") << StatusScale::Condition << 1LL << "نا سالم"
                                                         << "نا سالم";
        QTest::newRow("technical: any other code") << StatusScale::Condition << 2LL << "سالم"
                                                   << "سالم";
        // On the job-flag scale only -1 means done. Its list text is a check mark and its print
        // text a word, while 0 and 1 both read as empty.
        QTest::newRow("injector: done") << StatusScale::JobFlag << -1LL << "√"
                                        << "بله";
        QTest::newRow("injector: not done") << StatusScale::JobFlag << 0LL << ""
                                            << "";
        QTest::newRow("injector: 1 is not done") << StatusScale::JobFlag << 1LL << ""
                                                 << "";
        // The colour kind has no status scale, so even -1 gives empty texts.
        QTest::newRow("colour has none") << StatusScale::None << -1LL << ""
                                         << "";
    }

    void statusTexts()
    {
        QFETCH(StatusScale, scale);
        QFETCH(qint64, code);
        QTEST(StatusListText(scale, code), "listText");
        QTEST(StatusPrintText(scale, code), "printText");
    }

    void storedCodes()
    {
        // The stored condition codes are the numbers as text. The answer list spells the faulty
        // answer without the space that its status text has.
        QCOMPARE(ConditionCode(-1), "-1");
        QCOMPARE(ConditionCode(0), "0");
        QCOMPARE(ConditionCode(1), "1");
        QCOMPARE(ConditionAnswers(), (QStringList{"سالم", "ناسالم"}));
        // A done job is stored as "-1", and JobDone accepts only -1, matching the job-flag rows
        // above.
        QCOMPARE(JobFlagCode(true), "-1");
        QCOMPARE(JobFlagCode(false), "0");
        QVERIFY(JobDone(-1));
        QVERIFY(!JobDone(1));
        QVERIFY(!JobDone(0));
    }

    // The kinds as the lists window offers them: one sort list shape, the scale that matches the
    // statuses, and a status text for every code the entry windows store.
    void kindsDescribeTheirLists()
    {
        QCOMPARE(SortOrderCaptions(), (QStringList{"بالا به پایین", "پایین به بالا"}));
        QCOMPARE(ColourKind().statusScale, StatusScale::None);
        QVERIFY(ColourKind().statusColumns.isEmpty());
        // recordNamed in the reconnect test sizes its statusCodes list from this count of 9.
        QCOMPARE(TechnicalKind().statusColumns.size(), 9);
        QCOMPARE(InjectorKind().statusColumns.size(), 10);
        for (const QString &name : KindNames) {
            const RecordKind &kind = KindNamed(name);
            QCOMPARE(kind.sortCaptions, (QStringList{"شناسه", "تاریخ"}));
            QCOMPARE(kind.sortColumns, (QStringList{kind.idColumn, kind.dateColumn}));
            QCOMPARE(kind.hasPicture, name == QLatin1String("colour"));
            for (const StatusColumn &status : kind.statusColumns) {
                // Each status column is named after its table, as in table_…status, and contains
                // its print variable.
                QVERIFY2(status.column.startsWith(kind.table + u'_') && status.column.endsWith(u"status"),
                         qPrintable(status.column));
                QVERIFY(!status.textField.isEmpty() && !status.listCaption.isEmpty() &&
                        !status.entryCaption.isEmpty() && status.listWidth > 0);
                QVERIFY2(status.column.contains(status.printVariable), qPrintable(status.printVariable));
            }
        }
    }

    void rowLimitFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        // The box's bounds 100 and 10000 pass through unchanged. Empty, non-numeric and negative
        // texts fall back to DefaultRowLimit, while "0" is kept as 0.
        QTest::newRow("typed 5") << "5" << 5;
        QTest::newRow("the box's lowest") << "100" << 100;
        QTest::newRow("the box's highest") << "10000" << 10000;
        QTest::newRow("empty") << "" << DefaultRowLimit;
        QTest::newRow("not a number") << "12a" << DefaultRowLimit;
        QTest::newRow("negative") << "-5" << DefaultRowLimit;
        QTest::newRow("zero lists nothing") << "0" << 0;
    }

    void rowLimitFromText()
    {
        QFETCH(QString, text);
        QTEST(RowLimitFromText(text), "limit");
    }

    // ---- The statements on the server ----

    // Every column a kind names exists in its table.
    void namedColumnsExist()
    {
        REQUIRE_TEST_SERVER(server);
        // The database is reached through the connection made in initTestCase, so the server value
        // is not used here.
        Q_UNUSED(server);
        for (const QString &name : KindNames) {
            const RecordKind &kind = KindNamed(name);
            QStringList columns{kind.idColumn,    kind.dateColumn,   kind.createDateColumn, kind.nameColumn,
                                kind.phoneColumn, kind.plaqueColumn, kind.chassisColumn};
            for (const StatusColumn &status : kind.statusColumns)
                columns << status.column;
            for (QString &column : columns)
                column = QuoteName(column);
            // LIMIT 0 returns no rows, but the statement fails if any listed column is missing.
            // The field count then confirms that each named column came back.
            RunSql(QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") + QuoteName(kind.table) +
                       QStringLiteral(" LIMIT 0"),
                   true);
            QCOMPARE(SharedQuery().FieldNames().size(), columns.size());
        }
    }

    void searchFindsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<SearchCriteria>("criteria");
        QTest::addColumn<QStringList>("names");

        // The names of every customer, for the cases expected to match all rows.
        const QStringList everyone = [] {
            QStringList names;
            for (const Customer &customer : Customers)
                names << customer.name;
            return names;
        }();
        struct Case {
            const char *title;
            SearchCriteria criteria;
            QStringList names;
        };
        // The expected names follow from Customers. "1_5" finds only "021_55", and "2\3" finds
        // only "12\34". The range Day to Day + OneDay includes the customer dated exactly Day +
        // OneDay. The day Day - OneDay finds only "500", dated Day - 1. Two fields combine with
        // AND: names containing 5 and the chassis a'b\c leave "50%" and "500".
        const QList<Case> cases = {
            {"nothing asked", Texts(""), everyone},
            {"a quote", Texts("'"), {"O'Brien"}},
            {"a backslash", Texts("\\"), {"back\\slash"}},
            {"a double quote", Texts("\""), {"quote\"d"}},
            {"50% is not 500", Texts("50%"), {"50%"}},
            {"a_b is not axb", Texts(" a_b "), {"a_b"}},
            {"Persian inside a name", Texts("رضا"), {"علی رضایی"}},
            {"a placeholder text", Texts("{/*LIMIT*/}"), {"{/*LIMIT*/} {/*ORDERBY*/}"}},
            {"phone with %", Texts("", "5%"), {"back\\slash"}},
            {"phone with _", Texts("", "1_5"), {"50%"}},
            {"plate with a backslash", Texts("", "", "2\\3"), {"a_b"}},
            {"plate with a quote", Texts("", "", "2'3"), {"axb"}},
            {"plate in Persian", Texts("", "", "ایران"), {"back\\slash", "علی رضایی"}},
            {"chassis AB_12 is not AB012", Texts("", "", "", "AB_12"), {"O'Brien"}},
            // the collation compares letters without their case
            {"chassis with quote and backslash", Texts("", "", "", "A'B\\C"), {"50%", "500"}},
            {"chassis in Persian", Texts("", "", "", "ایران۱۲"), {"علی رضایی"}},
            {"an Arabic keyboard's letters", Texts("علي"), {"علی رضایی"}},
            {"Persian digits in a phone number", Texts("", "۰۹۱۲"), {"O'Brien"}},
            {"Latin digits in a Persian chassis", Texts("", "", "", "ایران12"), {"علی رضایی"}},
            {"one day, to its last second", Days(Day), {"O'Brien", "back\\slash"}},
            {"a range through its last day", Days(0, Day, Day + OneDay), {"O'Brien", "back\\slash", "50%"}},
            {"a range without its end", Days(0, Day), everyone},
            {"the day wins", Days(Day - OneDay, Day, Day + 9 * OneDay), {"500"}},
            {"two fields at once", Texts("5", "", "", "a'b\\c"), {"50%", "500"}},
        };
        // Every case runs for every kind, giving rows named "kind: title".
        for (const QString &kind : KindNames)
            for (const Case &c : cases)
                QTest::addRow("%s: %s", qPrintable(kind), c.title) << kind << c.criteria << c.names;
    }

    // The list and count statements of each kind over the same customers find the same names.
    void searchFindsWhatWasTyped()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, kind);
        QFETCH(SearchCriteria, criteria);
        QFETCH(QStringList, names);
        const RecordKind &recordKind = KindNamed(kind);
        // One picture row serves all the customers. insert passes its id only for the colour kind.
        const qint64 picture = newPicture();
        for (const Customer &customer : Customers)
            insert(recordKind, customer, 1000, picture);

        const QString filter = SearchFilter(recordKind, criteria);
        // Uses the default ListView. The names are sorted on both sides because this test checks
        // which rows match, not their order.
        QStringList found = column(ListStatement(recordKind, filter, ListView{}), recordKind.nameColumn);
        found.sort();
        names.sort();
        QCOMPARE(found, names);
        // The count statement built from the same filter must agree with the number of listed
        // rows.
        QCOMPARE(countOf(recordKind, filter), qint64(names.size()));
    }

    void pagesAreSortedAndCutButTheCountIsNot_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : KindNames)
            QTest::newRow(qPrintable(kind)) << kind;
    }

    // 250 matching records under the limit 100: 100 rows listed, 250 counted; each sort and order.
    void pagesAreSortedAndCutButTheCountIsNot()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, kind);
        const RecordKind &recordKind = KindNamed(kind);
        // p000 … p249 in one statement, so in the order of their ids; their dates in another order.
        const int records = 250;
        // 7 and 250 share no factor, so the 250 dates Day + (7i mod 250) are all different. Their
        // order differs from the id order; for example i = 36 gives Day + 2.
        const auto dateOf = [](int i) { return Day + (i * 7) % records; };
        QStringList rows;
        for (int i = 0; i < records; ++i)
            rows << QStringLiteral("('%1','P',%2)").arg(pageName(i)).arg(dateOf(i));
        // The extra row has chassis Q, so the P filter must leave it out of both the list and the
        // count.
        rows << QStringLiteral("('other','Q',%1)").arg(Day);
        // A single multi-row insert, so the ids rise with i and id order equals p000 … p249.
        RunSql(QStringLiteral("INSERT INTO %1 (%2,%3,%4) VALUES ")
                       .arg(QuoteName(recordKind.table), QuoteName(recordKind.nameColumn),
                            QuoteName(recordKind.chassisColumn), QuoteName(recordKind.dateColumn)) +
                   rows.join(u','),
               false);

        // The one-letter chassis "P" is below four characters, so it is compared whole and matches
        // only the P rows.
        const QString filter = SearchFilter(recordKind, Texts({}, {}, {}, QStringLiteral("P")));
        QCOMPARE(countOf(recordKind, filter), qint64(records));

        const auto listed = [&](SortBy sortBy, SortOrder order, int limit) {
            return column(ListStatement(recordKind, filter, ListView{sortBy, order, limit}), recordKind.nameColumn);
        };
        QStringList byIdDescending;
        // Listing by descending id under limit 100 expects p249 down to p150.
        for (int i = records - 1; i >= records - 100; --i)
            byIdDescending << pageName(i);
        QCOMPARE(listed(SortBy::Id, SortOrder::Descending, 100), byIdDescending);
        QCOMPARE(listed(SortBy::Id, SortOrder::Ascending, 1), QStringList{pageName(0)});

        QList<int> byDate(records);
        std::iota(byDate.begin(), byDate.end(), 0);
        // The dates are all different, so this order has no ties and matches the server's date
        // order exactly.
        std::sort(byDate.begin(), byDate.end(), [&](int a, int b) { return dateOf(a) < dateOf(b); });
        QStringList byDateAscending;
        for (int i : byDate)
            byDateAscending << pageName(i);
        QCOMPARE(listed(SortBy::Date, SortOrder::Ascending, 5), byDateAscending.mid(0, 5));
        std::reverse(byDateAscending.begin(), byDateAscending.end());
        // With MaxRowLimit the whole reversed date order of all 250 rows is expected, so that
        // limit must be at least 250.
        QCOMPARE(listed(SortBy::Date, SortOrder::Descending, MaxRowLimit), byDateAscending);
    }

    void deleteCallsDeleteOneRecord_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("chassis");
        for (const QString &kind : KindNames) {
            // In the addRow format "%%" prints a single %, so the row title shows "% and _".
            QTest::addRow("%s: Latin", qPrintable(kind)) << kind << "NAAM01CE9KK123456";
            QTest::addRow("%s: quote and backslash", qPrintable(kind)) << kind << "A'B\\C";
            QTest::addRow("%s: Persian with %% and _", qPrintable(kind)) << kind << "ایران_12%";
        }
    }

    // The kept record stays; for colour visits the picture goes with the last visit of the chassis.
    void deleteCallsDeleteOneRecord()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, kind);
        QFETCH(QString, chassis);
        const RecordKind &recordKind = KindNamed(kind);
        const qint64 picture = newPicture();
        // The two records share one chassis and one picture, so deleting the first must leave both
        // the other record and the picture.
        const qint64 first = insert(recordKind, {"first", {}, {}, chassis, Day}, 1000, picture);
        const qint64 second = insert(recordKind, {"second", {}, {}, chassis, Day}, 1000, picture);
        const auto pictures = [] { return column(QStringLiteral("SELECT COUNT(*) AS `n` FROM `info-image`"), "n"); };

        RunSql(DeleteCall(recordKind, first, picture, chassis), false);
        QCOMPARE(column(ListStatement(recordKind, QString(), ListView{}), recordKind.nameColumn),
                 QStringList{"second"});
        // After one delete the picture row remains, counted as the text "1".
        QCOMPARE(pictures(), QStringList{"1"});

        RunSql(DeleteCall(recordKind, second, picture, chassis), false);
        QCOMPARE(countOf(recordKind, QString()), qint64(0));
        // After the last record of the chassis is deleted, the colour kind's picture is gone too;
        // the other kinds never touch it.
        QCOMPARE(pictures(), QStringList{recordKind.hasPicture ? "0" : "1"});
    }

    // Uses the same kinds and chassis texts as the delete test.
    void chassisStatementsListTheCar_data() { deleteCallsDeleteOneRecord_data(); }

    // The entry windows' lists: every record of the chassis, newest creation first, and without the one
    // being edited; the load of one record.
    void chassisStatementsListTheCar()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, kind);
        QFETCH(QString, chassis);
        const RecordKind &recordKind = KindNamed(kind);
        // The creation dates 2000 and 3000 set the expected newest-first order. Picture id 1 need
        // not exist, since the colour head uses a LEFT JOIN.
        const qint64 older = insert(recordKind, {"older", {}, {}, chassis, Day}, 2000, 1);
        const qint64 newer = insert(recordKind, {"newer", {}, {}, chassis, Day}, 3000, 1);
        // These two chassis only start or end like the searched one, so the exact compare must
        // leave both out.
        insert(recordKind, {"other car", {}, {}, chassis + QStringLiteral("9"), Day}, 4000, 1);
        insert(recordKind, {"like it", {}, {}, QStringLiteral("x") + chassis, Day}, 4000, 1);

        QCOMPARE(column(ChassisRecordsStatement(recordKind, chassis), recordKind.nameColumn),
                 (QStringList{"newer", "older"}));
        // Excluding the newer record leaves only the older one's id.
        QCOMPARE(column(ChassisRecordsStatement(recordKind, chassis, newer), recordKind.idColumn),
                 QStringList{QString::number(older)});
        QCOMPARE(column(LoadRecordStatement(recordKind, older), recordKind.chassisColumn), QStringList{chassis});
        // An id that was never inserted loads no row.
        QCOMPARE(column(LoadRecordStatement(recordKind, newer + 100), recordKind.idColumn), QStringList());
    }
};

// Generates a main without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(RecordKindTest)
#include "tst_recordkind.moc"
