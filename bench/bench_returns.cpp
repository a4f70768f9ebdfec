// Returns and invoice enquiries on a busy shop: builds 60 days of bills
// (300 000 bills on ten tills, with their lines) and 50 000 returns against
// them in a SQLite database behind the program's data source, then times
//   - the till-code search of the sales invoice enquiry over the 60 days,
//     from the Go button to the filled grid (target: 2 s);
//   - the fetch of a sold bill in the return window, with what is left of
//     each line worked out against the returns (target: 50 ms).
//
//   bench_returns [bills]     (default 300000)
#include "BenchSupport.h"
#include "Fixture.h"

#include "app/Session.h"
#include "app/Windows.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/System.h"
#include "returns/frmSalesInvoiceEnquiry.h"
#include "returns/frmSalesreturn.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace {

using bench::median;
using bench::ms;
using bench::out;

const QDate kToday(2026, 12, 5);
constexpr int kDays = 60;
constexpr int kReturns = 50000;

void build(int bills)
{
    QElapsedTimer t;
    t.start();
    Transaction tx;
    // Two lines a bill from the demo shop's items.
    db().exec(QStringLiteral(
                  "with recursive b(i) as (select 1 union all select i + 1 from b where i < ?), "
                  "l(j) as (select 1 union all select 2) "
                  "insert into POS_SalesDetailes select b.i, l.j, m.itemid, m.EAN_Code, m.SalesRate, 1 + (b.i + l.j) % 3, "
                  "1, 1 from b, l join Item_Master m on m.itemid = 1 + (b.i * 7 + l.j * 13) % 31"),
              {bills});
    // The bills: spread over the 60 days up to today, on ten tills.
    db().exec(QStringLiteral(
                  "insert into POS_ItemSale select s.SalesId, s.SalesId, "
                  "date(?, '-' || (? - 1 - (s.SalesId - 1) * ? / ?) || ' days'), 1, 'Cash Customer', "
                  "'TILL' || (1 + s.SalesId % 10), 1 + s.SalesId % 2, 1 + s.SalesId % 2, 2, s.qty, "
                  "round(s.amount / 1.15, 2), round(s.amount - s.amount / 1.15, 2), s.amount, 0, s.amount, 0, 0, '', "
                  "'10:00:00', 0, 1, 1 "
                  "from (select SalesId, sum(SalesQty) as qty, round(sum(SalesQty * SalesRate), 2) as amount "
                  "      from POS_SalesDetailes group by SalesId) s"),
              {kToday.toString(Qt::ISODate), kDays, kDays, bills});
    // The returns: the first line of one bill in six, one piece at a time,
    // and bill 1000 returned piece by piece many times.
    db().exec(QStringLiteral(
                  "with recursive r(i) as (select 1 union all select i + 1 from r where i < ?) "
                  "insert into POS_SalesReturn select r.i, case when r.i <= 20 then 1000 else r.i * 6 end, ?, 'TILL1', 2, 1, "
                  "1, 1, 1, 0.15, 1.15, 0, 1.15, 0, 0, '', '11:00:00', 0, 1, 1 from r"),
              {kReturns, kToday.toString(Qt::ISODate)});
    db().exec(QStringLiteral("insert into POS_SalesReturnsDetails select h.ReturnId, 1, d.ItemId, d.BatchNo, d.SalesRate, "
                             "0.05, 1, 1 from POS_SalesReturn h join POS_SalesDetailes d on d.SalesId = h.InvNo "
                             "and d.SLNO = 1"));
    tx.commit();
    db().exec(QStringLiteral("analyze"));
    out() << QStringLiteral("Built %1 bills, %2 lines, %3 returns in %4 s\n")
               .arg(db().scalar(QStringLiteral("select count(*) from POS_ItemSale")).toInt())
               .arg(db().scalar(QStringLiteral("select count(*) from POS_SalesDetailes")).toInt())
               .arg(db().scalar(QStringLiteral("select count(*) from POS_SalesReturn")).toInt())
               .arg(ms(t) / 1000, 0, 'f', 2);
    out().flush();
}

void timeTillSearch()
{
    QElapsedTimer t;
    t.start();
    auto& e = form<frmSalesInvoiceEnquiry>();
    e.Show();
    out() << QStringLiteral("Sales enquiry opened with today's %1 bills in %2 ms\n")
               .arg(e.flxItemDetails->Rows() - 1)
               .arg(ms(t), 0, 'f', 1);
    e.opttillcode->click();
    e.txttillcode->setText(QStringLiteral("TILL3"));
    QList<double> runs;
    for (int i = 0; i < 3; ++i)
        runs << bench::timed([&] { e.Cmdtillgo->click(); }) * 1000;
    const double m = median(runs);
    out() << QStringLiteral("Till search, 60 days: %1 rows in %2 ms (target 2000 ms) %3\n")
               .arg(e.flxItemDetails->Rows() - 1)
               .arg(m, 0, 'f', 1)
               .arg(m <= 2000 ? QStringLiteral("ok") : QStringLiteral("SLOW"));
    e.Unload();
}

void timeFetch()
{
    openWindow(QStringLiteral("frmSalesreturn"));
    auto& w = form<frmSalesreturn>();
    for (const QString& inv : {QStringLiteral("1000"), QStringLiteral("123456")}) {
        QList<double> runs;
        for (int i = 0; i < 7; ++i) {
            w.FlxItemDetailes->setRows(1);
            w.TxtInVoiceNo->setText(inv);
            runs << bench::timed([&] { w.getinvoice(); }) * 1000;
        }
        const double m = median(runs);
        out() << QStringLiteral("Fetch of bill %1 (%2 lines left) among %3 returns: %4 ms (target 50 ms) %5\n")
                   .arg(inv)
                   .arg(w.FlxItemDetailes->Rows() - 1)
                   .arg(kReturns)
                   .arg(m, 0, 'f', 2)
                   .arg(m <= 50 ? QStringLiteral("ok") : QStringLiteral("SLOW"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::Run run(argc, argv);
    const int bills = argc > 1 ? std::max(run.arg(1, 0), 1000) : 300000;
    bench::Run::freshShop(QString(), true, true);
    sys::setNowOverride([] { return QDateTime(kToday, QTime(12, 0)); });
    testenv::logInAs(2, QStringLiteral("cashier"));
    build(bills);
    timeTillSearch();
    timeFetch();
    return 0;
}
