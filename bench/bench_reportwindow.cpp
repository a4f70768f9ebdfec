// Every button of the report window over a year of a busy shop: about
// 110 000 bills with 440 000 lines, a year of sales returns, purchases,
// purchase returns and damage, 100 000 items with their stock. The window is
// driven as a user drives it (section, type, "All", the year's dates, Show)
// and each Show is timed until its preview holds its first page; the two
// stock-analysis buttons include the refill of their work table. After each
// first page the time to read the whole report is shown as well.
//
//   bench_reportwindow [bills-per-day]     (default 300)
#include "BenchSupport.h"
#include "Fixture.h"

#include "app/Windows.h"
#include "platform/Db.h"
#include "platform/OptionButton.h"
#include "platform/ReportControl.h"
#include "platform/ReportPreview.h"
#include "platform/ReportRender.h"
#include "reports/frmReports.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

using bench::out;
using bench::seconds;

void buildShop(int billsPerDay)
{
    const int days = 365;
    const int bills = billsPerDay * days;
    // The recursive CTE below runs n from 100 to items + 99, adding exactly `items` rows with ids
    // 100 to 100099.
    const int items = 100000;
    QElapsedTimer t;
    t.start();
    Transaction tx;
    // A second warehouse is added so stock and lines can sit at two points.
    db().exec(QStringLiteral("insert into App_WarehouseMaster (warehouseid, name) values (2, 'Branch Store')"));
    // Items beyond the demo shop's, with stock at both sales points.
    db().exec(QStringLiteral(
                  "with recursive i(n) as (select 100 union all select n + 1 from i where n < ?) "
                  "insert into Item_Master select n, 'C' || n, 'Item ' || n, 'Item ' || n, 1, 1 + n % 9, "
                  "1 + n % 50, 2 + n % 60, 1, 1, 1, '2021-01-01', 100 + n % 40, 0, '629' || n, 1 from i"),
              {items + 99});
    // Each item gets one stock row, at warehouse 1 or 2 by the parity of its id. The quantity is
    // its StockIn, and the expiry falls itemid % 365 days into the year.
    db().exec(QStringLiteral("insert into Item_Stock (Item_ID, barcode_no, ItemQty, WarehouseID, ExpDate) "
                             "select itemid, EAN_Code, StockIn, 1 + itemid % 2, "
                             "date('2021-01-01', '+' || (itemid % 365) || ' days') from Item_Master"));
    bench::addCashierShifts(days);
    // Sale lines: 1 to 7 a bill (4 on average).
    db().exec(QStringLiteral(
                  "with recursive b(i) as (select 1 union all select i + 1 from b where i < ?), "
                  "l(j) as (select 1 union all select j + 1 from l where j < 7) "
                  "insert into POS_SalesDetailes select b.i, l.j, m.itemid, m.EAN_Code, m.SalesRate, "
                  "1 + (b.i + l.j) % 3, 1 + b.i % 2, 1 from b, l join Item_Master m on m.itemid = 1 + (b.i * 7919 + l.j * 13) % ? "
                  "where l.j <= 1 + b.i % 7"),
              {bills, items});
    bench::addBillsFromLines(billsPerDay);
    // A return for one bill in twenty, of its first line.
    db().exec(QStringLiteral(
                  "insert into POS_SalesReturn select SalesId / 20, InvNo, InvDate, TillID, UserID, Payment, 1, 1, "
                  "GrosAmount, VatAmount, NetAmount, 0, NetAmount, 0, 0, '', InvTime, ShiftEntryID, 1, 1 "
                  "from POS_ItemSale where SalesId % 20 = 0"));
    // Each return gets the first line of its bill, one piece, under the same id, SalesId / 20.
    db().exec(QStringLiteral(
                  "insert into POS_SalesReturnsDetails select d.SalesId / 20, 1, d.ItemId, d.BatchNo, d.SalesRate, 1, d.Wid, 1 "
                  "from POS_SalesDetailes d where d.SalesId % 20 = 0 and d.SLNO = 1"));
    // Ten purchases a day of twenty lines, at both sales points.
    db().exec(QStringLiteral(
                  "with recursive p(n) as (select 1 union all select n + 1 from p where n < 3650) "
                  "insert into Item_Purchase select n, 5000 + n, date('2021-01-01', '+' || ((n - 1) / 10) || ' days'), "
                  "'10:00:00', 'TILL1', 1, 1, 'Supplier', 'Cr', 18, '', 1 + n % 2, 20, 200, 1000, 150, 0, 1150, '', 0, n, "
                  "1 + n % 2, 1 from p"));
    // Every purchase gets 20 lines, 73 000 in all, each with 10 pieces of an item chosen by
    // (PurchaseId * 131 + j * 17) % items.
    db().exec(QStringLiteral(
                  "with recursive l(j) as (select 1 union all select j + 1 from l where j < 20) "
                  "insert into Item_PurchaseDetails select p.PurchaseId, m.itemid, l.j, 'Group', m.itemname, m.CostRate, 10, "
                  "m.SalesRate, 10 * m.CostRate, m.EAN_Code, 1 from Item_Purchase p, l "
                  "join Item_Master m on m.itemid = 1 + (p.PurchaseId * 131 + l.j * 17) % ?"),
              {items});
    // Every tenth purchase gets a return under its own PurchaseId, 365 in all, each with the first
    // purchase line below.
    db().exec(QStringLiteral(
                  "insert into Item_PurchaseReturn select PurchaseId, InvDate, InvNo, PurchaseId, SupCode, SupName, 1, 1, 1, "
                  "10, 1.5, 11.5, '', SalesPointCode from Item_Purchase where PurchaseId % 10 = 0"));
    db().exec(QStringLiteral(
                  "insert into Item_PurchaseReturnDetails select d.purchaseId, 1, d.ItemId, d.BarcodeNo, d.ItemName, "
                  "d.costRate, 1, d.costRate from Item_PurchaseDetails d where d.purchaseId % 10 = 0 and d.SLNO = 1"));
    // 730 damage entries, two a day, alternate warehouses. The item is 1 + (n * 37) % items.
    db().exec(QStringLiteral(
                  "with recursive e(n) as (select 1 union all select n + 1 from e where n < 730) "
                  "insert into Item_DamageEntry select n, date('2021-01-01', '+' || ((n - 1) / 2) || ' days'), 1 + n % 2, "
                  "1 + (n * 37) % ?, '', 1, 2, 'damaged', 1 from e"),
              {items});
    tx.commit();
    // Statistics are gathered after the commit, before any button is pressed.
    db().exec(QStringLiteral("analyze"));
    out() << QStringLiteral("Built %1 bills, %2 sale lines, %3 items in %4 s\n")
               .arg(bills)
               .arg(db().scalar(QStringLiteral("select count(*) from POS_SalesDetailes")).toInt())
               .arg(db().scalar(QStringLiteral("select count(*) from Item_Master")).toInt())
               .arg(seconds(t), 0, 'f', 2);
    out().flush();
}

