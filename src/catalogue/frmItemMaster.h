#pragma once
// The item master: a batch of new items typed into a grid and saved
// together, an existing item changed on the spot when its name is entered
// again (or its barcode scanned), and listed items deleted.
//
// The entry row is filled field by field (barcode, group, name, Arabic
// name, unit, cost, sales rate); Enter in the sales rate either updates the
// existing item of that name at once or appends the entry to the batch grid.
// Three pick lists drop down under the group, name/code and unit fields.
#include "platform/Form.h"
#include "platform/PendingSave.h"

#include <QString>
#include <QStringList>

class FlexGrid;
class QAction;
class QCheckBox;
class QDateEdit;
class QFrame;
class QMenu;
class QMenuBar;
class QPushButton;
class ClickLabel;
class TextBox;

class frmItemMaster : public Form {
    Q_OBJECT
public:
    frmItemMaster();

    // Columns of the batch grid.
    enum BatchColumn {
        colId = 0,        // hidden
        colSlNo = 1,
        colGroup = 2,
        colCode = 3,
        colName = 4,
        colArabic = 5,
        colUnitId = 6,
        colCost = 7,      // hidden
        colSales = 8,     // hidden
        colMcId = 9,
        colSubDept = 10,
        colBarcode = 11,
    };
    // Columns of the item pick list.
    enum ItemListColumn { ilCode = 0, ilName, ilArabic, ilUom, ilSales, ilCost, ilBarcode };

    static constexpr int kMaxRows = 8;  // rows of the batch grid, header included

    static constexpr const char* kCancelQuestion =
        "The Items you entered will be canceled. do you want to continue?";
    static constexpr const char* kCloseRefused =
        "Invoice can't close. to cancel the invoice please do remove grid items";
    static constexpr const char* kMaxItems =
        "Maximum 8 items are allowed to enter in one Invoice; Please Make the remaining items in another bill";
    static constexpr const char* kSelectGroup = "Please select an Item group from the list";
    static constexpr const char* kSelectWithEnter = "Please select an Item using Enter Key.";
    static constexpr const char* kSelectItem = "Please select an Item from the list";
    static constexpr const char* kValidRate = "Please enter a valid rate";
    static constexpr const char* kValidCost = "Please enter a valid cost rate";
    static constexpr const char* kEnterOne = "please Enter at least one item to Save it";
    static constexpr const char* kNoItem = "No Item added in the Item List";
    static constexpr const char* kSaved = "Record Saved; ";
    static constexpr const char* kDeleted = "The items has been deleted successfully";

    // The three-line form of an entry message: the message and the tips.
    static QString withTips(const QString& first);

    // 0 idle, 1 new batch. Save stores the batch only in 1.
    qint16 entryMode = 0;

    // ------------------------------------------------------------ controls
    QWidget* client;
    QMenuBar* menuBar;
    QMenu* mnumenu;
    QAction* mnutender;
    QAction* mnucreditcustomeritem;
    QAction* mnucancel;
    QAction* mnucustomer;
    QAction* mnuscanitem;
    QAction* mnugetcash;
    QAction* mnudeleterow;
    QAction* mnulogout;
    QAction* mnureprint;
    QAction* mnustatement;
    QAction* mnupaymode;
    QAction* mnusupplieranditemdata;
    QAction* mnudot;

    QFrame* Frame1;          // header and entry
    QFrame* Frame12;         // entry area inside Frame1
    QFrame* Frame2;          // buttons
    QPushButton* cmdNew;
    QPushButton* cmdSave;
    QPushButton* CmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;
    QFrame* fraAdd;          // hidden frame of the hidden Add button
    QPushButton* cmdAdd;

    TextBox* txtuserid;
    TextBox* TxtUserName;
    QDateEdit* DtpInvDate;

    TextBox* txtBarcode_No;
    TextBox* txtitemgroup;
    TextBox* txtitemcode;
    TextBox* txtitemName;
    TextBox* txtitemNameArabic;
    TextBox* txtunit;
    TextBox* txtcostrate;
    TextBox* txtsalesrate;
    QCheckBox* Chkdeleteitems;
    FlexGrid* FlxItemDetailes;
    ClickLabel* cmdRemove;
    FlexGrid* flxitemlist;
    FlexGrid* flxitemgroup;
    FlexGrid* flxunit;

