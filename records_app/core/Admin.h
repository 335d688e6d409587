#pragma once

#include <optional>

#include <QString>

// The `admin` table's settings (workshop title, login password digest) and the records program's
// session preparation at start. Every function runs on the shared query of the data module and lets
// DbError through.

// The one user name of the login.
inline const QString LoginUserName = QStringLiteral("admin");

// The main window's caption before the workshop title is known, and with it.
QString ProgramTitleCaption();
QString WorkshopTitleCaption(const QString &workshopTitle);

// The workshop title stored under "appTitle"; empty when there is none.
[[nodiscard]] QString ReadWorkshopTitle();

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
// UpgradeTables) with the search grams (AddMissingSearchGrams).
void PrepareServerSession();
