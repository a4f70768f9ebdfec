#include "app/frmclosedroppayout.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

frmclosedroppayout::frmclosedroppayout()
    : TillWindow("frmclosedroppayout", QStringLiteral("Cashier Tally Sheet - POS Closing...."), 6390)
{
    // The grid comes first, so the window opens with the focus in it.
    FlxItemDetailes = new EditGrid(this);
    FlxItemDetailes->setObjectName(QStringLiteral("FlxItemDetailes"));
    place(FlxItemDetailes, 120, 1680, 9105, 3615);

    addHeader(QStringLiteral("Close"), 4560);
    // The shift being closed, beside the till.
    txtopencode = addTextBox("txtopencode", 3360, 240, 900, 315);

    addChangeAndClose(5460);

    for (TextBox* b : {txttill, txtopencode, txtopenid, txtuserid, txtusername})
        b->setEnabled(false);

    setTabOrder(FlxItemDetailes, cmdchange);
    setTabOrder(cmdchange, cmdCancel);
    setTabOrder(cmdCancel, DtpopenDate);
    setTabOrder(DtpopenDate, dtpopentime);
}

void frmclosedroppayout::Form_Load()
{
    move(tw(0), tw(10));
    txttill->setText(sys::tillId());
    txtopenid->setText(
        QString::number(db().peekNextKey(QStringLiteral("POS_ClosingCash"), QStringLiteral("entryID"))));
    showNow();
    // The closing is the logged-in user's: the same id the shift and the
    // close-down below are keyed on.
    txtuserid->setText(QString::number(currentUserId));
    txtusername->setText(currentUserName);

    Recordset shift = db().query(QStringLiteral("select * from POS_OpeningCash where  userid=? and TillId=? and "
                                                "Closed=0 order by EntryID"),
                                 {currentUserId, txttill->text().trimmed()});
    txtopencode->setText(shift.EOF_() ? QStringLiteral("0") : plainNumber(shift.number(QStringLiteral("EntryID"))));

    configuegrid();
    Paymentmodewisesales();
    removeBlankTallyRow();
    // The count starts at the first payment mode.
    if (FlxItemDetailes->Rows() > 1)
        FlxItemDetailes->setRow(1);
    FlxItemDetailes->setCol(ColAmount);
    FlxItemDetailes->setFocus();

    holdsUntilLookedUp(QStringLiteral("till closing"));
}

void frmclosedroppayout::configuegrid()
{
    EditGrid* g = FlxItemDetailes;
    g->setRows(2);
    g->setFormatString(QStringLiteral("Pay Code | Discription") + QString(59, QLatin1Char(' '))
                       + QStringLiteral("| Actual Amount"));
    g->setColWidth(ColPayCode, 825);
    g->setColAlignment(ColPayCode, FlexGrid::flexAlignCenterCenter);
    g->setColAlignment(ColPayType, FlexGrid::flexAlignLeftCenter);
    g->setColAlignment(ColAmount, FlexGrid::flexAlignRightCenter);
    g->setStyleSheet(QStringLiteral("QTableWidget { background: #FFFFF0; color: #000080; }"));
    // Only the counted amounts are the cashier's to type; the pay codes and
    // names are written back as they were loaded.
    g->setEditable(true);
    g->setColEditable(ColPayCode, false);
    g->setColEditable(ColPayType, false);
    g->setColEditable(ColAmount, true);
    // Each count is typed anew: the count that Enter, Up or Down reaches is
    // selected, so that what is typed replaces it.
    g->setSelectOnMove(true);
}

void frmclosedroppayout::Paymentmodewisesales()
{
    EditGrid* g = FlxItemDetailes;
    Recordset modes = db().query(QStringLiteral("select * from POS_PaymentModes order by PayCode"));
    for (; !modes.EOF_(); modes.MoveNext()) {
        g->setRows(g->Rows() + 1);
        const int r = g->Rows() - 1;
        g->setRow(r);
        g->setTextMatrix(r, ColPayCode, plainNumber(modes.number(QStringLiteral("PayCode"))));
        g->setTextMatrix(r, ColPayType, modes.text(QStringLiteral("PayType")));
        g->setTextMatrix(r, ColAmount, QStringLiteral("0.00"));
    }
}

void frmclosedroppayout::removeBlankTallyRow()
{
    EditGrid* g = FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, ColAmount).isEmpty()) {
            g->RemoveItem(r);
            return;
        }
}

bool frmclosedroppayout::readTally(QList<double>& amounts)
{
    EditGrid* g = FlxItemDetailes;
    amounts.clear();
    for (int r = 1; r < g->Rows(); ++r) {
        // Empty counts as nothing counted; "1,000" is grouped thousands,
        // while "1,5" or "1O0" is no amount at all.
        double amount = 0;
        if (!readAmount(g->TextMatrix(r, ColAmount), amount)) {
            msgBox(QStringLiteral("The Actual Amount of ") + g->TextMatrix(r, ColPayType).trimmed()
                       + QStringLiteral(" is not a valid amount, please change the value"),
                   MbIcon::Information);
            g->setRow(r);
            g->setCol(ColAmount);
            g->setFocus();
            return false;
        }
        amounts << round2(amount);
    }
    return true;
}

