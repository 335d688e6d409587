/*
 * Keeps one running copy of a program per user and installation folder by holding an exclusive
 * flock on a lock file, and reads process states from /proc. SingleCopyLockPath names the file
 * after the program and a digest of the canonical folder, and SingleCopyLock opens and locks it.
 * TakeSingleCopyLock parks the lock in a process-wide slot until ReleaseSingleCopyLock empties
 * that slot; destroying the lock closes its descriptor, and the system then drops the lock.
 */
#include "foundation/core/processes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "foundation/core/appdir.h"

namespace
{

// The held lock of this process and what it was taken for.
struct HeldLock {
    std::unique_ptr<SingleCopyLock> lock;
    QString path;
};

HeldLock &heldLock()
{
    // A function-local static, built on first use, so a held lock lives until the process ends or
    // ReleaseSingleCopyLock replaces it.
    static HeldLock held;
    return held;
}

QString canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // Symbolic links and relative spellings of one folder resolve to the same text, so they share
    // one lock file. A folder that does not exist has no canonical path and falls back to its
    // absolute one.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

SingleCopyLock::SingleCopyLock(const QString &programName, const QString &folder)
{
    const QString path = SingleCopyLockPath(programName, folder);
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs started later, such as
    // those of StartInstallationProgram.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_taken = true;
        return;
    }
    // LOCK_NB fails at once while another open file holds the lock. m_taken then stays false.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_taken = true;
    // Who holds it, for a look from outside; the lock itself is what counts.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    [[maybe_unused]] const bool written =
        ::ftruncate(m_fd, 0) == 0 && ::write(m_fd, pid.constData(), size_t(pid.size())) == pid.size();
}

SingleCopyLock::~SingleCopyLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SingleCopyLockPath(const QString &programName, const QString &folder)
{
    const QByteArray folderDigest =
        QCryptographicHash::hash(QFile::encodeName(canonicalFolder(folder)), QCryptographicHash::Sha256).toHex();
    QString runtimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder of the user's, the installation folder holds the lock.
    if (runtimeFolder.isEmpty())
        runtimeFolder = canonicalFolder(folder);
    // The first 16 hex digits, 64 bits of the SHA-256 digest, give a name of the form "program-<16
    // hex>.lock".
    return runtimeFolder + QLatin1Char('/') + programName + QLatin1Char('-') +
           QString::fromLatin1(folderDigest.left(16)) + QStringLiteral(".lock");
}

qint64 SingleCopyLockHolder(const QString &programName, const QString &folder)
{
    QFile file(SingleCopyLockPath(programName, folder));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // An empty file or text that is not a number reads as 0.
    return file.readLine().trimmed().toLongLong();
}

bool TakeSingleCopyLock(const QString &programName)
{
    HeldLock &held = heldLock();
    const QString path = SingleCopyLockPath(programName, AppDir());
    // flock belongs to each open file, so a second SingleCopyLock in this process would find the
    // lock held against it. The same path is therefore kept and not opened again.
    if (held.lock && held.path == path)
        return true;
    auto lock = std::make_unique<SingleCopyLock>(programName, AppDir());
    if (!lock->taken())
        return false;
    // For another path, the new lock is taken first; this assignment then destroys the old one and
    // releases it.
    held.lock = std::move(lock);
    held.path = path;
    return true;
}

void ReleaseSingleCopyLock()
{
    heldLock() = HeldLock();
}

char ProcessState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state …": the name may hold blanks and parentheses, the state follows the last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // A line with no ')' or nothing two places past it cannot be read, so it yields '?'.
    if (close < 0 || close + 2 >= line.size())
        return '?';
    return line.at(close + 2);
}

bool ProcessRunning(qint64 pid)
{
    const char state = ProcessState(pid);
    // '?' counts as running: the entry exists but its state is unknown.
    return state != 0 && state != 'Z' && state != 'X';
}

bool StartInstallationProgram(const QString &fileName)
{
    return QProcess::startDetached(AppDir() + fileName, {}, AppDir());
}
