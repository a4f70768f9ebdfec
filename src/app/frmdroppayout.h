#pragma once
#include "app/TillWindow.h"
#include "platform/PendingSave.h"

class QLabel;

// The till opening: starts the cashier's shift on this till with its opening
// (drop), payout and balance amounts. Saving writes one open POS_OpeningCash
// row. Whenever the window closes, saved or not, the sale window is shown and
// enabled.
class frmdroppayout : public TillWindow {
    Q_OBJECT
public:
    frmdroppayout();

    TextBox* txtdropamount;
    TextBox* txtpayoutamount;
    TextBox* txtBalanceAmount;
    QLabel* lblOpenID;

    // Releases this window's instance, so that the next opening starts with
    // a fresh window. Asks nothing.
    void exitAppli();

protected:
    void Form_Load() override;
    // Closing the window with an opening whose answer was lost looks it up
    // (or leaves it on the computer's record); the window closes.

private:
    void cmdchange_click() override;
    void cmdCancel_click() override;
    void amountLostFocus(TextBox* box);
    bool refuse(const QString& message, TextBox* box);
    // The amount of a box; a text that is no amount is refused with a
    // message naming the box, which is then selected.
    bool amountOf(TextBox* box, const QString& name, double& value);
    // Goes on to the sale window, this window closing; when the sale window
    // cannot open, this window stays with the opening it stored.
    void openSaleWindow();
    // The opening held on screen was found stored: the till opens with it,
    // unless its shift has been closed since, when the window is ready for
    // a new opening.
    void foundStored();
    // The opening this window stored ("" until then): it is never stored
    // again, and Change opens the sale window.
    QString m_stored;
};
