#pragma once
// The purchase finder: saved purchases listed by invoice date (all suppliers
// or one), or one purchase found by its purchase id or the supplier's
// invoice number; the chosen purchase is loaded into the purchase window for
// editing. Opened only by the purchase window's Find/Edit, which it keeps
// disabled while it is open.
#include "platform/Form.h"

#include <QString>

class ComboBox;
class FlexGrid;
class QAbstractButton;
class QDateEdit;
class QGroupBox;
class OptionButton;
class QPushButton;
class TextBox;

class frmFindPurchase : public Form {
    Q_OBJECT
public:
    frmFindPurchase();

    // Columns of the purchase list.
    enum ListColumn {
        colPurchaseId = 0, colInvNo = 1, colInvDate = 2, colSupName = 3, colPayMode = 4,
        colTotQty = 5, colItems = 6, colGross = 7, colDiscount = 8, colNet = 9,
    };

    QGroupBox* Frame10;       // "Invoice Date between"
    QDateEdit* dtpFrom;
    QDateEdit* dtpTo;
    ComboBox* cmbName;        // supplier names, each carrying its code; "All..." first
    ComboBox* cmbCode;        // hidden: the codes at the same positions
    QPushButton* cmdGo;
    QGroupBox* Frame11;       // "Invoice Number"
    OptionButton* optPurID;
    TextBox* txtPurchaseId;
    OptionButton* optInvNumber;
    TextBox* txtInvNo;
    OptionButton* optCons;
    TextBox* txtconslsno;
    QPushButton* cmdGo2;
    FlexGrid* flxItemDetails;          // the purchase list
    FlexGrid* FlxItempurchasedetails;  // the lines of the purchase clicked in the list
    QPushButton* cmdFind;
    QPushButton* cmdClose;

    void GetSuppliers();
    // Every supplier's purchases of the date range.
    void getcreditpurchase();
    void getDetails_itemgrid();
    // Loads the purchase of the list's current row into the purchase window.
    void cmdFind_click();
    void cmdClose_Click();
    void cmdGo_Click();
    void cmdGo2_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildLayout();
    void wireEvents();
    OptionButton* addOption(const char* name, const QString& caption, int left, int top, int width);
    void getPurchasesByDate(bool oneSupplier);
    // Refills the list from a query; the first purchase becomes current.
    void fillList(const QString& where, const QVariantList& params);
    void cmbName_Click();
    void cmbName_Enter();
    void cmbCode_Click();
    void optPurID_Click();
    void optInvNumber_Click();
    void optCons_Click();
    void setSearchBox(TextBox* box, bool on);
    void getDetails(qint64 purchaseId);
    bool listHasPurchase() const;
};
