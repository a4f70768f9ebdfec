// Number texts and the amount in words, as a shop sees them on screen, in
// stored rows and on printed bills.

#include "app/AmountInWords.h"
#include "app/NumberText.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QtTest>

#include <cmath>

namespace {

// Exact comparison of doubles (QCOMPARE on doubles is fuzzy), with both
// values in the failure message.
bool sameDouble(double actual, double expected)
{
    // `==` treats 0.0 and -0.0 as equal, so the sign bits are compared as well. Rows such as
    // "minus zero reads plain zero" or "negative to zero" fail on a -0.0 result only because of
    // this. A NaN never equals itself, so a NaN result always fails.
    return actual == expected && std::signbit(actual) == std::signbit(expected);
}

QByteArray describe(double actual, double expected)
{
    // Seventeen significant digits are enough to tell any two doubles apart. Two values that look
    // alike in the failure message are therefore the same double, and the sign bit is printed
    // beside the actual value as 0 or 1.
    return QByteArray("actual ") + QByteArray::number(actual, 'g', 17) + " (sign "
        + QByteArray::number(int(std::signbit(actual))) + "), expected "
        + QByteArray::number(expected, 'g', 17);
}

// Reads the words back into an amount in halalas, so that a sweep of amounts
// can show that every amount is spelled as itself. Returns -1 for a word that
// does not belong in an amount text.
qint64 wordsToHalalas(const QString& words)
{
    // "twleve" is the token for 12 here because that is the text amountInWords writes, as the rows
    // using it show. Compound tens such as "thirty four" arrive as two tokens and add up in
    // current.
    static const QHash<QString, int> small = {
        {"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}, {"five", 5}, {"six", 6},
        {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}, {"eleven", 11},
        {"twleve", 12}, {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15},
        {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19},
        {"twenty", 20}, {"thirty", 30}, {"forty", 40}, {"fifty", 50}, {"sixty", 60},
        {"seventy", 70}, {"eighty", 80}, {"ninety", 90}};
    // Lowercasing lets the capital first word, "Minus" and "Riyals" match the table. A text that
    // lacks the closing full stop is rejected before any word is read.
    QString text = words.toLower();
    if (!text.endsWith(u'.'))
        return -1;
    text.chop(1);
    qint64 sign = 1;
    qint64 riyals = 0;
    qint64 total = 0;
    qint64 current = 0;
    bool inHalalas = false;
    // Skipping empty parts absorbs the double blank that follows a group word ending the riyal
    // part, as in "One hundred  riyals only.".
    const QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        // The sign word counts only as the first token; anywhere else it is an unknown word and
        // gives -1.
        if (i == 0 && t == "minus") {
            sign = -1;
        } else if (small.contains(t)) {
            current += small.value(t);
        } else if (t == "hundred") {
            // Only the count gathered since the last group word is multiplied, so "two hundred
            // thirty four" gives 2 × 100 + 30 + 4 = 234.
            current *= 100;
        } else if (t == "thousand") {
            // Thousand and lakh close the running count into total and start a new one: "five
            // thousand five" gives 5 × 1000, then 5, so 5005.
            total += current * 1000;
            current = 0;
        } else if (t == "lakh") {
            total += current * 100000;
            current = 0;
        } else if (t == "crore") {
            // Crore multiplies everything gathered so far, so a crore count that itself holds
            // hundreds or crores reads back. For example, "one crore crore" gives (0 + 1) × 10^7
            // and then (10^7 + 0) × 10^7 = 10^14. Likewise, "twleve crore thirty four lakh" gives
            // 12 × 10^7, and then 34 × 10^5 is added.
            total = (total + current) * 10000000;
            current = 0;
        } else if (t == "riyals" && !inHalalas) {
            // The counters are cleared so that the halala words count from zero. A "riyals" after
            // "and" is not matched here and ends in -1.
            riyals = total + current;
            total = current = 0;
        } else if (t == "and" && !inHalalas) {
            inHalalas = true;
        } else if (t == "halalas" && inHalalas) {
            // the halala count is what stands between "and" and "halalas"
        } else if (t == "only") {
            // Words after "only" are not read.
            break;
        } else {
            return -1;
        }
    }
    // Only what stands after "and" counts as halalas. For example, "Riyals and five halalas only."
    // gives riyals 0 and halalas 5, so the result is 5.
    const qint64 halalas = inHalalas ? total + current : 0;
    return sign * (riyals * 100 + halalas);
}

} // namespace

