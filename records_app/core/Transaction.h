#pragma once

#include <QString>

#include "foundation/core/connection.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"

// Runs `save` on the shared query between START TRANSACTION and COMMIT and returns what it returns. On
// any error the transaction is rolled back and the error goes on to the caller, so a save is written
// whole or not at all. The connection knows that a transaction is open: a connection lost inside it is
// opened again but none of its statements is repeated (the error says that nothing was written, and the
// caller's retry of the whole save works).
template <typename Save> auto InTransaction(Save save)
{
    const QString connection = SharedQuery().ConnectionName();
    RunSql(QStringLiteral("START TRANSACTION"), false);
    SetTransactionState(connection, TransactionState::Open);
    try {
        auto result = save();
        SetTransactionState(connection, TransactionState::Committing);
        RunSql(QStringLiteral("COMMIT"), false);
        SetTransactionState(connection, TransactionState::None);
        return result;
    } catch (...) {
        SetTransactionState(connection, TransactionState::None);
        try {
            RunSql(QStringLiteral("ROLLBACK"), false);
        } catch (const AppError &) {
            // The connection is gone: the server drops the open transaction by itself.
        }
        throw;
    }
}
