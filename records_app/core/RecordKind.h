#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "records_app/core/schema.h"

// The three kinds of record — colour inspections, technical inspections, injector tuning jobs — described
// once, and the statements of the lists, search and entry windows built from that description. Every
// function here only builds text; the windows run it (RunSql, RunSqlOn).

// How a kind's status codes are turned into words.
enum class StatusScale {
    None,      // colour inspections have no status columns
    Condition, // technical: -1 no answer, 0 sound, 1 faulty (the chosen item of a radio group)
    JobFlag,   // injector: -1 the job was done, 0 it was not (a ticked check box)
};

// One status column of a kind, with the names the windows and the print give it.
struct StatusColumn {
    QString column;        // technical_motorstatus
    QString textField;     // the lists' computed text of the code: motorStatus
    QString listCaption;   // title of that text's column in the lists' status grid
    int listWidth = 0;     // width of that column
    QString entryCaption;  // caption of its radio group or check box in the entry windows
    QString printVariable; // its variable on the report template
};

struct RecordKind {
    QString table;
    QString idColumn;
    QString dateColumn;       // the record's day plus the time of day of saving
    QString createDateColumn; // the moment of the INSERT; the entry windows list newest first by it
    QString nameColumn;
    QString phoneColumn;
    QString plaqueColumn;
    QString chassisColumn;
    QString chassisReversedColumn; // the chassis number in one spelling, reversed (a virtual column)
    // The widths of the searched text columns: the search boxes take texts as long as these.
    int nameWidth = 0;
    int phoneWidth = 0;
    int plaqueWidth = 0;
    int chassisWidth = 0;
    QString carInfoColumn;     // colour type and car type
    QString descriptionColumn; // the remarks
    QString functionColumn;    // the mileage as typed (technical, injector)
    QString deleteProcedure;
    // Colour visits share a body-diagram picture per chassis number: the list joins `info-image`, and
    // the delete procedure takes the picture's id and the chassis number too.
    bool hasPicture = false;
    QString pictureIdColumn;    // colour visits: their picture's row in `info-image`
    QString colourNumberColumn; // colour visits: the pen colour of the visit's strokes, -1 none
    QString inspectionColumn;   // colour visits: the visit report
    // The sort list of the lists window: captions and their columns, in the order of SortBy.
    QStringList sortCaptions;
    QStringList sortColumns;
    StatusScale statusScale = StatusScale::None;
    QList<StatusColumn> statusColumns; // in the order of the columns, statements and print variables
};

// The three kinds, in the order of the lists window's tabs.
const RecordKind &ColourKind();
const RecordKind &TechnicalKind();
const RecordKind &InjectorKind();

// What a search window asks for. The texts are as the user typed them: the filter brings them into the
// spelling the entry windows store (NormalizePersianText; Latin digits in the phone and chassis numbers),
// trims and escapes them itself. Dates are stored dates (seconds) of a day at 00:00, 0 when not chosen.
struct SearchCriteria {
    qint64 id = 0; // above 0: this record only, every other criterion ignored
    QString name;  // name, phone number and plate: contained anywhere in the column, in either spelling
    QString phoneNumber;
    QString plaque;
    // Equal to the column, or (from MinChassisEnding characters on) its last characters.
    QString chassis;
    qint64 day = 0;        // above 0: that whole day (wins over the range)
    qint64 rangeStart = 0; // both above 0: from the first day through the whole last day
    qint64 rangeEnd = 0;

    friend bool operator==(const SearchCriteria &, const SearchCriteria &) = default;
};

// The fewest characters of a chassis search that also find the chassis numbers ending with them.
inline constexpr int MinChassisEnding = 4;
// The longest chassis number any kind of record stores: what the search windows' chassis box takes.
[[nodiscard]] int LongestChassis();

// The items of the sort and order lists of the lists window, in list order.
enum class SortBy { Id, Date };
enum class SortOrder { Descending, Ascending };

// "بالا به پایین" (highest first), "پایین به بالا", in the order of SortOrder.
const QStringList &SortOrderCaptions();

// The row-limit box of every tab.
inline constexpr int DefaultRowLimit = 100;
inline constexpr int MinRowLimit = 100;
inline constexpr int MaxRowLimit = 10000;
inline constexpr int RowLimitStep = 10;

// How a tab shows its rows: sorted by one column in one direction, at most rowLimit of them.
struct ListView {
    SortBy sortBy = SortBy::Id;
    SortOrder order = SortOrder::Descending;
    int rowLimit = DefaultRowLimit;
};

// The row limit the box's text stands for while it is typed into: the number, or DefaultRowLimit when
// the text is not a whole number of at least 0.
[[nodiscard]] int RowLimitFromText(const QString &text);

// How a filter finds the records that contain a text of GramLength characters or more: through the
// search grams (few records read for a rare text, the page of a common one read newest first), or by the
// plain LIKE alone (one pass over the table: what a common text's count costs least with).
enum class GramUse { Served, Plain };

