#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QThread>

#include "foundation/core/dbquery.h"

class BackgroundReaderWorker;

// Reads the server on a thread of its own, over a connection of its own made with the settings of the
// program's connection, so that the window's thread never waits for the server.
//
//   reader.Read([](BackgroundReader::Session &session) {
//       DbQuery::Rows rows = session.Fetch("SELECT …");    // on the reader's thread
//       session.Report([rows] { /* show them */ });        // on the thread that made the reader
//   }, [](const QString &message) { /* the read failed */ });
//
// Only the newest read counts: a newer Read makes an older one void. A void read that has not started is
// skipped, a statement of it still running on the server is stopped (KILL QUERY on the program's
// connection), and nothing of it is reported, neither its results nor its failure.
class BackgroundReader : public QObject
{
    Q_OBJECT

public:
    // What a read uses on the reader's thread.
    class Session
    {
    public:
        // The whole result of `sql`; a server error throws DbError.
        DbQuery::Rows Fetch(const QString &sql);
        // The name of the reader's connection, for the core's functions that take one.
        QString ConnectionName() const;
        // Runs `report` on the thread that made the reader, unless a newer read has come by then.
        void Report(std::function<void()> report);
        // Whether a newer read has come: what is left of this one is not needed.
        bool IsVoid() const;

    private:
        friend class BackgroundReaderWorker;
        Session(BackgroundReaderWorker &worker, quint64 generation) : m_worker(worker), m_generation(generation) {}
        BackgroundReaderWorker &m_worker;
        quint64 m_generation;
    };
    using Job = std::function<void(Session &session)>;
    using Failed = std::function<void(const QString &message)>;

    // `connectionName`: the program's connection, whose settings the reader's connection copies and on
    // which a void statement is stopped.
    explicit BackgroundReader(const QString &connectionName, QObject *parent = nullptr);
    ~BackgroundReader() override;

    // Runs `job` after the reads asked for before, which it makes void. An AppError thrown by the job
    // gives `failed` (when set) its message on the thread that made the reader.
    void Read(Job job, Failed failed = {});
    // Makes the read in progress void.
    void Cancel();
    // Whether the newest read has not ended yet.
    bool IsReading() const { return m_ended < m_asked; }

private:
    friend class BackgroundReaderWorker;
    void StopRunningStatement();

    QString m_connectionName;
    QThread m_thread;
    BackgroundReaderWorker *m_worker = nullptr;
    quint64 m_asked = 0; // the newest read asked for (on the making thread)
    quint64 m_ended = 0; // the newest read that ended (on the making thread)
    // Shared with the worker: the newest read asked for, the one whose statement runs now (0 for none) and
    // the worker connection's id on the server.
    struct Shared {
        std::atomic<quint64> latest{0};
        std::atomic<quint64> running{0};
        std::atomic<qint64> connectionId{0};
    };
    std::shared_ptr<Shared> m_shared;
};
