// Two workstations on one database, each with a connection of its own: an edit saved over another
// workstation's change or deletion is refused with what happened, a kept version goes through, and
// strokes that two workstations draw on one car's picture all end up in the stored picture, each in a
// pen colour of its own, with one picture row per chassis.
#include <QTest>

#include "foundation/core/clock.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/StatusRecords.h"
#include "records_app/core/schema.h"
#include "tests/support/recordsdatabase.h"

namespace
{
enum class Kind { Colour, Technical, Injector };

ColourVisit visitOf(const QString &chassis, const QString &name)
{
    ColourVisit visit;
    visit.date = 1700000000;
    visit.name = name;
    visit.chassis = chassis;
    return visit;
}

StatusRecord statusRecordOf(const RecordKind &kind, const QString &name)
{
    StatusRecord record;
    record.date = 1700000000;
    record.name = name;
    record.chassis = QStringLiteral("CH");
    for (int i = 0; i < kind.statusColumns.size(); ++i)
        record.statusCodes << 0;
    return record;
}

BodyPicture blankPicture()
{
    return BodyPictureFromImage(EmptyBodyDiagram());
}

// A window's picture: opened on `start`, one stroke drawn across row `y` in `colourNumber`'s pen, which
// it chose when `seen` visits of the chassis had drawn.
PictureEdit strokeOn(const BodyPicture &start, int y, int colourNumber, int seen = -1)
{
    PictureEdit edit;
    edit.drawingVisitsSeen = seen;
    edit.start = start.image;
    edit.drawn = start;
    DrawPenLine(edit.drawn.image, QPoint(40, y), QPoint(200, y), PenColour(colourNumber));
    edit.blank = blankPicture().image;
    return edit;
}
} // namespace

