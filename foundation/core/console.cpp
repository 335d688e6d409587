#include "foundation/core/console.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

ConsoleResult RunConsoleCommand(const QString &program, const QStringList &arguments, const QString &folder,
                                const QString &inputFile, const QString &outputFile)
{
    ConsoleResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // Without an input file the program reads an empty input rather than waiting for one.
    process.setStandardInputFile(inputFile.isEmpty() ? QProcess::nullDevice() : inputFile);
    if (outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else {
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardOutputFile(outputFile, QIODevice::Truncate);
    }

    process.start();
    if (!process.waitForStarted(-1))
        return result;
    result.started = true;

    process.waitForFinished(-1);
    const QByteArray collected =
        outputFile.isEmpty() ? process.readAllStandardOutput() : process.readAllStandardError();

    result.output = QString::fromUtf8(collected);
    result.normalExit = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = result.normalExit ? process.exitCode() : -1;
    return result;
}

QString MariaDbOptionFile::quotedValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size() + 2);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '"':
            escaped += QLatin1String("\\\"");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            escaped += c;
        }
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

MariaDbOptionFile::MariaDbOptionFile(const QString &user, const QString &password, const QString &host, int port)
    : m_folder(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/dvk-opt-XXXXXX")))
{
    // QTemporaryDir makes its folder accessible to the owner only.
    if (!m_folder->isValid())
        return;

    QString text = QStringLiteral("[client]\nuser=") + quotedValue(user) + QStringLiteral("\npassword=") +
                   quotedValue(password) + QLatin1Char('\n');
    if (!host.isEmpty())
        text += QStringLiteral("host=") + quotedValue(host) + QLatin1Char('\n');
    if (port > 0)
        text += QStringLiteral("port=") + QString::number(port) + QLatin1Char('\n');

    const QString path = m_folder->filePath(QStringLiteral("client.cnf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner))
        return;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return;
    file.close();
    m_path = path;
}

MariaDbOptionFile::~MariaDbOptionFile() = default;

QString MariaDbOptionFile::argument() const
{
    return QStringLiteral("--defaults-extra-file=") + m_path;
}
