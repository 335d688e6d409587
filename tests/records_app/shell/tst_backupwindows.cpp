// The backup and restore windows driven as a user drives them, over an installation with its own
// database on the test server: the backup file named after the calendar, the list newest first, the
// busy window that cannot be closed, failures with the tools' own text and the data kept, and the
// program's end after a restore.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/clock.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/writefailure.h"
#include "foundation/ui/BusyIndicator.h"
#include "records_app/core/ProgramEnd.h"
#include "records_app/shell/BackupForm.h"
#include "records_app/shell/MainForm.h"
#include "records_app/shell/RestoreForm.h"
#include "records_app/shell/Startup.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/taborder.h"

namespace
{
const QString Yes = QStringLiteral("بله");
const QString No = QStringLiteral("خیر");
const QString Ok = QStringLiteral("قبول");
const QString Done = QStringLiteral("عملیات با موفقیت انجام شد.");
const QString DataKept = QStringLiteral("بازگردانی انجام نشد و اطلاعات فعلی بدون تغییر باقی ماند.");
// Upper bound for each QTRY wait on a dump or restore against the test server, so a run that
// stalls fails its function instead of hanging the suite.
constexpr int RunTimeoutMs = 60000;

// A file that cannot be opened is silently not written; the later checks on the folder or the list
// then show the difference.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Lists files and folders, hidden ones included, sorted by name. An empty QStringList means the
// folder holds nothing at all, not even a partial file left by a failed run.
QStringList allEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A dump tool that waits a moment before it works, so that the busy window can be looked at.
void slowDownDumpTool(const TestInstallation &installation)
{
    // linkServerTools must have run before this: the tool is read as a symbolic link, and its
    // target is kept before the link is removed so the script written in its place can exec the
    // real tool.
    const QString tool = installation.path(QStringLiteral("mysql/bin/mysqldump"));
    const QString real = QFile::symLinkTarget(tool);
    QFile::remove(tool);
    // The script sleeps one second and then execs the real tool with every argument, so a backup
    // stays busy long enough for the test to look at the window.
    writeBytes(tool, QStringLiteral("#!/bin/sh\nsleep 1\nexec '%1' \"$@\"\n").arg(real).toUtf8());
    // Only the owner gets execute rights, which is enough for the program run by the same user to
    // start the script.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The dump tool writes into a full device (the system's /dev/full): it fails as on a full disk.
void dumpIntoFullDisk(const TestInstallation &installation)
{
    const QString tool = installation.path(QStringLiteral("mysql/bin/mysqldump"));
    const QString real = QFile::symLinkTarget(tool);
    QFile::remove(tool);
    // The real tool's standard output goes to /dev/full, so its writes fail with no space left and
    // the tool ends with an error, whichever dump it was asked for.
    writeBytes(tool, QStringLiteral("#!/bin/sh\nexec '%1' \"$@\" > /dev/full\n").arg(real).toUtf8());
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Reads the appTitle row of the installation's admin table. The restore tests change this row and
// compare it again to see whether the data were replaced or kept.
QString appTitle(const TestInstallation &installation)
{
    return installation.exec(QStringLiteral("SELECT `admin_value` FROM `admin` WHERE `admin_key`='appTitle'"))
        .toString();
}
} // namespace

class TestBackupWindows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after every function, so each one starts from the reset
    // program-wide state.
    void init() { ResetRecordsProgramState(); }
    // Both windows are hidden before the reset so that none carries over; the macro then fails the
    // function if a dialog nobody expected is still open.
    void cleanup()
    {
        if (BackupFrm)
            BackupFrm->hide();
        if (RestoreFrm)
            RestoreFrm->hide();
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetRecordsProgramState());
    }

