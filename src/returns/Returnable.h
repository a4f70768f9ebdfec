#pragma once
// What of a sold bill can still come back: each sold line's quantity less
// what earlier returns against the same invoice number took back of that
// line (same line number and item). The fetch of the return window shows it
// and the save checks it again inside its transaction.
#include <QVariant>

namespace returns {

// The SQL expression of the quantity already returned of the sold line
// aliased Sal, on the invoice number bound at its one placeholder.
extern const char* const kReturnedQtySql;

// The sold bill printed with this invoice number: the lowest sale id that
// carries it. Null when there is none.
QVariant saleOfInvoice(const QVariant& invNo);

// What can still be returned of one sold line of the bill with this invoice
// number. onBill says whether the bill has such a line at all (0 is
// returned when it has not).
double remainingQty(const QVariant& invNo, const QVariant& slno, const QVariant& itemId, bool* onBill);

// Quantities compared as the shop counts them: to four decimals.
double qty4(double q);

} // namespace returns
