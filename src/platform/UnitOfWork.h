#pragma once
// A save as one unit of work: its transaction, the mark it writes there, and
// how a save whose answer was lost is looked up by that mark and told.
#include "platform/Db.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLookUp.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// What a saved document holds now, once its mark has found it stored: only
// the words of the message depend on it (as sent, changed since with what it
// holds now, deleted since). Columns are the program's own names; every
// value is bound.
class DocumentLookup {
public:
    explicit DocumentLookup(QString table) : m_table(std::move(table)) {}
    // Which row is the document: a column of its number, or one that holds
    // what its save gave it and no edit changes (its till, its transaction
    // number; Null: holds none). No such row: deleted since.
    DocumentLookup& number(const QString& column, const QVariant& value);
    DocumentLookup& same(const QString& column, const QVariant& value);
    // A column that holds who or when sent it (the cashier, the time of
    // the save): it tells the row, but a document entered again holds
    // another (see matchSql).
    // With a label, a document of its number holding the same found stored
    // when this one was not is named by who or when sent it ("cashier 3",
    // "at 09:12:40"), so that another customer's is never taken for it.
    DocumentLookup& sentBy(const QString& column, const QVariant& value, const QString& label = {});
    // Who or when sent this one, in those words ("cashier 3 at 09:05:12").
    QString sentByText() const;
    // A column that held the value as the save sent it, which an edit may
    // change since: the document holding another was changed since. With a
    // label, the message shows what it holds now ("invoice 45").
    DocumentLookup& asSent(const QString& column, const QVariant& value, const QString& label = {});
    // A money column that held the amount, to the cent.
    DocumentLookup& amount(const QString& column, const QVariant& value, const QString& label = {});
    // A condition of its own with its values, that held as the save sent it.
    DocumentLookup& also(const QString& condition, const QVariantList& params);
    // The state the message of a document found stored speaks of (`whereFound`,
    // "the till is open") holds while the condition does; else the message
    // says `since` instead ("its shift has been closed since").
    DocumentLookup& state(const QString& condition, const QVariantList& params, const QString& since);
    // The document's rows: whether each is as sent, whether the state holds,
    // then each labelled column with whether it is as sent.
    QString sql() const;
    QVariantList params() const;
    QStringList labels() const { return m_labels; }
    QString stateSince() const { return m_since; }
    // The condition that holds for the document alone as sent (its number
    // and all else), its values appended to `params`.
    QString condition(QVariantList* params) const;
    // The documents of its number (and till) holding what it held as sent,
    // whoever sent them when (the one entered again after it was told not
    // stored is among them): a row each, with who and when sent it (the
    // labelled sentBy columns). Empty when it has no number.
    QString matchSql(QVariantList* params) const;
    // The labels of those columns, in their order.
    QStringList sentByLabels() const { return m_sentByLabels; }

private:
    QString m_table;
    QStringList m_number, m_sentBy, m_asSent, m_shown, m_labels;
    QStringList m_sentByColumns, m_sentByLabels, m_sentByWords;
    QVariantList m_numberParams, m_sentByParams, m_asSentParams, m_shownParams;
    QString m_state, m_since;
    QVariantList m_stateParams;
};

// One unit of work that writes a document the user sees (a bill, a purchase,
// a till opening): run() begins it, runs the work and commits, and always
// knows how it ended. When the commit's answer is late or the connection is
// lost once the commit was sent, it asks the server (reconnecting first)
// whether the document is stored: by the mark the work wrote in its own
// transaction (or the probe it was given): stored is a saved document; not
// stored is a plain failure (nothing stored). While the
// server cannot answer it throws an OutcomeUnknown error naming the
// document, and remembers it (on the computer too, so that a restart does
// not forget it): every later run() of a document of the same kind ("bill",
// "purchase") asks about it first, so that it is never stored twice.
class UnitOfWork {
public:
    // LetGo: an earlier run of this document cannot be looked up (its save
    // left no mark) and the user, having checked, chose to clear it from
    // the screen: nothing was stored now (see mayLetGo).
    // NothingStored: the work found nothing to store (storesNothing()):
    // rolled back, and no mark left.
    enum Outcome { Stored, StoredBefore, LetGo, NothingStored };
    // `document` is how the user knows it ("bill 17"); `stored` reads,
    // outside any transaction, whether the document is in the database.
    explicit UnitOfWork(QString document, std::function<bool()> stored = {});
    // The document as the work names it once it has taken its number;
    // called from inside the work. Every unit of work writes a mark of its
    // own in its transaction and is written down on the computer before
    // that transaction begins (taken off once its outcome is known): a lost
    // answer is looked up by that mark.
    void identify(QString document);
    // The same with what the document holds, for the message of one found
    // stored (as sent, changed since, deleted since).
    void identify(QString document, const DocumentLookup& lookup);
    // The same with a probe of its own, asked instead of the mark.
    void identify(QString document, std::function<bool()> stored);
    // What lets the user know the document again beyond its number ("total
    // 8.05, 2 lines"; "supplier 2, invoice 41"), as it stands before the
    // save. An earlier save of this run whose outcome was not known is this
    // document again only when it has the same name and the same details
    // (the sale window sends its bill again as it was held): a new document
    // that shows the same provisional number is another. A document a window
    // holds (PendingSave) is that window's to look up, and one a closed
    // window let go is always another.
    void describe(QString details) { m_details = std::move(details); }
    // What the user is told when a save of this document whose outcome was
    // not known turns out stored ("it is in the bill list"), and what to do
    // when it turns out not stored ("ring it up again").
    void tell(QString whereFound, QString ifNotStored);
    // The window can clear the document from the screen without storing it
    // (the sale window): an earlier run of it that cannot be looked up then
    // offers that too, and run() answers LetGo when the user chooses it.
    void mayLetGo() { m_mayLetGo = true; }
    // The work deletes what it names: done again by deleting it.
    void deletes() { m_deletion = true; }
    QString document() const { return m_document; }
    // Called from inside the work when it returns without storing anything
    // (nothing to close, a code found taken): its transaction is rolled
    // back and it leaves no mark, so that a lost answer is never told
    // "stored" of it.
    void storesNothing() { m_storesNothing = true; }

