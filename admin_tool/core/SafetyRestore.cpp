/*
 * Connects through TMainDatMudle before handing the work to RestoreRun, so a login failure ends
 * the task before any backup or load starts. m_module holds that connection until RestoreRun
 * finishes. Either way, finished is emitted once through a queued call or RestoreRun's own signal.
 */
#include "admin_tool/core/SafetyRestore.h"

#include "foundation/core/errors.h"
#include "records_app/core/MainDataModule.h"

SafetyRestore::SafetyRestore(const ServerLogin &login, const QString &dumpPath, QObject *parent)
    : QObject(parent), m_login(login), m_dumpPath(dumpPath)
{
}

SafetyRestore::~SafetyRestore() = default;

void SafetyRestore::start()
{
    // A connection name of its own, so this restore's connection is kept apart from others.
    m_module = std::make_unique<TMainDatMudle>(QStringLiteral("SafetyRestoreConnection"));
    m_module->SetConnection(m_login.host, m_login.port, m_login.user, m_login.password, m_login.database);
    try {
        m_module->Connect();
    } catch (const AppError &error) {
        const QString problem = QStringLiteral("بازگردانی انجام نشد: ارتباط با پایگاه داده برقرار نشد.") +
                                QLatin1Char('\n') + error.message();
        m_module.reset();
        // Queued, so finished is emitted after start has returned, on the same footing as the
        // asynchronous path below.
        QMetaObject::invokeMethod(
            this,
            [this, problem] {
                emit finished({false, problem, QString(), QString(), false, QString()});
            },
            Qt::QueuedConnection);
        return;
    }
    // Parented to this object, and deleted later from its own finished handler.
    auto *run = new RestoreRun(m_login, m_dumpPath, this);
    run->setWithoutSafetyBackup(m_withoutSafetyBackup);
    connect(run, &RestoreRun::progress, this,
            [this](RestoreRun::Stage stage, qint64, qint64) { emit progress(RestoreStageText(stage)); });
    connect(run, &RestoreRun::finished, this, [this, run](const RestoreRun::Outcome &outcome) {
        run->deleteLater();
        m_module.reset();
        emit finished(outcome);
    });
    run->start();
}
