#include "sale/frmItemSale.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "catalogue/frmFindItem.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"
#include "sale/frmAlert.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Key codes of the grid's key-down event.
constexpr int kEnter = 13;
constexpr int kCtrl = 17;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kDelete = 46;

bool isSeparatorKey(int k) { return k == 110 || k == 188 || k == 190 || k == 191; }

// A code whose first characters read as the given number (66644, 888888).
bool startsAs(const QString& text, int chars, double number) { return val(text.left(chars)) == number; }

QWidget* loadedWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

} // namespace

// ====================================================================== layout

frmItemSale::frmItemSale()
{
    setUpWindow("frmItemSale", QStringLiteral("Invoice"));
    buildLayout();
    wireEvents();
}

void frmItemSale::buildLayout()
{
    client = addMenuAndClient(menuBar, mnumenu, 19020, 10425);

    // Top strip.
    lblShopName = addLabel(QStringLiteral("ZENTA FASHION"), 240, 60, 8000, 480, client, "lblShopName");
    lblShopName->setFont(boldFont("Tahoma", 18));
    lbltime = addClock(client, 12000, 6780);

    // The button column.
    Frame2 = addFrame("Frame2", 60, 600, 2055, 8040, client);
    cmdreprint = addSideButton(Frame2, "cmdreprint", QStringLiteral("Re Print        - F1"), 0);
    cmdSave = addSideButton(Frame2, "cmdSave", QStringLiteral("Tender          - F2"), 1);
    Cmdsearchitem = addSideButton(Frame2, "Cmdsearchitem", QStringLiteral("Find Item  -  F3"), 2);
    cmdCancel = addSideButton(Frame2, "cmdCancel", QStringLiteral("Cancel           - F4"), 3);
    CmddropPayout = addSideButton(Frame2, "CmddropPayout", QStringLiteral("Close Tally     - F5"), 4);
    cmdscantiems = addSideButton(Frame2, "cmdscantiems", QStringLiteral("Scan Items    - F6"), 5);
    cmdrecievecash = addSideButton(Frame2, "cmdrecievecash", QStringLiteral("Get Cash        - F7"), 6);
    cmdDelete = addSideButton(Frame2, "cmdDelete", QStringLiteral("Delete Row    - F8"), 7);
    cmdClose = addSideButton(Frame2, "cmdClose", QStringLiteral("Logout          - F9"), 8);
    CmdListAll = addSideButton(Frame2, "CmdListAll", QStringLiteral("Edit Qty.    - F11"), 9);
    cmdpaymode = addSideButton(Frame2, "cmdpaymode", QStringLiteral("Pay Mode    - F12"), 10);
    cmdholdrecall = addSideButton(Frame2, "cmdholdrecall", QStringLiteral("Hold  Ctrl+F1"), 11);
    cmdreturn = addSideButton(Frame2, "cmdreturn", QStringLiteral("Return - Ctrl+F11   "), 12);
    cmdNew = addSideButton(Frame2, "cmdNew", QStringLiteral("New"), 13);
    cmdNew->setVisible(false);
    cmdEdit = addSideButton(Frame2, "cmdEdit", QStringLiteral("Edit"), 13);
    cmdEdit->setVisible(false);

    // The bill area. The summary frames come first: clearing the window
    // empties its boxes in this order, and the order decides what the
    // amount boxes' change handlers leave behind.
    Frame1 = addFrame("Frame1", 2160, 600, 16800, 9780, client);

    Frame4 = new QGroupBox(QStringLiteral("Net Summery"), Frame1);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    place(Frame4, 240, 7080, 7200, 2580);
    picCanvas = addLabel(QString(), 120, 300, 2160, 2160, Frame4, "picCanvas");
    picCanvas->setFrameShape(QFrame::Box);
    picCanvas->setAlignment(Qt::AlignCenter);
    addCaption(Frame4, QStringLiteral("Net Amount"), 2400, 420, 4600, 360);
    txtNetAmount = addBox(Frame4, "txtNetAmount", 2400, 840, 4680, 1080);
    txtNetAmount->setReadOnly(true);
    txtNetAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtNetAmount->setFont(boldFont("Tahoma", 33.75));
    txtNetAmount->setStyleSheet(QStringLiteral("color: red;"));
    txtNetAmount->setText(QStringLiteral("0.00"));

    Frame5 = new QGroupBox(QStringLiteral("Invoice Summery"), Frame1);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    place(Frame5, 7560, 7080, 8895, 2580);
    const int l1 = 120, b1 = 2160, l2 = 4440, b2 = 6600, bw = 2100, bh = 345;
    addCaption(Frame5, QStringLiteral("VAT Amount.   :"), l1, 1020, 2000, bh);
    txtVATAmount = addBox(Frame5, "txtVATAmount", b1, 1020, bw, bh, false);
    txtvat_perc = addBox(Frame5, "txtvat_perc", 0, 0, 465, bh, true, false);
    addCaption(Frame5, QStringLiteral("Span Card Amnt.   :"), l2, 1380, 2100, bh);
    txtcardamount = addBox(Frame5, "txtcardamount", b2, 1380, bw, bh, false);
    txtDiscountPer = addBox(Frame5, "txtDiscountPer", 0, 0, 465, bh, true, false);
    addCaption(Frame5, QStringLiteral("Cash Discount   :"), l2, 300, 2100, bh);
    TxtCashDiscound = addBox(Frame5, "TxtCashDiscound", b2, 300, bw, bh);
    TxtCashDiscound->setMaxLength(10);
    addCaption(Frame5, QStringLiteral("Total Items / Qty.  :"), l1, 300, 2000, bh);
    txttotitems = addBox(Frame5, "txttotitems", b1, 300, 960, bh, false);
    addCaption(Frame5, QStringLiteral("Gross Amount   :"), l1, 660, 2000, bh);
    txtgrossamount = addBox(Frame5, "txtgrossamount", b1, 660, bw, bh, false);
    addCaption(Frame5, QStringLiteral("Balance Amount   :"), l2, 1020, 2100, bh);
    txtBalanceAmount = addBox(Frame5, "txtBalanceAmount", b2, 1020, bw, bh);
    txtBalanceAmount->setReadOnly(true);
    txttotqty = addBox(Frame5, "txttotqty", b1 + 1140, 300, 960, bh, false);
    addCaption(Frame5, QStringLiteral("Amount Received   :"), l2, 660, 2100, bh);
    txtAmoundReceived = addBox(Frame5, "txtAmoundReceived", b2, 660, bw, bh);
    txtAmoundReceived->setMaxLength(15);
    for (TextBox* t : {txtVATAmount, txtcardamount, TxtCashDiscound, txttotitems, txtgrossamount, txtBalanceAmount,
                       txttotqty, txtAmoundReceived})
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TxtAmountinWords = addBox(Frame5, "TxtAmountinWords", 0, 0, 465, bh, true, false);
    HexCode = addBox(Frame5, "HexCode", 0, 0, 465, bh, true, false);
    QRCode = addBox(Frame5, "QRCode", 0, 0, 465, bh, true, false);

    // Header, first line.
    addCaption(Frame1, QStringLiteral("Invoice No   :"), 240, 120, 1500, 360);
    TxtInVoiceNo = addBox(Frame1, "TxtInVoiceNo", 1800, 120, 1800, 360, false);
    TxtSalesId = addBox(Frame1, "TxtSalesId", 0, 0, 465, 360, true, false);
    addCaption(Frame1, QStringLiteral("Invoice Date   :"), 3840, 120, 1500, 360);
    DtpInvDate = addDatePicker("DtpInvDate", 5400, 120, 1800, 360, Frame1);
    dtpinvtime = addTimePicker("dtpinvtime", 7260, 120, 1500, 360, Frame1);
    addCaption(Frame1, QStringLiteral("Till Code     :"), 9000, 120, 1500, 360);
    txttillno = addBox(Frame1, "txttillno", 10560, 120, 1500, 360, false);
    txtopencode = addBox(Frame1, "txtopencode", 0, 0, 465, 360, true, false);

    // Header, second line.
    addCaption(Frame1, QStringLiteral("Sales Man  :"), 240, 600, 1500, 360);
    txtuserid = addBox(Frame1, "txtuserid", 1800, 600, 600, 360, false);
    txtusername = addBox(Frame1, "txtusername", 2460, 600, 2200, 360, false);
    addCaption(Frame1, QStringLiteral("Payment Mode:"), 4900, 600, 1500, 360);
    txtpaymentcode = addBox(Frame1, "txtpaymentcode", 6460, 600, 600, 360, false);
    txtpaymentmode = addBox(Frame1, "txtpaymentmode", 7120, 600, 1800, 360, false);
    addCaption(Frame1, QStringLiteral("Customer  :"), 9000, 600, 1500, 360);
    txtRegNo = addBox(Frame1, "txtRegNo", 0, 0, 465, 360, true, false);
    txtSoldTo = addBox(Frame1, "txtSoldTo", 10560, 600, 4200, 360, false);
    txtCustVatNo = addBox(Frame1, "txtCustVatNo", 0, 0, 465, 360, true, false);
    cmdGo = addButton("cmdGo", QStringLiteral("Go"), 14820, 600, 720, 360, Frame1);
    cmdGo->setFocusPolicy(Qt::NoFocus);
    txtvatno = addBox(Frame1, "txtvatno", 0, 0, 465, 360, true, false);
    txtSellerName = addBox(Frame1, "txtSellerName", 0, 0, 465, 360, true, false);

    // The red banner and the bill grid.
    lblmsg = addBanner(Frame1, 240, 1080, 16215, 660);

    FlxItemDetailes = new EditGrid(Frame1);
    FlxItemDetailes->setObjectName(QStringLiteral("FlxItemDetailes"));
    place(FlxItemDetailes, 240, 1800, 16215, 5175);
    // The caption blanks are measured in the grid's designed font, so the ten
    // columns fit the grid; the lines are then shown a little larger, still
    // wide enough for a 13-digit barcode.
    QFont gridFont(QStringLiteral("Courier New"));
    gridFont.setPointSizeF(9.75);
    FlxItemDetailes->setFont(gridFont);
    FlxItemDetailes->setFormatString(QStringLiteral(
        "SNO | ITEM ID |BARCODE       |STYLE CODE    |          DESCRIPTION                                       "
        "|SALES RATE| QTY  | AMOUNT   |Vat|"));
    if (FlxItemDetailes->Cols() < 10)
        FlxItemDetailes->setCols(10);
    FlxItemDetailes->setColWidth(colSNO, 570);
    FlxItemDetailes->setRows(2);
    gridFont.setPointSizeF(10.5);
    gridFont.setBold(true);
    FlxItemDetailes->setFont(gridFont);
}

