#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "records_app/core/ConcurrentSave.h"

struct RecordKind;

// The rules and statements of the two kinds of record that note the state of a car part by part:
// technical inspections (nine parts, each "سالم", "ناسالم" or no answer) and injector tuning jobs (ten
// jobs, each done or not). Both keep the customer's particulars, the car's mileage figure and a free
// description; the kind (TechnicalKind, InjectorKind) names the table and its columns.

// A record's values as the window holds them: texts as typed, the stored date and the stored codes.
struct StatusRecord {
    qint64 date = 0;
    QString name;
    QString phoneNumber;
    QString colourInfo;
    QString plaque;
    QString chassis;
    // One code for each of the kind's statusColumns, in their order: technical ConditionCode (-1, 0,
    // 1), injector JobFlagCode (-1 done, 0 not done).
    QList<qint64> statusCodes;
    QString carFunction; // the mileage figure, digits only
    QString description;
    qint64 version = 0; // as loaded (ConcurrentSave.h); an update checks it

    // The same values; the version, which only tells which save was read, is no value of the record.
    friend bool operator==(const StatusRecord &a, const StatusRecord &b)
    {
        return a.date == b.date && a.name == b.name && a.phoneNumber == b.phoneNumber && a.colourInfo == b.colourInfo &&
               a.plaque == b.plaque && a.chassis == b.chassis && a.statusCodes == b.statusCodes &&
               a.carFunction == b.carFunction && a.description == b.description;
    }
};

// A chassis number as typed at the prompt of a new record: trimmed, in one spelling (Persian letters,
// Latin digits), so that the search finds it as it finds a colour visit's.
[[nodiscard]] QString StatusChassisNumber(const QString &typed);
// The longest chassis number the kind's chassis column holds (technical 100, injector 50 characters).
[[nodiscard]] int LongestStatusChassisNumber(const RecordKind &kind);

// Why a record cannot be written: "تاریخ معتبر نیست." for a date not after 1970-01-01 00:00,
// "شاسی معتبر نیست." for an empty chassis number; empty when it can. The rule of colour visits.
[[nodiscard]] QString StatusRecordProblem(qint64 date, const QString &chassis);

// The record `id` of `kind`, or nothing when there is no such row.
[[nodiscard]] std::optional<StatusRecord> LoadStatusRecord(const RecordKind &kind, qint64 id);

// Writes a new record in one transaction and returns its id. Texts are written in one spelling
// (NormalizePersianText; telephone number and car function in Latin digits), trimmed and escaped; the
// car function is escaped too, whatever reached its box. On any error the transaction is rolled back,
// nothing is written, and the server's error goes on as DbError.
qint64 InsertStatusRecord(const RecordKind &kind, const StatusRecord &record);

// Rewrites the record `id` in one transaction as InsertStatusRecord writes, with the present moment as
// its modification date, when the stored record still has `record.version`; its creation date stays.
// Otherwise writes nothing and tells whether it was changed (and when) or deleted meanwhile.
EditSave UpdateStatusRecord(const RecordKind &kind, qint64 id, const StatusRecord &record);

// Deletes the record `id` through the kind's delete procedure (techDel, injDel).
void DeleteStatusRecord(const RecordKind &kind, qint64 id);
