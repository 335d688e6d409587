/*
 * Reads the database configuration; on failure shows the missing-file error box, then returns
 * false.
 */
#include "foundation/ui/dbconfigbox.h"

#include "foundation/core/dbconfig.h"
#include "foundation/ui/admsgdlg.h"

bool ReadDbConfigWithMessage()
{
    if (ReadDbConfig())
        return true;
    ShowAdMessage(DbConfigMissingMessage, amError, AdOK, 0);
    return false;
}
