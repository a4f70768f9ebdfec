// The item group window: new groups numbered per line of business under a
// picked sub-department, refusals, Find/Edit with its three searches and
// renaming, the two reports, and the keys and states of the window.
#include "Fixture.h"
#include "SaleDriver.h"
#include "SettledKeys.h"

#include "app/Session.h"
#include "app/frmDashboard.h"
#include "catalogue/frmItemMCMaster.h"
#include "platform/LostAnswers.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include "platform/OptionButton.h"
#include <QtTest>

using namespace testenv;

namespace {

frmItemMCMaster& groups() { return form<frmItemMCMaster>(); }

// Short names for the settling input helpers, so each test body reads as the keys a user presses.
void type(const QString& text) { settleType(text); }
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { settleKey(k, mods); }
void enter() { settleEnter(); }

// Clicks with the mouse, then drains the event queue so the slots the button starts have run
// before the next check.
void click(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The category tile of the tile menu.
frmItemMCMaster& openGroups()
{
    // Opens the window as a user does, through the dashboard's category tile; the dashboard is
    // shown first so its tile label can take the click.
    auto& menu = form<frmDashboard>();
    menu.Show();
    QTest::mouseClick(menu.lblcmdcategory, Qt::LeftButton);
    auto& w = groups();
    // Activating the window makes it the active one, so later checks of the focused control read
    // this window's controls.
    w.activateWindow();
    QCoreApplication::processEvents();
    return w;
}

// A sub-department chosen from the drop-down list.
void pickSubDept(const QString& name)
{
    QComboBox* c = groups().cmbmainCategoryName;
    // findText gives -1 for a name not in the list; QVERIFY then fails the test and returns from
    // this helper only, so the caller goes on.
    const int i = c->findText(name);
    QVERIFY(i >= 0);
    c->setCurrentIndex(i);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted here to make the pick look like one.
    emit c->activated(i);
}

QStringList gridColumn(int col)
{
    QStringList l;
    FlexGrid* g = groups().flxItemDetails;
    // Row 0 is the header, so reading starts at row 1; a grid with Rows() of 1 gives an empty list
    // and one with Rows() of 4 gives three texts.
    for (int r = 1; r < g->Rows(); ++r)
        l << g->TextMatrix(r, col);
    return l;
}

QStringList entry()
{
    // The six entry fields in a fixed order: code, batch number, line-of-business id,
    // sub-department text, name, description; tests compare mid(0, 3) when only the numbering
    // matters.
    auto& w = groups();
    return {w.txtItemCode->text(), w.txtBatchNo->text(), w.txtlobid->text(), w.cmbmainCategoryName->currentText(),
            w.txtItemName->text(), w.txtDescription->text()};
}

// Converts a twip size to pixels at 15 twips per pixel: 4755 gives 317 and 7095 gives 473.
int twips(int t) { return t / 15; }

} // namespace

// Each private slot is one test; init and cleanup run around every one of them and initTestCase
// once before all.
class TestItemGroup : public QObject {
    Q_OBJECT

private slots:
    // Report windows stay hidden for the whole run; the runs are read back through
    // ReportControl::runs and lastRun.
    void initTestCase() { ReportControl::setShowWindows(false); }

    void init()
    {
        // A fresh database per test keeps the starting numbers the same: eleven groups, so the
        // first new group gets MCID 12.
        freshDatabase({}, true);
        logInAs(1, QStringLiteral("admin"));
        // Cleared so that runs and lastRun count only this test's reports.
        ReportControl::clearRuns();
    }

    // failStatement and the statement recorder both work through this hook; resetting it keeps a
    // test that stops early from failing the next test's statements.
    void cleanup() { db().beforeStatement = nullptr; }

