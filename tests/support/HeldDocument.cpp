/*
 * Drives each saving window through the keyboard and mouse up to its save, then gives the test
 * that window and two callbacks: the save and the look-up once the server answers again. Each
 * branch reaches its window from the admin dashboard menu, from a cashier login or from the sales
 * screen. It then types a fixed document and checks each step with QTest macros. A failed check
 * returns early and leaves w, save and lookUp as they were, so a caller checks for the test's
 * failure before using them. screenOf and nameOf turn a window's controls into lines that can be
 * compared from one read to the next.
 */
#include "HeldDocument.h"

#include "Fixture.h"
#include "Keyboard.h"
#include "SaleDriver.h"
#include "StockEntryDriver.h"
#include "TdsEndpoint.h"
#include "TileMenu.h"

#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "app/frmclosedroppayout.h"
#include "app/frmdroppayout.h"
#include "catalogue/frmItemMCMaster.h"
#include "catalogue/frmItemMaster.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "parties/frmCustomerMaster.h"
#include "parties/frmSupplierMaster.h"
#include "platform/Controls.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/OptionButton.h"
#include "purchase/frmFindPurchase.h"
#include "purchase/frmItemPurchase.h"
#include "returns/frmSalesreturn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace testenv {

namespace {
// Barcode typed into the item master's barcode box for the item change document.
const QString kMilk = QStringLiteral("6281000010013");

// Reads the SQLite file directly rather than through the program's connection, with rows joined by
// newlines, so a lone count reads as, say, "2".
QString stored(const QString& sql) { return tds::sqliteRows(databasePath(), sql).join(QLatin1Char('\n')); }

// Clicks 4 pixels in from the left, halfway down, instead of at the centre that QTest uses by
// default.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }

// Return after the text ends the field, as a user does.
void typeAndEnter(const QString& text)
{
    typeText(text);
    pressKey(Qt::Key_Return);
}

// A purchase from supplier 1, invoice 41: Arabic bread 5 and Samoli
// bread 3, up to its save.
frmItemPurchase& typePurchase()
{
    frmDashboard& menu = adminMenu();
    auto& w = form<frmItemPurchase>();
    fromTheMenu(menu.lblcmdpurchase, w);
    // retypeFocused replaces whatever the box already holds, so a prefilled code cannot run into
    // the typed one.
    clickInto(w.txtSupcode);
    retypeFocused(QStringLiteral("1"));
    pressKey(Qt::Key_Return);
    clickInto(w.TxtInVoiceNo);
    retypeFocused(QStringLiteral("41"));
    pressKey(Qt::Key_Return);
    addStockLine(QStringLiteral("Bre"), QStringLiteral("Arab"), QStringLiteral("5"), QStringLiteral("1.6"),
                 QStringLiteral("2.3"));
    addStockLine(QStringLiteral("Bre"), QStringLiteral("Samoli"), QStringLiteral("3"), QStringLiteral("2.4"),
                 QStringLiteral("3.45"));
    // QCOMPARE returns on failure, and a bare return is only allowed in a void function, so the
    // check runs inside a lambda. On a mismatch the failure is still recorded and the window is
    // returned.
    [&] { QCOMPARE(w.FlxItemDetailes->Rows(), 3); }();
    return w;
}
} // namespace

// The control's name for a failure: its object name, or its kind and the
// name of the nearest named control it sits in.
QString nameOf(const QWidget* w)
{
    // Example: an unnamed QLineEdit inside a control named cmbSupCode reads "QLineEdit in
    // cmbSupCode". With no named ancestor, only the class name is left.
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString name = QString::fromLatin1(w->metaObject()->className());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return name + QStringLiteral(" in ") + p->objectName();
    return name;
}

