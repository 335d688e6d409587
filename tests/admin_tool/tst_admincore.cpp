/*
 * Checks the admin tool's core logic through return values, the file system and QSignalSpy
 * captures, with no server and no widgets. writeFile and fileBytes set up and read temporary
 * folders for the binary log tests. A lambda in the test controls the task runner's thread, and
 * its signals are read back as TaskOutcome values. The recovery hint is checked as a data-driven
 * test, with one row per server message.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "admin_tool/core/AccessRecovery.h"
#include "admin_tool/core/BackgroundTask.h"
#include "admin_tool/core/BinaryLogRepair.h"
#include "foundation/core/errors.h"
#include "setup/core/Provisioning.h"

// Lets the QVariant that QSignalSpy stores for the finished signal be read back with
// value<TaskOutcome>().
Q_DECLARE_METATYPE(TaskOutcome)

namespace
{

// True only when the file opened for writing and every byte went out, so a short write counts as a
// failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, so a missing file and an empty one look the
// same here.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The administration tool's core without a server: the removal of the binary logs, the task runner and
// the texts that lead the operator to the recovery. Links no widgets.
class TestAdminCore : public QObject
{
    Q_OBJECT

private slots:
    void binaryLogsAreRemovedTogetherOrNotAtAll();
    void taskRunsOnItsOwnThread();
    void taskErrorBecomesAFailure();
    void refusedLoginPointsToTheRecovery_data();
    void refusedLoginPointsToTheRecovery();
    void setupNamesTheRecoveryAction();
};

void TestAdminCore::binaryLogsAreRemovedTogetherOrNotAtAll()
{
    QTemporaryDir folder;
    const QString data = folder.filePath(QStringLiteral("data"));
    // A folder named like a log checks that BinaryLogFiles passes over directories.
    QVERIFY(QDir().mkpath(data + QStringLiteral("/mysql-bin.000002")));
    for (const QString &name : {QStringLiteral("mysql-bin.000001"), QStringLiteral("mysql-bin.index")})
        QVERIFY(writeFile(data + QLatin1Char('/') + name, name.toUtf8()));
    // A hidden file with the log prefix, and a server file without it: neither may be listed.
    QVERIFY(writeFile(data + QStringLiteral("/.mysql-bin.hidden"), "hidden"));
    QVERIFY(writeFile(data + QStringLiteral("/ibdata1"), "data"));
    const QStringList logs{QStringLiteral("mysql-bin.000001"), QStringLiteral("mysql-bin.index")};
    // Of the five entries made above, only the two visible regular files with the log prefix are
    // expected.
    QCOMPARE(BinaryLogFiles(data), logs);

    // A file that went away meanwhile cannot be moved: the one moved before it comes back, the index
    // after it stays, and nothing is left aside.
    const QStringList withGoneFile{QStringLiteral("mysql-bin.000001"), QStringLiteral("mysql-bin.000003"),
                                   QStringLiteral("mysql-bin.index")};
    // mysql-bin.000003 does not exist, so moving the second name fails after the first has already
    // moved; the call must throw AppError and undo that first move.
    QVERIFY_THROWS_EXCEPTION(AppError, RemoveFilesTogether(data, withGoneFile));
    QCOMPARE(BinaryLogFiles(data), logs);
    QCOMPARE(fileBytes(data + QStringLiteral("/mysql-bin.000001")), QByteArray("mysql-bin.000001"));
    // Only the data folder may remain beside it: no staging folder is left in the parent after the
    // failure.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("data")});

    // Removing the complete list must also leave nothing behind in the parent folder.
    RemoveFilesTogether(data, BinaryLogFiles(data));
    QCOMPARE(BinaryLogFiles(data), QStringList());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("data")});
    // Hidden files, folders and the server's other files stay.
    QVERIFY(QFile::exists(data + QStringLiteral("/.mysql-bin.hidden")));
    QVERIFY(QFileInfo(data + QStringLiteral("/mysql-bin.000002")).isDir());
    QVERIFY(QFile::exists(data + QStringLiteral("/ibdata1")));
}

void TestAdminCore::taskRunsOnItsOwnThread()
{
    BackgroundTask task;
    QSignalSpy stages(&task, &BackgroundTask::stage);
    QSignalSpy finished(&task, &BackgroundTask::finished);
    QThread *mainThread = QThread::currentThread();
    // The work polls this flag, so it stays running until the test releases it; that is how
    // isRunning and the refused second start can be checked.
    QAtomicInt release;
    bool ranElsewhere = false;
    // The lambda captures by reference, which holds only because the test waits for finished
    // before its locals go out of scope.
    QVERIFY(task.start([&] {
        ranElsewhere = QThread::currentThread() != mainThread;
        task.report(QStringLiteral("یک"));
        task.report(QStringLiteral("دو"));
        while (release.loadAcquire() == 0)
            QThread::msleep(5);
        return TaskOutcome{true, QStringLiteral("انجام شد.")};
    }));
    QVERIFY(task.isRunning());
    // One task at a time.
    QVERIFY(!task.start([] { return TaskOutcome{true, QString()}; }));
    // QTRY processes events while it waits, so the stage signals from the worker thread reach the
    // spy; finished still being empty shows that finish comes only after the work returns.
    QTRY_COMPARE(stages.size(), 2);
    QVERIFY(finished.isEmpty());
    release.storeRelease(1);

    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!task.isRunning());
    QVERIFY(ranElsewhere);
    QCOMPARE(stages.at(0).at(0).toString(), QStringLiteral("یک"));
    QCOMPARE(stages.at(1).at(0).toString(), QStringLiteral("دو"));
    const auto outcome = finished.at(0).at(0).value<TaskOutcome>();
    QVERIFY(outcome.succeeded);
    QCOMPARE(outcome.message, QStringLiteral("انجام شد."));
}

void TestAdminCore::taskErrorBecomesAFailure()
{
    BackgroundTask task;
    QSignalSpy finished(&task, &BackgroundTask::finished);
    // A thrown AppError must become an unsuccessful outcome that carries the error's own text, not
    // an exception escaping the worker.
    QVERIFY(task.start([]() -> TaskOutcome { throw AppError(QStringLiteral("پوشه پیدا نشد.")); }));
    QTRY_COMPARE(finished.size(), 1);
    const auto outcome = finished.at(0).at(0).value<TaskOutcome>();
    QVERIFY(!outcome.succeeded);
    QCOMPARE(outcome.message, QStringLiteral("پوشه پیدا نشد."));
    // The runner is free again.
    QVERIFY(task.start([] { return TaskOutcome{true, QString()}; }));
    QTRY_COMPARE(finished.size(), 2);
}

void TestAdminCore::refusedLoginPointsToTheRecovery_data()
{
    // Both 1045 access-denied texts, from the client and from the dump tool, expect the hint; a
    // 2002 connection failure and an empty text do not.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("hint");
    QTest::newRow("client refused") << "ERROR 1045 (28000): Access denied for user 'root'@'localhost' (using "
                                       "password: YES)"
                                    << true;
    QTest::newRow("dump tool refused")
        << "mysqldump: Got error: 1045: \"Access denied for user 'root'@'localhost'\" when trying to connect" << true;
    QTest::newRow("server not running") << "ERROR 2002 (HY000): Can't connect to server on '127.0.0.1' (115)" << false;
    QTest::newRow("nothing said") << "" << false;
}

void TestAdminCore::refusedLoginPointsToTheRecovery()
{
    QFETCH(QString, message);
    QFETCH(bool, hint);
    // The hint may only be appended: the text must start with the message, and the action name in
    // guillemets must appear exactly when hint is set; otherwise the text stays unchanged.
    const QString shown = WithRecoveryHint(message);
    QVERIFY(shown.startsWith(message));
    QCOMPARE(shown.contains(QStringLiteral("«%1»").arg(AccessRecoveryActionName())), hint);
    if (!hint)
        QCOMPARE(shown, message);
}

void TestAdminCore::setupNamesTheRecoveryAction()
{
    // Setup sends the operator here when it finds a database it cannot open.
    const QString advice = UnknownPasswordMessage();
    // The advice must name the tool's executable as well as the action, so the operator knows
    // which program to open.
    QVERIFY(advice.contains(QStringLiteral("ZelvanMyAdminForm")));
    QVERIFY2(advice.contains(AccessRecoveryActionName()), qPrintable(advice));
}

// The core links no widgets, so a QCoreApplication-based main is enough.
QTEST_GUILESS_MAIN(TestAdminCore)
#include "tst_admincore.moc"
