// Printing from the colour windows on the real server: "ثبت و چاپ" and "بروزرسانی و چاپ" save, then print
// on the template beside the program: straight to the printer when app.ini asks for no preview (the
// printer writes a PDF file here), the printer dialog when asked, the preview window with its pages, zoom,
// PDF export and Esc, the notice of a script that was not run, and a missing or damaged template.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/ui/persianui.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/schema.h"
#include "records_app/records/BodyImage.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/InjectorInsertForm.h"
#include "records_app/records/RadioGroup.h"
#include "records_app/records/ReportOutput.h"
#include "records_app/records/ReportPreviewForm.h"
#include "records_app/records/TechnicalEditForm.h"
#include "records_app/records/TechnicalInsertForm.h"
#include "tests/report/pdftext.h"
#include "tests/support/modalanswer.h"
#include "tests/support/testinstallation.h"

namespace
{
// The captions by which TypeAndClick and ClickButton pick the button to press: Send answers the
// chassis prompt that opening a record window raises, InfoOk the program's messages.
const QString Send = QStringLiteral("ارسال");
const QString InfoOk = QStringLiteral("قبول");

// The template as kept in the source tree's resources/reports folder; the tests only read it,
// copying it whole with installTemplate or reading and changing its bytes before writeTemplate, so
// every test starts from the same design.
QString defaultTemplate(const QString &file)
{
    return QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/") + file;
}

// What the preview showed while it was open (read inside the answer, compared after it).
struct PreviewLook {
    // Values read by the ActOn answer while the modal preview is still open, since the window is
    // closed by the time printBtn->click() returns; the checks run on these copies afterwards.
    int pages = 0;
    QString pageText;
    bool rightToLeft = false;
    bool notice = false;
    // One entry per zoomCmb index, so it is read with TReportPreviewFrm::Percent50, FitPage,
    // FitWidth and the other index names; previewWindow expects seven.
    QList<double> scales; // per zoom choice, in the order of the combo box
    // The page view's size taken while FitPage was the current choice, compared with viewport to
    // show the whole page fits.
    QSize fitPageView;
    QSize viewport;
    QSize window;
    // Whether the window was hidden right after the Escape key click.
    bool closedByEsc = false;
};

} // namespace

class TestRecordPrint : public QObject
{
    Q_OBJECT

private:
    // The test database; created in initTestCase and reset in cleanupTestCase only after the
    // windows and the data module that use it are deleted.
    std::unique_ptr<TestInstallation> m_installation;
    // Where the printer's file and the exported PDF are written; the files go with the folder when
    // the test ends.
    QTemporaryDir m_output;
    // Raised before each clock setting, so every opened window sees a clock one second later than
    // the one before: the first opening sees 08:07:04, the second 08:07:05, and the printed hour
    // stays 8:7 until the 57th opening.
    int m_tick = 0;

    // The result of one statement on the test database, as text; visits and the id and row checks
    // read through it.
    QString value(const QString &sql) { return m_installation->exec(sql).toString(); }
    // Rows in the information table; init empties it, so one saved visit gives 1.
    int visits() { return value(QStringLiteral("SELECT COUNT(*) FROM `information`")).toInt(); }
    // The file the printer writes in place of paper; init removes it, so QFile::exists tells
    // whether the current test printed.
    QString printedPdf() const { return m_output.filePath(QStringLiteral("printer.pdf")); }

    // Writes a key in app.ini's Options section; init removes app.ini, so a test without setOption
    // runs with every key absent, that is no preview and no printer dialog.
    void setOption(const QString &key, const QString &value)
    {
        QVERIFY(WriteAppOption(QStringLiteral("Options"), key, value));
    }

    // The old copy is removed first because QFile::copy does not overwrite an existing file and
    // would return false.
    void installTemplate(const QString &source = defaultTemplate(ColourTemplateFile))
    {
        QFile::remove(AppDir() + ColourTemplateFile);
        QVERIFY(QFile::copy(source, AppDir() + ColourTemplateFile));
    }

