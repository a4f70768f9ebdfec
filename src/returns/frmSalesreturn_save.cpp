// The save of a return with its stock change, the return ticket, and the
// duplicate of the cashier's last return.
#include "returns/frmSalesreturn.h"

#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"
#include "returns/Returnable.h"

#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

namespace {

// The ticket's rules: 34 underscores for a heavy rule and 34 hyphens for a thin one. The
// 39-underscore rule closes the ticket after the font drops to size 8.
const QString kU34 = QStringLiteral("__________________________________");
const QString kH34 = QStringLiteral("----------------------------------");
const QString kU39 = QStringLiteral("_______________________________________");

// A refusal found inside the save's transaction: nothing is written.
struct SaveRefused {
    // Thrown inside work.run, so the transaction ends with nothing written. Every message of this
    // kind begins with "Line ", and cmdSave_Click uses that to show it with the information icon
    // instead of the critical one.
    QString message;
};

// One printed item. The return ticket prints the code first and the description with QTY and rate
// under it; the duplicate swaps code and description. QTY and rate are both printed through
// format00.
struct TicketLine {
    QString itemCode;
    QString description;
    QString qty;
    QString rate;
};

// What a ticket prints, each value as the window shows it.
struct Ticket {
    // In both kinds this is the text of TxtInVoiceNo; when it is empty, printTicket stops before
    // sending anything to the printer.
    QString invoiceNo;
    QString vatNo;
    QDate date;
    QString time;
    qint32 userId = 0;
    QString userName;
    QList<TicketLine> lines;
    // Only cristalprintreprint fills these two, and only the duplicate layout prints them.
    QString totQty;
    QString totItems;
    QString gross;
    QString vat;
    QString net;
};

// Chooses the heading, the VAT number line, the order of code and description, and the summary
// block that printTicket prints.
enum class TicketKind { Return, Duplicate };

// Sends one ticket to the printer from values already taken off the screen. It prints heading,
// address, date and user, the item lines and the amount summary, then ends the document. A printer
// failure only shows a message, so a return that is already stored stays stored.
void printTicket(const Ticket& t, TicketKind kind)
{
    if (t.invoiceNo.isEmpty()) {
        msgBox(QStringLiteral("Please Select a Customer bill."), MbIcon::Information);
        return;
    }
    const bool dup = kind == TicketKind::Duplicate;
    const QString courier = QStringLiteral("Courier New");
    Printer& p = printer();
    p.setFontName(courier);
    p.setFontBold(true);
    p.setFontSize(16);
    p.print(2, QString());
    p.print(2, kU34);
    p.print(2, QStringLiteral(" مؤسسة زنتا للتجارة "));
    p.setFontSize(12);
    p.setFontSize(9);
    // The duplicate's heading switches to another font for its title, then goes back to Courier at
    // size 9 so the rest matches the return ticket.
    if (dup) {
        p.print(10, QStringLiteral("DUPLICATE BILL"));
        p.setFontName(QStringLiteral("Lucida Sans Unicode"));
        p.setFontSize(12);
        p.print(8, QStringLiteral("RETURN INVOICE"));
        p.print(2, kH34);
        p.setFontName(courier);
        p.setFontSize(9);
        p.print({});
    } else {
        p.print(3, QStringLiteral("RETURN / EXCHANGE TICKET"));
        p.print(2, kU34);
        p.print({});
    }
    p.print(2, QStringLiteral("(Main Road, Block Five, Ground Floor)"));
    p.print(4, QStringLiteral("(Opp. Central Market)"));
    p.print(2, kH34);
    p.setFontName(courier);
    p.setFontSize(9);
    p.setFontBold(true);
    p.print(2, QStringLiteral("Phone No:( 0500000000 )"));
    // The VAT number appears on the return ticket only; cristalprintreprint leaves vatNo empty.
    if (!dup)
        p.print({{2, QStringLiteral("VAT No")}, {15, t.vatNo}});
    // Label at column 5, separator at 20, value at 23, so the date and time values line up under
    // each other.
    p.print({{5, QStringLiteral("INV DATE: ")}, {20, QStringLiteral(" - ")}, {23, sys::shortDate(t.date)}});
    p.print({{5, QStringLiteral("INV TIME: ")}, {20, QStringLiteral(" - ")}, {23, t.time}});
    p.print({{5, QStringLiteral("User ID/UserName ")}, {24, Printer::numberText(t.userId)}, {30, t.userName}});
    p.print({});
    if (dup)
        p.print({});
    else
        p.print(2, kH34);
    p.print({{2, QStringLiteral("ITEM #")}, {20, QStringLiteral("QTY")}, {26, QStringLiteral("EXT.PRICE")}});
    p.print(2, kH34);
    // Each entry of t.lines becomes two print calls, in the order the caller collected them.
    for (const TicketLine& l : t.lines) {
        p.print(2, dup ? l.description : l.itemCode, false);
        p.print({{2, dup ? l.itemCode : l.description}, {20, format00(val(l.qty))}, {28, format00(val(l.rate))}});
    }
    p.print(2, kH34);
    p.print({});
    // Prints a label at the given column, "=" at column 13 and the value at column 16, so every
    // summary amount starts at the same place.
    const auto amountRow = [&p](int column, const QString& label, const QString& value) {
        p.print({{column, label}, {13, QStringLiteral("=")}, {16, value}});
    };
    if (dup) {
        p.print(3, QStringLiteral("INV TYPE: SALES"));
        p.print({{3, QStringLiteral("INV NO:")}, {14, QStringLiteral("=")}, {16, t.invoiceNo}});
        p.print({{3, QStringLiteral("ITEMS/QTY")}, {14, t.totQty}, {0, QStringLiteral("/") + t.totItems}});
        amountRow(2, QStringLiteral("GROSS AMT"), t.gross);
        amountRow(2, QStringLiteral("VAT AMT"), t.vat);
        p.setFontSize(11);
        p.setFontBold(true);
        // The returned total is printed in bold at size 11, then the font goes back to size 9 for
        // the lines that follow.
        amountRow(3, QStringLiteral("RETURN AMOUNT"), t.net);
        p.setFontBold(false);
        p.setFontSize(9);
        p.setFontBold(true);
    } else {
        p.print({{2, QStringLiteral("Return No:")}, {14, QStringLiteral("=")}, {18, t.invoiceNo}});
        amountRow(2, QStringLiteral("GROSS AMT"), t.gross);
        amountRow(2, QStringLiteral("VAT AMT"), t.vat);
        p.setFontSize(11);
        p.setFontBold(true);
        amountRow(2, QStringLiteral("RETURN AMT"), t.net);
        p.setFontBold(false);
        p.setFontSize(9);
        // The payment type printed on the return ticket is the fixed text "CASH", whatever the
        // bill's payment mode was.
        amountRow(2, QStringLiteral("TRANS TYPE"), QStringLiteral("CASH"));
        p.setFontBold(true);
    }
    p.print(2, kU34);
    p.print(3, QStringLiteral("Keep This Ticket Up to Checkout "));
    p.setFontSize(8);
    p.print(6, QStringLiteral("Welcome to  ZENTA FASHION"));
    p.print(2, kU39);

    // Both a false result and a non-empty lastError count as a failure, and the printer's own
    // reason is added under the message.
    const bool ok = p.endDoc();
    const QString why = p.lastError();
    if (!ok || !why.isEmpty())
        msgBox(QStringLiteral("The ticket could not be printed on the printer.\n\n%1").arg(why), MbIcon::Exclamation);
}

} // namespace

