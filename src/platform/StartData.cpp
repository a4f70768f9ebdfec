/*
 * Runs a window's start reading and, when the database throws DbError, keeps it owed so that
 * ready() can run it again before the next action that needs it. readOrSay() tells a failure in a
 * critical message built by failureText().
 */
#include "platform/StartData.h"

#include "platform/Application.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"

bool StartData::read(std::function<void()> reading, QString* failure)
{
    // Cleared first, so a reading that succeeds leaves nothing owed.
    m_owed = nullptr;
    try {
        reading();
        return true;
    } catch (const DbError& e) {
        // Only a DbError keeps the reading owed; any other exception passes through with nothing
        // owed.
        m_owed = std::move(reading);
        if (failure)
            *failure = e.message();
        return false;
    }
}

bool StartData::readOrSay(std::function<void()> reading)
{
    QString failure;
    if (read(std::move(reading), &failure))
        return true;
    msgBox(failureText(failure), MbIcon::Critical);
    return false;
}

bool StartData::ready()
{
    if (!m_owed)
        return true;
    // A copy of m_owed is passed, because read() clears m_owed before it runs the reading.
    return readOrSay(m_owed);
}

QString StartData::failureText(const QString& failure) const
{
    const QString text = QStringLiteral("%1 could not read its data: %2").arg(m_what, failure);
    // Read just after a save of the same command: the save stands.
    return afterStoredText(text);
}
