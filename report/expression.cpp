/*
 * Evaluates the report expression language with a recursive-descent ExpressionParser, which walks
 * one expression text and calls back into its ExpressionEvaluator for names, work accounting and
 * length checks. The evaluator looks a name up among the system names, then the program's
 * variables, then the template's. It evaluates a non-literal variable's text with a new parser one
 * level deeper and caches the result under the lower-case key until forgetValues clears the cache.
 * A cache entry is marked as under way while its variable is evaluated, so a reference back to it
 * is reported instead of recursing. expandText finds the delimited parts, expands parts nested
 * inside them first and splices each value into the text. Once spend or checkLength has set the
 * damage, every later term and evaluation fails at once.
 */
#include "report/expression.h"

#include <cmath>

#include <QLocale>

using Value = ExpressionEvaluator::Value;

namespace
{

// This bounds the syntactic nesting inside one expression (parentheses, unary minus, call
// arguments), which keeps the parser's recursion finite; variables inside variables are counted
// separately.
constexpr int MaxDepth = 48;
// Variables whose values name other variables, one inside the other.
constexpr int MaxVariableDepth = 64;

Value textValue(const QString &text)
{
    Value value;
    value.kind = Value::Text;
    value.text = text;
    return value;
}

Value numberValue(double number)
{
    Value value;
    value.kind = Value::Number;
    value.number = number;
    return value;
}

Value boolValue(bool boolean)
{
    Value value;
    value.kind = Value::Boolean;
    value.boolean = boolean;
    return value;
}

Value dateValue(const QDateTime &dateTime)
{
    Value value;
    value.kind = Value::DateTime;
    value.dateTime = dateTime;
    return value;
}

// Text converts only when the whole trimmed text is a C-locale number; booleans, dates and null
// give nothing.
std::optional<double> asNumber(const Value &value)
{
    if (value.kind == Value::Number)
        return value.number;
    if (value.kind == Value::Text) {
        bool ok = false;
        const double number = value.text.trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    // '.' and '#' count as parts of a name, so Dataset.Field and Page# are read as one name, and a
    // name ending in '.' lets nameOrCall recognise the quoted field form.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('#');
}

// The engine's date and time format letters (yyyy mm dd hh nn ss, m for month, n for minute) in Qt's.
QString qtDateFormat(const QString &format)
{
    QString result;
    // Letters are matched in any case and by runs: "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy HH:mm",
    // so m always means month and n means minute.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        // A quoted literal is requoted for Qt with its apostrophes doubled; an unclosed quote
        // takes the rest of the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(format.at(i), i + 1);
            const QString literal = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            result += QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QLatin1String("''")) +
                      QLatin1Char('\'');
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        // A run of three or more y gives a four-digit year, shorter runs give two digits; longer
        // runs of the other letters fall back to the two-letter form, so "ddd" gives "dd".
        if (c == QLatin1Char('y'))
            result += run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        else if (c == QLatin1Char('m'))
            result += run >= 2 ? QStringLiteral("MM") : QStringLiteral("M");
        else if (c == QLatin1Char('d'))
            result += run >= 2 ? QStringLiteral("dd") : QStringLiteral("d");
        else if (c == QLatin1Char('h'))
            result += run >= 2 ? QStringLiteral("HH") : QStringLiteral("H");
        else if (c == QLatin1Char('n'))
            result += run >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
        else if (c == QLatin1Char('s'))
            result += run >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
        else if (c.isLetter())
            result += QLatin1Char('\'') + format.mid(i, run) + QLatin1Char('\'');
        else
            result += format.mid(i, run);
        i += run;
    }
    return result;
}

// "0.00", "#,##0.0", "0": decimals after the point, a thousands separator when the format has a comma.
QString formatFloat(const QString &format, double number)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (point >= 0) {
        // '0' and '#' after the point count alike, so "#,##0.0#" gives 2 decimals and the '#'
        // places are printed as zeros.
        for (qsizetype i = point + 1; i < format.size() && (format.at(i) == u'0' || format.at(i) == u'#'); ++i)
            ++decimals;
    }
    QString text = QString::number(number, 'f', decimals);
    // Only a comma before the point turns grouping on; the C locale normally omits its group
    // separator, and clearing the options brings it back: 1234.5 with "#,##0.0" gives "1,234.5".
    if (format.left(point < 0 ? format.size() : point).contains(QLatin1Char(','))) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        text = c.toString(number, 'f', decimals);
    }
    return text;
}

} // namespace

