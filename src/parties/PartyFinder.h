#pragma once
// The pick list of customers and of suppliers. The opener writes its mode
// into the hidden label lblChecker; every change of the keyword searches the
// chosen field, and Select (Enter in the list, a double click) hands the
// current row to the opener. Releasing Ctrl in the keyword box steps the
// search field on.
#include "platform/Form.h"

#include <QStringList>

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class Recordset;
class TextBox;

class PartyFinder : public Form {
    Q_OBJECT
public:
    QFrame* Frame3;
    QLabel* lblChecker;  // hidden: the mode text the opener writes
    QLabel* Label1;
    QComboBox* cmbSearchOn;
    QLabel* Label2;
    TextBox* txtKeyword;
    FlexGrid* flxSupplierDetails;
    QFrame* Frame1;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;

    QString mode() const;
    bool hasResults() const;
    // Cuts the list back to its header row.
    void clearList();

    void cmdSelect_Click();
    void cmdClose_Click();

protected:
    struct Layout {
        const char* name;
        QString caption;
        int width, height;         // twips
        int listWidth, listHeight; // twips
        double listPoints;
        int keywordWidth;
        QStringList searchFields;
        QString format;            // the list's format string
        int selectLeft, closeLeft; // places of Select and Close in the button bar
    };
    explicit PartyFinder(const Layout& layout);

    // The search of the current field and keyword.
    virtual void search() = 0;
    // The hand-over of the current row in the current mode.
    virtual void select() = 0;
    // Close in the current mode, before the finder unloads.
    virtual void beforeClose() = 0;
    // Close in the current mode, once the finder has unloaded.
    virtual void afterClose() {}

    // The parties' table as the search reads it. The list's columns: 0 the
    // running number, 1 code, 2 name, 3 "Dr"/"Cr", 4 phone, 5 the total of
    // the party's bills, 6 the last bill's date, 7 ledger, 8 the VAT number
    // when the table has one.
    struct Table {
        QString select;   // the rows with their "total" and "lastdate", up to "where ... and "
        QString code;     // code column, e.g. "c.custCode"
        QString name;     // name column
        bool codeAsText;  // the code matched as text from its start, else exactly
        QString vatNo;    // VAT number column, empty when none is listed
    };
    // The search of the chosen field (name, code, phone, ledger) for the
    // keyword: texts from their start ("%" and "_" keep their meaning), the
    // ledger by its number.
    void searchTable(const Table& table);
    // The search as a user sees it: the list refilled, or a message when the
    // database failed.
    void runSearch();

    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
