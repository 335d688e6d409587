// Reading the connection settings from dbconfig.ini in an installation-like temporary folder.
#include <future>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "tests/support/programstate.h"

namespace
{

// Returns the six program-wide connection settings in the fixed order host, port, user, password,
// database name, codepage, so one list comparison checks them all. kEarlier and every expected
// list below must use the same order.
QStringList settings()
{
    return {DbHost, DbPort, DbUser, DbPassword, DbName, DbCodepage};
}

// Values that ReadDbConfig never produces on its own, set before each test, so a comparison shows
// which settings a read replaced and which it left untouched. Index 3 is the password, 4 the
// database name and 5 the codepage.
const QStringList kEarlier = {QStringLiteral("old-host"), QStringLiteral("1"),      QStringLiteral("old-user"),
                              QStringLiteral("old-pass"), QStringLiteral("old-db"), QStringLiteral("old-cp")};

// Assigns by index, so the order here has to match settings() and kEarlier.
void setEarlierSettings()
{
    DbHost = kEarlier[0];
    DbPort = kEarlier[1];
    DbUser = kEarlier[2];
    DbPassword = kEarlier[3];
    DbName = kEarlier[4];
    DbCodepage = kEarlier[5];
}

// Reads from the directory given by the DARVAK_TEST_DATA_DIR build macro. A file that cannot be
// opened stops the whole run with qFatal instead of failing a single test.
QByteArray readTestFile(const QString &name)
{
    QFile file(QStringLiteral(DARVAK_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    return file.readAll();
}

} // namespace

class DbConfigTest : public QObject
{
    Q_OBJECT
private:
    // Created in init and deleted in cleanup, so every test function gets its own empty
    // installation folder. Deleting the QTemporaryDir also removes the folder and the files
    // written into it.
    QTemporaryDir *m_dir = nullptr;

    // Writes into the folder that init passed to SetAppDir, which is where ReadDbConfig looks. The
    // QFile closes when it goes out of scope, so the content is on disk before the caller reads
    // it. A failed QVERIFY returns from this helper only, but the test is already recorded as
    // failed.
    void writeInstallFile(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void init()
    {
        // Resets first, then points the program at the new folder, then sets the earlier values,
        // so every test starts from kEarlier.
        ResetProgramWideState();
        m_dir = new QTemporaryDir;
        SetAppDir(m_dir->path());
        setEarlierSettings();
    }
    void cleanup()
    {
        // m_dir is set to null after the delete so no later test can reach the removed folder.
        ResetProgramWideState();
        delete m_dir;
        m_dir = nullptr;
    }

    // The key derived ahead on another thread changes nothing of what ReadDbConfig reads or reports,
    // whatever dbconfig.ini holds.
    void keyDerivedAheadLeavesTheReadingAsItIs_data()
    {
        // content is one of good, damaged, none or missing. outcome is "read", "missing", or the
        // message of the InvalidDataError thrown.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("good envelope") << "good"
                                       << "read";
        QTest::newRow("damaged envelope") << "damaged"
                                          << "Invalid data";
        QTest::newRow("no password") << "none"
                                     << "Invalid data";
        QTest::newRow("no file") << "missing"
                                 << "missing";
    }

    void keyDerivedAheadLeavesTheReadingAsItIs()
    {
        QFETCH(QString, content);
        QFETCH(QString, outcome);
        // The non-Latin characters make the round trip through the envelope cover text beyond
        // Latin-1.
        const QString password = QStringLiteral("پیش-Ahead1");
        QString envelope = EncryptConfigPassword(password, ConfigPassphrase());
        // Swaps the character at index 20 between 'A' and 'B', so the envelope always differs from
        // what was written, whatever character stood there.
        if (content == QLatin1String("damaged"))
            envelope[20] = envelope[20] == u'A' ? u'B' : u'A';
        // "none" writes a section with a port and no password key. The expected Invalid data shows
        // that a missing password key is refused, unlike the empty value in
        // emptyPasswordNeedsNoEnvelope.
        if (content == QLatin1String("none"))
            writeInstallFile(QStringLiteral("dbconfig.ini"), "[Config]\nport=3310\n");
        else if (content != QLatin1String("missing"))
            writeInstallFile(QStringLiteral("dbconfig.ini"), "[Config]\npassword=" + envelope.toLatin1() + "\n");

        // The future may be empty, so get is called only on a valid one. get rethrows anything the
        // thread threw, which would fail the test here, before the read.
        std::future<void> ahead = DeriveDbConfigKeyAhead();
        if (ahead.valid())
            ahead.get(); // nothing escapes the thread
        QString result;
        try {
            // Both ways a read can end become one string, so a single outcome column covers all of
            // them: false for an absent file, the exception's message for an unreadable password.
            result = ReadDbConfig() ? QStringLiteral("read") : QStringLiteral("missing");
        } catch (const InvalidDataError &error) {
            result = error.message();
        }
        QCOMPARE(result, outcome);
        // Only a successful read stores the password. After a failure DbPassword still holds
        // kEarlier[3].
        if (outcome == QLatin1String("read"))
            QCOMPARE(DbPassword, password);
    }

    // With only the section heading, host, port and user are replaced by their defaults before the
    // missing password throws. Password, database name and codepage keep their earlier values, so
    // the read assigns in that order and stops at the failure.
    void sectionHeadingOnlyFailsAfterTheDefaults()
    {
        writeInstallFile(QStringLiteral("dbconfig.ini"), "[Config]\n");
        try {
            static_cast<void>(ReadDbConfig());
            QFAIL("no error for the missing password");
        } catch (const InvalidDataError &error) {
            QCOMPARE(error.message(), QStringLiteral("Invalid data"));
        }
        const QStringList expected = {QStringLiteral("*localhost"),
                                      QStringLiteral("3306"),
                                      QStringLiteral("*root"),
                                      kEarlier[3],
                                      kEarlier[4],
                                      kEarlier[5]};
        QCOMPARE(settings(), expected);
    }

    // The file gives every key, but the changed envelope throws after host, port and user have
    // been stored. dbname and codepage, which come after the password, are never reached.
    void changedEnvelopeFailsAfterHostPortUser()
    {
        QString envelope = EncryptConfigPassword(QStringLiteral("secret"), ConfigPassphrase());
        envelope[20] = envelope[20] == u'A' ? u'B' : u'A';
        writeInstallFile(QStringLiteral("dbconfig.ini"), "[Config]\nhost=127.0.0.1\nport=3307\nusername=client\n"
                                                         "password=" +
                                                             envelope.toLatin1() +
                                                             "\ndbname=darvak\ncodepage=utf8mb4\n");
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, static_cast<void>(ReadDbConfig()));
        const QStringList expected = {QStringLiteral("127.0.0.1"),
                                      QStringLiteral("3307"),
                                      QStringLiteral("client"),
                                      kEarlier[3],
                                      kEarlier[4],
                                      kEarlier[5]};
        QCOMPARE(settings(), expected);
    }

    // An empty password value is accepted without any decryption. The password becomes a null
    // QString, and the absent database name and codepage become "*".
    void emptyPasswordNeedsNoEnvelope()
    {
        writeInstallFile(QStringLiteral("dbconfig.ini"), "[Config]\npassword=\n");
        QVERIFY(ReadDbConfig());
        const QStringList expected = {QStringLiteral("*localhost"), QStringLiteral("3306"),
                                      QStringLiteral("*root"),      QString(),
                                      QStringLiteral("*"),          QStringLiteral("*")};
        QCOMPARE(settings(), expected);
    }

    // Covers a leading ';' comment line, CRLF line ends, a lower-case section name, keys in mixed
    // case, spaces around '=' and a space after the envelope. The password ends in a character
    // outside the Basic Multilingual Plane, which takes two UTF-16 units in QString.
    void fullFile()
    {
        const QString password = QStringLiteral("رمز-Sk9\U0001F511");
        const QByteArray envelope = EncryptConfigPassword(password, ConfigPassphrase()).toLatin1();
        writeInstallFile(QStringLiteral("dbconfig.ini"), "; written by Setup\r\n[config]\r\nHOST = 127.0.0.1\r\n"
                                                         "port=3310\r\nUserName=client\r\npassword = " +
                                                             envelope + " \r\ndbname=darvak\r\ncodepage=utf8mb4\r\n");
        QVERIFY(ReadDbConfig());
        const QStringList expected = {QStringLiteral("127.0.0.1"), QStringLiteral("3310"),
                                      QStringLiteral("client"),    password,
                                      QStringLiteral("darvak"),    QStringLiteral("utf8mb4")};
        QCOMPARE(settings(), expected);
    }

    void keyFileSetsThePassphrase()
    {
        // This envelope was made under the passphrase in test-passphrase.txt, not the built-in
        // one, so without dbconfig.key the read must throw.
        const QByteArray envelope = "AAECAwQFBgcICQoLDA0ODxVzrfkDFLq8gw7bCKRjNDWz7Q=="; // "a" under the test key
        writeInstallFile(QStringLiteral("dbconfig.ini"), "[Config]\npassword=" + envelope + "\n");
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, static_cast<void>(ReadDbConfig()));

        // The key file gets a trailing newline, and the read that follows still succeeds with it.
        writeInstallFile(QStringLiteral("dbconfig.key"), readTestFile(QStringLiteral("test-passphrase.txt")) + "\n");
        QVERIFY(ReadDbConfig());
        QCOMPARE(DbPassword, QStringLiteral("a"));
    }

    void missingFileIsReportedToTheCaller()
    {
        // No dbconfig.ini: ReadDbConfig returns false, throws nothing, and leaves all six settings
        // as they were.
        QVERIFY(!ReadDbConfig());
        QCOMPARE(settings(), kEarlier);
    }
};

QTEST_GUILESS_MAIN(DbConfigTest)
#include "tst_dbconfig.moc"
