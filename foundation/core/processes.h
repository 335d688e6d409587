#pragma once

#include <QString>

// The number of running processes whose executable is named `fileName`: the file-name part of the
// executable, or its whole path, compared without regard to letter case. The calling process counts
// itself when its own executable carries that name.
int CountRunningInstances(const QString &fileName);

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
