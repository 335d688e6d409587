#pragma once

#include <QString>

// The folder of the executables, with a trailing "/". Every file beside the programs (dbconfig.ini,
// app.ini, backup/, images/, mysql/ …) is addressed as AppDir() + relative path.
QString AppDir();

// Points AppDir() at another folder (tests use an installation-like temporary folder);
// an empty path returns to the executable's own folder.
void SetAppDir(const QString &path);
