/*
 * Builds and runs the purchase invoice window. It lays out a header, an item entry row, a line
 * grid, a totals panel and a row of command buttons, all sized in twips. It wires buttons,
 * function keys and Enter hops between boxes, and handles New, Cancel, Close, Find/Edit, hold
 * recall and the supplier lookup. These methods share the mode flag check (set to 1 by New, 2 by
 * Find/Edit and 0 by enable), slno, and the loaded-purchase fields that forgetLoadedPurchase
 * resets together with FlxTemp. A PendingSave object holds a purchase whose save answer was lost:
 * while it is held, only Save, Cancel, New, Close and their keys act, and New and Cancel pass
 * through lookUpHeld before doing anything.
 */
#include "purchase/frmItemPurchase.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/StockEntryRow.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/PendingSave.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "purchase/frmFindPurchase.h"
#include "sale/frmSearchHold.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>

namespace {
// Calls a function for one kind of event of a control, before the control.
class EventHook : public QObject {
public:
    // The hook is parented to the target, so it is destroyed with the control it watches and needs
    // no separate owner.
    EventHook(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> f)
        : QObject(target), m_type(type), m_f(std::move(f))
    {
        target->installEventFilter(this);
    }
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Returning true swallows the event, so the control never sees it. Any other event type,
        // or a callback that returns false, lets the event go on to the control as usual.
        if (e->type() == m_type && m_f(e))
            return true;
        return QObject::eventFilter(o, e);
    }
private:
    QEvent::Type m_type;
    std::function<bool(QEvent*)> m_f;
};

// Matches both the main Return key and the keypad Enter key.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
} // namespace

// ====================================================================== layout

frmItemPurchase::frmItemPurchase()
{
    setObjectName(QStringLiteral("frmItemPurchase"));
    setWindowTitle(QStringLiteral("Purchase Invoice"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Sizes here and in every add call below are in twips. setFixedSize then pins the resulting
    // pixel size so the window cannot be resized.
    resizeTwips(15975, 8895);
    setFixedSize(size());
    rpt = new ReportControl(this);
    buildLayout();
    // wireEvents connects to the buttons and boxes by pointer, so it must run after buildLayout
    // has created them.
    wireEvents();
    wireEntryRow();
    // After a save whose answer was lost, the purchase stays on screen as it
    // was sent: only Save, Cancel, New and closing the window (each of
    // which looks it up first) work until its outcome is known.
    m_pending = new PendingSave(this);
    for (QWidget* b : {static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdClose)})
        m_pending->allow(b);
    // F7 and F9 are Save and Close in functionKey, so the allowed keys match the allowed buttons.
    m_pending->allowKey(Qt::Key_F7);
    m_pending->allowKey(Qt::Key_F9);
    m_pending->allowKey(Qt::Key_Escape);
    m_pending->setHowToSettle(QStringLiteral("press Save (F7) to look it up and store it if it was not, or Cancel "
                                             "to look it up and clear it"));
}

frmItemPurchase::~frmItemPurchase() = default;

// Header and entry-row boxes all use bold Arial 12 through this helper.
TextBox* frmItemPurchase::addBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* t = addTextBox(name, left, top, width, height, parent);
    t->setFont(boldFont("Arial", 12));
    return t;
}

// Invisible boxes that carry codes and ids between methods. Their position and size do not matter.
TextBox* frmItemPurchase::addHidden(const char* name)
{
    auto* t = addTextBox(name, 0, 0, 600, 300, this);
    t->setVisible(false);
    return t;
}

QLabel* frmItemPurchase::addCaption(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* l = addLabel(text, left, top, width, height, parent);
    l->setFont(boldFont("Arial", 9));
    return l;
}

// Lays the command buttons out in one row of Frame3: left = 3000 + index*1650 with width 1500,
// which leaves 150 twips between buttons. For example, Close at index 5 starts at 11250.
QPushButton* frmItemPurchase::addCommand(const char* name, const QString& caption, const QString& tip, int index)
{
    auto* b = addButton(name, caption, 3000 + index * 1650, 120, 1500, 450, Frame3);
    b->setToolTip(tip);
    b->setFont(boldFont("Tahoma", 9));
    return b;
}

