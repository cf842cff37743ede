#include "journal/SqliteEngine.h"

#include "journal/JournalProblem.h"
#include "settings/SettingFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The page cache of a terminal's connection, in KiB: enough for the pages
// that a write goes through, and full after a few hundred orders, so that
// the terminal's memory stays the same however long it runs.
constexpr int writerCacheKiB = 256;

// "QRN1": marks a SQLite file as a Quorin order journal.
constexpr int applicationId = 0x51524E31;
// How long a write waits for another process that holds the journal.
constexpr int busyTimeoutMs = 1000;

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// A write lock on the whole file, held by the open file itself: closing
// another descriptor of the same file elsewhere in the process keeps it.
struct flock wholeFile()
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

int primaryCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

constexpr int corrupt = 11; // SQLITE_CORRUPT
constexpr int notADatabase = 26; // SQLITE_NOTADB

// The file's pages are not what SQLite wrote.
bool isDamage(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == corrupt || code == notADatabase;
}

} // namespace

SqliteEngine::SqliteEngine(const JournalLocation &location, const QString &connection)
    : JournalEngine(location, connection)
{
}

SqliteEngine::~SqliteEngine()
{
    for (int fd : std::as_const(m_lockFiles))
        ::close(fd);
    if (m_ticketsLock >= 0)
        ::close(m_ticketsLock);
}

bool SqliteEngine::connect(Access access, JournalProblem *why)
{
    const QFileInfo info(m_location.path);
    if (access == Access::ReadOnly && !info.exists()) {
        *why = {Kind::Missing, QString()};
        return false;
    }
    if (info.exists() && !info.isFile()) {
        *why = {Kind::CannotOpen, JournalProblem::said(JournalProblem::Said::NotAFile)};
        return false;
    }
    if (!info.exists() && !createFile(why))
        return false;
    if (access == Access::ReadWrite
        && (::access(QFile::encodeName(m_location.path).constData(), W_OK) != 0
            || ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)) {
        *why = {Kind::ReadOnly, systemError()};
        return false;
    }

    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? database()
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.close();
    db.setDatabaseName(m_location.path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (access == Access::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // A journal in a folder that nobody may write to (a backup on a
    // read-only medium) has no writer, and SQLite could not put the
    // write-ahead log's index beside it: it is read as a file that cannot
    // change.
    if (access == Access::ReadOnly && !QFileInfo::exists(m_location.path + QStringLiteral("-wal"))
        && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0) {
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        *why = {Kind::CannotOpen, db.lastError().text()};
        return false;
    }
    struct stat opened {};
    if (::stat(QFile::encodeName(m_location.path).constData(), &opened) == 0) {
        m_device = opened.st_dev;
        m_inode = opened.st_ino;
    }
    // As the kernel names an open file: through no link. Moving the folder
    // later moves the journal itself, which the check of its own file sees.
    const QByteArray folder = QFile::encodeName(QFileInfo(info.absolutePath()).canonicalFilePath());
    m_logNames.clear();
    for (const char *suffix : {"-wal", "-shm"})
        m_logNames.append(folder + '/' + QFile::encodeName(info.fileName()) + suffix);
    // A reader takes its pages straight from the file's memory map, without
    // copying each one.
    if (access == Access::ReadOnly)
        QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    return true;
}

// The journal's file and the folders on the way, for this user alone.
bool SqliteEngine::createFile(JournalProblem *why)
{
    const QByteArray path = QFile::encodeName(m_location.path);
    const int fd = SettingFile::makePrivateFolder(QFileInfo(m_location.path).absolutePath())
        ? ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
        : -1;
    if (fd < 0 && errno != EEXIST) {
        *why = {Kind::CannotOpen, systemError()};
        return false;
    }
    if (fd >= 0)
        ::close(fd);
    return true;
}

std::optional<JournalEngine::Schema> SqliteEngine::readSchema()
{
    // One statement, so one snapshot: read apart, a journal that another
    // terminal creates meanwhile could look half made, and so not Quorin's.
    QSqlQuery query(database());
    m_busy = false;
    m_damaged = false;
    m_refusal.clear();
    if (!query.exec(QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id),"
                                   " (SELECT user_version FROM pragma_user_version),"
                                   " (SELECT count(*) FROM sqlite_master)"))
        || !query.next()) {
        noteBusy(query.lastError());
        // A file that is no database at all (SQLITE_NOTADB) is no journal;
        // one whose pages are corrupt is a damaged journal.
        m_damaged = primaryCode(query.lastError()) == corrupt;
        return std::nullopt;
    }
    const int id = query.value(0).toInt();
    Schema schema;
    schema.version = query.value(1).toInt();
    schema.ours = id == applicationId;
    schema.empty = id == 0 && schema.version == 0 && query.value(2).toInt() == 0;
    return schema;
}

