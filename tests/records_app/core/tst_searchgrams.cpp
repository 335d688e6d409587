// The contains-searches served by the search grams, on the real server: the search windows' name, phone
// and plate searches and the lists' quick search find exactly the records that the plain LIKE over the
// whole table finds, for stored texts in both spellings, with Persian digits, % and _ and quotes, and
// for short, three-character and long texts; the grams follow an insert, an edit, a delete and a
// hand-written change by another connection; a database without them gets them at start; a chassis
// stored with a trailing blank is found by its ending.
#include <algorithm>

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "foundation/core/backup.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/textnormal.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/schema.h"
#include "tests/support/recordsdatabase.h"

namespace
{

const RecordKind &KindNamed(const QString &name)
{
    if (name == QLatin1String("colour"))
        return ColourKind();
    if (name == QLatin1String("technical"))
        return TechnicalKind();
    return InjectorKind();
}

const QStringList KindNames = {QStringLiteral("colour"), QStringLiteral("technical"), QStringLiteral("injector")};

// Texts as they can stand in a database: written by the entry windows, by an older program (Arabic
// letters), by a hand edit (Persian or Arabic-Indic digits, other letter case).
const QStringList StoredNames = {
    "علی رضایی", "علي رضايي",   "كاظم اكبري", "کاظمی",    "Ali Reza",   "ALI", "50% off", "a_b_c",
    "O'Brien",   "back\\slash", "۱۲۳ ناصر",   "123 ناصر", "مریم 😀 رضا", "x",   "",
};
const QStringList StoredPhones = {"09121234567", "۰۹۱۲۱۲۳۴۵۶۷", "0935%", "021_55", "٠٩١٢٥٥", "", "1"};
const QStringList StoredPlates = {"12ب345 ایران 11", "۱۲ب۳۴۵", "ايران", "12'34", "12\\34", ""};
const QStringList StoredChassis = {"NAAM01CA9K1234567", "naam01ca9k7654321 ", "ایران۱۲", "يك12", "A'B_%", ""};

// What is typed into a box: 1, 2, 3 and more characters, both spellings, both digit forms, LIKE's
// wildcards and quotes taken as they are.
const QStringList Typed = {
    "ر",    "رض",    "رضا",      "رضایی",   "رضايي", "علی ر", "علي",   "کاظ",      "كاظم",
    "ali",  "ALI R", "Ali Reza", "50%",     "0%",    "%",     "_",     "a_b",      "_b_",
    "O'B",  "'",     "k\\s",     "\\",      "۱۲۳",   "123",   "😀 ر",   "x",        "0912",
    "۰۹۱۲", "٠٩١٢",  "1234",     "2_5",     "ب34",   "۱۲ب",   "ایران", "ايران",    "2'3",
    "2\\3", "1CA9",  "a9k12",    "7654321", "يك1",   "B_%",   " رضا ", "لی رضایی", "12ب345 ایران 11",
};

// The plain search of today's statements: the column in one spelling of yeh and kaf LIKE the typed text
// in its stored spelling, over the whole table.
QString PlainLike(const QString &column, const QString &spelling)
{
    const QString pattern = CleanSqlText(spelling, QStringLiteral("LIKE"));
    if (pattern.isEmpty())
        return QString();
    return QStringLiteral("REPLACE(REPLACE(REPLACE(") + QuoteName(column) +
           QStringLiteral(", 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک') LIKE '%") + pattern + QStringLiteral("%'");
}

QString Where(const QStringList &conditions)
{
    QStringList kept = conditions;
    kept.removeAll(QString());
    return kept.isEmpty() ? QString() : QStringLiteral("WHERE (") + kept.join(QStringLiteral(" OR ")) + u')';
}

enum class Box { Name, Phone, Plate, Quick };

QString BoxName(Box box)
{
    switch (box) {
    case Box::Name:
        return QStringLiteral("name");
    case Box::Phone:
        return QStringLiteral("phone");
    case Box::Plate:
        return QStringLiteral("plate");
    case Box::Quick:
        break;
    }
    return QStringLiteral("quick");
}

// A search window's criteria of a text typed into one of its boxes.
SearchCriteria Criteria(Box box, const QString &typed)
{
    SearchCriteria criteria;
    switch (box) {
    case Box::Name:
        criteria.name = typed;
        break;
    case Box::Phone:
        criteria.phoneNumber = typed;
        break;
    case Box::Plate:
        criteria.plaque = typed;
        break;
    case Box::Quick:
        break;
    }
    return criteria;
}

// The program's filter of a text typed into one box.
QString ProgramFilter(const RecordKind &kind, Box box, const QString &typed)
{
    return box == Box::Quick ? QuickSearchFilter(kind, typed) : SearchFilter(kind, Criteria(box, typed));
}

// The plain filter of the same search.
QString PlainFilter(const RecordKind &kind, Box box, const QString &typed)
{
    const QString letters = NormalizePersianText(typed);
    const QString digits = LatinDigits(letters);
    switch (box) {
    case Box::Name:
        return Where({PlainLike(kind.nameColumn, letters)});
    case Box::Phone:
        return Where({PlainLike(kind.phoneColumn, digits)});
    case Box::Plate:
        return Where({PlainLike(kind.plaqueColumn, letters)});
    case Box::Quick:
        break;
    }
    return Where({PlainLike(kind.nameColumn, letters), PlainLike(kind.phoneColumn, digits),
                  PlainLike(kind.plaqueColumn, letters), PlainLike(kind.chassisColumn, digits)});
}

} // namespace

class SearchGramsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RecordsDatabase> m_database;

    static QStringList ids(const RecordKind &kind, const QString &filter)
    {
        RunSql(ListStatement(kind, filter, ListView{SortBy::Id, SortOrder::Descending, MaxRowLimit}), true);
        QStringList values;
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
            values << SharedQuery().FieldText(kind.idColumn);
        return values;
    }

    static QStringList idsOf(const RecordKind &kind, const QString &sql)
    {
        RunSql(sql, true);
        QStringList values;
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
            values << SharedQuery().FieldText(kind.idColumn);
        return values;
    }

    static qint64 countOf(const RecordKind &kind, const QString &filter)
    {
        RunSql(CountStatement(kind, filter), true);
        return SharedQuery().FieldInteger(CountField);
    }

    static qint64 insert(const RecordKind &kind, const QString &name, const QString &phone, const QString &plate,
                         const QString &chassis)
    {
        InsertRow(kind.table, {kind.nameColumn, kind.phoneColumn, kind.plaqueColumn, kind.chassisColumn},
                  {EscapeSqlText(name), EscapeSqlText(phone), EscapeSqlText(plate), EscapeSqlText(chassis)});
        RunSql(QStringLiteral("SELECT LAST_INSERT_ID() AS `id`"), true);
        return SharedQuery().FieldInteger(QStringLiteral("id"));
    }

    // Every stored text of the fixture in some record of the kind.
    static void insertFixture(const RecordKind &kind)
    {
        for (qsizetype i = 0; i < StoredNames.size(); ++i)
            insert(kind, StoredNames.at(i), StoredPhones.at(i % StoredPhones.size()),
                   StoredPlates.at(i % StoredPlates.size()), StoredChassis.at(i % StoredChassis.size()));
    }

    // The program's search finds the records the plain search finds, for every typed text and box, both
    // in the page and in the count; the returned text names the first difference (empty for none).
    static QString differenceFromPlain(const RecordKind &kind)
    {
        for (const Box box : {Box::Name, Box::Phone, Box::Plate, Box::Quick}) {
            for (const QString &typed : Typed) {
                const QStringList expected = ids(kind, PlainFilter(kind, box, typed));
                const QString filter = ProgramFilter(kind, box, typed);
                const QStringList found = ids(kind, filter);
                const QString plain = box == Box::Quick ? QuickSearchFilter(kind, typed, GramUse::Plain)
                                                        : SearchFilter(kind, Criteria(box, typed), GramUse::Plain);
                if (found != expected || countOf(kind, filter) != expected.size() ||
                    countOf(kind, plain) != expected.size())
                    return QStringLiteral("%1 %2 «%3»: %4 instead of %5")
                        .arg(kind.table, BoxName(box), typed, found.join(u','), expected.join(u','));
            }
        }
        return QString();
    }

    // The page read from the postings of each gram of the search in turn (the counts make it the rarest)
    // is the plain search's page, newest and oldest first, short and long; the text names the first
    // difference (empty for none).
    static QString drivenDifferenceFromPlain(const RecordKind &kind)
    {
        const QList<ListView> views{{SortBy::Id, SortOrder::Descending, 2},
                                    {SortBy::Id, SortOrder::Descending, MaxRowLimit},
                                    {SortBy::Id, SortOrder::Ascending, 3}};
        for (const Box box : {Box::Name, Box::Phone, Box::Plate, Box::Quick}) {
            for (const QString &typed : Typed) {
                const QList<GramLookup> lookups = box == Box::Quick ? QuickSearchGramLookups(kind, typed)
                                                                    : SearchGramLookups(kind, Criteria(box, typed));
                const QString plain = box == Box::Quick ? QuickSearchFilter(kind, typed, GramUse::Plain)
                                                        : SearchFilter(kind, Criteria(box, typed), GramUse::Plain);
                const QStringList all = ids(kind, PlainFilter(kind, box, typed));
                for (const ListView &view : views) {
                    QStringList expected = all;
                    if (view.order == SortOrder::Ascending)
                        std::reverse(expected.begin(), expected.end());
                    expected = expected.mid(0, view.rowLimit);
                    for (qsizetype rarest = 0; rarest < lookups.size(); ++rarest) {
                        QList<qint64> counts(lookups.size(), 1000);
                        counts[rarest] = 1;
                        const QString sql = GramPageStatement(kind, plain, view, lookups, counts);
                        const bool drivable = std::any_of(lookups.cbegin(), lookups.cend(),
                                                          [](const GramLookup &l) { return l.size() == 1; });
                        if (sql.isEmpty() != !drivable)
                            return QStringLiteral("%1 %2 «%3»: driven %4")
                                .arg(kind.table, BoxName(box), typed, sql.isEmpty() ? "never" : "wrongly");
                        const QStringList found = sql.isEmpty() ? expected : idsOf(kind, sql);
                        if (found != expected)
                            return QStringLiteral("%1 %2 «%3» by gram %4 of %5, %6 rows: %7 instead of %8")
                                .arg(kind.table, BoxName(box), typed)
                                .arg(rarest)
                                .arg(lookups.size())
                                .arg(view.rowLimit)
                                .arg(found.join(u','), expected.join(u','));
                    }
                }
            }
        }
        return QString();
    }

    static qint64 gramCount()
    {
        RunSql(QStringLiteral("SELECT COUNT(*) AS `n` FROM `search_gram`"), true);
        return SharedQuery().FieldInteger(QStringLiteral("n"));
    }