class TestConcurrentSave : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<RecordsDatabase> m_database;
    std::unique_ptr<TMainDatMudle> m_second;

    // The statements that follow run on workstation 1 or 2.
    void station(int number) { SetSharedQuery(number == 1 ? &m_database->module->MainZQuery : &m_second->MainZQuery); }

    QString value(const QString &sql) { return m_database->installation.exec(sql).toString(); }
    int count(const QString &table)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteName(table)).toInt();
    }

    BodyPicture storedPicture(qint64 imageID)
    {
        BodyPicture picture;
        if (LoadInfoImage(picture, imageID) != PictureLoad::Loaded)
            return BodyPicture();
        return picture;
    }

    // Whether row `y` of the picture carries a stroke in `colourNumber`'s pen.
    static bool hasStroke(const BodyPicture &picture, int y, int colourNumber)
    {
        return !picture.isNull() && picture.image.pixel(120, y) == PenColour(colourNumber);
    }

    const RecordKind &kindOf(Kind kind) { return kind == Kind::Technical ? TechnicalKind() : InjectorKind(); }

    // Writes a record of `kind` and returns its id and version as loaded.
    qint64 newRecord(Kind kind, const QString &name)
    {
        if (kind == Kind::Colour)
            return InsertColourVisit(visitOf(QStringLiteral("CH"), name), 0, ImageToStream(blankPicture())).infoID;
        return InsertStatusRecord(kindOf(kind), statusRecordOf(kindOf(kind), name));
    }

    qint64 loadedVersion(Kind kind, qint64 id)
    {
        if (kind == Kind::Colour)
            return LoadColourVisit(id)->version;
        return LoadStatusRecord(kindOf(kind), id)->version;
    }

    QString storedName(Kind kind, qint64 id)
    {
        if (kind == Kind::Colour) {
            const auto visit = LoadColourVisit(id);
            return visit ? visit->visit.name : QString();
        }
        const auto record = LoadStatusRecord(kindOf(kind), id);
        return record ? record->name : QString();
    }

    EditSave saveEdit(Kind kind, qint64 id, qint64 version, const QString &name)
    {
        if (kind == Kind::Colour) {
            const auto stored = LoadColourVisit(id);
            const BodyPicture start = stored ? storedPicture(stored->imageID) : blankPicture();
            return UpdateColourVisit(id, version, visitOf(QStringLiteral("CH"), name), strokeOn(start, 50, 0)).check;
        }
        StatusRecord record = statusRecordOf(kindOf(kind), name);
        record.version = version;
        return UpdateStatusRecord(kindOf(kind), id, record);
    }

    void deleteRecord(Kind kind, qint64 id)
    {
        if (kind == Kind::Colour) {
            const auto visit = LoadColourVisit(id);
            DeleteColourVisit(id, visit->imageID, visit->visit.chassis);
        } else {
            DeleteStatusRecord(kindOf(kind), id);
        }
    }

    static void addKinds()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("colour visit") << Kind::Colour;
        QTest::newRow("technical inspection") << Kind::Technical;
        QTest::newRow("injector job") << Kind::Injector;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_SERVER(server);
        m_database = std::make_unique<RecordsDatabase>(server, QStringLiteral("tst_concurrentsave"));
        QVERIFY2(m_database->ready(), qPrintable(m_database->problem()));
        m_second = std::make_unique<TMainDatMudle>(QStringLiteral("SecondStation"));
        m_second->SetConnection(server.host, server.port, server.user, server.password,
                                m_database->installation.database);
        m_second->Connect();
        station(1);
    }

    void cleanupTestCase()
    {
        ResetClockForTests();
        m_second.reset();
        m_database.reset();
    }

    void init()
    {
        station(1);
        m_database->emptyRecordTables();
        SetClockForTests(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    }

    // Both workstations open the same record; the second one saves first. The first one's save is
    // refused with the time of the other change and writes nothing; saved again over that version it
    // goes through, and a third save with the version it read then goes through too.
    void editChangedMeanwhile_data() { addKinds(); }
    void editChangedMeanwhile()
    {
        QFETCH(Kind, kind);
        const qint64 id = newRecord(kind, QStringLiteral("اول"));
        const qint64 openedAt1 = loadedVersion(kind, id);
        station(2);
        const qint64 openedAt2 = loadedVersion(kind, id);
        SetClockForTests(QDateTime(QDate(2024, 5, 1), QTime(10, 7, 30)));
        const qint64 otherChange = NowStored();
        QCOMPARE(saveEdit(kind, id, openedAt2, QStringLiteral("دوم")).outcome, EditOutcome::Saved);

        station(1);
        SetClockForTests(QDateTime(QDate(2024, 5, 1), QTime(10, 9)));
        const EditSave refused = saveEdit(kind, id, openedAt1, QStringLiteral("سوم"));
        QCOMPARE(refused.outcome, EditOutcome::ChangedMeanwhile);
        QCOMPARE(refused.changedAt, otherChange);
        QCOMPARE(storedName(kind, id), QStringLiteral("دوم"));

        const EditSave kept = saveEdit(kind, id, refused.storedVersion, QStringLiteral("سوم"));
        QCOMPARE(kept.outcome, EditOutcome::Saved);
        QCOMPARE(storedName(kind, id), QStringLiteral("سوم"));
        QCOMPARE(loadedVersion(kind, id), kept.storedVersion);
        QCOMPARE(saveEdit(kind, id, kept.storedVersion, QStringLiteral("چهارم")).outcome, EditOutcome::Saved);
    }

    // The other workstation deleted the record: the save says so and writes nothing, not even a picture
    // row of a chassis that has no visit left.
    void editDeletedMeanwhile_data() { addKinds(); }
    void editDeletedMeanwhile()
    {
        QFETCH(Kind, kind);
        const qint64 id = newRecord(kind, QStringLiteral("اول"));
        const qint64 version = loadedVersion(kind, id);
        station(2);
        deleteRecord(kind, id);
        station(1);
        QCOMPARE(saveEdit(kind, id, version, QStringLiteral("دوم")).outcome, EditOutcome::DeletedMeanwhile);
        QCOMPARE(count(kind == Kind::Colour ? InformationTable : kindOf(kind).table), 0);
        QCOMPARE(count(InfoImageTable), 0);
        RunSql(QStringLiteral("SELECT @@in_transaction AS `open`"), true);
        QCOMPARE(SharedQuery().FieldInteger(QStringLiteral("open")), 0);
    }

    // Two workstations open a new visit of one car at the same time (both see the same picture and are
    // offered the same pen) and both draw. Both strokes are in the stored picture; the later save's
    // strokes moved to the next pen colour, which is the colour it stores; one picture row serves both.
    // "new chassis": neither saw a picture row, "known chassis": both saw the first visit's.
    void bothDrawOnOneCar_data()
    {
        QTest::addColumn<bool>("knownChassis");
        QTest::newRow("new chassis") << false;
        QTest::newRow("known chassis") << true;
    }
    void bothDrawOnOneCar()
    {
        QFETCH(bool, knownChassis);
        qint64 imageID = 0;
        int offered = 0;
        int seen = 0;
        BodyPicture start = blankPicture();
        if (knownChassis) {
            const SavedColourVisit first =
                InsertColourVisit(visitOf(QStringLiteral("CAR"), QStringLiteral("اول")), 0, strokeOn(start, 30, 0));
            imageID = first.imageID;
            start = storedPicture(imageID);
            seen = DrawingVisitCount(QStringLiteral("CAR"));
            offered = seen % PenColourCount;
        }
        ColourVisit visit = visitOf(QStringLiteral("CAR"), QStringLiteral("ایستگاه"));
        visit.colourNumber = offered;

        station(2);
        SetClockForTests(QDateTime(QDate(2024, 5, 1), QTime(10, 1)));
        const SavedColourVisit second = InsertColourVisit(visit, imageID, strokeOn(start, 100, offered, seen));
        station(1);
        SetClockForTests(QDateTime(QDate(2024, 5, 1), QTime(10, 2)));
        const SavedColourVisit first = InsertColourVisit(visit, imageID, strokeOn(start, 200, offered, seen));

        QCOMPARE(second.colourNumber, offered);
        QCOMPARE(first.colourNumber, offered + 1);
        QCOMPARE(first.imageID, second.imageID);
        QCOMPARE(count(InfoImageTable), 1);
        QCOMPARE(LoadColourVisit(first.infoID)->visit.colourNumber, offered + 1);
        const BodyPicture stored = storedPicture(first.imageID);
        QVERIFY(hasStroke(stored, 100, offered));
        QVERIFY(hasStroke(stored, 200, offered + 1));
        QCOMPARE(hasStroke(stored, 30, 0), knownChassis);
        QCOMPARE(first.picture.image, stored.image);
    }

    // An edit window draws on the picture while another workstation saves a new visit of the car: the
    // edit's save keeps the new visit's strokes. A visit that never drew and draws now takes the pen
    // after the one the new visit took.
    void editKeepsStrokesSavedMeanwhile()
    {
        const SavedColourVisit first =
            InsertColourVisit(visitOf(QStringLiteral("CAR"), QStringLiteral("اول")), 0, ImageToStream(blankPicture()));
        const StoredColourVisit opened = *LoadColourVisit(first.infoID);
        const BodyPicture start = storedPicture(opened.imageID);
        const int seen = DrawingVisitCount(QStringLiteral("CAR"), first.infoID);
        const int offered = seen % PenColourCount;

        station(2);
        ColourVisit other = visitOf(QStringLiteral("CAR"), QStringLiteral("دوم"));
        other.colourNumber = NextPenColour(QStringLiteral("CAR"));
        QCOMPARE(InsertColourVisit(other, opened.imageID, strokeOn(start, 100, other.colourNumber)).colourNumber,
                 offered);

        station(1);
        ColourVisit edited = opened.visit;
        edited.colourNumber = offered;
        const ColourEditSave saved =
            UpdateColourVisit(first.infoID, opened.version, edited, strokeOn(start, 200, offered, seen));
        QCOMPARE(saved.check.outcome, EditOutcome::Saved);
        QCOMPARE(saved.saved.colourNumber, offered + 1);
        const BodyPicture stored = storedPicture(opened.imageID);
        QVERIFY(hasStroke(stored, 100, offered));
        QVERIFY(hasStroke(stored, 200, offered + 1));
    }

    // The last visit of a chassis deleted while an entry window of that chassis was open: its save
    // writes a new picture row with its own strokes, in the pen it drew with, on the blank diagram,
    // without the deleted visit's.
    void newVisitAfterTheChassisWasDeleted()
    {
        const SavedColourVisit first = InsertColourVisit(visitOf(QStringLiteral("CAR"), QStringLiteral("اول")), 0,
                                                         strokeOn(blankPicture(), 30, 0));
        const BodyPicture start = storedPicture(first.imageID);
        station(2);
        DeleteColourVisit(first.infoID, first.imageID, QStringLiteral("CAR"));
        station(1);
        ColourVisit visit = visitOf(QStringLiteral("CAR"), QStringLiteral("دوم"));
        visit.colourNumber = 1;
        const SavedColourVisit saved = InsertColourVisit(visit, first.imageID, strokeOn(start, 100, 1, 1));
        QVERIFY(saved.imageID != first.imageID);
        QCOMPARE(saved.colourNumber, 1);
        QCOMPARE(count(InfoImageTable), 1);
        const BodyPicture stored = storedPicture(saved.imageID);
        QVERIFY(hasStroke(stored, 100, 1));
        QVERIFY(!hasStroke(stored, 30, 0));
    }

    // A restore names the workstations connected now; a workstation's installation may not restore.
    void restoreSeesTheWorkstations()
    {
        REQUIRE_TEST_SERVER(server);
        QCOMPARE(RestoreHereProblem(), QString());
        const QString user = QStringLiteral("darvak_ws_tstcs");
        const QString password = QStringLiteral("Seat7pw");
        m_database->installation.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user));
        m_database->installation.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(user, password));
        {
            TMainDatMudle workstation(QStringLiteral("WorkstationTstcs"));
            workstation.SetConnection(server.host, server.port, user, password, QString());
            workstation.Connect();
            station(1);
            QCOMPARE(ConnectedWorkstations().size(), 1);
            QVERIFY2(ConnectedWorkstations().first().startsWith(QStringLiteral("tstcs (")),
                     qPrintable(ConnectedWorkstations().first()));
        }
        station(1);
        // The server ends the closed connection's thread on its own time.
        QTRY_COMPARE_WITH_TIMEOUT(ConnectedWorkstations(), QStringList(), 10000);
        m_database->installation.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));

        DbCaFile = QStringLiteral("/nowhere/server-ca.pem");
        const QString problem = RestoreHereProblem();
        DbCaFile.clear();
        QVERIFY(problem.contains(QStringLiteral("ایستگاه کاری")));
    }
};

QTEST_MAIN(TestConcurrentSave)
#include "tst_concurrentsave.moc"
