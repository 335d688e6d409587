#include "records_app/shell/PasswordChangeForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/KeyScheme.h"
#include "records_app/shell/Themes.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "records_app/core/schema.h"
#include "foundation/core/sqlfunctions.h"

TPasswordChangeFrm *PasswordChangeFrm = nullptr;

namespace
{
constexpr int PasswordMaxLength = 16;
constexpr int PasswordMinLength = 6;

QLineEdit *newPasswordEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(PasswordMaxLength);
    edit->setMinimumWidth(150);
    return edit;
}

bool passwordMatchesStoredDigest(const QString &password)
{
    RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(AdminTable) +
               QStringLiteral(" WHERE `admin_key`='password' AND `admin_value`='") + Md5Hex(password) +
               QStringLiteral("' LIMIT 1"),
           true);
    return !SharedQuery().IsEmpty();
}
} // namespace

TPasswordChangeFrm::TPasswordChangeFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordChangeFrm"));
    setWindowTitle(QStringLiteral("تغییر رمز عبور"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(TahomaFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(currPassEdt, newPassEdt);
    setTabOrder(newPassEdt, confPassEdt);
    setTabOrder(confPassEdt, actionBtn);
    setTabOrder(actionBtn, closeBtn);

    InstallKeyScheme(this, closeBtn, actionBtn);
    connect(actionBtn, &QPushButton::clicked, this, [this] { ReportErrors([this] { actionBtnClick(); }); });
    connect(closeBtn, &QPushButton::clicked, this, &TPasswordChangeFrm::closeBtnClick);
}

QString TPasswordChangeFrm::failedCheckMessage()
{
    const QString current = currPassEdt->text();
    const QString newPassword = newPassEdt->text();
    const QString repetition = confPassEdt->text();
    if (current.isEmpty())
        return QStringLiteral("رمز عبور خالیست.");
    if (!passwordMatchesStoredDigest(current))
        return QStringLiteral("رمز عبور فعلی صحیح نیست.");
    if (newPassword.isEmpty())
        return QStringLiteral("رمز عبور جدید خالیست.");
    if (newPassword.size() < PasswordMinLength)
        return QStringLiteral("رمز عبور جدید کمتر از 6 کاراکتر است.");
    if (repetition.isEmpty())
        return QStringLiteral("تکرار رمز عبور جدید خالیست.");
    if (repetition != newPassword)
        return QStringLiteral("رمز عبور جدید و تکرار آن باید یکسان باشند.");
    return QString();
}

void TPasswordChangeFrm::actionBtnClick()
{
    const QString message = failedCheckMessage();
    if (!message.isEmpty()) {
        ShowAdInfo(message);
        return;
    }
    UpdateRows(AdminTable, {QStringLiteral("admin_value")}, {Md5Hex(newPassEdt->text())},
               QStringLiteral("`admin_key`='password'"));
    ShowAdInfo(QStringLiteral("رمز عبور با موفقیت تغییر یافت."));
    close();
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
    FormClose();
    QDialog::done(result);
}
