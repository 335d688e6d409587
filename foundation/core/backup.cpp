#include "foundation/core/backup.h"

#include <algorithm>
#include <filesystem>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include "foundation/core/appdir.h"
#include "foundation/core/diskerrors.h"
#include "foundation/core/connection.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/errors.h"
#include "foundation/core/shamsi.h"

namespace
{
const QString SqlSuffix = QStringLiteral(".sql");
const QString PartialSuffix = QStringLiteral(".partial");
const QString SafetySuffix = QStringLiteral(", before restore");

// The moment as "Y-M-D, h-i-s", empty outside the calendar's years.
QString momentText(const QDateTime &moment)
{
    const ShamsiYmd day = DateToShamsi(moment.date());
    if (!day.isValid())
        return QString();
    const QTime time = moment.time();
    return QStringLiteral("%1-%2-%3, %4-%5-%6")
        .arg(day.year)
        .arg(day.month)
        .arg(day.day)
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second());
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares the runs of digits that start at `i` in `a` and at `j` in `b` by value and moves both
// positions past them.
int compareDigitRuns(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    auto significantRun = [](const QString &text, qsizetype &pos) {
        while (pos < text.size() && text[pos] == QLatin1Char('0'))
            ++pos;
        const qsizetype start = pos;
        while (pos < text.size() && isAsciiDigit(text[pos]))
            ++pos;
        return QStringView(text).mid(start, pos - start);
    };
    const QStringView left = significantRun(a, i);
    const QStringView right = significantRun(b, j);
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}

int sign(qsizetype value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Reads at most `count` bytes of `file` from `offset`.
QByteArray readPart(QFile &file, qint64 offset, qint64 count)
{
    if (!file.seek(offset))
        return QByteArray();
    return file.read(count);
}

constexpr qint64 DumpEdgeBytes = 4096;

bool startsLikeDump(const QByteArray &head)
{
    // The first few lines: newer tools put a mode comment before their title line.
    const QList<QByteArray> lines = head.split('\n').mid(0, 5);
    return std::any_of(lines.begin(), lines.end(), [](QByteArray line) {
        if (line.startsWith("\xEF\xBB\xBF"))
            line = line.mid(3);
        return line.startsWith("-- MariaDB dump") || line.startsWith("-- MySQL dump");
    });
}

bool endsLikeDump(const QByteArray &tail)
{
    return tail.contains("\n-- Dump completed");
}

// Removes a file that the run left unfinished; nothing when there is none.
void removeFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

// Replaces `target` by `source` in one step, so that a reader sees either the old file or the new one.
bool replaceFile(const QString &source, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(source.toStdString(), target.toStdString(), error);
    return !error;
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

const QString OptionFileProblem = QStringLiteral("فایل موقت ورود به پایگاه داده ساخته نشد.");

// Emits the run's `finished` with `problem` once the caller of start() has returned.
template <class Run> void finishLater(Run *run, const QString &problem)
{
    QMetaObject::invokeMethod(
        run,
        [run, problem] {
            emit run->finished({false, QString(), problem});
        },
        Qt::QueuedConnection);
}

// Why a tool's run failed (`notStarted`, `failed`, with the reason its words name); empty when it ended
// well.
QString toolProblem(const ConsoleResult &result, const QString &notStarted, const QString &failed, bool workstation)
{
    if (!result.started)
        return notStarted;
    return result.succeeded() ? QString() : ExplainedToolProblem(failed, result.output, workstation);
}
} // namespace

bool ServerUnreachableInText(const QString &output)
{
    // 2002: no socket, 2003: nothing listens on the port, 2013: lost while connecting.
    static const QRegularExpression unreachable(
        QStringLiteral("\\b(?:Got error: )?(?:2002|2003)\\b|Can't connect to (?:local )?(?:MySQL |MariaDB )?server"),
        QRegularExpression::CaseInsensitiveOption);
    return unreachable.match(output).hasMatch();
}

QString ServerNotRunningText()
{
    return QStringLiteral("پایگاه داده در حال اجرا نیست (یا به آن دسترسی نیست) و کار انجام نشد. پایگاه داده را "
                          "با دکمه «راه اندازی پایگاه داده» در برنامه مدیریت پایگاه داده (ZelvanMyAdminForm) "
                          "راه اندازی کنید و دوباره امتحان کنید.");
}

QString WorkshopServerUnreachableText()
{
    return QStringLiteral("سرور کارگاه پاسخ نداد و کار انجام نشد. روشن بودن رایانه سرور و اتصال شبکه را بررسی "
                          "کنید و دوباره امتحان کنید.");
}

QString ExplainedToolProblem(const QString &problem, const QString &output, bool workstation)
{
    if (ServerUnreachableInText(output))
        return workstation ? WorkshopServerUnreachableText() : ServerNotRunningText();
    QString reason = TlsRefusalInText(output);
    if (reason.isEmpty())
        reason = DiskErrorReasonInText(output);
    return reason.isEmpty() ? problem : problem + QLatin1Char('\n') + reason;
}

QString BackupFolder()
{
    return AppDir() + QStringLiteral("backup/");
}

bool MakeBackupFolder()
{
    const QString folder = BackupFolder();
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, OwnerOnly | QFile::ExeOwner);
    return true;
}

QString BackupFileName(const QDateTime &moment)
{
    const QString text = momentText(moment);
    return text.isEmpty() ? QString() : text + SqlSuffix;
}

QString SafetyBackupFileName(const QDateTime &moment)
{
    const QString text = momentText(moment);
    return text.isEmpty() ? QString() : text + SafetySuffix + SqlSuffix;
}

bool IsSafetyBackupFileName(const QString &name)
{
    return name.endsWith(SafetySuffix + SqlSuffix, Qt::CaseInsensitive);
}

QString NewestSafetyBackup(const QString &folder)
{
    const QStringList names = ListBackupFiles(folder);
    const auto found = std::find_if(names.begin(), names.end(), IsSafetyBackupFileName);
    return found == names.end() ? QString() : *found;
}

int CompareFileNamesLogically(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            if (const int order = compareDigitRuns(a, i, b, j))
                return order;
            continue;
        }
        const int order = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive);
        if (order != 0)
            return sign(order);
        ++i;
        ++j;
    }
    if (const int order = sign((a.size() - i) - (b.size() - j)))
        return order;
    // Equal as people read them ("01" and "1", "A" and "a"): a fixed order all the same.
    return sign(a.compare(b));
}