// What the window shows of its document: every box, pick box, tick box and
// option, and every cell of every grid.
QStringList screenOf(const QWidget* window)
{
    QStringList out;
    // findChildren walks every descendant in child order, so an unchanged window yields its lines
    // in the same order on each read, and two reads compare line by line.
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        const QString name = nameOf(c);
        // Grids are tested first. Each gives a count line, then one line per row, header row 0
        // included, e.g. "FlxItemDetailes: 3 rows" followed by "FlxItemDetailes[0]: ...".
        if (const auto* g = qobject_cast<const FlexGrid*>(c)) {
            out << QStringLiteral("%1: %2 rows").arg(name).arg(g->Rows());
            for (int r = 0; r < g->Rows(); ++r) {
                QStringList cells;
                for (int col = 0; col < g->Cols(); ++col)
                    cells << g->TextMatrix(r, col);
                out << QStringLiteral("%1[%2]: %3").arg(name).arg(r).arg(cells.join(QLatin1Char('|')));
            }
        } else if (const auto* e = qobject_cast<const QLineEdit*>(c)) {
            out << name + QStringLiteral(": ") + e->text();
        } else if (const auto* cb = qobject_cast<const QComboBox*>(c)) {
            out << name + QStringLiteral(": ") + cb->currentText();
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(c); b && b->isCheckable()) {
            out << name + (b->isChecked() ? QStringLiteral(": on") : QStringLiteral(": off"));
        } else if (const auto* t = qobject_cast<const QTextEdit*>(c)) {
            out << name + QStringLiteral(": ") + t->toPlainText();
        } else if (const auto* p = qobject_cast<const QPlainTextEdit*>(c)) {
            out << name + QStringLiteral(": ") + p->toPlainText();
        }
    }
    return out;
}

