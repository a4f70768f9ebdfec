/*
 * Searches stored purchases and loads a chosen one into the purchase entry window. The upper grid
 * lists purchase headers, either by invoice date range with an optional supplier or by a single
 * purchase id or invoice number. Clicking a listed row fills the lower grid with that purchase's
 * lines. Choosing a row by double-click, Enter, Find or a single search runs cmdFind_click, which
 * reads the header again by id, copies it and its lines into the purchase window, records what was
 * loaded and unloads the finder. The purchase window is disabled in Form_Load and enabled again
 * when the finder unloads.
 */
#include "purchase/frmFindPurchase.h"

#include "app/NumberText.h"
#include "app/StockEntryRow.h"
#include "app/TextHelpers.h"
#include "platform/Application.h"
#include "platform/ComboBox.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/OptionButton.h"
#include "platform/System.h"
#include "purchase/frmItemPurchase.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
// The invoice number is also read as text and as a floating number: the
// driver reads the whole-number column itself as a 32-bit number, which cuts
// decimals and larger numbers that older purchases may hold.
const char* const kSelect = "select pur.*,sup.supcode,cast(pur.InvNo as varchar(40)) as InvNoText,"
                            "cast(pur.InvNo as float) as InvNoValue from Item_Purchase as pur,Item_SupplierMaster as sup";
// The list is always in purchase id order, the same on every database, so
// the first purchase listed (the one a search loads) is the lowest id.
const char* const kListOrder = " order by pur.PurchaseId";

// Ten headings split at the bars, in the order fillList writes its columns; Form_Load gives the
// same ten columns their alignments.
const char* const kListFormat =
    "Pur. Id   | Invoice No |  Invoice Date |   Supplier Name                                             | Pay Modes  "
    " | Tot. Qty.  | Items   | Gross  Amount   | Cash Discount   | Net Amount ";
// Nine headings, matching the columns 0 to 8 that getDetails_itemgrid writes for each purchase
// line.
const char* const kLinesFormat =
    "ID         |Sl.No.| Item Group         |    Item  Description                                               | "
    "Pur.Qty | Pur Rate   | S.Rate   |Tot Amnt    | AvgCost";

// Enter in a date picker moves on to the next control, as Tab does.
class EnterMovesOn : public QObject {
public:
    // The filter is parented to the watched widget, so it is deleted with it and needs no other
    // owner; it installs itself when constructed.
    EnterMovesOn(QWidget* w, QWidget* next) : QObject(w), m_next(next) { w->installEventFilter(this); }
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                m_next->setFocus(Qt::TabFocusReason);
                // Returning true consumes the key, so the date picker itself never sees Enter.
                return true;
            }
        }
        // Every other event goes on to the normal handling.
        return QObject::eventFilter(o, e);
    }
private:
    QWidget* m_next;
};

// Null when the purchase window is not loaded; callers test the result before they use it.
frmItemPurchase* purchaseWindow() { return formLoaded<frmItemPurchase>() ? &form<frmItemPurchase>() : nullptr; }

// The invoice number of a row read with the text and floating forms above.
QString invoiceNumberOf(const Recordset& rs)
{
    // stockentry::storedNumberText builds the shown text from both the text and the floating form
    // of the same column.
    return stockentry::storedNumberText(rs.field(QStringLiteral("InvNoText")), rs.field(QStringLiteral("InvNoValue")));
}
} // namespace

