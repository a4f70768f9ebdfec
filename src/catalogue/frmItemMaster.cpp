/*
 * The item master window: the user builds an item in an entry row (barcode, group, code, name,
 * Arabic name, unit, cost and sales rate), helped by pick lists the database fills as they type,
 * and either adds it to a batch grid or, when an item of that exact name exists, changes that item
 * directly. Save stores the whole batch as one unit of work, inserting items new by name and
 * updating the others. Delete removes the listed items that no sale, purchase or stock row uses. A
 * save or deletion whose answer was lost stays in m_pending, and New, Save, Delete, Cancel and
 * Close each look it up before acting. entryMode 1 means entry is open; Save acts only in that
 * mode.
 */
#include "catalogue/frmItemMaster.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "catalogue/CatalogueShared.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/PendingSave.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>

using catalogue::exactText;
using catalogue::listShowsRow;
using catalogue::setBackground;

namespace {

// The item lists read these columns of an item with its group and unit;
// an item without a matching group or unit row is not listed.
const char* kItemJoin =
    "select itm.itemid, itm.itemcode, itm.itemname, itm.itemnameArabic, itm.SalesRate, itm.CostRate, "
    "itm.EAN_Code, itm.MCId, itm.UOMCode, itmc.MerchandizeCategory, itu.UOM_CODE "
    "from Item_MerchandizeCategory As itmc, Item_Master as itm, Item_UOM_Master as itu "
    "where itm.MCId=itmc.MCID and itm.UOMCode=itu.UOM_ID ";

// A number cell or box as the grid keeps it: the number the text begins with.
QString numberText(const QString& text) { return plainNumber(val(text)); }

} // namespace

// Used for the prompts about picking a group or an item, so the user also reads how Enter and the
// Down arrow drive the pick lists.
QString frmItemMaster::withTips(const QString& first)
{
    return first
           + QStringLiteral("\nTip: If you are entering the 'Item Code' directly please press 'Enter' button on the "
                            "Keyboard after entering 'Item Code'\n     If you are entering item name enter first few "
                            "letters of the item name and press 'Down' arrow key to locate corresponding item(s)");
}

// buildLayout must run before wireEvents: the wiring connects to the widgets and menu that the
// layout creates, and addMenuItem needs mnumenu to exist.
frmItemMaster::frmItemMaster()
{
    setObjectName(QStringLiteral("frmItemMaster"));
    setWindowTitle(QStringLiteral("Item Master Entry"));
    // Fixed single border with the title-bar close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setBackground(this, Qt::white);
    buildLayout();
    wireEvents();
}

// The action is added to the window as well as to the menu, so its shortcut works anywhere in the
// window. An empty key sets no shortcut, and a null handler leaves the action with nothing
// connected, so it only shows in the menu.
QAction* frmItemMaster::addMenuItem(const char* name, const QString& caption, const QKeySequence& key,
                                    void (frmItemMaster::*handler)())
{
    QAction* a = mnumenu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(a);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
}

// Each entry field is a bold 9-point caption on the caption row of Frame12, 600 units wider than
// its box, with a 12-point bold box on the row below it.
TextBox* frmItemMaster::addEntryBox(const char* name, const QString& caption, int captionLeft, int left, int width)
{
    QLabel* l = addLabel(caption, captionLeft, 240, width + 600, 240, Frame12);
    QFont cf(QStringLiteral("Arial"), 9);
    cf.setBold(true);
    l->setFont(cf);
    TextBox* t = addTextBox(name, left, 480, width, 405, Frame12);
    t->setFont(boldFont("Arial", 12));
    return t;
}

