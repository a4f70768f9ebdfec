#include "platform/SaveJournal.h"

#include "platform/System.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <chrono>
#include <functional>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// How long a copy waits for the lock of a journal another copy holds. A
// running copy holds it only while it reads and rewrites the small file (a
// slow disk may make that a second or two); one that holds it longer is
// stopped (in a debugger, or put aside in its terminal) and may hold it for
// good.
constexpr int kLockWaitSeconds = 5;

// How a lock another copy holds is waited for.
struct LockWait {
    // The longest wait.
    std::chrono::milliseconds most{kLockWaitSeconds * 1000};
    // Given up at once when the copy holding it is found stopped (it was
    // waited for once in this run already).
    bool notForStopped = false;
};

namespace {
QString g_folder;
bool g_enabled = true;

QString safeName(const QString& s)
{
    QString out = s;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    out.replace(unsafe, QStringLiteral("_"));
    return out;
}

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A value of a lookup as written down: its kind and its text. Times and
// dates keep their kind, so that the look-up binds them as the save did.
QJsonArray paramToJson(const QVariant& v)
{
    if (v.isNull())
        return {QStringLiteral("n"), QString()};
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Bool:
        return {QStringLiteral("i"), QString::number(v.toLongLong())};
    case QMetaType::Double: case QMetaType::Float:
        return {QStringLiteral("d"), QString::number(v.toDouble(), 'g', 17)};
    case QMetaType::QTime:
        return {QStringLiteral("t"), v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"))};
    case QMetaType::QDate:
        return {QStringLiteral("D"), v.toDate().toString(Qt::ISODate)};
    case QMetaType::QDateTime:
        return {QStringLiteral("T"), v.toDateTime().toString(Qt::ISODateWithMs)};
    default:
        return {QStringLiteral("s"), v.toString()};
    }
}

QVariant paramFromJson(const QJsonValue& j)
{
    const QJsonArray a = j.toArray();
    const QString kind = a.at(0).toString();
    const QString text = a.at(1).toString();
    if (kind == QLatin1String("i"))
        return text.toLongLong();
    if (kind == QLatin1String("d"))
        return text.toDouble();
    if (kind == QLatin1String("t"))
        return QTime::fromString(text, QStringLiteral("HH:mm:ss.zzz"));
    if (kind == QLatin1String("D"))
        return QDate::fromString(text, Qt::ISODate);
    if (kind == QLatin1String("T"))
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    if (kind == QLatin1String("n"))
        return QVariant();
    return text;
}

QJsonArray paramsToJson(const QVariantList& values)
{
    QJsonArray params;
    for (const QVariant& v : values)
        params.append(paramToJson(v));
    return params;
}

QJsonObject toJson(const UnsettledSave& e)
{
    const QJsonArray params = paramsToJson(e.params);
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("document"), e.document},
            {QStringLiteral("details"), e.details},
            {QStringLiteral("mark"), e.mark},
            {QStringLiteral("sql"), e.countSql},
            {QStringLiteral("params"), params},
            {QStringLiteral("labels"), QJsonArray::fromStringList(e.labels)},
            {QStringLiteral("since"), e.stateSince},
            {QStringLiteral("sent"), e.sent.toString(Qt::ISODate)},
            {QStringLiteral("found"), e.whereFound},
            {QStringLiteral("redo"), e.ifNotStored},
            {QStringLiteral("till"), e.till},
            {QStringLiteral("dsn"), e.dsn},
            {QStringLiteral("owner"), e.owner},
            {QStringLiteral("table"), e.table},
            {QStringLiteral("deletion"), e.deletion},
            {QStringLiteral("computer"), e.computer},
            {QStringLiteral("system"), e.system},
            {QStringLiteral("match"), e.matchSql},
            {QStringLiteral("matchParams"), paramsToJson(e.matchParams)},
            {QStringLiteral("matchLabels"), QJsonArray::fromStringList(e.matchLabels)},
            {QStringLiteral("by"), e.sentBy}};
}

UnsettledSave fromJson(const QJsonObject& o)
{
    UnsettledSave e;
    e.id = o.value(QStringLiteral("id")).toString();
    e.document = o.value(QStringLiteral("document")).toString();
    e.details = o.value(QStringLiteral("details")).toString();
    e.mark = o.value(QStringLiteral("mark")).toString();
    e.countSql = o.value(QStringLiteral("sql")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("params")).toArray())
        e.params.append(paramFromJson(v));
    for (const QJsonValue& v : o.value(QStringLiteral("labels")).toArray())
        e.labels.append(v.toString());
    e.stateSince = o.value(QStringLiteral("since")).toString();
    e.sent = QDateTime::fromString(o.value(QStringLiteral("sent")).toString(), Qt::ISODate);
    e.whereFound = o.value(QStringLiteral("found")).toString();
    e.ifNotStored = o.value(QStringLiteral("redo")).toString();
    e.till = o.value(QStringLiteral("till")).toString();
    e.dsn = o.value(QStringLiteral("dsn")).toString();
    // A record of an older version names no owner (only a process number,
    // which another program may carry now): it is taken over.
    e.owner = o.value(QStringLiteral("owner")).toString();
    e.table = o.value(QStringLiteral("table")).toString();
    e.deletion = o.value(QStringLiteral("deletion")).toBool();
    e.computer = o.value(QStringLiteral("computer")).toString();
    e.system = o.value(QStringLiteral("system")).toString();
    e.matchSql = o.value(QStringLiteral("match")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("matchParams")).toArray())
        e.matchParams.append(paramFromJson(v));
    for (const QJsonValue& v : o.value(QStringLiteral("matchLabels")).toArray())
        e.matchLabels.append(v.toString());
    e.sentBy = o.value(QStringLiteral("by")).toString();
    return e;
}