frmFindPurchase::frmFindPurchase()
{
    setObjectName(QStringLiteral("frmFindPurchase"));
    setWindowTitle(QStringLiteral(" Find Purchase"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    setPalette(pal);
    // The size is given in twips, then locked on the next line so the window cannot be resized.
    resizeTwips(13995, 8715);
    setFixedSize(size());
    buildLayout();
    // Wiring comes after the layout because it connects to the widgets buildLayout creates.
    wireEvents();
}

OptionButton* frmFindPurchase::addOption(const char* name, const QString& caption, int left, int top, int width)
{
    // Every option is placed in Frame11 with a height of 300, so positions are relative to that
    // frame.
    return addOptionButton(name, caption, left, top, width, 300, Frame11);
}

// Positions and sizes are in twips and relative to the parent frame given to each helper; the
// bottom strip has no frame and is placed on the form itself.
void frmFindPurchase::buildLayout()
{
    Frame10 = new QGroupBox(QStringLiteral("Invoice Date between"), this);
    Frame10->setObjectName(QStringLiteral("Frame10"));
    place(Frame10, 120, 60, 8100, 1020);
    dtpFrom = addDatePicker("dtpFrom", 120, 300, 1800, 360, Frame10);
    addLabel(QStringLiteral("And"), 1980, 330, 400, 300, Frame10);
    dtpTo = addDatePicker("dtpTo", 2400, 300, 1800, 360, Frame10);
    addLabel(QStringLiteral("Supplier Name"), 4300, 120, 2000, 240, Frame10);
    cmbName = new ComboBox(Frame10);
    cmbName->setObjectName(QStringLiteral("cmbName"));
    // Editable so a supplier name can be typed and then matched in cmbName_Enter.
    cmbName->setEditable(true);
    cmbName->setCompleter(nullptr); // typed text stays as typed
    place(cmbName, 4300, 360, 2800, 360);
    auto* codeCaption = addLabel(QStringLiteral("Sup. Code "), 4300, 720, 1000, 240, Frame10);
    codeCaption->setVisible(false);
    // The code box stays hidden but is kept on the same index as cmbName, and cmdGo_Click tests
    // its index before filtering by supplier.
    cmbCode = new ComboBox(Frame10);
    cmbCode->setObjectName(QStringLiteral("cmbCode"));
    cmbCode->setEditable(true);
    cmbCode->setCompleter(nullptr);
    place(cmbCode, 5300, 700, 1000, 300);
    cmbCode->setVisible(false);
    cmdGo = addButton("cmdGo", QStringLiteral("&Go"), 7200, 330, 800, 390, Frame10);

    Frame11 = new QGroupBox(QStringLiteral("Invoice Number"), this);
    Frame11->setObjectName(QStringLiteral("Frame11"));
    place(Frame11, 8300, 60, 5580, 1020);
    // The options are wide enough for their captions, the boxes beside them.
    optPurID = addOption("optPurID", QStringLiteral("&Purchase ID"), 120, 260, 1800);
    txtPurchaseId = addTextBox("txtPurchaseId", 1980, 240, 1100, 330, Frame11);
    optInvNumber = addOption("optInvNumber", QStringLiteral("&Invoice Number"), 120, 620, 1800);
    txtInvNo = addTextBox("txtInvNo", 1980, 600, 1100, 330, Frame11);
    optCons = addOption("optCons", QStringLiteral("Cons/SL No  :"), 3180, 260, 1560);
    optCons->setStyleSheet(QStringLiteral("color: #C00000"));
    txtconslsno = addTextBox("txtconslsno", 3180, 600, 1560, 330, Frame11);
    txtconslsno->setToolTip(QStringLiteral("Enter Sales Invoice No to Fetch Items"));
    // Runs the single-purchase search from the id or invoice number box.
    cmdGo2 = addButton("cmdGo2", QStringLiteral("Go"), 4800, 420, 660, 390, Frame11);
    // Where the screen's font draws a caption wider still, the option grows
    // to it rather than cut it.
    for (OptionButton* o : {optPurID, optInvNumber, optCons})
        if (o->sizeHint().width() > o->width())
            o->resize(o->sizeHint().width(), o->height());
    // All three boxes start grey; setSearchBox later switches them between white and a darker grey
    // as the options change.
    for (TextBox* b : {txtPurchaseId, txtInvNo, txtconslsno})
        b->setStyleSheet(QStringLiteral("background: #EFEFEF"));
    // The id and invoice boxes stay disabled until an option is chosen; the box under Cons/SL No
    // starts enabled.
    txtPurchaseId->setEnabled(false);
    txtInvNo->setEnabled(false);

    flxItemDetails = new FlexGrid(this);
    flxItemDetails->setObjectName(QStringLiteral("flxItemDetails"));
    place(flxItemDetails, 120, 1140, 13755, 2655);
    flxItemDetails->setFont(QFont(QStringLiteral("Arial"), 9));
    flxItemDetails->setFormatString(QString::fromLatin1(kListFormat));
    // Only the heading row at first; listHasPurchase counts any row beyond it as a listed
    // purchase.
    flxItemDetails->setRows(1);
    FlxItempurchasedetails = new FlexGrid(this);
    FlxItempurchasedetails->setObjectName(QStringLiteral("FlxItempurchasedetails"));
    place(FlxItempurchasedetails, 120, 3855, 13755, 4700);
    QFont linesFont(QStringLiteral("Arial"));
    linesFont.setPointSizeF(11.25);
    FlxItempurchasedetails->setFont(linesFont);
    FlxItempurchasedetails->setFormatString(QString::fromLatin1(kLinesFormat));
    FlxItempurchasedetails->setRows(2);

    // The bottom strip lies mostly below the window's edge: its buttons are
    // reached with Tab from the list.
    cmdFind = addButton("cmdFind", QStringLiteral("Find"), 9600, 8640, 1500, 450);
    cmdClose = addButton("cmdClose", QStringLiteral("Close"), 11200, 8640, 1500, 450);

    // Tab runs through the dates, the supplier, Go, the list, Find and Close, then through the
    // invoice number frame, ending at the lines grid.
    setTabOrder(dtpFrom, dtpTo);
    setTabOrder(dtpTo, cmbName);
    setTabOrder(cmbName, cmdGo);
    setTabOrder(cmdGo, flxItemDetails);
    setTabOrder(flxItemDetails, cmdFind);
    setTabOrder(cmdFind, cmdClose);
    setTabOrder(cmdClose, txtPurchaseId);
    setTabOrder(txtPurchaseId, txtInvNo);
    setTabOrder(txtInvNo, optInvNumber);
    setTabOrder(optInvNumber, optPurID);
    setTabOrder(optPurID, cmdGo2);
    setTabOrder(cmdGo2, txtconslsno);
    setTabOrder(txtconslsno, optCons);
    setTabOrder(optCons, FlxItempurchasedetails);
}

void frmFindPurchase::wireEvents()
{
    // Each filter is parented to its date picker, so nothing else has to delete it.
    new EnterMovesOn(dtpFrom, dtpTo);
    new EnterMovesOn(dtpTo, cmbName);
    connect(cmbName, &ComboBox::Click, this, [this] { cmbName_Click(); });
    // The key code is passed by reference; setting it to 0 swallows Enter, 13, before the combo
    // box acts on it.
    connect(cmbName, &ComboBox::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            cmbName_Enter();
        }
    });
    connect(cmbCode, &ComboBox::Click, this, [this] { cmbCode_Click(); });
    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(cmdGo2, &QPushButton::clicked, this, [this] { cmdGo2_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    connect(optPurID, &OptionButton::Click, this, [this] { optPurID_Click(); });
    connect(optInvNumber, &OptionButton::Click, this, [this] { optInvNumber_Click(); });
    connect(optCons, &OptionButton::Click, this, [this] { optCons_Click(); });
    // Enter in these two options is handled by eventFilter, which finds the option's box through
    // the ownBox property set here.
    for (OptionButton* o : {optPurID, optInvNumber}) {
        TextBox* own = o == optPurID ? txtPurchaseId : txtInvNo;
        o->installEventFilter(this);
        // Stored as a QObject pointer so eventFilter can read it back with value<QObject*>() and
        // cast it to a widget.
        o->setProperty("ownBox", QVariant::fromValue(static_cast<QObject*>(own)));
    }

    // The id box is passed through fixNumericBox after each change of its text.
    connect(txtPurchaseId, &QLineEdit::textChanged, this, [this] { fixNumericBox(txtPurchaseId); });
    // Any key in one box clears the other, so at most one of the two holds text when cmdGo2_Click
    // runs from Enter.
    connect(txtPurchaseId, &TextBox::KeyPress, this, [this](int& k) {
        txtInvNo->clear();
        if (k == 13) {
            k = 0;
            cmdGo2_Click();
        }
    });
    connect(txtInvNo, &TextBox::KeyPress, this, [this](int& k) {
        txtPurchaseId->clear();
        if (k == 13) {
            k = 0;
            cmdGo2_Click();
        }
    });

    // The guard skips the click when only the heading row is there; otherwise the lines of the
    // current row are shown below.
    connect(flxItemDetails, &FlexGrid::Click, this, [this] {
        if (listHasPurchase())
            getDetails_itemgrid();
    });
    // Double-click and Enter on the list both load the current purchase into the purchase window.
    connect(flxItemDetails, &FlexGrid::DblClick, this, [this] {
        if (listHasPurchase())
            cmdFind_click();
    });
    connect(flxItemDetails, &FlexGrid::KeyPress, this, [this](int& k) {
        if (k == 13) {
            k = 0;
            if (listHasPurchase())
                cmdFind_click();
        }
    });
}

// Enter in an option moves into the option's own box when it is enabled.
bool frmFindPurchase::eventFilter(QObject* o, QEvent* e)
{
    // Only the two options carry ownBox, so every other object, or a key other than Enter, falls
    // through to Form::eventFilter.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (auto* own = qobject_cast<QWidget*>(o->property("ownBox").value<QObject*>())) {
                if (own->isEnabled())
                    own->setFocus();
                // Enter is consumed even when the box is disabled, so it then does nothing.
                return true;
            }
        }
    }
    return Form::eventFilter(o, e);
}

