#include "platform/Application.h"

#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/ServerLimit.h"
#include "platform/UnitOfWork.h"

#include <QAbstractButton>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>

#include <optional>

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

// Gives the keyboard back when a window goes. With a window manager, the
// manager hands the keyboard to the window below when a message box, a
// dialog or a child window closes; a till that runs the program alone on its
// display has none, and there the keyboard falls to the screen's root: the
// program is left without an active window, and while typing still reaches
// the boxes under the pointer, no F-key or Ctrl shortcut works. So when the
// program hides a window, and no visible window is active once the events of
// the moment are handled, the window shown or activated most recently that is
// still on screen is made active again (a modal one first), which on every
// platform takes the keyboard.
//
// The window the program shows or brings to the front itself (giveKeyboardTo)
// is the most recent from that moment, even when it was on screen already:
// its activation may not have come back from the window system when the
// keeper looks, and the keeper then asks for that same window, never another.
// A window that the user or the window manager hides (minimised) moves the
// keyboard nowhere: the window manager leaves it where the user wants it.
class KeyboardKeeper : public QObject {
public:
    using QObject::QObject;

    void chosen(QWidget* w)
    {
        if (w && w->isWindow())
            makeNewest(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowActivate && type != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || !takesKeyboard(w))
            return false;
        if (type == QEvent::Hide) {
            // A hide from the window system (minimising) is the user's.
            if (event->spontaneous())
                return false;
            if (!m_pending) {
                m_pending = true;
                QTimer::singleShot(0, this, [this] { giveBack(); });
            }
        } else {
            makeNewest(w);
        }
        return false;
    }

private:
    void makeNewest(QWidget* w)
    {
        m_recent.removeAll(w);
        m_recent.removeAll(nullptr);
        m_recent.append(w);
    }

    static bool takesKeyboard(const QWidget* w)
    {
        switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
        case Qt::Desktop:
            return false;
        default:
            return !w->testAttribute(Qt::WA_ShowWithoutActivating)
                && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        }
    }

    static bool canTake(const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); }

    void giveBack()
    {
        m_pending = false;
        if (canTake(QApplication::activeWindow()) || QApplication::closingDown())
            return;
        QWidget* target = QApplication::activeModalWidget();
        if (!canTake(target)) {
            target = nullptr;
            // The newest window on screen, preferring one that takes input.
            for (auto it = m_recent.crbegin(); it != m_recent.crend() && !target; ++it)
                if (canTake(*it) && (*it)->isEnabled())
                    target = *it;
            for (auto it = m_recent.crbegin(); it != m_recent.crend() && !target; ++it)
                if (canTake(*it))
                    target = *it;
        }
        if (target)
            target->activateWindow();
    }

    QList<QPointer<QWidget>> m_recent; // oldest first
    bool m_pending = false;
};

QPointer<KeyboardKeeper> g_keeper;
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(productName());
    setApplicationDisplayName(applicationTitle());
    installEventFilter(new AccessKeyPress(this));
    g_keeper = new KeyboardKeeper(this);
    installEventFilter(g_keeper);
}

void giveKeyboardTo(QWidget* window)
{
    if (!window)
        return;
    if (g_keeper)
        g_keeper->chosen(window);
    window->activateWindow();
}

void showDbError(const QString& what)
{
    // A failure met after a save of the same command was answered stored
    // (its receipt, the next document's start, the next window) did not
    // undo that save.
    if (!UnitOfWork::storedInCommand().isEmpty()) {
        msgBox(afterStoredText(what), MbIcon::Critical);
        return;
    }
    msgBox(QStringLiteral("The database could not complete the request; nothing was changed.\n\n%1").arg(what),
           MbIcon::Critical);
}

QString afterStoredText(const QString& why)
{
    const QStringList stored = UnitOfWork::storedInCommand();
    if (stored.isEmpty())
        return why;
    QString name = stored.last();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("%1 is stored. What was to follow it could not be done:\n\n%2").arg(name, why);
}

namespace {
// An event that is the user's command: a key, a click, a shortcut, a window
// closed.
bool usersCommand(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}
} // namespace

bool Application::notify(QObject* receiver, QEvent* event)
{
    // What the user's command does on the server (its look-ups, the window
    // it opens) is one action under the one limit; the failure that ends
    // it is said once, below or by the command itself.
    std::optional<UnitOfWork::Command> users;
    std::optional<ServerLimit::Action> command;
    if (usersCommand(event->type())) {
        users.emplace();
        command.emplace();
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const FormLoadFailed&) {
        // The window that failed to load has said why and is gone.
    } catch (const DbError& e) {
        showDbError(e.message());
    } catch (const std::exception& e) {
        msgBox(QStringLiteral("Unexpected error: %1").arg(QString::fromLocal8Bit(e.what())), MbIcon::Critical);
    }
    return false;
}
