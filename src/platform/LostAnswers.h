#pragma once
// What happens to a save whose answer from the database server was lost,
// in one place.
//
// Every save writes a mark of its own in its own transaction (SaveMarks) and
// is written down on the computer before that transaction begins
// (SaveJournal): the record names the save, the mark it is to write and the
// table's row that mark goes with. The session opens the record with its
// data source (opened) and lets it go before closing it (closing). A save's
// steps come here in their order (UnitOfWork runs its work between them):
//
//   beforeSave()   the table of marks checked again where nothing was
//                  concluded, its own row read or made (outside any save);
//   sending()      the save's entry made (where and when it is sent, its
//                  new mark) and named on the record, before its
//                  transaction;
//   named()        within it, the record names the document as its work
//                  named it (its number), while that needs no wait;
//   mark()         within it, the marks of settled saves no record names
//                  taken away, settled rows written, and its own mark; what
//                  it took away and settled is the save's own (Marked);
//   stored()       after the commit: off the record, its mark kept until no
//                  record names it; or failed(): nothing stored;
//   answerLost()   the commit's answer lost: the record names it as its work
//                  named it, and it is looked up at once (by its mark, or a
//                  probe of its own); found stored it is stored(), found not
//                  stored failed(); while that cannot be told it stays on
//                  the record and the user is told so, in these words.
//
// A save whose outcome is not known is looked up by its mark (lookUp: see
// SaveLookUp for what it finds), told once (tell), and settled: taken off
// the record once the user was told. The start, a window that opens, and a
// save of the same kind all tell an earlier save through tell().
//
// Nothing on the computer is waited for while the server holds a save's
// locks, and a mark leaves the table only once no record on the disk names
// its save.
#include "platform/SaveJournal.h"
#include "platform/SaveLookUp.h"
#include "platform/SaveMarks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;
class DbError;

class LostAnswers {
public:
    explicit LostAnswers(Database& db) : m_db(db), m_marks(db) {}

    using Found = SaveLookUp::Found;
    using Finding = SaveLookUp::Finding;
    static bool isStored(Found f) { return SaveLookUp::isStored(f); }
    // What the user is told of what a look-up found.
    static QString text(const UnsettledSave& save, const Finding& found) { return SaveLookUp::text(save, found); }
    static QString text(const UnsettledSave& save, Found found) { return text(save, Finding::of(found)); }

    // ---------------------------------------------------------- the run
    // The data source opened: the record of its till taken over (what runs
    // that ended left), nothing known yet of its table of marks.
    void opened(const QString& dsn, const QString& till);
    // The data source closing: settled rows still owed are written while the
    // connection is there, and the record let go.
    void closing();
    // The start's check of the table of marks: what stands in the way, said
    // once (empty when all is well).
    QString prepare() { return m_marks.check(); }
    // At a user's login: the table found missing or unusable is checked
    // again (it may have been made, or the rights given, since).
    QString checkAtLogin() { return m_marks.checkAtLogin(); }

