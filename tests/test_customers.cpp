// The customer master and the customer finder: new customers with their
// ledger account, opening-balance row and voucher; finding, editing and
// deleting them; the finder's searches and its hand-overs to the master and
// to the sale window.
#include "CaseSetup.h"
#include "Fixture.h"
#include "GridText.h"
#include "Keyboard.h"
#include "SaleDriver.h"
#include "SaveRecord.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmSupplierMaster.h"
#include "parties/frmFindCustomer.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/MultiLineTextBox.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace testenv;

namespace {

// The fixed clock for every case, handed to fixClockHideReports once in initTestCase; kToday is
// its date as stored on ledger and voucher rows.
const QDateTime kNow(QDate(2026, 12, 5), QTime(9, 5, 7));
const QString kToday = QStringLiteral("2026-12-05");
// New customers' AC_SubGroupDetails rows carry this date, while their AC_SubGroups and AC_Voucher
// rows carry kToday.
const QString kOpenDate = QStringLiteral("2026-08-27"); // 100 days earlier

// The barcode that pickPutsCustomerOnTheBill scans to ring up a bill for the picked customer.
const QString kMilk = QStringLiteral("6281000010013"); // 5.75

// A second sales point whose name also begins with "Ma".
const char* kFixture =
    "INSERT INTO App_WarehouseMaster (warehouseid, name) VALUES (2, 'Mall Kiosk'), (3, 'Dammam Branch');\n"
    "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-01', '08:00:00', 100, 0, 100, 0, 1);\n";

// Each call asks form<T>() again rather than holding a reference, because steps in between may
// close or unload the window.
frmCustomerMaster& master() { return form<frmCustomerMaster>(); }
frmFindCustomer& finder() { return form<frmFindCustomer>(); }

// Short names so the steps read as keystrokes; retype replaces the focused box's text, so retyping
// "ma" into a sales-point box that shows "Main Store" searches for "ma" alone.
void type(const QString& text) { typeText(text); }
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { pressKey(k, mods); }
void retype(const QString& text) { retypeFocused(text); }

// Logs in as user 1 "admin" first, because New fills txtuserid and txtusername from the session;
// activating the window and running events lets focus checks see the master as the active window.
frmCustomerMaster& openMaster()
{
    logInAs(1, QStringLiteral("admin"));
    openWindow(QStringLiteral("frmCustomerMaster"));
    auto& w = master();
    w.activateWindow();
    QCoreApplication::processEvents();
    return w;
}

// The finder as Find/Edit opens it.
frmFindCustomer& findEdit()
{
    // Clicking Edit opens the finder; processing events lets it show and take the focus before the
    // caller types into its keyword box.
    master().cmdEdit->click();
    QCoreApplication::processEvents();
    return finder();
}

// gridRows starts at column 1 because column 0 of the finder's grid has width 0 (see
// finderColumns); the default last column gives all eight visible columns, joined with '|'.
QStringList listRows(int lastCol = frmFindCustomer::colVatNo)
{
    return gridRows(finder().flxSupplierDetails, 1, lastCol);
}

// The texts of one finder column, header row left out, so an empty list compares equal to an empty
// QStringList.
QStringList column(int c) { return gridColumn(finder().flxSupplierDetails, c); }

// A new customer typed in from New as a user does; the sales point is left
// at the default one unless a search text and a list row are given.
// Find/Edit brings customer 3 (Fahad) into the window.
void loadFahad()
{
    // Typing "fahad" lists only customer 3.
    findEdit();
    type(QStringLiteral("fahad"));
    // Down moves the focus from the keyword box into the list and Return there picks the
    // highlighted row and closes the finder.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QCOMPARE(master().txtCustomerCode->text(), QStringLiteral("3"));
}

// The user clicks into a box (or on an option) to go there.
void clickInto(QWidget* w)
{
    // Clicks the widget's centre, then runs events so the focus has moved before the next typed
    // key goes out.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QCoreApplication::processEvents();
}

// The comparisons along the way pin the Enter and Tab order; spDowns counts Downs after the first
// one, which only moves into the picker, so 0 picks the first match. An empty opening is retyped
// as an empty box.
void typeNewCustomer(const QString& name, const QString& opening, const QString& spSearch = {}, int spDowns = 0)
{
    auto& w = master();
    w.cmdNew->click();
    QCoreApplication::processEvents();
    QCOMPARE(focusedName(), QStringLiteral("txtCustomerName"));
    type(name);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QStringLiteral("txtAddress"));
    key(Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("txtPhone"));
    // The first Return leaves txtPhone for txteMail, the second leaves txteMail for txtsalespoint.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    QCOMPARE(focusedName(), QStringLiteral("txtsalespoint"));
    if (!spSearch.isEmpty()) {
        retype(spSearch);
        // The first Down only moves the focus into flxsalespoint; each further Down steps one row
        // down.
        key(Qt::Key_Down);
        for (int i = 0; i < spDowns; ++i)
            key(Qt::Key_Down);
        key(Qt::Key_Return);
        // A pick from the picker moves the focus to the debit option.
        QCOMPARE(focusedName(), QStringLiteral("optDebit"));
    }
    // Reached by a click because, with no search given, the focus is still on txtsalespoint.
    clickInto(w.txtopeningBal);
    retype(opening);
    key(Qt::Key_Return);
    // The caller saves from here; every field after the credit limit is left empty.
    QCOMPARE(focusedName(), QStringLiteral("txtCreditLimit"));
}

// The whole row joined with '|', or an empty string when no row has that code, since value(0) of
// an empty list gives an empty QString.
QString customerRow(int code)
{
    return rowTexts(QStringLiteral("select * from POS_CustomerMaster where custcode=?"), {code}).value(0);
}

} // namespace

class TestCustomers : public QObject {
    Q_OBJECT
private slots:
    // Set once for the whole class, so every voucher and ledger date in the expected rows is
    // kToday or kOpenDate.
    void initTestCase() { fixClockHideReports(kNow); }
    void init()
    {
        // Every case starts from a rebuilt database with the two extra sales points; the tests
        // rely on four customers, codes 0 to 3, being there before any change.
        freshCase(QString::fromLatin1(kFixture), true);
        // Each test looks only at the messages its own steps raise.
        Messages::clear();
    }
    // A failing comparison returns from a test before it clears its own failStatement hook;
    // clearing it here keeps that hook from failing the next test's statements.
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ new customer

