#pragma once
#include "platform/Form.h"

class TextBox;
class EditGrid;
class QDateEdit;
class QTimeEdit;
class QPushButton;

// The till closing: the cashier's tally sheet. It lists every payment mode
// with 0.00; the cashier types the counted amount per mode. Saving, after a
// confirmation, writes one POS_ClosingCash row and one POS_ClosingCashDetails
// row per mode and closes the user's open shifts on this till, all in one
// transaction; then the sale window comes back and the exit question is
// asked. No expected amount is computed or compared.
class frmclosedroppayout : public Form {
    Q_OBJECT
public:
    frmclosedroppayout();

    TextBox* txttill;
    TextBox* txtopencode;
    TextBox* txtopenid;
    QDateEdit* DtpopenDate;
    QTimeEdit* dtpopentime;
    TextBox* txtuserid;
    TextBox* txtusername;
    EditGrid* FlxItemDetailes;
    QPushButton* cmdchange;
    QPushButton* cmdCancel;

    // Grid columns.
    enum { ColPayCode = 0, ColPayType = 1, ColAmount = 2 };

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdchange_click();
    void cmdCancel_click();
    void configuegrid();
    void Paymentmodewisesales();
    void removeBlankTallyRow();
    // The counted amounts of the grid rows, checked; false (after saying
    // which) when a cell holds something that is not an amount.
    bool readTally(QList<double>& amounts);
    void insertToClosingCashDetails(qint64 closingId, const QList<double>& amounts);
    bool exitAppli();
    TextBox* box(const char* name, int left, int top, int width, int height);
};
