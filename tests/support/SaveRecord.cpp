#include "SaveRecord.h"

#include "platform/LostAnswers.h"
#include "platform/Db.h"

#include <QStringList>
#include <QTest>

namespace testenv {

namespace {

// The look-up as it is asked, with its values and their kinds, for a
// failure's message.
QString lookupText(const UnsettledSave& save)
{
    QStringList values;
    for (const QVariant& v : save.params)
        values << QStringLiteral("%1 (%2)").arg(v.toString(), QString::fromLatin1(v.typeName()));
    return save.countSql + QStringLiteral(" with ") + values.join(QStringLiteral(", "));
}

} // namespace

SaveRecord::SaveRecord() : m_before(db().beforeStatement), m_armed(true)
{
    db().beforeStatement = [this](const QString& sql) {
        if (m_before)
            m_before(sql);
        // The record of the save being committed; it is taken off right
        // after the commit.
        if (sql == QLatin1String("COMMIT"))
            m_caught += lostAnswers().unsettled();
    };
}

SaveRecord::~SaveRecord() { release(); }

void SaveRecord::release()
{
    if (m_armed)
        db().beforeStatement = m_before;
    m_armed = false;
}

QString SaveRecord::check(const QString& change)
{
    release();
    QStringList documents;
    for (const UnsettledSave& s : m_caught)
        documents << s.document;
    if (!QTest::qVerify(m_caught.size() == 1, "one record caught at the commit",
                        qPrintable(QStringLiteral("caught: [%1]").arg(documents.join(QStringLiteral(", ")))),
                        __FILE__, __LINE__))
        return {};
    const UnsettledSave record = m_caught.first();
    const QString how = lookupText(record);

    // Asked as after a lost answer: the document the save stored, as sent.
    const QString stored = LostAnswers::text(record, lostAnswers().lookUp(record));
    if (!QTest::qCompare(stored, LostAnswers::text(record, LostAnswers::Found::Stored),
                         qPrintable(QStringLiteral("found by ") + how), "Stored", __FILE__, __LINE__))
        return {};

    // The stored row with one column changed is still stored, told as
    // changed or deleted since; without its mark it is not stored, whatever
    // the rows hold. Undone when the unit of work rolls back.
    LostAnswers::Finding changed, unmarked;
    {
        Transaction tx;
        const int rows = db().exec(change);
        if (!QTest::qCompare(rows, 1, "rows changed", "1", __FILE__, __LINE__))
            return {};
        changed = lostAnswers().lookUp(record);
        db().exec(QStringLiteral("delete from App_SaveMark where MarkId = ?"), {record.mark});
        unmarked = lostAnswers().lookUp(record);
    }
    if (!QTest::qVerify(changed.found == LostAnswers::Found::StoredChanged || changed.found == LostAnswers::Found::StoredDeleted,
                        "changed since", qPrintable(QStringLiteral("after ") + change + QStringLiteral(": ")
                                                    + LostAnswers::text(record, changed)),
                        __FILE__, __LINE__))
        return {};
    if (!QTest::qVerify(unmarked.found == LostAnswers::Found::NotStored, "not stored without its mark",
                        qPrintable(LostAnswers::text(record, unmarked)), __FILE__, __LINE__))
        return {};
    return record.title();
}

} // namespace testenv
