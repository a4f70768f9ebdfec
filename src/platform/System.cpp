#include "platform/System.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSysInfo>
#include <QWidget>

namespace sys {
namespace {
QString g_nameOverride;
QString g_systemOverride;
int g_beeps = 0;
std::function<QDateTime()> g_now;
} // namespace

QString computerName()
{
    if (!g_nameOverride.isEmpty())
        return g_nameOverride;
    return QSysInfo::machineHostName();
}

void setComputerNameOverride(const QString& name) { g_nameOverride = name; }

QString systemId()
{
    if (!g_systemOverride.isEmpty())
        return g_systemOverride;
    static const QString id = [] {
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile f(QString::fromLatin1(path));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray raw = f.readAll().trimmed();
            if (!raw.isEmpty())
                return QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Sha1).toHex().left(12));
        }
        return QString();
    }();
    return id;
}

void setSystemIdOverride(const QString& id) { g_systemOverride = id; }

QString tillId() { return computerName().left(5).trimmed(); }

void beep()
{
    ++g_beeps;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QApplication::beep();
}

int beepCount() { return g_beeps; }
void resetBeepCount() { g_beeps = 0; }

QString shortDate(const QDate& d) { return QLocale::c().toString(d, QString::fromLatin1(kShortDateFormat)); }
QString timeText(const QTime& t) { return QLocale::c().toString(t, QStringLiteral("hh:mm:ss AP")); }
QDate parseShortDate(const QString& text)
{
    return QLocale::c().toDate(text.trimmed(), QString::fromLatin1(kShortDateFormat));
}

QDateTime now() { return g_now ? g_now() : QDateTime::currentDateTime(); }
void setNowOverride(std::function<QDateTime()> f) { g_now = std::move(f); }

void sendKey(Qt::Key key, Qt::KeyboardModifiers mods)
{
    // Delivered after the current handler returns, to the control that has
    // the focus then.
    QMetaObject::invokeMethod(
        qApp,
        [key, mods] {
            QWidget* w = QApplication::focusWidget();
            if (!w)
                return;
            QKeyEvent press(QEvent::KeyPress, key, mods);
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, mods);
            QApplication::sendEvent(w, &release);
        },
        Qt::QueuedConnection);
}

namespace {
// A box the program has just put the focus on is selected at once: the
// keys a quick cashier or a scanner typed after the one that moved the
// focus are already waiting, and must replace the text, not be selected
// with it. While a mouse button is down the click that gave the focus is
// not over yet (it would place the caret): false, nothing selected.
bool selectNow(QLineEdit* box)
{
    if (!box || QApplication::mouseButtons() != Qt::NoButton)
        return false;
    box->home(false);
    box->end(true);
    return true;
}
} // namespace

void selectAllFocused()
{
    if (selectNow(qobject_cast<QLineEdit*>(QApplication::focusWidget())))
        return;
    sendKey(Qt::Key_Home);
    sendKey(Qt::Key_End, Qt::ShiftModifier);
}

void focusAndSelect(QLineEdit* box)
{
    // After a message box the box's window may not have the keyboard back
    // yet: no control of the program has the focus, and keys sent now would
    // reach none. The box is selected itself, and keeps its selection when
    // its window comes back to the front.
    box->setFocus();
    if (!selectNow(box))
        selectAllFocused();
}

} // namespace sys
