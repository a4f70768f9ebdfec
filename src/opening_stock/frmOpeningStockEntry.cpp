/*
 * Takes one opening stock entry at a time: a header with a sales point, an opening number and
 * remarks, lines built through a row of entry boxes into a grid, and totals. All of it is saved as
 * one unit of work into Item_OpeningStock and Item_OpeningStockDetails. The constructor builds the
 * layout and a hidden shortcut menu, then hands the boxes to a StockEntryRow for lines and totals,
 * a StockEntryStart for the user and provisional number, and a PendingSave for an entry whose save
 * answer was lost. The `check` flag gates saving: cmdNew_Click sets it to 1 and enable sets it to
 * 0. A save runs lookUpHeld, m_start->ready, saveChecks and writeEntry, then finishSaved resets
 * the screen.
 */
#include "opening_stock/frmOpeningStockEntry.h"

#include "app/AccountModule.h"
#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/StockEntryRow.h"
#include "app/TextHelpers.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/PendingSave.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimeEdit>

using namespace stockentry;

namespace {
// Headers of the line grid, separated by '|'. The spaces inside each caption set that column's
// width once it is measured in the grid's font in Form_Load, which then zeroes the widths of
// colItemId and colAvgCost so those columns stay hidden.
const char* const kGridFormat = "ID  |Sl.No.| Item Group         |    Item  Description                              "
                                "| Pur.Qty | Pur Rate | S.Rate |Tot Amnt|AvgCost";
} // namespace

// ====================================================================== layout

frmOpeningStockEntry::frmOpeningStockEntry()
{
    setObjectName(QStringLiteral("frmOpeningStockEntry"));
    setWindowTitle(QStringLiteral("Opening Stock Entry"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // setFixedSize takes the size just set, so the window cannot be resized away from the
    // positions that buildLayout gives every control.
    resizeTwips(17070, 9030);
    setFixedSize(size());

    // Must come before stockEntryControlsOf, StockEntryRow, StockEntryStart, wireEvents and
    // setTabOrder, because all of them are handed or connect to the widgets these two calls
    // create.
    buildLayout();
    buildMenu();

    const StockEntryControls c = stockEntryControlsOf(*this);
    StockEntryOptions o;
    o.duplicate = StockEntryOptions::Duplicate::ByItemId;
    o.currentAfterSort = StockEntryOptions::CurrentAfterSort::SameRowNumber;
    // The provisional number follows entries saved meanwhile elsewhere.
    o.beforeAdd = [this] { m_start->beforeLine(); };
    // Enter in the discount box moves focus to Save.
    o.onDiscountEnter = [this] { cmdSave->setFocus(); };
    // The row is built before m_start, but beforeAdd only reaches m_start when a line is added, so
    // it only needs m_start to exist by then.
    row = new StockEntryRow(this, c, std::move(o));
    // StockEntryStart gets the user id, user name and entry id boxes plus the table and column
    // Item_OpeningStock.entryId. These are the same table and column from which writeEntry takes
    // the real key with db().nextKey.
    m_start = new StockEntryStart(this, QStringLiteral("The new opening stock entry"),
                                  {txtuserid, TxtUserName, txtpurchaseid}, QStringLiteral("Item_OpeningStock"),
                                  QStringLiteral("entryId"));
    // A login name with no row keeps the logged-in id.
    m_start->loginIdWithoutRow = true;
    // True only between cmdNew_Click (check = 1) and the next enable (check = 0).
    m_start->isNew = [this] { return check == 1; };

    // After a save whose answer was lost, the entry stays on screen as it
    // was sent: only Save, Cancel, New and closing the window (each of
    // which looks it up first) work until its outcome is known.
    m_pending = new PendingSave(this);
    // The casts give the initializer list one element type, QWidget*, since the four controls have
    // different classes.
    for (QWidget* b : {static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdClose)})
        m_pending->allow(b);
    // F9 is the shortcut that buildMenu wires to cmdClose_click, so letting it through keeps
    // closing available while an entry is held.
    m_pending->allowKey(Qt::Key_F9);
    m_pending->allowKey(Qt::Key_Escape);
    m_pending->setHowToSettle(QStringLiteral("press Save to look it up and store it if it was not, or Cancel to "
                                             "look it up and clear it"));

    wireEvents();
    setTabOrder();
    // Created last; only cristalprint sets it up.
    rpt = new ReportControl(this);
}

// Thin wrapper that takes the parent first, so the layout calls read parent, name, then geometry.
TextBox* frmOpeningStockEntry::addBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return addTextBox(name, left, top, width, height, parent);
}

// Same reordering as addBox, for a caption label.
QLabel* frmOpeningStockEntry::addCaption(QWidget* parent, const QString& text, int left, int top, int width,
                                         int height)
{
    return addLabel(text, left, top, width, height, parent);
}