private slots:
    void initTestCase()
    {
        const auto server = TestServer::fromEnvironment();
        if (!server)
            return;
        m_database = std::make_unique<RecordsDatabase>(*server, QStringLiteral("tst_searchgrams"));
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }

    void cleanupTestCase() { m_database.reset(); }

    void init()
    {
        if (!m_database)
            return;
        m_database->emptyRecordTables();
        AddMissingSearchGrams();
    }

    void sameRecordsAsThePlainSearch_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : KindNames)
            QTest::newRow(qPrintable(kind)) << kind;
    }

    void sameRecordsAsThePlainSearch()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, kind);
        const RecordKind &recordKind = KindNamed(kind);
        insertFixture(recordKind);
        QVERIFY(gramCount() > 0);
        const QString difference = differenceFromPlain(recordKind);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Some searches of the table find something, so that the comparison means something.
        QCOMPARE(ids(recordKind, ProgramFilter(recordKind, Box::Name, QStringLiteral("رضایی"))).size(), 2);
        QCOMPARE(ids(recordKind, ProgramFilter(recordKind, Box::Phone, QStringLiteral("۰۹۱۲"))).size(), 7);
        QCOMPARE(ids(recordKind, ProgramFilter(recordKind, Box::Quick, QStringLiteral("ايران"))).size(), 6);
    }

    void pageFromTheRarestGram_data() { sameRecordsAsThePlainSearch_data(); }

    // Whichever gram a page is read from, it holds the plain search's records. The quick search's grams
    // stand for four fields: records that hold every gram of the text, but spread over other fields
    // than one holding the whole text, are not found; a record holding the text in two fields is
    // listed once.
    void pageFromTheRarestGram()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, kind);
        const RecordKind &recordKind = KindNamed(kind);
        insertFixture(recordKind);
        const qint64 spread = insert(recordKind, QStringLiteral("رضا"), QStringLiteral("0912"),
                                     QStringLiteral("ایی علی"), QStringLiteral("1234"));
        const qint64 twice = insert(recordKind, QStringLiteral("علی رضایی"), QStringLiteral("09121234567"),
                                    QStringLiteral("رضایی 12ب345"), QStringLiteral("ایران۱۲ رضایی"));
        const QString difference = drivenDifferenceFromPlain(recordKind);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const QList<GramLookup> lookups = QuickSearchGramLookups(recordKind, QStringLiteral("رضایی"));
        QCOMPARE(lookups.size(), 3);
        const ListView view{SortBy::Id, SortOrder::Descending, MaxRowLimit};
        for (qsizetype rarest = 0; rarest < lookups.size(); ++rarest) {
            QList<qint64> counts(lookups.size(), 1000);
            counts[rarest] = 1;
            const QStringList found = idsOf(
                recordKind,
                GramPageStatement(recordKind, QuickSearchFilter(recordKind, QStringLiteral("رضایی"), GramUse::Plain),
                                  view, lookups, counts));
            QVERIFY2(!found.contains(QString::number(spread)), qPrintable(found.join(u',')));
            QCOMPARE(found.count(QString::number(twice)), 1);
            QCOMPARE(found.first(), QString::number(twice));
        }
        // With a chassis number or days as well, the server weighs their indexes against the grams.
        SearchCriteria criteria = Criteria(Box::Name, QStringLiteral("رضایی"));
        QCOMPARE(SearchGramLookups(recordKind, criteria).size(), 3);
        criteria.chassis = QStringLiteral("4567");
        QVERIFY(SearchGramLookups(recordKind, criteria).isEmpty());
        criteria.chassis.clear();
        criteria.day = 1722470400;
        QVERIFY(SearchGramLookups(recordKind, criteria).isEmpty());
    }

    // The server's estimates of the grams' records, in the order of the lookups, rank a gram held by many
    // records (21 phones) above one held by one record; the typed Persian digits stand for every spelling of the
    // digits.
    void gramEstimates()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        const RecordKind &kind = InjectorKind();
        for (int i = 0; i < 40; ++i)
            insert(kind, QStringLiteral("نام %1").arg(i), i % 2 ? QStringLiteral("09121234567") : QString(), QString(),
                   QString());
        insert(kind, QStringLiteral("زیبا"), QStringLiteral("٠٩١٢٥٥"), QString(), QString());
        const QList<GramLookup> lookups = QuickSearchGramLookups(kind, QStringLiteral("۰۹۱۲۵۵"));
        QCOMPARE(lookups.size(), 4); // 091, 912, 125, 255
        RunSql(GramEstimateStatement(kind, lookups), true);
        QList<qint64> estimates;
        for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
            estimates << SharedQuery().FieldInteger(GramEstimateField);
        QCOMPARE(estimates.size(), lookups.size());
        QVERIFY2(estimates.at(0) > estimates.at(2) && estimates.at(1) > estimates.at(3),
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(estimates.at(0))
                                .arg(estimates.at(1))
                                .arg(estimates.at(2))
                                .arg(estimates.at(3))));
        QVERIFY(GramEstimateStatement(kind, {}).isEmpty());
    }

    void gramsFollowEveryWrite_data() { sameRecordsAsThePlainSearch_data(); }

    // An edit through the program's statements, a change by another connection and a delete through the
    // delete procedure: the old text is no longer found, the new one is, and every search still equals
    // the plain one.
    void gramsFollowEveryWrite()
    {
        REQUIRE_TEST_SERVER(server);
        QFETCH(QString, kind);
        const RecordKind &recordKind = KindNamed(kind);
        insertFixture(recordKind);
        const qint64 id = insert(recordKind, QStringLiteral("بهرام گورزاد"), QStringLiteral("09351112233"),
                                 QStringLiteral("ایران 77 ج 456"), QStringLiteral("XTA21099"));
        const auto found = [&recordKind](Box box, const QString &typed) {
            return ids(recordKind, ProgramFilter(recordKind, box, typed));
        };
        const QStringList record{QString::number(id)};
        QCOMPARE(found(Box::Name, QStringLiteral("گورزاد")), record);

        UpdateRows(recordKind.table, {recordKind.nameColumn}, {QStringLiteral("بهرام نیکزاد")},
                   QuoteName(recordKind.idColumn) + u'=' + QString::number(id));
        QCOMPARE(found(Box::Name, QStringLiteral("گورزاد")), QStringList());
        QCOMPARE(found(Box::Name, QStringLiteral("نیکزاد")), record);
        QCOMPARE(found(Box::Quick, QStringLiteral("بهرام")), record);

        {
            QSqlDatabase other = server.connect(QStringLiteral("hand-edit"), m_database->installation.database);
            QVERIFY2(other.isOpen(), qPrintable(other.lastError().text()));
            QSqlQuery edit(other);
            QVERIFY2(edit.exec(QStringLiteral("UPDATE %1 SET %2='۰۹۱۹۸۸۸۷۷۶۶', %3='ايران 88 ك 999' WHERE %4=%5")
                                   .arg(QuoteName(recordKind.table), QuoteName(recordKind.phoneColumn),
                                        QuoteName(recordKind.plaqueColumn), QuoteName(recordKind.idColumn))
                                   .arg(id)),
                     qPrintable(edit.lastError().text()));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("hand-edit"));
        QCOMPARE(found(Box::Phone, QStringLiteral("3511122")), QStringList());
        QCOMPARE(found(Box::Phone, QStringLiteral("0919888")), record);
        QCOMPARE(found(Box::Plate, QStringLiteral("ایران 88 ک")), record);
        QCOMPARE(found(Box::Quick, QStringLiteral("۸۸۷۷")), record);
        QString difference = differenceFromPlain(recordKind);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const qint64 before = gramCount();
        RunSql(DeleteCall(recordKind, id, 0, QStringLiteral("XTA21099")), false);
        QCOMPARE(
            countOf(recordKind, QStringLiteral("WHERE ") + QuoteName(recordKind.idColumn) + u'=' + QString::number(id)),
            qint64(0));
        QCOMPARE(found(Box::Name, QStringLiteral("نیکزاد")), QStringList());
        QVERIFY(gramCount() < before);
        RunSql(QStringLiteral("SELECT COUNT(*) AS `n` FROM `search_gram` WHERE `kind`=") +
                   QString::number(SearchGramKind(recordKind.table)) + QStringLiteral(" AND `record_id`=") +
                   QString::number(id),
               true);
        QCOMPARE(SharedQuery().FieldInteger(QStringLiteral("n")), qint64(0));
        difference = differenceFromPlain(recordKind);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void databaseWithoutGramsGetsThem_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::newRow("no table, no triggers") << "DROP TABLE `search_gram`";
        QTest::newRow("a trigger dropped by hand") << "DROP TRIGGER `technical_grams_update`";
        QTest::newRow("a trigger of other text")
            << "CREATE OR REPLACE TRIGGER `technical_grams_insert` AFTER INSERT ON `technical` FOR EACH ROW BEGIN END";
    }

    // Records written while the grams were not kept are found after the start-up's preparation; a second
    // preparation leaves complete grams as they are.
    void databaseWithoutGramsGetsThem()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, breakage);
        const RecordKind &kind = TechnicalKind();
        const qint64 late = insert(kind, QStringLiteral("پیش از خرابی"), {}, {}, {});
        if (breakage.startsWith(QLatin1String("DROP TABLE"))) {
            for (const QString &statement : DropSearchGramTriggerStatements())
                RunSql(statement, false);
        }
        RunSql(breakage, false);
        // Written meanwhile: grams not kept, or kept only in part.
        insertFixture(kind);
        UpdateRows(kind.table, {kind.nameColumn}, {QStringLiteral("نوشته بی‌ردپا")},
                   QuoteName(kind.idColumn) + u'=' + QString::number(late));

        AddMissingSearchGrams();
        QCOMPARE(ids(kind, ProgramFilter(kind, Box::Name, QStringLiteral("بی‌ردپا"))),
                 QStringList{QString::number(late)});
        const QString difference = differenceFromPlain(kind);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        RunSql(QStringLiteral("INSERT INTO `search_gram` VALUES (2, 1, 'zzz', 999999)"), false);
        AddMissingSearchGrams();
        RunSql(QStringLiteral("SELECT COUNT(*) AS `n` FROM `search_gram` WHERE `record_id`=999999"), true);
        QCOMPARE(SharedQuery().FieldInteger(QStringLiteral("n")), qint64(1));
    }

    void chassisWithTrailingBlankFoundByItsEnding_data() { sameRecordsAsThePlainSearch_data(); }

    // The reversed chassis column of an earlier version kept the blanks; the start-up gives it the
    // trimmed definition, and the stored number stays as it was.
    void chassisWithTrailingBlankFoundByItsEnding()
    {
        REQUIRE_TEST_SERVER(server);
        Q_UNUSED(server);
        QFETCH(QString, kind);
        const RecordKind &recordKind = KindNamed(kind);
        const int width = recordKind.chassisWidth;
        RunSql(QStringLiteral("ALTER TABLE %1 MODIFY COLUMN %2 VARCHAR(%3) AS (REVERSE(REPLACE(REPLACE(REPLACE(%4, "
                              "'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک'))) VIRTUAL")
                   .arg(QuoteName(recordKind.table), QuoteName(recordKind.chassisReversedColumn))
                   .arg(width)
                   .arg(QuoteName(recordKind.chassisColumn)),
               false);
        const qint64 id = insert(recordKind, {}, {}, {}, QStringLiteral("NAAM01CA9K1234567 "));
        AddMissingSearchColumns();
        for (const QString &typed :
             {QStringLiteral("4567"), QStringLiteral("NAAM01CA9K1234567"), QStringLiteral("naam01ca9k1234567 ")}) {
            SearchCriteria criteria;
            criteria.chassis = typed;
            QCOMPARE(ids(recordKind, SearchFilter(recordKind, criteria)), QStringList{QString::number(id)});
        }
        RunSql(QStringLiteral("SELECT %1 AS `c` FROM %2")
                   .arg(QuoteName(recordKind.chassisColumn), QuoteName(recordKind.table)),
               true);
        QCOMPARE(SharedQuery().FieldText(QStringLiteral("c")), QStringLiteral("NAAM01CA9K1234567 "));
    }

    // The backups leave the grams out; the name the dump is told is the grams table's.
    void dumpsLeaveTheGramsOut() { QVERIFY(DerivedTables.contains(SearchGramTable)); }
};

QTEST_GUILESS_MAIN(SearchGramsTest)
#include "tst_searchgrams.moc"
