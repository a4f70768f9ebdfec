/*
 * Configures InvoiceEnquiry for sold bills in POS_ItemSale and POS_SalesDetailes, printed by the
 * bill-wise sales report, and hands control back to the return window: Close enables it before
 * unloading, and unloading shows and enables it again.
 */
#include "returns/frmSalesInvoiceEnquiry.h"

#include "returns/frmSalesreturn.h"

frmSalesInvoiceEnquiry::frmSalesInvoiceEnquiry()
    : InvoiceEnquiry({"frmSalesInvoiceEnquiry", "Query On Invoices", "POS_ItemSale", "SalesId", "InvDate",
                      "POS_SalesDetailes", "rptSalesBillWise.rpt", "{POS_ItemSale.InvNo}", 60, false,
                      UserName::Display, UserName::Display, UserName::Display, UserName::Display, UserName::Display,
                      UserName::Display})
{
}

void frmSalesInvoiceEnquiry::cmdClose_Click()
{
    form<frmSalesreturn>().setEnabled(true);
    Unload();
}

void frmSalesInvoiceEnquiry::Form_Unload()
{
    // The return window comes back usable, opened anew if it was closed.
    auto& w = form<frmSalesreturn>();
    w.Show();
    w.setEnabled(true);
}
