// The three search windows of the lists on the real server, used the way the operator uses them: the id
// search and the field search reach the list behind them, texts with %, _, backslashes and quotes match
// literally, the day and range pickers keep apart and propose a range end a month on, the date-range
// window fills the range, Arabic letters and Persian digits find what the entry windows store, the
// choice to close after a search is kept in app.ini, and Esc closes every window.
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "foundation/core/appoptions.h"
#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "records_app/records/InfoListForm.h"
#include "records_app/records/InfoListSearchForm.h"
#include "records_app/records/InjectorListSearchForm.h"
#include "records_app/records/TechnicalListSearchForm.h"
#include "records_app/shell/DateDiffForm.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/taborder.h"

namespace
{
// The enum's order is also the page order of InfoListFrm->PageControl1, because openList passes
// int(tab) as the page index; reordering the values would open the wrong page while window() and
// tabOf() still picked by name.
enum class Tab { Colour, Technical, Injector };
// The enum's int value indexes the box list in boxOf() and the column pointer, ListColumn and
// typed-text arrays in the tests, so all of them must stay in the order Name, Phone, Plaque,
// Chassis.
enum class Box { Name, Phone, Plaque, Chassis };

// The stored date of a Solar Hijri day at a time of day.
qint64 storedAt(int year, int month, int day, const QTime &time = QTime(0, 0))
{
    // The time is added as whole seconds, since msecsSinceStartOfDay() is divided by 1000. With
    // LastSecond, 23:59:59 adds 86399, which puts a record on the very last second of its day.
    return DayToStored(ShamsiToDate(year, month, day)) + time.msecsSinceStartOfDay() / 1000;
}

// This puts records on the edge of a day, so that a range end is checked to take its whole last
// day and a start to leave out the day before.
const QTime LastSecond(23, 59, 59);

QString quoted(const QString &text)
{
    // Escaped text is wrapped in single quotes so addRecord can splice it into an SQL literal.
    // Rows with quotes and backslashes, such as a\b'c, reach the table as written, which is what
    // the literal-match rows rely on.
    return u'\'' + EscapeSqlText(text) + u'\'';
}

// What a record holds in the columns a search looks at.
struct Record {
    // Ids are inserted as given, so each test decides the order it expects. Throughout, the lists
    // are expected from the highest id down.
    qint64 id = 0;
    qint64 date = 0;
    // Empty members are inserted as '' literals through quoted(), not as NULL.
    QString name, phone, plaque, chassis;
};
} // namespace

// Registering the enums lets QTest data columns hold Tab and Box values for QFETCH.
Q_DECLARE_METATYPE(Tab)
Q_DECLARE_METATYPE(Box)

class TestSearchWindows : public QObject
{
    Q_OBJECT

private:
    // This is created once in initTestCase and destroyed in cleanupTestCase. Its installation runs
    // the tests' raw SQL and gives the app.ini path.
    std::unique_ptr<LoggedInProgram> m_program;

    // Any value other than Colour or Technical falls through to the injector window.
    static TListSearchForm *window(Tab tab)
    {
        if (tab == Tab::Colour)
            return InfoListSearchFrm;
        if (tab == Tab::Technical)
            return TechnicalListSearchFrm;
        return InjectorListSearchFrm;
    }
    // This returns a reference into InfoListFrm, so every helper reads the same model, grid,
    // search button and count label that the list window uses.
    static TInfoListFrm::ListTab &tabOf(Tab tab)
    {
        return tab == Tab::Colour ? InfoListFrm->info : tab == Tab::Technical ? InfoListFrm->tech : InfoListFrm->inj;
    }
    static QLineEdit *boxOf(TListSearchForm *search, Box box)
    {
        // The boxes are listed in Box order, and at(int(box)) picks one; for example, Box::Chassis
        // (3) gives chassisEdt.
        const QList<QLineEdit *> boxes{search->nameEdt, search->phoneNumberEdt, search->plaqueEdt, search->chassisEdt};
        return boxes.at(int(box));
    }

    void addRecord(Tab tab, const Record &record)
    {
        // The columns are named by prefixing the model's table name, so a table t gets t_id,
        // t_date, t_name and so on. Every %1 in the statement is replaced by the first arg call.
        const QString table = tabOf(tab).model->Kind().table;
        // The four texts go through the multi-argument arg(), which fills %4 to %7 in one pass.
        // Because of this, a % inside a stored text, such as 50%, is not taken as a placeholder.
        m_program->installation.exec(
            QStringLiteral("INSERT INTO `%1` (`%1_id`, `%1_date`, `%1_name`, `%1_phonenumber`, `%1_plaqueinfo`, "
                           "`%1_chassisnumber`) VALUES (%2, %3, %4, %5, %6, %7)")
                .arg(table)
                .arg(record.id)
                .arg(record.date)
                .arg(quoted(record.name), quoted(record.phone), quoted(record.plaque), quoted(record.chassis)));
    }
    void addRecordsOn(Tab tab, const QList<qint64> &dates)
    {
        // Ids follow the list positions, so the i-th date belongs to id i+1; for example, {d1, d2}
        // gives ids 1 and 2. All text columns are left empty.
        for (int i = 0; i < dates.size(); ++i)
            addRecord(tab, {i + 1, dates.at(i), {}, {}, {}, {}});
    }

    // Pages and counts are read on the tabs' own threads: what a tab shows is looked at once its reads
    // are done.
    static bool settled(Tab tab)
    {
        // qWaitFor processes events while polling, for up to 10 seconds. ids() ignores the result,
        // so a wait that runs out shows up as a failed comparison of ids.
        return QTest::qWaitFor([tab] { return !tabOf(tab).model->IsLoading(); }, 10000);
    }
    QList<qint64> ids(Tab tab)
    {
        settled(tab);
        // The query's records are numbered from 1 to RecordCount(), and the id column comes from
        // the model's kind, so one loop serves all three tabs.
        QList<qint64> shown;
        DbQuery *query = tabOf(tab).model->Query();
        for (int recNo = 1; recNo <= query->RecordCount(); ++recNo)
            shown << query->Row(recNo).Integer(tabOf(tab).model->Kind().idColumn);
        return shown;
    }