// What a journal file holds: the saves not settled, and the marks of saves
// known stored that a later save of their run is to take away (each with the
// run that holds it).
struct DoneMark {
    QString owner;
    QString mark;
    SaveJournal::MarkState state = SaveJournal::MarkState::Stored;
};
struct OnFile {
    QList<UnsettledSave> entries;
    QList<DoneMark> done;
};

QString stateText(SaveJournal::MarkState state)
{
    switch (state) {
    case SaveJournal::MarkState::Stored:
        return QStringLiteral("stored");
    case SaveJournal::MarkState::Settled:
        return QStringLiteral("settled");
    case SaveJournal::MarkState::SettledRow:
        break;
    }
    return QStringLiteral("row");
}

// An older version's record names stored marks alone.
SaveJournal::MarkState stateOf(const QString& text)
{
    if (text == QLatin1String("settled"))
        return SaveJournal::MarkState::Settled;
    if (text == QLatin1String("row"))
        return SaveJournal::MarkState::SettledRow;
    return SaveJournal::MarkState::Stored;
}

// The entries of a journal's text; false when the text is not a journal.
// Every entry that names a document is kept, whether or not it can be
// looked up: one that cannot is told so, never dropped without a word.
bool parseEntries(const QByteArray& bytes, OnFile* out)
{
    *out = {};
    if (bytes.trimmed().isEmpty())
        return true;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString done = o.value(QStringLiteral("done")).toString();
        if (!done.isEmpty()) {
            out->done.append({o.value(QStringLiteral("owner")).toString(), done,
                              stateOf(o.value(QStringLiteral("state")).toString())});
            continue;
        }
        UnsettledSave e = fromJson(o);
        if (!e.document.isEmpty())
            out->entries.append(e);
    }
    return true;
}

QByteArray journalText(const OnFile& all)
{
    QJsonArray items;
    for (const UnsettledSave& e : all.entries)
        items.append(toJson(e));
    for (const DoneMark& d : all.done)
        items.append(QJsonObject{{QStringLiteral("done"), d.mark},
                                 {QStringLiteral("owner"), d.owner},
                                 {QStringLiteral("state"), stateText(d.state)}});
    return items.isEmpty() ? QByteArray() : QJsonDocument(items).toJson(QJsonDocument::Compact);
}

// The marks of the other runs' entries on a file.
QStringList marksOf(const OnFile& onFile, const QString& owner)
{
    QStringList marks;
    for (const UnsettledSave& e : onFile.entries)
        if (e.owner != owner && !e.mark.isEmpty())
            marks << e.mark;
    return marks;
}

// Writes all of `text` to `fd`; errno says why not (ENOSPC for a write that
// took nothing).
bool writeAll(int fd, const QByteArray& text)
{
    for (qsizetype at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + at, size_t(text.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        at += n;
    }
    return true;
}

// Puts a folder's list of files on the disk (a file made or renamed in it);
// errno says why not.
bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return synced;
}


// The process that holds the lock (flock) on the file open as `fd`, as the
// kernel lists it; 0 when it cannot be told (a lock held on another
// computer, a system that does not list them).
pid_t lockHolder(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"; a waiter's line
    // has "->" after its number.
    const QByteArray device = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(qulonglong(st.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.at(1) != "FLOCK" || f.at(5) != device)
            continue;
        return pid_t(f.at(4).toLongLong());
    }
    return 0;
}

// The process is stopped (a signal, a debugger).
bool isStopped(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // "1234 (name) T ...": the state follows the name's closing bracket.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size())
        return false;
    const char state = text.at(close + 2);
    return state == 'T' || state == 't';
}

