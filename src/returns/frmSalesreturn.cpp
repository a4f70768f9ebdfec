/*
 * Runs the sales return window. The cashier types a sold bill's invoice number; getinvoice finds
 * the bill and getDetails lists its lines with the quantity not yet returned. The cashier then
 * ticks lines in CHECK and may change their quantity, which AfterEdit keeps above zero and within
 * that remainder. Ticks, edits and several grid keys recompute the totals from the ticked lines
 * only, taking VAT out of the VAT-inclusive amounts. cmdNew_Click resets for the next return and
 * reads the open shift, tax rate, user and next return id, while m_pending stands between commands
 * and a return whose save result is not yet known.
 */
#include "returns/frmSalesreturn.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"
#include "returns/Returnable.h"
#include "returns/frmSalesInvoiceEnquiry.h"
#include "returns/frmSalesReturnInvoiceEnquiry.h"
#include "sale/frmItemSale.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimeEdit>

#include <cmath>

namespace {

// Key codes that the grid's KeyDown and the invoice box's KeyPress are compared with; kEnter
// serves both handlers.
constexpr int kEnter = 13;
constexpr int kCtrl = 17;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kDelete = 46;

} // namespace

// ====================================================================== layout

frmSalesreturn::frmSalesreturn()
{
    setUpWindow("frmSalesreturn", QStringLiteral("Sales Return Invoice"));
    // The layout comes before wireEvents, which connects to the widgets buildLayout creates.
    buildLayout();
    wireEvents();
}