    void opensIdleWithTheSubDepartments()
    {
        auto& w = openGroups();
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("Item Merchantise Category Master"));
        // Edit mode 0 is the idle state: New, Edit and Close on, Save, Delete and Cancel off, the
        // entry frame disabled and the search frame hidden.
        QCOMPARE(w.editMode, qint16(0));
        // The idle window is 4755 twips high with the button frame at 3650 twips; Find/Edit makes
        // both larger.
        QCOMPARE(w.height(), twips(4755));
        QCOMPARE(w.Frame3->y(), twips(3650));
        QVERIFY(!w.Frame2->isVisible());
        QVERIFY(w.cmdNew->isEnabled() && w.cmdEdit->isEnabled() && w.cmdClose->isEnabled());
        QVERIFY(!w.cmdSave->isEnabled() && !w.cmdDelete->isEnabled() && !w.cmdCancel->isEnabled());
        QVERIFY(!w.Frame1->isEnabled());
        // Seven sub-departments in the demo data, Bakery first, and none picked until New.
        QCOMPARE(w.cmbmainCategoryName->count(), 7);
        QCOMPARE(w.cmbmainCategoryName->itemText(0), QStringLiteral("Bakery"));
        QVERIFY(w.cmbmainCategoryName->currentText().isEmpty());
        QVERIFY(form<frmDashboard>().isVisible() && form<frmDashboard>().isEnabled());
        // Opened again after Close: the list is filled afresh, once.
        click(w.cmdClose);
        // Close unloads the window rather than hiding it.
        QVERIFY(!formLoaded<frmItemMCMaster>());
        QCOMPARE(openGroups().cmbmainCategoryName->count(), 7);
        // The tile again brings the same window forward.
        frmItemMCMaster* first = &groups();
        QTest::mouseClick(form<frmDashboard>().lblcmdcategory, Qt::LeftButton);
        // The same object comes back and its list still holds seven entries, so the tile neither
        // reloads the window nor refills the list.
        QCOMPARE(&groups(), first);
        QCOMPARE(groups().cmbmainCategoryName->count(), 7);
    }

