#pragma once
// The supplier finder. Modes written into lblChecker by the opener:
// "Item Purchase" (the purchase window: a pick puts the supplier on the
// purchase) and "SupplierMaster" (the supplier master's Find/Edit: a pick
// loads the supplier for editing).
#include "parties/PartyFinder.h"

class frmFindSuppliers : public PartyFinder {
    Q_OBJECT
public:
    frmFindSuppliers();

    static constexpr const char* kModePurchase = "Item Purchase";
    static constexpr const char* kModeMaster = "SupplierMaster";

    enum Col {
        colSerial = 0, colCode = 1, colName = 2, colType = 3, colPhone = 4,
        colBalance = 5, colLastSale = 6, colLedger = 7,
    };

    QPushButton* cmdcreate;

    void GetSuppliers();
    void DetailesToPurchase();
    void DetailsToSupplierMaster();
    void cmdcreate_Click();

protected:
    void search() override { GetSuppliers(); }
    void select() override;
    void beforeClose() override;
    void afterClose() override;
    void Form_Load() override;
};
