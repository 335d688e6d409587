// The dialog answers of the tests: what they do and record, that they are armed for one flow only, and
// that a wrong answer or a failing check fails the test within seconds instead of hanging it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/multiInputBox.h"
#include "tests/support/modalanswer.h"

namespace
{
// The caption of the OK button on the program's message dialogs; tests click it and one expects it
// to be listed as the caption that was there.
const QString Ok = QStringLiteral("قبول");
const QString Send = QStringLiteral("ارسال");
const QString Message = QStringLiteral("پیام آزمایشی");

// Set in the environment of the child run that holds the deliberately failing functions.
const char DeliberateFailuresVariable[] = "DARVAK_DELIBERATE_FAILURES";
} // namespace

// A modal window of our own with a button that opens a message dialog over it and one that closes it.
class OuterWindow : public QDialog
{
    Q_OBJECT

public:
    // Clicking its first button opens a message dialog while this dialog's own modal loop is still
    // running, so answers must handle a dialog nested in another.
    OuterWindow()
    {
        setWindowTitle(QStringLiteral("پنجره"));
        auto *layout = new QVBoxLayout(this);
        auto *open = new QPushButton(QStringLiteral("پیام"), this);
        auto *close = new QPushButton(QStringLiteral("بسته"), this);
        layout->addWidget(open);
        layout->addWidget(close);
        // ShowAdInfo runs inside outer.exec(), so the message dialog it opens is answered before
        // the close button can be clicked.
        connect(open, &QPushButton::clicked, this, [] { ShowAdInfo(QStringLiteral("پیام درونی")); });
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
    }
};

// Functions that must fail; the suite runs them in a child process and checks how they end.
class DeliberateFailures : public QObject
{
    Q_OBJECT

private slots:
    // Starts each function with a fresh dialog record, so nothing from a previous function is
    // counted here.
    void init() { ResetDialogWatch(); }
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetDialogWatch()); }

    // The caption differs in spelling from the real one, so no button matches and the parent test
    // expects the text "no button".
    void wrongCaption()
    {
        ModalAnswer answer(ClickButton(QStringLiteral("تایید")));
        ShowAdInfo(Message);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    }

    // The click succeeds and the dialog closes; only the later comparison fails.
    void assertionAfterTheAction()
    {
        ModalAnswer answer(ClickButton(Ok));
        ShowAdInfo(Message);
        QVERIFY(answer.answered());
        QCOMPARE(answer.message(), QStringLiteral("پیام دیگر"));
    }

    // The comparison fails inside the answer's action while the dialog is open; the parent test
    // checks that this still ends the run within seconds.
    void assertionInsideTheAction()
    {
        ModalAnswer answer(Act(QStringLiteral("compare inside"), [](QWidget *dialog) {
            QCOMPARE(LookAt(dialog).message, QStringLiteral("پیام دیگر"));
            ClickButtonOf(dialog, Ok);
        }));
        ShowAdInfo(Message);
    }

    // No answer is armed, so the dialog watch must close this dialog and report that no answer was
    // armed.
    void dialogWithoutAnswer() { ShowAdInfo(Message); }

    // The answer is armed but never used; the parent test expects "no dialog came".
    void answerForAnotherFlow()
    {
        ModalAnswer answer(ClickButton(Ok));
        // The flow under test opens no dialog: the answer is never used.
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    }
};

