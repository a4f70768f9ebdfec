// The till as a cashier meets it on the first day: logged in, the till
// opened, bills rung up by a keyboard-wedge scanner typing wherever the
// focus is, and the sale window taking the scanner back after every dialog.
#include "Fixture.h"
#include "QrRead.h"
#include "SaleDriver.h"
#include "SaveRecord.h"

#include "app/AmountInWords.h"
#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmIntro.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmFindItem.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"
#include "platform/QrBitmap.h"
#include "platform/System.h"
#include "sale/VatQr.h"
#include "sale/frmAlert.h"
#include "sale/frmItemSale.h"
#include "sale/frmSearchHold.h"
#include "sale/frmconfirmadminuser.h"
#include "sale/frmpaymentmode.h"
#include "sale/frmrowdeleteuser.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {

// Demo items (prices include VAT; the tax row is 15 per cent).
const QString kMilk = QStringLiteral("6281000010013");  // item 1, MLK001 Fresh Milk 1L 5.75
const QString kBread = QStringLiteral("6281000010099"); // item 9, BRD001 Arabic Bread 2.30

const QString kGiftWrap = QStringLiteral("2000000000201"); // item 201, no style code, 3.45

const QString kSaved = QStringLiteral("Record Saved; Press Enter Key to Print Bill!");

// An item whose style code is Null, as the schema allows.
const char* kUnstyledItem =
    "INSERT INTO Item_Master (itemid, itemcode, itemname, itemnameArabic, SalesRate, CostRate, EAN_Code) VALUES"
    " (201, NULL, 'Gift Wrap', NULL, 3.45, 1, '2000000000201');\n"
    "INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID) VALUES (201, '2000000000201', 10, 1);\n";

// The cashier logs in with the keyboard: name, Enter, password, Enter.
void logInByKeyboard()
{
    // The login window must be shown and active, and the focus must be on txtUserName, before any
    // key is typed, because the keys go to whichever widget has the focus at that moment.
    auto& login = form<frmIntro>();
    login.Show();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    QTRY_COMPARE(focusedName(), QStringLiteral("txtUserName"));
    typeKeys(QStringLiteral("cashier"));
    typeKey(Qt::Key_Return);
    QTRY_COMPARE(focusedName(), QStringLiteral("txtPassword"));
    typeKeys(QStringLiteral("cash123"));
    typeKey(Qt::Key_Return);
    // The dashboard appears only after the login succeeds, and it may take a moment, so this
    // retries. The user id 2 is the same cashier that logInAs(2, "cashier") sets up in the other
    // tests.
    QTRY_VERIFY(formLoaded<frmDashboard>());
    QCOMPARE(currentUserId, 2);
}

// The sale window active, as the window manager makes it once it shows.
void waitForSale()
{
    QVERIFY(formLoaded<frmItemSale>());
    QVERIFY(QTest::qWaitForWindowActive(&sale()));
}

} // namespace

// Each test starts from a fresh database that includes the gift wrap item with no style code. It
// also starts with an empty QR folder: m_qrDir is a temporary folder set as the QR code folder for
// the whole run.
class TestTillRoad : public QObject {
    Q_OBJECT
    QTemporaryDir m_qrDir;

    // A bitmap of another bill lying under the given invoice number, as a
    // database made again leaves them.
    void oldBitmap(int invNo)
    {
        // The bitmap file is <invNo>.bmp and its QR text is "OLD BILL". This lets a later decode
        // or a receipt's picture show whether the stale file was used instead of one made for the
        // bill.
        QVERIFY(GenerateBMPW(m_qrDir.filePath(QStringLiteral("%1.bmp").arg(invNo)), QStringLiteral("OLD BILL")));
    }

    // One milk, paid 10, saved with Tender, all by keyboard.
    void ringAndTenderMilk()
    {
        // The first Return accepts the price and the second accepts the quantity of 1. F7 moves to
        // the amount received, where 10 is typed, and F2 saves the bill. The expected balance is
        // 10 − 5.75 = 4.25.
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_F7);
        typeKeys(QStringLiteral("10"));
        typeKey(Qt::Key_F2);
    }

