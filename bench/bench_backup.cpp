// Prints how long a backup and a restore of the benchmark database take through the program's runs
// (BackupRun, RestoreRun) against the bare dump tool writing the same database into a file and the
// bare client loading that file into an empty database. The program's restore first checks the file,
// then makes a safety backup of the current data and only then loads: its reference is the bare dump
// plus the bare load, both measured and printed. The runs are repeated, the program and the bare tools
// alternating (which goes first changes every repeat), and the medians are printed, with the restore's
// stages. Figures only; nothing is judged here.
//
// Run: source the variables of a test server (DARVAK_TEST_DB_*), then
// build-dir/bench/bench_backup [rows] [repeats]   (rows per table, 1000000 by default; 3 repeats at
// least). Throwaway databases are made and dropped; the files lie in a temporary folder.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "bench/recordsfill.h"
#include "foundation/core/backup.h"
#include "foundation/core/console.h"
#include "records_app/core/Restore.h"
#include "tests/support/recordsdatabase.h"

namespace
{
constexpr int RunLimitMs = 3600 * 1000;

double seconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e9;
}

// The bare dump tool: the database into a file through the shell's redirection.
double bareDumpSeconds(const TestServer &server, const QString &database, const QString &file)
{
    MariaDbOptionFile options(server.user, server.password, server.host, server.port);
    QElapsedTimer timer;
    timer.start();
    const ConsoleResult result = RunConsoleCommand(QStringLiteral("mariadb-dump"), {options.argument(), database},
                                                   QStringLiteral("/tmp"), QString(), file);
    if (!result.succeeded())
        std::fprintf(stderr, "bare dump failed: %s\n", qPrintable(result.output));
    return seconds(timer);
}

// The bare client: the file into an empty database.
double bareLoadSeconds(const TestServer &server, const QString &file)
{
    const QString database = server.createDatabase(QStringLiteral("bench_backup_bare"));
    MariaDbOptionFile options(server.user, server.password, server.host, server.port);
    QElapsedTimer timer;
    timer.start();
    const ConsoleResult result =
        RunConsoleCommand(QStringLiteral("mariadb"), {options.argument(), database}, QStringLiteral("/tmp"), file);
    const double elapsed = seconds(timer);
    if (!result.succeeded())
        std::fprintf(stderr, "bare load failed: %s\n", qPrintable(result.output));
    server.dropDatabase(database);
    return elapsed;
}

double programBackupSeconds(const ServerLogin &login, const QString &file)
{
    BackupRun run(login, file);
    std::optional<ToolOutcome> outcome;
    QObject::connect(&run, &BackupRun::finished, [&outcome](const ToolOutcome &result) { outcome = result; });
    QElapsedTimer timer;
    timer.start();
    run.start();
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, RunLimitMs) || !outcome->succeeded)
        std::fprintf(stderr, "backup failed: %s\n", outcome ? qPrintable(outcome->problem + outcome->output) : "");
    return seconds(timer);
}

struct RestoreFigures {
    double total = 0;
    double check = 0;
    double safetyBackup = 0;
    double load = 0;
    double tables = 0;
    double swap = 0;
};

RestoreFigures programRestoreSeconds(const ServerLogin &login, const QString &file)
{
    RestoreRun run(login, file);
    std::optional<RestoreRun::Outcome> outcome;
    RestoreFigures figures;
    QElapsedTimer timer;
    QElapsedTimer stageTimer;
    RestoreRun::Stage stage = RestoreRun::Stage::Checking;
    auto endStage = [&] {
        const double elapsed = seconds(stageTimer);
        if (stage == RestoreRun::Stage::Checking)
            figures.check = elapsed;
        else if (stage == RestoreRun::Stage::SafetyBackup)
            figures.safetyBackup = elapsed;
        else if (stage == RestoreRun::Stage::CheckingTables)
            figures.tables = elapsed;
        else if (stage == RestoreRun::Stage::Loading)
            figures.load = elapsed;
        else if (stage == RestoreRun::Stage::Swapping)
            figures.swap = elapsed;
        stageTimer.restart();
    };
    QObject::connect(&run, &RestoreRun::progress, [&](RestoreRun::Stage now, qint64, qint64) {
        if (now != stage) {
            endStage();
            stage = now;
        }
    });
    QObject::connect(&run, &RestoreRun::finished, [&](const RestoreRun::Outcome &result) {
        endStage();
        outcome = result;
    });
    timer.start();
    stageTimer.start();
    run.start();
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, RunLimitMs) || !outcome->restored)
        std::fprintf(stderr, "restore failed: %s\n", outcome ? qPrintable(outcome->problem + outcome->output) : "");
    figures.total = seconds(timer);
    // The safety copies of the repeats would fill the disk.
    if (outcome && !outcome->safetyBackupPath.isEmpty())
        QFile::remove(outcome->safetyBackupPath);
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs `first` and `second` in this order on even repeats and the other way round on odd ones.
void alternate(int repeat, const std::function<void()> &first, const std::function<void()> &second)
{
    if (repeat % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}
} // namespace

