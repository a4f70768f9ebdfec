/*
 * Maintains trading suppliers. New shows provisional numbers. Save either creates the supplier row
 * with a new ledger account, an opening-balance detail and an opening voucher, or updates a
 * supplier that was loaded by code or through the supplier finder. editMode drives the buttons: 0
 * idle, set by enable(); 1 new; 2 edit. Loading fills the boxes and m_loaded (code, ledger,
 * transaction number), and saveEdit works from m_loaded rather than from the boxes. New, Save and
 * Cancel first look up a save whose answer was held before they act.
 */
#include "parties/frmSupplierMaster.h"

#include "app/AccountModule.h"
#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "parties/PartyCommon.h"
#include "parties/frmFindSuppliers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/MultiLineTextBox.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "platform/UnitOfWork.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using parties::CreditSide;
using parties::DebitSide;

frmSupplierMaster::frmSupplierMaster()
    : PartyMaster({"frmSupplierMaster", QStringLiteral("Supplier Master"), 9675, 6675, QColor(239, 239, 239), 4650,
                   2100})
{
    buildLayout();
}

void frmSupplierMaster::buildLayout()
{
    // One bold font shared by the two location boxes.
    const QFont boldBox = boldFont("Arial", 9);
    const auto label = [this](const QString& text, int left, int top, int width = 0) {
        return fieldLabel(text, left, top, width);
    };
    const auto box = [this](const char* name, int left, int top, int width, const QString& tip = {}) {
        return fieldBox(name, left, top, width, tip);
    };

    label(QStringLiteral("Supplier ID       :"), 240, 240);
    cmbSupCode = box("cmbSupCode", 2400, 240, 1100);
    label(QStringLiteral("Account Code       :"), 3600, 240, 1500);
    txtACCode = box("txtACCode", 5100, 240, 900);
    // The account code is never typed. It is filled from txtLedgId through the textChanged hook
    // below, or by saveNew.
    txtACCode->setEnabled(false);
    QLabel* vat = label(QStringLiteral("VAT No *  :"), 6100, 240, 1100);
    vat->setFont(boldFont("Arial", 9.75));
    vat->setStyleSheet(QStringLiteral("color: #800000"));
    // The VAT number is kept in txtsccode, shown in the same colour as its starred label. Save
    // does not require it to be filled.
    txtsccode = box("txtsccode", 7200, 240, 2000);
    txtsccode->setStyleSheet(QStringLiteral("color: #800000"));

    label(QStringLiteral("Supplier Name       :"), 240, 660);
    txtSupName = box("txtSupName", 2400, 660, 6800, QStringLiteral("Supplier Name"));
    txtSupName->setMaxLength(38);
    label(QStringLiteral("Sup. Name  Arabic :"), 240, 1080);
    txtsupnamearabic = box("txtsupnamearabic", 2400, 1080, 6800, QStringLiteral("Supplier Name"));
    txtsupnamearabic->setMaxLength(38);
    txtsupnamearabic->setFont(boldFont("Arial", 9.75));

    label(QStringLiteral("Supplier. Location :"), 240, 1500);
    txtlocid = box("txtlocid", 2400, 1500, 600);
    txtlocid->setFont(boldBox);
    // The location id is filled only through the location pick list.
    txtlocid->setEnabled(false);
    txtlocation = box("txtlocation", 3000, 1500, 3810);
    txtlocation->setFont(boldBox);

    label(QStringLiteral("Address       :"), 240, 1920);
    txtAddress = addressBox(2400, 1920, 6800, 900, QStringLiteral("Address"));

    label(QStringLiteral("Phone       :"), 240, 2910);
    txtPhone = box("txtPhone", 2400, 2910, 3000, QStringLiteral("Phone Number"));
    txtPhone->setMaxLength(18);
    label(QStringLiteral("Opening Balance       :"), 240, 3330);
    txtOpeningBal = box("txtOpeningBal", 2400, 3330, 1800, QStringLiteral("Opening Balance"));
    parties::makeAmountBox(txtOpeningBal);
    optDebit = optionButton("optDebit", QStringLiteral("Debit Balance"), 4400, 3360, 1560);
    optCredit = optionButton("optCredit", QStringLiteral("Credit Balance"), 6000, 3360, 1680);
    label(QStringLiteral("Description       :"), 240, 3750);
    txtDescription = box("txtDescription", 2400, 3750, 6800, QStringLiteral("Description"));

    // Hidden, disabled boxes at the origin. They hold the loaded ledger id and transaction number;
    // txtOldOpeningAmount is hidden the same way.
    txtLedgId = box("txtLedgId", 0, 0, 600);
    txtLedgId->setEnabled(false);
    txtLedgId->hide();
    txtTransNo = box("txtTransNo", 0, 0, 600);
    txtTransNo->setEnabled(false);
    txtTransNo->hide();
    txtOldOpeningAmount = box("txtOldOpeningAmount", 0, 0, 600);
    txtOldOpeningAmount->setEnabled(false);
    txtOldOpeningAmount->hide();

    // The pick list lies under the location boxes, over the address.
    flxlocation = pickGrid("flxlocation", QStringLiteral("Loc Code |  Location Name") + QString(23, QLatin1Char(' ')),
                           2400, 1830, 4410, 1215);

    parties::PickList::Options pick;
    // Numeric text looks up one location by its exact id. Any other text matches names by prefix,
    // sorted by id. For example, "12" finds only location 12, while "Ma" finds every name starting
    // with Ma.
    pick.search = [](const QString& text) {
        if (isNumeric(text))
            return db().query(QStringLiteral("select locid, locname from Sup_Location_Master where locid=?"),
                              {numberParam(text)});
        return db().query(QStringLiteral("select locid, locname from Sup_Location_Master where locname like ?"
                                         " order by locid"),
                          {sqlValue(text) + QLatin1Char('%')});
    };
    pick.emptyClearsNumber = true;
    // After a location is taken, the focus moves to the address with its text selected.
    pick.afterTake = [this] {
        txtAddress->setFocus();
        txtAddress->selectAllText();
    };
    // The pick list ties the location name box, the id box and the grid together.
    m_locations = new parties::PickList(txtlocation, txtlocid, flxlocation, pick);

    const auto button = [this](const char* name, const QString& caption, int left, const QString& tip,
                               int width = 1200) { return barButton(name, caption, left, 195, width, 420, tip); };
    cmdNew = button("cmdNew", QStringLiteral("&New"), 120, QStringLiteral("New Record"));
    cmdSave = button("cmdSave", QStringLiteral("&Save"), 1420, QStringLiteral("Save Record"));
    cmdEdit = button("cmdEdit", QStringLiteral("Find/&Edit"), 2720, QStringLiteral("Find/Edit Record"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"), 4020, QStringLiteral("Cancel Action"));
    cmdClose = button("cmdClose", QStringLiteral("Cl&ose"), 5320, QStringLiteral("Close Window"));
    CommandButton1 = button("CommandButton1", QStringLiteral("&List All"), 6620, QStringLiteral("Suppliers List"));
    // List All and the folio button share Alt+L: the key moves the focus
    // from one to the other, and Space or Enter presses the one it is on.
    CmdSupplierFolio = button("CmdSupplierFolio", QStringLiteral("Supp&lier Folio"), 7920, QStringLiteral("Suppliers List"),
                              1400);
    rpt = new ReportControl(this);

    // The pick grid, the location id box and the folio button come last in the tab chain, after
    // List All.
    chainTabOrder({cmdNew, cmbSupCode, txtACCode, txtsccode, txtSupName, txtsupnamearabic, txtlocation, txtAddress,
                   txtPhone, txtOpeningBal, optDebit, optCredit, txtDescription, cmdSave, cmdEdit, cmdCancel, cmdClose,
                   CommandButton1, flxlocation, txtlocid, CmdSupplierFolio});
    enterMovesOn({txtsccode, txtSupName, txtsupnamearabic, txtOpeningBal, txtDescription}, {optDebit, optCredit});
    // Enter in the phone box is swallowed (k set to 0) and jumps to the opening balance with its
    // text selected.
    connect(txtPhone, &TextBox::KeyPress, this, [this](int& k) {
        if (k != 13)
            return;
        k = 0;
        txtOpeningBal->setFocus();
        sys::selectAllFocused();
    });
    // The code box is corrected by fixNumericBox after every change.
    connect(cmbSupCode, &QLineEdit::textChanged, this, [this] { fixNumericBox(cmbSupCode); });
    connect(cmbSupCode, &TextBox::KeyPress, this, [this](int& k) { cmbSupCode_KeyPress(k); });
    // Every change to the hidden ledger id is mirrored, trimmed, into the visible account code.
    // This is how loadSupplier fills it.
    connect(txtLedgId, &QLineEdit::textChanged, this, [this](const QString& t) { txtACCode->setText(t.trimmed()); });

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(CommandButton1, &QPushButton::clicked, this, [this] { CommandButton1_Click(); });
    connect(CmdSupplierFolio, &QPushButton::clicked, this, [this] { CmdSupplierFolio_Click(); });
    holdWith({cmdNew, cmdSave, cmdCancel, cmdClose});
}

void frmSupplierMaster::Form_Load()
{
    move(0, tw(10));
    // The window starts idle with the location list closed.
    enable();
    m_locations->close();
    tellEarlierRecords(QStringLiteral("supplier"));
}

// Idle state: only New and Find/Edit are live, and the entry frame and code box are locked. The
// fields are not cleared here, so callers pair this with clearfields.
void frmSupplierMaster::enable()
{
    editMode = 0;
    cmdNew->setEnabled(true);
    cmdEdit->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    Frame1->setEnabled(false);
    cmbSupCode->setEnabled(false);
}

// Every text box is emptied, neither balance side is chosen, and Close becomes the cancel button
// again.
void frmSupplierMaster::clearfields()
{
    clearTextBoxes(this);
    parties::setOptionPair(optDebit, optCredit, parties::NoSide);
    setCancelButton(cmdClose);
    forgetRecord();
}

void frmSupplierMaster::afterSave()
{
    // Fields are cleared before enable() so that idle starts empty.
    clearfields();
    enable();
    cmdNew->setFocus();
}

void frmSupplierMaster::cmdNew_Click()
{
    // A supplier whose save's answer was lost is looked up first.
    if (lookUpHeld([this] { afterSave(); }, PendingSave::Then::Clear) == PendingSave::Outcome::Unknown)
        return;
    editMode = 1;
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    Frame1->setEnabled(true);
    // A new supplier always takes the code its save allocates.
    cmbSupCode->setEnabled(false);
    // What the server could not answer is read again by Save.
    startNewRecord(QStringLiteral("The new supplier"), [this] {
        showProvisionalNumbers(cmbSupCode, supplierCodes(), txtACCode, txtTransNo);
    });
    setCancelButton(cmdCancel);
    txtsccode->setFocus();
    // A new supplier starts on the credit side.
    parties::setOptionPair(optDebit, optCredit, CreditSide);
    m_locations->close();
}

// Shared by Find/Edit and List All. The code box is editable in every mode except new, so a code
// can be typed and loaded with Enter.
void frmSupplierMaster::openForEntry()
{
    cmdNew->setEnabled(false);
    cmdEdit->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdCancel->setEnabled(true);
    Frame1->setEnabled(true);
    // A new supplier keeps the code its save allocates.
    cmbSupCode->setEnabled(editMode != 1);
    if (cmbSupCode->isEnabled())
        cmbSupCode->setFocus();
    else
        txtSupName->setFocus();
    setCancelButton(cmdCancel);
}

void frmSupplierMaster::cmdEdit_Click()
{
    // editMode is set to 2 before openForEntry, so the code box opens for entry.
    editMode = 2;
    openForEntry();
    auto& finder = form<frmFindSuppliers>();
    // The finder is told master mode and its search-on choice is reset to the first caption, the
    // name.
    finder.lblChecker->setText(QString::fromLatin1(frmFindSuppliers::kModeMaster));
    finder.cmbSearchOn->setCurrentIndex(0);
    finder.Show();
}

void frmSupplierMaster::cmbSupCode_KeyPress(int& keyAscii)
{
    // Only Enter in a non-empty box in edit mode loads a supplier. After List All from idle,
    // editMode is still 0, so Enter there does nothing.
    if (keyAscii != 13 || cmbSupCode->text().isEmpty() || editMode != 2)
        return;
    keyAscii = 0;
    if (loadSupplier(qint64(val(cmbSupCode->text()))))
        focusLoadedSupplier();
}

// Reads the supplier row, fills the boxes, reads its opening detail and records m_loaded. It
// returns false when no row has the code or a DbError occurs. The code box is locked only on
// success.
bool frmSupplierMaster::loadSupplier(qint64 code)
{
    try {
        const Recordset s = db().query(QStringLiteral("select * from Item_SupplierMaster where supcode = ?"), {code});
        // A missing code empties the code box. The other boxes and m_loaded keep what they held.
        if (s.EOF_()) {
            msgBox(QStringLiteral("Supplier Code ") + cmbSupCode->text()
                       + QStringLiteral("  does not Exist, Please Verify the Code"),
                   MbIcon::Information);
            cmbSupCode->setText(QString());
            return false;
        }
        cmbSupCode->setText(nullToEmpty(s.field(QStringLiteral("supcode"))));
        txtsccode->setText(nullToEmpty(s.field(QStringLiteral("sccode"))));
        txtSupName->setText(nullToEmpty(s.field(QStringLiteral("supname"))));
        txtlocid->setText(nullToEmpty(s.field(QStringLiteral("locid"))));
        txtlocation->setText(nullToEmpty(s.field(QStringLiteral("locname"))));
        m_locations->close();
        // Writing the location name searched; the stored number stands.
        txtlocid->setText(nullToEmpty(s.field(QStringLiteral("locid"))));
        txtsupnamearabic->setText(nullToEmpty(s.field(QStringLiteral("supnamearabic"))));
        txtAddress->setText(nullToEmpty(s.field(QStringLiteral("address"))));
        txtPhone->setText(nullToEmpty(s.field(QStringLiteral("phone"))));
        txtDescription->setText(nullToEmpty(s.field(QStringLiteral("description"))));
        txtLedgId->setText(nullToEmpty(s.field(QStringLiteral("ledgerid"))));
        txtTransNo->setText(plainNumber(s.number(QStringLiteral("transno"))));

        const qint64 ledger = qint64(s.number(QStringLiteral("ledgerid")));
        const Recordset open = db().query(
            QStringLiteral("select OpenAmount, hdebit from AC_SubGroupDetails where LedgerId=? and wid=1"), {ledger});
        // With no opening detail row for the ledger (wid 1), the opening box and side keep what
        // they showed.
        if (!open.EOF_()) {
            txtOpeningBal->setText(format00(open.number(0)));
            // A non-zero hdebit selects Debit and zero selects Credit. For example, hdebit 1 gives
            // Debit.
            parties::setOptionPair(optDebit, optCredit, open.number(1) != 0 ? DebitSide : CreditSide);
        }
        // m_loaded is set last, so a DbError part-way leaves the previous m_loaded even though
        // some boxes have already changed.
        m_loaded = {qint64(s.number(QStringLiteral("supcode"))), ledger, qint64(s.number(QStringLiteral("transno")))};
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The supplier could not be read: ") + e.message(), MbIcon::Critical);
        return false;
    }
    cmbSupCode->setEnabled(false);
    return true;
}

void frmSupplierMaster::focusLoadedSupplier()
{
    txtSupName->setFocus();
    sys::selectAllFocused();
}

bool frmSupplierMaster::loadedSupplierShown() const
{
    // Passes the shown code and ledger id to the base check, together with the two refusals for a
    // missing load and a missing ledger.
    return loadedRecordShown(
        cmbSupCode->text(), txtLedgId->text(),
        QStringLiteral("Please load a supplier by its code or with Find/Edit first; nothing was changed."),
        QStringLiteral("This supplier has no ledger account; nothing was changed."));
}

void frmSupplierMaster::cmdSave_Click()
{
    // A supplier whose save's answer was lost is looked up first: found
    // stored, the window goes on as after its save; not stored, the supplier
    // on screen (as it was sent) is stored now.
    if (lookUpHeld([this] { afterSave(); }) != PendingSave::Outcome::NotStored)
        return;
    // What New could not read (the numbers) is read first: a code box left
    // empty by the server is never taken for one the user must fill.
    if (!newRecordReady())
        return;
    // A new supplier's code box is locked, so the focus moves only when the box is editable.
    if (cmbSupCode->text().isEmpty()) {
        msgBox(QStringLiteral("Please Enter Supplier Code"), MbIcon::Information);
        if (cmbSupCode->isEnabled())
            cmbSupCode->setFocus();
        return;
    }
    if (txtSupName->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Enter Supplier Name"), MbIcon::Information);
        txtSupName->setFocus();
        return;
    }
    if (txtlocid->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Please Enter Location Name"), MbIcon::Information);
        txtlocation->setFocus();
        return;
    }
    // Worked cases: "250" with no side is refused. "0" or "-5" with no side is saved below as a
    // credit balance.
    const double opening = val(txtOpeningBal->text());
    int side = parties::optionSide(optDebit, optCredit);
    if (opening > 0 && side == parties::NoSide) {
        msgBox(QStringLiteral("Please Select the type of Opening Balance"), MbIcon::Information);
        return;
    }
    // The field checks run before this refusal, so an idle window reports those first.
    if (editMode == 0) {
        // Reached after the supplier list: there is no new or loaded
        // supplier to store.
        refuseIdleSave(QStringLiteral("supplier"));
        return;
    }
    // An edit must still show the supplier that was loaded, with its ledger.
    if (editMode == 2 && !loadedSupplierShown())
        return;
    // A balance of 0 or less without a side is a credit balance.
    if (side == parties::NoSide) {
        side = CreditSide;
        parties::setOptionPair(optDebit, optCredit, side);
    }
    const bool debit = side == DebitSide;
    // New stores through runSavedNew, which receives the table, code and name columns and a lambda
    // returning saveNew's Taken. An edit runs saveEdit inside the change's UnitOfWork.
    const bool saved = editMode == 1
        ? runSavedNew({QStringLiteral("supplier"), QStringLiteral("Item_SupplierMaster"), QStringLiteral("supcode"),
                       QStringLiteral("supname"), QStringLiteral("it is in the supplier list"),
                       QStringLiteral("phone")},
                      cmbSupCode->text(), recordDetails(txtSupName->text(), txtPhone->text()),
                      [&] { return saveNew(debit, opening); })
        : runSavedChange(QStringLiteral("the change to supplier %1").arg(m_loaded.code),
                         recordDetails(txtSupName->text(), txtPhone->text()),
                         QStringLiteral("it is in the supplier list"),
                         [&](UnitOfWork& work) { saveEdit(debit, opening, work); });
    // The base has already told the user about a failed or held save; nothing is cleared.
    if (!saved)
        return;
    msgBox(editMode == 1 ? QStringLiteral("Record saved") : QStringLiteral("Record Updated"), MbIcon::Information);
    afterSave();
}

// The supplier codes live in Item_SupplierMaster.supcode, and Item_Purchase.SupCode also holds
// them.
PartyMaster::CodeSource frmSupplierMaster::supplierCodes()
{
    // A purchase keeps its supplier's code.
    return {QStringLiteral("Item_SupplierMaster"), QStringLiteral("supcode"), {QStringLiteral("Item_Purchase.SupCode")}};
}

// The order is fixed: code, transaction number, ledger, then the supplier row, the opening detail,
// the ledger balances and the voucher, all dated 100 days before today. The boxes show the taken
// numbers only after every write has passed.
PartyMaster::Taken frmSupplierMaster::saveNew(bool debit, double opening)
{
    const QDate today = sys::now().date();
    const QString name = sqlValue(txtSupName->text());

    const qint64 code = nextCode(supplierCodes(), true);
    const qint64 transNo = nextTransNo();
    const qint32 ledger = createLedger(name, 4, 0, 10, 1, today, 1);
    db().exec(QStringLiteral("insert into Item_SupplierMaster values(?,?,?,?,?,?,?,?,?,?,?,?,1)"),
              {code, sqlValue(txtsccode->text()), name, sqlValue(txtsupnamearabic->text()),
               numberParam(txtlocid->text()), sqlValue(txtlocation->text()), sqlValue(txtAddress->text()),
               sqlValue(txtPhone->text()), sqlValue(txtDescription->text()), ledger, debit ? 1 : 0, transNo});
    parties::insertOpeningDetail(ledger, opening, debit, 1, today.addDays(-100), 0);
    // Both the opening and the current balance of the new ledger are set to the opening amount,
    // with vno 0.
    db().exec(QStringLiteral("update ac_SubGroups set opening=?, currentbalance=?,vno=0 WHERE ledgerid=?"),
              {boundNumber(opening), boundNumber(opening), ledger});
    parties::postOpeningVoucher(today.addDays(-100), ledger, debit, opening, transNo, 1);
    cmbSupCode->setText(QString::number(code));
    txtACCode->setText(QString::number(ledger));
    return {code, name, ledger, transNo, sqlValue(txtPhone->text())};
}

// Removes every voucher with the loaded transaction number, then posts the opening voucher again
// under that same number. It returns what postOpeningVoucher returns, which saveEdit uses to
// identify the change.
qint64 frmSupplierMaster::updateVoucher(bool debit, double opening)
{
    db().exec(QStringLiteral("delete from AC_voucher where transno = ?"), {m_loaded.transNo});
    return parties::postOpeningVoucher(sys::now().date().addDays(-100), qint32(m_loaded.ledger), debit, opening,
                                       m_loaded.transNo, 1);
}

// Works from m_loaded's code and ledger, so edits typed into the code box or the hidden boxes do
// not change which supplier is written.
void frmSupplierMaster::saveEdit(bool debit, double opening, UnitOfWork& work)
{
    const QDate openDate = sys::now().date().addDays(-100);
    const QString name = sqlValue(txtSupName->text());
    const qint64 ledger = m_loaded.ledger;

    db().exec(QStringLiteral("update Item_SupplierMaster set locid = ?,locname = ?,supname = ?,supnamearabic = ?,"
                             "address = ?,sccode = ?,phone = ?,description = ?,AccountType=? where supcode = ?"),
              {numberParam(txtlocid->text()), sqlValue(txtlocation->text()), name, sqlValue(txtsupnamearabic->text()),
               sqlValue(txtAddress->text()), sqlValue(txtsccode->text()), sqlValue(txtPhone->text()),
               sqlValue(txtDescription->text()), debit ? 1 : 0, m_loaded.code});
    const qint64 vno = updateVoucher(debit, opening);
    // The change is told by the opening voucher it posted again.
    work.identify(QStringLiteral("the change to supplier %1").arg(m_loaded.code),
                  changeLookup(QStringLiteral("Item_SupplierMaster"), QStringLiteral("supcode"),
                               QStringLiteral("supname"), vno, name, sqlValue(txtPhone->text())));
    // currentbalance is set equal to the new opening amount as well.
    db().exec(QStringLiteral("update ac_SubGroups set opening=?, currentbalance=? WHERE ledgerid=?"),
              {boundNumber(opening), boundNumber(opening), ledger});
    db().exec(QStringLiteral("update ac_SubGroups set subgroupname = ? where ledgerid = ?"), {name, ledger});
    // If the ledger has no opening detail row for wid 1, one is inserted; otherwise that row gets
    // the new amount and side, Vno 0 and the new opening date.
    if (db().query(QStringLiteral("select * from AC_SubGroupDetails where LedgerId=? and wid=1"), {ledger}).EOF_())
        parties::insertOpeningDetail(qint32(ledger), opening, debit, 1, openDate, 0);
    else
        db().exec(QStringLiteral("update AC_SubGroupDetails set OpenAmount=?,hdebit=?,Vno=0,OpenDate=?"
                                 " where LedgerId=? and wid=1 "),
                  {boundNumber(opening), debit ? 1 : 0, openDate, ledger});
}

void frmSupplierMaster::cmdCancel_Click()
{
    // A supplier whose save's answer was lost is looked up first.
    if (lookUpHeld([this] { afterSave(); }, PendingSave::Then::Clear) != PendingSave::Outcome::NotStored)
        return;
    clearfields();
    enable();
    cmdNew->setFocus();
}

void frmSupplierMaster::cmdClose_Click() { Unload(); }

void frmSupplierMaster::CommandButton1_Click()
{
    // The report lists every supplier whose code is not 0.
    parties::runListReport(rpt, QStringLiteral("rptSupplierReport.rpt"),
                           QStringLiteral("{Item_SupplierMaster.supCode} <> 0"), QStringLiteral("Suppliers List"));
    // As Find/Edit sets the window, the mode kept.
    openForEntry();
}
