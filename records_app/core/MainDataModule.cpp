/*
 * Owns the program's main MySQL connection and its shared query, builds the connection settings
 * from the configured values, and opens the connection. It also removes NO_BACKSLASH_ESCAPES from
 * a session's sql_mode. The constructor registers the query as the shared one and installs a
 * session set-up that repeats the sql_mode change when the connection is opened again. The
 * destructor undoes both before it removes the connection.
 */
#include "records_app/core/MainDataModule.h"

#include <QSqlError>
#include <QStringList>

#include "foundation/core/connection.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"

TMainDatMudle *MainDatMudle = nullptr;

TMainDatMudle::TMainDatMudle(const QString &connectionName)
    : MainZConnection(QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName)), MainZQuery(connectionName)
{
    SetSharedQuery(&MainZQuery);
    // A connection opened again after the server restarted gets the same session as the first one.
    SetSessionSetUp(connectionName, [this] { ClearNoBackslashEscapes(); });
}

TMainDatMudle::~TMainDatMudle()
{
    ReleaseSharedQuery(&MainZQuery);
    const QString name = MainZConnection.connectionName();
    SetSessionSetUp(name, {});
    MainZConnection.close();
    // The handle is dropped before removeDatabase, which expects no QSqlDatabase still to refer to
    // the connection.
    MainZConnection = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

ConnectionSettings ConfiguredConnectionSettings()
{
    bool ok = false;
    const int port = DbPort.trimmed().toInt(&ok);
    // " 3306 " passes after trimming, while an empty or non-numeric text throws.
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(DbPort));
    ConnectionSettings settings{DbHost, port, DbUser, DbPassword, DbName};
    settings.caFile = DbCaFile;
    return settings;
}

void TMainDatMudle::SetConnectionFromConfig()
{
    const ConnectionSettings settings = ConfiguredConnectionSettings();
    SetConnection(settings.host, settings.port, settings.user, settings.password, settings.database, settings.caFile);
}

void TMainDatMudle::SetConnection(const QString &host, int port, const QString &user, const QString &password,
                                  const QString &database, const QString &caFile)
{
    ConnectionSettings settings{host, port, user, password, database};
    settings.caFile = caFile;
    // The CA file is kept for Connect, which hands it to OpenPreparedConnection.
    m_caFile = caFile;
    MainZConnection = PrepareConnection(MainZConnection.connectionName(), settings);
}

void TMainDatMudle::Connect()
{
    if (MainZConnection.isOpen())
        return;
    OpenPreparedConnection(MainZConnection, m_caFile);
    // A session that cannot be prepared leaves the connection closed, so IsConnected stays false
    // and the next Connect tries again from the start.
    try {
        ClearNoBackslashEscapes();
    } catch (...) {
        MainZConnection.close();
        throw;
    }
}

void TMainDatMudle::ClearNoBackslashEscapes()
{
    ClearNoBackslashEscapesOn(MainZConnection.connectionName());
}

void ClearNoBackslashEscapesOn(const QString &connectionName)
{
    DbQuery query(connectionName);
    RunSqlOn(query, QStringLiteral("SELECT @@SESSION.sql_mode AS `mode`"), true);
    // For example, "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES" splits into two flags. The second is
    // removed, and the mode is set to 'STRICT_TRANS_TABLES'.
    QStringList flags = query.FieldText(QStringLiteral("mode")).split(u',', Qt::SkipEmptyParts);
    const qsizetype removed = flags.removeIf([](const QString &flag) {
        return flag.compare(QLatin1String("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive) == 0;
    });
    // The session's mode is only rewritten when the flag was present.
    if (removed > 0)
        RunSqlOn(query, QStringLiteral("SET SESSION sql_mode='") + flags.join(u',') + QStringLiteral("'"), false);
}
