#pragma once

// The number texts every window shares: reading a text as a number, testing
// whether a text is a number, and writing numbers as plain text or as
// two-decimal "0.00" text. Amounts are decided on the decimal value the user
// sees (the number taken to 15 significant digits), not on the binary double,
// so 2.675 rounds to 2.68 and 1.005 to 1.01.

#include <QString>
#include <QVariant>

// Reads a text as a number from its start: blanks are skipped wherever they
// stand ("1 2" reads 12), then an optional sign, digits and at most one point
// as the decimal separator. Reading stops at the first character that cannot
// continue the number. An empty or non-numeric text reads 0. No exponents,
// thousands separators or hexadecimal forms.
double val(const QString& text);

// True when the whole text, blanks around it aside, is one number: an
// optional sign, digits (grouped with commas if wanted, "1,234") and at most
// one decimal point. An empty text is not numeric.
bool isNumeric(const QString& text);

// The shortest decimal text of the number with at most 15 significant
// digits: no trailing zeros, no thousands separators, no exponent, "-" for
// negatives and never "-0" (95.5, 100, 0.05). A value that is not finite
// gives "0".
QString plainNumber(double value);

// Two decimals, halves rounded away from zero, no grouping, "-" for
// negatives (1234.5 gives "1234.50"). Zero, and anything that rounds to zero,
// gives "0.00", never "-0.00". A value that is not finite gives "0.00".
QString format00(double value);

// Rounds to two decimals, halves away from zero (money).
double round2(double value);

// Rounds to two decimals, halves to the even digit (quantities):
// 1.125 gives 1.12, 2.135 gives 2.14.
double roundHalfEven2(double value);

// A number as the database is given it: a whole number as an integer, so
// that a key or code compares equal on every server; anything else (and a
// whole number too large for an exact integer) as a double.
QVariant boundNumber(double value);

// A box's or a grid cell's text as the database is given it: read with val,
// taken to 15 significant digits as plainNumber writes it, then bound as
// boundNumber binds it.
QVariant numberParam(const QString& text);
