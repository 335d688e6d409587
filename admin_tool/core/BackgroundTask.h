#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QThread;

// What became of one of the tool's tasks: whether it did its work, and the Persian text that says so
// (with the system's own text under it where there is one).
struct TaskOutcome {
    bool succeeded = false;
    QString message;
};

// Runs one task at a time on a thread of its own, so that the window keeps painting and can show that
// it is busy while a script, the dump tool or the server works. A task that throws ends with the
// error's text as a failure. Stage texts a task reports arrive on the owner's thread.
class BackgroundTask : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundTask(QObject *parent = nullptr);
    // Waits for a task that still runs: a server must never be left half stopped or half started.
    ~BackgroundTask() override;

    bool isRunning() const { return m_thread != nullptr; }

    // Starts `work` unless a task already runs (false then). `finished` follows on this object's thread.
    bool start(std::function<TaskOutcome()> work);

    // Called from the task: hands a stage text to the owner's thread (signal `stage`).
    void report(const QString &text);

signals:
    void stage(const QString &text);
    void finished(const TaskOutcome &outcome);

private:
    void collect();

    QThread *m_thread = nullptr;
    TaskOutcome m_outcome;
};