class TestModalAnswer : public QObject
{
    Q_OBJECT

private slots:
    void init() { ResetDialogWatch(); }
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetDialogWatch()); }

    // Clicking the caption of the No button makes ShowAdMessage return abNo + 1, the value that is
    // checked below.
    void clicksTheMessageDialogsButtonAndRecordsIt()
    {
        ModalAnswer answer(ClickButton(QStringLiteral("خیر")));
        const int result = ShowAdMessage(Message, amQuestion, AdYesNo, 1);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(result, abNo + 1);
        QCOMPARE(answer.windowTitle(), QStringLiteral("سوال"));
        QCOMPARE(answer.message(), Message);
        QCOMPARE(answer.className(), QStringLiteral("TAdMsgDlgForm"));
        QVERIFY(answer.buttons().contains(QStringLiteral("بله")));
        QVERIFY(answer.buttons().contains(QStringLiteral("خیر")));
    }

    // A plain QMessageBox shows that the answers also work on dialogs other than the program's own
    // dialog class.
    void clicksAPlatformMessageBox()
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("عنوان"), Message, QMessageBox::Ok | QMessageBox::Cancel);
        box.setObjectName(QStringLiteral("warningBox"));
        // The Cancel caption is taken from the box itself and its mnemonic '&' is removed, so the
        // answer looks for the caption as it is shown.
        const QString cancel = box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
        ModalAnswer answer(ClickButton(cancel));
        QCOMPARE(box.exec(), int(QMessageBox::Cancel));
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(), Message);
        QCOMPARE(answer.windowTitle(), QStringLiteral("عنوان"));
        QCOMPARE(answer.className(), QStringLiteral("QMessageBox"));
        QCOMPARE(answer.objectName(), QStringLiteral("warningBox"));
    }

    void typesIntoAnInputBox()
    {
        QString value = QStringLiteral("قبلی");
        // The text typed into the box, with Persian digits, replaces the earlier value that was
        // passed in by reference.
        ModalAnswer answer(TypeAndClick(QStringLiteral("ن ۱۲۳ ایران"), Send));
        QVERIFY(
            TMultiInputBox::TextInputBox(nullptr, QStringLiteral("عنوان"), QStringLiteral("متن:"), value, QChar(0)));
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(value, QStringLiteral("ن ۱۲۳ ایران"));
        QCOMPARE(answer.message(), QStringLiteral("متن:"));
    }

    void escapeAndTheCloseBoxCancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box") << false;
    }

    void escapeAndTheCloseBoxCancel()
    {
        QFETCH(bool, escape);
        // Escape and the window's close box both cancel the dialog, so ShowAdMessage returns 0 in
        // both cases.
        ModalAnswer answer(escape ? PressEscape() : CloseWindow());
        QCOMPARE(ShowAdMessage(Message, amWarning, AdYesNo, 1), 0);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
    }

    void missingCaptionIsRecordedAndTheDialogClosed()
    {
        // Timing the call shows that a missing caption closes the dialog at once and does not
        // leave the test waiting for a timeout.
        QElapsedTimer elapsed;
        elapsed.start();
        ModalAnswer answer(ClickButton(QStringLiteral("تایید")));
        QCOMPARE(ShowAdMessage(Message, amError, AdOK, 1), 0);
        QVERIFY2(elapsed.elapsed() < 5000, qPrintable(QString::number(elapsed.elapsed()))); // answered, not hung
        QVERIFY(!answer.answered());
        QVERIFY(answer.seenDialog());
        QCOMPARE(answer.message(), Message);
        // The problem names the caption that was asked for and lists Ok, the caption the dialog
        // actually has.
        QVERIFY2(answer.problem().contains(QStringLiteral("no button \"تایید\"")), qPrintable(answer.problem()));
        QVERIFY2(answer.problem().contains(Ok), qPrintable(answer.problem()));
    }

    void disabledButtonIsNotClicked()
    {
        QDialog dialog;
        auto *button = new QPushButton(Ok, &dialog);
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
        ModalAnswer answer(ClickButton(Ok));
        // The disabled button must not accept the dialog, so the answer closes it instead, which
        // gives Rejected.
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(!answer.answered());
        QVERIFY2(answer.problem().contains(QStringLiteral("disabled")), qPrintable(answer.problem()));
    }

    void answersInTurnIncludingADialogOverAnother()
    {
        // Answers are used in the order the dialogs appear: the info box, the outer window (open),
        // the message over it, and the outer window again (close).
        ModalAnswers answers({ClickButton(Ok), ClickButton(QStringLiteral("پیام")), ClickButton(Ok),
                              ClickButton(QStringLiteral("بسته"))});
        ShowAdInfo(Message);
        OuterWindow outer;
        QCOMPARE(outer.exec(), int(QDialog::Accepted));
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(answers.classNames(), (QStringList{QStringLiteral("TAdMsgDlgForm"), QStringLiteral("OuterWindow"),
                                                    QStringLiteral("TAdMsgDlgForm"), QStringLiteral("OuterWindow")}));
        QCOMPARE(answers.messages().at(0), Message);
        QCOMPARE(answers.messages().at(2), QStringLiteral("پیام درونی"));
        QCOMPARE(answers.windowTitles().at(1), QStringLiteral("پنجره"));
    }

    // The dialog that comes is a message dialog, not an OuterWindow, so the action must not run
    // and the problem must name the expected type.
    void customActionOnlyOnItsWindowKind()
    {
        bool ran = false;
        ModalAnswer answer(ActOn<OuterWindow>(QStringLiteral("accept"), [&ran](OuterWindow *window) {
            ran = true;
            window->accept();
        }));
        ShowAdInfo(Message);
        QVERIFY(!ran);
        QVERIFY(!answer.answered());
        QVERIFY2(answer.problem().contains(QStringLiteral("expected a OuterWindow")), qPrintable(answer.problem()));
    }

    // The answer is armed but no dialog follows, which must be reported.
    void unusedAnswerIsReported()
    {
        ModalAnswer answer(ClickButton(Ok));
        QVERIFY(!answer.answered());
        QVERIFY(!answer.seenDialog());
        QVERIFY2(answer.problem().contains(QStringLiteral("no dialog came")), qPrintable(answer.problem()));
    }

    // An answer armed for one flow never answers a later dialog; that dialog is closed as unexpected.
    void answerIsDisarmedByItsDestructor()
    {
        {
            // The answer goes out of scope here, which disarms it before the next dialog opens.
            ModalAnswer forgotten(ClickButton(Ok));
        }
        QElapsedTimer elapsed;
        elapsed.start();
        // The dialog watch closes the dialog only after UnexpectedDialogDelayMs; the checks below
        // allow 100 ms early and 3 s late.
        QCOMPARE(ShowAdMessage(Message, amInformation, AdOK, 1), 0); // closed, not answered "قبول" (3)
        QVERIFY(elapsed.elapsed() >= UnexpectedDialogDelayMs - 100);
        QVERIFY(elapsed.elapsed() < UnexpectedDialogDelayMs + 3000);
        // The unexpected dialog is taken from the record, so cleanup()'s check is not left with
        // it.
        const QString unexpected = TakeUnexpectedDialogs();
        QVERIFY2(unexpected.contains(Message), qPrintable(unexpected));
    }

    // Each row names a DeliberateFailures function and a text that its failure output must
    // contain.
    void deliberateFailuresFailWithinSeconds_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong caption") << "wrongCaption"
                                       << "no button";
        QTest::newRow("failing check after the action") << "assertionAfterTheAction"
                                                        << "Compared values are not the same";
        QTest::newRow("failing check inside the action") << "assertionInsideTheAction"
                                                         << "Compared values are not the same";
        QTest::newRow("dialog without answer") << "dialogWithoutAnswer"
                                               << "no answer was armed";
        QTest::newRow("answer for another flow") << "answerForAnotherFlow"
                                                 << "no dialog came";
    }

    void deliberateFailuresFailWithinSeconds()
    {
        QFETCH(QString, function);
        QFETCH(QString, reason);
        // Runs this same executable with the variable set and the function name as its argument,
        // so main() runs only that one deliberately failing function.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(DeliberateFailuresVariable), QStringLiteral("1"));
        // Raises QtTest's function timeout to 120 s, so its watchdog can never be what ends the
        // child within the 10 s limit below.
        environment.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QStringLiteral("120000")); // not the watchdog
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer elapsed;
        elapsed.start();
        child.start(QCoreApplication::applicationFilePath(), {function});
        // After 15 s the child is killed and waited for, so none is left running, and its output
        // still appears in the failure.
        const bool finished = child.waitForFinished(15000);
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(finished, qPrintable(output));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // Exit code 1 means the child's one selected function failed.
        QCOMPARE(child.exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("FAIL!  : DeliberateFailures::") + function), qPrintable(output));
        QVERIFY2(output.contains(reason), qPrintable(output));
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(DeliberateFailuresVariable)) {
        DeliberateFailures failures;
        return QTest::qExec(&failures, argc, argv);
    }
    TestModalAnswer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modalanswer.moc"
