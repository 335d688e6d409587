#pragma once

// The test database of the records core's suites: an installation-like folder with its own database on
// the test server (the table script loaded), the records program's data module connected to it (its
// query is the shared query of RunSql) and the delete procedures, search grams and tallies created as at start. Header
// only.

#include <memory>

#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"
#include "tests/support/testinstallation.h"

class RecordsDatabase
{
public:
    RecordsDatabase(const TestServer &server, const QString &databasePrefix) : installation(server, databasePrefix)
    {
        if (!installation.loadError.isEmpty()) {
            m_problem = installation.loadError;
            return;
        }
        module = std::make_unique<TMainDatMudle>();
        module->SetConnection(server.host, server.port, server.user, server.password, installation.database);
        try {
            module->Connect();
            CreateDeleteProcedures();
            AddMissingSearchGrams();
            AddMissingRecordTallies();
        } catch (const AppError &error) {
            m_problem = error.message();
        }
    }

    bool ready() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // Empties the four record tables (the admin rows stay).
    void emptyRecordTables() const
    {
        for (const QString &table : {InformationTable, InfoImageTable, TechnicalTable, InjectorTable})
            RunSql(QStringLiteral("DELETE FROM ") + QuoteName(table), false);
    }

    TestInstallation installation;
    std::unique_ptr<TMainDatMudle> module; // destroyed before the installation drops the database

private:
    QString m_problem;
};