std::optional<QStringList> SqliteEngine::integrityProblems()
{
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return isDamage(query.lastError()) ? std::optional(QStringList {query.lastError().text()})
                                           : std::nullopt;
    QStringList problems;
    while (query.next()) {
        const QString said = query.value(0).toString();
        if (said != QLatin1String("ok"))
            problems << said;
    }
    if (query.lastError().isValid())
        problems << query.lastError().text();
    return problems;
}

bool SqliteEngine::prepareForWriting()
{
    // Every connection asks for these again and reads them back: what the
    // screen shows must be on disk, whatever a library default says.
    QSqlQuery query(database());
    const bool wal = switchToWriteAheadLog(query);
    query.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    query.exec(QStringLiteral("PRAGMA synchronous"));
    const bool full = query.next() && query.value(0).toInt() == 2;
    query.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    query.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(writerCacheKiB));
    return wal && full;
}

// A new file is switched to the write-ahead log under a lock on the whole
// file, and SQLite refuses the switch at once, without waiting its busy
// timeout, while another terminal making the same journal at that moment
// holds the file: it is asked again for as long.
bool SqliteEngine::switchToWriteAheadLog(QSqlQuery &query)
{
    QElapsedTimer waited;
    waited.start();
    m_busy = false;
    while (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        if (!noteBusy(query.lastError()) || waited.elapsed() > busyTimeoutMs)
            return false;
        QThread::msleep(5);
    }
    m_busy = false;
    return query.next() && query.value(0).toString() == QLatin1String("wal");
}

QString SqliteEngine::identityColumn() const
{
    return QStringLiteral("INTEGER PRIMARY KEY");
}

QStringList SqliteEngine::siteKeySteps() const
{
    // A file is never replicated: its numbers are unique by themselves, and
    // stay its keys.
    return {QStringLiteral("CREATE UNIQUE INDEX quorin_order_by_site ON quorin_order(site, id)")};
}

QString SqliteEngine::siteRowsTable(const QString &name, const QString &columns) const
{
    // Numbered like the orders; the pair is unique for the keys that
    // point at it.
    return QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, site TEXT NOT NULL DEFAULT '',"
                          " %2, UNIQUE (site, id))")
        .arg(name, columns);
}

QString SqliteEngine::joinedInOrder(const QString &value, const QString &separator,
                                    const QString &) const
{
    // group_concat joins the rows in the order they come: from a subquery
    // sorted by `order`.
    return QStringLiteral("group_concat(%1, %2)").arg(value, separator);
}

QString SqliteEngine::newestFirst() const
{
    // A file holds one site's rows, and its index by site would bring them
    // all to be sorted.
    return QStringLiteral("NOT INDEXED");
}

bool SqliteEngine::beginSchemaChange(QSqlError *failure)
{
    // The write lock at once: another process that migrates first makes
    // this one wait, and it then finds the schema done.
    QSqlQuery query(database());
    if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    *failure = query.lastError();
    return false;
}

QStringList SqliteEngine::markSchema(int from, int version) const
{
    QStringList steps;
    if (from == 0)
        steps << QStringLiteral("PRAGMA application_id=%1").arg(applicationId);
    steps << QStringLiteral("PRAGMA user_version=%1").arg(version);
    return steps;
}