    // Needs no test server: a temporary application folder and the window set are enough to check
    // captions, sizes, directions and tab order.
    void windowsShowTheirControls()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        CreateWindowSet();
        QCOMPARE(BackupFrm->windowTitle(), QStringLiteral("عملیات پشتیبان گیری"));
        QCOMPARE(BackupFrm->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(BackupFrm->size(), QSize(643, 244));
        QCOMPARE(BackupFrm->Label1->text(),
                 QStringLiteral("کلیه ی فایلهای پشتیبان در پوشه Backup در شاخه اصلی محل نصب نرم افزار ذخیره می گردد."));
        QCOMPARE(BackupFrm->Button1->text(), QStringLiteral("پشتیبان گیری"));
        QCOMPARE(BackupFrm->closeBtn->toolTip(), QStringLiteral("بسته (Esc)"));
        // TabOrderFrom walks the focus chain from Button1 for two steps, and the second step must
        // land on closeBtn.
        QCOMPARE(TabOrderFrom(BackupFrm->Button1, 2), QList<QWidget *>({BackupFrm->Button1, BackupFrm->closeBtn}));

        QCOMPARE(RestoreFrm->windowTitle(), QStringLiteral("بازگردانی فایل پشتیبان"));
        QCOMPARE(RestoreFrm->size(), QSize(746, 371));
        QCOMPARE(RestoreFrm->Label1->text(),
                 QStringLiteral("ابتدا از میان فایلهای پشتیبان ، انتخاب و سپس بر روی دکمه کلیک کنید."));
        QCOMPARE(RestoreFrm->Button2->text(), QStringLiteral("بازگردانی فایل پشتیبان"));
        // The file list runs left to right inside the right-to-left window.
        QCOMPARE(RestoreFrm->fileListBox->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(
            TabOrderFrom(RestoreFrm->fileListBox, 4),
            QList<QWidget *>({RestoreFrm->fileListBox, RestoreFrm->Memo1, RestoreFrm->Button2, RestoreFrm->closeBtn}));
        // Both memos must be read-only and left to right.
        for (QPlainTextEdit *memo : {BackupFrm->Memo1, RestoreFrm->Memo1}) {
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->layoutDirection(), Qt::LeftToRight);
        }
    }

