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
    return QStringLiteral("`information_chassisnumber`='") + EscapeSqlText(chassis) + QStringLiteral("'");
}

// A text field as it is written: one spelling, trimmed and escaped.
QString storedText(const QString &typed)
{
    return CleanSqlText(NormalizePersianText(typed));
}

QString storedDigits(const QString &typed)
{
    return CleanSqlText(LatinDigits(NormalizePersianText(typed)));
}

qint64 lastInsertId()
{
    RunSql(QStringLiteral("SELECT LAST_INSERT_ID()"), true);
    return SharedQuery().FieldInteger(QStringLiteral("LAST_INSERT_ID()"));
}

// Puts the stream into the picture row `imageID`; an empty stream leaves that row's picture as it is. When that row
// does not exist (or `imageID` is 0), a new row takes the picture, and the visits of `chassis` that pointed to the
// missing row point to it. Returns the picture row the chassis's visits share now.
qint64 writePicture(qint64 imageID, const QString &chassis, const QByteArray &stream)
{
    DbQuery &query = SharedQuery();
    if (imageID > 0) {
        RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(InfoImageTable) +
                   QStringLiteral(" WHERE `info-image_id`=") + idText(imageID) + QStringLiteral(" LIMIT 1"),
               true);
        if (!query.IsEmpty()) {
            if (!stream.isEmpty()) {
                query.Edit(InfoImageTable, QStringLiteral("info-image_id"));
                query.SetFieldBytes(pictureField, stream);
                query.Post();
            }
            return imageID;
        }
    }
    RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(InfoImageTable) + QStringLiteral(" LIMIT 1"), true);
    query.Append(InfoImageTable);
    query.SetFieldBytes(pictureField, stream);
    query.Post();
    const qint64 newImageID = lastInsertId();
    UpdateRows(InformationTable, {QStringLiteral("info-image_id")}, {idText(newImageID)},
               QStringLiteral("`info-image_id`=") + idText(imageID) + QStringLiteral(" AND ") +
                   chassisCondition(chassis));
    return newImageID;
}

// The values of the columns that insert and update write alike, from information_colornumber to
// information_description.
QStringList commonValues(const ColourVisit &visit)
{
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
    const QString chassis = LatinDigits(NormalizePersianText(typed)).trimmed();
    if (chassis.size() > LongestChassisNumber)
        return QString();
    return chassis;
}

int DrawingVisitCount(const QString &chassis, qint64 exceptInfoID)
{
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
    if (query.IsEmpty())
        return std::nullopt;
    StoredColourVisit stored;
    stored.infoID = query.FieldInteger(QStringLiteral("information_id"));
    stored.imageID = query.FieldInteger(QStringLiteral("info-image_id"));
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
    if (date <= 0)
        return QStringLiteral("تاریخ معتبر نیست.");
    if (chassis.isEmpty())
        return QStringLiteral("شاسی معتبر نیست.");
    return QString();
}

SavedColourVisit InsertColourVisit(const ColourVisit &visit, qint64 imageID, const QByteArray &stream)
{
    return InTransaction([&] {
        SavedColourVisit saved;
        saved.imageID = writePicture(imageID, visit.chassis, stream);
        InsertRow(InformationTable,
                  QStringList{QStringLiteral("info-image_id")} + commonColumns +
                      QStringList{QStringLiteral("information_createdate")},
                  QStringList{idText(saved.imageID)} + commonValues(visit) + QStringList{QString::number(NowStored())});
        saved.infoID = lastInsertId();
        return saved;
    });
}

SavedColourVisit UpdateColourVisit(qint64 infoID, const ColourVisit &visit, qint64 imageID, const QByteArray &stream)
{
    return InTransaction([&] {
        SavedColourVisit saved;
        saved.infoID = infoID;
        saved.imageID = writePicture(imageID, visit.chassis, stream);
        UpdateRows(InformationTable, commonColumns + QStringList{QStringLiteral("information_modifieddate")},
                   commonValues(visit) + QStringList{QString::number(NowStored())},
                   QStringLiteral("`information_id`=") + idText(infoID));
        return saved;
    });
}

bool PictureSharedWithOtherVisit(qint64 infoID, qint64 imageID)
{
    RunSql(QStringLiteral("SELECT * FROM ") + QuoteName(InformationTable) + QStringLiteral(" WHERE `info-image_id`=") +
               idText(imageID) + QStringLiteral(" AND `information_id`<>") + idText(infoID) +
               QStringLiteral(" LIMIT 1"),
           true);
    return !SharedQuery().IsEmpty();
}

void DeleteColourVisit(qint64 infoID, qint64 imageID, const QString &chassis)
{
    RunSql(DeleteCall(ColourKind(), infoID, imageID, chassis), false);
}
