#include "app/AmountInWords.h"

#include "app/NumberText.h"

namespace {

// The word table, indexed 0 to 90; the indexes not listed have no word.
QString word(int index)
{
    switch (index) {
    case 0: return QStringLiteral("ZERO");
    case 1: return QStringLiteral("ONE");
    case 2: return QStringLiteral("TWO");
    case 3: return QStringLiteral("THREE");
    case 4: return QStringLiteral("FOUR");
    case 5: return QStringLiteral("FIVE");
    case 6: return QStringLiteral("SIX");
    case 7: return QStringLiteral("SEVEN");
    case 8: return QStringLiteral("EIGHT");
    case 9: return QStringLiteral("NINE");
    case 10: return QStringLiteral("TEN");
    case 11: return QStringLiteral("ELEVEN");
    case 12: return QStringLiteral("TWLEVE");
    case 13: return QStringLiteral("THIRTEEN");
    case 14: return QStringLiteral("FOURTEEN");
    case 15: return QStringLiteral("FIFTEEN");
    case 16: return QStringLiteral("SIXTEEN");
    case 17: return QStringLiteral("SEVENTEEN");
    case 18: return QStringLiteral("EIGHTEEN");
    case 19: return QStringLiteral("NINETEEN");
    case 20: return QStringLiteral("TWENTY");
    case 30: return QStringLiteral("THIRTY");
    case 40: return QStringLiteral("FORTY");
    case 50: return QStringLiteral("FIFTY");
    case 60: return QStringLiteral("SIXTY");
    case 70: return QStringLiteral("SEVENTY");
    case 80: return QStringLiteral("EIGHTY");
    case 90: return QStringLiteral("NINETY");
    default: return QString();
    }
}

// The value of a piece of the laid-out text: its reading as a number with
// every blank ignored; a piece of blanks only is 0.
int pieceValue(const QString& piece)
{
    return int(val(piece));
}

// The words of a two-character piece whose value is 1 to 99; the second
// character is the unit digit.
QString pairWords(const QString& pair)
{
    const int v = pieceValue(pair);
    if (v % 10 == 0 || (v >= 10 && v <= 19))
        return word(v);
    if (v > 9)
        return word(pieceValue(pair.mid(0, 1) + u'0')) + u' ' + word(pieceValue(pair.mid(1, 1)));
    return word(pieceValue(pair.mid(1, 1)));
}

// Characters `from` to `to` of the text, counted from 1 at the left.
QString chars(const QString& text, int from, int to)
{
    return text.mid(from - 1, to - from + 1);
}

// The words of a whole number given as its digits, upper case, each group
// name with a blank on both sides, starting with one blank. The number is
// laid out on eight positions: the crore digit, the lakh pair, the thousand
// pair, the hundreds digit and the tens pair. Digits above the eight
// positions form the crore count, which is spelled by the same rules, so no
// digit is left unspelled.
QString integerWords(const QString& digits)
{
    QString words = QStringLiteral(" ");
    QString positions = digits;
    if (digits.size() > 8) {
        const QString crores = digits.left(digits.size() - 7);
        positions = digits.mid(crores.size()).rightJustified(8, u' ');
        words += integerWords(crores).trimmed() + QStringLiteral(" CRORE ");
    } else {
        positions = digits.rightJustified(8, u' ');
    }

    if (pieceValue(chars(positions, 1, 5)) > 0) {
        if (pieceValue(chars(positions, 1, 1)) > 0)
            words += word(pieceValue(chars(positions, 1, 1))) + QStringLiteral(" CRORE ");
        if (pieceValue(chars(positions, 2, 3)) > 0)
            words += pairWords(chars(positions, 2, 3)) + QStringLiteral(" LAKH ");
        if (pieceValue(chars(positions, 4, 5)) > 0)
            words += pairWords(chars(positions, 4, 5)) + QStringLiteral(" THOUSAND ");
    }
    if (pieceValue(chars(positions, 6, 8)) > 99)
        words += word(pieceValue(chars(positions, 6, 6))) + QStringLiteral(" HUNDRED ");
    if (pieceValue(chars(positions, 7, 8)) > 0)
        words += pairWords(chars(positions, 7, 8));
    return words;
}

} // namespace

QString amountInWords(double amount)
{
    // Two decimals, halves away from zero, decided on the amount as shown.
    QString text = format00(amount);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);

    const QString integerDigits = text.left(text.size() - 3);
    const QString halalaPair = text.right(2);

    const QString words = integerWords(integerDigits);

    QString result;
    const int halalas = pieceValue(halalaPair);
    if (halalas > 0) {
        const QString halalaWords = u' ' + pairWords(halalaPair);
        result = (words + QStringLiteral(" RIYALS AND") + halalaWords + QStringLiteral(" HALALAS ONLY.")).trimmed();
    } else {
        result = (words + QStringLiteral(" Riyals Only.")).trimmed();
    }
    if (negative)
        result = QStringLiteral("MINUS ") + result;

    // Sentence case: the first letter upper case, all the others lower case.
    return result.left(1).toUpper() + result.mid(1).toLower();
}
