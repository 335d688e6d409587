#pragma once

// The benchmark database: `rows` records in each of the three record tables, written set-based on the
// server (INSERT … SELECT from the Sequence engine's seq_1_to_N, in chunks), so that a million rows per
// table take minutes, not hours. The values vary as a workshop's do: names drawn from lists of first and
// family names, a fifth of them stored in Arabic letters (ي ك), mobile numbers, plates of the national
// form, 17-character chassis numbers of several makers (one in fifty with a Persian letter, stored in
// either spelling); the colour visits share Pictures stored pictures; then the search grams, as the records program's
// start makes them. One car, CarFileChassis, has CarFileRecords records spread over the three kinds, a third of them
// stored in lower case. Header only.

#include <algorithm>
#include <cstdio>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "records_app/core/BodyPicture.h"
#include "records_app/core/RecordTally.h"
#include "records_app/core/schema.h"
#include "tests/support/testserver.h"

inline constexpr qint64 FirstDay = 1722470400; // a day at 00:00 in the stored form
inline constexpr int Pictures = 100;
inline constexpr int CarFileRecords = 300; // the records of the car with a long history, all kinds together
inline const QString CarFileChassis = QStringLiteral("NAAM01CA9KE300300");

inline bool runFillStatement(QSqlQuery &query, const QString &sql)
{
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "statement failed: %s\n", qPrintable(query.lastError().text()));
    return false;
}

// The SQL expression of one of `items`, chosen by the integer expression `index` (any size).
inline QString PickFrom(const QStringList &items, const QString &index)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted << QLatin1Char('\'') + item + QLatin1Char('\'');
    return QStringLiteral("ELT(1 + (%1) MOD %2, %3)").arg(index).arg(items.size()).arg(quoted.join(u','));
}

// `text` in Arabic letters (ي for ی, ك for ک) for the rows where `condition` holds.
inline QString SometimesArabic(const QString &text, const QString &condition)
{
    return QStringLiteral("IF(%1, REPLACE(REPLACE(%2, 'ی', 'ي'), 'ک', 'ك'), %2)").arg(condition, text);
}

// The expressions of row `seq`'s common values: name, phone, car, plate, chassis (the car with the long
// history on every `rows / (CarFileRecords / 3)`-th row of each table, `offset` apart between the tables).
struct FillValues {
    QString name, phone, car, plate, chassis;
};