// Each slot named X_data fills a table, and QtTest runs X once per row, fetching the row's columns
// by name with QFETCH.
class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void readAsNumber_data();
    void readAsNumber();
    void numeric_data();
    void numeric();
    void plainNumberText_data();
    void plainNumberText();
    void twoDecimalText_data();
    void twoDecimalText();
    void roundingMoney_data();
    void roundingMoney();
    void roundingQuantity_data();
    void roundingQuantity();
    void amountSpelled_data();
    void amountSpelled();
    void everyAmountSpelledAsItself();
};

// The rows pin val() to reading the number at the start of the text. Blanks and tabs are skipped
// even inside it, and one sign is allowed. Reading stops at the first character that cannot
// continue the number: a comma, a second point, a letter or a sign after digits. No exponent or
// hexadecimal form is read, and a text with no digits gives 0.
void TestNumbers::readAsNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("decimal") << "95.5" << 95.5;
    QTest::newRow("leading blanks and trailing letters") << "  12.5xyz" << 12.5;
    QTest::newRow("blank inside the number") << "1 2" << 12.0;
    QTest::newRow("blanks around the point") << " 1 . 5 " << 1.5;
    QTest::newRow("tab before") << "\t7" << 7.0;
    QTest::newRow("negative") << "-3.25" << -3.25;
    QTest::newRow("blank after the sign") << " - 5" << -5.0;
    QTest::newRow("plus sign") << "+4" << 4.0;
    QTest::newRow("two signs") << "--5" << 0.0;
    QTest::newRow("sign after digits stops") << "5-3" << 5.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("leading zeros") << "0012" << 12.0;
    QTest::newRow("comma stops") << "1,234.50" << 1.0;
    QTest::newRow("no exponent") << "1e3" << 1.0;
    QTest::newRow("no hexadecimal") << "&H10" << 0.0;
    QTest::newRow("digits after letters ignored") << "12abc34" << 12.0;
    // A minus sign on zero must still give +0.0, which sameDouble checks by the sign bit.
    QTest::newRow("minus zero reads plain zero") << "-0" << 0.0;
    QTest::newRow("price from a barcode") << "012.34" << 12.34;
}

void TestNumbers::readAsNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double actual = val(text);
    QVERIFY2(sameDouble(actual, expected), describe(actual, expected));
}

void TestNumbers::numeric_data()
{
    // isNumeric is stricter than val about the same texts. Blanks may stand only around the
    // number, and grouping commas need digits on both sides and may stand only before the point. A
    // lone sign or point is refused, while a point at either end of the digits is allowed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("whole") << "12" << true;
    QTest::newRow("blanks around") << "  12  " << true;
    QTest::newRow("negative decimal") << "-12.5" << true;
    QTest::newRow("plus sign") << "+3" << true;
    QTest::newRow("grouped") << "1,234.50" << true;
    QTest::newRow("grouped millions") << "-1,234,567" << true;
    QTest::newRow("point first") << ".5" << true;
    QTest::newRow("point last") << "5." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("lone point") << "." << false;
    QTest::newRow("lone minus") << "-" << false;
    QTest::newRow("minus with blanks") << " - " << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("trailing letter") << "12a" << false;
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("exponent") << "1e3" << false;
    QTest::newRow("two commas") << "1,,2" << false;
    QTest::newRow("comma first") << ",5" << false;
    QTest::newRow("comma last") << "5," << false;
    QTest::newRow("comma in decimals") << "1.2,3" << false;
    QTest::newRow("two signs") << "--5" << false;
}

void TestNumbers::numeric()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(isNumeric(text), expected);
}

