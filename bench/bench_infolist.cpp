// Prints what the record lists window makes the operator wait for, on a big and a small database (rows
// per table, 10 000 for the small one), with the window exposed and every figure counting its painting:
// - opening the window: from show() until the shown tab's first page is painted, and until all three tabs
//   have painted their first page and their count; a name search started as soon as they have;
// - searches of the colour tab by a whole 17-character chassis number, by its last 6 characters, and
//   contains-searches of a name (typed in Persian and in Arabic letters), a phone number and a plate:
//   until the first page is painted, and until the count is shown;
// - the longest time the window's thread was blocked during each search (a 2 ms timer's largest gap);
// - a tab's refresh with a 10 000-row page against the `mariadb` client running the same statements
//   in one session (its own start-up not counted);
// - a quick search keystroke of the colour tab against the client running its statements, the time from
//   the last key to the first row shown, and the reads ten quickly typed characters start;
// - cursor moves through the colour list, each loading its picture and painting, against bare reads.
// Each figure is the median of Runs runs after a first one, each begun once the tab's summary of its table
// after the read before is taken; the searches are measured warm and each after full scans of the other
// two tables (the buffer pool holding their pages). The big and small
// databases are measured one after the other (the lists' connections keep their database).
//
// Run: source the variables of a test server (DARVAK_TEST_DB_*), QT_QPA_PLATFORM=offscreen, then
// build-dir/bench/bench_infolist [rows] [--keep] [--fill-only] [--carfile] [--opening] [--searches]
// [--server-pool]
// (rows per table, 100000 by default; --opening measures the opening and the search right after it
// only, --searches only the searches of both databases and the quick search keystroke). The server is
// given the buffer pool Setup writes for an installation on this machine, unless --server-pool.
// The tables are filled on the server, set-based (the fill time is printed). --keep leaves the big
// database on the server under a name of its row count and reuses it at the next run when its tables
// hold those rows; --fill-only makes that database and ends. The small database is made and dropped.
// --carfile measures the car's file on the big database only.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "foundation/core/console.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/textnormal.h"
#include "foundation/ui/OneLineDelegate.h"
#include "foundation/ui/PictureBox.h"
#include "foundation/ui/persianui.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"
#include "records_app/core/CarFile.h"
#include "records_app/records/CarFileForm.h"
#include "records_app/records/InfoListForm.h"
#include "setup/core/Provisioning.h"
#include "bench/recordsfill.h"
#include "tests/support/testinstallation.h"
#include "tests/support/testserver.h"

