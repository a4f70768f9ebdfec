// The two invoice enquiries of the return window: the sales enquiry (F3)
// and the return enquiry (F8): day lists, searches, pick lists, refusals,
// bill copies and closing.
#include "Fixture.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "returns/frmSalesInvoiceEnquiry.h"
#include "returns/frmSalesReturnInvoiceEnquiry.h"
#include "returns/frmSalesreturn.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace testenv;

namespace {

// Tests the sales and return invoice enquiries by driving them as a user would. init runs before
// every test function: it reloads the database with kFixture, fixes the clock, turns report
// windows off and clears the recorded report runs and messages. Each test logs in as user 2, opens
// the return window, and opens an enquiry by its key or button. It then clicks options, types into
// boxes and presses Go, Enter or Print. Results are checked through the grid, via column and row,
// through the list of shown messages, and through the runs that ReportControl records.
const QString kMilk = QStringLiteral("6281000010013");

// Today is 05/Dec/2026; the sales enquiry looks 60 days back, to 06/Oct.
// Sales: 11 and 12 today, 16 today with a time stored, 13 on the first day
// of the range, 14 the day before it, 15 yesterday by a user and pay code
// that have no rows. Returns: against 11 (twice, by two users) today, and
// against 13 on the first day of the range.
const char* kFixture =
    "INSERT INTO App_UserManagement (id, uname, upassword, username, UType) VALUES"
    " (3, 'zed', 'pw', 'Zed Sales', '2');\n"
    "INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, custcode, custname, TillID, UserID, Payment, TotItems,"
    " TotQty, GrosAmount, VatAmount, NetAmount, CashDiscound, AmountRecieved, BalanceAmount, Cardamount) VALUES"
    " (1, 11, '2026-12-05', 1, 'Cash Customer', 'TILL1', 2, '1', 2, 2.5, 10.43, 1.57, 12, 0, 12, 0, 0),"
    " (2, 12, '2026-12-05', 1, 'Cash Customer', 'TILL2', 1, '2', 1, 1, 20, 3, 23, 0, 0, 1.25, 23),"
    " (3, 13, '2026-10-06', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0),"
    " (4, 14, '2026-10-05', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0),"
    " (5, 15, '2026-12-04', 1, 'Cash Customer', 'TILL1', 9, '7', 1, 1, 10.43, 1.57, 12, 0, 12, 0, 0),"
    " (6, 16, '2026-12-05 18:30:00', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0);\n"
    "INSERT INTO POS_SalesDetailes VALUES (1, 1, 1, '6281000010013', 5.75, 1, 1, 1),"
    " (1, 2, 1, '6281000010013', 6.25, 1.5, 1, 1), (3, 1, 1, '6281000010013', 5.75, 1, 1, 1),"
    " (2, 1, 17, '6281000010174', 23, 1, 1, 1);\n"
    "INSERT INTO POS_SalesReturn VALUES"
    " (1, 11, '2026-12-05', 'TILL1', 2, 1, 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0, '', '10:00:00', 0, 1, 1),"
    " (2, 11, '2026-12-05', 'TILL2', 3, 2, 1, 1.5, 8.15, 1.22, 9.37, 0, 9.37, 0, 0, '', '11:00:00', 0, 1, 1),"
    " (3, 13, '2026-10-06', 'TILL1', 2, 1, 1, 1, 5, 0.75, 5.75, 0, 5.75, 0, 0, '', '12:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_SalesReturnsDetails VALUES (1, 1, 1, '6281000010013', 5.75, 1, 1, 1),"
    " (2, 2, 1, '628100001001', 6.25, 1.5, 1, 1), (3, 1, 1, '6281000010013', 5.75, 1, 1, 1);\n";

// Types into whatever holds focus, so each caller must first click or key the right widget into
// focus.
void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

// Logs in as user 2 with login name cashier before opening the window. This is why the grids
// expect that user's name on invoices with UserID 2.
frmSalesreturn& openReturn()
{
    logInAs(2, QStringLiteral("cashier"));
    openWindow(QStringLiteral("frmSalesreturn"));
    auto& w = form<frmSalesreturn>();
    w.activateWindow();
    // QVERIFY expands to a bare return on failure, which a function returning a reference cannot
    // hold. It is therefore wrapped in a lambda that is called at once; a failure is still
    // recorded, but w is returned anyway.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
    return w;
}

// An enquiry opened by its key on the return window.
template <class T>
T& openEnquiry(Qt::Key k)
{
    auto& r = openReturn();
    // The key goes to the return window itself, whose handler opens the enquiry; the template only
    // decides which form is then looked up.
    QTest::keyClick(&r, k);
    auto& e = form<T>();
    [&] { QVERIFY(e.isVisible()); }();
    e.activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(&e)); }();
    return e;
}