    void newCustomerStoresRowLedgerDetailAndVoucher()
    {
        auto& w = openMaster();
        // editMode 0 is idle, 1 New and 2 Find/Edit; while idle the entry frame is disabled and
        // Escape belongs to Close.
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(!w.Frame1->isEnabled());
        QCOMPARE(w.cancelButton(), w.cmdClose);

        w.cmdNew->click();
        QCoreApplication::processEvents();
        // New switches to mode 1 and fills in the provisional numbers at once.
        QCOMPARE(w.editMode, qint16(1));
        // Provisional numbers: the next code, ledger and transaction.
        QCOMPARE(w.txtCustomerCode->text(), QStringLiteral("4"));
        // Next ledger and transaction numbers; emptyTablesNumberFromOne shows all three start at 1
        // on empty tables.
        QCOMPARE(w.txtACCode->text(), QStringLiteral("20"));
        QCOMPARE(w.txtTransno->text(), QStringLiteral("1"));
        QCOMPARE(w.txtspcode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtsalespoint->text(), QStringLiteral("Main Store"));
        // The picker grid stays hidden until something is typed into the sales-point box.
        QVERIFY(!w.flxsalespoint->isVisible());
        QVERIFY(w.optDebit->isChecked());
        QCOMPARE(w.txtuserid->text(), QStringLiteral("1"));
        QCOMPARE(w.txtusername->text(), QStringLiteral("admin"));
        QCOMPARE(w.cancelButton(), w.cmdCancel);
        // While a new entry is open only Save is enabled, so a second New or an Edit cannot start
        // over it.
        QVERIFY(!w.cmdNew->isEnabled() && w.cmdSave->isEnabled() && !w.cmdEdit->isEnabled());

        QCOMPARE(focusedName(), QStringLiteral("txtCustomerName"));
        // Spaces around the name and the square brackets do not survive: the stored row reads "Al
        // Rawabi (Catering)".
        type(QStringLiteral("  Al Rawabi [Catering]  "));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtAddress"));
        // Enter starts a new line of the address; Tab leaves it.
        type(QStringLiteral("Street 1"));
        key(Qt::Key_Return);
        type(QStringLiteral("Riyadh"));
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("txtPhone"));
        type(QStringLiteral("0551112222"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txteMail"));
        type(QStringLiteral("AB12"));
        // txteMail lower-cases as it is typed; it holds the VAT number, which the finder's VAT
        // column and the sale window's customer VAT box show.
        QCOMPARE(w.txteMail->text(), QStringLiteral("ab12"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtsalespoint"));

        // The sales-point picker: "ma" lists both sales points by number.
        retype(QStringLiteral("ma"));
        QVERIFY(w.flxsalespoint->isVisible());
        // Three rows: the header and two matches.
        QCOMPARE(w.flxsalespoint->Rows(), 3);
        QCOMPARE(w.flxsalespoint->TextMatrix(1, 1), QStringLiteral("Main Store"));
        QCOMPARE(w.flxsalespoint->TextMatrix(2, 1), QStringLiteral("Mall Kiosk"));
        // The code changes only when a row is picked, not while the search text changes.
        QCOMPARE(w.txtspcode->text(), QStringLiteral("1")); // untouched while typing
        // The first Down enters the list on Main Store, the second moves to Mall Kiosk, and Return
        // picks it.
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("flxsalespoint"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(w.txtsalespoint->text(), QStringLiteral("Mall Kiosk"));
        QCOMPARE(w.txtspcode->text(), QStringLiteral("2"));
        QVERIFY(!w.flxsalespoint->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("optDebit"));

        clickInto(w.txtopeningBal);
        type(QStringLiteral("250"));
        key(Qt::Key_Tab);
        // Leaving the opening box formats it to two decimals.
        QCOMPARE(w.txtopeningBal->text(), QStringLiteral("250.00"));
        clickInto(w.optcredit);
        QVERIFY(w.optcredit->isChecked() && !w.optDebit->isChecked());
        // Return on an option goes back to the opening box, and Return there moves on to the
        // credit limit.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtopeningBal"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtCreditLimit"));
        type(QStringLiteral("1000"));
        key(Qt::Key_Return);
        QCOMPARE(w.txtCreditLimit->text(), QStringLiteral("1000.00"));
        QCOMPARE(focusedName(), QStringLiteral("txtTransport"));
        type(QStringLiteral("Own truck"));
        key(Qt::Key_Return);
        type(QStringLiteral("Caterer"));
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtminpayment"));
        type(QStringLiteral("10"));

        SaveRecord record;
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{"Record Saved."});
        // Were the answer to the commit lost, the customer would be found
        // stored; one of its code under another transaction is another.
        QCOMPARE(record.check(QStringLiteral("update POS_CustomerMaster set transno = -9 where custcode = 4")),
                 QStringLiteral("Customer 4 of TILL1 (Al Rawabi [Catering], phone 0551112222)"));
        // The save confirmation is an information box titled with the product name.
        QCOMPARE(Messages::shown().last().icon, MbIcon::Information);
        QCOMPARE(Messages::shown().last().title, productName());

        // Worked through: the name is trimmed with its brackets turned to parentheses, the two
        // address lines are joined by a newline, the VAT number is lower-cased, and sales point 2
        // is stored with its name "Mall Kiosk" and a credit limit of 1000.
        QCOMPARE(customerRow(4), QStringLiteral("4|Al Rawabi (Catering)|Al Rawabi (Catering)|Street 1\nRiyadh|0551112222|"
                                                "ab12|Caterer|2|20|Mall Kiosk|1|1000|Own truck|0|10|0|1|1"));
        // Ledger 20 is created with the name as stored and the opening of 250, dated today.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroups where Ledgerid=20")),
                 QStringList{"20|Al Rawabi (Catering)|3|250|9|0|0|250|0|" + kToday + "|1|2"});
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroupDetails where LedgerId=20")),
                 QStringList{"20|250|0|2|" + kOpenDate + "|1"});
        // A credit opening puts the ledger on the To side of the voucher with 0 on the By side; a
        // debit opening does the reverse, as the edit and later tests show.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_Voucher")),
                 QStringList{"1|" + kToday + "|0|20|250|Opening Balance|@|1|@|2|2"});

        // Back to idle with empty fields, New ready.
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(!w.Frame1->isEnabled());
        QVERIFY(w.txtCustomerName->text().isEmpty() && w.txtAddress->text().isEmpty()
                && w.txtCustomerCode->text().isEmpty() && w.txtuserid->text().isEmpty());
        // After a save the window is idle again and the focus waits on New.
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));
        QCOMPARE(w.cancelButton(), w.cmdClose);

        // A second New shows the next numbers and the user again.
        w.cmdNew->click();
        // Each save uses up one customer code, one ledger and one transaction: 4, 20, 1 here are
        // followed by 5, 21, 2.
        QCOMPARE(w.txtCustomerCode->text(), QStringLiteral("5"));
        QCOMPARE(w.txtACCode->text(), QStringLiteral("21"));
        QCOMPARE(w.txtTransno->text(), QStringLiteral("2"));
        QCOMPARE(w.txtusername->text(), QStringLiteral("admin"));
    }

    void zeroDebitBalanceBillCreditAndSameNames()
    {
        auto& w = openMaster();
        // The same name is saved twice on purpose; nothing refuses a name that is already stored.
        for (int i = 0; i < 2; ++i) {
            typeNewCustomer(QStringLiteral("Twin Stores"), QString());
            if (i == 1)
                w.chkBillCredit->click();
            w.cmdSave->click();
        }
        QCOMPARE(Messages::texts(), (QStringList{"Record Saved.", "Record Saved."}));
        // Both saved, each with its own code, ledger and transaction.
        QCOMPARE(rowTexts(QStringLiteral("select custcode, ledgerid, transno, BillCredit, AccountType from POS_CustomerMaster"
                                         " where custname='Twin Stores' order by custcode")),
                 (QStringList{"4|20|1|0|1", "5|21|2|1|1"}));
        // A zero opening still has its row and a zero voucher from the ledger.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroupDetails where LedgerId >= 20 order by LedgerId")),
                 (QStringList{"20|0|1|1|" + kOpenDate + "|1", "21|0|1|1|" + kOpenDate + "|2"}));
        // With no amount, the debit option that New ticks still decides the side: each ledger is
        // on the By side of a zero voucher.
        QCOMPARE(rowTexts(QStringLiteral("select Vno, ByAspect, ToAspect, Amount, TransNo, wid, wid1 from AC_Voucher")),
                 (QStringList{"1|20|0|0|1|1|1", "2|21|0|0|2|1|1"}));
    }

    void emptyTablesNumberFromOne()
    {
        // A database with one sales point, the user that openMaster logs in as, and no customers,
        // ledgers or vouchers, so every number must start at 1.
        freshDatabase(QStringLiteral("INSERT INTO App_WarehouseMaster (warehouseid, name) VALUES (1, 'Main Store');"
                                     "INSERT INTO App_UserManagement (id, uname, upassword, username, UType) VALUES"
                                     " (1, 'admin', 'pw', 'Administrator', '1');"));
        auto& w = openMaster();
        w.cmdNew->click();
        QCOMPARE(w.txtCustomerCode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtACCode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtTransno->text(), QStringLiteral("1"));
        // Only a name is typed; New put the focus on the name box and filled in the default sales
        // point.
        type(QStringLiteral("First Customer"));
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{"Record Saved."});
        QCOMPARE(rowTexts(QStringLiteral("select custcode, ledgerid, transno from POS_CustomerMaster")), QStringList{"1|1|1"});
        QCOMPARE(rowTexts(QStringLiteral("select LedgerId, Vno from AC_SubGroupDetails")), QStringList{"1|1"});
        QCOMPARE(rowTexts(QStringLiteral("select Vno, ByAspect, TransNo from AC_Voucher")), QStringList{"1|1|1"});
    }

    void tilesOpenTheMasters()
    {
        logInAs(1, QStringLiteral("admin"));
        auto& menu = form<frmDashboard>();
        menu.Show();
        QTest::mouseClick(menu.lblcmdcustomers, Qt::LeftButton);
        // formLoaded is asked first, so master() is fetched only once the tile has loaded the
        // window.
        QVERIFY(formLoaded<frmCustomerMaster>() && master().isVisible());
        QCOMPARE(master().windowTitle(), QStringLiteral("Customer Master"));
        QTest::mouseClick(menu.lblcmdsuppliers, Qt::LeftButton);
        QVERIFY(formLoaded<frmSupplierMaster>() && form<frmSupplierMaster>().isVisible());
        // Both stay open beside the menu.
        QVERIFY(menu.isVisible() && master().isVisible());
    }

    // ------------------------------------------------------------ edit and delete

    void editThroughFinderThenDelete()
    {
        auto& w = openMaster();
        // "mall" with no extra Down picks Mall Kiosk, sales point 2.
        typeNewCustomer(QStringLiteral("Al Rawabi Catering"), QStringLiteral("250"), QStringLiteral("mall"), 0);
        w.optcredit->click();
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Saved."));
        // Counts taken after the save, so Delete can be checked as removing exactly one customer
        // and one ledger.
        const int customers = countRows(QStringLiteral("POS_CustomerMaster"));
        const int ledgers = countRows(QStringLiteral("AC_SubGroups"));

        // Find/Edit opens the finder in its master mode, the master enabled.
        auto& f = findEdit();
        // Find/Edit puts the master in mode 2 and leaves it enabled behind the finder.
        QCOMPARE(w.editMode, qint16(2));
        QVERIFY(w.isEnabled());
        QVERIFY(f.isVisible());
        // Opened from the master, the finder works in its "Customer" mode; from the sale window it
        // works in "Item Sales" mode and hands its pick to the bill.
        QCOMPARE(f.mode(), QStringLiteral("Customer"));
        QCOMPARE(f.cmbSearchOn->currentText(), QStringLiteral("Customer Name"));
        QCOMPARE(focusedName(), QStringLiteral("txtKeyword"));
        // "al r" matches this customer but not "Al Noor Restaurant".
        type(QStringLiteral("al r"));
        QCOMPARE(column(frmFindCustomer::colName), QStringList{"Al Rawabi Catering"});
        // The first Return moves from the keyword box into the list, the second picks the row.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("flxSupplierDetails"));
        key(Qt::Key_Return);

        // The finder may be unloaded or only hidden after a pick; either is accepted.
        QVERIFY(!formLoaded<frmFindCustomer>() || !finder().isVisible());
        QCOMPARE(w.txtCustomerCode->text(), QStringLiteral("4"));
        QCOMPARE(w.txtCustomerName->text(), QStringLiteral("Al Rawabi Catering"));
        QCOMPARE(w.txtACCode->text(), QStringLiteral("20"));
        QCOMPARE(w.txtspcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtsalespoint->text(), QStringLiteral("Mall Kiosk"));
        QVERIFY(!w.flxsalespoint->isVisible());
        QCOMPARE(w.txtopeningBal->text(), QStringLiteral("250.00"));
        QVERIFY(w.optcredit->isChecked());
        // Never typed, so the credit limit is loaded back as 0.00.
        QCOMPARE(w.txtCreditLimit->text(), QStringLiteral("0.00"));
        QCOMPARE(w.cancelButton(), w.cmdCancel);
        QCOMPARE(focusedName(), QStringLiteral("txtCustomerName"));

        // Renamed, moved to the main store, 300 debit.
        retype(QStringLiteral("Al Rawabi Catering Co"));
        clickInto(w.txtsalespoint);
        retype(QStringLiteral("main"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(w.txtspcode->text(), QStringLiteral("1"));
        // A pick from the sales-point picker moved the focus to the debit option, so Space ticks
        // it.
        key(Qt::Key_Space); // optDebit has the focus
        QVERIFY(w.optDebit->isChecked());
        clickInto(w.txtopeningBal);
        retype(QStringLiteral("300"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Updated."));

        // Only the first name column takes the new name; the next one keeps the name given when
        // the customer was created.
        QCOMPARE(customerRow(4), QStringLiteral("4|Al Rawabi Catering Co|Al Rawabi Catering|||||1|20|Main Store|1|0||0|0|1|1|1"));
        QCOMPARE(rowTexts(QStringLiteral("select subgroupname, opening, currentbalance, wid from AC_SubGroups where Ledgerid=20")),
                 QStringList{"Al Rawabi Catering Co|300|300|1"});
        // One opening voucher for its transaction, debiting the ledger.
        QCOMPARE(rowTexts(QStringLiteral("select Vno, VDate, ByAspect, ToAspect, Amount, TransNo, wid, wid1 from AC_Voucher"
                                         " where TransNo=1")),
                 QStringList{"1|" + kToday + "|20|0|300|1|1|1"});
        // No voucher of ledger 20 is left on any sales point other than 1, so the 250 credit
        // voucher of sales point 2 was replaced.
        QCOMPARE(countRows(QStringLiteral("AC_Voucher"), QStringLiteral("(ByAspect=20 or ToAspect=20) and wid<>1")), 0);
        // The old sales point's row stays; the new one carries the new voucher.
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroupDetails where LedgerId=20 order by wid")),
                 (QStringList{"20|300|1|1|" + kOpenDate + "|1", "20|250|0|2|" + kOpenDate + "|1"}));

        // Find/Edit shows the amount of the customer's own sales point.
        findEdit();
        type(QStringLiteral("al r"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // The reload shows 300 debit from the sales point 1 row, not the 250 credit row left from
        // sales point 2.
        QCOMPARE(w.txtopeningBal->text(), QStringLiteral("300.00"));
        QVERIFY(w.optDebit->isChecked());

        // Delete asks, then removes the customer and its ledger only.
        Messages::clear();
        // The answer is queued before the click, because the confirmation box is asked during the
        // click.
        Messages::answer(MbResult::Yes);
        w.cmdDelete->click();
        QCOMPARE(Messages::texts(), (QStringList{"Are you sure you want to delete?", "Record Deleted."}));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Question);
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNo);
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster")), customers - 1);
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups")), ledgers - 1);
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster"), QStringLiteral("custcode=4")), 0);
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups"), QStringLiteral("Ledgerid=20")), 0);
        // The two opening rows and the one voucher of ledger 20 survive the delete; only the
        // customer and its ledger row go.
        QCOMPARE(countRows(QStringLiteral("AC_SubGroupDetails"), QStringLiteral("LedgerId=20")), 2);
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 1);
        QCOMPARE(w.editMode, qint16(0));
    }

    // A deleted customer leaves its opening row and vouchers (and its
    // bills) behind: a new customer or supplier saved after it gets a
    // ledger of its own, holding its own opening alone, also after an edit;
    // a code that a bill still names is not given again.
    void newPartyAfterADeletedCustomerHasItsOwnLedger_data()
    {
        // supplier picks which master saves the second party; hadABill leaves a bill naming the
        // deleted customer's code 4.
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("hadABill");
        QTest::newRow("customer") << false << false;
        QTest::newRow("customer, the deleted one had a bill") << false << true;
        QTest::newRow("supplier") << true << false;
    }
    void newPartyAfterADeletedCustomerHasItsOwnLedger()
    {
        QFETCH(bool, supplier);
        QFETCH(bool, hadABill);
        auto& w = openMaster();
        typeNewCustomer(QStringLiteral("Al Rawabi Catering"), QStringLiteral("100"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Saved."));
        // Confirms the first customer got ledger 20, the ledger deletedOnesRows looks at.
        QCOMPARE(rowTexts(QStringLiteral("select custcode, ledgerid from POS_CustomerMaster where custcode > 3")),
                 QStringList{"4|20"});
        // The bill goes in before the delete, so code 4 is still named by a bill once the customer
        // row is gone.
        if (hadABill)
            runSql(QStringLiteral("INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, custcode, NetAmount) VALUES"
                                  " (1, 1, '2026-12-05', 4, 12.5);"));
        findEdit();
        type(QStringLiteral("al r"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(w.txtCustomerCode->text(), QStringLiteral("4"));
        Messages::clear();
        Messages::answer(MbResult::Yes);
        w.cmdDelete->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Deleted."));
        // What the deleted customer's save made for its ledger stays.
        const auto deletedOnesRows = [] {
            QCOMPARE(rowTexts(QStringLiteral("select OpenAmount, hdebit from AC_SubGroupDetails where LedgerId=20")),
                     QStringList{"100|1"});
            QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect, Amount, Narration from AC_Voucher"
                                             " where ByAspect=20 or ToAspect=20")),
                     QStringList{"20|0|100|Opening Balance"});
        };
        deletedOnesRows();

        Messages::clear();
        QString newRow;
        if (supplier) {
            openWindow(QStringLiteral("frmSupplierMaster"));
            auto& s = form<frmSupplierMaster>();
            s.activateWindow();
            QCoreApplication::processEvents();
            s.cmdNew->click();
            // The supplier master's own focus order; its confirmation reads "Record saved", unlike
            // the customer master's "Record Saved.".
            QCOMPARE(focusedName(), QStringLiteral("txtsccode"));
            key(Qt::Key_Return);
            type(QStringLiteral("Najd Foods"));
            key(Qt::Key_Return);
            key(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("txtlocation"));
            type(QStringLiteral("Jed"));
            key(Qt::Key_Down);
            key(Qt::Key_Return);
            clickInto(s.txtOpeningBal);
            type(QStringLiteral("40"));
            s.cmdSave->click();
            QCOMPARE(Messages::texts(), QStringList{"Record saved"});
            newRow = rowTexts(QStringLiteral("select supcode, ledgerid from Item_SupplierMaster"
                                             " where supname='Najd Foods'")).value(0);
        } else {
            typeNewCustomer(QStringLiteral("Najd Foods"), QStringLiteral("40"));
            w.cmdSave->click();
            QCOMPARE(Messages::texts(), QStringList{"Record Saved."});
            newRow = rowTexts(QStringLiteral("select custcode, ledgerid from POS_CustomerMaster"
                                             " where custname='Najd Foods'")).value(0);
            // A code a bill names stays with that bill's customer.
            QCOMPARE(newRow.section(QLatin1Char('|'), 0, 0), QString::number(hadABill ? 5 : 4));
            QCOMPARE(countRows(QStringLiteral("POS_ItemSale"), QStringLiteral("custcode=") + newRow.section('|', 0, 0)),
                     0);
        }
        const QString ledger = newRow.section(QLatin1Char('|'), 1, 1);
        // Ledger 21 in every row: ledger 20 is not given again, although its AC_SubGroups row is
        // deleted, because its opening row and voucher remain.
        QCOMPARE(ledger, QStringLiteral("21"));
        // Its ledger holds its own opening alone: a debit customer, a credit supplier.
        const auto ownRows = [&](const QString& amount) {
            QCOMPARE(rowTexts(QStringLiteral("select OpenAmount, hdebit from AC_SubGroupDetails where LedgerId=") + ledger),
                     QStringList{amount + (supplier ? "|0" : "|1")});
            QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect, Amount, Narration from AC_Voucher"
                                             " where ByAspect=%1 or ToAspect=%1").arg(ledger)),
                     QStringList{(supplier ? "0|" + ledger : ledger + "|0") + "|" + amount + "|Opening Balance"});
        };
        ownRows(QStringLiteral("40"));
        deletedOnesRows();
        // The edit check below goes through the customer master only.
        if (supplier)
            return;

        // An edit replaces its own opening only.
        findEdit();
        type(QStringLiteral("najd"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(w.txtACCode->text(), ledger);
        clickInto(w.txtopeningBal);
        retype(QStringLiteral("60"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Updated."));
        // After the edit the new ledger still holds a single opening row and voucher, now of 60.
        ownRows(QStringLiteral("60"));
        deletedOnesRows();
    }

    // The customer on screen was deleted meanwhile (by another user) and
    // its code given to a new customer with a ledger of its own: this
    // window's Delete or Save never touches that one.
    void freedCodeTakenByAnotherIsNotTouched_data()
    {
        // Delete asks for confirmation first, while Save refuses without asking.
        QTest::addColumn<bool>("deleting");
        QTest::newRow("Delete") << true;
        QTest::newRow("Save") << false;
    }
    void freedCodeTakenByAnotherIsNotTouched()
    {
        QFETCH(bool, deleting);
        auto& w = openMaster();
        loadFahad();
        const QString ledger = w.txtACCode->text();
        // Code 3 now names another customer with ledger 77, while the window still shows Fahad and
        // his ledger number.
        runSql(QStringLiteral("UPDATE POS_CustomerMaster SET custname = 'Najd Foods', ledgerid = 77 WHERE custcode = 3;"
                              "INSERT INTO AC_SubGroups VALUES (77, 'Najd Foods', 3, 0, 9, 0, 0, 0, 0, '2026-01-01', 1, 1);"));
        const QString other = QStringLiteral("select custcode, custname, ledgerid from POS_CustomerMaster where custcode = 3");
        Messages::clear();
        Messages::answer(MbResult::Yes);
        // Delete shows the confirmation first, so two messages are expected; Save shows only the
        // refusal.
        if (deleting) {
            w.cmdDelete->click();
            QCOMPARE(Messages::texts(), (QStringList{"Are you sure you want to delete?",
                                                     "Customer 3 is no longer stored; nothing was changed."}));
        } else {
            clickInto(w.txtPhone);
            retype(QStringLiteral("0555"));
            w.cmdSave->click();
            QCOMPARE(Messages::texts(), QStringList{"Customer 3 is no longer stored; nothing was saved."});
        }
        // The customer now stored under code 3 and its ledger 77 are untouched.
        QCOMPARE(rowTexts(other), QStringList{"3|Najd Foods|77"});
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups"), QStringLiteral("ledgerid=77")), 1);
        // The ledger row the window showed is not deleted either.
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups"), QStringLiteral("ledgerid=") + ledger), 1);
    }

    // The customer on screen was deleted meanwhile (by another user): Delete
    // says that it is no longer stored and that nothing was changed, writes
    // nothing, and leaves the window idle.
    void deleteOfACustomerDeletedMeanwhileChangesNothing()
    {
        auto& w = openMaster();
        loadFahad();
        // Removes the shown customer and the ledger the window displays, as another user's delete
        // would.
        runSql(QStringLiteral("DELETE FROM AC_SubGroups WHERE ledgerid = %1; DELETE FROM POS_CustomerMaster WHERE "
                              "custcode = 3;")
                   .arg(w.txtACCode->text()));
        // A snapshot of all four tables, compared after Delete to prove that nothing at all was
        // written.
        const auto everything = [] {
            QStringList rows;
            for (const char* table : {"POS_CustomerMaster", "AC_SubGroups", "AC_SubGroupDetails", "AC_Voucher"})
                rows << rowTexts(QStringLiteral("select * from %1").arg(QLatin1String(table)));
            return rows;
        };
        const QStringList before = everything();
        Messages::clear();
        Messages::answer(MbResult::Yes);
        w.cmdDelete->click();
        QCOMPARE(Messages::texts(), (QStringList{"Are you sure you want to delete?",
                                                 "Customer 3 is no longer stored; nothing was changed."}));
        QCOMPARE(Messages::shown().last().icon, MbIcon::Information);
        QCOMPARE(everything(), before);
        // After the refusal the window is idle and cleared, with New ready.
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(w.txtCustomerCode->text().isEmpty());
        QVERIFY(w.cmdNew->isEnabled());
    }

    void deleteAnsweredNoKeepsEverything()
    {
        auto& w = openMaster();
        loadFahad();
        Messages::answer(MbResult::No);
        w.cmdDelete->click();
        QCOMPARE(Messages::texts(), QStringList{"Are you sure you want to delete?"});
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster"), QStringLiteral("custcode=3")), 1);
        // Answering No leaves the customer loaded and the window in mode 2.
        QCOMPARE(w.editMode, qint16(2));
    }

    void loadedCustomerGetsItsOwnSalesPointsRow()
    {
        // Rows of sales points 1 and 2 for a customer on sales point 3: the
        // lowest; a customer of sales point 2: its own.
        runSql(QStringLiteral(
            "INSERT INTO AC_SubGroups VALUES (40, 'Split One', 3, 0, 9, 0, 0, 0, 0, '2026-01-01', 1, 3);"
            "INSERT INTO AC_SubGroups VALUES (41, 'Split Two', 3, 0, 9, 0, 0, 0, 0, '2026-01-01', 1, 2);"
            "INSERT INTO AC_SubGroupDetails VALUES (40, 70, 0, 2, '2026-01-01', 0), (40, 60, 1, 1, '2026-01-01', 0),"
            " (41, 70, 0, 2, '2026-01-01', 0), (41, 60, 1, 1, '2026-01-01', 0);"
            "INSERT INTO POS_CustomerMaster VALUES (20, 'Split One', 'Split One', '', '', '', '', 3, 40, 'Dammam Branch',"
            " -20, 0, '', 0, 0, 1, 1, 1), (21, 'Split Two', 'Split Two', '', '', '', '', 2, 41, 'Mall Kiosk', -21, 0, '',"
            " 1, 0, 0, 2, 1);"));
        // Worked through: Split One (sales point 3) has rows for sales points 1 (60, hdebit 1) and
        // 2 (70, hdebit 0), so 60 debit is shown from sales point 1; Split Two (sales point 2)
        // shows its own 70 credit.
        auto& w = openMaster();
        findEdit();
        type(QStringLiteral("split one"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(w.txtopeningBal->text(), QStringLiteral("60.00"));
        QVERIFY(w.optDebit->isChecked());
        QVERIFY(!w.chkBillCredit->isChecked());
        // Cancel ends the first edit so Find/Edit can start again.
        w.cmdCancel->click();
        findEdit();
        type(QStringLiteral("split two"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(w.txtopeningBal->text(), QStringLiteral("70.00"));
        QVERIFY(w.optcredit->isChecked());
        QVERIFY(w.chkBillCredit->isChecked());
        // The user who entered the customer.
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.txtusername->text(), QStringLiteral("cashier"));
    }

    // ------------------------------------------------------------ refusals

    void refusalsWriteNothing()
    {
        auto& w = openMaster();
        // The three counts in one list, compared at the end to prove that no refusal wrote a row.
        const QStringList before = rowTexts(QStringLiteral("select count(*) from POS_CustomerMaster union all "
                                                           "select count(*) from AC_SubGroups union all select count(*) from AC_Voucher"));
        // No name.
        w.cmdNew->click();
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Please Enter Customer Name"));
        QCOMPARE(focusedName(), QStringLiteral("txtCustomerName"));
        // No sales point.
        type(QStringLiteral("Somebody"));
        clickInto(w.txtsalespoint);
        // The sales-point box is emptied and then left, so Save finds no sales point and puts the
        // focus back there.
        retype(QString());
        clickInto(w.txtPhone);
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Please Select SalesPoint from the List."));
        QCOMPARE(focusedName(), QStringLiteral("txtsalespoint"));
        QCOMPARE(w.editMode, qint16(1));
        // Cancel leaves the refused entry and goes back to idle.
        w.cmdCancel->click();
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));

        // Edit mode with no customer picked (the finder closed): refused,
        // and so is Delete.
        auto& f = findEdit();
        f.cmdClose->click();
        // Closing the finder hands the activation back to the master before anything is typed into
        // it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.isEnabled());
        QCOMPARE(w.editMode, qint16(2));
        clickInto(w.txtCustomerName);
        type(QStringLiteral("Overwrite Zero"));
        clickInto(w.txtsalespoint);
        type(QStringLiteral("Main"));
        Messages::clear();
        w.cmdSave->click();
        w.cmdDelete->click();
        // Both Save and Delete refuse when no customer was picked.
        QCOMPARE(Messages::texts(), (QStringList{"Please choose a customer with Find/Edit first; nothing was changed.",
                                                 "Please choose a customer with Find/Edit first; nothing was changed."}));
        // Customer 0 keeps its name, so the typed "Overwrite Zero" did not land on it although the
        // code box is empty.
        QCOMPARE(customerRow(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("Walk In Customer"));

        // A code typed into the loaded customer's place is not that customer.
        w.cmdCancel->click();
        findEdit();
        type(QStringLiteral("fahad"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // The code box is changed after the load; Save still refuses because the box no longer
        // names the customer that was loaded.
        w.txtCustomerCode->setText(QStringLiteral("2"));
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{"Please choose a customer with Find/Edit first; nothing was changed."});

        QCOMPARE(rowTexts(QStringLiteral("select count(*) from POS_CustomerMaster union all select count(*) from "
                                         "AC_SubGroups union all select count(*) from AC_Voucher")),
                 before);
    }

    void customerWithoutLedgerIsNotSavedOrDeleted()
    {
        // Customer 30 has ledger 0, and the voucher inserted here has 0 on its By side, the same
        // number.
        runSql(QStringLiteral("INSERT INTO POS_CustomerMaster VALUES (30, 'No Ledger', 'No Ledger', '', '', '', '', 1, 0,"
                              " 'Main Store', 0, 0, '', 0, 0, 1, 1, 1);"
                              "INSERT INTO AC_Voucher VALUES (1, '2026-01-01', 0, 16, 5, 'Opening Balance', '@', 7, '@', 1, 1);"));
        auto& w = openMaster();
        findEdit();
        type(QStringLiteral("no l"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(w.txtCustomerCode->text(), QStringLiteral("30"));
        clickInto(w.txtsalespoint);
        retype(QStringLiteral("Mall"));
        w.cmdSave->click();
        w.cmdDelete->click();
        // Save and Delete both refuse the same way before touching anything.
        QCOMPARE(Messages::texts(), (QStringList{"This customer has no ledger account; nothing was changed.",
                                                 "This customer has no ledger account; nothing was changed."}));
        // Every one-sided voucher keeps its sales point.
        QCOMPARE(rowTexts(QStringLiteral("select wid, wid1 from AC_Voucher")), QStringList{"1|1"});
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster"), QStringLiteral("custcode=30")), 1);
    }

    void findEditWithOnlyTheReservedRow()
    {
        // Only the reserved customer 0 is left; the finder never lists it, so Edit finds nothing
        // to show.
        runSql(QStringLiteral("DELETE FROM POS_CustomerMaster WHERE custcode <> 0;"));
        auto& w = openMaster();
        w.cmdEdit->click();
        QCOMPARE(Messages::texts(), QStringList{"No Records Exists"});
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(!w.Frame1->isEnabled());
        // Edit refuses without loading the finder and leaves the window idle.
        QVERIFY(!formLoaded<frmFindCustomer>());
    }

    void listReportThenSaveKeepsTheTyping()
    {
        auto& w = openMaster();
        ReportControl::clearRuns();
        // The list report is run once and filtered to leave out customer 0.
        w.CommandButton1->click();
        QCOMPARE(ReportControl::runs().size(), 1);
        const auto run = ReportControl::lastRun();
        QCOMPARE(run.templateName, QStringLiteral("rptCustomerReport.rpt"));
        QCOMPARE(run.formula, QStringLiteral("{POS_CustomerMaster.custcode} <> 0"));
        QCOMPARE(run.windowState, 2);
        QCOMPARE(run.destination, 0);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // After the report the entry frame and Save and Delete are enabled, yet editMode stays 0.
        QVERIFY(w.Frame1->isEnabled());
        QVERIFY(w.cmdSave->isEnabled() && w.cmdDelete->isEnabled() && !w.cmdNew->isEnabled());
        QCOMPARE(w.editMode, qint16(0));
        QCOMPARE(focusedName(), QStringLiteral("txtCustomerName"));

        type(QStringLiteral("Typed After List"));
        clickInto(w.txtsalespoint);
        type(QStringLiteral("Main"));
        // Neither side is chosen: an amount asks for one.
        clickInto(w.txtopeningBal);
        type(QStringLiteral("5"));
        w.cmdSave->click();
        // The opening side is checked before the mode: with an amount and no side ticked that
        // message comes first.
        QCOMPARE(Messages::last(), QStringLiteral("Please Select the type of Opening Balance"));
        w.optDebit->click();
        w.cmdSave->click();
        // With a side ticked, Save in mode 0 refuses and keeps the typed name.
        QCOMPARE(Messages::last(),
                 QStringLiteral("Nothing was saved: press New for a new customer, or Find/Edit to change one."));
        QCOMPARE(w.txtCustomerName->text(), QStringLiteral("Typed After List"));
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster")), 4);
        w.cmdDelete->click();
        QCOMPARE(Messages::last(), QStringLiteral("Please choose a customer with Find/Edit first; nothing was changed."));
    }

    // ------------------------------------------------------------ boxes and keys

    void amountAndVatBoxes_data()
    {
        // box is the objectName of the box, typed is what goes in, shown is its text at once, left
        // is its text after the focus moves on; a "paste:" prefix pastes the rest with Ctrl+V.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left");
        QTest::newRow("decimals") << "txtopeningBal" << "1234.5" << "1234.5" << "1234.50";
        QTest::newRow("letter taken back") << "txtopeningBal" << "12a" << "12" << "12.00";
        // A lone point or minus becomes "0." as typed and 0.00 on leaving.
        QTest::newRow("lone point") << "txtCreditLimit" << "." << "0." << "0.00";
        QTest::newRow("lone minus") << "txtCreditLimit" << "-" << "0." << "0.00";
        QTest::newRow("separator typed is taken back") << "txtopeningBal" << "1,250" << "1250" << "1250.00";
        // Pasted whole, the amount is a number; its leading number ends at
        // the comma.
        QTest::newRow("separator pasted") << "txtopeningBal" << "paste:1,250" << "1,250" << "1.00";
        QTest::newRow("min payment is free text") << "txtminpayment" << "5%x" << "5%x" << "5%x";
        QTest::newRow("vat number lower case") << "txteMail" << "AB12" << "ab12" << "ab12";
    }
    void amountAndVatBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        auto& w = openMaster();
        w.cmdNew->click();
        // Looked up by objectName, as the data rows name the boxes.
        auto* b = w.findChild<QLineEdit*>(box);
        clickInto(b);
        if (typed.startsWith(QLatin1String("paste:"))) {
            QApplication::clipboard()->setText(typed.mid(6));
            key(Qt::Key_V, Qt::ControlModifier);
        } else {
            type(typed);
        }
        QCoreApplication::processEvents();
        QCOMPARE(b->text(), shown);
        // Clicking another box makes this one lose focus, which does the formatting that left
        // checks.
        clickInto(w.txtDescription);
        QCOMPARE(b->text(), left);
    }

    void escapeClosesIdleAndCancelsNew()
    {
        auto& w = openMaster();
        w.cmdNew->click();
        type(QStringLiteral("Dropped"));
        // Escape in a new entry drops it and its typing; nothing is saved.
        key(Qt::Key_Escape);
        QCOMPARE(w.editMode, qint16(0));
        QVERIFY(w.txtCustomerName->text().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster")), 4);
        // A second Escape, now idle, closes and unloads the window.
        key(Qt::Key_Escape);
        QVERIFY(!formLoaded<frmCustomerMaster>());
    }

    // ------------------------------------------------------------ faults mended

    void ledgerCreatedElsewhereAfterNewIsNotTouched()
    {
        auto& w = openMaster();
        typeNewCustomer(QStringLiteral("Late Saver"), QStringLiteral("80"));
        // New showed ledger 20 and code 4 before the save.
        QCOMPARE(w.txtACCode->text(), QStringLiteral("20"));
        // Another station creates ledger 20 and customer 4 meanwhile.
        runSql(QStringLiteral("INSERT INTO AC_SubGroups VALUES (20, 'Other Party', 4, 5, 10, 1, 0, 5, 0, '2026-12-05', 1, 1);"
                              "INSERT INTO POS_CustomerMaster (custcode, custname, ledgerid) VALUES (4, 'Other', 99);"));
        w.cmdSave->click();
        // Worked through: the save takes code 5 and ledger 21 and leaves the other station's
        // ledger 20 row exactly as inserted.
        QCOMPARE(Messages::last(), QStringLiteral("Record Saved."));
        QCOMPARE(rowTexts(QStringLiteral("select * from AC_SubGroups where Ledgerid=20")),
                 QStringList{"20|Other Party|4|5|10|1|0|5|0|2026-12-05|1|1"});
        QCOMPARE(rowTexts(QStringLiteral("select custcode, ledgerid from POS_CustomerMaster where custname='Late Saver'")),
                 QStringList{"5|21"});
        QCOMPARE(rowTexts(QStringLiteral("select opening, currentbalance from AC_SubGroups where Ledgerid=21")),
                 QStringList{"80|80"});
        // The opening row and the voucher belong to ledger 21 only.
        QCOMPARE(rowTexts(QStringLiteral("select LedgerId from AC_SubGroupDetails where LedgerId>=20")), QStringList{"21"});
        QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect from AC_Voucher")), QStringList{"21|0"});
    }

    void failedSaveRollsBackAndKeepsTheEntry_data()
    {
        // statement is the start of the statement made to fail, error its database error, message
        // what the user is told.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("voucher") << "insert into ac_voucher" << "disk I/O error"
                                 << "Nothing was saved: the database reported an error.\ndisk I/O error";
        QTest::newRow("key clash") << "insert into POS_CustomerMaster"
                                   << "UNIQUE constraint failed: POS_CustomerMaster.custcode"
                                   << "Simultaneous Transaction!";
    }
    void failedSaveRollsBackAndKeepsTheEntry()
    {
        QFETCH(QString, statement);
        QFETCH(QString, error);
        QFETCH(QString, message);
        auto& w = openMaster();
        typeNewCustomer(QStringLiteral("Unlucky"), QStringLiteral("40"));
        // The matching statement fails with the given error; the hook is removed right after the
        // click so the checks and the second save run normally.
        failStatement(statement, error);
        w.cmdSave->click();
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::texts(), QStringList{message});
        // The counts of the base data: the whole save is undone, also what ran before the failing
        // statement.
        QCOMPARE(countRows(QStringLiteral("POS_CustomerMaster")), 4);
        QCOMPARE(countRows(QStringLiteral("AC_SubGroups")), 10);
        QCOMPARE(countRows(QStringLiteral("AC_SubGroupDetails")), 5);
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 0);
        // The entry stays; saving again works.
        QCOMPARE(w.editMode, qint16(1));
        QCOMPARE(w.txtCustomerName->text(), QStringLiteral("Unlucky"));
        w.cmdSave->click();
        QCOMPARE(Messages::last(), QStringLiteral("Record Saved."));
        // The failed attempt used up no number: the retry still gets 4, 20 and 1.
        QCOMPARE(rowTexts(QStringLiteral("select custcode, ledgerid, transno from POS_CustomerMaster where custname='Unlucky'")),
                 QStringList{"4|20|1"});
    }

    // ------------------------------------------------------------ finder searches

    void finderSearches_data()
    {
        // field is the index in cmbSearchOn: 0 name, 1 code, 2 phone, 3 ledger; codes lists the
        // expected customers in list order.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("name prefix") << 0 << "al" << QStringList{"2"};
        // Worked through: name order gives "50% Off Store" 12, Al Noor 2, Cash 1, Fahad 3,
        // "Hundred Mart" 100, "O'Neil Trading" 11, "Zaid (Gold)" 10.
        QTest::newRow("emptied name lists all but 0")
            << 0 << "" << QStringList{"12", "2", "1", "3", "100", "11", "10"};
        QTest::newRow("bracket searched as parenthesis") << 0 << "zaid [" << QStringList{"10"};
        QTest::newRow("apostrophe") << 0 << "o'n" << QStringList{"11"};
        QTest::newRow("percent is a wildcard") << 0 << "%off" << QStringList{"12"};
        // "_" matches any one character, so "_a" lists Cash, Fahad and Zaid, whose second letter
        // is "a".
        QTest::newRow("underscore is a wildcard") << 0 << "_a" << QStringList{"1", "3", "10"};
        // The code is matched as text, so "1" also finds 10, 11, 12 and 100, in that text order.
        QTest::newRow("code as text prefix") << 1 << "1" << QStringList{"1", "10", "11", "12", "100"};
        QTest::newRow("code 0 never listed") << 1 << "0" << QStringList{};
        QTest::newRow("phone prefix by phone") << 2 << "050" << QStringList{"10", "11", "12", "3"};
        QTest::newRow("ledger exact") << 3 << "31" << QStringList{"11"};
        // Only the leading digits count, so "31abc" looks for ledger 31.
        QTest::newRow("ledger digits then letters") << 3 << "31abc" << QStringList{"11"};
        QTest::newRow("ledger letters look for 0") << 3 << "abc" << QStringList{};
    }
    void finderSearches()
    {
        QFETCH(int, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, codes);
        // Added on top of the per-test base data.
        runSql(QString::fromLatin1(kFinderFixture));
        openMaster();
        auto& f = findEdit();
        // Ctrl, released in the keyword box, steps the search field on.
        for (int i = 0; i < field; ++i)
            key(Qt::Key_Control);
        QCOMPARE(f.cmbSearchOn->currentIndex(), field);
        // An empty keyword is reached by typing "x" and deleting it, so a keystroke still runs the
        // search with empty text.
        type(keyword.isEmpty() ? QStringLiteral("x") : keyword);
        if (keyword.isEmpty())
            key(Qt::Key_Backspace);
        QCOMPARE(column(frmFindCustomer::colCode), codes);
        // The serial column numbers the list from 1.
        if (!codes.isEmpty())
            QCOMPARE(column(frmFindCustomer::colSerial).first(), QStringLiteral("1"));
    }

    void finderColumns()
    {
        runSql(QString::fromLatin1(kFinderFixture));
        openMaster();
        auto& f = findEdit();
        QCOMPARE(f.windowTitle(), QStringLiteral(" Find Customer"));
        // Column 0 is there but hidden at width 0.
        QCOMPARE(f.flxSupplierDetails->ColWidth(0), 0);
        type(QStringLiteral("a"));
        // Code, name, type, phone, sales total, last sale, ledger, VAT no.
        QCOMPARE(listRows(), (QStringList{"2|Al Noor Restaurant|Dr|0551234567|30.75|01/Dec/2026|16|310987654300003"}));
        retype(QStringLiteral("z"));
        // AccountType 0 shows as Cr; one bill of 5 gives 5.00 dated 10/Oct/2026.
        QCOMPARE(listRows(), (QStringList{"10|Zaid (Gold)|Cr|0501|5.00|10/Oct/2026|30|zz10"}));
        retype(QStringLiteral("o"));
        // No bills leave the total and date blank, and a NULL email leaves the VAT number blank.
        QCOMPARE(listRows(), (QStringList{"11|O'Neil Trading|Dr|0502|||31|"}));
    }

    void finderKeysAndFieldCycle()
    {
        openMaster();
        auto& f = findEdit();
        // Down and Enter do nothing on an empty list.
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("txtKeyword"));
        type(QStringLiteral("c"));
        // Two rows: the header and Cash Customer.
        QCOMPARE(f.flxSupplierDetails->Rows(), 2);
        // Switching the field empties the list without searching.
        key(Qt::Key_Control);
        QCOMPARE(f.cmbSearchOn->currentText(), QStringLiteral("Customer Code"));
        // Only the header is left; the keyword "c" stays in the box.
        QCOMPARE(f.flxSupplierDetails->Rows(), 1);
        QCOMPARE(f.txtKeyword->text(), QStringLiteral("c"));
        key(Qt::Key_Control);
        key(Qt::Key_Control);
        QCOMPARE(f.cmbSearchOn->currentText(), QStringLiteral("A/C Code"));
        key(Qt::Key_Control);
        // Four fields in all, so the fourth Ctrl comes back to Customer Name.
        QCOMPARE(f.cmbSearchOn->currentText(), QStringLiteral("Customer Name"));
        type(QStringLiteral("a"));
        // The box still holds "c", so typing "a" searches "ca" and finds Cash Customer, code 1.
        QCOMPARE(column(frmFindCustomer::colCode), QStringList{"1"});
        // Select is Enter's button only while the list has the focus.
        QVERIFY(f.cmdSelect != nullptr);
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("flxSupplierDetails"));
        clickInto(f.txtKeyword);
        QCoreApplication::processEvents();
        // Back in the keyword box, Return moves into the list again rather than picking, and the
        // finder stays open.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("flxSupplierDetails"));
        QVERIFY(f.isVisible());
        // A double click picks as Select does.
        QTest::mouseDClick(f.flxSupplierDetails->viewport(), Qt::LeftButton, {},
                           f.flxSupplierDetails->visualItemRect(f.flxSupplierDetails->item(1, 2)).center());
        QCoreApplication::processEvents();
        QCOMPARE(master().txtCustomerName->text(), QStringLiteral("Cash Customer"));
    }

    void failingSearchSaysSo()
    {
        openMaster();
        auto& f = findEdit();
        type(QStringLiteral("c"));
        QCOMPARE(f.flxSupplierDetails->Rows(), 2);
        // Only the finder's search statement fails; "ca" is then searched and fails.
        failStatement(QStringLiteral("select c.*"), QStringLiteral("database is locked"));
        type(QStringLiteral("a"));
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::texts(), QStringList{"The search failed: database is locked"});
        QCOMPARE(Messages::shown().last().icon, MbIcon::Critical);
        // The failed search leaves only the header row.
        QCOMPARE(f.flxSupplierDetails->Rows(), 1);
        // The next keystroke searches again.
        key(Qt::Key_Backspace);
        // Backspace searches "c" again, now without the hook, and lists Cash Customer.
        QCOMPARE(column(frmFindCustomer::colCode), QStringList{"1"});
    }

    void customerGoneBeforeThePick()
    {
        auto& w = openMaster();
        auto& f = findEdit();
        type(QStringLiteral("fahad"));
        // Removed after it was listed, so the pick finds no row.
        runSql(QStringLiteral("DELETE FROM POS_CustomerMaster WHERE custcode=3;"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(Messages::texts(), QStringList{"Record Not Found"});
        QVERIFY(f.isVisible());
        QVERIFY(w.isEnabled());
        // The failed pick loads nothing and leaves the master enabled and empty.
        QVERIFY(w.txtCustomerCode->text().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("flxSupplierDetails"));
        // Select on an empty list does nothing.
        clickInto(f.txtKeyword);
        retype(QStringLiteral("nobody"));
        Messages::clear();
        // With "nobody" the list is empty, so Select neither picks nor says anything.
        f.cmdSelect->click();
        QVERIFY(f.isVisible());
        QVERIFY(Messages::texts().isEmpty());
    }

    void finderNewShowsTheMaster()
    {
        openSale();
        // The sale window's Go opens the finder in its "Item Sales" mode.
        sale().cmdGo->click();
        QCoreApplication::processEvents();
        auto& f = finder();
        QCOMPARE(f.mode(), QStringLiteral("Item Sales"));
        // The finder's New opens the customer master while the finder stays open.
        f.cmdnew->click();
        QVERIFY(formLoaded<frmCustomerMaster>());
        QVERIFY(master().isVisible());
        QVERIFY(f.isVisible());
    }

    // ------------------------------------------------------------ the sale window

    void pickPutsCustomerOnTheBill()
    {
        auto& s = openSale();
        s.cmdGo->click();
        QCoreApplication::processEvents();
        auto& f = finder();
        QVERIFY(f.isVisible());
        // Unlike a closed finder, an open one leaves the sale window enabled.
        QVERIFY(s.isEnabled());
        QCOMPARE(f.mode(), QStringLiteral("Item Sales"));
        QCOMPARE(focusedName(), QStringLiteral("txtKeyword"));
        type(QStringLiteral("al n"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        // In sale mode a pick unloads the finder.
        QVERIFY(!formLoaded<frmFindCustomer>());
        QCOMPARE(s.txtRegNo->text(), QStringLiteral("2"));
        QCOMPARE(s.txtSoldTo->text(), QStringLiteral("Al Noor Restaurant"));
        QCOMPARE(s.txtCustVatNo->text(), QStringLiteral("310987654300003"));
        // After the pick the bill grid edits the barcode column, ready for the first scan.
        QCOMPARE(grid()->Col(), int(frmItemSale::colBarcode));
        QVERIFY(grid()->IsEditing());
        QVERIFY(grid()->isAncestorOf(focused()) || focused() == grid());

        // The bill is rung up and tendered.
        scanAndConfirm(kMilk);
        // 10 received covers the 5.75 of the one item.
        s.txtAmoundReceived->setText(QStringLiteral("10"));
        s.cmdSave->click();
        QCOMPARE(rowTexts(QStringLiteral("select custcode, custname from POS_ItemSale")),
                 QStringList{"2|Al Noor Restaurant"});
        QStringList printed;
        // Each printed line's items joined with '|', so a label and its value compare as one
        // string.
        for (const PrintedLine& l : printer().lastDocument().lines) {
            QStringList t;
            for (const PrintedItem& it : l.items)
                t << it.text;
            printed << t.join(QLatin1Char('|'));
        }
        QVERIFY2(printed.contains(QStringLiteral("Customer|Al Noor Restaurant")), qPrintable(printed.join('\n')));
        QVERIFY2(printed.contains(QStringLiteral("Cust VAT No|310987654300003")), qPrintable(printed.join('\n')));

        // The next bill is the cash customer's.
        QCOMPARE(s.txtRegNo->text(), QStringLiteral("1"));
        QCOMPARE(s.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QVERIFY(s.txtCustVatNo->text().isEmpty());
    }

    void closeEnablesTheSaleWindow()
    {
        auto& s = openSale();
        s.cmdGo->click();
        // Disabled by hand, so the check proves the finder's Close is what enables the sale window
        // again.
        s.setEnabled(false);
        finder().cmdClose->click();
        QVERIFY(s.isEnabled());
        QVERIFY(!formLoaded<frmFindCustomer>());
        // Closing without a pick leaves the bill's customer as it was.
        QCOMPARE(s.txtSoldTo->text(), QStringLiteral("Cash Customer"));
    }

public:
    // Defined below the class and run by finderSearches and finderColumns after init has rebuilt
    // the database.
    static const char* kFinderFixture;
};

// Customers and sales for the finder: names with brackets, apostrophes and a
// percent sign, codes 10-12 and 100, and bills of customers 2 and 10.
const char* TestCustomers::kFinderFixture =
    "INSERT INTO POS_CustomerMaster (custcode, custname, phone, email, AccountType, ledgerid) VALUES"
    " (10, 'Zaid (Gold)', '0501', 'zz10', 0, 30), (11, 'O''Neil Trading', '0502', NULL, 1, 31),"
    " (12, '50% Off Store', '0503', '', 1, 32), (100, 'Hundred Mart', '0599', NULL, 1, 33);"
    "INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, custcode, NetAmount) VALUES"
    " (1, 1, '2026-11-02', 2, 10.50), (2, 2, '2026-12-01', 2, 20.25), (3, 3, '2026-10-10', 10, 5);";

QUENNOR_TEST_MAIN(TestCustomers)
#include "test_customers.moc"
