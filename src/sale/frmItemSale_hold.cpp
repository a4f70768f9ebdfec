// Hold/Recall, Cancel and Delete Row of the sale window.
#include "sale/frmItemSale.h"

#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"
#include "sale/frmSearchHold.h"
#include "sale/frmconfirmadminuser.h"
#include "sale/frmrowdeleteuser.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// The two captions of the Hold/Recall button: the only record of what its
// next click does.
const QString kHoldCaption = QStringLiteral("Hold  Ctrl+F1");
const QString kRecallCaption = QStringLiteral("Recall  Ctrl+F1");

void setCaption(QPushButton* b, const QString& caption, const QColor& colour)
{
    b->setText(caption);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, colour);
    b->setPalette(p);
}

} // namespace

// Hold/Recall (Ctrl+F1): holds the bill or opens the held-bill list. The
// button changes over at every click, whatever came of it, except a hold
// turned back to name a refused price, or one the database did not store:
// the cashier is told so, and the next press holds.
void frmItemSale::cmdholdrecall_click()
{
    billMode = 1;
    if (m_unsettledHeld) {
        settleHeldBill();
        return;
    }
    if (cmdholdrecall->text() == kHoldCaption) {
        // A recalled bill leaves the held list as it comes back, so a bill on
        // screen is never on hold already; its provisional sale number says
        // nothing about the held numbers, which count on their own.
        if (holdBill())
            setCaption(cmdholdrecall, kRecallCaption, QColor(0xFF, 0x00, 0x00));
    } else {
        // The list is the cashier's: read first when the bill start could not.
        if (!m_billStart.ready())
            return;
        frmSearchHold::openList(txttillno->text(), qint64(val(txtuserid->text())), txtusername->text());
        setCaption(cmdholdrecall, kHoldCaption, QColor(0x00, 0x80, 0x00));
    }
}

// A held bill whose outcome was not known: held again, which looks it up
// first and stores it only when it was not stored. The button then offers
// Recall, as after any hold.
void frmItemSale::settleHeldBill()
{
    holdBill();
    if (m_unsettled.isEmpty())
        setCaption(cmdholdrecall, kRecallCaption, QColor(0xFF, 0x00, 0x00));
}

