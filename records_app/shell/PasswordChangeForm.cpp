/*
 * Builds the password change dialog: three password fields of up to 16 characters, an action
 * button and a close button. The action asks PasswordChangeProblem whether the three texts can be
 * accepted and shows its reason if not; otherwise it stores the new password's digest, confirms
 * and closes. Closing reaches done, directly or through QDialog's close and reject handling, and
 * done empties all three fields, so no typed password stays in the dialog between openings.
 */
#include "records_app/shell/PasswordChangeForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/Themes.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/Admin.h"

TPasswordChangeFrm *PasswordChangeFrm = nullptr;

namespace
{
// Applies to the current, new and repeated fields alike.
constexpr int PasswordMaxLength = 16;

QLineEdit *newPasswordEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    MakeLeftToRight(edit);
    MakePasswordField(edit);
    edit->setMaxLength(PasswordMaxLength);
    edit->setMinimumWidth(150);
    return edit;
}
} // namespace

TPasswordChangeFrm::TPasswordChangeFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("PasswordChangeFrm"), QStringLiteral("تغییر رمز عبور"), WindowFrame::Dialog);

    Label8 = new QLabel(QStringLiteral("رمز عبور فعلی:"), this);
    currPassEdt = newPasswordEdit(this, QStringLiteral("currPassEdt"));
    Label2 = new QLabel(QStringLiteral("رمز عبور جدید:"), this);
    newPassEdt = newPasswordEdit(this, QStringLiteral("newPassEdt"));
    Label1 = new QLabel(QStringLiteral("(حداقل 6)"), this);
    Label1->setFont(TahomaFont(8));
    Label4 = new QLabel(QStringLiteral("تکرار رمز جدید:"), this);
    confPassEdt = newPasswordEdit(this, QStringLiteral("confPassEdt"));
    Label8->setBuddy(currPassEdt);
    Label2->setBuddy(newPassEdt);
    Label4->setBuddy(confPassEdt);

    actionBtn = new QPushButton(QStringLiteral("تغییر رمز عبور"), this);
    actionBtn->setObjectName(QStringLiteral("actionBtn"));
    actionBtn->setToolTip(QStringLiteral("تغییر رمز عبور (F5)"));
    closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    // Enter goes to the focused control; only F5 and Escape act on the whole window.
    actionBtn->setAutoDefault(false);
    closeBtn->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(Label8, 0, 0);
    fields->addWidget(currPassEdt, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(newPassEdt, 1, 1);
    fields->addWidget(Label1, 1, 2);
    fields->addWidget(Label4, 2, 0);
    fields->addWidget(confPassEdt, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(actionBtn);
    buttons->addWidget(closeBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTabOrder({currPassEdt, newPassEdt, confPassEdt, actionBtn, closeBtn});

    // actionBtn is the scheme's action button and closeBtn its close button, matching the F5 and
    // Esc in their tooltips.
    InstallKeyScheme(this, closeBtn, actionBtn);
    // ReportErrors catches failures from the check or the digest store, so they are reported
    // instead of leaving the slot.
    connect(actionBtn, &QPushButton::clicked, this, [this] { ReportErrors([this] { actionBtnClick(); }); });
    connect(closeBtn, &QPushButton::clicked, this, &TPasswordChangeFrm::closeBtnClick);
}

void TPasswordChangeFrm::actionBtnClick()
{
    // All three texts are checked in one call; a non-empty result is the reason shown, and nothing
    // is stored.
    const QString problem = PasswordChangeProblem({currPassEdt->text(), newPassEdt->text(), confPassEdt->text()});
    if (!problem.isEmpty()) {
        ShowAdInfo(problem);
        return;
    }
    // Only the new text's digest is stored, and only after the check passed.
    StorePasswordDigest(newPassEdt->text());
    ShowAdInfo(QStringLiteral("رمز عبور با موفقیت تغییر یافت."));
    // close goes through done, which clears the fields.
    close();
}

void TPasswordChangeFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TPasswordChangeFrm::FormShow()
{
    // Each opening starts at the current password field.
    currPassEdt->setFocus();
}

void TPasswordChangeFrm::closeBtnClick()
{
    close();
}

void TPasswordChangeFrm::FormClose()
{
    currPassEdt->clear();
    newPassEdt->clear();
    confPassEdt->clear();
}

void TPasswordChangeFrm::done(int result)
{
    // The fields are cleared before the base done hides the dialog and sets its result, so the
    // next exec starts empty however the dialog was closed.
    FormClose();
    QDialog::done(result);
}
