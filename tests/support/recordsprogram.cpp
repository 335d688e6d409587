/*
 * Supplies the records program's test fixtures: a reset of its process-wide state, answers for its
 * login window, and runs that create the window set, connect its data module and log in.
 * LoggedInProgram constructs its installation before its ProgramRun, so the run finds the
 * installation's dbconfig.ini. The login goes through the real login window, answered by a
 * ModalAnswer. resetBetweenFunctions clears the process-wide state, then sets again what the
 * fixture holds.
 */
#include "tests/support/recordsprogram.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/core/appdir.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"
#include "records_app/shell/LoginForm.h"
#include "records_app/shell/Startup.h"
#include "foundation/ui/Themes.h"

void ResetRecordsProgramState()
{
    ResetDialogWatch();
    DestroyWindowSet();
    ResetProgramState();
    ApplyTheme(DefaultThemeIndex);
    ResetUiProgramState();
}

ModalAction LogIn(const QString &user, const QString &password)
{
    // The user name goes into the description, so a problem text shows whose login was tried.
    return ActOn<TloginFrm>(QStringLiteral("log in as \"%1\"").arg(user), [user, password](TloginFrm *login) {
        login->usernameEdt->setText(user);
        login->passwordEdt->setText(password);
        login->Button1->click();
    });
}

ModalAction LeaveLogin(const QString &user)
{
    return ActOn<TloginFrm>(QStringLiteral("leave the login"), [user](TloginFrm *login) {
        // An empty user leaves the user name box as it already is.
        if (!user.isEmpty())
            login->usernameEdt->setText(user);
        login->Button2->click();
    });
}

QStringList WhatWasSeen(const ModalAnswers &answers)
{
    QStringList seen;
    for (const SeenDialog &dialog : answers.seen()) {
        // Only the recorded SeenDialog is left once the dialog has closed, so the class name is
        // compared as text.
        const bool login = dialog.className == QLatin1String(TloginFrm::staticMetaObject.className());
        seen << (login ? QStringLiteral("login") : dialog.message);
    }
    return seen;
}

QString UnusedProgramName()
{
    // The process id makes the name differ between test processes running at once, as in
    // dvk-test-4711.
    return QStringLiteral("dvk-test-%1").arg(QCoreApplication::applicationPid());
}

ProgramRun::ProgramRun()
{
    // An earlier run's window set is cleared first, so a new run never meets it.
    DestroyWindowSet();
    ResetProgramState();
    try {
        // A missing configuration is reported rather than thrown, and the window set is then never
        // created.
        if (!ReadDbConfig()) {
            m_problem = QStringLiteral("no dbconfig.ini in ") + AppDir();
            return;
        }
        CreateWindowSet();
        MainDatMudle->SetConnectionFromConfig();
        MainDatMudle->Connect();
    } catch (const AppError &error) {
        m_problem = QStringLiteral("the run did not start: ") + error.message();
    }
}

ProgramRun::~ProgramRun()
{
    DestroyWindowSet();
    ResetProgramState();
}

QString ProgramRun::logIn(const QString &user, const QString &password)
{
    if (!ready())
        return m_problem;
    // The answer is armed before exec(), so it is already waiting when the login window opens
    // modally.
    ModalAnswer answer(LogIn(user, password));
    loginFrm->exec();
    if (!answer.answered())
        return answer.problem();
    // An answered dialog only means the button was clicked; LoggedIn shows whether the login was
    // accepted.
    if (!LoggedIn)
        return QStringLiteral("the login window did not log in");
    return QString();
}

LoggedInProgram::LoggedInProgram(const TestServer &server, const QString &databasePrefix)
    : installation(server, databasePrefix)
{
    // The problems are taken in construction order: the installation, then the run, then the
    // login.
    if (!installation.loadError.isEmpty())
        m_problem = QStringLiteral("the table script did not load: ") + installation.loadError;
    else if (!run.ready())
        m_problem = run.problem();
    else
        m_problem = run.logIn();
    if (!m_problem.isEmpty())
        return;
    // The start-up's preparation of the server makes the search grams that the lists' searches read and
    // the tallies that their counts and change checks read.
    try {
        AddMissingSearchGrams();
        AddMissingRecordTallies();
    } catch (const AppError &error) {
        m_problem = QStringLiteral("the search grams or tallies were not made: ") + error.message();
    }
}

void LoggedInProgram::resetBetweenFunctions()
{
    ResetDialogWatch();
    // Windows are hidden, not destroyed, so the shared window set and its connection carry over to
    // the next function.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    ResetProgramEnd();
    ApplyTheme(DefaultThemeIndex);
    ResetUiProgramState();

    // The folder, the configuration and the shared query are set again because
    // ResetUiProgramState, through ResetProgramWideState, cleared them.
    SetAppDir(installation.dir());
    if (!ReadDbConfig())
        qWarning("LoggedInProgram: the installation's dbconfig.ini is gone");
    if (MainDatMudle)
        SetSharedQuery(&MainDatMudle->MainZQuery);
    // The login flags follow ready(), so a fixture that failed to log in stays logged out.
    LoggedIn = ready();
    LoginAccepted = ready();
}
