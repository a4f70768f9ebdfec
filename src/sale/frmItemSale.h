#pragma once
// The cashier's sale window: one bill at a time, its header, the bill grid
// fed by barcode and style code, the running totals and the commands of the
// till. Other windows of the till (payment dialog, finders, held-bill list,
// confirmations, alert) read and write the bill through the public controls
// and procedures below.
//
// The handlers are spread over three files:
//   frmItemSale.cpp         layout, bill start and reset, commands that lead
//                           to other windows, the bill grid, its keys, the
//                           totals and Get Cash;
//   frmItemSale_tender.cpp  Tender, Re Print, Pay Mode, receipt printing;
//   frmItemSale_hold.cpp    Hold/Recall, Cancel and Delete Row with their
//                           confirmations.
#include "platform/PendingSave.h"
#include "platform/StartData.h"
#include "sale/SaleWindowParts.h"
#include "sale/frmSearchHold.h"

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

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

class frmItemSale : public SaleWindowForm {
    Q_OBJECT
public:
    frmItemSale();

    // Columns of the bill grid.
    enum GridColumn {
        colSNO = 0,
        colItemId = 1,
        colBarcode = 2,
        colStyleCode = 3,
        colDescription = 4,
        colSalesRate = 5,
        colQty = 6,
        colAmount = 7,
        colVat = 8,
        colUnused = 9,
    };

    // Red banner texts.
    static constexpr const char* kZeroPriceMessage = "You have a Zero Priced Item; Please Enter Price manualy!!";
    static constexpr const char* kInvalidQtyMessage = "Please Enter A Valid Qty.";
    static constexpr const char* kInvalidPriceMessage = "Please Enter A Valid Sales Rate: two decimals at most.";

    // A quantity the bill accepts: one plain number, blanks around it aside
    // (an optional sign, digits and at most one decimal point). Grouped or
    // comma-decimal texts ("1,000", "1,5") and texts with anything after
    // the number ("2abc", "2*") are not quantities.
    static bool isQuantityText(const QString& text);

    // A price is money: true when the text, read as val reads it, is not a
    // whole number of cents. "5.755", "5.756281000010143" and "5.75 1" are
    // not; "6", "6.5", "6.50" and "6.500" are.
    static bool hasMoreThanTwoDecimals(const QString& text);

    // ------------------------------------------------------------ state
    // 1 while a confirmed bill cancel is being carried out.
    qint16 Valid = 0;
    // 1 while a bill cancel waits for its confirmation.
    qint16 cancelbutton = 0;
    // VAT of one unit of the item last priced in the grid.
    double ItemVATAmount = 0;
    // Quantity carried over from the earlier lines of the same item.
    double qtyexist = 0;
    // The computer name read at the last bill start.
    QString computerName;
    // Close gate: nothing sets it, so every request to close is refused.
    qint16 ReadyToClose = 0;
    // 0 idle (only inside the reset), 1 a bill is on screen. Save and hold
    // act only in mode 1.
    qint16 billMode = 0;

    // ------------------------------------------------------------ controls
    QWidget* client;      // the window's area under the menu bar
    QMenuBar* menuBar;
    QMenu* mnumenu;       // "Menu"
    QAction* mnureprint;      // F1  "Re Print"
    QAction* mnutender;       // F2  "Tender"
    QAction* mnureturn;       // F3  "Search Item"
    QAction* mnucancel;       // F4  "Cancel"
    QAction* mnudroppayout;   // F5  "Drop/Recal"
    QAction* mnuscanitem;     // F6  "Scan Item"
    QAction* mnugetcash;      // F7  "Get Cash"
    QAction* mnudeleterow;    // F8  "Delete Row"
    QAction* mnulogout;       // F9  "logout"
    QAction* mnueditqty;      // F11 "Edit Qty"
    QAction* mnupaymode;      // F12 "Pay Mode"
    QAction* mnuholdrecall;   // Ctrl+F1  "Hold/Recall"
    QAction* mnusalesreturn;  // Ctrl+F11 "return"