void frmItemSale::wireEvents()
{
    mnureprint = addMenuItem(mnumenu, "mnureprint", QStringLiteral("Re Print"), QKeySequence(Qt::Key_F1),
                             &frmItemSale::cmdreprint_click);
    mnutender = addMenuItem(mnumenu, "mnutender", QStringLiteral("Tender"),
                            QKeySequence(Qt::Key_F2), &frmItemSale::cmdSave_click);
    mnureturn = addMenuItem(mnumenu, "mnureturn", QStringLiteral("Search Item"), QKeySequence(Qt::Key_F3),
                            &frmItemSale::Cmdsearchitem_click);
    mnucancel = addMenuItem(mnumenu, "mnucancel", QStringLiteral("Cancel"), QKeySequence(Qt::Key_F4),
                            &frmItemSale::cmdCancel_Click);
    mnudroppayout = addMenuItem(mnumenu, "mnudroppayout", QStringLiteral("Drop/Recal"), QKeySequence(Qt::Key_F5),
                                &frmItemSale::CmddropPayout_click);
    mnuscanitem = addMenuItem(mnumenu, "mnuscanitem", QStringLiteral("Scan Item"), QKeySequence(Qt::Key_F6),
                              &frmItemSale::cmdscantiems_Click);
    mnugetcash = addMenuItem(mnumenu, "mnugetcash", QStringLiteral("Get Cash"), QKeySequence(Qt::Key_F7),
                             &frmItemSale::cmdrecievecash_click);
    mnudeleterow = addMenuItem(mnumenu, "mnudeleterow", QStringLiteral("Delete Row"), QKeySequence(Qt::Key_F8),
                               &frmItemSale::cmdDelete_click);
    mnulogout = addMenuItem(mnumenu, "mnulogout", QStringLiteral("logout"),
                            QKeySequence(Qt::Key_F9), &frmItemSale::cmdClose_click);
    mnueditqty = addMenuItem(mnumenu, "mnueditqty", QStringLiteral("Edit Qty"), QKeySequence(Qt::Key_F11),
                             &frmItemSale::CmdListAll_click);
    mnupaymode = addMenuItem(mnumenu, "mnupaymode", QStringLiteral("Pay Mode"), QKeySequence(Qt::Key_F12),
                             &frmItemSale::cmdpaymode_click);
    mnuholdrecall = addMenuItem(mnumenu, "mnuholdrecall", QStringLiteral("Hold/Recall"),
                                QKeySequence(Qt::CTRL | Qt::Key_F1), &frmItemSale::cmdholdrecall_click);
    mnusalesreturn = addMenuItem(mnumenu, "mnusalesreturn", QStringLiteral("return"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F11), &frmItemSale::cmdreturn_click);

    onClick(cmdreprint, &frmItemSale::cmdreprint_click);
    onClick(cmdSave, &frmItemSale::cmdSave_click);
    onClick(Cmdsearchitem, &frmItemSale::Cmdsearchitem_click);
    onClick(cmdCancel, &frmItemSale::cmdCancel_Click);
    onClick(CmddropPayout, &frmItemSale::CmddropPayout_click);
    onClick(cmdscantiems, &frmItemSale::cmdscantiems_Click);
    onClick(cmdrecievecash, &frmItemSale::cmdrecievecash_click);
    onClick(cmdDelete, &frmItemSale::cmdDelete_click);
    onClick(cmdClose, &frmItemSale::cmdClose_click);
    onClick(CmdListAll, &frmItemSale::CmdListAll_click);
    onClick(cmdpaymode, &frmItemSale::cmdpaymode_click);
    onClick(cmdholdrecall, &frmItemSale::cmdholdrecall_click);
    onClick(cmdreturn, &frmItemSale::cmdreturn_click);
    onClick(cmdGo, &frmItemSale::cmdGo_click);

    // A bill's lines are cut away only as the bill ends (saved, held,
    // cancelled, reprinted over, or a held bill recalled over it): the
    // prices refused on it, named or not, go with it.
    connect(FlxItemDetailes->model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        if (FlxItemDetailes->Rows() <= 1)
            forgetRefusedPrices();
    });
    connect(FlxItemDetailes, &EditGrid::CellCommit, this,
            [this](int row, int col) { FlxItemDetailes_CellCommit(row, col); });
    connect(FlxItemDetailes, &FlexGrid::GotFocus, this, [this] { FlxItemDetailes_GotFocus(); });
    connect(FlxItemDetailes, &FlexGrid::Click, this, [this] { FlxItemDetailes_Click(); });
    connect(FlxItemDetailes, &FlexGrid::KeyDown, this,
            [this](int& keyCode, int shift) { FlxItemDetailes_KeyDown(keyCode, shift); });

    connect(txtgrossamount, &QLineEdit::textChanged, this, [this] { txtgrossamount_Change(); });
    connect(txtVATAmount, &QLineEdit::textChanged, this, [this] { txtVATAmount_Change(); });
    connect(txtNetAmount, &QLineEdit::textChanged, this, [this] { txtNetAmount_Change(); });
    connect(txtAmoundReceived, &QLineEdit::textChanged, this, [this] { txtAmoundReceived_Change(); });
    connect(txtAmoundReceived, &TextBox::KeyPress, this, [this](int& k) { txtAmoundReceived_KeyPress(k); });
    connect(txtAmoundReceived, &TextBox::LostFocus, this, [this] { txtAmoundReceived_LostFocus(); });
    connect(TxtCashDiscound, &QLineEdit::textChanged, this, [this] { TxtCashDiscound_Change(); });
    connect(TxtCashDiscound, &TextBox::GotFocus, this, [this] { TxtCashDiscound_GotFocus(); });
    connect(TxtCashDiscound, &TextBox::LostFocus, this, [this] { TxtCashDiscound_LostFocus(); });
    connect(TxtCashDiscound, &TextBox::KeyPress, this, [this](int& k) { TxtCashDiscound_KeyPress(k); });
    connect(txtDiscountPer, &QLineEdit::textChanged, this, [this] { txtDiscountPer_Change(); });
    connect(txtDiscountPer, &TextBox::GotFocus, this, [this] { txtDiscountPer_GotFocus(); });
    connect(txtDiscountPer, &TextBox::KeyPress, this, [this](int& k) { txtDiscountPer_KeyPress(k); });
    connect(TxtInVoiceNo, &QLineEdit::textChanged, this, [this] { TxtInVoiceNo_Change(); });
    connect(TxtInVoiceNo, &TextBox::KeyPress, this, [this](int& k) { TxtInVoiceNo_KeyPress(k); });
    new KeyPressWatcher(DtpInvDate, [this](int code) { DtpInvDate_KeyDown(code); });
}

