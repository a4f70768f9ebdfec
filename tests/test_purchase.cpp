// The purchase window driven as a user drives it: supplier, lines, save with
// stock, costs and vouchers, the bill, the purchase finder and the edit of a
// saved purchase, with the refusals, failures and two tills saving at once.
#include "Fixture.h"
#include "GridText.h"
#include "GridCaptions.h"
#include "SaveRecord.h"
#include "StockEntryDriver.h"

#include "app/NumberText.h"
#include "app/Session.h"
#include "app/StockEntryRow.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "opening_stock/frmOpeningStockEntry.h"
#include "parties/frmFindSuppliers.h"
#include "platform/ComboBox.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/OptionButton.h"
#include "platform/Printer.h"
#include "platform/ReportControl.h"
#include "platform/ReportRender.h"
#include "platform/System.h"
#include "purchase/frmFindPurchase.h"
#include "purchase/frmItemPurchase.h"
#include "sale/frmSearchHold.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidgetItem>
#include <QProcess>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

using namespace testenv;

namespace {
// The fixed moment every test runs at, installed by initTestCase. The stored invoice date
// 2026-12-03 and time 10:15:00 come from it, and so does the finder's default range of yesterday
// to today.
const QDateTime kNow(QDate(2026, 12, 3), QTime(10, 15, 0));

// A group of two test items: A (stock 10, cost 4) and B (no stock), and a
// third item C with a Null stock.
const char* const kItems =
    "INSERT INTO Item_MerchandizeCategory (MCID, MC_Code, SubDept_ID, MerchandizeCategory, description, StatusFlag) "
    "VALUES (90, '9', 1, 'Test Goods', 'test', 1);\n"
    "INSERT INTO Item_Master (itemid, itemcode, itemname, MCId, CostRate, SalesRate, StockIn, Stockout) VALUES "
    "(901, 'TA', 'Item A', 90, 4, 6, 10, 0),"
    "(902, 'TB', 'Item B', 90, 2, 3, 0, 0),"
    "(903, 'TC', 'Item C', 90, 1, 2, NULL, 0);\n";

// Every key helper sends its keys to this widget, so a key lands wherever the window last put the
// focus. That is why the tests compare the focus before typing: a wrong focus step then fails at
// once rather than typing into another box.
QWidget* focused() { return QApplication::focusWidget(); }

// The purchase window and the keys a user presses on it.
struct Purchase {
    // Null until open() runs. Every other member dereferences it, so open() must come first in
    // each test.
    frmItemPurchase* w = nullptr;

