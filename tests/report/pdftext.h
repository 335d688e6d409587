#pragma once

// Reading printed PDF files back in tests: running poppler's tools and comparing extracted words. Header
// only.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The standard output of a program that ended well within 20 s, else an empty text.
inline QString runForOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Compatibility forms folded and the invisible direction and joiner marks dropped, so words compare.
inline QString normalisedPdfText(const QString &text)
{
    QString folded = text.normalized(QString::NormalizationForm_KC);
    folded.remove(QRegularExpression(QStringLiteral("[\\x{200B}-\\x{200F}\\x{061C}\\x{202A}-\\x{202E}\\x{FEFF}]")));
    return folded.simplified();
}