// ====================================================================== save

void frmSalesreturn::removeUncheckedRow()
{
    // Row 0 is the heading, so lines start at row 1. Only the first unticked line is removed
    // before the method returns; later unticked lines stay on the grid and are skipped by their
    // tick in the insert, stock and ticket loops.
    EditGrid* g = FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r)
        if (val(cell(r, colCheck)) == 0) {
            if (!g->RemoveItem(r))
                g->setRows(1); // the only line
            if (g->Rows() > 1)
                g->setRow(g->Rows() - 1);
            return;
        }
}

// Checks the screen, re-reads every QTY, and then stores header, lines and stock in one unit of
// work. On success it prints the ticket and starts the next return. A refusal puts back the fields
// the transaction had changed, unless the outcome is unknown.
void frmSalesreturn::cmdSave_Click()
{
    EditGrid* g = FlxItemDetailes;
    // A return whose answer was lost is looked up first: found stored, the
    // window goes on as after its own save, with the return as stored; not
    // stored, the screen, which is the return as it was sent, is stored now.
    if (!m_pending.goesOn([this] { finishStoredReturn(); }))
        return;
    // Two rows with an empty ItemId means only the blank entry line is present. std::max keeps the
    // check off the heading row when the current row is 0.
    if (g->Rows() == 2 && cell(std::max(g->Row(), 1), colItemId).isEmpty()) {
        msgBox(QStringLiteral("please Enter at least one item to Save it"), MbIcon::Information);
        g->setFocus();
        return;
    }
    if (TxtInVoiceNo->text().isEmpty()) {
        msgBox(QStringLiteral("please Enter the Invoice Number"), MbIcon::Information);
        TxtInVoiceNo->setFocus();
        return;
    }
    // Unticked lines go before the totals, so the totals and the check below count only what stays
    // on the grid.
    removeUncheckedRow();
    getTotQtyAmount();
    // Every line's QTY is read again as its cell shows it (a quantity still
    // being typed included), so that what is stored is what is on screen: a
    // text that is not one plain number above nothing puts the line back to
    // its last quantity and stops the save; the others set their AMOUNT.
    for (int r = 1; r < g->Rows(); ++r) {
        const QString typed = cell(r, colQty).trimmed();
        if (!isReturnQty(typed)) {
            refuseQty(r);
            // Totals are computed again after refuseQty restores the old quantity, so the
            // summaries match the restored line before focus goes to its QTY.
            getTotQtyAmount();
            g->setRow(r);
            g->setCol(colQty);
            return;
        }
        // The trimmed text is written back, so " 2 " is stored as "2".
        setCell(r, colQty, typed);
        lineAmount(r);
    }
    getTotQtyAmount();
    hideBanner();
    if (salewindow::refuseEmptyBill(g, txtNetAmount))
        return;
    // In mode 2 the checks above still run, and may remove a line, but nothing is stored.
    if (entryMode != 1)
        return;
    // What the new return could not read at its start is read first.
    if (!m_returnStart.ready())
        return;
    // Without the shop's VAT rate the return's VAT cannot be told.
    if (txtvat_perc->text().trimmed().isEmpty()) {
        msgBox(QString::fromLatin1(kNoTaxRowMessage), MbIcon::Exclamation);
        return;
    }

    // Header, lines and stock in one transaction, the return number taken
    // inside it: all of the return or nothing. Each ticked line is checked
    // against what is still left of the bill at this moment.
    const QString oldShift = txtopencode->text();
    const QString oldId = TxtSalesId->text();
    const QString oldWords = TxtAmountinWords->text();
    QString refusal;
    bool unknown = false;
    UnitOfWork work(QStringLiteral("return ") + TxtSalesId->text().trimmed());
    work.tell(QStringLiteral("it is in the return list"), QStringLiteral("enter the return again"));
    work.describe(QStringLiteral("sold bill %1").arg(TxtInVoiceNo->text().trimmed()));
    try {
        work.run([&] {
            const QVariant invNo = numberParam(TxtInVoiceNo->text());
            for (int r = 1; r < g->Rows(); ++r) {
                if (val(cell(r, colCheck)) != 1)
                    continue;
                bool onBill = false;
                const double left = returns::remainingQty(invNo, numberParam(cell(r, colSNO)),
                                                          numberParam(cell(r, colItemId)), &onBill);
                if (!onBill || returns::qty4(val(cell(r, colQty))) > left)
                    throw SaveRefused{QStringLiteral("Line %1: only %2 can still be returned on this bill.")
                                          .arg(cell(r, colSNO), plainNumber(std::max(left, 0.0)))};
            }
            // The open shift with the lowest EntryID for this cashier and till gives the shift
            // code; with none open, 0 is stored.
            Recordset shift = db().query(QStringLiteral("select * from POS_OpeningCash where  userid=? and TillId=? "
                                                        "and Closed=0 order by EntryID"),
                                         {currentUserId, txttillno->text().trimmed()});
            txtopencode->setText(shift.EOF_() ? QStringLiteral("0") : shift.text(QStringLiteral("EntryID")));
            // The number is taken inside the transaction, so a rolled-back save does not keep it
            // on screen; the old number is restored below.
            const qint64 returnId = db().nextKey(QStringLiteral("POS_SalesReturn"), QStringLiteral("ReturnId"));
            const QString till = sqlValue(txttillno->text());
            // Found stored by its mark, the return is the row of its number,
            // sold bill and till.
            work.identify(QStringLiteral("return %1").arg(returnId),
                          DocumentLookup(QStringLiteral("POS_SalesReturn"))
                              .number(QStringLiteral("ReturnId"), returnId)
                              .same(QStringLiteral("InvNo"), invNo)
                              .same(QStringLiteral("TillID"), till)
                              .amount(QStringLiteral("NetAmount"), numberParam(txtNetAmount->text())));
            // Set before insertToSalesDetails, which reads the return number from TxtSalesId.
            TxtSalesId->setText(QString::number(returnId));
            TxtAmountinWords->setText(amountInWords(val(txtNetAmount->text())));
            // Positional insert: the eighteen parameters must follow the table's column order, and
            // the last two columns always get 1.
            db().exec(QStringLiteral("insert into POS_SalesReturn values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1)"),
                      {returnId, invNo, DtpInvDate->date(), sqlValue(txttillno->text()), numberParam(txtuserid->text()),
                       sqlValue(txtpaymentcode->text()), numberParam(txtTotItems->text()), numberParam(txtTotQty->text()),
                       numberParam(txtGrossAmount->text()), numberParam(txtVATAmount->text()),
                       numberParam(txtNetAmount->text()), numberParam(TxtCashDiscound->text()),
                       numberParam(txtAmoundReceived->text()), numberParam(txtBalanceAmount->text()),
                       numberParam(txtcardamount->text()), TxtAmountinWords->text().trimmed(), dtpinvtime->time(),
                       numberParam(txtopencode->text())});
            // Lines and stock run inside the same run as the header, so a failure in either leaves
            // none of the return stored.
            insertToSalesDetails();
            takeStock();
        });
    } catch (const SaveRefused& r) {
        refusal = r.message;
    } catch (const DbError& e) {
        // A return whose outcome is not known stays on screen as it was
        // sent, under its number, until it is looked up.
        unknown = e.kind() == DbError::OutcomeUnknown;
        // On an unknown outcome the screen and its number are kept, and the unit of work is handed
        // to m_pending so the next command can look the return up.
        if (unknown)
            m_pending.hold(work);
        refusal = e.saveFailure(QStringLiteral("The return could not be saved; nothing of it was stored and it "
                                               "stays on screen. Please press Return again."));
    }
    // After an unknown outcome the changed fields are kept, because they describe the return as it
    // was sent.
    if (!refusal.isEmpty()) {
        if (!unknown) {
            txtopencode->setText(oldShift);
            TxtSalesId->setText(oldId);
            TxtAmountinWords->setText(oldWords);
        }
        msgBox(refusal, refusal.startsWith(QLatin1String("Line ")) ? MbIcon::Information : MbIcon::Critical);
        g->setFocus();
        return;
    }

    printSavedAndStartNext();
}