void frmItemPurchase::buildLayout()
{
    // Title line.
    addCaption(this, QStringLiteral("Entered by :"), 120, 150, 1150, 300);
    txtuserid = addBox(this, "txtuserid", 1300, 90, 700, 390);
    // The user boxes are disabled, so the user id and name are shown but cannot be typed.
    txtuserid->setEnabled(false);
    TxtUserName = addBox(this, "TxtUserName", 2050, 90, 2300, 390);
    TxtUserName->setEnabled(false);
    lblTitle = addLabel(QStringLiteral("PURCHASE INVOICE"), 5400, 60, 4200, 450, this, "lblTitle");
    lblTitle->setFont(boldFont("Arial", 18));
    lblTitle->setAlignment(Qt::AlignCenter);
    addCaption(this, QStringLiteral("Invoice Date   :"), 10000, 150, 1500, 300);
    DtpInvDate = addDatePicker("DtpInvDate", 11550, 90, 2000, 390);
    dtpinvtime = addTimePicker("dtpinvtime", 13650, 90, 1900, 390);

    Frame1 = addFrame("Frame1", 0, 540, 15975, 7380);

    // Header.
    fraHeader = new QGroupBox(QStringLiteral("Header"), Frame1);
    fraHeader->setObjectName(QStringLiteral("fraHeader"));
    place(fraHeader, 120, 0, 15735, 1380);
    addCaption(fraHeader, QStringLiteral("Purchase ID :"), 120, 330, 1250, 300);
    txtpurchaseid = addTextBox("txtpurchaseid", 1400, 270, 1200, 390, fraHeader);
    txtpurchaseid->setFont(boldFont("Arial", 9));
    addCaption(fraHeader, QStringLiteral("Till Code  :"), 2750, 330, 1100, 300);
    txttillno = addBox(fraHeader, "txttillno", 3850, 270, 1100, 390);
    txttillno->setEnabled(false);
    addCaption(fraHeader, QStringLiteral("Supplier  :"), 5100, 330, 1000, 300);
    txtSupcode = addBox(fraHeader, "txtSupcode", 6100, 270, 900, 390);
    txtSoldTo = addBox(fraHeader, "txtSoldTo", 7050, 270, 4100, 390);
    cmdcustsearch = addButton("cmdcustsearch", QStringLiteral("Sup"), 11200, 270, 650, 390, fraHeader);
    cmdcustsearch->setToolTip(QStringLiteral("Supplier List"));
    // Alt+S is Save's; "Sup" answers Alt+N, with the hold button and New.
    setAccessKey(cmdcustsearch, QLatin1Char('N'));
    auto* invCaption = addCaption(fraHeader, QStringLiteral("Invoice No   :"), 11950, 330, 1350, 300);
    // The invoice number caption is shown in red.
    invCaption->setStyleSheet(QStringLiteral("color: red"));
    TxtInVoiceNo = addBox(fraHeader, "TxtInVoiceNo", 13300, 270, 2300, 390);

    addCaption(fraHeader, QStringLiteral("Supplier Type  :"), 120, 830, 1500, 300);
    txtcustometype = addBox(fraHeader, "txtcustometype", 1650, 770, 950, 390);
    addCaption(fraHeader, QStringLiteral("Hold ID  :"), 2750, 830, 1000, 300);
    txtholdid = addBox(fraHeader, "txtholdid", 3850, 770, 700, 390);
    txtholdid->setEnabled(false);
    txtholdstring = addBox(fraHeader, "txtholdstring", 4600, 770, 1300, 390);
    cmdholdrecall = addButton("cmdholdrecall", QStringLiteral("Hold  Ctrl+F1"), 6000, 770, 1700, 390, fraHeader);
    cmdholdrecall->setToolTip(QStringLiteral("New Record"));
    setAccessKey(cmdholdrecall, QLatin1Char('N'));
    addCaption(fraHeader, QStringLiteral("Remarks  :"), 7850, 830, 1000, 300);
    txtremarkdesc = addBox(fraHeader, "txtremarkdesc", 8900, 770, 6700, 390);

    // Hidden carriers.
    txtSupaccode = addHidden("txtSupaccode");
    txtpaymentcode = addHidden("txtpaymentcode");
    txtTransNo = addHidden("txtTransNo");
    txtopencode = addHidden("txtopencode");
    txtvat_perc = addHidden("txtvat_perc");
    txttotqty = addHidden("txttotqty");
    txttotitems = addHidden("txttotitems");
    txtitemid = addHidden("txtitemid");
    txtmcid = addHidden("txtmcid");
    txtslno = addHidden("txtslno");
    lblamountinwords = addLabel(QString(), 0, 0, 600, 300, this, "lblamountinwords");
    lblamountinwords->setVisible(false);

    // Entry row.
    const int capTop = 1440, boxTop = 1680, boxH = 390;
    // Every entry-row caption sits at capTop (1440) and every box at boxTop (1680), with each
    // caption matching its box's left edge and width.
    addCaption(Frame1, QStringLiteral("Item Group "), 120, capTop, 2655, 240)->setAlignment(Qt::AlignCenter);
    txtitemgroup = addBox(Frame1, "txtitemgroup", 120, boxTop, 2655, boxH);
    txtitemgroup->setAlignment(Qt::AlignCenter);
    addCaption(Frame1, QStringLiteral("Item Description"), 2800, capTop, 4950, 240);
    txtItemName = addBox(Frame1, "txtItemName", 2800, boxTop, 4950, boxH);
    struct NumberBox { TextBox** box; const char* name; const char* caption; int left; int width; };
    // Each entry points to a member, so the loop creates the seven numeric boxes alike and writes
    // each pointer back through n.box. Each box is right-aligned and holds at most 15 characters.
    const NumberBox numbers[] = {
        {&txtstockinhand, "txtstockinhand", "Stock InH", 7800, 950},
        {&txtpcscost, "txtpcscost", "PCS Cost", 8800, 950},
        {&txtavgcost, "txtavgcost", "Avg Cost", 9800, 950},
        {&txtpurchaseqty, "txtpurchaseqty", "Pur Qty   :", 10800, 1000},
        {&txtpurrate, "txtpurrate", "Pur Rate :", 11850, 1150},
        {&txtsalesrate, "txtsalesrate", "S Rate", 13050, 1150},
        {&txttotamount, "txttotamount", "Tot amount", 14250, 1600},
    };
    for (const NumberBox& n : numbers) {
        addCaption(Frame1, QString::fromLatin1(n.caption), n.left, capTop, n.width, 240);
        TextBox* t = addBox(Frame1, n.name, n.left, boxTop, n.width, boxH);
        t->setAlignment(Qt::AlignRight);
        t->setMaxLength(15);
        *n.box = t;
    }
    // Stock, the two costs and the line amount can only be read. The purchase rate box starts
    // disabled.
    txtstockinhand->setReadOnly(true);
    txtpcscost->setReadOnly(true);
    txtavgcost->setReadOnly(true);
    txttotamount->setReadOnly(true);
    txtpurrate->setEnabled(false);

    FlxItemDetailes = new FlexGrid(Frame1);
    FlxItemDetailes->setObjectName(QStringLiteral("FlxItemDetailes"));
    place(FlxItemDetailes, 120, 2130, 15400, 3600);
    // The font comes first: the columns take their widths from their
    // captions as this font draws them.
    FlxItemDetailes->setFont(QFont(QStringLiteral("Courier New")));
    FlxItemDetailes->setFormatString(QString::fromLatin1(kLineFormat));
    // Two rows: the heading plus one empty line for the entry row to use.
    FlxItemDetailes->setRows(2);
    // A red clickable "X" at the grid's top-right corner.
    cmdRemove = new ClickLabel(QStringLiteral("X"), Frame1);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    place(cmdRemove, 15550, 2130, 330, 330);
    cmdRemove->setAlignment(Qt::AlignCenter);
    cmdRemove->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    cmdRemove->setCursor(Qt::PointingHandCursor);
    cmdRemove->setToolTip(QStringLiteral("Remove an Item from Grid"));

    flxitemgroup = new FlexGrid(Frame1);
    flxitemgroup->setObjectName(QStringLiteral("flxitemgroup"));
    // Hidden pick list placed under the item group box, with the same left edge and width. Its
    // mcid column has width 0, so the id travels with each row unseen.
    place(flxitemgroup, 120, 2070, 2655, 3255);
    flxitemgroup->setFormatString(QStringLiteral("  Item Group                                                          |mcid"));
    flxitemgroup->setColWidth(1, 0);
    flxitemgroup->setRows(1);
    flxitemgroup->setVisible(false);
    flxitemlist = new FlexGrid(Frame1);
    flxitemlist->setObjectName(QStringLiteral("flxitemlist"));
    // Hidden item pick list starting under the description box. Columns 3 and 4 (item code and id)
    // have width 0.
    place(flxitemlist, 2800, 2070, 8925, 3255);
    flxitemlist->setFormatString(QStringLiteral(
        "Item Description                                                     | Sales Rate | Cost Rate |itemcode|itemid"));
    flxitemlist->setColWidth(3, 0);
    flxitemlist->setColWidth(4, 0);
    for (int c = 0; c <= 2; ++c)
        flxitemlist->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    flxitemlist->setRows(1);
    flxitemlist->setVisible(false);

    // An invisible grid parented to the window itself. forgetLoadedPurchase cuts it back to its
    // heading row.
    FlxTemp = new FlexGrid(this);
    FlxTemp->setObjectName(QStringLiteral("FlxTemp"));
    FlxTemp->setFormatString(QString::fromLatin1(kTempFormat));
    FlxTemp->setRows(1);
    FlxTemp->setVisible(false);

    // Totals.
    Frame4 = new QGroupBox(QStringLiteral("Net Summery"), Frame1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    place(Frame4, 120, 5820, 15735, 1100);
    struct Total { TextBox** box; const char* name; const char* caption; };
    const Total totals[] = {
        {&txtgrossamount, "txtgrossamount", "Gross Total :"},
        {&txtVATtotal, "txtVATtotal", "VAT Total :"},
        {&txtdiscountamount, "txtdiscountamount", "Discount Total :"},
        {&txtNetAmount, "txtNetAmount", "Net Total :"},
    };
    // The four totals run left to right, with left advancing 3900 each time: 120, 4020, 7920 and
    // 11820. Each box starts 1500 to the right of its caption and is 2200 wide, so the Net box
    // ends at 15520, inside the 15735-wide frame.
    int left = 120;
    for (const Total& t : totals) {
        addCaption(Frame4, QString::fromLatin1(t.caption), left, 420, 1500, 300);
        TextBox* b = addTextBox(t.name, left + 1500, 300, 2200, 600, Frame4);
        b->setFont(boldFont("Tahoma", 15.75));
        b->setAlignment(Qt::AlignRight);
        b->setText(QStringLiteral("0.00"));
        *t.box = b;
        left += 3900;
    }
    // Gross, VAT and Net can only be read, while Discount stays editable. Net is disabled as well.
    txtgrossamount->setReadOnly(true);
    txtVATtotal->setReadOnly(true);
    txtNetAmount->setReadOnly(true);
    txtNetAmount->setEnabled(false);

    // Buttons.
    Frame3 = addFrame("Frame3", 0, 8040, 15975, 750);
    cmdNew = addCommand("cmdNew", QStringLiteral("&New"), QStringLiteral("New Record"), 0);
    cmdSave = addCommand("cmdSave", QStringLiteral("&Save"), QStringLiteral("Save Record"), 1);
    cmdEdit = addCommand("cmdEdit", QStringLiteral("&Find/Edit"), QStringLiteral("Find/Edit Record"), 2);
    CmdDelete = addCommand("CmdDelete", QStringLiteral("&Delete"), QStringLiteral("Cancel Action"), 3);
    cmdCancel = addCommand("cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Cancel Action"), 4);
    cmdClose = addCommand("cmdClose", QStringLiteral("Cl&ose"), QStringLiteral("Close Window"), 5);
    // Find/Edit makes Cancel the cancel button, and clearfields makes Close the cancel button
    // again.
    setCancelButton(cmdClose);

    // The invoice date comes first: the window opens with the focus on it.
    setTabOrder(DtpInvDate, txtitemgroup);
    setTabOrder(txtitemgroup, txtItemName);
    setTabOrder(txtItemName, txtpurchaseqty);
    setTabOrder(txtpurchaseqty, txtpurrate);
    setTabOrder(txtpurrate, txtsalesrate);
    setTabOrder(txtsalesrate, txttotamount);
    setTabOrder(txttotamount, FlxItemDetailes);
    setTabOrder(FlxItemDetailes, txtdiscountamount);
    setTabOrder(txtdiscountamount, cmdNew);
    setTabOrder(cmdNew, cmdSave);
    setTabOrder(cmdSave, cmdEdit);
    setTabOrder(cmdEdit, CmdDelete);
    setTabOrder(CmdDelete, cmdCancel);
    setTabOrder(cmdCancel, cmdClose);
    setTabOrder(cmdClose, txtpurchaseid);
    setTabOrder(txtpurchaseid, txtSupcode);
    setTabOrder(txtSupcode, txtSoldTo);
    setTabOrder(txtSoldTo, cmdcustsearch);
    setTabOrder(cmdcustsearch, TxtInVoiceNo);
    setTabOrder(TxtInVoiceNo, txtcustometype);
    setTabOrder(txtcustometype, cmdholdrecall);
    setTabOrder(cmdholdrecall, txtremarkdesc);
}

