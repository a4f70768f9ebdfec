// Which window has the keyboard on a till's X display, run alone (no window
// manager, a kiosk) and under a window manager (openbox; the same test runs
// so when QUENNOR_WINDOW_MANAGER is set). The window the program shows or
// brings to the front takes the keyboard, ready for the first key, whichever
// window the user looked at before; a window that the user or the window
// manager minimises moves the keyboard nowhere.
//
// Keys go through the X server to wherever it has the keyboard (XTest), and
// the message boxes are real ones, answered by keys.
#include "Fixture.h"
#include "SaleDriver.h"
#include "XDisplay.h"
#include "XTill.h"
#include "TdsEndpoint.h"
#include "LostAnswer.h"

#include "app/frmDashboard.h"
#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmFindItem.h"
#include "catalogue/frmItemMaster.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmFindCustomer.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "returns/frmSalesreturn.h"
#include "platform/EditGrid.h"
#include "sale/frmItemSale.h"
#include "sale/frmSearchHold.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include <X11/keysym.h>

using namespace testenv;

namespace {

const QString kMilk = QStringLiteral("6281000010013");  // Fresh Milk 1L, 5.75
const QString kLaban = QStringLiteral("6281000010037"); // Laban 1L, 4.60
const QString kBread = QStringLiteral("6281000010099"); // Arabic Bread, 2.30

// The roads that end with the program showing a window, or bringing one to
// the front.
enum class Road {
    ReturnWindowFromTileMenu,
    NextShift,
    SalesTileWithItemMasterOpen,
    ItemFinderClosedAfterLookingAway,
    ItemFinderPickedAfterLookingAway,
    CustomerFinderOfTheCustomerMaster,
};

// The window that has the keyboard, for the failure messages.
QString keyboardHolder()
{
    QWidget* w = QApplication::activeWindow();
    return w ? w->objectName() + QStringLiteral("/") + focusedName() : QStringLiteral("no window of the program");
}

} // namespace

Q_DECLARE_METATYPE(Road)

class TestTillFocus : public QObject {
    Q_OBJECT

    XInput& x = xinput();

    // A click on a control (in the middle, or at a point of it), which must
    // be in sight.
    void click(QWidget* w) { click(w, w->rect().center()); }
    void click(QWidget* w, QPoint local)
    {
        QVERIFY2(x.click(w, local),
                 qPrintable(w->objectName() + QStringLiteral(" is not in sight; the screen shows there ")
                            + x.whatShowsAt(w->mapToGlobal(local))));
    }

