#pragma once
// Driving a stock entry row (opening stock, purchase) the way a user does:
// keys typed into whichever control has the focus, clicks into boxes, and
// a whole line entered through the group and item pick lists.
#include <QString>
#include <Qt>

class QWidget;

namespace testenv {

// The control with the focus, once the keys queued so far have landed.
QWidget* focusedNow();
// Keys typed into the focused control.
void typeAtFocus(const QString& text);
void keyAtFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void enterAtFocus();
// A click into a box or button, as a user moves there with the mouse; the
// focus is checked to have arrived.
void clickInto(QWidget* w);

// From the group box: the group prefix, Enter into its list and Enter to
// pick its first row, then the item text, Enter and Enter to pick; the focus
// ends in the quantity box.
void pickGroupAndItem(const QString& group, const QString& item);
// pickGroupAndItem, then quantity, purchase rate and sales rate each with
// Enter, and Enter in the total box: the line is added.
void addStockLine(const QString& group, const QString& item, const QString& qty, const QString& rate,
                  const QString& sales);

// The rows of a table test of a document-number box (purchase invoice
// number, opening number): columns "typed", "shown" (the box once typed a
// key at a time) and "stored" (empty: refused); `whole` is a plain number
// the box takes.
void addDocumentNumberRows(const QString& whole);

} // namespace testenv