void frmItemPurchase::wireEvents()
{
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        // New acts only when lookUpHeld(false) returns true. Cancel makes the same check inside
        // its own handler, and Close checks isHeld.
        if (lookUpHeld(false))
            cmdNew_Click();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdcustsearch, &QPushButton::clicked, this, [this] { cmdcustsearch_Click(); });
    connect(cmdholdrecall, &QPushButton::clicked, this, [this] { cmdholdrecall_Click(); });

    // The window's own key handler: function keys act from any control.
    const int keys[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6,
                        Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11};
    for (int k : keys) {
        auto* s = new QShortcut(QKeySequence(k), this);
        // WindowShortcut makes each key fire wherever the focus sits in this window. F2, F4 and
        // F11 reach functionKey but do nothing there.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, k] { functionKey(k); });
    }

    // Every change of the supplier type resets the payment code.
    connect(txtcustometype, &QLineEdit::textChanged, this, [this] { txtcustometype_Change(); });
    connect(TxtInVoiceNo, &QLineEdit::textChanged, this, [this] { TxtInVoiceNo_Change(); });
    // Double-clicking flips Dr and Cr. Returning true keeps the box from handling the double-click
    // itself.
    new EventHook(txtcustometype, QEvent::MouseButtonDblClick, [this](QEvent*) {
        txtcustometype_DblClick();
        return true;
    });
    // Only Enter is taken, moving on to the item group box. Every other key goes on to the date
    // editor.
    new EventHook(DtpInvDate, QEvent::KeyPress, [this](QEvent* e) {
        if (!isEnter(static_cast<QKeyEvent*>(e)))
            return false;
        focusAndSelect(txtitemgroup);
        return true;
    });

    // KeyPress passes a character code by reference, and 13 is the carriage return. Enter clears
    // the code, looks up the typed supplier code, then moves to the invoice number.
    connect(txtSupcode, &TextBox::KeyPress, this, [this](int& k) {
        if (k != 13)
            return;
        k = 0;
        GetSuppliers();
        TxtInVoiceNo->setFocus();
    });
    // This box is hooked on KeyDown, so it compares Qt key codes rather than the character 13.
    connect(txtSoldTo, &TextBox::KeyDown, this, [this](int& code, Qt::KeyboardModifiers) {
        if (code == Qt::Key_Return || code == Qt::Key_Enter) {
            code = 0;
            txtitemgroup->setFocus();
        }
    });
    // Enter in the invoice number, as in the remarks below, jumps to the item group box.
    connect(TxtInVoiceNo, &TextBox::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            txtitemgroup->setFocus();
        }
    });
    connect(txtremarkdesc, &TextBox::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            txtitemgroup->setFocus();
        }
    });
}