QString Value::toText() const
{
    switch (kind) {
    case Null:
        return QString();
    case Text:
        return text;
    case Number:
        // Whole values below 1e15 print without decimals (3.0 gives "3"); all others use 15
        // significant digits.
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    case Boolean:
        return boolean ? QStringLiteral("True") : QStringLiteral("False");
    case DateTime:
        // A value at midnight, such as the one Date gives, prints as a date only.
        if (dateTime.time() == QTime(0, 0))
            return dateTime.toString(QStringLiteral("yyyy/MM/dd"));
        return dateTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    return QString();
}

// Recursive descent over one expression:
//   comparison := sum (("=" | "<>") sum)?
//   sum        := term (("+" | "-") term)*
//   term       := string | number | "(" comparison ")" | "<" name ">" | name ["(" arguments ")"] | field | "-" term
//   field      := name "." '"' field name '"'   (a data field; the same value as name.fieldname)
class ExpressionParser
{
public:
    // m_text is held by reference, so the text must outlive the parser; m_depth is the variable
    // nesting handed to lookups, apart from the syntactic nesting that the methods pass along.
    ExpressionParser(const ExpressionEvaluator &evaluator, const QString &text, int depth)
        : m_evaluator(evaluator), m_text(text), m_depth(depth)
    {
    }

    std::optional<Value> parseAll()
    {
        std::optional<Value> value = comparison(0);
        skipBlanks();
        // Text left after a complete expression fails the whole parse: "1 2" parses 1, then
        // reports "2" as not understood.
        if (value && m_pos < m_text.size())
            return fail(QStringLiteral("«%1» در عبارت فهمیده نشد.").arg(m_text.mid(m_pos)));
        return value;
    }

    QString warning;

private:
    // Only the first reason is kept, and that is the innermost failure because it is reached
    // first; returning nullopt lets callers write return fail(...).
    std::nullopt_t fail(const QString &reason)
    {
        if (warning.isEmpty())
            warning = reason;
        return std::nullopt;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    bool take(QStringView token)
    {
        skipBlanks();
        if (QStringView(m_text).mid(m_pos).startsWith(token)) {
            m_pos += token.size();
            return true;
        }
        return false;
    }

    std::optional<Value> comparison(int nesting)
    {
        std::optional<Value> left = sum(nesting);
        if (!left)
            return std::nullopt;
        // "<>" is tried before "=", and only one comparison is allowed per level, so "1=1=1"
        // leaves "=1" unread and parseAll fails.
        const bool different = take(u"<>");
        if (!different && !take(u"="))
            return left;
        const std::optional<Value> right = sum(nesting);
        if (!right)
            return std::nullopt;
        // Values compare by their text unless both are numbers: 1 = '1' is true, while 'a' = 'A'
        // is false.
        bool equal = left->toText() == right->toText();
        if (left->kind == Value::Number && right->kind == Value::Number)
            equal = left->number == right->number;
        return boolValue(equal != different);
    }

    std::optional<Value> sum(int nesting)
    {
        std::optional<Value> left = term(nesting);
        while (left) {
            const bool plus = take(u"+");
            if (!plus && !take(u"-"))
                break;
            const std::optional<Value> right = term(nesting);
            if (!right)
                return std::nullopt;
            // The operators apply from left to right: 1+2 gives 3, '1'+2 gives "12", and 1+2+'x'
            // gives "3x"; subtraction needs two numbers.
            if (left->kind == Value::Number && right->kind == Value::Number)
                left = numberValue(plus ? left->number + right->number : left->number - right->number);
            else if (!plus)
                return fail(QStringLiteral("تفریق تنها بر روی عددها ممکن است."));
            else if (!joinTexts(*left, *right))
                return fail(m_evaluator.damage());
        }
        return left;
    }

    std::optional<Value> term(int nesting)
    {
        // Every term costs one unit of work, so long expressions or repeated evaluations within
        // one print run into MaxWork; once the damage is set, spend returns false at the first
        // term.
        if (!m_evaluator.spend(1))
            return fail(m_evaluator.damage());
        if (nesting > MaxDepth)
            return fail(QStringLiteral("عبارت بیش از اندازه تودرتو است."));
        skipBlanks();
        if (m_pos >= m_text.size())
            return fail(QStringLiteral("عبارت ناتمام است."));
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('\''))
            return quoted();
        // A literal number starts with a digit: ".5" is not understood, and "-5" goes through
        // unary minus.
        if (c.isDigit())
            return number();
        if (take(u"-")) {
            const std::optional<Value> value = term(nesting + 1);
            const std::optional<double> n = value ? asNumber(*value) : std::nullopt;
            // asNumber would accept numeric text, but the kind test refuses it: -'5' fails, while
            // -(2) gives -2.
            if (!n || value->kind != Value::Number)
                return fail(QStringLiteral("منفی تنها برای عدد معنا دارد."));
            return numberValue(-*n);
        }
        if (take(u"(")) {
            std::optional<Value> value = comparison(nesting + 1);
            if (value && !take(u")"))
                return fail(QStringLiteral("پرانتز بسته نشده است."));
            return value;
        }
        // This is reached only where '<' starts a term, since comparison has already taken "<>"
        // after a term. Everything up to the next '>' is the name, trimmed and stripped of double
        // quotes: <Orders."Total"> looks up Orders.Total.
        if (take(u"<")) {
            const qsizetype end = m_text.indexOf(QLatin1Char('>'), m_pos);
            if (end < 0)
                return fail(QStringLiteral("نام میان < و > بسته نشده است."));
            // <Dataset."Field"> names the same value as Dataset.Field.
            const QString name = m_text.mid(m_pos, end - m_pos).trimmed().remove(QLatin1Char('"'));
            m_pos = end + 1;
            return lookup(name);
        }
        if (isNameStart(c))
            return nameOrCall(nesting);
        return fail(QStringLiteral("«%1» در عبارت فهمیده نشد.").arg(m_text.mid(m_pos)));
    }

    // left becomes the two texts joined, unless that passes the evaluator's limits.
    bool joinTexts(Value &left, const Value &right)
    {
        // The combined length is both checked against MaxTextLength and charged as work, so a
        // variable that doubles its text each time runs out quickly.
        QString text = left.toText();
        const QString tail = right.toText();
        if (!m_evaluator.checkLength(text.size() + tail.size(), m_text) ||
            !m_evaluator.spend(text.size() + tail.size()))
            return false;
        left = textValue(text + tail);
        return true;
    }

    std::optional<Value> quoted()
    {
        QString text;
        ++m_pos;
        // Inside a string, '' stands for one quote: 'it''s' gives it's.
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c != QLatin1Char('\'')) {
                text += c;
            } else if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\'')) {
                text += c;
                ++m_pos;
            } else {
                return textValue(text);
            }
        }
        return fail(QStringLiteral("متن میان ' و ' بسته نشده است."));
    }

    std::optional<Value> number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const double n = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok || !std::isfinite(n))
            return fail(QStringLiteral("عدد «%1» درست نیست.").arg(m_text.mid(start, m_pos - start)));
        return numberValue(n);
    }

    std::optional<Value> nameOrCall(int nesting)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
            ++m_pos;
        QString name = m_text.mid(start, m_pos - start);
        // A data field, Dataset."Field": the name of the field is quoted.
        if (name.endsWith(QLatin1Char('.')) && m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
            const qsizetype end = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
            if (end < 0)
                return fail(QStringLiteral("نام فیلد میان \" و \" بسته نشده است."));
            name += m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return lookup(name);
        }
        // A name without "(" is a variable. Otherwise the arguments are full comparisons separated
        // by commas, and all of them are evaluated before the call. This includes IIF, so an error
        // in either branch fails the whole call.
        if (!take(u"("))
            return lookup(name);
        std::vector<Value> arguments;
        if (!take(u")")) {
            do {
                const std::optional<Value> argument = comparison(nesting + 1);
                if (!argument)
                    return std::nullopt;
                arguments.push_back(*argument);
            } while (take(u","));
            if (!take(u")"))
                return fail(QStringLiteral("پرانتز تابع %1 بسته نشده است.").arg(name));
        }
        return call(name, arguments);
    }

    std::optional<Value> lookup(const QString &name)
    {
        // True and False are checked before variables, so a variable with either name is never
        // reached.
        if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return boolValue(true);
        if (name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return boolValue(false);
        QString reason;
        std::optional<Value> value = m_evaluator.variable(name, m_depth, &reason);
        if (!value)
            return fail(reason);
        return value;
    }

    std::optional<Value> call(const QString &name, const std::vector<Value> &arguments)
    {
        // Function names are matched in any case because they are lowered here.
        const QString function = name.toLower();
        auto count = [&](size_t expected) -> bool {
            if (arguments.size() == expected)
                return true;
            fail(QStringLiteral("تابع %1 باید %2 ورودی داشته باشد.").arg(name).arg(expected));
            return false;
        };
        if (function == QLatin1String("iif")) {
            if (!count(3))
                return std::nullopt;
            if (arguments[0].kind != Value::Boolean)
                return fail(QStringLiteral("شرط IIF درست یا نادرست نیست."));
            // The condition must be a real Boolean: IIF(1, 'a', 'b') fails, while IIF(1=1, 'a',
            // 'b') gives "a".
            return arguments[0].boolean ? arguments[1] : arguments[2];
        }
        if (function == QLatin1String("uppercase") || function == QLatin1String("lowercase") ||
            function == QLatin1String("trim")) {
            if (!count(1))
                return std::nullopt;
            const QString text = arguments[0].toText();
            if (function == QLatin1String("trim"))
                return textValue(text.trimmed());
            return textValue(function == QLatin1String("uppercase") ? text.toUpper() : text.toLower());
        }
        if (function == QLatin1String("copy")) {
            if (!count(3))
                return std::nullopt;
            const std::optional<double> index = asNumber(arguments[1]);
            const std::optional<double> length = asNumber(arguments[2]);
            if (!index || !length)
                return fail(QStringLiteral("جای آغاز و درازای Copy باید عدد باشند."));
            const QString text = arguments[0].toText();
            // The start is 1-based and both numbers are clamped: Copy('abcdef', 0, 3) gives "abc",
            // Copy('abc', 3, 10) gives "c", and a start past the end gives empty text.
            const qsizetype from = qsizetype(std::clamp(*index, 1.0, double(text.size()) + 1)) - 1;
            const qsizetype take = qsizetype(std::clamp(*length, 0.0, double(text.size())));
            return textValue(text.mid(from, take));
        }
        if (function == QLatin1String("inttostr")) {
            if (!count(1))
                return std::nullopt;
            const std::optional<double> n = asNumber(arguments[0]);
            if (!n)
                return fail(QStringLiteral("ورودی IntToStr عدد نیست."));
            // The number is truncated toward zero, so IntToStr(-2.7) gives "-2".
            return textValue(numberValue(std::trunc(*n)).toText());
        }
        if (function == QLatin1String("formatfloat")) {
            if (!count(2))
                return std::nullopt;
            const std::optional<double> n = asNumber(arguments[1]);
            if (!n)
                return fail(QStringLiteral("ورودی FormatFloat عدد نیست."));
            return textValue(formatFloat(arguments[0].toText(), *n));
        }
        if (function == QLatin1String("formatdatetime") || function == QLatin1String("datetostr")) {
            const bool dateOnly = function == QLatin1String("datetostr");
            if (!count(dateOnly ? 1 : 2))
                return std::nullopt;
            const Value &date = arguments[dateOnly ? 0 : 1];
            // Both functions need a DateTime value, and Date is the only name here that yields
            // one; a date written as text fails.
            if (date.kind != Value::DateTime)
                return fail(QStringLiteral("ورودی %1 تاریخ نیست.").arg(name));
            const QString format = dateOnly ? QStringLiteral("yyyy/mm/dd") : arguments[0].toText();
            return textValue(date.dateTime.toString(qtDateFormat(format)));
        }
        return fail(QStringLiteral("تابع %1 شناخته نیست.").arg(name));
    }

    const ExpressionEvaluator &m_evaluator;
    const QString &m_text;
    int m_depth;
    qsizetype m_pos = 0;
};

