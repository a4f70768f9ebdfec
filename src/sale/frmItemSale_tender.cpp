// Tender, Re Print, Pay Mode and the receipt of the sale window.
#include "sale/frmItemSale.h"

#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "platform/QrBitmap.h"
#include "platform/SaveJournal.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"
#include "sale/Receipt.h"
#include "sale/VatQr.h"
#include "sale/frmSearchHold.h"
#include "sale/frmpaymentmode.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimeEdit>


namespace {

// The QR time stamp: date, one blank, 24-hour time, no zone.
QString qrTimeStamp(const QDate& d, const QTime& t)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// ====================================================================== Pay Mode

// Pay Mode (F12): the payment dialog for cash and card.
void frmItemSale::cmdpaymode_click()
{
    EditGrid* g = FlxItemDetailes;
    if (refuseTypedCode())
        return;
    if (g->Rows() == 2) {
        msgBox(QStringLiteral("please Enter at least one item to Pay"), MbIcon::Information);
        g->setFocus();
        return;
    }
    // The card amount offered is the net of the lines as they stand.
    workOutBill();
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdDelete->setEnabled(true);
    Frame1->setEnabled(true);
    setCancelButton(cmdCancel);

    // The dialog acts as a modal one: the sale window waits, disabled,
    // until the dialog goes.
    setEnabled(false);
    auto& dialog = form<frmpaymentmode>();
    dialog.Show();
    dialog.txtamount->setText(txtNetAmount->text());
}

// ====================================================================== Tender

// Tender (F2): checks the bill, saves it with its lines and the stock
// change, prints the receipt and starts the next bill.
void frmItemSale::cmdSave_click()
{
    EditGrid* g = FlxItemDetailes;

    // A held bill whose outcome is not known is looked up as a hold.
    if (m_unsettledHeld) {
        settleHeldBill();
        return;
    }
    if (refuseTypedCode())
        return;

    if (g->Rows() == 2 && cell(std::max(g->Row(), 1), colBarcode).isEmpty()) {
        // A bill whose only line went after a price was refused on it.
        if (refuseAfterRefusedPrice(QStringLiteral("Tender")))
            return;
        msgBox(QStringLiteral("please Enter at least one item to Save it"), MbIcon::Information);
        g->setFocus();
        return;
    }
    // What the bill start could not read is read first.
    if (!m_billStart.ready())
        return;
    if (TxtInVoiceNo->text().isEmpty()) {
        msgBox(QStringLiteral("please Enter the Invoice Number"), MbIcon::Information);
        g->setFocus();
        return;
    }

    // Only rows that wait for a code are dropped; every line left is
    // totalled here and stored below, the same lines, each charged at its
    // quantity times its price as they stand now (a price or quantity still
    // being typed included), so the stored bill and the receipt agree with
    // the lines.
    for (int r = g->Rows() - 1; r >= 1; --r)
        if (isEntryRow(r) && !g->RemoveItem(r))
            g->setRows(r); // the only row under the header
    workOutBill();
    if (refuseAfterRefusedPrice(QStringLiteral("Tender")))
        return;
    txttotitems->setText(plainNumber(g->Rows() - 1));

    // Every line's quantity is a number other than 0, so that the header
    // stored is the sum of the lines stored.
    for (int r = 1; r < g->Rows(); ++r)
        if (val(cell(r, colQty)) == 0 || !isQuantityText(cell(r, colQty))) {
            g->setRow(r);
            g->setCol(colQty);
            showBanner(QString::fromLatin1(kInvalidQtyMessage));
            return;
        }
    if (salewindow::refuseEmptyBill(g, txtNetAmount))
        return;
    // A cash discount that leaves nothing to pay is refused as well.
    // The amount due is money: two decimals (a discount typed with three
    // would otherwise store, print and encode 43.695).
    const QString due = plainNumber(round2(val(txtNetAmount->text()) - val(TxtCashDiscound->text())));
    if (val(due) <= 0) {
        msgBox(salewindow::netAmountMessage(), MbIcon::Information);
        TxtCashDiscound->setFocus();
        sys::selectAllFocused();
        return;
    }
    txtNetAmount->setText(due);

    const double paid = val(plainNumber(val(txtAmoundReceived->text()) + val(txtcardamount->text())));
    if (val(txtNetAmount->text()) > paid) {
        msgBox(QStringLiteral("Payment Not Enough."), MbIcon::Information);
        sys::focusAndSelect(txtAmoundReceived);
        return;
    }

    if (billMode == 1) {
        // Header, lines and stock in one transaction: all of them or none.
        // The numbers are taken inside it, under the lock that keeps two
        // tills from sharing one.
        const QString oldShift = txtopencode->text();
        const QString oldSalesId = TxtSalesId->text();
        const QString oldInvNo = TxtInVoiceNo->text();
        const QString oldWords = TxtAmountinWords->text();
        // The bill has one moment, the time it is saved: the stored time,
        // the QR code's time stamp and the receipt's time all show it, so
        // that every reprint, which works from the stored bill, agrees with
        // the original.
        const QTime nowTime = sys::now().time();
        const QTime savedAt(nowTime.hour(), nowTime.minute(), nowTime.second());
        dtpinvtime->setTime(savedAt);
        lbltime->setText(sys::timeText(savedAt));
        qint64 invNo = 0;
        QString stamp = qrTimeStamp(DtpInvDate->date(), savedAt);
        const QString till = sqlValue(txttillno->text());
        const qint64 userId = currentUserId;
        bool storedBefore = false;
        UnitOfWork work(QStringLiteral("bill ") + TxtInVoiceNo->text().trimmed());
        work.tell(QStringLiteral("it is in the bill list"), QStringLiteral("ring it up again"));
        work.describe(salewindow::billDetails(txtNetAmount->text(), g->Rows() - 1));
        work.mayLetGo();
        try {
            const UnitOfWork::Outcome outcome = work.run([&] {
                Recordset shift = db().query(QStringLiteral("select * from POS_OpeningCash where  userid=? and "
                                                            "TillId=? and Closed=0 order by EntryID"),
                                             {currentUserId, txttillno->text().trimmed()});
                txtopencode->setText(shift.EOF_() ? QStringLiteral("0") : shift.text(QStringLiteral("EntryID")));
                const qint64 salesId = db().nextKey(QStringLiteral("POS_ItemSale"), QStringLiteral("SalesId"));
                invNo = db().nextKey(QStringLiteral("POS_ItemSale"), QStringLiteral("InvNo"));
                // A bill is looked up by its numbers, and told from another
                // bill given the same numbers since (by another till, or
                // by this one after a restart) by its till, cashier, time
                // and total.
                work.identify(QStringLiteral("bill %1").arg(invNo),
                              DocumentLookup(QStringLiteral("POS_ItemSale"))
                                  .number(QStringLiteral("SalesId"), salesId)
                                  .number(QStringLiteral("InvNo"), invNo)
                                  .same(QStringLiteral("TillID"), till)
                                  .sentBy(QStringLiteral("UserID"), userId, QStringLiteral("cashier"))
                                  .sentBy(QStringLiteral("InvTime"), savedAt, QStringLiteral("at"))
                                  .amount(QStringLiteral("NetAmount"), numberParam(txtNetAmount->text())));
                TxtSalesId->setText(QString::number(salesId));
                TxtInVoiceNo->setText(QString::number(invNo));
                TxtAmountinWords->setText(amountInWords(val(txtNetAmount->text())));

                db().exec(QStringLiteral("insert into POS_ItemSale values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1)"),
                          QVariantList{salesId, invNo, DtpInvDate->date(), numberParam(txtRegNo->text()),
                                       sqlValue(txtSoldTo->text()), sqlValue(txttillno->text()), currentUserId,
                                       sqlValue(txtpaymentcode->text())}
                              + billFigures());
                insertToSalesDetails();
                takeStock();
                dropHeldCopy();
            });
            storedBefore = outcome == UnitOfWork::StoredBefore;
            setUnsettled({}, false);
            if (outcome == UnitOfWork::LetGo) {
                // An earlier Tender of it that cannot be looked up, which the
                // cashier found stored: cleared without storing or printing.
                startNextBill();
                return;
            }
        } catch (const DbError& e) {
            // Nothing of the bill was stored: it stays on screen as it was,
            // with its provisional number, for another Tender. A bill whose
            // outcome is not known keeps the numbers it was sent with, and
            // stays as it is until it is looked up.
            if (e.kind() != DbError::OutcomeUnknown) {
                txtopencode->setText(oldShift);
                TxtSalesId->setText(oldSalesId);
                TxtInVoiceNo->setText(oldInvNo);
                TxtAmountinWords->setText(oldWords);
                setUnsettled({}, false);
            } else {
                setUnsettled(work.document(), false);
            }
            msgBox(e.saveFailure(QStringLiteral("The bill could not be saved; nothing of it was stored and it stays "
                                                "on screen. Please press Tender again.")),
                   MbIcon::Critical);
            return;
        }
        if (storedBefore) {
            // An earlier Tender of this bill turns out stored: it goes on as
            // that saved bill. Its receipt and QR code are those of the bill
            // as stored, read back, whatever stands on screen.
            try {
                Recordset bill = db().query(QStringLiteral("select * from POS_ItemSale where SalesId=?"),
                                            {qint64(val(TxtSalesId->text()))});
                if (bill.EOF_())
                    // Deleted since: there is nothing to print, and it is
                    // not stored again.
                    throw DbError(QStringLiteral("Bill %1 was stored, but it has been deleted since: it has no "
                                                 "receipt to print, and it was not stored again.")
                                      .arg(TxtInVoiceNo->text()),
                                  {}, DbError::Stopped);
                showStoredBill(bill);
            } catch (const DbError& e) {
                msgBox(e.kind() == DbError::Stopped
                           ? e.message()
                           : QStringLiteral("Bill %1 is stored, but it could not be read back for its receipt; print "
                                            "it with Re Print.\n\n%2")
                                 .arg(TxtInVoiceNo->text(), e.message()),
                       MbIcon::Critical);
                clearfields();
                enable();
                cmdNew_Click();
                g->setCol(colBarcode);
                return;
            }
            invNo = qint64(val(TxtInVoiceNo->text()));
            stamp = qrTimeStamp(DtpInvDate->date(), dtpinvtime->time());
        }

        msgBoxUntitled(QStringLiteral("Record Saved; Press Enter Key to Print Bill!"), MbIcon::Information);

        QString hex;
        const QString payload = makeQRCodeTLV(txtSellerName->text(), txtvatno->text(), stamp, txtNetAmount->text(),
                                              txtVATAmount->text(), &hex);
        HexCode->setText(hex);
        QRCode->setText(payload);
        // The picture is this bill's own: the bitmap this save wrote, or,
        // when the folder cannot be written, the code made in memory (an
        // older file of the same number is never taken).
        const QString path = qrBitmapPath(invNo);
        QPixmap picture;
        m_lastQrFile.clear();
        if (writeQrBitmap(path, payload) && picture.load(path)) {
            m_lastQrFile = path;
            m_qrWritten.insert(invNo);
        } else {
            picture = QPixmap::fromImage(qrImage(payload));
            warnQrFolder(path);
        }
        picCanvas->setPixmap(picture);

        cristalprint();

        clearfields();
        enable();
        cmdNew_Click();
        g->setCol(colBarcode);
    }
    sys::beep();
}

// ====================================================================== an outcome not known

void frmItemSale::setUnsettled(const QString& document, bool held)
{
    const bool was = !m_unsettled.isEmpty();
    m_unsettled = document;
    m_unsettledHeld = held && !document.isEmpty();
    m_refusedTyping.reset();
    // Every key and click on the window passes here first while it lasts.
    if (!was && !document.isEmpty())
        qApp->installEventFilter(this);
    else if (was && document.isEmpty())
        qApp->removeEventFilter(this);
}

void frmItemSale::refuseWhileUnsettled()
{
    sys::beep();
    if (m_unsettledHeld) {
        msgBox(QStringLiteral("%1 may already be stored: the database server was told to hold it, but its answer did "
                              "not come back. Nothing on it can be changed until it is looked up: Tender (F2) or "
                              "Hold (Ctrl+F1) finds out whether it was held, and holds it if it was not. F2 here "
                              "settles the hold; it does not sell the bill.")
                   .arg(documentTitle(m_unsettled)),
               MbIcon::Information);
        return;
    }
    msgBox(QStringLiteral("%1 may already be stored: the database server was told to store it, but its answer did "
                          "not come back. Nothing on it can be changed until it is looked up: press Tender (F2) to "
                          "look it up.")
               .arg(documentTitle(m_unsettled)),
           MbIcon::Information);
}

bool frmItemSale::eventFilter(QObject* watched, QEvent* e)
{
    if (m_unsettled.isEmpty())
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !(w == this || isAncestorOf(w)))
        return false;
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        // Tender looks the document up; Hold/Recall does for a held bill.
        const bool lookUp = (key == Qt::Key_F2 && k->modifiers() == Qt::NoModifier)
            || (m_unsettledHeld && key == Qt::Key_F1 && k->modifiers() == Qt::ControlModifier);
        if (lookUp)
            return false;
        const bool modifierOnly = TypingRefusal::modifierOnly(key);
        if (e->type() == QEvent::ShortcutOverride) {
            // Taken as a plain key, so that no other command runs.
            if (!modifierOnly)
                e->accept();
            return !modifierOnly;
        }
        if (!modifierOnly && m_refusedTyping.tell(k))
            refuseWhileUnsettled();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (w == cmdSave || (m_unsettledHeld && w == cmdholdrecall))
            return false;
        if (m_refusedTyping.tell(false, false))
            refuseWhileUnsettled();
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        return !(w == cmdSave || (m_unsettledHeld && w == cmdholdrecall));
    default:
        return false;
    }
}

