// The one spelling of typed text: Arabic letter forms to Persian ones, and digits of the three scripts
// to Latin digits in digit fields.
#include <QTest>

#include "foundation/core/textnormal.h"

// Each row is checked twice: the typed text must give the stored form, and the stored form must
// come back unchanged, so normalizing twice changes nothing.
class TestTextNormal : public QObject
{
    Q_OBJECT

private slots:
    void persianLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("Persian already") << QStringLiteral("یک کیلو") << QStringLiteral("یک کیلو");
        // Arabic yeh (U+064A) and kaf (U+0643) become the Persian ی and ک; alef maksura (U+0649)
        // in the next row becomes ی as well.
        QTest::newRow("Arabic yeh and kaf")
            << QStringLiteral("\u064A\u0643 \u0643\u064A\u0644\u0648") << QStringLiteral("یک کیلو");
        QTest::newRow("alef maksura") << QStringLiteral("\u0645\u0648\u0633\u0649") << QStringLiteral("موسی");
        QTest::newRow("mixed within a word") << QStringLiteral("ك\u064Aانی") << QStringLiteral("کیانی");
        // Only those letters change: teh marbuta, heh with yeh, waw with hamza and alef with hamza
        // keep their form.
        QTest::newRow("other Arabic letters stay") << QStringLiteral("ة ۀ ؤ إ") << QStringLiteral("ة ۀ ؤ إ");
        // The letter pass leaves Persian digits alone; only LatinDigits converts them.
        QTest::newRow("Latin and digits stay") << QStringLiteral("Peugeot 206 ۱۲") << QStringLiteral("Peugeot 206 ۱۲");
        QTest::newRow("quotes and line breaks stay") << QStringLiteral("a'b\\c\n\u064A") << QStringLiteral("a'b\\c\nی");
    }

    void persianLetters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(NormalizePersianText(typed), stored);
        QCOMPARE(NormalizePersianText(stored), stored);
    }

    void latinDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("digitsOnly");
        // Empty text counts as digit text; any letter or blank makes IsDigitText false, though the
        // digits in it are still converted.
        QTest::newRow("empty") << QString() << QString() << true;
        QTest::newRow("Latin") << QStringLiteral("09121234567") << QStringLiteral("09121234567") << true;
        QTest::newRow("Persian") << QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷") << QStringLiteral("09121234567") << true;
        QTest::newRow("Arabic-Indic") << QStringLiteral("٠٩١٢٣٤٥٦٧٨٩") << QStringLiteral("09123456789") << true;
        // Latin 0, Persian ۱, Arabic-Indic ٢ and Latin 3 in one string all map to 0123.
        QTest::newRow("all three mixed") << QStringLiteral("0۱٢3") << QStringLiteral("0123") << true;
        QTest::newRow("letters stay") << QStringLiteral("۱۲ab") << QStringLiteral("12ab") << false;
        QTest::newRow("blank") << QStringLiteral("۱ ۲") << QStringLiteral("1 2") << false;
        QTest::newRow("Persian letters stay") << QStringLiteral("یک۱") << QStringLiteral("یک1") << false;
    }

    void latinDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, digitsOnly);
        QCOMPARE(LatinDigits(typed), stored);
        QCOMPARE(IsDigitText(typed), digitsOnly);
    }
};

QTEST_GUILESS_MAIN(TestTextNormal)
#include "tst_textnormal.moc"
