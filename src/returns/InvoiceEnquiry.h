#pragma once
// The window both invoice enquiries are made of: saved sales or saved
// returns listed in one grid, the day's list when the window opens, four
// single-field searches (invoice number, till code, net amount, barcode),
// a search by date range, pay mode and user picked from two lists, and a
// bill copy through a report template.
#include "platform/Form.h"

#include <QString>
#include <QVariantList>

class FlexGrid;
class QDateEdit;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class ReportControl;
class TextBox;

class InvoiceEnquiry : public Form {
    Q_OBJECT
public:
    // Grid columns.
    enum GridColumn {
        colInvNo = 0,
        colDate = 1,
        colTill = 2,
        colUser = 3,
        colPayment = 4,
        colItems = 5,
        colQty = 6,
        colTendered = 7,
        colBalance = 8,
    };

    // Which name of the user a listing shows.
    enum class UserName { Login, Display };

    static constexpr const char* kInvoiceRefusal = "Enter The Invoice Number to Findout the Record";
    static constexpr const char* kTillRefusal = "Enter The Till Code to Findout the Record";
    static constexpr const char* kNetRefusal = "Enter The Net Amount to Findout the Record";
    static constexpr const char* kBarcodeRefusal = "Enter The Barcode to Findout the Record";
    static constexpr const char* kPaymentRefusal = "Please Enter a valid payment Method";
    static constexpr const char* kUserRefusal = "Please Enter the User Name";
    static constexpr const char* kNoRecord = "No Record Found";

    QFrame* Frame7;
    QFrame* Frame3;
    QGroupBox* Frame11;     // "Induvidual Invoice search"
    QGroupBox* Frame10;     // "Select the Date / Payment Method"
    QFrame* Frame1;
    QFrame* Frame5;
    QRadioButton* optInvNumber;
    QRadioButton* opttillcode;
    QRadioButton* optnetamount;
    QRadioButton* Optbarcode;
    TextBox* txtInvNo;
    TextBox* txttillcode;
    TextBox* txtnetamount;
    TextBox* txtbarcode;
    QPushButton* cmdGo2;
    QPushButton* Cmdtillgo;
    QPushButton* cmdnetgo;
    QPushButton* cmdbargo;
    QDateEdit* dtpFrom;
    QDateEdit* dtpTo;
    QDateEdit* dtpinvtime;
    QDateEdit* dtpinvtimeto;
    TextBox* txtpayment;
    FlexGrid* flxPayment;
    TextBox* txtusername;
    FlexGrid* flxuser;
    QPushButton* cmdsearch;
    TextBox* txtpaymentcode;  // hidden: the pay code picked
    TextBox* txtuserID;       // hidden: the user id picked
    FlexGrid* flxItemDetails;
    QPushButton* cmdFind;     // "Print"
    QPushButton* cmdClose;
    ReportControl* rpt;

    void refreshDayList() { listDayInvoices(); }
    void listDayInvoices();
    void PrintCristalPrint();

    void cmdGo2_Click();
    void Cmdtillgo_Click();
    void cmdnetgo_Click();
    void cmdbargo_Click();
    void cmdsearch_Click();
    void cmdFind_Click() { PrintCristalPrint(); }
    virtual void cmdClose_Click();

protected:
    // What sets the two enquiries apart.
    struct Setup {
        const char* objectName;
        const char* caption;
        const char* headerTable;   // one row per bill or return
        const char* keyColumn;     // its key, shared with its lines
        const char* dateColumn;
        const char* linesTable;
        const char* reportFile;    // template of the bill copy
        const char* formulaField;  // {Table.Field} the copy selects on
        int fromDaysBack;          // the From date at opening: today less this
        bool barcodePrefix12;      // a barcode also matches its first 12 characters
        UserName dayListUser, invoiceUser, tillUser, netUser, barcodeUser, searchUser;
    };
    explicit InvoiceEnquiry(const Setup& setup);
    void Form_Load() override;

private:
    void buildLayout();
    void wireEvents();
    // Empties the grid, then runs a listing: the header rows the condition
    // selects (the lines are joined in when `withLines`), each as one row.
    // Returns the number of rows listed.
    int list(const QString& condition, const QVariantList& params, UserName user, bool withLines = false);
    // The start of a single-field search: the grid emptied; false when the
    // search's option is not chosen or its box is blank (which is said).
    bool searchReady(QRadioButton* option, TextBox* box, const char* refusal);
    QVariantList dateRange() const;
    void optionClicked(QRadioButton* option, TextBox* box);
    void fillPickList(FlexGrid* list, TextBox* box, TextBox* code, const QString& byCode, const QString& byName);
    void pickRow(FlexGrid* list, TextBox* box, TextBox* code);

    Setup m_setup;
};