    QLabel* lblShopName;  // "ZENTA FASHION"
    QLabel* lbltime;      // the invoice time as text

    // The button column.
    QFrame* Frame2;
    QPushButton* cmdreprint;      // "Re Print        - F1"
    QPushButton* cmdSave;         // "Tender          - F2"
    QPushButton* Cmdsearchitem;   // "Find Item  -  F3"
    QPushButton* cmdCancel;       // "Cancel           - F4"
    QPushButton* CmddropPayout;   // "Close Tally     - F5"
    QPushButton* cmdscantiems;    // "Scan Items    - F6"
    QPushButton* cmdrecievecash;  // "Get Cash        - F7"
    QPushButton* cmdDelete;       // "Delete Row    - F8"
    QPushButton* cmdClose;        // "Logout          - F9"
    QPushButton* CmdListAll;      // "Edit Qty.    - F11"
    QPushButton* cmdpaymode;      // "Pay Mode    - F12"
    QPushButton* cmdholdrecall;   // "Hold  Ctrl+F1" / "Recall  Ctrl+F1"
    QPushButton* cmdreturn;       // "Return - Ctrl+F11   "
    // Hidden buttons the item finder switches after a pick; they do nothing.
    QPushButton* cmdNew;
    QPushButton* cmdEdit;

    // The bill area.
    QFrame* Frame1;
    TextBox* TxtInVoiceNo;    // invoice number (provisional until saved)
    TextBox* TxtSalesId;      // hidden: sale id (provisional until saved)
    QDateEdit* DtpInvDate;    // invoice date
    QTimeEdit* dtpinvtime;    // invoice time
    TextBox* txttillno;       // till id
    TextBox* txtopencode;     // hidden: EntryID of the open shift, or "0"
    TextBox* txtuserid;       // the cashier's user id
    TextBox* txtusername;     // the user name as typed at login
    TextBox* txtpaymentcode;  // pay code, default "1"
    TextBox* txtpaymentmode;  // pay type, default "CASH"
    TextBox* txtRegNo;        // hidden: customer code, default "1"
    TextBox* txtSoldTo;       // customer name, default "Cash Customer"
    TextBox* txtCustVatNo;    // hidden: the customer's VAT number
    QPushButton* cmdGo;       // "Go": the customer finder
    TextBox* txtvat_perc;     // hidden: VAT percentage of the tax row
    TextBox* txtvatno;        // hidden: the shop's VAT number
    TextBox* txtSellerName;   // hidden: the seller name
    QLabel* lblmsg;           // the red banner above the grid
    EditGrid* FlxItemDetailes;  // the bill lines; row 0 is the header

    QGroupBox* Frame4;        // "Net Summery"
    QLabel* picCanvas;        // QR picture of the last saved bill
    TextBox* txtNetAmount;    // net amount, locked

    QGroupBox* Frame5;        // "Invoice Summery"
    TextBox* txttotitems;
    TextBox* txttotqty;
    TextBox* txtgrossamount;
    TextBox* TxtCashDiscound;
    TextBox* txtVATAmount;
    TextBox* txtAmoundReceived;
    TextBox* txtBalanceAmount;
    TextBox* txtcardamount;
    TextBox* txtDiscountPer;  // hidden: discount percentage
    TextBox* TxtAmountinWords;  // hidden: net amount in words
    TextBox* HexCode;         // hidden: QR payload as hex text
    TextBox* QRCode;          // hidden: QR payload as Base64

