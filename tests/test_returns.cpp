// The sales-return window: fetching a sold bill, ticking lines, the save
// with its stock change, the return ticket and its duplicate, and the hand
// over to and from the sale window.
#include "Fixture.h"
#include "SaleDriver.h"
#include "SaveRecord.h"

#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/System.h"
#include "returns/frmSalesInvoiceEnquiry.h"
#include "returns/frmSalesReturnInvoiceEnquiry.h"
#include "returns/frmSalesreturn.h"
#include "sale/frmItemSale.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {

const QString kMilk = QStringLiteral("6281000010013");  // item 1, MLK001 Fresh Milk 1L
const QString kBread = QStringLiteral("6281000010099"); // item 9, BRD001 Arabic Bread
const QString kRice = QStringLiteral("6281000010174");  // item 17, RCE005 Basmati Rice 5kg

const QString kPressEnter = QStringLiteral("Press Enter Key to Print Bill!");
const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Return Bill!");

// Earlier sales, so that the bill tendered in a test is sale 100 with the
// invoice number 121; a sale 7 printed as invoice 57 (57.50 x 2 and two
// more lines), dated days before; the cashier's open shift.
const char* kFixture =
    "INSERT INTO POS_ItemSale VALUES (99, 120, '2026-11-30', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1,"
    " 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five riyals', '10:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_ItemSale VALUES (7, 57, '2026-11-20', 1, 'Cash Customer', 'TILL2', 1, '2', 3, 5,"
    " 0, 0, 138, 0, 138, 0, 0, '', '11:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_SalesDetailes VALUES (7, 1, 1, '6281000010013', 5.75, 1, 1, 1),"
    " (7, 2, 17, '6281000010174', 57.5, 2, 1, 1), (7, 3, 9, '6281000010099', 2.3, 3, 1, 1);\n"
    "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-05', '08:00:00', 100, 0, 100, 0, 1);\n";

// Every helper below works on the one return window that form<frmSalesreturn>() hands back, so
// each test must have opened it first, through openReturn(), the tile menu or the sale window's
// Ctrl+F11.
frmSalesreturn& ret() { return form<frmSalesreturn>(); }
EditGrid* rgrid() { return ret().FlxItemDetailes; }
QString rcell(int r, int c) { return rgrid()->TextMatrix(r, c); }

// Reads one grid row cell by cell from the check column up to colAmount; the tests compare it
// against nine-entry lists, so those columns make up a whole line.
QStringList rline(int r)
{
    QStringList l;
    for (int c = 0; c <= frmSalesreturn::colAmount; ++c)
        l << rcell(r, c);
    return l;
}

// The seven total boxes in a fixed order: items, quantity, gross, VAT, net, amount received and
// balance. The tickingAndTotals rows list their expected values in this same order.
QStringList rtotals()
{
    auto& w = ret();
    return {w.txtTotItems->text(), w.txtTotQty->text(), w.txtGrossAmount->text(), w.txtVATAmount->text(),
            w.txtNetAmount->text(), w.txtAmoundReceived->text(), w.txtBalanceAmount->text()};
}

// Types into whatever has the focus, as a keyboard does.
void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
// Like type(), it sends to the focused widget, so its effect depends on where the last click or
// window step left the focus.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), k, m); }

// The cell is scrolled into view first, because visualRect of a cell outside the viewport gives a
// point the click would not land on.
void clickCell(int r, int c)
{
    EditGrid* g = rgrid();
    const QModelIndex i = g->model()->index(r, c);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
}

// A bill tendered on the sale window: milk x2, bread, rice.
void tenderDemoBill()
{
    // Milk goes on the bill with quantity 2, bread and rice with the default quantity, and 100 is
    // tendered against the total.
    auto& s = openSale();
    scanAndConfirm(kMilk, QStringLiteral("2"));
    scanAndConfirm(kBread);
    scanAndConfirm(kRice);
    s.txtAmoundReceived->setText(QStringLiteral("100"));
    // Messages are cleared before F2 so that only the tender's own messages are shown, and cleared
    // again afterwards. The printer is emptied so that printer().lastDocument() in the calling
    // test is the return ticket and not this sale's bill.
    Messages::clear();
    press(&s, Qt::Key_F2);
    QCOMPARE(countRows(QStringLiteral("POS_ItemSale"), QStringLiteral("SalesId = 100 and InvNo = 121")), 1);
    Messages::clear();
    printer().clearDocuments();
}

// Fetches a bill by typing its number into the focused invoice box.
void fetch(const QString& invNo)
{
    // A precondition rather than a step: the number is typed into whatever has the focus, so a
    // fetch made with the focus elsewhere would type into the wrong widget.
    QCOMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
    type(invNo);
    key(Qt::Key_Return);
}

// A stock row whose ItemQty is NULL reads back as 0, because a null QVariant converts to 0.0.
// stockWithoutQuantityCountsFromNothing relies on this.
double stock(int item, const QString& barcode)
{
    return db()
        .scalar(QStringLiteral("select ItemQty from Item_Stock where Item_ID = ? and barcode_no = ?"), {item, barcode})
        .toDouble();
}

// The return window opened as the tile menu opens it, by the cashier.
frmSalesreturn& openReturn()
{
    // The cashier (id 2) is logged in only when nobody is, so a test that logged in under another
    // name before calling this keeps that login.
    if (currentUserId == 0)
        logInAs(2, QStringLiteral("cashier"));
    openWindow(QStringLiteral("frmSalesreturn"));
    auto& w = ret();
    w.activateWindow();
    // QVERIFY returns from the function it is written in when it fails, so it is wrapped in a void
    // lambda; openReturn itself returns a reference and cannot take a bare QVERIFY.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
    return w;
}

// Clicks into the invoice box and fetches the bill with that number.
void fetchAgain(const QString& invNo)
{
    // The click moves the focus into the box, as fetch() requires, and Ctrl+A selects what is
    // already there so that the typed number replaces it instead of being appended.
    QTest::mouseClick(ret().TxtInVoiceNo, Qt::LeftButton);
    key(Qt::Key_A, Qt::ControlModifier);
    fetch(invNo);
}

