#pragma once

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

#include <QObject>
#include <QString>
#include <QThread>

#include "foundation/core/dbquery.h"

class ListLoaderWorker;

// Reads a list's page and then its count on a thread of its own, over a connection of its own made with
// the settings of the program's connection, so that the window keeps painting while the server works.
// A newer Load makes an older one void: its statement still running on the server is stopped (KILL
// QUERY on the program's connection) and nothing of it is reported. Results come back on the thread
// that made the loader, through the callbacks, only for the newest Load.
class ListLoader : public QObject
{
    Q_OBJECT

public:
    using PageRead = std::function<void(quint64 generation, const QString &sql, DbQuery::Rows rows)>;
    using CountRead = std::function<void(quint64 generation, qint64 count)>;
    using Failed = std::function<void(quint64 generation, const QString &message)>;

    // `connectionName`: the program's connection, whose settings the loader's connection copies and on
    // which a void statement is stopped.
    ListLoader(const QString &connectionName, PageRead pageRead, CountRead countRead, Failed failed,
               QObject *parent = nullptr);
    ~ListLoader() override;

    // Reads `pageSql` and, when `countSql` is not empty, the column "count" of `countSql`; a page of fewer
    // rows than `pageLimit` (the page statement's LIMIT) is its own count, and `countSql` is not run.
    void Load(quint64 generation, const QString &pageSql, const QString &countSql,
              qint64 pageLimit = std::numeric_limits<qint64>::max());

private:
    friend class ListLoaderWorker;
    void StopRunningStatement();

    QString m_connectionName;
    PageRead m_pageRead;
    CountRead m_countRead;
    Failed m_failed;
    QThread m_thread;
    ListLoaderWorker *m_worker = nullptr;
    // Shared with the worker: the newest generation asked for, the one whose statement runs now (0 for
    // none) and the worker connection's id on the server.
    struct Shared {
        std::atomic<quint64> latest{0};
        std::atomic<quint64> running{0};
        std::atomic<qint64> connectionId{0};
    };
    std::shared_ptr<Shared> m_shared;
};
