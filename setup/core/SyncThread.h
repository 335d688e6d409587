#pragma once

#include <QString>
#include <QThread>

// The worker of Setup: stops a server left by an earlier run, replaces the service unit where one can
// be installed, creates the data folder when the installation has none, and starts the server (through
// the service, else directly). Each step runs to its end whatever the outcome of the one before; a
// server that did not start shows up in the connection poll. Only a data folder that could not be made
// ends the work early: no server is started without one. It reads nothing but the values given at
// construction.
class TSyncThread : public QThread
{
    Q_OBJECT

public:
    TSyncThread(const QString &installDir, bool installService, QObject *parent = nullptr);

signals:
    // The last act of the worker; the window starts its connection poll on it. `problem` is empty, or
    // says why the data folder could not be made (no server was started then).
    void serviceCommandsDone(const QString &problem);

protected:
    void run() override;

private:
    const QString m_installDir;
    const bool m_installService;
};