    // ------------------------------------------------------------ public procedures
    // Bill start: header, defaults, grid set-up, cursor in the entry row.
    void cmdNew_Click();
    // Empties every text box and cuts the grid to its header row.
    void clearfields();
    // Idle state, only for the moment before the next bill start.
    void enable();
    // The screen emptied and the next bill started, the cursor in its
    // barcode cell.
    void startNextBill();
    // A fresh entry row at the bottom of the bill.
    void cmdscantiems_Click();
    // Totals of the grid into the quantity, gross, VAT and net boxes.
    void getTotQtyAmount();
    // Numbers the lines 1, 2, 3 ... and refreshes the invoice time.
    void AssignSLNo();
    void configuegrid();
    void limitqtynsr();
    // Cancel (F4) and Delete Row (F8): see frmItemSale_hold.cpp.
    void cmdCancel_Click();
    void cmdDelete_click();
    // Reprint (frmItemSale_tender.cpp).
    void getDetails();
    void cristalprintreprint();
    // Receipt and save (frmItemSale_tender.cpp).
    void cristalprint();
    void insertToSalesDetails();
    void takeStock();
    // The bill's figures as its stored header row holds them, from the item
    // count on: items, quantity, gross, VAT, net, discount, amount received,
    // balance, card amount, amount in words, time and shift.
    QVariantList billFigures() const;
    // Every row of the bill grid as a line of the bill numbered in
    // TxtSalesId, written into the given lines table.
    void insertBillLines(const QString& table);
    // Hold (frmItemSale_hold.cpp). holdBill returns false when the hold was
    // turned back to name a refused price (the cashier is asked to press
    // Hold again) or the database did not store it.
    void insertToSalesDetailsHold();
    bool holdBill();

    // A row of the bill grid that only waits for a code: no item and no
    // barcode. Every other row is a line of the bill, with or without a
    // style code.
    bool isEntryRow(int r) const;
    // A row of the bill grid that holds an item: a line of the bill.
    bool holdsItem(int r) const;
    // The barcode a line was given (by the scan, the item finder or a
    // recall), whatever has been typed over it since.
    QString lineBarcode(int r) const;

    // A code typed into the bill grid but not entered (into the entry row,
    // or over a line's barcode) is on no line of the bill: it is named to
    // the cashier and waits, open for typing, for Enter. Get Cash, Tender,
    // Hold and Pay Mode refuse the bill until then. Returns true when a
    // code was found.
    bool refuseTypedCode();

    // A price typed into line r that has more than two decimals (a slip, or
    // a scanner's code run into the price) is not taken: the line keeps the
    // price it had, its amount and the totals follow that price, and the
    // banner says why. The text refused is kept with the bill until Tender
    // or Hold names it (see m_refusedPrices). Returns true when the price
    // was refused.
    bool refuseTypedPrice(int r);
    // Tender and Hold while texts refused as prices on the bill are not yet
    // named: all of them are named in one message, each with the line it
    // was typed into as that line stands now (what was typed may have been
    // an item, which is on no line), nothing is stored, and the cursor waits
    // in a BARCODE cell, ready for a scan. Pressing the command again goes
    // on. Returns true when refused.
    bool refuseAfterRefusedPrice(const QString& command);

    // Empties row r in place, as a row that waits for a code: its cells from
    // SNO to AMOUNT (the VAT of one unit aside). The row is no longer the
    // line it was: a price refused on that line is named as on a line gone.
    // Delete Row empties the bill's only row so, as the grid keeps it.
    void emptyRow(int r);
    // Hides the banner when it shows a refused price and every price refused
    // on the bill has been named (or the bill has ended).
    void hidePriceBanner();

    // Row droppers: each removes the first row that qualifies.
    void removeBlankRow();
    void removeUnscannedRow();
    void removeZeroCodeRow();
    void removeEmptyBarcodeRow();

    // ------------------------------------------------------------ commands
    void cmdreprint_click();      // F1, frmItemSale_tender.cpp
    void cmdSave_click();         // F2, frmItemSale_tender.cpp
    void Cmdsearchitem_click();   // F3
    void CmddropPayout_click();   // F5
    void cmdrecievecash_click();  // F7
    void cmdClose_click();        // F9
    void CmdListAll_click();      // F11
    void cmdpaymode_click();      // F12, frmItemSale_tender.cpp
    void cmdholdrecall_click();   // Ctrl+F1, frmItemSale_hold.cpp
    void cmdreturn_click();       // Ctrl+F11
    void cmdGo_click();

