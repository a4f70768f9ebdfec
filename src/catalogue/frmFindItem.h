#pragma once
// The item finder: the one window through which the sale window and the
// report window let the user pick an item. The opener writes its mode
// ("SALES" or "REPORTS") into the hidden label lblChecker; Enter in the
// keyword box runs that mode's search, a pick runs that mode's hand-over
// and closes the finder.
#include "platform/Form.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class FlexGrid;
class TextBox;

class frmFindItem : public Form {
    Q_OBJECT
public:
    frmFindItem();

    // Mode texts an opener writes into lblChecker.
    static constexpr const char* kModeSales = "SALES";
    static constexpr const char* kModeReports = "REPORTS";

    QFrame* Frame4;
    QLabel* lblChecker;  // hidden: the mode text
    QFrame* Frame2;
    QFrame* Frame5;
    QLabel* Label1;
    QComboBox* cmbSearchOn;
    QLabel* Label2;
    TextBox* txtKeyword;
    FlexGrid* flxItemDetails;
    QFrame* Frame1;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
    TextBox* txtvat_perc;  // hidden: the VAT per cent of the tax row

    // The VAT of one unit of the row being listed or picked.
    double ItemVATAmount = 0;

    // Search of the sale mode: SearchItem by name prefix, item code or
    // sales rate, each row listed at its VAT-inclusive rate.
    void GetSalesItems();
    // Hand-over of the sale mode: the current row into the sale window's
    // bill grid, then the finder closes.
    void DetailsToSales();

    // Search and hand-over of the report mode; they belong to the report
    // window's item selection and act once that window exists.
    void GetMedicines();
    void DetailsToReports();

    void cmdSelect_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString mode() const;
    // Cuts the result list back to its header row.
    void clearList();
    bool hasResults() const;
    double vatPercent() const;
    void txtKeyword_KeyPress(int& keyAscii);
    void txtKeyword_KeyDown(int& keyCode);
    void txtKeyword_KeyUp(int keyCode);
    void cmbSearchOn_Click();
};