bool SqliteEngine::stillOurs(QString *detail) const
{
    struct stat now {};
    if (::stat(QFile::encodeName(m_location.path).constData(), &now) != 0
        || quint64(now.st_dev) != m_device || quint64(now.st_ino) != m_inode) {
        *detail = JournalProblem::said(JournalProblem::Said::Moved, m_location.path);
        return false;
    }
    QByteArray changed;
    if (!openAsNamed(m_logNames, &changed)) {
        *detail = JournalProblem::said(JournalProblem::Said::ReplacedWhileOpen, QFile::decodeName(changed));
        return false;
    }
    return true;
}

// Whether every descriptor this process has open for one of `names` (SQLite
// opens the log and its index by name, and a process may hold the journal
// more than once) is the file that the name leads to now; `changed` names
// the first that is not. A log deleted or put in its place while open would
// take orders that nobody reads again. It runs before every write: one
// look at each descriptor, for all the names.
bool SqliteEngine::openAsNamed(const QList<QByteArray> &names, QByteArray *changed)
{
    struct Named {
        QByteArray name;
        struct stat now;
        bool exists;
    };
    QList<Named> files;
    for (const QByteArray &name : names) {
        Named named {name, {}, false};
        named.exists = ::stat(name.constData(), &named.now) == 0;
        files.append(named);
    }
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return true;
    const auto closing = qScopeGuard([descriptors] { ::closedir(descriptors); });
    while (const dirent *entry = ::readdir(descriptors)) {
        const QByteArray fd = QByteArrayLiteral("/proc/self/fd/") + entry->d_name;
        char target[4096];
        const ssize_t length = ::readlink(fd.constData(), target, sizeof target);
        if (length <= 0)
            continue;
        const QByteArrayView link(target, length);
        for (const Named &named : std::as_const(files)) {
            if (!link.startsWith(named.name))
                continue;
            const QByteArrayView rest = link.sliced(named.name.size());
            if (!rest.isEmpty() && rest != " (deleted)")
                continue;
            struct stat open {};
            if (::stat(fd.constData(), &open) != 0)
                continue;
            if (!named.exists || open.st_dev != named.now.st_dev || open.st_ino != named.now.st_ino) {
                *changed = named.name;
                return false;
            }
        }
    }
    return true;
}

void SqliteEngine::checkpoint()
{
    // Never waits for a reader: what it cannot copy now, the next one does.
    QSqlQuery(database()).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

bool SqliteEngine::isBusy(const QSqlError &error) const
{
    const int code = primaryCode(error);
    return code == 5 || code == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

QString SqliteEngine::versionGuard(int version) const
{
    return QStringLiteral("(SELECT user_version FROM pragma_user_version) = %1").arg(version);
}

JournalEngine::Kind SqliteEngine::writeProblem(const QSqlError &error) const
{
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case 13: // SQLITE_FULL
        return Kind::Full;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return Kind::HeldElsewhere;
    case 8: // SQLITE_READONLY
        return Kind::ReadOnly;
    default:
        return Kind::WriteFailed;
    }
}

QString SqliteEngine::lockFile(int table) const
{
    return m_location.path + QStringLiteral(".table-%1.lock").arg(table);
}

// The host and process that hold a lock file, as its holder wrote them;
// empty where it wrote nothing readable.
SqliteEngine::Holder SqliteEngine::readHolder(int fd)
{
    char buffer[256] = {};
    const ssize_t length = ::pread(fd, buffer, sizeof buffer - 1, 0);
    const QStringList lines =
        QString::fromUtf8(buffer, length > 0 ? length : 0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2)
        return {};
    return {lines.at(0), lines.at(1)};
}

// Where the screens say a table is held: the terminal's host, as staff name it.
QString SqliteEngine::holderName(const Holder &holder)
{
    return holder.host.isEmpty() ? JournalProblem::unnamedHolderText() : holder.host;
}

// The same for whoever repairs the terminal: the process and its lock file.
QString SqliteEngine::holderDetail(int table, const Holder &holder) const
{
    if (holder.host.isEmpty())
        return JournalProblem::said(JournalProblem::Said::LockedByUnnamedProcess, lockFile(table));
    return JournalProblem::said(JournalProblem::Said::LockedByProcess, lockFile(table), holder.process,
                                holder.host);
}

// Opens `file` and takes its lock; `fd` is the file, open, unless the lock
// failed. Held elsewhere, the caller closes it.
JournalEngine::Lock SqliteEngine::takeLock(const QString &file, int *fd, QString *error)
{
    *fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (*fd < 0) {
        *error = QStringLiteral("%1: %2").arg(file, systemError());
        return Lock::Failed;
    }
    struct flock lock = wholeFile();
    if (::fcntl(*fd, F_OFD_SETLK, &lock) == 0)
        return Lock::Taken;
    if (errno == EAGAIN || errno == EACCES)
        return Lock::HeldElsewhere;
    *error = QStringLiteral("%1: %2").arg(file, systemError());
    ::close(*fd);
    *fd = -1;
    return Lock::Failed;
}

JournalEngine::Lock SqliteEngine::lockTable(int table, QString *holder, QString *error)
{
    int fd = -1;
    const Lock taken = takeLock(lockFile(table), &fd, error);
    if (taken == Lock::HeldElsewhere) {
        *holder = holderDetail(table, readHolder(fd));
        ::close(fd);
    }
    if (taken != Lock::Taken)
        return taken;
    const QByteArray who = QSysInfo::machineHostName().toUtf8() + '\n'
        + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // Held even where this cannot be written; others then cannot say where.
    [[maybe_unused]] const bool written =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, who.constData(), size_t(who.size()), 0) == who.size();
    m_lockFiles.insert(table, fd);
    return Lock::Taken;
}

