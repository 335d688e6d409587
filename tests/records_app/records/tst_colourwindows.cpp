// The colour visit windows on the real server, used the way the operator uses them: the chassis prompt,
// pen colours in turn, drawing, snapshots and reset, saving (all or nothing), the picture that went
// missing or is broken, editing, deleting with its questions, the keyboard scheme and the controls.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/querymodel.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/MainDataModule.h"
#include "records_app/core/schema.h"
#include "records_app/records/BodyImage.h"
#include "records_app/core/RecordListModel.h"
#include "records_app/records/ColourCellDelegate.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/shell/SourceForm.h"
#include "foundation/ui/PictureBox.h"
#include "tests/support/modalanswer.h"
#include "tests/support/taborder.h"
#include "tests/support/windowscreens.h"
#include "tests/support/testinstallation.h"

namespace
{
// Button captions that the modal helpers find by their text, so each one must match the caption
// the program's dialogs show exactly, or no button is found to click.
const QString Send = QStringLiteral("ارسال");
const QString Cancel = QStringLiteral("لغو");
const QString Yes = QStringLiteral("بله");
const QString No = QStringLiteral("خیر");
const QString InfoOk = QStringLiteral("قبول");
// The second question the delete asks, only while other visits still share the picture row; the
// delete test compares the dialog text with it word for word, including the line break before the
// question.
const QString SharedWarning =
    QStringLiteral("رسمهای این فرم ممکن است بر روی تصویر قرار گرفته باشد و بعد از حذف همچنان "
                   "برای بازدیدهای قبل و بعد باقی بماند(با توجه به شاسی).\nآیا ادامه می دهید؟");

// The caption of the OK button of the platform's message boxes, as the program's language shows it.
QString platformOk()
{
    // A throwaway box with only the standard Ok button gives the caption from whatever translation
    // the application has loaded, so the text matches what real message boxes show; the ampersand
    // is removed because it only marks the keyboard mnemonic and would not match a plain caption.
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text().remove(u'&');
}

// The grid's columns as "title width".
QStringList gridColumns(const TColourVisitForm *window)
{
    // Each entry joins the header title and ColumnWidth with one space, for example a title
    // followed by " 116", so one list comparison checks titles, their order and their widths
    // together.
    QStringList columns;
    for (int c = 0; c < window->listModel->columnCount(); ++c)
        columns << window->listModel->headerData(c, Qt::Horizontal).toString() + u' ' +
                       QString::number(window->listModel->ColumnWidth(c));
    return columns;
}

// A stroke as the operator draws it: press, a few moves, release.
void drawStroke(TColourVisitForm *window, QPoint from, QPoint to)
{
    // The middle move matters for the checks: a stroke from (40, 60) to (120, 60) passes through
    // (80, 60), which is why the scenarios read pixels at x = 80 on the stroke's row.
    QTest::mousePress(window->Image1, Qt::LeftButton, {}, from);
    const QPoint middle = (from + to) / 2;
    QTest::mouseMove(window->Image1, middle);
    QTest::mouseMove(window->Image1, to);
    QTest::mouseRelease(window->Image1, Qt::LeftButton, {}, to);
}

// Reads the colour from the picture the widget holds, not from a screen grab, so the value
// compared is the one a save would write.
QRgb pixelAt(TColourVisitForm *window, QPoint at)
{
    return window->Image1->bodyPicture().image.pixel(at);
}
} // namespace

// Drives both colour visit windows against a real database server through one installation made in
// initTestCase. The windows and the data module are the program's global instances, shared by
// every function, so init empties the tables and cleanup closes both windows before the next
// function starts.
class TestColourWindows : public QObject
{
    Q_OBJECT

private:
    // Owns the test database; it is created in initTestCase and released last in cleanupTestCase,
    // after the windows and data module that use it are deleted.
    std::unique_ptr<TestInstallation> m_installation;
    // Seconds added to the fixed clock; init sets it back to 0 so each function's first nextSecond
    // gives the same time of day.
    int m_tick = 0;

    // Runs the SQL on the installation's own connection and returns the first value as text; the
    // counting and id helpers convert from that text.
    QString value(const QString &sql) { return m_installation->exec(sql).toString(); }
    int visits(const QString &condition = QStringLiteral("1"))
    {
        // With the default condition the clause reads WHERE 1, which holds for every row, so
        // visits() with no argument counts all visits.
        return value(QStringLiteral("SELECT COUNT(*) FROM `information` WHERE ") + condition).toInt();
    }
    int pictureRows() { return value(QStringLiteral("SELECT COUNT(*) FROM `info-image`")).toInt(); }