// ====================================================================== lifecycle

void frmItemSale::Form_Load()
{
    move(0, tw(10));
    enable();
    DtpInvDate->setDate(sys::now().date());
    for (int c : {colItemId, colBarcode, colStyleCode})
        FlxItemDetailes->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    for (int c : {colDescription, colSalesRate, colQty})
        FlxItemDetailes->setColAlignment(c, FlexGrid::flexAlignCenterCenter);
    FlxItemDetailes->setColAlignment(colAmount, FlexGrid::flexAlignRightCenter);
    cmdNew_Click();
}

bool frmItemSale::Form_QueryUnload()
{
    // The window stays open while the program runs; only the program's end
    // (which asks no window) takes it down.
    return ReadyToClose != 0;
}

bool frmItemSale::event(QEvent* e)
{
    const bool handled = Form::event(e);
    const auto t = e->type();
    if ((t == QEvent::Show || t == QEvent::WindowActivate) && isLoadedForm())
        refreshUserHeader();
    if ((t == QEvent::Show || t == QEvent::WindowActivate || t == QEvent::EnabledChange) && isLoadedForm())
        takeScannerFocus();
    return handled;
}

bool frmItemSale::focusIsOnTypingPlace() const
{
    QWidget* f = focusWidget();
    if (!f || !f->isVisible() || !f->isEnabled())
        return false;
    if (f == FlxItemDetailes || FlxItemDetailes->isAncestorOf(f))
        return true;
    if (auto* box = qobject_cast<QLineEdit*>(f))
        return !box->isReadOnly();
    return qobject_cast<QDateTimeEdit*>(f) != nullptr;
}

void frmItemSale::takeScannerFocus()
{
    // Only the window the cashier is looking at, with no dialog over it.
    if (!isVisible() || !isEnabled() || !isActiveWindow() || QApplication::activeModalWidget())
        return;
    if (focusIsOnTypingPlace())
        return;
    EditGrid* g = FlxItemDetailes;
    if (!g->isEnabled() || !Frame1->isEnabled() || g->Rows() < 2)
        return;
    // The entry row takes the scan; a bill without one (Get Cash removed
    // it) gets a fresh one, so that a scan never types over a line.
    const int last = g->Rows() - 1;
    if (!isEntryRow(last))
        g->setRows(g->Rows() + 1);
    g->setRow(g->Rows() - 1);
    g->setCol(colBarcode);
    g->setFocus(Qt::OtherFocusReason);
    g->StartEdit();
    g->EditPosition(EditGrid::editSelectAll);
}

void frmItemSale::refreshUserHeader()
{
    if (m_headerUserId == currentUserId && m_headerUserName == currentUserName)
        return;
    if (forms::ending() || !db().isOpen())
        return;
    // A header left without its cashier is read again, whole, before the
    // next Tender, Hold or Recall stores or lists anything under it.
    m_billStart.readOrSay([this] { readBillStart(); });
}

// ====================================================================== bill start and reset

void frmItemSale::enable()
{
    billMode = 0;
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdDelete->setEnabled(false);
    Frame1->setEnabled(false);
}

void frmItemSale::clearfields()
{
    clearTextBoxes(this);
    setCancelButton(cmdClose);
    FlxItemDetailes->setRows(1);
    m_mayStillBeHeld = {};
    forgetRefusedPrices();
}

void frmItemSale::readTillAndShift()
{
    computerName = sys::computerName().left(50);
    txttillno->setText(sys::tillId());
    // Several open shifts of one cashier on one till can exist; the one
    // with the lowest number is taken, whatever the server's row order.
    Recordset rs = db().query(
        QStringLiteral("select * from POS_OpeningCash where  UserID=? and TillID=? and Closed=0 order by EntryID"),
        {currentUserId, txttillno->text().trimmed()});
    txtopencode->setText(rs.EOF_() ? QStringLiteral("0") : rs.text(QStringLiteral("EntryID")));
}

void frmItemSale::readUser()
{
    Recordset rs = db().query(QStringLiteral("select * from App_UserManagement where Uname=?"),
                              {sqlValue(currentUserName)});
    txtuserid->setText(rs.EOF_() ? QString::number(currentUserId) : rs.text(0));
    txtusername->setText(currentUserName);
    m_headerUserId = currentUserId;
    m_headerUserName = currentUserName;
}

void frmItemSale::readBillStart()
{
    readTillAndShift();
    Recordset tax =
        db().query(QStringLiteral("select Tax_Percentage,VAT_NO,Tax_COMPANY from App_Tax_Master where Tax_ID='1'"));
    if (!tax.EOF_()) {
        txtvat_perc->setText(nullToEmpty(tax.field(0)));
        txtvatno->setText(nullToEmpty(tax.field(1)));
        txtSellerName->setText(nullToEmpty(tax.field(2)));
    }
    redrawPicture();
    readUser();
    const QString next = QString::number(db().peekNextKey(QStringLiteral("POS_ItemSale"), QStringLiteral("SalesID")));
    TxtSalesId->setText(next);
    TxtInVoiceNo->setText(next);
}

void frmItemSale::redrawPicture()
{
    // The picture is drawn over the whole box, so a QR code loaded after a
    // save always fills it.
    const QPixmap pm = picCanvas->pixmap();
    if (pm.isNull())
        return;
    const QSize box = picCanvas->contentsRect().size();
    if (pm.size() != box)
        picCanvas->setPixmap(pm.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void frmItemSale::cmdNew_Click()
{
    // A bill whose save's outcome is not known keeps its number and header
    // until Tender has looked it up (the return window starts a bill here
    // when it closes).
    if (!m_unsettled.isEmpty())
        return;
    billMode = 1;
    Valid = 0;
    // The return window starts a bill here as it closes, over the lines of
    // the bill on screen: the banner stays while a price refused on one of
    // them stands.
    hidePriceBanner();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSave, cmdDelete, cmdCancel, Frame1, Frame2, Frame4, Frame5})
        w->setEnabled(true);
    const QDateTime now = sys::now();
    lbltime->setText(sys::timeText(now.time()));
    dtpinvtime->setTime(now.time());
    DtpInvDate->setDate(now.date());

    // A window that cannot read its data as it opens is not opened. Later,
    // what could not be read is owed: Tender, Hold, Recall and Re Print
    // read it again first.
    if (isLoading()) {
        try {
            readBillStart();
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("The sale window could not read its data: ") + e.message(), e.sql(),
                          e.kind());
        }
    } else {
        m_billStart.readOrSay([this] { readBillStart(); });
    }

    // Every bill starts as a cash sale to the cash customer: the customer's
    // VAT number and a card amount of an earlier customer go with them,
    // whichever way the bill start is reached (also when the return window
    // closes, which starts a bill without clearing the window first).
    txtSoldTo->setText(QStringLiteral("Cash Customer"));
    txtpaymentmode->setText(QStringLiteral("CASH"));
    txtRegNo->setText(QStringLiteral("1"));
    txtpaymentcode->setText(QStringLiteral("1"));
    txtCustVatNo->clear();
    if (!txtcardamount->text().isEmpty()) {
        txtcardamount->clear();
        balance();
    }
    setCancelButton(cmdCancel);

    configuegrid();
    if (FlxItemDetailes->Rows() == 1)
        FlxItemDetailes->setRows(2);
    if (FlxItemDetailes->Row() < 1)
        FlxItemDetailes->setRow(1);
    FlxItemDetailes->setCol(colBarcode);
    if (isVisible())
        FlxItemDetailes->setFocus();
    FlxItemDetailes->StartEdit();
    FlxItemDetailes->EditPosition(EditGrid::editSelectAll);
}

