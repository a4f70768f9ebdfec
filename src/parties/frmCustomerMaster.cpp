/*
 * Customer master window built on PartyMaster. It lays out the customer's fields and button bar,
 * loads a customer picked in the finder into the boxes (showCustomer), and stores a new customer,
 * a change or a deletion, each as one unit of work together with the customer's ledger account and
 * opening voucher. editMode drives the commands: New sets 1, Find/Edit sets 2, and enable()
 * returns to 0; Save branches on it. New, Save, Delete and Cancel first call lookUpHeld for a
 * record whose answer was lost. m_loaded, set by showCustomer, limits Save (edit) and Delete to
 * the loaded customer's code and ledger.
 */
#include "parties/frmCustomerMaster.h"

#include "app/AccountModule.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/TextHelpers.h"
#include "parties/PartyCommon.h"
#include "parties/frmFindCustomer.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/MultiLineTextBox.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using parties::DebitSide;
using parties::CreditSide;

// The Shape gives a 9405 by 7215 twip window, a record frame 5550 twips high and labels 2300 twips
// wide; every control is built here in the constructor.
frmCustomerMaster::frmCustomerMaster()
    : PartyMaster({"frmCustomerMaster", QStringLiteral("Customer Master"), 9405, 7215, QColor(0xE0, 0xE0, 0xE0), 5550,
                   2300})
{
    buildLayout();
}

