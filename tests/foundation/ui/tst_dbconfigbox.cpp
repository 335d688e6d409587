// Reading dbconfig.ini for a window: a missing file is said in the error box, a present one reads
// without any box, a broken envelope is left to the caller.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/ui/dbconfigbox.h"
#include "tests/support/uiprogramstate.h"

namespace
{
// Given to DbHost in init() so that the missing-file test can show that a failed read leaves an
// earlier value in place.
const QString EarlierHost = QStringLiteral("earlier-host");

// All six settings a read can set, taken as one list so that one comparison before and after a
// failed read covers them all.
QStringList settings()
{
    return {DbHost, DbPort, DbUser, DbPassword, DbName, DbCodepage};
}
} // namespace

class TestDbConfigBox : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    void writeDbConfig(const QByteArray &content)
    {
        // The file goes in the temporary directory that init() makes the application directory,
        // which is where the read looks for it.
        QFile file(m_dir.filePath(QStringLiteral("dbconfig.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void init()
    {
        ResetUiProgramState();
        // Removes the file a previous test may have written, so a test sees a config file only if
        // it writes one itself.
        QFile::remove(m_dir.filePath(QStringLiteral("dbconfig.ini")));
        SetAppDir(m_dir.path());
        // A value that is not the default, so that any read that touched DbHost would change the
        // list settings() returns.
        DbHost = EarlierHost;
    }
    void cleanup() { RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetUiProgramState()); }

    void missingFileIsSaidInTheErrorBox()
    {
        const QStringList before = settings();
        // The error box is modal and blocks inside ReadDbConfigWithMessage, so the answer must be
        // armed before the call.
        ModalAnswer answer(ClickButton(QStringLiteral("قبول")));
        QVERIFY(!ReadDbConfigWithMessage());
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.message(),
                 QStringLiteral("فایل پیکربندی پیدا نشد. احتمالا نصب نرم افزار بصورت کامل صورت نگرفته است."));
        QCOMPARE(answer.windowTitle(), QStringLiteral("خطا"));
        QCOMPARE(answer.buttons(), QStringList{QStringLiteral("قبول")});
        QCOMPARE(answer.className(), QStringLiteral("TAdMsgDlgForm"));
        QCOMPARE(settings(), before);
    }

    void presentFileReadsWithoutABox()
    {
        writeDbConfig("[Config]\nhost=127.0.0.1\nport=3307\nusername=client\npassword=\ndbname=darvak\n");
        QVERIFY(ReadDbConfigWithMessage());
        QCOMPARE(DbHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(DbPort, QStringLiteral("3307"));
        QCOMPARE(DbName, QStringLiteral("darvak"));
        // A box would have been closed as unexpected and failed cleanup().
    }

    void brokenEnvelopeIsLeftToTheCaller()
    {
        QString envelope = EncryptConfigPassword(QStringLiteral("secret"), ConfigPassphrase());
        // Swaps one character of the envelope: 'A' becomes 'B' and any other character becomes
        // 'A', so the text always changes, whatever was there.
        envelope[20] = envelope[20] == u'A' ? u'B' : u'A';
        writeDbConfig("[Config]\npassword=" + envelope.toLatin1() + "\n");
        // Only the exception is checked: no box may come, or cleanup() would fail on it.
        QVERIFY_THROWS_EXCEPTION(InvalidDataError, static_cast<void>(ReadDbConfigWithMessage()));
    }
};

QTEST_MAIN(TestDbConfigBox)
#include "tst_dbconfigbox.moc"
