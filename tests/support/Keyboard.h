#pragma once
// Typing into whatever control has the focus, as a keyboard does: one key at
// a time, each handled before the next; letters beyond ASCII (Arabic) come
// through the input method.
#include <QString>
#include <Qt>

class QWidget;

namespace testenv {

QWidget* focused();
void typeText(const QString& text);
void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Replaces the focused box's text: Home, Shift+End, then the new text (or
// Delete for none). No Ctrl, which some boxes act on when it is released.
void retypeFocused(const QString& text);

} // namespace testenv
