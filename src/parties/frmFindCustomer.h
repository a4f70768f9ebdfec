#pragma once
// The customer finder. Modes written into lblChecker by the opener:
// "Item Sales" (the sale window's Go button: a pick puts the customer on the
// bill) and "Customer" (the customer master's Find/Edit: a pick loads the
// customer for editing).
#include "parties/PartyFinder.h"

class frmFindCustomer : public PartyFinder {
    Q_OBJECT
public:
    frmFindCustomer();

    static constexpr const char* kModeSales = "Item Sales";
    static constexpr const char* kModeMaster = "Customer";

    // List columns.
    enum Col {
        colSerial = 0, colCode = 1, colName = 2, colType = 3, colPhone = 4,
        colBalance = 5, colLastSale = 6, colLedger = 7, colVatNo = 8,
    };

    QPushButton* cmdnew;

    void getcustomers();
    void DetailsToSales();
    void DetailesToCustomerMaster();
    void cmdnew_Click();

protected:
    void search() override { getcustomers(); }
    void select() override;
    void beforeClose() override;
    void afterClose() override;
    void Form_Load() override;
    void Form_Unload() override;
};
