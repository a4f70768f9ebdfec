/*
 * Types into the focused widget one key at a time and processes events after each key. QVERIFY
 * fails the test as soon as nothing has the focus, and skips the rest of the text.
 */
#include "Keyboard.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace testenv {

QWidget* focused() { return QApplication::focusWidget(); }

void typeText(const QString& text)
{
    for (const QChar c : text) {
        QVERIFY(focused());
        // Characters above ASCII are committed as input-method text, with no key press, as a
        // keyboard layout for Arabic delivers them.
        if (c.unicode() > 127) {
            QInputMethodEvent e;
            e.setCommitString(QString(c));
            QApplication::sendEvent(focused(), &e);
        } else {
            QTest::keyClicks(focused(), QString(c));
        }
        QCoreApplication::processEvents();
    }
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QVERIFY(focused());
    QTest::keyClick(focused(), key, mods);
    QCoreApplication::processEvents();
}

void retypeFocused(const QString& text)
{
    pressKey(Qt::Key_Home);
    // Home and then Shift+End select the whole line, so the typed text replaces it.
    pressKey(Qt::Key_End, Qt::ShiftModifier);
    if (text.isEmpty())
        pressKey(Qt::Key_Delete);
    else
        typeText(text);
}

} // namespace testenv
