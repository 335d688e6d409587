#include "records_app/core/RecordKind.h"

#include <algorithm>
#include <limits>

#include "foundation/core/sqlfunctions.h"
#include "foundation/core/textnormal.h"
#include "records_app/core/schema.h"

namespace
{

// One day of stored dates: they count local wall-clock seconds, so every day has 86400.
constexpr qint64 SecondsPerDay = 86400;

const QStringList SortCaptions = {QStringLiteral("شناسه"), QStringLiteral("تاریخ")};

// The columns every kind names after its table: `technical_name`, `technical_date`, …
RecordKind KindOfTable(const QString &table, const QString &deleteProcedure)
{
    const auto column = [&table](const char *ending) { return table + QLatin1Char('_') + QLatin1String(ending); };
    RecordKind kind;
    kind.table = table;
    kind.idColumn = column("id");
    kind.dateColumn = column("date");
    kind.createDateColumn = column("createdate");
    kind.nameColumn = column("name");
    kind.phoneColumn = column("phonenumber");
    kind.plaqueColumn = column("plaqueinfo");
    kind.chassisColumn = column("chassisnumber");
    kind.chassisReversedColumn = column("chassisreversed");
    kind.carInfoColumn = column("colorinfo");
    kind.descriptionColumn = column("description");
    kind.functionColumn = column("functionstatus");
    kind.deleteProcedure = deleteProcedure;
    kind.sortCaptions = SortCaptions;
    kind.sortColumns = {kind.idColumn, kind.dateColumn};
    return kind;
}

RecordKind MakeColourKind()
{
    RecordKind kind = KindOfTable(InformationTable, QStringLiteral("infoDel"));
    kind.hasPicture = true;
    kind.functionColumn.clear();
    kind.nameWidth = 200;
    kind.phoneWidth = 100;
    kind.plaqueWidth = 200;
    kind.chassisWidth = 50;
    kind.pictureIdColumn = QStringLiteral("info-image_id");
    kind.colourNumberColumn = kind.table + QStringLiteral("_colornumber");
    kind.inspectionColumn = kind.table + QStringLiteral("_colorinspection");
    return kind;
}

// A status column named after its table and part: `technical_motorstatus`, print variable "motor".
StatusColumn StatusOf(const QString &table, const char *part, const QString &textField, const QString &listCaption,
                      int listWidth, const QString &entryCaption)
{
    return StatusColumn{table + QLatin1Char('_') + QLatin1String(part) + QStringLiteral("status"),
                        textField,
                        listCaption,
                        listWidth,
                        entryCaption,
                        QLatin1String(part)};
}

RecordKind MakeTechnicalKind()
{
    RecordKind kind = KindOfTable(TechnicalTable, QStringLiteral("techDel"));
    kind.statusScale = StatusScale::Condition;
    kind.nameWidth = 500;
    kind.phoneWidth = 100;
    kind.plaqueWidth = 500;
    kind.chassisWidth = 100;
    // The lists title every part as the entry windows caption its radio group, but the first.
    const auto status = [](const char *part, const char *textField, const QString &caption, int listWidth) {
        return StatusOf(TechnicalTable, part, QLatin1String(textField), caption, listWidth, caption);
    };
    StatusColumn motorTuning = status("motortuning", "motortuningString", QStringLiteral("تنظیم موتور"), 80);
    motorTuning.entryCaption = QStringLiteral("وضعیت تنظیم موتور");
    kind.statusColumns = {
        motorTuning,
        status("motor", "motorStatus", QStringLiteral("وضعیت موتور"), 84),
        status("front", "frontString", QStringLiteral("وضعیت جلوبندی"), 90),
        status("clutch", "clutchString", QStringLiteral("وضعیت گیربکس و صفحه کلاچ"), 159),
        status("wheel", "wheelString", QStringLiteral("وضعیت لاستیک و چرخها"), 138),
        status("differential", "differentialString", QStringLiteral("وضعیت دیفرانسیل"), 107),
        status("ecu", "ecuString", QStringLiteral("وضعیت کامپیوتر ECU"), 120),
        status("battery", "batteryString", QStringLiteral("وضعیت باتری"), 77),
        status("dynamo", "dynamoString", QStringLiteral("وضعیت دینام"), 83),
    };
    return kind;
}

RecordKind MakeInjectorKind()
{
    RecordKind kind = KindOfTable(InjectorTable, QStringLiteral("injDel"));
    kind.statusScale = StatusScale::JobFlag;
    kind.nameWidth = 200;
    kind.phoneWidth = 50;
    kind.plaqueWidth = 50;
    kind.chassisWidth = 50;
    // The lists' grid titles and the entry windows' check box captions differ in three jobs.
    const auto job = [](const char *part, const QString &listCaption, int listWidth, const QString &entryCaption) {
        return StatusOf(InjectorTable, part, QLatin1String(part) + QStringLiteral("String"), listCaption, listWidth,
                        entryCaption);
    };
    const auto sameJob = [&job](const char *part, const QString &caption, int listWidth) {
        return job(part, caption, listWidth, caption);
    };
    kind.statusColumns = {
        sameJob("wash", QStringLiteral("شستشوی انژکتور"), 104),
        sameJob("valve", QStringLiteral("تایپ سوپاپ"), 74),
        job("candle", QStringLiteral("تعویض شمعها"), 93, QStringLiteral("تعویض شمع")),
        sameJob("timingbelt", QStringLiteral("تعویض تسمه تایم"), 102),
        job("candleservice", QStringLiteral("سرویس شمعها"), 100, QStringLiteral("سرویس شمع\u200cها")),
        sameJob("gasfilter", QStringLiteral("تعویض صافی بنزین"), 106),
        sameJob("stopmotor", QStringLiteral("سرویس استوپ موتور"), 120),
        sameJob("wire", QStringLiteral("تعویض وایرها"), 79),
        sameJob("rpm", QStringLiteral("سرویس سنسور دور موتور"), 141),
        job("lights", QStringLiteral("تنظیم نور چراغ خودرو"), 113, QStringLiteral("تعویض نور چراغ خودرو")),
    };
    return kind;
}

// A back-quoted column compared with a number: "`technical_id`=7".
QString Equals(const QString &column, qint64 value)
{
    return QuoteName(column) + QLatin1Char('=') + QString::number(value);
}

// The whole of the days from `firstDay` through `lastDay`, both at 00:00.
QString DaysCondition(const QString &column, qint64 firstDay, qint64 lastDay)
{
    return QuoteName(column) + QStringLiteral(">=") + QString::number(firstDay) + QStringLiteral(" AND ") +
           QuoteName(column) + QLatin1Char('<') + QString::number(lastDay + SecondsPerDay);
}

// What was typed, in the one spelling the entry windows store: Persian letters, and Latin digits in the
// fields of digits (telephone number, chassis number).
QString StoredSpelling(const QString &typed)
{
    return NormalizePersianText(typed);
}

QString StoredDigitsSpelling(const QString &typed)
{
    return LatinDigits(NormalizePersianText(typed));
}

// The stored text in the one spelling of typed text: Arabic yeh, alef maksura and kaf as Persian yeh and
// keheh. Only needed when the typed text holds one of those letters.
QString OneSpelling(const QString &column)
{
    return QStringLiteral("REPLACE(REPLACE(REPLACE(") + QuoteName(column) +
           QStringLiteral(", 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')");
}

bool HasTwoSpellings(const QString &text)
{
    return text.contains(u'\u06CC') || text.contains(u'\u06A9');
}

// The grams of a text that a search looks up: its first, middle and last run of GramLength characters
// (counted as the server counts them: a character outside the basic plane is one), the same gram again
// where they coincide, none for a shorter text. The server reads the records of the rarest of them; the
// exact LIKE on the record decides.
QStringList LookedUpGrams(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    const qsizetype last = characters.size() - GramLength;
    QStringList grams;
    if (last < 0)
        return grams;
    for (const qsizetype start : {qsizetype(0), last / 2, last}) {
        const QList<uint> piece = characters.mid(start, GramLength);
        grams << QString::fromUcs4(reinterpret_cast<const char32_t *>(piece.constData()), piece.size());
    }
    return grams;
}

QString FieldList(const QList<GramField> &fields)
{
    QStringList numbers;
    for (const GramField field : fields)
        numbers << QString::number(int(field));
    return numbers.size() == 1 ? QStringLiteral("=") + numbers.first()
                               : QStringLiteral(" IN (") + numbers.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A column of the grams table, of the table named `alias` when there is one: "`g1`.`gram`".
QString GramColumn(const QString &alias, const char *column)
{
    const QString name = QuoteName(QLatin1String(column));
    return alias.isEmpty() ? name : QuoteName(alias) + QLatin1Char('.') + name;
}

// The grams table's rows of the lookup's choices: "`kind`=2 AND `field`=1 AND `gram`='…'", the choices
// joined with OR.
QString GramRowsOf(const RecordKind &kind, const GramLookup &lookup, const QString &alias = QString())
{
    QStringList alternatives;
    for (const auto &[fields, gram] : lookup)
        alternatives << GramColumn(alias, "field") + FieldList(fields) + QStringLiteral(" AND ") +
                            GramColumn(alias, "gram") + QStringLiteral("='") + EscapeSqlText(gram) + QLatin1Char('\'');
    const QString which =
        alternatives.size() == 1
            ? alternatives.first()
            : QStringLiteral("((") + alternatives.join(QStringLiteral(") OR (")) + QStringLiteral("))");
    return GramColumn(alias, "kind") + QLatin1Char('=') + QString::number(SearchGramKind(kind.table)) +
           QStringLiteral(" AND ") + which;
}

// The records that hold a gram in one of the fields: "`technical_id` IN (SELECT … )". The lookup pairs
// fields with the gram they are looked up by (a digit field's gram can differ in its digits).
QString HoldsGram(const RecordKind &kind, const GramLookup &lookup)
{
    return QuoteName(kind.idColumn) + QStringLiteral(" IN (SELECT `record_id` FROM ") + QuoteName(SearchGramTable) +
           QStringLiteral(" WHERE ") + GramRowsOf(kind, lookup) + QLatin1Char(')');
}

// The column contains the text anywhere, in either spelling of yeh and kaf (empty for a blank text).
QString LikeCondition(const QString &column, const QString &typed)
{
    const QString pattern = CleanSqlText(typed, QStringLiteral("LIKE"));
    if (pattern.isEmpty())
        return QString();
    const QString stored = HasTwoSpellings(pattern) ? OneSpelling(column) : QuoteName(column);
    return stored + QStringLiteral(" LIKE '%") + pattern + QStringLiteral("%'");
}

// LikeCondition, served by the field's grams when the text has GramLength characters or more.
QString ContainsCondition(const RecordKind &kind, GramField field, const QString &column, const QString &typed,
                          GramUse use)
{
    QStringList conditions;
    for (const QString &gram : use == GramUse::Served ? LookedUpGrams(TrimControlCharacters(typed)) : QStringList())
        conditions << HoldsGram(kind, {{{field}, gram}});
    conditions.removeDuplicates();
    conditions << LikeCondition(column, typed);
    conditions.removeAll(QString());
    return conditions.join(QStringLiteral(" AND "));
}

// The grams of a text that a page looks up to choose the one it reads: every run of GramLength characters,
// each once, evenly spread over the text when there are more than MostGramLookups.
QStringList SpreadGrams(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    const qsizetype runs = characters.size() - GramLength + 1;
    QStringList grams;
    for (qsizetype i = 0; i < std::min<qsizetype>(runs, MostGramLookups); ++i) {
        const qsizetype start = runs <= MostGramLookups ? i : i * (runs - 1) / (MostGramLookups - 1);
        const QList<uint> piece = characters.mid(start, GramLength);
        grams << QString::fromUcs4(reinterpret_cast<const char32_t *>(piece.constData()), piece.size());
    }
    grams.removeDuplicates();
    return grams;
}

void AddLookup(QList<GramLookup> &lookups, const GramLookup &lookup)
{
    if (!lookups.contains(lookup))
        lookups << lookup;
}

// The lookups of a text searched in one field, as ContainsCondition spells it.
void AddContainsLookups(QList<GramLookup> &lookups, GramField field, const QString &typed)
{
    for (const QString &gram : SpreadGrams(TrimControlCharacters(typed)))
        AddLookup(lookups, {{{field}, gram}});
}

QString Reversed(const QString &text)
{
    QList<uint> characters = text.toUcs4();
    std::reverse(characters.begin(), characters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

// The chassis number equal to the typed one or, from MinChassisEnding characters on, ending with it: a
// range of the index on the reversed chassis numbers.
QString ChassisCondition(const RecordKind &kind, const QString &typed)
{
    const QString chassis = typed.trimmed();
    if (chassis.isEmpty())
        return QString();
    const QString reversed = Reversed(chassis);
    if (chassis.size() < MinChassisEnding)
        return QuoteName(kind.chassisReversedColumn) + QStringLiteral("='") + EscapeSqlText(reversed) +
               QLatin1Char('\'');
    return QuoteName(kind.chassisReversedColumn) + QStringLiteral(" LIKE '") +
           CleanSqlText(reversed, QStringLiteral("LIKE")) + QStringLiteral("%'");
}

QStringList SearchConditions(const RecordKind &kind, const SearchCriteria &criteria, GramUse use)
{
    if (criteria.id > 0)
        return {Equals(kind.idColumn, criteria.id)};
    QStringList conditions{
        ContainsCondition(kind, GramField::Name, kind.nameColumn, StoredSpelling(criteria.name), use),
        ContainsCondition(kind, GramField::Phone, kind.phoneColumn, StoredDigitsSpelling(criteria.phoneNumber), use),
        ContainsCondition(kind, GramField::Plaque, kind.plaqueColumn, StoredSpelling(criteria.plaque), use),
        ChassisCondition(kind, StoredDigitsSpelling(criteria.chassis))};
    if (criteria.day > 0)
        conditions << DaysCondition(kind.dateColumn, criteria.day, criteria.day);
    else if (criteria.rangeStart > 0 && criteria.rangeEnd > 0)
        conditions << DaysCondition(kind.dateColumn, criteria.rangeStart, criteria.rangeEnd);
    conditions.removeAll(QString());
    return conditions;
}

// The colour list takes the visits' columns only; the join to the picture table keeps the statement
// the colour windows share.
// The colour visits' (`infoTable`) join to their picture.
QString PictureJoin()
{
    return QStringLiteral(" LEFT JOIN ") + QuoteName(InfoImageTable) +
           QStringLiteral(" AS `infoImageTable` ON `infoImageTable`.`info-image_id`=`infoTable`.`info-image_id`");
}

QString SelectHead(const RecordKind &kind)
{
    if (!kind.hasPicture)
        return QStringLiteral("SELECT * FROM ") + QuoteName(kind.table);
    return QStringLiteral("SELECT `infoTable`.* FROM ") + QuoteName(kind.table) + QStringLiteral(" AS `infoTable`") +
           PictureJoin();
}

// A page of a filter that reads the search grams tests each record it meets for their grams, one lookup
// each, or starts from the records of the rarest gram; the server would otherwise copy every record of a
// common gram into a temporary table first (for the quick search, where a gram stands for four fields).
QString ReadsGramsHead(const QString &filter)
{
    if (!filter.contains(QuoteName(SearchGramTable)))
        return QString();
    return QStringLiteral("SET STATEMENT optimizer_switch='materialization=off' FOR ");
}

// The quick search's lookup of a gram of the text in its letters' and its digits' spelling: the four
// fields at once when both spell it alike.
GramLookup QuickLookup(const QString &letterGram, const QString &digitGram)
{
    if (letterGram == digitGram)
        return {{{GramField::Name, GramField::Phone, GramField::Plaque, GramField::Chassis}, letterGram}};
    return {{{GramField::Name, GramField::Plaque}, letterGram}, {{GramField::Phone, GramField::Chassis}, digitGram}};
}

// The lookups in the order of their estimates, the rarest first (a missing estimate as the most common);
// equal estimates in the lookups' order.
QList<GramLookup> RarestFirst(const QList<GramLookup> &lookups, const QList<qint64> &counts)
{
    QList<qsizetype> order(lookups.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto count = [&counts](qsizetype i) {
        return i < counts.size() ? counts.at(i) : std::numeric_limits<qint64>::max();
    };
    std::stable_sort(order.begin(), order.end(), [&count](qsizetype a, qsizetype b) { return count(a) < count(b); });
    QList<GramLookup> sorted;
    for (const qsizetype i : order)
        sorted << lookups.at(i);
    return sorted;
}

// The head of a page read from the postings of one gram, the grams table named `g0`: the records by their
// key, the colour visits joined to their picture as SelectHead does.
QString DrivenHead(const RecordKind &kind)
{
    const QString records = kind.hasPicture ? QStringLiteral("`infoTable`") : QuoteName(kind.table);
    QString head = QStringLiteral("SELECT STRAIGHT_JOIN ") + records + QStringLiteral(".* FROM ") +
                   QuoteName(SearchGramTable) + QStringLiteral(" AS `g0` JOIN ") + QuoteName(kind.table);
    if (kind.hasPicture)
        head += QStringLiteral(" AS `infoTable`");
    head += QStringLiteral(" ON ") + records + QLatin1Char('.') + QuoteName(kind.idColumn) +
            QStringLiteral("=`g0`.`record_id`");
    if (kind.hasPicture)
        head += PictureJoin();
    return head;
}

// The record of the posting in `g0` holds the lookup's gram too: one lookup by the grams' key.
QString AlsoHolds(const RecordKind &kind, const GramLookup &lookup, int number)
{
    const QString alias = QStringLiteral("g") + QString::number(number);
    return QStringLiteral("EXISTS (SELECT 1 FROM ") + QuoteName(SearchGramTable) + QStringLiteral(" AS ") +
           QuoteName(alias) + QStringLiteral(" WHERE ") + GramRowsOf(kind, lookup, alias) + QStringLiteral(" AND ") +
           GramColumn(alias, "record_id") + QStringLiteral("=`g0`.`record_id`)");
}

// A record holding the driving gram in several of its fields has a posting for each: the first field's
// stands for the record.
QString FirstPostingOfRecord(const RecordKind &kind, const GramLookup &driver)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + QuoteName(SearchGramTable) +
           QStringLiteral(" AS `d` WHERE ") + GramRowsOf(kind, driver, QStringLiteral("d")) +
           QStringLiteral(" AND `d`.`record_id`=`g0`.`record_id` AND `d`.`field`<`g0`.`field`)");
}

// The most other grams a driven page tests a posting's record for before reading it.
constexpr int MostProbes = 3;

QString SingleQuoted(const QString &escaped)
{
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

const RecordKind &ColourKind()
{
    static const RecordKind kind = MakeColourKind();
    return kind;
}

const RecordKind &TechnicalKind()
{
    static const RecordKind kind = MakeTechnicalKind();
    return kind;
}

const RecordKind &InjectorKind()
{
    static const RecordKind kind = MakeInjectorKind();
    return kind;
}

int LongestChassis()
{
    return std::max({ColourKind().chassisWidth, TechnicalKind().chassisWidth, InjectorKind().chassisWidth});
}

const QStringList &SortOrderCaptions()
{
    static const QStringList captions{QStringLiteral("بالا به پایین"), QStringLiteral("پایین به بالا")};
    return captions;
}

int RowLimitFromText(const QString &text)
{
    bool isNumber = false;
    const int limit = text.trimmed().toInt(&isNumber);
    return isNumber && limit >= 0 ? limit : DefaultRowLimit;
}

QString SearchFilter(const RecordKind &kind, const SearchCriteria &criteria, GramUse use)
{
    const QStringList conditions = SearchConditions(kind, criteria, use);
    return conditions.isEmpty() ? QString() : QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QString QuickSearchFilter(const RecordKind &kind, const QString &typed, GramUse use)
{
    const QString letters = StoredSpelling(typed);
    const QString digits = StoredDigitsSpelling(typed);
    QStringList conditions{LikeCondition(kind.nameColumn, letters), LikeCondition(kind.phoneColumn, digits),
                           LikeCondition(kind.plaqueColumn, letters), LikeCondition(kind.chassisColumn, digits)};
    conditions.removeAll(QString());
    if (conditions.isEmpty())
        return QString();
    // A record whose field contains the text holds every gram of the text in that field: the grams are
    // looked up in the four fields at once, each field in its own spelling (the digits' spelling only
    // changes digits, so both spellings have their grams at the same places).
    const bool served = use == GramUse::Served;
    const QStringList letterGrams = served ? LookedUpGrams(TrimControlCharacters(letters)) : QStringList();
    const QStringList digitGrams = served ? LookedUpGrams(TrimControlCharacters(digits)) : QStringList();
    QStringList grams;
    for (qsizetype i = 0; i < letterGrams.size() && i < digitGrams.size(); ++i)
        grams << HoldsGram(kind, QuickLookup(letterGrams.at(i), digitGrams.at(i)));
    grams.removeDuplicates();
    const QString anyField = QLatin1Char('(') + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return QStringLiteral("WHERE ") +
           (grams.isEmpty() ? anyField : grams.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + anyField);
}

QList<GramLookup> SearchGramLookups(const RecordKind &kind, const SearchCriteria &criteria)
{
    QList<GramLookup> lookups;
    // A chassis number or a day narrows through an index of its own, which the server weighs against the
    // grams itself.
    const bool otherIndex = !ChassisCondition(kind, StoredDigitsSpelling(criteria.chassis)).isEmpty() ||
                            criteria.day > 0 || (criteria.rangeStart > 0 && criteria.rangeEnd > 0);
    if (criteria.id > 0 || otherIndex)
        return lookups;
    AddContainsLookups(lookups, GramField::Name, StoredSpelling(criteria.name));
    AddContainsLookups(lookups, GramField::Phone, StoredDigitsSpelling(criteria.phoneNumber));
    AddContainsLookups(lookups, GramField::Plaque, StoredSpelling(criteria.plaque));
    return lookups;
}

QList<GramLookup> QuickSearchGramLookups(const RecordKind &kind, const QString &typed)
{
    Q_UNUSED(kind);
    // The letters' spelling of the text differs from the digits' only in its digits, which the grams'
    // collation compares equal: one gram stands for both in the four fields.
    QList<GramLookup> lookups;
    for (const QString &gram : SpreadGrams(TrimControlCharacters(StoredDigitsSpelling(typed))))
        AddLookup(lookups, {{{GramField::Name, GramField::Phone, GramField::Plaque, GramField::Chassis}, gram}});
    return lookups;
}

QString GramEstimateStatement(const RecordKind &kind, const QList<GramLookup> &lookups)
{
    QStringList selects;
    for (const GramLookup &lookup : lookups)
        selects << QStringLiteral("SELECT 1 FROM ") + QuoteName(SearchGramTable) + QStringLiteral(" WHERE ") +
                       GramRowsOf(kind, lookup);
    return selects.isEmpty() ? QString() : QStringLiteral("EXPLAIN ") + selects.join(QStringLiteral(" UNION ALL "));
}

bool GramDrivenOrder(const ListView &view)
{
    return view.sortBy == SortBy::Id;
}

QString GramPageStatement(const RecordKind &kind, const QString &plainFilter, const ListView &view,
                          const QList<GramLookup> &lookups, const QList<qint64> &counts)
{
    QList<GramLookup> others = RarestFirst(lookups, counts);
    const auto driver = std::find_if(others.cbegin(), others.cend(), [](const GramLookup &l) { return l.size() == 1; });
    if (driver == others.cend() || !GramDrivenOrder(view))
        return QString();
    const GramLookup driving = *driver;
    others.erase(driver);
    QStringList conditions{GramRowsOf(kind, driving, QStringLiteral("g0"))};
    if (driving.first().fields.size() > 1)
        conditions << FirstPostingOfRecord(kind, driving);
    for (qsizetype i = 0; i < others.size() && i < MostProbes; ++i)
        conditions << AlsoHolds(kind, others.at(i), int(i) + 1);
    const QString where = QStringLiteral("WHERE ");
    if (plainFilter.startsWith(where))
        conditions << plainFilter.mid(where.size());
    const QString keyword = view.order == SortOrder::Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // The server would otherwise turn the tests into semi-joins and could copy a common gram's postings.
    return QStringLiteral("SET STATEMENT optimizer_switch='exists_to_in=off' FOR ") + DrivenHead(kind) +
           QLatin1Char(' ') + where + conditions.join(QStringLiteral(" AND ")) +
           QStringLiteral(" ORDER BY `g0`.`record_id` ") + keyword + QStringLiteral(" LIMIT ") +
           QString::number(view.rowLimit < 0 ? DefaultRowLimit : view.rowLimit);
}

QString OrderClause(const RecordKind &kind, const ListView &view)
{
    const QString column = kind.sortColumns.value(int(view.sortBy), kind.idColumn);
    const QString keyword = view.order == SortOrder::Ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    return QStringLiteral("ORDER BY ") + QuoteName(column) + QLatin1Char(' ') + keyword;
}

// Built in one go rather than by filling placeholders into a stored statement: a placeholder text typed
// into a search box would otherwise be replaced inside the filter too.
QString ListStatement(const RecordKind &kind, const QString &filter, const ListView &view)
{
    return ReadsGramsHead(filter) + SelectHead(kind) + QLatin1Char(' ') + filter + QLatin1Char(' ') +
           OrderClause(kind, view) + QStringLiteral(" LIMIT ") +
           QString::number(view.rowLimit < 0 ? DefaultRowLimit : view.rowLimit);
}

QString CountStatement(const RecordKind &kind, const QString &filter)
{
    return QStringLiteral("SELECT COUNT(") + QuoteName(kind.idColumn) + QStringLiteral(") AS ") +
           QuoteName(CountField) + QStringLiteral(" FROM ") + QuoteName(kind.table) + QLatin1Char(' ') + filter +
           QStringLiteral(" LIMIT 1");
}

QString DeleteCall(const RecordKind &kind, qint64 id, qint64 pictureId, const QString &chassis)
{
    QStringList arguments{SingleQuoted(QString::number(id))};
    if (kind.hasPicture)
        arguments << SingleQuoted(QString::number(pictureId)) << SingleQuoted(EscapeSqlText(chassis));
    return QStringLiteral("CALL ") + QuoteName(kind.deleteProcedure) + QLatin1Char('(') +
           arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString ChassisRecordsStatement(const RecordKind &kind, const QString &chassis, qint64 exceptId)
{
    // The technical and injector windows have always written one blank more before the WHERE.
    QString statement = SelectHead(kind) + (kind.hasPicture ? QStringLiteral(" WHERE ") : QStringLiteral("  WHERE ")) +
                        QuoteName(kind.chassisColumn) + QLatin1Char('=') + SingleQuoted(EscapeSqlText(chassis));
    if (exceptId > 0)
        statement +=
            QStringLiteral(" AND ") + QuoteName(kind.idColumn) + QStringLiteral("<>") + QString::number(exceptId);
    return statement + QStringLiteral(" ORDER BY ") + QuoteName(kind.createDateColumn) + QStringLiteral(" DESC");
}

QString LoadRecordStatement(const RecordKind &kind, qint64 id)
{
    return QStringLiteral("SELECT * FROM ") + QuoteName(kind.table) + QStringLiteral(" WHERE ") +
           Equals(kind.idColumn, id) + QStringLiteral(" LIMIT 1");
}

QString StatusListText(StatusScale scale, qint64 code)
{
    switch (scale) {
    case StatusScale::Condition:
        if (code < 0)
            return QString();
        return code == 1 ? QStringLiteral("نا سالم") : QStringLiteral("سالم");
    case StatusScale::JobFlag:
        return JobDone(code) ? QStringLiteral("√") : QString();
    case StatusScale::None:
        break;
    }
    return QString();
}

QString StatusPrintText(StatusScale scale, qint64 code)
{
    if (scale == StatusScale::JobFlag)
        return JobDone(code) ? QStringLiteral("بله") : QString();
    return StatusListText(scale, code);
}

const QStringList &ConditionAnswers()
{
    static const QStringList answers{QStringLiteral("سالم"), QStringLiteral("ناسالم")};
    return answers;
}

QString ConditionCode(int chosenIndex)
{
    return QString::number(chosenIndex < 0 ? -1 : chosenIndex);
}

QString JobFlagCode(bool done)
{
    return done ? QStringLiteral("-1") : QStringLiteral("0");
}

bool JobDone(qint64 code)
{
    return code == -1;
}