// A journal file locked against the other copies of the program on this
// computer until it goes out of scope. The lock is held on a file of its
// own beside the journal ("<journal>.lock", made on first use and never
// taken away), so that the journal itself can be replaced whole: its new
// text is written into "<journal>.new", which only the holder of the lock
// writes, put on the disk, and renamed over the journal. A program killed,
// or a computer cut off, at any moment of it leaves the journal as it was
// or as it became; a ".new" left behind is written over by the next writer
// (taken away and made anew where this user may not write it) and never
// read as the journal. A lock not had within the wait given is not had:
// the journal is then neither read nor written (busy()).
class LockedFile {
public:
    // `wait`: how a lock another copy holds is waited for.
    LockedFile(const QString& path, LockWait wait)
        : m_path(QFile::encodeName(path))
        , m_folder(QFileInfo(path).path())
    {
        const QByteArray lock = m_path + ".lock";
        m_lockFd = openPlain(lock, O_RDWR);
        if (m_lockFd < 0)
            return;
        QDeadlineTimer deadline{wait.most};
        for (int tries = 0;; ++tries) {
            if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                fail(errno);
                return;
            }
            if (deadline.hasExpired())
                break;
            // A copy found stopped holds it until it goes on or ends.
            if (wait.notForStopped && tries % 5 == 0 && isStopped(lockHolder(m_lockFd)))
                break;
            // Interrupted or not, the deadline alone ends the wait.
            const struct timespec pause { 0, 20 * 1000 * 1000 };
            ::nanosleep(&pause, nullptr);
        }
        m_busy = true;
        m_why = QStringLiteral("another copy of the program has held its lock file %1 for more than %2 seconds; a "
                               "copy that is stopped holds it until it goes on or ends")
                    .arg(QDir::toNativeSeparators(QFile::decodeName(lock)))
                    .arg(kLockWaitSeconds);
    }
    ~LockedFile()
    {
        if (m_lockFd >= 0)
            ::close(m_lockFd); // lets go of the lock too
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    // The lock is held: the journal may be read and replaced.
    bool isOpen() const { return m_locked; }
    // Another copy held the lock past the wait.
    bool busy() const { return m_busy; }
    // Why the last step failed.
    QString error() const { return m_why; }
    // The journal's text; empty when there is no journal yet.
    bool readAll(QByteArray* all)
    {
        all->clear();
        if (!m_locked)
            return false;
        // Never read through a link, nor waited for (a pipe).
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return true;
            fail(errno);
            if (errno == ELOOP)
                m_why = QStringLiteral("it is a link to another file");
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            m_why = QStringLiteral("it is not a plain file");
            ::close(fd);
            return false;
        }
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(errno);
            if (n <= 0) {
                ::close(fd);
                return n == 0;
            }
            all->append(buf, int(n));
        }
    }
    // Replaces the content; `durable` waits until the journal's new name is
    // on the disk as well. The new text is on the disk before it takes the
    // journal's place, so that a power cut finds the one or the other whole;
    // where it cannot be written whole (a full disk), the journal stays as
    // it was.
    bool replace(const QByteArray& content, bool durable)
    {
        if (!m_locked)
            return false;
        const QByteArray made = m_path + ".new";
        const int fd = openPlain(made, O_WRONLY);
        if (fd < 0)
            return false;
        bool written = writeAll(fd, content) && ::fdatasync(fd) == 0;
        if (!written)
            fail(errno);
        ::close(fd);
        if (written && ::rename(made.constData(), m_path.constData()) != 0) {
            fail(errno);
            written = false;
        }
        if (!written) {
            // What was made of it takes no room on a full disk.
            ::unlink(made.constData());
            return false;
        }
        if (durable && !syncFolder(m_folder)) {
            fail(errno);
            return false;
        }
        return true;
    }

private:
    void fail(int err) { m_why = systemError(err); }
    // Opens one of the record's own files (its lock, its new text), made
    // when missing, never through a link nor into another kind of file that
    // stands under its name (left by another user of a shared folder, or
    // put there to have the record written elsewhere): that is taken away
    // and the file made anew; where the folder does not allow it, the
    // message names the file. Its new text is emptied. -1 when it cannot be
    // had (error() says why).
    int openPlain(const QByteArray& path, int access)
    {
        const int flags = access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        const bool truncate = access != O_RDWR;
        QString refused;
        int fd = ::open(path.constData(), flags | O_CREAT, 0600);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) != 0)
                refused = systemError(errno);
            else if (!S_ISREG(st.st_mode))
                refused = QStringLiteral("it is not a plain file");
            else if (truncate && st.st_nlink != 1)
                // A second name of another file (a hard link) would be
                // written through as much as a symbolic one.
                refused = QStringLiteral("it is another file's second name");
            else if (truncate && ::ftruncate(fd, 0) != 0)
                refused = systemError(errno);
            else
                return fd;
            ::close(fd);
        } else {
            switch (errno) {
            case ELOOP:
                refused = QStringLiteral("it is a link to another file");
                break;
            case EACCES: case EPERM: case ENXIO: case EISDIR: case ETXTBSY: case EWOULDBLOCK:
                refused = errno == EISDIR || errno == ENXIO ? QStringLiteral("it is not a plain file")
                                                            : systemError(errno);
                break;
            default:
                fail(errno);
                return -1;
            }
        }
        // No other copy uses it while this one holds the lock (the lock
        // file itself is never anything but a plain file of the program's).
        if (::unlink(path.constData()) != 0 && errno != ENOENT) {
            m_why = QStringLiteral("the file %1 cannot be written over (%2) nor taken away (%3)")
                        .arg(QDir::toNativeSeparators(QFile::decodeName(path)), refused, systemError(errno));
            return -1;
        }
        fd = ::open(path.constData(), flags | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST && !truncate)
            // Another copy made the lock file meanwhile: that one is used.
            fd = ::open(path.constData(), flags);
        if (fd < 0)
            fail(errno);
        return fd;
    }
    QByteArray m_path;
    QString m_folder;
    int m_lockFd = -1;
    bool m_locked = false;
    bool m_busy = false;
    QString m_why;
};

// The folder of the locks the running copies hold, beside the journals
// ("running"), used through a descriptor of its own: opened without
// following a link, so that nothing outside the data folder is read,
// written or taken away through it. Only files of the program's own naming
// are used there: a run's lock (its identity), "<run>.new" while it is made,
// and "<run>.named" (see SaveJournal::named).

// A run's identity as its lock file is named.
bool isRunName(const QString& name)
{
    return name.size() == 36 && !QUuid::fromString(name).isNull();
}

