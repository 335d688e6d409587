// The default report of errors that no window handler expects.
#include <stdexcept>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "tests/support/dialogdriver.h"
#include "foundation/ui/errorreport.h"
#include "foundation/core/errors.h"

namespace
{

struct Report {
    bool shown = false;
    QString title;
    QString message;
    Qt::TextFormat format = Qt::AutoText;
};

// Records the next error report and closes it with its OK button.
void armReport(Report *report)
{
    DialogDriver::onNextModal([report](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            modal->close();
            return;
        }
        report->shown = true;
        report->title = box->windowTitle();
        report->message = box->text();
        report->format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class ErrorReportTest : public QObject
{
    Q_OBJECT

private slots:
    // A server message that quotes user text with angle brackets is shown as written.
    void messageIsPlainText()
    {
        Report report;
        armReport(&report);
        const QString message = QStringLiteral("Table 'darvak.<b>x</b>' doesn't exist");
        ShowErrorReport(message);
        QVERIFY(report.shown);
        QCOMPARE(report.title, QStringLiteral("tst_errorreport"));
        QCOMPARE(report.message, message);
        QCOMPARE(report.format, Qt::PlainText);
    }

    void handlerErrorsAreReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error") << 0 << QStringLiteral("Lost connection to server during query");
        QTest::newRow("invalid data") << 1 << QStringLiteral("Invalid data");
        QTest::newRow("other exception") << 2 << QStringLiteral("out of range");
    }
    void handlerErrorsAreReported()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        Report report;
        armReport(&report);
        ReportErrors([&] {
            if (kind == 0)
                throw DbError(message);
            if (kind == 1)
                throw InvalidDataError();
            throw std::out_of_range(message.toStdString());
        });
        QVERIFY(report.shown);
        QCOMPARE(report.message, message);
    }
};

QTEST_MAIN(ErrorReportTest)
#include "tst_errorreport.moc"
