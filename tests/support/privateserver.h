#pragma once

// A MariaDB server of a test's own, in a temporary folder, listening on 127.0.0.1 at a free port: for
// tests that stop or kill the server under the programs. Its root account has no password. Header only.

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/testserver.h"

class PrivateMariaDbServer
{
public:
    ~PrivateMariaDbServer() { stop(); }

    // Set before start(): the addresses the server listens on, and options added to its command line
    // (certificates, for example).
    QString bindAddress = QStringLiteral("127.0.0.1");
    QStringList extraOptions;

    // Creates the data folder; empty on success, else what went wrong.
    QString install()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QProcess installer;
        installer.setProcessChannelMode(QProcess::MergedChannels);
        installer.start(QStringLiteral("mariadb-install-db"),
                        QStringList{QStringLiteral("--no-defaults")} + asRoot() +
                            QStringList{QStringLiteral("--datadir=") + dataDir(),
                                        QStringLiteral("--auth-root-authentication-method=normal"),
                                        QStringLiteral("--skip-test-db"), QStringLiteral("--force"),
                                        // Its own temporary folder: installers run side by side otherwise
                                        // meet in /tmp over the names of their temporary tables.
                                        QStringLiteral("--tmpdir=") + m_dir.path()});
        if (!installer.waitForFinished(120000) || installer.exitCode() != 0)
            return QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(installer.readAll());
        return QString();
    }

    // Starts the server (on the port it had before, else on a free one); empty when it answers.
    QString start()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (m_port == 0)
                m_port = 20000 + int(QRandomGenerator::global()->bounded(30000));
            const QString problem = startOnce();
            if (problem.isEmpty() || !problem.contains(QLatin1String("Address already in use")))
                return problem;
            m_port = 0;
        }
        return QStringLiteral("no free port");
    }

    // Ends the server as its stop script does (SIGTERM; a frozen one is woken first) and waits for the
    // process to end.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        thaw();
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Stops the server (SIGSTOP) and waits until the kernel shows it stopped.
    void freeze() const
    {
        ::kill(pid_t(pid()), SIGSTOP);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            stat.open(QIODevice::ReadOnly);
            const QByteArray line = stat.readAll();
            stat.close();
            // "pid (name) state …": the state follows the closing parenthesis.
            const qsizetype close = line.lastIndexOf(')');
            if (close >= 0 && line.mid(close + 2, 1) == "T")
                return;
            QThread::msleep(10);
        }
    }

    void thaw() const { ::kill(pid_t(pid()), SIGCONT); }

    qint64 pid() const { return m_process.processId(); }
    QString socket() const { return m_dir.filePath(QStringLiteral("s")); }
    int port() const { return m_port; }
    // A folder of the server's own for files a test makes for it.
    QString folder() const { return m_dir.path(); }

    // The server as the test support's other helpers take it.
    TestServer server() const
    {
        TestServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = m_port;
        server.user = QStringLiteral("root");
        return server;
    }

private:
    QString startOnce()
    {
        QFile::remove(socket());
        QFile::remove(m_dir.filePath(QStringLiteral("pid")));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("mariadbd"),
                        QStringList{QStringLiteral("--no-defaults")} + asRoot() +
                            QStringList{QStringLiteral("--datadir=") + dataDir(),
                                        QStringLiteral("--bind-address=") + bindAddress,
                                        QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--socket=") + socket(),
                                        QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
                                        QStringLiteral("--character-set-server=utf8mb4"),
                                        QStringLiteral("--collation-server=utf8mb4_unicode_ci"),
                                        QStringLiteral("--innodb-buffer-pool-size=32M")} +
                            extraOptions);
        if (!m_process.waitForStarted(10000))
            return QStringLiteral("mariadbd did not start");
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            if (m_process.waitForReadyRead(100))
                output += m_process.readAll();
            if (output.contains("ready for connections"))
                return QString();
            if (m_process.state() == QProcess::NotRunning)
                return QStringLiteral("mariadbd ended: ") + QString::fromLocal8Bit(output.right(2000));
        }
        return QStringLiteral("mariadbd did not answer in 60 s");
    }

    // The server refuses to run as root unless told so.
    static QStringList asRoot()
    {
        return ::geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList();
    }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/dvk-srv-XXXXXX")};
    QProcess m_process;
    int m_port = 0;
};
