#include "platform/LostAnswers.h"

#include "platform/Db.h"
#include "platform/MsgBox.h"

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
    m_inFlightDone.clear();
    m_inFlightSettled.clear();
}

bool LostAnswers::mark(const UnsettledSave& entry)
{
    // Only marks no record on the disk names, by their identifiers.
    m_inFlightDone = m_record.doneMarks();
    m_inFlightSettled = m_record.settledOnDisk();
    m_marks.takeAway(m_inFlightDone);
    m_marks.markSettled(m_inFlightSettled);
    return m_marks.writeMark(entry.mark, entry.document);
}

void LostAnswers::stored(const UnsettledSave& entry)
{
    m_record.stored(entry.document, entry.mark, m_inFlightDone, m_inFlightSettled);
    m_inFlightDone.clear();
    m_inFlightSettled.clear();
    writeSettledRows();
}

void LostAnswers::failed(const UnsettledSave& entry)
{
    // What its transaction took away or wrote was rolled back with it.
    m_inFlightDone.clear();
    m_inFlightSettled.clear();
    m_record.remove(entry.document, false);
    writeSettledRows();
}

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