// Builds every control of the record frame and the button bar, then the tab and Enter order, then
// the handlers; holdWith comes last because it needs the buttons to exist.
void frmCustomerMaster::buildLayout()
{
    const QFont bold9 = boldFont("Arial", 9);
    const auto label = [this](const QString& text, int left, int top, int width = 0) {
        return fieldLabel(text, left, top, width);
    };
    const auto box = [this](const char* name, int left, int top, int width, const QString& tip = {}) {
        return fieldBox(name, left, top, width, tip);
    };
    // Tooltip for the boxes where Enter starts a new line or moves on.
    const QString nextLine = QStringLiteral("Press Enter Key To Next Line");

    label(QStringLiteral("Customer Code     :"), 240, 375);
    // Disabled: this box shows only a provisional code (New) or the loaded customer's code; the
    // save takes its own code through nextCode.
    txtCustomerCode = box("txtCustomerCode", 2595, 375, 1500);
    txtCustomerCode->setEnabled(false);
    label(QStringLiteral("A/C Code"), 5280, 375, 900);
    // Filled only from txtLedgeId through its textChanged handler below.
    txtACCode = box("txtACCode", 6285, 375, 1500);
    txtACCode->setEnabled(false);

    label(QStringLiteral("Customer Name     :"), 240, 810);
    txtCustomerName = box("txtCustomerName", 2595, 810, 6300);
    txtCustomerName->setFont(bold9);

    label(QStringLiteral("Address     :"), 240, 1245);
    txtAddress = addressBox(2595, 1245, 6300, 990, nextLine);

    label(QStringLiteral("Phone     :"), 240, 2355);
    txtPhone = box("txtPhone", 2595, 2355, 3000);
    QLabel* vatLabel = label(QStringLiteral("Vat No    :"), 240, 2820);
    vatLabel->setFont(boldFont("Arial", 9.75));
    vatLabel->setStyleSheet(QStringLiteral("color: #804000"));
    // Holds the VAT number under the Vat No label; the handler below keeps it in lower case.
    txteMail = box("txteMail", 2595, 2820, 3000);

    label(QStringLiteral("Sales Point     :"), 240, 3240);
    // Disabled: the sales point's code comes only from the pick list, readNewCustomer or
    // showCustomer; saves turn it into wid with val.
    txtspcode = box("txtspcode", 2595, 3240, 480);
    txtspcode->setFont(bold9);
    txtspcode->setEnabled(false);
    txtsalespoint = box("txtsalespoint", 3090, 3240, 3300);
    txtsalespoint->setFont(bold9);
    // Made directly rather than through a PartyMaster helper; it is saved as 1 or 0 in BillCredit.
    chkBillCredit = new QCheckBox(QStringLiteral("Bill Credit "), Frame1);
    chkBillCredit->setObjectName(QStringLiteral("chkBillCredit"));
    place(chkBillCredit, 6615, 3375, 1800, 300);

    label(QStringLiteral("Opening Balance     :"), 240, 3825);
    // The pair may end with neither option set (NoSide); Save then requires a side only when the
    // opening balance is above 0.
    optDebit = optionButton("optDebit", QStringLiteral("Debit Balance"), 2670, 3825, 1560);
    optcredit = optionButton("optcredit", QStringLiteral("Credit Balance"), 4260, 3825, 1680);
    txtopeningBal = box("txtopeningBal", 6015, 3765, 1800);
    parties::makeAmountBox(txtopeningBal);

    label(QStringLiteral("Credit Limit     :"), 240, 4290);
    txtCreditLimit = box("txtCreditLimit", 2610, 4290, 1800, nextLine);
    parties::makeAmountBox(txtCreditLimit);
    label(QStringLiteral("Transport  :"), 4440, 4290, 900);
    txtTransport = box("txtTransport", 5310, 4290, 2500, nextLine);
    label(QStringLiteral("Description     :"), 240, 4680);
    txtDescription = box("txtDescription", 2610, 4680, 6300, nextLine);
    label(QStringLiteral("Min Payment %   :"), 240, 5070);
    txtminpayment = box("txtminpayment", 2610, 5070, 1200, nextLine);
    txtminpayment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(QStringLiteral("User Id && Name  :"), 4140, 5085, 1600);
    // Disabled user boxes, filled from App_UserManagement by readUserNow or showCustomer; the id
    // is saved as UserID.
    txtuserid = addTextBox("txtuserid", 5760, 5085, 480, 330, Frame1);
    txtuserid->setEnabled(false);
    txtusername = addTextBox("txtusername", 6240, 5085, 2000, 330, Frame1);
    txtusername->setEnabled(false);

    // Hidden carriers: txtLedgeId holds the loaded ledger id and feeds txtACCode, and txtTransno
    // holds the transaction number; lblCheck is placed outside the visible frame.
    txtLedgeId = box("txtLedgeId", 0, 0, 600);
    txtLedgeId->setEnabled(false);
    txtLedgeId->hide();
    txtTransno = box("txtTransno", 0, 0, 600);
    txtTransno->hide();
    txttempWid = box("txttempWid", 0, 0, 600);
    txttempWid->hide();
    lblCheck = addLabel(QString(), -3000, -3000, 600, 300, Frame1, "lblCheck");

    // The pick list lies over the fields below the sales-point box.
    flxsalespoint = pickGrid("flxsalespoint", QStringLiteral("Code |   SalesPoint") + QString(19, QLatin1Char(' ')),
                             2520, 3600, 3810, 1095);

    // The search matches warehouse names that start with the typed text: typing "Ma" queries name
    // like "Ma%", ordered by warehouseid.
    parties::PickList::Options pick;
    pick.search = [](const QString& text) {
        return db().query(QStringLiteral("select warehouseid, name from App_WarehouseMaster where name like ?"
                                         " order by warehouseid"),
                          {sqlValue(text) + QLatin1Char('%')});
    };
    pick.doubleClickTakes = true;
    // The list may be entered only while both the sales-point name and its code box hold text.
    pick.mayEnterList = [this] { return !txtsalespoint->text().isEmpty() && !txtspcode->text().isEmpty(); };
    // After a pick, focus moves to the Debit option with its contents selected.
    pick.afterTake = [this] {
        optDebit->setFocus();
        sys::selectAllFocused();
    };
    // Ties the search box, the code box and the grid together; the other methods close it after
    // filling the boxes themselves.
    m_salesPoints = new parties::PickList(txtsalespoint, txtspcode, flxsalespoint, pick);

    // Every bar button sits at top 240 and is 435 high; only the list button is wider than the
    // default 1095.
    const auto button = [this](const char* name, const QString& caption, int left, const QString& tip,
                               int width = 1095) { return barButton(name, caption, left, 240, width, 435, tip); };
    cmdNew = button("cmdNew", QStringLiteral("&New"), 240, QStringLiteral("Enter New Record"));
    cmdSave = button("cmdSave", QStringLiteral("&Save"), 1440, QStringLiteral("Save Record"));
    cmdEdit = button("cmdEdit", QStringLiteral("Find/&Edit"), 2610, QStringLiteral("Find/Edit Record"));
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), 3810, QStringLiteral("Delete Record"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"), 5010, QStringLiteral("Cancel Action"));
    cmdClose = button("cmdClose", QStringLiteral("Cl&ose"), 6210, QStringLiteral("Close Window"));
    CommandButton1 = button("CommandButton1", QStringLiteral("Customers &List"), 7410, QStringLiteral("Customers List"),
                            1620);
    rpt = new ReportControl(this);

    // The disabled code, A/C and user boxes are left out of the tab order; the pick grid comes
    // after the last field.
    chainTabOrder({txtCustomerName, txtAddress, txtPhone, txteMail, txtsalespoint, chkBillCredit, optDebit, optcredit,
                   txtopeningBal, txtCreditLimit, txtTransport, txtDescription, txtminpayment, flxsalespoint, cmdNew,
                   cmdSave, cmdEdit, cmdDelete, cmdCancel, cmdClose, CommandButton1});
    // The address box is left out because Enter starts a new line there; the opening balance has
    // its own handler below.
    enterMovesOn({txtCustomerName, txtPhone, txteMail, txtDescription, txtminpayment, txtCreditLimit, txtTransport},
                 {chkBillCredit, optDebit, optcredit});
    // 13 is Enter: setting k to 0 swallows the key before focus moves to Credit Limit with its
    // text selected.
    connect(txtopeningBal, &TextBox::KeyPress, this, [this](int& k) {
        if (k != 13)
            return;
        k = 0;
        txtCreditLimit->setFocus();
        sys::selectAllFocused();
    });
    // The VAT number is kept in lower case, the caret at its end.
    connect(txteMail, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Rewrites only when the text differs from its lower case, so the textChanged that setText
        // raises again stops after one pass.
        if (t != t.toLower()) {
            txteMail->setText(t.toLower());
            // end(false) moves the caret to the end without selecting, so typing goes on after a
            // rewrite.
            txteMail->end(false);
        }
    });
    // The visible A/C code follows the hidden ledger id, trimmed.
    connect(txtLedgeId, &QLineEdit::textChanged, this, [this](const QString& t) { txtACCode->setText(t.trimmed()); });

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(CommandButton1, &QPushButton::clicked, this, [this] { CommandButton1_Click(); });
    // Find/Edit and Customers List are not in this list, so they are not among the buttons that
    // still work while a record is held.
    holdWith({cmdNew, cmdSave, cmdDelete, cmdCancel, cmdClose});
}

