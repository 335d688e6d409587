// The rules and statements of colour visits on the real server: pen colours in turn, the shared picture
// row, one spelling of typed text, saves that are all or nothing, a picture row that went missing, and
// deletion through infoDel.
#include <QTest>

#include "foundation/core/clock.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/schema.h"
#include "tests/support/recordsdatabase.h"

namespace
{
// The fixed date and customer name give every test visit the same fields, apart from its chassis
// and colour.
ColourVisit visitOf(const QString &chassis, int colourNumber)
{
    ColourVisit visit;
    visit.date = 1700000000;
    visit.name = QStringLiteral("مشتری");
    visit.chassis = chassis;
    visit.colourNumber = colourNumber;
    return visit;
}

// The blank diagram in stored form, written when a save has to create a picture row.
QByteArray templateStream()
{
    return ImageToStream(BodyPictureFromImage(EmptyBodyDiagram()));
}

// A picture written whole, as it stands.
PictureEdit wholePicture(const BodyPicture &picture)
{
    // Only the drawn picture is set. Every other PictureEdit field keeps its default.
    PictureEdit edit;
    edit.drawn = picture;
    return edit;
}
} // namespace

class TestColourRecords : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RecordsDatabase> m_database;
    int m_tick = 0;

    // The query runs on the installation's own connection and its result is returned as text.
    QString value(const QString &sql) { return m_database->installation.exec(sql).toString(); }

    // The default condition 1 matches every row. The condition is spliced into the SQL as written.
    int count(const QString &table, const QString &condition = QStringLiteral("1"))
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteName(table) + QStringLiteral(" WHERE ") + condition)
            .toInt();
    }

    // Every save a second later than the one before, so "newest first" is a known order.
    void nextSecond() { SetClockForTests(QDateTime(QDate(2024, 5, 1), QTime(10, 0)).addSecs(++m_tick)); }

    // An imageID of 0 asks the save to write a new picture row. An existing id makes the visit
    // share that row.
    SavedColourVisit insert(const QString &chassis, int colourNumber, qint64 imageID)
    {
        nextSecond();
        return InsertColourVisit(visitOf(chassis, colourNumber), imageID, templateStream());
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_SERVER(server);
        // The records database and its module live for the whole test case, and ready() must hold
        // before any test runs.
        m_database = std::make_unique<RecordsDatabase>(server, QStringLiteral("tst_colourrecords"));
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
    }

    void cleanupTestCase()
    {
        // The clock goes back to real time so nothing after this test case sees the fixed one.
        ResetClockForTests();
        m_database.reset();
    }

    void init()
    {
        // A trigger left by saveIsAllOrNothing would refuse every later insert, so it is dropped
        // before each test. Both tables are then emptied so counts start at zero.
        RunSql(QStringLiteral("DROP TRIGGER IF EXISTS `refuse_visits`"), false);
        for (const QString &table : {InformationTable, InfoImageTable})
            RunSql(QStringLiteral("DELETE FROM ") + QuoteName(table), false);
    }

    void chassisNumberAtThePrompt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accepted");
        // Twenty characters is the most the prompt accepts. Longer input gives an empty string.
        QTest::newRow("20 characters") << QStringLiteral("ABCDEFGHIJ0123456789")
                                       << QStringLiteral("ABCDEFGHIJ0123456789");
        QTest::newRow("21 characters") << QStringLiteral("ABCDEFGHIJ0123456789K") << QString();
        // Blanks are trimmed before the length is checked, so this input still fits.
        QTest::newRow("20 after trimming")
            << QStringLiteral("  ABCDEFGHIJ0123456789 ") << QStringLiteral("ABCDEFGHIJ0123456789");
        QTest::newRow("blanks only") << QStringLiteral("    ") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("quote and backslash") << QStringLiteral("NA'3\\9") << QStringLiteral("NA'3\\9");
        // Persian and Arabic-Indic digits are turned into ASCII digits.
        QTest::newRow("Persian digits") << QStringLiteral("IR۱۲۳٤") << QStringLiteral("IR1234");
        // Arabic letter forms are replaced by their Persian forms.
        QTest::newRow("Arabic letters") << QStringLiteral("\u0643\u064A") << QStringLiteral("کی");
    }

    void chassisNumberAtThePrompt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, accepted);
        QCOMPARE(AcceptedChassisNumber(typed), accepted);
    }

    void validation()
    {
        QCOMPARE(ColourVisitProblem(0, QStringLiteral("X")), QStringLiteral("تاریخ معتبر نیست."));
        // With both the date and the chassis bad, the date message comes back, so the date is
        // checked first.
        QCOMPARE(ColourVisitProblem(-86400, QString()), QStringLiteral("تاریخ معتبر نیست."));
        QCOMPARE(ColourVisitProblem(1, QString()), QStringLiteral("شاسی معتبر نیست."));
        // A date of 1 is enough to count as valid.
        QCOMPARE(ColourVisitProblem(1, QStringLiteral("X")), QString());
    }

    // The first visit writes the picture row in red; visits that draw nothing use up no colour; the
    // 14th drawing visit is red again; every visit of the chassis shares the one picture row.
    void penColoursInTurn()
    {
        const QString chassis = QStringLiteral("TURN1");
        // A chassis with no drawing visits starts at pen 0, the first palette entry.
        QCOMPARE(NextPenColour(chassis), 0);
        const SavedColourVisit first = insert(chassis, 0, 0);
        QVERIFY(first.imageID > 0);
        QVERIFY(first.infoID > 0);
        QCOMPARE(count(InfoImageTable), 1);
        QCOMPARE(NextPenColour(chassis), 1);

        // Colour -1 marks a visit that drew nothing. It shares the picture row and does not
        // advance the pen.
        const SavedColourVisit idle = insert(chassis, -1, first.imageID);
        QCOMPARE(idle.imageID, first.imageID);
        QCOMPARE(NextPenColour(chassis), 1);
        // Excluding the visit being edited leaves only the idle visit, which drew nothing, so the
        // count is 0.
        QCOMPARE(NextPenColour(chassis, first.infoID), 0); // an edit of the first visit counts the others

        for (int colour = 1; colour < PenColourCount; ++colour) {
            QCOMPARE(NextPenColour(chassis), colour);
            insert(chassis, colour, first.imageID);
        }
        QCOMPARE(DrawingVisitCount(chassis), 13);
        // Thirteen drawing visits give 13 mod 13 = 0.
        QCOMPARE(NextPenColour(chassis), 0);
        QCOMPARE(count(InfoImageTable), 1);
        // The first visit, the idle one and the twelve in the loop make 14 visits on one picture
        // row.
        QCOMPARE(count(InformationTable, QStringLiteral("`info-image_id`=") + QString::number(first.imageID)), 14);
        QCOMPARE(NextPenColour(QStringLiteral("OTHER")), 0);
    }

    // Typed text is written in one spelling, trimmed and escaped; the chassis number as entered.
    void textsAreWrittenInOneSpelling()
    {
        // The quote, backslash and double quote test that the chassis is escaped when written and
        // when searched.
        const QString chassis = QStringLiteral("NA'3\\9\"x");
        ColourVisit visit = visitOf(chassis, 0);
        visit.name = QStringLiteral("  \u0639\u0644\u064A O'Brien\\ ");
        // The Persian digits in the phone number become ASCII and the outer blanks are trimmed.
        visit.phoneNumber = QStringLiteral(" ۰۹۱۲ ٣٤٥ ");
        visit.colourInfo = QStringLiteral("\u0645\u062A\u0627\u0644\u064A\u0643");
        // The plaque keeps its Persian digits; it is not folded like the phone number.
        visit.plaque = QStringLiteral("۱۲ ب ۳۴۵");
        visit.colourInspection = QStringLiteral("خط\nدوم \u0643");
        // The % and _ characters are stored literally, and the Arabic yeh becomes the Persian
        // form.
        visit.description = QStringLiteral("%_ \u064A");
        nextSecond();
        const SavedColourVisit saved = InsertColourVisit(visit, 0, templateStream());

        const std::optional<StoredColourVisit> stored = LoadColourVisit(saved.infoID);
        QVERIFY(stored);
        QCOMPARE(stored->imageID, saved.imageID);
        QCOMPARE(stored->visit.name, QStringLiteral("علی O'Brien\\"));
        QCOMPARE(stored->visit.phoneNumber, QStringLiteral("0912 345"));
        QCOMPARE(stored->visit.colourInfo, QStringLiteral("متالیک"));
        QCOMPARE(stored->visit.plaque, QStringLiteral("۱۲ ب ۳۴۵"));
        QCOMPARE(stored->visit.colourInspection, QStringLiteral("خط\nدوم ک"));
        QCOMPARE(stored->visit.description, QStringLiteral("%_ ی"));
        QCOMPARE(stored->visit.chassis, chassis);
        QCOMPARE(stored->visit.colourNumber, 0);
        QCOMPARE(stored->visit.date, qint64(1700000000));
        // An inspection column the visit never fills is stored as an empty string.
        QCOMPARE(value(QStringLiteral("SELECT `information_chassisinspection` FROM `information`")), QString());
        QVERIFY(value(QStringLiteral("SELECT `information_createdate` FROM `information`")).toLongLong() > 0);

        // Found again by its chassis number.
        QCOMPARE(NextPenColour(chassis), 1);
        // A separate query on the module's main connection reads the grid's result.
        DbQuery grid(m_database->module->MainZConnection.connectionName());
        RunSqlOn(grid, ChassisVisitsSql(chassis), true);
        QCOMPARE(grid.RecordCount(), 1);
        // Passing the visit's own id leaves it out of the list, and no other visit of this chassis
        // exists.
        RunSqlOn(grid, ChassisVisitsSql(chassis, saved.infoID), true);
        QCOMPARE(grid.RecordCount(), 0);
        // An id with no row gives an empty optional rather than an exception.
        QVERIFY(!LoadColourVisit(saved.infoID + 1000));
    }

    void chassisVisitsNewestFirst()
    {
        const SavedColourVisit a = insert(QStringLiteral("ORDER"), 0, 0);
        // Each insert advances the clock by one second, so c is newest. The non-drawing visit b is
        // still listed.
        const SavedColourVisit b = insert(QStringLiteral("ORDER"), -1, a.imageID);
        const SavedColourVisit c = insert(QStringLiteral("ORDER"), 1, a.imageID);
        insert(QStringLiteral("ELSE"), 0, 0);
        DbQuery grid(m_database->module->MainZConnection.connectionName());
        RunSqlOn(grid, ChassisVisitsSql(QStringLiteral("ORDER")), true);
        QStringList ids;
        for (grid.First(); !grid.Eof(); grid.Next())
            ids << grid.FieldText(QStringLiteral("information_id"));
        QCOMPARE(ids, (QStringList{QString::number(c.infoID), QString::number(b.infoID), QString::number(a.infoID)}));
        QCOMPARE(ColourChangeText(-1), QStringLiteral("(بدون تغییر)"));
        // A visit that drew gets no change text. Only colour -1 gets the no-change label.
        QCOMPARE(ColourChangeText(0), QString());
    }

    // The legend of a chassis's diagram: the visits that drew, oldest first, with their colour and date;
    // visits that drew nothing and other chassis are left out.
    void penVisitsOldestFirst()
    {
        ColourVisit later = visitOf(QStringLiteral("LEG1"), 1);
        later.date = 1700000500;
        // These saves do not advance the clock. The order below comes from each visit's own date,
        // not its save time.
        const SavedColourVisit first = InsertColourVisit(later, 0, templateStream());
        ColourVisit earlier = visitOf(QStringLiteral("LEG1"), 0);
        earlier.date = 1700000100;
        InsertColourVisit(earlier, first.imageID, templateStream());
        ColourVisit none = visitOf(QStringLiteral("LEG1"), -1);
        none.date = 1700000300;
        InsertColourVisit(none, first.imageID, templateStream());
        InsertColourVisit(visitOf(QStringLiteral("OTHER"), 4), 0, templateStream());
        const QList<PenVisit> visits = ChassisPenVisits(QStringLiteral("LEG1"));
        QCOMPARE(visits.size(), 2);
        QCOMPARE(visits[0].colourNumber, 0);
        // The visit inserted second has the earlier date, so it is listed first.
        QCOMPARE(visits[0].date, 1700000100);
        QCOMPARE(visits[1].colourNumber, 1);
        QCOMPARE(visits[1].date, 1700000500);
        QVERIFY(ChassisPenVisits(QStringLiteral("NONE")).isEmpty());
    }

    void updateKeepsPictureRowAndCreationDate()
    {
        // The visit starts as a non-drawing one with its own new picture row.
        const SavedColourVisit first = insert(QStringLiteral("UPD"), -1, 0);
        const QString created = value(QStringLiteral("SELECT `information_createdate` FROM `information`"));
        BodyPicture drawn = BodyPictureFromImage(EmptyBodyDiagram());
        DrawPenLine(drawn.image, QPoint(10, 10), QPoint(100, 10), PenPalette[4]);
        ColourVisit visit = visitOf(QStringLiteral("UPD"), 4);
        visit.name = QStringLiteral("تازه");
        nextSecond();
        // The edit writes the drawn picture into the existing row instead of adding one.
        const SavedColourVisit saved = UpdateColourVisit(first.infoID, 0, visit, wholePicture(drawn)).saved;
        QCOMPARE(saved.imageID, first.imageID);
        const std::optional<StoredColourVisit> stored = LoadColourVisit(first.infoID);
        QCOMPARE(stored->visit.name, QStringLiteral("تازه"));
        QCOMPARE(stored->visit.colourNumber, 4);
        // The creation date is left alone by an edit, while the modification date is set.
        QCOMPARE(value(QStringLiteral("SELECT `information_createdate` FROM `information`")), created);
        QVERIFY(value(QStringLiteral("SELECT `information_modifieddate` FROM `information`")).toLongLong() > 0);
        BodyPicture loaded;
        QCOMPARE(LoadInfoImage(loaded, first.imageID), PictureLoad::Loaded);
        QCOMPARE(loaded.image, drawn.image);
    }

    // The server refuses the visit after the picture was written: nothing of the save remains, and the
    // error is the server's own.
    void saveIsAllOrNothing()
    {
        // The trigger fires on the visit row, after the save has already written the picture row.
        RunSql(QStringLiteral("CREATE TRIGGER `refuse_visits` BEFORE INSERT ON `information` FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='visits refused for the test'"),
               false);
        try {
            insert(QStringLiteral("REFUSED"), 0, 0);
            QFAIL("the save went through");
        } catch (const DbError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("visits refused for the test")),
                     qPrintable(error.message()));
        }
        // Both counts are zero, so the picture row written before the refusal was rolled back with
        // it.
        QCOMPARE(count(InfoImageTable), 0);
        QCOMPARE(count(InformationTable), 0);
        // The next statements on the connection commit nothing of it either.
        RunSql(QStringLiteral("COMMIT"), false);
        QCOMPARE(count(InfoImageTable), 0);

        // An edit refused: the picture row keeps its earlier picture.
        RunSql(QStringLiteral("DROP TRIGGER `refuse_visits`"), false);
        const SavedColourVisit first = insert(QStringLiteral("REFUSED"), -1, 0);
        // Comparing an MD5 of the stored bytes shows whether the picture changed without fetching
        // it.
        const QString before = value(QStringLiteral("SELECT MD5(`info-image_picture`) FROM `info-image`"));
        RunSql(QStringLiteral("CREATE TRIGGER `refuse_visits` BEFORE UPDATE ON `information` FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='edits refused for the test'"),
               false);
        BodyPicture drawn = BodyPictureFromImage(EmptyBodyDiagram());
        DrawPenLine(drawn.image, QPoint(10, 10), QPoint(100, 10), PenPalette[0]);
        QVERIFY_THROWS_EXCEPTION(
            DbError, UpdateColourVisit(first.infoID, 0, visitOf(QStringLiteral("REFUSED"), 0), wholePicture(drawn)));
        QCOMPARE(value(QStringLiteral("SELECT MD5(`info-image_picture`) FROM `info-image`")), before);
        // The refused edit leaves the visit's colour at -1.
        QCOMPARE(LoadColourVisit(first.infoID)->visit.colourNumber, -1);
    }

    // The picture row went missing: the save writes a new one and points every visit of the chassis
    // that pointed to the missing row to it; a visit of another chassis is left alone.
    void missingPictureRowIsWrittenAnew_data()
    {
        QTest::addColumn<bool>("byEdit");
        QTest::newRow("new visit") << false;
        QTest::newRow("edited visit") << true;
    }

    void missingPictureRowIsWrittenAnew()
    {
        QFETCH(bool, byEdit);
        // a draws and creates the picture row, and b shares it.
        const SavedColourVisit a = insert(QStringLiteral("LOST"), 0, 0);
        const SavedColourVisit b = insert(QStringLiteral("LOST"), 1, a.imageID);
        // A visit of another chassis is pointed at the same row, to check that the repair stays
        // within the LOST chassis.
        RunSql(QStringLiteral("UPDATE `information` SET `info-image_id`=") + QString::number(a.imageID) +
                   QStringLiteral(" WHERE `information_id`=") +
                   QString::number(insert(QStringLiteral("ELSE"), 0, 0).infoID),
               false);
        // The shared picture row is deleted, so both LOST visits point at a missing row.
        RunSql(QStringLiteral("DELETE FROM `info-image` WHERE `info-image_id`=") + QString::number(a.imageID), false);

        nextSecond();
        const SavedColourVisit saved =
            byEdit ? UpdateColourVisit(b.infoID, 0, visitOf(QStringLiteral("LOST"), 1),
                                       wholePicture(BodyPictureFromImage(EmptyBodyDiagram())))
                         .saved
                   : InsertColourVisit(visitOf(QStringLiteral("LOST"), 2), a.imageID, templateStream());
        QVERIFY(saved.imageID != a.imageID);
        BodyPicture loaded;
        QCOMPARE(LoadInfoImage(loaded, saved.imageID), PictureLoad::Loaded);
        QCOMPARE(count(InformationTable, QStringLiteral("`information_chassisnumber`='LOST' AND `info-image_id`=") +
                                             QString::number(saved.imageID)),
                 byEdit ? 2 : 3);
        QCOMPARE(count(InformationTable, QStringLiteral("`information_chassisnumber`='ELSE' AND `info-image_id`=") +
                                             QString::number(a.imageID)),
                 1);
    }

    void deletionKeepsASharedPicture()
    {
        // The quote and backslash in the chassis exercise escaping in the delete statements.
        const SavedColourVisit a = insert(QStringLiteral("DEL'\\"), 0, 0);
        const SavedColourVisit b = insert(QStringLiteral("DEL'\\"), 1, a.imageID);
        QVERIFY(PictureSharedWithOtherVisit(a.infoID, a.imageID));
        // a's picture is shared with b, so deleting a removes only its visit row.
        DeleteColourVisit(a.infoID, a.imageID, QStringLiteral("DEL'\\"));
        QCOMPARE(count(InformationTable), 1);
        QCOMPARE(count(InfoImageTable), 1);
        QVERIFY(!PictureSharedWithOtherVisit(b.infoID, b.imageID));
        // b is the last visit on the picture, so its deletion removes the picture row too.
        DeleteColourVisit(b.infoID, b.imageID, QStringLiteral("DEL'\\"));
        QCOMPARE(count(InformationTable), 0);
        QCOMPARE(count(InfoImageTable), 0);
    }
};

QTEST_MAIN(TestColourRecords)
#include "tst_colourrecords.moc"