// Makes the folder when missing and opens it; -1 when it cannot be had or
// is not a folder of its own (`why` says so).
int openRunsFolder(const QString& dataFolder, QString* why)
{
    const QString runs = QDir(dataFolder).filePath(QStringLiteral("running"));
    const QByteArray path = QFile::encodeName(runs);
    if (!QDir().mkpath(dataFolder) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)) {
        *why = QStringLiteral("the folder %1 cannot be made: %2").arg(QDir::toNativeSeparators(runs), systemError(errno));
        return -1;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const int err = errno;
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        *why = QStringLiteral("%1 is a link to another place, not a folder of the program's own")
                   .arg(QDir::toNativeSeparators(runs));
    else if (err == ENOTDIR)
        *why = QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(runs));
    else
        *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(runs), systemError(err));
    return -1;
}

// The names in the folder.
QStringList namesIn(int runsFd)
{
    QStringList out;
    const int fd = ::dup(runsFd);
    if (fd < 0)
        return out;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return out;
    }
    ::rewinddir(dir);
    while (const dirent* d = ::readdir(dir)) {
        const QString name = QFile::decodeName(d->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            out << name;
    }
    ::closedir(dir);
    return out;
}

// A plain file of its own (not a link, not another file's second name) in
// the folder.
bool isPlainFile(int runsFd, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(runsFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// The file beside a run's lock that says how its works named their saves
// from within their transactions.
QByteArray namedFileOf(const QString& owner) { return QFile::encodeName(owner + QStringLiteral(".named")); }

// Takes it away, when it is a plain file of the program's.
void removeNamed(int runsFd, const QString& owner)
{
    const QByteArray name = namedFileOf(owner);
    if (isPlainFile(runsFd, name))
        ::unlinkat(runsFd, name.constData(), 0);
}

// What a run's file says of how its works named their saves. One that is
// not a plain file of its own (a link, a pipe, a folder) is never read nor
// waited for: it is set aside under another name.
QList<QJsonObject> readNamed(int runsFd, const QString& owner)
{
    QList<QJsonObject> list;
    const QByteArray name = namedFileOf(owner);
    const int fd = ::openat(runsFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 && errno == ENOENT)
        return list;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        if (fd >= 0)
            ::close(fd);
        const QByteArray aside =
            name + ".aside-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")).toLatin1();
        ::renameat(runsFd, name.constData(), runsFd, aside.constData());
        return list;
    }
    QByteArray text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, n);
    }
    ::close(fd);
    for (const QJsonValue& v : QJsonDocument::fromJson(text).array())
        list << v.toObject();
    return list;
}

// The run of the program that holds this lock file has ended: the lock is
// free (the process is gone, whatever took its number since, or the
// computer was started again), or there is no such file. A lock found free
// is taken away. A name of the program's naming that is no plain file holds
// no run's lock: that run has ended, and the file is left as it is.
bool runEnded(int runsFd, const QString& owner)
{
    if (!isRunName(owner))
        return true;
    const QByteArray name = QFile::encodeName(owner);
    const int fd = ::openat(runsFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP || errno == EISDIR || errno == ENXIO;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return true;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::unlinkat(runsFd, name.constData(), 0);
    ::close(fd);
    return free;
}

QString cannotKeepText(const QString& folder, const QString& why)
{
    return QStringLiteral("A save whose answer from the database server is lost cannot be followed past a restart "
                          "of the program: its record cannot be kept in the folder %1 (%2). Saving goes on, and "
                          "while the program runs such a save is still looked up before another of its kind is "
                          "stored.")
        .arg(QDir::toNativeSeparators(folder), why);
}

// The file a run keeps its records in while the journal's own file is
// there but cannot be read, beside it.
QString spareOf(const QString& journal) { return journal + QStringLiteral(".spare"); }

// A journal file that is there but cannot be opened or read (no permission,
// an input/output error): it may name saves whose outcome is not known.
// `keptIn` is where this run keeps its own records instead; empty when only
// in memory.
QString heldText(const QString& file, const QString& why, const QString& keptIn)
{
    return QStringLiteral("The record of saves whose answer from the database server was lost cannot be read: %1 "
                          "(%2). It may name saves whose outcome is not known: check the last documents of this "
                          "till before entering any again. The file is left as it is; %3")
        .arg(QDir::toNativeSeparators(file), why,
             keptIn.isEmpty()
                 ? QStringLiteral("this run keeps its own record in memory only, so a save of this run whose answer "
                                  "is lost is not followed past a restart of the program.")
                 : QStringLiteral("this run keeps its own record beside it, in %1.")
                       .arg(QDir::toNativeSeparators(keptIn)));
}

} // namespace

enum class JournalRead : int {
    Done,
    // The file is there but cannot be opened or read: it is left as it
    // is, and nothing said yet.
    Held,
    // The record cannot be kept in the folder (said).
    Failed,
    // Another copy holds the file's lock past the wait (said): the file is
    // left as it is for now, and tried again at the next write.
    Busy,
};

