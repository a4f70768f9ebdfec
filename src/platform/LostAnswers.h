#pragma once
// What happens to a save whose answer from the database server was lost,
// in one place.
//
// Every save writes a mark of its own in its own transaction (SaveMarks) and
// is written down on the computer before that transaction begins
// (SaveJournal): the record names the save, the mark it is to write and the
// table's row that mark goes with. A save's steps come here in their order:
//
//   beforeSave()   the table of marks checked again where nothing was
//                  concluded, its own row read or made (outside any save);
//   sending()      the record names the save, before its transaction;
//   named()        within it, the record names the document as its work
//                  named it (its number), while that needs no wait;
//   mark()         within it, the marks of settled saves no record names
//                  taken away, settled rows written, and its own mark;
//   stored()       after the commit: off the record, its mark kept until no
//                  record names it; or failed(): nothing stored;
//   answerLost()   the commit's answer lost: the record names it as its work
//                  named it, to be looked up.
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
    // The start's check of the table of marks, and again at a user's login
    // where it was found missing or unusable: what stands in the way, said
    // once (empty when all is well).
    QString prepare() { return m_marks.check(); }
    QString checkAtLogin() { return m_marks.checkAtLogin(); }

    // ---------------------------------------------------------- a save
    // Before a save: the check again while nothing is concluded, and the
    // table's own row read or made. Throws DbError.
    QString beforeSave() { return m_marks.checkBeforeSave(); }
    // Marks are written now.
    bool marking() const { return m_marks.writing(); }
    // The table's own row a new mark goes with.
    QString tableRow() const { return m_marks.identity(); }
    // The record names the save (before its transaction begins).
    void sending(const UnsettledSave& entry) { m_record.add(entry); }
    // Within the transaction: named as its work named it (see SaveJournal).
    void named(const QString& sentAs, const UnsettledSave& entry) { m_record.named(sentAs, entry); }
    // Within the transaction: the marks of settled saves no record on the
    // disk names taken away, settled rows written for those the record
    // could not let go, and the save's own mark. False when the table's own
    // row was gone (nothing written: the save is rolled back and runs again
    // once beforeSave() has read or made a row). Throws DbError.
    bool mark(const UnsettledSave& entry);
    // The mark met the table gone, or a right on it refused: nothing was
    // stored, and the table is checked again as the start does.
    bool isTableFailure(const DbError& e) const { return m_marks.isTableFailure(e); }
    QString checkAgain() { return m_marks.check(); }
    bool usable() const { return m_marks.usable(); }
    // Its commit answered: off the record (its mark kept until no record
    // names it).
    void stored(const UnsettledSave& entry);
    // Nothing of it was stored (it failed, or was rolled back).
    void failed(const UnsettledSave& entry);
    // Its commit's answer was lost: the record names it as its work named
    // it, on the disk, until it is looked up.
    void answerLost(const UnsettledSave& entry) { m_record.add(entry); }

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
    // What the save under way takes away and marks settled in its
    // transaction: off the record's lists once its commit answered.
    QStringList m_inFlightDone;
    QStringList m_inFlightSettled;
};

// The program's one.
LostAnswers& lostAnswers();