// The window is opened through openWindow each time, as the program opens it, and then fetched as
// a form.
frmReports& window()
{
    openWindow(QStringLiteral("frmReports"));
    return form<frmReports>();
}

// The click lands 6 pixels in, at mid-height, on the option's indicator. A missing or hidden
// option is skipped silently, and the press goes on with whatever was chosen before.
void choose(frmReports& w, const QString& name)
{
    auto* o = w.findChild<OptionButton*>(name);
    if (o && o->isVisible())
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
}

// Section, type, "All", the year, Show; the time until the preview holds its
// first page, painted as the preview paints it.
void press(const QString& what, const QString& section, const QString& type, double limit)
{
    auto& w = window();
    choose(w, section);
    choose(w, type);
    // Index 0 of the sales-point list is the "All" choice that the timed presses use.
    w.cmbSalesPoint->setCurrentIndex(0);
    w.dtpFrom->setDate(QDate(2021, 1, 1));
    w.dtpTo->setDate(QDate(2021, 12, 31));
    // If the number of previews has not changed after Show, it counts as a failure.
    const int before = int(w.rpt->previews().size());
    QElapsedTimer t;
    t.start();
    // The timer covers the click, the report run and the painting of the first page.
    QTest::mouseClick(w.cmdShow, Qt::LeftButton);
    if (w.rpt->previews().size() == before) {
        out() << QStringLiteral("%1: FAILED %2\n").arg(what, ReportControl::lastRun().error);
        out().flush();
        return;
    }
    // The first page as the preview paints it.
    const report::ReportDocument& shown = w.rpt->previews().last()->document();
    QImage image(1100, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // This scales like bench_reports: the page width maps to 1100 pixels on both axes.
    p.scale(1100.0 / shown.pageSize().width(), 1100.0 / shown.pageSize().width());
    report::paintPage(p, shown, 0);
    p.end();
    const double s = seconds(t);
    // Then the whole report, as the preview reads it next.
    t.restart();
    // The "whole report" figure is only the time this lastRun call takes.
    const ReportControl::Run r = ReportControl::lastRun();
    const double whole = seconds(t);
    out() << QStringLiteral("%1: first page in %2 s (limit %3 s)%4, the whole report %5 s later   [%6 rows, %7 pages]\n")
               .arg(what)
               .arg(s, 0, 'f', 3)
               .arg(limit, 0, 'f', 0)
               .arg(s > limit ? QStringLiteral("  OVER") : QString())
               .arg(whole, 0, 'f', 3)
               .arg(r.document ? r.document->detailRows : 0)
               .arg(r.document ? r.document->pageCount() : 0);
    out().flush();
    // Every preview the window holds is deleted once its figures are printed.
    for (ReportPreview* pv : w.rpt->previews())
        delete pv;
}

} // namespace

