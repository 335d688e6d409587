// What every window set up with SetUpWindow shares: Enter (or the keypad's Enter) on a focused push
// button presses it, also where the button is not the dialog's default; Enter elsewhere, with a modifier,
// or on a disabled button presses nothing.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/ui/windowsetup.h"

// One dialog is built per data row, with a line edit and two push buttons, and clicks on both
// buttons are counted after a single key click.
class TestWindowSetup : public QObject
{
    Q_OBJECT

private slots:
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        // A plain Return carries no modifier, so the modifiers value is 0. The keypad's Enter
        // arrives as Key_Enter with KeypadModifier set, and it must still press the button.
        QTest::newRow("Return on the button") << "button" << int(Qt::Key_Return) << 0 << true << true;
        QTest::newRow("keypad Enter on the button")
            << "button" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true;
        QTest::newRow("Ctrl+Return on the button")
            << "button" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << false;
        QTest::newRow("Return on a disabled button") << "button" << int(Qt::Key_Return) << 0 << false << false;
        QTest::newRow("Return in a line edit") << "edit" << int(Qt::Key_Return) << 0 << true << false;
        // Space is a push button's own click key, so this row expects a press whatever Enter
        // handling the window adds.
        QTest::newRow("Space on the button") << "button" << int(Qt::Key_Space) << 0 << true << true;
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QDialog window;
        SetUpWindow(&window, QStringLiteral("window"), QStringLiteral("پنجره"), WindowFrame::Dialog);
        auto *edit = new QLineEdit(&window);
        auto *first = new QPushButton(QStringLiteral("اول"), &window);
        auto *second = new QPushButton(QStringLiteral("دوم"), &window);
        // Qt's dialog presses a focused auto-default button on Enter by itself. Turning that off
        // on both buttons means any press on Enter has to come from what SetUpWindow installed.
        for (QPushButton *button : {first, second})
            button->setAutoDefault(false);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        // Focus and key events reach the widgets only once the window is active, so the test stops
        // here if it never becomes active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        second->setEnabled(enabled);
        // The two branches have different pointer types, so the line edit is cast to QWidget for
        // the conditional.
        QWidget *target = focus == QLatin1String("edit") ? static_cast<QWidget *>(edit) : second;
        target->setFocus();
        QSignalSpy firstClicks(first, &QPushButton::clicked);
        QSignalSpy secondClicks(second, &QPushButton::clicked);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(secondClicks.count(), pressed ? 1 : 0);
        // The first button is neither focused nor the dialog's default, so no row may press it.
        QCOMPARE(firstClicks.count(), 0);
    }
};

QTEST_MAIN(TestWindowSetup)
#include "tst_windowsetup.moc"
