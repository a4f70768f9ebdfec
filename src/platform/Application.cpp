#include "platform/Application.h"

#include "platform/Db.h"
#include "platform/MsgBox.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(productName());
    setApplicationDisplayName(applicationTitle());
}

void showDbError(const QString& what)
{
    msgBox(QStringLiteral("The database could not complete the request; nothing was changed.\n\n%1").arg(what),
           MbIcon::Critical);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        showDbError(e.message());
    } catch (const std::exception& e) {
        msgBox(QStringLiteral("Unexpected error: %1").arg(QString::fromLocal8Bit(e.what())), MbIcon::Critical);
    }
    return false;
}
