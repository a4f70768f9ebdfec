#pragma once
// The back office's report window ("Report Analyzer"): a report section and
// a type, a date range, a cashier or sales point, and for some types a
// payment choice, an item (through the item finder) or a barcode; Show runs
// the report in a maximised preview.
//
// Each section's routine picks the template and writes the two halves of the
// selection formula into selectedReport, formulaPartA and formulaPartB; Show
// joins them with " And " and runs the report control. The stock analysis
// fills its work table and runs its report itself.
#include <functional>
#include "platform/Form.h"

#include <QString>

class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class OptionButton;
class ReportControl;
class TextBox;

class frmReports : public Form {
    Q_OBJECT
public:
    frmReports();

    // Report sections.
    QGroupBox* Frame1;
    OptionButton* optSales;
    OptionButton* optPurchase;
    OptionButton* optSalesReturns;
    OptionButton* optPurchaseReturns;
    OptionButton* optStock;

    // Report types: one frame per section, laid over one another.
    QGroupBox* Frame2;
    QFrame* FrameSales;
    OptionButton* optDayBook;
    OptionButton* optSalesSalesPointWise;
    OptionButton* optSalesParticularBatchWise;
    OptionButton* optSalesParticularItemWise;
    OptionButton* optSalesItemWise;
    OptionButton* optSalesInvoiceWise;
    QFrame* FramePurchase;
    OptionButton* optPurchaseDateWise;
    OptionButton* optPurchaseParticularBatch;
    OptionButton* optPurchaseParticularItem;
    OptionButton* optPurchaseInvoiceWise;
    OptionButton* optPurchaseSalesPoint;
    OptionButton* optPurchaseItemWise;
    QFrame* Frame_SalesReturn;
    OptionButton* optSReturnDateWise;
    OptionButton* optSReturnSalesPointWise;
    OptionButton* optSReturnItemWise;
    OptionButton* optSReturnParticularItemWise;
    QFrame* frame_PurchaseReturn;
    OptionButton* optPReturnDateWise;
    OptionButton* optPReturnSalesPointWise;
    OptionButton* optPReturnItemWise;
    OptionButton* optPReturnParticularItem;
    QFrame* Frame_Stock;
    OptionButton* optOpening;
    OptionButton* OptDamage;
    OptionButton* optDeadLInes;
    OptionButton* optWareHouse;
    OptionButton* optExpiryList;

    // Dates, cashier or sales point, payment choice.
    QGroupBox* Frame9;
    QDateEdit* dtpFrom;
    QDateEdit* dtpTo;
    QComboBox* cmbSalesPoint;
    QFrame* FramePaymentOption;
    OptionButton* optCash;
    OptionButton* optCredit;
    OptionButton* optBoth;

    // The item and barcode panels.
    QGroupBox* Frame_Item;
    QLabel* Label4;
    TextBox* txtItemCode;
    TextBox* txtItmName;
    TextBox* txtitemid;
    QGroupBox* Frame_Batch;
    TextBox* txtBatchNumber;

    QPushButton* cmdShow;
    QPushButton* cmdClose;

    ReportControl* rpt;

    // What the section routines hand back to Show.
    QString selectedReport;
    QString formulaPartA;
    QString formulaPartB;

    // The section routines.
    void ShowSalesReport();
    void showSalesReurnsReport();
    void ShowPurchaseReport();
    void ShowPurchaseReturnsReport();
    void showStockReport();
    // Empties the stock-analysis work table and fills it for the dates.
    // False when the database refused (a message has said why).
    // Empties and refills the stock analysis table, then runs readRows (the
    // report that reads it), all in one unit of work.
    bool getStockPeriodicAnalyzer(const std::function<void()>& readRows = {});

    // Fills the "Sales Point" list: "All", then the users (sales and sales
    // returns) or the sales points.
    void GetSalesPoint();

    // The item finder's hand-over: id, code and name, written in this order;
    // then the From date takes the focus.
    void receiveItem(const QString& id, const QString& code, const QString& name);

    void cmdShow_click();
    void cmdClose_click();

protected:
    void Form_Load() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseSection(OptionButton* section);
    // Visible (1), hidden (0) or unchanged (-1) for the payment, item and
    // barcode panels.
    void setPanels(int payment, int item, int batch);
    void onEnter(QObject* control);
    void txtItemCode_KeyPress(int& keyAscii);
    // A refusal of a routine: the message, then the box's panel shown and
    // the focus in the box.
    void refuse(const QString& message, QWidget* panel, QWidget* box);

    bool cashierIsAll() const;
    qint64 listId() const;
    QString itemIdText() const;
    QString barcodeText() const;
    QString range(const QString& column) const;

    bool m_receiving = false;
};
