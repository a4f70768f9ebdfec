#pragma once
// The customer master: customers are created (with a ledger account, an
// opening-balance row and an opening voucher), found through the customer
// finder and changed, deleted and listed.
//
// editMode: 0 idle, 1 new (New), 2 edit (Find/Edit).
#include "parties/PartyMaster.h"

class FlexGrid;
class MultiLineTextBox;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class Recordset;
class ReportControl;
class TextBox;
namespace parties { class PickList; }

class frmCustomerMaster : public PartyMaster {
    Q_OBJECT
public:
    frmCustomerMaster();

    TextBox* txtCustomerCode;
    TextBox* txtACCode;
    TextBox* txtCustomerName;
    MultiLineTextBox* txtAddress;
    TextBox* txtPhone;
    TextBox* txteMail;          // the customer's VAT number
    TextBox* txtspcode;         // sales-point id
    TextBox* txtsalespoint;     // sales-point name and its search text
    FlexGrid* flxsalespoint;    // the sales-point pick list
    QCheckBox* chkBillCredit;
    QRadioButton* optDebit;
    QRadioButton* optcredit;
    TextBox* txtopeningBal;
    TextBox* txtCreditLimit;
    TextBox* txtTransport;
    TextBox* txtDescription;
    TextBox* txtminpayment;
    TextBox* txtuserid;
    TextBox* txtusername;
    TextBox* txtLedgeId;        // hidden: the ledger id of a loaded customer
    TextBox* txtTransno;        // hidden: the customer's transaction number
    TextBox* txttempWid;        // hidden, unused
    QLabel* lblCheck;           // outside the visible area, unused

    QPushButton* cmdNew;
    QPushButton* cmdSave;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;
    QPushButton* CommandButton1;  // "Customers List"
    ReportControl* rpt;

    void cmdNew_Click();
    void cmdSave_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    void CommandButton1_Click();
    void clearfields();
    void enable();
    void getwarehouse() {}

    // The finder's hand-over: the customer row read again, written into the
    // fields with its user, sales point and opening balance. The customer
    // becomes the one Save and Delete act on.
    void showCustomer(const Recordset& customer);

protected:
    void Form_Load() override;

private:
    // Where the codes of this master are kept.
    static CodeSource customerCodes();
    void buildLayout();
    void readUser();
    // The same, throwing DbError.
    void readUserNow();
    // What New reads for a new customer; throws DbError.
    void readNewCustomer();
    // Save (edit) and Delete act only on the customer Find/Edit loaded.
    bool loadedCustomerShown() const;
    // New, Find/Edit and the list report open the fields for entry.
    void openForEntry();
    Taken saveNew(bool debit);
    void saveEdit(bool debit, UnitOfWork& work);
    // After a save (or a record found stored by its look-up): idle, the
    // fields empty, New next.
    void afterSave();

    parties::PickList* m_salesPoints = nullptr;
};
