// Backup files: their names from the calendar and the clock, the order of the list, the check of a
// file offered for a restore, and the dump tool's run on the test server (a failed run leaves no file).
#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/diskerrors.h"
#include "tests/support/programstate.h"
#include "tests/support/testinstallation.h"
#include "tests/support/tinydisk.h"

// Lets QSignalSpy's stored argument be turned back into a ToolOutcome with value<ToolOutcome>() in
// runBackup and in refusedStatementIsNotEchoed.
Q_DECLARE_METATYPE(ToolOutcome)

namespace
{
// The upper bound for one run of the dump or load tool. A run that has not finished by then counts
// as a failure instead of hanging the test.
constexpr int ToolTimeoutMs = 60000;

// Truncate makes an existing file hold exactly `bytes`. A failing QVERIFY here returns only from
// this helper, so the calling test goes on and meets the missing file itself.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A missing or unreadable file gives an empty array, so the comparisons that follow fail instead
// of stopping the test.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of `folder`, hidden ones included.
QStringList allEntries(const QString &folder)
{
    // Hidden entries must count: the partial files a run writes start with '.', and a test that
    // expects exactly one entry would miss them otherwise. Sorting by name keeps the list in a
    // fixed order for QCOMPARE.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs one backup to `target` and blocks until BackupRun emits finished. The outcome is the first
// argument of the first emission. Without an emission within ToolTimeoutMs, a failed outcome with
// its own text comes back instead.
ToolOutcome runBackup(const ServerLogin &login, const QString &target)
{
    // The spy must exist before start(), or a finish emitted early would go unrecorded and the
    // wait would time out.
    BackupRun run(login, target);
    QSignalSpy finished(&run, &BackupRun::finished);
    run.start();
    if (!finished.wait(ToolTimeoutMs))
        return {false, QString(), QStringLiteral("no end within the time")};
    return finished.first().first().value<ToolOutcome>();
}

// The opening two lines of a dump as the tool writes them. The dump-check rows and
// refusedStatementIsNotEchoed build their files from this head and the closing line below.
const QByteArray DumpHead = "-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)\n--\n";
const QByteArray DumpTail = "\n-- Dump completed on 2026-12-14 11:00:00\n";
} // namespace

// Tests of backup names, their order, the dump check and the tool runs. Runs that need a server
// reach it through REQUIRE_TEST_SERVER; the others work in temporary folders.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    // Program-wide state is reset on both sides of every test. Several tests call SetAppDir, and
    // without the reset the next test would find its backup folder in a removed temporary folder.
    void init() { ResetProgramWideState(); }
    void cleanup() { ResetProgramWideState(); }