    // Each call moves the program's clock one second on from the fixed start, so two saves never
    // get the same time; the first call after init sets 9:05:07 plus 1 second.
    void nextSecond() { SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(9, 5, 7)).addSecs(++m_tick)); }

    // Opens the insert window for `chassis` as typed at the prompt; true once it shows that chassis.
    bool openInsert(const QString &chassis)
    {
        // The clock moves before the window opens, so the visit's day and any later save use a
        // fresh second.
        nextSecond();
        // The answer is created before show() so it is already watching when the window raises its
        // chassis prompt; it types the chassis and presses the send button.
        ModalAnswer prompt(TypeAndClick(chassis, Send));
        InfoInsertFrm->show();
        InfoInsertFrm->activateWindow();
        // Gives up after 5 seconds if no prompt ever appears, so a window that opens wrongly fails
        // fast instead of hanging.
        if (!QTest::qWaitFor([&] { return prompt.seenDialog(); }, 5000))
            return false;
        // True only when the prompt was answered and the chassis box was then filled, which the
        // window does only after it accepts the typed chassis; a refused chassis leaves the box
        // empty and the wait times out.
        return prompt.answered() && QTest::qWaitFor([&] { return !InfoInsertFrm->chassisEdt->text().isEmpty(); }, 5000);
    }

    bool openEdit(qint64 infoID)
    {
        // SetInfoID has to come before show(), because the window loads that visit as it opens; it
        // counts as loaded once the snapshot list gets its first entry.
        InfoEditFrm->SetInfoID(infoID);
        InfoEditFrm->show();
        return QTest::qWaitFor([&] { return InfoEditFrm->ListBox1->count() > 0; }, 5000);
    }

    // A visit saved through the insert window; its id.
    qint64 insertVisit(const QString &chassis, bool draw, const QString &name = QStringLiteral("مشتری"))
    {
        // Returns 0 both when the prompt fails and, below, when the window stays open after the
        // save, so a caller's "id > 0" check covers both failures.
        if (!openInsert(chassis))
            return 0;
        InfoInsertFrm->nameEdt->setText(name);
        if (draw)
            drawStroke(InfoInsertFrm, QPoint(40, 60), QPoint(120, 60));
        InfoInsertFrm->insertBtn->click();
        // A window that is still visible after the click did not save, for instance because the
        // server refused the row.
        if (InfoInsertFrm->isVisible())
            return 0;
        // The new visit is taken to be the row with the largest id; this holds because init
        // empties the table and each save adds one row.
        return value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong();
    }

    void saveScreen(QWidget *window, const QString &fileName)
    {
        // Any problem text from the screenshot helper fails the calling function with that text as
        // the message.
        const QString problems = SaveWindowScreen(window, fileName);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    bool activeWithFocusOnName()
    {
        // Activates the insert window and waits for it to become active, then puts the focus in
        // the name box even if that wait timed out; the caller checks the returned flag.
        InfoInsertFrm->activateWindow();
        const bool active = QTest::qWaitForWindowActive(InfoInsertFrm);
        InfoInsertFrm->nameEdt->setFocus();
        return active;
    }

    int colourOf(qint64 infoID)
    {
        // Reads the stored pen number: -1 for a visit that drew nothing, otherwise an index into
        // the pen palette, as the scenarios below assert.
        return value(QStringLiteral("SELECT `information_colornumber` FROM `information` WHERE `information_id`=") +
                     QString::number(infoID))
            .toInt();
    }

    // The window that is open, active, with the focus in its name box.
    bool activeWithFocusOnName(TColourVisitForm *window)
    {
        // Keyboard input goes only to the active window, so the key scenarios call this before
        // sending Esc, F4 or arrows to the name box.
        window->activateWindow();
        const bool active = QTest::qWaitForWindowActive(window);
        window->nameEdt->setFocus();
        return active;
    }

    // The newest visit's id, read the same way as in insertVisit.
    qint64 lastVisit() { return value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong(); }

    qint64 imageOf(qint64 infoID)
    {
        // The visit's picture row id; visits of one chassis that share a picture return the same
        // value.
        return value(QStringLiteral("SELECT `info-image_id` FROM `information` WHERE `information_id`=") +
                     QString::number(infoID))
            .toLongLong();
    }

private slots:
    void initTestCase()
    {
        // The application is set up for Persian before any window is created, so the windows and
        // dialogs pick up its language and layout direction.
        PreparePersianApplication(*qApp);
        // Provides the `server` settings used below and again for the second connection in
        // twoWorkstationsDrawOnOneCar.
        REQUIRE_TEST_SERVER(server);
        m_installation = std::make_unique<TestInstallation>(server, QStringLiteral("tst_colourwindows"));
        // A failed installation stops the whole run here, with the installation's own error as the
        // message.
        QVERIFY2(m_installation->loadError.isEmpty(), qPrintable(m_installation->loadError));
        // The data module is connected to the installation's database before the windows exist,
        // because the windows query through it as they open.
        MainDatMudle = new TMainDatMudle;
        MainDatMudle->SetConnection(server.host, server.port, server.user, server.password, m_installation->database);
        MainDatMudle->Connect();
        // Puts the delete procedures into the database, which the delete button of the insert
        // window goes through.
        CreateDeleteProcedures();
        // Both windows are created once and reused by every function; cleanup only closes them.
        InfoInsertFrm = new TInfoInsertFrm;
        InfoEditFrm = new TInfoEditFrm;
        // Starts watching for dialogs so that one nobody answered is reported by cleanup instead
        // of blocking the run.
        StartDialogWatch();
    }

    void cleanupTestCase()
    {
        // Windows go first, then the data module they use, then the installation, the reverse of
        // the order in which initTestCase made them.
        delete InfoEditFrm;
        InfoEditFrm = nullptr;
        delete InfoInsertFrm;
        InfoInsertFrm = nullptr;
        delete MainDatMudle;
        MainDatMudle = nullptr;
        m_installation.reset();
        // Hands the program back its real clock once all functions are done.
        ResetClockForTests();
    }

    void init()
    {
        // Each function's times start again at the base time plus one second.
        m_tick = 0;
        // Removes the refusing trigger in case refusedSaveKeepsEverything stopped before dropping
        // it, so later saves are not refused.
        RunSql(QStringLiteral("DROP TRIGGER IF EXISTS `refuse_visits`"), false);
        // Every function starts with no visits, pictures, technical or injector rows, so counts
        // and MAX(id) see only the rows it makes itself.
        RunSql(QStringLiteral("DELETE FROM `information`"), false);
        RunSql(QStringLiteral("DELETE FROM `info-image`"), false);
        RunSql(QStringLiteral("DELETE FROM `technical`"), false);
        RunSql(QStringLiteral("DELETE FROM `injector`"), false);
    }

    void cleanup()
    {
        // Both windows are closed without the discard question, and the macro fails the function
        // if a dialog came up that no answer expected.
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            InfoEditFrm->closeWithoutAsking();
            InfoInsertFrm->closeWithoutAsking();
            ResetDialogWatch();
        });
    }

    void insertWindowControls()
    {
        // Checks the insert window as it is laid out: captions, shortcut hints in tooltips, sizes,
        // directions, buddies, tab order and grid columns.
        TInfoInsertFrm *w = InfoInsertFrm;
        QCOMPARE(w->windowTitle(), QStringLiteral("فرم ثبت اطلاعات"));
        QCOMPARE(w->size(), QSize(966, 670));
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w->insertBtn->text(), QStringLiteral("ثبت"));
        QCOMPARE(w->insertBtn->toolTip(), QStringLiteral("ثبت (F5)"));
        QCOMPARE(w->printBtn->text(), QStringLiteral("ثبت و چاپ"));
        QCOMPARE(w->printBtn->toolTip(), QStringLiteral("ثبت و چاپ (Ctrl+F5)"));
        QCOMPARE(w->closeBtn->text(), QStringLiteral("بسته"));
        QCOMPARE(w->closeBtn->toolTip(), QStringLiteral("بسته (Esc)"));
        QCOMPARE(w->resetBtn->text(), QStringLiteral("بازنشانی"));
        QCOMPARE(w->Button4->text(), QStringLiteral("ویرایش"));
        QCOMPARE(w->Button5->text(), QStringLiteral("حذف"));
        QCOMPARE(w->plaqueEdt->toolTip(), QStringLiteral("از راست به چپ بنویسید"));
        QVERIFY(w->chassisEdt->isReadOnly());
        QVERIFY(w->chassisEdt->font().bold());
        // The chassis box and the telephone box run left to right inside a right-to-left window.
        QCOMPARE(w->chassisEdt->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(w->phoneNumberEdt->layoutDirection(), Qt::LeftToRight);
        QVERIFY(w->dateXCalPlannerDatePicker->field()->isReadOnly());
        // The id label exists on the insert window but stays hidden there; the edit window shows
        // it.
        QVERIFY(!w->idLbl->isVisibleTo(w));
        QCOMPARE(w->listDBGrid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(w->Image1->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(w->GroupBox1->title(), QStringLiteral("اطلاعات(مرحله اول)"));
        QCOMPARE(w->GroupBox2->title(), QStringLiteral("تصویر(مرحله دوم)"));
        QCOMPARE(w->GroupBox3->title(), QStringLiteral("مشاهدات قبل مرتبط با این شاسی"));
        QVERIFY(w->Label11->text().startsWith(QStringLiteral("در صورت ثبت چندین بازدید ، بازدیدهای قبل")));
        QCOMPARE(w->hourLbl->text(), QStringLiteral("در ساعت فعلی"));
        const QList<QPair<QWidget *, QString>> labelled = {{w->dateXCalPlannerDatePicker, QStringLiteral("تاریخ:")},
                                                           {w->nameEdt, QStringLiteral("آقای/خانم:")},
                                                           {w->phoneNumberEdt, QStringLiteral("تلفن:")},
                                                           {w->colorEdt, QStringLiteral("نوع رنگ و نوع خودرو:")},
                                                           {w->plaqueEdt, QStringLiteral("پلاک:")},
                                                           {w->chassisEdt, QStringLiteral("شماره شاسی:")},
                                                           {w->colorInspectionMemo, QStringLiteral("شرح بازدید:")},
                                                           {w->descMemo, QStringLiteral("توضیحات:")}};
        // Each caption is found through its label's buddy rather than by position, so a label that
        // is not tied to its field fails with that caption as the message.
        const auto labels = w->findChildren<QLabel *>();
        for (const auto &[field, caption] : labelled) {
            const auto label =
                std::find_if(labels.cbegin(), labels.cend(), [field](QLabel *l) { return l->buddy() == field; });
            QVERIFY2(label != labels.cend(), qPrintable(caption));
            QCOMPARE((*label)->text(), caption);
        }

        // Follows the tab chain for 9 stops from the name box; the list must match exactly, so a
        // missing or extra stop fails.
        const QList<QWidget *> order = TabOrderFrom(w->nameEdt, 9);
        QCOMPARE(order,
                 (QList<QWidget *>{w->nameEdt, w->phoneNumberEdt, w->colorEdt, w->plaqueEdt, w->colorInspectionMemo,
                                   w->descMemo, w->printBtn, w->insertBtn, w->closeBtn}));

        // Columns as title and width; the edit window's grid below has an extra id column and
        // narrower widths.
        QCOMPARE(gridColumns(w), (QStringList{"تاریخ 116", "آقای/خانم 120", "شماره تلفن 120", "نوع رنگ و خودرو 150",
                                              "پلاک خودرو 120", "شماره شاسی 100", "رنگ تغییر 100"}));
    }

    void editWindowControls()
    {
        // The edit window shares the layout but swaps save for update, hides reset and the edit
        // button, shows the id label and the reprint button, and selects single cells in the grid
        // instead of rows.
        TInfoEditFrm *w = InfoEditFrm;
        QCOMPARE(w->windowTitle(), QStringLiteral("فرم ویرایش اطلاعات"));
        QCOMPARE(w->size(), QSize(967, 670));
        QCOMPARE(w->updateBtn->text(), QStringLiteral("بروزرسانی"));
        QCOMPARE(w->updateBtn->toolTip(), QStringLiteral("بروزرسانی (F5)"));
        QCOMPARE(w->printBtn->text(), QStringLiteral("بروزرسانی و چاپ"));
        QCOMPARE(w->printBtn->toolTip(), QStringLiteral("بروزرسانی و چاپ (Ctrl+F5)"));
        QVERIFY(!w->resetBtn->isVisibleTo(w));
        QVERIFY(!w->Button4->isVisibleTo(w));
        QVERIFY(w->idLbl->isVisibleTo(w));
        QCOMPARE(w->listDBGrid->selectionBehavior(), QAbstractItemView::SelectItems);
        // Ten stops here: the reprint button sits between print and update.
        QCOMPARE(TabOrderFrom(w->nameEdt, 10),
                 (QList<QWidget *>{w->nameEdt, w->phoneNumberEdt, w->colorEdt, w->plaqueEdt, w->colorInspectionMemo,
                                   w->descMemo, w->printBtn, w->reprintBtn, w->updateBtn, w->closeBtn}));
        QCOMPARE(w->reprintBtn->text(), QStringLiteral("چاپ دوباره"));
        QVERIFY(w->reprintBtn->isVisibleTo(w));
        QCOMPARE(gridColumns(w),
                 (QStringList{"شناسه 65", "تاریخ 116", "آقای/خانم 120", "شماره تلفن 108", "نوع رنگ و خودرو 150",
                              "پلاک خودرو 109", "شماره شاسی 97", "رنگ تغییر 80"}));
    }

    // 20 characters are accepted, 21 and blanks only are refused with a warning; a cancelled or empty
    // prompt closes the window without a word.
    void chassisPrompt_data()
    {
        // typed is what goes into the prompt, button is the prompt button pressed, accepted
        // whether the window stays open with that chassis, warned whether an "unusual chassis"
        // warning follows.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("warned");
        // Twenty characters is the longest chassis accepted; one more character, or blanks only,
        // brings the warning, and the window then closes.
        QTest::newRow("20 characters") << QStringLiteral("ABCDEFGHIJ0123456789") << Send << true << false;
        QTest::newRow("21 characters") << QStringLiteral("ABCDEFGHIJ0123456789K") << Send << false << true;
        QTest::newRow("blanks only") << QStringLiteral("   ") << Send << false << true;
        // An empty string sent, or any text cancelled, closes the window with no further dialog.
        QTest::newRow("empty") << QString() << Send << false << false;
        QTest::newRow("cancelled") << QStringLiteral("X1") << Cancel << false << false;
    }

    void chassisPrompt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(bool, accepted);
        QFETCH(bool, warned);
        nextSecond();
        // The prompt answer always comes first; when a warning is expected, a Yes click on it is
        // queued as the second answer.
        QList<ModalAction> answers{TypeAndClick(typed, button)};
        if (warned)
            answers << ClickButton(Yes);
        ModalAnswers flow(answers);
        InfoInsertFrm->show();
        // The window's dialogs come after show() returns, so this waits until every queued answer
        // has been used.
        QTRY_COMPARE(flow.pending(), 0);
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        if (warned)
            QCOMPARE(flow.messages().last(), QStringLiteral("عدد شاسی نامتعارف است."));
        // Waits rather than checks at once, since the window closes after its dialogs are
        // dismissed.
        QTRY_COMPARE(InfoInsertFrm->isVisible(), accepted);
        if (accepted) {
            QCOMPARE(InfoInsertFrm->chassisEdt->text(), typed);
            QCOMPARE(InfoInsertFrm->windowTitle(), QStringLiteral("فرم ثبت اطلاعات"));
            // The date picker starts on the day of the program's clock, which nextSecond set.
            QCOMPARE(InfoInsertFrm->dateXCalPlannerDatePicker->date(), QDate(2024, 8, 1));
        }
        // The prompt alone never writes a visit, whether or not the chassis was accepted.
        QCOMPARE(visits(), 0);
    }

    // The first visit draws in red and writes the picture row; the second shows the marks, offers green
    // and cannot reset the shared picture.
    void firstVisitRedSecondGreen()
    {
        // A chassis with no visits starts on the first pen, with reset available, a row count of 0
        // and a single start entry in the snapshot list.
        QVERIFY(openInsert(QStringLiteral("CAR1")));
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[0]);
        QVERIFY(InfoInsertFrm->resetBtn->isEnabled());
        QCOMPARE(InfoInsertFrm->numrowsLbl->text(), QStringLiteral("0"));
        QCOMPARE(InfoInsertFrm->ListBox1->count(), 1);
        QCOMPARE(InfoInsertFrm->ListBox1->item(0)->text(), QStringLiteral("تصویر #ابتدا"));
        // Each stroke adds one snapshot and makes it the current entry, so two entries after the
        // first stroke.
        drawStroke(InfoInsertFrm, QPoint(40, 60), QPoint(120, 60));
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 60)), PenPalette[0]);
        QCOMPARE(InfoInsertFrm->ListBox1->count(), 2);
        QCOMPARE(InfoInsertFrm->ListBox1->currentItem()->text(), QStringLiteral("تصویر #1"));
        InfoInsertFrm->nameEdt->setText(QStringLiteral("اول"));
        InfoInsertFrm->insertBtn->click();
        // A successful save closes the window.
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        // The first save writes both the visit and one picture row.
        QCOMPARE(pictureRows(), 1);
        const qint64 first = value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong();
        QCOMPARE(colourOf(first), 0);
        // The date: the chosen day with the time of saving.
        QCOMPARE(value(QStringLiteral("SELECT `information_date` FROM `information`")).toLongLong(),
                 DayToStored(QDate(2024, 8, 1)) + 9 * 3600 + 5 * 60 + 7 + m_tick);

        QVERIFY(openInsert(QStringLiteral("CAR1")));
        // One drawing visit now exists for this chassis, so the next pen is offered; reset is
        // disabled because the picture belongs to a visit already saved.
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[1]);
        QVERIFY(!InfoInsertFrm->resetBtn->isEnabled());
        QCOMPARE(InfoInsertFrm->numrowsLbl->text(), QStringLiteral("1"));
        // The first visit's mark is shown in the picture the second visit starts from.
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 60)), PenPalette[0]);
        drawStroke(InfoInsertFrm, QPoint(40, 200), QPoint(120, 200));
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 200)), PenPalette[1]);
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        // Still one picture row: the second visit draws on the same row and points to the same
        // image id.
        QCOMPARE(pictureRows(), 1);
        const qint64 second = value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong();
        QCOMPARE(colourOf(second), 1);
        QCOMPARE(imageOf(second), imageOf(first));

        // The third visit sees both visits' marks in their colours, newest visit first in the grid.
        QVERIFY(openInsert(QStringLiteral("CAR1")));
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 60)), PenPalette[0]);
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 200)), PenPalette[1]);
        // The grid lists the newest visit first, so its current row after opening is the second
        // visit.
        QCOMPARE(InfoInsertFrm->listZQuery.FieldInteger(QStringLiteral("information_id")), second);
        const QModelIndex colourCell =
            InfoInsertFrm->listModel->index(1, InfoInsertFrm->listModel->ColumnOf(ListColumn::ColourChange));
        // Row 1 is the first visit, and its colour cell is painted in the pen that visit drew
        // with.
        QCOMPARE(InfoInsertFrm->colourCells->CellColour(colourCell), QColor::fromRgb(PenPalette[0]));
    }

    // A visit that draws nothing stores -1, uses no colour and shows "(بدون تغییر)" on white.
    void visitWithoutDrawingUsesNoColour()
    {
        // A visit saved without drawing stores -1 as its colour.
        const qint64 first = insertVisit(QStringLiteral("IDLE"), false);
        QVERIFY(first > 0);
        QCOMPARE(colourOf(first), -1);
        // A new chassis gets its picture row on the first save, drawn on or not.
        QCOMPARE(pictureRows(), 1); // the picture is written on every save

        QVERIFY(openInsert(QStringLiteral("IDLE")));
        // Visits that drew nothing are not counted when choosing the pen, so the next visit still
        // gets the first one.
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[0]);
        const QModelIndex cell =
            InfoInsertFrm->listModel->index(0, InfoInsertFrm->listModel->ColumnOf(ListColumn::ColourChange));
        QCOMPARE(cell.data().toString(), QStringLiteral("(بدون تغییر)"));
        // The -1 cell is shown with text on white instead of a pen colour.
        QCOMPARE(InfoInsertFrm->colourCells->CellColour(cell), QColor(Qt::white));
        // A press without a move still counts as drawing.
        QTest::mouseClick(InfoInsertFrm->Image1, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(InfoInsertFrm->ListBox1->count(), 2);
        InfoInsertFrm->insertBtn->click();
        QCOMPARE(colourOf(value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong()), 0);
    }

    void fourteenthDrawingVisitIsRedAgain()
    {
        // Starts at 0 so the first insert makes a picture row; each later insert is passed the
        // returned id so every visit shares that one row.
        qint64 imageID = 0;
        // One visit per pen, numbered 0 up to PenColourCount - 1, all on one chassis; the 13 rows
        // checked below equal that loop count.
        for (int colour = 0; colour < PenColourCount; ++colour) {
            nextSecond();
            ColourVisit visit;
            visit.date = 1700000000;
            visit.chassis = QStringLiteral("MANY");
            visit.colourNumber = colour;
            imageID =
                InsertColourVisit(visit, imageID, ImageToStream(BodyPictureFromImage(EmptyBodyDiagram()))).imageID;
        }
        // After every pen has been used once, the next drawing visit wraps back to the first pen
        // and stores 0.
        QVERIFY(openInsert(QStringLiteral("MANY")));
        QCOMPARE(InfoInsertFrm->numrowsLbl->text(), QStringLiteral("13"));
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[0]);
        drawStroke(InfoInsertFrm, QPoint(40, 60), QPoint(120, 60));
        InfoInsertFrm->insertBtn->click();
        QCOMPARE(colourOf(value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong()), 0);
    }

    // Reset goes back to the clean template with one start snapshot, and the visit stores -1 unless it
    // draws again; going back to a snapshot keeps the colour in the insert window.
    void resetAndSnapshots()
    {
        QVERIFY(openInsert(QStringLiteral("RESET")));
        // Two strokes give three snapshots: the start plus one per stroke.
        drawStroke(InfoInsertFrm, QPoint(40, 60), QPoint(120, 60));
        drawStroke(InfoInsertFrm, QPoint(40, 100), QPoint(120, 100));
        QCOMPARE(InfoInsertFrm->ListBox1->count(), 3);
        InfoInsertFrm->resetBtn->click();
        QCOMPARE(InfoInsertFrm->ListBox1->count(), 1);
        // Reset empties the list back to the start entry and restores the plain template; the
        // comparison converts the template to the widget's RGB32 format, since QImage equality
        // also compares format.
        QCOMPARE(InfoInsertFrm->Image1->bodyPicture().image, EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32));
        QVERIFY(!InfoInsertFrm->drawed);
        // After reset the visit counts as not drawn, so it saves -1.
        InfoInsertFrm->insertBtn->click();
        QCOMPARE(colourOf(value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong()), -1);

        QVERIFY(openInsert(QStringLiteral("SNAP")));
        drawStroke(InfoInsertFrm, QPoint(40, 60), QPoint(120, 60));
        QListWidget *list = InfoInsertFrm->ListBox1;
        // Clicking the start snapshot brings the template pixels back, but the insert window still
        // counts the visit as drawn, so it saves the first pen rather than -1; the edit window
        // behaves differently below.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 60)), EmptyBodyDiagram().pixel(80, 60));
        QVERIFY(InfoInsertFrm->drawed);
        InfoInsertFrm->insertBtn->click();
        QCOMPARE(colourOf(value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong()), 0);
    }

    // Editing a visit that never drew: drawing gives it the colour a new visit would get, counting the
    // other visits only; going back to the start snapshot, or not drawing, keeps -1.
    void editOfVisitThatNeverDrew()
    {
        // The first visit draws, the second does not, so the edited visit has no colour of its
        // own.
        const qint64 red = insertVisit(QStringLiteral("EDIT"), true);
        const qint64 idle = insertVisit(QStringLiteral("EDIT"), false, QStringLiteral("قدیم"));
        QVERIFY(red > 0 && idle > 0);

        QVERIFY(openEdit(idle));
        QCOMPARE(InfoEditFrm->idLbl->text(), QStringLiteral("شناسه: ") + QString::number(idle));
        QCOMPARE(InfoEditFrm->nameEdt->text(), QStringLiteral("قدیم"));
        QCOMPARE(InfoEditFrm->chassisEdt->text(), QStringLiteral("EDIT"));
        // The stored colour -1 is kept in DBLastColorNumber, while the pen offered is the next one
        // after the one other drawing visit.
        QCOMPARE(InfoEditFrm->DBLastColorNumber, -1);
        QCOMPARE(InfoEditFrm->shapeColour(), PenPalette[1]);
        // The grid of the edit window leaves the edited visit out, so only the other visit is
        // counted and listed.
        QCOMPARE(InfoEditFrm->numrowsLbl->text(), QStringLiteral("1")); // never the edited visit itself
        QCOMPARE(InfoEditFrm->listZQuery.FieldInteger(QStringLiteral("information_id")), red);
        drawStroke(InfoEditFrm, QPoint(40, 150), QPoint(120, 150));
        QListWidget *list = InfoEditFrm->ListBox1;
        // Going back to the start snapshot in the edit window clears drawn, so the update below
        // keeps -1.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(!InfoEditFrm->drawed);
        InfoEditFrm->updateBtn->click();
        QVERIFY(!InfoEditFrm->isVisible());
        QCOMPARE(colourOf(idle), -1);

        QVERIFY(openEdit(idle));
        InfoEditFrm->nameEdt->setText(QStringLiteral("تازه"));
        // Drawing again and updating gives the visit the pen it was offered, 1, and writes the new
        // name in the same update.
        drawStroke(InfoEditFrm, QPoint(40, 150), QPoint(120, 150));
        InfoEditFrm->updateBtn->click();
        QCOMPARE(colourOf(idle), 1);
        QCOMPARE(value(QStringLiteral("SELECT `information_name` FROM `information` WHERE `information_id`=") +
                       QString::number(idle)),
                 QStringLiteral("تازه"));

        // A visit that drew keeps its own colour when edited.
        QVERIFY(openEdit(red));
        QCOMPARE(InfoEditFrm->shapeColour(), PenPalette[0]);
        // The edit window of the first visit shows the stroke the other visit saved at y = 150.
        QCOMPARE(pixelAt(InfoEditFrm, QPoint(80, 150)), PenPalette[1]);
        // Closing without changes writes nothing, empties the snapshot list and closes the grid
        // query.
        InfoEditFrm->closeBtn->click();
        QCOMPARE(colourOf(red), 0);
        QCOMPARE(InfoEditFrm->ListBox1->count(), 0);
        QVERIFY(!InfoEditFrm->listZQuery.IsOpen());
        // infoID outlives the close; the next SetInfoID replaces it.
        QCOMPARE(InfoEditFrm->infoID, red); // kept until the next SetInfoID
    }

    void editWindowWithoutAVisit_data()
    {
        QTest::addColumn<qint64>("infoID");
        QTest::addColumn<QString>("message");
        // An id of 0 and an id with no row give different messages; in both cases the window
        // closes after the OK.
        QTest::newRow("no id") << qint64(0) << QStringLiteral("شناسه اطلاعات قبل از ورود به فرم مشخص نشده است.");
        QTest::newRow("not found") << qint64(987654) << QStringLiteral("اطلاعات شناسه در پایگاه داده پیدا نشد.");
    }

    void editWindowWithoutAVisit()
    {
        QFETCH(qint64, infoID);
        QFETCH(QString, message);
        // The answer is armed before show() because the message appears while the window opens.
        ModalAnswer answer(ClickButton(InfoOk));
        InfoEditFrm->SetInfoID(infoID);
        InfoEditFrm->show();
        QTRY_VERIFY(answer.seenDialog());
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), message);
        QTRY_VERIFY(!InfoEditFrm->isVisible());
    }

    // Both questions when the picture is shared; one, and the picture row gone, with the last visit.
    void deleteAsksAndKeepsASharedPicture()
    {
        // Two drawing visits on one chassis share one picture row, so deleting either one needs
        // the shared-picture question.
        const qint64 first = insertVisit(QStringLiteral("DEL"), true);
        const qint64 second = insertVisit(QStringLiteral("DEL"), true);
        QVERIFY(first > 0 && second > 0);
        QVERIFY(openInsert(QStringLiteral("DEL")));
        // The insert window that is open on this chassis lists both visits and performs the
        // deletes below through its delete button.
        QCOMPARE(InfoInsertFrm->numrowsLbl->text(), QStringLiteral("2"));

        {
            // A Yes to the first question and a No to the shared warning deletes nothing.
            ModalAnswers refused({ClickButton(Yes), ClickButton(No)});
            InfoInsertFrm->Button5->click();
            QVERIFY2(refused.answeredAll(), qPrintable(refused.problems()));
            QCOMPARE(refused.messages(), (QStringList{QStringLiteral("مطمئنید؟"), SharedWarning}));
            QCOMPARE(visits(), 2);
        }
        {
            // Two Yes answers delete one visit and keep the picture row, which the remaining visit
            // still uses.
            ModalAnswers both({ClickButton(Yes), ClickButton(Yes)});
            InfoInsertFrm->Button5->click();
            QVERIFY2(both.answeredAll(), qPrintable(both.problems()));
            QCOMPARE(visits(), 1);
            QCOMPARE(pictureRows(), 1);
            QCOMPARE(InfoInsertFrm->numrowsLbl->text(), QStringLiteral("1"));
            // One drawing visit is left: this visit draws in the second colour now.
            QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[1]);
        }
        {
            // With only one visit left the shared warning is not asked; one confirmation deletes
            // the visit and its picture row together.
            ModalAnswer once(ClickButton(Yes));
            InfoInsertFrm->Button5->click();
            QVERIFY2(once.answered(), qPrintable(once.problem()));
            QCOMPARE(once.message(), QStringLiteral("مطمئنید؟"));
            QCOMPARE(visits(), 0);
            QCOMPARE(pictureRows(), 0);
            QCOMPARE(InfoInsertFrm->numrowsLbl->text(), QStringLiteral("0"));
            // No drawing visits remain, so the offered pen is the first again.
            QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[0]);
        }
        // The picture row went with the last visit: this visit's save writes a new one.
        drawStroke(InfoInsertFrm, QPoint(40, 300), QPoint(120, 300));
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        QCOMPARE(pictureRows(), 1);
        const qint64 last = value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong();
        BodyPicture stored;
        // The saved picture holds this stroke in the first pen at its middle point (80, 300).
        QCOMPARE(LoadInfoImage(stored, imageOf(last)), PictureLoad::Loaded);
        QCOMPARE(stored.image.pixel(80, 300), PenPalette[0]);
        QCOMPARE(colourOf(last), 0);
    }

    // Another workstation changed or deleted the visit while the edit window had it open and drew on
    // it. "keep mine" writes the window's name and strokes; "reload" shows the stored visit and picture
    // (the window's strokes dropped); "save as new" writes the window's visit as a new one sharing the
    // car's picture.
    void editSavedOverAnotherWorkstation_data()
    {
        // deleted chooses whether the other connection deletes the row or renames it and raises
        // its version; answer is the caption pressed in the conflict question.
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("answer");
        QTest::newRow("changed, keep mine") << false << KeepMineCaption;
        QTest::newRow("changed, reload") << false << ReloadCaption;
        QTest::newRow("deleted, save as new") << true << SaveAsNewCaption;
    }
    void editSavedOverAnotherWorkstation()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, answer);
        // Two visits without drawing; the one opened for editing is the newer, so MAX(id) is still
        // its id after an update in place.
        const qint64 kept = insertVisit(QStringLiteral("CONF"), false, QStringLiteral("دیگر"));
        const qint64 id = insertVisit(QStringLiteral("CONF"), false, QStringLiteral("اول"));
        QVERIFY(kept > 0 && id > 0);
        QVERIFY(openEdit(id));
        InfoEditFrm->nameEdt->setText(QStringLiteral("من"));
        const QPoint stroke(80, 250);
        drawStroke(InfoEditFrm, stroke - QPoint(40, 0), stroke + QPoint(40, 0));
        // Remembers the pen the edit window drew with, which must differ from white for the later
        // comparisons to mean anything.
        const QRgb pen = pixelAt(InfoEditFrm, stroke);
        QVERIFY(pen != qRgb(255, 255, 255));

        const QString where = QStringLiteral(" WHERE `information_id`=") + QString::number(id);
        // Changes the row behind the open window's back through the installation's own connection;
        // the version increase is what marks the row as changed.
        m_installation->exec(deleted ? QStringLiteral("DELETE FROM `information`") + where
                                     : QStringLiteral("UPDATE `information` SET `information_name`='دیگری', "
                                                      "`information_version`=`information_version`+1") +
                                           where);
        ModalAnswer asked(ClickButton(answer));
        // The update sees the change and asks how to go on; the answer picks one of the three
        // captions.
        InfoEditFrm->updateBtn->click();
        QVERIFY2(asked.answered(), qPrintable(asked.problem()));

        const qint64 last = value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong();
        BodyPicture stored;
        // The picture is read through the other visit's image id, which both visits share.
        QCOMPARE(LoadInfoImage(stored, imageOf(kept)), PictureLoad::Loaded);
        // In every branch the car keeps a single picture row.
        QCOMPARE(pictureRows(), 1);
        // Reload keeps the window open with the other connection's name and the stored picture, so
        // the window's stroke is gone from both the screen and the row.
        if (answer == ReloadCaption) {
            QVERIFY(InfoEditFrm->isVisible());
            QCOMPARE(InfoEditFrm->nameEdt->text(), QStringLiteral("دیگری"));
            QCOMPARE(pixelAt(InfoEditFrm, stroke), stored.image.pixel(stroke));
            QVERIFY(stored.image.pixel(stroke) != pen);
            InfoEditFrm->close();
            return;
        }
        QVERIFY(!InfoEditFrm->isVisible());
        // Keep mine updates the same row, save as new adds a row after the delete; either way two
        // visits remain.
        QCOMPARE(visits(), 2);
        QCOMPARE(value(QStringLiteral("SELECT `information_name` FROM `information` WHERE `information_id`=") +
                       QString::number(last)),
                 QStringLiteral("من"));
        // Only keep mine writes under the opened visit's id; save as new gets a new, larger id.
        QCOMPARE(last == id, !deleted);
        QCOMPARE(imageOf(last), imageOf(kept));
        // The stroke in the shared picture has the colour of whatever pen number the saved visit
        // stored.
        QCOMPARE(stored.image.pixel(stroke), PenColour(colourOf(last)));
    }

    // The insert window of a car is open and draws while another workstation saves a visit of the same
    // car with a stroke of its own in the pen the window was offered too. The window's save keeps the
    // other stroke and moves its own to the next pen, which its visit stores and the window shows.
    void twoWorkstationsDrawOnOneCar()
    {
        const qint64 first = insertVisit(QStringLiteral("CAR"), true);
        QVERIFY(first > 0);
        QVERIFY(openInsert(QStringLiteral("CAR")));
        // One drawing visit already exists, so the open window is offered pen 1.
        QCOMPARE(InfoInsertFrm->colorID, 1);
        const QPoint mine(80, 250);
        drawStroke(InfoInsertFrm, mine - QPoint(40, 0), mine + QPoint(40, 0));

        const QPoint theirs(80, 150);
        {
            REQUIRE_TEST_SERVER(server);
            // A second data module with its own name and connection stands in for the other
            // workstation's save.
            TMainDatMudle other(QStringLiteral("OtherWorkstation"));
            other.SetConnection(server.host, server.port, server.user, server.password, m_installation->database);
            other.Connect();
            PictureEdit edit;
            QVERIFY(LoadInfoImage(edit.drawn, imageOf(first)) == PictureLoad::Loaded);
            // The other save starts from the picture as loaded and has seen one drawing visit, so
            // it also draws in pen 1.
            edit.start = edit.drawn.image;
            edit.drawingVisitsSeen = 1;
            DrawPenLine(edit.drawn.image, theirs - QPoint(40, 0), theirs + QPoint(40, 0), PenColour(1));
            ColourVisit visit;
            visit.date = 1700000000;
            visit.chassis = QStringLiteral("CAR");
            visit.colourNumber = 1;
            // The other save gets pen 1, the same pen the open window was offered.
            QCOMPARE(InsertColourVisit(visit, imageOf(first), edit).colourNumber, 1);
            // Points the shared query back at the main module's query before `other` is destroyed
            // at the closing brace, so the windows do not use a query that belonged to it.
            SetSharedQuery(&MainDatMudle->MainZQuery);
        }

        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        const qint64 last = value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong();
        // The window's save finds pen 1 taken by the other visit and stores pen 2.
        QCOMPARE(colourOf(last), 2);
        QCOMPARE(pictureRows(), 1);
        BodyPicture stored;
        QCOMPARE(LoadInfoImage(stored, imageOf(last)), PictureLoad::Loaded);
        // The stored picture keeps the other stroke in pen 1, has the window's stroke moved to pen
        // 2 and still shows the first visit's stroke in pen 0.
        QCOMPARE(stored.image.pixel(theirs), PenColour(1));
        QCOMPARE(stored.image.pixel(mine), PenColour(2));
        QCOMPARE(stored.image.pixel(QPoint(80, 60)), PenColour(0));
    }

    // A chassis number with a quote and a backslash is written, shown and found as entered.
    void chassisWithQuoteAndBackslash()
    {
        // A single quote, a backslash and a double quote, each of which would end or escape a
        // string written straight into SQL text.
        const QString chassis = QStringLiteral("AB'12\\34\"");
        QVERIFY(insertVisit(chassis, true) > 0);
        QCOMPARE(value(QStringLiteral("SELECT `information_chassisnumber` FROM `information`")), chassis);
        QVERIFY(openInsert(chassis));
        QCOMPARE(InfoInsertFrm->chassisEdt->text(), chassis);
        // The second open finds the first visit by this exact chassis and offers the next pen.
        QCOMPARE(InfoInsertFrm->numrowsLbl->text(), QStringLiteral("1"));
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[1]);
        const QModelIndex cell =
            InfoInsertFrm->listModel->index(0, InfoInsertFrm->listModel->ColumnOf(ListColumn::Chassis));
        QCOMPARE(cell.data().toString(), chassis);
    }

    // Arabic letter forms are written in their Persian forms, Persian digits of the telephone in Latin.
    void typedTextIsWrittenInOneSpelling()
    {
        QVERIFY(openInsert(QStringLiteral("TEXT")));
        // Typed key by key: the letters are dropped and only digits stay in the box, still as
        // typed; the Latin form is written only at save.
        TypeText(InfoInsertFrm->phoneNumberEdt, QStringLiteral("۰۹۱۲abc٣٤"));
        QCOMPARE(InfoInsertFrm->phoneNumberEdt->text(), QStringLiteral("۰۹۱۲٣٤")); // digits only
        // Blanks around the name are dropped and the Arabic letter forms are written in their
        // Persian forms, as the expected row shows.
        InfoInsertFrm->nameEdt->setText(QStringLiteral("  \u0639\u0644\u064A  "));
        InfoInsertFrm->colorEdt->setText(QStringLiteral("\u0645\u062A\u0627\u0644\u064A\u0643"));
        InfoInsertFrm->plaqueEdt->setText(QStringLiteral("۱۲ \u0643 ۳۴۵"));
        InfoInsertFrm->colorInspectionMemo->setPlainText(QStringLiteral("\u064A\nدوم"));
        InfoInsertFrm->descMemo->setPlainText(QStringLiteral("\u0643"));
        InfoInsertFrm->insertBtn->click();
        // All fields are read as one string joined with '|', so one comparison covers each field
        // and its spelling.
        QCOMPARE(
            value(QStringLiteral("SELECT CONCAT_WS('|', `information_name`, `information_phonenumber`, "
                                 "`information_colorinfo`, `information_plaqueinfo`, `information_colorinspection`, "
                                 "`information_description`) FROM `information`")),
            QStringLiteral("علی|091234|متالیک|۱۲ ک ۳۴۵|ی\nدوم|ک"));
    }

    // The server refuses the visit: nothing is written, the server's text is shown, and the window keeps
    // what was typed and drawn; the next save goes through.
    void refusedSaveKeepsEverything()
    {
        // The trigger raises an error with its own message on any insert into the visits table, so
        // the save fails on the server.
        RunSql(QStringLiteral("CREATE TRIGGER `refuse_visits` BEFORE INSERT ON `information` FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='visits refused for the test'"),
               false);
        QVERIFY(openInsert(QStringLiteral("REFUSE")));
        InfoInsertFrm->nameEdt->setText(QStringLiteral("مانده"));
        drawStroke(InfoInsertFrm, QPoint(40, 60), QPoint(120, 60));
        {
            // The error is shown in a platform message box, so its OK caption comes from
            // platformOk.
            ModalAnswer error(ClickButton(platformOk()));
            InfoInsertFrm->insertBtn->click();
            QVERIFY2(error.answered(), qPrintable(error.problem()));
            // The message carries both the server's text and the window's own note that nothing
            // was saved.
            QVERIFY2(error.message().contains(QStringLiteral("visits refused for the test")),
                     qPrintable(error.message()));
            QVERIFY(error.message().contains(QStringLiteral("اطلاعات ذخیره نشد")));
        }
        QVERIFY(InfoInsertFrm->isVisible());
        QCOMPARE(InfoInsertFrm->nameEdt->text(), QStringLiteral("مانده"));
        // The stroke is still on the picture in the first pen after the failure.
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 60)), PenPalette[0]);
        // Ends any transaction still open on the program's connection before the counts are read.
        RunSql(QStringLiteral("COMMIT"), false);
        QCOMPARE(visits(), 0);
        // Neither the visit nor its picture row was written.
        QCOMPARE(pictureRows(), 0);

        RunSql(QStringLiteral("DROP TRIGGER `refuse_visits`"), false);
        // With the trigger gone the same window saves at once, writing one visit and one picture
        // row.
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
        QCOMPARE(pictureRows(), 1);
    }

    // A stored picture that cannot be read: "تصویر پیدا نشد." and the template; the save writes a sound
    // picture into the same row.
    void brokenPictureIsReplacedBySave()
    {
        const qint64 first = insertVisit(QStringLiteral("BROKEN"), true);
        const qint64 imageID = imageOf(first);
        // Overwrites the stored picture with bytes that are not an image, keeping the row itself.
        RunSql(QStringLiteral("UPDATE `info-image` SET `info-image_picture`='not a picture'"), false);
        nextSecond();
        // The prompt is answered first, then the OK of the "picture not found" message that
        // follows.
        ModalAnswers flow({TypeAndClick(QStringLiteral("BROKEN"), Send), ClickButton(platformOk())});
        InfoInsertFrm->show();
        QTRY_COMPARE(flow.pending(), 0);
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        QCOMPARE(flow.messages().last(), QStringLiteral("تصویر پیدا نشد."));
        QTRY_COMPARE(InfoInsertFrm->ListBox1->count(), 1);
        QCOMPARE(InfoInsertFrm->Image1->bodyPicture().image, EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32));
        // The picture could not be read, but the first visit still counts as drawing, so pen 1 is
        // offered on the template.
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[1]);
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        BodyPicture stored;
        // The save writes a readable picture into the same row; the count stays at one.
        QCOMPARE(LoadInfoImage(stored, imageID), PictureLoad::Loaded);
        QCOMPARE(pictureRows(), 1);
    }

    // The edit window opened from the insert window's grid: the grid shows the change afterwards, and
    // strokes saved there stay under this visit's strokes when this visit is saved.
    void editFromTheInsertWindow()
    {
        // The first visit draws in pen 0 and is the row the edit button opens.
        const qint64 first = insertVisit(QStringLiteral("FROM"), true, QStringLiteral("پیش"));
        QVERIFY(first > 0);
        QVERIFY(openInsert(QStringLiteral("FROM")));
        drawStroke(InfoInsertFrm, QPoint(40, 200), QPoint(120, 200));
        // Runs when the edit window appears: waits for it to load, renames, draws at y = 300 and
        // updates, which closes it.
        ModalAnswer edit(ActOn<TInfoEditFrm>(QStringLiteral("rename, draw and save"), [](TInfoEditFrm *window) {
            if (!QTest::qWaitFor([window] { return window->ListBox1->count() > 0; }, 5000))
                return;
            window->nameEdt->setText(QStringLiteral("پس"));
            drawStroke(window, QPoint(40, 300), QPoint(120, 300));
            window->updateBtn->click();
        }));
        // Opens the edit window for the grid's current visit; the answer acts inside it before the
        // click returns.
        InfoInsertFrm->Button4->click();
        QVERIFY2(edit.answered(), qPrintable(edit.problem()));
        // The grid is read again after the edit, so it shows the new name on the same visit id.
        QCOMPARE(InfoInsertFrm->listZQuery.FieldText(QStringLiteral("information_name")), QStringLiteral("پس"));
        QCOMPARE(InfoInsertFrm->listZQuery.FieldInteger(QStringLiteral("information_id")), first);
        // The edit window's stroke in pen 0 joins the picture under the insert window's own stroke
        // in pen 1.
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 300)), PenPalette[0]);
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 200)), PenPalette[1]);
        // The start snapshot takes in the edited picture too, so going back to it keeps the
        // strokes the edit window saved.
        QCOMPARE(InfoInsertFrm->snapshots.Image(0).pixel(80, 300), PenPalette[0]);

        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        BodyPicture stored;
        QCOMPARE(LoadInfoImage(stored, imageOf(first)), PictureLoad::Loaded);
        QCOMPARE(stored.image.pixel(80, 60), PenPalette[0]);
        QCOMPARE(stored.image.pixel(80, 200), PenPalette[1]);
        // The saved picture holds the first visit's, the edit window's and this visit's strokes,
        // each in its own pen.
        QCOMPARE(stored.image.pixel(80, 300), PenPalette[0]);
    }

    // A window whose fields or drawing changed asks before it is closed without saving ("No" the
    // default, so Enter keeps it open); an unchanged one, or one whose strokes were taken back in the edit
    // window, closes at once.
    void changedWindowAsksBeforeClosing_data()
    {
        // edit picks the window, change what is altered before closing, how the way of closing,
        // and answer the reply to the discard question, empty when no question may appear.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::newRow("insert unchanged, Esc") << false << "none"
                                               << "esc"
                                               << "";
        QTest::newRow("insert name, Esc, No") << false << "name"
                                              << "esc"
                                              << "no";
        QTest::newRow("insert stroke, close button, Yes") << false << "stroke"
                                                          << "button"
                                                          << "yes";
        QTest::newRow("insert day, close box, Enter") << false << "day"
                                                      << "box"
                                                      << "enter";
        QTest::newRow("edit unchanged, close box") << true << "none"
                                                   << "box"
                                                   << "";
        // The stroke is taken back by choosing the start snapshot again, which in the edit window
        // counts as no change.
        QTest::newRow("edit stroke taken back, Esc") << true << "undone"
                                                     << "esc"
                                                     << "";
        QTest::newRow("edit remarks, close button, No") << true << "remarks"
                                                        << "button"
                                                        << "no";
        QTest::newRow("edit stroke, Esc, Yes") << true << "stroke"
                                               << "esc"
                                               << "yes";
    }

    void changedWindowAsksBeforeClosing()
    {
        QFETCH(bool, edit);
        QFETCH(QString, change);
        QFETCH(QString, how);
        QFETCH(QString, answer);
        TColourVisitForm *w = InfoInsertFrm;
        if (edit) {
            // The edit case needs a saved visit first; its name differs from the one typed later,
            // so the final query can tell them apart.
            const qint64 id = insertVisit(QStringLiteral("ASK"), false, QStringLiteral("پیشین"));
            QVERIFY(id > 0);
            QVERIFY(openEdit(id));
            w = InfoEditFrm;
        } else {
            QVERIFY(openInsert(QStringLiteral("ASK")));
        }
        // Taken after the window is open, so any later difference would come from the close.
        const int before = visits();
        QVERIFY(activeWithFocusOnName(w));
        if (change == QLatin1String("name"))
            TypeText(w->nameEdt, QStringLiteral("تازه"));
        else if (change == QLatin1String("remarks"))
            w->descMemo->setPlainText(QStringLiteral("توضیح تازه"));
        else if (change == QLatin1String("day"))
            w->dateXCalPlannerDatePicker->setDate(QDate(2024, 7, 20));
        else if (change == QLatin1String("stroke") || change == QLatin1String("undone"))
            drawStroke(w, QPoint(40, 60), QPoint(120, 60));
        // Returning to the first snapshot undoes the stroke just drawn.
        if (change == QLatin1String("undone"))
            w->ListBox1->setCurrentRow(0);
        // Activates again, because setting the date or typing may have moved the focus.
        QVERIFY(activeWithFocusOnName(w));

        QList<ModalAction> answers;
        if (answer == QLatin1String("enter"))
            answers << Act(QStringLiteral("press Enter"),
                           [](QWidget *dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
        else if (!answer.isEmpty())
            answers << ClickButton(answer == QLatin1String("yes") ? Yes : No);
        ModalAnswers flow(answers);
        // The three ways out: Esc in the name box, the close button, or the window's own close, as
        // the title bar box would.
        if (how == QLatin1String("esc"))
            QTest::keyClick(w->nameEdt, Qt::Key_Escape);
        else if (how == QLatin1String("button"))
            w->closeBtn->click();
        else
            w->close();
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        if (!answer.isEmpty())
            QCOMPARE(flow.messages(), QStringList{TRecordWindow::DiscardQuestion});
        // A No or an Enter keeps the window open with its changes; a Yes or no question closes it.
        const bool kept = answer == QLatin1String("no") || answer == QLatin1String("enter");
        QTRY_COMPARE(w->isVisible(), kept);
        if (kept && change == QLatin1String("name"))
            QCOMPARE(w->nameEdt->text(), QStringLiteral("تازه"));
        if (kept && change == QLatin1String("day"))
            QCOMPARE(w->dateXCalPlannerDatePicker->date(), QDate(2024, 7, 20));
        QCOMPARE(visits(), before);
        // Nothing was saved: no row has the new name and no row has a description.
        QCOMPARE(visits(QStringLiteral("`information_name`='تازه' OR `information_description`<>''")), 0);
    }

    // A picture whose bitmap file is larger than the reader takes is refused before the save, with a
    // Persian message; nothing is written and the window keeps the picture and the fields.
    void pictureTooLargeIsRefusedAtSave_data()
    {
        QTest::addColumn<QSize>("size");
        // At 24 bits a 4800-pixel row takes 14400 bytes, so the pixel data is 69,120,000 bytes.
        QTest::newRow("4800 x 4800 workshop picture at 24 bits") << QSize(4800, 4800);
        // A 3-pixel row takes 9 bytes, padded to 12; times 5963778 rows that is 71,565,336 bytes
        // of pixel data.
        QTest::newRow("3 x 5963778 crafted picture") << QSize(3, 5963778);
    }

    void pictureTooLargeIsRefusedAtSave()
    {
        QFETCH(QSize, size);
        QImage huge(size, QImage::Format_RGB32);
        huge.fill(Qt::white);
        T_SourceFrm source;
        // The picture set on the source window's main image becomes the template a new chassis
        // starts with.
        source.infoMainImage->setPicture(huge);
        // Drops the local copy so only the source window holds the large image.
        huge = QImage();
        _SourceFrm = &source;
        // Clears the global pointer on every way out of this function, including a failed QVERIFY,
        // because `source` is destroyed when the function returns.
        const auto forget = qScopeGuard([] { _SourceFrm = nullptr; });
        QVERIFY(openInsert(QStringLiteral("HUGE")));
        QCOMPARE(InfoInsertFrm->Image1->bodyPicture().image.size(), size);
        InfoInsertFrm->nameEdt->setText(QStringLiteral("بزرگ"));
        // A click counts as drawing, so the save has a picture to write.
        QTest::mouseClick(InfoInsertFrm->Image1, Qt::LeftButton, {}, QPoint(1, 1));
        {
            ModalAnswer refused(ClickButton(InfoOk));
            InfoInsertFrm->insertBtn->click();
            QVERIFY2(refused.answered(), qPrintable(refused.problem()));
            // The refusal comes before anything is written, with its own Persian text.
            QVERIFY2(refused.message().contains(QStringLiteral("بزرگ‌تر از اندازهٔ مجاز")),
                     qPrintable(refused.message()));
        }
        QVERIFY(InfoInsertFrm->isVisible());
        QCOMPARE(InfoInsertFrm->nameEdt->text(), QStringLiteral("بزرگ"));
        // The window keeps the full-size picture and the typed name after the refusal.
        QCOMPARE(InfoInsertFrm->Image1->bodyPicture().image.size(), size);
        RunSql(QStringLiteral("COMMIT"), false);
        QCOMPARE(visits(), 0);
        QCOMPARE(pictureRows(), 0);
        // Closes without the discard question, since the window was changed and cleanup expects no
        // dialog.
        InfoInsertFrm->closeWithoutAsking();
    }

    // A stored picture that inflates to more than the reader takes (written by an earlier program) is
    // never replaced by the empty template: the window says so, the picture cannot be drawn on, and the
    // visits are saved with the stored picture left as it was.
    void storedPictureTooLargeToReadIsKept()
    {
        // A bitmap header followed by LargestBitmapFile zero bytes, two bytes more than the reader
        // takes, stored compressed so the row itself stays small.
        const QByteArray huge = CompressStream(QByteArray("BM") + QByteArray(LargestBitmapFile, '\0'));
        ColourVisit visit;
        visit.date = 1700000000;
        visit.chassis = QStringLiteral("KEPT");
        visit.colourNumber = 0;
        // Written straight through the record layer, outside the windows, as an earlier program
        // would have stored it.
        const SavedColourVisit first = InsertColourVisit(visit, 0, huge);
        const QString digest = QStringLiteral("SELECT MD5(`info-image_picture`) FROM `info-image`");
        // An MD5 of the stored bytes, to prove later that the save left them untouched.
        const QString storedBefore = value(digest);

        nextSecond();
        // The prompt, then the OK of the message saying the stored picture is kept as it is.
        ModalAnswers flow({TypeAndClick(QStringLiteral("KEPT"), Send), ClickButton(InfoOk)});
        InfoInsertFrm->show();
        QTRY_COMPARE(flow.pending(), 0);
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        QVERIFY2(flow.messages().last().contains(QStringLiteral("دست نخورده")), qPrintable(flow.messages().last()));
        QTRY_COMPARE(InfoInsertFrm->ListBox1->count(), 1);
        // The picture widget is disabled, so the click below adds no snapshot and draws nothing.
        QVERIFY(!InfoInsertFrm->Image1->isEnabled());
        QTest::mouseClick(InfoInsertFrm->Image1, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!InfoInsertFrm->drawed);
        InfoInsertFrm->nameEdt->setText(QStringLiteral("دوم"));
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 2);
        QCOMPARE(pictureRows(), 1);
        // The new visit points to the same picture row, stores -1 since it could not draw, and the
        // stored bytes are unchanged.
        QCOMPARE(imageOf(lastVisit()), first.imageID);
        QCOMPARE(colourOf(lastVisit()), -1);
        QCOMPARE(value(digest), storedBefore);
    }

    // An edit window opened from the insert window's grid takes the pen colour the insert window had:
    // afterwards the insert window counts again, its strokes take the next colour, and its save stores
    // that colour over the edit window's strokes.
    void editFromTheInsertWindowMovesItToTheNextColour()
    {
        const qint64 idle = insertVisit(QStringLiteral("TURN"), false);
        QVERIFY(idle > 0);
        QVERIFY(openInsert(QStringLiteral("TURN")));
        // The earlier visit drew nothing, so this window is offered the first pen.
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[0]);
        drawStroke(InfoInsertFrm, QPoint(40, 200), QPoint(120, 200));
        // The edit window of the idle visit draws at y = 300 and saves, taking the first pen,
        // which is free.
        ModalAnswer edit(ActOn<TInfoEditFrm>(QStringLiteral("draw and save"), [](TInfoEditFrm *window) {
            if (!QTest::qWaitFor([window] { return window->ListBox1->count() > 0; }, 5000))
                return;
            drawStroke(window, QPoint(40, 300), QPoint(120, 300));
            window->updateBtn->click();
        }));
        InfoInsertFrm->Button4->click();
        QVERIFY2(edit.answered(), qPrintable(edit.problem()));
        // The idle visit now stores pen 0.
        QCOMPARE(colourOf(idle), 0);
        // Back in the insert window one drawing visit is counted, so the pen moves to 1 and the
        // stroke already drawn at y = 200 is recoloured with it, in the snapshot as well.
        QCOMPARE(InfoInsertFrm->shapeColour(), PenPalette[1]);
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 200)), PenPalette[1]);
        QCOMPARE(pixelAt(InfoInsertFrm, QPoint(80, 300)), PenPalette[0]);
        QCOMPARE(InfoInsertFrm->snapshots.Image(1).pixel(80, 200), PenPalette[1]);

        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        // The insert window's save stores pen 1 over the edit window's pen 0 stroke.
        QCOMPARE(colourOf(lastVisit()), 1);
        BodyPicture stored;
        QCOMPARE(LoadInfoImage(stored, imageOf(lastVisit())), PictureLoad::Loaded);
        QCOMPARE(stored.image.pixel(80, 200), PenPalette[1]);
        QCOMPARE(stored.image.pixel(80, 300), PenPalette[0]);
    }

    // The picture row of the chassis went missing; the edit window opened from the insert window writes a
    // new one, and the insert window's save goes onto that row: one picture row with both windows'
    // strokes, shared by every visit of the chassis.
    void missingPictureRowIsWrittenOnceForBothWindows()
    {
        const qint64 first = insertVisit(QStringLiteral("LOST"), true);
        QVERIFY(first > 0);
        // Removes the picture row while the visit still refers to it.
        RunSql(QStringLiteral("DELETE FROM `info-image`"), false);
        nextSecond();
        {
            // The prompt, then the OK of the message that the picture was not found.
            ModalAnswers flow({TypeAndClick(QStringLiteral("LOST"), Send), ClickButton(platformOk())});
            InfoInsertFrm->show();
            QTRY_COMPARE(flow.pending(), 0);
            QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        }
        // The window opens on the template with its one start snapshot.
        QTRY_COMPARE(InfoInsertFrm->ListBox1->count(), 1);
        drawStroke(InfoInsertFrm, QPoint(40, 200), QPoint(120, 200));
        {
            // The edit window finds no picture either ("تصویر پیدا نشد." as it opens), then draws and saves.
            ModalAnswers edit({ClickButton(platformOk()),
                               ActOn<TInfoEditFrm>(QStringLiteral("draw and save"), [](TInfoEditFrm *window) {
                                   if (!QTest::qWaitFor([window] { return window->ListBox1->count() > 0; }, 5000))
                                       return;
                                   drawStroke(window, QPoint(40, 300), QPoint(120, 300));
                                   window->updateBtn->click();
                               })});
            InfoInsertFrm->Button4->click();
            QVERIFY2(edit.answeredAll(), qPrintable(edit.problems()));
        }
        // The edit window's save wrote one new picture row.
        QCOMPARE(pictureRows(), 1);
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        // The insert window's save goes onto that row instead of making a second one.
        QCOMPARE(pictureRows(), 1);
        // Both visits of the chassis now point to the row the edit window wrote.
        QCOMPARE(visits(QStringLiteral("`info-image_id`=") + QString::number(imageOf(first))), 2);
        BodyPicture stored;
        QCOMPARE(LoadInfoImage(stored, imageOf(first)), PictureLoad::Loaded);
        QCOMPARE(stored.image.pixel(80, 300), PenPalette[0]);
        QCOMPARE(stored.image.pixel(80, 200), PenPalette[1]);
    }

    // The snapshot list follows the arrow keys as it follows clicks; in the edit window going back to the
    // start and forward again still counts as drawn.
    void snapshotsFollowTheArrowKeys()
    {
        const qint64 idle = insertVisit(QStringLiteral("ARROW"), false);
        QVERIFY(idle > 0);
        QVERIFY(openEdit(idle));
        // The loaded picture before any stroke, to compare with the start snapshot.
        const QImage start = InfoEditFrm->Image1->bodyPicture().image;
        drawStroke(InfoEditFrm, QPoint(40, 60), QPoint(120, 60));
        drawStroke(InfoEditFrm, QPoint(40, 100), QPoint(120, 100));
        const QImage drawn = InfoEditFrm->Image1->bodyPicture().image;
        QListWidget *list = InfoEditFrm->ListBox1;
        QCOMPARE(list->count(), 3);
        InfoEditFrm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(InfoEditFrm));
        list->setFocus();
        // Up from the third entry shows the second: the second stroke gone, the first still there
        // in pen 0.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(pixelAt(InfoEditFrm, QPoint(80, 100)), start.pixel(80, 100));
        QCOMPARE(pixelAt(InfoEditFrm, QPoint(80, 60)), PenPalette[0]);
        // Up again shows the start, and the edit window no longer counts the visit as drawn.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(InfoEditFrm->Image1->bodyPicture().image, start);
        QVERIFY(!InfoEditFrm->drawed);
        // Down twice returns to the last snapshot, which counts as drawn again, so the update
        // stores pen 0.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(InfoEditFrm->Image1->bodyPicture().image, drawn);
        QVERIFY(InfoEditFrm->drawed);
        InfoEditFrm->updateBtn->click();
        QVERIFY(!InfoEditFrm->isVisible());
        QCOMPARE(colourOf(idle), 0);
    }

    // The visit's day is changed from the keyboard: F4 or Alt+Down opens the month grid, the arrows move
    // the day (right to left: Left is the next day), Page Up / Down the month, Enter chooses.
    void dayChangedWithKeys_data()
    {
        // openKey and modifiers open the month grid, moves are the keys pressed in it, expected
        // the day chosen with Enter.
        QTest::addColumn<int>("openKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("moves");
        QTest::addColumn<QDate>("expected");
        // Right to left, Left is the next day: two presses move the clock's day two days on.
        QTest::newRow("F4, Left Left") << int(Qt::Key_F4) << 0 << QList<int>{Qt::Key_Left, Qt::Key_Left}
                                       << QDate(2024, 8, 3);
        QTest::newRow("Alt+Down, Up, Right")
            << int(Qt::Key_Down) << int(Qt::AltModifier) << QList<int>{Qt::Key_Up, Qt::Key_Right} << QDate(2024, 7, 24);
        QTest::newRow("F4, Page Up, Down")
            << int(Qt::Key_F4) << 0 << QList<int>{Qt::Key_PageUp, Qt::Key_Down} << QDate(2024, 7, 8);
    }

    void dayChangedWithKeys()
    {
        QFETCH(int, openKey);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, moves);
        QFETCH(QDate, expected);
        QVERIFY(openInsert(QStringLiteral("DAYKEYS")));
        QVERIFY(activeWithFocusOnName(InfoInsertFrm));
        TShamsiDatePicker *picker = InfoInsertFrm->dateXCalPlannerDatePicker;
        // The key goes to the name box, so the shortcut works from anywhere in the window, not
        // only from the picker.
        QTest::keyClick(InfoInsertFrm->nameEdt, Qt::Key(openKey), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(picker->popup()->isVisible());
        for (const int key : moves)
            QTest::keyClick(picker->popup(), Qt::Key(key));
        QTest::keyClick(picker->popup(), Qt::Key_Return);
        QTRY_VERIFY(!picker->popup()->isVisible());
        QCOMPARE(picker->date(), expected);
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        // The saved time is turned back into a day, which must equal the day chosen.
        QCOMPARE(StoredToDay(value(QStringLiteral("SELECT `information_date` FROM `information`")).toLongLong()),
                 expected);
    }

    // Enter on a focused button presses it: the save button saves, the close button closes.
    // A returning car: a new visit starts with the owner, phone, car and plate of the car's newest record
    // of any kind, whichever spelling of the chassis number it was stored with; nothing else is filled,
    // and a window left as it was filled closes without a question.
    void prefillFromTheCarsLatestRecord_data()
    {
        // technicalChassis is written on a technical record, with blanks around it, in other
        // letter cases or letter forms, to check how the chassis is matched; typed is what the
        // prompt receives.
        QTest::addColumn<QString>("technicalChassis"); // empty: no technical record
        QTest::addColumn<int>("technicalAfterVisit");  // seconds from the colour visit's date
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected"); // name, phone, car, plate
        const QStringList fromTechnical{QStringLiteral("فنی"), QStringLiteral("0912"), QStringLiteral("پژو سفید"),
                                        QStringLiteral("۱۲ب۳۴۵")};
        const QStringList fromVisit{QStringLiteral("رنگ"), QStringLiteral("0935"), QStringLiteral("سمند"),
                                    QStringLiteral("۹۹ج۱۱۱")};
        QTest::newRow("technical newer, Arabic letters, other case, blanks")
            << QStringLiteral("  ab\u0643\u064A7 ") << 3600 << QStringLiteral(" AB\u06A9\u06CC7") << fromTechnical;
        // Older by a day, the technical record loses to the colour visit.
        QTest::newRow("technical older") << QStringLiteral("AB\u06A9\u06CC7") << -86400
                                         << QStringLiteral("AB\u06A9\u06CC7") << fromVisit;
        // A chassis with one character more is another car, so its newer record is not used.
        QTest::newRow("another car's newer record")
            << QStringLiteral("AB\u06A9\u06CC77") << 3600 << QStringLiteral("AB\u06A9\u06CC7") << fromVisit;
        QTest::newRow("a car never seen")
            << QString() << 0 << QStringLiteral("NEW7") << QStringList{QString(), QString(), QString(), QString()};
    }

    void prefillFromTheCarsLatestRecord()
    {
        QFETCH(QString, technicalChassis);
        QFETCH(int, technicalAfterVisit);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        // The first visit is saved with all four fields and a description, to see what the next
        // visit takes over.
        QVERIFY(openInsert(QStringLiteral("AB\u06A9\u06CC7")));
        InfoInsertFrm->nameEdt->setText(QStringLiteral("رنگ"));
        InfoInsertFrm->phoneNumberEdt->setText(QStringLiteral("0935"));
        InfoInsertFrm->colorEdt->setText(QStringLiteral("سمند"));
        InfoInsertFrm->plaqueEdt->setText(QStringLiteral("۹۹ج۱۱۱"));
        InfoInsertFrm->descMemo->setPlainText(QStringLiteral("توضیح قبلی"));
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        // The technical record's date is placed relative to this visit's stored date.
        const qint64 visitDate = value(QStringLiteral("SELECT `information_date` FROM `information`")).toLongLong();
        if (!technicalChassis.isEmpty())
            m_installation->exec(
                QStringLiteral(
                    "INSERT INTO `technical` (`technical_date`, `technical_name`, `technical_phonenumber`, "
                    "`technical_colorinfo`, `technical_plaqueinfo`, `technical_chassisnumber`, "
                    "`technical_description`) VALUES (%1, 'فنی', '0912', 'پژو سفید', '۱۲ب۳۴۵', '%2', 'شرح فنی')")
                    .arg(visitDate + technicalAfterVisit)
                    .arg(technicalChassis));

        QVERIFY(openInsert(typed));
        TColourVisitForm *w = InfoInsertFrm;
        QCOMPARE(
            (QStringList{w->nameEdt->text(), w->phoneNumberEdt->text(), w->colorEdt->text(), w->plaqueEdt->text()}),
            expected);
        // Only the four car fields are taken over; the description and inspection text start
        // empty.
        QVERIFY(w->descMemo->toPlainText().isEmpty());
        QVERIFY(w->colorInspectionMemo->toPlainText().isEmpty());
        // A filled window counts as unchanged, so Esc closes it without the discard question.
        QVERIFY(!w->isChanged());
        QVERIFY(activeWithFocusOnName(w));
        QTest::keyClick(w->nameEdt, Qt::Key_Escape); // no question: the cleanup fails on an unanswered one
        QTRY_VERIFY(!w->isVisible());

        // The operator changes what was filled; the save keeps the rest as filled.
        QVERIFY(openInsert(typed));
        // Changing one filled field makes the window count as changed; the save keeps the other
        // filled fields as they were.
        w->phoneNumberEdt->setText(QStringLiteral("0999"));
        QVERIFY(w->isChanged());
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(
            value(QStringLiteral("SELECT CONCAT_WS('|', `information_name`, `information_phonenumber`, "
                                 "`information_colorinfo`, `information_plaqueinfo`, `information_description`) "
                                 "FROM `information` ORDER BY `information_id` DESC LIMIT 1")),
            (QStringList{expected.value(0), QStringLiteral("0999"), expected.value(2), expected.value(3), QString()})
                .join(u'|'));
    }

    void enterPressesTheFocusedButton()
    {
        QVERIFY(openInsert(QStringLiteral("ENTER")));
        QVERIFY(activeWithFocusOnName(InfoInsertFrm));
        InfoInsertFrm->insertBtn->setFocus();
        // Return on the focused save button saves and closes.
        QTest::keyClick(InfoInsertFrm->insertBtn, Qt::Key_Return);
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);

        QVERIFY(openInsert(QStringLiteral("ENTER")));
        QVERIFY(activeWithFocusOnName(InfoInsertFrm));
        InfoInsertFrm->closeBtn->setFocus();
        // The keypad Enter on the close button closes, and since nothing changed no question is
        // asked and nothing more is saved.
        QTest::keyClick(InfoInsertFrm->closeBtn, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);
    }

    // Esc closes, F5 saves, Ctrl+F5 saves and hands the visit to printing.
    void keyboardScheme()
    {
        QVERIFY(openInsert(QStringLiteral("KEYS")));
        // Focus in the name box, so Esc, F5 and Ctrl+F5 below are taken as window shortcuts.
        QVERIFY(activeWithFocusOnName());
        InfoInsertFrm->nameEdt->setText(QStringLiteral("رها"));
        drawStroke(InfoInsertFrm, QPoint(40, 60), QPoint(120, 60));
        {
            // A changed window asks before Esc throws the changes away.
            ModalAnswer discard(ClickButton(Yes));
            QTest::keyClick(InfoInsertFrm->nameEdt, Qt::Key_Escape);
            QVERIFY2(discard.answered(), qPrintable(discard.problem()));
            QCOMPARE(discard.message(), TRecordWindow::DiscardQuestion);
        }
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 0);
        // Closing forgets the visit: fields, chassis, picture row, snapshots and the grid.
        QCOMPARE(InfoInsertFrm->nameEdt->text(), QString());
        QVERIFY(InfoInsertFrm->chassisID.isEmpty());
        QCOMPARE(InfoInsertFrm->imageID, qint64(0));
        QVERIFY(!InfoInsertFrm->drawed);
        QCOMPARE(InfoInsertFrm->ListBox1->count(), 0);
        // Reset is enabled again, as it is for a chassis without a saved picture.
        QVERIFY(InfoInsertFrm->resetBtn->isEnabled());
        QVERIFY(!InfoInsertFrm->listZQuery.IsOpen());

        QVERIFY(openInsert(QStringLiteral("KEYS")));
        QVERIFY(activeWithFocusOnName());
        // F5 saves without a question and closes.
        QTest::keyClick(InfoInsertFrm->nameEdt, Qt::Key_F5);
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 1);

        QVERIFY(openInsert(QStringLiteral("KEYS")));
        InfoInsertFrm->nameEdt->setText(QStringLiteral("چاپی"));
        InfoInsertFrm->plaqueEdt->setText(QStringLiteral("۱۲ ب ۳۴۵"));
        QVERIFY(activeWithFocusOnName());
        {
            // No template lies in this installation: the print says so, the visit stays saved.
            ModalAnswer answer(ClickButton(InfoOk));
            // Ctrl+F5 saves first, then tries to print; the print template is missing, so a
            // message follows, while the visit stays saved.
            QTest::keyClick(InfoInsertFrm->nameEdt, Qt::Key_F5, Qt::ControlModifier);
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.message(), QStringLiteral("فایل اطلاعات چاپ پیدا نشد."));
        }
        QVERIFY(!InfoInsertFrm->isVisible());
        QCOMPARE(visits(), 2);
        const ColourVisitPrint &printed = InfoInsertFrm->lastPrint;
        // The print data is kept on the window even though printing stopped.
        QCOMPARE(printed.id, value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")));
        QCOMPARE(printed.name, QStringLiteral("چاپی"));
        QCOMPARE(printed.plaque, QStringLiteral("۱۲ ب ۳۴۵"));
        QCOMPARE(printed.chassis, QStringLiteral("KEYS"));
        QCOMPARE(printed.date, StoredToShamsiText(0, DayToStored(QDate(2024, 8, 1))));
        // The clock is 9:05 at the save, so the hour text reads without leading zeros, while the
        // padded text uses two Persian digits for each part.
        QCOMPARE(printed.hour, QStringLiteral("9:5"));
        QCOMPARE(printed.paddedHour, QStringLiteral("۰۹:۰۵"));
        // The image handed to printing has its own fixed size, not the size of the body picture.
        QCOMPARE(printed.image.size(), QSize(273, 379));
    }

    // Both windows saved as pictures (build folder, screens/) with a visit and its marks; every control
    // lies inside its window and every label shows its whole text.
    void screensLookFinished()
    {
        // A saved visit with a stroke, so the screens show both a grid row and marks.
        const qint64 first = insertVisit(QStringLiteral("NAAA31FE9KJ123456"), true, QStringLiteral("رضا احمدی"));
        QVERIFY(first > 0);
        QVERIFY(openInsert(QStringLiteral("NAAA31FE9KJ123456")));
        InfoInsertFrm->nameEdt->setText(QStringLiteral("مریم کریمی"));
        InfoInsertFrm->phoneNumberEdt->setText(QStringLiteral("09121234567"));
        InfoInsertFrm->colorEdt->setText(QStringLiteral("متالیک نقره‌ای، پژو ۲۰۶"));
        InfoInsertFrm->plaqueEdt->setText(QStringLiteral("۱۲ ب ۳۴۵ ایران ۶۷"));
        InfoInsertFrm->colorInspectionMemo->setPlainText(QStringLiteral("گلگیر جلو راست رنگ شده است."));
        drawStroke(InfoInsertFrm, QPoint(200, 150), QPoint(230, 220));
        // Saved with the fields filled and a stroke drawn; the close below skips the discard
        // question.
        saveScreen(InfoInsertFrm, QStringLiteral("colour-insert.png"));
        InfoInsertFrm->closeWithoutAsking();

        QVERIFY(openEdit(first));
        saveScreen(InfoEditFrm, QStringLiteral("colour-edit.png"));
        // The picker's popup is opened and grabbed on its own, since the window's screenshot does
        // not include it.
        InfoEditFrm->dateXCalPlannerDatePicker->showPopup();
        QTRY_VERIFY(InfoEditFrm->dateXCalPlannerDatePicker->popup()->isVisible());
        InfoEditFrm->dateXCalPlannerDatePicker->popup()->grab().save(QStringLiteral(DARVAK_SCREENS_DIR) +
                                                                     QStringLiteral("/date-picker.png"));
        // Hidden again so cleanup finds no open popup.
        InfoEditFrm->dateXCalPlannerDatePicker->popup()->hide();
    }

    // images/chassis.bmp replaces the built-in template at start: a 4-bit picture of another size is what
    // a new chassis starts with, and it is stored at 4 bits.
    void templateReplacedByChassisBitmap()
    {
        // An 8-bit indexed picture using the standard 16 colours, filled with index 15 and with
        // row 150 in index 0, so it can be stored at 4 bits.
        QImage chassisBmp(201, 301, QImage::Format_Indexed8);
        chassisBmp.setColorTable(StandardSixteenColours());
        chassisBmp.fill(15);
        for (int x = 0; x < chassisBmp.width(); ++x)
            chassisBmp.setPixel(x, 150, 0);
        // The bitmap is written to a temporary folder that is removed when the function returns.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("chassis.bmp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(BodyPictureToBitmapFile(BodyPictureFromImage(chassisBmp)));
        file.close();

        T_SourceFrm source;
        // The source window loads the file, and its picture becomes the template a new chassis
        // opens with.
        QVERIFY(source.infoMainImage->loadPicture(file.fileName()));
        _SourceFrm = &source;
        const auto forget = qScopeGuard([] { _SourceFrm = nullptr; });
        QVERIFY(openInsert(QStringLiteral("OWNPIC")));
        // The picture widget takes the template's size, not the built-in one's.
        QCOMPARE(InfoInsertFrm->Image1->size(), QSize(201, 301));
        QCOMPARE(InfoInsertFrm->Image1->bodyPicture().image, chassisBmp.convertToFormat(QImage::Format_RGB32));
        drawStroke(InfoInsertFrm, QPoint(20, 100), QPoint(180, 100));
        InfoInsertFrm->insertBtn->click();
        QVERIFY(!InfoInsertFrm->isVisible());
        BodyPicture stored;
        QCOMPARE(
            LoadInfoImage(
                stored, imageOf(value(QStringLiteral("SELECT MAX(`information_id`) FROM `information`")).toLongLong())),
            PictureLoad::Loaded);
        // A template that fits 4 bits is stored at 4 bits, with its size unchanged.
        QCOMPARE(stored.bitsPerPixel, 4);
        QCOMPARE(stored.image.size(), QSize(201, 301));
        QCOMPARE(stored.image.pixel(100, 100), PenPalette[0]);
        // The stroke is stored in pen 0, and row 150 keeps the colour at index 0, which the check
        // expects to be black.
        QCOMPARE(stored.image.pixel(100, 150), qRgb(0, 0, 0));
    }

    // The windows work modally, as the program shows them.
    void shownModally()
    {
        // Both answers are queued before exec(): first the prompt, then an action inside the
        // window that draws and saves, which ends the modal loop.
        ModalAnswers flow({TypeAndClick(QStringLiteral("MODAL"), Send),
                           ActOn<TInfoInsertFrm>(QStringLiteral("draw and save"), [](TInfoInsertFrm *window) {
                               if (!QTest::qWaitFor([window] { return window->ListBox1->count() > 0; }, 5000))
                                   return;
                               drawStroke(window, QPoint(40, 60), QPoint(120, 60));
                               window->insertBtn->click();
                           })});
        nextSecond();
        // exec() returns only after the window closes, so the checks after it see the saved visit.
        InfoInsertFrm->exec();
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        // Exactly one visit, saved with the first pen.
        QCOMPARE(visits(QStringLiteral("`information_colornumber`=0")), 1);
    }
};

// Provides main(), which creates the application object before initTestCase runs, so qApp exists
// when it is set up for Persian.
QTEST_MAIN(TestColourWindows)
#include "tst_colourwindows.moc"