int main(int argc, char **argv)
{
    // The stored pictures are drawn: a window system is needed, none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int repeats = std::max(3, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3);
    const std::optional<TestServer> server = TestServer::fromEnvironment();
    if (!server) {
        std::fprintf(stderr, "set the DARVAK_TEST_DB_* variables of a test server first\n");
        return 1;
    }
    RecordsDatabase records(*server, QStringLiteral("bench_backup"));
    if (!records.ready() || !records.installation.linkServerTools()) {
        std::fprintf(stderr, "installation: %s\n", qPrintable(records.problem()));
        return 1;
    }
    const QString database = records.installation.database;
    QElapsedTimer filling;
    filling.start();
    if (!fill(*server, database, rows))
        return 1;
    std::printf("filled %d rows per table in %.1f s\n", rows, seconds(filling));
    if (!MakeBackupFolder())
        return 1;

    const ServerLogin login{server->host, server->port, server->user, server->password, database};
    const QString bareFile = BackupFolder() + QStringLiteral("bare.sql");
    const QString programFile = BackupFolder() + QStringLiteral("program.sql");
    std::vector<double> bareDumps, programDumps, bareLoads, restores, checks, safetyBackups, loads, tables, swaps;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        alternate(
            repeat, [&] { bareDumps.push_back(bareDumpSeconds(*server, database, bareFile)); },
            [&] { programDumps.push_back(programBackupSeconds(login, programFile)); });
        alternate(
            repeat, [&] { bareLoads.push_back(bareLoadSeconds(*server, programFile)); },
            [&] {
                const RestoreFigures restore = programRestoreSeconds(login, programFile);
                restores.push_back(restore.total);
                checks.push_back(restore.check);
                safetyBackups.push_back(restore.safetyBackup);
                loads.push_back(restore.load);
                tables.push_back(restore.tables);
                swaps.push_back(restore.swap);
            });
        std::printf("repeat %d: dump %.2f / %.2f s, load %.2f s, restore %.2f s (program / bare)\n", repeat + 1,
                    programDumps.back(), bareDumps.back(), bareLoads.back(), restores.back());
        std::fflush(stdout);
    }

    const double bareDump = median(bareDumps);
    const double programDump = median(programDumps);
    const double bareLoad = median(bareLoads);
    const double restore = median(restores);
    std::printf("\nmedians of %d alternating repeats (file %.1f MB)\n", repeats, QFileInfo(programFile).size() / 1e6);
    std::printf("backup:  program %.2f s, bare dump tool %.2f s, ratio %.2f\n", programDump, bareDump,
                programDump / bareDump);
    std::printf("restore: program %.2f s, bare dump tool + bare client %.2f s (%.2f + %.2f), ratio %.2f\n", restore,
                bareDump + bareLoad, bareDump, bareLoad, restore / (bareDump + bareLoad));
    std::printf("         stages: check of the file and the current tables %.2f s, safety backup %.2f s, load %.2f s "
                "(ratio to the bare client %.2f), tables compared %.2f s, swap %.2f s\n",
                median(checks), median(safetyBackups), median(loads), median(loads) / bareLoad, median(tables),
                median(swaps));
    return 0;
}
