/*
 * Puts scripts on a test endpoint that answer chosen requests themselves and return false for
 * every other one, so the endpoint serves those as usual. One script loses the reply to a single
 * commit. Another refuses to create tables and reports the save-mark table as missing while the
 * lost-answer store prepares. The last two functions remove their script once done.
 */
#include "LostAnswer.h"

#include "Fixture.h"
#include "SaleDriver.h"
#include "TillServer.h"

#include "platform/LostAnswers.h"
#include "platform/Db.h"

#include <memory>

namespace tds {

void loseNextCommitAnswer(Endpoint& server, bool commitRuns, bool serverStops)
{
    static const QString lockBatch = QStringLiteral("sp_getapplock");
    static const QString commit = QStringLiteral("if @@trancount > 0 commit transaction");
    Endpoint* endpoint = &server;
    Reply reply;
    // With commitRuns the reply first runs the commit on the database, so the document may be
    // stored even though its answer is dropped.
    if (commitRuns)
        reply.fromDatabase();
    reply.drop();
    // The flags are shared pointers so that every copy of the lambda sees one state. A batch
    // naming the lock arms the script, and only the first commit after that gets the dropped
    // reply.
    auto locked = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    server.setScript([=](const Request& r, Reply& out) {
        *locked = *locked || r.text.contains(lockBatch);
        if (*done || !*locked || !r.text.startsWith(commit))
            return false;
        *done = true;
        out = reply;
        // The endpoint is captured as a pointer, so the stop runs after the reply on the same
        // server.
        if (serverStops)
            out.then([endpoint] { endpoint->stop(); });
        return true;
    });
}

QStringList tenderOnceTheServerIsBack(Endpoint& server)
{
    server.setScript(nullptr);
    server.resume();
    testenv::Messages::clear();
    testenv::typeKey(Qt::Key_F2);
    return testenv::Messages::texts();
}

QString startWithoutSaveMarks(Endpoint& server)
{
    server.setScript([](const Request& r, Reply& out) {
        const bool create = r.text.startsWith(QLatin1String("create"), Qt::CaseInsensitive);
        if (create)
            out.error(262, kCreateDenied, 14);
        else if (r.text.contains(QLatin1String("App_SaveMark"), Qt::CaseInsensitive))
            out.error(208, kNoObject);
        else
            return false;
        return true;
    });
    // prepare runs while the script refuses create with error 262 and answers any App_SaveMark
    // reference with error 208. Its message is returned after the script is removed.
    const QString said = lostAnswers().prepare();
    server.setScript(nullptr);
    return said;
}

} // namespace tds