// Positions and sizes are passed to the add helpers as they stand; the frames nest client, Frame1,
// Frame12, with the button bar Frame2 placed directly on the client area.
void frmItemMaster::buildLayout()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnumenu = menuBar->addMenu(QStringLiteral("Menu"));
    mnumenu->setObjectName(QStringLiteral("mnumenu"));
    client = addClientArea(menuBar, 15765, 7515);
    client->setObjectName(QStringLiteral("client"));

    // Header and entry frame.
    Frame1 = addFrame("Frame1", 120, 120, 15525, 7275, client);
    setBackground(Frame1, QColor(0xEB, 0xEB, 0xEB));
    const QFont arial12 = boldFont("Arial", 12);
    QLabel* by = addLabel(QStringLiteral("Created By :"), 120, 240, 1560, 330, Frame1);
    QLabel* on = addLabel(QStringLiteral("Creation Date   :"), 8880, 240, 2280, 330, Frame1);
    for (QLabel* l : {by, on}) {
        l->setFont(arial12);
        l->setStyleSheet(QStringLiteral("color: #FF8000;"));
    }
    txtuserid = addTextBox("txtuserid", 1680, 135, 480, 450, Frame1);
    TxtUserName = addTextBox("TxtUserName", 2160, 135, 4080, 450, Frame1);
    for (TextBox* t : {txtuserid, TxtUserName}) {
        t->setFont(arial12);
        t->setEnabled(false);
    }
    QFrame* vrule = addFrame("Line2", 7560, 270, 30, 765, Frame1);
    vrule->setFrameShape(QFrame::VLine);
    DtpInvDate = addDatePicker("DtpInvDate", 11160, 120, 1905, 435, Frame1);
    DtpInvDate->setFont(arial12);
    QFrame* hrule = addFrame("Line1", 0, 600, 13725, 120, Frame1);
    hrule->setFrameShape(QFrame::HLine);

    // These boxes are never shown: they carry the sub-department and group ids from the pick lists
    // into the batch grid. cmdAdd sits in a hidden frame; the add runs through Enter in the sales
    // rate.
    txtsubdeptid = addTextBox("txtsubdeptid", 0, 0, 500, 300, Frame1);
    txtmcid = addTextBox("txtmcid", 0, 0, 500, 300, Frame1);
    txtopencode = addTextBox("txtopencode", 0, 0, 500, 300, Frame1);
    fraAdd = addFrame("fraAdd", 0, 0, 1200, 500, Frame1);
    cmdAdd = addButton("cmdAdd", QStringLiteral("Add"), 0, 0, 1200, 500, fraAdd);
    for (QWidget* w : std::initializer_list<QWidget*>{txtsubdeptid, txtmcid, txtopencode, fraAdd})
        w->setVisible(false);

    // Entry area.
    Frame12 = addFrame("Frame12", 120, 720, 15315, 5655, Frame1);
    setBackground(Frame12, QColor(0xEF, 0xEF, 0xEF));
    // Created left to right in the order the user fills them; the tab chain below follows the same
    // order.
    txtBarcode_No = addEntryBox("txtBarcode_No", QStringLiteral("BarCode No"), 720, 120, 2160);
    txtitemgroup = addEntryBox("txtitemgroup", QStringLiteral("Item Group "), 2760, 2280, 2040);
    txtitemgroup->setAlignment(Qt::AlignCenter);
    txtitemcode = addEntryBox("txtitemcode", QStringLiteral("Item Code"), 4560, 4320, 1320);
    txtitemName = addEntryBox("txtitemName", QStringLiteral("Item Description"), 5640, 5640, 3840);
    txtitemNameArabic = addEntryBox("txtitemNameArabic", QStringLiteral("Arabic Description"), 10320, 9480, 2760);
    txtunit = addEntryBox("txtunit", QStringLiteral("UOM    :"), 12360, 12240, 960);
    txtunit->setMaxLength(6);
    txtunit->setFont(boldFont("Arial", 9));
    txtcostrate = addEntryBox("txtcostrate", QStringLiteral("Cost Rate   :"), 13200, 13200, 960);
    txtsalesrate = addEntryBox("txtsalesrate", QStringLiteral("S Rate"), 14280, 14160, 960);
    for (TextBox* t : {txtcostrate, txtsalesrate}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setMaxLength(15);
    }

    // When ticked, Enter in the sales rate adds the row without any of the add's checks and
    // without looking for an existing item by name.
    Chkdeleteitems = new QCheckBox(QStringLiteral("Delete/Update multiple Items"), Frame12);
    Chkdeleteitems->setObjectName(QStringLiteral("Chkdeleteitems"));
    Chkdeleteitems->setFont(boldFont("Arial", 9.75));
    place(Chkdeleteitems, 7200, 240, 3105, 240);
    // It shares the caption row with "Item Description": keep it above.
    Chkdeleteitems->raise();

    // The '|' separators in the caption make twelve columns; the col* indices used below address
    // them, from the item id through to the barcode.
    FlxItemDetailes = catalogue::addListGrid(
        Frame12, "FlxItemDetailes", 120, 960, 15015, 3735,
        QStringLiteral("ID  |Sl.No.| Item Group  |  Item Code           |   Item  Description              | Item  "
                       "Description Arabic      |UnitID  | Cst Rate| S Rate |mcid|subdept|barcode no"));
    // A header row plus one blank data row: Save and Delete treat a blank group or name in row 1
    // as nothing entered.
    FlxItemDetailes->setRows(2);

    // Removes the batch grid's current row; it sits at the grid's top right corner.
    cmdRemove = new ClickLabel(Frame12);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdRemove->setText(QStringLiteral("X"));
    cmdRemove->setAlignment(Qt::AlignCenter);
    cmdRemove->setStyleSheet(QStringLiteral("color: white; background: #C00000; font-weight: bold;"));
    cmdRemove->setCursor(Qt::PointingHandCursor);
    cmdRemove->setToolTip(QStringLiteral("Remove an Item from Grid"));
    place(cmdRemove, 15120, 960, 285, 270);

    QLabel* vat = addLabel(QStringLiteral("The Sales Rate You Entered should be include VAT Amount !"), 360, 4800, 9000,
                           330, Frame12);
    QLabel* edit = addLabel(QStringLiteral("Enter the barcode to edit the saved Items"), 480, 5160, 9000, 330, Frame12);
    for (QLabel* l : {vat, edit}) {
        l->setFont(arial12);
        l->setStyleSheet(QStringLiteral("color: #FF0000;"));
    }

    // Seven columns in the order fillItemList writes them and pickItem reads them back: code,
    // name, Arabic name, unit, sales rate, cost rate, barcode.
    flxitemlist = catalogue::addListGrid(
        Frame12, "flxitemlist", 120, 890, 15135, 3255,
        QStringLiteral("  Item Code                |   Item Description                                                "
                       "| Arabic Item Description                                  | UOM | Sales Rate |CR| Barcode No"));
    // The group name with its MCID and SubDept_ID; Form_Load sets the two id columns to zero
    // width, so only the name shows.
    flxitemgroup = catalogue::addListGrid(
        Frame12, "flxitemgroup", 2280, 890, 2055, 3255,
        QStringLiteral("  Item Group                                                          |MCID|SDept_ID"));
    flxunit = catalogue::addListGrid(Frame12, "flxunit", 12240, 960, 1005, 1080,
                                     QStringLiteral("UOM                     | Code"));
    // The three pick lists stay hidden until a search finds rows, and are raised so they sit over
    // the batch grid they overlap.
    for (FlexGrid* g : {flxitemlist, flxitemgroup, flxunit}) {
        g->setSelectionMode(FlexGrid::flexSelectionByRow);
        g->setVisible(false);
        g->raise();
    }

    // txtitemid holds the id of the item in the entry row; the add refuses a zero id. txtUnitID
    // holds the unit id behind the unit code shown in txtunit.
    txtitemid = addTextBox("txtitemid", 0, 0, 500, 300, Frame12);
    txtUnitID = addTextBox("txtUnitID", 0, 0, 500, 300, Frame12);
    txtitemid->setVisible(false);
    txtUnitID->setVisible(false);

    // Buttons, over the foot of Frame1.
    Frame2 = addFrame("Frame2", 120, 6480, 15420, 795, client);
    setBackground(Frame2, QColor(0xEB, 0xEB, 0xEB));
    cmdNew = addButton("cmdNew", QStringLiteral("&New"), 4680, 225, 1215, 480, Frame2);
    cmdSave = addButton("cmdSave", QStringLiteral("&Save"), 5880, 225, 1215, 480, Frame2);
    CmdDelete = addButton("CmdDelete", QStringLiteral("&Delete"), 7080, 225, 1215, 480, Frame2);
    cmdCancel = addButton("cmdCancel", QStringLiteral("&Cancel"), 8280, 240, 1200, 465, Frame2);
    cmdClose = addButton("cmdClose", QStringLiteral("Cl&ose"), 9480, 240, 1080, 465, Frame2);
    cmdNew->setToolTip(QStringLiteral("New Record"));
    cmdSave->setToolTip(QStringLiteral("Save Record"));
    CmdDelete->setToolTip(QStringLiteral("Cancel Action"));
    cmdCancel->setToolTip(QStringLiteral("Cancel Action"));
    cmdClose->setToolTip(QStringLiteral("Close Window"));
    for (QPushButton* b : {cmdNew, cmdSave, CmdDelete, cmdCancel, cmdClose}) {
        b->setFont(QFont(QStringLiteral("Tahoma"), 8));
        b->setStyleSheet(QStringLiteral("color: #1E3482;"));
    }

    // Tab order of the controls that take the focus.
    const QList<QWidget*> order{txtBarcode_No, txtitemgroup, txtitemName,     txtitemNameArabic, txtunit,
                                txtcostrate,   txtsalesrate, cmdSave,         CmdDelete,         cmdNew,
                                cmdClose,      cmdCancel,    FlxItemDetailes, Chkdeleteitems,    txtitemcode};
    // The date picker starts the chain, though New disables it.
    setTabOrder(DtpInvDate, order.first());
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The user id and name never take the focus. The pick lists take strong focus so that Down and
    // Enter can move into them.
    for (QWidget* w : std::initializer_list<QWidget*>{txtuserid, TxtUserName, flxitemlist, flxitemgroup, flxunit})
        w->setFocusPolicy(w == txtuserid || w == TxtUserName ? Qt::NoFocus : Qt::StrongFocus);
}