void frmSalesreturn::printSavedAndStartNext()
{
    // The message comes first, so the ticket prints only after the cashier confirms. The screen is
    // then cleared and a new return begins with focus on the grid.
    msgBoxUntitled(QStringLiteral("Record Saved; Press Enter Key to Print Return Bill!"), MbIcon::Information);
    cristalprint();
    clearfields();
    enable();
    cmdNew_Click();
    focusGridAtItemId();
}

void frmSalesreturn::finishStoredReturn()
{
    // The ticket is that of the return as stored, read back.
    EditGrid* g = FlxItemDetailes;
    try {
        // The return is read again by the number it was held under.
        Recordset head = db().query(QStringLiteral("select * from POS_SalesReturn where ReturnId = ?"),
                                    {numberParam(TxtSalesId->text())});
        if (head.EOF_())
            // Deleted since: there is nothing to print, and it is not
            // stored again.
            throw DbError(QStringLiteral("The return was stored, but it has been deleted since: it has no ticket to "
                                         "print, and it was not stored again."),
                          {}, DbError::Stopped);
        showStoredReturn(head);
        // Every line is ticked, because cristalprint prints only ticked lines and the stored
        // return's lines all came back.
        for (int r = 1; r < g->Rows(); ++r)
            setCell(r, colCheck, QStringLiteral("1"));
    } catch (const DbError& e) {
        // A Stopped error carries its own full text. Any other read failure says the return is
        // stored and points to Re Print.
        msgBox(e.kind() == DbError::Stopped
                   ? e.message()
                   : QStringLiteral("The return is stored, but it could not be read back for its ticket; print it "
                                    "with Re Print.\n\n%1")
                         .arg(e.message()),
               MbIcon::Critical);
        // Whatever the failure, the window still moves on to a new return; the stored return is
        // not sent again.
        clearfields();
        enable();
        cmdNew_Click();
        focusGridAtItemId();
        return;
    }
    printSavedAndStartNext();
}

