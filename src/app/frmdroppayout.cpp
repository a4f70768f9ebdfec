#include "app/frmdroppayout.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/Printer.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QDateEdit>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {
const char* kBoldBlue = "QLineEdit { color: blue; font-weight: bold; }";
}

frmdroppayout::frmdroppayout()
    : TillWindow("frmdroppayout", QStringLiteral("Drop & Payout - Opening Cash..."), 3585)
{
    lblOpenID = addHeader(QStringLiteral("Open"), 3480);
    lblOpenID->setObjectName(QStringLiteral("lblOpenID"));

    addLabel(QStringLiteral("Opening/Drop Amount :"), 120, 1800, 2160, 315);
    txtdropamount = addTextBox("txtdropamount", 2400, 1800, 1800, 315);
    addLabel(QStringLiteral("Payout Amount"), 120, 2280, 2160, 315);
    txtpayoutamount = addTextBox("txtpayoutamount", 2400, 2280, 1800, 315);
    addLabel(QStringLiteral("Balance Amount"), 120, 2760, 2160, 315);
    txtBalanceAmount = addTextBox("txtBalanceAmount", 2400, 2760, 1800, 315);

    addChangeAndClose(2640);

    for (TextBox* b : {txttill, txtopenid, txtdropamount, txtpayoutamount, txtBalanceAmount})
        b->setStyleSheet(QString::fromLatin1(kBoldBlue));
    txttill->setEnabled(false);
    txtopenid->setEnabled(false);
    // The shift belongs to the logged-in user: the id is shown, not typed.
    txtuserid->setReadOnly(true);

    setTabOrder(txtdropamount, txtpayoutamount);
    setTabOrder(txtpayoutamount, txtBalanceAmount);
    setTabOrder(txtBalanceAmount, cmdchange);
    setTabOrder(cmdchange, cmdCancel);
    setTabOrder(cmdCancel, DtpopenDate);
    setTabOrder(DtpopenDate, dtpopentime);
    setTabOrder(dtpopentime, txtuserid);
    setTabOrder(txtuserid, txtusername);

    for (TextBox* b : {txtdropamount, txtpayoutamount, txtBalanceAmount}) {
        connect(b, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
        connect(b, &TextBox::LostFocus, this, [this, b] { amountLostFocus(b); });
    }
    connect(txtuserid, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    connect(txtuserid, &TextBox::LostFocus, this, [this] { txtuserid->setText(txtuserid->text().toUpper()); });
    connect(txtusername, &TextBox::GotFocus, this, [this] { lblOpenID->setStyleSheet(QStringLiteral("color: blue;")); });
    connect(txtusername, &TextBox::LostFocus, this,
            [this] { lblOpenID->setStyleSheet(QStringLiteral("color: black;")); });
}

void frmdroppayout::Form_Load()
{
    move(tw(0), tw(10));
    showNow();
    txtopenid->setText(QString::number(db().peekNextKey(QStringLiteral("POS_OpeningCash"), QStringLiteral("EntryID"))));
    txttill->setText(sys::tillId());
    txtuserid->setText(QString::number(currentUserId));
    txtusername->setText(currentUserName);

    // Every opening sends one page without content to the printer.
    printer().print(20, QString());
    printer().endDoc();

    txtdropamount->setFocus();

    // An opening of an earlier run found stored whose shift is still open
    // (this cashier's, on this till) opens the till, as Change's own
    // look-up does: no second opening is typed beside it.
    for (const PendingSave::Told& t : holdsUntilLookedUp(QStringLiteral("till opening"))) {
        if (!t.found.stored() || !t.found.stateHolds)
            continue;
        const QString id = documentNumber(t.save.document);
        bool open = false;
        try {
            open = !db().query(QStringLiteral("select EntryID from POS_OpeningCash where EntryID = ? and Closed = 0 "
                                              "and UserID = ? and TillID = ?"),
                               {id.toLongLong(), currentUserId, txttill->text().trimmed()})
                        .EOF_();
        } catch (const DbError&) {
            // Read again by Change, which opens the till when it is open.
        }
        if (open) {
            // Once the window has opened, the till opens with it.
            QTimer::singleShot(0, this, [this, id] {
                txtopenid->setText(id);
                foundStored();
            });
            break;
        }
    }
}

void frmdroppayout::amountLostFocus(TextBox* b)
{
    // An amount is shown with two decimals; a text that is no amount stays
    // as typed, for the save to refuse (it never turns into its leading
    // digits).
    double value = 0;
    if (readAmount(b->text(), value))
        b->setText(format00(value));
}

bool frmdroppayout::refuse(const QString& message, TextBox* b)
{
    msgBox(message, MbIcon::Information);
    b->setFocus();
    b->selectAll();
    return false;
}

bool frmdroppayout::amountOf(TextBox* box, const QString& name, double& value)
{
    if (readAmount(box->text(), value))
        return true;
    return refuse(QStringLiteral("The %1 is not a valid amount, please change the value").arg(name), box);
}

void frmdroppayout::cmdchange_click()
{
    if (!m_stored.isEmpty()) {
        openSaleWindow();
        return;
    }
    // An opening whose answer was lost is looked up first: found stored, the
    // till opens with it; not stored, it is stored now, as it was sent.
    if (!m_pending.goesOn([this] { foundStored(); }))
        return;
    double drop = 0, payout = 0, balance = 0;
    if (!amountOf(txtdropamount, QStringLiteral("Opening amount"), drop)
        || !amountOf(txtpayoutamount, QStringLiteral("Payout amount"), payout)
        || !amountOf(txtBalanceAmount, QStringLiteral("Balance Amount"), balance))
        return;
    if (drop <= 0) {
        refuse(QStringLiteral("The Opening amount can't be zero or negetive value, please change the values"),
               txtdropamount);
        return;
    }
    if (payout < 0) {
        refuse(QStringLiteral("The Payout amount can't be negetive value, please change the values"),
               txtpayoutamount);
        return;
    }
    if (balance < 0) {
        refuse(QStringLiteral("The Balance Amount can't be negetive value, please change the values"),
               txtBalanceAmount);
        return;
    }

    showNow();

    UnitOfWork work(QStringLiteral("till opening ") + txtopenid->text().trimmed());
    work.tell(QStringLiteral("the till is open"), QStringLiteral("open the till again"));
    work.describe(QStringLiteral("opening amount %1").arg(format00(drop)));
    try {
        work.run([&] {
            const qint64 id = db().nextKey(QStringLiteral("POS_OpeningCash"), QStringLiteral("EntryID"));
            const QString till = txttill->text().trimmed();
            const qint64 user = currentUserId;
            work.identify(QStringLiteral("till opening %1").arg(id),
                          DocumentLookup(QStringLiteral("POS_OpeningCash"))
                              .number(QStringLiteral("EntryID"), id)
                              .same(QStringLiteral("TillID"), till)
                              .sentBy(QStringLiteral("UserID"), user, QStringLiteral("cashier"))
                              .sentBy(QStringLiteral("EntryTime"), dtpopentime->time(), QStringLiteral("at"))
                              .amount(QStringLiteral("DropAmount"), drop, QStringLiteral("opening amount"))
                              .state(QStringLiteral("Closed = 0"), {},
                                     QStringLiteral("its shift has been closed since, so it does not open the till")));
            txtopenid->setText(QString::number(id));
            db().exec(QStringLiteral("insert into POS_OpeningCash values(?,?,?,?,?,?,?,?,0,1)"),
                      {id, till, currentUserId, DtpopenDate->date(), dtpopentime->time(), drop, payout, balance});
        });
    } catch (const DbError& e) {
        // Nothing was written: the typed amounts stay for another try. When
        // the outcome is not known, the opening stays on screen as it was
        // sent, under its number, until it is looked up.
        if (e.kind() == DbError::OutcomeUnknown)
            m_pending.hold(work);
        if (e.kind() == DbError::Failed)
            showDbError(e.message());
        else
            msgBox(e.message(), MbIcon::Critical);
        return;
    }
    m_stored = work.document();
    for (TextBox* b : {txtdropamount, txtpayoutamount, txtBalanceAmount})
        b->setReadOnly(true);
    openSaleWindow();
}

void frmdroppayout::foundStored()
{
    const qint64 id = qint64(val(txtopenid->text()));
    bool open = false;
    try {
        open = !db().query(QStringLiteral("select EntryID from POS_OpeningCash where EntryID = ? and Closed = 0"), {id})
                    .EOF_();
    } catch (const DbError& e) {
        // Whether its shift is still open cannot be read: the till is not
        // opened on a guess; Change opens it once it can be read.
        msgBox(e.message(), MbIcon::Critical);
        m_stored = QStringLiteral("till opening %1").arg(id);
        return;
    }
    if (open) {
        m_stored = QStringLiteral("till opening %1").arg(id);
        for (TextBox* b : {txtdropamount, txtpayoutamount, txtBalanceAmount})
            b->setReadOnly(true);
        openSaleWindow();
        return;
    }
    // Its shift was closed since (the look-up said so): it stands for no
    // new opening. The window is ready for one, under the next number.
    try {
        txtopenid->setText(
            QString::number(db().peekNextKey(QStringLiteral("POS_OpeningCash"), QStringLiteral("EntryID"))));
    } catch (const DbError&) {
        // The number is taken when the opening is stored.
    }
    for (TextBox* b : {txtdropamount, txtpayoutamount, txtBalanceAmount})
        b->clear();
    showNow();
    txtdropamount->setFocus();
}

void frmdroppayout::openSaleWindow()
{
    try {
        openWindow(QStringLiteral("frmItemSale"));
    } catch (const FormLoadFailed&) {
        // The sale window has said why it could not open, after the note
        // that the opening is stored. The till is open: Change now opens
        // the sale window.
        cmdchange->setToolTip(QStringLiteral("Open the sale window"));
        cmdchange->setFocus();
        return;
    }
    Unload();
}

void frmdroppayout::cmdCancel_click()
{
    if (!m_pending.goesOn([this] { foundStored(); }, PendingSave::Then::Clear))
        return;
    Unload();
    exitAppli();
}

void frmdroppayout::exitAppli()
{
    if (forms::find(typeid(frmdroppayout)) == this) {
        forms::remove(this);
        deleteLater();
    }
}
