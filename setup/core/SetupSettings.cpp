/*
 * Reads Setup's optional ini settings and opens the administrator's initial password.
 * ReadSetupSettings starts from the struct's defaults and overrides only keys whose values it can
 * use. initialPassword then pairs the envelope with the passphrase that matches where that
 * envelope came from.
 */
#include "setup/core/SetupSettings.h"

#include "foundation/core/constants.h"
#include "foundation/core/envelope.h"
#include "foundation/core/inifile.h"

QString SetupSettings::initialPassword() const
{
    // An empty setting selects the built-in envelope, which opens only with the built-in
    // passphrase; ConfigPassphrase() would fail its check.
    if (initialPasswordEnvelope.isEmpty())
        return DecryptConfigPassword(BuiltInInitialPasswordEnvelope, BuiltInConfigPassphrase());
    return DecryptConfigPassword(initialPasswordEnvelope, ConfigPassphrase());
}

SetupSettings ReadSetupSettings(const QString &installDir)
{
    const IniFile ini = IniFile::load(installDir + SetupSettingsFile);
    const QString section = QStringLiteral("Setup");
    SetupSettings settings;
    settings.initialPasswordEnvelope = ini.value(section, QStringLiteral("InitialPasswordEnvelope"), QString());

    bool ok = false;
    // A value that is not a whole number, or is zero or negative, keeps 5000: "250" gives 250,
    // while "0" or "abc" keep the default.
    const int interval = ini.value(section, QStringLiteral("PollIntervalMs"), QString()).toInt(&ok);
    if (ok && interval > 0)
        settings.pollIntervalMs = interval;

    // The value is lower-cased so "FALSE" or "No" also count; any other value, or none, keeps
    // true.
    const QString service = ini.value(section, QStringLiteral("InstallService"), QString()).toLower();
    if (service == QLatin1String("false") || service == QLatin1String("0") || service == QLatin1String("no"))
        settings.installService = false;
    return settings;
}