void frmSalesreturn::buildLayout()
{
    client = addMenuAndClient(menuBar, mnumenu, 15360, 10095);

    QLabel* title = addLabel(QStringLiteral("Sales Return Invoice"), 240, 60, 8000, 480, client);
    title->setFont(boldFont("Tahoma", 18));
    lbltime = addClock(client, 9000, 6180);

    Frame2 = addFrame("Frame2", 60, 600, 2055, 9360, client);
    // The last argument is each button's slot down Frame2; New and Hold/Recal keep slots 6 and 7
    // while hidden, and cmdNew is still switched on and off by enable and cmdNew_Click.
    cmdreprint = addSideButton(Frame2, "cmdreprint", QStringLiteral("Re Print        - F1"), 0);
    cmdreprint->setToolTip(QStringLiteral("Suppliers List"));
    cmdSave = addSideButton(Frame2, "cmdSave", QStringLiteral("Return         - F2"), 1);
    cmdSave->setToolTip(QStringLiteral("Save Record"));
    cmdEdit = addSideButton(Frame2, "cmdEdit", QStringLiteral("Find Invoice  - F3"), 2);
    cmdEdit->setToolTip(QStringLiteral("Find/Edit Record"));
    cmdCancel = addSideButton(Frame2, "cmdCancel", QStringLiteral("Cancel           - F4"), 3);
    cmdCancel->setToolTip(QStringLiteral("Cancel Action"));
    cmdreturnfind = addSideButton(Frame2, "cmdreturnfind", QStringLiteral("Find Return  - F8"), 4);
    cmdreturnfind->setToolTip(QStringLiteral("Find/Edit Record"));
    cmdClose = addSideButton(Frame2, "cmdClose", QStringLiteral("Close         - F9"), 5);
    cmdClose->setToolTip(QStringLiteral("Close Window"));
    cmdNew = addSideButton(Frame2, "cmdNew", QStringLiteral("New"), 6);
    cmdNew->setVisible(false);
    cmdholdrecall = addSideButton(Frame2, "cmdholdrecall", QStringLiteral("Hold/Recal    - F6"), 7);
    cmdholdrecall->setVisible(false);

    Frame1 = addFrame("Frame1", 2160, 600, 13080, 9360, client);

    // Summaries first: clearing the window empties the boxes in this order.
    Frame4 = new QGroupBox(QStringLiteral("Net Summery"), Frame1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    place(Frame4, 120, 6840, 4800, 2400);
    addCaption(Frame4, QStringLiteral("Net Amount"), 240, 360, 4300, 360);
    txtNetAmount = addBox(Frame4, "txtNetAmount", 240, 840, 4320, 1080);
    txtNetAmount->setReadOnly(true);
    txtNetAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNetAmount->setFont(boldFont("Tahoma", 30));
    txtNetAmount->setStyleSheet(QStringLiteral("color: red;"));
    txtNetAmount->setFocusPolicy(Qt::NoFocus);
    txtNetAmount->setText(QStringLiteral("0.00"));

    Frame5 = new QGroupBox(QStringLiteral("Invoice Summery"), Frame1);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    place(Frame5, 5040, 6840, 7920, 2400);
    // l1 and l2 are the left edges of the two caption columns, b1 and b2 those of the boxes beside
    // them; bw and bh are the common box width and height.
    const int l1 = 120, b1 = 2160, l2 = 4080, b2 = 6000, bw = 1800, bh = 345;
    addCaption(Frame5, QStringLiteral("Total Items / Qty.  :"), l1, 300, 2000, bh);
    txtTotItems = addBox(Frame5, "txtTotItems", b1, 300, 840, bh, false);
    txtTotQty = addBox(Frame5, "txtTotQty", b1 + 960, 300, 840, bh, false);
    addCaption(Frame5, QStringLiteral("Gross Amount   :"), l1, 720, 2000, bh);
    txtGrossAmount = addBox(Frame5, "txtGrossAmount", b1, 720, bw, bh, false);
    txtGrossAmount->setStyleSheet(QStringLiteral("color: red;"));
    addCaption(Frame5, QStringLiteral("VAT Amount.   :"), l1, 1140, 2000, bh);
    txtVATAmount = addBox(Frame5, "txtVATAmount", b1, 1140, bw, bh, false);
    addCaption(Frame5, QStringLiteral("Amount Reterned   :"), l2, 300, 1900, bh);
    txtAmoundReceived = addBox(Frame5, "txtAmoundReceived", b2, 300, bw, bh, false);
    addCaption(Frame5, QStringLiteral("Balance Amount   :"), l2, 720, 1900, bh);
    txtBalanceAmount = addBox(Frame5, "txtBalanceAmount", b2, 720, bw, bh, false);
    addCaption(Frame5, QStringLiteral("Span Card Amnt.   :"), l2, 1140, 1900, bh);
    txtcardamount = addBox(Frame5, "txtcardamount", b2, 1140, bw, bh, false);
    QLabel* discountCaption = addCaption(Frame5, QStringLiteral("Cash Discount   :"), l1, 1560, 2000, bh);
    discountCaption->setVisible(false);
    TxtCashDiscound = addBox(Frame5, "TxtCashDiscound", b1, 1560, bw, bh, true, false);
    txtDiscountPer = addBox(Frame5, "txtDiscountPer", l2, 1560, 600, bh, true, false);
    for (TextBox* t : {txtTotItems, txtTotQty, txtGrossAmount, txtVATAmount, txtAmoundReceived, txtBalanceAmount,
                       txtcardamount})
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Header fields.
    Frame3 = addFrame("Frame3", 120, 60, 12840, 960, Frame1);
    addCaption(Frame3, QStringLiteral("Invoice No:"), 120, 60, 1200, 360);
    TxtInVoiceNo = addBox(Frame3, "TxtInVoiceNo", 1380, 60, 1500, 360);
    TxtInVoiceNo->setFont(boldFont("Tahoma", 10));
    TxtInVoiceNo->setStyleSheet(QStringLiteral("color: #800000;"));
    // TxtSalesId holds the fetched bill's SalesId only until cmdNew_Click, through
    // readReturnStart, replaces it with the next ReturnId.
    TxtSalesId = addBox(Frame3, "TxtSalesId", 0, 0, 465, 360, true, false);
    TxttempInvNo = addBox(Frame3, "TxttempInvNo", 0, 0, 465, 360, true, false);
    addCaption(Frame3, QStringLiteral("Invoice Date   :"), 3000, 60, 1500, 360);
    DtpInvDate = addDatePicker("DtpInvDate", 4560, 60, 1800, 360, Frame3);
    dtpinvtime = addTimePicker("dtpinvtime", 6420, 60, 1500, 360, Frame3);
    addCaption(Frame3, QStringLiteral("Till Code     :"), 8100, 60, 1500, 360);
    txttillno = addBox(Frame3, "txttillno", 9660, 60, 1500, 360, false);
    txtopencode = addBox(Frame3, "txtopencode", 0, 0, 465, 360, true, false);
    txtvat_perc = addBox(Frame3, "txtvat_perc", 0, 0, 465, 360, true, false);
    txtvatno = addBox(Frame3, "txtvatno", 0, 0, 465, 360, true, false);

    addCaption(Frame3, QStringLiteral("Sales Man  :"), 120, 540, 1200, 360);
    txtuserid = addBox(Frame3, "txtuserid", 1380, 540, 480, 360, false);
    TxtUserName = addBox(Frame3, "TxtUserName", 1920, 540, 1800, 360, false);
    addCaption(Frame3, QStringLiteral("Payment Mode:"), 3840, 540, 1400, 360);
    txtpaymentcode = addBox(Frame3, "txtpaymentcode", 0, 0, 465, 360, true, false);
    txtpaymentmode = addBox(Frame3, "txtpaymentmode", 5280, 540, 1500, 360, false);
    addCaption(Frame3, QStringLiteral("Customer  :"), 6960, 540, 1200, 360);
    txtRegNo = addBox(Frame3, "txtRegNo", 0, 0, 465, 360, true, false);
    txtSoldTo = addBox(Frame3, "txtSoldTo", 8220, 540, 3000, 360, false);
    TxtCompanyCode = addBox(Frame3, "TxtCompanyCode", 0, 0, 465, 360, true, false);
    TxtSubCompanyCode = addBox(Frame3, "TxtSubCompanyCode", 0, 0, 465, 360, true, false);
    TxtAmountinWords = addBox(Frame3, "TxtAmountinWords", 0, 0, 465, 360, true, false);

    lblmsg = addBanner(Frame1, 120, 1080, 12360, 600);
    cmdRemove = addLabel(QStringLiteral("X"), 12540, 1080, 420, 600, Frame1, "cmdRemove");
    cmdRemove->setToolTip(QStringLiteral("Remove an Item from Grid"));
    cmdRemove->setAlignment(Qt::AlignCenter);

    FlxItemDetailes = new EditGrid(Frame1);
    FlxItemDetailes->setObjectName(QStringLiteral("FlxItemDetailes"));
    place(FlxItemDetailes, 120, 1740, 12840, 5040);
    QFont gridFont(QStringLiteral("Courier New"));
    gridFont.setPointSizeF(9.75);
    FlxItemDetailes->setFont(gridFont);
    FlxItemDetailes->setFormatString(QStringLiteral(
        "CHECK| SNO| ITEM ID |BARCODE       | ITEM CODE    |          DESCRIPTION       |SALES RATE| QTY| AMOUNT "));
    // The column count runs up to colAcceptedQty; it and colReturnable get width 0 and keep, per
    // line, the most that may still come back and the last quantity accepted, which a refused edit
    // restores.
    FlxItemDetailes->setCols(colAcceptedQty + 1);
    FlxItemDetailes->setColWidth(colCheck, 690);
    FlxItemDetailes->setColWidth(colReturnable, 0);
    FlxItemDetailes->setColWidth(colAcceptedQty, 0);
    // Row 0 is the header and lines start at row 1, so Rows() of 1 means an empty grid; KeyDown
    // tests Rows() > 1 for that.
    FlxItemDetailes->setRows(2);

    // Tab order: the invoice number first.
    setTabOrder(TxtInVoiceNo, DtpInvDate);
    setTabOrder(DtpInvDate, FlxItemDetailes);
}

void frmSalesreturn::wireEvents()
{
    // The F-keys sit on the menu items: F2 runs the same save handler as cmdSave and F9 the same
    // close handler as cmdClose.
    mnureprint = addMenuItem(mnumenu, "mnureprint", QStringLiteral("Re Print"), QKeySequence(Qt::Key_F1),
                             &frmSalesreturn::cmdreprint_Click);
    mnutender = addMenuItem(mnumenu, "mnutender", QStringLiteral("Tender"), QKeySequence(Qt::Key_F2),
                            &frmSalesreturn::cmdSave_Click);
    mnuFindSalesBill = addMenuItem(mnumenu, "mnuFindSalesBill", QStringLiteral("Find Sales Bill"),
                                   QKeySequence(Qt::Key_F3), &frmSalesreturn::mnuFindSalesBill_Click);
    mnucancel = addMenuItem(mnumenu, "mnucancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_F4),
                            &frmSalesreturn::cmdCancel_Click);
    mnureturninvoice = addMenuItem(mnumenu, "mnureturninvoice", QStringLiteral("Return Invoice Find"),
                                   QKeySequence(Qt::Key_F8), &frmSalesreturn::cmdreturnfind_Click);
    mnulogout = addMenuItem(mnumenu, "mnulogout", QStringLiteral("logout"), QKeySequence(Qt::Key_F9),
                            &frmSalesreturn::cmdClose_Click);
    mnudot = addMenuItem(mnumenu, "mnudot", QStringLiteral("."), QKeySequence());

    onClick(cmdreprint, &frmSalesreturn::cmdreprint_Click);
    onClick(cmdSave, &frmSalesreturn::cmdSave_Click);
    onClick(cmdEdit, &frmSalesreturn::cmdEdit_Click);
    onClick(cmdCancel, &frmSalesreturn::cmdCancel_Click);
    onClick(cmdreturnfind, &frmSalesreturn::cmdreturnfind_Click);
    onClick(cmdClose, &frmSalesreturn::cmdClose_Click);

    EditGrid* g = FlxItemDetailes;
    connect(g, &FlexGrid::Click, this, [this] { FlxItemDetailes_Click(); });
    connect(g, &FlexGrid::GotFocus, this, [this] { FlxItemDetailes_GotFocus(); });
    // KeyDown and KeyPress hand the key over by reference, so a handler that sets it to 0 keeps it
    // from the widget.
    connect(g, &FlexGrid::KeyDown, this, [this](int& k, int shift) { FlxItemDetailes_KeyDown(k, shift); });
    connect(g, &EditGrid::AfterEdit, this, [this](int r, int c) { FlxItemDetailes_AfterEdit(r, c); });
    connect(g, &EditGrid::CellCommit, this, [this](int r, int c) { FlxItemDetailes_CellCommit(r, c); });

    connect(TxtInVoiceNo, &QLineEdit::textChanged, this, [this] { TxtInVoiceNo_Change(); });
    connect(TxtInVoiceNo, &TextBox::KeyPress, this, [this](int& k) { TxtInVoiceNo_KeyPress(k); });
    // Keys on the date picker reach DtpInvDate_KeyDown through a watcher object instead of a
    // signal.
    new KeyPressWatcher(DtpInvDate, [this](int code) { DtpInvDate_KeyDown(code); });
    // Code that sets either box, as getTotQtyAmount does, fires these too, so the balance follows
    // every recomputation of the totals.
    connect(txtNetAmount, &QLineEdit::textChanged, this, [this] { txtNetAmount_Change(); });
    connect(txtAmoundReceived, &QLineEdit::textChanged, this, [this] { txtAmoundReceived_Change(); });
}

// ====================================================================== lifecycle

void frmSalesreturn::Form_Load()
{
    move(0, tw(10));
    // enable() sets the idle state (entryMode 0, Frame1 off), and cmdNew_Click below moves
    // straight on to a new return (entryMode 1, every frame on).
    enable();
    DtpInvDate->setDate(sys::now().date());
    try {
        db().query(QStringLiteral("select * from App_UserManagement where Uname=?"), {sqlValue(currentUserName)});
    } catch (const DbError&) {
        // The new return below reads the user again and says what failed.
    }
    // configuegrid, run from cmdNew_Click below, sets SNO, item id, rate and quantity back to
    // left-centre, so of these only barcode, item code and description keep the alignment given
    // here.
    for (int c : {colSNO, colItemId, colBarcode})
        FlxItemDetailes->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    FlxItemDetailes->setColAlignment(colItemCode, FlexGrid::flexAlignCenterTop);
    FlxItemDetailes->setColAlignment(colDescription, FlexGrid::flexAlignRightTop);
    FlxItemDetailes->setColAlignment(colSalesRate, FlexGrid::flexAlignCenterTop);
    FlxItemDetailes->setColAlignment(colQty, FlexGrid::flexAlignRightTop);
    WareHouse();
    // cmdNew_Click next sets the customer, payment mode and both codes again, so what lasts of
    // this call is the blank company, sub-company and cash discount boxes.
    setCashCustomerDefaults();
    cmdNew_Click();
    computerName = sys::computerName().left(50);
    txttillno->setText(sys::tillId());
    // The cashier starts by typing the sold bill's number.
    TxtInVoiceNo->setFocus();

    // These buttons and their F2, F4 and F9 keys are registered with m_pending as the ones that
    // may act while a return with an unknown save result is held.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSave, cmdCancel, cmdClose})
        m_pending.allow(w);
    for (int key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F9})
        m_pending.allowKey(key);
    m_pending.setHowToSettle(QStringLiteral("press Return (F2) to look it up and store it if it was not, or Cancel "
                                            "(F4) to look it up and clear it"));
    PendingSave::tellEarlier({QStringLiteral("return")});
}

