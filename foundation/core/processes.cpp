#include "foundation/core/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "foundation/core/appdir.h"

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
        // A process that has ended but was not yet collected still has its entry, with the short name
        // but no executable.
        if (namesMatch(executableNameOf(proc.filePath(entry)), fileName) && ProcessRunning(entry.toLongLong()))
            ++count;
    }
    return count;
}

char ProcessState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state …": the name may hold blanks and parentheses, the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return '?';
    return line.at(close + 2);
}

bool ProcessRunning(qint64 pid)
{
    const char state = ProcessState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

bool StartInstallationProgram(const QString &fileName)
{
    return QProcess::startDetached(AppDir() + fileName, {}, AppDir());
}
