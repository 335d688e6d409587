/*
 * Drives the report designer window as a user would, with synthetic mouse moves, key presses and
 * prepared answers to modal dialogs. Each edit is then checked in three places: the node
 * attributes in the document model, the bytes written to the template file, and the sheet laid
 * out, dumped or exported to PDF from that file as read back. Every test starts from a new window
 * opened on a writable copy of the fixture template at zoom 1, so view pixels equal page pixels
 * until a test changes the zoom. The helpers turn object names into nodes, node rectangles into
 * viewport points, and saved files into page dumps or PDF word boxes. Answers to modal questions
 * are objects set up before the action that opens the dialog, and they record the message and
 * whether they were used.
 */
#include <map>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QColorDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QFile>
#include <QFontDatabase>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include "foundation/core/clock.h"
#include "report/attrcodec.h"
#include "report/layout.h"
#include "report/pagedump.h"
#include "report/pagepainter.h"
#include "report_designer/DesignerCanvas.h"
#include "report_designer/DesignerObjectActions.h"
#include "report_designer/DesignerObjectTree.h"
#include "report_designer/DesignerRuler.h"
#include "report_designer/GuidesDialog.h"
#include "report_designer/MmSpinBox.h"
#include "report_designer/PropertyPanel.h"
#include "report_designer/ReportPreviewDialog.h"
#include "report_designer/ReportDesignerWindow.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designeredits.h"
#include "report_designer/model/designergeometry.h"
#include "report_designer/model/designerobjects.h"
#include "report_designer/model/designerguides.h"
#include "report_preview/ReportPrinter.h"
#include "tests/report/pdftext.h"
#include "tests/support/modalanswer.h"
#include "tests/support/tinydisk.h"
#include "tests/support/uiprogramstate.h"

namespace
{

// The path is fixed at compile time from DARVAK_SOURCE_DIR. init copies this file, so no test
// writes the source tree's file, and several tests compare the opened copy with it to prove
// nothing was saved.
QString fixturePath()
{
    return QStringLiteral(DARVAK_SOURCE_DIR "/tests/report/data/sheet.fr3");
}

// A file that cannot be opened gives an empty array, so comparing against a missing file fails as
// a byte mismatch instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Splitting on '\n' alone leaves any '\r' on each line, so line comparisons see CRLF lines exactly
// as written. A trailing newline gives one final empty element on both sides of a comparison.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    return bytes.split('\n');
}

// A missing or unparseable attribute gives -1. No expected coordinate in these tests equals -1, so
// an absent attribute always fails the comparison.
double attributeNumber(const TemplateNode *node, const char *name)
{
    return parseReportNumber(node->attribute(QString::fromLatin1(name))).value_or(-1);
}

// The words of a PDF with their boxes in points, and the sheet's size, from pdftotext -bbox. The sheets
// are stacked: a word on the second sheet stands one sheet's height lower than on the first.
struct PdfWords {
    // Size of the last sheet whose page tag matched. It is also the stacking step for the sheets
    // after it, so it assumes all sheets share one height.
    QSizeF page;
    // Number of sheets read so far. Before a sheet is counted, this value times the page height
    // gives that sheet's vertical offset.
    int pages = 0;
    // Keyed by word text. emplace keeps the first box of a repeated word, so tests look up only
    // words that print once.
    std::map<QString, QRectF> words;
};

PdfWords pdfWords(const QString &pdf)
{
    PdfWords read;
    // With -bbox, pdftotext writes XHTML to standard output ("-"): one page element per sheet,
    // each word with its box in points.
    const QString xml = runForOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression pageTag(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // Splitting on the page tag puts the preamble in element 0, so the loop starts at 1. The tag
    // text is put back on each piece so the page regex can match it.
    const QStringList sheets = xml.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < sheets.size(); ++i) {
        const QString sheet = QStringLiteral("<page ") + sheets[i];
        if (const QRegularExpressionMatch page = pageTag.match(sheet); page.hasMatch())
            read.page = QSizeF(page.captured(1).toDouble(), page.captured(2).toDouble());
        // The offset is taken before the count grows. The first sheet adds 0 and the second adds
        // one page height, for example 841.89 pt on A4.
        const double below = read.pages * read.page.height();
        ++read.pages;
        for (auto it = wordTag.globalMatch(sheet); it.hasNext();) {
            const QRegularExpressionMatch word = it.next();
            // Captures 1 to 4 are xMin, yMin, xMax and yMax, and capture 5 is the word. Only the
            // two y values get the sheet offset.
            read.words.emplace(word.captured(5),
                               QRectF(QPointF(word.captured(1).toDouble(), word.captured(2).toDouble() + below),
                                      QPointF(word.captured(3).toDouble(), word.captured(4).toDouble() + below)));
        }
    }
    return read;
}

// Report units (pixels at 96 dpi) in PDF points.
double pt(double px)
{
    // 96 px give 72 pt; the 6 px text gap used below is 4.5 pt.
    return px * 72 / 96;
}

// Each entry holds the field's key, the label shown in the field list and a sample value. The list
// shows label and key as "label  [key]", and the first test finds the chassis entry by its key.
const std::vector<DesignerField> Fields = {
    {QStringLiteral("name"), QStringLiteral("نام مالک"), QStringLiteral("علی رضایی")},
    {QStringLiteral("chassis"), QStringLiteral("شماره شاسی"), QStringLiteral("NAAP13FE9JJ123456")},
    {QStringLiteral("desc"), QStringLiteral("توضیحات"), QStringLiteral("بدون توضیح")},
};

// A page header with Memo1 above a report title, A4 with 10 mm margins.
const QByteArray TwoBands =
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

} // namespace

