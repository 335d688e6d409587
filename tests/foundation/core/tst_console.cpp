/*
 * Tests for running external programs. RunConsoleCommand runs a program to its end with arguments,
 * a working folder and optional input and output files, and returns a ConsoleResult (started,
 * normalExit, exitCode, merged output). ConsoleCommand does the same without blocking and reports
 * through its finished signal. MariaDbOptionFile writes client credentials into a private file
 * that goes away with the object. init() gives each test a fresh temporary folder, and writeScript
 * puts shell scripts there for the programs under test.
 */
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <QTest>

#include "foundation/core/console.h"
#include "foundation/core/randomtext.h"
#include "tests/support/testserver.h"

namespace
{
// Returns the permission bits, including setuid, setgid and sticky (mask 07777), or 0 when stat
// fails, so a missing path never matches an expected 0600 or 0700.
unsigned unixMode(const QString &path)
{
    struct stat info {
    };
    // encodeName turns the path into the local 8-bit file-name encoding that stat expects.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return unsigned(info.st_mode & 07777);
}
} // namespace

class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void mergesOutputAndErrorInTheOrderWritten();
    void reportsTheExitStatus();
    void programThatCannotBeStarted();
    void readsTheInputFileAndWritesTheOutputFile();
    void argumentsArePassedUnchanged();
    void optionFileIsPrivateAndRemoved();
    void optionFileCarriesAnyPasswordToTheClient();
    void randomTextUsesTheAlphabet();
    void commandRunsWithoutBlockingAndReportsOnce();
    void commandShowsHowFarItsInputWasRead();

private:
    QString writeScript(const QString &name, const QByteArray &body);
    // Replaced in init() before each test, so the previous test's folder is released when the old
    // object is dropped.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestConsole::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Returns an empty path when the file cannot be created; otherwise the body follows a /bin/sh line
// and the file is made owner-executable so it can be run directly.
QString TestConsole::writeScript(const QString &name, const QByteArray &body)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Only the owner may read, write and run the script; run bits are needed because the script
    // itself is passed as the program.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TestConsole::mergesOutputAndErrorInTheOrderWritten()
{
    // Each echo is its own write, so the pipe receives the lines in this order.
    const QString script = writeScript(QStringLiteral("alternate.sh"), "echo out1\n"
                                                                       "echo err1 >&2\n"
                                                                       "echo out2\n"
                                                                       "echo err2 >&2\n"
                                                                       "printf 'جمع\\n'\n");
    // No arguments; the script runs inside the test's temporary folder.
    const ConsoleResult result = RunConsoleCommand(script, {}, m_dir->path());
    QVERIFY(result.succeeded());
    QCOMPARE(result.output, QStringLiteral("out1\nerr1\nout2\nerr2\nجمع\n"));
}

void TestConsole::reportsTheExitStatus()
{
    const QString script = writeScript(QStringLiteral("fail.sh"), "echo broken >&2\nexit 3\n");
    const ConsoleResult failed = RunConsoleCommand(script, {}, m_dir->path());
    QVERIFY(failed.started);
    QVERIFY(failed.normalExit);
    QCOMPARE(failed.exitCode, 3);
    QVERIFY(!failed.succeeded());
    QCOMPARE(failed.output, QStringLiteral("broken\n"));

    // The shell sends SIGKILL to itself ($$), so it ends by a signal: no normal exit and no exit
    // code to trust.
    const QString killed = writeScript(QStringLiteral("killed.sh"), "kill -KILL $$\n");
    const ConsoleResult crashed = RunConsoleCommand(killed, {}, m_dir->path());
    QVERIFY(crashed.started);
    QVERIFY(!crashed.normalExit);
    QVERIFY(!crashed.succeeded());

    // Bytes that are not UTF-8 are replaced, not dropped with the rest of the text.
    const QString binary = writeScript(QStringLiteral("binary.sh"), "printf 'a\\377b'\n");
    // printf's \377 writes the byte 0xFF, which is not valid UTF-8; the expected text keeps a and
    // b around a U+FFFD replacement.
    QCOMPARE(RunConsoleCommand(binary, {}, m_dir->path()).output, QStringLiteral("a\uFFFDb"));
}

void TestConsole::programThatCannotBeStarted()
{
    const ConsoleResult missing =
        RunConsoleCommand(m_dir->filePath(QStringLiteral("no-such-program")), {}, m_dir->path());
    QVERIFY(!missing.started);
    QVERIFY(!missing.succeeded());
    QVERIFY(missing.output.isEmpty());

    // An input file that cannot be opened keeps the program from starting, as a failed redirection would.
    const ConsoleResult noInput = RunConsoleCommand(QStringLiteral("/bin/cat"), {}, m_dir->path(),
                                                    m_dir->filePath(QStringLiteral("missing.sql")));
    QVERIFY(!noInput.started);
    QVERIFY(noInput.output.isEmpty());
}

