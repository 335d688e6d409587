#pragma once

// For tests of a server that serves workstations: the TLS options a served installation's server
// settings give a private test server, and a certificate authority of another workshop. Header only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// The server options of the [mysqld] lines that serving adds (ServingSettings), as command-line options.
inline QStringList ServingOptions(const QByteArray &settings)
{
    QStringList options;
    for (QString line : QString::fromUtf8(settings).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("ssl-")))
            options << QStringLiteral("--") + line.remove(u'"');
    }
    return options;
}

// A certificate authority made in `folder` that signed no server's certificate (PEM; empty when the
// openssl tool failed).
inline QByteArray OtherAuthority(const QString &folder)
{
    QDir().mkpath(folder);
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   QStringLiteral("key.pem"), QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Other")});
    openssl.waitForFinished(60000);
    QFile authority(folder + QStringLiteral("/ca.pem"));
    return authority.open(QIODevice::ReadOnly) ? authority.readAll() : QByteArray();
}
