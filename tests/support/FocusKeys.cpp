/*
 * Sends keys to whichever widget has the focus when each key goes out, then drains the event queue
 * so that keys a handler sends on are handled before the test goes on.
 */
#include "FocusKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace testenv {

QWidget* focused() { return QApplication::focusWidget(); }

void typeKeys(const QString& text)
{
    for (const QChar c : text) {
        // ASCII goes through QTest as a real key click; any other character arrives as the text of
        // Qt::Key_unknown. The focus is looked up again for each character, so a key that moves it
        // sends the rest elsewhere.
        if (c.unicode() < 128) {
            QTest::keyClick(focused(), c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focused(), &press);
        }
    }
    QCoreApplication::processEvents();
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(focused(), key, mods);
    QCoreApplication::processEvents();
}

void pressEnter() { pressKey(Qt::Key_Return); }

} // namespace testenv