QStringList ListBackupFiles(const QString &folder)
{
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (name.endsWith(SqlSuffix, Qt::CaseInsensitive))
            names << name;
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return CompareFileNamesLogically(a, b) > 0; });
    return names;
}

void RemoveLeftoversOfEarlierRuns()
{
    RemoveLeftoverOptionFiles();
    const QDir folder(BackupFolder());
    const QStringList partials = folder.entryList({QStringLiteral(".*") + PartialSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : partials) {
        // ".<file>.<process id>.partial"; one without a process id (earlier versions) by its age.
        bool ok = false;
        const qint64 pid = name.chopped(PartialSuffix.size()).section(QLatin1Char('.'), -1).toLongLong(&ok);
        if (ok ? !ProcessRuns(pid) : LeftOverByAge(folder.filePath(name)))
            QFile::remove(folder.filePath(name));
    }
}

QString DumpToolPath()
{
    return AppDir() + QStringLiteral("mysql/bin/mysqldump");
}

QString ClientToolPath()
{
    return AppDir() + QStringLiteral("mysql/bin/mysql");
}

ServerLogin ConfiguredServerLogin()
{
    bool ok = false;
    const int port = DbPort.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(DbPort));
    return {ServerAddress(DbHost), port, DbUser, DbPassword, DbName, DbCaFile};
}

