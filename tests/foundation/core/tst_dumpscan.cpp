// The check of a dump before it is loaded: what a dump of one database holds passes, and every statement
// or client command that would reach outside the database being loaded, or the server itself, refuses
// the file at its own line, read the way the command-line client reads it (strings, comments, versioned
// comments, the delimiter).
#include <QTest>

#include "foundation/core/dumpscan.h"
#include "foundation/core/shamsi.h"

namespace
{
// The procedure names a dump may create. Routine's techDel is among them, so it passes, while
// "other procedure" creates a name outside the list and is refused.
const QStringList Procedures{QStringLiteral("infoDel"), QStringLiteral("techDel"), QStringLiteral("injDel")};

// The head of a dump as the dump tool writes it.
const QByteArray Head = "/*M!999999\\- enable the sandbox mode */ \n"
                        "-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)\n"
                        "--\n-- Host: 127.0.0.1    Database: darvak\n"
                        "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
                        "/*!40101 SET NAMES utf8mb4 */;\n"
                        "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n"
                        "/*!40103 SET TIME_ZONE='+00:00' */;\n"
                        "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
                        "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
                        "/*M!100616 SET @OLD_NOTE_VERBOSITY=@@NOTE_VERBOSITY, NOTE_VERBOSITY=0 */;\n";
// The number of '\n' in Head. Every expected line is offset by it, so a line added to Head means
// changing this count.
constexpr int HeadLines = 11;

// The INSERT's strings hold ';', DROP DATABASE, a backslash-escaped backslash before '!', an
// escaped quote and "--". A scanner that reads strings as the client does sees none of these as
// statements, commands or comments.
const QByteArray Table = "DROP TABLE IF EXISTS `admin`;\n"
                         "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n"
                         "/*!40101 SET character_set_client = utf8mb4 */;\n"
                         "CREATE TABLE `admin` (\n  `admin_key` varchar(100) NOT NULL,\n"
                         "  `admin_value` text NOT NULL DEFAULT '',\n  PRIMARY KEY (`admin_key`)\n"
                         ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;\n"
                         "/*!40101 SET character_set_client = @saved_cs_client */;\n"
                         "LOCK TABLES `admin` WRITE;\n/*!40000 ALTER TABLE `admin` DISABLE KEYS */;\n"
                         "set autocommit=0;\n"
                         "INSERT INTO `admin` VALUES ('appTitle','a.b; DROP DATABASE x; \\\\! rm -rf / \\' -- USE y'),"
                         "('p',_binary 'x\\0\\n\\'y',1.5e-3,0x1F,\\N,NULL,-2.5);\n"
                         "commit;\n/*!40000 ALTER TABLE `admin` ENABLE KEYS */;\nUNLOCK TABLES;\n";

// The ending of every dump scanned below. Nothing in it may be refused.
const QByteArray Tail = "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n"
                        "-- Dump completed on 2026-12-14 11:00:00\n";

// The procedures as the dump tool writes them with --routines.
const QByteArray Routine = "/*!50003 DROP PROCEDURE IF EXISTS `techDel` */;\n"
                           "/*!50003 SET @saved_sql_mode       = @@sql_mode */ ;\n"
                           "/*!50003 SET sql_mode              = 'STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION' */ ;\n"
                           "DELIMITER ;;\n"
                           "CREATE DEFINER=`root`@`localhost` PROCEDURE `techDel`(IN `techID` BIGINT)\n"
                           "BEGIN DELETE FROM `technical` WHERE `technical_id`=techID LIMIT 1; COMMIT; END ;;\n"
                           "DELIMITER ;\n"
                           "/*!50003 SET sql_mode              = @saved_sql_mode */ ;\n";
} // namespace

class TestDumpScan : public QObject
{
    Q_OBJECT

private slots:
    // Line: the line of the refusal counted from the first line of the inserted part (0 when accepted).
    void scan_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("line");

        // The refusal column holds ints, so every DumpRefusal value is converted the same way here
        // and in scan.
        const int none = int(DumpRefusal::None);
        QTest::newRow("a dump's tables and rows") << Table << none << 0;
        QTest::newRow("the program's procedures") << Routine << none << 0;
        QTest::newRow("plain comment hides what it says") << QByteArray("/* DROP DATABASE x; \\! ls */\n") << none << 0;
        QTest::newRow("line comments") << QByteArray("-- USE other;\n# GRANT ALL;\n") << none << 0;
        QTest::newRow("unrun versioned comment") << QByteArray("/*M!999999 DROP DATABASE x */;\n") << none << 0;
        QTest::newRow("empty statements") << QByteArray(";\n;;\n") << none << 0;

