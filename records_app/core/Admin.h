#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>

#include <QString>
#include <QtGlobal>

#include "foundation/core/connection.h"

class DbQuery;

// The `admin` table's settings (workshop title, login password digest) and the records program's
// session preparation at start. Every function runs on the shared query of the data module, unless it
// says otherwise, and lets DbError through.

// The one user name of the login.
inline const QString LoginUserName = QStringLiteral("admin");

// The main window's caption before the workshop title is known, and with it.
QString ProgramTitleCaption();
QString WorkshopTitleCaption(const QString &workshopTitle);

// The workshop title stored under "appTitle"; empty when there is none. On the shared query or `query`.
[[nodiscard]] QString ReadWorkshopTitle();
[[nodiscard]] QString ReadWorkshopTitle(DbQuery &query);

// The options window's reading of the title: every `admin` row, walked from the first, and the value of
// the first whose key is exactly "appTitle" (letter case included, which the server's comparison
// ignores). Nothing when no row has that key.
[[nodiscard]] std::optional<QString> ReadWorkshopTitleRow();

// Stores the title under "appTitle": blanks and control characters at both ends dropped, the rest
// escaped. Without an "appTitle" row nothing changes and nothing is reported.
void StoreWorkshopTitle(const QString &title);

// True when `password`'s digest is the stored login password's.
[[nodiscard]] bool PasswordMatchesStoredDigest(const QString &password);

// True when `user` and `password` open the program: the user name is LoginUserName and the password's
// digest is the stored one. Empty texts never do.
[[nodiscard]] bool CredentialsAccepted(const QString &user, const QString &password);

// What the password-change window asks for, as typed.
struct PasswordChange {
    QString current;
    QString newPassword;
    QString repetition;
};

inline constexpr int PasswordMinLength = 6;

// The message of the first failing check of a password change (the current password checked against
// the stored digest), or an empty text when the change may go ahead.
[[nodiscard]] QString PasswordChangeProblem(const PasswordChange &change);

// Stores `password`'s digest as the login password.
void StorePasswordDigest(const QString &password);

// The server preparation of every start: the connection time-outs of ten days (the program keeps its
// one connection open while idle), the three delete procedures made again where they are missing or
// differ from the program's text, and the tables brought up to date (AddMissingSearchColumns,
// UpgradeTables) with the search grams (AddMissingSearchGrams) and the records' tallies
// (AddMissingRecordTallies). Nothing on a workstation (a CA file in
// dbconfig.ini): its account may do none of it.
void PrepareServerSession();

// How far a preparation on a second thread has come, read by the window's thread: the work of the
// search grams' build (AddMissingSearchGrams) done of the whole, `gramWork` 0 while no build has started.
struct PreparationProgress {
    std::atomic<qint64> gramWorkDone{0};
    std::atomic<qint64> gramWork{0};
};

// The same statements on `query`'s connection; `progress`, where given, follows the grams' build.
void PrepareServerSessionOn(DbQuery &query, PreparationProgress *progress = nullptr);

// What PrepareServerSessionAhead did: `prepared` is false when its connection could not be opened
// (nothing was prepared or read); otherwise the workshop title it read after the preparation.
struct ServerPreparation {
    bool prepared = false;
    QString workshopTitle;
};

// PrepareServerSession on a connection of its own, opened with `settings` on a second thread, followed
// by ReadWorkshopTitle there, so that the start-up goes on meanwhile; the caller waits for the future
// before anything reads the tables. When that connection could not be opened the caller prepares on its
// own connection once it has one. A statement that fails arrives from get() as its DbError. For a
// workstation's settings (a CA file) the future is empty (not valid). `progress`, where given, follows
// the preparation for a window that shows it; it must live until the future is ready.
[[nodiscard]] std::future<ServerPreparation>
PrepareServerSessionAhead(const ConnectionSettings &settings, std::shared_ptr<PreparationProgress> progress = nullptr);