void frmItemPurchase::Form_Load()
{
    // Places the window at the screen's left edge, 10 twips from the top.
    move(0, tw(10));
    // enable() sets the idle state first. cmdNew_Click below then turns it into a new purchase
    // with check 1.
    enable();
    DtpInvDate->setDate(sys::now().date());
    for (int c = 1; c <= 3; ++c)
        FlxItemDetailes->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    FlxItemDetailes->setColAlignment(colQty, FlexGrid::flexAlignCenterTop);
    FlxItemDetailes->setColAlignment(colSalesRate, FlexGrid::flexAlignCenterTop);
    FlxItemDetailes->setColAlignment(colPurRate, FlexGrid::flexAlignRightTop);
    // The id and average cost columns get width 0, so they hold values without showing them.
    FlxItemDetailes->setColWidth(colId, 0);
    FlxItemDetailes->setColWidth(colAvgCost, 0);
    cmdNew_Click();
    txttillno->setText(sys::tillId());
    DtpInvDate->setFocus();
    // Purchases and changes left unknown by a window closed since, or by an
    // earlier run, are told before anything is typed.
    PendingSave::tellEarlier({QStringLiteral("purchase"), QStringLiteral("the change to purchase")});
}

bool frmItemPurchase::Form_QueryUnload()
{
    // The window closes only when windowClosing returns true.
    return m_pending->windowClosing();
}

