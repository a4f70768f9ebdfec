// The sale window: bill start, the bill grid fed by barcode and style code,
// folding of repeated items, the item-not-found alert, the grid keys, the
// totals and VAT, and the commands that lead to other windows.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "catalogue/frmFindItem.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "platform/System.h"
#include "sale/frmAlert.h"
#include "sale/frmItemSale.h"
#include "sale/frmconfirmadminuser.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QDateEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {

// Demo items used below (prices include VAT; the tax row is 15 per cent).
const QString kMilk = QStringLiteral("6281000010013");   // MLK001 Fresh Milk 1L 5.75
// kBread, kRice and kMilk appear in the folding and totals tests; kDates and kBanana appear only
// in repeatedItems, as items whose repeated scans each keep a line of their own.
const QString kBread = QStringLiteral("6281000010099");  // BRD001 Arabic Bread 2.30
const QString kRice = QStringLiteral("6281000010174");   // RCE005 Basmati Rice 5kg 49.45
const QString kDates = QStringLiteral("6281000010204");  // DTS001 Sukkari Dates, has a promotion
const QString kBanana = QStringLiteral("0001000000311"); // BAN001 weighed, "000" barcode

// Small fixture rows on top of the demo shop.
const char* kFixture =
    // A 12-character barcode found through a 13-character code beginning 66644.
    "INSERT INTO Item_Master (itemid, itemcode, itemname, itemnameArabic, SalesRate, CostRate, EAN_Code) VALUES"
    " (101, 'SCL001', 'Scale Cheese', 'جبن ميزان', 20, 15, '666441234567'),"
    // A 12-character barcode found by the second query, Arabic name present.
    " (102, 'OLV001', 'Olive Oil 1L', 'زيت زيتون', 30, 22, '777000111222'),"
    // The same, without an Arabic name: the line gets no price.
    " (103, 'HNY001', 'Honey 500g', NULL, 40, 30, '777000333444'),"
    // Price-embedded style codes without a stored price.
    " (104, '8888881012345', 'Loose Nuts', NULL, 0, 0, '2000000000104'),"
    " (105, '88888810125', 'Loose Sweets', NULL, 0, 0, '2000000000105'),"
    // A two-character barcode.
    " (106, 'BAG001', 'Carrier Bag', NULL, 0.5, 0.1, '12'),"
    // A barcode item without a stored price.
    " (107, 'FREE01', 'Sample Sachet', NULL, 0, 0, '5550001112223');\n";

// Each database a test builds is the demo shop plus the rows of kFixture (items 101 to 107), then
// whatever extra SQL the test passes; init passes none.
QString sqlRows(const QString& sql) { return QString::fromUtf8(kFixture) + sql; }

// Columns of a table of bill states: a code typed into the entry row but not
// committed, a scanned line on the bill, and whether the command goes ahead.
void billStateColumns()
{
    // The logout and closeTally tables share these three columns; openSaleInBillState reads the
    // first two and the test itself reads allowed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<bool>("allowed");
}

// The sale window with the bill state of the current table row.
frmItemSale& openSaleInBillState()
{
    // QFETCH reads the current data row, so this helper can only be called from a test function
    // whose _data function called billStateColumns.
    QFETCH(QString, typed);
    QFETCH(bool, withLine);
    // The milk line is scanned and confirmed before anything is typed, so the typed text lands in
    // the fresh entry row below it. Without a Return that text stays uncommitted.
    auto& w = openSale();
    if (withLine)
        scanAndConfirm(kMilk);
    QTest::keyClicks(grid(), typed);
    return w;
}

// A line as the item finder writes it into the current row.
void finderLine(const QString& id, const QString& barcode, const QString& style, const QString& rate,
                const QString& qty)
{
    // The finder fills the current row directly, columns 1 to 8 (id, barcode, style code, name,
    // rate, quantity, amount, VAT). The amount is rate times quantity to two places, so "5.75" and
    // "2" give "11.50". Each call leaves one more row on the bill, so three calls take an empty
    // bill from 2 rows to 5.
    const int r = grid()->Row();
    grid()->setTextMatrix(r, 1, id);
    grid()->setTextMatrix(r, 2, barcode);
    grid()->setTextMatrix(r, 3, style);
    grid()->setTextMatrix(r, 4, QStringLiteral("(finder)"));
    grid()->setTextMatrix(r, 5, rate);
    grid()->setTextMatrix(r, 6, qty);
    grid()->setTextMatrix(r, 7, QString::number(rate.toDouble() * qty.toDouble(), 'f', 2));
    grid()->setTextMatrix(r, 8, QStringLiteral("0"));
    // The cursor is put in QTY and the totals are worked out before Return, so the Return confirms
    // the quantity the way a cashier would after the finder closes.
    grid()->setCol(6);
    sale().getTotQtyAmount();
    // The cashier confirms the quantity; the bill gets its next entry row.
    QTest::keyClick(grid(), Qt::Key_Return);
}

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills the table of rows for X, and
// init runs before every test, so each test starts from a newly built database.
class TestSale : public QObject {
    Q_OBJECT
private slots:
    // The shared demo database plus the fixture rows, rebuilt for each test so one test's bills
    // and shifts never carry over into the next.
    void init() { freshDatabase(sqlRows(QString()), true); }

    // ------------------------------------------------------------ bill start