// Category entries are skipped, and the first variable of a name wins over later ones with the
// same lower-case name. A variable without a value, or with CR LF, is stored as literal, so a
// template variable with no value reads as empty text rather than as an error.
ExpressionEvaluator::ExpressionEvaluator(const TemplateDocument *document)
{
    if (!document)
        return;
    for (const TemplateVariable &variable : document->variables()) {
        if (variable.isCategory)
            continue;
        const QString key = variable.name.toLower();
        if (!m_template.contains(key))
            m_template.insert(
                key, Stored{variable.value, !variable.hasValue || variable.value.contains(QLatin1String("\r\n"))});
    }
}

void ExpressionEvaluator::setVariable(const QString &name, const QString &value)
{
    // The new value replaces any earlier one of the same name, and all cached results are dropped
    // because any variable may refer to this one.
    m_program.insert(name.toLower(), Stored{value, value.contains(QLatin1String("\r\n"))});
    forgetValues();
}

void ExpressionEvaluator::setLiteral(const QString &name, const QString &text)
{
    m_program.insert(name.toLower(), Stored{text, true});
    forgetValues();
}

void ExpressionEvaluator::setPage(int page, int totalPages)
{
    // The cache survives when neither number changes, so repeated calls for the same page do not
    // evaluate variables again.
    if (page != m_page || totalPages != m_totalPages)
        forgetValues();
    m_page = page;
    m_totalPages = totalPages;
}