// nextCode goes past every custcode in POS_CustomerMaster and in POS_ItemSale: if the master's
// highest code is 40 but a bill names 42, the new code lies past 42.
PartyMaster::CodeSource frmCustomerMaster::customerCodes()
{
    // A sales bill keeps its customer's code.
    return {QStringLiteral("POS_CustomerMaster"), QStringLiteral("custcode"), {QStringLiteral("POS_ItemSale.custcode")}};
}

// Starts idle with the user read, then tells of earlier customers whose outcome is still unknown.
void frmCustomerMaster::Form_Load()
{
    move(0, tw(10));
    enable();
    readUser();
    tellEarlierRecords(QStringLiteral("customer"));
}

// A failed read is reported, yet the user name is still shown because it comes from
// currentUserName, not from the query.
void frmCustomerMaster::readUser()
{
    try {
        readUserNow();
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The user could not be read: ") + e.message(), MbIcon::Critical);
    }
    txtusername->setText(currentUserName);
}

// Throws DbError to its caller: readUser catches it, and readNewCustomer runs it inside
// startNewRecord. With no matching row the id box is left as it was.
void frmCustomerMaster::readUserNow()
{
    const Recordset rs = db().query(QStringLiteral("select * from App_UserManagement where uname=?"),
                                    {sqlValue(currentUserName)});
    if (!rs.EOF_())
        txtuserid->setText(nullToEmpty(rs.field(0)));
}

