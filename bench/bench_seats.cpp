// Prints how several workstations on one server fare: 8 workstations (processes, each with its own
// connection over TLS as a workstation account) save colour visits with their pictures on shared
// chassis numbers while 2 others refresh the colour list; then the same inserts by 8 bare client
// connections (no lock of the chassis, no strokes laid onto the stored picture). For both: the saves'
// throughput, and at the end the visits counted and checked (every visit's mark in its car's picture,
// one picture row per chassis, no visit without its picture, no picture without a visit). The lists'
// refresh time under that load against an idle server (medians; idle and loaded runs alternate).
// Figures only; nothing is judged here.
//
// Run: build-dir/bench/bench_seats [visits per workstation, 1000 by default] [--without-grams]
// [--without-tallies] (the search grams and the records' tallies are kept by their triggers, as the records
// program's start makes them, unless left out for comparing). A private server of its own is started on
// 127.0.0.1 and 127.0.0.2 with certificates made for it, and removed at the end.
#include <algorithm>
#include <cstdio>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QSqlError>
#include <QThread>

#include "admin_tool/core/Workstations.h"
#include "foundation/core/connection.h"
#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"
#include "setup/core/Workstation.h"
#include "tests/support/privateserver.h"
#include "tests/support/testinstallation.h"

namespace
{
constexpr int Writers = 8;
constexpr int Readers = 2;
constexpr int ChassisCount = 40;
constexpr int IdleRefreshes = 15;
const QString WorkshopAddress = QStringLiteral("127.0.0.2");
const QString Database = QStringLiteral("darvak");

// The white pixels of the empty diagram: each visit sets one of its own, so every mark can be found.
const QList<QPoint> &markPlaces()
{
    static const QList<QPoint> places = [] {
        QList<QPoint> found;
        const QImage blank = BodyPictureFromImage(EmptyBodyDiagram()).image;
        for (int y = 0; y < blank.height(); ++y)
            for (int x = 0; x < blank.width(); ++x)
                if (blank.pixel(x, y) == qRgb(255, 255, 255))
                    found << QPoint(x, y);
        return found;
    }();
    return places;
}

QString chassisOf(int visit)
{
    return QStringLiteral("SEAT%1").arg(visit % ChassisCount);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A workstation's connection from its file.
void connectAs(TMainDatMudle &module, const QString &filePath)
{
    const WorkstationFile file = ReadWorkstationFile(filePath);
    const QString caFile = QFileInfo(filePath).path() + QStringLiteral("/ca.pem");
    module.SetConnection(file.host, file.port, file.user,
                         DecryptConfigPassword(file.passwordEnvelope, ConfigPassphrase()), file.database, caFile);
    module.Connect();
}

qint64 chassisPicture(const QString &chassis)
{
    RunSql(ChassisRecordsStatement(ColourKind(), chassis) + QStringLiteral(" LIMIT 1"), true);
    return SharedQuery().IsEmpty() ? 0 : SharedQuery().FieldInteger(QStringLiteral("info-image_id"));
}

// One workstation saving `count` visits as the entry window does: the pen and the picture read when the
// window opens, one mark drawn, the save.
int runWriter(const QString &filePath, int index, int count, bool bare)
{
    TMainDatMudle module(QStringLiteral("writer"));
    connectAs(module, filePath);
    const BodyPicture blank = BodyPictureFromImage(EmptyBodyDiagram());
    for (int i = 0; i < count; ++i) {
        const int visitNumber = index * count + i;
        const QString chassis = chassisOf(visitNumber);
        const int seen = DrawingVisitCount(chassis);
        const qint64 imageID = chassisPicture(chassis);
        BodyPicture start = blank;
        if (imageID > 0 && LoadInfoImage(start, imageID) != PictureLoad::Loaded)
            start = blank;
        PictureEdit edit;
        edit.start = start.image;
        edit.drawn = start;
        edit.blank = blank.image;
        edit.drawingVisitsSeen = seen;
        ColourVisit visit;
        visit.date = NowStored();
        visit.name = QString::number(visitNumber);
        visit.chassis = chassis;
        visit.colourNumber = seen % PenColourCount;
        edit.drawn.image.setPixel(markPlaces()[visitNumber % markPlaces().size()], PenColour(visit.colourNumber));
        if (!bare) {
            (void)InsertColourVisit(visit, imageID, edit);
            continue;
        }
        // The bare client: the same statements one after another, without the chassis's lock, the
        // transaction or the strokes laid onto the stored picture.
        PictureEdit whole;
        whole.wholeStream = ImageToStream(edit.drawn);
        const QByteArray stream = whole.wholeStream;
        if (imageID > 0) {
            RunSql(QStringLiteral("SELECT * FROM `info-image` WHERE `info-image_id`=") + QString::number(imageID),
                   true);
            SharedQuery().Edit(InfoImageTable, QStringLiteral("info-image_id"));
            SharedQuery().SetFieldBytes(QStringLiteral("info-image_picture"), stream);
            SharedQuery().Post();
        }
        qint64 pictureRow = imageID;
        if (pictureRow == 0) {
            RunSql(QStringLiteral("SELECT * FROM `info-image` LIMIT 1"), true);
            SharedQuery().Append(InfoImageTable);
            SharedQuery().SetFieldBytes(QStringLiteral("info-image_picture"), stream);
            SharedQuery().Post();
            RunSql(QStringLiteral("SELECT LAST_INSERT_ID() AS `id`"), true);
            pictureRow = SharedQuery().FieldInteger(QStringLiteral("id"));
        }
        InsertRow(InformationTable,
                  {QStringLiteral("info-image_id"), QStringLiteral("information_colornumber"),
                   QStringLiteral("information_date"), QStringLiteral("information_name"),
                   QStringLiteral("information_chassisnumber"), QStringLiteral("information_createdate")},
                  {QString::number(pictureRow), QString::number(visit.colourNumber), QString::number(visit.date),
                   visit.name, chassis, QString::number(NowStored())});
    }
    return 0;
}

// The lists window's refresh of the colour tab (its count and its first page), `count` times or, with
// a stop file, until that file exists. Prints the times in milliseconds on one line.
int runReader(const QString &filePath, int count, const QString &stopFile)
{
    TMainDatMudle module(QStringLiteral("reader"));
    connectAs(module, filePath);
    DbQuery list(QStringLiteral("reader"));
    QStringList times;
    for (int i = 0; stopFile.isEmpty() ? i < count : !QFile::exists(stopFile); ++i) {
        QElapsedTimer timer;
        timer.start();
        RunSql(CountStatement(ColourKind(), QString()), true);
        RunSqlOn(list, ListStatement(ColourKind(), QString(), ListView()), true);
        times << QString::number(double(timer.nsecsElapsed()) / 1e6, 'f', 2);
    }
    std::printf("%s\n", qPrintable(times.join(u' ')));
    return 0;
}

QList<double> readerTimes(QProcess &reader)
{
    QList<double> times;
    for (const QString &time : QString::fromUtf8(reader.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts))
        times << time.trimmed().toDouble();
    return times;
}

struct Check {
    int visits = 0;
    int tallied = -1; // the colour visits' tally, -1 without one
    int lostMarks = 0;
    int withoutPicture = 0;
    int picturesWithoutVisit = 0;
    int chassisWithSeveralPictures = 0;
};

int scalar(const QString &sql)
{
    RunSql(sql + QStringLiteral(" AS `n`"), true);
    return int(SharedQuery().FieldInteger(QStringLiteral("n")));
}

Check checkDatabase()
{
    Check check;
    check.visits = scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM `information`)"));
    if (scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM `information_schema`.`TABLES` WHERE "
                              "`TABLE_SCHEMA`=DATABASE() AND `TABLE_NAME`='record_tally')")) == 1)
        check.tallied = scalar(QStringLiteral("SELECT (SELECT SUM(`row_count`) FROM `record_tally` WHERE `kind`=1)"));
    check.withoutPicture =
        scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM `information` AS `i` LEFT JOIN "
                              "`info-image` AS `p` USING (`info-image_id`) WHERE `p`.`info-image_id` "
                              "IS NULL)"));
    check.picturesWithoutVisit = scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM `info-image` AS `p` WHERE NOT "
                                                       "EXISTS (SELECT 1 FROM `information` AS `i` WHERE "
                                                       "`i`.`info-image_id`=`p`.`info-image_id`))"));
    check.chassisWithSeveralPictures = scalar(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT `information_chassisnumber` FROM `information` "
                       "GROUP BY `information_chassisnumber` HAVING COUNT(DISTINCT `info-image_id`)>1) AS `c`)"));
    QHash<qint64, BodyPicture> pictures;
    RunSql(QStringLiteral("SELECT `info-image_id`, `info-image_picture` FROM `info-image`"), true);
    for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next())
        pictures.insert(SharedQuery().FieldInteger(QStringLiteral("info-image_id")),
                        StreamToImage(SharedQuery().FieldBytes(QStringLiteral("info-image_picture"))));
    RunSql(QStringLiteral("SELECT `info-image_id`, `information_name`, `information_colornumber` FROM `information`"),
           true);
    for (SharedQuery().First(); !SharedQuery().Eof(); SharedQuery().Next()) {
        const BodyPicture picture = pictures.value(SharedQuery().FieldInteger(QStringLiteral("info-image_id")));
        const int visitNumber = SharedQuery().FieldText(QStringLiteral("information_name")).toInt();
        const QPoint place = markPlaces()[visitNumber % markPlaces().size()];
        if (picture.isNull() ||
            picture.image.pixel(place) !=
                PenColour(int(SharedQuery().FieldInteger(QStringLiteral("information_colornumber")))))
            ++check.lostMarks;
    }
    return check;
}