void ExpressionEvaluator::setNow(const QDateTime &now)
{
    m_now = now;
    forgetValues();
}

std::optional<Value> ExpressionEvaluator::variable(const QString &name, int depth, QString *warning) const
{
    const QString key = name.toLower();
    // Without setNow the clock is read on each call, but a variable that uses Date or Time keeps
    // its first cached value until the cache is cleared.
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    if (key == QLatin1String("date"))
        return dateValue(QDateTime(now.date(), QTime(0, 0)));
    if (key == QLatin1String("time"))
        return textValue(now.time().toString(QStringLiteral("HH:mm:ss")));
    if (key == QLatin1String("page") || key == QLatin1String("page#"))
        return numberValue(m_page);
    if (key == QLatin1String("totalpages") || key == QLatin1String("totalpages#"))
        return numberValue(m_totalPages);

    // Program variables hide template variables of the same name.
    auto found = m_program.constFind(key);
    if (found == m_program.constEnd())
        found = m_template.constFind(key);
    if (found == m_template.constEnd()) {
        *warning = QStringLiteral("متغیر «%1» شناخته نیست.").arg(name);
        return std::nullopt;
    }
    // Literal values are returned as text without caching; a blank expression gives a Null value,
    // which prints as empty text.
    if (found->literal)
        return textValue(found->value);
    if (found->value.trimmed().isEmpty())
        return Value();

    const auto known = m_evaluated.constFind(key);
    if (known != m_evaluated.constEnd()) {
        // An entry that is not done means this variable is already being evaluated further up, so
        // A referring to B referring to A is reported as a loop.
        if (!known->done) {
            *warning = QStringLiteral("متغیر «%1» به خودش بازمی‌گردد.").arg(name);
            return std::nullopt;
        }
        *warning = known->warning;
        return known->value;
    }
    // depth counts variables inside variables, which stops chains that do not loop but are too
    // long.
    if (depth >= MaxVariableDepth) {
        *warning =
            QStringLiteral("متغیرها بیش از اندازه در یکدیگر آمده‌اند («%1»).")
                .arg(name);
        return std::nullopt;
    }
    // The placeholder must go in before the evaluation so that a reference back finds it
    // unfinished; m_evaluating supplies the innermost variable's name for damage messages.
    m_evaluated.insert(key, Evaluated{});
    m_evaluating.append(name);
    Evaluated result;
    result.value = evaluateVariable(name, *found, depth, &result.warning);
    result.done = true;
    m_evaluating.removeLast();
    m_evaluated.insert(key, result);
    *warning = result.warning;
    return result.value;
}

