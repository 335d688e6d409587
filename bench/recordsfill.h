#pragma once

// The benchmark database: `rows` records in each of the three record tables, written with multi-row
// INSERTs, and their search grams; the colour visits share Pictures stored pictures. Header only.

#include <algorithm>
#include <cstdio>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "records_app/core/BodyPicture.h"
#include "records_app/core/schema.h"
#include "tests/support/testserver.h"

inline constexpr qint64 FirstDay = 1722470400; // a day at 00:00 in the stored form
inline constexpr int Pictures = 100;

// The 17-character chassis number of record `id`: its last 7 characters are the id.
inline QString BenchChassis(int id)
{
    return QStringLiteral("NAAM01CA9K") + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0'));
}

inline bool runFillStatement(QSqlQuery &query, const QString &sql)
{
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "statement failed: %s\n", qPrintable(query.lastError().text()));
    return false;
}

// `rows` records in each table (multi-row INSERTs), colour visits sharing Pictures stored pictures.
inline bool fill(const TestServer &server, const QString &database, int rows)
{
    QSqlDatabase db = server.connect(QStringLiteral("bench-fill"), database);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO `info-image` (`info-image_picture`) VALUES (?)"));
    query.addBindValue(ImageToStream(BodyPictureFromImage(EmptyBodyDiagram())));
    for (int i = 0; i < Pictures; ++i) {
        if (!query.exec()) {
            std::fprintf(stderr, "picture: %s\n", qPrintable(query.lastError().text()));
            return false;
        }
    }
    constexpr int Batch = 5000;
    for (int first = 1; first <= rows; first += Batch) {
        QStringList info, tech, inj;
        for (int id = first; id < std::min(first + Batch, rows + 1); ++id) {
            const QString common = QStringLiteral("%1, %2, 'نام مشتری %1', '0912%1', 'سفید پژو', 'ایران %1', '%3'")
                                       .arg(id)
                                       .arg(FirstDay + qint64(id) * 600)
                                       .arg(BenchChassis(id));
            info << QStringLiteral("(%1, %2, %3, 'بازدید رنگ %4', 'شرح %4')")
                        .arg(common)
                        .arg(1 + id % Pictures)
                        .arg(id % 5 - 1)
                        .arg(id);
            tech << QStringLiteral("(%1, %2, %3, 'شرح %4')").arg(common).arg(id % 3 - 1).arg(id % 2).arg(id);
            inj << QStringLiteral("(%1, %2, 'شرح %3')").arg(common).arg(-(id % 2)).arg(id);
        }
        const QString head = QStringLiteral("`%1_id`, `%1_date`, `%1_name`, `%1_phonenumber`, `%1_colorinfo`, "
                                            "`%1_plaqueinfo`, `%1_chassisnumber`, ");
        if (!runFillStatement(query,
                              QStringLiteral("INSERT INTO `information` (") + head.arg(QStringLiteral("information")) +
                                  QStringLiteral("`info-image_id`, `information_colornumber`, "
                                                 "`information_colorinspection`, `information_description`) VALUES ") +
                                  info.join(u',')) ||
            !runFillStatement(query, QStringLiteral("INSERT INTO `technical` (") +
                                         head.arg(QStringLiteral("technical")) +
                                         QStringLiteral("`technical_motorstatus`, `technical_frontstatus`, "
                                                        "`technical_description`) VALUES ") +
                                         tech.join(u',')) ||
            !runFillStatement(query, QStringLiteral("INSERT INTO `injector` (") + head.arg(QStringLiteral("injector")) +
                                         QStringLiteral("`injector_washstatus`, `injector_description`) VALUES ") +
                                         inj.join(u',')))
            return false;
    }
    // The search grams of the records, as the records program's start makes them.
    for (const QString &statement : SearchGramStatements()) {
        if (!runFillStatement(query, statement))
            return false;
    }
    return true;
}
