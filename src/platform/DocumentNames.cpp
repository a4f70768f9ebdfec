/*
 * Builds the names a document is shown under (capitalised title, kind without its trailing number,
 * that number, whether it is a change) and makes a saved record's title from them; writtenHere
 * matches a save to this computer and system.
 */
#include "platform/DocumentNames.h"

#include "platform/SaveJournal.h"
#include "platform/System.h"

#include <QRegularExpression>

QString documentTitle(const QString& document)
{
    QString t = document;
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

QString documentKind(const QString& document)
{
    // Trailing spaces, an optional minus sign and the digits go, so "held bill 12" gives "held
    // bill".
    static const QRegularExpression number(QStringLiteral("\\s*-?\\d+$"));
    QString k = document;
    k.remove(number);
    return k.trimmed();
}

QString documentNumber(const QString& document)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+$"));
    // Trimming first lets "bill 58 " still give "58".
    const QRegularExpressionMatch m = number.match(document.trimmed());
    return m.hasMatch() ? m.captured() : QString();
}

bool isChangeDocument(const QString& document)
{
    return document.startsWith(QLatin1String("the change to "));
}

// A save the record keeps, as the user is told of it (see SaveJournal.h).
QString UnsettledSave::title() const
{
    QString t = documentTitle(document);
    if (!till.isEmpty())
        t += QStringLiteral(" of ") + till;
    if (!details.isEmpty())
        t += QStringLiteral(" (") + details + QLatin1Char(')');
    return t;
}

bool UnsettledSave::writtenHere() const
{
    // A save that records neither computer nor system counts as written here.
    if (computer.isEmpty() && system.isEmpty())
        return true;
    // The computer name is compared ignoring case, the system id exactly.
    return computer.compare(sys::computerName(), Qt::CaseInsensitive) == 0 && system == sys::systemId();
}
