// The opening-stock window: a new entry from the tile, the sales-point pick
// list, lines through the entry row, editing and removing lines, the keys,
// Cancel and Close, the save with its refusals, failures and bill.
#include "CaseSetup.h"
#include "Fixture.h"
#include "GridText.h"
#include "SaveRecord.h"
#include "StockEntryDriver.h"

#include "app/AmountInWords.h"
#include "app/Session.h"
#include "app/StockEntryRow.h"
#include "app/frmDashboard.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/ReportControl.h"
#include "platform/ReportRender.h"
#include "platform/System.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QDateEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

using namespace testenv;
using namespace stockentry;

namespace {

// initTestCase hands this fixed moment to fixClockHideReports, so the window's date and time boxes
// can be compared exactly.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 15, 30));

// Sales points, a user, groups and items. A has stock, B none (its StockIn
// was never set), C more out than in.
const QString kShop = QStringLiteral(
    "insert into App_UserManagement(id,uname,upassword,username,UType) values"
    " (1,'admin','a','Admin',1),(2,'cashier','c','Cashier',0);\n"
    "insert into App_WarehouseMaster values(1,'Main Store'),(2,'Branch'),(3,'Brook''s [North]'),(4,'Brook''s (South)');\n"
    "insert into Item_MerchandizeCategory(MCID,MerchandizeCategory) values"
    " (1,'Food'),(2,'Fozen'),(3,'Toys'),(4,'Kid''s Corner');\n"
    "insert into Item_Master(itemid,itemname,MCId,CostRate,SalesRate,StockIn,Stockout) values"
    " (11,'Apple',1,5,9,10,0),(12,'Biscuit',1,6,8,NULL,NULL),(13,'Cake',1,4,6,0,2),"
    " (31,'Yoyo',3,2,3,4,0),(7,'Yoyo',2,9,9,1,0),(41,'Kid''s Cup',4,1,2,0,0);\n");

// The helpers below reach the window through this accessor and keep no reference across calls.
frmOpeningStockEntry& win() { return form<frmOpeningStockEntry>(); }

QPoint cellPoint(FlexGrid* g, int r, int c)
{
    // Hidden columns have no width: aim at the line number.
    return g->visualRect(g->model()->index(r, c)).center();
}
void clickLine(int r)
{
    FlexGrid* g = win().FlxItemDetailes;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellPoint(g, r, colSlNo));
    // QTRY_COMPARE keeps processing events until the grid's current row follows the click, so the
    // next step does not act on the old row.
    QTRY_COMPARE(g->Row(), r);
}
void doubleClickLine(int r)
{
    FlexGrid* g = win().FlxItemDetailes;
    // The single click first makes the line current, so the double click acts on the line the test
    // means.
    clickLine(r);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellPoint(g, r, colSlNo));
}

// Opens the window from the tile menu.
frmOpeningStockEntry& openFromTile()
{
    // A test that logged in itself keeps its user; otherwise the cashier (id 2) is used.
    if (currentUserName.isEmpty())
        logInAs(2, QStringLiteral("cashier"));
    form<frmDashboard>().Show();
    QTest::mouseClick(form<frmDashboard>().lblcmdopening, Qt::LeftButton);
    auto& w = win();
    w.activateWindow();
    // QVERIFY returns on failure, which a function returning a reference cannot do, so it runs
    // inside a lambda. A failure there ends only the lambda, and the window is still returned.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
    return w;
}

// From the sales-point box: picks the point by the typed prefix, then the
// opening number and remarks; the focus ends in the group box.
void header(const QString& point, const QString& openingNo, const QString& remarks)
{
    // Ctrl+A selects what the box holds, so the typed prefix replaces it. Down moves into the pick
    // list, and Enter takes its first row and moves on to the opening number box.
    keyAtFocus(Qt::Key_A, Qt::ControlModifier);
    typeAtFocus(point);
    keyAtFocus(Qt::Key_Down);
    enterAtFocus();
    // Each Enter moves on: from the number box to the remarks box, and from the remarks box to the
    // group box.
    typeAtFocus(openingNo);
    enterAtFocus();
    typeAtFocus(remarks);
    enterAtFocus();
}

QStringList column(int col) { return gridColumn(win().FlxItemDetailes, col); }

QStringList lineCells(int r)
{
    QStringList out;
    // These are columns 0 to 8 in the order the expected lines show them: item id, line number,
    // group, item, quantity, rate, sales rate, total and average cost.
    for (int c = 0; c < 9; ++c)
        out << win().FlxItemDetailes->TextMatrix(r, c);
    return out;
}

// Nothing of an entry was written, and the items are as the fixture made them.
void nothingWritten()
{
    QCOMPARE(countRows(QStringLiteral("Item_OpeningStock")), 0);
    QCOMPARE(countRows(QStringLiteral("Item_OpeningStockDetails")), 0);
    // Apple keeps 10 in stock at sales rate 9 and cost 5. The empty field is Biscuit's StockIn,
    // which the shop rows leave NULL.
    QCOMPARE(rowTexts(QStringLiteral("select itemid,StockIn,SalesRate,CostRate from Item_Master where itemid in "
                                     "(11,12) order by itemid")),
             (QStringList{"11|10|9|5", "12||8|6"}));
}

// From the sales-point box: a sales point, opening number 15 and the two
// lines of A and B; the focus ends in the group box.
void twoLineEntry()
{
    // "Br" picks Branch (code 2), and the remarks hold an apostrophe and square brackets.
    header(QStringLiteral("Br"), QStringLiteral("15"), QStringLiteral("O'Brien [A]"));
    addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
    // The third decimal of 7.333 shows how the rate, total and average are rounded in the grid and
    // in the stored rows.
    addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("3"), QStringLiteral("7.333"),
            QStringLiteral("9"));
}

} // namespace

