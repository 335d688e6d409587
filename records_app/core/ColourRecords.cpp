/*
 * Reads and writes colour inspection visits and the one body picture each chassis's visits share.
 * A save takes the chassis's lock and runs in InTransaction. colourAtSave settles the pen colour
 * against what the window saw, and savePicture locks the picture row, then keeps it, writes a
 * whole stream, or lays the window's strokes on the stored picture before writePicture stores it.
 * The visit row is then inserted or updated from commonColumns and commonValues. All helpers run
 * on SharedQuery and read the result of the statement just run, so the order of calls matters.
 */
#include "records_app/core/ColourRecords.h"

#include <QStringList>

#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/core/textnormal.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/Transaction.h"
#include "records_app/core/schema.h"

namespace
{
const QString pictureField = QStringLiteral("info-image_picture");

QString idText(qint64 id)
{
    return QString::number(id);
}

// The condition "this chassis" of the visits' statements.
QString chassisCondition(const QString &chassis)
{
    // The chassis is only escaped, as commonValues writes it, so this matches rows written with
    // exactly the same text.
    return QStringLiteral("`information_chassisnumber`='") + EscapeSqlText(chassis) + QStringLiteral("'");
}

// A text field as it is written: one spelling, trimmed and escaped.
QString storedText(const QString &typed)
{
    return CleanSqlText(NormalizePersianText(typed));
}

QString storedDigits(const QString &typed)
{
    // As storedText, but digits become Latin first, so a number typed in Persian digits is stored
    // in Latin ones.
    return CleanSqlText(LatinDigits(NormalizePersianText(typed)));
}

qint64 lastInsertId()
{
    // Reads the id the server gave the last insert on this connection, so it must run right after
    // that insert and before any other.
    RunSql(QStringLiteral("SELECT LAST_INSERT_ID()"), true);
    return SharedQuery().FieldInteger(QStringLiteral("LAST_INSERT_ID()"));
}

// The picture row `imageID` locked for this transaction with its picture; no row when it does not exist
// (or `imageID` is 0), no picture when its bytes cannot be read.
struct LockedPicture {
    bool exists = false;
    std::optional<BodyPicture> picture;
};

LockedPicture lockPicture(qint64 imageID)
{
    LockedPicture locked;
    // Ids of 0 and below name no row; the result reads as no row, and writePicture then appends
    // one.
    if (imageID <= 0)
        return locked;
    // FOR UPDATE holds the row until the transaction ends, so another workstation's save of the
    // same picture waits instead of writing between this read and the write.
    RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(InfoImageTable) + QStringLiteral(" WHERE `info-image_id`=") +
               idText(imageID) + QStringLiteral(" LIMIT 1 FOR UPDATE"),
           true);
    locked.exists = !SharedQuery().IsEmpty();
    if (locked.exists) {
        try {
            // When the bytes fail, exists stays true, so writePicture still edits this row in
            // place.
            locked.picture = StreamToImage(SharedQuery().FieldBytes(pictureField));
        } catch (const AppError &) {
            // An unreadable picture is replaced by the window's.
        }
    }
    return locked;
}

// The picture to write: the window's strokes on the stored picture (or on the blank diagram when there
// is none), in `pen` when given.
BodyPicture composedPicture(const PictureEdit &edit, const LockedPicture &stored, std::optional<QRgb> pen)
{
    // Without a start image there is nothing to diff against, so the window's picture goes whole.
    if (edit.start.isNull())
        return edit.drawn;
    // The stored picture's other data is kept and only its image replaced; with no readable stored
    // picture the window's own serves.
    BodyPicture result = stored.picture ? *stored.picture : edit.drawn;
    const QImage base = stored.picture ? stored.picture->image : edit.blank;
    // With neither a stored image nor a blank diagram the strokes have no base, so the window's
    // picture is written whole.
    if (base.isNull())
        return edit.drawn;
    // The pixels where drawn differs from start are painted onto base, in pen when given, so
    // strokes saved meanwhile by others stay.
    result.image = RebaseStrokes(edit.start, edit.drawn.image, base, pen);
    return result;
}