void frmSalesreturn::insertToSalesDetails()
{
    // One detail row per ticked line, positional, with the last two columns fixed at 1.
    const QVariant returnId = numberParam(TxtSalesId->text());
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        if (val(cell(r, colCheck)) == 1)
            db().exec(QStringLiteral("insert into POS_SalesReturnsDetails values(?,?,?,?,?,?,1,1)"),
                      {returnId, numberParam(cell(r, colSNO)), numberParam(cell(r, colItemId)),
                       sqlValue(cell(r, colBarcode)), numberParam(cell(r, colSalesRate)),
                       numberParam(cell(r, colQty))});
}

// Puts the returned quantities back into stock. A stock row without a
// quantity counts from nothing; an item without a stock row changes nothing.
void frmSalesreturn::takeStock()
{
    // Matched on both item id and barcode, with the returned QTY added to the stock.
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        if (val(cell(r, colCheck)) == 1)
            db().exec(QStringLiteral("update Item_Stock set ItemQty = coalesce(ItemQty, 0) + ? "
                                     "where Item_ID = ? and barcode_no=?"),
                      {numberParam(cell(r, colQty)), numberParam(cell(r, colItemId).trimmed()),
                       cell(r, colBarcode).trimmed()});
}

// ====================================================================== tickets

void frmSalesreturn::cristalprint()
{
    // Everything is taken from the screen as it stands after the save, with the time from lbltime
    // and the user from the session. Only ticked lines are printed.
    Ticket t;
    t.invoiceNo = TxtInVoiceNo->text();
    t.vatNo = txtvatno->text();
    t.date = DtpInvDate->date();
    t.time = lbltime->text();
    t.userId = currentUserId;
    t.userName = currentUserName;
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        if (val(cell(r, colCheck)) == 1)
            t.lines.append({cell(r, colItemCode), cell(r, colDescription), cell(r, colQty), cell(r, colSalesRate)});
    t.gross = txtGrossAmount->text();
    t.vat = txtVATAmount->text();
    t.net = txtNetAmount->text();
    printTicket(t, TicketKind::Return);
}