bool frmSalesreturn::Form_QueryUnload()
{
    return m_pending.windowClosing();
}

bool frmSalesreturn::settledBeforeCommand()
{
    // Commands that call this stop when it returns false; finishStoredReturn is what m_pending
    // runs for a held return found stored, as cmdClose_Click does for the Stored outcome.
    return m_pending.goesOn([this] { finishStoredReturn(); }, PendingSave::Then::Clear);
}

void frmSalesreturn::Form_Unload()
{
    // However the window goes, the cashier is back at the sale window with a
    // new bill; a bill rung up there before the return stays on it.
    auto& sale = form<frmItemSale>();
    sale.Show();
    sale.setEnabled(true);
    sale.cmdNew_Click();
}

// ====================================================================== states

void frmSalesreturn::enable()
{
    // entryMode is 0 here, 1 in cmdNew_Click and 2 in cmdEdit_Click; with Frame1 off, the grid and
    // header boxes can't be reached until cmdNew_Click turns it on.
    entryMode = 0;
    cmdNew->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    Frame1->setEnabled(false);
}

void frmSalesreturn::setCashCustomerDefaults()
{
    TxtCompanyCode->setText(QString());
    TxtSubCompanyCode->setText(QString());
    TxtCashDiscound->setText(QString());
    txtRegNo->setText(QStringLiteral("1"));
    txtpaymentcode->setText(QStringLiteral("1"));
    txtSoldTo->setText(QStringLiteral("CASH"));
}

