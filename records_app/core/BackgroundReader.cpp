/*
 * Runs BackgroundReader's reads on a worker thread over a connection cloned from the program's,
 * keeping only the newest read. Each Read takes the next generation number. The shared `latest`
 * tells the worker which generations are void, `running` tells the making thread which generation
 * has a statement on the server, and `connectionId` lets that thread stop it with KILL QUERY.
 * Results and failures return as queued calls that run only while their generation is still the
 * newest asked for.
 */
#include "records_app/core/BackgroundReader.h"

#include <limits>

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "foundation/core/errors.h"
#include "records_app/core/MainDataModule.h"

// Lives in the reader's thread and owns the connection there.
class BackgroundReaderWorker : public QObject
{
public:
    BackgroundReaderWorker(BackgroundReader *reader, std::shared_ptr<BackgroundReader::Shared> shared)
        : m_reader(reader), m_shared(std::move(shared)),
          m_name(QStringLiteral("BackgroundReader-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
    }

    // Runs on the worker's thread through deleteLater, the thread that opened the connection;
    // removeDatabase follows even when no connection was ever cloned.
    ~BackgroundReaderWorker() override
    {
        if (m_connected) {
            QSqlDatabase::database(m_name, false).close();
            m_connected = false;
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    void Run(quint64 generation, const BackgroundReader::Job &job, const BackgroundReader::Failed &failed)
    {
        // A read made void while it waited in the queue is skipped whole; a failure after that is
        // reported only if no newer read came meanwhile.
        if (!IsVoid(generation)) {
            try {
                Connect();
                BackgroundReader::Session session(*this, generation);
                job(session);
            } catch (const AppError &error) {
                if (!IsVoid(generation) && failed) {
                    const QString message = error.message();
                    Report(generation, [failed, message] { failed(message); });
                }
            }
        }
        // Queued with generation 0 so it always runs. std::max keeps m_ended from going back when
        // Cancel already moved it: after Cancel sets it to 5, this older run ending as 4 leaves it
        // at 5.
        Report(0, [reader = m_reader, generation] { reader->m_ended = std::max(reader->m_ended, generation); });
    }

    // Compares with the shared `latest`, since this runs on the worker's thread; once the
    // destructor sets `latest` to the largest value every generation is void.
    bool IsVoid(quint64 generation) const { return generation < m_shared->latest; }

    // Runs `report` on the reader's thread when `generation` is still the newest there (0: always).
    void Report(quint64 generation, std::function<void()> report)
    {
        BackgroundReader *reader = m_reader;
        QMetaObject::invokeMethod(
            reader,
            [reader, generation, report = std::move(report)] {
                // Checked on the reader's thread against m_asked, so a Read made after the report
                // was queued still drops it.
                if (generation == 0 || generation == reader->m_asked)
                    report();
            },
            Qt::QueuedConnection);
    }

    // A statement stopped by KILL QUERY that was meant for an older read (the newer came in while it
    // ended) is run once more.
    DbQuery::Rows Fetch(quint64 generation, const QString &sql)
    {
        // Read 3's statement may end and read 4's start just as the making thread, having seen
        // running 3 and latest 4, sends KILL QUERY. Read 4's statement is then stopped instead,
        // and since 4 is not void and the connection still answers, it runs a second time. A
        // second failure, a void read or a lost connection rethrows.
        for (int attempt = 0;; ++attempt) {
            m_shared->running = generation;
            try {
                DbQuery::Rows rows = DbQuery::Fetch(m_name, sql);
                m_shared->running = 0;
                return rows;
            } catch (const AppError &) {
                m_shared->running = 0;
                if (attempt > 0 || IsVoid(generation) || !Connected())
                    throw;
            }
        }
    }

    const QString &Name() const { return m_name; }

private:
    bool Connected()
    {
        QSqlQuery probe(QSqlDatabase::database(m_name, false));
        // A statement with no result, used only to learn whether the server still answers on this
        // connection.
        return probe.exec(QStringLiteral("DO 0"));
    }

    void Connect()
    {
        // A live connection is reused across reads; otherwise the program's settings are cloned
        // under this name once and the connection is reopened.
        if (m_connected && Connected())
            return;
        QSqlDatabase connection = QSqlDatabase::database(m_name, false);
        if (!connection.isValid())
            connection = QSqlDatabase::cloneDatabase(m_reader->m_connectionName, m_name);
        connection.close();
        if (!connection.open())
            ThrowDbError(connection.lastError());
        ClearNoBackslashEscapesOn(m_name);
        // StopRunningStatement kills by this id; it is read after each reopen because a new
        // connection gets a new id.
        const DbQuery::Rows id = DbQuery::Fetch(m_name, QStringLiteral("SELECT CONNECTION_ID()"));
        m_shared->connectionId = id.rows.value(0).value(0).toLongLong();
        m_connected = true;
    }

    BackgroundReader *m_reader;
    std::shared_ptr<BackgroundReader::Shared> m_shared;
    QString m_name;
    bool m_connected = false;
};

DbQuery::Rows BackgroundReader::Session::Fetch(const QString &sql)
{
    return m_worker.Fetch(m_generation, sql);
}

QString BackgroundReader::Session::ConnectionName() const
{
    return m_worker.Name();
}

void BackgroundReader::Session::Report(std::function<void()> report)
{
    if (!IsVoid())
        m_worker.Report(m_generation, std::move(report));
}

bool BackgroundReader::Session::IsVoid() const
{
    return m_worker.IsVoid(m_generation);
}

BackgroundReader::BackgroundReader(const QString &connectionName, QObject *parent)
    : QObject(parent), m_connectionName(connectionName), m_shared(std::make_shared<Shared>())
{
    // The worker has no parent so it can be moved to the thread, and deleteLater on finished
    // deletes it there.
    m_worker = new BackgroundReaderWorker(this, m_shared);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("BackgroundReader"));
    m_thread.start();
}

BackgroundReader::~BackgroundReader()
{
    // Making every generation void before quitting lets queued runs skip their jobs, and stops a
    // running statement so wait() does not sit out a long read.
    m_shared->latest = std::numeric_limits<quint64>::max();
    StopRunningStatement();
    m_thread.quit();
    m_thread.wait();
}

void BackgroundReader::Read(Job job, Failed failed)
{
    const quint64 generation = ++m_asked;
    // `latest` is raised before StopRunningStatement so that check already counts the running
    // statement as older.
    m_shared->latest = generation;
    StopRunningStatement();
    BackgroundReaderWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, generation, job = std::move(job), failed = std::move(failed)] {
            worker->Run(generation, job, failed);
        },
        Qt::QueuedConnection);
}

void BackgroundReader::Cancel()
{
    m_shared->latest = ++m_asked;
    // Marks the reader as not reading at once, without waiting for the void run's end report.
    m_ended = m_asked;
    StopRunningStatement();
}

void BackgroundReader::StopRunningStatement()
{
    const quint64 running = m_shared->running;
    const qint64 id = m_shared->connectionId;
    // Nothing is killed when no statement runs, when the running one is the newest, or before the
    // worker has its id. With running 3, latest 4 and id 57, "KILL QUERY 57" is sent.
    if (running == 0 || running >= m_shared->latest || id <= 0)
        return;
    // Sent on the program's connection, since the worker's is busy with the statement being
    // stopped.
    QSqlQuery kill(QSqlDatabase::database(m_connectionName, false));
    kill.exec(QStringLiteral("KILL QUERY ") + QString::number(id)); // a statement already ended is no fault
}
