// The item finder in its sale mode: the searches, the keys of the finder,
// and the pick that puts an item on the bill of the sale window.
#include "Fixture.h"

#include "app/Session.h"
#include "catalogue/frmFindItem.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "sale/frmItemSale.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace testenv;

namespace {

// Items beside the demo shop's: a numeric item code, a price of 115 with
// VAT (100 without), a price whose VAT has a third decimal, a barcode with
// leading zeros, a name with an apostrophe and one without a cost price.
const char* kItems =
    "INSERT INTO Item_Master (itemid, itemcode, itemname, itemnameArabic, SubDeptID, MCId, CostRate, SalesRate,"
    " UOMCode, ActiveFlag, CreatedBy, CreatedDate, StockIn, Stockout, EAN_Code, StatusFlag) VALUES"
    "(40, '12', 'Oat Biscuits 400g', 'Oat', 5, 6, 80, 115, 1, 1, 1, '2026-12-01', 10, 0, '6281000010402', 1),"
    "(41, 'SHI001  ', 'Shirt Cotton Large  ', 'Shirt', 5, 6, 9, 14.191, 1, 1, 1, '2026-12-01', 5, 0, '000123', 1),"
    "(42, 'OBR001', 'O''Brien Shortbread', 'Shortbread', 5, 6, NULL, 6.9, 1, 1, 1, '2026-12-01', 5, 0,"
    " 'AB0042X', 1);\n"
    "INSERT INTO Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID, ExpDate) VALUES"
    "(40, '6281000010402', 10, 1, NULL), (41, '000123', 5, 1, NULL), (42, 'AB0042X', 7, 1, NULL);\n";

// Positions in the finder's search-field combo box. Index 1 is a second entry that also reads
// "Item Name" and finds the same items as index 0, as releasingCtrlStepsTheSearchField and
// searches_data check.
enum SearchOn { ItemName = 0, ItemName2 = 1, ItemCode = 2, SalesRate = 3, CurrentStock = 4 };

// The default instance, through form<>. As test_forms shows, the first call loads the window
// without showing it, and later calls return the same window until it is unloaded.
frmFindItem& finder() { return form<frmFindItem>(); }

// Opens the finder as an opener does: the mode, the search field, the
// keyword, then the window with the focus in the keyword box.
frmFindItem& openFinder(const QString& keyword, int searchOn = ItemName, const QString& mode = "SALES")
{
    auto& f = finder();
    // The mode label is set first: searches run in "SALES" mode, and unknownModeSearchesNothing
    // shows that "sales" in lower case finds nothing, so the match is case-sensitive.
    f.lblChecker->setText(mode);
    // The search field is set before the keyword because changing it empties the list, as
    // changingTheSearchFieldEmptiesTheList checks.
    f.cmbSearchOn->setCurrentIndex(searchOn);
    f.txtKeyword->setText(keyword);
    f.Show();
    // The window must be active before any key click, or QTest's keys may not reach the keyword
    // box.
    QApplication::setActiveWindow(&f);
    (void)QTest::qWaitForWindowActive(&f);
    // Focus goes to the keyword box because the tests send Enter there to start a search.
    f.txtKeyword->setFocus();
    return f;
}

// Qt::Key_Return is the main Enter key, not the keypad one. The finder, the sale grid and the
// combo box all act on it.
void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

// Column texts of the result rows (header left out).
QStringList column(int col)
{
    // Row 0 is the header, so the rows start at 1. An empty result therefore gives an empty list,
    // which searches_data uses for "no match".
    QStringList out;
    const FlexGrid* g = finder().flxItemDetails;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

// Every column is read, including the hidden ones (0, 8 and 9 have width 0), so a row gives ten
// texts: the id, the serial, the barcode, the code, the name, two further columns, the rate, the
// purchase rate and the VAT.
QStringList row(int r)
{
    QStringList out;
    const FlexGrid* g = finder().flxItemDetails;
    for (int c = 0; c < g->Cols(); ++c)
        out << g->TextMatrix(r, c);
    return out;
}

// The sale window of the demo cashier, shown, with its entry row current.
frmItemSale& openSale()
{
    // Logs in as the demo cashier (user 2) before the window loads, since the sale window is used
    // by a logged-in cashier.
    logInAs(2, QStringLiteral("cashier"));
    auto& s = form<frmItemSale>();
    s.Show();
    QApplication::setActiveWindow(&s);
    (void)QTest::qWaitForWindowActive(&s);
    return s;
}

// Find Item (F3) on the sale window's current row, whose BARCODE cell holds
// the keyword as the cashier typed it.
frmFindItem& findFromSale(frmItemSale& s, const QString& typed)
{
    // The keyword goes into the BARCODE cell of the current row. The F3 handler takes it from
    // there, which the pick test confirms by checking txtKeyword.
    EditGrid* g = s.FlxItemDetailes;
    g->setTextMatrix(g->Row(), frmItemSale::colBarcode, typed);
    // Calls the F3 handler directly, without a key press. It opens the finder in "SALES" mode.
    s.Cmdsearchitem_click();
    auto& f = finder();
    // The finder is activated and the focus put back in its keyword box, so the following
    // pressEnter starts a search.
    QApplication::setActiveWindow(&f);
    (void)QTest::qWaitForWindowActive(&f);
    f.txtKeyword->setFocus();
    return f;
}

// Reads colItemId through colVat, both included. The tests expect eight texts: item id, barcode,
// code, name, rate, quantity, amount and VAT.
// pickReplacesTheItemOfTheCurrentRowAndTotalsCountEveryRow writes the same eight values into
// columns 1 to 8 and reads them back with this.
QStringList billRow(frmItemSale& s, int r)
{
    QStringList out;
    for (int c = frmItemSale::colItemId; c <= frmItemSale::colVat; ++c)
        out << s.FlxItemDetailes->TextMatrix(r, c);
    return out;
}

// Used to double-click a result's name cell (column 4) at the centre of its on-screen rectangle.
QPoint cellCentre(FlexGrid* g, int r, int c)
{
    // Row 0 is shown in the column header, so grid row r is table row r.
    return g->visualRect(g->model()->index(r, c)).center();
}

} // namespace

// Each slot runs on a fresh database. Most of them drive the finder as a user would, with key
// clicks, mouse clicks and focus checks.
class TestFindItem : public QObject {
    Q_OBJECT
private slots:
    // Rebuilds the database before every test: the demo shop plus the three items in kItems. No
    // test sees a bill, a stock change or a search left behind by another.
    void init() { freshDatabase(QString::fromLatin1(kItems), true); }