// Writes `picture` into the locked row, or into a new row when there was none; the visits of `chassis`
// that pointed to the missing row then point to the new one. Returns the picture row the chassis's
// visits share now. The shared query must still hold the result of lockPicture.
qint64 writePicture(qint64 imageID, const LockedPicture &stored, const QString &chassis, const QByteArray &stream)
{
    // The Edit branch relies on the shared query still holding the row lockPicture selected; any
    // statement run in between would break it.
    DbQuery &query = SharedQuery();
    if (stored.exists) {
        query.Edit(InfoImageTable, QStringLiteral("info-image_id"));
        query.SetFieldBytes(pictureField, stream);
        query.Post();
        return imageID;
    }
    // Replaces lockPicture's result with a selection of the picture table before Append is called
    // on the shared query.
    RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(InfoImageTable) + QStringLiteral(" LIMIT 1"), true);
    query.Append(InfoImageTable);
    query.SetFieldBytes(pictureField, stream);
    query.Post();
    const qint64 newImageID = lastInsertId();
    // Only with an old id: visits of this chassis still pointing at the missing row move to the
    // new one, e.g. those on row 57 now point at the new row 90. With id 0 nothing is repointed.
    if (imageID > 0)
        UpdateRows(InformationTable, {QStringLiteral("info-image_id")}, {idText(newImageID)},
                   QStringLiteral("`info-image_id`=") + idText(imageID) + QStringLiteral(" AND ") +
                       chassisCondition(chassis));
    return newImageID;
}

// The colour number a drawing visit is written with: the window's, unless more of the chassis's visits
// (but `exceptInfoID`) drew by now than the window saw, which took its colour; the colour in turn then.
int colourAtSave(const ColourVisit &visit, const PictureEdit &edit, qint64 exceptInfoID)
{
    // The window's colour stands for a visit that draws nothing (-1), when the window recorded no
    // count (-1), or when there is no start image whose strokes could be recoloured.
    if (visit.colourNumber == -1 || edit.drawingVisitsSeen < 0 || edit.start.isNull())
        return visit.colourNumber;
    const int drawing = DrawingVisitCount(visit.chassis, exceptInfoID);
    // Example: the window saw 3 drawing visits and chose colour 3, but 2 others saved meanwhile; 5
    // are counted now, so the visit is written with 5 % PenColourCount.
    return drawing > edit.drawingVisitsSeen ? drawing % PenColourCount : visit.colourNumber;
}

// The picture row of the chassis's newest visit; `fallback` when the chassis has no visit.
qint64 chassisPicture(const QString &chassis, qint64 fallback)
{
    // Creation date first, then id, so of two visits created in the same moment the later insert
    // decides.
    RunSql(QStringLiteral("SELECT `info-image_id` FROM ") + QuoteName(InformationTable) + QStringLiteral(" WHERE ") +
               chassisCondition(chassis) +
               QStringLiteral(" ORDER BY `information_createdate` DESC, `information_id` DESC LIMIT 1"),
           true);
    return SharedQuery().IsEmpty() ? fallback : SharedQuery().FieldInteger(QStringLiteral("info-image_id"));
}

// Lays the window's picture onto the row `imageID` as the colour number `colourNumber` draws; the
// strokes take that colour's pen when `recolour`.
void savePicture(SavedColourVisit &saved, qint64 imageID, const QString &chassis, const PictureEdit &edit,
                 bool recolour)
{
    // Locking first means the keep, whole-stream and compose branches all decide on the row as it
    // is now.
    const LockedPicture stored = lockPicture(imageID);
    // A window that could not show the picture leaves an existing row alone; with no row it falls
    // through and writes the window's picture.
    if (edit.keepStored && stored.exists) {
        saved.picture = stored.picture.value_or(BodyPicture());
        saved.imageID = imageID;
        return;
    }
    // The strokes are recoloured only when colourAtSave moved the visit to another colour.
    const std::optional<QRgb> pen = recolour ? std::optional<QRgb>(PenColour(saved.colourNumber)) : std::nullopt;
    // A whole stored-form picture is written byte for byte, and saved.picture stays null.
    if (edit.start.isNull() && !edit.wholeStream.isEmpty()) {
        saved.imageID = writePicture(imageID, stored, chassis, edit.wholeStream);
        return;
    }
    saved.picture = composedPicture(edit, stored, pen);
    saved.imageID = writePicture(imageID, stored, chassis, ImageToStream(saved.picture));
}

// The values of the columns that insert and update write alike, from information_colornumber to
// information_description.
QStringList commonValues(const ColourVisit &visit)
{
    // The order must match commonColumns one to one; the chassis is only escaped, and the
    // chassis-inspection column gets an empty value.
    return {QString::number(visit.colourNumber), QString::number(visit.date),        storedText(visit.name),
            storedDigits(visit.phoneNumber),     storedText(visit.colourInfo),       storedText(visit.plaque),
            EscapeSqlText(visit.chassis),        storedText(visit.colourInspection), QString(),
            storedText(visit.description)};
}

const QStringList commonColumns = {QStringLiteral("information_colornumber"),
                                   QStringLiteral("information_date"),
                                   QStringLiteral("information_name"),
                                   QStringLiteral("information_phonenumber"),
                                   QStringLiteral("information_colorinfo"),
                                   QStringLiteral("information_plaqueinfo"),
                                   QStringLiteral("information_chassisnumber"),
                                   QStringLiteral("information_colorinspection"),
                                   QStringLiteral("information_chassisinspection"),
                                   QStringLiteral("information_description")};

} // namespace

