#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "report/attrcodec.h"
#include "report/layout.h"
#include "report/pagepainter.h"
#include "report_designer/DesignerCanvas.h"
#include "report_designer/MmSpinBox.h"
#include "report_designer/PropertyPanel.h"
#include "report_designer/ReportPreviewDialog.h"
#include "report_designer/ReportDesignerWindow.h"
#include "report_designer/designerdocument.h"
#include "report_designer/designergeometry.h"
#include "tests/support/modalanswer.h"
#include "tests/support/tinydisk.h"
#include "tests/support/uiprogramstate.h"

namespace
{

QString fixturePath()
{
    return QStringLiteral(DARVAK_SOURCE_DIR "/tests/report/data/sheet.fr3");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    return bytes.split('\n');
}

double attributeNumber(const TemplateNode *node, const char *name)
{
    return parseReportNumber(node->attribute(QString::fromLatin1(name))).value_or(-1);
}

const std::vector<DesignerField> Fields = {
    {QStringLiteral("name"), QStringLiteral("نام مالک"), QStringLiteral("علی رضایی")},
    {QStringLiteral("chassis"), QStringLiteral("شماره شاسی"), QStringLiteral("NAAP13FE9JJ123456")},
    {QStringLiteral("desc"), QStringLiteral("توضیحات"), QStringLiteral("بدون توضیح")},
};

} // namespace

