#pragma once

#include <QFont>

class QApplication;

// The programs' font where their windows use Tahoma: Noto Sans Arabic UI draws the Persian text (with
// the Persian forms of the digits), DejaVu Sans the Latin letters. Named explicitly, never left to
// whatever fontconfig picks.
QFont TahomaFont(qreal pointSize = 9);

// Makes the application speak Persian: the fa_IR locale, right-to-left layout, Qt's own Persian texts
// (standard buttons, print dialog) and the font above at `pointSize`. Enter on a focused push button
// presses it in every window.
void PreparePersianApplication(QApplication &app, qreal pointSize = 9);