void frmSalesreturn::configuegrid()
{
    static const QString look = QStringLiteral(
        "QTableView { gridline-color: #404040; selection-background-color: #FFC080; selection-color: black;"
        " background: white; }"
        "QHeaderView::section { background: #91AFF7; }");
    // Compared first so that the repeated resets from cmdNew_Click don't restyle the grid when its
    // look is already set.
    if (FlxItemDetailes->styleSheet() != look)
        FlxItemDetailes->setStyleSheet(look);
    FlxItemDetailes->setColAlignment(colCheck, FlexGrid::flexAlignCenterTop);
    for (int c : {colSNO, colItemId, colSalesRate, colQty, colAmount})
        FlxItemDetailes->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    // Only the quantity takes typing; a line is ticked by a click on CHECK.
    for (int c = 0; c < FlxItemDetailes->Cols(); ++c)
        FlxItemDetailes->setColEditable(c, c == colQty);
    // A quantity reached with Enter, an arrow or a page key is typed anew:
    // its text is selected, so that what is typed replaces it.
    FlxItemDetailes->setSelectOnMove(true);
}

void frmSalesreturn::WareHouse()
{
    try {
        db().query(QStringLiteral("select * from App_WarehouseMaster order by Name"));
    } catch (const DbError&) {
        // Nothing is kept of the list.
    }
}

