#pragma once
// Driving the sale window the way a cashier does: opened as the demo
// cashier, codes typed into the bill grid's entry row and confirmed with
// Enter, and the grid and totals read back.
#include <QString>
#include <QStringList>
#include <Qt>

class EditGrid;
class QWidget;
class frmItemSale;

namespace testenv {

frmItemSale& sale();
EditGrid* grid();
QString cell(int r, int c);

// Opens the sale window (as the demo cashier unless someone is logged in),
// ready to scan.
frmItemSale& openSale();

// Types a code into the BARCODE cell the cursor stands on and presses Enter.
void scan(const QString& code);

// A barcode line waits in SALES RATE: Enter takes the price, then the
// quantity (typed over when given) is taken with Enter, and the bill gets its
// next entry row.
void scanAndConfirm(const QString& code, const QString& qty = {});

// The cells of a grid row from SNO up to the given column (VAT unless told).
QStringList line(int r, int last = 8);

// Quantity, gross, VAT and net of the totals area.
QStringList totals();

// Brings the window to the front and presses a key on it.
void press(QWidget* w, Qt::Key key);

// Typing where the focus is, as a keyboard and a keyboard-wedge scanner do:
// the text goes to QApplication::focusWidget() (the test fails when no
// widget has the focus; a key goes to the active window when it has no
// focusable control).
void typeKeys(const QString& text);
void typeKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// A code typed where the focus is, then Enter.
void scanIntoFocus(const QString& code);
// True when the focus is in the bill grid's BARCODE cell of its current
// row, with the cell open for typing.
bool readyToScan();
// Each code scanned into the bill where the focus is, each line confirmed
// with two Enters, the grid ready for the next scan after each.
void scanLines(const QStringList& codes);
// The till opening's amounts typed by keys, the focus in its opening
// amount: `drop`, a payout of 0 and the balance `drop`, each confirmed with
// Enter, the focus then on Change.
void typeOpeningAmounts(const QString& drop);
// The till opening window shown as the start shows it, and the till opened
// with `drop` in the drawer, all by keyboard.
void openTillWith(const QString& drop);
// The sale window opened, a bill of milk (item 1, 5.75) and bread (item 9,
// 2.30) rung up by the scanner, 10 received, and Tender (F2) pressed.
void ringUpMilkAndBreadAndTender();

} // namespace testenv