DumpFileState CheckDumpFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return DumpFileState::Unreadable;
    const qint64 size = file.size();
    if (size == 0)
        return DumpFileState::Empty;
    if (!startsLikeDump(readPart(file, 0, DumpEdgeBytes)))
        return DumpFileState::NotADump;
    const qint64 tailStart = std::max<qint64>(0, size - DumpEdgeBytes);
    if (!endsLikeDump(readPart(file, tailStart, size - tailStart)))
        return DumpFileState::Truncated;
    return DumpFileState::Complete;
}

QString DumpFileProblem(DumpFileState state)
{
    switch (state) {
    case DumpFileState::Complete:
        return QString();
    case DumpFileState::Unreadable:
        return QStringLiteral("فایل پشتیبان خوانده نمی شود.");
    case DumpFileState::Empty:
        return QStringLiteral("فایل پشتیبان خالی است.");
    case DumpFileState::NotADump:
        return QStringLiteral("این فایل، فایل پشتیبان پایگاه داده نیست.");
    case DumpFileState::Truncated:
        return QStringLiteral("فایل پشتیبان ناقص است و پایان آن وجود ندارد.");
    }
    return QString();
}

QString ByteCountText(qint64 bytes)
{
    const QString number = QString::number(double(std::max<qint64>(bytes, 0)) / (1024.0 * 1024.0), 'f', 1);
    return ToPersianDigits(number).replace(QLatin1Char('.'), QChar(0x066B)) + QStringLiteral(" مگابایت");
}

BackupRun::BackupRun(const ServerLogin &login, const QString &targetPath, QObject *parent)
    : QObject(parent), m_login(login), m_targetPath(targetPath), m_progressTimer(new QTimer(this))
{
    const QFileInfo target(targetPath);
    m_partialPath = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                    QString::number(QCoreApplication::applicationPid()) + PartialSuffix;
    m_progressTimer->setInterval(ToolProgressIntervalMs);
    connect(m_progressTimer, &QTimer::timeout, this, [this] { emit progress(bytesWritten()); });
}

BackupRun::~BackupRun()
{
    // A run cut off by its owner leaves no partial file.
    if (isRunning()) {
        delete m_command;
        m_command = nullptr;
        removeFile(m_partialPath);
    }
}

QStringList BackupRun::DumpArguments(const QString &database)
{
    // One consistent snapshot of the InnoDB tables without locking out the program; "--" so that a
    // database name is never read as an option.
    // Tables derived from the others and the triggers that keep them stay out: the restore makes them
    // again, and its limited account could not load triggers.
    QStringList arguments{QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--single-transaction"),
                          QStringLiteral("--skip-triggers")};
    for (const QString &table : DerivedTables)
        arguments << QStringLiteral("--ignore-table=") + database + QLatin1Char('.') + table;
    return arguments + QStringList{QStringLiteral("--"), database};
}

void BackupRun::start()
{
    m_options =
        std::make_unique<MariaDbOptionFile>(m_login.user, m_login.password, m_login.host, m_login.port, m_login.caFile);
    if (!m_options->isValid())
        return finishLater(this, OptionFileProblem);

    // Created before the tool runs, so that the dump is never readable by others, even while it grows.
    QFile partial(m_partialPath);
    if (!partial.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnly))
        return finishLater(this, QStringLiteral("فایل پشتیبان در پوشه پشتیبان نوشته نمی شود.") + QLatin1Char('\n') +
                                     partial.errorString());
    partial.setPermissions(OwnerOnly);
    partial.close();

    delete m_command;
    m_command = new ConsoleCommand(DumpToolPath(), QStringList{m_options->argument()} + DumpArguments(m_login.database),
                                   AppDir(), QString(), m_partialPath, this);
    connect(m_command, &ConsoleCommand::finished, this, &BackupRun::toolEnded);
    m_command->start();
    m_progressTimer->start();
}