    void loadPreparesTheWindow()
    {
        // finder() only loads the window, so this checks what loading alone sets up, before any
        // Show or search.
        auto& f = finder();
        QCOMPARE(f.windowTitle(), QStringLiteral(" Find Item"));
        // One row means the header only: a freshly loaded list is empty.
        QCOMPARE(f.flxItemDetails->Rows(), 1);
        QCOMPARE(f.flxItemDetails->Cols(), 10);
        QCOMPARE(f.flxItemDetails->TextMatrix(0, 4).trimmed(), QStringLiteral("Item Name"));
        QCOMPARE(f.flxItemDetails->TextMatrix(0, 7).trimmed(), QStringLiteral("S Rate"));
        // The id, the purchase rate and the VAT are hidden by zero width but still hold text that
        // row() and the pick read.
        for (int c : {0, 8, 9})
            QCOMPARE(f.flxItemDetails->ColWidth(c), 0);
        QCOMPARE(f.cmbSearchOn->currentText(), QStringLiteral("Item Name"));
        QCOMPARE(f.cmbSearchOn->count(), 5);
        // 15 per cent is the VAT the worked rates use: 100 without VAT lists as 115.00.
        QCOMPARE(f.txtvat_perc->text(), QStringLiteral("15"));
        // The mode label is data for the finder and never shown to the user.
        QVERIFY(!f.lblChecker->isVisibleTo(&f));
        // The Close button is the window's cancel button, so Escape closes the finder, as
        // escapeBringsTheSaleWindowBackUnchanged relies on.
        QCOMPARE(f.cancelButton(), static_cast<QAbstractButton*>(f.cmdClose));
    }

