// The purchase window's save: a new purchase, or the edit of the purchase the
// purchase finder loaded; each is one transaction with its lines, stock and
// price updates and vouchers; then the bill.
#include "purchase/frmItemPurchase.h"

#include "app/AccountModule.h"
#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/StockEntryRow.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/PendingSave.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {
// Thrown inside a save's transaction for a refusal found there: the save is
// rolled back and the message shown.
struct Refusal {
    QString message;
    QWidget* focus = nullptr; // the box the user is sent back to
};

const char* const kCreditLedgerMessage =
    "A credit purchase needs a supplier with a ledger account: look the supplier up by its code or pick it from "
    "the supplier list.";
} // namespace

bool frmItemPurchase::saveChecks()
{
    FlexGrid* g = FlxItemDetailes;
    if (g->Rows() == 2 && cell(row->currentLine(), colGroup).isEmpty()) {
        msgBox(QStringLiteral("please Enter at least one item to Save it"));
        g->setFocus();
        return false;
    }
    if (TxtInVoiceNo->text().isEmpty()) {
        msgBox(QStringLiteral("please Enter the Invoice Number"));
        TxtInVoiceNo->setFocus();
        return false;
    }
    // The number is stored as a whole number that comes back as typed; a
    // loaded purchase's own number, left as it was, is kept whatever it is.
    if (!invoiceNumberUntouched() && !stockentry::isDocumentNumber(TxtInVoiceNo->text())) {
        msgBox(stockentry::documentNumberRefusal(QStringLiteral("Invoice Number")));
        TxtInVoiceNo->setFocus();
        TxtInVoiceNo->selectAll();
        return false;
    }
    removeBlankRow();
    for (int r = 1; r < g->Rows(); ++r)
        if (cell(r, colSalesRate).isEmpty() || val(cell(r, colSalesRate)) == 0) {
            g->setCol(colSalesRate);
            return false;
        }
    if (g->Rows() == 1) {
        msgBox(QStringLiteral("No Item added in the Item List"));
        return false;
    }
    if (val(txtNetAmount->text()) <= 0) {
        msgBox(QStringLiteral("The Net amount can't be zero or negetive value, please change the values"));
        cmdscantiems_Click();
        return false;
    }
    // A purchase is stamped with its user and taxed at the shop's rate.
    if (txtuserid->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Your user account (") + currentUserName.trimmed()
               + QStringLiteral(") could not be found in the user list; the purchase cannot be saved. Please log "
                                "in again."));
        return false;
    }
    if (txtvat_perc->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("The shop's tax settings (tax row 1) are missing; the purchase cannot be saved. "
                              "Please ask the administrator to enter them."));
        return false;
    }
    return true;
}

bool frmItemPurchase::invoiceNumberUntouched() const
{
    return check == 2 && loadedPurchase > 0 && TxtInVoiceNo->text() == loadedInvoiceNo;
}

QVariant frmItemPurchase::invoiceNumberParam() const
{
    return invoiceNumberUntouched() ? stockentry::storedNumberParam(loadedInvoiceNo)
                                    : stockentry::documentNumberParam(TxtInVoiceNo->text());
}

// A credit purchase credits the ledger of the supplier whose code is shown,
// as the supplier's row holds it inside the save's unit of work (a change
// another station saved meanwhile counts); a cash purchase stores the
// supplier's ledger as it stands. Throws Refusal when a credit purchase has
// no supplier with a ledger.
void frmItemPurchase::creditLedgerCheck()
{
    if (txtpaymentcode->text().trimmed() != QLatin1String("2"))
        return;
    const double code = val(txtSupcode->text());
    Recordset rs;
    if (code != 0)
        rs = db().query(QStringLiteral("select ledgerid from Item_SupplierMaster where supcode=? and supcode <> 0"),
                        {boundNumber(code)});
    if (code == 0 || rs.EOF_() || rs.number(0) <= 0)
        throw Refusal{QString::fromLatin1(kCreditLedgerMessage), txtSupcode};
    txtSupaccode->setText(plainNumber(rs.number(0)));
}

void frmItemPurchase::showRefusal(const QString& message, QWidget* focus)
{
    msgBox(message);
    if (focus)
        focus->setFocus();
}