namespace {
using Read = JournalRead;

// Reads the journal under its lock. A text that is no journal is kept
// aside as it is, never overwritten, and read as empty. `tell` says what
// went wrong, but for a file held (`why` then says why).
Read readJournal(LockedFile& file, const QString& path, OnFile* out,
                 const std::function<void(const QString& key, const QString& text)>& tell, QString* why)
{
    const QString dir = QFileInfo(path).path();
    if (file.busy()) {
        tell(QStringLiteral("lock ") + path, cannotKeepText(dir, file.error()));
        return Read::Busy;
    }
    QByteArray text;
    if (!file.isOpen() || !file.readAll(&text)) {
        // A folder where the file goes holds no records: the record cannot
        // be kept. A file there may hold some.
        const QFileInfo there(path);
        if (there.exists() && !there.isDir()) {
            *why = file.error();
            return Read::Held;
        }
        tell(QStringLiteral("keep"), cannotKeepText(dir, file.error()));
        return Read::Failed;
    }
    if (parseEntries(text, out))
        return Read::Done;
    const QString aside = path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QFile copy(aside);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(text) != text.size() || !copy.flush()) {
        tell(QStringLiteral("keep"), cannotKeepText(dir, copy.errorString()));
        return Read::Failed;
    }
    copy.close();
    tell(QStringLiteral("aside"),
         QStringLiteral("The record of saves whose answer from the database server was lost could not be read; it "
                        "is kept aside as %1. A document it named was not looked up: check the last documents of "
                        "this till before entering any again.")
             .arg(QDir::toNativeSeparators(aside)));
    *out = {};
    if (!file.replace(QByteArray(), true)) {
        tell(QStringLiteral("keep"), cannotKeepText(dir, file.error()));
        return Read::Failed;
    }
    return Read::Done;
}
} // namespace

QString documentTitle(const QString& document)
{
    QString t = document;
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

QString documentKind(const QString& document)
{
    static const QRegularExpression number(QStringLiteral("\\s*-?\\d+$"));
    QString k = document;
    k.remove(number);
    return k.trimmed();
}

QString documentNumber(const QString& document)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+$"));
    const QRegularExpressionMatch m = number.match(document.trimmed());
    return m.hasMatch() ? m.captured() : QString();
}

bool isChangeDocument(const QString& document)
{
    return document.startsWith(QLatin1String("the change to "));
}

QString UnsettledSave::title() const
{
    QString t = documentTitle(document);
    if (!till.isEmpty())
        t += QStringLiteral(" of ") + till;
    if (!details.isEmpty())
        t += QStringLiteral(" (") + details + QLatin1Char(')');
    return t;
}

bool UnsettledSave::writtenHere() const
{
    if (computer.isEmpty() && system.isEmpty())
        return true;
    return computer.compare(sys::computerName(), Qt::CaseInsensitive) == 0 && system == sys::systemId();
}

void SaveJournal::setFolder(const QString& folder) { g_folder = folder; }

void SaveJournal::setEnabled(bool enabled) { g_enabled = enabled; }

QString SaveJournal::folder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

LockWait SaveJournal::lockWait() const
{
    // A copy stopped while it holds the lock keeps it for as long as it stays
    // stopped: waited for once in a run. After that wait, a copy found
    // stopped is not waited for; a running one as long as it needs to read
    // and rewrite the small file (within the same bound). Nothing here holds
    // a lock of the server's meanwhile.
    return LockWait{std::chrono::milliseconds(kLockWaitSeconds * 1000), m_lockWaited};
}

void SaveJournal::problem(const QString& key, const QString& text)
{
    // Told once in a run: every later save meets the same folder (but for
    // a lock another copy holds: see add()).
    if (m_told.contains(key))
        return;
    m_told.insert(key);
    m_problems.append(text);
}

QStringList SaveJournal::othersToCheck() const
{
    QStringList out;
    for (const auto& [e, file] : m_others)
        out << QStringLiteral("%1 is named in the record %2, which another till, or an earlier version of the program, "
                              "keeps in this data folder: it is that record's to look up, not this till's, and it is "
                              "left there. Check whether it is stored before entering it again.")
                   .arg(e.title(), QDir::toNativeSeparators(file));
    return out;
}

QStringList SaveJournal::takeProblems()
{
    QStringList out;
    out.swap(m_problems);
    return out;
}