void frmItemMaster::wireEvents()
{
    // Only Scan Item (F6), Get Cash (F7), Delete Row (F8) and logout (F9) are given handlers here.
    // The other items carry a caption and a shortcut only.
    mnutender = addMenuItem("mnutender", QStringLiteral("Tender"), QKeySequence(Qt::Key_F2));
    mnucreditcustomeritem =
        addMenuItem("mnucreditcustomeritem", QStringLiteral("credit customer item"), QKeySequence(Qt::Key_F3));
    mnucancel = addMenuItem("mnucancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_F4));
    mnucustomer = addMenuItem("mnucustomer", QStringLiteral("Customer"), QKeySequence(Qt::Key_F5));
    mnuscanitem = addMenuItem("mnuscanitem", QStringLiteral("Scan Item"), QKeySequence(Qt::Key_F6),
                              &frmItemMaster::cmdscantiems_Click);
    mnugetcash = addMenuItem("mnugetcash", QStringLiteral("Get Cash"), QKeySequence(Qt::Key_F7),
                             &frmItemMaster::cmdrecievecash_Click);
    mnudeleterow = addMenuItem("mnudeleterow", QStringLiteral("Delete Row"), QKeySequence(Qt::Key_F8),
                               &frmItemMaster::cmdDelete_click);
    mnulogout = addMenuItem("mnulogout", QStringLiteral("logout"), QKeySequence(Qt::Key_F9),
                            &frmItemMaster::cmdClose_Click);
    mnureprint = addMenuItem("mnureprint", QStringLiteral("Re Print"), QKeySequence(Qt::Key_F1));
    mnustatement = addMenuItem("mnustatement", QStringLiteral("Statement"), QKeySequence(Qt::Key_F11));
    mnupaymode = addMenuItem("mnupaymode", QStringLiteral("Pay Mode"), QKeySequence(Qt::Key_F12));
    mnusupplieranditemdata = addMenuItem("mnusupplieranditemdata", QStringLiteral("Supplier and Item Details"),
                                         QKeySequence(Qt::CTRL | Qt::Key_F1));
    mnudot = addMenuItem("mnudot", QStringLiteral("."), QKeySequence());

    // Unknown means the user was told and the held save stays held, so nothing more happens.
    // Stored has already moved the window on, and NotStored means there was nothing, or nothing
    // stored, so New then runs.
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        // A batch whose save's answer was lost is looked up first.
        if (lookUpHeld(PendingSave::Then::Clear) != PendingSave::Outcome::Unknown)
            cmdNew_Click();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_click(); });
    // While a batch, a deletion or the change of an item whose answer was
    // lost is held, these look it up: New, Cancel, Close (F9), and Save
    // (a batch or a change) or Delete (F8) (a deletion); Save or Delete
    // pressed over the other kind is refused. The refusal names the keys of
    // the kind held (sayHowToSettleHeld).
    m_pending = new PendingSave(this);
    for (QWidget* b : {cmdNew, cmdSave, CmdDelete, cmdCancel, cmdClose})
        m_pending->allow(b);
    for (int key : {int(Qt::Key_F8), int(Qt::Key_F9), int(Qt::Key_Escape)})
        m_pending->allowKey(key);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &ClickLabel::clicked, this, [this] { cmdRemove_Click(); });

    // Entering any cell renumbers the serial column. A double click on a data row sends that row
    // back to the entry fields and takes it out of the grid.
    connect(FlxItemDetailes, &FlexGrid::EnterCell, this, [this] { AssignSLNo(); });
    connect(FlxItemDetailes, &FlexGrid::DblClick, this, [this] {
        if (FlxItemDetailes->Rows() > 1)
            gridRowToEntry();
    });

    connect(txtBarcode_No, &TextBox::KeyPress, this, [this](int& k) { txtBarcode_No_KeyPress(k); });
    connect(txtitemgroup, &QLineEdit::textChanged, this, [this] { txtitemgroup_Change(); });
    connect(txtitemgroup, &TextBox::KeyDown, this, [this](int& c, Qt::KeyboardModifiers) { txtitemgroup_KeyDown(c); });
    connect(txtitemgroup, &TextBox::KeyPress, this, [this](int& k) { txtitemgroup_KeyPress(k); });
    connect(txtitemcode, &QLineEdit::textChanged, this, [this] { txtitemcode_Change(); });
    connect(txtitemcode, &TextBox::KeyDown, this, [this](int& c, Qt::KeyboardModifiers) {
        itemFieldKeyDown(c, QStringLiteral("itemcode"), txtitemcode);
    });
    connect(txtitemcode, &TextBox::KeyPress, this, [this](int& k) { txtitemcode_KeyPress(k); });
    connect(txtitemName, &QLineEdit::textChanged, this, [this] { txtitemName_Change(); });
    connect(txtitemName, &TextBox::KeyDown, this, [this](int& c, Qt::KeyboardModifiers) {
        itemFieldKeyDown(c, QStringLiteral("itemname"), txtitemName);
    });
    connect(txtitemName, &TextBox::KeyPress, this, [this](int& k) { txtitemName_KeyPress(k); });
    connect(txtitemNameArabic, &TextBox::KeyPress, this, [this](int& k) { txtitemNameArabic_KeyPress(k); });
    connect(txtunit, &QLineEdit::textChanged, this, [this] { txtunit_Change(); });
    connect(txtunit, &TextBox::KeyDown, this, [this](int& c, Qt::KeyboardModifiers) { txtunit_KeyDown(c); });
    connect(txtunit, &TextBox::KeyPress, this, [this](int& k) { txtunit_KeyPress(k); });
    connect(txtcostrate, &TextBox::KeyPress, this, [this](int& k) { txtcostrate_KeyPress(k); });
    connect(txtsalesrate, &TextBox::KeyPress, this, [this](int& k) { txtsalesrate_KeyPress(k); });

    // Enter or a double click in a pick list takes its row.
    const auto pickOn = [this](FlexGrid* list, void (frmItemMaster::*pick)()) {
        connect(list, &FlexGrid::DblClick, this, [this, list, pick] {
            if (list->Rows() > 1)
                (this->*pick)();
        });
        connect(list, &FlexGrid::KeyPress, this, [this, list, pick](int& k) {
            if (k != 13)
                return;
            k = 0;
            if (list->Rows() > 1)
                (this->*pick)();
        });
    };
    pickOn(flxitemgroup, &frmItemMaster::pickGroup);
    pickOn(flxitemlist, &frmItemMaster::pickItem);
    pickOn(flxunit, &frmItemMaster::pickUnit);
}

// ---------------------------------------------------------------- frame

void frmItemMaster::Form_Load()
{
    // Done before enable so that entry starts closed and is then opened by the New call below.
    move(0, 0);
    enable();
    flxitemlist->setColAlignment(ilCode, FlexGrid::flexAlignLeftCenter);
    flxitemlist->setColAlignment(ilName, FlexGrid::flexAlignLeftCenter);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    FlxItemDetailes->setFont(courier);
    // The columns take their widths from their captions: measure them again
    // in the grid's own font, or the wider letters cut the captions short.
    FlxItemDetailes->setFormatString(FlxItemDetailes->FormatString());
    // Zero width hides the id and both rate columns of the batch grid; their cells still hold the
    // values the save reads.
    for (int c : {colId, colCost, colSales})
        FlxItemDetailes->setColWidth(c, 0);
    for (int c : {colSlNo, colGroup, colCode})
        FlxItemDetailes->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    FlxItemDetailes->setColAlignment(colName, FlexGrid::flexAlignCenterTop);
    FlxItemDetailes->setColAlignment(colArabic, FlexGrid::flexAlignRightTop);
    flxitemgroup->setColWidth(1, 0);
    flxitemgroup->setColWidth(2, 0);
    // Opens entry as if New were pressed: the creator, the date and the highest item id are filled
    // in, and entryMode becomes 1.
    cmdNew_Click();
    // The date picker is disabled, so the barcode box is the first stop.
    txtBarcode_No->setFocus();
    // The three kinds passed here are the names this window's units of work start with: the batch
    // save, the deletion and the change of one item.
    PendingSave::tellEarlier(
        {QStringLiteral("item batch"), QStringLiteral("item deletion"), QStringLiteral("the change to item")});
}

// Returns NotStored when nothing is held, so callers go ahead with their own work. The held kind
// and its deletion flag are read before the look-up and decide what follows. Stored moves the
// window on as that kind's own success would; afterDelete is given -1 so it shows no message. A
// held change not found under Store is made again from the screen, and Stored is returned so Save
// stops there. Store comes only from Save and Delete.
PendingSave::Outcome frmItemMaster::lookUpHeld(PendingSave::Then then)
{
    const bool save = then == PendingSave::Then::Store;
    if (!m_pending->isHeld())
        return PendingSave::Outcome::NotStored;
    const QString kind = m_pending->held().kind();
    const bool deletion = m_pending->held().deletion;
    const bool update = kind == QLatin1String("the change to item");
    const PendingSave::Outcome found = m_pending->lookUp(then);
    if (found == PendingSave::Outcome::Stored) {
        if (deletion)
            afterDelete({}, {}, -1);
        else if (update)
            afterUpdate();
        else
            afterSave();
    } else if (found == PendingSave::Outcome::NotStored && update && save) {
        // The change of one item on screen, as it was sent, is made now;
        // the batch grid has nothing of it.
        updateExistingItem();
        return PendingSave::Outcome::Stored;
    }
    return found;
}

// Called after a run fails; it does nothing when nothing is held. It sets the texts for the held
// kind: Delete for a deletion, Save for a batch, and Enter in the sales rate for a change of one
// item.
void frmItemMaster::sayHowToSettleHeld()
{
    if (!m_pending->isHeld())
        return;
    if (m_pending->held().deletion) {
        m_pending->setHowToSettle(QStringLiteral("press Delete (F8) to look it up and delete its items if it was "
                                                 "not, or Cancel to look it up and clear it"));
        m_pending->setHowToStore(QStringLiteral("Delete (F8) deletes its items"));
    } else {
        m_pending->setHowToSettle(QStringLiteral("press Save to look it up and store it if it was not, or Cancel to "
                                                 "look it up and clear it"));
        // Kept on screen, a change of one item is an ordinary change again:
        // Enter in its sales rate stores it (Save stores a batch).
        m_pending->setHowToStore(m_pending->held().kind() == QLatin1String("the change to item")
                                     ? QStringLiteral("Enter in its Sales Rate stores it")
                                     : QStringLiteral("Save stores it"));
    }
}