bool BackupRun::isRunning() const
{
    return m_command && m_command->isRunning();
}

qint64 BackupRun::bytesWritten() const
{
    return QFileInfo(m_partialPath).size();
}

void BackupRun::toolEnded(const ConsoleResult &result)
{
    m_progressTimer->stop();
    m_options.reset();
    ToolOutcome outcome;
    outcome.output = result.output;
    outcome.problem = toolProblem(result, QStringLiteral("برنامه پشتیبان گیری پایگاه داده اجرا نشد."),
                                  QStringLiteral("برنامه پشتیبان گیری با خطا متوقف شد."), !m_login.caFile.isEmpty());
    if (outcome.problem.isEmpty()) {
        // A tool that ended well may still have written nothing, or half a dump.
        const DumpFileState state = CheckDumpFile(m_partialPath);
        if (state != DumpFileState::Complete)
            outcome.problem = DumpFileProblem(state);
        else if (!replaceFile(m_partialPath, m_targetPath))
            outcome.problem = QStringLiteral("فایل پشتیبان در پوشه پشتیبان نوشته نمی شود.");
    }
    outcome.succeeded = outcome.problem.isEmpty();
    if (!outcome.succeeded)
        removeFile(m_partialPath);
    emit finished(outcome);
}

LoadRun::LoadRun(const ServerLogin &login, const QString &database, const QString &dumpPath, QObject *parent)
    : QObject(parent), m_login(login), m_database(database), m_dumpPath(dumpPath), m_progressTimer(new QTimer(this))
{
    m_progressTimer->setInterval(ToolProgressIntervalMs);
    connect(m_progressTimer, &QTimer::timeout, this, [this] {
        const qint64 read = bytesRead();
        if (read >= 0)
            emit progress(read, m_totalBytes);
    });
}

LoadRun::~LoadRun() = default;

QStringList LoadRun::LoadArguments(const QString &database)
{
    // The sandbox mode refuses the client's own commands that reach the file system or a shell (\!,
    // system, source, tee, pager), whatever the file asks for. Statements meant for another database
    // (after a USE in the file) are passed over. The database must be the positional argument: the
    // client compares USE statements with that one only.
    return {QStringLiteral("--default-character-set=utf8mb4"),
            ClientWithoutStatementEcho,
            QStringLiteral("--sandbox"),
            QStringLiteral("--one-database"),
            QStringLiteral("--"),
            database};
}

void LoadRun::start()
{
    m_totalBytes = QFileInfo(m_dumpPath).size();
    m_options =
        std::make_unique<MariaDbOptionFile>(m_login.user, m_login.password, m_login.host, m_login.port, m_login.caFile);
    if (!m_options->isValid())
        return finishLater(this, OptionFileProblem);
    delete m_command;
    m_command = new ConsoleCommand(ClientToolPath(), QStringList{m_options->argument()} + LoadArguments(m_database),
                                   AppDir(), m_dumpPath, QString(), this);
    connect(m_command, &ConsoleCommand::finished, this, &LoadRun::toolEnded);
    m_command->start();
    m_progressTimer->start();
}

bool LoadRun::isRunning() const
{
    return m_command && m_command->isRunning();
}

qint64 LoadRun::bytesRead() const
{
    return m_command ? m_command->inputPosition() : -1;
}

void LoadRun::toolEnded(const ConsoleResult &result)
{
    m_progressTimer->stop();
    m_options.reset();
    ToolOutcome outcome;
    outcome.output = result.output;
    outcome.problem = toolProblem(result, QStringLiteral("برنامه بازگردانی پایگاه داده اجرا نشد."),
                                  QStringLiteral("بارگذاری فایل پشتیبان با خطا متوقف شد."), !m_login.caFile.isEmpty());
    outcome.succeeded = outcome.problem.isEmpty();
    emit finished(outcome);
}