private slots:
    void initTestCase()
    {
        // Receipts are only recorded, not printed, so tests can read them back through
        // printer().lastDocument().
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        // Every bill's QR bitmap, such as 1.bmp for invoice 1, is written into m_qrDir, where the
        // tests can find and decode it.
        setQrCodeFolder(m_qrDir.path());
    }

    void init()
    {
        // The gift wrap rows are added to every fresh database, so item 201 is always present with
        // 10 in stock.
        freshDatabase(QString::fromUtf8(kUnstyledItem), true);
        // No statement hook from an earlier test may intercept this test's SQL.
        db().beforeStatement = nullptr;
        // receiptNeverPrintsAnotherBillsQr makes the folder read-only, so every test turns writing
        // back on first.
        setQrFolderWritableForTests(true);
        // Bitmaps left by an earlier test are removed. For example, 1.bmp from the rounding test
        // would otherwise decode as if this test's bill 1 had written it.
        for (const QString& f : QDir(m_qrDir.path()).entryList(QDir::Files))
            QFile::remove(m_qrDir.filePath(f));
    }

    // cleanup repeats the resets, so a test that fails partway still leaves no hook behind and no
    // read-only folder.
    void cleanup()
    {
        db().beforeStatement = nullptr;
        setQrFolderWritableForTests(true);
    }

    // ------------------------------------------------------------ the first bill of the day

    void firstScansAfterTillOpeningReachBill()
    {
        logInByKeyboard();
        // The till-opening tile leads to the sale window once the opening is saved.
        QTest::mouseClick(form<frmDashboard>().lblcmddropamnt, Qt::LeftButton);
        auto& opening = form<frmdroppayout>();
        QVERIFY(QTest::qWaitForWindowActive(&opening));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        // Amounts typed and confirmed with Enter, on to Change.
        typeOpeningAmounts(QStringLiteral("500"));
        // The record is made before the Enter that saves the opening. Its check below then
        // concerns that save.
        SaveRecord record;
        // Focus is now on Change, so this Enter stores the opening.
        typeKey(Qt::Key_Return);
        // Exactly one open row with 500 in the drawer proves the amount was stored once.
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0 and DropAmount=500")), 1);
        // Were the answer to the commit lost, the opening would be found
        // stored (at the clock's own time); one of its number opened by
        // another user is another.
        QCOMPARE(record.check(QStringLiteral("update POS_OpeningCash set UserID = 1 where EntryID = 1")),
                 QStringLiteral("Till opening 1 of TILL1 (opening amount 500.00)"));

        // The scanner types into the sale window at once.
        waitForSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        // Column 1 is the serial number and column 4 is the item name.
        QCOMPARE(cell(1, 1), QStringLiteral("1"));
        QCOMPARE(cell(1, 4), QStringLiteral("Fresh Milk 1L"));
        // Price and quantity taken as they are; the next scan follows.
        typeKey(Qt::Key_Return);
        // The second Return takes quantity 1 and moves on to the next line.
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kBread);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        // The four rows are the header row, the milk, the bread and one more row.
        QCOMPARE(grid()->Rows(), 4);
        // 5.75 for the milk plus 2.30 for the bread gives 8.05.
        QCOMPARE(sale().txtNetAmount->text(), QStringLiteral("8.05"));
        // No message box appeared at any point, so nothing took the focus from the scanner.
        QVERIFY(Messages::shown().isEmpty());
    }

    void tillOpeningRefusesTextsThatAreNoAmount_data()
    {
        // Each row gives the drop text, the payout text, the message expected and the box the
        // focus must return to. Every bad text is one a loose number parse could read in part,
        // such as "1e3" as 1000 or "12abc" as 12.
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("payout");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        const QString opening = QStringLiteral("The Opening amount is not a valid amount, please change the value");
        const QString payout = QStringLiteral("The Payout amount is not a valid amount, please change the value");
        QTest::newRow("letter O for a zero") << "1O0" << "0" << opening << "txtdropamount";
        QTest::newRow("comma decimal") << "1,5" << "0" << opening << "txtdropamount";
        QTest::newRow("payout with an exponent") << "100" << "1e3" << payout << "txtpayoutamount";
        QTest::newRow("payout with letters after") << "100" << "12abc" << payout << "txtpayoutamount";
    }
    void tillOpeningRefusesTextsThatAreNoAmount()
    {
        QFETCH(QString, drop);
        QFETCH(QString, payout);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        // Here the opening window is shown directly rather than through the dashboard tile.
        logInAs(2, QStringLiteral("cashier"));
        auto& opening = form<frmdroppayout>();
        opening.Show();
        QVERIFY(QTest::qWaitForWindowActive(&opening));
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        // Each Enter moves the focus one box on: drop, payout, balance, then Change. Every step
        // waits for the focus to arrive before typing.
        typeKeys(drop);
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtpayoutamount"));
        typeKeys(payout);
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("txtBalanceAmount"));
        // A balance of 0 leaves only the drop or payout text to be refused.
        typeKeys(QStringLiteral("0"));
        typeKey(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
        // Enter on Change attempts the save, which must be refused.
        typeKey(Qt::Key_Return);
        // There is a single message, naming the box at fault, and no row is stored.
        QCOMPARE(Messages::texts(), QStringList{message});
        QCOMPARE(countRows(QStringLiteral("POS_OpeningCash")), 0);
        QTRY_COMPARE(focusedName(), focused);
        // The focus returns to the faulty box, which must be a line edit.
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box);
        // What was typed is still there, selected for typing over.
        QCOMPARE(box->text(), focused == QLatin1String("txtdropamount") ? drop : payout);
        // The whole text is selected, so the next keys replace it.
        QCOMPARE(box->selectedText(), box->text());
    }

    void salesTileGivesScannerTheBill()
    {
        logInByKeyboard();
        QTest::mouseClick(form<frmDashboard>().lblcmdsales, Qt::LeftButton);
        waitForSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        QCOMPARE(cell(1, 4), QStringLiteral("Fresh Milk 1L"));
    }

    // ------------------------------------------------------------ the scanner's place after a dialog

    void scannerBackInBillAfterDialog_data()
    {
        // Each row names a dialog and the way it is closed. The test opens it over a bill holding
        // one milk.
        QTest::addColumn<QString>("dialog");
        for (const char* d : {"payment dialog, Change", "payment dialog, Close", "item finder, Escape",
                              "not-found alert, F6", "held-bill list, Close", "bill-cancel confirmation, Close",
                              "line-delete confirmation, Close"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    // Whichever dialog was open, the sale window must end up active and enabled, with the focus on
    // the line where a scan goes.
    void scannerBackInBillAfterDialog()
    {
        QFETCH(QString, dialog);
        logInAs(2, QStringLiteral("cashier"));
        auto& w = openSale();
        waitForSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(readyToScan());

        // other holds the payment dialog button that is clicked, either OK or Cancel.
        QWidget* other = nullptr;
        if (dialog.startsWith(QLatin1String("payment dialog"))) {
            // F12 opens the payment modes, and the sale window is disabled while they are open.
            typeKey(Qt::Key_F12);
            auto& pay = form<frmpaymentmode>();
            QVERIFY(QTest::qWaitForWindowActive(&pay));
            QVERIFY(!w.isEnabled());
            if (dialog.endsWith(QLatin1String("Change"))) {
                // OK takes a mode picked from the list: CASH, by its code.
                QTRY_COMPARE(focusedName(), QStringLiteral("txtPayment"));
                typeKeys(QStringLiteral("1"));
                typeKey(Qt::Key_Return);
                typeKey(Qt::Key_Return);
            }
            // Change closes with OK after a mode is chosen. Close uses Cancel.
            other = dialog.endsWith(QLatin1String("Change")) ? pay.cmdOk : pay.cmdCancel;
            QTest::mouseClick(other, Qt::LeftButton);
        } else if (dialog.startsWith(QLatin1String("item finder"))) {
            // F3 opens the item finder, which starts in its keyword box. Escape then closes it.
            typeKey(Qt::Key_F3);
            auto& finder = form<frmFindItem>();
            QVERIFY(QTest::qWaitForWindowActive(&finder));
            QTRY_COMPARE(focusedName(), QStringLiteral("txtKeyword"));
            typeKey(Qt::Key_Escape);
            QTRY_VERIFY(!formLoaded<frmFindItem>());
        } else if (dialog.startsWith(QLatin1String("not-found alert"))) {
            // No demo item has this barcode, so the alert opens, and F6 closes it.
            scanIntoFocus(QStringLiteral("99999"));
            auto& alert = form<frmAlert>();
            QVERIFY(QTest::qWaitForWindowActive(&alert));
            typeKey(Qt::Key_F6);
        } else if (dialog.startsWith(QLatin1String("held-bill list"))) {
            typeKey(Qt::Key_F1, Qt::ControlModifier); // hold the milk
            QTRY_VERIFY(readyToScan());
            typeKey(Qt::Key_F1, Qt::ControlModifier); // the list
            auto& list = form<frmSearchHold>();
            QVERIFY(QTest::qWaitForWindowActive(&list));
            QTest::mouseClick(list.cmdClose, Qt::LeftButton);
            QTRY_VERIFY(!formLoaded<frmSearchHold>());
        } else if (dialog.startsWith(QLatin1String("bill-cancel"))) {
            // F4 asks for an admin's confirmation to cancel the bill. Exit leaves the bill as it
            // is.
            typeKey(Qt::Key_F4);
            auto& confirm = form<frmconfirmadminuser>();
            QVERIFY(QTest::qWaitForWindowActive(&confirm));
            QTest::mouseClick(confirm.cmdExit, Qt::LeftButton);
        } else if (dialog.startsWith(QLatin1String("line-delete"))) {
            // F8 asks for a user's confirmation to delete a line. Exit deletes nothing.
            typeKey(Qt::Key_F8);
            auto& confirm = form<frmrowdeleteuser>();
            QVERIFY(QTest::qWaitForWindowActive(&confirm));
            QTest::mouseClick(confirm.cmdExit, Qt::LeftButton);
        }

        // Back in the bill, the scanner types on.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Re-enabling can come after activation, so this waits for it.
        QTRY_VERIFY(w.isEnabled());
        QTRY_VERIFY2(readyToScan(), qPrintable(focusedName()));
        // The row count is read before the scan, so rows − 1 is the last row, where the bread must
        // land.
        const int rows = grid()->Rows();
        scanIntoFocus(kBread);
        QCOMPARE(cell(rows - 1, 4), QStringLiteral("Arabic Bread"));
    }

    // ------------------------------------------------------------ quantities that are no number

    void typedQuantityAgainstStoredBill_data()
    {
        QTest::addColumn<QString>("qty");
        // The first six rows are refused, and the line falls back to quantity 1. With −1 the line
        // is kept, but −5.75 + 2.30 = −3.45 is below zero, so the bill is not stored. A quantity
        // of 0.5 is stored as it is.
        QTest::addColumn<bool>("refused");  // the QTY commit puts the line back to 1
        QTest::addColumn<QString>("milkQty"); // what the bill then holds
        QTest::addColumn<bool>("stored");
        QTest::newRow("2abc") << "2abc" << true << "1" << true;
        QTest::newRow("3x") << "3x" << true << "1" << true;
        QTest::newRow("2*") << "2*" << true << "1" << true;
        QTest::newRow("1,000") << "1,000" << true << "1" << true;
        QTest::newRow("1,5") << "1,5" << true << "1" << true;
        QTest::newRow("empty") << "" << true << "1" << true;
        QTest::newRow("-1: the net is below zero") << "-1" << false << "-1" << false;
        QTest::newRow("0.5") << "0.5" << false << "0.5" << true;
    }
    void typedQuantityAgainstStoredBill()
    {
        QFETCH(QString, qty);
        QFETCH(bool, refused);
        QFETCH(QString, milkQty);
        QFETCH(bool, stored);
        auto& w = openSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        typeKey(Qt::Key_Return); // the price as it is
        // After the price is accepted, the grid's current column is 6, the quantity.
        QCOMPARE(grid()->Col(), 6);
        // The cashier types over the quantity.
        typeKeys(qty);
        // With nothing typed, Backspace empties the cell, so the committed text is empty.
        if (qty.isEmpty())
            typeKey(Qt::Key_Backspace);
        typeKey(Qt::Key_Return);
        // lblmsg shows exactly when the quantity is refused.
        QCOMPARE(w.lblmsg->isVisible(), refused);
        if (refused) {
            QCOMPARE(w.lblmsg->text(), QStringLiteral("Please Enter A Valid Qty."));
            // The line is back to quantity 1, with amount 1 × 5.75. Editing stays on row 1, column
            // 6.
            QCOMPARE(cell(1, 6), QStringLiteral("1"));
            QCOMPARE(cell(1, 7), QStringLiteral("5.75"));
            QCOMPARE(grid()->Row(), 1);
            QCOMPARE(grid()->Col(), 6);
            QVERIFY(grid()->IsEditing());
            typeKey(Qt::Key_Return); // 1 it is
        }
        QTRY_VERIFY(readyToScan());
        QCOMPARE(cell(1, 6), milkQty);
        scanIntoFocus(kBread);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_F7);
        // F7 puts the focus on the amount received. 20 covers every total these rows can give.
        QTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        typeKeys(QStringLiteral("20"));
        Messages::clear();
        typeKey(Qt::Key_F2);
        // Only the −1 row is not stored.
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), stored ? 1 : 0);
        if (!stored)
            return;
        // The header is the sum of its lines.
        const QStringList header = rowTexts(QStringLiteral("select TotItems, TotQty, NetAmount from POS_ItemSale"));
        // Each line's rate times quantity is rounded to 2 places before the sum, and the sum is
        // rounded again. The header's TotItems, TotQty and NetAmount must match this count,
        // quantity sum and amount sum.
        const QStringList lines = rowTexts(QStringLiteral(
            "select count(*), sum(SalesQty), round(sum(round(SalesRate * SalesQty, 2)), 2) from POS_SalesDetailes"));
        QCOMPARE(header, lines);
        // The milk line is stored with the quantity the bill showed.
        QCOMPARE(rowTexts(QStringLiteral("select SalesQty from POS_SalesDetailes where ItemId=1")),
                 QStringList{milkQty});
    }

    // ------------------------------------------------------------ items without a style code

    void itemWithoutStyleCodeStaysOnBill_data()
    {
        // Each row is one command pressed on a bill that holds an item whose style code is Null.
        // In every case the item must stay on the bill or in what is stored.
        QTest::addColumn<QString>("command");
        QTest::newRow("Tender") << "Tender";
        QTest::newRow("Get Cash, Tender") << "Get Cash";
        QTest::newRow("Hold") << "Hold";
        QTest::newRow("Scan Items") << "Scan Items";
    }
    void itemWithoutStyleCodeStaysOnBill()
    {
        QFETCH(QString, command);
        auto& w = openSale();
        QTRY_VERIFY(readyToScan());
        // Two gift wraps at 3.45 plus one bread at 2.30 make 6.90 + 2.30 = 9.20.
        scanIntoFocus(kGiftWrap);
        typeKey(Qt::Key_Return);
        typeKeys(QStringLiteral("2"));
        typeKey(Qt::Key_Return);
        QCOMPARE(cell(1, 4), QStringLiteral("Gift Wrap"));
        QCOMPARE(cell(1, 6), QStringLiteral("2"));
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kBread);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("9.20"));

        Messages::clear();
        if (command == QLatin1String("Scan Items")) {
            // F6 (Scan Items) must keep every line and the total unchanged.
            typeKey(Qt::Key_F6);
            QCOMPARE(grid()->Rows(), 4);
            QCOMPARE(cell(1, 4), QStringLiteral("Gift Wrap"));
            QCOMPARE(w.txtNetAmount->text(), QStringLiteral("9.20"));
            return;
        }
        if (command == QLatin1String("Hold")) {
            // Ctrl+F1 holds the bill. The stored header shows 2 items and a quantity of 3 (2 + 1),
            // and the lines are read in SLNO order.
            typeKey(Qt::Key_F1, Qt::ControlModifier);
            QCOMPARE(rowTexts(QStringLiteral("select TotItems, TotQty, NetAmount from POS_ItemSaleHold")),
                     QStringList{QStringLiteral("2|3|9.2")});
            QCOMPARE(rowTexts(QStringLiteral("select ItemId, SalesQty from POS_SalesDetailesHold order by SLNO")),
                     (QStringList{QStringLiteral("201|2"), QStringLiteral("9|1")}));
            return;
        }
        if (command == QLatin1String("Get Cash")) {
            // Get Cash leaves 3 rows, one fewer, while the net amount stays 9.20.
            typeKey(Qt::Key_F7);
            QCOMPARE(grid()->Rows(), 3);
            QCOMPARE(w.txtNetAmount->text(), QStringLiteral("9.20"));
        }
        // 10 received covers the 9.20 total.
        w.txtAmoundReceived->setText(QStringLiteral("10"));
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QCOMPARE(rowTexts(QStringLiteral("select TotItems, TotQty, NetAmount from POS_ItemSale")),
                 QStringList{QStringLiteral("2|3|9.2")});
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, SalesQty from POS_SalesDetailes order by SLNO")),
                 (QStringList{QStringLiteral("201|2"), QStringLiteral("9|1")}));
        // The gift wrap's stock falls from 10 by the 2 sold, leaving 8.
        QCOMPARE(db().scalar(QStringLiteral("select ItemQty from Item_Stock where Item_ID=201")).toDouble(), 8.0);
    }

    // ------------------------------------------------------------ money and QR code of a saved bill

    void amountDueRoundedBeforeStoredPrintedAndEncoded()
    {
        auto& w = openSale();
        QTRY_VERIFY(readyToScan());
        // The rice costs 49.45 and the discount is 5.755. The amount due, 43.695, is rounded to
        // 43.70 before it is stored, printed and put in the QR code.
        scanIntoFocus(QStringLiteral("6281000010174")); // rice 49.45
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QTest::mouseClick(w.TxtCashDiscound, Qt::LeftButton);
        typeKeys(QStringLiteral("5.755"));
        QTest::mouseClick(w.txtAmoundReceived, Qt::LeftButton);
        typeKeys(QStringLiteral("50"));
        Messages::clear();
        typeKey(Qt::Key_F2);
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        // The discount is stored as typed (5.755), while the net is the rounded 43.7. The balance
        // is 50 − 43.7 = 6.3, and the amount in words is built from 43.70.
        QCOMPARE(rowTexts(QStringLiteral("select NetAmount, CashDiscound, BalanceAmount, AmountInWords "
                                         "from POS_ItemSale")),
                 QStringList{QStringLiteral("43.7|5.755|6.3|") + amountInWords(43.70)});
        // The receipt's total and the QR code's total are the same 43.7.
        bool netPrinted = false;
        // The receipt is searched for the printed net. It must read 43.7, not 43.695 or 43.69.
        for (const PrintedLine& l : printer().lastDocument().lines)
            if (const PrintedItem* it = l.itemAt(22); it && it->size == 12)
                netPrinted = netPrinted || it->text == QLatin1String("43.7");
        QVERIFY(netPrinted);
        // Field 3 of the decoded QR code for bill 1 is its total, and it must match the receipt.
        QCOMPARE(qrFields(decodeQr(m_qrDir.filePath(QStringLiteral("1.bmp")))).value(3), QStringLiteral("43.7"));
    }

    void receiptNeverPrintsAnotherBillsQr()
    {
        // The folder cannot be written and holds the bitmap of an older
        // bill 1 and 2.
        oldBitmap(1);
        oldBitmap(2);
        // With the folder read-only, bill 1's bitmap cannot be written, and the stale 1.bmp stays
        // in place.
        setQrFolderWritableForTests(false);
        auto& w = openSale();
        ringAndTenderMilk();
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        // The bill is still saved. A second message then says the folder cannot be written.
        QCOMPARE(Messages::shown().size(), 2);
        QCOMPARE(Messages::texts().first(), kSaved);
        QVERIFY2(Messages::texts().last().contains(QStringLiteral("cannot be written")), qPrintable(Messages::last()));
        // The receipt took the picture made for this bill, not the file.
        const PrintedDocument receipt = printer().lastDocument();
        QCOMPARE(receipt.pictures.size(), 1);
        // The receipt's picture did not come from the stale file's path.
        QVERIFY(receipt.pictures[0].source != m_qrDir.filePath(QStringLiteral("1.bmp")));
        const QString shown = m_qrDir.filePath(QStringLiteral("shown.png"));
        // The picture shown in the window decodes to this bill's total of 5.75, not to "OLD BILL".
        QVERIFY(w.picCanvas->pixmap().save(shown));
        const QStringList fields = qrFields(decodeQr(shown));
        QCOMPARE(fields.value(3), QStringLiteral("5.75"));
        QFile::remove(shown);

        // Said once: the next bill saves without the message.
        Messages::clear();
        // The second bill is invoice 2. Only the save message appears this time.
        ringAndTenderMilk();
        QCOMPARE(Messages::texts(), QStringList{kSaved});
        QVERIFY(printer().lastDocument().pictures[0].source != m_qrDir.filePath(QStringLiteral("2.bmp")));

        // The duplicate does not take the old file either.
        Messages::clear();
        // F1 reprints the last bill. Its picture does not come from 2.bmp, and 2.bmp still decodes
        // as "OLD BILL", so nothing overwrote it.
        typeKey(Qt::Key_F1);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Press Enter Key to Print Bill!")});
        QCOMPARE(printer().lastDocument().pictures.size(), 1);
        QVERIFY(printer().lastDocument().pictures[0].source != m_qrDir.filePath(QStringLiteral("2.bmp")));
        QCOMPARE(decodeQr(m_qrDir.filePath(QStringLiteral("2.bmp"))), QStringLiteral("OLD BILL"));
    }

    void reprintRebuildsQrNotWrittenForTheBill()
    {
        // A bill of this cashier on this till saved before the program
        // started, and an older bitmap under its number.
        runSql(QStringLiteral(
            "INSERT INTO POS_ItemSale VALUES (1, 1, '2026-12-01', 1, 'Cash Customer', 'TILL1', 2, '1', 1, 1,"
            " 5, 0.75, 5.75, 0, 10, 4.25, 0, 'x', '10:00:00', 0, 1, 1);"
            "INSERT INTO POS_SalesDetailes VALUES (1, 1, 1, '6281000010013', 5.75, 1, 1, 1);"));
        // Unlike the test above, the folder is writable here.
        oldBitmap(1);
        openSale();
        QTRY_VERIFY(readyToScan());
        // F1 reprints bill 1, which was inserted before the sale window opened.
        typeKey(Qt::Key_F1);
        QCOMPARE(printer().lastDocument().pictures.size(), 1);
        QVERIFY(printer().lastDocument().pictures[0].loaded);
        // 1.bmp now decodes to bill 1's own date, time and 5.75 total, so the reprint replaced the
        // stale file.
        const QStringList fields = qrFields(decodeQr(m_qrDir.filePath(QStringLiteral("1.bmp"))));
        QCOMPARE(fields.value(2), QStringLiteral("2026-12-01 10:00:00"));
        QCOMPARE(fields.value(3), QStringLiteral("5.75"));
    }

    // ------------------------------------------------------------ the held-bill list

    void heldBillListShowsWholeDatesAndCurrentRow()
    {
        QString rows;
        // %1 fills the id, the invoice number and the last digit of the date. For example, i = 1
        // gives '2026-12-11', and i = 3 gives '2026-12-13'.
        for (int i = 1; i <= 3; ++i)
            rows += QStringLiteral("INSERT INTO POS_ItemSaleHold VALUES (%1, %1, '2026-12-1%1', 'TILL1', 2, '1', 1,"
                                   " 1, 5, 0.75, 5.75, 0, 0, 0, 0, 'x', '10:00:00', 0, 1, 1);"
                                   "INSERT INTO POS_SalesDetailesHold VALUES (%1, 1, 1, '6281000010013', 5.75, 1, 1,"
                                   " 1);")
                        .arg(i);
        runSql(rows);
        auto& w = openSale();
        QTRY_VERIFY(readyToScan());
        typeKey(Qt::Key_F1, Qt::ControlModifier); // nothing to hold: the button turns to Recall
        typeKey(Qt::Key_F1, Qt::ControlModifier); // the list
        auto& list = form<frmSearchHold>();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        FlexGrid* g = list.flxItemDetails;
        // The four rows are the header row and the three held bills.
        QCOMPARE(g->Rows(), 4);
        // '2026-12-11' must be shown whole, as 11/Dec/2026.
        QCOMPARE(g->TextMatrix(1, frmSearchHold::colDate), QStringLiteral("11/Dec/2026"));
        // Every shown text fits its column.
        const QFontMetrics fm(g->font());
        // Every cell's text must be narrower than its column when measured in the grid's own font.
        for (int c = 1; c < g->Cols(); ++c)
            for (int r = 1; r < g->Rows(); ++r)
                QVERIFY2(g->columnWidth(c) > fm.horizontalAdvance(g->TextMatrix(r, c)),
                         qPrintable(QStringLiteral("column %1: %2").arg(c).arg(g->TextMatrix(r, c))));
        // The SalesId column is present but has zero width.
        QCOMPARE(g->columnWidth(frmSearchHold::colSalesId), 0);
        // The current row is highlighted whole, and the highlight follows it.
        QTRY_COMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        // The list opens on row 1 with the whole row selected. Down moves both the current row and
        // the selection to row 2.
        QCOMPARE(g->Row(), 1);
        QVERIFY(g->selectionModel()->isRowSelected(1, QModelIndex()));
        typeKey(Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        QVERIFY(g->selectionModel()->isRowSelected(2, QModelIndex()));
        QVERIFY(!g->selectionModel()->isRowSelected(1, QModelIndex()));
        // Enter recalls the highlighted bill.
        Messages::clear();
        // Enter recalls bill 2, the highlighted one, and closes the list.
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(!formLoaded<frmSearchHold>());
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("2"));
    }

    // ------------------------------------------------------------ the finder's rate search

    void rateSearchListsTheItemsOfThatRate()
    {
        // Every rate of the demo list, as the finder shows it without VAT:
        // the indexed search lists exactly the items the view has at it.
        openSale();
        QTRY_VERIFY(readyToScan());
        typeKey(Qt::Key_F3);
        auto& finder = form<frmFindItem>();
        QVERIFY(QTest::qWaitForWindowActive(&finder));
        // Index 3 must be the Sales Rate search, as the text check confirms.
        finder.cmbSearchOn->setCurrentIndex(3);
        QCOMPARE(finder.cmbSearchOn->currentText(), QStringLiteral("Sales Rate"));
        const QStringList rates = rowTexts(QStringLiteral("select distinct salesrate from SearchItem"));
        // More than ten distinct rates, so the loop covers many searches.
        QVERIFY(rates.size() > 10);
        for (const QString& rate : rates) {
            // The keyword box is focused before Return, so the Return starts a search.
            finder.txtKeyword->setFocus();
            finder.txtKeyword->setText(rate);
            typeKey(Qt::Key_Return);
            QStringList listed;
            // Columns 0 and 2 of the finder grid are the item id and the barcode. They are
            // compared in itemid order with the view's rows at that rate, using the rate bound as
            // a number.
            for (int r = 1; r < finder.flxItemDetails->Rows(); ++r)
                listed << finder.flxItemDetails->TextMatrix(r, 0) + QLatin1Char('|')
                        + finder.flxItemDetails->TextMatrix(r, 2);
            const QStringList expected = rowTexts(
                QStringLiteral("select itemid, barcode_no from SearchItem where salesrate = ? order by itemid, barcode_no"),
                {rate.toDouble()});
            QCOMPARE(listed, expected);
        }
    }

    // A bad quantity is left in the cell by an arrow key, not by Enter. Each command in these rows
    // must then refuse it.
    void quantityLeftByArrowIsRefusedAtTenderAndHold_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Tender") << "Tender";
        QTest::newRow("Hold") << "Hold";
        QTest::newRow("Get Cash, then Tender") << "Get Cash";
    }
    void quantityLeftByArrowIsRefusedAtTenderAndHold()
    {
        QFETCH(QString, command);
        auto& w = openSale();
        QTRY_VERIFY(readyToScan());
        scanIntoFocus(kMilk);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        scanIntoFocus(kBread);
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        // Back up to the milk's quantity (Edit Qty), type over it and leave
        // it with an arrow key.
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_Up);
        typeKey(Qt::Key_F11);
        QCOMPARE(grid()->Col(), 6);
        const int milkRow = grid()->Row();
        // Ctrl+A selects the old quantity, so "2abc" replaces it.
        typeKey(Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("2abc"));
        typeKey(Qt::Key_Down);
        // Leaving the cell by arrow keeps the bad text in the cell.
        QCOMPARE(cell(milkRow, 6), QStringLiteral("2abc"));

        w.txtAmoundReceived->setText(QStringLiteral("50"));
        Messages::clear();
        if (command == QLatin1String("Get Cash")) {
            // Get Cash checks every line at once. The message shows, and the milk's amount in
            // column 7 reads 0.00.
            typeKey(Qt::Key_F7);
            // Every line is checked, not only the current one.
            QVERIFY(w.lblmsg->isVisible());
            QCOMPARE(cell(milkRow, 7), QStringLiteral("0.00"));
            typeKey(Qt::Key_F2);
        } else if (command == QLatin1String("Hold")) {
            typeKey(Qt::Key_F1, Qt::ControlModifier);
        } else {
            typeKey(Qt::Key_F2);
        }
        // The refusal comes only through lblmsg, never a message box. The focus goes back to the
        // milk's quantity, and neither the sale nor the hold tables get a row.
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(w.lblmsg->isVisible());
        QCOMPARE(w.lblmsg->text(), QStringLiteral("Please Enter A Valid Qty."));
        QCOMPARE(grid()->Row(), milkRow);
        QCOMPARE(grid()->Col(), 6);
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_ItemSaleHold")), 0);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailesHold")), 0);
    }
};

QUENNOR_TEST_MAIN(TestTillRoad)
#include "test_till_road.moc"