// Save passes false and Delete passes true. For example, with a deletion held and Save pressed,
// true differs from false, so the holder refuses and the caller stops. With the same kind held, or
// nothing held, the caller goes on to lookUpHeld.
bool frmItemMaster::heldKeyRefused(bool deletion)
{
    if (!m_pending->isHeld() || m_pending->held().deletion == deletion)
        return false;
    m_pending->refuseChange();
    return true;
}

// Whether the window may close is left to the holder, which handles anything still held.
bool frmItemMaster::Form_QueryUnload()
{
    return m_pending->windowClosing();
}

// Idle: entryMode is 0, only New can be pressed, and the header and entry frame are disabled, so
// the fields take no input.
void frmItemMaster::enable()
{
    entryMode = 0;
    cmdNew->setEnabled(true);
    cmdSave->setEnabled(false);
    Frame1->setEnabled(false);
    CmdDelete->setEnabled(false);
}

// Sets only the picker's display format, from sys::kShortDateFormat.
void frmItemMaster::changesysdate()
{
    // Dates are shown as day, English month name and year, and bound to the
    // database as dates; no setting of the system is changed.
    DtpInvDate->setDisplayFormat(QString::fromLatin1(sys::kShortDateFormat));
}

// Opens entry (entryMode 1) with Save and Delete enabled and the date fixed to today. The creator
// id starts as currentUserId and is replaced by the first column of the App_UserManagement row
// whose uname is the login name. A database error is reported, and the defaults are still shown.
void frmItemMaster::cmdNew_Click()
{
    changesysdate();
    Chkdeleteitems->setChecked(false);
    entryMode = 1;
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    CmdDelete->setEnabled(true);
    DtpInvDate->setEnabled(false);
    Frame1->setEnabled(true);
    Frame2->setEnabled(true);

    // The creator: the user's id by the login name, else the logged-in id.
    QString userId = plainNumber(double(currentUserId));
    QString maxId = QStringLiteral("0");
    try {
        Recordset rs = db().query(QStringLiteral("select * from App_UserManagement where uname=?"),
                                  {sqlValue(currentUserName)});
        if (!rs.EOF_())
            userId = rs.text(0);
        const QVariant m = db().scalar(QStringLiteral("select max(itemid) from item_master"));
        // max() gives null on an empty table, so maxId stays "0".
        if (!m.isNull())
            maxId = plainNumber(m.toDouble());
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item list could not be read.\n") + e.message(), MbIcon::Critical);
    }
    txtuserid->setText(userId);
    TxtUserName->setText(currentUserName);
    DtpInvDate->setDate(sys::now().date());
    // A grid cut down to its header gets its blank data row back.
    if (FlxItemDetailes->Rows() == 1)
        FlxItemDetailes->setRows(2);
    FlxItemDetailes->setCol(colGroup);
    // The highest id so far (0 on an empty table: no item yet).
    txtitemid->setText(maxId);
}

// Only NotStored goes on: Stored has already moved the window on, and Unknown keeps the held save
// on screen. held is read first because the look-up settles it.
void frmItemMaster::cmdCancel_Click()
{
    // A batch or deletion whose answer was lost is looked up first; one the
    // user chose to clear then is cleared without asking again.
    const bool held = m_pending->isHeld();
    if (lookUpHeld(PendingSave::Then::Clear) != PendingSave::Outcome::NotStored)
        return;
    entryMode = 1;
    flxitemgroup->setVisible(false);
    flxitemlist->setVisible(false);
    if (!FlxItemDetailes->isEnabled())
        FlxItemDetailes->setEnabled(true);
    cmdNew_Click();
    // Without a held save the user confirms the clear. A held save the user chose to clear at the
    // look-up is cleared without asking again.
    if (!held && msgBox(QString::fromLatin1(kCancelQuestion), MbIcon::None, MbButtons::YesNo) != MbResult::Yes)
        return;
    clearBatch();
}

// Empties the entry row and the unit, hides the unit list, and cuts the batch grid to its header;
// the next New restores the blank row.
void frmItemMaster::clearBatch()
{
    for (TextBox* t : {txtitemgroup, txtitemNameArabic, txtitemName, txtcostrate, txtsalesrate, txtBarcode_No})
        t->setText(QString());
    flxunit->setVisible(false);
    txtunit->setText(QString());
    txtUnitID->setText(QString());
    FlxItemDetailes->setRows(1);
    focusSelected(txtBarcode_No);
}

// Closing with unsaved rows in the batch grid is refused. The exception is a held save the look-up
// found not stored: the batch still on screen is that one, and it goes with the window.
void frmItemMaster::cmdClose_Click()
{
    // A batch or deletion whose answer was lost is looked up first. One the
    // user chose to clear goes with the window: the batch left on screen is
    // that one, not one to be saved or cleared first.
    const bool held = m_pending->isHeld();
    const PendingSave::Outcome found = lookUpHeld(PendingSave::Then::Clear);
    if (found == PendingSave::Outcome::Unknown)
        return;
    // For example, held and NotStored give letGo true, so a grid of 5 rows closes. Nothing held
    // gives letGo false, so the same grid is refused.
    const bool letGo = held && found == PendingSave::Outcome::NotStored;
    if (!letGo && FlxItemDetailes->Rows() > 1) {
        msgBox(QString::fromLatin1(kCloseRefused), MbIcon::Information);
        return;
    }
    FlxItemDetailes->setFocus();
    // The grid is emptied before Unload.
    FlxItemDetailes->setRows(1);
    Unload();
}

void frmItemMaster::focusSelected(TextBox* box)
{
    box->setFocus();
    box->selectAll();
}

// ---------------------------------------------------------------- batch grid

void frmItemMaster::cmdAdd_Click()
{
    // With the checkbox ticked, none of the checks below run; only the unit and sub-department
    // defaults apply.
    if (!Chkdeleteitems->isChecked()) {
        // Rows() counts the header, so the grid is full when Rows() is greater than kMaxRows.
        if (FlxItemDetailes->Rows() > kMaxRows) {
            msgBox(QString::fromLatin1(kMaxItems));
            return;
        }
        if (txtitemgroup->text().trimmed().isEmpty()) {
            msgBox(withTips(QString::fromLatin1(kSelectGroup)));
            txtitemgroup->setFocus();
            return;
        }
        // txtitemid is filled by New, by a pick from the item list, by the barcode lookup or by
        // Enter in the code or name field, and the previous add empties it. A zero here means none
        // of these happened since that add.
        if (val(txtitemid->text()) == 0) {
            msgBox(withTips(QString::fromLatin1(kSelectWithEnter)));
            return;
        }
        if (txtitemName->text().trimmed().isEmpty()) {
            msgBox(withTips(QString::fromLatin1(kSelectItem)));
            txtitemName->setFocus();
            return;
        }
        if (val(txtsalesrate->text()) == 0) {
            msgBox(QString::fromLatin1(kValidRate));
            txtsalesrate->setFocus();
            return;
        }
        if (val(txtcostrate->text()) == 0) {
            msgBox(QString::fromLatin1(kValidCost));
            txtcostrate->setFocus();
            return;
        }
    }
    // A unit or sub-department that was never picked becomes 1.
    if (val(txtUnitID->text()) == 0)
        txtUnitID->setText(QStringLiteral("1"));
    if (val(txtsubdeptid->text()) == 0)
        txtsubdeptid->setText(QStringLiteral("1"));

    // The new row goes at the old row count. For example, with Rows() 2 (the header and the blank
    // row) it goes at row 2, and the blank row 1 stays until Save drops it.
    FlexGrid* g = FlxItemDetailes;
    const int r = g->Rows();
    g->setRows(r + 1);
    g->setTextMatrix(r, colId, numberText(txtitemid->text()));
    g->setTextMatrix(r, colGroup, txtitemgroup->text().trimmed());
    g->setTextMatrix(r, colCode, txtitemcode->text().trimmed());
    g->setTextMatrix(r, colName, txtitemName->text().trimmed());
    g->setTextMatrix(r, colArabic, txtitemNameArabic->text().trimmed());
    g->setTextMatrix(r, colUnitId, numberText(txtUnitID->text()));
    // Both rates are stored in the grid through format00, and the ids through numberText, so each
    // cell holds only the number its box begins with.
    g->setTextMatrix(r, colCost, format00(val(txtcostrate->text())));
    g->setTextMatrix(r, colSales, format00(val(txtsalesrate->text())));
    g->setTextMatrix(r, colMcId, numberText(txtmcid->text()));
    g->setTextMatrix(r, colSubDept, numberText(txtsubdeptid->text()));
    // The barcode as typed: leading zeros and long codes stay as printed.
    g->setTextMatrix(r, colBarcode, txtBarcode_No->text().trimmed());
    g->setRow(r);
    g->setCol(colArabic);
    // Only the Arabic cell of the new row is made bold.
    g->setCellFontBold(true);
    AssignSLNo();

    // The entry row is emptied for the next item and the focus goes back to the group. The barcode
    // is cleared too, so the next item starts without one.
    for (TextBox* t : {txtitemgroup, txtitemcode, txtitemName, txtitemNameArabic, txtBarcode_No, txtsalesrate,
                       txtcostrate, txtitemid})
        t->setText(QString());
    flxunit->setVisible(false);
    txtunit->setText(QString());
    txtUnitID->setText(QString());
    txtitemgroup->setFocus();
}

