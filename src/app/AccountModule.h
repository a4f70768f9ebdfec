#pragma once
// Ledger accounts and vouchers.
//
// A ledger account is a row of AC_SubGroups; a voucher is a row of AC_Voucher
// that moves an amount from the ledger in ByAspect (the debited side) to the
// ledger in ToAspect (the credited side); 0 on a side means no ledger there.
// createLedger and postVoucher are the only code that inserts rows into these
// two tables. Their callers are the customer master (new customer: ledger and
// opening voucher), the supplier master (the same for a supplier) and the
// purchase window (the vouchers of a saved purchase); the opening-stock window
// takes a transaction number but posts nothing.
//
// Numbering and transactions. Every number is the column's maximum plus one
// (1 for an empty table), taken with db().nextKey; a ledger id also passes
// the ids that opening rows and vouchers of deleted accounts still name.
// Each function runs under a nested Transaction guard: called inside the
// caller's save transaction it joins it, so the number it takes stays locked
// and is written in the same unit of work, and a failure rolls back the
// caller's whole save; called
// outside any transaction it runs on its own (a number read that way is only
// provisional, for showing on screen). None of the functions shows a message
// or checks its arguments; a failing statement throws DbError.
//
// Callers and their arguments:
//
//   postVoucher(date, debited, credited, amount, narration, type, transNo, wid, wid1)
//     customer master, debit opening balance:  today, customer ledger, 0, opening,
//         "Opening Balance", "@", the customer's transaction number, the
//         customer's sales point twice
//     customer master, credit opening balance: today, 0, customer ledger, the same
//     supplier master, debit opening balance:  today - 100 days, supplier ledger, 0,
//         opening, "Opening Balance", "@", the supplier's transaction number, 1, 1
//     supplier master, credit opening balance: today - 100 days, 0, supplier ledger, the same
//     purchase, on credit (pay code other than 1): invoice date, 3, supplier ledger,
//         net amount, "Invoice No : <no> <supplier name>" trimmed, "PURCHASE",
//         the purchase's TransNo, 1, 1
//     purchase, cash (pay code 1): invoice date, 3, 1, the same
//     purchase, discount above 0: invoice date, 3, 14, discount,
//         "Invoice No : <no>" trimmed, "PURCHASE", the purchase's TransNo, 1, 1
//
//   createLedger(name, group, opening, code, flag, openDate, wid)
//     customer master, new customer: name trimmed, 3, 0, 9, 0, today, sales point
//     supplier master, new supplier: name trimmed, 4, 0, 10, 1, today, 1
//     (both then set opening and currentbalance with an update of their own)
//
//   nextLedgerId: customer and supplier masters while saving a new record; the
//       number equals the id the following createLedger gives (same maximum).
//   nextTransNo: customer master (new customer), purchase window, opening-stock
//       window, just before their insert.
//   nextVoucherNo: customer master at the start of each save.
#include <QDate>
#include <QString>

// The Vno of the voucher postVoucher wrote last in this run of the program;
// createLedger writes it into the new account's vno and resets it to 0.
// 0 at start.
extern qint64 lastVoucherNo;

// The highest Ledgerid of AC_SubGroups plus one (1 when there is none), and
// past every ledger id that an opening row (AC_SubGroupDetails) or a voucher
// still names: the id of a deleted account is never given again.
qint64 nextLedgerId();
// The same read without a lock, for a number only shown on screen.
qint64 provisionalLedgerId();

// The highest TransNo of AC_Voucher plus one (1 when there is none). It writes
// nothing, so it returns the same number until a voucher carries it.
qint64 nextTransNo();

// The highest Vno of AC_Voucher plus one (1 when there is none).
qint64 nextVoucherNo();

// Posts one voucher: Vno = the highest Vno plus one (also kept in
// lastVoucherNo), VDate, ByAspect = debited, ToAspect = credited, Amount
// (rounded to four decimals), Narration (brackets turned into parentheses,
// blanks trimmed), vType as passed, TransNo, UVNo "@", wid, wid1.
// Returns the voucher number written.
qint64 postVoucher(const QDate& voucherDate, qint32 debitedLedger, qint32 creditedLedger, double amount,
                   const QString& narration, const QString& voucherType, qint64 transNo, qint32 wid, qint32 wid1);

// Creates one ledger account in AC_SubGroups with the twelve values
// (Ledgerid = nextLedgerId's number, subgroupname = the name with brackets
// turned into parentheses and blanks trimmed, group, opening, code, flag, 0,
// currentbalance = opening, vno = lastVoucherNo, the open date, 1, wid), then
// resets lastVoucherNo to 0. Returns the ledger id it created.
qint32 createLedger(const QString& name, qint32 group, double openingAmount, qint32 code, qint32 flag,
                    const QDate& openDate, qint32 wid);
