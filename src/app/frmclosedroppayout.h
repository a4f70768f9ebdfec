#pragma once
#include "app/TillWindow.h"
#include "platform/PendingSave.h"

class EditGrid;

// The till closing: the cashier's tally sheet. It lists every payment mode
// with 0.00; the cashier types the counted amount per mode. Saving, after a
// confirmation, writes one POS_ClosingCash row and one POS_ClosingCashDetails
// row per mode and closes the user's open shifts on this till, all in one
// transaction; then the sale window comes back and the exit question is
// asked. No expected amount is computed or compared.
class frmclosedroppayout : public TillWindow {
    Q_OBJECT
public:
    frmclosedroppayout();

    TextBox* txtopencode;
    EditGrid* FlxItemDetailes;

    // Grid columns.
    enum { ColPayCode = 0, ColPayType = 1, ColAmount = 2 };

protected:
    void Form_Load() override;
    // Closing the window with a closing whose answer was lost looks it up
    // (or leaves it on the computer's record); the window closes.

private:
    void cmdchange_click() override;
    void cmdCancel_click() override;
    void configuegrid();
    void Paymentmodewisesales();
    void removeBlankTallyRow();
    // The counted amounts of the grid rows, checked; false (after saying
    // which) when a cell holds something that is not an amount.
    bool readTally(QList<double>& amounts);
    void insertToClosingCashDetails(qint64 closingId, const QList<double>& amounts);
    bool exitAppli();
    // A closing found stored: the window goes, then the exit question.
    void closedAndExit();
};
