#pragma once

#include <QString>

// The envelope of the password with which the database administrator starts in a new data folder:
// the empty password (the initialiser leaves root without one), made with the built-in passphrase.
inline const QString BuiltInInitialPasswordEnvelope = QStringLiteral("skjmTxqQH8vJBalxmiZJrVY0kHPyy82GHbHQXhsCxDY=");

// Optional settings of Setup in "source/generate/setup.ini", section "Setup"; an absent key keeps the
// built-in value.
struct SetupSettings {
    // Key "InitialPasswordEnvelope"; empty means the built-in envelope.
    QString initialPasswordEnvelope;
    // Key "PollIntervalMs": the time between two attempts to reach the new server.
    int pollIntervalMs = 5000;
    // Key "InstallService": false starts the server directly even where a service unit could be installed.
    bool installService = true;

    // The administrator's initial password, opened from the envelope. The built-in envelope opens with
    // the built-in passphrase it was made with, one from the settings with ConfigPassphrase(). Throws
    // InvalidDataError when the envelope fails its check.
    QString initialPassword() const;
};

inline const QString SetupSettingsFile = QStringLiteral("source/generate/setup.ini");

// Reads installDir + SetupSettingsFile; a missing file gives the built-in values.
SetupSettings ReadSetupSettings(const QString &installDir);
