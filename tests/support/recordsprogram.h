#pragma once

// Test support of the records program: one reset of everything it keeps for the whole process, the
// answers its login window takes, and the fixture of a run: the window set over a test installation,
// connected and, where asked, logged in.

#include <QString>

#include "tests/support/modalanswer.h"
#include "tests/support/testinstallation.h"
#include "tests/support/uiprogramstate.h"

// The one user and the password whose digest the table script stores.
inline const QString AdminUser = QStringLiteral("admin");
inline const QString InitialPassword = QStringLiteral("darvak123");

// Back to a fresh start of the records program: modal windows closed, the window set destroyed (the data
// module and its connection with it), the login and an earlier end forgotten, the default theme applied,
// then ResetUiProgramState. Suites call it in init(), and in cleanup() through
// RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState()).
void ResetRecordsProgramState();

// The login window's answers: LogIn types the user name and the password and presses "ورود";
// LeaveLogin presses "خروج", after typing `user` into the user name box when it is given.
ModalAction LogIn(const QString &user = AdminUser, const QString &password = InitialPassword);
ModalAction LeaveLogin(const QString &user = QString());

// The OK caption of the platform's message box (the start-up's plain messages and the error report).
inline const QString PlatformOk = QStringLiteral("OK");

// What each answered window showed, in turn: "login" for the login window, the message for the others.
QStringList WhatWasSeen(const ModalAnswers &answers);

// A program name of this test process alone, so that the single-copy lock lets a start go on even
// while other copies of the tests run.
QString UnusedProgramName();

// One run of the program over the installation that AppDir() points at: reads dbconfig.ini, creates
// the window set and connects its data module, as the start-up does. The destructor ends the run (window
// set destroyed, login and end forgotten). Check ready() before using it.
class ProgramRun
{
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool ready() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // Logs in through the login window as a user would; returns what went wrong, empty once logged in.
    [[nodiscard]] QString logIn(const QString &user = AdminUser, const QString &password = InitialPassword);

private:
    QString m_problem;
};

// The fixture of the records suites: an installation with its own database on the test server and a
// run of the program over it, connected and logged in as the admin user, with the search grams made as
// the start-up makes them.
//
//     REQUIRE_TEST_SERVER(server);
//     LoggedInProgram program(server, QStringLiteral("dvk_list"));
//     QVERIFY2(program.ready(), qPrintable(program.problem()));
//
// A suite that shares one program among its functions (made in initTestCase) calls
// resetBetweenFunctions() in init() and cleanup() instead of ResetRecordsProgramState().
class LoggedInProgram
{
public:
    LoggedInProgram(const TestServer &server, const QString &databasePrefix);

    bool ready() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    // Everything program-wide back to a fresh start except what this fixture holds, which is set again
    // as it was after the login: the installation folder, its connection settings, the window set with
    // its connection and shared query, the login. Modal windows are closed, the windows of the set
    // hidden, the clock, the program's end and the theme reset.
    void resetBetweenFunctions();

    TestInstallation installation; // first: the run reads its dbconfig.ini
    ProgramRun run;

private:
    QString m_problem;
};
