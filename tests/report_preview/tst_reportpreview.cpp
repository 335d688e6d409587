// The preview widget that both programs show their sheets in: the warnings strip, zoom, the keys that turn
// pages wherever the focus is, saving as PDF under the proposed name and printing, with and without the
// printer dialog.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "report/attrcodec.h"
#include "report/layout.h"
#include "report/templatedocument.h"
#include "report_preview/ReportPreviewWidget.h"
#include "report_preview/ReportPrinter.h"
#include "tests/report/pdftext.h"
#include "tests/support/modalanswer.h"
#include "tests/support/uiprogramstate.h"

namespace
{

// The test sheet laid out with a name, then two blank sheets: A5 portrait and A4 landscape.
LaidOutReport ThreeSheets()
{
    // The fixture path joins DARVAK_SOURCE_DIR to the rest as adjacent string literals, so that
    // macro must expand to a quoted string; the sheet is read from that folder, not from beside
    // the test executable.
    QFile file(QStringLiteral(DARVAK_SOURCE_DIR "/tests/report/data/sheet.fr3"));
    // qFatal ends the whole test program, not only the current function; since init builds this
    // report before every function, a missing sheet would fail them all anyway.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sheet.fr3");
    TemplateError error;
    const auto document = TemplateDocument::read(file.readAll(), &error);
    // A failed read leaves document empty and describes the cause in error, which is printed
    // before the program stops.
    if (!document)
        qFatal("%s", qPrintable(error.describe()));
    ReportLayouter layouter(*document);
    // PREVIEW7 is the marker the PDF and printing tests look for in the text pdftotext extracts; a
    // change here must be made there too.
    layouter.values().setLiteral(QStringLiteral("name"), QStringLiteral("PREVIEW7"));
    LaidOutReport report = layouter.layout();
    // The blank pages carry only a paper size in millimetres, width then height. The page-key test
    // expects three pages in all, so the layout of sheet.fr3 must give exactly one.
    for (const QSizeF &paper : {QSizeF(148, 210), QSizeF(297, 210)}) {
        LaidOutPage page;
        page.paperMm = paper;
        report.pages.push_back(page);
    }
    return report;
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held by pointer so init can build a fresh widget for every function and cleanup can destroy
    // it inside the dialog check.
    std::unique_ptr<ReportPreviewWidget> m_preview;

    QString printedPdf() const { return m_dir.filePath(QStringLiteral("printed.pdf")); }

private slots:
    void init()
    {
        // The state is reset and a printed.pdf left by an earlier function is removed before
        // printing is redirected and the widget made, so an existence check on printedPdf() sees
        // only the current function's output.
        ResetUiProgramState();
        QVERIFY(m_dir.isValid());
        QFile::remove(printedPdf());
        SetPrinterOutputFileForTests(printedPdf());
        m_preview = std::make_unique<ReportPreviewWidget>();
        // A fixed size gives the zoom tests a known viewport to fit the sheet into.
        m_preview->resize(800, 700);
        m_preview->setReport(ThreeSheets());
        m_preview->show();
        // Child widgets report visibility and a real geometry only once the window is shown, which
        // the strip and zoom checks rely on.
        QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
    }
    void cleanup()
    {
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            m_preview.reset();
            SetPrinterOutputFileForTests(QString());
            ResetUiProgramState();
        });
    }

    // The strip above the sheet shows every warning on a line of its own, and the script notice; a caller
    // may replace the lines; nothing to say: no strip.
    void warningsStrip_data()
    {
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("scriptNotRun");
        QTest::addColumn<QStringList>("replaced");
        // shown is the expected text of the warnings label, empty when it must be hidden; strip
        // and notice are the expected visibility of the whole strip and of the script notice.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("notice");
        const QStringList two = {QStringLiteral("شیء «Memo9» از برگه بیرون ماند."),
                                 QStringLiteral("قلم «Tahoma» نصب نیست.")};
        QTest::newRow("nothing") << QStringList() << false << QStringList() << QString() << false << false;
        QTest::newRow("two warnings") << two << false << QStringList() << two.join(u'\n') << true << false;
        // The notice alone keeps the strip visible while the warnings label stays hidden.
        QTest::newRow("script only") << QStringList() << true << QStringList() << QString() << true << true;
        QTest::newRow("both") << two << true << QStringList() << two.join(u'\n') << true << true;
        // The caller's list replaces the report's two warnings entirely; the notice stays hidden
        // because scriptNotRun is false.
        QTest::newRow("replaced by the caller") << two << false << QStringList{QStringLiteral("چاپ دوباره")}
                                                << QStringLiteral("چاپ دوباره") << true << false;
    }

    void warningsStrip()
    {
        QFETCH(QStringList, warnings);
        QFETCH(bool, scriptNotRun);
        QFETCH(QStringList, replaced);
        QFETCH(QString, shown);
        QFETCH(bool, strip);
        QFETCH(bool, notice);
        LaidOutReport report = ThreeSheets();
        report.warnings = warnings;
        report.scriptNotRun = scriptNotRun;
        m_preview->setReport(report);
        if (!replaced.isEmpty())
            m_preview->setWarnings(replaced);
        QCOMPARE(m_preview->warningsStrip->isVisible(), strip);
        QCOMPARE(m_preview->noticeLbl->isVisible(), notice);
        // The label is visible exactly when it has text, which the "script only" row separates
        // from the strip's own visibility.
        QCOMPARE(m_preview->warningsLbl->isVisible(), !shown.isEmpty());
        QCOMPARE(m_preview->warningsLbl->text(), shown);
        QVERIFY(m_preview->warningsLbl->toolTip().isEmpty());
        // The strip takes room above the sheet, it does not cover it.
        if (strip)
            QVERIFY(m_preview->warningsStrip->geometry().bottom() < m_preview->pageArea->geometry().top());
    }

    // The sheet's size on the screen at each zoom: a share of its nominal size, or fitted to the view.
    void zoomSizesTheSheet_data()
    {
        QTest::addColumn<int>("zoom");
        // A share of 0.0 marks the two fitted zooms, which are checked against the viewport
        // instead of the paper.
        QTest::addColumn<double>("share");
        QTest::newRow("50 %") << int(ReportPreviewWidget::Percent50) << 0.5;
        QTest::newRow("75 %") << int(ReportPreviewWidget::Percent75) << 0.75;
        QTest::newRow("100 %") << int(ReportPreviewWidget::Percent100) << 1.0;
        QTest::newRow("150 %") << int(ReportPreviewWidget::Percent150) << 1.5;
        QTest::newRow("200 %") << int(ReportPreviewWidget::Percent200) << 2.0;
        QTest::newRow("page width") << int(ReportPreviewWidget::FitWidth) << 0.0;
        QTest::newRow("whole page") << int(ReportPreviewWidget::FitPage) << 0.0;
    }

    void zoomSizesTheSheet()
    {
        QFETCH(int, zoom);
        QFETCH(double, share);
        m_preview->setZoom(ReportPreviewWidget::Zoom(zoom));
        const QSize sheet = m_preview->pageView->size();
        const QSize room = m_preview->pageArea->viewport()->size();
        const QSizeF paper = m_preview->report().pages.front().paperMm;
        if (share > 0) {
            // The paper's width in pixels at 96 dpi, scaled to the screen's logical dpi: at 120
            // dpi it is mmToPx(width) × 1.25, and at 50 % the sheet must lie within 1 px of half
            // of that.
            const double nominalWidth = mmToPx(paper.width()) * m_preview->logicalDpiX() / 96.0;
            QVERIFY2(qAbs(sheet.width() - nominalWidth * share) <= 1,
                     qPrintable(QStringLiteral("%1 px").arg(sheet.width())));
        } else if (zoom == ReportPreviewWidget::FitPage) {
            QVERIFY(sheet.width() <= room.width() && sheet.height() <= room.height());
            // At least one side must come within 30 px of the viewport, so a sheet that fits but
            // is drawn far too small fails.
            QVERIFY(sheet.width() >= room.width() - 30 || sheet.height() >= room.height() - 30);
        } else {
            // Page width allows up to 60 px less than the viewport, room for margins and a
            // vertical scroll bar.
            QVERIFY(sheet.width() <= room.width() && sheet.width() >= room.width() - 60);
        }
        // The sheet keeps the paper's proportions.
        QVERIFY(qAbs(sheet.height() - sheet.width() * paper.height() / paper.width()) <= 1.5);
    }

    // PgDn and PgUp turn pages wherever the focus is in the preview, the sheet's scroll area and the zoom
    // list included, which would otherwise take them.
    void pageKeysWhereverTheFocusIs_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("sheet") << QStringLiteral("pageArea");
        QTest::newRow("zoom list") << QStringLiteral("zoomCmb");
        QTest::newRow("print button") << QStringLiteral("printBtn");
    }

    void pageKeysWhereverTheFocusIs()
    {
        QFETCH(QString, focus);
        // Focus moves into a widget only in an active window; without this wait hasFocus() could
        // stay false.
        m_preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_preview.get()));
        // The names are object names, so these widgets must keep them for findChild to find them.
        auto *target = m_preview->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        // Kept to show that the zoom list did not take PageDown or PageUp as a change of its
        // entry.
        const int zoom = m_preview->zoomCmb->currentIndex();
        QTest::keyClick(target, Qt::Key_PageDown);
        QCOMPARE(m_preview->pageIndex(), 1);
        QTest::keyClick(target, Qt::Key_PageDown);
        // From the second page two more presses reach the last page and stop there: the index does
        // not wrap around.
        QTest::keyClick(target, Qt::Key_PageDown);
        QCOMPARE(m_preview->pageIndex(), 2);
        QCOMPARE(m_preview->pageLbl->text(), QStringLiteral("صفحه ۳ از ۳"));
        QTest::keyClick(target, Qt::Key_PageUp);
        QCOMPARE(m_preview->pageIndex(), 1);
        QCOMPARE(m_preview->zoomCmb->currentIndex(), zoom);
        // The keys turn pages rather than scroll the area, which stays at its top.
        QCOMPARE(m_preview->pageArea->verticalScrollBar()->value(), 0);
    }

    // The PDF dialog proposes the title's name (or the caller's folder and name); the file holds the
    // sheets as text and the widget says which file it wrote.
    void pdfUnderTheProposedName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("from the title") << QStringLiteral("تشخیص رنگ ۱۲") << QString() << QString()
                                        << QStringLiteral("تشخیص رنگ ۱۲.pdf");
        // Without a title a fixed default name is offered.
        QTest::newRow("no title") << QString() << QString() << QString() << QStringLiteral("برگه.pdf");
        QTest::newRow("caller's folder and name")
            << QStringLiteral("عنوان") << QStringLiteral("sheets") << QStringLiteral("injector-7.pdf")
            << QStringLiteral("sheets/injector-7.pdf");
    }

    void pdfUnderTheProposedName()
    {
        QFETCH(QString, title);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, proposed);
        QTemporaryDir place;
        QVERIFY(place.isValid());
        m_preview->setDocumentTitle(title);
        if (!folder.isEmpty())
            m_preview->setPdfSuggestion(place.filePath(folder), name);
        QVERIFY(QDir(place.path()).mkpath(QStringLiteral("sheets")));
        // Made before the click so it catches the signal emitted during it.
        QSignalSpy written(m_preview.get(), &ReportPreviewWidget::pdfWritten);
        QString offered;
        const QString target = place.filePath(QStringLiteral("written.pdf"));
        {
            // The answer picks target in the file dialog and stores the path the dialog offered in
            // offered; the braces end its life before the results are checked.
            ModalAnswer answer(ChooseFile(target, &offered));
            m_preview->pdfBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        // Without a caller's folder the dialog's starting folder is not fixed, so only the name is
        // checked; the leading '/' makes it match a whole file name, not a tail of one.
        QVERIFY2(offered.endsWith(folder.isEmpty() ? QLatin1Char('/') + proposed : place.filePath(proposed)),
                 qPrintable(offered));
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.first().first().toString(), target);
        // The PDF is read back with the pdftotext program, "-" sending the text to standard
        // output, so the test needs that program installed.
        const QString text =
            normalisedPdfText(runForOutput(QStringLiteral("pdftotext"), {target, QStringLiteral("-")}));
        QVERIFY2(text.contains(QStringLiteral("PREVIEW7")), qPrintable(text));
    }

    // Printing goes straight to the printer, or after the printer dialog when asked; a cancelled dialog
    // prints nothing and says nothing.
    void printing_data()
    {
        QTest::addColumn<bool>("dialogFirst");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("printed");
        QTest::newRow("straight to the printer") << false << false << true;
        QTest::newRow("printer dialog, print") << true << true << true;
        QTest::newRow("printer dialog, cancel") << true << false << false;
    }

    void printing()
    {
        QFETCH(bool, dialogFirst);
        QFETCH(bool, accept);
        QFETCH(bool, printed);
        m_preview->setPrinterDialogFirst(dialogFirst);
        QSignalSpy done(m_preview.get(), &ReportPreviewWidget::printed);
        std::optional<ModalAnswer> answer;
        if (dialogFirst)
            answer.emplace(Act(QStringLiteral("print or cancel"), [accept](QWidget *dialog) {
                accept ? static_cast<QDialog *>(dialog)->accept() : static_cast<QDialog *>(dialog)->reject();
            }));
        // Ctrl+P is sent to the widget itself and starts printing in every row.
        QTest::keyClick(m_preview.get(), Qt::Key_P, Qt::ControlModifier);
        if (answer) {
            QVERIFY2(answer->answered(), qPrintable(answer->problem()));
            // The class name shows that the answered dialog was the printer dialog and not some
            // other box.
            QVERIFY2(answer->className().contains(QLatin1String("PrintDialog")), qPrintable(answer->className()));
        }
        QCOMPARE(done.count(), printed ? 1 : 0);
        // init removed printedPdf(), so the file exists only if this row printed.
        QCOMPARE(QFile::exists(printedPdf()), printed);
        if (printed) {
            const QString text =
                normalisedPdfText(runForOutput(QStringLiteral("pdftotext"), {printedPdf(), QStringLiteral("-")}));
            QVERIFY2(text.contains(QStringLiteral("PREVIEW7")), qPrintable(text));
        }
    }

    // Nothing to show: no page, no print, no PDF.
    void emptyReport()
    {
        m_preview->setReport(LaidOutReport());
        QCOMPARE(m_preview->pageLbl->text(), QStringLiteral("بدون صفحه"));
        QVERIFY(!m_preview->printBtn->isEnabled() && !m_preview->pdfBtn->isEnabled());
        QVERIFY(!m_preview->nextBtn->isEnabled() && !m_preview->lastBtn->isEnabled());
        QTest::keyClick(m_preview.get(), Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(m_preview.get(), Qt::Key_PageDown);
        // Neither key changed anything: the index stays 0 and no file was printed.
        QCOMPARE(m_preview->pageIndex(), 0);
        QVERIFY(!QFile::exists(printedPdf()));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
