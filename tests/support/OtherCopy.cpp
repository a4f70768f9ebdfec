#include "OtherCopy.h"

#include <QFile>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {

namespace {
// A child process that takes the lock of `path` and then runs `then`; true
// once it holds the lock.
pid_t forkHolding(const QByteArray& path, void (*then)(int), int arg, bool* locked)
{
    *locked = false;
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Nothing of this process's own files goes with it but the lock it
        // takes.
        ::close_range(3, unsigned(ready[1]) - 1, 0);
        ::close_range(unsigned(ready[1]) + 1, ~0U, 0);
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        const char taken = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1)
            ::_exit(1);
        then(arg);
        ::_exit(0);
    }
    ::close(ready[1]);
    char taken = 'n';
    *locked = pid > 0 && ::read(ready[0], &taken, 1) == 1 && taken == 'y';
    ::close(ready[0]);
    return pid;
}

void stop(int) { ::raise(SIGSTOP); }

void holdFor(int ms)
{
    const struct timespec hold { ms / 1000, (ms % 1000) * 1000L * 1000L };
    ::nanosleep(&hold, nullptr);
}
} // namespace

StoppedCopy::StoppedCopy(const QString& lockFile)
{
    bool locked = false;
    m_pid = forkHolding(QFile::encodeName(lockFile), stop, 0, &locked);
    if (locked) {
        int status = 0;
        m_holding = ::waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
    }
}

void StoppedCopy::end()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_holding = false;
}

bool copyHoldsTheLockFor(const QString& lockFile, int ms)
{
    // Reaped by whoever waits for children; the test's own waits do not
    // depend on it.
    bool locked = false;
    forkHolding(QFile::encodeName(lockFile), holdFor, ms, &locked);
    return locked;
}

} // namespace testenv
