// The technical inspection and injector job windows on the real server, used the way the operator uses
// them: the chassis prompt (and the injector's kept chassis number), the status codes of the nine parts
// and the flags of the ten jobs stored and read back, texts that look like SQL in every field, the
// checks before a save, saves that are all or nothing, the chassis's list with its edit and delete
// buttons, the dates of a save, the keyboard scheme and the controls. Both kinds run the same cases.
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>

#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/querymodel.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/schema.h"
#include "records_app/records/EntryWindowParts.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/InjectorInsertForm.h"
#include "records_app/records/RadioGroup.h"
#include "records_app/records/TechnicalEditForm.h"
#include "records_app/records/TechnicalInsertForm.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/taborder.h"
#include "tests/support/windowscreens.h"

namespace
{
// Captions of the buttons in the program's own prompts and message boxes. The tests find and press
// buttons by these texts, so each must match what the windows show, character for character.
const QString Send = QStringLiteral("ارسال");
const QString Cancel = QStringLiteral("لغو");
const QString Yes = QStringLiteral("بله");
const QString No = QStringLiteral("خیر");
const QString InfoOk = QStringLiteral("قبول");

// Picks one of the two record kinds. Each data-driven test gets it through a "kind" column, so
// every case runs once per kind.
enum class Kind { Technical, Injector };

// The caption of the OK button of the platform's message boxes, as the program's language shows it.
QString platformOk()
{
    // Builds a throwaway box with just the Ok button and reads its caption. That caption follows
    // the platform's translation, unlike the program's own constants above. The '&' that marks a
    // keyboard mnemonic is removed so the text matches the caption seen when the box is answered.
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text().remove(u'&');
}

TStatusInsertForm *insertWindow(Kind kind)
{
    // The four windows are program-wide objects. The static_cast gives both branches of the
    // conditional the shared base type, so either kind's window comes back through one pointer
    // type.
    return kind == Kind::Technical ? static_cast<TStatusInsertForm *>(TechnicalInsertFrm) : InjectorInsertFrm;
}

TStatusEditForm *editWindow(Kind kind)
{
    return kind == Kind::Technical ? static_cast<TStatusEditForm *>(TechnicalEditFrm) : InjectorEditFrm;
}

const RecordKind &recordKind(Kind kind)
{
    // Gives the table and column names of the chosen kind. The SQL helpers below build every
    // statement from these names, so one test body serves both tables.
    return kind == Kind::Technical ? TechnicalKind() : InjectorKind();
}

// Chooses the codes in the window's controls as the operator does, by clicking.
void chooseCodes(TStatusRecordForm *window, const QList<qint64> &codes)
{
    // One list serves both kinds: a technical window has no job boxes and an injector window has
    // no status groups (statusControls checks this), so only one of the two loops runs. A code of
    // -1 or less clicks nothing, because a radio choice cannot be undone by clicking. Callers that
    // need "none" first reset the groups with setStatusCodes.
    for (int index = 0; index < window->statusGroups.size(); ++index)
        if (codes[index] >= 0)
            window->statusGroups[index]->item(int(codes[index]))->click();
    // A box is clicked only when its ticked state differs from JobDone of the code. Boxes already
    // in the wanted state are left alone, so the same list can be applied twice without undoing
    // itself.
    for (int index = 0; index < window->jobBoxes.size(); ++index)
        if (window->jobBoxes[index]->isChecked() != JobDone(codes[index]))
            window->jobBoxes[index]->click();
}

// The grid's columns as "title width".
QStringList gridColumns(const TStatusRecordForm *window)
{
    QStringList columns;
    // Pairs each header title with the width the model reports for that column. One string per
    // column lets a single comparison check both the titles and the widths.
    for (int c = 0; c < window->listModel->columnCount(); ++c)
        columns << window->listModel->headerData(c, Qt::Horizontal).toString() + u' ' +
                       QString::number(window->listModel->ColumnWidth(c));
    return columns;
}

// Puts `text` into the prompt's box at once (as a paste does: an emoji cannot be typed key by key), then
// clicks `caption`.
ModalAction PasteAndClick(const QString &text, const QString &caption)
{
    return Act(QStringLiteral("paste and click ") + caption, [text, caption](QWidget *dialog) {
        // findChild returns the first line edit in the dialog. If the dialog has none, the text is
        // dropped and only the button is clicked.
        if (auto *edit = dialog->findChild<QLineEdit *>())
            edit->setText(text);
        ClickButtonOf(dialog, caption);
    });
}

// A text with everything that could end or change a statement, in Persian and with an emoji; short enough
// (with " دوم\\" added) for the narrowest column.
const QString Hostile = QStringLiteral("O'Brien \\' \"x\" `y`;DROP TABLE t;--\\\\%_ علی 🚗");
} // namespace

// Registering the enum lets QTest::addColumn<Kind> and QFETCH carry it in the data tables.
Q_DECLARE_METATYPE(Kind)

class TestStatusWindows : public QObject
{
    Q_OBJECT

private:
    // The logged-in program on the test server. It is created once in initTestCase and released in
    // cleanupTestCase, before the test clock is reset.
    std::unique_ptr<LoggedInProgram> m_program;
    // Seconds added to the fixed test moment by nextSecond. init sets it back to zero, so every
    // test function starts from the same clock.
    int m_tick = 0;