void TestNumbers::plainNumberText_data()
{
    // plainNumber writes at most 15 significant digits, never an exponent and no sign on zero. For
    // example, 0.1 + 0.2 is held as 0.30000000000000004, and 15 digits turn it back into 0.3.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one decimal") << 95.5 << "95.5";
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("small") << 0.05 << "0.05";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("minus zero") << -0.0 << "0";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0.3";
    QTest::newRow("binary noise of a sum") << 1.1 * 3 << "3.3";
    QTest::newRow("a third") << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("two thirds, rounded at 15 digits") << 2.0 / 3.0 << "0.666666666666667";
    QTest::newRow("largest spelled amount") << 99999999.99 << "99999999.99";
    QTest::newRow("1e15 without exponent") << 1e15 << "1000000000000000";
    // Here 123456789012345678 is rounded at its fifteenth digit to 123456789012346, and the three
    // places left are written as zeros.
    QTest::newRow("above 15 digits") << 123456789012345678.0 << "123456789012346000";
    QTest::newRow("tiny without exponent") << 1e-7 << "0.0000001";
    QTest::newRow("next id") << 18.0 << "18";
    QTest::newRow("2.675 as typed") << 2.675 << "2.675";
}

void TestNumbers::plainNumberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(plainNumber(value), expected);
}

void TestNumbers::twoDecimalText_data()
{
    // format00 always writes two decimals without grouping and with no minus sign on a zero
    // result. It rounds half away from zero on the decimal value as written: 2.675 is held in
    // binary just below 2.675, yet it must give 2.68.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("minus zero") << -0.0 << "0.00";
    QTest::newRow("negative rounding to zero") << -0.004 << "0.00";
    QTest::newRow("one decimal") << 1234.5 << "1234.50";
    QTest::newRow("whole") << 100.0 << "100.00";
    QTest::newRow("below one") << 0.5 << "0.50";
    QTest::newRow("half up on the decimal 2.675") << 2.675 << "2.68";
    QTest::newRow("half up on the decimal 1.005") << 1.005 << "1.01";
    QTest::newRow("half up on the decimal 12.345") << 12.345 << "12.35";
    QTest::newRow("half away from zero, negative") << -2.675 << "-2.68";
    QTest::newRow("below the half") << 0.994 << "0.99";
    QTest::newRow("smallest half") << 0.005 << "0.01";
    QTest::newRow("carry into the whole part") << 9.995 << "10.00";
    // Here 99999999.995 carries through every nine into a ninth whole digit.
    QTest::newRow("carry into a new digit") << 99999999.995 << "100000000.00";
    QTest::newRow("binary noise of a sum") << 0.1 + 0.2 << "0.30";
    QTest::newRow("quantity times price") << 3 * 19.95 << "59.85";
    QTest::newRow("no grouping") << 1234567.891 << "1234567.89";
    QTest::newRow("negative") << -12.5 << "-12.50";
}

void TestNumbers::twoDecimalText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(format00(value), expected);
}

void TestNumbers::roundingMoney_data()
{
    // round2 must agree with format00's rounding but return a double. For example, 10.05 × 15 /
    // 100 = 1.5075, which gives 1.51.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("-2.675") << -2.675 << -2.68;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("1.125") << 1.125 << 1.13;
    QTest::newRow("1.124") << 1.124 << 1.12;
    QTest::newRow("VAT of 10.05 at 15 per cent") << 10.05 * 15 / 100 << 1.51;
    QTest::newRow("already two decimals") << 12.34 << 12.34;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("negative to zero") << -0.004 << 0.0;
}

void TestNumbers::roundingMoney()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    const double actual = round2(value);
    QVERIFY2(sameDouble(actual, expected), describe(actual, expected));
}

