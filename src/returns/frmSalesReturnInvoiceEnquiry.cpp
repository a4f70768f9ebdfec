/*
 * Configures InvoiceEnquiry for saved returns: POS_SalesReturn keyed by ReturnId, dated by
 * RetDate, with its details table and the bill-wise return report.
 */
#include "returns/frmSalesReturnInvoiceEnquiry.h"

frmSalesReturnInvoiceEnquiry::frmSalesReturnInvoiceEnquiry()
    : InvoiceEnquiry({"frmSalesReturnInvoiceEnquiry", "Query On Sales Return Invoices", "POS_SalesReturn", "ReturnId",
                      "RetDate", "POS_SalesReturnsDetails", "rptSalesReturnBillWise.rpt", "{POS_SalesReturn.InvNo}", 0,
                      true, UserName::Login, UserName::Login, UserName::Login, UserName::Display, UserName::Login,
                      UserName::Display})
{
}