QVariantList frmItemSale::billFigures() const
{
    return {numberParam(txttotitems->text()),       numberParam(txttotqty->text()),
            numberParam(txtgrossamount->text()),    numberParam(txtVATAmount->text()),
            numberParam(txtNetAmount->text()),      numberParam(TxtCashDiscound->text()),
            numberParam(txtAmoundReceived->text()), numberParam(txtBalanceAmount->text()),
            numberParam(txtcardamount->text()),     TxtAmountinWords->text().trimmed(),
            dtpinvtime->time(),                     numberParam(txtopencode->text())};
}

void frmItemSale::insertBillLines(const QString& table)
{
    const QVariant billNo = numberParam(TxtSalesId->text());
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        db().exec(QStringLiteral("insert into ") + table + QStringLiteral(" values(?,?,?,?,?,?,1,1)"),
                  {billNo, numberParam(cell(r, colSNO)), numberParam(cell(r, colItemId)),
                   sqlValue(cell(r, colBarcode)), numberParam(cell(r, colSalesRate)), numberParam(cell(r, colQty))});
}

// The lines of the bill being saved: every row of the grid, in its order.
void frmItemSale::insertToSalesDetails() { insertBillLines(QStringLiteral("POS_SalesDetailes")); }

// Lowers the stock of every line of the bill being saved. An item without a
// stock row is sold without a stock change; stock may go below zero.
void frmItemSale::takeStock()
{
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        db().exec(
            QStringLiteral("update Item_Stock set ItemQty = ItemQty - ? where Item_ID = ? and barcode_no=?"),
            {numberParam(cell(r, colQty)), numberParam(cell(r, colItemId).trimmed()), cell(r, colBarcode).trimmed()});
}

