#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "records_app/core/Restore.h"

class TMainDatMudle;

// The restore of the newest copy that a restore made of the data it replaced ("…, before restore.sql"
// in the backup folder), for when the records program can no longer log in after a restore. It is the
// records program's own restore (RestoreRun: the file checked, a safety backup of the present data
// first, the loaded tables compared with the program's before the swap), over a connection of its own
// to the installation's database.
class SafetyRestore : public QObject
{
    Q_OBJECT

public:
    SafetyRestore(const ServerLogin &login, const QString &dumpPath, QObject *parent = nullptr);
    ~SafetyRestore() override;

    // See RestoreRun::setWithoutSafetyBackup.
    void setWithoutSafetyBackup(bool without) { m_withoutSafetyBackup = without; }

    // Connects and starts; `finished` follows once, also when the connection fails.
    void start();

signals:
    void progress(const QString &text);
    void finished(const RestoreRun::Outcome &outcome);

private:
    ServerLogin m_login;
    QString m_dumpPath;
    bool m_withoutSafetyBackup = false;
    std::unique_ptr<TMainDatMudle> m_module;
};