// ====================================================================== grid set-up and helpers

void frmItemSale::configuegrid()
{
    // The look is set once: setting a style sheet again re-polishes the grid
    // and its captions lose their font.
    static const QString look = QStringLiteral(
        "QTableView { gridline-color: #404040; selection-background-color: #C04000; background: white; }"
        "QHeaderView::section { background: #91AFF7; }");
    if (FlxItemDetailes->styleSheet() != look)
        FlxItemDetailes->setStyleSheet(look);
    // The VAT of one unit stays out of sight.
    FlxItemDetailes->setColWidth(colVat, 0);
    // The cashier types into BARCODE, SALES RATE and QTY; the other cells are
    // written by the scan, the numbering and the amounts.
    for (int c = 0; c < FlxItemDetailes->Cols(); ++c)
        FlxItemDetailes->setColEditable(c, c == colBarcode || c == colSalesRate || c == colQty);
    // A price or quantity reached with Enter, an arrow or a page key is
    // typed anew: its text is selected, so that what is typed replaces it.
    // A line's barcode reached so keeps the caret after it: a code scanned
    // there stands apart from the line's own barcode and goes onto the bill
    // as a line of its own (also a code of the line's own item), and Enter
    // leaves the line as it is.
    FlxItemDetailes->setSelectOnMove(true);
    FlxItemDetailes->setColSelectOnMove(colBarcode, false);
}

bool frmItemSale::isQuantityText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return re.match(text).hasMatch();
}

bool frmItemSale::hasMoreThanTwoDecimals(const QString& text)
{
    // The price as the bill reads it, against that price in whole cents.
    const double price = val(text);
    return price != round2(price);
}

QString frmItemSale::cell(int r, int c) const { return FlxItemDetailes->TextMatrix(r, c); }

void frmItemSale::setCell(int r, int c, const QString& text) { FlxItemDetailes->setTextMatrix(r, c, text); }

void frmItemSale::showBanner(const QString& text)
{
    lblmsg->setText(text);
    lblmsg->setVisible(true);
}

void frmItemSale::hideBanner()
{
    // While a price refused on the bill waits to be named, the banner goes
    // back to saying so.
    if (hasRefusedPrice()) {
        showBanner(QString::fromLatin1(kInvalidPriceMessage));
        return;
    }
    lblmsg->setText(QString());
    lblmsg->setVisible(false);
}

void frmItemSale::limitqtynsr()
{
    const int c = FlxItemDetailes->Col();
    if (c != colSalesRate && c != colQty)
        return;
    const int r = FlxItemDetailes->Row();
    const QString t = cell(r, c);
    if (t.size() > 8)
        setCell(r, c, t.left(8));
}

void frmItemSale::AssignSLNo()
{
    const QDateTime now = sys::now();
    lbltime->setText(sys::timeText(now.time()));
    dtpinvtime->setTime(now.time());
    for (int i = 1; i < FlxItemDetailes->Rows(); ++i)
        setCell(i, colSNO, QString::number(i));
}

bool frmItemSale::removeRowIf(const std::function<bool(int)>& qualifies)
{
    for (int i = 1; i < FlxItemDetailes->Rows(); ++i)
        if (qualifies(i))
            return FlxItemDetailes->RemoveItem(i);
    return false;
}

bool frmItemSale::isEntryRow(int r) const { return cell(r, colItemId).isEmpty() && cell(r, colBarcode).isEmpty(); }

bool frmItemSale::holdsItem(int r) const { return !cell(r, colItemId).trimmed().isEmpty(); }

QString frmItemSale::lineBarcode(int r) const { return FlxItemDetailes->WrittenText(r, colBarcode); }

bool frmItemSale::refuseTypedCode()
{
    EditGrid* g = FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r) {
        QString code;
        if (holdsItem(r)) {
            if (cell(r, colBarcode) == lineBarcode(r))
                continue;
            code = salewindow::codeTypedOver(lineBarcode(r), cell(r, colBarcode));
            if (code.isEmpty()) {
                // The barcode cut or emptied, nothing typed that could be
                // lost: the line keeps its barcode.
                setCell(r, colBarcode, lineBarcode(r));
                continue;
            }
        } else {
            code = cell(r, colBarcode).trimmed();
            if (code.isEmpty())
                continue;
        }
        msgBox(salewindow::typedCodeMessage(code), MbIcon::Information);
        if (!(g->IsEditing() && g->Row() == r && g->Col() == colBarcode)) {
            g->setRow(r);
            g->setCol(colBarcode);
            g->StartEdit();
        }
        g->setFocus();
        return true;
    }
    return false;
}

bool frmItemSale::refuseTypedPrice(int r)
{
    // Only what the cashier typed is refused: a price the program wrote (the
    // scan, the item finder, a recall, or a price taken before) is the
    // line's own.
    const QString typed = cell(r, colSalesRate);
    const QString kept = FlxItemDetailes->WrittenText(r, colSalesRate);
    if (typed == kept || !hasMoreThanTwoDecimals(typed))
        return false;
    setCell(r, colSalesRate, kept);
    if (holdsItem(r) && !cell(r, colQty).isEmpty()) {
        setLineAmount(r);
        getTotQtyAmount();
    }

    // Kept with the bill, to be named at its next Tender or Hold: each text
    // refused may be an item scanned into the price. The same text refused
    // again on the same line is counted, as a second scan of that item.
    RefusedPrice refused;
    refused.item = cell(r, colItemId);
    refused.line = refused.item.isEmpty() ? 0 : tagLine(r);
    refused.description = cell(r, colDescription).trimmed();
    refused.kept = kept.trimmed();
    refused.typed = typed.trimmed();
    auto same = std::find_if(m_refusedPrices.begin(), m_refusedPrices.end(), [&](const RefusedPrice& p) {
        return p.line == refused.line && p.item == refused.item && p.kept == refused.kept
            && p.typed == refused.typed;
    });
    if (same != m_refusedPrices.end())
        ++same->times;
    else
        m_refusedPrices.append(refused);
    showBanner(QString::fromLatin1(kInvalidPriceMessage));
    return true;
}

bool frmItemSale::takeTypedPrice(int r)
{
    const QString typed = cell(r, colSalesRate);
    if (typed == FlxItemDetailes->WrittenText(r, colSalesRate))
        return false;
    setCell(r, colSalesRate, typed);
    return true;
}

int frmItemSale::lineTag(int r) const
{
    const QVariant tag = FlxItemDetailes->RowData(r);
    return tag.isValid() ? tag.toInt() : 0;
}

int frmItemSale::tagLine(int r)
{
    if (const int tag = lineTag(r))
        return tag;
    FlxItemDetailes->setRowData(r, ++m_lastLineTag);
    return m_lastLineTag;
}

int frmItemSale::rowOfLine(int tag) const
{
    if (tag == 0)
        return -1;
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        if (lineTag(r) == tag)
            return r;
    return -1;
}

void frmItemSale::forgetRefusedPrices()
{
    m_refusedPrices.clear();
    hidePriceBanner();
}

void frmItemSale::emptyRow(int r)
{
    for (int c = colSNO; c <= colAmount; ++c)
        setCell(r, c, QString());
    FlxItemDetailes->setRowData(r, QVariant());
    hidePriceBanner();
}

void frmItemSale::hidePriceBanner()
{
    if (lblmsg->text() == QLatin1String(kInvalidPriceMessage) && !hasRefusedPrice())
        hideBanner();
}