    [[nodiscard]] bool openList(Tab tab)
    {
        // The page index comes from the Tab value, so Colour, Technical and Injector must match
        // pages 0, 1 and 2.
        InfoListFrm->PageControl1->setCurrentIndex(int(tab));
        InfoListFrm->show();
        InfoListFrm->activateWindow();
        // All three tabs are waited on, not only the one shown, so no tab still has a read running
        // when a test starts to work a window.
        return QTest::qWaitForWindowActive(InfoListFrm) && settled(Tab::Colour) && settled(Tab::Technical) &&
               settled(Tab::Injector);
    }
    // The list of `tab` and its search window over it, shown without waiting in a modal loop so that the
    // test can work the window step by step.
    [[nodiscard]] bool openSearch(Tab tab)
    {
        if (!openList(tab))
            return false;
        // show() is used rather than the modal opening behind the list's search button, so this
        // call returns and the test keeps control.
        window(tab)->show();
        window(tab)->activateWindow();
        return QTest::qWaitForWindowActive(window(tab));
    }

    // Chooses `day` in the picker as the operator does: opens its month grid, steps to the month and
    // clicks the day. Returns what went wrong, empty when the day was chosen.
    [[nodiscard]] static QString chooseDay(TShamsiDatePicker *picker, const QDate &day)
    {
        // A click on the drop button opens the month grid. If it stays hidden, the caller gets the
        // reason instead of a silent wrong day.
        QTest::mouseClick(picker->dropButton(), Qt::LeftButton);
        TShamsiMonthPopup *popup = picker->popup();
        if (!popup->isVisible())
            return QStringLiteral("the month grid did not open");
        // The shown month is compared by its first day. Each click moves one month toward the
        // target, and the 600-click cap (50 years) ends the loop if the grid never gets there.
        const QDate month = StartOfShamsiMonth(day);
        for (int steps = 0; popup->shownMonth() != month && steps < 600; ++steps)
            QTest::mouseClick(popup->shownMonth() < month ? popup->nextMonthBtn : popup->prevMonthBtn, Qt::LeftButton);
        // The whole 6-by-7 grid is searched and the first cell equal to the day is clicked. The
        // popup is expected to close once a day is clicked.
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column)
                if (popup->dayAt(row, column) == day) {
                    QTest::mouseClick(popup->dayButton(row, column), Qt::LeftButton);
                    return popup->isVisible() ? QStringLiteral("the month grid stayed open") : QString();
                }
        return QStringLiteral("the day is not in the grid");
    }

    static void type(QLineEdit *box, const QString &text)
    {
        // Focus comes first so the typed keys reach this box, and clearing keeps the earlier text
        // from merging with the new text.
        box->setFocus();
        box->clear();
        TypeText(box, text);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_SERVER(server);
        m_program = std::make_unique<LoggedInProgram>(server, QStringLiteral("tst_searchwindows"));
        // If the program could not log in, the whole run stops here and shows the reason it
        // reported.
        QVERIFY2(m_program->ready(), qPrintable(m_program->problem()));
        // Every helper dereferences these global window pointers, so all three must exist before
        // any test runs.
        QVERIFY(InfoListSearchFrm && TechnicalListSearchFrm && InjectorListSearchFrm);
    }
    void cleanupTestCase() { m_program.reset(); }

    void init()
    {
        m_program->resetBetweenFunctions();
        // Each test inserts its records from id 1 again, so the three tables are emptied first.
        for (const QString &name :
             {QStringLiteral("information"), QStringLiteral("technical"), QStringLiteral("injector")})
            m_program->installation.exec(QStringLiteral("DELETE FROM `") + name + u'`');
        // Every window as at the first opening of a run: empty boxes and pickers, no app.ini key.
        for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector}) {
            // Button4 is the reset, which empties the boxes and pickers but leaves the id box (see
            // todayAndReset), so the id box is cleared on its own.
            window(tab)->Button4->click();
            window(tab)->idEdt->clear();
        }
        // Without app.ini, the close-after-search box opens unticked, and closeAfterSearchIsKept
        // can check that only one key gets written.
        QFile::remove(m_program->installation.path(QStringLiteral("app.ini")));
        // Fixing the clock at 1403/05/20 10:00 makes today's date the same on every run, as
        // todayAndReset expects when it reads ۱۴۰۳/۰۵/۲۰.
        SetClockForTests(QDateTime(ShamsiToDate(1403, 5, 20), QTime(10, 0)));
    }
    void cleanup()
    {
        // Hiding the three windows and closing the list leaves the next test to open them afresh
        // from a known state.
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            for (const Tab tab : {Tab::Colour, Tab::Technical, Tab::Injector})
                window(tab)->hide();
            InfoListFrm->close();
            m_program->resetBetweenFunctions();
        });
    }

    void eachListOpensItsSearchWindow_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("caption");
        QTest::newRow("colour") << Tab::Colour << QStringLiteral("TInfoListSearchFrm")
                                << QStringLiteral("فرم جستجو در لیست تشخیص رنگ");
        QTest::newRow("technical") << Tab::Technical << QStringLiteral("TTechnicalListSearchFrm")
                                   << QStringLiteral("فرم جستجو در لیست معاینات فنی");
        QTest::newRow("injector") << Tab::Injector << QStringLiteral("TInjectorListSearchFrm")
                                  << QStringLiteral("فرم جستجو در لیست تنظیم انژکتور");
    }
    void eachListOpensItsSearchWindow()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, className);
        QFETCH(QString, caption);
        // Two of the three names contain the searched text, one as the whole name and one inside a
        // longer name. A contains-search therefore finds ids 3 and 1, and not 2.
        addRecord(tab, {1, storedAt(1403, 5, 1), QStringLiteral("علیرضا"), {}, {}, {}});
        addRecord(tab, {2, storedAt(1403, 5, 1), QStringLiteral("مریم"), {}, {}, {}});
        addRecord(tab, {3, storedAt(1403, 5, 1), QStringLiteral("رضا"), {}, {}, {}});
        QVERIFY(openList(tab));
        QCOMPARE(ids(tab), (QList<qint64>{3, 2, 1}));
        // The answer is prepared before the click because the search button opens the window
        // modally; the click only returns after the lambda has clicked close.
        ModalAnswer answer(ActOn<TListSearchForm>(QStringLiteral("search a name, then close"), [](TListSearchForm *w) {
            TypeText(w->nameEdt, QStringLiteral("رضا"));
            w->Button3->click();
            w->closeBtn->click();
        }));
        // After the window closes, the list keeps the search's result, the count label catches up
        // later (hence QTRY_COMPARE), and focus returns to the tab's grid.
        tabOf(tab).searchButton->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.className(), className);
        QCOMPARE(answer.windowTitle(), caption);
        QVERIFY(!window(tab)->isVisible());
        QCOMPARE(ids(tab), (QList<qint64>{3, 1}));
        QTRY_COMPARE(tabOf(tab).countLabel->text(), QStringLiteral("2"));
        QCOMPARE(InfoListFrm->focusWidget(), tabOf(tab).grid);
    }

    void windowsAndTheirBoxes_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("idBoxName");
        QTest::newRow("colour") << Tab::Colour << QStringLiteral("infoIDEdt");
        QTest::newRow("technical") << Tab::Technical << QStringLiteral("techIDEdt");
        QTest::newRow("injector") << Tab::Injector << QStringLiteral("injIDEdt");
    }
    void windowsAndTheirBoxes()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, idBoxName);
        TListSearchForm *search = window(tab);
        QVERIFY(openSearch(tab));
        QCOMPARE(search->idEdt->objectName(), idBoxName);
        // The size is checked exactly, so any change to the window's layout has to update this
        // value.
        QCOMPARE(search->size(), QSize(806, 450));
        QCOMPARE(search->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(search->GroupBox1->title(), QStringLiteral("جستجو بر اساس شناسه"));
        QCOMPARE(search->GroupBox2->title(), QStringLiteral("جستجو بر اساس مشخصات"));
        QCOMPARE(search->closeBtn->toolTip(), QStringLiteral("بسته (Esc)"));
        QCOMPARE(search->plaqueEdt->toolTip(), QStringLiteral("از راست به چپ بنویسید"));
        QCOMPARE(search->closeCheckBox->text(), QStringLiteral("بعد از جستجو پنجره بسته شود"));
        QVERIFY(!search->closeCheckBox->isChecked()); // no key in app.ini yet

        // The name, phone and plate boxes take as much as their columns hold, the chassis box the longest
        // chassis number of any kind (a standard one has 17 characters); the id box 16 digits. The id and
        // phone boxes take digits only (Persian ones too).
        const RecordKind &kind = tabOf(tab).model->Kind();
        // 600 characters is more than any of these widths, so setText() is cut to the box's
        // maximum length and the text's length shows that limit.
        const QString longText = QString(600, u'A');
        const QList<QPair<QLineEdit *, int>> lengths{
            {search->nameEdt, kind.nameWidth}, {search->plaqueEdt, kind.plaqueWidth}, {search->chassisEdt, 100}};
        for (const auto &[box, length] : lengths) {
            box->setText(longText);
            QCOMPARE(box->text().size(), length);
        }
        // A full standard chassis number of 17 characters must pass through unchanged.
        type(search->chassisEdt, QStringLiteral("NAAM01CA9KE123456"));
        QCOMPARE(search->chassisEdt->text(), QStringLiteral("NAAM01CA9KE123456"));
        search->phoneNumberEdt->setText(QString(600, u'1'));
        QCOMPARE(search->phoneNumberEdt->text().size(), kind.phoneWidth);
        // From 1a2\'%۳_4 ٥ only the digits are kept, giving 12۳4٥. The Persian ۳ and the
        // Arabic-Indic ٥ are both kept, while letters, quotes, % and _ are dropped.
        for (QLineEdit *box : {search->idEdt, search->phoneNumberEdt}) {
            type(box, QStringLiteral("1a2\\'%۳_4 ٥"));
            QCOMPARE(box->text(), QStringLiteral("12۳4٥"));
        }
        // Twenty digits typed are cut to the first 16.
        type(search->idEdt, QStringLiteral("12345678901234567890"));
        QCOMPARE(search->idEdt->text(), QStringLiteral("1234567890123456"));
        for (QLineEdit *box : {search->idEdt, search->phoneNumberEdt, search->chassisEdt})
            QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
        for (QLineEdit *box : {search->nameEdt, search->plaqueEdt})
            QCOMPARE(box->layoutDirection(), Qt::RightToLeft);

        // The pickers start empty and cannot be typed into.
        for (TShamsiDatePicker *picker :
             {search->dateXCalPlnrDBMaskDtePkr, search->diff1DateXCalPlannerDBMaskDatePicker,
              search->diff2DateXCalPlannerDBMaskDatePicker}) {
            // The pickers are checked both as empty and by their shown text, which must be blank
            // too.
            QVERIFY(picker->isEmpty());
            QVERIFY(picker->field()->text().isEmpty());
            QVERIFY(picker->field()->isReadOnly());
        }
        // Tab runs through the id search, the boxes, the buttons, the pickers (after the boxes, in the
        // design's order) and the close choice.
        const QList<QWidget *> tabOrder{search->idEdt,
                                        search->Button1,
                                        search->nameEdt,
                                        search->phoneNumberEdt,
                                        search->plaqueEdt,
                                        search->chassisEdt,
                                        search->Button3,
                                        search->Button4,
                                        search->Button8,
                                        search->Button5,
                                        search->dateXCalPlnrDBMaskDtePkr->field(),
                                        search->diff1DateXCalPlannerDBMaskDatePicker->field(),
                                        search->diff2DateXCalPlannerDBMaskDatePicker->field(),
                                        search->closeCheckBox,
                                        search->closeBtn};
        // The chain of focus from idEdt must match the list exactly, for as many steps as the list
        // has widgets.
        QCOMPARE(TabOrderFrom(search->idEdt, tabOrder.size()), tabOrder);
        // Each label must be at least as wide as its text needs, and a failure names the label by
        // its text.
        for (QLabel *label : search->findChildren<QLabel *>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        // The screenshot is saved under the directory given by DARVAK_SCREENS_DIR, named after the
        // window's objectName, and a failed save fails the test.
        QDir().mkpath(QStringLiteral(DARVAK_SCREENS_DIR));
        QVERIFY(search->grab().save(QStringLiteral(DARVAK_SCREENS_DIR "/") + search->objectName() +
                                    QStringLiteral(".png")));
    }

    // Each row: the window, the box typed into, what is typed, the records' values in that box (ids 1, 2,
    // …) and the ids found. Name, phone and plate are contained, the chassis number is equal or (from
    // four characters on) ends with the typed text.
    void textsMatchLiterally_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<qint64>>("found");
        // If % were a wildcard, the record holding 500 would match too, since it has 50 followed
        // by more text. The record holding only 50 lacks the %, so only id 1 is found.
        QTest::newRow("50% in a name") << Tab::Colour << Box::Name << QStringLiteral("50%")
                                       << QStringList{QStringLiteral("تخفیف 50% نقد"), QStringLiteral("تخفیف 500"),
                                                      QStringLiteral("50")}
                                       << QList<qint64>{1};
        // If _ were a wildcard, AB012 would match. AB_123 fails because a five-character chassis
        // search needs equality or the same ending.
        QTest::newRow("AB_12 as chassis")
            << Tab::Technical << Box::Chassis << QStringLiteral("AB_12")
            << QStringList{QStringLiteral("AB_12"), QStringLiteral("AB012"), QStringLiteral("AB_123")}
            << QList<qint64>{1};
        // 12x34 would match a wildcard _, but only the stored _ counts.
        QTest::newRow("_ in a plate") << Tab::Injector << Box::Plaque << QStringLiteral("2_3")
                                      << QStringList{QStringLiteral("12_34"), QStringLiteral("12x34")}
                                      << QList<qint64>{1};
        // Only id 1 holds a\b'c inside it. a\\b'c has two backslashes, and the other two rows each
        // lack the backslash or the quote.
        QTest::newRow("backslash and quote in a name")
            << Tab::Colour << Box::Name << QStringLiteral("a\\b'c")
            << QStringList{QStringLiteral("xa\\b'cx"), QStringLiteral("a\\\\b'c"), QStringLiteral("ab'c"),
                           QStringLiteral("a\\bc")}
            << QList<qint64>{1};
        // Only the plate that starts with 12\'ب contains the typed text. The other two each miss
        // the backslash or the quote.
        QTest::newRow("backslash and quote in a plate")
            << Tab::Technical << Box::Plaque << QStringLiteral("12\\'ب")
            << QStringList{QStringLiteral("12\\'ب345"), QStringLiteral("12'ب"), QStringLiteral("12\\ب")}
            << QList<qint64>{1};
        // C\'1 has four characters, so the search tests equality or the ending. C\'12 ends
        // differently, and the others miss a character.
        QTest::newRow("backslash and quote in a chassis")
            << Tab::Injector << Box::Chassis << QStringLiteral("C\\'1")
            << QStringList{QStringLiteral("C\\'1"), QStringLiteral("C'1"), QStringLiteral("C\\1"),
                           QStringLiteral("C\\'12")}
            << QList<qint64>{1};
        // A trailing backslash must match as itself and not escape what follows, so ab\cd is found
        // and abcd is not.
        QTest::newRow("backslash ending a name")
            << Tab::Technical << Box::Name << QStringLiteral("ab\\")
            << QStringList{QStringLiteral("ab\\cd"), QStringLiteral("abcd")} << QList<qint64>{1};
        // The quote and the SQL-looking text are stored and matched as plain characters.
        QTest::newRow("quote opening a chassis")
            << Tab::Colour << Box::Chassis << QStringLiteral("'; DROP x; --")
            << QStringList{QStringLiteral("'; DROP x; --"), QStringLiteral("x")} << QList<qint64>{1};
        // The full number matches itself only. The neighbour that differs in its last character is
        // left out.
        QTest::newRow("a whole 17-character chassis")
            << Tab::Colour << Box::Chassis << QStringLiteral("NAAM01CA9KE123456")
            << QStringList{QStringLiteral("NAAM01CA9KE123456"), QStringLiteral("NAAM01CA9KE123457")}
            << QList<qint64>{1};
        // Six characters compare by ending: ids 1 and 4 end in 123456. Id 2 ends in 457 and id 3
        // ends in 234567, so neither is found.
        QTest::newRow("the last six of a chassis")
            << Tab::Technical << Box::Chassis << QStringLiteral("123456")
            << QStringList{QStringLiteral("NAAM01CA9KE123456"), QStringLiteral("NAAM01CA9KE123457"),
                           QStringLiteral("1234567"), QStringLiteral("X123456")}
            << QList<qint64>{4, 1};
        // With three characters the whole value must match, so NAAM456 (id 1) is not found and 456
        // (id 2) is.
        QTest::newRow("three characters of a chassis are compared whole")
            << Tab::Injector << Box::Chassis << QStringLiteral("456")
            << QStringList{QStringLiteral("NAAM456"), QStringLiteral("456")} << QList<qint64>{2};
        // Phones are searched by containment: 0912 contains 12, while 0921 does not.
        QTest::newRow("digits of a phone")
            << Tab::Injector << Box::Phone << QStringLiteral("12")
            << QStringList{QStringLiteral("0912"), QStringLiteral("0921")} << QList<qint64>{1};
    }
    void textsMatchLiterally()
    {
        QFETCH(Tab, tab);
        QFETCH(Box, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, stored);
        QFETCH(QList<qint64>, found);
        for (int i = 0; i < stored.size(); ++i) {
            // Each record holds the row's value only in the chosen column. The pointer array
            // follows Box order, so column[int(box)] picks that member.
            Record record{i + 1, storedAt(1403, 5, 1), {}, {}, {}, {}};
            QString *column[] = {&record.name, &record.phone, &record.plaque, &record.chassis};
            *column[int(box)] = stored.at(i);
            addRecord(tab, record);
        }
        QVERIFY(openSearch(tab));
        type(boxOf(window(tab), box), typed);
        // The typed text must reach the box unchanged; the phone row types only digits, which the
        // phone box keeps.
        QCOMPARE(boxOf(window(tab), box)->text(), typed);
        window(tab)->Button3->click();
        QCOMPARE(ids(tab), found);
        QVERIFY(window(tab)->isVisible()); // closing after a search is not chosen
        // A second read after settling must give the same number of ids.
        QCOMPARE(ids(tab).size(), found.size());
    }

    // Arabic yeh and kaf typed find the Persian letters the entry windows store, Persian digits the
    // Latin ones.
    void typedSpellingFindsTheStoredOne_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Arabic ي and ك in a name")
            << Tab::Colour << Box::Name << QStringLiteral("علي كريمي") << QStringLiteral("علی کریمی");
        QTest::newRow("Persian letters in a name")
            << Tab::Technical << Box::Name << QStringLiteral("کریمی") << QStringLiteral("علی کریمی");
        QTest::newRow("Arabic ي in a plate")
            << Tab::Injector << Box::Plaque << QStringLiteral("12ي") << QStringLiteral("12ی345");
        QTest::newRow("Persian digits in a phone")
            << Tab::Technical << Box::Phone << QStringLiteral("۰۹۱۲۳") << QStringLiteral("09123456789");
        QTest::newRow("Arabic-Indic digits in a phone")
            << Tab::Colour << Box::Phone << QStringLiteral("٠٩١٢") << QStringLiteral("09123456789");
        QTest::newRow("Persian digits in a chassis")
            << Tab::Injector << Box::Chassis << QStringLiteral("NAA۱۲") << QStringLiteral("NAA12");
        // Rows written with Arabic letters (an older database, a restored backup) are found by either
        // spelling, and stay as they were stored.
        QTest::newRow("Persian letters find an Arabic name")
            << Tab::Colour << Box::Name << QStringLiteral("کریمی") << QStringLiteral("علي كريمي");
        QTest::newRow("Arabic letters find an Arabic name")
            << Tab::Technical << Box::Name << QStringLiteral("علي") << QStringLiteral("علي كريمى");
        QTest::newRow("Persian letters find an Arabic plate")
            << Tab::Injector << Box::Plaque << QStringLiteral("ی34") << QStringLiteral("12ي345");
        QTest::newRow("Persian letters find an Arabic chassis")
            << Tab::Colour << Box::Chassis << QStringLiteral("ک1234") << QStringLiteral("NAك1234");
    }
    void typedSpellingFindsTheStoredOne()
    {
        QFETCH(Tab, tab);
        QFETCH(Box, box);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The stored spelling goes only into the column under test.
        Record record{1, storedAt(1403, 5, 1), {}, {}, {}, {}};
        QString *column[] = {&record.name, &record.phone, &record.plaque, &record.chassis};
        *column[int(box)] = stored;
        addRecord(tab, record);
        // A second record with different values in every column shows that the search picked out
        // id 1, and not just every record.
        addRecord(tab, {2, storedAt(1403, 5, 1), QStringLiteral("سارا"), QStringLiteral("0311"), QStringLiteral("99"),
                        QStringLiteral("OTHER")});
        QVERIFY(openSearch(tab));
        type(boxOf(window(tab), box), typed);
        window(tab)->Button3->click();
        QCOMPARE(ids(tab), QList<qint64>{1});
        // These list columns follow Box order. The first row's cell must show the text exactly as
        // stored, not as typed.
        const ListColumn shown[] = {ListColumn::Name, ListColumn::Phone, ListColumn::Plaque, ListColumn::Chassis};
        QVERIFY(settled(tab));
        // The cell is read only after the tab's reads are done.
        QCOMPARE(tabOf(tab).model->CellText(1, tabOf(tab).model->ColumnOf(shown[int(box)])), stored);
    }

    // Enter in any box of the field search runs that search, in the id box the id search.
    void enterInABoxSearches_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<Box>("box");
        QTest::newRow("name") << Tab::Colour << Box::Name;
        QTest::newRow("phone") << Tab::Technical << Box::Phone;
        QTest::newRow("plate") << Tab::Injector << Box::Plaque;
        QTest::newRow("chassis") << Tab::Colour << Box::Chassis;
    }
    void enterInABoxSearches()
    {
        QFETCH(Tab, tab);
        QFETCH(Box, box);
        addRecord(tab, {1, storedAt(1403, 5, 1), QStringLiteral("علی"), QStringLiteral("0912"), QStringLiteral("12ب"),
                        QStringLiteral("CH0001")});
        addRecord(tab, {2, storedAt(1403, 5, 1), QStringLiteral("سارا"), QStringLiteral("0311"), QStringLiteral("99"),
                        QStringLiteral("CH0002")});
        QVERIFY(openSearch(tab));
        // These are per-Box texts that match only record 1. For the chassis box, 0001 has four
        // characters and is the ending of CH0001, not of CH0002.
        const QString typed[] = {QStringLiteral("علی"), QStringLiteral("0912"), QStringLiteral("12ب"),
                                 QStringLiteral("0001")};
        type(boxOf(window(tab), box), typed[int(box)]);
        // Return is pressed in the field box and keypad Enter in the id box, so both keys are
        // covered.
        QTest::keyClick(boxOf(window(tab), box), Qt::Key_Return);
        QCOMPARE(ids(tab), QList<qint64>{1});
        // The field box still holds its text, but the id search must find id 2 regardless.
        type(window(tab)->idEdt, QStringLiteral("2"));
        QTest::keyClick(window(tab)->idEdt, Qt::Key_Enter);
        QCOMPARE(ids(tab), QList<qint64>{2});
    }

    void idSearchIgnoresTheRest()
    {
        addRecord(Tab::Technical, {1, storedAt(1403, 5, 1), QStringLiteral("علی"), {}, {}, {}});
        addRecord(Tab::Technical, {2, storedAt(1403, 5, 2), QStringLiteral("رضا"), {}, {}, {}});
        addRecord(Tab::Technical, {3, storedAt(1403, 5, 3), QStringLiteral("سارا"), {}, {}, {}});
        QVERIFY(openSearch(Tab::Technical));
        TListSearchForm *search = window(Tab::Technical);
        // The name, chassis and day set here match nothing, so any record found can only come from
        // the id.
        type(search->nameEdt, QStringLiteral("nobody"));
        type(search->chassisEdt, QStringLiteral("NONE"));
        QCOMPARE(chooseDay(search->dateXCalPlnrDBMaskDtePkr, ShamsiToDate(1403, 5, 3)), QString());
        type(search->idEdt, QStringLiteral("2"));
        search->Button1->click();
        QCOMPARE(ids(Tab::Technical), QList<qint64>{2});
        // The same boxes by the field search find nothing; id 0 lists every record.
        search->Button3->click();
        QCOMPARE(ids(Tab::Technical), QList<qint64>{});
        // An id of 0 removes the id condition and lists all three records.
        type(search->idEdt, QStringLiteral("0"));
        search->Button1->click();
        QCOMPARE(ids(Tab::Technical), (QList<qint64>{3, 2, 1}));
        // The Persian digit ۳ is read as 3.
        type(search->idEdt, QStringLiteral("۳"));
        search->Button1->click();
        QCOMPARE(ids(Tab::Technical), QList<qint64>{3});
    }

    void badIdIsShownAndNothingSearched_data()
    {
        QTest::addColumn<QString>("typed");
        // The rows cover an empty box, 2147483648 (one above the largest 32-bit int) and 16 nines,
        // which fit the box but not the range.
        QTest::newRow("empty") << QString();
        QTest::newRow("above the 32-bit range") << QStringLiteral("2147483648");
        QTest::newRow("16 digits") << QStringLiteral("9999999999999999");
    }
    void badIdIsShownAndNothingSearched()
    {
        QFETCH(QString, typed);
        addRecord(Tab::Injector, {1, storedAt(1403, 5, 1), QStringLiteral("علی"), {}, {}, {}});
        addRecord(Tab::Injector, {2, storedAt(1403, 5, 2), QStringLiteral("رضا"), {}, {}, {}});
        QVERIFY(openSearch(Tab::Injector));
        TListSearchForm *search = window(Tab::Injector);
        // A real search first leaves the list showing id 2, with the window set to close after
        // searches, so the failed id search can be checked against both.
        search->closeCheckBox->setChecked(true);
        type(search->nameEdt, QStringLiteral("رضا"));
        search->Button3->click();
        QVERIFY(!search->isVisible());
        QVERIFY(openSearch(Tab::Injector));
        type(search->idEdt, typed);
        // The OK click is prepared before Button1 because the error message is modal.
        ModalAnswer answer(ClickButton(PlatformOk));
        search->Button1->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        // The message must give the allowed range, 0 to 2147483647, in Persian digits, as well as
        // the conversion error.
        QVERIFY2(answer.message().contains(QStringLiteral("از ۰ تا ۲۱۴۷۴۸۳۶۴۷")), qPrintable(answer.message()));
        QVERIFY2(answer.message().contains(QStringLiteral("خطای تبدیل عدد")), qPrintable(answer.message()));
        // The list keeps the last search and the window stays open, though it closes after searches.
        QCOMPARE(ids(Tab::Injector), QList<qint64>{2});
        QTRY_COMPARE(InfoListFrm->inj.countLabel->text(), QStringLiteral("1"));
        QVERIFY(search->isVisible());
        // The bad text stays in the id box, so the operator can correct it.
        QCOMPARE(search->idEdt->text(), typed);
    }

    // Records round the days 1403/05/10 to 1403/05/12 and one month on.
    void daysAndRanges()
    {
        // This adds ids 1 to 6: 05/09 at 23:59:59, 05/10 at 00:00, 05/12 at 23:59:59, 05/13 at
        // 00:00, 06/10 at 12:00 and 06/11 at 00:00.
        addRecordsOn(Tab::Colour,
                     {storedAt(1403, 5, 9, LastSecond), storedAt(1403, 5, 10), storedAt(1403, 5, 12, LastSecond),
                      storedAt(1403, 5, 13), storedAt(1403, 6, 10, QTime(12, 0)), storedAt(1403, 6, 11)});
        QVERIFY(openSearch(Tab::Colour));
        TListSearchForm *search = window(Tab::Colour);
        TShamsiDatePicker *day = search->dateXCalPlnrDBMaskDtePkr;
        TShamsiDatePicker *start = search->diff1DateXCalPlannerDBMaskDatePicker;
        TShamsiDatePicker *end = search->diff2DateXCalPlannerDBMaskDatePicker;

        // A start with no end proposes the same day a month later.
        QCOMPARE(chooseDay(start, ShamsiToDate(1403, 5, 10)), QString());
        QCOMPARE(start->field()->text(), QStringLiteral("۱۴۰۳/۰۵/۱۰"));
        QCOMPARE(end->field()->text(), QStringLiteral("۱۴۰۳/۰۶/۱۰"));
        search->Button3->click();
        // 05/10 to 06/10 with the last day whole gives ids 2, 3, 4 and 5; id 5 at noon on 06/10 is
        // in. Id 1, one second before the start, and id 6 are out.
        QCOMPARE(ids(Tab::Colour), (QList<qint64>{5, 4, 3, 2}));

        // The end through its last second.
        QCOMPARE(chooseDay(end, ShamsiToDate(1403, 5, 12)), QString());
        search->Button3->click();
        // 05/10 to 05/12 takes id 3 at the last second of the 12th. Id 4 at midnight of the 13th
        // is already out.
        QCOMPARE(ids(Tab::Colour), (QList<qint64>{3, 2}));

        // A new start keeps the end that is set.
        QCOMPARE(chooseDay(start, ShamsiToDate(1403, 5, 11)), QString());
        // The end chosen before, 05/12, stays, so the range 05/11 to 05/12 finds only id 3.
        QCOMPARE(end->date(), ShamsiToDate(1403, 5, 12));
        QVERIFY(day->isEmpty());
        search->Button3->click();
        QCOMPARE(ids(Tab::Colour), QList<qint64>{3});

        // A single day chosen over the range wins: the range is emptied.
        QCOMPARE(chooseDay(day, ShamsiToDate(1403, 5, 10)), QString());
        QVERIFY(start->isEmpty() && start->field()->text().isEmpty());
        QVERIFY(end->isEmpty() && end->field()->text().isEmpty());
        search->Button3->click();
        // The single day 05/10 finds only id 2; id 1 lies one second before that day.
        QCOMPARE(ids(Tab::Colour), QList<qint64>{2});

        // Either range end chosen empties the day, and the range alone counts again.
        QCOMPARE(chooseDay(end, ShamsiToDate(1403, 5, 13)), QString());
        QVERIFY(day->isEmpty());
        // The start was emptied when the day was chosen, so now only the end is set.
        QVERIFY(start->isEmpty());
        search->Button3->click(); // one end only: no date condition
        QCOMPARE(ids(Tab::Colour), (QList<qint64>{6, 5, 4, 3, 2, 1}));
        // Choosing the day empties both range ends. The start 05/09 then empties the day and
        // proposes 06/09.
        QCOMPARE(chooseDay(day, ShamsiToDate(1403, 5, 12)), QString());
        QCOMPARE(chooseDay(start, ShamsiToDate(1403, 5, 9)), QString());
        QVERIFY(day->isEmpty());
        QCOMPARE(end->date(), ShamsiToDate(1403, 6, 9));
        search->Button3->click();
        // 05/09 to 06/09 finds ids 1 to 4; id 5 on 06/10 falls outside.
        QCOMPARE(ids(Tab::Colour), (QList<qint64>{4, 3, 2, 1}));
    }

    // "امروز" is a day chosen: it takes today from the clock and empties the range; "بازنشانی" empties
    // every box and picker but the id box. A picker holding a day shows it in red.
    void todayAndReset()
    {
        addRecordsOn(Tab::Technical, {storedAt(1403, 5, 20, QTime(8, 0)), storedAt(1403, 5, 21)});
        QVERIFY(openSearch(Tab::Technical));
        TListSearchForm *search = window(Tab::Technical);
        TShamsiDatePicker *day = search->dateXCalPlnrDBMaskDtePkr;
        // The picker's text colour is taken before any day is set, to compare with later.
        const QColor plain = day->field()->palette().color(QPalette::Text);
        QCOMPARE(chooseDay(search->diff1DateXCalPlannerDBMaskDatePicker, ShamsiToDate(1403, 5, 1)), QString());
        // A range start holding a day shows in red.
        QCOMPARE(search->diff1DateXCalPlannerDBMaskDatePicker->field()->palette().color(QPalette::Text),
                 QColor(200, 0, 0));
        // Button5 fills the day picker from the clock fixed in init, giving 1403/05/20.
        search->Button5->click();
        QCOMPARE(day->field()->text(), QStringLiteral("۱۴۰۳/۰۵/۲۰"));
        QCOMPARE(day->field()->palette().color(QPalette::Text), QColor(200, 0, 0));
        QVERIFY(search->diff1DateXCalPlannerDBMaskDatePicker->isEmpty());
        QVERIFY(search->diff2DateXCalPlannerDBMaskDatePicker->isEmpty());
        // Once emptied by today, the range start goes back to its plain colour.
        QCOMPARE(search->diff1DateXCalPlannerDBMaskDatePicker->field()->palette().color(QPalette::Text), plain);
        search->Button3->click();
        // Only id 1, at 08:00 on the 20th, falls on today.
        QCOMPARE(ids(Tab::Technical), QList<qint64>{1});

        type(search->idEdt, QStringLiteral("7"));
        for (QLineEdit *box : {search->nameEdt, search->phoneNumberEdt, search->plaqueEdt, search->chassisEdt})
            type(box, QStringLiteral("12"));
        search->Button4->click();
        for (QLineEdit *box : {search->nameEdt, search->phoneNumberEdt, search->plaqueEdt, search->chassisEdt})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QVERIFY(day->isEmpty() && day->field()->text().isEmpty());
        QCOMPARE(day->field()->palette().color(QPalette::Text), plain);
        // The reset empties the four boxes and the day, but id 7 stays in the id box.
        QCOMPARE(search->idEdt->text(), QStringLiteral("7"));
        search->Button3->click();
        // With no field or date condition left, the field search lists both records; the id box is
        // not used by it.
        QCOMPARE(ids(Tab::Technical), (QList<qint64>{2, 1}));
    }

    // The range start chosen with the end empty proposes one month on, also into and out of Esfand.
    void proposedRangeEndAcrossEsfand_data()
    {
        QTest::addColumn<QDate>("startDay");
        QTest::addColumn<QString>("endText");
        // 1403 is leap, so one month from 11/30 reaches 12/30. In common 1402 the same step stops
        // at 12/29, the last day of Esfand. From 1403/12/30 it lands on 1404/01/30.
        QTest::newRow("1403/05/10") << ShamsiToDate(1403, 5, 10) << QStringLiteral("۱۴۰۳/۰۶/۱۰");
        QTest::newRow("into Esfand of leap 1403") << ShamsiToDate(1403, 11, 30) << QStringLiteral("۱۴۰۳/۱۲/۳۰");
        QTest::newRow("into Esfand of common 1402") << ShamsiToDate(1402, 11, 30) << QStringLiteral("۱۴۰۲/۱۲/۲۹");
        QTest::newRow("from Esfand 30 of 1403") << ShamsiToDate(1403, 12, 30) << QStringLiteral("۱۴۰۴/۰۱/۳۰");
    }
    void proposedRangeEndAcrossEsfand()
    {
        QFETCH(QDate, startDay);
        QFETCH(QString, endText);
        // Today is moved to each row's start day.
        SetClockForTests(QDateTime(startDay, QTime(10, 0)));
        QVERIFY(openSearch(Tab::Injector));
        QCOMPARE(chooseDay(window(Tab::Injector)->diff1DateXCalPlannerDBMaskDatePicker, startDay), QString());
        QCOMPARE(window(Tab::Injector)->diff2DateXCalPlannerDBMaskDatePicker->field()->text(), endText);
    }

    // "امکانات سریع" fills the range from the date-range window; the range's last day counts whole.
    void quickRangeFillsTheRange_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<qint64>>("dates");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QList<qint64>>("found");
        // Leap Esfand 1403 runs from 12/01 to 12/30, giving ids 2 and 3. 11/30 at its last second
        // and 1404/01/01 fall outside.
        QTest::newRow("this month, Esfand of leap 1403")
            << ShamsiToDate(1403, 12, 15) << QStringLiteral("این ماه")
            << QList<qint64>{storedAt(1403, 11, 30, LastSecond), storedAt(1403, 12, 1),
                             storedAt(1403, 12, 30, LastSecond), storedAt(1404, 1, 1)}
            << QStringLiteral("۱۴۰۳/۱۲/۰۱") << QStringLiteral("۱۴۰۳/۱۲/۳۰") << QList<qint64>{3, 2};
        // Esfand of 1402 has 29 days, so id 2 at the last second of 12/29 is in and 1403/01/01 is
        // out.
        QTest::newRow("this month, Esfand of common 1402")
            << ShamsiToDate(1402, 12, 10) << QStringLiteral("این ماه")
            << QList<qint64>{storedAt(1402, 12, 1), storedAt(1402, 12, 29, LastSecond), storedAt(1403, 1, 1)}
            << QStringLiteral("۱۴۰۲/۱۲/۰۱") << QStringLiteral("۱۴۰۲/۱۲/۲۹") << QList<qint64>{2, 1};
        // 1403/05/12 is a Friday: its week began on Saturday 1403/05/06.
        QTest::newRow("this week, on a Friday")
            << ShamsiToDate(1403, 5, 12) << QStringLiteral("این هفته")
            << QList<qint64>{storedAt(1403, 5, 5, LastSecond), storedAt(1403, 5, 6), storedAt(1403, 5, 12, LastSecond),
                             storedAt(1403, 5, 13)}
            << QStringLiteral("۱۴۰۳/۰۵/۰۶") << QStringLiteral("۱۴۰۳/۰۵/۱۲") << QList<qint64>{3, 2};
        // The year 1403 runs from 01/01 to 12/30, giving ids 2 and 3. The last second of 1402 and
        // the first moment of 1404 are out.
        QTest::newRow("this year, leap 1403")
            << ShamsiToDate(1403, 5, 12) << QStringLiteral("این سال")
            << QList<qint64>{storedAt(1402, 12, 29, LastSecond), storedAt(1403, 1, 1),
                             storedAt(1403, 12, 30, LastSecond), storedAt(1404, 1, 1)}
            << QStringLiteral("۱۴۰۳/۰۱/۰۱") << QStringLiteral("۱۴۰۳/۱۲/۳۰") << QList<qint64>{3, 2};
    }
    void quickRangeFillsTheRange()
    {
        QFETCH(QDate, today);
        QFETCH(QString, button);
        QFETCH(QList<qint64>, dates);
        QFETCH(QString, startText);
        QFETCH(QString, endText);
        QFETCH(QList<qint64>, found);
        // An evening time is used to show that the range still starts and ends on whole days.
        SetClockForTests(QDateTime(today, QTime(18, 30)));
        addRecordsOn(Tab::Technical, dates);
        QVERIFY(openSearch(Tab::Technical));
        TListSearchForm *search = window(Tab::Technical);
        // An end set before is replaced, and the day chosen before is emptied.
        QCOMPARE(chooseDay(search->dateXCalPlnrDBMaskDtePkr, today), QString());
        {
            // The button is clicked by its text in the modal date-range window, so the answer is
            // set up before Button8. The block ends the answer before the pickers are read.
            ModalAnswer answer(ClickButton(button));
            search->Button8->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.className(), QStringLiteral("TDateDiffFrm"));
        }
        QCOMPARE(search->diff1DateXCalPlannerDBMaskDatePicker->field()->text(), startText);
        QCOMPARE(search->diff2DateXCalPlannerDBMaskDatePicker->field()->text(), endText);
        QVERIFY(search->dateXCalPlnrDBMaskDtePkr->isEmpty());
        search->Button3->click();
        QCOMPARE(ids(Tab::Technical), found);
    }

    void dateRangeWindowClosedLeavesThePickers()
    {
        QVERIFY(openSearch(Tab::Colour));
        TListSearchForm *search = window(Tab::Colour);
        QCOMPARE(chooseDay(search->diff1DateXCalPlannerDBMaskDatePicker, ShamsiToDate(1403, 5, 10)), QString());
        // Esc closes the date-range window without touching the pickers: the start stays and the
        // end proposed a month on stays.
        ModalAnswer answer(PressEscape());
        search->Button8->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(search->diff1DateXCalPlannerDBMaskDatePicker->date(), ShamsiToDate(1403, 5, 10));
        QCOMPARE(search->diff2DateXCalPlannerDBMaskDatePicker->date(), ShamsiToDate(1403, 6, 10));
        QVERIFY(search->dateXCalPlnrDBMaskDtePkr->isEmpty());
        QVERIFY(search->isVisible());
    }

    void closeAfterSearchIsKept_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("key");
        QTest::newRow("colour") << Tab::Colour << QStringLiteral("List.Search.Closed");
        QTest::newRow("technical") << Tab::Technical << QStringLiteral("TechList.Search.Closed");
        QTest::newRow("injector") << Tab::Injector << QStringLiteral("InjList.Search.Closed");
    }
    void closeAfterSearchIsKept()
    {
        QFETCH(Tab, tab);
        QFETCH(QString, key);
        // All three windows keep their choice in the same Info section, under different keys.
        const QString section = QStringLiteral("Info");
        addRecordsOn(tab, {storedAt(1403, 5, 1), storedAt(1403, 5, 2)});
        QVERIFY(openList(tab));

        // Ticked, an id search closes the window; the choice is written.
        ModalAnswer ticked(ActOn<TListSearchForm>(QStringLiteral("tick, search an id"), [](TListSearchForm *w) {
            w->closeCheckBox->click();
            TypeText(w->idEdt, QStringLiteral("1"));
            w->Button1->click();
        }));
        tabOf(tab).searchButton->click();
        QVERIFY2(ticked.answered(), qPrintable(ticked.problem()));
        QVERIFY(!window(tab)->isVisible());
        // The ticked choice is written as the text True.
        QCOMPARE(ReadAppOption(section, key), QStringLiteral("True"));
        QCOMPARE(ids(tab), QList<qint64>{1});

        // The next opening shows it ticked; a field search closes the window too. Unticked and closed
        // with Esc, it is written as "False".
        bool tickedAtOpening = false;
        // The two answers are used in order, one per opening. First the field search runs with
        // empty boxes and closes the window because it was ticked; then the box is unticked and
        // the window left with Esc.
        ModalAnswers again({ActOn<TListSearchForm>(QStringLiteral("field search"),
                                                   [&tickedAtOpening](TListSearchForm *w) {
                                                       tickedAtOpening = w->closeCheckBox->isChecked();
                                                       w->Button3->click();
                                                   }),
                            ActOn<TListSearchForm>(QStringLiteral("untick, Esc"), [](TListSearchForm *w) {
                                w->closeCheckBox->click();
                                QTest::keyClick(w->nameEdt, Qt::Key_Escape);
                            })});
        // Each click opens the window modally again and returns once that opening's answer has
        // closed it.
        tabOf(tab).searchButton->click();
        tabOf(tab).searchButton->click();
        QVERIFY2(again.answeredAll(), qPrintable(again.problems()));
        QVERIFY(tickedAtOpening);
        // The field search with every box empty lists both records.
        QCOMPARE(ids(tab), (QList<qint64>{2, 1}));
        QVERIFY(!window(tab)->isVisible());
        QCOMPARE(ReadAppOption(section, key), QStringLiteral("False"));

        // Unticked, the window stays open after a search.
        QVERIFY(openSearch(tab));
        QVERIFY(!window(tab)->closeCheckBox->isChecked());
        window(tab)->Button1->click();
        QVERIFY(window(tab)->isVisible());
        QCOMPARE(ids(tab), QList<qint64>{1});
        // Each window has its own key.
        for (const QString &other : {QStringLiteral("List.Search.Closed"), QStringLiteral("TechList.Search.Closed"),
                                     QStringLiteral("InjList.Search.Closed")})
            if (other != key)
                QVERIFY2(ReadAppOption(section, other).isEmpty(), qPrintable(other));
    }

    // The same rows are reused; only the tab column is read.
    void escapeClosesEveryWindow_data() { closeAfterSearchIsKept_data(); }
    void escapeClosesEveryWindow()
    {
        QFETCH(Tab, tab);
        // Each target is focused in turn, and the window is reopened every time, since Esc hid it.
        const TListSearchForm *search = window(tab);
        for (QWidget *target :
             std::initializer_list<QWidget *>{search->idEdt, search->chassisEdt, search->closeCheckBox}) {
            QVERIFY(openSearch(tab));
            target->setFocus();
            // Esc is sent to a line box, the chassis box and the check box, so that it closes the
            // window from each kind of widget.
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY2(!window(tab)->isVisible(), qPrintable(target->objectName()));
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot. The .moc file is included
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