void SaveJournal::open(const QString& dsn, const QString& till)
{
    close();
    m_told.clear();
    m_problems.clear();
    m_othersMarks.clear();
    m_others.clear();
    m_lockHeldText.clear();
    const QString dir = g_enabled ? folder() : QString();
    if (dir.isEmpty())
        return;
    const QString path = QDir(dir).filePath(QStringLiteral("unsettled-saves-%1-%2.json").arg(safeName(dsn), safeName(till)));
    // Saving goes on without a record that cannot be kept.
    const auto notKept = [&](const QString& why) { problem(QStringLiteral("keep"), cannotKeepText(dir, why)); };
    QString runsWhy;
    m_runsFd = openRunsFolder(dir, &runsWhy);
    if (m_runsFd < 0) {
        notKept(runsWhy);
        return;
    }

    // This run's own lock, held while it runs: made under a name of its
    // own and locked before it takes its place, so that no other copy ever
    // sees it free while this one runs.
    const QString owner = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray lockName = QFile::encodeName(owner);
    const QByteArray madeName = lockName + ".new";
    const int fd = ::openat(m_runsFd, madeName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0
        || ::renameat(m_runsFd, madeName.constData(), m_runsFd, lockName.constData()) != 0) {
        const int err = errno;
        if (fd >= 0) {
            ::unlinkat(m_runsFd, madeName.constData(), 0);
            ::close(fd);
        }
        ::close(m_runsFd);
        m_runsFd = -1;
        notKept(systemError(err));
        return;
    }
    m_ownerFd = fd;
    m_owner = owner;
    m_dsn = dsn;
    m_path = path;

    // Locks that runs which ended left behind are cleared away.
    for (const QString& name : namesIn(m_runsFd))
        if (name != owner && isRunName(name))
            runEnded(m_runsFd, name);

    // What runs that have ended left unsettled is this run's to settle. A
    // journal file that is there but cannot be read is left as it is (the
    // user is told to check what it may name); this run keeps its records
    // in the spare file beside it then. What runs kept there is taken over
    // as well once the journal can be read again.
    const QString spare = spareOf(path);
    QString why;
    switch (takeOver(path, true, &why)) {
    case Read::Done:
        if (QFileInfo::exists(spare)) {
            QString spareWhy;
            if (takeOver(spare, false, &spareWhy) == Read::Held)
                problem(QStringLiteral("held ") + spare, heldText(spare, spareWhy, m_path));
        }
        break;
    case Read::Held: {
        QString spareWhy;
        m_path = spare;
        const Read read = takeOver(spare, true, &spareWhy);
        if (read != Read::Done && read != Read::Busy)
            m_path.clear();
        problem(QStringLiteral("held ") + path, heldText(path, why, m_path));
        if (read == Read::Held)
            problem(QStringLiteral("held ") + spare, heldText(spare, spareWhy, QString()));
        break;
    }
    case Read::Failed:
        m_path.clear();
        break;
    case Read::Busy:
        // What ended runs left is taken over at a later start; this run's
        // own records go to the file once the lock is free again.
        break;
    }
    if (m_path.isEmpty())
        return;
    // Records kept under another till's name in this data folder: this
    // computer's under its former name (the computer was renamed since: the
    // till's name is taken from it), or another computer's that shares the
    // folder. Only what this installation sent to this data source is taken
    // over (see takeOver).
    const QString own = QFileInfo(path).fileName();
    const QStringList others = QDir(dir).entryList(
        {QStringLiteral("unsettled-saves-%1-*.json").arg(safeName(dsn))}, QDir::Files);
    for (const QString& name : others) {
        if (name == own)
            continue;
        const QString other = QDir(dir).filePath(name);
        QString otherWhy;
        if (takeOver(other, false, &otherWhy, true) == Read::Held)
            problem(QStringLiteral("held ") + other, heldText(other, otherWhy, m_path));
    }
}

JournalRead SaveJournal::takeOver(const QString& path, bool own, QString* why, bool otherTill)
{
    // Under the file's lock, so that one copy alone takes a record.
    LockedFile file(path, lockWait());
    m_lockWaited = m_lockWaited || file.busy();
    OnFile onFile;
    const Read read = readJournal(file, path, &onFile, [this](const QString& k, const QString& t) { problem(k, t); },
                                  why);
    if (read != Read::Done)
        return read;
    // A run that has ended: what it left is this run's from now on.
    const auto ended = [&](const QString& owner) { return owner != m_owner && runEnded(m_runsFd, owner); };
    // Under another till's name, only what this installation sent to this
    // data source is this run's (the computer renamed since). Another
    // computer's, another data source's, or what an earlier version wrote
    // (it names no data source) is that record's to look up: left on it,
    // never settled here. Those of this data source, and those that may be,
    // are told as that record's at the start.
    const auto ours = [&](const UnsettledSave& e) {
        return !otherTill || (e.dsn == m_dsn && !e.system.isEmpty() && e.system == sys::systemId());
    };
    OnFile left;
    bool taken = false;
    // How an ended run's works named their saves after its record was
    // written (its file beside the locks): read once a run.
    QHash<QString, QList<QJsonObject>> namedBy;
    const auto namedNow = [&](UnsettledSave& e) {
        if (!isRunName(e.owner))
            return;
        if (!namedBy.contains(e.owner))
            namedBy.insert(e.owner, readNamed(m_runsFd, e.owner));
        for (const QJsonObject& n : namedBy.value(e.owner)) {
            // By the save's identity; an earlier version's files name none:
            // by its mark, or by the document as sent and the second it was
            // sent in (the record keeps no finer time).
            const QString id = n.value(QStringLiteral("id")).toString();
            const bool same = !e.id.isEmpty() || !id.isEmpty() ? id == e.id
                : !e.mark.isEmpty()                           ? n.value(QStringLiteral("mark")).toString() == e.mark
                                                              : n.value(QStringLiteral("sentAs")).toString() == e.document
                        && n.value(QStringLiteral("sentAt")).toString().left(19) == e.sent.toString(Qt::ISODate).left(19);
            if (!same)
                continue;
            const QString owner = e.owner;
            e = fromJson(n);
            e.owner = owner;
            return;
        }
    };
    // What this file names stays named on the disk until it is rewritten
    // without it.
    const auto onDisk = [&](const UnsettledSave& e) {
        if (!e.mark.isEmpty()) {
            m_diskNow.insert(e.mark);
            m_diskMay.insert(e.mark);
        }
    };
    for (UnsettledSave& e : onFile.entries) {
        if (own)
            onDisk(e);
        if (ended(e.owner) && ours(e)) {
            namedNow(e);
            m_takenOver.insert(e.owner);
            e.owner = m_owner;
            e.earlier = true;
            onDisk(e);
            m_entries.append(e);
            taken = true;
            if (own)
                left.entries.append(e);
            continue;
        }
        left.entries.append(e);
        if (otherTill && ended(e.owner) && (e.dsn == m_dsn || e.dsn.isEmpty()))
            m_others.append({e, path});
    }
    for (const DoneMark& d : onFile.done) {
        if (ended(d.owner) && !otherTill) {
            // On the disk without the entry that named it: taken away by
            // this run's next save (its state as that run left it).
            if (!m_settled.contains(d.mark))
                m_settled.insert(d.mark, d.state);
            m_takenOver.insert(d.owner);
            taken = true;
            if (own)
                left.done.append({m_owner, d.mark, d.state});
        } else {
            left.done.append(d);
        }
    }
    if (own)
        m_othersMarks = marksOf(left, m_owner);
    // Taken from another file: on this run's own first, then off that one.
    if (taken && (own || write(true)) && !file.replace(journalText(left), true)) {
        problem(QStringLiteral("keep"), cannotKeepText(QFileInfo(path).path(), file.error()));
        return Read::Done;
    }
    // What the ended runs' files named is on this record now.
    if (taken)
        for (auto it = namedBy.cbegin(); it != namedBy.cend(); ++it)
            removeNamed(m_runsFd, it.key());
    return Read::Done;
}

