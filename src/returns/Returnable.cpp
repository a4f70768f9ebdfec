/*
 * Works out, from the database, how much of one sold bill line may still come back. The bill is
 * the lowest SalesId carrying the invoice number. The sold quantity comes from that sale's detail
 * lines. The returned quantity sums every return whose header has the same invoice number, matched
 * on line number and item.
 */
#include "returns/Returnable.h"

#include "platform/Db.h"

#include <cmath>

namespace returns {

const char* const kReturnedQtySql =
    "(select cast(coalesce(sum(d.SalesQty), 0) as float) from POS_SalesReturnsDetails d "
    "join POS_SalesReturn h on h.ReturnId = d.ReturnId "
    "where h.InvNo = ? and d.SLNO = Sal.SLNO and d.ItemId = Sal.ItemId)";

QVariant saleOfInvoice(const QVariant& invNo)
{
    return db().scalar(QStringLiteral("select min(SalesId) from POS_ItemSale where InvNo = ?"), {invNo});
}

// Rounds half away from zero at four decimals, so 3 - 2.9999999 gives 0 rather than 1e-7.
double qty4(double q) { return std::round(q * 10000.0) / 10000.0; }

double remainingQty(const QVariant& invNo, const QVariant& slno, const QVariant& itemId, bool* onBill)
{
    *onBill = false;
    const QVariant sale = saleOfInvoice(invNo);
    if (sale.isNull())
        return 0;
    Recordset sold = db().query(QStringLiteral("select count(*), cast(coalesce(sum(SalesQty), 0) as float) "
                                               "from POS_SalesDetailes where SalesId = ? and SLNO = ? and ItemId = ?"),
                                {sale, slno, itemId});
    if (sold.EOF_() || sold.number(0) == 0)
        return 0;
    *onBill = true;
    const QVariant returned = db().scalar(
        QStringLiteral("select cast(coalesce(sum(d.SalesQty), 0) as float) from POS_SalesReturnsDetails d "
                       "join POS_SalesReturn h on h.ReturnId = d.ReturnId "
                       "where h.InvNo = ? and d.SLNO = ? and d.ItemId = ?"),
        {invNo, slno, itemId});
    return qty4(sold.number(1) - returned.toDouble());
}

} // namespace returns
