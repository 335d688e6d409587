#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Replaces the digest of the login password.
class TPasswordChangeFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordChangeFrm(QWidget *parent = nullptr);

    QLabel *Label8 = nullptr;
    QLineEdit *currPassEdt = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *newPassEdt = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *confPassEdt = nullptr;
    QPushButton *actionBtn = nullptr;
    QPushButton *closeBtn = nullptr;

public slots:
    void actionBtnClick();
    void closeBtnClick();
    // Runs whenever the window closes, however it is closed.
    void FormClose();

    void done(int result) override;

private:
    // The first failing test's message, or an empty text when the change may go ahead.
    QString failedCheckMessage();
};

extern TPasswordChangeFrm *PasswordChangeFrm;
