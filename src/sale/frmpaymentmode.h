#pragma once
// The payment dialog of the sale window ("Span Card Details"): splits the
// amount due of the bill into a card part and a cash part and sets the
// bill's payment mode, picked by its code or by the start of its name. OK
// writes the result into the sale window; every way of closing the dialog
// gives the sale window back. Each opening starts fresh.
#include "platform/Form.h"

class FlexGrid;
class QFrame;
class QPushButton;
class TextBox;

class frmpaymentmode : public Form {
    Q_OBJECT
public:
    frmpaymentmode();

    QFrame* Band;            // the strip across the top
    TextBox* txtPayment;     // search text; after a pick the picked PayType
    TextBox* txtpaycode;     // hidden: PayCode of the picked mode, empty until a pick
    TextBox* txtamount;      // the card amount
    TextBox* txtdiscription; // card number or note, kept nowhere
    TextBox* txtcashamount;  // the cash amount
    FlexGrid* flxPayment;    // hidden pick list: Code, Payment Type
    QFrame* Frame1;          // the button frame
    QPushButton* cmdOk;      // "Change"
    QPushButton* cmdCancel;  // "Close"

    // Nothing to prepare; the load calls it.
    void Paymentmode() {}

    void txtPayment_Change();
    void txtPayment_KeyDown(int& keyCode);
    void txtPayment_KeyPress(int& keyAscii);
    void flxPayment_KeyPress(int& keyAscii);
    void txtamount_Change();
    void txtcashamount_Change();
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool listHasDataRow() const;
    void focusList();
    // True while a pick writes the type box, so the write keeps the code.
    bool m_picking = false;
};