    // Hidden boxes.
    TextBox* txtitemid;
    TextBox* txtmcid;
    TextBox* txtsubdeptid;
    TextBox* txtUnitID;
    TextBox* txtopencode;

    // ------------------------------------------------------------ frame
    void enable();
    void cmdNew_Click();
    void changesysdate();
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdscantiems_Click() {}
    void cmdrecievecash_Click() {}

    // ------------------------------------------------------------ batch grid
    void cmdAdd_Click();
    void AssignSLNo();
    void cmdRemove_Click();
    void gridRowToEntry();
    void removeBlankGridRow();
    void cmdSave_Click();
    void cmdDelete_click();

    // ------------------------------------------------------------ entry row
    void getitemgroups();
    void getitemdetails();
    void getitemdetails_itemcode();
    void getitemdetails_barcode();

protected:
    void Form_Load() override;
    bool Form_QueryUnload() override;

private:
    void buildLayout();
    void wireEvents();
    QAction* addMenuItem(const char* name, const QString& caption, const QKeySequence& key,
                         void (frmItemMaster::*handler)() = nullptr);
    TextBox* addEntryBox(const char* name, const QString& caption, int captionLeft, int left, int width);

    // Rows of the batch written at save: inserted and updated items.
    bool insertToitemDetails();
    // After a batch is stored (or found stored by its look-up): the grid
    // empty, the next batch started.
    void afterSave();
    // After a deletion: the grid emptied and the user told what was
    // deleted, kept or not found (`deleted` below 0: found stored by its
    // look-up, already told).
    void afterDelete(const QStringList& notFound, const QStringList& inUse, int deleted);
    // A batch, deletion or change of an item held is looked up first
    // (Stored: the user told and the window moved on as after it; Unknown:
    // the user told, it stays). `then`: Store for Save, which stores a
    // change of one item found not stored, and for Delete; Clear for New,
    // Cancel and Close.
    PendingSave::Outcome lookUpHeld(PendingSave::Then then);
    // What the refusals name while a document is held, by its kind: the
    // keys that look it up and finish it (Save a batch or a change, Delete
    // a deletion), and Cancel; and what the box of one found not stored
    // says stores it.
    void sayHowToSettleHeld();
    // The entry and the batch grid emptied (Cancel answered Yes, or a
    // document held that the user chose to clear).
    void clearBatch();
    // The held document is of the kind that Delete finishes (or Save, when
    // not `deletion`); else the key is refused like any other change.
    bool heldKeyRefused(bool deletion);
    // The batch, deletion or change whose answer was lost, held as it was
    // sent until it is looked up.
    PendingSave* m_pending = nullptr;
    void fillItemList(const QString& whereTail, const QString& typed, const QString& orderBy);
    void provisionalId(const QString& column, const QString& value);
    void exactGroupLookup();
    void pickGroup();
    void pickItem();
    void pickUnit();
    void updateExistingItem();
    void clearEntryAfterUpdate();
    // The window after the change of one item is stored.
    void afterUpdate();
    void focusSelected(TextBox* box);

    // Key handlers of the entry row.
    void txtBarcode_No_KeyPress(int& k);
    void txtitemgroup_Change();
    void txtitemgroup_KeyDown(int& code);
    void txtitemgroup_KeyPress(int& k);
    // Down enters the item list; Enter gives a new code or name its
    // provisional id.
    void itemFieldKeyDown(int code, const QString& column, const TextBox* box);
    void txtitemcode_Change();
    void txtitemcode_KeyPress(int& k);
    void txtitemName_Change();
    void txtitemName_KeyPress(int& k);
    void txtitemNameArabic_KeyPress(int& k);
    void txtunit_Change();
    void txtunit_KeyDown(int& code);
    void txtunit_KeyPress(int& k);
    void txtcostrate_KeyPress(int& k);
    void txtsalesrate_KeyPress(int& k);
};