// Row r gets the serial "r"; only cells whose text differs are written. For example, after row 2
// of 4 is removed, rows 2 and 3 become "2" and "3".
void frmItemMaster::AssignSLNo()
{
    FlexGrid* g = FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString n = QString::number(r);
        if (g->TextMatrix(r, colSlNo) != n)
            g->setTextMatrix(r, colSlNo, n);
    }
}

// The header alone means nothing to remove. With a single data row the grid is cut to the header
// rather than removing that row.
void frmItemMaster::cmdRemove_Click()
{
    FlexGrid* g = FlxItemDetailes;
    if (g->Rows() == 1)
        return;
    if (g->Rows() == 2)
        g->setRows(1);
    else
        g->RemoveItem(g->Row());
    AssignSLNo();
}

// Copies the group, code, names and rates of the current row back into the entry fields, then
// removes the row, so adding it again does not list it twice. Row 0 is the header and is ignored.
void frmItemMaster::gridRowToEntry()
{
    FlexGrid* g = FlxItemDetailes;
    const int r = g->Row();
    if (r < 1)
        return;
    const QString group = g->TextMatrix(r, colGroup).trimmed();
    const QString code = g->TextMatrix(r, colCode).trimmed();
    const QString name = g->TextMatrix(r, colName).trimmed();
    const QString arabic = g->TextMatrix(r, colArabic).trimmed();
    const QString cost = g->TextMatrix(r, colCost).trimmed();
    const QString sales = g->TextMatrix(r, colSales).trimmed();
    txtitemgroup->setText(group);
    txtitemcode->setText(code);
    txtitemName->setText(name);
    txtitemNameArabic->setText(arabic);
    txtcostrate->setText(cost);
    txtsalesrate->setText(sales);
    cmdRemove_Click();
    flxitemgroup->setVisible(false);
    flxitemlist->setVisible(false);
}

// Removes only the first row whose group is blank. If RemoveItem reports failure, the grid is cut
// to its header.
void frmItemMaster::removeBlankGridRow()
{
    FlexGrid* g = FlxItemDetailes;
    const int rows = g->Rows();
    for (int r = 1; r < rows; ++r)
        if (g->TextMatrix(r, colGroup).trimmed().isEmpty()) {
            if (!g->RemoveItem(r))
                g->setRows(1);
            return;
        }
}

// heldKeyRefused(false) stops Save while a deletion is held. A held batch or change is looked up
// with Store: found stored, the window has moved on; not stored, a held batch is stored below as
// it stands on screen.
void frmItemMaster::cmdSave_Click()
{
    // A batch or deletion whose answer was lost is looked up first: found
    // stored, the window goes on as after it; not stored, the batch on
    // screen (as it was sent) is stored now.
    if (heldKeyRefused(false) || lookUpHeld(PendingSave::Then::Store) != PendingSave::Outcome::NotStored)
        return;
    if (entryMode != 1)
        return;
    FlexGrid* g = FlxItemDetailes;
    // A lone row with no group is the blank row New adds, so nothing was entered.
    if (g->Rows() == 2 && g->TextMatrix(1, colGroup).trimmed().isEmpty()) {
        msgBox(QString::fromLatin1(kEnterOne));
        g->setFocus();
        return;
    }
    // A row without a group or a name would store a nameless item or group:
    // it is dropped, the blank row of a new batch with it.
    for (int r = g->Rows() - 1; r >= 1; --r)
        if (g->TextMatrix(r, colGroup).trimmed().isEmpty() || g->TextMatrix(r, colName).trimmed().isEmpty()) {
            if (g->Rows() == 2)
                g->setRows(1);
            else
                g->RemoveItem(r);
        }
    AssignSLNo();
    // Every row was dropped, so there is nothing to store.
    if (g->Rows() == 1) {
        msgBox(QString::fromLatin1(kNoItem));
        return;
    }
    txtopencode->setText(QStringLiteral("0"));
    if (!insertToitemDetails())
        return;
    msgBox(QString::fromLatin1(kSaved));
    afterSave();
}

// enable closes entry and cmdNew_Click opens it again, so the creator, the date and the highest
// item id are read anew. The grid is then cut to its header.
void frmItemMaster::afterSave()
{
    enable();
    cmdNew_Click();
    FlxItemDetailes->setRows(1);
    sys::beep();
    txtBarcode_No->setFocus();
}

// All rows are written in one unit of work through catalogue::runLookedUp. Its name takes
// txtitemid's number plus one until identify renames it by the first item's id. A lost answer is
// held in m_pending for the next look-up.
bool frmItemMaster::insertToitemDetails()
{
    FlexGrid* g = FlxItemDetailes;
    const int rows = g->Rows();
    const QVariant userId = numberParam(txtuserid->text());
    const QDate created = DtpInvDate->date();
    QStringList names;
    for (int r = 1; r < rows; ++r)
        names << g->TextMatrix(r, colName).trimmed();
    UnitOfWork work(QStringLiteral("item batch ") + plainNumber(val(txtitemid->text()) + 1));
    work.tell(QStringLiteral("its items are in the item list"), QStringLiteral("enter them again"));
    work.describe(names.join(QStringLiteral(", ")));
    const bool ok = catalogue::runLookedUp(QStringLiteral("The items could not be saved; nothing was stored."), work, [&] {
        // Groups this save makes: their items take sub-department 1.
        QSet<qint64> made;
        // Each item as the save wrote it: its id, name, group and rates.
        QStringList written;
        QVariantList writtenParams;
        qint64 firstId = 0;
        for (int r = 1; r < rows; ++r) {
            const QString name = sqlValue(g->TextMatrix(r, colName));
            // The row's group by its name, made once when it is missing.
            catalogue::GroupRef group = catalogue::groupByNameOrNew(sqlValue(g->TextMatrix(r, colGroup)));
            if (group.made)
                made.insert(group.mcid);
            if (made.contains(group.mcid))
                group.subDeptId = 1;
            // Items are matched by exact name. A new name is inserted under the next key, with "0"
            // for an empty barcode. A known name updates the group and rates of every item of that
            // name.
            Recordset found = db().query(QStringLiteral("select itemid from Item_Master where itemname=?"),
                                         {exactText(name)});
            qint64 itemId = 0;
            if (found.EOF_()) {
                const qint64 id = db().nextKey(QStringLiteral("Item_Master"), QStringLiteral("itemid"));
                QString barcode = g->TextMatrix(r, colBarcode).trimmed();
                if (barcode.isEmpty())
                    barcode = QStringLiteral("0");
                // The values are bound in the table's column order; the statement itself supplies
                // the constant columns.
                db().exec(QStringLiteral("insert into Item_Master values(?,?,?,?,?,?,?,?,?,1,?,?,0,0,?,1)"),
                          {id, sqlValue(g->TextMatrix(r, colCode)), name, sqlValue(g->TextMatrix(r, colArabic)),
                           group.subDeptId, group.mcid, numberParam(g->TextMatrix(r, colCost)),
                           numberParam(g->TextMatrix(r, colSales)), numberParam(g->TextMatrix(r, colUnitId)),
                           userId, created, barcode});
                itemId = id;
            } else {
                itemId = qint64(found.number(0));
                db().exec(QStringLiteral("update Item_Master set MCId = ?,CostRate = ?, SalesRate = ? "
                                         "WHERE itemname=?"),
                          {group.mcid, numberParam(g->TextMatrix(r, colCost)),
                           numberParam(g->TextMatrix(r, colSales)), exactText(name)});
            }
            if (firstId == 0)
                firstId = itemId;
            // Each item adds one exists clause with its id, name, group and both rates. The rates
            // match within 0.005, so a value stored as 12.50 still matches 12.5 as it was sent.
            written << QStringLiteral("exists (select 1 from Item_Master where itemid = ? and itemname = ? and MCId = ? "
                                      "and abs(coalesce(CostRate, 0) - ?) < 0.005 and abs(coalesce(SalesRate, 0) - ?) "
                                      "< 0.005)");
            writtenParams << itemId << exactText(name) << group.mcid << val(g->TextMatrix(r, colCost))
                          << val(g->TextMatrix(r, colSales));
        }
        // Looked up by its first item's id, with every item as written.
        if (firstId != 0)
            work.identify(QStringLiteral("item batch %1").arg(firstId),
                          DocumentLookup(QStringLiteral("Item_Master"))
                              .number(QStringLiteral("itemid"), firstId)
                              .also(written.join(QStringLiteral(" and ")), writtenParams));
    }, m_pending);
    // Runs after success as well; it returns at once when nothing is held.
    sayHowToSettleHeld();
    return ok;
}

