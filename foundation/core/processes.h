#pragma once

#include <QString>

// One running copy of a program per user and installation folder. A copy holds a lock on a file of
// the user's runtime folder named after the program and the installation folder; the system drops the
// lock when the process ends, however it ends, so a copy that crashed never blocks the next start, and
// the same program of another installation, or of another user, is not counted.
class SingleCopyLock
{
public:
    // Tries to take the lock of `programName` in installation folder `folder` without waiting.
    SingleCopyLock(const QString &programName, const QString &folder);
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock &) = delete;
    SingleCopyLock &operator=(const SingleCopyLock &) = delete;

    // False when another copy holds the lock. A lock file that cannot be made at all (no runtime
    // folder) counts as taken: the program is not refused for a place it cannot write.
    bool taken() const { return m_taken; }

private:
    int m_fd = -1;
    bool m_taken = false;
};

// The lock file of `programName` in installation folder `folder`.
QString SingleCopyLockPath(const QString &programName, const QString &folder);

// The process id written into that lock file by the copy that took it last; 0 when there is none. The
// copy may have ended since: the file stays behind.
qint64 SingleCopyLockHolder(const QString &programName, const QString &folder);

// Takes the lock of `programName` in the installation folder (AppDir()) for the rest of the process,
// or keeps the one taken already. False when another copy runs.
bool TakeSingleCopyLock(const QString &programName);

// Gives up the lock that TakeSingleCopyLock took (tests start a program several times in one process).
void ReleaseSingleCopyLock();

// The state letter the system shows for process `pid` in /proc ('R' running, 'S' sleeping, 'T'
// stopped, 'Z' ended but not yet collected by its parent …); 0 when the process has no entry, '?'
// when its entry cannot be understood.
char ProcessState(qint64 pid);

// True while process `pid` exists and has not ended: a process that has ended but was not yet
// collected (a zombie) runs no more.
bool ProcessRunning(qint64 pid);

// Starts the program `fileName` of the installation folder (AppDir()) in that folder, detached (it
// lives on when the caller ends), with an empty argument list. False when it could not be started.
bool StartInstallationProgram(const QString &fileName);

// The administration tool's program in the installation folder.
inline const QString AdminToolProgramName = QStringLiteral("ZelvanMyAdminForm");