// Runs through startNewRecord and may run again from Save when New could not read. That is why a
// sales point the user has already picked is kept and not overwritten by warehouse 1.
void frmCustomerMaster::readNewCustomer()
{
    readUserNow();
    showProvisionalNumbers(txtCustomerCode, customerCodes(), txtACCode, txtTransno);
    // The first sales point, unless the user has picked one meanwhile.
    if (!txtsalespoint->text().isEmpty())
        return;
    const Recordset sp = db().query(QStringLiteral("select * from App_WarehouseMaster where warehouseid=1"));
    if (!sp.EOF_()) {
        txtspcode->setText(nullToEmpty(sp.field(QStringLiteral("warehouseid"))));
        txtsalespoint->setText(nullToEmpty(sp.field(QStringLiteral("Name"))));
    }
    // Closed after the boxes are filled, so the grid does not stay over the fields below.
    m_salesPoints->close();
}

// Idle state: mode 0, record frame disabled, only New and Find/Edit enabled, and Close set as the
// cancel button.
void frmCustomerMaster::enable()
{
    editMode = 0;
    Frame1->setEnabled(false);
    cmdNew->setEnabled(true);
    cmdEdit->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdDelete->setEnabled(false);
    setCancelButton(cmdClose);
}

// The check box is not a text box, so it is cleared separately; forgetRecord drops m_loaded and
// anything owed.
void frmCustomerMaster::clearfields()
{
    clearTextBoxes(this);
    chkBillCredit->setChecked(false);
    forgetRecord();
}

// Shared by New, Find/Edit and the list report; it changes neither editMode nor Delete, which the
// callers set.
void frmCustomerMaster::openForEntry()
{
    Frame1->setEnabled(true);
    txtCustomerName->setFocus();
    cmdNew->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdEdit->setEnabled(false);
}

// Also passed to lookUpHeld, so a held record found stored ends the same way as a save made here.
void frmCustomerMaster::afterSave()
{
    clearfields();
    enable();
    cmdNew->setEnabled(true);
    cmdNew->setFocus();
}

// Only Unknown stops New. When the held record is found stored, afterSave clears the window first
// and New then opens a fresh record.
void frmCustomerMaster::cmdNew_Click()
{
    // A customer whose save's answer was lost is looked up first.
    if (lookUpHeld([this] { afterSave(); }, PendingSave::Then::Clear) == PendingSave::Outcome::Unknown)
        return;
    editMode = 1;
    openForEntry();
    getwarehouse();
    // The user, the numbers and the first sales point; what the server
    // could not answer is read again by Save.
    txtusername->setText(currentUserName);
    // The result is ignored: what could not be read has been reported, and Save reads it again
    // through newRecordReady.
    startNewRecord(QStringLiteral("The new customer"), [this] { readNewCustomer(); });
    m_salesPoints->close();
    // A new customer starts on the Debit side.
    parties::setOptionPair(optDebit, optcredit, DebitSide);
    setCancelButton(cmdCancel);
}