void frmSalesreturn::cmdNew_Click()
{
    entryMode = 1;
    Valid = 0;
    // A refused quantity belongs to the return that was on screen.
    hideBanner();
    cmdNew->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSave, cmdCancel, Frame1, Frame2, Frame3, Frame4, Frame5})
        w->setEnabled(true);
    const QDateTime now = sys::now();
    // The return is stamped with the moment it was started; the clock label shows the same time.
    lbltime->setText(sys::timeText(now.time()));
    dtpinvtime->setTime(now.time());

    QString failed;
    // readReturnStart runs through m_returnStart, which returns false and fills failed when it
    // fails; the message waits until the defaults and grid setup below are done, so the window is
    // usable when it shows.
    const bool read = m_returnStart.read([this] { readReturnStart(); }, &failed);
    txtSoldTo->setText(QStringLiteral("Cash Customer"));
    txtpaymentmode->setText(QStringLiteral("CASH"));
    txtRegNo->setText(QStringLiteral("1"));
    txtpaymentcode->setText(QStringLiteral("1"));
    setCancelButton(cmdCancel);
    configuegrid();
    computerName = sys::computerName().left(50);
    txttillno->setText(sys::tillId());
    if (!read)
        msgBox(m_returnStart.failureText(failed), MbIcon::Critical);
    else if (txtvat_perc->text().trimmed().isEmpty())
        msgBox(QString::fromLatin1(kNoTaxRowMessage), MbIcon::Exclamation);
}

void frmSalesreturn::readReturnStart()
{
    // The first still-open cash opening for this user and till, by EntryID, gives the opening
    // code; with none it is 0.
    Recordset shift = db().query(QStringLiteral("select * from POS_OpeningCash where  UserID=? and TillID=? "
                                                "and Closed=0 order by EntryID"),
                                 {currentUserId, txttillno->text().trimmed()});
    txtopencode->setText(shift.EOF_() ? QStringLiteral("0") : shift.text(QStringLiteral("EntryID")));
    Recordset tax = db().query(QStringLiteral("select Tax_Percentage,VAT_NO from App_Tax_Master where Tax_ID='1'"));
    txtvat_perc->setText(tax.EOF_() ? QString() : nullToEmpty(tax.field(0)));
    txtvatno->setText(tax.EOF_() ? QString() : nullToEmpty(tax.field(1)));
    Recordset user =
        db().query(QStringLiteral("select * from App_UserManagement where Uname=?"), {sqlValue(currentUserName)});
    // No row for the name typed at login: the logged-in id stands.
    txtuserid->setText(user.EOF_() ? QString::number(currentUserId) : user.text(0));
    TxtUserName->setText(currentUserName);
    // The ReturnId the next return would get is shown in TxtSalesId, replacing any SalesId a fetch
    // left there.
    TxtSalesId->setText(
        QString::number(db().peekNextKey(QStringLiteral("POS_SalesReturn"), QStringLiteral("ReturnId"))));
}

void frmSalesreturn::clearfields()
{
    clearTextBoxes(this);
    // After the clear, the cancel button is Close and the grid keeps only its header; cmdNew_Click
    // puts Cancel back.
    setCancelButton(cmdClose);
    FlxItemDetailes->setRows(1);
}

// ====================================================================== helpers

QString frmSalesreturn::cell(int r, int c) const { return FlxItemDetailes->TextMatrix(r, c); }

void frmSalesreturn::setCell(int r, int c, const QString& text) { FlxItemDetailes->setTextMatrix(r, c, text); }

void frmSalesreturn::lineAmount(int r)
{
    // The amount is rate times quantity at two decimals: rate 12.50 and quantity 3 give 37.50.
    setCell(r, colAmount, format00(val(cell(r, colSalesRate)) * val(cell(r, colQty))));
}

bool frmSalesreturn::isReturnQty(const QString& text)
{
    // Takes the sale window's rule for quantity text and adds that it be above zero, so 0 or a
    // negative number fails.
    return frmItemSale::isQuantityText(text) && val(text) > 0;
}

void frmSalesreturn::refuseQty(int r)
{
    // colAcceptedQty holds the last quantity taken for the line, the whole remainder at fetch, so
    // a bad entry falls back to it and the amount is worked out again from it.
    setCell(r, colQty, cell(r, colAcceptedQty));
    lineAmount(r);
    showBanner(QString::fromLatin1(kInvalidQtyMessage));
}

void frmSalesreturn::showBanner(const QString& text)
{
    lblmsg->setText(text);
    lblmsg->setVisible(true);
}

void frmSalesreturn::hideBanner()
{
    lblmsg->setText(QString());
    lblmsg->setVisible(false);
}

void frmSalesreturn::focusGridAtItemId()
{
    // Focus moves only while the window is shown; the column is set either way, so the grid is on
    // item id when focus comes.
    if (isVisible())
        FlxItemDetailes->setFocus();
    FlxItemDetailes->setCol(colItemId);
}

bool frmSalesreturn::gridBusy(const QString& message)
{
    // Rows() counts the header, so below 3 means no line or a single one, such as the blank row
    // the layout starts with; with two or more lines the caller is told to clear first and stops.
    if (FlxItemDetailes->Rows() < 3)
        return false;
    msgBox(message, MbIcon::Information);
    FlxItemDetailes->setFocus();
    return true;
}

// ====================================================================== fetch