void TestConsole::readsTheInputFileAndWritesTheOutputFile()
{
    const QString input = m_dir->filePath(QStringLiteral("in.txt"));
    QFile in(input);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("first line\nسطر دوم\n");
    in.close();

    // Standard output goes to the file; standard error is still collected.
    const QString script = writeScript(QStringLiteral("copy.sh"), "cat\necho 'to the caller' >&2\n");
    const QString output = m_dir->filePath(QStringLiteral("out.txt"));
    // The stale content is longer than what the script writes, so the comparison below fails
    // unless the output file is truncated rather than overwritten in place.
    QFile stale(output);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("an older and much longer content that must not survive");
    stale.close();

    const ConsoleResult result = RunConsoleCommand(script, {}, m_dir->path(), input, output);
    QVERIFY(result.succeeded());
    QCOMPARE(result.output, QStringLiteral("to the caller\n"));
    QFile out(output);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("first line\nسطر دوم\n"));

    // Without an input file the program reads an empty input instead of waiting.
    const ConsoleResult empty = RunConsoleCommand(QStringLiteral("/bin/cat"), {}, m_dir->path());
    QVERIFY(empty.succeeded());
    QVERIFY(empty.output.isEmpty());
}

void TestConsole::argumentsArePassedUnchanged()
{
    const QString script = writeScript(QStringLiteral("args.sh"), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                                                                  "pwd\n");
    // Spaces, quotes, shell metacharacters, redirections and an empty string; each is printed in
    // brackets, so a split, expanded or dropped argument changes the output, and the empty one
    // shows as "[]".
    const QStringList arguments = {QStringLiteral("two words"), QStringLiteral("\"quoted\" 'single'"),
                                   QStringLiteral("$HOME;rm -rf x`id`"), QStringLiteral("<in >out"), QString()};
    // The working folder has a space in its name, and the pwd line checks that it was used.
    const QString folder = m_dir->filePath(QStringLiteral("a folder"));
    QVERIFY(QDir().mkpath(folder));
    const ConsoleResult result = RunConsoleCommand(script, arguments, folder);
    QVERIFY(result.succeeded());
    QCOMPARE(result.output,
             QStringLiteral("[two words]\n[\"quoted\" 'single']\n[$HOME;rm -rf x`id`]\n[<in >out]\n[]\n") +
                 QFileInfo(folder).canonicalFilePath() + QLatin1Char('\n'));
}

void TestConsole::optionFileIsPrivateAndRemoved()
{
    QString path;
    QString folder;
    {
        // The expected file shows the escaping: pa"ss\word #1 becomes "pa\"ss\\word #1", quoted so
        // that '#' is not read as a comment start.
        MariaDbOptionFile options(QStringLiteral("root"), QStringLiteral("pa\"ss\\word #1"),
                                  QStringLiteral("127.0.0.1"), 3406);
        QVERIFY(options.isValid());
        // Path and folder are kept outside the block so they can be checked after the destructor
        // has run.
        path = options.path();
        folder = QFileInfo(path).absolutePath();
        QCOMPARE(options.argument(), QStringLiteral("--defaults-extra-file=") + path);
        QCOMPARE(unixMode(path), 0600u);
        QCOMPARE(unixMode(folder), 0700u);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[client]\nuser=\"root\"\npassword=\"pa\\\"ss\\\\word #1\"\n"
                                            "host=\"127.0.0.1\"\nport=3406\n"));
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(folder));
}

void TestConsole::optionFileCarriesAnyPasswordToTheClient()
{
    REQUIRE_TEST_SERVER(server);
    const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
    if (client.isEmpty())
        QSKIP("the MariaDB client is not installed");

    // A password with every character the option file reader treats specially.
    const QString user = QStringLiteral("dvk_opt_") + RandomText(6);
    const QString password = QStringLiteral("a\"b\\c #d;e 'f' \\n\tg رمز ");
    QSqlDatabase admin = server.connect(QStringLiteral("console-admin"));
    QSqlQuery query(admin);
    // Escapes for an SQL string literal. Backslashes are doubled first; escaping quotes first
    // would double the backslashes just added for them.
    const QString escaped = QString(password)
                                .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    QVERIFY2(query.exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'").arg(user, escaped)),
             qPrintable(query.lastError().text()));
    // The same user and password for both host patterns, so the login succeeds whichever account
    // the server matches.
    QVERIFY(query.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(user, escaped)));

    {
        MariaDbOptionFile options(user, password, server.host, server.port);
        QVERIFY(options.isValid());
        const ConsoleResult result = RunConsoleCommand(
            client,
            {options.argument(), QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT CURRENT_USER()")},
            QDir::tempPath());
        QVERIFY2(result.succeeded(), qPrintable(result.output));
        QCOMPARE(result.output.section(QLatin1Char('@'), 0, 0), user);

        // One extra character must be refused. This shows the password is really taken from the
        // file, not that the login works without one.
        MariaDbOptionFile wrong(user, password + QLatin1Char('x'), server.host, server.port);
        const ConsoleResult refused = RunConsoleCommand(
            client, {wrong.argument(), QStringLiteral("-e"), QStringLiteral("SELECT 1")}, QDir::tempPath());
        QVERIFY(refused.started && !refused.succeeded());
        QVERIFY2(refused.output.contains(QStringLiteral("Access denied")), qPrintable(refused.output));
    }
    // Clean-up after the block; the results are not checked.
    query.exec(QStringLiteral("DROP USER '%1'@'%'").arg(user));
    query.exec(QStringLiteral("DROP USER '%1'@'localhost'").arg(user));
}

