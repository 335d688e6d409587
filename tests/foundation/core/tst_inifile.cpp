// The INI reader and writer behind dbconfig.ini and app.ini, and the option access on app.ini.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/inifile.h"
#include "tests/support/programstate.h"
#include "tests/support/tinydisk.h"

namespace
{

QByteArray readFile(const QString &path)
{
    // A missing or unreadable file gives empty bytes, so a later comparison fails instead of the
    // run aborting.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Aborts, because every later step needs the file in place with exactly this content.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
}

// An app.ini as a user might have left it: comments, odd spacing, blank lines, Persian text.
const QByteArray kAppIni = "; Darvak options\r\n"
                           "[Options]\r\n"
                           "Theme.Selected.ID = 4\r\n"
                           "Printer.Options.ShowDialog=True\r\n"
                           "\r\n"
                           "[Login]\r\n"
                           "defaultUsername=  \xd9\x85\xd8\xaf\xdb\x8c\xd8\xb1  \r\n"
                           "\r\n"
                           "[Info]\r\n"
                           "List.Search.Closed=False\r\n"
                           "TechList.Search.Closed=True\r\n";

} // namespace

// Lets std::optional<QString> be a data column, so an absent key (nullopt) can be told apart from
// a present empty value.
Q_DECLARE_METATYPE(std::optional<QString>)

class IniFileTest : public QObject
{
    Q_OBJECT
private slots:
    // A function that fails half way must not leave AppDir() pointing at its removed folder.
    void init() { ResetProgramWideState(); }
    void cleanup() { ResetProgramWideState(); }