void frmSalesreturn::getinvoice()
{
    if (gridBusy(QString::fromLatin1(kClearForReprintMessage)))
        return;
    EditGrid* g = FlxItemDetailes;
    // The grid is emptied before the lookup, so a failed or missing bill leaves no lines from an
    // earlier one.
    g->setRows(1);

    const QVariant typed = numberParam(TxtInVoiceNo->text());
    QString notice = QStringLiteral("Press Enter Key to Print Bill!");
    bool titled = false;
    try {
        // Several sales can carry one invoice number; ordered by SalesId, the first row read is
        // the lowest one, the same bill saleOfInvoice picks.
        Recordset bill =
            db().query(QStringLiteral("select SalesId, InvNo, InvDate from POS_ItemSale  where InvNo = ? "
                                      "order by SalesId"),
                       {typed});
        if (bill.EOF_()) {
            notice = QStringLiteral("Invoice No %1 was not found.").arg(plainNumber(val(TxtInVoiceNo->text())));
            titled = true;
        } else {
            TxtSalesId->setText(bill.text(QStringLiteral("SalesId")));
            TxtInVoiceNo->setText(bill.text(QStringLiteral("InvNo")));
            TxttempInvNo->setText(bill.text(QStringLiteral("InvNo")));
            const QDate d = bill.date(QStringLiteral("InvDate"));
            // An invalid or missing date leaves the picker as it was.
            if (d.isValid())
                DtpInvDate->setDate(d);
            getDetails();
            // The bill had lines, but every one was skipped as already returned: e.g. one line
            // sold 2 and returned 2 leaves only the header row. A bill with no lines keeps the
            // default notice.
            if (m_linesRead > 0 && g->Rows() == 1) {
                notice = QString::fromLatin1(kReturnedInFullMessage);
                titled = true;
            }
        }
    } catch (const DbError& e) {
        // Lines that getDetails added before the failure are dropped too.
        g->setRows(1);
        notice = QStringLiteral("The sold bill could not be read: ") + e.message();
        titled = true;
    }
    if (titled)
        msgBox(notice, MbIcon::Information);
    else
        msgBoxUntitled(notice, MbIcon::Information);
    // cmdNew_Click must follow getDetails, which reads TxtSalesId as the bill's SalesId before
    // readReturnStart overwrites it; it leaves the grid rows as they are.
    cmdNew_Click();
    // The current row moves to the first line when it still sits on the header.
    if (g->Rows() > 1 && g->Row() < 1)
        g->setRow(1);
    focusGridAtItemId();
}

void frmSalesreturn::getDetails()
{
    EditGrid* g = FlxItemDetailes;
    g->setRows(1);
    // Parameters bind in text order: invNo fills the placeholder inside kReturnedQtySql in the
    // select list, and the bill's SalesId fills the one in the where clause.
    const QVariant invNo = numberParam(TxtInVoiceNo->text());
    // The plain joins leave out any sold line whose warehouse or item row is missing.
    Recordset rs = db().query(
        QStringLiteral("select Sal.SLNO, Sal.ItemId, Sal.BatchNo, Sal.SalesRate, Sal.SalesQty, Med.itemcode, "
                       "Med.ItemName, ")
            + QString::fromLatin1(returns::kReturnedQtySql)
            + QStringLiteral(" as Returned from POS_SalesDetailes As Sal, App_WarehouseMaster as War, "
                             "Item_Master as Med where War.warehouseid=Sal.wid and Med.itemid=Sal.ItemId "
                             "and Sal.SalesId = ? order by Sal.SLNO"),
        {invNo, numberParam(TxtSalesId->text())});
    // Counts every line read, including those skipped below; getinvoice uses it to tell a fully
    // returned bill from an empty one.
    m_linesRead = rs.rowCount();
    for (; !rs.EOF_(); rs.MoveNext()) {
        // Only what has not come back yet can come back.
        const double left = returns::qty4(rs.number(QStringLiteral("SalesQty")) - rs.number(QStringLiteral("Returned")));
        // E.g. sold 3 and returned 1.5 shows 1.5, while sold 2 and returned 2 gives 0 and the line
        // is left out; grid rows then need not follow SLNO one to one, and colSNO keeps the bill's
        // line number.
        if (left <= 0)
            continue;
        const QString qty = plainNumber(left);
        const int r = appendLine(rs, QString::fromLatin1(kDescriptionSuffix), qty);
        setCell(r, colAmount, format00(val(cell(r, colSalesRate)) * left));
        // colReturnable is the upper bound that AfterEdit checks a typed quantity against.
        setCell(r, colReturnable, qty);
    }
}

int frmSalesreturn::appendLine(const Recordset& rs, const QString& suffix, const QString& qty)
{
    EditGrid* g = FlxItemDetailes;
    const int r = g->Rows();
    g->setRows(r + 1);
    setCell(r, colSNO, plainNumber(rs.number(QStringLiteral("SLNO"))));
    setCell(r, colItemId, nullToEmpty(rs.field(QStringLiteral("ItemId"))));
    setCell(r, colBarcode, nullToEmpty(rs.field(QStringLiteral("BatchNo"))));
    setCell(r, colItemCode, nullToEmpty(rs.field(QStringLiteral("itemcode"))));
    setCell(r, colDescription, nullToEmpty(rs.field(QStringLiteral("ItemName"))) + suffix);
    setCell(r, colSalesRate, format00(rs.number(QStringLiteral("SalesRate"))));
    setCell(r, colQty, qty);
    setCell(r, colAcceptedQty, qty);
    return r;
}

// ====================================================================== totals

