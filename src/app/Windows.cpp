#include "app/Windows.h"

#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmItemMCMaster.h"
#include "catalogue/frmItemMaster.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmFindCustomer.h"
#include "parties/frmFindSuppliers.h"
#include "parties/frmSupplierMaster.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "platform/Form.h"
#include "platform/ServerLimit.h"
#include "returns/frmSalesreturn.h"
#include "reports/frmReports.h"
#include "purchase/frmItemPurchase.h"
#include "sale/frmItemSale.h"

#include <QApplication>

bool openWindow(const QString& name)
{
    // Opening a window (its load, and what it reads as it shows) is one
    // action on the server.
    const ServerLimit::Action opening;
    // Each window of the program shows its default instance here.
    if (name == QLatin1String("frmItemSale")) {
        // A bill is stamped with the user logged in now.
        form<frmItemSale>().Show();
        form<frmItemSale>().refreshUserHeader();
        return true;
    }
    if (name == QLatin1String("frmdroppayout")) { form<frmdroppayout>().Show(); return true; }
    if (name == QLatin1String("frmclosedroppayout")) { form<frmclosedroppayout>().Show(); return true; }
    if (name == QLatin1String("frmItemMaster")) { form<frmItemMaster>().Show(); return true; }
    if (name == QLatin1String("frmItemMCMaster")) { form<frmItemMCMaster>().Show(); return true; }
    if (name == QLatin1String("frmSalesreturn")) { form<frmSalesreturn>().Show(); return true; }
    if (name == QLatin1String("frmCustomerMaster")) { form<frmCustomerMaster>().Show(); return true; }
    if (name == QLatin1String("frmSupplierMaster")) { form<frmSupplierMaster>().Show(); return true; }
    if (name == QLatin1String("frmFindCustomer")) { form<frmFindCustomer>().Show(); return true; }
    if (name == QLatin1String("frmFindSuppliers")) { form<frmFindSuppliers>().Show(); return true; }
    if (name == QLatin1String("frmOpeningStockEntry")) { form<frmOpeningStockEntry>().Show(); return true; }
    if (name == QLatin1String("frmReports")) { form<frmReports>().Show(); return true; }
    if (name == QLatin1String("frmItemPurchase")) { form<frmItemPurchase>().Show(); return true; }
    // A window registered from another part of the program.
    return forms::open(name);
}

bool enableWindow(const QString& name)
{
    // Each window that a dialog disables while it is open is enabled here;
    // any other loaded window is found by its name.
    if (name == QLatin1String("frmItemSale")) {
        if (!formLoaded<frmItemSale>())
            return false;
        form<frmItemSale>().setEnabled(true);
        return true;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) {
            if (auto* f = qobject_cast<Form*>(w); f && f->isLoadedForm()) {
                f->setEnabled(true);
                return true;
            }
        }
    return false;
}
