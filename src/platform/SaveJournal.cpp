#include "platform/SaveJournal.h"

#include "platform/RecordFile.h"
#include "platform/RecordFormat.h"
#include "platform/RunsFolder.h"
#include "platform/System.h"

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

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace record;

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
} // namespace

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
