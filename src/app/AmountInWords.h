#pragma once

#include <QString>

// Spells a money amount in English words, in riyals and halalas, with the
// crore and lakh grouping (one crore is 100 lakh, one lakh is 100 thousand),
// for the amount-in-words box of a stored bill, purchase or return:
//   1234.50  -> "One thousand two hundred thirty four riyals and fifty halalas only."
//   100      -> "One hundred  riyals only."   (two blanks where a group name ends the riyals)
//   0        -> "Riyals only."
// The amount is first rounded to two decimals, halves away from zero.
// Amounts of ten crore and more spell the crore count in full ("One hundred
// twenty three crore ..."); negative amounts are spelled as their absolute
// value after "Minus ". Twelve is written "twleve", as the stored texts have it.
QString amountInWords(double amount);
