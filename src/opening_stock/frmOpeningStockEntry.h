#pragma once
// The opening-stock window: the stock a shop holds when it starts on the
// program, entered per opening number with a sales point, remarks and lines
// of items (quantity, purchase rate, sales rate, weighted average cost).
// Saving stores the entry and its lines, raises the items' stock, sets their
// sales and cost rates, and offers the opening-stock bill.
//
// The entry row, its pick lists, the line grid and the totals are the shared
// StockEntryRow (app/StockEntryRow.h); this window adds the header, the
// sales-point pick list, the modes and buttons, the keys and the save.
#include "platform/Form.h"

#include <QString>

class FlexGrid;
class PendingSave;
class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimeEdit;
class ClickLabel;
class ReportControl;
class StockEntryRow;
class StockEntryStart;
class TextBox;

class frmOpeningStockEntry : public Form {
    Q_OBJECT
public:
    frmOpeningStockEntry();

    static constexpr const char* kSavedQuestion = "Record Saved; Do you want to print this invoice?";
    static constexpr const char* kCancelQuestion =
        "The Items you entered will be canceled. do you want to continue?";
    static constexpr const char* kCloseRefused = "please clear the items or make bill for logout!";

    // ------------------------------------------------------------ state
    // 0 idle, 1 new entry, 2 edit (never reached: nothing loads a saved entry).
    qint16 check = 0;
    // The running line number of the entry.
    qint16 slno = 0;
    // The computer name read at the last new entry.
    QString computerName;

    // ------------------------------------------------------------ controls
    QMenuBar* menuBar;
    QMenu* mnumenu;                  // "Menu", hidden
    QAction* mnureprint;             // F1, nothing
    QAction* mnutender;              // F2, hidden: never fires
    QAction* mnucreditcustomeritem;  // F3, nothing
    QAction* mnucancel;              // F4, nothing
    QAction* mnucustomer;            // F5, nothing
    QAction* mnuscanitem;            // F6, nothing
    QAction* mnugetcash;             // F7, nothing
    QAction* mnudeleterow;           // F8, the Delete button's action
    QAction* mnulogout;              // F9, Close
    QAction* mnustatement;           // F11, nothing
    QAction* mnupaymode;             // F12, nothing
    QAction* mnusupplieranditemdata; // Ctrl+F1, nothing
    QAction* mnudot;                 // ".", no key

    QFrame* Frame1;         // header, lines and totals; disabled while idle
    TextBox* txtuserid;     // "Entered by :"
    TextBox* TxtUserName;
    QLabel* lblTitle;       // "Opening Stock Entry"
    QDateEdit* DtpInvDate;  // "Invoice Date   :", the day the window opened
    QTimeEdit* dtpinvtime;  // the time the entry was started

    QGroupBox* Frame3;      // "Header"
    TextBox* txtpurchaseid; // "Entry ID :", provisional until saved
    TextBox* txttillno;     // "Till Code  :"
    TextBox* txtspcode;     // code of the picked sales point
    TextBox* txtsalespoint; // "SalesPoint:", also the search text
    TextBox* TxtInVoiceNo;  // "Opening No   :"
    TextBox* txtremarkdesc; // "Remarks  :"

    QFrame* Frame12;        // entry row and lines
    TextBox* txtitemgroup;
    TextBox* txtItemName;
    TextBox* txtBarcode_No; // disabled, never used
    TextBox* txtstockinhand;
    TextBox* txtpcscost;
    TextBox* txtavgcost;
    TextBox* txtpurchaseqty;
    TextBox* txtpurrate;
    TextBox* txtsalesrate;
    TextBox* txttotamount;
    TextBox* txtitemid;     // hidden
    TextBox* txtmcid;       // hidden
    TextBox* txtslno;       // hidden
    FlexGrid* FlxItemDetailes;
    FlexGrid* flxitemgroup;
    FlexGrid* flxitemlist;
    FlexGrid* flxsalespoint;
    ClickLabel* cmdRemove;  // "Remove an Item from Grid"

    QGroupBox* Frame4;      // "Net Summery"
    TextBox* txttotitems;   // hidden
    TextBox* txttotqty;     // hidden
    TextBox* txtgrossamount;// hidden
    TextBox* txtvat_perc;   // hidden, never filled
    QCheckBox* chkvatzero;  // "Zero VAT"
    TextBox* txtVATtotal;
    TextBox* txtdiscountamount;
    TextBox* txtNetAmount;

    TextBox* txtopencode;    // hidden
    TextBox* txtTransNo;     // hidden
    TextBox* txtpaymentcode; // hidden, never filled
    QLabel* lblamountinwords;// hidden

    QFrame* Frame2;          // button bar
    QPushButton* cmdNew;
    QPushButton* cmdSave;
    QPushButton* cmdEdit;
    QPushButton* CmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;

    ReportControl* rpt;
    StockEntryRow* row;
    // What a new entry reads at its start (user, number), read again by the
    // save when the server could not answer.
    StockEntryStart* m_start;
    // The entry whose save's answer was lost, held as it was sent.
    PendingSave* m_pending = nullptr;

    // ------------------------------------------------------------ procedures
    void cmdNew_Click();
    void changesysdate();
    void enable();
    void clearfields();
    void cmdCancel_Click();
    void cmdClose_click();
    void cmdEdit_click();
    void cmdSave_click();
    void cmdDelete_click();
    void cmdRemove_Click();
    void cristalprint();

    void txtsalespoint_Change();
    void flxsalespoint_Pick();
    void TxtInVoiceNo_Change();

protected:
    void Form_Load() override;
    // An entry held on screen is looked up as the window closes.
    bool Form_QueryUnload() override;

private:
    void buildLayout();
    void buildMenu();
    void wireEvents();
    void setTabOrder();
    TextBox* addBox(QWidget* parent, const char* name, int left, int top, int width, int height);
    QLabel* addCaption(QWidget* parent, const QString& text, int left, int top, int width, int height);
    // The save's checks; false when one refused (it has said why, or not).
    bool saveChecks();
    // Header, lines and stock in one transaction: true when the entry on
    // screen is stored; false when nothing of it was stored (it has said
    // why and what stays on screen) or its outcome is not known (it is held
    // on screen as it was sent).
    bool writeEntry();
    // The screen once the entry is stored: the print question when
    // `askToPrint`, then ready for the next entry.
    void finishSaved(bool askToPrint);
    // An entry held on screen since its save's answer was lost is looked up
    // first by Save, Cancel and New: found stored, the window goes on as
    // after that save (the print question when `askToPrint`) and the command
    // ends; still not known, the command ends (the user was told). True when
    // the command goes on: none held, or the one held found not stored.
    bool lookUpHeld(bool askToPrint);
    void emptyTotals();
};
