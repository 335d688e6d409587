// Prints what the record lists window makes the operator wait for, on a big and a small database (rows
// per table, 10 000 for the small one), with the window exposed and every figure counting its painting:
// - opening the window: from show() until all three tabs have painted their first page and their count;
// - searches of the colour tab by a whole 17-character chassis number, by its last 6 characters, and
//   contains-searches of a name (typed in Persian and in Arabic letters), a phone number and a plate:
//   until the first page is painted, and until the count is shown;
// - the longest time the window's thread was blocked during each search (a 2 ms timer's largest gap);
// - a tab's refresh with a 10 000-row page against the `mariadb` client running the same statements
//   in one session (its own start-up not counted);
// - a quick search keystroke of the colour tab against the client running its statements, the time from
//   the last key to the first row shown, and the reads ten quickly typed characters start;
// - cursor moves through the colour list, each loading its picture and painting, against bare reads.
// Each figure is the median of Runs runs, warm (after a first run that reads the data in); the big and
// small databases are measured one after the other (the lists' connections keep their database).
//
// Run: source the variables of a test server (DARVAK_TEST_DB_*), QT_QPA_PLATFORM=offscreen, then
// build-dir/bench/bench_infolist [rows]   (rows per table, 100000 by default). Two throwaway databases
// are made and dropped.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "foundation/core/console.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/ui/PictureBox.h"
#include "foundation/ui/persianui.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/schema.h"
#include "records_app/records/InfoListForm.h"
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

Timing medianRead(TInfoListFrm::ListTab &tab, const std::function<void()> &start)
{
    timeRead(tab, start); // warm
    QList<double> page, count, block;
    for (int i = 0; i < Runs; ++i) {
        const Timing t = timeRead(tab, start);
        page << t.page;
        count << t.count;
        block << t.block;
    }
    return {median(page), median(count), *std::max_element(block.begin(), block.end())};
}

