#pragma once
// A save whose answer was lost, looked up by the mark it wrote in the shop's
// database, and what the user is told of what that found; with the words
// every message about a save whose outcome is not known begins with.
#include "platform/SaveJournal.h"

#include <QString>

class Database;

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
        // Not stored, but one of its kind, till and number holding what it
        // held is stored (only words the message).
        bool matched = false;
        bool stored() const { return isStored(found); }
    };
    // Asks the server `db` about the save; throws DbError when it cannot be
    // asked.
    static Finding lookUp(Database& db, const UnsettledSave& save);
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
// save cannot be looked up (it left no mark, or its mark cannot be read).
QString notKnownText(const UnsettledSave& save);