namespace
{
constexpr int SmallRows = 10000;
constexpr int PageRows = 10000;
constexpr int Runs = 9;
constexpr int CursorMoves = 200;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The longest gap between the ticks of a 2 ms timer while it runs: how long the window's thread was
// kept from its events.
class BlockWatch
{
public:
    BlockWatch()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
            m_clock.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0;
};

struct Timing {
    double page = 0;  // until the first page was painted
    double count = 0; // until the count was shown
    double block = 0; // the longest block of the window's thread
};

// Runs `start` (which begins a read of `tab`) and waits until its page is painted and its count shown.
Timing timeRead(TInfoListFrm::ListTab &tab, const std::function<void()> &start)
{
    PaintCounter painted(tab.grid->viewport());
    BlockWatch watch;
    int paintsAtPage = -1; // the paints before the page came
    double pageMs = -1;
    QElapsedTimer clock;
    const QMetaObject::Connection shown = QObject::connect(
        tab.model, &RecordListModel::pageShown, [&paintsAtPage, &painted] { paintsAtPage = painted.paints; });
    watch.start();
    clock.start();
    start();
    while (tab.model->IsLoading() || pageMs < 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (pageMs < 0 && paintsAtPage >= 0 && painted.paints > paintsAtPage)
            pageMs = clock.nsecsElapsed() / 1e6;
        if (pageMs < 0 && paintsAtPage < 0 && !tab.model->IsLoading())
            pageMs = clock.nsecsElapsed() / 1e6; // the read failed
    }
    const double countMs = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(shown);
    return {pageMs, countMs, watch.stop()};
}

// Waits, untimed, until the tab's summary of its table after its last read is taken: that summary reads
// the whole table (its cost is measured apart), and a read started meanwhile would stop it and find the
// buffer pool full of the table's pages.
void waitForSummary(const TInfoListFrm::ListTab &tab)
{
    while (tab.model->IsCheckingChange())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The median figures of Runs runs after a first one; `before` (when given) runs before each, untimed.
Timing medianRead(TInfoListFrm::ListTab &tab, const std::function<void()> &start,
                  const std::function<void()> &before = {})
{
    waitForSummary(tab);
    if (before)
        before();
    timeRead(tab, start); // warm
    QList<double> page, count, block;
    for (int i = 0; i < Runs; ++i) {
        waitForSummary(tab);
        if (before)
            before();
        const Timing t = timeRead(tab, start);
        page << t.page;
        count << t.count;
        block << t.block;
    }
    return {median(page), median(count), *std::max_element(block.begin(), block.end())};
}

// Reads the technical and injector tables whole on a connection of the bench's own: the buffer pool
// then holds their pages rather than the colour table's.
std::function<void()> fullScan(const TestServer &server, const QString &database)
{
    return [server, database] {
        QSqlDatabase db = server.connect(QStringLiteral("bench-scan"), database);
        QSqlQuery query(db);
        for (const char *table : {"technical", "injector"})
            runFillStatement(query, QStringLiteral("SELECT SUM(LENGTH(`%1_description`) + LENGTH(`%1_name`)) FROM `%1`")
                                        .arg(QLatin1String(table)));
    };
}

// The program's connection to `database`.
void connectTo(const TestServer &server, const QString &database)
{
    MainDatMudle = new TMainDatMudle;
    MainDatMudle->SetConnection(server.host, server.port, server.user, server.password, database);
    MainDatMudle->Connect();
    // As the program's start does: a database filled before the tallies gets them (once, counted).
    AddMissingRecordTallies();
}

// Opens the lists window on `database`, exposed.
void openList(const TestServer &server, const QString &database)
{
    connectTo(server, database);
    InfoListFrm = new TInfoListFrm;
}

void closeList()
{
    delete InfoListFrm;
    InfoListFrm = nullptr;
    delete MainDatMudle;
    MainDatMudle = nullptr;
}

bool allSettled()
{
    for (const TInfoListFrm::ListTab *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj})
        if (tab->model->IsLoading())
            return false;
    return true;
}

struct Opening {
    double firstPage = 0; // from show() until the shown tab's first page was painted
    double settled = 0;   // until the three tabs have painted their pages and shown their counts
    Timing search;        // a search of the colour tab started right after, its page and count
};

// The window's opening, and a search started as soon as it has settled (while nothing is cached for it
// but what the opening read): `search` runs the search, after each opening.
Opening opening(const std::function<void()> &search)
{
    QList<double> firstPages, settled, searchPages, searchCounts, blocks;
    for (int i = 0; i <= Runs; ++i) {
        InfoListFrm->hide();
        QCoreApplication::processEvents();
        PaintCounter painted(InfoListFrm->info.grid->viewport());
        int paintsAtPage = -1; // the paints before the page came
        const QMetaObject::Connection shown =
            QObject::connect(InfoListFrm->info.model, &RecordListModel::pageShown,
                             [&paintsAtPage, &painted] { paintsAtPage = painted.paints; });
        double firstPage = -1;
        QElapsedTimer clock;
        clock.start();
        InfoListFrm->show();
        if (!QTest::qWaitForWindowExposed(InfoListFrm))
            std::fprintf(stderr, "the window was not exposed\n");
        while (!allSettled() || firstPage < 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (firstPage < 0 && paintsAtPage >= 0 && painted.paints > paintsAtPage)
                firstPage = clock.nsecsElapsed() / 1e6;
        }
        QTest::qWait(0);
        const double settledMs = clock.nsecsElapsed() / 1e6;
        QObject::disconnect(shown);
        const Timing searched = timeRead(InfoListFrm->info, search);
        if (i > 0) {
            firstPages << firstPage;
            settled << settledMs;
            searchPages << searched.page;
            searchCounts << searched.count;
            blocks << searched.block;
        }
    }
    return {median(firstPages),
            median(settled),
            {median(searchPages), median(searchCounts), *std::max_element(blocks.begin(), blocks.end())}};
}

struct Search {
    const char *name;
    SearchCriteria criteria;
};

// `text` with Arabic yeh and kaf.
QString InArabicLetters(QString text)
{
    return text.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x06A9), QChar(0x0643));
}