inline FillValues BenchValues(int rows, int offset)
{
    const QStringList first{
        QStringLiteral("علی"),   QStringLiteral("محمد"),  QStringLiteral("حسین"),  QStringLiteral("رضا"),
        QStringLiteral("مهدی"),  QStringLiteral("کاظم"),  QStringLiteral("یوسف"),  QStringLiteral("مریم"),
        QStringLiteral("زهرا"),  QStringLiteral("فاطمه"), QStringLiteral("سکینه"), QStringLiteral("کریم"),
        QStringLiteral("یاسر"),  QStringLiteral("نیکی"),  QStringLiteral("کیان"),  QStringLiteral("سعید"),
        QStringLiteral("امیر"),  QStringLiteral("مجتبی"), QStringLiteral("مصطفی"), QStringLiteral("نرگس"),
        QStringLiteral("پریسا"), QStringLiteral("یگانه"), QStringLiteral("کوروش"), QStringLiteral("بیژن"),
        QStringLiteral("اکبر"),  QStringLiteral("یحیی"),  QStringLiteral("هادی"),  QStringLiteral("کامران"),
        QStringLiteral("شکیبا"), QStringLiteral("لیلا"),  QStringLiteral("کبری"),  QStringLiteral("مرتضی")};
    const QStringList family{QStringLiteral("کریمی"),
                             QStringLiteral("رحیمی"),
                             QStringLiteral("حسینی"),
                             QStringLiteral("محمدی"),
                             QStringLiteral("کاظمی"),
                             QStringLiteral("یزدانی"),
                             QStringLiteral("نیک‌نام"),
                             QStringLiteral("کیانی"),
                             QStringLiteral("شکوهی"),
                             QStringLiteral("تهرانی"),
                             QStringLiteral("اصفهانی"),
                             QStringLiteral("کرمانی"),
                             QStringLiteral("یوسفی"),
                             QStringLiteral("صادقی"),
                             QStringLiteral("موسوی"),
                             QStringLiteral("جعفری"),
                             QStringLiteral("کاشانی"),
                             QStringLiteral("زمانی"),
                             QStringLiteral("قاسمی"),
                             QStringLiteral("کوهستانی"),
                             QStringLiteral("یعقوبی"),
                             QStringLiteral("رستمی"),
                             QStringLiteral("سلیمانی"),
                             QStringLiteral("کرمی"),
                             QStringLiteral("بیگی"),
                             QStringLiteral("نوری"),
                             QStringLiteral("کشاورز"),
                             QStringLiteral("ملکی"),
                             QStringLiteral("یکتا"),
                             QStringLiteral("شیرازی"),
                             QStringLiteral("مکی"),
                             QStringLiteral("کریم‌زاده"),
                             QStringLiteral("فتحی"),
                             QStringLiteral("عسکری"),
                             QStringLiteral("ترکی"),
                             QStringLiteral("باقری"),
                             QStringLiteral("حیدری"),
                             QStringLiteral("کمالی"),
                             QStringLiteral("یاوری"),
                             QStringLiteral("کلانتری"),
                             QStringLiteral("کیوانی"),
                             QStringLiteral("میرزایی"),
                             QStringLiteral("نیکو"),
                             QStringLiteral("کاوه"),
                             QStringLiteral("یگانه‌فر"),
                             QStringLiteral("ربیعی"),
                             QStringLiteral("پاکزاد"),
                             QStringLiteral("کیهانی"),
                             QStringLiteral("شاکری"),
                             QStringLiteral("خلیلی"),
                             QStringLiteral("کوچکی"),
                             QStringLiteral("یزدی"),
                             QStringLiteral("زارعی"),
                             QStringLiteral("کهنسال")};
    const QStringList cars{
        QStringLiteral("سفید پژو ۴۰۵"), QStringLiteral("مشکی سمند"),     QStringLiteral("نقره‌ای پراید"),
        QStringLiteral("سفید تیبا"),    QStringLiteral("خاکستری دنا"),   QStringLiteral("آبی کوییک"),
        QStringLiteral("سفید پژو ۲۰۶"), QStringLiteral("مشکی کیا سراتو")};
    const QStringList letters{QStringLiteral("ب"), QStringLiteral("ج"), QStringLiteral("د"), QStringLiteral("س"),
                              QStringLiteral("ص"), QStringLiteral("ط"), QStringLiteral("ق"), QStringLiteral("ل"),
                              QStringLiteral("م"), QStringLiteral("ن"), QStringLiteral("و"), QStringLiteral("ی"),
                              QStringLiteral("ک")};
    const QStringList makers{QStringLiteral("NAAM01CA"), QStringLiteral("NAPS21KB"), QStringLiteral("NASB41DE"),
                             QStringLiteral("NAKR11FA"), QStringLiteral("NAAN41FC"), QStringLiteral("NAS411CD")};
    const int every = std::max(1, rows / (CarFileRecords / 3));
    const QString arabic = QStringLiteral("seq MOD 5 = 3");
    FillValues values;
    values.name = SometimesArabic(
        QStringLiteral("CONCAT(%1, ' ', %2)")
            .arg(PickFrom(first, QStringLiteral("seq")), PickFrom(family, QStringLiteral("seq DIV 7 + seq * 13"))),
        arabic);
    values.phone = QStringLiteral("CONCAT('09', %1, LPAD((seq * 7919 + 1234567) MOD 10000000, 7, '0'))")
                       .arg(PickFrom({QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("35"),
                                      QStringLiteral("19"), QStringLiteral("01")},
                                     QStringLiteral("seq DIV 3")));
    values.car = PickFrom(cars, QStringLiteral("seq * 3 + seq DIV 11"));
    values.plate =
        SometimesArabic(QStringLiteral("CONCAT(10 + seq MOD 89, ' ', %1, ' ', 100 + (seq * 37) MOD 900, ' - ایران ', "
                                       "10 + (seq * 13) MOD 89)")
                            .arg(PickFrom(letters, QStringLiteral("seq DIV 89"))),
                        arabic);
    const QString chassis =
        QStringLiteral("CONCAT(IF(seq MOD 50 = 7, 'NAAک01CA', %1), %2, %3, LPAD(seq, 7, '0'))")
            .arg(PickFrom(makers, QStringLiteral("seq DIV 17")),
                 PickFrom({QStringLiteral("9"), QStringLiteral("7"), QStringLiteral("5")}, QStringLiteral("seq")),
                 PickFrom({QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("N"),
                           QStringLiteral("P")},
                          QStringLiteral("seq DIV 5")));
    values.chassis = QStringLiteral("IF((seq + %1) MOD %2 = 0, IF(seq MOD 3 = 0, LOWER('%3'), '%3'), %4)")
                         .arg(offset)
                         .arg(every)
                         .arg(CarFileChassis, SometimesArabic(chassis, QStringLiteral("seq MOD 100 = 57")));
    return values;
}