QString frmItemPurchase::cell(int r, int c) const { return FlxItemDetailes->TextMatrix(r, c); }

void frmItemPurchase::focusAndSelect(QWidget* w)
{
    // Every widget gets the focus, but only line edits have their text selected.
    w->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(w))
        box->selectAll();
}

// ====================================================================== new, idle, clear

void frmItemPurchase::forgetLoadedPurchase()
{
    // Clearing the loaded purchase's number, invoice number and the FlxTemp rows together leaves
    // nothing of a previously loaded purchase behind.
    loadedPurchase = 0;
    loadedInvoiceNo.clear();
    FlxTemp->setRows(1);
}

void frmItemPurchase::cmdNew_Click()
{
    slno = 0;
    txtslno->clear();
    check = 1;
    // New state: Save and Delete are on; New and Find/Edit are off. Cancel re-enables Find/Edit
    // afterwards.
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    CmdDelete->setEnabled(true);
    cmdEdit->setEnabled(false);
    Frame1->setEnabled(true);
    Frame3->setEnabled(true);
    Frame4->setEnabled(true);
    // A new purchase is never an edit of the one loaded before.
    forgetLoadedPurchase();
    dtpinvtime->setTime(sys::now().time());
    computerName = sys::computerName();
    txttillno->setText(sys::tillId());
    // The user, the provisional number and the tax rate. A user or tax row
    // that is missing leaves its box empty: the save then refuses the
    // purchase with a message. What the server could not answer is read
    // again by the save.
    m_start->start();
    // Defaults to supplier code 0, "Walk In", no ledger and payment code 1.
    txtSupcode->setText(QStringLiteral("0"));
    txtSoldTo->setText(QStringLiteral("Walk In"));
    txtSupaccode->clear();
    txtpaymentcode->setText(QStringLiteral("1"));
    DtpInvDate->setDate(sys::now().date());
    dtpinvtime->setTime(sys::now().time());
    // A grid cut back to its heading, for example by dropAllLines or clearfields, gets its empty
    // line back.
    if (FlxItemDetailes->Rows() == 1)
        FlxItemDetailes->setRows(2);
    // The empty line, not the heading, is the current row.
    row->currentLine();
    FlxItemDetailes->setCol(colGroup);
    txttillno->setText(sys::tillId());
    txtcustometype->setText(QStringLiteral("Dr"));
    // Called directly so the payment code follows the "Dr" type even if the text did not change
    // and so fires no change signal.
    txtcustometype_Change();
}