void frmItemPurchase::cmdSave_Click()
{
    // A purchase whose save's answer was lost is looked up first: found
    // stored, the window goes on as after that save; found not stored, the
    // screen (the purchase as it was sent) is stored now.
    if (!lookUpHeld(true))
        return;
    // What the purchase's start could not read is read first: the checks
    // below never take a failed read for a missing user or tax row.
    if (!m_start->ready())
        return;
    if (!saveChecks())
        return;
    if (check == 1) {
        if (!saveNew())
            return;
    } else if (check == 2) {
        if (loadedPurchase <= 0) {
            msgBox(QStringLiteral("No saved purchase is loaded for editing: use Find/Edit to choose the purchase "
                                  "to change, or New to enter a new one."));
            return;
        }
        if (!saveEdit())
            return;
    } else {
        return;
    }
    afterSave();
}

bool frmItemPurchase::lookUpHeld(bool askToPrint)
{
    if (!m_pending->isHeld())
        return true;
    const bool edit = m_heldEdit;
    return m_pending->goesOn([&] {
        if (edit)
            finishEdit(askToPrint);
        else
            finishNew(askToPrint);
        afterSave();
    }, askToPrint ? PendingSave::Then::Store : PendingSave::Then::Clear);
}

QString frmItemPurchase::purchaseHeader() const
{
    return QStringLiteral("supplier %1, invoice %2")
        .arg(plainNumber(val(txtSupcode->text())), plainNumber(val(TxtInVoiceNo->text())));
}

bool frmItemPurchase::saveNew()
{
    txtopencode->setText(QStringLiteral("0"));
    if (txttillno->text().isEmpty()) {
        computerName = sys::computerName();
        txttillno->setText(sys::tillId());
        if (txttillno->text().isEmpty()) {
            msgBox(QStringLiteral("please  clear and reenter item to Save it"));
            return false;
        }
    }
    row->prepareLinesForSave();
    const QString oldId = txtpurchaseid->text();
    const QString oldTrans = txtTransNo->text();
    const QString oldLedger = txtSupaccode->text();
    const double net = val(txtNetAmount->text());
    UnitOfWork work(QStringLiteral("purchase ") + txtpurchaseid->text().trimmed());
    work.tell(QStringLiteral("it is in the purchase list"), QStringLiteral("enter it again"));
    work.describe(purchaseHeader());
    try {
        work.run([&] {
            creditLedgerCheck();
            const qint64 trNo = nextTransNo();
            const qint64 purchaseId = db().nextKey(QStringLiteral("Item_Purchase"), QStringLiteral("PurchaseId"));
            // Found stored by its mark, the purchase is the row of its
            // number, till and the transaction number of its vouchers; its
            // supplier, invoice and total may be changed by Find/Edit since.
            work.identify(QStringLiteral("purchase %1").arg(purchaseId),
                          DocumentLookup(QStringLiteral("Item_Purchase"))
                              .number(QStringLiteral("PurchaseId"), purchaseId)
                              .same(QStringLiteral("TillID"), sqlValue(txttillno->text()))
                              .same(QStringLiteral("TransNo"), trNo)
                              .asSent(QStringLiteral("SupCode"), numberParam(txtSupcode->text()),
                                      QStringLiteral("supplier"))
                              .asSent(QStringLiteral("InvNo"), invoiceNumberParam(), QStringLiteral("invoice"))
                              .amount(QStringLiteral("NetAmount"), numberParam(txtNetAmount->text()),
                                      QStringLiteral("net")));
            txtTransNo->setText(QString::number(trNo));
            txtpurchaseid->setText(QString::number(purchaseId));
            lblamountinwords->setText(amountInWords(net));
            db().exec(QStringLiteral("insert into Item_Purchase values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1)"),
                      {purchaseId, invoiceNumberParam(), DtpInvDate->date(), dtpinvtime->time(),
                       sqlValue(txttillno->text()), numberParam(txtuserid->text()), numberParam(txtSupcode->text()),
                       sqlValue(txtSoldTo->text()), sqlValue(txtcustometype->text()), numberParam(txtSupaccode->text()),
                       sqlValue(txtremarkdesc->text()), numberParam(txtpaymentcode->text()),
                       numberParam(txttotitems->text()), numberParam(txttotqty->text()),
                       numberParam(txtgrossamount->text()), numberParam(txtVATtotal->text()),
                       numberParam(txtdiscountamount->text()), numberParam(txtNetAmount->text()),
                       lblamountinwords->text().trimmed(), 0, trNo});
            insertToSalesDetails(purchaseId);
            takeStock();
            voucherTrans(trNo);
        });
    } catch (const Refusal& r) {
        txtpurchaseid->setText(oldId);
        txtTransNo->setText(oldTrans);
        txtSupaccode->setText(oldLedger);
        showRefusal(r.message, r.focus);
        return false;
    } catch (const DbError& e) {
        // A purchase whose outcome is not known stays on screen as it was
        // sent, with the numbers it was sent with, until it is looked up.
        if (e.kind() == DbError::OutcomeUnknown) {
            m_pending->hold(work);
            m_heldEdit = false;
        } else {
            txtpurchaseid->setText(oldId);
            txtTransNo->setText(oldTrans);
            txtSupaccode->setText(oldLedger);
        }
        msgBox(e.saveFailure(QStringLiteral("The purchase could not be saved; nothing of it was stored and it "
                                            "stays on screen. Please save it again.")),
               MbIcon::Critical);
        return false;
    }
    finishNew(true);
    return true;
}