void frmItemMaster::cmdDelete_click()
{
    // A batch or deletion whose answer was lost is looked up first: found
    // stored, the window goes on as after it; not stored, the items listed
    // (as they were sent) are deleted now. A batch or a change held is
    // Save's to look up: Delete deletes nothing meanwhile.
    if (heldKeyRefused(true) || lookUpHeld(PendingSave::Then::Store) != PendingSave::Outcome::NotStored)
        return;
    FlexGrid* g = FlxItemDetailes;
    // With more than one data row, the first row with a blank group is dropped. A single data row
    // is kept, and its name still decides below.
    if (g->Rows() != 2)
        removeBlankGridRow();
    QStringList names;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString n = g->TextMatrix(r, colName).trimmed();
        if (!n.isEmpty())
            names << n;
    }
    // With no names listed there is nothing to delete; entry stays open.
    if (names.isEmpty()) {
        msgBox(QString::fromLatin1(kNoItem));
        AssignSLNo();
        entryMode = 1;
        return;
    }

    // An item that a sale, held bill, return, purchase, opening stock or
    // stock row refers to stays: those lines read the item back.
    static const char* kUses[] = {
        "select count(*) from POS_SalesDetailes where ItemId=?",
        "select count(*) from POS_SalesDetailesHold where ItemId=?",
        "select count(*) from POS_SalesReturnsDetails where ItemId=?",
        "select count(*) from Item_PurchaseDetails where ItemId=?",
        "select count(*) from Item_OpeningStockDetails where ItemId=?",
        "select count(*) from Item_Stock where Item_ID=?",
    };
    QStringList notFound, inUse;
    int deleted = 0;
    UnitOfWork work(QStringLiteral("item deletion"));
    work.deletes();
    work.tell(QStringLiteral("its items are no longer in the item list"), QStringLiteral("press Delete again"));
    work.describe(names.join(QStringLiteral(", ")));
    // The lists and the count are emptied at the start of each run of the body, so afterDelete
    // reports one run only.
    const bool ok = catalogue::runLookedUp(QStringLiteral("The items could not be deleted; nothing was changed."), work, [&] {
        notFound.clear();
        inUse.clear();
        deleted = 0;
        QStringList ids;
        for (const QString& shown : names) {
            const QString name = exactText(sqlValue(shown));
            Recordset items = db().query(QStringLiteral("select itemid from Item_Master where itemname=?"), {name});
            if (items.EOF_()) {
                notFound << shown;
                continue;
            }
            bool used = false;
            QStringList itemIds;
            // Collects the ids of every item of the name, and stops at the first id used. Deletion
            // is by name, so every item of that name goes or all of them stay.
            for (; !items.EOF_() && !used; items.MoveNext()) {
                itemIds << QString::number(qint64(items.number(0)));
                for (const char* sql : kUses)
                    if (db().scalar(QString::fromLatin1(sql), {items.field(0)}).toLongLong() > 0) {
                        used = true;
                        break;
                    }
            }
            if (used) {
                inUse << shown;
                continue;
            }
            ids << itemIds;
            // The count exec returns is added, so deleting two items of one name adds 2.
            deleted += db().exec(QStringLiteral("delete from Item_Master WHERE itemname=?"), {name});
        }
        // Named by the first of the items it deleted; looked up by its mark.
        if (!ids.isEmpty())
            work.identify(QStringLiteral("item deletion %1").arg(ids.first()));
    }, m_pending);
    // On failure the grid keeps its rows, so Delete can be pressed again.
    if (!ok) {
        sayHowToSettleHeld();
        return;
    }
    afterDelete(notFound, inUse, deleted);
}

// The grid is reset to its header plus one blank row. A deleted count of -1 comes from lookUpHeld
// and means the look-up already told the user. Otherwise a mixed result lists, for example, "2
// item(s) deleted." followed by the kept and missing names, each on its own line.
void frmItemMaster::afterDelete(const QStringList& notFound, const QStringList& inUse, int deleted)
{
    FlexGrid* g = FlxItemDetailes;
    if (g->Rows() > 1) {
        g->setRows(1);
        g->setRows(2);
    }
    if (deleted < 0) {
        // Found stored by its look-up: the user was told.
    } else if (notFound.isEmpty() && inUse.isEmpty()) {
        msgBox(QString::fromLatin1(kDeleted));
    } else {
        // An item not found is not among those kept: it is gone already
        // (deleted by another user, or by a Delete whose answer was lost),
        // or was listed by a name never saved.
        QStringList text;
        if (deleted > 0)
            text << QStringLiteral("%1 item(s) deleted.").arg(deleted);
        if (!inUse.isEmpty()) {
            text << QStringLiteral("These items were kept:");
            for (const QString& n : inUse)
                text << n + QStringLiteral(" - in use by sales, returns, purchases or stock");
        }
        if (!notFound.isEmpty())
            text << QStringLiteral("These items are not stored (deleted already, or never saved); there was "
                                   "nothing to delete:") << notFound;
        msgBox(text.join(QLatin1Char('\n')));
    }
    AssignSLNo();
    entryMode = 1;
    // Ends by running the Scan Item handler.
    cmdscantiems_Click();
}

// ---------------------------------------------------------------- entry row

void frmItemMaster::getitemgroups()
{
    // A prefix search ordered by name; an empty box lists every group. The list is shown only when
    // a row arrives, and the first data row is selected.
    flxitemgroup->setRows(1);
    Recordset rs;
    try {
        rs = db().query(QStringLiteral("select MerchandizeCategory, MCID, SubDept_ID from Item_MerchandizeCategory "
                                       "where MerchandizeCategory like ? order by MerchandizeCategory"),
                        {db().likeText(txtitemgroup->text()) + QLatin1Char('%')});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item groups could not be read.\n") + e.message(), MbIcon::Critical);
        return;
    }
    flxitemgroup->setRedraw(false);
    for (; !rs.EOF_(); rs.MoveNext()) {
        flxitemgroup->setVisible(true);
        const int r = flxitemgroup->Rows();
        flxitemgroup->setRows(r + 1);
        for (int c = 0; c < 3; ++c)
            flxitemgroup->setTextMatrix(r, c, nullToEmpty(rs.field(c)));
    }
    if (flxitemgroup->Rows() > 1)
        flxitemgroup->setRow(1);
    flxitemgroup->setRedraw(true);
}