// Delete is enabled before the count; when the count fails or finds nothing, enable() returns the
// window to idle.
void frmCustomerMaster::cmdEdit_Click()
{
    editMode = 2;
    openForEntry();
    cmdDelete->setEnabled(true);
    int customers = 0;
    try {
        customers = db().scalar(QStringLiteral("select count(*) from POS_CustomerMaster")).toInt();
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The customers could not be read: ") + e.message(), MbIcon::Critical);
        enable();
        return;
    }
    // The reserved code 0 row counts.
    if (customers < 2) {
        msgBox(QStringLiteral("No Records Exists"), MbIcon::Information);
        enable();
        return;
    }
    // The finder is shown in its master mode; the window stays in mode 2 meanwhile.
    auto& finder = form<frmFindCustomer>();
    finder.lblChecker->setText(QString::fromLatin1(frmFindCustomer::kModeMaster));
    finder.Show();
}

// Fills the boxes from a customer row, by position for the first columns (column 2 is skipped) and
// by name for the rest. The user, sales-point and balance queries can throw DbError to the caller.
void frmCustomerMaster::showCustomer(const Recordset& c)
{
    txtCustomerCode->setText(nullToEmpty(c.field(0)));
    txtCustomerName->setText(nullToEmpty(c.field(1)));
    txtAddress->setText(nullToEmpty(c.field(3)));
    txtPhone->setText(nullToEmpty(c.field(4)));
    txteMail->setText(nullToEmpty(c.field(5)));
    txtDescription->setText(nullToEmpty(c.field(6)));
    txtLedgeId->setText(nullToEmpty(c.field(QStringLiteral("ledgerid"))));
    setCancelButton(cmdCancel);
    txtTransno->setText(plainNumber(c.number(QStringLiteral("transno"))));
    txtCreditLimit->setText(format00(c.number(QStringLiteral("CreditLimit"))));
    txtTransport->setText(nullToEmpty(c.field(QStringLiteral("Transport"))));
    txtminpayment->setText(nullToEmpty(c.field(QStringLiteral("Paymentpercentage"))));

    const Recordset user = db().query(QStringLiteral("select * from App_UserManagement  where Id = ?"),
                                      {c.field(QStringLiteral("UserID"))});
    if (!user.EOF_()) {
        txtuserid->setText(nullToEmpty(user.field(QStringLiteral("Id"))));
        txtusername->setText(nullToEmpty(user.field(QStringLiteral("Uname"))));
    }
    const QVariant wid = c.field(QStringLiteral("SalesPointId"));
    const Recordset sp = db().query(QStringLiteral("select * from App_WarehouseMaster where warehouseid=?"), {wid});
    if (!sp.EOF_()) {
        txtspcode->setText(nullToEmpty(sp.field(QStringLiteral("warehouseid"))));
        txtsalespoint->setText(nullToEmpty(sp.field(QStringLiteral("Name"))));
    }
    m_salesPoints->close();
    chkBillCredit->setChecked(c.number(QStringLiteral("BillCredit")) != 0);

    // The opening balance of the customer's own sales point, else of the
    // lowest one that has a row.
    const QVariant ledger = boundNumber(c.number(QStringLiteral("ledgerid")));
    const Recordset open = db().query(QStringLiteral("select OpenAmount, hdebit from AC_SubGroupDetails where LedgerId=?"
                                                     " order by case when wid=? then 0 else 1 end, wid"),
                                      {ledger, boundNumber(val(nullToEmpty(wid)))});
    // With no row, the balance box and the options keep what they held.
    if (!open.EOF_()) {
        txtopeningBal->setText(format00(open.number(0)));
        // A non-zero hdebit means a debit balance.
        parties::setOptionPair(optDebit, optcredit, open.number(1) != 0 ? DebitSide : CreditSide);
    }
    // m_loaded is set only after every read above has succeeded.
    m_loaded.code = qint64(c.number(0));
    m_loaded.ledger = qint64(c.number(QStringLiteral("ledgerid")));
    m_loaded.transNo = qint64(c.number(QStringLiteral("transno")));
}

// Save (edit) and Delete both require the boxes to still show the loaded code and ledger;
// otherwise the user is told, with one of these two messages, that nothing was changed.
bool frmCustomerMaster::loadedCustomerShown() const
{
    return loadedRecordShown(txtCustomerCode->text(), txtLedgeId->text(),
                             QStringLiteral("Please choose a customer with Find/Edit first; nothing was changed."),
                             QStringLiteral("This customer has no ledger account; nothing was changed."));
}

