// The item master: a batch of new items typed into the grid and saved,
// existing items changed on the spot, listed items deleted, the pick lists
// of the entry row, Cancel and Close.
#include "Fixture.h"
#include "GridCaptions.h"
#include "Keyboard.h"
#include "SaleDriver.h"
#include "SettledKeys.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "app/frmDashboard.h"
#include "catalogue/frmItemMaster.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/System.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {

// Demo items and groups used below.
const QString kMilkBarcode = QStringLiteral("6281000010013"); // item 1 Fresh Milk 1L, group 1, unit 3 (LTR)
// A fixed column order lets itemRow's fields be compared by position, index 6 being CostRate; the
// trailing space lets a where clause be appended directly.
const QString kColumns = QStringLiteral(
    "select itemid, itemcode, itemname, itemnameArabic, SubDeptID, MCId, CostRate, SalesRate, UOMCode, ActiveFlag, "
    "CreatedBy, CreatedDate, StockIn, Stockout, EAN_Code, StatusFlag from Item_Master ");

frmItemMaster& items() { return form<frmItemMaster>(); }

// Short names for the settling input helpers, so each test body reads as the keys a user presses.
void type(const QString& text) { settleType(text); }
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { settleKey(k, mods); }
void enter() { settleEnter(); }

// The items tile of the tile menu, as the user opens the window.
frmItemMaster& openItems()
{
    // Opens the window through the dashboard's items tile, then activates it so focus checks read
    // its controls.
    auto& menu = form<frmDashboard>();
    menu.Show();
    QTest::mouseClick(menu.lblcmditems, Qt::LeftButton);
    auto& w = items();
    w.activateWindow();
    QCoreApplication::processEvents();
    return w;
}

// A new item of a group that no stored group name begins with, typed from
// the group box with Enter after every field, as a keyboard user does.
void typeNewItem(const QString& group, const QString& name, const QString& cost, const QString& sales)
{
    // Each step checks where Enter put the focus; a failed check returns from this helper only,
    // and the test is already marked failed.
    QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
    type(group);
    enter();
    QCOMPARE(focusedName(), QStringLiteral("txtitemName"));
    type(name);
    enter();
    QCOMPARE(focusedName(), QStringLiteral("txtitemNameArabic"));
    // Enter skips the Arabic name; the stored row then carries the English name there.
    enter();
    QCOMPARE(focusedName(), QStringLiteral("txtunit"));
    // Enter skips the unit too; the row then gets unit id 1.
    enter();
    QCOMPARE(focusedName(), QStringLiteral("txtcostrate"));
    type(cost);
    enter();
    QCOMPARE(focusedName(), QStringLiteral("txtsalesrate"));
    type(sales);
    // Enter in the sales rate adds the entry to the batch grid and sends focus back to the group
    // box.
    enter();
}

// The milk loaded by its barcode, its group typed over, the cursor put in
// the sales rate (by a click) ready for Enter.
void loadMilkRetyped(const QString& group)
{
    // Enter on the barcode loads the stored item into the entry fields.
    type(kMilkBarcode);
    enter();
    // The whole group text is selected so the typed group replaces it.
    items().txtitemgroup->selectAll();
    type(group);
    enter();
    // The click puts focus in the sales rate without Enter, so the caller's Enter is the one that
    // writes the loaded item.
    QTest::mouseClick(items().txtsalesrate, Qt::LeftButton);
}

void clickSave() { QTest::mouseClick(items().cmdSave, Qt::LeftButton); }

// Rows counts the header, so this is the batch's row count; the window opens with one blank row,
// giving 1.
int batchRows() { return items().FlxItemDetailes->Rows() - 1; }
QString batchCell(int r, int c) { return items().FlxItemDetailes->TextMatrix(r, c); }

QStringList itemRow(const QString& where, const QVariantList& params = {})
{
    // rowTexts gives each row's columns joined by '|'; the first row is split back into fields,
    // and no row gives an empty list.
    const auto rows = rowTexts(kColumns + where, params);
    return rows.isEmpty() ? QStringList() : rows.first().split(QLatin1Char('|'));
}

int itemCount() { return countRows(QStringLiteral("Item_Master")); }
int groupCount() { return countRows(QStringLiteral("Item_MerchandizeCategory")); }

// The date the clock override in init sets; stored rows carry it as CreatedDate.
const QString kToday = QStringLiteral("2026-12-12");

} // namespace

