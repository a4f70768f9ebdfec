/*
 * Starts the sqlite3 shell on the test database and writes the SQL followed by a select of
 * 'ready'. It reads the merged output until that word shows or 10 seconds pass with no output.
 * Standin stays open, so the shell's transaction and locks last until letGo.
 */
#include "OtherConnection.h"

#include "Fixture.h"

namespace testenv {

OtherConnection::OtherConnection(const QString& sql)
{
    m_p.setProcessChannelMode(QProcess::MergedChannels);
    m_p.start(QStringLiteral("sqlite3"), {databasePath()});
    m_p.write((sql + QStringLiteral("\nselect 'ready';\n")).toUtf8());
    while (!m_out.contains("ready") && m_p.waitForReadyRead(10000))
        m_out += m_p.readAll();
}

OtherConnection::~OtherConnection() { letGo(); }

void OtherConnection::letGo()
{
    if (m_p.state() == QProcess::NotRunning)
        return;
    m_p.closeWriteChannel(); // the open transaction ends with the program
    // A shell still running after 5 seconds is killed, and its remaining output is kept.
    if (!m_p.waitForFinished(5000))
        m_p.kill();
    m_p.waitForFinished(5000);
    m_out += m_p.readAll();
}

} // namespace testenv