    // The window has the keyboard, in the program and at the X server; when
    // asked, it keeps it once the window system has settled.
    void holdsKeyboard(QWidget* w, bool keeps = false)
    {
        QTRY_VERIFY2_WITH_TIMEOUT(
            w->isActiveWindow(),
            qPrintable(w->objectName() + QStringLiteral(" is not active; the keyboard is with ") + keyboardHolder()),
            kXPatienceMs);
        if (keeps) {
            QTest::qWait(150);
            QVERIFY2(w->isActiveWindow(),
                     qPrintable(w->objectName() + QStringLiteral(" lost the keyboard to ") + keyboardHolder()));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(x.focusWindow() == static_cast<unsigned long>(w->winId()),
                                  qPrintable(w->objectName() + QStringLiteral(" has not the X keyboard; it is at ")
                                             + x.windowName(x.focusWindow())),
                                  kXPatienceMs);
    }

    // The cashier by keys at the login; the tile menu comes up.
    void logIn()
    {
        STEP(logInByKeys());
        STEP(holdsKeyboard(&form<frmDashboard>()));
    }

    void openSale()
    {
        STEP(click(form<frmDashboard>().lblcmdsales));
        XTRY_VERIFY(formLoaded<frmItemSale>());
        STEP(holdsKeyboard(&sale()));
        XTRY_VERIFY(readyToScan());
    }

    // The cashier logged in and the sale window opened by keys, then the
    // program connected to the shop's server (the test's endpoint).
    void saleOnServer(tds::Endpoint& server)
    {
        STEP(logIn());
        STEP(openSale());
        QString why;
        QVERIFY2(tds::connectProgram(server, QStringLiteral("till"), QStringLiteral("s3cret"), 2, &why),
                 qPrintable(why));
    }

    // An item scanned onto the bill, its price and quantity taken with
    // Enter: the scanner is ready for the next.
    void ringUp(const QString& code)
    {
        XTYPE(code);
        XKEY(XK_Return);
        XKEY(XK_Return);
        XKEY(XK_Return);
    }

    // Logout (F9) on the empty bill: the tile menu, the sale window open
    // behind it.
    void logOut()
    {
        XKEY(XK_F9);
        XTRY_VERIFY(formLoaded<frmDashboard>());
        STEP(holdsKeyboard(&form<frmDashboard>()));
    }

    // The item master from the tile menu, put aside by the user where no
    // other window covers it.
    void openItemMasterAside()
    {
        STEP(click(form<frmDashboard>().lblcmditems));
        XTRY_VERIFY(formLoaded<frmItemMaster>());
        auto& master = form<frmItemMaster>();
        STEP(holdsKeyboard(&master));
        master.move(1400, 40);
        QVERIFY2(QTest::qWaitFor([&] { return x.showsAt(&master, QPoint(1500, 100)); }, kXPatienceMs),
                 qPrintable(QStringLiteral("the item master is not in sight where it was put; the screen shows ")
                            + x.whatShowsAt(QPoint(1500, 100))));
    }

    // A click on a control: the user looks at its window, which takes the
    // keyboard.
    void lookAt(QWidget* w) { lookAt(w, w->rect().center()); }
    void lookAt(QWidget* w, QPoint local)
    {
        STEP(click(w, local));
        STEP(holdsKeyboard(w->window()));
    }

    // Walks a road up to the program's showing the sale window with its
    // bill; the keys the cashier types on that bill before the scan come in
    // firstKeys.
    void road(Road r, QList<unsigned long>& firstKeys)
    {
        switch (r) {
        case Road::ReturnWindowFromTileMenu:
            STEP(openSale());
            STEP(logOut());
            STEP(click(form<frmDashboard>().lblcmdsalesreturn));
            XTRY_VERIFY(formLoaded<frmSalesreturn>());
            STEP(holdsKeyboard(&form<frmSalesreturn>()));
            XKEY(XK_F9);
            XTRY_VERIFY(!formLoaded<frmSalesreturn>());
            break;
        case Road::NextShift:
            STEP(openSale());
            // Close Tally, saved with Yes; No to the question to exit.
            XKEY(XK_F5);
            XTRY_VERIFY(formLoaded<frmclosedroppayout>());
            STEP(holdsKeyboard(&form<frmclosedroppayout>()));
            XKEY(XK_Tab);
            XTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
            x.answerWith(QStringLiteral("Would you like to exit"), XK_Escape);
            XKEY(XK_Return);
            XTRY_COMPARE(x.answered().size(), 2);
            XTRY_COMPARE(countRows(QStringLiteral("POS_OpeningCash"), QStringLiteral("Closed=0")), 0);
            XTRY_VERIFY(!formLoaded<frmclosedroppayout>());
            STEP(holdsKeyboard(&sale()));
            // The till opening of the next shift, from the tile menu.
            STEP(logOut());
            STEP(click(form<frmDashboard>().lblcmddropamnt));
            XTRY_VERIFY(formLoaded<frmdroppayout>());
            STEP(holdsKeyboard(&form<frmdroppayout>()));
            XTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
            XTYPE(QStringLiteral("100"));
            XKEY(XK_Return);
            XTYPE(QStringLiteral("0"));
            XKEY(XK_Return);
            XTYPE(QStringLiteral("100"));
            XKEY(XK_Return);
            XTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
            XKEY(XK_Return);
            XTRY_VERIFY(!formLoaded<frmdroppayout>());
            break;
        case Road::SalesTileWithItemMasterOpen:
            STEP(openSale());
            STEP(logOut());
            STEP(openItemMasterAside());
            STEP(click(form<frmDashboard>().lblcmdsales));
            XTRY_VERIFY(!formLoaded<frmDashboard>());
            break;
        case Road::ItemFinderClosedAfterLookingAway:
        case Road::ItemFinderPickedAfterLookingAway:
            STEP(openItemMasterAside());
            STEP(openSale());
            XKEY(XK_F3);
            XTRY_VERIFY(formLoaded<frmFindItem>());
            STEP(holdsKeyboard(&form<frmFindItem>()));
            STEP(lookAt(form<frmItemMaster>().txtBarcode_No));
            STEP(lookAt(form<frmFindItem>().txtKeyword));
            if (r == Road::ItemFinderClosedAfterLookingAway) {
                XKEY(XK_Escape);
            } else {
                // Laban 1L, picked with Enter: the line waits in QTY.
                XTRY_COMPARE(focusedName(), QStringLiteral("txtKeyword"));
                XTYPE(QStringLiteral("laban"));
                XKEY(XK_Return);
                XTRY_COMPARE(focusedName(), QStringLiteral("flxItemDetails"));
                XKEY(XK_Return);
                firstKeys << XK_Return;
            }
            XTRY_VERIFY(!formLoaded<frmFindItem>());
            break;
        case Road::CustomerFinderOfTheCustomerMaster: {
            STEP(openSale());
            STEP(logOut());
            STEP(click(form<frmDashboard>().lblcmdcustomers));
            XTRY_VERIFY(formLoaded<frmCustomerMaster>());
            auto& master = form<frmCustomerMaster>();
            STEP(holdsKeyboard(&master));
            STEP(click(master.cmdEdit));
            XTRY_VERIFY(formLoaded<frmFindCustomer>());
            STEP(holdsKeyboard(&form<frmFindCustomer>()));
            // A look at the tile menu (its bottom edge is in sight), and back
            // to the finder.
            STEP(lookAt(&form<frmDashboard>(), QPoint(form<frmDashboard>().width() / 2,
                                                      form<frmDashboard>().height() - 20)));
            STEP(lookAt(form<frmFindCustomer>().txtKeyword));
            XTYPE(QStringLiteral("fahad"));
            XKEY(XK_Return);
            XTRY_COMPARE(focusedName(), QStringLiteral("flxSupplierDetails"));
            XKEY(XK_Return);
            XTRY_VERIFY(!formLoaded<frmFindCustomer>());
            // The master, with the customer loaded, stays in front for the
            // user to edit.
            STEP(holdsKeyboard(&master, true));
            QCOMPARE(master.txtCustomerName->text(), QStringLiteral("Fahad Al Qahtani"));
            XTRY_COMPARE(focusedName(), QStringLiteral("txtCustomerName"));
            // Escape leaves the edit and closes the master; the Sales tile
            // brings the sale window back.
            XKEY(XK_Escape);
            XKEY(XK_Escape);
            XTRY_VERIFY(!formLoaded<frmCustomerMaster>());
            STEP(holdsKeyboard(&form<frmDashboard>()));
            STEP(click(form<frmDashboard>().lblcmdsales));
            XTRY_VERIFY(!formLoaded<frmDashboard>());
            break;
        }
        }
    }

private:
    // Logged in, one milk rung up, and 5 typed in the cash box (F7): short
    // of the bill's 5.75.
    void fiveForAMilk()
    {
        STEP(logIn());
        STEP(openSale());
        STEP(ringUp(kMilk));
        XKEY(XK_F7);
        XTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        XTYPE(QStringLiteral("5"));
    }

private slots:
    void initTestCase() { startTillOnX(); }
    void init() { freshTillOnX(); }
    void cleanup() { x.resync(); }

    // Each road ends with the sale window in front with a bill, as the
    // program shows it: a scan, Get Cash, the cash and Tender, typed at once
    // as a scanner and a quick cashier type them, store the bill.
    void theWindowShownTakesTheKeyboard_data()
    {
        QTest::addColumn<Road>("road");
        // The bill's lines as stored: barcode and quantity.
        QTest::addColumn<QStringList>("lines");
        const QStringList milk{kMilk + QStringLiteral("|1")};
        QTest::newRow("the return window from the tile menu, closed with F9")
            << Road::ReturnWindowFromTileMenu << milk;
        QTest::newRow("the next shift: Close Tally, then the till opening from the tile menu")
            << Road::NextShift << milk;
        QTest::newRow("the Sales tile with the item master open") << Road::SalesTileWithItemMasterOpen << milk;
        QTest::newRow("the item finder closed after a look at the item master")
            << Road::ItemFinderClosedAfterLookingAway << milk;
        QTest::newRow("the item finder picked after a look at the item master")
            << Road::ItemFinderPickedAfterLookingAway << QStringList{kLaban + QStringLiteral("|1"), milk.first()};
        QTest::newRow("the customer finder of the customer master, after a look at the tile menu")
            << Road::CustomerFinderOfTheCustomerMaster << milk;
    }

    void theWindowShownTakesTheKeyboard()
    {
        QFETCH(Road, road);
        QFETCH(QStringList, lines);
        QList<unsigned long> keys;
        STEP(logIn());
        STEP(this->road(road, keys));
        STEP(holdsKeyboard(&sale(), true));
        // The keys come one after the other, as fast as a scanner sends them.
        keys << XInput::keysOf(kMilk) << XK_Return << XK_Return << XK_Return << XK_F7
             << XInput::keysOf(QStringLiteral("20")) << XK_F2;
        const bool reached = x.typeAtOnce(keys);
        const QString keysReport = x.keysReport();
        QTRY_VERIFY2_WITH_TIMEOUT(countRows(QStringLiteral("POS_ItemSale")) == 1,
                                  qPrintable(QStringLiteral("no bill stored (keys %1 the program: %6); the keyboard "
                                                            "is with %2; boxes answered: %3; cash box: '%4'; rows: %5")
                                                 .arg(reached ? QStringLiteral("reached") : QStringLiteral("missed"),
                                                      keyboardHolder(), x.answered().join(QStringLiteral(" | ")),
                                                      sale().txtAmoundReceived->text(),
                                                      QString::number(sale().FlxItemDetailes->Rows()), keysReport)),
                                  kXPatienceMs);
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailes order by SLNO")), lines);
        XTRY_VERIFY(x.answered().contains(QStringLiteral("Record Saved; Press Enter Key to Print Bill!")));
        QCOMPARE(x.stuck(), QStringList());
    }

    // Tender refuses cash short of the bill with a real message box; once
    // it is answered the cash box has the keyboard with its text selected,
    // so that the cash typed next replaces it and is the cash taken.
    void cashTypedAfterPaymentNotEnoughIsTheCashTaken()
    {
        STEP(fiveForAMilk());
        XKEY(XK_F2);
        XTRY_COMPARE(x.answered(), QStringList{QStringLiteral("Payment Not Enough.")});
        STEP(holdsKeyboard(&sale()));
        XTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        XTYPE(QStringLiteral("20"));
        XTRY_COMPARE(sale().txtAmoundReceived->text(), QStringLiteral("20"));
        XKEY(XK_F2);
        XTRY_COMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QCOMPARE(rowTexts(QStringLiteral("select NetAmount, AmountRecieved, BalanceAmount from POS_ItemSale")),
                 QStringList{QStringLiteral("5.75|20|14.25")});
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailes")),
                 QStringList{kMilk + QStringLiteral("|1")});
        XTRY_VERIFY(x.answered().contains(QStringLiteral("Record Saved; Press Enter Key to Print Bill!")));
        QCOMPARE(x.stuck(), QStringList());
    }

