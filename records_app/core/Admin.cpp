/*
 * Reads and writes the `admin` table's key/value rows and runs the server preparation at start.
 * The workshop title sits under "appTitle" and the password digest under "password". Most
 * functions go through the shared query. ReadWorkshopTitle and PrepareServerSessionOn also take a
 * DbQuery, so PrepareServerSessionAhead can run them on a second thread over a connection named
 * with a fresh UUID. That thread prepares the server first and reads the title after, and hands
 * both back through a future; PrepareServerSession does the same preparation on the calling
 * thread.
 */
#include "records_app/core/Admin.h"

#include <QSqlDatabase>
#include <QUuid>

#include "foundation/core/dbconfig.h"

#include "foundation/core/dbquery.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/ConcurrentSave.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"

namespace
{
const QString CompanyLine = QStringLiteral("شرکت نرم افزاری زلوان");
const QString CaptionSeparator = QStringLiteral(" - ");

// Builds the one-row lookup used by each keyed read; `condition` goes into the statement as
// written, so callers pass only fixed keys or a hexadecimal digest.
QString AdminRowStatement(const QString &condition)
{
    return QStringLiteral("SELECT * FROM ") + QuoteName(AdminTable) + QStringLiteral(" WHERE ") + condition +
           QStringLiteral(" LIMIT 1");
}
} // namespace

QString ProgramTitleCaption()
{
    return QStringLiteral("نرم افزار مدیریت اطلاعات تشخیص رنگ، تشخیص فنی و تنظیم انژکتور داروک") + CaptionSeparator +
           CompanyLine;
}

QString WorkshopTitleCaption(const QString &workshopTitle)
{
    return workshopTitle + CaptionSeparator + QStringLiteral("داروک") + CaptionSeparator + CompanyLine;
}

QString ReadWorkshopTitle()
{
    return ReadWorkshopTitle(SharedQuery());
}

QString ReadWorkshopTitle(DbQuery &query)
{
    RunSqlOn(query, AdminRowStatement(QStringLiteral("`admin_key`='appTitle'")), true);
    return query.FieldText(QStringLiteral("admin_value"));
}

std::optional<QString> ReadWorkshopTitleRow()
{
    RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(AdminTable), true);
    const DbQuery &rows = SharedQuery();
    // Rows are walked from 1 up to RecordCount and the loop returns at the first exact match, so
    // of several "appTitle" rows only the earliest counts.
    for (int i = 1; i <= rows.RecordCount(); ++i) {
        if (rows.Row(i).Text(QStringLiteral("admin_key")) == QLatin1String("appTitle"))
            return rows.Row(i).Text(QStringLiteral("admin_value"));
    }
    return std::nullopt;
}

void StoreWorkshopTitle(const QString &title)
{
    UpdateRows(AdminTable, {QStringLiteral("admin_value")}, {CleanSqlText(title)},
               QStringLiteral("`admin_key`='appTitle'"));
}

bool PasswordMatchesStoredDigest(const QString &password)
{
    // The digest is hexadecimal text, safe inside the quotes as it is.
    RunSql(AdminRowStatement(QStringLiteral("`admin_key`='password' AND `admin_value`='") + Md5Hex(password) +
                             QStringLiteral("'")),
           true);
    // A row comes back only when a "password" row holds exactly this digest, so with no password
    // row every password is refused.
    return !SharedQuery().IsEmpty();
}

bool CredentialsAccepted(const QString &user, const QString &password)
{
    // The checks that need no server come first, so an empty or wrong user name never sends a
    // statement.
    if (user.isEmpty() || password.isEmpty() || user != LoginUserName)
        return false;
    return PasswordMatchesStoredDigest(password);
}

// The checks follow the window's fields and stop at the first failure. A wrong current password is
// reported even when the new one is empty: a non-matching current with new "" and repetition ""
// gives the second message. The length counts UTF-16 units, so "12345" fails and "123456" passes.
QString PasswordChangeProblem(const PasswordChange &change)
{
    if (change.current.isEmpty())
        return QStringLiteral("رمز عبور خالیست.");
    if (!PasswordMatchesStoredDigest(change.current))
        return QStringLiteral("رمز عبور فعلی صحیح نیست.");
    if (change.newPassword.isEmpty())
        return QStringLiteral("رمز عبور جدید خالیست.");
    if (change.newPassword.size() < PasswordMinLength)
        return QStringLiteral("رمز عبور جدید کمتر از 6 کاراکتر است.");
    if (change.repetition.isEmpty())
        return QStringLiteral("تکرار رمز عبور جدید خالیست.");
    if (change.repetition != change.newPassword)
        return QStringLiteral("رمز عبور جدید و تکرار آن باید یکسان باشند.");
    return QString();
}