    void reading_data()
    {
        // The rows set the reading rules. Section and key names match in any case. Blanks and tabs
        // around names and values are trimmed. Keys before any section or in another section are
        // not found. A later section of the same name is searched too. The first of two duplicate
        // keys wins, and only the first '=' splits a line.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("expected");
        using V = std::optional<QString>;
        // "Port = 3307 " reads as "3307" once trimmed. "password=" is present with an empty value,
        // not absent.
        const QByteArray config = "[Config]\nhost=127.0.0.1\nPort = 3307 \npassword=\n";
        QTest::newRow("plain") << config << "Config"
                               << "host" << V(QStringLiteral("127.0.0.1"));
        QTest::newRow("section case") << config << "CONFIG"
                                      << "host" << V(QStringLiteral("127.0.0.1"));
        QTest::newRow("key case and blanks") << config << "Config"
                                             << "port" << V(QStringLiteral("3307"));
        QTest::newRow("empty value is present") << config << "Config"
                                                << "password" << V(QStringLiteral(""));
        QTest::newRow("missing key") << config << "Config"
                                     << "dbname" << V();
        QTest::newRow("missing section") << config << "Options"
                                         << "host" << V();
        QTest::newRow("empty file") << QByteArray() << "Config"
                                    << "host" << V();
        QTest::newRow("key before any section") << QByteArray("host=x\n[Config]\n") << "Config"
                                                << "host" << V();
        QTest::newRow("key of another section") << QByteArray("[Other]\nhost=x\n[Config]\n") << "Config"
                                                << "host" << V();
        QTest::newRow("later section of the same name")
            << QByteArray("[Config]\nport=1\n[Other]\nhost=x\n[config]\nhost=y\n") << "Config"
            << "host" << V(QStringLiteral("y"));
        QTest::newRow("first duplicate wins") << QByteArray("[Config]\nhost=a\nhost=b\n") << "Config"
                                              << "host" << V(QStringLiteral("a"));
        QTest::newRow("CRLF and tabs") << QByteArray("[Config]\r\n\thost\t=\tlocal host\t\r\n") << "Config"
                                       << "host" << V(QStringLiteral("local host"));
        QTest::newRow("blanks around section name") << QByteArray(" [ Config ] \nhost=a\n") << "Config"
                                                    << "host" << V(QStringLiteral("a"));
        QTest::newRow("equals sign in value") << QByteArray("[Config]\npassword=QUI=\n") << "Config"
                                              << "password" << V(QStringLiteral("QUI="));
        // A line starting with ';' is a comment, so its key is not found.
        QTest::newRow("comment line") << QByteArray("[Config]\n;host=a\n") << "Config"
                                      << "host" << V();
        // The UTF-8 byte order mark is skipped, so the first line is still taken as a section
        // header.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf[Login]\ndefaultUsername=\xd9\x85\xd8\xaf\n")
                                        << "login"
                                        << "DEFAULTUSERNAME" << V(QStringLiteral("مد"));
        QTest::newRow("no final line break") << QByteArray("[Config]\nhost=a") << "Config"
                                             << "host" << V(QStringLiteral("a"));
    }
    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(IniFile::fromText(content).value(section, key), expected);
    }

    void missingFileReadsAsAbsent()
    {
        QTemporaryDir dir;
        const IniFile ini = IniFile::load(dir.filePath(QStringLiteral("none.ini")));
        // Loading a missing file is not an error. The result reports that it does not exist, and
        // every lookup falls back to absent or to the given default.
        QVERIFY(!ini.exists());
        QCOMPARE(ini.value(QStringLiteral("Config"), QStringLiteral("host")), std::nullopt);
        QCOMPARE(ini.value(QStringLiteral("Config"), QStringLiteral("host"), QStringLiteral("*localhost")),
                 QStringLiteral("*localhost"));
    }

    void settingAKey_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // The rows set the writing rules. An existing key is rewritten in place as key=value with
        // no blanks and with the caller's spelling of the key. Every other line stays byte for
        // byte. A new key goes after the section's last key, with the line ending the file already
        // uses.
        QTest::newRow("replace, other lines kept byte for byte")
            << kAppIni << "Options"
            << "Theme.Selected.ID"
            << "12" << QByteArray(kAppIni).replace("Theme.Selected.ID = 4\r\n", "Theme.Selected.ID=12\r\n");
        QTest::newRow("replace in a section of other case")
            << kAppIni << "info"
            << "list.search.closed"
            << "True" << QByteArray(kAppIni).replace("List.Search.Closed=False", "list.search.closed=True");
        // The new line goes before the blank line that ends the Options section, not just ahead of
        // [Login], and it gets CRLF like the rest of kAppIni.
        QTest::newRow("new key after the section's last key")
            << kAppIni << "Options"
            << "Printer.Options.Preview"
            << "False"
            << QByteArray(kAppIni).replace("ShowDialog=True\r\n",
                                           "ShowDialog=True\r\nPrinter.Options.Preview=False\r\n");
        QTest::newRow("new key in the last section") << kAppIni << "Info"
                                                     << "InjList.Search.Closed"
                                                     << "True" << kAppIni + "InjList.Search.Closed=True\r\n";
        // A section that does not exist is appended at the end, with LF because the file uses LF.
        QTest::newRow("new section at the end")
            << QByteArray("[Login]\ndefaultUsername=a\n") << "Options"
            << "Theme.Selected.ID"
            << "3" << QByteArray("[Login]\ndefaultUsername=a\n[Options]\nTheme.Selected.ID=3\n");
        // A line break is added after "A=1" first, so the new key does not join that line.
        QTest::newRow("no final line break") << QByteArray("[Options]\nA=1") << "Options"
                                             << "B"
                                             << "2" << QByteArray("[Options]\nA=1\nB=2\n");
        QTest::newRow("empty section") << QByteArray("[Options]\n[Login]\n") << "Options"
                                       << "A"
                                       << "1" << QByteArray("[Options]\nA=1\n[Login]\n");
        QTest::newRow("empty file") << QByteArray() << "Options"
                                    << "A"
                                    << "1" << QByteArray("[Options]\nA=1\n");
        QTest::newRow("Persian value") << QByteArray("[Login]\ndefaultUsername=a\n") << "Login"
                                       << "defaultUsername" << QStringLiteral("مدیر")
                                       << QByteArray("[Login]\ndefaultUsername=\xd9\x85\xd8\xaf\xdb\x8c\xd8\xb1\n");
        // CR and LF each become a space, so a value can never start a new line or a new section.
        QTest::newRow("line breaks in a value stay on one line")
            << QByteArray("[Login]\n") << "Login"
            << "defaultUsername"
            << "a\r\n[Options]" << QByteArray("[Login]\ndefaultUsername=a  [Options]\n");
    }
    void settingAKey()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QByteArray result = SetIniValue(before, section, key, value);
        QCOMPARE(result, after);
        // The expected read-back follows the same replacement and then trims, because the reader
        // trims values. For example, "a\r\n[Options]" reads back as "a  [Options]".
        const QString stored = QString(value).replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
        QCOMPARE(IniFile::fromText(result).value(section, key), std::optional<QString>(stored));
    }

    void writingReplacesTheFileAndLeavesNoTemporaryFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("app.ini"));
        writeFile(path, kAppIni);
        QVERIFY(
            WriteIniValue(path, QStringLiteral("Options"), QStringLiteral("Theme.Selected.ID"), QStringLiteral("7")));
        QCOMPARE(readFile(path), QByteArray(kAppIni).replace("Theme.Selected.ID = 4", "Theme.Selected.ID=7"));
        // Hidden files are listed too, so a leftover temporary file from the replace would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("app.ini")});
    }

    void writingIntoAMissingFolderFails()
    {
        QTemporaryDir dir;
        // The folder "no" does not exist, and the write must report failure.
        QVERIFY(!WriteIniValue(dir.filePath(QStringLiteral("no/app.ini")), QStringLiteral("Options"),
                               QStringLiteral("A"), QStringLiteral("1")));
    }

    // On a full disk the write fails and the settings that were there stay.
    void writingOnAFullDiskFailsAndKeepsTheFile()
    {
        QTemporaryDir dir;
        // The file is written before disk.fill(), so that it holds its old settings when the write
        // is tried.
        const TinyDisk disk(dir.filePath(QStringLiteral("full")));
        REQUIRE_TINY_DISK(disk);
        const QString path = dir.filePath(QStringLiteral("full/app.ini"));
        const QByteArray before = "[Options]\r\nTheme.Selected.ID=3\r\n";
        writeFile(path, before);
        disk.fill();
        QVERIFY(
            !WriteIniValue(path, QStringLiteral("Options"), QStringLiteral("Theme.Selected.ID"), QStringLiteral("7")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must still hold exactly its old bytes after the failed write.
        QCOMPARE(file.readAll(), before);
    }

    void appOptionsAreReadAfreshEachTime()
    {
        QTemporaryDir dir;
        SetAppDir(dir.path());
        const QString path = dir.filePath(QStringLiteral("app.ini"));

        // With no app.ini, reading gives an empty string and must not create the file.
        QCOMPARE(ReadAppOption(QStringLiteral("Options"), QStringLiteral("Theme.Selected.ID")), QString());
        QVERIFY(!QFile::exists(path));
        QVERIFY(WriteAppOption(QStringLiteral("Options"), QStringLiteral("Theme.Selected.ID"), QStringLiteral("5")));
        // The first write creates the file with LF endings and a new Options section.
        QCOMPARE(readFile(path), QByteArray("[Options]\nTheme.Selected.ID=5\n"));
        // Reading matches section and key names in any case.
        QCOMPARE(ReadAppOption(QStringLiteral("options"), QStringLiteral("theme.selected.id")), QStringLiteral("5"));

        // The file is replaced straight on disk, so the next read can only give 4 if options are
        // read from the file each time.
        writeFile(path, kAppIni);
        QCOMPARE(ReadAppOption(QStringLiteral("Options"), QStringLiteral("Theme.Selected.ID")), QStringLiteral("4"));
        QVERIFY(WriteAppOption(QStringLiteral("Options"), QStringLiteral("Theme.Selected.ID"), QStringLiteral("9")));
        QCOMPARE(ReadAppOption(QStringLiteral("Login"), QStringLiteral("defaultUsername")), QStringLiteral("مدیر"));
        QCOMPARE(ReadAppOption(QStringLiteral("Info"), QStringLiteral("TechList.Search.Closed")),
                 QStringLiteral("True"));
        // A key that is missing reads as an empty string.
        QCOMPARE(ReadAppOption(QStringLiteral("Info"), QStringLiteral("InjList.Search.Closed")), QString());
        // After the write only the one line has changed, and the file's CRLF endings and comment
        // line stay.
        QCOMPARE(readFile(path), QByteArray(kAppIni).replace("Theme.Selected.ID = 4", "Theme.Selected.ID=9"));
        SetAppDir(QString());
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