void frmSalesreturn::getTotQtyAmount()
{
    EditGrid* g = FlxItemDetailes;
    double qty = 0;
    double net = 0;
    int items = 0;
    // Only lines with CHECK exactly 1 count; fetched lines start with an empty CHECK, so a freshly
    // fetched bill totals zero.
    for (int r = 1; r < g->Rows(); ++r) {
        if (val(cell(r, colCheck)) != 1)
            continue;
        // Each addition is rounded to four decimals so that float drift doesn't build up over many
        // lines.
        qty = returns::qty4(qty + val(cell(r, colQty)));
        net += val(cell(r, colAmount));
        ++items;
    }
    net = round2(net);
    txtTotQty->setText(plainNumber(roundHalfEven2(qty)));
    txtTotItems->setText(QString::number(items));
    // The lines carry prices with VAT: the VAT is the part of the net that
    // the rate adds on top of the price without it.
    const double p = val(txtvat_perc->text());
    // E.g. net 105.00 at a rate of 5 gives VAT 105 × 5 / 105 = 5.00 and gross 100.00; a rate of
    // -100 would divide by zero, so VAT is 0 then.
    const double vat = (100 + p) != 0 ? round2(net * p / (100 + p)) : 0;
    ItemVATAmount = vat;
    txtGrossAmount->setText(format00(net - vat));
    txtVATAmount->setText(format00(vat));
    txtNetAmount->setText(format00(net));
    // The refund is set to the full net, so through txtAmoundReceived_Change the balance becomes
    // |net - (net + card)|, which is the card amount.
    txtAmoundReceived->setText(format00(net));
}

void frmSalesreturn::txtNetAmount_Change()
{
    // Paid is cash back plus card amount, and the balance is the absolute difference, so net 50
    // with 60 paid and net 60 with 50 paid both show 10.
    const double paid = val(plainNumber(val(txtAmoundReceived->text()) + val(txtcardamount->text())));
    txtBalanceAmount->setText(plainNumber(std::fabs(val(format00(val(txtNetAmount->text()) - paid)))));
}

void frmSalesreturn::txtAmoundReceived_Change()
{
    fixNumericBox(txtAmoundReceived);
    txtNetAmount_Change();
}

void frmSalesreturn::limitqtynsr()
{
    const int c = FlxItemDetailes->Col();
    const int r = FlxItemDetailes->Row();
    // Rate and description cells are cut to their first 8 characters; other columns are left
    // alone.
    if (c == colSalesRate || c == colDescription)
        setCell(r, c, cell(r, c).left(8));
}

// ====================================================================== grid events

void frmSalesreturn::FlxItemDetailes_Click()
{
    EditGrid* g = FlxItemDetailes;
    // Totals are refreshed on every click, even one off CHECK or on the header, and again after a
    // tick changes.
    getTotQtyAmount();
    if (g->Col() != colCheck || g->Row() < 1)
        return;
    if (m_pending.isHeld()) {
        // A click that would tick or untick a line of a return held as it
        // was sent is refused as a key that changes the line is.
        m_pending.refuseChange();
        return;
    }
    const int r = g->Row();
    // Anything other than 1 becomes 1 and 1 becomes 0, so the first click on a fresh line ticks
    // it.
    setCell(r, colCheck, val(cell(r, colCheck)) == 1 ? QStringLiteral("0") : QStringLiteral("1"));
    getTotQtyAmount();
}

void frmSalesreturn::FlxItemDetailes_GotFocus()
{
    FlxItemDetailes->StartEdit();
    // A quantity typed on coming into the grid replaces the one shown.
    FlxItemDetailes->EditPosition(EditGrid::editSelectAll);
    // SNO is not editable, so focus landing there moves on to item id.
    if (FlxItemDetailes->Col() == colSNO)
        FlxItemDetailes->setCol(colItemId);
}

void frmSalesreturn::FlxItemDetailes_CellCommit(int, int) { getTotQtyAmount(); }

void frmSalesreturn::FlxItemDetailes_AfterEdit(int row, int col)
{
    if (col == colQty) {
        // An emptied quantity counts as 1 and is then checked like a typed one: with 0.5 left,
        // clearing the cell is refused.
        if (cell(row, colQty).trimmed().isEmpty())
            setCell(row, colQty, QStringLiteral("1"));
        // A quantity comes back only as one plain number above nothing and
        // up to what is left of the sold line; anything else goes back.
        const QString typed = cell(row, colQty).trimmed();
        // An empty colReturnable, as on a row not filled by getDetails, makes the bound 0 and
        // refuses every quantity.
        const double most = cell(row, colReturnable).isEmpty() ? 0 : val(cell(row, colReturnable));
        // Compared at four decimals: with 2 left, 1.5 is taken and 2.5 is refused.
        if (!isReturnQty(typed) || returns::qty4(val(typed)) > most) {
            refuseQty(row);
        } else {
            setCell(row, colQty, typed);
            // The accepted text becomes the new fallback for a later refused edit.
            setCell(row, colAcceptedQty, typed);
            lineAmount(row);
            hideBanner();
        }
        getTotQtyAmount();
    }
    getTotQtyAmount();
    if (col == colCheck)
        setCell(row, colCheck, val(cell(row, colCheck)) == 1 ? QStringLiteral("0") : QStringLiteral("1"));
}

