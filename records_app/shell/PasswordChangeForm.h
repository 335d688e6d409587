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

    // Runs whenever the window is shown: the cursor starts in the first box.
    void FormShow();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TPasswordChangeFrm *PasswordChangeFrm;