void frmItemSale::dropHeldCopy()
{
    // The held bill the recall read, and no other: a bill another till (or
    // this one) has held under its hold number since stays on hold.
    if (m_mayStillBeHeld.isEmpty())
        return;
    frmSearchHold::removeHeldBill(m_mayStillBeHeld);
}

// ====================================================================== receipts

namespace {

ReceiptData receiptOf(frmItemSale& w)
{
    ReceiptData d;
    d.invoiceNo = w.TxtInVoiceNo->text();
    d.sellerVatNo = w.txtvatno->text();
    d.custCode = w.txtRegNo->text();
    d.custName = w.txtSoldTo->text();
    d.custVatNo = w.txtCustVatNo->text();
    d.invDate = w.DtpInvDate->date();
    d.invTime = w.lbltime->text();
    d.userId = currentUserId;
    d.userName = currentUserName;
    EditGrid* g = w.FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r)
        d.lines.append({g->TextMatrix(r, frmItemSale::colItemId), g->TextMatrix(r, frmItemSale::colStyleCode),
                        g->TextMatrix(r, frmItemSale::colDescription), g->TextMatrix(r, frmItemSale::colSalesRate),
                        g->TextMatrix(r, frmItemSale::colQty), g->TextMatrix(r, frmItemSale::colAmount)});
    d.totQty = w.txttotqty->text();
    d.totItems = w.txttotitems->text();
    d.gross = w.txtgrossamount->text();
    d.vat = w.txtVATAmount->text();
    d.discount = w.TxtCashDiscound->text();
    d.net = w.txtNetAmount->text();
    d.received = w.txtAmoundReceived->text();
    d.card = w.txtcardamount->text();
    d.payCode = w.txtpaymentcode->text();
    d.payType = w.txtpaymentmode->text();
    if (!d.invoiceNo.isEmpty())
        d.qrPath = qrBitmapPath(qint64(val(d.invoiceNo)));
    return d;
}

} // namespace

