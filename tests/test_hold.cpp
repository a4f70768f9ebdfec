// Holding and recalling bills, the held-bill list, and the two supervisor
// confirmations of the sale window: cancelling a bill and deleting a line.
#include "Fixture.h"
#include "Keyboard.h"
#include "SaleDriver.h"
#include "SaveRecord.h"
#include "SettledKeys.h"

#include "app/AmountInWords.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "app/Windows.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"
#include "sale/frmSearchHold.h"
#include "sale/frmconfirmadminuser.h"
#include "sale/frmrowdeleteuser.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

using namespace testenv;

namespace {

// Demo items (prices include VAT).
const QString kMilk = QStringLiteral("6281000010013");  // item 1, MLK001 Fresh Milk 1L 5.75
const QString kBread = QStringLiteral("6281000010099"); // item 9, BRD001 Arabic Bread 2.30
const QString kRice = QStringLiteral("6281000010174");  // item 17, RCE005 Basmati Rice 5kg 49.45

// The one button cmdholdrecall shows one of these two captions, and the tests read its caption to
// tell whether the next press holds or recalls.
const QString kHold = QStringLiteral("Hold  Ctrl+F1");
const QString kRecall = QStringLiteral("Recall  Ctrl+F1");
const QString kHoldedMessage = QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!");
const QString kInvalid = QStringLiteral(" Invalid Username or Password");

// On top of the demo shop: earlier sales, so that provisional sale numbers
// (100 on) and hold numbers (1 on) do not meet; the cashier's open shift;
// two more users.
const char* kFixture =
    "INSERT INTO POS_ItemSale VALUES (99, 99, '2026-11-30', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1,"
    " 5, 0.75, 5.75, 0, 5.75, 0, 0, 'Five riyals', '10:00:00', 0, 1, 1);\n"
    "INSERT INTO POS_OpeningCash VALUES (5, 'TILL1', 2, '2026-12-01', '08:00:00', 100, 0, 100, 0, 1);\n"
    "INSERT INTO App_UserManagement (id, uname, upassword, username, UType) VALUES"
    " (3, 'o''brien', 'it''s', 'Pat O''Brien', '2'),"
    " (4, 'boss', 'Boss[1]', 'Second Admin', '1');\n"
    // An item without a style code, sold by its barcode.
    "INSERT INTO Item_Master (itemid, itemcode, itemname, itemnameArabic, SalesRate, CostRate, EAN_Code) VALUES"
    " (201, NULL, 'Gift Wrap', NULL, 3.45, 1, '2000000000201');\n"
    "INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID) VALUES (201, '2000000000201', 10, 1);\n";

// The hold header table and the hold line table are counted separately, so a test can see that a
// bill's header and its lines come and go together.
int heldBills() { return countRows(QStringLiteral("POS_ItemSaleHold")); }
int heldLines() { return countRows(QStringLiteral("POS_SalesDetailesHold")); }

// The bill's lines as numbered item id and barcode, entry row aside.
QStringList billItems()
{
    // Row 0 is the header. Rows whose item id (column 1) is empty, such as the entry row, are
    // skipped, so a bill of bread alone reads {"1:9"}.
    QStringList l;
    for (int r = 1; r < grid()->Rows(); ++r)
        if (!cell(r, 1).isEmpty())
            l << cell(r, 0) + QLatin1Char(':') + cell(r, 1);
    return l;
}

QStringList listColumn(int c)
{
    // Reads column c of the held-bill list's grid below its header row; column 1 is the invoice
    // number as the list shows it.
    QStringList l;
    FlexGrid* g = form<frmSearchHold>().flxItemDetails;
    for (int r = 1; r < g->Rows(); ++r)
        l << g->TextMatrix(r, c);
    return l;
}

// Held bills written straight into the tables.
QString heldBill(int salesId, int invNo, const QString& till, int user, const QString& payment,
                 const QString& amounts = QStringLiteral("2, 3, 10, 1.5, 11.5, 0, 0, 0, 0"))
{
    // The nine numbers in `amounts` go in right after the payment code, so a test can give a held
    // bill its own totals.
    return QStringLiteral("INSERT INTO POS_ItemSaleHold VALUES (%1, %2, '2026-12-03', '%3', %4, '%5', %6,"
                          " 'words', '09:15:00', 0, 1, 1);\n")
        .arg(salesId)
        .arg(invNo)
        .arg(till)
        .arg(user)
        .arg(payment, amounts);
}
QString heldLine(int salesId, int slno, int item, const QString& barcode, const QString& rate, const QString& qty,
                 int wid = 1)
{
    // `wid` is the line's last varying value; recallRefusedWhenLinesCannotComeBack gives 9 to
    // lines whose sales point is gone.
    return QStringLiteral("INSERT INTO POS_SalesDetailesHold VALUES (%1, %2, %3, '%4', %5, %6, %7, 1);\n")
        .arg(salesId)
        .arg(slno)
        .arg(item)
        .arg(barcode, rate, qty)
        .arg(wid);
}

// The caption's colour is red while the button offers Recall and green while it offers Hold, as
// holdRingAnotherRecallFirst checks.
QColor captionColour() { return sale().cmdholdrecall->palette().color(QPalette::ButtonText); }

} // namespace