void SaveJournal::close()
{
    m_entries.clear();
    m_setAside.clear();
    m_settled.clear();
    m_diskNow.clear();
    m_diskMay.clear();
    m_named.clear();
    m_takenOver.clear();
    m_lockWaited = false;
    m_path.clear();
    m_dsn.clear();
    if (m_ownerFd >= 0) {
        // Its records stay in the journal for the next run to take over.
        ::unlinkat(m_runsFd, QFile::encodeName(m_owner).constData(), 0);
        ::close(m_ownerFd);
        m_ownerFd = -1;
    }
    m_owner.clear();
    if (m_runsFd >= 0) {
        ::close(m_runsFd);
        m_runsFd = -1;
    }
}

QStringList SaveJournal::doneMarks() const
{
    // Only marks no record on the disk may name any longer (as this run last
    // read or wrote it), and none another copy's entry names.
    QStringList out;
    for (auto it = m_settled.cbegin(); it != m_settled.cend(); ++it)
        if (!m_diskMay.contains(it.key()) && !m_othersMarks.contains(it.key()))
            out << it.key();
    out.sort();
    return out;
}

QStringList SaveJournal::allMarks() const
{
    QStringList marks = m_othersMarks;
    for (const QList<UnsettledSave>* list : {&m_entries, &m_setAside})
        for (const UnsettledSave& e : *list)
            if (!e.mark.isEmpty())
                marks << e.mark;
    marks.removeDuplicates();
    return marks;
}

void SaveJournal::add(UnsettledSave entry)
{
    entry.owner = m_owner;
    entry.dsn = m_dsn;
    entry.earlier = false;
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (!m_entries[i].earlier && m_entries[i].document == entry.document) {
            // The same save written down again (its answer lost): the same
            // identity.
            if (entry.id.isEmpty())
                entry.id = m_entries[i].id;
            m_entries.removeAt(i);
        }
    if (entry.id.isEmpty())
        entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (int i = int(m_setAside.size()) - 1; i >= 0; --i)
        if (m_setAside[i].document == entry.document)
            m_setAside.removeAt(i);
    m_entries.append(entry);
    // On the disk before the commit goes out: a power cut must not lose it.
    // A save the record could not name because another copy held its lock
    // is told so at that save, every time: were the program to end before
    // its commit answered, no start would tell it. (A record that cannot be
    // kept in the folder at all is said once: the message says it holds
    // for every save of the run.)
    if (!write(true) && !m_lockHeldText.isEmpty() && !m_problems.contains(m_lockHeldText))
        m_problems.append(m_lockHeldText);
}

void SaveJournal::named(const QString& document, const UnsettledSave& entry)
{
    for (UnsettledSave& e : m_entries)
        if (!e.earlier && e.document == document) {
            const QString owner = e.owner;
            const QString id = e.id;
            e = entry;
            e.id = id;
            e.owner = owner;
            e.dsn = m_dsn;
            e.earlier = false;
            // Within the save's transaction nothing is waited for: the
            // record as written before the transaction names the save, and
            // a file of this run's own beside the locks says how its work
            // named it (see takeOver), written without waiting for the disk.
            writeNamed(document, e);
            return;
        }
}

void SaveJournal::writeNamed(const QString& sentAs, const UnsettledSave& entry)
{
    if (m_path.isEmpty() || m_owner.isEmpty())
        return;
    QJsonObject o = toJson(entry);
    o.insert(QStringLiteral("sentAs"), sentAs);
    o.insert(QStringLiteral("sentAt"), entry.sent.toString(Qt::ISODateWithMs));
    m_named.removeIf([&](const QJsonObject& n) {
        return n.value(QStringLiteral("sentAs")).toString() == sentAs
            || n.value(QStringLiteral("document")).toString() == entry.document;
    });
    m_named.append(o);
    QJsonArray all;
    for (const QJsonObject& n : std::as_const(m_named))
        all.append(n);
    const QByteArray text = QJsonDocument(all).toJson(QJsonDocument::Compact);
    const QByteArray name = namedFileOf(m_owner);
    const QByteArray made = name + ".new";
    ::unlinkat(m_runsFd, made.constData(), 0);
    const int fd =
        ::openat(m_runsFd, made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = writeAll(fd, text);
    ::close(fd);
    if (!written || ::renameat(m_runsFd, made.constData(), m_runsFd, name.constData()) != 0)
        ::unlinkat(m_runsFd, made.constData(), 0);
}

void SaveJournal::remove(const QString& document, bool earlier, bool durable)
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (m_entries[i].earlier == earlier && m_entries[i].document == document) {
            // Its mark (or the settled row an earlier run wrote for it)
            // leaves the table once no record on the disk names it.
            settledMark(m_entries.takeAt(i).mark, MarkState::Settled);
            // A save stored as usual, lost in a power cut, only makes the
            // next start look it up once more; an outcome told is not told
            // again.
            write(durable);
            return;
        }
}