// Unlike cristalprint, every grid line is printed, because showStoredReturn has just filled the
// grid with the stored lines only.
void frmSalesreturn::cristalprintreprint()
{
    Ticket t;
    t.invoiceNo = TxtInVoiceNo->text();
    t.date = DtpInvDate->date();
    t.time = lbltime->text();
    t.userId = currentUserId;
    t.userName = currentUserName;
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r)
        t.lines.append({cell(r, colItemCode), cell(r, colDescription), cell(r, colQty), cell(r, colSalesRate)});
    t.totQty = txtTotQty->text();
    t.totItems = txtTotItems->text();
    t.gross = txtGrossAmount->text();
    t.vat = txtVATAmount->text();
    t.net = txtNetAmount->text();
    printTicket(t, TicketKind::Duplicate);
}

// ====================================================================== reprint

void frmSalesreturn::cmdreprint_Click()
{
    // Refuses while two or more lines are on the grid, so a bill in progress is not overwritten by
    // the reprint.
    if (gridBusy(QString::fromLatin1(kClearForReprintMessage)))
        return;
    EditGrid* g = FlxItemDetailes;
    Recordset head;
    try {
        // The highest ReturnId for this cashier on this till; a null result, meaning no such
        // return, leaves head unread.
        const QVariant last =
            db().scalar(QStringLiteral("select max(ReturnId) from POS_SalesReturn where UserID = ? and TillID=?"),
                        {currentUserId, sqlValue(txttillno->text())});
        if (!last.isNull())
            head = db().query(QStringLiteral("select * from POS_SalesReturn  where ReturnId = ?"), {last});
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The last return could not be read; nothing was printed.\n\n%1").arg(e.message()),
               MbIcon::Critical);
        return;
    }
    if (head.EOF_()) {
        msgBox(QStringLiteral("There is no return of yours on this till to reprint."), MbIcon::Information);
        g->setFocus();
        return;
    }

    // The grid is emptied before the stored lines are loaded.
    g->setRows(1);
    try {
        showStoredReturn(head);
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The last return could not be read; nothing was printed.\n\n%1").arg(e.message()),
               MbIcon::Critical);
        // After a failed read the grid and bill number are cleared, and a new return starts, so no
        // partial return is left on screen.
        g->setRows(1);
        TxtInVoiceNo->setText(QString());
        cmdNew_Click();
        return;
    }
    msgBoxUntitled(QStringLiteral("Press Enter Key to Print Bill!"), MbIcon::Information);
    cristalprintreprint();
    // After printing, the bill number is cleared and a new return starts; the reprint changes
    // nothing in the database.
    TxtInVoiceNo->setText(QString());
    cmdNew_Click();
    focusGridAtItemId();
}