std::optional<Value> ExpressionEvaluator::evaluateVariable(const QString &name, const Stored &stored, int depth,
                                                           QString *warning) const
{
    // The new parser runs at depth + 1, and its syntactic nesting starts again at zero.
    ExpressionParser parser(*this, stored.value, depth + 1);
    std::optional<Value> value = parser.parseAll();
    // The damage takes precedence over the parser's reason, so the message names the limit that
    // was passed.
    if (!value && !m_damage.isEmpty())
        *warning = m_damage;
    else if (!value)
        *warning = QStringLiteral("مقدار متغیر «%1» فهمیده نشد: %2").arg(name, parser.warning);
    return value;
}

bool ExpressionEvaluator::spend(qint64 work) const
{
    if (!m_damage.isEmpty())
        return false;
    // m_work only grows, and no method here resets it, so the cap covers everything this evaluator
    // evaluates.
    m_work += work;
    if (m_work <= MaxWork)
        return true;
    // The message names the innermost variable being evaluated, or the template texts in general
    // when no variable is under way.
    if (m_evaluating.isEmpty())
        setDamage(QStringLiteral("متن‌های قالب بیش از اندازه کار می‌برند."));
    else
        setDamage(QStringLiteral("متغیر «%1» بیش از اندازه کار می‌برد.")
                      .arg(m_evaluating.back()));
    return false;
}

