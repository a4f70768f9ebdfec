// Purchases in a shop with 100 000 items and a year of purchases (20 a day,
// 10 lines each, with their vouchers): times a 200-line purchase saved from
// the purchase window against the same statements run bare in one
// transaction, and opening the purchase finder and loading a 200-line
// purchase into the purchase window.
//
//   bench_purchase [rounds]     (default 5)
#include "BenchSupport.h"
#include "Fixture.h"

#include "app/AccountModule.h"
#include "app/NumberText.h"
#include "app/Session.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/OptionButton.h"
#include "platform/System.h"
#include "purchase/frmFindPurchase.h"
#include "purchase/frmItemPurchase.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <algorithm>

namespace {

using bench::median;
using bench::out;
using bench::seconds;
// Fixed clock for the run. main returns it through sys::setNowOverride, and buildShop ends the
// year of purchases on its date, so the windows and the built data agree on what today is.
const QDateTime kNow(QDate(2026, 12, 3), QTime(10, 0, 0));
constexpr int kItems = 100000;
constexpr int kPerDay = 20;
constexpr int kDays = 365;
constexpr int kLines = 200;

// Everything is inserted in one transaction and committed once. `analyze` runs after the commit,
// so the planner has statistics for the full tables before anything is timed.
void buildShop()
{
    QElapsedTimer t;
    t.start();
    Transaction tx;
    // The recursive CTE counts i from 1 to kItems. That gives item ids 1001 to 101000, and item
    // 1000 + i is named 'Bench Item i', which fillPurchase relies on.
    db().exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                             "insert into Item_Master (itemid, itemcode, itemname, MCId, CostRate, SalesRate, StockIn, "
                             "Stockout) select 1000 + i, 'B' || i, 'Bench Item ' || i, 1 + i % 11, 1 + i % 50, "
                             "2 + i % 50, 100, 0 from n"),
              {kItems});
    const int purchases = kPerDay * kDays;
    // Each purchase p.i gets ten lines (l.j from 1 to 10), all with quantity 3, rate 5 and amount
    // 15. The item is 1001 + (p.i * 37 + l.j * 101) % kItems, which always falls in the existing
    // range. For example, p = 1, j = 1 gives 1139, named 'Bench Item 139'. The insert has no
    // column list, so the values follow the table's column order.
    db().exec(QStringLiteral("with recursive p(i) as (select 1 union all select i + 1 from p where i < ?), "
                             "l(j) as (select 1 union all select j + 1 from l where j < 10) "
                             "insert into Item_PurchaseDetails select p.i, 1001 + (p.i * 37 + l.j * 101) % ?, l.j, "
                             "'Bench', 'Bench Item ' || (1 + (p.i * 37 + l.j * 101) % ?), 5, 3, 7, 15, 1, 1 from p, l"),
              {purchases, kItems, kItems});
    // Purchase i lands (i - 1) / kPerDay days after the first day. With 20 a day and 7300
    // purchases, purchase 7300 is 364 days in, on kNow's date. Odd and even i alternate between
    // two suppliers and between the two values of each parity-based column. Every built purchase
    // has 10 lines and carries i as its transaction number.
    db().exec(QStringLiteral("with recursive p(i) as (select 1 union all select i + 1 from p where i < ?) "
                             "insert into Item_Purchase select i, 10000 + i, date(?, '+' || ((i - 1) / ?) || ' days'), "
                             "'09:00:00', 'TILL1', 1, 1 + i % 2, case i % 2 when 0 then 'Al Wadi Dairy Supplies' else "
                             "'Najd Foods Trading' end, case i % 2 when 0 then 'Cr' else 'Dr' end, 18 + i % 2, '', "
                             "2 - i % 2, 10, 30, 150, 22.5, 0, 172.5, 'x', 0, i, 1, 1 from p"),
              {purchases, kNow.date().addDays(1 - kDays), kPerDay});
    // One voucher is made per purchase, numbered by PurchaseId and carrying the purchase's date,
    // amount and transaction number. ToAspect is 1 when Payment is 1, and the supplier's ledger
    // otherwise.
    db().exec(QStringLiteral("insert into AC_Voucher (Vno, VDate, ByAspect, ToAspect, Amount, Narration, vType, "
                             "TransNo, UVNo, wid, wid1) select PurchaseId, InvDate, 3, case Payment when 1 then 1 else "
                             "SupLedgerId end, NetAmount, 'Invoice No : ' || InvNo, 'PURCHASE', TransNo, '@', 1, 1 "
                             "from Item_Purchase"));
    tx.commit();
    db().exec(QStringLiteral("analyze"));
    out() << QStringLiteral("Built %1 items, %2 purchases with %3 lines in %4 s\n")
               .arg(kItems)
               .arg(purchases)
               .arg(purchases * 10)
               .arg(seconds(t), 0, 'f', 2);
    out().flush();
}