    void cashTypedAtOnceAfterPaymentNotEnoughOnABusyComputer_data()
    {
        QTest::addColumn<bool>("otherProgram");
        QTest::newRow("the keyboard straight back") << false;
        QTest::newRow("a look at another program's window, gone then") << true;
    }

    // The same on a computer busy with other work, where the window system
    // tells the program late where the keyboard went: the cashier types the
    // cash and Tender at once, as soon as the keyboard is back with the sale
    // window after the box, or after another program's window that the
    // cashier looked at for a moment (the window manager gives the keyboard
    // back once that window is gone). The cash typed is the cash taken, and
    // the bill is stored.
    void cashTypedAtOnceAfterPaymentNotEnoughOnABusyComputer()
    {
        QFETCH(bool, otherProgram);
        if (otherProgram && !underWindowManager())
            QSKIP("only a window manager gives the keyboard back once the other window is gone");
        STEP(fiveForAMilk());
        const BusyComputer busy;
        QVERIFY(busy.busy());
        XKEY(XK_F2);
        XTRY_COMPARE(x.answered(), QStringList{QStringLiteral("Payment Not Enough.")});
        XTRY_VERIFY(!QApplication::activeModalWidget());
        const auto saleWindow = static_cast<unsigned long>(sale().winId());
        XTRY_COMPARE(x.focusWindow(), saleWindow);
        if (otherProgram) {
            OtherClient other;
            QVERIFY(other.open(qEnvironmentVariable("DISPLAY"), QRect(1400, 100, 300, 200)));
            // The cashier clicks on it, and again when the busy window
            // manager gave the keyboard back to the sale window after the
            // click (the program asked for it after the box).
            const auto looksAtOther = [&] {
                return x.focusWindow() == other.window() && !QApplication::activeWindow();
            };
            QDeadlineTimer patience(kXPatienceMs);
            while (!looksAtOther() && !patience.hasExpired()) {
                if (x.focusWindow() != other.window())
                    x.clickAt(other.centre());
                (void)QTest::qWaitFor(looksAtOther, 1000);
            }
            QVERIFY2(looksAtOther(), qPrintable(QStringLiteral("the other program has not the keyboard: it is at ")
                                                + x.windowName(x.focusWindow())));
            other.close();
            XTRY_COMPARE(x.focusWindow(), saleWindow);
        }
        QList<unsigned long> keys = XInput::keysOf(QStringLiteral("20"));
        keys << XK_F2;
        XTYPE_AT_ONCE(keys);
        QTRY_VERIFY2_WITH_TIMEOUT(
            x.answered().size() == 2,
            qPrintable(QStringLiteral("boxes answered: %1; cash box: '%2'")
                           .arg(x.answered().join(QStringLiteral(" | ")), sale().txtAmoundReceived->text())),
            kXPatienceMs);
        QVERIFY2(x.answered()
                     == QStringList({QStringLiteral("Payment Not Enough."),
                                     QStringLiteral("Record Saved; Press Enter Key to Print Bill!")}),
                 qPrintable(QStringLiteral("boxes answered: %1; cash box: '%2'")
                                .arg(x.answered().join(QStringLiteral(" | ")), sale().txtAmoundReceived->text())));
        XTRY_COMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QCOMPARE(rowTexts(QStringLiteral("select NetAmount, AmountRecieved, BalanceAmount from POS_ItemSale")),
                 QStringList{QStringLiteral("5.75|20|14.25")});
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailes")),
                 QStringList{kMilk + QStringLiteral("|1")});
        QCOMPARE(x.stuck(), QStringList());
    }

    // A scanner's code runs into milk's price opened by Left: refused. Hold
    // says so in a real box, answered by keys; the next Hold holds the bill
    // as the cashier sees it, and the scanner is back on a new bill.
    void holdAfterARefusedPriceHoldsAtTheNextPress()
    {
        STEP(logIn());
        STEP(openSale());
        STEP(ringUp(kMilk));
        STEP(ringUp(kBread));
        XKEY(XK_Up);
        XKEY(XK_F11);
        XKEY(XK_Up);
        XKEY(XK_Left);
        XTYPE(kLaban);
        XKEY(XK_Return);
        XTRY_COMPARE(sale().FlxItemDetailes->TextMatrix(1, frmItemSale::colSalesRate), QStringLiteral("5.75"));
        x.forgetBoxes();
        XKEY(XK_F1, true);
        QTRY_COMPARE_WITH_TIMEOUT(x.answered().size(), 1, kXPatienceMs);
        QVERIFY2(x.answered().first().contains(QStringLiteral("so the line keeps 5.75"))
                     && x.answered().first().endsWith(QStringLiteral("Then press Hold again.")),
                 qPrintable(x.answered().first()));
        STEP(holdsKeyboard(&sale()));
        QCOMPARE(countRows(QStringLiteral("POS_ItemSaleHold")), 0);
        x.forgetBoxes();
        XKEY(XK_F1, true);
        QTRY_VERIFY_WITH_TIMEOUT(
            x.answered().contains(QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")),
            kXPatienceMs);
        QCOMPARE(countRows(QStringLiteral("POS_ItemSaleHold")), 1);
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, SalesRate, SalesQty from POS_SalesDetailesHold order by SLNO")),
                 (QStringList{QStringLiteral("1|5.75|1"), QStringLiteral("9|2.3|1")}));
        QVERIFY(!formLoaded<frmSearchHold>());
        STEP(holdsKeyboard(&sale()));
        XTRY_VERIFY(readyToScan());
        QCOMPARE(x.stuck(), QStringList());
    }

    // On a shop's server, the answer to a Tender's commit is lost and the
    // server cannot be asked: a real box says so. Once the server is back, a
    // scanner's code typed at once onto that bill is refused with one box
    // naming the bill (the rest of its keys land in the box), and Tender
    // then finds the bill stored and goes on with it: one bill, as sent.
    void scanOnABillNotKnownToBeStored()
    {
        tds::Endpoint server(QStringLiteral("till"), QStringLiteral("s3cret"), databasePath());
        STEP(saleOnServer(server));
        tds::Endpoint* endpoint = &server;
        auto locked = std::make_shared<bool>(false);
        server.setScript([=](const tds::Request& r, tds::Reply& out) {
            *locked = *locked || r.text.contains(QLatin1String("sp_getapplock"));
            if (!*locked || !r.text.startsWith(QLatin1String("if @@trancount > 0 commit transaction")))
                return false;
            out.fromDatabase().drop().then([endpoint] { endpoint->stop(); });
            return true;
        });
        STEP(ringUp(kMilk));
        XKEY(XK_F7);
        XTYPE(QStringLiteral("10"));
        XKEY(XK_F2);
        QTRY_COMPARE_WITH_TIMEOUT(x.answered().size(), 1, kXPatienceMs);
        QVERIFY2(x.answered().first().startsWith(QStringLiteral("It is not known yet whether bill")),
                 qPrintable(x.answered().first()));
        const QString bill = sale().unsettledDocument();
        QVERIFY(!bill.isEmpty());
        server.setScript(nullptr);
        server.resume();
        // The cashier scans once the box is gone and the sale window has the
        // keyboard back: keys sent before would go to whichever window the
        // window system holds the keyboard in meanwhile.
        STEP(holdsKeyboard(&sale()));

        x.forgetBoxes();
        QList<unsigned long> keys = XInput::keysOf(kLaban);
        keys << XK_Return;
        XTYPE_AT_ONCE(keys);
        XTRY_COMPARE(x.answered().size(), 1);
        QVERIFY2(x.answered().first().contains(QStringLiteral("may already be stored")), qPrintable(x.answered().first()));
        STEP(holdsKeyboard(&sale()));
        QCOMPARE(sale().FlxItemDetailes->TextMatrix(1, frmItemSale::colBarcode), kMilk);
        QCOMPARE(sale().unsettledDocument(), bill);

        x.forgetBoxes();
        XKEY(XK_F2);
        XTRY_VERIFY(x.answered().contains(QStringLiteral("Record Saved; Press Enter Key to Print Bill!")));
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailes")),
                 QStringList{kMilk + QStringLiteral("|1")});
        QCOMPARE(x.stuck(), QStringList());
        // The next bill takes the scanner.
        XTRY_VERIFY(readyToScan());
        tds::disconnectProgram();
    }

    // A bill sent without a mark (the shop's database has no table of marks
    // the till may use) whose answer was lost: Tender again shows the real
    // box that asks what to do. Return and Escape keep the bill on screen
    // as it was sent, nothing stored again, the keyboard back with the sale
    // window; N (it is stored) clears it without a receipt, and the next bill
    // takes the scanner.
    void billThatCannotBeLookedUpAsksByKeys()
    {
        tds::Endpoint server(QStringLiteral("till"), QStringLiteral("s3cret"), databasePath());
        STEP(saleOnServer(server));
        QVERIFY(!tds::startWithoutSaveMarks(server).isEmpty());
        tds::loseNextCommitAnswer(server, true);
        STEP(ringUp(kMilk));
        XKEY(XK_F7);
        XTYPE(QStringLiteral("10"));
        XKEY(XK_F2);
        QTRY_COMPARE_WITH_TIMEOUT(x.answered().size(), 1, kXPatienceMs);
        QVERIFY2(x.answered().first().startsWith(QStringLiteral("It is not known whether bill")),
                 qPrintable(x.answered().first()));
        server.setScript(nullptr);
        server.resume();
        STEP(holdsKeyboard(&sale()));
        const QString question = QStringLiteral("It is not known whether bill");
        for (unsigned long key : {XK_Return, XK_Escape}) {
            x.forgetBoxes();
            x.answerWith(question, key);
            XKEY(XK_F2);
            XTRY_COMPARE(x.answered().size(), 2);
            QVERIFY2(x.answered().at(1).startsWith(QStringLiteral("Nothing was stored now.")),
                     qPrintable(x.answered().at(1)));
            STEP(holdsKeyboard(&sale()));
            QCOMPARE(sale().FlxItemDetailes->TextMatrix(1, frmItemSale::colBarcode), kMilk);
            QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        }
        x.forgetBoxes();
        x.answerWith(question, XK_n);
        XKEY(XK_F2);
        XTRY_COMPARE(x.answered().size(), 1);
        XTRY_VERIFY(readyToScan());
        QVERIFY(sale().FlxItemDetailes->TextMatrix(1, frmItemSale::colBarcode).isEmpty());
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        QCOMPARE(countRows(QStringLiteral("POS_SalesDetailes")), 1);
        QCOMPARE(x.stuck(), QStringList());
        tds::disconnectProgram();
    }

    // Another program has the keyboard; a window of the till is minimised
    // (as a task bar does it): the keyboard stays with the other program.
    void minimisingLeavesTheKeyboardWithAnotherProgram()
    {
        if (!underWindowManager())
            QSKIP("only a window manager minimises a window");
        STEP(logIn());
        STEP(openSale());
        STEP(logOut());
        OtherClient other;
        QVERIFY(other.open(qEnvironmentVariable("DISPLAY"), QRect(1400, 100, 300, 200)));
        x.clickAt(other.centre());
        XTRY_COMPARE(x.focusWindow(), other.window());
        XTRY_VERIFY(!QApplication::activeWindow());

        x.minimise(&sale());
        XTRY_VERIFY(sale().isMinimized());
        QTest::qWait(300);
        QCOMPARE(x.focusWindow(), other.window());
        QCOMPARE(keyboardHolder(), QStringLiteral("no window of the program"));
    }
};

int main(int argc, char** argv)
{
    XRun how;
    how.withWindowManager = !qEnvironmentVariableIsEmpty("QUENNOR_WINDOW_MANAGER");
    // Room beside the till's windows for a window the user puts aside.
    how.screen = QSize(2560, 1440);
    return runOnXServer(argc, argv, how, [](int argc, char** argv) {
        TestTillFocus tc;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&tc, argc, argv);
    });
}

#include "test_till_focus.moc"
