#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

struct RecordKind;

// Everything the workshop holds about one car: its records of the three kinds found by chassis number.
// Chassis numbers that differ only in letter case, in blanks around them, in Persian or Arabic-Indic
// digits or in the Arabic and Persian forms of yeh (ي ى ی) and kaf (ك ک) are the same car: a number typed
// on an Arabic keyboard layout, or stored by an older version, still finds the car's other records.

// The one spelling of a chassis number that tells cars apart: trimmed, Persian yeh and keheh, Latin
// digits, letters case-folded. Two numbers are the same car exactly when their keys are equal.
[[nodiscard]] QString CarKey(const QString &chassis);

// The condition on a kind's chassis column that holds for the chassis numbers of the same car as
// `chassis` (the server's collation ignores letter case, trailing blanks and the form of the digits; the
// spellings of yeh and kaf are listed, leading blanks found through the index as well). False for an
// empty number.
[[nodiscard]] QString SameCarCondition(const RecordKind &kind, const QString &chassis);

// The one statement that reads the car's records of the three kinds, newest first (record date, then entry
// moment, then number, then the kinds in the order colour, technical, injector), in columns common to the
// kinds; `limit` above 0 keeps that many.
[[nodiscard]] QString CarRecordsStatement(const QString &chassis, int limit = 0);

// One record of a car as its file shows it.
struct CarRecord {
    const RecordKind *kind = nullptr;
    qint64 id = 0;
    qint64 date = 0;       // the record's day and hour, stored form
    qint64 createDate = 0; // the moment it was entered
    QString name;
    QString phoneNumber;
    QString carInfo; // colour type and car type
    QString plaque;
    QString chassis;       // as stored
    QString summary;       // one line: the visit report, the faulty parts, the jobs done
    int colourNumber = -1; // colour visits: the pen colour of the visit's strokes, -1 none
    qint64 pictureId = 0;  // colour visits: the body picture of the car
};

// The car's records of all three kinds, newest first (record date, then entry moment, then number).
// Server errors pass through as DbError.
[[nodiscard]] QList<CarRecord> CarRecords(const QString &chassis);

// The car's newest record of any kind, or nothing when it has none.
[[nodiscard]] std::optional<CarRecord> LatestCarRecord(const QString &chassis);

// How many records of each kind the car has, in the order colour, technical, injector.
struct CarRecordCounts {
    qint64 colour = 0;
    qint64 technical = 0;
    qint64 injector = 0;
    qint64 Of(const RecordKind &kind) const;
};
// Over the program's connection, or `connectionName` (a reading thread's own).
[[nodiscard]] CarRecordCounts CountCarRecords(const QString &chassis,
                                              const QString &connectionName = QStringLiteral("MainZConnection"));

// The name of a kind of record in the car's file: "تشخیص رنگ", "معاینه فنی", "تنظیم انژکتور".
[[nodiscard]] QString KindTitle(const RecordKind &kind);

// The one-line summary of a stored record's values: colour visits their report (or else their
// remarks), technical inspections the parts found faulty, injector jobs the jobs done.
[[nodiscard]] QString TechnicalSummary(const QList<qint64> &codes);
[[nodiscard]] QString InjectorSummary(const QList<qint64> &codes);
[[nodiscard]] QString ColourSummary(const QString &report, const QString &remarks);
