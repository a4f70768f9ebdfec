/*
 * Finds trading suppliers for the purchase window or the supplier master, chosen by the mode text
 * the opener wrote, and lists each supplier with a purchase total and last purchase date. A pick
 * for the master goes through frmSupplierMaster::loadSupplier, which shows its own messages; the
 * finder unloads only when that load succeeds. A pick for the purchase copies four grid cells into
 * the purchase window's boxes, which it finds by object name. Closing in master mode leaves the
 * master idle and empty, then shows it with New focused.
 */
#include "parties/frmFindSuppliers.h"

#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "app/Windows.h"
#include "parties/PartyCommon.h"
#include "parties/frmSupplierMaster.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Captions of the search-on choices, in the order name, code, phone, ledger code. The master's
// Find/Edit selects index 0.
const char* kName = "Supplier Name";
const char* kCode = "Supplier Code";
const char* kPhone = "Phone Number";
const char* kLedger = "A/C Code";

// The loaded window of that name, or none.
QWidget* loadedForm(const QString& name)
{
    // The first top-level widget with that object name that is a Form reporting isLoadedForm wins.
    // Without one the result is nullptr, and the purchase hand-over is skipped.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            if (auto* f = qobject_cast<Form*>(w); f && f->isLoadedForm())
                return f;
    return nullptr;
}
} // namespace

// The header has eight columns, which match Col from colSerial to colLedger.
frmFindSuppliers::frmFindSuppliers()
    : PartyFinder({"frmFindSuppliers", QStringLiteral(" Find Trading Suppliers"), 14325, 6390, 13875, 3810, 9, 5040,
                   {QLatin1String(kName), QLatin1String(kCode), QLatin1String(kPhone), QLatin1String(kLedger)},
                   QStringLiteral("Sl. No    |   Supplier Code  |  Supplier Name                                    "
                                  "                          | Sup. Type | Phone Number           | Cur. Balance    "
                                  "| Last Sale Date       |  A/C Code   "),
                   4620, 6000})
{
    // Tab moves from Close to Create. With autoDefault off, the button does not become the default
    // button when focused.
    cmdcreate = addButton("cmdcreate", QStringLiteral("C&reate"), 7380, 150, 1260, 420, Frame1);
    cmdcreate->setAutoDefault(false);
    setTabOrder(cmdClose, cmdcreate);
    connect(cmdcreate, &QPushButton::clicked, this, [this] { cmdcreate_Click(); });
}

void frmFindSuppliers::Form_Load()
{
    move(tw(45), tw(330));
    PartyFinder::Form_Load();
}

void frmFindSuppliers::GetSuppliers()
{
    // The suppliers with their purchase total and last purchase date, read in
    // one statement (the totals by the purchases' supplier index).
    searchTable({QStringLiteral(
                     "select m.*,"
                     " (select cast(sum(p.netamount) as float) from Item_Purchase p where p.supcode = m.supcode) as total,"
                     " (select max(p.invdate) from Item_Purchase p where p.supcode = m.supcode) as lastdate"
                     " from Item_SupplierMaster m where m.supCode<>0 and "),
                 QStringLiteral("m.supCode"), QStringLiteral("m.supName"), false, QString()});
}

void frmFindSuppliers::select()
{
    // A pick made under any other mode text does nothing.
    if (mode() == QLatin1String(kModeMaster))
        DetailsToSupplierMaster();
    else if (mode() == QLatin1String(kModePurchase))
        DetailesToPurchase();
}

void frmFindSuppliers::DetailesToPurchase()
{
    // The row is read before Unload.
    const int r = flxSupplierDetails->Row();
    // The purchase window's boxes, found by their names; its focus and
    // state are left as they are.
    if (QWidget* purchase = loadedForm(QStringLiteral("frmItemPurchase"))) {
        // Box name and grid column pairs. A box that is missing, or that is not a QLineEdit, makes
        // findChild return null and is skipped.
        const std::pair<const char*, int> boxes[] = {
            {"txtSupcode", colCode}, {"txtSoldTo", colName}, {"txtcustometype", colType}, {"txtSupaccode", colLedger}};
        for (const auto& [name, col] : boxes)
            if (auto* box = purchase->findChild<QLineEdit*>(QString::fromLatin1(name)))
                box->setText(flxSupplierDetails->TextMatrix(r, col));
    }
    // The finder unloads even when no purchase window was found.
    Unload();
}

void frmFindSuppliers::DetailsToSupplierMaster()
{
    auto& master = form<frmSupplierMaster>();
    const qint64 code = qint64(val(flxSupplierDetails->TextMatrix(flxSupplierDetails->Row(), colCode)));
    // The code is written into the master first, so that loadSupplier's not-found message names
    // it. On that path loadSupplier then empties the box again.
    master.cmbSupCode->setText(QString::number(code));
    // On failure the master is not enabled here and the finder keeps its row.
    if (!master.loadSupplier(code)) {
        // Not found (or not readable): the finder stays open as it was.
        flxSupplierDetails->setFocus();
        return;
    }
    master.setEnabled(true);
    Unload();
    master.Show();
    master.focusLoadedSupplier();
}

void frmFindSuppliers::beforeClose()
{
    // In master mode the master is enabled, set idle by enable() (editMode 0) and emptied by
    // clearfields.
    if (mode() == QLatin1String(kModeMaster)) {
        if (formLoaded<frmSupplierMaster>()) {
            auto& master = form<frmSupplierMaster>();
            master.setEnabled(true);
            master.enable();
            master.clearfields();
        }
    } else if (mode() == QLatin1String(kModePurchase)) {
        enableWindow(QStringLiteral("frmItemPurchase"));
    }
}

void frmFindSuppliers::afterClose()
{
    // Only master mode is shown again here, with the focus on New; purchase mode only re-enables
    // its window, in beforeClose.
    if (mode() == QLatin1String(kModeMaster) && formLoaded<frmSupplierMaster>()) {
        auto& master = form<frmSupplierMaster>();
        master.Show();
        master.cmdNew->setFocus();
    }
}

void frmFindSuppliers::cmdcreate_Click() { openWindow(QStringLiteral("frmSupplierMaster")); }
