#pragma once
// Saves whose outcome the program did not learn, kept on the computer.
//
// Before a save's transaction begins, the document it stores is written down
// here with the mark it is to write, and named again (its number, how to
// look it up) from within the transaction while that needs no wait; once
// the program knows the outcome it is taken off again. Nothing here is
// waited for while the server holds a save's locks. What is left when the program starts (the
// answer to the commit was lost, or the program was closed or killed before
// it came) is looked up then. One small file per data source and till, in
// the program's data folder; several copies of the program on one computer
// share it. Each running copy holds a lock of its own for as long as it
// runs; the records of a copy whose lock is free (it ended, was killed, or
// the computer was started again) are taken over by the next copy that
// opens the file, and are from then on that copy's alone. A file that is
// there but cannot be read (no permission, an input/output error) is left
// as it is, and the user told to check what it may name; the runs keep
// their records in a spare file beside it meanwhile.
#include "platform/DocumentNames.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <chrono>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

// How reading a journal file went (see RecordFile.h).
enum class JournalRead : int;
// How a lock another copy holds on the record is waited for.
struct LockWait;

struct UnsettledSave {
    // The save's own identity: the record names it by this, and so does
    // the file that says how its work named it (see SaveJournal::named).
    QString id;
    // How the user knows the document: "bill 58".
    QString document;
    // What lets the user know it again beyond its number: "total 8.05,
    // 2 lines".
    QString details;
    // The mark its save wrote in its own transaction (App_SaveMark): the
    // mark there, the save was stored; not there, it was not. A record of
    // an older version of the program has none.
    QString mark;
    // The identity of the table of marks the mark was written in (a row of
    // its own there): the mark's absence tells "not stored" only while that
    // row is still there, that is while the table has lost no rows since
    // (dropped and made anew, emptied, pruned by hand, a backup restored).
    QString table;
    // A deletion (done again by deleting it), not a document saved.
    bool deletion = false;
    // The computer it was written on: its name and the system's identifier.
    // A record copied onto another computer (an image, a backup put back)
    // names a save that is that computer's to look up.
    QString computer;
    QString system;
    // Which stored document would be this one entered again: one of its kind,
    // till and number holding what it held as sent (only words the message
    // of one found not stored). Empty when it has nothing to compare.
    QString matchSql;
    QVariantList matchParams;
    // The labels of the columns matchSql gives beside its rows (who and when
    // sent such a document: "cashier", "at"), and who and when sent this
    // one in those words ("cashier 3 at 09:05:12"; empty: only `sent`).
    QStringList matchLabels;
    QString sentBy;
    // What the document holds now, once it is known stored (only words the
    // message, see DocumentLookup::sql): its rows' first column says whether
    // each holds what the save wrote, the second whether its state is still
    // the one `whereFound` speaks of, the rest are what it holds now under
    // `labels`. Empty when the document has nothing to describe.
    QString countSql;
    QVariantList params;
    QStringList labels;
    // What the user is told, instead of `whereFound`, of a document stored
    // whose state is no longer the one `whereFound` speaks of ("its shift
    // has been closed since").
    QString stateSince;
    // When the commit was sent.
    QDateTime sent;
    // What the user is told when it turns out stored, and when not.
    QString whereFound;
    QString ifNotStored;
    QString till;
    // The data source it was sent to (a record of an older version names
    // none).
    QString dsn;
    // The run of the program that holds the record.
    QString owner;
    // Left by an earlier run of the program (taken over from it), never the
    // document a window of this run shows.
    bool earlier = false;

    QString kind() const { return documentKind(document); }
    // Written on this computer (a record of an older version names none).
    bool writtenHere() const;
    // "Bill 58 of TILL1 (total 8.05, 2 lines)".
    QString title() const;
    // The same within a sentence: "bill 58 of TILL1 (total 8.05, 2 lines)".
    QString name() const
    {
        QString t = title();
        if (!t.isEmpty())
            t[0] = t[0].toLower();
        return t;
    }
};

class SaveJournal {
public:
    // What became of a save whose entry is off the list, as its mark is
    // kept until no record on the disk names the save: stored (its mark
    // tells it), settled not stored (it needs a settled row while a record
    // on the disk may still name it), or its settled row written.
    enum class MarkState { Stored, Settled, SettledRow };
    // The folder the journals are kept in (the program's data folder unless
    // set, for tests).
    static void setFolder(const QString& folder);
    static QString folder();
    // Journals kept (the default) or not, for measuring what they cost.
    static void setEnabled(bool enabled);

