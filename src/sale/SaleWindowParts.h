#pragma once
// What the sale window and the sales-return window build and check alike:
// the button column down the left, the bold captions and boxes of their
// header and summary frames, the menu items behind the function keys, and
// the refusal of a bill with no lines or nothing to pay.
#include "platform/Form.h"

#include <QString>
#include <functional>

class EditGrid;
class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimeEdit;
class Recordset;
class TextBox;

namespace salewindow {

// What lets a cashier know a bill again beyond its number: "total 8.05,
// 2 lines".
QString billDetails(const QString& netAmount, int lines);

// The message shown when a bill's net amount is zero or below.
QString netAmountMessage();

// What the sale window says when a code is typed into the bill grid but not
// entered, so not on the bill.
QString typedCodeMessage(const QString& code);

// The code typed into a line's barcode cell, which holds `typed` where the
// line's own barcode is `line`: what was typed into the barcode (after it,
// before it or inside it), or the whole text when the barcode itself was
// typed over or cut. Empty when the cell holds the barcode or nothing.
QString codeTypedOver(const QString& line, const QString& typed);

// Refuses a bill without lines ("No Item added in the Item List") or whose
// net amount is zero or below (the focus goes to the net amount). Returns
// true when the bill was refused.
bool refuseEmptyBill(const EditGrid* grid, TextBox* netAmount);

// The figures of a stored bill or return, read from its header row, into the
// window's gross, VAT and net boxes, and its stored time (in the column
// named) into the time picker and the clock.
void showStoredFigures(const Recordset& head, const QString& timeColumn, TextBox* gross, TextBox* vat,
                       TextBox* net, QTimeEdit* time, QLabel* clock);

} // namespace salewindow

class SaleWindowForm : public Form {
public:
    using Form::Form;

protected:
    // A frameless window on a white ground, with the given name and title.
    void setUpWindow(const char* name, const QString& title);
    // The menu bar with its one "Menu" over a client area of the given size
    // in twips; returns the client area, which the controls are placed on.
    QWidget* addMenuAndClient(QMenuBar*& bar, QMenu*& menu, int width, int height);
    // The clock ("lbltime") at the right of the top strip.
    QLabel* addClock(QWidget* parent, int left, int width);
    // The red banner ("lblmsg") over the grid, hidden until it has a message.
    QLabel* addBanner(QWidget* parent, int left, int top, int width, int height);

    // A button of the button column, in the given place from the top. The
    // button takes no focus: the cashier stays where the work is when it is
    // clicked.
    QPushButton* addSideButton(QWidget* column, const char* name, const QString& caption, int index);
    // A box on one of the window's frames; a hidden box holds a value the
    // window works with but does not show.
    TextBox* addBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                    bool enabled = true, bool visible = true);
    // A bold caption on one of the window's frames.
    QLabel* addCaption(QWidget* parent, const QString& text, int left, int top, int width, int height);

    // A menu item with its key. While the window is disabled (a dialog is
    // open over it) its keys do not act. A null handler gives an item that
    // does nothing.
    template <class W>
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                         void (W::*handler)())
    {
        std::function<void()> run;
        if (handler)
            run = [w = static_cast<W*>(this), handler] { (w->*handler)(); };
        return addMenuAction(menu, name, caption, key, std::move(run));
    }

    // A menu item with its key that does nothing.
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key)
    {
        return addMenuAction(menu, name, caption, key, {});
    }

    // Runs the window's handler when the button is clicked.
    template <class W>
    void onClick(QPushButton* button, void (W::*handler)())
    {
        connectClick(button, [w = static_cast<W*>(this), handler] { (w->*handler)(); });
    }

private:
    QAction* addMenuAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                           std::function<void()> run);
    void connectClick(QPushButton* button, std::function<void()> run);
};
