#include "platform/UnitOfWork.h"

#include "platform/LostAnswers.h"
#include "platform/MsgBox.h"
#include "platform/PendingSave.h"
#include "platform/ServerLimit.h"

#include <optional>

// ---------------------------------------------------------------- a save that cannot be looked up

UnitOfWork::Unchecked UnitOfWork::askUnchecked(const UnsettledSave& save, Ask ask, const SaveLookUp::Finding& found)
{
    const QString kept = QStringLiteral("it stays on screen as it was sent");
    // A deletion is done again by deleting it; every other document by saving.
    const bool deletion = save.deletion;
    QString choice;
    switch (ask) {
    case Ask::StoreOrKeep:
        choice = QStringLiteral("%1 it now? Answer Yes only once you have checked that it is not stored; No: %2.")
                     .arg(deletion ? QStringLiteral("Delete") : QStringLiteral("Store"), kept);
        break;
    case Ask::ClearOrKeep:
        choice = QStringLiteral("Clear it from the screen without storing it? Answer Yes once you have checked that it "
                                "is stored, or if it is not wanted; No: %1, and %2 it asks again.")
                     .arg(kept, deletion ? QStringLiteral("deleting") : QStringLiteral("saving"));
        break;
    case Ask::StoreClearOrKeep:
        choice = QStringLiteral("Yes: it is not stored; store it now.\nNo: it is stored; clear it from the screen "
                                "without storing it again.\nCancel: %1.")
                     .arg(kept);
        break;
    }
    const Database::UserAnswers userAnswers(Database::instance());
    const MbResult answer =
        msgBox(QStringLiteral("%1, so only a look at what is stored can tell.\n\n%2").arg(notKnownText(save, found), choice),
               MbIcon::Question, ask == Ask::StoreClearOrKeep ? MbButtons::YesNoCancelKeep : MbButtons::YesNoKeep);
    if (answer == MbResult::Yes)
        return ask == Ask::ClearOrKeep ? Unchecked::Clear : Unchecked::Store;
    if (answer == MbResult::No && ask == Ask::StoreClearOrKeep)
        return Unchecked::Clear;
    return Unchecked::Keep;
}

// ---------------------------------------------------------------- UnitOfWork

namespace {
// An earlier save whose outcome is not known, of another document than the
// one on screen (a window closed since, an earlier run of the program), as
// LostAnswers::outcomeUnknownText says it of the document on screen.
QString earlierUnknownText(const QString& document, const QString& detail)
{
    return QStringLiteral("%1 It is looked up first once the server can be reached. (%2)")
        .arg(notKnownYetText(document), detail);
}
// The server cannot be reached (`unreachable` says so, with the driver's
// words): nothing of the document was stored.
QString notStoredText(const QString& document, const QString& unreachable)
{
    return QStringLiteral("%1 Nothing of %2 was stored; it stays on screen.").arg(unreachable, document);
}
// The document a save was pressed for, as the user knows it on screen: "the
// customer on screen (Noor Sweets)". Not by its number, which may be the one
// an earlier save of it took and stored. A change to a stored document ("the
// change to purchase 1") is "the change on screen".
QString onScreenText(const QString& document, const QString& details)
{
    QString what = documentKind(document);
    if (what.startsWith(QLatin1String("the ")))
        what = what.mid(4).section(QLatin1Char(' '), 0, 0);
    QString text = QStringLiteral("the %1 on screen").arg(what);
    if (!details.isEmpty())
        text += QStringLiteral(" (%1)").arg(details);
    return text;
}
} // namespace

DocumentLookup& DocumentLookup::number(const QString& column, const QVariant& value) { return same(column, value); }

namespace {
// "column = ?" with its value, or "column is null".
void equals(QStringList* conditions, QVariantList* params, const QString& column, const QVariant& value)
{
    if (value.isNull()) {
        *conditions << column + QStringLiteral(" is null");
    } else {
        *conditions << column + QStringLiteral(" = ?");
        *params << value;
    }
}
} // namespace

DocumentLookup& DocumentLookup::same(const QString& column, const QVariant& value)
{
    equals(&m_number, &m_numberParams, column, value);
    return *this;
}