// Finds the items of the exact group in the group box whose whereTail column contains the typed
// text anywhere. whereTail and orderBy are column names the two callers supply, joined into the
// statement. Columns are found by name, so the order of kItemJoin does not matter.
void frmItemMaster::fillItemList(const QString& whereTail, const QString& typed, const QString& orderBy)
{
    flxitemlist->setRows(1);
    Recordset rs;
    try {
        rs = db().query(QString::fromLatin1(kItemJoin) + QStringLiteral("and itmc.MerchandizeCategory = ? and ")
                            + whereTail + QStringLiteral(" like ? order by ") + orderBy,
                        {exactText(txtitemgroup->text()), QLatin1Char('%') + db().likeText(typed) + QLatin1Char('%')});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The items could not be read.\n") + e.message(), MbIcon::Critical);
        return;
    }
    FlexGrid* g = flxitemlist;
    g->setRedraw(false);
    static const char* kFields[] = {"itemcode", "itemname", "itemnameArabic", "UOM_CODE",
                                    "SalesRate", "CostRate", "EAN_Code"};
    int idx[7];
    for (int c = 0; c < 7; ++c)
        idx[c] = rs.indexOf(QString::fromLatin1(kFields[c]));
    if (!rs.EOF_())
        g->setVisible(true);
    // Sized once from rowCount before the rows are filled in.
    g->setRows(1 + rs.rowCount());
    for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r)
        for (int c = 0; c < 7; ++c)
            g->setTextMatrix(r, c, nullToEmpty(rs.field(idx[c])));
    if (g->Rows() > 1)
        g->setRow(1);
    g->setRedraw(true);
}

void frmItemMaster::getitemdetails()
{
    fillItemList(QStringLiteral("itm.itemname"), txtitemName->text(), QStringLiteral("itm.itemname"));
}

void frmItemMaster::getitemdetails_itemcode()
{
    fillItemList(QStringLiteral("itm.itemcode"), txtitemcode->text(), QStringLiteral("itm.itemcode"));
}

// Exact barcode match. The lowest item id fills the whole entry row, and the three pick lists are
// hidden. With no match the fields keep what they hold.
void frmItemMaster::getitemdetails_barcode()
{
    flxitemlist->setRows(1);
    Recordset rs;
    try {
        rs = db().query(QString::fromLatin1(kItemJoin) + QStringLiteral("and itm.EAN_Code= ? order by itm.itemid"),
                        {exactText(txtBarcode_No->text())});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item could not be read.\n") + e.message(), MbIcon::Critical);
        return;
    }
    if (rs.EOF_())
        return;
    const auto f = [&rs](const char* name) { return nullToEmpty(rs.field(QString::fromLatin1(name))); };
    txtitemgroup->setText(f("MerchandizeCategory"));
    txtitemName->setText(f("itemname"));
    txtitemNameArabic->setText(f("itemnameArabic"));
    txtsalesrate->setText(f("SalesRate"));
    txtcostrate->setText(f("CostRate"));
    txtitemid->setText(f("itemid"));
    txtitemcode->setText(f("itemcode"));
    txtmcid->setText(f("MCId"));
    txtBarcode_No->setText(f("EAN_Code"));
    txtunit->setText(f("UOM_CODE"));
    txtUnitID->setText(f("UOMCode"));
    flxitemgroup->setVisible(false);
    flxunit->setVisible(false);
    flxitemlist->setVisible(false);
}

// column is "itemcode" or "itemname". An item that exists keeps the id already in txtitemid.
// Otherwise the next key is read without taking it, only so that the add sees a nonzero id.
void frmItemMaster::provisionalId(const QString& column, const QString& value)
{
    try {
        Recordset rs = db().query(QStringLiteral("select itemid from Item_Master where ") + column
                                      + QStringLiteral("=?"),
                                  {exactText(value)});
        if (!rs.EOF_())
            return;
        // Only tells the add that the item was entered with Enter; the save
        // numbers new items itself.
        txtitemid->setText(QString::number(
            db().peekNextKey(QStringLiteral("Item_Master"), QStringLiteral("itemid"))));
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item could not be read.\n") + e.message(), MbIcon::Critical);
    }
}

// For the exact group name typed, the lowest MCID and its sub-department fill the hidden boxes.
// With no match they keep their old ids. The focus moves on to the name either way.
void frmItemMaster::exactGroupLookup()
{
    try {
        Recordset rs = db().query(QStringLiteral("select MCID, SubDept_ID from Item_MerchandizeCategory "
                                                 "where MerchandizeCategory=? order by MCID"),
                                  {exactText(txtitemgroup->text())});
        if (!rs.EOF_()) {
            txtmcid->setText(rs.text(0));
            txtsubdeptid->setText(rs.text(1));
        }
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item group could not be read.\n") + e.message(), MbIcon::Critical);
    }
    txtitemName->setFocus();
}

// A list with no row selected is read at row 1. The list is emptied and hidden, and the focus
// moves to the item code.
void frmItemMaster::pickGroup()
{
    FlexGrid* l = flxitemgroup;
    const int r = l->Row() < 1 ? 1 : l->Row();
    const QString name = l->TextMatrix(r, 0);
    const QString mcid = l->TextMatrix(r, 1);
    const QString subdept = l->TextMatrix(r, 2);
    txtitemgroup->setText(name);
    txtmcid->setText(mcid);
    txtsubdeptid->setText(subdept);
    l->setRows(1);
    l->setVisible(false);
    txtitemcode->setFocus();
}

// The entry row takes the seven cells of the chosen item. Its id and unit id come from the lowest
// id with that exact name, because the list does not show ids.
void frmItemMaster::pickItem()
{
    FlexGrid* l = flxitemlist;
    const int r = l->Row() < 1 ? 1 : l->Row();
    QStringList cells;
    for (int c = 0; c < 7; ++c)
        cells << l->TextMatrix(r, c);
    txtitemcode->setText(cells[ilCode]);
    txtitemName->setText(cells[ilName]);
    txtitemNameArabic->setText(cells[ilArabic]);
    txtunit->setText(cells[ilUom]);
    txtsalesrate->setText(cells[ilSales]);
    txtcostrate->setText(cells[ilCost]);
    txtBarcode_No->setText(cells[ilBarcode]);
    try {
        // The listed item itself, by the name as the list shows it.
        Recordset rs = db().query(
            QStringLiteral("select itemid,UOMCode from item_master where itemname=? order by itemid"),
            {exactText(cells[ilName])});
        if (!rs.EOF_()) {
            txtitemid->setText(rs.text(0));
            txtUnitID->setText(rs.text(1));
        }
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item could not be read.\n") + e.message(), MbIcon::Critical);
    }
    l->setRows(1);
    l->setVisible(false);
    flxunit->setVisible(false);
    txtcostrate->setFocus();
}

// The list is only hidden, not emptied; the next change in the unit box fills it again.
void frmItemMaster::pickUnit()
{
    FlexGrid* l = flxunit;
    const int r = l->Row() < 1 ? 1 : l->Row();
    const QString uom = l->TextMatrix(r, 0);
    const QString id = l->TextMatrix(r, 1);
    txtUnitID->setText(id);
    txtunit->setText(uom);
    l->setVisible(false);
    txtcostrate->setFocus();
}

// Enter fills the row from the barcode when one was typed, then moves to the group.
void frmItemMaster::txtBarcode_No_KeyPress(int& k)
{
    if (k != 13)
        return;
    if (!txtBarcode_No->text().isEmpty())
        getitemdetails_barcode();
    txtitemgroup->setFocus();
}

// Emptying the group clears the code, the name and both rates, since the item search needs a
// group.
void frmItemMaster::txtitemgroup_Change()
{
    if (txtitemgroup->text().isEmpty()) {
        for (TextBox* t : {txtitemcode, txtitemName, txtcostrate, txtsalesrate})
            t->setText(QString());
        flxitemgroup->setVisible(false);
        return;
    }
    getitemgroups();
}

void frmItemMaster::txtitemgroup_KeyDown(int& code)
{
    if (code == Qt::Key_Down && listShowsRow(flxitemgroup))
        flxitemgroup->setFocus();
}

// Enter on an empty box lists every group. A list with a row takes the focus; otherwise the typed
// name is looked up exactly.
void frmItemMaster::txtitemgroup_KeyPress(int& k)
{
    if (k != 13)
        return;
    if (txtitemgroup->text().isEmpty())
        getitemgroups();
    if (listShowsRow(flxitemgroup))
        flxitemgroup->setFocus();
    else
        exactGroupLookup();
}

// Searches by code only while a group is set.
void frmItemMaster::txtitemcode_Change()
{
    if (txtitemcode->text().isEmpty() || txtitemgroup->text().isEmpty()) {
        flxitemlist->setVisible(false);
        return;
    }
    getitemdetails_itemcode();
}