class TestItemMaster : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        freshDatabase({}, true);
        logInAs(1, QStringLiteral("admin"));
        // A fixed clock makes the date box and the stored creation dates predictable.
        sys::setNowOverride([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 0)); });
    }

    // failStatement works through this hook; resetting it keeps a test that stops early from
    // failing the next test's statements.
    void cleanup() { db().beforeStatement = nullptr; }

    void tileOpensOneReadyBatch()
    {
        auto& w = openItems();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Item Master Entry"));
        QCOMPARE(focusedName(), QStringLiteral("txtBarcode_No"));
        // The header plus the one blank row the window opens with.
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(w.DtpInvDate->date(), QDate(2026, 12, 12));
        // The date shows as day, short month and year, and cannot be changed.
        QCOMPARE(w.DtpInvDate->text(), QStringLiteral("12/Dec/2026"));
        QVERIFY(!w.DtpInvDate->isEnabled());
        QCOMPARE(w.txtuserid->text(), QStringLiteral("1"));
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("admin"));
        QVERIFY(!w.txtuserid->isEnabled() && !w.TxtUserName->isEnabled());
        // New is off while the batch is open; Save, Delete, Cancel and Close are on, in entry mode
        // 1.
        QVERIFY(!w.cmdNew->isEnabled());
        QVERIFY(w.cmdSave->isEnabled() && w.CmdDelete->isEnabled() && w.cmdCancel->isEnabled()
                && w.cmdClose->isEnabled());
        QCOMPARE(w.entryMode, qint16(1));
        // The tile menu stays usable and the window exists once.
        QVERIFY(form<frmDashboard>().isVisible() && form<frmDashboard>().isEnabled());
        frmItemMaster* first = &w;
        // Text typed before the second tile click is still there after it, so the window was
        // brought forward, not reloaded.
        type(QStringLiteral("123"));
        QTest::mouseClick(form<frmDashboard>().lblcmditems, Qt::LeftButton);
        QCOMPARE(&items(), first);
        QCOMPARE(items().txtBarcode_No->text(), QStringLiteral("123"));
        // Counts top-level widgets by object name to show that one item master exists.
        int windows = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            windows += t->objectName() == QLatin1String("frmItemMaster");
        QCOMPARE(windows, 1);
    }

    void batchGridCaptionsReadInFull()
    {
        auto& w = openItems();
        // An empty list means cutCaptions found no caption cut short.
        QCOMPARE(cutCaptions(w.FlxItemDetailes), QStringList());
        // The hidden columns stay hidden.
        QCOMPARE(w.FlxItemDetailes->ColWidth(0), 0);
    }

    void creatorFallsBackToLoggedInId()
    {
        // A login name without its row: the logged-in id stands for the creator.
        logInAs(7, QStringLiteral("ghost "));
        auto& w = openItems();
        QCOMPARE(w.txtuserid->text(), QStringLiteral("7"));
        QCOMPARE(w.TxtUserName->text(), QStringLiteral("ghost "));
        // A name typed with other letter case finds its row.
        w.Unload();
        logInAs(2, QStringLiteral("CASHIER"));
        QCOMPARE(openItems().txtuserid->text(), QStringLiteral("2"));
    }

    void batchOfNewAndPickedGroupsIsSavedAndSells()
    {
        auto& w = openItems();
        // First item: a barcode with leading zeros, a new group typed.
        type(QStringLiteral("0012345678905"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        type(QStringLiteral("Snacks"));
        // "S" listed Soap and Shampoo; "Sn" lists nothing.
        QCOMPARE(w.flxitemgroup->Rows(), 1);
        // Enter on a group that matched nothing keeps the typed name and moves to the item name.
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemName"));
        // The code box lies outside the keyboard run: it is clicked.
        QTest::mouseClick(w.txtitemcode, Qt::LeftButton);
        type(QStringLiteral("CRS001"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemName"));
        type(QStringLiteral("Potato Crisps"));
        enter();
        // Enter in the name sets the item id to 32, the next after the 31 demo items.
        QCOMPARE(w.txtitemid->text(), QStringLiteral("32")); // provisional
        QCOMPARE(focusedName(), QStringLiteral("txtitemNameArabic"));
        typeText(QStringLiteral("شيبس"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtunit"));
        // "pk" lists one unit under the header; Enter moves into the list and a second Enter picks
        // it, filling PKT and unit id 4, hiding the list and moving to the cost.
        type(QStringLiteral("pk"));
        QVERIFY(w.flxunit->isVisible());
        QCOMPARE(w.flxunit->Rows(), 2);
        enter();
        QCOMPARE(focusedName(), QStringLiteral("flxunit"));
        enter();
        QCOMPARE(w.txtunit->text(), QStringLiteral("PKT"));
        QCOMPARE(w.txtUnitID->text(), QStringLiteral("4"));
        QVERIFY(!w.flxunit->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("txtcostrate"));
        type(QStringLiteral("2.5"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtsalesrate"));
        type(QStringLiteral("3.45"));
        enter();
        // The item goes in after the blank first row, numbered 2, and the entry empties for the
        // next one.
        QCOMPARE(batchRows(), 2);
        QCOMPARE(batchCell(2, frmItemMaster::colSlNo), QStringLiteral("2"));
        QCOMPARE(batchCell(2, frmItemMaster::colGroup), QStringLiteral("Snacks"));
        QCOMPARE(batchCell(2, frmItemMaster::colBarcode), QStringLiteral("0012345678905"));
        QCOMPARE(batchCell(2, frmItemMaster::colSales), QStringLiteral("3.45"));
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        QVERIFY(w.txtBarcode_No->text().isEmpty() && w.txtitemName->text().isEmpty());

        // Second item of the same new group, no barcode, no unit.
        typeNewItem(QStringLiteral("Snacks"), QStringLiteral("Salted Peanuts"), QStringLiteral("4"),
                    QStringLiteral("5.75"));
        QCOMPARE(batchRows(), 3);
        // The empty Arabic name takes the English one, and the skipped unit becomes unit id 1.
        QCOMPARE(batchCell(3, frmItemMaster::colArabic), QStringLiteral("Salted Peanuts"));
        QCOMPARE(batchCell(3, frmItemMaster::colUnitId), QStringLiteral("1"));

        // Third item: its group picked from the list, its code typed.
        type(QStringLiteral("Ju"));
        // "Ju" lists Juice first; Down moves into the list and Enter picks it, filling group id 5
        // and sub-department 4.
        QVERIFY(w.flxitemgroup->isVisible());
        QCOMPARE(w.flxitemgroup->TextMatrix(1, 0), QStringLiteral("Juice"));
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("flxitemgroup"));
        enter();
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Juice"));
        QCOMPARE(w.txtmcid->text(), QStringLiteral("5"));
        QCOMPARE(w.txtsubdeptid->text(), QStringLiteral("4"));
        QVERIFY(!w.flxitemgroup->isVisible());
        // A picked group moves on to the code box, where a typed new group moved on to the name.
        QCOMPARE(focusedName(), QStringLiteral("txtitemcode"));
        type(QStringLiteral("JCE009"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemName"));
        type(QStringLiteral("Guava Juice 1L"));
        // The three Enters pass the name, the Arabic name and the unit; cost 5 and sales 6.9
        // follow.
        enter();
        enter();
        enter();
        type(QStringLiteral("5"));
        enter();
        type(QStringLiteral("6.9"));
        enter();
        QCOMPARE(batchRows(), 4);

        Messages::clear();
        clickSave();
        // The saved message ends in "; ", and the save beeps once.
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Saved; ")});
        QCOMPARE(sys::beepCount(), 1);
        // The saved batch is cleared to the header alone, with no blank row; focus returns to the
        // barcode and the id box shows 34, the last item's id.
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
        QCOMPARE(focusedName(), QStringLiteral("txtBarcode_No"));
        QCOMPARE(w.entryMode, qint16(1));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("34"));

        // One new group that both Snacks items point at.
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_MerchandizeCategory where MCID = 12")),
                 QStringList{QStringLiteral("12|12|12|Snacks|Snacks|1")});
        QCOMPARE(groupCount(), 12);
        // Fields follow kColumns: the picked unit 4, creator 1, today's date, zero stock in and
        // out, and the barcode with its zeros.
        QCOMPARE(itemRow(QStringLiteral("where itemid = 32")),
                 (QStringList{"32", "CRS001", "Potato Crisps", "شيبس", "1", "12", "2.5", "3.45", "4", "1", "1", kToday,
                              "0", "0", "0012345678905", "1"}));
        // With no barcode the EAN column holds 0.
        QCOMPARE(itemRow(QStringLiteral("where itemid = 33")),
                 (QStringList{"33", "", "Salted Peanuts", "Salted Peanuts", "1", "12", "4", "5.75", "1", "1", "1",
                              kToday, "0", "0", "0", "1"}));
        // The picked group gives sub-department 4 and group 5.
        QCOMPARE(itemRow(QStringLiteral("where itemid = 34")),
                 (QStringList{"34", "JCE009", "Guava Juice 1L", "Guava Juice 1L", "4", "5", "5", "6.9", "1", "1", "1",
                              kToday, "0", "0", "0", "1"}));

        // The new item sells at once at its rate.
        w.hide();
        openSale();
        Messages::clear();
        // The new barcode sells at once as item 32 at 3.45.
        scanAndConfirm(QStringLiteral("0012345678905"));
        QCOMPARE(cell(1, frmItemSale::colItemId), QStringLiteral("32"));
        QCOMPARE(cell(1, frmItemSale::colBarcode), QStringLiteral("0012345678905"));
        QCOMPARE(cell(1, frmItemSale::colSalesRate), QStringLiteral("3.45"));
    }

    void namesAreStoredAsTheServerStoresThem()
    {
        openItems();
        // Enter on the empty barcode moves to the group box, where typeNewItem starts.
        enter();
        typeNewItem(QStringLiteral("Clothing"), QStringLiteral("Men's Shirt"), QStringLiteral("20"),
                    QStringLiteral("35"));
        typeNewItem(QStringLiteral("Clothing"), QStringLiteral("A[1]"), QStringLiteral("1"), QStringLiteral("2"));
        clickSave();
        // The apostrophe is kept as typed, while square brackets are stored as parentheses: A[1]
        // becomes A(1) in both name columns.
        QCOMPARE(rowTexts(QStringLiteral("select itemname, itemnameArabic from Item_Master where itemid > 31 "
                                         "order by itemid")),
                 (QStringList{QStringLiteral("Men's Shirt|Men's Shirt"), QStringLiteral("A(1)|A(1)")}));
    }

    void addRefusesInOrder_data()
    {
        // Each row gives the fields typed, the one message expected and the control that must then
        // hold focus.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("sales");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString tips = frmItemMaster::withTips(QString());
        QTest::newRow("no group") << "" << "Kite" << "1" << "2"
                                  << frmItemMaster::withTips(QStringLiteral("Please select an Item group from the list"))
                                  << "txtitemgroup";
        QTest::newRow("no name") << "Toys" << "" << "1" << "2"
                                 << frmItemMaster::withTips(QStringLiteral("Please select an Item from the list"))
                                 << "txtitemName";
        // A sales rate of "abc" is refused even though the cost is empty too, so the sales rate is
        // checked before the cost.
        QTest::newRow("no rate") << "Toys" << "Kite" << "" << "abc" << "Please enter a valid rate"
                                 << "txtsalesrate";
        // With a valid sales rate, the empty cost is what is refused.
        QTest::newRow("no cost") << "Toys" << "Kite" << "" << "2" << "Please enter a valid cost rate"
                                 << "txtcostrate";
        // 2.5 above 2.49 is refused, and the message names the item.
        QTest::newRow("cost above sales")
            << "Toys" << "Kite" << "2.5" << "2.49" << "The COST RATE is greater than the current Sales rate for the item Kite."
            << "txtcostrate";
    }

    void addRefusesInOrder()
    {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QString, cost);
        QFETCH(QString, sales);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto& w = openItems();
        // Field by field with Tab: no lookups on the way.
        for (const QString& text : {QString(), group, name, QString(), QString(), cost}) {
            type(text);
            key(Qt::Key_Tab);
        }
        QCOMPARE(focusedName(), QStringLiteral("txtsalesrate"));
        type(sales);
        Messages::clear();
        // Enter in the sales rate tries to add the entry.
        enter();
        QCOMPARE(Messages::texts(), QStringList{message});
        QCOMPARE(focusedName(), focus);
        // Only the blank row: nothing was added, the typed name stays and no item is stored.
        QCOMPARE(batchRows(), 1);
        QCOMPARE(w.txtitemName->text(), name);
        QCOMPARE(itemCount(), 31);
    }

    void equalRatesPassAndEmptyTableStartsAtOne()
    {
        // The database holds one unit and one user and no items, so the id box shows 0.
        freshDatabase(QStringLiteral("INSERT INTO Item_UOM_Master VALUES (1, 'PCS');\n"
                                     "INSERT INTO App_UserManagement (id, uname, upassword, username, UType) "
                                     "VALUES (1, 'admin', 'x', 'Admin', '1');\n"));
        logInAs(1, QStringLiteral("admin"));
        auto& w = openItems();
        QCOMPARE(w.txtitemid->text(), QStringLiteral("0"));
        // Without Enter in the name there is no item id yet.
        for (const QString& text : {QString(), QStringLiteral("Toys"), QStringLiteral("Kite"), QString(), QString(),
                                    QStringLiteral("3")}) {
            type(text);
            key(Qt::Key_Tab);
        }
        type(QStringLiteral("3"));
        enter();
        // Without Enter in the name no id was set, and the add is refused before the rates are
        // compared.
        QCOMPARE(Messages::last(), frmItemMaster::withTips(QStringLiteral("Please select an Item using Enter Key.")));
        QCOMPARE(focusedName(), QStringLiteral("txtsalesrate"));
        // With Enter in the name, the equal rates pass.
        w.txtitemName->setFocus();
        // Enter in the name sets id 1, the first in an empty table.
        enter();
        QCOMPARE(w.txtitemid->text(), QStringLiteral("1"));
        w.txtsalesrate->setFocus();
        // Equal rates pass: the item joins the blank row.
        enter();
        QCOMPARE(batchRows(), 2);
        clickSave();
        // Saved as item 1 in group 1, and the new group takes 1 as MCID, code and sub-department.
        QCOMPARE(rowTexts(QStringLiteral("select itemid, itemname, MCId from Item_Master")),
                 QStringList{QStringLiteral("1|Kite|1")});
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_MerchandizeCategory")),
                 QStringList{QStringLiteral("1|1|1|Toys|Toys|1")});
    }

    void eightRowLimitAndTheWorkList()
    {
        auto& w = openItems();
        enter();
        // Seven items after the blank row fill the eight rows a batch holds.
        for (int i = 1; i <= 7; ++i)
            typeNewItem(QStringLiteral("Toys"), QStringLiteral("Toy %1").arg(i), QStringLiteral("1"),
                        QStringLiteral("2"));
        QCOMPARE(batchRows(), 8);
        Messages::clear();
        // The eighth item is refused with kMaxItems and the batch keeps eight rows.
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Toy 8"), QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMaster::kMaxItems)});
        QCOMPARE(batchRows(), 8);
        w.txtitemgroup->clear();
        w.txtitemgroup->setFocus();
        clickSave();
        // 38 is the 31 demo items and the seven saved; the blank row stores nothing.
        QCOMPARE(itemCount(), 38);

        // After a save the batch takes eight.
        w.txtitemgroup->setFocus();
        // A save leaves no blank row, so eight new items fit.
        for (int i = 1; i <= 8; ++i)
            typeNewItem(QStringLiteral("Games"), QStringLiteral("Game %1").arg(i), QStringLiteral("1"),
                        QStringLiteral("2"));
        QCOMPARE(batchRows(), 8);
        Messages::clear();
        typeNewItem(QStringLiteral("Games"), QStringLiteral("Game 9"), QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(Messages::last(), QString::fromLatin1(frmItemMaster::kMaxItems));

        // Ticked, entries go in without checks and beyond the limit, even
        // with the cost above the sales rate.
        w.Chkdeleteitems->setChecked(true);
        w.txtsalesrate->setText(QStringLiteral("1"));
        w.txtsalesrate->setFocus();
        Messages::clear();
        enter();
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(batchRows(), 9);
    }

    void listedExistingItemIsUpdatedNotDoubled()
    {
        auto& w = openItems();
        // The box is ticked, so entries go in without checks.
        w.Chkdeleteitems->setChecked(true);
        enter();
        // An existing name listed with a new group.
        typeNewItem(QStringLiteral("Organic"), QStringLiteral("Fresh Milk 1L"), QStringLiteral("4.9"),
                    QStringLiteral("6.5"));
        typeNewItem(QStringLiteral("Organic"), QStringLiteral("Organic Eggs"), QStringLiteral("20"),
                    QStringLiteral("26"));
        QCOMPARE(batchRows(), 3);
        // The save updates item 1 instead of adding a second one: group 12, cost 4.9 and sales 6.5
        // change, while its code, Arabic name, date, stock and barcode stay.
        clickSave();
        QCOMPARE(Messages::last(), QStringLiteral("Record Saved; "));
        QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemname = 'Fresh Milk 1L'")), 1);
        QCOMPARE(itemRow(QStringLiteral("where itemid = 1")),
                 (QStringList{"1", "MLK001", "Fresh Milk 1L", "حليب طازج 1 لتر", "1", "12", "4.9", "6.5", "3", "1",
                              "1", "2026-12-01", "120", "0", "6281000010013", "1"}));
        // Organic Eggs is stored as new item 32 in the same new group 12.
        QCOMPARE(rowTexts(QStringLiteral("select MCId, SubDeptID from Item_Master where itemid = 32")),
                 QStringList{QStringLiteral("12|1")});
        // A save unticks the box.
        QVERIFY(!w.Chkdeleteitems->isChecked());
    }

    void saveRefusesEmptyBatchesAndDropsNamelessRows()
    {
        auto& w = openItems();
        // Save on the untouched window refuses with kEnterOne and puts focus on the grid.
        clickSave();
        QCOMPARE(Messages::last(), QString::fromLatin1(frmItemMaster::kEnterOne));
        QCOMPARE(focusedName(), QStringLiteral("FlxItemDetailes"));
        // A row without a name (a work-list entry) stores nothing.
        w.Chkdeleteitems->setChecked(true);
        // With the box ticked, a group alone goes in as a row with no name.
        w.txtitemgroup->setFocus();
        type(QStringLiteral("Toys"));
        w.txtsalesrate->setFocus();
        enter();
        QCOMPARE(batchRows(), 2);
        Messages::clear();
        clickSave();
        // A batch with no named row stores nothing: no item, no Toys group, no beep.
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMaster::kNoItem)});
        QCOMPARE(itemCount(), 31);
        QCOMPARE(groupCount(), 11);
        QCOMPARE(sys::beepCount(), 0);
        // After a save, Save with nothing listed.
        w.txtitemgroup->setFocus();
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Kite"), QStringLiteral("1"), QStringLiteral("2"));
        // The first Save stores Kite; the second, with nothing listed, gives kNoItem.
        clickSave();
        Messages::clear();
        clickSave();
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMaster::kNoItem)});
    }

    void failedSaveKeepsNothingAndTheBatch()
    {
        openItems();
        enter();
        typeNewItem(QStringLiteral("Snacks"), QStringLiteral("Crisps"), QStringLiteral("1"), QStringLiteral("2"));
        typeNewItem(QStringLiteral("Sweets"), QStringLiteral("Toffee"), QStringLiteral("1"), QStringLiteral("2"));
        // Inserts into Item_Master fail with this error.
        failStatement(QStringLiteral("insert into Item_Master"), QStringLiteral("disk full"), 2);
        Messages::clear();
        clickSave();
        // One critical message; neither the items nor the new Snacks and Sweets groups are stored,
        // and there is no beep.
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QStringLiteral("disk full")));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Critical);
        QCOMPARE(sys::beepCount(), 0);
        QCOMPARE(itemCount(), 31);
        QCOMPARE(groupCount(), 11);
        // Both rows stay in the batch, in their order.
        QCOMPARE(batchRows(), 2);
        QCOMPARE(batchCell(1, frmItemMaster::colName), QStringLiteral("Crisps"));
        QCOMPARE(batchCell(2, frmItemMaster::colName), QStringLiteral("Toffee"));
        // The same batch saves once the database works again.
        db().beforeStatement = nullptr;
        clickSave();
        QCOMPARE(Messages::last(), QStringLiteral("Record Saved; "));
        QCOMPARE(rowTexts(QStringLiteral("select itemid, itemname, MCId from Item_Master where itemid > 31")),
                 (QStringList{QStringLiteral("32|Crisps|12"), QStringLiteral("33|Toffee|13")}));
    }

    void barcodeLoadsItemAndUpdatesItsSixColumns()
    {
        auto& w = openItems();
        type(kMilkBarcode);
        // Enter on a stored barcode fills group, name, code, unit, ids and sales rate and moves to
        // the group, with no list shown.
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Milk and Eggs"));
        QCOMPARE(w.txtitemName->text(), QStringLiteral("Fresh Milk 1L"));
        QCOMPARE(w.txtitemcode->text(), QStringLiteral("MLK001"));
        QCOMPARE(w.txtunit->text(), QStringLiteral("LTR"));
        QCOMPARE(w.txtUnitID->text(), QStringLiteral("3"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("1"));
        QCOMPARE(w.txtmcid->text(), QStringLiteral("1"));
        QCOMPARE(w.txtsalesrate->text(), QStringLiteral("5.75"));
        QVERIFY(!w.flxitemgroup->isVisible() && !w.flxitemlist->isVisible() && !w.flxunit->isVisible());
        // Cost above sales writes nothing.
        w.txtcostrate->setFocus();
        w.txtcostrate->selectAll();
        type(QStringLiteral("6"));
        // The first Enter moves from cost to sales and the second compares the rates: 6 is above
        // 5.75.
        enter();
        enter();
        QCOMPARE(Messages::last(),
                 QStringLiteral("The COST RATE is greater than the current Sales rate for the item Fresh Milk 1L."));
        // Focus goes back to the cost with 6 selected, and the stored cost is still 4.6.
        QCOMPARE(focusedName(), QStringLiteral("txtcostrate"));
        QCOMPARE(w.txtcostrate->selectedText(), QStringLiteral("6"));
        QCOMPARE(itemRow(QStringLiteral("where itemid = 1")).at(6), QStringLiteral("4.6"));
        // A new price and Arabic name: the six columns change, nothing else.
        type(QStringLiteral("4.8"));
        enter();
        type(QStringLiteral("6.25"));
        w.txtitemNameArabic->setText(QStringLiteral("حليب"));
        Messages::clear();
        // Enter in the sales rate of a loaded item writes it at once.
        enter();
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The BARCODE NO, MCId, Arabic Item Name, UOM, COST AND Sales rate for "
                                            "the item Fresh Milk 1L has been updated")});
        // Only barcode, group, Arabic name, unit, cost and sales may change: cost 4.8, sales 6.25
        // and the new Arabic name; code, date and stock stay.
        QCOMPARE(itemRow(QStringLiteral("where itemid = 1")),
                 (QStringList{"1", "MLK001", "Fresh Milk 1L", "حليب", "1", "1", "4.8", "6.25", "3", "1", "1",
                              "2026-12-01", "120", "0", "6281000010013", "1"}));
        // The entry is emptied, focus returns to the barcode, the batch keeps its blank row and no
        // item is added.
        QCOMPARE(focusedName(), QStringLiteral("txtBarcode_No"));
        for (TextBox* t : {w.txtitemgroup, w.txtitemcode, w.txtitemName, w.txtitemNameArabic, w.txtcostrate,
                           w.txtsalesrate, w.txtBarcode_No, w.txtitemid, w.txtmcid, w.txtunit, w.txtUnitID})
            QVERIFY2(t->text().isEmpty(), qPrintable(t->objectName()));
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QCOMPARE(itemCount(), 31);
    }

    void immediateUpdateResolvesItsGroupByName()
    {
        auto& w = openItems();
        // Another group's id left in the hidden box by a pick is not used:
        // the group field names the group.
        loadMilkRetyped(QStringLiteral("Dairy Deals"));
        QCOMPARE(w.txtmcid->text(), QStringLiteral("1"));
        // Enter writes the item under a new group 12 named Dairy Deals, made like the group of a
        // saved batch.
        enter();
        QCOMPARE(rowTexts(QStringLiteral("select MCId from Item_Master where itemid = 1")), QStringList{"12"});
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_MerchandizeCategory where MCID = 12")),
                 QStringList{QStringLiteral("12|12|12|Dairy Deals|Dairy Deals|1")});
        // An existing group typed by hand takes that group's id.
        type(kMilkBarcode);
        enter();
        // The group box names Cheese and Butter, whose id is 2; the 9 set in the id box is not
        // what is stored.
        w.txtitemgroup->setText(QStringLiteral("Cheese and Butter"));
        w.txtitemName->setText(QStringLiteral("Fresh Milk 1L"));
        w.txtmcid->setText(QStringLiteral("9"));
        w.txtsalesrate->setText(QStringLiteral("5.75"));
        w.txtsalesrate->setFocus();
        enter();
        QCOMPARE(rowTexts(QStringLiteral("select MCId from Item_Master where itemid = 1")), QStringList{"2"});
        // An empty group field: the group message, nothing written.
        type(kMilkBarcode);
        enter();
        w.txtitemgroup->setText(QString());
        w.txtitemName->setText(QStringLiteral("Fresh Milk 1L"));
        w.txtsalesrate->setText(QStringLiteral("9"));
        w.txtsalesrate->setFocus();
        Messages::clear();
        enter();
        // The empty group is refused with the group message, focus goes to it, and the stored
        // group 2 and sales 5.75 stay.
        QCOMPARE(Messages::texts(),
                 QStringList{frmItemMaster::withTips(QStringLiteral("Please select an Item group from the list"))});
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        QCOMPARE(rowTexts(QStringLiteral("select MCId, SalesRate from Item_Master where itemid = 1")),
                 QStringList{QStringLiteral("2|5.75")});
    }

    void failedUpdateKeepsTheEntry()
    {
        auto& w = openItems();
        loadMilkRetyped(QStringLiteral("Dairy Deals"));
        // The update of Item_Master fails with this error.
        failStatement(QStringLiteral("update Item_Master"), QStringLiteral("locked"));
        Messages::clear();
        enter();
        // One message; the group count stays eleven, so the new Dairy Deals group is not stored
        // either, and the entry keeps its name and group.
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QStringLiteral("locked")));
        QCOMPARE(groupCount(), 11);
        QCOMPARE(w.txtitemName->text(), QStringLiteral("Fresh Milk 1L"));
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Dairy Deals"));
    }

    void itemAndUnitPicks()
    {
        auto& w = openItems();
        enter();
        // Juice is a stored group name, so Enter goes into the list; a second Enter picks it and
        // moves to the code box.
        type(QStringLiteral("Juice"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("flxitemgroup"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemcode"));
        // The code field lies outside the entry run; the name lists by part of the name.
        w.txtitemName->setFocus();
        // Names containing "an" are listed: two items under the header, Mango Juice 1L first.
        type(QStringLiteral("an"));
        QVERIFY(w.flxitemlist->isVisible());
        QCOMPARE(w.flxitemlist->Rows(), 3); // Orange, Mango
        QCOMPARE(w.flxitemlist->TextMatrix(1, frmItemMaster::ilName), QStringLiteral("Mango Juice 1L"));
        // The first Down moves into the list and the second to Orange Juice 1L, which Enter picks.
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("flxitemlist"));
        key(Qt::Key_Down);
        enter();
        // The pick fills name, code, barcode, item id 14 and the unit, hides the lists and moves
        // to the cost.
        QCOMPARE(w.txtitemName->text(), QStringLiteral("Orange Juice 1L"));
        QCOMPARE(w.txtitemcode->text(), QStringLiteral("JCE001"));
        QCOMPARE(w.txtBarcode_No->text(), QStringLiteral("6281000010143"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("14"));
        QCOMPARE(w.txtUnitID->text(), QStringLiteral("3"));
        QCOMPARE(w.txtunit->text(), QStringLiteral("LTR"));
        QVERIFY(!w.flxitemlist->isVisible() && !w.flxunit->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("txtcostrate"));
        // Unit by Down arrow; a code that matches no unit shows the header alone.
        w.txtunit->setFocus();
        w.txtunit->selectAll();
        // "zz" matches no unit, so the list shows its header alone; Enter then moves on to the
        // cost.
        type(QStringLiteral("zz"));
        QVERIFY(w.flxunit->isVisible());
        QCOMPARE(w.flxunit->Rows(), 1);
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtcostrate"));
        w.txtunit->setFocus();
        w.txtunit->selectAll();
        // "k" lists units with that letter; Down moves into the list and Enter picks unit id 2.
        type(QStringLiteral("k"));
        key(Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("flxunit"));
        enter();
        QCOMPARE(w.txtUnitID->text(), QStringLiteral("2"));
        QCOMPARE(focusedName(), QStringLiteral("txtcostrate"));
        // Enter in an empty group field lists every group and goes into it.
        w.txtitemgroup->setFocus();
        // Emptying the group also empties the name and code.
        w.txtitemgroup->clear();
        QVERIFY(w.txtitemName->text().isEmpty() && w.txtitemcode->text().isEmpty());
        // Enter in the empty group lists all eleven groups and moves into the list.
        enter();
        QCOMPARE(focusedName(), QStringLiteral("flxitemgroup"));
        QCOMPARE(w.flxitemgroup->Rows(), 12);
    }

    void codeFieldSearchesAndMovesOn()
    {
        auto& w = openItems();
        enter();
        // Juice is picked from the list, which moves focus to the code box.
        type(QStringLiteral("Juice"));
        enter();
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemcode"));
        // Enter in the empty code box lists every item of the group and goes in.
        enter();
        QCOMPARE(focusedName(), QStringLiteral("flxitemlist"));
        QCOMPARE(w.flxitemlist->Rows(), 4);
        QCOMPARE(w.flxitemlist->TextMatrix(1, frmItemMaster::ilCode), QStringLiteral("JCE001"));
        // A code typed by part lists what contains it; typing the name then
        // searches nothing, so the code's list stays.
        QTest::mouseClick(w.txtitemcode, Qt::LeftButton);
        // Codes containing E00 are the same three.
        type(QStringLiteral("E00"));
        QCOMPARE(w.flxitemlist->Rows(), 4);
        QTest::mouseClick(w.txtitemName, Qt::LeftButton);
        // Typing in the name does not search, so the code's list stays and focus stays on the
        // name.
        type(QStringLiteral("Apple"));
        QCOMPARE(w.flxitemlist->Rows(), 4);
        QCOMPARE(focusedName(), QStringLiteral("txtitemName"));
        // A code that matches nothing: Enter hides the list and goes to the name.
        QTest::mouseClick(w.txtitemcode, Qt::LeftButton);
        // With the 9 added the code matches nothing; Enter hides the header-only list and moves to
        // the name, and the id box holds 32.
        type(QStringLiteral("9"));
        QCOMPARE(w.flxitemlist->Rows(), 1);
        enter();
        QVERIFY(!w.flxitemlist->isVisible());
        QCOMPARE(focusedName(), QStringLiteral("txtitemName"));
        QCOMPARE(w.txtitemid->text(), QStringLiteral("32"));
        // Enter on a barcode nobody has keeps the other fields.
        QTest::mouseClick(w.txtBarcode_No, Qt::LeftButton);
        // 12345 is no stored barcode: Enter moves to the group and leaves the typed name and group
        // as they were.
        type(QStringLiteral("12345"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        QCOMPARE(w.txtitemName->text(), QStringLiteral("Apple"));
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Juice"));
    }

    void gridRowBackToEntryAndRemove()
    {
        auto& w = openItems();
        enter();
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Kite"), QStringLiteral("1"), QStringLiteral("2.5"));
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Ball"), QStringLiteral("3"), QStringLiteral("4"));
        FlexGrid* g = w.FlxItemDetailes;
        // A double-click on row 2 puts Kite back in the entry, its rates shown with two decimals,
        // and takes it from the grid: Ball moves up to row 2 and is renumbered 2.
        g->setRow(2);
        emit g->DblClick();
        QCOMPARE(w.txtitemName->text(), QStringLiteral("Kite"));
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Toys"));
        QCOMPARE(w.txtcostrate->text(), QStringLiteral("1.00"));
        QCOMPARE(w.txtsalesrate->text(), QStringLiteral("2.50"));
        QCOMPARE(batchRows(), 2);
        QCOMPARE(batchCell(2, frmItemMaster::colName), QStringLiteral("Ball"));
        QCOMPARE(batchCell(2, frmItemMaster::colSlNo), QStringLiteral("2"));
        QVERIFY(!w.flxitemgroup->isVisible() && !w.flxitemlist->isVisible());
        // The remove picture takes rows away, the last one too.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(w.cmdRemove, Qt::LeftButton);
        QCOMPARE(g->Rows(), 1);
        QTest::mouseClick(w.cmdRemove, Qt::LeftButton);
        QCOMPARE(g->Rows(), 1);
        // With the grid empty, Close unloads the window.
        QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        QVERIFY(!formLoaded<frmItemMaster>());
    }

    void cancelAndClose()
    {
        auto& w = openItems();
        // Close over the blank row refuses, and so does F9.
        QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        QCOMPARE(Messages::last(), QString::fromLatin1(frmItemMaster::kCloseRefused));
        Messages::clear();
        key(Qt::Key_F9);
        QCOMPARE(Messages::last(), QString::fromLatin1(frmItemMaster::kCloseRefused));
        QVERIFY(w.isVisible());
        // Cancel asks every time; No keeps rows and texts.
        QTest::mouseClick(w.txtitemgroup, Qt::LeftButton);
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Kite"), QStringLiteral("1"), QStringLiteral("2"));
        // "Toy" is left in the group box and the box is ticked before Cancel.
        type(QStringLiteral("Toy"));
        w.Chkdeleteitems->setChecked(true);
        Messages::clear();
        // The next question is answered No.
        Messages::answer(MbResult::No);
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMaster::kCancelQuestion)});
        QCOMPARE(Messages::shown().first().buttons, MbButtons::YesNo);
        // No keeps the row and the typed group, but unticks the box and hides the group list.
        QCOMPARE(batchRows(), 2);
        QCOMPARE(w.txtitemgroup->text(), QStringLiteral("Toy"));
        QVERIFY(!w.Chkdeleteitems->isChecked());
        QVERIFY(!w.flxitemgroup->isVisible());
        // Yes empties the batch.
        Messages::answer(MbResult::Yes);
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        // Yes empties the grid to its header, clears the entry and focuses the barcode.
        QCOMPARE(w.FlxItemDetailes->Rows(), 1);
        QVERIFY(w.txtitemgroup->text().isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("txtBarcode_No"));
        // Cancel on an empty grid still asks (and adds the blank row).
        Messages::clear();
        Messages::answer(MbResult::No);
        // On an empty grid Cancel still asks, and No adds back the blank row.
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        Messages::answer(MbResult::Yes);
        // Yes empties the grid again, so F9 now closes the window; no item was stored.
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        key(Qt::Key_F9);
        QVERIFY(!formLoaded<frmItemMaster>());
        QCOMPARE(itemCount(), 31);
    }

    void titleBarCloseDropsTheBatch()
    {
        openItems();
        enter();
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Kite"), QStringLiteral("1"), QStringLiteral("2"));
        Messages::clear();
        // Closing from the title bar asks nothing, unloads the window and stores nothing.
        items().close();
        QVERIFY(Messages::shown().isEmpty());
        QVERIFY(!formLoaded<frmItemMaster>());
        QCOMPARE(itemCount(), 31);
        // Opened again: a fresh batch.
        QCOMPARE(openItems().FlxItemDetailes->Rows(), 2);
    }

    void otherMenuKeysChangeNothing()
    {
        auto& w = openItems();
        enter();
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Kite"), QStringLiteral("1"), QStringLiteral("2"));
        Messages::clear();
        // None of these keys, nor Ctrl+F1, shows a message, changes the batch or closes the
        // window; F8 and F9 act as delete and close in the other tests.
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7,
                          Qt::Key_F11, Qt::Key_F12})
            key(k);
        key(Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(Messages::shown().isEmpty());
        QCOMPARE(batchRows(), 2);
        QVERIFY(w.isVisible());
    }

    void twoTillsSavingAtOnceStoreEveryItem()
    {
        // Two processes save batches on the same database at the same time.
        const int batches = 20;
        QList<QProcess*> tills;
        for (const QString& tag : {QStringLiteral("A"), QStringLiteral("B")}) {
            // Each child is this same program, told by ITEMMASTER_SAVER to run runSaver with its
            // tag instead of the tests.
            auto* p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ITEMMASTER_SAVER"), tag);
            env.insert(QStringLiteral("ITEMMASTER_BATCHES"), QString::number(batches));
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
            tills << p;
        }
        for (QProcess* p : tills) {
            // Each child gets up to two minutes; a non-zero exit shows its error output.
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        // Each of the two children saves 20 batches of seven, so 31 + 280 = 311 items, and as many
        // distinct ids: no id was given twice.
        QCOMPARE(itemCount(), 31 + 2 * batches * 7);
        QCOMPARE(countRows(QStringLiteral("(select distinct itemid from Item_Master)")), 31 + 2 * batches * 7);
        for (const QString& tag : {QStringLiteral("A"), QStringLiteral("B")}) {
            // Each tag's 140 items are stored.
            QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemname like '%1 %'").arg(tag)),
                     batches * 7);
            // Each till's group was made once, and all its items point at it.
            QCOMPARE(rowTexts(QStringLiteral("select count(*) from Item_MerchandizeCategory where "
                                             "MerchandizeCategory = 'Group %1'").arg(tag)),
                     QStringList{"1"});
            // All 140 items of a tag join that one group.
            QCOMPARE(countRows(QStringLiteral("Item_Master m join Item_MerchandizeCategory g on g.MCID = m.MCId"),
                               QStringLiteral("g.MerchandizeCategory = 'Group %1'").arg(tag)),
                     batches * 7);
        }
    }

    void deleteKeepsItemsInUseAndNamesThem()
    {
        // A sold demo item, and one saved here that nothing refers to.
        runSql(QStringLiteral("INSERT INTO POS_SalesDetailes (SalesId, SLNO, ItemId, BatchNo, SalesRate, SalesQty, wid)"
                              " VALUES (1, 1, 9, '6281000010099', 2.3, 1, 1);\n"));
        auto& w = openItems();
        enter();
        typeNewItem(QStringLiteral("Toys"), QStringLiteral("Kite"), QStringLiteral("1"), QStringLiteral("2"));
        clickSave();
        // List both with the work list, then F8.
        w.Chkdeleteitems->setChecked(true);
        // Each name goes in as a work-list row with "x" as its group; Nothing names no stored
        // item.
        for (const QString& name : {QStringLiteral("Arabic Bread"), QStringLiteral("Kite"), QStringLiteral("Nothing")}) {
            w.txtitemName->setText(name);
            w.txtitemgroup->setText(QStringLiteral("x"));
            w.txtsalesrate->setFocus();
            enter();
        }
        QCOMPARE(batchRows(), 3);
        Messages::clear();
        // F8 deletes the listed items: one message names the item in use and the names not stored,
        // and says nothing of Kite, which is deleted.
        key(Qt::Key_F8);
        QCOMPARE(Messages::shown().size(), 1);
        const QString text = Messages::last();
        QVERIFY2(text.contains(QStringLiteral("Arabic Bread - in use")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\nThese items are not stored (deleted already, or never saved); there "
                                              "was nothing to delete:\nNothing")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Kite")));
        // With an item kept, kDeleted is not part of the message.
        QVERIFY(!text.contains(QString::fromLatin1(frmItemMaster::kDeleted)));
        QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemname = 'Kite'")), 0);
        QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemid = 9")), 1);
        // Afterwards the grid holds one blank row again and the window stays in entry mode 1.
        QCOMPARE(w.FlxItemDetailes->Rows(), 2);
        QVERIFY(w.FlxItemDetailes->TextMatrix(1, frmItemMaster::colName).isEmpty());
        QCOMPARE(w.entryMode, qint16(1));

        // A held bill, a return, a purchase, an opening stock or a stock row
        // keeps an item too; a free one goes with the success message.
        runSql(QStringLiteral(
            "INSERT INTO Item_Master (itemid, itemname, MCId, UOMCode) VALUES (50, 'Held', 1, 1), (51, 'Returned', 1, 1),"
            " (52, 'Bought', 1, 1), (53, 'Opened', 1, 1), (54, 'Free', 1, 1);\n"
            "INSERT INTO POS_SalesDetailesHold (SalesId, SLNO, ItemId) VALUES (1, 1, 50);\n"
            "INSERT INTO POS_SalesReturnsDetails (ReturnId, SLNO, ItemId) VALUES (1, 1, 51);\n"
            "INSERT INTO Item_PurchaseDetails (purchaseId, SLNO, ItemId) VALUES (1, 1, 52);\n"
            "INSERT INTO Item_OpeningStockDetails (entryId, SLNO, ItemId) VALUES (1, 1, 53);\n"));
        // Each is listed alone, with the box ticked anew each pass, and the Delete button is
        // clicked; each stays with the in-use message.
        for (const QString& name : {QStringLiteral("Held"), QStringLiteral("Returned"), QStringLiteral("Bought"),
                                    QStringLiteral("Opened")}) {
            w.Chkdeleteitems->setChecked(true);
            w.txtitemName->setText(name);
            w.txtitemgroup->setText(QStringLiteral("x"));
            w.txtsalesrate->setFocus();
            enter();
            Messages::clear();
            QTest::mouseClick(w.CmdDelete, Qt::LeftButton);
            QVERIFY2(Messages::last().contains(name + QStringLiteral(" - in use")), qPrintable(name));
        }
        QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemid between 50 and 53")), 4);
        w.Chkdeleteitems->setChecked(true);
        w.txtitemName->setText(QStringLiteral("Free"));
        w.txtitemgroup->setText(QStringLiteral("x"));
        w.txtsalesrate->setFocus();
        enter();
        Messages::clear();
        QTest::mouseClick(w.CmdDelete, Qt::LeftButton);
        // Free, referenced nowhere, is deleted with kDeleted alone.
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMaster::kDeleted)});
        QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemid = 54")), 0);

        // A failing delete changes nothing and keeps the list.
        runSql(QStringLiteral("INSERT INTO Item_Master (itemid, itemname, MCId, UOMCode) VALUES (55, 'Spare', 1, 1), "
                              "(56, 'Extra', 1, 1);\n"));
        for (const QString& name : {QStringLiteral("Spare"), QStringLiteral("Extra")}) {
            w.Chkdeleteitems->setChecked(true);
            w.txtitemName->setText(name);
            w.txtitemgroup->setText(QStringLiteral("x"));
            w.txtsalesrate->setFocus();
            enter();
        }
        // Deletes from Item_Master fail with this error.
        failStatement(QStringLiteral("delete from Item_Master"), QStringLiteral("disk I/O error"), 2);
        Messages::clear();
        key(Qt::Key_F8);
        // One message; both items stay, and both rows stay as the last two of the batch.
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QStringLiteral("disk I/O error")));
        QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemid in (55, 56)")), 2);
        QCOMPARE(batchCell(batchRows() - 1, frmItemMaster::colName), QStringLiteral("Spare"));
        QCOMPARE(batchCell(batchRows(), frmItemMaster::colName), QStringLiteral("Extra"));
        db().beforeStatement = nullptr;
        // With the hook removed, F8 deletes both.
        key(Qt::Key_F8);
        QCOMPARE(Messages::last(), QString::fromLatin1(frmItemMaster::kDeleted));
        QCOMPARE(countRows(QStringLiteral("Item_Master"), QStringLiteral("itemid in (55, 56)")), 0);

        // Nothing listed: nothing deleted, and it says so.
        Messages::clear();
        // F8 with nothing listed gives kNoItem.
        key(Qt::Key_F8);
        QCOMPARE(Messages::texts(), QStringList{QString::fromLatin1(frmItemMaster::kNoItem)});
    }
};

