#pragma once
// "Query On Sales Return Invoices": finds saved returns and prints a copy of
// a return bill. The return window opens it and stays usable beside it.
#include "returns/InvoiceEnquiry.h"

class frmSalesReturnInvoiceEnquiry : public InvoiceEnquiry {
    Q_OBJECT
public:
    frmSalesReturnInvoiceEnquiry();
};