DocumentLookup& DocumentLookup::sentBy(const QString& column, const QVariant& value, const QString& label)
{
    equals(&m_sentBy, &m_sentByParams, column, value);
    if (!label.isEmpty()) {
        m_sentByColumns << column;
        m_sentByLabels << label;
        m_sentByWords << sentByWord(label, value.toString());
    }
    return *this;
}

QString DocumentLookup::sentByText() const { return m_sentByWords.join(QLatin1Char(' ')); }

QString DocumentLookup::matchSql(QVariantList* params) const
{
    if (m_number.isEmpty())
        return {};
    *params = m_numberParams + m_asSentParams;
    return QStringLiteral("select %1 from %2 where %3")
        .arg(m_sentByColumns.isEmpty() ? QStringLiteral("1") : m_sentByColumns.join(QStringLiteral(", ")), m_table,
             (m_number + m_asSent).join(QStringLiteral(" and ")));
}

DocumentLookup& DocumentLookup::asSent(const QString& column, const QVariant& value, const QString& label)
{
    const QString held = value.isNull() ? column + QStringLiteral(" is null") : column + QStringLiteral(" = ?");
    const QVariantList params = value.isNull() ? QVariantList() : QVariantList{value};
    m_asSent << held;
    m_asSentParams << params;
    if (!label.isEmpty()) {
        m_shown << column << QStringLiteral("case when %1 then 1 else 0 end").arg(held);
        m_shownParams << params;
        m_labels << label;
    }
    return *this;
}

DocumentLookup& DocumentLookup::amount(const QString& column, const QVariant& value, const QString& label)
{
    if (value.isNull())
        return asSent(column, value, label);
    const QString held = QStringLiteral("abs(%1 - ?) < 0.005").arg(column);
    m_asSent << held;
    m_asSentParams << value.toDouble();
    if (!label.isEmpty()) {
        m_shown << column << QStringLiteral("case when %1 then 1 else 0 end").arg(held);
        m_shownParams << value.toDouble();
        m_labels << QLatin1Char('$') + label;
    }
    return *this;
}

DocumentLookup& DocumentLookup::also(const QString& condition, const QVariantList& params)
{
    m_asSent << QStringLiteral("(%1)").arg(condition);
    m_asSentParams << params;
    return *this;
}

DocumentLookup& DocumentLookup::state(const QString& condition, const QVariantList& params, const QString& since)
{
    m_state = condition;
    m_stateParams = params;
    m_since = since;
    return *this;
}

QString DocumentLookup::sql() const
{
    const auto flag = [](const QStringList& conditions) {
        return conditions.isEmpty()
            ? QStringLiteral("1")
            : QStringLiteral("case when %1 then 1 else 0 end").arg(conditions.join(QStringLiteral(" and ")));
    };
    QStringList columns{flag(m_asSent), flag(m_state.isEmpty() ? QStringList() : QStringList{m_state})};
    columns << m_shown;
    QString sql = QStringLiteral("select %1 from %2").arg(columns.join(QStringLiteral(", ")), m_table);
    if (!m_number.isEmpty() || !m_sentBy.isEmpty())
        sql += QStringLiteral(" where ") + (m_number + m_sentBy).join(QStringLiteral(" and "));
    return sql;
}

QVariantList DocumentLookup::params() const
{
    return m_asSentParams + m_stateParams + m_shownParams + m_numberParams + m_sentByParams;
}

QString DocumentLookup::condition(QVariantList* params) const
{
    *params << m_numberParams << m_sentByParams << m_asSentParams;
    return (m_number + m_sentBy + m_asSent).join(QStringLiteral(" and "));
}

UnitOfWork::UnitOfWork(QString document, std::function<bool()> stored)
    : m_document(std::move(document)), m_stored(std::move(stored)), m_ownProbe(bool(m_stored))
{
}

void UnitOfWork::identify(QString document, std::function<bool()> stored)
{
    m_document = std::move(document);
    m_stored = std::move(stored);
    m_ownProbe = bool(m_stored);
}

