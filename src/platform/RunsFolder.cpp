/*
 * Keeps the "running" folder of run locks through one folder descriptor: opens it without
 * following links, lists it, reads and removes each run's ".named" file, and decides whether a
 * run's lock is still held. All calls after openRunsFolder work relative to its descriptor with
 * the *at calls, so names stay inside that folder. A run counts as ended when a non-blocking
 * exclusive flock on its lock file succeeds, or when no such plain file exists. Files that are not
 * plain single-link files are never read: a ".named" one is renamed aside, a lock name is left
 * alone.
 */
#include "platform/RunsFolder.h"

#include "platform/RecordFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUuid>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A plain file of its own (not a link, not another file's second name) in
// the folder.
bool isPlainFile(int runsFd, const QByteArray& name)
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW examines a link itself, and st_nlink == 1 refuses a file that is also
    // reachable under another name.
    return ::fstatat(runsFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}
} // namespace

namespace record {

bool isRunName(const QString& name)
{
    // 36 characters is a UUID written without braces; fromString gives a null UUID for text it
    // cannot parse.
    return name.size() == 36 && !QUuid::fromString(name).isNull();
}

int openRunsFolder(const QString& dataFolder, QString* why)
{
    const QString runs = QDir(dataFolder).filePath(QStringLiteral("running"));
    const QByteArray path = QFile::encodeName(runs);
    // EEXIST is accepted because the folder is normally there already; whether it is a real folder
    // is settled by the open below.
    if (!QDir().mkpath(dataFolder) || (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)) {
        *why = QStringLiteral("the folder %1 cannot be made: %2").arg(QDir::toNativeSeparators(runs), systemError(errno));
        return -1;
    }
    // O_NOFOLLOW makes the open fail on a link and O_DIRECTORY on anything but a folder.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    // Saved because lstat below may change errno.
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

QStringList namesIn(int runsFd)
{
    QStringList out;
    // A duplicate is handed to fdopendir since closedir closes its descriptor, leaving runsFd
    // open; the duplicate shares the read position, hence the rewinddir.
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

QByteArray namedFileOf(const QString& owner) { return QFile::encodeName(owner + QStringLiteral(".named")); }

void removeNamed(int runsFd, const QString& owner)
{
    const QByteArray name = namedFileOf(owner);
    if (isPlainFile(runsFd, name))
        ::unlinkat(runsFd, name.constData(), 0);
}

QList<QJsonObject> readNamed(int runsFd, const QString& owner)
{
    QList<QJsonObject> list;
    const QByteArray name = namedFileOf(owner);
    // O_NOFOLLOW refuses a link and O_NONBLOCK keeps a pipe from blocking the open.
    const int fd = ::openat(runsFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 && errno == ENOENT)
        return list;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        if (fd >= 0)
            ::close(fd);
        // The name gains ".aside-" and the current time to the millisecond, so repeated set-asides
        // do not collide.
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
    // Text that is not a JSON array gives an empty list; elements that are not objects come out as
    // empty objects.
    for (const QJsonValue& v : QJsonDocument::fromJson(text).array())
        list << v.toObject();
    return list;
}

bool runEnded(int runsFd, const QString& owner)
{
    // A name of another form holds no run, so it counts as ended and is left untouched.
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
    // The flock is granted only when no other open of the file holds it; the file is removed while
    // held, and closing releases the lock.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (free)
        ::unlinkat(runsFd, name.constData(), 0);
    ::close(fd);
    return free;
}

} // namespace record
