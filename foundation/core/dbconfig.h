#pragma once

#include <future>
#include <optional>

#include <QString>

// The connection settings, empty at start, filled by ReadDbConfig only.
extern QString DbHost;
extern QString DbPort; // decimal text; converted when the connection is set up
extern QString DbUser;
extern QString DbPassword; // deciphered from the envelope in dbconfig.ini
extern QString DbName;
extern QString DbCodepage;
// A workstation's: the file of the server's certificate authority, from the installation folder
// (key "ca"); empty on the computer that holds the server, whose programs connect over loopback.
extern QString DbCaFile;

// The message for a missing dbconfig.ini, shown by the caller of ReadDbConfig.
inline const QString DbConfigMissingMessage =
    QStringLiteral("فایل پیکربندی پیدا نشد. احتمالا نصب نرم افزار بصورت کامل صورت نگرفته است.");

// True when AppDir() holds a database (its data folder "mysql/data" has files) but no dbconfig.ini: the
// records are there, the password that opens them is lost, and the administration tool can give the
// database a new one.
bool DatabaseWithoutDbConfig();

// The question of the records program then.
inline const QString DatabaseWithoutDbConfigQuestion =
    QStringLiteral("فایل dbconfig.ini که رمز پایگاه داده را نگه می‌دارد پیدا نشد، اما پایگاه داده این نصب و اطلاعات "
                   "آن سر جای خود "
                   "است.\r\nآیا برنامه مدیریت پایگاه داده باز شود تا دسترسی به پایگاه داده را بازیابی کنید؟");

// The keys of section "Config" of a file in the form of dbconfig.ini as they stand (an absent key is
// empty; the password stays in its envelope). The one reader of those keys: ReadDbConfig and Setup's
// template both use it.
struct DbConfigKeys {
    std::optional<QString> host;
    std::optional<QString> port;
    std::optional<QString> user;
    std::optional<QString> password;
    std::optional<QString> name;
    std::optional<QString> codepage;
    std::optional<QString> ca;
};
DbConfigKeys ReadDbConfigKeys(const QString &path);

// Reads AppDir() + "dbconfig.ini" (section "Config") into the connection settings.
// Returns false when the file does not exist (the caller says so: DbConfigMissingMessage); the
// settings stay untouched then.
// Throws InvalidDataError when the password envelope fails its check: DbHost, DbPort and DbUser hold
// the new values then, DbPassword, DbName and DbCodepage their earlier ones.
[[nodiscard]] bool ReadDbConfig();

// Starts deriving the key of the envelope in AppDir() + "dbconfig.ini" on a thread of its own, so that
// ReadDbConfig finds the key kept instead of deriving it while the program waits (the start makes its
// application object meanwhile). A missing file or an envelope that cannot be read does nothing here:
// ReadDbConfig reports them as usual. The future ends with the thread.
[[nodiscard]] std::future<void> DeriveDbConfigKeyAhead();

// Empties the connection settings (tests start each case from nothing).
void ClearDbConfig();