    // Truncate so bytes shorter than an earlier template leave no tail of it; the file is closed
    // when out goes out of scope, before anything prints.
    void writeTemplate(const QByteArray &bytes)
    {
        QFile out(AppDir() + ColourTemplateFile);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    // Opens the insert window for a chassis and fills it; true once it shows the chassis.
    bool openFilledInsert(const QString &chassis)
    {
        // Each opening gets its own second after 2024-08-01 08:07:03, so two visits saved by one
        // test do not share a time.
        SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(8, 7, 3)).addSecs(++m_tick));
        // Made before show() so the chassis prompt that showing the window raises is caught and
        // answered by typing the chassis and pressing Send.
        ModalAnswer prompt(TypeAndClick(chassis, Send));
        InfoInsertFrm->show();
        InfoInsertFrm->activateWindow();
        // Both are needed: seenDialog proves the prompt came within 5 seconds, answered that the
        // typing and click worked; on either failure the caller's QVERIFY fails.
        if (!QTest::qWaitFor([&] { return prompt.seenDialog(); }, 5000) || !prompt.answered())
            return false;
        // Waits until the typed chassis shows in chassisEdt, which is what a true result promises.
        if (!QTest::qWaitFor([&] { return !InfoInsertFrm->chassisEdt->text().isEmpty(); }, 5000))
            return false;
        InfoInsertFrm->nameEdt->setText(QStringLiteral("علی رضایی"));
        InfoInsertFrm->phoneNumberEdt->setText(QStringLiteral("09121234567"));
        InfoInsertFrm->colorInspectionMemo->setPlainText(QStringLiteral("گلگیر جلو رنگ شده است."));
        InfoInsertFrm->descMemo->setPlainText(QStringLiteral("خط اول\nخط دوم"));
        // A press, move and release across Image1 marks the diagram; the printed sheet carries
        // this mark as its one image, counted in withoutPreviewToThePrinter.
        QTest::mousePress(InfoInsertFrm->Image1, Qt::LeftButton, {}, QPoint(40, 60));
        QTest::mouseMove(InfoInsertFrm->Image1, QPoint(120, 60));
        QTest::mouseRelease(InfoInsertFrm->Image1, Qt::LeftButton, {}, QPoint(120, 60));
        return true;
    }

    // Empty when pdftotext is not found; callers take an empty result as the tool missing and skip
    // their text checks. "-" makes pdftotext write the text to standard output, and the output is
    // normalised like the words it is searched for.
    QString pdfText(const QString &path)
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        return pdftotext.isEmpty() ? QString()
                                   : normalisedPdfText(runForOutput(pdftotext, {path, QStringLiteral("-")}));
    }