// Types a quantity into the QTY cell of a line.
void typeQty(int r, const QString& qty)
{
    // Enter ends the edit, which is when the grid checks the quantity. Without it the cell keeps
    // the raw typed text, as typedQuantityIsStoredAsShown shows for its F2 rows.
    clickCell(r, frmSalesreturn::colQty);
    type(qty);
    key(Qt::Key_Return);
}

QStringList column(int c)
{
    QStringList l;
    // Row 0 is the header: an empty window has Rows() == 1, and a bill of three lines has Rows()
    // == 4. So data rows start at 1.
    for (int r = 1; r < rgrid()->Rows(); ++r)
        l << rcell(r, c);
    return l;
}

} // namespace

class TestReturns : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function and before every data row. Each run gets a new
    // database built from kFixture.
    void init()
    {
        freshDatabase(QString::fromLatin1(kFixture), true);
        // Clears any statement hook that failStatement may have set, so a failure injected in one
        // run cannot reach the next.
        db().beforeStatement = nullptr;
        // A fixed clock. The stored return time, the ticket's date and time lines and the shown
        // invoice date of the sale tendered here are all compared against it.
        sys::setNowOverride([] { return QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7)); });
        // Keeps report windows from being shown while the tests print.
        ReportControl::setShowWindows(false);
        Messages::clear();
    }
    // Also clears the hook when a test fails before reaching its own reset line.
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ the main road

    void demoReturnFromTheSaleWindow()
    {
        // Leaves sale 100, printed as invoice 121, in the database, with an empty message list and
        // an empty printer.
        tenderDemoBill();
        auto& s = sale();
        // This bread line is still on the sale window when the cashier comes back from the return
        // (checked at the end of this test).
        scanAndConfirm(kBread); // a bill in progress when the customer comes back
        QCOMPARE(cell(1, frmItemSale::colBarcode), kBread);
        // Stock is read before the return so that the checks after the save can compare it against
        // these values.
        const double milk = stock(1, kMilk), rice = stock(17, kRice), bread = stock(9, kBread);

        s.activateWindow();
        // Ctrl+F11 on the sale window opens the return window and disables the sale window behind
        // it.
        QTest::keyClick(&s, Qt::Key_F11, Qt::ControlModifier);
        auto& w = ret();
        QVERIFY(w.isVisible());
        QVERIFY(!s.isEnabled());
        QCOMPARE(w.windowTitle(), QStringLiteral("Sales Return Invoice"));
        // The sale window's shortcuts are idle under the return window.
        s.mnutender->trigger();
        // Three sales: the fixture's 99 and 7 and the tendered 100. Triggering the tender action
        // did not store the bread bill.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 3);
        // Mode 1 is the mode in which F2 stores a return. saveRefusals shows that mode 2, set by
        // Find Invoice, makes F2 write nothing.
        QCOMPARE(w.entryMode, qint16(1));
        // TxtSalesId shows the number the next return will get, 1 while none is stored, and not
        // the sale's id.
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("1"));
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CASH"));
        QCOMPARE(w.txttillno->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("cashier"));

        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // QTRY polls because the focus may reach the invoice box only after pending events are
        // processed.
        QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        fetch(QStringLiteral("121"));
        // A found bill shows the Press Enter message under the application title; a bill that is
        // not found shows its message under the product name (see the fetch test).
        QCOMPARE(Messages::texts(), QStringList{kPressEnter});
        QCOMPARE(Messages::shown().last().title, applicationTitle());
        QVERIFY(!s.isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        // After a fetch the focus moves to the grid, on the item id column.
        QCOMPARE(rgrid()->Col(), int(frmSalesreturn::colItemId));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("121"));
        // The date shown is the sold bill's stored date. Sale 100 was stored under the fixed
        // clock, so here it equals today's date.
        QCOMPARE(w.DtpInvDate->date(), QDate(2026, 12, 5));
        // The opening code comes from the cashier's open shift row in the fixture.
        QCOMPARE(w.txtopencode->text(), QStringLiteral("5"));
        // Rows(): the header plus one row for each of the three sold lines.
        QCOMPARE(rgrid()->Rows(), 4);
        const QString milkRate = rcell(1, frmSalesreturn::colSalesRate);
        const QString riceRate = rcell(3, frmSalesreturn::colSalesRate);
        // Milk's line: unticked, SNO 1, item 1, barcode, code, the description as the grid shows
        // it, the rate, the sold quantity 2, and an amount of 2 × rate.
        QCOMPARE(rline(1), (QStringList{"", "1", "1", kMilk, "MLK001", rcell(1, 5), milkRate, "2",
                                        format00(2 * val(milkRate))}));
        // The VAT note is added to the end of the description.
        QVERIFY(rcell(1, frmSalesreturn::colDescription).endsWith(QStringLiteral(" [5% Vat Return]")));
        QCOMPARE(rcell(2, frmSalesreturn::colItemId), QStringLiteral("9"));
        QCOMPARE(rcell(3, frmSalesreturn::colItemId), QStringLiteral("17"));

        // Tick milk and rice, then bring milk down to one.
        clickCell(1, frmSalesreturn::colCheck);
        clickCell(3, frmSalesreturn::colCheck);
        // Column 0 holds "1" on a ticked line and stays empty on an unticked one, such as bread
        // here.
        QCOMPARE(rcell(1, 0), QStringLiteral("1"));
        QCOMPARE(rcell(2, 0), QString());
        // Bringing milk down from 2 to 1 makes its amount equal its rate, and the totals follow
        // the change.
        clickCell(1, frmSalesreturn::colQty);
        type(QStringLiteral("1"));
        key(Qt::Key_Return);
        QCOMPARE(rcell(1, frmSalesreturn::colQty), QStringLiteral("1"));
        QCOMPARE(rcell(1, frmSalesreturn::colAmount), milkRate);
        // Only ticked lines count: one milk at its rate and the rice line at its rate.
        const double net = round2(val(milkRate) + val(riceRate));
        // The net already includes VAT at the fixture's 15 percent, so the VAT is net × 15 / 115.
        // For example, a net of 115.00 holds 15.00 VAT and 100.00 gross. The gross total shown is
        // net − VAT.
        const double vat = round2(net * 15 / 115);
        QCOMPARE(rtotals(), (QStringList{"2", "2", format00(net - vat), format00(vat), format00(net), format00(net),
                                         "0"}));

        SaveRecord record;
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), (QStringList{kPressEnter, kSaved}));
        // Were the answer to the commit lost, the return would be found
        // stored; one of its number paying back another amount is another.
        QCOMPARE(record.check(QStringLiteral("update POS_SalesReturn set NetAmount = NetAmount + 1 where ReturnId = 1")),
                 QStringLiteral("Return 1 of TILL1 (sold bill 121)"));
        QCOMPARE(Messages::shown().last().title, applicationTitle());
        // The stored header row in column order. Numbers are compared through plainNumber because
        // the database holds them unpadded, while the screen and the ticket use format00's two
        // decimals.
        QCOMPARE(rowFields(QStringLiteral("select * from POS_SalesReturn")),
                 (QList<QStringList>{{"1", "121", "2026-12-05", "TILL1", "2", "1", "2", "2",
                                      plainNumber(net - vat), plainNumber(vat), plainNumber(net), "0",
                                      plainNumber(net), "0", "0", amountInWords(net), "09:05:07", "5", "1", "1"}}));
        // Detail rows carry each line's SNO on the sold bill (1 and 3), not its position among the
        // ticked lines, together with the quantity after the edit (1 each).
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_SalesReturnsDetails order by SLNO")),
                 (QStringList{"1|1|1|" + kMilk + "|" + plainNumber(val(milkRate)) + "|1|1|1",
                              "1|3|17|" + kRice + "|" + plainNumber(val(riceRate)) + "|1|1|1"}));
        // Stock goes up by each returned quantity. Bread, which was not ticked, is unchanged.
        QCOMPARE(stock(1, kMilk), milk + 1);
        QCOMPARE(stock(17, kRice), rice + 1);
        QCOMPARE(stock(9, kBread), bread);

        // The ticket, statement by statement where it matters.
        const PrintedDocument doc = printer().lastDocument();
        const QStringList lines = doc.plainLines();
        QVERIFY(doc.findLine(QStringLiteral("RETURN / EXCHANGE TICKET")) >= 0);
        QVERIFY(lines.contains(QStringLiteral(" VAT No       310123456700003")));
        QVERIFY(lines.contains(QStringLiteral("    INV DATE:       - 05/Dec/2026")));
        QVERIFY(lines.contains(QStringLiteral("    User ID/UserName    2    cashier")));
        const int head = lines.indexOf(QStringLiteral(" ITEM #            QTY   EXT.PRICE"));
        QVERIFY(head > 0);
        // The item code, a description line and a quantity-and-amount line follow the column
        // header, two, three and four lines below it.
        QCOMPARE(lines.at(head + 2), QStringLiteral(" MLK001"));
        QVERIFY(lines.at(head + 3).startsWith(QStringLiteral(" Fresh Milk")));
        QCOMPARE(lines.at(head + 4), QStringLiteral("                   1.00    ") + milkRate);
        QCOMPARE(lines.at(head + 5), QStringLiteral(" RCE005"));
        // "Return No:" prints the sold bill's number (121), not the return id 1.
        QVERIFY(lines.contains(QStringLiteral(" Return No:  =   121")));
        QVERIFY(lines.contains(QStringLiteral(" RETURN AMT =  ") + format00(net)));
        QVERIFY(lines.contains(QStringLiteral(" VAT AMT    =  ") + format00(vat)));
        QVERIFY(lines.contains(QStringLiteral(" TRANS TYPE =  CASH")));
        // The return amount is printed bold at 11 points, while the Welcome line uses 8.
        const PrintedLine& amt = doc.lines.at(doc.findLine(QStringLiteral("RETURN AMT")));
        QCOMPARE(amt.items.first().size, 11.0);
        QVERIFY(amt.items.first().bold);
        QCOMPARE(doc.lines.at(doc.findLine(QStringLiteral("Welcome"))).items.first().size, 8.0);

        // A new return: empty grid, next number, focus in the grid.
        QCOMPARE(rgrid()->Rows(), 1);
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("2"));
        QCOMPARE(w.TxtInVoiceNo->text(), QString());
        QCOMPARE(w.entryMode, qint16(1));
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));

        // F1: the duplicate of that return, with its stored totals.
        Messages::clear();
        // F1 reprints this cashier's last return on this till from its stored totals, and shows
        // the same Press Enter message as a fetch.
        press(&w, Qt::Key_F1);
        QCOMPARE(Messages::texts(), QStringList{kPressEnter});
        const PrintedDocument dup = printer().lastDocument();
        const QStringList dl = dup.plainLines();
        QVERIFY(dup.findLine(QStringLiteral("DUPLICATE BILL")) >= 0);
        QCOMPARE(dup.lines.at(dup.findLine(QStringLiteral("RETURN INVOICE"))).items.first().fontName,
                 QStringLiteral("Lucida Sans Unicode"));
        QVERIFY(dl.contains(QStringLiteral("  ITEMS/QTY  2/2")));
        QVERIFY(dl.contains(QStringLiteral("  INV NO:    = 121")));
        QVERIFY(dl.contains(QStringLiteral(" GROSS AMT  =  ") + format00(net - vat)));
        QVERIFY(dl.contains(QStringLiteral(" VAT AMT    =  ") + format00(vat)));
        // The reprint gives the stored time in 12-hour form with AM/PM.
        QVERIFY(dl.contains(QStringLiteral("    INV TIME:       - 09:05:07 AM")));
        const int rn = dup.findLine(QStringLiteral("RETURN AMOUNT"));
        QCOMPARE(dl.at(rn), QStringLiteral("  RETURN AMOUNT"));
        QCOMPARE(dl.at(rn + 1), QStringLiteral("            =  ") + format00(net));
        QCOMPARE(w.TxtInVoiceNo->text(), QString());
        // The reprint loads the returned lines back onto the grid: the header plus two.
        // reprintedLinesCannotBeSavedAgain shows that they cannot be stored a second time.
        QCOMPARE(rgrid()->Rows(), 3); // the reprinted lines stay
        QVERIFY(!s.isEnabled());

        // F4 clears; F9 hands the cashier back to the sale window.
        press(&w, Qt::Key_F4);
        QCOMPARE(rgrid()->Rows(), 1);
        press(&w, Qt::Key_F9);
        // The window may be unloaded or only hidden; either one counts as closed.
        QTRY_VERIFY(!formLoaded<frmSalesreturn>() || !ret().isVisible());
        QVERIFY(s.isEnabled());
        QVERIFY(s.isVisible());
        // The sale in progress survives the trip. Its next invoice number is 101, one after the
        // tendered sale 100.
        QCOMPARE(cell(1, frmItemSale::colBarcode), kBread);
        QCOMPARE(s.TxtInVoiceNo->text(), QStringLiteral("101"));
    }
    // ------------------------------------------------------------ fetch

    void fetchFindsTheBillByItsPrintedNumber()
    {
        // A second sale printed with the same number: the first one counts.
        runSql(QStringLiteral("INSERT INTO POS_ItemSale VALUES (8, 57, '2026-11-21', 1, 'Cash Customer', 'TILL2', 1, '1',"
                              " 1, 5, 0, 0, 11.5, 0, 11.5, 0, 0, '', '11:00:00', 0, 1, 1);\n"
                              "INSERT INTO POS_SalesDetailes VALUES (8, 1, 9, '6281000010099', 2.3, 5, 1, 1);\n"));
        // The fixture and the extra row hold two sales printed as invoice 57: sale 7 and, added
        // here, sale 8.
        auto& w = openReturn();
        // Sale 7 was printed as invoice 57: 7 is no invoice number.
        fetch(QStringLiteral("7"));
        // A number that is not found leaves the grid at its header row.
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Invoice No 7 was not found.")});
        QCOMPARE(Messages::shown().last().title, productName());
        QCOMPARE(rgrid()->Rows(), 1);
        Messages::clear();
        // fetchAgain, because the box still holds "7"; Ctrl+A replaces it with 57.
        fetchAgain(QStringLiteral("57"));
        QCOMPARE(Messages::texts(), QStringList{kPressEnter});
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("57"));
        // The date and lines are those of sale 7, the earlier of the two rows numbered 57.
        QCOMPARE(w.DtpInvDate->date(), QDate(2026, 11, 20));
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("1")); // the next return, not the sale
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CASH")); // the bill was paid by card
        // Rice on sale 7: SNO 2, sold 2 at 57.50, giving an amount of 115.00.
        QCOMPARE(rline(2), (QStringList{"", "2", "17", kRice, "RCE005", "Basmati Rice 5kg [5% Vat Return]",
                                        "57.50", "2", "115.00"}));
        // Nothing ticked: the totals wait for the first tick.
        QCOMPARE(column(0), (QStringList{"", "", ""}));

        // With two or more lines on the grid a fetch, a reprint and Close are refused.
        Messages::clear();
        // The grid holds three lines here, so the fetch, F1 and F9 are each refused with a
        // message, and the grid and window stay as they were.
        fetchAgain(QStringLiteral("121"));
        press(&w, Qt::Key_F1);
        press(&w, Qt::Key_F9);
        QCOMPARE(Messages::texts(),
                 (QStringList{QStringLiteral("please clear the items or make bill for reprint!"),
                              QStringLiteral("please clear the items or make bill for reprint!"),
                              QStringLiteral("please clear the items or make bill for logout!")}));
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        QVERIFY(w.isVisible());
        QCOMPARE(rgrid()->Rows(), 4);
        // An empty box and Enter do nothing.
        press(&w, Qt::Key_F4);
        Messages::clear();
        QTest::mouseClick(w.TxtInVoiceNo, Qt::LeftButton);
        // Enter in an empty box fetches nothing and shows no message.
        key(Qt::Key_Return);
        QVERIFY(Messages::texts().isEmpty());
        // Letters do not stay in the box.
        type(QStringLiteral("5a"));
        // The letter is taken out after it is typed, so QTRY waits for the box to settle on the
        // digit. A later digit is appended to it, giving 57.
        QTRY_COMPARE(w.TxtInVoiceNo->text(), QStringLiteral("5"));
        type(QStringLiteral("7"));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("57"));
    }

    void tickingAndTotals_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QList<int>>("ticks"); // lines clicked on CHECK, in order
        QTest::addColumn<QStringList>("totals");
        // Sale 7's lines are milk 1 × 5.75, rice 2 × 57.50 = 115.00 and bread 3 × 2.30 = 6.90.
        // Rice alone at 15 percent: 115 × 15 / 115 = 15.00 VAT, 100.00 gross.
        QTest::newRow("115.00 at 15") << "15" << QList<int>{2}
                                      << QStringList{"1", "2", "100.00", "15.00", "115.00", "115.00", "0"};
        // All three lines: 5.75 + 115.00 + 6.90 = 127.65 net, and 127.65 × 15 / 115 = 16.65 VAT,
        // leaving 111.00 gross.
        QTest::newRow("whole bill") << "15" << QList<int>{1, 2, 3}
                                    << QStringList{"3", "6", "111.00", "16.65", "127.65", "127.65", "0"};
        // The fourth click unticks milk: 115.00 + 6.90 = 121.90, and 121.90 × 15 / 115 = 15.90
        // VAT. That leaves two items and a quantity of 5.
        QTest::newRow("ticked and unticked") << "15" << QList<int>{1, 2, 3, 1}
                                             << QStringList{"2", "5", "106.00", "15.90", "121.90", "121.90", "0"};
        // At 5 percent the VAT share is 5/105: 115 × 5 / 105 = 5.476, rounded to 5.48, giving
        // 109.52 gross.
        QTest::newRow("at 5") << "5" << QList<int>{2}
                              << QStringList{"1", "2", "109.52", "5.48", "115.00", "115.00", "0"};
        // At 0 percent the whole net 6.90 of bread (3 × 2.30) is gross.
        QTest::newRow("no VAT") << "0" << QList<int>{3} << QStringList{"1", "3", "6.90", "0.00", "6.90", "6.90", "0"};
        // Clicking the same line twice unticks it, and every total drops to zero.
        QTest::newRow("twice is unticked") << "15" << QList<int>{2, 2}
                                           << QStringList{"0", "0", "0.00", "0.00", "0.00", "0.00", "0"};
    }
    void tickingAndTotals()
    {
        QFETCH(QString, percent);
        QFETCH(QList<int>, ticks);
        QFETCH(QStringList, totals);
        // Every tax row is set to the given rate before the window opens and the bill is fetched.
        db().exec(QStringLiteral("update App_Tax_Master set Tax_Percentage = ?"), {percent.toInt()});
        openReturn();
        fetch(QStringLiteral("57"));
        for (int r : ticks)
            clickCell(r, frmSalesreturn::colCheck);
        QCOMPARE(rtotals(), totals);
        // ItemVATAmount holds the VAT as a number equal to the shown VAT text.
        QCOMPARE(ret().ItemVATAmount, val(totals.at(3)));
        // A click in another column only totals again.
        clickCell(1, frmSalesreturn::colDescription);
        QCOMPARE(rtotals(), totals);
    }

    void quantityTakesANumberUpToWhatIsLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<bool>("banner");
        // Rice was sold 2 on sale 7. Any positive number up to 2 is taken, fractions included;
        // anything else leaves 2 in the cell and shows the banner.
        QTest::newRow("less") << "1" << "1" << false;
        QTest::newRow("a part") << "1.5" << "1.5" << false;
        QTest::newRow("all") << "2" << "2" << false;
        QTest::newRow("more than sold") << "3" << "2" << true;
        QTest::newRow("nothing") << "0" << "2" << true;
        QTest::newRow("negative") << "-1" << "2" << true;
        QTest::newRow("letters") << "x" << "2" << true;
    }
    void quantityTakesANumberUpToWhatIsLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, qty);
        QFETCH(bool, banner);
        auto& w = openReturn();
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        typeQty(2, typed);
        QCOMPARE(rcell(2, frmSalesreturn::colQty), qty);
        // The amount follows 57.50 × quantity. For example, 1.5 gives 86.25, and a refused entry
        // keeps 115.00.
        QCOMPARE(rcell(2, frmSalesreturn::colAmount), format00(57.5 * val(qty)));
        QCOMPARE(w.txtNetAmount->text(), format00(57.5 * val(qty)));
        QCOMPARE(w.lblmsg->isVisible(), banner);
        if (banner)
            QCOMPARE(w.lblmsg->text(), QStringLiteral("Please Enter A Valid Qty."));
    }

    // Rice, 2 sold at 57.50, ticked; a quantity typed into its QTY, then
    // Return (F2). Either the edit is ended with Enter first, or F2 is
    // pressed with the quantity still being typed. What is stored is what
    // the grid shows, or nothing is stored and the banner says why.
    void typedQuantityIsStoredAsShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("stored"); // the quantity stored; empty when nothing is
        QTest::addColumn<bool>("banner");    // shown once the edit ends
        // With Enter, a refused entry puts 2 back and F2 stores 2. With F2 in the middle of the
        // edit, the same text stores nothing and the banner shows.
        QTest::newRow("comma, Enter") << "1,5" << true << "2" << true;
        QTest::newRow("comma, F2") << "1,5" << false << "" << true;
        QTest::newRow("trailing text, Enter") << "2abc" << true << "2" << true;
        QTest::newRow("trailing text, F2") << "2abc" << false << "" << true;
        QTest::newRow("exponent, Enter") << "1e1" << true << "2" << true;
        QTest::newRow("exponent, F2") << "1e1" << false << "" << true;
        // An editor emptied and closed with Enter leaves 1 in the cell and no banner, so 1 is
        // stored.
        QTest::newRow("emptied, Enter") << "" << true << "1" << false;
        QTest::newRow("emptied, F2") << "" << false << "" << true;
        QTest::newRow("a part, Enter") << "1.5" << true << "1.5" << false;
        QTest::newRow("a part, F2") << "1.5" << false << "1.5" << false;
        QTest::newRow("one, F2") << "1" << false << "1" << false;
        QTest::newRow("all, Enter") << "2" << true << "2" << false;
    }
    void typedQuantityIsStoredAsShown()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, stored);
        QFETCH(bool, banner);
        const double rice = stock(17, kRice);
        auto& w = openReturn();
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        clickCell(2, frmSalesreturn::colQty);
        // An empty entry is made by typing 3 and deleting it, so that the editor is open but holds
        // no text.
        if (typed.isEmpty()) {
            type(QStringLiteral("3"));
            key(Qt::Key_Backspace);
        } else {
            type(typed);
        }
        if (enter) {
            key(Qt::Key_Return);
            QCOMPARE(rcell(2, frmSalesreturn::colQty), stored);
            QCOMPARE(rcell(2, frmSalesreturn::colAmount), format00(57.5 * val(stored)));
            QCOMPARE(w.txtNetAmount->text(), format00(57.5 * val(stored)));
            QCOMPARE(w.lblmsg->isVisible(), banner);
        } else {
            // Without Enter the cell still shows the raw typed text.
            QCOMPARE(rcell(2, frmSalesreturn::colQty), typed);
        }

        Messages::clear();
        // F2 goes to the focused widget, which is the open cell editor in the F2 rows, not the
        // window.
        key(Qt::Key_F2);
        // The refused path: no header, detail, stock change or ticket, and no message box, only
        // the banner.
        if (stored.isEmpty()) {
            QVERIFY(Messages::texts().isEmpty());
            QVERIFY(w.lblmsg->isVisible());
            QCOMPARE(w.lblmsg->text(), QStringLiteral("Please Enter A Valid Qty."));
            QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 0);
            QCOMPARE(countRows(QStringLiteral("POS_SalesReturnsDetails")), 0);
            QCOMPARE(stock(17, kRice), rice);
            QVERIFY(printer().documents().isEmpty());
            // The unticked first line went; the rice is back to its last
            // quantity, amount and totals with it, the cursor on its QTY.
            QCOMPARE(rline(1), (QStringList{"1", "2", "17", kRice, "RCE005", rcell(1, 5), "57.50", "2", "115.00"}));
            QCOMPARE(rtotals(), (QStringList{"1", "2", "100.00", "15.00", "115.00", "115.00", "0"}));
            QCOMPARE(rgrid()->Row(), 1);
            QCOMPARE(rgrid()->Col(), int(frmSalesreturn::colQty));
            return;
        }
        // The saved path: one detail row for SNO 2 at 57.5, and rice stock up by the stored
        // quantity.
        const double q = val(stored);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowTexts(QStringLiteral("select SLNO, SalesQty, SalesRate from POS_SalesReturnsDetails")),
                 QStringList{QStringLiteral("2|") + stored + QStringLiteral("|57.5")});
        QCOMPARE(rowTexts(QStringLiteral("select TotItems, TotQty, NetAmount from POS_SalesReturn")),
                 QStringList{QStringLiteral("1|") + stored + QStringLiteral("|") + plainNumber(57.5 * q)});
        QCOMPARE(stock(17, kRice), rice + q);
        QVERIFY(!w.lblmsg->isVisible());
    }

    // A refused quantity's banner goes with the next step the cashier
    // takes, and stays away after it.
    void bannerGoesWithTheNextStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("a quantity taken") << "quantity";
        QTest::newRow("a new fetch") << "fetch";
        QTest::newRow("a fetch of no bill") << "not found";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("a save") << "save";
    }
    void bannerGoesWithTheNextStep()
    {
        QFETCH(QString, step);
        // Invoice 58: one line, rice 2 at 57.50.
        runSql(QStringLiteral(
            "INSERT INTO POS_ItemSale VALUES (8, 58, '2026-11-21', 1, 'Cash Customer', 'TILL2', 1, '1', 1, 2,"
            " 100, 15, 115, 0, 115, 0, 0, '', '12:00:00', 0, 1, 1);\n"
            "INSERT INTO POS_SalesDetailes VALUES (8, 1, 17, '6281000010174', 57.5, 2, 1, 1);\n"));
        // Invoice 58 has one line, so a fetch and a save reach that one line.
        auto& w = openReturn();
        fetch(QStringLiteral("58"));
        clickCell(1, frmSalesreturn::colCheck);
        // Typing 3 over the 2 sold is refused: the banner shows, and the cell keeps 2.
        typeQty(1, QStringLiteral("3"));
        QVERIFY(w.lblmsg->isVisible());
        QCOMPARE(w.lblmsg->text(), QStringLiteral("Please Enter A Valid Qty."));
        QCOMPARE(rcell(1, frmSalesreturn::colQty), QStringLiteral("2"));

        Messages::clear();
        // Each step has to hide the banner and clear its text; both are checked after the
        // branches.
        if (step == QLatin1String("quantity")) {
            typeQty(1, QStringLiteral("1"));
            QCOMPARE(rcell(1, frmSalesreturn::colQty), QStringLiteral("1"));
        } else if (step == QLatin1String("fetch")) {
            fetchAgain(QStringLiteral("58"));
            QCOMPARE(Messages::texts(), QStringList{kPressEnter});
            QCOMPARE(rgrid()->Rows(), 2);
        } else if (step == QLatin1String("not found")) {
            fetchAgain(QStringLiteral("999"));
            QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Invoice No 999 was not found.")});
        } else if (step == QLatin1String("cancel")) {
            press(&w, Qt::Key_F4);
        } else if (step == QLatin1String("escape")) {
            key(Qt::Key_Escape);
        } else {
            key(Qt::Key_F2);
            QCOMPARE(Messages::texts(), QStringList{kSaved});
            QCOMPARE(rowTexts(QStringLiteral("select SalesQty from POS_SalesReturnsDetails")), QStringList{"2"});
        }
        QVERIFY(!w.lblmsg->isVisible());
        QCOMPARE(w.lblmsg->text(), QString());

        // Nor does it come back with the return saved next.
        if (step == QLatin1String("save"))
            return;
        if (step != QLatin1String("quantity")) {
            fetchAgain(QStringLiteral("58"));
            clickCell(1, frmSalesreturn::colCheck);
        }
        Messages::clear();
        key(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QVERIFY(!w.lblmsg->isVisible());
    }

    void gridKeyRules()
    {
        auto& w = openReturn();
        fetch(QStringLiteral("57"));
        EditGrid* g = rgrid();
        // Up never moves; Down moves on a line with a rate.
        clickCell(2, frmSalesreturn::colItemId);
        // Up keeps the cursor on row 2. Down moves it to row 3, since row 2 has a rate.
        key(Qt::Key_Up);
        QCOMPARE(g->Row(), 2);
        key(Qt::Key_Down);
        QCOMPARE(g->Row(), 3);
        // Enter in DESCRIPTION keeps its first seven characters.
        clickCell(2, frmSalesreturn::colDescription);
        key(Qt::Key_Return);
        // Enter in the description cell cuts "Basmati Rice 5kg…" down to its first seven
        // characters.
        QCOMPARE(rcell(2, frmSalesreturn::colDescription), QStringLiteral("Basmati"));
        // A key in SALES RATE appends a blank, unticked row.
        clickCell(1, frmSalesreturn::colSalesRate);
        // Any key in the sales rate column adds a blank, unticked row (Rows() goes from 4 to 5)
        // and moves to the item id column.
        key(Qt::Key_Up);
        QCOMPARE(g->Rows(), 5);
        QCOMPARE(rline(4), QStringList(9, QString()));
        QCOMPARE(g->Col(), int(frmSalesreturn::colItemId));
        // Only QTY takes typing.
        clickCell(1, frmSalesreturn::colSalesRate);
        // Typing in the rate column leaves 5.75 in place, and with nothing ticked the net stays
        // 0.00.
        type(QStringLiteral("9"));
        QCOMPARE(rcell(1, frmSalesreturn::colSalesRate), QStringLiteral("5.75"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("0.00"));
    }

    // ------------------------------------------------------------ the save

    void nothingReturnedTwice()
    {
        const double rice = stock(17, kRice);
        auto& w = openReturn();
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        typeQty(2, QStringLiteral("1"));
        // The first return takes one rice. Its RetDate is the sold bill's date, not the clock's.
        press(&w, Qt::Key_F2);
        QCOMPARE(rowTexts(QStringLiteral("select InvNo, RetDate, TotItems, TotQty, NetAmount from POS_SalesReturn")),
                 QStringList{QStringLiteral("57|2026-11-20|1|1|57.5")});

        // The second return offers only what is left.
        Messages::clear();
        fetchAgain(QStringLiteral("57"));
        // A second fetch offers what is left of each line: rice 2 − 1 = 1, milk 1 and bread 3.
        QCOMPARE(column(frmSalesreturn::colSNO), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(frmSalesreturn::colQty), (QStringList{"1", "1", "3"}));
        // 2 is more than the 1 left, so the cell keeps 1 and the banner shows.
        typeQty(2, QStringLiteral("2"));
        QCOMPARE(rcell(2, frmSalesreturn::colQty), QStringLiteral("1"));
        QVERIFY(w.lblmsg->isVisible());
        for (int r = 1; r <= 3; ++r)
            clickCell(r, frmSalesreturn::colCheck);
        press(&w, Qt::Key_F2);
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 2);
        QCOMPARE(rowTexts(QStringLiteral("select SLNO, SalesQty from POS_SalesReturnsDetails where ReturnId = 2 "
                                         "order by SLNO")),
                 (QStringList{"1|1", "2|1", "3|3"}));
        // Stock rose by 1 for each of the two returns that each took one rice.
        QCOMPARE(stock(17, kRice), rice + 2);

        // Nothing is left.
        Messages::clear();
        // With every line fully returned, the fetch shows the fully-returned message and loads no
        // line.
        fetchAgain(QStringLiteral("57"));
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmSalesreturn::kReturnedInFullMessage)});
        QCOMPARE(rgrid()->Rows(), 1);
    }

    void returnFromElsewhereBetweenFetchAndSave()
    {
        auto& w = openReturn();
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        // The quantities left are read at fetch time; the row inserted next is made after that.
        clickCell(3, frmSalesreturn::colCheck);
        // Another till takes one rice back meanwhile.
        runSql(QStringLiteral("INSERT INTO POS_SalesReturn VALUES (1, 57, '2026-11-20', 'TILL2', 1, 1, 1, 1, 50, 7.5,"
                              " 57.5, 0, 57.5, 0, 0, '', '09:00:00', 0, 1, 1);\n"
                              "INSERT INTO POS_SalesReturnsDetails VALUES (1, 2, 17, '6281000010174', 57.5, 1, 1, 1);\n"));
        Messages::clear();
        // The save checks again what is left: rice was ticked with 2, but only 1 is left now, so
        // nothing is stored and no ticket is printed.
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("Line 2: only 1 can still be returned on this bill.")});
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 1);
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturnsDetails")), 1);
        QVERIFY(printer().documents().isEmpty());
        // The return stays on screen, ticks and all, less the unticked line.
        QCOMPARE(column(frmSalesreturn::colCheck), (QStringList{"1", "1"}));
        // Milk, which was not ticked, was removed. The rice and bread lines stay with their SNOs 2
        // and 3.
        QCOMPARE(column(frmSalesreturn::colSNO), (QStringList{"2", "3"}));
        // A reprinted return cannot be saved again under a typed number.
        press(&w, Qt::Key_F4);
        printer().clearDocuments();
    }

    void failureLeavesNoRow_data()
    {
        QTest::addColumn<QString>("statement");
        // Each row is the start of one statement of the save, which failStatement makes fail with
        // a disk error.
        QTest::newRow("header") << "insert into POS_SalesReturn ";
        QTest::newRow("line") << "insert into POS_SalesReturnsDetails";
        QTest::newRow("stock") << "update Item_Stock";
        QTest::newRow("commit") << "COMMIT";
    }
    void failureLeavesNoRow()
    {
        QFETCH(QString, statement);
        const double rice = stock(17, kRice);
        auto& w = openReturn();
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        clickCell(3, frmSalesreturn::colCheck);
        failStatement(statement, QStringLiteral("disk I/O error"));
        Messages::clear();
        press(&w, Qt::Key_F2);
        // The hook is removed at once, so that the second F2 below can succeed.
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The return could not be saved; nothing of it was stored and it stays on "
                                            "screen. Please press Return again.\n\ndisk I/O error")});
        // The failure is shown with the critical icon, and nothing of the header, lines or stock
        // is kept.
        QCOMPARE(Messages::shown().last().icon, MbIcon::Critical);
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturnsDetails")), 0);
        QCOMPARE(stock(17, kRice), rice);
        QVERIFY(printer().documents().isEmpty());
        // The ticks and the return number 1 are kept, so the same return can simply be saved
        // again.
        QCOMPARE(column(frmSalesreturn::colCheck), (QStringList{"1", "1"}));
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("1"));
        // Saved at the second try, once.
        Messages::clear();
        // The retry stores the two lines exactly once, and rice stock goes up by 2.
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturnsDetails")), 2);
        QCOMPARE(stock(17, kRice), rice + 2);
    }

    void saveRefusals()
    {
        auto& w = openReturn();
        // A fresh window: its one empty line.
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::last(), QStringLiteral("please Enter at least one item to Save it"));
        // Nothing ticked: the first line goes, then the net is refused.
        fetchAgain(QStringLiteral("57"));
        Messages::clear();
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral(
                                        "The Net amount can't be zero or negetive value, please change the values")});
        QCOMPARE(column(frmSalesreturn::colSNO), (QStringList{"2", "3"}));
        // After "Find Invoice" a save writes nothing and says nothing.
        clickCell(1, frmSalesreturn::colCheck);
        // Find Invoice switches to mode 2 and shows the invoice enquiry. In that mode F2 writes
        // nothing and shows no message.
        w.cmdEdit->click();
        QCOMPARE(w.entryMode, qint16(2));
        QVERIFY(form<frmSalesInvoiceEnquiry>().isVisible());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Messages::clear();
        press(&w, Qt::Key_F2);
        QVERIFY(Messages::texts().isEmpty());
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 0);
        // The F3 key opens the same enquiry and leaves Return working.
        press(&w, Qt::Key_F4);
        QCOMPARE(w.entryMode, qint16(1));
        press(&w, Qt::Key_F3);
        QCOMPARE(w.entryMode, qint16(1));
        // No invoice number.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.TxtInVoiceNo, Qt::LeftButton);
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        // With the invoice box emptied after a fetch, the save asks for the number and moves the
        // focus into the box.
        w.TxtInVoiceNo->setText(QString());
        Messages::clear();
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("please Enter the Invoice Number")});
        QCOMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        // One unticked line left: it goes, and there is nothing to save.
        press(&w, Qt::Key_F4);
        // Invoice 120 has one line. Unticked, it is removed, and nothing is left to save.
        fetchAgain(QStringLiteral("120"));
        Messages::clear();
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("No Item added in the Item List")});
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 0);
    }

    void noTaxRowRefusesTheSave()
    {
        runSql(QStringLiteral("DELETE FROM App_Tax_Master;\n"));
        auto& w = openReturn();
        // The missing tax row is reported when the window opens, and again at the save, which
        // stores nothing.
        QCOMPARE(Messages::last(), QString::fromLatin1(frmSalesreturn::kNoTaxRowMessage));
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        Messages::clear();
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::last(), QString::fromLatin1(frmSalesreturn::kNoTaxRowMessage));
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 0);
    }

    void stockWithoutQuantityCountsFromNothing()
    {
        // NULL stock counts as 0, so returning 2 rice leaves exactly 2.
        runSql(QStringLiteral("UPDATE Item_Stock SET ItemQty = NULL WHERE Item_ID = 17;\n"));
        // A user name typed at login that has no row: the logged-in id stands.
        logInAs(2, QStringLiteral("someone else"));
        auto& w = openReturn();
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        press(&w, Qt::Key_F2);
        QCOMPARE(stock(17, kRice), 2.0);
        QCOMPARE(rowTexts(QStringLiteral("select UserID, TillID, ShiftEntryID from POS_SalesReturn")),
                 QStringList{QStringLiteral("2|TILL1|5")});
    }

    // ------------------------------------------------------------ reprint and the way back

    void reprintWithoutAReturn()
    {
        auto& w = openReturn();
        press(&w, Qt::Key_F1);
        // With no return stored, F1 prints nothing and says so.
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("There is no return of yours on this till to reprint.")});
        QVERIFY(printer().documents().isEmpty());
        // Another cashier's return, or one on another till, is not this one's.
        runSql(QStringLiteral("INSERT INTO POS_SalesReturn VALUES (1, 57, '2026-11-20', 'TILL2', 2, 1, 1, 1, 50, 7.5,"
                              " 57.5, 0, 57.5, 0, 0, '', '09:00:00', 0, 1, 1);\n"));
        press(&w, Qt::Key_F1);
        QVERIFY(printer().documents().isEmpty());
    }

    void reprintedLinesCannotBeSavedAgain()
    {
        auto& w = openReturn();
        fetch(QStringLiteral("57"));
        for (int r = 1; r <= 3; ++r)
            clickCell(r, frmSalesreturn::colCheck);
        press(&w, Qt::Key_F2);
        // F1 loads the three returned lines back onto the grid: the header plus three rows.
        press(&w, Qt::Key_F1);
        QCOMPARE(rgrid()->Rows(), 4);
        // Ticked again under a typed number, without a fetch.
        for (int r = 1; r <= 3; ++r)
            clickCell(r, frmSalesreturn::colCheck);
        w.TxtInVoiceNo->setText(QStringLiteral("57"));
        Messages::clear();
        press(&w, Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Line 1: only 0 can still be returned on this bill.")});
        QCOMPARE(countRows(QStringLiteral("POS_SalesReturn")), 1);
    }

    void escapeRightAfterOpeningPressesCancel()
    {
        logInAs(2, QStringLiteral("cashier"));
        auto& d = form<frmDashboard>();
        d.Show();
        // The tile opens the return window, and the focus starts in the invoice box.
        QTest::mouseClick(d.lblcmdsalesreturn, Qt::LeftButton);
        auto& w = ret();
        QVERIFY(w.isVisible());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        type(QStringLiteral("57"));
        // Escape works as Cancel: the typed number and the grid are cleared, the window stays
        // loaded, and the focus moves to the grid.
        key(Qt::Key_Escape);
        QVERIFY(formLoaded<frmSalesreturn>());
        QCOMPARE(w.TxtInVoiceNo->text(), QString());
        QCOMPARE(rgrid()->Rows(), 1);
        QCOMPARE(w.cancelButton(), static_cast<QAbstractButton*>(w.cmdCancel));
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
    }

    void fromTheTileMenuBackToANewSale()
    {
        logInAs(2, QStringLiteral("cashier"));
        auto& d = form<frmDashboard>();
        d.Show();
        QTest::mouseClick(d.lblcmdsalesreturn, Qt::LeftButton);
        QVERIFY(ret().isVisible());
        auto& w = ret();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // F9 from a window opened from the tile shows the sale window, enabled, with invoice 100,
        // since no sale was tendered in this test.
        press(&w, Qt::Key_F9);
        QVERIFY(sale().isVisible());
        QVERIFY(sale().isEnabled());
        QCOMPARE(sale().TxtInVoiceNo->text(), QStringLiteral("100"));
        // Escape presses Cancel: the window is cleared for a new return.
        auto& again = openReturn();
        QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        fetch(QStringLiteral("57"));
        clickCell(2, frmSalesreturn::colCheck);
        // Escape clears the fetched and ticked bill, but the sold-to name and the next return
        // number 1 stay.
        key(Qt::Key_Escape);
        QCOMPARE(rgrid()->Rows(), 1);
        QCOMPARE(again.TxtInVoiceNo->text(), QString());
        QCOMPARE(again.txtNetAmount->text(), QStringLiteral("0.00"));
        QCOMPARE(again.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QCOMPARE(again.TxtSalesId->text(), QStringLiteral("1"));
        QCOMPARE(again.cancelButton(), static_cast<QAbstractButton*>(again.cmdCancel));
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
    }
};

QUENNOR_TEST_MAIN(TestReturns)
#include "test_returns.moc"