void frmItemPurchase::finishNew(bool askToPrint)
{
    // The invoice printed is read from the purchase as stored.
    if (askToPrint
        && msgBox(QStringLiteral("Record Saved; Do you want to print this invoice?"), MbIcon::Information,
                  MbButtons::YesNo)
            == MbResult::Yes)
        cristalprint();
    enable();
    txtgrossamount->clear();
    txtdiscountamount->clear();
    txtNetAmount->clear();
    clearfields();
    cmdNew_Click();
    FlxItemDetailes->setFocus();
    FlxItemDetailes->setRows(1);
}

bool frmItemPurchase::saveEdit()
{
    Recordset rights;
    try {
        rights = db().query(QStringLiteral("select UType from App_UserManagement where Id = ?"), {currentUserId});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The user's rights could not be read; nothing was saved.\n\n%1").arg(e.message()),
               MbIcon::Critical);
        return false;
    }
    if (rights.EOF_() || rights.number(0) != 1) {
        msgBox(QStringLiteral("The user ") + currentUserName + QStringLiteral("  doesn't have a privilage to edit"));
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            box->selectAll();
        return false;
    }
    row->prepareLinesForSave();
    const qint64 purchaseId = loadedPurchase;
    const QString oldTrans = txtTransNo->text();
    const QString oldLedger = txtSupaccode->text();
    const double net = val(txtNetAmount->text());
    // An edit writes the purchase as it stands on screen. One whose answer
    // did not come back stays on screen as it was sent until it is looked
    // up (editLookup): found stored, it is not run twice.
    const QString change = QStringLiteral("the change to purchase %1").arg(purchaseId);
    UnitOfWork work(change);
    work.tell(QStringLiteral("it is in the purchase list"), QStringLiteral("save it again"));
    work.describe(QStringLiteral("supplier %1, invoice %2, total %3, %4 lines")
                      .arg(txtSupcode->text().trimmed(), TxtInVoiceNo->text().trimmed(), format00(net))
                      .arg(row->lineCount()));
    try {
        work.run([&] {
            creditLedgerCheck();
            const Recordset header =
                db().query(QStringLiteral("select TransNo from Item_Purchase where PurchaseId=?"), {purchaseId});
            if (header.EOF_())
                throw Refusal{QStringLiteral("The purchase ") + QString::number(purchaseId)
                              + QStringLiteral(" is no longer stored; nothing was saved.")};
            // The purchase's transaction number as it is stored: its own, or
            // the one an earlier save of a change took. A purchase without
            // one gets one: its vouchers must never be confused with those of
            // another entry, and are posted under that one number however
            // often the change is saved.
            qint64 trNo = qint64(header.number(0));
            if (trNo <= 0)
                trNo = nextTransNo();
            txtTransNo->setText(QString::number(trNo));
            work.identify(change, editLookup(purchaseId, trNo));
            lblamountinwords->setText(amountInWords(net));
            db().exec(QStringLiteral("update Item_Purchase set InvNo = ?,InvDate = ?,Remark_desc = ?,UserID = ?,"
                                     "TotItems = ?,TotQty = ?,NetAmount = ?,GrossAmount = ?,VatAmount = ?,"
                                     "CashDiscount = ?,AmountInWords = ?,supcode=?,supName=?,SupType=?,SupLedgerId=?,"
                                     "Transno=?,Payment=? where PurchaseID= ?"),
                      {invoiceNumberParam(), DtpInvDate->date(), sqlValue(txtremarkdesc->text()),
                       numberParam(txtuserid->text()), numberParam(txttotitems->text()), numberParam(txttotqty->text()),
                       numberParam(txtNetAmount->text()), numberParam(txtgrossamount->text()),
                       numberParam(txtVATtotal->text()), numberParam(txtdiscountamount->text()),
                       lblamountinwords->text().trimmed(), numberParam(txtSupcode->text()), sqlValue(txtSoldTo->text()),
                       sqlValue(txtcustometype->text()), numberParam(txtSupaccode->text()), trNo,
                       numberParam(txtpaymentcode->text()), purchaseId});
            // The stored lines, read as they stand under the save's lock (another
            // station's change since the load counts, no line is taken back
            // twice), come back out of their items' stock and cost; the new lines
            // are then averaged on as if entered in their place.
            const auto stored = storedLinesByItem(purchaseId);
            db().exec(QStringLiteral("delete from Item_PurchaseDetails where purchaseId = ?"), {purchaseId});
            insertToSalesDetails(purchaseId);
            const QHash<qint64, double> kept = takeBackStoredLines(stored);
            takeStock();
            for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                db().exec(QStringLiteral("update Item_Master set CostRate = ? where Itemid = ?"),
                          {boundNumber(it.value()), it.key()});
            db().exec(QStringLiteral("delete from Ac_Voucher where transno = ?"), {trNo});
            voucherTrans(trNo);
        });
    } catch (const Refusal& r) {
        txtTransNo->setText(oldTrans);
        txtSupaccode->setText(oldLedger);
        showRefusal(r.message, r.focus);
        return false;
    } catch (const DbError& e) {
        // A change whose outcome is not known stays on screen as it was
        // sent until it is looked up.
        if (e.kind() == DbError::OutcomeUnknown) {
            m_pending->hold(work);
            m_heldEdit = true;
        } else {
            txtTransNo->setText(oldTrans);
            txtSupaccode->setText(oldLedger);
        }
        msgBox(e.saveFailure(QStringLiteral("The purchase could not be updated; nothing of the change was stored "
                                            "and it stays on screen. Please save it again.")),
               MbIcon::Critical);
        return false;
    }
    finishEdit(true);
    return true;
}