// The receipt of the bill just saved, with the QR code the save made.
void frmItemSale::cristalprint()
{
    ReceiptData d = receiptOf(*this);
    d.qrImage = picCanvas->pixmap().toImage();
    // The file only when this save wrote it for this bill.
    d.qrPath = m_lastQrFile;
    printReceipt(d, ReceiptKind::Original);
}

void frmItemSale::warnQrFolder(const QString& path)
{
    if (m_qrFolderWarned)
        return;
    m_qrFolderWarned = true;
    msgBox(QStringLiteral("The QR code folder %1 cannot be written. Receipts still print the QR code of their own "
                          "bill; please ask for the folder to be made writable.")
               .arg(QFileInfo(path).absolutePath()),
           MbIcon::Information);
}

// The duplicate receipt of the bill loaded by Re Print. Its QR code is the
// bill's own: the bitmap made when it was saved, or, when that file is
// gone, one made again from the bill as stored (and kept in its place).
void frmItemSale::cristalprintreprint()
{
    ReceiptData d = receiptOf(*this);
    const qint64 invNo = qint64(val(d.invoiceNo));
    // A bitmap found under the bill's number may belong to another bill (a
    // database made again): only one written for this bill is taken.
    if (!d.qrPath.isEmpty() && !(m_qrWritten.contains(invNo) && QFileInfo::exists(d.qrPath))) {
        const QString payload = makeQRCodeTLV(txtSellerName->text(), txtvatno->text(),
                                              qrTimeStamp(DtpInvDate->date(), dtpinvtime->time()),
                                              plainNumber(val(txtNetAmount->text())), txtVATAmount->text());
        if (writeQrBitmap(d.qrPath, payload)) {
            m_qrWritten.insert(invNo);
        } else {
            d.qrPath.clear();
            d.qrImage = qrImage(payload);
            warnQrFolder(qrBitmapPath(invNo));
        }
    }
    printReceipt(d, ReceiptKind::Duplicate);
}

