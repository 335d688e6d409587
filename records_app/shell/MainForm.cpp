/*
 * Builds the launcher window and drives the whole start-up from its first show. The first
 * setVisible(true) runs FormShow, which reads the database configuration, connects, sets the
 * caption, loads the replaceable pictures and runs the login modally; the window is shown and
 * centred only if the program has not ended by then. CompleteWindow builds the controls, menu,
 * pictures and greeting timer once, guarded by m_complete, so a cover read earlier waits in
 * m_cover until then. Each button and its matching menu action open the same modal dialog, and
 * closing the window, or activating it without a login, ends the program.
 */
#include "records_app/shell/MainForm.h"

#include <exception>
#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "records_app/records/InfoListForm.h"
#include "records_app/shell/AboutForm.h"
#include "records_app/shell/BackupForm.h"
#include "records_app/shell/LoginForm.h"
#include "records_app/shell/OptionsForm.h"
#include "records_app/core/Admin.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/shell/PasswordChangeForm.h"
#include "records_app/shell/RestoreForm.h"
#include "foundation/ui/PictureBox.h"
#include "records_app/shell/Pictures.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/SourceForm.h"
#include "records_app/shell/Startup.h"
#include "foundation/ui/Themes.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/windowsetup.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/core/appdir.h"
#include "foundation/core/dbconfig.h"
#include "foundation/ui/dbconfigbox.h"
#include "foundation/core/errors.h"
#include "foundation/core/processes.h"
#include "foundation/core/shamsi.h"

// Null until assigned elsewhere; TOptionsFrm checks it before refreshing the caption after the
// title is saved.
TMainFrm *MainFrm = nullptr;

namespace
{
// The fixed client size: Image1 takes the full 866 width and 356 of the 538 pixels, leaving 182
// for the greeting row, the buttons and the logo.
constexpr int ClientWidth = 866;
constexpr int ClientHeight = 538;
// The greeting's date is rewritten every 5000 ms, so after midnight it shows the new day within 5
// seconds.
constexpr int GreetingIntervalMs = 5000;

void showErrorBox(const QString &text)
{
    ShowAdMessage(text, amError, AdOK, 1);
}

// Launcher buttons share a minimum height of 32; listBtn is additionally made the window's default
// button after this.
QPushButton *newButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumHeight(32);
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}
} // namespace

TMainFrm::TMainFrm(QWidget *parent) : QMainWindow(parent)
{
    // The controls, the menu and the pictures come with CompleteWindow: the login shows none of them.
    SetUpWindow(this, QStringLiteral("MainFrm"), ProgramTitleCaption(), WindowFrame::MainWindow);
}

