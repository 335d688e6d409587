/*
 * Builds the hidden holder of the built-in pictures. The padlocks are drawn in the constructor;
 * the body diagram and the two logos stay empty until CompletePictures fills whichever of them is
 * still null. The layout only keeps the five boxes as children of the window.
 */
#include "records_app/shell/SourceForm.h"

#include <QHBoxLayout>

#include "foundation/ui/PictureBox.h"
#include "records_app/shell/Pictures.h"

T_SourceFrm *_SourceFrm = nullptr;

T_SourceFrm::T_SourceFrm(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);

    infoMainImage = new TPictureBox(this);
    infoMainImage->setObjectName(QStringLiteral("infoMainImage"));
    // Stretching scales whatever picture is set into the fixed box of BodyDiagramSize.
    infoMainImage->setStretch(true);
    infoMainImage->setCursor(Qt::PointingHandCursor);
    infoMainImage->setFixedSize(BodyDiagramSize);

    zelvanLogo1Img = new TPictureBox(this);
    zelvanLogo1Img->setObjectName(QStringLiteral("zelvanLogo1Img"));
    // The logo boxes take the size of the picture once CompletePictures sets it.
    zelvanLogo1Img->setAutoSize(true);

    lock1Img = new TPictureBox(this);
    lock1Img->setObjectName(QStringLiteral("lock1Img"));
    // true picks the dark-theme padlock, false the light-theme one.
    lock1Img->setPicture(PadlockPicture(true));

    lockImg = new TPictureBox(this);
    lockImg->setObjectName(QStringLiteral("lockImg"));
    lockImg->setPicture(PadlockPicture(false));

    zelvanLogoImg = new TPictureBox(this);
    zelvanLogoImg->setObjectName(QStringLiteral("zelvanLogoImg"));
    zelvanLogoImg->setAutoSize(true);

    for (TPictureBox *picture : {infoMainImage, zelvanLogo1Img, lock1Img, lockImg, zelvanLogoImg})
        layout->addWidget(picture);
}

void T_SourceFrm::CompletePictures()
{
    // Each box is filled only while its picture is null, so a picture loaded earlier stays, and a
    // second call changes nothing.
    if (infoMainImage->picture().isNull())
        infoMainImage->setPicture(EmptyBodyDiagram());
    if (zelvanLogo1Img->picture().isNull())
        zelvanLogo1Img->setPicture(LogoPicture(true));
    if (zelvanLogoImg->picture().isNull())
        zelvanLogoImg->setPicture(LogoPicture(false));
}