// ====================================================================== Re Print

// Re Print (F1): the duplicate of this cashier's last bill on this till.
void frmItemSale::cmdreprint_click()
{
    EditGrid* g = FlxItemDetailes;
    // Only an empty bill makes way for a reprint: a line on the grid, even
    // the only one, stays until it is saved or cleared.
    const bool lineOnGrid = g->Rows() == 2 && (!cell(1, colItemId).isEmpty() || !cell(1, colBarcode).isEmpty());
    if (g->Rows() >= 3 || lineOnGrid) {
        msgBox(QStringLiteral("please clear the items or make bill for reprint!"), MbIcon::Information);
        g->setFocus();
        return;
    }
    // The receipt prints the shop's VAT number of the tax row.
    if (!m_billStart.ready())
        return;

    Recordset bill;
    try {
        const QVariant last =
            db().scalar(QStringLiteral("select max(SalesID) from POS_ItemSale  where UserID = ? and TillID=?"),
                        {currentUserId, sqlValue(txttillno->text())});
        if (!last.isNull())
            bill = db().query(QStringLiteral("select * from POS_ItemSale  where SalesId = ?"), {last});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The last bill could not be read; nothing was printed.\n\n%1").arg(e.message()),
               MbIcon::Critical);
        return;
    }
    if (bill.EOF_()) {
        msgBox(QStringLiteral("There is no bill of yours on this till to reprint."), MbIcon::Information);
        g->setFocus();
        return;
    }

    try {
        showStoredBill(bill);
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The last bill could not be read; nothing was printed.\n\n%1").arg(e.message()),
               MbIcon::Critical);
        clearfields();
        enable();
        cmdNew_Click();
        return;
    }

    msgBoxUntitled(QStringLiteral("Press Enter Key to Print Bill!"), MbIcon::Information);
    cristalprintreprint();

    startNextBill();
}

void frmItemSale::startNextBill()
{
    clearfields();
    enable();
    cmdNew_Click();
    FlxItemDetailes->setFocus();
    FlxItemDetailes->setCol(colBarcode);
}

