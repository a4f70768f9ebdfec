#pragma once
// The sales-return window: the cashier types the number of a sold bill, the
// window lists what can still come back of it, the cashier ticks the lines
// that come back (and may lower a quantity), and Return (F2) stores the
// return with its lines, puts the goods back into stock and prints the
// return ticket. Re Print (F1) prints the duplicate of this cashier's last
// return on this till.
//
// The handlers are spread over two files:
//   frmSalesreturn.cpp       layout, set-up, new return, fetch, grid rules,
//                            totals, Cancel, Close and the enquiry buttons;
//   frmSalesreturn_save.cpp  the save with its stock change, the tickets
//                            and the reprint.
#include "platform/PendingSave.h"
#include "platform/StartData.h"
#include "sale/SaleWindowParts.h"

#include <QString>

class EditGrid;
class QAction;
class QDateEdit;
class QFrame;
class QGroupBox;
class QKeySequence;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimeEdit;
class Recordset;
class TextBox;

class frmSalesreturn : public SaleWindowForm {
    Q_OBJECT
public:
    frmSalesreturn();

    // Columns of the return grid. The last two are hidden: what can still
    // be returned of the sold line, and the quantity last accepted in QTY.
    enum GridColumn {
        colCheck = 0,
        colSNO = 1,
        colItemId = 2,
        colBarcode = 3,
        colItemCode = 4,
        colDescription = 5,
        colSalesRate = 6,
        colQty = 7,
        colAmount = 8,
        colReturnable = 9,
        colAcceptedQty = 10,
    };

    static constexpr const char* kDescriptionSuffix = " [5% Vat Return]";
    static constexpr const char* kInvalidQtyMessage = "Please Enter A Valid Qty.";
    static constexpr const char* kClearForReprintMessage = "please clear the items or make bill for reprint!";
    static constexpr const char* kReturnedInFullMessage = "This bill has been returned in full.";
    static constexpr const char* kNoTaxRowMessage =
        "The VAT rate of the shop (tax row 1) is missing: returns cannot be saved until it is set up.";

    // ------------------------------------------------------------ state
    // 0 idle (only inside a reset), 1 new return, 2 after "Find Invoice".
    // The save writes only in mode 1.
    qint16 entryMode = 0;
    // VAT of the ticked lines, as last totalled.
    double ItemVATAmount = 0;
    qint16 SLnogrid = 0;
    qint16 Valid = 0;
    qint16 cancelbutton = 0;
    // The computer name read at the last new return.
    QString computerName;

    // ------------------------------------------------------------ controls
    QWidget* client;
    QMenuBar* menuBar;
    QMenu* mnumenu;
    QAction* mnureprint;        // F1 "Re Print"
    QAction* mnutender;         // F2 "Tender"
    QAction* mnuFindSalesBill;  // F3 "Find Sales Bill"
    QAction* mnucancel;         // F4 "Cancel"
    QAction* mnureturninvoice;  // F8 "Return Invoice Find"
    QAction* mnulogout;         // F9 "logout"
    QAction* mnudot;            // "."

    QLabel* lbltime;

    QFrame* Frame2;             // the button column
    QPushButton* cmdreprint;
    QPushButton* cmdSave;
    QPushButton* cmdEdit;
    QPushButton* cmdCancel;
    QPushButton* cmdreturnfind;
    QPushButton* cmdClose;
    QPushButton* cmdNew;        // hidden
    QPushButton* cmdholdrecall; // hidden, no action
    QLabel* cmdRemove;          // picture over the grid; a click does nothing

    QFrame* Frame1;             // header, grid and summaries
    QFrame* Frame3;             // header fields
    TextBox* TxtInVoiceNo;
    TextBox* TxtSalesId;        // hidden
    TextBox* TxttempInvNo;      // hidden
    QDateEdit* DtpInvDate;
    QTimeEdit* dtpinvtime;
    TextBox* txttillno;
    TextBox* txtopencode;       // hidden
    TextBox* txtvat_perc;       // hidden
    TextBox* txtvatno;          // hidden
    TextBox* txtuserid;
    TextBox* TxtUserName;
    TextBox* txtSoldTo;
    TextBox* txtpaymentmode;
    TextBox* txtRegNo;          // hidden
    TextBox* txtpaymentcode;    // hidden
    TextBox* TxtCompanyCode;    // hidden
    TextBox* TxtSubCompanyCode; // hidden
    TextBox* TxtAmountinWords;  // hidden
    QLabel* lblmsg;
    EditGrid* FlxItemDetailes;