class TestHold : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts from a fresh database with kFixture on top. The statement hook, beep
        // count and shown messages are reset because the tests compare all three.
        freshDatabase(QString::fromLatin1(kFixture), true);
        db().beforeStatement = nullptr;
        sys::resetBeepCount();
        Messages::clear();
    }
    // Clears the failure hook even when a test stopped before clearing it itself, so a throwing
    // hook never reaches the next test.
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ hold

    void holdRingAnotherRecallFirst()
    {
        auto& w = openSale();
        QCOMPARE(w.cmdholdrecall->text(), kHold);
        scanAndConfirm(kMilk, QStringLiteral("2"));
        scanAndConfirm(kBread);
        scanAndConfirm(kRice);
        // Totals are quantity, gross, VAT and net. Prices include VAT, so 11.50 + 2.30 + 49.45 =
        // 63.25 net, which is 55.00 before 15% VAT of 8.25, and the quantity is 2 + 1 + 1 = 4.
        QCOMPARE(totals(), (QStringList{"4", "55.00", "8.25", "63.25"}));
        // The bill's date is kept so it can be compared with the stored header and, later, with
        // the recalled bill.
        const QDate day = w.DtpInvDate->date();

        // Ctrl+F1 holds the bill.
        SaveRecord record;
        w.mnuholdrecall->trigger();
        QCOMPARE(Messages::texts(), QStringList{kHoldedMessage});
        // Were the answer to the commit lost, the held bill would be found
        // stored; one of its number held on another till is another.
        QCOMPARE(record.check(QStringLiteral("update POS_ItemSaleHold set TillID = 'TILL2' where SalesId = 1")),
                 QStringLiteral("Held bill 1 of TILL1 (total 63.25, 3 lines)"));
        QCOMPARE(Messages::shown().last().icon, MbIcon::Information);
        QCOMPARE(Messages::shown().last().title, applicationTitle());
        // The header stores hold number 1 as both SalesId and InvNo and the shift 5 from the
        // fixture's open shift. Nothing has been received yet, so the balance equals the net
        // 63.25.
        QCOMPARE(rowTexts(QStringLiteral("select SalesId, InvNo, InvDate, TillID, UserID, Payment, TotItems, TotQty,"
                                         " GrosAmount, VatAmount, NetAmount, CashDiscound, AmountRecieved, BalanceAmount,"
                                         " Cardamount, AmountInWords, ShiftEntryID, CompanyID, StatusFlag"
                                         " from POS_ItemSaleHold")),
                 QStringList{QStringLiteral("1|1|%1|TILL1|2|1|3|4|55|8.25|63.25|0|0|63.25|0|%2|5|1|1")
                                 .arg(day.toString(Qt::ISODate), amountInWords(63.25))});
        // The lines are stored in scan order with SLNO 1 to 3, each with the rate and quantity as
        // rung.
        QCOMPARE(rowTexts(QStringLiteral("select * from POS_SalesDetailesHold order by SLNO")),
                 (QStringList{"1|1|1|" + kMilk + "|5.75|2|1|1", "1|2|9|" + kBread + "|2.3|1|1|1",
                              "1|3|17|" + kRice + "|49.45|1|1|1"}));
        // Only the fixture's earlier sale is in POS_ItemSale, so holding a bill writes no sale.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        // A fresh bill under a new provisional sale number; the button recalls next.
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(cell(1, 2), QString());
        // The fresh bill takes provisional number 100, which follows the fixture's sale 99.
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("0.00"));
        QCOMPARE(grid()->Col(), 2);
        QCOMPARE(w.billMode, qint16(1));
        QCOMPARE(sys::beepCount(), 1);
        QCOMPARE(w.cmdholdrecall->text(), kRecall);
        QCOMPARE(captionColour(), QColor(0xFF, 0, 0));

        // The next customer.
        scanAndConfirm(kBread, QStringLiteral("3"));
        Messages::clear();
        // With a bill in progress, Recall only opens the list. The sale window stays enabled, and
        // the caption flips back to Hold in green.
        w.cmdholdrecall->click();
        QVERIFY(formLoaded<frmSearchHold>());
        auto& list = form<frmSearchHold>();
        QVERIFY(list.isVisible());
        QVERIFY(w.isEnabled());
        QCOMPARE(list.lblTillID->text(), QStringLiteral("TILL1"));
        QCOMPARE(list.lblUser->text(), QStringLiteral("2"));
        QCOMPARE(list.lblusername->text(), QStringLiteral("cashier"));
        QCOMPARE(listColumn(1), QStringList{"1"});
        QCOMPARE(w.cmdholdrecall->text(), kHold);
        QCOMPARE(captionColour(), QColor(0x00, 0x80, 0x00));

        // The bill in progress is never overwritten by a recall.
        QTest::keyClick(list.flxItemDetails, Qt::Key_Return);
        QCOMPARE(Messages::texts(), QStringList{"please clear the items or make bill for recall!"});
        QVERIFY(formLoaded<frmSearchHold>());
        QCOMPARE(heldBills(), 1);
        QCOMPARE(heldLines(), 3);
        QCOMPARE(billItems(), QStringList{"1:9"});
        QCOMPARE(cell(1, 6), QStringLiteral("3"));

        // So the second bill is held too, and the first recalled.
        list.cmdClose->click();
        QVERIFY(!formLoaded<frmSearchHold>());
        // The button now offers Hold again, so this press holds the bread bill as hold 2, with a
        // net of 3 × 2.30 = 6.90.
        w.cmdholdrecall->click();
        QCOMPARE(rowTexts(QStringLiteral("select SalesId, InvNo, TotItems, NetAmount from POS_ItemSaleHold order by 1")),
                 (QStringList{"1|1|3|63.25", "2|2|1|6.9"}));
        w.cmdholdrecall->click();
        auto& list2 = form<frmSearchHold>();
        QCOMPARE(listColumn(1), (QStringList{"1", "2"}));
        Messages::clear();
        // Picking row 1 and double-clicking it recalls hold 1, the first bill, while hold 2 stays
        // on hold.
        list2.flxItemDetails->setRow(1);
        list2.flxItemDetails_DblClick();

        QCOMPARE(Messages::texts(), QStringList{"You are successfully recalled holded Invoice No: 1"});
        QCOMPARE(Messages::shown().last().title, productName());
        QVERIFY(!formLoaded<frmSearchHold>());
        // Its held rows are gone; the other held bill stays.
        QCOMPARE(rowTexts(QStringLiteral("select SalesId from POS_ItemSaleHold")), QStringList{"2"});
        QCOMPARE(rowTexts(QStringLiteral("select distinct SalesId from POS_SalesDetailesHold")), QStringList{"2"});
        // The sale window holds the recalled bill and a fresh entry row.
        QVERIFY(w.isVisible() && w.isEnabled());
        // The 5 rows are the header, the three recalled lines and a fresh empty entry row.
        QCOMPARE(grid()->Rows(), 5);
        QCOMPARE(line(1, 7), (QStringList{"1", "1", kMilk, "MLK001", "Fresh Milk 1L", "5.75", "2", "11.5"}));
        QCOMPARE(line(2, 7), (QStringList{"2", "9", kBread, "BRD001", "Arabic Bread", "2.30", "1", "2.3"}));
        QCOMPARE(line(3, 7), (QStringList{"3", "17", kRice, "RCE005", "Basmati Rice 5kg", "49.45", "1", "49.45"}));
        QCOMPARE(line(4, 7), QStringList(8));
        QCOMPARE(grid()->Row(), 4);
        QCOMPARE(grid()->Col(), 2);
        // The cursor waits on the entry row's scan column in edit mode, ready for the next
        // barcode.
        QVERIFY(grid()->IsEditing());
        // The recalled bill takes back its hold number as both its sale id and its invoice number,
        // and keeps its original date.
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("1"));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("1"));
        QCOMPARE(w.DtpInvDate->date(), day);
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("CASH CUSTOMER"));
        QCOMPARE(w.txtRegNo->text(), QStringLiteral("1"));
        QCOMPARE(totals(), (QStringList{"4", "55.00", "8.25", "63.25"}));
        QCOMPARE(w.billMode, qint16(1));
    }

    void recalledBillTendersAsIfRungAtOnce()
    {
        auto& w = openSale();
        const auto ringBill = [] {
            scanAndConfirm(kMilk, QStringLiteral("2"));
            scanAndConfirm(kBread);
            scanAndConfirm(kRice);
        };
        const auto tender = [&w] {
            w.txtAmoundReceived->setText(QStringLiteral("70"));
            w.cmdSave->click();
        };
        // One bill rung and tendered at once...
        ringBill();
        tender();
        // Two sales now exist: the fixture's 99 and the bill tendered at once as 100. The bread
        // sale in between becomes 101 and the recalled bill 102.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 2);
        // ...and the same bill held, another customer served, then recalled
        // and tendered.
        ringBill();
        w.cmdholdrecall->click();
        scanAndConfirm(kBread);
        w.txtAmoundReceived->setText(QStringLiteral("5"));
        w.cmdSave->click();
        w.cmdholdrecall->click();
        // No row is set: the list's current row is the only held bill.
        form<frmSearchHold>().flxItemDetails_DblClick();
        QCOMPARE(billItems(), (QStringList{"1:1", "2:9", "3:17"}));
        tender();

        QCOMPARE(heldBills(), 0);
        QCOMPARE(heldLines(), 0);
        const QString header = QStringLiteral(
            "select InvDate, custcode, upper(custname), TillID, UserID, Payment, TotItems, TotQty, GrosAmount,"
            " VatAmount, NetAmount, CashDiscound, AmountRecieved, BalanceAmount, Cardamount, AmountInWords,"
            " ShiftEntryID, CompanyID, StatusFlag from POS_ItemSale where SalesId = %1");
        const QStringList atOnce = rowTexts(header.arg(100));
        QCOMPARE(atOnce.size(), 1);
        // The recalled bill's header matches the one tendered at once in every column but its id.
        // That includes the customer, user, shift and amount in words.
        QCOMPARE(rowTexts(header.arg(102)), atOnce);
        const QString lines =
            QStringLiteral("select SLNO, ItemId, BatchNo, SalesRate, SalesQty from POS_SalesDetailes"
                           " where SalesId = %1 order by SLNO");
        QCOMPARE(rowTexts(lines.arg(100)).size(), 3);
        QCOMPARE(rowTexts(lines.arg(102)), rowTexts(lines.arg(100)));
        // Stock went down for both bills and the bread between them.
        QCOMPARE(rowTexts(QStringLiteral("select Item_ID, ItemQty from Item_Stock where Item_ID in (1, 9, 17)"
                                         " order by Item_ID")),
                 (QStringList{"1|116", "9|97", "17|38"}));
    }

    void heldNumberEqualToProvisionalNumberDoesNotBlockHold()
    {
        // Held bills are numbered on their own: one whose number happens to
        // equal the sale number on screen is another bill.
        runSql(heldBill(7, 100, QStringLiteral("TILL2"), 1, QStringLiteral("1")));
        auto& w = openSale();
        scanAndConfirm(kMilk);
        const int before = heldBills();
        Messages::clear();
        w.cmdholdrecall->click();
        QCOMPARE(heldBills(), before + 1);
        QVERIFY(!Messages::texts().contains(QStringLiteral("The Invoice You Selected already Exists in Holded Invoice")));
    }

    void holdRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("banner");
        QTest::newRow("empty bill") << 0 << "please Enter at least one item to hold it" << QString();
        QTest::newRow("quantity 0") << 1 << QString() << "Please Enter A Valid Qty.";
        QTest::newRow("sales rate 0") << 2 << QString() << "Please Enter A Valid Sales Rate.";
        QTest::newRow("lines adding up below zero")
            << 3 << "The Net amount can't be zero or negetive value, please change the values" << QString();
        QTest::newRow("no invoice number") << 4 << "please Enter the Invoice Number" << QString();
    }
    void holdRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, banner);
        auto& w = openSale();
        if (kind == 1) {
            scanAndConfirm(kMilk, QStringLiteral("0"));
        } else if (kind == 2) {
            scanAndConfirm(kBread);
            scanAndConfirm(kMilk);
            // The rate is set straight in the grid, skipping the usual entry path, so the hold's
            // own check has to catch it.
            grid()->setTextMatrix(2, 5, QStringLiteral("0.00")); // a price taken back to nothing
        } else if (kind == 3) {
            scanAndConfirm(kMilk);
            scanAndConfirm(kBread, QStringLiteral("-3"));
        } else if (kind == 4) {
            scanAndConfirm(kMilk);
            w.TxtInVoiceNo->setText(QString());
        }
        const int before = heldBills();
        Messages::clear();
        w.cmdholdrecall->click();
        QCOMPARE(Messages::texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(Messages::shown().last().icon, MbIcon::Information);
            QCOMPARE(Messages::shown().last().title, productName());
        }
        QCOMPARE(w.lblmsg->isVisible(), !banner.isEmpty());
        if (!banner.isEmpty()) {
            QCOMPARE(w.lblmsg->text(), banner);
            // The banner puts the cursor where the fault is: the quantity column 6 for a zero
            // quantity, the rate column 5 for a zero rate.
            QCOMPARE(grid()->Col(), kind == 1 ? 6 : 5);
        }
        QCOMPARE(heldBills(), before);
        QCOMPARE(heldLines(), 0);
        QCOMPARE(sys::beepCount(), 0);
        // The bill stays; the button turns to Recall all the same.
        if (kind != 0)
            QCOMPARE(cell(kind == 2 ? 2 : 1, 2), kMilk);
        QCOMPARE(w.cmdholdrecall->text(), kRecall);
    }

    void negativeQuantityHeldAsIs()
    {
        auto& w = openSale();
        scanAndConfirm(kRice);
        scanAndConfirm(kMilk, QStringLiteral("-1"));
        w.cmdholdrecall->click();
        // A negative line is held as rung: 49.45 - 5.75 gives a stored net of 43.70.
        QCOMPARE(rowTexts(QStringLiteral("select SLNO, SalesQty from POS_SalesDetailesHold order by SLNO")),
                 (QStringList{"1|1", "2|-1"}));
        QCOMPARE(rowTexts(QStringLiteral("select NetAmount from POS_ItemSaleHold")), QStringList{"43.7"});
    }

    void storedItemCountIsStoredLines()
    {
        // A style-code entry counts the new entry row among the items; what
        // is stored counts the lines.
        auto& w = openSale();
        QTest::keyClicks(grid(), QStringLiteral("MLK001"));
        QTest::keyClick(grid(), Qt::Key_Return);
        scanAndConfirm(kBread);
        QTest::keyClicks(grid(), QStringLiteral("RCE005"));
        QTest::keyClick(grid(), Qt::Key_Return);
        // Entry by style code counts the new entry row too, so the box shows 4 for three lines,
        // while the stored TotItems is 3.
        QCOMPARE(w.txttotitems->text(), QStringLiteral("4"));
        w.cmdholdrecall->click();
        QCOMPARE(Messages::texts(), QStringList{kHoldedMessage});
        QCOMPARE(heldLines(), 3);
        QCOMPARE(rowTexts(QStringLiteral("select TotItems from POS_ItemSaleHold")), QStringList{"3"});
    }

    void holdNumbersAreTheHoldTablesOwn()
    {
        // Without an open shift the shift is 0; the highest hold number is
        // given again once its bill has left.
        runSql(QStringLiteral("UPDATE POS_OpeningCash SET Closed = 1;"));
        auto& w = openSale();
        const auto holdOne = [&](const QString& barcode) {
            scanAndConfirm(barcode);
            // When the caption offers Recall, opening and closing the list turns it back to Hold,
            // so the next press holds.
            if (w.cmdholdrecall->text() != kHold) {
                w.cmdholdrecall->click();
                form<frmSearchHold>().cmdClose->click();
            }
            w.cmdholdrecall->click();
        };
        holdOne(kMilk);
        holdOne(kBread);
        QCOMPARE(rowTexts(QStringLiteral("select SalesId, InvNo, ShiftEntryID from POS_ItemSaleHold order by 1")),
                 (QStringList{"1|1|0", "2|2|0"}));
        w.cmdholdrecall->click();
        // Row 2 is hold 2, the bread bill. Recalling it leaves 1 as the highest hold number, so
        // holding it again gives it 2 once more.
        form<frmSearchHold>().flxItemDetails->setRow(2);
        form<frmSearchHold>().flxItemDetails_DblClick();
        QCOMPARE(billItems(), QStringList{"1:9"});
        // The recalled bill is put back on hold: it takes number 2 again.
        w.cmdholdrecall->click();
        QCOMPARE(rowTexts(QStringLiteral("select SalesId, InvNo from POS_ItemSaleHold order by 1")),
                 (QStringList{"1|1", "2|2"}));
        QCOMPARE(rowTexts(QStringLiteral("select SalesId, ItemId from POS_SalesDetailesHold order by 1")),
                 (QStringList{"1|1", "2|9"}));
    }

    void failedHoldStoresNothing_data()
    {
        QTest::addColumn<QString>("failing");
        // `nth` picks which matching statement fails: the header insert, the second line's insert,
        // or the third and last line's insert.
        QTest::addColumn<int>("nth");
        QTest::newRow("header") << "insert into POS_ItemSaleHold" << 1;
        QTest::newRow("second line") << "insert into POS_SalesDetailesHold" << 2;
        QTest::newRow("last line") << "insert into POS_SalesDetailesHold" << 3;
    }
    void failedHoldStoresNothing()
    {
        QFETCH(QString, failing);
        QFETCH(int, nth);
        auto& w = openSale();
        scanAndConfirm(kMilk, QStringLiteral("2"));
        scanAndConfirm(kBread);
        scanAndConfirm(kRice);
        const QStringList bill = {line(1, 7).join('|'), line(2, 7).join('|'), line(3, 7).join('|')};
        int seen = 0;
        // The hook counts the statements that match `failing` and throws on the nth one, so the
        // failure can come after earlier inserts have run.
        db().beforeStatement = [&](const QString& sql) {
            if (sql.contains(failing, Qt::CaseInsensitive) && ++seen == nth)
                throw DbError(QStringLiteral("disk full"));
        };
        Messages::clear();
        w.cmdholdrecall->click();
        db().beforeStatement = nullptr;

        // Neither the header nor any earlier line is left behind, and one critical message names
        // the failure with the database's own words.
        QCOMPARE(heldBills(), 0);
        QCOMPARE(heldLines(), 0);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().last().icon, MbIcon::Critical);
        QVERIFY(Messages::last().contains(QStringLiteral("could not be held")));
        QVERIFY(Messages::last().contains(QStringLiteral("disk full")));
        QCOMPARE(sys::beepCount(), 0);
        // The bill is still on screen, under its provisional number.
        QCOMPARE((QStringList{line(1, 7).join('|'), line(2, 7).join('|'), line(3, 7).join('|')}), bill);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("100"));

        // The button still offers Hold: once the database answers again the
        // next press holds the same bill whole.
        QCOMPARE(w.cmdholdrecall->text(), QStringLiteral("Hold  Ctrl+F1"));
        w.cmdholdrecall->click();
        QCOMPARE(rowTexts(QStringLiteral("select SalesId, TotItems from POS_ItemSaleHold")), QStringList{"1|3"});
        QCOMPARE(heldLines(), 3);
    }

    // ------------------------------------------------------------ the held-bill list

    void listShowsOwnTillAndUser()
    {
        // Of the five held bills, only 1 and 4 belong to TILL1 and user 2. Bill 2 is on another
        // till, bill 3 belongs to user 1, and bill 5 to user 77.
        runSql(heldBill(1, 11, "TILL1", 2, "2", "2, 2.5, 10.87, 1.63, 12.5, 0, 0, 7.5, 20") + heldBill(2, 12, "TILL2", 2, "1")
               + heldBill(3, 13, "TILL1", 1, "1") + heldBill(4, 14, "TILL1", 2, "9")
               + heldBill(5, 15, "TILL1", 77, "1"));
        auto& w = openSale();
        // The first press on the empty bill is refused, yet it turns the caption to Recall, so the
        // second press opens the list.
        w.cmdholdrecall->click();
        QCOMPARE(w.cmdholdrecall->text(), kRecall);
        w.cmdholdrecall->click();
        auto& list = form<frmSearchHold>();
        QCOMPARE(list.windowTitle(), QStringLiteral("Search Holded Invoices"));
        FlexGrid* g = list.flxItemDetails;
        QCOMPARE(g->Cols(), 10);
        // Column 0 holds the hold id at zero width; column 1 onward is what the cashier sees.
        QCOMPARE(g->ColWidth(0), 0);
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("Invoice No"));
        QCOMPARE(g->TextMatrix(0, 8).trimmed(), QStringLiteral("Tendered"));
        QCOMPARE(g->Rows(), 3);
        QStringList shown;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList l;
            for (int c = 0; c < 10; ++c)
                l << g->TextMatrix(r, c);
            shown << l.join('|');
        }
        // A pay code with no payment mode shows no pay type.
        QCOMPARE(shown, (QStringList{"1|11|03/Dec/2026|TILL1|Sara Cashier|CARD|2|2.5|12.50|7.50",
                                     "4|14|03/Dec/2026|TILL1|Sara Cashier||2|3|11.50|0.00"}));
        // Another cashier's list on the same till.
        list.lblUser->setText(QStringLiteral("77"));
        // After lblUser is changed to 77, getsalesid fills the list again for that user on the
        // same till. It finds invoice 15, and the user name column is empty because no user 77 is
        // shown in the fixture.
        list.getsalesid();
        QCOMPARE(listColumn(1), QStringList{"15"});
        QCOMPARE(listColumn(4), QStringList{""});
    }

    void removeTakesBillOffHold()
    {
        runSql(heldBill(1, 1, "TILL1", 2, "1") + heldLine(1, 1, 1, kMilk, "5.75", "2") + heldBill(2, 2, "TILL1", 2, "1")
               + heldLine(2, 1, 9, kBread, "2.3", "1") + heldLine(2, 2, 17, kRice, "49.45", "1")
               + heldBill(3, 3, "TILL1", 2, "1") + heldLine(3, 1, 1, kMilk, "5.75", "1"));
        openSale();
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        list.flxItemDetails->setRow(2);
        Messages::clear();
        // cmdFind takes the current row's bill off hold, with both its header and its lines, and
        // shows no message. The list is filled again, and the window stays open.
        list.cmdFind->click();
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(rowTexts(QStringLiteral("select SalesId from POS_ItemSaleHold order by 1")), (QStringList{"1", "3"}));
        QCOMPARE(rowTexts(QStringLiteral("select distinct SalesId from POS_SalesDetailesHold order by 1")),
                 (QStringList{"1", "3"}));
        QCOMPARE(listColumn(1), (QStringList{"1", "3"}));
        QVERIFY(formLoaded<frmSearchHold>());

        // A failure half-way removes nothing.
        failStatement(QStringLiteral("delete from POS_SalesDetailesHold"), QStringLiteral("locked"));
        list.flxItemDetails->setRow(1);
        list.cmdFind->click();
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().last().icon, MbIcon::Critical);
        QCOMPARE(heldBills(), 2);
        QCOMPARE(heldLines(), 2);
        QCOMPARE(listColumn(1), (QStringList{"1", "3"}));
    }

    // Remove on a listed bill that is no longer on hold (recalled or removed
    // at another till meanwhile; its hold number may have been given to
    // another bill since): the cashier is told so, nothing is removed, and
    // the list shows the held bills as they are.
    void removeOfBillNoLongerHeldSaysSo_data()
    {
        QTest::addColumn<bool>("numberHeldAgain");
        QTest::newRow("gone") << false;
        QTest::newRow("its number held again by another bill") << true;
    }
    void removeOfBillNoLongerHeldSaysSo()
    {
        QFETCH(bool, numberHeldAgain);
        runSql(heldBill(1, 4, "TILL1", 2, "1") + heldLine(1, 1, 1, kMilk, "5.75", "1") + heldBill(2, 5, "TILL1", 2, "1")
               + heldLine(2, 1, 9, kBread, "2.3", "1"));
        openSale();
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        QCOMPARE(listColumn(1), (QStringList{"4", "5"}));
        // The bill listed as invoice 4 leaves hold behind the list's back. In the second row, a
        // new bill with hold id 3 takes invoice number 4.
        runSql(QStringLiteral("DELETE FROM POS_ItemSaleHold WHERE SalesId = 1; DELETE FROM POS_SalesDetailesHold "
                              "WHERE SalesId = 1;\n")
               + (numberHeldAgain ? heldBill(3, 4, "TILL1", 2, "1", QStringLiteral("1, 1, 2, 0.3, 2.3, 0, 0, 0, 0"))
                                        + heldLine(3, 1, 9, kBread, "2.3", "1")
                                  : QString()));
        const QString held = QStringLiteral("select SalesId, InvNo from POS_ItemSaleHold order by SalesId");
        const QStringList heldNow = rowTexts(held);
        list.flxItemDetails->setRow(1);
        Messages::clear();
        QTest::mouseClick(list.cmdFind, Qt::LeftButton);
        // Removal goes by the listed bill's hold id, so bill 3 with the same invoice number is
        // left alone. Its line stays, and the refilled list shows 5 and then 4 in hold id order.
        QCOMPARE(Messages::texts(), QStringList{"Held Invoice No: 4 is no longer on hold."});
        QCOMPARE(Messages::shown().last().icon, MbIcon::Information);
        QCOMPARE(rowTexts(held), heldNow);
        QCOMPARE(heldLines(), numberHeldAgain ? 2 : 1);
        QCOMPARE(listColumn(1), numberHeldAgain ? (QStringList{"5", "4"}) : QStringList{"5"});
        QVERIFY(formLoaded<frmSearchHold>());
    }

    void emptyListDoesNothing()
    {
        // The only held bill is on TILL2, so the TILL1 list has just its header row. Double-click,
        // Enter and remove all do nothing and show nothing.
        runSql(heldBill(1, 1, "TILL2", 2, "1") + heldLine(1, 1, 1, kMilk, "5.75", "1"));
        auto& w = openSale();
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        QCOMPARE(list.flxItemDetails->Rows(), 1);
        list.flxItemDetails_DblClick();
        QTest::keyClick(list.flxItemDetails, Qt::Key_Return);
        list.cmdFind->click();
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(formLoaded<frmSearchHold>());
        QCOMPARE(heldBills(), 1);
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
    }

    void recallFillsSaleWindow()
    {
        // The lines are inserted with SLNO 2 before SLNO 1, and the milk line is held at 12.50
        // rather than its master price of 5.75.
        runSql(heldBill(5, 7, "TILL1", 2, "2", "2, 3, 23.74, 3.56, 27.3, 5, 0, 0, 22.3")
               + heldLine(5, 2, 9, kBread, "2.3", "1") + heldLine(5, 1, 1, kMilk, "12.5", "2"));
        auto& w = openSale();
        // A customer picked for the empty bill before the recall.
        w.txtRegNo->setText(QStringLiteral("8"));
        w.txtSoldTo->setText(QStringLiteral("Al Noor Trading"));
        w.txtCustVatNo->setText(QStringLiteral("300011122200003"));
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        QTest::keyClick(list.flxItemDetails, Qt::Key_Return);

        QCOMPARE(Messages::texts(), QStringList{"You are successfully recalled holded Invoice No: 7"});
        QCOMPARE(heldBills(), 0);
        QCOMPARE(heldLines(), 0);
        QCOMPARE(w.TxtSalesId->text(), QStringLiteral("5"));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("7"));
        QCOMPARE(w.DtpInvDate->date(), QDate(2026, 12, 3));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtpaymentmode->text(), QStringLiteral("CARD"));
        QCOMPARE(w.txtcardamount->text(), QStringLiteral("22.30"));
        QCOMPARE(val(w.TxtCashDiscound->text()), 5.0);
        // The discount percentage is worked out again from the held amounts: 5 / 23.74 = 21.06%.
        QCOMPARE(w.txtDiscountPer->text(), QStringLiteral("21.06"));
        // The cash customer, with the cash customer's code and no VAT number.
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("CASH CUSTOMER"));
        QCOMPARE(w.txtRegNo->text(), QStringLiteral("1"));
        QCOMPARE(w.txtCustVatNo->text(), QString());
        // Lines in their numbered order, amounts worked out again.
        QCOMPARE(line(1, 8), (QStringList{"1", "1", kMilk, "MLK001", "Fresh Milk 1L", "12.50", "2", "25", ""}));
        QCOMPARE(line(2, 8), (QStringList{"2", "9", kBread, "BRD001", "Arabic Bread", "2.30", "1", "2.3", ""}));
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(w.txttotqty->text(), QStringLiteral("3"));
        QVERIFY(w.isVisible() && w.isEnabled());
        QVERIFY(!formLoaded<frmSearchHold>());
    }

    void recallRefusedWhenLinesCannotComeBack_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("lines");
        QTest::newRow("item deleted from the item list")
            << heldLine(1, 1, 1, kMilk, "5.75", "1") + heldLine(1, 2, 500, "5000000000500", "3", "1")
                   + heldLine(1, 3, 9, kBread, "2.3", "1")
            << "2";
        QTest::newRow("sales point gone")
            << heldLine(1, 1, 1, kMilk, "5.75", "1", 9) + heldLine(1, 2, 9, kBread, "2.3", "1", 9) << "1, 2";
    }
    void recallRefusedWhenLinesCannotComeBack()
    {
        QFETCH(QString, rows);
        QFETCH(QString, lines);
        runSql(heldBill(1, 4, "TILL1", 2, "1") + rows);
        const int held = heldLines();
        auto& w = openSale();
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        list.flxItemDetails_DblClick();
        QCOMPARE(Messages::shown().size(), 1);
        // The message names the held invoice and each line that cannot come back. The recall is
        // refused as a whole, and no line reaches the sale window.
        QCOMPARE(Messages::last(),
                 QStringLiteral("Held Invoice No: 4 can't be recalled: the item or sales point of line(s) ") + lines
                     + QStringLiteral(" is no longer in the master list. Remove it and ring the bill again."));
        // Nothing is lost and nothing reaches the sale window.
        QCOMPARE(heldBills(), 1);
        QCOMPARE(heldLines(), held);
        QVERIFY(formLoaded<frmSearchHold>());
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
        // The cashier can still take it off hold.
        list.cmdFind->click();
        QCOMPARE(heldBills(), 0);
        QCOMPARE(heldLines(), 0);
    }

    void lineWithoutStyleCodeHeldRecalledAndSold()
    {
        // An item without a style code is a line like any other: the hold
        // takes it, the recall finds it by its id and brings it back, and
        // Tender sells it.
        auto& w = openSale();
        scanAndConfirm(QStringLiteral("2000000000201"));
        scanAndConfirm(kBread, QStringLiteral("2"));
        // Item 201 has no style code, so column 3 is empty, yet the line is otherwise like the
        // others.
        QCOMPARE(line(1, 7), (QStringList{"1", "201", "2000000000201", "", "Gift Wrap", "3.45", "1", "3.45"}));
        // Here the keyboard path is taken: Ctrl+F1 holds the bill, and Ctrl+F1 again opens the
        // list once the sale window is ready to scan.
        settleKey(Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(Messages::texts(), QStringList{kHoldedMessage});
        QCOMPARE(rowTexts(QStringLiteral("select SLNO, ItemId, BatchNo, SalesQty from POS_SalesDetailesHold"
                                         " order by SLNO")),
                 (QStringList{"1|201|2000000000201|1", "2|9|" + kBread + "|2"}));

        QTRY_VERIFY(readyToScan());
        settleKey(Qt::Key_F1, Qt::ControlModifier);
        auto& list = form<frmSearchHold>();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QTRY_VERIFY(focused() == list.flxItemDetails);
        Messages::clear();
        settleEnter();
        QCOMPARE(Messages::texts(), QStringList{"You are successfully recalled holded Invoice No: 1"});
        QTRY_VERIFY(!formLoaded<frmSearchHold>());
        QCOMPARE(heldBills(), 0);
        QCOMPARE(heldLines(), 0);
        QCOMPARE(line(1, 7), (QStringList{"1", "201", "2000000000201", "", "Gift Wrap", "3.45", "1", "3.45"}));
        QCOMPARE(line(2, 7), (QStringList{"2", "9", kBread, "BRD001", "Arabic Bread", "2.30", "2", "4.6"}));

        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(readyToScan());
        // The keys are given as the cashier gives them: F7, then 10 typed, then F2 saves the bill.
        settleKey(Qt::Key_F7);
        settleType(QStringLiteral("10"));
        Messages::clear();
        settleKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{"Record Saved; Press Enter Key to Print Bill!"});
        QCOMPARE(rowTexts(QStringLiteral("select SLNO, ItemId, BatchNo, SalesRate, SalesQty from POS_SalesDetailes"
                                         " where SalesId = 100 order by SLNO")),
                 (QStringList{"1|201|2000000000201|3.45|1", "2|9|" + kBread + "|2.3|2"}));
        // 3.45 + 2 × 2.30 = 8.05, over 2 lines with a quantity of 3.
        QCOMPARE(rowTexts(QStringLiteral("select TotItems, TotQty, NetAmount from POS_ItemSale where SalesId = 100")),
                 QStringList{"2|3|8.05"});
        // Gift Wrap's stock of 10 from the fixture drops to 9, and bread drops by the 2 sold.
        QCOMPARE(rowTexts(QStringLiteral("select Item_ID, ItemQty from Item_Stock where Item_ID in (9, 201)"
                                         " order by Item_ID")),
                 (QStringList{"9|98", "201|9"}));
    }

    void recallOfBillRemovedMeanwhile()
    {
        runSql(heldBill(1, 4, "TILL1", 2, "1") + heldLine(1, 1, 1, kMilk, "5.75", "1"));
        auto& w = openSale();
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        // Both held tables are emptied after the list was filled. The double-click then finds the
        // listed bill gone, says so, refills the list and leaves the sale window as it was.
        db().exec(QStringLiteral("delete from POS_ItemSaleHold"));
        db().exec(QStringLiteral("delete from POS_SalesDetailesHold"));
        list.flxItemDetails_DblClick();
        QCOMPARE(Messages::texts(), QStringList{"Held Invoice No: 4 is no longer on hold."});
        QCOMPARE(list.flxItemDetails->Rows(), 1);
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
    }

    void failedRecallLeavesBillOnHold_data()
    {
        QTest::addColumn<QString>("failing");
        // Either delete failing leaves the bill on hold with both lines and the sale window
        // untouched. A second try, with the hook gone, recalls it whole.
        QTest::newRow("header delete") << "delete from POS_ItemSaleHold";
        QTest::newRow("lines delete") << "delete from POS_SalesDetailesHold";
    }
    void failedRecallLeavesBillOnHold()
    {
        QFETCH(QString, failing);
        runSql(heldBill(1, 4, "TILL1", 2, "1") + heldLine(1, 1, 1, kMilk, "5.75", "1")
               + heldLine(1, 2, 9, kBread, "2.3", "1"));
        auto& w = openSale();
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        failStatement(failing, QStringLiteral("locked"));
        list.flxItemDetails_DblClick();
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().last().icon, MbIcon::Critical);
        QVERIFY(Messages::last().contains(QStringLiteral("it stays on hold")));
        QCOMPARE(heldBills(), 1);
        QCOMPARE(heldLines(), 2);
        QCOMPARE(grid()->Rows(), 2);
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
        QVERIFY(formLoaded<frmSearchHold>());
        // Tried again, it comes back whole.
        Messages::clear();
        list.flxItemDetails_DblClick();
        QCOMPARE(billItems(), (QStringList{"1:1", "2:9"}));
        QCOMPARE(heldBills(), 0);
        QCOMPARE(heldLines(), 0);
    }

    void closingListKeepsHeldBills_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Close") << false;
        QTest::newRow("close box") << true;
    }
    void closingListKeepsHeldBills()
    {
        QFETCH(bool, closeBox);
        runSql(heldBill(1, 4, "TILL1", 2, "1") + heldLine(1, 1, 1, kMilk, "5.75", "1"));
        auto& w = openSale();
        // The sale window is hidden first, so the check below shows that closing the list, by
        // either way, brings it back visible and enabled.
        w.hide();
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        if (closeBox)
            list.close();
        else
            list.cmdClose->click();
        QVERIFY(!formLoaded<frmSearchHold>());
        QCOMPARE(heldBills(), 1);
        QVERIFY(w.isVisible() && w.isEnabled());
        QCOMPARE(grid()->Rows(), 2);
    }

    void listOpenedByAnotherWindowRecallsIntoSale()
    {
        // The purchase window opens the list the same way, with no sale
        // window loaded: the recall fills a new sale window and shows it.
        runSql(heldBill(1, 4, "TILL1", 2, "1") + heldLine(1, 1, 17, kRice, "49.45", "2"));
        // Only a login, with no sale window loaded: the recall itself creates the sale window,
        // shows it and fills it.
        logInAs(2, QStringLiteral("cashier"));
        QVERIFY(!formLoaded<frmItemSale>());
        auto& list = frmSearchHold::openList(QStringLiteral("TILL1"), 2, QStringLiteral("cashier"));
        QVERIFY(!formLoaded<frmItemSale>());
        list.flxItemDetails_DblClick();
        QVERIFY(formLoaded<frmItemSale>());
        QVERIFY(sale().isVisible() && sale().isEnabled());
        QCOMPARE(billItems(), QStringList{"1:17"});
        QCOMPARE(sale().TxtInVoiceNo->text(), QStringLiteral("4"));
        // The cursor ends on the entry row's scan column, as after a recall from the sale window.
        QCOMPARE(grid()->Row(), grid()->Rows() - 1);
        QCOMPARE(grid()->Col(), 2);
        QCOMPARE(heldBills(), 0);
    }

    // ------------------------------------------------------------ cancel

    void cancelNeedsNameAndPassword_data()
    {
        // Any user's own name and password pass. The name is trimmed and matched in any letter
        // case, while the password is trimmed and must match exactly, brackets included.
        // Apostrophes are taken as text, so the quote trick fails.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passes");
        QTest::newRow("the cashier's own pair") << "cashier" << "cash123" << true;
        QTest::newRow("an administrator's pair") << "admin" << "admin123" << true;
        QTest::newRow("blanks around both") << "  cashier " << " cash123  " << true;
        QTest::newRow("name in other letters") << "CASHIER" << "cash123" << true;
        QTest::newRow("apostrophes") << "o'brien" << "it's" << true;
        QTest::newRow("brackets kept as typed") << "boss" << "Boss[1]" << true;
        QTest::newRow("password in other letters") << "cashier" << "CASH123" << false;
        QTest::newRow("another user's password") << "cashier" << "admin123" << false;
        QTest::newRow("brackets as parentheses") << "boss" << "Boss(1)" << false;
        QTest::newRow("unknown user") << "nobody" << "cash123" << false;
        QTest::newRow("empty boxes") << "" << "" << false;
        QTest::newRow("quote trick") << "cashier" << "' or '1'='1" << false;
    }
    void cancelNeedsNameAndPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, passes);
        auto& w = openSale();
        scanAndConfirm(kMilk, QStringLiteral("2"));
        scanAndConfirm(kRice);
        // Cancel disables the sale window, sets cancelbutton to 1 and opens a blank confirmation
        // dialog.
        w.mnucancel->trigger();
        QVERIFY(!w.isEnabled());
        QCOMPARE(w.cancelbutton, qint16(1));
        QVERIFY(formLoaded<frmconfirmadminuser>());
        auto& dlg = form<frmconfirmadminuser>();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Confirm Admin User...."));
        QCOMPARE(dlg.txtusername->text(), QString());
        QCOMPARE(billItems(), (QStringList{"1:1", "2:17"}));
        dlg.txtusername->setText(name);
        dlg.txtconfirmpassword->setText(password);
        dlg.cmdGrand->click();
        if (passes) {
            // A pass shows nothing, clears the bill to one empty row with zero totals and keeps
            // provisional number 100. It stores no sale and resets Valid and cancelbutton.
            QVERIFY(Messages::shown().isEmpty());
            QVERIFY(!formLoaded<frmconfirmadminuser>());
            QVERIFY(w.isEnabled() && w.isVisible());
            QCOMPARE(grid()->Rows(), 2);
            QCOMPARE(cell(1, 2), QString());
            QCOMPARE(totals(), (QStringList{"0", "0.00", "0.00", "0.00"}));
            QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("100"));
            QCOMPARE(w.Valid, qint16(0));
            QCOMPARE(w.cancelbutton, qint16(0));
            QCOMPARE(grid()->Col(), 2);
            QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        } else {
            // A refusal shows " Invalid Username or Password" with no icon. The dialog keeps the
            // typed name, and the sale window stays disabled with its bill.
            QCOMPARE(Messages::texts(), QStringList{kInvalid});
            QCOMPARE(Messages::shown().last().icon, MbIcon::None);
            QCOMPARE(Messages::shown().last().title, applicationTitle());
            QVERIFY(formLoaded<frmconfirmadminuser>());
            QCOMPARE(dlg.txtusername->text(), name);
            QVERIFY(!w.isEnabled());
            QCOMPARE(billItems(), (QStringList{"1:1", "2:17"}));
            QCOMPARE(w.Valid, qint16(0));
        }
    }

    void cancelDialogClosedKeepsBill_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Close") << false;
        QTest::newRow("close box") << true;
    }
    void cancelDialogClosedKeepsBill()
    {
        QFETCH(bool, closeBox);
        auto& w = openSale();
        scanAndConfirm(kBread);
        w.cmdCancel->click();
        auto& dlg = form<frmconfirmadminuser>();
        dlg.txtusername->setText(QStringLiteral("cashier"));
        dlg.txtconfirmpassword->setText(QStringLiteral("wrong"));
        dlg.cmdGrand->click();
        QCOMPARE(Messages::texts(), QStringList{kInvalid});
        // After a refused try, closing the dialog by either way keeps the bill and enables the
        // sale window. The next Cancel opens a dialog with both boxes blank.
        if (closeBox)
            dlg.close();
        else
            dlg.cmdExit->click();
        QVERIFY(!formLoaded<frmconfirmadminuser>());
        QVERIFY(w.isEnabled() && w.isVisible());
        QCOMPARE(billItems(), QStringList{"1:9"});
        QCOMPARE(w.Valid, qint16(0));
        // The next Cancel opens a fresh dialog.
        w.cmdCancel->click();
        QCOMPARE(form<frmconfirmadminuser>().txtusername->text(), QString());
        QCOMPARE(form<frmconfirmadminuser>().txtconfirmpassword->text(), QString());
    }

    void enterMovesThroughCancelDialog()
    {
        auto& w = openSale();
        w.cmdCancel->click();
        auto& dlg = form<frmconfirmadminuser>();
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.txtusername));
        // Enter moves the focus from the name to the password and then to the grant button, the
        // same as Tab.
        QTest::keyClick(dlg.txtusername, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.txtconfirmpassword));
        QTest::keyClick(dlg.txtconfirmpassword, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.cmdGrand));
    }

    void passwordsMaskedAndNeverInStatements()
    {
        auto& w = openSale();
        scanAndConfirm(kMilk);
        scanAndConfirm(kBread);
        QStringList statements;
        // Every statement run from here is recorded, so the check below can show that neither
        // dialog puts the typed password into SQL.
        db().beforeStatement = [&](const QString& sql) { statements << sql; };
        w.cmdCancel->click();
        auto& c = form<frmconfirmadminuser>();
        QCOMPARE(c.txtconfirmpassword->echoMode(), QLineEdit::Password);
        QCOMPARE(c.txtconfirmpassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                         c.txtconfirmpassword),
                 int('*'));
        c.txtusername->setText(QStringLiteral("cashier"));
        c.txtconfirmpassword->setText(QStringLiteral("Secret-77"));
        c.cmdGrand->click();
        c.cmdExit->click();
        grid()->setRow(1);
        w.cmdDelete->click();
        auto& d = form<frmrowdeleteuser>();
        QCOMPARE(d.txtconfirmpassword->echoMode(), QLineEdit::Password);
        QCOMPARE(d.txtconfirmpassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                         d.txtconfirmpassword),
                 int('*'));
        // The delete dialog asks only for a password; the row number box stays hidden.
        QVERIFY(!d.txtslno->isVisible());
        d.txtconfirmpassword->setText(QStringLiteral("Secret-77"));
        d.cmdGrand->click();
        db().beforeStatement = nullptr;
        QVERIFY(!statements.isEmpty());
        for (const QString& s : statements)
            QVERIFY2(!s.contains(QStringLiteral("Secret")), qPrintable(s));
        for (const QString& m : Messages::texts())
            QVERIFY(!m.contains(QStringLiteral("Secret")));
        // "Secret-77" is no user's password, so both dialogs refuse it, once each.
        QCOMPARE(Messages::texts(), (QStringList{kInvalid, kInvalid}));
    }

    // ------------------------------------------------------------ delete row

    void deleteRowNeedsAdministratorsPassword_data()
    {
        // Only administrators' passwords pass: the fixture's boss has UType 1, and a cashier's
        // password fails. The password is trimmed and must match in letter case.
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("passes");
        QTest::newRow("administrator") << "admin123" << true;
        QTest::newRow("blanks around") << " admin123  " << true;
        QTest::newRow("another administrator") << "Boss[1]" << true;
        QTest::newRow("other letters") << "ADMIN123" << false;
        QTest::newRow("a cashier's password") << "cash123" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("quote trick") << "' or '1'='1" << false;
    }
    void deleteRowNeedsAdministratorsPassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, passes);
        auto& w = openSale();
        scanAndConfirm(kMilk);
        scanAndConfirm(kBread);
        scanAndConfirm(kRice);
        grid()->setRow(2);
        w.mnudeleterow->trigger();
        QVERIFY(!w.isEnabled());
        QVERIFY(formLoaded<frmrowdeleteuser>());
        auto& dlg = form<frmrowdeleteuser>();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Confirm Admin"));
        // The dialog shows the serial number of the current row, 2, which is the line it will
        // remove.
        QCOMPARE(dlg.txtslno->text(), QStringLiteral("2"));
        dlg.txtconfirmpassword->setText(password);
        dlg.cmdGrand->click();
        if (passes) {
            QVERIFY(Messages::shown().isEmpty());
            QVERIFY(!formLoaded<frmrowdeleteuser>());
            QVERIFY(w.isEnabled() && w.isVisible());
            QCOMPARE(billItems(), (QStringList{"1:1", "2:17"}));
            QCOMPARE(grid()->Rows(), 4);
            QCOMPARE(cell(3, 0), QStringLiteral("3"));
            QCOMPARE(cell(3, 1), QString());
            // Milk and rice remain: 5.75 + 49.45 = 55.20 net, which is 48.00 before 15% VAT of
            // 7.20. The rows are the header, two lines and the entry row numbered 3.
            QCOMPARE(totals(), (QStringList{"2", "48.00", "7.20", "55.20"}));
        } else {
            QCOMPARE(Messages::texts(), QStringList{kInvalid});
            QCOMPARE(Messages::shown().last().icon, MbIcon::None);
            QCOMPARE(Messages::shown().last().title, applicationTitle());
            QVERIFY(formLoaded<frmrowdeleteuser>());
            QVERIFY(!w.isEnabled());
            QCOMPARE(billItems(), (QStringList{"1:1", "2:9", "3:17"}));
            dlg.cmdExit->click();
            QVERIFY(w.isEnabled());
            QCOMPARE(billItems(), (QStringList{"1:1", "2:9", "3:17"}));
        }
    }

    void deleteRowRemovesTheLineThatWasCurrent()
    {
        // A stray unscanned row above the line is dropped when Delete Row
        // tidies the bill; the numbers move up, yet the line that was
        // current is the one removed.
        auto& w = openSale();
        scanAndConfirm(kMilk);
        scanAndConfirm(kBread);
        scanAndConfirm(kRice);
        // A stray row with only 999 in the scan column goes in at row 2. After AssignSLNo, the
        // bread moves down to row 3.
        grid()->AddItem(QStringLiteral("\t\t999"), 2);
        w.AssignSLNo();
        QCOMPARE(cell(3, 1), QStringLiteral("9"));
        grid()->setRow(3);
        w.cmdDelete->click();
        // The dialog names row 3, the bread. After the grant, the stray row is dropped too, and
        // only milk and rice stay.
        QCOMPARE(form<frmrowdeleteuser>().txtslno->text(), QStringLiteral("3"));
        form<frmrowdeleteuser>().txtconfirmpassword->setText(QStringLiteral("admin123"));
        form<frmrowdeleteuser>().cmdGrand->click();
        QVERIFY(!formLoaded<frmrowdeleteuser>());
        QCOMPARE(billItems(), (QStringList{"1:1", "2:17"}));
        QCOMPARE(totals(), (QStringList{"2", "48.00", "7.20", "55.20"}));
    }

    void deleteRowOnOnlyRowEmptiesIt()
    {
        auto& w = openSale();
        QTest::keyClicks(grid(), kMilk);
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(grid()->Rows(), 2);
        // Enter without a quantity confirm leaves the scanned line on the only row, with no new
        // entry row added.
        QCOMPARE(cell(1, 8), QStringLiteral("0.86"));
        w.cmdDelete->click();
        form<frmrowdeleteuser>().txtconfirmpassword->setText(QStringLiteral("admin123"));
        form<frmrowdeleteuser>().cmdGrand->click();
        QVERIFY(!formLoaded<frmrowdeleteuser>());
        QCOMPARE(grid()->Rows(), 2);
        // Deleting the only row empties columns 0 to 7 but keeps the row. Column 8 keeps its 0.86,
        // and the totals go to zero.
        QCOMPARE(line(1, 7), QStringList(8));
        QCOMPARE(cell(1, 8), QStringLiteral("0.86"));
        QCOMPARE(totals(), (QStringList{"0", "0.00", "0.00", "0.00"}));
        QVERIFY(w.isEnabled());
    }

    void deleteRowOnEntryRowRemovesNothing()
    {
        auto& w = openSale();
        scanAndConfirm(kMilk);
        scanAndConfirm(kBread);
        QCOMPARE(grid()->Row(), 3);
        w.cmdDelete->click();
        auto& dlg = form<frmrowdeleteuser>();
        // On the entry row the box is empty. The grant then removes nothing, shows nothing and
        // leaves the dialog open, and the sale window is enabled again only once the dialog
        // closes.
        QCOMPARE(dlg.txtslno->text(), QString());
        dlg.txtconfirmpassword->setText(QStringLiteral("admin123"));
        dlg.cmdGrand->click();
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(formLoaded<frmrowdeleteuser>());
        QCOMPARE(billItems(), (QStringList{"1:1", "2:9"}));
        QCOMPARE(cell(3, 0), QStringLiteral("3"));
        QVERIFY(!w.isEnabled());
        dlg.close();
        QVERIFY(!formLoaded<frmrowdeleteuser>());
        QVERIFY(w.isEnabled());
        QCOMPARE(billItems(), (QStringList{"1:1", "2:9"}));
    }
};

QUENNOR_TEST_MAIN(TestHold)
#include "test_hold.moc"