// The searches of the colour tab, for the values of a record of the middle of `database`: its whole
// chassis and the chassis' last 6 characters, its owner's name typed in Persian and in Arabic letters
// (a record whose name has yeh or kaf), its phone and its plate.
QList<Search> searches(const TestServer &server, const QString &database, int rows)
{
    QSqlDatabase db = server.connect(QStringLiteral("bench-values"), database);
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT `information_name`, `information_phonenumber`, `information_plaqueinfo`, "
                              "`information_chassisnumber` FROM `information` WHERE `information_id` >= %1 "
                              "AND (`information_name` LIKE '%ی%' OR `information_name` LIKE '%ي%') "
                              "AND `information_chassisnumber` <> '%2' ORDER BY `information_id` LIMIT 1")
                   .arg(rows / 2 + 7)
                   .arg(CarFileChassis));
    if (!query.next())
        std::fprintf(stderr, "no record to search for: %s\n", qPrintable(query.lastError().text()));
    const QString name = NormalizePersianText(query.value(0).toString());
    QList<Search> list;
    SearchCriteria chassis;
    chassis.chassis = query.value(3).toString();
    list << Search{"chassis, 17 characters", chassis};
    chassis.chassis = chassis.chassis.right(6);
    list << Search{"chassis, last 6", chassis};
    SearchCriteria byName;
    byName.name = name;
    list << Search{"name (Persian letters)", byName};
    byName.name = InArabicLetters(name);
    list << Search{"name (Arabic letters)", byName};
    SearchCriteria phone;
    phone.phoneNumber = query.value(1).toString();
    list << Search{"phone", phone};
    SearchCriteria plate;
    plate.plaque = NormalizePersianText(query.value(2).toString());
    list << Search{"plate", plate};
    return list;
}

struct SetFigures {
    Opening opening;
    QList<Search> searches;
    QList<Timing> warm;    // the searches with the colour table's pages in the buffer pool
    QList<Timing> scanned; // each after full scans of the other two tables
};

// The search started right after each opening: the name typed in Persian letters.
constexpr int SearchAfterOpening = 2;

SetFigures measureSet(const TestServer &server, const QString &database, int rows, bool openingOnly, bool searchesOnly)
{
    openList(server, database);
    SetFigures figures;
    if (searchesOnly) {
        InfoListFrm->show();
        if (!QTest::qWaitForWindowExposed(InfoListFrm))
            std::fprintf(stderr, "the window was not exposed\n");
        while (!allSettled())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        figures.searches = searches(server, database, rows);
    } else {
        figures.searches = searches(server, database, rows);
        const SearchCriteria afterOpening = figures.searches.at(SearchAfterOpening).criteria;
        figures.opening = opening([&afterOpening] { InfoListFrm->Search(afterOpening); });
        if (openingOnly) {
            closeList();
            return figures;
        }
    }
    for (const Search &search : figures.searches) {
        const auto start = [&search] { InfoListFrm->Search(search.criteria); };
        figures.warm << medianRead(InfoListFrm->info, start);
        figures.scanned << medianRead(InfoListFrm->info, start, fullScan(server, database));
    }
    closeList();
    return figures;
}