QString AcceptedChassisNumber(const QString &typed)
{
    // Example: a typed chassis with Persian digits and spaces around it comes back trimmed with
    // Latin digits, while 21 or more characters give an empty result.
    const QString chassis = LatinDigits(NormalizePersianText(typed)).trimmed();
    if (chassis.size() > LongestChassisNumber)
        return QString();
    return chassis;
}

int DrawingVisitCount(const QString &chassis, qint64 exceptInfoID)
{
    // Only drawing visits (colour not -1) count, and a positive exceptInfoID leaves the edited
    // visit out so a re-save does not count itself.
    QString sql = QStringLiteral("SELECT COUNT(`information_id`) AS `count` FROM ") + QuoteName(InformationTable) +
                  QStringLiteral(" WHERE ") + chassisCondition(chassis) +
                  QStringLiteral(" AND `information_colornumber`<>-1");
    if (exceptInfoID > 0)
        sql += QStringLiteral(" AND `information_id`<>") + idText(exceptInfoID);
    RunSql(sql + QStringLiteral(" LIMIT 1"), true);
    return int(SharedQuery().FieldInteger(QStringLiteral("count")));
}

QList<PenVisit> ChassisPenVisits(const QString &chassis)
{
    // Oldest first by visit date, ties broken by id.
    RunSql(QStringLiteral("SELECT `information_colornumber` AS `colour`, `information_date` AS `date` FROM ") +
               QuoteName(InformationTable) + QStringLiteral(" WHERE ") + chassisCondition(chassis) +
               QStringLiteral(" AND `information_colornumber`<>-1 ORDER BY `information_date`, `information_id`"),
           true);
    QList<PenVisit> visits;
    DbQuery &query = SharedQuery();
    for (query.First(); !query.Eof(); query.Next())
        visits << PenVisit{int(query.FieldInteger(QStringLiteral("colour"))),
                           query.FieldInteger(QStringLiteral("date"))};
    return visits;
}

int NextPenColour(const QString &chassis, qint64 exceptInfoID)
{
    // Example: with 13 colours, 14 drawing visits already stored give 14 % 13 = 1, the second
    // colour.
    return DrawingVisitCount(chassis, exceptInfoID) % PenColourCount;
}

QString ChassisVisitsSql(const QString &chassis, qint64 exceptInfoID)
{
    return ChassisRecordsStatement(ColourKind(), chassis, exceptInfoID);
}

QString ColourChangeText(int colourNumber)
{
    return colourNumber == -1 ? QStringLiteral("(بدون تغییر)") : QString();
}

std::optional<StoredColourVisit> LoadColourVisit(qint64 infoID)
{
    RunSql(LoadRecordStatement(ColourKind(), infoID), true);
    const DbQuery &query = SharedQuery();
    // A missing row gives nullopt, so a visit deleted elsewhere reads as absent rather than as
    // zeros.
    if (query.IsEmpty())
        return std::nullopt;
    StoredColourVisit stored;
    stored.infoID = query.FieldInteger(QStringLiteral("information_id"));
    stored.imageID = query.FieldInteger(QStringLiteral("info-image_id"));
    // The version is what UpdateColourVisit must later get as expectedVersion.
    stored.version = query.FieldInteger(VersionColumn(InformationTable));
    ColourVisit &visit = stored.visit;
    visit.colourNumber = int(query.FieldInteger(QStringLiteral("information_colornumber")));
    visit.date = query.FieldInteger(QStringLiteral("information_date"));
    visit.name = query.FieldText(QStringLiteral("information_name"));
    visit.phoneNumber = query.FieldText(QStringLiteral("information_phonenumber"));
    visit.colourInfo = query.FieldText(QStringLiteral("information_colorinfo"));
    visit.plaque = query.FieldText(QStringLiteral("information_plaqueinfo"));
    visit.chassis = query.FieldText(QStringLiteral("information_chassisnumber"));
    visit.colourInspection = query.FieldText(QStringLiteral("information_colorinspection"));
    visit.description = query.FieldText(QStringLiteral("information_description"));
    return stored;
}

QString ColourVisitProblem(qint64 date, const QString &chassis)
{
    // The date is checked first, so a visit lacking both a date and a chassis reports the date.
    if (date <= 0)
        return QStringLiteral("تاریخ معتبر نیست.");
    if (chassis.isEmpty())
        return QStringLiteral("شاسی معتبر نیست.");
    return QString();
}

