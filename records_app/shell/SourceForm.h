#pragma once

#include <QWidget>

class TPictureBox;

// A window that is never shown: it holds the built-in pictures that other windows copy from. It is made
// with the padlocks that the login shows; the body diagram and the logos follow with CompletePictures.
class T_SourceFrm : public QWidget
{
    Q_OBJECT

public:
    explicit T_SourceFrm(QWidget *parent = nullptr);

    // Draws the built-in pictures that are not there yet; a picture loaded meanwhile (the start-up's
    // images/chassis.bmp) stays.
    void CompletePictures();

    TPictureBox *infoMainImage = nullptr;  // the empty body diagram
    TPictureBox *zelvanLogo1Img = nullptr; // the maker's logo for dark themes
    TPictureBox *lock1Img = nullptr;       // the padlock for dark themes
    TPictureBox *lockImg = nullptr;        // the padlock for light themes
    TPictureBox *zelvanLogoImg = nullptr;  // the maker's logo for light themes
};

// The one instance, created with the program's other windows. (The leading underscore keeps the name
// the rest of the program knows it by.)
extern T_SourceFrm *_SourceFrm;