void printSearches(const char *title, const SetFigures &small, const SetFigures &big, QList<Timing> SetFigures::*which)
{
    std::printf("\n%-24s %10s %10s %7s %10s %10s %7s %12s\n", title, "page 10k", "page big", "ratio", "count 10k",
                "count big", "ratio", "block ms big");
    for (int i = 0; i < big.searches.size(); ++i) {
        const Timing &s = (small.*which).at(i);
        const Timing &b = (big.*which).at(i);
        std::printf("%-24s %10.1f %10.1f %7.2f %10.1f %10.1f %7.2f %12.1f\n", big.searches.at(i).name, s.page, b.page,
                    b.page / s.page, s.count, b.count, b.count / s.count, b.block);
    }
    std::printf("%-24s", "searched for (big):");
    for (const Search &search : big.searches)
        std::printf(" [%s]", qPrintable(search.criteria.chassis + search.criteria.name + search.criteria.phoneNumber +
                                        search.criteria.plaque));
    std::printf("\n");
}

// The client running `statements` `repeats` times in one session, per run, its start-up (a session
// running nothing, just before) not counted.
double clientScriptMs(const TestServer &server, const QString &database, const QString &statements, int repeats)
{
    MariaDbOptionFile options(server.user, server.password, server.host, server.port);
    QString script;
    for (int i = 0; i < repeats; ++i)
        script += statements;
    const auto run = [&](const QString &sql) {
        QElapsedTimer clock;
        clock.start();
        RunConsoleCommand(QStringLiteral("mariadb"),
                          {options.argument(), QStringLiteral("--batch"), QStringLiteral("--database=") + database,
                           QStringLiteral("--execute=") + sql},
                          QStringLiteral("/tmp"), QString(), QStringLiteral("/dev/null"));
        return clock.nsecsElapsed() / 1e6;
    };
    const double startUp = run(QStringLiteral("DO 0"));
    return (run(script) - startUp) / repeats;
}

// The client running the count and the page of `kind` in one session, per run (its start-up apart).
double clientMs(const TestServer &server, const QString &database, const RecordKind &kind,
                const QString &filter = QString(), int rowLimit = PageRows)
{
    ListView view;
    view.rowLimit = rowLimit;
    return clientScriptMs(server, database,
                          CountStatement(kind, filter) + u';' + ListStatement(kind, filter, view) + u';', Runs + 1);
}

// The client running what the colour tab's quick search of `typed` runs with a page of DefaultRowLimit
// rows, in one session, per run: the estimate of the grams' records, the page read from the rarest gram, and
// the count of the records when the page is full (the bench reads the estimates first to build the page
// the tab builds).
double clientQuickSearchMs(const TestServer &server, const QString &database, const QString &typed)
{
    const RecordKind &kind = ColourKind();
    const QList<GramLookup> lookups = QuickSearchGramLookups(kind, typed);
    const QString plain = QuickSearchFilter(kind, typed, GramUse::Plain);
    const ListView view;
    QSqlDatabase db = server.connect(QStringLiteral("bench-quick"), database);
    QSqlQuery query(db);
    QString script;
    QString page = ListStatement(kind, QuickSearchFilter(kind, typed), view);
    if (!lookups.isEmpty()) {
        script = GramEstimateStatement(kind, lookups) + u';';
        query.exec(GramEstimateStatement(kind, lookups));
        QList<qint64> counts;
        while (query.next())
            counts << query.value(GramEstimateField).toLongLong();
        const QString driven = GramPageStatement(kind, plain, view, lookups, counts);
        if (!driven.isEmpty())
            page = driven;
    }
    script += page + u';';
    int rows = 0;
    if (query.exec(page))
        while (query.next())
            ++rows;
    if (rows >= view.rowLimit)
        script += CountStatement(kind, plain) + u';';
    return clientScriptMs(server, database, script, Runs + 1);
}

