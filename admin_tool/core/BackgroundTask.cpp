/*
 * Runs one function at a time on a QThread made for it and keeps the result in m_outcome. When the
 * thread's finished signal arrives, queued to this object's thread, collect joins and deletes the
 * thread and emits finished. The worker writes m_outcome while it runs, and it is read only after
 * the join.
 */
#include "admin_tool/core/BackgroundTask.h"

#include <exception>

#include <QThread>

#include "foundation/core/errors.h"

BackgroundTask::BackgroundTask(QObject *parent) : QObject(parent) {}

// Blocks until a running work function returns; the queued collect never runs once this object is
// gone.
BackgroundTask::~BackgroundTask()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundTask::start(std::function<TaskOutcome()> work)
{
    if (m_thread)
        return false;
    m_outcome = TaskOutcome();
    m_thread = QThread::create([this, work = std::move(work)] {
        try {
            m_outcome = work();
        } catch (const AppError &error) {
            m_outcome = {false, error.message()};
        } catch (const std::exception &error) {
            m_outcome = {false, QString::fromLocal8Bit(error.what())};
        }
    });
    // The queued connection makes collect, and so finished, run on this object's thread rather
    // than on the worker's.
    connect(m_thread, &QThread::finished, this, &BackgroundTask::collect, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void BackgroundTask::report(const QString &text)
{
    QMetaObject::invokeMethod(
        this, [this, text] { emit stage(text); }, Qt::QueuedConnection);
}

void BackgroundTask::collect()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    emit finished(m_outcome);
}