// The stored return on screen, header and lines, as it was stored.
void frmSalesreturn::showStoredReturn(const Recordset& head)
{
    // The return number is set first, because getDetailsReturn reads its lines by TxtSalesId.
    FlxItemDetailes->setRows(1);
    TxtSalesId->setText(head.text(QStringLiteral("ReturnId")));
    TxtInVoiceNo->setText(head.text(QStringLiteral("InvNo")));
    TxttempInvNo->setText(head.text(QStringLiteral("InvNo")));
    // A missing or invalid return date leaves the date picker unchanged.
    const QDate d = head.date(QStringLiteral("RetDate"));
    if (d.isValid())
        DtpInvDate->setDate(d);
    getDetailsReturn();
    // Its figures as stored.
    salewindow::showStoredFigures(head, QStringLiteral("RetTime"), txtGrossAmount, txtVATAmount, txtNetAmount,
                                  dtpinvtime, lbltime);
}

void frmSalesreturn::getDetailsReturn()
{
    EditGrid* g = FlxItemDetailes;
    g->setRows(1);
    // Lines come in SLNO order. A line is shown only when its warehouse and item are both found;
    // without either it is left out of the grid and the totals.
    Recordset rs = db().query(
        QStringLiteral("select Sal.SLNO, Sal.ItemId, Sal.BatchNo, Sal.SalesRate, Sal.SalesQty, Med.itemcode, "
                       "Med.ItemName from POS_SalesReturnsDetails As Sal, App_WarehouseMaster as War, "
                       "Item_Master as Med where War.warehouseid=Sal.Wid and Med.Itemid=Sal.ItemId "
                       "and Sal.returnid = ? order by Sal.SLNO"),
        {numberParam(TxtSalesId->text())});
    for (; !rs.EOF_(); rs.MoveNext()) {
        // No description suffix; a null SalesQty becomes empty text.
        const int r = appendLine(rs, QString(), nullToEmpty(rs.field(QStringLiteral("SalesQty"))));
        // AMOUNT is quantity times rate, for example 2 × 15.5 = 31.
        setCell(r, colAmount, plainNumber(rs.number(QStringLiteral("SalesQty")) * val(cell(r, colSalesRate))));
        // Called after every appended line, so the totals stand correct once the last line is in.
        getTotQtyAmountRePrint();
    }
}

// Sums every grid line, ticked or not. Gross, net and received all get the sum of the AMOUNTs; for
// example, lines of 31 and 10 give 41.00 and 2 items. VAT is left as it is.
void frmSalesreturn::getTotQtyAmountRePrint()
{
    double qty = 0;
    double amount = 0;
    int lines = 0;
    for (int r = 1; r < FlxItemDetailes->Rows(); ++r) {
        // qty4 is applied to the running sum at each step, not only to the final total.
        qty = returns::qty4(qty + val(cell(r, colQty)));
        amount += val(cell(r, colAmount));
        ++lines;
    }
    txtTotQty->setText(plainNumber(roundHalfEven2(qty)));
    txtTotItems->setText(QString::number(lines));
    txtGrossAmount->setText(format00(amount));
    txtNetAmount->setText(format00(amount));
    txtAmoundReceived->setText(format00(amount));
}