SavedColourVisit InsertColourVisit(const ColourVisit &visit, qint64 imageID, const PictureEdit &picture)
{
    // The lock is taken outside the transaction and released when it leaves scope, after
    // InTransaction has committed or rolled back.
    const ChassisLock lock(visit.chassis);
    return InTransaction([&] {
        SavedColourVisit saved;
        // exceptInfoID 0: a new visit has no row yet to leave out.
        saved.colourNumber = colourAtSave(visit, picture, 0);
        // The picture row comes from the chassis's newest visit, so a new visit joins the picture
        // its chassis already uses; the caller's imageID only serves a chassis with no visit.
        savePicture(saved, chassisPicture(visit.chassis, imageID), visit.chassis, picture,
                    saved.colourNumber != visit.colourNumber);
        ColourVisit written = visit;
        written.colourNumber = saved.colourNumber;
        // Inserted after the picture so the row carries saved.imageID, which may name a row just
        // made.
        InsertRow(InformationTable,
                  QStringList{QStringLiteral("info-image_id")} + commonColumns +
                      QStringList{QStringLiteral("information_createdate")},
                  QStringList{idText(saved.imageID)} + commonValues(written) +
                      QStringList{QString::number(NowStored())});
        saved.infoID = lastInsertId();
        return saved;
    });
}

SavedColourVisit InsertColourVisit(const ColourVisit &visit, qint64 imageID, const QByteArray &stream)
{
    PictureEdit whole;
    // An empty stream keeps an existing row; with no row the empty body diagram is written so the
    // visit still has a picture. With no start image the colour stays as given.
    whole.keepStored = stream.isEmpty();
    whole.wholeStream = whole.keepStored ? ImageToStream(BodyPictureFromImage(EmptyBodyDiagram())) : stream;
    return InsertColourVisit(visit, imageID, whole);
}

ColourEditSave UpdateColourVisit(qint64 infoID, qint64 expectedVersion, const ColourVisit &visit,
                                 const PictureEdit &picture)
{
    const ChassisLock lock(visit.chassis);
    return InTransaction([&] {
        ColourEditSave result;
        // On a changed or deleted row the lambda returns before any write.
        result.check = LockAndCheckVersion(InformationTable, QStringLiteral("information_id"), infoID, expectedVersion);
        if (result.check.outcome != EditOutcome::Saved)
            return result;
        // The visit's picture id and colour are read again under the row lock, not taken from the
        // window.
        RunSql(QStringLiteral("SELECT `info-image_id`, `information_colornumber` FROM ") + QuoteName(InformationTable) +
                   QStringLiteral(" WHERE `information_id`=") + idText(infoID),
               true);
        const qint64 imageID = SharedQuery().FieldInteger(QStringLiteral("info-image_id"));
        const int storedColour = int(SharedQuery().FieldInteger(QStringLiteral("information_colornumber")));
        SavedColourVisit &saved = result.saved;
        saved.infoID = infoID;
        // A visit already stored with a colour in the pen range keeps the window's colour; one
        // stored as -1 or out of range is moved on like a new visit.
        const bool ownColour = storedColour >= 0 && storedColour < PenColourCount;
        saved.colourNumber = ownColour ? visit.colourNumber : colourAtSave(visit, picture, infoID);
        savePicture(saved, imageID, visit.chassis, picture, saved.colourNumber != visit.colourNumber);
        ColourVisit written = visit;
        written.colourNumber = saved.colourNumber;
        // storedVersion is the stored version plus one, so the next save must present it. The
        // picture id and creation date are not written here; when writePicture made a new row, its
        // repointing already moved this visit if the chassis matched.
        UpdateRows(InformationTable,
                   commonColumns +
                       QStringList{QStringLiteral("information_modifieddate"), VersionColumn(InformationTable)},
                   commonValues(written) +
                       QStringList{QString::number(NowStored()), QString::number(result.check.storedVersion)},
                   QStringLiteral("`information_id`=") + idText(infoID));
        return result;
    });
}

bool PictureSharedWithOtherVisit(qint64 infoID, qint64 imageID)
{
    // One other row is enough, so at most one is fetched.
    RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(InformationTable) + QStringLiteral(" WHERE `info-image_id`=") +
               idText(imageID) + QStringLiteral(" AND `information_id`<>") + idText(infoID) +
               QStringLiteral(" LIMIT 1"),
           true);
    return !SharedQuery().IsEmpty();
}

void DeleteColourVisit(qint64 infoID, qint64 imageID, const QString &chassis)
{
    // Waiting on the lock keeps the procedure from removing the shared picture while a save of the
    // same chassis is in progress.
    const ChassisLock lock(chassis);
    RunSql(DeleteCall(ColourKind(), infoID, imageID, chassis), false);
}