void frmOpeningStockEntry::buildLayout()
{
    // Frame1 holds everything except the buttons. enable disables it to lock the whole entry, and
    // cmdNew_Click enables it again.
    Frame1 = addFrame("Frame1", 0, 0, 17070, 8160);

    // Top strip.
    addCaption(Frame1, QStringLiteral("Entered by :"), 120, 120, 1200, 315);
    // The user id and name are filled by m_start, not typed, so both boxes are disabled.
    txtuserid = addBox(Frame1, "txtuserid", 1320, 90, 600, 345);
    txtuserid->setEnabled(false);
    TxtUserName = addBox(Frame1, "TxtUserName", 1980, 90, 2200, 345);
    TxtUserName->setEnabled(false);
    lblTitle = addLabel(QStringLiteral("Opening Stock Entry"), 4700, 30, 6000, 480, Frame1, "lblTitle");
    lblTitle->setFont(boldFont("Tahoma", 18));
    lblTitle->setAlignment(Qt::AlignCenter);
    addCaption(Frame1, QStringLiteral("Invoice Date   :"), 11000, 120, 1500, 315);
    // cmdNew_Click disables this picker, so the date that Form_Load sets stays the same for every
    // entry. The time picker below is refreshed with each new entry.
    DtpInvDate = addDatePicker("DtpInvDate", 12500, 90, 1860, 345, Frame1);
    dtpinvtime = addTimePicker("dtpinvtime", 14420, 90, 1560, 345, Frame1);

    // Header.
    Frame3 = new QGroupBox(QStringLiteral("Header"), Frame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    place(Frame3, 120, 540, 16830, 840);
    addCaption(Frame3, QStringLiteral("Entry ID :"), 120, 360, 900, 315);
    // Holds the provisional entry id from m_start. writeEntry replaces it with the key actually
    // used, or with the last known id when the outcome is unknown.
    txtpurchaseid = addBox(Frame3, "txtpurchaseid", 1020, 330, 900, 345);
    addCaption(Frame3, QStringLiteral("Till Code  :"), 2040, 360, 1000, 315);
    // The till code comes from sys::tillId and the sales point code from flxsalespoint_Pick, so
    // neither can be typed.
    txttillno = addBox(Frame3, "txttillno", 3060, 330, 1000, 345);
    txttillno->setEnabled(false);
    txtspcode = addBox(Frame3, "txtspcode", 4200, 330, 600, 345);
    txtspcode->setEnabled(false);
    addCaption(Frame3, QStringLiteral("SalesPoint:"), 4860, 360, 1100, 315);
    txtsalespoint = addBox(Frame3, "txtsalespoint", 5980, 330, 3960, 345);
    QLabel* openNo = addCaption(Frame3, QStringLiteral("Opening No   :"), 10060, 360, 1400, 315);
    openNo->setStyleSheet(QStringLiteral("color: #C00000;"));
    // The Opening No. TxtInVoiceNo_Change keeps it numeric, saveChecks requires it, and
    // cristalprint selects the printed report by its value.
    TxtInVoiceNo = addBox(Frame3, "TxtInVoiceNo", 11480, 330, 1300, 345);
    addCaption(Frame3, QStringLiteral("Remarks  :"), 12900, 360, 1000, 315);
    txtremarkdesc = addBox(Frame3, "txtremarkdesc", 13900, 330, 2800, 345);

    // Entry row and lines.
    Frame12 = addFrame("Frame12", 120, 1440, 16830, 5280, Frame1);
    // Each entry column gets a caption on top and a box under it. Number columns are right-aligned
    // and limited to 15 characters.
    struct Col { const char* name; const char* caption; int left; int width; bool number; };
    const Col cols[] = {
        {"txtitemgroup", "Item Group ", 120, 2290, false},
        {"txtItemName", "Item Description", 2440, 4200, false},
        {"txtBarcode_No", "BarCode No", 6670, 1500, false},
        {"txtstockinhand", "Stock InH", 8200, 1000, true},
        {"txtpcscost", "PCS Cost", 9230, 1000, true},
        {"txtavgcost", "Avg Cost", 10260, 1000, true},
        {"txtpurchaseqty", "Pur Qty   :", 11290, 1100, true},
        {"txtpurrate", "Pur Rate :", 12420, 1200, true},
        {"txtsalesrate", "S Rate", 13650, 1200, true},
        {"txttotamount", "Tot amount", 14880, 1500, true},
    };
    // Ten slots to match the ten cols entries. The assignments below pick boxes by index, so
    // reordering cols means reordering them too.
    TextBox* boxes[10];
    for (int i = 0; i < 10; ++i) {
        addCaption(Frame12, QString::fromLatin1(cols[i].caption), cols[i].left, 60, cols[i].width, 270);
        boxes[i] = addBox(Frame12, cols[i].name, cols[i].left, 330, cols[i].width, 420);
        boxes[i]->setFont(boldFont("Arial", 12));
        if (cols[i].number) {
            boxes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            boxes[i]->setMaxLength(15);
        }
    }
    txtitemgroup = boxes[0];
    txtitemgroup->setAlignment(Qt::AlignCenter);
    txtItemName = boxes[1];
    txtBarcode_No = boxes[2];
    txtBarcode_No->setEnabled(false);
    txtstockinhand = boxes[3];
    txtpcscost = boxes[4];
    txtavgcost = boxes[5];
    txtpurchaseqty = boxes[6];
    txtpurrate = boxes[7];
    txtsalesrate = boxes[8];
    txttotamount = boxes[9];
    // These four only show values; they are never typed into.
    for (TextBox* t : {txtstockinhand, txtpcscost, txtavgcost, txttotamount})
        t->setReadOnly(true);
    txtpurrate->setEnabled(false);
    // Hidden holders for the current line's item id, mcid and serial number. They sit at 0,0
    // because only code reads or writes them; cmdNew_Click clears txtslno.
    txtitemid = addBox(Frame12, "txtitemid", 0, 0, 400, 300);
    txtmcid = addBox(Frame12, "txtmcid", 0, 0, 400, 300);
    txtslno = addBox(Frame12, "txtslno", 0, 0, 400, 300);
    for (TextBox* t : {txtitemid, txtmcid, txtslno})
        t->hide();

    // The line grid. Its columns, alignments and starting rows are set in Form_Load, after its
    // font.
    FlxItemDetailes = new FlexGrid(Frame12);
    FlxItemDetailes->setObjectName(QStringLiteral("FlxItemDetailes"));
    place(FlxItemDetailes, 120, 840, 16215, 4215);
    // The red X label calls cmdRemove_Click, which removes the current line through the row
    // helper.
    cmdRemove = new ClickLabel(QStringLiteral("X"), Frame12);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    place(cmdRemove, 16380, 840, 360, 360);
    cmdRemove->setAlignment(Qt::AlignCenter);
    cmdRemove->setStyleSheet(QStringLiteral("color: white; background: #C00000; font-weight: bold;"));
    cmdRemove->setCursor(Qt::PointingHandCursor);
    cmdRemove->setToolTip(QStringLiteral("Remove an Item from Grid"));

    flxitemgroup = new FlexGrid(Frame12);
    flxitemgroup->setObjectName(QStringLiteral("flxitemgroup"));
    place(flxitemgroup, 120, 780, 2290, 3255);
    // Column 1 holds mcid and is zero-width, so the list shows only group names while each row
    // still carries its id.
    flxitemgroup->setFormatString(QStringLiteral("  Item Group") + QString(58, QLatin1Char(' ')) + QStringLiteral("|mcid"));
    flxitemgroup->setColWidth(1, 0);
    flxitemgroup->hide();

    flxitemlist = new FlexGrid(Frame12);
    flxitemlist->setObjectName(QStringLiteral("flxitemlist"));
    place(flxitemlist, 2440, 780, 12810, 3255);
    // The CR column (2) is set to zero width, leaving only description and sales rate visible.
    flxitemlist->setFormatString(QStringLiteral("  Item Description") + QString(105, QLatin1Char(' '))
                                 + QStringLiteral("| Sales Rate |CR"));
    for (int col = 0; col < 3; ++col)
        flxitemlist->setColAlignment(col, FlexGrid::flexAlignLeftCenter);
    flxitemlist->setColWidth(2, 0);
    flxitemlist->hide();

    // The sales-point list drops under its box, over the top of the lines.
    flxsalespoint = new FlexGrid(Frame12);
    flxsalespoint->setObjectName(QStringLiteral("flxsalespoint"));
    place(flxsalespoint, 5980, 0, 3960, 1215);
    flxsalespoint->setFont(boldFont("Arial", 9.75));
    // txtsalespoint_Change fills this list, and flxsalespoint_Pick reads the code from column 0
    // and the name from column 1.
    flxsalespoint->setFormatString(QStringLiteral("Code |   SalesPoint") + QString(32, QLatin1Char(' ')));
    flxsalespoint->hide();

    // Totals.
    Frame4 = new QGroupBox(QStringLiteral("Net Summery"), Frame1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    place(Frame4, 120, 6780, 16830, 1320);
    // The Zero VAT option sits in the totals frame next to the VAT total.
    chkvatzero = new QCheckBox(QStringLiteral("Zero VAT"), Frame4);
    chkvatzero->setObjectName(QStringLiteral("chkvatzero"));
    place(chkvatzero, 240, 480, 1500, 345);
    const QFont big = boldFont("Arial", 18);
    addCaption(Frame4, QStringLiteral("VAT Total :"), 2400, 480, 1400, 345);
    txtVATtotal = addBox(Frame4, "txtVATtotal", 3800, 300, 2800, 720);
    txtVATtotal->setReadOnly(true);
    txtVATtotal->setStyleSheet(QStringLiteral("color: magenta;"));
    addCaption(Frame4, QStringLiteral("Discount Total :"), 6900, 480, 1600, 345);
    txtdiscountamount = addBox(Frame4, "txtdiscountamount", 8500, 300, 2800, 720);
    txtdiscountamount->setStyleSheet(QStringLiteral("color: #FF8000;"));
    addCaption(Frame4, QStringLiteral("Net Total :"), 11600, 480, 1300, 345);
    txtNetAmount = addBox(Frame4, "txtNetAmount", 12900, 300, 3700, 720);
    txtNetAmount->setReadOnly(true);
    txtNetAmount->setEnabled(false);
    for (TextBox* t : {txtVATtotal, txtdiscountamount, txtNetAmount}) {
        t->setFont(big);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Hidden totals: item count, quantity, gross and VAT percent. writeEntry writes the first
    // three into the header row.
    txttotitems = addBox(Frame4, "txttotitems", 0, 0, 400, 300);
    txttotqty = addBox(Frame4, "txttotqty", 0, 0, 400, 300);
    txtgrossamount = addBox(Frame4, "txtgrossamount", 0, 0, 400, 300);
    txtvat_perc = addBox(Frame4, "txtvat_perc", 0, 0, 400, 300);
    for (TextBox* t : {txttotitems, txttotqty, txtgrossamount, txtvat_perc})
        t->hide();

    // txtopencode is set to "0" before each save, txtTransNo gets the transaction number inside
    // writeEntry, and txtpaymentcode is inserted as it stands.
    txtopencode = addBox(Frame1, "txtopencode", 0, 0, 400, 300);
    txtTransNo = addBox(Frame1, "txtTransNo", 0, 0, 400, 300);
    txtpaymentcode = addBox(Frame1, "txtpaymentcode", 0, 0, 400, 300);
    for (TextBox* t : {txtopencode, txtTransNo, txtpaymentcode})
        t->hide();
    // Hidden. writeEntry fills it with the net amount in words and stores that text in the header
    // row.
    lblamountinwords = addLabel(QString(), 0, 0, 400, 300, Frame1, "lblamountinwords");
    lblamountinwords->hide();

    // Totals open at 0.00 (their change handlers are not wired yet).
    txtgrossamount->setText(QStringLiteral("0.00"));
    txtVATtotal->setText(QStringLiteral("0.00"));
    txtdiscountamount->setText(QStringLiteral("0.00"));
    txtNetAmount->setText(QStringLiteral("0.00"));

    // Buttons, outside Frame1 so that they stay usable while it is disabled.
    Frame2 = addFrame("Frame2", 0, 8220, 17070, 780);
    // Each button's left edge is 3000 + i * 1860 with a width of 1740; for example, Close (i = 5)
    // starts at 12300 and leaves a 120 gap before the next slot.
    struct Btn { const char* name; const char* caption; const char* tip; };
    const Btn btns[] = {
        {"cmdNew", "&New", "New Record"},
        {"cmdSave", "&Save", "Save Record"},
        {"cmdEdit", "&Find/Edit", "Find/Edit Record"},
        {"CmdDelete", "&Delete", "Cancel Action"},
        {"cmdCancel", "&Cancel", "Cancel Action"},
        {"cmdClose", "Cl&ose", "Close Window"},
    };
    // Six slots to match the six btns entries, assigned by index below.
    QPushButton* b[6];
    for (int i = 0; i < 6; ++i) {
        b[i] = addButton(btns[i].name, QString::fromLatin1(btns[i].caption), 3000 + i * 1860, 120, 1740, 540, Frame2);
        b[i]->setToolTip(QString::fromLatin1(btns[i].tip));
        b[i]->setFont(boldFont("Tahoma", 9.75));
    }
    cmdNew = b[0];
    cmdSave = b[1];
    cmdEdit = b[2];
    CmdDelete = b[3];
    cmdCancel = b[4];
    cmdClose = b[5];
}

void frmOpeningStockEntry::buildMenu()
{
    // The menu exists for its shortcut keys: its only top-level item is
    // hidden, its items fire while they are themselves visible.
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->hide();
    mnumenu = menuBar->addMenu(QStringLiteral("Menu"));
    mnumenu->setObjectName(QStringLiteral("mnumenu"));
    mnumenu->menuAction()->setVisible(false);
    // Each action is also added to the window itself, so with Qt::WindowShortcut its key works
    // even though the menu bar is hidden. A handler runs only while the window is enabled.
    const auto item = [this](const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> handler) {
        QAction* a = mnumenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] {
                if (isEnabled())
                    handler();
            });
        return a;
    };
    // Items given nullptr still take their keys but do nothing. Only F8 and F9 are wired.
    mnureprint = item("mnureprint", QStringLiteral("Re Print"), QKeySequence(Qt::Key_F1), nullptr);
    mnutender = item("mnutender", QStringLiteral("Tender"), QKeySequence(Qt::Key_F2), nullptr);
    // Hidden, so by the rule above F2 is not fired through it.
    mnutender->setVisible(false);
    mnucreditcustomeritem = item("mnucreditcustomeritem", QStringLiteral("credit customer item"),
                                 QKeySequence(Qt::Key_F3), nullptr);
    mnucancel = item("mnucancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_F4), nullptr);
    mnucustomer = item("mnucustomer", QStringLiteral("Customer"), QKeySequence(Qt::Key_F5), nullptr);
    mnuscanitem = item("mnuscanitem", QStringLiteral("Scan Item"), QKeySequence(Qt::Key_F6), nullptr);
    mnugetcash = item("mnugetcash", QStringLiteral("Get Cash"), QKeySequence(Qt::Key_F7), nullptr);
    mnudeleterow = item("mnudeleterow", QStringLiteral("Delete Row"), QKeySequence(Qt::Key_F8),
                        [this] { cmdDelete_click(); });
    // F9 goes through cmdClose_click, the same path as the Close button.
    mnulogout = item("mnulogout", QStringLiteral("logout"), QKeySequence(Qt::Key_F9), [this] { cmdClose_click(); });
    mnustatement = item("mnustatement", QStringLiteral("Statement"), QKeySequence(Qt::Key_F11), nullptr);
    mnupaymode = item("mnupaymode", QStringLiteral("Pay Mode"), QKeySequence(Qt::Key_F12), nullptr);
    mnusupplieranditemdata = item("mnusupplieranditemdata", QStringLiteral("Supplier and Item Details"),
                                  QKeySequence(Qt::CTRL | Qt::Key_F1), nullptr);
    // No key is given, so this item is never fired by a shortcut.
    mnudot = item("mnudot", QStringLiteral("."), QKeySequence(), nullptr);
}

void frmOpeningStockEntry::wireEvents()
{
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        // New first settles any held entry. cmdNew_Click runs only when lookUpHeld lets the window
        // go on.
        if (lookUpHeld(false))
            cmdNew_Click();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_click(); });
    connect(cmdRemove, &ClickLabel::clicked, this, [this] { cmdRemove_Click(); });

    connect(txtsalespoint, &QLineEdit::textChanged, this, [this] { txtsalespoint_Change(); });
    // Down in the box moves into the list, but only when the list is showing and has at least one
    // data row. Setting k to 0 swallows the key, and row 1 is chosen if none is current.
    connect(txtsalespoint, &TextBox::KeyDown, this, [this](int& k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_Down && !flxsalespoint->isHidden() && flxsalespoint->Rows() > 1) {
            k = 0;
            if (flxsalespoint->Row() < 1)
                flxsalespoint->setRow(1);
            flxsalespoint->setFocus();
        }
    });
    // 13 is the key code for Enter; it is cleared so the box does nothing with it.
    connect(txtsalespoint, &TextBox::KeyPress, this, [](int& k) {
        // Enter in the sales-point box does nothing.
        if (k == 13)
            k = 0;
    });
    // In the list, Enter and a double click both pick the current row.
    connect(flxsalespoint, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            flxsalespoint_Pick();
        }
    });
    connect(flxsalespoint, &FlexGrid::DblClick, this, [this] { flxsalespoint_Pick(); });

    connect(TxtInVoiceNo, &QLineEdit::textChanged, this, [this] { TxtInVoiceNo_Change(); });
    // Enter moves through the header from Opening No to remarks and then, below, from remarks to
    // the item group box.
    connect(TxtInVoiceNo, &TextBox::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            txtremarkdesc->setFocus();
        }
    });
    connect(txtremarkdesc, &TextBox::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            txtitemgroup->setFocus();
        }
    });
}