// Opens the lists window on `database`, exposed.
void openList(const TestServer &server, const QString &database)
{
    MainDatMudle = new TMainDatMudle;
    MainDatMudle->SetConnection(server.host, server.port, server.user, server.password, database);
    MainDatMudle->Connect();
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

// From show() until the three tabs have painted their pages and shown their counts.
double openingMs()
{
    QList<double> times;
    for (int i = 0; i <= Runs; ++i) {
        InfoListFrm->hide();
        QCoreApplication::processEvents();
        PaintCounter painted(InfoListFrm->info.grid->viewport());
        QElapsedTimer clock;
        clock.start();
        InfoListFrm->show();
        if (!QTest::qWaitForWindowExposed(InfoListFrm))
            std::fprintf(stderr, "the window was not exposed\n");
        while (!allSettled() || painted.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(0);
        if (i > 0)
            times << clock.nsecsElapsed() / 1e6;
    }
    return median(times);
}

struct Search {
    const char *name;
    SearchCriteria criteria;
};

QList<Search> searches(int rows)
{
    const int id = rows / 2 + 7;
    QList<Search> list;
    SearchCriteria chassis;
    chassis.chassis = BenchChassis(id);
    list << Search{"chassis, 17 characters", chassis};
    chassis.chassis = BenchChassis(id).right(6);
    list << Search{"chassis, last 6", chassis};
    SearchCriteria name;
    name.name = QStringLiteral("مشتری %1").arg(id);
    list << Search{"name (Persian letters)", name};
    name.name = QStringLiteral("مشتري %1").arg(id);
    list << Search{"name (Arabic letters)", name};
    SearchCriteria phone;
    phone.phoneNumber = QStringLiteral("0912%1").arg(id);
    list << Search{"phone", phone};
    SearchCriteria plate;
    plate.plaque = QStringLiteral("ایران %1").arg(id);
    list << Search{"plate", plate};
    return list;
}

struct SetFigures {
    double opening = 0;
    QList<Timing> searches;
};

SetFigures measureSet(const TestServer &server, const QString &database, int rows)
{
    openList(server, database);
    SetFigures figures;
    figures.opening = openingMs();
    for (const Search &search : searches(rows))
        figures.searches << medianRead(InfoListFrm->info, [&search] { InfoListFrm->Search(search.criteria); });
    closeList();
    return figures;
}

// The client running the count and the page of `kind` in one session, per run (its start-up apart).
double clientMs(const TestServer &server, const QString &database, const RecordKind &kind,
                const QString &filter = QString(), int rowLimit = PageRows)
{
    MariaDbOptionFile options(server.user, server.password, server.host, server.port);
    ListView view;
    view.rowLimit = rowLimit;
    const QString statements = CountStatement(kind, filter) + u';' + ListStatement(kind, filter, view) + u';';
    QString script;
    for (int i = 0; i <= Runs; ++i)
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
    return (run(script) - startUp) / (Runs + 1);
}
// The quick search of the colour tab: one keystroke completing `typed` (the pause set to 0) against the
// client running its count and page; the time from the key to the first row painted with the window's
// own pause; and how many reads ten quickly typed characters start and complete.
void measureQuickSearch(const TestServer &server, const QString &database, int rows)
{
    TInfoListFrm::ListTab &tab = InfoListFrm->info;
    InfoListFrm->PageControl1->setCurrentIndex(0);
    tab.rowLimitBox->setValue(DefaultRowLimit);
    const QString typed = QStringLiteral("0912%1").arg(rows / 2 + 7);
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
    const double client =
        clientMs(server, database, ColourKind(), QuickSearchFilter(ColourKind(), typed), DefaultRowLimit);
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
    timeRead(tab, [&] {
        typeAll((typed + QStringLiteral("0000000000")).left(10));
        waitForSearch();
    });
    QObject::disconnect(reads);
    QObject::disconnect(shown);
    std::printf("ten characters typed quickly: %d reads started, %d completed\n", started, completed);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PreparePersianApplication(app);
    const int rows = argc > 1 ? std::max(SmallRows, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    const std::optional<TestServer> server = TestServer::fromEnvironment();
    if (!server) {
        std::fprintf(stderr, "set the DARVAK_TEST_DB_* variables of a test server first\n");
        return 1;
    }
    TestInstallation big(*server, QStringLiteral("bench_infolist_big"));
    TestInstallation small(*server, QStringLiteral("bench_infolist_small"));
    if (!big.loadError.isEmpty() || !small.loadError.isEmpty()) {
        std::fprintf(stderr, "table script: %s%s\n", qPrintable(big.loadError), qPrintable(small.loadError));
        return 1;
    }
    QElapsedTimer filling;
    filling.start();
    if (!fill(*server, big.database, rows) || !fill(*server, small.database, SmallRows))
        return 1;
    std::printf("filled %d rows per table (and %d for the small set) in %.1f s\n", rows, SmallRows,
                filling.elapsed() / 1000.0);

    const SetFigures smallSet = measureSet(*server, small.database, SmallRows);
    const SetFigures bigSet = measureSet(*server, big.database, rows);
    std::printf("\n%-24s %10s %10s %7s   (window exposed, painting counted, median of %d)\n", "", "10000 ms", "big ms",
                "ratio", Runs);
    std::printf("%-24s %10.1f %10.1f %7.2f\n", "opening (3 tabs + counts)", smallSet.opening, bigSet.opening,
                bigSet.opening / smallSet.opening);
    const QList<Search> names = searches(rows);
    std::printf("\n%-24s %10s %10s %7s %10s %10s %7s %12s\n", "colour search", "page 10k", "page big", "ratio",
                "count 10k", "count big", "ratio", "block ms big");
    for (int i = 0; i < names.size(); ++i) {
        const Timing &s = smallSet.searches.at(i);
        const Timing &b = bigSet.searches.at(i);
        std::printf("%-24s %10.1f %10.1f %7.2f %10.1f %10.1f %7.2f %12.1f\n", names.at(i).name, s.page, b.page,
                    b.page / s.page, s.count, b.count, b.count / s.count, b.block);
    }

    openList(*server, big.database);
    InfoListFrm->show();
    if (!QTest::qWaitForWindowExposed(InfoListFrm))
        std::fprintf(stderr, "the window was not exposed\n");
    while (!allSettled())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (const TInfoListFrm::ListTab *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj})
        tab->rowLimitBox->setValue(PageRows);
    std::printf("\n%-10s %12s %12s %8s %10s   (count + %d-row page, painted, median of %d)\n", "tab", "window ms",
                "client ms", "ratio", "block ms", PageRows, Runs);
    for (TInfoListFrm::ListTab *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj}) {
        InfoListFrm->PageControl1->setCurrentWidget(tab->grid->parentWidget());
        const Timing window = medianRead(*tab, [tab] { tab->model->Refresh(true); });
        const double client = clientMs(*server, big.database, tab->model->Kind());
        std::printf("%-10s %12.1f %12.1f %8.2f %10.1f\n", qPrintable(tab->model->Kind().table), window.count, client,
                    window.count / client, window.block);
    }

    measureQuickSearch(*server, big.database, rows);

    InfoListFrm->PageControl1->setCurrentIndex(0);
    QElapsedTimer moving;
    moving.start();
    for (int recNo = 1; recNo <= CursorMoves; ++recNo) {
        InfoListFrm->info.grid->setCurrentIndex(InfoListFrm->info.grid->model()->index(recNo - 1, 0));
        InfoListFrm->loadCurrentPicture();
        InfoListFrm->info.grid->viewport()->repaint();
        InfoListFrm->Image1->repaint();
    }
    const double movesPerSecond = CursorMoves / (moving.nsecsElapsed() / 1e9);
    QSqlDatabase db = server->connect(QStringLiteral("bench-pictures"), big.database);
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
