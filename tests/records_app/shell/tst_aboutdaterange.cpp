// The date-range window and the about window, driven as a user drives them.
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/clock.h"
#include "foundation/core/version.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "records_app/shell/AboutForm.h"
#include "records_app/shell/DateDiffForm.h"
#include "tests/support/modalanswer.h"
#include "tests/support/recordsprogram.h"

namespace
{
// Receives what the about window asks the desktop to open.
class OpenedLinks : public QObject
{
    Q_OBJECT

public:
    // Every URL passed to open(), in order of arrival.
    QList<QUrl> urls;

public slots:
    // Used as a QDesktopServices URL handler, so a URL of the registered scheme arrives here
    // instead of being opened by the desktop.
    void open(const QUrl &url) { urls.append(url); }
};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // QVERIFY in a helper only returns from the helper; the failure is still recorded against the
    // running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Whether the label is meant to be seen (the window is closed when the test looks).
bool shown(const QWidget *widget)
{
    // Uses isHidden rather than isVisible: once the window has closed isVisible is false for every
    // child, while isHidden still tells whether the label itself was hidden.
    return !widget->isHidden();
}
} // namespace

class AboutDateRangeTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts from the program's reset state with the clock fixed, so every range is
        // computed from a known present day.
        ResetRecordsProgramState();
        // 1403/05/10, a Wednesday.
        SetClockForTests(QDateTime(QDate(2024, 7, 31), QTime(10, 30)));
    }
    void cleanup()
    {
        ResetClockForTests();
        // The reset runs inside this check, so a dialog left open by the test is reported here.
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState());
    }

    void rangeButtonsChooseAndClose_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // With the clock at 2024-07-31, this week runs Saturday 2024-07-27 to Friday 2024-08-02,
        // the Shamsi month Mordad 1403 runs 2024-07-22 to 2024-08-21, and the year 1403 runs
        // 2024-03-20 to 2025-03-20.
        QTest::newRow("this week") << QStringLiteral("این هفته") << QDate(2024, 7, 27) << QDate(2024, 8, 2);
        QTest::newRow("this month") << QStringLiteral("این ماه") << QDate(2024, 7, 22) << QDate(2024, 8, 21);
        QTest::newRow("this year") << QStringLiteral("این سال") << QDate(2024, 3, 20) << QDate(2025, 3, 20);
    }

    void rangeButtonsChooseAndClose()
    {
        QFETCH(QString, caption);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        TDateDiffFrm window;
        {
            // The answer is set up before exec(), because exec() blocks until the window closes;
            // the button with this caption is clicked while the window is modal.
            ModalAnswer answer(ClickButton(caption));
            window.exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.windowTitle(), QStringLiteral("بازه تاریخ شمسی"));
        }
        QVERIFY(!window.isVisible());
        // A chosen range covers whole days: it starts at midnight of the first day and ends at
        // 23:59:59.999 of the last.
        QCOMPARE(window.getDates().start, QDateTime(first, QTime(0, 0)));
        QCOMPARE(window.getDates().end, QDateTime(last, QTime(23, 59, 59, 999)));
    }

    void escapeAndReopeningLeaveNoRange()
    {
        TDateDiffFrm window;
        {
            ModalAnswer answer(ClickButton(QStringLiteral("این ماه")));
            window.exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        // The first run leaves a range chosen, which the Escape run below must clear.
        QVERIFY(window.getDates().isChosen());
        {
            // Opened again and left with Escape: the earlier range is gone.
            ModalAnswer answer(PressEscape());
            window.exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(!window.isVisible());
        QVERIFY(!window.getDates().isChosen());
        {
            // Closing with this button also leaves no range chosen.
            ModalAnswer answer(ClickButton(QStringLiteral("بسته")));
            window.exec();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(!window.getDates().isChosen());
    }

    void calendarShowsThePresentMonth()
    {
        // 1403/12/30 is the last day of the Shamsi year, so the month shown must be Esfand, which
        // starts on 2025-02-19.
        SetClockForTests(QDateTime(QDate(2025, 3, 20), QTime(8, 0))); // 1403/12/30
        TDateDiffFrm window;
        ModalAnswer answer(PressEscape());
        window.exec();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(window.XCalDBPlannerCalendar1->shownMonth().isValid(), true);
        QCOMPARE(window.XCalDBPlannerCalendar1->shownMonth(), QDate(2025, 2, 19)); // 1 Esfand 1403
    }

    void aboutShowsVersionAndHidesUnknownContacts()
    {
        QTemporaryDir dir;
        // An empty temporary folder as the program folder holds no about.ini, so of the contact
        // lines only Label8 and Label11 stay shown.
        SetAppDir(dir.path());
        TAboutFrm window;
        ModalAnswer answer(PressEscape());
        window.exec();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.windowTitle(), QStringLiteral("درباره ما"));
        QCOMPARE(window.versionLbl->text(), QStringLiteral("v") + VersionText() + QStringLiteral(" - 2020"));
        QCOMPARE(VersionText().split(u'.').size(), 4);
        QVERIFY(shown(window.Label8));
        QVERIFY(shown(window.Label11));
        for (const QWidget *line :
             {window.Label3, window.Label2, window.Label4, window.Label10, window.Label9, window.Label12, window.Label5,
              window.Label13, window.Label6, window.Label14, window.Label15, window.Label16})
            QVERIFY2(!shown(line), qPrintable(line->objectName()));
    }

    void aboutShowsContactsAndOpensLinks()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        // Each key fills one part of the window: the maker line, the two sites, the phones and
        // three links of which only SalesLink is a web address.
        writeFile(dir.filePath(QStringLiteral("about.ini")),
                  "[About]\nMaker=\xd8\xaa\xd9\x88\xd8\xb3\xd8\xb9\xd9\x87 \xd9\x88 "
                  "\xd9\xbe\xd8\xb4\xd8\xaa\xdb\x8c\xd8\xa8\xd8\xa7\xd9\x86\xdb\x8c: "
                  "\xda\xa9\xd8\xa7\xd8\xb1\xda\xaf\xd8\xa7\xd9\x87 \xd9\x86\xd9\x85\xd9\x88\xd9\x86\xd9\x87\n"
                  "SupportSite=support.example.org\nSalesSite=sales.example.org\n"
                  "Phones=021-0000 0000\n"
                  "SalesLink=https://sales.example.org/\n"
                  "TelegramLink=javascript:alert(1)\n"
                  "RepresentativesLink=file:///etc/passwd\n");
        OpenedLinks opened;
        // QDesktopServices calls the slot named "open" with the URL, so clicking the sales link is
        // recorded instead of starting a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
        TAboutFrm window;
        // The click and close must happen while the window is modal, so they run inside the
        // callback rather than after exec().
        ModalAnswer answer(Act(QStringLiteral("click the sales link, then close"), [&window](QWidget *) {
            QTest::mouseClick(window.Label15, Qt::LeftButton);
            window.closeBtn->click();
        }));
        window.exec();
        // The handler is removed right after exec(), before any check can return early, so it does
        // not outlive the local OpenedLinks object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));

        QCOMPARE(window.Label3->text(), QStringLiteral("توسعه و پشتیبانی: کارگاه نمونه"));
        QVERIFY(shown(window.Label3));
        QCOMPARE(window.Label4->text(), QStringLiteral("support.example.org"));
        QVERIFY(shown(window.Label2) && shown(window.Label4) && shown(window.Label10) && shown(window.Label13));
        QCOMPARE(window.Label6->text(), QStringLiteral("021-0000 0000"));
        QVERIFY(!shown(window.Label12) && !shown(window.Label5)); // no Telegram account given
        // Only web addresses become links: a script or a local file never does.
        QVERIFY(shown(window.Label15));
        QVERIFY(!shown(window.Label14));
        QVERIFY(!shown(window.Label16));
        // Exactly one URL reached the handler, the SalesLink value opened by clicking Label15.
        QCOMPARE(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://sales.example.org/"))});
    }

    void onlyTheCloseButtonTakesFocus()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        TAboutFrm window;
        // Each child other than closeBtn must refuse focus; a failing child is named by its
        // objectName.
        for (const QWidget *child : window.findChildren<QWidget *>())
            QVERIFY2(child == window.closeBtn || child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
        // closeBtn itself must still accept focus, so the window keeps one control that keyboard
        // focus can reach.
        QVERIFY(window.closeBtn->focusPolicy() != Qt::NoFocus);
    }
};

QTEST_MAIN(AboutDateRangeTest)
#include "tst_aboutdaterange.moc"
