#pragma once

#include <QString>

// The program's version as four decimal numbers joined by ".": major, minor and release of the
// project's version and the build number given at configuration (DARVAK_BUILD_NUMBER, 0 when none).
QString VersionText();
