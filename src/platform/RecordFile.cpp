#include "platform/RecordFile.h"

#include "platform/RecordFormat.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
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
} // namespace

namespace record {

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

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

LockedFile::LockedFile(const QString& path, LockWait wait)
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

LockedFile::~LockedFile()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd); // lets go of the lock too
}

bool LockedFile::readAll(QByteArray* all)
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

bool LockedFile::replace(const QByteArray& content, bool durable)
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

int LockedFile::openPlain(const QByteArray& path, int access)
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

QString cannotKeepText(const QString& folder, const QString& why)
{
    return QStringLiteral("A save whose answer from the database server is lost cannot be followed past a restart "
                          "of the program: its record cannot be kept in the folder %1 (%2). Saving goes on, and "
                          "while the program runs such a save is still looked up before another of its kind is "
                          "stored.")
        .arg(QDir::toNativeSeparators(folder), why);
}

QString spareOf(const QString& journal) { return journal + QStringLiteral(".spare"); }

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

} // namespace record