void TMainFrm::createControls()
{
    auto *client = new QWidget(this);
    // The fixed client size is what the SetFixedSize constraint in CompleteWindow turns into the
    // window's fixed size.
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    Image1 = new TPictureBox(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(ClientWidth, 356);

    Image2 = new TPictureBox(client);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(24, 24);
    Image2->setToolTip(QStringLiteral("کاربری"));

    dateLbl = new QLabel(QStringLiteral("امروز..."), client);
    dateLbl->setObjectName(QStringLiteral("dateLbl"));
    dateLbl->setFont(TahomaFont(8.5));

    mainLogoImg = new TPictureBox(client);
    mainLogoImg->setObjectName(QStringLiteral("mainLogoImg"));
    mainLogoImg->setAutoSize(true);
    mainLogoImg->setFixedSize(150, 62);

    listBtn = newButton(client, QStringLiteral("listBtn"), QStringLiteral("ثبت/ویرایش/نمایش اطلاعات"));
    // As the default button, listBtn answers Enter when no other button has focus; runStartup also
    // gives it the focus.
    listBtn->setDefault(true);
    listBtn->setMinimumWidth(190);
    optionBtn = newButton(client, QStringLiteral("optionBtn"), QStringLiteral("گزینه ها"));
    changePasswordBtn = newButton(client, QStringLiteral("changePasswordBtn"), QStringLiteral("تغییر رمز عبور"));
    buBtn = newButton(client, QStringLiteral("buBtn"), QStringLiteral("پشتیبان گیری"));
    restoreBtn = newButton(client, QStringLiteral("restoreBtn"), QStringLiteral("برگردان پشتیبان"));
    Button2 = newButton(client, QStringLiteral("Button2"), QStringLiteral("?"));
    Button2->setFixedWidth(40);
    btnClose = newButton(client, QStringLiteral("btnClose"), QStringLiteral("خروج"));

    auto *greeting = new QHBoxLayout;
    greeting->addWidget(Image2);
    greeting->addWidget(dateLbl, 1);

    auto *buttons = new QHBoxLayout;
    // This order matches SetTabOrder and the connects below; a new button has to be added to all
    // three lists.
    for (QPushButton *button : {listBtn, optionBtn, changePasswordBtn, buBtn, restoreBtn, Button2, btnClose})
        buttons->addWidget(button);

    auto *logoRow = new QHBoxLayout;
    logoRow->addStretch();
    logoRow->addWidget(mainLogoImg, 0, Qt::AlignBottom);

    auto *lower = new QVBoxLayout;
    lower->setContentsMargins(14, 10, 14, 8);
    lower->addLayout(greeting);
    lower->addSpacing(8);
    lower->addLayout(buttons);
    lower->addStretch();
    lower->addLayout(logoRow);

    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Image1);
    layout->addLayout(lower, 1);

    SetTabOrder({listBtn, optionBtn, changePasswordBtn, buBtn, restoreBtn, Button2, btnClose});

    connect(listBtn, &QPushButton::clicked, this, &TMainFrm::listBtnClick);
    connect(optionBtn, &QPushButton::clicked, this, &TMainFrm::optionBtnClick);
    connect(changePasswordBtn, &QPushButton::clicked, this, &TMainFrm::changePasswordBtnClick);
    connect(buBtn, &QPushButton::clicked, this, &TMainFrm::buBtnClick);
    connect(restoreBtn, &QPushButton::clicked, this, &TMainFrm::restoreBtnClick);
    connect(Button2, &QPushButton::clicked, this, &TMainFrm::Button2Click);
    connect(btnClose, &QPushButton::clicked, this, &TMainFrm::btnCloseClick);
}

void TMainFrm::CompleteWindow()
{
    // The guard makes a second call a no-op; without it every call would build another set of
    // controls, menus and timers over the first.
    if (m_complete)
        return;
    m_complete = true;
    createControls();
    // std::exchange hands the cover read by loadReplaceablePictures to the banner and leaves
    // m_cover empty, so the image is not held twice; with no cover the built-in banner is used.
    Image1->setPicture(m_cover.isNull() ? MainBannerPicture() : std::exchange(m_cover, QImage()));
    Image2->setPicture(UserPicture());
    mainLogoImg->setPicture(LogoPicture(true));
    createMainMenu();
    // With SetFixedSize the window takes its layout's size and cannot be resized; activate applies
    // it now so frameGeometry is right when centreOnScreen runs on the first show.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    dateTimer = new QTimer(this);
    dateTimer->setObjectName(QStringLiteral("dateTimer"));
    dateTimer->setInterval(GreetingIntervalMs);
    connect(dateTimer, &QTimer::timeout, this, &TMainFrm::dateTimerTimer);
    dateTimer->start();
}

