#pragma once
// Reading a receipt's QR code back as an independent reader would.
#include <QString>
#include <QStringList>

namespace testenv {

// What zbarimg finds in a QR picture ("" when it finds none).
QString decodeQr(const QString& path);

// The values of a VAT QR payload (Base64 of tag, length, value), in order.
QStringList qrFields(const QString& base64);

} // namespace testenv