void frmItemPurchase::enable()
{
    // Idle state: check 0, only New and Find/Edit are on, and the entry frame is disabled. Frame3
    // and Frame4 are left as they were.
    check = 0;
    cmdNew->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    CmdDelete->setEnabled(false);
    Frame1->setEnabled(false);
}

void frmItemPurchase::clearfields()
{
    // Empties every text box on the window and cuts the grid to its heading with no empty line. A
    // following cmdNew_Click restores that line.
    clearTextBoxes(this);
    setCancelButton(cmdClose);
    FlxItemDetailes->setRows(1);
}

void frmItemPurchase::cmdCancel_Click()
{
    // A purchase whose save's answer was lost is looked up first: found
    // stored, the window goes on to the next (no question); found not
    // stored, it is cancelled as any other.
    if (!lookUpHeld(false))
        return;
    // Clears the entry row, remarks and invoice number. The supplier boxes are left as they are.
    for (TextBox* b : {txtitemgroup, txtItemName, txtpurchaseqty, txttotamount, txtpurrate, txtsalesrate,
                       txtstockinhand, txtpcscost, txtavgcost, txtremarkdesc, TxtInVoiceNo})
        b->clear();
    slno = 0;
    check = 1;
    forgetLoadedPurchase();
    hidePickLists();
    if (!FlxItemDetailes->isEnabled())
        FlxItemDetailes->setEnabled(true);

    FlexGrid* g = FlxItemDetailes;
    // Rows()-1 counts the lines under the heading. With exactly one line (Rows 2) it is blanked
    // from colId to colAmount and the method returns early, leaving the totals untouched. Zero
    // lines, or two or more, go the long way below.
    if (g->Rows() - 1 == 1) {
        // The one line is emptied in place; the heading is never touched.
        const int r = row->currentLine();
        for (int c = colId; c <= colAmount; ++c)
            g->setTextMatrix(r, c, QString());
        txtitemgroup->setFocus();
        cmdEdit->setEnabled(true);
        return;
    }
    cmdNew_Click();
    // The question is asked only when the current line has an item group. Yes cuts the grid to its
    // heading, and the cmdNew_Click that follows sees Rows()==1 and adds back the empty line.
    if (const int r = row->currentLine(); r >= 1 && !cell(r, colGroup).isEmpty()) {
        if (msgBox(QStringLiteral("The Items you entered will be canceled. do you want to continue?"), MbIcon::None,
                   MbButtons::YesNo)
            == MbResult::Yes) {
            g->setFocus();
            g->setRows(1);
            txtitemgroup->setFocus();
        }
    }
    cmdNew_Click();
    // Lines kept (No) go on with their numbers 1..n; a line that was taken
    // back into the entry row is gone with it.
    row->renumberLines();
    txtNetAmount->setText(QStringLiteral("0.00"));
    txtdiscountamount->setText(QStringLiteral("0.00"));
    txtgrossamount->setText(QStringLiteral("0.00"));
    txtVATtotal->setText(QStringLiteral("0.00"));
    // cmdNew_Click disabled Find/Edit, so it is enabled again here.
    cmdEdit->setEnabled(true);
    txtitemgroup->setFocus();
}

