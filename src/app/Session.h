#pragma once
#include <QString>
#include <functional>

// The logged-in user, set by the login and read by every window.
extern qint32 currentUserId;
extern QString currentUserName;

// The data source every window works on.
inline const char* kDataSourceName = "dsnORVEL_X3";

// Opens the data source for this till: the connection, then the record of
// its saves whose outcome is not known (what runs that ended left on it),
// nothing known yet of its table of marks. What was open is closed first.
// False, with the driver's words in `why`, when it cannot be opened.
bool openDataSource(const QString& dsn, const QString& user, const QString& password, QString* why = nullptr);
// Closes it: the settled rows still owed written while the connection is
// there and the record let go, then the connection.
void closeDataSource();

// Opens the connection and shows the login window; false when the program
// must end (the reason has been shown).
bool startProgram();

// Looks up every save an earlier run of the program sent to the database
// without learning whether it was stored (its answer lost, or the program
// closed or killed first), and tells the user what became of each. Run
// once the connection is open at start-up.
void reportUnsettledSaves();

// The exit question: on Yes the connection is released and the program ends
// at once, no window asked. Returns true when the program is ending.
bool exitAppli();

// Test seam: what ending the program does.
void setProgramEndHandler(std::function<void()> handler);
