// The item finder's searches on a large item list: the sales-rate search
// (through the index on Item_Master (SalesRate)) and the current-stock search,
// at 10,000 and at 100,000 items. The rate search should stay flat: at
// 100,000 items within 1.5 times its time at 10,000.
#include "Fixture.h"

#include "catalogue/frmFindItem.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/Printer.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTextStream>

#include <algorithm>

namespace {

QTextStream out(stdout);

// Items 1000 on, with rates spread so that one rate matches a handful of
// items; every item has a stock row. One transaction, one statement each.
void addItems(int upTo)
{
    Transaction tx;
    db().exec(QStringLiteral(
                  "with recursive n(i) as (select 1000 union all select i + 1 from n where i < ?) "
                  "insert into Item_Master (itemid, itemcode, itemname, itemnameArabic, SalesRate, CostRate, EAN_Code) "
                  "select i, 'B' || i, 'Bench item ' || i, null, round(1 + (i % 20000) * 0.05, 2), 1, "
                  "'29' || substr('0000000000' || i, -11) from n where i > coalesce((select max(itemid) from "
                  "Item_Master where itemid >= 1000), 999)"),
              {upTo + 999});
    db().exec(QStringLiteral(
                  "insert into Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID) "
                  "select itemid, EAN_Code, itemid % 50, 1 from Item_Master m where itemid >= 1000 and not exists "
                  "(select 1 from Item_Stock s where s.Item_ID = m.itemid)"));
    tx.commit();
    db().exec(QStringLiteral("analyze"));
}

// The median time of a search, in milliseconds, and the rows it listed.
double timeSearch(const QString& searchOn, const QString& keyword, int* rows)
{
    auto& f = form<frmFindItem>();
    f.lblChecker->setText(QString::fromLatin1(frmFindItem::kModeSales));
    f.cmbSearchOn->setCurrentIndex(f.cmbSearchOn->findText(searchOn));
    f.txtKeyword->setText(keyword);
    QList<double> times;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer t;
        t.start();
        f.GetSalesItems();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    *rows = f.flxItemDetails->Rows() - 1;
    return times[times.size() / 2];
}

struct Timing {
    double rate = 0, stock = 0;
};

Timing measure(int items)
{
    addItems(items);
    // A rate the list holds: that of item 1500 as the finder shows it.
    const QString rate =
        db().scalar(QStringLiteral("select salesrate from SearchItem where itemid = 1500")).toString();
    Timing t;
    int rateRows = 0, stockRows = 0;
    t.rate = timeSearch(QStringLiteral("Sales Rate"), rate, &rateRows);
    t.stock = timeSearch(QStringLiteral("Current Stock"), QStringLiteral("7"), &stockRows);
    out << QStringLiteral("%1 items: Sales Rate %2: %3 rows in %4 ms; Current Stock 7: %5 rows in %6 ms\n")
               .arg(db().scalar(QStringLiteral("select count(*) from Item_Master")).toInt())
               .arg(rate)
               .arg(rateRows)
               .arg(t.rate, 0, 'f', 2)
               .arg(stockRows)
               .arg(t.stock, 0, 'f', 2);
    out.flush();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    testenv::init();
    testenv::freshDatabase(QString(), true);
    printer().setOutputMode(Printer::OutputMode::RecordOnly);

    const Timing small = measure(10000);
    const Timing large = measure(100000);
    const double ratio = large.rate / std::max(small.rate, 0.001);
    out << QStringLiteral("Sales Rate search at 100,000 items: %1 times its time at 10,000 (flat: within 1.5): %2\n")
               .arg(ratio, 0, 'f', 2)
               .arg(ratio <= 1.5 ? QStringLiteral("yes") : QStringLiteral("NO"));
    out << QStringLiteral("Current Stock search at 100,000 items: %1 times its time at 10,000 (linear: about 10)\n")
               .arg(large.stock / std::max(small.stock, 0.001), 0, 'f', 2);
    forms::releaseAll();
    testenv::finish();
    return ratio <= 1.5 ? 0 : 1;
}
