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
    if (!db().open(QString::fromLatin1(kDataSourceName), QString(), QString(), &why)) {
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
