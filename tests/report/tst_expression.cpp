// The expression language of report texts: variables under the engine's literal/expression rule,
// template variables, system names, strings, numbers, +, comparisons, the functions, nesting, and what is
// left visible with a warning.
#include <QFile>
#include <QTest>

#include "report/expression.h"
#include "report/layout.h"
#include "report/templatedocument.h"
#include "tests/report/reportfixtures.h"

namespace
{

// A template whose variable list holds these items (raw attribute text of each <item>) and one memo
// with this text.
std::unique_ptr<TemplateDocument> withVariables(const QByteArrayList &items, const QByteArray &memoText)
{
    // Items are pasted raw into the attribute list, so the caller writes quotes and line breaks as
    // XML entities; the memo text goes into a Text attribute the same way.
    QByteArray variables;
    for (const QByteArray &item : items)
        variables += "<item " + item + "/>\r\n";
    // One 210 by 297 page with a single title band holding the memo M, so a successful layout
    // gives one page whose text comes from M.
    return readTemplate("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport>\r\n"
                        "<Variables>" +
                        variables +
                        "</Variables>\r\n<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" "
                        "PaperSize=\"9\"><TfrxReportTitle Name=\"Title\" Height=\"100\" Width=\"700\">"
                        "<TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"100\" Text=\"" +
                        memoText + "\"/></TfrxReportTitle></TfrxReportPage>\r\n</TfrxReport>\r\n");
}

// v0 = v1 <op> v1 <op> v1 ..., down to the last, which is the text given.
QByteArrayList chain(int levels, int fanOut, const QByteArray &last)
{
    // chain(2, 3, "'a'") gives v0 = v1+v1+v1, v1 = v2+v2+v2, v2 = 'a', so v0 expands to
    // fanOut^levels = 9 copies of the last value.
    QByteArrayList items;
    for (int i = 0; i < levels; ++i) {
        QByteArrayList parts;
        for (int k = 0; k < fanOut; ++k)
            parts << "v" + QByteArray::number(i + 1);
        items << "Name=\"v" + QByteArray::number(i) + "\" Value=\"" + parts.join("+") + "\"";
    }
    // The last value sits in v<levels>, one past the loop.
    items << "Name=\"v" + QByteArray::number(levels) + "\" Value=\"" + last + "\"";
    return items;
}

} // namespace

