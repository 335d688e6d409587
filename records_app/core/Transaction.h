#pragma once

#include <QString>

#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"

// Runs `save` on the shared query between START TRANSACTION and COMMIT and returns what it returns. On
// any error the transaction is rolled back and the error goes on to the caller, so a save is written
// whole or not at all.
template <typename Save> auto InTransaction(Save save)
{
    RunSql(QStringLiteral("START TRANSACTION"), false);
    try {
        auto result = save();
        RunSql(QStringLiteral("COMMIT"), false);
        return result;
    } catch (...) {
        try {
            RunSql(QStringLiteral("ROLLBACK"), false);
        } catch (const AppError &) {
            // The connection is gone: the server drops the open transaction by itself.
        }
        throw;
    }
}
