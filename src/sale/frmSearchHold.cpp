#include "sale/frmSearchHold.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "platform/LostAnswers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/SaveLookUp.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"
#include "sale/frmItemSale.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>

namespace {

// The held lines with what the sale grid shows of their items. The joins are
// outer joins, so a line whose item or sales point has gone is still read
// (and the recall can refuse instead of losing it).
const char* kLinesSql =
    "select Sal.SLNO, Sal.ItemId, Sal.BatchNo, Sal.SalesRate, Sal.SalesQty, "
    "Med.itemcode, Med.ItemName, Med.Itemid as FoundItem, War.warehouseid as FoundSalesPoint "
    "from POS_SalesDetailesHold As Sal "
    "left join Item_Master as Med on Med.Itemid=Sal.ItemId "
    "left join App_WarehouseMaster as War on War.warehouseid=Sal.Wid "
    "where Sal.salesid = ? order by Sal.SLNO";

// A key as the database compares it: a whole number binds as a number.
QVariant keyParam(const QString& text) { return boundNumber(val(text)); }

// A field as it is compared again: Null stays Null, a number binds as
// boundNumber binds it, a date read back as a date and time at midnight
// as the date, anything else as read.
QVariant numberAsRead(const Recordset& rs, const QString& column)
{
    return rs.isNull(column) ? QVariant() : boundNumber(rs.number(column));
}
QVariant valueAsRead(const Recordset& rs, const QString& column)
{
    const QVariant v = rs.field(column);
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().time() == QTime(0, 0))
        return v.toDateTime().date();
    return v;
}

// A held bill listed that is not on hold any more (recalled or removed
// meanwhile).
QString noLongerHeldText(const QString& invNo)
{
    return QStringLiteral("Held Invoice No: ") + invNo + QStringLiteral(" is no longer on hold.");
}

// A Remove whose commit's answer was lost while the server could not be
// asked: the bill as the list read it, its invoice number, and the till and
// user of the list it was removed from. Kept while the program runs, also
// when the list is closed and opened again: the bill's next Remove or Recall
// looks it up first, and a list read without the bill says it was removed.
struct LostRemove {
    HeldBill bill;
    QString invNo;
    QString tillId;
    QString userId;
    // The Remove as it was sent: looked up by its mark.
    UnsettledSave sent;
};

QVector<LostRemove>& lostRemoves()
{
    static QVector<LostRemove> removes;
    return removes;
}

int lostRemoveOf(const HeldBill& bill)
{
    const QVector<LostRemove>& removes = lostRemoves();
    for (int i = 0; i < removes.size(); ++i)
        if (removes[i].bill == bill)
            return i;
    return -1;
}

// The held bill as its messages name it: "Held Invoice No: 12".
QString heldInvoiceText(const QString& invNo) { return QStringLiteral("Held Invoice No: %1").arg(invNo); }

QString removedText(const QString& invNo)
{
    return QStringLiteral("Held Invoice No: %1 was removed: the Remove whose answer did not come back took it off "
                          "hold.")
        .arg(invNo);
}

// What became of a Remove whose answer was lost, as the cashier is told
// it; throws DbError when the server cannot be asked. One that left no mark
// to look it up by is told by whether the bill is still on hold.
QString lostRemoveText(const LostRemove& r)
{
    const LostAnswers::Found found = lostAnswers().lookUp(r.sent).found;
    if (LostAnswers::isStored(found))
        return removedText(r.invNo);
    if (found == LostAnswers::Found::NoMark) {
        QVariantList params;
        const QString match = r.bill.where(&params);
        if (db().scalar(QStringLiteral("select count(*) from POS_ItemSaleHold where ") + match, params).toInt() == 0)
            return QStringLiteral("Held Invoice No: %1 is no longer on hold: the Remove whose answer did not come "
                                  "back took it off hold, or another till recalled it.")
                .arg(r.invNo);
    }
    return QStringLiteral("Held Invoice No: %1 was not removed: the Remove whose answer did not come back never took "
                          "it off hold.")
        .arg(r.invNo);
}