// A 200-line purchase on the window, lines written into the grid.
void fillPurchase(frmItemPurchase& w, int round)
{
    // Each round uses a different invoice number, 90000 + round, so no two saves share one.
    w.TxtInVoiceNo->setText(QString::number(90000 + round));
    FlexGrid* g = w.FlxItemDetailes;
    // Row 0 is the header. Rows 1 to kLines hold the lines.
    g->setRows(1 + kLines);
    for (int i = 1; i <= kLines; ++i) {
        // This keeps item ids within 1001 to 101000, and the name written below matches the built
        // item. For example, round 0, i = 1 gives 1390, named 'Bench Item 390'. Because 389 * 200
        // < kItems, the 200 items in a round are all distinct.
        const int item = 1000 + (round * 997 + i * 389) % kItems + 1;
        g->setTextMatrix(i, frmItemPurchase::colId, QString::number(item));
        // Serial numbers run backwards, from kLines down to 1.
        g->setTextMatrix(i, frmItemPurchase::colSlNo, QString::number(kLines + 1 - i));
        g->setTextMatrix(i, frmItemPurchase::colGroup, QStringLiteral("Bench"));
        g->setTextMatrix(i, frmItemPurchase::colName, QStringLiteral("Bench Item %1").arg(item - 1000));
        // Quantity 3 at rate 5.00 gives the amount 15.00 written below.
        g->setTextMatrix(i, frmItemPurchase::colQty, QStringLiteral("3"));
        g->setTextMatrix(i, frmItemPurchase::colPurRate, QStringLiteral("5.00"));
        g->setTextMatrix(i, frmItemPurchase::colSalesRate, QStringLiteral("7.00"));
        g->setTextMatrix(i, frmItemPurchase::colAmount, QStringLiteral("15.00"));
        g->setTextMatrix(i, frmItemPurchase::colAvgCost, QStringLiteral("4.50"));
    }
    w.getTotQtyAmount();
}

