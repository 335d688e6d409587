#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;
class TPictureBox;

// The product's name and description, the program's version and the maker's contact details (from
// the optional about.ini beside the programs; lines it does not give are hidden).
class TAboutFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutFrm(QWidget *parent = nullptr);

    QLabel *Label8 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *versionLbl = nullptr;
    TPictureBox *Image2 = nullptr;
    TPictureBox *Image1 = nullptr;
    QPushButton *closeBtn = nullptr;

public slots:
    void FormShow();
    void closeBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The addresses of Label14, Label15 and Label16, from the last showing.
    QUrl m_links[3];
};

extern TAboutFrm *AboutFrm;