// True when the sale grid holds a bill line (a typed but uncommitted code in
// the entry row is not a line yet).
bool saleHasLines()
{
    if (!formLoaded<frmItemSale>())
        return false;
    EditGrid* g = form<frmItemSale>().FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r)
        if (!g->TextMatrix(r, frmItemSale::colSNO).trimmed().isEmpty()
            || !g->TextMatrix(r, frmItemSale::colItemId).trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

frmSearchHold::frmSearchHold()
{
    setObjectName(QStringLiteral("frmSearchHold"));
    setWindowTitle(QStringLiteral("Search Holded Invoices"));
    // Fixed single border with a close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedSize(tw(13350), tw(7515));

    // The upper frame: header strip, ruled line, list.
    Frame1 = addFrame("Frame1", 120, 60, 13095, 6300);

    const auto strip = [this](const char* name, const QString& text, int left, int width, bool value) {
        QLabel* l = addLabel(text, left, 120, width, 360, Frame1, name);
        l->setFont(boldFont("Arial", 12));
        if (value)
            l->setStyleSheet(QStringLiteral("color: #C00000;"));
        return l;
    };
    strip(nullptr, QStringLiteral("Till ID"), 120, 1000, false);
    lblTillID = strip("lblTillID", QStringLiteral("TILLID"), 1200, 2000, true);
    strip(nullptr, QStringLiteral("User Description"), 3600, 2100, false);
    lblUser = strip("lblUser", QStringLiteral("UserID"), 5800, 900, true);
    lblusername = strip("lblusername", QStringLiteral("UserID"), 6800, 4000, true);

    QFrame* rule = addFrame("Line1", 120, 600, 12855, 30, Frame1);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);

    flxItemDetails = new FlexGrid(Frame1);
    flxItemDetails->setObjectName(QStringLiteral("flxItemDetails"));
    place(flxItemDetails, 120, 720, 12855, 5235);
    flxItemDetails->setFormatString(QStringLiteral(
        "SalesID|Invoice No| Sales Date | Till Code     | User Info                     | Payment Info           "
        "|  Total Items | Total Qty | Tendered | Balance  "));
    flxItemDetails->setRows(1);

    // The lower frame with the two buttons.
    Frame2 = addFrame("Frame2", 120, 6420, 13095, 780);
    cmdFind = addButton("cmdFind", QStringLiteral("Remove"), 9000, 120, 1815, 480, Frame2);
    cmdClose = addButton("cmdClose", QStringLiteral("Close"), 11040, 120, 1815, 480, Frame2);

    connect(flxItemDetails, &FlexGrid::DblClick, this, [this] { flxItemDetails_DblClick(); });
    connect(flxItemDetails, &FlexGrid::KeyPress, this, [this](int& k) { flxItemDetails_KeyPress(k); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmSearchHold::Form_Load()
{
    move(tw(45), tw(330));
    flxItemDetails->setEnabled(true);
    flxItemDetails->setColWidth(colSalesId, 0);
    flxItemDetails->setColAlignment(colSalesId, FlexGrid::flexAlignCenterTop);
    for (int c : {colInvNo, colDate, colTill})
        flxItemDetails->setColAlignment(c, FlexGrid::flexAlignLeftCenter);
    flxItemDetails->setColAlignment(colUser, FlexGrid::flexAlignCenterTop);
    flxItemDetails->setColAlignment(colPayment, FlexGrid::flexAlignRightCenter);
    // The whole current row is highlighted, also while the list has not the
    // focus, so the cashier sees which bill Enter recalls.
    flxItemDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    QPalette pal = flxItemDetails->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    flxItemDetails->setPalette(pal);
}

void frmSearchHold::fitColumns()
{
    // Each shown column is at least as wide as its widest text (a whole
    // "dd/MMM/yyyy" date, a long user name); the hidden hold number stays
    // hidden.
    FlexGrid* g = flxItemDetails;
    const QFontMetrics fm(g->font());
    QFont bold = g->font();
    bold.setBold(true);
    const QFontMetrics fmHeader(bold);
    const int padding = 12; // pixels of the cell's margins and grid line
    for (int c = 0; c < g->Cols(); ++c) {
        if (g->ColWidth(c) == 0)
            continue;
        int widest = fmHeader.horizontalAdvance(g->TextMatrix(0, c));
        for (int r = 1; r < g->Rows(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(g->TextMatrix(r, c)));
        const int twips = (widest + padding) * 15;
        if (g->ColWidth(c) < twips)
            g->setColWidth(c, twips);
    }
}

frmSearchHold& frmSearchHold::openList(const QString& tillId, qint64 userId, const QString& userName)
{
    auto& list = form<frmSearchHold>();
    list.lblTillID->setText(tillId);
    list.lblUser->setText(plainNumber(double(userId)));
    list.lblusername->setText(userName);
    list.Show();
    list.getsalesid();
    list.flxItemDetails->setFocus();
    return list;
}

void frmSearchHold::getsalesid()
{
    FlexGrid* g = flxItemDetails;
    Recordset rs;
    try {
        // The user name and pay type come with each held bill; a held bill
        // whose user or pay code has no row shows those columns empty.
        rs = db().query(QStringLiteral(
                            "select h.SalesId, h.InvNo, h.InvDate, h.TillID, h.UserID, h.InvTime, h.TotItems, "
                            "h.TotQty, h.NetAmount, h.BalanceAmount, u.username, p.PayType "
                            "from POS_ItemSaleHold h "
                            "left join App_UserManagement u on u.Id = h.UserID "
                            "left join POS_PaymentModes p on p.PayCode = h.Payment "
                            "where h.TillID = ? and h.userID = ? order by h.SalesId"),
                        {lblTillID->text().trimmed(), keyParam(lblUser->text())});
    } catch (const DbError& e) {
        // The list stays as it was last read.
        msgBox(QStringLiteral("The held invoices could not be read: ") + e.message(), MbIcon::Critical);
        return;
    }
    g->setRows(1);
    m_listed.clear();
    g->setRedraw(false);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int r = g->Rows();
        g->setRows(r + 1);
        m_listed << HeldBill::of(rs);
        g->setTextMatrix(r, colSalesId, nullToEmpty(rs.field(QStringLiteral("SalesId"))));
        g->setTextMatrix(r, colInvNo, nullToEmpty(rs.field(QStringLiteral("InvNo"))));
        const QDate d = rs.date(QStringLiteral("InvDate"));
        g->setTextMatrix(r, colDate, d.isValid() ? sys::shortDate(d) : QString());
        g->setTextMatrix(r, colTill, nullToEmpty(rs.field(QStringLiteral("TillID"))));
        g->setTextMatrix(r, colUser, nullToEmpty(rs.field(QStringLiteral("username"))));
        g->setTextMatrix(r, colPayment, nullToEmpty(rs.field(QStringLiteral("PayType"))));
        g->setTextMatrix(r, colItems, plainNumber(rs.number(QStringLiteral("TotItems"))));
        g->setTextMatrix(r, colQty, plainNumber(roundHalfEven2(rs.number(QStringLiteral("TotQty")))));
        g->setTextMatrix(r, colTendered, format00(rs.number(QStringLiteral("NetAmount"))));
        g->setTextMatrix(r, colBalance, format00(rs.number(QStringLiteral("BalanceAmount"))));
    }
    fitColumns();
    g->setRedraw(true);
    if (g->Rows() > 1 && g->Row() < 1)
        g->setRow(1);
    // The cursor stands in a shown column: in the hidden hold number the
    // arrow keys would not move it.
    if (g->Rows() > 1 && g->Col() == colSalesId)
        g->setCol(colInvNo);
    tellEarlierRemoves();
}

void frmSearchHold::tellEarlierRemoves(bool closing)
{
    const QString till = lblTillID->text().trimmed();
    const QString user = lblUser->text().trimmed();
    QVector<LostRemove>& removes = lostRemoves();
    for (int i = 0; i < removes.size();) {
        const LostRemove r = removes[i];
        if (r.tillId != till || r.userId != user) {
            ++i;
            continue;
        }
        // Looked up by its mark. Not known yet, it stays: the bill's next
        // Remove or Recall, the list opened again or the program's next
        // start asks again.
        QString told;
        try {
            told = lostRemoveText(r);
        } catch (const DbError& e) {
            if (closing)
                msgBox(QStringLiteral("%1 It stays on this computer's record: it is looked up when the held invoices "
                                      "are next listed, or when the program next starts. (%2)")
                           .arg(stillNotKnownText(heldInvoiceText(r.invNo), QStringLiteral("removed")), e.message()),
                       MbIcon::Exclamation);
            ++i;
            continue;
        }
        removes.removeAt(i);
        msgBox(told, MbIcon::Information);
        lostAnswers().settle(r.sent, true);
    }
}

bool frmSearchHold::earlierRemoveLetsGoOn(const HeldBill& bill, const QString& invNo)
{
    switch (lookUpEarlierRemove(bill, invNo)) {
    case EarlierRemove::Removed:
    case EarlierRemove::Unknown:
        return false;
    case EarlierRemove::None:
    case EarlierRemove::NotRemoved:
        break;
    }
    return true;
}

frmSearchHold::EarlierRemove frmSearchHold::lookUpEarlierRemove(const HeldBill& bill, const QString& invNo)
{
    const int i = lostRemoveOf(bill);
    if (i < 0)
        return EarlierRemove::None;
    bool held = false;
    const UnsettledSave sent = lostRemoves().at(i).sent;
    try {
        // The mark the Remove wrote in its own transaction says whether it
        // was stored; whether the bill is on hold now does not (another
        // till may have recalled it since).
        held = !lostAnswers().lookUp(sent).stored();
    } catch (const DbError& e) {
        sys::beep();
        msgBox(QStringLiteral("%1 It stays in the list; once the server answers, Remove or Recall on it first looks "
                              "up whether it was removed. (%2)")
                   .arg(stillNotKnownText(heldInvoiceText(invNo), QStringLiteral("removed")), e.message()),
               MbIcon::Exclamation);
        return EarlierRemove::Unknown;
    }
    lostRemoves().removeAt(i);
    lostAnswers().settle(sent, true);
    if (held)
        return EarlierRemove::NotRemoved;
    msgBox(removedText(invNo), MbIcon::Information);
    getsalesid();
    return EarlierRemove::Removed;
}

HeldBill frmSearchHold::currentHeldBill() const
{
    const FlexGrid* g = flxItemDetails;
    if (g->Rows() < 2)
        return {};
    const int r = g->Row() < 1 ? 1 : g->Row();
    return m_listed.value(r - 1);
}

HeldBill HeldBill::of(const Recordset& head)
{
    HeldBill b;
    b.salesId = numberAsRead(head, QStringLiteral("SalesId"));
    b.invNo = numberAsRead(head, QStringLiteral("InvNo"));
    b.tillId = valueAsRead(head, QStringLiteral("TillID"));
    b.userId = numberAsRead(head, QStringLiteral("UserID"));
    b.invDate = valueAsRead(head, QStringLiteral("InvDate"));
    b.invTime = valueAsRead(head, QStringLiteral("InvTime"));
    b.netAmount = head.isNull(QStringLiteral("NetAmount")) ? QVariant()
                                                          : QVariant(head.number(QStringLiteral("NetAmount")));
    return b;
}

QString HeldBill::where(QVariantList* params) const
{
    const DocumentLookup held = DocumentLookup(QStringLiteral("POS_ItemSaleHold"))
                                    .same(QStringLiteral("SalesId"), salesId)
                                    .same(QStringLiteral("InvNo"), invNo)
                                    .same(QStringLiteral("TillID"), tillId)
                                    .same(QStringLiteral("UserID"), userId)
                                    .same(QStringLiteral("InvDate"), invDate)
                                    .same(QStringLiteral("InvTime"), invTime)
                                    .amount(QStringLiteral("NetAmount"), netAmount);
    return held.condition(params);
}

bool HeldBill::operator==(const HeldBill& o) const
{
    return salesId == o.salesId && invNo == o.invNo && tillId == o.tillId && userId == o.userId
        && invDate == o.invDate && invTime == o.invTime && netAmount == o.netAmount;
}

int frmSearchHold::removeHeldBill(const HeldBill& bill)
{
    // Its own header is looked for first: the lines carry the hold number
    // alone, and go only with the header they belong to. The unit of work
    // underway holds the lock, so nothing comes between the two.
    if (bill.isEmpty())
        return 0;
    QVariantList params;
    const QString match = bill.where(&params);
    const int headers =
        db().scalar(QStringLiteral("select count(*) from POS_ItemSaleHold where ") + match, params).toInt();
    if (headers == 0)
        return 0;
    db().exec(QStringLiteral("delete from POS_ItemSaleHold where ") + match, params);
    db().exec(QStringLiteral("delete from POS_SalesDetailesHold where SalesID = ?"), {bill.salesId});
    return headers;
}

Recordset frmSearchHold::queryLines(const QVariant& salesId)
{
    return db().query(QString::fromLatin1(kLinesSql), {salesId});
}

void frmSearchHold::loadLines(Recordset lines)
{
    auto& sale = form<frmItemSale>();
    EditGrid* g = sale.FlxItemDetailes;
    g->setRows(1);
    for (; !lines.EOF_(); lines.MoveNext()) {
        const int r = g->Rows();
        g->setRows(r + 1);
        g->setTextMatrix(r, frmItemSale::colSNO, plainNumber(lines.number(QStringLiteral("SLNO"))));
        g->setTextMatrix(r, frmItemSale::colItemId, nullToEmpty(lines.field(QStringLiteral("ItemId"))));
        g->setTextMatrix(r, frmItemSale::colBarcode, nullToEmpty(lines.field(QStringLiteral("BatchNo"))));
        g->setTextMatrix(r, frmItemSale::colStyleCode, nullToEmpty(lines.field(QStringLiteral("itemcode"))));
        g->setTextMatrix(r, frmItemSale::colDescription, nullToEmpty(lines.field(QStringLiteral("ItemName"))));
        const QString rate = format00(lines.number(QStringLiteral("SalesRate")));
        g->setTextMatrix(r, frmItemSale::colSalesRate, rate);
        const QString qty = nullToEmpty(lines.field(QStringLiteral("SalesQty")));
        g->setTextMatrix(r, frmItemSale::colQty, qty);
        g->setTextMatrix(r, frmItemSale::colAmount, plainNumber(val(qty) * val(rate)));
    }
    sale.setEnabled(true);
}

void frmSearchHold::getDetailsHold()
{
    const HeldBill bill = currentHeldBill();
    if (bill.isEmpty())
        return;
    try {
        loadLines(queryLines(bill.salesId));
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The held lines could not be read: ") + e.message(), MbIcon::Critical);
    }
}

void frmSearchHold::flxItemDetails_DblClick()
{
    if (flxItemDetails->Rows() < 2)
        return;
    recallHeldBill();
}

void frmSearchHold::flxItemDetails_KeyPress(int& keyAscii)
{
    if (keyAscii != 13)
        return;
    keyAscii = 0;
    if (flxItemDetails->Rows() < 2)
        return;
    recallHeldBill();
}

void frmSearchHold::recallHeldBill()
{
    // A bill being rung up is never overwritten: it is saved, held or
    // cancelled first.
    if (saleHasLines()) {
        msgBox(QString::fromLatin1(kBillInProgressMessage), MbIcon::Information);
        return;
    }

    const HeldBill listed = currentHeldBill();
    const int listRow = flxItemDetails->Row() < 1 ? 1 : flxItemDetails->Row();
    const QString invNo = flxItemDetails->TextMatrix(listRow, colInvNo);
    if (listed.isEmpty())
        return;
    // A bill whose Remove lost its answer is recalled only when that Remove
    // turns out not to have taken it off hold.
    if (!earlierRemoveLetsGoOn(listed, invNo.trimmed()))
        return;

    // Read the held bill and take it off hold in one unit of work. The sale
    // window is written only once the held rows are gone for good, so a bill
    // is never both on hold and on the till, and never lost. Nothing is asked
    // while the unit of work holds the database. When the answer to its
    // commit is lost, the server is asked whether the held rows are gone;
    // when it cannot be asked, the bill comes onto the till all the same
    // (`unknown`), and its sale or hold takes it off hold. The held bill is
    // the one listed: a bill given its hold number since is another.
    enum class Outcome { Recalled, Gone, LinesMissing };
    Outcome outcome = Outcome::Gone;
    bool unknown = false;
    QStringList missing;
    Recordset head;
    Recordset lines;
    Recordset payMode;
    HeldBill held;
    UnitOfWork work(QStringLiteral("recall of held invoice ") + invNo);
    work.tell(QStringLiteral("the bill is no longer on hold"), QStringLiteral("it is still on hold"));
    try {
        work.run([&] {
            outcome = Outcome::Gone;
            missing.clear();
            QVariantList params;
            const QString match = listed.where(&params);
            head = db().query(QStringLiteral("select * from POS_ItemSaleHold  where ") + match, params);
            if (head.EOF_())
                return;
            held = HeldBill::of(head);
            lines = queryLines(held.salesId);
            // Every held line must come back whole: a line whose item or
            // sales point has gone cannot stand on the bill. The item is
            // found by the id the hold stored; an item without a style code
            // is still there, and its line comes back as the hold took it
            // (as Tender would have sold it).
            for (Recordset l = lines; !l.EOF_(); l.MoveNext())
                if (l.isNull(QStringLiteral("FoundItem")) || l.isNull(QStringLiteral("FoundSalesPoint")))
                    missing << plainNumber(l.number(QStringLiteral("SLNO")));
            if (!missing.isEmpty()) {
                outcome = Outcome::LinesMissing;
                return;
            }
            payMode = db().query(QStringLiteral("select * from POS_PaymentModes where PayCode=?"),
                                 {keyParam(head.text(QStringLiteral("Payment")))});
            // Only the till whose delete finds the header recalls it. The
            // header was read inside this unit of work, which no other
            // till's can interleave.
            if (removeHeldBill(held) == 0)
                return;
            // Looked up by its mark after a lost answer.
            work.identify(work.document());
            outcome = Outcome::Recalled;
        });
    } catch (const DbError& e) {
        if (e.kind() != DbError::OutcomeUnknown || outcome != Outcome::Recalled) {
            msgBox(QStringLiteral("The held invoice could not be recalled; it stays on hold.\n") + e.message(),
                   MbIcon::Critical);
            return;
        }
        unknown = true;
    }
    if (outcome == Outcome::Gone) {
        msgBox(noLongerHeldText(invNo), MbIcon::Information);
        getsalesid();
        return;
    }
    if (outcome == Outcome::LinesMissing) {
        msgBox(QStringLiteral("Held Invoice No: ") + invNo
                   + QStringLiteral(" can't be recalled: the item or sales point of line(s) ")
                   + missing.join(QStringLiteral(", "))
                   + QStringLiteral(" is no longer in the master list. Remove it and ring the bill again."),
               MbIcon::Exclamation);
        return;
    }

    // The header into the sale window, in the order its boxes expect: each
    // write runs that box's own change behaviour.
    auto& sale = form<frmItemSale>();
    sale.FlxItemDetailes->setRows(1);
    sale.TxtSalesId->setText(head.text(QStringLiteral("SalesId")));
    sale.TxtInVoiceNo->setText(head.text(QStringLiteral("InvNo")));
    const QDate d = head.date(QStringLiteral("InvDate"));
    if (d.isValid())
        sale.DtpInvDate->setDate(d);
    sale.txttotitems->setText(plainNumber(head.number(QStringLiteral("TotItems"))));
    sale.txttotqty->setText(plainNumber(roundHalfEven2(head.number(QStringLiteral("TotQty")))));
    sale.txtNetAmount->setText(format00(head.number(QStringLiteral("NetAmount"))));
    sale.txtgrossamount->setText(format00(head.number(QStringLiteral("GrosAmount"))));
    sale.txtVATAmount->setText(format00(head.number(QStringLiteral("VatAmount"))));
    sale.TxtCashDiscound->setText(QLatin1Char(' ') + format00(head.number(QStringLiteral("CashDiscound"))));
    sale.txtAmoundReceived->setText(format00(round2(head.number(QStringLiteral("AmountRecieved")))));
    sale.txtBalanceAmount->setText(format00(head.number(QStringLiteral("BalanceAmount"))));
    const double discount = val(sale.TxtCashDiscound->text());
    const double gross = val(sale.txtgrossamount->text());
    if (discount > 0 && gross != 0)
        sale.txtDiscountPer->setText(format00(discount * 100 / gross));
    sale.txtcardamount->setText(format00(head.number(QStringLiteral("Cardamount"))));
    if (!payMode.EOF_()) {
        sale.txtpaymentcode->setText(payMode.text(QStringLiteral("PayCode")));
        sale.txtpaymentmode->setText(payMode.text(QStringLiteral("PayType")));
    }
    // A held bill keeps no customer: it comes back as the cash customer,
    // code and VAT number included.
    sale.txtSoldTo->setText(QStringLiteral("Cash Customer").toUpper());
    sale.txtRegNo->setText(QStringLiteral("1"));
    sale.txtCustVatNo->setText(QString());
    loadLines(lines);

    if (unknown) {
        // The bill on the till settles it: its Tender or Hold takes the
        // held rows off if they are still there. Nothing is left to look up.
        lostAnswers().settle(work.sent(), false);
        sale.mayStillBeHeld(held);
        msgBox(QStringLiteral("Held Invoice No: %1 is on the till now. The database server was told to take it off "
                              "hold, but its answer did not come back and the server cannot be asked now, so it may "
                              "still be among the held invoices as well: Tender or Hold takes it off hold as it "
                              "stores the bill.")
                   .arg(plainNumber(val(invNo))),
               MbIcon::Exclamation);
    } else {
        msgBox(QString::fromLatin1(kRecalledMessage) + plainNumber(val(invNo)), MbIcon::Information);
    }

    // The list goes (which brings the sale window back); the bill gets its
    // entry row with the cursor in BARCODE.
    Unload();
    EditGrid* g = sale.FlxItemDetailes;
    g->setRows(g->Rows() + 1);
    g->setRow(g->Rows() - 1);
    if (sale.isVisible())
        g->setFocus();
    g->setCol(frmItemSale::colBarcode);
    g->StartEdit();
    g->EditPosition(EditGrid::editCaretAtClick);
    sale.cmdscantiems_Click();
}

void frmSearchHold::cmdFind_Click()
{
    const HeldBill bill = currentHeldBill();
    if (bill.isEmpty())
        return;
    const int listRow = flxItemDetails->Row() < 1 ? 1 : flxItemDetails->Row();
    const QString invNo = flxItemDetails->TextMatrix(listRow, colInvNo).trimmed();
    // A Remove of this bill whose answer was lost is looked up first: it
    // took the bill off hold, or the bill is removed now.
    if (!earlierRemoveLetsGoOn(bill, invNo))
        return;
    // The held bill listed, and no other given its hold number since, goes
    // off hold in one unit of work. When the answer to its commit is lost,
    // the server is asked whether it is still held before the cashier is
    // told anything.
    bool removing = false;
    UnitOfWork work(QStringLiteral("removal of held invoice ") + invNo);
    work.tell(QStringLiteral("the bill is no longer on hold"), QStringLiteral("it is still on hold"));
    try {
        work.run([&] {
            removing = removeHeldBill(bill) > 0;
            if (removing)
                work.identify(work.document());
        });
    } catch (const DbError& e) {
        if (e.kind() == DbError::OutcomeUnknown && !removing) {
            // It was not on hold: there was nothing to take off.
            msgBox(noLongerHeldText(invNo), MbIcon::Information);
            getsalesid();
            return;
        }
        if (e.kind() == DbError::OutcomeUnknown) {
            // The row stays listed, and the list remembers the Remove: the
            // bill's next Remove or Recall looks it up first.
            msgBox(QStringLiteral("%1 Once the server answers, press Remove again: it takes the bill off hold if it "
                                  "is still held, and the list then shows the held invoices as they are.")
                       .arg(notKnownYetText(heldInvoiceText(invNo), QStringLiteral("removed"),
                                            QStringLiteral("take it off hold"))),
                   MbIcon::Exclamation);
            if (lostRemoveOf(bill) < 0)
                lostRemoves().append(
                    {bill, invNo, lblTillID->text().trimmed(), lblUser->text().trimmed(), work.sent()});
            return;
        }
        msgBox(QStringLiteral("The held invoice could not be removed; it stays on hold.\n") + e.message(),
               MbIcon::Critical);
        // A server that could not be reached is not read again: the list
        // stays as it is.
        if (e.kind() != DbError::Unreachable)
            getsalesid();
        return;
    }
    // Recalled or removed meanwhile (by another till, or by a Remove whose
    // answer was lost): the list is read again as it stands.
    if (!removing)
        msgBox(noLongerHeldText(invNo), MbIcon::Information);
    getsalesid();
}

void frmSearchHold::cmdClose_Click()
{
    // The sales-return window is enabled again only when it is open.
    enableWindow(QStringLiteral("frmSalesreturn"));
    Unload();
}

void frmSearchHold::Form_Unload()
{
    // A Remove whose answer was lost is looked up before the list goes.
    tellEarlierRemoves(true);
    // However the list goes, the sale window is back and usable.
    auto& sale = form<frmItemSale>();
    sale.Show();
    sale.setEnabled(true);
}