// A second till saving batches: run as a child process on the parent's
// data source. It saves `batches` batches of seven items named after its
// tag and ends with 0 when every save said "Record Saved; ".
static int runSaver(const QString& tag, int batches)
{
    QString failure;
    // Every message box is answered OK at once; any text other than kSaved is kept as the failure,
    // the latest one replacing the one before.
    setMsgBoxResponder([&failure](const MsgBoxCall& c) {
        if (c.text != QLatin1String(frmItemMaster::kSaved))
            failure = c.text;
        return MbResult::OK;
    });
    QString why;
    // The child opens the data source by name with no user and password, and exits with 2 when it
    // cannot.
    if (!openDataSource(QStringLiteral("dsnORVEL_X3"), QString(), QString(), &why)) {
        fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    logInAs(1, QStringLiteral("admin"));
    // The window is opened through openWindow, without the dashboard.
    openWindow(QStringLiteral("frmItemMaster"));
    auto& w = items();
    // The batch loop stops after the first batch that showed another message.
    for (int b = 0; b < batches && failure.isEmpty(); ++b) {
        for (int i = 0; i < 7; ++i) {
            w.txtitemgroup->setText(QStringLiteral("Group ") + tag);
            w.txtitemName->setText(QStringLiteral("%1 %2-%3").arg(tag).arg(b).arg(i));
            // A set id passes the check that otherwise asks for Enter in the name, as
            // equalRatesPassAndEmptyTableStartsAtOne shows.
            w.txtitemid->setText(QStringLiteral("1"));
            w.txtcostrate->setText(QStringLiteral("1"));
            w.txtsalesrate->setText(QStringLiteral("2"));
            // Seven entries named "tag batch-index", cost 1 and sales 2, are added straight
            // through the button handler, then saved as one batch.
            w.cmdAdd_Click();
        }
        w.cmdSave_Click();
    }
    if (!failure.isEmpty())
        fprintf(stderr, "%s\n", qPrintable(failure));
    // 0 when every message was the saved message, 1 otherwise.
    return failure.isEmpty() ? 0 : 1;
}

int main(int argc, char** argv)
{
    // The offscreen platform is set before Application is made, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    // Closing or hiding the last window must not end the run.
    app.setQuitOnLastWindowClosed(false);
    const QString saver = qEnvironmentVariable("ITEMMASTER_SAVER");
    // A child started by twoTillsSavingAtOnceStoreEveryItem returns here, before testenv::init and
    // the tests run.
    if (!saver.isEmpty())
        return runSaver(saver, qEnvironmentVariableIntValue("ITEMMASTER_BATCHES"));
    testenv::init();
    TestItemMaster tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "test_itemmaster.moc"
