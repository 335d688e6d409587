// The expression language of report texts: variables under the engine's literal/expression rule,
// template variables, system names, strings, numbers, +, comparisons, the functions, nesting, and what is
// left visible with a warning.
#include <QFile>
#include <QTest>

#include "report/expression.h"
#include "report/templatedocument.h"
#include "tests/report/reportfixtures.h"

class ExpressionTest : public QObject
{
    Q_OBJECT
private slots:
    void expand_data()
    {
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
        QTest::newRow("quoted fixed word") << "[status]"
                                           << "نا سالم" << false;
        QTest::newRow("empty fixed word") << "[none]"
                                          << "" << false;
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
        QTest::newRow("program overrides template") << "[ID]"
                                                    << "42\r\n"
                                                    << false;
        QTest::newRow("nested part names a variable") << "[[nothing]]"
                                                      << "علی رضایی\r\n"
                                                      << false;
        // The language.
        QTest::newRow("join") << "['a' + 'b' + 'ج']"
                              << "abج" << false;
        QTest::newRow("doubled quote") << "['x''y']"
                                       << "x'y" << false;
        QTest::newRow("sum") << "[1 + 2.5]"
                             << "3.5" << false;
        QTest::newRow("evaluated variable is a number") << "[count + 1]"
                                                        << "13" << false;
        QTest::newRow("negative") << "[-count]"
                                  << "-12" << false;
        QTest::newRow("text plus number joins") << "['n' + 1]"
                                                << "n1" << false;
        QTest::newRow("parentheses") << "[('a' + ('b'))]"
                                     << "ab" << false;
        QTest::newRow("nested part") << "[[count] + 1]"
                                     << "13" << false;
        QTest::newRow("close delimiter in quotes") << "['a]b']"
                                                   << "a]b" << false;
        QTest::newRow("iif true") << "[IIF(status = 'نا سالم', 'بد', 'خوب')]"
                                  << "بد" << false;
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
        QTest::newRow("copy") << "[Copy('abcdef', 2, 3)]"
                              << "bcd" << false;
        QTest::newRow("copy past the end") << "[Copy('abc', 3, 10)]"
                                           << "c" << false;
        QTest::newRow("int to str") << "[IntToStr(12.7)]"
                                    << "12" << false;
        QTest::newRow("format float") << "[FormatFloat('0.00', 3.14159)]"
                                      << "3.14" << false;
        QTest::newRow("format float thousands") << "[FormatFloat('#,##0.0', 1234.5)]"
                                                << "1,234.5" << false;
        QTest::newRow("format date time") << "[FormatDateTime('yyyy-mm-dd hh:nn', Date)]"
                                          << "2026-12-14 00:00" << false;
        QTest::newRow("date to str") << "[DateToStr(Date)]"
                                     << "2026/12/14" << false;
        QTest::newRow("time") << "[Time]"
                              << "08:07:05" << false;
        QTest::newRow("pages") << "صفحه [Page#] از [TotalPages#]"
                               << "صفحه 2 از 3" << false;
        QTest::newRow("no parts") << "بدون عبارت"
                                  << "بدون عبارت" << false;
        QTest::newRow("unclosed part stays") << "[name"
                                             << "[name" << false;
        // Outside the language: left as written, with a warning.
        QTest::newRow("unknown variable") << "a [unknown] b"
                                          << "a [unknown] b" << true;
        QTest::newRow("unknown operator") << "[count * 2]"
                                          << "[count * 2]" << true;
        QTest::newRow("unknown function") << "[Sqrt(4)]"
                                          << "[Sqrt(4)]" << true;
        QTest::newRow("argument count") << "[Copy('a')]"
                                        << "[Copy('a')]" << true;
        QTest::newRow("condition not boolean") << "[IIF('x', 1, 2)]"
                                               << "[IIF('x', 1, 2)]" << true;
        QTest::newRow("variable refers to itself") << "[loop]"
                                                   << "[loop]" << true;
        QTest::newRow("unclosed string") << "['abc]"
                                         << "['abc]" << false;
        QTest::newRow("script code") << "[<Cars.\"chassis\">]"
                                     << "[<Cars.\"chassis\">]" << true;
        QTest::newRow("one good one bad") << "[count] [bad]"
                                          << "12 [bad]" << true;
        QTest::newRow("deep parentheses")
            << "[" + QString(200, QLatin1Char('(')) + "1" + QString(200, QLatin1Char(')')) + "]"
            << "[" + QString(200, QLatin1Char('(')) + "1" + QString(200, QLatin1Char(')')) + "]" << true;
    }
    void expand()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, warns);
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
        evaluator.setLiteral(QStringLiteral("nothing"), QStringLiteral("name"));
        evaluator.setPage(2, 3);
        evaluator.setNow(QDateTime(QDate(2026, 12, 14), QTime(8, 7, 5)));
        QStringList warnings;
        QCOMPARE(evaluator.expandText(text, &warnings), expected);
        QCOMPARE(!warnings.isEmpty(), warns);
    }

    void otherDelimiters()
    {
        ExpressionEvaluator evaluator;
        evaluator.setVariable(QStringLiteral("a"), QStringLiteral("'x'"));
        QCOMPARE(evaluator.expandText(QStringLiteral("<%a%> [a]"), nullptr, QStringLiteral("<%"), QStringLiteral("%>")),
                 QStringLiteral("x [a]"));
    }

    void evaluateWholeExpression()
    {
        ExpressionEvaluator evaluator;
        QString warning;
        QCOMPARE(evaluator.evaluate(QStringLiteral("'a' + 'b'")), std::optional<QString>(QStringLiteral("ab")));
        QVERIFY(!evaluator.evaluate(QStringLiteral("'a' 'b'"), &warning));
        QVERIFY(!warning.isEmpty());
        QVERIFY(!evaluator.evaluate(QString(), &warning));
        QCOMPARE(evaluator.evaluate(QStringLiteral("true")), std::optional<QString>(QStringLiteral("True")));
    }
};

QTEST_MAIN(ExpressionTest)
#include "tst_expression.moc"
