#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include "report/templatedocument.h"

// The small expression language of report texts: "[name]" parts of a memo text are replaced by their
// value. Understood: variable names (any case, also as <name>), data fields (Dataset."Field" and
// <Dataset."Field">, the variable Dataset.Field), the system names Date, Time, Page,
// Page#, TotalPages, TotalPages#; strings in single quotes ('' for a quote); numbers; True and False;
// + (sum of numbers, else joined texts), - on numbers, = and <> comparisons; parentheses; the functions
// IIF, UpperCase, LowerCase, Trim, Copy, FormatDateTime, FormatFloat, IntToStr and DateToStr. Anything
// else stays in the text as written and gives a warning; it never stops a report.
//
// Values follow the report engine's rule: a variable's text is an expression to evaluate unless it holds
// a line break (CR LF), in which case it is used literally. So a program passes free text followed by
// CR LF, and a fixed word as a quoted expression ('word'). The template's own variables follow the same
// rule.
//
// A template can make its variables refer to each other so that their values grow without bound (each
// one three times the next). Each variable is therefore evaluated once per page and its value kept; no
// value or expanded text may exceed MaxTextLength characters, and the work of one print is capped. When a
// limit is reached the template counts as damaged: damage() names the variable, and every later
// evaluation fails at once.
class ExpressionEvaluator
{
public:
    static constexpr qsizetype MaxTextLength = 1024 * 1024;
    static constexpr qint64 MaxWork = 16LL * 1024 * 1024;

    // The template's own variables (may be null) are looked up after those the program sets.
    explicit ExpressionEvaluator(const TemplateDocument *document = nullptr);

    // A value under the engine's rule: literal when it holds CR LF, else an expression.
    void setVariable(const QString &name, const QString &value);
    // A value used as it is, never evaluated.
    void setLiteral(const QString &name, const QString &text);
    void setPage(int page, int totalPages);
    // The clock of Date and Time (the current time unless set).
    void setNow(const QDateTime &now);

    // The text value of one expression; nothing, with a Persian reason in warning, when it cannot be
    // evaluated.
    std::optional<QString> evaluate(const QString &expression, QString *warning = nullptr) const;
    // The text with every delimited part replaced by its value; parts that cannot be evaluated stay as
    // written and add a warning. Delimiters nest, and inside quotes they do not count.
    QString expandText(const QString &text, QStringList *warnings = nullptr, const QString &open = QStringLiteral("["),
                       const QString &close = QStringLiteral("]")) const;

    // Why the template cannot be printed (Persian, names the variable or the text), empty while it can.
    QString damage() const { return m_damage; }

    struct Value {
        enum Kind { Null, Text, Number, Boolean, DateTime } kind = Null;
        QString text;
        double number = 0;
        bool boolean = false;
        QDateTime dateTime;
        QString toText() const;
    };

private:
    friend class ExpressionParser;
    struct Stored {
        QString value;
        bool literal = false;
    };
    // A variable's evaluation within the current page: under way (a reference back to it is a loop) or
    // done, with its value or the reason it has none.
    struct Evaluated {
        bool done = false;
        std::optional<Value> value;
        QString warning;
    };
    std::optional<Value> variable(const QString &name, int depth, QString *warning) const;
    std::optional<Value> evaluateVariable(const QString &name, const Stored &stored, int depth, QString *warning) const;
    QString expand(const QString &text, QStringList *warnings, const QString &open, const QString &close,
                   int nesting) const;
    // Counts work and text length against the limits; false (and the damage set) once one is passed.
    bool spend(qint64 work) const;
    bool checkLength(qsizetype length, const QString &where) const;
    void setDamage(const QString &reason) const;
    void forgetValues() { m_evaluated.clear(); }

    QHash<QString, Stored> m_program;  // keys in lower case
    QHash<QString, Stored> m_template; // keys in lower case
    int m_page = 1;
    int m_totalPages = 1;
    QDateTime m_now;
    mutable QHash<QString, Evaluated> m_evaluated; // keys in lower case; cleared when a value can change
    mutable QStringList m_evaluating;              // the variables being evaluated, outermost first
    mutable qint64 m_work = 0;
    mutable QString m_damage;
};
