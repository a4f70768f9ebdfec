// The till run alone on its X display, with no window manager (a kiosk).
// Keys come from the keyboard through the X server, never to a chosen
// widget, and the message boxes are real ones: after each box closes the
// window it came from must take the keyboard again, so that the F-keys and
// the Ctrl shortcuts of the sale window keep working.
//
// The test starts its own X server (Xvfb, on a display it picks free) and
// runs on Qt's xcb platform; it fails with a message, never hangs, when the
// server cannot be started.
#include "Fixture.h"
#include "SaleDriver.h"

#include "app/frmDashboard.h"
#include "app/frmclosedroppayout.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/Form.h"
#include "sale/frmItemSale.h"

#include "XDisplay.h"
#include "XTill.h"

#include <QApplication>
#include <QtTest>

#include <X11/keysym.h>

using namespace testenv;

namespace {

const QString kMilk = QStringLiteral("6281000010013");  // Fresh Milk 1L, 5.75
const QString kBread = QStringLiteral("6281000010099"); // Arabic Bread, 2.30

XInput* g_input = nullptr;

} // namespace

class TestTillKiosk : public QObject {
    Q_OBJECT

    // Logs the cashier in by keys and opens the sale window from the tile
    // menu's Sales tile.
    void logInAndOpenSale()
    {
        STEP(logInByKeys());
        QVERIFY(g_input->click(form<frmDashboard>().lblcmdsales));
        XTRY_VERIFY(formLoaded<frmItemSale>());
        QVERIFY(QTest::qWaitForWindowActive(&sale(), kXPatienceMs));
        // The pointer rests over the sale window, as on a till's screen.
        g_input->pointAt(&sale(), QPoint(20, 20));
        XTRY_VERIFY(readyToScan());
    }

    // A barcode scanned and its price and quantity taken with Enter.
    void scanItem(const QString& code)
    {
        XTRY_VERIFY(readyToScan());
        XTYPE(code);
        XKEY(XK_Return);
        XKEY(XK_Return);
        XKEY(XK_Return);
        XTRY_VERIFY(readyToScan());
    }

    // F2 with no cash taken: the real message box, closed with Return.
    void tenderWithoutCash()
    {
        XKEY(XK_F2);
        XTRY_COMPARE(g_input->answered(), QStringList{QStringLiteral("Payment Not Enough.")});
        g_input->forgetBoxes();
        // The cashier goes on once the screen shows the sale window in front
        // again; the keys below tell whether it took the keyboard back.
        (void)QTest::qWaitFor([] { return sale().isActiveWindow(); }, kXPatienceMs);
    }

private slots:
    void initTestCase() { startTillOnX(); }
    void init() { freshTillOnX(); }
    void cleanup() { g_input->resync(); }

    // F2 on a bill without cash shows a box; after Return closes it, F7
    // takes the cash, F2 tenders and Return prints: the bill is stored.
    void fKeysWorkAfterAMessageBox()
    {
        STEP(logInAndOpenSale());
        STEP(scanItem(kMilk));
        STEP(tenderWithoutCash());

        XKEY(XK_F7);
        XTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        XTYPE(QStringLiteral("10"));
        XKEY(XK_F2);
        XTRY_COMPARE(g_input->answered(), QStringList{QStringLiteral("Record Saved; Press Enter Key to Print Bill!")});
        g_input->forgetBoxes();
        XTRY_COMPARE(rowTexts(QStringLiteral("select NetAmount, AmountRecieved, BalanceAmount from POS_ItemSale")),
                     QStringList{QStringLiteral("5.75|10|4.25")});
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailes")),
                 QStringList{kMilk + QStringLiteral("|1")});

        // And after the box of the save, the next bill is rung up and held
        // with Ctrl+F1.
        STEP(scanItem(kBread));
        STEP(tenderWithoutCash());
        XKEY(XK_F1, true);
        XTRY_COMPARE(g_input->answered(),
                     QStringList{QStringLiteral("Record Holded; Press Enter Key to Move Next Invoice!")});
        g_input->forgetBoxes();
        QCOMPARE(rowTexts(QStringLiteral("select BatchNo, SalesQty from POS_SalesDetailesHold")),
                 QStringList{kBread + QStringLiteral("|1")});
        QCOMPARE(countRows(QStringLiteral("POS_ItemSale")), 1);
        XTRY_VERIFY(readyToScan());
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&sale()));

        // F5 opens the tally; closed with its Close button by keys, it gives
        // the keyboard back to the sale window, where F7 works.
        XKEY(XK_F5);
        XTRY_VERIFY(formLoaded<frmclosedroppayout>());
        auto& tally = form<frmclosedroppayout>();
        XTRY_VERIFY(tally.isActiveWindow());
        XTRY_COMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        XKEY(XK_Tab);
        XKEY(XK_Tab);
        XTRY_COMPARE(focusedName(), QStringLiteral("cmdCancel"));
        XKEY(XK_Return);
        XTRY_VERIFY(!formLoaded<frmclosedroppayout>());
        (void)QTest::qWaitFor([] { return sale().isActiveWindow(); }, kXPatienceMs);
        XKEY(XK_F7);
        XTRY_COMPARE(focusedName(), QStringLiteral("txtAmoundReceived"));
        QCOMPARE(countRows(QStringLiteral("POS_ClosingCash")), 0);
        QCOMPARE(g_input->stuck(), QStringList());
    }
};

int main(int argc, char** argv)
{
    return runOnXServer(argc, argv, XRun{}, [](int argc, char** argv) {
        g_input = &xinput();
        TestTillKiosk tc;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&tc, argc, argv);
    });
}

#include "test_till_kiosk.moc"