QStringList SaveJournal::settledOnDisk() const
{
    // The record on the disk, as this run last read or wrote it, still
    // names them: only a write that failed since leaves a settled save
    // there.
    QSet<QString> held;
    for (const QList<UnsettledSave>* list : {&m_entries, &m_setAside})
        for (const UnsettledSave& e : *list)
            held.insert(e.mark);
    QStringList out;
    for (const QString& m : m_diskNow) {
        const MarkState state = m_settled.value(m, MarkState::Settled);
        if (!m.isEmpty() && !held.contains(m) && !m_othersMarks.contains(m) && state == MarkState::Settled)
            out << m;
    }
    out.sort();
    return out;
}

void SaveJournal::settledMark(const QString& mark, MarkState state)
{
    if (mark.isEmpty())
        return;
    // A mark that tells its save stored says more than a settled row.
    const auto it = m_settled.constFind(mark);
    if (it != m_settled.cend() && it.value() == MarkState::Stored)
        return;
    m_settled.insert(mark, state);
}

void SaveJournal::settledRowsWritten(const QStringList& marks)
{
    for (const QString& m : marks)
        settledMark(m, MarkState::SettledRow);
}

void SaveJournal::stored(const QString& document, const QString& mark, const QStringList& takenAway,
                         const QStringList& settled)
{
    settledRowsWritten(settled);
    for (const QString& m : takenAway)
        m_settled.remove(m);
    // Its mark is taken away by a later save only once no record on the
    // disk names it: after the next write that is on the disk. Meanwhile it
    // tells the save stored, and needs no settled row.
    settledMark(mark, MarkState::Stored);
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (!m_entries[i].earlier && m_entries[i].document == document)
            m_entries.removeAt(i);
    write(false);
}

void SaveJournal::setAside(const QString& document)
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i)
        if (!m_entries[i].earlier && m_entries[i].document == document) {
            m_setAside.append(m_entries.takeAt(i));
            return;
        }
}

void SaveJournal::toldAll()
{
    if (m_setAside.isEmpty())
        return;
    // Found stored by a window, and told.
    for (const UnsettledSave& e : std::as_const(m_setAside))
        settledMark(e.mark, MarkState::Stored);
    m_setAside.clear();
    write(true);
}

bool SaveJournal::write(bool durable)
{
    m_lockHeldText.clear();
    if (m_path.isEmpty())
        return false;
    const QString dir = QFileInfo(m_path).path();
    LockedFile file(m_path, lockWait());
    m_lockWaited = m_lockWaited || file.busy();
    OnFile onFile;
    QString why;
    switch (readJournal(file, m_path, &onFile, [this](const QString& k, const QString& t) { problem(k, t); }, &why)) {
    case Read::Done:
        break;
    case Read::Held:
        // It could be read when this run began: left as it is from now on,
        // this run's records kept in memory.
        problem(QStringLiteral("held ") + m_path, heldText(m_path, why, QString()));
        m_path.clear();
        return false;
    case Read::Busy:
        m_lockHeldText = cannotKeepText(dir, file.error());
        return false;
    case Read::Failed:
        return false;
    }
    // Other copies' entries stay as they are: a running copy's are its own,
    // and what a copy that has ended left is taken over at the next start.
    // What this run took over from ended runs is its own, whether or not
    // the file could be rewritten without it since (a full disk).
    const auto others = [&](const QString& owner) { return owner != m_owner && !m_takenOver.contains(owner); };
    OnFile all;
    for (const UnsettledSave& e : onFile.entries)
        if (others(e.owner))
            all.entries.append(e);
    for (const DoneMark& d : onFile.done)
        if (others(d.owner))
            all.done.append(d);
    m_othersMarks = marksOf(all, m_owner);
    all.entries.append(m_entries);
    all.entries.append(m_setAside);
    for (auto it = m_settled.cbegin(); it != m_settled.cend(); ++it)
        all.done.append({m_owner, it.key(), it.value()});
    if (!file.replace(journalText(all), durable)) {
        problem(QStringLiteral("keep"), cannotKeepText(dir, file.error()));
        return false;
    }
    // What the record names now. A text not yet on the disk for good may
    // still give way to the one before it (a power cut): until a durable
    // write, what that named may still be named.
    m_diskNow.clear();
    for (const UnsettledSave& e : all.entries)
        if (!e.mark.isEmpty())
            m_diskNow.insert(e.mark);
    if (durable)
        m_diskMay = m_diskNow;
    else
        m_diskMay.unite(m_diskNow);
    // The record names this run's saves as their works named them now.
    if (!m_named.isEmpty()) {
        removeNamed(m_runsFd, m_owner);
        m_named.clear();
    }
    return true;
}
