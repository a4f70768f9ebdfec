#pragma once
// Another copy of the program on this computer holding the lock of a record
// file: one stopped while it holds it (put aside in its terminal, held in a
// debugger), or one that runs and holds it for a while (its own write on a
// slow disk). Each is a process of its own.
#include <QString>

#include <sys/types.h>

namespace testenv {

class StoppedCopy {
public:
    // Takes the lock of `lockFile` (made when missing), then stops.
    explicit StoppedCopy(const QString& lockFile);
    ~StoppedCopy() { end(); }
    StoppedCopy(const StoppedCopy&) = delete;
    StoppedCopy& operator=(const StoppedCopy&) = delete;
    // It holds the lock, stopped.
    bool holding() const { return m_holding; }
    // Ended (killed from the task manager): the lock is free.
    void end();

private:
    pid_t m_pid = -1;
    bool m_holding = false;
};

// A copy that runs and holds the lock of `lockFile` for `ms` milliseconds
// from the moment this returns, then ends. False when it could not take it.
bool copyHoldsTheLockFor(const QString& lockFile, int ms);

} // namespace testenv