    // A document whose save cannot be looked up (it left no mark, its mark
    // cannot be read, or a like one is stored while its mark is not) is never
    // taken for stored or for not stored: the user, who can check, decides,
    // and the answer a box gives by default keeps it on screen as it was
    // sent. What the box offers, and what the user chose.
    enum class Ask { StoreOrKeep, ClearOrKeep, StoreClearOrKeep };
    enum class Unchecked { Store, Clear, Keep };
    // `found`: what its look-up found (no mark to look it up by, or a like
    // one stored), which the box words.
    static Unchecked askUnchecked(const UnsettledSave& save, Ask ask,
                                  const SaveLookUp::Finding& found = SaveLookUp::Finding::of(SaveLookUp::Found::NoMark));
    // The document as its save sent it and wrote it down (after run() threw
    // OutcomeUnknown): what a window holds until its outcome is known.
    const UnsettledSave& sent() const { return m_sent; }
    // Stored: the work ran and is stored. StoredBefore: an earlier run of
    // this document whose outcome was unknown turns out stored; the work
    // did not run again. Otherwise throws DbError: Failed (nothing stored,
    // the connection usable again), Unreachable, or OutcomeUnknown. On a
    // shop's server it ends within one limit (see ServerLimit).
    // The work may run twice in one call: when the save's mark meets the
    // table of marks gone (or a right on it taken back) after the work ran,
    // that transaction is rolled back and the work runs once more in a new
    // one. So every work must be safe to run twice: whatever it sets outside
    // the database (a flag, a number shown on screen) it sets afresh at its
    // start, or on every path it takes.
    Outcome run(const std::function<void()>& work, const QString& resource = QString::fromLatin1(Transaction::kSaves));
    // The user's command underway (a key, a click, a window closed) while
    // it lives; the outermost one begins a new command.
    class Command {
    public:
        Command();
        ~Command();
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;
        // The command underway, told from every other (0 when none).
        static quint64 current();
    private:
        bool m_outermost = false;
    };
    // The documents stored by the command underway (their save answered
    // stored), first to last: a failure met after them in the same command
    // (the receipt, the next document's start, the next window's load) did
    // not undo them.
    static QStringList storedInCommand();

private:
    // Earlier saves of this kind of document whose outcome was not known are
    // asked about first: this very document turns out stored, or not.
    enum Earlier { NoneOfThis, ThisStored, ThisLetGo };
    Earlier settleEarlierSaves();
    QString m_document;
    std::function<bool()> m_stored;
    Outcome runUnit(const std::function<void()>& work, const QString& resource);
    // What one run of the save's transaction came to: its outcome, or the
    // failure its mark met on the table of marks (the table gone or a right
    // on it refused), after which nothing was stored and the save may run
    // again.
    struct Attempt {
        Outcome outcome = Stored;
        std::optional<DbError> markTableFailure;
        // The table's own row was gone when the mark was written: nothing
        // was stored, and the save runs again once it is read (or made).
        bool tableRowGone = false;
    };
    // The document as this save describes it now (its name, what it holds,
    // what the user is told), which the record names (see
    // LostAnswers::sending).
    UnsettledSave described() const;
    // What a failure before the commit tells (nothing was stored).
    DbError failedBeforeCommit(const DbError& e) const;
    // The save's transaction, with its mark or without (`marked`).
    Attempt runTransaction(const std::function<void()>& work, const QString& resource, bool marked);
    // Found stored, an outcome of this run that the window tells the user
    // itself: off the list at once, but kept on the computer until the
    // user's command underway has ended (a program killed before the user
    // read it tells it at the next start).
    static void settleOnceTold(const UnsettledSave& save);
    QString m_countSql;
    QVariantList m_params;
    QString m_matchSql;
    QVariantList m_matchParams;
    QStringList m_matchLabels;
    QString m_sentBy;
    QStringList m_labels;
    QString m_stateSince;
    // Given a probe of its own (identify with a function): asked instead
    // of the mark.
    bool m_ownProbe = false;
    bool m_mayLetGo = false;
    bool m_storesNothing = false;
    bool m_deletion = false;
    QString m_details;
    QString m_whereFound = QStringLiteral("it is in the database");
    QString m_ifNotStored = QStringLiteral("enter it again");
    UnsettledSave m_sent;
};
