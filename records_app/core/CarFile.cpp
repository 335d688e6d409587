/*
 * Finds every record of one car across the three record kinds by chassis number and turns them
 * into CarRecord values. SameCarCondition builds the WHERE clause that matches all stored
 * spellings of a chassis number. KindPart maps each kind's own columns onto the common Field
 * names, and CarRecordsStatement joins the parts with UNION ALL and sorts them. ReadRecords runs
 * that statement on the program connection, and RecordOf reads each row back by those names.
 * CountCarRecords uses the same condition to count each kind's records in one statement, and the
 * summary functions build the one-line text each record shows.
 */
#include "records_app/core/CarFile.h"

#include "foundation/core/dbquery.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/textnormal.h"
#include "records_app/core/RecordKind.h"

namespace
{

// Spellings expands only these two characters, so any other yeh or kaf form in its input stays a
// single spelling.
constexpr QChar PersianYeh(0x06CC);
constexpr QChar PersianKeheh(0x06A9);
const QString YehForms = QStringLiteral("\u06CC\u064A\u0649"); // ی ي ى
const QString KafForms = QStringLiteral("\u06A9\u0643");       // ک ك

// Beyond this many spellings the condition compares the column in one spelling instead (no index).
constexpr int MostSpellings = 64;

// Every way the number can be stored with the yeh and kaf forms; empty when there are too many.
QStringList Spellings(const QString &oneSpelling)
{
    // Starts from one empty spelling so that the first character simply sets the first forms. For
    // example, "a" then a yeh then a keheh grows from 1 to 1, 3 and 6 spellings.
    QStringList spellings{QString()};
    for (const QChar c : oneSpelling) {
        const QString forms = c == PersianYeh ? YehForms : c == PersianKeheh ? KafForms : QString(c);
        // The check runs before the list is built, so the list never grows past MostSpellings.
        // Four yehs give 27 × 3 = 81, which is more than 64, and the function returns empty.
        if (spellings.size() * forms.size() > MostSpellings)
            return {};
        QStringList longer;
        longer.reserve(spellings.size() * forms.size());
        for (const QString &start : std::as_const(spellings))
            for (const QChar form : forms)
                longer << start + form;
        spellings = longer;
    }
    return spellings;
}

QString QuotedList(const QStringList &texts)
{
    // Builds "('x', 'y')" for an IN test, with each text escaped before it is quoted.
    QStringList quoted;
    for (const QString &text : texts)
        quoted << QLatin1Char('\'') + EscapeSqlText(text) + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString ColumnInOneSpelling(const QString &column)
{
    // Trims the stored number and turns its Arabic yeh, alef maksura and kaf into the Persian
    // forms, so one spelling compares against every stored variant.
    return QStringLiteral("REPLACE(REPLACE(REPLACE(TRIM(") + QuoteName(column) +
           QStringLiteral("), '\u064A', '\u06CC'), '\u0649', '\u06CC'), '\u0643', '\u06A9')");
}

// Newest first: record date, then entry moment, then number.
QString NewestFirst(const RecordKind &kind)
{
    // Used inside each kind's part, so that its LIMIT keeps that kind's newest rows.
    return QStringLiteral(" ORDER BY ") + QuoteName(kind.dateColumn) + QStringLiteral(" DESC, ") +
           QuoteName(kind.createDateColumn) + QStringLiteral(" DESC, ") + QuoteName(kind.idColumn) +
           QStringLiteral(" DESC");
}

// The columns of the car's records statement, the same for every kind.
namespace Field
{
const QString Kind = QStringLiteral("kind"); // the kind's place in AllKinds()
const QString Id = QStringLiteral("id");
const QString Date = QStringLiteral("date");
const QString Created = QStringLiteral("created");
const QString Name = QStringLiteral("name");
const QString Phone = QStringLiteral("phone");
const QString Car = QStringLiteral("car");
const QString Plaque = QStringLiteral("plaque");
const QString Chassis = QStringLiteral("chassis");
const QString Colour = QStringLiteral("colour");
const QString Picture = QStringLiteral("picture");
const QString Report = QStringLiteral("report");
const QString Remarks = QStringLiteral("remarks");
const QString Codes = QStringLiteral("codes"); // the status codes, comma-separated in the columns' order
} // namespace Field

const QList<const RecordKind *> &AllKinds()
{
    // A kind's place in this list is the number that KindPart writes into Field::Kind and RecordOf
    // reads back, so changing the order changes how stored results map to kinds.
    static const QList<const RecordKind *> kinds{&ColourKind(), &TechnicalKind(), &InjectorKind()};
    return kinds;
}

QString As(const QString &expression, const QString &field)
{
    return expression + QStringLiteral(" AS ") + QuoteName(field);
}

QString ColumnAs(const QString &column, const QString &field)
{
    return As(QuoteName(column), field);
}

QString StatusCodesExpression(const RecordKind &kind)
{
    // A kind without status columns still needs a Codes column so that the UNION ALL parts have
    // the same shape.
    if (kind.statusColumns.isEmpty())
        return QStringLiteral("''");
    QStringList columns;
    for (const StatusColumn &status : kind.statusColumns)
        columns << QuoteName(status.column);
    return QStringLiteral("CONCAT_WS(',', ") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// One kind's part of the statement: its records of the car in the common columns, the newest `limit`
// of them when `limit` is above 0.
QString KindPart(int kindNumber, const RecordKind &kind, const QString &chassis, int limit)
{
    // Every part lists the same fields in the same order, and kinds without a picture fill them
    // with -1, 0 or '', which UNION ALL needs.
    const QStringList columns{
        As(QString::number(kindNumber), Field::Kind),
        ColumnAs(kind.idColumn, Field::Id),
        ColumnAs(kind.dateColumn, Field::Date),
        ColumnAs(kind.createDateColumn, Field::Created),
        ColumnAs(kind.nameColumn, Field::Name),
        ColumnAs(kind.phoneColumn, Field::Phone),
        ColumnAs(kind.carInfoColumn, Field::Car),
        ColumnAs(kind.plaqueColumn, Field::Plaque),
        ColumnAs(kind.chassisColumn, Field::Chassis),
        kind.hasPicture ? ColumnAs(kind.colourNumberColumn, Field::Colour) : As(QStringLiteral("-1"), Field::Colour),
        kind.hasPicture ? ColumnAs(kind.pictureIdColumn, Field::Picture) : As(QStringLiteral("0"), Field::Picture),
        kind.hasPicture ? ColumnAs(kind.inspectionColumn, Field::Report) : As(QStringLiteral("''"), Field::Report),
        kind.hasPicture ? ColumnAs(kind.descriptionColumn, Field::Remarks) : As(QStringLiteral("''"), Field::Remarks),
        As(StatusCodesExpression(kind), Field::Codes),
    };
    QString part = QStringLiteral("(SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                   QuoteName(kind.table) + QStringLiteral(" WHERE ") + SameCarCondition(kind, chassis);
    // The newest `limit` records overall are always among each kind's newest `limit`, so trimming
    // every part first keeps the outer LIMIT correct while reading fewer rows.
    if (limit > 0)
        part += NewestFirst(kind) + QStringLiteral(" LIMIT ") + QString::number(limit);
    return part + QLatin1Char(')');
}

QList<qint64> StatusCodesOf(const QString &codes)
{
    QList<qint64> numbers;
    // An empty text still gives one empty piece, which converts to 0, so an empty codes value
    // yields {0}.
    for (const QStringView code : QStringView(codes).split(u','))
        numbers << code.toLongLong();
    return numbers;
}

// The numbers of the statement's columns in a result, looked up once for all its rows.
struct Columns {
    // Looks up each column index once by its Field name, instead of once for every row.
    explicit Columns(const DbQuery &query)
        : kind(query.FieldIndex(Field::Kind)), id(query.FieldIndex(Field::Id)), date(query.FieldIndex(Field::Date)),
          created(query.FieldIndex(Field::Created)), name(query.FieldIndex(Field::Name)),
          phone(query.FieldIndex(Field::Phone)), car(query.FieldIndex(Field::Car)),
          plaque(query.FieldIndex(Field::Plaque)), chassis(query.FieldIndex(Field::Chassis)),
          colour(query.FieldIndex(Field::Colour)), picture(query.FieldIndex(Field::Picture)),
          report(query.FieldIndex(Field::Report)), remarks(query.FieldIndex(Field::Remarks)),
          codes(query.FieldIndex(Field::Codes))
    {
    }
    int kind, id, date, created, name, phone, car, plaque, chassis, colour, picture, report, remarks, codes;
};

CarRecord RecordOf(const DbRow &row, const Columns &columns)
{
    CarRecord record;
    // A kind number outside AllKinds falls back to the colour kind.
    record.kind = AllKinds().value(int(row.IntegerAt(columns.kind)), &ColourKind());
    record.id = row.IntegerAt(columns.id);
    record.date = row.IntegerAt(columns.date);
    record.createDate = row.IntegerAt(columns.created);
    record.name = row.TextAt(columns.name);
    record.phoneNumber = row.TextAt(columns.phone);
    record.carInfo = row.TextAt(columns.car);
    record.plaque = row.TextAt(columns.plaque);
    record.chassis = row.TextAt(columns.chassis);
    // Only StatusScale::None reads the colour number and picture id, so the other kinds keep -1
    // and 0 from CarRecord.
    switch (record.kind->statusScale) {
    case StatusScale::Condition:
        record.summary = TechnicalSummary(StatusCodesOf(row.TextAt(columns.codes)));
        break;
    case StatusScale::JobFlag:
        record.summary = InjectorSummary(StatusCodesOf(row.TextAt(columns.codes)));
        break;
    case StatusScale::None:
        record.colourNumber = int(row.IntegerAt(columns.colour));
        record.pictureId = row.IntegerAt(columns.picture);
        record.summary = ColourSummary(row.TextAt(columns.report), row.TextAt(columns.remarks));
        break;
    }
    return record;
}

QList<CarRecord> ReadRecords(const QString &chassis, int limit)
{
    DbQuery query(QStringLiteral("MainZConnection"));
    query.SetSql(CarRecordsStatement(chassis, limit));
    query.Open();
    const Columns columns(query);
    QList<CarRecord> records;
    records.reserve(query.RecordCount());
    // DbQuery rows are numbered from 1 to RecordCount.
    for (int recNo = 1; recNo <= query.RecordCount(); ++recNo)
        records << RecordOf(query.Row(recNo), columns);
    return records;
}

// One line of a multi-line text.
QString OneLine(const QString &text)
{
    // Collapses line breaks and runs of blanks into single spaces and trims the ends.
    return text.simplified();
}

} // namespace

QString CarKey(const QString &chassis)
{
    // Trims after normalising so that blanks produced by the normalisation are removed too, then
    // folds case so that the key does not depend on letter case.
    return LatinDigits(NormalizePersianText(chassis)).trimmed().toCaseFolded();
}

QString SameCarCondition(const RecordKind &kind, const QString &chassis)
{
    // Not case-folded like CarKey: the listed spellings keep the typed letter case.
    const QString oneSpelling = LatinDigits(NormalizePersianText(chassis)).trimmed();
    // An empty number would otherwise match every blank chassis, so it matches nothing instead.
    if (oneSpelling.isEmpty())
        return QStringLiteral("FALSE");
    const QString column = QuoteName(kind.chassisColumn);
    const QStringList spellings = Spellings(oneSpelling);
    // With too many spellings, the column expression is compared with one spelling, which cannot
    // use the chassis index.
    if (spellings.isEmpty())
        return ColumnInOneSpelling(kind.chassisColumn) + QStringLiteral("='") + EscapeSqlText(oneSpelling) +
               QLatin1Char('\'');
    // Trailing blanks do not count in the collation's comparison; leading ones are rare and found by
    // the index's range of numbers starting with a blank.
    const QString list = QuotedList(spellings);
    // The first IN uses the index directly. The LIKE ' %' branch narrows the search to stored
    // numbers that begin with a blank before TRIM compares them.
    return QLatin1Char('(') + column + QStringLiteral(" IN ") + list + QStringLiteral(" OR (") + column +
           QStringLiteral(" LIKE ' %' AND TRIM(") + column + QStringLiteral(") IN ") + list + QStringLiteral("))");
}

QString CarRecordsStatement(const QString &chassis, int limit)
{
    QStringList parts;
    const QList<const RecordKind *> &kinds = AllKinds();
    // Passing `i` here ties each row's kind number to AllKinds.
    for (int i = 0; i < kinds.size(); ++i)
        parts << KindPart(i, *kinds.at(i), chassis, limit);
    // Of records with the same date, entry moment and number, the kinds' order.
    QString statement = parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY ") +
                        QuoteName(Field::Date) + QStringLiteral(" DESC, ") + QuoteName(Field::Created) +
                        QStringLiteral(" DESC, ") + QuoteName(Field::Id) + QStringLiteral(" DESC, ") +
                        QuoteName(Field::Kind);
    // The outer LIMIT picks the overall newest from the parts that each kept `limit` rows.
    if (limit > 0)
        statement += QStringLiteral(" LIMIT ") + QString::number(limit);
    return statement;
}

QList<CarRecord> CarRecords(const QString &chassis)
{
    return ReadRecords(chassis, 0);
}

std::optional<CarRecord> LatestCarRecord(const QString &chassis)
{
    // An empty key means no query is run at all.
    if (CarKey(chassis).isEmpty())
        return std::nullopt;
    const QList<CarRecord> newest = ReadRecords(chassis, 1);
    if (newest.isEmpty())
        return std::nullopt;
    return newest.first();
}

qint64 CarRecordCounts::Of(const RecordKind &kind) const
{
    // Uses the same kind test as KindTitle: picture first, then Condition for technical, and
    // everything else counts as injector.
    if (kind.hasPicture)
        return colour;
    return kind.statusScale == StatusScale::Condition ? technical : injector;
}

CarRecordCounts CountCarRecords(const QString &chassis, const QString &connectionName)
{
    CarRecordCounts counts;
    if (CarKey(chassis).isEmpty())
        return counts;
    DbQuery query(connectionName);
    // One statement for the three counts: the lists window asks at every move of the cursor.
    QStringList parts;
    // Each count is aliased by its kind's table name, which is how the three values are read back
    // below.
    for (const RecordKind *kind : AllKinds())
        parts << QStringLiteral("(SELECT COUNT(*) FROM ") + QuoteName(kind->table) + QStringLiteral(" WHERE ") +
                     SameCarCondition(*kind, chassis) + QStringLiteral(") AS ") + QuoteName(kind->table);
    query.SetSql(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")));
    query.Open();
    // Reads by alias, so the counts do not depend on the order of AllKinds.
    counts.colour = query.FieldInteger(ColourKind().table);
    counts.technical = query.FieldInteger(TechnicalKind().table);
    counts.injector = query.FieldInteger(InjectorKind().table);
    return counts;
}

QString KindTitle(const RecordKind &kind)
{
    if (kind.hasPicture)
        return QStringLiteral("تشخیص رنگ");
    return kind.statusScale == StatusScale::Condition ? QStringLiteral("معاینه فنی") : QStringLiteral("تنظیم انژکتور");
}

QString TechnicalSummary(const QList<qint64> &codes)
{
    const RecordKind &kind = TechnicalKind();
    QStringList faulty;
    // Codes and status columns pair up by position, and any extra on either side is ignored. Only
    // a code of exactly 1 counts as faulty.
    for (int i = 0; i < codes.size() && i < kind.statusColumns.size(); ++i)
        if (codes.at(i) == 1)
            faulty << kind.statusColumns.at(i).entryCaption;
    if (faulty.isEmpty())
        return QStringLiteral("بدون بخش نا سالم");
    return QStringLiteral("نا سالم: %1").arg(faulty.join(QStringLiteral("، ")));
}

QString InjectorSummary(const QList<qint64> &codes)
{
    const RecordKind &kind = InjectorKind();
    QStringList done;
    // Whether a code counts as done is decided by JobDone, not by comparing it here.
    for (int i = 0; i < codes.size() && i < kind.statusColumns.size(); ++i)
        if (JobDone(codes.at(i)))
            done << kind.statusColumns.at(i).entryCaption;
    if (done.isEmpty())
        return QStringLiteral("بدون کار انجام‌شده");
    return QStringLiteral("انجام شد: %1").arg(done.join(QStringLiteral("، ")));
}

QString ColourSummary(const QString &report, const QString &remarks)
{
    const QString line = OneLine(report);
    // Falls back to the remarks only when the report is empty or blank.
    return line.isEmpty() ? OneLine(remarks) : line;
}
