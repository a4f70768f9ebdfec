#pragma once
// "Query On Invoices": finds saved sales and prints a copy of a bill. The
// return window opens it; closing it brings the return window back.
#include "returns/InvoiceEnquiry.h"

class frmSalesInvoiceEnquiry : public InvoiceEnquiry {
    Q_OBJECT
public:
    frmSalesInvoiceEnquiry();
    void cmdClose_Click() override;

protected:
    void Form_Unload() override;
};
