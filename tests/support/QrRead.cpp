/*
 * Decodes a receipt's QR picture with the zbarimg tool, and splits a Base64 VAT payload of tag,
 * length and value records into its values in order.
 */
#include "QrRead.h"

#include <QByteArray>
#include <QProcess>

namespace testenv {

QString decodeQr(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // When zbarimg cannot start or runs past 60 seconds, the result is an empty string.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList qrFields(const QString& base64)
{
    const QByteArray b = QByteArray::fromBase64(base64.toLatin1());
    QStringList out;
    for (int i = 0; i + 1 < b.size();) {
        // Byte i is the tag, which is skipped; byte i+1 is the value's length, 0 to 255.
        const int n = quint8(b[i + 1]);
        out << QString::fromUtf8(b.mid(i + 2, n));
        i += 2 + n;
    }
    return out;
}

} // namespace testenv
