/*
 * Runs ListLoader's statements on a worker thread over a connection of its own, cloned from the
 * program's connection. Load sets `latest` in the shared state, stops a statement of an older
 * generation and queues Run on the worker. Run connects, reads the page and then the count, and
 * checks `latest` after each read so that a voided generation reports nothing. Page, count and
 * failure go back as queued calls on the loader's thread. The worker publishes `running` and
 * `connectionId` so that the loader's thread can stop its statement with KILL QUERY on the
 * program's connection.
 */
#include "records_app/core/ListLoader.h"

#include <limits>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "foundation/core/errors.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordKind.h"

// Lives in the loader's thread and owns the connection there.
class ListLoaderWorker : public QObject
{
public:
    ListLoaderWorker(ListLoader *loader, std::shared_ptr<ListLoader::Shared> shared)
        : m_loader(loader), m_shared(std::move(shared)),
          m_name(QStringLiteral("ListLoader-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
    }

    ~ListLoaderWorker() override
    {
        if (m_connected) {
            QSqlDatabase::database(m_name, false).close();
            m_connected = false;
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    void Run(quint64 generation, const QString &pageSql, const QString &countSql, qint64 pageLimit)
    {
        // A Run queued before a newer Load arrived is dropped without reading anything.
        if (generation < m_shared->latest)
            return;
        try {
            Connect();
            DbQuery::Rows page = Fetch(generation, pageSql);
            if (generation < m_shared->latest)
                return;
            const qint64 rowCount = page.rows.size();
            Report([loader = m_loader, generation, pageSql, rows = std::make_shared<DbQuery::Rows>(std::move(page))] {
                loader->m_pageRead(generation, pageSql, std::move(*rows));
            });
            if (countSql.isEmpty())
                return;
            // A page shorter than its limit holds every record that passes: that is the count.
            qint64 number = rowCount;
            // With a pageLimit of 100, a page of 37 rows is its own count of 37 and countSql is
            // not run. A page of exactly 100 rows may have more behind it, so the count is read.
            if (rowCount >= pageLimit) {
                const DbQuery::Rows count = Fetch(generation, countSql);
                if (generation < m_shared->latest)
                    return;
                // An empty count result counts as 0.
                number =
                    count.rows.isEmpty() ? 0 : count.rows.first().value(count.index.value(CountField)).toLongLong();
            }
            Report([loader = m_loader, generation, number] { loader->m_countRead(generation, number); });
        } catch (const AppError &error) {
            // The failure of a statement stopped for a newer generation is not reported.
            if (generation < m_shared->latest)
                return; // stopped for a newer one
            const QString message = error.message();
            Report([loader = m_loader, generation, message] { loader->m_failed(generation, message); });
        }
    }

private:
    void Report(std::function<void()> report)
    {
        QMetaObject::invokeMethod(m_loader, std::move(report), Qt::QueuedConnection);
    }

    // A statement stopped by KILL QUERY that was meant for an older one (the newer came in while it
    // ended) is run once more.
    DbQuery::Rows Fetch(quint64 generation, const QString &sql)
    {
        // There are at most two attempts. The first failure is rethrown unless this generation is
        // still the newest and the connection still answers, which is the case of a kill meant for
        // an older statement that reached this one.
        for (int attempt = 0;; ++attempt) {
            // Set before the statement so that StopRunningStatement can see whose statement runs,
            // and reset to 0 after it whether it succeeded or failed.
            m_shared->running = generation;
            try {
                DbQuery::Rows rows = DbQuery::Fetch(m_name, sql);
                m_shared->running = 0;
                return rows;
            } catch (const AppError &) {
                m_shared->running = 0;
                if (attempt > 0 || generation < m_shared->latest || !Connected())
                    throw;
            }
        }
    }

    bool Connected()
    {
        QSqlQuery probe(QSqlDatabase::database(m_name, false));
        // A statement that does nothing, used only to learn whether the server still answers on
        // this connection.
        return probe.exec(QStringLiteral("DO 0"));
    }

    void Connect()
    {
        // An open connection that still answers is reused. Otherwise the connection is cloned from
        // the program's connection once, under this worker's unique name, and opened again.
        if (m_connected && Connected())
            return;
        QSqlDatabase connection = QSqlDatabase::database(m_name, false);
        if (!connection.isValid())
            connection = QSqlDatabase::cloneDatabase(m_loader->m_connectionName, m_name);
        connection.close();
        if (!connection.open())
            ThrowDbError(connection.lastError());
        // The worker's session gets the same sql_mode as the program's connection. Its server id
        // is published for KILL QUERY.
        ClearNoBackslashEscapesOn(m_name);
        const DbQuery::Rows id = DbQuery::Fetch(m_name, QStringLiteral("SELECT CONNECTION_ID()"));
        m_shared->connectionId = id.rows.value(0).value(0).toLongLong();
        m_connected = true;
    }

    ListLoader *m_loader;
    std::shared_ptr<ListLoader::Shared> m_shared;
    QString m_name;
    bool m_connected = false;
};

ListLoader::ListLoader(const QString &connectionName, PageRead pageRead, CountRead countRead, Failed failed,
                       QObject *parent)
    : QObject(parent), m_connectionName(connectionName), m_pageRead(std::move(pageRead)),
      m_countRead(std::move(countRead)), m_failed(std::move(failed)), m_shared(std::make_shared<Shared>())
{
    // The worker is made without a parent so that it can move to the thread. It is deleted there
    // once the thread finishes.
    m_worker = new ListLoaderWorker(this, m_shared);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("ListLoader"));
    m_thread.start();
}

ListLoader::~ListLoader()
{
    // Raising `latest` to the maximum voids every queued and running generation, so nothing more
    // is reported while the thread stops.
    m_shared->latest = std::numeric_limits<quint64>::max();
    StopRunningStatement();
    m_thread.quit();
    m_thread.wait();
}

void ListLoader::Load(quint64 generation, const QString &pageSql, const QString &countSql, qint64 pageLimit)
{
    // `latest` must be raised before the stop, because StopRunningStatement only kills a running
    // generation below `latest`.
    m_shared->latest = generation;
    StopRunningStatement();
    ListLoaderWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [worker, generation, pageSql, countSql, pageLimit] { worker->Run(generation, pageSql, countSql, pageLimit); },
        Qt::QueuedConnection);
}

void ListLoader::StopRunningStatement()
{
    const quint64 running = m_shared->running;
    const qint64 id = m_shared->connectionId;
    // There is nothing to stop when no statement runs, when it belongs to the newest generation,
    // or before the worker has connected.
    if (running == 0 || running >= m_shared->latest || id <= 0)
        return;
    QSqlQuery kill(QSqlDatabase::database(m_connectionName, false));
    // `running` was read before the kill, so the kill can reach a newer generation's statement
    // that started in between. The worker's Fetch runs that statement once more.
    kill.exec(QStringLiteral("KILL QUERY ") + QString::number(id)); // a statement already ended is no fault
}
