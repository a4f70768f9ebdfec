/*
 * Wraps the sale driver's typing so that the events each key queues, such as a posted Tab, are
 * processed before the call returns.
 */
#include "SettledKeys.h"

#include "SaleDriver.h"

#include <QCoreApplication>

namespace testenv {

void settleType(const QString& text)
{
    typeKeys(text);
    QCoreApplication::processEvents();
}

void settleKey(Qt::Key key, Qt::KeyboardModifiers mods)
{
    typeKey(key, mods);
    QCoreApplication::processEvents();
}

void settleEnter() { settleKey(Qt::Key_Return); }

} // namespace testenv