void UnitOfWork::identify(QString document)
{
    m_document = std::move(document);
    m_stored = {};
    m_ownProbe = false;
    m_countSql.clear();
    m_params.clear();
    m_matchSql.clear();
    m_matchParams.clear();
    m_matchLabels.clear();
    m_sentBy.clear();
    m_labels.clear();
    m_stateSince.clear();
}

void UnitOfWork::identify(QString document, const DocumentLookup& lookup)
{
    identify(std::move(document));
    m_countSql = lookup.sql();
    m_params = lookup.params();
    m_matchSql = lookup.matchSql(&m_matchParams);
    m_matchLabels = lookup.sentByLabels();
    m_sentBy = lookup.sentByText();
    m_labels = lookup.labels();
    m_stateSince = lookup.stateSince();
}

void UnitOfWork::tell(QString whereFound, QString ifNotStored)
{
    m_whereFound = std::move(whereFound);
    m_ifNotStored = std::move(ifNotStored);
}

UnitOfWork::Earlier UnitOfWork::settleEarlierSaves()
{
    LostAnswers& answers = lostAnswers();
    const QList<UnsettledSave> earlier = answers.unsettledOfKind(documentKind(m_document));
    for (const UnsettledSave& e : earlier) {
        // A window holds it on screen until its outcome is known: it is that
        // window's to look up.
        if (PendingSave::heldOnScreen(e.document))
            continue;
        // The document on screen is the one this run sent when it has its
        // name and details; one an earlier run left, or a window closed
        // before its outcome was known, is always another, whatever number
        // it had.
        const bool same = !e.earlier && !PendingSave::letGo(e.document) && e.document == m_document
            && e.details == m_details;
        LostAnswers::Finding found;
        try {
            found = answers.lookUp(e);
        } catch (const DbError& why) {
            if (same)
                throw DbError(LostAnswers::outcomeUnknownText(m_document, why.message(), m_deletion), why.sql(),
                              DbError::OutcomeUnknown);
            // Another document of this kind may be stored: this one waits
            // until that is known. The screen still showing the number the
            // earlier one took is named by what it holds.
            throw DbError(notStoredText(e.document == m_document ? onScreenText(m_document, m_details) : m_document,
                                        earlierUnknownText(e.document, why.message())),
                          why.sql(), DbError::Unreachable);
        }
        // One an earlier run settled (and told) is not told again.
        if (found.found == LostAnswers::Found::Settled) {
            answers.settle(e, true);
            continue;
        }
        if (same && found.unsure()) {
            // Neither stored nor not stored: the user, who can check,
            // decides; by default it stays as it was sent.
            switch (askUnchecked(e, m_mayLetGo ? Ask::StoreClearOrKeep : Ask::StoreOrKeep, found)) {
            case Unchecked::Store:
                answers.settle(e, true);
                continue;
            case Unchecked::Clear:
                answers.settle(e, true);
                return ThisLetGo;
            case Unchecked::Keep:
                break;
            }
            throw DbError(QStringLiteral("Nothing was stored now. %1; %2 stays on screen as it was sent.")
                              .arg(notKnownWhether(e.name(), NotKnown::Still), documentTitle(m_document)),
                          {}, DbError::OutcomeUnknown);
        }
        if (same) {
            // Found stored, the window tells it: it stays on the record
            // until the user has read that.
            if (found.stored()) {
                settleOnceTold(e);
                return ThisStored;
            }
            answers.settle(e, false);
            continue;
        }
        // Another document: the user is told what became of it, once. It
        // stays on the record until the message has been read (a program
        // killed before OK tells it at the next start).
        // The document on screen may be that one entered again when it is
        // stored, cannot be told, was another computer's, or was not stored
        // but one holding the same is since. Only a document the user types
        // (one with what lets the user know it: a supplier and invoice, a
        // total) can be typed again; a removal, a recall or a delete cannot.
        const bool mayBeThis =
            (found.stored() || found.unsure() || found.found == LostAnswers::Found::Elsewhere) && !e.details.isEmpty();
        answers.tell(e, found);
        // One that is stored may be the very document on screen entered
        // again: this save stops for the user to check. That one is off the
        // record now, so the next save stores what is on screen.
        if (mayBeThis) {
            throw DbError(QStringLiteral("Nothing of %1 was stored. Check that it is not %2 entered again; the "
                                         "next save stores it.")
                              .arg(onScreenText(m_document, m_details), e.name()),
                          {}, DbError::Stopped);
        }
    }
    return NoneOfThis;
}