void frmCustomerMaster::cmdSave_Click()
{
    // A customer whose save's answer was lost is looked up first: found
    // stored, the window goes on as after its save; not stored, the customer
    // on screen (as it was sent) is stored now. A deletion held is Delete's
    // to look up: Save stores nothing meanwhile.
    if (heldRefuses(false) || lookUpHeld([this] { afterSave(); }) != PendingSave::Outcome::NotStored)
        return;
    // What New could not read (the user, the numbers) is read first.
    if (!newRecordReady())
        return;
    // The checks run before the mode test, so an idle Save after the list report is still checked
    // before it is refused.
    if (txtCustomerName->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Enter Customer Name"), MbIcon::Information);
        txtCustomerName->setFocus();
        return;
    }
    if (txtsalespoint->text().isEmpty()) {
        msgBox(QStringLiteral("Please Select SalesPoint from the List."), MbIcon::Information);
        txtsalespoint->setFocus();
        return;
    }
    // A balance of 0 or an empty box with no side chosen is allowed; it is given Debit below.
    int side = parties::optionSide(optDebit, optcredit);
    if (val(txtopeningBal->text()) > 0 && side == parties::NoSide) {
        msgBox(QStringLiteral("Please Select the type of Opening Balance"), MbIcon::Information);
        return;
    }
    if (editMode == 0) {
        // Reached after the customer list: there is no new or loaded
        // customer to store.
        refuseIdleSave(QStringLiteral("customer"));
        return;
    }
    if (editMode == 2 && !loadedCustomerShown())
        return;
    // For example, an empty balance with neither option set is stored as Debit, and the Debit
    // option is set on screen to match.
    if (side == parties::NoSide) {
        side = DebitSide;
        parties::setOptionPair(optDebit, optcredit, side);
    }
    const bool debit = side == DebitSide;
    // A new customer passes its provisional code as shownCode and its table's columns for the
    // look-up; a change is named by the loaded code. Both run their statements as one unit of
    // work.
    const bool saved = editMode == 1
        ? runSavedNew({QStringLiteral("customer"), QStringLiteral("POS_CustomerMaster"), QStringLiteral("custcode"),
                       QStringLiteral("custname"), QStringLiteral("it is in the customer list"),
                       QStringLiteral("phone")},
                      txtCustomerCode->text(), recordDetails(txtCustomerName->text(), txtPhone->text()),
                      [&] { return saveNew(debit); })
        : runSavedChange(QStringLiteral("the change to customer %1").arg(m_loaded.code),
                         recordDetails(txtCustomerName->text(), txtPhone->text()),
                         QStringLiteral("it is in the customer list"), [&](UnitOfWork& work) { saveEdit(debit, work); });
    // A false result has already been reported by the runner, or the record is now held on screen.
    if (!saved)
        return;
    msgBox(editMode == 1 ? QStringLiteral("Record Saved.") : QStringLiteral("Record Updated."), MbIcon::Information);
    afterSave();
}