// Saves the bill on screen as a held bill: header and lines in one unit of
// work, under hold numbers of their own. A check that fails, or a failure of
// the database, leaves the bill on screen and nothing stored. Returns false
// when the next press is to hold the bill again: the hold was turned back
// to name a refused price, or the database did not store it (or its
// outcome is not known yet, which the next press looks up).
bool frmItemSale::holdBill()
{
    EditGrid* g = FlxItemDetailes;
    if (refuseTypedCode())
        return true;
    if (g->Rows() == 2 && cell(g->Row(), colBarcode).isEmpty()) {
        // A bill whose only line went after a price was refused on it.
        if (refuseAfterRefusedPrice(QStringLiteral("Hold")))
            return false;
        msgBox(QStringLiteral("please Enter at least one item to hold it"), MbIcon::Information);
        g->setFocus();
        return true;
    }
    // What the bill start could not read (the cashier above all) is read
    // first; while the server cannot answer, nothing is held and the button
    // stays on Hold.
    if (!m_billStart.ready())
        return false;
    if (TxtInVoiceNo->text().isEmpty()) {
        msgBox(QStringLiteral("please Enter the Invoice Number"), MbIcon::Information);
        return true;
    }
    // The entry row goes once, before the totals: the lines stored are the
    // lines totalled, each at its quantity times its price as they stand.
    removeBlankRow();
    workOutBill();
    if (refuseAfterRefusedPrice(QStringLiteral("Hold")))
        return false;
    for (int i = 1; i < g->Rows(); ++i)
        if (val(cell(i, colQty)) == 0 || !isQuantityText(cell(i, colQty))) {
            g->setRow(i);
            g->setCol(colQty);
            showBanner(QString::fromLatin1(kInvalidQtyMessage));
            return true;
        }
    for (int i = 1; i < g->Rows(); ++i)
        if (val(cell(i, colSalesRate)) == 0) {
            g->setFocus();
            g->setCol(colSalesRate);
            showBanner(QStringLiteral("Please Enter A Valid Sales Rate."));
            return true;
        }
    if (salewindow::refuseEmptyBill(g, txtNetAmount))
        return true;

    // What the store overwrites on screen, put back if it fails.
    const QString before[] = {TxtSalesId->text(), TxtInVoiceNo->text(), txtopencode->text(),
                              TxtAmountinWords->text(), txttotitems->text()};
    UnitOfWork work(QStringLiteral("held bill ") + TxtInVoiceNo->text().trimmed());
    work.tell(QStringLiteral("it is in the held-bill list"), QStringLiteral("ring it up again"));
    work.describe(salewindow::billDetails(txtNetAmount->text(), g->Rows() - 1));
    work.mayLetGo();
    try {
        const UnitOfWork::Outcome outcome = work.run([&] {
            // A recalled bill that may still be on hold goes off hold first,
            // before this hold takes its numbers: the numbers it frees may
            // be this hold's own.
            dropHeldCopy();
            Recordset shift = db().query(QStringLiteral("select * from POS_OpeningCash where  userid=? and "
                                                        "TillId=? and Closed=0 order by EntryID"),
                                         {currentUserId, txttillno->text().trimmed()});
            txtopencode->setText(shift.EOF_() ? QStringLiteral("0") : shift.text(QStringLiteral("EntryID")));
            const qint64 holdId = db().nextKey(QStringLiteral("POS_ItemSaleHold"), QStringLiteral("SalesId"));
            TxtSalesId->setText(QString::number(holdId));
            TxtInVoiceNo->setText(
                QString::number(db().nextKey(QStringLiteral("POS_ItemSaleHold"), QStringLiteral("InvNo"))));
            work.identify(QStringLiteral("held bill ") + TxtInVoiceNo->text(),
                          DocumentLookup(QStringLiteral("POS_ItemSaleHold"))
                              .number(QStringLiteral("SalesId"), holdId)
                              .same(QStringLiteral("TillID"), sqlValue(txttillno->text()))
                              .sentBy(QStringLiteral("UserID"), numberParam(txtuserid->text()), QStringLiteral("cashier"))
                              .sentBy(QStringLiteral("InvTime"), dtpinvtime->time(), QStringLiteral("at"))
                              .amount(QStringLiteral("NetAmount"), numberParam(txtNetAmount->text())));
            TxtAmountinWords->setText(amountInWords(val(txtNetAmount->text())));
            // The item count is that of the lines stored.
            txttotitems->setText(QString::number(g->Rows() - 1));

            db().exec(QStringLiteral("insert into POS_ItemSaleHold values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1)"),
                      QVariantList{numberParam(TxtSalesId->text()), numberParam(TxtInVoiceNo->text()),
                                   DtpInvDate->date(), sqlValue(txttillno->text()), numberParam(txtuserid->text()),
                                   sqlValue(txtpaymentcode->text())}
                          + billFigures());
            insertToSalesDetailsHold();
        });
        setUnsettled({}, false);
        if (outcome == UnitOfWork::LetGo) {
            // An earlier hold of it that cannot be looked up, which the
            // cashier found held: cleared without holding it again.
            startNextBill();
            return true;
        }
    } catch (const DbError& e) {
        // A hold whose outcome is not known keeps the numbers it was sent
        // with, by which the next hold looks it up, and stays as it is
        // until then.
        if (e.kind() != DbError::OutcomeUnknown) {
            TxtSalesId->setText(before[0]);
            TxtInVoiceNo->setText(before[1]);
            txtopencode->setText(before[2]);
            TxtAmountinWords->setText(before[3]);
            txttotitems->setText(before[4]);
            setUnsettled({}, false);
        } else {
            setUnsettled(work.document(), true);
        }
        QString told = e.saveFailure(QStringLiteral("The bill could not be held; it is still on screen and nothing "
                                                    "was stored."));
        if (m_unsettledHeld)
            told += QStringLiteral("\n\nTender (F2) or Hold (Ctrl+F1) finds out whether it was held, and holds it "
                                   "if it was not. F2 here settles the hold; it does not sell the bill.");
        msgBox(told, MbIcon::Critical);
        return false;
    }

    msgBoxUntitled(QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!"), MbIcon::Information);
    startNextBill();
    sys::beep();
    return true;
}

// The lines of the bill being held, under the hold number in TxtSalesId.
// Runs inside the hold's unit of work (on its own it is one by itself);
// a failure raises DbError.
void frmItemSale::insertToSalesDetailsHold()
{
    Transaction tx;
    insertBillLines(QStringLiteral("POS_SalesDetailesHold"));
    tx.commit();
}

// Cancel (F4): throws the bill away once a user has confirmed it. The
// confirmation sets Valid and calls back here to carry out the cancel.
void frmItemSale::cmdCancel_Click()
{
    if (!FlxItemDetailes->Editable())
        FlxItemDetailes->setEditable(true);
    cancelbutton = 1;
    if (Valid != 1) {
        setEnabled(false);
        form<frmconfirmadminuser>().Show();
        return;
    }
    clearfields();
    enable();
    hideBanner();
    cmdNew_Click();
    FlxItemDetailes->setFocus();
    FlxItemDetailes->setCol(colBarcode);
    getTotQtyAmount();
    Valid = 0;
    cancelbutton = 0;
}

// Delete Row (F8): removes the current line once an administrator has
// confirmed it. The line itself is handed to the confirmation, so exactly
// that line goes, however the rows are tidied meanwhile.
void frmItemSale::cmdDelete_click()
{
    setEnabled(false);
    auto& confirm = form<frmrowdeleteuser>();
    confirm.Show();
    confirm.markLine(FlxItemDetailes, FlxItemDetailes->Row());
    cmdscantiems_Click();
    FlxItemDetailes->setCol(colBarcode);
    FlxItemDetailes->StartEdit();
}