// ====================================================================== commands

void frmItemPurchase::cmdClose_Click()
{
    // A purchase held on screen is looked up as the window closes.
    if (m_pending->isHeld()) {
        Unload();
        return;
    }
    FlexGrid* g = FlxItemDetailes;
    // Close is refused while the current line has an id and the grid has more than two rows. For
    // example, Rows 3 (heading plus two lines) is refused, while a single line (Rows 2) closes.
    if (const int r = row->currentLine(); r >= 1 && !cell(r, colId).isEmpty() && g->Rows() > 2) {
        msgBox(QStringLiteral("please clear the items or make bill for logout!"));
        g->setFocus();
        return;
    }
    Unload();
}

void frmItemPurchase::cmdEdit_Click()
{
    // Edit mode: check 2, and Save, Cancel and Delete are on. The whole window is disabled while
    // the purchase finder is shown.
    check = 2;
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdCancel->setEnabled(true);
    setCancelButton(cmdCancel);
    Frame1->setEnabled(true);
    CmdDelete->setEnabled(true);
    setEnabled(false);
    form<frmFindPurchase>().Show();
}

void frmItemPurchase::cmdholdrecall_Click()
{
    // The list is of the user's holds: the user read first.
    if (!m_start->ready())
        return;
    FlexGrid* g = FlxItemDetailes;
    // Only a current line with an item group triggers the question. No leaves everything as it
    // was; Yes drops all lines before the hold list opens.
    if (const int r = row->currentLine(); r >= 1 && !cell(r, colGroup).isEmpty()) {
        if (msgBox(QStringLiteral(
                       "To recall holded invoices; The Items you entered will be canceled. do you want to continue?"),
                   MbIcon::None, MbButtons::YesNo)
            != MbResult::Yes)
            return;
        g->setFocus();
        g->setRows(1);
    }
    slno = 0;
    // The user id is passed as a number read from the user box, together with the till and the
    // user name.
    frmSearchHold::openList(txttillno->text(), qint64(val(txtuserid->text())), TxtUserName->text());
}

void frmItemPurchase::functionKey(int key)
{
    switch (key) {
    case Qt::Key_F3:
        // F3 opens the supplier finder while the sales rate box is empty. Once a rate is there, it
        // shows this item's last sale to this supplier instead.
        if (txtsalesrate->text().isEmpty())
            cmdcustsearch_Click();
        else
            salesLookup();
        break;
    case Qt::Key_F5: dropAllLines(); break;
    case Qt::Key_F6: cmdscantiems_Click(); break;
    case Qt::Key_F7: cmdSave_Click(); break;
    case Qt::Key_F8: cmdDelete_click(); break;
    case Qt::Key_F9: cmdClose_Click(); break;
    default: break; // F2, F4, F11: nothing
    }
}

