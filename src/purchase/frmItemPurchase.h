#pragma once
// The purchase window: a supplier's invoice entered line by line, saved with
// its stock, cost and sales-price updates and its vouchers, and a saved
// purchase loaded back (through the purchase finder) and saved over.
//
// The handlers are spread over three files:
//   frmItemPurchase.cpp        layout, new purchase, cancel, close, keys,
//                              supplier, totals, hold button;
//   frmItemPurchase_lines.cpp  the entry row, its pick lists and the line grid;
//   frmItemPurchase_save.cpp   save of a new or an edited purchase, bill.
//
// Other windows write into it by the object names of its controls: the
// supplier finder (txtSupcode, txtSoldTo, txtcustometype, txtSupaccode) and
// the purchase finder (header, totals, both grids, slno, loadedPurchase).
#include "platform/Form.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class ClickLabel;
class DocumentLookup;
class FlexGrid;
class PendingSave;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class ReportControl;
class StockEntryRow;
class StockEntryStart;
class TextBox;
namespace stockentry {
struct StoredLine;
}

class frmItemPurchase : public Form {
    Q_OBJECT
public:
    frmItemPurchase();
    ~frmItemPurchase() override;

    // Columns of the line grid.
    enum LineColumn {
        colId = 0,        // item id (hidden)
        colSlNo = 1,      // line number
        colGroup = 2,     // item group name
        colName = 3,      // item name
        colQty = 4,       // quantity, a whole number
        colPurRate = 5,   // purchase rate "0.00"
        colSalesRate = 6, // sales rate "0.00"
        colAmount = 7,    // line total "0.00"
        colAvgCost = 8,   // weighted average cost "0.00" (hidden)
    };
    // Columns of the hidden grid of the stored lines of a loaded purchase.
    enum TempColumn { tmpItemId = 0, tmpQty = 1, tmpSalesRate = 3, tmpName = 5, tmpSupCode = 6 };

    static constexpr const char* kLineFormat =
        "ID  |Sl.No.| Item Group         |    Item  Description                      | Pur.Qty | Pur Rate | S.Rate "
        "|Tot Amnt|AvgCost";
    static constexpr const char* kTempFormat = "ItemId   |SalesQty   |Wid|SalesRate  |ExpDate  |Barcode No|SuppId";

    // ------------------------------------------------------------ state
    // 1 a new purchase, 2 a saved purchase being edited, 0 idle.
    qint16 check = 0;
    // The last line number given out in this purchase.
    qint16 slno = 0;
    QString computerName;
    // The id of the saved purchase the purchase finder loaded, 0 when none:
    // an edit acts on this purchase only.
    qint64 loadedPurchase = 0;
    // The invoice number of the loaded purchase as the finder showed it (the
    // stored number exactly): an edit that leaves the box as loaded stores
    // that number again, even one the box would not take when typed.
    QString loadedInvoiceNo;

    // ------------------------------------------------------------ controls
    TextBox* txtuserid;
    TextBox* TxtUserName;
    QLabel* lblTitle;             // "PURCHASE INVOICE"
    QDateEdit* DtpInvDate;
    QTimeEdit* dtpinvtime;

    QFrame* Frame1;               // the main frame: header, entry row, grid, totals
    QGroupBox* fraHeader;         // "Header"
    TextBox* txtpurchaseid;
    TextBox* txttillno;
    TextBox* txtSupcode;
    TextBox* txtSoldTo;
    QPushButton* cmdcustsearch;   // "Sup"
    TextBox* TxtInVoiceNo;
    TextBox* txtcustometype;
    TextBox* txtholdid;
    TextBox* txtholdstring;
    QPushButton* cmdholdrecall;   // "Hold  Ctrl+F1"
    TextBox* txtremarkdesc;

    // Hidden boxes.
    TextBox* txtSupaccode;
    TextBox* txtpaymentcode;
    TextBox* txtTransNo;
    TextBox* txtopencode;
    TextBox* txtvat_perc;
    TextBox* txttotqty;
    TextBox* txttotitems;
    TextBox* txtitemid;
    TextBox* txtmcid;
    TextBox* txtslno;
    QLabel* lblamountinwords;

    // Entry row.
    TextBox* txtitemgroup;
    TextBox* txtItemName;
    TextBox* txtstockinhand;
    TextBox* txtpcscost;
    TextBox* txtavgcost;
    TextBox* txtpurchaseqty;
    TextBox* txtpurrate;
    TextBox* txtsalesrate;
    TextBox* txttotamount;
    FlexGrid* flxitemgroup;       // group pick list
    FlexGrid* flxitemlist;        // item pick list
    FlexGrid* FlxItemDetailes;    // the purchase lines
    FlexGrid* FlxTemp;            // hidden: the stored lines of a loaded purchase
    ClickLabel* cmdRemove;        // "Remove an Item from Grid"

    QGroupBox* Frame4;            // "Net Summery"
    TextBox* txtgrossamount;
    TextBox* txtVATtotal;
    TextBox* txtdiscountamount;
    TextBox* txtNetAmount;