void frmOpeningStockEntry::setTabOrder()
{
    const QList<QWidget*> order = {txtsalespoint, TxtInVoiceNo, txtremarkdesc, DtpInvDate, txtitemgroup,
                                   cmdSave, cmdEdit, CmdDelete, dtpinvtime, cmdNew, cmdClose, cmdCancel,
                                   txtstockinhand, FlxItemDetailes, txtItemName, txtpurchaseqty, txtpurrate,
                                   txtdiscountamount, txtsalesrate, txttotamount, txtpurchaseid, txtpcscost,
                                   txtavgcost, flxitemlist, flxitemgroup, txtVATtotal, chkvatzero, flxsalespoint};
    // Each widget is chained to the one before it, so the list order is the Tab order. For
    // example, txtsalespoint leads to TxtInVoiceNo, and flxsalespoint is last.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// ====================================================================== modes

void frmOpeningStockEntry::Form_Load()
{
    move(0, tw(10));
    // enable first locks the window with check = 0. cmdNew_Click at the end of this method then
    // opens the first entry.
    enable();
    // Every entry of this opening of the window carries this date.
    DtpInvDate->setDate(sys::now().date());

    // Only the header rows remain in the three pick lists until something is typed.
    flxitemgroup->setRows(1);
    flxitemlist->setRows(1);
    flxsalespoint->setRows(1);
    // The font first: the format string's widths are measured in it.
    QFont gridFont(QStringLiteral("Courier New"));
    gridFont.setPointSizeF(9.75);
    FlxItemDetailes->setFont(gridFont);
    FlxItemDetailes->setFormatString(QString::fromLatin1(kGridFormat));
    FlxItemDetailes->setColWidth(colItemId, 0);
    FlxItemDetailes->setColWidth(colAvgCost, 0);
    for (int col : {colSlNo, colGroup, colItemName})
        FlxItemDetailes->setColAlignment(col, FlexGrid::flexAlignLeftCenter);
    for (int col : {colQty, colSalesRate})
        FlxItemDetailes->setColAlignment(col, FlexGrid::flexAlignCenterTop);
    FlxItemDetailes->setColAlignment(colPurRate, FlexGrid::flexAlignRightTop);
    // Two rows: the header plus one blank line that the entry row writes into. Rows() == 2
    // therefore means one line, which cmdCancel_Click and saveChecks test for.
    FlxItemDetailes->setRows(2);
    FlxItemDetailes->setRow(1);

    // Called directly, not through lookUpHeld, since nothing can be held before the first entry
    // starts.
    cmdNew_Click();
    txtsalespoint->setFocus();
    // Entries left unknown by a window closed since, or by an earlier run,
    // are told before anything is typed.
    PendingSave::tellEarlier({QStringLiteral("opening stock entry")});
}

bool frmOpeningStockEntry::Form_QueryUnload()
{
    // Closing goes ahead or stops on whatever PendingSave's windowClosing returns, so a held entry
    // is dealt with on every close, including Unload from cmdClose_click.
    return m_pending->windowClosing();
}

// Idle state: check = 0, so cmdSave_click stops before writing. Only New and Find/Edit are
// enabled, and Frame1 is locked.
void frmOpeningStockEntry::enable()
{
    check = 0;
    cmdNew->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    CmdDelete->setEnabled(false);
    Frame1->setEnabled(false);
}

void frmOpeningStockEntry::clearfields()
{
    // The boxes are cleared through row->withoutTotals, the same wrapper emptyTotals uses around
    // its own clears.
    row->withoutTotals([this] { clearTextBoxes(this); });
    setCancelButton(cmdClose);
    // Only the header row remains, with no blank entry line.
    FlxItemDetailes->setRows(1);
}

void frmOpeningStockEntry::changesysdate()
{
    // The date picker shows the program's own "dd/MMM/yyyy" and the save
    // binds the date itself, so no setting of the machine is touched.
}

void frmOpeningStockEntry::cmdNew_Click()
{
    // slno and txtslno restart for the new entry, and check = 1 allows it to be saved.
    slno = 0;
    changesysdate();
    txtslno->clear();
    check = 1;
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    CmdDelete->setEnabled(true);
    cmdEdit->setEnabled(false);
    DtpInvDate->setEnabled(false);
    Frame1->setEnabled(true);
    Frame2->setEnabled(true);
    Frame4->setEnabled(true);
    dtpinvtime->setTime(sys::now().time());

    // The machine name is cut to at most 50 characters.
    computerName = sys::computerName().left(50);
    txttillno->setText(sys::tillId());

    // The user and the provisional number; what the server could not
    // answer is read again by the save.
    m_start->start();
}

void frmOpeningStockEntry::emptyTotals()
{
    // Gross, discount and net are cleared inside row->withoutTotals, the same wrapper clearfields
    // uses.
    row->withoutTotals([this] {
        txtgrossamount->clear();
        txtdiscountamount->clear();
        txtNetAmount->clear();
    });
}

void frmOpeningStockEntry::cmdCancel_Click()
{
    // An entry whose save's answer was lost is looked up first: found
    // stored, the window goes on to the next entry (no question); found not
    // stored, it is cancelled as any other.
    if (!lookUpHeld(false))
        return;
    // Clears the entry row, the barcode and the header's remarks and Opening No. Lines already in
    // the grid are handled below.
    row->emptyEntryBoxes();
    txtBarcode_No->clear();
    txtremarkdesc->clear();
    TxtInVoiceNo->clear();
    slno = 0;
    check = 1;
    row->hidePickLists();

    FlexGrid* g = FlxItemDetailes;
    // With exactly one line (Rows() == 2), that line is blanked from colItemId to colTotal, and
    // the method returns without cmdNew_Click.
    if (g->Rows() == 2) {
        // One line: emptied in place (its average cost and the totals stay).
        const int r = row->currentLine();
        for (int col = colItemId; col <= colTotal; ++col)
            g->setTextMatrix(r, col, QString());
        txtitemgroup->setFocus();
        cmdEdit->setEnabled(true);
        return;
    }

    // With several lines, a new entry is started and the user is asked whether to drop them, but
    // only when the current line has a group. Yes leaves just the header row.
    cmdNew_Click();
    // currentLine must be at least 1, so the header row is never read as a line.
    if (const int r = row->currentLine(); r >= 1 && !g->TextMatrix(r, colGroup).isEmpty()) {
        if (msgBox(QString::fromLatin1(kCancelQuestion), MbIcon::None, MbButtons::YesNo) == MbResult::Yes) {
            g->setFocus();
            g->setRows(1);
        }
    }
    cmdNew_Click();
    // Lines kept (No) go on with their numbers 1..n.
    row->renumberLines();
    emptyTotals();
    cmdEdit->setEnabled(true);
    txtitemgroup->setFocus();
}

void frmOpeningStockEntry::cmdClose_click()
{
    // An entry held on screen is looked up as the window closes.
    if (m_pending->isHeld()) {
        Unload();
        return;
    }
    const FlexGrid* g = FlxItemDetailes;
    // Closing is refused when there are at least two lines (Rows() > 2) and the current line has
    // an item id. A single line does not block closing.
    if (const int r = row->currentLine(); g->Rows() > 2 && r >= 1 && !g->TextMatrix(r, colItemId).isEmpty()) {
        msgBox(QString::fromLatin1(kCloseRefused), MbIcon::Information);
        FlxItemDetailes->setFocus();
        return;
    }
    Unload();
}

void frmOpeningStockEntry::cmdEdit_click()
{
    // No window finds or loads saved opening-stock entries, so there is
    // nothing to edit: the button keeps its states and does nothing.
}

// Both the Delete button and F8 come here.
void frmOpeningStockEntry::cmdDelete_click() { row->deleteCurrentLine(); }

// The red X label comes here.
void frmOpeningStockEntry::cmdRemove_Click() { row->removeCurrentLine(); }

// ====================================================================== header

void frmOpeningStockEntry::txtsalespoint_Change()
{
    FlexGrid* g = flxsalespoint;
    // Each change first empties the list back to its header row, then hides it when the box is
    // empty.
    g->setRows(1);
    if (txtsalespoint->text().isEmpty()) {
        g->hide();
        return;
    }
    // The typed text is bound as a parameter with '%' appended, so it matches names that begin
    // with it. Typing "Ma" matches names starting with "Ma", listed in warehouseid order.
    Recordset rs = db().query(QStringLiteral("select * from App_WarehouseMaster where name like ? order by warehouseid"),
                              {sqlValue(txtsalespoint->text()) + QLatin1Char('%')});
    StockEntryRow::fillPickList(g, rs, {QStringLiteral("warehouseid"), QStringLiteral("name")});
}

void frmOpeningStockEntry::flxsalespoint_Pick()
{
    FlexGrid* g = flxsalespoint;
    // Nothing to pick when the list has only its header row.
    if (g->Rows() < 2)
        return;
    // When no row is current, the first data row is taken.
    const int r = g->Row() >= 1 ? g->Row() : 1;
    const QString code = g->TextMatrix(r, 0);
    const QString name = g->TextMatrix(r, 1);
    txtsalespoint->setText(name);
    txtspcode->setText(code);
    // setText above fires txtsalespoint_Change, which refills the list. Emptying and hiding it
    // must therefore come after setText.
    g->setRows(1);
    g->hide();
    TxtInVoiceNo->setFocus();
    // The Opening No box now has focus, so its text is selected and the next keystroke replaces
    // it.
    sys::selectAllFocused();
}

void frmOpeningStockEntry::TxtInVoiceNo_Change() { fixNumericBox(TxtInVoiceNo); }

// ====================================================================== save

bool frmOpeningStockEntry::saveChecks()
{
    FlexGrid* g = FlxItemDetailes;
    const auto refuse = [](const char* text, QWidget* focus) {
        msgBox(QString::fromLatin1(text), MbIcon::Information);
        if (focus)
            focus->setFocus();
        return false;
    };
    // An entry whose only line has no group has nothing to save. The grid gets focus so an item
    // can be typed.
    if (g->Rows() == 2 && g->TextMatrix(row->currentLine(), colGroup).isEmpty())
        return refuse("please Enter at least one item to Save it", g);
    if (txtspcode->text().isEmpty())
        return refuse("please Enter the Sales Point", txtsalespoint);
    if (TxtInVoiceNo->text().isEmpty())
        return refuse("please Enter the Opening No", TxtInVoiceNo);
    // Stored as a whole number that comes back as typed.
    if (!isDocumentNumber(TxtInVoiceNo->text())) {
        msgBox(documentNumberRefusal(QStringLiteral("Opening No")), MbIcon::Information);
        TxtInVoiceNo->setFocus();
        TxtInVoiceNo->selectAll();
        return false;
    }
    // The blank entry line is dropped before the per-line checks, so it cannot fail the sales rate
    // test. Rows() == 1 below then means no lines remain.
    row->removeBlankRow();
    for (int r = 1; r < g->Rows(); ++r) {
        const QString rate = g->TextMatrix(r, colSalesRate);
        // An empty or zero sales rate refuses the save with no message; only the grid's column
        // moves to colSalesRate.
        if (rate.isEmpty() || val(rate) == 0) {
            // Every line needs a sales rate; the cursor goes to the column.
            g->setCol(colSalesRate);
            return false;
        }
    }
    if (g->Rows() == 1)
        return refuse("No Item added in the Item List", nullptr);
    // The text is read with val, so a net of "0.00" or a negative figure is refused.
    if (val(txtNetAmount->text()) <= 0)
        return refuse("The Net amount can't be zero or negetive value, please change the values", nullptr);
    return true;
}

bool frmOpeningStockEntry::writeEntry()
{
    FlexGrid* g = FlxItemDetailes;
    // The unit of work is named with the provisional id. identify later names the entry by the key
    // actually taken.
    UnitOfWork work(QStringLiteral("opening stock entry ") + txtpurchaseid->text().trimmed());
    work.tell(QStringLiteral("its stock is counted"), QStringLiteral("enter it again"));
    // Rows() - 1 skips the header row, so a grid of 4 rows is described as 3 lines.
    work.describe(QStringLiteral("total %1, %2 lines").arg(format00(val(txtNetAmount->text()))).arg(g->Rows() - 1));
    // Starts as the provisional id. On an unknown outcome, txtpurchaseid is set back to whatever
    // this holds by then.
    qint64 savedId = qint64(val(txtpurchaseid->text()));
    try {
        // The entry, its lines and the stock are one unit of work, and its
        // numbers are taken inside it: two stations never share an entry id,
        // and a failure leaves nothing behind.
        work.run([&] {
            // Both numbers are taken inside the work, so the displayed txtTransNo and the stored
            // TransNo come from the same call.
            const qint64 transNo = nextTransNo();
            txtTransNo->setText(QString::number(transNo));
            const qint64 entryId = db().nextKey(QStringLiteral("Item_OpeningStock"), QStringLiteral("entryId"));
            // Looked up by what this save gives it: its id with the till and
            // its transaction number (another station's entry given the same
            // id since has its own), and its total.
            work.identify(QStringLiteral("opening stock entry %1").arg(entryId),
                          DocumentLookup(QStringLiteral("Item_OpeningStock"))
                              .number(QStringLiteral("entryId"), entryId)
                              .same(QStringLiteral("TillID"), sqlValue(txttillno->text()))
                              .same(QStringLiteral("TransNo"), transNo)
                              .amount(QStringLiteral("NetAmount"), numberParam(txtNetAmount->text())));
            savedId = entryId;
            // Computed inside the work, before the insert that stores the label's text.
            lblamountinwords->setText(amountInWords(val(txtNetAmount->text())));

            // The insert is positional: sixteen bound values, then two literal 1s. Their order
            // must follow the table's column order.
            db().exec(QStringLiteral("insert into Item_OpeningStock values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1)"),
                      {entryId, documentNumberParam(TxtInVoiceNo->text()), DtpInvDate->date(), sqlValue(txttillno->text()),
                       numberParam(txtuserid->text()), sqlValue(txtremarkdesc->text()),
                       numberParam(txtpaymentcode->text()), numberParam(txttotitems->text()),
                       numberParam(txttotqty->text()), numberParam(txtgrossamount->text()),
                       numberParam(txtVATtotal->text()), numberParam(txtdiscountamount->text()),
                       numberParam(txtNetAmount->text()), lblamountinwords->text().trimmed(),
                       numberParam(txtopencode->text()), transNo});
            // The entry's sales point, by the column's name wherever a shop's
            // table keeps it.
            db().exec(QStringLiteral("update Item_OpeningStock set Wid = ? where entryId = ?"),
                      {numberParam(txtspcode->text()), entryId});

            // Loops from row 1 to skip the header. Each line stores the entry id, item id, serial
            // number, group, name, purchase rate, quantity, sales rate and total; the average cost
            // column is not stored.
            for (int r = 1; r < g->Rows(); ++r)
                db().exec(QStringLiteral("insert into Item_OpeningStockDetails values(?,?,?,?,?,?,?,?,?,1,1)"),
                          {entryId, numberParam(g->TextMatrix(r, colItemId)), numberParam(g->TextMatrix(r, colSlNo)),
                           sqlValue(g->TextMatrix(r, colGroup)), sqlValue(g->TextMatrix(r, colItemName)),
                           numberParam(g->TextMatrix(r, colPurRate)), numberParam(g->TextMatrix(r, colQty)),
                           numberParam(g->TextMatrix(r, colSalesRate)), numberParam(g->TextMatrix(r, colTotal))});

            // Each item's stock and cost as they stand inside this unit of work.
            row->takeStock();
        });
    } catch (const DbError& e) {
        // Nothing was written; the entry stays on screen to be saved again.
        // An entry whose outcome is not known keeps its number and stays on
        // screen as it was sent until it is looked up.
        if (e.kind() == DbError::Failed) {
            showDbError(e.message());
        } else {
            if (e.kind() == DbError::OutcomeUnknown) {
                txtpurchaseid->setText(QString::number(savedId));
                m_pending->hold(work);
            }
            // The layer's words are whole (also those of a save that
            // stopped for the user to check something).
            msgBox(e.message(), MbIcon::Critical);
        }
        // false keeps cmdSave_click from calling finishSaved, so the screen keeps the entry.
        return false;
    }
    // On success the screen shows the key actually stored, not the provisional one.
    txtpurchaseid->setText(QString::number(savedId));
    return true;
}

bool frmOpeningStockEntry::lookUpHeld(bool askToPrint)
{
    // Save (which asks to print) stores it when it turns out not stored;
    // New and Cancel clear it.
    return m_pending->goesOn([&] { finishSaved(askToPrint); },
                             askToPrint ? PendingSave::Then::Store : PendingSave::Then::Clear);
}

void frmOpeningStockEntry::cmdSave_click()
{
    // An entry whose save's answer was lost is looked up first: found
    // stored, the window goes on as after that save; found not stored, the
    // screen (the entry as it was sent) is stored now.
    if (!lookUpHeld(true))
        return;
    // The entry is stamped with its user: what its start could not read is
    // read first.
    if (!m_start->ready())
        return;
    // saveChecks shows its own messages and moves focus, so a false result just stops here.
    if (!saveChecks())
        return;
    // Reached only when check is 1, which comes from cmdNew_Click or cmdCancel_Click and not from
    // the idle state set by enable.
    if (check != 1)
        return;

    txtopencode->setText(QStringLiteral("0"));
    // An empty till code is read again once. If it is still empty, the save stops with a message.
    if (txttillno->text().isEmpty())
        txttillno->setText(sys::tillId());
    if (txttillno->text().isEmpty()) {
        msgBox(QStringLiteral("please  clear and reenter item to Save it"), MbIcon::Information);
        return;
    }
    // The blank row is removed again, because the till check and its message above sit between
    // saveChecks and here.
    row->removeBlankRow();
    row->prepareLinesForSave();
    if (writeEntry())
        finishSaved(true);
}

void frmOpeningStockEntry::finishSaved(bool askToPrint)
{
    // The print question comes first, while TxtInVoiceNo still holds the saved Opening No that
    // cristalprint selects by.
    if (askToPrint
        && msgBox(QString::fromLatin1(kSavedQuestion), MbIcon::Information, MbButtons::YesNo) == MbResult::Yes)
        cristalprint();

    // The screen is reset to a fresh entry. cmdCancel_Click runs last, and with the grid back to
    // one row it takes its several-lines path rather than the one-line path.
    enable();
    emptyTotals();
    clearfields();
    cmdNew_Click();
    FlxItemDetailes->setFocus();
    FlxItemDetailes->setRows(1);
    sys::beep();
    cmdCancel_Click();
}

void frmOpeningStockEntry::cristalprint()
{
    rpt->setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\rptOpeningStockBill.rpt"));
    // The report is limited to rows whose Open_NO equals the numeric value of the Opening No box.
    // It is therefore read before finishSaved clears that box.
    rpt->setSelectionFormula(QStringLiteral("{Item_OpeningStock.Open_NO} = ") + plainNumber(val(TxtInVoiceNo->text())));
    rpt->setWindowState(2);
    rpt->setDestination(1);
    rpt->setAction(1);
}