    void open()
    {
        // On failure QVERIFY returns from this void function and leaves w null. QtTest still
        // records the failure for the calling test.
        QVERIFY(openWindow(QStringLiteral("frmItemPurchase")));
        // The window object is taken from the form registry only after openWindow has loaded it
        // under that name.
        w = &form<frmItemPurchase>();
        w->activateWindow();
        // Key clicks go to the application's focus widget, so the window must be the active one
        // before any key is sent; otherwise the keys would reach another window or none.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Sends the text as one key click per character to whatever holds the focus. The window's own
    // key handling, such as number filters or Enter moving the focus, runs on each key as it would
    // for a user.
    static void type(const QString& text) { QTest::keyClicks(focused(), text); }
    // The key goes to the focused widget, not to the window, so a window-wide key such as F7 only
    // works if the focused box passes it on.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focused(), k, m); }
    static void enter() { key(Qt::Key_Return); }
    // Clicks four pixels in from the top-left corner, so even a small box or button receives the
    // click inside its own area.
    static void click(QWidget* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(4, 4)); }
    // Clicks into a box and types over its text.
    static void retype(QWidget* box, const QString& text)
    {
        // Clicking a box is how a user moves into it; the comparison below makes sure the click
        // really gave it the focus before its text is replaced.
        click(box);
        QCOMPARE(focused(), box);
        // Ctrl+A selects the whole text, so the typed text replaces it. For an empty text, Delete
        // clears the selection instead, leaving the box empty.
        key(Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            key(Qt::Key_Delete);
        else
            type(text);
    }
    void supplier(const QString& code)
    {
        // Enter in the supplier code box is where the code is looked up. The tests read the name,
        // type, pay code and ledger off the window right after this call.
        retype(w->txtSupcode, code);
        enter();
        // A lookup, found or not, must move the focus on to the invoice number.
        // supplierLookupByCode relies on this even for letters, blanks and unknown codes.
        QCOMPARE(focused(), w->TxtInVoiceNo);
    }
    void invoice(const QString& number)
    {
        // The invoice box filters what is typed, so a non-digit may be taken back as it lands (see
        // supplierNameAndTypeBoxes and invoiceNumberIsAWholeNumber).
        retype(w->TxtInVoiceNo, number);
        enter();
        // From the invoice number, Enter goes to the item group, the start of a line.
        QCOMPARE(focused(), w->txtitemgroup);
    }
    // Picks a group and an item from the pick lists, from the group box.
    void pick(const QString& group, const QString& item)
    {
        // Precondition: callers must leave the focus in the group box. Tests click it first
        // whenever an earlier step left the focus elsewhere, for example after a load or F5.
        QCOMPARE(focused(), w->txtitemgroup);
        type(group);
        // The typed group text filters the group pick list. Down moves the focus into that list,
        // and Enter takes the current group and sends the focus on to the item name.
        key(Qt::Key_Down);
        QCOMPARE(focused(), w->flxitemgroup);
        enter();
        QCOMPARE(focused(), w->txtItemName);
        type(item);
        // As with the group, the typed name filters the item list, Down enters the list, and Enter
        // takes the current item.
        key(Qt::Key_Down);
        QCOMPARE(focused(), w->flxitemlist);
        enter();
        // The pick ends on the quantity box, with the item's stock, cost and id already shown
        // (newPurchaseIsSavedWholeAndPrinted checks them here).
        QCOMPARE(focused(), w->txtpurchaseqty);
    }
    // One whole line from the group box: empty rates keep the picked ones.
    void line(const QString& item, const QString& qty, const QString& rate, const QString& salesRate)
    {
        // The group is always "Test", which matches the one test group, 'Test Goods', inserted by
        // kItems.
        pick(QStringLiteral("Test"), item);
        type(qty);
        enter();
        QCOMPARE(focused(), w->txtpurrate);
        // With an empty rate, Enter accepts the rate the pick filled in, so the line keeps the
        // item's cost rate from Item_Master.
        if (!rate.isEmpty())
            type(rate);
        enter();
        QCOMPARE(focused(), w->txtsalesrate);
        // With an empty sales rate, Enter accepts the picked sales rate, so the line keeps the
        // item's current sales rate.
        if (!salesRate.isEmpty())
            type(salesRate);
        enter();
        // After the sales rate the focus must be in the total box. The Enter pressed there is what
        // adds the line to the grid.
        QCOMPARE(focused(), w->txttotamount);
        enter();
        // An added line sends the focus back to the group box, so line() calls can follow one
        // another without extra clicks.
        QCOMPARE(focused(), w->txtitemgroup);
    }
    // No Enter is pressed: tests read the totals straight after typing. Enter in the discount box
    // would move the focus to Save (see totalsFollowGrossAndDiscount).
    void discount(const QString& amount) { retype(w->txtdiscountamount, amount); }
    // Row 0 is the grid's heading row, so lines start at row 1.
    QString cell(int r, int c) const { return w->FlxItemDetailes->TextMatrix(r, c); }
    // For item A bought 5 at 5.50 and selling at 7, row 1 reads 901, 1, Test Goods, Item A, 5,
    // 5.50, 7.00, 27.50, 4.50. Those are id, line number, group, name, quantity, rate, sales rate,
    // total and average cost.
    QStringList gridRow(int r) const
    {
        QStringList out;
        for (int c = 0; c < w->FlxItemDetailes->Cols(); ++c)
            out << cell(r, c);
        return out;
    }
    // Double-clicks a line of the grid.
    void doubleClickLine(int r)
    {
        FlexGrid* g = w->FlxItemDetailes;
        // Aims at the centre of the line's name cell, so the click lands on that line whatever the
        // column widths are.
        const QPoint p = g->visualRect(g->model()->index(r, frmItemPurchase::colName)).center();
        // A single click first makes the line the current one, so the double click that follows
        // acts on that same line.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    }
};

// Scans every top-level widget for a finder that is both loaded and visible. A hidden or unloaded
// finder counts as closed, which is what QTRY_VERIFY(!openFinder()) waits for after a search or a
// close.
frmFindPurchase* openFinder()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmFindPurchase*>(w); f && f->isLoadedForm() && f->isVisible())
            return f;
    return nullptr;
}

// Find/Edit: the finder opens with the focus on its first date.
frmFindPurchase* findEdit(Purchase& p)
{
    // Find/Edit must be enabled for this click to open anything. It is off on a fresh new
    // purchase, so callers reach this only after a save, a Cancel or a load.
    Purchase::click(p.w->cmdEdit);
    frmFindPurchase* f = openFinder();
    // Waits for the finder to be active and for the focus to reach its From date. The result of
    // the wait is ignored, because the callers compare the focus themselves.
    if (f && QTest::qWaitForWindowActive(f))
        (void)QTest::qWaitFor([f] { return focused() == f->dtpFrom; });
    return f;
}

// Loads a saved purchase through Find/Edit and a search by its id.
void loadById(Purchase& p, qint64 id)
{
    frmFindPurchase* f = findEdit(p);
    // A null finder means Find/Edit opened nothing, for example because the button was still
    // disabled.
    QVERIFY(f);
    // While the finder is open, the purchase window behind it is disabled and takes no keys.
    QVERIFY(!p.w->isEnabled());
    QCOMPARE(focused(), static_cast<QWidget*>(f->dtpFrom));
    // Choosing the purchase-id option keeps the focus on the option itself. The Enter below then
    // moves the focus into the id box.
    Purchase::click(f->optPurID);
    QVERIFY(f->optPurID->isChecked());
    Purchase::enter();
    QCOMPARE(focused(), f->txtPurchaseId);
    Purchase::type(QString::number(id));
    // Enter in the id box runs the search. A purchase that is found closes the finder and loads
    // into the purchase window.
    Purchase::enter();
    QTRY_VERIFY(!openFinder());
    QVERIFY(p.w->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(p.w));
    // loadedPurchase is the id the edit will save over. editTakesBackTheQuantitiesStoredNow shows
    // that typing another number into the header does not change it.
    QCOMPARE(p.w->loadedPurchase, id);
}

double stockOf(int itemId)
{
    // Reads StockIn only, not Stockout. A Null StockIn, as item C has before any purchase, comes
    // back as 0.0 because a null QVariant converts to 0.
    return db().scalar(QStringLiteral("select StockIn from Item_Master where itemid=?"), {itemId}).toDouble();
}

// Everything a save can write, to compare before and after.
QStringList snapshot()
{
    // Covers every table a save may touch, each read in a fixed order. Two snapshots are equal
    // exactly when a save wrote nothing.
    QStringList s;
    s << rowTexts(QStringLiteral("select * from Item_Purchase order by PurchaseId"));
    s << rowTexts(QStringLiteral("select * from Item_PurchaseDetails order by purchaseId, SLNO"));
    // Item_Master is cut to the columns a purchase changes, so unrelated item columns do not
    // affect the comparison.
    s << rowTexts(QStringLiteral("select itemid, StockIn, SalesRate, CostRate from Item_Master order by itemid"));
    s << rowTexts(QStringLiteral("select * from AC_Voucher order by Vno"));
    return s;
}

// One purchase line as Purchase::line types it. The fields are texts, not numbers, so the tests
// enter amounts exactly as a user would, trailing zeros and all.
struct Line {
    QString item;
    QString qty;
    QString rate;       // empty: the item's cost rate as picked
    QString salesRate;  // empty: the item's sales rate as picked
};

// Enters and saves a new purchase (the print question answered No).
void savePurchase(Purchase& p, const QString& supplier, const QString& invoice, const QList<Line>& lines,
                  const QString& discount = {})
{
    // An empty supplier skips the lookup and keeps the walk-in default: code 0, cash, pay code 1.
    if (!supplier.isEmpty())
        p.supplier(supplier);
    // The invoice number is always typed, so this function never produces the missing-invoice
    // refusal; saveRefusals builds that case itself.
    p.invoice(invoice);
    for (const Line& l : lines)
        p.line(l.item, l.qty, l.rate, l.salesRate);
    // An empty discount leaves the discount box as the window set it.
    if (!discount.isEmpty())
        p.discount(discount);
    // F7 is the save key. The function returns right after it without checking anything, so
    // callers compare the messages or stored rows themselves.
    Purchase::key(Qt::Key_F7);
}

// Replaces every line of a loaded purchase (F5 drops them) and saves it.
void editPurchase(Purchase& p, qint64 id, const QList<Line>& lines)
{
    // The purchase must already be saved, because loadById finds it by its id.
    loadById(p, id);
    Purchase::click(p.w->txtitemgroup);
    // F5 drops every line and leaves the focus on the grid (see totalsFollowGrossAndDiscount). The
    // click that follows brings the focus back to the group box, where line() expects it.
    Purchase::key(Qt::Key_F5);
    Purchase::click(p.w->txtitemgroup);
    for (const Line& l : lines)
        p.line(l.item, l.qty, l.rate, l.salesRate);
    Purchase::key(Qt::Key_F7);
}

// Brings a purchase to the point of saving: a new one (edit false) or the
// edit of a saved one, two lines and a discount each.
void prepareSave(Purchase& p, bool edit)
{
    p.open();
    if (edit) {
        // The edit road first saves purchase 1: 5 of item A at 5, selling at 8, discount 3,
        // invoice 40. It is then loaded and emptied with F5, so the save under test replaces A
        // with B and C.
        savePurchase(p, QStringLiteral("1"), QStringLiteral("40"),
                     {{QStringLiteral("Item A"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("8")}},
                     QStringLiteral("3"));
        loadById(p, 1);
        Purchase::click(p.w->txtitemgroup);
        Purchase::key(Qt::Key_F5);
        Purchase::click(p.w->txtitemgroup);
    } else {
        // The new road sets supplier 1 and invoice 41 by hand, ending with the focus in the group
        // box just like the edit road.
        p.supplier(QStringLiteral("1"));
        p.invoice(QStringLiteral("41"));
    }
    // Both roads end with the same two lines and a discount of 1. After a successful save, item B
    // therefore stands at 2 and item C at 3 whichever road was taken.
    p.line(QStringLiteral("Item B"), QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("3"));
    p.line(QStringLiteral("Item C"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"));
    p.discount(QStringLiteral("1"));
}

// The number of the statement that commits a save, counted from F7.
int statementsOfSave()
{
    // n counts every statement the save issues after F7. commitAt keeps the count at the first
    // COMMIT, and stays 0 if no COMMIT comes at all.
    int n = 0, commitAt = 0;
    // The hook runs before each database statement. It is removed right after the save, so the
    // test's own later queries are not counted.
    db().beforeStatement = [&](const QString& sql) {
        ++n;
        if (commitAt == 0 && sql == QLatin1String("COMMIT"))
            commitAt = n;
    };
    Purchase::key(Qt::Key_F7);
    db().beforeStatement = nullptr;
    // For example, a save of eight statements ending in COMMIT returns 8.
    // failureAtAnyStatementChangesNothing then fails statements 1 to 8, one run each.
    return commitAt;
}

// Saved purchases around 3 December: 10 is two days old, 11 of yesterday,
// 12 and 13 of today share the invoice number 502, 14 belongs to a supplier
// code without a supplier row. Purchase 12 has a line of an item deleted
// since, was entered by a user removed since, and has no discount stored.
const char* const kSaved =
    "INSERT INTO Item_Purchase VALUES "
    "(10, 500, '2026-12-01', '09:00:00', 'TILL1', 1, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, 'old', 2, 1, 2, 10, "
    "1.5, 0, 11.5, 'x', 0, 50, 1, 1),"
    "(11, 501, '2026-12-02', '09:00:00', 'TILL1', 2, 2, 'Najd Foods Trading', 'Dr', 19, '', 1, 1, 3, 20, 3, 0, 23, "
    "'x', 0, 51, 1, 1),"
    "(12, 502, '2026-12-03', '09:00:00', 'TILL1', 7, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, 'it''s', 2, 3, 6, 100, "
    "15, NULL, 115, 'x', 0, 52, 1, 1),"
    "(13, 502, '2026-12-03', '10:00:00', 'TILL1', 1, 2, 'Najd Foods Trading', 'Dr', 19, '', 1, 1, 1, 5, 0.75, 0, "
    "5.75, 'x', 0, 53, 1, 1),"
    "(14, 503, '2026-12-03', '10:00:00', 'TILL1', 1, 5, 'Gone Supplier', 'Dr', 0, '', 1, 1, 1, 5, 0.75, 0, 5.75, "
    "'x', 0, 54, 1, 1);\n"
    "INSERT INTO Item_PurchaseDetails VALUES "
    "(11, 902, 1, 'Test Goods', 'Item B', 2, 3, 3, 6, 1, 1),"
    "(12, 902, 2, 'Test Goods', 'Item B', 2, 3, 3, 6, 1, 1),"
    "(12, 901, 1, 'Test Goods', 'Item A', 4, 2, 6, 8, 1, 1),"
    "(12, 999, 3, 'Old Goods', 'Deleted Item', 7, 1, 9, 7, 1, 1),"
    "(13, 903, 1, 'Test Goods', 'Item C', 5, 1, 6, 5, 1, 1);\n"
    "INSERT INTO AC_Voucher (Vno, VDate, ByAspect, ToAspect, Amount, Narration, vType, TransNo, UVNo, wid, wid1) "
    "VALUES (1, '2026-12-03', 3, 18, 115, 'Invoice No : 502 Al Wadi Dairy Supplies', 'PURCHASE', 52, '@', 1, 1);\n";

// The saved purchases (with `extraSql` after them) and the purchase window
// opened on them, its new entry cancelled.
void openOnSaved(Purchase& p, const QString& extraSql = {})
{
    // The inserts of kSaved run first and extraSql after them, so extraSql may change those rows
    // (an invoice number, the tax rate) or add more.
    runSql(QString::fromLatin1(kSaved) + extraSql);
    p.open();
    // Cancel on the fresh, empty new purchase turns Find/Edit on, which findEdit and loadById
    // need.
    Purchase::click(p.w->cmdCancel);
}

// The name of supplier 1 as the lookup fills it in and as the saved purchases and vouchers carry
// it.
const QString kSupplier1 = QStringLiteral("Al Wadi Dairy Supplies");

// The column captions a grid shows above its lines.
QStringList shownCaptions(const FlexGrid* g)
{
    QStringList out;
    for (int c = 0; c < g->Cols(); ++c) {
        const QTableWidgetItem* it = g->horizontalHeaderItem(c);
        // A column without a heading item counts as an empty caption, so the list always holds
        // exactly one entry per column.
        out << (it ? it->text() : QString());
    }
    return out;
}

// The captions of a window's options, labels and buttons that do not fit
// the control that shows them.
QStringList cutControlCaptions(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        // Only controls that would show when the window is shown are measured; hidden ones may
        // have any size.
        if (!c->isVisibleTo(window))
            continue;
        if (auto* o = qobject_cast<const OptionButton*>(c)) {
            // An option is measured by its size hint, which includes the round indicator as well
            // as the text.
            if (o->sizeHint().width() > o->width())
                cut << o->text();
        } else if (auto* l = qobject_cast<const QLabel*>(c)) {
            // A label counts as cut when its text is wider than the area inside its frame and
            // margins.
            if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                cut << l->text();
        } else if (auto* b = qobject_cast<const QPushButton*>(c)) {
            QString text = b->text();
            // The ampersand only marks the Alt-key letter and is not drawn, so it is removed
            // before measuring. The reported text still carries it, so the failure names the
            // button as its code writes it.
            text.remove(QLatin1Char('&'));
            // A button's text is compared with the whole button width, with no room kept for its
            // frame or padding.
            if (b->fontMetrics().horizontalAdvance(text) > b->width())
                cut << b->text();
        }
    }
    return cut;
}

// The ways a user reaches a save, each ending in one stored entry.
enum class Road {
    // A new purchase with lines A, B and C, saved as entered.
    NewPurchase,
    // A new purchase whose middle line is removed with F8 before the save.
    NewPurchaseLineDeleted,
    // Purchase 1 (lines A and B) loaded and saved unchanged.
    Loaded,
    // Purchase 1 loaded, then its current line removed with F8.
    LoadedLineDeleted,
    // A loaded line double-clicked into the entry row and added back with another quantity.
    LoadedLineTakenBackAndAddedAgain,
    // A loaded line taken into the entry row and never added back, so the save must leave it out.
    LoadedLineTakenBackAndLeftOut,
    // Cancel on a loaded purchase answered No, then a line added. The lines kept are stored as a
    // second purchase.
    LoadedCancelAnsweredNo,
    // The opening stock window with its middle line removed, to show that the numbering rule holds
    // there too.
    OpeningStockLineDeleted,
};

// A single click on a line of the purchase grid.
void clickLine(FlexGrid* g, int r)
{
    const QPoint p = g->visualRect(g->model()->index(r, frmItemPurchase::colName)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    // Waits until the grid reports the clicked row as current, because F8 and Remove act on the
    // current line.
    QTRY_COMPARE(g->Row(), r);
}

// The line numbers the window shows: those of the grid's lines, and the one
// of a line taken back into the entry row.
QStringList shownLineNumbers(const FlexGrid* g, const TextBox* entrySlNo)
{
    QList<int> numbers;
    // Lines are the grid rows that carry an item id. Emptied rows and the spare row below loaded
    // lines are skipped.
    for (int r = 1; r < g->Rows(); ++r)
        if (!g->TextMatrix(r, frmItemPurchase::colId).isEmpty())
            numbers << g->TextMatrix(r, frmItemPurchase::colSlNo).toInt();
    // A line taken back into the entry row keeps its number there, so that number still counts as
    // shown.
    if (!entrySlNo->text().isEmpty())
        numbers << entrySlNo->text().toInt();
    std::sort(numbers.begin(), numbers.end(), std::greater<int>());
    QStringList out;
    for (int n : numbers)
        out << QString::number(n);
    return out;
}

// n, n - 1, ..., 1 as texts.
QStringList countDown(int n)
{
    // countDown(3) gives 3, 2, 1. Compared with shownLineNumbers, it checks that the numbers run
    // from the line count down to 1 with no gap and no repeat.
    QStringList out;
    for (int i = n; i >= 1; --i)
        out << QString::number(i);
    return out;
}

// The refusal the save shows for an invoice number it cannot store. invoiceNumberIsAWholeNumber
// compares it in full.
const QString kInvoiceRefusal = QStringLiteral(
    "The Invoice Number must be a whole number from 0 to 2147483647, written in digits only; please correct it.");
} // namespace

// Each private slot is a test QtTest runs in declaration order. A slot ending in _data supplies
// the rows for the slot of the same name without that suffix.
class TestPurchase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every date and time the windows read comes from this override, so the expected dates do
        // not depend on the day the tests run.
        sys::setNowOverride([] { return kNow; });
        // Bills are only recorded and report windows stay hidden. Each report run is kept, and the
        // tests inspect it through ReportControl::runs and lastRun.
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        ReportControl::setShowWindows(false);
    }

    void init()
    {
        // Each test starts on a fresh database holding kItems, so purchase ids and voucher numbers
        // start again at 1 and item stocks are back at 10, 0 and Null.
        freshDatabase(QString::fromLatin1(kItems), true);
        // admin is user 1. Tests that need the cashier or an unknown user log in again themselves.
        logInAs(1, QStringLiteral("admin"));
        // A statement hook left over from an earlier test would otherwise count or fail statements
        // of this one.
        db().beforeStatement = nullptr;
        // Clears the recorded bill runs, so ReportControl::runs counts only this test's bills.
        ReportControl::clearRuns();
    }

    // Cleared again after every test, because a failing comparison returns early and may leave a
    // hook set.
    void cleanup() { db().beforeStatement = nullptr; }

    // ------------------------------------------------------------ opening

    void opensOnANewPurchase()
    {
        // With a purchase already stored as 41, the new purchase must be numbered 42, one past the
        // highest stored id.
        runSql(QStringLiteral("INSERT INTO Item_Purchase (PurchaseId, InvNo, InvDate, SupCode) VALUES "
                              "(41, 7, '2026-11-01', 1);"));
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Purchase Invoice"));
        QCOMPARE(focused(), static_cast<QWidget*>(w.DtpInvDate));
        // check is the window's mode: 1 while a new purchase is entered and 2 in edit mode, as the
        // tests further down compare it.
        QCOMPARE(w.check, qint16(1));
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("42"));
        // A new purchase starts on the walk-in supplier: code 0, debit type, pay code 1.
        QCOMPARE(w.txtSupcode->text(), QStringLiteral("0"));
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Walk In"));
        QCOMPARE(w.txtcustometype->text(), QStringLiteral("Dr"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("1"));
        QCOMPARE(w.txttillno->text(), QStringLiteral("TILL1"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("1"));
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("admin"));
        // 15 is the shop's tax percentage. Every VAT figure in these tests is worked out at that
        // rate unless a test changes it.
        QCOMPARE(w.txtvat_perc->text(), QStringLiteral("15"));
        QCOMPARE(w.DtpInvDate->date(), kNow.date());
        QCOMPARE(w.DtpInvDate->displayFormat(), QStringLiteral("dd/MMM/yyyy"));
        // The grid holds its heading row and one empty line row.
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        // New and Find/Edit are off while a new purchase is being entered; Save and Delete are on.
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(!w.cmdEdit->isEnabled());
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(w.CmdDelete->isEnabled());
        // The rate box stays disabled until an item is picked.
        QVERIFY(!w.txtpurrate->isEnabled());
        for (TextBox* b : {w.txtgrossamount, w.txtVATtotal, w.txtdiscountamount, w.txtNetAmount})
            QCOMPARE(b->text(), QStringLiteral("0.00"));
        // Enter in the date goes to the item group.
        Purchase::enter();
        QCOMPARE(focused(), w.txtitemgroup);
    }

    void purchaseTileOpensTheWindow()
    {
        // The dashboard tile is clicked as a user would click it. The purchase window opens beside
        // the dashboard, which stays visible.
        form<frmDashboard>().Show();
        Purchase::click(form<frmDashboard>().lblcmdpurchase);
        QTRY_VERIFY(formLoaded<frmItemPurchase>());
        QVERIFY(form<frmItemPurchase>().isVisible());
        QVERIFY(form<frmDashboard>().isVisible());
    }

    void linesGridCaptionsReadInFull()
    {
        form<frmDashboard>().Show();
        Purchase::click(form<frmDashboard>().lblcmdpurchase);
        QTRY_VERIFY(formLoaded<frmItemPurchase>());
        auto& w = form<frmItemPurchase>();
        // No heading of the lines grid may be cut off in the window as the dashboard opens it.
        QCOMPARE(cutCaptions(w.FlxItemDetailes), QStringList());
    }

    void firstPurchaseOfAnEmptyShopIsNumberOne()
    {
        Purchase p;
        p.open();
        // With no purchase stored, the first number is 1.
        QCOMPARE(p.w->txtpurchaseid->text(), QStringLiteral("1"));
    }

    // ------------------------------------------------------------ a new purchase

    void newPurchaseIsSavedWholeAndPrinted()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        // Supplier 1 is a credit supplier. Its lookup brings type Cr, pay code 2 and ledger 18.
        p.supplier(QStringLiteral("1"));
        QCOMPARE(w.txtSoldTo->text(), kSupplier1);
        QCOMPARE(w.txtcustometype->text(), QStringLiteral("Cr"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtSupaccode->text(), QStringLiteral("18"));
        p.invoice(QStringLiteral("123"));

        // The item pick shows stock and cost; Enter in the rate works out the
        // line total and the average cost.
        p.pick(QStringLiteral("Test"), QStringLiteral("Item A"));
        // Item A's stock 10 and cost 4 come from kItems; with nothing bought yet, the average cost
        // shows the cost itself.
        QCOMPARE(w.txtstockinhand->text(), QStringLiteral("10"));
        QCOMPARE(w.txtpcscost->text(), QStringLiteral("4"));
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("4"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("901"));
        Purchase::type(QStringLiteral("5"));
        Purchase::enter();
        Purchase::type(QStringLiteral("5.50"));
        Purchase::enter();
        // 5 at 5.50 is 27.5. The average cost is (10 x 4 + 5 x 5.50) / 15 = 67.50 / 15 = 4.5.
        QCOMPARE(w.txttotamount->text(), QStringLiteral("27.5"));
        QCOMPARE(w.txtavgcost->text(), QStringLiteral("4.5"));
        Purchase::type(QStringLiteral("7"));
        Purchase::enter();
        QCOMPARE(focused(), w.txttotamount);
        Purchase::enter();
        QCOMPARE(focused(), w.txtitemgroup);
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        // The grid formats rates and totals with two decimals, while the entry boxes showed 27.5
        // and 4.5.
        QCOMPARE(p.gridRow(1), (QStringList{"901", "1", "Test Goods", "Item A", "5", "5.50", "7.00", "27.50", "4.50"}));
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("27.50"));
        // VAT at 15% of 27.50 is 4.125, shown as 4.13. The net is 27.50 + 4.13 = 31.63.
        QCOMPARE(w.txtVATtotal->text(), QStringLiteral("4.13"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("31.63"));
        p.discount(QStringLiteral("10"));
        // The discount typed after the lines leaves the VAT as it was, so the net is 31.63 - 10 =
        // 21.63.
        QCOMPARE(w.txtVATtotal->text(), QStringLiteral("4.13"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("21.63"));

        // Answers Yes to the print question of the save below, so the bill is run once.
        Messages::answer(MbResult::Yes);
        SaveRecord record;
        Purchase::key(Qt::Key_F7);

        // Were the answer to the commit lost, the purchase would be found
        // stored; one of its number stored by another till is another (its
        // supplier invoice, which Find/Edit may change, does not tell).
        QCOMPARE(record.check(QStringLiteral("update Item_Purchase set TillID = 'TILL2' where PurchaseId = 1")),
                 QStringLiteral("Purchase 1 of TILL1 (supplier 1, invoice 123)"));
        // The stored header carries the kNow date and time, till TILL1, supplier 1 on credit with
        // ledger 18, gross 27.5, VAT 4.13, discount 10, net 21.63 and the net written in words.
        QCOMPARE(rowFields(QStringLiteral("select * from Item_Purchase")),
                 (QList<QStringList>{{"1", "123", "2026-12-03", "10:15:00", "TILL1", "1", "1", kSupplier1, "Cr", "18",
                                      "", "2", "1", "5", "27.5", "4.13", "10", "21.63",
                                      "Twenty one riyals and sixty three halalas only.", "0", "1", "1", "1"}}));
        // The stored line puts the rate 5.5 before the quantity 5, followed by the sales rate 7
        // and the total 27.5.
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_PurchaseDetails")),
                 QStringList{"1|901|1|Test Goods|Item A|5.5|5|7|27.5|1|1"});
        // The save adds the 5 bought to StockIn (10 becomes 15) and writes the entered sales rate
        // 7 and the average cost 4.5 into the item.
        QCOMPARE(rowTexts(QStringLiteral("select StockIn, SalesRate, CostRate from Item_Master where itemid=901")),
                 QStringList{"15|7|4.5"});
        // Two vouchers carry transaction number 1: the net 21.63 to the supplier's ledger 18, and
        // the discount 10 to ledger 14, whose narration has no supplier name.
        QCOMPARE(rowTexts(QStringLiteral("select VDate, ByAspect, ToAspect, Amount, Narration, vType, TransNo "
                                         "from AC_Voucher order by Vno")),
                 (QStringList{"2026-12-03|3|18|21.63|Invoice No : 123 Al Wadi Dairy Supplies|PURCHASE|1",
                              "2026-12-03|3|14|10|Invoice No : 123|PURCHASE|1"}));
        QCOMPARE(Messages::texts().join(" / "), QStringLiteral("Record Saved; Do you want to print this invoice?"));
        // Exactly one bill run, chosen by this purchase's id and sent to destination 1.
        QCOMPARE(ReportControl::runs().size(), 1);
        const ReportControl::Run run = ReportControl::lastRun();
        QCOMPARE(run.templateName, QStringLiteral("rptPurchaseBill.rpt"));
        QCOMPARE(run.formula, QStringLiteral("{Item_Purchase.PurchaseId} = 1"));
        QCOMPARE(run.destination, 1);
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // One beep per completed save. Refused and failed saves leave this count unchanged, which
        // later tests rely on.
        QCOMPARE(sys::beepCount(), 1);

        // A fresh purchase follows.
        QCOMPARE(w.check, qint16(1));
        // After the save the window is a new purchase again: next id 2, empty invoice, walk-in
        // supplier, no ledger and no lines.
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("2"));
        QCOMPARE(w.TxtInVoiceNo->text(), QString());
        QCOMPARE(w.txtSupcode->text(), QStringLiteral("0"));
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Walk In"));
        QCOMPARE(w.txtSupaccode->text(), QString());
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(p.cell(1, 3), QString());
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("0.00"));
        // Find/Edit turns on once a purchase has been saved.
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(focused(), w.txtitemgroup);
    }

    void answeringNoPrintsNothing()
    {
        Purchase p;
        p.open();
        // Leading zeros stay in the narration, the header keeps the number;
        // a remark keeps its apostrophe.
        Purchase::retype(p.w->txtremarkdesc, QStringLiteral("Ali's van"));
        // Enter in the remark box moves the focus on; the invoice() call that follows retypes the
        // invoice box itself.
        Purchase::enter();
        p.invoice(QStringLiteral("007"));
        // 2 of item B at 3 gives gross 6, VAT 0.90 and net 6.90.
        p.line(QStringLiteral("Item B"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"));
        Purchase::key(Qt::Key_F7);
        // The typed "007" is stored in the header as the number 7, with the remark's apostrophe
        // intact and walk-in supplier 0 paying cash (1).
        QCOMPARE(rowTexts(QStringLiteral("select InvNo, Remark_desc, Payment, SupCode, SupName from Item_Purchase")),
                 QStringList{"7|Ali's van|1|0|Walk In"});
        QCOMPARE(ReportControl::runs().size(), 0);
        // A cash purchase credits the cash ledger and has no discount voucher.
        QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect, Amount, Narration from AC_Voucher")),
                 QStringList{"3|1|6.9|Invoice No : 007 Walk In"});
        // One beep for the save and no bill, because the print question got No.
        QCOMPARE(sys::beepCount(), 1);
    }
    // Alt+S pressed straight after a line is entered saves the purchase:
    // Save alone carries S ("Sup" answers Alt+N with the hold button and
    // New), and the key presses it at once.
    void altSSavesStraightAfterALine()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        p.invoice(QStringLiteral("88"));
        p.line(QStringLiteral("Item B"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"));
        // The line was just added, so the focus is back in the group box when Alt+S is pressed.
        Purchase::key(Qt::Key_S, Qt::AltModifier);
        QCOMPARE(rowTexts(QStringLiteral("select PurchaseId, InvNo, SupName from Item_Purchase")),
                 QStringList{"1|88|Walk In"});
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, PurchaseQty from Item_PurchaseDetails")), QStringList{"902|2"});
        // Item B started at 0, so its stock is exactly the 2 just bought.
        QCOMPARE(stockOf(902), 2.0);
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("2"));
        // The save left a new purchase numbered 2, with the focus ready for its first line.
        QCOMPARE(focused(), w.txtitemgroup);

        // Alt+N moves the focus between "Sup" and the hold button (New is
        // off in a new purchase) and opens nothing.
        QStringList reached;
        // Alt+N is pressed twice so that each of its two targets is reached once, whichever comes
        // first. The names are sorted before comparing for the same reason.
        for (int i = 0; i < 2; ++i) {
            Purchase::key(Qt::Key_N, Qt::AltModifier);
            reached << focused()->objectName();
        }
        reached.sort();
        QCOMPARE(reached, (QStringList{"cmdcustsearch", "cmdholdrecall"}));
        QCoreApplication::processEvents();
        // Neither the supplier finder nor the held-bill list may open: Alt+N only moves the focus.
        QVERIFY(!formLoaded<frmFindSuppliers>() || !form<frmFindSuppliers>().isVisible());
        QVERIFY(!formLoaded<frmSearchHold>() || !form<frmSearchHold>().isVisible());
        // The window is still on the new purchase.
        QCOMPARE(w.check, qint16(1));
    }

    // ------------------------------------------------------------ editing a saved purchase

    void editReplacesLinesStockAndVouchers()
    {
        Purchase p;
        p.open();
        // Saves purchase 1: 5 of item A at 5.50, selling at 7, discount 10, supplier 1. A's stock
        // goes from 10 to 15.
        savePurchase(p, QStringLiteral("1"), QStringLiteral("123"),
                     {{QStringLiteral("Item A"), QStringLiteral("5"), QStringLiteral("5.50"), QStringLiteral("7")}},
                     QStringLiteral("10"));
        QCOMPARE(stockOf(901), 15.0);

        loadById(p, 1);
        frmItemPurchase& w = *p.w;
        // A loaded purchase is in edit mode 2, with its invoice, supplier, pay code and
        // transaction number as stored.
        QCOMPARE(w.check, qint16(2));
        QCOMPARE(w.TxtInVoiceNo->text(), QStringLiteral("123"));
        QCOMPARE(w.txtSoldTo->text(), kSupplier1);
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtTransNo->text(), QStringLiteral("1"));
        QCOMPARE(w.FlxItemDetailes->Rows(), 3); // the line and an empty row below it
        QCOMPARE(p.gridRow(1), (QStringList{"901", "1", "Test Goods", "Item A", "5", "5.50", "7.00", "27.50", "4.50"}));
        QCOMPARE(p.gridRow(2).join(QString()), QString());
        // FlxTemp holds the lines as loaded (item id, then quantity), one row per stored line
        // under its heading. A successful save empties it back to the heading row.
        QCOMPARE(w.FlxTemp->Rows(), 2);
        QCOMPARE(w.FlxTemp->TextMatrix(1, 0), QStringLiteral("901"));
        QCOMPARE(w.FlxTemp->TextMatrix(1, 1), QStringLiteral("5"));
        // slno is the highest line number loaded, so the next line added gets 2.
        QCOMPARE(w.slno, qint16(1));

        // Take line A back, cut it to 2 and add it again; then add B.
        p.doubleClickLine(1);
        // The double click has taken line A out of the grid into the entry row, with its item id
        // and its line number 1.
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Item A"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("901"));
        QCOMPARE(w.txtslno->text(), QStringLiteral("1"));
        Purchase::retype(w.txtpurchaseqty, QStringLiteral("2"));
        Purchase::enter();
        Purchase::enter();   // the rate as it was
        Purchase::enter();   // the sales rate as it was
        Purchase::enter();   // add
        QCOMPARE(focused(), w.txtitemgroup);
        // B gets line number 2 and goes on top. A, added back, keeps its number 1 and its place
        // below.
        p.line(QStringLiteral("Item B"), QStringLiteral("4"), QStringLiteral("2.5"), QStringLiteral("3"));
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        QCOMPARE(p.cell(1, 3), QStringLiteral("Item B"));
        QCOMPARE(p.cell(1, 1), QStringLiteral("2"));
        QCOMPARE(p.cell(2, 3), QStringLiteral("Item A"));
        QCOMPARE(p.cell(2, 1), QStringLiteral("1"));

        // A cashier may open it but not store the change.
        const QStringList before = snapshot();
        // The cashier may load and change the purchase, but the save below must be refused.
        logInAs(2, QStringLiteral("cashier"));
        Messages::clear();
        Purchase::key(Qt::Key_F7);
        // The refusal is the only message; no print question follows it.
        QCOMPARE(Messages::texts(), QStringList{"The user cashier  doesn't have a privilage to edit"});
        QCOMPARE(snapshot(), before);
        // Still only the one beep of the first save.
        QCOMPARE(sys::beepCount(), 1);
        QCOMPARE(w.check, qint16(2));
        // The refused edit stays on screen in edit mode with both lines, so nothing the user
        // entered is lost.
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);

        logInAs(1, QStringLiteral("admin"));
        Messages::clear();
        // The same edit, saved this time as admin.
        Purchase::key(Qt::Key_F7);
        QCOMPARE(Messages::texts(), QStringList{"Record Updated; Do you want to print this invoice?"});
        QCOMPARE(sys::beepCount(), 2);
        // A's stock is 15, less the 5 stored before, plus the 2 now: 12. B had none, so it stands
        // at 4.
        QCOMPARE(stockOf(901), 12.0);
        QCOMPARE(stockOf(902), 4.0);
        // Two items and 6 pieces. The gross is 2 x 5.50 + 4 x 2.50 = 11 + 10 = 21. Pay code,
        // transaction number and user are kept.
        QCOMPARE(rowTexts(QStringLiteral("select PurchaseId, TotItems, TotQty, GrossAmount, Payment, TransNo, UserID "
                                         "from Item_Purchase")),
                 QStringList{"1|2|6|21|2|1|1"});
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_PurchaseDetails order by SLNO")),
                 (QStringList{"1|901|1|Test Goods|Item A|5.5|2|7|11|1|1", "1|902|2|Test Goods|Item B|2.5|4|3|10|1|1"}));
        // The stored 5 at 5.50 go back out of today's 15 at 4.50, leaving 10
        // at 4.00, and the 2 bought at 5.50 average on them: 51.00 / 12.
        QCOMPARE(rowTexts(QStringLiteral("select SalesRate, CostRate from Item_Master where itemid=901")),
                 QStringList{"7|4.25"});
        // The voucher numbers 1 and 2 are reused with the new amounts. Ledger 18 now gets 12.65:
        // VAT is 15% of 21.00 - 10.00 = 1.65, and the net is 21.00 + 1.65 - 10.00 = 12.65.
        QCOMPARE(rowTexts(QStringLiteral("select Vno, ToAspect, Amount, Narration, TransNo from AC_Voucher "
                                         "order by Vno")),
                 (QStringList{"1|18|12.65|Invoice No : 123 Al Wadi Dairy Supplies|1", "2|14|10|Invoice No : 123|1"}));
        // Gross 21.00 less the discount 10.00, with VAT at the shop's rate.
        QCOMPARE(rowTexts(QStringLiteral("select VatAmount, CashDiscount, NetAmount from Item_Purchase")),
                 QStringList{"1.65|10|12.65"});
        // The window is on a fresh purchase; the loaded one is forgotten.
        QCOMPARE(w.check, qint16(1));
        QCOMPARE(w.loadedPurchase, qint64(0));
        // FlxTemp is back to its heading row only.
        QCOMPARE(w.FlxTemp->Rows(), 1);
    }

    void editTakesBackTheQuantitiesStoredNow()
    {
        Purchase p;
        p.open();
        // 5 of A at its picked cost, for the walk-in supplier: A's stock goes from 10 to 15.
        savePurchase(p, {}, QStringLiteral("31"), {{QStringLiteral("Item A"), QStringLiteral("5"), {}, {}}});
        loadById(p, 1);
        // FlxTemp keeps the 5 that were stored when the purchase was loaded.
        QCOMPARE(p.w->FlxTemp->TextMatrix(1, 1), QStringLiteral("5"));
        // Another station edits the same purchase meanwhile: 5 become 8.
        runSql(QStringLiteral("UPDATE Item_PurchaseDetails SET PurchaseQty = 8 WHERE purchaseId = 1;"
                              "UPDATE Item_Master SET StockIn = StockIn + 3 WHERE itemid = 901;"));
        // After the other station's change, the stock is 15 + 3 = 18 and the stored line holds 8.
        QCOMPARE(stockOf(901), 18.0);
        Purchase::click(p.w->txtitemgroup);
        Purchase::key(Qt::Key_F5);
        Purchase::click(p.w->txtitemgroup);
        p.line(QStringLiteral("Item A"), QStringLiteral("2"), {}, {});
        // The edit acts on the purchase loaded, whatever number is typed.
        Purchase::retype(p.w->txtpurchaseid, QStringLiteral("99"));
        // The save takes back the 8 stored now, not the 5 loaded: 18 - 8 + 2 = 12. Taking back 5
        // would have left 15.
        Purchase::key(Qt::Key_F7);
        QCOMPARE(rowTexts(QStringLiteral("select PurchaseId, TotQty from Item_Purchase")), QStringList{"1|2"});
        // The stock is the start plus what the purchase now stores.
        QCOMPARE(stockOf(901), 12.0);
        QCOMPARE(rowTexts(QStringLiteral("select PurchaseQty from Item_PurchaseDetails")), QStringList{"2"});
    }

    // Each save writes a mark of its own in the database, to be looked up
    // by should its answer be lost, and takes away this computer's marks
    // that no record on it names any longer: after purchase after purchase
    // the table holds the last save's mark (with at most one other) for this
    // station, never the first's; another station's mark is left alone.
    void saveMarksDoNotPileUp()
    {
        // A mark of another station, which the saves below must leave in place.
        runSql(QStringLiteral("INSERT INTO App_SaveMark VALUES ('another-station', 'TILL2@OTHERPC/0123456789ab', "
                              "'purchase 7', '2026-12-03 10:00:00');"));
        Purchase p;
        p.open();
        // Lists this station's marks by their Document. It leaves out the other station's mark and
        // any row whose Station is '(table)'.
        const QString ours = QStringLiteral("select Document from App_SaveMark where MarkId <> 'another-station' "
                                            "and Station <> '(table)' order by Document");
        // Three saves: purchases 1, 2 and 3, with invoices 31 to 33.
        for (int n = 1; n <= 3; ++n) {
            Messages::clear();
            savePurchase(p, {}, QString::number(30 + n), {{QStringLiteral("Item A"), QStringLiteral("1"), {}, {}}});
            QCOMPARE(Messages::texts(), QStringList{"Record Saved; Do you want to print this invoice?"});
            const QStringList marks = rowTexts(ours);
            // After save n, the mark 'purchase n' is present, with at most one other mark of this
            // station.
            QVERIFY2(marks.contains(QStringLiteral("purchase %1").arg(n)) && marks.size() <= 2,
                     qPrintable(marks.join(QStringLiteral(", "))));
        }
        // After the third save, purchase 1's mark has been removed.
        QVERIFY2(!rowTexts(ours).contains(QStringLiteral("purchase 1")), qPrintable(rowTexts(ours).join(", ")));
        // All of this station's marks carry a single station name.
        QCOMPARE(rowTexts(QStringLiteral("select count(distinct Station) from App_SaveMark where MarkId <> "
                                         "'another-station' and Station <> '(table)'")),
                 QStringList{"1"});
        QCOMPARE(rowTexts(QStringLiteral("select Station, Document from App_SaveMark where MarkId = 'another-station'")),
                 QStringList{"TILL2@OTHERPC/0123456789ab|purchase 7"});
        QCOMPARE(rowTexts(QStringLiteral("select PurchaseId, InvNo from Item_Purchase order by 1")),
                 (QStringList{"1|31", "2|32", "3|33"}));
    }

    void editNeedsALoadedPurchase()
    {
        Purchase p;
        p.open();
        // Purchase 1 is saved, so Find/Edit is enabled and the window is back on a new purchase.
        savePurchase(p, {}, QStringLiteral("5"), {{QStringLiteral("Item A"), QStringLiteral("1"), {}, {}}});
        // Find/Edit, then the finder closed by its close box: still edit mode.
        Purchase::click(p.w->cmdEdit);
        frmFindPurchase* f = openFinder();
        QVERIFY(f);
        // The finder is closed by its close box, not by a search, so nothing is loaded.
        f->close();
        QTRY_VERIFY(!openFinder());
        QVERIFY(p.w->isEnabled());
        // The window is left in edit mode although no purchase is loaded; loadedPurchase remains
        // 0.
        QCOMPARE(p.w->check, qint16(2));
        QVERIFY(p.w->cmdSave->isEnabled());
        QVERIFY(!p.w->cmdNew->isEnabled());
        // A digit and a line are entered, so the save meets none of the usual missing-data
        // refusals and only the missing load can stop it.
        Purchase::click(p.w->TxtInVoiceNo);
        Purchase::type(QStringLiteral("9"));
        Purchase::click(p.w->txtitemgroup);
        p.line(QStringLiteral("Item B"), QStringLiteral("3"), {}, {});
        const QStringList before = snapshot();
        Messages::clear();
        const int beeps = sys::beepCount();
        Purchase::key(Qt::Key_F7);
        // With no purchase loaded, the edit save refuses with this message before writing
        // anything.
        QCOMPARE(Messages::texts(), QStringList{"No saved purchase is loaded for editing: use Find/Edit to choose the "
                                                "purchase to change, or New to enter a new one."});
        QCOMPARE(snapshot(), before);
        // No beep, because nothing was saved.
        QCOMPARE(sys::beepCount(), beeps);
    }

    void finderCloseButtonRestoresTheButtons()
    {
        Purchase p;
        p.open();
        // Find/Edit is off on a new purchase; Cancel turns it on.
        QVERIFY(!p.w->cmdEdit->isEnabled());
        // Cancel on the new, empty purchase turns Find/Edit on.
        Purchase::click(p.w->cmdCancel);
        frmFindPurchase* f = findEdit(p);
        QVERIFY(f);
        Purchase::click(f->cmdClose);
        QTRY_VERIFY(!openFinder());
        QVERIFY(p.w->isEnabled());
        // Closing the finder with its button leaves edit mode with nothing loaded. Only New and
        // Find/Edit stay on, so Save, Cancel and Delete cannot act on an empty edit.
        QCOMPARE(p.w->check, qint16(2));
        QVERIFY(p.w->cmdNew->isEnabled());
        QVERIFY(p.w->cmdEdit->isEnabled());
        QVERIFY(!p.w->cmdSave->isEnabled());
        QVERIFY(!p.w->cmdCancel->isEnabled());
        QVERIFY(!p.w->CmdDelete->isEnabled());
        // New starts a new purchase again.
        Purchase::click(p.w->cmdNew);
        // New leaves edit mode and starts a new purchase with Save on.
        QCOMPARE(p.w->check, qint16(1));
        QVERIFY(p.w->cmdSave->isEnabled());
    }

    // ------------------------------------------------------------ stock stays exact

    void stockFollowsStoredQuantities_data()
    {
        // Each row is a list of steps run in order on one window.
        QTest::addColumn<QStringList>("steps");
        // "new A5 B3": a new purchase; "edit 1 A2": purchase 1's lines replaced.
        QTest::newRow("one purchase") << QStringList{"new A5 B3"};
        QTest::newRow("two purchases") << QStringList{"new A5", "new A3 C7"};
        QTest::newRow("edit lowers") << QStringList{"new A10", "edit 1 A4"};
        QTest::newRow("edit removes an item") << QStringList{"new A5 B2", "edit 1 B2"};
        QTest::newRow("edit adds an item") << QStringList{"new A5", "edit 1 A5 C3"};
        // Five steps: purchase 1 (A5 B1), purchase 2 (B6), purchase 1 edited twice and purchase 2
        // edited once. The end stock must still be the start plus the stored lines.
        QTest::newRow("edited twice") << QStringList{"new A5 B1", "new B6", "edit 1 A1", "edit 1 A9 B2", "edit 2 C4"};
    }

    void stockFollowsStoredQuantities()
    {
        QFETCH(QStringList, steps);
        // Maps the step letters to the item names of kItems.
        const QHash<QChar, QString> names{{'A', "Item A"}, {'B', "Item B"}, {'C', "Item C"}};
        Purchase p;
        p.open();
        int invoice = 100;
        for (const QString& step : steps) {
            QStringList parts = step.split(QLatin1Char(' '));
            const QString kind = parts.takeFirst();
            // In "edit 1 A2" the second word is the purchase id; a new purchase is marked by id 0.
            const qint64 id = kind == QLatin1String("edit") ? parts.takeFirst().toLongLong() : 0;
            QList<Line> lines;
            // "A5" becomes 5 of Item A. Every line is bought at 5 and sold at 9, so no rate check
            // refuses it.
            for (const QString& part : parts)
                lines << Line{names.value(part.at(0)), part.mid(1), QStringLiteral("5"), QStringLiteral("9")};
            // Each new purchase gets the next invoice number, 101, 102 and so on; an edit keeps
            // its invoice.
            if (id == 0)
                savePurchase(p, {}, QString::number(++invoice), lines);
            else
                editPurchase(p, id, lines);
            // Every save, new or edit, must return the window to a new purchase.
            QCOMPARE(p.w->check, qint16(1));
        }
        // The stock each item starts with in kItems. C's Null counts as 0, because stockOf reads
        // it as 0.
        const double start[] = {10, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const int item = 901 + i;
            // The sum of every stored purchase line of the item, or 0 when there is none.
            const double bought =
                db().scalar(QStringLiteral("select coalesce(sum(PurchaseQty),0) from Item_PurchaseDetails where "
                                           "ItemId=?"),
                            {item})
                    .toDouble();
            // For example, "edit lowers" must end with A at 10 + 4 = 14, not 10 + 10 + 4.
            QCOMPARE(stockOf(item), start[i] + bought);
        }
    }
    // ------------------------------------------------------------ failures

    void failureAtAnyStatementChangesNothing_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new purchase") << false;
        QTest::newRow("edit") << true;
    }

    void failureAtAnyStatementChangesNothing()
    {
        QFETCH(bool, edit);
        int statements = 0;
        {
            Purchase p;
            prepareSave(p, edit);
            statements = statementsOfSave();
            // The save is expected to take more than five statements, so the loop tests several
            // failure points, not just one.
            QVERIFY(statements > 5);
            // The counting run did save both lines.
            QCOMPARE(countRows(QStringLiteral("Item_PurchaseDetails")), 2);
        }
        // One run per statement of the save. Each run calls init() again, so it starts from a
        // fresh database and a fresh login.
        for (int failAt = 1; failAt <= statements; ++failAt) {
            init();
            Purchase p;
            prepareSave(p, edit);
            // On the edit road this snapshot is taken after purchase 1 was saved, so the failed
            // edit must leave purchase 1 exactly as stored.
            const QStringList before = snapshot();
            const int beeps = sys::beepCount();
            const int rows = p.w->FlxItemDetailes->Rows();
            Messages::clear();
            // Arms the failure for statement failAt of the coming save, with the error text "disk
            // I/O error".
            failStatement(QString(), QStringLiteral("disk I/O error"), failAt);
            Purchase::key(Qt::Key_F7);
            // The hook is removed, so the checks below run their own queries untouched.
            db().beforeStatement = nullptr;
            // The message names the statement number, so a failure points to the exact step of the
            // save.
            QVERIFY2(snapshot() == before, qPrintable(QStringLiteral("statement %1").arg(failAt)));
            QCOMPARE(sys::beepCount(), beeps);
            // Exactly one message is shown: critical, and naming the database error.
            QCOMPARE(Messages::shown().size(), 1);
            QVERIFY2(Messages::last().contains(QStringLiteral("disk I/O error")), qPrintable(Messages::last()));
            QCOMPARE(Messages::shown().first().icon, MbIcon::Critical);
            // The purchase stays on screen in its mode and saves at the next try.
            QCOMPARE(p.w->check, qint16(edit ? 2 : 1));
            // The purchase stays on screen in its mode, with its lines and invoice number, so the
            // user can simply save again.
            QCOMPARE(p.w->FlxItemDetailes->Rows(), rows);
            QCOMPARE(p.w->TxtInVoiceNo->text(), edit ? QStringLiteral("40") : QStringLiteral("41"));
            Purchase::key(Qt::Key_F7);
            // The retry saves, which adds exactly one beep.
            QCOMPARE(sys::beepCount(), beeps + 1);
            QCOMPARE(countRows(QStringLiteral("Item_PurchaseDetails")), 2);
            // B goes from 0 to 2 and C from 0 to 3.
            QCOMPARE(stockOf(902), 2.0);
            QCOMPARE(stockOf(903), 3.0);
            // An edit took purchase 1's item A back out of stock.
            QCOMPARE(stockOf(901), 10.0);
        }
    }

    // Two tills saving at the same moment: each purchase gets its own number
    // and its own vouchers.
    void twoTillsSavingAtOnce()
    {
        // The number of purchases each till saves.
        const int each = 4;
        QList<QProcess*> tills;
        for (int i = 0; i < 2; ++i) {
            auto* proc = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // PURCHASE_TILL makes the child run TillProcess as till 1 or 2 (see main).
            // PURCHASE_COUNT is how many purchases it saves.
            env.insert(QStringLiteral("PURCHASE_TILL"), QString::number(i + 1));
            env.insert(QStringLiteral("PURCHASE_COUNT"), QString::number(each));
            proc->setProcessEnvironment(env);
            // Output and errors are merged, so a failing child's whole log can be shown in the
            // failure message.
            proc->setProcessChannelMode(QProcess::MergedChannels);
            // The test program starts itself again with no arguments. The environment, not the
            // command line, selects the till mode.
            proc->start(QCoreApplication::applicationFilePath(), {});
            tills << proc;
        }
        for (QProcess* proc : tills) {
            // Each till gets up to two minutes to finish.
            QVERIFY(proc->waitForFinished(120000));
            // A non-zero exit means one of the child's checks failed; its output is printed with
            // the failure.
            QVERIFY2(proc->exitCode() == 0, proc->readAll().constData());
        }
        QCOMPARE(countRows(QStringLiteral("Item_Purchase")), 2 * each);
        // No two of the eight purchases share a transaction number, even though the tills saved at
        // the same moment.
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct TransNo) from Item_Purchase")).toInt(), 2 * each);
        QCOMPARE(db().scalar(QStringLiteral("select count(distinct TillID) from Item_Purchase")).toInt(), 2);
        // Each purchase's vouchers carry its own transaction number.
        QCOMPARE(rowTexts(QStringLiteral("select count(*) from Item_Purchase p where (select count(*) from "
                                         "AC_Voucher v where v.TransNo = p.TransNo) <> 1")),
                 QStringList{"0"});
        // Each purchase holds the child's single default line.
        QCOMPARE(countRows(QStringLiteral("Item_PurchaseDetails")), 2 * each);
        // Each default line is 1 of item B, which starts at 0: 2 tills x 4 purchases = 8.
        QCOMPARE(stockOf(902), 2.0 * each);
    }
    // ------------------------------------------------------------ supplier

    void supplierLookupByCode_data()
    {
        // typed is what goes into the code box; the other columns are what the window must show
        // after the lookup.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("payCode");
        QTest::addColumn<QString>("ledger");
        const QString cash = QStringLiteral("Cash Supplier");
        QTest::newRow("credit supplier") << "1" << "1" << kSupplier1 << "Cr" << "2" << "18";
        QTest::newRow("debit supplier") << "2" << "2" << "Najd Foods Trading" << "Dr" << "1" << "19";
        // The code is read from its leading digits, so "2abc" looks up supplier 2, and a leading
        // blank is skipped.
        QTest::newRow("digits then letters") << "2abc" << "2" << "Najd Foods Trading" << "Dr" << "1" << "19";
        QTest::newRow("leading blank") << " 2" << "2" << "Najd Foods Trading" << "Dr" << "1" << "19";
        // Code 0, and every code that finds no supplier, gives the cash supplier: debit, pay code
        // 1 and no ledger.
        QTest::newRow("reserved code 0") << "0" << "0" << cash << "Dr" << "1" << "";
        QTest::newRow("unknown code") << "77" << "0" << cash << "Dr" << "1" << "";
        QTest::newRow("letters only") << "abc" << "0" << cash << "Dr" << "1" << "";
        QTest::newRow("empty") << "" << "0" << cash << "Dr" << "1" << "";
        // "1.5" is not taken as code 1; it falls back to the cash supplier.
        QTest::newRow("fraction") << "1.5" << "0" << cash << "Dr" << "1" << "";
    }

    void supplierLookupByCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, payCode);
        QFETCH(QString, ledger);
        Purchase p;
        p.open();
        // A supplier looked up before leaves no ledger behind.
        p.supplier(QStringLiteral("1"));
        // The second lookup must fully replace the first; a failed one may not leave ledger 18
        // behind.
        p.supplier(typed);
        QCOMPARE(p.w->txtSupcode->text(), code);
        QCOMPARE(p.w->txtSoldTo->text(), name);
        QCOMPARE(p.w->txtcustometype->text(), type);
        QCOMPARE(p.w->txtpaymentcode->text(), payCode);
        QCOMPARE(p.w->txtSupaccode->text(), ledger);
        // Lookups never show a message, whether they find a supplier or not.
        QCOMPARE(Messages::shown().size(), 0);
    }

    void supplierNameAndTypeBoxes()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        // Enter in the name box goes to the item group; the name stays as typed.
        Purchase::retype(w.txtSoldTo, QStringLiteral("Someone"));
        // Enter in the name box moves on without a lookup, so any typed name is kept.
        Purchase::enter();
        QCOMPARE(focused(), w.txtitemgroup);
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Someone"));
        // A double click toggles the type, and the pay code follows only "Cr".
        QTest::mouseDClick(w.txtcustometype, Qt::LeftButton);
        // A double click on the type turns Dr into Cr and sets pay code 2. The next one turns it
        // back to Dr with pay code 1.
        QCOMPARE(w.txtcustometype->text(), QStringLiteral("Cr"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QTest::mouseDClick(w.txtcustometype, Qt::LeftButton);
        QCOMPARE(w.txtcustometype->text(), QStringLiteral("Dr"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("1"));
        // Typing "cr" in lower case does not change the pay code; only the double click does. A
        // double click on the typed "cr" gives "Dr".
        Purchase::retype(w.txtcustometype, QStringLiteral("cr"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("1"));
        QTest::mouseDClick(w.txtcustometype, Qt::LeftButton);
        QCOMPARE(w.txtcustometype->text(), QStringLiteral("Dr"));
        // The invoice number takes numbers only.
        Purchase::retype(w.TxtInVoiceNo, QStringLiteral("12"));
        // A letter typed after the digits is taken back, leaving 12.
        Purchase::type(QStringLiteral("x"));
        QTRY_COMPARE(w.TxtInVoiceNo->text(), QStringLiteral("12"));
    }

    void supButtonAndF3OpenTheSupplierFinder()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        // "Sup" opens the supplier finder in the purchase mode, on its first
        // search field; the purchase window stays usable.
        Purchase::click(w.cmdcustsearch);
        // "Sup" loads the supplier finder while the purchase window stays enabled, so the finder
        // does not block it.
        QVERIFY(formLoaded<frmFindSuppliers>());
        frmFindSuppliers& f = form<frmFindSuppliers>();
        QCOMPARE(f.lblChecker->text(), QStringLiteral("Item Purchase"));
        QCOMPARE(f.cmbSearchOn->currentIndex(), 0);
        QVERIFY(w.isEnabled());
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Supplier 1 picked by name: code, name, type, ledger and pay code.
        Purchase::click(f.txtKeyword);
        Purchase::type(QStringLiteral("Al Wadi"));
        // The typed name part fills the finder's list. Down moves into the list, and Enter takes
        // supplier 1 and closes the finder.
        QTRY_VERIFY(f.flxSupplierDetails->Rows() > 1);
        Purchase::key(Qt::Key_Down);
        QCOMPARE(focused(), static_cast<QWidget*>(f.flxSupplierDetails));
        Purchase::enter();
        QTRY_VERIFY(!formLoaded<frmFindSuppliers>());
        QCOMPARE(w.txtSupcode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtSoldTo->text(), kSupplier1);
        QCOMPARE(w.txtcustometype->text(), QStringLiteral("Cr"));
        QCOMPARE(w.txtSupaccode->text(), QStringLiteral("18"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));

        // The purchase saved on credit credits that supplier's ledger.
        w.activateWindow();
        // The finder had been the active window, so the purchase window is activated again before
        // any more keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        p.invoice(QStringLiteral("77"));
        p.line(QStringLiteral("Item B"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        Purchase::key(Qt::Key_F7);
        QCOMPARE(rowTexts(QStringLiteral("select SupCode, Payment, SupLedgerId from Item_Purchase")),
                 QStringList{"1|2|18"});
        // A credit purchase gets one voucher, from 3 to the supplier's ledger 18.
        QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect from AC_Voucher")), QStringList{"3|18"});

        // F3 with an empty sales rate opens the finder too, in the same mode.
        Purchase::click(w.txtitemgroup);
        // After the save the sales rate box is empty, so F3 opens the supplier finder rather than
        // the sales lookup.
        Purchase::key(Qt::Key_F3);
        QTRY_VERIFY(formLoaded<frmFindSuppliers>());
        QCOMPARE(form<frmFindSuppliers>().lblChecker->text(), QStringLiteral("Item Purchase"));
        QCOMPARE(form<frmFindSuppliers>().cmbSearchOn->currentIndex(), 0);
        // Its Close leaves the purchase as it was.
        Purchase::click(form<frmFindSuppliers>().cmdClose);
        QTRY_VERIFY(!formLoaded<frmFindSuppliers>());
        QVERIFY(w.isEnabled());
        // Close picks nothing, so the new purchase keeps supplier code 0.
        QCOMPARE(w.txtSupcode->text(), QStringLiteral("0"));
    }

    void f3SalesLookup()
    {
        // Item A sold to customer 2 on two bills; the newest is shown.
        runSql(QStringLiteral(
            "INSERT INTO POS_ItemSale (SalesId, InvNo, InvDate, custcode) VALUES (70, 70, '2026-11-20', 2),"
            "(71, 71, '2026-11-25', 2);\n"
            "INSERT INTO POS_SalesDetailes (SalesId, SLNO, ItemId, BatchNo, SalesRate, SalesQty) VALUES "
            "(70, 1, 901, 'A', 6.5, 1), (71, 1, 901, 'A', 6.9, 1);"));
        Purchase p;
        p.open();
        // Supplier code 2 is the customer code the two sales carry. The lookup below finds them
        // through that shared code.
        p.supplier(QStringLiteral("2"));
        p.invoice(QStringLiteral("1"));
        p.pick(QStringLiteral("Test"), QStringLiteral("Item A"));
        // F3 right after the pick, with the focus in the quantity box, reports the item's sale to
        // this code.
        Purchase::key(Qt::Key_F3);
        QCOMPARE(Messages::shown().size(), 1);
        // Only the newer sale is reported: 25 November at 6.90, with the rate shown to two
        // decimals.
        QCOMPARE(Messages::last(), QStringLiteral("The item  sold to This Customer :.\r\n on 2026-11-25 Sales Rate :6.90 ."));
        // Supplier 0: no lookup, no message.
        p.supplier(QStringLiteral("0"));
        // Clicking back into the quantity box, now with supplier 0.
        Purchase::click(p.w->txtpurchaseqty);
        Purchase::key(Qt::Key_F3);
        // Still only the one message from before.
        QCOMPARE(Messages::shown().size(), 1);
    }
    // ------------------------------------------------------------ refusals of the save

    void saveRefusals_data()
    {
        // situation chooses the setup below; message is the one expected refusal, or empty for a
        // silent refusal.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no line") << "no line" << "please Enter at least one item to Save it";
        QTest::newRow("no invoice number") << "no invoice" << "please Enter the Invoice Number";
        // A zero sales rate is refused without a message; the grid's current column moves to the
        // sales rate instead.
        QTest::newRow("zero sales rate") << "zero sales rate" << "";
        QTest::newRow("net not above zero") << "zero net"
                                            << "The Net amount can't be zero or negetive value, please change the values";
        QTest::newRow("credit without supplier")
            << "credit walk-in"
            << "A credit purchase needs a supplier with a ledger account: look the supplier up by its code or pick "
               "it from the supplier list.";
        QTest::newRow("credit supplier without ledger")
            << "credit no ledger"
            << "A credit purchase needs a supplier with a ledger account: look the supplier up by its code or pick "
               "it from the supplier list.";
        QTest::newRow("no tax row") << "no tax"
                                    << "The shop's tax settings (tax row 1) are missing; the purchase cannot be saved. "
                                       "Please ask the administrator to enter them.";
        QTest::newRow("unknown user") << "no user"
                                      << "Your user account (ghost) could not be found in the user list; the purchase "
                                         "cannot be saved. Please log in again.";
    }

    void saveRefusals()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        // These setups change the database or the login before the window opens.
        if (situation == QLatin1String("no tax"))
            runSql(QStringLiteral("DELETE FROM App_Tax_Master;"));
        if (situation == QLatin1String("no user"))
            logInAs(9, QStringLiteral("ghost"));
        if (situation == QLatin1String("credit no ledger"))
            runSql(QStringLiteral("UPDATE Item_SupplierMaster SET ledgerid = 0 WHERE supcode = 1;"));
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        // The credit cases use supplier 1 stripped of its ledger, or the walk-in supplier 0.
        if (situation.startsWith(QLatin1String("credit")))
            p.supplier(situation == QLatin1String("credit no ledger") ? QStringLiteral("1") : QStringLiteral("0"));
        // The walk-in supplier is made credit by double-clicking the type, which sets pay code 2.
        if (situation == QLatin1String("credit walk-in")) {
            QTest::mouseDClick(w.txtcustometype, Qt::LeftButton);
            QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        }
        if (situation != QLatin1String("no invoice"))
            p.invoice(QStringLiteral("55"));
        if (situation != QLatin1String("no line")) {
            Purchase::click(w.txtitemgroup);
            // "zero sales rate" enters rate 0 and sales rate 0. "zero net" enters rate 0 and keeps
            // the picked sales rate, so only the net comes to 0.
            const bool zeroRate = situation == QLatin1String("zero sales rate") || situation == QLatin1String("zero net");
            p.line(QStringLiteral("Item B"), QStringLiteral("2"), zeroRate ? QStringLiteral("0") : QString(),
                   zeroRate && situation != QLatin1String("zero net") ? QStringLiteral("0") : QString());
        }
        // Every refusal must leave this snapshot unchanged.
        const QStringList before = snapshot();
        Messages::clear();
        // F7 is pressed from the group box in every case, so each refusal starts from the same
        // focus.
        Purchase::click(w.txtitemgroup);
        Purchase::key(Qt::Key_F7);
        QCOMPARE(Messages::texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(snapshot(), before);
        // No refusal beeps.
        QCOMPARE(sys::beepCount(), 0);
        // After every refusal the window stays on the new purchase.
        QCOMPARE(w.check, qint16(1));
        if (situation == QLatin1String("zero sales rate"))
            QCOMPARE(w.FlxItemDetailes->Col(), int(frmItemPurchase::colSalesRate));
        // A missing invoice number sends the focus to the invoice box.
        if (situation == QLatin1String("no invoice"))
            QCOMPARE(focused(), w.TxtInVoiceNo);
        // With no line, the focus goes to the grid.
        if (situation == QLatin1String("no line"))
            QCOMPARE(focused(), static_cast<QWidget*>(w.FlxItemDetailes));
    }

    // ------------------------------------------------------------ the entry row

    void quantityAndRatesAreChecked_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The quantity must be a whole number above 0. Fractions, letters, 0 and negatives are
        // refused, and the focus stays in the quantity box.
        QTest::newRow("fraction") << "2.5" << "" << "Enter Purchase qty Value" << "txtpurchaseqty";
        QTest::newRow("letters") << "abc" << "" << "Enter Purchase qty Value" << "txtpurchaseqty";
        QTest::newRow("zero") << "0" << "" << "Enter Purchase qty Value" << "txtpurchaseqty";
        QTest::newRow("negative") << "-1" << "" << "Enter Purchase qty Value" << "txtpurchaseqty";
        // The rate must be a number of at least 0. Letters and negatives are refused, and the
        // focus stays in the rate box.
        QTest::newRow("rate letters") << "2" << "x" << "Enter a valid Pur Rate" << "txtpurrate";
        QTest::newRow("rate negative") << "2" << "-3" << "Enter a valid Pur Rate" << "txtpurrate";
        // 3 at 2.5 passes both checks and reaches the sales rate box.
        QTest::newRow("good") << "3" << "2.5" << "" << "txtsalesrate";
    }

    void quantityAndRatesAreChecked()
    {
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Purchase p;
        p.open();
        Purchase::click(p.w->txtitemgroup);
        p.pick(QStringLiteral("Test"), QStringLiteral("Item B"));
        Purchase::type(qty);
        Purchase::enter();
        // A rate is typed only in the rows that give one; the quantity refusals stop before the
        // rate.
        if (!rate.isEmpty()) {
            Purchase::type(rate);
            Purchase::enter();
        }
        QCOMPARE(Messages::texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(focusedName(), focus);
        // A good row shows 3 x 2.5 = 7.5. A refused row adds no line, leaving only the heading and
        // the empty row.
        if (message.isEmpty())
            QCOMPARE(p.w->txttotamount->text(), QStringLiteral("7.5"));
        else
            QCOMPARE(p.w->FlxItemDetailes->Rows(), 2);
    }

    void salesRateAgainstCost()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        Purchase::click(w.txtitemgroup);
        p.pick(QStringLiteral("Test"), QStringLiteral("Item B"));
        Purchase::type(QStringLiteral("3"));
        Purchase::enter();
        Purchase::type(QStringLiteral("2.5"));
        Purchase::enter();
        // 2 is below the rate 2.5.
        Purchase::type(QStringLiteral("2"));
        Purchase::enter();
        QCOMPARE(Messages::texts(), QStringList{"Sales Rate Less than cost"});
        // The refusal sends the focus back to the rate with its text selected, ready to be typed
        // over.
        QCOMPARE(focused(), w.txtpurrate);
        QCOMPARE(w.txtpurrate->selectedText(), QStringLiteral("2.5"));
        // An equal sales rate is taken.
        Purchase::enter();
        // Enter kept the rate 2.5 and moved on to the sales rate. There, 2.5, equal to the rate,
        // is accepted.
        Purchase::type(QStringLiteral("2.5"));
        Purchase::enter();
        QCOMPARE(focused(), w.txttotamount);
        QCOMPARE(w.txttotamount->text(), QStringLiteral("7.5"));
        // An empty sales rate on a rate of 0 stays in the box.
        Purchase::retype(w.txtpurrate, QStringLiteral("0"));
        // With the rate now 0, the sales rate is emptied below.
        Purchase::enter();
        Purchase::key(Qt::Key_A, Qt::ControlModifier);
        Purchase::key(Qt::Key_Delete);
        Purchase::enter();
        // Enter in an empty sales rate stays in that box when the rate is 0.
        QCOMPARE(focused(), w.txtsalesrate);
        // Enter in the total box with no sales rate refuses the line.
        Messages::clear();
        // Clicking the total box skips the sales rate, so Enter there tries to add a line that has
        // no sales rate.
        Purchase::click(w.txttotamount);
        Purchase::enter();
        QCOMPARE(Messages::texts(), QStringList{"The Sales Rate Amount shold be Greater than Zero"});
        QCOMPARE(focused(), w.txttotamount);
    }

    void averageCost_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("average");
        // Stock 10 at 4, plus 5 at 5.50: (40 + 27.50) / 15 = 4.5.
        QTest::newRow("stock 10 at 4") << "10" << "4" << "5" << "5.50" << "4.5";
        // With no stock the average is the rate alone: 3.333, shown as 3.33.
        QTest::newRow("no stock") << "0" << "2" << "4" << "3.333" << "3.33";
        // -3 + 3 = 0 pieces in all, so the average is the rate 2.5 rather than a division by 0.
        QTest::newRow("stock and quantity cancel") << "-3" << "2" << "3" << "2.5" << "2.5";
        // A Null stock counts as 0, so the average is the rate 3.
        QTest::newRow("null stock") << "NULL" << "1" << "2" << "3" << "3";
    }

    void averageCost()
    {
        QFETCH(QString, stock);
        QFETCH(QString, cost);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, average);
        // The stock and cost are set directly in the database before the window opens; "NULL" goes
        // in as SQL Null.
        runSql(QStringLiteral("UPDATE Item_Master SET StockIn = %1, CostRate = %2 WHERE itemid = 902;").arg(stock, cost));
        Purchase p;
        p.open();
        Purchase::click(p.w->txtitemgroup);
        p.pick(QStringLiteral("Test"), QStringLiteral("Item B"));
        // The stock box shows 0 for a Null stock.
        QCOMPARE(p.w->txtstockinhand->text(), stock == QLatin1String("NULL") ? QStringLiteral("0") : stock);
        Purchase::type(qty);
        Purchase::enter();
        Purchase::type(rate);
        Purchase::enter();
        QCOMPARE(p.w->txtavgcost->text(), average);
    }

    void addStepRefusals()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        Purchase::click(w.txtitemgroup);
        // One line of item A; the next steps try to add it again.
        p.line(QStringLiteral("Item A"), QStringLiteral("1"), {}, {});
        // The same item again.
        p.pick(QStringLiteral("Test"), QStringLiteral("Item A"));
        Purchase::type(QStringLiteral("1"));
        Purchase::enter();
        Purchase::enter();
        Purchase::enter();
        // The four Enters are the quantity, the rate, the sales rate and the add in the total box.
        Purchase::enter();
        QCOMPARE(Messages::texts(), QStringList{"This Item Is already exists in the bill"});
        // A second line of the same item is refused, and the focus goes back to the item name.
        QCOMPARE(focused(), w.txtItemName);
        // A name typed without a pick books no item.
        Messages::clear();
        // Backspace in the name box drops the picked item's id, leaving a typed name with no item.
        Purchase::key(Qt::Key_Backspace);
        QCOMPARE(w.txtitemid->text(), QString());
        // Clicking the total box and pressing Enter tries to add a line with no item picked.
        Purchase::click(w.txttotamount);
        Purchase::enter();
        QCOMPARE(Messages::texts(), QStringList{"Select a item  "});
        QCOMPARE(focused(), w.txtItemName);
        // A group of blanks is no group.
        Messages::clear();
        // A group made only of blanks.
        Purchase::retype(w.txtitemgroup, QStringLiteral("   "));
        Purchase::click(w.txttotamount);
        Purchase::enter();
        QCOMPARE(Messages::texts(), QStringList{"Please select A item group to Make Bill"});
        QCOMPARE(focused(), w.txtitemgroup);
        // None of the refused adds changed the grid.
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
    }

    void linesAreNumberedNewestFirst()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        Purchase::click(w.txtitemgroup);
        p.line(QStringLiteral("Item A"), QStringLiteral("1"), {}, {});
        p.line(QStringLiteral("Item B"), QStringLiteral("2"), {}, {});
        p.line(QStringLiteral("Item C"), QStringLiteral("3"), {}, {});
        QCOMPARE(w.FlxItemDetailes->Rows(), 4);
        // Numbered from the top as 3, 2, 1: the newest line gets the highest number and goes on
        // top.
        QCOMPARE((QStringList{p.cell(1, 1), p.cell(2, 1), p.cell(3, 1)}), (QStringList{"3", "2", "1"}));
        // The added line is the current one.
        QCOMPARE(w.FlxItemDetailes->Row(), 1);
        // 1 + 2 + 3 = 6 pieces in 3 lines.
        QCOMPARE(w.txttotqty->text(), QStringLiteral("6"));
        QCOMPARE(w.txttotitems->text(), QStringLiteral("3"));
        // Line 2 taken back and added again keeps its number and place.
        p.doubleClickLine(2);
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        QCOMPARE(w.txtslno->text(), QStringLiteral("2"));
        QCOMPARE(w.txttotqty->text(), QStringLiteral("4"));
        // A second take-back while the row holds a line is refused.
        p.doubleClickLine(1);
        // Refused: the entry row still holds B, so no second line may be taken back.
        QCOMPARE(Messages::texts(), QStringList{"Not Allowed to edit grid values when Item data fields are not empty!"});
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        Purchase::click(w.txttotamount);
        // B is added back from the total box with its quantity 2.
        Purchase::enter();
        QCOMPARE((QStringList{p.cell(1, 1), p.cell(2, 1), p.cell(3, 1)}), (QStringList{"3", "2", "1"}));
        QCOMPARE(p.cell(2, 3), QStringLiteral("Item B"));
        // The line added back is current again, in its old place.
        QCOMPARE(w.FlxItemDetailes->Row(), 2);
        // Delete asks about the current line; No keeps it, Yes removes it.
        Messages::clear();
        // With no answer set, the question leaves the line in place.
        Purchase::key(Qt::Key_F8);
        QCOMPARE(Messages::texts(), QStringList{"Do you really want to delete the item Item B ?"});
        QCOMPARE(w.FlxItemDetailes->Rows(), 4);
        Messages::answer(MbResult::Yes);
        Purchase::key(Qt::Key_F8);
        // Yes removes B, leaving C on top and A below.
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        QCOMPARE((QStringList{p.cell(1, 3), p.cell(2, 3)}), (QStringList{"Item C", "Item A"}));
        QCOMPARE(w.txttotitems->text(), QStringLiteral("2"));
        // The remove picture takes the current line without asking.
        Messages::clear();
        // The remove button takes the current line at once.
        Purchase::click(w.cmdRemove);
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(Messages::shown().size(), 0);
    }
    // ------------------------------------------------------------ stored lines, their count and numbers

    // Whatever road leads to a save, the stored header counts the lines
    // stored with it, and the lines are numbered 1..n on screen and as stored.
    void everyRoadStoresItsLinesCountedAndNumbered_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QStringList>("stored"); // item names by stored line number
        const QString a = QStringLiteral("Item A"), b = QStringLiteral("Item B"), c = QStringLiteral("Item C");
        QTest::newRow("new purchase") << int(Road::NewPurchase) << QStringList{a, b, c};
        QTest::newRow("new purchase, F8 on line 2") << int(Road::NewPurchaseLineDeleted) << QStringList{a, c};
        QTest::newRow("loaded, saved as loaded") << int(Road::Loaded) << QStringList{a, b};
        QTest::newRow("loaded, F8 on a line") << int(Road::LoadedLineDeleted) << QStringList{a};
        QTest::newRow("loaded, a line taken back and added again")
            << int(Road::LoadedLineTakenBackAndAddedAgain) << QStringList{a, b};
        QTest::newRow("loaded, a line taken back and left out")
            << int(Road::LoadedLineTakenBackAndLeftOut) << QStringList{b};
        QTest::newRow("loaded, Cancel answered No, a line added")
            << int(Road::LoadedCancelAnsweredNo) << QStringList{a, b, c};
        QTest::newRow("opening stock, F8 on line 2") << int(Road::OpeningStockLineDeleted) << QStringList{a, c};
    }

    void everyRoadStoresItsLinesCountedAndNumbered()
    {
        QFETCH(int, road);
        QFETCH(QStringList, stored);
        const Road r = Road(road);
        // The group every line is picked from.
        const QString test = QStringLiteral("Test");
        const Line lineA{QStringLiteral("Item A"), QStringLiteral("5"), {}, {}};
        const Line lineB{QStringLiteral("Item B"), QStringLiteral("2"), {}, {}};
        const Line lineC{QStringLiteral("Item C"), QStringLiteral("3"), {}, {}};
        // The header and lines queries for the purchase checked at the end. The opening stock road
        // swaps in its own tables.
        QString header = QStringLiteral("select TotItems from Item_Purchase where PurchaseId = ?");
        QString lines = QStringLiteral("select SLNO, ItemName from Item_PurchaseDetails where purchaseId = ? "
                                       "order by SLNO");
        // The purchase whose stored lines are checked. The Cancel-No road saves a second purchase,
        // so it sets 2.
        qint64 id = 1;
        Purchase p;

        if (r == Road::OpeningStockLineDeleted) {
            QVERIFY(openWindow(QStringLiteral("frmOpeningStockEntry")));
            auto& w = form<frmOpeningStockEntry>();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(focused(), w.txtsalespoint);
            // The header is filled in by keys alone: a sales point chosen from its list, then two
            // more fields. This leaves the focus in the group box.
            typeAtFocus(QStringLiteral("Ma"));
            keyAtFocus(Qt::Key_Down);
            enterAtFocus();
            typeAtFocus(QStringLiteral("60"));
            enterAtFocus();
            enterAtFocus();
            QCOMPARE(focused(), w.txtitemgroup);
            // The same three lines as the purchase roads: A 5, B 2 and C 3.
            addStockLine(test, lineA.item, lineA.qty, {}, {});
            addStockLine(test, lineB.item, lineB.qty, {}, {});
            addStockLine(test, lineC.item, lineC.qty, {}, {});
            // The middle line, B, is made current and then removed with F8.
            clickLine(w.FlxItemDetailes, 2);
            Messages::answer(MbResult::Yes);
            keyAtFocus(Qt::Key_F8);
            // Two lines remain, and they must be numbered 2, 1 at once, not 3, 1.
            QCOMPARE(shownLineNumbers(w.FlxItemDetailes, w.txtslno), countDown(stored.size()));
            Purchase::click(w.cmdSave);
            // The opening stock window's save ends with its own saved question.
            QCOMPARE(Messages::last(), QString::fromLatin1(frmOpeningStockEntry::kSavedQuestion));
            header = QStringLiteral("select TotItems from Item_OpeningStock where entryId = ?");
            lines = QStringLiteral("select SLNO, ItemName from Item_OpeningStockDetails where entryId = ? "
                                   "order by SLNO");
        } else {
            p.open();
            frmItemPurchase& w = *p.w;
            FlexGrid* g = w.FlxItemDetailes;
            if (r == Road::NewPurchase || r == Road::NewPurchaseLineDeleted) {
                // The new roads enter three lines; the line-deleted road then removes the middle
                // one.
                p.invoice(QStringLiteral("30"));
                for (const Line& l : {lineA, lineB, lineC})
                    p.line(l.item, l.qty, l.rate, l.salesRate);
                if (r == Road::NewPurchaseLineDeleted) {
                    clickLine(g, 2);
                    Messages::answer(MbResult::Yes);
                    Purchase::key(Qt::Key_F8);
                }
            } else {
                savePurchase(p, {}, QStringLiteral("31"), {lineA, lineB});
                loadById(p, 1);
                switch (r) {
                // F8 with no click acts on the first loaded line, B (see
                // afterALoadTheFirstLoadedLineIsCurrent), leaving only A.
                case Road::LoadedLineDeleted:
                    Messages::answer(MbResult::Yes);
                    Purchase::key(Qt::Key_F8);
                    break;
                case Road::LoadedLineTakenBackAndAddedAgain:
                    // Row 1 is B. It is taken back, its quantity changed to 4, and added back.
                    p.doubleClickLine(1);
                    QCOMPARE(w.txtItemName->text(), lineB.item);
                    Purchase::retype(w.txtpurchaseqty, QStringLiteral("4"));
                    // The four Enters are the quantity, the rate, the sales rate and the add.
                    for (int i = 0; i < 4; ++i)
                        Purchase::enter();
                    QCOMPARE(focused(), w.txtitemgroup);
                    break;
                case Road::LoadedLineTakenBackAndLeftOut:
                    // Row 2 is A. It is left in the entry row, so the save must not store it.
                    p.doubleClickLine(2);
                    QCOMPARE(w.txtItemName->text(), lineA.item);
                    break;
                case Road::LoadedCancelAnsweredNo:
                    // No keeps the lines but leaves edit mode, so the save below stores a new
                    // purchase.
                    Messages::answer(MbResult::No);
                    Purchase::click(w.cmdCancel);
                    QCOMPARE(w.check, qint16(1));
                    p.invoice(QStringLiteral("32"));
                    p.line(lineC.item, lineC.qty, lineC.rate, lineC.salesRate);
                    // The new purchase is number 2.
                    id = 2;
                    break;
                default:
                    break;
                }
            }
            const QStringList shown = shownLineNumbers(g, w.txtslno);
            // Before the save, the numbers shown must already run from the line count down to 1.
            QCOMPARE(shown, countDown(int(shown.size())));
            Messages::clear();
            Purchase::key(Qt::Key_F7);
            QCOMPARE(Messages::texts().size(), 1);
            // The save answers either "Record Saved" or "Record Updated", depending on the road.
            QVERIFY(Messages::last().startsWith(QLatin1String("Record ")));
        }

        QStringList expected;
        // Expected stored rows read like "1|Item A", "2|Item C": line number and name, numbered
        // from 1.
        for (int i = 0; i < stored.size(); ++i)
            expected << QString::number(i + 1) + QLatin1Char('|') + stored.at(i);
        QCOMPARE(rowTexts(lines, {id}), expected);
        // The header's TotItems must equal the number of lines stored with it.
        QCOMPARE(rowTexts(header, {id}), QStringList{QString::number(stored.size())});
    }

    // The bill prints the purchase just saved, alone, also when an earlier
    // purchase carries the same supplier's invoice number.
    void billPrintsThisPurchaseAlone()
    {
        Purchase p;
        p.open();
        // The first purchase: supplier 1, invoice 77, printing nothing.
        savePurchase(p, QStringLiteral("1"), QStringLiteral("77"),
                     {{QStringLiteral("Item A"), QStringLiteral("5"), {}, {}}});
        // Yes applies to the second save's print question only.
        Messages::answer(MbResult::Yes);
        savePurchase(p, QStringLiteral("2"), QStringLiteral("77"),
                     {{QStringLiteral("Item B"), QStringLiteral("2"), {}, {}},
                      {QStringLiteral("Item C"), QStringLiteral("3"), {}, {}}});
        // Two purchases of different suppliers share invoice 77.
        QCOMPARE(rowTexts(QStringLiteral("select PurchaseId, InvNo from Item_Purchase order by PurchaseId")),
                 (QStringList{"1|77", "2|77"}));
        // Reads the item names the bill prints, taking column 2 of each detail line. A run with no
        // document gives one text carrying its error, so the comparison shows why.
        const auto printedItems = [] {
            QStringList items;
            const ReportControl::Run run = ReportControl::lastRun();
            if (!run.document)
                return QStringList{QStringLiteral("<no bill: %1>").arg(run.error)};
            for (const report::ReportLine& l : run.document->lines(report::Band::Detail))
                items << l.cell(2);
            return items;
        };
        QCOMPARE(ReportControl::runs().size(), 1);
        // The bill is chosen by purchase id, not by invoice number, so it cannot pick up purchase
        // 1.
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{Item_Purchase.PurchaseId} = 2"));
        QCOMPARE(printedItems(), (QStringList{"Item B", "Item C"}));

        // The edit of the first one prints the first one alone.
        loadById(p, 1);
        Messages::answer(MbResult::Yes);
        Purchase::key(Qt::Key_F7);
        QCOMPARE(ReportControl::runs().size(), 2);
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{Item_Purchase.PurchaseId} = 1"));
        QCOMPARE(printedItems(), QStringList{"Item A"});
    }

    // ------------------------------------------------------------ the supplier's ledger

    void creditGoesToTheSuppliersWholeLedger_data()
    {
        QTest::addColumn<int>("ledger");
        // 32767 is the largest 16-bit signed number; 32768, 65536 and 100000 lie beyond it, the
        // last two beyond 16 bits altogether.
        for (int ledger : {32767, 32768, 65536, 100000})
            QTest::newRow(qPrintable(QString::number(ledger))) << ledger;
    }

    void creditGoesToTheSuppliersWholeLedger()
    {
        QFETCH(int, ledger);
        // Supplier 7 on credit with the ledger under test.
        runSql(QStringLiteral("INSERT INTO Item_SupplierMaster (supcode, supname, ledgerid, AccountType, transno, "
                              "StatusFlag) VALUES (7, 'Far Ledger Trading', %1, 0, 9, 1);")
                   .arg(ledger));
        Purchase p;
        p.open();
        savePurchase(p, QStringLiteral("7"), QStringLiteral("90"),
                     {{QStringLiteral("Item B"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}});
        // The ledger is stored whole, with pay code 2.
        QCOMPARE(rowTexts(QStringLiteral("select SupLedgerId, Payment from Item_Purchase")),
                 QStringList{QString::number(ledger) + QStringLiteral("|2")});
        // 2 of B at 3 with 15% VAT is 6.9, credited to that same ledger.
        QCOMPARE(rowTexts(QStringLiteral("select ByAspect, ToAspect, Amount from AC_Voucher")),
                 QStringList{QStringLiteral("3|%1|6.9").arg(ledger)});
    }

    // The supplier's ledger is read inside the save's unit of work: a change
    // another station stored just before it began counts.
    void creditLedgerIsReadInsideTheSave_data()
    {
        QTest::addColumn<QString>("ledgerThen");
        QTest::addColumn<QString>("credited"); // empty: refused, nothing stored
        QTest::newRow("moved to another ledger") << "40" << "40";
        QTest::newRow("left without a ledger") << "0" << "";
    }

    void creditLedgerIsReadInsideTheSave()
    {
        QFETCH(QString, ledgerThen);
        QFETCH(QString, credited);
        Purchase p;
        p.open();
        p.supplier(QStringLiteral("1"));
        // The window shows ledger 18 from the lookup, before the change below.
        QCOMPARE(p.w->txtSupaccode->text(), QStringLiteral("18"));
        p.invoice(QStringLiteral("91"));
        p.line(QStringLiteral("Item B"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"));
        bool changed = false;
        // The hook acts only once, just before the save's BEGIN, so the other station's ledger
        // change is committed before the save's unit of work starts.
        db().beforeStatement = [&](const QString& sql) {
            if (changed || !sql.startsWith(QLatin1String("BEGIN")))
                return;
            // changed is set before runSql, so the statements runSql issues do not set off the
            // change a second time.
            changed = true;
            runSql(QStringLiteral("UPDATE Item_SupplierMaster SET ledgerid = %1 WHERE supcode = 1;").arg(ledgerThen));
        };
        Messages::clear();
        Purchase::key(Qt::Key_F7);
        db().beforeStatement = nullptr;
        // The hook fired, so the save did start with a BEGIN.
        QVERIFY(changed);
        // Ledger 0 read inside the save refuses the purchase as credit without a ledger. Nothing
        // is stored, the lines stay, and the focus goes to the supplier code.
        if (credited.isEmpty()) {
            QCOMPARE(Messages::texts(),
                     QStringList{"A credit purchase needs a supplier with a ledger account: look the supplier up by "
                                 "its code or pick it from the supplier list."});
            QCOMPARE(countRows(QStringLiteral("Item_Purchase")), 0);
            QCOMPARE(countRows(QStringLiteral("AC_Voucher")), 0);
            QCOMPARE(stockOf(902), 0.0);
            QCOMPARE(p.w->FlxItemDetailes->Rows(), 2);
            QCOMPARE(focused(), p.w->txtSupcode);
        } else {
            // The ledger read inside the save, 40, is the one stored and credited, not the 18 the
            // window showed.
            QCOMPARE(rowTexts(QStringLiteral("select SupLedgerId from Item_Purchase")), QStringList{credited});
            QCOMPARE(rowTexts(QStringLiteral("select ToAspect from AC_Voucher")), QStringList{credited});
        }
    }

    // ------------------------------------------------------------ costs worked out inside the save

    // Two stations buy item A (10 in stock at 4.00): this window's line of
    // 10 at 7.00 is entered, another station's purchase of 10 at 6.00 is
    // saved, then this one. The cost is the average over the old stock and
    // both purchases: 170.00 / 30.
    void costAveragesOverAnotherStationsPurchase()
    {
        Purchase p;
        p.open();
        p.invoice(QStringLiteral("61"));
        p.line(QStringLiteral("Item A"), QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("9"));
        // The row's average before the other purchase: (10 x 4 + 10 x 7) / 20 = 5.50.
        QCOMPARE(p.cell(1, frmItemPurchase::colAvgCost), QStringLiteral("5.50"));

        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PURCHASE_TILL"), QStringLiteral("2"));
        env.insert(QStringLiteral("PURCHASE_COUNT"), QStringLiteral("1"));
        // The child saves one purchase of 10 of item A at 6, selling at 9.
        env.insert(QStringLiteral("PURCHASE_LINE"), QStringLiteral("Item A|10|6|9"));
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(other.waitForFinished(120000));
        QVERIFY2(other.exitCode() == 0, other.readAll().constData());
        // After the other station: (10 x 4 + 10 x 6) / 20 = 5, with 20 in stock.
        QCOMPARE(rowTexts(QStringLiteral("select StockIn, CostRate from Item_Master where itemid=901")),
                 QStringList{"20|5"});

        Purchase::key(Qt::Key_F7);
        // (20 x 5 + 10 x 7) / 30 = 170 / 30 = 5.67 with 30 in stock; the 5.50 the row showed is
        // not used.
        QCOMPARE(rowTexts(QStringLiteral("select StockIn, SalesRate, CostRate from Item_Master where itemid=901")),
                 QStringList{"30|9|5.67"});
    }

    // One purchase holding two lines of one item (its name was changed after
    // the first line was stored): one line averages on top of the other.
    // Item A: 10 in stock at 4.00, bought 10 at 6.00 (20 at 5.00); the edit
    // adds 20 at 8.00 on the 10 at 4.00 (6.67), then the 10 at 6.00 again:
    // (30 x 6.67 + 10 x 6.00) / 40.
    void twoLinesOfOneItemAverageOneOnTheOther()
    {
        Purchase p;
        p.open();
        // 10 of A at 6: (10 x 4 + 10 x 6) / 20 = 5, giving 20 in stock at 5.
        savePurchase(p, {}, QStringLiteral("62"),
                     {{QStringLiteral("Item A"), QStringLiteral("10"), QStringLiteral("6"), QStringLiteral("9")}});
        QCOMPARE(rowTexts(QStringLiteral("select StockIn, CostRate from Item_Master where itemid=901")),
                 QStringList{"20|5"});
        // The rename means the stored line's name no longer matches the item's name.
        runSql(QStringLiteral("UPDATE Item_Master SET itemname = 'Item A2' WHERE itemid = 901;"));
        loadById(p, 1);
        Purchase::click(p.w->txtitemgroup);
        // Picked under its new name, the item is not refused as already in the bill.
        p.line(QStringLiteral("Item A2"), QStringLiteral("20"), QStringLiteral("8"), QStringLiteral("9"));
        // Both lines carry item id 901.
        QCOMPARE(gridColumn(p.w->FlxItemDetailes, frmItemPurchase::colId), (QStringList{"901", "901"}));
        Purchase::key(Qt::Key_F7);
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, SLNO, PurchaseQty from Item_PurchaseDetails order by SLNO")),
                 (QStringList{"901|1|10", "901|2|20"}));
        // 40 in stock; (30 x 6.67 + 10 x 6.00) / 40 is stored as 6.5.
        QCOMPARE(rowTexts(QStringLiteral("select StockIn, CostRate from Item_Master where itemid=901")),
                 QStringList{"40|6.5"});
    }

    // ------------------------------------------------------------ an edit's costs

    // An edited purchase leaves every item as if it had been entered with
    // its lines as they now stand: each road ends with the stock and cost a
    // replay gives, from the shop's first stock (A 10 at 4.00, B and C none
    // at 2.00 and 1.00) through each purchase's stored lines (in the order a
    // save books them) and the other stations' purchases and sales, in the
    // order they happened; a line averages on the stock and cost before it
    // by the entry row's formula.
    // Steps: "new A:10@6 B:4@3" a new purchase saved; "load 1" purchase 1
    // loaded through Find/Edit; "back A 4@7" its line of Item A taken back
    // and entered again as 4 at 7.00, with "shown" when the Avg Cost the row
    // shows then must be what the save stores; "drop A" its line deleted
    // (F8); "add C:3@1.5" a line added; "save" F7; "other A:10@7" another
    // station's purchase; "sold A:10" another station's sale; "rename A A2"
    // Item A renamed Item A2.
    void editCostsAsIfEnteredAsEdited_data()
    {
        QTest::addColumn<QStringList>("steps");
        // Saving unchanged, twice, must give the same cost as never editing. The second pass also
        // checks the Avg Cost the row shows.
        QTest::newRow("saved unchanged, twice")
            << QStringList{"new A:10@5.55 B:6@3.1", "load 1", "save", "load 1", "back A 10@5.55 shown", "save"};
        QTest::newRow("quantity and rate changed")
            << QStringList{"new A:10@6 B:4@3", "load 1", "back A 4@7 shown", "save"};
        QTest::newRow("line removed") << QStringList{"new A:10@6 B:4@3", "load 1", "drop A", "save"};
        QTest::newRow("line added")
            << QStringList{"new A:10@6", "load 1", "add B:5@2.5", "add C:3@1.5", "save"};
        QTest::newRow("two lines of one item")
            << QStringList{"new A:10@6", "rename A A2", "load 1", "add A2:20@8", "save",
                           "load 1", "back A 8@6.5", "back A2 5@9", "save"};
        QTest::newRow("another station's purchase between load and save")
            << QStringList{"new A:10@6", "new A:5@5", "load 1", "other A:10@7", "back A 10@6.5 shown", "save"};
        // B bought 4 from 0: with the purchase taken out no stock is left, so the new line's cost
        // is its own rate.
        QTest::newRow("no stock left once the purchase is out")
            << QStringList{"new B:4@3", "load 1", "back B 6@3.5 shown", "save"};
        // A reaches 20, a sale brings it to 10, and taking the purchase out leaves 0.
        QTest::newRow("sold down to 0 once the purchase is out")
            << QStringList{"new A:10@6", "sold A:10", "load 1", "save"};
        // 20 less a sale of 15 is 5; taking the purchase out leaves -5.
        QTest::newRow("sold below 0 once the purchase is out")
            << QStringList{"new A:10@6", "sold A:15", "load 1", "save"};
        // B 10 at 0.00, then 10 at 1.01 gave 20 at 0.50 (0.505 rounded
        // down): purchase 2 taken out leaves 10 at 0.00.
        QTest::newRow("cost before 0.00, rate changed")
            << QStringList{"new B:10@0 C:1@7.2", "new B:10@1.01", "load 2", "back B 10@1 shown", "save"};
        QTest::newRow("cost before 0.00, quantity changed")
            << QStringList{"new B:10@0 C:1@7.2", "new B:10@1.01", "load 2", "back B 30@1.01 shown", "save"};
        QTest::newRow("cost before 0.00, line removed")
            << QStringList{"new B:10@0 C:1@7.2", "new B:10@1.01 C:1@1", "load 2", "drop B", "save"};
    }

    void editCostsAsIfEnteredAsEdited()
    {
        QFETCH(QStringList, steps);
        // What moved the items, in order: a purchase of this window by its id
        // (its lines as stored at the end), another station's purchase line
        // or sale.
        struct Event {
            // OurPurchase is replayed from its stored lines at the end; OtherPurchase and Sale
            // carry their own item, quantity and rate.
            enum Kind { OurPurchase, OtherPurchase, Sale } kind;
            qint64 id = 0; // purchase id or item id
            double qty = 0;
            double rate = 0;
        };
        QList<Event> history;
        // "A:10@6" becomes 10 of Item A at 6 with sales rate 20, which is above every rate used. A
        // spec without "@" gives an empty rate, so the picked cost is kept.
        const auto lineOf = [](const QString& spec) {
            const QStringList itemRest = spec.split(QLatin1Char(':'));
            const QStringList qtyRate = itemRest.value(1).split(QLatin1Char('@'));
            return Line{QStringLiteral("Item ") + itemRest[0], qtyRate[0], qtyRate.value(1), QStringLiteral("20")};
        };
        // Looks items up by their present name, so after a rename the new name must be used.
        const auto itemId = [](const QString& name) {
            return db().scalar(QStringLiteral("select itemid from Item_Master where itemname=?"), {name}).toLongLong();
        };
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        FlexGrid* g = w.FlxItemDetailes;
        // Finds the grid row of an item by the suffix of its name, or -1 when no row has it.
        const auto rowOf = [&](const QString& suffix) {
            for (int r = 1; r < g->Rows(); ++r)
                if (p.cell(r, frmItemPurchase::colName) == QStringLiteral("Item ") + suffix)
                    return r;
            return -1;
        };
        QHash<qint64, QString> shown; // the Avg Cost a line taken back showed, by item
        int invoice = 70;
        for (const QString& step : steps) {
            QStringList t = step.split(QLatin1Char(' '));
            const QString verb = t.takeFirst();
            if (verb == QLatin1String("new")) {
                QList<Line> lines;
                for (const QString& spec : t)
                    lines << lineOf(spec);
                Messages::clear();
                savePurchase(p, {}, QString::number(++invoice), lines);
                QCOMPARE(Messages::texts(), QStringList{"Record Saved; Do you want to print this invoice?"});
                // The purchase just saved has the highest stored id.
                history << Event{Event::OurPurchase,
                                 db().scalar(QStringLiteral("select max(PurchaseId) from Item_Purchase")).toLongLong()};
            } else if (verb == QLatin1String("load")) {
                loadById(p, t[0].toLongLong());
                // Shown averages belong to one load; a new load starts a new list.
                shown.clear();
            } else if (verb == QLatin1String("back")) {
                const int r = rowOf(t[0]);
                QVERIFY(r > 0);
                p.doubleClickLine(r);
                QCOMPARE(w.txtItemName->text(), QStringLiteral("Item ") + t[0]);
                const QStringList qtyRate = t[1].split(QLatin1Char('@'));
                Purchase::retype(w.txtpurchaseqty, qtyRate[0]);
                Purchase::enter();
                QCOMPARE(focused(), w.txtpurrate);
                Purchase::type(qtyRate[1]);
                Purchase::enter();
                QCOMPARE(focused(), w.txtsalesrate);
                // The Avg Cost is read once the rate is entered, before the line is added back.
                if (t.value(2) == QLatin1String("shown"))
                    shown.insert(itemId(w.txtItemName->text()), w.txtavgcost->text());
                Purchase::enter();
                Purchase::enter();
                QCOMPARE(focused(), w.txtitemgroup);
            } else if (verb == QLatin1String("drop")) {
                clickLine(g, rowOf(t[0]));
                Messages::answer(MbResult::Yes);
                Purchase::key(Qt::Key_F8);
                QCOMPARE(rowOf(t[0]), -1);
            } else if (verb == QLatin1String("add")) {
                const Line l = lineOf(t[0]);
                Purchase::click(w.txtitemgroup);
                p.line(l.item, l.qty, l.rate, l.salesRate);
            } else if (verb == QLatin1String("save")) {
                Messages::clear();
                Purchase::key(Qt::Key_F7);
                QCOMPARE(Messages::texts(), QStringList{"Record Updated; Do you want to print this invoice?"});
                // After the save, each such item's stored cost, as a plainNumber text, must equal
                // what the row showed.
                for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                    QCOMPARE(plainNumber(db().scalar(QStringLiteral("select CostRate from Item_Master where itemid=?"),
                                                     {it.key()})
                                             .toDouble()),
                             it.value());
            } else if (verb == QLatin1String("other")) {
                // Another station's purchase saved meanwhile, as its save books it.
                const Line l = lineOf(t[0]);
                // Books the other station's purchase directly in the database.
                const qint64 item = itemId(l.item);
                // Averages on the item's present net stock (StockIn - Stockout) and cost, then
                // adds the quantity, as such a save would.
                Recordset rs = db().query(
                    QStringLiteral("select StockIn - Stockout, CostRate from Item_Master where itemid=?"), {item});
                const double cost = stockentry::averageCost(val(l.qty), val(l.rate), rs.number(0), rs.number(1));
                db().exec(QStringLiteral("update Item_Master set StockIn = StockIn + ?, CostRate = ? where itemid=?"),
                          {val(l.qty), cost, item});
                history << Event{Event::OtherPurchase, item, val(l.qty), val(l.rate)};
            } else if (verb == QLatin1String("sold")) {
                const Line l = lineOf(t[0]);
                const qint64 item = itemId(l.item);
                // A sale only raises Stockout and leaves the cost alone.
                db().exec(QStringLiteral("update Item_Master set Stockout = Stockout + ? where itemid=?"),
                          {val(l.qty), item});
                history << Event{Event::Sale, item, val(l.qty)};
            } else if (verb == QLatin1String("rename")) {
                // Renames by the exact old name.
                db().exec(QStringLiteral("update Item_Master set itemname = ? where itemname = ?"),
                          {QStringLiteral("Item ") + t[1], QStringLiteral("Item ") + t[0]});
            } else {
                // An unknown step fails the test, so a typo in the data cannot pass unnoticed.
                QFAIL(qPrintable(step));
            }
        }

        // The replay: stock and cost by item id.
        QMap<qint64, std::pair<double, double>> items{{901, {10, 4}}, {902, {0, 2}}, {903, {0, 1}}};
        // Averages one line on the item's stock and cost just before it, then adds its quantity.
        const auto book = [&](qint64 item, double qty, double rate) {
            auto& [stock, cost] = items[item];
            cost = stockentry::averageCost(qty, rate, stock, cost);
            stock += qty;
        };
        for (const Event& e : history) {
            if (e.kind == Event::OurPurchase) {
                // Our purchases are replayed from their lines as stored at the end, highest line
                // number first.
                Recordset rs = db().query(QStringLiteral("select ItemId, PurchaseQty, costRate from "
                                                         "Item_PurchaseDetails where purchaseId=? order by SLNO desc"),
                                          {e.id});
                for (; !rs.EOF_(); rs.MoveNext())
                    book(qint64(rs.number(0)), rs.number(1), rs.number(2));
            } else if (e.kind == Event::OtherPurchase) {
                book(e.id, e.qty, e.rate);
            } else {
                // A sale lowers the stock and leaves the cost.
                items[e.id].first -= e.qty;
            }
        }
        QStringList expected, stored;
        // Both sides are formatted by plainNumber, so rounding is compared as text.
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            expected << QStringLiteral("%1: %2 at %3")
                            .arg(it.key())
                            .arg(plainNumber(it->first), plainNumber(it->second));
        // Null StockIn counts as 0, and the stock is StockIn less Stockout, matching the replay,
        // which counts sales.
        Recordset rs = db().query(QStringLiteral("select itemid, coalesce(StockIn,0) - Stockout, CostRate from "
                                                 "Item_Master where itemid in (901, 902, 903) order by itemid"));
        for (; !rs.EOF_(); rs.MoveNext())
            stored << QStringLiteral("%1: %2 at %3")
                          .arg(qint64(rs.number(0)))
                          .arg(plainNumber(rs.number(1)), plainNumber(rs.number(2)));
        QCOMPARE(stored, expected);
    }

    // ------------------------------------------------------------ the purchase finder

    void finderListsAndSearches()
    {
        Purchase p;
        openOnSaved(p);
        frmFindPurchase* f = findEdit(p);
        QVERIFY(f);
        // The finder's title has a leading blank.
        QCOMPARE(f->windowTitle(), QStringLiteral(" Find Purchase"));
        // Its default range runs from yesterday to today.
        QCOMPARE(f->dtpFrom->date(), kNow.date().addDays(-1));
        QCOMPARE(f->dtpTo->date(), kNow.date());
        // Yesterday's and today's purchases of suppliers that exist.
        QStringList ids = gridColumn(f->flxItemDetails, frmFindPurchase::colPurchaseId);
        ids.sort();
        // Purchase 10 is two days old and 14's supplier has no row, so only 11, 12 and 13 are
        // listed.
        QCOMPARE(ids, (QStringList{"11", "12", "13"}));
        // The first listed row is the current one.
        QCOMPARE(f->flxItemDetails->Row(), 1);
        // The row of purchase 12 as the list shows it.
        for (int r = 1; r < f->flxItemDetails->Rows(); ++r)
            if (f->flxItemDetails->TextMatrix(r, 0) == QLatin1String("12")) {
                QStringList row;
                for (int c = 0; c < 10; ++c)
                    row << f->flxItemDetails->TextMatrix(r, c);
                // Purchase 12 is shown with its date as dd/MMM/yyyy, its type as CREDIT, and its
                // Null discount as 0.00.
                QCOMPARE(row, (QStringList{"12", "502", "03/Dec/2026", kSupplier1, "CREDIT", "6", "3", "100.00",
                                           "0.00", "115.00"}));
            }
        QCOMPARE(f->cmbName->Text(), QString());
        // The supplier box lists "All..." first, then the suppliers by name; row 2's data is
        // supplier code 2.
        QCOMPARE(f->cmbName->itemText(0), QStringLiteral("All..."));
        QCOMPARE(f->cmbName->itemText(1), kSupplier1);
        QCOMPARE(f->cmbName->ItemData(2), qint64(2));

        // A supplier typed by name lists that supplier's purchases only.
        Purchase::click(f->cmbName);
        // A name typed in lower case still matches Najd Foods Trading. Enter lists that supplier's
        // purchases and moves the focus to the list.
        Purchase::type(QStringLiteral("najd foods trading"));
        Purchase::enter();
        QCOMPARE(focused(), static_cast<QWidget*>(f->flxItemDetails));
        ids = gridColumn(f->flxItemDetails, 0);
        ids.sort();
        QCOMPARE(ids, (QStringList{"11", "13"}));
        Purchase::click(f->cmbName);
        Purchase::key(Qt::Key_A, Qt::ControlModifier);
        // A name no supplier has gives "Record Not Found".
        Purchase::type(QStringLiteral("nobody"));
        Purchase::enter();
        QCOMPARE(Messages::texts(), QStringList{"Record Not Found"});
        // A range that ends before it starts lists nothing; Go lists all again.
        f->dtpFrom->setDate(kNow.date().addDays(1));
        // A From date after the To date lists no rows.
        Purchase::click(f->cmdGo);
        QCOMPARE(f->flxItemDetails->Rows(), 1);
        // From 1 November the range takes in purchase 10 as well: 4 purchases plus the heading.
        f->dtpFrom->setDate(QDate(2026, 11, 1));
        Purchase::click(f->cmdGo);
        QCOMPARE(f->flxItemDetails->Rows(), 4 + 1);

        // A click on a row shows its lines, line numbers in order, with the
        // item's present cost found by its id.
        runSql(QStringLiteral("UPDATE Item_Master SET itemname = 'Item A renamed' WHERE itemid = 901;"));
        // The rename happens after listing, so the lines below still show the stored names.
        int row12 = 0;
        for (int r = 1; r < f->flxItemDetails->Rows(); ++r)
            if (f->flxItemDetails->TextMatrix(r, 0) == QLatin1String("12"))
                row12 = r;
        QTest::mouseClick(f->flxItemDetails->viewport(), Qt::LeftButton, {},
                          f->flxItemDetails->visualRect(f->flxItemDetails->model()->index(row12, 1)).center());
        FlexGrid* lines = f->FlxItempurchasedetails;
        QCOMPARE(gridColumn(lines, 1), (QStringList{"1", "2"}));
        QCOMPARE(gridColumn(lines, 3), (QStringList{"Item A", "Item B"}));
        // Column 8 holds each item's present cost from Item_Master: 4.00 and 2.00.
        QCOMPARE(gridColumn(lines, 8), (QStringList{"4.00", "2.00"}));
        QCOMPARE(gridColumn(lines, 5), (QStringList{"4.00", "2.00"}));

        // The options: the purchase id keeps the focus on the option, the
        // invoice number goes into its box.
        Purchase::click(f->optPurID);
        // Choosing the id option enables the id box and disables the invoice box.
        QCOMPARE(focused(), static_cast<QWidget*>(f->optPurID));
        QVERIFY(f->txtPurchaseId->isEnabled());
        QVERIFY(!f->txtInvNo->isEnabled());
        Purchase::enter();
        // In "12x" the letter is taken back, leaving 12.
        Purchase::type(QStringLiteral("12x"));
        QTRY_COMPARE(f->txtPurchaseId->text(), QStringLiteral("12"));
        // Switching to the invoice option empties and disables the id box.
        Purchase::click(f->optInvNumber);
        QCOMPARE(focused(), f->txtInvNo);
        QCOMPARE(f->txtPurchaseId->text(), QString());
        QVERIFY(!f->txtPurchaseId->isEnabled());

        // An invoice number that is no number, or that no purchase bears.
        const QStringList notFound{"abc", "5'2", "999"};
        // "5'2" carries an apostrophe and must still simply find nothing.
        for (const QString& text : notFound) {
            Messages::clear();
            Purchase::retype(f->txtInvNo, text);
            Purchase::enter();
            QCOMPARE(Messages::texts(), QStringList{"Record Not Found"});
            // A failed search empties the list and leaves the finder open.
            QCOMPARE(f->flxItemDetails->Rows(), 1);
            QVERIFY(openFinder());
        }
        // Blanks only: asked for the number.
        Messages::clear();
        Purchase::retype(f->txtInvNo, QStringLiteral("  "));
        Purchase::enter();
        QCOMPARE(Messages::texts(), QStringList{"Enter The Invoice Number to Findout the Record"});
        // An invoice number two suppliers used lists both and loads the first.
        Purchase::retype(f->txtInvNo, QStringLiteral(" 502 "));
        // The blanks around 502 are trimmed. 12 and 13 both carry 502, and 12, the first, is
        // loaded.
        Purchase::enter();
        QTRY_VERIFY(!openFinder());
        QCOMPARE(p.w->loadedPurchase, qint64(12));
        QCOMPARE(p.w->TxtInVoiceNo->text(), QStringLiteral("502"));
    }

    void purchaseIdSearchFindsNothingForAnUnknownId()
    {
        Purchase p;
        openOnSaved(p);
        frmFindPurchase* f = findEdit(p);
        QVERIFY(f);
        Purchase::click(f->optPurID);
        Purchase::enter();
        // Purchase 14's supplier has no row: it is never found.
        for (const QString& id : {QStringLiteral("14"), QStringLiteral("77")}) {
            Messages::clear();
            Purchase::retype(f->txtPurchaseId, id);
            Purchase::enter();
            QCOMPARE(Messages::texts(), QStringList{"Record Not Found"});
        }
        QVERIFY(openFinder());
        QVERIFY(!p.w->isEnabled());
        // Nothing was loaded; the window stays disabled behind the finder.
        QCOMPARE(p.w->loadedPurchase, qint64(0));
    }

    // The lists stand in purchase id order on every database: purchase 5,
    // dated a day before purchase 3, comes after it, and a repeated
    // invoice number loads the lower id.
    void finderListsPurchasesByTheirIds()
    {
        Purchase p;
        // Adds purchases 5 and 3, both with invoice 700; 5 is dated the day before 3.
        openOnSaved(p, QStringLiteral(
                           "INSERT INTO Item_Purchase VALUES "
                           "(5, 700, '2026-12-02', '09:00:00', 'TILL1', 1, 1, 'Al Wadi Dairy Supplies', 'Cr', 18, '', "
                           "2, 1, 1, 5, 0.75, 0, 5.75, 'x', 0, 60, 1, 1),"
                           "(3, 700, '2026-12-03', '09:00:00', 'TILL1', 1, 2, 'Najd Foods Trading', 'Dr', 19, '', 1, "
                           "1, 1, 5, 0.75, 0, 5.75, 'x', 0, 61, 1, 1);\n"
                           "INSERT INTO Item_PurchaseDetails VALUES (5, 902, 1, 'Test Goods', 'Item B', 5, 1, 6, 5, 1, 1),"
                           "(3, 903, 1, 'Test Goods', 'Item C', 5, 1, 6, 5, 1, 1);\n"));
        frmFindPurchase* f = findEdit(p);
        QVERIFY(f);
        // Listed by id: 3 comes before 5 although 5 is older. Purchase 10 is outside the range.
        QCOMPARE(gridColumn(f->flxItemDetails, frmFindPurchase::colPurchaseId),
                 (QStringList{"3", "5", "11", "12", "13"}));
        // Go lists them again and gives the list the focus; Enter loads the
        // first listed.
        Purchase::click(f->cmdGo);
        QCOMPARE(focused(), static_cast<QWidget*>(f->flxItemDetails));
        QCOMPARE(gridColumn(f->flxItemDetails, frmFindPurchase::colPurchaseId),
                 (QStringList{"3", "5", "11", "12", "13"}));
        Purchase::enter();
        QTRY_VERIFY(!openFinder());
        QCOMPARE(p.w->loadedPurchase, qint64(3));

        // The invoice number both carry: listed by id, the lower loaded.
        Messages::answer(MbResult::Yes);
        // Yes answers the Cancel question on the loaded purchase 3, which turns Find/Edit back on.
        Purchase::click(p.w->cmdCancel);
        f = findEdit(p);
        QVERIFY(f);
        Purchase::click(f->optInvNumber);
        QCOMPARE(focused(), f->txtInvNo);
        Purchase::type(QStringLiteral("700"));
        Purchase::enter();
        QTRY_VERIFY(!openFinder());
        // Of the two purchases with invoice 700, the lower id, 3, is loaded, with its supplier
        // Najd Foods Trading.
        QCOMPARE(p.w->loadedPurchase, qint64(3));
        QCOMPARE(p.w->txtSoldTo->text(), QStringLiteral("Najd Foods Trading"));
    }

    // Every option, caption and button of the finder and the purchase window
    // shows its text in full.
    void captionsShowInFull()
    {
        Purchase p;
        p.open();
        QCOMPARE(cutControlCaptions(p.w), QStringList());
        Purchase::click(p.w->cmdCancel);
        frmFindPurchase* f = findEdit(p);
        QVERIFY(f);
        QCOMPARE(cutControlCaptions(f), QStringList());
        const QList<OptionButton*> options = f->findChildren<OptionButton*>();
        // The finder has three options, each measured again by its size hint.
        QCOMPARE(options.size(), 3);
        for (const OptionButton* o : options)
            QVERIFY2(o->sizeHint().width() <= o->width(), qPrintable(o->text()));
    }

    void loadShowsTheStoredPurchase()
    {
        Purchase p;
        // The tax rate is set to 5%, so the loaded VAT differs from what was stored.
        openOnSaved(p, QStringLiteral("UPDATE App_Tax_Master SET Tax_Percentage = 5;"));
        loadById(p, 12);
        frmItemPurchase& w = *p.w;
        // The load shows purchase 12 in edit mode with its stored header, supplier and ledger.
        QCOMPARE(w.check, qint16(2));
        QCOMPARE(w.txtpurchaseid->text(), QStringLiteral("12"));
        QCOMPARE(w.DtpInvDate->date(), QDate(2026, 12, 3));
        QCOMPARE(w.txtremarkdesc->text(), QStringLiteral("it's"));
        QCOMPARE(w.txtTransNo->text(), QStringLiteral("52"));
        QCOMPARE(w.txtSupcode->text(), QStringLiteral("1"));
        QCOMPARE(w.txtcustometype->text(), QStringLiteral("Cr"));
        QCOMPARE(w.txtpaymentcode->text(), QStringLiteral("2"));
        QCOMPARE(w.txtSupaccode->text(), QStringLiteral("18"));
        // The user who entered it is gone: the current user stays.
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("admin"));
        QCOMPARE(w.txtuserid->text(), QStringLiteral("1"));
        // VAT and net at today's rate, the stored discount Null.
        QCOMPARE(w.txtdiscountamount->text(), QString());
        // The gross shows the stored 100.00. VAT at 5% of it is 5.00, and the net 105.00 with no
        // discount.
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("100.00"));
        QCOMPARE(w.txtVATtotal->text(), QStringLiteral("5.00"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("105.00"));
        // 3 + 2 + 1 = 6 pieces in 3 lines.
        QCOMPARE(w.txttotqty->text(), QStringLiteral("6"));
        QCOMPARE(w.txttotitems->text(), QStringLiteral("3"));
        // Every stored line, the deleted item's too (its cost is its rate),
        // highest line number first, and an empty row below.
        QCOMPARE(w.FlxItemDetailes->Rows(), 5);
        QCOMPARE(p.gridRow(1), (QStringList{"999", "3", "Old Goods", "Deleted Item", "1", "7.00", "9.00", "7.00", "7.00"}));
        QCOMPARE(p.gridRow(2), (QStringList{"902", "2", "Test Goods", "Item B", "3", "2.00", "3.00", "6.00", "2.00"}));
        QCOMPARE(p.gridRow(3), (QStringList{"901", "1", "Test Goods", "Item A", "2", "4.00", "6.00", "8.00", "4.00"}));
        QCOMPARE(p.gridRow(4).join(QString()), QString());
        // FlxTemp holds one row per stored line plus the heading; row 1 is item 999 and row 3 has
        // quantity 1.
        QCOMPARE(w.FlxTemp->Rows(), 4);
        QCOMPARE(w.FlxTemp->TextMatrix(1, 0), QStringLiteral("999"));
        QCOMPARE(w.FlxTemp->TextMatrix(2, 1), QStringLiteral("3"));
        QCOMPARE(w.FlxTemp->TextMatrix(3, 6), QStringLiteral("1"));
        // slno is the highest loaded number, 3.
        QCOMPARE(w.slno, qint16(3));
        QVERIFY(w.cmdSave->isEnabled());
        QVERIFY(!w.cmdNew->isEnabled());

        // The next line is number 4, on top, and the empty row goes.
        Purchase::click(w.txtitemgroup);
        p.line(QStringLiteral("Item C"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(w.FlxItemDetailes->Rows(), 5);
        QCOMPARE(p.cell(1, 1), QStringLiteral("4"));
        QCOMPARE(p.cell(4, 1), QStringLiteral("1"));

        // Saved as it stands: the deleted item's line stays stored.
        Purchase::key(Qt::Key_F7);
        QCOMPARE(rowTexts(QStringLiteral("select ItemId, SLNO, PurchaseQty from Item_PurchaseDetails where "
                                         "purchaseId = 12 order by SLNO")),
                 (QStringList{"901|1|2", "902|2|3", "999|3|1", "903|4|2"}));
        // Its user stays the one who entered it, its remark keeps the apostrophe.
        QCOMPARE(rowTexts(QStringLiteral("select UserID, Remark_desc, Payment, TotItems from Item_Purchase where "
                                         "PurchaseId = 12")),
                 QStringList{"1|it's|2|4"});
        // C goes from 0 to 2.
        QCOMPARE(stockOf(903), 2.0);
    }

    void loadKeepsTheEnteringUser()
    {
        Purchase p;
        openOnSaved(p);
        loadById(p, 11);
        // Purchase 11 was entered by user 2, the cashier, who still exists, so the cashier is
        // shown.
        QCOMPARE(p.w->TxtUserName->text(), QStringLiteral("cashier"));
        QCOMPARE(p.w->txtuserid->text(), QStringLiteral("2"));
        QCOMPARE(p.w->txtpaymentcode->text(), QStringLiteral("1"));
        Purchase::key(Qt::Key_F7);
        // The edit keeps the stored user 2 and payment 1.
        QCOMPARE(rowTexts(QStringLiteral("select UserID, Payment from Item_Purchase where PurchaseId = 11")),
                 QStringList{"2|1"});
    }

    void editChangingTheSupplierUpdatesThePayment()
    {
        Purchase p;
        openOnSaved(p);
        loadById(p, 11);
        // Supplier 1 replaces supplier 2 on the loaded purchase.
        p.supplier(QStringLiteral("1"));
        Purchase::key(Qt::Key_F7);
        // The new supplier's type, ledger and pay code 2 are stored, and the transaction number 51
        // is kept.
        QCOMPARE(rowTexts(QStringLiteral("select SupCode, SupType, SupLedgerId, Payment, TransNo from Item_Purchase "
                                         "where PurchaseId = 11")),
                 QStringList{"1|Cr|18|2|51"});
        // The voucher with transaction 51 now goes to ledger 18.
        QCOMPARE(rowTexts(QStringLiteral("select ToAspect from AC_Voucher where TransNo = 51")), QStringList{"18"});
    }

    // ------------------------------------------------------------ totals, cancel, close, keys

    void totalsFollowGrossAndDiscount()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        Purchase::click(w.txtitemgroup);
        // 10 at 10 gives gross 100.
        p.line(QStringLiteral("Item B"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("12"));
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("100.00"));
        // 15% of 100 is 15, and the net is 115.
        QCOMPARE(w.txtVATtotal->text(), QStringLiteral("15.00"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("115.00"));
        // A discount changes the net, not the VAT.
        p.discount(QStringLiteral("10"));
        QCOMPARE(w.txtVATtotal->text(), QStringLiteral("15.00"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("105.00"));
        // Enter in the discount goes to Save (and saves nothing by itself).
        Purchase::enter();
        QCOMPARE(focused(), static_cast<QWidget*>(w.cmdSave));
        // Enter in the discount box did not save.
        QCOMPARE(countRows(QStringLiteral("Item_Purchase")), 0);
        // New lines work the VAT out again on gross less discount.
        Purchase::click(w.txtitemgroup);
        p.line(QStringLiteral("Item C"), QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("12"));
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("200.00"));
        // (200 - 10) x 15% = 28.50; the net is 200 + 28.50 - 10 = 218.50.
        QCOMPARE(w.txtVATtotal->text(), QStringLiteral("28.50"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("218.50"));
        QCOMPARE(w.txttotqty->text(), QStringLiteral("20"));
        QCOMPARE(w.txttotitems->text(), QStringLiteral("2"));
        // F5 drops every line without a question; the totals stay until the
        // lines change again.
        Purchase::key(Qt::Key_F5);
        // Only the heading row remains, and the line counter is back at 0.
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
        QCOMPARE(w.slno, qint16(0));
        QCOMPARE(Messages::shown().size(), 0);
        // The totals keep the values from before F5.
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("218.50"));
        QCOMPARE(focused(), static_cast<QWidget*>(w.FlxItemDetailes));
    }

    void cancelWithOneLineOrMore()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        p.supplier(QStringLiteral("2"));
        p.invoice(QStringLiteral("8"));
        p.line(QStringLiteral("Item B"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"));
        // One line: its cells are emptied, the supplier and totals stay.
        Purchase::click(w.cmdCancel);
        // With one line, Cancel asks nothing.
        QCOMPARE(Messages::shown().size(), 0);
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(p.gridRow(1).mid(0, 8).join(QString()), QString());
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Najd Foods Trading"));
        QCOMPARE(w.TxtInVoiceNo->text(), QString());
        // The gross stays at 1.00, the value before the Cancel.
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("1.00"));
        QVERIFY(w.cmdEdit->isEnabled());
        QCOMPARE(focused(), w.txtitemgroup);

        // Two lines: a question; No keeps them under a new header.
        p.invoice(QStringLiteral("8"));
        p.line(QStringLiteral("Item B"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"));
        p.line(QStringLiteral("Item C"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"));
        // With two lines, Cancel asks first.
        Purchase::click(w.cmdCancel);
        QCOMPARE(Messages::texts(), QStringList{"The Items you entered will be canceled. do you want to continue?"});
        // A plain question with Yes and No buttons.
        QCOMPARE(Messages::shown().first().icon, MbIcon::None);
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNo);
        QCOMPARE(w.FlxItemDetailes->Rows(), 3);
        // Even with No, the header goes back to walk-in and the totals to 0, while the lines stay.
        QCOMPARE(w.txtSoldTo->text(), QStringLiteral("Walk In"));
        QCOMPARE(w.txtNetAmount->text(), QStringLiteral("0.00"));
        // Yes drops them.
        Messages::clear();
        Messages::answer(MbResult::Yes);
        // Yes drops the lines and keeps the new-purchase mode.
        Purchase::click(w.cmdCancel);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(p.cell(1, 3), QString());
        QCOMPARE(focused(), w.txtitemgroup);
        QCOMPARE(w.check, qint16(1));
    }

    void closeRefusesWithLines()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        Purchase::click(w.txtitemgroup);
        p.line(QStringLiteral("Item B"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"));
        p.line(QStringLiteral("Item C"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"));
        // F9, Close, is refused while two lines are entered.
        Purchase::key(Qt::Key_F9);
        QCOMPARE(Messages::texts(), QStringList{"please clear the items or make bill for logout!"});
        QVERIFY(formLoaded<frmItemPurchase>());
        QCOMPARE(focused(), static_cast<QWidget*>(w.FlxItemDetailes));
        // With one line left it closes; Esc presses Close.
        Purchase::click(w.cmdRemove);
        // After Remove, one line is left, so Close goes ahead.
        Purchase::click(w.txtitemgroup);
        Purchase::key(Qt::Key_Escape);
        QTRY_VERIFY(!formLoaded<frmItemPurchase>());
    }

    // ------------------------------------------------------------ the heading row is no line

    // After a save and after F5 the grid is cut to its heading: the heading
    // is never taken for a line.
    void afterASaveOrF5TheHeadingIsNoLine()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        FlexGrid* g = w.FlxItemDetailes;
        const QStringList captions = shownCaptions(g);
        // The heading of the line-number column reads "Sl.No.".
        QCOMPARE(captions.at(frmItemPurchase::colSlNo), QStringLiteral("Sl.No."));
        savePurchase(p, {}, QStringLiteral("31"), {{QStringLiteral("Item A"), QStringLiteral("5"), {}, {}}});
        QCOMPARE(countRows(QStringLiteral("Item_Purchase")), 1);
        QCOMPARE(focused(), w.txtitemgroup);

        // No line to save: the save asks for one.
        Messages::clear();
        Purchase::key(Qt::Key_F7);
        QCOMPARE(Messages::texts(), QStringList{"please Enter at least one item to Save it"});
        // With no line, the save sends the focus to the grid.
        QCOMPARE(focused(), static_cast<QWidget*>(g));
        // Cancel empties the empty line, never the captions.
        Purchase::click(w.cmdCancel);
        QCOMPARE(shownCaptions(g), captions);
        // The heading plus one emptied line row.
        QCOMPARE(g->Rows(), 2);
        // F5, then Cancel twice: the same.
        Purchase::key(Qt::Key_F5);
        Purchase::click(w.cmdCancel);
        Purchase::click(w.cmdCancel);
        QCOMPARE(shownCaptions(g), captions);
        // None of the Cancels asked anything; the one message is the save's refusal.
        QCOMPARE(Messages::shown().size(), 1);
        // One line, then Cancel: the line is emptied, the captions stay.
        QCOMPARE(focused(), w.txtitemgroup);
        p.line(QStringLiteral("Item B"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"));
        Purchase::click(w.cmdCancel);
        // The line's cells are emptied, except the column after the first eight.
        QCOMPARE(p.gridRow(1).mid(0, 8).join(QString()), QString());
        QCOMPARE(shownCaptions(g), captions);
        // Only the first purchase is stored.
        QCOMPARE(countRows(QStringLiteral("Item_Purchase")), 1);
    }

    // A loaded purchase's first line is the current one: Close and Delete
    // act on the loaded lines.
    void afterALoadTheFirstLoadedLineIsCurrent()
    {
        Purchase p;
        openOnSaved(p);
        loadById(p, 12);
        frmItemPurchase& w = *p.w;
        FlexGrid* g = w.FlxItemDetailes;
        // After a load, the first row, the highest-numbered line, is current.
        QCOMPARE(g->Row(), 1);
        Purchase::click(w.txtitemgroup);
        Messages::clear();
        Purchase::key(Qt::Key_F9);
        QCOMPARE(Messages::texts(), QStringList{"please clear the items or make bill for logout!"});
        QVERIFY(formLoaded<frmItemPurchase>());
        // F8 asks about the first loaded line; Yes removes it.
        Messages::clear();
        Messages::answer(MbResult::Yes);
        Purchase::key(Qt::Key_F8);
        QCOMPARE(Messages::texts(), QStringList{"Do you really want to delete the item Deleted Item ?"});
        QCOMPARE(gridColumn(g, frmItemPurchase::colName), (QStringList{"Item B", "Item A", ""}));
        // The gross is recomputed from the remaining lines: 6 + 8 = 14.
        QCOMPARE(w.txtgrossamount->text(), QStringLiteral("14.00"));
        // The name column's caption is untouched by the removal.
        QCOMPARE(shownCaptions(g).at(frmItemPurchase::colName).trimmed(), QStringLiteral("Item  Description"));
    }

    // Cancel on a loaded purchase asks; after Yes a new purchase books its
    // own lines only.
    void cancelledLoadIsNotBookedAgain()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        savePurchase(p, {}, QStringLiteral("31"), {{QStringLiteral("Item A"), QStringLiteral("5"), {}, {}}});
        // Purchase 1 brought A to 15.
        QCOMPARE(stockOf(901), 15.0);
        loadById(p, 1);
        Messages::clear();
        Messages::answer(MbResult::Yes);
        Purchase::click(w.cmdCancel);
        QCOMPARE(Messages::texts(), QStringList{"The Items you entered will be canceled. do you want to continue?"});
        QCOMPARE(w.check, qint16(1));
        // After Yes, the loaded purchase is forgotten.
        QCOMPARE(w.loadedPurchase, qint64(0));
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(p.gridRow(1).join(QString()), QString());
        QCOMPARE(focused(), w.txtitemgroup);

        p.invoice(QStringLiteral("32"));
        p.line(QStringLiteral("Item B"), QStringLiteral("2"), {}, {});
        Purchase::key(Qt::Key_F7);
        QCOMPARE(rowTexts(QStringLiteral("select PurchaseId, InvNo, TotItems, TotQty from Item_Purchase "
                                         "order by PurchaseId")),
                 (QStringList{"1|31|1|5", "2|32|1|2"}));
        QCOMPARE(rowTexts(QStringLiteral("select purchaseId, ItemId, PurchaseQty from Item_PurchaseDetails "
                                         "order by purchaseId")),
                 (QStringList{"1|901|5", "2|902|2"}));
        // A stays at 15: the cancelled load was not booked again.
        QCOMPARE(stockOf(901), 15.0);
        QCOMPARE(stockOf(902), 2.0);
    }

    // ------------------------------------------------------------ the invoice number

    void invoiceNumberIsAWholeNumber_data() { addDocumentNumberRows(QStringLiteral("12")); }

    void invoiceNumberIsAWholeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        // Typed a key at a time, as a user types: the box takes back what
        // is not a number as each key lands.
        Purchase::retype(w.TxtInVoiceNo, QString());
        // Each character is sent separately and events are processed after each, so the box's
        // filter reacts to every key.
        for (QChar ch : typed) {
            Purchase::type(QString(ch));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(w.TxtInVoiceNo->text(), shown);
        Purchase::enter();
        QCOMPARE(focused(), w.txtitemgroup);
        p.line(QStringLiteral("Item B"), QStringLiteral("2"), {}, {});
        const QStringList before = snapshot();
        Messages::clear();
        Purchase::key(Qt::Key_F7);
        // An empty stored value means the save must refuse the number.
        if (stored.isEmpty()) {
            QCOMPARE(Messages::texts(), QStringList{kInvoiceRefusal});
            QCOMPARE(snapshot(), before);
            QCOMPARE(focused(), w.TxtInVoiceNo);
            // The refusal selects the shown text in the invoice box for retyping.
            QCOMPARE(w.TxtInVoiceNo->selectedText(), shown);
            QCOMPARE(sys::beepCount(), 0);
        } else {
            // The number is stored with the integer type; casting it to text compares it exactly.
            QCOMPARE(rowTexts(QStringLiteral("select cast(InvNo as varchar(40)), typeof(InvNo) from Item_Purchase")),
                     QStringList{stored + QStringLiteral("|integer")});
            // The narration repeats the number exactly as the box shows it.
            QCOMPARE(rowTexts(QStringLiteral("select Narration from AC_Voucher")),
                     QStringList{QStringLiteral("Invoice No : ") + shown + QStringLiteral(" Walk In")});
        }
    }

    // A purchase stored with an invoice number the box would refuse (older
    // data) loads showing it exactly, and an edit that leaves it keeps it.
    void storedInvoiceNumberLoadsExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimals") << "2.5" << "2.5";
        QTest::newRow("twenty digits") << "1e20" << "100000000000000000000";
        QTest::newRow("beyond 32 bits") << "12345678901" << "12345678901";
    }

    void storedInvoiceNumberLoadsExactly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Purchase p;
        // Purchase 11's invoice number is set to the row's value after the inserts.
        openOnSaved(p, QStringLiteral("UPDATE Item_Purchase SET InvNo = %1 WHERE PurchaseId = 11;").arg(stored));
        const QString asStored = QStringLiteral("select cast(InvNo as varchar(40)), typeof(InvNo) from Item_Purchase "
                                                "where PurchaseId = 11");
        // Keeps the stored text and type before any load.
        const QStringList before = rowTexts(asStored);
        // The finder's list shows it as stored.
        frmFindPurchase* f = findEdit(p);
        QVERIFY(f);
        QStringList listed;
        for (int r = 1; r < f->flxItemDetails->Rows(); ++r)
            if (f->flxItemDetails->TextMatrix(r, frmFindPurchase::colPurchaseId) == QLatin1String("11"))
                listed << f->flxItemDetails->TextMatrix(r, frmFindPurchase::colInvNo);
        // The finder's list shows the number as stored.
        QCOMPARE(listed, QStringList{shown});
        Purchase::click(f->cmdClose);
        QTRY_VERIFY(!openFinder());

        loadById(p, 11);
        QCOMPARE(p.w->TxtInVoiceNo->text(), shown);
        Messages::clear();
        Purchase::key(Qt::Key_F7);
        QCOMPARE(Messages::texts(), QStringList{"Record Updated; Do you want to print this invoice?"});
        // Saved without change, the number keeps both its text and its type.
        QCOMPARE(rowTexts(asStored), before);
        // The voucher's narration carries the number as shown.
        QCOMPARE(rowTexts(QStringLiteral("select Narration from AC_Voucher where TransNo = 51")),
                 QStringList{QStringLiteral("Invoice No : ") + shown + QStringLiteral(" Najd Foods Trading")});
    }

    void holdButtonOpensTheHeldBillList()
    {
        Purchase p;
        p.open();
        frmItemPurchase& w = *p.w;
        Purchase::click(w.txtitemgroup);
        p.line(QStringLiteral("Item B"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"));
        // No keeps the lines and opens nothing.
        Purchase::click(w.cmdholdrecall);
        // With a line entered, the hold button asks first. With no answer set, the line stays and
        // no list opens.
        QCOMPARE(Messages::texts(), QStringList{"To recall holded invoices; The Items you entered will be canceled. do "
                                                "you want to continue?"});
        QVERIFY(!formLoaded<frmSearchHold>());
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        Messages::answer(MbResult::Yes);
        Purchase::click(w.cmdholdrecall);
        // Yes drops all lines and resets the counter, then opens the held-bill list for this till,
        // user id and user name.
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
        QCOMPARE(w.slno, qint16(0));
        QVERIFY(formLoaded<frmSearchHold>());
        frmSearchHold& list = form<frmSearchHold>();
        QCOMPARE(list.lblTillID->text(), QStringLiteral("TILL1"));
        QCOMPARE(list.lblUser->text(), QStringLiteral("1"));
        QCOMPARE(list.lblusername->text(), QStringLiteral("admin"));
        // The purchase window stays enabled behind the held-bill list.
        QVERIFY(w.isEnabled());
    }
};

// A till of its own (another process): saves a few purchases on the test
// database of the process that started it.
class TillProcess : public QObject {
    Q_OBJECT
private slots:
    void savePurchases()
    {
        // The count and till number come from the environment set by the starting test; an unset
        // count runs no purchase.
        const int count = qEnvironmentVariableIntValue("PURCHASE_COUNT");
        const QString till = QStringLiteral("TILL") + qEnvironmentVariable("PURCHASE_TILL");
        // The line each purchase holds: item, quantity, rate and sales rate.
        QStringList line = qEnvironmentVariable("PURCHASE_LINE").split(QLatin1Char('|'));
        // A missing or malformed PURCHASE_LINE gives 1 of item B at 2, selling at 3.
        // twoTillsSavingAtOnce relies on this default.
        if (line.size() != 4)
            line = QStringList{QStringLiteral("Item B"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        Purchase p;
        p.open();
        for (int i = 0; i < count; ++i) {
            // Walk-in purchases with invoices 1 to count; the other till uses the same invoice
            // numbers.
            savePurchase(p, {}, QString::number(i + 1), {{line[0], line[1], line[2], line[3]}});
            QCOMPARE(p.w->check, qint16(1));
            // The window's till is TILL plus the number from the environment.
            QCOMPARE(p.w->txttillno->text(), till);
        }
    }
};

int main(int argc, char** argv)
{
    // Set before the application is made, so both the parent and the children run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The presence of PURCHASE_TILL alone selects the child mode.
    if (qEnvironmentVariableIsSet("PURCHASE_TILL")) {
        // Started by twoTillsSavingAtOnce: same database (ODBCINI is
        // inherited), another till name, every question answered No.
        Application app(argc, argv);
        // Windows being closed or hidden must not end the process.
        app.setQuitOnLastWindowClosed(false);
        // Boxes with only OK get OK, and every question gets No, so the child prints nothing.
        setMsgBoxResponder([](const MsgBoxCall& c) {
            return c.buttons == MbButtons::OK ? MbResult::OK : MbResult::No;
        });
        // Each till runs under a computer name of its own.
        sys::setComputerNameOverride(QStringLiteral("TILL") + qEnvironmentVariable("PURCHASE_TILL") + "PC");
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        QString why;
        // A database that cannot be opened ends the child with an error, which the parent sees as
        // a non-zero exit.
        if (!openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why))
            qFatal("cannot open the database: %s", qPrintable(why));
        // The user is set directly to admin, user 1, instead of logging in.
        currentUserId = 1;
        currentUserName = QStringLiteral("admin");
        TillProcess till;
        // Only the program name and -silent are passed on.
        const char* args[] = {argv[0], "-silent"};
        return QTest::qExec(&till, 2, const_cast<char**>(args));
    }
    // The normal test run: the whole TestPurchase suite with the command line as given.
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    testenv::init();
    TestPurchase tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "test_purchase.moc"
