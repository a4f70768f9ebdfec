#pragma once
// The supplier master: suppliers are created (with a ledger account, an
// opening-balance row and an opening voucher), loaded by code or through the
// supplier finder and changed, and listed.
//
// editMode: 0 idle, 1 new (New), 2 edit (Find/Edit).
#include "parties/PartyMaster.h"

class FlexGrid;
class MultiLineTextBox;
class QFrame;
class QPushButton;
class QRadioButton;
class ReportControl;
class TextBox;
namespace parties { class PickList; }

class frmSupplierMaster : public PartyMaster {
    Q_OBJECT
public:
    frmSupplierMaster();

    TextBox* cmbSupCode;        // supplier code
    TextBox* txtACCode;         // ledger id shown
    TextBox* txtsccode;         // VAT number
    TextBox* txtSupName;
    TextBox* txtsupnamearabic;
    TextBox* txtlocation;       // location name and its search text
    TextBox* txtlocid;          // location number
    FlexGrid* flxlocation;      // the location pick list
    MultiLineTextBox* txtAddress;
    TextBox* txtPhone;
    TextBox* txtOpeningBal;
    QRadioButton* optDebit;
    QRadioButton* optCredit;
    TextBox* txtDescription;
    TextBox* txtLedgId;         // hidden: ledger id of a loaded supplier
    TextBox* txtTransNo;        // hidden: transaction number
    TextBox* txtOldOpeningAmount;  // hidden, unused

    QPushButton* cmdNew;
    QPushButton* cmdSave;
    QPushButton* cmdEdit;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;
    QPushButton* CommandButton1;    // "List All"
    QPushButton* CmdSupplierFolio;  // does nothing
    ReportControl* rpt;

    void cmdNew_Click();
    void cmdSave_Click();
    void cmdEdit_Click();
    void cmdCancel_Click();
    void cmdClose_Click();
    void CommandButton1_Click();
    void CmdSupplierFolio_Click() {}
    void cmbSupCode_KeyPress(int& keyAscii);
    // The opening voucher posted again; its number.
    qint64 updateVoucher(bool debit, double opening);
    void enable();
    void clearfields();

    // Loads the supplier with that code into the fields (the code box's text
    // names it in the not-found message, after which the code box is
    // emptied). The supplier becomes the one Save acts on; false when there
    // is none.
    bool loadSupplier(qint64 code);
    // The focus on the loaded supplier's name, its text selected.
    void focusLoadedSupplier();

protected:
    void Form_Load() override;

private:
    // Where the codes of this master are kept.
    static CodeSource supplierCodes();
    void buildLayout();
    bool loadedSupplierShown() const;
    // Find/Edit and the list report open the fields for entry.
    void openForEntry();
    Taken saveNew(bool debit, double opening);
    void saveEdit(bool debit, double opening, UnitOfWork& work);
    // After a save (or a record found stored by its look-up): idle, the
    // fields empty, New next.
    void afterSave();

    parties::PickList* m_locations = nullptr;
};
