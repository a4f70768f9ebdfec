#include "app/NumberText.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A decimal number: value = ±0.d1d2d3... x 10^pointPos, that is, pointPos
// digits stand before the decimal point (pointPos may be zero or negative for
// values below 0.1, and larger than the digit count for whole numbers that
// end in zeros). Digits carry no trailing zeros; no digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointPos = 0;
};

// Dropping trailing zeros leaves the value as it is, while each leading zero dropped lowers
// pointPos by one: digits "0012" with pointPos 3 become "12" with pointPos 1, and both are 1.2. An
// all-zero result becomes the canonical zero, so that zero is never negative.
void normalise(Decimal& d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    if (lead > 0) {
        d.digits.erase(0, lead);
        d.pointPos -= int(lead);
    }
    if (d.digits.empty()) {
        d.negative = false;
        d.pointPos = 0;
    }
}

// The number as the user sees it: 15 significant digits, correctly rounded
// from the binary double.
Decimal toDecimal15(double x)
{
    Decimal d;
    if (!std::isfinite(x) || x == 0.0)
        return d;
    char buf[64];
    // Scientific form with 14 digits after the point: d.ddddddddddddddde±XX
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t e = text.find('e', i);
    for (size_t k = i; k < e; ++k)
        if (text[k] >= '0' && text[k] <= '9')
            d.digits.push_back(text[k]);
    const int exponent = std::stoi(text.substr(e + 1));
    // The text has one digit before its point, while the Decimal form 0.d1d2... has none, so
    // pointPos is exponent plus one: 2.675 gives digits "2675" with pointPos 1.
    d.pointPos = exponent + 1;
    normalise(d);
    return d;
}

enum class Halves { AwayFromZero, ToEven };

// Rounds to the given number of decimals on the decimal digits themselves.
Decimal roundDecimal(Decimal d, int decimals, Halves halves)
{
    // For 2.675 and two decimals, keep is 1 + 2 = 3 and the first dropped digit is digits[3],
    // which is '5'; away from zero this gives "268", that is 2.68.
    const int keep = d.pointPos + decimals;      // digits that stay
    if (keep >= int(d.digits.size()))
        return d;                                // already short enough
    // A negative keep means the first dropped digit is an implied leading zero, so the value is
    // below half a cent. keep == 0 still rounds: 0.005 has digits "5" with pointPos -2 and rounds
    // up to 0.01.
    if (keep < 0) {                              // first dropped digit is a leading 0
        return Decimal{};
    }
    const char first = d.digits[size_t(keep)];
    bool up = false;
    if (first > '5') {
        up = true;
    } else if (first == '5') {
        if (halves == Halves::AwayFromZero) {
            up = true;
        } else {
            // Any nonzero digit after the 5 makes it more than a half. Only an exact half looks at
            // the last kept digit, so 0.125 stays at 0.12.
            const bool moreAfter = d.digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
            if (moreAfter) {
                up = true;
            } else {
                const int last = keep > 0 ? d.digits[size_t(keep) - 1] - '0' : 0;
                up = (last % 2) == 1;
            }
        }
    }
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        // The carry turns nines into zeros. When it passes the first digit, a 1 is put in front
        // and pointPos grows by one: 9.995 becomes "1000" with pointPos 2, which normalises to 10.
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    normalise(d);
    return d;
}

// Positional text. fixedDecimals < 0: only the digits there are (plain
// number text); otherwise exactly that many decimals.
QString render(const Decimal& d, int fixedDecimals)
{
    std::string intPart;
    std::string fraction;
    // Values below 1 get "0." followed by -pointPos zeros: digits "5" with pointPos -1 give 0.05.
    // Whole numbers are padded with zeros: digits "1" with pointPos 3 give 100.
    if (d.pointPos <= 0) {
        intPart = "0";
        fraction.assign(size_t(-d.pointPos), '0');
        fraction += d.digits;
    } else if (d.pointPos >= int(d.digits.size())) {
        intPart = d.digits;
        intPart.append(size_t(d.pointPos) - d.digits.size(), '0');
    } else {
        intPart = d.digits.substr(0, size_t(d.pointPos));
        fraction = d.digits.substr(size_t(d.pointPos));
    }
    if (d.digits.empty()) {
        intPart = "0";
        fraction.clear();
    }
    if (fixedDecimals >= 0) {
        if (int(fraction.size()) < fixedDecimals)
            fraction.append(size_t(fixedDecimals) - fraction.size(), '0');
        else
            fraction.resize(size_t(fixedDecimals));
    }
    std::string out;
    if (d.negative && !d.digits.empty())
        out = "-";
    out += intPart;
    if (!fraction.empty())
        out += "." + fraction;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

double toDouble(const Decimal& d)
{
    if (d.digits.empty())
        return 0.0;
    // The result is the double nearest the rendered decimal digits.
    return render(d, -1).toLatin1().toDouble();
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double val(const QString& text)
{
    QByteArray number;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenSign = false;
    for (const QChar c : text) {
        if (isBlank(c))
            continue;
        if (isAsciiDigit(c)) {
            number.append(char(c.unicode()));
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            number.append('.');
            seenPoint = true;
        } else if ((c == u'-' || c == u'+') && !seenSign && !seenDigit && !seenPoint) {
            if (c == u'-')
                number.append('-');
            seenSign = true;
        } else {
            break;
        }
    }
    // A sign or point with no digit after it, such as "-", reads 0.
    if (!seenDigit)
        return 0.0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return 0.0;
    return v + 0.0; // turns -0 into 0
}

bool isNumeric(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    bool digits = false;
    // Integer part: digits, optionally grouped by single commas between digits.
    while (i < n) {
        if (isAsciiDigit(t[i])) {
            digits = true;
            ++i;
        } else if (t[i] == u',' && i > 0 && isAsciiDigit(t[i - 1]) && i + 1 < n && isAsciiDigit(t[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && isAsciiDigit(t[i])) {
            digits = true;
            ++i;
        }
    }
    // At least one digit is needed, so "." is not numeric and "5." is.
    return digits && i == n;
}

QString plainNumber(double value)
{
    return render(toDecimal15(value), -1);
}

QString format00(double value)
{
    return render(roundDecimal(toDecimal15(value), 2, Halves::AwayFromZero), 2);
}

double round2(double value)
{
    if (!std::isfinite(value))
        return value;
    return toDouble(roundDecimal(toDecimal15(value), 2, Halves::AwayFromZero));
}

double roundHalfEven2(double value)
{
    if (!std::isfinite(value))
        return value;
    return toDouble(roundDecimal(toDecimal15(value), 2, Halves::ToEven));
}

QVariant boundNumber(double value)
{
    // 9e15 is below 2^53, so every whole double under it converts to qint64 exactly.
    if (value == std::floor(value) && std::fabs(value) < 9e15)
        return QVariant(qint64(value));
    return QVariant(value);
}

// The text read is shortened to 15 significant digits before it is bound.
QVariant numberParam(const QString& text) { return boundNumber(val(plainNumber(val(text)))); }