    void salesTileOpensBillForCashier_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shift");
        // With no earlier bill the invoice number is 1, and with no open shift for the till the
        // shift code reads 0.
        QTest::newRow("first bill of the shop, no shift") << QString() << "1"
                                                          << "0";
        // The expected number 100 is one past the 99 in the first column of the existing bill row,
        // not its 120. For the shift, rows 7 and 4 are TILL1 rows whose ninth value is 0. Row 3
        // belongs to TILL2 and row 2 has a ninth value of 1, so 4 is the lowest that qualifies.
        QTest::newRow("earlier bills, two open shifts: the lowest is taken")
            << QStringLiteral(
                   "INSERT INTO POS_ItemSale VALUES (99, 120, '2026-12-01', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1,"
                   " 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five riyals', '10:00:00', 0, 1, 1);"
                   "INSERT INTO POS_OpeningCash VALUES"
                   " (7, 'TILL1', 2, '2026-12-02', '08:00:00', 100, 0, 100, 0, 1),"
                   " (4, 'TILL1', 2, '2026-12-01', '08:00:00', 100, 0, 100, 0, 1),"
                   " (3, 'TILL2', 2, '2026-12-01', '08:00:00', 100, 0, 100, 0, 1),"
                   " (2, 'TILL1', 2, '2026-11-30', '08:00:00', 100, 0, 100, 1, 1);")
            << "100"
            << "4";
    }
    void salesTileOpensBillForCashier()
    {
        QFETCH(QString, rows);
        QFETCH(QString, number);
        QFETCH(QString, shift);
        // This test builds its own database because the earlier bills and shifts must be in place
        // before login fills the header.
        freshDatabase(sqlRows(rows), true);

        // The demo cashier logs in and takes the sales tile.
        form<frmIntro>().Show();
        form<frmIntro>().txtUserName->setText(QStringLiteral("cashier"));
        form<frmIntro>().txtPassword->setText(QStringLiteral("cash123"));
        QTest::mouseClick(form<frmIntro>().LBLGO, Qt::LeftButton);
        QVERIFY(formLoaded<frmDashboard>());
        QTest::mouseClick(form<frmDashboard>().lblcmdsales, Qt::LeftButton);
        // Taking the sales tile unloads the dashboard as well as loading the sale window.
        QVERIFY(!formLoaded<frmDashboard>());
        QVERIFY(formLoaded<frmItemSale>());

        auto& w = sale();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Invoice"));
        QCOMPARE(w.TxtInVoiceNo->text(), number);
        QCOMPARE(w.TxtSalesId->text(), number);
        QCOMPARE(w.txttillno->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtopencode->text(), shift);
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.txtusername->text(), QStringLiteral("cashier"));
        QCOMPARE(w.txtvat_perc->text(), QStringLiteral("15"));
        QCOMPARE(w.txtvatno->text(), QStringLiteral("310123456700003"));
        QCOMPARE(w.txtSellerName->text(), QStringLiteral("Quennor Market"));
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QCOMPARE(w.txtRegNo->text(), QStringLiteral("1"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CASH"));
        QCOMPARE(w.DtpInvDate->date(), QDate::currentDate());
        // A bill in progress shows billMode 1; clearfieldsThenNewBill shows enable() setting it to
        // 0 and cmdNew_Click setting it back to 1.
        QCOMPARE(w.billMode, qint16(1));
        QCOMPARE(w.Valid, qint16(0));
        QVERIFY(w.cmdSave->isEnabled() && w.cmdCancel->isEnabled() && w.cmdDelete->isEnabled());
        // While a bill is open the window's cancel button is Cancel. After clearfields it becomes
        // Logout, and escapePressesCancel relies on that switch.
        QCOMPARE(w.cancelButton(), static_cast<QAbstractButton*>(w.cmdCancel));
        QVERIFY(!w.lblmsg->isVisible());
        // An empty bill: the header row and the entry row, the cursor open
        // in the entry row's BARCODE cell.
        QCOMPARE(grid()->Rows(), 2);
        // Row 1 is the entry row and column 2 is BARCODE, so a scan can be typed straight in
        // without a click.
        QCOMPARE(grid()->Row(), 1);
        QCOMPARE(grid()->Col(), 2);
        QVERIFY(grid()->IsEditing());
        QCOMPARE(grid()->TextMatrix(0, 2).trimmed(), QStringLiteral("BARCODE"));
        QVERIFY(Messages::shown().isEmpty());
    }

    // The captions are compared character for character, including their runs of spaces, so any
    // change to a caption's padding fails here.
    void windowHasEveryCommand()
    {
        auto& w = openSale();
        const QList<QPair<QPushButton*, QString>> buttons = {
            {w.cmdreprint, "Re Print        - F1"}, {w.cmdSave, "Tender          - F2"},
            {w.Cmdsearchitem, "Find Item  -  F3"},  {w.cmdCancel, "Cancel           - F4"},
            {w.CmddropPayout, "Close Tally     - F5"}, {w.cmdscantiems, "Scan Items    - F6"},
            {w.cmdrecievecash, "Get Cash        - F7"}, {w.cmdDelete, "Delete Row    - F8"},
            {w.cmdClose, "Logout          - F9"}, {w.CmdListAll, "Edit Qty.    - F11"},
            {w.cmdpaymode, "Pay Mode    - F12"}, {w.cmdholdrecall, "Hold  Ctrl+F1"},
            {w.cmdreturn, "Return - Ctrl+F11   "}};
        for (const auto& [b, caption] : buttons)
            QCOMPARE(b->text(), caption);
        // mnureturn carries F3, the Find Item key, and findItemPutsPickOnBill triggers it to open
        // the item finder; the sales return uses Ctrl+F11.
        const QList<QPair<QAction*, QKeySequence>> items = {
            {w.mnureprint, QKeySequence(Qt::Key_F1)},    {w.mnutender, QKeySequence(Qt::Key_F2)},
            {w.mnureturn, QKeySequence(Qt::Key_F3)},     {w.mnucancel, QKeySequence(Qt::Key_F4)},
            {w.mnudroppayout, QKeySequence(Qt::Key_F5)}, {w.mnuscanitem, QKeySequence(Qt::Key_F6)},
            {w.mnugetcash, QKeySequence(Qt::Key_F7)},    {w.mnudeleterow, QKeySequence(Qt::Key_F8)},
            {w.mnulogout, QKeySequence(Qt::Key_F9)},     {w.mnueditqty, QKeySequence(Qt::Key_F11)},
            {w.mnupaymode, QKeySequence(Qt::Key_F12)},   {w.mnuholdrecall, QKeySequence(Qt::CTRL | Qt::Key_F1)},
            {w.mnusalesreturn, QKeySequence(Qt::CTRL | Qt::Key_F11)}};
        for (const auto& [a, key] : items)
            QCOMPARE(a->shortcut(), key);
        QCOMPARE(w.mnumenu->title(), QStringLiteral("Menu"));
        // The object names are checked as strings because other code and tests look these widgets
        // up by name; renaming one breaks those lookups.
        for (const char* name : {"FlxItemDetailes", "picCanvas", "Frame1", "Frame2", "Frame4", "Frame5", "lblmsg",
                                 "txtNetAmount", "txtCustVatNo", "HexCode", "QRCode", "TxtAmountinWords"})
            QVERIFY2(w.findChild<QWidget*>(QString::fromLatin1(name)), name);
    }

    // ------------------------------------------------------------ the scan

    void scanFillsLine_data()
    {
        QTest::addColumn<QString>("code");
        // line(r) returns columns 0 to 8, so mid(1) in the test leaves exactly these eight.
        QTest::addColumn<QStringList>("filled"); // columns 1 to 8
        QTest::addColumn<int>("rows");            // rows after the scan
        QTest::addColumn<int>("col");             // where the cursor waits
        QTest::addColumn<QString>("banner");

        // The banner text is taken from the window's own constant, so the test follows any change
        // to the wording.
        const QString zero = QString::fromLatin1(frmItemSale::kZeroPriceMessage);
        // A barcode uses the stored price of 5.75 as it is. Column 8 holds 5.75 × 15 per cent =
        // 0.8625, shown as 0.86. The line stays the only row (2 rows in all), waiting in SALES
        // RATE, column 5.
        QTest::newRow("barcode: stored rate, waits in SALES RATE")
            << kMilk << QStringList{"1", kMilk, "MLK001", "Fresh Milk 1L", "5.75", "1", "5.75", "0.86"} << 2 << 5
            << QString();
        // A style code adds VAT to the stored price: 5.75 × 1.15 = 6.6125, shown as 6.61. The line
        // is finished at once, so a third row opens and the cursor moves to its BARCODE cell.
        QTest::newRow("style code: VAT added, next entry row at once")
            << "MLK001" << QStringList{"1", kMilk, "MLK001", "Fresh Milk 1L", "6.61", "1", "6.61", "0.86"} << 3 << 2
            << QString();
        QTest::newRow("style code in lower case")
            << "mlk001" << QStringList{"1", kMilk, "MLK001", "Fresh Milk 1L", "6.61", "1", "6.61", "0.86"} << 3 << 2
            << QString();
        // The line keeps the stored 12-character barcode, not the 13 characters scanned. The rate
        // is formatted as 20.00, but column 8 holds 20 × 0.15 unformatted, as "3".
        QTest::newRow("66644 code looked up by its first 12 characters")
            << "6664412345678"
            << QStringList{"101", "666441234567", "SCL001", "Scale Cheese", "20.00", "1", "20.00", "3"} << 2 << 5
            << QString();
        // The NAME column shows the Arabic name when one is stored. Column 8 is 30 × 0.15 = 4.5.
        QTest::newRow("13 characters found by the first 12: item code and Arabic name")
            << "7770001112229"
            << QStringList{"102", "777000111222", "OLV001", "زيت زيتون", "30.00", "1", "30.00", "4.5"} << 2 << 5
            << QString();
        // Found the same way but with no Arabic name, the line gets the identity columns only, and
        // the zero-price banner appears.
        QTest::newRow("found by the first 12 without an Arabic name: no price, banner")
            << "7770003334449" << QStringList{"103", "777000333444", "HNY001", "Honey 500g", "", "", "", ""} << 2 << 5
            << zero;
        // The stored rate is 0, so the 12.34 comes from the code itself. The line is finished at
        // once like any style code, and column 8 stays empty.
        QTest::newRow("888888 style code priced from the code")
            << "8888881012345"
            << QStringList{"104", "8888881012345", "8888881012345", "Loose Nuts", "12.34", "1", "12.34", ""} << 3 << 2
            << QString();
        // The rate is written unformatted as 12.5, while the amount has two places.
        QTest::newRow("short 888888 style code")
            << "88888810125" << QStringList{"105", "88888810125", "88888810125", "Loose Sweets", "12.5", "1", "12.50", ""}
            << 3 << 2 << QString();
        // A zero stored price gives 0.00 and quantity 1 and waits in SALES RATE. No banner appears
        // here; the banner belongs to the case with no Arabic name.
        QTest::newRow("barcode without a stored price waits for one")
            << "5550001112223" << QStringList{"107", "5550001112223", "FREE01", "Sample Sachet", "0.00", "1", "0.00", "0"}
            << 2 << 5 << QString();
    }
    void scanFillsLine()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, filled);
        QFETCH(int, rows);
        QFETCH(int, col);
        QFETCH(QString, banner);
        openSale();
        scan(code);
        QCOMPARE(line(1).mid(1), filled);
        QCOMPARE(grid()->Rows(), rows);
        QCOMPARE(grid()->Col(), col);
        QCOMPARE(grid()->Row(), col == 2 ? rows - 1 : 1);
        QVERIFY(grid()->IsEditing());
        QCOMPARE(sale().lblmsg->isVisible(), !banner.isEmpty());
        if (!banner.isEmpty())
            QCOMPARE(sale().lblmsg->text(), banner);
        // A found item never beeps or opens the alert; only unknownCodeShowsAlertUntilF6 expects
        // both.
        QCOMPARE(sys::beepCount(), 0);
        QVERIFY(!formLoaded<frmAlert>());
    }

    void barcodeLineTakesPriceAndQuantity()
    {
        auto& w = openSale();
        scan(kMilk);
        QCOMPARE(w.txttotitems->text(), QStringLiteral("1"));
        // Enter keeps the price and opens the quantity for typing over.
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(grid()->Col(), 6);
        QVERIFY(grid()->IsEditing());
        QTest::keyClicks(grid(), QStringLiteral("3"));
        QTest::keyClick(grid(), Qt::Key_Return);
        // The amount is 5.75 × 3 = 17.25.
        QCOMPARE(line(1), (QStringList{"1", "1", kMilk, "MLK001", "Fresh Milk 1L", "5.75", "3", "17.25", "0.86"}));
        // The line is complete and the cursor is in a new entry row.
        QCOMPARE(grid()->Rows(), 3);
        QCOMPARE(grid()->Row(), 2);
        QCOMPARE(grid()->Col(), 2);
        QVERIFY(grid()->IsEditing());
        // totals() reads quantity, gross, VAT and net. The gross is 17.25 / 1.15 = 15.00 and the
        // VAT is 17.25 − 15.00 = 2.25.
        QCOMPARE(totals(), (QStringList{"3", "15.00", "2.25", "17.25"}));

        // A zero price must be replaced before the quantity is taken.
        scan(QStringLiteral("5550001112223"));
        QCOMPARE(grid()->Col(), 5);
        // Enter on a price of 0.00 does not move to QTY; the cursor stays in SALES RATE until a
        // price is typed.
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(grid()->Col(), 5);
        QVERIFY(grid()->IsEditing());
        QTest::keyClicks(grid(), QStringLiteral("2.5"));
        QTest::keyClick(grid(), Qt::Key_Return);
        // Column 8 becomes 2.5 × 0.15 = 0.375, shown as 0.38, as soon as the price is accepted.
        QCOMPARE(cell(2, 8), QStringLiteral("0.38"));
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(line(2).mid(5, 3), (QStringList{"2.5", "1", "2.50"}));
        // The net is 17.25 + 2.50 = 19.75, the gross 19.75 / 1.15 = 17.17 and the VAT 2.58, with
        // quantity 3 + 1 = 4.
        QCOMPARE(totals(), (QStringList{"4", "17.17", "2.58", "19.75"}));
    }

    void zeroPriceBannerHiddenByQuantity()
    {
        auto& w = openSale();
        scan(QStringLiteral("7770003334449"));
        QVERIFY(w.lblmsg->isVisible());
        // The cursor waits in SALES RATE, so 46 becomes the price and the following 2 becomes the
        // quantity.
        QTest::keyClicks(grid(), QStringLiteral("46"));
        QTest::keyClick(grid(), Qt::Key_Return);
        QTest::keyClicks(grid(), QStringLiteral("2"));
        QTest::keyClick(grid(), Qt::Key_Return);
        QVERIFY(!w.lblmsg->isVisible());
        // The amount is 46 × 2 = 92.00 and column 8 is 46 × 0.15 = 6.90.
        QCOMPARE(line(1).mid(5, 4), (QStringList{"46", "2", "92.00", "6.90"}));
    }

    void repeatedItems_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("lines"); // BARCODE x QTY = AMOUNT, top to bottom

        // Each entry reads "barcode x quantity = amount", built from columns 2, 6 and 7 of every
        // line above the entry row.
        QTest::newRow("same barcode twice folds")
            << QStringList{kMilk, kMilk} << QStringList{kMilk + " x 2 = 11.50"};
        // The earlier milk line is removed and a single line carrying quantity 2 is written last,
        // so bread and rice move up one place each.
        QTest::newRow("folded item moves to the bottom, the others keep their order")
            << QStringList{kMilk, kBread, kRice, kMilk}
            << QStringList{kBread + " x 1 = 2.30", kRice + " x 1 = 49.45", kMilk + " x 2 = 11.50"};
        // Folded style-code lines are priced at the VAT-added rate: 6.61 × 2 = 13.22.
        QTest::newRow("style code twice folds")
            << QStringList{"MLK001", "MLK001"} << QStringList{kMilk + " x 2 = 13.22"};
        // After the fold the style-code rate of 6.61 is used, giving 13.22 rather than 2 × 5.75.
        QTest::newRow("barcode line folds into a style-code entry")
            << QStringList{kMilk, "MLK001"} << QStringList{kMilk + " x 2 = 13.22"};
        QTest::newRow("three scans")
            << QStringList{kMilk, kMilk, kMilk} << QStringList{kMilk + " x 3 = 17.25"};
        // The fold matches on the stored 12-character barcode: 20.00 × 2 = 40.00.
        QTest::newRow("13-character code folds with its 12-character line")
            << QStringList{"6664412345678", "6664412345678"} << QStringList{"666441234567 x 2 = 40.00"};
        QTest::newRow("promotion item: a line per scan")
            << QStringList{kDates, kDates} << QStringList{kDates + " x 1 = 28.75", kDates + " x 1 = 28.75"};
        QTest::newRow("barcode beginning 000: a line per scan")
            << QStringList{kBanana, kBanana} << QStringList{kBanana + " x 1 = 5.75", kBanana + " x 1 = 5.75"};
        QTest::newRow("two-character barcode: a line per scan")
            << QStringList{"12", "12"} << QStringList{"12 x 1 = 0.50", "12 x 1 = 0.50"};
    }
    void repeatedItems()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, lines);
        openSale();
        for (const QString& code : codes) {
            // Barcode lines wait in SALES RATE and need confirming, while style codes finish their
            // line on the scan itself. Every code beginning with a digit goes through
            // scanAndConfirm, including "12".
            if (code.front().isDigit())
                scanAndConfirm(code);
            else
                scan(code);
        }
        QStringList got;
        // The loop stops before the last row because that row is the empty entry row.
        for (int r = 1; r < grid()->Rows() - 1; ++r)
            got << cell(r, 2) + " x " + cell(r, 6) + " = " + cell(r, 7);
        QCOMPARE(got, lines);
        // The entry row is last and the lines are numbered from the top.
        QVERIFY(cell(grid()->Rows() - 1, 2).isEmpty());
        for (int r = 1; r < grid()->Rows() - 1; ++r)
            QCOMPARE(cell(r, 0), QString::number(r));
    }

    void foldNeverLosesQuantity()
    {
        // Several earlier lines of the same item (written by the item finder,
        // which does not fold): the new line carries their sum plus one.
        openSale();
        // The item finder's lines are not folded, so milk appears twice, in rows 1 and 3.
        finderLine("1", kMilk, "MLK001", "5.75", "2");
        finderLine("9", kBread, "BRD001", "2.30", "1");
        finderLine("1", kMilk, "MLK001", "5.75", "3");
        QCOMPARE(grid()->Rows(), 5);
        scanAndConfirm(kMilk);
        // Both milk rows are removed and one added, going from 5 rows to 4: header, bread, milk
        // and entry row.
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(cell(1, 2), kBread);
        // The quantity is 2 + 3 + 1 = 6 and the amount 6 × 5.75 = 34.50.
        QCOMPARE(line(2).mid(2, 6), (QStringList{kMilk, "MLK001", "Fresh Milk 1L", "5.75", "6", "34.50"}));
        // The net is 2.30 + 34.50 = 36.80, the gross 36.80 / 1.15 = 32.00 and the VAT 4.80, with
        // quantity 1 + 6 = 7.
        QCOMPARE(totals(), (QStringList{"7", "32.00", "4.80", "36.80"}));
    }

    void foldCarriesQuantityIntoLineWithoutPrice()
    {
        // The barcode fill of an item without an Arabic name writes no price
        // and no quantity of its own; the folded quantity is still carried.
        auto& w = openSale();
        finderLine("103", "777000333444", "HNY001", "46.00", "2");
        scan(QStringLiteral("7770003334449"));
        // The finder row and its entry row are replaced by a single line, so only the header and
        // that line remain.
        QCOMPARE(grid()->Rows(), 2);
        // The quantity is the finder's 2 plus the scan's 1; price and amount stay empty because
        // this item's barcode fill writes none.
        QCOMPARE(line(1).mid(1, 7), (QStringList{"103", "777000333444", "HNY001", "Honey 500g", "", "3", ""}));
        QVERIFY(w.lblmsg->isVisible());
    }

    void lineWithQuantityZeroIsNotFolded()
    {
        openSale();
        scan(kMilk);
        QTest::keyClick(grid(), Qt::Key_Return);
        QTest::keyClicks(grid(), QStringLiteral("0"));
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(cell(1, 6), QStringLiteral("0"));
        scanAndConfirm(kMilk);
        // A quantity of 0 is not a line to fold into, so the second milk scan gets its own line,
        // leaving header, two lines and the entry row.
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(cell(1, 6), QStringLiteral("0"));
        QCOMPARE(cell(2, 6), QStringLiteral("1"));
    }

    void codeTypedOverEarlierLineLeavesThatLine()
    {
        openSale();
        scanAndConfirm(kMilk);
        scanAndConfirm(kBread);
        scanAndConfirm(kRice);
        // The first line's barcode selected and the bread scanned over it:
        // the milk stays, the bread is one more on the bill.
        grid()->setRow(1);
        grid()->setCol(2);
        grid()->StartEdit();
        grid()->EditPosition(EditGrid::editSelectAll);
        scan(kBread);
        // The two Returns confirm the rate and then the quantity of the bread line.
        QTest::keyClick(grid(), Qt::Key_Return);
        QTest::keyClick(grid(), Qt::Key_Return);
        QStringList got;
        for (int r = 1; r < grid()->Rows() - 1; ++r)
            got << cell(r, 2) + " x " + cell(r, 6);
        // The milk in row 1 survives the scan typed over it, and the bread line folds to the
        // bottom with quantity 2.
        QCOMPARE(got, (QStringList{kMilk + " x 1", kRice + " x 1", kBread + " x 2"}));
    }

    void negativeQuantityIsKept()
    {
        openSale();
        scan(kMilk);
        QTest::keyClick(grid(), Qt::Key_Return);
        QTest::keyClicks(grid(), QStringLiteral("-2"));
        QTest::keyClick(grid(), Qt::Key_Return);
        // Nothing forbids a negative quantity: −2 × 5.75 = −11.50.
        QCOMPARE(line(1).mid(6, 2), (QStringList{"-2", "-11.50"}));
        // The totals go negative the same way: −11.50 / 1.15 = −10.00 gross and −1.50 VAT.
        QCOMPARE(totals(), (QStringList{"-2", "-10.00", "-1.50", "-11.50"}));
    }

    // ------------------------------------------------------------ item not found

    void unknownCodeShowsAlertUntilF6_data()
    {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("empty bill, F6") << false << false;
        QTest::newRow("bill with a line, F6") << true << false;
        QTest::newRow("bill with a line, menu * then m") << true << true;
    }
    void unknownCodeShowsAlertUntilF6()
    {
        QFETCH(bool, withLine);
        QFETCH(bool, byMenu);
        auto& w = openSale();
        if (withLine)
            scanAndConfirm(kMilk);
        // The row count and totals are recorded so the test can show that the unknown code changes
        // neither.
        const int rows = grid()->Rows();
        const QStringList before = totals();
        // An unknown code beeps once and opens the alert, and the sale window is disabled while
        // the alert is up.
        scan(QStringLiteral("999"));
        QCOMPARE(sys::beepCount(), 1);
        QVERIFY(formLoaded<frmAlert>());
        auto& alert = form<frmAlert>();
        QVERIFY(alert.isVisible());
        QCOMPARE(alert.windowTitle(), QStringLiteral(" Alert !!!"));
        QCOMPARE(alert.lblfinmsg->text(), QStringLiteral("Invalid Item Scaned Press F6 To Continue!"));
        QVERIFY(!w.isEnabled());
        // The entry row's columns 0 to 7 are left empty; nothing of the unknown code stays on the
        // bill.
        for (int c = 0; c <= 7; ++c)
            QVERIFY(cell(rows - 1, c).isEmpty());
        QCOMPARE(totals(), before);

        // The sale window takes no commands until the alert is acknowledged.
        w.mnugetcash->trigger();
        w.mnuscanitem->trigger();
        QCOMPARE(grid()->Rows(), rows);
        QVERIFY(w.txtAmoundReceived->text().isEmpty());

        if (byMenu) {
            // The alert's menu entry is the same acknowledgement as F6.
            alert.mnuScanmedetailed->trigger();
        } else {
            press(&alert, Qt::Key_F6);
        }
        QVERIFY(!formLoaded<frmAlert>());
        QVERIFY(w.isEnabled());
        // A fresh entry row with the cursor in its BARCODE cell.
        QCOMPARE(grid()->Rows(), rows);
        // The cursor goes back to the same last row, now emptied, rather than to a new row.
        QCOMPARE(grid()->Row(), rows - 1);
        QCOMPARE(grid()->Col(), 2);
        QVERIFY(grid()->IsEditing());
        QCOMPARE(totals(), before);
        scanAndConfirm(kBread);
        QCOMPARE(cell(rows - 1, 2), kBread);
    }

    void alertClosedOtherwiseStillEnablesSale()
    {
        auto& w = openSale();
        scan(QStringLiteral("NOSUCH"));
        QVERIFY(!w.isEnabled());
        // Unloading the alert by any route re-enables the sale window, not only through F6.
        form<frmAlert>().Unload();
        QVERIFY(w.isEnabled());
    }

    // ------------------------------------------------------------ totals

    void totalsOfGrid_data()
    {
        // Each entry is "quantity:amount" for one line. Only columns 6 and 7 are filled before the
        // totals are worked out.
        QTest::addColumn<QStringList>("qtyAmounts"); // QTY:AMOUNT per line
        QTest::addColumn<QString>("vatPercent");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty bill") << QStringList{} << "15" << QStringList{"0", "0.00", "0.00", "0.00"};
        // The net is 57.50 + 10.00 = 67.50. The gross is 67.50 / 1.15 = 58.695, shown as 58.70,
        // and the VAT is 67.50 − 58.70 = 8.80.
        QTest::newRow("VAT split out at 1.15")
            << QStringList{"1:57.50", "1:10.00"} << "15" << QStringList{"2", "58.70", "8.80", "67.50"};
        // The 5 typed into the VAT box leaves the result unchanged; the division stays 1.15.
        QTest::newRow("a tax row of 5 still divides by 1.15")
            << QStringList{"1:57.50", "1:10.00"} << "5" << QStringList{"2", "58.70", "8.80", "67.50"};
        // The quantity 1.125 + 1 = 2.125 is shown as 2.12. The gross is 2.00 / 1.15 = 1.739, shown
        // as 1.74, and the VAT is 0.26.
        QTest::newRow("quantities round halves to even")
            << QStringList{"1.125:1", "1:1"} << "15" << QStringList{"2.12", "1.74", "0.26", "2.00"};
        // Only the "2:4.60" line counts: 4.60 / 1.15 = 4.00 gross and 0.60 VAT.
        QTest::newRow("empty and unreadable cells read 0")
            << QStringList{":", "abc:x", "2:4.60"} << "15" << QStringList{"2", "4.00", "0.60", "4.60"};
    }
    void totalsOfGrid()
    {
        QFETCH(QStringList, qtyAmounts);
        QFETCH(QString, vatPercent);
        QFETCH(QStringList, expected);
        auto& w = openSale();
        w.txtvat_perc->setText(vatPercent);
        // The rows are the header, one row per entry, and a trailing empty entry row, matching
        // what the window keeps.
        grid()->setRows(1 + qtyAmounts.size() + 1);
        for (int i = 0; i < qtyAmounts.size(); ++i) {
            grid()->setTextMatrix(i + 1, 6, qtyAmounts[i].section(':', 0, 0));
            grid()->setTextMatrix(i + 1, 7, qtyAmounts[i].section(':', 1, 1));
        }
        w.getTotQtyAmount();
        QCOMPARE(totals(), expected);
    }

    void totalsFollowEveryChange()
    {
        auto& w = openSale();
        // Each step acts on the bill and then all six boxes are checked. The steps run in order on
        // one bill, so each expected row depends on the ones before it.
        struct Step {
            const char* what;
            std::function<void()> act;
            QStringList expected; // items, qty, gross, VAT, net, balance
        };
        const QList<Step> steps = {
            {"milk scanned", [] { scanAndConfirm(kMilk); }, {"1", "1", "5.00", "0.75", "5.75", "5.75"}},
            {"rice by style code", [] { scan(QStringLiteral("RCE005")); },
             {"3", "2", "54.45", "8.17", "62.62", "62.62"}},
            // The milk folds into one line of 2 at the bottom.
            {"milk again", [] { scanAndConfirm(kMilk); }, {"2", "3", "59.45", "8.92", "68.37", "68.37"}},
            {"cash received", [&w] { w.txtAmoundReceived->setText(QStringLiteral("100")); },
             {"2", "3", "59.45", "8.92", "68.37", "31.63"}},
            {"card and cash", [&w] { w.txtcardamount->setText(QStringLiteral("10"));
                                     // Card and cash together, 10 + 50 = 60, leave 68.37 − 60 =
                                     // 8.37.
                                     w.txtAmoundReceived->setText(QStringLiteral("50")); },
             {"2", "3", "59.45", "8.92", "68.37", "8.37"}},
            {"quantity typed over", [] {
                 // Row 2 holds the folded milk line, because the rice line was moved up to row 1.
                 grid()->setRow(2);
                 grid()->setCol(6);
                 grid()->StartEdit();
                 grid()->EditPosition(EditGrid::editSelectAll);
                 QTest::keyClicks(grid(), QStringLiteral("4"));
                 QTest::keyClick(grid(), Qt::Key_Return);
             },
             {"2", "5", "69.45", "10.42", "79.87", "19.87"}},
        };
        for (const Step& s : steps) {
            s.act();
            const QStringList got{w.txttotitems->text(), w.txttotqty->text(), w.txtgrossamount->text(),
                                  w.txtVATAmount->text(), w.txtNetAmount->text(), w.txtBalanceAmount->text()};
            QVERIFY2(got == s.expected, qPrintable(QString::fromLatin1(s.what) + ": " + got.join(", ")));
        }
    }

    void balanceIsAbsoluteDifference_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("balance");
        // The balance is the distance between the net and cash plus card, with no sign: 100 − (60
        // + 30) = 10 and 120 − 100 = 20.
        QTest::newRow("cash and card short") << "60" << "30" << "10";
        QTest::newRow("change due") << "120" << "" << "20";
        QTest::newRow("exact") << "100" << "" << "0";
        // The balance is not padded to two places, so 100 − 87.5 shows as 12.5, and the exact case
        // as 0.
        QTest::newRow("halves") << "87.5" << "" << "12.5";
    }
    void balanceIsAbsoluteDifference()
    {
        QFETCH(QString, cash);
        QFETCH(QString, card);
        QFETCH(QString, balance);
        auto& w = openSale();
        grid()->setTextMatrix(1, 6, "1");
        grid()->setTextMatrix(1, 7, "100.00");
        w.getTotQtyAmount();
        // The card amount is set before the cash because setting the cash box is what the balance
        // is checked against.
        w.txtcardamount->setText(card);
        w.txtAmoundReceived->setText(cash);
        QCOMPARE(w.txtBalanceAmount->text(), balance);
    }

    void cashDiscount()
    {
        auto& w = openSale();
        grid()->setRows(3);
        grid()->setTextMatrix(1, 2, kRice);
        grid()->setTextMatrix(1, 3, QStringLiteral("RCE005"));
        grid()->setTextMatrix(1, 6, "1");
        grid()->setTextMatrix(1, 7, "100.00");
        w.getTotQtyAmount();
        // The gross is 100.00 / 1.15 = 86.96 and the VAT is 13.04.
        QCOMPARE(totals(), (QStringList{"1", "86.96", "13.04", "100.00"}));
        w.TxtCashDiscound->setText(QStringLiteral("5"));
        // The discount comes straight off the net: 100.00 − 5 = 95.00, with no notice.
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("95.00"));
        QVERIFY(Messages::shown().isEmpty());
        // A later change of the grid shows the undiscounted net again; the
        // discount box keeps its value.
        grid()->setRow(2);
        // The cursor is put on row 2 and Scan Items opens it for the milk scan.
        w.cmdscantiems_Click();
        scanAndConfirm(kMilk);
        // Recomputing after the grid change gives 100.00 + 5.75 = 105.75; the 5 still in the box
        // is not taken off again.
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("105.75"));
        QCOMPARE(w.TxtCashDiscound->text(), QStringLiteral("5"));

        // A discount above the gross: the notice, and the net goes below zero.
        w.TxtCashDiscound->setText(QStringLiteral("200"));
        QCOMPARE(Messages::last(), QStringLiteral("Cash Discound Graiterthan Gross Amound "));
        // The net becomes 105.75 − 200 = −94.25 even though the notice is shown.
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("-94.25"));
    }

    // ------------------------------------------------------------ grid keys

    void keyRules_data()
    {
        QTest::addColumn<QString>("setup");  // line cells BARCODE|STYLE|RATE|QTY|AMOUNT; cursor col
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");  // typed into an editor opened on the cell first ("" = no editor)
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after");  // BARCODE|QTY|AMOUNT of row 1
        QTest::addColumn<int>("rowAfter");
        QTest::addColumn<int>("colAfter");

        // Up in BARCODE works out the amount again from rate and quantity, 11.50 × 2 = 23.00, and
        // leaves the cursor where it was.
        QTest::newRow("Up in BARCODE recomputes the amount and stays")
            << (kMilk + "|MLK001|11.50|2|11.50") << 2 << "" << int(Qt::Key_Up) << (kMilk + "|2|23.00") << 1 << 2;
        // Before moving up, an empty QTY is filled with 1 and the amount becomes 11.50. A rowAfter
        // of 0 marks a move above the first line.
        QTest::newRow("Up in an empty QTY gives 1 and moves up")
            << (kMilk + "|MLK001|11.50||") << 6 << "" << int(Qt::Key_Up) << (kMilk + "|1|11.50") << 0 << 6;
        // A quantity of 9 characters is cut to its first 8 before the amount is worked out, giving
        // 12345678 × 1.00.
        QTest::newRow("Down in a long QTY cuts it before the amount")
            << (kMilk + "|MLK001|1.00|123456789|") << 6 << "" << int(Qt::Key_Down)
            << (kMilk + "|12345678|12345678.00") << 2 << 6;
        QTest::newRow("typed long QTY left with Down: cut, amount agrees")
            << (kMilk + "|MLK001|1.00|1|1.00") << 6 << "123456789" << int(Qt::Key_Down)
            << (kMilk + "|12345678|12345678.00") << 2 << 6;
        // Enter keeps only 6 characters of the 7 typed, then finishes the line, so the cursor
        // lands in the BARCODE of the new row 2.
        QTest::newRow("Enter in QTY of 7 characters keeps 6")
            << (kMilk + "|MLK001|1.00|1|1.00") << 6 << "1234567" << int(Qt::Key_Return)
            << (kMilk + "|123456|123456.00") << 2 << 2;
        QTest::newRow("Right outside QTY does nothing")
            << (kMilk + "|MLK001|5.75|1|5.75") << 5 << "" << int(Qt::Key_Right) << (kMilk + "|1|5.75") << 1 << 5;
        QTest::newRow("Left from QTY goes to SALES RATE")
            << (kMilk + "|MLK001|5.75|1|5.75") << 6 << "" << int(Qt::Key_Left) << (kMilk + "|1|5.75") << 1 << 5;
        // Any key in STYLE CODE with letters in BARCODE turns the barcode into 0 and sends the
        // cursor back to BARCODE.
        QTest::newRow("key in STYLE CODE with a non-numeric BARCODE")
            << "ABC|X1|5.75|1|5.75" << 3 << "" << int(Qt::Key_Shift) << "0|1|5.75" << 1 << 2;
    }
    void keyRules()
    {
        QFETCH(QString, setup);
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, after);
        QFETCH(int, rowAfter);
        QFETCH(int, colAfter);
        auto& w = openSale();
        grid()->setRows(3);
        const QStringList cells = setup.split('|');
        grid()->setTextMatrix(1, 2, cells[0]);
        grid()->setTextMatrix(1, 3, cells[1]);
        grid()->setTextMatrix(1, 5, cells[2]);
        grid()->setTextMatrix(1, 6, cells[3]);
        grid()->setTextMatrix(1, 7, cells[4]);
        // AssignSLNo numbers the lines as the window would after its own edits, before any key is
        // sent.
        w.AssignSLNo();
        grid()->setRow(1);
        grid()->setCol(col);
        if (!typed.isEmpty()) {
            grid()->StartEdit();
            grid()->EditPosition(EditGrid::editSelectAll);
            QTest::keyClicks(grid(), typed);
        }
        QTest::keyClick(grid(), Qt::Key(key));
        QCOMPARE(cell(1, 2) + "|" + cell(1, 6) + "|" + cell(1, 7), after);
        // A move above the first line leaves the cursor on row 1, and in that case the column is
        // not checked.
        QCOMPARE(grid()->Row(), rowAfter == 0 ? 1 : rowAfter);
        if (rowAfter != 0)
            QCOMPARE(grid()->Col(), colAfter);
    }

    void separatorKeysEmptyBarcode_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::newRow("full stop") << int(Qt::Key_Period) << 0;
        QTest::newRow("comma") << int(Qt::Key_Comma) << 0;
        QTest::newRow("slash") << int(Qt::Key_Slash) << 0;
        QTest::newRow("keypad decimal point") << int(Qt::Key_Period) << int(Qt::KeypadModifier);
    }
    void separatorKeysEmptyBarcode()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        openSale();
        // Part of a barcode is typed, uncommitted, into the entry row's BARCODE cell.
        QTest::keyClicks(grid(), QStringLiteral("6281"));
        QCOMPARE(cell(1, 2), QStringLiteral("6281"));
        // Every separator key, including the keypad's decimal point, empties the BARCODE cell and
        // keeps it open for typing.
        QTest::keyClick(grid(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        QVERIFY(cell(1, 2).isEmpty());
        QCOMPARE(grid()->Col(), 2);
        QVERIFY(grid()->IsEditing());
        // Typing goes on in the emptied cell.
        scanAndConfirm(kBread);
        QCOMPARE(cell(1, 2), kBread);
    }

    void deleteAndCtrlNeverReachGridWithLine()
    {
        openSale();
        scan(kMilk);
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(grid()->Col(), 6);
        QTest::keyClicks(grid(), QStringLiteral("25"));
        // Home, Delete and Ctrl are pressed inside the typed quantity; the result shows that none
        // of them alters it.
        QTest::keyClick(grid(), Qt::Key_Home);
        QTest::keyClick(grid(), Qt::Key_Delete);
        QTest::keyClick(grid(), Qt::Key_Control);
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(cell(1, 6), QStringLiteral("25"));
        // The amount is 25 × 5.75 = 143.75.
        QCOMPARE(cell(1, 7), QStringLiteral("143.75"));
    }

    void linesNumberedFromTop()
    {
        auto& w = openSale();
        grid()->setRows(4);
        w.AssignSLNo();
        QCOMPARE((QStringList{cell(1, 0), cell(2, 0), cell(3, 0)}), (QStringList{"1", "2", "3"}));
        // Numbering the lines also sets the clock label, which no longer shows the 00.00
        // placeholder.
        QVERIFY(!w.lbltime->text().isEmpty());
        QVERIFY(w.lbltime->text() != QStringLiteral("00.00"));
    }

    // ------------------------------------------------------------ commands

    void scanItemsGivesEntryRow()
    {
        auto& w = openSale();
        // An empty bill: the one row's BARCODE cell is opened, no row added.
        w.cmdscantiems_Click();
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(grid()->Col(), 2);
        QVERIFY(grid()->IsEditing());
        // A barcode line waiting in SALES RATE: F6 confirms nothing but gives
        // a new entry row under it.
        scan(kMilk);
        QCOMPARE(grid()->Col(), 5);
        // The grid is given a third row by hand, and Scan Items moves the cursor into it without
        // adding another row.
        grid()->setRows(3);
        w.cmdscantiems_Click();
        QCOMPARE(grid()->Rows(), 3);
        QCOMPARE(grid()->Row(), 2);
        QCOMPARE(grid()->Col(), 2);
        QVERIFY(grid()->IsEditing());
    }

    void getCash_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("banner");
        QTest::newRow("a quantity") << "2" << "11.50" << QString();
        // An empty quantity counts as 0, giving an amount of 0.00 and the invalid-quantity banner.
        QTest::newRow("empty quantity counts 0") << "" << "0.00" << QString::fromLatin1(frmItemSale::kInvalidQtyMessage);
        QTest::newRow("letters count 0") << "x" << "0.00" << QString::fromLatin1(frmItemSale::kInvalidQtyMessage);
    }
    void getCash()
    {
        QFETCH(QString, qty);
        QFETCH(QString, amount);
        QFETCH(QString, banner);
        auto& w = openSale();
        scanAndConfirm(kBread);
        scanAndConfirm(kMilk);
        // Row 2 is the milk line, under the bread in row 1, and its quantity is overwritten before
        // Get Cash.
        grid()->setTextMatrix(2, 6, qty);
        // The window must be active for focusWidget to report the cash box at the end.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cmdrecievecash_click();
        // The entry row is gone; the current line's amount is worked out again.
        QCOMPARE(grid()->Rows(), 3);
        QCOMPARE(cell(2, 7), amount);
        QCOMPARE(w.lblmsg->isVisible(), !banner.isEmpty());
        if (!banner.isEmpty())
            QCOMPARE(w.lblmsg->text(), banner);
        // The net is the bread's 2.30 plus the milk amount; with quantity 2 that is 2.30 + 11.50 =
        // 13.80.
        QCOMPARE(w.txtNetAmount->text(), format(2.30 + amount.toDouble()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtAmoundReceived));
    }

    void getCashOnEmptyBillOnlyMovesCursor()
    {
        auto& w = openSale();
        press(&w, Qt::Key_F7);
        // On an empty bill Get Cash leaves the single entry row in place and only moves focus.
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtAmoundReceived));
        QTest::keyClicks(w.txtAmoundReceived, QStringLiteral("50"));
        // The balance is |0 − 50| = 50.
        QCOMPARE(w.txtBalanceAmount->text(), QStringLiteral("50"));
    }

    void editQtyOpensQuantity()
    {
        auto& w = openSale();
        scan(kMilk);
        // F11 opens the milk line's QTY while the line is still waiting in SALES RATE.
        press(&w, Qt::Key_F11);
        QCOMPARE(grid()->Col(), 6);
        QVERIFY(grid()->IsEditing());
    }

    void findItemOpensFinderWithEntryText()
    {
        auto& w = openSale();
        // The text typed into the entry row is handed to the finder as its keyword.
        QTest::keyClicks(grid(), QStringLiteral("Fresh"));
        press(&w, Qt::Key_F3);
        QWidget* finder = nullptr;
        // The finder is found among the top-level windows by object name, and only a visible one
        // counts.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("frmFindItem") && t->isVisible())
                finder = t;
        QVERIFY(finder);
        QCOMPARE(finder->findChild<QLabel*>(QStringLiteral("lblChecker"))->text(), QStringLiteral("SALES"));
        QCOMPARE(finder->findChild<QComboBox*>(QStringLiteral("cmbSearchOn"))->currentIndex(), 0);
        QCOMPARE(finder->findChild<QLineEdit*>(QStringLiteral("txtKeyword"))->text(), QStringLiteral("Fresh"));
        // Opening the finder leaves the sale window enabled, unlike the alert.
        QVERIFY(w.isEnabled());
    }

    void findItemPutsPickOnBill()
    {
        auto& w = openSale();
        scanAndConfirm(kBread);
        QTest::keyClicks(grid(), QStringLiteral("Fresh"));
        w.mnureturn->trigger();
        auto& finder = form<frmFindItem>();
        QVERIFY(finder.isVisible());
        // Return in the keyword box runs the search that fills the results grid.
        QTest::keyClick(finder.txtKeyword, Qt::Key_Return);
        int pick = -1;
        // Column 4 of the results holds the item name; if the name appears more than once, the
        // last match is taken.
        for (int r = 1; r < finder.flxItemDetails->Rows(); ++r)
            if (finder.flxItemDetails->TextMatrix(r, 4).trimmed() == QStringLiteral("Fresh Milk 1L"))
                pick = r;
        QVERIFY(pick > 0);
        finder.flxItemDetails->setRow(pick);
        QTest::mouseClick(finder.cmdSelect, Qt::LeftButton);
        QVERIFY(!formLoaded<frmFindItem>());
        // The pick goes into row 2, where "Fresh" was typed, with the stored rate of 5.75 and
        // quantity 1.
        QCOMPARE(line(2).mid(1, 7), (QStringList{"1", kMilk, "MLK001", "Fresh Milk 1L", "5.75", "1", "5.75"}));
        // The net is 2.30 + 5.75 = 8.05, the gross 8.05 / 1.15 = 7.00 and the VAT 1.05.
        QCOMPARE(totals(), (QStringList{"2", "7.00", "1.05", "8.05"}));
        // Enter confirms the picked line; a scan of the same item folds it.
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(grid()->Rows(), 4);
        scanAndConfirm(kMilk);
        // The scan folds into the picked line, so the row count stays at 4.
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(cell(2, 2) + " x " + cell(2, 6) + " = " + cell(2, 7), kMilk + " x 2 = 11.50");
        // The net is 2.30 + 11.50 = 13.80, the gross 12.00 and the VAT 1.80, with quantity 3.
        QCOMPARE(totals(), (QStringList{"3", "12.00", "1.80", "13.80"}));
    }

    void logout_data()
    {
        billStateColumns();
        QTest::newRow("empty entry row") << QString() << false << true;
        // A barcode that is only typed into the entry row does not block logout; only a committed
        // line does.
        QTest::newRow("barcode typed, not committed") << kMilk << false << true;
        QTest::newRow("one scanned item") << QString() << true << false;
    }
    void logout()
    {
        QFETCH(bool, allowed);
        auto& w = openSaleInBillState();
        press(&w, Qt::Key_F9);
        // The dashboard appears only when logout is allowed; the sale window is never unloaded by
        // this command.
        QCOMPARE(formLoaded<frmDashboard>() && form<frmDashboard>().isVisible(), allowed);
        // The sale window stays open either way.
        QVERIFY(formLoaded<frmItemSale>());
        QVERIFY(w.isVisible());
        if (allowed) {
            QVERIFY(Messages::shown().isEmpty());
        } else {
            QCOMPARE(Messages::last(), QStringLiteral("please clear the items or make bill for logout!"));
            // The refusal is an information message titled with the product name, and the bill
            // keeps its line and entry row.
            QCOMPARE(Messages::shown().last().icon, MbIcon::Information);
            QCOMPARE(Messages::shown().last().title, productName());
            QCOMPARE(grid()->Rows(), 3);
        }
    }

    void closeTally_data()
    {
        billStateColumns();
        QTest::newRow("empty bill") << QString() << false << true;
        // Unlike logout, closing the tally is refused even for a barcode that was typed but not
        // committed.
        QTest::newRow("barcode typed") << kMilk << false << false;
        QTest::newRow("lines on the bill") << QString() << true << false;
    }
    void closeTally()
    {
        QFETCH(bool, allowed);
        auto& w = openSaleInBillState();
        w.CmddropPayout_click();
        QVERIFY(formLoaded<frmItemSale>());
        if (allowed) {
            // When allowed, the sale window is disabled while the close-tally window, found by
            // object name, is shown.
            QVERIFY(!w.isEnabled());
            bool shown = false;
            for (QWidget* t : QApplication::topLevelWidgets())
                shown = shown || (t->objectName() == QStringLiteral("frmclosedroppayout") && t->isVisible());
            QVERIFY(shown);
        } else {
            QVERIFY(w.isEnabled());
            QCOMPARE(Messages::last(), QStringLiteral("Please Cancel or Save the Current Bill to close the tally"));
            // The refusal here is a critical message titled with the application title, not the
            // product name.
            QCOMPARE(Messages::shown().last().icon, MbIcon::Critical);
            QCOMPARE(Messages::shown().last().title, applicationTitle());
        }
    }

    void refusesEveryCloseRequest()
    {
        auto& w = openSale();
        scanAndConfirm(kMilk);
        // Both the window's close and Unload return false while the program is running, and the
        // bill stays as it was.
        QVERIFY(!w.close());
        QVERIFY(!w.Unload());
        QVERIFY(formLoaded<frmItemSale>());
        QVERIFY(w.isVisible());
        QCOMPARE(cell(1, 2), kMilk);
        // When the program ends nothing is refused.
        forms::setEnding(true);
        QVERIFY(w.Unload());
        QVERIFY(!formLoaded<frmItemSale>());
        forms::setEnding(false);
    }

    void escapePressesCancel()
    {
        // Escape in a box or in the grid presses the bill's Cancel button,
        // and Logout's while the window is cleared.
        auto& w = openSale();
        // The window must be active for the Escape key events to be delivered as they are in use.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy cancel(w.cmdCancel, &QPushButton::clicked);
        QSignalSpy logout(w.cmdClose, &QPushButton::clicked);
        QTest::keyClicks(grid(), QStringLiteral("12"));
        QTest::keyClick(grid(), Qt::Key_Escape);
        QCOMPARE(cancel.count(), 1);
        // Escape leaves the typed barcode in place; it only presses Cancel.
        QCOMPARE(cell(1, 2), QStringLiteral("12"));
        // Cancel asks for a supervisor; leave that question unanswered.
        form<frmconfirmadminuser>().cmdExit->click();
        w.txtAmoundReceived->setFocus();
        QTest::keyClick(w.txtAmoundReceived, Qt::Key_Escape);
        QCOMPARE(cancel.count(), 2);
        form<frmconfirmadminuser>().cmdExit->click();
        // After clearfields the cancel button is Logout, so the same Escape now presses Logout
        // instead.
        w.clearfields();
        QTest::keyClick(w.txtAmoundReceived, Qt::Key_Escape);
        QCOMPARE(logout.count(), 1);
    }

    void disabledWindowTakesNoShortcut()
    {
        auto& w = openSale();
        // While the window is disabled, triggering menu actions does nothing: Get Cash and Edit
        // Qty both leave the cursor in column 2.
        w.setEnabled(false);
        w.mnugetcash->trigger();
        w.mnueditqty->trigger();
        QCOMPARE(grid()->Col(), 2);
        w.setEnabled(true);
        // Once the window is enabled again, Edit Qty moves to QTY even on an empty bill.
        w.mnueditqty->trigger();
        QCOMPARE(grid()->Col(), 6);
    }

    void headerShowsUserLoggedInNow()
    {
        const auto login = [](const QString& name, const QString& password) {
            form<frmIntro>().Show();
            form<frmIntro>().txtUserName->setText(name);
            form<frmIntro>().txtPassword->setText(password);
            QTest::mouseClick(form<frmIntro>().LBLGO, Qt::LeftButton);
            QVERIFY(formLoaded<frmDashboard>());
            QTest::mouseClick(form<frmDashboard>().lblcmdsales, Qt::LeftButton);
        };
        login(QStringLiteral("admin"), QStringLiteral("admin123"));
        auto& w = sale();
        // The admin user has id 1 and no open shift on the till, so the shift code reads 0.
        QCOMPARE(w.txtuserid->text(), QStringLiteral("1"));
        QCOMPARE(w.txtopencode->text(), QStringLiteral("0"));
        const QString number = w.TxtInVoiceNo->text();

        // Logout from the bill, then the tile menu's logout: the exit
        // question is answered No and the login window comes back.
        w.cmdClose_click();
        QVERIFY(form<frmDashboard>().isVisible());
        // The queued No answers the exit question that the dashboard's logout asks, so the login
        // window returns instead of the program ending.
        Messages::answer(MbResult::No);
        QTest::mouseClick(form<frmDashboard>().lblcmdlgout, Qt::LeftButton);
        QVERIFY(form<frmIntro>().isVisible());
        // Meanwhile the cashier's shift was opened on this till.
        db().exec(QStringLiteral(
            "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-01', '08:00:00', 100, 0, 100, 0, 1)"));
        login(QStringLiteral("cashier"), QStringLiteral("cash123"));

        // The sale window is reused across logins, so the header fields are filled again on each
        // login while the invoice number is kept.
        QVERIFY(&sale() == &w); // the same window, not loaded again
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.txtusername->text(), QStringLiteral("cashier"));
        QCOMPARE(w.txtopencode->text(), QStringLiteral("5"));
        QCOMPARE(w.TxtInVoiceNo->text(), number);
    }

    void clearfieldsThenNewBill()
    {
        auto& w = openSale();
        scanAndConfirm(kMilk);
        w.txtAmoundReceived->setText(QStringLiteral("10"));
        w.clearfields();
        // After clearfields the net box reads 0.00 and the balance 0, while the other totals and
        // header boxes are left empty.
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("0.00"));
        QCOMPARE(w.txtBalanceAmount->text(), QStringLiteral("0"));
        for (TextBox* t : {w.txtgrossamount, w.txtVATAmount, w.txttotqty, w.txttotitems, w.TxtInVoiceNo,
                           w.txtSoldTo, w.txtAmoundReceived})
            QVERIFY2(t->text().isEmpty(), qPrintable(t->objectName()));
        // Only the header row remains, with no entry row, until a new bill is started.
        QCOMPARE(grid()->Rows(), 1);
        QCOMPARE(w.cancelButton(), static_cast<QAbstractButton*>(w.cmdClose));
        // enable() returns the window to the no-bill state: billMode 0 and Tender disabled.
        w.enable();
        QCOMPARE(w.billMode, qint16(0));
        QVERIFY(!w.cmdSave->isEnabled());
        // Starting a new bill puts back the entry row, the default customer and Cancel as the
        // cancel button, ready for a scan.
        w.cmdNew_Click();
        QCOMPARE(w.billMode, qint16(1));
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Cash Customer"));
        QCOMPARE(w.cancelButton(), static_cast<QAbstractButton*>(w.cmdCancel));
        QVERIFY(grid()->IsEditing());
        scanAndConfirm(kBread);
        QCOMPARE(cell(1, 2), kBread);
    }

private:
    // Two places, as the window shows money, so the expected net in getCash can be built from the
    // bread price plus the line amount.
    static QString format(double v) { return QString::number(v, 'f', 2); }
};

QUENNOR_TEST_MAIN(TestSale)
#include "test_sale.moc"