    // ---------------------------------------------------------- a save
    // Before a save: the check again while nothing is concluded, and the
    // table's own row read or made. Throws DbError.
    QString beforeSave() { return m_marks.checkBeforeSave(); }
    // Marks are written now: the table is not known missing or unusable,
    // and its own row, which a mark goes with, is known (a save meeting a
    // check that concluded nothing goes without its mark, never stopped).
    bool marking() const { return m_marks.writing() && !m_marks.identity().isEmpty(); }
    // The record names the save (before its transaction begins):
    // `described` is the document as its save describes it (its name, what
    // it holds, what the user is told), made here the save's entry with the
    // till, the computer and the time it is sent, and, when `marked`, a new
    // mark and the table's own row it goes with.
    UnsettledSave sending(UnsettledSave described, bool marked);
    // Within the transaction: named as its work named it (`described` now),
    // with the mark and the time of `sent` (see SaveJournal).
    UnsettledSave named(UnsettledSave described, const UnsettledSave& sent);
    // What a save's transaction did to the table besides writing its mark:
    // the marks it took away and those it wrote settled rows for, off the
    // record's lists once its commit answered stored. Its own, and no other
    // save's.
    struct Marked {
        // Its mark was written; false when the table's own row was gone
        // (nothing written: the save is rolled back and runs again once
        // beforeSave() has read or made a row).
        bool written = false;
        QStringList takenAway;
        QStringList settled;
    };
    // Within the transaction: the marks of settled saves no record on the
    // disk names taken away, settled rows written for those the record
    // could not let go, and the save's own mark. Throws DbError.
    Marked mark(const UnsettledSave& entry);
    // The mark met the table gone, or a right on it refused: nothing was
    // stored, and the table is checked again as the start does.
    bool isTableFailure(const DbError& e) const { return m_marks.isTableFailure(e); }
    QString checkAgain() { return m_marks.check(); }
    bool usable() const { return m_marks.usable(); }
    // Its commit answered: off the record (its mark kept until no record
    // names it), with what its transaction took away and settled (`marked`:
    // nothing for a save without a mark).
    void stored(const UnsettledSave& entry, const Marked& marked);
    // Nothing of it was stored (it failed, or was rolled back).
    void failed(const UnsettledSave& entry);
    // Its commit's answer was lost (`late`: the driver's error): the record
    // names it as its work named it, on the disk, and it is looked up at
    // once, by `probe` when its save gave one, else by its mark. Found
    // stored, it is stored() with `marked` and this returns. Otherwise it
    // throws DbError: found not stored, off the record and failed with the
    // driver's words; a save that cannot be looked up (no mark, its mark
    // unreadable, or a like one stored), or the server that cannot be asked
    // now, OutcomeUnknown in words the window shows, and the save stays on
    // the record (a later save of its kind looks it up first).
    void answerLost(const UnsettledSave& entry, const Marked& marked, const DbError& late,
                    const std::function<bool()>& probe);
    // "It is not known yet whether bill 58 was stored: ... Bill 58 stays on
    // screen; once the server can be reached, saving it first looks bill 58
    // up and never stores it twice. (detail)" (`deletion`: "deleting").
    static QString outcomeUnknownText(const QString& document, const QString& detail, bool deletion);

    // ---------------------------------------------------------- looking up
    // Saves whose outcome is not known, of this run and earlier ones.
    const QList<UnsettledSave>& unsettled() const { return m_record.entries(); }
    // Those of a kind of document ("bill").
    QList<UnsettledSave> unsettledOfKind(const QString& kind) const;
    // Asks the server about one; throws DbError when it cannot be asked.
    Finding lookUp(const UnsettledSave& save) { return SaveLookUp::lookUp(m_db, m_marks, save); }
    // Its outcome is known: off the list (`told`: the user has been told,
    // which a restart must not repeat).
    void settle(const UnsettledSave& save, bool told);
    // The one way an earlier save is told: what its look-up found, once
    // (nothing for one an earlier run settled and told), then settled.
    void tell(const UnsettledSave& save, const Finding& found);
    // Found stored by a window, which tells it itself before the user's
    // command ends: off the list now, on the disk until commandEnded().
    void setAside(const UnsettledSave& save) { m_record.setAside(save.document); }
    void commandEnded();
    // What went wrong with the record on the computer, each told once in a
    // run; empty when nothing did.
    QStringList takeProblems() { return m_record.takeProblems(); }
    // Saves an ended run left under another till's name that are that
    // record's to look up: what the start tells of each.
    QStringList othersToCheck() const { return m_record.othersToCheck(); }

    // The table's part, for a close look (tests, the table's statements).
    SaveMarks& marks() { return m_marks; }

private:
    // The saves settled whose record could not be rewritten since (a full
    // disk) get their settled rows now, outside any save.
    void writeSettledRows();
    Database& m_db;
    SaveJournal m_record;
    SaveMarks m_marks;
};

// The program's one.
LostAnswers& lostAnswers();