void frmItemPurchase::finishEdit(bool askToPrint)
{
    // The bill prints the purchase just stored.
    txtpurchaseid->setText(QString::number(loadedPurchase));
    if (askToPrint
        && msgBox(QStringLiteral("Record Updated; Do you want to print this invoice?"), MbIcon::Information,
                  MbButtons::YesNo)
            == MbResult::Yes) {
        msgBoxUntitled(QStringLiteral("Record Updated; Press Enter Key to Print Bill!"), MbIcon::Information);
        cristalprint();
        txtgrossamount->clear();
        txtdiscountamount->clear();
        txtNetAmount->clear();
        clearfields();
    }
    enable();
    FlxItemDetailes->setRows(1);
}

DocumentLookup frmItemPurchase::editLookup(qint64 purchaseId, qint64 trNo) const
{
    // The purchase by its number and the transaction number of its vouchers
    // (which an edit keeps), holding what the change wrote: holding other
    // values, it was changed since.
    // The purchase with what its lines add up to (n lines, q the items by
    // their quantities, c and s their cost and sales values), each read from
    // its own lines: columns of a derived table, which the server lets a sum
    // take.
    const auto ofLines = [](const char* what) {
        return QStringLiteral("(select %1 from Item_PurchaseDetails d where d.purchaseId = h.PurchaseId)")
            .arg(QLatin1String(what));
    };
    const QString purchase = QStringLiteral("(select h.PurchaseId, h.TransNo, h.InvNo, h.SupCode, h.Payment, "
                                            "h.NetAmount, %1 as n, %2 as q, %3 as c, %4 as s from Item_Purchase h) p")
                                 .arg(ofLines("count(*)"), ofLines("coalesce(sum(d.ItemId * d.PurchaseQty), 0)"),
                                      ofLines("coalesce(sum(d.costRate * d.PurchaseQty), 0)"),
                                      ofLines("coalesce(sum(d.SalesRate * d.PurchaseQty), 0)"));
    // The lines as this save writes them.
    double items = 0, cost = 0, sales = 0;
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r) {
        const double qty = val(cell(r, colQty));
        items += val(cell(r, colId)) * qty;
        cost += val(cell(r, colPurRate)) * qty;
        sales += val(cell(r, colSalesRate)) * qty;
    }
    return DocumentLookup(purchase)
        .number(QStringLiteral("PurchaseId"), purchaseId)
        .same(QStringLiteral("TransNo"), trNo)
        .asSent(QStringLiteral("SupCode"), numberParam(txtSupcode->text()), QStringLiteral("supplier"))
        .asSent(QStringLiteral("InvNo"), invoiceNumberParam(), QStringLiteral("invoice"))
        .asSent(QStringLiteral("Payment"), numberParam(txtpaymentcode->text()))
        .asSent(QStringLiteral("n"), FlxItemDetailes->Rows() - 1, QStringLiteral("lines"))
        .amount(QStringLiteral("NetAmount"), numberParam(txtNetAmount->text()), QStringLiteral("net"))
        .amount(QStringLiteral("q"), items)
        .amount(QStringLiteral("c"), cost)
        .amount(QStringLiteral("s"), sales);
}