// Row 0 is the heading: Rows() of 1 means an empty list, 2 means one purchase listed.
bool frmFindPurchase::listHasPurchase() const { return flxItemDetails->Rows() > 1; }

// Disables the purchase window while searching, sets the range to yesterday through today, aligns
// both grids, fills the supplier lists and lists all purchases in that range.
void frmFindPurchase::Form_Load()
{
    if (frmItemPurchase* w = purchaseWindow())
        w->setEnabled(false);
    const QDate today = sys::now().date();
    dtpFrom->setDate(today.addDays(-1));
    dtpTo->setDate(today);
    flxItemDetails->setRows(1);
    const int listAlign[] = {FlexGrid::flexAlignCenterCenter, FlexGrid::flexAlignLeftCenter,
                             FlexGrid::flexAlignLeftCenter,   FlexGrid::flexAlignLeftCenter,
                             FlexGrid::flexAlignCenterCenter, FlexGrid::flexAlignCenterCenter,
                             FlexGrid::flexAlignRightCenter,  FlexGrid::flexAlignRightCenter,
                             FlexGrid::flexAlignRightCenter,  FlexGrid::flexAlignRightCenter};
    // Ten columns, the same count as kListFormat and as the columns fillList writes.
    for (int c = 0; c < 10; ++c)
        flxItemDetails->setColAlignment(c, listAlign[c]);
    FlxItempurchasedetails->setColAlignment(1, FlexGrid::flexAlignLeftCenter);
    FlxItempurchasedetails->setColAlignment(2, FlexGrid::flexAlignLeftCenter);
    FlxItempurchasedetails->setColAlignment(3, FlexGrid::flexAlignLeftCenter);
    FlxItempurchasedetails->setColAlignment(4, FlexGrid::flexAlignCenterCenter);
    FlxItempurchasedetails->setColAlignment(5, FlexGrid::flexAlignRightCenter);
    FlxItempurchasedetails->setColAlignment(6, FlexGrid::flexAlignCenterCenter);
    GetSuppliers();
    // Lists the range for every supplier, since getcreditpurchase passes false for oneSupplier.
    getcreditpurchase();
    dtpFrom->setFocus();
}

