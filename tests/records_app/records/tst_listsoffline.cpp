// The record lists window while the server is stopped, and after it runs again: one Persian report that
// names the lost connection (not one per tab), and no rows of an earlier opening shown as current. The
// suite runs the records program on a private MariaDB server of its own, which it stops and starts.
#include <memory>

#include <QAbstractButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "foundation/core/errorkind.h"
#include "records_app/records/InfoListForm.h"
#include "tests/support/privateserver.h"
#include "tests/support/recordsprogram.h"

class TestListsOffline : public QObject
{
    Q_OBJECT

private:
    PrivateMariaDbServer m_server;
    std::unique_ptr<LoggedInProgram> m_program;

    // The rows each tab's grid shows.
    static QList<int> rowsShown()
    {
        QList<int> rows;
        for (const auto *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj})
            rows << tab->grid->model()->rowCount();
        return rows;
    }

    // The tabs read their rows on threads of their own: true once the window is shown and all three
    // reads have ended, in rows or in failure.
    [[nodiscard]] static bool open()
    {
        InfoListFrm->show();
        InfoListFrm->activateWindow();
        // Exposed, not active: the report of a failed read may hold the focus by then.
        if (!QTest::qWaitForWindowExposed(InfoListFrm))
            return false;
        return QTest::qWaitFor(
            [] {
                for (const auto *tab : {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj})
                    if (tab->model->IsLoading())
                        return false;
                return true;
            },
            20000);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("mariadbd")).isEmpty())
            QSKIP("mariadbd is not installed");
        const QString installed = m_server.install();
        QVERIFY2(installed.isEmpty(), qPrintable(installed));
        const QString started = m_server.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        m_program = std::make_unique<LoggedInProgram>(m_server.server(), QStringLiteral("tst_listsoffline"));
        QVERIFY2(m_program->ready(), qPrintable(m_program->problem()));
    }
    void cleanupTestCase()
    {
        m_program.reset();
        m_server.stop();
    }
    void init()
    {
        if (m_program)
            m_program->resetBetweenFunctions();
    }
    void cleanup()
    {
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            if (InfoListFrm)
                InfoListFrm->close();
            if (m_program)
                m_program->resetBetweenFunctions();
        });
    }

    void stoppedServerGivesOneReportAndNoOldRows()
    {
        for (const QString &table :
             {QStringLiteral("information"), QStringLiteral("technical"), QStringLiteral("injector")})
            m_program->installation.exec(QStringLiteral("INSERT INTO `%1` (`%1_date`) VALUES (1722470400)").arg(table));
        QVERIFY(open());
        QCOMPARE(rowsShown(), (QList<int>{1, 1, 1}));
        InfoListFrm->close();

        m_server.stop();
        {
            ModalAnswers answers({Act(QStringLiteral("press the report's button"), [](QWidget *dialog) {
                const QList<QAbstractButton *> buttons = dialog->findChildren<QAbstractButton *>();
                if (!buttons.isEmpty())
                    buttons.first()->click();
            })});
            QVERIFY(open());
            QTRY_VERIFY2_WITH_TIMEOUT(answers.answeredAll(), qPrintable(answers.problems()), 20000);
            // No second report follows: every read has ended by now, and the events it posted are handled.
            QCoreApplication::processEvents();
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY2(answers.messages().first().startsWith(ErrorKindLine(ErrorKind::DatabaseConnection)),
                     qPrintable(answers.messages().first()));
            QCOMPARE(rowsShown(), (QList<int>{0, 0, 0}));
            QCOMPARE(InfoListFrm->info.model->Count(), 0);
        }
        InfoListFrm->close();

        // Once the server runs again the window reads its rows again.
        const QString started = m_server.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        QVERIFY(open());
        QCOMPARE(rowsShown(), (QList<int>{1, 1, 1}));
    }
};

QTEST_MAIN(TestListsOffline)
#include "tst_listsoffline.moc"
