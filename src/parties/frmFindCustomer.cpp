/*
 * Finds customers for two openers, chosen by the mode text the opener wrote: it lists each
 * customer with a sales total and last sale date, and hands the picked row either to the item-sale
 * bill or to the customer master. The search, select, beforeClose, afterClose and Form_Unload
 * overrides each branch on mode() and do nothing for any other mode text. A pick for the master
 * reads the customer again by code and passes that row to showCustomer before the finder unloads.
 * A pick for the sale copies code, name and VAT number straight from the grid. The New button
 * opens the customer master.
 */
#include "parties/frmFindCustomer.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "parties/PartyCommon.h"
#include "parties/frmCustomerMaster.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>

namespace {
// Captions of the search-on choices given to the finder base, in the order name, code, phone,
// ledger code.
const char* kName = "Customer Name";
const char* kCode = "Customer Code";
const char* kPhone = "Phone Number";
const char* kLedger = "A/C Code";
} // namespace

// The window geometry, the four captions, the grid header and two widths go to the base as one
// settings block. The header has nine columns, which match Col from colSerial to colVatNo.
frmFindCustomer::frmFindCustomer()
    : PartyFinder({"frmFindCustomer", QStringLiteral(" Find Customer"), 15990, 7845, 15555, 5235, 11.25, 7000,
                   {QLatin1String(kName), QLatin1String(kCode), QLatin1String(kPhone), QLatin1String(kLedger)},
                   QStringLiteral("Sl. No    |   Cust Code  |  Cust Name                                              "
                                  "      | Cust. Type | Phone Number           | Cur. Balance    | Last Sale Date "
                                  "      |  A/C Code   | VATNO"),
                   6000, 7380})
{
    // The New button sits on Frame1 with the base's buttons. With autoDefault off, it does not
    // become the dialog's default button when it takes the focus.
    cmdnew = addButton("cmdnew", QStringLiteral("&New"), 4620, 150, 1260, 420, Frame1);
    cmdnew->setAutoDefault(false);
    // Tab moves from Close to New.
    setTabOrder(cmdClose, cmdnew);
    connect(cmdnew, &QPushButton::clicked, this, [this] { cmdnew_Click(); });
}

void frmFindCustomer::Form_Load()
{
    move(tw(45), tw(330));
    PartyFinder::Form_Load();
    // The serial column stays in the grid but gets width 0, so it is hidden.
    flxSupplierDetails->setColWidth(colSerial, 0);
}

// The statement prefix ends in "and ", so a search condition has to follow it. A customer with no
// bills gets NULL for both total and lastdate, because sum and max over no rows are NULL.
void frmFindCustomer::getcustomers()
{
    // The customers with their sales total and last sale date, read in one
    // statement (the totals by the bills' customer index).
    searchTable({QStringLiteral(
                     "select c.*,"
                     " (select cast(sum(s.netamount) as float) from POS_ItemSale s where s.custcode = c.custcode) as total,"
                     " (select max(s.invdate) from POS_ItemSale s where s.custcode = c.custcode) as lastdate"
                     " from POS_CustomerMaster c where c.custCode<>0 and "),
                 QStringLiteral("c.custCode"), QStringLiteral("c.custName"), true, QStringLiteral("EMAIL")});
}

void frmFindCustomer::select()
{
    // A pick made under any other mode text does nothing.
    if (mode() == QLatin1String(kModeMaster))
        DetailesToCustomerMaster();
    else if (mode() == QLatin1String(kModeSales))
        DetailsToSales();
}

void frmFindCustomer::DetailsToSales()
{
    // The row is read from the grid's current row. The code goes into the bill's txtRegNo and the
    // VAT number into txtCustVatNo.
    const int r = flxSupplierDetails->Row();
    const QString code = flxSupplierDetails->TextMatrix(r, colCode);
    const QString name = flxSupplierDetails->TextMatrix(r, colName);
    const QString vatNo = flxSupplierDetails->TextMatrix(r, colVatNo);
    auto& sale = form<frmItemSale>();
    sale.txtRegNo->setText(code);
    sale.txtSoldTo->setText(name);
    sale.txtCustVatNo->setText(vatNo);
    Unload();
    // Back to the bill: the grid edits BARCODE of its current row.
    sale.setEnabled(true);
    sale.Show();
    EditGrid* grid = sale.FlxItemDetailes;
    grid->setFocus();
    // The bill's grid is left editing the barcode column of its current row, so the next entry
    // lands there.
    grid->setCol(frmItemSale::colBarcode);
    grid->StartEdit();
}

void frmFindCustomer::DetailesToCustomerMaster()
{
    // The master is enabled before the read. It stays enabled even when the read fails and the
    // finder stays open.
    auto& master = form<frmCustomerMaster>();
    master.setEnabled(true);
    // The code cell is trimmed before it becomes the numeric parameter of the look-up.
    const QVariant code = numberParam(flxSupplierDetails->TextMatrix(flxSupplierDetails->Row(), colCode).trimmed());
    Recordset rs;
    try {
        rs = db().query(QStringLiteral("select * from POS_CustomerMaster where custcode = ?"), {code});
        // If no row has that code, the finder stays open on its grid and the master keeps what it
        // showed.
        if (rs.EOF_()) {
            msgBox(QStringLiteral("Record Not Found"), MbIcon::Information);
            flxSupplierDetails->setFocus();
            return;
        }
        // A DbError thrown anywhere in this block, from the query or during showCustomer, ends in
        // the same handler and keeps the finder open.
        master.showCustomer(rs);
    } catch (const DbError& e) {
        msgBox(QStringLiteral("The customer could not be read: ") + e.message(), MbIcon::Critical);
        flxSupplierDetails->setFocus();
        return;
    }
    // The finder unloads only after the customer has been shown.
    Unload();
    master.Show();
    master.txtCustomerName->setFocus();
    // The name is selected, so typing replaces it.
    sys::selectAllFocused();
}

void frmFindCustomer::beforeClose()
{
    // Each opener is re-enabled only if formLoaded reports it is still loaded, so a window that
    // has already closed is skipped.
    if (mode() == QLatin1String(kModeSales)) {
        if (formLoaded<frmItemSale>())
            form<frmItemSale>().setEnabled(true);
    } else if (mode() == QLatin1String(kModeMaster)) {
        if (formLoaded<frmCustomerMaster>())
            form<frmCustomerMaster>().setEnabled(true);
    }
}

void frmFindCustomer::afterClose()
{
    // Back to the window that opened the finder.
    if (mode() == QLatin1String(kModeSales) && formLoaded<frmItemSale>())
        form<frmItemSale>().Show();
    else if (mode() == QLatin1String(kModeMaster) && formLoaded<frmCustomerMaster>())
        form<frmCustomerMaster>().Show();
}

// Unloading re-enables only the master; the sale window is re-enabled in beforeClose.
void frmFindCustomer::Form_Unload()
{
    if (mode() == QLatin1String(kModeMaster) && formLoaded<frmCustomerMaster>())
        form<frmCustomerMaster>().setEnabled(true);
}

void frmFindCustomer::cmdnew_Click() { openWindow(QStringLiteral("frmCustomerMaster")); }