// Runs inside runSavedNew's unit of work. The code is taken with the table's lock held, then the
// transaction number, the ledger, the customer row, the ledger's balance, the opening voucher and
// its detail.
PartyMaster::Taken frmCustomerMaster::saveNew(bool debit)
{
    const QDate today = sys::now().date();
    const qint32 wid = qint32(val(txtspcode->text()));
    const double opening = val(txtopeningBal->text());
    const QString name = sqlValue(txtCustomerName->text());

    const qint64 code = nextCode(customerCodes(), true);
    const qint64 transNo = nextTransNo();
    // Creates the customer's ledger account under its name and sales point; its id goes into the
    // customer row and the opening entries.
    const qint32 ledger = createLedger(name, 3, 0, 9, 0, today, wid);
    // The row has 17 parameters followed by a literal 1, and the name fills two columns; the
    // values follow the table's column order.
    db().exec(QStringLiteral("insert into POS_CustomerMaster values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)"),
              {code, name, name, sqlValue(txtAddress->text()), sqlValue(txtPhone->text()), sqlValue(txteMail->text()),
               sqlValue(txtDescription->text()), wid, ledger, sqlValue(txtsalespoint->text()), transNo,
               numberParam(txtCreditLimit->text()), sqlValue(txtTransport->text()), chkBillCredit->isChecked() ? 1 : 0,
               numberParam(txtminpayment->text()), debit ? 1 : 0, numberParam(txtuserid->text())});
    // The opening and the current balance both start at the opening amount.
    db().exec(QStringLiteral("update ac_SubGroups set opening=?, currentbalance=? WHERE ledgerid=?"),
              {boundNumber(opening), boundNumber(opening), ledger});
    const qint64 vno = parties::postOpeningVoucher(today, ledger, debit, opening, transNo, wid);
    parties::insertOpeningDetail(ledger, opening, debit, wid, today.addDays(-100), vno);
    // The boxes show the code and ledger actually taken, so a record held on screen shows these
    // and not the provisional numbers.
    txtCustomerCode->setText(QString::number(code));
    txtACCode->setText(QString::number(ledger));
    // The name and phone are returned in the same form they were written, so the look-up compares
    // like with like.
    return {code, name, ledger, transNo, sqlValue(txtPhone->text())};
}

// The update is limited to the loaded code and ledger. If no row matches, a Stopped DbError ends
// the unit, so no ledger or voucher is written for a customer that is gone.
void frmCustomerMaster::saveEdit(bool debit, UnitOfWork& work)
{
    const QDate today = sys::now().date();
    const qint32 wid = qint32(val(txtspcode->text()));
    const double opening = val(txtopeningBal->text());
    const QString name = sqlValue(txtCustomerName->text());
    const qint64 ledger = m_loaded.ledger;

    const int updated = db().exec(QStringLiteral("update POS_CustomerMaster set custname = ?,address = ?,phone = ?,email = ?,"
                             "description = ?,Paymentpercentage=?,CreditLimit=?,Transport=?,Salespointid=?,"
                             "Warehouse=?,AccountType=?,UserID=?,BillCredit=? where custcode = ? and ledgerid = ?"),
              {name, sqlValue(txtAddress->text()), sqlValue(txtPhone->text()), sqlValue(txteMail->text()),
               sqlValue(txtDescription->text()), numberParam(txtminpayment->text()),
               numberParam(txtCreditLimit->text()), sqlValue(txtTransport->text()), wid,
               sqlValue(txtsalespoint->text()), debit ? 1 : 0, numberParam(txtuserid->text()),
               chkBillCredit->isChecked() ? 1 : 0, m_loaded.code, m_loaded.ledger});
    // Deleted meanwhile (by another user): its ledger is not written again.
    if (updated == 0)
        throw DbError(QStringLiteral("Customer %1 is no longer stored; nothing was saved.").arg(m_loaded.code), {},
                      DbError::Stopped);
    // The ledger follows the customer: its name, sales point and balance.
    db().exec(QStringLiteral("update ac_subgroups set subgroupname = ?,wid=? where ledgerid = ?"), {name, wid, ledger});
    db().exec(QStringLiteral("update ac_SubGroups set opening=?, currentbalance=? WHERE ledgerid=?"),
              {boundNumber(opening), boundNumber(opening), ledger});
    // The opening detail for the chosen sales point is removed before insertOpeningDetail writes
    // it again.
    db().exec(QStringLiteral("delete from AC_SubGroupDetails where LedgerId=? and wid=?"), {ledger, wid});
    // Every voucher that names the ledger on either side moves to the new sales point.
    db().exec(QStringLiteral("update AC_Voucher set wid=?,wid1=? where byaspect=? or toaspect=?"),
              {wid, wid, ledger, ledger});
    // The old opening voucher is deleted and a new one is posted under the same transaction
    // number; its new number vno identifies this change.
    db().exec(QStringLiteral("delete from ac_Voucher where transno = ?"), {m_loaded.transNo});
    const qint64 vno = parties::postOpeningVoucher(today, qint32(ledger), debit, opening, m_loaded.transNo, wid);
    parties::insertOpeningDetail(qint32(ledger), opening, debit, wid, today.addDays(-100), vno);
    // The change is told by the opening voucher it posted again.
    work.identify(QStringLiteral("the change to customer %1").arg(m_loaded.code),
                  changeLookup(QStringLiteral("POS_CustomerMaster"), QStringLiteral("custcode"),
                               QStringLiteral("custname"), vno, name, sqlValue(txtPhone->text())));
}

