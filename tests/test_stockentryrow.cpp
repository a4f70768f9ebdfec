// The stock entry row shared by the opening-stock and purchase windows: its
// number rules, the average cost, and the add step in both of its settings
// (duplicates by name or by id, the new line or the last row current after
// the sort), driven by keys on a small window of its controls.
#include "Fixture.h"
#include "StockEntryDriver.h"

#include "app/StockEntryRow.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QtTest>

using namespace testenv;
using namespace stockentry;

namespace {

const QString kShop = QStringLiteral(
    "insert into Item_MerchandizeCategory(MCID,MerchandizeCategory) values(1,'Food'),(2,'Fozen'),(3,'Toys');\n"
    "insert into Item_Master(itemid,itemname,MCId,CostRate,SalesRate,StockIn,Stockout) values"
    "(11,'Apple',1,5,9,10,0),(12,'Bread',1,2,3,0,0),(13,'Butter',1,4,6,0,2),(14,'Ball',3,1,2,5,0);\n");

// A window holding just the controls of an entry row.
class RowWindow : public Form {
public:
    explicit RowWindow(StockEntryOptions options)
    {
        setObjectName(QStringLiteral("rowWindow"));
        int left = 0;
        const auto box = [&](const char* name) {
            TextBox* t = addTextBox(name, left, 0, 900, 300);
            left += 900;
            return t;
        };
        c.txtitemgroup = box("txtitemgroup");
        c.txtItemName = box("txtItemName");
        c.txtpurchaseqty = box("txtpurchaseqty");
        c.txtpurrate = box("txtpurrate");
        c.txtpurrate->setEnabled(false);
        c.txtsalesrate = box("txtsalesrate");
        c.txttotamount = box("txttotamount");
        c.txttotamount->setReadOnly(true);
        c.txtstockinhand = box("txtstockinhand");
        c.txtpcscost = box("txtpcscost");
        c.txtavgcost = box("txtavgcost");
        c.txtmcid = box("txtmcid");
        c.txtitemid = box("txtitemid");
        c.txtslno = box("txtslno");
        c.txttotqty = box("txttotqty");
        c.txttotitems = box("txttotitems");
        c.txtgrossamount = box("txtgrossamount");
        c.txtVATtotal = box("txtVATtotal");
        c.txtvat_perc = box("txtvat_perc");
        c.txtdiscountamount = box("txtdiscountamount");
        c.txtNetAmount = box("txtNetAmount");
        for (TextBox* t : {c.txtstockinhand, c.txtpcscost, c.txtavgcost, c.txtmcid, c.txtitemid, c.txtslno})
            t->setFocusPolicy(Qt::NoFocus);
        c.flxitemgroup = new FlexGrid(this);
        c.flxitemgroup->setObjectName(QStringLiteral("flxitemgroup"));
        c.flxitemgroup->setFormatString(QStringLiteral("Item Group|mcid"));
        c.flxitemgroup->hide();
        c.flxitemlist = new FlexGrid(this);
        c.flxitemlist->setObjectName(QStringLiteral("flxitemlist"));
        c.flxitemlist->setFormatString(QStringLiteral("Item|Sales|CR|Code"));
        c.flxitemlist->hide();
        c.FlxItemDetailes = new FlexGrid(this);
        c.FlxItemDetailes->setObjectName(QStringLiteral("FlxItemDetailes"));
        c.FlxItemDetailes->setFormatString(QStringLiteral("ID|Sl|Group|Item|Qty|Rate|SRate|Tot|Avg"));
        c.FlxItemDetailes->setRows(2);
        place(c.FlxItemDetailes, 0, 600, 9000, 3000);
        c.slno = &slno;
        row = new StockEntryRow(this, c, std::move(options));
        resizeTwips(19000, 4000);
    }
    StockEntryControls c;
    StockEntryRow* row = nullptr;
    qint16 slno = 0;
};

QStringList column(const FlexGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r)
        out << g->TextMatrix(r, col);
    return out;
}

} // namespace

class TestStockEntryRow : public QObject {
    Q_OBJECT
private slots:
    void init() { freshDatabase(kShop); }