void TestConsole::randomTextUsesTheAlphabet()
{
    // Anchored at both ends: exactly 16 characters, each a digit or an ASCII letter.
    static const QRegularExpression alphabet(QStringLiteral("^[0-9a-zA-Z]{16}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString text = RandomText(16);
        QVERIFY2(alphabet.match(text).hasMatch(), qPrintable(text));
        seen.insert(text);
    }
    // All 50 texts must differ.
    QCOMPARE(seen.size(), 50);
    QCOMPARE(RandomText(0), QString());

    // Every one of the 62 characters turns up in a long text (the chance of a miss is below 1e-40).
    const QString longText = RandomText(10000);
    // 62 is 10 digits plus 26 lower-case and 26 upper-case letters.
    QCOMPARE(QSet<QChar>(longText.begin(), longText.end()).size(), 62);
}

QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"

namespace
{
// Gives the result only when finished was reported exactly once and only after start() returned. A
// report inside start(), a time-out, or a second report gives nullopt.
std::optional<ConsoleResult> runToTheEnd(ConsoleCommand &command)
{
    std::optional<ConsoleResult> result;
    int reports = 0;
    // reports counts every delivery, so a duplicate finished signal is caught below.
    QObject::connect(&command, &ConsoleCommand::finished, [&](const ConsoleResult &ended) {
        result = ended;
        ++reports;
    });
    command.start();
    if (result)
        return std::nullopt; // reported inside start(): the caller could not have connected in time
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 10000))
        return std::nullopt;
    // A second report would have been handed over by the time the program's end has been seen and
    // what was queued on it delivered.
    if (!QTest::qWaitFor([&] { return !command.isRunning(); }, 10000))
        return std::nullopt;
    // Delivers events that are still queued, so a second queued finished signal is counted before
    // reports is checked.
    QCoreApplication::sendPostedEvents();
    return reports == 1 ? result : std::nullopt;
}
} // namespace

// The same result as RunConsoleCommand, delivered once through the event loop; a program that cannot
// be started is reported the same way.
void TestConsole::commandRunsWithoutBlockingAndReportsOnce()
{
    const QString script = writeScript(QStringLiteral("two.sh"), "cat\necho err >&2\nexit 3\n");
    const QString input = m_dir->filePath(QStringLiteral("in.txt"));
    QFile in(input);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("payload\n");
    in.close();
    const QString output = m_dir->filePath(QStringLiteral("out.txt"));

    ConsoleCommand command(script, {}, m_dir->path(), input, output);
    const std::optional<ConsoleResult> result = runToTheEnd(command);
    QVERIFY(result);
    QVERIFY(result->started);
    QCOMPARE(result->exitCode, 3);
    QCOMPARE(result->output, QStringLiteral("err\n"));
    // 8 bytes is "payload\n" as copied by cat into the output file.
    QCOMPARE(command.outputSize(), qint64(8));
    // The asynchronous result must match a blocking run of the same script with the same files.
    QCOMPARE(result->output, RunConsoleCommand(script, {}, m_dir->path(), input, output).output);

    // A program that does not exist must still be reported once through finished, not as a failure
    // inside start().
    ConsoleCommand missing(m_dir->filePath(QStringLiteral("no-such-program")), {}, m_dir->path());
    const std::optional<ConsoleResult> notStarted = runToTheEnd(missing);
    QVERIFY(notStarted);
    QVERIFY(!notStarted->started);
    QVERIFY(notStarted->output.isEmpty());
}

// While the program runs, the position in its input file tells how much of it has been read.
void TestConsole::commandShowsHowFarItsInputWasRead()
{
    // head reads 1000 bytes and sleep keeps the program alive, so the position can be seen while
    // it runs.
    const QString script = writeScript(QStringLiteral("slow.sh"), "head -c 1000 >/dev/null\nsleep 5\n");
    const QString input = m_dir->filePath(QStringLiteral("in.bin"));
    QFile in(input);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(QByteArray(4000, 'x'));
    in.close();

    ConsoleCommand command(script, {}, m_dir->path(), input);
    command.start();
    // Polls for up to 5000 ms; the read position may pass 1000 because head can read ahead in
    // blocks, but it stays within the 4000-byte file.
    QTRY_VERIFY_WITH_TIMEOUT(command.inputPosition() >= 1000, 5000);
    QVERIFY(command.inputPosition() <= 4000);
    QVERIFY(command.isRunning());
    // Going away with the program still running ends it.
}
