#include "foundation/core/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

// The name the system keeps for the executable of one process: the target of its "exe" link, or, where
// that link cannot be read (another user's process, a kernel thread), the first word of its command
// line, or its short command name.
QString executableNameOf(const QString &processDir)
{
    QString target = QFile::symLinkTarget(processDir + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        // A program replaced while it runs keeps its old path with this mark.
        const QString deleted = QStringLiteral(" (deleted)");
        if (target.endsWith(deleted))
            target.chop(deleted.size());
        return target;
    }

    QFile cmdline(processDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray args = cmdline.readAll();
        const QByteArray first = args.left(args.indexOf('\0'));
        if (!first.isEmpty())
            return QFile::decodeName(first);
    }

    QFile comm(processDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return QString();
}

// A process that has ended but not yet been collected by its parent (a zombie) still has its entry,
// with the short name but no executable: it is not running.
bool hasEnded(const QString &processDir)
{
    QFile stat(processDir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state …": the name may hold blanks and parentheses, the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'Z' || state == 'X';
}

bool namesMatch(const QString &executableName, const QString &fileName)
{
    if (executableName.isEmpty())
        return false;
    const QString filePart = QFileInfo(executableName).fileName();
    return filePart.compare(fileName, Qt::CaseInsensitive) == 0 ||
           executableName.compare(fileName, Qt::CaseInsensitive) == 0;
}

} // namespace

int CountRunningInstances(const QString &fileName)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int count = 0;
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString processDir = proc.filePath(entry);
        if (namesMatch(executableNameOf(processDir), fileName) && !hasEnded(processDir))
            ++count;
    }
    return count;
}