namespace {
int g_commandDepth = 0;
quint64 g_commandSerial = 0;
QStringList g_storedInCommand;

void noteStored(const QString& document)
{
    if (!g_storedInCommand.contains(document))
        g_storedInCommand << document;
}
} // namespace

UnitOfWork::Command::Command()
{
    if (g_commandDepth++ == 0) {
        m_outermost = true;
        ++g_commandSerial;
        g_storedInCommand.clear();
    }
}

UnitOfWork::Command::~Command()
{
    --g_commandDepth;
    if (m_outermost) {
        g_storedInCommand.clear();
        // The window has told the user what this command found.
        lostAnswers().commandEnded();
    }
}

void UnitOfWork::settleOnceTold(const UnsettledSave& save)
{
    // Within a user's command the window tells it before the command ends;
    // outside one it is settled at once.
    if (g_commandDepth > 0)
        lostAnswers().setAside(save);
    else
        lostAnswers().settle(save, true);
}

QStringList UnitOfWork::storedInCommand() { return g_storedInCommand; }

quint64 UnitOfWork::Command::current() { return g_commandDepth > 0 ? g_commandSerial : 0; }

UnitOfWork::Outcome UnitOfWork::run(const std::function<void()>& work, const QString& resource)
{
    // The record of such saves that cannot be kept on the computer is told
    // once the unit has ended, however it ended.
    const auto tellProblems = [] {
        for (const QString& p : lostAnswers().takeProblems())
            msgBox(p, MbIcon::Exclamation);
    };
    try {
        Outcome outcome;
        {
            // A save may wait for another till from its first look-up on
            // (the table of marks checked again, an earlier save looked up,
            // its transaction): the cashier sees the wait cursor until it
            // has ended, however it ends.
            const Database::Busy waiting(Database::instance());
            outcome = runUnit(work, resource);
        }
        if (outcome != LetGo && outcome != NothingStored)
            noteStored(m_document);
        tellProblems();
        return outcome;
    } catch (...) {
        tellProblems();
        throw;
    }
}

UnitOfWork::Outcome UnitOfWork::runUnit(const std::function<void()>& work, const QString& resource)
{
    const ServerLimit::Action limit;
    // Earlier saves whose outcome is not known, of this document or another
    // of its kind: asked first, so that none is ever stored twice.
    switch (settleEarlierSaves()) {
    case ThisStored:
        return StoredBefore;
    case ThisLetGo:
        return LetGo;
    case NoneOfThis:
        break;
    }
    // A check of the table of marks that concluded nothing runs again first,
    // and the table's own row is read (or made) before the save begins; what
    // it finds is said once.
    LostAnswers& answers = lostAnswers();
    const auto say = [](const QString& text) {
        if (text.isEmpty())
            return;
        const Database::UserAnswers userAnswers(Database::instance());
        msgBox(text, MbIcon::Exclamation);
    };
    // Before each run: what stands in its way said, and whether it marks.
    const auto prepare = [&] {
        try {
            say(answers.beforeSave());
        } catch (const DbError& e) {
            throw failedBeforeCommit(e);
        }
        return answers.marking();
    };
    bool marked = prepare();
    for (bool again = false;; again = true) {
        const Attempt attempt = runTransaction(work, resource, marked);
        if (attempt.tableRowGone) {
            // The table lost its own row between the read and the save (a
            // clean-up, a table made anew): nothing was stored; the row is
            // read (or made) again and the save runs once more.
            if (again)
                throw DbError(QStringLiteral("The table of marks App_SaveMark lost its rows twice while %1 was being "
                                             "saved. Nothing of it was stored; it stays on screen: save it again.")
                                  .arg(m_document));
            marked = prepare();
            continue;
        }
        if (!attempt.markTableFailure)
            return attempt.outcome;
        // Nothing was stored: its transaction was rolled back. The table of
        // marks is gone, or a right on it was taken back: what is missing is
        // found out as the start does, said once, and the save goes on in
        // the same press (the work runs again), without its mark unless the
        // table is usable again. A till never stops selling for it.
        say(answers.checkAgain());
        if (again)
            throw *attempt.markTableFailure;
        marked = answers.usable();
    }
}

