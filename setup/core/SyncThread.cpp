/*
 * Carries out the worker's server commands on its own thread and reports back only through
 * serviceCommandsDone.
 */
#include "setup/core/SyncThread.h"

#include "setup/core/ServerControl.h"

TSyncThread::TSyncThread(const QString &installDir, bool installService, QObject *parent)
    : QThread(parent), m_installDir(installDir), m_installService(installService)
{
}

void TSyncThread::run()
{
    // Decided once, so stop, remove, install and start all take the same route; without a service
    // manager only the direct launch is used.
    const bool useService = m_installService && ServiceManagerAvailable();
    if (useService)
        StopService();
    // Runs in both modes, so a server started directly by an earlier run is also ended.
    StopInstallationServer(m_installDir);
    if (useService)
        RemoveService();

    QString problem = PrepareServerAccess(m_installDir);
    if (problem.isEmpty())
        problem = PrepareDataFolder(m_installDir);
    if (!problem.isEmpty()) {
        emit serviceCommandsDone(problem);
        return;
    }

    bool started = false;
    if (useService) {
        InstallService(m_installDir);
        EnableService();
        started = StartService();
    }
    // Also the fallback when the service fails to start.
    if (!started)
        LaunchServer(m_installDir);

    emit serviceCommandsDone(QString());
}