    // The main window's buttons and menu items open the two windows; Escape closes them.
    void mainWindowOpensBothWindows()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        CreateWindowSet();
        // Each pair holds one way to open a window and the class name that the modal answer must
        // see. The windows open modally, so the answer is armed before open() is called.
        const QList<std::pair<std::function<void()>, QString>> ways{
            {[] { MainFrm->buBtn->click(); }, QStringLiteral("TBackupFrm")},
            {[] { MainFrm->backUpMM->trigger(); }, QStringLiteral("TBackupFrm")},
            {[] { MainFrm->restoreBtn->click(); }, QStringLiteral("TRestoreFrm")},
            {[] { MainFrm->restoreMM->trigger(); }, QStringLiteral("TRestoreFrm")}};
        // A fresh ModalAnswer in each pass presses Escape once, so a failure points at the way
        // that did not open its window.
        for (const auto &[open, window] : ways) {
            ModalAnswer answer(PressEscape());
            open();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QCOMPARE(answer.className(), window);
        }
        // Showing either window made the backup folder.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("backup"))).isDir());
        // Escape only closes a window; none of the four ways may lead to the program end.
        QVERIFY(!ProgramEnded());
    }

    // A backup asked for and confirmed is written under the name of the moment; the restore window
    // opened next lists it first. While the tool runs the window is busy and cannot be closed.
    void backupWritesTheFileOfTheMoment()
    {
        // Skips the function when no test server is available. LoggedInProgram then builds an
        // installation with its own database, dvk_buwin, and logs in through the login window.
        REQUIRE_TEST_SERVER(server);
        LoggedInProgram program(server, QStringLiteral("dvk_buwin"));
        QVERIFY2(program.ready(), qPrintable(program.problem()));
        // Links the server's tools into the installation, where slowDownDumpTool then replaces the
        // dump tool by its script.
        QVERIFY(program.installation.linkServerTools());
        slowDownDumpTool(program.installation);
        // A fixed clock makes the file name known in advance. The hand-written file differs only
        // in its last field, 4 against 5, so the new backup is one second newer and must be listed
        // first.
        SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(9, 7, 5)));
        program.installation.writeFile(QStringLiteral("backup/1402-5-3, 9-7-4.sql"), "older");

        BackupFrm->show();
        // Yes answers the confirmation and Ok the final message, in that order. The dump goes on
        // while the test inspects the busy window.
        ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
        BackupFrm->Button1->click();
        QVERIFY(BackupFrm->IsBusy());
        QVERIFY(!BackupFrm->Button1->isEnabled());
        QVERIFY(!BackupFrm->closeBtn->isEnabled());
        QVERIFY(BackupFrm->busyIndicator->isVisible());
        // Both Escape and close() are tried while the tool runs, and the window must still be
        // visible after both.
        QTest::keyClick(BackupFrm, Qt::Key_Escape);
        BackupFrm->close();
        QVERIFY(BackupFrm->isVisible());

        // Waits until the run has finished and both answers have been used up; pending() counts
        // the answers not yet given.
        QTRY_VERIFY_WITH_TIMEOUT(!BackupFrm->IsBusy() && answers.pending() == 0, RunTimeoutMs);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.messages().last(), Done);
        QVERIFY(BackupFrm->Button1->isEnabled());
        QVERIFY(!BackupFrm->busyIndicator->isVisible());
        const QString file = program.installation.path(QStringLiteral("backup/1402-5-3, 9-7-5.sql"));
        // The file must not only exist: CheckDumpFile must judge it DumpFileState::Complete.
        QCOMPARE(int(CheckDumpFile(file)), int(DumpFileState::Complete));

        BackupFrm->closeBtn->click();
        QVERIFY(!BackupFrm->isVisible());
        // After closing, Memo1 is empty, so the next opening does not show the previous run's
        // output.
        QVERIFY(BackupFrm->Memo1->toPlainText().isEmpty());

        RestoreFrm->show();
        // Two entries, the hand-written older file and the new backup; the newest one is current
        // and selected.
        QCOMPARE(RestoreFrm->fileListBox->count(), 2);
        QCOMPARE(RestoreFrm->fileListBox->currentItem()->text(), QStringLiteral("1402-5-3, 9-7-5.sql"));
        QVERIFY(RestoreFrm->fileListBox->currentItem()->isSelected());
    }

    // Needs no server, because a refusal must stop before any tool starts.
    void backupAnsweredNoWritesNothing()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        CreateWindowSet();
        BackupFrm->show();
        // Both No and closing the question box count as a refusal, and after each one the window
        // must not be busy.
        for (const ModalAction &refusal : {ClickButton(No), CloseWindow()}) {
            ModalAnswer answer(refusal);
            BackupFrm->Button1->click();
            QVERIFY2(answer.answered(), qPrintable(answer.problem()));
            QVERIFY(!BackupFrm->IsBusy());
        }
        // Neither refusal may leave anything in the backup folder, not even an empty file.
        QCOMPARE(allEntries(dir.filePath(QStringLiteral("backup"))), QStringList());
    }

    // A dump tool that fails: its own text in the box and in Memo1, no file, and no word of success.
    void failedBackupShowsTheToolsText()
    {
        REQUIRE_TEST_SERVER(server);
        LoggedInProgram program(server, QStringLiteral("dvk_buwin"));
        QVERIFY2(program.ready(), qPrintable(program.problem()));
        QVERIFY(program.installation.linkServerTools());
        // Appending to the stored password makes the dump tool fail to log in, so its own error
        // text is what the box and Memo1 must show.
        DbPassword += QStringLiteral("-wrong");

        BackupFrm->show();
        ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
        BackupFrm->Button1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!BackupFrm->IsBusy() && answers.pending() == 0, RunTimeoutMs);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY2(answers.messages().last().contains(QStringLiteral("Access denied")),
                 qPrintable(answers.messages().last()));
        QVERIFY(answers.messages().last() != Done);
        QVERIFY(BackupFrm->Memo1->toPlainText().contains(QStringLiteral("Access denied")));
        // A failed dump leaves no file behind, whole or partial.
        QCOMPARE(allEntries(program.installation.path(QStringLiteral("backup"))), QStringList());
    }

    // Needs no server; only the list and the choice are tested.
    void restoreAsksForAFile()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        CreateWindowSet();
        RestoreFrm->show();
        QCOMPARE(RestoreFrm->fileListBox->count(), 0);
        // With an empty list the click opens nothing, so the active modal widget is either none or
        // the restore window itself.
        RestoreFrm->Button2->click(); // an empty list: nothing happens
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == RestoreFrm);

        // In plain descending text order the 9-30 name would come first, since '9' sorts after
        // '1'. The test expects the 10-1 name at the top instead.
        writeBytes(dir.filePath(QStringLiteral("backup/1402-9-30, 23-59-59.sql")), "x");
        writeBytes(dir.filePath(QStringLiteral("backup/1402-10-1, 8-0-0.sql")), "x");
        // The list reflects the new files only after the window is hidden and shown again.
        RestoreFrm->hide();
        RestoreFrm->show();
        QCOMPARE(RestoreFrm->fileListBox->item(0)->text(), QStringLiteral("1402-10-1, 8-0-0.sql"));
        // With no item selected, the click must show a message asking for a file instead of
        // starting a restore.
        RestoreFrm->fileListBox->clearSelection();
        ModalAnswer answer(ClickButton(Ok));
        RestoreFrm->Button2->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), QStringLiteral("فایل مورد نظر را انتخاب کنید."));
    }

    // The chosen backup comes back, the program ends, and the replaced data lie in the backup folder.
    void restoreBringsTheBackupBackAndEndsTheProgram()
    {
        REQUIRE_TEST_SERVER(server);
        // A database of its own, dvk_rswin, kept apart from the backup functions.
        LoggedInProgram program(server, QStringLiteral("dvk_rswin"));
        QVERIFY2(program.ready(), qPrintable(program.problem()));
        QVERIFY(program.installation.linkServerTools());
        // The title before any change; after the restore the row must hold this value again.
        const QString original = appTitle(program.installation);
        SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(9, 7, 5)));
        BackupFrm->show();
        {
            // The block ends these answers before the restore arms its own, so no answer meant for
            // the backup is used by the restore.
            ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
            BackupFrm->Button1->click();
            QTRY_VERIFY_WITH_TIMEOUT(answers.pending() == 0, RunTimeoutMs);
        }
        BackupFrm->hide();
        // Changing the title after the backup gives a value that only a real restore can undo.
        program.installation.exec(
            QStringLiteral("UPDATE `admin` SET `admin_value`='changed' WHERE `admin_key`='appTitle'"));

        // The later clock names the safety copy: minute 8 and second 0 appear in the expected
        // "before restore" file name.
        SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(9, 8, 0)));
        RestoreFrm->show();
        // The backup just made is the only file, so it is current without any click.
        QCOMPARE(RestoreFrm->fileListBox->currentItem()->text(), QStringLiteral("1402-5-3, 9-7-5.sql"));
        ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
        RestoreFrm->Button2->click();
        QVERIFY(RestoreFrm->IsBusy());
        QVERIFY(!RestoreFrm->Button2->isEnabled());
        QVERIFY(!RestoreFrm->closeBtn->isEnabled());
        QVERIFY(RestoreFrm->busyIndicator->isVisible());
        // close() must not close the window while the restore runs.
        RestoreFrm->close();
        QVERIFY(RestoreFrm->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!RestoreFrm->IsBusy() && answers.pending() == 0, RunTimeoutMs);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // The first message, the confirmation, names the chosen file between the guillemets.
        QVERIFY2(answers.messages().first().contains(QStringLiteral("«1402-5-3, 9-7-5.sql»")),
                 qPrintable(answers.messages().first()));
        // Success adds ProgramClosesText on its own line after Done; the window is then hidden and
        // one program end is requested.
        QCOMPARE(answers.messages().last(), Done + u'\n' + ProgramClosesText);
        QVERIFY(!RestoreFrm->isVisible());
        QCOMPARE(ProgramEndRequests(), 1);
        QCOMPARE(appTitle(program.installation), original);
        QVERIFY(
            QFileInfo::exists(program.installation.path(QStringLiteral("backup/1402-5-3, 9-8-0, before restore.sql"))));
    }

    // After a failed restore the copy of the current data it made is listed below its own heading, and
    // neither it nor the heading is chosen: a second click offers the file the user chose, never the
    // copy. With only copies left, nothing is chosen at all.
    void retryAfterFailureNeverOffersTheSafetyCopy()
    {
        REQUIRE_TEST_SERVER(server);
        LoggedInProgram program(server, QStringLiteral("dvk_rswin"));
        QVERIFY2(program.ready(), qPrintable(program.problem()));
        QVERIFY(program.installation.linkServerTools());
        program.installation.exec(
            QStringLiteral("UPDATE `admin` SET `admin_value`='kept' WHERE `admin_key`='appTitle'"));
        // Writes a chosen file whose restore the test expects to end with the DataKept message,
        // after the safety copy of the current data has been made.
        program.installation.writeFile(QStringLiteral("backup/1402-5-3, 9-7-5.sql"),
                                       "-- MariaDB dump 10.19\nCREATE TABLE `other` (`a` INT);\n"
                                       "-- Dump completed on 2026-12-14\n");
        // The clock sets the minute and second in the name of the safety copy, 9-8-0.
        SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(9, 8, 0)));

        RestoreFrm->show();
        {
            ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
            RestoreFrm->Button2->click();
            QTRY_VERIFY_WITH_TIMEOUT(!RestoreFrm->IsBusy() && answers.pending() == 0, RunTimeoutMs);
            QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
            QVERIFY2(answers.messages().last().startsWith(DataKept), qPrintable(answers.messages().last()));
        }
        // After the failure the list holds three items in this order: the chosen file, the
        // SafetyCopiesHeading item and the safety copy made by the run.
        QListWidget *list = RestoreFrm->fileListBox;
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(1)->text(), SafetyCopiesHeading);
        QCOMPARE(list->item(2)->text(), QStringLiteral("1402-5-3, 9-8-0, before restore.sql"));
        // The heading cannot be selected, so it can never become the file that a click restores.
        QVERIFY(!(list->item(1)->flags() & Qt::ItemIsSelectable));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("1402-5-3, 9-7-5.sql"));
        {
            // No ends the question, and its text must name the file the user chose, which shows
            // that the copy was not offered.
            ModalAnswers answers({ClickButton(No)});
            RestoreFrm->Button2->click();
            QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
            QVERIFY2(answers.messages().first().contains(QStringLiteral("«1402-5-3, 9-7-5.sql»")),
                     qPrintable(answers.messages().first()));
        }

        // With the chosen file removed, only the heading and the copy are left, and after showing
        // the window again nothing may be selected.
        QFile::remove(program.installation.path(QStringLiteral("backup/1402-5-3, 9-7-5.sql")));
        RestoreFrm->hide();
        RestoreFrm->show();
        QCOMPARE(list->count(), 2);
        QVERIFY(list->selectedItems().isEmpty());
        ModalAnswer answer(ClickButton(Ok));
        RestoreFrm->Button2->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), QStringLiteral("فایل مورد نظر را انتخاب کنید."));
        // Neither the failed restore nor the two later clicks changed the data.
        QCOMPARE(appTitle(program.installation), QStringLiteral("kept"));
    }

    // When the current data cannot be dumped (here a view whose table is gone stops the dump tool),
    // the restore asks a second time, naming the reason and saying there is no way back; No keeps the
    // data, Yes restores without a safety copy.
    void restoreWithoutSafetyBackupNeedsASecondYes_data()
    {
        // cause picks how the safety dump fails, secondAnswer is the reply to the second question,
        // and restored says whether the data must then be replaced.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("secondAnswer");
        QTest::addColumn<bool>("restored");
        QTest::newRow("damaged view, no") << QStringLiteral("view") << No << false;
        QTest::newRow("damaged view, yes") << QStringLiteral("view") << Yes << true;
        QTest::newRow("full disk, no") << QStringLiteral("disk") << No << false;
        QTest::newRow("full disk, yes") << QStringLiteral("disk") << Yes << true;
    }
    void restoreWithoutSafetyBackupNeedsASecondYes()
    {
        QFETCH(QString, cause);
        QFETCH(QString, secondAnswer);
        QFETCH(bool, restored);
        REQUIRE_TEST_SERVER(server);
        LoggedInProgram program(server, QStringLiteral("dvk_rswin"));
        QVERIFY2(program.ready(), qPrintable(program.problem()));
        QVERIFY(program.installation.linkServerTools());
        const QString original = appTitle(program.installation);
        SetClockForTests(QDateTime(QDate(2023, 7, 25), QTime(9, 7, 5)));
        BackupFrm->show();
        {
            ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
            BackupFrm->Button1->click();
            QTRY_VERIFY_WITH_TIMEOUT(answers.pending() == 0, RunTimeoutMs);
        }
        BackupFrm->hide();
        program.installation.exec(
            QStringLiteral("UPDATE `admin` SET `admin_value`='changed' WHERE `admin_key`='appTitle'"));
        // The view is made while its table exists, and then the table is dropped, so the view
        // stays in the database but cannot be read by the dump.
        if (cause == QLatin1String("view")) {
            program.installation.exec(QStringLiteral("CREATE TABLE `gone` (`a` INT)"));
            program.installation.exec(QStringLiteral("CREATE VIEW `broken` AS SELECT `a` FROM `gone`"));
            program.installation.exec(QStringLiteral("DROP TABLE `gone`"));
        } else {
            // The other cause makes every later dump fail on writing, the safety dump included;
            // the backup made above is not affected.
            dumpIntoFullDisk(program.installation);
        }

        RestoreFrm->show();
        // A final Ok is queued only when the second answer lets the restore run.
        QList<ModalAction> steps{ClickButton(Yes), ClickButton(secondAnswer)};
        if (restored)
            steps << ClickButton(Ok);
        ModalAnswers answers(steps);
        RestoreFrm->Button2->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RestoreFrm->IsBusy() && answers.pending() == 0, RunTimeoutMs);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        // The second message is the question asked after the safety dump failed; it must name the
        // chosen file.
        const QString second = answers.messages().at(1);
        QVERIFY2(second.contains(QStringLiteral("راهی برای بازگشت")) &&
                     second.contains(QStringLiteral("«1402-5-3, 9-7-5.sql»")),
                 qPrintable(second));
        // The full-disk text is expected only for the "disk" cause.
        QCOMPARE(second.contains(DiskFullText()), cause == QLatin1String("disk"));
        QCOMPARE(ProgramEndRequests(), restored ? 1 : 0);
        QCOMPARE(appTitle(program.installation), restored ? original : QStringLiteral("changed"));
        // No "before restore" file may remain, whichever way the second question was answered.
        QVERIFY(ListBackupFiles(program.installation.path(QStringLiteral("backup/")))
                    .filter(QStringLiteral("before restore"))
                    .isEmpty());
    }

    // A file that is not a whole backup: the box says the data were kept, they are, the program goes on.
    void failedRestoreKeepsDataAndWindow_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Three kinds of bad input: bytes that are not SQL, an empty file, and a dump cut off in
        // the middle of an INSERT.
        QTest::newRow("junk") << QByteArray("\x01\x02 junk");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray("-- MariaDB dump 10.19\nINSERT INTO `admin` VALUES ('a'");
    }
    void failedRestoreKeepsDataAndWindow()
    {
        QFETCH(QByteArray, content);
        REQUIRE_TEST_SERVER(server);
        LoggedInProgram program(server, QStringLiteral("dvk_rswin"));
        QVERIFY2(program.ready(), qPrintable(program.problem()));
        QVERIFY(program.installation.linkServerTools());
        program.installation.exec(
            QStringLiteral("UPDATE `admin` SET `admin_value`='kept' WHERE `admin_key`='appTitle'"));
        // As the only file in backup, bad.sql is the one chosen when the window shows.
        program.installation.writeFile(QStringLiteral("backup/bad.sql"), content);

        RestoreFrm->show();
        ModalAnswers answers({ClickButton(Yes), ClickButton(Ok)});
        RestoreFrm->Button2->click();
        QTRY_VERIFY_WITH_TIMEOUT(!RestoreFrm->IsBusy() && answers.pending() == 0, RunTimeoutMs);
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY2(answers.messages().last().startsWith(DataKept), qPrintable(answers.messages().last()));
        // After the failure the window stays open and usable, and the program goes on.
        QVERIFY(RestoreFrm->isVisible());
        QVERIFY(RestoreFrm->Button2->isEnabled());
        QVERIFY(!ProgramEnded());
        QCOMPARE(appTitle(program.installation), QStringLiteral("kept"));
    }
};

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