// The CPU time the calling thread has used, in ms.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The car's file of CarFileChassis: from the request (the chassis given, show()) until the window is
// exposed and painted, against the client running the file's statements (the records of the three kinds
// and the picture), runs alternated; also the CPU time of the window's thread meanwhile, which a loaded
// machine changes less than the elapsed times. The same car opened again finds the text layouts of its
// cells kept: it is also timed with them forgotten, as another car with other texts would be.
void measureCarFile(const TestServer &server, const QString &database)
{
    constexpr int CarFileRuns = 2 * Runs + 1;
    CarFileFrm = new TCarFileFrm;
    double cpuMs = 0;
    const auto open = [&cpuMs](bool forgetLayouts) {
        if (forgetLayouts)
            for (const QAbstractItemView *view :
                 std::initializer_list<QAbstractItemView *>{CarFileFrm->timelineGrid, CarFileFrm->legendList})
                if (const auto *cells = qobject_cast<const OneLineDelegate *>(view->itemDelegate()))
                    cells->clearLayouts();
        PaintCounter painted(CarFileFrm->timelineGrid->viewport());
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        CarFileFrm->SetChassis(CarFileChassis, false);
        CarFileFrm->show();
        if (!QTest::qWaitForWindowExposed(CarFileFrm))
            std::fprintf(stderr, "the car's file was not exposed\n");
        while (painted.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = clock.nsecsElapsed() / 1e6;
        cpuMs = threadCpuMs() - cpuStart;
        CarFileFrm->hide();
        QCoreApplication::processEvents();
        return ms;
    };
    const double firstMs = open(false);
    const double firstCpuMs = cpuMs;
    QString statements = CarRecordsStatement(CarFileChassis) + u';';
    for (const CarRecord &record : CarFileFrm->Records())
        if (record.kind->hasPicture) {
            statements +=
                QStringLiteral("SELECT * FROM `info-image` WHERE `info-image_id`=%1 LIMIT 1;").arg(record.pictureId);
            break;
        }
    const qsizetype records = CarFileFrm->Records().size();
    QList<double> window, cpu, forgotten, forgottenCpu, client;
    for (int i = 0; i < CarFileRuns; ++i) {
        // Either kind of opening comes right after the client as often as the other.
        for (const bool forget : {i % 2 == 1, i % 2 == 0}) {
            (forget ? forgotten : window) << open(forget);
            (forget ? forgottenCpu : cpu) << cpuMs;
        }
        client << clientScriptMs(server, database, statements, 5);
    }
    std::printf("\ncar's file of %s (%lld records), medians of %d, the window exposed and painted:\n"
                "  window %.1f ms (its thread's CPU %.1f ms), client %.1f ms, ratio %.2f\n"
                "  with the cells' text layouts forgotten: window %.1f ms (CPU %.1f ms), ratio %.2f\n"
                "  the first opening after the program's start: %.1f ms (CPU %.1f ms)\n",
                qPrintable(CarFileChassis), qlonglong(records), CarFileRuns, median(window), median(cpu),
                median(client), median(window) / median(client), median(forgotten), median(forgottenCpu),
                median(forgotten) / median(client), firstMs, firstCpuMs);
    delete CarFileFrm;
    CarFileFrm = nullptr;
}

// The server's count of SELECT statements begun (its own status read is one of them).
qint64 selectStatements(const TestServer &server)
{
    QSqlDatabase db = server.connect(QStringLiteral("bench-status"));
    QSqlQuery query(db);
    query.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Com_select'"));
    return query.next() ? query.value(1).toLongLong() : 0;
}

// The quick search of the colour tab: one keystroke completing `typed` (the pause set to 0) against the
// client running its count and page; the time from the key to the first row painted with the window's
// own pause; and how many reads ten quickly typed characters start and complete.
void measureQuickSearch(const TestServer &server, const QString &database, const QString &typed)
{
    TInfoListFrm::ListTab &tab = InfoListFrm->info;
    InfoListFrm->PageControl1->setCurrentIndex(0);
    tab.rowLimitBox->setValue(DefaultRowLimit);
    const auto typeAll = [&tab](const QString &text) {
        tab.quickSearchBox->clear();
        tab.quickSearchBox->setFocus();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, tab.quickSearchBox, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    };
    const auto waitForSearch = [&tab] {
        while (InfoListFrm->quickSearchPending(tab))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    InfoListFrm->setQuickSearchPause(0);
    const Timing key = medianRead(tab, [&] {
        typeAll(typed);
        waitForSearch();
    });
    const double client = clientQuickSearchMs(server, database, typed);
    std::printf("\nquick search \"%s\" (colour): window %.1f ms (count shown), client %.1f ms, ratio %.2f, "
                "block %.1f ms\n",
                qPrintable(typed), key.count, client, key.count / client, key.block);
    InfoListFrm->setQuickSearchPause(TInfoListFrm::QuickSearchPauseMs);
    const Timing paused = medianRead(tab, [&] {
        typeAll(typed);
        waitForSearch();
    });
    std::printf("from the last key to the first row painted, with the %d ms pause: %.1f ms\n",
                TInfoListFrm::QuickSearchPauseMs, paused.page);

    int started = 0;
    int completed = 0;
    const QMetaObject::Connection reads =
        QObject::connect(tab.model, &RecordListModel::countStarted, [&started] { ++started; });
    const QMetaObject::Connection shown =
        QObject::connect(tab.model, &RecordListModel::pageShown, [&completed] { ++completed; });
    const QMetaObject::Connection counted =
        QObject::connect(tab.model, &RecordListModel::countChanged, [&completed] { ++completed; });
    const qint64 selectsBefore = selectStatements(server);
    timeRead(tab, [&] {
        typeAll((typed + QStringLiteral("0000000000")).left(10));
        waitForSearch();
    });
    const qint64 selects = selectStatements(server) - selectsBefore - 1;
    QObject::disconnect(reads);
    QObject::disconnect(shown);
    QObject::disconnect(counted);
    std::printf("ten characters typed quickly: %d reads started, %d statements completed (page and count); the "
                "server began %lld SELECT statements meanwhile (with the current row's picture and counts)\n",
                started, completed, selects);
}

// The big database. Kept (`keep`): one named by its row count, reused when its tables hold the rows
// of a fill (else made again) and left on the server; otherwise a throwaway one, dropped at the end.
class BigDatabase
{
public:
    BigDatabase(const TestServer &server, int rows, bool keep) : m_server(server), m_keep(keep)
    {
        if (!keep) {
            name = server.createDatabase(QStringLiteral("bench_infolist_big"));
            ok = prepare(rows);
            return;
        }
        name = QStringLiteral("bench_infolist_keep_%1").arg(rows);
        if (holdsFill(rows)) {
            std::printf("kept database %s reused\n", qPrintable(name));
            ok = true;
            return;
        }
        server.dropDatabase(name);
        QSqlDatabase db = server.connect(QStringLiteral("bench-admin"));
        QSqlQuery query(db);
        ok = runFillStatement(query, QStringLiteral("CREATE DATABASE `%1` DEFAULT CHARACTER SET utf8mb4 COLLATE "
                                                    "utf8mb4_unicode_ci")
                                         .arg(name)) &&
             prepare(rows);
    }
    ~BigDatabase()
    {
        if (!m_keep)
            m_server.dropDatabase(name);
    }

    QString name;
    bool ok = false;

private:
    bool prepare(int rows)
    {
        const QString error = LoadSqlScript(m_server, name, TableScriptPath());
        if (!error.isEmpty()) {
            std::fprintf(stderr, "table script: %s\n", qPrintable(error));
            return false;
        }
        QElapsedTimer filling;
        filling.start();
        if (!fill(m_server, name, rows))
            return false;
        std::printf("filled %d rows per table in %.1f s\n", rows, filling.elapsed() / 1000.0);
        return true;
    }

    bool holdsFill(int rows)
    {
        QSqlDatabase db = m_server.connect(QStringLiteral("bench-admin"));
        QSqlQuery query(db);
        const QString count = QStringLiteral("(SELECT COUNT(*) FROM `%1`.`%2`)");
        return query.exec(QStringLiteral("SELECT %1 = %5 AND %2 = %6 AND %3 = %6 AND %4 = %6")
                              .arg(count.arg(name, QStringLiteral("info-image")),
                                   count.arg(name, QStringLiteral("information")),
                                   count.arg(name, QStringLiteral("technical")),
                                   count.arg(name, QStringLiteral("injector")))
                              .arg(Pictures)
                              .arg(rows)) &&
               query.next() && query.value(0).toInt() == 1;
    }

    TestServer m_server;
    bool m_keep;
};
} // namespace

// Gives the server the buffer pool that Setup writes into an installation's settings on this machine (the
// test server's is smaller), so that the figures are those of a workshop's server; `--server-pool` keeps
// the server's own. The pool is resized online; the figures begin once the resize has completed.
void useInstallationBufferPool(const TestServer &server)
{
    const qint64 bytes = BufferPoolSize(PhysicalMemoryBytes()).chopped(1).toLongLong() << 20;
    QSqlDatabase db = server.connect(QStringLiteral("bench-pool"), QString());
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SET GLOBAL innodb_buffer_pool_size=%1").arg(bytes)))
        std::fprintf(stderr, "buffer pool not resized: %s\n", qPrintable(query.lastError().text()));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 120000) {
        query.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_buffer_pool_resize_status'"));
        const QString status = query.next() ? query.value(1).toString() : QString();
        if (status.isEmpty() || status.startsWith(QLatin1String("Completed")) ||
            status.contains(QLatin1String("not needed")))
            break;
        QThread::msleep(100);
    }
    query.exec(QStringLiteral("SELECT @@innodb_buffer_pool_size"));
    std::printf("buffer pool %lld MB (as Setup gives an installation on this machine)\n",
                query.next() ? query.value(0).toLongLong() >> 20 : -1LL);
}

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured, also into a pipe
    QApplication app(argc, argv);
    PreparePersianApplication(app);
    const QStringList arguments = app.arguments().mid(1);
    const bool keep = arguments.contains(QStringLiteral("--keep"));
    const bool fillOnly = arguments.contains(QStringLiteral("--fill-only")); // makes the kept database only
    const bool carFileOnly = arguments.contains(QStringLiteral("--carfile"));
    // The opening of the window and a search right after it only.
    const bool openingOnly = arguments.contains(QStringLiteral("--opening"));
    const bool searchesOnly = arguments.contains(QStringLiteral("--searches"));
    int rows = 100000;
    for (const QString &argument : arguments)
        if (!argument.startsWith(QLatin1Char('-')))
            rows = std::max(SmallRows, argument.toInt());
    const std::optional<TestServer> server = TestServer::fromEnvironment();
    if (!server) {
        std::fprintf(stderr, "set the DARVAK_TEST_DB_* variables of a test server first\n");
        return 1;
    }
    if (!arguments.contains(QStringLiteral("--server-pool")))
        useInstallationBufferPool(*server);
    if (carFileOnly) {
        const BigDatabase big(*server, rows, keep);
        if (!big.ok)
            return 1;
        connectTo(*server, big.name);
        measureCarFile(*server, big.name);
        delete MainDatMudle;
        MainDatMudle = nullptr;
        return 0;
    }
    TestInstallation small(*server, QStringLiteral("bench_infolist_small"));
    if (!small.loadError.isEmpty()) {
        std::fprintf(stderr, "table script: %s\n", qPrintable(small.loadError));
        return 1;
    }
    if (!fill(*server, small.database, SmallRows))
        return 1;
    const BigDatabase big(*server, rows, keep || fillOnly);
    if (!big.ok)
        return 1;
    if (fillOnly)
        return 0;
    const SetFigures smallSet = measureSet(*server, small.database, SmallRows, openingOnly, searchesOnly);
    const SetFigures bigSet = measureSet(*server, big.name, rows, openingOnly, searchesOnly);
    std::printf("\n%-32s %10s %10s %7s   (window exposed, painting counted, median of %d)\n", "", "10000 ms", "big ms",
                "ratio", Runs);
    const auto line = [](const char *name, double small, double big) {
        std::printf("%-32s %10.1f %10.1f %7.2f\n", name, small, big, big / small);
    };
    if (!searchesOnly) {
        line("opening: first page painted", smallSet.opening.firstPage, bigSet.opening.firstPage);
        line("opening: 3 tabs + counts", smallSet.opening.settled, bigSet.opening.settled);
        line("name search after it: page", smallSet.opening.search.page, bigSet.opening.search.page);
        line("name search after it: count", smallSet.opening.search.count, bigSet.opening.search.count);
        std::printf("%-32s %10.1f %10.1f   (longest block of the window's thread, ms)\n", "name search after it: block",
                    smallSet.opening.search.block, bigSet.opening.search.block);
    }
    if (openingOnly)
        return 0;
    printSearches("colour search, warm", smallSet, bigSet, &SetFigures::warm);
    printSearches("after a full scan", smallSet, bigSet, &SetFigures::scanned);

    openList(*server, big.name);
    InfoListFrm->show();
    if (!QTest::qWaitForWindowExposed(InfoListFrm))
        std::fprintf(stderr, "the window was not exposed\n");
    while (!allSettled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (searchesOnly) {
        measureQuickSearch(*server, big.name, bigSet.searches.at(4).criteria.phoneNumber);
        measureQuickSearch(*server, big.name, bigSet.searches.at(2).criteria.name);
        closeList();
        return 0;
    }
    for (const TInfoListFrm::ListTab *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj})
        tab->rowLimitBox->setValue(PageRows);
    std::printf("\n%-10s %12s %12s %8s %10s   (count + %d-row page, painted, median of %d)\n", "tab", "window ms",
                "client ms", "ratio", "block ms", PageRows, Runs);
    for (TInfoListFrm::ListTab *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj}) {
        InfoListFrm->PageControl1->setCurrentWidget(tab->grid->parentWidget());
        const Timing window = medianRead(*tab, [tab] { tab->model->Refresh(true); });
        const double client = clientMs(*server, big.name, tab->model->Kind());
        std::printf("%-10s %12.1f %12.1f %8.2f %10.1f\n", qPrintable(tab->model->Kind().table), window.count, client,
                    window.count / client, window.block);
    }

    measureCarFile(*server, big.name);
    measureQuickSearch(*server, big.name, bigSet.searches.at(4).criteria.phoneNumber);

    InfoListFrm->PageControl1->setCurrentIndex(0);
    QElapsedTimer moving;
    moving.start();
    for (int recNo = 1; recNo <= CursorMoves; ++recNo) {
        InfoListFrm->info.grid->setCurrentIndex(InfoListFrm->info.grid->model()->index(recNo - 1, 0));
        InfoListFrm->loadCurrentPicture(); // read on the window's picture thread: its arrival is waited for
        while (InfoListFrm->picturePending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        InfoListFrm->info.grid->viewport()->repaint();
        InfoListFrm->Image1->repaint();
    }
    const double movesPerSecond = CursorMoves / (moving.nsecsElapsed() / 1e9);
    QSqlDatabase db = server->connect(QStringLiteral("bench-pictures"), big.name);
    QSqlQuery query(db);
    moving.restart();
    for (int i = 0; i < CursorMoves; ++i) {
        query.exec(QStringLiteral("SELECT `info-image_picture` FROM `info-image` WHERE `info-image_id`=%1")
                       .arg(1 + i % Pictures));
        query.next();
    }
    const double readsPerSecond = CursorMoves / (moving.nsecsElapsed() / 1e9);
    std::printf("\ncursor moves with picture, painted: %.0f per second; bare picture reads: %.0f per second; "
                "ratio %.2f\n",
                movesPerSecond, readsPerSecond, readsPerSecond / movesPerSecond);
    closeList();
    return 0;
}