class TestOpeningStock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fixClockHideReports(kNow); }

    void init()
    {
        // Every test starts from the same shop rows, and clearing the report runs lets a test
        // count only the bills it printed.
        freshCase(kShop);
        ReportControl::clearRuns();
    }

    // The statement hook is dropped, so a hook set by a test that stopped early does not reach the
    // next test.
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ the road

    void roadFromTileToSavedEntry()
    {
        logInAs(2, QStringLiteral("cashier"));
        auto& w = openFromTile();
        QVERIFY(w.isVisible());
        // Opening the window leaves the dashboard loaded.
        QVERIFY(formLoaded<frmDashboard>()); // the tile menu stays open
        QCOMPARE(w.windowTitle(), QStringLiteral("Opening Stock Entry"));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtsalespoint"));
        // With Item_OpeningStock empty, the provisional entry number is 1.
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("1"));
        QCOMPARE(w.txttillno->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("cashier"));
        QCOMPARE(w.DtpInvDate->date(), kNow.date());
        QCOMPARE(w.DtpInvDate->text(), QStringLiteral("12/Dec/2026"));
        QCOMPARE(w.dtpinvtime->time(), kNow.time());
        QCOMPARE(w.check, 1);
        // A new entry starts with New and Edit off and Save and Delete on. The date cannot be
        // changed, and the rate box waits for an accepted quantity.
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(!w.cmdEdit->isEnabled());
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(w.CmdDelete->isEnabled());
        QVERIFY(!w.DtpInvDate->isEnabled());
        QVERIFY(!w.txtpurrate->isEnabled());
        // The two rows are the header row and one empty starting line.
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(w.FlxItemDetailes->TextMatrix(0, colTotal), QStringLiteral("Tot Amnt"));
        // The item id and average cost columns are hidden with zero width, which is why cellPoint
        // aims at the line number.
        QCOMPARE(w.FlxItemDetailes->ColWidth(colItemId), 0);
        QCOMPARE(w.FlxItemDetailes->ColWidth(colAvgCost), 0);

        // Sales point "Br": Branch (2) comes before Brook's (3).
        typeAtFocus(QStringLiteral("Br"));
        QVERIFY(!w.flxsalespoint->isHidden());
        // The list holds the header and the three points starting with "Br"; Main Store is not
        // listed.
        QCOMPARE(w.flxsalespoint->Rows(), 4);
        QCOMPARE(w.flxsalespoint->TextMatrix(1, 1), QStringLiteral("Branch"));
        keyAtFocus(Qt::Key_Down);
        QCOMPARE(focusedNow(), static_cast<QWidget*>(w.flxsalespoint));
        enterAtFocus();
        QCOMPARE(w.txtsalespoint->text(), QStringLiteral("Branch"));
        QCOMPARE(w.txtspcode->text(), QStringLiteral("2"));
        QVERIFY(w.flxsalespoint->isHidden());
        // Picking hides the list and cuts it back to its header row.
        QCOMPARE(w.flxsalespoint->Rows(), 1);
        QCOMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        typeAtFocus(QStringLiteral("15"));
        enterAtFocus();
        QCOMPARE(focusedName(), QStringLiteral("txtremarkdesc"));
        typeAtFocus(QStringLiteral("O'Brien [A]"));
        enterAtFocus();
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));

        // A: the pick shows its stock and cost, quantity 5 at 8 gives 40 and 6.
        typeAtFocus(QStringLiteral("Fo"));
        QCOMPARE(w.flxitemgroup->Rows(), 3); // Food, Fozen
        // Enter on the typed group moves the focus into the list, and a second Enter takes the
        // list's first row.
        enterAtFocus();
        QCOMPARE(focusedNow(), static_cast<QWidget*>(w.flxitemgroup));
        enterAtFocus();
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Food"));
        QCOMPARE(w.txtmcid->text(), QStringLiteral("1"));
        QCOMPARE(focusedName(), QStringLiteral("txtItemName"));
        typeAtFocus(QStringLiteral("App"));
        // Two Enters: the first enters the item list and the second picks Apple.
        enterAtFocus();
        enterAtFocus();
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Apple"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("11"));
        // Stock in hand is StockIn less Stockout, 10 − 0. The piece cost, average cost and rate
        // boxes start at the item's cost 5, and the sales rate box at its sales rate 9.
        QCOMPARE(w.txtstockinhand->text(), QStringLiteral("10"));
        QCOMPARE(w.txtpcscost->text(), QStringLiteral("5"));
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("5"));
        QCOMPARE(w.txtpurrate->text(), QStringLiteral("5"));
        QCOMPARE(w.txtsalesrate->text(), QStringLiteral("9"));
        QCOMPARE(focusedName(), QStringLiteral("txtpurchaseqty"));
        typeAtFocus(QStringLiteral("5"));
        enterAtFocus();
        // The rate box is enabled only once a whole quantity has been accepted.
        QVERIFY(w.txtpurrate->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtpurrate"));
        typeAtFocus(QStringLiteral("8"));
        enterAtFocus();
        // 5 × 8 = 40. The average cost is (10 × 5 + 5 × 8) / (10 + 5) = 90 / 15 = 6.
        QCOMPARE(w.txttotamount->text(), QStringLiteral("40"));
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("6"));
        QCOMPARE(focusedName(), QStringLiteral("txtsalesrate"));
        typeAtFocus(QStringLiteral("12"));
        enterAtFocus();
        QCOMPARE(focusedName(), QStringLiteral("txttotamount"));
        enterAtFocus();
        // The new line goes into row 1, with rates and total in two decimals. The entry row is
        // then emptied, and the focus returns to the group box for the next line.
        QCOMPARE(lineCells(1), (QStringList{"11", "1", "Food", "Apple", "5", "8.00", "12.00", "40.00", "6.00"}));
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        QVERIFY(w.txtitemid->text().isEmpty());

        // B: no stock, quantity 3 at 7.333 gives 21.999 and 7.33.
        pickGroupAndItem(QStringLiteral("Fo"), QStringLiteral("Bis"));
        // Biscuit's NULL StockIn shows as 0.
        QCOMPARE(w.txtstockinhand->text(), QStringLiteral("0"));
        typeAtFocus(QStringLiteral("3"));
        enterAtFocus();
        typeAtFocus(QStringLiteral("7.333"));
        enterAtFocus();
        // 3 × 7.333 = 21.999 stays unrounded in the box. With no stock, the average is 21.999 / 3
        // = 7.333, shown as 7.33.
        QCOMPARE(w.txttotamount->text(), QStringLiteral("21.999"));
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("7.33"));
        typeAtFocus(QStringLiteral("9"));
        enterAtFocus();
        enterAtFocus();
        QCOMPARE(column(colSlNo), (QStringList{"2", "1"}));
        // The grid holds the rate as 7.33 and the total 21.999 as 22.00.
        QCOMPARE(lineCells(1), (QStringList{"12", "2", "Food", "Biscuit", "3", "7.33", "9.00", "22.00", "7.33"}));
        QCOMPARE(w.FlxItemDetailes->Row(), 2);

        // Discount 5: gross 62.00, net 57.00; Enter moves to Save.
        clickInto(w.txtdiscountamount);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("5"));
        // Gross is 40.00 + 22.00 = 62.00 with no VAT, and net is 62.00 − 5 = 57.00. The boxes
        // follow each key without waiting for Enter.
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("62.00"));
        QCOMPARE(w.txtVATtotal->text(), QStringLiteral("0.00"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("57.00"));
        enterAtFocus();
        QCOMPARE(focusedName(), QStringLiteral("cmdSave"));

        // The answer is set before the key that shows the question. Yes to the saved question asks
        // for the bill.
        Messages::answer(MbResult::Yes);
        SaveRecord record;
        enterAtFocus();
        QCOMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kSavedQuestion});
        QCOMPARE(Messages::shown().first().icon, MbIcon::Information);
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNo);
        // Were the answer to the commit lost, the entry would be found
        // stored; one of its id under another transaction is another.
        QCOMPARE(record.check(QStringLiteral("update Item_OpeningStock set TransNo = 2 where entryId = 1")),
                 QStringLiteral("Opening stock entry 1 of TILL1 (total 57.00, 2 lines)"));

        // The header row holds, among other fields, entry 1, opening number 15, the session's date
        // and till, and the remarks with square brackets stored as parentheses. It also holds
        // gross 62, VAT 0, discount 5, net 57 and the net in words with outer blanks trimmed.
        QCOMPARE(rowFields(QStringLiteral("select * from Item_OpeningStock")),
                 (QList<QStringList>{{"1", "15", "2026-12-12", "TILL1", "2", "O'Brien (A)", "0", "2", "8", "62", "0",
                                      "5", "57", amountInWords(57).trimmed(), "0", "1", "2", "1"}}));
        // Each detail row stores the rate as shown, 7.33, and the total rounded to 22.
        QCOMPARE(rowFields(QStringLiteral("select * from Item_OpeningStockDetails order by SLNO")),
                 (QList<QStringList>{{"1", "11", "1", "Food", "Apple", "8", "5", "12", "40", "1", "1"},
                                     {"1", "12", "2", "Food", "Biscuit", "7.33", "3", "9", "22", "1", "1"}}));
        // Each item's stock rises by the line's quantity, its sales rate takes the line's and its
        // cost the line's average. Apple goes from 10 to 15 at 12 and 6, and Biscuit from NULL to
        // 3 at 9 and 7.33.
        QCOMPARE(rowTexts(QStringLiteral("select itemid,StockIn,SalesRate,CostRate from Item_Master where itemid in "
                                         "(11,12) order by itemid")),
                 (QStringList{"11|15|12|6", "12|3|9|7.33"}));
        // The save writes no voucher rows.
        QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 0);

        // One bill, straight to the printer, with both lines and the point.
        QCOMPARE(ReportControl::runs().size(), 1);
        const ReportControl::Run run = ReportControl::lastRun();
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QCOMPARE(run.templateName, QStringLiteral("rptOpeningStockBill.rpt"));
        QVERIFY(run.fileName.endsWith(QLatin1String("\\Reports\\rptOpeningStockBill.rpt")));
        // The bill selects by opening number, not by entry id, so every entry saved under 15
        // appears on it.
        QCOMPARE(run.formula, QStringLiteral("{Item_OpeningStock.Open_NO} = 15"));
        QCOMPARE(run.windowState, 2);
        QCOMPARE(run.destination, 1);
        QVERIFY(run.document);
        QStringList items;
        // The detail lines carry the item name in cell 2, in line-number order.
        for (const report::ReportLine& l : run.document->lines(report::Band::Detail))
            items << l.cell(2);
        QCOMPARE(items, (QStringList{"Apple", "Biscuit"}));
        bool branch = false;
        for (const report::ReportLine& l : run.document->body)
            branch = branch || l.text().contains(QLatin1String("Branch"));
        QVERIFY(branch);

        // An empty new entry, and one beep.
        QCOMPARE(sys::beepCount(), 1);
        // After the save, a new entry starts. The grid is cut to its header, and the header and
        // total boxes are emptied. The provisional number moves on to 2, while the till and user
        // stay.
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
        QVERIFY(w.txtsalespoint->text().isEmpty());
        QVERIFY(w.txtspcode->text().isEmpty());
        QVERIFY(w.TxtInVoiceNo->text().isEmpty());
        QVERIFY(w.txtremarkdesc->text().isEmpty());
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("2"));
        QCOMPARE(w.txttillno->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QVERIFY(w.txtgrossamount->text().isEmpty());
        QVERIFY(w.txtNetAmount->text().isEmpty());
        QVERIFY(w.txtdiscountamount->text().isEmpty());
        QCOMPARE(w.check, 1);
        // Unlike at opening, Edit is now enabled.
        QVERIFY(w.cmdEdit->isEnabled());
        QVERIFY(w.cmdSave->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        QCOMPARE(w.DtpInvDate->date(), kNow.date());
    }

    // The user is found by the login name whatever its case; a name with no
    // row keeps the logged-in id. The provisional number follows the table.
    void userAndProvisionalNumber()
    {
        // With an entry of id 6 already stored, the next number shown is 6 + 1 = 7.
        runSql(QStringLiteral("insert into Item_OpeningStock(entryId,Open_NO) values(6,3);"));
        // The login is id 9 with the name in capitals. The window takes id 2 from the user row
        // named cashier and shows the name as typed.
        logInAs(9, QStringLiteral("CASHIER"));
        auto& w = openFromTile();
        QCOMPARE(w.txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("CASHIER"));
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("7"));
        // Another station saves meanwhile: the next line added shows it.
        runSql(QStringLiteral("insert into Item_OpeningStock(entryId,Open_NO) values(7,3);"));
        header(QStringLiteral("Br"), QStringLiteral("1"), QString());
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("1"), QStringLiteral("5"),
                QStringLiteral("9"));
        // Adding a line reads the table again: 7 + 1 = 8.
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("8"));
        // Unloading closes the window, so the next openFromTile loads it afresh on the new
        // database.
        w.Unload();

        freshDatabase(kShop);
        logInAs(5, QStringLiteral("nobody"));
        auto& w2 = openFromTile();
        // No user row is named "nobody", so the login's own id 5 stays.
        QCOMPARE(w2.txtuserid->text(), QStringLiteral("5"));
    }

    // ------------------------------------------------------------ header

    void salesPointList()
    {
        auto& w = openFromTile();
        // An apostrophe is searched as itself; a bracket is searched as the
        // parenthesis the program stores for it.
        typeAtFocus(QStringLiteral("Brook's"));
        // "Brook's" finds both Brook's points, below the header row.
        QCOMPARE(w.flxsalespoint->Rows(), 3);
        QCOMPARE(w.flxsalespoint->TextMatrix(1, 1), QStringLiteral("Brook's [North]"));
        QCOMPARE(w.flxsalespoint->TextMatrix(2, 1), QStringLiteral("Brook's (South)"));
        // "Brook's [" is searched as "Brook's (", so only point 4, whose name holds a parenthesis,
        // is left; the stored "[North]" no longer matches.
        typeAtFocus(QStringLiteral(" ["));
        QCOMPARE(w.flxsalespoint->Rows(), 2);
        QCOMPARE(w.flxsalespoint->TextMatrix(1, 0), QStringLiteral("4"));
        // No match: a shown list with its header row only.
        typeAtFocus(QStringLiteral("x"));
        QVERIFY(!w.flxsalespoint->isHidden());
        QCOMPARE(w.flxsalespoint->Rows(), 1);
        // Down into a list that holds only its header keeps the focus in the box.
        keyAtFocus(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("txtsalespoint"));
        // Emptying the box hides the list; Down then does nothing.
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        keyAtFocus(Qt::Key_Backspace);
        QVERIFY(w.flxsalespoint->isHidden());
        keyAtFocus(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("txtsalespoint"));
        // Enter in the box does nothing.
        typeAtFocus(QStringLiteral("Ma"));
        enterAtFocus();
        QCOMPARE(focusedName(), QStringLiteral("txtsalespoint"));
        QVERIFY(w.txtspcode->text().isEmpty());
        // A double click picks; editing the name afterwards keeps the code.
        QTest::mouseDClick(w.flxsalespoint->viewport(), Qt::LeftButton, {}, cellPoint(w.flxsalespoint, 1, 1));
        QCOMPARE(w.txtsalespoint->text(), QStringLiteral("Main Store"));
        QCOMPARE(w.txtspcode->text(), QStringLiteral("1"));
        QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        clickInto(w.txtsalespoint);
        keyAtFocus(Qt::Key_End);
        typeAtFocus(QStringLiteral("s"));
        // Only a pick sets the code; typing changes the name alone.
        QCOMPARE(w.txtspcode->text(), QStringLiteral("1"));
    }

    void openingNumberStaysNumeric()
    {
        auto& w = openFromTile();
        clickInto(w.TxtInVoiceNo);
        typeAtFocus(QStringLiteral("1a"));
        // The letter is taken back after the key has landed, hence the QTRY.
        QTRY_COMPARE(w.TxtInVoiceNo->text(), QStringLiteral("1"));
        typeAtFocus(QStringLiteral("2"));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("12"));
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("."));
        // A lone point on an empty box becomes "0.".
        QTRY_COMPARE(w.TxtInVoiceNo->text(), QStringLiteral("0."));
    }

    // ------------------------------------------------------------ lines

    void groupAndItemLists()
    {
        // Sixty items, Toy 00 to Toy 59 with ids 100 to 159, are added to Toys (group 3). With
        // Yoyo 31, Toys holds 61 items, more than the list shows.
        runSql([] {
            QString sql = QStringLiteral("insert into Item_Master(itemid,itemname,MCId,CostRate,SalesRate) values");
            for (int i = 0; i < 60; ++i)
                sql += QStringLiteral("%1(%2,'Toy %3',3,1,2)").arg(i ? "," : "").arg(100 + i).arg(i, 2, 10, QChar('0'));
            return sql + QStringLiteral(";");
        }());
        auto& w = openFromTile();
        clickInto(w.txtitemgroup);
        // Enter in an empty group box lists every group, by name.
        enterAtFocus();
        QCOMPARE(focusedNow(), static_cast<QWidget*>(w.flxitemgroup));
        // The list holds the header and the four groups in name order: Food, Fozen, Kid's Corner
        // and Toys.
        QCOMPARE(w.flxitemgroup->Rows(), 5);
        QCOMPARE(w.flxitemgroup->TextMatrix(1, 0), QStringLiteral("Food"));
        QCOMPARE(w.flxitemgroup->TextMatrix(4, 0), QStringLiteral("Toys"));
        clickInto(w.txtitemgroup);
        // An apostrophe is searched as itself.
        typeAtFocus(QStringLiteral("Kid'"));
        // Only Kid's Corner is left, and its id 4 stands in column 1.
        QCOMPARE(w.flxitemgroup->Rows(), 2);
        QCOMPARE(w.flxitemgroup->TextMatrix(1, 1), QStringLiteral("4"));
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        keyAtFocus(Qt::Key_Backspace);
        // Emptying the box hides the list, and Down then stays in the box.
        QVERIFY(w.flxitemgroup->isHidden());
        keyAtFocus(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));

        // Toys: at most 50 items, by name, those containing the text.
        typeAtFocus(QStringLiteral("To"));
        // Enter moves into the list, and the second Enter picks Toys and moves on to the item box.
        enterAtFocus();
        enterAtFocus();
        enterAtFocus(); // empty item box: the group's first 50 items
        QCOMPARE(focusedNow(), static_cast<QWidget*>(w.flxitemlist));
        // The 61 Toys items are capped at 50, plus the header, and Toy 00 sorts first.
        QCOMPARE(w.flxitemlist->Rows(), 51);
        QCOMPARE(w.flxitemlist->TextMatrix(1, 0), QStringLiteral("Toy 00"));
        clickInto(w.txtItemName);
        typeAtFocus(QStringLiteral("y 5"));
        // "y 5" matches Toy 50 to Toy 59, giving ten rows and the header.
        QCOMPARE(w.flxitemlist->Rows(), 11);
        // A new group typed but not picked keeps the search in Toys.
        clickInto(w.txtitemgroup);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("Food"));
        clickInto(w.txtItemName);
        keyAtFocus(Qt::Key_End);
        typeAtFocus(QStringLiteral("9"));
        // Food holds no item matching "y 59", so finding Toy 59 shows the search still uses Toys.
        QCOMPARE(w.flxitemlist->Rows(), 2);
        QCOMPARE(w.flxitemlist->TextMatrix(1, 0), QStringLiteral("Toy 59"));

        // A repeated name takes the lowest item id; a double click picks and
        // shows the stock in hand as in less out.
        clickInto(w.txtItemName);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("Yoyo"));
        QTest::mouseDClick(w.flxitemlist->viewport(), Qt::LeftButton, {}, cellPoint(w.flxitemlist, 1, 0));
        // Item 7 belongs to group 2, not Toys, so the id is found by name alone. Its StockIn 1
        // less Stockout 0 gives 1.
        QCOMPARE(w.txtitemid->text(), QStringLiteral("7"));
        QCOMPARE(w.txtstockinhand->text(), QStringLiteral("1"));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtpurchaseqty"));

        // Cake (0 in, 2 out) picked by double click: -2.
        clickInto(w.txtitemgroup);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("Foo"));
        enterAtFocus();
        enterAtFocus();
        typeAtFocus(QStringLiteral("Cak"));
        QTest::mouseDClick(w.flxitemlist->viewport(), Qt::LeftButton, {}, cellPoint(w.flxitemlist, 1, 0));
        // Cake has 0 in and 2 out: 0 − 2 = −2.
        QCOMPARE(w.txtstockinhand->text(), QStringLiteral("-2"));
        // Quantity 2 at 5 on -2 in stock: no units, the average is the rate.
        typeAtFocus(QStringLiteral("2"));
        enterAtFocus();
        typeAtFocus(QStringLiteral("5"));
        enterAtFocus();
        // After the line, −2 + 2 = 0 units, so nothing is averaged and the average takes the rate,
        // 5.
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("5"));

        // An item name with an apostrophe is searched and found as itself.
        clickInto(w.txtitemgroup);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        // "d's" is found in the middle of "Kid's Cup", so the search matches anywhere in the name.
        pickGroupAndItem(QStringLiteral("Kid"), QStringLiteral("d's"));
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Kid's Cup"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("41"));
        QCOMPARE(focusedName(), QStringLiteral("txtpurchaseqty"));
    }

    // The Enter steps of the row refuse what is not a whole quantity or a
    // rate, and the sales rate below the purchase rate.
    void enterStepsRefuse()
    {
        auto& w = openFromTile();
        clickInto(w.txtitemgroup);
        pickGroupAndItem(QStringLiteral("Fo"), QStringLiteral("App"));
        // Empty quantity: the focus stays and the rate stays disabled.
        enterAtFocus();
        // An empty quantity is passed over without a message; only a quantity that was typed can
        // be refused.
        QCOMPARE(focusedName(), QStringLiteral("txtpurchaseqty"));
        QVERIFY(!w.txtpurrate->isEnabled());
        QVERIFY(Messages::shown().isEmpty());
        // A half, zero, negative or trailing-letter quantity brings the same message each time and
        // leaves the rate box disabled.
        for (const QString& bad : {QStringLiteral("2.5"), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("2x")}) {
            Messages::clear();
            keyAtFocus(Qt::Key_A, Qt::ControlModifier);
            typeAtFocus(bad);
            enterAtFocus();
            QCOMPARE(Messages::texts(), QStringList{kNoQty});
            QCOMPARE(focusedName(), QStringLiteral("txtpurchaseqty"));
            QVERIFY(!w.txtpurrate->isEnabled());
        }
        Messages::clear();
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("4"));
        enterAtFocus();
        // A comma in the rate is refused here, and no total is worked out from it.
        typeAtFocus(QStringLiteral("1,5"));
        enterAtFocus();
        QCOMPARE(Messages::texts(), QStringList{kBadPurRate});
        QCOMPARE(focusedName(), QStringLiteral("txtpurrate"));
        QVERIFY(w.txttotamount->text().isEmpty());
        typeAtFocus(QStringLiteral("6"));
        enterAtFocus();
        QCOMPARE(w.txttotamount->text(), QStringLiteral("24"));
        // 4 at 6 on 10 at 5: (24 + 50) / 14 = 5.2857...
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("5.29"));

        Messages::clear();
        // A sales rate of 5.99 is below the rate 6, so the focus goes back to the rate with its
        // text selected for retyping.
        typeAtFocus(QStringLiteral("5.99"));
        enterAtFocus();
        QCOMPARE(Messages::texts(), QStringList{kSalesBelowCost});
        QCOMPARE(focusedName(), QStringLiteral("txtpurrate"));
        QCOMPARE(w.txtpurrate->selectedText(), QStringLiteral("6"));
        clickInto(w.txtsalesrate);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("abc"));
        Messages::clear();
        enterAtFocus();
        QCOMPARE(Messages::texts(), QStringList{kBadSalesRate});
        // Equal to the rate: accepted, the total is rate x quantity.
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("6"));
        // The total is 6 × 4 = 24.
        enterAtFocus();
        QCOMPARE(focusedName(), QStringLiteral("txttotamount"));
        QCOMPARE(w.txttotamount->text(), QStringLiteral("24"));
    }

    // Each refusal of the add step: its message, where the focus goes, and
    // a grid left as it was.
    void addStepRefusals_data()
    {
        // setup names the one box spoilt after a full row, message is the text the add step must
        // show, and focus is the box that must then hold the focus.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no group") << "nogroup" << kNoGroup << "txtitemgroup";
        QTest::newRow("group of blanks") << "blankgroup" << kNoGroup << "txtitemgroup";
        QTest::newRow("no item") << "noitem" << kNoItem << "txtItemName";
        // Retyping the picked name without picking it again counts as no item; only a pick sets
        // the item.
        QTest::newRow("typed item never picked") << "typeditem" << kNoItem << "txtItemName";
        QTest::newRow("no quantity") << "noqty" << kNoQty << "txtpurchaseqty";
        QTest::newRow("half quantity") << "halfqty" << kNoQty << "txtpurchaseqty";
        QTest::newRow("rate not a number") << "badrate" << kBadPurRate << "txtpurrate";
        // An empty sales rate leaves the focus in the total box rather than sending it to the
        // sales rate.
        QTest::newRow("no sales rate") << "nosales" << kNoSalesRate << "txttotamount";
        QTest::newRow("negative sales rate") << "negsales" << kBadSalesRate << "txtsalesrate";
        QTest::newRow("same item again") << "duplicate" << kDuplicate << "txtItemName";
    }
    void addStepRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto& w = openFromTile();
        clickInto(w.txtitemgroup);
        // For the duplicate case, Apple is already a line, so the full row below repeats it.
        if (setup == QLatin1String("duplicate"))
            addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"),
                    QStringLiteral("12"));
        const QStringList before = column(colItemId);

        // A full row, then one thing spoilt.
        pickGroupAndItem(QStringLiteral("Fo"), QStringLiteral("App"));
        typeAtFocus(QStringLiteral("5"));
        enterAtFocus();
        typeAtFocus(QStringLiteral("8"));
        enterAtFocus();
        typeAtFocus(QStringLiteral("12"));
        enterAtFocus();
        QCOMPARE(focusedName(), QStringLiteral("txttotamount"));
        // An empty text clears the box with Ctrl+A and Backspace; any other text overwrites the
        // selection.
        const auto retype = [](TextBox* box, const QString& text) {
            clickInto(box);
            keyAtFocus(Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                keyAtFocus(Qt::Key_Backspace);
            else
                typeAtFocus(text);
        };
        if (setup == QLatin1String("nogroup"))
            retype(w.txtitemgroup, {});
        else if (setup == QLatin1String("blankgroup"))
            retype(w.txtitemgroup, QStringLiteral("   "));
        else if (setup == QLatin1String("noitem"))
            retype(w.txtItemName, {});
        else if (setup == QLatin1String("typeditem"))
            retype(w.txtItemName, QStringLiteral("Apple"));
        else if (setup == QLatin1String("noqty"))
            retype(w.txtpurchaseqty, {});
        else if (setup == QLatin1String("halfqty"))
            retype(w.txtpurchaseqty, QStringLiteral("2.5"));
        else if (setup == QLatin1String("badrate"))
            retype(w.txtpurrate, QStringLiteral("8y"));
        else if (setup == QLatin1String("nosales"))
            retype(w.txtsalesrate, {});
        else if (setup == QLatin1String("negsales"))
            retype(w.txtsalesrate, QStringLiteral("-12"));
        // Retyping moved the focus, so it is sent back to the total box, where Enter adds a line.
        // For the duplicate case, the focus is still there from the row.
        if (setup != QLatin1String("duplicate"))
            clickInto(w.txttotamount);
        Messages::clear();
        enterAtFocus();
        QCOMPARE(Messages::texts(), QStringList{message});
        QCOMPARE(Messages::shown().first().icon, MbIcon::Information);
        QCOMPARE(focusedName(), focus);
        // The grid keeps the same lines in the same order.
        QCOMPARE(column(colItemId), before);
        // The refusal leaves the entry row's boxes filled; the quantity is empty only where the
        // setup emptied it.
        QVERIFY(!w.txtpurchaseqty->text().isEmpty() || setup == QLatin1String("noqty"));
        // Nothing of it reached the database.
        nothingWritten();
    }

    // Lines numbered 3, 2, 1; one taken back and added again keeps its
    // number and place; removing line 2 closes the gap (2, 1) and a line
    // added then is 3.
    void editingAndRemovingLines()
    {
        auto& w = openFromTile();
        // A double click on the empty starting row does nothing.
        doubleClickLine(1);
        // Nothing is taken into the entry row, and the grid keeps its header and empty line.
        QVERIFY(w.txtitemgroup->text().isEmpty());
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        clickInto(w.txtitemgroup);
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("3"), QStringLiteral("7.333"), QStringLiteral("9"));
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Cak"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("6"));
        QCOMPARE(column(colSlNo), (QStringList{"3", "2", "1"}));
        QCOMPARE(column(colItemName), (QStringList{"Cake", "Biscuit", "Apple"}));
        // The gross is 40 + 22 + 4 = 66.
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("66.00"));

        // Taking a line back while the group box holds text is refused.
        typeAtFocus(QStringLiteral("F"));
        doubleClickLine(2);
        QCOMPARE(Messages::texts(), QStringList{kEditRefused});
        // The grid still holds the header and three lines, so nothing was taken back.
        QCOMPARE(w.FlxItemDetailes->Rows(), 4);
        clickInto(w.txtitemgroup);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        keyAtFocus(Qt::Key_Backspace);
        Messages::clear();

        // Line 2 (Biscuit) back into the entry row: its own average cost.
        doubleClickLine(2);
        QVERIFY(Messages::shown().isEmpty());
        // The line leaves the grid while it sits in the entry row, and the gross drops by its
        // total: 66 − 22 = 44.
        QCOMPARE(column(colSlNo), (QStringList{"3", "1"}));
        QCOMPARE(w.txtslno->text(), QStringLiteral("2"));
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Food"));
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Biscuit"));
        QCOMPARE(w.txtpurchaseqty->text(), QStringLiteral("3"));
        QCOMPARE(w.txtpurrate->text(), QStringLiteral("7.33"));
        QCOMPARE(w.txtsalesrate->text(), QStringLiteral("9.00"));
        QCOMPARE(w.txttotamount->text(), QStringLiteral("22.00"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("12"));
        // Stock in hand and piece cost are read from the item again, while the average cost comes
        // from the line.
        QCOMPARE(w.txtstockinhand->text(), QStringLiteral("0"));
        QCOMPARE(w.txtpcscost->text(), QStringLiteral("6"));
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("7.33"));
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("44.00"));
        QVERIFY(w.flxitemgroup->isHidden());
        QVERIFY(w.flxitemlist->isHidden());
        // Added again: number 2, in its place, with its average cost.
        clickInto(w.txttotamount);
        enterAtFocus();
        QCOMPARE(column(colSlNo), (QStringList{"3", "2", "1"}));
        QCOMPARE(lineCells(2), (QStringList{"12", "2", "Food", "Biscuit", "3", "7.33", "9.00", "22.00", "7.33"}));

        // Delete asks with the item's name; No keeps, Yes removes.
        clickLine(2);
        Messages::answer(MbResult::No);
        QTest::mouseClick(w.CmdDelete, Qt::LeftButton);
        // The question names the item on the current line.
        QCOMPARE(Messages::last(), deleteQuestion(QStringLiteral("Biscuit")));
        QCOMPARE(Messages::shown().last().icon, MbIcon::Information);
        QCOMPARE(Messages::shown().last().buttons, MbButtons::YesNo);
        QCOMPARE(w.FlxItemDetailes->Rows(), 4);
        Messages::answer(MbResult::Yes);
        clickLine(2);
        // F8 brings the same question. With Yes the line goes, and Cake's number 3 closes the gap
        // to 2.
        keyAtFocus(Qt::Key_F8);
        QCOMPARE(column(colSlNo), (QStringList{"2", "1"}));
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("44.00"));
        clickInto(w.txtitemgroup);
        // The next number follows the line count: 2 lines, so 3.
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("8"));
        QCOMPARE(column(colSlNo), (QStringList{"3", "2", "1"}));

        // The remove picture takes the current line without a question.
        Messages::clear();
        clickLine(1);
        QTest::mouseClick(w.cmdRemove, Qt::LeftButton);
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(column(colSlNo), (QStringList{"2", "1"}));
        clickLine(1);
        QTest::mouseClick(w.cmdRemove, Qt::LeftButton);
        clickLine(1);
        QTest::mouseClick(w.cmdRemove, Qt::LeftButton);
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
        // With no lines, gross and the item count drop to zero.
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("0.00"));
        QCOMPARE(w.txttotitems->text(), QStringLiteral("0"));
    }

    // Apple (10 in stock at 5.00) is entered at 10 for 8.00; before the
    // entry is saved another station buys 10 at 7.00 (20 at 6.00). The saved
    // cost is worked out from the stock as it stands at the save, not as the
    // line showed it: (20 x 6.00 + 10 x 8.00) / 30.
    void costAveragesOverStockChangedSinceEntry()
    {
        auto& w = openFromTile();
        header(QStringLiteral("Br"), QStringLiteral("15"), QString());
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("10"), QStringLiteral("8"),
                     QStringLiteral("12"));
        // At entry, the average is (10 × 5 + 10 × 8) / 20 = 130 / 20 = 6.50.
        QCOMPARE(lineCells(1).at(colAvgCost), QStringLiteral("6.50"));
        // This stands in for the other station's purchase: Apple now has 20 in stock at cost 6.
        runSql(QStringLiteral("UPDATE Item_Master SET StockIn = StockIn + 10, CostRate = 6 WHERE itemid = 11;"));
        Messages::answer(MbResult::No);
        // Answering No to the saved question skips the bill.
        w.cmdSave->click();
        // Stock becomes 20 + 10 = 30, and the cost is (20 × 6 + 10 × 8) / 30 = 200 / 30 =
        // 6.666..., stored as 6.67. The sales rate comes from the line.
        QCOMPARE(rowTexts(QStringLiteral("select StockIn, SalesRate, CostRate from Item_Master where itemid = 11")),
                 QStringList{"30|12|6.67"});
    }

    // A line taken back and added again keeps its own average cost, and the
    // save writes that cost; entering the rate again works it out afresh.
    void retakenLineKeepsItsAverageCost()
    {
        auto& w = openFromTile();
        header(QStringLiteral("Br"), QStringLiteral("15"), QString());
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("8"));
        // Apple is in row 2, below the newer Biscuit.
        doubleClickLine(2); // Apple
        // Apple at 5 × 8 on 10 at 5 gives 90 / 15 = 6, the line's own value brought back.
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("6"));
        clickInto(w.txttotamount);
        enterAtFocus();
        QCOMPARE(lineCells(2).at(colAvgCost), QStringLiteral("6.00"));
        // Biscuit back, its rate entered again: 2 at 7 on no stock.
        doubleClickLine(1);
        clickInto(w.txtpurrate);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus(QStringLiteral("7"));
        enterAtFocus();
        // Biscuit at 2 × 7 = 14 on no stock gives 14 / 2 = 7.
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("7"));
        // Enter in the sales rate box and then in the total box adds the line back.
        enterAtFocus();
        enterAtFocus();
        Messages::answer(MbResult::No);
        w.cmdSave->click();
        // Apple's saved cost 6 agrees with (10 × 5 + 5 × 8) / 15. Biscuit's is the new 7, not the
        // 6 its line first had.
        QCOMPARE(rowTexts(QStringLiteral("select itemid,StockIn,CostRate from Item_Master where itemid in (11,12) "
                                         "order by itemid")),
                 (QStringList{"11|15|6", "12|2|7"}));
        // No bill is printed because the saved question was answered No.
        QVERIFY(ReportControl::runs().isEmpty());
    }

    // ------------------------------------------------------------ Cancel, Close, keys

    void cancelWithOneLineEmptiesItInPlace()
    {
        auto& w = openFromTile();
        header(QStringLiteral("Br"), QStringLiteral("15"), QStringLiteral("note"));
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        // With one line, Cancel asks nothing.
        w.cmdCancel->click();
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        // The row stays but is emptied, except for its average cost cell. The number and remarks
        // are cleared, while the sales point and the gross 40.00 stay.
        QCOMPARE(lineCells(1), (QStringList{"", "", "", "", "", "", "", "", "6.00"}));
        QVERIFY(w.TxtInVoiceNo->text().isEmpty());
        QVERIFY(w.txtremarkdesc->text().isEmpty());
        QCOMPARE(w.txtsalespoint->text(), QStringLiteral("Branch"));
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("40.00"));
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        // The next line takes the emptied row's place, numbered 1 again.
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("8"));
        QCOMPARE(column(colSlNo), QStringList{"1"});
    }

    void cancelWithLinesAsks()
    {
        auto& w = openFromTile();
        header(QStringLiteral("Br"), QStringLiteral("15"), QString());
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("8"));
        // No: the lines stay with their numbers, the totals are emptied; a
        // line added then takes the next number.
        Messages::answer(MbResult::No);
        w.cmdCancel->click();
        QCOMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kCancelQuestion});
        // This question shows no icon, unlike the saved question.
        QCOMPARE(Messages::shown().first().icon, MbIcon::None);
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNo);
        QCOMPARE(column(colSlNo), (QStringList{"2", "1"}));
        QVERIFY(w.txtgrossamount->text().isEmpty());
        QVERIFY(w.txtdiscountamount->text().isEmpty());
        QVERIFY(w.txtNetAmount->text().isEmpty());
        // The sales point code survives the No.
        QCOMPARE(w.txtspcode->text(), QStringLiteral("2"));
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Cak"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("6"));
        QCOMPARE(column(colSlNo), (QStringList{"3", "2", "1"}));
        // Yes: the grid is cut to its header row.
        Messages::clear();
        Messages::answer(MbResult::Yes);
        w.cmdCancel->click();
        QCOMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kCancelQuestion});
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
        QVERIFY(w.cmdEdit->isEnabled());
    }

    void closeAndFunctionKeys()
    {
        // One line: Close drops it without a word.
        {
            auto& w = openFromTile();
            header(QStringLiteral("Br"), QStringLiteral("15"), QString());
            addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
            w.cmdClose->click();
            QTRY_VERIFY(!formLoaded<frmOpeningStockEntry>());
            QVERIFY(Messages::shown().isEmpty());
        }
        auto& w = openFromTile();
        // A reopened window starts empty; nothing of the closed entry survives.
        QCOMPARE(w.txtsalespoint->text(), QString()); // loaded afresh
        header(QStringLiteral("Br"), QStringLiteral("15"), QString());
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("8"));
        // Keys that do nothing, F4 included, and the hidden Tender item; the
        // menu itself is hidden.
        QVERIFY(!w.mnumenu->menuAction()->isVisible());
        QVERIFY(!w.mnutender->isVisible());
        QVERIFY(w.mnudeleterow->isVisible());
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7,
                          Qt::Key_F11, Qt::Key_F12})
            keyAtFocus(k);
        // Ctrl+F1 does nothing either.
        keyAtFocus(Qt::Key_F1, Qt::ControlModifier);
        // Esc does nothing before the first save.
        keyAtFocus(Qt::Key_Escape);
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        QVERIFY(formLoaded<frmOpeningStockEntry>());
        // F9 with two lines refuses.
        keyAtFocus(Qt::Key_F9);
        // With more than one line, F9 refuses and puts the focus on the grid.
        QCOMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kCloseRefused});
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        QVERIFY(formLoaded<frmOpeningStockEntry>());
        // Alt+C presses Cancel (No keeps the lines).
        Messages::clear();
        Messages::answer(MbResult::No);
        keyAtFocus(Qt::Key_C, Qt::AltModifier);
        // QTRY waits for the question that the Alt+C key brings.
        QTRY_COMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kCancelQuestion});
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);

        // After a save, Esc presses Close.
        Messages::clear();
        clickInto(w.txtsalespoint);
        // The header is filled again from the sales-point box, now with number 16.
        header(QStringLiteral("Br"), QStringLiteral("16"), QString());
        // Cancel emptied the totals: a line added works them out again.
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Cak"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("6"));
        Messages::answer(MbResult::No);
        // Alt+S saves the two kept lines and the new Cake line, and the No skips the bill.
        keyAtFocus(Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kSavedQuestion});
        QCOMPARE(countRows(QStringLiteral("Item_OpeningStock")), 1);
        // Esc after a save closes the window.
        keyAtFocus(Qt::Key_Escape);
        QTRY_VERIFY(!formLoaded<frmOpeningStockEntry>());
    }

    void findEditDoesNothing()
    {
        auto& w = openFromTile();
        // Cancel on the starting grid enables Edit.
        w.cmdCancel->click();
        QVERIFY(w.cmdEdit->isEnabled());
        // Edit changes nothing here: the window stays enabled, check stays 1 and Save stays on.
        w.cmdEdit->click();
        QVERIFY(w.isEnabled());
        QCOMPARE(w.check, 1);
        QVERIFY(w.cmdSave->isEnabled());
    }

    // ------------------------------------------------------------ save

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("starting grid") << "fresh" << "please Enter at least one item to Save it";
        QTest::newRow("no sales point") << "nopoint" << "please Enter the Sales Point";
        QTest::newRow("no opening number") << "nonumber" << "please Enter the Opening No";
        // An empty message means the save stops without showing any message box.
        QTest::newRow("zero sales rate") << "zerosales" << "";
        QTest::newRow("no line") << "nolines" << "No Item added in the Item List";
        QTest::newRow("net not above zero") << "bigdiscount"
                                             << "The Net amount can't be zero or negetive value, please change the values";
    }
    void saveRefusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        auto& w = openFromTile();
        if (setup != QLatin1String("fresh")) {
            // "zz" matches no sales point, so the code stays empty.
            header(setup == QLatin1String("nopoint") ? QStringLiteral("zz") : QStringLiteral("Br"),
                   setup == QLatin1String("nonumber") ? QString() : QStringLiteral("15"), QString());
            if (setup == QLatin1String("nopoint")) {
                // Nothing found: Down and Enter leave the box; go on by hand.
                clickInto(w.TxtInVoiceNo);
                typeAtFocus(QStringLiteral("15"));
                clickInto(w.txtitemgroup);
            }
            if (setup == QLatin1String("nonumber"))
                clickInto(w.txtitemgroup);
            addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
            // In the zero-sales setup, the second line carries rate 0 and sales rate 0.
            addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("1"),
                    setup == QLatin1String("zerosales") ? QStringLiteral("0") : QStringLiteral("6"),
                    setup == QLatin1String("zerosales") ? QStringLiteral("0") : QStringLiteral("8"));
        }
        if (setup == QLatin1String("nolines")) {
            // Removing row 1 twice takes out both lines.
            for (int i = 0; i < 2; ++i) {
                clickLine(1);
                QTest::mouseClick(w.cmdRemove, Qt::LeftButton);
            }
        }
        if (setup == QLatin1String("bigdiscount")) {
            clickInto(w.txtdiscountamount);
            keyAtFocus(Qt::Key_A, Qt::ControlModifier);
            // A discount of 48 against a gross of 40 + 6 = 46 leaves a net of −2.
            typeAtFocus(QStringLiteral("48"));
        }
        // The column is set to the line number first, so the zero-sales refusal's move to the
        // sales rate column can be seen.
        w.FlxItemDetailes->setCol(colSlNo);
        const int rows = w.FlxItemDetailes->Rows();
        Messages::clear();
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (setup == QLatin1String("zerosales"))
            QCOMPARE(w.FlxItemDetailes->Col(), int(colSalesRate));
        QCOMPARE(w.FlxItemDetailes->Rows(), rows);
        // There is no beep; the tests that save see one beep per save that went through.
        QCOMPARE(sys::beepCount(), 0);
        nothingWritten();
    }

    // The opening number is stored as a whole number that comes back as
    // typed: anything else is refused before a row is written.
    void openingNumberIsAWholeNumber_data() { addDocumentNumberRows(QStringLiteral("15")); }
    void openingNumberIsAWholeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        auto& w = openFromTile();
        // The opening number is left empty here and typed below, key by key.
        header(QStringLiteral("Br"), QString(), QString());
        // A key at a time, as a user types: the box takes back what is not a
        // number as each key lands.
        clickInto(w.TxtInVoiceNo);
        for (QChar ch : typed)
            typeAtFocus(QString(ch));
        QTRY_COMPARE(w.TxtInVoiceNo->text(), shown);
        clickInto(w.txtitemgroup);
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        Messages::clear();
        Messages::answer(MbResult::No);
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        // An empty stored column marks a text that the save must refuse.
        if (stored.isEmpty()) {
            QCOMPARE(Messages::texts(), QStringList{"The Opening No must be a whole number from 0 to 2147483647, "
                                                    "written in digits only; please correct it."});
            nothingWritten();
            QCOMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
            // The refused text is left selected in the number box, ready to be retyped.
            QCOMPARE(w.TxtInVoiceNo->selectedText(), shown);
        } else {
            QCOMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kSavedQuestion});
            // typeof must read integer, so the number was stored as a number and not as text.
            QCOMPARE(rowTexts(QStringLiteral("select cast(Open_NO as varchar(40)), typeof(Open_NO) from "
                                             "Item_OpeningStock")),
                     QStringList{stored + QStringLiteral("|integer")});
        }
    }

    // A failure at the second stock update leaves nothing written, says so,
    // and keeps the entry on screen to be saved again.
    void failureLeavesNothingWritten()
    {
        auto& w = openFromTile();
        twoLineEntry();
        // The second statement matching "update Item_Master" fails. Everything the save ran before
        // it, the first item update included, must be undone.
        failStatement(QStringLiteral("update Item_Master"), QStringLiteral("disk I/O error"), 2);
        w.cmdSave->click();
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QLatin1String("disk I/O error")));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Critical);
        // The hook is removed before checking, so the check's own statements and the second save
        // run normally.
        db().beforeStatement = nullptr;
        nothingWritten();
        // The entry stays on screen: both lines, sales point code 2 and provisional number 1.
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        QCOMPARE(w.txtspcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("1"));
        QCOMPARE(sys::beepCount(), 0);
        QVERIFY(ReportControl::runs().isEmpty());

        Messages::clear();
        Messages::answer(MbResult::No);
        w.cmdSave->click();
        QCOMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kSavedQuestion});
        QCOMPARE(countRows(QStringLiteral("Item_OpeningStockDetails"), QStringLiteral("entryId = 1")), 2);
        // Apple goes 10 + 5 = 15 and Biscuit NULL + 3 = 3, written once even though the first try
        // reached part of the save.
        QCOMPARE(rowTexts(QStringLiteral("select StockIn from Item_Master where itemid in (11,12) order by itemid")),
                 (QStringList{"15", "3"}));
    }

    // Entries saved one after the other share the transaction number and
    // may repeat an opening number; the bill then selects both.
    void repeatedOpeningNumber()
    {
        auto& w = openFromTile();
        header(QStringLiteral("Br"), QStringLiteral("15"), QString());
        addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("5"), QStringLiteral("8"), QStringLiteral("12"));
        Messages::answer(MbResult::No);
        w.cmdSave->click();
        clickInto(w.txtsalespoint);
        // "Ma" picks Main Store (code 1) for the second entry, under the same number 15.
        header(QStringLiteral("Ma"), QStringLiteral("15"), QString());
        addStockLine(QStringLiteral("Fo"), QStringLiteral("Bis"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("8"));
        Messages::answer(MbResult::Yes);
        w.cmdSave->click();
        // Both entries carry TransNo 1, and Wid follows each entry's sales point: 2, then 1.
        QCOMPARE(rowTexts(QStringLiteral("select entryId,Open_NO,TransNo,Wid from Item_OpeningStock order by entryId")),
                 (QStringList{"1|15|1|2", "2|15|1|1"}));
        QCOMPARE(ReportControl::runs().size(), 1);
        QStringList items;
        // Only the second save, answered Yes, prints. Its selection by number 15 takes the lines
        // of both entries.
        for (const report::ReportLine& l : ReportControl::lastRun().document->lines(report::Band::Detail))
            items << l.cell(2);
        QCOMPARE(items, (QStringList{"Apple", "Biscuit"}));
        // There is one beep per save.
        QCOMPARE(sys::beepCount(), 2);
    }

    // Two stations saving at the same moment get different entry ids.
    void twoProcessesSaveAtOnce()
    {
        // Each child saves 8 entries, 16 in all.
        const int entries = 8;
        QList<QProcess*> children;
        for (const QString& till : {QStringLiteral("TILL1PC"), QStringLiteral("TILL2PC")}) {
            auto* p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The child variables carry the ODBC ini path, the station name and the entry count.
            // Without the first, the child test skips.
            env.insert(QStringLiteral("QUENNOR_OPENING_CHILD"), odbcIniPath());
            env.insert(QStringLiteral("QUENNOR_CHILD_TILL"), till);
            env.insert(QStringLiteral("QUENNOR_CHILD_ENTRIES"), QString::number(entries));
            p->setProcessEnvironment(env);
            // Merged channels let the failure message show everything the child wrote.
            p->setProcessChannelMode(QProcess::MergedChannels);
            children << p;
        }
        for (QProcess* p : children)
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("childSavesEntries")});
        for (QProcess* p : children) {
            // Each child gets up to five minutes.
            QVERIFY(p->waitForFinished(300000));
            QVERIFY2(p->exitCode() == 0, p->readAll().constData());
        }
        QCOMPARE(countRows(QStringLiteral("Item_OpeningStock")), 2 * entries);
        // There are 16 rows with 16 distinct ids whose largest is 16. So no two saves shared an id
        // and, counting from 1, none was skipped.
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct entryId) from Item_OpeningStock")).toInt(), 2 * entries);
        QCOMPARE(db().scalar(QStringLiteral("select max(entryId) from Item_OpeningStock")).toInt(), 2 * entries);
        // Every entry owns exactly one detail line.
        QCOMPARE(rowFields(QStringLiteral("select count(*) from (select entryId from Item_OpeningStockDetails "
                                          "group by entryId having count(*) = 1)")),
                 (QList<QStringList>{{QString::number(2 * entries)}}));
        // Every save added one to Apple: 10 + 16 = 26.
        QCOMPARE(db().scalar(QStringLiteral("select StockIn from Item_Master where itemid = 11")).toInt(),
                 10 + 2 * entries);
    }

    // Runs only in the child processes started above: one station saving.
    void childSavesEntries()
    {
        const QByteArray ini = qgetenv("QUENNOR_OPENING_CHILD");
        // In the normal run this test only skips.
        if (ini.isEmpty())
            QSKIP("runs in a child process");
        // ODBCINI points the ODBC driver manager at the parent's ini, so the child opens the same
        // database.
        qputenv("ODBCINI", ini);
        // Each child works under its own station name.
        sys::setComputerNameOverride(qEnvironmentVariable("QUENNOR_CHILD_TILL"));
        QVERIFY(openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString()));
        auto& w = openFromTile();
        const int entries = qEnvironmentVariableIntValue("QUENNOR_CHILD_ENTRIES");
        for (int i = 0; i < entries; ++i) {
            clickInto(w.txtsalespoint);
            // Each entry gets opening number i + 1.
            header(QStringLiteral("Br"), QString::number(i + 1), QString());
            addStockLine(QStringLiteral("Fo"), QStringLiteral("App"), QStringLiteral("1"), QStringLiteral("5"),
                    QStringLiteral("9"));
            Messages::clear();
            // The No answer means the child prints no bill.
            Messages::answer(MbResult::No);
            w.cmdSave->click();
            QCOMPARE(Messages::texts(), QStringList{frmOpeningStockEntry::kSavedQuestion});
        }
    }
};

QUENNOR_TEST_MAIN(TestOpeningStock)
#include "test_openingstock.moc"
