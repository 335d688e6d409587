// The test command's throwaway server: reachable on loopback with the handed-over account, speaking
// utf8mb4 by default, so that databases made by the tests store Persian text.
#include <QSqlQuery>
#include <QTest>

#include "tests/support/testserver.h"

class TestServerTest : public QObject
{
    Q_OBJECT
private slots:
    void serverSpeaksUtf8mb4()
    {
        REQUIRE_TEST_SERVER(server);
        const QString name = server.createDatabase(QStringLiteral("tst_server"));
        QSqlDatabase db = server.connect(QStringLiteral("tst_server"), name);
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT @@character_set_database, @@collation_database, @@bind_address"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("utf8mb4"));
        QCOMPARE(query.value(1).toString(), QStringLiteral("utf8mb4_unicode_ci"));
        QCOMPARE(query.value(2).toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(query.exec("SELECT 'داروک'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("داروک"));
        server.dropDatabase(name);
    }
};

QTEST_GUILESS_MAIN(TestServerTest)
#include "tst_testserver.moc"
