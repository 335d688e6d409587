#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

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

// A stored visit with its keys.
struct StoredColourVisit {
    qint64 infoID = 0;
    qint64 imageID = 0;
    ColourVisit visit;
};

// The visit `infoID`, or nothing when there is no such row.
std::optional<StoredColourVisit> LoadColourVisit(qint64 infoID);

// Why a visit cannot be written: "تاریخ معتبر نیست." for a date not after 1970-01-01 00:00,
// "شاسی معتبر نیست." for an empty chassis number; empty when it can.
QString ColourVisitProblem(qint64 date, const QString &chassis);

// Where a save put the visit.
struct SavedColourVisit {
    qint64 infoID = 0;
    qint64 imageID = 0; // the picture row the chassis's visits now share
};

// Writes a new visit and the chassis's picture (`stream`, the stored picture form) in one transaction:
// the picture row `imageID` is rewritten, or a new one written when `imageID` is 0 or that row no longer
// exists (the chassis's visits that pointed to the missing row then point to the new one). An empty
// `stream` leaves the stored picture of an existing row untouched (a picture the windows could not show). Texts are
// written in one spelling (NormalizePersianText; the telephone number in Latin digits), trimmed and
// escaped. On any error the transaction is rolled back, nothing is written, and the server's error
// goes on as DbError.
SavedColourVisit InsertColourVisit(const ColourVisit &visit, qint64 imageID, const QByteArray &stream);

// Rewrites the visit `infoID` and its chassis's picture in one transaction, as InsertColourVisit does;
// the visit's picture row and creation date stay, unless the picture row had to be written anew.
SavedColourVisit UpdateColourVisit(qint64 infoID, const ColourVisit &visit, qint64 imageID, const QByteArray &stream);

// Whether a visit other than `infoID` uses the picture row `imageID`.
bool PictureSharedWithOtherVisit(qint64 infoID, qint64 imageID);

// Deletes the visit through the stored procedure infoDel, which also removes the picture row once no
// visit of `chassis` remains.
void DeleteColourVisit(qint64 infoID, qint64 imageID, const QString &chassis);