// Down enters the item list when it shows a row. Enter sets a provisional id for the code or name
// typed.
void frmItemMaster::itemFieldKeyDown(int code, const QString& column, const TextBox* box)
{
    if (code == Qt::Key_Down && listShowsRow(flxitemlist))
        flxitemlist->setFocus();
    else if (code == Qt::Key_Return || code == Qt::Key_Enter)
        provisionalId(column, box->text());
}

void frmItemMaster::txtitemcode_KeyPress(int& k)
{
    if (k != 13)
        return;
    if (txtitemcode->text().isEmpty())
        getitemdetails_itemcode();
    if (listShowsRow(flxitemlist)) {
        flxitemlist->setFocus();
    } else {
        flxitemlist->setVisible(false);
        txtitemName->setFocus();
    }
}

// Searches by name only with the code empty and a group set.
void frmItemMaster::txtitemName_Change()
{
    if (!txtitemcode->text().isEmpty()) {
        // The code search stands; typing the name searches nothing.
        txtitemName->setFocus();
        return;
    }
    if (txtitemName->text().isEmpty() || txtitemgroup->text().isEmpty()) {
        flxitemlist->setVisible(false);
        return;
    }
    getitemdetails();
}

void frmItemMaster::txtitemName_KeyPress(int& k)
{
    if (k != 13)
        return;
    if (txtitemName->text().isEmpty())
        getitemdetails();
    if (listShowsRow(flxitemlist))
        flxitemlist->setFocus();
    else
        txtitemNameArabic->setFocus();
}

// An empty Arabic name takes the item name.
void frmItemMaster::txtitemNameArabic_KeyPress(int& k)
{
    if (k != 13)
        return;
    if (txtitemNameArabic->text().isEmpty())
        txtitemNameArabic->setText(txtitemName->text());
    txtunit->setFocus();
}

// The list is shown before it is read, so an empty result shows only its header. Matches are by
// prefix, in unit id order.
void frmItemMaster::txtunit_Change()
{
    if (txtunit->text().isEmpty()) {
        flxunit->setVisible(false);
        return;
    }
    flxunit->setVisible(true);
    flxunit->setRows(1);
    Recordset rs;
    try {
        rs = db().query(QStringLiteral("select UOM_CODE, UOM_ID from Item_UOM_Master where UOM_CODE like ? "
                                       "order by UOM_ID"),
                        {sqlValue(txtunit->text()) + QLatin1Char('%')});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The units could not be read.\n") + e.message(), MbIcon::Critical);
        return;
    }
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int r = flxunit->Rows();
        flxunit->setRows(r + 1);
        flxunit->setTextMatrix(r, 0, nullToEmpty(rs.field(0)));
        flxunit->setTextMatrix(r, 1, nullToEmpty(rs.field(1)));
    }
    if (flxunit->Rows() > 1)
        flxunit->setRow(1);
}

void frmItemMaster::txtunit_KeyDown(int& code)
{
    // Down enters the unit list as it enters the other lists.
    if (code == Qt::Key_Down && listShowsRow(flxunit))
        flxunit->setFocus();
}

// Without a list to enter, Enter is passed to enterToTab.
void frmItemMaster::txtunit_KeyPress(int& k)
{
    if (k != 13)
        return;
    if (listShowsRow(flxunit))
        flxunit->setFocus();
    else
        enterToTab(k);
}

void frmItemMaster::txtcostrate_KeyPress(int& k)
{
    if (k == 13)
        focusSelected(txtsalesrate);
}

// Enter here ends an item. The unit defaults to 1. With the checkbox ticked, the row is added at
// once. A cost above the sales rate is refused; for example, 10 against 8 goes back to the cost
// box. An item of that exact name is changed in place; any other is added to the batch.
void frmItemMaster::txtsalesrate_KeyPress(int& k)
{
    if (k != 13)
        return;
    if (val(txtUnitID->text()) == 0)
        txtUnitID->setText(QStringLiteral("1"));
    if (Chkdeleteitems->isChecked()) {
        cmdAdd_Click();
        return;
    }
    if (val(txtcostrate->text()) > val(txtsalesrate->text())) {
        msgBox(QStringLiteral("The COST RATE is greater than the current Sales rate for the item ")
               + txtitemName->text() + QStringLiteral("."));
        focusSelected(txtcostrate);
        return;
    }
    bool exists = false;
    try {
        exists = !db().query(QStringLiteral("select itemid from Item_Master where itemname=?"),
                             {exactText(txtitemName->text())})
                      .EOF_();
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item could not be read.\n") + e.message(), MbIcon::Critical);
        return;
    }
    if (!exists) {
        cmdAdd_Click();
        return;
    }
    updateExistingItem();
}

// A blank group is refused before anything is written. The group is found or made by name, and
// every item of that exact name gets the group, unit, barcode, Arabic name and both rates. The
// lowest id of the name, with the values as sent, identifies the change for a later look-up.
void frmItemMaster::updateExistingItem()
{
    // The item's group is the one named in the group field, found (or made)
    // by its name; an item is never pointed at no group.
    const QString group = sqlValue(txtitemgroup->text());
    if (group.isEmpty()) {
        msgBox(withTips(QString::fromLatin1(kSelectGroup)));
        txtitemgroup->setFocus();
        return;
    }
    const QString name = txtitemName->text();
    UnitOfWork work(QStringLiteral("the change to item"));
    work.tell(QStringLiteral("it is in the item list"), QStringLiteral("save it again"));
    work.describe(name.trimmed());
    const bool ok = catalogue::runLookedUp(QStringLiteral("The item could not be updated; nothing was changed."), work, [&] {
        const catalogue::GroupRef g = catalogue::groupByNameOrNew(group);
        const QString barcode = txtBarcode_No->text().trimmed();
        const QString arabic = txtitemNameArabic->text();
        db().exec(QStringLiteral("update Item_Master set MCId = ?,CostRate = ?,UOMCode=?, EAN_Code=?,"
                                 "itemnameArabic=?,SalesRate = ? WHERE itemname=?"),
                  {g.mcid, numberParam(txtcostrate->text()), numberParam(txtUnitID->text()), barcode, arabic,
                   numberParam(txtsalesrate->text()), exactText(name)});
        // The item by its id, holding what the change wrote: holding other
        // values, it was changed since.
        const QVariant id = db().scalar(QStringLiteral("select min(itemid) from Item_Master where itemname=?"),
                                        {exactText(name)});
        if (!id.isNull())
            work.identify(QStringLiteral("the change to item %1").arg(id.toLongLong()),
                          DocumentLookup(QStringLiteral("Item_Master"))
                              .number(QStringLiteral("itemid"), id)
                              .asSent(QStringLiteral("MCId"), g.mcid)
                              .asSent(QStringLiteral("EAN_Code"), barcode, QStringLiteral("barcode"))
                              .asSent(QStringLiteral("itemnameArabic"), arabic)
                              .amount(QStringLiteral("CostRate"), val(txtcostrate->text()), QStringLiteral("cost"))
                              .amount(QStringLiteral("SalesRate"), val(txtsalesrate->text()),
                                      QStringLiteral("sales rate")));
    }, m_pending);
    if (!ok) {
        sayHowToSettleHeld();
        return;
    }
    msgBox(QStringLiteral("The BARCODE NO, MCId, Arabic Item Name, UOM, COST AND Sales rate for the item ") + name
           + QStringLiteral(" has been updated"));
    afterUpdate();
}

// Clears the entry row and selects the barcode for the next scan.
void frmItemMaster::afterUpdate()
{
    clearEntryAfterUpdate();
    focusSelected(txtBarcode_No);
}

// Emptying the group first fires its change handler, which clears the code, the name and the rates
// and hides the group list; the loop then clears the rest.
void frmItemMaster::clearEntryAfterUpdate()
{
    txtitemgroup->setText(QString());
    for (TextBox* t : {txtitemcode, txtitemName, txtitemNameArabic, txtsalesrate, txtcostrate, txtBarcode_No,
                       txtitemid, txtmcid})
        t->setText(QString());
    flxunit->setVisible(false);
    txtunit->setText(QString());
    txtUnitID->setText(QString());
}
