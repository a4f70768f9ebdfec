#pragma once
// Keys to the focused control (as the sale driver types them), each call
// followed by the events it queued: the keystrokes a handler posts (Tab after
// Enter) arrive before the next key.
#include <QString>
#include <Qt>

namespace testenv {

void settleType(const QString& text);
void settleKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void settleEnter();

} // namespace testenv
