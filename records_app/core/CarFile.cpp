#include "records_app/core/CarFile.h"

#include <algorithm>

#include "foundation/core/dbquery.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/textnormal.h"
#include "records_app/core/RecordKind.h"

namespace
{

constexpr QChar PersianYeh(0x06CC);
constexpr QChar PersianKeheh(0x06A9);
const QString YehForms = QStringLiteral("\u06CC\u064A\u0649"); // ی ي ى
const QString KafForms = QStringLiteral("\u06A9\u0643");       // ک ك

// Beyond this many spellings the condition compares the column in one spelling instead (no index).
constexpr int MostSpellings = 64;

// Every way the number can be stored with the yeh and kaf forms; empty when there are too many.
QStringList Spellings(const QString &oneSpelling)
{
    QStringList spellings{QString()};
    for (const QChar c : oneSpelling) {
        const QString forms = c == PersianYeh ? YehForms : c == PersianKeheh ? KafForms : QString(c);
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
    QStringList quoted;
    for (const QString &text : texts)
        quoted << QLatin1Char('\'') + EscapeSqlText(text) + QLatin1Char('\'');
    return QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString ColumnInOneSpelling(const QString &column)
{
    return QStringLiteral("REPLACE(REPLACE(REPLACE(TRIM(") + QuoteName(column) +
           QStringLiteral("), '\u064A', '\u06CC'), '\u0649', '\u06CC'), '\u0643', '\u06A9')");
}

// Newest first: record date, then entry moment, then number.
QString NewestFirst(const RecordKind &kind)
{
    return QStringLiteral(" ORDER BY ") + QuoteName(kind.dateColumn) + QStringLiteral(" DESC, ") +
           QuoteName(kind.createDateColumn) + QStringLiteral(" DESC, ") + QuoteName(kind.idColumn) +
           QStringLiteral(" DESC");
}

QList<qint64> StatusCodesOf(const RecordKind &kind, const DbRow &row)
{
    QList<qint64> codes;
    for (const StatusColumn &status : kind.statusColumns)
        codes << row.Integer(status.column);
    return codes;
}

QString SummaryOf(const RecordKind &kind, const DbRow &row)
{
    switch (kind.statusScale) {
    case StatusScale::Condition:
        return TechnicalSummary(StatusCodesOf(kind, row));
    case StatusScale::JobFlag:
        return InjectorSummary(StatusCodesOf(kind, row));
    case StatusScale::None:
        break;
    }
    return ColourSummary(row.Text(kind.inspectionColumn), row.Text(kind.descriptionColumn));
}

CarRecord RecordOf(const RecordKind &kind, const DbRow &row, bool withSummary)
{
    CarRecord record;
    record.kind = &kind;
    record.id = row.Integer(kind.idColumn);
    record.date = row.Integer(kind.dateColumn);
    record.createDate = row.Integer(kind.createDateColumn);
    record.name = row.Text(kind.nameColumn);
    record.phoneNumber = row.Text(kind.phoneColumn);
    record.carInfo = row.Text(kind.carInfoColumn);
    record.plaque = row.Text(kind.plaqueColumn);
    record.chassis = row.Text(kind.chassisColumn);
    if (kind.hasPicture) {
        const QString colour = row.Text(kind.colourNumberColumn);
        record.colourNumber = colour.isEmpty() ? -1 : colour.toInt();
        record.pictureId = row.Integer(kind.pictureIdColumn);
    }
    if (withSummary)
        record.summary = SummaryOf(kind, row);
    return record;
}

QList<CarRecord> ReadRecords(const RecordKind &kind, const QString &chassis, int limit, bool withSummary)
{
    DbQuery query(QStringLiteral("MainZConnection"));
    query.SetSql(CarRecordsStatement(kind, chassis, limit));
    query.Open();
    QList<CarRecord> records;
    for (int recNo = 1; recNo <= query.RecordCount(); ++recNo)
        records << RecordOf(kind, query.Row(recNo), withSummary);
    return records;
}

bool Newer(const CarRecord &a, const CarRecord &b)
{
    if (a.date != b.date)
        return a.date > b.date;
    if (a.createDate != b.createDate)
        return a.createDate > b.createDate;
    return a.id > b.id;
}

QList<const RecordKind *> AllKinds()
{
    return {&ColourKind(), &TechnicalKind(), &InjectorKind()};
}

// One line of a multi-line text.
QString OneLine(const QString &text)
{
    return text.simplified();
}

} // namespace

QString CarKey(const QString &chassis)
{
    return LatinDigits(NormalizePersianText(chassis)).trimmed().toCaseFolded();
}

QString SameCarCondition(const RecordKind &kind, const QString &chassis)
{
    const QString oneSpelling = LatinDigits(NormalizePersianText(chassis)).trimmed();
    if (oneSpelling.isEmpty())
        return QStringLiteral("FALSE");
    const QString column = QuoteName(kind.chassisColumn);
    const QStringList spellings = Spellings(oneSpelling);
    if (spellings.isEmpty())
        return ColumnInOneSpelling(kind.chassisColumn) + QStringLiteral("='") + EscapeSqlText(oneSpelling) +
               QLatin1Char('\'');
    // Trailing blanks do not count in the collation's comparison; leading ones are rare and found by
    // the index's range of numbers starting with a blank.
    const QString list = QuotedList(spellings);
    return QLatin1Char('(') + column + QStringLiteral(" IN ") + list + QStringLiteral(" OR (") + column +
           QStringLiteral(" LIKE ' %' AND TRIM(") + column + QStringLiteral(") IN ") + list + QStringLiteral("))");
}

QString CarRecordsStatement(const RecordKind &kind, const QString &chassis, int limit)
{
    QString statement = QStringLiteral("SELECT * FROM ") + QuoteName(kind.table) + QStringLiteral(" WHERE ") +
                        SameCarCondition(kind, chassis) + NewestFirst(kind);
    if (limit > 0)
        statement += QStringLiteral(" LIMIT ") + QString::number(limit);
    return statement;
}

QList<CarRecord> CarRecords(const QString &chassis)
{
    QList<CarRecord> records;
    for (const RecordKind *kind : AllKinds())
        records << ReadRecords(*kind, chassis, 0, true);
    std::stable_sort(records.begin(), records.end(), Newer);
    return records;
}

std::optional<CarRecord> LatestCarRecord(const QString &chassis)
{
    if (CarKey(chassis).isEmpty())
        return std::nullopt;
    std::optional<CarRecord> latest;
    for (const RecordKind *kind : AllKinds()) {
        const QList<CarRecord> newest = ReadRecords(*kind, chassis, 1, false);
        if (!newest.isEmpty() && (!latest || Newer(newest.first(), *latest)))
            latest = newest.first();
    }
    return latest;
}

qint64 CarRecordCounts::Of(const RecordKind &kind) const
{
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
    for (const RecordKind *kind : AllKinds())
        parts << QStringLiteral("(SELECT COUNT(*) FROM ") + QuoteName(kind->table) + QStringLiteral(" WHERE ") +
                     SameCarCondition(*kind, chassis) + QStringLiteral(") AS ") + QuoteName(kind->table);
    query.SetSql(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")));
    query.Open();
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
    return line.isEmpty() ? OneLine(remarks) : line;
}
