#pragma once
// A document of each window that saves, typed up to its save the way the
// user types it, and what the window shows of it (to check that a document
// held after a lost answer stays on screen as it was sent).
#include <QString>
#include <QStringList>

#include <functional>

class Form;
class QWidget;

namespace testenv {

// The window's document typed up to its save: `w` the window, `save` the
// save as the user gives it, `lookUp` its look-up once the server is back
// (with the answers the window's own questions need). The windows: purchase,
// purchase edit (purchase 1 stored, then found by Find/Edit), opening stock,
// customer, customer change (customer 3 found by Find/Edit and renamed),
// supplier, supplier change (supplier 2 likewise), item batch, item change,
// item group, item group rename (group 7 renamed), till opening, till
// closing, return (both lines of bill 1).
void typeDocument(const QString& window, Form*& w, std::function<void()>& save, std::function<void()>& lookUp);

// The control's name for a failure: its object name, or its kind and the
// name of the nearest named control it sits in.
QString nameOf(const QWidget* w);

// What the window shows of its document: every box, pick box, tick box and
// option, and every cell of every grid.
QStringList screenOf(const QWidget* window);

} // namespace testenv
