#include "platform/Application.h"

#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"

#include <QAbstractButton>
#include <QShortcutEvent>

namespace {
// Answers a button's access key with an immediate press instead of Qt's
// animated click. Only a key that reaches one control alone is taken; a
// shared one goes on to the button, which moves the focus.
class AccessKeyPress : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button)
            return false;
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
            return false;
        pressByAccessKey(button);
        return true;
    }
};
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(productName());
    setApplicationDisplayName(applicationTitle());
    installEventFilter(new AccessKeyPress(this));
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