// The filter of a search: empty, or "WHERE " and the conditions joined with " AND ". Name, phone and
// plate are trimmed and escaped for a LIKE pattern and match the stored text in either spelling of yeh
// and kaf; the chassis number is matched on its reversed column (an index range); a text empty after
// trimming adds no condition.
[[nodiscard]] QString SearchFilter(const RecordKind &kind, const SearchCriteria &criteria,
                                   GramUse use = GramUse::Served);

// The lists window's quick search: empty for a text empty after trimming, otherwise "WHERE " and the
// records whose owner name, phone number, plate or chassis number contains the text anywhere, each
// column in its own spelling of the text (Persian letters; Latin digits in the phone and chassis
// numbers) and matched in either spelling of yeh and kaf.
[[nodiscard]] QString QuickSearchFilter(const RecordKind &kind, const QString &typed, GramUse use = GramUse::Served);

// A gram that every record passing a contains-search holds: `gram` in one of `fields`, or, where the fields
// spell digits differently (the quick search's letters and digits), one of the other choices.
struct GramChoice {
    QList<GramField> fields;
    QString gram;
    friend bool operator==(const GramChoice &, const GramChoice &) = default;
};
using GramLookup = QList<GramChoice>;

// The grams that every record passing the search holds, each once: of every text of GramLength characters
// or more, every run of GramLength characters (evenly spread over the text when it has more than
// MostGramLookups); none for a search without such a text, and none for a search that also names a
// chassis number or days (their own indexes may narrow it more: the server chooses the plan).
inline constexpr int MostGramLookups = 16;
[[nodiscard]] QList<GramLookup> SearchGramLookups(const RecordKind &kind, const SearchCriteria &criteria);
[[nodiscard]] QList<GramLookup> QuickSearchGramLookups(const RecordKind &kind, const QString &typed);

// The server's estimate of the records holding each lookup's gram, from its index (a few reads of the
// index whatever the number; counting a common gram's postings would read thousands): a row per lookup,
// in the lookups' order, its estimate in the column "rows" (1 for a gram held by none). Empty for no
// lookups.
[[nodiscard]] QString GramEstimateStatement(const RecordKind &kind, const QList<GramLookup> &lookups);
inline const QString GramEstimateField = QStringLiteral("rows");

// The page of a contains-search as the grams read it fastest, given the estimates GramEstimateStatement
// read (in the lookups' order; a missing estimate counts as the most common): the postings of the rarest gram read in
// the list's order, each record tested for the other grams by the grams' key, then read by its key and tested with
// `plainFilter` (the search's filter of GramUse::Plain), until the page is full. The list's order must be its records'
// ids (GramDrivenOrder). Empty in another order or without a lookup of one choice: the page is then the ListStatement
// of the search's filter.
[[nodiscard]] QString GramPageStatement(const RecordKind &kind, const QString &plainFilter, const ListView &view,
                                        const QList<GramLookup> &lookups, const QList<qint64> &counts);
// Whether a list in this view is in the order of its records' ids, the order of every gram's postings.
[[nodiscard]] bool GramDrivenOrder(const ListView &view);

// "ORDER BY `column` DESC" or "… ASC".
[[nodiscard]] QString OrderClause(const RecordKind &kind, const ListView &view);

// One page of the records that pass `filter` (as SearchFilter builds it), sorted and limited (a negative
// limit counts as DefaultRowLimit).
[[nodiscard]] QString ListStatement(const RecordKind &kind, const QString &filter, const ListView &view);

// The number of all records that pass `filter`, whatever the row limit, in the column "count".
[[nodiscard]] QString CountStatement(const RecordKind &kind, const QString &filter);
inline const QString CountField = QStringLiteral("count");

// The call of the kind's delete procedure. Colour visits also pass their picture's id and their chassis
// number (as stored; escaped here); the other kinds ignore both.
[[nodiscard]] QString DeleteCall(const RecordKind &kind, qint64 id, qint64 pictureId = 0,
                                 const QString &chassis = QString());

// The entry windows' list of the records of one chassis number (as the window holds it; escaped here),
// newest first by creation; with exceptId above 0 the record being edited is left out.
[[nodiscard]] QString ChassisRecordsStatement(const RecordKind &kind, const QString &chassis, qint64 exceptId = 0);

// The edit windows' read of one record.
[[nodiscard]] QString LoadRecordStatement(const RecordKind &kind, qint64 id);

// The lists' text of a status code: technical "" (no answer), "سالم" or "نا سالم"; injector "√" for a
// job done, "" otherwise.
[[nodiscard]] QString StatusListText(StatusScale scale, qint64 code);
// The printed text of a status code: technical as in the lists; injector "بله" for a job done.
[[nodiscard]] QString StatusPrintText(StatusScale scale, qint64 code);

// The two answers of a technical status group, in the order of their codes 0 and 1.
const QStringList &ConditionAnswers();
// The stored text of a technical answer: the chosen item's index, -1 when none is chosen.
[[nodiscard]] QString ConditionCode(int chosenIndex);
// The stored text of an injector job: "-1" done, "0" not done; a job counts as done only for -1.
[[nodiscard]] QString JobFlagCode(bool done);
[[nodiscard]] bool JobDone(qint64 code);

// The lists' computed text of the record's date, in every kind.
inline const QString DateTextField = QStringLiteral("dateString");