    // ------------------------------------------------------------ grid events
    // A cell edit that the cashier ended: (row, col) is the edited cell; the
    // grid's current column has already moved on after Enter.
    void FlxItemDetailes_CellCommit(int row, int col);
    void FlxItemDetailes_GotFocus();
    void FlxItemDetailes_Click();
    void FlxItemDetailes_KeyDown(int& keyCode, int shift);

    // ------------------------------------------------------------ box events
    void txtgrossamount_Change();
    void txtVATAmount_Change() {}
    void txtNetAmount_Change();
    void txtAmoundReceived_Change();
    void txtAmoundReceived_KeyPress(int& keyAscii);
    void txtAmoundReceived_LostFocus();
    void TxtCashDiscound_Change();
    void TxtCashDiscound_GotFocus();
    void TxtCashDiscound_LostFocus();
    void TxtCashDiscound_KeyPress(int& keyAscii);
    void txtDiscountPer_Change();
    void txtDiscountPer_GotFocus();
    void txtDiscountPer_KeyPress(int& keyAscii);
    void TxtInVoiceNo_Change();
    void TxtInVoiceNo_KeyPress(int& keyAscii);
    void DtpInvDate_KeyDown(int keyCode);

    // The header shows the user who is logged in now: when another user has
    // logged in since the last bill start, the till, shift and user boxes are
    // read again. Runs whenever the window is shown or activated.
    void refreshUserHeader();

    // The scanner's place: when the window is shown or active again with
    // the focus nowhere a cashier types (none, the locked net box, a
    // button), the cursor goes into the BARCODE cell of the bill's entry
    // row, open for typing.
    void takeScannerFocus();

    // A bill or held bill on screen whose save's outcome is not known yet
    // ("bill 58"; empty when none): the server was told to store it, but its
    // answer did not come back. Until Tender has looked it up, nothing on
    // the window can change it (every other key and click is refused with
    // a message naming it), so that what is stored under its number is what
    // the cashier sees, and it is never stored twice.
    QString unsettledDocument() const { return m_unsettled; }

    // A recalled bill whose recall's answer was lost and could not be looked
    // up: it is on screen, and may still be on hold as well, as the recall
    // read it. Tender and Hold take that held bill off hold in their own
    // save (never a bill given its hold number since), so that it is never
    // sold or held anew while still on hold; a bill cleared from the screen
    // lets go of it (it is then on hold, or was recalled).
    void mayStillBeHeld(const HeldBill& held) { m_mayStillBeHeld = held; }

protected:
    void Form_Load() override;
    bool Form_QueryUnload() override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildLayout();
    void wireEvents();

    // Bill start pieces.
    void readTillAndShift();
    void readUser();
    // What a bill starts with: the till and its shift, the tax row, the
    // cashier and the provisional number. What could not be read is read
    // again by Tender, Hold, Recall and Re Print before they go on.
    void readBillStart();
    StartData m_billStart{QStringLiteral("The new bill")};
    // Takes the recalled bill's possible hold off, inside the save underway.
    void dropHeldCopy();
    HeldBill m_mayStillBeHeld;
    void redrawPicture();

