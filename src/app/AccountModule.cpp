#include "app/AccountModule.h"

#include "app/TextHelpers.h"
#include "platform/Db.h"

#include <algorithm>
#include <cmath>

qint64 lastVoucherNo = 0;

namespace {
// A number of a table taken under a guard that joins the caller's transaction.
qint64 nextNumber(const QString& table, const QString& column)
{
    Transaction tx;
    const qint64 n = db().nextKey(table, column);
    tx.commit();
    return n;
}

// Amounts are kept to four decimals, as the ledger stores money.
double fourDecimals(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    return std::round(amount * 10000.0) / 10000.0;
}
} // namespace

namespace {
// A ledger id past every id an account, an opening row or a voucher names:
// an account deleted with its customer leaves its opening row and vouchers
// behind, and a new account given its id would take them over. `take`:
// inside a transaction, holding the accounts' lock.
qint64 unusedLedgerId(bool take)
{
    const QString table = QStringLiteral("AC_SubGroups"), column = QStringLiteral("Ledgerid");
    const qint64 next = take ? db().nextKey(table, column) : db().peekNextKey(table, column);
    const QVariant named = db().scalar(
        QStringLiteral("select max(id) from (select max(LedgerId) as id from AC_SubGroupDetails"
                       " union all select max(ByAspect) from AC_Voucher union all select max(ToAspect) from AC_Voucher) t"));
    return named.isNull() ? next : std::max(next, named.toLongLong() + 1);
}
} // namespace

qint64 nextLedgerId()
{
    Transaction tx;
    const qint64 n = unusedLedgerId(true);
    tx.commit();
    return n;
}

qint64 provisionalLedgerId() { return unusedLedgerId(false); }

qint64 nextTransNo() { return nextNumber(QStringLiteral("AC_Voucher"), QStringLiteral("TransNo")); }

qint64 nextVoucherNo() { return nextNumber(QStringLiteral("AC_Voucher"), QStringLiteral("Vno")); }

qint64 postVoucher(const QDate& voucherDate, qint32 debitedLedger, qint32 creditedLedger, double amount,
                   const QString& narration, const QString& voucherType, qint64 transNo, qint32 wid, qint32 wid1)
{
    Transaction tx;
    const qint64 vno = db().nextKey(QStringLiteral("AC_Voucher"), QStringLiteral("Vno"));
    db().exec(QStringLiteral("insert into ac_voucher(Vno,VDate,ByAspect,ToAspect,Amount,Narration,vType,TransNo,"
                             "UVNo,wid,wid1) values (?,?,?,?,?,?,?,?,'@',?,?)"),
              {vno, voucherDate, debitedLedger, creditedLedger, fourDecimals(amount), sqlValue(narration),
               voucherType, transNo, wid, wid1});
    tx.commit();
    lastVoucherNo = vno;
    return vno;
}

qint32 createLedger(const QString& name, qint32 group, double openingAmount, qint32 code, qint32 flag,
                    const QDate& openDate, qint32 wid)
{
    Transaction tx;
    const qint32 ledgerId = qint32(unusedLedgerId(true));
    const double opening = fourDecimals(openingAmount);
    db().exec(QStringLiteral("insert into AC_SubGroups values(?,?,?,?,?,?,0,?,?,?,1,?)"),
              {ledgerId, sqlValue(name), group, opening, code, flag, opening, lastVoucherNo, openDate, wid});
    tx.commit();
    lastVoucherNo = 0;
    return ledgerId;
}