void SqliteEngine::unlockTable(int table)
{
    if (m_lockFiles.contains(table))
        ::close(m_lockFiles.take(table));
}

std::optional<QHash<int, QString>> SqliteEngine::lockedElsewhere(const QList<int> &tables,
                                                                 QString *)
{
    QHash<int, QString> held;
    for (int table : tables) {
        if (m_lockFiles.contains(table))
            continue;
        const int fd = ::open(QFile::encodeName(lockFile(table)).constData(),
                              O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Only asks: taking the lock, even briefly, could refuse a claim.
        struct flock lock = wholeFile();
        if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
            held.insert(table, holderName(readHolder(fd)));
        ::close(fd);
    }
    return held;
}

// One process at a time sends a file's tickets: the one that holds the
// tickets' lock file, while it holds any ticket's or station's claim.
JournalEngine::Lock SqliteEngine::lockTickets(QString *error)
{
    if (m_ticketsLock >= 0)
        return Lock::Taken;
    int fd = -1;
    const Lock taken = takeLock(m_location.path + QStringLiteral(".tickets.lock"), &fd, error);
    if (taken == Lock::HeldElsewhere)
        ::close(fd);
    if (taken == Lock::Taken)
        m_ticketsLock = fd;
    return taken;
}

void SqliteEngine::unlockTicketsIfUnclaimed()
{
    if (m_tickets.isEmpty() && m_stations.isEmpty() && m_ticketsLock >= 0) {
        ::close(m_ticketsLock);
        m_ticketsLock = -1;
    }
}

JournalEngine::Lock SqliteEngine::lockTicket(qint64 ticket, QString *error)
{
    const Lock taken = lockTickets(error);
    if (taken == Lock::Taken)
        m_tickets.insert(ticket);
    return taken;
}

void SqliteEngine::unlockTicket(qint64 ticket)
{
    m_tickets.remove(ticket);
    unlockTicketsIfUnclaimed();
}

JournalEngine::Lock SqliteEngine::lockStation(const QString &station, QString *error)
{
    const Lock taken = lockTickets(error);
    if (taken == Lock::Taken)
        m_stations.insert(station);
    return taken;
}

void SqliteEngine::unlockStation(const QString &station)
{
    m_stations.remove(station);
    unlockTicketsIfUnclaimed();
}