// Tests ExpressionEvaluator's expandText and evaluate directly, and through ReportLayouter how
// templates whose variables refer to each other are either refused as damaged or printed.
class ExpressionTest : public QObject
{
    Q_OBJECT
private slots:
    void expand_data()
    {
        // Each row gives the text to expand, the expected result, and whether any warning is
        // expected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("warns");
        // Values as the print operation passes them.
        QTest::newRow("free text is literal") << "[name]"
                                              << "علی رضایی\r\n"
                                              << false;
        QTest::newRow("inside a label") << "نام: [name]."
                                        << "نام: علی رضایی\r\n." << false;
        QTest::newRow("several lines") << "[desc]"
                                       << "خط یک\r\nخط دو\r\n"
                                       << false;
        // status holds a quoted string with no line break, so it is evaluated and its quotes drop;
        // none gives empty text the same way.
        QTest::newRow("quoted fixed word") << "[status]"
                                           << "نا سالم" << false;
        QTest::newRow("empty fixed word") << "[none]"
                                          << "" << false;
        // Brackets inside a literal value are not expanded a second time.
        QTest::newRow("brackets in a literal stay") << "[raw]"
                                                    << "[x] + 'y'\r\n"
                                                    << false;
        QTest::newRow("hour") << "[adatetime]"
                              << "1405/9/23 - 8:7\r\n"
                              << false;
        // The template's own variables, names in any case.
        QTest::newRow("template variable") << "[appTitle]"
                                           << "کارگاه آزمون" << false;
        QTest::newRow("any case") << "[APPTITLE]"
                                  << "کارگاه آزمون" << false;
        QTest::newRow("angle brackets") << "[<appTitle>]"
                                        << "کارگاه آزمون" << false;
        // The program's ID value replaces the template's variable of the same name.
        QTest::newRow("program overrides template") << "[ID]"
                                                    << "42\r\n"
                                                    << false;
        // The inner part expands to the literal text name set by setLiteral, which the outer part
        // then reads as a variable name.
        QTest::newRow("nested part names a variable") << "[[nothing]]"
                                                      << "علی رضایی\r\n"
                                                      << false;
        // The language.
        QTest::newRow("join") << "['a' + 'b' + 'ج']"
                              << "abج" << false;
        // A doubled quote inside a string stands for one quote.
        QTest::newRow("doubled quote") << "['x''y']"
                                       << "x'y" << false;
        QTest::newRow("sum") << "[1 + 2.5]"
                             << "3.5" << false;
        // count holds 12 with no line break, so it is evaluated as a number and 12 + 1 gives 13,
        // not joined text.
        QTest::newRow("evaluated variable is a number") << "[count + 1]"
                                                        << "13" << false;
        QTest::newRow("negative") << "[-count]"
                                  << "-12" << false;
        // A number added to text is joined as text.
        QTest::newRow("text plus number joins") << "['n' + 1]"
                                                << "n1" << false;
        QTest::newRow("parentheses") << "[('a' + ('b'))]"
                                     << "ab" << false;
        // The inner part expands first, to 12, before the outer expression is evaluated.
        QTest::newRow("nested part") << "[[count] + 1]"
                                     << "13" << false;
        // A close bracket inside quotes does not end the part.
        QTest::newRow("close delimiter in quotes") << "['a]b']"
                                                   << "a]b" << false;
        QTest::newRow("iif true") << "[IIF(status = 'نا سالم', 'بد', 'خوب')]"
                                  << "بد" << false;
        // status equals the compared word, so the condition is false and the third argument is
        // chosen.
        QTest::newRow("iif false") << "[IIF(status <> 'نا سالم', 'خوب', 'بد')]"
                                   << "بد" << false;
        QTest::newRow("iif number") << "[IIF(count = 12, 'دوازده', '')]"
                                    << "دوازده" << false;
        QTest::newRow("upper") << "[UpperCase('abc')]"
                               << "ABC" << false;
        QTest::newRow("lower") << "[lowercase('ABC')]"
                               << "abc" << false;
        QTest::newRow("trim") << "[Trim('  a b  ')]"
                              << "a b" << false;
        // Copy counts from 1: start 2, length 3 of abcdef gives bcd.
        QTest::newRow("copy") << "[Copy('abcdef', 2, 3)]"
                              << "bcd" << false;
        // A length past the end stops at the last character.
        QTest::newRow("copy past the end") << "[Copy('abc', 3, 10)]"
                                           << "c" << false;
        // The fraction is dropped, not rounded: 12.7 gives 12.
        QTest::newRow("int to str") << "[IntToStr(12.7)]"
                                    << "12" << false;
        QTest::newRow("format float") << "[FormatFloat('0.00', 3.14159)]"
                                      << "3.14" << false;
        QTest::newRow("format float thousands") << "[FormatFloat('#,##0.0', 1234.5)]"
                                                << "1,234.5" << false;
        // Date is the day set by setNow with its time dropped, hence 00:00; nn stands for minutes.
        QTest::newRow("format date time") << "[FormatDateTime('yyyy-mm-dd hh:nn', Date)]"
                                          << "2026-12-14 00:00" << false;
        QTest::newRow("date to str") << "[DateToStr(Date)]"
                                     << "2026/12/14" << false;
        // Time keeps setNow's time, each field padded to two digits.
        QTest::newRow("time") << "[Time]"
                              << "08:07:05" << false;
        // Page# and TotalPages# come from setPage(2, 3).
        QTest::newRow("pages") << "صفحه [Page#] از [TotalPages#]"
                               << "صفحه 2 از 3" << false;
        QTest::newRow("no parts") << "بدون عبارت"
                                  << "بدون عبارت" << false;
        // A part with no closing bracket is plain text and gives no warning.
        QTest::newRow("unclosed part stays") << "[name"
                                             << "[name" << false;
        // Outside the language: left as written, with a warning.
        QTest::newRow("unknown variable") << "a [unknown] b"
                                          << "a [unknown] b" << true;
        // * is not one of the operators, so the whole part stays as written.
        QTest::newRow("unknown operator") << "[count * 2]"
                                          << "[count * 2]" << true;
        QTest::newRow("unknown function") << "[Sqrt(4)]"
                                          << "[Sqrt(4)]" << true;
        QTest::newRow("argument count") << "[Copy('a')]"
                                        << "[Copy('a')]" << true;
        // IIF needs a boolean condition; a string is refused.
        QTest::newRow("condition not boolean") << "[IIF('x', 1, 2)]"
                                               << "[IIF('x', 1, 2)]" << true;
        // loop's value names loop itself, so evaluation stops and the part stays.
        QTest::newRow("variable refers to itself") << "[loop]"
                                                   << "[loop]" << true;
        // An unclosed string leaves the part as written but, unlike the rows around it, gives no
        // warning.
        QTest::newRow("unclosed string") << "['abc]"
                                         << "['abc]" << false;
        // A dotted name in angle brackets with a quoted field is not expanded and warns.
        QTest::newRow("script code") << "[<Cars.\"chassis\">]"
                                     << "[<Cars.\"chassis\">]" << true;
        // One failing part does not stop the others from expanding.
        QTest::newRow("one good one bad") << "[count] [bad]"
                                          << "12 [bad]" << true;
        // Two hundred nested parentheses go past the depth the evaluator accepts, so the part
        // stays as written with a warning.
        QTest::newRow("deep parentheses")
            << "[" + QString(200, QLatin1Char('(')) + "1" + QString(200, QLatin1Char(')')) + "]"
            << "[" + QString(200, QLatin1Char('(')) + "1" + QString(200, QLatin1Char(')')) + "]" << true;
    }
    void expand()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, warns);
        // sheet.fr3 supplies the template variables, such as appTitle, that the rows above read.
        auto document = readTemplate(reportFixture("sheet.fr3"));
        ExpressionEvaluator evaluator(document.get());
        evaluator.setVariable(QStringLiteral("name"), QStringLiteral("علی رضایی\r\n"));
        evaluator.setVariable(QStringLiteral("desc"), QStringLiteral("خط یک\r\nخط دو\r\n"));
        evaluator.setVariable(QStringLiteral("status"), QStringLiteral("'نا سالم'"));
        evaluator.setVariable(QStringLiteral("none"), QStringLiteral("''"));
        evaluator.setVariable(QStringLiteral("raw"), QStringLiteral("[x] + 'y'\r\n"));
        evaluator.setVariable(QStringLiteral("adatetime"), QStringLiteral("1405/9/23 - 8:7\r\n"));
        evaluator.setVariable(QStringLiteral("ID"), QStringLiteral("42\r\n"));
        evaluator.setVariable(QStringLiteral("count"), QStringLiteral("12"));
        evaluator.setVariable(QStringLiteral("loop"), QStringLiteral("loop + 'x'"));
        // Unlike setVariable, whose value goes through the literal/expression rule, setLiteral
        // makes nothing's value text as it stands.
        evaluator.setLiteral(QStringLiteral("nothing"), QStringLiteral("name"));
        evaluator.setPage(2, 3);
        // A fixed clock keeps the Date, Time and FormatDateTime rows stable.
        evaluator.setNow(QDateTime(QDate(2026, 12, 14), QTime(8, 7, 5)));
        QStringList warnings;
        QCOMPARE(evaluator.expandText(text, &warnings), expected);
        // Only whether any warning came is compared, not its wording.
        QCOMPARE(!warnings.isEmpty(), warns);
    }

    void otherDelimiters()
    {
        // Without a document there are no template variables, only the ones set here.
        ExpressionEvaluator evaluator;
        evaluator.setVariable(QStringLiteral("a"), QStringLiteral("'x'"));
        // With <% and %> as delimiters, square brackets are plain text; a null warning list is
        // accepted.
        QCOMPARE(evaluator.expandText(QStringLiteral("<%a%> [a]"), nullptr, QStringLiteral("<%"), QStringLiteral("%>")),
                 QStringLiteral("x [a]"));
    }

    // A variable stored in the template with a line break is literal text, as a value the program sets.
    void templateVariableWithLineBreak()
    {
        // The entities decode to CR LF in two's value, which makes it literal, so its + stays as
        // text.
        auto document = withVariables(
            {"Name=\"two\" Value=\"line one&#13;&#10;line + two\"", "Name=\"lone\" Value=\"'a'&#10;\""}, "[two]");
        ExpressionEvaluator evaluator(document.get());
        QStringList warnings;
        QCOMPARE(evaluator.expandText(QStringLiteral("[two]"), &warnings), QStringLiteral("line one\r\nline + two"));
        // A lone LF does not make the value literal: it is still an expression.
        QCOMPARE(evaluator.expandText(QStringLiteral("[lone]"), &warnings), QStringLiteral("a"));
        QVERIFY(warnings.isEmpty());
    }

    // Templates whose variables refer to each other: values that would grow without bound make the
    // template damaged, naming the variable; loops and deep chains only warn. Nothing hangs.
    void variablesReferringToEachOther_data()
    {
        QTest::addColumn<QByteArrayList>("items");
        QTest::addColumn<QByteArray>("memoText");
        // A non-empty damageNames means the template must be refused with that text in the damage;
        // otherwise length is the size of the printed text.
        QTest::addColumn<QString>("damageNames"); // empty: prints
        QTest::addColumn<qsizetype>("length");    // of the printed text when it prints
        // v0 would be 3^16 × 10, about 430 million characters; the damage names v5, whose value is
        // 3^11 × 10 = 1,771,470 characters, while v6's is 590,490.
        QTest::newRow("16 levels, threefold")
            << chain(16, 3, "'0123456789'") << QByteArray("[v0]") << "«v5»" << qsizetype(0);
        // 2^16 = 65,536 copies of a still print.
        QTest::newRow("16 levels, twofold")
            << chain(16, 2, "'a'") << QByteArray("[v0]") << QString() << qsizetype(1 << 16);
        // 3^10 = 59,049 copies.
        QTest::newRow("10 levels, threefold")
            << chain(10, 3, "'a'") << QByteArray("[v0]") << QString() << qsizetype(59049);
        // Too deep: stays as written, with a warning.
        QTest::newRow("100 levels") << chain(100, 1, "'a'") << QByteArray("[v0]") << QString() << qsizetype(4);
        // a and b name each other; the memo prints [a][b] unchanged, 6 characters.
        QTest::newRow("loop") << QByteArrayList{"Name=\"a\" Value=\"b + 'x'\"", "Name=\"b\" Value=\"a + 'y'\""}
                              << QByteArray("[a][b]") << QString() << qsizetype(6);
        // No variable is too long, the text that joins them is.
        QTest::newRow("one text joins a long value many times")
            << chain(11, 3, "'a'") << QByteArray("[v0]").repeated(20) << "«[v0][v0]" << qsizetype(0);
        // v1 is 2000 × 2000 = 4,000,000 characters and v2 only 2,000, so v1 is the one named.
        QTest::newRow("wide fan") << chain(3, 2000, "'a'") << QByteArray("[v0]") << "«v1»" << qsizetype(0);
    }
    void variablesReferringToEachOther()
    {
        QFETCH(QByteArrayList, items);
        QFETCH(QByteArray, memoText);
        QFETCH(QString, damageNames);
        QFETCH(qsizetype, length);
        auto document = withVariables(items, memoText);
        ReportLayouter layouter(*document);
        // A damaged template gives no pages and its cause in report.damage.
        const LaidOutReport report = layouter.layout();
        if (!damageNames.isEmpty()) {
            QVERIFY(report.pages.empty());
            QVERIFY2(report.damage.contains(damageNames), qPrintable(report.damage));
            return;
        }
        QVERIFY2(report.damage.isEmpty(), qPrintable(report.damage));
        QCOMPARE(report.pages.size(), size_t(1));
        // The first text item on the page carries the memo M's expanded text.
        const auto text = std::find_if(report.pages.front().items.begin(), report.pages.front().items.end(),
                                       [](const DrawItem &item) { return item.kind == DrawItem::Text; });
        QVERIFY(text != report.pages.front().items.end());
        QCOMPARE(text->text.size(), length);
    }

    // Once damaged, every evaluation fails at once and names the same cause.
    void damageStopsEverything()
    {
        // The same template as the threefold row that is damaged at v5.
        auto document = withVariables(chain(16, 3, "'0123456789'"), "[v0]");
        ExpressionEvaluator evaluator(document.get());
        QString warning;
        QVERIFY(!evaluator.evaluate(QStringLiteral("v0"), &warning));
        QVERIFY(evaluator.damage().contains(QStringLiteral("«v5»")));
        // Even a plain string fails once damaged, and its warning is the stored damage text.
        QVERIFY(!evaluator.evaluate(QStringLiteral("'a'"), &warning));
        QCOMPARE(warning, evaluator.damage());
    }

    void evaluateWholeExpression()
    {
        ExpressionEvaluator evaluator;
        QString warning;
        // The warning pointer can be left out.
        QCOMPARE(evaluator.evaluate(QStringLiteral("'a' + 'b'")), std::optional<QString>(QStringLiteral("ab")));
        // Two values side by side with no operator do not form an expression.
        QVERIFY(!evaluator.evaluate(QStringLiteral("'a' 'b'"), &warning));
        QVERIFY(!warning.isEmpty());
        // An empty expression fails too.
        QVERIFY(!evaluator.evaluate(QString(), &warning));
        // Booleans print capitalised.
        QCOMPARE(evaluator.evaluate(QStringLiteral("true")), std::optional<QString>(QStringLiteral("True")));
    }
};

QTEST_MAIN(ExpressionTest)
#include "tst_expression.moc"
