#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TPictureBox;

// Set by a successful login and never cleared during the run; the main window's activation check
// reads LoggedIn, the login window's closing reads LoginAccepted.
extern bool LoggedIn;
extern bool LoginAccepted;

// The login window of the one user "admin".
class TloginFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TloginFrm(QWidget *parent = nullptr);

    TPictureBox *lockImg = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *usernameEdt = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *passwordEdt = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

public slots:
    void FormShow();
    void Button1Click();
    void Button2Click();
    // Runs whenever the window closes, however it is closed.
    void FormClose();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

extern TloginFrm *loginFrm;
