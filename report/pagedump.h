#pragma once

#include <QString>

#include "report/layout.h"

// Laid-out sheets as text, one line per drawing record in painting order, millimetres from the paper's
// corner with two decimals, so that a golden test compares text and a difference shows what moved:
//
//   page 1 size=210.00x297.00 margins=10.00,10.00,10.00,10.00
//   band ReportTitle1 top=10.00 height=130.00
//   text memTitle rect=10.00,10.00,190.00,10.00 dir=rtl align=center,middle font="Noto Sans Arabic UI" 21px bold
//     line 1 x=83.10..116.90 "عنوان"
//   frame memID rect=52.00,25.00,90.00,8.00 sides=bottom width=0.26 style=solid color=#000000
//   line Line1 from=10.00,22.00 to=200.00,22.00 width=0.40 color=#000000
//   picture chassisPicture rect=150.00,25.00,50.00,50.00 image=273x379 at=150.00,30.00,50.00,40.00 fit=keep-aspect
//   noprint text memGuide ...            (drawn on screen only)
// followed by the warnings, "script not run" and "damaged <reason>" when they apply.
QString dumpReport(const LaidOutReport &report);
