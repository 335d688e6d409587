/*
 * Clears the foundation's process-wide settings (folder, database configuration, clock and shared
 * query), so each test starts fresh.
 */
#include "tests/support/programstate.h"

#include <QString>

#include "foundation/core/appdir.h"
#include "foundation/core/clock.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/sqlfunctions.h"

void ResetProgramWideState()
{
    SetAppDir(QString());
    ClearDbConfig();
    ResetClockForTests();
    SetSharedQuery(nullptr);
}
