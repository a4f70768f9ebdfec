#pragma once
// A save whose commit reaches the server but whose answer never comes back.
#include "TdsEndpoint.h"

#include <QString>
#include <QStringList>

namespace tds {

// The commit of the next save (the first one after the unit of work takes
// its lock) reaches the server and runs there, or not; then the connection
// drops and, unless told otherwise, the server stops: whether the document
// was stored cannot be known until the server is back (resume). Saves
// after it commit as usual.
void loseNextCommitAnswer(Endpoint& server, bool commitRuns, bool serverStops = true);

// The server answers again (its script let go), and the cashier presses
// Tender (F2) on the bill on screen: what the till said.
QStringList tenderOnceTheServerIsBack(Endpoint& server);

// The shop's database has no table of save marks and the login may not make
// it: the start's check of the table is made so (its message given back),
// and the program's saves go on without marks.
QString startWithoutSaveMarks(Endpoint& server);

} // namespace tds