bool frmItemSale::refuseAfterRefusedPrice(const QString& command)
{
    if (m_refusedPrices.isEmpty())
        return false;
    // Each text refused, with the line it was typed into as that line
    // stands now: the price it keeps (or has been given since), the item it
    // holds now when another was picked over it, or that it is gone.
    QString refused;
    for (const RefusedPrice& p : std::as_const(m_refusedPrices)) {
        const int r = rowOfLine(p.line);
        QString now = QStringLiteral(". ");
        if (p.item.isEmpty()) {
            // Typed into a row without an item: there is no line to name.
        } else if (r < 0) {
            now = QStringLiteral("; the line is no longer on the bill. ");
        } else if (cell(r, colItemId) != p.item) {
            const QString other = cell(r, colDescription).trimmed();
            now = QStringLiteral("; the line holds %1 now. ")
                      .arg(other.isEmpty() ? QStringLiteral("another item") : other);
        } else {
            const QString price = cell(r, colSalesRate).trimmed();
            if (price.isEmpty())
                now = QStringLiteral(", so the line keeps the price it had. ");
            else if (p.kept.isEmpty() || val(price) == val(p.kept))
                now = QStringLiteral(", so the line keeps %1. ").arg(price);
            else
                now = QStringLiteral(", so the line kept %1; its price is %2 now. ").arg(p.kept, price);
        }
        const QString times = p.times == 1 ? QString()
            : p.times == 2                 ? QStringLiteral(" twice")
                                           : QStringLiteral(" %1 times").arg(p.times);
        refused += QStringLiteral("The sales rate %1 typed%2%3 was not taken: a price has two decimals at most%4")
                       .arg(p.typed, times,
                            p.description.isEmpty() ? QString() : QStringLiteral(" for ") + p.description, now);
    }
    const bool several = m_refusedPrices.size() > 1;
    forgetRefusedPrices();
    msgBox(refused
               + QStringLiteral("If an item was scanned into %1, it is not on the bill: scan it again. "
                                "Then press %2 again.")
                     .arg(several ? QStringLiteral("a price") : QStringLiteral("the price"), command),
           MbIcon::Information);
    // Ready for the scan of an item that did not go onto the bill.
    cmdscantiems_Click();
    return true;
}

// The droppers take only rows without an item: a line whose item has no
// style code (or a barcode of letters) is a line of the bill like any other.
// Get Cash and Hold drop the entry row, as Tender does.
void frmItemSale::removeBlankRow()
{
    removeRowIf([this](int i) { return isEntryRow(i); });
}

// Scan Items drops rows that hold no item and no style code: the entry
// row, and a code typed over a row but never looked up.
void frmItemSale::removeUnscannedRow()
{
    removeRowIf([this](int i) { return cell(i, colItemId).isEmpty() && cell(i, colStyleCode).isEmpty(); });
}

void frmItemSale::removeZeroCodeRow() { removeUnscannedRow(); }

void frmItemSale::removeEmptyBarcodeRow()
{
    if (FlxItemDetailes->Rows() == 1 || FlxItemDetailes->Row() == 0)
        return;
    if (removeRowIf([this](int i) { return cell(i, colBarcode).isEmpty(); }))
        FlxItemDetailes->setRow(FlxItemDetailes->Rows() - 1);
}

// ====================================================================== Scan Items, focus, click

void frmItemSale::cmdscantiems_Click()
{
    EditGrid* g = FlxItemDetailes;
    if (isVisible() && isEnabled())
        g->setFocus();
    if (g->Rows() == 2) {
        if (g->Row() < 1)
            g->setRow(1);
        g->setCol(colBarcode);
        g->StartEdit();
        return;
    }
    if (!g->Editable())
        g->setEditable(true);
    removeUnscannedRow();
    removeZeroCodeRow();
    g->setRows(g->Rows() + 1);
    g->setRow(g->Rows() - 1);
    g->setCol(colBarcode);
    g->StartEdit();
    getTotQtyAmount();
}

void frmItemSale::FlxItemDetailes_GotFocus()
{
    FlxItemDetailes->StartEdit();
    if (FlxItemDetailes->Col() == colItemId)
        FlxItemDetailes->setCol(colBarcode);
}

void frmItemSale::FlxItemDetailes_Click()
{
    if (FlxItemDetailes->Rows() < 2)
        return;
    FlxItemDetailes->setCol(colBarcode);
    FlxItemDetailes->StartEdit();
    FlxItemDetailes->EditPosition(EditGrid::editCaretAtClick);
}

// ====================================================================== the scan

void frmItemSale::FlxItemDetailes_CellCommit(int row, int col)
{
    ItemVATAmount = 0;
    try {
        if (col == colBarcode && holdsItem(row))
            commitOverLine(row);
        else if (FlxItemDetailes->Col() == colStyleCode && !cell(FlxItemDetailes->Row(), colBarcode).isEmpty())
            scanCode(FlxItemDetailes->Row());
        else
            commitOtherCell(col);
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The item could not be looked up: ") + e.message(), MbIcon::Critical);
        // A code that was not looked up stays in its open cell, selected:
        // Enter tries it again, and the next scan replaces it.
        EditGrid* g = FlxItemDetailes;
        const int r = g->Row();
        if (r >= 1 && !holdsItem(r) && !cell(r, colBarcode).isEmpty()) {
            g->setCol(colBarcode);
            g->StartEdit();
            g->EditPosition(EditGrid::editSelectAll);
        }
    }
}

void frmItemSale::commitOverLine(int r)
{
    // A line is never changed by a code typed into it: its item, quantity
    // and price stay, and the code is what a scan is to the cashier, one
    // more item on the bill, on a line of its own at the bottom.
    EditGrid* g = FlxItemDetailes;
    const QString code = salewindow::codeTypedOver(lineBarcode(r), cell(r, colBarcode));
    setCell(r, colBarcode, lineBarcode(r));
    if (code.isEmpty()) {
        // Enter on the line's own barcode: on to its price, as after its scan.
        if (g->Col() == colStyleCode) {
            g->setCol(colSalesRate);
            g->StartEdit();
            g->EditPosition(EditGrid::editSelectAll);
        }
        return;
    }
    int entry = g->Rows() - 1;
    if (!isEntryRow(entry)) {
        g->setRows(g->Rows() + 1);
        entry = g->Rows() - 1;
    }
    g->setRow(entry);
    g->setCol(colStyleCode);
    setCell(entry, colBarcode, code);
    scanCode(entry, r);
}

void frmItemSale::scanCode(int r, int kept)
{
    const QString code = cell(r, colBarcode);
    const QString key = sqlSafeText(code);
    // What the server compares: the same text with its apostrophes single.
    const QString bound = sqlValue(code);

    const auto firstRow = [](const Recordset& rs) {
        QVector<QVariant> f;
        for (int i = 0; i < rs.fieldCount(); ++i)
            f.append(rs.field(i));
        return f;
    };

    const QString byBarcode = startsAs(code, 5, 66644) ? bound.left(12) : bound;
    Recordset rs = db().query(QStringLiteral("SELECT Itemid, stylecode, barcode_no, ItemName, ItemName, Salesrate, "
                                             "PurchaseRate FROM ScanMe where barcode_no = ? order by Itemid"),
                              {byBarcode});
    if (!rs.EOF_()) {
        barcodeFill(r, code, key, firstRow(rs), kept);
        return;
    }
    rs = db().query(QStringLiteral("SELECT Itemid, itemcode, barcode_no, ItemName, ItemNamearabic, Salesrate FROM "
                                   "ScanMe where barcode_no = ? order by Itemid"),
                    {bound.left(12)});
    if (!rs.EOF_()) {
        barcodeFill(r, code, key, firstRow(rs), kept);
        return;
    }
    rs = db().query(QStringLiteral("SELECT Itemid, stylecode, barcode_no, ItemName, ItemName, Salesrate, PurchaseRate "
                                   "FROM ScanMe where stylecode = ? order by Itemid, barcode_no"),
                    {bound});
    if (!rs.EOF_()) {
        styleFill(r, code, key, firstRow(rs), kept);
        return;
    }
    emptyRow(r);
    checksAfterScan();
}

bool frmItemSale::hasPromotion(const QString& styleCode) const
{
    Recordset rs = db().query(
        QStringLiteral("SELECT stylecode, Percentage,PromotionTypeID FROM Promotions where stylecode = ?"),
        {sqlValue(styleCode)});
    return !rs.EOF_();
}