// Starts at row 1 because row 0 of the grid is its header. An empty result gives an empty list,
// and Rows() of 1 means no data rows.
QStringList column(const InvoiceEnquiry& e, int c)
{
    QStringList l;
    for (int r = 1; r < e.flxItemDetails->Rows(); ++r)
        l << e.flxItemDetails->TextMatrix(r, c);
    return l;
}

// Reads the nine grid columns, from invoice number through balance, in the order the expected
// lists below use.
QStringList row(const InvoiceEnquiry& e, int r)
{
    QStringList l;
    for (int c = 0; c < 9; ++c)
        l << e.flxItemDetails->TextMatrix(r, c);
    return l;
}

// Chooses an option and types into its box, as the user does.
void fillSearchBox(QRadioButton* option, TextBox* box, const QString& text)
{
    // Clicks five pixels in from the left, on the option's indicator rather than the middle of its
    // label.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(5, option->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton);
    // Ctrl+A selects any text already in the box, so the typed text replaces it instead of being
    // appended; empty text therefore leaves the box empty.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    type(text);
}

} // namespace

// Each private slot is one Qt Test function, run in declaration order; the _data slots feed the
// rows of the slot with the same name.
class TestEnquiry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        freshDatabase(QString::fromLatin1(kFixture), true);
        // Pins now at 05/Dec/2026 09:05:07, so the default date ranges and the fixture's today and
        // yesterday rows stay fixed.
        sys::setNowOverride([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7)); });
        ReportControl::setShowWindows(false);
        // Clearing runs and messages here lets every test count them from zero.
        ReportControl::clearRuns();
        Messages::clear();
    }

    // ------------------------------------------------------------ sales enquiry

    void salesDayList()
    {
        auto& e = openEnquiry<frmSalesInvoiceEnquiry>(Qt::Key_F3);
        QCOMPARE(e.windowTitle(), QStringLiteral("Query On Invoices"));
        // From and To follow from the pinned date and the enquiry's window of days back.
        QCOMPARE(e.dtpFrom->date(), QDate(2026, 10, 6));
        QCOMPARE(e.dtpTo->date(), QDate(2026, 12, 5));
        QCOMPARE(column(e, InvoiceEnquiry::colInvNo), (QStringList{"11", "12", "16"}));
        // Fixture invoice 11 shows Payment code 1 as CASH, its TotQty 2.5 unchanged, and its net
        // and balance with two decimals.
        QCOMPARE(row(e, 1), (QStringList{"11", "05/Dec/2026", "TILL1", "Sara Cashier", "CASH", "2", "2.5", "12.00",
                                         "0.00"}));
        QCOMPARE(row(e, 2), (QStringList{"12", "05/Dec/2026", "TILL2", "Administrator", "CARD", "1", "1", "23.00",
                                         "1.25"}));
        // The invoice box stays disabled until its option is chosen.
        QVERIFY(!e.txtInvNo->isEnabled());
        QVERIFY(!e.flxPayment->isVisible());
        QVERIFY(Messages::texts().isEmpty());
        // F3 leaves the return window's mode alone; the button sets mode 2.
        QCOMPARE(form<frmSalesreturn>().entryMode, qint16(1));
        // Asked again while open: brought to the front unchanged.
        e.dtpTo->setDate(QDate(2026, 12, 4));
        // A second F3 must not reload the form: the earlier To date survives, and Rows() stays 4,
        // meaning a header plus invoices 11, 12 and 16.
        QTest::keyClick(&form<frmSalesreturn>(), Qt::Key_F3);
        QCOMPARE(e.dtpTo->date(), QDate(2026, 12, 4));
        QCOMPARE(e.flxItemDetails->Rows(), 4);
    }

    void salesSearches_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("invoices");
        QTest::addColumn<QString>("message");
        QTest::newRow("invoice") << "invoice" << "12" << QStringList{"12"} << "";
        // An invoice search ignores the dates, so 14, the day before the range, is still found.
        QTest::newRow("invoice outside the dates") << "invoice" << "14" << QStringList{"14"} << "";
        // Only the leading digits count, so 13xy finds 13. Text with no digits at all finds
        // nothing and shows no message.
        QTest::newRow("invoice with letters") << "invoice" << "13xy" << QStringList{"13"} << "";
        QTest::newRow("invoice of letters") << "invoice" << "xy" << QStringList{} << "";
        QTest::newRow("invoice blank") << "invoice" << "  " << QStringList{}
                                       << InvoiceEnquiry::kInvoiceRefusal;
        // Lowercase till1 matches TILL1. Invoice 13 on the first day and 16 at 18:30 on the last
        // day are both included, while 14 is not.
        QTest::newRow("till, both edge days") << "till" << "till1" << QStringList{"11", "13", "15", "16"} << "";
        QTest::newRow("till blank") << "till" << "" << QStringList{} << InvoiceEnquiry::kTillRefusal;
        QTest::newRow("net") << "net" << "12" << QStringList{"11", "15"} << "";
        QTest::newRow("net written 12.00") << "net" << "12.00" << QStringList{"11", "15"} << "";
        // Text that is not a number is refused before any search, so it cannot reach the query as
        // text.
        QTest::newRow("net not a number") << "net" << "0 or 1=1" << QStringList{} << InvoiceEnquiry::kNetRefusal;
        // Invoice 11 appears twice because it has two detail lines with this barcode. 13 comes
        // first because it is older.
        QTest::newRow("barcode, once a line") << "barcode" << kMilk << QStringList{"13", "11", "11"} << "";
        // Twelve characters match no sales line. The return enquiry's barcode search behaves
        // differently.
        QTest::newRow("barcode cut short") << "barcode" << kMilk.left(12) << QStringList{} << "";
        QTest::newRow("barcode blank") << "barcode" << " " << QStringList{} << InvoiceEnquiry::kBarcodeRefusal;
    }
    void salesSearches()
    {
        QFETCH(QString, search);
        QFETCH(QString, text);
        QFETCH(QStringList, invoices);
        QFETCH(QString, message);
        auto& e = openEnquiry<frmSalesInvoiceEnquiry>(Qt::Key_F3);
        // The three chained choices pick the widgets of the named search; any other name, here
        // barcode, falls through to the last one.
        QRadioButton* option = search == "invoice" ? e.optInvNumber
                               : search == "till"  ? e.opttillcode
                               : search == "net"   ? e.optnetamount
                                                   : e.Optbarcode;
        TextBox* box = search == "invoice" ? e.txtInvNo
                       : search == "till"  ? e.txttillcode
                       : search == "net"   ? e.txtnetamount
                                           : e.txtbarcode;
        QPushButton* go = search == "invoice" ? e.cmdGo2
                          : search == "till"  ? e.Cmdtillgo
                          : search == "net"   ? e.cmdnetgo
                                              : e.cmdbargo;
        fillSearchBox(option, box, text);
        // Choosing the option must enable its box, or the typed text would never have arrived.
        QVERIFY(box->isEnabled());
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(column(e, InvoiceEnquiry::colInvNo), invoices);
        QCOMPARE(Messages::texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty()) {
            // A refusal is titled with the product name and gives focus back to the box it refers
            // to.
            QCOMPARE(Messages::shown().last().title, productName());
            QCOMPARE(focusedName(), box->objectName());
        }
    }

    void salesSearchKeysAndOptions()
    {
        auto& e = openEnquiry<frmSalesInvoiceEnquiry>(Qt::Key_F3);
        // Enter in the invoice box searches, even when it is empty.
        fillSearchBox(e.optInvNumber, e.txtInvNo, QStringLiteral("11"));
        // Enter in the invoice box acts as its Go, so the grid narrows to invoice 11.
        key(Qt::Key_Return);
        QCOMPARE(column(e, 0), QStringList{"11"});
        QCOMPARE(row(e, 1).at(InvoiceEnquiry::colUser), QStringLiteral("Sara Cashier"));
        QTest::keyClick(e.txtInvNo, Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Backspace);
        key(Qt::Key_Return);
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(InvoiceEnquiry::kInvoiceRefusal)});
        // Another option chosen: the invoice box stays usable, its Go empties the grid.
        fillSearchBox(e.Optbarcode, e.txtbarcode, QString());
        QVERIFY(e.txtInvNo->isEnabled());
        Messages::clear();
        // Enter in an empty barcode box does nothing, while an empty invoice box is refused. The
        // two boxes treat Enter differently.
        key(Qt::Key_Return); // Enter in an empty barcode box does nothing
        QVERIFY(Messages::texts().isEmpty());
        type(kMilk);
        key(Qt::Key_Return);
        // Four rows are the header plus the lines from 13, 11 and 11.
        QCOMPARE(e.flxItemDetails->Rows(), 4);
        // The invoice box is empty after the earlier backspace, and the barcode option is chosen.
        // Its Go therefore clears the grid without any refusal.
        QTest::mouseClick(e.cmdGo2, Qt::LeftButton);
        QCOMPARE(e.flxItemDetails->Rows(), 1);
        QVERIFY(Messages::texts().isEmpty());
        // An unknown user and pay code show empty cells.
        fillSearchBox(e.opttillcode, e.txttillcode, QStringLiteral("TILL1"));
        e.dtpFrom->setDate(QDate(2026, 12, 4));
        e.dtpTo->setDate(QDate(2026, 12, 4));
        QTest::mouseClick(e.Cmdtillgo, Qt::LeftButton);
        // Invoice 15 has UserID 9 and Payment 7, which match no user or pay mode, so those two
        // cells are blank rather than the row being dropped.
        QCOMPARE(row(e, 1), (QStringList{"15", "04/Dec/2026", "TILL1", "", "", "1", "1", "12.00", "0.00"}));
    }

    void salesPaymentAndUserSearch()
    {
        auto& e = openEnquiry<frmSalesInvoiceEnquiry>(Qt::Key_F3);
        // Nothing taken from the lists: refused, box by box.
        QTest::mouseClick(e.cmdsearch, Qt::LeftButton);
        QCOMPARE(Messages::last(), QString::fromLatin1(InvoiceEnquiry::kPaymentRefusal));
        QTest::mouseClick(e.txtpayment, Qt::LeftButton);
        type(QStringLiteral("ca"));
        QVERIFY(e.flxPayment->isVisible());
        // Typing ca leaves CASH (code 1) and CARD (code 2); adding s leaves only CASH, so Rows()
        // drops to 2.
        QCOMPARE(e.flxPayment->Rows(), 3); // CARD and CASH, in code order
        QCOMPARE(e.flxPayment->TextMatrix(1, 1), QStringLiteral("CASH"));
        QCOMPARE(e.flxPayment->TextMatrix(2, 1), QStringLiteral("CARD"));
        type(QStringLiteral("s"));
        QCOMPARE(e.flxPayment->Rows(), 2);
        Messages::clear();
        QTest::mouseClick(e.cmdsearch, Qt::LeftButton);
        // Typed text alone, without a row taken from the list, is still refused.
        QCOMPARE(Messages::last(), QString::fromLatin1(InvoiceEnquiry::kPaymentRefusal));
        // Down enters the list; Enter takes the row.
        QTest::mouseClick(e.txtpayment, Qt::LeftButton);
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("flxPayment"));
        key(Qt::Key_Return);
        QCOMPARE(e.txtpayment->text(), QStringLiteral("CASH"));
        // Taking a row fills the hidden code box as well as the name, and the code box is what the
        // search needs.
        QCOMPARE(e.txtpaymentcode->text(), QStringLiteral("1"));
        QVERIFY(!e.flxPayment->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("txtusername"));
        // The user by a number: its id.
        type(QStringLiteral("2"));
        QCOMPARE(e.flxuser->TextMatrix(1, 1), QStringLiteral("Sara Cashier"));
        Messages::clear();
        QTest::mouseClick(e.cmdsearch, Qt::LeftButton);
        QCOMPARE(Messages::last(), QString::fromLatin1(InvoiceEnquiry::kUserRefusal));
        QTest::mouseClick(e.txtusername, Qt::LeftButton);
        // Enter in the user box moves into its list, just as Down does for the pay list.
        key(Qt::Key_Return);
        QCOMPARE(focusedName(), QStringLiteral("flxuser"));
        key(Qt::Key_Return);
        QCOMPARE(e.txtusername->text(), QStringLiteral("Sara Cashier"));
        QCOMPARE(e.txtuserID->text(), QStringLiteral("2"));
        QCOMPARE(focusedName(), QStringLiteral("cmdsearch"));
        Messages::clear();
        key(Qt::Key_Return);
        // User 2 with CASH within the dates gives 11, 13 and 16. 14 falls outside the range, 15
        // has user 9 and 12 is CARD.
        QCOMPARE(column(e, 0), (QStringList{"11", "13", "16"}));
        QVERIFY(Messages::texts().isEmpty());
        // Retyping the pay mode drops the code taken before.
        QTest::mouseClick(e.txtpayment, Qt::LeftButton);
        QTest::keyClick(e.txtpayment, Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("CARD"));
        QVERIFY(e.txtpaymentcode->text().isEmpty());
        QTest::mouseClick(e.cmdsearch, Qt::LeftButton);
        QCOMPARE(Messages::last(), QString::fromLatin1(InvoiceEnquiry::kPaymentRefusal));
        // A refusal here also empties the grid.
        QCOMPARE(e.flxItemDetails->Rows(), 1);
        QTest::mouseClick(e.txtpayment, Qt::LeftButton);
        // The first Enter moves into the list, which is filtered to CARD; the second takes it,
        // giving code 2.
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        QCOMPARE(e.txtpaymentcode->text(), QStringLiteral("2"));
        Messages::clear();
        QTest::mouseClick(e.cmdsearch, Qt::LeftButton);
        // User 2 has no CARD invoice, since 12 belongs to user 1, so the search ends in the
        // no-record message.
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(InvoiceEnquiry::kNoRecord)});
    }

    void salesPrintAndClose()
    {
        auto& r = openReturn();
        // The button opens the sales enquiry itself and sets mode 2; F3 does not change the mode.
        r.cmdEdit->click();
        QCOMPARE(r.entryMode, qint16(2));
        auto& e = form<frmSalesInvoiceEnquiry>();
        e.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        // Nothing typed: Print does nothing.
        QTest::mouseClick(e.cmdFind, Qt::LeftButton);
        QVERIFY(ReportControl::runs().isEmpty());
        fillSearchBox(e.optInvNumber, e.txtInvNo, QStringLiteral("12"));
        QTest::mouseClick(e.cmdFind, Qt::LeftButton);
        QCOMPARE(ReportControl::runs().size(), 1);
        const ReportControl::Run run = ReportControl::lastRun();
        QCOMPARE(run.templateName, QStringLiteral("rptSalesBillWise.rpt"));
        QVERIFY(run.fileName.endsWith(QStringLiteral("\\Reports\\rptSalesBillWise.rpt")));
        // The report is filtered by a record-selection formula on the typed invoice number.
        QCOMPARE(run.formula, QStringLiteral("{POS_ItemSale.InvNo} = 12"));
        QCOMPARE(run.windowState, 2);
        QCOMPARE(run.destination, 0);
        QVERIFY(run.error.isEmpty());
        // A double click on any row prints the number typed.
        FlexGrid* g = e.flxItemDetails;
        // The double-clicked row is the third grid row. The formula stays 12 because it comes from
        // the box.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 0)).center());
        QCOMPARE(ReportControl::runs().size(), 2);
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{POS_ItemSale.InvNo} = 12"));
        // Close brings the return window back.
        r.setEnabled(false);
        QTest::mouseClick(e.cmdClose, Qt::LeftButton);
        // QTRY_VERIFY retries because the enquiry may unload only after the event loop runs.
        QTRY_VERIFY(!formLoaded<frmSalesInvoiceEnquiry>());
        QVERIFY(r.isEnabled());
        QVERIFY(r.isVisible());
    }

    // ------------------------------------------------------------ return enquiry

    void returnRefusals_data()
    {
        // The index chooses the same slot in the options, boxes and gos arrays built in
        // returnRefusals.
        QTest::addColumn<int>("row");      // 0 invoice, 1 till, 2 net, 3 barcode
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("invoice blank") << 0 << true << " " << InvoiceEnquiry::kInvoiceRefusal;
        QTest::newRow("till blank") << 1 << true << "" << InvoiceEnquiry::kTillRefusal;
        QTest::newRow("net blank") << 2 << true << "" << InvoiceEnquiry::kNetRefusal;
        QTest::newRow("net not a number") << 2 << true << "0 or 1=1" << InvoiceEnquiry::kNetRefusal;
        QTest::newRow("barcode blank") << 3 << true << "  " << InvoiceEnquiry::kBarcodeRefusal;
        // The till text is typed, then the net option is chosen, since (1 + 1) % 4 is 2. The till
        // Go then searches nothing and says nothing.
        QTest::newRow("another option chosen") << 1 << false << "TILL1" << "";
    }
    void returnRefusals()
    {
        QFETCH(int, row);
        QFETCH(bool, chosen);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto& e = openEnquiry<frmSalesReturnInvoiceEnquiry>(Qt::Key_F8);
        QRadioButton* options[] = {e.optInvNumber, e.opttillcode, e.optnetamount, e.Optbarcode};
        TextBox* boxes[] = {e.txtInvNo, e.txttillcode, e.txtnetamount, e.txtbarcode};
        QPushButton* gos[] = {e.cmdGo2, e.Cmdtillgo, e.cmdnetgo, e.cmdbargo};
        fillSearchBox(options[row], boxes[row], text);
        if (!chosen)
            QTest::mouseClick(options[(row + 1) % 4], Qt::LeftButton, {}, QPoint(5, 5));
        // The day list holds the header plus the two returns made today.
        QCOMPARE(e.flxItemDetails->Rows(), 3);
        QTest::mouseClick(gos[row], Qt::LeftButton);
        // Every case, even the silent one, leaves only the header row.
        QCOMPARE(e.flxItemDetails->Rows(), 1);
        QCOMPARE(Messages::texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(focusedName(), boxes[row]->objectName());
    }

    void returnEnquiry()
    {
        auto& e = openEnquiry<frmSalesReturnInvoiceEnquiry>(Qt::Key_F8);
        QCOMPARE(e.windowTitle(), QStringLiteral("Query On Sales Return Invoices"));
        // Unlike the sales enquiry, the return enquiry starts from today rather than sixty days
        // back.
        QCOMPARE(e.dtpFrom->date(), QDate(2026, 12, 5));
        // Today's returns, each with its own user (login name) and pay mode.
        QCOMPARE(row(e, 1), (QStringList{"11", "05/Dec/2026", "TILL1", "cashier", "CASH", "1", "1", "5.75", "0.00"}));
        QCOMPARE(row(e, 2), (QStringList{"11", "05/Dec/2026", "TILL2", "zed", "CARD", "1", "1.5", "9.37", "0.00"}));
        QCOMPARE(e.flxItemDetails->Rows(), 3);
        // Invoice 11: both returns, whatever the dates.
        fillSearchBox(e.optInvNumber, e.txtInvNo, QStringLiteral("11"));
        key(Qt::Key_Return);
        // Both returns against invoice 11 are found, from two different tills.
        QCOMPARE(column(e, 0), (QStringList{"11", "11"}));
        // Net amount within the dates: the display name.
        e.dtpFrom->setDate(QDate(2026, 10, 6));
        fillSearchBox(e.optnetamount, e.txtnetamount, QStringLiteral("5.75"));
        QTest::mouseClick(e.cmdnetgo, Qt::LeftButton);
        // Returns 1 and 3 have net 5.75, and return 3 falls inside the widened range. Here the
        // user column shows the display name instead of the login name.
        QCOMPARE(column(e, 0), (QStringList{"11", "13"}));
        QCOMPARE(column(e, InvoiceEnquiry::colUser), (QStringList{"Sara Cashier", "Sara Cashier"}));
        // A barcode matches as typed or by its first 12 characters, in date order.
        fillSearchBox(e.Optbarcode, e.txtbarcode, kMilk);
        key(Qt::Key_Return);
        // Return 2 is found through its twelve-character barcode, since its line holds only the
        // first 12 characters of kMilk.
        QCOMPARE(column(e, 0), (QStringList{"13", "11", "11"}));
        QCOMPARE(column(e, InvoiceEnquiry::colUser), (QStringList{"cashier", "cashier", "zed"}));
        // Till code.
        fillSearchBox(e.opttillcode, e.txttillcode, QStringLiteral("TILL2"));
        QTest::mouseClick(e.Cmdtillgo, Qt::LeftButton);
        QCOMPARE(column(e, 0), QStringList{"11"});
        // Print: the return bill of the number typed.
        QTest::mouseClick(e.cmdFind, Qt::LeftButton);
        QCOMPARE(ReportControl::lastRun().templateName, QStringLiteral("rptSalesReturnBillWise.rpt"));
        // The invoice box still holds 11 from the earlier search, and Print uses that box.
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{POS_SalesReturn.InvNo} = 11"));
        QVERIFY(ReportControl::lastRun().error.isEmpty());
        // Enter on the grid prints the same.
        e.flxItemDetails->setFocus();
        key(Qt::Key_Return);
        // Enter on the focused grid runs the same report again, making two runs.
        QCOMPARE(ReportControl::runs().size(), 2);
        // The user search shows the display name.
        QTest::mouseClick(e.txtpayment, Qt::LeftButton);
        // Typing 1 into the pay box lists pay code 1. The first Enter moves into the list, the
        // second takes the row and moves focus to the user box.
        type(QStringLiteral("1"));
        key(Qt::Key_Return);
        key(Qt::Key_Return);
        type(QStringLiteral("z"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        // Taking zed fills the id box with 3, the id given to zed in kFixture.
        QCOMPARE(e.txtuserID->text(), QStringLiteral("3"));
        Messages::clear();
        key(Qt::Key_Return);
        // Focus is on the search button, so Enter searches. zed's only return is CARD, so CASH
        // with zed finds nothing.
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(InvoiceEnquiry::kNoRecord)});
        // Close leaves the return window as it was.
        auto& r = form<frmSalesreturn>();
        // The return window was never disabled here, so it must still be visible and enabled
        // afterwards.
        QTest::mouseClick(e.cmdClose, Qt::LeftButton);
        QTRY_VERIFY(!formLoaded<frmSalesReturnInvoiceEnquiry>());
        QVERIFY(r.isVisible());
        QVERIFY(r.isEnabled());
    }
};

// TestEnquiry is declared in this source file, so the moc output included below is needed to build
// its Q_OBJECT meta-object.
QUENNOR_TEST_MAIN(TestEnquiry)
#include "test_enquiry.moc"