private slots:
    void initTestCase()
    {
        // Done before any window is built, so the windows are made under the Persian settings.
        PreparePersianApplication(*qApp);
        QVERIFY(m_output.isValid());
        REQUIRE_TEST_SERVER(server);
        m_installation = std::make_unique<TestInstallation>(server, QStringLiteral("tst_recordprint"));
        QVERIFY2(m_installation->loadError.isEmpty(), qPrintable(m_installation->loadError));
        // Order matters: the data module is connected, the procedures and the admin title row
        // written, then the six windows are built; cleanupTestCase deletes them in the reverse
        // order.
        MainDatMudle = new TMainDatMudle;
        MainDatMudle->SetConnection(server.host, server.port, server.user, server.password, m_installation->database);
        MainDatMudle->Connect();
        CreateDeleteProcedures();
        // REPLACE rather than INSERT, so an appTitle row already in the table is overwritten
        // instead of failing; this title is the heading withoutPreviewToThePrinter finds on the
        // sheet.
        RunSql(QStringLiteral("REPLACE INTO `admin` VALUES ('appTitle', 'تعمیرگاه نمونه')"), false);
        InfoInsertFrm = new TInfoInsertFrm;
        InfoEditFrm = new TInfoEditFrm;
        TechnicalInsertFrm = new TTechnicalInsertFrm;
        TechnicalEditFrm = new TTechnicalEditFrm;
        InjectorInsertFrm = new TInjectorInsertFrm;
        InjectorEditFrm = new TInjectorEditFrm;
        // For the whole run the printer writes to printedPdf; unsentSheetOffersThePreview points
        // it elsewhere for one test and restores it.
        SetPrinterOutputFileForTests(printedPdf());
        StartDialogWatch();
    }

    void cleanupTestCase()
    {
        // The printer's file is cleared first, then the windows and the data module are deleted in
        // reverse order of creation, each global set to null so nothing is left pointing at a
        // deleted object.
        SetPrinterOutputFileForTests(QString());
        delete InjectorEditFrm;
        InjectorEditFrm = nullptr;
        delete InjectorInsertFrm;
        InjectorInsertFrm = nullptr;
        delete TechnicalEditFrm;
        TechnicalEditFrm = nullptr;
        delete TechnicalInsertFrm;
        TechnicalInsertFrm = nullptr;
        delete InfoEditFrm;
        InfoEditFrm = nullptr;
        delete InfoInsertFrm;
        InfoInsertFrm = nullptr;
        delete MainDatMudle;
        MainDatMudle = nullptr;
        m_installation.reset();
        ResetClockForTests();
    }

    void init()
    {
        // Every test starts without app.ini, without the colour template and without a printed
        // file, and with the four tables empty, so visits() and QFile::exists(printedPdf()) tell
        // about the current test alone.
        QFile::remove(AppDir() + QStringLiteral("app.ini"));
        QFile::remove(AppDir() + ColourTemplateFile);
        QFile::remove(printedPdf());
        RunSql(QStringLiteral("DELETE FROM `information`"), false);
        RunSql(QStringLiteral("DELETE FROM `info-image`"), false);
        RunSql(QStringLiteral("DELETE FROM `technical`"), false);
        RunSql(QStringLiteral("DELETE FROM `injector`"), false);
        // The injector insert window's chassisID is held outside the tables, so it is cleared here
        // as well.
        InjectorInsertFrm->chassisID.clear();
    }

    void cleanup()
    {
        // Every window is closed without its questions inside this macro, which fails the test if
        // a dialog came that no answer expected.
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            InfoEditFrm->closeWithoutAsking();
            InfoInsertFrm->closeWithoutAsking();
            for (TRecordWindow *window : std::initializer_list<TRecordWindow *>{TechnicalEditFrm, TechnicalInsertFrm,
                                                                                InjectorEditFrm, InjectorInsertFrm})
                window->closeWithoutAsking();
            ResetDialogWatch();
        });
    }

    // No preview asked for (the key is absent): the sheet goes to the printer, without its dialog. The
    // hour printed at 08:07 is 8:7, and the sheet holds the values and the diagram.
    void withoutPreviewToThePrinter()
    {
        // The key Printer.Options.Preview is absent because init removed app.ini, so printing goes
        // straight to the printer.
        installTemplate();
        QVERIFY(openFilledInsert(QStringLiteral("PRINT1")));
        InfoInsertFrm->printBtn->click();
        // Saving and printing close the insert window.
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        // The clock is 08:07:04: hour holds the hour and minute without padding, paddedHour the
        // same two values padded to two digits in Persian digits.
        QCOMPARE(InfoInsertFrm->lastPrint.hour, QStringLiteral("8:7"));
        QCOMPARE(InfoInsertFrm->lastPrint.paddedHour, QStringLiteral("۰۸:۰۷"));
        QVERIFY(QFile::exists(printedPdf()));
        QFile pdf(printedPdf());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // Counted in the raw PDF bytes: exactly one image object, the diagram marked in
        // openFilledInsert.
        QCOMPARE(pdf.readAll().count("/Subtype /Image"), 1);
        const QString text = pdfText(printedPdf());
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // The date text is made the way the program shows a stored day; only its part before the
        // first space is searched for at the end.
        const QString date = StoredToShamsiText(0, DayToStored(QDate(2024, 8, 1)));
        // The words are normalised like the extracted text; the second line of descMemo is among
        // them, so the line break did not lose it.
        for (const QString &word : {QStringLiteral("تعمیرگاه نمونه"), QStringLiteral("علی"), QStringLiteral("PRINT1"),
                                    QStringLiteral("۰۸:۰۷"), QStringLiteral("گلگیر"), QStringLiteral("دوم")})
            QVERIFY2(text.contains(normalisedPdfText(word)), qPrintable(word + QStringLiteral(" not in: ") + text));
        QVERIFY2(text.contains(date.split(QLatin1Char(' ')).first()), qPrintable(text));
    }

    // Printed straight away, a sheet that differs from its design (an expression not understood, an object
    // this program cannot print) is followed by one message listing the differences; a sheet as designed
    // by none.
    void straightPrintSaysWhatDiffers_data()
    {
        // The bytes put in front of "[colorInspection]" in the colour memo's Text attribute; an
        // empty change leaves the template as designed.
        QTest::addColumn<QByteArray>("change"); // put before the colour memo's text
        QTest::addColumn<QStringList>("said");
        QTest::newRow("as designed") << QByteArray() << QStringList();
        QTest::newRow("unknown variable") << QByteArray("[nosuchvariable] ") << QStringList{"nosuchvariable"};
    }
    void straightPrintSaysWhatDiffers()
    {
        QFETCH(QByteArray, change);
        QFETCH(QStringList, said);
        QFile source(defaultTemplate(ColourTemplateFile));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        // If the attribute text is not found, replace changes nothing and the "unknown variable"
        // row fails on its message.
        bytes.replace("Text=\"[colorInspection]\"", "Text=\"" + change + "[colorInspection]\"");
        // With a change, a TfrxBarCodeView named Code1 is also added at the end of the report
        // title, an object the message must name as well.
        if (!said.isEmpty())
            bytes.replace("</TfrxReportTitle>", "<TfrxBarCodeView Name=\"Code1\" Left=\"0\" Top=\"0\" Width=\"50\" "
                                                "Height=\"20\"/></TfrxReportTitle>");
        writeTemplate(bytes);
        QVERIFY(openFilledInsert(QStringLiteral("PRINT7")));
        if (said.isEmpty()) {
            InfoInsertFrm->printBtn->click();
            QVERIFY(QFile::exists(printedPdf()));
            // Returning here with no answer set up: a message shown for a sheet as designed would
            // make cleanup fail.
            return; // no message: an unexpected one fails the cleanup
        }
        // The message is answered with its OK caption; the sheet prints all the same.
        ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
        InfoInsertFrm->printBtn->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(QFile::exists(printedPdf()));
        QVERIFY2(answer.message().startsWith(QStringLiteral("برگه چاپ شد، با این تفاوت‌ها: ")),
                 qPrintable(answer.message()));
        // The message must name each expected difference and the added Code1.
        for (const QString &word : said + QStringList{QStringLiteral("Code1")})
            QVERIFY2(answer.message().contains(word), qPrintable(answer.message()));
    }

    // A sheet that cannot be sent: the message says the visit is saved and offers the preview, which
    // opens on yes.
    void unsentSheetOffersThePreview_data()
    {
        // Which answer is given to the question: with true the preview is asked for.
        QTest::addColumn<bool>("preview");
        QTest::newRow("preview") << true;
        QTest::newRow("no preview") << false;
    }
    void unsentSheetOffersThePreview()
    {
        QFETCH(bool, preview);
        installTemplate();
        // A file in a folder that does not exist, so the sheet cannot be written; the scope guard
        // restores printedPdf on every exit, including a failed QVERIFY that returns early.
        SetPrinterOutputFileForTests(m_output.filePath(QStringLiteral("missing-folder/printer.pdf")));
        const auto restore = qScopeGuard([this] { SetPrinterOutputFileForTests(printedPdf()); });
        QVERIFY(openFilledInsert(QStringLiteral("PRINT8")));
        int pages = 0;
        // With yes, a second action looks at the preview that opens and closes it; with no, only
        // the question is answered.
        QList<ModalAction> actions{ClickButton(preview ? QStringLiteral("بله") : QStringLiteral("خیر"))};
        if (preview)
            actions << ActOn<TReportPreviewFrm>(QStringLiteral("look and close"), [&](TReportPreviewFrm *w) {
                pages = w->PageCount();
                w->closeBtn->click();
            });
        ModalAnswers answers(actions);
        InfoInsertFrm->printBtn->click();
        // The visit is saved and the window closed although the sheet could not be sent.
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // value(0) gives an empty string when no message came, so the check fails instead of
        // reading past the list.
        QVERIFY2(answers.messages().value(0).contains(QStringLiteral("ذخیره شده")),
                 qPrintable(answers.messages().value(0)));
        // pages stays 0 when no preview opened.
        QCOMPARE(pages, preview ? 1 : 0);
    }

    // "Printer.Options.ShowDialog" True: the printer dialog comes first; cancelling it prints nothing.
    void printerDialogWhenAsked()
    {
        installTemplate();
        // Set before opening the window so the print that follows reads it.
        setOption(QStringLiteral("Printer.Options.ShowDialog"), QStringLiteral("True"));
        QVERIFY(openFilledInsert(QStringLiteral("PRINT2")));
        {
            ModalAnswer answer(
                Act(QStringLiteral("cancel"), [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); }));
            InfoInsertFrm->printBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            // After the answer no printer dialog is left open.
            QVERIFY(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()) == nullptr);
            // The answered dialog's class is checked, so a message answered in its place does not
            // pass.
            QVERIFY2(answer.className().contains(QLatin1String("PrintDialog")), qPrintable(answer.className()));
        }
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        // Cancelling still saved the visit and closed the window, but wrote no file.
        QVERIFY(!QFile::exists(printedPdf()));

        // A second visit with the same chassis, this time printed.
        QVERIFY(openFilledInsert(QStringLiteral("PRINT2")));
        {
            ModalAnswer answer(
                Act(QStringLiteral("print"), [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); }));
            InfoInsertFrm->printBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(QFile::exists(printedPdf()));
    }

    // The preview: pages, zoom choices, right to left, Esc closes it; nothing goes to the printer.
    void previewWindow()
    {
        installTemplate();
        // With this key the sheet goes to the preview window instead of the printer.
        setOption(QStringLiteral("Printer.Options.Preview"), QStringLiteral("True"));
        QVERIFY(openFilledInsert(QStringLiteral("PRINT3")));
        PreviewLook look;
        {
            ModalAnswer answer(
                ActOn<TReportPreviewFrm>(QStringLiteral("look and close"), [&look](TReportPreviewFrm *w) {
                    look.pages = w->PageCount();
                    look.pageText = w->pageLbl->text();
                    look.rightToLeft = w->layoutDirection() == Qt::RightToLeft;
                    look.notice = w->noticeLbl->isVisible();
                    // Every zoom choice is made in turn and its Scale recorded; the page view's
                    // size is taken while FitPage is the current choice.
                    for (int zoom = 0; zoom < w->zoomCmb->count(); ++zoom) {
                        w->zoomCmb->setCurrentIndex(zoom);
                        look.scales << w->Scale();
                        if (zoom == TReportPreviewFrm::FitPage)
                            look.fitPageView = w->pageView->size();
                    }
                    look.viewport = w->pageArea->viewport()->size();
                    look.window = w->size();
                    // A picture of the window at a fitting zoom, for a look (build folder, screens/).
                    w->zoomCmb->setCurrentIndex(TReportPreviewFrm::FitWidth);
                    QDir().mkpath(QStringLiteral(DARVAK_SCREENS_DIR));
                    w->grab().save(QStringLiteral(DARVAK_SCREENS_DIR "/ReportPreviewFrm.png"));
                    // Escape is sent and the visibility read at once, before the modal loop ends.
                    QTest::keyClick(w, Qt::Key_Escape);
                    look.closedByEsc = !w->isVisible();
                }));
            InfoInsertFrm->printBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        // Only the preview was shown, so no file was printed.
        QVERIFY(!QFile::exists(printedPdf()));
        QCOMPARE(look.pages, 1);
        QCOMPARE(look.pageText, QStringLiteral("صفحه ۱ از ۱"));
        QVERIFY(look.rightToLeft);
        QVERIFY(!look.notice);
        QVERIFY(look.closedByEsc);
        QCOMPARE(look.scales.size(), 7);
        // 50 % to 200 % grow in step; the whole page fits the view.
        QCOMPARE(look.scales[TReportPreviewFrm::Percent100], look.scales[TReportPreviewFrm::Percent50] * 2);
        QCOMPARE(look.scales[TReportPreviewFrm::Percent200], look.scales[TReportPreviewFrm::Percent100] * 2);
        QVERIFY(look.fitPageView.width() <= look.viewport.width() &&
                look.fitPageView.height() <= look.viewport.height());
        // Fit to width must enlarge the page more than fit to page.
        QVERIFY(look.scales[TReportPreviewFrm::FitWidth] > look.scales[TReportPreviewFrm::FitPage]);
        // The window with its title bar fits a 1366 x 768 screen above a 40-pixel task bar.
        QVERIFY2(look.window.width() <= 1366 && look.window.height() + 30 <= 768 - 40,
                 qPrintable(QStringLiteral("%1 x %2").arg(look.window.width()).arg(look.window.height())));
    }

    // Page navigation through a report of three sheets of different sizes: buttons, PgDn/PgUp,
    // Ctrl+Home/End, the page label and the enabled buttons at either end.
    void previewNavigation()
    {
        // The report is built in memory with no template or database: three empty pages of A4
        // portrait, A5 portrait and A4 landscape, in millimetres.
        LaidOutReport report;
        for (const QSizeF &paper : {QSizeF(210, 297), QSizeF(148, 210), QSizeF(297, 210)}) {
            LaidOutPage page;
            page.paperMm = paper;
            report.pages.push_back(page);
        }
        TReportPreviewFrm preview;
        // The preview is shown without a modal loop here, so the test drives it directly.
        preview.SetReport(report, false, QStringLiteral("آزمون"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(preview.PageIndex(), 0);
        QCOMPARE(preview.pageLbl->text(), QStringLiteral("صفحه ۱ از ۳"));
        // On the first page the first and prior buttons are disabled, the next and last enabled.
        QVERIFY(!preview.firstBtn->isEnabled() && !preview.priorBtn->isEnabled());
        QVERIFY(preview.nextBtn->isEnabled() && preview.lastBtn->isEnabled());
        preview.nextBtn->click();
        QCOMPARE(preview.PageIndex(), 1);
        QCOMPARE(preview.pageLbl->text(), QStringLiteral("صفحه ۲ از ۳"));
        preview.zoomCmb->setCurrentIndex(TReportPreviewFrm::Percent100);
        // At 100 % an A5 sheet is its nominal size on the screen.
        QCOMPARE(preview.pageView->width(), qRound(148 / 25.4 * preview.logicalDpiX()));
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(preview.PageIndex(), 2);
        QVERIFY(!preview.nextBtn->isEnabled() && !preview.lastBtn->isEnabled());
        // The third sheet is 297 by 210 mm, so its view is wider than tall.
        QVERIFY(preview.pageView->width() > preview.pageView->height());
        QTest::keyClick(&preview, Qt::Key_PageDown);
        // PageDown on the last page stays on it.
        QCOMPARE(preview.PageIndex(), 2);
        QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(preview.PageIndex(), 0);
        QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(preview.PageIndex(), 2);
        QTest::keyClick(&preview, Qt::Key_PageUp);
        QCOMPARE(preview.PageIndex(), 1);
        preview.firstBtn->click();
        QCOMPARE(preview.PageIndex(), 0);
        preview.lastBtn->click();
        QCOMPARE(preview.PageIndex(), 2);
        preview.priorBtn->click();
        QCOMPARE(preview.PageIndex(), 1);
        QVERIFY(!preview.noticeLbl->isVisible());
        // Escape closes the preview shown without a modal loop as well.
        QTest::keyClick(&preview, Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }

    // The preview's PDF button writes the file the user names; its print button prints.
    void previewExportsAndPrints()
    {
        installTemplate();
        setOption(QStringLiteral("Printer.Options.Preview"), QStringLiteral("True"));
        QVERIFY(openFilledInsert(QStringLiteral("PRINT4")));
        // Removed first so that QFile::exists afterwards proves this test wrote the file.
        const QString exported = m_output.filePath(QStringLiteral("exported.pdf"));
        QFile::remove(exported);
        // Three answers in the order they come: the preview clicks PDF, print and close; the file
        // dialog, given the exported path; then the message, answered with OK. classNames and
        // messages are read by these positions below.
        ModalAnswers answers({ActOn<TReportPreviewFrm>(QStringLiteral("export, print, close"),
                                                       [](TReportPreviewFrm *w) {
                                                           w->pdfBtn->click();
                                                           w->printBtn->click();
                                                           w->closeBtn->click();
                                                       }),
                              ChooseFile(exported), ClickButton(QStringLiteral("قبول"))});
        InfoInsertFrm->printBtn->click();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.classNames().value(1), QStringLiteral("QFileDialog"));
        QVERIFY2(QFile::exists(exported), qPrintable(answers.messages().join(u'|')));
        // The preview says where the file was written.
        QVERIFY2(answers.messages().value(2).contains(QDir::toNativeSeparators(exported)),
                 qPrintable(answers.messages().value(2)));
        QVERIFY(QFile::exists(printedPdf()));
        // The exported text is checked only when pdftotext is found.
        const QString text = pdfText(exported);
        if (!text.isEmpty())
            QVERIFY2(text.contains(QStringLiteral("PRINT4")), qPrintable(text));
    }

    // A template with a script prints without running it; the preview says so in one line.
    void scriptNoticeInThePreview()
    {
        QFile source(defaultTemplate(ColourTemplateFile));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        // The empty script is replaced by one that hides Memo1; the searched text must match the
        // template exactly, or nothing changes and the notice check fails.
        bytes.replace("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\"",
                      "ScriptText.Text=\"begin&#13;&#10;  Memo1.Visible := False;&#13;&#10;end.\"");
        writeTemplate(bytes);
        setOption(QStringLiteral("Printer.Options.Preview"), QStringLiteral("True"));
        QVERIFY(openFilledInsert(QStringLiteral("PRINT5")));
        bool notice = false;
        QString noticeText;
        int pages = 0;
        {
            ModalAnswer answer(ActOn<TReportPreviewFrm>(QStringLiteral("look"), [&](TReportPreviewFrm *w) {
                notice = w->noticeLbl->isVisible();
                noticeText = w->noticeLbl->text();
                pages = w->PageCount();
                // reject() closes the preview, like its close button.
                w->reject();
            }));
            InfoInsertFrm->printBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(notice);
        // The notice is one line of text.
        QVERIFY(!noticeText.contains(u'\n'));
        // The sheet still has its one page, though the script would have hidden a memo.
        QCOMPARE(pages, 1);
    }

    // Missing or damaged template: the message, no sheet, the window closes and the visit stays saved.
    void noTemplateNoSheet_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The missing row writes nothing, so the template stays absent after init; the damaged one
        // is cut off inside its first page, and its message must name the file.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("فایل اطلاعات چاپ پیدا نشد.");
        QTest::newRow("damaged") << QByteArray(
                                        "<?xml version=\"1.0\"?>\r\n<TfrxReport Version=\"6.0\"><TfrxReportPage ")
                                 << QStringLiteral("«report.fr3»");
    }

    void noTemplateNoSheet()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // Empty bytes mean the template is not written.
        if (!bytes.isEmpty())
            writeTemplate(bytes);
        QVERIFY(openFilledInsert(QStringLiteral("PRINT6")));
        {
            ModalAnswer answer(ClickButton(InfoOk));
            InfoInsertFrm->printBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QVERIFY2(answer.message().contains(message), qPrintable(answer.message()));
        }
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        QVERIFY(!QFile::exists(printedPdf()));
    }

    // Technical inspections and injector jobs print on their own templates: no status chosen prints
    // nothing, "ناسالم" prints "نا سالم" with its space, a ticked job "بله"; the edit window prints too.
    void statusKindsPrint_data()
    {
        QTest::addColumn<bool>("technical");
        QTest::newRow("technical") << true;
        QTest::newRow("injector") << false;
    }

    void statusKindsPrint()
    {
        QFETCH(bool, technical);
        // Both windows share TStatusInsertForm; the cast gives the two branches of the condition
        // one type.
        TStatusInsertForm *window =
            technical ? static_cast<TStatusInsertForm *>(TechnicalInsertFrm) : InjectorInsertFrm;
        // Each kind prints on its own template file, copied next to the program for this test and
        // removed below.
        const QString file = technical ? TechnicalTemplateFile : InjectorTemplateFile;
        QVERIFY(QFile::copy(defaultTemplate(file), AppDir() + file));
        SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(8, 7, 3)).addSecs(++m_tick));
        {
            ModalAnswer prompt(TypeAndClick(QStringLiteral("STATUS1"), Send));
            window->show();
            QVERIFY(QTest::qWaitFor([&] { return prompt.seenDialog(); }, 5000));
            QVERIFY2(prompt.answered(), qPrintable(prompt.problem()));
        }
        // Waits until the window's list query is open before its fields are filled.
        QVERIFY(QTest::qWaitFor([&] { return window->listZQuery.IsOpen(); }, 5000));
        window->nameEdt->setText(QStringLiteral("علی رضایی"));
        window->carFuncEdt->setText(QStringLiteral("12000"));
        if (technical) {
            // Group 1 gets its second choice, group 2 its first; the text checks below count the
            // words these two choices print.
            window->statusGroups[1]->item(1)->click(); // the motor: faulty
            window->statusGroups[2]->item(0)->click(); // the front: sound
        } else {
            // Two jobs are ticked, so the word for a ticked job is expected twice.
            window->jobBoxes[0]->click();
            window->jobBoxes[9]->click();
        }
        window->printBtn->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(window->lastPrint.hour, QStringLiteral("8:7"));
        QCOMPARE(window->lastPrint.paddedHour, QStringLiteral("۰۸:۰۷"));
        QVERIFY(QFile::exists(printedPdf()));
        const QString text = pdfText(printedPdf());
        // Removed before any skip, because init removes only the colour template and the printed
        // file; the technical or injector template would otherwise stay for later tests.
        QFile::remove(printedPdf());
        QFile::remove(AppDir() + file);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY2(text.contains(QStringLiteral("STATUS1")) && text.contains(QStringLiteral("12000")), qPrintable(text));
        if (technical) {
            QCOMPARE(text.count(normalisedPdfText(QStringLiteral("نا سالم"))), 1);
            QVERIFY(!text.contains(normalisedPdfText(QStringLiteral("ناسالم"))));
            // "سالم" once for the front and once inside "نا سالم"; the seven parts without an answer print none.
            QCOMPARE(text.count(normalisedPdfText(QStringLiteral("سالم"))), 2);
        } else {
            QCOMPARE(text.count(normalisedPdfText(QStringLiteral("بله"))), 2);
        }
    }

    // The edit window prints through the insert window's print, with the loaded id.
    void editWindowPrints()
    {
        installTemplate();
        QVERIFY(openFilledInsert(QStringLiteral("PRINT7")));
        // The visit is saved with insertBtn, then its id read as the largest information_id.
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        const qint64 id = value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong();
        InfoEditFrm->SetInfoID(id);
        InfoEditFrm->show();
        // Waits until the edit window has loaded the stored name before changing it.
        QVERIFY(QTest::qWaitFor([&] { return InfoEditFrm->nameEdt->text() == QStringLiteral("علی رضایی"); }, 5000));
        InfoEditFrm->nameEdt->setText(QStringLiteral("رضا احمدی"));
        InfoEditFrm->printBtn->click();
        QVERIFY(!InfoEditFrm->isVisible());
        // The edit window prints through the insert window's print, so the insert window's
        // lastPrint is read: the loaded id with the edited name.
        QCOMPARE(InfoInsertFrm->lastPrint.id, QString::number(id));
        QCOMPARE(InfoInsertFrm->lastPrint.name, QStringLiteral("رضا احمدی"));
        QVERIFY(QFile::exists(printedPdf()));
        const QString text = pdfText(printedPdf());
        if (!text.isEmpty())
            QVERIFY2(text.contains(QStringLiteral("احمدی")), qPrintable(text));
    }

    // "چاپ دوباره" of the edit windows prints the record as stored, with its stored date and hour, without
    // saving it again (no change of its row, its hour or the window's fields); the window stays open.
    void reprintKeepsTheStoredRecord_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("colour") << "colour";
        QTest::newRow("technical") << "technical";
    }
    void reprintKeepsTheStoredRecord()
    {
        QFETCH(QString, kind);
        const bool colour = kind == QLatin1String("colour");
        const QString file = colour ? ColourTemplateFile : TechnicalTemplateFile;
        // Removed first because QFile::copy does not overwrite; the scope guard removes it on
        // every exit, as init removes only the colour template.
        QFile::remove(AppDir() + file);
        QVERIFY(QFile::copy(defaultTemplate(file), AppDir() + file));
        const auto removeTemplate = qScopeGuard([file] { QFile::remove(AppDir() + file); });
        const QString table = colour ? QStringLiteral("information") : QStringLiteral("technical");
        qint64 id = 0;
        if (colour) {
            QVERIFY(openFilledInsert(QStringLiteral("REPRINT1")));
            InfoInsertFrm->insertBtn->click();
            QVERIFY(!InfoInsertFrm->isVisible());
        } else {
            SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(8, 7, 3)).addSecs(++m_tick));
            ModalAnswer prompt(TypeAndClick(QStringLiteral("REPRINT2"), Send));
            TechnicalInsertFrm->show();
            QVERIFY(QTest::qWaitFor([&] { return prompt.seenDialog(); }, 5000));
            QVERIFY2(prompt.answered(), qPrintable(prompt.problem()));
            QVERIFY(QTest::qWaitFor([&] { return TechnicalInsertFrm->listZQuery.IsOpen(); }, 5000));
            TechnicalInsertFrm->nameEdt->setText(QStringLiteral("علی رضایی"));
            TechnicalInsertFrm->carFuncEdt->setText(QStringLiteral("12000"));
            TechnicalInsertFrm->saveBtn->click();
            QVERIFY(!TechnicalInsertFrm->isVisible());
        }
        id = value(QStringLiteral("SELECT MAX(`%1_id`) FROM `%1`").arg(table)).toLongLong();
        QVERIFY(id > 0);
        // The stored date and name joined with a bar, taken before the reprint and compared after
        // it.
        const QString storedRow =
            value(QStringLiteral("SELECT CONCAT_WS('|', `%1_date`, `%1_name`) FROM `%1`").arg(table));
        // The file from the save is removed, so that its existence after the reprint proves the
        // reprint wrote it.
        QFile::remove(printedPdf());

        // Hours later, with a changed field that is not saved.
        SetClockForTests(QDateTime(QDate(2024, 8, 3), QTime(15, 42, 0)));
        TRecordWindow *edit = colour ? static_cast<TRecordWindow *>(InfoEditFrm) : TechnicalEditFrm;
        if (colour)
            InfoEditFrm->SetInfoID(id);
        else
            TechnicalEditFrm->SetID(id);
        edit->show();
        QLineEdit *name = colour ? InfoEditFrm->nameEdt : TechnicalEditFrm->nameEdt;
        QVERIFY(QTest::qWaitFor([&] { return name->text() == QStringLiteral("علی رضایی"); }, 5000));
        name->setText(QStringLiteral("رضا احمدی"));
        // reprintBtn is checked for null before it is used.
        QVERIFY(edit->reprintBtn && edit->reprintBtn->isVisible());
        edit->reprintBtn->click();
        // The window stays open and keeps the unsaved name.
        QVERIFY(edit->isVisible());
        QCOMPARE(name->text(), QStringLiteral("رضا احمدی"));
        // The colour window's print fields are cast to their shared base so both branches give one
        // type; printed is a copy.
        const RecordPrintFields printed =
            colour ? static_cast<const RecordPrintFields &>(InfoInsertFrm->lastPrint) : TechnicalInsertFrm->lastPrint;
        QCOMPARE(printed.id, QString::number(id));
        // The stored name, not the edited one, is printed.
        QCOMPARE(printed.name, QStringLiteral("علی رضایی"));
        QCOMPARE(printed.date, StoredToShamsiText(0, DayToStored(QDate(2024, 8, 1))));
        QCOMPARE(printed.hour, QStringLiteral("8:7"));
        QCOMPARE(printed.paddedHour, QStringLiteral("۰۸:۰۷"));
        if (colour)
            QVERIFY(!InfoInsertFrm->lastPrint.image.isNull());
        QVERIFY(QFile::exists(printedPdf()));
        QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS('|', `%1_date`, `%1_name`) FROM `%1`").arg(table)), storedRow);
        // Still one row: the reprint did not save the record again.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt(), 1);
    }
};

// QTEST_MAIN builds the application object and runs the private slots in order, each test between
// init and cleanup.
QTEST_MAIN(TestRecordPrint)
#include "tst_recordprint.moc"