void frmItemPurchase::afterSave()
{
    forgetLoadedPurchase();
    sys::beep();
    cmdCancel_Click();
}

void frmItemPurchase::insertToSalesDetails(qint64 purchaseId)
{
    FlexGrid* g = FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r)
        db().exec(QStringLiteral("insert into Item_PurchaseDetails values(?,?,?,?,?,?,?,?,?,1,1)"),
                  {purchaseId, numberParam(cell(r, colId)), numberParam(cell(r, colSlNo)),
                   sqlValue(cell(r, colGroup)), sqlValue(cell(r, colName)), numberParam(cell(r, colPurRate)),
                   numberParam(cell(r, colQty)), numberParam(cell(r, colSalesRate)), numberParam(cell(r, colAmount))});
}

void frmItemPurchase::takeStock() { row->takeStock(); }

QMap<qint64, QList<stockentry::StoredLine>> frmItemPurchase::storedLinesByItem(qint64 purchaseId)
{
    QMap<qint64, QList<stockentry::StoredLine>> byItem;
    Recordset rs = db().query(QStringLiteral("select ItemId, PurchaseQty, costRate from Item_PurchaseDetails "
                                             "where purchaseId = ? order by SLNO desc"),
                              {purchaseId});
    for (; !rs.EOF_(); rs.MoveNext())
        byItem[qint64(rs.number(0))].append({rs.number(1), rs.number(2)});
    return byItem;
}

QHash<qint64, double> frmItemPurchase::takeBackStoredLines(
    const QMap<qint64, QList<stockentry::StoredLine>>& stored)
{
    // The new lines by item, in the order the save books them.
    QMap<qint64, QList<stockentry::StoredLine>> lines;
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        if (row->isLine(r))
            lines[qint64(val(cell(r, colId)))].append({val(cell(r, colQty)), val(cell(r, colPurRate))});
    QHash<qint64, double> kept;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        Recordset item = db().query(
            QStringLiteral("select StockIn, Stockout, CostRate from Item_Master where Itemid = ?"), {it.key()});
        // An item deleted since has no stock to take back.
        if (item.EOF_())
            continue;
        double taken = 0;
        for (const stockentry::StoredLine& l : it.value())
            taken += l.qty;
        const stockentry::StockBase base =
            stockentry::withoutStoredLines(item.number(0) - item.number(1), item.number(2), it.value());
        db().exec(QStringLiteral("update Item_Master set StockIn = coalesce(StockIn,0) - ?,CostRate = ? "
                                 "where Itemid = ?"),
                  {boundNumber(taken), boundNumber(base.cost), it.key()});
        // Lines left as they were leave the cost as it is, also where it
        // cannot be taken apart (stock sold past them, a cost set by hand).
        if (!base.givesBackCost && lines.value(it.key()) == it.value())
            kept.insert(it.key(), item.number(2));
    }
    return kept;
}

void frmItemPurchase::voucherTrans(qint64 trNo)
{
    const QDate date = DtpInvDate->date();
    // Ledger ids run past 32767: the supplier's is passed whole.
    const qint32 credited = txtpaymentcode->text().trimmed() == QLatin1String("1")
                                ? 1
                                : qint32(qint64(val(txtSupaccode->text())));
    postVoucher(date, 3, credited, val(txtNetAmount->text()),
                (QStringLiteral("Invoice No : ") + TxtInVoiceNo->text() + QLatin1Char(' ') + txtSoldTo->text())
                    .trimmed(),
                QStringLiteral("PURCHASE"), trNo, 1, 1);
    if (val(txtdiscountamount->text()) > 0)
        postVoucher(date, 3, 14, val(txtdiscountamount->text()),
                    (QStringLiteral("Invoice No : ") + TxtInVoiceNo->text().trimmed()).trimmed(),
                    QStringLiteral("PURCHASE"), trNo, 1, 1);
}

void frmItemPurchase::cristalprint()
{
    // The bill is this purchase's alone: selected by its purchase id, since
    // a supplier's invoice number may be carried by other purchases too.
    rpt->setReportFileName(ReportControl::programFolder() + QStringLiteral("\\Reports\\rptPurchaseBill.rpt"));
    rpt->setSelectionFormula(QStringLiteral("{Item_Purchase.PurchaseId} = ")
                             + plainNumber(val(txtpurchaseid->text())));
    rpt->setDestination(1);
    rpt->setAction(1);
}
