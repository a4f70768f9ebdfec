#pragma once
// The journal file the record of lost saves is kept in, shared by the copies
// of the program on this computer: read and replaced whole under a lock of
// its own, and what the user is told when it cannot be kept or read.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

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

// How reading a journal file went.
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

namespace record {

// What a journal file holds (see RecordFormat.h).
struct OnFile;
using Read = JournalRead;

// The system's words for an error number.
QString systemError(int err);

// Writes all of `text` to `fd`; errno says why not (ENOSPC for a write that
// took nothing).
bool writeAll(int fd, const QByteArray& text);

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
    LockedFile(const QString& path, LockWait wait);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    // The lock is held: the journal may be read and replaced.
    bool isOpen() const { return m_locked; }
    // Another copy held the lock past the wait.
    bool busy() const { return m_busy; }
    // Why the last step failed.
    QString error() const { return m_why; }
    // The journal's text; empty when there is no journal yet.
    bool readAll(QByteArray* all);
    // Replaces the content; `durable` waits until the journal's new name is
    // on the disk as well. The new text is on the disk before it takes the
    // journal's place, so that a power cut finds the one or the other whole;
    // where it cannot be written whole (a full disk), the journal stays as
    // it was.
    bool replace(const QByteArray& content, bool durable);

private:
    void fail(int err) { m_why = systemError(err); }
    // Opens one of the record's own files (its lock, its new text), made
    // when missing, never through a link nor into another kind of file that
    // stands under its name (left by another user of a shared folder, or
    // put there to have the record written elsewhere): that is taken away
    // and the file made anew; where the folder does not allow it, the
    // message names the file. Its new text is emptied. -1 when it cannot be
    // had (error() says why).
    int openPlain(const QByteArray& path, int access);
    QByteArray m_path;
    QString m_folder;
    int m_lockFd = -1;
    bool m_locked = false;
    bool m_busy = false;
    QString m_why;
};

// Reads the journal under its lock. A text that is no journal is kept
// aside as it is, never overwritten, and read as empty. `tell` says what
// went wrong, but for a file held (`why` then says why).
Read readJournal(LockedFile& file, const QString& path, OnFile* out,
                 const std::function<void(const QString& key, const QString& text)>& tell, QString* why);

// What the user is told when the record cannot be kept in `folder` (`why`).
QString cannotKeepText(const QString& folder, const QString& why);
// The file a run keeps its records in while the journal's own file is
// there but cannot be read, beside it.
QString spareOf(const QString& journal);
// A journal file that is there but cannot be opened or read (no permission,
// an input/output error): it may name saves whose outcome is not known.
// `keptIn` is where this run keeps its own records instead; empty when only
// in memory.
QString heldText(const QString& file, const QString& why, const QString& keptIn);

} // namespace record
