/*
 * Checks the options window. The tests cover its controls and how opening it reads the stored
 * title from the admin table and the print and theme choices from app.ini. They also cover how its
 * update button, Button1, saves these back, including the failures it reports and the cases that
 * must leave everything unchanged. One LoggedInProgram, built in initTestCase against a test
 * server, serves every test function. Each test calls OptionsFrm->exec() after queuing answers
 * that act inside the modal loop, read the window and close it. The results are checked after exec
 * returns.
 */
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "foundation/core/appoptions.h"
#include "records_app/shell/MainForm.h"
#include "records_app/shell/OptionsForm.h"
#include "foundation/ui/Themes.h"
#include "report_designer/ReportDesignerWindow.h"
#include "tests/support/recordsprogram.h"

namespace
{
// Caption of the button clicked to dismiss the program's own messages; some messages are dismissed
// with PlatformOk instead.
const QString Ok = QStringLiteral("قبول");
// The ini section that every option key in these tests is read from and written to.
const QString Section = QStringLiteral("Options");
// The exact message expected when a designer button finds no template file.
const QString MissingTemplateText = QStringLiteral("فایل اطلاعات چاپ پیدا نشد.");

// Reads the title straight from the admin table, so checks see what was stored rather than what
// the window shows.
QString storedTitle(const LoggedInProgram &program)
{
    return program.installation.exec(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='appTitle'"))
        .toString();
}

QByteArray minimalTemplate()
{
    // A smallest report file, with one data page and one report page holding a title band.
    // designerOpensOnEachKindsTemplate needs the designer to open on it. The CRLF line ends and
    // the XML header are part of the bytes written.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
           "<TfrxReport Version=\"6.0\" ScriptLanguage=\"PascalScript\" "
           "ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\">\r\n"
           "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Left=\"0\" Top=\"0\" Width=\"1000\"/>\r\n"
           "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
           "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n"
           "    <TfrxReportTitle Name=\"ReportTitle1\" Height=\"100\" Left=\"0\" Top=\"18.89765\" "
           "Width=\"718.1107\"/>\r\n"
           "  </TfrxReportPage>\r\n"
           "</TfrxReport>\r\n";
}

// What the window showed when it was opened, read inside the answer and checked after it.
struct Shown {
    QString title;
    bool preview = false;
    bool printerDialog = false;
    // -2 is neither a valid index nor the -1 that QComboBox reports with nothing selected, so it
    // shows that the answer never read the theme.
    int theme = -2;
    QString problem; // why the answer could not be given
};
} // namespace

class TestOptions : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoggedInProgram> m_program;

