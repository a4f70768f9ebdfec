/*
 * Drives the sale window by keyboard, as a cashier and a keyboard-wedge scanner do: every key goes
 * to whichever widget has the focus, after waiting up to 2 seconds for one to appear. openSale
 * logs in when nobody is logged in, opens the window and waits until readyToScan holds. scanLines
 * polls readyToScan after each line, so each scan starts in the grid's BARCODE column. Grid cells
 * and totals are read back from the form's own controls.
 */
#include "SaleDriver.h"

#include "Fixture.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmdroppayout.h"
#include "platform/Controls.h"
#include "platform/EditGrid.h"
#include "platform/Form.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

namespace testenv {

frmItemSale& sale() { return form<frmItemSale>(); }
EditGrid* grid() { return sale().FlxItemDetailes; }
QString cell(int r, int c) { return grid()->TextMatrix(r, c); }

frmItemSale& openSale()
{
    // A user id of 0 is taken as nobody logged in, and the test logs in as user 2, "cashier".
    if (currentUserId == 0)
        logInAs(2, QStringLiteral("cashier"));
    openWindow(QStringLiteral("frmItemSale"));
    auto& w = sale();
    w.activateWindow();
    // Lets the window's show and activation events run before the waits below check them.
    QCoreApplication::processEvents();
    // The cashier starts once the window is there and the scanner's place
    // is ready.
    if (QTest::qWaitForWindowActive(&w))
        (void)QTest::qWaitFor([] { return readyToScan(); }, 2000);
    return w;
}

void scan(const QString& code)
{
    // As a scanner does: into whatever has the focus.
    typeKeys(code);
    typeKey(Qt::Key_Return);
}

void scanAndConfirm(const QString& code, const QString& qty)
{
    scan(code);
    // This Enter takes the price in SALES RATE. The quantity is typed over only when one is given;
    // otherwise the last Enter takes the quantity already shown.
    typeKey(Qt::Key_Return);
    if (!qty.isEmpty())
        typeKeys(qty);
    typeKey(Qt::Key_Return);
}

QStringList line(int r, int last)
{
    QStringList l;
    for (int c = 0; c <= last; ++c)
        l << cell(r, c);
    return l;
}

QStringList totals()
{
    auto& w = sale();
    return {w.txttotqty->text(), w.txtgrossamount->text(), w.txtVATAmount->text(), w.txtNetAmount->text()};
}

void press(QWidget* w, Qt::Key key)
{
    w->activateWindow();
    // QVERIFY returns from this function when it fails, so no key is pressed into a window that is
    // not active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, key);
}

namespace {
// A window that has just come up takes the focus as the events run; a
// cashier waits for it the same way.
void waitForFocus()
{
    // If the focus has still not arrived after 2 seconds, the caller's QVERIFY2 fails the test.
    if (!QApplication::focusWidget())
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
}
} // namespace

void typeKeys(const QString& text)
{
    waitForFocus();
    QWidget* w = QApplication::focusWidget();
    QVERIFY2(w, "no widget has the focus");
    QTest::keyClicks(w, text);
}

void typeKey(Qt::Key key, Qt::KeyboardModifiers mods)
{
    // A window without a focusable control takes the key itself.
    if (!QApplication::activeWindow())
        waitForFocus();
    // An active window with no focused widget gets the key itself.
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QVERIFY2(w, "no widget has the focus");
    QTest::keyClick(w, key, mods);
}

void scanIntoFocus(const QString& code)
{
    typeKeys(code);
    typeKey(Qt::Key_Return);
}

bool readyToScan()
{
    if (!formLoaded<frmItemSale>())
        return false;
    EditGrid* g = grid();
    QWidget* f = QApplication::focusWidget();
    // The focus counts as in the grid whether it is on the grid itself or on a cell editor inside
    // it.
    const bool inGrid = f && (f == g || g->isAncestorOf(f));
    // The cell must be in edit mode, so that the scanned digits land in it.
    return inGrid && g->Col() == frmItemSale::colBarcode && g->Row() >= 1 && g->IsEditing();
}

void scanLines(const QStringList& codes)
{
    for (const QString& code : codes) {
        scanIntoFocus(code);
        // These two Enters confirm the rate and the quantity, as scanAndConfirm does without a
        // quantity. QTRY_VERIFY then waits, by default up to 5 seconds, for the next entry row.
        typeKey(Qt::Key_Return);
        typeKey(Qt::Key_Return);
        QTRY_VERIFY(readyToScan());
    }
}

void typeOpeningAmounts(const QString& drop)
{
    typeKeys(drop);
    typeKey(Qt::Key_Return);
    // Waits for Enter to move the focus to the payout box, so that the 0 is not typed into the
    // drop box.
    QTRY_COMPARE(focusedName(), QStringLiteral("txtpayoutamount"));
    typeKeys(QStringLiteral("0"));
    typeKey(Qt::Key_Return);
    typeKeys(drop);
    typeKey(Qt::Key_Return);
    // The focus has to reach cmdchange before the caller's next Enter, so that this Enter lands
    // there.
    QTRY_COMPARE(focusedName(), QStringLiteral("cmdchange"));
}

void openTillWith(const QString& drop)
{
    auto& opening = form<frmdroppayout>();
    opening.Show();
    QVERIFY(QTest::qWaitForWindowActive(&opening));
    QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
    typeOpeningAmounts(drop);
    // With the focus on cmdchange, this Enter completes the till opening.
    typeKey(Qt::Key_Return);
}

void ringUpMilkAndBreadAndTender()
{
    openSale();
    QTRY_VERIFY(readyToScan());
    scanLines({QStringLiteral("6281000010013"), QStringLiteral("6281000010099")});
    // F7 is pressed before the received amount 10 is typed. F2 then tenders the bill of 5.75 +
    // 2.30 = 8.05.
    typeKey(Qt::Key_F7);
    typeKeys(QStringLiteral("10"));
    typeKey(Qt::Key_F2);
}

} // namespace testenv