// One table's rows `from`..`to`: the common columns, then the table's own columns and expressions.
inline QString FillStatement(const QString &table, const FillValues &values, const QString &ownColumns,
                             const QString &ownValues, int from, int to)
{
    const QString common = QStringLiteral("`%1_id`, `%1_date`, `%1_createdate`, `%1_name`, `%1_phonenumber`, "
                                          "`%1_colorinfo`, `%1_plaqueinfo`, `%1_chassisnumber`")
                               .arg(table);
    // A visit every ten minutes on average, in working hours' jitter; entered the moment of the visit.
    const QString date = QStringLiteral("%1 + seq * 600 + (seq * 7) MOD 300").arg(FirstDay);
    return QStringLiteral("INSERT INTO `%1` (%2, %3) SELECT seq, %4, %4, %5, %6, %7, %8, %9, %10 FROM (SELECT CAST(seq "
                          "AS SIGNED) AS seq FROM seq_%11_to_%12) AS rows_in_order")
        .arg(table, common, ownColumns, date, values.name, values.phone, values.car, values.plate, values.chassis)
        .arg(ownValues)
        .arg(from)
        .arg(to);
}

// `rows` records in each table, colour visits sharing Pictures stored pictures.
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
    const QString colourColumns = QStringLiteral("`info-image_id`, `information_colornumber`, "
                                                 "`information_colorinspection`, `information_description`");
    const QString colourValues = QStringLiteral("1 + seq MOD %1, seq MOD 5 - 1, CONCAT('بازدید رنگ ', seq), "
                                                "IF(seq MOD 4 = 0, 'گلگیر جلو رنگ شده', 'شرح')")
                                     .arg(Pictures);
    const QString technicalColumns =
        QStringLiteral("`technical_motorstatus`, `technical_frontstatus`, `technical_description`");
    const QString technicalValues = QStringLiteral("seq MOD 3 - 1, seq MOD 2, CONCAT('شرح ', seq)");
    const QString injectorColumns = QStringLiteral("`injector_washstatus`, `injector_description`");
    const QString injectorValues = QStringLiteral("-(seq MOD 2), CONCAT('شرح ', seq)");
    const int every = std::max(1, rows / (CarFileRecords / 3));
    // Chunks keep each transaction's undo small for the server's small buffer pool.
    constexpr int Chunk = 100000;
    for (int from = 1; from <= rows; from += Chunk) {
        const int to = std::min(rows, from + Chunk - 1);
        if (!runFillStatement(query, FillStatement(QStringLiteral("information"), BenchValues(rows, 0), colourColumns,
                                                   colourValues, from, to)) ||
            !runFillStatement(query, FillStatement(QStringLiteral("technical"), BenchValues(rows, every / 3),
                                                   technicalColumns, technicalValues, from, to)) ||
            !runFillStatement(query, FillStatement(QStringLiteral("injector"), BenchValues(rows, 2 * every / 3),
                                                   injectorColumns, injectorValues, from, to)))
            return false;
    }
    // The search grams and the tallies of the records, as the records program's start makes them.
    for (const QString &statement : SearchGramStatements() + RecordTallyStatements()) {
        if (!runFillStatement(query, statement))
            return false;
    }
    return runFillStatement(query, QStringLiteral("ANALYZE TABLE `information`, `technical`, `injector`"));
}
