// Texts with colours of their own stay readable in every one of the 30 themes: the chassis box of the
// six entry and edit windows, the date picker's chosen day, and the tool-output boxes of the backup and
// restore windows, measured on the pictures the widgets paint.
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/Themes.h"
#include "foundation/ui/persianui.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/InjectorInsertForm.h"
#include "records_app/records/TechnicalEditForm.h"
#include "records_app/records/TechnicalInsertForm.h"
#include "records_app/shell/BackupForm.h"
#include "records_app/shell/RestoreForm.h"
#include "tests/support/contrast.h"

namespace
{
// Minimum ratio each measured text must reach against its own background; 4.5:1 is the WCAG
// threshold for normal-size text.
constexpr double LeastContrast = 4.5;

// Lays out a window that is not shown, so that its controls have their sizes for a picture.
void layOut(QWidget *window)
{
    // Polishing first applies the style in force, so the sizes the layout then hands out match the
    // current theme.
    window->ensurePolished();
    // A window without a layout keeps the sizes it already has; activating the layout gives each
    // child its geometry without the window ever being shown.
    if (window->layout())
        window->layout()->activate();
}
} // namespace

class TestThemeContrast : public QObject
{
    Q_OBJECT

private:
    // Owns each window built by make(), so the raw pointers kept in the two lists below stay valid
    // until cleanupTestCase clears this vector.
    std::vector<std::unique_ptr<QWidget>> m_windows;
    QList<QPair<QString, QLineEdit *>> m_chassisBoxes;
    QList<QPair<QString, QPlainTextEdit *>> m_outputBoxes;

    // Builds a window, gives its ownership to m_windows and lays it out once; the caller keeps
    // only a non-owning pointer.
    template <class Window> Window *make()
    {
        auto *window = new Window;
        m_windows.emplace_back(window);
        layOut(window);
        return window;
    }

private slots:
    void initTestCase()
    {
        // Runs before any window is built, so every window is made under the application's Persian
        // setup.
        PreparePersianApplication(*qApp);
        m_chassisBoxes = {{QStringLiteral("colour insert"), make<TInfoInsertFrm>()->chassisEdt},
                          {QStringLiteral("colour edit"), make<TInfoEditFrm>()->chassisEdt},
                          {QStringLiteral("technical insert"), make<TTechnicalInsertFrm>()->chassisEdt},
                          {QStringLiteral("technical edit"), make<TTechnicalEditFrm>()->chassisEdt},
                          {QStringLiteral("injector insert"), make<TInjectorInsertFrm>()->chassisEdt},
                          {QStringLiteral("injector edit"), make<TInjectorEditFrm>()->chassisEdt}};
        m_outputBoxes = {{QStringLiteral("backup"), make<TBackupFrm>()->Memo1},
                         {QStringLiteral("restore"), make<TRestoreFrm>()->Memo1}};
        // Text is set once here and each test row only changes the theme, so the same content is
        // measured in all themes.
        for (const auto &[name, box] : std::as_const(m_chassisBoxes))
            box->setText(QStringLiteral("NAAA31FE9KJ123456"));
        for (const auto &[name, box] : std::as_const(m_outputBoxes))
            box->setPlainText(QStringLiteral("mysqldump: Got error: 2002: Can't connect to server"));
    }

    void cleanupTestCase()
    {
        // Destroys the windows, then puts back the default theme so nothing after this test keeps
        // the last theme of the table.
        m_windows.clear();
        ApplyTheme(DefaultThemeIndex);
    }

    void readableInEveryTheme_data()
    {
        QTest::addColumn<int>("theme");
        // One row per theme index from 0 to ThemeCount - 1, named by that theme's styleName, so a
        // failing row names its theme.
        for (int theme = 0; theme < ThemeCount; ++theme)
            QTest::newRow(ThemeTable()[theme].styleName) << theme;
    }

    void readableInEveryTheme()
    {
        QFETCH(int, theme);
        // The windows built in initTestCase are reused, so they are measured as they look after
        // this theme is applied.
        ApplyTheme(theme);
        QStringList unreadable;
        // Collects every failure rather than stopping at the first; a ratio of 3.214 is recorded
        // as the description followed by "3.21:1".
        const auto check = [&unreadable](const QString &what, QWidget *widget) {
            const double contrast = WidgetTextContrast(widget);
            if (contrast < LeastContrast)
                unreadable << QStringLiteral("%1 %2:1").arg(what).arg(contrast, 0, 'f', 2);
        };
        for (const auto &[name, box] : std::as_const(m_chassisBoxes))
            check(QStringLiteral("chassis box of the %1 window").arg(name), box);
        for (const auto &[name, box] : std::as_const(m_outputBoxes))
            check(QStringLiteral("output box of the %1 window").arg(name), box->viewport());

        // A fresh picker for each row, built after ApplyTheme, so it starts in the current theme.
        TShamsiDatePicker picker;
        picker.setDate(QDate(2024, 8, 1));
        layOut(&picker);
        check(QStringLiteral("date field"), picker.field());
        TShamsiMonthPopup *popup = picker.popup();
        // Fills the popup with the month of the picker's date, where the day button for that date
        // is expected to be checked.
        popup->showMonthOf(picker.date());
        layOut(popup);
        QToolButton *chosen = nullptr;
        // The last checkable, checked tool button found is taken as the chosen day; unchecked or
        // uncheckable buttons are skipped.
        for (QToolButton *day : popup->findChildren<QToolButton *>())
            if (day->isCheckable() && day->isChecked())
                chosen = day;
        // Fails the row when no day is checked, since there would be nothing to measure.
        QVERIFY(chosen);
        check(QStringLiteral("chosen day"), chosen);
        // All failures of the row are reported in one message, joined by "; ".
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestThemeContrast)
#include "tst_themecontrast.moc"
