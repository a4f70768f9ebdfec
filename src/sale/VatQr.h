#pragma once
// The VAT QR code of a simplified tax invoice: five tag-length-value fields
// (seller name, VAT registration number, time stamp, invoice total, VAT
// total), each a one-byte tag, a one-byte length and the value's UTF-8 bytes,
// the whole byte sequence encoded in Base64. The Base64 text is what the QR
// code on the receipt holds.
#include <QByteArray>
#include <QString>

// The UTF-8 bytes of a text, without a terminator (an empty text gives none).
QByteArray utf8Encode(const QString& text);

// The longest start of `bytes` of at most `maxBytes` bytes that ends on a
// character boundary: a cut never leaves part of a UTF-8 sequence behind.
QByteArray cutAtCharacterBoundary(const QByteArray& bytes, int maxBytes = 255);

// One field: tag, length, value bytes. A value longer than 255 bytes is cut
// at the last character boundary that fits, so the length byte is always
// the true length of the bytes that follow it.
QByteArray tlvField(int tag, const QString& value);

// The payload of one invoice.
struct VatQrPayload {
    QByteArray bytes; // the five fields, tag 1 first
    QString hex;      // each byte as two capital hex digits, no separators
    QString base64;   // standard Base64 (RFC 4648 alphabet, "=" padding)
    bool shortened = false; // a value had to be cut to 255 bytes
};

VatQrPayload vatQrPayload(const QString& sellerName, const QString& vatNumber, const QString& timeStamp,
                          const QString& invoiceTotal, const QString& vatTotal);

// The Base64 text of the payload; the hex text goes to *hex when given.
QString makeQRCodeTLV(const QString& sellerName, const QString& vatNumber, const QString& timeStamp,
                      const QString& invoiceTotal, const QString& vatTotal, QString* hex = nullptr);

// The folder the QR bitmaps of saved bills go to: the folder QRCode beside
// the program, or the folder named by the environment variable
// QUENNOR_QR_DIR, or the one set by setQrCodeFolder (tests).
QString qrCodeFolder();
void setQrCodeFolder(const QString& folder); // empty: back to the default

// The bitmap of one invoice number: <folder>/<invoice number>.bmp.
QString qrBitmapPath(qint64 invoiceNo);

// Writes the QR bitmap of a payload at the path (GenerateBMPW with the
// sale window's settings); false when the folder cannot be written.
bool writeQrBitmap(const QString& path, const QString& payload);
// Test seam: a folder that cannot be written, whoever runs the tests.
void setQrFolderWritableForTests(bool writable);
