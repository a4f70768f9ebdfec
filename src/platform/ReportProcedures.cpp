/*
 * Provides the embedded database's own sp_GetStockPeriodicAnalyzer and the date parsing its
 * arguments use. procedureDate tries several written forms of a date in turn.
 * stockPeriodicAnalyzer turns both arguments into dates and fills rptStockPeriodicAnalyzer with a
 * single insert ... select over a union of every stock movement, inside a transaction.
 * registerReportProcedures hands that function to the database layer under the procedure's name.
 */
#include "platform/ReportProcedures.h"

#include "platform/Db.h"
#include "platform/System.h"

#include <QLocale>

QDate procedureDate(const QString& text)
{
    // The forms are tried in order and the first valid one wins: the program's short date, then
    // ISO from the first ten characters (so a time after them is ignored), then d/M/yyyy, then
    // d-MMM-yyyy with C-locale month names. If none matches, the result is an invalid date.
    const QString s = text.trimmed();
    QDate d = sys::parseShortDate(s);
    if (!d.isValid())
        d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QLocale::c().toDate(s, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QLocale::c().toDate(s, QStringLiteral("d-MMM-yyyy"));
    return d;
}

namespace {

// Every stock movement: item, sales point, date, quantity in, quantity out.
const char* const kMovements =
    "select d.ItemId as item, coalesce(p.SalesPointCode, 1) as wid, p.InvDate as day,"
    "       d.PurchaseQty as qin, 0 as qout"
    "  from Item_PurchaseDetails d join Item_Purchase p on p.PurchaseId = d.purchaseId"
    " union all "
    "select d.ItemId, coalesce(o.Wid, 1), o.entryDate, d.Qty, 0"
    "  from Item_OpeningStockDetails d join Item_OpeningStock o on o.entryId = d.entryId"
    " union all "
    "select d.ItemId, coalesce(d.Wid, 1), r.RetDate, d.SalesQty, 0"
    "  from POS_SalesReturnsDetails d join POS_SalesReturn r on r.ReturnId = d.ReturnId"
    " union all "
    "select d.ItemId, coalesce(d.Wid, 1), s.InvDate, 0, d.SalesQty"
    "  from POS_SalesDetailes d join POS_ItemSale s on s.SalesId = d.SalesId"
    " union all "
    "select d.ItemId, coalesce(r.SalesPointCode, 1), r.ReturnDate, 0, d.ReturnQty"
    "  from Item_PurchaseReturnDetails d join Item_PurchaseReturn r on r.ReturnId = d.ReturnId"
    " union all "
    "select ItemId, coalesce(SalesPointCode, 1), EntryDate, 0, Qty from Item_DamageEntry"
    " union all "
    // The stock the item master holds beyond the recorded lines: held before
    // any recorded movement, at the first sales point.
    "select m.itemid, (select coalesce(min(warehouseid), 1) from App_WarehouseMaster), '0000-00-00',"
    "       coalesce(m.StockIn, 0) - coalesce(m.Stockout, 0)"
    "       - coalesce((select sum(x.PurchaseQty) from Item_PurchaseDetails x where x.ItemId = m.itemid), 0)"
    "       - coalesce((select sum(x.Qty) from Item_OpeningStockDetails x where x.ItemId = m.itemid), 0),"
    "       0"
    "  from Item_Master m";

void stockPeriodicAnalyzer(const QStringList& args)
{
    // Only the first two arguments are read; any more are ignored.
    if (args.size() < 2)
        throw DbError(QStringLiteral("sp_GetStockPeriodicAnalyzer needs the start and the end date."));
    const QDate from = procedureDate(args[0]);
    const QDate to = procedureDate(args[1]);
    if (!from.isValid())
        throw DbError(QStringLiteral("sp_GetStockPeriodicAnalyzer: '%1' is not a date.").arg(args[0]));
    if (!to.isValid())
        throw DbError(QStringLiteral("sp_GetStockPeriodicAnalyzer: '%1' is not a date.").arg(args[1]));
    const QString fromText = from.toString(Qt::ISODate);
    // The range ends before the day after the last day, so a movement stamped at any time on the
    // last day still counts. The start compares as "day >= from".
    const QString endText = to.addDays(1).toString(Qt::ISODate); // the day after the last day

    // The commit is reached only when the insert did not throw.
    Transaction tx;
    db().exec(QStringLiteral(
                  "insert into rptStockPeriodicAnalyzer (Item_ID, itemcode, ItemName, barcode_no, MCId, WarehouseID,"
                  " FromDate, ToDate, OpeningQty, InQty, OutQty, StockQty, CostRate, SalesRate) "
                  "select m.itemid, m.itemcode, m.itemname, m.EAN_Code, m.MCId, mv.wid, ?, ?,"
                  " sum(case when mv.day < ? then mv.qin - mv.qout else 0 end),"
                  " sum(case when mv.day >= ? then mv.qin else 0 end),"
                  " sum(case when mv.day >= ? then mv.qout else 0 end),"
                  " sum(mv.qin - mv.qout), m.CostRate, m.SalesRate "
                  "from (select item, wid, coalesce(day, '0000-00-00') as day, qin, qout from (%1) moves) mv"
                  " join Item_Master m on m.itemid = mv.item "
                  "where mv.day < ? "
                  "group by m.itemid, m.itemcode, m.itemname, m.EAN_Code, m.MCId, mv.wid, m.CostRate, m.SalesRate")
                  .arg(QString::fromLatin1(kMovements)),
              {from, to, fromText, fromText, fromText, endText});
    tx.commit();
}

} // namespace

void registerReportProcedures()
{
    // Gives the function to the database layer under the name that reports call.
    db().registerProcedure(QStringLiteral("sp_GetStockPeriodicAnalyzer"), stockPeriodicAnalyzer);
}
