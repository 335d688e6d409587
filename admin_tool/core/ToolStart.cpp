/*
 * Reads dbconfig.ini and opens its stored password envelope to classify the configuration as
 * missing, unusable or ready.
 */
#include "admin_tool/core/ToolStart.h"

#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"

ConfigCheck CheckToolConfiguration()
{
    try {
        if (!ReadDbConfig())
            return ConfigCheck::FileMissing;
        const DbConfigKeys keys = ReadDbConfigKeys(AppDir() + QStringLiteral("dbconfig.ini"));
        // The decrypted text is not kept; only whether this call throws AppError decides the
        // result.
        DecryptConfigPassword(keys.password.value_or(QString()), ConfigPassphrase());
    } catch (const AppError &) {
        return ConfigCheck::EnvelopeFails;
    }
    return ConfigCheck::Ready;
}
