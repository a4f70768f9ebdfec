#include "app/AccountModule.h"

#include "app/TextHelpers.h"
#include "platform/Db.h"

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

qint64 nextLedgerId() { return nextNumber(QStringLiteral("AC_SubGroups"), QStringLiteral("Ledgerid")); }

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
    const qint32 ledgerId = qint32(db().nextKey(QStringLiteral("AC_SubGroups"), QStringLiteral("Ledgerid")));
    const double opening = fourDecimals(openingAmount);
    db().exec(QStringLiteral("insert into AC_SubGroups values(?,?,?,?,?,?,0,?,?,?,1,?)"),
              {ledgerId, sqlValue(name), group, opening, code, flag, opening, lastVoucherNo, openDate, wid});
    tx.commit();
    lastVoucherNo = 0;
    return ledgerId;
}
