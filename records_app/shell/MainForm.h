#pragma once

#include <QImage>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class TPictureBox;

// The main window: a launcher with a banner, today's greeting, seven buttons and a menu. Showing it
// the first time connects to the database and asks for the login; the window itself appears after it.
class TMainFrm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainFrm(QWidget *parent = nullptr);

    TPictureBox *Image1 = nullptr;
    TPictureBox *mainLogoImg = nullptr;
    TPictureBox *Image2 = nullptr;
    QLabel *dateLbl = nullptr;
    QPushButton *listBtn = nullptr;
    QPushButton *optionBtn = nullptr;
    QPushButton *changePasswordBtn = nullptr;
    QPushButton *buBtn = nullptr;
    QPushButton *restoreBtn = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *btnClose = nullptr;
    QTimer *dateTimer = nullptr;

    QMenuBar *MainMenu = nullptr;
    QMenu *N1 = nullptr;
    QAction *N5 = nullptr;
    QMenu *N3 = nullptr;
    QAction *N4 = nullptr;
    QAction *OptionsMM = nullptr;
    QAction *backUpMM = nullptr;
    QAction *restoreMM = nullptr;
    QAction *N24 = nullptr;
    QAction *N26 = nullptr;

public slots:
    // The start-up step: runs once, when the window is shown for the first time.
    void FormShow();
    // The login check whenever the window becomes the active one.
    void FormActivate();
    void dateTimerTimer();

    void listBtnClick();
    void optionBtnClick();
    void changePasswordBtnClick();
    void buBtnClick();
    void restoreBtnClick();
    void Button2Click();
    void btnCloseClick();

public:
    // The caption with the workshop title of the `admin` table (or `title`, read already); the program's
    // own caption without one.
    void showWorkshopTitle();
    void showWorkshopTitle(const QString &title);

    // What the login does not show: the controls, the menu, the pictures (the banner from
    // images/cover.jpg when the start-up read one) and the greeting's timer. The window is made without
    // them (the controls' members are null until then) and CompleteWindowSet adds them once and lays the
    // window out at its fixed size; nothing happens the second time.
    void CompleteWindow();

    // The first show runs the start-up (FormShow, the login included) before the window is made on the
    // screen; after an end on the way the window does not appear.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMainMenu();
    // Connects MainDatMudle; on failure offers the administration tool, ends the program and returns false.
    bool connectDatabase();
    void loadReplaceablePictures();
    void showLogo();
    void runStartup();

    void centreOnScreen();

    QImage m_cover; // images/cover.jpg, read before the window is completed
    bool m_shownOnce = false;
    bool m_centreOnShow = false;
    bool m_complete = false;
};

extern TMainFrm *MainFrm;
