/*
 * Manages the template files around the one the program prints with. It picks a free name for a
 * dated kept copy, puts the shipped template back after keeping the current design, and makes the
 * design the printing template after keeping the old one. Each operation writes the kept copy
 * before it touches the target, so a failed copy leaves the target as it was.
 */
#include "report_designer/model/designerfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "report/templatedocument.h"

QString datedCopyPath(const QString &path, const QString &dateText)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.completeBaseName() + QLatin1Char(' ') + dateText;
    QString candidate = info.dir().filePath(stem + suffix);
    // Numbering starts at 2: when "<stem><suffix>" exists, "<stem> (2)<suffix>" is tried next,
    // then " (3)", until a name no file has is found.
    for (int number = 2; QFileInfo::exists(candidate); ++number)
        candidate = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(suffix));
    return candidate;
}

bool restoreShippedTemplate(const TemplateDocument &current, const QString &path, const QString &shippedPath,
                            const QString &keptPath, QString *error)
{
    QFile shipped(shippedPath);
    if (!shipped.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("قالب اصلی برنامه خوانده نشد: %1").arg(shipped.errorString());
        return false;
    }
    // The shipped file is read in full before the kept copy is written, so an unreadable shipped
    // template fails before anything is written.
    const QByteArray bytes = shipped.readAll();
    if (!current.writeFile(keptPath, error))
        return false;
    // QSaveFile writes to a temporary file and replaces path only on commit, so a short or failed
    // write leaves the old template in place.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
        if (error)
            *error = QStringLiteral("قالب اصلی برنامه به جای قالب نوشته نشد: %1").arg(target.errorString());
        return false;
    }
    return true;
}

bool useForPrinting(const TemplateDocument &design, const QString &printingPath, const QString &keptPath,
                    QString *error)
{
    if (QFileInfo::exists(printingPath) && !QFile::copy(printingPath, keptPath)) {
        if (error)
            *error = QStringLiteral("از قالب چاپ نسخه‌ای با نام «%1» ساخته نشد.")
                         .arg(QFileInfo(keptPath).fileName());
        return false;
    }
    return design.writeFile(printingPath, error);
}