void TestNumbers::roundingQuantity_data()
{
    // roundHalfEven2 sends an exact half at the third decimal to the even second decimal. So 1.125
    // gives 1.12 and 1.135 gives 1.14, while 1.1251 lies above the half and gives 1.13. A value
    // with no third decimal, such as 2.5, is unchanged.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("1.125 to the even 2") << 1.125 << 1.12;
    QTest::newRow("1.135 to the even 4") << 1.135 << 1.14;
    QTest::newRow("2.125 to the even 2") << 2.125 << 2.12;
    QTest::newRow("2.135 on the decimal") << 2.135 << 2.14;
    QTest::newRow("2.665 to the even 6") << 2.665 << 2.66;
    QTest::newRow("2.675 to the even 8") << 2.675 << 2.68;
    QTest::newRow("above the half") << 1.1251 << 1.13;
    QTest::newRow("0.005 to zero") << 0.005 << 0.0;
    QTest::newRow("0.015 to 0.02") << 0.015 << 0.02;
    QTest::newRow("negative") << -1.125 << -1.12;
    QTest::newRow("whole") << 3.0 << 3.0;
    QTest::newRow("2.5 stays") << 2.5 << 2.5;
    QTest::newRow("summed quantities") << 0.1 + 0.2 << 0.3;
}

void TestNumbers::roundingQuantity()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    const double actual = roundHalfEven2(value);
    QVERIFY2(sameDouble(actual, expected), describe(actual, expected));
}

void TestNumbers::amountSpelled_data()
{
    // The amount is first rounded to halalas, and riyals are spelled in crore, lakh, thousand and
    // hundred groups. A zero riyal part leaves "Riyals" as the capitalised first word, and a zero
    // halala part is left out. A group word that ends the riyal part is followed by two blanks.
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    // Worked examples.
    QTest::newRow("1234.50") << 1234.50 << "One thousand two hundred thirty four riyals and fifty halalas only.";
    QTest::newRow("100") << 100.0 << "One hundred  riyals only.";
    // Here 12000000 = 1 × 10^7 + 20 × 10^5, so the text reads one crore twenty lakh, and .05 gives
    // five halalas.
    QTest::newRow("12000000.05") << 12000000.05 << "One crore twenty lakh  riyals and five halalas only.";
    QTest::newRow("12") << 12.0 << "Twleve riyals only.";
    QTest::newRow("0") << 0.0 << "Riyals only.";
    QTest::newRow("0.50") << 0.50 << "Riyals and fifty halalas only.";

    // Edge cases.
    QTest::newRow("99999999.99") << 99999999.99
        << "Nine crore ninety nine lakh ninety nine thousand nine hundred ninety nine riyals and ninety nine halalas only.";
    QTest::newRow("five thousand") << 5000.0 << "Five thousand  riyals only.";
    QTest::newRow("one lakh") << 100000.0 << "One lakh  riyals only.";
    QTest::newRow("ten lakh") << 1000000.0 << "Ten lakh  riyals only.";
    QTest::newRow("one crore") << 10000000.0 << "One crore  riyals only.";
    QTest::newRow("1000123") << 1000123.0 << "Ten lakh one hundred twenty three riyals only.";
    QTest::newRow("2017.07") << 2017.07 << "Two thousand seventeen riyals and seven halalas only.";
    QTest::newRow("twleve inside") << 112.12 << "One hundred twleve riyals and twleve halalas only.";
    QTest::newRow("0.05") << 0.05 << "Riyals and five halalas only.";
    QTest::newRow("0.10") << 0.10 << "Riyals and ten halalas only.";
    QTest::newRow("1005") << 1005.0 << "One thousand five riyals only.";
    QTest::newRow("110000") << 110000.0 << "One lakh ten thousand  riyals only.";
    QTest::newRow("20") << 20.0 << "Twenty riyals only.";
    QTest::newRow("one decimal given") << 1234.5 << "One thousand two hundred thirty four riyals and fifty halalas only.";
    QTest::newRow("rounded to halalas first") << 2.675 << "Two riyals and sixty eight halalas only.";
    QTest::newRow("89999999") << 89999999.0
        << "Eight crore ninety nine lakh ninety nine thousand nine hundred ninety nine riyals only.";

    // Ten crore and more: the crore count is spelled in full.
    QTest::newRow("ten crore") << 100000000.0 << "Ten crore  riyals only.";
    // This rounds to 10,000,000,000 halalas, which is ten crore riyals with no halala part.
    QTest::newRow("rounds up to ten crore") << 99999999.995 << "Ten crore  riyals only.";
    QTest::newRow("123456789.12") << 123456789.12
        << "Twleve crore thirty four lakh fifty six thousand seven hundred eighty nine riyals and twleve halalas only.";
    QTest::newRow("123 crore") << 1230000000.0 << "One hundred twenty three crore  riyals only.";
    QTest::newRow("100 crore and one") << 1000000001.0 << "One hundred crore one riyals only.";
    // Here 12345678901 = 1234 × 10^7 + 56 × 10^5 + 78 × 1000 + 901. The crore count 1234 is itself
    // spelled with thousand and hundred.
    QTest::newRow("1234 crore and more") << 12345678901.25
        << "One thousand two hundred thirty four crore fifty six lakh seventy eight thousand nine hundred one riyals and twenty five halalas only.";
    QTest::newRow("one crore crore") << 1e14 << "One crore crore  riyals only.";

    // Negative amounts.
    QTest::newRow("-1234.50") << -1234.50 << "Minus one thousand two hundred thirty four riyals and fifty halalas only.";
    QTest::newRow("-100") << -100.0 << "Minus one hundred  riyals only.";
    QTest::newRow("-12") << -12.0 << "Minus twleve riyals only.";
    QTest::newRow("-0.50") << -0.50 << "Minus riyals and fifty halalas only.";
    // Rounding gives zero halalas, so no "Minus" is written.
    QTest::newRow("negative rounding to zero") << -0.001 << "Riyals only.";
    QTest::newRow("minus zero") << -0.0 << "Riyals only.";
    QTest::newRow("-123456789.12") << -123456789.12
        << "Minus twleve crore thirty four lakh fifty six thousand seven hundred eighty nine riyals and twleve halalas only.";
}