// The window's document typed up to its save: `w` the window, `save`
// the save as the user gives it, `lookUp` its look-up once the server
// is back (with the answers the window's own questions need).
void typeDocument(const QString& window, Form*& w, std::function<void()>& save, std::function<void()>& lookUp)
{
    if (window == QLatin1String("purchase")) {
        w = &typePurchase();
        // The look-up is the same F7: the save given again once the server is back.
        save = lookUp = [] { pressKey(Qt::Key_F7); };
    } else if (window == QLatin1String("purchase edit")) {
        auto& p = typePurchase();
        // This first save stores purchase 1 so that Find/Edit has something to bring back. The
        // count confirms both of its lines reached the database.
        pressKey(Qt::Key_F7);
        QCOMPARE(stored(QStringLiteral("select count(*) from Item_PurchaseDetails")), QStringLiteral("2"));
        QTest::mouseClick(p.cmdEdit, Qt::LeftButton);
        frmFindPurchase* f = nullptr;
        // The double parentheses let the assignment serve as the condition. QTRY_VERIFY keeps
        // polling until the finder is the active window.
        QTRY_VERIFY((f = qobject_cast<frmFindPurchase*>(QApplication::activeWindow())));
        QTest::mouseClick(f->optPurID, Qt::LeftButton, {}, QPoint(6, f->optPurID->height() / 2));
        pressKey(Qt::Key_Return);
        // Return on the selected option must move the focus to the purchase id box before the id
        // is typed.
        QTRY_COMPARE(focused(), static_cast<QWidget*>(f->txtPurchaseId));
        typeAndEnter(QStringLiteral("1"));
        // Waits until the purchase window reports purchase 1 as loaded, then until it is active
        // again.
        QTRY_COMPARE(p.loadedPurchase, qint64(1));
        QVERIFY(QTest::qWaitForWindowActive(&p));
        QVERIFY(p.FlxItemDetailes->Rows() >= 3); // its two lines, and a blank one for the next
        w = &p;
        save = lookUp = [] { pressKey(Qt::Key_F7); };
    } else if (window == QLatin1String("opening stock")) {
        frmDashboard& menu = adminMenu();
        auto& o = form<frmOpeningStockEntry>();
        fromTheMenu(menu.lblcmdopening, o);
        clickInto(o.txtsalespoint);
        typeText(QStringLiteral("Ma"));
        // Down and then Return take the first entry the list offers for "Ma".
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        // The typed 41 is followed by one extra Return to step past the next field.
        typeAndEnter(QStringLiteral("41"));
        pressKey(Qt::Key_Return);
        addStockLine(QStringLiteral("Bre"), QStringLiteral("Arab"), QStringLiteral("5"), QStringLiteral("1.6"),
                     QStringLiteral("2.3"));
        addStockLine(QStringLiteral("Bre"), QStringLiteral("Samoli"), QStringLiteral("3"),
                     QStringLiteral("2.4"), QStringLiteral("3.45"));
        QCOMPARE(o.FlxItemDetailes->Rows(), 3);
        w = &o;
        // These lambdas capture the window by reference, so they act on the same window object the
        // test holds through w.
        save = lookUp = [&o] { click(o.cmdSave); };
    } else if (window == QLatin1String("customer")) {
        frmDashboard& menu = adminMenu();
        auto& c = form<frmCustomerMaster>();
        fromTheMenu(menu.lblcmdcustomers, c);
        click(c.cmdNew);
        typeAndEnter(QStringLiteral("Party 41"));
        w = &c;
        save = lookUp = [&c] { click(c.cmdSave); };
    } else if (window == QLatin1String("customer change") || window == QLatin1String("supplier change")) {
        frmDashboard& menu = adminMenu();
        const bool customer = window.startsWith(QLatin1String("customer"));
        Form* party = customer ? static_cast<Form*>(&form<frmCustomerMaster>())
                               : static_cast<Form*>(&form<frmSupplierMaster>());
        fromTheMenu(customer ? menu.lblcmdcustomers : menu.lblcmdsuppliers, *party);
        QPushButton* edit = customer ? form<frmCustomerMaster>().cmdEdit : form<frmSupplierMaster>().cmdEdit;
        TextBox* code = customer ? form<frmCustomerMaster>().txtCustomerCode : form<frmSupplierMaster>().cmbSupCode;
        TextBox* name = customer ? form<frmCustomerMaster>().txtCustomerName : form<frmSupplierMaster>().txtSupName;
        QPushButton* saveButton = customer ? form<frmCustomerMaster>().cmdSave : form<frmSupplierMaster>().cmdSave;
        // Find/Edit: the finder, its search box taking the keys, brings
        // customer 3 or supplier 2 in by its name.
        click(edit);
        // Waits until some window other than the party window is active, which is the finder
        // opened by Edit.
        QTRY_VERIFY(QApplication::activeWindow() && QApplication::activeWindow() != party);
        typeText(customer ? QStringLiteral("Fahad") : QStringLiteral("Najd"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);
        QVERIFY(QTest::qWaitForWindowActive(party));
        // QTRY_COMPARE waits for the chosen record's code to appear, 3 for the customer or 2 for
        // the supplier.
        QTRY_COMPARE(code->text(), customer ? QStringLiteral("3") : QStringLiteral("2"));
        clickInto(name);
        retypeFocused(QStringLiteral("Party 41"));
        w = party;
        save = lookUp = [saveButton] { click(saveButton); };
    } else if (window == QLatin1String("supplier")) {
        frmDashboard& menu = adminMenu();
        auto& s = form<frmSupplierMaster>();
        fromTheMenu(menu.lblcmdsuppliers, s);
        click(s.cmdNew);
        // The first Return steps past the box that has the focus after New, before the name is
        // typed.
        pressKey(Qt::Key_Return);
        typeAndEnter(QStringLiteral("Party 41"));
        pressKey(Qt::Key_Return);
        // "Jed" is narrowed in a list, then Down and Return pick the first match.
        typeText(QStringLiteral("Jed"));
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
        w = &s;
        save = lookUp = [&s] { click(s.cmdSave); };
    } else if (window == QLatin1String("item batch") || window == QLatin1String("item change")) {
        frmDashboard& menu = adminMenu();
        auto& m = form<frmItemMaster>();
        fromTheMenu(menu.lblcmditems, m);
        // The item master must open with the focus in the barcode box, or the fields typed below
        // would land in the wrong boxes.
        QCOMPARE(focused(), static_cast<QWidget*>(m.txtBarcode_No));
        if (window == QLatin1String("item batch")) {
            // Seven fields, each ended with Return. An empty string sends Return alone and leaves
            // that box as it stands.
            for (const QString& field : {QStringLiteral("2000000000050"), QStringLiteral("Toys"),
                                         QStringLiteral("Kite"), QString(), QString(), QStringLiteral("1"),
                                         QStringLiteral("2")})
                typeAndEnter(field);
            QVERIFY(m.FlxItemDetailes->Rows() >= 2);
            save = [&m] { click(m.cmdSave); };
        } else {
            typeAndEnter(kMilk);
            // Steps through the item's fields with Return, at most 8 times, until the sales rate
            // box has the focus.
            for (int i = 0; i < 8 && focusedName() != QLatin1String("txtsalesrate"); ++i)
                pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("txtsalesrate"));
            retypeFocused(QStringLiteral("6.25"));
            // This save is Return in the sales rate box.
            save = [] { pressKey(Qt::Key_Return); };
        }
        w = &m;
        // The look-up is always the Save button, whichever way the first save was given.
        lookUp = [&m] { click(m.cmdSave); };
    } else if (window == QLatin1String("item group") || window == QLatin1String("item group rename")) {
        frmDashboard& menu = adminMenu();
        auto& g = form<frmItemMCMaster>();
        fromTheMenu(menu.lblcmdcategory, g);
        if (window == QLatin1String("item group")) {
            click(g.cmdNew);
        } else {
            // Find/Edit, group 7 (Dates) by its name, renamed.
            click(g.cmdEdit);
            // Edit must put the focus in the find box, so that the group name typed next searches.
            QCOMPARE(focused(), static_cast<QWidget*>(g.txtFind));
            typeAndEnter(QStringLiteral("Dates"));
            pressKey(Qt::Key_Return);
            QCOMPARE(g.txtItemCode->text(), QStringLiteral("7"));
            clickInto(g.txtItemName);
            // An empty text selects the old name and deletes it, so the Group 41 typed below
            // becomes the whole name.
            retypeFocused(QString());
        }
        // Typed into whichever box has the focus: the new group's box after New, or the cleared
        // name box after a rename.
        typeText(QStringLiteral("Group 41"));
        w = &g;
        save = lookUp = [&g] { click(g.cmdSave); };
    } else if (window == QLatin1String("till opening")) {
        // The till windows belong to a cashier, so user 2 is logged in first.
        logInAs(2, QStringLiteral("cashier"));
        auto& o = form<frmdroppayout>();
        o.Show();
        QVERIFY(QTest::qWaitForWindowActive(&o));
        // Waits until the amount box has the focus before typing.
        QTRY_COMPARE(focusedName(), QStringLiteral("txtdropamount"));
        typeOpeningAmounts(QStringLiteral("500"));
        w = &o;
        save = [] { typeKey(Qt::Key_Return); };
        lookUp = [&o] { QTest::mouseClick(o.cmdchange, Qt::LeftButton); };
    } else if (window == QLatin1String("till closing")) {
        logInAs(2, QStringLiteral("cashier"));
        openSale();
        QVERIFY(openWindow(QStringLiteral("frmclosedroppayout")));
        auto& c = form<frmclosedroppayout>();
        // The window may have opened behind the sales screen, so it is raised and awaited before
        // anything is sent to it.
        c.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        w = &c;
        save = [&c] {
            // The answers are queued before the click because the questions come up during it, and
            // each question takes the next answer in order.
            Messages::answer(MbResult::Yes); // the amounts are right
            QTest::mouseClick(c.cmdchange, Qt::LeftButton);
        };
        lookUp = [&c] {
            Messages::answer(MbResult::Yes); // the amounts are right
            Messages::answer(MbResult::No);  // the program goes on
            QTest::mouseClick(c.cmdchange, Qt::LeftButton);
        };
    } else {
        // A bill of milk and bread, then both its lines taken back.
        ringUpMilkAndBreadAndTender();
        QCOMPARE(stored(QStringLiteral("select count(*) from POS_SalesDetailes")), QStringLiteral("2"));
        QVERIFY(openWindow(QStringLiteral("frmSalesreturn")));
        auto& r = form<frmSalesreturn>();
        r.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&r));
        QTRY_COMPARE(focusedName(), QStringLiteral("TxtInVoiceNo"));
        // Bill 1 is the one just tendered.
        typeKeys(QStringLiteral("1"));
        typeKey(Qt::Key_Return);
        // Three rows are expected once bill 1 is loaded.
        QCOMPARE(r.FlxItemDetailes->Rows(), 3);
        EditGrid* g = r.FlxItemDetailes;
        // Ticks the check column of rows 1 and 2 by clicking the centre of each cell's rectangle
        // in the grid's viewport.
        for (int row : {1, 2})
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                              g->visualRect(g->model()->index(row, frmSalesreturn::colCheck)).center());
        w = &r;
        // F2 is both the save and the look-up.
        save = lookUp = [] { typeKey(Qt::Key_F2); };
    }
}

} // namespace testenv