void TMainFrm::createMainMenu()
{
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));

    N1 = MainMenu->addMenu(QStringLiteral("اطلاعات"));
    N1->setObjectName(QStringLiteral("N1"));
    N5 = N1->addAction(QStringLiteral("ثبت/ویرایش/نمایش"));
    N5->setObjectName(QStringLiteral("N5"));

    N3 = MainMenu->addMenu(QStringLiteral("مدیریت"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = N3->addAction(QStringLiteral("تغییر رمز عبور"));
    N4->setObjectName(QStringLiteral("N4"));
    OptionsMM = N3->addAction(QStringLiteral("گزینه ها"));
    OptionsMM->setObjectName(QStringLiteral("OptionsMM"));
    backUpMM = N3->addAction(QStringLiteral("پشتیبان گیری"));
    backUpMM->setObjectName(QStringLiteral("backUpMM"));
    restoreMM = N3->addAction(QStringLiteral("بازگردانی پشتیبان"));
    restoreMM->setObjectName(QStringLiteral("restoreMM"));

    N24 = MainMenu->addAction(QStringLiteral("درباره ما"));
    N24->setObjectName(QStringLiteral("N24"));
    N26 = MainMenu->addAction(QStringLiteral("خروج"));
    N26->setObjectName(QStringLiteral("N26"));

    connect(N5, &QAction::triggered, this, &TMainFrm::listBtnClick);
    connect(N4, &QAction::triggered, this, &TMainFrm::changePasswordBtnClick);
    connect(OptionsMM, &QAction::triggered, this, &TMainFrm::optionBtnClick);
    connect(backUpMM, &QAction::triggered, this, &TMainFrm::buBtnClick);
    connect(restoreMM, &QAction::triggered, this, &TMainFrm::restoreBtnClick);
    connect(N24, &QAction::triggered, this, &TMainFrm::Button2Click);
    connect(N26, &QAction::triggered, this, &TMainFrm::btnCloseClick);
}

void TMainFrm::setVisible(bool visible)
{
    // Only the first show runs start-up; later calls go straight to the base class.
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        // The login is asked for before this window is made on the screen: the launcher cannot be used
        // before it, and the login does not wait for this window; the window is complete by the time it
        // appears.
        FormShow();
        // If start-up ended the program the base setVisible is never called, so the window never
        // appears and m_centreOnShow stays false.
        if (ProgramEnded())
            return;
        // Centring waits for showEvent, where the frame geometry of the shown window is known.
        m_centreOnShow = true;
    }
    QMainWindow::setVisible(visible);
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events from the window system neither centre nor clear the flag, because
    // the && stops before std::exchange; the first programmatic show clears it, so centring
    // happens once.
    if (!event->spontaneous() && std::exchange(m_centreOnShow, false))
        centreOnScreen();
}