int frmItemSale::foldRepeatedItem(int r, const QString& code, const QString& key, bool barcodeFill, int kept)
{
    // Every earlier line of the same item folds into the line being filled,
    // with the sum of their quantities, so nothing is lost when several
    // such lines stand on the bill (lines from the item finder or a recall
    // are not folded when written). The line being filled is never removed.
    // It keeps nothing of what its row held before, and a price refused on a
    // line folded into it is named with it: the item scanned into that
    // price is still not on the bill.
    qtyexist = 0;
    QList<int> folded;
    for (int i = 1; i < FlxItemDetailes->Rows(); ++i) {
        if (i == r || i == kept)
            continue;
        const QString qty = cell(i, colQty);
        if (val(qty) == 0)
            continue;
        const QString barcode = cell(i, colBarcode);
        const bool matches = barcodeFill
            ? (sqlSafeText(barcode) == key || sqlSafeText(barcode) == code.left(12))
            : sqlSafeText(cell(i, colStyleCode)) == key;
        if (!matches)
            continue;
        if (barcode.trimmed().startsWith(QLatin1String("000")))
            continue;
        if (barcodeFill && barcode.size() == 2)
            continue;
        if (hasPromotion(cell(i, colStyleCode)))
            continue;
        qtyexist += val(qty);
        folded.append(i);
    }
    // The lines folded become one: a price refused on any of them is named
    // with the line they fold into.
    int tag = 0;
    for (int i : folded) {
        const int t = lineTag(i);
        if (t == 0)
            continue;
        if (tag == 0)
            tag = t;
        for (RefusedPrice& p : m_refusedPrices)
            if (p.line == t)
                p.line = tag;
    }
    for (int k = folded.size() - 1; k >= 0; --k) {
        FlxItemDetailes->RemoveItem(folded[k]);
        if (folded[k] < r)
            --r;
    }
    FlxItemDetailes->setRowData(r, tag ? QVariant(tag) : QVariant());
    return r;
}

void frmItemSale::barcodeFill(int r, const QString& code, const QString& key, const QVector<QVariant>& f,
                              int kept)
{
    r = foldRepeatedItem(r, code, key, true, kept);
    setCell(r, colItemId, nullToEmpty(f.value(0)));
    // The line's barcode: the item's, or the code as typed when it is of
    // the 888888 form.
    setCell(r, colBarcode, startsAs(code, 6, 888888) ? code : nullToEmpty(f.value(2)));
    setCell(r, colStyleCode, nullToEmpty(f.value(1)));
    if (f.value(4).isNull()) {
        setCell(r, colDescription, nullToEmpty(f.value(3)));
        // The line gets no price here; the quantity of folded lines is still
        // carried so that it is not lost.
        if (qtyexist != 0)
            setCell(r, colQty, plainNumber(qtyexist + 1));
    } else {
        setCell(r, colDescription, nullToEmpty(f.value(4)));
        const QString rate = nullToEmpty(f.value(5));
        ItemVATAmount = round2(val(rate) * val(txtvat_perc->text()) / 100);
        setCell(r, colVat, plainNumber(ItemVATAmount));
        setCell(r, colSalesRate, format00(val(rate)));
        const QString qty = plainNumber(qtyexist + 1);
        setCell(r, colQty, qty);
        setCell(r, colAmount, format00(val(qty) * val(cell(r, colSalesRate))));
        if (val(cell(r, colSalesRate)) == 0) {
            FlxItemDetailes->setColEditable(colSalesRate, true);
            FlxItemDetailes->setCol(colSalesRate);
            FlxItemDetailes->StartEdit();
            FlxItemDetailes->EditPosition(EditGrid::editSelectAll);
            return;
        }
    }
    if (!startsAs(cell(r, colBarcode), 6, 888888)) {
        AssignSLNo();
        getTotQtyAmount();
        FlxItemDetailes->setCol(colSalesRate);
        FlxItemDetailes->StartEdit();
        FlxItemDetailes->EditPosition(EditGrid::editSelectAll);
    }
    AssignSLNo();
    getTotQtyAmount();
    txttotitems->setText(QString::number(FlxItemDetailes->Rows() - 1));
    checksAfterScan();
}

void frmItemSale::styleFill(int r, const QString& code, const QString& key, const QVector<QVariant>& f, int kept)
{
    r = foldRepeatedItem(r, code, key, false, kept);
    setCell(r, colItemId, nullToEmpty(f.value(0)));
    setCell(r, colBarcode, startsAs(code, 6, 888888) ? code : nullToEmpty(f.value(2)));
    setCell(r, colStyleCode, nullToEmpty(f.value(1)));
    setCell(r, colDescription, f.value(4).isNull() ? nullToEmpty(f.value(3)) : nullToEmpty(f.value(4)));

    const QString rate = nullToEmpty(f.value(5));
    if (!f.value(4).isNull() && !f.value(5).isNull() && val(rate) != 0) {
        ItemVATAmount = round2(val(rate) * val(txtvat_perc->text()) / 100);
        setCell(r, colVat, plainNumber(ItemVATAmount));
        setCell(r, colSalesRate, format00(val(rate) + ItemVATAmount));
    } else {
        // A price-embedded code: characters 8 to 10 are the riyals and 11 and
        // 12 the halalas (8888881012345 is 12.34).
        const QString b = sqlSafeText(cell(r, colBarcode));
        QString price = QStringLiteral("0.00");
        if (startsAs(b, 6, 888888) && b.size() >= 8) {
            const QString text = plainNumber(val(b.mid(7, 3))) + QLatin1Char('.') + b.mid(10, 2);
            if (isNumeric(text))
                price = text;
        }
        setCell(r, colSalesRate, price);
    }
    const QString qty = plainNumber(qtyexist + 1);
    setCell(r, colQty, qty);
    setCell(r, colAmount, format00(val(qty) * val(cell(r, colSalesRate))));
    AssignSLNo();
    getTotQtyAmount();

    EditGrid* g = FlxItemDetailes;
    g->setRows(g->Rows() + 1);
    g->setCol(colItemId);
    g->StartEdit();
    g->EditPosition(EditGrid::editSelectAll);
    cmdscantiems_Click();
    txttotitems->setText(QString::number(g->Rows() - 1));
    checksAfterScan();
}

void frmItemSale::checksAfterScan()
{
    EditGrid* g = FlxItemDetailes;
    const int r = g->Row();
    if (g->Col() == colStyleCode && sqlSafeText(cell(r, colStyleCode)).isEmpty()) {
        sys::beep();
        setEnabled(false);
        form<frmAlert>().Show();
        g->setCol(colSalesRate);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtStart);
    }
    // The price waits selected, so that a price typed in replaces it.
    const bool styled = !cell(r, colStyleCode).isEmpty();
    if (val(cell(r, colSalesRate)) == 0 && styled) {
        showBanner(QString::fromLatin1(kZeroPriceMessage));
        g->setCol(colSalesRate);
        g->StartEdit();
        g->EditPosition(EditGrid::editSelectAll);
    } else if (val(cell(r, colSalesRate)) != 0 && styled) {
        g->setCol(colSalesRate);
        g->StartEdit();
        g->EditPosition(EditGrid::editSelectAll);
    }
}

// ====================================================================== commits of price and quantity

void frmItemSale::setLineVat(int r)
{
    ItemVATAmount = round2(val(cell(r, colSalesRate)) * val(txtvat_perc->text()) / 100);
    setCell(r, colVat, format00(ItemVATAmount));
}

bool frmItemSale::setLineAmount(int r)
{
    const QString qty = cell(r, colQty);
    const bool isQty = isQuantityText(qty);
    setCell(r, colAmount, format00((isQty ? val(qty) : 0) * val(cell(r, colSalesRate))));
    return isQty;
}

