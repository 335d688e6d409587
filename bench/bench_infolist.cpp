// Prints how fast the record lists window reads its tabs: a tab's refresh (count and a 10 000-row page
// with its computed texts, until the grid has painted) against the `mariadb` client running the same two
// statements into /dev/null; the chassis-number and date-range searches on the full tables against the
// same searches on 10 000 rows; and cursor moves through the colour list, each loading its picture,
// against as many bare picture reads. Figures only; nothing is judged here.
//
// Run: source the variables of a test server (DARVAK_TEST_DB_*), QT_QPA_PLATFORM=offscreen, then
// build-dir/bench/bench_infolist [rows]   (rows per table, 100000 by default). Two throwaway databases
// are made and dropped.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>

#include "foundation/core/console.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/ui/persianui.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/records/InfoListForm.h"
#include "bench/recordsfill.h"
#include "tests/support/testinstallation.h"
#include "tests/support/testserver.h"

namespace
{
constexpr int PageRows = 10000;
constexpr int Runs = 5;
constexpr int CursorMoves = 200;

double medianMs(const std::function<void()> &step, int runs = Runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The client running the count and the page of `kind` into /dev/null.
double clientMs(const TestServer &server, const QString &database, const RecordKind &kind)
{
    MariaDbOptionFile options(server.user, server.password, server.host, server.port);
    ListView view;
    view.rowLimit = PageRows;
    const QString statements = CountStatement(kind, QString()) + u';' + ListStatement(kind, QString(), view) + u';';
    return medianMs([&] {
        RunConsoleCommand(QStringLiteral("mariadb"),
                          {options.argument(), QStringLiteral("--batch"), QStringLiteral("--database=") + database,
                           QStringLiteral("--execute=") + statements},
                          QStringLiteral("/tmp"), QString(), QStringLiteral("/dev/null"));
    });
}

// The same two statements on a query of their own with no grid: what the window adds is the rest.
double bareQueryMs(const RecordKind &kind)
{
    DbQuery query(QStringLiteral("MainZConnection"));
    ListView view;
    view.rowLimit = PageRows;
    return medianMs([&] {
        RunSql(CountStatement(kind, QString()), true);
        RunSqlOn(query, ListStatement(kind, QString(), view), true);
    });
}

struct Tab {
    const char *name;
    std::function<void()> refresh;
    QTableView *grid;
    const RecordKind *kind;
};

// Opens the lists window on `database`; the caller deletes the window set.
void openList(const TestServer &server, const QString &database)
{
    MainDatMudle = new TMainDatMudle;
    MainDatMudle->SetConnection(server.host, server.port, server.user, server.password, database);
    MainDatMudle->Connect();
    InfoListFrm = new TInfoListFrm;
    InfoListFrm->show();
    for (const TInfoListFrm::ListTab *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj})
        tab->rowLimitBox->setValue(PageRows);
}

void closeList()
{
    delete InfoListFrm;
    InfoListFrm = nullptr;
    delete MainDatMudle;
    MainDatMudle = nullptr;
}

// The chassis-number and the date-range search of the colour tab, in milliseconds.
QPair<double, double> searchMs(int rows)
{
    SearchCriteria byChassis;
    byChassis.chassis = QStringLiteral("CH%1").arg(rows / 2);
    SearchCriteria byRange;
    byRange.rangeStart = FirstDay + qint64(rows / 2) * 600 / 86400 * 86400;
    byRange.rangeEnd = byRange.rangeStart + 86400;
    return {medianMs([&] { InfoListFrm->Search(byChassis); }), medianMs([&] { InfoListFrm->Search(byRange); })};
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    PreparePersianApplication(app);
    const int rows = argc > 1 ? std::max(PageRows, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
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
    if (!fill(*server, big.database, rows) || !fill(*server, small.database, PageRows))
        return 1;
    std::printf("filled %d rows per table (and %d for the small set) in %.1f s\n", rows, PageRows,
                filling.elapsed() / 1000.0);

    openList(*server, small.database);
    const QPair<double, double> smallSearch = searchMs(PageRows);
    closeList();

    openList(*server, big.database);
    const QList<Tab> tabs{
        {"colour", [] { InfoListFrm->refreshInfoList(); }, InfoListFrm->info.grid, &ColourKind()},
        {"technical", [] { InfoListFrm->refreshTechList(); }, InfoListFrm->tech.grid, &TechnicalKind()},
        {"injector", [] { InfoListFrm->refreshInjList(); }, InfoListFrm->inj.grid, &InjectorKind()},
    };
    std::printf("\n%-10s %12s %12s %8s %14s   (count + %d-row page, median of %d)\n", "tab", "window ms", "client ms",
                "ratio", "bare query ms", PageRows, Runs);
    for (const Tab &tab : tabs) {
        InfoListFrm->PageControl1->setCurrentWidget(tab.grid->parentWidget());
        const double window = medianMs([&] {
            tab.refresh();
            tab.grid->viewport()->repaint();
        });
        const double client = clientMs(*server, big.database, *tab.kind);
        const double bare = bareQueryMs(*tab.kind);
        std::printf("%-10s %12.1f %12.1f %8.2f %14.1f\n", tab.name, window, client, window / client, bare);
    }

    const QPair<double, double> bigSearch = searchMs(rows);
    std::printf("\n%-14s %12s %12s %8s\n", "colour search", "10000 ms", "full ms", "ratio");
    std::printf("%-14s %12.2f %12.2f %8.2f\n", "chassis", smallSearch.first, bigSearch.first,
                bigSearch.first / smallSearch.first);
    std::printf("%-14s %12.2f %12.2f %8.2f\n", "date range", smallSearch.second, bigSearch.second,
                bigSearch.second / smallSearch.second);

    InfoListFrm->Search(SearchCriteria());
    InfoListFrm->PageControl1->setCurrentIndex(0);
    QElapsedTimer moving;
    moving.start();
    for (int recNo = 1; recNo <= CursorMoves; ++recNo) {
        InfoListFrm->info.grid->setCurrentIndex(InfoListFrm->info.grid->model()->index(recNo - 1, 0));
        InfoListFrm->loadCurrentPicture();
        InfoListFrm->info.grid->viewport()->repaint();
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
    std::printf("\ncursor moves with picture: %.0f per second; bare picture reads: %.0f per second; ratio %.2f\n",
                movesPerSecond, readsPerSecond, readsPerSecond / movesPerSecond);
    closeList();
    return 0;
}
