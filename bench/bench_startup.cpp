// Prints the time to open the password envelope of dbconfig.ini, and the time from process start to
// the records program's login window against a bare Qt dialog with the same font (medians of
// alternating runs) with their ratio. Figures only; nothing is judged here.
//
// Run: source the variables of a test server (DARVAK_TEST_DB_*), set QT_QPA_PLATFORM (offscreen, or
// xcb under a display), then build-dir/bench/bench_startup [runs]. The program's start-up sets its
// three server time-outs on that server, so use a throwaway one (scripts/test-server.sh).
#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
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

// Milliseconds from starting `program` until it prints "shown"; a negative value when it did not.
double timeToShown(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (process.waitForReadyRead(30000)) {
        if (process.readAll().contains("shown")) {
            const double ms = timer.nsecsElapsed() / 1e6;
            process.waitForFinished(5000);
            return ms;
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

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
    for (int i = 0; i < runs; ++i) {
        bare.append(timeToShown(QStringLiteral(BENCH_BARE_DIALOG), {}));
        darvak.append(timeToShown(QStringLiteral(BENCH_DARVAK_START), {installation.dir()}));
    }
    if (*std::min_element(bare.begin(), bare.end()) < 0 || *std::min_element(darvak.begin(), darvak.end()) < 0) {
        std::printf("start-up: a run did not reach its window\n");
        return 1;
    }
    const double bareMs = median(bare);
    const double darvakMs = median(darvak);
    std::printf("bare Qt dialog:           %.1f ms (median of %d)\n", bareMs, runs);
    std::printf("start-up to login window: %.1f ms (median of %d)\n", darvakMs, runs);
    std::printf("ratio: %.2f (target 1.5 or less)\n", darvakMs / bareMs);
    return 0;
}
