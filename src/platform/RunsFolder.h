#pragma once
// The folder of the locks the running copies hold, beside the journals
// ("running"), used through a descriptor of its own: opened without
// following a link, so that nothing outside the data folder is read,
// written or taken away through it. Only files of the program's own naming
// are used there: a run's lock (its identity), "<run>.new" while it is made,
// and "<run>.named" (see SaveJournal::named).
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace record {

// A run's identity as its lock file is named.
bool isRunName(const QString& name);
// Makes the folder when missing and opens it; -1 when it cannot be had or
// is not a folder of its own (`why` says so).
int openRunsFolder(const QString& dataFolder, QString* why);
// The names in the folder.
QStringList namesIn(int runsFd);
// The file beside a run's lock that says how its works named their saves
// from within their transactions.
QByteArray namedFileOf(const QString& owner);
// Takes it away, when it is a plain file of the program's.
void removeNamed(int runsFd, const QString& owner);
// What a run's file says of how its works named their saves. One that is
// not a plain file of its own (a link, a pipe, a folder) is never read nor
// waited for: it is set aside under another name.
QList<QJsonObject> readNamed(int runsFd, const QString& owner);
// The run of the program that holds this lock file has ended: the lock is
// free (the process is gone, whatever took its number since, or the
// computer was started again), or there is no such file. A lock found free
// is taken away. A name of the program's naming that is no plain file holds
// no run's lock: that run has ended, and the file is left as it is.
bool runEnded(int runsFd, const QString& owner);

} // namespace record