    // The scan of a code committed in the BARCODE cell of row r. The line
    // `kept` (a line the code was typed over) is not folded into it.
    void scanCode(int r, int kept = -1);
    void barcodeFill(int r, const QString& code, const QString& key, const QVector<QVariant>& f, int kept);
    void styleFill(int r, const QString& code, const QString& key, const QVector<QVariant>& f, int kept);
    // Folds the earlier lines of the item, apart from `kept`, into row r;
    // returns r's new number.
    int foldRepeatedItem(int r, const QString& code, const QString& key, bool barcodeFill, int kept);
    // A commit in the BARCODE cell of line r: the line keeps its barcode,
    // and a code typed into it goes onto the bill as a line of its own.
    void commitOverLine(int r);
    bool hasPromotion(const QString& styleCode) const;
    void checksAfterScan();
    // The commit of a cell other than a scanned BARCODE.
    void commitOtherCell(int editedCol);
    // Removes the first row from the top that qualifies; true when one was removed.
    bool removeRowIf(const std::function<bool(int)>& qualifies);
    void setLineVat(int r);
    // AMOUNT of row r := QTY x SALES RATE; a QTY that is no number counts as
    // 0 (false is returned for it).
    bool setLineAmount(int r);
    // Brings the AMOUNT of every line (a row that holds an item) to its
    // QTY x SALES RATE as they stand, a cell still being typed into
    // included, then works out the totals from the lines. Returns false
    // when a line's quantity is no number (it counts as 0).
    bool workOutBill();
    void showBanner(const QString& text);
    void hideBanner();
    QString cell(int r, int c) const;
    void setCell(int r, int c, const QString& text);
    void balance();
    // Sets the BARCODE cell of row r, an editor open on it included.
    void setEditedBarcode(int r, const QString& text);
    // True when the window's focus is where the cashier types: the bill
    // grid, or a box or picker that takes typing.
    bool focusIsOnTypingPlace() const;

    // The document whose outcome is not known, and whether it is a held bill.
    void setUnsettled(const QString& document, bool held);
    // Says why a key or click that would change the unsettled document is
    // refused (a code typed or scanned is refused once, with all its keys:
    // see m_refusedTyping).
    void refuseWhileUnsettled();
    // Looks up a held bill whose outcome is not known: held, or held now.
    void settleHeldBill();
    // The stored bill with this sale id, header and lines, on screen (as
    // for a reprint).
    void showStoredBill(const Recordset& bill);
    QString m_unsettled;
    bool m_unsettledHeld = false;
    // The texts refused as prices on the bill and not yet named by Tender
    // or Hold, in the order refused. Each remembers the line it was typed
    // into (by the tag its row carries, see lineTag), the item and
    // description that line held then, the price the line kept, the text
    // typed, and how often that same text was refused there. They belong to
    // the bill, not to its lines: a line deleted, folded into another, or
    // given another item, price or quantity leaves them to be named. They go
    // when named, and when the bill ends (its lines cut away by a save,
    // hold, cancel, reprint or recall, or Logout).
    struct RefusedPrice {
        int line = 0;
        QString item;
        QString description;
        QString kept;
        QString typed;
        int times = 1;
    };
    QVector<RefusedPrice> m_refusedPrices;
    bool hasRefusedPrice() const { return !m_refusedPrices.isEmpty(); }
    void forgetRefusedPrices();
    // The tag that marks row r as a line a price was refused on (0 when
    // none). It travels with the row and goes with it; tagLine gives row r
    // one when it has none.
    int lineTag(int r) const;
    int tagLine(int r);
    // The row that carries the tag, or -1 when that line is gone.
    int rowOfLine(int tag) const;
    int m_lastLineTag = 0;
    // A price typed over line r's own is its price from now on, as Enter
    // takes it: a price refused later goes back to it. A price refused
    // before is still named. Returns false when the line shows its own
    // price.
    bool takeTypedPrice(int r);

    // A code refused while typed: its further keys and its Enter are
    // refused without another message.
    TypingRefusal m_refusedTyping;

    // Says once per run that the QR folder cannot be written.
    void warnQrFolder(const QString& path);
    // The QR bitmap the last save wrote for its bill ("" when it wrote none),
    // and the invoice numbers whose bitmap this program wrote for them.
    QString m_lastQrFile;
    QSet<qint64> m_qrWritten;
    bool m_qrFolderWarned = false;

    // The user and till the header was last filled for.
    qint32 m_headerUserId = -1;
    QString m_headerUserName;
};