// Runs the 8 writers (and the 2 readers while they write); returns the saves per second and the
// readers' refresh times.
double runLoad(const QString &self, const QStringList &files, int count, bool bare, QList<double> &refreshTimes,
               const QString &folder)
{
    const QString stopFile = folder + QStringLiteral("/stop");
    QFile::remove(stopFile);
    QList<QProcess *> readers;
    for (int r = 0; r < Readers; ++r) {
        auto *reader = new QProcess;
        reader->start(self, {QStringLiteral("--reader"), files[Writers + r], QStringLiteral("0"), stopFile});
        readers << reader;
    }
    QElapsedTimer wall;
    wall.start();
    QList<QProcess *> writers;
    for (int w = 0; w < Writers; ++w) {
        auto *writer = new QProcess;
        writer->setProcessChannelMode(QProcess::MergedChannels);
        writer->start(self, {QStringLiteral("--writer"), files[w], QString::number(w), QString::number(count),
                             bare ? QStringLiteral("bare") : QStringLiteral("program")});
        writers << writer;
    }
    for (QProcess *writer : writers) {
        writer->waitForFinished(-1);
        if (writer->exitCode() != 0)
            std::printf("a writer failed: %s\n", writer->readAllStandardOutput().constData());
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    QFile stop(stopFile);
    stop.open(QIODevice::WriteOnly);
    stop.close();
    for (QProcess *reader : readers) {
        reader->waitForFinished(-1);
        refreshTimes += readerTimes(*reader);
    }
    qDeleteAll(readers);
    qDeleteAll(writers);
    return Writers * count / seconds;
}

QList<double> idleRefreshes(const QString &self, const QString &file)
{
    QProcess reader;
    reader.start(self, {QStringLiteral("--reader"), file, QString::number(IdleRefreshes), QString()});
    reader.waitForFinished(-1);
    return readerTimes(reader);
}

void printCheck(const char *name, const Check &check, int expected)
{
    std::printf("%-28s visits %d of %d, lost marks %d, visits without picture %d, pictures without visit %d, "
                "chassis with several picture rows %d\n",
                name, check.visits, expected, check.lostMarks, check.withoutPicture, check.picturesWithoutVisit,
                check.chassisWithSeveralPictures);
    if (check.tallied >= 0)
        std::printf("%-28s tally of the visits %d (count %d)\n", "", check.tallied, check.visits);
}

// What the records program's start makes beside the tables: the search grams and the records' tallies,
// each kept by triggers in every save's transaction (measured with and without them).
struct Triggers {
    bool grams = true;
    bool tallies = true;
};

int runBench(const QString &self, int count, Triggers triggers)
{
    PrivateMariaDbServer server;
    const QString installDir = server.folder() + QStringLiteral("/installation/");
    QDir().mkpath(installDir + QStringLiteral("mysql"));
    MakeServerCertificates(installDir, {WorkshopAddress});
    const QByteArray settings = ServingSettings("[mysqld]\nbind-address=127.0.0.1\n", installDir, WorkshopAddress);
    for (QString line : QString::fromUtf8(settings).split(u'\n'))
        if (line.startsWith(QLatin1String("ssl-")))
            server.extraOptions << QStringLiteral("--") + line.remove(u'"');
    server.extraOptions << QStringLiteral("--max-connections=100");
    server.bindAddress = QStringLiteral("127.0.0.1,") + WorkshopAddress;
    QString problem = server.install();
    if (problem.isEmpty())
        problem = server.start();
    if (problem.isEmpty()) {
        TMainDatMudle root(QStringLiteral("root"));
        root.SetConnection(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("root"), QString(), QString());
        root.Connect();
        RunSql(QStringLiteral("CREATE DATABASE `darvak` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"), false);
        problem = LoadSqlScript(server.server(), Database, TableScriptPath());
        RunSql(QStringLiteral("USE `darvak`"), false);
        CreateDeleteProcedures();
        if (triggers.grams)
            AddMissingSearchGrams();
        if (triggers.tallies)
            AddMissingRecordTallies();
        const QString folder = server.folder() + QStringLiteral("/stations");
        QDir().mkpath(folder);
        QFile::copy(installDir + TlsFiles::Authority, folder + QStringLiteral("/ca.pem"));
        QFile authority(folder + QStringLiteral("/ca.pem"));
        authority.open(QIODevice::ReadOnly);
        const QByteArray caCertificate = authority.readAll();
        QStringList files;
        for (int s = 0; s < Writers + Readers; ++s) {
            const WorkstationFile file = AddWorkstation(SharedQuery(), QStringLiteral("seat%1").arg(s), WorkshopAddress,
                                                        server.port(), Database, caCertificate);
            files << folder + QStringLiteral("/seat%1.darvak").arg(s);
            WriteWorkstationFile(files.last(), file);
        }

        std::printf("bench_seats: %d workstations x %d colour visits on %d chassis numbers, %d list readers, TLS; "
                    "search grams %s, records' tallies %s\n",
                    Writers, count, ChassisCount, Readers, triggers.grams ? "kept" : "not kept",
                    triggers.tallies ? "kept" : "not kept");
        QList<double> idle;
        QList<double> loaded;
        idle += idleRefreshes(self, files[Writers]);
        const double programRate = runLoad(self, files, count, false, loaded, folder);
        idle += idleRefreshes(self, files[Writers]);
        const Check program = checkDatabase();
        RunSql(QStringLiteral("DELETE FROM `information`"), false);
        RunSql(QStringLiteral("DELETE FROM `info-image`"), false);
        QList<double> bareLoaded;
        const double bareRate = runLoad(self, files, count, true, bareLoaded, folder);
        idle += idleRefreshes(self, files[Writers]);
        const Check bare = checkDatabase();

        std::printf("saves per second, program (lock, version, strokes laid on the stored picture): %.1f\n",
                    programRate);
        std::printf("saves per second, bare client connections (same statements, none of that):    %.1f\n", bareRate);
        std::printf("ratio program / bare: %.2f\n", bareRate > 0 ? programRate / bareRate : 0.0);
        printCheck("program:", program, Writers * count);
        printCheck("bare client connections:", bare, Writers * count);
        std::printf("colour list refresh (count + first page), median of %lld idle runs: %.2f ms\n",
                    qint64(idle.size()), median(idle));
        std::printf("colour list refresh under the program's load, median of %lld runs: %.2f ms (ratio %.2f)\n",
                    qint64(loaded.size()), median(loaded), median(idle) > 0 ? median(loaded) / median(idle) : 0.0);
        std::printf("colour list refresh under the bare load, median of %lld runs: %.2f ms\n",
                    qint64(bareLoaded.size()), median(bareLoaded));
    }
    if (!problem.isEmpty()) {
        std::printf("bench_seats: %s\n", qPrintable(problem));
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // The empty diagram is drawn with fonts: a GUI application, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    try {
        if (arguments.value(1) == QLatin1String("--writer"))
            return runWriter(arguments.value(2), arguments.value(3).toInt(), arguments.value(4).toInt(),
                             arguments.value(5) == QLatin1String("bare"));
        if (arguments.value(1) == QLatin1String("--reader"))
            return runReader(arguments.value(2), arguments.value(3).toInt(), arguments.value(4));
        const Triggers triggers{!arguments.contains(QStringLiteral("--without-grams")),
                                !arguments.contains(QStringLiteral("--without-tallies"))};
        const int count = arguments.size() > 1 ? arguments.value(1).toInt() : 1000;
        return runBench(app.applicationFilePath(), count > 0 ? count : 1000, triggers);
    } catch (const AppError &error) {
        std::printf("bench_seats: %s\n", qPrintable(error.message()));
        return 1;
    }
}