void TestNumbers::amountSpelled()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(amountInWords(amount), expected);
}

void TestNumbers::everyAmountSpelledAsItself()
{
    // Every amount up to twenty thousand riyals in steps of 1.37, then amounts
    // of every size up to a hundred thousand crore, both signs: read back, the
    // words give the amount itself; the text never holds "zero", never starts
    // or ends with a blank and never has three blanks in a row.
    QList<qint64> halalaAmounts;
    // A step of 137 gives 14,599 amounts, from 0 to 1,999,926 halalas, which is 19,999.26 riyals.
    for (qint64 h = 0; h <= 2000000; h += 137)
        halalaAmounts << h;
    // The fixed seed produces the same random amounts on every run, so a failing amount can be
    // repeated.
    QRandomGenerator random(20240501);
    for (int digits = 1; digits <= 15; ++digits) {
        // The limit is 10^digits halalas, and bounded() draws below it. limit - 1 and limit add
        // the all-nines amount and the next power of ten: with 3 digits, these are 999 and 1000
        // halalas, that is 9.99 and 10.00 riyals.
        const qint64 limit = qint64(std::pow(10.0, digits));
        for (int k = 0; k < 400; ++k)
            halalaAmounts << qint64(random.bounded(quint64(limit)));
        halalaAmounts << limit - 1 << limit;
    }
    for (const qint64 h : std::as_const(halalaAmounts)) {
        // Each amount is checked with both signs. For 0, both give the same +0.0, which must read
        // back as 0.
        for (const qint64 signedH : {h, -h}) {
            const double amount = double(signedH) / 100.0;
            const QString words = amountInWords(amount);
            // The failure message carries the amount in two decimals and its words, so a failing
            // case can be found in the sweep.
            const QByteArray context = format00(amount).toLatin1() + ": " + words.toUtf8();
            QVERIFY2(wordsToHalalas(words) == signedH, context);
            QVERIFY2(!words.contains(QStringLiteral("zero"), Qt::CaseInsensitive), context);
            QVERIFY2(words == words.trimmed(), context);
            QVERIFY2(!words.contains(QStringLiteral("   ")), context);
            // Only the first letter may be a capital.
            QVERIFY2(words.at(0).isUpper() && words.mid(1) == words.mid(1).toLower(), context);
        }
    }
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "test_numbers.moc"