// Delete acts only on the loaded customer, after the shown-record check and the user's
// confirmation.
void frmCustomerMaster::cmdDelete_Click()
{
    // A deletion whose answer was lost is looked up first: found stored, the
    // window goes on as after it; not stored, the customer on screen is
    // deleted now, once the user says so again. A new customer or a change
    // held is Save's to look up: Delete deletes nothing meanwhile.
    if (heldRefuses(true) || lookUpHeld([this] { afterSave(); }) != PendingSave::Outcome::NotStored)
        return;
    if (!loadedCustomerShown())
        return;
    if (msgBox(QStringLiteral("Are you sure you want to delete?"), MbIcon::Question, MbButtons::YesNo)
        != MbResult::Yes)
        return;
    // The customer loaded, by its code and its ledger: a code a delete has
    // freed may be given to a new customer at once (by another till), and a
    // Delete pressed again after an answer that did not come back must not
    // take that one. A customer deleted meanwhile (by another user, or by a
    // Delete whose answer was lost) is said so, and nothing is written.
    bool gone = false;
    // The ledger is deleted only when the customer row went, so a row with that code but another
    // ledger, and its ledger, are left alone.
    const bool deleted = runSaved(QStringLiteral("customer %1").arg(m_loaded.code), [this, &gone] {
        gone = db().exec(QStringLiteral("delete from POS_CustomerMaster where custcode = ? and ledgerid = ?"),
                         {m_loaded.code, m_loaded.ledger})
            == 0;
        if (!gone)
            db().exec(QStringLiteral("DELETE FROM AC_SUBGROUPS where ledgerid = ?"), {m_loaded.ledger});
    });
    if (!deleted)
        return;
    // A customer already gone is still a completed unit; the user is told that nothing was
    // changed.
    msgBox(gone ? QStringLiteral("Customer %1 is no longer stored; nothing was changed.").arg(m_loaded.code)
                : QStringLiteral("Record Deleted."),
           MbIcon::Information);
    clearfields();
    enable();
    cmdNew->setFocus();
}

// Only NotStored goes on. Stored has already run afterSave, and Unknown keeps the record on
// screen.
void frmCustomerMaster::cmdCancel_Click()
{
    // A customer whose save's or deletion's answer was lost is looked up
    // first.
    if (lookUpHeld([this] { afterSave(); }, PendingSave::Then::Clear) != PendingSave::Outcome::NotStored)
        return;
    clearfields();
    enable();
    cmdNew->setFocus();
    setCancelButton(cmdClose);
}

// Closing goes through Unload; the held-record handling for closing is in Form_QueryUnload.
void frmCustomerMaster::cmdClose_Click() { Unload(); }

// The report leaves out the reserved code 0 row. Afterwards the fields are open but editMode is
// unchanged, so Save reaches refuseIdleSave and Delete still needs a loaded customer.
void frmCustomerMaster::CommandButton1_Click()
{
    parties::runListReport(rpt, QStringLiteral("rptCustomerReport.rpt"),
                           QStringLiteral("{POS_CustomerMaster.custcode} <> 0"), QStringLiteral("Customers List"));
    openForEntry();
    cmdDelete->setEnabled(true);
}
