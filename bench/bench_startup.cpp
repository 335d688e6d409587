// Prints the time to open the password envelope of dbconfig.ini, and the time from process start to
// the records program's login window against a bare Qt dialog with the same font (medians of
// alternating runs) with their ratio, and the time until the program's window set is complete (made
// while the login waits). Figures only; nothing is judged here.
//
// Run: source the variables of a test server (DARVAK_TEST_DB_*), then under a display (for example
// Xvfb, see README.md) with QT_QPA_PLATFORM=xcb, or with QT_QPA_PLATFORM=offscreen:
// build-dir/bench/bench_startup [runs]. The bench itself stays connected to the display for the whole
// run, so the display server does not reset between launches. The program's start-up sets its three
// server time-outs on that server, so use a throwaway one (scripts/test-server.sh).
#include <algorithm>
#include <cstdio>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>

#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "tests/support/testinstallation.h"
#include "tests/support/testserver.h"

namespace
{

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds to open an envelope: each run opens another envelope (another seed), so the key is
// derived every time; with `again`, the same envelope is opened twice and the second time is taken
// (the program opens its envelope twice at start, the second time with the kept key).
double envelopeOpeningMs(int runs, bool again)
{
    QList<QString> envelopes;
    for (int i = 0; i < runs; ++i)
        envelopes.append(EncryptConfigPassword(QStringLiteral("a database password"), ConfigPassphrase()));
    QList<double> times;
    for (const QString &envelope : envelopes) {
        if (again)
            DecryptConfigPassword(envelope, ConfigPassphrase());
        QElapsedTimer timer;
        timer.start();
        DecryptConfigPassword(envelope, ConfigPassphrase());
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// Milliseconds from starting a program until it prints each of `marks`, in their order; empty when
// one did not come.
QList<double> timesToMarks(const QString &program, const QStringList &arguments, const QList<QByteArray> &marks)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QList<double> times;
    QByteArray output;
    while (times.size() < marks.size() && process.waitForReadyRead(30000)) {
        output += process.readAll();
        while (times.size() < marks.size() && output.contains(marks.at(times.size())))
            times.append(timer.nsecsElapsed() / 1e6);
    }
    if (times.size() < marks.size()) {
        process.kill();
        times.clear();
    }
    process.waitForFinished(5000);
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    // A client of the display for the whole bench (under xcb): without one, the display server resets
    // between two launches, which adds its own time to every run.
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;

    const int openings = 2 * runs + 1;
    std::printf("envelope opening: %.1f ms (median of %d)\n", envelopeOpeningMs(openings, false), openings);
    std::printf("envelope opened again: %.2f ms (median of %d)\n", envelopeOpeningMs(openings, true), openings);

    const std::optional<TestServer> server = TestServer::fromEnvironment();
    if (!server) {
        std::printf("start-up: skipped, no test server (DARVAK_TEST_DB_* not set)\n");
        return 0;
    }
    TestInstallation installation(*server, QStringLiteral("bench"));
    if (!installation.loadError.isEmpty()) {
        std::printf("start-up: the table script did not load: %s\n", qPrintable(installation.loadError));
        return 1;
    }

    QList<double> bare;
    QList<double> darvak;
    QList<double> complete;
    for (int i = 0; i < runs; ++i) {
        const QList<double> bareRun = timesToMarks(QStringLiteral(BENCH_BARE_DIALOG), {}, {"shown"});
        const QList<double> darvakRun =
            timesToMarks(QStringLiteral(BENCH_DARVAK_START), {installation.dir(), QStringLiteral("--complete")},
                         {"shown", "complete"});
        if (bareRun.isEmpty() || darvakRun.isEmpty()) {
            std::printf("start-up: a run did not reach its window\n");
            return 1;
        }
        bare.append(bareRun.at(0));
        darvak.append(darvakRun.at(0));
        complete.append(darvakRun.at(1));
    }
    const double bareMs = median(bare);
    const double darvakMs = median(darvak);
    std::printf("display: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("bare Qt dialog:           %.1f ms (median of %d)\n", bareMs, runs);
    std::printf("start-up to login window: %.1f ms (median of %d)\n", darvakMs, runs);
    std::printf("ratio: %.2f (target 1.5 or less)\n", darvakMs / bareMs);
    std::printf("window set complete:      %.1f ms after the start (median of %d)\n", median(complete), runs);
    // On a machine that other work keeps busy the medians wander; the fastest run of each side is the
    // one least disturbed.
    const double bareFastest = *std::min_element(bare.cbegin(), bare.cend());
    const double darvakFastest = *std::min_element(darvak.cbegin(), darvak.cend());
    std::printf("fastest runs: bare %.1f ms, login %.1f ms, ratio %.2f, window set complete %.1f ms\n", bareFastest,
                darvakFastest, darvakFastest / bareFastest, *std::min_element(complete.cbegin(), complete.cend()));
    return 0;
}