int main(int argc, char** argv)
{
    bench::Run run(argc, argv);
    const int perDay = run.arg(1, 300);
    bench::Run::freshShop(QString(), true, true);
    buildShop(perDay > 0 ? perDay : 300);

    // `section` and `type` are the object names of the option buttons that choose() clicks.
    struct Button {
        const char* what;
        const char* section;
        const char* type;
    };
    const Button buttons[] = {
        {"Sales: date wise", "optSales", "optDayBook"},
        {"Sales: sales point wise", "optSales", "optSalesSalesPointWise"},
        {"Sales: invoice wise", "optSales", "optSalesInvoiceWise"},
        {"Sales: item wise", "optSales", "optSalesItemWise"},
        {"Purchases: date wise", "optPurchase", "optPurchaseDateWise"},
        {"Purchases: sales point wise", "optPurchase", "optPurchaseSalesPoint"},
        {"Purchases: item wise", "optPurchase", "optPurchaseItemWise"},
        {"Purchases: invoice wise", "optPurchase", "optPurchaseInvoiceWise"},
        {"Sales returns: date wise", "optSalesReturns", "optSReturnDateWise"},
        {"Sales returns: sales point wise", "optSalesReturns", "optSReturnSalesPointWise"},
        {"Sales returns: item wise", "optSalesReturns", "optSReturnItemWise"},
        {"Purchase returns: date wise", "optPurchaseReturns", "optPReturnDateWise"},
        {"Purchase returns: sales point wise", "optPurchaseReturns", "optPReturnSalesPointWise"},
        {"Purchase returns: item wise", "optPurchaseReturns", "optPReturnItemWise"},
        {"Stock: expiry list", "optStock", "optExpiryList"},
        {"Stock: damage", "optStock", "OptDamage"},
    };
    // The report buttons have a 3 s limit. The two stock buttons below get 5 s because their time
    // includes refilling the work table.
    for (const Button& b : buttons)
        press(QString::fromLatin1(b.what), QString::fromLatin1(b.section), QString::fromLatin1(b.type), 3);
    press(QStringLiteral("Stock: with minus stock (refill included)"), QStringLiteral("optStock"),
          QStringLiteral("optDeadLInes"), 5);
    press(QStringLiteral("Stock: sales point wise (refill included)"), QStringLiteral("optStock"),
          QStringLiteral("optWareHouse"), 5);
    return 0;
}