    // The marks that some record on this computer may still look up:
    // those of the entries in the journal file (every copy's) as last
    // written or read, and this run's own.
    QStringList allMarks() const;
    // The marks of this run's saves known stored (its own, and those it
    // took over from runs that ended) that no record on the disk names any
    // longer: its next save takes them away. While the record cannot be
    // rewritten, none.
    QStringList doneMarks() const;

    // The journal of a data source and till: takes over what runs of the
    // program that have ended left in it.
    void open(const QString& dsn, const QString& till);
    void close();

    // Entries left by earlier runs, and by this run, that are not settled.
    const QList<UnsettledSave>& entries() const { return m_entries; }
    // Writes one down (replacing an entry of this run of the same document).
    void add(UnsettledSave entry);
    // An entry of this run as its work named it (its number taken, how to
    // look it up), from within the save's transaction: nothing is waited
    // for there (neither the record's lock nor the disk). A file of this
    // run's own beside the locks says so until the record's next write; a
    // run that ended before it is read with the record.
    void named(const QString& document, const UnsettledSave& entry);
    // Takes one off, once its outcome is known; `durable` waits until that
    // is on the disk (for an outcome the user has been told).
    void remove(const QString& document, bool earlier, bool durable = false);
    // A save of this run is stored (its commit answered): it is taken off,
    // its mark kept for the next save to take away, and the marks that
    // save took away (`takenAway`) are off the list; one write.
    // `settled`: the marks that save wrote settled rows for (see
    // settledOnDisk), taken away like its own once off the disk.
    void stored(const QString& document, const QString& mark, const QStringList& takenAway,
                const QStringList& settled = {});
    // The marks of this run's saves settled (not stored, or stored and told
    // so) whose entries the record on the disk may still name, because it
    // could not be rewritten since (a full disk), and for which no settled
    // row was written yet: the next save writes one for each.
    QStringList settledOnDisk() const;
    // Their settled rows are written (outside a save: at once when the
    // record could not be rewritten).
    void settledRowsWritten(const QStringList& marks);
    // An entry of this run whose outcome is known but not yet told: no
    // longer among the entries, but kept on the computer until toldAll(),
    // so that a program killed before the user read it tells it at the next
    // start.
    void setAside(const QString& document);
    void toldAll();

    // Saves of ended runs, kept under another till's name in the data
    // folder, that are not this run's to settle (another computer's sharing
    // the folder, or what an earlier version wrote, which names no data
    // source): what the user is told of each at the start. They stay on
    // their record.
    QStringList othersToCheck() const;

    // What went wrong with the record on the computer since it was last
    // asked (it could not be written or read, an unreadable file was put
    // aside), each told once in a run of the program; empty when nothing.
    QStringList takeProblems();

private:
    // Takes over what ended runs left in one journal file (`own`: the one
    // this run writes to; else they are moved into that one).
    // `otherTill`: a file kept under another till's name, of which only
    // what this installation sent to this data source is taken.
    JournalRead takeOver(const QString& path, bool own, QString* why, bool otherTill = false);
    // How long a lock another copy holds is waited for now.
    LockWait lockWait() const;
    // The file of this run's own that says how its works named their saves
    // (see named()).
    void writeNamed(const QString& sentAs, const UnsettledSave& entry);
    // A mark settled as `state` (never less than stored).
    void settledMark(const QString& mark, MarkState state);
    bool write(bool durable);
    void problem(const QString& key, const QString& text);
    QString m_path;
    QString m_dsn;
    QString m_owner;
    // The folder of the running copies' locks, open (see open()).
    int m_runsFd = -1;
    int m_ownerFd = -1;
    QSet<QString> m_told;
    QList<UnsettledSave> m_entries;
    QList<UnsettledSave> m_setAside;
    QStringList m_problems;
    // The marks of the other copies' entries on the file, as last seen.
    QStringList m_othersMarks;
    // The state of each mark of a save settled (see MarkState): taken away
    // once no record on the disk names its save, kept in the record meanwhile
    // so that a later run finishes what this one could not.
    QHash<QString, MarkState> m_settled;
    // The marks the record on the disk names, as this run last read or
    // wrote it; and those it may still name (a text written since but not
    // yet on the disk for good may give way to the one before).
    QSet<QString> m_diskNow;
    QSet<QString> m_diskMay;
    // What that file holds.
    QList<QJsonObject> m_named;
    // The ended runs whose entries this run took over from its own file:
    // theirs on the file are this run's now.
    QSet<QString> m_takenOver;
    // A lock another copy held was waited for once in this run.
    bool m_lockWaited = false;
    // Entries of ended runs kept under another till's name that are not this
    // run's (see othersToCheck()), with their files.
    QList<QPair<UnsettledSave, QString>> m_others;
    // What the last write met: another copy held the record's lock.
    QString m_lockHeldText;
};
