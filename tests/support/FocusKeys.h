#pragma once
// Typing the way a keyboard and a scanner do: into whatever control has the
// focus, each key followed by the events it queues (keystrokes a handler
// sends on, such as Tab after Enter).
#include <QString>
#include <Qt>

class QWidget;

namespace testenv {

QWidget* focused();
// Types the text key by key; a letter without a Latin key (Arabic) comes
// as the text of an unknown key, as a keyboard layout sends it.
void typeKeys(const QString& text);
void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void pressEnter();

} // namespace testenv