    void nameSearchListsTheItemsAtTheirVatInclusiveRate()
    {
        // Rates are listed with VAT. Fresh Milk 1L: 5.00 × 1.15 = 5.75, with VAT 0.75. Fresh Milk
        // 2L: 9.00 × 1.15 = 10.35, with VAT 1.35. Two hits plus the header give 3 rows.
        auto& f = openFinder(QStringLiteral("fresh"));
        pressEnter(f.txtKeyword);
        QCOMPARE(f.flxItemDetails->Rows(), 3);
        QCOMPARE(row(1), (QStringList{"1", "1", "6281000010013", "MLK001", "Fresh Milk 1L", "N/A", "0", "5.75",
                                      "4.60", "0.75"}));
        QCOMPARE(row(2), (QStringList{"2", "2", "6281000010020", "MLK002", "Fresh Milk 2L", "N/A", "0", "10.35",
                                      "8.30", "1.35"}));
        // The first hit is current and the list has the focus.
        QCOMPARE(f.flxItemDetails->Row(), 1);
        // QTRY because the focus may move to the list only once events are handled.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.flxItemDetails));
        // A successful search shows no message box. The queue records every box shown.
        QVERIFY(Messages::shown().isEmpty());
    }

    void searches_data()
    {
        // searchOn picks the combo index, keyword is typed, and ids are the expected item ids in
        // list order (empty for no result).
        QTest::addColumn<int>("searchOn");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("ids");

        // A name search is a case-insensitive prefix match: "BUTTER" finds items 8 and 11.
        QTest::newRow("name prefix, any letter case") << int(ItemName) << "BUTTER" << QStringList{"8", "11"};
        QTest::newRow("second Item Name entry") << int(ItemName2) << "butter" << QStringList{"8", "11"};
        QTest::newRow("name keyword trimmed") << int(ItemName) << "  butter " << QStringList{"8", "11"};
        // A leading % lets the keyword match inside the name, not only at its start.
        QTest::newRow("name with % finds contained words") << int(ItemName) << "%milk" << QStringList{"1", "2"};
        // The apostrophe in "o'b" is searched as text and finds O'Brien Shortbread (42), with no
        // message.
        QTest::newRow("name with an apostrophe") << int(ItemName) << "o'b" << QStringList{"42"};
        QTest::newRow("name without a match") << int(ItemName) << "zzz" << QStringList{};
        // * is not a wildcard: "fresh*" finds nothing.
        QTest::newRow("name: * is an ordinary character") << int(ItemName) << "fresh*" << QStringList{};
        // The item code is matched exactly as a number: "12" finds item 40 and "12  " does too.
        // "MLK001" and "AB12" find nothing, even though MLK001 is a stored code.
        QTest::newRow("item code, exact") << int(ItemCode) << "12" << QStringList{"40"};
        QTest::newRow("item code with blanks around") << int(ItemCode) << "12  " << QStringList{"40"};
        QTest::newRow("item code that is no number") << int(ItemCode) << "MLK001" << QStringList{};
        QTest::newRow("item code AB12") << int(ItemCode) << "AB12" << QStringList{};
        // The rate is searched without VAT. 100 finds item 40 (115 with VAT). 5 finds items 1 and
        // 31 (5.75 with VAT). 12.34 finds item 41 (14.191 / 1.15).
        QTest::newRow("sales rate without VAT") << int(SalesRate) << "100" << QStringList{"40"};
        QTest::newRow("sales rate shared by two items") << int(SalesRate) << "5" << QStringList{"1", "31"};
        QTest::newRow("sales rate with decimals") << int(SalesRate) << "12.34" << QStringList{"41"};
        // A rate or stock keyword that is not a number finds nothing and shows no message.
        QTest::newRow("sales rate that is no number") << int(SalesRate) << "abc" << QStringList{};
        QTest::newRow("sales rate with an apostrophe") << int(SalesRate) << "1'0" << QStringList{};
        // The current stock is matched as a number: 480 finds item 12.
        QTest::newRow("current stock") << int(CurrentStock) << "480" << QStringList{"12"};
        QTest::newRow("current stock that is no number") << int(CurrentStock) << "x" << QStringList{};
    }
    // Also checks that the serial column numbers the hits 1, 2, 3 … in list order.
    void searches()
    {
        QFETCH(int, searchOn);
        QFETCH(QString, keyword);
        QFETCH(QStringList, ids);
        auto& f = openFinder(keyword, searchOn);
        pressEnter(f.txtKeyword);
        QCOMPARE(column(0), ids);
        // One serial per hit, starting at 1.
        QStringList serials;
        for (int i = 1; i <= ids.size(); ++i)
            serials << QString::number(i);
        QCOMPARE(column(1), serials);
        QVERIFY(Messages::shown().isEmpty());
        // No result: the focus stays in the keyword box.
        if (ids.isEmpty())
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtKeyword));
    }

    // A keyword of blanks is trimmed and lists every item, while a truly empty box empties the
    // list (enterOnEmptyBoxEmptiesTheList). Both are kept as they are.
    void blankKeywordListsEveryItem()
    {
        auto& f = openFinder(QStringLiteral("   "));
        pressEnter(f.txtKeyword);
        // The expected count comes from the SearchItem source in the database, not from a fixed
        // number.
        const int items = db().scalar(QStringLiteral("select count(*) from SearchItem")).toInt();
        QCOMPARE(f.flxItemDetails->Rows() - 1, items);
        QCOMPARE(column(0).first(), QStringLiteral("1"));
    }

    void listedRateCarriesTheVatToTwoDecimals()
    {
        // 12.34 without VAT: VAT 1.851 shown as 1.85, rate 14.19; the code
        // and name are listed as stored, the barcode with its zeros.
        auto& f = openFinder(QStringLiteral("shi"), ItemName);
        // The stored rate 14.191 gives 12.34 without VAT, so the rate is shown to two decimals
        // rather than as stored.
        pressEnter(f.txtKeyword);
        QCOMPARE(row(1), (QStringList{"41", "1", "000123", "SHI001  ", "Shirt Cotton Large  ", "N/A", "0",
                                      "14.19", "9.00", "1.85"}));
        // After a search, the finder holds the current hit's VAT in ItemVATAmount, rounded the
        // same way as the listed VAT.
        QCOMPARE(f.ItemVATAmount, 1.85);

        // The apostrophe name is searched in the same window, without reopening it.
        f.txtKeyword->setText(QStringLiteral("o'brien"));
        pressEnter(f.txtKeyword);
        // No cost price: the hidden purchase rate reads "0".
        QCOMPARE(row(1).mid(7, 3), (QStringList{"6.90", "0", "0.9"}));
    }

    // The first Enter fills the list. Emptying the box and pressing Enter again clears it back to
    // the header.
    void enterOnEmptyBoxEmptiesTheList()
    {
        auto& f = openFinder(QStringLiteral("fresh"));
        pressEnter(f.txtKeyword);
        QCOMPARE(f.flxItemDetails->Rows(), 3);
        f.txtKeyword->setText(QString());
        f.txtKeyword->setFocus();
        pressEnter(f.txtKeyword);
        QCOMPARE(f.flxItemDetails->Rows(), 1);
        // With no result the focus stays in the keyword box.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtKeyword));
    }

    // The first character typed into an empty box clears the old result at once, and the character
    // is kept. The next Enter then searches "but".
    void firstCharacterIntoEmptyBoxEmptiesTheList()
    {
        auto& f = openFinder(QStringLiteral("fresh"));
        pressEnter(f.txtKeyword);
        f.txtKeyword->setFocus();
        f.txtKeyword->setText(QString());
        // keyClicks is needed here, not setText: clearing reacts to typing into an empty box.
        QTest::keyClicks(f.txtKeyword, QStringLiteral("b"));
        QCOMPARE(f.flxItemDetails->Rows(), 1);
        QCOMPARE(f.txtKeyword->text(), QStringLiteral("b"));
        QTest::keyClicks(f.txtKeyword, QStringLiteral("ut"));
        pressEnter(f.txtKeyword);
        QCOMPARE(column(0), (QStringList{"8", "11"}));
    }

    // Releasing Ctrl in the keyword box steps the search field to the next entry, wrapping from 4
    // back to 0, and empties the list each time.
    void releasingCtrlStepsTheSearchField()
    {
        auto& f = openFinder(QStringLiteral("fresh"));
        // Index 1 also reads "Item Name": it is the second name entry.
        const QStringList expected{"Item Name", "Item Code", "Sales Rate", "Current Stock", "Item Name"};
        const int expectedIndex[] = {1, 2, 3, 4, 0};
        for (int i = 0; i < 5; ++i) {
            f.txtKeyword->setFocus();
            // Enter first, so the step is checked on top of a search, not only on an empty list.
            pressEnter(f.txtKeyword);
            f.txtKeyword->setFocus();
            QTest::keyRelease(f.txtKeyword, Qt::Key_Control);
            QCOMPARE(f.cmbSearchOn->currentIndex(), expectedIndex[i]);
            QCOMPARE(f.cmbSearchOn->currentText(), expected[i]);
            QCOMPARE(f.flxItemDetails->Rows(), 1);
        }
        // Other keys released leave it where it is.
        QTest::keyRelease(f.txtKeyword, Qt::Key_Shift);
        // Shift leaves the index at 0, where the fifth Ctrl release left it.
        QCOMPARE(f.cmbSearchOn->currentIndex(), 0);
    }

    void changingTheSearchFieldEmptiesTheList()
    {
        auto& f = openFinder(QStringLiteral("fresh"));
        pressEnter(f.txtKeyword);
        QCOMPARE(f.flxItemDetails->Rows(), 3);
        // Setting the index from code is enough to empty the list.
        f.cmbSearchOn->setCurrentIndex(ItemCode);
        QCOMPARE(f.flxItemDetails->Rows(), 1);
    }

    // Down in the keyword box moves into the list only when there are hits. With "zzz" the focus
    // stays put.
    void downArrowEntersTheListOnlyWithResults()
    {
        auto& f = openFinder(QStringLiteral("zzz"));
        pressEnter(f.txtKeyword);
        QTest::keyClick(f.txtKeyword, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtKeyword));

        f.txtKeyword->setText(QStringLiteral("fresh"));
        pressEnter(f.txtKeyword);
        f.txtKeyword->setFocus();
        QTest::keyClick(f.txtKeyword, Qt::Key_Down);
        // QTRY because the focus may move to the list only once events are handled.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.flxItemDetails));
    }

    // Enter in the search-field combo box moves the focus on to the keyword box.
    void enterOnTheSearchFieldMovesToTheKeyword()
    {
        auto& f = openFinder(QStringLiteral("fresh"));
        f.cmbSearchOn->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.cmbSearchOn));
        pressEnter(f.cmbSearchOn);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtKeyword));
    }

    // The mode label is compared case-sensitively: "sales" lists nothing and the focus stays in
    // the keyword box.
    void unknownModeSearchesNothing()
    {
        auto& f = openFinder(QStringLiteral("fresh"), ItemName, QStringLiteral("sales"));
        pressEnter(f.txtKeyword);
        QCOMPARE(f.flxItemDetails->Rows(), 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtKeyword));
    }

    // With an empty list, neither the Select button nor Enter in the list closes or unloads the
    // finder.
    void pickWithEmptyListDoesNothing()
    {
        auto& f = openFinder(QStringLiteral("zzz"));
        pressEnter(f.txtKeyword);
        QTest::mouseClick(f.cmdSelect, Qt::LeftButton);
        f.flxItemDetails->setFocus();
        pressEnter(f.flxItemDetails);
        QVERIFY(formLoaded<frmFindItem>());
        QVERIFY(f.isVisible());
    }

    void pickPutsTheItemOnTheBill_data()
    {
        // way is how the hit is picked: "enter" on the first hit, "down" then Enter on the second,
        // "dblclick" on row 1's name cell, or "select" with the Select button. net, gross and vat
        // are the sale window's totals.
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("searchOn");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("vat");

        // Barcode with leading zeros kept, code and name trimmed, the listed
        // rate 14.19 with its VAT 1.85.
        QTest::newRow("Enter on the first hit")
            << "enter" << int(ItemName) << "shi"
            << QStringList{"41", "000123", "SHI001", "Shirt Cotton Large", "14.19", "1", "14.19", "1.85"}
            << "14.19" << "12.34" << "1.85";
        // 100 without VAT: listed 115.00, written as 115.
        QTest::newRow("double click") << "dblclick" << int(SalesRate) << "100"
                                      << QStringList{"40", "6281000010402", "12", "Oat Biscuits 400g", "115", "1",
                                                     "115", "15"}
                                      << "115.00" << "100.00" << "15.00";
        // O'Brien Shortbread: 6.9 on the line, 6.00 gross, VAT 0.90 in the totals but 0.9 on the
        // line.
        QTest::newRow("Select button, apostrophe and letters in the barcode")
            << "select" << int(ItemName) << "o'b"
            << QStringList{"42", "AB0042X", "OBR001", "O'Brien Shortbread", "6.9", "1", "6.9", "0.9"} << "6.90"
            << "6.00" << "0.90";
        // "fresh" lists the 1L first, so Down picks Fresh Milk 2L: 10.35 = 9.00 + VAT 1.35.
        QTest::newRow("Down arrow, then Enter on the second hit")
            << "down" << int(ItemName) << "fresh"
            << QStringList{"2", "6281000010020", "MLK002", "Fresh Milk 2L", "10.35", "1", "10.35", "1.35"}
            << "10.35" << "9.00" << "1.35";
    }
    void pickPutsTheItemOnTheBill()
    {
        QFETCH(QString, way);
        QFETCH(int, searchOn);
        QFETCH(QString, keyword);
        QFETCH(QStringList, line);
        QFETCH(QString, net);
        QFETCH(QString, gross);
        QFETCH(QString, vat);

        auto& s = openSale();
        const int rows = s.FlxItemDetailes->Rows();
        const int r = s.FlxItemDetailes->Row();
        // Row 0 is the header, so the current entry row is at least 1.
        QVERIFY(r >= 1);
        // Its line number is kept to check that the pick leaves it alone.
        const QString sno = s.FlxItemDetailes->TextMatrix(r, frmItemSale::colSNO);

        auto& f = findFromSale(s, keyword);
        // Opening from the sale window sets the mode to SALES and takes the typed text as the
        // keyword.
        QCOMPARE(f.lblChecker->text(), QStringLiteral("SALES"));
        QCOMPARE(f.txtKeyword->text(), keyword);
        // The search field is changed after opening and before Enter, so the rate row searches by
        // Sales Rate.
        f.cmbSearchOn->setCurrentIndex(searchOn);
        pressEnter(f.txtKeyword);
        QVERIFY(f.flxItemDetails->Rows() > 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.flxItemDetails));

        if (way == QLatin1String("enter")) {
            pressEnter(f.flxItemDetails);
        } else if (way == QLatin1String("down")) {
            QTest::keyClick(f.flxItemDetails, Qt::Key_Down);
            QCOMPARE(f.flxItemDetails->Row(), 2);
            pressEnter(f.flxItemDetails);
        } else if (way == QLatin1String("dblclick")) {
            QTest::mouseDClick(f.flxItemDetails->viewport(), Qt::LeftButton, {},
                               cellCentre(f.flxItemDetails, 1, 4));
        } else {
            QTest::mouseClick(f.cmdSelect, Qt::LeftButton);
        }

        // The current row holds the item, QTY is the current cell, no row
        // was added and the line number stayed.
        QCOMPARE(billRow(s, r), line);
        QCOMPARE(s.FlxItemDetailes->Rows(), rows);
        QCOMPARE(s.FlxItemDetailes->TextMatrix(r, frmItemSale::colSNO), sno);
        QCOMPARE(s.FlxItemDetailes->Col(), int(frmItemSale::colQty));
        // The finder's ItemVATAmount matches the VAT written on the line.
        QCOMPARE(f.ItemVATAmount, line.at(7).toDouble());
        // The totals follow.
        QCOMPARE(s.txtNetAmount->text(), net);
        QCOMPARE(s.txtgrossamount->text(), gross);
        QCOMPARE(s.txtVATAmount->text(), vat);
        // A picked line has quantity 1, so the total quantity is 1.
        QCOMPARE(s.txttotqty->text().toDouble(), 1.0);
        // The finder is closed, the sale window shown and enabled, ready to
        // tender, delete or cancel.
        QVERIFY(!formLoaded<frmFindItem>());
        QVERIFY(s.isVisible());
        QVERIFY(s.isEnabled());
        QVERIFY(s.Frame1->isEnabled());
        QVERIFY(s.Frame2->isEnabled());
        QVERIFY(s.cmdSave->isEnabled());
        QVERIFY(s.cmdDelete->isEnabled());
        QVERIFY(s.cmdCancel->isEnabled());
        // New and Edit stay disabled while a bill is being entered.
        QVERIFY(!s.cmdNew->isEnabled());
        QVERIFY(!s.cmdEdit->isEnabled());
        QVERIFY(Messages::shown().isEmpty());
    }

    void cashierTypesANameAndPressesF3()
    {
        // The whole road by keys: the name typed into the entry row's BARCODE
        // cell (its editor still open), F3, Enter to search, Enter to pick.
        auto& s = openSale();
        // The keyword is typed into the grid's BARCODE cell as a cashier would, leaving its editor
        // open.
        EditGrid* g = s.FlxItemDetailes;
        g->setFocus();
        g->setCol(frmItemSale::colBarcode);
        const int r = g->Row();
        QTest::keyClicks(g, QStringLiteral("shi"));
        // The sale window must be active for F3 to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QTest::keyClick(&s, Qt::Key_F3);
        QVERIFY(formLoaded<frmFindItem>());
        auto& f = finder();
        QCOMPARE(f.txtKeyword->text(), QStringLiteral("shi"));
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.txtKeyword));
        // Keys go to whichever widget has the focus, as a real keyboard would send them.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.flxItemDetails));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QVERIFY(!formLoaded<frmFindItem>());
        QCOMPARE(billRow(s, r),
                 (QStringList{"41", "000123", "SHI001", "Shirt Cotton Large", "14.19", "1", "14.19", "1.85"}));
        QCOMPARE(g->Col(), int(frmItemSale::colQty));
        // If an editor is still open on QTY, it must show the cell's value, not the typed "shi".
        QVERIFY(!g->IsEditing() || g->EditText() == g->TextMatrix(r, g->Col()));
        QCOMPARE(s.txtNetAmount->text(), QStringLiteral("14.19"));
        QVERIFY(s.isVisible() && s.isEnabled());
    }

    void pickedLineIsConfirmedAndLaterScansFoldIntoIt()
    {
        // A pick from the entry row, confirmed with Enter, becomes a numbered
        // line of the bill; scanning the same barcode afterwards folds it
        // into one line at the bottom with the quantities added.
        auto& s = openSale();
        EditGrid* g = s.FlxItemDetailes;
        auto& f = findFromSale(s, QStringLiteral("fresh milk 1"));
        pressEnter(f.txtKeyword);
        pressEnter(f.flxItemDetails);
        QVERIFY(!formLoaded<frmFindItem>());
        QCOMPARE(g->Col(), int(frmItemSale::colQty));

        pressEnter(g);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(1, frmItemSale::colSNO), QStringLiteral("1"));
        QCOMPARE(billRow(s, 1).mid(0, 7), (QStringList{"1", "6281000010013", "MLK001", "Fresh Milk 1L", "5.75", "1",
                                                       "5.75"}));
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->Col(), int(frmItemSale::colBarcode));

        for (int i = 0; i < 2; ++i) {
            QTest::keyClicks(g, QStringLiteral("6281000010013"));
            pressEnter(g); // the scan: the line waits in SALES RATE
            pressEnter(g); // the price
            pressEnter(g); // the quantity: the next entry row
        }
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(billRow(s, 1).mid(0, 7), (QStringList{"1", "6281000010013", "MLK001", "Fresh Milk 1L", "5.75", "3",
                                                       "17.25"}));
        QCOMPARE(s.txttotqty->text(), QStringLiteral("3"));
        QCOMPARE(s.txtNetAmount->text(), QStringLiteral("17.25"));
    }

    void pickReplacesTheItemOfTheCurrentRowAndTotalsCountEveryRow()
    {
        auto& s = openSale();
        EditGrid* g = s.FlxItemDetailes;
        // A bill line already on row 1 and the entry row 2 current.
        g->setRows(3);
        const QStringList first{"9", "6281000010099", "BRD001", "Arabic Bread", "2.3", "3", "6.9", "0.3"};
        // Values go into columns 1 to 8, the columns billRow reads.
        for (int c = 0; c < first.size(); ++c)
            g->setTextMatrix(1, c + 1, first[c]);
        g->setRow(2);

        auto& f = findFromSale(s, QStringLiteral("oat"));
        pressEnter(f.txtKeyword);
        pressEnter(f.flxItemDetails);
        // A pick writes only into the current row. Row 1 is untouched, yet the totals count it.
        QCOMPARE(billRow(s, 1), first);
        QCOMPARE(billRow(s, 2).mid(4, 3), (QStringList{"115", "1", "115"}));
        // 6.90 + 115 = 121.90, gross 121.90 / 1.15.
        QCOMPARE(s.txtNetAmount->text(), QStringLiteral("121.90"));
        // 121.90 / 1.15 = 106.00 gross, and 121.90 − 106.00 = 15.90 VAT.
        QCOMPARE(s.txtgrossamount->text(), QStringLiteral("106.00"));
        QCOMPARE(s.txtVATAmount->text(), QStringLiteral("15.90"));

        // The oat line's quantity raised, then another item picked over it:
        // the line is replaced and its QTY goes back to 1.
        g->setTextMatrix(2, frmItemSale::colQty, QStringLiteral("4"));
        g->setRow(2);
        auto& f2 = findFromSale(s, QStringLiteral("fresh milk 1"));
        pressEnter(f2.txtKeyword);
        pressEnter(f2.flxItemDetails);
        QCOMPARE(billRow(s, 2), (QStringList{"1", "6281000010013", "MLK001", "Fresh Milk 1L", "5.75", "1", "5.75",
                                             "0.75"}));
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(s.txtNetAmount->text(), QStringLiteral("12.65"));
    }

    void escapeBringsTheSaleWindowBackUnchanged()
    {
        auto& s = openSale();
        EditGrid* g = s.FlxItemDetailes;
        const int r = g->Row();
        auto& f = findFromSale(s, QStringLiteral("fresh"));
        pressEnter(f.txtKeyword);
        // The sale window is disabled by hand to show that closing the finder enables it again.
        s.setEnabled(false);
        QTest::keyClick(f.flxItemDetails, Qt::Key_Escape);
        QVERIFY(!formLoaded<frmFindItem>());
        QVERIFY(s.isVisible());
        QVERIFY(s.isEnabled());
        // Nothing was written into the bill beyond what the cashier typed.
        QCOMPARE(g->TextMatrix(r, frmItemSale::colBarcode), QStringLiteral("fresh"));
        QCOMPARE(g->TextMatrix(r, frmItemSale::colItemId), QString());
        QCOMPARE(g->TextMatrix(r, frmItemSale::colQty), QString());
    }

    // Closing in any mode but SALES unloads the finder and does not load the sale window.
    void closingInAnotherModeLeavesTheSaleWindowAlone()
    {
        auto& f = openFinder(QStringLiteral("fresh"), ItemName, QStringLiteral("REPORTS"));
        QTest::mouseClick(f.cmdClose, Qt::LeftButton);
        QVERIFY(!formLoaded<frmFindItem>());
        QVERIFY(!formLoaded<frmItemSale>());
    }

    // A pick called in a mode other than SALES writes nothing on the current row and leaves the
    // finder open.
    void pickInAnotherModeWritesNoBill()
    {
        auto& s = openSale();
        auto& f = findFromSale(s, QStringLiteral("fresh"));
        pressEnter(f.txtKeyword);
        f.lblChecker->setText(QStringLiteral("REPORTS"));
        const int r = s.FlxItemDetailes->Row();
        f.DetailsToSales();
        QCOMPARE(s.FlxItemDetailes->TextMatrix(r, frmItemSale::colItemId), QString());
        QVERIFY(formLoaded<frmFindItem>());
    }

    void searchChangesNoData()
    {
        // A fingerprint of every item's id, rate and stock taken before and after the search. "%"
        // matches every name, so every item is listed.
        const QString before = db().scalar(QStringLiteral(
            "select group_concat(itemid || ':' || SalesRate || ':' || StockIn, ',') from Item_Master")).toString();
        auto& f = openFinder(QStringLiteral("%"));
        pressEnter(f.txtKeyword);
        const QString after = db().scalar(QStringLiteral(
            "select group_concat(itemid || ':' || SalesRate || ':' || StockIn, ',') from Item_Master")).toString();
        QCOMPARE(after, before);
    }
};

QUENNOR_TEST_MAIN(TestFindItem)
#include "test_finditem.moc"
