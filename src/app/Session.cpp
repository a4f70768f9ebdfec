#include "app/Session.h"

#include "app/frmIntro.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/SaveJournal.h"

#include <QCoreApplication>
#include <cstdio>

qint32 currentUserId = 0;
QString currentUserName;

namespace {
std::function<void()> g_endHandler;
}

void setProgramEndHandler(std::function<void()> handler) { g_endHandler = std::move(handler); }

bool startProgram()
{
    QString why;
    bool reached = db().open(QString::fromLatin1(kDataSourceName), QString(), QString(), &why);
    if (reached) {
        // A data source that opens but holds no shop (for instance a database
        // file the driver has just created empty because the path was wrong)
        // is as unreachable as a missing one: the login could not read a user.
        try {
            db().scalar(QStringLiteral("select count(*) from App_UserManagement"));
        } catch (const DbError& e) {
            why = e.message();
            db().close();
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
    reportUnsettledSaves();
    form<frmIntro>().Show();
    return true;
}

void reportUnsettledSaves()
{
    // Each save an earlier run sent without learning its outcome is looked
    // up now and the user told, by its number, what became of it.
    const QList<UnsettledSave> earlier = db().unsettledSaves();
    for (const UnsettledSave& e : earlier) {
        bool stored = false;
        try {
            stored = db().isStored(e);
        } catch (const DbError& why) {
            msgBox(QStringLiteral("It is not known yet whether %1 was stored: the database server could not be "
                                  "asked. Do not enter it again until that is known: saving another %2 asks about it "
                                  "first, and the program asks again when it next starts. (%3)")
                       .arg(e.title(), e.kind(), why.message()),
                   MbIcon::Exclamation);
            continue;
        }
        db().settle(e.document);
        if (stored)
            msgBox(QStringLiteral("%1 was stored at %2; %3.")
                       .arg(e.title(), e.sent.time().toString(QStringLiteral("HH:mm")), e.whereFound),
                   MbIcon::Information);
        else
            msgBox(QStringLiteral("%1 was not stored: %2.").arg(e.title(), e.ifNotStored), MbIcon::Exclamation);
    }
}

bool exitAppli()
{
    if (msgBox(QStringLiteral("Would you like to exit Quennor"), MbIcon::Question, MbButtons::YesNo) != MbResult::Yes)
        return false;
    forms::setEnding(true);
    db().close();
    if (g_endHandler) {
        g_endHandler();
        return true;
    }
    forms::releaseAll();
    QCoreApplication::exit(0);
    return true;
}
