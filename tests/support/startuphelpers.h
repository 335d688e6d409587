#pragma once

// Helpers of the records program's start-up tests: answering the windows that the start-up shows in
// turn, and a fresh start of the program's window set in an installation-like folder.

#include <memory>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "records_app/shell/LoginForm.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/Startup.h"
#include "foundation/core/dbconfig.h"
#include "tests/support/dialogdriver.h"

// One answer to a modal window: the login window gets the user name and password typed and "ورود"
// pressed (or, with `leaveLogin`, "خروج"); a message box of the platform is accepted; any other window gets its button
// `button` pressed. What each window showed is recorded: "login" for the login window, the message text for the others.
struct ModalAnswer {
    QString button;
    QString user;
    QString password;
    bool leaveLogin = false;

    static ModalAnswer press(const QString &caption) { return {caption, {}, {}, false}; }
    static ModalAnswer login(const QString &user, const QString &password) { return {{}, user, password, false}; }
    // Leaves the login window by "خروج", after typing `user` when it is given.
    static ModalAnswer leave(const QString &user = QString()) { return {{}, user, {}, true}; }
};

inline QString platformOkCaption()
{
    return QStringLiteral("OK");
}

// Arms the answers: the first for the next modal window, the next one for the window after it, and so
// on. Each answer arms its successor before it acts, so a window opened by the action is seen too.
inline void answerInTurn(std::shared_ptr<QStringList> seen, QList<ModalAnswer> answers)
{
    if (answers.isEmpty())
        return;
    DialogDriver::onNextModal([seen, answers](QWidget *dialog) mutable {
        const ModalAnswer answer = answers.takeFirst();
        answerInTurn(seen, answers);
        if (auto *login = qobject_cast<TloginFrm *>(dialog)) {
            seen->append(QStringLiteral("login"));
            if (answer.leaveLogin || !answer.button.isEmpty()) {
                if (!answer.user.isEmpty())
                    login->usernameEdt->setText(answer.user);
                login->Button2->click();
                return;
            }
            login->usernameEdt->setText(answer.user);
            login->passwordEdt->setText(answer.password);
            login->Button1->click();
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            seen->append(box->text());
            box->accept();
            return;
        }
        seen->append(DialogDriver::dialogMessage(dialog));
        if (!DialogDriver::clickButton(dialog, answer.button))
            dialog->close();
    });
}

inline std::shared_ptr<QStringList> answerInTurn(const QList<ModalAnswer> &answers)
{
    auto seen = std::make_shared<QStringList>();
    answerInTurn(seen, answers);
    return seen;
}

// A name no running process carries, so that the running-copy check lets the start go on even while
// other copies of the tests run.
inline QString unusedProgramName()
{
    return QStringLiteral("dvk-test-%1").arg(QCoreApplication::applicationPid());
}

// The login password whose digest the table script stores.
inline const QString InitialPassword = QStringLiteral("darvak123");

// The window set of one run of the program, connected to the installation's database.
inline void startConnectedRun()
{
    ResetProgramState();
    QVERIFY(ReadDbConfig());
    CreateWindowSet();
    MainDatMudle->SetConnectionFromConfig();
    MainDatMudle->Connect();
}
