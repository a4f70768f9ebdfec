#include "app/Session.h"

#include "app/frmIntro.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"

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
    form<frmIntro>().Show();
    return true;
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