void frmclosedroppayout::cmdchange_click()
{
    // A closing whose answer was lost is looked up first: found stored, the
    // window goes on as after its own save; not stored, the tally as it was
    // sent (and confirmed) is stored now.
    const bool confirmed = m_pending.isHeld();
    if (!m_pending.goesOn([this] { closedAndExit(); }))
        return;
    // Every amount is checked before the question, so nothing can stop the
    // save half-way for a typing mistake.
    QList<double> amounts;
    if (!readTally(amounts))
        return;

    if (!confirmed
        && msgBox(QStringLiteral("Are you Sure the Amounts you entered in the tally is currect?; Do you want to save "
                                 "this closing Amount?"),
                  MbIcon::Critical, MbButtons::YesNo)
               != MbResult::Yes) {
        FlxItemDetailes->setFocus();
        return;
    }

    showNow();
    const QString till = txttill->text().trimmed();

    bool noShift = false;
    UnitOfWork work(QStringLiteral("till closing ") + txtopenid->text().trimmed());
    work.tell(QStringLiteral("the till is closed"), QStringLiteral("close the till again"));
    work.describe(QStringLiteral("shift %1").arg(txtopencode->text().trimmed()));
    try {
        // The closing, its details and the close-down of the shift are one
        // unit of work: all written or none.
        work.run([&] {
            // The work may run twice (see UnitOfWork::run): what the first
            // run found counts for nothing.
            noShift = false;
            // The shift closed is read inside the unit of work, as it stands
            // now: the one the load showed may have been closed, or a shift
            // opened, since. The closing records the shift the tills' bills
            // record (the oldest open one), and closes them all.
            Recordset open = db().query(QStringLiteral("select * from POS_OpeningCash where UserID = ? and TillID=? "
                                                       "and closed=0 order by entryid"),
                                        {currentUserId, till});
            if (open.EOF_()) {
                noShift = true;
                work.storesNothing();
                return;
            }
            const qint64 shiftId = qint64(open.number(QStringLiteral("EntryID")));
            const qint64 closingId = db().nextKey(QStringLiteral("POS_ClosingCash"), QStringLiteral("entryID"));
            // Found stored by its mark, the closing is the row of its
            // number, shift, till and cashier; the till is closed while no
            // shift of it has been opened since.
            work.identify(QStringLiteral("till closing %1").arg(closingId),
                          DocumentLookup(QStringLiteral("POS_ClosingCash"))
                              .number(QStringLiteral("entryID"), closingId)
                              .same(QStringLiteral("OpenEntryID"), shiftId)
                              .same(QStringLiteral("TillID"), till)
                              .sentBy(QStringLiteral("UserID"), qint64(currentUserId), QStringLiteral("cashier"))
                              .state(QStringLiteral("not exists (select 1 from POS_OpeningCash where TillID = ? and "
                                                    "Closed = 0)"),
                                     {till}, QStringLiteral("a shift of the till has been opened since")));
            txtopenid->setText(QString::number(closingId));
            txtopencode->setText(QString::number(shiftId));
            db().exec(QStringLiteral("insert into POS_ClosingCash values(?,?,?,?,?,?,1)"),
                      {closingId, shiftId, till, currentUserId, DtpopenDate->date(), dtpopentime->time()});
            insertToClosingCashDetails(closingId, amounts);
            db().exec(QStringLiteral("update POS_OpeningCash set Closed = 1 where UserID = ? and TillID=? and "
                                     "Closed=0"),
                      {currentUserId, till});
        });
    } catch (const DbError& e) {
        // Nothing of the closing was kept; the tally stays on screen. When
        // the outcome is not known, it stays as it was sent, under its
        // number, until it is looked up.
        if (e.kind() == DbError::OutcomeUnknown)
            m_pending.hold(work);
        if (e.kind() == DbError::Failed)
            showDbError(e.message());
        else
            msgBox(e.message(), MbIcon::Critical);
        FlxItemDetailes->setFocus();
        return;
    }
    if (noShift) {
        msgBox(QStringLiteral("This User Closed the till already; need to open a till to close."),
               MbIcon::Information);
        return;
    }
    Unload();
    exitAppli();
}

void frmclosedroppayout::insertToClosingCashDetails(qint64 closingId, const QList<double>& amounts)
{
    EditGrid* g = FlxItemDetailes;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString code = g->TextMatrix(r, ColPayCode).trimmed();
        if (code.isEmpty())
            continue; // no payment mode on this row
        db().exec(QStringLiteral("insert into POS_ClosingCashDetails values(?,?,?,?,1)"),
                  {closingId, qint64(val(code)), sqlValue(g->TextMatrix(r, ColPayType)), amounts.value(r - 1)});
    }
}

bool frmclosedroppayout::exitAppli() { return ::exitAppli(); }

void frmclosedroppayout::cmdCancel_click()
{
    if (m_pending.goesOn([this] { closedAndExit(); }, PendingSave::Then::Clear))
        Unload();
}

void frmclosedroppayout::closedAndExit()
{
    Unload();
    exitAppli();
}