DbError UnitOfWork::failedBeforeCommit(const DbError& e) const
{
    // Nothing was stored. A connection lost on the way is opened again at
    // once, so that the message says whether the server can be reached.
    Database& d = Database::instance();
    if (e.kind() == DbError::Unreachable)
        return DbError(notStoredText(m_document, e.message()), e.sql(), DbError::Unreachable);
    if (e.kind() == DbError::OutcomeUnknown || !d.linkLost() || !d.pastLimit().isEmpty())
        return e;
    QString why;
    if (!d.restoreLink(&why))
        return DbError(notStoredText(m_document, Database::unreachableMessage(why)), e.sql(), DbError::Unreachable);
    return DbError(e.message() + QStringLiteral(" The connection has been opened again."), e.sql());
}

UnsettledSave UnitOfWork::described() const
{
    UnsettledSave entry;
    entry.document = m_document;
    entry.details = m_details;
    entry.countSql = m_countSql;
    entry.params = m_params;
    entry.labels = m_labels;
    entry.stateSince = m_stateSince;
    entry.whereFound = m_whereFound;
    entry.ifNotStored = m_ifNotStored;
    entry.deletion = m_deletion;
    entry.matchSql = m_matchSql;
    entry.matchParams = m_matchParams;
    entry.matchLabels = m_matchLabels;
    entry.sentBy = m_sentBy;
    return entry;
}

UnitOfWork::Attempt UnitOfWork::runTransaction(const std::function<void()>& work, const QString& resource, bool marked)
{
    Database& d = Database::instance();
    LostAnswers& answers = lostAnswers();
    // Named on the computer before the transaction begins, with the mark it
    // is to write; off the record once the outcome is known.
    m_sent = answers.sending(described(), marked);
    // What its transaction did to the table besides its mark: this save's
    // alone.
    LostAnswers::Marked done;
    // On the record until its outcome is given to it (stored, failed, or
    // its answer lost).
    bool recorded = true;
    const auto settled = [&] {
        if (recorded)
            answers.failed(m_sent);
        recorded = false;
    };
    try {
        // Held in an optional so that a mark that met the table of marks
        // gone can roll it back before the record is taken off.
        std::optional<Transaction> tx(std::in_place, resource);
        m_storesNothing = false;
        work();
        if (m_storesNothing) {
            // Nothing to store: rolled back, and no mark left.
            tx.reset();
            settled();
            return {NothingStored, {}, false};
        }
        // The document as the work named it (its number taken now).
        m_sent = answers.named(described(), m_sent);
        if (marked) {
            try {
                done = answers.mark(m_sent);
                if (!done.written) {
                    // The table lost its own row since it was read: rolled
                    // back, and run again once a row is read or made.
                    tx.reset();
                    settled();
                    return {Stored, {}, true};
                }
            } catch (const DbError& e) {
                if (!answers.isTableFailure(e) || d.linkLost())
                    throw;
                // The table of marks is gone, or a right on it was taken
                // back: the transaction is rolled back, nothing was stored,
                // and the save may run again.
                tx.reset();
                settled();
                return {Stored, e, false};
            }
        }
        tx->commit();
        answers.stored(m_sent, done);
        recorded = false;
        return {Stored, {}, false};
    } catch (const DbError& e) {
        if (e.kind() != DbError::OutcomeUnknown) {
            settled();
            throw failedBeforeCommit(e);
        }
        // The commit was sent, but its answer was lost: the server is asked
        // whether it is stored, by the probe the work gave or by its mark.
        // Found stored it returns; else it throws, off the record when
        // found not stored, written down while that cannot be told.
        recorded = false;
        answers.answerLost(m_sent, done, e, m_ownProbe ? m_stored : std::function<bool()>());
        return {Stored, {}, false};
    } catch (...) {
        settled();
        throw;
    }
}