void frmItemSale::commitOtherCell(int editedCol)
{
    EditGrid* g = FlxItemDetailes;
    const int r = g->Row();
    const int c = g->Col();

    // A price with more than two decimals is not taken, however the edit
    // ended: the line keeps its price and the cursor stays on it, the caret
    // after the price. A scanner's next code is then refused the same way
    // instead of replacing the price.
    if (editedCol == colSalesRate && refuseTypedPrice(r)) {
        g->setCol(colSalesRate);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtEnd);
        return;
    }
    // Any other price the cashier typed is the line's price from now on: a
    // price refused later goes back to it.
    if (editedCol == colSalesRate) {
        takeTypedPrice(r);
        hidePriceBanner();
    }

    // The VAT of one unit follows the price the cashier typed.
    if (editedCol == colSalesRate)
        setLineVat(r);

    // A price taken with Enter is what the line charges from then on: its
    // amount and the totals follow it at once, before the quantity is
    // confirmed, so that what is on screen is what Get Cash, Tender and Hold
    // work with. A line without a quantity yet gets none here.
    const auto priceTaken = [&] {
        if (editedCol != colSalesRate || !holdsItem(r) || cell(r, colQty).isEmpty())
            return;
        setLineAmount(r);
        getTotQtyAmount();
    };

    const auto repairPrice = [&] {
        // The numeric repair takes back the character that made the price
        // unreadable; a lone "." or "-" becomes "0.".
        QString t = cell(r, colSalesRate);
        const QString trimmed = t.trimmed();
        if (trimmed == QLatin1String(".") || trimmed == QLatin1String("-"))
            t = QStringLiteral("0.");
        else if (!t.isEmpty())
            t.chop(1);
        setCell(r, colSalesRate, t);
        priceTaken();
        g->setCol(colQty);
        g->StartEdit();
    };

    if (c == colStyleCode && cell(r, colBarcode).isEmpty()) {
        // Enter on an empty BARCODE cell: the cashier stays in it.
        g->setCol(colBarcode);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtStart);
        return;
    }
    if (c == colSalesRate && !isNumeric(cell(r, colSalesRate))) {            // A
        repairPrice();
        return;
    }
    if (c == colAmount && editedCol == colQty && !isQuantityText(cell(r, colQty))) {
        // A quantity that is no number ("2abc", "1,000", empty) is not
        // taken: the line goes back to 1, the banner says why, and the
        // cursor stays on the quantity, ready to be typed over.
        setCell(r, colQty, QStringLiteral("1"));
        setCell(r, colAmount, format00(val(cell(r, colSalesRate))));
        getTotQtyAmount();
        showBanner(QString::fromLatin1(kInvalidQtyMessage));
        g->setCol(colQty);
        g->StartEdit();
        g->EditPosition(EditGrid::editSelectAll);
        return;
    }
    if (c == colAmount && !isNumeric(cell(r, colQty))) {                     // B
        g->setRows(g->Rows() + 1);
        g->setCol(colItemId);
        g->StartEdit();
        g->EditPosition(EditGrid::editSelectAll);
        cmdscantiems_Click();
        return;
    }
    if (c == colAmount && !isNumeric(cell(r, colSalesRate))) {               // C
        repairPrice();
        return;
    }
    if (c == colAmount) {                                                    // D
        // The quantity is limited before the amount is worked out, so the
        // two always agree.
        if (cell(r, colQty).size() > 6)
            setCell(r, colQty, sqlSafeText(cell(r, colQty).left(6)));
        setCell(r, colAmount, format00(val(cell(r, colQty)) * val(cell(r, colSalesRate))));
        AssignSLNo();
        getTotQtyAmount();
        hideBanner();
        removeEmptyBarcodeRow();
        g->setRows(g->Rows() + 1);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtClick);
        cmdscantiems_Click();
        return;
    }
    if (c == colSalesRate && val(cell(r, colSalesRate)) == 0) {              // E
        priceTaken();
        g->setColEditable(colSalesRate, true);
        return;
    }
    if (c == colQty && val(cell(r, colSalesRate)) == 0) {                    // F
        priceTaken();
        g->setCol(colSalesRate);
        g->StartEdit();
        g->EditPosition(EditGrid::editSelectAll);
        return;
    }

    if ((editedCol == colSalesRate || editedCol == colQty) && c == editedCol) {
        // A price or quantity left with an arrow key or a click: the amount
        // and the totals follow the text as typed, cut to its 8 characters.
        if (!cell(r, colBarcode).isEmpty() && !cell(r, colQty).isEmpty()) {
            limitqtynsr();
            setCell(r, colAmount, format00(val(cell(r, colQty)) * val(cell(r, colSalesRate))));
            getTotQtyAmount();
        }
        return;
    }
    if (editedCol == colSalesRate && c == colQty) {
        // Enter in the price: on to the quantity, ready to be typed over.
        priceTaken();
        g->StartEdit();
        g->EditPosition(EditGrid::editSelectAll);
    }
}

// ====================================================================== grid keys

void frmItemSale::setEditedBarcode(int r, const QString& text)
{
    EditGrid* g = FlxItemDetailes;
    if (g->IsEditing() && g->Row() == r && g->Col() == colBarcode) {
        // Closing the editor keeps what was typed; the cell is then written
        // and opened again.
        g->setEditable(false);
        setCell(r, colBarcode, text);
        g->setEditable(true);
        g->StartEdit();
    } else {
        setCell(r, colBarcode, text);
    }
}

void frmItemSale::FlxItemDetailes_KeyDown(int& keyCode, int shift)
{
    (void)shift;
    EditGrid* g = FlxItemDetailes;
    const auto c = [g] { return g->Col(); };
    const auto r = [g] { return g->Row(); };

    if (c() == colBarcode && keyCode == kUp) {                                          // 1
        g->setCol(colBarcode);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtEnd);
    }
    // A separator empties the code typed into the BARCODE cell and is not
    // typed into it; a line keeps its own barcode.
    const auto barcodeAfterSeparator = [this, r] { return holdsItem(r()) ? lineBarcode(r()) : QString(); };
    if (c() == colBarcode && isSeparatorKey(keyCode)) {                                 // 2
        setEditedBarcode(r(), barcodeAfterSeparator());
        g->setCol(colBarcode);
        keyCode = 0;
    }
    if (c() == colStyleCode && isSeparatorKey(keyCode)) {                               // 3
        setCell(r(), colBarcode, barcodeAfterSeparator());
        g->setCol(colBarcode);
        keyCode = 0;
    }
    // The not-numeric repair is for a code typed into a row that holds no
    // item yet. A line's barcode (one of letters, from the item finder or
    // the item master) is what the stock is kept under: moving through the
    // grid never empties or changes it.
    if (c() == colBarcode && !holdsItem(r()) && !isNumeric(cell(r(), colBarcode))) {  // 4
        g->setCol(colBarcode);
        setCell(r(), colBarcode, QString());
        return;
    }
    if (c() == colStyleCode && !holdsItem(r()) && !isNumeric(cell(r(), colBarcode))) { // 5
        g->setCol(colBarcode);
        setCell(r(), colBarcode, QStringLiteral("0"));
        return;
    }
    if (c() == colAmount && !isNumeric(cell(r(), colQty))) {                           // 6
        g->setCol(colQty);
        setCell(r(), colQty, QStringLiteral("1"));
        return;
    }
    if (g->Rows() > 1) {
        if (keyCode == kRight) {                                                        // 7
            if (c() != colQty && Valid != 1)
                keyCode = 0;
        } else if (keyCode == kDelete || keyCode == kCtrl) {                            // 8, 9
            keyCode = 0;
        } else if (keyCode == kUp) {                                                    // 10
            const int row = r();
            if (!cell(row, colBarcode).isEmpty()) {
                if (cell(row, colQty).isEmpty())
                    setCell(row, colQty, QStringLiteral("1"));
                setCell(row, colAmount, format00(val(cell(row, colQty)) * val(cell(row, colSalesRate))));
                getTotQtyAmount();
            }
            if (c() == colQty || Valid == 1) {
                if (cell(r(), colQty).isEmpty())
                    keyCode = 0;
            } else {
                keyCode = 0;
            }
        } else if (keyCode == kLeft) {                                                  // 11
            if (c() == colQty) {
                g->setCol(colSalesRate);
                g->StartEdit();
                keyCode = 0;
            }
        } else if (keyCode == kDown) {                                                  // 12
            const int row = r();
            if (!cell(row, colQty).isEmpty()) {
                // Cut first, so that the amount is that of the quantity kept.
                limitqtynsr();
                setCell(row, colAmount, format00(val(cell(row, colQty)) * val(cell(row, colSalesRate))));
                getTotQtyAmount();
            } else if (c() != colQty && Valid != 1) {
                keyCode = 0;
            }
        }
    }
    if (keyCode == kEnter && cell(r(), colBarcode).isEmpty() && r() == 2) {            // 13
        keyCode = 0;
        g->setCol(colBarcode);
        g->StartEdit();
    }
    if (cell(r(), colBarcode).isEmpty() && keyCode == kEnter) {                        // 14
        g->setCol(colBarcode);
        g->StartEdit();
        g->EditPosition(EditGrid::editCaretAtStart);
    }
    if (c() == colQty && keyCode == kEnter) {                                           // 15
        if (cell(r(), colQty).size() > 6)
            setCell(r(), colQty, sqlSafeText(cell(r(), colQty).left(6)));
    } else if (c() == colSalesRate && keyCode == kEnter) {                              // 16
        setLineVat(r());
    }

    // Enter on a price or quantity that rests without an open editor (a line
    // from the item finder, or after an arrow key) confirms it as it stands,
    // as Enter at the end of typing would.
    if (keyCode == kEnter && !g->IsEditing() && (c() == colSalesRate || c() == colQty)) {
        keyCode = 0;
        const int edited = c();
        g->setCol(edited + 1);
        FlxItemDetailes_CellCommit(r(), edited);
    }
}