void frmItemPurchase::dropAllLines()
{
    slno = 0;
    FlxItemDetailes->setFocus();
    // A grid that holds only its heading has nothing to drop.
    if (FlxItemDetailes->Rows() > 1)
        FlxItemDetailes->setRows(1);
}

void frmItemPurchase::salesLookup()
{
    // Needs a supplier code other than 0 and an item name; otherwise it returns quietly.
    if (val(txtSupcode->text()) == 0 || txtItemName->text().isEmpty())
        return;
    try {
        // Newest sale first by salesid, and only that first row is reported. The supplier code is
        // matched against custcode.
        Recordset rs = db().query(QStringLiteral("select * from Customerwise_ItemSales where itemname= ? and "
                                                 "custcode= ? order by salesid desc"),
                                  {txtItemName->text(), txtSupcode->text()});
        if (rs.EOF_())
            return;
        msgBox(QStringLiteral("The item ") + QStringLiteral(" sold to This Customer :.") + QStringLiteral("\r\n")
               + QStringLiteral(" on ") + rs.text(QStringLiteral("invdate")) + QStringLiteral(" Sales Rate :")
               + format00(rs.number(QStringLiteral("salesrate"))) + QStringLiteral(" ."));
    } catch (const DbError& e) {
        // A database error is shown to the user, not thrown.
        msgBox(QStringLiteral("The item's sales could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
    }
}

// ====================================================================== supplier

void frmItemPurchase::GetSuppliers()
{
    Recordset rs;
    try {
        // The supcode <> 0 filter means code 0, like any unknown code, returns no row and falls to
        // the cash supplier branch.
        rs = db().query(QStringLiteral("select * from Item_SupplierMaster where supcode=? and supcode <> 0 "
                                       "order by supname"),
                        {numberParam(txtSupcode->text())});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The supplier could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
        return;
    }
    if (!rs.EOF_()) {
        txtSupcode->setText(rs.text(QStringLiteral("supcode")));
        txtSoldTo->setText(rs.text(QStringLiteral("supname")));
        txtSupaccode->setText(rs.text(QStringLiteral("LedgerID")));
        // An accounttype of 1 gives "Dr"; every other value gives "Cr".
        txtcustometype->setText(rs.number(QStringLiteral("accounttype")) == 1 ? QStringLiteral("Dr")
                                                                              : QStringLiteral("Cr"));
    } else {
        // The cash supplier has no ledger of its own: the ledger of a
        // supplier looked up before must not stay behind.
        txtSupcode->setText(QStringLiteral("0"));
        txtSoldTo->setText(QStringLiteral("Cash Supplier"));
        txtSupaccode->clear();
        txtcustometype->setText(QStringLiteral("Dr"));
    }
}

void frmItemPurchase::cmdcustsearch_Click()
{
    // Opens the supplier finder by name and stops if it could not be opened.
    if (!openWindow(QStringLiteral("frmFindSuppliers")))
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The finder just shown, not one closed a moment ago.
        if (w->objectName() != QLatin1String("frmFindSuppliers") || !w->isVisible())
            continue;
        // Labels the finder with "Item Purchase" as its caller and selects the first search field.
        // The loop stops at the first visible match.
        if (auto* checker = w->findChild<QLabel*>(QStringLiteral("lblChecker")))
            checker->setText(QStringLiteral("Item Purchase"));
        if (auto* field = w->findChild<QComboBox*>(QStringLiteral("cmbSearchOn")))
            field->setCurrentIndex(0);
        break;
    }
}

void frmItemPurchase::txtcustometype_Change()
{
    // "Cr" gives payment code 2; any other text, including empty, gives 1.
    txtpaymentcode->setText(txtcustometype->text() == QLatin1String("Cr") ? QStringLiteral("2")
                                                                          : QStringLiteral("1"));
}

void frmItemPurchase::txtcustometype_DblClick()
{
    // Only "Dr" turns into "Cr"; anything else, even an empty box, becomes "Dr".
    txtcustometype->setText(txtcustometype->text() == QLatin1String("Dr") ? QStringLiteral("Cr")
                                                                          : QStringLiteral("Dr"));
}

void frmItemPurchase::TxtInVoiceNo_Change() { fixNumericBox(TxtInVoiceNo); }
