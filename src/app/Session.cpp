#include "app/Session.h"

#include "app/frmIntro.h"
#include "platform/LostAnswers.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/SaveJournal.h"
#include "platform/SaveLookUp.h"
#include "platform/System.h"

#include <QCoreApplication>
#include <cstdio>

qint32 currentUserId = 0;
QString currentUserName;

namespace {
std::function<void()> g_endHandler;
}

void setProgramEndHandler(std::function<void()> handler) { g_endHandler = std::move(handler); }

bool openDataSource(const QString& dsn, const QString& user, const QString& password, QString* why)
{
    closeDataSource();
    if (!db().open(dsn, user, password, why))
        return false;
    // What an earlier run left unsettled on this data source and till; its
    // table of marks is looked for again at the start.
    lostAnswers().opened(dsn, sys::tillId());
    return true;
}

void closeDataSource()
{
    lostAnswers().closing();
    db().close();
}

bool startProgram()
{
    QString why;
    bool reached = openDataSource(QString::fromLatin1(kDataSourceName), QString(), QString(), &why);
    if (reached) {
        // A data source that opens but holds no shop (for instance a database
        // file the driver has just created empty because the path was wrong)
        // is as unreachable as a missing one: the login could not read a user.
        try {
            db().scalar(QStringLiteral("select count(*) from App_UserManagement"));
        } catch (const DbError& e) {
            why = e.message();
            closeDataSource();
            reached = false;
        }
    }
    if (!reached) {
        // Every way of failing to reach the data gets the same plain message;
        // the driver's own words go to the console for the administrator.
        std::fprintf(stderr, "quennor: cannot open data source %s: %s\n", kDataSourceName,
                     qPrintable(why));
        msgBox(QStringLiteral("Can't Access Data from Server, Please Contact Network Administrator for Details"),
               MbIcon::Information);
        return false;
    }
    // Every save writes its mark in a table of its own: made here when the
    // shop's database lacks it and the login may; else said once.
    const QString marks = lostAnswers().prepare();
    if (!marks.isEmpty())
        msgBox(marks, MbIcon::Exclamation);
    reportUnsettledSaves();
    form<frmIntro>().Show();
    return true;
}

void reportUnsettledSaves()
{
    // A record of such saves that cannot be kept (or read) on this computer
    // is said first.
    for (const QString& p : lostAnswers().takeProblems())
        msgBox(p, MbIcon::Exclamation);
    // Another till's, or an earlier version's, left in this data folder:
    // told, and left for the run whose they are.
    for (const QString& p : lostAnswers().othersToCheck())
        msgBox(p, MbIcon::Exclamation);
    // Each save an earlier run sent without learning its outcome is looked
    // up now and the user told, by its number, what became of it: once. It
    // is taken off the record only when the message has been read (OK
    // pressed); a program closed or killed before that tells it again.
    // Once the server could not be asked about one, the rest are not asked
    // either: a server gone silent would otherwise hold the start for one
    // limit each.
    QString cannotAsk;
    const QList<UnsettledSave> earlier = lostAnswers().unsettled();
    for (const UnsettledSave& e : earlier) {
        if (!e.earlier)
            continue;
        LostAnswers::Finding found;
        try {
            if (!cannotAsk.isEmpty())
                throw DbError(cannotAsk);
            found = lostAnswers().lookUp(e);
        } catch (const DbError& why) {
            cannotAsk = why.message();
            msgBox(QStringLiteral("%1: the database server could not be asked. Do not enter it again until that is "
                                  "known: saving another %2 asks about it first, and the program asks again when it "
                                  "next starts. (%3)")
                       .arg(notKnownWhether(e.title(), NotKnown::Yet), e.kind(), cannotAsk),
                   MbIcon::Exclamation);
            continue;
        }
        // Settled and told by an earlier run that could not take it off the
        // record: nothing is told again.
        lostAnswers().tell(e, found);
    }
}

bool exitAppli()
{
    if (msgBox(QStringLiteral("Would you like to exit Quennor"), MbIcon::Question, MbButtons::YesNo) != MbResult::Yes)
        return false;
    forms::setEnding(true);
    closeDataSource();
    if (g_endHandler) {
        g_endHandler();
        return true;
    }
    forms::releaseAll();
    QCoreApplication::exit(0);
    return true;
}