bool ExpressionEvaluator::checkLength(qsizetype length, const QString &where) const
{
    if (!m_damage.isEmpty())
        return false;
    if (length <= MaxTextLength)
        return true;
    if (m_evaluating.isEmpty())
        setDamage(QStringLiteral("متن «%1» پس از جایگذاری مقدارها بیش از اندازه بلند "
                                 "می‌شود.")
                      .arg(where.left(40)));
    else
        setDamage(QStringLiteral("مقدار متغیر «%1» بیش از اندازه بلند می‌شود.")
                      .arg(m_evaluating.back()));
    return false;
}

void ExpressionEvaluator::setDamage(const QString &reason) const
{
    // The first damage wins and stays for the evaluator's lifetime.
    if (m_damage.isEmpty())
        m_damage = reason;
}

std::optional<QString> ExpressionEvaluator::evaluate(const QString &expression, QString *warning) const
{
    // Once the template is damaged, each call fails at once with the damage reason.
    if (!m_damage.isEmpty()) {
        if (warning)
            *warning = m_damage;
        return std::nullopt;
    }
    ExpressionParser parser(*this, expression, 0);
    const std::optional<Value> value = parser.parseAll();
    if (!value) {
        if (warning)
            *warning = parser.warning;
        return std::nullopt;
    }
    return value->toText();
}

QString ExpressionEvaluator::expandText(const QString &text, QStringList *warnings, const QString &open,
                                        const QString &close) const
{
    return expand(text, warnings, open, close, 0);
}

QString ExpressionEvaluator::expand(const QString &text, QStringList *warnings, const QString &open,
                                    const QString &close, int nesting) const
{
    QString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype start = text.indexOf(open, pos);
        if (start < 0)
            break;
        // The matching close delimiter: nested pairs count, quoted text does not.
        qsizetype depth = 0;
        qsizetype end = -1;
        QChar quote;
        // Scanning starts at the opening delimiter itself, so it counts as depth 1 and is never
        // taken for a quote. A quote of either kind hides delimiters until the same character
        // comes again: in "[IIF(x, ']', 'y')]" the part closes at the last ']'.
        for (qsizetype i = start; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (i > start && (c == QLatin1Char('\'') || c == QLatin1Char('"'))) {
                quote = c;
            } else if (QStringView(text).mid(i).startsWith(open)) {
                ++depth;
                i += open.size() - 1;
            } else if (QStringView(text).mid(i).startsWith(close) && --depth == 0) {
                end = i;
                break;
            }
        }
        // An opening delimiter without a match leaves the rest of the text as written.
        if (end < 0)
            break;
        result += text.mid(pos, start - pos);
        const QString expression = text.mid(start + open.size(), end - start - open.size());
        // Nested parts inside the expression are expanded first, as the engine does.
        const bool nested = expression.contains(open) && nesting < 8;
        const QString inner = nested ? expand(expression, warnings, open, close, nesting + 1) : expression;
        QString warning;
        const std::optional<QString> value = evaluate(inner, &warning);
        // The check covers the result so far plus the new value; when it fails, the whole original
        // text is returned unexpanded and the damage makes later evaluations fail.
        if (value && !checkLength(result.size() + value->size(), text))
            return text;
        if (value) {
            result += *value;
        } else {
            // A failed part stays with its delimiters, and its warning quotes the expression as
            // written, before nested expansion.
            result += text.mid(start, end + close.size() - start);
            if (warnings)
                warnings->append(QStringLiteral("[%1]: %2").arg(expression, warning));
        }
        pos = end + close.size();
    }
    result += text.mid(pos);
    return result;
}