void StorePasswordDigest(const QString &password)
{
    UpdateRows(AdminTable, {QStringLiteral("admin_value")}, {Md5Hex(password)},
               QStringLiteral("`admin_key`='password'"));
}

void PrepareServerSession()
{
    // A workstation's account may neither set the server's globals nor make procedures or change
    // tables: the programs of the computer that holds the server do that at their start.
    if (!DbCaFile.isEmpty())
        return;
    PrepareServerSessionOn(SharedQuery());
}

void PrepareServerSessionOn(DbQuery &query, PreparationProgress *progress)
{
    // Time-outs first, then procedures, columns and table upgrades, so the schema read below sees
    // the tables as these steps left them.
    RunSqlOn(query,
             QStringLiteral("SET GLOBAL connect_timeout=864000, wait_timeout=864000, interactive_timeout=864000"),
             false);
    CreateDeleteProcedures(query);
    AddMissingSearchColumns(query);
    UpgradeTables(query);
    std::function<void(qint64, qint64)> gramWorkDone;
    if (progress) {
        // The total is stored before the amount done; the window's thread takes a non-zero
        // `gramWork` as a started build.
        gramWorkDone = [progress](qint64 done, qint64 total) {
            progress->gramWork = total;
            progress->gramWorkDone = done;
        };
    }
    // One catalogue read for both: building the grams leaves the tallies' triggers as they were.
    const StoredSchema stored = ReadStoredSchema(query, {SearchGramTable, RecordTallyTable});
    AddMissingSearchGrams(query, stored, gramWorkDone);
    AddMissingRecordTallies(query, stored);
}

namespace
{
// The second thread's connection, registered under a name of its own for as long as it lives.
class PreparationConnection
{
public:
    // The UUID suffix gives each instance a connection name of its own, so a preparation's
    // connection cannot take over the program's.
    explicit PreparationConnection(const ConnectionSettings &settings)
        : m_name(QStringLiteral("ServerPreparation-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase connection = PrepareConnection(m_name, settings);
        // A failed open is caught here and leaves m_open false; the registration made by
        // PrepareConnection stays and the destructor removes it.
        try {
            OpenPreparedConnection(connection, QString());
            ClearNoBackslashEscapesOn(m_name);
            m_open = true;
        } catch (const AppError &) {
            // Not opened: the caller prepares on its own connection.
        }
    }
    // Runs whether or not the open succeeded. In PrepareServerSessionAhead the DbQuery on this
    // connection is declared later and so destroyed first, leaving no query in use when the name
    // is removed.
    ~PreparationConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    PreparationConnection(const PreparationConnection &) = delete;
    PreparationConnection &operator=(const PreparationConnection &) = delete;

    bool isOpen() const { return m_open; }
    QString name() const { return m_name; }

private:
    QString m_name;
    bool m_open = false;
};
} // namespace

std::future<ServerPreparation> PrepareServerSessionAhead(const ConnectionSettings &settings,
                                                         std::shared_ptr<PreparationProgress> progress)
{
    // A workstation's settings give a default-constructed future, whose valid() is false, so the
    // caller can tell that no preparation runs.
    if (!settings.caFile.isEmpty())
        return {};
    // `settings` is copied into the task and `progress` is shared with it, so both outlive the
    // caller's objects. std::launch::async starts a new thread at once, and an exception thrown
    // inside is stored in the future and rethrown by get().
    return std::async(std::launch::async, [settings, progress] {
        const PreparationConnection connection(settings);
        ServerPreparation done;
        if (!connection.isOpen())
            return done;
        DbQuery query(connection.name());
        PrepareServerSessionOn(query, progress.get());
        // The title is read after the preparation and on the same connection, so it comes from the
        // tables as upgraded.
        done.workshopTitle = ReadWorkshopTitle(query);
        done.prepared = true;
        return done;
    });
}
