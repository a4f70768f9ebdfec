#pragma once
// A save whose answer was lost, looked up by the mark it wrote in the shop's
// database, and what the user is told of what that found; with the words
// every message about a save whose outcome is not known begins with.
#include "platform/SaveJournal.h"

#include <QString>

class Database;
class SaveMarks;

class SaveLookUp {
public:
    // What asking the server about one found. Its save's mark is there:
    // stored, and as sent, changed since or deleted since (see
    // DocumentLookup); its mark is not: not stored. A record with no mark
    // (written by an older version of the program, or where the shop's
    // database had no table for marks) cannot be looked up.
    // A record copied from another computer whose save is not found stored
    // is that computer's to look up (Elsewhere).
    // Settled: this computer settled it in an earlier run but could not take it
    // off its record (a full disk); nothing is told again.
    enum class Found { Stored, NotStored, NoMark, StoredChanged, StoredDeleted, Elsewhere, Settled };
    // Stored, whatever became of it since.
    static bool isStored(Found f) { return f == Found::Stored || f == Found::StoredChanged || f == Found::StoredDeleted; }
    struct Finding {
        Found found = Found::NotStored;
        // What a document changed since holds now ("invoice 45").
        QString now;
        // The state the message speaks of still holds (the till still open).
        bool stateHolds = true;
        // Its mark is not there, but one of its kind, till and number
        // holding what it held is stored: that may be this very one (the
        // table of marks put back from a copy since) or another entered
        // since, so nothing tells which (see unsure), and `like` says who
        // and when sent that one ("cashier 3 at 09:12:40").
        bool matched = false;
        QString like;
        // The table of marks is gone or may not be read now.
        bool unreadable = false;
        bool stored() const { return isStored(found); }
        // Neither stored nor not stored can be told: the user, who can
        // check, decides (by default it stays as it was sent).
        bool unsure() const { return found == Found::NoMark || (found == Found::NotStored && matched); }
        static Finding of(Found found)
        {
            Finding f;
            f.found = found;
            return f;
        }
    };
    // Asks the server `db`, whose table of marks is `marks`, about the save;
    // throws DbError when it cannot be asked.
    static Finding lookUp(Database& db, SaveMarks& marks, const UnsettledSave& save);
    // What the user is told of what a look-up found.
    static QString text(const UnsettledSave& save, const Finding& found);
};

// How long the outcome has been unknown, as a message about it says: "It is
// not known whether", "It is not known yet whether", "It is still not known
// whether".
enum class NotKnown { Plain, Yet, Still };

// "It is not known whether bill 58 was stored" (`done`: "removed" for a
// held bill taken off hold).
QString notKnownWhether(const QString& document, NotKnown when = NotKnown::Plain,
                        const QString& done = QStringLiteral("stored"));
// "the database server was told to store it, but its answer did not come
// back" (`toldTo`: what the server was told to do).
QString answerLostText(const QString& toldTo = QStringLiteral("store it"));
// "It is not known yet whether bill 58 was stored: the database server was
// told to store it, but its answer did not come back, and the server cannot
// be asked now."
QString notKnownYetText(const QString& document, const QString& done = QStringLiteral("stored"),
                        const QString& toldTo = QStringLiteral("store it"));
// "It is still not known whether bill 58 was stored: the database server
// cannot be asked now."
QString stillNotKnownText(const QString& document, const QString& done = QStringLiteral("stored"));

// "It is not known whether bill 58 of TILL1 (...) was stored: " and why its
// save cannot be looked up (it left no mark, its mark cannot be read, or a
// like one is stored: see SaveLookUp::Finding).
QString notKnownText(const UnsettledSave& save, const SaveLookUp::Finding& found = SaveLookUp::Finding::of(SaveLookUp::Found::NoMark));
// Why: the same without its opening.
QString notKnownWhy(const UnsettledSave& save, const SaveLookUp::Finding& found);
// Who or when sent a document, as a message names it: "at 09:12:40" for the
// label "at", else "cashier 3".
QString sentByWord(const QString& label, const QString& value);