    void writeAppIni(const QByteArray &content)
    {
        // Writes app.ini into the installation folder, replacing any earlier content.
        m_program->installation.writeFile(QStringLiteral("app.ini"), content);
    }
    // A failed remove, for example when no file exists, is ignored, so init can call this every
    // time.
    void removeAppIni() { QFile::remove(m_program->installation.path(QStringLiteral("app.ini"))); }
    QByteArray appIni() const
    {
        QFile file(m_program->installation.path(QStringLiteral("app.ini")));
        // An absent or unreadable file reads as empty. refusedUpdateKeepsTheWindowOpen relies on
        // this to show that nothing was saved.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens the window, reads what it shows, then runs `then` in it (which must close it).
    Shown openAndLook(const std::function<void(TOptionsFrm *)> &then)
    {
        Shown shown;
        // The values are read before `then` runs, so they reflect what the window showed on
        // opening, not what `then` goes on to type or choose.
        ModalAnswer answer(ActOn<TOptionsFrm>(QStringLiteral("look"), [&](TOptionsFrm *window) {
            shown.title = window->appTitleEdt->text();
            shown.preview = window->printPreviewCheckBox->isChecked();
            shown.printerDialog = window->printerChckBox->isChecked();
            shown.theme = window->themeListComBox->currentIndex();
            then(window);
        }));
        // exec blocks until the window closes. The answer acts inside that loop, which is why
        // `then` must close the window or exec never returns.
        OptionsFrm->exec();
        if (!answer.answered())
            shown.problem = answer.problem().isEmpty() ? QStringLiteral("not answered") : answer.problem();
        return shown;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_SERVER(server);
        // Built once and shared by all test functions, so init must undo whatever each function
        // changes in the installation.
        m_program = std::make_unique<LoggedInProgram>(server, QStringLiteral("tst_options"));
        QVERIFY2(m_program->ready(), qPrintable(m_program->problem()));
        // Every test uses the global OptionsFrm directly, so its absence stops the whole class
        // here.
        QVERIFY(OptionsFrm);
    }
    void cleanupTestCase() { m_program.reset(); }
    void init()
    {
        m_program->resetBetweenFunctions();
        // With app.ini gone, every function opens the window on the defaults unless it writes its
        // own file.
        removeAppIni();
        // This UPDATE restores the title only when the row exists. absentTitleRowChangesNothing
        // re-inserts the row itself for that reason.
        m_program->installation.exec(
            QStringLiteral("UPDATE `admin` SET `admin_value`='کارگاه نمونه' WHERE `admin_key`='appTitle'"));
    }
    void cleanup()
    {
        // The window is closed before the reset in case a failing test left it open.
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            OptionsFrm->close();
            m_program->resetBetweenFunctions();
        });
    }

    void windowShowsItsControls()
    {
        QCOMPARE(OptionsFrm->windowTitle(), QStringLiteral("گزینه ها"));
        QCOMPARE(OptionsFrm->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(OptionsFrm->GroupBox1->title(), QStringLiteral("گزینه های نرم افزار"));
        QCOMPARE(OptionsFrm->Label1->text(), QStringLiteral("عنوان نرم افزار:"));
        QCOMPARE(OptionsFrm->appTitleEdt->maxLength(), 32);
        QCOMPARE(OptionsFrm->GroupBox2->title(), QStringLiteral("گزینه های چاپ"));
        QCOMPARE(OptionsFrm->printPreviewCheckBox->text(), QStringLiteral("پیش نمایش قبل چاپ"));
        QCOMPARE(OptionsFrm->printerChckBox->text(), QStringLiteral("نمایش پنجره تنظیمات چاپگر هنگام چاپ"));
        QCOMPARE(OptionsFrm->Button2->text(), QStringLiteral("تنظیم فایل پرینت تشخیص رنگ"));
        QCOMPARE(OptionsFrm->Button3->text(), QStringLiteral("تنظیم فایل پرینت فنی"));
        QCOMPARE(OptionsFrm->Button4->text(), QStringLiteral("تنظیم فایل پرینت انژکتور"));
        // Button2's font must be smaller than Button1's; only the relation is fixed, not the
        // sizes.
        QVERIFY(OptionsFrm->Button2->font().pointSizeF() < OptionsFrm->Button1->font().pointSizeF());
        QCOMPARE(OptionsFrm->GroupBox3->title(), QStringLiteral("پوسته برنامه"));
        QCOMPARE(OptionsFrm->Label3->text(), QStringLiteral("نام پوسته:"));
        QVERIFY(!OptionsFrm->themeListComBox->isEditable());
        // One combo entry per ThemeTable row, in table order, each carrying its own index as item
        // data.
        QCOMPARE(OptionsFrm->themeListComBox->count(), ThemeCount);
        for (int i = 0; i < ThemeCount; ++i) {
            QCOMPARE(OptionsFrm->themeListComBox->itemText(i), ThemeTable()[size_t(i)].displayName);
            QCOMPARE(OptionsFrm->themeListComBox->itemData(i).toInt(), i);
        }
        QCOMPARE(OptionsFrm->closeBtn->text(), QStringLiteral("بسته"));
        QCOMPARE(OptionsFrm->closeBtn->toolTip(), QStringLiteral("بسته (Esc)"));
        QCOMPARE(OptionsFrm->Button1->text(), QStringLiteral("بروزرسانی"));
    }

    void mainWindowButtonAndMenuOpenIt()
    {
        for (const bool byMenu : {false, true}) {
            // The answer closes the window through closeBtn. Each pass needs its own answer
            // because the first one is used up.
            ModalAnswer answer(
                ActOn<TOptionsFrm>(QStringLiteral("close"), [](TOptionsFrm *w) { w->closeBtn->click(); }));
            if (byMenu)
                MainFrm->OptionsMM->trigger();
            else
                MainFrm->optionBtn->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        }
    }

    void showingReadsTheStoredChoices_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("printerDialog");
        QTest::addColumn<int>("theme");
        // With no app.ini, both boxes are unchecked and theme index 1 is selected.
        QTest::newRow("no app.ini") << QByteArray() << false << false << 1;
        QTest::newRow("both true, theme 0")
            << QByteArray("[Options]\nPrinter.Options.ShowDialog=True\nPrinter.Options.Preview=True\n"
                          "Theme.Selected.ID=0\n")
            << true << true << 0;
        // Only the exact spelling True counts as true, so true and TRUE read as false. The theme
        // number 29 still applies.
        QTest::newRow("other letter case is not true")
            << QByteArray("[Options]\nPrinter.Options.ShowDialog=true\nPrinter.Options.Preview=TRUE\n"
                          "Theme.Selected.ID=29\n")
            << false << false << 29;
        // 45 lies outside the theme table, so nothing is selected and currentIndex is -1.
        QTest::newRow("theme outside the table")
            << QByteArray("[Options]\nTheme.Selected.ID=45\n") << false << false << -1;
    }

    void showingReadsTheStoredChoices()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, preview);
        QFETCH(bool, printerDialog);
        QFETCH(int, theme);
        // An empty row means no file at all, since init has removed app.ini.
        if (!ini.isEmpty())
            writeAppIni(ini);
        const Shown shown = openAndLook([](TOptionsFrm *w) { w->closeBtn->click(); });
        QVERIFY2(shown.problem.isEmpty(), qPrintable(shown.problem));
        // The title comes from the admin row that init set, whatever app.ini holds.
        QCOMPARE(shown.title, QStringLiteral("کارگاه نمونه"));
        QCOMPARE(shown.preview, preview);
        QCOMPARE(shown.printerDialog, printerDialog);
        QCOMPARE(shown.theme, theme);
    }

    // Without app.ini: "بروزرسانی" writes False, False and theme 1.
    void updateWithoutAppIniWritesDefaults()
    {
        const Shown shown = openAndLook([](TOptionsFrm *w) { w->Button1->click(); });
        QVERIFY2(shown.problem.isEmpty(), qPrintable(shown.problem));
        // A successful update closes the window.
        QVERIFY(!OptionsFrm->isVisible());
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Printer.Options.ShowDialog")), QStringLiteral("False"));
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Printer.Options.Preview")), QStringLiteral("False"));
        // The defaults are written to app.ini even though nothing was changed in the window.
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Theme.Selected.ID")), QStringLiteral("1"));
    }

    void updateSavesTitleChoicesAndTheme_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Blanks before and after the typed title are trimmed before it is stored.
        QTest::newRow("blanks around") << "  کارگاه رنگ  "
                                       << "کارگاه رنگ";
        // A quote and a backslash must come back from the admin table exactly as typed.
        QTest::newRow("quote and backslash") << "O'Reilly \\ co"
                                             << "O'Reilly \\ co";
    }

    void updateSavesTitleChoicesAndTheme()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const Shown shown = openAndLook([&](TOptionsFrm *w) {
            w->appTitleEdt->setText(typed);
            w->printPreviewCheckBox->setChecked(true);
            w->printerChckBox->setChecked(true);
            w->themeListComBox->setCurrentIndex(0);
            w->Button1->click();
        });
        QVERIFY2(shown.problem.isEmpty(), qPrintable(shown.problem));
        QCOMPARE(storedTitle(*m_program), stored);
        // The main window's title is rebuilt at once from the stored, trimmed title followed by a
        // fixed suffix.
        QCOMPARE(MainFrm->windowTitle(), stored + QStringLiteral(" - داروک - شرکت نرم افزاری زلوان"));
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Printer.Options.ShowDialog")), QStringLiteral("True"));
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Printer.Options.Preview")), QStringLiteral("True"));
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Theme.Selected.ID")), QStringLiteral("0"));
        QCOMPARE(int(CurrentThemeIndex), 0); // the system look, at once

        // Shown back unchanged at the next opening.
        const Shown again = openAndLook([](TOptionsFrm *w) { w->closeBtn->click(); });
        QVERIFY2(again.problem.isEmpty(), qPrintable(again.problem));
        QCOMPARE(again.title, stored);
        QCOMPARE(again.theme, 0);
    }

    void escapeLeavesEverythingAsItWas()
    {
        // A non-default app.ini is written first, so the test can show that Escape leaves it byte
        // for byte.
        writeAppIni("[Options]\nPrinter.Options.Preview=True\nTheme.Selected.ID=3\n");
        const QByteArray before = appIni();
        const Shown shown = openAndLook([](TOptionsFrm *w) {
            w->appTitleEdt->setText(QStringLiteral("دیگر"));
            w->printPreviewCheckBox->setChecked(false);
            w->printerChckBox->setChecked(true);
            w->themeListComBox->setCurrentIndex(7);
            // Escape is sent to a control inside the window. It must close the window without
            // saving anything that was changed.
            QTest::keyClick(w->printerChckBox, Qt::Key_Escape);
        });
        QVERIFY2(shown.problem.isEmpty(), qPrintable(shown.problem));
        QVERIFY(!OptionsFrm->isVisible());
        QCOMPARE(appIni(), before);
        QCOMPARE(storedTitle(*m_program), QStringLiteral("کارگاه نمونه"));
        // Choosing index 7 in the combo box must not apply the theme before a save.
        QCOMPARE(int(CurrentThemeIndex), DefaultThemeIndex);
    }

    void themeValueThatIsNoNumberIsReportedAndDefaultSaved()
    {
        writeAppIni("[Options]\nTheme.Selected.ID=abc\n");
        int themeShown = -2;
        // A bad value yields an error message before the window itself appears. ModalAnswers
        // answers windows in list order, so the message is dismissed first and the window saves
        // second.
        ModalAnswers answers({ClickButton(PlatformOk), ActOn<TOptionsFrm>(QStringLiteral("save"), [&](TOptionsFrm *w) {
                                  themeShown = w->themeListComBox->currentIndex();
                                  w->Button1->click();
                              })});
        OptionsFrm->exec();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // The first message carries the conversion error text for the bad value.
        QVERIFY(answers.messages().first().contains(QStringLiteral("'abc' is not a valid integer value")));
        // After the error, no theme is selected in the combo box.
        QCOMPARE(themeShown, -1);
        // Saving with no selection writes the default theme 1, not -1.
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Theme.Selected.ID")), QStringLiteral("1"));
    }

    // The server refuses the UPDATE: the error report, nothing else saved, the window stays open.
    void refusedUpdateKeepsTheWindowOpen()
    {
        bool openAfter = false;
        // Renaming the admin table inside the window makes the title UPDATE fail at the moment of
        // saving. The error message comes up inside Button1's click and is answered second. The
        // table is renamed back before closing, so later functions find it.
        ModalAnswers answers({ActOn<TOptionsFrm>(QStringLiteral("lose the table, save"),
                                                 [&](TOptionsFrm *w) {
                                                     m_program->installation.exec(
                                                         QStringLiteral("RENAME TABLE `admin` TO `admin_away`"));
                                                     w->printPreviewCheckBox->setChecked(true);
                                                     w->Button1->click();
                                                     openAfter = w->isVisible();
                                                     m_program->installation.exec(
                                                         QStringLiteral("RENAME TABLE `admin_away` TO `admin`"));
                                                     w->closeBtn->click();
                                                 }),
                              ClickButton(PlatformOk)});
        OptionsFrm->exec();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // The error text must name the admin table.
        QVERIFY(answers.messages().at(1).contains(QStringLiteral("admin")));
        QVERIFY(openAfter);
        // app.ini is still absent, so the preview choice was not saved after the database refused
        // the update.
        QVERIFY(appIni().isEmpty());
    }

    // app.ini cannot be written (here a folder stands in its place): said so, the window stays open.
    void unwritableAppIniIsReported()
    {
        // A folder created at the app.ini path makes writing the file fail.
        QVERIFY(QDir().mkpath(m_program->installation.path(QStringLiteral("app.ini"))));
        bool openAfter = false;
        ModalAnswers answers({ActOn<TOptionsFrm>(QStringLiteral("save"),
                                                 [&](TOptionsFrm *w) {
                                                     w->themeListComBox->setCurrentIndex(5);
                                                     w->Button1->click();
                                                     openAfter = w->isVisible();
                                                     w->closeBtn->click();
                                                 }),
                              ClickButton(Ok)});
        OptionsFrm->exec();
        // The folder is removed right after exec and before any check, so a failing check cannot
        // leave it behind for later functions.
        QDir(m_program->installation.path(QStringLiteral("app.ini"))).removeRecursively();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.messages().at(1), QStringLiteral("تنظیمات در فایل app.ini ذخیره نشد."));
        QVERIFY(openAfter);
        // Theme 5 was chosen but not applied, because saving failed.
        QCOMPARE(int(CurrentThemeIndex), DefaultThemeIndex);
    }

    // Without an "appTitle" row the UPDATE changes nothing and reports nothing.
    void absentTitleRowChangesNothing()
    {
        // With the title row deleted, the UPDATE matches no rows.
        m_program->installation.exec(QStringLiteral("DELETE FROM `admin` WHERE `admin_key`='appTitle'"));
        const Shown shown = openAndLook([](TOptionsFrm *w) {
            w->appTitleEdt->setText(QStringLiteral("تازه"));
            w->Button1->click();
        });
        // The row is re-inserted before the checks, so a failure below does not leave it missing.
        // init's UPDATE alone could not bring it back.
        m_program->installation.exec(
            QStringLiteral("INSERT INTO `admin` (`admin_key`,`admin_value`) VALUES ('appTitle','کارگاه نمونه')"));
        QVERIFY2(shown.problem.isEmpty(), qPrintable(shown.problem));
        QVERIFY(!OptionsFrm->isVisible());
        // app.ini is still written with defaults and the window closes, so an UPDATE that touches
        // no row is treated as success.
        QCOMPARE(ReadAppOption(Section, QStringLiteral("Printer.Options.Preview")), QStringLiteral("False"));
    }

    void designerButtonsNeedTheTemplate_data()
    {
        QTest::addColumn<int>("button");
        // Each row's number is the button's position in the array below, plus 2.
        QTest::newRow("colour") << 2;
        QTest::newRow("technical") << 3;
        QTest::newRow("injector") << 4;
        QTest::newRow("car file") << 5;
    }

    void designerButtonsNeedTheTemplate()
    {
        QFETCH(int, button);
        // Index button - 2 maps the row numbers 2 to 5 onto these four buttons.
        QPushButton *buttons[] = {OptionsFrm->Button2, OptionsFrm->Button3, OptionsFrm->Button4,
                                  OptionsFrm->carFileTemplateBtn};
        // The designer button raises the missing-template message while the window is open. The
        // message is answered second, and then the same action closes the window.
        ModalAnswers answers({ActOn<TOptionsFrm>(QStringLiteral("open the designer"),
                                                 [&](TOptionsFrm *w) {
                                                     buttons[button - 2]->click();
                                                     w->closeBtn->click();
                                                 }),
                              ClickButton(Ok)});
        OptionsFrm->exec();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.messages().at(1), MissingTemplateText);
    }

    void designerOpensOnEachKindsTemplate_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("ownField");
        QTest::newRow("colour") << 2 << "report.fr3"
                                << "colorInspection";
        QTest::newRow("technical") << 3 << "report1.fr3"
                                   << "motortuning";
        QTest::newRow("injector") << 4 << "report2.fr3"
                                  << "timingbelt";
        QTest::newRow("car file") << 5 << "report3.fr3"
                                  << "history.summary";
    }

    void designerOpensOnEachKindsTemplate()
    {
        QFETCH(int, button);
        QFETCH(QString, file);
        QFETCH(QString, ownField);
        // All four files are written in every row, so a button that opened the wrong file would be
        // caught by the title and field checks.
        for (const QString &name : QStringList{"report.fr3", "report1.fr3", "report2.fr3", "report3.fr3"})
            m_program->installation.writeFile(name, minimalTemplate());
        QPushButton *buttons[] = {OptionsFrm->Button2, OptionsFrm->Button3, OptionsFrm->Button4,
                                  OptionsFrm->carFileTemplateBtn};
        QString designerTitle;
        QStringList fields;
        ModalAnswers answers({ActOn<TOptionsFrm>(QStringLiteral("open the designer"),
                                                 [&](TOptionsFrm *w) {
                                                     buttons[button - 2]->click();
                                                     w->closeBtn->click();
                                                 }),
                              ActOn<ReportDesignerWindow>(QStringLiteral("look, close"), [&](ReportDesignerWindow *d) {
                                  // The designer's title and the field keys held under
                                  // Qt::UserRole are read before closing through its own action,
                                  // so the click inside the options window can return.
                                  designerTitle = d->windowTitle();
                                  for (int i = 0; i < d->fieldList->count(); ++i)
                                      fields << d->fieldList->item(i)->data(Qt::UserRole).toString();
                                  d->closeAct->trigger();
                              })});
        OptionsFrm->exec();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // The designer title ends with the name of the opened file, which tells which template was
        // loaded.
        QVERIFY2(designerTitle.endsWith(file), qPrintable(designerTitle));
        QVERIFY(fields.contains(QStringLiteral("name")));
        // Besides the shared name field, each kind offers a field of its own.
        QVERIFY(fields.contains(ownField));
    }

    void damagedTemplateIsReported()
    {
        // A file that exists but is not a report, so the failure comes from reading it, not from
        // finding it.
        m_program->installation.writeFile(QStringLiteral("report.fr3"), "not a template");
        ModalAnswers answers({ActOn<TOptionsFrm>(QStringLiteral("open the designer"),
                                                 [&](TOptionsFrm *w) {
                                                     w->Button2->click();
                                                     w->closeBtn->click();
                                                 }),
                              ClickButton(Ok)});
        OptionsFrm->exec();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // Only the leading sentence of the message is fixed by this check.
        QVERIFY(answers.messages().at(1).startsWith(QStringLiteral("فایل اطلاعات چاپ خوانده نشد.")));
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