void frmSalesreturn::FlxItemDetailes_KeyDown(int& keyCode, int)
{
    EditGrid* g = FlxItemDetailes;
    const bool lines = g->Rows() > 1;
    const int r = g->Row();
    if (g->Col() == colSalesRate) {
        g->setRows(g->Rows() + 1);
        g->setCol(colItemId);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtClick);
    }
    // Right is swallowed whenever there are lines; only from an empty item id cell does it move
    // editing, to the rate column.
    if (keyCode == kRight && lines) {
        keyCode = 0;
        if (cell(r, colItemId).isEmpty() && g->Col() == colItemId) {
            g->setCol(colSalesRate);
            g->StartEdit();
        }
    }
    // Delete and Ctrl never reach the grid once it has lines.
    if ((keyCode == kDelete || keyCode == kCtrl) && lines)
        keyCode = 0;
    // Up refreshes a filled line's amount and the totals, then is swallowed.
    if (keyCode == kUp && lines) {
        if (!cell(r, colItemId).isEmpty()) {
            lineAmount(r);
            getTotQtyAmount();
        }
        keyCode = 0;
    }
    // Down goes through only from a line with a rate, after its amount, the cell length and the
    // totals are refreshed; from a line without a rate it is swallowed.
    if (keyCode == kDown && lines) {
        if (!cell(r, colSalesRate).isEmpty()) {
            lineAmount(r);
            limitqtynsr();
            getTotQtyAmount();
        } else {
            keyCode = 0;
        }
    }
    // On row 2 without an item id, Enter is swallowed and editing opens on item id; on any other
    // such row, editing opens there with the caret at the start and Enter still goes on.
    if (keyCode == kEnter && cell(r, colItemId).isEmpty() && r == 2) {
        keyCode = 0;
        g->setCol(colItemId);
        g->StartEdit();
    }
    if (keyCode == kEnter && cell(r, colItemId).isEmpty()) {
        g->setCol(colItemId);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtStart);
    }
    if (keyCode == kEnter && g->Col() == colQty) {
        lineAmount(r);
        getTotQtyAmount();
    }
    // A description of 8 or more characters is cut to its first 7 and passed through sqlSafeText.
    if (keyCode == kEnter && g->Col() == colDescription && cell(r, colDescription).size() >= 8)
        setCell(r, colDescription, sqlSafeText(cell(r, colDescription).left(7)));
    shortcuts();
}

// ====================================================================== boxes

void frmSalesreturn::TxtInVoiceNo_Change() { fixNumericBox(TxtInVoiceNo); }

void frmSalesreturn::TxtInVoiceNo_KeyPress(int& keyAscii)
{
    // Enter in a non-empty box fetches that bill and is swallowed; Enter in an empty box goes on
    // as usual.
    if (keyAscii == kEnter && !TxtInVoiceNo->text().isEmpty()) {
        keyAscii = 0;
        getinvoice();
    }
}

void frmSalesreturn::DtpInvDate_KeyDown(int keyCode) { enterToTab(keyCode); }

// ====================================================================== commands

void frmSalesreturn::cmdCancel_Click()
{
    // A held return that can't be settled stops the cancel before anything is cleared.
    if (!settledBeforeCommand())
        return;
    clearfields();
    enable();
    hideBanner();
    cmdNew_Click();
    focusGridAtItemId();
    // With only the header left nothing is ticked, so every total comes to zero again.
    getTotQtyAmount();
    Valid = 0;
    cancelbutton = 0;
}

void frmSalesreturn::cmdClose_Click()
{
    // A return found stored is finished first, and the window closes; one
    // the cashier chose to clear goes with the window, its lines with it;
    // one still not known, or kept, keeps the window.
    bool letGo = false;
    if (m_pending.isHeld()) {
        switch (m_pending.lookUp(PendingSave::Then::Clear)) {
        case PendingSave::Outcome::Stored:
            finishStoredReturn();
            break;
        case PendingSave::Outcome::NotStored:
            letGo = true;
            break;
        case PendingSave::Outcome::Unknown:
            return;
        }
    }
    // Three or more rows means two or more lines, the same measure gridBusy uses; letGo skips the
    // check for a return cleared along with the window.
    if (!letGo && FlxItemDetailes->Rows() >= 3) {
        msgBox(QStringLiteral("please clear the items or make bill for logout!"), MbIcon::Information);
        FlxItemDetailes->setFocus();
        return;
    }
    Unload();
    auto& sale = form<frmItemSale>();
    sale.Show();
    sale.setEnabled(true);
}

void frmSalesreturn::cmdEdit_Click()
{
    // The sales enquiry opens beside this window; its Close and its unloading both enable this
    // window again.
    entryMode = 2;
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    Frame1->setEnabled(true);
    setCancelButton(cmdCancel);
    form<frmSalesInvoiceEnquiry>().Show();
}

// Unlike cmdEdit_Click, the F3 menu item leaves entryMode and the buttons as they are.
void frmSalesreturn::mnuFindSalesBill_Click() { form<frmSalesInvoiceEnquiry>().Show(); }

void frmSalesreturn::cmdreturnfind_Click() { form<frmSalesReturnInvoiceEnquiry>().Show(); }