void frmFindPurchase::Form_Unload()
{
    // The purchase window is usable again and comes back to the front.
    if (frmItemPurchase* w = purchaseWindow()) {
        w->setEnabled(true);
        giveKeyboardTo(w);
    }
}

// ====================================================================== lists

void frmFindPurchase::GetSuppliers()
{
    // Both combos are filled in the same order, so an index in one names the same supplier in the
    // other; index 0 is "All..." in both.
    cmbName->Clear();
    cmbCode->Clear();
    cmbName->AddItem(QStringLiteral("All..."), 0);
    cmbCode->AddItem(QStringLiteral("All..."), 0);
    try {
        for (Recordset rs = db().query(
                 QStringLiteral("select * from Item_SupplierMaster where supcode <> 0 order by supNAME"));
             !rs.EOF_(); rs.MoveNext()) {
            // cmbName keeps each supplier's code as item data, which getPurchasesByDate binds as
            // the supplier parameter; cmbCode items carry 0.
            cmbName->AddItem(rs.text(QStringLiteral("supName")), qint64(rs.number(QStringLiteral("supCode"))));
            cmbCode->AddItem(rs.text(QStringLiteral("supcode")), 0);
        }
    } catch (const DbError& e) {
        // On failure the lists keep "All..." and any suppliers read before the error.
        msgBox(QStringLiteral("The suppliers could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
    }
    // Nothing is chosen after filling, so the typed text is empty and cmdGo_Click lists every
    // supplier.
    cmbName->setListIndex(-1);
    cmbCode->setListIndex(-1);
}

// The where text goes between kSelect and kListOrder, so each caller must join pur.SupCode to
// sup.supCode itself. The grid is cut to its heading first, so a failed query leaves an empty
// list.
void frmFindPurchase::fillList(const QString& where, const QVariantList& params)
{
    FlexGrid* g = flxItemDetails;
    g->setRows(1);
    Recordset rs;
    try {
        rs = db().query(QString::fromLatin1(kSelect) + where + QString::fromLatin1(kListOrder), params);
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The purchases could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
        return;
    }
    g->setRedraw(false);
    // Sized once from the row count, with redraw off, instead of growing one row at a time.
    g->setRows(1 + rs.rowCount());
    for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r) {
        g->setTextMatrix(r, colPurchaseId, rs.text(QStringLiteral("PurchaseId")));
        g->setTextMatrix(r, colInvNo, invoiceNumberOf(rs));
        g->setTextMatrix(r, colInvDate, sys::shortDate(rs.date(QStringLiteral("InvDate"))));
        g->setTextMatrix(r, colSupName, rs.text(QStringLiteral("SupName")));
        // A Payment of 1 shows CASH; any other value, 0 or 2 alike, shows CREDIT.
        g->setTextMatrix(r, colPayMode,
                         rs.number(QStringLiteral("Payment")) == 1 ? QStringLiteral("CASH") : QStringLiteral("CREDIT"));
        g->setTextMatrix(r, colTotQty, plainNumber(rs.number(QStringLiteral("TotQty"))));
        g->setTextMatrix(r, colItems, plainNumber(rs.number(QStringLiteral("TotItems"))));
        g->setTextMatrix(r, colGross, format00(rs.number(QStringLiteral("GrossAmount"))));
        g->setTextMatrix(r, colDiscount, format00(rs.number(QStringLiteral("CashDiscount"))));
        g->setTextMatrix(r, colNet, format00(rs.number(QStringLiteral("NetAmount"))));
    }
    g->setRedraw(true);
    // The first purchase becomes the current row, which getDetails_itemgrid and cmdFind_click
    // read.
    if (g->Rows() > 1) {
        g->setRow(1);
        g->setCol(0);
    }
}

void frmFindPurchase::getPurchasesByDate(bool oneSupplier)
{
    // The parameters bind in the order of the question marks: from date, to date, then the
    // supplier code when one is chosen.
    QString where = QStringLiteral(" where pur.SupCode = sup.supCode and pur.InvDate between ? and ?");
    QVariantList params{dtpFrom->date(), dtpTo->date()};
    if (oneSupplier) {
        where += QStringLiteral(" and sup.supcode = ?");
        // For example, with the third supplier chosen, index 3, the code stored at index 3 is
        // bound.
        params << cmbName->ItemData(cmbName->ListIndex());
    }
    fillList(where, params);
}

void frmFindPurchase::getcreditpurchase() { getPurchasesByDate(false); }

void frmFindPurchase::cmdGo_Click()
{
    // Index 0 is "All...", so choosing it, or choosing nothing, lists every supplier in the range.
    getPurchasesByDate(cmbCode->ListIndex() >= 0 && cmbName->ListIndex() > 0);
    flxItemDetails->setFocus();
}

void frmFindPurchase::cmbName_Click()
{
    if (cmbName->ListIndex() < 0)
        return;
    // The hidden code box follows the name's index before listing, so cmdGo_Click sees a choice in
    // both.
    cmbCode->setListIndex(cmbName->ListIndex());
    cmdGo_Click();
}

void frmFindPurchase::cmbCode_Click()
{
    if (cmbCode->ListIndex() < 0)
        return;
    cmbName->setListIndex(cmbCode->ListIndex());
    cmdGo_Click();
}

void frmFindPurchase::cmbName_Enter()
{
    // A chosen entry lists its purchases; a typed name chooses the supplier
    // of that name, or is reported unknown.
    int index = cmbName->ListIndex();
    if (index < 0) {
        const QString typed = cmbName->Text().trimmed();
        for (int i = 0; i < cmbName->ListCount(); ++i)
            if (cmbName->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        if (index < 0) {
            // An unmatched name is reported and the selection cleared, leaving the list as it was.
            msgBox(QStringLiteral("Record Not Found"));
            cmbName->setListIndex(-1);
            return;
        }
        cmbName->setListIndex(index);
    }
    cmbCode->setListIndex(index);
    cmdGo_Click();
}

// Shows the lines of the current list row. The inner join leaves out any line whose item is no
// longer in Item_Master, unlike getDetails, which keeps such lines.
void frmFindPurchase::getDetails_itemgrid()
{
    FlexGrid* g = FlxItempurchasedetails;
    g->setRows(1);
    const QVariant id = numberParam(flxItemDetails->TextMatrix(flxItemDetails->Row(), colPurchaseId));
    Recordset rs;
    try {
        // The present cost is the item's own, found by its id.
        rs = db().query(QStringLiteral("select det.*,it.itemid as itd,it.CostRate as curcost from "
                                       "Item_PurchaseDetails as det,Item_Master as it where  det.ItemID = it.Itemid "
                                       "and  det.purchaseId = ? order by det.SLNO"),
                        {id});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The purchase lines could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
        return;
    }
    // Rows are set once from the count: heading plus one row per line.
    g->setRows(1 + rs.rowCount());
    for (int r = 1; !rs.EOF_(); rs.MoveNext(), ++r) {
        g->setTextMatrix(r, 0, rs.text(QStringLiteral("ItemId")));
        g->setTextMatrix(r, 1, plainNumber(rs.number(QStringLiteral("SLNO"))));
        g->setTextMatrix(r, 2, rs.text(QStringLiteral("ItemGroup")));
        g->setTextMatrix(r, 3, rs.text(QStringLiteral("ItemName")));
        g->setTextMatrix(r, 4, rs.text(QStringLiteral("PurchaseQty")));
        g->setTextMatrix(r, 5, format00(rs.number(QStringLiteral("costRate"))));
        g->setTextMatrix(r, 6, format00(rs.number(QStringLiteral("SalesRate"))));
        g->setTextMatrix(r, 7, format00(rs.number(QStringLiteral("TotAmount"))));
        // The last column shows the item's present cost from Item_Master, beside the rate stored
        // on the line.
        g->setTextMatrix(r, 8, format00(rs.number(QStringLiteral("curcost"))));
    }
}

// ====================================================================== single-purchase search

void frmFindPurchase::setSearchBox(TextBox* box, bool on)
{
    box->setEnabled(on);
    // Enabled boxes turn white, disabled ones a darker grey than the starting colour.
    box->setStyleSheet(on ? QStringLiteral("background: #FFFFFF") : QStringLiteral("background: #E0E0E0"));
}

void frmFindPurchase::optPurID_Click()
{
    setSearchBox(txtPurchaseId, true);
    // Choosing an option clears the other number box, so a leftover value cannot reach
    // cmdGo2_Click.
    setSearchBox(txtInvNo, false);
    txtInvNo->clear();
    setSearchBox(txtconslsno, false);
}

void frmFindPurchase::optInvNumber_Click()
{
    setSearchBox(txtPurchaseId, false);
    txtPurchaseId->clear();
    setSearchBox(txtInvNo, true);
    setSearchBox(txtconslsno, false);
    txtInvNo->setFocus();
}

void frmFindPurchase::optCons_Click()
{
    setSearchBox(txtPurchaseId, false);
    txtPurchaseId->clear();
    setSearchBox(txtInvNo, false);
    txtInvNo->clear();
    setSearchBox(txtconslsno, true);
    txtconslsno->setFocus();
}

void frmFindPurchase::cmdGo2_Click()
{
    // With both number boxes empty nothing happens; the option clicks clear both boxes for Cons/SL
    // No, so that option also stops here.
    if (txtPurchaseId->text().isEmpty() && txtInvNo->text().isEmpty())
        return;
    // The list is emptied first, so a search that finds nothing ends in cmdFind_click reporting
    // Record Not Found.
    flxItemDetails->setRows(1);
    const QString where = QStringLiteral(" where  pur.SupCode = sup.supCode and ");
    if (optPurID->isChecked()) {
        if (txtPurchaseId->text().trimmed().isEmpty()) {
            msgBox(QStringLiteral("Enter The Purchase id to Findout the Record"));
            txtPurchaseId->setFocus();
            return;
        }
        fillList(where + QStringLiteral("pur.purchaseid = ?"), {numberParam(txtPurchaseId->text())});
    } else if (optInvNumber->isChecked()) {
        if (txtInvNo->text().trimmed().isEmpty()) {
            msgBox(QStringLiteral("Enter The Invoice Number to Findout the Record"));
            txtInvNo->setFocus();
            return;
        }
        // Invoice numbers are stored as numbers: a text that is no number
        // names no purchase.
        const QString number = sqlValue(txtInvNo->text());
        if (isNumeric(number) && !number.contains(QLatin1Char(',')))
            fillList(where + QStringLiteral("pur.InvNo = ?"), {numberParam(number)});
    } else {
        // With neither number option chosen, the emptied list stays as it is and nothing is
        // loaded.
        return;
    }
    // Loads the first purchase found, which fillList made the current row.
    cmdFind_click();
}

// ====================================================================== load

void frmFindPurchase::cmdFind_click()
{
    if (!listHasPurchase()) {
        msgBox(QStringLiteral("Record Not Found"));
        return;
    }
    frmItemPurchase* w = purchaseWindow();
    if (!w)
        return;
    const qint64 id = qint64(val(flxItemDetails->TextMatrix(flxItemDetails->Row(), colPurchaseId)));
    Recordset rs;
    try {
        rs = db().query(QStringLiteral("select *,cast(InvNo as varchar(40)) as InvNoText,cast(InvNo as float) as "
                                       "InvNoValue from Item_Purchase where purchaseid = ?"),
                        {id});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The purchase could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
        return;
    }
    if (rs.EOF_()) {
        msgBox(QStringLiteral("Record Not Found."));
        // After a miss, the text in the focused box is selected so it can be typed over.
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            box->selectAll();
        return;
    }
    w->txtpurchaseid->setText(rs.text(QStringLiteral("PurchaseId")));
    // Shown exactly as stored, so an edit that leaves it stores it unchanged.
    w->TxtInVoiceNo->setText(invoiceNumberOf(rs));
    w->DtpInvDate->setDate(rs.date(QStringLiteral("InvDate")));
    w->txtremarkdesc->setText(rs.text(QStringLiteral("Remark_desc")));
    w->txtTransNo->setText(rs.text(QStringLiteral("TransNo")));
    // The pay code box gets 1 for cash and 2 for any other payment, matching the CASH and CREDIT
    // shown in the list.
    w->txtpaymentcode->setText(rs.number(QStringLiteral("Payment")) == 1 ? QStringLiteral("1") : QStringLiteral("2"));
    w->txtSupcode->setText(rs.text(QStringLiteral("SupCode")));
    w->txtSoldTo->setText(rs.text(QStringLiteral("SupName")));
    // Written afresh so that its change sets the pay code from the type.
    w->txtcustometype->clear();
    w->txtcustometype->setText(rs.text(QStringLiteral("SupType")));
    w->txtSupaccode->setText(rs.text(QStringLiteral("SupLedgerId")));
    try {
        Recordset user = db().query(QStringLiteral("select * from App_UserManagement where ID=?"),
                                    {boundNumber(rs.number(QStringLiteral("UserID")))});
        if (!user.EOF_()) {
            w->TxtUserName->setText(user.text(QStringLiteral("uname")));
            w->txtuserid->setText(user.text(QStringLiteral("Id")));
        }
    } catch (const DbError&) {
        // The "Entered by" boxes keep what they held.
    }
    w->txtVATtotal->setText(format00(rs.number(QStringLiteral("VatAmount"))));
    // A null discount leaves the box empty instead of showing 0.00.
    w->txtdiscountamount->setText(rs.isNull(QStringLiteral("CashDiscount"))
                                      ? QString()
                                      : format00(rs.number(QStringLiteral("CashDiscount"))));
    w->txtNetAmount->setText(format00(rs.number(QStringLiteral("NetAmount"))));
    // Written afresh so that the VAT and net are worked out again at the
    // shop's present rate.
    w->txtgrossamount->clear();
    w->txtgrossamount->setText(format00(rs.number(QStringLiteral("GrossAmount"))));
    w->txttotqty->setText(plainNumber(rs.number(QStringLiteral("TotQty"))));
    w->txttotitems->setText(plainNumber(rs.number(QStringLiteral("TotItems"))));
    // The lines load before the loaded id and invoice are recorded.
    getDetails(id);
    w->loadedPurchase = id;
    // Read back from the box, so the recorded invoice text is exactly what is shown.
    w->loadedInvoiceNo = w->TxtInVoiceNo->text();
    Unload();
}

// Fills the purchase window's line grid and its FlxTemp grid with one row per stored line, in
// descending SLNO order, adding to the window's line counter for each. It then adds one empty row,
// renumbers, makes row 1 current and runs the window's scan-items handler.
void frmFindPurchase::getDetails(qint64 purchaseId)
{
    frmItemPurchase* w = purchaseWindow();
    FlexGrid* g = w->FlxItemDetailes;
    FlexGrid* t = w->FlxTemp;
    g->setRows(1);
    t->setRows(1);
    Recordset rs;
    try {
        // Every stored line comes back, also one whose item was deleted since
        // (its cost is then the line's own rate), so an edit keeps it.
        rs = db().query(QStringLiteral("select det.*,it.itemid as itd,it.CostRate as curcost from "
                                       "Item_PurchaseDetails as det left join Item_Master as it on "
                                       "det.ItemID = it.Itemid where det.purchaseId = ? order by det.SLNO desc"),
                        {purchaseId});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The purchase lines could not be read.\n\n%1").arg(e.message()), MbIcon::Critical);
        return;
    }
    // Worked out once; every FlxTemp row gets the same supplier code.
    const QString supCode = plainNumber(val(w->txtSupcode->text()));
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int r = g->Rows();
        g->setRows(r + 1);
        g->setTextMatrix(r, frmItemPurchase::colId, rs.text(QStringLiteral("ItemId")));
        g->setTextMatrix(r, frmItemPurchase::colSlNo, plainNumber(rs.number(QStringLiteral("SLNO"))));
        g->setTextMatrix(r, frmItemPurchase::colGroup, rs.text(QStringLiteral("ItemGroup")));
        g->setTextMatrix(r, frmItemPurchase::colName, rs.text(QStringLiteral("ItemName")));
        g->setTextMatrix(r, frmItemPurchase::colQty, rs.text(QStringLiteral("PurchaseQty")));
        g->setTextMatrix(r, frmItemPurchase::colPurRate, format00(rs.number(QStringLiteral("costRate"))));
        g->setTextMatrix(r, frmItemPurchase::colSalesRate, format00(rs.number(QStringLiteral("SalesRate"))));
        g->setTextMatrix(r, frmItemPurchase::colAmount, format00(rs.number(QStringLiteral("TotAmount"))));
        // A null itd means the item is no longer in Item_Master, so the line's own cost rate
        // stands in for the present cost.
        g->setTextMatrix(r, frmItemPurchase::colAvgCost,
                         format00(rs.isNull(QStringLiteral("itd")) ? rs.number(QStringLiteral("costRate"))
                                                                   : rs.number(QStringLiteral("curcost"))));
        // Each loaded line adds one to the purchase window's own counter.
        ++w->slno;
        const int tr = t->Rows();
        t->setRows(tr + 1);
        t->setTextMatrix(tr, frmItemPurchase::tmpItemId, plainNumber(rs.number(QStringLiteral("ItemId"))));
        t->setTextMatrix(tr, frmItemPurchase::tmpQty, plainNumber(rs.number(QStringLiteral("PurchaseQty"))));
        t->setTextMatrix(tr, frmItemPurchase::tmpSalesRate, format00(rs.number(QStringLiteral("SalesRate"))));
        t->setTextMatrix(tr, frmItemPurchase::tmpName, rs.text(QStringLiteral("ItemName")));
        t->setTextMatrix(tr, frmItemPurchase::tmpSupCode, supCode);
    }
    // Re-enables the purchase window that Form_Load disabled, before its handlers below run.
    w->setEnabled(true);
    // One empty row is left after the loaded lines.
    g->setRows(g->Rows() + 1);
    // The lines show 1..n even where the stored numbers repeat or leave gaps,
    // and the next line added takes n + 1.
    w->renumberLines();
    // The grid was cut to its heading: the first loaded line becomes the
    // current one, so Delete, Cancel and Close act on the loaded lines.
    g->setRow(1);
    w->cmdscantiems_Click();
}

// Only Close puts the purchase window's buttons into this state, New and Edit on, Save, Cancel and
// Delete off; a load through cmdFind_click leaves them as they were.
void frmFindPurchase::cmdClose_Click()
{
    if (frmItemPurchase* w = purchaseWindow()) {
        w->cmdNew->setEnabled(true);
        w->cmdEdit->setEnabled(true);
        w->cmdSave->setEnabled(false);
        w->cmdCancel->setEnabled(false);
        w->CmdDelete->setEnabled(false);
    }
    Unload();
}