    // Runs `sql` on the installation and returns the result it gives back, as text. All the
    // read-back checks go through this one path.
    QString value(const QString &sql) { return m_program->installation.exec(sql).toString(); }
    int records(Kind kind, const QString &condition = QStringLiteral("1"))
    {
        // The condition is pasted into the WHERE clause as written. The default "1" is true for
        // every row, which counts the whole table.
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + QuoteName(recordKind(kind).table) +
                     QStringLiteral(" WHERE ") + condition)
            .toInt();
    }
    qint64 lastId(Kind kind)
    {
        const RecordKind &k = recordKind(kind);
        // The largest id in the kind's table. The tests use it as the id of the record just saved.
        return value(QStringLiteral("SELECT MAX(") + QuoteName(k.idColumn) + QStringLiteral(") FROM ") +
                     QuoteName(k.table))
            .toLongLong();
    }
    // A column of the record `id`.
    QString column(Kind kind, qint64 id, const QString &name)
    {
        const RecordKind &k = recordKind(kind);
        // The id goes in as a number and the names are quoted with QuoteName. Only the column
        // chosen by the caller varies.
        return value(QStringLiteral("SELECT ") + QuoteName(name) + QStringLiteral(" FROM ") + QuoteName(k.table) +
                     QStringLiteral(" WHERE ") + QuoteName(k.idColumn) + u'=' + QString::number(id));
    }
    QList<qint64> storedCodes(Kind kind, qint64 id)
    {
        QList<qint64> codes;
        // Reads the columns in the order of the kind's statusColumns. That order must match the
        // order of statusGroups and jobBoxes, or comparisons with the window's codes would pair
        // the wrong parts.
        for (const StatusColumn &status : recordKind(kind).statusColumns)
            codes << column(kind, id, status.column).toLongLong();
        return codes;
    }

    // Moves the program's clock one second past 2024-08-01 09:05:07. The first call after init
    // gives 09:05:08, the second 09:05:09, so each opening sees a distinct moment on the same day.
    void nextSecond() { SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(9, 5, 7)).addSecs(++m_tick)); }

    // Opens the insert window with `chassis` typed at the prompt; true once its list is shown.
    bool openInsert(Kind kind, const QString &chassis, bool paste = false)
    {
        // The clock moves before the window opens, so the day the window takes from it is
        // 2024-08-01.
        nextSecond();
        TStatusInsertForm *window = insertWindow(kind);
        // The answer is set up before show(), so it is already waiting when the prompt appears. A
        // paste is needed for texts such as an emoji that cannot be typed key by key.
        ModalAnswer prompt(paste ? PasteAndClick(chassis, Send) : TypeAndClick(chassis, Send));
        window->show();
        // Fails at once if no prompt appeared within 5 seconds or it could not be answered. A
        // cancelled or empty prompt still counts as answered, so the list check below decides
        // whether the window really opened.
        if (!QTest::qWaitFor([&] { return prompt.seenDialog(); }, 5000) || !prompt.answered())
            return false;
        // The window counts as open only once its chassis list query is open. A prompt that closed
        // the window never opens the list, so this wait times out and the function returns false.
        return QTest::qWaitFor([&] { return window->listZQuery.IsOpen(); }, 5000);
    }

    bool openEdit(Kind kind, qint64 id)
    {
        nextSecond();
        TStatusEditForm *window = editWindow(kind);
        // The id has to be set before show(). The edit window loads the record and its list when
        // it is shown.
        window->SetID(id);
        window->show();
        return QTest::qWaitFor([&] { return window->listZQuery.IsOpen(); }, 5000);
    }

    // A record saved through the insert window with the given name and codes; its id.
    qint64 insertRecord(Kind kind, const QString &chassis, const QString &name = QStringLiteral("مشتری"),
                        const QList<qint64> &codes = {})
    {
        // Returns 0 when the window did not open. Callers check `id > 0`, so a failed opening
        // shows up as a failed verify.
        if (!openInsert(kind, chassis))
            return 0;
        TStatusInsertForm *window = insertWindow(kind);
        window->nameEdt->setText(name);
        if (!codes.isEmpty())
            chooseCodes(window, codes);
        window->insertBtn->click();
        // A save that goes through closes the window. A window still visible means the save was
        // refused, and the function returns 0 instead of an id.
        return window->isVisible() ? 0 : lastId(kind);
    }

    void fillEveryField(TStatusRecordForm *window, const QString &text)
    {
        // The same text goes into every free-text box. The description gets it twice on two lines,
        // so a line break is part of the round trip too.
        for (QLineEdit *edit : {window->nameEdt, window->colorEdt, window->plaqueEdt})
            edit->setText(text);
        window->descMemo->setPlainText(text + u'\n' + text);
        // Pasted or set from outside: the digits-only box sees what no typing could give it.
        window->phoneNumberEdt->setText(text);
        window->carFuncEdt->setText(text);
    }

    void compareStoredTexts(Kind kind, qint64 id, const QString &text)
    {
        // Stored column names are the table name, an underscore and an ending. Building them from
        // the kind checks the same five texts in both tables.
        const QString table = recordKind(kind).table + u'_';
        for (const char *ending : {"name", "phonenumber", "colorinfo", "plaqueinfo", "functionstatus"})
            QCOMPARE(column(kind, id, table + QLatin1String(ending)), text);
        QCOMPARE(column(kind, id, table + QStringLiteral("description")), text + u'\n' + text);
    }

    void compareShownTexts(TStatusRecordForm *window, const QString &text)
    {
        for (QLineEdit *edit :
             {window->nameEdt, window->phoneNumberEdt, window->colorEdt, window->plaqueEdt, window->carFuncEdt})
            QCOMPARE(edit->text(), text);
        QCOMPARE(window->descMemo->toPlainText(), text + u'\n' + text);
    }

    bool activeWithFocusOnName(TStatusRecordForm *window)
    {
        // Keys sent with QTest go to the active window's focus. The window is activated and the
        // name box focused first, so shortcuts such as Esc and F5 reach this window. The result
        // tells whether activation worked in time.
        window->activateWindow();
        const bool active = QTest::qWaitForWindowActive(window);
        window->nameEdt->setFocus();
        return active;
    }

    void saveScreen(QWidget *window, const QString &fileName)
    {
        // SaveWindowScreen reports the problems it finds as text. An empty result passes, and
        // otherwise the text becomes the failure message.
        const QString problems = SaveWindowScreen(window, fileName);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void addBothKinds()
    {
        // The two rows every single-kind test runs with. The row name shows which kind failed.
        QTest::addColumn<Kind>("kind");
        QTest::newRow("technical") << Kind::Technical;
        QTest::newRow("injector") << Kind::Injector;
    }

private slots:
    void initTestCase()
    {
        // Without a test server the whole class is skipped. After login all four windows must
        // exist, since every test reaches them through the global pointers.
        REQUIRE_TEST_SERVER(server);
        m_program = std::make_unique<LoggedInProgram>(server, QStringLiteral("tst_statuswindows"));
        QVERIFY2(m_program->ready(), qPrintable(m_program->problem()));
        QVERIFY(TechnicalInsertFrm && TechnicalEditFrm && InjectorInsertFrm && InjectorEditFrm);
        CreateDeleteProcedures();
    }
    void cleanupTestCase()
    {
        // The program is released before the clock is set back, so nothing it shuts down sees the
        // real time.
        m_program.reset();
        ResetClockForTests();
    }

    void init()
    {
        // Each function starts from empty tables and tick zero. Counts, MAX(id) and the clock
        // values used by later checks therefore start from known values.
        m_tick = 0;
        m_program->resetBetweenFunctions();
        for (const QString &table : {QStringLiteral("technical"), QStringLiteral("injector")}) {
            // A refusing trigger left by a failed refusedSaveKeepsEverything would block every
            // later save. It is dropped before the rows are deleted.
            m_program->installation.exec(QStringLiteral("DROP TRIGGER IF EXISTS `refuse_") + table + u'`');
            m_program->installation.exec(QStringLiteral("DELETE FROM `") + table + u'`');
        }
        // The injector window keeps its chassis number for the whole run of the program.
        InjectorInsertFrm->chassisID.clear();
    }
    void cleanup()
    {
        // All four windows are closed without their discard question, whatever state the test left
        // them in, so the next function opens them fresh.
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            for (TRecordWindow *window :
                 {static_cast<TRecordWindow *>(TechnicalEditFrm), static_cast<TRecordWindow *>(InjectorEditFrm),
                  static_cast<TRecordWindow *>(TechnicalInsertFrm), static_cast<TRecordWindow *>(InjectorInsertFrm)})
                window->closeWithoutAsking();
            m_program->resetBetweenFunctions();
        });
    }

    void insertWindowControls_data() { addBothKinds(); }
    void insertWindowControls()
    {
        QFETCH(Kind, kind);
        TStatusInsertForm *w = insertWindow(kind);
        const bool technical = kind == Kind::Technical;
        // Titles differ by kind, while the size, the right-to-left layout and the button captions
        // and tooltips are shared.
        QCOMPARE(w->windowTitle(),
                 technical ? QStringLiteral("ثبت معاینه فنی") : QStringLiteral("ثبت تنظیم انژکتور جدید"));
        QCOMPARE(w->size(), QSize(985, 529));
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w->Label11->text(),
                 QStringLiteral("در صورت ثبت چندین بازید ، بازدیدهای قبل در لیست آخر نمایش داده میشود."));
        QCOMPARE(w->GroupBox1->title(), QStringLiteral("اطلاعات"));
        QCOMPARE(w->GroupBox2->title(), QStringLiteral("اطلاعات"));
        QCOMPARE(w->GroupBox3->title(), QStringLiteral("مشاهدات قبل مرتبط با این شاسی"));
        QCOMPARE(w->insertBtn->objectName(), QStringLiteral("insertBtn"));
        QCOMPARE(w->insertBtn->text(), QStringLiteral("ثبت"));
        QCOMPARE(w->insertBtn->toolTip(), QStringLiteral("ثبت (F5)"));
        QCOMPARE(w->printBtn->text(), QStringLiteral("ثبت و چاپ"));
        QCOMPARE(w->printBtn->toolTip(), QStringLiteral("ثبت و چاپ (Ctrl+F5)"));
        QCOMPARE(w->closeBtn->text(), QStringLiteral("بسته"));
        QCOMPARE(w->closeBtn->toolTip(), QStringLiteral("بسته (Esc)"));
        QCOMPARE(w->Button4->text(), QStringLiteral("ویرایش"));
        QVERIFY(w->Button4->isVisibleTo(w));
        QCOMPARE(w->Button5->text(), QStringLiteral("حذف"));
        QVERIFY(!w->idLbl->isVisibleTo(w));
        QCOMPARE(w->hourLbl->text(), QStringLiteral("در ساعت فعلی"));
        QCOMPARE(w->plaqueEdt->toolTip(), QStringLiteral("از راست به چپ بنویسید"));
        QCOMPARE(w->plaqueEdt->layoutDirection(), Qt::RightToLeft);
        QVERIFY(w->chassisEdt->isReadOnly());
        QVERIFY(w->chassisEdt->font().bold());
        // The chassis box is read-only and left out of the tab chain. The number is fixed by the
        // prompt, not typed in the window.
        QVERIFY(!(w->chassisEdt->focusPolicy() & Qt::TabFocus));
        QCOMPARE(w->chassisEdt->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(w->phoneNumberEdt->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(w->carFuncEdt->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(w->descMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(w->dateXCalPlannerDatePicker->field()->isReadOnly());
        // The car function box sits in the first group for the technical window and in the second,
        // with the job boxes, for the injector window.
        QCOMPARE(w->carFuncEdt->parentWidget(), technical ? w->GroupBox1 : w->GroupBox2);
        QCOMPARE(w->listGrid->objectName(),
                 technical ? QStringLiteral("techlistDBGrid") : QStringLiteral("injlistDBGrid"));
        QCOMPARE(w->listGrid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(w->listGrid->editTriggers(), QAbstractItemView::NoEditTriggers);

        QList<QPair<QWidget *, QString>> labelled = {{w->dateXCalPlannerDatePicker, QStringLiteral("تاریخ:")},
                                                     {w->nameEdt, QStringLiteral("آقای/خانم:")},
                                                     {w->phoneNumberEdt, QStringLiteral("تلفن:")},
                                                     {w->colorEdt, QStringLiteral("نوع رنگ و نوع خودرو:")},
                                                     {w->plaqueEdt, QStringLiteral("پلاک:")},
                                                     {w->chassisEdt, QStringLiteral("شماره شاسی:")},
                                                     {w->descMemo, QStringLiteral("توضیحات:")}};
        labelled.append(
            {w->carFuncEdt, technical ? QStringLiteral("وضعیت کارکرد ماشین:") : QStringLiteral("کارکرد ماشین:")});
        // Labels are found by buddy, not by name. The check proves that each caption is tied to
        // the field it labels, which is the link a label's mnemonic uses to move the focus.
        const auto labels = w->findChildren<QLabel *>();
        for (const auto &[field, caption] : labelled) {
            const auto label =
                std::find_if(labels.cbegin(), labels.cend(), [field](QLabel *l) { return l->buddy() == field; });
            QVERIFY2(label != labels.cend(), qPrintable(caption));
            QCOMPARE((*label)->text(), caption);
        }

        // The typed fields first, then the parts' answers, the list and the buttons.
        QList<QWidget *> order{w->nameEdt, w->phoneNumberEdt, w->colorEdt, w->plaqueEdt, w->descMemo, w->carFuncEdt};
        // After the six typed fields, the technical chain goes to the first answer of the first
        // status group, and the injector chain goes to the first two job boxes. TabOrderFrom
        // follows exactly as many stops as the list holds.
        if (technical)
            order << w->statusGroups[0]->item(0);
        else
            order << w->jobBoxes[0] << w->jobBoxes[1];
        QCOMPARE(TabOrderFrom(w->nameEdt, order.size()), order);

        // The two kinds share column titles but not widths: the id, date and chassis columns
        // differ.
        if (technical)
            QCOMPARE(gridColumns(w), (QStringList{"شناسه 82", "تاریخ 133", "نام 150", "شماره تلفن 100",
                                                  "نوع رنگ و خودرو 150", "پلاک خودرو 100", "شماره شاسی 122"}));
        else
            QCOMPARE(gridColumns(w), (QStringList{"شناسه 66", "تاریخ 156", "نام 150", "شماره تلفن 100",
                                                  "نوع رنگ و خودرو 150", "پلاک خودرو 100", "شماره شاسی 100"}));
    }

    void statusControls()
    {
        // Object names and captions are listed in group order. Index 2, frontRG, is the group that
        // technicalCodeOutsideTheItems reads for the front status column.
        const QStringList groupNames{"motorTuningRG",  "motorRG", "frontRG",   "clutchRG", "wheelRG",
                                     "differentialRG", "ecuRG",   "batteryRG", "dynamoRG"};
        const QStringList groupCaptions{"وضعیت تنظیم موتور",        "وضعیت موتور",          "وضعیت جلوبندی",
                                        "وضعیت گیربکس و صفحه کلاچ", "وضعیت لاستیک و چرخها", "وضعیت دیفرانسیل",
                                        "وضعیت کامپیوتر ECU",       "وضعیت باتری",          "وضعیت دینام"};
        // Both technical windows have nine groups of two answers and no job boxes. A fresh window
        // starts with no answer chosen, itemIndex -1.
        for (TStatusRecordForm *w : {static_cast<TStatusRecordForm *>(TechnicalInsertFrm),
                                     static_cast<TStatusRecordForm *>(TechnicalEditFrm)}) {
            QCOMPARE(w->statusGroups.size(), 9);
            QVERIFY(w->jobBoxes.isEmpty());
            for (int index = 0; index < 9; ++index) {
                TRadioGroup *group = w->statusGroups[index];
                QCOMPARE(group->objectName(), groupNames[index]);
                QCOMPARE(group->title(), groupCaptions[index]);
                QCOMPARE(group->itemCount(), 2);
                QCOMPARE(group->item(0)->text(), QStringLiteral("سالم"));
                QCOMPARE(group->item(1)->text(), QStringLiteral("ناسالم"));
                QCOMPARE(group->itemIndex(), -1);
            }
        }
        const QStringList boxNames{"washCHBX",          "valveCHBX",     "candleCHBX",    "timingbeltCHBX",
                                   "candleserviceCHBX", "gasfilterCHBX", "stopmotorCHBX", "wireCHBX",
                                   "rpmCHBX",           "lightsCHBX"};
        const QStringList boxCaptions{
            "شستشوی انژکتور",   "تایپ سوپاپ",        "تعویض شمع",    "تعویض تسمه تایم",       "سرویس شمع\u200cها",
            "تعویض صافی بنزین", "سرویس استوپ موتور", "تعویض وایرها", "سرویس سنسور دور موتور", "تعویض نور چراغ خودرو"};
        // Both injector windows have ten unticked job boxes and no status groups.
        for (TStatusRecordForm *w :
             {static_cast<TStatusRecordForm *>(InjectorInsertFrm), static_cast<TStatusRecordForm *>(InjectorEditFrm)}) {
            QCOMPARE(w->jobBoxes.size(), 10);
            QVERIFY(w->statusGroups.isEmpty());
            for (int index = 0; index < 10; ++index) {
                QCOMPARE(w->jobBoxes[index]->objectName(), boxNames[index]);
                QCOMPARE(w->jobBoxes[index]->text(), boxCaptions[index]);
                QVERIFY(!w->jobBoxes[index]->isChecked());
            }
            // The car function on top, nine jobs in one column under it, the lights at the top of a second.
            auto *grid = qobject_cast<QGridLayout *>(w->GroupBox2->layout());
            QVERIFY(grid);
            // Turns a widget's cell in the grid layout into a point, x the column and y the row.
            // The rows and columns it spans are read but not checked.
            const auto place = [grid](QWidget *widget) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(grid->indexOf(widget), &row, &column, &rows, &columns);
                return QPoint(column, row);
            };
            QCOMPARE(place(w->carFuncEdt).y(), 0);
            for (int index = 0; index < 9; ++index)
                QCOMPARE(place(w->jobBoxes[index]), QPoint(0, index + 1));
            // Jobs 0 to 8 sit in column 0, rows 1 to 9, under the car function in row 0. Job 9
            // starts column 2 at row 1.
            QCOMPARE(place(w->jobBoxes[9]), QPoint(2, 1));
        }
    }

    void editWindowControls_data() { addBothKinds(); }
    void editWindowControls()
    {
        QFETCH(Kind, kind);
        TStatusEditForm *w = editWindow(kind);
        const bool technical = kind == Kind::Technical;
        QCOMPARE(w->windowTitle(),
                 technical ? QStringLiteral("فرم ویرایش معاینه فنی") : QStringLiteral("ویرایش تنظیم انژکتور"));
        QCOMPARE(w->size(), QSize(985, 529));
        // The edit windows name their two groups differently from the insert windows, and
        // differently per kind.
        QCOMPARE(w->GroupBox1->title(), technical ? QStringLiteral("مرحله اول") : QStringLiteral("اطلاعات اول"));
        QCOMPARE(w->GroupBox2->title(), technical ? QStringLiteral("مرحله دوم") : QStringLiteral("اطلاعات دوم"));
        QCOMPARE(w->updateBtn->objectName(), QStringLiteral("updateBtn"));
        QCOMPARE(w->updateBtn->text(), QStringLiteral("بروزرسانی"));
        QCOMPARE(w->updateBtn->toolTip(), QStringLiteral("بروزرسانی (F5)"));
        QCOMPARE(w->printBtn->text(), QStringLiteral("بروزرسانی و چاپ"));
        QCOMPARE(w->printBtn->toolTip(), QStringLiteral("بروزرسانی و چاپ (Ctrl+F5)"));
        QCOMPARE(w->closeBtn->toolTip(), QStringLiteral("بسته (Esc)"));
        // In the edit window the list's edit button is hidden and the id label is shown, in bold.
        QVERIFY(!w->Button4->isVisibleTo(w));
        QVERIFY(w->idLbl->isVisibleTo(w));
        QVERIFY(w->idLbl->font().bold());
    }

    // Technical: every part stores the chosen item's index ("-1" none), and the edit window shows it
    // again; changing the answers there stores the new ones.
    void technicalStatusCodes_data()
    {
        // Each row holds the codes to save and the codes to change them to in the edit window.
        // There are four rows for all-none, all-sound, all-faulty and a mix, then nine rows that
        // each make one part faulty and change everything back to none.
        QTest::addColumn<QList<qint64>>("codes");
        QTest::addColumn<QList<qint64>>("changed");
        const QList<qint64> none(9, -1), sound(9, 0), faulty(9, 1);
        QTest::newRow("none chosen") << none << sound;
        QTest::newRow("all sound") << sound << faulty;
        QTest::newRow("all faulty") << faulty << none;
        QTest::newRow("mixed") << QList<qint64>{-1, 0, 1, 1, 0, -1, 0, 1, -1}
                               << QList<qint64>{0, -1, 0, -1, 1, 1, -1, 0, 1};
        // Part `part` faulty and the rest -1. Changing to `none` then tests that an answer can be
        // taken back through the reset in the test body.
        for (int part = 0; part < 9; ++part) {
            QList<qint64> one = none;
            one[part] = 1;
            QTest::addRow("only part %d faulty", part) << one << none;
        }
    }
    void technicalStatusCodes()
    {
        QFETCH(QList<qint64>, codes);
        QFETCH(QList<qint64>, changed);
        // The codes are chosen by clicking in the insert window, and the stored columns must hold
        // exactly those indexes.
        const qint64 id = insertRecord(Kind::Technical, QStringLiteral("TECH"), QStringLiteral("فنی"), codes);
        QVERIFY(id > 0);
        QCOMPARE(storedCodes(Kind::Technical, id), codes);

        QVERIFY(openEdit(Kind::Technical, id));
        // The edit window reports the loaded codes and also selects the matching item in each
        // group, so both the list and the radio state are checked.
        QCOMPARE(TechnicalEditFrm->statusCodes(), codes);
        for (int part = 0; part < 9; ++part)
            QCOMPARE(TechnicalEditFrm->statusGroups[part]->itemIndex(), int(codes[part]));
        // Taking an answer back is not possible by clicking: none chosen stays from the load.
        TechnicalEditFrm->setStatusCodes(QList<qint64>(9, -1));
        chooseCodes(TechnicalEditFrm, changed);
        TechnicalEditFrm->updateBtn->click();
        QVERIFY(!TechnicalEditFrm->isVisible());
        // The update rewrites the same record: the codes are the changed ones and the table still
        // holds one row.
        QCOMPARE(storedCodes(Kind::Technical, id), changed);
        QCOMPARE(records(Kind::Technical), 1);
    }

    // A code that no item stands for (a hand-edited row) shows no answer and is stored as -1 then.
    void technicalCodeOutsideTheItems()
    {
        const qint64 id = insertRecord(Kind::Technical, QStringLiteral("ODD"));
        // No WHERE clause is needed because init left only this record. The value 7 matches
        // neither of the two items.
        m_program->installation.exec(QStringLiteral("UPDATE `technical` SET `technical_frontstatus`=7"));
        QVERIFY(openEdit(Kind::Technical, id));
        // Group index 2 reads the front status column changed above. No item is selected for the
        // unknown code, so saving stores -1.
        QCOMPARE(TechnicalEditFrm->statusGroups[2]->itemIndex(), -1);
        TechnicalEditFrm->updateBtn->click();
        QCOMPARE(column(Kind::Technical, id, QStringLiteral("technical_frontstatus")), QStringLiteral("-1"));
    }

    // Injector: a ticked job stores "-1", an unticked one "0"; the edit window ticks exactly the -1s.
    void injectorJobFlags_data()
    {
        QTest::addColumn<QList<qint64>>("codes");
        // Twelve rows: no job, every job, and each job ticked alone.
        const QList<qint64> none(10, 0), all(10, -1);
        QTest::newRow("no job") << none;
        QTest::newRow("every job") << all;
        for (int job = 0; job < 10; ++job) {
            QList<qint64> one = none;
            one[job] = -1;
            QTest::addRow("only job %d", job) << one;
        }
    }
    void injectorJobFlags()
    {
        QFETCH(QList<qint64>, codes);
        // Ticking in the insert window must store -1 for each ticked job and 0 for each unticked
        // one.
        const qint64 id = insertRecord(Kind::Injector, QStringLiteral("INJ"), QStringLiteral("انژکتور"), codes);
        QVERIFY(id > 0);
        QCOMPARE(storedCodes(Kind::Injector, id), codes);

        QVERIFY(openEdit(Kind::Injector, id));
        for (int job = 0; job < 10; ++job)
            QCOMPARE(InjectorEditFrm->jobBoxes[job]->isChecked(), codes[job] == -1);
        // Untick what was ticked and tick the rest.
        for (QCheckBox *box : std::as_const(InjectorEditFrm->jobBoxes))
            box->click();
        // Every box was clicked once before this, so each flag is inverted. The stored list must
        // equal `flipped`, built the same way from the original codes.
        InjectorEditFrm->updateBtn->click();
        QVERIFY(!InjectorEditFrm->isVisible());
        // Inverts each code, -1 to 0 and 0 to -1. For example {-1, 0, …} becomes {0, -1, …}.
        QList<qint64> flipped;
        for (qint64 code : codes)
            flipped << (code == -1 ? 0 : -1);
        QCOMPARE(storedCodes(Kind::Injector, id), flipped);
        // Closing the edit window leaves every box unticked for the next record.
        for (QCheckBox *box : std::as_const(InjectorEditFrm->jobBoxes))
            QVERIFY(!box->isChecked());
    }

    // A job column with another value than -1 shows unticked and is written back as "0".
    void injectorFlagOtherThanMinusOne()
    {
        // The technical test's twin for the injector: a job value other than -1 and 0, written
        // straight into the table.
        const qint64 id = insertRecord(Kind::Injector, QStringLiteral("ODD"));
        m_program->installation.exec(QStringLiteral("UPDATE `injector` SET `injector_washstatus`=1"));
        QVERIFY(openEdit(Kind::Injector, id));
        // Box 0 is the wash job, whose column was set to 1. Only -1 ticks a box, so it shows
        // unticked and the update writes 0.
        QVERIFY(!InjectorEditFrm->jobBoxes[0]->isChecked());
        InjectorEditFrm->updateBtn->click();
        QCOMPARE(column(Kind::Injector, id, QStringLiteral("injector_washstatus")), QStringLiteral("0"));
    }

    // Quotes, backslashes, statement-looking text, Persian and an emoji in every field (the chassis
    // number and the digits-only boxes included) are written, shown and written again as they are.
    void hostileTextRoundTrips_data() { addBothKinds(); }
    void hostileTextRoundTrips()
    {
        QFETCH(Kind, kind);
        // The chassis holds a quote, a backslash, a double quote and an emoji. It must reach the
        // table, the read-only box and the list search unchanged.
        const QString chassis = QStringLiteral("AB'12\\34\"🚗");
        // Pasted rather than typed, because the emoji cannot be entered key by key.
        QVERIFY(openInsert(kind, chassis, true));
        TStatusInsertForm *insert = insertWindow(kind);
        QCOMPARE(insert->chassisEdt->text(), chassis);
        fillEveryField(insert, Hostile);
        insert->insertBtn->click();
        QVERIFY(!insert->isVisible());
        QCOMPARE(records(kind), 1);
        const qint64 id = lastId(kind);
        compareStoredTexts(kind, id, Hostile);
        QCOMPARE(column(kind, id, recordKind(kind).chassisColumn), chassis);

        QVERIFY(openEdit(kind, id));
        TStatusEditForm *edit = editWindow(kind);
        compareShownTexts(edit, Hostile);
        QCOMPARE(edit->chassisEdt->text(), chassis);
        // A second hostile text, longer by a Persian word and a trailing backslash, replaces the
        // first. This checks that an update escapes as well as an insert does.
        const QString other = Hostile + QStringLiteral(" دوم\\");
        fillEveryField(edit, other);
        edit->updateBtn->click();
        QVERIFY(!edit->isVisible());
        compareStoredTexts(kind, id, other);

        // The chassis's list finds the record by the chassis number as entered.
        QVERIFY(openInsert(kind, chassis, true));
        // Reopening with the same chassis must find exactly this record, which carries the edited
        // name. The search therefore matches the stored chassis exactly.
        QCOMPARE(insert->numrowsLbl->text(), QStringLiteral("1"));
        QCOMPARE(insert->listZQuery.FieldText(recordKind(kind).nameColumn), other);
    }

    // One spelling: Arabic letter forms become Persian, Persian digits of the telephone number and the
    // car function Latin; the texts are trimmed.
    void typedTextIsWrittenInOneSpelling_data() { addBothKinds(); }
    void typedTextIsWrittenInOneSpelling()
    {
        QFETCH(Kind, kind);
        // The prompt gets Persian digits and an Arabic kaf between blanks. The window must show
        // "12ک": blanks trimmed, digits made Latin and the kaf turned into the Persian letter.
        QVERIFY(openInsert(kind, QStringLiteral("  ۱۲\u0643  ")));
        TStatusInsertForm *w = insertWindow(kind);
        QCOMPARE(w->chassisEdt->text(), QStringLiteral("12ک"));
        // While typing, the phone box keeps only digits. The Latin letters are dropped, and the
        // Persian and Arabic-Indic digits stay as typed until the save makes them Latin
        // ("091234").
        TypeText(w->phoneNumberEdt, QStringLiteral("۰۹۱۲abc٣٤"));
        QCOMPARE(w->phoneNumberEdt->text(), QStringLiteral("۰۹۱۲٣٤")); // digits only while typing
        TypeText(w->carFuncEdt, QStringLiteral("۱۲x۳"));
        QCOMPARE(w->carFuncEdt->text(), QStringLiteral("۱۲۳"));
        // The name, padded with blanks, is spelt with an Arabic yeh. It is stored trimmed, with
        // the Persian yeh.
        w->nameEdt->setText(QStringLiteral("  \u0639\u0644\u064A  "));
        w->descMemo->setPlainText(QStringLiteral("\u0643\nدوم "));
        w->insertBtn->click();
        const qint64 id = lastId(kind);
        const QString prefix = recordKind(kind).table + u'_';
        QCOMPARE(column(kind, id, prefix + QStringLiteral("name")), QStringLiteral("علی"));
        // The Persian digits become Latin only in the stored value, not in the box.
        QCOMPARE(column(kind, id, prefix + QStringLiteral("phonenumber")), QStringLiteral("091234"));
        QCOMPARE(column(kind, id, prefix + QStringLiteral("functionstatus")), QStringLiteral("123"));
        QCOMPARE(column(kind, id, prefix + QStringLiteral("description")), QStringLiteral("ک\nدوم"));
        QCOMPARE(column(kind, id, prefix + QStringLiteral("chassisnumber")), QStringLiteral("12ک"));
    }

    // A cancelled or empty prompt closes the insert window without a word; blanks only open it for the
    // records without a chassis number, and a save is refused.
    void chassisPrompt_data()
    {
        // Four cases for each kind: a cancelled prompt, an empty one, blanks only and a new
        // chassis. `opened` tells whether the insert window stays up afterwards.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("opened");
        for (const Kind kind : {Kind::Technical, Kind::Injector}) {
            const char *name = kind == Kind::Technical ? "technical" : "injector";
            QTest::addRow("%s cancelled", name) << kind << QStringLiteral("X1") << Cancel << false;
            QTest::addRow("%s empty", name) << kind << QString() << Send << false;
            QTest::addRow("%s blanks only", name) << kind << QStringLiteral("   ") << Send << true;
            QTest::addRow("%s new chassis", name) << kind << QStringLiteral("NEW1") << Send << true;
        }
    }
    void chassisPrompt()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(bool, opened);
        const RecordKind &k = recordKind(kind);
        // A record with a name but no chassis. The blanks-only prompt should list it (one row),
        // while a new chassis lists nothing.
        m_program->installation.exec(QStringLiteral("INSERT INTO ") + QuoteName(k.table) + u'(' +
                                     QuoteName(k.nameColumn) + QStringLiteral(") VALUES ('بی شاسی')"));
        TStatusInsertForm *w = insertWindow(kind);
        nextSecond();
        {
            // The prompt is answered inside this block, so its title and message are read before
            // the window's own checks start.
            ModalAnswer prompt(TypeAndClick(typed, button));
            w->show();
            QTRY_VERIFY(prompt.seenDialog());
            QVERIFY2(prompt.answered(), qPrintable(prompt.problem()));
            QCOMPARE(prompt.windowTitle(), QStringLiteral("دریافت شماره شاسی"));
            QCOMPARE(prompt.message(), QStringLiteral("شماره شاسی را وارد کنید:"));
        }
        // A cancelled or empty prompt closes the window without a message. Nothing more is checked
        // for those rows.
        if (!opened) {
            QTRY_VERIFY(!w->isVisible());
            return;
        }
        QTRY_VERIFY(w->listZQuery.IsOpen());
        QVERIFY(w->isVisible());
        QCOMPARE(w->dateXCalPlannerDatePicker->date(), QDate(2024, 8, 1));
        QCOMPARE(w->chassisEdt->text(), typed.trimmed());
        // Blanks only list the record with no chassis number, so the label shows 1. A real new
        // chassis shows 0.
        QCOMPARE(w->numrowsLbl->text(), typed.trimmed().isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(w->focusWidget(), w->nameEdt);
        if (!typed.trimmed().isEmpty())
            return;
        // A chassis of only blanks opens the window but cannot be saved. The save shows the
        // invalid-chassis message and no row is added beyond the one inserted above.
        ModalAnswer refused(ClickButton(InfoOk));
        w->insertBtn->click();
        QVERIFY2(refused.answered(), qPrintable(refused.problem()));
        QCOMPARE(refused.message(), QStringLiteral("شاسی معتبر نیست."));
        QVERIFY(w->isVisible());
        QCOMPARE(records(kind), 1);
    }

    // The injector prompt starts with the chassis number of the previous opening, and a cancelled prompt
    // opens the window for it; the technical prompt starts empty.
    void keptChassisPrompt_data() { addBothKinds(); }
    void keptChassisPrompt()
    {
        QFETCH(Kind, kind);
        // Only the injector window keeps the chassis number between openings.
        const bool keeps = kind == Kind::Injector;
        TStatusInsertForm *w = insertWindow(kind);
        // Saving a record through the window makes KEEP1 the last chassis used, which the injector
        // window then keeps.
        QVERIFY(insertRecord(kind, QStringLiteral("KEEP1")) > 0);

        QString offered;
        {
            // Reads the prompt's preset text before cancelling. For the injector, cancel reopens
            // with the kept number. For the technical window, cancel closes.
            ModalAnswer prompt(Act(QStringLiteral("read the prompt and cancel"), [&offered](QWidget *dialog) {
                offered = dialog->findChild<QLineEdit *>()->text();
                ClickButtonOf(dialog, Cancel);
            }));
            w->show();
            QTRY_VERIFY(prompt.seenDialog());
            QVERIFY2(prompt.answered(), qPrintable(prompt.problem()));
        }
        // The technical prompt starts empty even after a save.
        QCOMPARE(offered, keeps ? QStringLiteral("KEEP1") : QString());
        if (!keeps) {
            QTRY_VERIFY(!w->isVisible());
            return;
        }
        QTRY_VERIFY(w->listZQuery.IsOpen());
        QCOMPARE(w->chassisEdt->text(), QStringLiteral("KEEP1"));
        QCOMPARE(w->numrowsLbl->text(), QStringLiteral("1"));
        // The button closes the window. The kept number stays for the next prompt.
        w->closeBtn->click();

        // Emptied and confirmed, the prompt closes the window.
        {
            // Clearing the preset text and sending closes the window, just like an empty prompt
            // without a kept number.
            ModalAnswer prompt(Act(QStringLiteral("empty the prompt and send"), [](QWidget *dialog) {
                dialog->findChild<QLineEdit *>()->clear();
                ClickButtonOf(dialog, Send);
            }));
            w->show();
            QTRY_VERIFY(prompt.seenDialog());
            QVERIFY2(prompt.answered(), qPrintable(prompt.problem()));
        }
        QTRY_VERIFY(!w->isVisible());
    }

    // A day before 1970 and an empty chassis are refused with their messages; nothing is written and the
    // window keeps what was typed.
    void refusedBeforeSaving_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("editWindow");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<QString>("message");
        // Each kind and window gets three rows: 1969-12-31 refused with the date message,
        // 1970-01-01 accepted (an empty message means the save goes through), and an empty chassis
        // refused with the chassis message.
        const QString date = QStringLiteral("تاریخ معتبر نیست.");
        const QString chassis = QStringLiteral("شاسی معتبر نیست.");
        for (const Kind kind : {Kind::Technical, Kind::Injector})
            for (const bool edit : {false, true}) {
                const QByteArray name =
                    QByteArray(kind == Kind::Technical ? "technical" : "injector") + (edit ? " edit" : " insert");
                QTest::addRow("%s, 1969", name.constData())
                    << kind << edit << QDate(1969, 12, 31) << QStringLiteral("CH") << date;
                // The first accepted day. Together with 1969-12-31 it brackets the limit.
                QTest::addRow("%s, 1970-01-01", name.constData())
                    << kind << edit << QDate(1970, 1, 1) << QStringLiteral("CH") << QString();
                QTest::addRow("%s, no chassis", name.constData())
                    << kind << edit << QDate(2024, 8, 1) << QString() << chassis;
            }
    }
    void refusedBeforeSaving()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, editWindow);
        QFETCH(QDate, day);
        QFETCH(QString, chassis);
        QFETCH(QString, message);
        TStatusRecordForm *w = nullptr;
        QPushButton *save = nullptr;
        if (editWindow) {
            const qint64 id = insertRecord(kind, QStringLiteral("CH"), QStringLiteral("قبلی"));
            // No WHERE clause is needed because only this record exists. It stores the row's
            // chassis, empty in the no-chassis row, which the edit window then loads.
            m_program->installation.exec(QStringLiteral("UPDATE ") + QuoteName(recordKind(kind).table) +
                                         QStringLiteral(" SET ") + QuoteName(recordKind(kind).chassisColumn) + u'=' +
                                         u'\'' + chassis + u'\'');
            QVERIFY(openEdit(kind, id));
            w = ::editWindow(kind);
            save = ::editWindow(kind)->updateBtn;
        } else {
            // An empty prompt would close the window, so a single blank stands for the empty
            // chassis. The window trims it to nothing.
            QVERIFY(openInsert(kind, chassis.isEmpty() ? QStringLiteral(" ") : chassis));
            w = insertWindow(kind);
            save = insertWindow(kind)->insertBtn;
        }
        // Counted after the window opens and before the save, so an edit-window record made above
        // is part of the baseline.
        const int before = records(kind);
        w->dateXCalPlannerDatePicker->setDate(day);
        w->nameEdt->setText(QStringLiteral("مانده"));
        // For the accepted day, the save closes the window and exactly one row carries the new
        // name.
        if (message.isEmpty()) {
            save->click();
            QVERIFY(!w->isVisible());
            QCOMPARE(records(kind, QuoteName(recordKind(kind).nameColumn) + QStringLiteral("='مانده'")), 1);
            return;
        }
        // The refusal box is answered with the program's OK caption. After it the window must
        // still hold the typed name, and no row may have been added or renamed.
        ModalAnswer refused(ClickButton(InfoOk));
        save->click();
        QVERIFY2(refused.answered(), qPrintable(refused.problem()));
        QCOMPARE(refused.message(), message);
        QVERIFY(w->isVisible());
        QCOMPARE(w->nameEdt->text(), QStringLiteral("مانده"));
        QCOMPARE(records(kind), before);
        QCOMPARE(records(kind, QuoteName(recordKind(kind).nameColumn) + QStringLiteral("='مانده'")), 0);
    }

    // The server refuses the save: nothing is written, its own text is shown, the window keeps what was
    // typed and chosen; the next save goes through.
    void refusedSaveKeepsEverything_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("editWindow");
        QTest::newRow("technical insert") << Kind::Technical << false;
        QTest::newRow("technical edit") << Kind::Technical << true;
        QTest::newRow("injector insert") << Kind::Injector << false;
        QTest::newRow("injector edit") << Kind::Injector << true;
    }
    void refusedSaveKeepsEverything()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, editWindow);
        // The refusing trigger is made after the window has opened. The record needed by the edit
        // case is therefore written before the trigger exists.
        const QString table = recordKind(kind).table;
        qint64 id = 0;
        // Starts on the insert window. The edit case replaces the window and its save button
        // below.
        TStatusRecordForm *w = insertWindow(kind);
        QPushButton *save = insertWindow(kind)->insertBtn;
        if (editWindow) {
            id = insertRecord(kind, QStringLiteral("REFUSE"), QStringLiteral("قبلی"));
            QVERIFY(openEdit(kind, id));
            w = ::editWindow(kind);
            save = ::editWindow(kind)->updateBtn;
        } else {
            QVERIFY(openInsert(kind, QStringLiteral("REFUSE")));
        }
        // The trigger fires on INSERT for the insert window and on UPDATE for the edit window.
        // SIGNAL makes the server reject the statement with the given text. `%1` is the table,
        // used twice.
        m_program->installation.exec(QStringLiteral("CREATE TRIGGER `refuse_%1` BEFORE %2 ON `%1` FOR EACH ROW "
                                                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused for the test'")
                                         .arg(table, editWindow ? QStringLiteral("UPDATE") : QStringLiteral("INSERT")));
        const QList<qint64> codes = kind == Kind::Technical ? QList<qint64>{1, 0, 1, 0, 1, 0, 1, 0, 1}
                                                            : QList<qint64>{-1, 0, -1, 0, -1, 0, -1, 0, -1, 0};
        // Every control is reset to none, or unticked, before the alternating codes are chosen.
        // The edit window would otherwise keep answers it loaded.
        w->setStatusCodes(QList<qint64>(codes.size(), kind == Kind::Technical ? -1 : 0));
        chooseCodes(w, codes);
        w->nameEdt->setText(QStringLiteral("مانده"));
        w->carFuncEdt->setText(QStringLiteral("12000"));
        {
            // The error box is the platform's standard kind, so its OK caption comes from
            // platformOk rather than from the program's constants.
            ModalAnswer error(ClickButton(platformOk()));
            save->click();
            QVERIFY2(error.answered(), qPrintable(error.problem()));
            QVERIFY2(error.message().contains(QStringLiteral("refused for the test")), qPrintable(error.message()));
            QVERIFY(error.message().contains(QStringLiteral("اطلاعات ذخیره نشد")));
        }
        QVERIFY(w->isVisible());
        QCOMPARE(w->nameEdt->text(), QStringLiteral("مانده"));
        QCOMPARE(w->carFuncEdt->text(), QStringLiteral("12000"));
        QCOMPARE(w->statusCodes(), codes);
        QCOMPARE(records(kind, QuoteName(recordKind(kind).nameColumn) + QStringLiteral("='مانده'")), 0);
        QCOMPARE(records(kind), editWindow ? 1 : 0);
        // No transaction is left open on the program's connection.
        RunSql(QStringLiteral("SELECT @@in_transaction AS `open`"), true);
        // Reads the connection's transaction flag through the program's shared query. 0 means the
        // failed save did not leave a transaction open that would hold back or undo later
        // statements.
        QCOMPARE(SharedQuery().FieldInteger(QStringLiteral("open")), 0);

        // With the trigger gone, the same click must save what the window still holds, codes
        // included.
        m_program->installation.exec(QStringLiteral("DROP TRIGGER `refuse_") + table + u'`');
        save->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(records(kind, QuoteName(recordKind(kind).nameColumn) + QStringLiteral("='مانده'")), 1);
        QCOMPARE(storedCodes(kind, lastId(kind)), codes);
    }

    // A record saved at 14:05:09 stores the chosen day's midnight plus 50709 seconds; editing it at
    // 09:00:00 keeps the day and stores midnight plus 32400; the creation and modification dates are the
    // moments of the saves.
    void datesOfSaves_data() { addBothKinds(); }
    void datesOfSaves()
    {
        QFETCH(Kind, kind);
        // The kind's column prefix. The three date columns are checked by name.
        const QString prefix = recordKind(kind).table + u'_';
        QVERIFY(openInsert(kind, QStringLiteral("DATE")));
        TStatusInsertForm *insert = insertWindow(kind);
        insert->dateXCalPlannerDatePicker->setDate(QDate(2024, 3, 15));
        // The clock is set after openInsert, which moves it itself. The save therefore happens at
        // 14:05:09.
        SetClockForTests(QDateTime(QDate(2024, 8, 1), QTime(14, 5, 9)));
        insert->insertBtn->click();
        const qint64 id = lastId(kind);
        // The chosen day's value at midnight. The stored date adds the save's time of day: 14*3600
        // + 5*60 + 9 = 50709 seconds.
        const qint64 midnight = DayToStored(QDate(2024, 3, 15));
        QCOMPARE(column(kind, id, prefix + QStringLiteral("date")).toLongLong(), midnight + 50709);
        QCOMPARE(column(kind, id, prefix + QStringLiteral("createdate")).toLongLong(),
                 DateTimeToStored(DateTimeValue(QDate(2024, 8, 1), QTime(14, 5, 9))));
        // An insert leaves the modification date at 0. Only an update fills it.
        QCOMPARE(column(kind, id, prefix + QStringLiteral("modifieddate")), QStringLiteral("0"));

        QVERIFY(openEdit(kind, id));
        TStatusEditForm *edit = editWindow(kind);
        QCOMPARE(edit->dateXCalPlannerDatePicker->date(), QDate(2024, 3, 15));
        QCOMPARE(edit->idLbl->text(), QStringLiteral("شناسه: ") + QString::number(id));
        // At 09:00:00 the edit adds 9*3600 = 32400 seconds to the same midnight. The day from the
        // record is kept, and the time is the moment of the update.
        SetClockForTests(QDateTime(QDate(2024, 9, 2), QTime(9, 0, 0)));
        edit->updateBtn->click();
        QCOMPARE(column(kind, id, prefix + QStringLiteral("date")).toLongLong(), midnight + 32400);
        QCOMPARE(column(kind, id, prefix + QStringLiteral("createdate")).toLongLong(),
                 DateTimeToStored(DateTimeValue(QDate(2024, 8, 1), QTime(14, 5, 9))));
        QCOMPARE(column(kind, id, prefix + QStringLiteral("modifieddate")).toLongLong(),
                 DateTimeToStored(DateTimeValue(QDate(2024, 9, 2), QTime(9, 0, 0))));
    }

    // Another workstation changed or deleted the record while the edit window had it open (its
    // statements run on a connection of their own). The save asks; each answer does what it says:
    // the stored record shown, the window's version written over it, the window kept as it is, or the
    // window's record saved as a new one.
    void savedOverAnotherWorkstation_data()
    {
        // Five rows per kind. storedName is the name in the table afterwards, and shownName is the
        // name in the window; empty means no record or a closed window.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("storedName"); // the name stored afterwards; empty: no record
        QTest::addColumn<QString>("shownName");  // the name the window shows; empty: it closed
        for (const Kind kind : {Kind::Technical, Kind::Injector}) {
            const char *name = kind == Kind::Technical ? "technical" : "injector";
            const QString mine = QStringLiteral("من");
            const QString other = QStringLiteral("دیگری");
            // Reload shows the other workstation's name in the window, and the table keeps it.
            QTest::addRow("%s changed, reload", name) << kind << false << ReloadCaption << other << other;
            QTest::addRow("%s changed, keep mine", name) << kind << false << KeepMineCaption << mine << QString();
            QTest::addRow("%s changed, back", name) << kind << false << BackToWindowCaption << other << mine;
            // For a deleted record, save as new writes the window's version as a new row and
            // closes the window. The check reads it through lastId because its id is new.
            QTest::addRow("%s deleted, save as new", name) << kind << true << SaveAsNewCaption << mine << QString();
            QTest::addRow("%s deleted, back", name) << kind << true << BackToWindowCaption << QString() << mine;
        }
    }
    void savedOverAnotherWorkstation()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, deleted);
        QFETCH(QString, answer);
        QFETCH(QString, storedName);
        QFETCH(QString, shownName);
        const RecordKind &k = recordKind(kind);
        // A record named "اول" is saved, opened for editing and renamed in the window. Then the
        // installation's own connection changes or deletes it.
        const qint64 id = insertRecord(kind, QStringLiteral("CONF"), QStringLiteral("اول"));
        QVERIFY(id > 0);
        QVERIFY(openEdit(kind, id));
        TStatusEditForm *edit = editWindow(kind);
        edit->nameEdt->setText(QStringLiteral("من"));

        // The other side's modification moment. The question must show it.
        const qint64 changedAt = DateTimeToStored(DateTimeValue(QDate(2024, 8, 1), QTime(9, 30, 0)));
        const QString where = QStringLiteral(" WHERE `%1`=%2").arg(k.idColumn).arg(id);
        // The change raises the version column and sets the modification date, as another
        // workstation's save would. The delete removes the row by id.
        m_program->installation.exec(
            deleted ? QStringLiteral("DELETE FROM `%1`").arg(k.table) + where
                    : QStringLiteral("UPDATE `%1` SET `%1_name`='دیگری', `%1_version`=`%1_version`+1, "
                                     "`%1_modifieddate`=%2")
                              .arg(k.table)
                              .arg(changedAt) +
                          where);

        // The question is answered with the row's caption. The checks that follow look at the
        // window and the table after that choice.
        ModalAnswer asked(ClickButton(answer));
        edit->updateBtn->click();
        QVERIFY2(asked.answered(), qPrintable(asked.problem()));
        // For a changed record the question includes the other save's moment, formatted by
        // StoredToShamsiText with mode 1. A deleted record has no such moment to show.
        if (!deleted)
            QVERIFY2(asked.message().contains(StoredToShamsiText(1, changedAt)), qPrintable(asked.message()));
        // The window stays open only where shownName is given, and then it must show that name.
        QCOMPARE(edit->isVisible(), !shownName.isEmpty());
        if (!shownName.isEmpty())
            QCOMPARE(edit->nameEdt->text(), shownName);
        QCOMPARE(records(kind), storedName.isEmpty() ? 0 : 1);
        if (!storedName.isEmpty())
            QCOMPARE(column(kind, lastId(kind), k.table + QStringLiteral("_name")), storedName);

        // After the reload the window's record is the stored one and saves without a question.
        if (answer == ReloadCaption) {
            // After the reload the window holds the current version, so this save must go through
            // with no question and write the new name.
            edit->nameEdt->setText(QStringLiteral("پنجم"));
            edit->updateBtn->click();
            QVERIFY(!edit->isVisible());
            QCOMPARE(column(kind, id, k.table + QStringLiteral("_name")), QStringLiteral("پنجم"));
        }
    }

    void editWindowWithoutARecord_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("message");
        const QString noId = QStringLiteral("شناسه اطلاعات قبل از ورود به فرم مشخص نشده است.");
        const QString notFound = QStringLiteral("اطلاعات شناسه در پایگاه داده پیدا نشد.");
        // Ids 0 and -3 both count as no id. 987654 is an id that init's empty table cannot hold.
        QTest::newRow("technical, no id") << Kind::Technical << qint64(0) << noId;
        QTest::newRow("technical, negative id") << Kind::Technical << qint64(-3) << noId;
        QTest::newRow("technical, not found") << Kind::Technical << qint64(987654) << notFound;
        QTest::newRow("injector, no id") << Kind::Injector << qint64(0) << noId;
        QTest::newRow("injector, not found") << Kind::Injector << qint64(987654) << notFound;
    }
    void editWindowWithoutARecord()
    {
        QFETCH(Kind, kind);
        QFETCH(qint64, id);
        QFETCH(QString, message);
        TStatusEditForm *w = editWindow(kind);
        // The message box is answered with OK. The edit window must then close without showing a
        // record.
        ModalAnswer answer(ClickButton(InfoOk));
        w->SetID(id);
        w->show();
        QTRY_VERIFY(answer.seenDialog());
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), message);
        QTRY_VERIFY(!w->isVisible());
    }

    // The insert window lists every record of the chassis, newest first; the edit window all but the one
    // it shows.
    void listsOfTheChassis_data() { addBothKinds(); }
    void listsOfTheChassis()
    {
        QFETCH(Kind, kind);
        // Two records share the chassis and a third has another one. Only the first two may appear
        // in its list.
        const qint64 first = insertRecord(kind, QStringLiteral("LIST"), QStringLiteral("یک"));
        const qint64 second = insertRecord(kind, QStringLiteral("LIST"), QStringLiteral("دو"));
        QVERIFY(insertRecord(kind, QStringLiteral("OTHER")) > 0);
        const QString idColumn = recordKind(kind).idColumn;

        QVERIFY(openInsert(kind, QStringLiteral("LIST")));
        TStatusInsertForm *insert = insertWindow(kind);
        QCOMPARE(insert->numrowsLbl->text(), QStringLiteral("2"));
        // Rows are numbered from 1 and newest first: row 1 is the later save, row 2 the earlier.
        QCOMPARE(insert->listZQuery.Row(1).Integer(idColumn), second);
        QCOMPARE(insert->listZQuery.Row(2).Integer(idColumn), first);
        // The grid's first date cell shows the first row's stored date as StoredToShamsiText with
        // mode 1 formats it, not the raw number.
        const QModelIndex dateCell = insert->listModel->index(0, insert->listModel->ColumnOf(DateTextField));
        QCOMPARE(dateCell.data().toString(),
                 StoredToShamsiText(1, insert->listZQuery.Row(1).Integer(recordKind(kind).dateColumn)));
        insert->closeBtn->click();

        // Editing the later record lists only the other record of its chassis. The edit window
        // leaves out the record it shows.
        QVERIFY(openEdit(kind, second));
        TStatusEditForm *edit = editWindow(kind);
        QCOMPARE(edit->numrowsLbl->text(), QStringLiteral("1"));
        QCOMPARE(edit->listZQuery.FieldInteger(idColumn), first);
        QCOMPARE(edit->nameEdt->text(), QStringLiteral("دو"));
        QCOMPARE(edit->focusWidget(), edit->nameEdt);
    }

    // "حذف" asks first; the cursor stays on the same row number, or on the new last row.
    void deleteFromTheList_data() { addBothKinds(); }
    void deleteFromTheList()
    {
        QFETCH(Kind, kind);
        for (int n = 0; n < 3; ++n)
            QVERIFY(insertRecord(kind, QStringLiteral("DEL")) > 0);
        // Three records of one chassis. The cursor is moved to the last row before deleting.
        QVERIFY(openInsert(kind, QStringLiteral("DEL")));
        TStatusInsertForm *w = insertWindow(kind);
        const QString idColumn = recordKind(kind).idColumn;
        // Row 3 is the oldest record, since the list runs newest first. Its id is kept to prove
        // which row was deleted.
        w->listZQuery.MoveTo(3);
        const qint64 last = w->listZQuery.FieldInteger(idColumn);
        {
            // Answering No to the question leaves all three records.
            ModalAnswer refused(ClickButton(No));
            w->Button5->click();
            QVERIFY2(refused.answered(), qPrintable(refused.problem()));
            QCOMPARE(refused.message(), QStringLiteral("مطمئنید؟"));
            QCOMPARE(records(kind), 3);
        }
        {
            // Yes deletes the row under the cursor.
            ModalAnswer confirmed(ClickButton(Yes));
            w->Button5->click();
            QVERIFY2(confirmed.answered(), qPrintable(confirmed.problem()));
        }
        QCOMPARE(records(kind), 2);
        QCOMPARE(records(kind, QuoteName(idColumn) + u'=' + QString::number(last)), 0);
        // The deleted row was the last, so the cursor moves to the new last row, number 2. The
        // focus returns to the grid.
        QCOMPARE(w->listZQuery.RecNo(), 2);
        QCOMPARE(w->numrowsLbl->text(), QStringLiteral("2"));
        QCOMPARE(w->focusWidget(), w->listGrid);

        // In the edit window too.
        QVERIFY(openEdit(kind, lastId(kind)));
        // The record opened here is the newest left. Its list holds the one other record, which
        // the edit window's delete button removes, leaving its list empty.
        TStatusEditForm *edit = editWindow(kind);
        {
            ModalAnswer confirmed(ClickButton(Yes));
            edit->Button5->click();
            QVERIFY2(confirmed.answered(), qPrintable(confirmed.problem()));
        }
        // One record stays, the one the edit window shows. Its list is now empty.
        QCOMPARE(records(kind), 1);
        QCOMPARE(edit->numrowsLbl->text(), QStringLiteral("0"));
    }

    // Edit and delete do nothing on an empty list.
    void buttonsOnAnEmptyList_data() { addBothKinds(); }
    void buttonsOnAnEmptyList()
    {
        QFETCH(Kind, kind);
        QVERIFY(openInsert(kind, QStringLiteral("EMPTY")));
        TStatusInsertForm *w = insertWindow(kind);
        // On a new chassis the list is empty. Edit must not open the edit window, delete must not
        // ask, and the focus still goes to the grid.
        w->Button4->click();
        w->Button5->click();
        QVERIFY(!editWindow(kind)->isVisible());
        QCOMPARE(w->focusWidget(), w->listGrid);
    }

    // The edit window opened from the insert window's list: the list shows the change afterwards, on the
    // same record.
    void editFromTheInsertWindow_data() { addBothKinds(); }
    void editFromTheInsertWindow()
    {
        QFETCH(Kind, kind);
        // Two records of one chassis. Newest first, the earlier one is row 2.
        const qint64 first = insertRecord(kind, QStringLiteral("FROM"), QStringLiteral("پیش"));
        QVERIFY(insertRecord(kind, QStringLiteral("FROM"), QStringLiteral("دیگر")) > 0);
        QVERIFY(openInsert(kind, QStringLiteral("FROM")));
        TStatusInsertForm *w = insertWindow(kind);
        const QString idColumn = recordKind(kind).idColumn;
        // The cursor is put on the earlier record before opening the edit window from the list.
        w->listZQuery.MoveTo(2);
        QCOMPARE(w->listZQuery.FieldInteger(idColumn), first);
        // The edit window comes up as a dialog while Button4's click is still running. The action
        // waits for its list, renames the record and saves, which closes it and lets the click
        // return.
        ModalAnswer edit(Act(QStringLiteral("rename and save"), [](QWidget *dialog) {
            auto *window = qobject_cast<TStatusEditForm *>(dialog);
            if (!window || !QTest::qWaitFor([window] { return window->listZQuery.IsOpen(); }, 5000))
                return;
            window->nameEdt->setText(QStringLiteral("پس"));
            window->updateBtn->click();
        }));
        // When the click returns, the edit window has closed and the insert window has refreshed
        // its list.
        w->Button4->click();
        QVERIFY2(edit.answered(), qPrintable(edit.problem()));
        QCOMPARE(edit.className(),
                 kind == Kind::Technical ? QStringLiteral("TTechnicalEditFrm") : QStringLiteral("TInjectorEditFrm"));
        // The edit window opened the row under the cursor. The refreshed list stays on that same
        // record and shows its new name.
        QCOMPARE(editWindow(kind)->recordID, first);
        QCOMPARE(w->listZQuery.FieldInteger(idColumn), first);
        QCOMPARE(w->listZQuery.FieldText(recordKind(kind).nameColumn), QStringLiteral("پس"));
        QCOMPARE(w->focusWidget(), w->listGrid);
    }

    // Esc closes and forgets, F5 saves, Ctrl+F5 saves and hands the record to printing as the window
    // shows it; in both windows, wherever the focus is.
    // A chassis number longer than the kind's column is refused at the prompt with a warning and the
    // window closes; the longest that fits opens the window and is stored whole.
    void chassisLongerThanTheColumn_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("technical 100") << Kind::Technical << 100 << true;
        QTest::newRow("technical 101") << Kind::Technical << 101 << false;
        QTest::newRow("injector 50") << Kind::Injector << 50 << true;
        QTest::newRow("injector 51") << Kind::Injector << 51 << false;
    }
    void chassisLongerThanTheColumn()
    {
        QFETCH(Kind, kind);
        QFETCH(int, length);
        QFETCH(bool, accepted);
        // The 17-character sample repeated seven times gives 119 characters, cut to the length of
        // the row. The limits, 100 for technical and 50 for injector, are the longest chassis each
        // kind accepts.
        const QString chassis = QStringLiteral("NAAA31FE9KJ123456").repeated(7).left(length);
        TStatusInsertForm *w = insertWindow(kind);
        nextSecond();
        // A rejected chassis brings a second box with the unusual-chassis warning, answered with
        // Yes.
        QList<ModalAction> answers{PasteAndClick(chassis, Send)};
        if (!accepted)
            answers << ClickButton(Yes);
        ModalAnswers flow(answers);
        w->show();
        // Waits until every queued answer has been used, so the warning box has been seen before
        // its text is checked.
        QTRY_COMPARE(flow.pending(), 0);
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        if (!accepted) {
            QCOMPARE(flow.messages().last(), QStringLiteral("عدد شاسی نامتعارف است."));
            QTRY_VERIFY(!w->isVisible());
            QVERIFY(w->chassisID.isEmpty()); // the injector window does not offer it again
            QCOMPARE(records(kind), 0);
            return;
        }
        QTRY_VERIFY(w->listZQuery.IsOpen());
        QCOMPARE(w->chassisEdt->text(), chassis);
        w->insertBtn->click();
        QVERIFY(!w->isVisible());
        QCOMPARE(column(kind, lastId(kind), recordKind(kind).chassisColumn), chassis);
    }

    // A window whose fields, statuses or jobs changed asks before it is closed without saving ("No" the
    // default, so Enter keeps it open); an unchanged one closes at once.
    void changedWindowAsksBeforeClosing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        // Six combinations. `change` is none, status, function or day. `how` is esc, button or
        // box, where box calls close(). `answer` is empty for no question, or no, yes or enter.
        QTest::newRow("technical insert unchanged, Esc") << Kind::Technical << false << "none"
                                                         << "esc"
                                                         << "";
        QTest::newRow("technical insert status, close box, No") << Kind::Technical << false << "status"
                                                                << "box"
                                                                << "no";
        QTest::newRow("technical edit car function, close button, Enter") << Kind::Technical << true << "function"
                                                                          << "button"
                                                                          << "enter";
        QTest::newRow("injector insert job, Esc, Yes") << Kind::Injector << false << "status"
                                                       << "esc"
                                                       << "yes";
        QTest::newRow("injector edit unchanged, close button") << Kind::Injector << true << "none"
                                                               << "button"
                                                               << "";
        QTest::newRow("injector edit day, Esc, No") << Kind::Injector << true << "day"
                                                    << "esc"
                                                    << "no";
    }
    void changedWindowAsksBeforeClosing()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, edit);
        QFETCH(QString, change);
        QFETCH(QString, how);
        QFETCH(QString, answer);
        // Starts on the insert window. For the edit rows it switches to the edit window of a saved
        // record.
        TStatusRecordForm *w = insertWindow(kind);
        if (edit) {
            const qint64 id = insertRecord(kind, QStringLiteral("ASK"));
            QVERIFY(id > 0);
            QVERIFY(openEdit(kind, id));
            w = editWindow(kind);
        } else {
            QVERIFY(openInsert(kind, QStringLiteral("ASK")));
        }
        const int before = records(kind);
        // For technical, part 0 is made faulty and the other parts stay none. For injector, job 0
        // is ticked.
        if (change == QLatin1String("status"))
            chooseCodes(w, kind == Kind::Technical ? QList<qint64>{1, -1, -1, -1, -1, -1, -1, -1, -1}
                                                   : QList<qint64>{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        else if (change == QLatin1String("function"))
            TypeText(w->carFuncEdt, QStringLiteral("12"));
        else if (change == QLatin1String("day"))
            w->dateXCalPlannerDatePicker->setDate(QDate(2024, 7, 20));
        // The window must be active so that the Esc key reaches it.
        QVERIFY(activeWithFocusOnName(w));

        QList<ModalAction> answers;
        // Enter goes to whatever has the focus in the question. The test expects that to be No,
        // which keeps the window open.
        if (answer == QLatin1String("enter"))
            answers << Act(QStringLiteral("press Enter"),
                           [](QWidget *dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
        else if (!answer.isEmpty())
            answers << ClickButton(answer == QLatin1String("yes") ? Yes : No);
        ModalAnswers flow(answers);
        // Any rows other than esc and button use close(), the route taken by the title bar's close
        // box.
        if (how == QLatin1String("esc"))
            QTest::keyClick(w->nameEdt, Qt::Key_Escape);
        else if (how == QLatin1String("button"))
            w->closeBtn->click();
        else
            w->close();
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        if (!answer.isEmpty())
            QCOMPARE(flow.messages(), QStringList{TRecordWindow::DiscardQuestion});
        // The window stays open after No and after Enter. With Yes, or with no question, it
        // closes.
        const bool kept = answer == QLatin1String("no") || answer == QLatin1String("enter");
        QTRY_COMPARE(w->isVisible(), kept);
        if (kept && change == QLatin1String("function"))
            QVERIFY(w->carFuncEdt->text().endsWith(QStringLiteral("12")));
        QCOMPARE(records(kind), before);
        // No path here saves, so the row count is unchanged and no record has a modification date.
        QCOMPARE(
            records(kind, QuoteName(recordKind(kind).table + QStringLiteral("_modifieddate")) + QStringLiteral("<>0")),
            0);
    }

    // Enter on a focused button presses it; F4 opens the day's month grid, where the arrows and Enter
    // choose another day.
    void enterAndDayKeys_data() { addBothKinds(); }
    void enterAndDayKeys()
    {
        QFETCH(Kind, kind);
        TStatusInsertForm *w = insertWindow(kind);
        QVERIFY(openInsert(kind, QStringLiteral("KEYS")));
        QVERIFY(activeWithFocusOnName(w));
        // F4 from the name box opens the date picker's month grid.
        QTest::keyClick(w->nameEdt, Qt::Key_F4);
        QTRY_VERIFY(w->dateXCalPlannerDatePicker->popup()->isVisible());
        // The test expects Right to move back one day: 2024-08-01, the clock's day, becomes
        // 2024-07-31 on Return.
        QTest::keyClick(w->dateXCalPlannerDatePicker->popup(), Qt::Key_Right);
        QTest::keyClick(w->dateXCalPlannerDatePicker->popup(), Qt::Key_Return);
        QCOMPARE(w->dateXCalPlannerDatePicker->date(), QDate(2024, 7, 31));
        QVERIFY(activeWithFocusOnName(w));
        w->insertBtn->setFocus();
        // Return on the focused insert button saves. The stored date must be the day chosen in the
        // grid.
        QTest::keyClick(w->insertBtn, Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(records(kind), 1);
        QCOMPARE(StoredToDay(column(kind, lastId(kind), recordKind(kind).dateColumn).toLongLong()), QDate(2024, 7, 31));
    }

    void keyboardScheme_data() { addBothKinds(); }
    void keyboardScheme()
    {
        QFETCH(Kind, kind);
        // Five stages: Esc with changes, F5, Ctrl+F5 in the insert window, Ctrl+F5 in the edit
        // window, then F5 and Esc in the edit window.
        const bool technical = kind == Kind::Technical;
        TStatusInsertForm *w = insertWindow(kind);
        QVERIFY(openInsert(kind, QStringLiteral("KEYS")));
        QVERIFY(activeWithFocusOnName(w));
        w->nameEdt->setText(QStringLiteral("رها"));
        w->carFuncEdt->setText(QStringLiteral("1"));
        // Nine faulty parts or ten ticked jobs, so the window counts as changed.
        chooseCodes(w, technical ? QList<qint64>(9, 1) : QList<qint64>(10, -1));
        {
            // A changed window asks before Esc throws the changes away.
            ModalAnswer discard(ClickButton(Yes));
            QTest::keyClick(w->nameEdt, Qt::Key_Escape);
            QVERIFY2(discard.answered(), qPrintable(discard.problem()));
            QCOMPARE(discard.message(), TRecordWindow::DiscardQuestion);
        }
        QVERIFY(!w->isVisible());
        QCOMPARE(records(kind), 0);
        // Closing empties the fields and takes every answer back; only the injector keeps its chassis.
        for (QLineEdit *edit : {w->nameEdt, w->phoneNumberEdt, w->colorEdt, w->plaqueEdt, w->carFuncEdt})
            QVERIFY(edit->text().isEmpty());
        // Closing resets every answer to its none value: -1 for technical parts, 0 for injector
        // jobs. Only the injector keeps KEYS as its chassis.
        QCOMPARE(w->statusCodes(), technical ? QList<qint64>(9, -1) : QList<qint64>(10, 0));
        QCOMPARE(w->chassisID, technical ? QString() : QStringLiteral("KEYS"));
        QVERIFY(!w->listZQuery.IsOpen());

        QVERIFY(openInsert(kind, QStringLiteral("KEYS")));
        QVERIFY(activeWithFocusOnName(w));
        w->carFuncEdt->setFocus();
        // F5 saves even with the focus in the car function box.
        QTest::keyClick(w->carFuncEdt, Qt::Key_F5);
        QVERIFY(!w->isVisible());
        QCOMPARE(records(kind), 1);

        QVERIFY(openInsert(kind, QStringLiteral("KEYS")));
        w->nameEdt->setText(QStringLiteral(" چاپی "));
        w->plaqueEdt->setText(QStringLiteral("۱۲ ب ۳۴۵"));
        w->carFuncEdt->setText(QStringLiteral("۱۲۰۰۰"));
        w->descMemo->setPlainText(QStringLiteral("یک\nدو"));
        // Mixed codes, so the print data can be checked part by part.
        const QList<qint64> codes =
            technical ? QList<qint64>{-1, 0, 1, -1, 0, 1, -1, 0, 1} : QList<qint64>{-1, 0, 0, -1, 0, 0, 0, 0, 0, -1};
        chooseCodes(w, codes);
        QVERIFY(activeWithFocusOnName(w));
        {
            // No template lies in this installation: the print says so, the record stays saved.
            ModalAnswer missing(ClickButton(InfoOk));
            QTest::keyClick(w->descMemo, Qt::Key_F5, Qt::ControlModifier);
            QVERIFY2(missing.answered(), qPrintable(missing.problem()));
            QCOMPARE(missing.message(), QStringLiteral("فایل اطلاعات چاپ پیدا نشد."));
        }
        QVERIFY(!w->isVisible());
        QCOMPARE(records(kind), 2);
        // lastPrint holds what the save handed to printing, even though the print itself stopped
        // at the missing template.
        const StatusRecordPrint &printed = w->lastPrint;
        QCOMPARE(printed.id, QString::number(lastId(kind)));
        QCOMPARE(printed.name, QStringLiteral(" چاپی ")); // as the box showed it
        QCOMPARE(printed.plaque, QStringLiteral("۱۲ ب ۳۴۵"));
        QCOMPARE(printed.carFunction, QStringLiteral("۱۲۰۰۰"));
        QCOMPARE(printed.description, QStringLiteral("یک\nدو"));
        QCOMPARE(printed.chassis, QStringLiteral("KEYS"));
        QCOMPARE(printed.statusCodes, codes);
        // The date comes from the clock's day, 2024-08-01, formatted by StoredToShamsiText with
        // mode 0.
        QCOMPARE(printed.date, StoredToShamsiText(0, DayToStored(QDate(2024, 8, 1))));
        // The clock stands at 09:05 plus a few seconds from nextSecond. The plain hour has no
        // padding, while the padded hour uses two Persian digits for each part.
        QCOMPARE(printed.hour, QStringLiteral("9:5"));
        QCOMPARE(printed.paddedHour, QStringLiteral("۰۹:۰۵"));

        // The edit window prints through the insert window.
        const qint64 id = lastId(kind);
        // The edit window fills the insert window's lastPrint, so the checks below read `w` after
        // the edit window's Ctrl+F5.
        TStatusEditForm *edit = editWindow(kind);
        QVERIFY(openEdit(kind, id));
        QVERIFY(activeWithFocusOnName(edit));
        edit->nameEdt->setText(QStringLiteral("ویرایش"));
        {
            ModalAnswer missing(ClickButton(InfoOk));
            QTest::keyClick(edit->nameEdt, Qt::Key_F5, Qt::ControlModifier);
            QVERIFY2(missing.answered(), qPrintable(missing.problem()));
        }
        QVERIFY(!edit->isVisible());
        // The printed record is the edited one with its new name. Its codes are those saved above.
        QCOMPARE(w->lastPrint.id, QString::number(id));
        QCOMPARE(w->lastPrint.name, QStringLiteral("ویرایش"));
        QCOMPARE(w->lastPrint.statusCodes, codes);
        QCOMPARE(column(kind, id, recordKind(kind).nameColumn), QStringLiteral("ویرایش"));

        QVERIFY(openEdit(kind, id));
        QVERIFY(activeWithFocusOnName(edit));
        edit->nameEdt->setText(QStringLiteral("کلید"));
        // F5 in the edit window saves the new name and closes the window.
        QTest::keyClick(edit->nameEdt, Qt::Key_F5);
        QVERIFY(!edit->isVisible());
        QCOMPARE(column(kind, id, recordKind(kind).nameColumn), QStringLiteral("کلید"));
        QVERIFY(openEdit(kind, id));
        QVERIFY(activeWithFocusOnName(edit));
        // Nothing changed since this opening, so Esc closes the edit window without a question.
        QTest::keyClick(edit->nameEdt, Qt::Key_Escape);
        QVERIFY(!edit->isVisible());
    }

    // Both windows of both kinds saved as pictures (build folder, screens/) with a record; every control
    // lies inside its window and every label and button shows its whole text.
    void screensLookFinished_data() { addBothKinds(); }
    void screensLookFinished()
    {
        QFETCH(Kind, kind);
        const bool technical = kind == Kind::Technical;
        const QString name = technical ? QStringLiteral("technical") : QStringLiteral("injector");
        // The saved record gives the windows' lists a row to show in the pictures.
        const qint64 id = insertRecord(kind, QStringLiteral("NAAA31FE9KJ123456"), QStringLiteral("رضا احمدی"));
        QVERIFY(id > 0);
        QVERIFY(openInsert(kind, QStringLiteral("NAAA31FE9KJ123456")));
        TStatusInsertForm *w = insertWindow(kind);
        w->nameEdt->setText(QStringLiteral("مریم کریمی"));
        w->phoneNumberEdt->setText(QStringLiteral("09121234567"));
        w->colorEdt->setText(QStringLiteral("متالیک نقره‌ای، پژو ۲۰۶"));
        w->plaqueEdt->setText(QStringLiteral("۱۲ ب ۳۴۵ ایران ۶۷"));
        w->carFuncEdt->setText(QStringLiteral("125000"));
        w->descMemo->setPlainText(QStringLiteral("صدای غیرعادی از جلوبندی."));
        chooseCodes(w, technical ? QList<qint64>{0, 0, 1, 0, -1, 0, 1, 0, 0}
                                 : QList<qint64>{-1, 0, -1, 0, 0, -1, 0, 0, 0, -1});
        saveScreen(w, name + QStringLiteral("-insert.png"));
        // The insert window holds changes, so it is closed without its question before the edit
        // window is opened.
        w->closeWithoutAsking();

        QVERIFY(openEdit(kind, id));
        saveScreen(editWindow(kind), name + QStringLiteral("-edit.png"));
    }

    // The windows work modally, as the lists window shows them.
    void shownModally_data() { addBothKinds(); }
    void shownModally()
    {
        QFETCH(Kind, kind);
        // The answers are used in order: first the chassis prompt, then the insert window itself,
        // which comes up as the next dialog once exec() starts.
        ModalAnswers flow(
            {TypeAndClick(QStringLiteral("MODAL"), Send), Act(QStringLiteral("fill and save"), [](QWidget *dialog) {
                 auto *window = qobject_cast<TStatusInsertForm *>(dialog);
                 if (!window || !QTest::qWaitFor([window] { return window->listZQuery.IsOpen(); }, 5000))
                     return;
                 window->nameEdt->setText(QStringLiteral("مدال"));
                 window->insertBtn->click();
             })});
        nextSecond();
        // exec() returns only after the window has closed, so the checks below run after the save.
        insertWindow(kind)->exec();
        QVERIFY2(flow.answeredAll(), qPrintable(flow.problems()));
        QCOMPARE(records(kind, QuoteName(recordKind(kind).nameColumn) + QStringLiteral("='مدال'")), 1);
    }

    // F5 and Ctrl+F5 take the focus to their button before they press it, so the box left behind has
    // finished its edit when the button reads the fields.
    void saveKeysMoveTheFocusToTheirButton_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("withPrint");
        QTest::newRow("technical, F5") << Kind::Technical << false;
        QTest::newRow("technical, Ctrl+F5") << Kind::Technical << true;
        QTest::newRow("injector, F5") << Kind::Injector << false;
        QTest::newRow("injector, Ctrl+F5") << Kind::Injector << true;
    }

    void saveKeysMoveTheFocusToTheirButton()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, withPrint);
        TStatusInsertForm *w = insertWindow(kind);
        QVERIFY(openInsert(kind, QStringLiteral("FOCUS")));
        QVERIFY(activeWithFocusOnName(w));
        w->nameEdt->setText(QStringLiteral("کانون"));
        // The button whose pressed signal is watched. F5 and Ctrl+F5 must each press their own.
        QPushButton *button = withPrint ? w->printBtn : w->saveBtn;
        QWidget *focusAtPress = nullptr;
        // Records which widget has the focus at the moment the button is pressed.
        const QMetaObject::Connection watch =
            connect(button, &QPushButton::pressed, this, [&] { focusAtPress = QApplication::focusWidget(); });
        // The lambda holds references to locals of this function. The guard disconnects it on
        // every way out, early failures included, so no later press can write through them.
        const auto unwatch = qScopeGuard([&] { disconnect(watch); });
        {
            // No template lies in this installation: the print says so, the record stays saved.
            ModalAnswers missing(withPrint ? QList<ModalAction>{ClickButton(InfoOk)} : QList<ModalAction>{});
            // F5 alone saves. With Ctrl it also prints, which stops at the missing-template box,
            // so that case queues one OK answer.
            QTest::keyClick(w->nameEdt, Qt::Key_F5, withPrint ? Qt::ControlModifier : Qt::NoModifier);
            QVERIFY2(missing.answeredAll(), qPrintable(missing.problems()));
        }
        // The focus must already be on the button when it is pressed. The box left behind has then
        // given up its edit before the fields are read.
        QCOMPARE(focusAtPress, static_cast<QWidget *>(button));
        QVERIFY(!w->isVisible());
        QCOMPARE(records(kind, QuoteName(recordKind(kind).nameColumn) + QStringLiteral("='کانون'")), 1);
    }
};

// Creates the application the windows need and runs every private slot of the class as a test.
QTEST_MAIN(TestStatusWindows)
#include "tst_statuswindows.moc"
