/*
 * Gives each test function a fresh database with a TDS endpoint over it, connects the program to
 * that endpoint through FreeTDS, and tears both down again in order. It also runs the program's
 * start-up steps on a data source that is already open. init must come first, because connectTill
 * and addDataSource use the endpoint it makes.
 */
#include "TillServer.h"

#include "Fixture.h"

#include "app/Session.h"
#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/SaveJournal.h"

#include <QHash>
#include <QtTest>

namespace tds {

QString deniedText(const QString& right)
{
    return QStringLiteral("The %1 permission was denied on the object 'App_SaveMark', database 'shop', schema 'dbo'.")
        .arg(right);
}

TillServer::TillServer(const QString& user, const QString& password) : m_user(user), m_password(password) {}

TillServer::~TillServer() = default;

void TillServer::init(const QString& sql)
{
    testenv::freshDatabase(sql, true);
    m_endpoint = std::make_unique<Endpoint>(m_user, m_password, testenv::databasePath());
}

void TillServer::cleanup(const std::function<void()>& between)
{
    if (!m_endpoint)
        return;
    // Forms go first, so none still uses the connection when disconnectProgram closes it. The
    // endpoint goes last, once the program has let go of it.
    forms::releaseAll();
    if (between)
        between();
    disconnectProgram();
    m_endpoint.reset();
}

void TillServer::connectTill(int timeoutSeconds, bool checkMarks)
{
    QString why;
    QVERIFY2(connectProgram(*m_endpoint, m_user, m_password, timeoutSeconds, &why), qPrintable(why));
    if (checkMarks)
        lostAnswers().prepare();
    m_endpoint->clearRequests();
}

QString TillServer::addDataSource(const QString& prefix, int timeoutSeconds)
{
    // Serials count per prefix for the whole run, so names do not repeat: "dsnA" gives "dsnA1",
    // then "dsnA2".
    static QHash<QString, int> serials;
    const QString dsn = prefix + QString::number(++serials[prefix]);
    useOwnDriverSettings();
    [&] { QVERIFY(writeDataSource(*m_endpoint, dsn, timeoutSeconds)); }();
    return dsn;
}

} // namespace tds

namespace testenv {

void startOnTheOpenDataSource()
{
    const QString marks = lostAnswers().prepare();
    if (!marks.isEmpty())
        msgBox(marks, MbIcon::Exclamation);
    reportUnsettledSaves();
}

bool startOn(const QString& dsn, const QString& user, const QString& password, QString* why)
{
    if (!openDataSource(dsn, user, password, why))
        return false;
    startOnTheOpenDataSource();
    return true;
}

} // namespace testenv