    QFrame* Frame3;               // the buttons
    QPushButton* cmdNew;
    QPushButton* cmdSave;
    QPushButton* cmdEdit;
    QPushButton* CmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;

    ReportControl* rpt;

    // ------------------------------------------------------------ public procedures
    void cmdNew_Click();
    void cmdCancel_Click();
    void enable();
    void clearfields();
    void getTotQtyAmount();
    void cmdscantiems_Click() {}
    // Forgets the loaded purchase: no edit can act on it any more.
    void forgetLoadedPurchase();

    // Entry row and grid (frmItemPurchase_lines.cpp, on the shared entry row).
    void getitemgroups();
    void getitemdetails();
    void addItemToGrid();
    void sortdesc_grid();
    void editGridLine();
    void removeCurrentLine();
    void cmdDelete_click();
    void removeBlankRow();
    // Numbers the lines 1..n (the purchase finder runs it after a load).
    void renumberLines();

    // Supplier.
    void GetSuppliers();
    void cmdcustsearch_Click();

    // Save (frmItemPurchase_save.cpp).
    void cmdSave_Click();
    void cristalprint();

    // Commands.
    void cmdEdit_Click();
    void cmdClose_Click();
    void cmdholdrecall_Click();

protected:
    void Form_Load() override;
    // A purchase held on screen is looked up as the window closes.
    bool Form_QueryUnload() override;

private:
    void buildLayout();
    void wireEvents();
    void wireEntryRow();
    TextBox* addBox(QWidget* parent, const char* name, int left, int top, int width, int height);
    TextBox* addHidden(const char* name);
    QLabel* addCaption(QWidget* parent, const QString& text, int left, int top, int width, int height);
    QPushButton* addCommand(const char* name, const QString& caption, const QString& tip, int index);

    // Keys of the window.
    void functionKey(int key);
    void salesLookup();
    void dropAllLines();

    void txtcustometype_Change();
    void txtcustometype_DblClick();
    void TxtInVoiceNo_Change();

    void hidePickLists();
    void focusAndSelect(QWidget* w);

    // Save pieces.
    bool saveChecks();
    // The invoice number box still shows the loaded purchase's own number.
    bool invoiceNumberUntouched() const;
    // The invoice number as the header stores it.
    QVariant invoiceNumberParam() const;
    // Inside the save's unit of work: the supplier's ledger for a credit
    // purchase, read there; throws a refusal when there is none.
    void creditLedgerCheck();
    void showRefusal(const QString& message, QWidget* focus);
    // The supplier and invoice that name a new purchase ("supplier 2,
    // invoice 41").
    QString purchaseHeader() const;
    // True when the purchase on screen (or the change to it) is stored and
    // the screen is ready for the next; false when nothing was stored, or
    // its outcome is not known (it is held as sent).
    bool saveNew();
    bool saveEdit();
    // The screen once a new purchase, or a change, is stored: the print
    // question when `askToPrint`, then ready for the next.
    void finishNew(bool askToPrint);
    void finishEdit(bool askToPrint);
    // A purchase (or change) held on screen since its save's answer was
    // lost is looked up first by Save, Cancel and New: found stored, the
    // window goes on as after that save (the print question when
    // `askToPrint`) and the command ends; still not known, the command ends
    // (the user was told). True when the command goes on: none held, or the
    // one held found not stored.
    bool lookUpHeld(bool askToPrint);
    // How a change to a saved purchase is looked up when its answer was
    // lost: the purchase under the transaction number the change gave it,
    // holding the header figures and lines (their count, items, quantities
    // and rates) the change writes.
    DocumentLookup editLookup(qint64 purchaseId, qint64 trNo) const;
    void insertToSalesDetails(qint64 purchaseId);
    void takeStock();
    // A saved purchase's stored lines by item, each item's in the order its
    // save booked them (highest line number first).
    static QMap<qint64, QList<stockentry::StoredLine>> storedLinesByItem(qint64 purchaseId);
    // Inside an edit's unit of work: takes what the stored lines put in back
    // out of each item's stock and cost, leaving the base the new lines are
    // averaged on. Returns the costs to keep: those of items whose lines the
    // edit leaves as stored where no base gives their cost back exactly.
    QHash<qint64, double> takeBackStoredLines(const QMap<qint64, QList<stockentry::StoredLine>>& stored);
    void voucherTrans(qint64 trNo);
    void afterSave();

    QString cell(int r, int c) const;

    // The entry row, pick lists, line grid and totals, shared with the
    // opening-stock window.
    StockEntryRow* row = nullptr;
    // What a new purchase reads at its start (user, number, tax rate), read
    // again by the save when the server could not answer.
    StockEntryStart* m_start = nullptr;
    // The purchase whose save's answer was lost, held as it was sent.
    PendingSave* m_pending = nullptr;
    // What is held is a change to a stored purchase (else a new purchase).
    bool m_heldEdit = false;
};
