#pragma once

#include <QString>

// The number of running processes whose executable is named `fileName`: the file-name part of the
// executable, or its whole path, compared without regard to letter case. The calling process counts
// itself when its own executable carries that name.
int CountRunningInstances(const QString &fileName);