    void numberRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quantity");
        QTest::addColumn<bool>("rate");
        QTest::newRow("whole") << "5" << true << true;
        QTest::newRow("whole with point") << "5.0" << true << true;
        QTest::newRow("blanks") << " 12 " << true << true;
        QTest::newRow("half") << "2.5" << false << true;
        QTest::newRow("zero") << "0" << false << true;
        QTest::newRow("point five") << ".5" << false << true;
        QTest::newRow("negative") << "-1" << false << false;
        QTest::newRow("grouped") << "1,000" << false << false;
        QTest::newRow("letters") << "5x" << false << false;
        QTest::newRow("two points") << "1.2.3" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("point") << "." << false << false;
    }
    void numberRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, quantity);
        QFETCH(bool, rate);
        QCOMPARE(isWholeQuantity(text), quantity);
        QCOMPARE(isRate(text), rate);
    }

    void averageCostRounds_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("c");
        QTest::addColumn<double>("avg");
        QTest::newRow("stock and new") << 5.0 << 8.0 << 10.0 << 5.0 << 6.0;
        QTest::newRow("numerator rounded first") << 3.0 << 7.333 << 0.0 << 0.0 << 7.33;
        QTest::newRow("half to even") << 8.0 << 0.765625 << 0.0 << 0.0 << 0.76;  // 6.125 / 8
        QTest::newRow("no units: the rate") << 3.0 << 2.5 << -3.0 << 9.0 << 2.5;
        QTest::newRow("negative stock") << 5.0 << 4.0 << -1.0 << 3.0 << 4.25;
    }
    void averageCostRounds()
    {
        QFETCH(double, q);
        QFETCH(double, r);
        QFETCH(double, s);
        QFETCH(double, c);
        QFETCH(double, avg);
        QCOMPARE(averageCost(q, r, s, c), avg);
    }

    // A stored entry's lines of an item taken back out of its stock and
    // cost: the base its edit averages the new lines on.
    void storedLinesTakenOut_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("lines"); // "qty@rate ..." in booking order
        QTest::addColumn<double>("baseStock");
        QTest::addColumn<double>("baseCost");
        QTest::addColumn<bool>("givesBack");
        // 10 at 4.00, then 10 at 6.00 gave 20 at 5.00.
        QTest::newRow("the cost before") << 20.0 << 5.0 << "10@6" << 10.0 << 4.0 << true;
        // 35 at 17.00, then 6 at 18.50 gave 41 at 17.22 (value left 595.02).
        QTest::newRow("rounded cost, the cent before") << 41.0 << 17.22 << "6@18.5" << 35.0 << 17.0 << true;
        // Then another station's 10 at 7.00 gave 30 at 5.67.
        QTest::newRow("a purchase since stays in") << 30.0 << 5.67 << "10@6" << 20.0 << 5.5 << true;
        // Two lines of the item, one on the other.
        QTest::newRow("two lines") << 40.0 << 6.5 << "20@8 10@6" << 10.0 << 4.0 << true;
        // Nothing left: the stored cost stays.
        QTest::newRow("no stock left") << 4.0 << 3.0 << "4@3" << 0.0 << 3.0 << true;
        // 10 at 4.00 plus 10 at 6.00, 15 sold since: the stored cost stays,
        // and no base gives it back.
        QTest::newRow("sold past the lines") << 5.0 << 5.0 << "10@6" << -5.0 << 5.0 << false;
        // 10 at 0.00 plus 10 at 1.01 gave 0.50: the value left (-0.10) is
        // below 0 only since 0.505 was rounded down; 0.00 gives 0.50 back.
        QTest::newRow("value left below 0") << 20.0 << 0.5 << "10@1.01" << 10.0 << 0.0 << true;
        // 100 at 0.00 plus 100 at 10.01 gave 5.00: 0.00, far under the
        // present cost, is the base.
        QTest::newRow("base far under the cost") << 200.0 << 5.0 << "100@10.01" << 100.0 << 0.0 << true;
        // A cost set by hand under what the lines give from any base stays.
        QTest::newRow("cost under every base") << 20.0 << 0.1 << "10@1.01" << 10.0 << 0.1 << false;
    }
    void storedLinesTakenOut()
    {
        QFETCH(double, stock);
        QFETCH(double, cost);
        QFETCH(QString, lines);
        QFETCH(double, baseStock);
        QFETCH(double, baseCost);
        QFETCH(bool, givesBack);
        QList<StoredLine> stored;
        for (const QString& l : lines.split(QLatin1Char(' ')))
            stored << StoredLine{l.section(QLatin1Char('@'), 0, 0).toDouble(),
                                 l.section(QLatin1Char('@'), 1).toDouble()};
        const StockBase base = withoutStoredLines(stock, cost, stored);
        QCOMPARE(base.stock, baseStock);
        QCOMPARE(base.cost, baseCost);
        QCOMPARE(base.givesBackCost, givesBack);
        if (givesBack)
            QCOMPARE(averageLines(base.stock, base.cost, stored), cost);
    }

    // Duplicates by item id, the last row current after the sort.
    void linesByIdKeepRowNumber()
    {
        RowWindow w({});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickInto(w.c.txtitemgroup);

        addStockLine("Fo", "App", "5", "8", "12");
        QVERIFY2(Messages::shown().isEmpty(), qPrintable(Messages::texts().join('/')));
        const FlexGrid* g = w.c.FlxItemDetailes;
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, colItemId), QStringLiteral("11"));
        QCOMPARE(g->TextMatrix(1, colAvgCost), QStringLiteral("6.00"));
        QCOMPARE(focusedName(), QStringLiteral("txtitemgroup"));
        QVERIFY(w.c.txtitemid->text().isEmpty());

        addStockLine("Fo", "Br", "2", "2", "3");
        addStockLine("Fo", "Bu", "1", "4", "6");
        QCOMPARE(column(g, colSlNo), (QStringList{"3", "2", "1"}));
        QCOMPARE(g->Row(), 3);
        QCOMPARE(w.c.txtgrossamount->text(), QStringLiteral("48.00"));
        QCOMPARE(w.c.txttotitems->text(), QStringLiteral("3"));

        // The same item again (by id).
        addStockLine("Fo", "App", "1", "8", "12");
        QCOMPARE(Messages::last(), QString::fromLatin1(kDuplicate));
        QCOMPARE(g->Rows(), 4);
    }

    // Duplicates by the typed name, the new line current after the sort.
    void linesByNameFollowNewLine()
    {
        StockEntryOptions o;
        o.duplicate = StockEntryOptions::Duplicate::ByName;
        o.currentAfterSort = StockEntryOptions::CurrentAfterSort::NewLine;
        o.itemListHasCode = true;
        o.groupChangeEmptiesItemId = true;
        o.itemSearchNeedsGroupText = false;
        RowWindow w(o);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickInto(w.c.txtitemgroup);

        addStockLine("Fo", "App", "5", "8", "12");
        addStockLine("Fo", "Br", "2", "2", "3");
        const FlexGrid* g = w.c.FlxItemDetailes;
        QCOMPARE(column(g, colSlNo), (QStringList{"2", "1"}));
        QCOMPARE(g->Row(), 1);
        // The same name again.
        addStockLine("Fo", "App", "1", "8", "12");
        QCOMPARE(Messages::last(), QString::fromLatin1(kDuplicate));

        // With the group box empty, typing an item searches the last group.
        clickInto(w.c.txtitemgroup);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        keyAtFocus(Qt::Key_Backspace);
        QVERIFY(w.c.txtitemid->text().isEmpty());
        clickInto(w.c.txtItemName);
        keyAtFocus(Qt::Key_A, Qt::ControlModifier);
        typeAtFocus("Bu");
        QVERIFY(!w.c.flxitemlist->isHidden());
        QCOMPARE(w.c.flxitemlist->TextMatrix(1, 0), QStringLiteral("Butter"));
        QCOMPARE(w.c.flxitemlist->TextMatrix(1, 3), QString());
    }
};

QUENNOR_TEST_MAIN(TestStockEntryRow)
#include "test_stockentryrow.moc"
