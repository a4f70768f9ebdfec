#include "platform/LostAnswers.h"

#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/System.h"

#include <QUuid>

LostAnswers& lostAnswers()
{
    static LostAnswers answers(Database::instance());
    return answers;
}

void LostAnswers::opened(const QString& dsn, const QString& till)
{
    // Another database: its table of marks is looked for again at the start.
    m_marks.forget();
    m_record.open(dsn, till);
}

void LostAnswers::closing()
{
    // A save settled while its record could not be rewritten (a full disk)
    // is never told again at the next start: its row says so.
    writeSettledRows();
    m_record.close();
}

// ---------------------------------------------------------------- a save

UnsettledSave LostAnswers::sending(UnsettledSave described, bool marked)
{
    UnsettledSave entry = std::move(described);
    entry.sent = sys::now();
    entry.till = sys::tillId();
    entry.computer = sys::computerName();
    entry.system = sys::systemId();
    if (marked) {
        entry.mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
        entry.table = m_marks.identity();
    }
    m_record.add(entry);
    return entry;
}

UnsettledSave LostAnswers::named(UnsettledSave described, const UnsettledSave& sent)
{
    UnsettledSave entry = std::move(described);
    entry.sent = sent.sent;
    entry.till = sent.till;
    entry.computer = sent.computer;
    entry.system = sent.system;
    entry.mark = sent.mark;
    entry.table = sent.table;
    m_record.named(sent.document, entry);
    return entry;
}

LostAnswers::Marked LostAnswers::mark(const UnsettledSave& entry)
{
    // Only marks no record on the disk names, by their identifiers.
    Marked marked;
    marked.takenAway = m_record.doneMarks();
    marked.settled = m_record.settledOnDisk();
    m_marks.takeAway(marked.takenAway);
    m_marks.markSettled(marked.settled);
    marked.written = m_marks.writeMark(entry.mark, entry.document);
    return marked;
}

void LostAnswers::stored(const UnsettledSave& entry, const Marked& marked)
{
    m_record.stored(entry.document, entry.mark, marked.takenAway, marked.settled);
    writeSettledRows();
}

void LostAnswers::failed(const UnsettledSave& entry)
{
    // What its transaction took away or wrote was rolled back with it.
    m_record.remove(entry.document, false);
    writeSettledRows();
}

QString LostAnswers::outcomeUnknownText(const QString& document, const QString& detail, bool deletion)
{
    return QStringLiteral("%1 %2 stays on screen; once the server can be reached, %3 it first looks %4 up and never "
                          "stores it twice. (%5)")
        .arg(notKnownYetText(document), documentTitle(document),
             deletion ? QStringLiteral("deleting") : QStringLiteral("saving"), document, detail);
}

void LostAnswers::answerLost(const UnsettledSave& entry, const Marked& marked, const DbError& late,
                             const std::function<bool()>& probe)
{
    // The commit was sent; its outcome is found out from the server.
    // Meanwhile the record names it as the work named it.
    m_record.add(entry);
    // A save that cannot be looked up (it left no mark, its table of marks
    // is gone or cannot be read now, or a like one is stored while its mark
    // is not) stays written down and on screen, neither stored nor not
    // stored.
    const auto cannotTell = [&](const Finding& found) {
        return DbError(QStringLiteral("%1: %2; %3. %4 stays on screen as it was sent; check whether it is stored "
                                      "before saving it again, which asks first. (%5)")
                           .arg(notKnownWhether(entry.document), answerLostText(), notKnownWhy(entry, found),
                                documentTitle(entry.document), late.message()),
                       late.sql(), DbError::OutcomeUnknown);
    };
    if (!probe && entry.mark.isEmpty())
        throw cannotTell(Finding::of(Found::NoMark));
    Finding found;
    try {
        if (probe)
            found.found = probe() ? Found::Stored : Found::NotStored;
        else
            found = lookUp(entry);
    } catch (const DbError& why) {
        // Stays written down (in memory as well as on the computer) until
        // it is looked up.
        throw DbError(outcomeUnknownText(entry.document, late.message() + QStringLiteral(" ") + why.message(),
                                         entry.deletion),
                      late.sql(), DbError::OutcomeUnknown);
    }
    if (found.unsure())
        throw cannotTell(found);
    if (found.stored()) {
        stored(entry, marked);
        return;
    }
    failed(entry);
    throw DbError(late.message(), late.sql());
}

// ---------------------------------------------------------------- looking up

QList<UnsettledSave> LostAnswers::unsettledOfKind(const QString& kind) const
{
    QList<UnsettledSave> out;
    for (const UnsettledSave& e : m_record.entries())
        if (e.kind().compare(kind, Qt::CaseInsensitive) == 0)
            out << e;
    return out;
}

void LostAnswers::settle(const UnsettledSave& save, bool told)
{
    m_record.remove(save.document, save.earlier, told);
    writeSettledRows();
}

void LostAnswers::tell(const UnsettledSave& save, const Finding& found)
{
    // It stays on the record until the message has been read: a program
    // killed before OK tells it at the next start.
    if (found.found != Found::Settled) {
        const Database::UserAnswers userAnswers(m_db);
        msgBox(text(save, found), found.stored() ? MbIcon::Information : MbIcon::Exclamation);
    }
    settle(save, true);
}

void LostAnswers::commandEnded()
{
    m_record.toldAll();
    writeSettledRows();
}

void LostAnswers::writeSettledRows()
{
    // Outside a save only: a save writes them with its own mark.
    const QStringList pending = m_record.settledOnDisk();
    if (pending.isEmpty() || m_db.inTransaction() || !m_marks.writing() || !m_db.isOpen() || m_db.linkLost())
        return;
    try {
        m_marks.markSettled(pending);
        m_record.settledRowsWritten(pending);
    } catch (const DbError&) {
        // Left for the next save, which writes them with its mark.
    }
}