    void newGroupIsNumberedPerLineOfBusiness()
    {
        auto& w = openGroups();
        click(w.cmdNew);
        QCOMPARE(w.editMode, qint16(1));
        // New numbers from the first sub-department in the list, Bakery: code 1010, batch number
        // 1-1-2-1010, line of business 1, with focus in the name.
        QCOMPARE(entry(), (QStringList{"1010", "1-1-2-1010", "1", "Bakery", "", ""}));
        QCOMPARE(focusedName(), QStringLiteral("txtItemName"));
        QVERIFY(!w.cmdNew->isEnabled() && !w.cmdEdit->isEnabled() && w.cmdSave->isEnabled()
                && w.cmdCancel->isEnabled());
        type(QStringLiteral("Yoghurt Drinks"));
        // Enter in the name moves to the description, Enter there moves to Save, and a third Enter
        // presses it.
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtDescription"));
        type(QStringLiteral("Drinking yoghurt"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("cmdSave"));
        enter();
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Saved")});
        // The stored row reads MCID, batch number, sub-department id (2 for Bakery), name,
        // description and 1; MCID 12 follows the eleven demo groups.
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_MerchandizeCategory where MCID = 12")),
                 QStringList{QStringLiteral("12|1-1-2-1010|2|Yoghurt Drinks|Drinking yoghurt|1")});
        QCOMPARE(w.editMode, qint16(0));
        // After a save the entry is emptied but the sub-department stays picked, and focus returns
        // to New.
        QCOMPARE(entry(), (QStringList{"", "", "", "Bakery", "", ""}));
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));

        // The next group of that line of business takes the next number.
        click(w.cmdNew);
        // 1010 is now stored, so the next number is 1011.
        QCOMPARE(entry().mid(0, 3), (QStringList{"1011", "1-1-2-1011", "1"}));
        // Another line of business: its own numbering.
        pickSubDept(QStringLiteral("Household"));
        // Household belongs to line of business 2, whose next code is 2003 and whose batch number
        // is 2-4-6-2003.
        QCOMPARE(entry().mid(0, 3), (QStringList{"2003", "2-4-6-2003", "2"}));
        QCOMPARE(focusedName(), QStringLiteral("txtItemName"));
        // Within one line of business only the code changes.
        pickSubDept(QStringLiteral("Bakery"));
        pickSubDept(QStringLiteral("Dairy"));
        // Dairy shares line of business 1 with Bakery, so the code stays 1011 while the batch
        // number takes Dairy's parts, 1-1-1-1011.
        QCOMPARE(entry().mid(0, 3), (QStringList{"1011", "1-1-1-1011", "1"}));
        // A line of business without groups starts at its id and 001.
        runSql(QStringLiteral("INSERT INTO Item_SubDepartment VALUES (70, 'Toys', 3, 12);\n"));
        // The drop-down list is filled when the window opens, so a sub-department added now must
        // be put in it by hand.
        w.cmbmainCategoryName->addItem(QStringLiteral("Toys"));
        pickSubDept(QStringLiteral("Toys"));
        // With no group yet for line of business 12, the code is 12 followed by 001.
        QCOMPARE(entry().mid(0, 3), (QStringList{"12001", "12-3-70-12001", "12"}));
        type(QStringLiteral("Kites"));
        click(w.cmdSave);
        // Saved with no description, so that column of the row is empty.
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_MerchandizeCategory where MCID = 13")),
                 QStringList{QStringLiteral("13|12-3-70-12001|70|Kites||1")});
        // Its code starts with 12-: found again, LOB ID shows its first character.
        click(w.cmdEdit);
        // Find/Edit starts in the find box, which searches by name; Enter moves to the grid and a
        // second Enter loads the row.
        type(QStringLiteral("Kites"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        enter();
        QCOMPARE(entry(), (QStringList{"13", "12-3-70-12001", "1", "Toys", "Kites", ""}));
        QCOMPARE(focusedName(), QStringLiteral("txtBatchNo"));
    }

    // A code found taken inside the save: nothing is stored, so nothing is
    // committed and no mark is left (a lost answer could otherwise tell the
    // group "stored").
    void groupWithATakenCodeLeavesNoMark()
    {
        // As the program starts: the table of marks made ready.
        QCOMPARE(lostAnswers().prepare(), QString());
        auto& w = openGroups();
        click(w.cmdNew);
        // Another station stores the very code New proposed, after New has shown it and before
        // Save.
        runSql(QStringLiteral("INSERT INTO Item_MerchandizeCategory VALUES (20, '1-1-2-1010', 2, 'Other Till', '', 1);\n"));
        type(QStringLiteral("Yoghurt Drinks"));
        QStringList sent;
        // Every statement the save sends is recorded, and the hook is removed right after so the
        // checks below are not recorded.
        db().beforeStatement = [&](const QString& sql) { sent << sql; };
        Messages::clear();
        click(w.cmdSave);
        db().beforeStatement = nullptr;
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The MC. Code: '1-1-2-1010' is already exists for the item 'Other Till'. "
                                            "Please enter a New Category Code")});
        // No recorded statement may touch App_SaveMark, and none may be a COMMIT.
        for (const QString& sql : sent) {
            QVERIFY2(!sql.contains(QLatin1String("App_SaveMark")), qPrintable(sql));
            QVERIFY2(sql != QLatin1String("COMMIT"), qPrintable(sent.join(QLatin1Char('\n'))));
        }
        // Rows whose Station is '(table)' are left out, so the count is of marks a save could have
        // written.
        QCOMPARE(rowTexts(QStringLiteral("select count(*) from App_SaveMark where Station <> '(table)'")),
                 QStringList{QStringLiteral("0")});
        // Twelve rows: the eleven demo groups and the one inserted above, none from the save.
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 12);
    }

    void saveRefusals()
    {
        auto& w = openGroups();
        // A duplicate code, stored meanwhile by another station.
        click(w.cmdNew);
        runSql(QStringLiteral("INSERT INTO Item_MerchandizeCategory VALUES (20, '1-1-2-1010', 2, 'Other Till', '', 1);\n"));
        type(QStringLiteral("Yoghurt Drinks"));
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(),
                 QStringList{QStringLiteral("The MC. Code: '1-1-2-1010' is already exists for the item 'Other Till'. "
                                            "Please enter a New Category Code")});
        // The refusal keeps New mode, puts focus in the code box and selects the whole code, so
        // typing replaces it.
        QCOMPARE(w.editMode, qint16(1));
        QCOMPARE(focusedName(), QStringLiteral("txtBatchNo"));
        QCOMPARE(w.txtBatchNo->selectedText(), QStringLiteral("1-1-2-1010"));
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 12);

        // A sub-department typed over the picked one is not taken.
        QTest::mouseClick(w.cmbmainCategoryName->lineEdit(), Qt::LeftButton);
        w.cmbmainCategoryName->lineEdit()->selectAll();
        type(QStringLiteral("Frozen"));
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Please Select the Sub Department")});
        QCOMPARE(focusedName(), QStringLiteral("cmbmainCategoryName"));
        // Empty sub-department, empty name.
        w.cmbmainCategoryName->lineEdit()->clear();
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::last(), QStringLiteral("Please Select the Sub Department"));
        pickSubDept(QStringLiteral("Grocery"));
        // A name of blanks only is refused as an empty name, focus goes back to it, and the table
        // still holds twelve rows.
        w.txtItemName->selectAll();
        key(Qt::Key_Delete);
        type(QStringLiteral("   "));
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Please Enter 'MC. Name'")});
        QCOMPARE(focusedName(), QStringLiteral("txtItemName"));
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 12);

        // Edit mode before a row is loaded: no MC. Id.
        click(w.cmdCancel);
        click(w.cmdEdit);
        w.cmbmainCategoryName->setEditText(QStringLiteral("Dairy"));
        Messages::clear();
        click(w.cmdSave);
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Please Select the MC. Id!")});
    }

    void noSubDepartmentLeavesNewEmpty()
    {
        // The database holds only this group row, as the count of 1 at the end shows; no
        // sub-department is listed, so New fills none of the six fields and Save refuses.
        freshDatabase(QStringLiteral("INSERT INTO Item_MerchandizeCategory VALUES (1, '1-1-1-1001', 1, 'Milk', '', 1);\n"));
        logInAs(1, QStringLiteral("admin"));
        auto& w = openGroups();
        click(w.cmdNew);
        QCOMPARE(entry(), (QStringList{"", "", "", "", "", ""}));
        type(QStringLiteral("Cheese"));
        click(w.cmdSave);
        QCOMPARE(Messages::last(), QStringLiteral("Please Select the Sub Department"));
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 1);
    }

    void failedSaveKeepsTheEntry()
    {
        auto& w = openGroups();
        click(w.cmdNew);
        type(QStringLiteral("Yoghurt Drinks"));
        // The insert fails with this error text.
        failStatement(QStringLiteral("insert into Item_MerchandizeCategory"), QStringLiteral("database is locked"));
        Messages::clear();
        click(w.cmdSave);
        // One message, with the error text and the critical icon; the window stays in New mode
        // with every field as typed, and no row is added.
        QCOMPARE(Messages::shown().size(), 1);
        QVERIFY(Messages::last().contains(QStringLiteral("database is locked")));
        QCOMPARE(Messages::shown().first().icon, MbIcon::Critical);
        QCOMPARE(w.editMode, qint16(1));
        QCOMPARE(entry(), (QStringList{"1010", "1-1-2-1010", "1", "Bakery", "Yoghurt Drinks", ""}));
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 11);
    }

    void findSearchesAndRenames()
    {
        auto& w = openGroups();
        click(w.cmdEdit);
        // Find/Edit is mode 2: the window grows to 7095 twips, the search frame shows, Delete is
        // on and focus goes to the find box.
        QCOMPARE(w.editMode, qint16(2));
        QCOMPARE(w.height(), twips(7095));
        QCOMPARE(w.Frame3->y(), twips(5985));
        QVERIFY(w.Frame2->isVisible() && w.cmdDelete->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("txtFind"));
        // The grid lists every group by name, Bread first; its 12 rows are the header and the
        // eleven groups.
        QCOMPARE(gridColumn(frmItemMCMaster::colName).mid(0, 3),
                 (QStringList{"Bread", "Cheese and Butter", "Cleaning"}));
        QCOMPARE(w.flxItemDetails->Rows(), 12);
        QCOMPARE(entry(), (QStringList{"", "", "", "", "", ""}));

        // By name: contains, at every keystroke.
        type(QStringLiteral("ea"));
        const QStringList withEa{"Bread", "Cleaning", "Tea and Coffee"};
        QCOMPARE(gridColumn(frmItemMCMaster::colName), withEa);
        Messages::clear();
        // "eax" matches nothing: the message shows and the grid keeps the last matches.
        type(QStringLiteral("x"));
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("The Item Not found")});
        QCOMPARE(gridColumn(frmItemMCMaster::colName), withEa);
        QCOMPARE(focusedName(), QStringLiteral("txtFind"));
        // Emptied: the grid stays; blanks only: every group.
        w.txtFind->selectAll();
        key(Qt::Key_Delete);
        // An emptied box leaves the grid as it was, three groups under the header.
        QCOMPARE(w.flxItemDetails->Rows(), 4);
        type(QStringLiteral("  "));
        // Blanks only list all eleven groups again.
        QCOMPARE(w.flxItemDetails->Rows(), 12);
        // By code and by id: prefixes. Choosing an option empties the box.
        click(w.optBatchNo);
        QVERIFY(w.txtFind->text().isEmpty());
        QCOMPARE(w.flxItemDetails->Rows(), 12);
        QCOMPARE(focusedName(), QStringLiteral("txtFind"));
        type(QStringLiteral("2-"));
        // Codes starting with 2- are those of line of business 2.
        QCOMPARE(gridColumn(frmItemMCMaster::colName), (QStringList{"Cleaning", "Soap and Shampoo"}));
        click(w.optItemCode);
        type(QStringLiteral("1"));
        // The id option keeps MCIDs starting with 1: 1, 10 and 11, in the grid's own order.
        QCOMPARE(gridColumn(frmItemMCMaster::colMcId), (QStringList{"11", "1", "10"}));
        // A text with an apostrophe is only a text.
        click(w.optItemName);
        // The apostrophe is searched as a character; no group name contains "o'", so the not-found
        // message shows.
        type(QStringLiteral("o'"));
        QCOMPARE(Messages::last(), QStringLiteral("The Item Not found"));

        // Load a row with the arrow keys and rename the group.
        w.txtFind->selectAll();
        // Only Juice contains "Jui"; Enter moves to the grid and a second Enter loads the row.
        type(QStringLiteral("Jui"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("flxItemDetails"));
        enter();
        // A loaded row shows its MCID in the code box and its stored code in the batch box.
        QCOMPARE(entry(), (QStringList{"5", "1-2-4-1005", "1", "Beverages", "Juice", "Fruit juices"}));
        QTest::mouseClick(w.txtItemName, Qt::LeftButton);
        w.txtItemName->selectAll();
        type(QStringLiteral("Fruit Juice"));
        // Enter in the name moves to the description; End puts the cursor after its text so the
        // words are added.
        enter();
        key(Qt::Key_End);
        type(QStringLiteral(" and nectars"));
        Messages::clear();
        click(w.cmdSave);
        // Save updates in place: MCID 5 keeps its code and sub-department 4, and only name and
        // description change.
        QCOMPARE(Messages::texts(), QStringList{QStringLiteral("Record Updated")});
        QCOMPARE(rowTexts(QStringLiteral("select * from Item_MerchandizeCategory where MCID = 5")),
                 QStringList{QStringLiteral("5|1-2-4-1005|4|Fruit Juice|Fruit juices and nectars|1")});
        // After an update the window returns to idle with the grid emptied to its header and focus
        // on New; the count is still eleven.
        QCOMPARE(w.editMode, qint16(0));
        QCOMPARE(w.flxItemDetails->Rows(), 1);
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 11);
    }

    void clickedRowLoadsAndDeleteDoesNothing()
    {
        // Bread's sub-department has no row.
        runSql(QStringLiteral("UPDATE Item_MerchandizeCategory SET SubDept_ID = 99 WHERE MCID = 3;\n"));
        auto& w = openGroups();
        click(w.cmdEdit);
        FlexGrid* g = w.flxItemDetails;
        // Model row 2 is the second group by name; the centre of its cell is clicked in the
        // viewport, where the grid takes mouse input.
        const QRect cellRect = g->visualRect(g->model()->index(2, frmItemMCMaster::colName));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect.center());
        // A click loads the row and puts focus in the name with its text selected.
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Cheese and Butter"));
        QCOMPARE(w.cmbmainCategoryName->currentText(), QStringLiteral("Dairy"));
        QCOMPARE(focusedName(), QStringLiteral("txtItemName"));
        QCOMPARE(w.txtItemName->selectedText(), QStringLiteral("Cheese and Butter"));
        // A sub-department that has no row leaves the Sub Dept. text alone.
        g->setRow(1);
        QCOMPARE(w.txtItemName->text(), QStringLiteral("Bread"));
        QCOMPARE(w.cmbmainCategoryName->currentText(), QStringLiteral("Dairy"));
        // Delete removes nothing and leaves Edit mode on.
        click(w.cmdDelete);
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 11);
        QCOMPARE(w.editMode, qint16(2));
    }

    void reports()
    {
        auto& w = openGroups();
        // The group list runs its report with no selection formula; the run's fields are read back
        // from ReportControl.
        click(w.cmdItemsList);
        ReportControl::Run run = ReportControl::lastRun();
        QCOMPARE(run.templateName, QStringLiteral("rptMerchandizeCategoryReport.rpt"));
        QVERIFY(run.fileName.endsWith(QStringLiteral("\\Reports\\rptMerchandizeCategoryReport.rpt")));
        QVERIFY(run.formula.isEmpty());
        QCOMPARE(run.windowState, 2);
        QCOMPARE(run.destination, 0);
        QVERIFY(run.error.isEmpty() && run.document);
        // One preview window is made, titled Item List.
        QCOMPARE(w.rpt->previews().size(), 1);
        QCOMPARE(w.rpt->previews().first()->windowTitle(), QStringLiteral("Item List"));
        // Item List acts only in edit mode.
        click(w.cmdItemList);
        QCOMPARE(ReportControl::runs().size(), 1);
        click(w.cmdEdit);
        click(w.cmdItemList);
        // In Edit mode with no row loaded, the formula selects MCID 0.
        QCOMPARE(ReportControl::lastRun().formula, QStringLiteral("{Item_MerchandizeCategory.MCID}= 0"));
        QTest::mouseClick(w.txtFind, Qt::LeftButton);
        type(QStringLiteral("Juice"));
        // The two Enters load Juice, MCID 5, which the formula then selects in the stock items
        // report.
        enter();
        enter();
        click(w.cmdItemList);
        run = ReportControl::lastRun();
        QCOMPARE(run.templateName, QStringLiteral("rptStockItemsReport.rpt"));
        QCOMPARE(run.formula, QStringLiteral("{Item_MerchandizeCategory.MCID}= 5"));
        QCOMPARE(run.windowState, 2);
        QVERIFY(run.error.isEmpty() && run.document);
        // List afterwards still runs without a formula.
        click(w.cmdItemsList);
        // The group list still runs without a formula after a filtered run.
        QVERIFY(ReportControl::lastRun().formula.isEmpty());
        QCOMPARE(ReportControl::lastRun().templateName, QStringLiteral("rptMerchandizeCategoryReport.rpt"));
    }

    void enterMovesOnThroughTheEntryAndSearch()
    {
        auto& w = openGroups();
        click(w.cmdNew);
        // Enter in the code box moves on to the Sub Dept. box with its text selected.
        QTest::mouseClick(w.txtBatchNo, Qt::LeftButton);
        enter();
        QCOMPARE(focusedName(), QStringLiteral("cmbmainCategoryName"));
        QCOMPARE(w.cmbmainCategoryName->lineEdit()->selectedText(), QStringLiteral("Bakery"));
        // A sub-department typed in full and confirmed with Enter is a pick.
        type(QStringLiteral("Household"));
        // Household is typed in full and confirmed: the numbering changes to line of business 2 as
        // a pick from the list does, and focus goes to the name.
        enter();
        QCOMPARE(entry().mid(0, 4), (QStringList{"2003", "2-4-6-2003", "2", "Household"}));
        QCOMPARE(focusedName(), QStringLiteral("txtItemName"));
        click(w.cmdCancel);
        // Enter on a search option moves on to the find box without emptying it.
        click(w.cmdEdit);
        // Edit puts focus in the find box, so the text is typed there.
        type(QStringLiteral("Bread"));
        QTest::mouseClick(w.optItemName, Qt::LeftButton);
        QCOMPARE(focusedName(), QStringLiteral("optItemName"));
        enter();
        QCOMPARE(focusedName(), QStringLiteral("txtFind"));
        QCOMPARE(w.txtFind->text(), QStringLiteral("Bread"));
        // The name search still holds, listing Bread alone.
        QCOMPARE(gridColumn(frmItemMCMaster::colName), QStringList{"Bread"});
    }

    void escapeCancelsOrCloses()
    {
        auto& w = openGroups();
        click(w.cmdNew);
        type(QStringLiteral("Yoghurt"));
        // Escape in New mode cancels: idle again, the entry emptied except the picked
        // sub-department, focus on New.
        key(Qt::Key_Escape);
        QCOMPARE(w.editMode, qint16(0));
        QCOMPARE(entry(), (QStringList{"", "", "", "Bakery", "", ""}));
        QCOMPARE(focusedName(), QStringLiteral("cmdNew"));
        click(w.cmdEdit);
        // In Edit mode Escape returns to idle and the window shrinks back to 4755 twips; nothing
        // is deleted.
        key(Qt::Key_Escape);
        QCOMPARE(w.editMode, qint16(0));
        QCOMPARE(w.height(), twips(4755));
        QCOMPARE(countRows(QStringLiteral("Item_MerchandizeCategory")), 11);
        // Escape in idle mode closes and unloads the window.
        key(Qt::Key_Escape);
        QVERIFY(!formLoaded<frmItemMCMaster>());
    }
};

QUENNOR_TEST_MAIN(TestItemGroup)
#include "test_itemgroup.moc"