class TestReportDesigner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<ReportDesignerWindow> m_window;

    DesignerDocument *document() const { return m_window->document(); }
    TemplateNode *node(const char *name) const { return document()->document().findByName(QString::fromLatin1(name)); }
    QWidget *viewport() const { return m_window->canvas->viewport(); }
    QPoint viewPointOf(const QPointF &page) const { return m_window->canvas->toView(page).toPoint(); }
    QPoint centreOf(const char *name) const { return viewPointOf(pageRectOf(document()->page(), node(name)).center()); }

    void click(const QPoint &at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, at);
    }

    // A drag on the canvas as the mouse does it; the modifiers ride on every event (Alt for no snapping).
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, from);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = from + (to - from) * (step / 4.0);
            QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             modifiers);
            QApplication::sendEvent(viewport(), &move);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, to);
    }

    void typeInto(QAbstractSpinBox *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        TypeText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        ResetUiProgramState();
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("report.fr3"));
        QFile::remove(m_path);
        QVERIFY(QFile::copy(fixturePath(), m_path));
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_window = std::make_unique<ReportDesignerWindow>();
        m_window->setFields(Fields);
        QString error;
        QVERIFY2(m_window->openFile(m_path, &error), qPrintable(error));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->canvas->setZoom(1);
    }
    void cleanup()
    {
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            if (m_window)
                document()->undoStack()->setClean(); // nothing to ask when it goes
            m_window.reset();
            ResetUiProgramState();
        });
    }

    // The operator's round: move a field by dragging and by the panel, change a label's font, add a
    // field, undo and redo each, save; the file changes in those lines only and prints the change.
    void moveChangeFontAddFieldUndoRedoSaveAndPrint()
    {
        const QByteArray original = fileBytes(m_path);
        QCOMPARE(document()->document().write(), original);

        // 1. Drag memName 5 mm to the right (the grid keeps it on whole millimetres).
        const QPoint from = centreOf("memName");
        drag(from, from + QPoint(qRound(mmToPx(5)), 0));
        QCOMPARE(document()->selection(), std::vector<int>{node("memName")->id()});
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274 + mmToPx(5));
        QCOMPARE(attributeNumber(node("memName"), "Top"), 56.69295);
        const QByteArray afterDrag = document()->document().write();

        // 2. Click the label and move it 5 mm down in the panel (15 mm -> 20 mm from the band's top).
        click(centreOf("lblName"));
        QCOMPARE(m_window->properties->nameLbl->text(), QStringLiteral("lblName"));
        QCOMPARE(m_window->properties->topBox->value(), 15.0);
        typeInto(m_window->properties->topBox, QStringLiteral("20"));
        QCOMPARE(attributeNumber(node("lblName"), "Top"), mmToPx(20));
        const QByteArray afterPanel = document()->document().write();

        // 3. Its font: 14 points, not bold.
        typeInto(m_window->properties->fontSizeBox, QStringLiteral("14"));
        QTest::mouseClick(
            m_window->properties->boldBox, Qt::LeftButton, {},
            QPoint(m_window->properties->boldBox->width() / 2, m_window->properties->boldBox->height() / 2));
        QCOMPARE(node("lblName")->attribute(u"Font.Height"), QStringLiteral("-19"));
        QCOMPARE(node("lblName")->attribute(u"Font.Style"), QStringLiteral("0"));
        QCOMPARE(node("lblName")->attribute(u"Font.Name"), QStringLiteral("Tahoma"));

        // 4. Add the chassis number from the field list.
        QListWidgetItem *chassis = nullptr;
        for (int i = 0; i < m_window->fieldList->count(); ++i) {
            if (m_window->fieldList->item(i)->data(Qt::UserRole).toString() == QLatin1String("chassis"))
                chassis = m_window->fieldList->item(i);
        }
        QVERIFY(chassis);
        QCOMPARE(chassis->text(), QStringLiteral("شماره شاسی  [chassis]"));
        const QPoint itemCentre = m_window->fieldList->visualItemRect(chassis).center();
        QTest::mouseClick(m_window->fieldList->viewport(), Qt::LeftButton, {}, itemCentre);
        QTest::mouseDClick(m_window->fieldList->viewport(), Qt::LeftButton, {}, itemCentre);
        TemplateNode *added = node("Memo1");
        QVERIFY(added);
        QCOMPARE(MemoRef(added).text(), QStringLiteral("[chassis]"));
        QCOMPARE(added->parent(), node("ReportTitle1"));
        QCOMPARE(document()->selection(), std::vector<int>{added->id()});
        const QByteArray edited = document()->document().write();
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral(" *")));

        // Undo each step back to the file's bytes, redo each forward again.
        const QByteArray states[] = {original, afterDrag, afterPanel};
        QCOMPARE(document()->undoStack()->count(), 5); // drag, panel, size, bold, field
        for (int i = 0; i < 5; ++i)
            m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), states[0]);
        QVERIFY(!document()->isModified());
        m_window->redoAct->trigger();
        QCOMPARE(document()->document().write(), states[1]);
        m_window->redoAct->trigger();
        QCOMPARE(document()->document().write(), states[2]);
        for (int i = 0; i < 3; ++i)
            m_window->redoAct->trigger();
        QCOMPARE(document()->document().write(), edited);

        m_window->saveAct->trigger();
        QVERIFY(!document()->isModified());
        QVERIFY(!m_window->windowTitle().endsWith(QStringLiteral(" *")));
        const QByteArray saved = fileBytes(m_path);
        QCOMPARE(saved, edited);

        // Every line but the two edited objects' is as it was; one line was added for the field.
        const QList<QByteArray> before = linesOf(original);
        const QList<QByteArray> after = linesOf(saved);
        QCOMPARE(after.size(), before.size() + 1);
        int changed = 0;
        for (int i = 0, j = 0; i < before.size(); ++i, ++j) {
            if (after[j].contains("Name=\"Memo1\""))
                ++j;
            if (before[i] != after[j]) {
                ++changed;
                QVERIFY2(before[i].contains("Name=\"memName\"") || before[i].contains("Name=\"lblName\""),
                         before[i].constData());
            }
        }
        QCOMPARE(changed, 2);

        // Reopened and printed: the moved field, the label's font and the new field are there.
        TemplateError error;
        std::unique_ptr<TemplateDocument> reopened = TemplateDocument::readFile(m_path, &error);
        QVERIFY2(reopened, qPrintable(error.describe()));
        ReportLayouter layouter(*reopened);
        layouter.values().setLiteral(QStringLiteral("chassis"), QStringLiteral("NAAP13FE9JJ123456"));
        const LaidOutReport report = layouter.layout();
        QCOMPARE(report.pages.size(), size_t(1));
        QRectF memName, lblName, chassisText;
        double lblPixelSize = 0;
        for (const DrawItem &item : report.pages.front().items) {
            if (item.kind != DrawItem::Text)
                continue;
            if (item.name == QLatin1String("memName"))
                memName = item.rect;
            if (item.name == QLatin1String("lblName")) {
                lblName = item.rect;
                lblPixelSize = item.settings.font.pixelSize();
            }
            if (item.name == QLatin1String("Memo1") && item.text == QLatin1String("NAAP13FE9JJ123456"))
                chassisText = item.rect;
        }
        QCOMPARE(qRound(pxToMm(memName.left()) * 100), (10 + 63) * 100);
        QCOMPARE(qRound(pxToMm(lblName.top()) * 100), (10 + 20) * 100); // the title band prints at the top margin
        QCOMPARE(lblPixelSize, 19.0);
        QVERIFY(!chassisText.isNull());
        const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
        QString pdfError;
        QVERIFY2(exportPdf(report, pdf, &pdfError), qPrintable(pdfError));
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    void altDragIsNotSnapped()
    {
        const QPoint from = centreOf("memName");
        drag(from, from + QPoint(13, 0), Qt::AltModifier);
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274 + 13);
        m_window->undoAct->trigger();
        // Without Alt the right edge joins the label's left edge, 5 px away.
        drag(from, from + QPoint(13, 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), 566.9295 - 340.1577);
        m_window->undoAct->trigger();
        // Away from other edges the grid takes it: 54.56 mm lands on 55.
        drag(from, from - QPoint(13, 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), mmToPx(55));
    }

    void gridStepIsChosenAndKeptForTheNextTemplate()
    {
        m_window->findChild<QAction *>(QStringLiteral("gridStep50Act"))->trigger();
        QString error;
        QVERIFY(m_window->openFile(m_path, &error));
        QCOMPARE(m_window->canvas->gridMm(), 5.0);
        m_window->canvas->setZoom(1);
        const QPoint from = centreOf("memName");
        drag(from, from - QPoint(13, 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), mmToPx(55)); // 54.56 mm to the 5 mm step
        drag(from - QPoint(13, 0), from - QPoint(13 + 30, 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), mmToPx(45)); // 47.1 mm to 45
    }

    void objectDraggedIntoAnotherBandJoinsIt()
    {
        const QByteArray twoBands =
            "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
            "<TfrxReport Version=\"6.0\" ScriptLanguage=\"PascalScript\" "
            "ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\">\r\n"
            "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>\r\n"
            "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
            "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n"
            "    <TfrxPageHeader Name=\"PageHeader1\" Height=\"75.5906\" Left=\"0\" Top=\"18.89765\" "
            "Width=\"718.1107\">\r\n"
            "      <TfrxMemoView Name=\"Memo1\" Left=\"37.7953\" Top=\"7.55906\" Width=\"151.1812\" "
            "Height=\"30.23624\" Text=\"x\"/>\r\n"
            "    </TfrxPageHeader>\r\n"
            "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"188.9765\" Left=\"0\" Top=\"113.3859\" "
            "Width=\"718.1107\"/>\r\n"
            "  </TfrxReportPage>\r\n"
            "</TfrxReport>\r\n";
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(twoBands);
        file.close();
        QString error;
        QVERIFY2(m_window->openFile(m_path, &error), qPrintable(error));
        m_window->canvas->setZoom(1);
        const QPoint from = centreOf("Memo1");
        drag(from, from + QPoint(0, qRound(mmToPx(40))), Qt::AltModifier);
        QCOMPARE(node("Memo1")->parent(), node("ReportTitle1"));
        // On the paper it went from 17 mm to 57 mm; the title band starts at 40 mm.
        QCOMPARE(qRound(pxToMm(attributeNumber(node("Memo1"), "Top"))), 17);
        QCOMPARE(document()->undoStack()->count(), 1);
        m_window->undoAct->trigger();
        QCOMPARE(node("Memo1")->parent(), node("PageHeader1"));
        QCOMPARE(document()->document().write(), twoBands);
    }

    void escapeCancelsADrag()
    {
        const QPoint from = centreOf("memName");
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 40), viewport()->mapToGlobal(from + QPoint(40, 40)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QTest::keyClick(m_window->canvas, Qt::Key_Escape);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, from + QPoint(40, 40));
        QCOMPARE(document()->undoStack()->count(), 0);
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274);
    }

    void arrowKeysNudgeInOneStep()
    {
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        QTest::keyClick(m_window->canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(qRound(attributeNumber(node("memName"), "Left") * 1e4),
                 qRound((219.21274 + mmToPx(DesignerCanvas::NudgeMm)) * 1e4));
        QCOMPARE(qRound(attributeNumber(node("memName"), "Top") * 1e4),
                 qRound((56.69295 + mmToPx(DesignerCanvas::CoarseNudgeMm)) * 1e4));
        QCOMPARE(document()->undoStack()->count(), 1);
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), fileBytes(m_path));
    }

    void handleResizesFromItsEdge()
    {
        click(centreOf("memName"));
        const QRectF r = pageRectOf(document()->page(), node("memName"));
        const QPoint rightHandle = viewPointOf(QPointF(r.right(), r.center().y()));
        drag(rightHandle, rightHandle + QPoint(qRound(mmToPx(10)), 0));
        QCOMPARE(attributeNumber(node("memName"), "Width"), mmToPx(100));
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274);
    }

    void shiftClickTogglesAndRubberBandSelects()
    {
        click(centreOf("memName"));
        click(centreOf("lblName"), Qt::ShiftModifier);
        QCOMPARE(document()->selection().size(), size_t(2));
        click(centreOf("memName"), Qt::ShiftModifier);
        QCOMPARE(document()->selection(), std::vector<int>{node("lblName")->id()});
        // From the empty band below the picture up over the picture and the shape.
        const QRectF picture = pageRectOf(document()->page(), node("chassisPicture"));
        const QRectF shape = pageRectOf(document()->page(), node("Shape1"));
        drag(viewPointOf(QPointF(picture.left() + 5, picture.bottom() + 20)),
             viewPointOf(QPointF(shape.left() + 5, shape.top() + 5)));
        std::vector<int> expected{node("chassisPicture")->id(), node("Shape1")->id()};
        std::vector<int> selection = document()->selection();
        std::sort(selection.begin(), selection.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(selection, expected);
    }

    void deleteDuplicateAndUndoKeepTheBytes()
    {
        const QByteArray original = fileBytes(m_path);
        click(centreOf("memName"));
        m_window->duplicateAct->trigger();
        TemplateNode *copy = node("Memo1");
        QVERIFY(copy);
        QCOMPARE(MemoRef(copy).text(), QStringLiteral("[name]"));
        QCOMPARE(attributeNumber(copy, "Left"), 219.21274 + mmToPx(5));
        QCOMPARE(document()->selection(), std::vector<int>{copy->id()});
        click(centreOf("memDesc"));
        QTest::keyClick(m_window->canvas, Qt::Key_Delete);
        QVERIFY(!node("memDesc"));
        m_window->undoAct->trigger();
        m_window->undoAct->trigger();
        QVERIFY(node("memDesc"));
        QVERIFY(!node("Memo1"));
        QCOMPARE(document()->document().write(), original);
    }

    void alignAndSameSizeAreOneStep()
    {
        click(centreOf("memDesc"));
        click(centreOf("memName"), Qt::ShiftModifier);
        m_window->alignLeftAct->trigger();
        QCOMPARE(attributeNumber(node("memName"), "Left"), 0.0);
        m_window->sameWidthAct->trigger();
        QCOMPARE(attributeNumber(node("memName"), "Width"), 559.37044);
        QCOMPARE(document()->undoStack()->count(), 2);
    }

    void bandBottomDragsItsHeight()
    {
        const QRectF band = bandRectOf(document()->page(), node("ReportTitle1"));
        const QPoint edge = viewPointOf(QPointF(band.left() + 30, band.bottom()));
        drag(edge, edge - QPoint(0, qRound(mmToPx(20))));
        QCOMPARE(attributeNumber(node("ReportTitle1"), "Height"), mmToPx(110)); // 130 mm less 20, on the grid
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), fileBytes(m_path));
    }

    void undoSelectsWhatItChangedBack()
    {
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        click(centreOf("lblName"));
        m_window->undoAct->trigger();
        QCOMPARE(document()->selection(), std::vector<int>{node("memName")->id()});
    }

    void pictureFromAFileIsStoredInTheTemplate()
    {
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 40));
        const QString file = m_dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(file));
        m_window->addPictureImage(logo);
        TemplateNode *picture = node("Picture1");
        QVERIFY(picture);
        QCOMPARE(PictureRef(picture).embeddedImage().size(), QSize(60, 30));
        QCOMPARE(PictureRef(picture).embeddedImage().pixelColor(5, 5), QColor(200, 30, 40));
        QCOMPARE(qRound(pxToMm(attributeNumber(picture, "Width"))), 40);
        QCOMPARE(qRound(pxToMm(attributeNumber(picture, "Height"))), 20);
        m_window->saveAct->trigger();
        TemplateError error;
        const std::unique_ptr<TemplateDocument> reopened = TemplateDocument::readFile(m_path, &error);
        QVERIFY(reopened);
        QCOMPARE(PictureRef(reopened->findByName(u"Picture1")).embeddedImage().size(), QSize(60, 30));
    }

    void pageSetupChangesPaperAndMargins()
    {
        ModalAnswer answer(ActOn<QDialog>(QStringLiteral("A5 landscape, 15 mm left"), [](QDialog *dialog) {
            auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
            paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
            emit paper->activated(paper->currentIndex());
            dialog->findChild<QRadioButton *>(QStringLiteral("landscapeBtn"))->setChecked(true);
            dialog->findChild<MmSpinBox *>(QStringLiteral("leftMarginBox"))->setValue(15);
            ClickButtonOf(dialog, QStringLiteral("تأیید"));
        }));
        m_window->pageSetupAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        const PageRef page = document()->page();
        QCOMPARE(page.paperSizeCode(), 11);
        QVERIFY(page.landscape());
        QCOMPARE(page.paperSizeMm(), QSizeF(210, 148));
        QCOMPARE(page.marginsMm(), QMarginsF(15, 10, 10, 10));
        QCOMPARE(attributeNumber(node("ReportTitle1"), "Width"), mmToPx(210 - 25));
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), fileBytes(m_path));
    }

    void previewShowsSampleValues()
    {
        int pages = 0;
        QString warnings;
        ModalAnswer answer(ActOn<ReportPreviewDialog>(QStringLiteral("look, close"), [&](ReportPreviewDialog *preview) {
            pages = preview->pageCount();
            warnings = preview->warningsLbl->text();
            preview->accept();
        }));
        m_window->previewAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(pages, 1);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    }

    void undoKeyInAFieldUndoesTheTemplate()
    {
        click(centreOf("memName"));
        typeInto(m_window->properties->widthBox, QStringLiteral("80"));
        QCOMPARE(attributeNumber(node("memName"), "Width"), mmToPx(80));
        QVERIFY(m_window->properties->widthBox->hasFocus());
        QTest::keyClick(m_window->properties->widthBox, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(attributeNumber(node("memName"), "Width"), 340.1577);
    }

    void doubleClickEditsTextOfSeveralLines()
    {
        ModalAnswer answer(ActOn<QDialog>(QStringLiteral("two lines"), [](QDialog *dialog) {
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("textBox"))
                ->setPlainText(QStringLiteral("نام:\n[name]"));
            ClickButtonOf(dialog, QStringLiteral("تأیید"));
        }));
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centreOf("memDesc"));
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(MemoRef(node("memDesc")).text(), QStringLiteral("نام:\r\n[name]"));
        QVERIFY(document()->document().write().contains("Text=\"نام:&#13;&#10;[name]\""));
    }

    void copyPasteKeepsRelativePlacesWithNewNames()
    {
        click(centreOf("lblName"));
        click(centreOf("memName"), Qt::ShiftModifier);
        m_window->copyAct->trigger();
        m_window->pasteAct->trigger();
        TemplateNode *first = node("Memo1");
        TemplateNode *second = node("Memo2");
        QVERIFY(first && second);
        QCOMPARE(document()->selection().size(), size_t(2));
        const double gap = attributeNumber(node("lblName"), "Left") - attributeNumber(node("memName"), "Left");
        QCOMPARE(attributeNumber(first, "Left") - attributeNumber(second, "Left"), gap);
        QCOMPARE(attributeNumber(first, "Top"), 56.69295 + mmToPx(5));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("نام مالک:\n[name]"));
        QCOMPARE(document()->undoStack()->count(), 1);
    }

    void failedSaveIsReportedAndKeepsTheChanges()
    {
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        document()->setPath(m_dir.filePath(QStringLiteral("missing-folder/report.fr3")));
        ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
        m_window->saveAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(answer.message().startsWith(QStringLiteral("قالب گزارش ذخیره نشد")));
        QVERIFY(document()->isModified());
        QCOMPARE(fileBytes(m_path), fileBytes(fixturePath()));
    }

    // A full disk is named as such, in Persian; the template that was there stays as it was and the
    // changes stay in the window.
    void saveOnAFullDiskSaysTheDiskIsFull()
    {
        const TinyDisk disk(m_dir.filePath(QStringLiteral("full")));
        REQUIRE_TINY_DISK(disk);
        const QString earlier = m_dir.filePath(QStringLiteral("full/report.fr3"));
        const QByteArray earlierBytes("<?xml version=\"1.0\"?><TfrxReport/>");
        {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlierBytes);
        }
        disk.fill();
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        document()->setPath(earlier);
        ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
        m_window->saveAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY2(answer.message().contains(QStringLiteral("دیسک پر است")), qPrintable(answer.message()));
        QVERIFY(!answer.message().contains(QStringLiteral("Unknown error")));
        QVERIFY(document()->isModified());
        QCOMPARE(fileBytes(earlier), earlierBytes);
    }

    void statusLineShowsTheSelection()
    {
        QVERIFY(m_window->statusLbl->text().contains(QStringLiteral("Alt")));
        click(centreOf("memName"));
        QVERIFY2(m_window->statusLbl->text().startsWith(
                     QStringLiteral("memName: از لبه کاغذ 68.0 × 30.0، اندازه 90.0 × 8.0")),
                 qPrintable(m_window->statusLbl->text()));
    }

    void frontAndBackChangeThePaintingOrder()
    {
        TemplateNode *band = node("ReportTitle1");
        click(centreOf("memTitle"));
        m_window->bringToFrontAct->trigger();
        QCOMPARE(band->child(band->childCount() - 1), node("memTitle"));
        click(centreOf("Shape1"));
        m_window->sendToBackAct->trigger();
        QCOMPARE(band->child(0), node("Shape1"));
        QCOMPARE(document()->selection(), std::vector<int>{node("Shape1")->id()});
        m_window->undoAct->trigger();
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), fileBytes(m_path));
    }

    void zoomKeepsPositionsInMillimetres()
    {
        m_window->canvas->setZoom(2);
        QCOMPARE(m_window->zoomBox->currentText(), QStringLiteral("200٪"));
        const QPoint from = centreOf("memName");
        drag(from, from + QPoint(qRound(2 * mmToPx(5)), 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), mmToPx(63));
        m_window->canvas->setZoom(0.8);
        QCOMPARE(m_window->zoomBox->currentText(), QStringLiteral("80٪"));
    }

    void leavingWithChangesAsks()
    {
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        {
            ModalAnswer stay(ClickButton(QStringLiteral("لغو")));
            m_window->closeAct->trigger();
            QVERIFY2(stay.answered(), qPrintable(stay.problem()));
            QCOMPARE(stay.message(), QStringLiteral("تغییرات قالب ذخیره نشده است. ذخیره شود؟"));
        }
        QVERIFY(m_window->isVisible());
        {
            ModalAnswer leave(ClickButton(QStringLiteral("خیر")));
            m_window->closeAct->trigger();
            QVERIFY2(leave.answered(), qPrintable(leave.problem()));
        }
        QVERIFY(!m_window->isVisible());
        QCOMPARE(fileBytes(m_path), fileBytes(fixturePath()));
    }

    void templateWithAScriptIsFlagged()
    {
        QVERIFY(!m_window->scriptWarningLbl->isVisibleTo(m_window.get()));
        QByteArray bytes = fileBytes(fixturePath());
        bytes.replace("begin&#13;&#10;&#13;&#10;end.", "begin&#13;&#10;  ShowMessage(1);&#13;&#10;end.");
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QString error;
        QVERIFY(m_window->openFile(m_path, &error));
        QVERIFY(m_window->scriptWarningLbl->isVisibleTo(m_window.get()));
    }

    void newTemplateHasTheDefaults()
    {
        const std::unique_ptr<TemplateDocument> created = DesignerDocument::newTemplate();
        const PageRef page = created->reportPages().front();
        QCOMPARE(page.paperSizeMm(), QSizeF(210, 297));
        QCOMPARE(page.paperSizeCode(), 9);
        QVERIFY(!page.landscape());
        QCOMPARE(page.marginsMm(), QMarginsF(10, 10, 10, 10));
        const FontSpec font = page.font();
        QCOMPARE(font.name, QStringLiteral("Arial"));
        QCOMPARE(font.height, -13); // 10 points
        QCOMPARE(reportFont(font).families().first(), QStringLiteral("Noto Sans Arabic UI"));
        // It reads back as written.
        TemplateError error;
        QVERIFY2(TemplateDocument::read(created->write(), &error), qPrintable(error.describe()));
    }

    void millimetreBoxTakesPersianDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("latin point") << "12.25" << 12.25;
        QTest::newRow("persian digits and separator") << "۱۲٫۲۵" << 12.25;
        QTest::newRow("comma") << "12,5" << 12.5;
        QTest::newRow("arabic-indic digits") << "٣٠" << 30.0;
    }

    void millimetreBoxTakesPersianDigits()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        MmSpinBox box;
        box.show();
        typeInto(&box, typed);
        QCOMPARE(box.value(), value);
    }

    void snappingPrefersGuidesOverTheGrid_data()
    {
        QTest::addColumn<double>("proposedX");
        QTest::addColumn<double>("expectedX");
        QTest::addColumn<bool>("guide");
        // Moved rect starts at x=0, 100 wide; a neighbour's left edge stands at 203.
        QTest::newRow("to the grid") << 47.0 << 48.0 << false;
        QTest::newRow("to a neighbour's left edge") << 101.0 << 103.0 << true;
        QTest::newRow("out of reach stays on the grid") << 90.0 << 90.0 << false;
    }

    void snappingPrefersGuidesOverTheGrid()
    {
        QFETCH(double, proposedX);
        QFETCH(double, expectedX);
        QFETCH(bool, guide);
        SnapSettings settings;
        settings.gridPx = 6;
        settings.threshold = 4;
        const SnapTargets targets = targetsFrom({QRectF(203, 500, 50, 50)});
        const SnapResult result = snapMove(QRectF(0, 0, 100, 20), QPointF(proposedX, 300), targets, settings);
        QCOMPARE(result.delta.x(), expectedX);
        QCOMPARE(!result.guides.empty(), guide);
    }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
