/*
 * Tests the program's theme table and what applying a theme does to the running application. The
 * table tests check that the rows are distinct and named as expected, and that each row's palette
 * keeps text readable and matches the row's dark flag, using the luminance and contrast helpers
 * below. The switching tests call ApplyTheme, let pending events run, then read CurrentThemeIndex,
 * CurrentThemeIsDark and the style and palette of live widgets. Each test starts and ends with the
 * program's shared state reset, so a theme applied in one test does not carry into the next.
 */
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTest>

#include "foundation/ui/Themes.h"
#include "tests/support/recordsprogram.h"

namespace
{
// Contrast ratio of two colours after the relative-luminance formula of the web accessibility
// guidelines: 1 for equal colours, 21 for black on white.
double relativeLuminance(const QColor &colour)
{
    // Each 0–1 channel is linearised: small values scale linearly, larger ones follow the 2.4
    // power curve, so 1.0 stays 1.0 and 0.5 becomes about 0.214.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The three weights add up to 1, so white gives luminance 1 and black 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour always goes on top, so argument order does not matter; black on white
    // gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

class TestThemes : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetRecordsProgramState(); }
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState()); }

    void tableHoldsThirtyNamedRows()
    {
        const auto &table = ThemeTable();
        // Every row is a look of its own: a row copied by mistake would repeat its style name.
        QSet<QString> styleNames;
        for (const ThemeRow &row : table) {
            QVERIFY(qstrlen(row.styleName) > 0);
            styleNames.insert(QString::fromLatin1(row.styleName));
        }
        // Equal counts mean no two rows share a style name.
        QCOMPARE(styleNames.size(), qsizetype(ThemeCount));
        QCOMPARE(table[0].displayName, QStringLiteral("ویندوز"));
        QCOMPARE(QString::fromLatin1(table[0].styleName), QStringLiteral("Windows"));
        // Only row 0 has a name of its own; every later row carries its index in the numbered
        // display name.
        for (int i = 1; i < ThemeCount; ++i)
            QCOMPARE(table[i].displayName, QStringLiteral("پوسته %1").arg(i));
        QCOMPARE(QString::fromLatin1(table[29].styleName), QStringLiteral("Turquoise Gray"));
    }

    void everyThemeIsReadable_data()
    {
        QTest::addColumn<int>("index");
        // Each data row is named by its index and style name, so a failure points straight at the
        // theme.
        for (int i = 0; i < ThemeCount; ++i)
            QTest::addRow("%d %s", i, ThemeTable()[i].styleName) << i;
    }

    void everyThemeIsReadable()
    {
        QFETCH(int, index);
        const QPalette p = ThemePalette(index);
        for (const auto &[foreground, background] :
             {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::ButtonText, QPalette::Button},
              std::pair{QPalette::Text, QPalette::Base}, std::pair{QPalette::HighlightedText, QPalette::Highlight}}) {
            // Only the Active colour group is checked, and all four foreground/background pairs
            // must reach 4.5, the usual minimum ratio for body text.
            const double ratio = contrast(p.color(QPalette::Active, foreground), p.color(QPalette::Active, background));
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("role %1 on %2: %3").arg(foreground).arg(background).arg(ratio)));
        }
        // Dark rows have a dark window, light rows a light one.
        const bool darkWindow = relativeLuminance(p.color(QPalette::Window)) < 0.2;
        // A window luminance below 0.2 counts as dark and must agree with the row's ThemeIsDark
        // flag being 1.
        QCOMPARE(darkWindow, ThemeTable()[index].ThemeIsDark == 1);
    }

    void switchingRestylesAnOpenWindow()
    {
        QWidget window;
        // The button is parented to the window, which destroys it when the test returns.
        auto *button = new QPushButton(QStringLiteral("x"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The windows take the new palette when the application's change event reaches them.
        ApplyTheme(0);
        // Without this the style and palette change events would still be queued and the widgets
        // would show the old look.
        QCoreApplication::processEvents();
        QCOMPARE(CurrentThemeIndex, quint8(0));
        // Theme 0 uses Qt's Windows style, whose name is reported in lower case.
        QCOMPARE(window.style()->name(), QStringLiteral("windows"));
        QCOMPARE(button->palette().color(QPalette::Window), ThemePalette(0).color(QPalette::Window));

        ApplyTheme(7);
        QCoreApplication::processEvents();
        QCOMPARE(CurrentThemeIndex, quint8(7));
        QCOMPARE(window.style()->name(), QStringLiteral("fusion"));
        // The child must share the window's new style rather than keep one of its own.
        QCOMPARE(button->style(), window.style());
        QCOMPARE(window.palette().color(QPalette::Window), ThemePalette(7).color(QPalette::Window));
        QCOMPARE(button->palette().color(QPalette::ButtonText), ThemePalette(7).color(QPalette::ButtonText));
        // Theme 7 is a dark row and theme 16 a light one, so the dark flag is checked flipping
        // both ways.
        QVERIFY(CurrentThemeIsDark());

        ApplyTheme(16);
        QCoreApplication::processEvents();
        QCOMPARE(window.palette().color(QPalette::Window), ThemePalette(16).color(QPalette::Window));
        QVERIFY(!CurrentThemeIsDark());
    }

    void indexOutsideTheTableAppliesTheDefault_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("30") << 30;
        QTest::newRow("255") << 255;
        QTest::newRow("-1") << -1;
    }

    void indexOutsideTheTableAppliesTheDefault()
    {
        QFETCH(int, index);
        // Applying theme 0 first makes a row-1 result come from the fallback, not from a theme
        // left by an earlier step.
        ApplyTheme(0);
        ApplyTheme(index);
        // Each out-of-range index, negative and 255 included, falls back to row 1, not row 0.
        QCOMPARE(CurrentThemeIndex, quint8(1));
        QCOMPARE(QApplication::palette().color(QPalette::Window), ThemePalette(1).color(QPalette::Window));
    }
};

QTEST_MAIN(TestThemes)
#include "tst_themes.moc"
