#pragma once
// A save whose commit reaches the server but whose answer never comes back.
#include "TdsEndpoint.h"

namespace tds {

// The commit of the next save (the first one after the unit of work takes
// its lock) reaches the server and runs there, or not; then the connection
// drops and, unless told otherwise, the server stops: whether the document
// was stored cannot be known until the server is back (resume). Saves
// after it commit as usual.
void loseNextCommitAnswer(Endpoint& server, bool commitRuns, bool serverStops = true);

} // namespace tds