// ====================================================================== totals

bool frmItemSale::workOutBill()
{
    bool quantitiesRead = true;
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r) {
        if (!holdsItem(r))
            continue;
        // A price still being typed is taken as it stands, as Enter would
        // take it, unless it has more than two decimals.
        if (!refuseTypedPrice(r) && isNumeric(cell(r, colSalesRate)) && takeTypedPrice(r))
            setLineVat(r);
        if (!setLineAmount(r))
            quantitiesRead = false;
    }
    getTotQtyAmount();
    return quantitiesRead;
}

void frmItemSale::getTotQtyAmount()
{
    qint64 qty = 0; // ten-thousandths
    double net = 0;
    double gross = 0;
    for (int i = 1; i < FlxItemDetailes->Rows(); ++i) {
        qty += std::llround(val(cell(i, colQty)) * 10000.0);
        const double amount = val(cell(i, colAmount));
        net += amount;
        gross += amount / 1.15;
    }
    txttotqty->setText(plainNumber(roundHalfEven2(double(qty) / 10000.0)));
    txtgrossamount->setText(format00(gross));
    txtVATAmount->setText(format00(net - gross));
    txtNetAmount->setText(format00(net));
}

void frmItemSale::balance()
{
    const double paid = val(plainNumber(val(txtAmoundReceived->text()) + val(txtcardamount->text())));
    const double diff = val(format00(val(txtNetAmount->text()) - paid));
    txtBalanceAmount->setText(plainNumber(std::fabs(diff)));
}

void frmItemSale::txtgrossamount_Change()
{
    txtVATAmount->setText(QString());
    if (!txtgrossamount->text().isEmpty())
        txtVATAmount->setText(
            format00(roundHalfEven2(val(txtgrossamount->text())) * val(txtvat_perc->text()) / 100));
    txtNetAmount->setText(format00(val(txtgrossamount->text()) - val(TxtCashDiscound->text()) + val(txtVATAmount->text())));
}

void frmItemSale::txtNetAmount_Change()
{
    const QDateTime now = sys::now();
    lbltime->setText(sys::timeText(now.time()));
    dtpinvtime->setTime(now.time());
    balance();
}

void frmItemSale::txtAmoundReceived_Change()
{
    fixNumericBox(txtAmoundReceived);
    balance();
}

void frmItemSale::txtAmoundReceived_KeyPress(int& keyAscii) { enterToTab(keyAscii); }

void frmItemSale::txtAmoundReceived_LostFocus()
{
    if (!txtAmoundReceived->text().isEmpty())
        txtAmoundReceived->setText(format00(val(txtAmoundReceived->text())));
}

void frmItemSale::TxtCashDiscound_Change()
{
    fixNumericBox(TxtCashDiscound);
    if (val(TxtCashDiscound->text()) > val(txtgrossamount->text()))
        msgBox(QStringLiteral("Cash Discound Graiterthan Gross Amound "), MbIcon::Information);
    txtNetAmount->setText(
        format00(val(txtVATAmount->text()) + val(txtgrossamount->text()) - val(TxtCashDiscound->text())));
}

void frmItemSale::TxtCashDiscound_GotFocus() { sys::selectAllFocused(); }
void frmItemSale::TxtCashDiscound_LostFocus() { sys::selectAllFocused(); }
void frmItemSale::TxtCashDiscound_KeyPress(int& keyAscii) { enterToTab(keyAscii); }

void frmItemSale::txtDiscountPer_Change()
{
    fixNumericBox(txtDiscountPer);
    TxtCashDiscound->setText(format00(val(txtDiscountPer->text()) * val(txtgrossamount->text()) / 100));
}

void frmItemSale::txtDiscountPer_GotFocus() { sys::selectAllFocused(); }
void frmItemSale::txtDiscountPer_KeyPress(int& keyAscii) { enterToTab(keyAscii); }
void frmItemSale::TxtInVoiceNo_Change() { fixNumericBox(TxtInVoiceNo); }
void frmItemSale::TxtInVoiceNo_KeyPress(int& keyAscii) { enterToTab(keyAscii); }
void frmItemSale::DtpInvDate_KeyDown(int keyCode) { enterToTab(keyCode); }

// ====================================================================== commands

void frmItemSale::cmdrecievecash_click()
{
    EditGrid* g = FlxItemDetailes;
    if (refuseTypedCode())
        return;
    // The cash is taken against the lines as they stand: every line's amount
    // is its quantity times its price, also on a bill of one line without an
    // entry row, whose price or quantity may still be open for typing. A
    // quantity that is empty or no number counts as 0 and the cashier is
    // told to correct it (Tender refuses the bill until then).
    if (g->Rows() == 2 && !holdsItem(1)) {
        // No line on the bill: only the cursor moves.
        txtAmoundReceived->setFocus();
        return;
    }
    if (g->Rows() != 2)
        removeBlankRow();
    if (!workOutBill())
        showBanner(QString::fromLatin1(kInvalidQtyMessage));
    txtAmoundReceived->setFocus();
    sys::selectAllFocused();
}

void frmItemSale::Cmdsearchitem_click()
{
    const QString barcode = cell(FlxItemDetailes->Row(), colBarcode);
    auto& finder = form<frmFindItem>();
    finder.lblChecker->setText(QString::fromLatin1(frmFindItem::kModeSales));
    finder.cmbSearchOn->setCurrentIndex(finder.cmbSearchOn->findText(QStringLiteral("Item Name")));
    finder.txtKeyword->setText(barcode);
    finder.Show();
    finder.txtKeyword->setFocus();
    sys::sendKey(Qt::Key_End);
}

void frmItemSale::CmddropPayout_click()
{
    if (!cell(FlxItemDetailes->Row(), colBarcode).isEmpty() || FlxItemDetailes->Rows() > 2) {
        msgBoxUntitled(QStringLiteral("Please Cancel or Save the Current Bill to close the tally"), MbIcon::Critical);
        return;
    }
    setEnabled(false);
    Unload(); // refused: the window stays behind the till closing
    if (!openWindow(QStringLiteral("frmclosedroppayout")))
        setEnabled(true);
}

void frmItemSale::cmdClose_click()
{
    EditGrid* g = FlxItemDetailes;
    if (g->Rows() > 2 || (g->Rows() == 2 && !cell(g->Row(), colSNO).isEmpty())) {
        msgBox(QStringLiteral("please clear the items or make bill for logout!"), MbIcon::Information);
        g->setFocus();
        return;
    }
    // The bill on screen ends with the logout: a price refused on a line
    // deleted since is not named on the bill the cashier finds next.
    forgetRefusedPrices();
    Unload(); // refused: the window stays behind the tile menu
    form<frmDashboard>().Show();
}

void frmItemSale::CmdListAll_click()
{
    FlxItemDetailes->EditPosition(EditGrid::editCaretAtEnd);
    FlxItemDetailes->setCol(colQty);
    FlxItemDetailes->StartEdit();
}

void frmItemSale::cmdreturn_click()
{
    if (!openWindow(QStringLiteral("frmSalesreturn")))
        return;
    if (QWidget* w = loadedWindow(QStringLiteral("frmSalesreturn")))
        w->setEnabled(true);
    setEnabled(false);
}

void frmItemSale::cmdGo_click()
{
    if (!openWindow(QStringLiteral("frmFindCustomer")))
        return;
    if (QWidget* w = loadedWindow(QStringLiteral("frmFindCustomer")))
        if (auto* checker = w->findChild<QLabel*>(QStringLiteral("lblChecker")))
            checker->setText(QStringLiteral("Item Sales"));
}
