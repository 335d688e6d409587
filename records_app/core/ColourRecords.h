#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "records_app/core/BodyPicture.h"
#include "records_app/core/ConcurrentSave.h"

// The rules and statements of colour (paint) inspection visits. A visit belongs to a chassis number;
// all visits of one chassis share one stored body picture, and each visit that draws on it draws in a
// pen colour of its own, taken in turn from the 13 colours of PenPalette.

// A chassis number as typed at the prompt of a new visit: trimmed, in one spelling (Persian letters,
// Latin digits). Empty when nothing usable was typed or it is longer than LongestChassisNumber.
constexpr int LongestChassisNumber = 20;
QString AcceptedChassisNumber(const QString &typed);

// The number of stored visits of `chassis` that drew (colour number not -1), leaving out the visit
// `exceptInfoID` when it is greater than 0.
int DrawingVisitCount(const QString &chassis, qint64 exceptInfoID = 0);

// The pen colour a visit of `chassis` draws in when it has not drawn before: the drawing visits (but
// `exceptInfoID`) counted, modulo 13. The first visit of a chassis draws in red (0).
int NextPenColour(const QString &chassis, qint64 exceptInfoID = 0);

// The statement of a chassis's visits for a grid, newest first, leaving out `exceptInfoID` when it is
// greater than 0.
QString ChassisVisitsSql(const QString &chassis, qint64 exceptInfoID = 0);

// A stored visit of a chassis that drew on its diagram: its pen colour and its date.
struct PenVisit {
    int colourNumber = 0;
    qint64 date = 0;
};
// The visits of `chassis` that drew (colour number not -1), oldest first.
QList<PenVisit> ChassisPenVisits(const QString &chassis);

// The text of a grid's "رنگ تغییر" cell: "(بدون تغییر)" for a visit that drew nothing, else empty (the
// cell then shows the visit's colour).
QString ColourChangeText(int colourNumber);

// A visit's values as the window holds them: texts as typed, the stored date and the colour number.
struct ColourVisit {
    qint64 date = 0;
    QString name;
    QString phoneNumber;
    QString colourInfo;
    QString plaque;
    QString chassis;
    QString colourInspection;
    QString description;
    int colourNumber = -1;
};

// A stored visit with its keys and its version (ConcurrentSave.h).
struct StoredColourVisit {
    qint64 infoID = 0;
    qint64 imageID = 0;
    qint64 version = 0;
    ColourVisit visit;
};

// The visit `infoID`, or nothing when there is no such row.
std::optional<StoredColourVisit> LoadColourVisit(qint64 infoID);

// Why a visit cannot be written: "تاریخ معتبر نیست." for a date not after 1970-01-01 00:00,
// "شاسی معتبر نیست." for an empty chassis number; empty when it can.
QString ColourVisitProblem(qint64 date, const QString &chassis);

// What a window drew on the chassis's picture. A save lays the strokes (the pixels of `drawn` that
// differ from `start`) onto the picture as stored at the moment of saving, so strokes that another
// workstation saved meanwhile stay; when the chassis has no stored picture any more they go onto
// `blank`. With a null `start` (or `blank`) `drawn` is written whole.
struct PictureEdit {
    QImage start;      // the picture as the window loaded it
    BodyPicture drawn; // the window's picture now, in the form it is stored in
    QImage blank;      // the empty body diagram of the program
    // The chassis's drawing visits (DrawingVisitCount, the edited visit left out) when the window chose
    // its pen; -1 when the colour number is kept as given.
    int drawingVisitsSeen = -1;
    // The window could not show the stored picture (too large): an existing picture row stays as it is.
    bool keepStored = false;
    // Without a start: a picture in the stored form, written as it is (`drawn` is not used then).
    QByteArray wholeStream;
};

// Where a save put the visit.
struct SavedColourVisit {
    qint64 infoID = 0;
    qint64 imageID = 0;    // the picture row the chassis's visits now share
    int colourNumber = -1; // the colour number written
    BodyPicture picture;   // the picture written (null for a stored form written as it was given)
};

// Writes a new visit and the chassis's picture in one transaction, under the chassis's lock: the
// picture row of the chassis's newest visit (or `imageID` when the chassis has none) is rewritten, or
// a new one written when there is none or that row no longer exists (the chassis's visits that pointed
// to the missing row then point to the new one). A visit that drew, when more of the chassis's visits
// drew than the window saw (other workstations saved meanwhile), takes the pen colour in turn at the
// moment of saving (NextPenColour), and its strokes move to that colour. Texts are written in one
// spelling (NormalizePersianText; the telephone number in Latin digits), trimmed and escaped. On any
// error the transaction is rolled back, nothing is written, and the server's error goes on as DbError.
SavedColourVisit InsertColourVisit(const ColourVisit &visit, qint64 imageID, const PictureEdit &picture);
// The same with a whole picture in the stored form (`stream`) and the visit's colour number as given;
// an empty `stream` leaves the stored picture of an existing row untouched.
SavedColourVisit InsertColourVisit(const ColourVisit &visit, qint64 imageID, const QByteArray &stream);

// How the save of an edited visit went, and where it put the visit when it was written.
struct ColourEditSave {
    EditSave check;
    SavedColourVisit saved;
};

// Rewrites the visit `infoID` and lays its strokes on its chassis's picture in one transaction, as
// InsertColourVisit does, when the stored visit still has `expectedVersion`; otherwise writes nothing
// and tells whether it was changed (and when) or deleted meanwhile. The visit's picture row and
// creation date stay, unless the picture row had to be written anew. A visit that had not drawn before
// and draws now moves on to the pen colour in turn as a new visit does.
ColourEditSave UpdateColourVisit(qint64 infoID, qint64 expectedVersion, const ColourVisit &visit,
                                 const PictureEdit &picture);

// Whether a visit other than `infoID` uses the picture row `imageID`.
bool PictureSharedWithOtherVisit(qint64 infoID, qint64 imageID);

// Deletes the visit through the stored procedure infoDel, which also removes the picture row once no
// visit of `chassis` remains; under the chassis's lock, so no save of the chassis is half-way then.
void DeleteColourVisit(qint64 infoID, qint64 imageID, const QString &chassis);