// The statements of the same save, run bare in one transaction.
void bareSave(int round)
{
    Transaction tx;
    // A single transaction number ties the purchase header to its voucher.
    const qint64 trNo = nextTransNo();
    const qint64 id = db().nextKey(QStringLiteral("Item_Purchase"), QStringLiteral("PurchaseId"));
    // The 23 columns are positional. The totals follow from the lines: 600 pieces, a gross of
    // 3000, 450 at 15 % and a net of 3450 for 200 lines.
    db().exec(QStringLiteral("insert into Item_Purchase values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1)"),
              {id, 80000 + round, kNow.date(), kNow.time(), QStringLiteral("TILL1"), 1, 2,
               QStringLiteral("Najd Foods Trading"), QStringLiteral("Dr"), 19, QString(), 1, kLines, 3 * kLines,
               15.0 * kLines, 2.25 * kLines, 0, 17.25 * kLines, QStringLiteral("words"), 0, trNo});
    for (int i = 1; i <= kLines; ++i) {
        // These multipliers differ from fillPurchase's, so the bare rows use other items. Both
        // loops here use the same formula, so the stock update reaches exactly the items just
        // inserted.
        const int item = 1000 + (round * 991 + i * 383) % kItems + 1;
        db().exec(QStringLiteral("insert into Item_PurchaseDetails values(?,?,?,?,?,?,?,?,?,1,1)"),
                  {id, item, kLines + 1 - i, QStringLiteral("Bench"), QStringLiteral("Bench Item"), 5, 3, 7, 15});
    }
    for (int i = 1; i <= kLines; ++i) {
        const int item = 1000 + (round * 991 + i * 383) % kItems + 1;
        db().exec(QStringLiteral("update Item_Master set StockIn = coalesce(StockIn,0) + ?,SalesRate = ?,CostRate = ? "
                                 "where Itemid = ?"),
                  {3, 7, 4.5, item});
    }
    // The voucher amount matches the header's net, 17.25 * 200 = 3450.
    postVoucher(kNow.date(), 3, 1, 17.25 * kLines, QStringLiteral("Invoice No : bare"), QStringLiteral("PURCHASE"),
                trNo, 1, 1);
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    bench::Run run(argc, argv);
    // At least one round always runs, so the medians below always have a value.
    const int rounds = std::max(1, run.arg(1, 5));
    bench::Run::freshShop(QString(), true, true);
    testenv::logInAs(1, QStringLiteral("admin"));
    // This is set before buildShop, so the window's date is the last day of the built year.
    sys::setNowOverride([] { return kNow; });
    buildShop();

    frmItemPurchase& w = form<frmItemPurchase>();
    w.Show();

    // A 200-line save against its bare statements.
    QList<double> saves, bares;
    for (int r = 0; r < rounds; ++r) {
        // Each round starts a fresh purchase and takes supplier code 2 before the lines are
        // written. Only the save click itself is timed.
        w.cmdNew_Click();
        w.txtSupcode->setText(QStringLiteral("2"));
        w.GetSuppliers();
        fillPurchase(w, r);
        saves << bench::timed([&] { w.cmdSave_Click(); });
        // A grid back to two rows, together with check == 1, is taken as a completed save.
        // Otherwise the run stops with the last message shown.
        if (w.check != 1 || w.FlxItemDetailes->Rows() != 2)
            qFatal("the save did not complete: %s", qPrintable(testenv::Messages::last()));
        // The bare statements run in the same round, right after the window's save, so both see a
        // database of about the same size.
        bares << bench::timed([&] { bareSave(r); });
    }
    const double save = median(saves), bare = median(bares);
    // The save passes when its median is at most twice the bare median.
    out() << QStringLiteral("200-line save: %1 ms (bare statements %2 ms, ratio %3; target at most 2) %4\n")
               .arg(save * 1000, 0, 'f', 1)
               .arg(bare * 1000, 0, 'f', 1)
               .arg(save / bare, 0, 'f', 2)
               .arg(save <= 2 * bare ? QStringLiteral("OK") : QStringLiteral("SLOW"));
    out().flush();

    // Opening the finder and loading the last 200-line purchase.
    const qint64 last = db().scalar(QStringLiteral("select max(PurchaseId) from Item_Purchase where TotItems = ?"),
                                    {kLines})
                            .toLongLong();
    QList<double> opens, loads;
    for (int r = 0; r < rounds; ++r) {
        // The window is cancelled first, so every round enters Edit from the same state.
        w.cmdCancel_Click();
        QElapsedTimer t;
        t.start();
        // The open time runs from the Edit click until the finder form is at hand, including the
        // rows it lists.
        w.cmdEdit_Click();
        frmFindPurchase& f = form<frmFindPurchase>();
        opens << seconds(t);
        const int listed = f.flxItemDetails->Rows() - 1;
        t.restart();
        // The purchase-id option is chosen before its text is set, then Go loads that purchase
        // into the purchase window.
        f.optPurID->setValue(true);
        f.txtPurchaseId->setText(QString::number(last));
        f.cmdGo2_Click();
        loads << seconds(t);
        // The load expects the two rows an empty grid has plus one row per line: kLines + 2.
        if (w.loadedPurchase != last || w.FlxItemDetailes->Rows() != kLines + 2)
            qFatal("the purchase was not loaded");
        if (r == 0)
            out() << QStringLiteral("(the finder lists %1 purchases of yesterday and today)\n").arg(listed);
        // Events queued during the round are handled before the next one starts.
        QCoreApplication::processEvents();
    }
    const double open = median(opens), load = median(loads);
    // The target is for open and load together, under 0.5 s.
    out() << QStringLiteral("Finder opened in %1 ms, 200-line purchase loaded in %2 ms: %3 ms (target under 500) %4\n")
               .arg(open * 1000, 0, 'f', 1)
               .arg(load * 1000, 0, 'f', 1)
               .arg((open + load) * 1000, 0, 'f', 1)
               .arg(open + load < 0.5 ? QStringLiteral("OK") : QStringLiteral("SLOW"));
    out().flush();
    return 0;
}
