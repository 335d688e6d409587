#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;
class QTemporaryDir;

// What became of a program run by RunConsoleCommand.
struct ConsoleResult {
    // Standard output and standard error in the order written (only standard error when the standard
    // output went to a file), decoded as UTF-8; invalid bytes become U+FFFD.
    QString output;
    bool started = false;    // false when the program could not be started (the output is empty then)
    bool normalExit = false; // false when it was ended by a signal
    int exitCode = -1;       // meaningful after a normal exit

    bool succeeded() const { return started && normalExit && exitCode == 0; }
};

// Runs `program` with `arguments` (passed unchanged: no shell, no quoting) in the working folder
// `folder`, waits without a time limit for it to end and collects what it wrote. The standard input is
// `inputFile` when given, else empty; the standard output goes to `outputFile` when given (created or
// truncated). A program that cannot be started, or an input file that cannot be opened, gives a
// result with `started` false.
ConsoleResult RunConsoleCommand(const QString &program, const QStringList &arguments, const QString &folder,
                                const QString &inputFile = QString(), const QString &outputFile = QString());

// RunConsoleCommand without waiting: the program runs while the event loop goes on, and `finished` comes
// once, with what RunConsoleCommand would have returned (also when the program could not be started).
// Standard input, output and the working folder as for RunConsoleCommand. Long runs of the server's
// tools use it so that the window that started them keeps painting and can show their progress.
class ConsoleCommand : public QObject
{
    Q_OBJECT

public:
    ConsoleCommand(const QString &program, const QStringList &arguments, const QString &folder,
                   const QString &inputFile = QString(), const QString &outputFile = QString(),
                   QObject *parent = nullptr);
    ~ConsoleCommand() override;

    // Starts the program; `finished` follows later, never inside this call.
    void start();
    bool isRunning() const;
    // How far the program has read its input file (-1 when that cannot be seen), and how many bytes
    // its output file holds so far.
    qint64 inputPosition() const;
    qint64 outputSize() const;

signals:
    void finished(const ConsoleResult &result);

private:
    void collect();
    void finish(bool started);

    QProcess *m_process = nullptr;
    QString m_inputFile;
    QString m_outputFile;
    QByteArray m_collected;
    bool m_done = false;
};

// The command-line client's option that keeps a refused statement out of its error text: a statement of
// a dump can be megabytes long, and the error text is shown to the user.
inline const QString ClientWithoutStatementEcho = QStringLiteral("--skip-print-query-on-error");

// The folder for this user's short-lived private files: $XDG_RUNTIME_DIR when it is a folder of this
// user's that nobody else may enter, otherwise "<system temporary folder>/darvak-<user id>", made open
// to its owner only (and refused when it belongs to someone else or others may enter it). Empty when
// neither can be had.
QString PrivateRuntimeFolder();

// Removes the option files (with their folders) that runs of the programs which have ended left
// behind, for instance when a program was killed while a tool ran; those of running programs stay.
void RemoveLeftoverOptionFiles();

// Whether a process with this id runs on the computer.
bool ProcessRuns(qint64 pid);

// For a leftover whose name carries no process id (as earlier versions named them): whether the file
// or folder has not changed for so long that no run still uses it.
bool LeftOverByAge(const QString &path);

// A MariaDB option file with the [client] login (user, password, host, port) in a private folder
// inside PrivateRuntimeFolder(), readable by the owner only, so that a password never stands in an
// argument list. Pass `argument()` as the FIRST option of the server's tools. The file and its folder
// are removed when the object goes; the folder's name carries the program's process id, so that a
// program killed meanwhile has its leftovers removed by RemoveLeftoverOptionFiles.
class MariaDbOptionFile
{
public:
    // Empty host or a port of 0 leave those options out. With `caFile` (a workstation's login to the
    // workshop's server) the tool logs in over TLS only, the server's certificate checked against that
    // certificate authority and against the host's name or address.
    MariaDbOptionFile(const QString &user, const QString &password, const QString &host = QString(), int port = 0,
                      const QString &caFile = QString());
    ~MariaDbOptionFile();
    MariaDbOptionFile(const MariaDbOptionFile &) = delete;
    MariaDbOptionFile &operator=(const MariaDbOptionFile &) = delete;

    // False when the file could not be written.
    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    // "--defaults-extra-file=" + path: the tool reads the system's option files, then this one.
    QString argument() const;

    // One option file value, quoted and escaped as the server's option file reader expects.
    static QString quotedValue(const QString &value);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};