// Holds the designer window for one test at a time. init creates it and cleanup destroys it, so
// only files in the temporary directory outlast a test.
class TestReportDesigner : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The writable copy of the fixture inside the temporary directory; it is the file the window
    // opens and saves unless a test points the document elsewhere.
    QString m_path;
    // Reset in cleanup only after the undo stack is marked clean, so destroying the window asks no
    // unsaved-changes question.
    std::unique_ptr<ReportDesignerWindow> m_window;

    DesignerDocument *document() const { return m_window->document(); }
    // Returns null when no node has the name. Tests use this to check that an object was deleted,
    // renamed or not yet created.
    TemplateNode *node(const char *name) const { return document()->document().findByName(QString::fromLatin1(name)); }
    QWidget *viewport() const { return m_window->canvas->viewport(); }
    // Rounding the mapped point to whole view pixels can move a target by up to half a pixel. Grid
    // and guide snapping absorb that, and unsnapped checks allow a small tolerance.
    QPoint viewPointOf(const QPointF &page) const { return m_window->canvas->toView(page).toPoint(); }
    // The page rectangle includes the band's place on the page. Its centre is a point on the
    // object's body, away from the handles on its edges.
    QPoint centreOf(const char *name) const { return viewPointOf(pageRectOf(document()->page(), node(name)).center()); }

    void click(const QPoint &at, Qt::KeyboardModifiers modifiers = {})
    {
        // Clicks go to the scroll area's viewport, the widget that gets the canvas's mouse events,
        // not to the canvas itself.
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, at);
    }

    // A drag on the canvas as the mouse does it; the modifiers ride on every event (Alt for no snapping).
    void drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers modifiers = {})
    {
        // The press starts at `from`. The moves that follow carry LeftButton as the held button
        // and NoButton as the changed one, as during a real drag.
        QTest::mousePress(viewport(), Qt::LeftButton, modifiers, from);
        // Four moves at quarter steps. A drag from (100, 50) to (140, 50) passes 110, 120, 130 and
        // 140 before the release, so any start threshold in the canvas is passed well before the
        // end.
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = from + (to - from) * (step / 4.0);
            QMouseEvent move(QEvent::MouseMove, at, viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             modifiers);
            QApplication::sendEvent(viewport(), &move);
        }
        QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, to);
    }

    DesignerRuler *ruler(const char *name) const
    {
        // The rulers are children of the canvas, found by object name ("topRuler", "sideRuler");
        // null if none has that name.
        return m_window->canvas->findChild<DesignerRuler *>(QString::fromLatin1(name));
    }
    QPoint middleOf(const QWidget *widget) const { return widget->rect().center(); }
    QString pageAttribute(const char *name) const
    {
        return document()->page().node()->attribute(QString::fromLatin1(name));
    }

    // A drag that starts on `from` (a ruler or the viewport) and ends at a viewport point; every event goes
    // to `from`, as to the widget the press grabbed the mouse for.
    void dragFrom(QWidget *from, const QPoint &start, const QPoint &toView, Qt::KeyboardModifiers modifiers = {})
    {
        // Maps a viewport point into `from`'s coordinates through global coordinates. A ruler
        // beside the viewport then gets positions that match the viewport point meant.
        const auto local = [&](const QPointF &view) { return from->mapFromGlobal(viewport()->mapToGlobal(view)); };
        // The start is moved into viewport coordinates so the steps are interpolated in one space;
        // each step is then mapped back into `from`.
        const QPointF startView = viewport()->mapFromGlobal(from->mapToGlobal(QPointF(start)));
        QTest::mousePress(from, Qt::LeftButton, modifiers, start);
        for (int step = 1; step <= 4; ++step) {
            const QPointF at = local(startView + (QPointF(toView) - startView) * (step / 4.0));
            QMouseEvent move(QEvent::MouseMove, at, from->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
            QApplication::sendEvent(from, &move);
        }
        // The release too goes to `from` at the mapped end point, since the pressed widget keeps
        // the mouse until it is let go.
        QTest::mouseRelease(from, Qt::LeftButton, modifiers, local(QPointF(toView)).toPoint());
    }

    // The saved file read back, laid out with sample values, as the page dump shows it.
    QString printedDump(const QString &path, const QString &descValue = QStringLiteral("بدون توضیح"))
    {
        // Reads the file as saved instead of the window's document, so the dump shows what the
        // file holds. A file that fails to read yields the error's description, which the callers'
        // contains-checks then reject.
        TemplateError error;
        const std::unique_ptr<TemplateDocument> saved = TemplateDocument::readFile(path, &error);
        if (!saved)
            return error.describe();
        ReportLayouter layouter(*saved);
        // Only name and desc get sample values; other fields, chassis among them, stay without
        // one.
        layouter.values().setLiteral(QStringLiteral("name"), QStringLiteral("علی رضایی"));
        layouter.values().setLiteral(QStringLiteral("desc"), descValue);
        // dumpReport gives one header line per drawn record, such as "text memName rect=...", with
        // indented text lines under it; linesOfObject below cuts out one object's part.
        return dumpReport(layouter.layout());
    }

    // The dump's lines of one object: its drawing records and the text lines under them.
    static QString linesOfObject(const QString &dump, const QString &name)
    {
        // Collects the header lines whose second word is the object's name, and the indented lines
        // under them.
        QStringList own;
        bool inside = false;
        for (const QString &line : dump.split(QLatin1Char('\n'))) {
            // An indented line is kept only while the last header named the object. Any other line
            // resets `inside` from its own second word: "text memName rect=..." gives memName, and
            // an indented line gives an empty word, which matches no name.
            if (line.startsWith(QLatin1String("  ")) && inside)
                own << line;
            else
                inside = line.section(QLatin1Char(' '), 1, 1) == name;
            // The header line itself is added here, after `inside` was set from it, so a matching
            // header comes before its indented lines.
            if (inside && !line.startsWith(QLatin1String("  ")))
                own << line;
        }
        return own.join(QLatin1Char('\n'));
    }

    void typeInto(QAbstractSpinBox *box, const QString &text)
    {
        // Select-all first, so the typed text replaces the old value instead of joining it. Return
        // commits the value, and that is when the panel makes its edit.
        box->setFocus();
        box->selectAll();
        TypeText(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    DesignerObjectTree *tree() const { return m_window->objectTree; }
    DesignerObjectActions *actions() const { return m_window->objectActions; }

    // Clicks the line of the object list that stands for the node.
    void clickLine(const char *name, Qt::KeyboardModifiers modifiers = {})
    {
        // itemOf maps a node id to its line in the list. A failed QVERIFY2 here returns from this
        // helper only, and the calling test goes on.
        QTreeWidgetItem *item = tree()->itemOf(node(name)->id());
        QVERIFY2(item, name);
        // The list shares its room with the field list. Triggering objectListAct shows it, because
        // a click on a hidden widget would reach nothing.
        if (!tree()->isVisible())
            actions()->objectListAct->trigger(); // its tab
        // visualItemRect is empty for an item out of view, so the item is scrolled into view
        // before its centre is clicked.
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, tree()->visualItemRect(item).center());
    }

    // Writes the template to the test's file and opens it.
    void openTemplate(const QByteArray &bytes)
    {
        QFile file(m_path);
        // Truncate so that a template shorter than the fixture leaves none of the fixture's bytes
        // behind.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QString error;
        QVERIFY2(m_window->openFile(m_path, &error), qPrintable(error));
        // Zoom is set to 1 again after opening, as in init, so page and view pixels agree for the
        // test's offsets.
        m_window->canvas->setZoom(1);
    }

    // The texts of the printed sheets of the template saved at the test's file, as the page dump has them.
    QString printedFromFile() const
    {
        // No sample values are set, so fields print as the layouter leaves them without data.
        TemplateError error;
        std::unique_ptr<TemplateDocument> saved = TemplateDocument::readFile(m_path, &error);
        return saved ? dumpReport(ReportLayouter(*saved).layout()) : error.describe();
    }

    // Right-clicks the widget at the point and clicks the entry of the menu that opens.
    void chooseFromMenu(QWidget *target, const QPoint &at, const QString &entry)
    {
        // A QContextMenuEvent is sent straight to the target. QTRY_VERIFY polls until the actions'
        // context menu exists and is visible, since it can open after the event returns.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QTRY_VERIFY(actions()->contextMenu && actions()->contextMenu->isVisible());
        QMenu *menu = actions()->contextMenu;
        QAction *chosen = nullptr;
        // Entries are matched on their whole text. If two entries had the same text, the later one
        // would be clicked.
        for (QAction *action : menu->actions()) {
            if (action->text() == entry)
                chosen = action;
        }
        QVERIFY2(chosen, qPrintable(entry));
        QVERIFY2(chosen->isEnabled(), qPrintable(entry));
        // Clicks the centre of the entry's geometry inside the menu. The wait after it makes sure
        // the menu has closed before the test checks the result.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!menu->isVisible());
    }

private slots:
    void init()
    {
        // Resets program-wide UI state first, so a setting chosen in one test cannot reach the
        // next.
        ResetUiProgramState();
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("report.fr3"));
        // QFile::copy does not overwrite, so any copy left from the previous test is removed
        // first.
        QFile::remove(m_path);
        QVERIFY(QFile::copy(fixturePath(), m_path));
        // QFile::copy keeps the source's permissions, and the source file may be read-only. Making
        // the copy owner-writable lets the save tests write to it.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        m_window = std::make_unique<ReportDesignerWindow>();
        // The fields fill the field list the first test takes the chassis field from.
        m_window->setFields(Fields);
        QString error;
        QVERIFY2(m_window->openFile(m_path, &error), qPrintable(error));
        m_window->show();
        // Waiting until the window is exposed makes widget geometry valid before any page point is
        // mapped to the viewport.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // At zoom 1 a view pixel is a page pixel, so raw offsets such as the 13 px in the drag
        // tests are page pixels too.
        m_window->canvas->setZoom(1);
    }
    void cleanup()
    {
        // Teardown runs inside the support macro: the undo stack is marked clean, the window
        // destroyed and UI state reset again.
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
        // The fixture must round-trip byte for byte before any edit. Otherwise the line diff at
        // the end would count changes the edits never made.
        const QByteArray original = fileBytes(m_path);
        QCOMPARE(document()->document().write(), original);

        // 1. Drag memName 5 mm to the right (the grid keeps it on whole millimetres).
        const QPoint from = centreOf("memName");
        // 5 mm is 18.9 view pixels at zoom 1, rounded to 19. The grid puts the result back on 58 +
        // 5 = 63 mm, that is 219.21274 + mmToPx(5) px.
        drag(from, from + QPoint(qRound(mmToPx(5)), 0));
        QCOMPARE(document()->selection(), std::vector<int>{node("memName")->id()});
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274 + mmToPx(5));
        QCOMPARE(attributeNumber(node("memName"), "Top"), 56.69295);
        // A snapshot after each edit lets the undo and redo loop below compare the states in
        // between.
        const QByteArray afterDrag = document()->document().write();

        // 2. Click the label and move it 5 mm down in the panel (15 mm -> 20 mm from the band's top).
        click(centreOf("lblName"));
        QCOMPARE(m_window->properties->nameLbl->text(), QStringLiteral("lblName"));
        QCOMPARE(m_window->properties->topBox->value(), 15.0);
        // lblName's top goes from 15 mm to 20 mm, which is 75.5906 px in the file.
        typeInto(m_window->properties->topBox, QStringLiteral("20"));
        QCOMPARE(attributeNumber(node("lblName"), "Top"), mmToPx(20));
        const QByteArray afterPanel = document()->document().write();

        // 3. Its font: 14 points, not bold.
        typeInto(m_window->properties->fontSizeBox, QStringLiteral("14"));
        QTest::mouseClick(
            m_window->properties->boldBox, Qt::LeftButton, {},
            QPoint(m_window->properties->boldBox->width() / 2, m_window->properties->boldBox->height() / 2));
        // 14 points at 96 dpi is 18.67 px. The file stores the height as -19 and the layout later
        // gives a 19 px font. The label starts bold, so the single click on the box clears the
        // style to 0.
        QCOMPARE(node("lblName")->attribute(u"Font.Height"), QStringLiteral("-19"));
        QCOMPARE(node("lblName")->attribute(u"Font.Style"), QStringLiteral("0"));
        QCOMPARE(node("lblName")->attribute(u"Font.Name"), QStringLiteral("Tahoma"));

        // 4. Add the chassis number from the field list.
        QListWidgetItem *chassis = nullptr;
        // Items are matched by the key stored under UserRole, since the visible text also carries
        // the label.
        for (int i = 0; i < m_window->fieldList->count(); ++i) {
            if (m_window->fieldList->item(i)->data(Qt::UserRole).toString() == QLatin1String("chassis"))
                chassis = m_window->fieldList->item(i);
        }
        QVERIFY(chassis);
        QCOMPARE(chassis->text(), QStringLiteral("شماره شاسی  [chassis]"));
        const QPoint itemCentre = m_window->fieldList->visualItemRect(chassis).center();
        // The click selects the item and the double-click adds it. The new memo is named Memo1,
        // holds "[chassis]", goes into ReportTitle1 and becomes the selection.
        QTest::mouseClick(m_window->fieldList->viewport(), Qt::LeftButton, {}, itemCentre);
        QTest::mouseDClick(m_window->fieldList->viewport(), Qt::LeftButton, {}, itemCentre);
        TemplateNode *added = node("Memo1");
        QVERIFY(added);
        QCOMPARE(MemoRef(added).text(), QStringLiteral("[chassis]"));
        QCOMPARE(added->parent(), node("ReportTitle1"));
        QCOMPARE(document()->selection(), std::vector<int>{added->id()});
        const QByteArray edited = document()->document().write();
        // The title ends in " *" while the undo stack is not clean.
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral(" *")));

        // Undo each step back to the file's bytes, redo each forward again.
        const QByteArray states[] = {original, afterDrag, afterPanel};
        // Five steps: the drag, the typed top, the font size, the bold click and the added field.
        // Undoing all five must give back the file's exact bytes and a clean document. Only three
        // snapshots are kept because the last three redos are checked together against `edited`.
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
        // j walks the saved lines and skips the one added Memo1 line, so each original line meets
        // its counterpart. Only memName's line (moved) and lblName's line (top and font on one
        // line) differ, which makes two.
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
        // Only chassis gets a sample here, so Memo1's printed text can be told apart from its
        // template text.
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
        // The left margin is 10 mm and memName stands 63 mm into the band, so it prints at 73 mm.
        // Comparing hundredths of a millimetre absorbs the px/mm conversion.
        QCOMPARE(qRound(pxToMm(memName.left()) * 100), (10 + 63) * 100);
        QCOMPARE(qRound(pxToMm(lblName.top()) * 100), (10 + 20) * 100); // the title band prints at the top margin
        QCOMPARE(lblPixelSize, 19.0);
        QVERIFY(!chassisText.isNull());
        const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
        QString pdfError;
        QVERIFY2(exportPdf(report, pdf, &pdfError), qPrintable(pdfError));
        // Only the size is checked here; the PDF's words are read in the redesign test.
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }

    void altDragIsNotSnapped()
    {
        const QPoint from = centreOf("memName");
        // Alt turns snapping off, so the 13 px drag moves memName by exactly 13 px.
        drag(from, from + QPoint(13, 0), Qt::AltModifier);
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274 + 13);
        m_window->undoAct->trigger();
        // Without Alt the right edge joins the label's left edge, 5 px away.
        drag(from, from + QPoint(13, 0));
        // memName's right edge is 219.21274 + 340.1577 = 559.37. Moved 13 px it would be at
        // 572.37, 5.44 px past lblName's left edge at 566.9295. Snapping puts the right edge
        // there, so Left = 566.9295 - 340.1577 = 226.77.
        QCOMPARE(attributeNumber(node("memName"), "Left"), 566.9295 - 340.1577);
        m_window->undoAct->trigger();
        // Away from other edges the grid takes it: 54.56 mm lands on 55.
        drag(from, from - QPoint(13, 0));
        // 219.21274 - 13 = 206.21 px, which is 54.56 mm; the 1 mm grid gives 55.
        QCOMPARE(attributeNumber(node("memName"), "Left"), mmToPx(55));
    }

    void gridStepIsChosenAndKeptForTheNextTemplate()
    {
        // The action picks the 5 mm step, and the template is opened again. The step must outlive
        // the reopening.
        m_window->findChild<QAction *>(QStringLiteral("gridStep50Act"))->trigger();
        QString error;
        QVERIFY(m_window->openFile(m_path, &error));
        QCOMPARE(m_window->canvas->gridMm(), 5.0);
        m_window->canvas->setZoom(1);
        const QPoint from = centreOf("memName");
        drag(from, from - QPoint(13, 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), mmToPx(55)); // 54.56 mm to the 5 mm step
        // The second drag starts at 55 mm (207.87 px) and goes 30 px further left to 177.87 px,
        // that is 47.06 mm. The nearest 5 mm step is 45.
        drag(from - QPoint(13, 0), from - QPoint(13 + 30, 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), mmToPx(45)); // 47.1 mm to 45
    }

    void objectDraggedIntoAnotherBandJoinsIt()
    {
        // In TwoBands, Memo1 lies 2 mm into PageHeader1, whose top is 5 mm below the 10 mm margin,
        // so Memo1 is at 17 mm on the paper.
        openTemplate(TwoBands);
        const QPoint from = centreOf("Memo1");
        // Alt keeps the grid from shifting the result. 40 mm is 151.18 view pixels, rounded to
        // 151.
        drag(from, from + QPoint(0, qRound(mmToPx(40))), Qt::AltModifier);
        QCOMPARE(node("Memo1")->parent(), node("ReportTitle1"));
        // On the paper it went from 17 mm to 57 mm; the title band starts at 40 mm.
        QCOMPARE(qRound(pxToMm(attributeNumber(node("Memo1"), "Top"))), 17);
        // The change of parent and the new Top are one undo step. Undoing it gives back TwoBands'
        // exact bytes, so Memo1 also returns to its place among PageHeader1's children.
        QCOMPARE(document()->undoStack()->count(), 1);
        m_window->undoAct->trigger();
        QCOMPARE(node("Memo1")->parent(), node("PageHeader1"));
        QCOMPARE(document()->document().write(), TwoBands);
    }

    void escapeCancelsADrag()
    {
        const QPoint from = centreOf("memName");
        // The press and one 40 px move each way start a move. Esc then goes to the canvas while
        // the button is still down.
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 40), viewport()->mapToGlobal(from + QPoint(40, 40)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QTest::keyClick(m_window->canvas, Qt::Key_Escape);
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, from + QPoint(40, 40));
        // The release after Esc must not apply the move: there is no undo step and Left is still
        // the fixture's 219.21274.
        QCOMPARE(document()->undoStack()->count(), 0);
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274);
    }

    // Esc clears the selection and never closes the designer, changed or not; nothing is asked.
    void escapeNeverCloses()
    {
        // A right-arrow nudge leaves the document modified, with memName selected.
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        QVERIFY(document()->isModified());
        QCOMPARE(document()->selection().size(), size_t(1));
        // Each target gets Esc twice and then Return: first the canvas, then the window. Handlers
        // on either would be reached, and the window must still be shown afterwards.
        for (QWidget *target : std::initializer_list<QWidget *>{m_window->canvas, m_window.get()}) {
            QTest::keyClick(target, Qt::Key_Escape);
            QTest::keyClick(target, Qt::Key_Escape);
            QTest::keyClick(target, Qt::Key_Return);
        }
        QVERIFY(m_window->isVisible());
        QVERIFY(document()->selection().empty());
        QVERIFY(document()->isModified());
        // The file on disk still equals the fixture, so nothing was saved.
        QCOMPARE(fileBytes(m_path), fileBytes(fixturePath()));
    }

    // Leaving with changes asks; Enter (the default) and Esc neither save nor leave; "بله" saves and
    // leaves, "خیر" leaves without saving. The same for the close box and the close command.
    void answeringTheLeaveQuestion_data()
    {
        // Five answers for each of the two ways of closing, giving ten rows.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("byCommand");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("left");
        for (bool command : {false, true}) {
            const char *how = command ? "close command" : "close box";
            QTest::addRow("%s, Enter", how) << QStringLiteral("Enter") << command << false << false;
            QTest::addRow("%s, Esc", how) << QStringLiteral("Esc") << command << false << false;
            QTest::addRow("%s, yes", how) << QStringLiteral("بله") << command << true << true;
            QTest::addRow("%s, no", how) << QStringLiteral("خیر") << command << false << true;
            QTest::addRow("%s, cancel", how) << QStringLiteral("لغو") << command << false << false;
        }
    }

    void answeringTheLeaveQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, byCommand);
        QFETCH(bool, saved);
        QFETCH(bool, left);
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        // "Enter" presses Return on the dialog's focused widget, or on the dialog when nothing has
        // focus, so the focused or default button takes it. "Esc" and the button texts use the
        // support helpers.
        ModalAction action = answer == QLatin1String("Enter")
                                 ? Act(QStringLiteral("press Enter"),
                                       [](QWidget *dialog) {
                                           QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                                           QTest::keyClick(target, Qt::Key_Return);
                                       })
                             : answer == QLatin1String("Esc") ? PressEscape()
                                                              : ClickButton(answer);
        {
            // The answer is set up before closing starts, because the question is modal. Closing
            // the scope ends it before the checks.
            ModalAnswer asked(action);
            if (byCommand)
                m_window->closeAct->trigger();
            else
                m_window->close();
            QVERIFY2(asked.answered(), qPrintable(asked.problem()));
            QCOMPARE(asked.message(), QStringLiteral("تغییرات قالب ذخیره نشده است. ذخیره شود؟"));
        }
        // `left` means the window is hidden. `saved` means the file now differs from the fixture
        // and the document is no longer modified.
        QCOMPARE(m_window->isVisible(), !left);
        QCOMPARE(fileBytes(m_path) != fileBytes(fixturePath()), saved);
        QCOMPARE(document()->isModified(), !saved);
    }

    // "Restore the shipped template": after "بله" the shipped bytes replace the template and show, and the
    // design as it stood (its unsaved change included) is kept beside it under today's date; after "خیر"
    // nothing changes. Without a shipped template the command is off.
    void restoreTheShippedTemplate_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("restored");
        QTest::newRow("yes") << QStringLiteral("بله") << true;
        QTest::newRow("no") << QStringLiteral("خیر") << false;
    }

    void restoreTheShippedTemplate()
    {
        QFETCH(QString, answer);
        QFETCH(bool, restored);
        // The command stays disabled until a shipped template is set.
        QVERIFY(!m_window->restoreShippedAct->isEnabled());
        // The clock is fixed so the name of the kept copy, which carries the date, is known before
        // the command runs.
        SetClockForTests(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        const QString shipped = m_dir.filePath(QStringLiteral("shipped.fr3"));
        QFile::remove(shipped);
        QByteArray shippedBytes = fileBytes(fixturePath());
        // Renaming memName in the shipped bytes makes a restored design visibly different from the
        // one opened.
        shippedBytes.replace("memName", "memShipped");
        QFile file(shipped);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(shippedBytes);
        file.close();
        m_window->setShippedTemplate(shipped);
        QVERIFY(m_window->restoreShippedAct->isEnabled());

        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        // The design with its unsaved nudge. After a restore the kept copy must hold exactly these
        // bytes.
        const QByteArray designed = document()->document().write();
        const QString kept = m_dir.filePath(QStringLiteral("report 1405-09-23.fr3"));
        QFile::remove(kept);
        {
            ModalAnswer asked(ClickButton(answer));
            m_window->restoreShippedAct->trigger();
            QVERIFY2(asked.answered(), qPrintable(asked.problem()));
            QVERIFY2(asked.message().contains(QStringLiteral("report 1405-09-23.fr3")), qPrintable(asked.message()));
        }
        ResetClockForTests();
        // After "بله" the opened file holds the shipped bytes. After "خیر" it still equals the
        // fixture, because the nudge was never saved.
        QCOMPARE(fileBytes(m_path), restored ? shippedBytes : fileBytes(fixturePath()));
        QCOMPARE(QFile::exists(kept), restored);
        if (restored) {
            QCOMPARE(fileBytes(kept), designed);
            QVERIFY(node("memShipped"));
            QVERIFY(!document()->isModified());
            QCOMPARE(document()->path(), m_path);
        } else {
            QVERIFY(node("memName"));
            QVERIFY(document()->isModified());
        }
    }

    // A save under another name says that the program prints with another file and offers this one: "بله"
    // puts the design in the printing file (the old one kept under today's date) and further saves go
    // there; "خیر" leaves the printing file alone. Saving as the printing file itself asks nothing.
    void saveAsOffersTheFileForPrinting_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("used");
        QTest::newRow("use it") << QStringLiteral("بله") << true;
        QTest::newRow("keep printing the old one") << QStringLiteral("خیر") << false;
    }

    void saveAsOffersTheFileForPrinting()
    {
        QFETCH(QString, answer);
        QFETCH(bool, used);
        SetClockForTests(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        // Marks m_path as the file the program prints with, under a description the later question
        // must name.
        m_window->setPrintingTemplate(m_path, QStringLiteral("تشخیص رنگ"));
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        const QByteArray designed = document()->document().write();
        const QString other = m_dir.filePath(QStringLiteral("my sheet.fr3"));
        const QString kept = m_dir.filePath(QStringLiteral("report 1405-09-23.fr3"));
        QFile::remove(other);
        QFile::remove(kept);
        {
            // Two dialogs in order: the file dialog, answered with the other path, then the
            // question. messages().value(1) is the question's text.
            ModalAnswers answers({ChooseFile(other), ClickButton(answer)});
            m_window->saveAsAct->trigger();
            QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
            const QString question = answers.messages().value(1);
            QVERIFY2(question.contains(QStringLiteral("my sheet.fr3")) &&
                         question.contains(QStringLiteral("report.fr3")) &&
                         question.contains(QStringLiteral("تشخیص رنگ")),
                     qPrintable(question));
        }
        ResetClockForTests();
        // The new file always gets the design. With "بله" the printing file gets it too and its
        // old bytes are kept aside; with "خیر" the document follows the new path.
        QCOMPARE(fileBytes(other), designed);
        QCOMPARE(fileBytes(m_path), used ? designed : fileBytes(fixturePath()));
        QCOMPARE(QFile::exists(kept), used);
        if (used)
            QCOMPARE(fileBytes(kept), fileBytes(fixturePath()));
        QCOMPARE(document()->path(), used ? m_path : other);

        // Saving as the printing file asks nothing more than the file dialog (and its overwrite question).
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        {
            // The second save-as targets the printing file itself. Only the file dialog and its
            // overwrite confirmation, answered "Yes", are expected.
            ModalAnswers onlyTheFile({ChooseFile(m_path), ClickButton(QStringLiteral("Yes"))});
            m_window->saveAsAct->trigger();
            QVERIFY2(onlyTheFile.answeredAll(), qPrintable(onlyTheFile.problems()));
        }
        // The printing file then holds the design with its second nudge.
        QCOMPARE(fileBytes(m_path), document()->document().write());
    }

    // Two objects selected: a field where they differ is blank (a check box in its third state), a field
    // where they agree shows the value; a typed value changes that one attribute of both, nothing else.
    void severalObjectsInThePanel()
    {
        click(centreOf("memName"));
        // The shift-click adds lblName to the selection.
        click(centreOf("lblName"), Qt::ShiftModifier);
        QCOMPARE(document()->selection().size(), size_t(2));
        PropertyPanel *panel = m_window->properties;
        // With two objects the name label shows a count instead of a name.
        QCOMPARE(panel->nameLbl->text(), QStringLiteral("2 شیء"));
        // memName and lblName differ in left and width, so those boxes are blank. They share a top
        // of 15 mm and a height of 8 mm, so those boxes show values.
        QCOMPARE(panel->leftBox->text().trimmed(), QString());
        QCOMPARE(panel->widthBox->text().trimmed(), QString());
        QCOMPARE(panel->topBox->value(), 15.0);
        QCOMPARE(panel->heightBox->value(), 8.0);
        QCOMPARE(panel->textEdit->text(), QString());
        const QByteArray before = document()->document().write();

        // 50 mm goes to both objects, while each keeps its own left. So leftBox stays blank and
        // widthBox now shows the shared 50.
        typeInto(panel->widthBox, QStringLiteral("50"));
        QCOMPARE(attributeNumber(node("memName"), "Width"), mmToPx(50));
        QCOMPARE(attributeNumber(node("lblName"), "Width"), mmToPx(50));
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274);
        QCOMPARE(attributeNumber(node("lblName"), "Left"), 566.9295);
        QCOMPARE(panel->leftBox->text().trimmed(), QString());
        QCOMPARE(panel->widthBox->value(), 50.0);
        // The edit to both objects is one undo step.
        QCOMPARE(document()->undoStack()->count(), 1);
        // Only Width changed: the saved lines differ in that attribute alone.
        const QList<QByteArray> was = linesOf(before), now = linesOf(document()->document().write());
        QCOMPARE(now.size(), was.size());
        // Stripping the Width attribute from the old and new form of each changed line must leave
        // them equal, so nothing else changed. Exactly two lines change, one per object.
        const QRegularExpression width(QStringLiteral(" Width=\"[^\"]*\""));
        int changed = 0;
        for (int i = 0; i < was.size(); ++i) {
            if (was[i] == now[i])
                continue;
            ++changed;
            QCOMPARE(QString::fromUtf8(now[i]).remove(width), QString::fromUtf8(was[i]).remove(width));
        }
        QCOMPARE(changed, 2);

        // A frame side set on both: the other sides and the frame's width stay each object's own.
        const FrameSpec memFrame = ObjectRef(node("memName")).frame();
        const FrameSpec lblFrame = ObjectRef(node("lblName")).frame();
        // click() toggles the box. From its mixed state it sets the top side on both objects.
        panel->frameTopBox->click();
        QVERIFY(ObjectRef(node("memName")).frame().sides & FrameTop);
        QVERIFY(ObjectRef(node("lblName")).frame().sides & FrameTop);
        QCOMPARE(ObjectRef(node("memName")).frame().sides & ~FrameTop, memFrame.sides & ~FrameTop);
        QCOMPARE(ObjectRef(node("lblName")).frame().sides & ~FrameTop, lblFrame.sides & ~FrameTop);
        QCOMPARE(ObjectRef(node("memName")).frame().width, memFrame.width);
        QCOMPARE(ObjectRef(node("lblName")).frame().width, lblFrame.width);
    }

    void arrowKeysNudgeInOneStep()
    {
        click(centreOf("memName"));
        // Right nudges by NudgeMm and Shift+Down by CoarseNudgeMm, and both end in one undo step.
        // Values are compared to 1e-4 px because the file keeps a rounded text form.
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        QTest::keyClick(m_window->canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(qRound(attributeNumber(node("memName"), "Left") * 1e4),
                 qRound((219.21274 + mmToPx(DesignerCanvas::NudgeMm)) * 1e4));
        QCOMPARE(qRound(attributeNumber(node("memName"), "Top") * 1e4),
                 qRound((56.69295 + mmToPx(DesignerCanvas::CoarseNudgeMm)) * 1e4));
        QCOMPARE(document()->undoStack()->count(), 1);
        m_window->undoAct->trigger();
        // Undo gives back the bytes of the file on disk.
        QCOMPARE(document()->document().write(), fileBytes(m_path));
    }

    void handleResizesFromItsEdge()
    {
        click(centreOf("memName"));
        // The click selects memName so its handles are shown. The right handle sits at the middle
        // of the right edge.
        const QRectF r = pageRectOf(document()->page(), node("memName"));
        const QPoint rightHandle = viewPointOf(QPointF(r.right(), r.center().y()));
        // Dragging it 10 mm widens the object from 90 to 100 mm and leaves Left unchanged.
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
        // Shift-clicking a selected object removes it, which leaves lblName alone.
        QCOMPARE(document()->selection(), std::vector<int>{node("lblName")->id()});
        // From the empty band below the picture up over the picture and the shape.
        const QRectF picture = pageRectOf(document()->page(), node("chassisPicture"));
        const QRectF shape = pageRectOf(document()->page(), node("Shape1"));
        // The drag starts 20 px below the picture, in empty band, so it draws a rubber band
        // instead of moving anything. It reaches only 5 px into each object, so objects are
        // selected by touching the band, not by lying inside it.
        drag(viewPointOf(QPointF(picture.left() + 5, picture.bottom() + 20)),
             viewPointOf(QPointF(shape.left() + 5, shape.top() + 5)));
        std::vector<int> expected{node("chassisPicture")->id(), node("Shape1")->id()};
        std::vector<int> selection = document()->selection();
        // The selection order is not fixed, so both lists are sorted before comparing.
        std::sort(selection.begin(), selection.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(selection, expected);
    }

    void deleteDuplicateAndUndoKeepTheBytes()
    {
        const QByteArray original = fileBytes(m_path);
        click(centreOf("memName"));
        // The copy is named Memo1, keeps the [name] text, is placed 5 mm to the right and becomes
        // the selection.
        m_window->duplicateAct->trigger();
        TemplateNode *copy = node("Memo1");
        QVERIFY(copy);
        QCOMPARE(MemoRef(copy).text(), QStringLiteral("[name]"));
        QCOMPARE(attributeNumber(copy, "Left"), 219.21274 + mmToPx(5));
        QCOMPARE(document()->selection(), std::vector<int>{copy->id()});
        click(centreOf("memDesc"));
        QTest::keyClick(m_window->canvas, Qt::Key_Delete);
        QVERIFY(!node("memDesc"));
        // Two undos: first the delete, then the duplicate.
        m_window->undoAct->trigger();
        m_window->undoAct->trigger();
        QVERIFY(node("memDesc"));
        QVERIFY(!node("Memo1"));
        QCOMPARE(document()->document().write(), original);
    }

    void alignAndSameSizeAreOneStep()
    {
        click(centreOf("memName"));
        click(centreOf("memDesc"), Qt::ShiftModifier); // the anchor
        // memDesc, clicked last, is the anchor, at Left 0 and 148 mm wide (559.37044 px). memName
        // takes both values in two steps.
        m_window->alignLeftAct->trigger();
        QCOMPARE(attributeNumber(node("memName"), "Left"), 0.0);
        m_window->sameWidthAct->trigger();
        QCOMPARE(attributeNumber(node("memName"), "Width"), 559.37044);
        QCOMPARE(document()->undoStack()->count(), 2);
    }

    // A locked object of the selection keeps its place and size; the others are aligned to it (the anchor,
    // clicked last).
    void alignLeavesALockedObject()
    {
        click(centreOf("memDesc"));
        // Ctrl+L locks memDesc. memName is then shift-added, and the plain click on memDesc,
        // already selected, keeps both selected and makes memDesc the anchor.
        QTest::keyClick(m_window->canvas, Qt::Key_L, Qt::ControlModifier);
        click(centreOf("memName"), Qt::ShiftModifier);
        click(centreOf("memDesc"));
        QCOMPARE(m_window->canvas->document()->selection().size(), size_t(2));
        m_window->alignTopAct->trigger(); // the anchor's top is memDesc's
        // memDesc, locked and the anchor, keeps its top of 25 mm (94.48825 px).
        QCOMPARE(attributeNumber(node("memDesc"), "Top"), 94.48825);
        m_window->alignBottomAct->trigger(); // the anchor's bottom
        // memName's bottom joins memDesc's: its top is 94.48825 + 113.3859 (30 mm) - 30.23624 (its
        // own 8 mm height).
        QCOMPARE(attributeNumber(node("memName"), "Top"), 94.48825 + 113.3859 - 30.23624);
        QCOMPARE(attributeNumber(node("memDesc"), "Top"), 94.48825);
        m_window->sameHeightAct->trigger(); // memDesc, selected first, gives its height
        QCOMPARE(attributeNumber(node("memName"), "Height"), 113.3859);
    }

    // Without an anchor (objects taken with the rubber band) alignment takes the edge of the selection's
    // bounding box.
    void alignToTheSelectionsBounds_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("memLeft");
        QTest::addColumn<double>("lblLeft");
        // memName 219.21..559.37, lblName 566.93..718.11 (band coordinates).
        QTest::newRow("right") << QStringLiteral("alignRightAct") << 718.1107 - 340.1577 << 566.9295;
        // Right: the box's right edge is lblName's at 718.1107, so memName's left becomes 377.953
        // and lblName stays. Left: both take memName's 219.21274. Centre: both are centred on
        // (219.21274 + 718.1107) / 2 = 468.66.
        QTest::newRow("left") << QStringLiteral("alignLeftAct") << 219.21274 << 219.21274;
        QTest::newRow("centre") << QStringLiteral("alignHCenterAct") << (219.21274 + 718.1107) / 2 - 340.1577 / 2
                                << (219.21274 + 718.1107) / 2 - 151.1812 / 2;
    }

    void alignToTheSelectionsBounds()
    {
        QFETCH(QString, action);
        QFETCH(double, memLeft);
        QFETCH(double, lblLeft);
        // Band coordinates 200..730 × 50..80 hold the two fields only.
        const QPointF band = bandRectOf(document()->page(), node("ReportTitle1")).topLeft();
        // The rubber band runs from 200 to 730 across and 50 to 80 down in band coordinates,
        // starting in empty band.
        drag(viewPointOf(band + QPointF(200, 50)), viewPointOf(band + QPointF(730, 80)));
        QCOMPARE(document()->selection().size(), size_t(2));
        // A rubber band sets no anchor, which reads as 0.
        QCOMPARE(document()->anchor(), 0);
        // The action is looked up by the object name in the data row.
        m_window->findChild<QAction *>(action)->trigger();
        QVERIFY(qAbs(attributeNumber(node("memName"), "Left") - memLeft) < 0.001);
        QVERIFY(qAbs(attributeNumber(node("lblName"), "Left") - lblLeft) < 0.001);
        QCOMPARE(document()->undoStack()->count(), 1);
    }

    // The last-clicked object is the anchor, its handles filled in a colour of their own; alignment and
    // same size take it as their reference. Clicking it away leaves none.
    void theLastClickedObjectIsTheAnchor()
    {
        click(centreOf("memName"));
        click(centreOf("memDesc"), Qt::ShiftModifier);
        QCOMPARE(document()->anchor(), node("memDesc")->id());
        click(centreOf("memName")); // already selected: the selection stays, the anchor moves
        QCOMPARE(document()->selection().size(), size_t(2));
        QCOMPARE(document()->anchor(), node("memName")->id());
        click(centreOf("memDesc"));
        QCOMPARE(document()->anchor(), node("memDesc")->id());
        // Grabbing the viewport renders it. The anchor's corner handles are painted in
        // AnchorColor, and the other object's corner is not.
        const QImage shown = viewport()->grab().toImage();
        const QRectF desc = pageRectOf(document()->page(), node("memDesc"));
        const QRectF name = pageRectOf(document()->page(), node("memName"));
        QCOMPARE(shown.pixelColor(viewPointOf(desc.bottomRight())), DesignerCanvas::AnchorColor);
        QCOMPARE(shown.pixelColor(viewPointOf(desc.topLeft())), DesignerCanvas::AnchorColor);
        QVERIFY(shown.pixelColor(viewPointOf(name.bottomLeft())) != DesignerCanvas::AnchorColor);

        // The bounding box's top would be memName's (56.69); the anchor's is 94.49.
        m_window->alignTopAct->trigger();
        // memName takes the anchor's top, not the 56.69 px top of the selection's bounds.
        QCOMPARE(attributeNumber(node("memName"), "Top"), 94.48825);
        QCOMPARE(attributeNumber(node("memDesc"), "Top"), 94.48825);
        m_window->sameHeightAct->trigger();
        QCOMPARE(attributeNumber(node("memName"), "Height"), 113.3859);
        QCOMPARE(attributeNumber(node("memDesc"), "Height"), 113.3859);
        QCOMPARE(document()->undoStack()->count(), 2);

        // Shift-clicking 5 px inside memDesc's corner takes it out of the selection. The anchor
        // went with it, and none is left.
        click(viewPointOf(desc.bottomRight() - QPointF(5, 5)), Qt::ShiftModifier);
        QCOMPARE(document()->selection(), std::vector<int>{node("memName")->id()});
        QCOMPARE(document()->anchor(), 0);
    }

    // A guide drawn out of the top ruler lands on the grid and is stored as the page's HGuides; a dragged
    // object and a dragged handle join it where the grid alone would put them elsewhere; the saved file
    // keeps it and opens again byte for byte; each is one step, undone back to the file's bytes.
    void guideFromTheRulerIsSnappedToAndSaved()
    {
        const QByteArray original = fileBytes(m_path);
        const double guide = mmToPx(45); // on the paper: 35 mm under the printable area's top
        // The drag ends 1 px below the intended place, and the grid puts the guide on 45 mm. The
        // file stores it from the printable area's top: 45 - 10 = 35 mm.
        dragFrom(ruler("topRuler"), middleOf(ruler("topRuler")), viewPointOf(QPointF(mmToPx(5), guide + 1)));
        QCOMPARE(pageAttribute("HGuides.Text"), formatReportNumber(mmToPx(35)));
        QCOMPARE(guidesOf(document()->page()).horizontal, std::vector<double>{guide});
        QCOMPARE(document()->undoStack()->count(), 1);

        // memDesc's bottom (264.6) taken up to 3 px under the guide: the grid would give 173.9.
        click(centreOf("memDesc"));
        const QRectF desc = pageRectOf(document()->page(), node("memDesc"));
        // Drags memDesc's bottom-middle handle, which its selection shows.
        drag(viewPointOf(QPointF(desc.center().x(), desc.bottom())),
             viewPointOf(QPointF(desc.center().x(), guide + 3)));
        QVERIFY(qAbs(pageRectOf(document()->page(), node("memDesc")).bottom() - guide) < 0.001);

        // memName's top (113.4) dragged to 4 px above the guide: the grid would give 166.3.
        const QPoint from = centreOf("memName");
        const double top = pageRectOf(document()->page(), node("memName")).top();
        // The distance is rounded to whole view pixels, so the check allows 0.001 px off the
        // guide.
        drag(from, from + QPoint(0, qRound(guide - top - 4)));
        QVERIFY(qAbs(pageRectOf(document()->page(), node("memName")).top() - guide) < 0.001);
        // Left is unchanged, so the move was vertical only.
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274);
        // Three steps: the guide, the resize and the move.
        QCOMPARE(document()->undoStack()->count(), 3);

        m_window->saveAct->trigger();
        TemplateError error;
        const std::unique_ptr<TemplateDocument> reopened = TemplateDocument::readFile(m_path, &error);
        QVERIFY2(reopened, qPrintable(error.describe()));
        // The reopened page has the same guide, and writing the reopened document gives the saved
        // bytes, so guides round-trip.
        QCOMPARE(guidesOf(PageRef(reopened->reportPages().front())).horizontal, std::vector<double>{guide});
        QCOMPARE(reopened->write(), fileBytes(m_path));
        for (int i = 0; i < 3; ++i)
            m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), original);
    }

    // A guide is moved by dragging it on the paper and removed by dragging it back onto a ruler; Esc, or
    // letting go beside the paper, drops one being drawn out; a click leaves one as it is. Each change is
    // one step.
    void guideIsMovedAndDraggedBackOntoTheRuler()
    {
        const QByteArray original = fileBytes(m_path);
        QWidget *side = ruler("sideRuler");
        // Drawn out and dropped with Esc: nothing.
        QTest::mousePress(side, Qt::LeftButton, {}, middleOf(side));
        // The press on the side ruler starts a guide. Esc goes to the canvas while the button is
        // down, and the release over the paper adds nothing.
        QTest::keyClick(m_window->canvas, Qt::Key_Escape);
        QTest::mouseRelease(side, Qt::LeftButton, {}, side->mapFromGlobal(viewport()->mapToGlobal(QPoint(200, 30))));
        QCOMPARE(document()->undoStack()->count(), 0);
        // Drawn out of the top ruler and let go above the paper: nothing either.
        dragFrom(ruler("topRuler"), middleOf(ruler("topRuler")), viewPointOf(QPointF(mmToPx(100), -mmToPx(3))));
        // The end point is 3 mm above the paper's top but still inside the viewport. The drop is
        // refused because it lies off the paper, not because it left the widget.
        QVERIFY(viewport()->rect().contains(viewPointOf(QPointF(mmToPx(100), -mmToPx(3)))));
        QCOMPARE(document()->undoStack()->count(), 0);

        // From the side ruler: a vertical guide 100 mm from the paper's left edge (90 in the file).
        dragFrom(side, middleOf(side), viewPointOf(QPointF(mmToPx(100), mmToPx(5))));
        // 100 mm from the paper's left edge, less the 10 mm left margin, is 90 mm in the file.
        QCOMPARE(pageAttribute("VGuides.Text"), formatReportNumber(mmToPx(90)));
        // Taken in the top margin, where no object is, and moved to 120 mm.
        drag(viewPointOf(QPointF(mmToPx(100), mmToPx(5))), viewPointOf(QPointF(mmToPx(120), mmToPx(5))));
        // At 5 mm down the press lands in the top margin and hits the guide, not an object. The
        // guide moves to 120 mm, stored as 110.
        QCOMPARE(pageAttribute("VGuides.Text"), formatReportNumber(mmToPx(110)));
        QCOMPARE(document()->undoStack()->undoText(), QStringLiteral("جابجایی خط راهنما"));
        click(viewPointOf(QPointF(mmToPx(120), mmToPx(5)))); // only clicked: it stays, no step
        QCOMPARE(pageAttribute("VGuides.Text"), formatReportNumber(mmToPx(110)));
        QCOMPARE(document()->undoStack()->count(), 2);
        // Back onto the side ruler: gone.
        const QPoint onGuide = viewPointOf(QPointF(mmToPx(120), mmToPx(5)));
        // The release lands half the side ruler's width left of the viewport, over the ruler, so
        // the guide is removed with its attribute.
        drag(onGuide, QPoint(-side->width() / 2, onGuide.y()));
        QVERIFY(!document()->page().node()->hasAttribute(u"VGuides.Text"));
        QCOMPARE(document()->undoStack()->count(), 3);
        m_window->undoAct->trigger();
        QCOMPARE(pageAttribute("VGuides.Text"), formatReportNumber(mmToPx(110)));
        // After the removal is undone, two more undos take back the move and the creation, leaving
        // the file's bytes.
        m_window->undoAct->trigger();
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), original);
    }

    // From the keyboard: the guides dialog adds a guide at a typed place (Persian digits too) and removes
    // the chosen one, one step for the dialog; "انصراف" changes nothing.
    void guidesDialogAddsAndRemovesGuides()
    {
        // Picks the direction, replaces the position box's text and clicks the add button. The
        // dialog holds its list until OK or cancel.
        const auto addAt = [](GuidesDialog *dialog, QRadioButton *direction, const QString &mm) {
            direction->setChecked(true);
            dialog->positionBox->setFocus();
            dialog->positionBox->selectAll();
            TypeText(dialog->positionBox, mm);
            ClickButtonOf(dialog, QStringLiteral("افزودن"));
        };
        {
            ModalAnswer answer(ActOn<GuidesDialog>(QStringLiteral("two guides"), [&](GuidesDialog *dialog) {
                // The Persian digits read as 50 mm from the left edge, stored as 40 mm. The
                // horizontal 20 mm is stored as 10.
                addAt(dialog, dialog->verticalBtn, QStringLiteral("۵۰"));
                addAt(dialog, dialog->horizontalBtn, QStringLiteral("20"));
                ClickButtonOf(dialog, QStringLiteral("تأیید"));
            }));
            m_window->guidesAct->trigger();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QCOMPARE(pageAttribute("VGuides.Text"), formatReportNumber(mmToPx(40)));
        QCOMPARE(pageAttribute("HGuides.Text"), formatReportNumber(mmToPx(10)));
        // Both guides, added in one dialog session, make one undo step.
        QCOMPARE(document()->undoStack()->count(), 1);
        QStringList listed;
        {
            ModalAnswer answer(
                ActOn<GuidesDialog>(QStringLiteral("remove the horizontal one"), [&](GuidesDialog *dialog) {
                    // The rows are read before anything is removed. The horizontal guide is row 0,
                    // so it is the one removed.
                    for (int row = 0; row < dialog->guideList->count(); ++row)
                        listed << dialog->guideList->item(row)->text();
                    dialog->guideList->setCurrentRow(0);
                    ClickButtonOf(dialog, QStringLiteral("حذف خط انتخاب شده"));
                    ClickButtonOf(dialog, QStringLiteral("تأیید"));
                }));
            m_window->guidesAct->trigger();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QCOMPARE(listed, (QStringList{QStringLiteral("افقی، 20.0 میلی‌متر از لبه بالا"),
                                      QStringLiteral("عمودی، 50.0 میلی‌متر از لبه چپ")}));
        QVERIFY(!document()->page().node()->hasAttribute(u"HGuides.Text"));
        QCOMPARE(pageAttribute("VGuides.Text"), formatReportNumber(mmToPx(40)));
        {
            ModalAnswer answer(ActOn<GuidesDialog>(QStringLiteral("add, then cancel"), [&](GuidesDialog *dialog) {
                addAt(dialog, dialog->horizontalBtn, QStringLiteral("30"));
                ClickButtonOf(dialog, QStringLiteral("انصراف"));
            }));
            m_window->guidesAct->trigger();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        // Cancel after an add leaves no horizontal guide and no new step.
        QVERIFY(!document()->page().node()->hasAttribute(u"HGuides.Text"));
        QCOMPARE(document()->undoStack()->count(), 2);
    }

    // The owner's redesign of the injector sheet: A5 → A4 with the layout scaled, a summary band added, the
    // customer's two value fields moved together until they join a guide drawn from the side ruler, one
    // field locked, saved; the sheet printed from the saved file shows the A4 paper, the fields at the
    // guide, the new band's text under the signatures, and the locked field where it was.
    void redesignOfTheInjectorSheetPrintsAsDesigned()
    {
        const QString path = m_dir.filePath(QStringLiteral("report2.fr3"));
        QFile::remove(path);
        // report2.fr3 comes from the program's resources. It is copied and made writable as in
        // init.
        QVERIFY(QFile::copy(QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/report2.fr3"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        QVERIFY2(m_window->openFile(path, &error), qPrintable(error));
        m_window->canvas->setZoom(1);
        // Code 11 is A5, the same code the page-setup test gets after choosing A5.
        QCOMPARE(document()->page().paperSizeCode(), 11);

        // 1. A5 → A4, the layout scaled to the new printable area (margins of 8 mm kept).
        ModalAnswers answers({ActOn<QDialog>(QStringLiteral("A4"),
                                             [](QDialog *dialog) {
                                                 auto *paper =
                                                     dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
                                                 paper->setCurrentIndex(paper->findText(QStringLiteral("A4")));
                                                 emit paper->activated(paper->currentIndex());
                                                 ClickButtonOf(dialog, QStringLiteral("تأیید"));
                                             }),
                              ClickButton(QStringLiteral("بله"))});
        // The page-setup dialog picks A4 and confirms, and the scaling question is answered "بله".
        // activated is emitted by hand because setCurrentIndex does not emit it.
        m_window->pageSetupAct->trigger();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(document()->page().paperSizeMm(), QSizeF(210, 297));
        // With 8 mm margins the printable widths are 194 and 132 mm, so the factor is 194 / 132,
        // about 1.47; memName's left grows by it.
        const double sx = (210.0 - 16) / (148 - 16);
        QVERIFY(qAbs(attributeNumber(node("memName"), "Left") - 249.44898 * sx) < 0.01);

        // 2. A summary band under the signatures, with a text. (Added through the document: the window's
        // band commands come with the band work.)
        const PageRef page = document()->page();
        const QRectF sign = bandRectOf(page, node("bandSign"));
        const double printableWidth = printableSize(page).width();
        auto summary = std::make_unique<TemplateNode>(QStringLiteral("TfrxReportSummary"));
        summary->setAttribute(QStringLiteral("Name"), QStringLiteral("bandSummary"));
        summary->setAttribute(QStringLiteral("Height"), formatReportNumber(mmToPx(12)));
        summary->setAttribute(QStringLiteral("Left"), QStringLiteral("0"));
        // sign.bottom() is a page position that includes the 8 mm top margin. Taking that off
        // gives the band's coordinates, and 10 mm more leaves a gap under the signatures.
        summary->setAttribute(QStringLiteral("Top"), formatReportNumber(sign.bottom() - mmToPx(8) + mmToPx(10)));
        summary->setAttribute(QStringLiteral("Width"), formatReportNumber(printableWidth));
        summary->insertChild(-1, newMemo(QStringLiteral("memSummary"), QRectF(0, 0, printableWidth, mmToPx(8)),
                                         QStringLiteral("SUMMARYWORD")));
        std::vector<std::pair<int, std::unique_ptr<TemplateNode>>> band;
        band.emplace_back(page.node()->id(), std::move(summary));
        // insertNodes takes each new node with its parent's id and adds them as one named undo
        // step.
        document()->insertNodes(QStringLiteral("افزودن نوار"), std::move(band));
        QVERIFY(node("memSummary"));

        // 3. A vertical guide from the side ruler at 120 mm; memName and memColor dragged together (by
        // memName) to 3 px short of it: both left edges join it.
        QWidget *side = ruler("sideRuler");
        dragFrom(side, middleOf(side), viewPointOf(QPointF(mmToPx(120), mmToPx(4))));
        QCOMPARE(guidesOf(document()->page()).vertical.size(), size_t(1));
        const double guide = guidesOf(document()->page()).vertical.front();
        QVERIFY(qAbs(guide - mmToPx(120)) < 0.001);
        const QRectF name = pageRectOf(page, node("memName"));
        const QRectF colour = pageRectOf(page, node("memColor"));
        // Scrolled so memName sits 100 px below the viewport's top. The A4 sheet at zoom 1 is
        // taller than the view, and these rows would otherwise be out of sight.
        m_window->canvas->verticalScrollBar()->setValue(qRound(name.top()) - 100);
        // memColor first, then memName with Shift, so memName is the anchor and the object
        // dragged.
        click(centreOf("memColor"));
        click(centreOf("memName"), Qt::ShiftModifier);
        const QPoint from = centreOf("memName");
        // The drag stops 3 px short of the guide, rounded to whole view pixels. Snapping puts both
        // left edges on it and leaves memColor's top where it was.
        drag(from, from + QPoint(qRound(guide - name.left() - 3), 0));
        QVERIFY(qAbs(pageRectOf(page, node("memName")).left() - guide) < 0.001);
        QVERIFY(qAbs(pageRectOf(page, node("memColor")).left() - guide) < 0.001);
        QCOMPARE(pageRectOf(page, node("memColor")).top(), colour.top());

        // 4. memChassis locked against moving, sizing and deleting.
        const QRectF chassis = pageRectOf(page, node("memChassis"));
        // Set through the document as one named step. Restrictions 14 is the value the
        // locked-object test reads back after Ctrl+L.
        document()->editAttributes(QStringLiteral("قفل"), {node("memChassis")->id()}, [&] {
            node("memChassis")->setAttribute(QStringLiteral("Restrictions"), QStringLiteral("14"));
        });

        // 5. Saved; printed to PDF from the file as saved.
        m_window->saveAct->trigger();
        QVERIFY(!document()->isModified());
        TemplateError problem;
        const std::unique_ptr<TemplateDocument> saved = TemplateDocument::readFile(path, &problem);
        QVERIFY2(saved, qPrintable(problem.describe()));
        QCOMPARE(saved->findByName(u"memChassis")->attribute(u"Restrictions"), QStringLiteral("14"));
        QVERIFY(saved->findByName(u"bandSummary"));
        ReportLayouter layouter(*saved);
        layouter.values().setLiteral(QStringLiteral("name"), QStringLiteral("Alpha1"));
        layouter.values().setLiteral(QStringLiteral("color"), QStringLiteral("Beta2"));
        layouter.values().setLiteral(QStringLiteral("chassis"), QStringLiteral("Gamma3"));
        const QString pdf = m_dir.filePath(QStringLiteral("redesigned.pdf"));
        QString pdfError;
        QVERIFY2(exportPdf(layouter.layout(), pdf, &pdfError), qPrintable(pdfError));

        const PdfWords printed = pdfWords(pdf);
        // A4 in points is 595.28 by 841.89. The 0.5 pt slack covers the rounding in pdftotext's
        // output.
        QVERIFY2(qAbs(printed.page.width() - 595.28) < 0.5 && qAbs(printed.page.height() - 841.89) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(printed.page.width()).arg(printed.page.height())));
        for (const char *word : {"Alpha1", "Beta2", "Gamma3", "SUMMARYWORD"})
            QVERIFY2(printed.words.count(QString::fromLatin1(word)), word);
        const QRectF alpha = printed.words.at(QStringLiteral("Alpha1"));
        const QRectF beta = printed.words.at(QStringLiteral("Beta2"));
        const QRectF gamma = printed.words.at(QStringLiteral("Gamma3"));
        const QRectF summaryWord = printed.words.at(QStringLiteral("SUMMARYWORD"));
        // Right-aligned in boxes whose left edge is the guide: the text ends a gap (6 px) short of the
        // box's right edge.
        const double nameRight = guide + name.width() - 6;
        // guide + name.width() is the box's right edge in page pixels, and the text ends 6 px
        // short of it. pt() converts to PDF points, with 2 pt slack. Beta2 sits in the same
        // column.
        QVERIFY2(qAbs(alpha.right() - pt(nameRight)) < 2, qPrintable(QString::number(alpha.right())));
        QVERIFY2(qAbs(beta.right() - pt(nameRight)) < 2, qPrintable(QString::number(beta.right())));
        // The rows keep their scaled distance; the locked field prints where it stood.
        QVERIFY(qAbs((beta.top() - alpha.top()) - pt(colour.top() - name.top())) < 1);
        // The gap between the two words' tops must match the scaled gap between their boxes' tops
        // within 1 pt. Gamma3 ends 6 px short of the locked box's right edge, where it stood
        // before the drag.
        QVERIFY2(qAbs(gamma.right() - pt(chassis.right() - 6)) < 2, qPrintable(QString::number(gamma.right())));
        // In pdfWords' stacked coordinates a larger top is further down, even on a later sheet.
        QVERIFY(summaryWord.top() > gamma.bottom());
    }

    // Every arranging, cutting and adding action through the window reaches the saved file and the printed
    // sheet. The objects are clicked in order (the last is the anchor); the value is the attribute in the
    // saved file (nothing: the object is gone), the fragment what the page dump shows of the object.
    void everyActionReachesTheFileAndTheSheet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("clicked");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("printed");
        // memName 58,15 90×8 mm; lblName 150,15 40×8; memDesc 0,25 148×30; chassisPicture 0,57 50×50;
        // Shape1 140,57 50×25 (band millimetres; the band prints at the 10 mm margin).
        QTest::newRow("align left") << "alignLeftAct" << QStringList{"memName", "memDesc"} << "memName"
                                    << "Left"
                                    << "0"
                                    << "rect=10.00,25.00,90.00,8.00";
        // Shape1 is the anchor at 140 mm, so chassisPicture's left becomes 140 mm (529.1342 px)
        // and prints at 150.
        QTest::newRow("align right") << "alignRightAct" << QStringList{"chassisPicture", "Shape1"} << "chassisPicture"
                                     << "Left"
                                     << "529.1342"
                                     << "rect=150.00,67.00,50.00,50.00";
        // memName's top of 15 mm is 56.69295 px; memDesc prints at 25.
        QTest::newRow("align top") << "alignTopAct" << QStringList{"memDesc", "memName"} << "memDesc"
                                   << "Top"
                                   << "56.69295"
                                   << "rect=10.00,25.00,148.00,30.00";
        // Shape1's bottom is 57 + 25 = 82 mm, so chassisPicture's top is 82 - 50 = 32 mm
        // (120.94496 px) and prints at 42.
        QTest::newRow("align bottom") << "alignBottomAct" << QStringList{"chassisPicture", "Shape1"} << "chassisPicture"
                                      << "Top"
                                      << "120.94496"
                                      << "rect=10.00,42.00,50.00,50.00";
        // memDesc's centre is at 74 mm, so memName's left is 74 - 45 = 29 mm (109.60637 px) and
        // prints at 39.
        QTest::newRow("align centre") << "alignHCenterAct" << QStringList{"memName", "memDesc"} << "memName"
                                      << "Left"
                                      << "109.60637"
                                      << "rect=39.00,25.00,90.00,8.00";
        // chassisPicture's centre is at 82 mm, so Shape1's top is 82 - 12.5 = 69.5 mm (262.67734
        // px) and prints at 79.5.
        QTest::newRow("align middle") << "alignVCenterAct" << QStringList{"Shape1", "chassisPicture"} << "Shape1"
                                      << "Top"
                                      << "262.67734"
                                      << "rect=150.00,79.50,50.00,25.00";
        // lblName's 40 mm is 151.1812 px; memName keeps its left and prints at 68.
        QTest::newRow("same width") << "sameWidthAct" << QStringList{"memName", "lblName"} << "memName"
                                    << "Width"
                                    << "151.1812"
                                    << "rect=68.00,25.00,40.00,8.00";
        // Shape1's 25 mm is 94.48825 px.
        QTest::newRow("same height") << "sameHeightAct" << QStringList{"chassisPicture", "Shape1"} << "chassisPicture"
                                     << "Height"
                                     << "94.48825"
                                     << "rect=10.00,67.00,50.00,25.00";
        // Centres of memName and lblName stay; Shape1's comes half way between them.
        QTest::newRow("distribute across")
            << "distributeHAct" << QStringList{"memName", "lblName", "Shape1"} << "Shape1"
            << "Left"
            << "421.4176"
            << "rect=121.50,67.00,50.00,25.00";
        // memTitle on top and Shape1 at the bottom stay; memName gets equal gaps above and below.
        QTest::newRow("distribute down") << "distributeVAct" << QStringList{"memTitle", "memName", "Shape1"}
                                         << "memName"
                                         << "Top"
                                         << "111.49614"
                                         << "rect=68.00,39.50,90.00,8.00";
        // A null value marks a row whose object must be gone from both the file and the dump.
        QTest::newRow("cut") << "cutAct" << QStringList{"memName"} << "memName"
                             << "Left" << QString() << QString();
        // Line1 already exists, so the new line is Line2. Frame.Typ is compared as text.
        QTest::newRow("line") << "addLineAct" << QStringList{} << "Line2"
                              << "Frame.Typ"
                              << "4"
                              << "line Line2 from=";
        // Shape1 exists, so the new shape is Shape2; 75.5906 px is 20 mm.
        QTest::newRow("rectangle") << "addRectangleAct" << QStringList{} << "Shape2"
                                   << "Height"
                                   << "75.5906"
                                   << "kind=rectangle";
        QTest::newRow("ellipse") << "addEllipseAct" << QStringList{} << "Shape2"
                                 << "Shape"
                                 << "skEllipse"
                                 << "kind=ellipse";
    }

    void everyActionReachesTheFileAndTheSheet()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, clicked);
        QFETCH(QString, object);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(QString, printed);
        // The first object gets a plain click and the rest Shift-clicks, so the last one listed is
        // the anchor.
        for (int i = 0; i < clicked.size(); ++i)
            click(centreOf(clicked[i].toLatin1().constData()), i == 0 ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(document()->selection().size(), size_t(clicked.size()));
        QAction *act = m_window->findChild<QAction *>(action);
        // Triggering a disabled action does nothing, so the action must be enabled first.
        QVERIFY(act && act->isEnabled());
        act->trigger();
        QCOMPARE(document()->undoStack()->count(), 1);
        m_window->saveAct->trigger();
        QVERIFY(!document()->isModified());

        TemplateError error;
        const std::unique_ptr<TemplateDocument> saved = TemplateDocument::readFile(m_path, &error);
        QVERIFY2(saved, qPrintable(error.describe()));
        const TemplateNode *stored = saved->findByName(object);
        // The dump comes from the file as saved, with sample values, cut down to the object's own
        // lines.
        const QString dump = linesOfObject(printedDump(m_path), object);
        if (value.isNull()) {
            QVERIFY(!stored);
            QVERIFY2(dump.isEmpty(), qPrintable(dump));
            return;
        }
        QVERIFY(stored);
        const std::optional<double> number = parseReportNumber(value);
        // Numbers are compared within 0.001 px because the file rounds them. Frame.Typ is a set of
        // side bits and is compared as text.
        if (number && attribute != QLatin1String("Frame.Typ"))
            QVERIFY2(qAbs(attributeNumber(stored, attribute.toLatin1().constData()) - *number) < 0.001,
                     qPrintable(stored->attribute(attribute)));
        else
            QCOMPARE(stored->attribute(attribute), value);
        QVERIFY2(dump.contains(printed), qPrintable(dump));
    }

    // Zoom in and out, the grid switched off and "ذخیره با نام..." reach what is saved and printed: at 156 %
    // a drag of 10.3 mm lands on a whole millimetre, without the grid 4.3 mm stays 4.3 mm; the file saved
    // under the new name prints the moved field, the one opened is left as it was.
    void zoomGridAndSaveAsReachTheSheet()
    {
        const QByteArray original = fileBytes(m_path);
        m_window->zoomInAct->trigger();
        m_window->zoomInAct->trigger();
        // Two zoom-in steps of 1.25 each: 1.25 squared is 1.5625.
        QCOMPARE(m_window->canvas->zoom(), 1.5625);
        const double zoom = m_window->canvas->zoom();
        QPoint from = centreOf("memName");
        // 10.3 mm times the zoom, in view pixels. 58 + 10.3 = 68.3 mm, which the grid puts on 68.
        drag(from, from + QPoint(qRound(mmToPx(10.3) * zoom), 0));
        QVERIFY(qAbs(attributeNumber(node("memName"), "Left") - mmToPx(68)) < 0.001);

        // gridAct toggles the grid off.
        m_window->gridAct->trigger();
        QVERIFY(!m_window->gridAct->isChecked());
        from = centreOf("memName");
        drag(from, from + QPoint(0, qRound(mmToPx(4.3) * zoom)));
        const double topMm = pxToMm(attributeNumber(node("memName"), "Top"));
        // Without the grid, 15 + 4.3 = 19.3 mm stays. The only error is the drag's rounding to
        // whole view pixels, hence the 0.2 mm slack.
        QVERIFY2(qAbs(topMm - 19.3) < 0.2, qPrintable(QString::number(topMm)));
        m_window->zoomOutAct->trigger();
        // One zoom-out step divides by 1.25.
        QCOMPARE(m_window->canvas->zoom(), 1.25);

        const QString other = m_dir.filePath(QStringLiteral("redesigned.fr3"));
        QFile::remove(other);
        ModalAnswer answer(ChooseFile(other));
        m_window->saveAsAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(!document()->isModified());
        QCOMPARE(document()->path(), other);
        QCOMPARE(fileBytes(m_path), original);
        const QString dump = linesOfObject(printedDump(other), QStringLiteral("memName"));
        // memName prints at 68 + 10 = 78 mm across. Its printed top is its Top in millimetres plus
        // the 10 mm margin, formatted to two decimals as the dump writes it.
        const QString top = QString::number(10 + pxToMm(attributeNumber(node("memName"), "Top")), 'f', 2);
        QVERIFY2(dump.contains(QStringLiteral("text memName rect=78.00,%1,90.00,8.00").arg(top)), qPrintable(dump));
    }

    // Every field of the property panel, edited as a user does on memName (or memDesc for the word wrap),
    // reaches the saved file (the attribute's value) and the printed sheet (the page dump shows the
    // fragment, and not the absent one).
    void everyPanelFieldReachesTheFileAndTheSheet_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("absent");
        // memName prints at 68,25 mm, 90×8, bottom line only, right-aligned, middle, right to left.
        QTest::newRow("left") << "leftBox"
                              << "70"
                              << "memName"
                              << "Left"
                              << "264.5671"
                              << "rect=80.00,25.00,90.00,8.00" << QString();
        // 70 mm in leftBox is 264.5671 px and prints at 80. 20 mm in topBox is 75.5906 px and
        // prints at 30.
        QTest::newRow("top") << "topBox"
                             << "20"
                             << "memName"
                             << "Top"
                             << "75.5906"
                             << "rect=68.00,30.00,90.00,8.00" << QString();
        // 100 mm is 377.953 px.
        QTest::newRow("width") << "widthBox"
                               << "100"
                               << "memName"
                               << "Width"
                               << "377.953"
                               << "rect=68.00,25.00,100.00,8.00" << QString();
        // 12 mm is 45.35436 px.
        QTest::newRow("height") << "heightBox"
                                << "12"
                                << "memName"
                                << "Height"
                                << "45.35436"
                                << "rect=68.00,25.00,90.00,12.00" << QString();
        QTest::newRow("text") << "textEdit"
                              << "نام: [name]"
                              << "memName"
                              << "Text"
                              << "نام: [name]"
                              << "text=\"نام: علی رضایی\"" << QString();
        // The newline typed in the dialog is stored as CRLF, and the dump writes it escaped.
        QTest::newRow("text of two lines") << "textMoreBtn"
                                           << "یک\nدو"
                                           << "memName"
                                           << "Text"
                                           << "یک\r\nدو"
                                           << "text=\"یک\\r\\nدو\"" << QString();
        QTest::newRow("font") << "fontFamilyBox"
                              << "Noto Naskh Arabic UI"
                              << "memName"
                              << "Font.Name"
                              << "Noto Naskh Arabic UI"
                              << "font=\"Noto Naskh Arabic UI\"" << QString();
        // 14 points is 18.67 px, stored as -19 and printed at 19 px.
        QTest::newRow("font size") << "fontSizeBox"
                                   << "14"
                                   << "memName"
                                   << "Font.Height"
                                   << "-19"
                                   << " 19px" << QString();
        // Font.Style is a set of bits: bold 1, italic 2, underline 4. memName starts with none
        // set, so one click gives the single bit.
        QTest::newRow("bold") << "boldBox" << QString() << "memName"
                              << "Font.Style"
                              << "1"
                              << "px bold" << QString();
        QTest::newRow("italic") << "italicBox" << QString() << "memName"
                                << "Font.Style"
                                << "2"
                                << "px italic" << QString();
        QTest::newRow("underline") << "underlineBox" << QString() << "memName"
                                   << "Font.Style"
                                   << "4"
                                   << "px underline" << QString();
        // Colours are stored as integers with red in the low byte: #ff0000 is 255, #00ff00 is
        // 65280 and #0000ff is 16711680.
        QTest::newRow("font colour") << "fontColorBtn"
                                     << "#ff0000"
                                     << "memName"
                                     << "Font.Color"
                                     << "255"
                                     << "color=#ff0000 text=" << QString();
        QTest::newRow("fill colour") << "fillColorBtn"
                                     << "#00ff00"
                                     << "memName"
                                     << "Fill.BackColor"
                                     << "65280"
                                     << "fill memName rect=68.00,25.00,90.00,8.00 color=#00ff00" << QString();
        // hAlignBox index 2 is centre and vAlignBox index 0 is top. memName otherwise stays
        // right-aligned and middle.
        QTest::newRow("centred") << "hAlignBox"
                                 << "2"
                                 << "memName"
                                 << "HAlign"
                                 << "haCenter"
                                 << "align=center,middle" << QString();
        QTest::newRow("at the top") << "vAlignBox"
                                    << "0"
                                    << "memName"
                                    << "VAlign"
                                    << "vaTop"
                                    << "align=right,top" << QString();
        // memName starts right to left, so a click turns it off.
        QTest::newRow("left to right") << "rtlBox" << QString() << "memName"
                                       << "RTLReading"
                                       << "False"
                                       << "dir=ltr" << QString();
        // memDesc gets a long description. With wrap off, its dump has a first text line but no
        // second.
        QTest::newRow("no word wrap") << "wordWrapBox" << QString() << "memDesc"
                                      << "WordWrap"
                                      << "False"
                                      << "  line 1 "
                                      << "  line 2 ";
        // memName starts with the bottom side only (8). Left adds 1 for 9, right 2 for 10, top 4
        // for 12. Clearing the bottom leaves 0, and then no frame record is drawn.
        QTest::newRow("left line") << "frameLeftBox" << QString() << "memName"
                                   << "Frame.Typ"
                                   << "9"
                                   << "sides=left+bottom" << QString();
        QTest::newRow("right line") << "frameRightBox" << QString() << "memName"
                                    << "Frame.Typ"
                                    << "10"
                                    << "sides=right+bottom" << QString();
        QTest::newRow("top line") << "frameTopBox" << QString() << "memName"
                                  << "Frame.Typ"
                                  << "12"
                                  << "sides=top+bottom" << QString();
        QTest::newRow("no bottom line") << "frameBottomBox" << QString() << "memName"
                                        << "Frame.Typ"
                                        << "0"
                                        << "text memName"
                                        << "frame memName";
        // A width of 2 prints as 0.53 mm; the line-colour row shows memName's unchanged width as
        // 0.26.
        QTest::newRow("line width") << "frameWidthBox"
                                    << "2"
                                    << "memName"
                                    << "Frame.Width"
                                    << "2"
                                    << "width=0.53" << QString();
        QTest::newRow("line colour") << "frameColorBtn"
                                     << "#0000ff"
                                     << "memName"
                                     << "Frame.Color"
                                     << "16711680"
                                     << "sides=bottom width=0.26 style=solid color=#0000ff" << QString();
    }

    void everyPanelFieldReachesTheFileAndTheSheet()
    {
        QFETCH(QString, field);
        QFETCH(QString, input);
        QFETCH(QString, object);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(QString, printed);
        QFETCH(QString, absent);
        const QByteArray objectName = object.toLatin1();
        click(centreOf(objectName.constData()));
        // textMoreBtn is taken from the panel's member, and every other widget is found by its
        // object name.
        QWidget *widget = field == QLatin1String("textMoreBtn") ? m_window->properties->textMoreBtn
                                                                : m_window->properties->findChild<QWidget *>(field);
        QVERIFY2(widget, qPrintable(field));
        // The widget type decides the input: spin boxes and line edits are typed into, combo boxes
        // are chosen, check boxes clicked, and the two buttons answered through their dialogs.
        if (auto *box = qobject_cast<QAbstractSpinBox *>(widget)) {
            typeInto(box, input);
        } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            line->setFocus();
            line->selectAll();
            TypeText(line, input);
            QTest::keyClick(line, Qt::Key_Return);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // The font box is matched by family name; other combo boxes take the input as an
            // index.
            const int index = field == QLatin1String("fontFamilyBox") ? combo->findText(input) : input.toInt();
            QVERIFY2(index >= 0, qPrintable(input));
            combo->setCurrentIndex(index);
            // setCurrentIndex alone emits neither activated nor textActivated, the signals of a
            // user's choice. Both are emitted so the panel reacts whichever one it uses.
            emit combo->activated(index);
            emit combo->textActivated(combo->itemText(index));
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() / 2, check->height() / 2));
        } else if (field == QLatin1String("textMoreBtn")) {
            // The answer is prepared before the click because the dialog opens modally from it.
            ModalAnswer answer(ActOn<QDialog>(QStringLiteral("two lines"), [&](QDialog *dialog) {
                dialog->findChild<QPlainTextEdit *>(QStringLiteral("textBox"))->setPlainText(input);
                ClickButtonOf(dialog, QStringLiteral("تأیید"));
            }));
            QTest::mouseClick(widget, Qt::LeftButton);
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        } else {
            ModalAnswer answer(ActOn<QColorDialog>(QStringLiteral("colour"), [&](QColorDialog *dialog) {
                dialog->setCurrentColor(QColor(input));
                dialog->accept();
            }));
            QTest::mouseClick(widget, Qt::LeftButton);
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        // Every field's edit must make exactly one undo step.
        QCOMPARE(document()->undoStack()->count(), 1);
        m_window->saveAct->trigger();
        QVERIFY(!document()->isModified());

        TemplateError error;
        const std::unique_ptr<TemplateDocument> saved = TemplateDocument::readFile(m_path, &error);
        QVERIFY2(saved, qPrintable(error.describe()));
        const TemplateNode *stored = saved->findByName(object);
        QVERIFY(stored);
        QCOMPARE(stored->attribute(attribute), value);
        // A description long enough to need several lines in memDesc's 148 mm.
        const QString dump = linesOfObject(printedDump(m_path, QStringLiteral("توضیح بلند ").repeated(30)), object);
        QVERIFY2(dump.contains(printed), qPrintable(dump));
        if (!absent.isNull())
            QVERIFY2(!dump.contains(absent), qPrintable(dump));
    }

    // An arrangement that would put an object off the paper asks first; "خیر" (the default) leaves all as
    // it was.
    void arrangingOffThePaperAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("done");
        QTest::newRow("yes") << QStringLiteral("بله") << true;
        QTest::newRow("no") << QStringLiteral("خیر") << false;
    }

    void arrangingOffThePaperAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, done);
        click(centreOf("lblName"));
        click(centreOf("memTitle"), Qt::ShiftModifier); // the anchor, as wide as the band
        {
            // memTitle, 718.1107 px wide, is the anchor. lblName at 566.9295 with that width would
            // end far past the paper.
            ModalAnswer asked(ClickButton(answer));
            m_window->sameWidthAct->trigger();
            QVERIFY2(asked.answered(), qPrintable(asked.problem()));
            QVERIFY2(asked.message().contains(QStringLiteral("بیرون از کاغذ")), qPrintable(asked.message()));
        }
        // "بله" applies the width; "خیر" keeps 151.1812 px (40 mm) and adds no step.
        QCOMPARE(attributeNumber(node("lblName"), "Width"), done ? 718.1107 : 151.1812);
        QCOMPARE(document()->undoStack()->count(), done ? 1 : 0);
    }

    // A new object comes in at the right of its band, the reading side of these sheets.
    void newObjectsAtTheReadingSide()
    {
        // With nothing selected, the new text goes into ReportTitle1, with its right edge 5 mm
        // inside the band's.
        m_window->addTextAct->trigger();
        TemplateNode *added = document()->selectedNodes().front();
        const QRectF band = bandRectOf(document()->page(), node("ReportTitle1"));
        const QRectF placed = pageRectOf(document()->page(), added);
        QVERIFY(qAbs(placed.right() - (band.right() - mmToPx(5))) < 0.01);
        QVERIFY(band.contains(placed));
        m_window->addLineAct->trigger();
        const QRectF next = pageRectOf(document()->page(), document()->selectedNodes().front());
        // The next new object goes left of and below the previous one, so the two do not cover
        // each other.
        QVERIFY(next.right() < placed.right() && next.top() > placed.top());
    }

    void bandBottomDragsItsHeight()
    {
        const QRectF band = bandRectOf(document()->page(), node("ReportTitle1"));
        // 30 px in from the band's left, on its bottom edge, the press grabs the band's edge and
        // not an object.
        const QPoint edge = viewPointOf(QPointF(band.left() + 30, band.bottom()));
        drag(edge, edge - QPoint(0, qRound(mmToPx(20))));
        QCOMPARE(attributeNumber(node("ReportTitle1"), "Height"), mmToPx(110)); // 130 mm less 20, on the grid
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), fileBytes(m_path));
    }

    void undoSelectsWhatItChangedBack()
    {
        // memName is nudged and lblName selected. Undoing the nudge selects memName again.
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        click(centreOf("lblName"));
        m_window->undoAct->trigger();
        QCOMPARE(document()->selection(), std::vector<int>{node("memName")->id()});
    }

    void pictureFromAFileIsStoredInTheTemplate()
    {
        // The image is also saved to a file, but the window gets the image itself through
        // addPictureImage.
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 40));
        const QString file = m_dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(file));
        m_window->addPictureImage(logo);
        TemplateNode *picture = node("Picture1");
        QVERIFY(picture);
        QCOMPARE(PictureRef(picture).embeddedImage().size(), QSize(60, 30));
        QCOMPARE(PictureRef(picture).embeddedImage().pixelColor(5, 5), QColor(200, 30, 40));
        // 60 by 30 image pixels give 40 by 20 mm.
        QCOMPARE(qRound(pxToMm(attributeNumber(picture, "Width"))), 40);
        QCOMPARE(qRound(pxToMm(attributeNumber(picture, "Height"))), 20);
        m_window->saveAct->trigger();
        TemplateError error;
        const std::unique_ptr<TemplateDocument> reopened = TemplateDocument::readFile(m_path, &error);
        QVERIFY(reopened);
        // The image is embedded, so it reads back from the saved template alone.
        QCOMPARE(PictureRef(reopened->findByName(u"Picture1")).embeddedImage().size(), QSize(60, 30));
    }

    // A5 portrait → A4 portrait with scaling: bands and objects grow with the printable area, in one step;
    // "لغو" changes nothing.
    void paperChangeScalesTheLayout_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("scale") << QStringLiteral("بله") << true << true;
        QTest::newRow("keep places") << QStringLiteral("خیر") << true << false;
        QTest::newRow("cancel") << QStringLiteral("لغو") << false << false;
    }

    void paperChangeScalesTheLayout()
    {
        QFETCH(QString, answer);
        QFETCH(bool, changed);
        QFETCH(bool, scaled);
        const QByteArray original = document()->document().write();
        const double sx = (297.0 - 20) / (210 - 20); // A4 landscape printable width over A4 portrait's
        // The height ratio runs the other way, 190 / 277. The band's 491.3389 px is 130 mm.
        const double sy = (210.0 - 20) / (297 - 20);
        ModalAnswers answers(
            {ActOn<QDialog>(QStringLiteral("landscape"),
                            [](QDialog *dialog) {
                                dialog->findChild<QRadioButton *>(QStringLiteral("landscapeBtn"))->setChecked(true);
                                ClickButtonOf(dialog, QStringLiteral("تأیید"));
                            }),
             ClickButton(answer)});
        m_window->pageSetupAct->trigger();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // Only cancel leaves the page in portrait; "خیر" turns it but keeps the places.
        QCOMPARE(document()->page().landscape(), changed);
        const double memLeft = attributeNumber(node("memName"), "Left");
        const double memWidth = attributeNumber(node("memName"), "Width");
        const double bandHeight = attributeNumber(node("ReportTitle1"), "Height");
        QVERIFY(qAbs(memLeft - 219.21274 * (scaled ? sx : 1)) < 0.01);
        QVERIFY(qAbs(memWidth - 340.1577 * (scaled ? sx : 1)) < 0.01);
        QVERIFY(qAbs(bandHeight - 491.3389 * (scaled ? sy : 1)) < 0.01);
        QCOMPARE(document()->undoStack()->count(), changed ? 1 : 0);
        if (changed) {
            m_window->undoAct->trigger();
            QCOMPARE(document()->document().write(), original);
        }
    }

    void pageSetupChangesPaperAndMargins()
    {
        // The objects stay where they are ("خیر" to scaling them).
        ModalAnswers answer(
            {ActOn<QDialog>(QStringLiteral("A5 landscape, 15 mm left"),
                            [](QDialog *dialog) {
                                auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("paperBox"));
                                paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
                                emit paper->activated(paper->currentIndex());
                                dialog->findChild<QRadioButton *>(QStringLiteral("landscapeBtn"))->setChecked(true);
                                // A 15 mm left margin with 10 mm on the right makes ReportTitle1
                                // 210 - 25 = 185 mm wide.
                                dialog->findChild<MmSpinBox *>(QStringLiteral("leftMarginBox"))->setValue(15);
                                ClickButtonOf(dialog, QStringLiteral("تأیید"));
                            }),
             ClickButton(QStringLiteral("خیر"))});
        m_window->pageSetupAct->trigger();
        QVERIFY2(answer.answeredAll(), qPrintable(answer.problems()));
        const PageRef page = document()->page();
        // A5 in landscape: code 11, 210 by 148 mm.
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
        // The preview is read and closed from inside its own modal run.
        ModalAnswer answer(ActOn<ReportPreviewDialog>(QStringLiteral("look, close"), [&](ReportPreviewDialog *preview) {
            pages = preview->pageCount();
            warnings = preview->warningsLbl->text();
            preview->accept();
        }));
        m_window->previewAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        // The sample values fill one page without warnings.
        QCOMPARE(pages, 1);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
    }

    // The designer's preview prints (after the printer dialog) and saves a PDF named after the template;
    // both hold the sample values.
    void previewPrintsAndSavesPdf()
    {
        const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
        const QString exported = m_dir.filePath(QStringLiteral("exported.pdf"));
        QFile::remove(printed);
        QFile::remove(exported);
        // Printing goes to this PDF file instead of a printer, until it is reset below.
        SetPrinterOutputFileForTests(printed);
        QString offered;
        // Three dialogs in order: the preview, the file dialog opened by its PDF button, and the
        // print dialog opened by its print button. Esc then closes the preview.
        ModalAnswers answers({ActOn<ReportPreviewDialog>(QStringLiteral("PDF, print, close"),
                                                         [](ReportPreviewDialog *preview) {
                                                             preview->preview->pdfBtn->click();
                                                             preview->preview->printBtn->click();
                                                             QTest::keyClick(preview, Qt::Key_Escape);
                                                         }),
                              ChooseFile(exported, &offered), Act(QStringLiteral("print"), [](QWidget *dialog) {
                                  static_cast<QDialog *>(dialog)->accept();
                              })});
        m_window->previewAct->trigger();
        SetPrinterOutputFileForTests(QString());
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.classNames().value(1), QStringLiteral("QFileDialog"));
        QVERIFY2(answers.classNames().value(2).contains(QLatin1String("PrintDialog")),
                 qPrintable(answers.classNames().value(2)));
        // The offered name is the template's, report.fr3, with the pdf extension.
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("report.pdf"));
        for (const QString &pdf : {printed, exported}) {
            // Both files' extracted text must hold the name sample.
            const QString text =
                normalisedPdfText(runForOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
            QVERIFY2(text.contains(QStringLiteral("علی رضایی")), qPrintable(pdf + QLatin1Char(' ') + text));
        }
    }

    void undoKeyInAFieldUndoesTheTemplate()
    {
        click(centreOf("memName"));
        // 80 mm is typed in, and the box keeps focus after Return.
        typeInto(m_window->properties->widthBox, QStringLiteral("80"));
        QCOMPARE(attributeNumber(node("memName"), "Width"), mmToPx(80));
        QVERIFY(m_window->properties->widthBox->hasFocus());
        // Ctrl+Z with the box focused undoes the template step, giving back 340.1577 px (90 mm).
        QTest::keyClick(m_window->properties->widthBox, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(attributeNumber(node("memName"), "Width"), 340.1577);
    }

    void doubleClickEditsTextOfSeveralLines()
    {
        // The double-click opens the text dialog. Its newline is stored as CRLF in the memo and
        // written as &#13;&#10; in the attribute.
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
        // lblName first, then memName. The paste makes Memo1 from lblName and Memo2 from memName,
        // keeps their horizontal gap and moves both 5 mm down.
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
        // The clipboard's plain text is the copied memos' texts in selection order, one per line.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("نام مالک:\n[name]"));
        // Copying adds no step; the paste adds one.
        QCOMPARE(document()->undoStack()->count(), 1);
    }

    void failedSaveIsReportedAndKeepsTheChanges()
    {
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        // A path inside a folder that does not exist makes the write fail. The error message is
        // answered "قبول".
        document()->setPath(m_dir.filePath(QStringLiteral("missing-folder/report.fr3")));
        ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
        m_window->saveAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY(answer.message().startsWith(QStringLiteral("قالب گزارش ذخیره نشد")));
        QVERIFY(document()->isModified());
        // The opened file still equals the fixture.
        QCOMPARE(fileBytes(m_path), fileBytes(fixturePath()));
    }

    // A full disk is named as such, in Persian; the template that was there stays as it was and the
    // changes stay in the window.
    void saveOnAFullDiskSaysTheDiskIsFull()
    {
        // TinyDisk makes a small file system at the path. REQUIRE_TINY_DISK is checked before it
        // is used.
        const TinyDisk disk(m_dir.filePath(QStringLiteral("full")));
        REQUIRE_TINY_DISK(disk);
        const QString earlier = m_dir.filePath(QStringLiteral("full/report.fr3"));
        // A small earlier template in that folder must survive the failed save unchanged.
        const QByteArray earlierBytes("<?xml version=\"1.0\"?><TfrxReport/>");
        {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(earlierBytes);
        }
        // The disk is filled after the earlier file is written, so the save finds no room.
        disk.fill();
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        document()->setPath(earlier);
        ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
        m_window->saveAct->trigger();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QVERIFY2(answer.message().contains(QStringLiteral("دیسک پر است")), qPrintable(answer.message()));
        // The message must not fall back to the generic system text.
        QVERIFY(!answer.message().contains(QStringLiteral("Unknown error")));
        QVERIFY(document()->isModified());
        QCOMPARE(fileBytes(earlier), earlierBytes);
    }

    void statusLineShowsTheSelection()
    {
        // With no selection, the status line mentions Alt, the key that turns snapping off.
        QVERIFY(m_window->statusLbl->text().contains(QStringLiteral("Alt")));
        click(centreOf("memName"));
        // 68.0 across is memName's 58 mm plus the 10 mm margin, and 90.0 by 8.0 is its size.
        QVERIFY2(m_window->statusLbl->text().startsWith(
                     QStringLiteral("memName: از لبه کاغذ 68.0 × 30.0، اندازه 90.0 × 8.0")),
                 qPrintable(m_window->statusLbl->text()));
    }

    // The toolbar's undo and redo keep their size and place whatever the step; its name shows in the hint
    // and in the edit menu.
    void toolbarStaysPutAsStepsChange()
    {
        // The undo and delete buttons' geometry must not change when the undo text does.
        QWidget *undoButton = m_window->toolBar->widgetForAction(m_window->undoAct);
        QWidget *deleteButton = m_window->toolBar->widgetForAction(m_window->deleteAct);
        QVERIFY(undoButton && deleteButton);
        const QRect undoPlace = undoButton->geometry(), deletePlace = deleteButton->geometry();
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_Right);
        m_window->deleteAct->trigger();
        QVERIFY(m_window->undoAct->isEnabled());
        QCOMPARE(undoButton->geometry(), undoPlace);
        QCOMPARE(deleteButton->geometry(), deletePlace);
        // The step's name shows in the tooltip and in the menu entries for undo and redo.
        QCOMPARE(m_window->undoAct->toolTip(), QStringLiteral("برگرداندن «حذف» (Ctrl+Z)"));
        QCOMPARE(m_window->undoMenuAct->text(), QStringLiteral("برگرداندن «حذف»"));
        m_window->undoMenuAct->trigger();
        QVERIFY(node("memName"));
        QCOMPARE(m_window->redoMenuAct->text(), QStringLiteral("انجام دوباره «حذف»"));
        QCOMPARE(undoButton->geometry(), undoPlace);
    }

    // The font list offers the installed fonts, those that write Persian first; the template's own font,
    // when it is not installed, is listed with a note that says so.
    void fontListOffersInstalledFonts()
    {
        click(centreOf("lblName"));
        QComboBox *fonts = m_window->properties->fontFamilyBox;
        // The families installed on this machine.
        const QStringList installed = QFontDatabase::families();
        const QString own = fonts->currentText();
        QVERIFY(fonts->count() > 1);
        // The first entry must write Arabic script, which covers Persian.
        QVERIFY2(QFontDatabase::writingSystems(fonts->itemText(0)).contains(QFontDatabase::Arabic),
                 qPrintable(fonts->itemText(0)));
        // An entry that is not installed must be the template's own font and must carry the
        // not-installed note in its tooltip.
        for (int i = 0; i < fonts->count(); ++i) {
            const QString family = fonts->itemText(i);
            if (installed.contains(family))
                continue;
            QCOMPARE(family, own);
            QVERIFY(fonts->itemData(i, Qt::ToolTipRole).toString().contains(QStringLiteral("نصب نیست")));
        }
        // B Nazanin is listed only when it is installed.
        QVERIFY(fonts->findText(QStringLiteral("B Nazanin")) < 0 || installed.contains(QStringLiteral("B Nazanin")));
    }

    void frontAndBackChangeThePaintingOrder()
    {
        // The band's child order is its painting order: the last child is painted on top.
        TemplateNode *band = node("ReportTitle1");
        click(centreOf("memTitle"));
        m_window->bringToFrontAct->trigger();
        QCOMPARE(band->child(band->childCount() - 1), node("memTitle"));
        click(centreOf("Shape1"));
        m_window->sendToBackAct->trigger();
        QCOMPARE(band->child(0), node("Shape1"));
        QCOMPARE(document()->selection(), std::vector<int>{node("Shape1")->id()});
        // Two undos give back the bytes of the file on disk.
        m_window->undoAct->trigger();
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), fileBytes(m_path));
    }

    void zoomKeepsPositionsInMillimetres()
    {
        // At zoom 2 the zoom box shows 200 with the Arabic percent sign.
        m_window->canvas->setZoom(2);
        QCOMPARE(m_window->zoomBox->currentText(), QStringLiteral("200٪"));
        const QPoint from = centreOf("memName");
        // 10 mm in view pixels is 5 mm on the page, so 58 + 5 = 63 mm.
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
            // Cancel keeps the window open; the message matches the one in the parameterised leave
            // test.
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
        // "خیر" leaves without writing the file.
        QCOMPARE(fileBytes(m_path), fileBytes(fixturePath()));
    }

    void templateWithAScriptIsFlagged()
    {
        // The fixture's script body is empty, so the warning is hidden.
        QVERIFY(!m_window->scriptWarningLbl->isVisibleTo(m_window.get()));
        QByteArray bytes = fileBytes(fixturePath());
        // A statement inside the script body makes the reopened template count as having a script.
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
        // A new template is A4 portrait (code 9) with 10 mm margins and Arial at 10 points. 10
        // points is 13.3 px, stored as height -13.
        const std::unique_ptr<TemplateDocument> created = DesignerDocument::newTemplate();
        const PageRef page = created->reportPages().front();
        QCOMPARE(page.paperSizeMm(), QSizeF(210, 297));
        QCOMPARE(page.paperSizeCode(), 9);
        QVERIFY(!page.landscape());
        QCOMPARE(page.marginsMm(), QMarginsF(10, 10, 10, 10));
        const FontSpec font = page.font();
        QCOMPARE(font.name, QStringLiteral("Arial"));
        QCOMPARE(font.height, -13); // 10 points
        // Arial is shown with the first family listed here.
        QCOMPARE(reportFont(font).families().first(), QStringLiteral("Noto Sans Arabic UI"));
        // It reads back as written.
        TemplateError error;
        // The written bytes must parse back without error.
        QVERIFY2(TemplateDocument::read(created->write(), &error), qPrintable(error.describe()));
    }

    void millimetreBoxTakesPersianDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("latin point") << "12.25" << 12.25;
        // Persian digits with the Persian decimal separator read as 12.25, a comma serves as
        // decimal point, and Arabic-Indic digits are read as well.
        QTest::newRow("persian digits and separator") << "۱۲٫۲۵" << 12.25;
        QTest::newRow("comma") << "12,5" << 12.5;
        QTest::newRow("arabic-indic digits") << "٣٠" << 30.0;
    }

    void millimetreBoxTakesPersianDigits()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        // A stand-alone box, shown so it can take focus and keys.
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
        // A 6 px grid and a 4 px snap reach; the one target is a rect whose left edge is at 203.
        SnapSettings settings;
        settings.gridPx = 6;
        settings.threshold = 4;
        const SnapTargets targets = targetsFrom({QRectF(203, 500, 50, 50)});
        // The moved rect is 100 wide from x 0. At 47 it goes to 48, the nearest multiple of 6. At
        // 101 its right edge is 201, 2 px from 203, so it moves to 103 and reports a guide. At 90
        // the right edge is 13 px from 203, and 90 is already on the grid.
        const SnapResult result = snapMove(QRectF(0, 0, 100, 20), QPointF(proposedX, 300), targets, settings);
        QCOMPARE(result.delta.x(), expectedX);
        // guides lists the lines drawn for an edge snap; a grid snap gives none.
        QCOMPARE(!result.guides.empty(), guide);
    }

    // A band added from the band menu below the band in hand, a text put into it and typed, saved: the file
    // holds the band with its text and the printed sheet shows it under the title.
    void addedBandWithATextIsSavedAndPrinted()
    {
        // Clicking the band's line puts it in hand, so new bands go under it.
        clickLine("ReportTitle1");
        QCOMPARE(actions()->bandInHand(), node("ReportTitle1"));
        m_window->findChild<QAction *>(QStringLiteral("addBandMasterDataAct"))->trigger();
        TemplateNode *band = node("MasterData1");
        QVERIFY(band);
        QCOMPARE(actions()->bandInHand(), band);
        QCOMPARE(tree()->currentItem()->text(DesignerObjectTree::KindColumn), QStringLiteral("داده اصلی"));
        // The new text goes into the band in hand.
        m_window->addTextAct->trigger();
        QCOMPARE(node("Memo1")->parent(), band);
        m_window->properties->textEdit->setFocus();
        m_window->properties->textEdit->selectAll();
        TypeText(m_window->properties->textEdit, QStringLiteral("نوار تازه"));
        QTest::keyClick(m_window->properties->textEdit, Qt::Key_Return);
        QCOMPARE(MemoRef(node("Memo1")).text(), QStringLiteral("نوار تازه"));
        // Three steps: the band, the text and its typed content.
        QCOMPARE(document()->undoStack()->count(), 3);
        // Ctrl+S on the canvas saves.
        QTest::keyClick(m_window->canvas, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!document()->isModified());
        const QByteArray saved = fileBytes(m_path);
        const int bandAt = saved.indexOf("<TfrxMasterData Name=\"MasterData1\"");
        QVERIFY(bandAt > saved.indexOf("</TfrxReportTitle>"));
        QVERIFY(saved.indexOf("Text=\"نوار تازه\"") > bandAt);
        // The master data band is written with a RowCount of 1.
        QVERIFY(saved.contains("RowCount=\"1\""));
        // The title is 130 mm high from the 10 mm margin; the new band prints under it.
        const QString printed = printedFromFile();
        // The title is 130 mm high from the 10 mm margin, so the new band prints at 140.
        QVERIFY2(printed.contains(QStringLiteral("band MasterData1 top=140.00")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("\"نوار تازه\"")), qPrintable(printed));
    }

    // Delete in the object list on a band's line takes the band with its objects, one step; undo brings the
    // file's bytes back.
    void deletedBandComesBackWithUndo()
    {
        openTemplate(TwoBands);
        // Clicking a band's line leaves the object selection empty. Delete in the list then takes
        // the band itself.
        clickLine("PageHeader1");
        QVERIFY(document()->selection().empty());
        QTest::keyClick(tree(), Qt::Key_Delete);
        QVERIFY(!node("PageHeader1"));
        QVERIFY(!node("Memo1"));
        // Only ReportTitle1's line is left.
        QCOMPARE(tree()->topLevelItemCount(), 1);
        QCOMPARE(attributeNumber(node("ReportTitle1"), "Top"), 18.89765); // moved up into its place
        QCOMPARE(document()->undoStack()->count(), 1);
        // Ctrl+Z on the canvas undoes the delete back to TwoBands' bytes.
        QTest::keyClick(m_window->canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(document()->document().write(), TwoBands);
        QVERIFY(tree()->itemOf(node("Memo1")->id()));
        // The band menu's command deletes the band in hand the same way.
        clickLine("Memo1");
        // Clicking an object's line puts its band in hand, and the band command's text names that
        // band.
        QCOMPARE(actions()->deleteBandAct->text(), QStringLiteral("حذف نوار «PageHeader1» با شیءهایش"));
        // Its object deleted, the band stays in hand (and new objects go into it).
        m_window->deleteAct->trigger();
        // Deleting the object leaves its band in hand, marked on the canvas, and a new line goes
        // into it.
        QVERIFY(!node("Memo1"));
        QCOMPARE(actions()->bandInHand(), node("PageHeader1"));
        QCOMPARE(m_window->canvas->markedBand(), node("PageHeader1")->id());
        m_window->addLineAct->trigger();
        QCOMPARE(node("Line1")->parent(), node("PageHeader1"));
        actions()->deleteBandAct->trigger();
        QVERIFY(!node("PageHeader1"));
    }

    // Bands move where the sheet's order allows; elsewhere a message says why and nothing changes.
    void bandMenuMovesDataBandsAndSaysWhenItCannot()
    {
        clickLine("ReportTitle1");
        QAction *addData = m_window->findChild<QAction *>(QStringLiteral("addBandMasterDataAct"));
        // Each add puts a master data band under the band in hand, making MasterData1 and then
        // MasterData2.
        addData->trigger();
        addData->trigger();
        QCOMPARE(actions()->bandInHand(), node("MasterData2"));
        const double second = attributeNumber(node("MasterData2"), "Top");
        // Moving MasterData2 up puts it 5 mm under the title, and MasterData1 takes the top
        // MasterData2 had.
        actions()->bandUpAct->trigger();
        QCOMPARE(attributeNumber(node("MasterData2"), "Top"), attributeNumber(node("ReportTitle1"), "Top") +
                                                                  attributeNumber(node("ReportTitle1"), "Height") +
                                                                  mmToPx(5));
        QCOMPARE(attributeNumber(node("MasterData1"), "Top"), second);
        QCOMPARE(actions()->bandInHand(), node("MasterData2"));
        const int steps = document()->undoStack()->count();
        {
            ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
            // MasterData2 is now the first data band, so another move up is refused with a
            // message.
            actions()->bandUpAct->trigger();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(
                answer.message(),
                QStringLiteral(
                    "نوار «MasterData2» نخستین نوار داده است و بالاتر نمی‌رود."));
        }
        clickLine("ReportTitle1");
        {
            ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
            // The title has a fixed place, so moving it down is refused too.
            actions()->bandDownAct->trigger();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QVERIFY2(answer.message().contains(QStringLiteral("جای ثابتی")), qPrintable(answer.message()));
        }
        {
            ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
            // Adding another report title is answered with a message as well.
            m_window->findChild<QAction *>(QStringLiteral("addBandReportTitleAct"))->trigger();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        // None of the refusals added a step.
        QCOMPARE(document()->undoStack()->count(), steps);
    }

    // A locked object moves neither under a drag nor under the arrow keys, has no handles, is not deleted,
    // and comes back locked from the saved file.
    void lockedObjectStaysPutAndStaysLocked()
    {
        click(centreOf("memName"));
        // Ctrl+L locks memName. The lock command's text turns to its unlock form, and the list's
        // lock column is checked.
        QTest::keyClick(m_window->canvas, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(isLocked(node("memName")));
        QCOMPARE(actions()->lockAct->text(), QStringLiteral("باز کردن قفل"));
        QCOMPARE(tree()->itemOf(node("memName")->id())->checkState(DesignerObjectTree::LockedColumn), Qt::Checked);
        const QByteArray locked = document()->document().write();
        const QPoint from = centreOf("memName");
        // A drag, two nudges and a corner-handle drag must all leave the bytes at their locked
        // state.
        drag(from, from + QPoint(60, 30));
        QTest::keyClick(m_window->canvas, Qt::Key_Left);
        QTest::keyClick(m_window->canvas, Qt::Key_Down, Qt::ShiftModifier);
        const QRectF r = pageRectOf(document()->page(), node("memName"));
        drag(viewPointOf(r.bottomRight()), viewPointOf(r.bottomRight()) + QPoint(40, 40)); // the corner handle
        QCOMPARE(document()->document().write(), locked);
        {
            ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
            // Deleting a locked object is refused with a message that names Ctrl+L.
            QTest::keyClick(m_window->canvas, Qt::Key_Delete);
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.message(), QStringLiteral("شیءهای قفل شده حذف نمی‌شوند؛ نخست قفل آن‌ها را باز "
                                                      "کنید "
                                                      "(Ctrl+L)."));
        }
        QVERIFY(node("memName"));
        m_window->activateWindow(); // the window's keys again, after the message
        // The message took focus, so the window is made active again before more keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The one step is the lock itself.
        QCOMPARE(document()->undoStack()->count(), 1);

        m_window->saveAct->trigger();
        // The saved file still has Left 219.21274.
        QVERIFY(fileBytes(m_path).contains("Name=\"memName\" Left=\"219.21274\""));
        QString error;
        QVERIFY(m_window->openFile(m_path, &error));
        m_window->canvas->setZoom(1);
        // Reopened, Restrictions 14 is read back and a drag still moves nothing.
        QCOMPARE(node("memName")->attribute(u"Restrictions"), QStringLiteral("14"));
        drag(centreOf("memName"), centreOf("memName") + QPoint(60, 0));
        QCOMPARE(attributeNumber(node("memName"), "Left"), 219.21274);
        // Unlocked, it moves again.
        click(centreOf("memName"));
        QTest::keyClick(m_window->canvas, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(m_window->canvas, Qt::Key_Left);
        // After Ctrl+L unlocks it, a left nudge moves it by NudgeMm.
        QCOMPARE(node("memName")->attribute(u"Left"), formatReportNumber(219.21274 - mmToPx(DesignerCanvas::NudgeMm)));
    }

    // Of several selected objects, the locked one stays and the others move.
    void dragMovesTheUnlockedOfASelection()
    {
        click(centreOf("lblName"));
        // lblName is locked, then memName is shift-added.
        QTest::keyClick(m_window->canvas, Qt::Key_L, Qt::ControlModifier);
        click(centreOf("memName"), Qt::ShiftModifier);
        QCOMPARE(document()->selection().size(), size_t(2));
        const QPoint from = centreOf("memName");
        // Alt keeps the 40 px from being snapped; only memName moves.
        drag(from, from + QPoint(0, 40), Qt::AltModifier);
        QCOMPARE(attributeNumber(node("memName"), "Top"), 56.69295 + 40);
        QCOMPARE(attributeNumber(node("lblName"), "Top"), 56.69295);
    }

    // A hidden object is neither drawn nor selected by a click, the rubber band or "select all", its line
    // says so, and the sheet still prints it.
    void hiddenObjectIsLeftOutOfTheCanvasButPrinted()
    {
        const QPoint at = centreOf("Shape1");
        QTreeWidgetItem *line = tree()->itemOf(node("Shape1")->id());
        // The object list is shown, then Space toggles the check in the hidden column of Shape1's
        // line.
        actions()->objectListAct->trigger();
        tree()->setCurrentItem(line, DesignerObjectTree::HiddenColumn);
        QTest::keyClick(tree(), Qt::Key_Space);
        QVERIFY(isHiddenInDesign(node("Shape1")));
        QCOMPARE(line->checkState(DesignerObjectTree::HiddenColumn), Qt::Checked);
        click(at);
        QVERIFY(document()->selection().empty());
        m_window->selectAllAct->trigger();
        const std::vector<int> all = document()->selection();
        QVERIFY(std::find(all.begin(), all.end(), node("Shape1")->id()) == all.end());
        // Select all takes six of the band's seven objects, every one but Shape1.
        QCOMPARE(all.size(), size_t(6));
        QImage drawn(viewport()->size(), QImage::Format_RGB32);
        // The selection is cleared so no selection marks are drawn; the shape's centre then shows
        // the white paper.
        document()->setSelection({});
        viewport()->render(&drawn);
        QCOMPARE(drawn.pixelColor(at), QColor(Qt::white)); // the shape's grey fill is not drawn
        m_window->saveAct->trigger();
        // The hidden mark is stored as DesignerHidden="True", and the printed dump still names
        // Shape1.
        QVERIFY(fileBytes(m_path).contains("DesignerHidden=\"True\""));
        QVERIFY(printedFromFile().contains(QStringLiteral("Shape1")));
        // Shown again from the object list's menu.
        clickLine("Shape1");
        // The list's context menu shows the shape again, and a click then selects it.
        chooseFromMenu(tree()->viewport(), tree()->visualItemRect(line).center(), QStringLiteral("نمایش در طراحی"));
        QVERIFY(!isHiddenInDesign(node("Shape1")));
        document()->setSelection({});
        click(at);
        QCOMPARE(document()->selection(), std::vector<int>{node("Shape1")->id()});
    }

    // The object list shares its room with the field list: the window still fits a 1366×768 screen.
    void windowFitsASmallScreen()
    {
        // With its title bar, above a 40-pixel task bar.
        const QSize least = m_window->minimumSizeHint();
        // 30 px are allowed for the title bar and 40 for the task bar.
        QVERIFY2(least.width() <= 1366 && least.height() + 30 <= 768 - 40,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        QVERIFY(m_window->fieldList->isVisible());
    }

    // The object list follows the canvas's selection and selects in it; F6 reaches it from the keyboard.
    void objectListAndCanvasSelectTogether()
    {
        // The fixture has one band holding seven objects.
        QCOMPARE(tree()->topLevelItemCount(), 1);
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 7);
        QCOMPARE(tree()->topLevelItem(0)->text(DesignerObjectTree::KindColumn), QStringLiteral("عنوان گزارش"));
        click(centreOf("memName"));
        QCOMPARE(tree()->selectedItems().size(), 1);
        QCOMPARE(tree()->selectedItems().front()->text(DesignerObjectTree::NameColumn), QStringLiteral("memName"));
        QCOMPARE(tree()->selectedItems().front()->text(DesignerObjectTree::KindColumn), QStringLiteral("متن"));
        clickLine("chassisPicture");
        // Ctrl-click in the list adds to the selection.
        clickLine("Line1", Qt::ControlModifier);
        std::vector<int> expected{node("chassisPicture")->id(), node("Line1")->id()};
        std::vector<int> selected = document()->selection();
        std::sort(selected.begin(), selected.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(selected, expected);
        QCOMPARE(tree()->itemOf(node("Shape1")->id())->text(DesignerObjectTree::KindColumn),
                 QStringLiteral("مستطیل گردگوشه"));
        m_window->canvas->setFocus();
        // F6 moves focus from the canvas to the list and shows it.
        QTest::keyClick(m_window->canvas, Qt::Key_F6);
        QVERIFY(tree()->hasFocus() && tree()->isVisible());
        // Arrow keys in the list move its selection, and with it the canvas's.
        tree()->setCurrentItem(tree()->itemOf(node("memTitle")->id()));
        // Line1 follows memTitle in the list.
        QTest::keyClick(tree(), Qt::Key_Down);
        QCOMPARE(document()->selection(), std::vector<int>{node("Line1")->id()});
    }

    // F2 in the object list asks for a new name; it reaches the saved file. A name another object has is
    // refused with the reason and asked again; nothing changes then.
    void renameInTheObjectListReachesTheFile()
    {
        QTest::keyClick(m_window->canvas, Qt::Key_F6);
        QVERIFY(tree()->hasFocus());
        clickLine("memName");
        {
            // F2 opens a name prompt, and the typed name is sent with its button.
            ModalAnswer answer(TypeAndClick(QStringLiteral("memOwner"), QStringLiteral("ارسال")));
            QTest::keyClick(tree(), Qt::Key_F2);
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
        QVERIFY(node("memOwner"));
        QCOMPARE(tree()->itemOf(node("memOwner")->id())->text(DesignerObjectTree::NameColumn),
                 QStringLiteral("memOwner"));
        QCOMPARE(m_window->undoMenuAct->text(), QStringLiteral("برگرداندن «تغییر نام»"));
        m_window->saveAct->trigger();
        QVERIFY(fileBytes(m_path).contains("Name=\"memOwner\""));

        const QByteArray saved = document()->document().write();
        // Three dialogs: the prompt with "lblname", the refusal, and the prompt again, cancelled.
        // "lblname" differs from lblName only in letter case and is still refused.
        ModalAnswers answers({TypeAndClick(QStringLiteral("lblname"), QStringLiteral("ارسال")),
                              ClickButton(QStringLiteral("قبول")), ClickButton(QStringLiteral("لغو"))});
        QTest::keyClick(tree(), Qt::Key_F2);
        QVERIFY(answers.answeredAll());
        QCOMPARE(answers.messages().at(1),
                 QStringLiteral("نام «lblname» را بخش دیگری از این قالب («lblName») دارد؛ نام دیگری بنویسید."));
        // Nothing changed since the save.
        QCOMPARE(document()->document().write(), saved);
    }

    // The canvas's right-click menu selects what is under the mouse and its entries act on it.
    void canvasMenuActions_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("cut") << QStringLiteral("برش");
        QTest::newRow("copy") << QStringLiteral("رونوشت");
        QTest::newRow("paste") << QStringLiteral("چسباندن");
        QTest::newRow("delete") << QStringLiteral("حذف");
        QTest::newRow("to the front") << QStringLiteral("آوردن به جلو");
        QTest::newRow("to the back") << QStringLiteral("بردن به پشت");
        QTest::newRow("lock") << QStringLiteral("قفل کردن");
        QTest::newRow("hide") << QStringLiteral("پنهان کردن در طراحی");
        QTest::newRow("properties") << QStringLiteral("ویژگی‌ها");
        QTest::newRow("rename") << QStringLiteral("تغییر نام...");
    }

    void canvasMenuActions()
    {
        QFETCH(QString, entry);
        // The clipboard is cleared so the cut and copy rows see only their own text.
        QApplication::clipboard()->clear();
        // lblName is selected first. The right-click on memName must select memName instead.
        click(centreOf("lblName"));
        // For paste, lblName is copied first, so the pasted memo carries lblName's text.
        if (entry == QStringLiteral("چسباندن"))
            m_window->copyAct->trigger();
        // The id is taken before the menu because cut and delete remove the node.
        const int id = node("memName")->id();
        QString offered;
        {
            // Rename asks for the name; the others ask nothing.
            ModalAnswers answers(entry == QStringLiteral("تغییر نام...")
                                     ? QList<ModalAction>{Act(QStringLiteral("read the name, cancel"),
                                                              [&offered](QWidget *dialog) {
                                                                  offered = dialog->findChild<QLineEdit *>()->text();
                                                                  ClickButtonOf(dialog, QStringLiteral("لغو"));
                                                              })}
                                     : QList<ModalAction>{});
            // Only the rename entry opens a dialog; its prompt is read and cancelled.
            chooseFromMenu(viewport(), centreOf("memName"), entry);
            QVERIFY(answers.answeredAll());
        }
        TemplateNode *memo = document()->node(id);
        const std::vector<int> alone{id};
        if (entry == QStringLiteral("برش") || entry == QStringLiteral("حذف"))
            QVERIFY(!memo);
        else if (entry == QStringLiteral("چسباندن"))
            QCOMPARE(MemoRef(document()->selectedNodes().at(0)).text(), QStringLiteral("نام مالک:"));
        else
            QCOMPARE(document()->selection(), alone);
        if (entry == QStringLiteral("آوردن به جلو"))
            QCOMPARE(node("ReportTitle1")->indexOf(memo), node("ReportTitle1")->childCount() - 1);
        if (entry == QStringLiteral("برش") || entry == QStringLiteral("رونوشت"))
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("[name]"));
        if (entry == QStringLiteral("بردن به پشت"))
            QCOMPARE(node("ReportTitle1")->indexOf(memo), 0);
        if (entry == QStringLiteral("قفل کردن"))
            QVERIFY(isLocked(memo));
        if (entry == QStringLiteral("پنهان کردن در طراحی"))
            QVERIFY(isHiddenInDesign(memo));
        if (entry == QStringLiteral("ویژگی‌ها"))
            QVERIFY(m_window->properties->leftBox->hasFocus());
        if (entry == QStringLiteral("تغییر نام..."))
            QCOMPARE(offered, QStringLiteral("memName"));
        // Each entry that changed the template is one step, and undo takes it back.
        if (document()->undoStack()->count() > 0) {
            // Copy, properties and rename change nothing. Every other entry makes one step, and
            // undoing it gives back the fixture's bytes.
            QCOMPARE(document()->undoStack()->count(), 1);
            m_window->undoAct->trigger();
        }
        QCOMPARE(document()->document().write(), fileBytes(fixturePath()));
    }

    // Right-click on a band's empty part puts the band in hand: its menu adds a child band under it and
    // deletes it.
    void canvasMenuOnABand()
    {
        const QRectF title = bandRectOf(document()->page(), node("ReportTitle1"));
        // 100 mm in and 5 mm above the title's bottom, no object lies, so the menu is the band's.
        const QPoint empty = viewPointOf(QPointF(title.left() + mmToPx(100), title.bottom() - mmToPx(5)));
        chooseFromMenu(viewport(), empty, QStringLiteral("حذف نوار «ReportTitle1» با شیءهایش"));
        QVERIFY(!node("ReportTitle1"));
        QVERIFY(!node("memName"));
        m_window->undoAct->trigger();
        QCOMPARE(document()->document().write(), fileBytes(fixturePath()));
        // The menu is opened again only to put the band in hand, then closed.
        QContextMenuEvent event(QContextMenuEvent::Mouse, empty, viewport()->mapToGlobal(empty));
        QApplication::sendEvent(viewport(), &event);
        QTRY_VERIFY(actions()->contextMenu && actions()->contextMenu->isVisible());
        actions()->contextMenu->close();
        QCOMPARE(m_window->canvas->markedBand(), node("ReportTitle1")->id());
        m_window->findChild<QAction *>(QStringLiteral("addBandChildAct"))->trigger();
        QCOMPARE(node("ReportTitle1")->attribute(u"Child"), QStringLiteral("Child1"));
        // The child band goes 5 mm under the title: the title's bottom in page coordinates, less
        // the 10 mm margin, plus 5 mm.
        QCOMPARE(attributeNumber(node("Child1"), "Top"), title.bottom() - mmToPx(10) + mmToPx(5));
    }
};

QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