    QGroupBox* Frame4;          // "Net Summery"
    TextBox* txtNetAmount;
    QGroupBox* Frame5;          // "Invoice Summery"
    TextBox* txtTotItems;
    TextBox* txtTotQty;
    TextBox* txtGrossAmount;
    TextBox* txtVATAmount;
    TextBox* txtAmoundReceived;
    TextBox* txtBalanceAmount;
    TextBox* txtcardamount;
    TextBox* TxtCashDiscound;   // hidden
    TextBox* txtDiscountPer;    // hidden

    // ------------------------------------------------------------ procedures
    void enable();
    void setCashCustomerDefaults();
    void configuegrid();
    void WareHouse();
    void cmdNew_Click();
    void getinvoice();
    void getDetails();
    void getTotQtyAmount();
    void limitqtynsr();
    void clearfields();
    void removeUncheckedRow();
    void shortcuts() {}
    void set3dscaner() {}

    // ------------------------------------------------------------ commands
    void cmdSave_Click();       // frmSalesreturn_save.cpp
    void cmdreprint_Click();    // frmSalesreturn_save.cpp
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdEdit_Click();
    void cmdreturnfind_Click();
    void mnuFindSalesBill_Click();

    // ------------------------------------------------------------ save and tickets
    void insertToSalesDetails();
    void takeStock();
    void cristalprint();
    void getDetailsReturn();
    // The stored return whose header row is given, on screen with its lines.
    void showStoredReturn(const Recordset& head);
    void getTotQtyAmountRePrint();
    void cristalprintreprint();

    // ------------------------------------------------------------ events
    void FlxItemDetailes_Click();
    void FlxItemDetailes_GotFocus();
    void FlxItemDetailes_KeyDown(int& keyCode, int shift);
    void FlxItemDetailes_AfterEdit(int row, int col);
    void FlxItemDetailes_CellCommit(int row, int col);
    void TxtInVoiceNo_Change();
    void TxtInVoiceNo_KeyPress(int& keyAscii);
    void DtpInvDate_KeyDown(int keyCode);
    void txtNetAmount_Change();
    void txtAmoundReceived_Change();

protected:
    void Form_Load() override;
    // Closing the window with a return whose answer was lost looks it up
    // (or leaves it on the computer's record); the window closes.
    bool Form_QueryUnload() override;
    void Form_Unload() override;

private:
    // A return held after a lost answer was found stored: its ticket is
    // printed from the return as stored, and the next return begins.
    void finishStoredReturn();
    // A return stored: its ticket, then the next return.
    void printSavedAndStartNext();
    // Looks a held return up before Cancel or closing: false when the
    // command stops there (found stored and finished, or still not known).
    bool settledBeforeCommand();
    PendingSave m_pending{this};
    void buildLayout();
    void wireEvents();

    // Appends a line read from a sold bill or a saved return (its number,
    // item, barcode, code, name with the suffix, rate and the given
    // quantity); AMOUNT is left to the caller. Returns the row.
    int appendLine(const Recordset& rs, const QString& suffix, const QString& qty);
    QString cell(int r, int c) const;
    void setCell(int r, int c, const QString& text);
    void lineAmount(int r);
    // A quantity the return takes into QTY: one plain number, as the sale
    // window takes it (no grouping, comma decimals, exponents or trailing
    // text), above nothing.
    static bool isReturnQty(const QString& text);
    // Puts the line's QTY back to the quantity last taken, with its AMOUNT,
    // and shows the banner that says why.
    void refuseQty(int r);
    void showBanner(const QString& text);
    void hideBanner();
    void focusGridAtItemId();
    // Refuses a fetch or reprint while two or more lines are on the grid.
    bool gridBusy(const QString& message);

    // How many sold lines the last fetch read, whether or not any is left.
    int m_linesRead = 0;

    // What a new return starts with: the till's shift, the tax row, the
    // cashier and the provisional return number. What could not be read is
    // read again by Return (F2) before it stores anything.
    void readReturnStart();
    StartData m_returnStart{QStringLiteral("The new return")};
};
