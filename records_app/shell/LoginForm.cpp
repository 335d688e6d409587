/*
 * Builds the login dialog and holds the global login flags. Button1 checks the typed name and
 * password with CredentialsAccepted; on success it sets LoggedIn and LoginAccepted and accepts the
 * dialog. Every end of the dialog passes through done, which saves the user name and ends the
 * program unless a login was accepted. The exit button, the close box and closing after a failed
 * attempt therefore all end the program. Escape is swallowed, so the dialog cannot be dismissed by
 * key.
 */
#include "records_app/shell/LoginForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/ui/PictureBox.h"
#include "records_app/shell/Pictures.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/SourceForm.h"
#include "foundation/ui/Themes.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/core/appoptions.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/Admin.h"

// LoggedIn and LoginAccepted are set true together, only in Button1Click, and nothing here sets
// them back.
bool LoggedIn = false;
bool LoginAccepted = false;
TloginFrm *loginFrm = nullptr;

namespace
{
const QString LoginFailedMessage = QStringLiteral("نام کاربری یا رمز عبور اشتباه است.");

QLineEdit *newLeftToRightEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    MakeLeftToRight(edit);
    return edit;
}
} // namespace

TloginFrm::TloginFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("loginFrm"), QStringLiteral("ورود به سیستم"), WindowFrame::Dialog);

    lockImg = new TPictureBox(this);
    lockImg->setObjectName(QStringLiteral("lockImg"));
    lockImg->setFixedSize(64, 64);
    // This picture is only the first one; FormShow replaces it at every showing to match the
    // theme.
    lockImg->setPicture(PadlockPicture(true));

    Label1 = new QLabel(QStringLiteral("نام کاربری:"), this);
    usernameEdt = newLeftToRightEdit(this);
    usernameEdt->setObjectName(QStringLiteral("usernameEdt"));
    Label2 = new QLabel(QStringLiteral("رمز عبور:"), this);
    passwordEdt = newLeftToRightEdit(this);
    passwordEdt->setObjectName(QStringLiteral("passwordEdt"));
    MakePasswordField(passwordEdt);
    Label1->setBuddy(usernameEdt);
    Label2->setBuddy(passwordEdt);

    Button1 = new QPushButton(QStringLiteral("ورود"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, it is pressed by Enter in either field, which tries the login.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("خروج"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(usernameEdt, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(passwordEdt, 1, 1);
    usernameEdt->setMinimumWidth(170);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);

    auto *top = new QHBoxLayout(this);
    top->addWidget(lockImg, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(right);
    // The window takes exactly its layout's size hint and cannot be resized.
    top->setSizeConstraint(QLayout::SetFixedSize);

    SetTabOrder({usernameEdt, passwordEdt, Button1, Button2});

    connect(Button1, &QPushButton::clicked, this, [this] { ReportErrors([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &TloginFrm::Button2Click);
}

void TloginFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TloginFrm::FormShow()
{
    // The padlock picture is taken from _SourceFrm to suit the current theme at every showing, so
    // a theme change appears at the next opening; _SourceFrm must already exist by then.
    const TPictureBox *padlock = CurrentThemeIsDark() ? _SourceFrm->lock1Img : _SourceFrm->lockImg;
    lockImg->setPicture(padlock->picture());
    // The name saved by FormClose on the last ending. When it is empty, the focus goes to the name
    // field.
    usernameEdt->setText(ReadAppOption(QStringLiteral("Login"), QStringLiteral("defaultUsername")));
    // With the user name there from the last time, the password is what is left to type.
    if (usernameEdt->text().isEmpty())
        usernameEdt->setFocus();
    else
        passwordEdt->setFocus();
}

void TloginFrm::Button1Click()
{
    // A failed check keeps the dialog open with both fields as they were typed.
    if (!CredentialsAccepted(usernameEdt->text(), passwordEdt->text())) {
        ShowAdInfo(LoginFailedMessage);
        return;
    }
    LoggedIn = true;
    LoginAccepted = true;
    // accept goes through done, so FormClose runs and sees LoginAccepted already true.
    accept();
}

void TloginFrm::Button2Click()
{
    // close rejects the dialog through done. With no accepted login, this ends the program.
    close();
}

void TloginFrm::FormClose()
{
    // The name is saved at every end, whether the login was accepted or not, and an empty field
    // saves an empty name.
    WriteAppOption(QStringLiteral("Login"), QStringLiteral("defaultUsername"), usernameEdt->text());
    if (!LoginAccepted)
        EndProgram();
}

void TloginFrm::done(int result)
{
    // FormClose runs before the base's done, so the name is saved and EndProgram is called before
    // the dialog's result is delivered.
    FormClose();
    QDialog::done(result);
}

void TloginFrm::keyPressEvent(QKeyEvent *event)
{
    // The window has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