// The stored bill on screen, header and lines, as it was sold: its
// customer with the customer's VAT number, its figures and its own time.
void frmItemSale::showStoredBill(const Recordset& bill)
{
    FlxItemDetailes->setRows(1);
    // Each box's own change behaviour runs as it is written.
    TxtSalesId->setText(bill.text(QStringLiteral("SalesId")));
    TxtInVoiceNo->setText(bill.text(QStringLiteral("InvNo")));
    txtRegNo->setText(bill.text(QStringLiteral("custcode")));
    txtSoldTo->setText(bill.text(QStringLiteral("custname")));
    DtpInvDate->setDate(bill.date(QStringLiteral("InvDate")));
    txttotitems->setText(bill.text(QStringLiteral("TotItems")));
    txttotqty->setText(plainNumber(roundHalfEven2(bill.number(QStringLiteral("TotQty")))));
    txtNetAmount->setText(format00(bill.number(QStringLiteral("NetAmount"))));
    txtgrossamount->setText(format00(bill.number(QStringLiteral("GrosAmount"))));
    txtVATAmount->setText(format00(bill.number(QStringLiteral("VatAmount"))));
    TxtCashDiscound->setText(QLatin1Char(' ') + format00(bill.number(QStringLiteral("CashDiscound"))));
    txtAmoundReceived->setText(format00(roundHalfEven2(bill.number(QStringLiteral("AmountRecieved")))));
    txtBalanceAmount->setText(format00(bill.number(QStringLiteral("BalanceAmount"))));
    if (val(TxtCashDiscound->text()) > 0 && val(txtgrossamount->text()) != 0)
        txtDiscountPer->setText(format00(val(TxtCashDiscound->text()) * 100 / val(txtgrossamount->text())));
    txtcardamount->setText(format00(bill.number(QStringLiteral("Cardamount"))));

    if (!bill.isNull(QStringLiteral("Payment"))) {
        Recordset mode = db().query(QStringLiteral("select * from POS_PaymentModes where PayCode=?"),
                                    {bill.field(QStringLiteral("Payment"))});
        if (!mode.EOF_()) {
            txtpaymentcode->setText(mode.text(QStringLiteral("PayCode")));
            txtpaymentmode->setText(mode.text(QStringLiteral("PayType")));
        }
    }

    // Its customer, with the customer's VAT number.
    txtSoldTo->setText(bill.text(QStringLiteral("custname")));
    Recordset customer = db().query(QStringLiteral("select email from POS_CustomerMaster where custcode=?"),
                                    {bill.field(QStringLiteral("custcode"))});
    txtCustVatNo->setText(customer.EOF_() ? QString() : customer.text(0));

    getDetails();
    salewindow::showStoredFigures(bill, QStringLiteral("InvTime"), txtgrossamount, txtVATAmount, txtNetAmount,
                                  dtpinvtime, lbltime);
}

// The lines of the bill being reprinted, in their order. A line whose item
// has left the catalogue is still shown, without its code and name.
void frmItemSale::getDetails()
{
    EditGrid* g = FlxItemDetailes;
    g->setRows(1);
    Recordset rs = db().query(
        QStringLiteral("select Sal.SLNO, Sal.ItemId, Sal.BatchNo, Med.itemcode, Med.ItemName, Sal.SalesRate, "
                       "Sal.SalesQty from POS_SalesDetailes As Sal left join Item_Master as Med "
                       "on Med.Itemid=Sal.ItemId where Sal.salesid = ? order by Sal.SLNO"),
        {numberParam(TxtSalesId->text())});
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int r = g->Rows();
        g->setRows(r + 1);
        const QString rate = format00(rs.number(5));
        setCell(r, colSNO, plainNumber(rs.number(0)));
        setCell(r, colItemId, nullToEmpty(rs.field(1)));
        setCell(r, colBarcode, nullToEmpty(rs.field(2)));
        setCell(r, colStyleCode, nullToEmpty(rs.field(3)));
        setCell(r, colDescription, nullToEmpty(rs.field(4)));
        setCell(r, colSalesRate, rate);
        setCell(r, colQty, nullToEmpty(rs.field(6)));
        setCell(r, colAmount, plainNumber(rs.number(6) * val(rate)));
    }
    setEnabled(true);
}