    // Each row maps one moment to a plain name and to the safety copy's name, which adds ", before
    // restore". The fields carry no leading zeros: hour 9, minute 7 and second 5 give "9-7-5", not
    // "09-07-05", and midnight gives "0-0-0". The last-second row checks that a moment just before
    // the year changes still takes the old year, as month 12, day 29.
    void fileNamesFollowTheCalendarWithoutLeadingZeros_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safetyName");
        QTest::newRow("3 Mordad 1402, 09:07:05")
            << QDateTime(QDate(2023, 7, 25), QTime(9, 7, 5)) << QStringLiteral("1402-5-3, 9-7-5.sql")
            << QStringLiteral("1402-5-3, 9-7-5, before restore.sql");
        QTest::newRow("new year at midnight")
            << QDateTime(QDate(2024, 3, 20), QTime(0, 0, 0)) << QStringLiteral("1403-1-1, 0-0-0.sql")
            << QStringLiteral("1403-1-1, 0-0-0, before restore.sql");
        QTest::newRow("last second of a year")
            << QDateTime(QDate(2024, 3, 19), QTime(23, 59, 59)) << QStringLiteral("1402-12-29, 23-59-59.sql")
            << QStringLiteral("1402-12-29, 23-59-59, before restore.sql");
        QTest::newRow("two-digit month and day")
            << QDateTime(QDate(2024, 1, 10), QTime(12, 30, 45)) << QStringLiteral("1402-10-20, 12-30-45.sql")
            << QStringLiteral("1402-10-20, 12-30-45, before restore.sql");
    }
    void fileNamesFollowTheCalendarWithoutLeadingZeros()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, name);
        QFETCH(QString, safetyName);
        QCOMPARE(BackupFileName(moment), name);
        QCOMPARE(SafetyBackupFileName(moment), safetyName);
    }

    // The rows are the pairs where plain text order goes wrong. As text, "10" sorts before "9"
    // because '1' < '9', and "B" before "a" by character code. Compared by value, 9 < 10 and 7 <
    // 8, so "f007" comes before "f8". The safety copy sorts first because ',' comes before '.'.
    void logicalOrderComparesNumbersByValue_data()
    {
        QTest::addColumn<QString>("smaller");
        QTest::addColumn<QString>("larger");
        QTest::newRow("month 9 before 10")
            << QStringLiteral("1402-9-30, 23-59-59.sql") << QStringLiteral("1402-10-1, 8-0-0.sql");
        QTest::newRow("hour 9 before 10")
            << QStringLiteral("1402-5-3, 9-59-59.sql") << QStringLiteral("1402-5-3, 10-0-0.sql");
        QTest::newRow("letters without case") << QStringLiteral("a.sql") << QStringLiteral("B.sql");
        QTest::newRow("digits before letters") << QStringLiteral("1402-1-1, 0-0-0.sql") << QStringLiteral("x.SQL");
        QTest::newRow("shorter first") << QStringLiteral("a") << QStringLiteral("a1");
        QTest::newRow("leading zeros by value") << QStringLiteral("f007") << QStringLiteral("f8");
        QTest::newRow("the copy before a restore after its plain name")
            << QStringLiteral("1402-5-3, 10-0-0, before restore.sql") << QStringLiteral("1402-5-3, 10-0-0.sql");
    }
    // Checking both directions and the equal case makes sure the function gives a consistent
    // order, not just one right sign.
    void logicalOrderComparesNumbersByValue()
    {
        QFETCH(QString, smaller);
        QFETCH(QString, larger);
        QVERIFY(CompareFileNamesLogically(smaller, larger) < 0);
        QVERIFY(CompareFileNamesLogically(larger, smaller) > 0);
        QCOMPARE(CompareFileNamesLogically(larger, larger), 0);
    }

    // Newest first; "x.SQL" is listed, a hidden file, a folder named *.sql and other files are not.
    void listHoldsTheBackupFilesNewestFirst()
    {
        // Besides the six names expected in the list, the folder holds a hidden .sql file, a text
        // file and a hidden partial file. None of these three may be listed.
        QTemporaryDir dir;
        for (const QString &name :
             {QStringLiteral("1402-9-30, 23-59-59.sql"), QStringLiteral("1402-5-3, 9-59-59.sql"),
              QStringLiteral("1402-10-1, 8-0-0.sql"), QStringLiteral("x.SQL"), QStringLiteral("1402-5-3, 10-0-0.sql"),
              QStringLiteral(".hidden.sql"), QStringLiteral("notes.txt"),
              QStringLiteral(".1402-11-1, 1-1-1.sql.partial"), QStringLiteral("1402-5-3, 10-0-0, before restore.sql")})
            writeBytes(dir.filePath(name), "-- x\n");
        // A folder whose name ends in .sql must still be left out, so the list looks at files
        // only.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("old.sql")));

        // The list runs in falling logical order. "x.SQL" comes first because letters sort after
        // digits, and a safety copy comes after its plain name because the order is reversed.
        QCOMPARE(ListBackupFiles(dir.path()),
                 QStringList({QStringLiteral("x.SQL"), QStringLiteral("1402-10-1, 8-0-0.sql"),
                              QStringLiteral("1402-9-30, 23-59-59.sql"), QStringLiteral("1402-5-3, 10-0-0.sql"),
                              QStringLiteral("1402-5-3, 10-0-0, before restore.sql"),
                              QStringLiteral("1402-5-3, 9-59-59.sql")}));
        // A folder that does not exist gives an empty list, not an error.
        QCOMPARE(ListBackupFiles(dir.filePath(QStringLiteral("missing"))), QStringList());
    }

    // The app folder "a/b" does not exist yet, so MakeBackupFolder has to create the parents along
    // with "backup".
    void backupFolderIsMadeWithItsParentsOwnerOnly()
    {
        QTemporaryDir dir;
        SetAppDir(dir.filePath(QStringLiteral("a/b")));
        QVERIFY(MakeBackupFolder());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a/b/backup"))).isDir());
        // BackupFolder() ends with a separator; tests append file names to it directly. Neither
        // group nor others may read the folder.
        QCOMPARE(QFileInfo(BackupFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(MakeBackupFolder()); // an existing folder is fine

        writeBytes(dir.filePath(QStringLiteral("file")), "x");
        // With the app folder pointing at a regular file, no folder can be made beneath it, and
        // the call has to report failure.
        SetAppDir(dir.filePath(QStringLiteral("file")));
        QVERIFY(!MakeBackupFolder());
    }

    // The rows cover the states CheckDumpFile tells apart. A sandbox-mode comment or a byte order
    // mark before the heading is still accepted, and so is an older tool's heading. A head with no
    // closing line is Truncated. So is a closing line followed by 5000 spaces, so the closing line
    // has to sit near the end.
    void dumpFileCheck_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("state");
        QTest::newRow("complete") << DumpHead + "CREATE TABLE `a` (`b` INT);\n" + DumpTail
                                  << int(DumpFileState::Complete);
        QTest::newRow("mode comment before the title")
            << "/*M!999999\\- enable the sandbox mode */ \n" + DumpHead + DumpTail << int(DumpFileState::Complete);
        QTest::newRow("with a byte order mark") << "\xEF\xBB\xBF" + DumpHead + DumpTail << int(DumpFileState::Complete);
        QTest::newRow("older server's tool")
            << "-- MySQL dump 10.13  Distrib 5.5.8, for Win32 (x86)\n" + DumpTail << int(DumpFileState::Complete);
        QTest::newRow("empty") << QByteArray() << int(DumpFileState::Empty);
        // The length 15 is given explicitly because the literal holds zero bytes; without it, the
        // QByteArray would stop at the first zero.
        QTest::newRow("junk") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0junk", 15) << int(DumpFileState::NotADump);
        QTest::newRow("plain text") << QByteArray("SELECT 1;\n") << int(DumpFileState::NotADump);
        QTest::newRow("truncated") << DumpHead + "INSERT INTO `a` VALUES (1),(2" << int(DumpFileState::Truncated);
        QTest::newRow("closing line far from the end")
            << DumpHead + DumpTail + QByteArray(5000, ' ') << int(DumpFileState::Truncated);
    }
    // Besides the row's content, each run checks that a missing path and a folder both read as
    // Unreadable.
    void dumpFileCheck()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, state);
        QTemporaryDir dir;
        writeBytes(dir.filePath(QStringLiteral("f.sql")), content);
        QCOMPARE(int(CheckDumpFile(dir.filePath(QStringLiteral("f.sql")))), state);
        // Every state except Complete must come with a problem text to show the user.
        QVERIFY(!DumpFileProblem(DumpFileState(state)).isEmpty() || state == int(DumpFileState::Complete));
        QCOMPARE(int(CheckDumpFile(dir.filePath(QStringLiteral("missing.sql")))), int(DumpFileState::Unreadable));
        QCOMPARE(int(CheckDumpFile(dir.path())), int(DumpFileState::Unreadable));
    }

    // A good run leaves exactly the target, complete and readable by its owner only, replacing an
    // older file of the same name.
    void backupWritesACompleteOwnerOnlyFile()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_backup"));
        QVERIFY2(installation.loadError.isEmpty(), qPrintable(installation.loadError));
        // The dump tool is run from the app folder's mysql/bin, the place where
        // emptyOrHalfDumpIsAFailure puts its own script.
        QVERIFY(installation.linkServerTools());
        QVERIFY(MakeBackupFolder());
        const QString target = BackupFolder() + QStringLiteral("1402-5-3, 9-7-5.sql");
        // An earlier file of the same name shows that a good run replaces it rather than failing
        // or writing beside it.
        writeBytes(target, "an older backup of the same second");

        const ServerLogin login{server.host, server.port, server.user, server.password, installation.database};
        const ToolOutcome outcome = runBackup(login, target);
        QVERIFY2(outcome.succeeded, qPrintable(outcome.problem + u'\n' + outcome.output));
        // Exactly one entry also proves that no hidden partial file was left behind after the
        // rename.
        QCOMPARE(allEntries(BackupFolder()), QStringList{QStringLiteral("1402-5-3, 9-7-5.sql")});
        QCOMPARE(int(CheckDumpFile(target)), int(DumpFileState::Complete));
        // The permissions hold both the User and the Owner flags. Masking out the User flags and
        // comparing with ReadOwner|WriteOwner demands owner read and write and nothing else. For
        // example, a mode of 0644 would keep ReadGroup and ReadOther and fail.
        QCOMPARE(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray dump = readBytes(target);
        // The dump must carry both the schema and a row of the installation's data, not just a
        // heading.
        QVERIFY(dump.contains("CREATE TABLE `information`"));
        QVERIFY(dump.contains("کارگاه تشخیص رنگ و فنی داروک"));
    }

    // A failing dump tool is a failure with its own text, and leaves neither the target nor a partial
    // file; an older file of the target's name stays as it was.
    void failedBackupLeavesNothingBehind_data()
    {
        // An empty toolText matches any output, because QString::contains of an empty string is
        // true. The missing-tool row therefore checks only that the problem text is not empty.
        QTest::addColumn<QString>("passwordSuffix");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("linkTools");
        QTest::addColumn<QString>("toolText");
        QTest::newRow("password refused")
            << QStringLiteral("-wrong") << QString() << true << QStringLiteral("Access denied");
        QTest::newRow("database missing")
            << QString() << QStringLiteral("dvk_no_such_database") << true << QStringLiteral("Unknown database");
        QTest::newRow("dump tool missing") << QString() << QString() << false << QString();
    }
    void failedBackupLeavesNothingBehind()
    {
        QFETCH(QString, passwordSuffix);
        QFETCH(QString, database);
        QFETCH(bool, linkTools);
        QFETCH(QString, toolText);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_backup"));
        if (linkTools)
            QVERIFY(installation.linkServerTools());
        QVERIFY(MakeBackupFolder());
        const QString kept = BackupFolder() + QStringLiteral("1402-5-3, 9-7-6.sql");
        writeBytes(kept, "an older backup");

        // The suffix makes the password wrong. An empty database column means the installation's
        // own database.
        const ServerLogin login{server.host, server.port, server.user, server.password + passwordSuffix,
                                database.isEmpty() ? installation.database : database};
        const ToolOutcome newFile = runBackup(login, BackupFolder() + QStringLiteral("1402-5-3, 9-7-5.sql"));
        // The second run targets the existing file, to show that a failure does not overwrite or
        // remove it.
        const ToolOutcome sameName = runBackup(login, kept);
        for (const ToolOutcome &outcome : {newFile, sameName}) {
            QVERIFY(!outcome.succeeded);
            QVERIFY(!outcome.problem.isEmpty());
            QVERIFY2(outcome.output.contains(toolText), qPrintable(outcome.output));
        }
        // Only the earlier file remains: no target and no partial file from either run.
        QCOMPARE(allEntries(BackupFolder()), QStringList{QStringLiteral("1402-5-3, 9-7-6.sql")});
        QCOMPARE(readBytes(kept), QByteArray("an older backup"));
    }

    // A tool that ends well but writes no dump (or half of one) has failed all the same.
    void emptyOrHalfDumpIsAFailure_data()
    {
        // Each script sits where the dump tool is run and exits without writing a complete dump.
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("nothing written") << QByteArray("#!/bin/sh\nexit 0\n");
        // This script prints a heading but no closing line, so the result reads as Truncated even
        // though the process ends well.
        QTest::newRow("half a dump") << QByteArray("#!/bin/sh\necho '-- MariaDB dump 10.19'\necho 'INSERT INTO'\n");
    }
    void emptyOrHalfDumpIsAFailure()
    {
        QFETCH(QByteArray, script);
        QTemporaryDir dir;
        SetAppDir(dir.path());
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("mysql/bin"))));
        const QString tool = dir.filePath(QStringLiteral("mysql/bin/mysqldump"));
        writeBytes(tool, script);
        // Only the owner's execute bit is needed for the backup to start the script.
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(MakeBackupFolder());

        // The scripts never read the login, so port 1 and these values only have to be well
        // formed.
        const ToolOutcome outcome =
            runBackup({QStringLiteral("127.0.0.1"), 1, QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("d")},
                      BackupFolder() + QStringLiteral("b.sql"));
        QVERIFY(!outcome.succeeded);
        QVERIFY(!outcome.problem.isEmpty());
        // The folder must be empty afterwards: the failed result is removed rather than kept.
        QCOMPARE(allEntries(BackupFolder()), QStringList());
    }

    // The sizes are in mebibytes with one decimal, written in Persian digits and separator.
    // 1572864 / 1048576 = 1.5, giving "۱٫۵". A negative count is shown as zero.
    void progressSizesAreMegabytesInPersianDigits()
    {
        QCOMPARE(ByteCountText(0), QStringLiteral("۰٫۰ مگابایت"));
        QCOMPARE(ByteCountText(1572864), QStringLiteral("۱٫۵ مگابایت"));
        QCOMPARE(ByteCountText(500LL * 1024 * 1024), QStringLiteral("۵۰۰٫۰ مگابایت"));
        QCOMPARE(ByteCountText(-1), QStringLiteral("۰٫۰ مگابایت"));
    }

    // Runs killed in the middle leave their hidden partial dumps and option files; the next start
    // removes them, and keeps those of runs that still go on (this one).
    void leftoversOfKilledRunsAreRemoved()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        QVERIFY(MakeBackupFolder());
        // Files that carry this number stand for a run that no longer goes on, and the test
        // expects them to be removed.
        const QString deadPid = QStringLiteral("2147483646");
        const QString ownPid = QString::number(QCoreApplication::applicationPid());
        const QStringList dead{QStringLiteral(".1402-5-3, 9-7-5.sql.%1.partial").arg(deadPid),
                               QStringLiteral(".1402-5-3, 9-7-6.sql.partial")};
        const QString live = QStringLiteral(".1402-5-3, 9-7-7.sql.%1.partial").arg(ownPid);
        // One of an earlier version without a process id, untouched for an hour, and one that still grows.
        const QString growing = QStringLiteral(".1402-5-3, 9-7-9.sql.partial");
        for (const QString &name : dead + QStringList{live, growing, QStringLiteral("1402-5-3, 9-7-8.sql")}) {
            QFile file(BackupFolder() + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Only the file without a process id is made an hour old. The growing one keeps a
            // fresh time, so for names without an id, age alone decides.
            if (name == dead.last())
                QVERIFY(
                    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        const QString runtime = PrivateRuntimeFolder();
        QVERIFY(!runtime.isEmpty());
        const QString deadOptions = runtime + QStringLiteral("/dvk-opt-%1-abcdef").arg(deadPid);
        QVERIFY(QDir().mkpath(deadOptions));
        QFile::setPermissions(deadOptions, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A live option file of this process. Its folder name carries this process's id, so the
        // cleanup has to leave it alone.
        const MariaDbOptionFile running(QStringLiteral("u"), QStringLiteral("secret"));
        QVERIFY(running.isValid());
        QVERIFY(running.path().startsWith(runtime + QStringLiteral("/dvk-opt-") + ownPid));

        RemoveLeftoversOfEarlierRuns();
        const QStringList left =
            QDir(BackupFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        // The hidden names sort before the plain one because '.' comes before '1'.
        QCOMPARE(left, QStringList({live, growing, QStringLiteral("1402-5-3, 9-7-8.sql")}));
        QVERIFY(!QFileInfo::exists(deadOptions));
        QVERIFY(QFileInfo::exists(running.path()));
        SetAppDir(QString());
    }

    // A refused statement of a dump (here 300 KB of one INSERT) is named by its line, not echoed whole
    // into the text the user is shown.
    void refusedStatementIsNotEchoed()
    {
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_backup"));
        QVERIFY(installation.linkServerTools());
        QVERIFY(MakeBackupFolder());
        const QString dump = BackupFolder() + QStringLiteral("refused.sql");
        writeBytes(dump,
                   DumpHead + "INSERT INTO `no_such_table` VALUES ('" + QByteArray(300000, 'x') + "');" + DumpTail);

        LoadRun run({server.host, server.port, server.user, server.password, installation.database},
                    installation.database, dump);
        QSignalSpy finished(&run, &LoadRun::finished);
        run.start();
        QVERIFY(finished.wait(ToolTimeoutMs));
        const ToolOutcome outcome = finished.first().first().value<ToolOutcome>();
        QVERIFY(!outcome.succeeded);
        QVERIFY2(outcome.output.contains(QStringLiteral("at line 3")), qPrintable(outcome.output.left(500)));
        // Under 1000 characters proves the statement itself was not copied into the text.
        QVERIFY2(outcome.output.size() < 1000, qPrintable(QString::number(outcome.output.size())));
    }

    // A backup that fails for a reason the user can mend says so in Persian, the tool's own words below:
    // the server not running (with how to start it), the disk full.
    void failedBackupSaysWhy_data()
    {
        // Nothing listens on port 1, which makes the server read as not running. The disk-full
        // case needs a small filesystem under the backup folder, which is why REQUIRE_TINY_DISK is
        // checked only for that row.
        QTest::addColumn<bool>("serverStopped");
        QTest::addColumn<QString>("problemSays");
        QTest::newRow("server not running") << true << ServerNotRunningText();
        // Said by the backup's own sentence or by the reason of the tool's failure.
        QTest::newRow("disk full") << false << QStringLiteral("دیسک پر است");
    }
    void failedBackupSaysWhy()
    {
        QFETCH(bool, serverStopped);
        QFETCH(QString, problemSays);
        REQUIRE_TEST_SERVER(server);
        TestInstallation installation(server, QStringLiteral("dvk_backup"));
        QVERIFY(installation.linkServerTools());
        QVERIFY(MakeBackupFolder());
        const TinyDisk disk(BackupFolder());
        if (!serverStopped) {
            REQUIRE_TINY_DISK(disk);
        }
        // Nothing listens on the port the login names when the server is "stopped".
        const ServerLogin login{server.host, serverStopped ? 1 : server.port, server.user, server.password,
                                installation.database};
        const ToolOutcome outcome = runBackup(login, BackupFolder() + QStringLiteral("1402-5-3, 9-7-5.sql"));
        QVERIFY(!outcome.succeeded);
        QVERIFY2(outcome.problem.contains(problemSays), qPrintable(outcome.problem + u'\n' + outcome.output));
        // Along with the Persian problem text, the tool's own output must be kept for the user.
        QVERIFY(!outcome.output.trimmed().isEmpty());
    }

    // The rows give the text forms the number is read from: "errno 28", "Errcode: 28", the system
    // message, the server's "Disk full" and the read-only message. Text with no number gives 0. An
    // unknown number is still read, but it has no reason text.
    void diskErrorReasons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("dump tool") << QStringLiteral("mysqldump: Got errno 28 on write") << ENOSPC;
        QTest::newRow("server") << QStringLiteral("Error writing file './darvak/x.ibd' (Errcode: 28 \"No space left on "
                                                  "device\")")
                                << ENOSPC;
        QTest::newRow("Qt's words") << QStringLiteral("No space left on device") << ENOSPC;
        QTest::newRow("server's temporary file") << QStringLiteral("Disk full (/tmp/#sql_1.MAI); waiting") << ENOSPC;
        QTest::newRow("read-only") << QStringLiteral("Read-only file system") << EROFS;
        QTest::newRow("no number") << QStringLiteral("Unknown error") << 0;
        QTest::newRow("unknown number") << QStringLiteral("errno 99999") << 99999;
    }
    void diskErrorReasons()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(ErrorNumberInText(text), number);
        // A reason is offered only for known numbers; 0 and 99999 give none.
        QCOMPARE(DiskErrorReasonInText(text).isEmpty(), number == 0 || number == 99999);
        if (number == ENOSPC)
            QVERIFY(DiskErrorReasonInText(text).contains(QStringLiteral("دیسک پر است")));
    }

    // The password never stands in the tool's arguments.
    void argumentsCarryNoPassword()
    {
        // The password must reach the tools some way other than their arguments, since any -p or
        // --password argument fails the check.
        const QStringList arguments =
            BackupRun::DumpArguments(QStringLiteral("-x")) + LoadRun::LoadArguments(QStringLiteral("db"));
        for (const QString &argument : arguments)
            QVERIFY(!argument.startsWith(QStringLiteral("-p")) && !argument.startsWith(QStringLiteral("--password")));
        // A database name that looks like an option stays a name.
        QCOMPARE(BackupRun::DumpArguments(QStringLiteral("-x")).last(2),
                 QStringList({QStringLiteral("--"), QStringLiteral("-x")}));
    }
};

// QTEST_GUILESS_MAIN makes a QCoreApplication, which gives the event loop that the spies' wait()
// calls run on.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
