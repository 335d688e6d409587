// Serving workstations on a private server of the test's own that listens on 127.0.0.1 and on the
// workshop address of the test, 127.0.0.2, with certificates made here: the server settings turned on
// and off, the certificates, a workstation's account over TLS and what it may not do, plain TCP and a
// wrong certificate authority refused, the joining of an installation, the list and the removal of
// workstations, the accounts that other computers could reach, and a workstation's backup over TLS.
#include <optional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "admin_tool/core/Workstations.h"
#include "foundation/core/appdir.h"
#include "foundation/core/backup.h"
#include "foundation/core/connection.h"
#include "foundation/core/constants.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/envelope.h"
#include "foundation/core/errors.h"
#include "foundation/core/sqlfunctions.h"
#include "setup/core/Workstation.h"
#include "tests/admin_tool/workshopserver.h"
#include "tests/support/privateserver.h"
#include "tests/support/testinstallation.h"

namespace
{
const QString WorkshopAddress = QStringLiteral("127.0.0.2");
const QString Database = QStringLiteral("darvak");
// A database of the installation's real tables, for the backup.
const QString Workshop = QStringLiteral("workshop");

QFile::Permissions modeOf(const QString &path)
{
    return QFileInfo(path).permissions() &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestWorkstations : public QObject
{
    Q_OBJECT

private:
    PrivateMariaDbServer m_server;
    QTemporaryDir m_folder;
    QString m_installDir;
    std::unique_ptr<DbQuery> m_root;

    // A connection of its own, closed and removed at the end of the test function.
    QStringList m_connections;
    QSqlDatabase connect(const QString &user, const QString &password, const QString &caFile,
                         const QString &host = WorkshopAddress, int port = 0)
    {
        const QString name = QStringLiteral("ws-%1").arg(m_connections.size());
        m_connections << name;
        ConnectionSettings settings{host, port > 0 ? port : m_server.port(), user, password, Database};
        settings.caFile = caFile;
        settings.connectTimeoutSeconds = 10;
        return PrepareConnection(name, settings);
    }

    QString passwordOf(const WorkstationFile &file)
    {
        return DecryptConfigPassword(file.passwordEnvelope, ConfigPassphrase());
    }

    QString caFile() const { return m_installDir + TlsFiles::Authority; }

    // A workstation file written where Setup would get it.
    QString writtenFile(const WorkstationFile &file, const QString &name)
    {
        const QString path = m_folder.filePath(name + QStringLiteral(".darvak"));
        WriteWorkstationFile(path, file);
        return path;
    }

    // Runs the installation's dump tool as `login` into a file of the installation `installDir` (which
    // AppDir() names) and waits for its end.
    ToolOutcome backup(const ServerLogin &login, const QString &target)
    {
        std::optional<ToolOutcome> outcome;
        BackupRun run(login, target);
        QObject::connect(&run, &BackupRun::finished, [&outcome](const ToolOutcome &result) { outcome = result; });
        run.start();
        if (!QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 60000))
            return {false, QString(), QStringLiteral("the dump tool did not end in 60 s")};
        return *outcome;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_installDir = m_folder.filePath(QStringLiteral("server installation")) + u'/';
        QVERIFY(QDir().mkpath(m_installDir + QStringLiteral("mysql")));
        MakeServerCertificates(m_installDir, {WorkshopAddress, QStringLiteral("localhost")});

        QFile templateFile(QStringLiteral(DARVAK_SOURCE_DIR "/resources/source/generate/my.ini"));
        QVERIFY(templateFile.open(QIODevice::ReadOnly));
        const QByteArray serving = ServingSettings(templateFile.readAll(), m_installDir, WorkshopAddress);
        m_server.bindAddress = QStringLiteral("127.0.0.1,") + WorkshopAddress;
        m_server.extraOptions = ServingOptions(serving);
        QCOMPARE(m_server.extraOptions.size(), 3);
        QString problem = m_server.install();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = m_server.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        ConnectionSettings root{QStringLiteral("127.0.0.1"), m_server.port(), QStringLiteral("root"), QString(), {}};
        QSqlDatabase connection = PrepareConnection(QStringLiteral("root"), root);
        QVERIFY2(connection.open(), qPrintable(connection.lastError().text()));
        m_root = std::make_unique<DbQuery>(QStringLiteral("root"));
        for (const QString &statement :
             {QStringLiteral("CREATE DATABASE `darvak` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"),
              QStringLiteral("CREATE TABLE `darvak`.`admin` (`admin_key` VARCHAR(100) PRIMARY KEY, `admin_value` "
                             "TEXT)"),
              QStringLiteral("INSERT INTO `darvak`.`admin` VALUES ('appTitle', 'کارگاه')"),
              QStringLiteral("CREATE PROCEDURE `darvak`.`techDel`(IN `techID` BIGINT) DELETE FROM `darvak`.`admin` "
                             "WHERE `admin_key`=techID"),
              QStringLiteral("CREATE DATABASE `elsewhere`"),
              QStringLiteral("CREATE DATABASE `workshop` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"),
              QStringLiteral("CREATE TABLE `elsewhere`.`secret` (`x` INT)")})
            RunSqlOn(*m_root, statement, false);
        const QString loaded = LoadSqlScript(m_server.server(), Workshop, TableScriptPath());
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded));
        RunSqlOn(*m_root,
                 QStringLiteral("INSERT INTO `workshop`.`information` (`information_name`, "
                                "`information_chassisnumber`) VALUES ('مالک پشتیبان', 'NAAM01')"),
                 false);
    }

    void cleanupTestCase()
    {
        m_root.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("root"));
        m_server.stop();
    }

    void cleanup()
    {
        for (const QString &name : std::as_const(m_connections))
            QSqlDatabase::removeDatabase(name);
        m_connections.clear();
        RunSqlOn(
            *m_root,
            QStringLiteral("SELECT CONCAT('DROP USER `', `User`, '`@`', `Host`, '`') AS `drop` FROM `mysql`.`user` "
                           "WHERE `User` LIKE 'darvak\\_ws\\_%'"),
            true);
        QStringList drops;
        for (m_root->First(); !m_root->Eof(); m_root->Next())
            drops << m_root->FieldText(QStringLiteral("drop"));
        for (const QString &drop : drops)
            RunSqlOn(*m_root, drop, false);
    }

    // Serving turned on adds the workshop address and the certificates to the server's section only,
    // turned on again changes nothing more, and turned off gives back the settings as they were.
    void servingSettingsOnAndOff()
    {
        const QByteArray settings =
            "# comment\n[mysqld]\nbind-address=127.0.0.1\nport=3406\n[client]\nhost=127.0.0.1\n";
        const QByteArray on = ServingSettings(settings, m_installDir, WorkshopAddress);
        QCOMPARE(ServedAddress(on), WorkshopAddress);
        QVERIFY(on.contains("bind-address=127.0.0.1,127.0.0.2\n"));
        QVERIFY(on.contains(QStringLiteral("ssl-key=\"%1\"").arg(m_installDir + TlsFiles::Key).toUtf8()));
        QVERIFY(on.endsWith("[client]\nhost=127.0.0.1\n"));
        QCOMPARE(ServingSettings(on, m_installDir, WorkshopAddress), on);
        QCOMPARE(ServingSettings(on, m_installDir, QString()), settings);
        QCOMPARE(ServedAddress(settings), QString());
    }

    void serveAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("workshop address") << "192.168.1.10" << true;
        QTest::newRow("test address") << "127.0.0.2" << true;
        QTest::newRow("loopback") << "127.0.0.1" << false;
        QTest::newRow("every address") << "0.0.0.0" << false;
        QTest::newRow("part above 255") << "192.168.1.256" << false;
        QTest::newRow("three parts") << "192.168.1" << false;
        QTest::newRow("name") << "server" << false;
        QTest::newRow("option text") << "10.0.0.1\nskip-grant-tables" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Only a plain IPv4 address reaches the server's settings.
    void serveAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(ServeAddressProblem(address).isEmpty(), accepted);
    }

    // The keys and certificates are their owner's only, in a folder of its owner only; the server's
    // certificate is the authority's and names the workshop address.
    void certificates()
    {
        QCOMPARE(modeOf(m_installDir + TlsFiles::Folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString &file : {TlsFiles::AuthorityKey, TlsFiles::Key, TlsFiles::Authority, TlsFiles::Certificate})
            QCOMPARE(modeOf(m_installDir + file), QFile::ReadOwner | QFile::WriteOwner);
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), {QStringLiteral("verify"), QStringLiteral("-CAfile"), caFile(),
                                                  m_installDir + TlsFiles::Certificate});
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(openssl.exitCode(), 0);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-ext"),
                       QStringLiteral("subjectAltName"), QStringLiteral("-in"), m_installDir + TlsFiles::Certificate});
        QVERIFY(openssl.waitForFinished(30000));
        const QString names = QString::fromUtf8(openssl.readAll());
        QVERIFY2(names.contains(QStringLiteral("IP Address:127.0.0.2")) &&
                     names.contains(QStringLiteral("DNS:localhost")),
                 qPrintable(names));
        // A new server certificate keeps the authority, so the workstation files made before stay good.
        const QString authority = readAll(caFile());
        MakeServerCertificates(m_installDir, {WorkshopAddress, QStringLiteral("localhost")});
        QCOMPARE(readAll(caFile()), authority);
    }

    // A workstation's file is its owner's only and reads back as written; its account logs in over
    // TLS with the certificate checked and reads the workshop's database.
    void workstationOverTls()
    {
        const WorkstationFile file = AddWorkstation(*m_root, QStringLiteral("reception"), WorkshopAddress,
                                                    m_server.port(), Database, readAll(caFile()).toLatin1());
        QCOMPARE(file.user, QStringLiteral("darvak_ws_reception"));
        const QString path = writtenFile(file, QStringLiteral("reception"));
        QCOMPARE(modeOf(path), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!readAll(path).contains(passwordOf(file)));
        const WorkstationFile read = ReadWorkstationFile(path);
        QCOMPARE(read.host, file.host);
        QCOMPARE(read.port, file.port);
        QCOMPARE(read.user, file.user);
        QCOMPARE(read.database, file.database);
        QCOMPARE(read.caCertificate, file.caCertificate);
        QCOMPARE(passwordOf(read), passwordOf(file));
        CheckWorkstationConnection(read, caFile());

        QSqlDatabase connection = connect(file.user, passwordOf(file), caFile());
        OpenPreparedConnection(connection, caFile());
        QVERIFY(ConnectionUsesTls(connection));
        QVERIFY_THROWS_EXCEPTION(AppError, AddWorkstation(*m_root, QStringLiteral("reception"), WorkshopAddress,
                                                          m_server.port(), Database, QByteArray()));
        QVERIFY_THROWS_EXCEPTION(AppError, AddWorkstation(*m_root, QStringLiteral("x'; DROP USER root; --"),
                                                          WorkshopAddress, m_server.port(), Database, QByteArray()));
    }

    // What a workstation's account may do: the workshop's records and procedures, nothing of accounts,
    // the server or other databases.
    void workstationRights_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("read") << "SELECT * FROM `darvak`.`admin`" << true;
        QTest::newRow("write") << "INSERT INTO `darvak`.`admin` VALUES ('k', 'v')" << true;
        QTest::newRow("change") << "UPDATE `darvak`.`admin` SET `admin_value`='w' WHERE `admin_key`='k'" << true;
        QTest::newRow("delete") << "DELETE FROM `darvak`.`admin` WHERE `admin_key`='k'" << true;
        QTest::newRow("delete procedure") << "CALL `darvak`.`techDel`(0)" << true;
        QTest::newRow("create user") << "CREATE USER 'intruder'@'%' IDENTIFIED BY 'x'" << false;
        QTest::newRow("grant") << "GRANT ALL ON *.* TO 'darvak_ws_bay'@'%'" << false;
        QTest::newRow("accounts") << "SELECT * FROM `mysql`.`user`" << false;
        QTest::newRow("other database") << "SELECT * FROM `elsewhere`.`secret`" << false;
        QTest::newRow("drop table") << "DROP TABLE `darvak`.`admin`" << false;
        QTest::newRow("create table") << "CREATE TABLE `darvak`.`extra` (`x` INT)" << false;
        QTest::newRow("procedure") << "DROP PROCEDURE `darvak`.`techDel`" << false;
        QTest::newRow("server setting") << "SET GLOBAL wait_timeout=10" << false;
        QTest::newRow("file") << "SELECT LOAD_FILE('/etc/passwd') IS NOT NULL" << true;
    }
    void workstationRights()
    {
        QFETCH(QString, statement);
        QFETCH(bool, allowed);
        const WorkstationFile file = AddWorkstation(*m_root, QStringLiteral("bay"), WorkshopAddress, m_server.port(),
                                                    Database, readAll(caFile()).toLatin1());
        QSqlDatabase connection = connect(file.user, passwordOf(file), caFile());
        OpenPreparedConnection(connection, caFile());
        QSqlQuery query(connection);
        QCOMPARE(query.exec(statement), allowed);
        if (statement.contains(QLatin1String("LOAD_FILE"))) {
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 0); // no FILE privilege: nothing read
        }
    }

    // The workstation's account over plain TCP is refused by the server.
    void plainTcpRefused()
    {
        const WorkstationFile file = AddWorkstation(*m_root, QStringLiteral("plain"), WorkshopAddress, m_server.port(),
                                                    Database, readAll(caFile()).toLatin1());
        QSqlDatabase connection = connect(file.user, passwordOf(file), QString());
        QVERIFY(!connection.open());
        QVERIFY2(connection.lastError().text().contains(QLatin1String("Access denied")),
                 qPrintable(connection.lastError().text()));
    }

    // Joining refuses, with the cause named and nothing written, a server that answers without TLS
    // (the test server, which has none) and a server whose certificate another authority signed.
    void joinRefused_data()
    {
        QTest::addColumn<bool>("plainServer");
        QTest::addColumn<QString>("cause");
        QTest::newRow("server without TLS") << true << ServerWithoutTlsText;
        QTest::newRow("another authority") << false << ServerCertificateRefusedText;
    }
    void joinRefused()
    {
        QFETCH(bool, plainServer);
        QFETCH(QString, cause);
        WorkstationFile file;
        if (plainServer) {
            REQUIRE_TEST_SERVER(server);
            file.host = server.host;
            file.port = server.port;
            file.user = server.user;
            file.passwordEnvelope = EncryptConfigPassword(server.password, ConfigPassphrase());
            file.database = QStringLiteral("mysql");
            file.caCertificate = readAll(caFile()).toLatin1();
        } else {
            file = AddWorkstation(*m_root, QStringLiteral("wrong"), WorkshopAddress, m_server.port(), Database,
                                  OtherAuthority(m_folder.filePath(QStringLiteral("other"))));
        }
        QTemporaryDir installation;
        const QString installDir = installation.path() + u'/';
        try {
            JoinServer(installDir, writtenFile(file, QStringLiteral("refused")));
            QFAIL("the server was joined");
        } catch (const AppError &error) {
            QVERIFY2(error.message().startsWith(cause), qPrintable(error.message()));
        }
        QVERIFY(!QFile::exists(installDir + QStringLiteral("dbconfig.ini")));
        QVERIFY(!QFile::exists(installDir + WorkstationFiles::CaCertificate));
    }

    // A joined installation: dbconfig.ini names the server, the account and the authority, both files
    // are their owner's only, and the programs' reader and connection take them and use TLS.
    void joinWritesTheConnection()
    {
        const WorkstationFile file = AddWorkstation(*m_root, QStringLiteral("joined"), WorkshopAddress, m_server.port(),
                                                    Database, readAll(caFile()).toLatin1());
        QTemporaryDir installation;
        const QString installDir = installation.path() + u'/';
        JoinServer(installDir, writtenFile(file, QStringLiteral("joined")));
        QCOMPARE(modeOf(installDir + QStringLiteral("dbconfig.ini")), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(modeOf(installDir + WorkstationFiles::CaCertificate), QFile::ReadOwner | QFile::WriteOwner);

        SetAppDir(installDir);
        QVERIFY(ReadDbConfig());
        QCOMPARE(DbHost, WorkshopAddress);
        QCOMPARE(DbPort, QString::number(m_server.port()));
        QCOMPARE(DbUser, file.user);
        QCOMPARE(DbPassword, passwordOf(file));
        QCOMPARE(DbName, Database);
        QCOMPARE(DbCaFile, installDir + WorkstationFiles::CaCertificate);
        QSqlDatabase connection = connect(DbUser, DbPassword, DbCaFile, DbHost, DbPort.toInt());
        OpenPreparedConnection(connection, DbCaFile);
        QVERIFY(ConnectionUsesTls(connection));
        ClearDbConfig();
    }

    // The list shows each workstation and where it is connected from now; a removed one is gone from
    // the list and from the server.
    void listAndRemove()
    {
        const QByteArray authority = readAll(caFile()).toLatin1();
        const WorkstationFile bay =
            AddWorkstation(*m_root, QStringLiteral("bay1"), WorkshopAddress, m_server.port(), Database, authority);
        (void)AddWorkstation(*m_root, QStringLiteral("desk"), WorkshopAddress, m_server.port(), Database, authority);
        QSqlDatabase connection = connect(bay.user, passwordOf(bay), caFile());
        OpenPreparedConnection(connection, caFile());

        const QList<WorkstationEntry> listed = ListWorkstations(*m_root);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].name, QStringLiteral("bay1"));
        // The server names the address as it resolves it (127.0.0.2 is "localhost" here).
        QCOMPARE(listed[0].connectedFrom.size(), 1);
        QCOMPARE(listed[1].name, QStringLiteral("desk"));
        QVERIFY(listed[1].connectedFrom.isEmpty());

        connection.close();
        RemoveWorkstation(*m_root, QStringLiteral("bay1"));
        QCOMPARE(ListWorkstations(*m_root).size(), 1);
        QVERIFY(!connection.open());
    }

    // A workstation's backup: the dump tool logs in over TLS with the workshop's authority and the
    // workstation's own rights and writes the whole workshop database (the installation's real
    // tables); a server whose certificate another authority signed, or one without TLS, is refused
    // with the cause named and no file is left.
    void backupOverTls_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("cause");
        QTest::newRow("the workshop's server") << "workshop" << QString();
        QTest::newRow("another authority") << "other authority" << ServerCertificateRefusedText;
        QTest::newRow("server without TLS") << "plain" << ServerWithoutTlsText;
    }
    void backupOverTls()
    {
        QFETCH(QString, server);
        QFETCH(QString, cause);
        QTemporaryDir installation;
        SetAppDir(installation.path());
        const auto noAppDir = qScopeGuard([] { SetAppDir(QString()); });
        QVERIFY(QDir().mkpath(installation.filePath(QStringLiteral("mysql/bin"))));
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
        QVERIFY(!tool.isEmpty());
        QVERIFY(QFile::link(tool, installation.filePath(QStringLiteral("mysql/bin/mysqldump"))));

        QString authority = caFile();
        ServerLogin login;
        if (server == QLatin1String("plain")) {
            REQUIRE_TEST_SERVER(plain);
            login = {plain.host, plain.port, plain.user, plain.password, QStringLiteral("mysql"), authority};
        } else {
            if (server == QLatin1String("other authority")) {
                authority = installation.filePath(QStringLiteral("other-ca.pem"));
                QFile other(authority);
                QVERIFY(other.open(QIODevice::WriteOnly) &&
                        other.write(OtherAuthority(m_folder.filePath(QStringLiteral("other")))) > 0);
            }
            const WorkstationFile file = AddWorkstation(*m_root, QStringLiteral("keeper"), WorkshopAddress,
                                                        m_server.port(), Workshop, readAll(caFile()).toLatin1());
            login = {file.host, file.port, file.user, passwordOf(file), Workshop, authority};
        }
        const QString target = installation.filePath(QStringLiteral("backup.sql"));
        const ToolOutcome outcome = backup(login, target);
        if (cause.isEmpty()) {
            QVERIFY2(outcome.succeeded, qPrintable(outcome.problem + u'\n' + outcome.output));
            QCOMPARE(CheckDumpFile(target), DumpFileState::Complete);
            const QString dump = readAll(target);
            for (const QString &table : {QStringLiteral("admin"), QStringLiteral("information"),
                                         QStringLiteral("info-image"), QStringLiteral("technical")})
                QVERIFY2(dump.contains(QStringLiteral("CREATE TABLE `%1`").arg(table)), qPrintable(table));
            QVERIFY(dump.contains(QStringLiteral("مالک پشتیبان")));
        } else {
            QVERIFY(!outcome.succeeded);
            QVERIFY2(outcome.problem.contains(cause), qPrintable(outcome.problem + u'\n' + outcome.output));
            QVERIFY(!QFile::exists(target));
            QCOMPARE(QDir(installation.path()).entryList({QStringLiteral(".*.sql*")}, QDir::Files | QDir::Hidden),
                     QStringList());
        }
    }

    // Before the server serves other computers, every account they could reach that is not a
    // workstation's goes; the workstations and the accounts of this computer stay.
    void onlyWorkstationsBeyondLoopback()
    {
        (void)AddWorkstation(*m_root, QStringLiteral("stays"), WorkshopAddress, m_server.port(), Database,
                             QByteArray());
        RunSqlOn(*m_root, QStringLiteral("CREATE USER 'client'@'%' IDENTIFIED BY 'x'"), false);
        RunSqlOn(*m_root, QStringLiteral("CREATE USER 'client'@'localhost' IDENTIFIED BY 'x'"), false);
        const QStringList dropped = LimitAccountsToLoopback(*m_root);
        QVERIFY2(dropped.contains(QStringLiteral("'client'@'%'")), qPrintable(dropped.join(u' ')));
        RunSqlOn(*m_root,
                 QStringLiteral("SELECT GROUP_CONCAT(CONCAT(`User`, '@', `Host`) ORDER BY `User`) AS `a` FROM "
                                "`mysql`.`user` WHERE `Host` NOT IN ('localhost', '127.0.0.1', '::1')"),
                 true);
        QCOMPARE(m_root->FieldText(QStringLiteral("a")), QStringLiteral("darvak_ws_stays@%"));
        RunSqlOn(*m_root, QStringLiteral("DROP USER 'client'@'localhost'"), false);
    }
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "tst_workstations.moc"
