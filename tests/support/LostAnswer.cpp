#include "LostAnswer.h"

#include <memory>

namespace tds {

void loseNextCommitAnswer(Endpoint& server, bool commitRuns, bool serverStops)
{
    static const QString lockBatch = QStringLiteral("sp_getapplock");
    static const QString commit = QStringLiteral("if @@trancount > 0 commit transaction");
    Endpoint* endpoint = &server;
    Reply reply;
    if (commitRuns)
        reply.fromDatabase();
    reply.drop();
    auto locked = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    server.setScript([=](const Request& r, Reply& out) {
        *locked = *locked || r.text.contains(lockBatch);
        if (*done || !*locked || !r.text.startsWith(commit))
            return false;
        *done = true;
        out = reply;
        if (serverStops)
            out.then([endpoint] { endpoint->stop(); });
        return true;
    });
}

} // namespace tds