        QTest::newRow("drop database first")
            << QByteArray("DROP DATABASE `darvak`;\n") << int(DumpRefusal::Database) << 1;
        QTest::newRow("create database in a versioned comment")
            << QByteArray("\n/*!40000 CREATE DATABASE IF NOT EXISTS `darvak` */;\n") << int(DumpRefusal::Database) << 2;
        QTest::newRow("drop schema") << QByteArray("drop schema if exists d;") << int(DumpRefusal::Database) << 1;
        QTest::newRow("use") << QByteArray("USE `darvak`;\n") << int(DumpRefusal::OtherDatabase) << 1;
        QTest::newRow("qualified delete")
            << QByteArray("DELETE FROM\n`darvak`.`information`;") << int(DumpRefusal::OtherDatabase) << 2;
        QTest::newRow("qualified drop table")
            << QByteArray("DROP TABLE IF EXISTS darvak . admin;") << int(DumpRefusal::OtherDatabase) << 1;
        QTest::newRow("rename into another database")
            << QByteArray("RENAME TABLE `admin` TO `mysql`.`admin`;") << int(DumpRefusal::OtherDatabase) << 1;
        QTest::newRow("insert from another database")
            << QByteArray("INSERT INTO `admin` SELECT * FROM mysql.user;") << int(DumpRefusal::OtherDatabase) << 1;
        // Client commands are refused at the start of a line, after a statement on the same line,
        // and inside a versioned comment that runs.
        QTest::newRow("shell command") << QByteArray("\\! touch /tmp/x\n") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("shell command after a statement")
            << QByteArray("DROP TABLE IF EXISTS `a`; \\! id\n") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("shell command in a run versioned comment")
            << QByteArray("/*!40101 \\! id */;") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("system") << QByteArray("system touch /tmp/x\n") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("system with a delimiter")
            << QByteArray("\nSYSTEM id;\n") << int(DumpRefusal::ClientCommand) << 2;
        QTest::newRow("source") << QByteArray("source /etc/passwd\n") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("source by its letter")
            << QByteArray("\\. /etc/passwd\n") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("quit ends the load early") << QByteArray("quit\n") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("connect") << QByteArray("connect mysql\n") << int(DumpRefusal::ClientCommand) << 1;
        // The sandbox request is accepted only in its comment form at the top of Head. Written
        // bare, with a shell command after it, the line is refused.
        QTest::newRow("sandbox request outside its comment")
            << QByteArray("\\- ; \\! id\n") << int(DumpRefusal::ClientCommand) << 1;
        QTest::newRow("create user") << QByteArray("CREATE USER 'x'@'%' IDENTIFIED BY 'y';")
                                     << int(DumpRefusal::Account) << 1;
        QTest::newRow("grant all") << QByteArray("GRANT ALL ON *.* TO 'x'@'%';") << int(DumpRefusal::Account) << 1;
        QTest::newRow("set password") << QByteArray("SET PASSWORD FOR root = PASSWORD('x');")
                                      << int(DumpRefusal::Account) << 1;
        QTest::newRow("into outfile") << QByteArray("SELECT 'x' INTO OUTFILE '/tmp/x';") << int(DumpRefusal::File) << 1;
        QTest::newRow("into dumpfile") << QByteArray("SELECT 1\nINTO DUMPFILE '/tmp/x';") << int(DumpRefusal::File)
                                       << 2;
        QTest::newRow("load data") << QByteArray("LOAD DATA INFILE '/etc/passwd' INTO TABLE t;")
                                   << int(DumpRefusal::File) << 1;
        QTest::newRow("load_file in rows")
            << QByteArray("INSERT INTO t VALUES (LOAD_FILE('/etc/passwd'));") << int(DumpRefusal::File) << 1;
        QTest::newRow("data directory") << QByteArray("CREATE TABLE t (a INT) DATA DIRECTORY='/tmp';")
                                        << int(DumpRefusal::File) << 1;
        QTest::newRow("event") << QByteArray("DELIMITER ;;\nCREATE EVENT e ON SCHEDULE EVERY 1 SECOND DO "
                                             "DELETE FROM information;;\nDELIMITER ;\n")
                               << int(DumpRefusal::Event) << 2;
        QTest::newRow("event scheduler") << QByteArray("SET GLOBAL event_scheduler=ON;")
                                         << int(DumpRefusal::GlobalSetting) << 1;
        QTest::newRow("global variable") << QByteArray("SET @a=1, @@global.max_connections=1;")
                                         << int(DumpRefusal::GlobalSetting) << 1;
        QTest::newRow("other procedure") << QByteArray("CREATE PROCEDURE `evil`() SELECT 1;")
                                         << int(DumpRefusal::Routine) << 1;
        QTest::newRow("trigger") << QByteArray("/*!50003 CREATE*/ /*!50017 DEFINER=`root`@`localhost`*/ "
                                               "/*!50003 TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET @x=1 */;")
                                 << int(DumpRefusal::Routine) << 1;
        QTest::newRow("function") << QByteArray("CREATE FUNCTION f() RETURNS INT RETURN 1;")
                                  << int(DumpRefusal::Routine) << 1;
        QTest::newRow("shutdown") << QByteArray("SHUTDOWN;") << int(DumpRefusal::Server) << 1;
        QTest::newRow("install plugin") << QByteArray("INSTALL SONAME 'ha_connect';") << int(DumpRefusal::Server) << 1;
        QTest::newRow("federated table") << QByteArray("CREATE TABLE t (a INT) ENGINE=FEDERATED "
                                                       "CONNECTION='mysql://root@127.0.0.1/darvak/admin';")
                                         << int(DumpRefusal::Server) << 1;
        QTest::newRow("prepared statement")
            << QByteArray("SET @s='DROP DATABASE darvak';\nPREPARE s FROM @s;") << int(DumpRefusal::Other) << 2;
        QTest::newRow("call") << QByteArray("CALL infoDel(1, 1, 'x');") << int(DumpRefusal::Other) << 1;
        // A mode that drops backslash escapes, a character set whose multi-byte characters contain
        // backslash bytes, and an assignment inside rows are all refused as Other.
        QTest::newRow("sql mode that changes strings")
            << QByteArray("SET sql_mode='NO_BACKSLASH_ESCAPES';") << int(DumpRefusal::Other) << 1;
        QTest::newRow("assignment inside rows")
            << QByteArray("INSERT INTO t VALUES (@m := 'ANSI');") << int(DumpRefusal::Other) << 1;
        QTest::newRow("character set with backslash bytes")
            << QByteArray("SET NAMES big5;") << int(DumpRefusal::Other) << 1;
        QTest::newRow("delimiter changed and used")
            << QByteArray("DELIMITER $$\nDROP TABLE a$$\nDROP DATABASE d$$\n") << int(DumpRefusal::Database) << 3;
        QTest::newRow("string across lines hides nothing")
            << QByteArray("INSERT INTO t VALUES ('a\nb');\nDROP DATABASE d;") << int(DumpRefusal::Database) << 3;
        QTest::newRow("statement after a comment on its line")
            << QByteArray("/* c */ DROP DATABASE d;") << int(DumpRefusal::Database) << 1;
        QTest::newRow("backquoted quote")
            << QByteArray("INSERT INTO `a'b` VALUES (1);\nDROP DATABASE d;") << int(DumpRefusal::Database) << 2;
    }
    void scan()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, refusal);
        QFETCH(int, line);
        const DumpScanResult result = ScanDumpText(Head + body + Tail, Procedures);
        QCOMPARE(int(result.refusal), refusal);
        QCOMPARE(result.line, refusal == int(DumpRefusal::None) ? 0 : qint64(HeadLines + line));
    }

    // The message names the line by its number and shows it.
    void problemNamesTheLine()
    {
        const DumpScanResult result =
            ScanDumpText(Head + Table + "DROP DATABASE IF EXISTS `darvak`;\n" + Tail, Procedures);
        // DumpScanProblem turns the result into a message.
        const QString problem = DumpScanProblem(result);
        // The DROP comes right after Table, so its line is HeadLines, plus the newlines in Table,
        // plus 1. The message shows that number in Persian digits along with the line's text.
        const int line = HeadLines + Table.count('\n') + 1;
        QVERIFY2(problem.contains(ToPersianDigits(QString::number(line))), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("DROP DATABASE IF EXISTS `darvak`;")), qPrintable(problem));
        // An accepted dump gives an empty message.
        QVERIFY(DumpScanProblem(ScanDumpText(Head + Tail, Procedures)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDumpScan)
#include "tst_dumpscan.moc"