void TMainFrm::centreOnScreen()
{
    // primaryScreen can be null when no screen is attached; the window then stays where it was
    // placed.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        // Example: with an available area of 1920x1040 at the origin, the frame's centre is moved
        // to (960, 520).
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TMainFrm::FormShow()
{
    // Any exception escaping any start-up step ends in one generic message and the end of the
    // program, so the steps may throw freely.
    try {
        runStartup();
    } catch (const std::exception &) {
        // AppError and DbError included: a port that is not a number, a statement the server refuses,
        // a picture that cannot be read, an envelope that fails its check.
        showErrorBox(QStringLiteral("خطای نامشخص. احتمالا تنظیمات دستکاری شده است."));
        EndProgram();
    }
}

void TMainFrm::runStartup()
{
    // On false the reason has already been shown; the program ends without trying to connect.
    if (!ReadDbConfigWithMessage()) {
        EndProgram();
        return;
    }
    // The connection settings must be taken from the configuration just read before Connect is
    // tried.
    MainDatMudle->SetConnectionFromConfig();
    if (!connectDatabase())
        return;
    // The value returned by FinishServerPreparation becomes the caption's workshop title; an empty
    // one keeps the program's own caption.
    showWorkshopTitle(FinishServerPreparation());
    // Runs before the login and before CompleteWindow, so a cover goes to m_cover; a picture that
    // exists but cannot be read throws into FormShow's catch.
    loadReplaceablePictures();

    // The login runs modally; ProgramEnded is checked right after it because an end during the
    // login has to stop start-up before the window is completed.
    loginFrm->exec();
    if (ProgramEnded())
        return;
    CompleteWindowSet(); // made while the login waited, unless the login was quicker
    showLogo();

    // Called directly so the greeting shows the date at once instead of after the timer's first 5
    // seconds.
    dateTimerTimer();
    listBtn->setFocus();
}

bool TMainFrm::connectDatabase()
{
    try {
        MainDatMudle->Connect();
        return true;
    } catch (const std::exception &) {
        // Whatever the reason, the user is offered the administration tool.
    }
    showErrorBox(QStringLiteral("اتصال به پایگاه داده ممکن نیست."));
    const int answer = ShowAdMessage(QStringLiteral("آیا مدیریت پایگاه داده فراخوانی شود؟"), amQuestion, AdYesNo, 1);
    // The tool is started only on a Yes answer and only if its program file is in the application
    // folder; the program ends in every case.
    if (answer == abYes + 1) {
        if (QFile::exists(AppDir() + AdminToolProgramName))
            StartInstallationProgram(AdminToolProgramName);
    }
    EndProgram();
    return false;
}

void TMainFrm::showWorkshopTitle()
{
    showWorkshopTitle(ReadWorkshopTitle());
}

void TMainFrm::showWorkshopTitle(const QString &title)
{
    // An empty title gives ProgramTitleCaption; any other text is passed to WorkshopTitleCaption.
    setWindowTitle(title.isEmpty() ? ProgramTitleCaption() : WorkshopTitleCaption(title));
}

void TMainFrm::loadReplaceablePictures()
{
    const QString cover = AppDir() + QStringLiteral("images/") + QStringLiteral("cover.jpg");
    if (QFile::exists(cover)) {
        QImage picture = QImageReader(cover).read();
        // An existing file that QImageReader cannot decode gives a null image, which throws
        // instead of leaving the banner in place unnoticed.
        if (picture.isNull())
            throw AppError(QStringLiteral("Cannot read the picture ") + cover);
        // Before CompleteWindow Image1 is still null, so the picture is kept until the window is
        // completed.
        if (m_complete)
            Image1->setPicture(picture);
        else
            m_cover = std::move(picture); // the banner's place once the window is completed
    }
    const QString chassis = AppDir() + QStringLiteral("images/") + QStringLiteral("chassis.bmp");
    // The chassis picture goes into _SourceFrm's infoMainImage; a failed load throws like an
    // unreadable cover.
    if (QFile::exists(chassis) && !_SourceFrm->infoMainImage->loadPicture(chassis))
        throw AppError(QStringLiteral("Cannot read the picture ") + chassis);
}

void TMainFrm::showLogo()
{
    mainLogoImg->clearPicture();
    // The dark theme takes zelvanLogo1Img and every other theme zelvanLogoImg, both from
    // _SourceFrm.
    const TPictureBox *logo = CurrentThemeIsDark() ? _SourceFrm->zelvanLogo1Img : _SourceFrm->zelvanLogoImg;
    mainLogoImg->setPicture(logo->picture());
    mainLogoImg->repaint();
}

void TMainFrm::dateTimerTimer()
{
    dateLbl->setText(QStringLiteral("خوش آمدید ، امروز ") + ShamsiDateString(0, 1, 1, 0, QStringLiteral(" - ")));
}

void TMainFrm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Runs only when the activation state changes and the window ends up active, not when it loses
    // activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainFrm::FormActivate()
{
    // Silent once LoggedIn is set, and also after the program has ended, so activations during the
    // end do not repeat the message.
    if (LoggedIn || ProgramEnded())
        return;
    ShowAdInfo(QStringLiteral("ورود شما غیر مجاز تشخیص داده شده است."));
    EndProgram();
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; EndProgram runs here unless the program had already ended.
    event->accept();
    if (!ProgramEnded())
        EndProgram();
}

void TMainFrm::listBtnClick()
{
    // Each button opens its dialog modally; the matching menu action is connected to the same
    // slot.
    InfoListFrm->exec();
}

void TMainFrm::optionBtnClick()
{
    OptionsFrm->exec();
}

void TMainFrm::changePasswordBtnClick()
{
    PasswordChangeFrm->exec();
}

void TMainFrm::buBtnClick()
{
    BackupFrm->exec();
}

void TMainFrm::restoreBtnClick()
{
    RestoreFrm->exec();
}

void TMainFrm::Button2Click()
{
    AboutFrm->exec();
}

void TMainFrm::btnCloseClick()
{
    // Goes through closeEvent, so this button, the N26 menu action and the frame's close button
    // all end the program the same way.
    close();
}
