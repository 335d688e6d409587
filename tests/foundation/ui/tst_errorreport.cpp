// The default report of errors that no window handler expects: a Persian line naming the kind of
// error above the error's own text, and an OK button wide enough for its Persian caption.
#include <stdexcept>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/persianui.h"
#include "tests/support/modalanswer.h"

namespace
{

// What the report showed, recorded by the answer that presses its button.
struct Report {
    QString message;
    Qt::TextFormat format = Qt::AutoText;
    QString buttonText;
    int buttonWidth = 0;
    int buttonTextWidth = 0;
    int buttonMargin = 0;
    QString detail;
    QRect geometry;
};

ModalAction recordAndPressOk(Report *report)
{
    return Act(QStringLiteral("record the report and press its OK button"), [report](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return;
        auto *ok = qobject_cast<QPushButton *>(box->button(QMessageBox::Ok));
        report->message = box->text();
        report->detail = box->detailedText();
        report->geometry = box->geometry();
        report->format = box->textFormat();
        report->buttonText = ok->text();
        report->buttonWidth = ok->width();
        report->buttonTextWidth = QFontMetrics(ok->font()).horizontalAdvance(ok->text());
        report->buttonMargin = ok->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, ok);
        ok->click();
    });
}

const QString DataLine = QStringLiteral("خطای داده: داده ها معتبر نیستند یا دستکاری شده اند.");
const QString ConnectionLine =
    QStringLiteral("خطای اتصال به پایگاه داده: ارتباط با سرور پایگاه داده برقرار نشد یا قطع شد.");
const QString DatabaseLine = QStringLiteral("خطای پایگاه داده: سرور پایگاه داده دستور را اجرا نکرد.");
const QString NumberLine = QStringLiteral("خطای تبدیل عدد: مقدار داده شده عدد صحیح معتبری نیست.");
const QString FileLine = QStringLiteral("خطای فایل: خواندن یا نوشتن فایل ممکن نشد.");
const QString OtherLine = QStringLiteral("خطای پیش بینی نشده در برنامه رخ داد.");

} // namespace

class ErrorReportTest : public QObject
{
    Q_OBJECT

private slots:
    // The programs' Persian set-up: Qt's own texts in Persian, the programs' font.
    void initTestCase() { PreparePersianApplication(*qobject_cast<QApplication *>(QCoreApplication::instance())); }

    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetDialogWatch()); }

    // A server message that quotes user text with angle brackets is shown as written, below the
    // Persian line.
    void messageIsPlainTextBelowThePersianLine()
    {
        Report report;
        ModalAnswer answer(recordAndPressOk(&report));
        const QString message = QStringLiteral("Table 'darvak.<b>x</b>' doesn't exist");
        ShowErrorReport(ErrorKind::Database, message);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.windowTitle(), QStringLiteral("tst_errorreport"));
        QCOMPARE(report.message, DatabaseLine + u'\n' + message);
        QCOMPARE(report.format, Qt::PlainText);
    }

    // A server error with a long statement keeps the box on the screen: the first line stands under the
    // Persian line, the whole text is behind the detail button.
    void longMessageKeepsTheBoxOnTheScreen()
    {
        Report report;
        ModalAnswer answer(recordAndPressOk(&report));
        QString statement = QStringLiteral("INSERT INTO `information` VALUES (");
        while (statement.size() < 20000)
            statement += QStringLiteral("'0123456789abcdef', ");
        const QString message = QStringLiteral("Data too long for column 'info_name' at row 1\n") + statement;
        ShowErrorReport(ErrorKind::Database, message);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(report.message, DatabaseLine + QStringLiteral("\nData too long for column 'info_name' at row 1"));
        QCOMPARE(report.detail, message);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(report.geometry.width() <= screen.width() * 8 / 10 &&
                     report.geometry.height() <= screen.height() * 8 / 10,
                 qPrintable(QStringLiteral("%1 x %2").arg(report.geometry.width()).arg(report.geometry.height())));
    }

    // The OK button carries Qt's Persian caption and is wide enough for it and the style's margins.
    void okButtonFitsItsPersianCaption()
    {
        Report report;
        ModalAnswer answer(recordAndPressOk(&report));
        ShowErrorReport(QStringLiteral("Invalid data"));
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(report.buttonText, QStringLiteral("تأیید"));
        QVERIFY2(report.buttonWidth >= report.buttonTextWidth + 2 * report.buttonMargin,
                 qPrintable(QStringLiteral("button %1, text %2, margin %3")
                                .arg(report.buttonWidth)
                                .arg(report.buttonTextWidth)
                                .arg(report.buttonMargin)));
    }

    // Texts given as they are: the kind is told from the wording of the programs' and the driver's
    // errors.
    void kindFromTheText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("envelope") << QStringLiteral("Invalid data") << DataLine;
        QTest::newRow("not a whole number") << QStringLiteral("'abc' is not a valid integer value") << NumberLine;
        QTest::newRow("lost connection") << QStringLiteral("Lost connection to server during query") << ConnectionLine;
        QTest::newRow("gone away") << QStringLiteral("MySQL server has gone away") << ConnectionLine;
        QTest::newRow("no server") << QStringLiteral("Can't connect to server on '127.0.0.1' (111)") << ConnectionLine;
        QTest::newRow("picture file") << QStringLiteral("Cannot read the picture /x/images/cover.jpg") << FileLine;
        QTest::newRow("Persian file text")
            << QStringLiteral("فایل کلید پیکربندی (dbconfig.key) خوانده نشد.") << FileLine;
        QTest::newRow("anything else") << QStringLiteral("out of range") << OtherLine;
    }

    void kindFromTheText()
    {
        QFETCH(QString, message);
        QFETCH(QString, line);
        Report report;
        ModalAnswer answer(recordAndPressOk(&report));
        ShowErrorReport(message);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(report.message, line + u'\n' + message);
    }

    // Errors a window's handler lets out: the kind comes from the error itself.
    void handlerErrorsAreReported_data()
    {
        QTest::addColumn<int>("thrown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("lost connection") << 0 << QStringLiteral("Lost connection to server during query")
                                         << ConnectionLine;
        QTest::newRow("refused statement") << 0 << QStringLiteral("Unknown column 'x' in 'field list'") << DatabaseLine;
        QTest::newRow("invalid data") << 1 << QStringLiteral("Invalid data") << DataLine;
        QTest::newRow("conversion") << 2 << QStringLiteral("'33o6' is not a valid integer value") << NumberLine;
        QTest::newRow("other exception") << 3 << QStringLiteral("out of range") << OtherLine;
    }

    void handlerErrorsAreReported()
    {
        QFETCH(int, thrown);
        QFETCH(QString, message);
        QFETCH(QString, line);
        Report report;
        ModalAnswer answer(recordAndPressOk(&report));
        ReportErrors([&] {
            switch (thrown) {
            case 0:
                throw DbError(message);
            case 1:
                throw InvalidDataError();
            case 2:
                throw AppError(message);
            default:
                throw std::out_of_range(message.toStdString());
            }
        });
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(report.message, line + u'\n' + message);
    }
};

QTEST_MAIN(ErrorReportTest)
#include "tst_errorreport.moc"
